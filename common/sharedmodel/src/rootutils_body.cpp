// Drawing of a modeller body's edges straight from its topology.

#include <modeler/ovkmodeler.h>
#include <qvhost/ge.h>
#include <qvhost/gi.h>

#include "sharedmodel/rootutils.h"

namespace ZeFTRootUtils {

void DrawAllBodyEdges(const OvkModeler::Body& body, QvGiWorldDraw* draw) {
    if (draw == nullptr) {
        return;
    }
    const QvGiWorldGeometry& geometry = draw->geometry();
    for (const OvkModeler::Face* face = body.faceList(); face != nullptr; face = face->next()) {
        const OvkModeler::Edge* first = face->edgeLoop();
        if (first == nullptr) {
            continue;
        }
        const OvkModeler::Edge* edge = first;
        do {
            const OvkModeler::Edge* next = edge->next();
            if (next == nullptr) {
                break;  // a loop left open by an edit in progress: draw what was walked
            }
            if (edge->isEulerEdge() && !edge->isBridge() && !edge->isApprox()) {
                const OvkModeler::Point3d& a = edge->point();
                const OvkModeler::Point3d& b = next->point();
                const QvGePoint3d points[2] = {QvGePoint3d(a.x, a.y, a.z),
                                               QvGePoint3d(b.x, b.y, b.z)};
                geometry.polyline(2, points, nullptr, -1);
            }
            edge = next;
        } while (edge != first);
    }
}

}  // namespace ZeFTRootUtils
