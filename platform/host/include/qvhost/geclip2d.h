#pragma once
// Clipping of 2D polylines against a convex boundary (a rectangle or a convex polygon).

#include "qvhost/gearrays.h"

class QVGE_EXPORT QvGeClipBoundary2d {
  public:
    QvGeClipBoundary2d() = default;

    // The rectangle with these corners (in any order); refused when it has no area.
    QvGe::ClipError set(const QvGePoint2d& corner1, const QvGePoint2d& corner2);
    // A convex polygon in either orientation; a repeated closing point is allowed. Refused
    // (and the boundary left unset) when fewer than three corners remain, the area is zero or
    // the polygon is not convex.
    QvGe::ClipError set(const QvGePoint2dArray& corners);
    bool isSet() const { return !m_corners.isEmpty(); }
    // The boundary's corners, counter-clockwise.
    const QvGePoint2dArray& corners() const { return m_corners; }

    // The part of the open polyline inside (or on) the boundary, as one point list in the
    // polyline's order: where it leaves and comes back, the exit and the re-entry point follow
    // each other (the chord between them lies inside, the boundary being convex). A polyline
    // wholly outside gives no points and still succeeds. sourceLabels, when given, receives
    // for each output point the index of the input segment it lies on.
    QvGe::ClipError clipPolyline(const QvGePoint2dArray& points, QvGePoint2dArray& clipped,
                                 QvGe::ClipCondition& condition,
                                 QvGeIntArray* sourceLabels = nullptr,
                                 const QvGeTol& tol = QvGeContext::gTol) const;

    bool contains(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const;

  private:
    QvGePoint2dArray m_corners;
};
