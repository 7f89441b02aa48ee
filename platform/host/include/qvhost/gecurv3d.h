#pragma once
// Parametric 3D curves: the operations every curve answers.

#include "qvhost/gearrays.h"
#include "qvhost/gebound.h"
#include "qvhost/geintrvl.h"

class QvGePlane;

class QVGE_EXPORT QvGeCurve3d : public QvGeEntity3d {
  public:
    bool isKindOf(QvGe::EntityId id) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, double& param,
              const QvGeTol& tol = QvGeContext::gTol) const;

    virtual void getInterval(QvGeInterval& interval) const = 0;
    QvGeInterval interval() const {
        QvGeInterval i;
        getInterval(i);
        return i;
    }
    virtual QvGePoint3d evalPoint(double param) const = 0;
    virtual QvGeVector3d evalDeriv(double param) const = 0;

    virtual QvGePoint3d closestPointTo(const QvGePoint3d& point,
                                       const QvGeTol& tol = QvGeContext::gTol) const;
    // The curve point whose view along projectDirection is closest to the view of point
    // (both projected onto a plane normal to the direction). A direction of zero length gives
    // closestPointTo.
    virtual QvGePoint3d projClosestPointTo(const QvGePoint3d& point,
                                           const QvGeVector3d& projectDirection,
                                           const QvGeTol& tol = QvGeContext::gTol) const;
    // The point of this curve closest to the other curve; pointOnOther receives its partner.
    // Of several equally close pairs (parallel overlaps) one is answered.
    QvGePoint3d closestPointTo(const QvGeCurve3d& other, QvGePoint3d& pointOnOther,
                               const QvGeTol& tol = QvGeContext::gTol) const;
    virtual double paramOf(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    double distanceTo(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    virtual bool getNormalPoint(const QvGePoint3d& point, double& param,
                                const QvGeTol& tol = QvGeContext::gTol) const;

    virtual double length(double fromParam, double toParam) const;
    double length() const;

    bool hasStartPoint(QvGePoint3d& point) const;
    bool hasEndPoint(QvGePoint3d& point) const;
    bool isClosed(const QvGeTol& tol = QvGeContext::gTol) const;

    void getSamplePoints(int numSample, QvGePoint3dArray& points) const;
    virtual void getSamplePoints(double fromParam, double toParam, double approxEps,
                                 QvGePoint3dArray& points, QvGeDoubleArray& params) const;
    virtual void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                std::unique_ptr<QvGeCurve3d>& piece2) const = 0;
    virtual QvGeBoundBlock3d boundBlock() const;
    virtual QvGeCurve3d& reverseParam() = 0;

  protected:
    QvGeCurve3d() = default;
    QvGeCurve3d(const QvGeCurve3d&) = default;
    QvGeCurve3d& operator=(const QvGeCurve3d&) = default;

    virtual double sampleStep(double approxEps) const;
    QvGeInterval searchInterval() const;
};
