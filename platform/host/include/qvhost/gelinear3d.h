#pragma once
// Straight 3D curves: unbounded lines, rays and segments. All are a point and a direction with
// evalPoint(t) = point + t * direction; a segment runs over [0, 1] from start to end, a ray over
// [0, inf), a line over the whole axis.

#include "qvhost/gecurv3d.h"

class QvGeLine3d;
class QvGePlanarEnt;

class QVGE_EXPORT QvGeLinearEnt3d : public QvGeCurve3d {
  public:
    bool isKindOf(QvGe::EntityId id) const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeLinearEnt3d& transformBy(const QvGeMatrix3d& m) override;

    QvGePoint3d evalPoint(double param) const override { return m_point + m_dir * param; }
    QvGeVector3d evalDeriv(double) const override { return m_dir; }
    using QvGeCurve3d::closestPointTo;
    QvGePoint3d closestPointTo(const QvGePoint3d& point,
                               const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGePoint3d projClosestPointTo(const QvGePoint3d& point, const QvGeVector3d& projectDirection,
                                   const QvGeTol& tol = QvGeContext::gTol) const override;
    double paramOf(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    bool getNormalPoint(const QvGePoint3d& point, double& param,
                        const QvGeTol& tol = QvGeContext::gTol) const override;
    double length(double fromParam, double toParam) const override;
    using QvGeCurve3d::length;
    QvGeLinearEnt3d& reverseParam() override;

    QvGePoint3d pointOnLine() const { return m_point; }
    QvGeVector3d direction() const { return m_dir.normal(); }
    void getLine(QvGeLine3d& line) const;
    // The plane through point normal to this.
    void getPerpPlane(const QvGePoint3d& point, QvGePlane& plane) const;

    // The single common point within both bounds; false for parallel, skew (farther apart than
    // the equal-point tolerance) or out-of-bounds cases.
    [[nodiscard]] bool intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                                     const QvGeTol& tol = QvGeContext::gTol) const;
    // The point where this meets the plane within its bounds; false when parallel to it.
    [[nodiscard]] bool intersectWith(const QvGePlanarEnt& plane, QvGePoint3d& point,
                                     const QvGeTol& tol = QvGeContext::gTol) const;
    // Closest points of the two carrying lines; false when they are parallel.
    [[nodiscard]] bool closestPointsTo(const QvGeLinearEnt3d& other, QvGePoint3d& onThis,
                                       QvGePoint3d& onOther,
                                       const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGeLinearEnt3d& other, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGePlanarEnt& plane, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerpendicularTo(const QvGeLinearEnt3d& other,
                           const QvGeTol& tol = QvGeContext::gTol) const;
    bool isColinearTo(const QvGeLinearEnt3d& other, const QvGeTol& tol = QvGeContext::gTol) const;
    // Both ends (or the carrying line) in the plane.
    bool isOn(const QvGePlanarEnt& plane, const QvGeTol& tol = QvGeContext::gTol) const;
    using QvGeCurve3d::isOn;
    [[nodiscard]] bool overlap(const QvGeLinearEnt3d& other,
                               std::unique_ptr<QvGeLinearEnt3d>& overlap,
                               const QvGeTol& tol = QvGeContext::gTol) const;

  protected:
    QvGeLinearEnt3d() = default;
    QvGeLinearEnt3d(const QvGePoint3d& point, const QvGeVector3d& dir)
        : m_point(point), m_dir(dir) {}
    QvGeLinearEnt3d(const QvGeLinearEnt3d&) = default;
    QvGeLinearEnt3d& operator=(const QvGeLinearEnt3d&) = default;

    double sampleStep(double approxEps) const override;

    QvGePoint3d m_point;
    QvGeVector3d m_dir{1.0, 0.0, 0.0};
};

class QVGE_EXPORT QvGeLine3d : public QvGeLinearEnt3d {
  public:
    static const QvGeLine3d kXAxis;
    static const QvGeLine3d kYAxis;
    static const QvGeLine3d kZAxis;

    QvGeLine3d() = default;
    QvGeLine3d(const QvGePoint3d& point, const QvGeVector3d& dir) : QvGeLinearEnt3d(point, dir) {}
    QvGeLine3d(const QvGePoint3d& p1, const QvGePoint3d& p2) : QvGeLinearEnt3d(p1, p2 - p1) {}

    QvGe::EntityId type() const override { return QvGe::kLine3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set(); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;

    QvGeLine3d& set(const QvGePoint3d& point, const QvGeVector3d& dir);
    QvGeLine3d& set(const QvGePoint3d& p1, const QvGePoint3d& p2);
};

class QVGE_EXPORT QvGeRay3d : public QvGeLinearEnt3d {
  public:
    QvGeRay3d() = default;
    QvGeRay3d(const QvGePoint3d& point, const QvGeVector3d& dir) : QvGeLinearEnt3d(point, dir) {}
    QvGeRay3d(const QvGePoint3d& p1, const QvGePoint3d& p2) : QvGeLinearEnt3d(p1, p2 - p1) {}

    QvGe::EntityId type() const override { return QvGe::kRay3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set().setLower(0.0); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;

    QvGeRay3d& set(const QvGePoint3d& point, const QvGeVector3d& dir);
    QvGeRay3d& set(const QvGePoint3d& p1, const QvGePoint3d& p2);
};

class QVGE_EXPORT QvGeLineSeg3d : public QvGeLinearEnt3d {
  public:
    QvGeLineSeg3d() = default;
    QvGeLineSeg3d(const QvGePoint3d& start, const QvGePoint3d& end)
        : QvGeLinearEnt3d(start, end - start) {}

    QvGe::EntityId type() const override { return QvGe::kLineSeg3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    void getInterval(QvGeInterval& interval) const override { interval.set(0.0, 1.0); }
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;
    QvGeBoundBlock3d boundBlock() const override;

    QvGeLineSeg3d& set(const QvGePoint3d& start, const QvGePoint3d& end);
    QvGeLineSeg3d& set(const QvGePoint3d& start, const QvGeVector3d& toEnd);

    QvGePoint3d startPoint() const { return m_point; }
    QvGePoint3d endPoint() const { return m_point + m_dir; }
    QvGePoint3d midPoint() const { return m_point + m_dir * 0.5; }
    using QvGeLinearEnt3d::length;
    double length() const { return m_dir.length(); }
    // The plane through the middle normal to the segment.
    void getBisector(QvGePlane& plane) const;
};
