#pragma once
// Small questions about the topology of a modeller solid: the face a ray meets, the face edge a
// plan segment crosses, circle edges (also in the top view), top-view outline edges, and where
// a vertex of a circle's approximating polygon lies on the true circle.

#include <modeler/ovkmodeler.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>

#include "sharedmodel/export.h"
#include "sharedmodel/segmentsingle.h"

namespace ZeftGe {

// The face the ray meets first (null when it misses); `edge` the edge it meets, when it meets
// one (null otherwise).
SHAREDMODEL_API OvkModeler::Face* GetIntersectedFace(const OvkModeler::Body& body,
                                                     const OvkModeler::Line3d& ray,
                                                     OvkModeler::Edge*& edge);
SHAREDMODEL_API OvkModeler::Face* GetIntersectedFace(const OvkModeler::Body& body,
                                                     const OvkModeler::Line3d& ray);
// The face edge the segment crosses in plan nearest to its first point; `point` the crossing on
// the edge in 3D.
SHAREDMODEL_API OvkModeler::Edge* GetIntersectedEdge(const OvkModeler::Face* face,
                                                     const SingleSegment2d& segment,
                                                     QvGePoint3d& point,
                                                     const OvkModeler::Edge* skip);
SHAREDMODEL_API QvGePlane Convert(const OvkModeler::Plane& plane);
SHAREDMODEL_API bool IsOnCircle(const OvkModeler::Edge* edge, OvkModeler::Circle3d* circle,
                                bool unused = false);
// On a circle whose plane, after the transformation, is horizontal within 1 degree.
SHAREDMODEL_API bool IsOnCircleInTopView(const OvkModeler::Edge* edge, QvGeCircArc2d* circle,
                                         bool unused, const QvGeMatrix3d& matrix);
SHAREDMODEL_API bool IsEulerEdgeInTopView(const OvkModeler::Edge* edge);
// The point of the arc that the edge's start vertex approximates; false when the vertex lies on
// the arc already or is no vertex of the approximating polygon.
SHAREDMODEL_API bool AdjustVertexPoint(const OvkModeler::Edge* edge, const QvGeCircArc3d& arc,
                                       QvGePoint3d& point);
SHAREDMODEL_API bool AdjustVertexPointInTopView(const OvkModeler::Edge* edge,
                                                const QvGeCircArc2d& arc, QvGePoint2d& point);

}  // namespace ZeftGe
