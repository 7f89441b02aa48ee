#include <sectionshapes/builder.h>

#include <cmath>

#include <qvhost/dbents.h>

// ================================ ZEFTSectionAnalyser ================================

bool ZEFTSectionAnalyser::attachSection(ZEFTCrossSection* crossSection) {
    m_crossSection = crossSection;
    m_sectionIndex = -1;
    m_contourIndex = -1;
    return true;
}

bool ZEFTSectionAnalyser::hasValidSection() const {
    return m_crossSection != nullptr && m_sectionIndex >= 0 &&
           m_sectionIndex < m_crossSection->numSections();
}

bool ZEFTSectionAnalyser::createSection() {
    m_sectionIndex = -1;
    m_contourIndex = -1;
    if (m_crossSection == nullptr)
        return false;
    (void)m_crossSection->setValidation(false);
    ZEFTSection section(false);
    if (m_crossSection->addSection(section) != 0)
        return false;
    m_sectionIndex = m_crossSection->numSections() - 1;
    return true;
}

bool ZEFTSectionAnalyser::addAxis(double dx, double dy, double alpha) {
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        m_contourIndex = -1;
        return false;
    }
    m_crossSection->setDx(dx);
    m_crossSection->setDy(dy);
    m_crossSection->setAlpha(alpha);
    return true;
}

bool ZEFTSectionAnalyser::createContour(double x, double y, bool isHole) {
    m_contourIndex = -1;
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        return false;
    }
    (void)m_crossSection->setValidation(false);
    ZEFTSection section(false);
    if (!m_crossSection->getSectionAt(m_sectionIndex, section)) {
        m_sectionIndex = -1;
        return false;
    }
    QvDbPolyline pl;
    (void)pl.addVertexAt(0, QvGePoint2d(x, y), 0.0, -1.0, -1.0);
    ZEFTContour contour(false);
    if (contour.setPolyline(&pl) != 0)
        return false;
    (void)contour.setIsHole(isHole);
    if (section.addContour(contour) != 0)
        return false;
    if (m_crossSection->setSectionAt(m_sectionIndex, section) != 0)
        return false;
    m_contourIndex = section.numContours() - 1;
    return true;
}

bool ZEFTSectionAnalyser::createCircle(double cx, double cy, double r, bool isHole) {
    if (!(r > 0.0))
        return false;
    m_contourIndex = -1;
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        return false;
    }
    (void)m_crossSection->setValidation(false);
    ZEFTSection section(false);
    if (!m_crossSection->getSectionAt(m_sectionIndex, section)) {
        m_sectionIndex = -1;
        return false;
    }
    QvDbPolyline pl;
    (void)pl.addVertexAt(0, QvGePoint2d(cx - r, cy), 1.0, -1.0, -1.0);
    (void)pl.addVertexAt(1, QvGePoint2d(cx + r, cy), 1.0, -1.0, -1.0);
    (void)pl.addVertexAt(2, QvGePoint2d(cx - r, cy), 0.0, -1.0, -1.0);
    ZEFTContour contour(false);
    if (contour.setPolyline(&pl) != 0)
        return false;
    (void)contour.setIsHole(isHole);
    if (section.addContour(contour) != 0)
        return false;
    return m_crossSection->setSectionAt(m_sectionIndex, section) == 0;
}

bool ZEFTSectionAnalyser::addLine(double x, double y) {
    return addArc(x, y, 0.0, false);
}

bool ZEFTSectionAnalyser::addArc(double x, double y, double r, bool clockwise) {
    if (r < 0.0)
        return false;
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        m_contourIndex = -1;
        return false;
    }
    (void)m_crossSection->setValidation(false);
    ZEFTSection section(false);
    if (!m_crossSection->getSectionAt(m_sectionIndex, section)) {
        m_sectionIndex = -1;
        m_contourIndex = -1;
        return false;
    }
    if (m_contourIndex < 0 || m_contourIndex >= section.numContours()) {
        m_contourIndex = -1;
        return false;
    }
    ZEFTContour contour(false);
    if (!section.getContourAt(m_contourIndex, contour)) {
        m_contourIndex = -1;
        return false;
    }
    QvDbPolyline pl;
    if (!contour.getPolyline(pl) || pl.numVerts() == 0)
        return false;
    const unsigned n = pl.numVerts();
    QvGePoint2d last;
    (void)pl.getPointAt(n - 1, last);
    const QvGePoint2d target(x, y);
    (void)pl.setBulgeAt(n - 1, getBulgeByArc(target, last, r, clockwise));
    (void)pl.addVertexAt(n, target, 0.0, -1.0, -1.0);
    if (contour.setPolyline(&pl) != 0)
        return false;
    if (section.setContourAt(m_contourIndex, contour) != 0)
        return false;
    return m_crossSection->setSectionAt(m_sectionIndex, section) == 0;
}

bool ZEFTSectionAnalyser::addPoint(double x, double y) {
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        return false;
    }
    (void)m_crossSection->addCustomPoint(ZEFTSectionPoint(x, y));
    return true;
}

bool ZEFTSectionAnalyser::addDimLine(ZEFTSectionDimLine::dimType type, double x1, double y1,
                                     double x2, double y2, double length, const wchar_t* value,
                                     const wchar_t* desc, ZEFTSectionDimLine::dimAlign align,
                                     ZEFTSectionDimLine::dimPos pos,
                                     ZEFTSectionDimLine::dimDir dir) {
    if (!hasValidSection()) {
        m_sectionIndex = -1;
        return false;
    }
    ZEFTSectionDimLine dimLine;
    dimLine.setBeginPoint(QvGePoint2d(x1, y1));
    dimLine.setEndPoint(QvGePoint2d(x2, y2));
    dimLine.setDimLineType(type);
    dimLine.setLength(length);
    dimLine.setValueString(value);
    dimLine.setDescString(desc);
    dimLine.setTextAlign(align);
    dimLine.setValuePos(pos);
    dimLine.setValueDir(dir);
    (void)m_crossSection->addDimLine(dimLine);
    return true;
}

double ZEFTSectionAnalyser::getBulgeByArc(const QvGePoint2d& p1, const QvGePoint2d& p2, double r,
                                          bool clockwise) {
    const double distance = p1.distanceTo(p2);
    if (!std::isfinite(distance) || !std::isfinite(r))
        return 0.0;
    // Lengths on a grid of 1e-6, cut downwards so that a radius of exactly half the chord
    // stays a half circle.
    const double chord = std::floor(distance * 1e6) * 1e-6;
    const double rr = std::floor(r * 1e6) * 1e-6;
    const double c = 2.0 * std::fabs(rr) - chord;
    if (c < 0.0)
        return 0.0;
    if (c == 0.0)
        return 1.0;
    // An arc back to its own start has no direction: a line, never an infinite bulge.
    if (chord == 0.0)
        return 0.0;
    double e = std::sqrt(4.0 * rr * rr - chord * chord);
    if (clockwise)
        e = -e;
    const double f = (2.0 * rr + e) / chord;
    if (!std::isfinite(f))
        return 0.0;
    return (!clockwise) != (rr < 0.0) ? f : -f;
}

// ================================ ZEFTSectionPresenter ================================

ZEFTSectionPresenter::ZEFTSectionPresenter() : m_sections(0, 8) {}

ZEFTSectionPresenter::ZEFTSectionPresenter(const ZEFTSectionPresenter& other)
    : m_sections(other.m_sections) {
    (void)setOffset(other.m_offset.get(), other.m_angle.get());
}

ZEFTSectionPresenter& ZEFTSectionPresenter::operator=(const ZEFTSectionPresenter& other) {
    if (this != &other) {
        m_sections = other.m_sections;
        (void)setOffset(other.m_offset.get(), other.m_angle.get());
    }
    return *this;
}

ZEFTSectionPresenter::~ZEFTSectionPresenter() = default;

bool ZEFTSectionPresenter::operator==(const ZEFTSectionPresenter& other) const {
    if (!(m_sections == other.m_sections))
        return false;
    if ((m_offset == nullptr) != (other.m_offset == nullptr))
        return false;
    if (m_offset && *m_offset != *other.m_offset)
        return false;
    if ((m_angle == nullptr) != (other.m_angle == nullptr))
        return false;
    return !m_angle || *m_angle == *other.m_angle;
}

bool ZEFTSectionPresenter::attachSection(const ZEFTCrossSection* crossSection) {
    m_sections.setLogicalLength(0);
    m_sections.append(crossSection);
    (void)setOffset(nullptr, nullptr);
    return true;
}

bool ZEFTSectionPresenter::attachSection(const QvArray<ZEFTCrossSection*>& list) {
    m_sections.setLogicalLength(0);
    for (ZEFTCrossSection* cs : list) m_sections.append(cs);
    (void)setOffset(nullptr, nullptr);
    return true;
}

const ZEFTCrossSection* ZEFTSectionPresenter::sectionAt(int i) const {
    if (i < 0 || i >= m_sections.length())
        return nullptr;
    return m_sections[i];
}

bool ZEFTSectionPresenter::setOffset(const ZEFTSectionPoint* point, const double* angle) {
    if (point == nullptr)
        m_offset.reset();
    else if (m_offset)
        *m_offset = *point;
    else
        m_offset = std::make_unique<ZEFTSectionPoint>(*point);
    if (angle == nullptr) {
        m_angle.reset();
        return true;
    }
    if (!m_angle) {
        m_angle = std::make_unique<double>(*angle);
    } else if (*m_angle != *angle && m_offset &&
               (m_offset->getDxLabel() == ZEFTSectionPoint::kOffsetValue ||
                m_offset->getDyLabel() == ZEFTSectionPoint::kOffsetValue)) {
        m_offset->setLabels(ZEFTSectionPoint::kOffsetValue, ZEFTSectionPoint::kOffsetValue);
    }
    *m_angle = *angle;
    return true;
}

ZEFTSectionPoint ZEFTSectionPresenter::getOffset(int index) const {
    if (index < 0) {
        if (m_offset)
            return *m_offset;
        if (m_sections.isEmpty() || m_sections[0] == nullptr)
            return ZEFTSectionPoint();
        return ZEFTSectionPoint(m_sections[0]->getOffset());
    }
    if (index < m_sections.length() && m_sections[index] != nullptr)
        return ZEFTSectionPoint(m_sections[index]->getOffset());
    return ZEFTSectionPoint();
}

double ZEFTSectionPresenter::getAngle(int index) const {
    if (index < 0) {
        if (m_angle)
            return *m_angle;
        if (m_sections.isEmpty() || m_sections[0] == nullptr)
            return 0.0;
        return m_sections[0]->getAlpha();
    }
    if (index < m_sections.length() && m_sections[index] != nullptr)
        return m_sections[index]->getAlpha();
    return 0.0;
}

ZEFTOpenGLPresenter::~ZEFTOpenGLPresenter() = default;
