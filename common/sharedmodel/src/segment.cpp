#include "sharedmodel/segment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geomcore.h"
#include "sharedmodel/geeps.h"

namespace ZeftGe {

namespace {

// Intersection of the infinite lines through a-b and c-d; false when parallel.
bool lineIntersection(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c,
                      const QvGePoint2d& d, QvGePoint2d& out) {
    const QvGeVector2d r = b - a;
    const QvGeVector2d s = d - c;
    const double den = ZeftGeCore::cross(r, s);
    if (std::fabs(den) <= 1e-12 * (r.length() * s.length()) || den == 0.0)
        return false;
    const double t = ZeftGeCore::cross(c - a, s) / den;
    out = a + r * t;
    return true;
}

}  // namespace

QvGePoint2d Segment::PtMid() const {
    const QvGePoint2d m((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
    if (m_bulge == 0.0)
        return m;
    const QvGeVector2d d = m_end - m_start;
    const QvGeVector2d w(-d.y / 2.0, d.x / 2.0);
    return m - w * m_bulge;
}

double Segment::Length() const {
    const double dx = m_end.x - m_start.x;
    const double dy = m_end.y - m_start.y;
    return std::sqrt(dx * dx + dy * dy);
}

void Segment::Reverse() {
    std::swap(m_start, m_end);
    m_bulge = -m_bulge;
}

bool Segment::IsCodirectionalTo(const Segment& other) const {
    return AsVector().dotProduct(other.AsVector()) > 0.0;
}

double Segment::DistanceTo(const QvGePoint2d& p) const {
    return ZeftGeCore::distanceToSegment(p, m_start, m_end, nullptr);
}

bool Segment::GetGeomExtents(QvDbExtents& ext) const {
    ext.reset();
    ext.addPoint(QvGePoint3d(m_start.x, m_start.y, 0.0));
    ext.addPoint(QvGePoint3d(m_end.x, m_end.y, 0.0));
    return true;
}

bool Segment::Equals(const Segment& other) const {
    const double tol = g_eps.LengthSqr();
    auto near = [tol](const QvGePoint2d& a, const QvGePoint2d& b) {
        const QvGeVector2d d = a - b;
        return d.dotProduct(d) < tol;
    };
    return (near(m_start, other.m_start) && near(m_end, other.m_end)) ||
           (near(m_start, other.m_end) && near(m_end, other.m_start));
}

Segment::EIsecType Segment::Intersects(const QvGePoint2d& a, const QvGePoint2d& b,
                                       const QvGePoint2d& c, const QvGePoint2d& d, bool withEnds) {
    const double g = g_eps.General();
    const QvGeVector2d d1 = b - a;
    const QvGeVector2d d2 = d - c;
    const double e = d1.x * d2.y - d1.y * d2.x;
    const double m = (a.y - c.y) * d2.x - (a.x - c.x) * d2.y;
    if (std::fabs(e) >= g) {
        const double s = m / e;
        const double t = ((a.y - c.y) * d1.x - (a.x - c.x) * d1.y) / e;
        if (withEnds)
            return (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) ? eOnePoint : eNone;
        return (s > g && s < 1.0 - g && t > g && t < 1.0 - g) ? eOnePoint : eNone;
    }
    if (std::fabs(m) >= g)
        return eNone;
    const int axis = std::fabs(b.y - a.y) < std::fabs(b.x - a.x) ? 0 : 1;
    const double lo1 = std::min(a[axis], b[axis]);
    const double hi1 = std::max(a[axis], b[axis]);
    const double lo2 = std::min(c[axis], d[axis]);
    const double hi2 = std::max(c[axis], d[axis]);
    return (lo1 <= hi2 && lo2 <= hi1) ? eOverlap : eNone;
}

Segment::EIsecType Segment::Intersects(const QvGePoint2d& c, const QvGePoint2d& d,
                                       bool withEnds) const {
    return Intersects(m_start, m_end, c, d, withEnds);
}

Segment::EIsecType Segment::Intersects(const Segment& other, QvGePoint2d& point) const {
    if (IsArc())
        return eNone;
    const EIsecType type = Intersects(m_start, m_end, other.m_start, other.m_end, true);
    if (type != eOnePoint)
        return type;
    QvGePoint2d p;
    if (!lineIntersection(m_start, m_end, other.m_start, other.m_end, p))
        return eNone;
    point = p;
    return eOnePoint;
}

bool Segment::IntersectsInOnePoint(const QvGePoint2d& c, const QvGePoint2d& d, double otherBulge,
                                   QvGePoint2d& point) const {
    if (otherBulge != 0.0 || Intersects(m_start, m_end, c, d, true) != eOnePoint)
        return false;
    return lineIntersection(m_start, m_end, c, d, point);
}

bool Segment::IntersectsInOnePoint(const Segment& other, QvGePoint2d& point) const {
    return IntersectsInOnePoint(other.m_start, other.m_end, other.m_bulge, point);
}

bool Segment::Intersects(const QvGePoint2d& p, bool* inside, double tol) const {
    if (tol < 0.0)
        tol = g_eps.Length();
    if (IsArc())
        return false;
    return ZeftGeCore::isPointOnSegment(p, m_start, m_end, inside, tol);
}

bool Segment::IsOverlappedBy(const Segment& other, double tol) const {
    if (tol < 0.0)
        tol = g_eps.Length();
    if (IsArc() || other.IsArc())
        return false;
    return other.Intersects(m_start, nullptr, tol) && other.Intersects(m_end, nullptr, tol);
}

bool Segment::IsPartiallyOverlappedBy(const Segment& other, double l, double tol) const {
    if (tol < 0.0)
        tol = g_eps.Length();
    if (IsArc() || other.IsArc())
        return false;
    const bool a = Intersects(other.m_start, nullptr, tol);
    const bool b = Intersects(other.m_end, nullptr, tol);
    const bool c = other.Intersects(m_start, nullptr, tol);
    const bool d = other.Intersects(m_end, nullptr, tol);
    return (a && d && other.m_start.distanceTo(m_end) > l) ||
           (a && c && other.m_start.distanceTo(m_start) > l) ||
           (b && c && other.m_end.distanceTo(m_start) > l) ||
           (b && d && other.m_end.distanceTo(m_end) > l) || (a && b && other.Length() > l) ||
           (c && d && Length() > l);
}

void Segment::Divide(const QvGePoint2d& p, Segment& rest) {
    if (IsArc())
        return;
    rest.m_start = p;
    rest.m_end = m_end;
    rest.m_attr = m_attr;
    m_end = p;
}

void Segment::Divide(const QvGePoint2d& p, Segment& first, Segment& second) const {
    first.m_start = m_start;
    first.m_end = p;
    first.m_attr = m_attr;
    second.m_start = p;
    second.m_end = m_end;
    second.m_attr = m_attr;
}

void Segment::Clip(const QvGePoint2d& /*origin*/, const QvGeVector2d& /*axis*/, double min,
                   double max) {
    const double eps = Epsilon::Math();
    if (m_end.x < m_start.x)
        Reverse();
    const double dx = m_end.x - m_start.x;
    if (dx <= eps) {
        *this = Segment();
        return;
    }
    const QvGeVector2d along = m_end - m_start;
    if (m_start.x < min)
        m_start += along * ((min - m_start.x) / dx);
    if (m_end.x - eps > m_start.x && m_end.x > max)
        m_end = m_start + along * ((max - m_start.x) / dx);
    if (m_end.x - eps < m_start.x)
        *this = Segment();
}

bool Segment::Set(const QvGePoint2d& start, const QvGePoint2d& onArc, const QvGePoint2d& end) {
    const QvGeVector2d chord = end - start;
    if (chord.length() < g_eps.Length())
        return false;
    double bulge = 0.0;
    const double side = ZeftGeCore::cross(chord, onArc - start);
    if (std::fabs(side) > g_eps.Length() * chord.length()) {
        // The inscribed angle at the point on the arc gives the included angle of the arc.
        const QvGeVector2d u = start - onArc;
        const QvGeVector2d v = end - onArc;
        const double phi = std::atan2(std::fabs(ZeftGeCore::cross(u, v)), u.dotProduct(v));
        bulge = std::tan((ZeftGeCore::kPi - phi) / 2.0);
        if (side > 0.0)
            bulge = -bulge;
    }
    m_start = start;
    m_end = end;
    m_bulge = bulge;
    return true;
}

}  // namespace ZeftGe
