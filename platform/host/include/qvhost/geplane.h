#pragma once
// Planes. A planar entity has an origin and two in-plane axes u and v (its parameter frame);
// the normal is the unit vector of u x v.

#include "qvhost/geent3d.h"

class QvGeLine3d;
class QvGeLinearEnt3d;

class QVGE_EXPORT QvGePlanarEnt : public QvGeEntity3d {
  public:
    bool isKindOf(QvGe::EntityId id) const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGePlanarEnt& transformBy(const QvGeMatrix3d& m) override;

    QvGeVector3d normal() const { return m_normal; }
    QvGePoint3d pointOnPlane() const { return m_origin; }
    void getCoordSystem(QvGePoint3d& origin, QvGeVector3d& uAxis, QvGeVector3d& vAxis) const;
    void get(QvGePoint3d& origin, QvGeVector3d& uAxis, QvGeVector3d& vAxis) const {
        getCoordSystem(origin, uAxis, vAxis);
    }
    // The plane point with parameters (u, v).
    QvGePoint3d evalPoint(const QvGePoint2d& param) const;
    QvGePoint3d evalPoint(double u, double v) const { return evalPoint(QvGePoint2d(u, v)); }
    // Parameters (u, v) of the point's orthogonal projection onto the plane.
    QvGePoint2d paramOf(const QvGePoint3d& point) const;
    QvGePoint3d closestPointTo(const QvGePoint3d& point) const;
    double distanceTo(const QvGePoint3d& point) const;
    // Positive on the side the normal points to.
    double signedDistanceTo(const QvGePoint3d& point) const;

    bool isParallelTo(const QvGePlanarEnt& other, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isParallelTo(const QvGeLinearEnt3d& line, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerpendicularTo(const QvGePlanarEnt& other,
                           const QvGeTol& tol = QvGeContext::gTol) const;
    // Same plane as a point set (either orientation).
    bool isCoplanarTo(const QvGePlanarEnt& other, const QvGeTol& tol = QvGeContext::gTol) const;
    // Flips the normal by reversing the v axis.
    QvGePlanarEnt& reverseNormal();

  protected:
    QvGePlanarEnt();
    QvGePlanarEnt(const QvGePlanarEnt&) = default;
    QvGePlanarEnt& operator=(const QvGePlanarEnt&) = default;

    // Takes origin and axes; false (and no change) when the axes are parallel or zero.
    bool setFrame(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis);

    QvGePoint3d m_origin;
    QvGeVector3d m_uAxis{1.0, 0.0, 0.0};
    QvGeVector3d m_vAxis{0.0, 1.0, 0.0};
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
};

class QVGE_EXPORT QvGePlane : public QvGePlanarEnt {
  public:
    static const QvGePlane kXYPlane;
    static const QvGePlane kYZPlane;
    static const QvGePlane kZXPlane;

    // The XY plane.
    QvGePlane() = default;
    QvGePlane(const QvGePoint3d& origin, const QvGeVector3d& normal) { set(origin, normal); }
    QvGePlane(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis) {
        set(origin, uAxis, vAxis);
    }
    QvGePlane(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3) {
        set(p1, p2, p3);
    }
    QvGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

    QvGe::EntityId type() const override { return QvGe::kPlane; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;

    // Through origin with the normal; the in-plane axes follow the arbitrary-axis rule.
    // A zero normal leaves the plane unchanged.
    QvGePlane& set(const QvGePoint3d& origin, const QvGeVector3d& normal);
    QvGePlane& set(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis);
    // Origin p1, u axis towards p2, v axis towards p3. Unchanged for collinear points.
    QvGePlane& set(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3);
    // a x + b y + c z + d = 0.
    QvGePlane& set(double a, double b, double c, double d);
    QvGePlane& setByOriginAndNormal(const QvGePoint3d& origin, const QvGeVector3d& normal) {
        return set(origin, normal);
    }
    void getCoefficients(double& a, double& b, double& c, double& d) const;

    // The line where the planes meet; false for parallel planes.
    [[nodiscard]] bool intersectWith(const QvGePlane& other, QvGeLine3d& line,
                                     const QvGeTol& tol = QvGeContext::gTol) const;
    // Where the linear entity crosses this plane (within its bounds); false when parallel.
    [[nodiscard]] bool intersectWith(const QvGeLinearEnt3d& line, QvGePoint3d& point,
                                     const QvGeTol& tol = QvGeContext::gTol) const;
};
