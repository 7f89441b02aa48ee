#include "sharedmodel/fastintersect.h"

#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/geplane.h>

#include <cmath>
#include <memory>

#include "sharedmodel/attrobjects.h"

namespace {

using Curves = std::vector<std::unique_ptr<QvGeCurve3d>>;

Curves takeOver(std::vector<QvGeCurve3d*>& raw) {
    Curves owned;
    owned.reserve(raw.size());
    for (QvGeCurve3d* c : raw) owned.emplace_back(c);
    raw.clear();
    return owned;
}

void lineArc(const QvGeLinearEnt3d& line, const QvGeCircArc3d& arc, QvGePoint3dArray& points) {
    int count = 0;
    QvGePoint3d p1, p2;
    if (!arc.intersectWith(line, count, p1, p2))
        return;
    if (count > 0)
        points.append(p1);
    if (count > 1)
        points.append(p2);
}

// The host's arcs meet lines only; two arcs meet on the line where their planes cross, or, in
// one plane, where their circles cross.
void arcArc(const QvGeCircArc3d& a, const QvGeCircArc3d& b, QvGePoint3dArray& points) {
    const QvGeTol& tol = QvGeContext::gTol;
    QvGePlane pa, pb;
    a.getPlane(pa);
    b.getPlane(pb);
    QvGePoint3d found[2];
    int count = 0;
    if (!pa.isCoplanarTo(pb)) {
        QvGeLine3d common;
        if (!pa.intersectWith(pb, common))
            return;  // parallel planes
        QvGePoint3d p1, p2;
        if (!a.intersectWith(common, count, p1, p2))
            return;
        found[0] = p1;
        found[1] = p2;
    } else {
        const QvGeVector3d between = b.center() - a.center();
        const double d = between.length();
        const double r1 = a.radius();
        const double r2 = b.radius();
        if (d <= tol.equalPoint() || d > r1 + r2 + tol.equalPoint() ||
            d < std::fabs(r1 - r2) - tol.equalPoint())
            return;
        const QvGeVector3d u = between / d;
        const double along = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
        const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
        const QvGeVector3d v = pa.normal().crossProduct(u).normal();
        const QvGePoint3d base = a.center() + u * along;
        found[0] = base + v * h;
        found[1] = base - v * h;
        count = h <= tol.equalPoint() ? 1 : 2;
    }
    for (int i = 0; i < count; ++i)
        if (a.isOn(found[i]) && b.isOn(found[i]))
            points.append(found[i]);
}

void intersectPair(const QvGeCurve3d& a, const QvGeCurve3d& b, QvGePoint3dArray& points) {
    const bool aLinear = a.isKindOf(QvGe::kLinearEnt3d);
    const bool bLinear = b.isKindOf(QvGe::kLinearEnt3d);
    const bool aArc = a.isKindOf(QvGe::kCircArc3d);
    const bool bArc = b.isKindOf(QvGe::kCircArc3d);
    if (aLinear && bLinear) {
        QvGePoint3d p;
        if (static_cast<const QvGeLinearEnt3d&>(a).intersectWith(
                static_cast<const QvGeLinearEnt3d&>(b), p))
            points.append(p);
    } else if (aLinear && bArc) {
        lineArc(static_cast<const QvGeLinearEnt3d&>(a), static_cast<const QvGeCircArc3d&>(b),
                points);
    } else if (aArc && bLinear) {
        lineArc(static_cast<const QvGeLinearEnt3d&>(b), static_cast<const QvGeCircArc3d&>(a),
                points);
    } else if (aArc && bArc) {
        arcArc(static_cast<const QvGeCircArc3d&>(a), static_cast<const QvGeCircArc3d&>(b), points);
    }
}

}  // namespace

namespace ZeftFastIntersectionUtil {

void GetIntersectionPoints(std::vector<QvGeCurve3d*>& first, std::vector<QvGeCurve3d*>& second,
                           QvGePoint3dArray& points) {
    const Curves a = takeOver(first);
    const Curves b = takeOver(second);
    for (const auto& ca : a)
        for (const auto& cb : b)
            if (ca && cb)
                intersectPair(*ca, *cb, points);
}

bool GetIntersectionPoints(const ZeftCurveEntity* first, const ZeftCurveEntity* second,
                           QvGePoint3dArray& points) {
    if (first == nullptr || second == nullptr)
        return false;
    std::vector<QvGeCurve3d*> a, b;
    const bool gotA = first->GetEntityCurves(a);
    const bool gotB = gotA && second->GetEntityCurves(b);
    if (!gotA || !gotB) {
        // Curves handed out before the refusal are still ours to delete.
        (void)takeOver(a);
        (void)takeOver(b);
        return false;
    }
    GetIntersectionPoints(a, b, points);
    return true;
}

bool GetIntersectionPoints(const QvDbEntity* first, const QvDbEntity* second,
                           QvGePoint3dArray& points) {
    const ZeftCurveEntity* curve = ZeftCurveEntity::cast(first);
    if (curve == nullptr)
        return false;
    return GetIntersectionPoints(curve, second, points);
}

bool GetIntersectionPoints(const ZeftCurveEntity* first, const QvDbEntity* second,
                           QvGePoint3dArray& points) {
    const ZeftCurveEntity* curve = ZeftCurveEntity::cast(second);
    if (curve == nullptr)
        return false;
    return GetIntersectionPoints(first, curve, points);
}

}  // namespace ZeftFastIntersectionUtil
