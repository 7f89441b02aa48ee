#include "sharedmodel/gebodyquery.h"

#include <qvhost/gelinear3d.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gebodyutil.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

using bodyutil::ToOvk;
using bodyutil::ToQv;

OvkModeler::Face* GetIntersectedFace(const OvkModeler::Body& body, const OvkModeler::Line3d& ray,
                                     OvkModeler::Edge*& edge) {
    edge = nullptr;
    double t = 0.0;
    OvkModeler::Entity* hit = nullptr;
    OvkModeler::RayBodyIntersection kind = OvkModeler::kRayMiss;
    try {
        kind = body.rayIntersection(ray, g_eps.Length(), t, &hit);
    } catch (...) {
        return nullptr;
    }
    if (hit == nullptr) {
        return nullptr;
    }
    switch (kind) {
        case OvkModeler::kRayStartOnFace:
        case OvkModeler::kRayEnterFace:
            return static_cast<OvkModeler::Face*>(hit);
        case OvkModeler::kRayStartOnEdge:
        case OvkModeler::kRayEnterEdge:
            edge = static_cast<OvkModeler::Edge*>(hit);
            return edge->face();
        case OvkModeler::kRayStartOnVertex:
        case OvkModeler::kRayEnterVertex: {
            // A vertex: one of the edges leaving it, and that edge's face.
            const auto* vertex = static_cast<OvkModeler::Vertex*>(hit);
            OvkModeler::Face* face = nullptr;
            bodyutil::ForEachEdge(body, [&](OvkModeler::Edge* e) {
                if (face == nullptr && e->vertex() == vertex) {
                    edge = e;
                    face = e->face();
                }
            });
            return face;
        }
        default:
            return nullptr;
    }
}

OvkModeler::Face* GetIntersectedFace(const OvkModeler::Body& body, const OvkModeler::Line3d& ray) {
    OvkModeler::Edge* edge = nullptr;
    return GetIntersectedFace(body, ray, edge);
}

OvkModeler::Edge* GetIntersectedEdge(const OvkModeler::Face* face, const SingleSegment2d& segment,
                                     QvGePoint3d& point, const OvkModeler::Edge* skip) {
    if (face == nullptr) {
        return nullptr;
    }
    const QvGePoint2d& first = segment.GetFirstPoint();
    double best = static_cast<double>(std::numeric_limits<float>::max());
    OvkModeler::Edge* result = nullptr;
    bodyutil::ForEachLoopEdge(face, [&](OvkModeler::Edge* e) {
        if (e == skip) {
            return;
        }
        const QvGePoint3d a = ToQv(e->point());
        const QvGePoint3d b = ToQv(e->endPoint());
        SingleSegment2d side;
        side.SetLineSegment(QvGePoint2d(a.x, a.y), QvGePoint2d(b.x, b.y));
        QvGePoint2d p1;
        QvGePoint2d p2;
        const int n = segment.IntersectWith(side, &p1, &p2, false);
        if (n <= 0) {
            return;
        }
        // A plane holding the edge and the plan normal of the edge itself, so that a vertical
        // cast lands on the edge; the normal of the segment would give no plane at all for an
        // edge square to it in plan.
        const QvGeVector3d along = b - a;
        const QvGePlane plane(a, b, a + QvGeVector3d(-along.y, along.x, 0.0));
        for (int i = 0; i < n && i < 2; ++i) {
            const QvGePoint2d& p = i == 0 ? p1 : p2;
            QvGePoint3d cast;
            if (!CastXY(plane, p, cast)) {
                continue;
            }
            const double d = p.distanceTo(first);
            if (d < best) {
                best = d;
                point = cast;
                result = e;
            }
        }
    });
    return result;
}

QvGePlane Convert(const OvkModeler::Plane& plane) {
    return QvGePlane(ToQv(plane.pointOnPlane()), ToQv(plane.normal()));
}

bool IsOnCircle(const OvkModeler::Edge* edge, OvkModeler::Circle3d* circle, bool) {
    OvkModeler::Circle3d c;
    if (edge == nullptr || !edge->circle(c)) {
        return false;
    }
    if (circle != nullptr) {
        *circle = c;
    }
    return true;
}

bool IsOnCircleInTopView(const OvkModeler::Edge* edge, QvGeCircArc2d* circle, bool,
                         const QvGeMatrix3d& matrix) {
    static const double e = GetDotProdEpsForDeg(1.0, true);
    OvkModeler::Circle3d c;
    if (!IsOnCircle(edge, &c)) {
        return false;
    }
    QvGePoint3d centre = ToQv(c.centre);
    QvGeVector3d normal = ToQv(c.normal);
    if (!matrix.isEqualTo(QvGeMatrix3d::kIdentity)) {
        centre.transformBy(matrix);
        normal.transformBy(matrix);
    }
    normal = normal.normal();
    if (!(std::fabs(normal.z) > 1.0 - e)) {
        return false;
    }
    if (circle != nullptr) {
        *circle = QvGeCircArc2d(QvGePoint2d(centre.x, centre.y), c.radius);
    }
    return true;
}

bool IsEulerEdgeInTopView(const OvkModeler::Edge* edge) {
    if (edge == nullptr) {
        return false;
    }
    const double z = edge->plane().normal().z;
    const OvkModeler::Edge* partner = edge->partner() != nullptr ? edge->partner() : edge;
    const double zp = partner->plane().normal().z;
    if (z >= 0.1) {
        return zp < 0.1 || edge->isEulerEdge();
    }
    if (z > -0.1) {
        return false;
    }
    return zp <= -0.1 && edge->isEulerEdge();
}

bool AdjustVertexPoint(const OvkModeler::Edge* edge, const QvGeCircArc3d& arc, QvGePoint3d& point) {
    if (edge == nullptr) {
        return false;
    }
    static const double cosHalf = std::cos(OvkModeler::kPi / CircleApproxNum());
    static const double sinStep = std::sin(2.0 * OvkModeler::kPi / CircleApproxNum());
    const QvGePoint3d p = ToQv(edge->point());
    const QvGePoint3d c = arc.closestPointTo(p);
    if (c.distanceTo(p) < g_eps.LengthMM()) {
        return false;
    }
    const double r = arc.radius();
    const double s = (r - r * cosHalf) * 1.1;
    QvGeVector3d v = c - p;
    if (v.length() > s) {
        return false;
    }
    v = v.normal();
    std::vector<QvGeVector3d> dirs;
    dirs.push_back(ToQv(edge->vector()).normal());
    dirs.push_back(ToQv(edge->prev()->vector()).normal());
    if (edge->partner() != nullptr && edge->partner() != edge) {
        dirs.push_back(ToQv(edge->partner()->next()->vector()).normal());
    }
    const QvGeVector3d* best = nullptr;
    double bestDot = sinStep;
    for (const QvGeVector3d& d : dirs) {
        const double dot = std::fabs(v.dotProduct(d));
        if (dot > bestDot) {
            bestDot = dot;
            best = &d;
        }
    }
    point = c;
    if (best == nullptr) {
        return true;
    }
    // Where the arc meets the plane through p with normal (arc normal x d): along d from p.
    const QvGeVector3d cutNormal = arc.normal().crossProduct(*best);
    const QvGeVector3d lineDir = arc.normal().crossProduct(cutNormal);
    if (lineDir.isZeroLength()) {
        return true;
    }
    // The line lies in the arc's plane and in the cut plane, through p projected into the
    // arc's plane.
    const QvGePoint3d base =
        p - arc.normal().normal() * (p - arc.center()).dotProduct(arc.normal().normal());
    int count = 0;
    QvGePoint3d i1;
    QvGePoint3d i2;
    QvGeCircArc3d full(arc.center(), arc.normal(), arc.radius());
    if (full.intersectWith(QvGeLine3d(base, lineDir), count, i1, i2) && count == 2) {
        const double d1 = i1.distanceTo(p);
        const double d2 = i2.distanceTo(p);
        if (d2 > d1 && d1 < 3 * s) {
            point = i1;
        } else if (d2 < 3 * s) {
            point = i2;
        }
    }
    return true;
}

bool AdjustVertexPointInTopView(const OvkModeler::Edge* edge, const QvGeCircArc2d& arc,
                                QvGePoint2d& point) {
    if (edge == nullptr) {
        return false;
    }
    const OvkModeler::Point3d& start = edge->point();
    const QvGePoint2d p(start.x, start.y);
    if (std::fabs(p.distanceTo(arc.center()) - arc.radius()) < g_eps.LengthMM()) {
        return false;
    }
    const QvGeCircArc3d circle(QvGePoint3d(arc.center().x, arc.center().y, start.z),
                               QvGeVector3d::kZAxis, arc.radius());
    QvGePoint3d adjusted;
    if (!AdjustVertexPoint(edge, circle, adjusted)) {
        return false;
    }
    point = QvGePoint2d(adjusted.x, adjusted.y);
    return true;
}

}  // namespace ZeftGe
