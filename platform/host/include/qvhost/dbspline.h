#pragma once
// The spline entity (DXF SPLINE), defined by its fit data: fit points, a degree, a fit tolerance
// and optional end tangents. The curve is the interpolating cubic through the fit points with
// the tangent directions as end conditions (a zero tangent leaves its end free); its parameter
// is the chord length along the fit points. Splines defined by control points alone are not
// kept: reading one is refused.

#include <qvhost/dbentity.h>
#include <qvhost/gespline.h>

class QvDbSpline : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbSpline);
    QvDbSpline();
    ~QvDbSpline() override;

    // Fewer than two distinct fit points, a degree outside 1..25, a negative fit tolerance or a
    // value that is not finite is refused (3) and the spline stays as it was.
    Vstr::ErrorStatus setFitData(const QvGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                 const QvGeVector3d& startTangent, const QvGeVector3d& endTangent);
    // 3 (eInvalidInput) for a spline that has no fit data yet.
    Vstr::ErrorStatus getFitData(QvGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                 bool& tangentsExist, QvGeVector3d& startTangent,
                                 QvGeVector3d& endTangent) const;
    int numFitPoints() const;
    Vstr::ErrorStatus getFitPointAt(int index, QvGePoint3d& point) const;
    int degree() const;
    bool hasFitData() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    // Moves the fit points and turns the tangents; a transform that collapses the fit points
    // onto fewer than two is refused (2).
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    // End points (1), nearest to the pick point (10), perpendicular from the last point (8).
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    // Through the chords the spline is drawn with.
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    void list() const override;

    Vstr::ErrorStatus getStartParam(double& param) const override;
    Vstr::ErrorStatus getEndParam(double& param) const override;
    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    Vstr::ErrorStatus getDistAtParam(double param, double& dist) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const override;

    // The points the spline is drawn with: the fit points and points between them.
    void getDrawPoints(QvGePoint3dArray& points) const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    void refit();

    QvGePoint3dArray m_fitPoints;
    int m_degree = 3;
    double m_fitTolerance = 0.0;
    QvGeVector3d m_startTangent;
    QvGeVector3d m_endTangent;
    QvGeCubicSplineCurve3d m_curve;
};
