#pragma once
// 4x4 affine (and projective) transform of 3D space; points are columns, p' = M p.

#include "qvhost/gepnt3d.h"
#include "qvhost/gescl3d.h"

class QvGeLine3d;
class QvGePlane;

class QVGE_EXPORT QvGeMatrix3d {
  public:
    static const QvGeMatrix3d kIdentity;

    constexpr QvGeMatrix3d()
        : entry{{1.0, 0.0, 0.0, 0.0},
                {0.0, 1.0, 0.0, 0.0},
                {0.0, 0.0, 1.0, 0.0},
                {0.0, 0.0, 0.0, 1.0}} {}

    double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
    double& operator()(unsigned row, unsigned column) { return entry[row][column]; }

    QvGeMatrix3d operator*(const QvGeMatrix3d& m) const;
    QvGeMatrix3d& operator*=(const QvGeMatrix3d& m) { return postMultBy(m); }
    QvGePoint3d operator*(const QvGePoint3d& p) const;
    QvGeVector3d operator*(const QvGeVector3d& v) const;

    QvGeMatrix3d& setToIdentity();
    // this = m * this (m applied after this).
    QvGeMatrix3d& preMultBy(const QvGeMatrix3d& m);
    // this = this * m (m applied before this).
    QvGeMatrix3d& postMultBy(const QvGeMatrix3d& m);
    QvGeMatrix3d& setToProduct(const QvGeMatrix3d& a, const QvGeMatrix3d& b);

    // Inverse by Gauss-Jordan with partial pivoting; the identity when singular.
    QvGeMatrix3d inverse() const;
    [[nodiscard]] bool inverse(QvGeMatrix3d& result, double tol = 1e-12) const;
    // Leaves the matrix unchanged when it is singular.
    QvGeMatrix3d& invert();
    QvGeMatrix3d transpose() const;
    QvGeMatrix3d& transposeIt();
    double det() const;
    // Singular when the determinant is negligible against the size of the entries.
    bool isSingular(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isEqualTo(const QvGeMatrix3d& m, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const QvGeMatrix3d& m) const { return !isEqualTo(m); }
    // Columns orthogonal and of equal (uniform) or arbitrary non-zero length.
    bool isUniScaledOrtho(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isScaledOrtho(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isPerspective(const QvGeTol& tol = QvGeContext::gTol) const;

    // Largest length of the images of the unit axes.
    double scale() const;
    // Translation part (last column).
    QvGeVector3d translation() const;
    QvGeMatrix3d& setTranslation(const QvGeVector3d& v);

    QvGeMatrix3d& setToTranslation(const QvGeVector3d& v);
    QvGeMatrix3d& setToRotation(double angle, const QvGeVector3d& axis,
                                const QvGePoint3d& center = QvGePoint3d::kOrigin);
    QvGeMatrix3d& setToScaling(double factor, const QvGePoint3d& center = QvGePoint3d::kOrigin);
    QvGeMatrix3d& setToScaling(const QvGeScale3d& factors,
                               const QvGePoint3d& center = QvGePoint3d::kOrigin);
    QvGeMatrix3d& setToMirroring(const QvGePlane& plane);
    QvGeMatrix3d& setToMirroring(const QvGePoint3d& point);
    QvGeMatrix3d& setToMirroring(const QvGeLine3d& line);
    // Parallel projection onto the plane along dir; identity when dir runs parallel to it.
    QvGeMatrix3d& setToProjection(const QvGePlane& plane, const QvGeVector3d& dir);
    // Maps the world axes onto the given origin and axes (axes are columns, not normalised).
    QvGeMatrix3d& setCoordSystem(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                 const QvGeVector3d& yAxis, const QvGeVector3d& zAxis);
    void getCoordSystem(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis,
                        QvGeVector3d& zAxis) const;
    // Maps the "from" system onto the "to" system (each given by origin and axes).
    QvGeMatrix3d& setToAlignCoordSys(const QvGePoint3d& fromOrigin, const QvGeVector3d& fromX,
                                     const QvGeVector3d& fromY, const QvGeVector3d& fromZ,
                                     const QvGePoint3d& toOrigin, const QvGeVector3d& toX,
                                     const QvGeVector3d& toY, const QvGeVector3d& toZ);
    // World to the plane's own system by the arbitrary-axis rule (normal becomes z).
    QvGeMatrix3d& setToWorldToPlane(const QvGeVector3d& normal);
    QvGeMatrix3d& setToWorldToPlane(const QvGePlane& plane);
    QvGeMatrix3d& setToPlaneToWorld(const QvGeVector3d& normal);
    QvGeMatrix3d& setToPlaneToWorld(const QvGePlane& plane);

    static QvGeMatrix3d translation(const QvGeVector3d& v);
    static QvGeMatrix3d rotation(double angle, const QvGeVector3d& axis,
                                 const QvGePoint3d& center = QvGePoint3d::kOrigin);
    static QvGeMatrix3d scaling(double factor, const QvGePoint3d& center = QvGePoint3d::kOrigin);
    static QvGeMatrix3d scaling(const QvGeScale3d& factors,
                                const QvGePoint3d& center = QvGePoint3d::kOrigin);
    static QvGeMatrix3d mirroring(const QvGePlane& plane);
    static QvGeMatrix3d mirroring(const QvGePoint3d& point);
    static QvGeMatrix3d mirroring(const QvGeLine3d& line);
    static QvGeMatrix3d projection(const QvGePlane& plane, const QvGeVector3d& dir);
    static QvGeMatrix3d alignCoordSys(const QvGePoint3d& fromOrigin, const QvGeVector3d& fromX,
                                      const QvGeVector3d& fromY, const QvGeVector3d& fromZ,
                                      const QvGePoint3d& toOrigin, const QvGeVector3d& toX,
                                      const QvGeVector3d& toY, const QvGeVector3d& toZ);
    static QvGeMatrix3d worldToPlane(const QvGeVector3d& normal);
    static QvGeMatrix3d worldToPlane(const QvGePlane& plane);
    static QvGeMatrix3d planeToWorld(const QvGeVector3d& normal);
    static QvGeMatrix3d planeToWorld(const QvGePlane& plane);

    double entry[4][4];
};

inline constexpr QvGeMatrix3d QvGeMatrix3d::kIdentity{};
