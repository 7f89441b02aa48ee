#pragma once
// A 2D polyline through fit points joined by straight segments; the parameter of fit point i is
// i, and the segment from point i to point i + 1 runs over [i, i + 1].

#include "qvhost/gecurv2d.h"

class QVGE_EXPORT QvGePolyline2d : public QvGeCurve2d {
  public:
    QvGePolyline2d() = default;
    explicit QvGePolyline2d(const QvGePoint2dArray& points) : m_points(points) {}

    QvGe::EntityId type() const override { return QvGe::kPolyline2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    bool isEqualTo(const QvGeEntity2d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGePolyline2d& transformBy(const QvGeMatrix2d& m) override;

    // [0, n - 1]; a polyline without points has the interval [0, 0].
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
    QvGePolyline2d& reverseParam() override;
    // Every fit point between the parameters (the chords are the polyline itself).
    void getSamplePoints(double fromParam, double toParam, double approxEps,
                         QvGePoint2dArray& points, QvGeDoubleArray& params) const override;
    using QvGeCurve2d::getSamplePoints;

    int numFitPoints() const { return m_points.length(); }
    QvGePoint2d fitPointAt(int index) const { return m_points[index]; }
    QvGePolyline2d& setFitPointAt(int index, const QvGePoint2d& point);
    QvGePolyline2d& appendFitPoint(const QvGePoint2d& point);
    QvGePolyline2d& insertFitPointAt(int index, const QvGePoint2d& point);
    QvGePolyline2d& removeFitPointAt(int index);
    QvGePolyline2d& setFitPoints(const QvGePoint2dArray& points);
    const QvGePoint2dArray& fitPoints() const { return m_points; }
    void getFitPoints(QvGePoint2dArray& points) const { points = m_points; }
    QvGePolyline2d& reset() {
        m_points.removeAll();
        return *this;
    }

  protected:
    double sampleStep(double approxEps) const override;

  private:
    // Segment index holding param, clamped to the valid segments.
    int segmentOf(double param) const;

    QvGePoint2dArray m_points;
};
