#pragma once
// Parametric 2D curves: the operations every curve answers.

#include "qvhost/gearrays.h"
#include "qvhost/gebound.h"
#include "qvhost/geintrvl.h"

class QVGE_EXPORT QvGeCurve2d : public QvGeEntity2d {
  public:
    bool isKindOf(QvGe::EntityId id) const override;
    bool isOn(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    // As isOn, giving the parameter of the point when it is on the curve.
    bool isOn(const QvGePoint2d& point, double& param,
              const QvGeTol& tol = QvGeContext::gTol) const;

    virtual void getInterval(QvGeInterval& interval) const = 0;
    QvGeInterval interval() const {
        QvGeInterval i;
        getInterval(i);
        return i;
    }
    virtual QvGePoint2d evalPoint(double param) const = 0;
    // First derivative with respect to the parameter.
    virtual QvGeVector2d evalDeriv(double param) const = 0;

    virtual QvGePoint2d closestPointTo(const QvGePoint2d& point,
                                       const QvGeTol& tol = QvGeContext::gTol) const;
    // Parameter of the curve's point closest to point.
    virtual double paramOf(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    double distanceTo(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    // A foot of the perpendicular from point (a curve point where point - foot is normal to the
    // curve), searched near the closest point; false when there is none in the interval.
    virtual bool getNormalPoint(const QvGePoint2d& point, double& param,
                                const QvGeTol& tol = QvGeContext::gTol) const;

    // Arc length between two parameters (negative when toParam < fromParam).
    virtual double length(double fromParam, double toParam) const;
    // Arc length over the whole (bounded) interval; 0 when unbounded.
    double length() const;

    bool hasStartPoint(QvGePoint2d& point) const;
    bool hasEndPoint(QvGePoint2d& point) const;
    bool isClosed(const QvGeTol& tol = QvGeContext::gTol) const;

    // numSample points evenly spread over the parameter interval, both ends included.
    void getSamplePoints(int numSample, QvGePoint2dArray& points) const;
    // Points between the parameters whose chords stay within approxEps of the curve.
    virtual void getSamplePoints(double fromParam, double toParam, double approxEps,
                                 QvGePoint2dArray& points, QvGeDoubleArray& params) const;
    // Cuts a copy of the curve at param. A parameter at or beyond an end leaves that side
    // empty and hands the whole curve over as the other piece.
    virtual void getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                std::unique_ptr<QvGeCurve2d>& piece2) const = 0;
    // Axis-aligned box of the curve (of a long stretch of it when unbounded).
    virtual QvGeBoundBlock2d boundBlock() const;
    virtual QvGeCurve2d& reverseParam() = 0;

  protected:
    QvGeCurve2d() = default;
    QvGeCurve2d(const QvGeCurve2d&) = default;
    QvGeCurve2d& operator=(const QvGeCurve2d&) = default;

    // Largest parameter step that keeps a chord within approxEps (curve-specific).
    virtual double sampleStep(double approxEps) const;
    // Parameter interval used for searching when the curve is unbounded.
    QvGeInterval searchInterval() const;
};
