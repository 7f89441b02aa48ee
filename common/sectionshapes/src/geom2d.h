#pragma once
// Plane geometry of polyline segments (lines and bulged arcs) for the contour algorithms.

#include <cmath>
#include <vector>

#include <qvhost/dbents.h>
#include <qvhost/gegbl.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/getol.h>
#include <qvhost/gevec2d.h>

namespace sectionshapes_detail {

inline QvGeVector2d perp(const QvGeVector2d& v) {
    return {-v.y, v.x};
}
inline QvGeVector2d rotated(QvGeVector2d v, double angle) {
    return v.rotateBy(angle);
}

// One segment of a polyline: a line from p0 to p1, or the arc of bulge b between them.
struct Seg {
    QvGePoint2d p0;
    QvGePoint2d p1;
    double bulge = 0.0;

    bool isArc() const { return bulge != 0.0; }
    double theta() const { return 4.0 * std::atan(bulge); }  // included angle, signed
    QvGePoint2d center() const {
        const QvGeVector2d c = p1 - p0;
        const QvGePoint2d mid(0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y));
        return mid + perp(c) * ((1.0 - bulge * bulge) / (4.0 * bulge));
    }
    double radius() const {
        return (p1 - p0).length() * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    }
    // The point halfway along the segment.
    QvGePoint2d midPoint() const {
        const QvGePoint2d mid(0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y));
        return mid - perp(p1 - p0) * (bulge / 2.0);
    }
    double startAngle() const { return (p0 - center()).angle(); }
    // Whether a point of the circle (given by its angle) lies on the arc, within tol.
    bool containsAngle(double angle, double tol) const;
    // Whether a point lies on the segment within tol.
    bool contains(const QvGePoint2d& p, double tol) const;
    double length() const { return isArc() ? std::fabs(theta()) * radius() : (p1 - p0).length(); }
};

inline Seg segOf(const QvDbPolyline& pl, unsigned i) {
    const unsigned n = pl.numVerts();
    Seg s;
    (void)pl.getPointAt(i, s.p0);
    (void)pl.getPointAt((i + 1) % n, s.p1);
    (void)pl.getBulgeAt(i, s.bulge);
    return s;
}

// Angle normalised into [0, 2pi).
inline double normAngle(double a) {
    a = std::fmod(a, QvGe::k2Pi);
    return a < 0.0 ? a + QvGe::k2Pi : a;
}

inline bool Seg::containsAngle(double angle, double tol) const {
    const double t = theta();
    const double r = radius();
    const double angTol = r > 0.0 ? tol / r : 0.0;
    // Measure from the start in the arc's direction.
    double rel = t > 0.0 ? normAngle(angle - startAngle()) : normAngle(startAngle() - angle);
    const double sweep = std::fabs(t);
    if (rel <= sweep + angTol)
        return true;
    return rel >= QvGe::k2Pi - angTol;  // just before the start
}

inline bool Seg::contains(const QvGePoint2d& p, double tol) const {
    if (!isArc()) {
        const QvGeVector2d d = p1 - p0;
        const double len2 = d.lengthSqrd();
        if (len2 == 0.0)
            return p.distanceTo(p0) <= tol;
        double t = (p - p0).dotProduct(d) / len2;
        if (t < 0.0)
            t = 0.0;
        if (t > 1.0)
            t = 1.0;
        return p.distanceTo(p0 + d * t) <= tol;
    }
    const QvGePoint2d c = center();
    if (std::fabs(p.distanceTo(c) - radius()) > tol)
        return false;
    return containsAngle((p - c).angle(), tol);
}

// Intersections of two bounded segments. overlap is set when they share a piece of positive
// length (collinear lines, or arcs of one circle); the points are then the ends of that piece.
struct Hits {
    std::vector<QvGePoint2d> points;
    bool overlap = false;
};

// Points of overflowing arithmetic (coordinates near the double range) are no answers.
inline void addHit(Hits& h, const QvGePoint2d& p, double tol) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    for (const QvGePoint2d& q : h.points)
        if (q.distanceTo(p) <= tol)
            return;
    h.points.push_back(p);
}

// Intersection points of the unbounded lines or circles carrying a and b; tangency gives one.
inline Hits intersectCarriers(const Seg& a, const Seg& b, double tol);

inline Hits intersect(const Seg& a, const Seg& b, double tol) {
    Hits out;
    const double scale = std::fmax(1.0, std::fmax(std::fabs(a.p0.x) + std::fabs(a.p0.y),
                                                  std::fabs(b.p0.x) + std::fabs(b.p0.y)));
    const double t = std::fmax(tol, 1e-12 * scale);
    if (!a.isArc() && !b.isArc()) {
        const QvGeVector2d r = a.p1 - a.p0;
        const QvGeVector2d s = b.p1 - b.p0;
        const double den = r.crossProduct(s);
        const double rl = r.length();
        const double sl = s.length();
        if (rl == 0.0 || sl == 0.0) {
            if (rl == 0.0 && b.contains(a.p0, t))
                addHit(out, a.p0, t);
            else if (sl == 0.0 && a.contains(b.p0, t))
                addHit(out, b.p0, t);
            return out;
        }
        if (std::fabs(den) <= 1e-12 * rl * sl) {
            // Parallel: collinear when b's start lies on a's line.
            if (std::fabs(r.crossProduct(b.p0 - a.p0)) / rl > t)
                return out;
            const double u0 = (b.p0 - a.p0).dotProduct(r) / (rl * rl);
            const double u1 = (b.p1 - a.p0).dotProduct(r) / (rl * rl);
            const double lo = std::fmax(0.0, std::fmin(u0, u1));
            const double hi = std::fmin(1.0, std::fmax(u0, u1));
            const double tu = t / rl;
            if (lo > hi + tu)
                return out;
            addHit(out, a.p0 + r * lo, t);
            if (hi - lo > tu) {
                addHit(out, a.p0 + r * hi, t);
                out.overlap = true;
            }
            return out;
        }
        const double u = (b.p0 - a.p0).crossProduct(s) / den;
        const double v = (b.p0 - a.p0).crossProduct(r) / den;
        const double tu = t / rl;
        const double tv = t / sl;
        if (u < -tu || u > 1.0 + tu || v < -tv || v > 1.0 + tv)
            return out;
        addHit(out, a.p0 + r * u, t);
        return out;
    }
    if (a.isArc() && b.isArc()) {
        const QvGePoint2d ca = a.center();
        const QvGePoint2d cb = b.center();
        if (ca.distanceTo(cb) <= t && std::fabs(a.radius() - b.radius()) <= t) {
            // One circle: the common pieces of the two arcs.
            const bool bInA0 = a.contains(b.p0, t);
            const bool bInA1 = a.contains(b.p1, t);
            const bool aInB0 = b.contains(a.p0, t);
            const bool aInB1 = b.contains(a.p1, t);
            if (bInA0)
                addHit(out, b.p0, t);
            if (bInA1)
                addHit(out, b.p1, t);
            if (aInB0)
                addHit(out, a.p0, t);
            if (aInB1)
                addHit(out, a.p1, t);
            // A shared piece of positive length holds the midpoint of one arc or of the other
            // inside both.
            const QvGePoint2d ma = a.midPoint();
            const QvGePoint2d mb = b.midPoint();
            if ((b.contains(ma, t) && ma.distanceTo(a.p0) > t && ma.distanceTo(a.p1) > t) ||
                (a.contains(mb, t) && mb.distanceTo(b.p0) > t && mb.distanceTo(b.p1) > t))
                out.overlap = true;
            if (!out.overlap && out.points.size() >= 2) {
                // Two arcs meeting at their ends only; a piece between two touch points that
                // lies in both arcs would have shown at a midpoint.
            }
            return out;
        }
    }
    const Hits carriers = intersectCarriers(a, b, t);
    for (const QvGePoint2d& p : carriers.points)
        if (a.contains(p, t * 10.0) && b.contains(p, t * 10.0))
            addHit(out, p, t);
    return out;
}

inline Hits intersectCarriers(const Seg& a, const Seg& b, double tol) {
    Hits out;
    auto lineCircle = [&](const Seg& line, const QvGePoint2d& c, double r) {
        const QvGeVector2d d = line.p1 - line.p0;
        const double len = d.length();
        if (len == 0.0)
            return;
        const QvGeVector2d u = d / len;
        const QvGeVector2d w = c - line.p0;
        const double along = w.dotProduct(u);
        const QvGePoint2d foot = line.p0 + u * along;
        const double dist = foot.distanceTo(c);
        if (dist > r + tol)
            return;
        if (dist >= r - tol) {
            addHit(out, foot, tol);
            return;
        }
        const double h = std::sqrt(r * r - dist * dist);
        addHit(out, foot - u * h, tol);
        addHit(out, foot + u * h, tol);
    };
    if (a.isArc() && !b.isArc()) {
        lineCircle(b, a.center(), a.radius());
    } else if (!a.isArc() && b.isArc()) {
        lineCircle(a, b.center(), b.radius());
    } else if (a.isArc() && b.isArc()) {
        const QvGePoint2d c1 = a.center();
        const QvGePoint2d c2 = b.center();
        const double r1 = a.radius();
        const double r2 = b.radius();
        const double d = c1.distanceTo(c2);
        if (d == 0.0 || d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol)
            return out;
        const QvGeVector2d u = (c2 - c1) / d;
        const double x = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
        const double h2 = r1 * r1 - x * x;
        const QvGePoint2d base = c1 + u * x;
        if (h2 <= tol * tol * 4.0 || h2 <= 0.0) {
            addHit(out, base, tol);
            return out;
        }
        const double h = std::sqrt(h2);
        addHit(out, base + perp(u) * h, tol);
        addHit(out, base - perp(u) * h, tol);
    }
    return out;
}

// The point where the unbounded lines through (p, p + d) and (q, q + e) meet; false when they
// are parallel.
inline bool intersectLines(const QvGePoint2d& p, const QvGeVector2d& d, const QvGePoint2d& q,
                           const QvGeVector2d& e, QvGePoint2d& x) {
    const double den = d.crossProduct(e);
    if (std::fabs(den) <= 1e-12 * d.length() * e.length() || den == 0.0)
        return false;
    const double u = (q - p).crossProduct(e) / den;
    x = p + d * u;
    return true;
}

}  // namespace sectionshapes_detail
