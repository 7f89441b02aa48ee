// Shape analysis of the sweep path: planarity, export to a polyline or spline, validation,
// ordering of a linear path, and closest points.

#include <qvhost/dbspline.h>
#include <qvhost/geplane.h>
#include <qvhost/gespline.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "pathimpl.h"

using namespace ZeFTPathImpl;

namespace {

constexpr int kSplineStepsPerTurn = 128;
constexpr int kSplineDegree = 4;
constexpr auto kUnusableSegment = static_cast<Vstr::ErrorStatus>(156);

// v without its part along the unit direction t.
QvGeVector3d across(const QvGeVector3d& v, const QvGeVector3d& t) {
    return v - t * v.dotProduct(t);
}

}  // namespace

bool ZeFTPath::isLinear() const {
    return planarity() == kLinear;
}

bool ZeFTPath::isPlanar() const {
    return planarity() == kPlanar;
}

bool ZeFTPath::isNonPlanar() const {
    return planarity() == kNonPlanar;
}

ZeFTPath::Planarity ZeFTPath::planarity(QvGePlane* plane) const {
    const int n = count();
    if (n == 2 && m_vertices[0].bulge == 0.0 && plane == nullptr)
        return kStraight;
    if (isSpiral()) {
        if (plane != nullptr)
            plane->set(m_vertices[1].point, m_vertices[0].normal);
        return kSpiral;
    }
    const QvGeTol& hostTol = QvGeContext::gTol;
    const QvGeTol& tol = tolerance();
    const QvGePoint3d& origin = n > 0 ? m_vertices[0].point : QvGePoint3d::kOrigin;
    int state = kInvalid;
    QvGeLine3d reference;
    QvGePlane common;
    for (int i = 0; i + 1 < n; ++i) {
        const Vertex& v = m_vertices[i];
        switch (segType(static_cast<unsigned>(i))) {
            case QvDbPolyline::kArc: {
                const QvGePlane own(v.point, v.normal);
                if (state == kInvalid) {
                    common.set(origin, v.normal);
                    state = kPlanar;
                } else if (state == kStraight || state == kLinear) {
                    if (!reference.isOn(own, hostTol)) {
                        state = kNonPlanar;
                    } else {
                        common.set(origin, v.normal);
                        state = kPlanar;
                    }
                } else if (state == kPlanar && !common.isCoplanarTo(own, hostTol)) {
                    // Coplanar in either orientation: arcs may turn either way in the plane.
                    state = kNonPlanar;
                }
                break;
            }
            case QvDbPolyline::kLine: {
                const QvGeLine3d line(v.point, m_vertices[i + 1].point);
                if (state == kInvalid) {
                    reference = line;
                    state = kStraight;
                } else if (state == kStraight || state == kLinear) {
                    state = kLinear;
                    if (!line.isColinearTo(reference, tol)) {
                        common.set(origin, reference.direction().crossProduct(line.direction()));
                        state = kPlanar;
                    }
                } else if (state == kPlanar && !line.isOn(common, tol)) {
                    state = kNonPlanar;
                }
                break;
            }
            default:
                return kInvalid;
        }
    }
    if (plane != nullptr) {
        if (state == kStraight || state == kLinear) {
            QvGeVector3d start;
            (void)getFirstDeriv(0, 0.0, start);
            const QvGeVector3d t = start.normal();
            QvGeVector3d up = across(m_normal, t);
            if (up.isZeroLength(tol))
                up = across(m_vertices[0].normal, t);
            if (up.isZeroLength(tol))
                up = t.perpVector();
            plane->set(origin, up);
        } else if (state == kPlanar) {
            *plane = common;
        }
    }
    return static_cast<Planarity>(state);
}

ZeFTPath::Planarity ZeFTPath::getPolyline(QvDbPolyline& pl) const {
    QvGePlane plane;
    const Planarity s = planarity(&plane);
    if (s != kStraight && s != kLinear && s != kPlanar)
        return s;
    const QvGeVector3d normal = plane.normal();
    const unsigned n = static_cast<unsigned>(count());
    while (pl.numVerts() > n) (void)pl.removeVertexAt(n);
    for (unsigned i = 0; i < n; ++i) {
        const Vertex& v = m_vertices[static_cast<int>(i)];
        const QvGePoint2d p = v.point.convert2d(plane);
        double bulge = v.bulge;
        if (bulge != 0.0 && !v.normal.isCodirectionalTo(normal, tolerance()))
            bulge = -bulge;
        if (i < pl.numVerts()) {
            (void)pl.setPointAt(i, p);
            (void)pl.setBulgeAt(i, bulge);
        } else {
            (void)pl.addVertexAt(i, p, bulge, -1.0, -1.0);
        }
    }
    if (n > 0)
        (void)pl.setBulgeAt(n - 1, 0.0);
    (void)pl.setNormal(normal);
    // The points are relative to the first vertex: a polyline that came with an elevation
    // would otherwise end up off the path.
    (void)pl.setElevation(0.0);
    (void)pl.transformBy(QvGeMatrix3d::translation(plane.pointOnPlane().asVector()));
    return s;
}

Vstr::ErrorStatus ZeFTPath::checkPath() const {
    const int n = count();
    if (isSpiral()) {
        if (n < 2)
            return Vstr::eGeneralModelingFailure;
        const Vertex& s = m_vertices[0];
        const QvGePoint3d& c = m_vertices[1].point;
        if (std::fabs(s.bulge) < kTol || isZero(s.normal))
            return Vstr::eGeneralModelingFailure;
        const QvGeVector3d axis = s.normal.normal();
        const QvGePoint3d foot = s.point - axis * (s.point - c).dotProduct(axis);
        return foot.isEqualTo(c, tolerance()) ? Vstr::eGeneralModelingFailure : Vstr::eOk;
    }
    if (n <= 1)
        return Vstr::eOk;
    auto usable = [this](int i) {
        const QvDbPolyline::SegType type = segType(static_cast<unsigned>(i));
        return type == QvDbPolyline::kLine || type == QvDbPolyline::kArc;
    };
    // A single segment meets no partner below; it must still be a line or an arc.
    if (n == 2 && !usable(0))
        return kUnusableSegment;
    const QvGeTol& hostTol = QvGeContext::gTol;
    auto arcOf = [this](int i, QvGeCircArc3d& arc) {
        return getArcSegAt(static_cast<unsigned>(i), arc) == Vstr::eOk;
    };
    for (int p = n - 2; p >= 1; --p) {
        for (int r = 0; r < p; ++r) {
            if (!usable(p) || !usable(r))
                return kUnusableSegment;
            const bool arcP = segType(static_cast<unsigned>(p)) == QvDbPolyline::kArc;
            const bool arcR = segType(static_cast<unsigned>(r)) == QvDbPolyline::kArc;
            const bool neighbours = r + 1 == p;
            if (neighbours && !arcP && !arcR)
                continue;
            int meetings = 0;
            QvGePoint3d points[2];
            if (arcP && arcR) {
                QvGeCircArc3d a, b;
                if (!arcOf(p, a) || !arcOf(r, b))
                    return kUnusableSegment;
                meetings = arcArc(a, b, points, hostTol);
            } else if (arcP || arcR) {
                QvGeCircArc3d arc;
                QvGeLineSeg3d line;
                if (!arcOf(arcP ? p : r, arc) ||
                    getLineSegAt(static_cast<unsigned>(arcP ? r : p), line) != Vstr::eOk)
                    return kUnusableSegment;
                if (!arc.intersectWith(line, meetings, points[0], points[1], hostTol))
                    meetings = 0;
            } else {
                QvGeLineSeg3d a, b;
                (void)getLineSegAt(static_cast<unsigned>(p), a);
                (void)getLineSegAt(static_cast<unsigned>(r), b);
                meetings = a.intersectWith(b, points[0], hostTol) ? 1 : 0;
            }
            if (meetings >= 2 || (meetings == 1 && !neighbours))
                return Vstr::eGeneralModelingFailure;
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::sortVertices() {
    switch (planarity()) {
        case kStraight:
        case kSpiral:
            return Vstr::eOk;
        case kLinear:
            break;
        default:
            return Vstr::eNotApplicable;
    }
    const int n = count();
    const QvGePoint3d& p0 = m_vertices[0].point;
    QvGeVector3d u = m_vertices[n - 1].point - p0;
    // A line walked out and back ends where it began: measure along the farthest vertex then,
    // or every vertex would get the same key and all but one would be lost.
    if (isZero(u)) {
        for (int i = 1; i < n; ++i)
            if ((m_vertices[i].point - p0).length() > u.length())
                u = m_vertices[i].point - p0;
    }
    u = u.normal();
    std::map<double, int> byKey;
    bool ordered = true;
    double previous = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = (m_vertices[i].point - p0).dotProduct(u);
        byKey[d] = i;
        if (i > 0 && d - previous < kTol)
            ordered = false;
        previous = d;
    }
    if (ordered)
        return Vstr::eOk;
    const QvArray<Vertex> copy = m_vertices;
    m_vertices.removeAll();
    double lastKey = 0.0;
    for (const auto& [key, index] : byKey) {
        if (!m_vertices.isEmpty() && key - lastKey < kTol)
            continue;
        m_vertices.append(copy[index]);
        lastKey = key;
    }
    (void)clearLastBulge();
    return Vstr::eOk;
}

QvGePoint3d ZeFTPath::closestPointTo(const QvGePoint3d& x, const QvGeTol& tol) const {
    if (isSpiral()) {
        QvGePoint3d out;
        return getClosestPointTo(x, out) == Vstr::eOk ? out : x;
    }
    QvGePoint3d best = x;
    double bestDist = 0.0;
    bool found = false;
    for (int r = count() - 2; r >= 0; --r) {
        QvGePoint3d candidate;
        switch (segType(static_cast<unsigned>(r))) {
            case QvDbPolyline::kLine:
                candidate = QvGeLineSeg3d(m_vertices[r].point, m_vertices[r + 1].point)
                                .closestPointTo(x, tol);
                break;
            case QvDbPolyline::kArc: {
                QvGeCircArc3d arc;
                if (getArcSegAt(static_cast<unsigned>(r), arc) != Vstr::eOk)
                    continue;
                candidate = arc.closestPointTo(x, tol);
                break;
            }
            default:
                continue;
        }
        const double d = candidate.distanceTo(x);
        if (!found || d < bestDist) {
            found = true;
            bestDist = d;
            best = candidate;
        }
    }
    return best;
}

bool ZeFTPath::closestPair(const QvGeCurve3d& curve, QvGePoint3d& onPath, QvGePoint3d& onCurve,
                           const QvGeTol& tol) const {
    if (isSpiral()) {
        QvGeCubicSplineCurve3d spline;
        if (getSpline(spline, kSplineStepsPerTurn) != kSpiral)
            return false;
        onPath = spline.closestPointTo(curve, onCurve, tol);
        return true;
    }
    bool found = false;
    double best = 0.0;
    for (int r = count() - 2; r >= 0; --r) {
        std::unique_ptr<QvGeCurve3d> piece;
        switch (segType(static_cast<unsigned>(r))) {
            case QvDbPolyline::kLine:
                piece =
                    std::make_unique<QvGeLineSeg3d>(m_vertices[r].point, m_vertices[r + 1].point);
                break;
            case QvDbPolyline::kArc: {
                auto arc = std::make_unique<QvGeCircArc3d>();
                if (getArcSegAt(static_cast<unsigned>(r), *arc) != Vstr::eOk)
                    continue;
                piece = std::move(arc);
                break;
            }
            default:
                continue;
        }
        QvGePoint3d other;
        const QvGePoint3d mine = piece->closestPointTo(curve, other, tol);
        const double d = mine.distanceTo(other);
        if (!found || d < best) {
            found = true;
            best = d;
            onPath = mine;
            onCurve = other;
        }
    }
    return found;
}

QvGePoint3d ZeFTPath::closestPointTo(const QvGeCurve3d& curve, QvGePoint3d& pointOnCurve,
                                     const QvGeTol& tol) const {
    QvGePoint3d onPath, onCurve;
    if (!closestPair(curve, onPath, onCurve, tol))
        return QvGePoint3d::kOrigin;
    pointOnCurve = onCurve;
    return onPath;
}

QvGePoint3d ZeFTPath::closestPointTo(const ZeFTPath& other, QvGePoint3d& pointOnOther,
                                     const QvGeTol& tol) const {
    if (isSpiral()) {
        QvGeCubicSplineCurve3d spline;
        QvGePoint3d onOther, onSpline;
        if (getSpline(spline, kSplineStepsPerTurn) != kSpiral ||
            !other.closestPair(spline, onOther, onSpline, tol))
            return QvGePoint3d::kOrigin;
        pointOnOther = onOther;
        return onSpline;
    }
    bool found = false;
    double best = 0.0;
    QvGePoint3d result = QvGePoint3d::kOrigin;
    for (int r = count() - 2; r >= 0; --r) {
        std::unique_ptr<QvGeCurve3d> piece;
        switch (segType(static_cast<unsigned>(r))) {
            case QvDbPolyline::kLine:
                piece =
                    std::make_unique<QvGeLineSeg3d>(m_vertices[r].point, m_vertices[r + 1].point);
                break;
            case QvDbPolyline::kArc: {
                auto arc = std::make_unique<QvGeCircArc3d>();
                if (getArcSegAt(static_cast<unsigned>(r), *arc) != Vstr::eOk)
                    continue;
                piece = std::move(arc);
                break;
            }
            default:
                continue;
        }
        QvGePoint3d onOther, onPiece;
        if (!other.closestPair(*piece, onOther, onPiece, tol))
            continue;
        const double d = onOther.distanceTo(onPiece);
        if (!found || d < best) {
            found = true;
            best = d;
            result = onPiece;
            pointOnOther = onOther;
        }
    }
    return result;
}

bool ZeFTPath::canBeApproxSegment(int n, const QvGePoint3d& p1, const QvGePoint3d& p2, double& t1,
                                  double& t2) const {
    // Below four pieces a turn the angle is too coarse; zero or negative counts would divide
    // by zero or give a negative angle.
    if (n < 4)
        return false;
    if (p1.isEqualTo(p2, tolerance()))
        return false;
    const QvGeTol& hostTol = QvGeContext::gTol;
    const double alpha = kPi / n;
    const double sagitta = 1.0 - std::cos(alpha);
    const QvGePoint3d m = p1 + (p2 - p1) * 0.5;
    const QvGeVector3d c = p2 - p1;
    const QvGePoint3d q = closestPointTo(m, hostTol);
    double t = 0.0;
    if (getParamAtPoint(q, t) != Vstr::eOk || t == 0.0 || t == static_cast<double>(count()))
        return false;
    QvGeVector3d tangent;
    if (getFirstDeriv(t, tangent) != Vstr::eOk)
        return false;
    const auto seg = static_cast<unsigned>(std::floor(t));
    const double d = m.distanceTo(q);
    switch (segType(seg)) {
        case QvDbPolyline::kArc: {
            double beta = c.angleTo(tangent);
            if (beta > kPi / 2.0)
                beta = kPi - beta;
            double r = 0.0;
            if (getArcRadiusAt(seg, r) != Vstr::eOk || beta > alpha || r * sagitta < d - kTol)
                return false;
            break;
        }
        case QvDbPolyline::kLine:
            if (d > kTol || !c.isParallelTo(tangent, tolerance()))
                return false;
            break;
        default:
            return false;
    }
    double a = 0.0, b = 0.0;
    if (getParamAtPoint(closestPointTo(p1, hostTol), a) != Vstr::eOk ||
        getParamAtPoint(closestPointTo(p2, hostTol), b) != Vstr::eOk)
        return false;
    t1 = std::min(a, b);
    t2 = std::max(a, b);
    return true;
}

ZeFTPath::Planarity ZeFTPath::getSpline(QvDbSpline& spline, int perTurn) const {
    QvArray<QvGePoint3d> points;
    QvGeVector3d start, end;
    const Planarity result = getSplineFitData(points, start, end, perTurn);
    if (result != kSpiral)
        return result;
    if (spline.setFitData(points, kSplineDegree, 0.0, start, end) != Vstr::eOk)
        return kInvalid;
    return result;
}
