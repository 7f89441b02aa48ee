#include <math/contour.h>

ProContour::~ProContour() = default;

ProContour* ProContour::ContourChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)].get();
}

ProContour* ProContour::AttachChild(std::unique_ptr<ProContour> child) {
    if (!child) {
        return nullptr;
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

ProClosedContour* ProSolidContour::Attach(std::unique_ptr<ProClosedContour> inner) {
    return static_cast<ProClosedContour*>(AttachChild(std::move(inner)));
}

ProSolidContour* ProComplexContour::Attach(std::unique_ptr<ProSolidContour> solid) {
    return static_cast<ProSolidContour*>(AttachChild(std::move(solid)));
}

std::unique_ptr<ProComplexContour> ProContourFactory::CreateComplexContour() const {
    return std::make_unique<ProComplexContour>();
}

std::unique_ptr<ProSolidContour> ProContourFactory::CreateSolidContour() const {
    return std::make_unique<ProSolidContour>();
}

std::unique_ptr<ProEmptyContour> ProContourFactory::CreateEmptyContour() const {
    return std::make_unique<ProEmptyContour>();
}
