// Vertices, straight edges and snap points of the stored body.

#include <memory>
#include <vector>

#include <qvhost/geplane.h>

#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Edge;
using OvkModeler::Face;

QvGePoint3d ToGe(const OvkModeler::Point3d& p) {
    return {p.x, p.y, p.z};
}

bool IsStraight(const Edge* e) {
    return e->isEulerEdge() && !e->isBridge() && !e->isApprox() && !e->isOnCircle();
}

QvGeTol MergeTolerance() {
    const double eps = 10.0 * OvkModeler::gEpsAbs;
    return QvGeTol(eps, eps);
}

bool PassesDirection(const QvGeLineSeg3d& segment, const QvGeVector3d& direction) {
    if (direction.isZeroLength(QvGeContext::gTol)) {
        return true;
    }
    const QvGeVector3d v = segment.endPoint() - segment.startPoint();
    return !v.isParallelTo(direction, QvGeContext::gTol);
}

// Calls f(edge) for each edge of the face's loop in loop order.
template <typename F>
void ForEachEdge(const Face* face, F&& f) {
    const Edge* e = face->edgeLoop();
    for (int i = 0; e != nullptr && i < face->edgeCount(); ++i, e = e->next()) {
        f(e);
    }
}

// Merges the new segment into segments[from..]: a collinear neighbour that shares an end with it
// absorbs it, else it is appended. A segment lying within an existing one (the same edge seen
// from its other face) is absorbed unchanged rather than folding the existing one onto itself.
void Merge(QvArray<QvGeLineSeg3d*>& segments, std::unique_ptr<QvGeLineSeg3d> added, int from) {
    const QvGeTol tol = MergeTolerance();
    const QvGePoint3d ns = added->startPoint();
    const QvGePoint3d ne = added->endPoint();
    for (int i = segments.length() - 1; i >= from; --i) {
        QvGeLineSeg3d* existing = segments[i];
        if (existing == nullptr || !existing->isColinearTo(*added, tol)) {
            continue;
        }
        const QvGePoint3d es = existing->startPoint();
        const QvGePoint3d ee = existing->endPoint();
        if (existing->isOn(ns, tol) && existing->isOn(ne, tol)) {
            return;
        }
        if (ee.isEqualTo(ns, tol)) {
            existing->set(es, ne);
        } else if (es.isEqualTo(ne, tol)) {
            existing->set(ns, ee);
        } else if (es.isEqualTo(ns, tol)) {
            existing->set(ne, ee);
        } else if (ee.isEqualTo(ne, tol)) {
            existing->set(es, ns);
        } else {
            continue;
        }
        return;
    }
    segments.append(added.release());
}

std::vector<OvkModeler::Plane> HullPlanes(const Body& body, bool& ok) {
    std::vector<OvkModeler::Plane> planes;
    ok = false;
    std::vector<OvkModeler::Point3d> points;
    for (const OvkModeler::Vertex* v = body.vertexList(); v != nullptr; v = v->next()) {
        points.push_back(v->point());
    }
    try {
        const Body hull = Body::convexHull(points.data(), static_cast<int>(points.size()));
        for (const Face* f = hull.faceList(); f != nullptr; f = f->next()) {
            if (f->edgeLoop() == nullptr) {
                continue;
            }
            bool known = false;
            for (const OvkModeler::Plane& p : planes) {
                known = known || p.isEqual(f->plane());
            }
            if (!known) {
                planes.push_back(f->plane());
            }
        }
        ok = true;
    } catch (const OvkModeler::ErrorCode&) {
        planes.clear();
    }
    return planes;
}

bool InPlanes(const Face* face, const std::vector<OvkModeler::Plane>& planes) {
    for (const OvkModeler::Plane& p : planes) {
        if (p.isEqual(face->plane())) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ZeFTBody::GetVertices(QvArray<QvGePoint3d>& points) const {
    for (const OvkModeler::Vertex* v = m_body.vertexList(); v != nullptr; v = v->next()) {
        points.append(ToGe(v->point()));
    }
}

void ZeFTBody::GetEdgeMidPoints(QvArray<QvGePoint3d>& points) const {
    for (const Face* f = m_body.faceList(); f != nullptr; f = f->next()) {
        ForEachEdge(f, [&](const Edge* e) {
            if (IsStraight(e)) {
                const QvGePoint3d a = ToGe(e->point());
                points.append(a + (ToGe(e->endPoint()) - a) / 2.0);
            }
        });
    }
}

void ZeFTBody::GetEdges(QvArray<QvGeLineSeg3d*>& segments, const QvGeVector3d& direction) const {
    GetEdgesXXX(segments, kAllFaces, direction);
}

void ZeFTBody::GetEdgesOuter(QvArray<QvGeLineSeg3d*>& segments,
                             const QvGeVector3d& direction) const {
    GetEdgesXXX(segments, kOuterFaces, direction);
}

void ZeFTBody::GetEdgesInner(QvArray<QvGeLineSeg3d*>& segments,
                             const QvGeVector3d& direction) const {
    GetEdgesXXX(segments, kInnerFaces, direction);
}

void ZeFTBody::GetEdgesXXX(QvArray<QvGeLineSeg3d*>& segments, eEdgeType type,
                           const QvGeVector3d& direction) const {
    std::vector<OvkModeler::Plane> planes;
    if (type == kOuterFaces || type == kInnerFaces) {
        bool ok = false;
        planes = HullPlanes(m_body, ok);
        if (!ok || planes.empty()) {
            return;
        }
    }
    auto selected = [&](const Face* f) {
        if (f == nullptr || f->edgeLoop() == nullptr) {
            return false;
        }
        switch (type) {
            case kOuterFaces:
                return InPlanes(f, planes);
            case kInnerFaces:
                return !InPlanes(f, planes);
            default:
                return true;
        }
    };
    for (const Face* f = m_body.faceList(); f != nullptr; f = f->next()) {
        if (!selected(f)) {
            continue;
        }
        ForEachEdge(f, [&](const Edge* e) {
            if (!IsStraight(e)) {
                return;
            }
            auto segment = std::make_unique<QvGeLineSeg3d>(ToGe(e->point()), ToGe(e->endPoint()));
            if (!PassesDirection(*segment, direction)) {
                return;
            }
            if (type == kOuterFaces) {
                const Edge* partner = e->partner();
                if (partner != nullptr && partner != e && !selected(partner->face())) {
                    return;
                }
            }
            Merge(segments, std::move(segment), 0);
        });
    }
}

void ZeFTBody::GetEdgesConvexHull(QvArray<QvGeLineSeg3d*>& segments, const ZeFTBody& hullBody,
                                  const QvGeVector3d& direction) const {
    std::vector<OvkModeler::Point3d> points;
    for (const OvkModeler::Vertex* v = hullBody.m_body.vertexList(); v != nullptr; v = v->next()) {
        points.push_back(v->point());
    }
    Body hull;
    try {
        hull = Body::convexHull(points.data(), static_cast<int>(points.size()));
    } catch (const OvkModeler::ErrorCode&) {
        return;
    }
    const QvGeTol tol = MergeTolerance();
    for (const Face* hf = hull.faceList(); hf != nullptr; hf = hf->next()) {
        if (hf->edgeLoop() == nullptr) {
            continue;
        }
        std::vector<Face*> coplanar;
        if (OvkModeler::findFace(m_body, hf->plane(), coplanar) == 0) {
            continue;
        }
        const int from = segments.length();
        ForEachEdge(hf, [&](const Edge* he) {
            if (!IsStraight(he)) {
                return;
            }
            const QvGeLineSeg3d h(ToGe(he->point()), ToGe(he->endPoint()));
            if (!PassesDirection(h, direction)) {
                return;
            }
            for (auto it = coplanar.rbegin(); it != coplanar.rend(); ++it) {
                bool added = false;
                ForEachEdge(*it, [&](const Edge* e) {
                    if (e->isBridge() || e->isApprox() || e->isOnCircle()) {
                        return;
                    }
                    const QvGeLineSeg3d edge(ToGe(e->point()), ToGe(e->endPoint()));
                    std::unique_ptr<QvGeLinearEnt3d> common;
                    if (!edge.overlap(h, common, tol) || !common) {
                        return;
                    }
                    const QvGePoint3d a = common->evalPoint(0.0);
                    const QvGePoint3d b = common->evalPoint(1.0);
                    Merge(segments, std::make_unique<QvGeLineSeg3d>(a, b), from);
                    added = true;
                });
                if (added) {
                    break;
                }
            }
        });
    }
}

void ZeFTBody::GetSnapPoints(QvDb::OsnapMode mode, const QvGePoint3d& pick, const QvGePoint3d& last,
                             const QvGeMatrix3d& view, QvArray<QvGePoint3d>& points,
                             const QvGeMatrix3d& placement) const {
    const QvGeVector3d viewDir(view(2, 0), view(2, 1), view(2, 2));
    for (const Face* f = m_body.faceList(); f != nullptr; f = f->next()) {
        ForEachEdge(f, [&](const Edge* e) {
            if (!e->isEulerEdge() || e->isApprox() || e->isBridge()) {
                return;
            }
            QvGePoint3d a = ToGe(e->point());
            QvGePoint3d b = ToGe(e->endPoint());
            a.transformBy(placement);
            b.transformBy(placement);
            switch (mode) {
                case QvDb::kOsModeEnd:
                    points.append(a);
                    points.append(b);
                    break;
                case QvDb::kOsModeMid:
                    points.append(
                        QvGePoint3d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5));
                    break;
                case QvDb::kOsModePerp: {
                    const QvGeLineSeg3d segment(a, b);
                    QvGePlane plane;
                    segment.getPerpPlane(last, plane);
                    QvGePoint3d foot;
                    if (segment.intersectWith(plane, foot)) {
                        points.append(foot);
                    }
                    break;
                }
                case QvDb::kOsModeNear: {
                    const QvGeLineSeg3d segment(a, b);
                    points.append(segment.projClosestPointTo(pick, viewDir));
                    break;
                }
                default:
                    break;
            }
        });
    }
}
