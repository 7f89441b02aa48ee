#pragma once
// Self-contained line or arc segments: a segment definition whose third point is the segment's
// last point. The kind is the definition's real type: 0 line, 1 arc, 2 full circle.

#include <qvhost/dbextents.h>
#include <qvhost/geplane.h>

#include <memory>

#include "sharedmodel/export.h"
#include "sharedmodel/segment.h"
#include "sharedmodel/segmentdef.h"

class QvDbCurve;
class QvGeCurve2d;
class QvGeCurve3d;
class QvGeLineSeg2d;

namespace ZeftGe {

class SHAREDMODEL_API SingleSegment2d : public Segment2d {
  public:
    static constexpr Qv::Int32 _version = 2;

    SingleSegment2d() = default;
    SingleSegment2d(const Segment2d& definition, const QvGePoint2d& last);
    explicit SingleSegment2d(const Segment& segment);

    void SetLineSegment(const QvGePoint2d& first, const QvGePoint2d& last);
    void SetFirstPoint(const QvGePoint2d& p) { m_points[0] = p; }
    void SetLastPoint(const QvGePoint2d& p) { m_points[2] = p; }
    void SetReverse();

    bool IsLineSegment() const { return GetSegmentType() == eLine; }
    const QvGePoint2d& GetLastPoint() const;
    double GetLength() const;
    QvGeVector2d AsVector() const;
    QvGeVector2d StartDir() const;
    QvGeVector2d GetTangent(const QvGePoint2d& point) const;
    QvGePoint2d GetMiddlePoint() const;
    QvGePoint2d GetPointAt(double offset) const;
    QvGePoint2d GetClosestPoint(const QvGePoint2d& point, bool unbounded) const;
    double GetClosestPointOffset(const QvGePoint2d& point, bool signedOffset) const;
    std::unique_ptr<QvGeCurve2d> CreateCurve(bool unbounded) const;
    bool GetLineSegment(QvGeLineSeg2d* out) const;

    void Extend(const QvGePoint2d& newFirst, const QvGePoint2d& newLast);
    // Always extends as if closing were allowed.
    void Extend(double before, double after, bool closingAllowed);
    void SetToOffsets(double from, double to, bool allowCircle);

    bool GetPerpVectors(QvGeVector2d& atStart, QvGeVector2d& atMiddle, QvGeVector2d& atEnd) const;
    double GetBulge() const;
    bool IsParallelTo(const SingleSegment2d& other, double tol) const;
    int IntersectWith(const SingleSegment2d& other, QvGePoint2d* p1, QvGePoint2d* p2,
                      bool unbounded) const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

class SHAREDMODEL_API SingleSegment3d : public Segment3d {
  public:
    static constexpr Qv::Int32 m_nLastVersion = 2;

    SingleSegment3d() = default;
    SingleSegment3d(const Segment3d& definition, const QvGePoint3d& last);

    void SetLineSegment(const QvGePoint3d& first, const QvGePoint3d& last);
    void SetLastPoint(const QvGePoint3d& p) { m_points[2] = p; }
    void SetReverse();

    bool IsLineSegment() const { return GetSegmentType() == eLine; }
    const QvGePoint3d& GetLastPoint() const;
    double GetLength() const;
    QvGeVector3d AsVector() const;
    QvGeVector3d StartDir() const;
    QvGeVector3d EndDir() const;
    QvGeVector3d GetTangent(const QvGePoint3d& point) const;
    QvGePoint3d GetMiddlePoint() const;
    QvGePoint3d GetCentralPoint() const { return GetMiddlePoint(); }
    QvGePoint3d GetPointAt(double offset) const;
    QvGePoint3d GetClosestPoint(const QvGePoint3d& point) const;
    double GetClosestPointOffset(const QvGePoint3d& point) const;
    std::unique_ptr<QvGeCurve3d> CreateCurve(bool unbounded) const;
    // The point of this segment closest to other; pointOnOther receives its partner (left as it
    // was, and the first point answered, when either curve cannot be made).
    QvGePoint3d GetClosestPoint(const SingleSegment3d& other, QvGePoint3d& pointOnOther) const;
    // A new host database curve: a line (a construction line when unbounded), a circle for a
    // closed arc, an arc in the segment's own plane; null for other kinds.
    std::unique_ptr<QvDbCurve> CreateDbCurve(bool unbounded) const;
    QvGeVector3d GetPerpVector(const QvGePoint3d& point) const;
    QvGeVector3d GetPerpVector(const QvGePoint3d& onSegment, const QvGePoint3d& other) const;

    SingleSegment2d CastXY() const;
    void Project(const QvGePlane& plane);
    QvDbExtents GetGeomExtents() const;
    bool CloseArc();
    void SetLength(double length);
    void Extend(const QvGePoint3d& newFirst, const QvGePoint3d& newLast);
    void Extend(double before, double after, bool closingAllowed);
    bool Extend(bool atStart, const QvGePlane& plane);
    bool Section(const QvGePoint3d& point, const QvGeVector3d& normal);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

}  // namespace ZeftGe
