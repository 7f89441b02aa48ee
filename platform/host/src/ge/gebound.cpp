// Bound blocks. Containment and disjointness use separating axes, which also serves the
// degenerate blocks (flat, a segment, a point) that bound planar or straight geometry.

#include <algorithm>
#include <cmath>
#include <vector>

#include "qvhost/gebound.h"

namespace {

template <class Vec>
void addAxis(std::vector<Vec>& axes, const Vec& v) {
    const Vec u = v.normal(QvGeTol(0.0, 0.0));
    if (u.lengthSqrd() > 0.0)
        axes.push_back(u);
}

template <class Point, class Vec, size_t N>
void projectRange(const Point (&corners)[N], const Vec& axis, double& lo, double& hi) {
    lo = hi = corners[0].asVector().dotProduct(axis);
    for (size_t i = 1; i < N; ++i) {
        const double v = corners[i].asVector().dotProduct(axis);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Axes that separate a point or a block from a 2D block given by its sides.
void axes2d(const QvGeVector2d (&sides)[2], std::vector<QvGeVector2d>& axes) {
    bool any = false;
    for (const QvGeVector2d& s : sides) {
        if (s.lengthSqrd() == 0.0)
            continue;
        any = true;
        addAxis(axes, s.perpVector());
        addAxis(axes, s);
    }
    if (!any) {
        axes.push_back(QvGeVector2d::kXAxis);
        axes.push_back(QvGeVector2d::kYAxis);
    }
}

void axes3d(const QvGeVector3d (&sides)[3], std::vector<QvGeVector3d>& axes) {
    std::vector<QvGeVector3d> nonZero;
    for (const QvGeVector3d& s : sides)
        if (s.lengthSqrd() > 0.0)
            nonZero.push_back(s);
    for (const QvGeVector3d& s : nonZero) addAxis(axes, s);
    bool hasFace = false;
    for (size_t i = 0; i < nonZero.size(); ++i)
        for (size_t j = i + 1; j < nonZero.size(); ++j) {
            const QvGeVector3d n = nonZero[i].crossProduct(nonZero[j]);
            if (n.lengthSqrd() == 0.0)
                continue;
            hasFace = true;
            addAxis(axes, n);
            addAxis(axes, nonZero[i].crossProduct(n));  // in-plane edge normals
            addAxis(axes, nonZero[j].crossProduct(n));
        }
    if (nonZero.empty()) {
        axes.push_back(QvGeVector3d::kXAxis);
        axes.push_back(QvGeVector3d::kYAxis);
        axes.push_back(QvGeVector3d::kZAxis);
    } else if (!hasFace) {
        // A segment (or parallel sides): two directions across it.
        const QvGeVector3d p = nonZero[0].perpVector();
        addAxis(axes, p);
        addAxis(axes, nonZero[0].crossProduct(p));
    }
}

}  // namespace

// ---------------------------------------------------------------- QvGeBoundBlock2d

bool QvGeBoundBlock2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kBoundBlock2d || QvGeEntity2d::isKindOf(id);
}

std::unique_ptr<QvGeEntity2d> QvGeBoundBlock2d::copy() const {
    return std::make_unique<QvGeBoundBlock2d>(*this);
}

bool QvGeBoundBlock2d::isEqualTo(const QvGeEntity2d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeBoundBlock2d&>(other);
    if (m_empty || o.m_empty)
        return m_empty == o.m_empty;
    return m_box == o.m_box && m_base.isEqualTo(o.m_base, tol) &&
           (m_base + m_side1).isEqualTo(o.m_base + o.m_side1, tol) &&
           (m_base + m_side2).isEqualTo(o.m_base + o.m_side2, tol);
}

QvGeBoundBlock2d& QvGeBoundBlock2d::transformBy(const QvGeMatrix2d& m) {
    if (m_empty)
        return *this;
    const QvGePoint2d base = m * m_base;
    const QvGeVector2d s1 = m * (m_base + m_side1) - base;
    const QvGeVector2d s2 = m * (m_base + m_side2) - base;
    const bool axisAligned = (s1.y == 0.0 && s2.x == 0.0) || (s1.x == 0.0 && s2.y == 0.0);
    const bool wasBox = m_box;
    set(base, s1, s2);
    if (wasBox && axisAligned)
        setToBox(true);
    return *this;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::set(const QvGePoint2d& p1, const QvGePoint2d& p2) {
    m_base.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
    m_side1.set(std::fabs(p2.x - p1.x), 0.0);
    m_side2.set(0.0, std::fabs(p2.y - p1.y));
    m_box = true;
    m_empty = false;
    return *this;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::set(const QvGePoint2d& base, const QvGeVector2d& side1,
                                        const QvGeVector2d& side2) {
    m_base = base;
    m_side1 = side1;
    m_side2 = side2;
    m_box = false;
    m_empty = false;
    return *this;
}

void QvGeBoundBlock2d::get(QvGePoint2d& base, QvGeVector2d& side1, QvGeVector2d& side2) const {
    base = m_base;
    side1 = m_side1;
    side2 = m_side2;
}

void QvGeBoundBlock2d::getMinMaxPoints(QvGePoint2d& minPoint, QvGePoint2d& maxPoint) const {
    if (m_empty) {
        minPoint = maxPoint = QvGePoint2d::kOrigin;
        return;
    }
    const QvGePoint2d corners[4] = {m_base, m_base + m_side1, m_base + m_side2,
                                    m_base + m_side1 + m_side2};
    minPoint = maxPoint = corners[0];
    for (const QvGePoint2d& c : corners) {
        minPoint.set(std::min(minPoint.x, c.x), std::min(minPoint.y, c.y));
        maxPoint.set(std::max(maxPoint.x, c.x), std::max(maxPoint.y, c.y));
    }
}

QvGePoint2d QvGeBoundBlock2d::minPoint() const {
    QvGePoint2d lo, hi;
    getMinMaxPoints(lo, hi);
    return lo;
}

QvGePoint2d QvGeBoundBlock2d::maxPoint() const {
    QvGePoint2d lo, hi;
    getMinMaxPoints(lo, hi);
    return hi;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::extend(const QvGePoint2d& point) {
    if (m_empty)
        return set(point, point);
    if (!m_box) {
        const double area = m_side1.crossProduct(m_side2);
        if (std::fabs(area) > 0.0) {
            // Coordinates of the point along the sides; widen each side's range to take it.
            const QvGeVector2d d = point - m_base;
            const double a = d.crossProduct(m_side2) / area;
            const double b = m_side1.crossProduct(d) / area;
            const double a0 = std::min(0.0, a), a1 = std::max(1.0, a);
            const double b0 = std::min(0.0, b), b1 = std::max(1.0, b);
            m_base = m_base + m_side1 * a0 + m_side2 * b0;
            m_side1 *= a1 - a0;
            m_side2 *= b1 - b0;
            return *this;
        }
        setToBox(true);  // a flat parallelogram has no own axes to grow along
    }
    QvGePoint2d lo = m_base, hi = m_base + m_side1 + m_side2;
    lo.set(std::min(lo.x, point.x), std::min(lo.y, point.y));
    hi.set(std::max(hi.x, point.x), std::max(hi.y, point.y));
    return set(lo, hi);
}

QvGeBoundBlock2d& QvGeBoundBlock2d::swell(double distance) {
    if (m_empty)
        return *this;
    if (!m_box) {
        const double area = std::fabs(m_side1.crossProduct(m_side2));
        if (area > 0.0) {
            // Offsets along each side that move the opposite edges by distance.
            const double da = distance * m_side2.length() / area;
            const double db = distance * m_side1.length() / area;
            const double fa = std::max(0.0, 1.0 + 2.0 * da), fb = std::max(0.0, 1.0 + 2.0 * db);
            const QvGePoint2d centre = m_base + (m_side1 + m_side2) * 0.5;
            m_side1 *= fa;
            m_side2 *= fb;
            m_base = centre - (m_side1 + m_side2) * 0.5;
            return *this;
        }
        setToBox(true);
    }
    QvGePoint2d lo = m_base - QvGeVector2d(distance, distance);
    QvGePoint2d hi = m_base + m_side1 + m_side2 + QvGeVector2d(distance, distance);
    if (lo.x > hi.x)
        lo.x = hi.x = 0.5 * (lo.x + hi.x);
    if (lo.y > hi.y)
        lo.y = hi.y = 0.5 * (lo.y + hi.y);
    return set(lo, hi);
}

QvGeBoundBlock2d& QvGeBoundBlock2d::setToBox(bool toBox) {
    if (m_empty)
        return *this;
    if (!toBox) {
        m_box = false;
        return *this;
    }
    QvGePoint2d lo, hi;
    getMinMaxPoints(lo, hi);
    return set(lo, hi);
}

bool QvGeBoundBlock2d::contains(const QvGePoint2d& point, const QvGeTol& tol) const {
    if (m_empty)
        return false;
    const QvGePoint2d corners[4] = {m_base, m_base + m_side1, m_base + m_side2,
                                    m_base + m_side1 + m_side2};
    const QvGeVector2d sides[2] = {m_side1, m_side2};
    std::vector<QvGeVector2d> axes;
    axes2d(sides, axes);
    for (const QvGeVector2d& axis : axes) {
        double lo, hi;
        projectRange(corners, axis, lo, hi);
        const double v = point.asVector().dotProduct(axis);
        if (v < lo - tol.equalPoint() || v > hi + tol.equalPoint())
            return false;
    }
    return true;
}

bool QvGeBoundBlock2d::isDisjoint(const QvGeBoundBlock2d& other, const QvGeTol& tol) const {
    if (m_empty || other.m_empty)
        return true;
    const QvGePoint2d a[4] = {m_base, m_base + m_side1, m_base + m_side2,
                              m_base + m_side1 + m_side2};
    const QvGePoint2d b[4] = {other.m_base, other.m_base + other.m_side1,
                              other.m_base + other.m_side2,
                              other.m_base + other.m_side1 + other.m_side2};
    const QvGeVector2d sidesA[2] = {m_side1, m_side2};
    const QvGeVector2d sidesB[2] = {other.m_side1, other.m_side2};
    std::vector<QvGeVector2d> axes;
    axes2d(sidesA, axes);
    axes2d(sidesB, axes);
    for (const QvGeVector2d& axis : axes) {
        double alo, ahi, blo, bhi;
        projectRange(a, axis, alo, ahi);
        projectRange(b, axis, blo, bhi);
        if (ahi < blo - tol.equalPoint() || bhi < alo - tol.equalPoint())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- QvGeBoundBlock3d

bool QvGeBoundBlock3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kBoundBlock3d || QvGeEntity3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeBoundBlock3d::copy() const {
    return std::make_unique<QvGeBoundBlock3d>(*this);
}

bool QvGeBoundBlock3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeBoundBlock3d&>(other);
    if (m_empty || o.m_empty)
        return m_empty == o.m_empty;
    if (m_box != o.m_box || !m_base.isEqualTo(o.m_base, tol))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!(m_base + m_side[i]).isEqualTo(o.m_base + o.m_side[i], tol))
            return false;
    return true;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::transformBy(const QvGeMatrix3d& m) {
    if (m_empty)
        return *this;
    const QvGePoint3d base = m * m_base;
    QvGeVector3d s[3];
    int axisOf[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        s[i] = m * (m_base + m_side[i]) - base;
        int nonZero = 0;
        for (unsigned k = 0; k < 3; ++k)
            if (s[i][k] != 0.0) {
                ++nonZero;
                axisOf[i] = static_cast<int>(k);
            }
        if (nonZero > 1)
            axisOf[i] = -2;
    }
    const bool wasBox = m_box;
    set(base, s[0], s[1], s[2]);
    const bool axisAligned = axisOf[0] != -2 && axisOf[1] != -2 && axisOf[2] != -2;
    if (wasBox && axisAligned)
        setToBox(true);
    return *this;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::set(const QvGePoint3d& p1, const QvGePoint3d& p2) {
    m_base.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
    m_side[0].set(std::fabs(p2.x - p1.x), 0.0, 0.0);
    m_side[1].set(0.0, std::fabs(p2.y - p1.y), 0.0);
    m_side[2].set(0.0, 0.0, std::fabs(p2.z - p1.z));
    m_box = true;
    m_empty = false;
    return *this;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::set(const QvGePoint3d& base, const QvGeVector3d& side1,
                                        const QvGeVector3d& side2, const QvGeVector3d& side3) {
    m_base = base;
    m_side[0] = side1;
    m_side[1] = side2;
    m_side[2] = side3;
    m_box = false;
    m_empty = false;
    return *this;
}

void QvGeBoundBlock3d::get(QvGePoint3d& base, QvGeVector3d& side1, QvGeVector3d& side2,
                           QvGeVector3d& side3) const {
    base = m_base;
    side1 = m_side[0];
    side2 = m_side[1];
    side3 = m_side[2];
}

void QvGeBoundBlock3d::getMinMaxPoints(QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const {
    if (m_empty) {
        minPoint = maxPoint = QvGePoint3d::kOrigin;
        return;
    }
    minPoint = maxPoint = m_base;
    for (int mask = 1; mask < 8; ++mask) {
        QvGePoint3d c = m_base;
        for (int i = 0; i < 3; ++i)
            if (mask & (1 << i))
                c += m_side[i];
        minPoint.set(std::min(minPoint.x, c.x), std::min(minPoint.y, c.y),
                     std::min(minPoint.z, c.z));
        maxPoint.set(std::max(maxPoint.x, c.x), std::max(maxPoint.y, c.y),
                     std::max(maxPoint.z, c.z));
    }
}

QvGePoint3d QvGeBoundBlock3d::minPoint() const {
    QvGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    return lo;
}

QvGePoint3d QvGeBoundBlock3d::maxPoint() const {
    QvGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    return hi;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::extend(const QvGePoint3d& point) {
    if (m_empty)
        return set(point, point);
    if (!m_box) {
        const double volume = m_side[0].dotProduct(m_side[1].crossProduct(m_side[2]));
        if (volume != 0.0) {
            const QvGeVector3d d = point - m_base;
            const double c[3] = {d.dotProduct(m_side[1].crossProduct(m_side[2])) / volume,
                                 m_side[0].dotProduct(d.crossProduct(m_side[2])) / volume,
                                 m_side[0].dotProduct(m_side[1].crossProduct(d)) / volume};
            for (int i = 0; i < 3; ++i) {
                const double lo = std::min(0.0, c[i]), hi = std::max(1.0, c[i]);
                m_base += m_side[i] * lo;
                m_side[i] *= hi - lo;
            }
            return *this;
        }
        setToBox(true);
    }
    QvGePoint3d lo = minPoint(), hi = maxPoint();
    lo.set(std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z));
    hi.set(std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z));
    return set(lo, hi);
}

QvGeBoundBlock3d& QvGeBoundBlock3d::swell(double distance) {
    if (m_empty)
        return *this;
    if (!m_box) {
        const double volume = std::fabs(m_side[0].dotProduct(m_side[1].crossProduct(m_side[2])));
        if (volume > 0.0) {
            const QvGePoint3d centre = m_base + (m_side[0] + m_side[1] + m_side[2]) * 0.5;
            for (int i = 0; i < 3; ++i) {
                const double face = m_side[(i + 1) % 3].crossProduct(m_side[(i + 2) % 3]).length();
                m_side[i] *= std::max(0.0, 1.0 + 2.0 * distance * face / volume);
            }
            m_base = centre - (m_side[0] + m_side[1] + m_side[2]) * 0.5;
            return *this;
        }
        setToBox(true);
    }
    const QvGeVector3d d(distance, distance, distance);
    QvGePoint3d lo = minPoint() - d, hi = maxPoint() + d;
    for (unsigned k = 0; k < 3; ++k)
        if (lo[k] > hi[k])
            lo[k] = hi[k] = 0.5 * (lo[k] + hi[k]);
    return set(lo, hi);
}

QvGeBoundBlock3d& QvGeBoundBlock3d::setToBox(bool toBox) {
    if (m_empty)
        return *this;
    if (!toBox) {
        m_box = false;
        return *this;
    }
    QvGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    return set(lo, hi);
}

namespace {

void cornersOf(const QvGePoint3d& base, const QvGeVector3d (&side)[3], QvGePoint3d (&out)[8]) {
    for (int mask = 0; mask < 8; ++mask) {
        QvGePoint3d c = base;
        for (int i = 0; i < 3; ++i)
            if (mask & (1 << i))
                c += side[i];
        out[mask] = c;
    }
}

}  // namespace

bool QvGeBoundBlock3d::contains(const QvGePoint3d& point, const QvGeTol& tol) const {
    if (m_empty)
        return false;
    QvGePoint3d corners[8];
    cornersOf(m_base, m_side, corners);
    std::vector<QvGeVector3d> axes;
    axes3d(m_side, axes);
    for (const QvGeVector3d& axis : axes) {
        double lo, hi;
        projectRange(corners, axis, lo, hi);
        const double v = point.asVector().dotProduct(axis);
        if (v < lo - tol.equalPoint() || v > hi + tol.equalPoint())
            return false;
    }
    return true;
}

bool QvGeBoundBlock3d::isDisjoint(const QvGeBoundBlock3d& other, const QvGeTol& tol) const {
    if (m_empty || other.m_empty)
        return true;
    QvGePoint3d a[8], b[8];
    cornersOf(m_base, m_side, a);
    cornersOf(other.m_base, other.m_side, b);
    std::vector<QvGeVector3d> axes;
    axes3d(m_side, axes);
    axes3d(other.m_side, axes);
    // Edge-edge directions complete the separating axes of two convex solids.
    for (const QvGeVector3d& s : m_side)
        for (const QvGeVector3d& t : other.m_side) addAxis(axes, s.crossProduct(t));
    for (const QvGeVector3d& axis : axes) {
        double alo, ahi, blo, bhi;
        projectRange(a, axis, alo, ahi);
        projectRange(b, axis, blo, bhi);
        if (ahi < blo - tol.equalPoint() || bhi < alo - tol.equalPoint())
            return true;
    }
    return false;
}
