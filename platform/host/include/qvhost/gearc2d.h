#pragma once
// Circular arcs in the plane. The parameter is the angle swept from the reference vector in the
// arc's own sense (counter-clockwise, or clockwise when isClockWise), from startAng to endAng.

#include "qvhost/gelinear2d.h"

class QVGE_EXPORT QvGeCircArc2d : public QvGeCurve2d {
  public:
    // The unit circle around the origin.
    QvGeCircArc2d() = default;
    // A full circle.
    QvGeCircArc2d(const QvGePoint2d& center, double radius);
    // A negative radius is taken by its size. An end angle below the start angle is taken
    // one turn further; a sweep above a full turn is cut to one turn.
    QvGeCircArc2d(const QvGePoint2d& center, double radius, double startAng, double endAng,
                  const QvGeVector2d& refVec = QvGeVector2d::kXAxis, bool isClockWise = false);
    // The arc from p1 through p2 to p3; see set.
    QvGeCircArc2d(const QvGePoint2d& p1, const QvGePoint2d& p2, const QvGePoint2d& p3);

    QvGe::EntityId type() const override { return QvGe::kCircArc2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    bool isEqualTo(const QvGeEntity2d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    // The radius follows the scale of the matrix; mirroring turns the sense.
    QvGeCircArc2d& transformBy(const QvGeMatrix2d& m) override;

    void getInterval(QvGeInterval& interval) const override { interval.set(m_startAng, m_endAng); }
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
    QvGeCircArc2d& reverseParam() override;

    QvGeCircArc2d& set(const QvGePoint2d& center, double radius);
    QvGeCircArc2d& set(const QvGePoint2d& center, double radius, double startAng, double endAng,
                       const QvGeVector2d& refVec = QvGeVector2d::kXAxis, bool isClockWise = false);
    // The arc from p1 through p2 to p3. Coincident or collinear points leave the arc unchanged
    // and say why in error.
    QvGeCircArc2d& set(const QvGePoint2d& p1, const QvGePoint2d& p2, const QvGePoint2d& p3);
    QvGeCircArc2d& set(const QvGePoint2d& p1, const QvGePoint2d& p2, const QvGePoint2d& p3,
                       QvGe::ErrorCondition& error);
    QvGeCircArc2d& setCenter(const QvGePoint2d& center);
    QvGeCircArc2d& setRadius(double radius);
    QvGeCircArc2d& setAngles(double startAng, double endAng);
    QvGeCircArc2d& setRefVec(const QvGeVector2d& refVec);
    QvGeCircArc2d& setToComplement();

    QvGePoint2d center() const { return m_center; }
    double radius() const { return m_radius; }
    double startAng() const { return m_startAng; }
    double endAng() const { return m_endAng; }
    QvGeVector2d refVec() const { return m_refVec; }
    bool isClockWise() const { return m_clockWise; }
    QvGePoint2d startPoint() const { return evalPoint(m_startAng); }
    QvGePoint2d endPoint() const { return evalPoint(m_endAng); }
    bool isFullCircle() const;
    // Strictly inside the circle.
    bool isInside(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const;

    // The tangent line at a point of the arc; false when the point is not on it.
    [[nodiscard]] bool tangent(const QvGePoint2d& point, QvGeLine2d& line,
                               const QvGeTol& tol = QvGeContext::gTol) const;
    // Meeting points with a linear entity within both bounds (0, 1 or 2; one for a tangent).
    [[nodiscard]] bool intersectWith(const QvGeLinearEnt2d& line, int& count, QvGePoint2d& p1,
                                     QvGePoint2d& p2, const QvGeTol& tol = QvGeContext::gTol) const;
    [[nodiscard]] bool intersectWith(const QvGeCircArc2d& arc, int& count, QvGePoint2d& p1,
                                     QvGePoint2d& p2, const QvGeTol& tol = QvGeContext::gTol) const;

  protected:
    double sampleStep(double approxEps) const override;

  private:
    // Sweep parameter of a direction from the centre, in [0, 2 pi).
    double angleOfDirection(const QvGeVector2d& dir) const;
    // Whether a sweep parameter lies in the arc's interval (allowing one turn of wrap).
    bool paramWithin(double param, double& inInterval, const QvGeTol& tol) const;

    QvGePoint2d m_center;
    double m_radius = 1.0;
    double m_startAng = 0.0;
    double m_endAng = QvGe::k2Pi;
    QvGeVector2d m_refVec{1.0, 0.0};
    bool m_clockWise = false;
};
