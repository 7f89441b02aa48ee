// Editing of the sweep path: trimming and extending, splitting, arc middles and offsets.

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>

#include "pathimpl.h"

using namespace ZeFTPathImpl;

namespace {

// Meeting points of the circle (centre, unit normal, radius) with a plane; 0, 1 or 2.
int circlePlane(const QvGePoint3d& centre, const QvGeVector3d& normal, double radius,
                const QvGePlane& plane, QvGePoint3d out[2]) {
    const QvGeVector3d m = plane.normal();
    const QvGeVector3d u = normal.perpVector();
    const QvGeVector3d v = normal.crossProduct(u);
    const double A = radius * u.dotProduct(m);
    const double B = radius * v.dotProduct(m);
    const double D = (centre - plane.pointOnPlane()).dotProduct(m);
    const double R = std::hypot(A, B);
    if (R < kTol || std::fabs(D) > R + kTol)
        return 0;
    const double base = std::atan2(B, A);
    const double delta = std::acos(std::clamp(-D / R, -1.0, 1.0));
    auto at = [&](double a) { return centre + (u * std::cos(a) + v * std::sin(a)) * radius; };
    out[0] = at(base - delta);
    out[1] = at(base + delta);
    return out[0].isEqualTo(out[1], ZeFTPath::tolerance()) ? 1 : 2;
}

}  // namespace

bool ZeFTPath::trimPath(double startDist, double endDist, bool extendArcs, QvGeMatrix3d* m) {
    if (m != nullptr)
        *m = QvGeMatrix3d::kIdentity;
    const double L = getLength();
    if (count() < 2 || L < kTol || endDist - startDist < kTol || startDist > L - kTol ||
        endDist < kTol)
        return false;

    if (isSpiral()) {
        const double f0 = startDist / L;
        const double f1 = endDist / L;
        const QvGeMatrix3d motion = spiralMotion(f0);
        Vertex& s = m_vertices[0];
        m_vertices[1].point += s.normal * f0;
        s.point = motion * s.point;
        s.bulge *= f1 - f0;
        s.normal = s.normal * (f1 - f0);
        if (m != nullptr)
            *m = motion;
        return true;
    }

    // The end first: distances from the start stay valid for the start afterwards.
    if (endDist < L - kTol) {
        double u = 0.0;
        (void)getParamAtDist(endDist, u);
        const int i = static_cast<int>(std::floor(u));
        const double f = u - i;
        QvGePoint3d x;
        (void)getPointAtParam(u, x);
        const int newLast = f > kTol ? i + 1 : i;
        if (newLast + 1 < count())
            m_vertices.removeSubArray(newLast + 1, count() - 1);
        if (f > kTol && f < 1.0 - kTol) {
            m_vertices[newLast].point = x;
            const double k = m_vertices[newLast - 1].bulge;
            if (k != 0.0)
                m_vertices[newLast - 1].bulge = std::tan(f * std::atan(k));
        }
        m_vertices.last().bulge = 0.0;
    } else if (endDist > L + kTol) {
        const int n = count();
        Vertex& p = m_vertices[n - 2];
        Vertex& q = m_vertices[n - 1];
        const double k = p.bulge;
        const QvGeVector3d chord = q.point - p.point;
        const bool arc = segType(static_cast<unsigned>(n - 2)) == QvDbPolyline::kArc;
        if (arc && extendArcs) {
            const double r = std::fabs(chord.length() * (k + 1.0 / k) / 4.0);
            double delta = (endDist - L) / r;
            if (k < 0.0)
                delta = -delta;
            const double theta = 4.0 * std::atan(k) + delta;
            QvGePoint3d centre;
            if (std::fabs(theta) < 2.0 * kPi - kTol / r &&
                getArcCenterAt(static_cast<unsigned>(n - 2), centre) == Vstr::eOk) {
                p.bulge = std::tan(theta / 4.0);
                q.point = turned(p.point, theta, p.normal, centre);
            }
        } else {
            QvGeVector3d d = arc ? turned(chord, 2.0 * std::atan(k), p.normal) : chord;
            const QvGePoint3d e = q.point + d * ((endDist - L) / d.length());
            if (arc)
                m_vertices.append(Vertex(e, 0.0, QvGeVector3d(0, 0, 1)));
            else
                q.point = e;
        }
    }

    if (startDist > kTol) {
        double u = 0.0;
        (void)getParamAtDist(startDist, u);
        if (m != nullptr || !isZero(m_normal)) {
            QvGeMatrix3d aligned;
            (void)getAlignedMatrix(0.0, u, aligned);
            if (m != nullptr)
                *m = aligned;
            if (!isZero(m_normal))
                m_normal.transformBy(aligned);
        }
        const int i = static_cast<int>(std::floor(u));
        const double f = u - i;
        const int newFirst = f + kTol >= 1.0 ? i + 1 : i;
        QvGePoint3d x;
        (void)getPointAtParam(u, x);
        if (newFirst > 0)
            m_vertices.removeSubArray(0, newFirst - 1);
        if (f > kTol && f < 1.0 - kTol) {
            m_vertices[0].point = x;
            const double k = m_vertices[0].bulge;
            if (k != 0.0)
                m_vertices[0].bulge = std::tan((1.0 - f) * std::atan(k));
        }
    } else if (startDist < -kTol) {
        Vertex& p = m_vertices[0];
        const Vertex& q = m_vertices[1];
        const double k = p.bulge;
        const QvGeVector3d chord = q.point - p.point;
        const bool arc = segType(0) == QvDbPolyline::kArc;
        if (arc && extendArcs) {
            const double r = std::fabs(chord.length() * (k + 1.0 / k) / 4.0);
            double delta = -startDist / r;
            if (k < 0.0)
                delta = -delta;
            const double theta = 4.0 * std::atan(k) + delta;
            QvGePoint3d centre;
            if (std::fabs(theta) < 2.0 * kPi - kTol / r && getArcCenterAt(0, centre) == Vstr::eOk) {
                const QvGeMatrix3d motion = rotation(-delta, p.normal, centre);
                p.bulge = std::tan(theta / 4.0);
                p.point = motion * p.point;
                m_normal.transformBy(motion);
                if (m != nullptr)
                    *m = motion;
            }
        } else {
            QvGeVector3d d = p.point - q.point;
            if (arc)
                d = turned(d, -2.0 * std::atan(k), p.normal);
            const QvGeVector3d e = d * (-startDist / d.length());
            if (arc)
                m_vertices.insertAt(0, Vertex(p.point + e, 0.0, QvGeVector3d(0, 0, 1)));
            else
                p.point += e;
            if (m != nullptr)
                *m = QvGeMatrix3d::translation(e);
        }
    }
    return true;
}

int ZeFTPath::addVertexAtParam(double t) {
    if (isSpiral() || t < 0.0 || t > count() - 1.0)
        return -1;
    int seg = 0;
    double local = 0.0;
    if (splitParam(t, seg, local) != Vstr::eOk)
        return -1;
    return addVertexAtParam(seg, local);
}

int ZeFTPath::addVertexAtParam(int seg, double local) {
    if (local < kTol || local > 1.0 - kTol)
        return -1;
    QvGePoint3d x;
    if (getPointAtParam(seg, local, x) != Vstr::eOk)
        return -1;
    Vertex& v = m_vertices[seg];
    const QvGeVector3d normal = v.normal;
    switch (segType(static_cast<unsigned>(seg))) {
        case QvDbPolyline::kArc: {
            const double a = std::atan(v.bulge);
            v.bulge = std::tan(local * a);
            m_vertices.insertAt(seg + 1, Vertex(x, std::tan((1.0 - local) * a), normal));
            return seg + 1;
        }
        case QvDbPolyline::kLine:
            m_vertices.insertAt(seg + 1, Vertex(x, 0.0, normal));
            return seg + 1;
        default:
            return -1;
    }
}

int ZeFTPath::addVertexAtDist(double s) {
    if (isSpiral())
        return -1;
    const double L = getLength();
    if (s < kTol) {
        (void)trimPath(s, L, false, nullptr);
        return 0;
    }
    if (s > L + kTol) {
        (void)trimPath(0.0, s, false, nullptr);
        return count() - 1;
    }
    int seg = 0;
    double local = 0.0;
    if (getParamAtDist(s, seg, local) != Vstr::eOk)
        return -1;
    return addVertexAtParam(seg, local);
}

Vstr::ErrorStatus ZeFTPath::moveArcMid(unsigned i, const QvGeVector3d& offset, QvGeMatrix3d* m) {
    if (m != nullptr)
        *m = QvGeMatrix3d::kIdentity;
    if (count() < 1 || i >= static_cast<unsigned>(count() - 1))
        return Vstr::eInvalidIndex;
    if (isSpiral()) {
        Vertex& s = m_vertices[0];
        const QvGePoint3d& c = m_vertices[1].point;
        const QvGePoint3d x = c + s.normal + offset;
        const QvGeVector3d an = s.normal.normal();
        const QvGePoint3d f = c + an * (x - c).dotProduct(an);
        if (f.distanceTo(c) <= kTol)
            return Vstr::eInvalidInput;
        QvGeVector3d t0;
        (void)getFirstDeriv(0, 0.0, t0);
        s.normal = f - c;
        if (m != nullptr) {
            QvGeVector3d t1;
            (void)getFirstDeriv(0, 0.0, t1);
            const QvGeVector3d axis = t1.crossProduct(t0);
            if (!isZero(axis))
                *m = rotation(t0.angleTo(t1, axis), axis, s.point);
        }
        return Vstr::eOk;
    }
    const int seg = static_cast<int>(i);
    const QvGePoint3d p = m_vertices[seg].point;
    const QvGePoint3d q = m_vertices[seg + 1].point;
    const QvGeVector3d n = m_vertices[seg].normal;
    if (!n.isPerpendicularTo(q - p, tolerance()))
        return Vstr::eGeneralModelingFailure;
    const bool followStart = seg == 0 && (m != nullptr || !isZero(m_normal));
    QvGeVector3d t0;
    if (followStart)
        (void)getFirstDeriv(0, 0.0, t0);
    QvGePoint3d mid;
    if (Vstr::ErrorStatus es = getPointAtParam(seg, 0.5, mid); es != Vstr::eOk)
        return es;
    mid += offset.orthoProject(n);
    double theta = 0.0;
    QvGeVector3d nn = n;
    if (!mid.isEqualTo(p + (q - p) * 0.5)) {
        QvGeCircArc3d arc;
        QvGe::ErrorCondition error = QvGe::kOk;
        arc.set(p, mid, q, error);
        if (error == QvGe::kOk) {
            theta = arc.endAng() - arc.startAng();
            nn = arc.normal();
            if (!nn.isEqualTo(n.normal()))
                theta = -theta;
        }
    }
    m_vertices[seg].bulge = std::tan(theta / 4.0);
    if (!followStart)
        return Vstr::eOk;
    QvGeVector3d t1;
    (void)getFirstDeriv(0, 0.0, t1);
    const QvGeMatrix3d motion = rotation(t0.angleTo(t1, nn), nn, p);
    if (m != nullptr)
        *m = motion;
    m_normal.transformBy(motion);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::offsetPath(const QvGeVector3d& v) {
    if (count() == 0)
        return Vstr::eGeneralModelingFailure;
    if (isZero(v))
        return Vstr::eOk;
    if (isSpiral()) {
        Vertex& s = m_vertices[0];
        Vertex& c = m_vertices[1];
        const QvGeVector3d r = c.point - s.point;
        const double f = r.dotProduct(v) / r.length();
        if (r.length() < f + kTol)
            return Vstr::eInvalidInput;
        s.point += v;
        c.point += v - r * (r.dotProduct(v) / r.dotProduct(r));
        return Vstr::eOk;
    }
    if (count() == 1) {
        m_vertices[0].point += v;
        return Vstr::eOk;
    }
    const QvDbPolyline::SegType first = segType(0);
    if (first != QvDbPolyline::kLine && first != QvDbPolyline::kArc)
        return Vstr::eZeroLengthAxis;
    QvGeVector3d t0;
    (void)getFirstDeriv(0, 0.0, t0);
    const QvGeVector3d t0n = t0.normal();
    const QvGeVector3d w = v - t0n * v.dotProduct(t0n);
    if (isZero(w))
        return translateBy(v);

    // The copy: its first vertex moved by the sideways part, the others on the mitre planes.
    QvArray<Vertex> copy = m_vertices;
    copy[0].point = m_vertices[0].point + w;
    const int n = count();
    for (int j = 0; j + 1 < n; ++j) {
        QvGeVector3d endTangent;
        if (getFirstDeriv(j, 1.0, endTangent) != Vstr::eOk)
            return Vstr::eZeroLengthAxis;
        QvGeVector3d mitre = endTangent;
        QvGeVector3d next;
        if (j + 2 < n && getFirstDeriv(j + 1, 0.0, next) == Vstr::eOk &&
            !next.isParallelTo(endTangent, tolerance()))
            mitre += next.normal() * endTangent.length();
        const QvGePlane plane(m_vertices[j + 1].point, mitre);
        const QvGePoint3d& pj = m_vertices[j].point;
        const QvGePoint3d& pk = m_vertices[j + 1].point;
        switch (segType(static_cast<unsigned>(j))) {
            case QvDbPolyline::kLine: {
                QvGePoint3d hit;
                if (!plane.intersectWith(QvGeLine3d(copy[j].point, pk - pj), hit, tolerance()))
                    return Vstr::eGeneralModelingFailure;
                copy[j + 1].point = hit;
                break;
            }
            case QvDbPolyline::kArc: {
                QvGePoint3d o;
                if (getArcCenterAt(static_cast<unsigned>(j), o) != Vstr::eOk)
                    return Vstr::eGeneralModelingFailure;
                const QvGeVector3d nrm = m_vertices[j].normal.normal();
                const QvGePoint3d s1 = copy[j].point;
                const QvGePoint3d s2 = s1 - nrm * (s1 - o).dotProduct(nrm);
                if (s2.distanceTo(pj) > s2.distanceTo(pk))
                    return Vstr::eGeneralModelingFailure;
                const QvGePoint3d o2 = o + (s1 - s2);
                QvGePoint3d hits[2];
                if (circlePlane(o2, nrm, s2.distanceTo(o), plane, hits) != 2)
                    return Vstr::eGeneralModelingFailure;
                const QvGePoint3d end =
                    hits[0].distanceTo(pk) < hits[1].distanceTo(pk) ? hits[0] : hits[1];
                copy[j + 1].point = end;
                double angle = (s1 - o2).angleTo(end - o2, nrm);
                if (m_vertices[j].bulge < 0.0)
                    angle -= 2.0 * kPi;
                copy[j].bulge = std::tan(angle / 4.0);
                break;
            }
            default:
                return Vstr::eZeroLengthAxis;
        }
    }
    m_vertices = copy;
    // An offset with a part along the start tangent moves the whole result along it.
    if (!isZero(v - w))
        (void)translateBy(v - w);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::moveVertex(unsigned i, const QvGeVector3d& offset, bool alongPath,
                                       QvGeMatrix3d* m) {
    if (m != nullptr)
        *m = QvGeMatrix3d::kIdentity;
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    const int n = count();
    const int k = static_cast<int>(i);

    if (isSpiral()) {
        Vertex& s = m_vertices[0];
        Vertex& c = m_vertices[1];
        const double h0 = s.normal.length();
        const QvGeVector3d an = s.normal / h0;
        if (alongPath) {
            // The start or the end slides along the spiral, keeping the pitch.
            const QvGePoint3d x = (k == 1 ? spiralEnd() : s.point) + offset;
            const QvGePoint3d f = c.point + an * (x - c.point).dotProduct(an);
            const double z = (f - c.point).dotProduct(an);
            const double pitch = h0 * 2.0 * kPi / s.bulge;
            ZeFTPath work(*this);
            Vertex& ws = work.m_vertices[0];
            Vertex& wc = work.m_vertices[1];
            if (h0 - pitch - kTol <= z) {
                const double q = std::trunc(z / pitch) + 2.0;
                const double scale = q * pitch / h0;
                ws.normal = ws.normal * scale;
                ws.bulge *= scale;
            }
            if (pitch + kTol >= z) {
                const double t = pitch * (std::trunc(-z / pitch) + 2.0);
                ws.bulge *= t / h0 + 1.0;
                ws.normal += an * t;
                ws.point -= an * t;
                wc.point -= an * t;
            }
            QvGePoint3d y;
            if (Vstr::ErrorStatus es = work.getClosestPointTo(x, y); es != Vstr::eOk)
                return es;
            const QvGePoint3d g = c.point + an * (y - c.point).dotProduct(an);
            const QvGeVector3d d = g - c.point;
            if (f.isEqualTo(c.point, tolerance()))
                return k == 1 ? Vstr::eInvalidInput : Vstr::eOk;
            if (d.isEqualTo(s.normal, tolerance()))
                return k == 1 ? Vstr::eOk : Vstr::eInvalidInput;
            if (m != nullptr) {
                double t0 = 0.0, t1 = 0.0;
                if (work.getParamAtPoint(s.point, t0) == Vstr::eOk &&
                    work.getParamAtPoint(y, t1) == Vstr::eOk)
                    (void)work.getAlignedMatrix(t0, t1, *m);
            }
            if (k == 1) {
                s.bulge = d.length() * s.bulge / h0;
                s.normal = d;
            } else {
                const QvGeVector3d rest = s.normal - d;
                s.bulge = rest.length() * s.bulge / h0;
                s.normal = rest;
                s.point = y;
                c.point += d;
            }
            return Vstr::eOk;
        }
        // The start moves within the plane across the axis: radius and phase change.
        QvGeVector3d w = offset.orthoProject(an);
        if (k == 1)
            w = turned(w, -s.bulge, s.normal);
        if (w.isEqualTo(c.point - s.point))
            return Vstr::eInvalidInput;
        if (m != nullptr) {
            const QvGeVector3d r0 = s.point - c.point;
            const QvGeVector3d r1 = r0 + w;
            *m = rotation(r0.angleTo(r1, s.normal), s.normal, c.point);
            const QvGeVector3d d = r1 - (*m * r0);
            if (!isZero(d))
                *m = QvGeMatrix3d::translation(d) * *m;
        }
        s.point += w;
        return Vstr::eOk;
    }

    if (alongPath && (k == 0 || k == n - 1) && n >= 2) {
        // The end is cut back or extended towards the target as nearly as the path allows.
        const QvGePoint3d x = m_vertices[k].point + offset;
        QvGePoint3d q;
        if (Vstr::ErrorStatus es = getClosestPointTo(x, q); es != Vstr::eOk)
            return es;
        const double L = getLength();
        double s0 = 0.0;
        double s1 = L;
        const bool atFirst = q.isEqualTo(m_vertices[0].point, tolerance());
        const bool atLast = q.isEqualTo(m_vertices[n - 1].point, tolerance());
        if (atFirst || atLast) {
            const int seg = k == 0 ? 0 : n - 2;
            double h = 0.0;
            if (segType(static_cast<unsigned>(seg)) == QvDbPolyline::kArc) {
                QvGeCircArc3d arc;
                if (Vstr::ErrorStatus es = getArcSegAt(static_cast<unsigned>(seg), arc);
                    es != Vstr::eOk)
                    return es;
                const QvGeVector3d axisN = arc.normal();
                const QvGePoint3d o = arc.center();
                const QvGeVector3d toX = (x - o).orthoProject(axisN);
                if (!isZero(toX)) {
                    const QvGePoint3d& endPoint = m_vertices[k == 0 ? 0 : n - 1].point;
                    const QvGeVector3d toEnd = endPoint - o;
                    // Along the circle in the arc's own sense, beyond its end.
                    const double angle =
                        k == 0 ? toX.angleTo(toEnd, axisN) : toEnd.angleTo(toX, axisN);
                    h = angle * arc.radius();
                }
            } else {
                QvGeVector3d t;
                (void)getFirstDeriv(seg, k == 0 ? 0.0 : 1.0, t);
                const QvGePoint3d r = QvGeLine3d(q, t).closestPointTo(x);
                h = r.distanceTo(q);
            }
            if (k == n - 1)
                s1 = L + h;
            else
                s0 = -h;
        } else {
            double s = 0.0;
            if (Vstr::ErrorStatus es = getDistAtPoint(q, s); es != Vstr::eOk)
                return es;
            if (k == n - 1)
                s1 = s;
            else
                s0 = s;
        }
        (void)trimPath(s0, s1, true, m);
        return count() < 2 ? Vstr::eGeneralModelingFailure : Vstr::eOk;
    }

    if (n == 1) {
        m_vertices[0].point += offset;
        if (m != nullptr)
            *m = QvGeMatrix3d::translation(offset);
        return Vstr::eOk;
    }
    QvGeVector3d t0;
    (void)getFirstDeriv(0, 0.0, t0);
    const QvGePoint3d old = m_vertices[k].point;
    if ((k + 1 < n && offset.isEqualTo(m_vertices[k + 1].point - old, tolerance())) ||
        (k > 0 && offset.isEqualTo(m_vertices[k - 1].point - old, tolerance())))
        return Vstr::eInvalidInput;
    const bool arcBefore = k > 0 && segType(static_cast<unsigned>(k - 1)) == QvDbPolyline::kArc;
    const bool arcAfter = k + 1 < n && segType(static_cast<unsigned>(k)) == QvDbPolyline::kArc;
    m_vertices[k].point += offset;
    // An arc keeps its bulge; its plane turns with its chord.
    auto turnNormal = [this](int seg, const QvGeVector3d& oldChord) {
        const QvGeVector3d newChord = m_vertices[seg + 1].point - m_vertices[seg].point;
        const QvGeVector3d axis = newChord.crossProduct(oldChord);
        if (!isZero(axis))
            m_vertices[seg].normal =
                turned(m_vertices[seg].normal, oldChord.angleTo(newChord, axis), axis);
    };
    if (arcBefore)
        turnNormal(k - 1, old - m_vertices[k - 1].point);
    if (arcAfter)
        turnNormal(k, m_vertices[k + 1].point - old);
    if (m != nullptr && (k == 0 || k == 1)) {
        if (k == 0)
            *m = QvGeMatrix3d::translation(offset);
        QvGeVector3d t1;
        (void)getFirstDeriv(0, 0.0, t1);
        const QvGeVector3d axis = t1.crossProduct(t0);
        if (!isZero(axis))
            *m = rotation(t0.angleTo(t1, axis), axis, m_vertices[0].point) * *m;
    }
    return Vstr::eOk;
}
