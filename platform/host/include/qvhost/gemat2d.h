#pragma once
// 3x3 affine transform of the plane; points are columns, p' = M p.

#include "qvhost/gepnt2d.h"

class QvGeLine2d;

class QVGE_EXPORT QvGeMatrix2d {
  public:
    static const QvGeMatrix2d kIdentity;

    constexpr QvGeMatrix2d() : entry{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

    double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
    double& operator()(unsigned row, unsigned column) { return entry[row][column]; }

    QvGeMatrix2d operator*(const QvGeMatrix2d& m) const;
    QvGeMatrix2d& operator*=(const QvGeMatrix2d& m) { return postMultBy(m); }
    QvGePoint2d operator*(const QvGePoint2d& p) const;
    QvGeVector2d operator*(const QvGeVector2d& v) const;

    QvGeMatrix2d& setToIdentity();
    // this = m * this (m applied after this).
    QvGeMatrix2d& preMultBy(const QvGeMatrix2d& m);
    // this = this * m (m applied before this).
    QvGeMatrix2d& postMultBy(const QvGeMatrix2d& m);
    QvGeMatrix2d& setToProduct(const QvGeMatrix2d& a, const QvGeMatrix2d& b);

    // The identity when singular.
    QvGeMatrix2d inverse() const;
    [[nodiscard]] bool inverse(QvGeMatrix2d& result, double tol = 1e-12) const;
    // Leaves the matrix unchanged when it is singular.
    QvGeMatrix2d& invert();
    QvGeMatrix2d transpose() const;
    double det() const;
    bool isSingular(const QvGeTol& tol = QvGeContext::gTol) const;
    bool isEqualTo(const QvGeMatrix2d& m, const QvGeTol& tol = QvGeContext::gTol) const;
    bool operator==(const QvGeMatrix2d& m) const { return isEqualTo(m); }
    bool operator!=(const QvGeMatrix2d& m) const { return !isEqualTo(m); }
    bool isUniScaledOrtho(const QvGeTol& tol = QvGeContext::gTol) const;

    // Largest length of the images of the unit axes.
    double scale() const;
    QvGeVector2d translation() const;
    QvGeMatrix2d& setTranslation(const QvGeVector2d& v);

    QvGeMatrix2d& setToTranslation(const QvGeVector2d& v);
    QvGeMatrix2d& setToRotation(double angle, const QvGePoint2d& center = QvGePoint2d::kOrigin);
    QvGeMatrix2d& setToScaling(double factor, const QvGePoint2d& center = QvGePoint2d::kOrigin);
    QvGeMatrix2d& setToMirroring(const QvGePoint2d& point);
    QvGeMatrix2d& setToMirroring(const QvGeLine2d& line);
    QvGeMatrix2d& setCoordSystem(const QvGePoint2d& origin, const QvGeVector2d& xAxis,
                                 const QvGeVector2d& yAxis);
    void getCoordSystem(QvGePoint2d& origin, QvGeVector2d& xAxis, QvGeVector2d& yAxis) const;
    QvGeMatrix2d& setToAlignCoordSys(const QvGePoint2d& fromOrigin, const QvGeVector2d& fromX,
                                     const QvGeVector2d& fromY, const QvGePoint2d& toOrigin,
                                     const QvGeVector2d& toX, const QvGeVector2d& toY);

    static QvGeMatrix2d translation(const QvGeVector2d& v);
    static QvGeMatrix2d rotation(double angle, const QvGePoint2d& center = QvGePoint2d::kOrigin);
    static QvGeMatrix2d scaling(double factor, const QvGePoint2d& center = QvGePoint2d::kOrigin);
    static QvGeMatrix2d mirroring(const QvGePoint2d& point);
    static QvGeMatrix2d mirroring(const QvGeLine2d& line);
    static QvGeMatrix2d alignCoordSys(const QvGePoint2d& fromOrigin, const QvGeVector2d& fromX,
                                      const QvGeVector2d& fromY, const QvGePoint2d& toOrigin,
                                      const QvGeVector2d& toX, const QvGeVector2d& toY);

    double entry[3][3];
};

inline constexpr QvGeMatrix2d QvGeMatrix2d::kIdentity{};
