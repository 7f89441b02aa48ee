#pragma once
// Composite curves: a chain of curves owned by the composite. Curve i covers the parameters
// [i, i + 1], mapped linearly onto that curve's own (bounded) interval.

#include <vector>

#include "qvhost/gecurv2d.h"
#include "qvhost/gecurv3d.h"

class QVGE_EXPORT QvGeCompositeCurve2d : public QvGeCurve2d {
  public:
    QvGeCompositeCurve2d() = default;
    // Unbounded curves are refused (left out).
    explicit QvGeCompositeCurve2d(std::vector<std::unique_ptr<QvGeCurve2d>> curves);
    QvGeCompositeCurve2d(const QvGeCompositeCurve2d& other);
    QvGeCompositeCurve2d& operator=(const QvGeCompositeCurve2d& other);
    QvGeCompositeCurve2d(QvGeCompositeCurve2d&&) = default;
    QvGeCompositeCurve2d& operator=(QvGeCompositeCurve2d&&) = default;

    QvGe::EntityId type() const override { return QvGe::kCompositeCrv2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    bool isEqualTo(const QvGeEntity2d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeCompositeCurve2d& transformBy(const QvGeMatrix2d& m) override;

    void getInterval(QvGeInterval& interval) const override;
    QvGePoint2d evalPoint(double param) const override;
    QvGeVector2d evalDeriv(double param) const override;
    QvGePoint2d closestPointTo(const QvGePoint2d& point,
                               const QvGeTol& tol = QvGeContext::gTol) const override;
    double paramOf(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    double length(double fromParam, double toParam) const override;
    using QvGeCurve2d::length;
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                        std::unique_ptr<QvGeCurve2d>& piece2) const override;
    QvGeBoundBlock2d boundBlock() const override;
    QvGeCompositeCurve2d& reverseParam() override;
    // Each curve's own samples over the part it covers.
    void getSamplePoints(double fromParam, double toParam, double approxEps,
                         QvGePoint2dArray& points, QvGeDoubleArray& params) const override;
    using QvGeCurve2d::getSamplePoints;

    // False (and the curve not taken) for an unbounded or null curve.
    bool appendCurve(std::unique_ptr<QvGeCurve2d> curve);
    void setCurveList(std::vector<std::unique_ptr<QvGeCurve2d>> curves);
    int numCurves() const { return static_cast<int>(m_curves.size()); }
    const QvGeCurve2d& curveAt(int index) const { return *m_curves.at(static_cast<size_t>(index)); }
    void getCurveList(std::vector<const QvGeCurve2d*>& curves) const;

  private:
    // Curve index and its own parameter for a composite parameter.
    int localParam(double param, double& local) const;

    std::vector<std::unique_ptr<QvGeCurve2d>> m_curves;
};

class QVGE_EXPORT QvGeCompositeCurve3d : public QvGeCurve3d {
  public:
    QvGeCompositeCurve3d() = default;
    explicit QvGeCompositeCurve3d(std::vector<std::unique_ptr<QvGeCurve3d>> curves);
    QvGeCompositeCurve3d(const QvGeCompositeCurve3d& other);
    QvGeCompositeCurve3d& operator=(const QvGeCompositeCurve3d& other);
    QvGeCompositeCurve3d(QvGeCompositeCurve3d&&) = default;
    QvGeCompositeCurve3d& operator=(QvGeCompositeCurve3d&&) = default;

    QvGe::EntityId type() const override { return QvGe::kCompositeCrv3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeCompositeCurve3d& transformBy(const QvGeMatrix3d& m) override;

    void getInterval(QvGeInterval& interval) const override;
    QvGePoint3d evalPoint(double param) const override;
    QvGeVector3d evalDeriv(double param) const override;
    using QvGeCurve3d::closestPointTo;
    QvGePoint3d closestPointTo(const QvGePoint3d& point,
                               const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGePoint3d projClosestPointTo(const QvGePoint3d& point, const QvGeVector3d& projectDirection,
                                   const QvGeTol& tol = QvGeContext::gTol) const override;
    double paramOf(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    double length(double fromParam, double toParam) const override;
    using QvGeCurve3d::length;
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;
    QvGeBoundBlock3d boundBlock() const override;
    QvGeCompositeCurve3d& reverseParam() override;
    // Each curve's own samples over the part it covers.
    void getSamplePoints(double fromParam, double toParam, double approxEps,
                         QvGePoint3dArray& points, QvGeDoubleArray& params) const override;
    using QvGeCurve3d::getSamplePoints;

    bool appendCurve(std::unique_ptr<QvGeCurve3d> curve);
    void setCurveList(std::vector<std::unique_ptr<QvGeCurve3d>> curves);
    int numCurves() const { return static_cast<int>(m_curves.size()); }
    const QvGeCurve3d& curveAt(int index) const { return *m_curves.at(static_cast<size_t>(index)); }
    void getCurveList(std::vector<const QvGeCurve3d*>& curves) const;

  private:
    int localParam(double param, double& local) const;

    std::vector<std::unique_ptr<QvGeCurve3d>> m_curves;
};
