// Segment geometry, parameters and distances of the sweep path.

#include <algorithm>

#include "pathimpl.h"

using namespace ZeFTPathImpl;

QvGePoint3d ZeFTPath::spiralEnd() const {
    const Vertex& s = m_vertices[0];
    return turned(s.point, s.bulge, s.normal, m_vertices[1].point) + s.normal;
}

// Rotation by fraction of the turning angle about the axis, then the same part of the rise.
QvGeMatrix3d ZeFTPath::spiralMotion(double fraction) const {
    const Vertex& s = m_vertices[0];
    return QvGeMatrix3d::translation(s.normal * fraction) *
           rotation(fraction * s.bulge, s.normal, m_vertices[1].point);
}

Vstr::ErrorStatus ZeFTPath::splitParam(double t, int& seg, double& local) const {
    const int n = count();
    if (n < 2)
        return Vstr::eGeneralModelingFailure;
    t = std::clamp(t, 0.0, static_cast<double>(n - 1));
    seg = static_cast<int>(std::floor(t));
    local = t - seg;
    if (seg >= n - 1) {
        seg = n - 2;
        local = 1.0;
    }
    return Vstr::eOk;
}

bool ZeFTPath::arcCentre(int i, bool halfByBulge, QvGePoint3d& centre) const {
    const Vertex& v = m_vertices[i];
    const QvGePoint3d& p = v.point;
    const QvGePoint3d& q = m_vertices[i + 1].point;
    const double theta = 4.0 * std::atan(v.bulge);
    const QvGeVector3d c = q - p;
    const QvGeVector3d u1 = turned(c, kPi / 2 - theta / 2, v.normal);
    const QvGeVector3d u2 = turned(c, kPi / 2 + theta / 2, v.normal);
    const bool half = halfByBulge ? std::fabs(std::fabs(2.0 * std::atan(v.bulge)) - kPi / 2) < kTol
                                  : u1.isParallelTo(u2, tolerance());
    if (half) {
        centre = p + c * 0.5;
        return true;
    }
    // The lines p + a u1 and q + b u2 meet at the centre.
    const QvGeVector3d w = u1.crossProduct(u2);
    const double w2 = w.dotProduct(w);
    if (w2 == 0.0)
        return false;
    const double a = c.crossProduct(u2).dotProduct(w) / w2;
    centre = p + u1 * a;
    return true;
}

Vstr::ErrorStatus ZeFTPath::getLineSegAt(unsigned i, QvGeLineSeg3d& line) const {
    if (count() < 1 || i >= static_cast<unsigned>(count() - 1))
        return Vstr::eInvalidIndex;
    line.set(m_vertices[static_cast<int>(i)].point, m_vertices[static_cast<int>(i) + 1].point);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getArcSegAt(unsigned i, QvGeCircArc3d& arc) const {
    if (count() < 1 || i >= static_cast<unsigned>(count() - 1))
        return Vstr::eInvalidIndex;
    if (segType(i) != QvDbPolyline::kArc)
        return Vstr::eZeroLengthAxis;
    const Vertex& v = m_vertices[static_cast<int>(i)];
    QvGePoint3d o;
    if (!arcCentre(static_cast<int>(i), false, o))
        return Vstr::eGeneralModelingFailure;
    const QvGeVector3d r = v.point - o;
    double theta = 4.0 * std::atan(v.bulge);
    QvGeVector3d n = v.normal.normal();
    if (theta < 0.0) {
        n = n * -1.0;
        theta = -theta;
    }
    arc.set(o, n, r, r.length(), 0.0, theta);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getArcCenterAt(unsigned i, QvGePoint3d& centre) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    if (isSpiral()) {
        centre = i == 0 ? m_vertices[1].point : m_vertices[1].point + m_vertices[0].normal;
        return Vstr::eOk;
    }
    if (segType(i) != QvDbPolyline::kArc || !arcCentre(static_cast<int>(i), true, centre))
        return Vstr::eGeneralModelingFailure;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getArcRadiusAt(unsigned i, double& radius) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    if (isSpiral()) {
        radius = m_vertices[0].point.distanceTo(m_vertices[1].point);
        return Vstr::eOk;
    }
    if (segType(i) != QvDbPolyline::kArc)
        return Vstr::eGeneralModelingFailure;
    const Vertex& v = m_vertices[static_cast<int>(i)];
    double r = v.point.distanceTo(m_vertices[static_cast<int>(i) + 1].point) / 2.0;
    if (std::fabs(v.bulge) != 1.0)
        r /= std::sin(2.0 * std::atan(std::fabs(v.bulge)));
    radius = r;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getArcAngleAt(unsigned i, double& angle) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    if (isSpiral()) {
        angle = m_vertices[0].bulge;
        return Vstr::eOk;
    }
    if (segType(i) != QvDbPolyline::kArc)
        return Vstr::eGeneralModelingFailure;
    angle = 4.0 * std::atan(m_vertices[static_cast<int>(i)].bulge);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getPointAtParam(int seg, double local, QvGePoint3d& point) const {
    if (isSpiral()) {
        point = local <= 0.0 ? m_vertices[0].point : spiralMotion(local) * m_vertices[0].point;
        return Vstr::eOk;
    }
    if (local == 1.0) {
        point = m_vertices[seg + 1].point;
        return Vstr::eOk;
    }
    const Vertex& v = m_vertices[seg];
    if (local == 0.0) {
        point = v.point;
        return Vstr::eOk;
    }
    switch (segType(static_cast<unsigned>(seg))) {
        case QvDbPolyline::kLine:
            point = v.point + (m_vertices[seg + 1].point - v.point) * local;
            return Vstr::eOk;
        case QvDbPolyline::kArc: {
            QvGePoint3d centre;
            if (Vstr::ErrorStatus es = getArcCenterAt(static_cast<unsigned>(seg), centre);
                es != Vstr::eOk)
                return es;
            point = turned(v.point, local * 4.0 * std::atan(v.bulge), v.normal, centre);
            return Vstr::eOk;
        }
        case QvDbPolyline::kPoint:
            point = v.point;
            return Vstr::eOk;
        default:
            return Vstr::eGeneralModelingFailure;
    }
}

Vstr::ErrorStatus ZeFTPath::getFirstDeriv(int seg, double local, QvGeVector3d& deriv) const {
    if (isSpiral()) {
        const Vertex& s = m_vertices[0];
        const QvGeVector3d a = s.normal;
        const QvGeVector3d d =
            a.crossProduct(s.point - m_vertices[1].point) * (s.bulge / a.length()) + a;
        deriv = turned(d, local * s.bulge, a);
        return Vstr::eOk;
    }
    const Vertex& v = m_vertices[seg];
    const QvGeVector3d chord = m_vertices[seg + 1].point - v.point;
    switch (segType(static_cast<unsigned>(seg))) {
        case QvDbPolyline::kLine:
            deriv = chord;
            return Vstr::eOk;
        case QvDbPolyline::kArc:
            deriv = turned(chord, (local - 0.5) * 4.0 * std::atan(v.bulge), v.normal);
            return Vstr::eOk;
        default:
            return Vstr::eGeneralModelingFailure;
    }
}

double ZeFTPath::segLength(int i) const {
    const Vertex& v = m_vertices[i];
    const double d = v.point.distanceTo(m_vertices[i + 1].point);
    if (v.bulge == 0.0)
        return d;
    const double half = 2.0 * std::atan(v.bulge);
    return d * half / std::sin(half);
}

Vstr::ErrorStatus ZeFTPath::getDistAtParam(int seg, double local, double& dist) const {
    if (isSpiral()) {
        const Vertex& s = m_vertices[0];
        const double r = s.point.distanceTo(m_vertices[1].point);
        dist = local > 0.0 ? local * std::hypot(r * s.bulge, s.normal.length()) : 0.0;
        return Vstr::eOk;
    }
    double sum = local * segLength(seg);
    for (int i = seg - 1; i >= 0; --i) sum += segLength(i);
    dist = sum;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getPointAtParam(double t, QvGePoint3d& point) const {
    int seg = 0;
    double local = 0.0;
    if (Vstr::ErrorStatus es = splitParam(t, seg, local); es != Vstr::eOk)
        return es;
    return getPointAtParam(seg, local, point);
}

Vstr::ErrorStatus ZeFTPath::getFirstDeriv(double t, QvGeVector3d& deriv) const {
    int seg = 0;
    double local = 0.0;
    if (Vstr::ErrorStatus es = splitParam(t, seg, local); es != Vstr::eOk)
        return es;
    return getFirstDeriv(seg, local, deriv);
}

Vstr::ErrorStatus ZeFTPath::getDistAtParam(double t, double& dist) const {
    int seg = 0;
    double local = 0.0;
    if (Vstr::ErrorStatus es = splitParam(t, seg, local); es != Vstr::eOk)
        return es;
    return getDistAtParam(seg, local, dist);
}

double ZeFTPath::getLength() const {
    if (count() < 2)
        return 0.0;
    double length = 0.0;
    (void)getDistAtParam(count() - 2, 1.0, length);
    return length;
}

Vstr::ErrorStatus ZeFTPath::getParamAtDist(double s, int& seg, double& local) const {
    seg = 0;
    local = 0.0;
    if (s < 0.0)
        return Vstr::eInvalidInput;
    if (s < kTol)
        return Vstr::eOk;
    if (isSpiral()) {
        double length = 0.0;
        (void)getDistAtParam(0, 1.0, length);
        local = length > 0.0 ? s / length : 0.0;
        return Vstr::eOk;
    }
    const int n = count();
    double d = s;
    double l = 0.0;
    while (seg < n - 1) {
        l = segLength(seg);
        if (l - kTol > d)
            break;
        d -= l;
        ++seg;
    }
    if (l > kTol)
        local = d / l;
    return seg < n - 1 ? Vstr::eOk : Vstr::eInvalidInput;
}

Vstr::ErrorStatus ZeFTPath::getParamAtDist(double s, double& t) const {
    int seg = 0;
    double local = 0.0;
    const Vstr::ErrorStatus es = getParamAtDist(s, seg, local);
    t = seg + local;
    return es;
}

Vstr::ErrorStatus ZeFTPath::getPointAtDist(double s, QvGePoint3d& point) const {
    int seg = 0;
    double local = 0.0;
    if (Vstr::ErrorStatus es = getParamAtDist(s, seg, local); es != Vstr::eOk)
        return es;
    return getPointAtParam(seg, local, point);
}

Vstr::ErrorStatus ZeFTPath::getParamAtPoint(const QvGePoint3d& x, double& t) const {
    if (count() < 2)
        return Vstr::eGeneralModelingFailure;
    const QvGeTol& tol = tolerance();
    if (isSpiral()) {
        const Vertex& s = m_vertices[0];
        const QvGePoint3d& c = m_vertices[1].point;
        const QvGeVector3d a = s.normal;
        const QvGeVector3d an = a.normal();
        const QvGePoint3d xp = x - an * (x - c).dotProduct(an);
        if (std::fabs(xp.distanceTo(c) - s.point.distanceTo(c)) > kTol)
            return Vstr::eInvalidInput;
        const QvGeVector3d w = x - xp;
        if (!w.isZeroLength(tol) && !w.isCodirectionalTo(a, tol))
            return Vstr::eInvalidInput;
        if (w.length() - a.length() > kTol)
            return Vstr::eInvalidInput;
        const double f = w.length() / a.length();
        if (!turned(xp, -f * s.bulge, a, c).isEqualTo(s.point, tol))
            return Vstr::eInvalidInput;
        t = f;
        return Vstr::eOk;
    }
    for (int r = count() - 2; r >= 0; --r) {
        const Vertex& v = m_vertices[r];
        const QvGePoint3d& q = m_vertices[r + 1].point;
        if ((x - v.point).isZeroLength(tol)) {
            t = r;
            return Vstr::eOk;
        }
        const QvGeVector3d chord = q - v.point;
        if (chord.isZeroLength(tol))
            continue;
        if (v.bulge != 0.0) {
            QvGeCircArc3d arc;
            if (Vstr::ErrorStatus es = getArcSegAt(static_cast<unsigned>(r), arc); es != Vstr::eOk)
                return es;
            if (arc.closestPointTo(x).isEqualTo(x, tol)) {
                const double phi = chord.angleTo(x - v.point);
                t = r + 1.0 - 2.0 * phi / std::fabs(4.0 * std::atan(v.bulge));
                return Vstr::eOk;
            }
        } else if (QvGeLineSeg3d(v.point, q).closestPointTo(x).isEqualTo(x, tol)) {
            t = r + (x - v.point).length() / chord.length();
            return Vstr::eOk;
        }
    }
    return Vstr::eInvalidInput;
}

Vstr::ErrorStatus ZeFTPath::getDistAtPoint(const QvGePoint3d& point, double& s) const {
    double t = 0.0;
    if (Vstr::ErrorStatus es = getParamAtPoint(point, t); es != Vstr::eOk)
        return es;
    return getDistAtParam(t, s);
}

Vstr::ErrorStatus ZeFTPath::getFirstDeriv(const QvGePoint3d& point, QvGeVector3d& deriv) const {
    double t = 0.0;
    if (Vstr::ErrorStatus es = getParamAtPoint(point, t); es != Vstr::eOk)
        return es;
    return getFirstDeriv(t, deriv);
}

Vstr::ErrorStatus ZeFTPath::getContinuationAtStart(QvGeRay3d& ray) const {
    QvGeVector3d d;
    if (count() < 2 || getFirstDeriv(0, 0.0, d) != Vstr::eOk)
        return Vstr::eGeneralModelingFailure;
    ray.set(m_vertices[0].point, d * -1.0);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getContinuationAtEnd(QvGeRay3d& ray) const {
    QvGeVector3d d;
    if (count() < 2 || getFirstDeriv(count() - 2, 1.0, d) != Vstr::eOk)
        return Vstr::eGeneralModelingFailure;
    ray.set(isSpiral() ? spiralEnd() : m_vertices.last().point, d);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getClosestPointTo(const QvGePoint3d& x, QvGePoint3d& out) const {
    if (count() < 2)
        return Vstr::eGeneralModelingFailure;
    if (!isSpiral()) {
        bool found = false;
        double best = 0.0;
        for (int r = count() - 2; r >= 0; --r) {
            QvGePoint3d candidate;
            if (m_vertices[r].bulge != 0.0) {
                QvGeCircArc3d arc;
                if (Vstr::ErrorStatus es = getArcSegAt(static_cast<unsigned>(r), arc);
                    es != Vstr::eOk)
                    return es;
                candidate = arc.closestPointTo(x);
            } else {
                candidate =
                    QvGeLineSeg3d(m_vertices[r].point, m_vertices[r + 1].point).closestPointTo(x);
            }
            const double d = candidate.distanceTo(x);
            if (!found || d < best) {
                found = true;
                best = d;
                out = candidate;
            }
        }
        return Vstr::eOk;
    }
    const Vertex& s = m_vertices[0];
    const QvGePoint3d& c = m_vertices[1].point;
    const double r = s.point.distanceTo(c);
    const double h = s.normal.length();
    if (r < kTol || h < kTol)
        return Vstr::eGeneralModelingFailure;
    const QvGeVector3d an = s.normal / h;
    const QvGePoint3d f = c + an * (x - c).dotProduct(an);
    const double z = (f - c).dotProduct(an);
    QvGeVector3d w = x - f;
    if (isZero(w))
        return getPointAtParam(0, std::clamp(z / h, 0.0, 1.0), out);
    w = w * (r / w.length());
    double phi = (s.point - c).angleTo(w, s.normal);
    if (phi > kPi)
        phi -= 2.0 * kPi;
    // Unrolled: the segment from (0, 0) to (theta r, h); candidates one turn apart.
    const double ex = s.bulge * r;
    const double len2 = ex * ex + h * h;
    auto closest = [&](double px, double pz, double& a, double& b) {
        const double t = std::clamp((px * ex + pz * h) / len2, 0.0, 1.0);
        a = t * ex;
        b = t * h;
        return std::hypot(px - a, pz - b);
    };
    const double turn = s.bulge < 0.0 ? -2.0 * kPi * r : 2.0 * kPi * r;
    double bestA = 0.0, bestB = 0.0;
    double best = closest(phi * r - turn, z, bestA, bestB);
    for (int k = 0;; ++k) {
        double a = 0.0, b = 0.0;
        const double d = closest(phi * r + k * turn, z, a, b);
        if (!(d < best))
            break;
        best = d;
        bestA = a;
        bestB = b;
    }
    out = turned(s.point, bestA / r, s.normal, c) + an * bestB;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getLineAt(unsigned i, QvDbLine& line) const {
    QvGeLineSeg3d seg;
    if (Vstr::ErrorStatus es = getLineSegAt(i, seg); es != Vstr::eOk)
        return es;
    line.setStartPoint(seg.startPoint());
    line.setEndPoint(seg.endPoint());
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getArcAt(unsigned i, QvDbArc& arc) const {
    QvGeCircArc3d geo;
    if (Vstr::ErrorStatus es = getArcSegAt(i, geo); es != Vstr::eOk)
        return es;
    // The entity measures its angles in the plane of its normal.
    QvGeVector3d ref = geo.refVec();
    ref.transformBy(QvGeMatrix3d::worldToPlane(geo.normal()));
    const double start = std::atan2(ref.y, ref.x);
    arc.setNormal(geo.normal());
    arc.setCenter(geo.center());
    arc.setRadius(geo.radius());
    arc.setStartAngle(start);
    arc.setEndAngle(start + geo.endAng());
    return Vstr::eOk;
}
