#include <sectionshapes/section.h>

#include <algorithm>
#include <cmath>

#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>

#include "filing.h"

using namespace sectionshapes_detail;

namespace {

// Corners handed out for extents that hold nothing: the maximum below the minimum.
constexpr double kEmptyExtent = 1e20;

void cornersOf(const QvDbExtents& extents, QvGePoint2d& max, QvGePoint2d& min) {
    if (extents.isEmpty()) {
        max = QvGePoint2d(-kEmptyExtent, -kEmptyExtent);
        min = QvGePoint2d(kEmptyExtent, kEmptyExtent);
        return;
    }
    max = QvGePoint2d(extents.maxPoint().x, extents.maxPoint().y);
    min = QvGePoint2d(extents.minPoint().x, extents.minPoint().y);
}

template <class Array>
bool readArray(QvDbDwgFiler* filer, Array& out, Qv::Int64 minBytes) {
    Qv::Int32 n = 0;
    filer->readInt32(&n);
    if (filer->filerStatus() != Vstr::eOk || !countFits(filer, n, minBytes))
        return false;
    out.setLogicalLength(0);
    for (Qv::Int32 i = 0; i < n; ++i) {
        typename std::remove_reference_t<decltype(out[0])> element;
        if (element.dwgInFields(filer) != Vstr::eOk)
            return false;
        out.append(element);
    }
    return true;
}

template <class Array>
void appendAll(Array& to, const Array& from) {
    for (int i = 0; i < from.length(); ++i) to.append(from[i]);
}

template <class Array>
void writeArray(QvDbDwgFiler* filer, const Array& array) {
    filer->writeInt32(array.length());
    for (int i = 0; i < array.length(); ++i) (void)array[i].dwgOutFields(filer);
}

}  // namespace

// ================================ ZEFTBaseSection ================================

ZEFTBaseSection::ZEFTBaseSection() = default;

ZEFTBaseSection::ZEFTBaseSection(const ZEFTBaseSection& other)
    : m_customPoints(other.m_customPoints),
      m_dimLines(other.m_dimLines),
      m_validation(other.m_validation) {
    m_contours.reserve(other.m_contours.size());
    for (const auto& c : other.m_contours)
        m_contours.push_back(std::make_unique<ZEFTBaseContour>(*c));
}

ZEFTBaseSection& ZEFTBaseSection::operator=(const ZEFTBaseSection& other) {
    if (this == &other)
        return *this;
    m_validation = other.m_validation;
    const std::size_t common = std::min(m_contours.size(), other.m_contours.size());
    for (std::size_t i = 0; i < common; ++i) *m_contours[i] = *other.m_contours[i];
    for (std::size_t i = common; i < other.m_contours.size(); ++i)
        m_contours.push_back(std::make_unique<ZEFTBaseContour>(*other.m_contours[i]));
    m_contours.resize(other.m_contours.size());
    m_customPoints = other.m_customPoints;
    m_dimLines = other.m_dimLines;
    return *this;
}

ZEFTBaseSection::~ZEFTBaseSection() = default;

bool ZEFTBaseSection::operator==(const ZEFTBaseSection& other) const {
    if (m_contours.size() != other.m_contours.size() ||
        m_customPoints.length() != other.m_customPoints.length() ||
        m_dimLines.length() != other.m_dimLines.length())
        return false;
    for (std::size_t i = 0; i < m_contours.size(); ++i)
        if (*m_contours[i] != *other.m_contours[i])
            return false;
    for (int i = 0; i < m_customPoints.length(); ++i)
        if (m_customPoints[i] != other.m_customPoints[i])
            return false;
    for (int i = 0; i < m_dimLines.length(); ++i)
        if (m_dimLines[i] != other.m_dimLines[i])
            return false;
    return true;
}

bool ZEFTBaseSection::getContourAt(int i, ZEFTContour& out) const {
    const ZEFTBaseContour* c = contourAt(i);
    if (c == nullptr)
        return false;
    out = *c;
    return true;
}

const ZEFTBaseContour* ZEFTBaseSection::contourAt(int i) const {
    if (i < 0 || i >= numContours())
        return nullptr;
    return m_contours[static_cast<std::size_t>(i)].get();
}

bool ZEFTBaseSection::getCustomPointAt(int i, ZEFTSectionPoint& out) const {
    if (i < 0 || i >= m_customPoints.length())
        return false;
    out = m_customPoints[i];
    return true;
}

bool ZEFTBaseSection::getDimLineAt(int i, ZEFTSectionDimLine& out) const {
    if (i < 0 || i >= m_dimLines.length())
        return false;
    out = m_dimLines[i];
    return true;
}

bool ZEFTBaseSection::getCustomPoints(ZEFTPointArray& out) const {
    out = m_customPoints;
    return true;
}

bool ZEFTBaseSection::getDimLines(ZEFTDimLineArray& out) const {
    out = m_dimLines;
    return true;
}

bool ZEFTBaseSection::isValid() const {
    return isContourValid(nullptr, -1) == 0;
}

void ZEFTBaseSection::getGeomExtents(QvDbExtents& extents) const {
    for (const auto& c : m_contours) {
        QvDbExtents e;
        c->getGeomExtents(e);
        extents.addExt(e);
    }
}

void ZEFTBaseSection::getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const {
    QvDbExtents extents;
    getGeomExtents(extents);
    cornersOf(extents, max, min);
}

void ZEFTBaseSection::transformBy(const QvGeMatrix2d& m) {
    for (auto& c : m_contours) c->transformBy(m);
    for (ZEFTSectionPoint& p : m_customPoints) p.transformBy(m);
    for (ZEFTSectionDimLine& d : m_dimLines) d.transformBy(m);
}

void ZEFTBaseSection::transformBy(const QvGeMatrix3d& m) {
    for (auto& c : m_contours) c->transformBy(m);
}

void ZEFTBaseSection::scaleBy(double factor) {
    for (auto& c : m_contours) c->scaleBy(factor);
    for (ZEFTSectionPoint& p : m_customPoints) p.scaleBy(factor);
    for (ZEFTSectionDimLine& d : m_dimLines) d.scaleBy(factor);
}

void ZEFTBaseSection::enlargeBy(double d) {
    if (d == 0.0)
        return;
    for (auto& c : m_contours) c->enlargeBy(d);
}

void ZEFTBaseSection::simplify(bool onlyReentrant) {
    for (auto& c : m_contours) c->simplify(onlyReentrant);
}

std::unique_ptr<QvDbRegion> ZEFTBaseSection::createRegion() const {
    if (m_contours.empty())
        return nullptr;
    auto result = std::make_unique<QvDbRegion>();
    for (const auto& c : m_contours) {
        std::unique_ptr<QvDbRegion> part = c->createRegion();
        if (!part)
            continue;
        (void)result->booleanOper(c->getIsHole() ? QvDb::kBoolSubtract : QvDb::kBoolUnite,
                                  part.get());
    }
    return result;
}

double ZEFTBaseSection::getArea() const {
    double area = 0.0;
    for (const auto& c : m_contours) area += c->getIsHole() ? -c->getArea() : c->getArea();
    return area;
}

double ZEFTBaseSection::getPerimeter() const {
    double perimeter = 0.0;
    for (const auto& c : m_contours) perimeter += c->getPerimeter();
    return perimeter;
}

bool ZEFTBaseSection::isEqualTo(const ZEFTBaseSection& other, const QvGeTol& tol) const {
    if (m_contours.size() != other.m_contours.size())
        return false;
    if (m_contours.empty())
        return true;
    for (const bool holes : {false, true}) {
        std::vector<const ZEFTBaseContour*> mine;
        std::vector<const ZEFTBaseContour*> theirs;
        for (const auto& c : m_contours)
            if (c->getIsHole() == holes)
                mine.push_back(c.get());
        for (const auto& c : other.m_contours)
            if (c->getIsHole() == holes)
                theirs.push_back(c.get());
        if (mine.size() != theirs.size())
            return false;
        for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
            bool found = false;
            for (int j = static_cast<int>(theirs.size()) - 1; j >= 0; --j) {
                if ((*it)->isEqualTo(*theirs[static_cast<std::size_t>(j)], tol)) {
                    theirs.erase(theirs.begin() + j);
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
        }
    }
    return true;
}

int ZEFTBaseSection::removeInternalContours() {
    int removed = 0;
    for (int i = numContours() - 1; i >= 0; --i) {
        if (m_contours[static_cast<std::size_t>(i)]->getIsHole()) {
            m_contours.erase(m_contours.begin() + i);
            ++removed;
        }
    }
    return removed;
}

bool ZEFTBaseSection::hasHoles() const {
    return std::any_of(m_contours.begin(), m_contours.end(),
                       [](const auto& c) { return c->getIsHole(); });
}

bool ZEFTBaseSection::hasArcs() const {
    return std::any_of(m_contours.begin(), m_contours.end(),
                       [](const auto& c) { return c->hasArcs(); });
}

void ZEFTBaseSection::generateSideExtensions(bool alongY, bool maxSide,
                                             ZEFTBaseSection& out) const {
    if (m_contours.empty())
        return;
    std::vector<std::unique_ptr<ZEFTBaseContour>> pieces;
    for (const auto& c : m_contours) c->generateSideExtensions(alongY, maxSide, pieces);
    for (auto& p : pieces) out.m_contours.push_back(std::move(p));
}

int ZEFTBaseSection::isContourValid(const ZEFTBaseContour* candidate, int index) const {
    std::vector<const ZEFTBaseContour*> list;
    for (const auto& c : m_contours) list.push_back(c.get());
    if (candidate != nullptr) {
        if (index >= 0 && index < static_cast<int>(list.size()))
            list[static_cast<std::size_t>(index)] = candidate;
        else
            list.push_back(candidate);
    }
    std::vector<std::unique_ptr<QvDbPolyline>> outers;
    std::vector<std::unique_ptr<QvDbPolyline>> holes;
    for (const ZEFTBaseContour* c : list) {
        if (c->numVerts() == 0)
            continue;
        auto pl = std::make_unique<QvDbPolyline>();
        (void)c->getPolyline(*pl);
        if (!pl->isClosed())
            (void)pl->setClosed(true);
        (c->getIsHole() ? holes : outers).push_back(std::move(pl));
    }
    if (outers.empty())
        return 1;
    auto formsRegions = [](const std::vector<std::unique_ptr<QvDbPolyline>>& curves) {
        QvDbVoidPtrArray in;
        for (const auto& pl : curves) in.append(pl.get());
        QvDbVoidPtrArray regions;
        const Vstr::ErrorStatus es = QvDbRegion::createFromCurves(in, regions);
        for (void* r : regions) delete static_cast<QvDbRegion*>(r);
        return es == Vstr::eOk;
    };
    if (!formsRegions(outers))
        return 2;
    if (!holes.empty() && !formsRegions(holes))
        return 3;
    return 0;
}

Vstr::ErrorStatus ZEFTBaseSection::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writeBool(m_validation);
    filer->writeInt32(numContours());
    for (const auto& c : m_contours) (void)c->dwgOutFields(filer);
    writeArray(filer, m_customPoints);
    writeArray(filer, m_dimLines);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTBaseSection::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    bool validation = false;
    Qv::Int32 n = 0;
    filer->readBool(&validation);
    filer->readInt32(&n);
    if (filer->filerStatus() != Vstr::eOk || !countFits(filer, n, kMinBytesContour))
        return filer->filerStatus();
    std::vector<std::unique_ptr<ZEFTBaseContour>> contours;
    for (Qv::Int32 i = 0; i < n; ++i) {
        auto c = std::make_unique<ZEFTBaseContour>();
        if (c->dwgInFields(filer) != Vstr::eOk)
            return filer->filerStatus();
        contours.push_back(std::move(c));
    }
    ZEFTPointArray points;
    ZEFTDimLineArray dimLines;
    if (!readArray(filer, points, kMinBytesPoint) || !readArray(filer, dimLines, kMinBytesDimLine))
        return filer->filerStatus();
    m_validation = validation;
    m_contours = std::move(contours);
    m_customPoints = points;
    m_dimLines = dimLines;
    return filer->filerStatus();
}

// ================================ ZEFTSection ================================

ZEFTSection::ZEFTSection(bool validation) {
    m_validation = validation;
}

ZEFTSection::ZEFTSection(const ZEFTSection& other) = default;

ZEFTSection::ZEFTSection(const ZEFTBaseSection& other) : ZEFTBaseSection(other) {
    updateBoundaries();
}

ZEFTSection::~ZEFTSection() = default;

ZEFTSection& ZEFTSection::operator=(const ZEFTSection& other) {
    if (this != &other) {
        ZEFTSectionParams::operator=(other);
        ZEFTBaseSection::operator=(other);
    }
    return *this;
}

ZEFTSection& ZEFTSection::operator=(const ZEFTBaseSection& other) {
    m_offset = QvGePoint2d(0.0, 0.0);
    m_alpha = 0.0;
    m_point = 0;
    ZEFTBaseSection::operator=(other);
    updateBoundaries();
    return *this;
}

bool ZEFTSection::operator==(const ZEFTSection& other) const {
    return m_offset == other.m_offset && m_alpha == other.m_alpha && m_point == other.m_point &&
           ZEFTBaseSection::operator==(other);
}

void ZEFTSection::updateBoundaries() {
    if (m_contours.empty()) {
        setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
        return;
    }
    QvGePoint2d max;
    QvGePoint2d min;
    getGeomExtents(max, min);
    setBoundaries(max, min);
}

int ZEFTSection::addContour(const ZEFTContour& contour) {
    auto placed = std::make_unique<ZEFTBaseContour>(static_cast<const ZEFTBaseContour&>(contour));
    placed->transformBy(contour.placementMatrix());
    if (m_validation) {
        const int code = isContourValid(placed.get(), -1);
        if (code != 0)
            return code;
    }
    m_contours.push_back(std::move(placed));
    sortContours();
    updateBoundaries();
    return 0;
}

int ZEFTSection::setContourAt(int i, const ZEFTContour& contour) {
    if (i < 0 || i >= numContours())
        return -1;
    ZEFTBaseContour placed(static_cast<const ZEFTBaseContour&>(contour));
    placed.transformBy(contour.placementMatrix());
    if (m_validation) {
        const int code = isContourValid(&placed, i);
        if (code != 0)
            return code;
    }
    *m_contours[static_cast<std::size_t>(i)] = placed;
    sortContours();
    updateBoundaries();
    return 0;
}

bool ZEFTSection::removeContourAt(int i) {
    if (i < 0 || i >= numContours())
        return false;
    if (m_validation && numContours() > 1) {
        bool otherOuter = false;
        for (int j = 0; j < numContours(); ++j)
            if (j != i && !m_contours[static_cast<std::size_t>(j)]->getIsHole())
                otherOuter = true;
        if (!otherOuter)
            return false;
    }
    m_contours.erase(m_contours.begin() + i);
    sortContours();
    updateBoundaries();
    return true;
}

bool ZEFTSection::removeAllContours() {
    m_contours.clear();
    setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
    return true;
}

namespace {

// The point and dimension-line lists of sections and cross-sections: false for an index out of
// range.
template <class List>
bool removeIndexed(List& list, int i) {
    if (i < 0 || i >= list.length())
        return false;
    list.removeAt(i);
    return true;
}

template <class List, class T>
bool setIndexed(List& list, int i, const T& value) {
    if (i < 0 || i >= list.length())
        return false;
    list[i] = value;
    return true;
}

}  // namespace

bool ZEFTSection::addCustomPoint(const ZEFTSectionPoint& point) {
    m_customPoints.append(point);
    return true;
}

bool ZEFTSection::addDimLine(const ZEFTSectionDimLine& dimLine) {
    m_dimLines.append(dimLine);
    return true;
}

bool ZEFTSection::removeCustomPointAt(int i) {
    return removeIndexed(m_customPoints, i);
}

bool ZEFTSection::removeDimLineAt(int i) {
    return removeIndexed(m_dimLines, i);
}

bool ZEFTSection::removeAllCustomPoints() {
    m_customPoints.setLogicalLength(0);
    return true;
}

bool ZEFTSection::removeAllDimLines() {
    m_dimLines.setLogicalLength(0);
    return true;
}

bool ZEFTSection::setCustomPointAt(int i, const ZEFTSectionPoint& point) {
    return setIndexed(m_customPoints, i, point);
}

bool ZEFTSection::setDimLineAt(int i, const ZEFTSectionDimLine& dimLine) {
    return setIndexed(m_dimLines, i, dimLine);
}

bool ZEFTSection::setValidation(bool on) {
    if (on == m_validation)
        return true;
    if (on && isContourValid(nullptr, -1) != 0)
        return false;
    m_validation = on;
    return true;
}

void ZEFTSection::scaleBy(double factor) {
    ZEFTSectionParams::scaleBy(factor);
    ZEFTBaseSection::scaleBy(factor);
}

void ZEFTSection::enlargeBy(double d) {
    if (d == 0.0)
        return;
    ZEFTBaseSection::enlargeBy(d);
    updateBoundaries();
}

void ZEFTSection::simplify(bool onlyReentrant) {
    ZEFTBaseSection::simplify(onlyReentrant);
    updateBoundaries();
}

void ZEFTSection::sortContours() {
    if (m_contours.size() < 2)
        return;
    struct Record {
        std::unique_ptr<ZEFTBaseContour> contour;
        double area;
    };
    std::vector<Record> records;
    records.reserve(m_contours.size());
    for (auto& c : m_contours) {
        const double area = c->getIsHole() ? 0.0 : c->getArea();
        records.push_back({std::move(c), area});
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        const bool ha = a.contour->getIsHole();
        const bool hb = b.contour->getIsHole();
        if (ha != hb)
            return !ha;
        if (ha)
            return false;
        return a.area > b.area;
    });

    // Group the holes behind the outer contour that holds them when that is not the nearest
    // one before them.
    auto contains = [](const ZEFTBaseContour& outer, const QvGePoint2d& hmax,
                       const QvGePoint2d& hmin) {
        QvGePoint2d omax;
        QvGePoint2d omin;
        outer.getGeomExtents(omax, omin);
        return omin.x <= hmin.x && omin.y <= hmin.y && omax.x >= hmax.x && omax.y >= hmax.y;
    };
    int q = static_cast<int>(records.size()) - 1;
    std::size_t guard = records.size() * records.size() + 8;  // each move goes strictly forward
    while (q >= 1 && guard-- > 0) {
        if (!records[static_cast<std::size_t>(q)].contour->getIsHole())
            break;
        QvGePoint2d hmax;
        QvGePoint2d hmin;
        records[static_cast<std::size_t>(q)].contour->getGeomExtents(hmax, hmin);
        int metOuter = 0;
        int target = -1;
        for (int p = q - 1; p >= 0; --p) {
            const ZEFTBaseContour& c = *records[static_cast<std::size_t>(p)].contour;
            if (c.getIsHole())
                continue;
            if (contains(c, hmax, hmin) && metOuter > 0) {
                target = p;
                break;
            }
            ++metOuter;
        }
        if (target < 0) {
            --q;
            continue;
        }
        Record moved = std::move(records[static_cast<std::size_t>(q)]);
        records.erase(records.begin() + q);
        records.insert(records.begin() + target + 1, std::move(moved));
    }
    m_contours.clear();
    for (auto& r : records) m_contours.push_back(std::move(r.contour));
}

Vstr::ErrorStatus ZEFTSection::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZEFTSectionParams::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return ZEFTBaseSection::dwgOutFields(filer);
}

Vstr::ErrorStatus ZEFTSection::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    ZEFTSectionParams params;
    if (const Vstr::ErrorStatus es = params.dwgInFields(filer); es != Vstr::eOk)
        return es;
    ZEFTBaseSection base;
    if (const Vstr::ErrorStatus es = base.dwgInFields(filer); es != Vstr::eOk)
        return es;
    ZEFTSectionParams::operator=(params);
    ZEFTBaseSection::operator=(base);
    return Vstr::eOk;
}

// ================================ ZEFTCrossSection ================================

ZEFTCrossSection::ZEFTCrossSection(bool validation) : m_validation(validation) {}

ZEFTCrossSection::ZEFTCrossSection(const ZEFTCrossSection& other)
    : ZEFTSectionParams(other),
      m_customPoints(other.m_customPoints),
      m_dimLines(other.m_dimLines),
      m_validation(other.m_validation) {
    m_sections.reserve(other.m_sections.size());
    for (const auto& s : other.m_sections)
        m_sections.push_back(std::make_unique<ZEFTBaseSection>(*s));
}

ZEFTCrossSection& ZEFTCrossSection::operator=(const ZEFTCrossSection& other) {
    if (this == &other)
        return *this;
    ZEFTSectionParams::operator=(other);
    m_validation = other.m_validation;
    const std::size_t common = std::min(m_sections.size(), other.m_sections.size());
    for (std::size_t i = 0; i < common; ++i) *m_sections[i] = *other.m_sections[i];
    for (std::size_t i = common; i < other.m_sections.size(); ++i)
        m_sections.push_back(std::make_unique<ZEFTBaseSection>(*other.m_sections[i]));
    m_sections.resize(other.m_sections.size());
    m_customPoints = other.m_customPoints;
    m_dimLines = other.m_dimLines;
    return *this;
}

ZEFTCrossSection::~ZEFTCrossSection() = default;

bool ZEFTCrossSection::operator==(const ZEFTCrossSection& other) const {
    if (!(m_offset == other.m_offset) || m_alpha != other.m_alpha || m_point != other.m_point)
        return false;
    if (m_sections.size() != other.m_sections.size() ||
        m_customPoints.length() != other.m_customPoints.length() ||
        m_dimLines.length() != other.m_dimLines.length())
        return false;
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (*m_sections[i] != *other.m_sections[i])
            return false;
    for (int i = 0; i < m_customPoints.length(); ++i)
        if (m_customPoints[i] != other.m_customPoints[i])
            return false;
    for (int i = 0; i < m_dimLines.length(); ++i)
        if (m_dimLines[i] != other.m_dimLines[i])
            return false;
    return true;
}

std::unique_ptr<ZEFTBaseSection> ZEFTCrossSection::placedCopy(
    const ZEFTBaseSection& section, const ZEFTSectionParams& placement) const {
    auto copy = std::make_unique<ZEFTBaseSection>(section);
    copy->transformBy(placement.placementMatrix());
    return copy;
}

void ZEFTCrossSection::updateBoundaries() {
    if (m_sections.empty()) {
        setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
        return;
    }
    QvGePoint2d max;
    QvGePoint2d min;
    getGeomExtents(max, min);
    setBoundaries(max, min);
}

int ZEFTCrossSection::addSection(const ZEFTSection& section) {
    // The section check accepts every section, so nothing is refused here.
    m_sections.push_back(placedCopy(section, section));
    updateBoundaries();
    return 0;
}

int ZEFTCrossSection::addSection(const ZEFTCrossSection& other) {
    std::vector<std::unique_ptr<ZEFTBaseSection>> copies;
    for (const auto& s : other.m_sections) copies.push_back(placedCopy(*s, other));
    for (auto& c : copies) m_sections.push_back(std::move(c));
    updateBoundaries();
    return 0;
}

bool ZEFTCrossSection::removeSectionAt(int i) {
    if (i < 0 || i >= numSections())
        return false;
    m_sections.erase(m_sections.begin() + i);
    updateBoundaries();
    return true;
}

bool ZEFTCrossSection::removeAllSections() {
    m_sections.clear();
    setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
    return true;
}

bool ZEFTCrossSection::getSectionAt(int i, ZEFTSection& out) const {
    const ZEFTBaseSection* s = sectionAt(i);
    if (s == nullptr)
        return false;
    out = *s;
    return true;
}

const ZEFTBaseSection* ZEFTCrossSection::sectionAt(int i) const {
    if (i < 0 || i >= numSections())
        return nullptr;
    return m_sections[static_cast<std::size_t>(i)].get();
}

int ZEFTCrossSection::setSectionAt(int i, const ZEFTSection& section) {
    if (i < 0 || i >= numSections())
        return -1;
    std::unique_ptr<ZEFTBaseSection> copy = placedCopy(section, section);
    *m_sections[static_cast<std::size_t>(i)] = *copy;
    updateBoundaries();
    return 0;
}

bool ZEFTCrossSection::addCustomPoint(const ZEFTSectionPoint& point) {
    m_customPoints.append(point);
    return true;
}

bool ZEFTCrossSection::addDimLine(const ZEFTSectionDimLine& dimLine) {
    m_dimLines.append(dimLine);
    return true;
}

bool ZEFTCrossSection::removeCustomPointAt(int i) {
    return removeIndexed(m_customPoints, i);
}

bool ZEFTCrossSection::removeDimLineAt(int i) {
    return removeIndexed(m_dimLines, i);
}

bool ZEFTCrossSection::removeAllCustomPoints() {
    m_customPoints.setLogicalLength(0);
    return true;
}

bool ZEFTCrossSection::removeAllDimLines() {
    m_dimLines.setLogicalLength(0);
    return true;
}

bool ZEFTCrossSection::setCustomPointAt(int i, const ZEFTSectionPoint& point) {
    return setIndexed(m_customPoints, i, point);
}

bool ZEFTCrossSection::setDimLineAt(int i, const ZEFTSectionDimLine& dimLine) {
    return setIndexed(m_dimLines, i, dimLine);
}

bool ZEFTCrossSection::getCustomPoints(ZEFTPointArray& out) const {
    out = m_customPoints;
    return true;
}

bool ZEFTCrossSection::getDimLines(ZEFTDimLineArray& out) const {
    out = m_dimLines;
    return true;
}

int ZEFTCrossSection::numAllCustomPoints() const {
    int n = m_customPoints.length();
    for (const auto& s : m_sections) n += s->numCustomPoints();
    return n;
}

int ZEFTCrossSection::numAllDimLines() const {
    int n = m_dimLines.length();
    for (const auto& s : m_sections) n += s->numDimLines();
    return n;
}

bool ZEFTCrossSection::getAllCustomPoints(ZEFTPointArray& out) const {
    out.setLogicalLength(0);
    appendAll(out, m_customPoints);
    for (const auto& s : m_sections) appendAll(out, s->m_customPoints);
    return true;
}

bool ZEFTCrossSection::getAllDimLines(ZEFTDimLineArray& out) const {
    out.setLogicalLength(0);
    appendAll(out, m_dimLines);
    for (const auto& s : m_sections) appendAll(out, s->m_dimLines);
    return true;
}

bool ZEFTCrossSection::getCustomPointAt(int i, ZEFTSectionPoint& out) const {
    if (i < 0)
        return false;
    if (i < m_customPoints.length()) {
        out = m_customPoints[i];
        return true;
    }
    i -= m_customPoints.length();
    for (const auto& s : m_sections) {
        if (i < s->numCustomPoints())
            return s->getCustomPointAt(i, out);
        i -= s->numCustomPoints();
    }
    return false;
}

bool ZEFTCrossSection::getDimLineAt(int i, ZEFTSectionDimLine& out) const {
    if (i < 0)
        return false;
    if (i < m_dimLines.length()) {
        out = m_dimLines[i];
        return true;
    }
    i -= m_dimLines.length();
    for (const auto& s : m_sections) {
        if (i < s->numDimLines())
            return s->getDimLineAt(i, out);
        i -= s->numDimLines();
    }
    return false;
}

bool ZEFTCrossSection::getAllSnapPoints(ZEFTPointArray& out) const {
    using L = ZEFTSectionPoint;
    out.setLogicalLength(0);
    QvGePoint2d max;
    QvGePoint2d min;
    getGeomExtents(max, min);
    const QvGePoint2d mid((min.x + max.x) / 2.0, (min.y + max.y) / 2.0);
    struct Snap {
        double x, y;
        L::eOffsetLabel lx, ly;
    };
    const Snap snaps[14] = {
        {min.x, min.y, L::kOffsetMin, L::kOffsetMin}, {mid.x, min.y, L::kOffsetMid, L::kOffsetMin},
        {max.x, min.y, L::kOffsetMax, L::kOffsetMin}, {min.x, mid.y, L::kOffsetMin, L::kOffsetMid},
        {mid.x, mid.y, L::kOffsetMid, L::kOffsetMid}, {max.x, mid.y, L::kOffsetMax, L::kOffsetMid},
        {min.x, max.y, L::kOffsetMin, L::kOffsetMax}, {mid.x, max.y, L::kOffsetMid, L::kOffsetMax},
        {max.x, max.y, L::kOffsetMax, L::kOffsetMax}, {0.0, min.y, L::kOffsetNull, L::kOffsetMin},
        {0.0, max.y, L::kOffsetNull, L::kOffsetMax},  {min.x, 0.0, L::kOffsetMin, L::kOffsetNull},
        {max.x, 0.0, L::kOffsetMax, L::kOffsetNull},  {0.0, 0.0, L::kOffsetNull, L::kOffsetNull},
    };
    for (const Snap& s : snaps) out.append(ZEFTSectionPoint(s.x, s.y, s.lx, s.ly));
    appendAll(out, m_customPoints);
    for (const auto& s : m_sections) appendAll(out, s->m_customPoints);
    for (int i = 0; i < out.length(); ++i) {
        const QvGePoint2d p = out[i].getPoint();
        for (int j = out.length() - 1; j > i; --j)
            if (out[j].getPoint() == p)
                out.removeAt(j);
    }
    return true;
}

int ZEFTCrossSection::numAllSnapPoints() const {
    ZEFTPointArray all;
    (void)getAllSnapPoints(all);
    int n = 0;
    while (n < all.length() && all[n].getDxLabel() != 0 && all[n].getDyLabel() != 0) ++n;
    return n;
}

void ZEFTCrossSection::getGeomExtents(QvDbExtents& extents) const {
    for (const auto& s : m_sections) s->getGeomExtents(extents);
}

void ZEFTCrossSection::getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const {
    QvDbExtents extents;
    getGeomExtents(extents);
    cornersOf(extents, max, min);
}

void ZEFTCrossSection::transformBy(const QvGeMatrix2d& m) {
    for (auto& s : m_sections) s->transformBy(m);
    for (ZEFTSectionPoint& p : m_customPoints) p.transformBy(m);
    for (ZEFTSectionDimLine& d : m_dimLines) d.transformBy(m);
    updateBoundaries();
}

void ZEFTCrossSection::transformBy(const QvGeMatrix3d& m) {
    for (auto& s : m_sections) s->transformBy(m);
    updateBoundaries();
}

void ZEFTCrossSection::scaleBy(double factor) {
    ZEFTSectionParams::scaleBy(factor);
    for (auto& s : m_sections) s->scaleBy(factor);
    for (ZEFTSectionPoint& p : m_customPoints) p.scaleBy(factor);
    for (ZEFTSectionDimLine& d : m_dimLines) d.scaleBy(factor);
    updateBoundaries();
}

void ZEFTCrossSection::enlargeBy(double d) {
    if (d == 0.0)
        return;
    for (auto& s : m_sections) s->enlargeBy(d);
    updateBoundaries();
}

void ZEFTCrossSection::simplify(bool onlyReentrant) {
    for (auto& s : m_sections) s->simplify(onlyReentrant);
    updateBoundaries();
}

std::unique_ptr<QvDbRegion> ZEFTCrossSection::createRegion() const {
    if (m_sections.empty())
        return nullptr;
    auto result = std::make_unique<QvDbRegion>();
    for (const auto& s : m_sections) {
        std::unique_ptr<QvDbRegion> part = s->createRegion();
        if (part)
            (void)result->booleanOper(QvDb::kBoolUnite, part.get());
    }
    return result;
}

double ZEFTCrossSection::getArea() const {
    double area = 0.0;
    for (const auto& s : m_sections) area += s->getArea();
    return area;
}

double ZEFTCrossSection::getPerimeter() const {
    double perimeter = 0.0;
    for (const auto& s : m_sections) perimeter += s->getPerimeter();
    return perimeter;
}

bool ZEFTCrossSection::isEqualTo(const ZEFTCrossSection& other, double angle,
                                 const QvGeTol& tol) const {
    if (m_sections.size() != other.m_sections.size())
        return false;
    if (m_sections.empty())
        return true;
    QvGePoint2d max1;
    QvGePoint2d min1;
    getBoundaries(max1, min1);
    const QvGeVector2d h1 = (max1 - min1) / 2.0;
    ZEFTCrossSection copy(other);
    if (angle != 0.0)
        copy.transformBy(QvGeMatrix2d::rotation(angle * QvGe::kPi / 180.0));
    QvGePoint2d max2;
    QvGePoint2d min2;
    copy.getBoundaries(max2, min2);
    const QvGeVector2d h2 = (max2 - min2) / 2.0;
    if (!h1.isEqualTo(h2, tol))
        return false;
    if (!min1.isEqualTo(min2, tol))
        copy.transformBy(QvGeMatrix2d::translation((min1 + h1) - (min2 + h2)));
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
        bool found = false;
        for (int j = copy.numSections() - 1; j >= 0; --j) {
            if ((*it)->isEqualTo(*copy.m_sections[static_cast<std::size_t>(j)], tol)) {
                (void)copy.removeSectionAt(j);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return copy.numSections() == 0;
}

bool ZEFTCrossSection::generateSideExtensions(bool alongY, bool maxSide, ZEFTSection& out) const {
    (void)out.removeAllContours();
    if (m_sections.empty())
        return false;
    for (const auto& s : m_sections) s->generateSideExtensions(alongY, maxSide, out);
    return out.numContours() > 0;
}

int ZEFTCrossSection::removeInternalContours() {
    int removed = 0;
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it)
        removed += (*it)->removeInternalContours();
    return removed;
}

bool ZEFTCrossSection::hasHoles() const {
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [](const auto& s) { return s->hasHoles(); });
}

bool ZEFTCrossSection::hasArcs() const {
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [](const auto& s) { return s->hasArcs(); });
}

Vstr::ErrorStatus ZEFTCrossSection::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZEFTSectionParams::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeBool(m_validation);
    filer->writeInt32(numSections());
    for (const auto& s : m_sections) (void)s->dwgOutFields(filer);
    writeArray(filer, m_customPoints);
    writeArray(filer, m_dimLines);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTCrossSection::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    ZEFTSectionParams params;
    if (const Vstr::ErrorStatus es = params.dwgInFields(filer); es != Vstr::eOk)
        return es;
    bool validation = false;
    Qv::Int32 n = 0;
    filer->readBool(&validation);
    filer->readInt32(&n);
    if (filer->filerStatus() != Vstr::eOk || !countFits(filer, n, kMinBytesSection))
        return filer->filerStatus();
    std::vector<std::unique_ptr<ZEFTBaseSection>> sections;
    for (Qv::Int32 i = 0; i < n; ++i) {
        auto s = std::make_unique<ZEFTBaseSection>();
        if (s->dwgInFields(filer) != Vstr::eOk)
            return filer->filerStatus();
        sections.push_back(std::move(s));
    }
    ZEFTPointArray points;
    ZEFTDimLineArray dimLines;
    if (!readArray(filer, points, kMinBytesPoint) || !readArray(filer, dimLines, kMinBytesDimLine))
        return filer->filerStatus();
    ZEFTSectionParams::operator=(params);
    m_validation = validation;
    m_sections = std::move(sections);
    m_customPoints = points;
    m_dimLines = dimLines;
    return filer->filerStatus();
}
