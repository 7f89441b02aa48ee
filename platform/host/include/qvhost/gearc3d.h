#pragma once
// Circular arcs in space: centre, unit normal, unit reference vector in the arc's plane, radius;
// the parameter is the angle counter-clockwise about the normal from the reference vector,
// running from startAng to endAng.

#include "qvhost/gelinear3d.h"

class QvGePlane;

class QVGE_EXPORT QvGeCircArc3d : public QvGeCurve3d {
  public:
    // The unit circle around the origin in the XY plane.
    QvGeCircArc3d() = default;
    QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal, double radius);
    QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal, const QvGeVector3d& refVec,
                  double radius, double startAng, double endAng);
    QvGeCircArc3d(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3);

    QvGe::EntityId type() const override { return QvGe::kCircArc3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeCircArc3d& transformBy(const QvGeMatrix3d& m) override;

    void getInterval(QvGeInterval& interval) const override { interval.set(m_startAng, m_endAng); }
    QvGePoint3d evalPoint(double param) const override;
    QvGeVector3d evalDeriv(double param) const override;
    using QvGeCurve3d::closestPointTo;
    QvGePoint3d closestPointTo(const QvGePoint3d& point,
                               const QvGeTol& tol = QvGeContext::gTol) const override;
    double paramOf(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    double length(double fromParam, double toParam) const override;
    using QvGeCurve3d::length;
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;
    QvGeBoundBlock3d boundBlock() const override;
    QvGeCircArc3d& reverseParam() override;

    // A zero normal or (for the reference vector) one parallel to the normal is replaced by a
    // valid choice: the arbitrary-axis reference of the normal.
    QvGeCircArc3d& set(const QvGePoint3d& center, const QvGeVector3d& normal, double radius);
    QvGeCircArc3d& set(const QvGePoint3d& center, const QvGeVector3d& normal,
                       const QvGeVector3d& refVec, double radius, double startAng, double endAng);
    // The arc from p1 through p2 to p3. Coincident or collinear points leave the arc unchanged.
    QvGeCircArc3d& set(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3);
    QvGeCircArc3d& set(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3,
                       QvGe::ErrorCondition& error);
    QvGeCircArc3d& setCenter(const QvGePoint3d& center);
    QvGeCircArc3d& setRadius(double radius);
    QvGeCircArc3d& setAngles(double startAng, double endAng);
    QvGeCircArc3d& setAxes(const QvGeVector3d& normal, const QvGeVector3d& refVec);

    QvGePoint3d center() const { return m_center; }
    QvGeVector3d normal() const { return m_normal; }
    QvGeVector3d refVec() const { return m_refVec; }
    double radius() const { return m_radius; }
    double startAng() const { return m_startAng; }
    double endAng() const { return m_endAng; }
    QvGePoint3d startPoint() const { return evalPoint(m_startAng); }
    QvGePoint3d endPoint() const { return evalPoint(m_endAng); }
    bool isFullCircle() const;
    // The arc's plane: origin at the centre, u the reference vector.
    void getPlane(QvGePlane& plane) const;

    [[nodiscard]] bool tangent(const QvGePoint3d& point, QvGeLine3d& line,
                               const QvGeTol& tol = QvGeContext::gTol) const;
    // Meeting points with a linear entity (0, 1 or 2): crossing through the arc's plane or
    // lying in it.
    [[nodiscard]] bool intersectWith(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1,
                                     QvGePoint3d& p2, const QvGeTol& tol = QvGeContext::gTol) const;

  protected:
    double sampleStep(double approxEps) const override;

  private:
    double angleOfDirection(const QvGeVector3d& dir) const;
    bool paramWithin(double param, double& inInterval, const QvGeTol& tol) const;

    QvGePoint3d m_center;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    QvGeVector3d m_refVec{1.0, 0.0, 0.0};
    double m_radius = 1.0;
    double m_startAng = 0.0;
    double m_endAng = QvGe::k2Pi;
};
