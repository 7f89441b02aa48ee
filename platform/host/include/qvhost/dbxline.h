#pragma once
// The construction line: an unbounded straight line through a base point along a unit direction
// (DXF XLINE). Parameters run along the direction from 0 at the base point, without bounds; it
// has no extents (30).

#include <qvhost/dbentity.h>

class QvDbXline : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbXline);
    QvDbXline();
    ~QvDbXline() override;

    QvGePoint3d basePoint() const;
    void setBasePoint(const QvGePoint3d& point);
    QvGeVector3d unitDir() const;
    // A zero direction is refused (3); others are made unit length.
    Vstr::ErrorStatus setUnitDir(const QvGeVector3d& direction);
    QvGePoint3d secondPoint() const { return basePoint() + unitDir(); }

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    void list() const override;

    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    QvGePoint3d m_base;
    QvGeVector3d m_dir{1.0, 0.0, 0.0};
};
