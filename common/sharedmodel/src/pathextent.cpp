// Spiral fit data and the extent of a stored body along the sweep path.

#include <qvhost/gespline.h>

#include <algorithm>
#include <cmath>

#include "pathimpl.h"
#include "sharedmodel/zeftbody.h"

using namespace ZeFTPathImpl;

namespace {
constexpr auto kNoModellerBody = static_cast<Vstr::ErrorStatus>(232);
}  // namespace

ZeFTPath::Planarity ZeFTPath::getSplineFitData(QvArray<QvGePoint3d>& points,
                                               QvGeVector3d& startTangent, QvGeVector3d& endTangent,
                                               int perTurn) const {
    if (!isSpiral() || count() < 2)
        return planarity();
    const Vertex& s = m_vertices[0];
    const double theta = s.bulge;
    const double turn = std::fabs(theta);
    if (turn == 0.0)
        return kInvalid;  // no turning: no step to take
    (void)getFirstDeriv(0.0, startTangent);
    (void)getFirstDeriv(1.0, endTangent);
    // The number of steps follows the size of the turning angle, not its sign: a clockwise
    // spiral of several turns gets as many points as a counter-clockwise one.
    const int steps = std::max(perTurn, 4);
    const double step = turn < 2.0 * kPi ? turn / steps : 2.0 * kPi / steps;
    auto m = static_cast<int>(std::floor(turn / step));
    if (std::fabs(turn - step * m) < 0.001)
        --m;
    const QvGeMatrix3d motion = spiralMotion(step / turn);
    points.setLogicalLength(0);
    QvGePoint3d p = s.point;
    points.append(p);
    for (int i = 0; i < m; ++i) {
        p = motion * p;
        points.append(p);
    }
    points.append(spiralEnd());
    return kSpiral;
}

ZeFTPath::Planarity ZeFTPath::getSpline(QvGeCubicSplineCurve3d& spline, int perTurn) const {
    QvArray<QvGePoint3d> points;
    QvGeVector3d start, end;
    const Planarity result = getSplineFitData(points, start, end, perTurn);
    if (result != kSpiral)
        return result;
    // The curve's parameter is its chord length: the tangent directions are its end
    // derivatives (the tangents themselves are as long as the whole spiral).
    spline = QvGeCubicSplineCurve3d(points, start.normal(), end.normal(), tolerance());
    return result;
}

Vstr::ErrorStatus ZeFTPath::getExtremeDistances(const ZeFTBody& body, double& minDist,
                                                double& maxDist) const {
    minDist = 0.0;
    maxDist = getLength();
    const OvkModeler::Body& solid = body.GetBody();
    if (solid.isNull())
        return kNoModellerBody;
    double lo = count(), hi = 0.0;
    for (const OvkModeler::Vertex* v = solid.vertexList(); v != nullptr; v = v->next()) {
        const OvkModeler::Point3d& p = v->point();
        QvGePoint3d onPath;
        double t = 0.0;
        if (getClosestPointTo(QvGePoint3d(p.x, p.y, p.z), onPath) != Vstr::eOk ||
            getParamAtPoint(onPath, t) != Vstr::eOk)
            return Vstr::eGeneralModelingFailure;
        hi = std::max(hi, t);
        lo = std::min(lo, t);
    }
    if (hi < lo)
        return Vstr::eGeneralModelingFailure;
    if (Vstr::ErrorStatus es = getDistAtParam(lo, minDist); es != Vstr::eOk)
        return es;
    return getDistAtParam(hi, maxDist);
}
