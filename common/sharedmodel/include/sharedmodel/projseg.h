#pragma once
// One projected edge piece of the view generator: a 2D line or arc in view coordinates with the
// depth of its ends, classification flags, the hash of its source curve, and the colours and
// faces of the edge's two sides (faces are not owned).

#include <qvhost/dbextents.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/projsegcolor.h"
#include "sharedmodel/segment.h"

namespace OvkModeler {
class Face;
}

namespace ZeftGe {

class Polygon;
class ProjectionPolyline;

// Priority of a set of projection-segment flags.
SHAREDMODEL_API int SegmentFlagsPriority(short flags);

class SHAREDMODEL_API ProjectionSegment {
  public:
    ProjectionSegment() = default;
    ProjectionSegment(const QvGePoint3d& start, const QvGePoint3d& end, double bulge, short flags,
                      const Color& colour, long curveHash, OvkModeler::Face* firstFace,
                      OvkModeler::Face* secondFace);

    Segment& Seg() { return m_segment; }
    const Segment& Seg() const { return m_segment; }
    short Flags() const { return m_flags; }
    void SetFlags(short flags) { m_flags = flags; }
    long CurveHash() const { return m_curveHash; }
    const Color& GetColor() const { return m_color; }
    OvkModeler::Face* FirstFace() const { return m_firstFace; }
    OvkModeler::Face* SecondFace() const { return m_secondFace; }
    double StartDepth() const { return m_startDepth; }
    double EndDepth() const { return m_endDepth; }

    QvGePoint3d PtBeg3d() const;
    QvGePoint3d PtEnd3d() const;
    bool GetGeomExtents(QvDbExtents& ext) const;
    int GetPriority() const { return SegmentFlagsPriority(m_flags); }
    // Nearer the viewer than other, within the engineering tolerance.
    bool IsAbove(const ProjectionSegment& other) const;
    // This piece keeps start -> p; rest gets p -> end. An arc is left whole.
    void Divide(const QvGePoint2d& p, ProjectionSegment& rest);
    void Divide(const QvGePoint2d& p, ProjectionSegment& first, ProjectionSegment& second) const;
    ProjectionPolyline ToPolyline() const;
    // The parts inside and outside the polygon, each a copy of this piece with the part's
    // segment; false (vectors untouched) when the polygon cannot tell.
    bool ClipByPolygon(const Polygon& polygon, std::vector<ProjectionSegment>* inside,
                       std::vector<ProjectionSegment>* outside) const;

  private:
    double depthAt(double lengthBefore, double partLength) const;

    Segment m_segment;
    short m_flags = 0;
    long m_curveHash = 0;
    Color m_color;
    OvkModeler::Face* m_firstFace = nullptr;
    OvkModeler::Face* m_secondFace = nullptr;
    double m_startDepth = 0.0;
    double m_endDepth = 0.0;
};

struct SHAREDMODEL_API Extents2d {
    Extents2d() = default;
    explicit Extents2d(const QvDbExtents& ext);
    operator QvDbExtents() const;

    QvGePoint2d min;
    QvGePoint2d max;
    bool valid = false;
};

// Orders points by x, then by y, treating coordinates within the millimetre tolerance as equal.
SHAREDMODEL_API bool Point2dLess(const QvGePoint2d& a, const QvGePoint2d& b);

}  // namespace ZeftGe
