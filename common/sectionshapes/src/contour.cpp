#include <sectionshapes/contour.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>
#include <qvhost/geplane.h>

#include "filing.h"
#include "geom2d.h"

using namespace sectionshapes_detail;

namespace {

double equalPointTol() {
    return QvGeContext::gTol.equalPoint();
}

QvGePoint2d vertexAt(const QvDbPolyline& pl, unsigned i) {
    QvGePoint2d p;
    (void)pl.getPointAt(i, p);
    return p;
}

double bulgeAt(const QvDbPolyline& pl, unsigned i) {
    double b = 0.0;
    (void)pl.getBulgeAt(i, b);
    return b;
}

// Kind of segment i of a polyline (i + 1 wraps to 0 for the closing segment).
enum class Kind { Line, Arc, Coincident, Point, Empty };

Kind kindOf(const QvDbPolyline& pl, unsigned i) {
    const unsigned n = pl.numVerts();
    if (n == 0)
        return Kind::Empty;
    if (n == 1)
        return Kind::Point;
    const Seg s = segOf(pl, i);
    if (s.p0 == s.p1)
        return Kind::Coincident;
    return s.isArc() ? Kind::Arc : Kind::Line;
}

// Sets pl to exactly the given vertices (overwriting in place, appending, trimming the end).
void writeVertices(QvDbPolyline& pl, const std::vector<QvGePoint2d>& points,
                   const std::vector<double>& bulges) {
    const unsigned n = static_cast<unsigned>(points.size());
    const unsigned have = pl.numVerts();
    for (unsigned i = 0; i < n; ++i) {
        if (i < have) {
            (void)pl.setPointAt(i, points[i]);
            (void)pl.setBulgeAt(i, bulges[i]);
        } else {
            (void)pl.addVertexAt(i, points[i], bulges[i], -1.0, -1.0);
        }
    }
    for (unsigned i = pl.numVerts(); i > n; --i) (void)pl.removeVertexAt(i - 1);
}

double twiceSignedArea(const std::vector<QvGePoint2d>& v) {
    const std::size_t n = v.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 2; i < n; ++i) sum += (v[i - 1] - v[0]).crossProduct(v[i] - v[0]);
    if (std::fabs(sum) < static_cast<double>(n) * equalPointTol() || !std::isfinite(sum))
        return 0.0;
    return sum;
}

// Extremes of an arc's circle that lie on the arc, plus its ends.
void addSegmentPoints(const QvDbPolyline& pl, unsigned i, std::vector<QvGePoint2d>& out) {
    switch (kindOf(pl, i)) {
        case Kind::Point:
            out.push_back(vertexAt(pl, 0));
            break;
        case Kind::Line: {
            const Seg s = segOf(pl, i);
            out.push_back(s.p0);
            out.push_back(s.p1);
            break;
        }
        case Kind::Arc: {
            const Seg s = segOf(pl, i);
            out.push_back(s.p0);
            out.push_back(s.p1);
            const QvGePoint2d c = s.center();
            const double r = s.radius();
            const QvGePoint2d extremes[4] = {
                {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
            for (const QvGePoint2d& e : extremes)
                if (s.contains(e, equalPointTol()))
                    out.push_back(e);
            break;
        }
        default:
            break;
    }
}

// The pairwise crossing test shared by the validity check and the open-polyline test.
// last: highest segment index taking part; wrapAdjacent: segment 0 and last are neighbours;
// allowCircleHalves: two touch points at the ends of the other segment pass for 3 vertices.
bool segmentsCross(const QvDbPolyline& pl, unsigned last, bool wrapAdjacent,
                   bool allowCircleHalves) {
    const unsigned n = pl.numVerts();
    const double tol = equalPointTol();
    for (unsigned s = last; s >= 1; --s) {
        for (unsigned t = 0; t < s; ++t) {
            const Kind ks = kindOf(pl, s);
            const Kind kt = kindOf(pl, t);
            if ((ks != Kind::Line && ks != Kind::Arc) || (kt != Kind::Line && kt != Kind::Arc))
                return true;
            const bool nextTo = t + 1 == s;
            const bool wrapped = wrapAdjacent && t == 0 && s == last;
            const bool adjacent = nextTo || wrapped;
            if (ks == Kind::Line && kt == Kind::Line && adjacent)
                continue;
            const Seg S = segOf(pl, s);
            const Seg T = segOf(pl, t);
            const Hits h = intersect(S, T, tol);
            if (h.points.empty() && !h.overlap)
                continue;
            if (h.overlap)
                return true;
            if (ks == Kind::Line && kt == Kind::Line)
                return true;  // non-adjacent lines that meet
            if (allowCircleHalves && n == 3 && h.points.size() == 2) {
                const double snap = 1e-9 * std::fmax(1.0, T.length());
                const bool ends =
                    (h.points[0].distanceTo(T.p0) <= snap &&
                     h.points[1].distanceTo(T.p1) <= snap) ||
                    (h.points[0].distanceTo(T.p1) <= snap && h.points[1].distanceTo(T.p0) <= snap);
                if (ends)
                    continue;
                return true;
            }
            if (!adjacent)
                return true;
            // Neighbours meet at their common vertex; a tangent fillet may report a second
            // point a rounding error away from it. Anything else is a crossing.
            const double snap = 1e-7 * std::fmax(1.0, std::fmax(S.length(), T.length()));
            std::size_t away = 0;
            for (const QvGePoint2d& p : h.points) {
                const bool atShared = (nextTo && p.distanceTo(S.p0) <= snap) ||
                                      (wrapped && p.distanceTo(T.p0) <= snap);
                if (!atShared)
                    ++away;
            }
            if (away > 0)
                return true;
        }
        if (s == 1)
            break;
    }
    return false;
}

int cyclicDistance(int i, int c, int m) {
    if (m == 0)
        m = 2147483647;
    const int cr = ((c % m) + m) % m;
    const int d = cr - i;
    if (std::abs(d) <= m / 2)
        return d;
    return d > 0 ? d - m : d + m;
}

}  // namespace

// ---- construction and comparison ----

ZEFTBaseContour::ZEFTBaseContour() = default;

ZEFTBaseContour::ZEFTBaseContour(const ZEFTBaseContour& other)
    : m_isHole(other.m_isHole), m_validation(other.m_validation) {
    if (other.m_polyline) {
        m_polyline = std::make_unique<QvDbPolyline>();
        (void)other.getPolyline(*m_polyline);
    }
}

ZEFTBaseContour& ZEFTBaseContour::operator=(const ZEFTBaseContour& other) {
    if (this == &other)
        return *this;
    m_isHole = other.m_isHole;
    m_validation = other.m_validation;
    if (other.m_polyline) {
        if (!m_polyline)
            m_polyline = std::make_unique<QvDbPolyline>();
        (void)other.getPolyline(*m_polyline);
    } else {
        m_polyline.reset();
    }
    return *this;
}

ZEFTBaseContour::~ZEFTBaseContour() = default;

bool ZEFTBaseContour::operator==(const ZEFTBaseContour& other) const {
    if (m_isHole != other.m_isHole)
        return false;
    if (!m_polyline || !other.m_polyline)
        return !m_polyline && !other.m_polyline;
    const unsigned n = m_polyline->numVerts();
    if (n != other.m_polyline->numVerts())
        return false;
    for (unsigned i = 0; i < n; ++i) {
        if (vertexAt(*m_polyline, i) != vertexAt(*other.m_polyline, i))
            return false;
        if (bulgeAt(*m_polyline, i) != bulgeAt(*other.m_polyline, i))
            return false;
    }
    return true;
}

// ---- queries ----

int ZEFTBaseContour::numVerts() const {
    return m_polyline ? static_cast<int>(m_polyline->numVerts()) : 0;
}

bool ZEFTBaseContour::isValid() const {
    return isPolyValid(m_polyline.get()) == 0;
}

bool ZEFTBaseContour::getPolyline(QvDbPolyline& out) const {
    if (!m_polyline) {
        for (unsigned i = out.numVerts(); i > 0; --i) (void)out.removeVertexAt(i - 1);
        return true;
    }
    const unsigned n = m_polyline->numVerts();
    std::vector<QvGePoint2d> points(n);
    std::vector<double> bulges(n);
    for (unsigned i = 0; i < n; ++i) {
        points[i] = vertexAt(*m_polyline, i);
        bulges[i] = bulgeAt(*m_polyline, i);
    }
    writeVertices(out, points, bulges);
    (void)out.setClosed(m_polyline->isClosed());
    (void)out.setElevation(m_polyline->elevation());
    return true;
}

void ZEFTBaseContour::copyFrom(const QvDbPolyline& pl) {
    if (!m_polyline)
        m_polyline = std::make_unique<QvDbPolyline>();
    const unsigned n = pl.numVerts();
    std::vector<QvGePoint2d> points(n);
    std::vector<double> bulges(n);
    for (unsigned i = 0; i < n; ++i) {
        points[i] = vertexAt(pl, i);
        bulges[i] = bulgeAt(pl, i);
    }
    writeVertices(*m_polyline, points, bulges);
    (void)m_polyline->setClosed(pl.isClosed());
    (void)m_polyline->setElevation(pl.elevation());
}

double ZEFTBaseContour::getArea() const {
    if (!m_polyline)
        return 0.0;
    double area = 0.0;
    if (m_polyline->getArea(area) != Vstr::eOk || !std::isfinite(area))
        return 0.0;
    return area;
}

double ZEFTBaseContour::getSignedArea() const {
    if (!m_polyline)
        return 0.0;
    const unsigned n = m_polyline->numVerts();
    std::vector<QvGePoint2d> v(n);
    for (unsigned i = 0; i < n; ++i) v[i] = vertexAt(*m_polyline, i);
    return twiceSignedArea(v);
}

double ZEFTBaseContour::getPerimeter() const {
    if (!m_polyline || m_polyline->numVerts() == 0)
        return 0.0;
    double dist = 0.0;
    if (m_polyline->getDistAtParam(static_cast<double>(m_polyline->numVerts() - 1), dist) !=
        Vstr::eOk)
        return 0.0;
    return dist;
}

bool ZEFTBaseContour::getBoundaries(QvGePoint2d& max, QvGePoint2d& min) const {
    return getBoundaries(0, -1, max, min);
}

bool ZEFTBaseContour::getBoundaries(int i, QvGePoint2d& max, QvGePoint2d& min) const {
    return getBoundaries(i, i, max, min);
}

bool ZEFTBaseContour::getBoundaries(int first, int last, QvGePoint2d& max, QvGePoint2d& min) const {
    if (!m_polyline || m_polyline->numVerts() == 0)
        return false;
    const int n = static_cast<int>(m_polyline->numVerts());
    const int m = n - 1;
    std::vector<QvGePoint2d> points;
    if (m == 0) {
        points.push_back(vertexAt(*m_polyline, 0));
    } else {
        const int f = ((first % m) + m) % m;
        const int l = ((last % m) + m) % m;
        for (int i = f;; i = (i + 1) % m) {
            addSegmentPoints(*m_polyline, static_cast<unsigned>(i), points);
            if (i == l)
                break;
        }
        if (points.empty())
            points.push_back(vertexAt(*m_polyline, static_cast<unsigned>(f)));
    }
    min = max = points.front();
    for (const QvGePoint2d& p : points) {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
    }
    return true;
}

void ZEFTBaseContour::getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const {
    if (!getBoundaries(max, min)) {
        max = QvGePoint2d(0.0, 0.0);
        min = QvGePoint2d(0.0, 0.0);
    }
}

void ZEFTBaseContour::getGeomExtents(QvDbExtents& extents) const {
    QvGePoint2d max;
    QvGePoint2d min;
    getGeomExtents(max, min);
    extents.set(QvGePoint3d(min.x, min.y, 0.0), QvGePoint3d(max.x, max.y, 0.0));
}

bool ZEFTBaseContour::isFullCircle(const QvDbPolyline& pl) {
    return pl.numVerts() == 3 && vertexAt(pl, 0) == vertexAt(pl, 2) && bulgeAt(pl, 0) == 1.0 &&
           bulgeAt(pl, 1) == 1.0;
}

bool ZEFTBaseContour::isFullCircle(const QvDbPolyline& pl, QvGePoint2d& center, double& radius) {
    if (!isFullCircle(pl))
        return false;
    const QvGePoint2d p0 = vertexAt(pl, 0);
    const QvGePoint2d p1 = vertexAt(pl, 1);
    center = QvGePoint2d((p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0);
    radius = center.distanceTo(p0);
    return true;
}

bool ZEFTBaseContour::isFullCircle(const QvDbPolyline& pl, QvGePoint3d& center, double& radius) {
    if (!isFullCircle(pl))
        return false;
    QvGePoint3d p0;
    QvGePoint3d p1;
    (void)pl.getPointAt(0, p0);
    (void)pl.getPointAt(1, p1);
    center = QvGePoint3d((p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0, (p0.z + p1.z) / 2.0);
    radius = vertexAt(pl, 0).distanceTo(vertexAt(pl, 1)) / 2.0;
    return true;
}

bool ZEFTBaseContour::isFullCircle() const {
    return m_polyline && isFullCircle(*m_polyline);
}

bool ZEFTBaseContour::isFullCircle(QvGePoint2d& center, double& radius) const {
    return m_polyline && isFullCircle(*m_polyline, center, radius);
}

bool ZEFTBaseContour::isFullCircle(QvGePoint3d& center, double& radius) const {
    return m_polyline && isFullCircle(*m_polyline, center, radius);
}

bool ZEFTBaseContour::isReallyClosed() const {
    if (!m_polyline || m_polyline->numVerts() < 2)
        return false;
    return vertexAt(*m_polyline, 0) == vertexAt(*m_polyline, m_polyline->numVerts() - 1);
}

bool ZEFTBaseContour::hasArcs() const {
    if (!m_polyline)
        return false;
    for (unsigned i = 0; i < m_polyline->numVerts(); ++i)
        if (bulgeAt(*m_polyline, i) != 0.0)
            return true;
    return false;
}

bool ZEFTBaseContour::isEqualTo(const ZEFTBaseContour& other, const QvGeTol& tol) const {
    if (m_isHole != other.m_isHole)
        return false;
    if (!m_polyline || !other.m_polyline)
        return !m_polyline && !other.m_polyline;
    if (m_polyline->numVerts() != other.m_polyline->numVerts())
        return false;

    struct Parts {
        std::vector<std::pair<QvGePoint2d, QvGePoint2d>> pairs;
        std::vector<std::array<QvGePoint2d, 3>> triples;  // start, end, middle
        std::vector<QvGePoint2d> singles;
    };
    auto collect = [](const QvDbPolyline& pl) {
        Parts parts;
        const int n = static_cast<int>(pl.numVerts());
        if (n == 1)
            parts.singles.push_back(vertexAt(pl, 0));
        for (int i = n - 2; i >= 0; --i) {
            const Seg s = segOf(pl, static_cast<unsigned>(i));
            switch (kindOf(pl, static_cast<unsigned>(i))) {
                case Kind::Line:
                    parts.pairs.emplace_back(s.p0, s.p1);
                    break;
                case Kind::Arc:
                    parts.triples.push_back({s.p0, s.p1, s.midPoint()});
                    break;
                default:
                    break;
            }
        }
        return parts;
    };
    Parts mine = collect(*m_polyline);
    Parts theirs = collect(*other.m_polyline);
    if (mine.pairs.size() != theirs.pairs.size() || mine.triples.size() != theirs.triples.size() ||
        mine.singles.size() != theirs.singles.size())
        return false;

    auto eq = [&tol](const QvGePoint2d& a, const QvGePoint2d& b) { return a.isEqualTo(b, tol); };
    for (auto it = mine.pairs.rbegin(); it != mine.pairs.rend(); ++it) {
        bool found = false;
        for (int j = static_cast<int>(theirs.pairs.size()) - 1; j >= 0; --j) {
            const auto& o = theirs.pairs[static_cast<std::size_t>(j)];
            if ((eq(it->first, o.first) && eq(it->second, o.second)) ||
                (eq(it->first, o.second) && eq(it->second, o.first))) {
                theirs.pairs.erase(theirs.pairs.begin() + j);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    for (auto it = mine.triples.rbegin(); it != mine.triples.rend(); ++it) {
        bool found = false;
        for (int j = static_cast<int>(theirs.triples.size()) - 1; j >= 0; --j) {
            const auto& o = theirs.triples[static_cast<std::size_t>(j)];
            if (eq((*it)[2], o[2]) && ((eq((*it)[0], o[0]) && eq((*it)[1], o[1])) ||
                                       (eq((*it)[0], o[1]) && eq((*it)[1], o[0])))) {
                theirs.triples.erase(theirs.triples.begin() + j);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    for (auto it = mine.singles.rbegin(); it != mine.singles.rend(); ++it) {
        bool found = false;
        for (int j = static_cast<int>(theirs.singles.size()) - 1; j >= 0; --j) {
            if (eq(*it, theirs.singles[static_cast<std::size_t>(j)])) {
                theirs.singles.erase(theirs.singles.begin() + j);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

std::unique_ptr<QvDbRegion> ZEFTBaseContour::createRegion() const {
    if (!m_polyline)
        return nullptr;
    if (!m_polyline->isClosed())
        (void)m_polyline->setClosed(true);
    QvDbVoidPtrArray curves;
    curves.append(m_polyline.get());
    QvDbVoidPtrArray regions;
    const Vstr::ErrorStatus es = QvDbRegion::createFromCurves(curves, regions);
    std::vector<std::unique_ptr<QvDbRegion>> built;
    for (void* r : regions) built.emplace_back(static_cast<QvDbRegion*>(r));
    if (es != Vstr::eOk || built.size() != 1)
        return nullptr;
    std::unique_ptr<QvDbRegion> region = std::move(built.front());
    QvGeVector3d normal;
    const QvGeVector3d plNormal = m_polyline->normal();
    if (region->getNormal(normal) == Vstr::eOk && !normal.isEqualTo(plNormal)) {
        QvGePoint3d origin;
        (void)m_polyline->getPointAt(0, origin);
        (void)region->transformBy(QvGeMatrix3d::mirroring(QvGePlane(origin, plNormal)));
    }
    return region;
}

// ---- changes ----

void ZEFTBaseContour::reverse() {
    if (!m_polyline || m_polyline->numVerts() < 2)
        return;
    const unsigned n = m_polyline->numVerts();
    std::vector<QvGePoint2d> points(n);
    std::vector<double> bulges(n);
    for (unsigned i = 0; i < n; ++i) {
        points[n - 1 - i] = vertexAt(*m_polyline, i);
    }
    for (unsigned i = 0; i + 1 < n; ++i) bulges[i] = -bulgeAt(*m_polyline, n - 2 - i);
    bulges[n - 1] = bulgeAt(*m_polyline, n - 1);
    writeVertices(*m_polyline, points, bulges);
}

void ZEFTBaseContour::transformBy(const QvGeMatrix2d& m) {
    if (!m_polyline)
        return;
    for (unsigned i = 0; i < m_polyline->numVerts(); ++i) {
        QvGePoint2d p = vertexAt(*m_polyline, i);
        (void)m_polyline->setPointAt(i, p.transformBy(m));
    }
}

void ZEFTBaseContour::transformBy(const QvGeMatrix3d& m) {
    if (m_polyline)
        (void)m_polyline->transformBy(m);
}

void ZEFTBaseContour::scaleBy(double factor) {
    if (!m_polyline)
        return;
    for (unsigned i = 0; i < m_polyline->numVerts(); ++i)
        (void)m_polyline->setPointAt(i, vertexAt(*m_polyline, i) * factor);
}

// ---- polyline checks ----

int ZEFTBaseContour::isPolyValid(const QvDbPolyline* pl) {
    if (pl == nullptr || pl->numVerts() < 2)
        return 0;
    const unsigned n = pl->numVerts();
    const bool equalEnds = vertexAt(*pl, 0).isEqualTo(vertexAt(*pl, n - 1));
    const bool closedByFlag = pl->isClosed() && !equalEnds;
    if (!equalEnds && !closedByFlag)
        return 1;
    const unsigned last = closedByFlag ? n - 1 : n - 2;
    if (last == 0) {
        const Kind k = kindOf(*pl, 0);
        return (k == Kind::Line || k == Kind::Arc || n == 2) ? 0 : 2;
    }
    return segmentsCross(*pl, last, true, true) ? 2 : 0;
}

bool ZEFTBaseContour::checkPolyline(QvDbPolyline& pl) {
    const unsigned n = pl.numVerts();
    if (n <= 2)
        return true;
    return !segmentsCross(pl, n - 2, false, false);
}

bool ZEFTBaseContour::closeContour(bool zeroLastBulge) {
    if (!m_polyline || m_polyline->numVerts() < 2)
        return false;
    const unsigned n = m_polyline->numVerts();
    const QvGePoint2d first = vertexAt(*m_polyline, 0);
    if (first == vertexAt(*m_polyline, n - 1))
        return false;
    if (zeroLastBulge)
        (void)m_polyline->setBulgeAt(n - 1, 0.0);
    (void)m_polyline->addVertexAt(n, first, 0.0, -1.0, -1.0);
    return true;
}

QvDbPolyline::SegType ZEFTBaseContour::getElongationStart(QvGeRay2d& ray) const {
    if (!m_polyline || m_polyline->numVerts() < 2)
        return QvDbPolyline::kEmpty;
    const QvGePoint2d p0 = vertexAt(*m_polyline, 0);
    const double b = bulgeAt(*m_polyline, 0);
    QvGeVector2d d = p0 - vertexAt(*m_polyline, 1);
    if (b != 0.0)
        d.rotateBy(-2.0 * std::atan(b));
    ray.set(p0, d);
    return b != 0.0 ? QvDbPolyline::kArc : QvDbPolyline::kLine;
}

QvDbPolyline::SegType ZEFTBaseContour::getElongationEnd(QvGeRay2d& ray) const {
    if (!m_polyline || m_polyline->numVerts() < 2)
        return QvDbPolyline::kEmpty;
    const unsigned last = m_polyline->numVerts() - 1;
    const QvGePoint2d pl = vertexAt(*m_polyline, last);
    const double b = bulgeAt(*m_polyline, last - 1);
    QvGeVector2d d = pl - vertexAt(*m_polyline, last - 1);
    if (b != 0.0)
        d.rotateBy(2.0 * std::atan(b));
    ray.set(pl, d);
    return b != 0.0 ? QvDbPolyline::kArc : QvDbPolyline::kLine;
}

// ---- enlargement ----

void ZEFTBaseContour::enlargeBy(double d) {
    if (!m_polyline || d == 0.0 || !std::isfinite(d))
        return;
    QvGePoint2d max;
    QvGePoint2d min;
    if (!getBoundaries(max, min))
        return;
    const double w = max.x - min.x;
    const double h = max.y - min.y;
    if (m_isHole == (d > 0.0) && (2.0 * std::fabs(d) >= w || 2.0 * std::fabs(d) >= h)) {
        m_polyline.reset();
        return;
    }
    if (m_polyline->numVerts() <= 2 || !isValid())
        return;
    // Repeated vertices would give zero-length sides without a direction.
    {
        int n = static_cast<int>(m_polyline->numVerts());
        QvGePoint2d prev = vertexAt(*m_polyline, static_cast<unsigned>(n - 1));
        for (int s = n - 2; s >= 0; --s) {
            const QvGePoint2d p = vertexAt(*m_polyline, static_cast<unsigned>(s));
            if (p == prev)
                (void)m_polyline->removeVertexAt(static_cast<unsigned>(s));
            prev = p;
        }
    }
    if (m_polyline->numVerts() <= 2 || !isValid())
        return;

    const int n = static_cast<int>(m_polyline->numVerts());
    std::vector<QvGePoint2d> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = vertexAt(*m_polyline, i);
    const double a2 = [&] {
        double sum = 0.0;
        for (int i = 2; i < n; ++i) sum += (v[i - 1] - v[0]).crossProduct(v[i] - v[0]);
        return sum;
    }();

    if (std::fabs(a2) < static_cast<double>(n) * equalPointTol()) {
        // No area to offset: scale about the box centre instead.
        const double dd = m_isHole ? -d : d;
        const double t = std::max(w, h);
        if (t <= 0.0)
            return;
        const QvGePoint2d centre((min.x + max.x) / 2.0, (min.y + max.y) / 2.0);
        transformBy(QvGeMatrix2d::scaling((2.0 * dd + t) / t, centre));
        return;
    }

    const int m = n - 1;
    const bool cw = a2 < 0.0;
    const double e = m_isHole == cw ? -d : d;
    std::vector<QvGeVector2d> o(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        QvGeVector2d side = perp(v[j + 1] - v[j]);
        const double len = side.length();
        o[j] = len > 0.0 ? side * (e / len) : QvGeVector2d(0.0, 0.0);
    }
    for (int j = 0; j < m; ++j) {
        const int p = (j - 1 + m) % m;
        const QvGeVector2d s = o[p] + o[j];
        const double sl = s.length();
        const double ol = o[j].length();
        if (sl <= 1e-12 * std::fabs(e) || ol == 0.0) {
            v[j] += o[j];  // a side folding straight back has no mitre
            continue;
        }
        const double cosPhi = s.dotProduct(o[j]) / (sl * ol);
        v[j] += s * (0.5 / (cosPhi * cosPhi));
    }

    // Remove the loops the offset made where sides now cross.
    std::vector<bool> removed(static_cast<std::size_t>(m), false);
    auto mark = [&](int index) { removed[static_cast<std::size_t>(((index % m) + m) % m)] = true; };
    for (int i = 0; i < m; ++i) {
        for (int k = 2; k <= m - 2; ++k) {
            const int c = (i + k) % m;
            Seg a;
            a.p0 = v[i];
            a.p1 = v[(i + 1) % m];
            Seg b;
            b.p0 = v[c];
            b.p1 = v[(c + 1) % m];
            const Hits hit = intersect(a, b, equalPointTol());
            if (hit.points.empty())
                continue;
            const int J = cyclicDistance(i, c, m);
            const bool arcAtEnds = bulgeAt(*m_polyline, i) != 0.0 || bulgeAt(*m_polyline, c) != 0.0;
            if (hit.overlap) {
                const QvGePoint2d mid((hit.points[0].x + hit.points[1].x) / 2.0,
                                      (hit.points[0].y + hit.points[1].y) / 2.0);
                if (J >= 1) {
                    for (int q = i + 1; q <= i + J - 1; ++q) mark(q);
                    if (arcAtEnds)
                        v[c] = mid;
                    else
                        mark(c);
                } else {
                    for (int q = i - 1; q >= i + J + 1; --q) mark(q);
                    if (arcAtEnds)
                        v[i] = mid;
                    else
                        mark(i);
                }
            } else if (J >= 1) {
                for (int q = i + 1; q <= i + J - 1; ++q) mark(q);
                v[c] = hit.points.front();
            } else {
                for (int q = i + J + 1; q <= i - 1; ++q) mark(q);
                v[i] = hit.points.front();
            }
        }
    }
    for (int s = m - 1; s >= 0; --s) {
        if (removed[static_cast<std::size_t>(s)])
            (void)m_polyline->removeVertexAt(static_cast<unsigned>(s));
        else
            (void)m_polyline->setPointAt(static_cast<unsigned>(s), v[s]);
    }
    const unsigned left = m_polyline->numVerts();
    if (left > 0)
        (void)m_polyline->setPointAt(left - 1, vertexAt(*m_polyline, 0));
}

// ---- simplification ----

void ZEFTBaseContour::simplify(bool onlyReentrant) {
    if (!m_polyline || m_polyline->numVerts() < 3)
        return;
    const double eps = equalPointTol();
    double a2 = 0.0;
    if (onlyReentrant)
        a2 = getSignedArea();
    for (int s = static_cast<int>(m_polyline->numVerts()) - 2; s >= 0; --s) {
        const int n = static_cast<int>(m_polyline->numVerts());
        if (s > n - 2)
            continue;
        if (kindOf(*m_polyline, s) != Kind::Arc || std::fabs(bulgeAt(*m_polyline, s)) > 1.0)
            continue;
        const int next = s == n - 2 ? 0 : s + 1;
        const int prev = s == 0 ? n - 2 : s - 1;
        if (kindOf(*m_polyline, next) != Kind::Line || kindOf(*m_polyline, prev) != Kind::Line)
            continue;
        const Seg arc = segOf(*m_polyline, s);
        const Seg nx = segOf(*m_polyline, next);
        const Seg pv = segOf(*m_polyline, prev);
        const QvGePoint2d ps = arc.p0;
        const QvGePoint2d ps1 = arc.p1;
        const QvGeVector2d dirA = nx.p0 - nx.p1;  // line A through next's end and start
        const QvGeVector2d dirB = pv.p1 - pv.p0;
        if (std::fabs(arc.theta()) <= QvGe::kPi / 2.0 + eps) {
            QvGePoint2d x;
            if (!intersectLines(nx.p1, dirA, pv.p0, dirB, x))
                continue;
            if (!dirA.isCodirectionalTo(x - nx.p1))
                continue;
            if (onlyReentrant) {
                const double c = (x - ps1).crossProduct(ps - ps1);
                if ((c > 0.0) != (a2 > 0.0))
                    continue;
            }
            (void)m_polyline->setPointAt(static_cast<unsigned>(next), x);
            if (next == 0 || s == 0)
                (void)m_polyline->setPointAt(static_cast<unsigned>(n - 1), x);
            (void)m_polyline->removeVertexAt(static_cast<unsigned>(s));
        } else {
            if (onlyReentrant)
                continue;
            const double r = arc.radius();
            const QvGePoint2d c = arc.center();
            const QvGeVector2d v = ps - ps1;
            const double vl = v.length();
            if (vl == 0.0)
                continue;
            const QvGeVector2d w = perp(v) * (r / vl);
            QvGePoint2d q1;
            QvGePoint2d q2;
            if (!intersectLines(c + w, v, nx.p1, dirA, q1) ||
                !intersectLines(c + w, v, pv.p0, dirB, q2))
                continue;
            (void)m_polyline->setPointAt(static_cast<unsigned>(next), q1);
            if (next == 0)
                (void)m_polyline->setPointAt(static_cast<unsigned>(n - 1), q1);
            (void)m_polyline->setPointAt(static_cast<unsigned>(s), q2);
            (void)m_polyline->setBulgeAt(static_cast<unsigned>(s), 0.0);
            if (s == 0)
                (void)m_polyline->setPointAt(static_cast<unsigned>(n - 1), q2);
        }
    }
}

// ---- filing ----

Vstr::ErrorStatus ZEFTBaseContour::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writeBool(m_isHole);
    filer->writeBool(m_validation);
    const unsigned n = m_polyline ? m_polyline->numVerts() : 0;
    filer->writeInt32(static_cast<Qv::Int32>(n));
    for (unsigned i = 0; i < n; ++i) {
        filer->writePoint2d(vertexAt(*m_polyline, i));
        filer->writeDouble(bulgeAt(*m_polyline, i));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTBaseContour::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    bool isHole = false;
    bool validation = false;
    Qv::Int32 n = 0;
    filer->readBool(&isHole);
    filer->readBool(&validation);
    filer->readInt32(&n);
    if (filer->filerStatus() != Vstr::eOk || !countFits(filer, n, kMinBytesVertex))
        return filer->filerStatus();
    std::vector<QvGePoint2d> points;
    std::vector<double> bulges;
    for (Qv::Int32 i = 0; i < n && filer->filerStatus() == Vstr::eOk; ++i) {
        QvGePoint2d p;
        double b = 0.0;
        filer->readPoint2d(&p);
        filer->readDouble(&b);
        points.push_back(p);
        bulges.push_back(b);
    }
    const Vstr::ErrorStatus es = filer->filerStatus();
    if (es != Vstr::eOk)
        return es;
    m_isHole = isHole;
    m_validation = validation;
    if (n <= 0) {
        m_polyline.reset();
    } else {
        if (!m_polyline)
            m_polyline = std::make_unique<QvDbPolyline>();
        writeVertices(*m_polyline, points, bulges);
    }
    return es;
}

// ---- ZEFTContour ----

ZEFTContour::ZEFTContour(bool validation) {
    m_validation = validation;
}

ZEFTContour::ZEFTContour(const ZEFTContour& other) = default;

ZEFTContour::ZEFTContour(const ZEFTBaseContour& other) : ZEFTBaseContour(other) {
    updateBoundaries();
}

ZEFTContour& ZEFTContour::operator=(const ZEFTContour& other) {
    if (this != &other) {
        ZEFTSectionParams::operator=(other);
        ZEFTBaseContour::operator=(other);
    }
    return *this;
}

ZEFTContour& ZEFTContour::operator=(const ZEFTBaseContour& other) {
    m_offset = QvGePoint2d(0.0, 0.0);
    m_alpha = 0.0;
    m_point = 0;
    ZEFTBaseContour::operator=(other);
    updateBoundaries();
    return *this;
}

bool ZEFTContour::operator==(const ZEFTContour& other) const {
    return m_offset == other.m_offset && m_alpha == other.m_alpha && m_point == other.m_point &&
           ZEFTBaseContour::operator==(other);
}

void ZEFTContour::updateBoundaries() {
    QvGePoint2d max;
    QvGePoint2d min;
    getGeomExtents(max, min);
    setBoundaries(max, min);
}

int ZEFTContour::setPolyline(const QvDbPolyline* pl) {
    if (pl == nullptr || pl->numVerts() == 0) {
        m_polyline.reset();
        setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
        return 0;
    }
    if (!m_polyline) {
        m_polyline.reset(new (std::nothrow) QvDbPolyline());
        if (!m_polyline) {
            setBoundaries(QvGePoint2d(0.0, 0.0), QvGePoint2d(0.0, 0.0));
            return -1;
        }
    }
    if (m_validation && isPolyValid(pl) != 0)
        return 1;
    copyFrom(*pl);
    updateBoundaries();
    return 0;
}

bool ZEFTContour::setIsHole(bool isHole) {
    m_isHole = isHole;
    return true;
}

bool ZEFTContour::setValidation(bool on) {
    if (on == m_validation)
        return true;
    if (on && isPolyValid(m_polyline.get()) != 0)
        return false;
    m_validation = on;
    return true;
}

void ZEFTContour::scaleBy(double factor) {
    ZEFTSectionParams::scaleBy(factor);
    ZEFTBaseContour::scaleBy(factor);
}

void ZEFTContour::enlargeBy(double d) {
    if (d == 0.0)
        return;
    ZEFTBaseContour::enlargeBy(d);
    updateBoundaries();
}

void ZEFTContour::simplify(bool onlyReentrant) {
    ZEFTBaseContour::simplify(onlyReentrant);
    updateBoundaries();
}

Vstr::ErrorStatus ZEFTContour::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZEFTSectionParams::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return ZEFTBaseContour::dwgOutFields(filer);
}

Vstr::ErrorStatus ZEFTContour::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    ZEFTContour read(*this);
    if (const Vstr::ErrorStatus es = read.ZEFTSectionParams::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = read.ZEFTBaseContour::dwgInFields(filer); es != Vstr::eOk)
        return es;
    *this = read;
    return Vstr::eOk;
}
