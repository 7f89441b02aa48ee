// 3x3 transforms of the plane.

#include <cmath>
#include <utility>

#include "qvhost/gemat2d.h"
#include "qvhost/gelinear2d.h"

namespace {

QvGeVector2d column(const QvGeMatrix2d& m, int c) {
    return {m.entry[0][c], m.entry[1][c]};
}

}  // namespace

QvGeMatrix2d QvGeMatrix2d::operator*(const QvGeMatrix2d& m) const {
    QvGeMatrix2d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

QvGePoint2d QvGeMatrix2d::operator*(const QvGePoint2d& p) const {
    const double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2];
    const double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2];
    const double w = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2];
    if (w != 1.0 && w != 0.0)
        return {x / w, y / w};
    return {x, y};
}

QvGeVector2d QvGeMatrix2d::operator*(const QvGeVector2d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y, entry[1][0] * v.x + entry[1][1] * v.y};
}

QvGeMatrix2d& QvGeMatrix2d::setToIdentity() {
    return *this = QvGeMatrix2d();
}
QvGeMatrix2d& QvGeMatrix2d::preMultBy(const QvGeMatrix2d& m) {
    return *this = m * *this;
}
QvGeMatrix2d& QvGeMatrix2d::postMultBy(const QvGeMatrix2d& m) {
    return *this = *this * m;
}
QvGeMatrix2d& QvGeMatrix2d::setToProduct(const QvGeMatrix2d& a, const QvGeMatrix2d& b) {
    return *this = a * b;
}

bool QvGeMatrix2d::inverse(QvGeMatrix2d& result, double tol) const {
    double a[3][3];
    double inv[3][3];
    double scale = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            a[i][j] = entry[i][j];
            inv[i][j] = i == j ? 1.0 : 0.0;
            scale = std::fmax(scale, std::fabs(entry[i][j]));
        }
    const double limit = tol * scale;
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (std::fabs(a[pivot][c]) <= limit || a[pivot][c] == 0.0)
            return false;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            std::swap(inv[pivot], inv[c]);
        }
        const double d = a[c][c];
        for (int j = 0; j < 3; ++j) {
            a[c][j] /= d;
            inv[c][j] /= d;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double f = a[r][c];
            for (int j = 0; j < 3; ++j) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) result.entry[i][j] = inv[i][j];
    return true;
}

QvGeMatrix2d QvGeMatrix2d::inverse() const {
    QvGeMatrix2d r;
    if (!inverse(r))
        return kIdentity;
    return r;
}

QvGeMatrix2d& QvGeMatrix2d::invert() {
    QvGeMatrix2d r;
    if (inverse(r))
        *this = r;
    return *this;
}

QvGeMatrix2d QvGeMatrix2d::transpose() const {
    QvGeMatrix2d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.entry[i][j] = entry[j][i];
    return r;
}

double QvGeMatrix2d::det() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

bool QvGeMatrix2d::isSingular(const QvGeTol& tol) const {
    if (entry[2][0] == 0.0 && entry[2][1] == 0.0 && entry[2][2] == 1.0) {
        const QvGeVector2d c0 = column(*this, 0), c1 = column(*this, 1);
        const double lengths = c0.length() * c1.length();
        if (lengths == 0.0)
            return true;
        return std::fabs(c0.crossProduct(c1)) <= tol.equalVector() * lengths;
    }
    QvGeMatrix2d r;
    return !inverse(r, tol.equalVector());
}

bool QvGeMatrix2d::isEqualTo(const QvGeMatrix2d& m, const QvGeTol& tol) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double limit = (j == 2 && i < 2) ? tol.equalPoint() : tol.equalVector();
            if (std::fabs(entry[i][j] - m.entry[i][j]) > limit)
                return false;
        }
    return true;
}

bool QvGeMatrix2d::isUniScaledOrtho(const QvGeTol& tol) const {
    const QvGeVector2d c0 = column(*this, 0), c1 = column(*this, 1);
    if (c0.isZeroLength(tol) || c1.isZeroLength(tol) || !c0.isPerpendicularTo(c1, tol))
        return false;
    const double l0 = c0.length(), l1 = c1.length();
    return std::fabs(l0 - l1) <= tol.equalVector() * std::fmax(l0, l1);
}

double QvGeMatrix2d::scale() const {
    return std::fmax(column(*this, 0).length(), column(*this, 1).length());
}

QvGeVector2d QvGeMatrix2d::translation() const {
    return column(*this, 2);
}

QvGeMatrix2d& QvGeMatrix2d::setTranslation(const QvGeVector2d& v) {
    entry[0][2] = v.x;
    entry[1][2] = v.y;
    return *this;
}

QvGeMatrix2d& QvGeMatrix2d::setToTranslation(const QvGeVector2d& v) {
    setToIdentity();
    return setTranslation(v);
}

QvGeMatrix2d& QvGeMatrix2d::setToRotation(double angle, const QvGePoint2d& center) {
    setToIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    entry[0][0] = c;
    entry[0][1] = -s;
    entry[1][0] = s;
    entry[1][1] = c;
    return setTranslation(center.asVector() - *this * center.asVector());
}

QvGeMatrix2d& QvGeMatrix2d::setToScaling(double factor, const QvGePoint2d& center) {
    setToIdentity();
    entry[0][0] = entry[1][1] = factor;
    return setTranslation(center.asVector() * (1.0 - factor));
}

QvGeMatrix2d& QvGeMatrix2d::setToMirroring(const QvGePoint2d& point) {
    setToIdentity();
    entry[0][0] = entry[1][1] = -1.0;
    return setTranslation(point.asVector() * 2.0);
}

QvGeMatrix2d& QvGeMatrix2d::setToMirroring(const QvGeLine2d& line) {
    setToIdentity();
    const QvGeVector2d d = line.direction();
    if (d.lengthSqrd() == 0.0)
        return setToMirroring(line.pointOnLine());
    entry[0][0] = 2.0 * d.x * d.x - 1.0;
    entry[0][1] = 2.0 * d.x * d.y;
    entry[1][0] = 2.0 * d.x * d.y;
    entry[1][1] = 2.0 * d.y * d.y - 1.0;
    const QvGeVector2d p = line.pointOnLine().asVector();
    return setTranslation(p - *this * p);
}

QvGeMatrix2d& QvGeMatrix2d::setCoordSystem(const QvGePoint2d& origin, const QvGeVector2d& xAxis,
                                           const QvGeVector2d& yAxis) {
    setToIdentity();
    entry[0][0] = xAxis.x;
    entry[1][0] = xAxis.y;
    entry[0][1] = yAxis.x;
    entry[1][1] = yAxis.y;
    return setTranslation(origin.asVector());
}

void QvGeMatrix2d::getCoordSystem(QvGePoint2d& origin, QvGeVector2d& xAxis,
                                  QvGeVector2d& yAxis) const {
    xAxis = column(*this, 0);
    yAxis = column(*this, 1);
    origin.set(entry[0][2], entry[1][2]);
}

QvGeMatrix2d& QvGeMatrix2d::setToAlignCoordSys(const QvGePoint2d& fromOrigin,
                                               const QvGeVector2d& fromX, const QvGeVector2d& fromY,
                                               const QvGePoint2d& toOrigin, const QvGeVector2d& toX,
                                               const QvGeVector2d& toY) {
    QvGeMatrix2d from;
    from.setCoordSystem(fromOrigin, fromX, fromY);
    QvGeMatrix2d to;
    to.setCoordSystem(toOrigin, toX, toY);
    QvGeMatrix2d fromInverse;
    if (!from.inverse(fromInverse))
        return setToIdentity();
    return *this = to * fromInverse;
}

QvGeMatrix2d QvGeMatrix2d::translation(const QvGeVector2d& v) {
    return QvGeMatrix2d().setToTranslation(v);
}
QvGeMatrix2d QvGeMatrix2d::rotation(double angle, const QvGePoint2d& center) {
    return QvGeMatrix2d().setToRotation(angle, center);
}
QvGeMatrix2d QvGeMatrix2d::scaling(double factor, const QvGePoint2d& center) {
    return QvGeMatrix2d().setToScaling(factor, center);
}
QvGeMatrix2d QvGeMatrix2d::mirroring(const QvGePoint2d& point) {
    return QvGeMatrix2d().setToMirroring(point);
}
QvGeMatrix2d QvGeMatrix2d::mirroring(const QvGeLine2d& line) {
    return QvGeMatrix2d().setToMirroring(line);
}
QvGeMatrix2d QvGeMatrix2d::alignCoordSys(const QvGePoint2d& fromOrigin, const QvGeVector2d& fromX,
                                         const QvGeVector2d& fromY, const QvGePoint2d& toOrigin,
                                         const QvGeVector2d& toX, const QvGeVector2d& toY) {
    return QvGeMatrix2d().setToAlignCoordSys(fromOrigin, fromX, fromY, toOrigin, toX, toY);
}
