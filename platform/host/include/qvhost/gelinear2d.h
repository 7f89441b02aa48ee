#pragma once
// Straight 2D curves: unbounded lines, rays and segments. All are a point and a direction with
// evalPoint(t) = point + t * direction; a segment runs over [0, 1] from start to end, a ray over
// [0, inf), a line over the whole axis.

#include "qvhost/gecurv2d.h"

class QvGeLine2d;

class QVGE_EXPORT QvGeLinearEnt2d : public QvGeCurve2d {
  public:
    bool isKindOf(QvGe::EntityId id) const override;
    bool isEqualTo(const QvGeEntity2d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeLinearEnt2d& transformBy(const QvGeMatrix2d& m) override;

    QvGePoint2d evalPoint(double param) const override { return m_point + m_dir * param; }
    QvGeVector2d evalDeriv(double) const override { return m_dir; }
    QvGePoint2d closestPointTo(const QvGePoint2d& point,
                               const QvGeTol& tol = QvGeContext::gTol) const override;
    double paramOf(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    bool getNormalPoint(const QvGePoint2d& point, double& param,
                        const QvGeTol& tol = QvGeContext::gTol) const override;
    double length(double fromParam, double toParam) const override;
    using QvGeCurve2d::length;
    QvGeLinearEnt2d& reverseParam() override;

    QvGePoint2d pointOnLine() const { return m_point; }
    // Unit direction (zero for a degenerate entity).
    QvGeVector2d direction() const { return m_dir.normal(); }
    void getLine(QvGeLine2d& line) const;
    // The line through point perpendicular to this.
    void getPerpLine(const QvGePoint2d& point, QvGeLine2d& line) const;

    // The single common point within both entities' bounds; false for parallel entities
    // (overlapping ones included: use overlap) and for points beyond either bound.
    [[nodiscard]] bool intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                                     const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGeLinearEnt2d& other, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerpendicularTo(const QvGeLinearEnt2d& other,
                           const QvGeTol& tol = QvGeContext::gTol) const;
    // Parallel and on one carrying line.
    bool isColinearTo(const QvGeLinearEnt2d& other, const QvGeTol& tol = QvGeContext::gTol) const;
    // The common part of two colinear entities (a segment, ray or line, or a zero-length segment
    // when they only touch); false when they are not colinear or do not meet.
    [[nodiscard]] bool overlap(const QvGeLinearEnt2d& other,
                               std::unique_ptr<QvGeLinearEnt2d>& overlap,
                               const QvGeTol& tol = QvGeContext::gTol) const;

  protected:
    QvGeLinearEnt2d() = default;
    QvGeLinearEnt2d(const QvGePoint2d& point, const QvGeVector2d& dir)
        : m_point(point), m_dir(dir) {}
    QvGeLinearEnt2d(const QvGeLinearEnt2d&) = default;
    QvGeLinearEnt2d& operator=(const QvGeLinearEnt2d&) = default;

    double sampleStep(double approxEps) const override;

    QvGePoint2d m_point;
    QvGeVector2d m_dir{1.0, 0.0};
};

class QVGE_EXPORT QvGeLine2d : public QvGeLinearEnt2d {
  public:
    static const QvGeLine2d kXAxis;
    static const QvGeLine2d kYAxis;

    QvGeLine2d() = default;
    QvGeLine2d(const QvGePoint2d& point, const QvGeVector2d& dir) : QvGeLinearEnt2d(point, dir) {}
    QvGeLine2d(const QvGePoint2d& p1, const QvGePoint2d& p2) : QvGeLinearEnt2d(p1, p2 - p1) {}

    QvGe::EntityId type() const override { return QvGe::kLine2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set(); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                        std::unique_ptr<QvGeCurve2d>& piece2) const override;

    QvGeLine2d& set(const QvGePoint2d& point, const QvGeVector2d& dir);
    QvGeLine2d& set(const QvGePoint2d& p1, const QvGePoint2d& p2);
};

class QVGE_EXPORT QvGeRay2d : public QvGeLinearEnt2d {
  public:
    QvGeRay2d() = default;
    QvGeRay2d(const QvGePoint2d& point, const QvGeVector2d& dir) : QvGeLinearEnt2d(point, dir) {}
    QvGeRay2d(const QvGePoint2d& p1, const QvGePoint2d& p2) : QvGeLinearEnt2d(p1, p2 - p1) {}

    QvGe::EntityId type() const override { return QvGe::kRay2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set().setLower(0.0); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                        std::unique_ptr<QvGeCurve2d>& piece2) const override;

    QvGeRay2d& set(const QvGePoint2d& point, const QvGeVector2d& dir);
    QvGeRay2d& set(const QvGePoint2d& p1, const QvGePoint2d& p2);
};

class QVGE_EXPORT QvGeLineSeg2d : public QvGeLinearEnt2d {
  public:
    QvGeLineSeg2d() = default;
    QvGeLineSeg2d(const QvGePoint2d& start, const QvGePoint2d& end)
        : QvGeLinearEnt2d(start, end - start) {}

    QvGe::EntityId type() const override { return QvGe::kLineSeg2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set(0.0, 1.0); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                        std::unique_ptr<QvGeCurve2d>& piece2) const override;
    QvGeBoundBlock2d boundBlock() const override;

    QvGeLineSeg2d& set(const QvGePoint2d& start, const QvGePoint2d& end);
    QvGeLineSeg2d& set(const QvGePoint2d& start, const QvGeVector2d& toEnd);

    QvGePoint2d startPoint() const { return m_point; }
    QvGePoint2d endPoint() const { return m_point + m_dir; }
    QvGePoint2d midPoint() const { return m_point + m_dir * 0.5; }
    using QvGeLinearEnt2d::length;
    double length() const { return m_dir.length(); }
    // The perpendicular bisector.
    void getBisector(QvGeLine2d& line) const;
};
