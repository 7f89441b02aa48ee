#pragma once
// The light 2D segment of polylines and polygons: start, end, bulge (0 straight; otherwise the
// sagitta is bulge times half the chord, positive for a counter-clockwise arc) and a
// per-segment attribute number. A plain value: no filing.

#include <qvhost/dbextents.h>
#include <qvhost/gepnt2d.h>

#include "sharedmodel/export.h"

namespace ZeftGe {

class SHAREDMODEL_API Segment {
  public:
    enum EIsecType { eNone = 0, eOnePoint = 1, eOverlap = 2 };

    Segment() = default;
    Segment(const QvGePoint2d& start, const QvGePoint2d& end, double bulge = 0.0)
        : m_start(start), m_end(end), m_bulge(bulge) {}

    QvGePoint2d& PtBeg() { return m_start; }
    const QvGePoint2d& PtBeg() const { return m_start; }
    QvGePoint2d& PtEnd() { return m_end; }
    const QvGePoint2d& PtEnd() const { return m_end; }
    double Bulge() const { return m_bulge; }
    void SetBulge(double bulge) { m_bulge = bulge; }
    int Attr() const { return m_attr; }
    void SetAttr(int attr) { m_attr = attr; }

    // Middle of the arc (of the chord when straight).
    QvGePoint2d PtMid() const;
    bool IsArc() const { return m_bulge != 0.0; }
    // Start and end exactly equal.
    bool IsNull() const { return m_start.x == m_end.x && m_start.y == m_end.y; }
    // The chord length, also for arcs.
    double Length() const;
    QvGeVector2d AsVector() const { return m_end - m_start; }
    void Reverse();
    bool IsCodirectionalTo(const Segment& other) const;
    // Distance to the straight segment, also for arcs.
    double DistanceTo(const QvGePoint2d& p) const;
    // The box of the end points at z = 0, also for arcs.
    bool GetGeomExtents(QvDbExtents& ext) const;
    // End points coincide in either order within the length tolerance.
    bool Equals(const Segment& other) const;

    // Classification of the straight segments AB and CD.
    static EIsecType Intersects(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c,
                                const QvGePoint2d& d, bool withEnds);
    EIsecType Intersects(const QvGePoint2d& c, const QvGePoint2d& d, bool withEnds) const;
    EIsecType Intersects(const Segment& other, QvGePoint2d& point) const;
    bool IntersectsInOnePoint(const QvGePoint2d& c, const QvGePoint2d& d, double otherBulge,
                              QvGePoint2d& point) const;
    bool IntersectsInOnePoint(const Segment& other, QvGePoint2d& point) const;
    // Whether p lies on the straight segment; false for an arc. A negative tol means the length
    // tolerance.
    bool Intersects(const QvGePoint2d& p, bool* inside, double tol = -1.0) const;

    bool IsOverlappedBy(const Segment& other, double tol = -1.0) const;
    bool IsPartiallyOverlappedBy(const Segment& other, double minLength, double tol = -1.0) const;

    // Straight segments only: rest = p -> end, this = start -> p. rest's bulge is left alone.
    void Divide(const QvGePoint2d& p, Segment& rest);
    // first = start -> p, second = p -> end; their bulges are left alone.
    void Divide(const QvGePoint2d& p, Segment& first, Segment& second) const;
    // Keeps the part whose x lies in [min, max]; measured along the x axis.
    void Clip(const QvGePoint2d& origin, const QvGeVector2d& axis, double min, double max);
    // Start, a point on the arc, end: the arc (or straight segment) through them. False, nothing
    // changed, when start and end coincide.
    bool Set(const QvGePoint2d& start, const QvGePoint2d& onArc, const QvGePoint2d& end);

  private:
    QvGePoint2d m_start;
    QvGePoint2d m_end;
    double m_bulge = 0.0;
    int m_attr = 0;
};

}  // namespace ZeftGe
