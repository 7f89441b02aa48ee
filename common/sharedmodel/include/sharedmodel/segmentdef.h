#pragma once
// Segment definitions: a line, arc or circle given by three points, filed as an attribute value.
// Definition type 0 line, 1 arc (first point, a point on the arc, end), 2 circle (three points
// of it). The real type (a degenerate arc counts as a line, a closed arc as a circle) is cached
// and reset by every setter that changes the type or the points.

#include <qvhost/dbextents.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"

namespace ZeftGe {

enum ESegmentType : long { eLine = 0, eArc = 1, eCircle = 2 };

class SHAREDMODEL_API Segment2d : public ZeftBaseAttribute {
  public:
    static constexpr Qv::Int32 _version = 1;

    Segment2d() = default;
    Segment2d(const Segment2d& other);
    Segment2d& operator=(const Segment2d& other);
    ~Segment2d() override = default;

    long GetDefinitionType() const { return m_type; }
    QvGePoint2d& GetFirstPoint() { return m_points[0]; }
    const QvGePoint2d& GetFirstPoint() const { return m_points[0]; }
    QvGePoint2d& GetCurveSecondPoint() { return m_points[1]; }
    const QvGePoint2d& GetCurveSecondPoint() const { return m_points[1]; }
    QvGePoint2d& GetCircleThirdPoint() { return m_points[2]; }
    const QvGePoint2d& GetCircleThirdPoint() const { return m_points[2]; }
    // Point 0, 1 or 2; null for any other index.
    const QvGePoint2d* GetPoint(int index) const;

    void Set(long type, const QvGePoint2d& p1, const QvGePoint2d& p2, const QvGePoint2d& p3);
    void SetLineSegment(const QvGePoint2d& p);
    [[nodiscard]] bool SetArcSegment(const QvGePoint2d& start, const QvGePoint2d& end,
                                     const QvGePoint2d& centre, bool clockwise, double tol = 0.0);
    [[nodiscard]] bool SetArcSegment(const QvGeCircArc2d* arc);
    [[nodiscard]] bool SetCircleSegment(const QvGePoint2d& centre, double radius);

    long VerifySegmentType(double tol) const;
    long GetSegmentType() const;
    bool GetCircArcSegment(QvGeCircArc2d* out, bool fullCircle) const;
    bool IsNull() const;
    double GetLength(const Segment2d& next) const;
    QvDbExtents GetGeomExtents(double z) const;

    void Scale(double factor);
    void Move(const QvGeVector2d& v, bool first, bool second, bool third);
    void Move(const QvGeVector2d& startMove, const QvGeVector2d& endMove);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix) override;

    // Same types and points under the host's global tolerance. There is no ordering: a
    // tolerant equality admits no consistent strict order.
    bool operator==(const Segment2d& other) const;
    bool operator<(const Segment2d& other) const = delete;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return nullptr; }

  protected:
    double GetCurveLength() const;

    long m_type = eLine;
    mutable long m_realType = -1;
    QvGePoint2d m_points[3];
};

class SHAREDMODEL_API Segment3d : public ZeftBaseAttribute {
  public:
    static constexpr Qv::Int32 _version = 1;

    Segment3d() = default;
    Segment3d(const Segment3d& other);
    Segment3d& operator=(const Segment3d& other);
    explicit Segment3d(const Segment2d& other);
    Segment3d& operator=(const Segment2d& other);
    ~Segment3d() override = default;

    long GetDefinitionType() const { return m_type; }
    QvGePoint3d& GetFirstPoint() { return m_points[0]; }
    const QvGePoint3d& GetFirstPoint() const { return m_points[0]; }
    QvGePoint3d& GetCurveSecondPoint() { return m_points[1]; }
    const QvGePoint3d& GetCurveSecondPoint() const { return m_points[1]; }
    QvGePoint3d& GetCircleThirdPoint() { return m_points[2]; }
    const QvGePoint3d& GetCircleThirdPoint() const { return m_points[2]; }
    const QvGePoint3d* GetPoint(int index) const;

    void Set(long type, const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3);
    void SetLineSegment(const QvGePoint3d& p);
    [[nodiscard]] bool SetArcSegment(const QvGePoint3d& start, const QvGePoint3d& end,
                                     const QvGeLine3d& axis, double tol);
    [[nodiscard]] bool SetCircleSegment(const QvGePoint3d& centre, double radius,
                                        const QvGeVector3d& normal);

    long VerifySegmentType(double tol) const;
    long GetSegmentType() const;
    bool GetCircArcSegment(QvGeCircArc3d* out, bool fullCircle) const;
    bool IsNull() const;
    double GetLength(const Segment3d& next) const;

    void Scale(double factor);
    void Move(const QvGeVector3d& v, bool first, bool second, bool third);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix) override;

    bool operator==(const Segment3d& other) const;
    bool operator<(const Segment3d& other) const = delete;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // No DXF form: both answer 1 (not implemented) and file nothing.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return nullptr; }

  protected:
    double GetCurveLength() const;

    long m_type = eLine;
    mutable long m_realType = -1;
    QvGePoint3d m_points[3];
};

}  // namespace ZeftGe
