#pragma once
// A closed 2D contour: a polyline whose last vertex connects back to the first (the closing
// segment is implicit, the first vertex is never repeated once normalised), a nesting count
// telling an outer contour (0) from a hole, and a cached box of the vertices. The inside tests
// answer false until the contour is normalised.

#include <qvhost/dbextents.h>
#include <qvhost/gelinear2d.h>

#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polyline.h"
#include "sharedmodel/segment.h"

namespace ZeftGe {

class SHAREDMODEL_API Polygon : public Polyline {
  public:
    enum InterfereType { eNoInterfere = 0, eBoundaries = 1, eInsideOther = 2, eOtherInside = 3 };
    enum EBoolOper { eUnion = 0, eDifference = 1, eIntersection = 2 };

    Polygon();
    // Normalised unless leaveUnnormalized is set.
    explicit Polygon(const Polyline& polyline, bool leaveUnnormalized = false);
    Polygon(const Polygon& other) = default;
    Polygon& operator=(const Polygon& other) = default;
    ~Polygon() override = default;

    // Merges close vertices, drops straight-on and turning-back vertices and the repeated first
    // vertex; marks the contour normalised.
    void Normalize();
    bool IsNormalized() const { return m_normalized; }
    // For code that builds an already clean contour.
    void SetNormalized() { m_normalized = true; }
    void Scale(double factor);
    void Reverse();

    const Polyline& GetPolyline() const { return *this; }
    void GetPolyline(std::vector<QvGePoint2d>& points, std::vector<double>& bulges) const;
    const QvArray<QvGePoint2d>& GetPointsArray() const { return Points(); }
    const QvArray<int>& GetAttrsArray() const { return Attrs(); }
    const QvArray<double>& GetBulgesArray() const { return Bulges(true); }
    int GetOuterCount() const { return m_outerCount; }
    void SetOuterCount(int count) { m_outerCount = count; }

    QvDbExtents GetGeomExtents() const;
    void GetGeomExtents(QvGePoint2d& min, QvGePoint2d& max) const;

    // n segments for n >= 3 vertices, none for fewer.
    int GetSegNum() const;
    bool IsEmpty() const { return GetSegNum() == 0; }
    bool IsNil(double /*tolerance*/ = -1.0) const { return GetSegNum() == 0; }
    // Index taken modulo the vertex count (negative ones too); a default segment for fewer
    // than two vertices.
    Segment GetSegment(int i) const;
    bool SetSegment(int i, const Segment& segment);

    // (true, false) strictly inside; (true, true) inside or on the boundary; (false, true) on
    // the boundary; (false, false) always false.
    bool IsPointInside(const QvGePoint2d& point, bool testInterior, bool onBoundary) const;
    bool IsRectInside(const QvGePoint2d& min, const QvGePoint2d& max) const;
    bool IsAnyVertexInside(const Polygon& other) const;
    // Splits the segment at its first crossing with the boundary when exactly one end lies
    // inside; false when neither end does.
    bool IsSegmentInside(const Segment& segment, std::vector<Segment>& inside,
                         std::vector<Segment>& outside) const;
    bool Interfere(const Polygon& other, bool crossingsOnly) const;
    InterfereType CheckInterfering(const Polygon& other, QvGePoint2d* point, int* index,
                                   int* otherIndex) const;
    // Crossings of the straight segments with the infinite line; a vertex on the line once.
    bool Intersects(const QvGeLine2d& line, std::vector<int>* indices,
                    std::vector<QvGePoint2d>* points) const;
    bool IsCounterClockwise() const;

    // Removes vertices from .. to-1, wrapping when to < from.
    void Cut(int from, int to);
    void Reindex(int first);
    // Moves every edge parallel to itself, outwards for a positive distance; false (unchanged)
    // when fewer than three vertices would remain. Bulges are lost.
    [[nodiscard]] bool ShiftEdges(double distance);
    // Splits at the first pair of non-neighbouring segments that touch or cross; false when
    // there is none (out untouched).
    bool CheckSelfIntersections(std::vector<Polygon>& out) const;

  protected:
    void ResetExtents() const;
    Polygon GetEmptyCopy() const;

  private:
    int m_outerCount = 0;
    bool m_normalized = false;
    mutable QvDbExtents m_extents;
};

}  // namespace ZeftGe
