#pragma once
// Interpolating cubic spline in space through fit points. The parameter is the cumulative chord
// length between fit points; end derivatives (with respect to that parameter) may be given, a
// zero end derivative leaves that end free (zero curvature).

#include <vector>

#include "qvhost/gecurv3d.h"

class QVGE_EXPORT QvGeCubicSplineCurve3d : public QvGeCurve3d {
  public:
    QvGeCubicSplineCurve3d() = default;
    // Fit points closer than the tolerance's equal-point distance to the previous one are
    // dropped (they would give a zero parameter step).
    explicit QvGeCubicSplineCurve3d(const QvGePoint3dArray& fitPoints,
                                    const QvGeTol& fitTol = QvGeContext::gTol);
    QvGeCubicSplineCurve3d(const QvGePoint3dArray& fitPoints, const QvGeVector3d& startDeriv,
                           const QvGeVector3d& endDeriv, const QvGeTol& fitTol = QvGeContext::gTol);

    QvGe::EntityId type() const override { return QvGe::kCubicSplineCurve3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    // Exact for rigid motions and uniform scaling; any other transform moves the fit points and
    // end derivatives and fits again.
    QvGeCubicSplineCurve3d& transformBy(const QvGeMatrix3d& m) override;

    void getInterval(QvGeInterval& interval) const override { interval.set(m_lower, m_upper); }
    QvGePoint3d evalPoint(double param) const override;
    QvGeVector3d evalDeriv(double param) const override;
    // Integrated piece by piece (each piece is a polynomial).
    double length(double fromParam, double toParam) const override;
    using QvGeCurve3d::length;
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;
    QvGeCubicSplineCurve3d& reverseParam() override;

    int numFitPoints() const { return static_cast<int>(m_points.size()); }
    QvGePoint3d fitPointAt(int index) const { return m_points.at(static_cast<size_t>(index)); }
    QvGeVector3d startDeriv() const { return m_startDeriv; }
    QvGeVector3d endDeriv() const { return m_endDeriv; }
    const QvGeTol& fitTolerance() const { return m_fitTol; }

  protected:
    double sampleStep(double approxEps) const override;

  private:
    void fit(const QvGePoint3dArray& fitPoints);
    void solve();
    int segmentOf(double param) const;

    std::vector<QvGePoint3d> m_points;
    std::vector<double> m_knots;         // chord-length parameter of each fit point
    std::vector<QvGeVector3d> m_second;  // second derivative at each fit point
    QvGeVector3d m_startDeriv;
    QvGeVector3d m_endDeriv;
    QvGeTol m_fitTol;
    double m_lower = 0.0;  // the part of the spline in use (after splitting)
    double m_upper = 0.0;
};
