// 4x4 transforms of 3D space.

#include <cmath>
#include <utility>

#include "qvhost/gemat3d.h"
#include "qvhost/gelinear3d.h"
#include "qvhost/geplane.h"
#include "geinternal.h"

namespace {

double maxAbsEntry(const QvGeMatrix3d& m) {
    double s = 0.0;
    for (const auto& row : m.entry)
        for (double v : row) s = std::fmax(s, std::fabs(v));
    return s;
}

QvGeVector3d column(const QvGeMatrix3d& m, int c) {
    return {m.entry[0][c], m.entry[1][c], m.entry[2][c]};
}

bool isAffine(const QvGeMatrix3d& m) {
    return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 &&
           m.entry[3][3] == 1.0;
}

}  // namespace

QvGeMatrix3d QvGeMatrix3d::operator*(const QvGeMatrix3d& m) const {
    QvGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

QvGePoint3d QvGeMatrix3d::operator*(const QvGePoint3d& p) const {
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = entry[i][0] * p.x + entry[i][1] * p.y + entry[i][2] * p.z + entry[i][3];
    // Projective matrices divide by w; a point sent to infinity keeps its finite part.
    if (r[3] != 1.0 && r[3] != 0.0)
        return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
    return {r[0], r[1], r[2]};
}

QvGeVector3d QvGeMatrix3d::operator*(const QvGeVector3d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

QvGeMatrix3d& QvGeMatrix3d::setToIdentity() {
    return *this = QvGeMatrix3d();
}

QvGeMatrix3d& QvGeMatrix3d::preMultBy(const QvGeMatrix3d& m) {
    return *this = m * *this;
}

QvGeMatrix3d& QvGeMatrix3d::postMultBy(const QvGeMatrix3d& m) {
    return *this = *this * m;
}

QvGeMatrix3d& QvGeMatrix3d::setToProduct(const QvGeMatrix3d& a, const QvGeMatrix3d& b) {
    return *this = a * b;
}

bool QvGeMatrix3d::inverse(QvGeMatrix3d& result, double tol) const {
    double a[4][4];
    double inv[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = entry[i][j];
            inv[i][j] = i == j ? 1.0 : 0.0;
        }
    // Pivots are judged against the size of the matrix, so that uniformly small or large
    // matrices are not called singular.
    const double limit = tol * maxAbsEntry(*this);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (std::fabs(a[pivot][c]) <= limit || a[pivot][c] == 0.0)
            return false;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            std::swap(inv[pivot], inv[c]);
        }
        const double d = a[c][c];
        for (int j = 0; j < 4; ++j) {
            a[c][j] /= d;
            inv[c][j] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double f = a[r][c];
            for (int j = 0; j < 4; ++j) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result.entry[i][j] = inv[i][j];
    return true;
}

QvGeMatrix3d QvGeMatrix3d::inverse() const {
    QvGeMatrix3d r;
    if (!inverse(r))
        return kIdentity;
    return r;
}

QvGeMatrix3d& QvGeMatrix3d::invert() {
    QvGeMatrix3d r;
    if (inverse(r))
        *this = r;
    return *this;
}

QvGeMatrix3d QvGeMatrix3d::transpose() const {
    QvGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
    return r;
}

QvGeMatrix3d& QvGeMatrix3d::transposeIt() {
    return *this = transpose();
}

double QvGeMatrix3d::det() const {
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a[i][j] = entry[i][j];
    double d = 1.0;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (a[pivot][c] == 0.0)
            return 0.0;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            d = -d;
        }
        d *= a[c][c];
        for (int r = c + 1; r < 4; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int j = c; j < 4; ++j) a[r][j] -= f * a[c][j];
        }
    }
    return d;
}

bool QvGeMatrix3d::isSingular(const QvGeTol& tol) const {
    if (isAffine(*this)) {
        // Volume of the images of the unit axes against the product of their lengths: a
        // measure of flatness that does not depend on the scale.
        const QvGeVector3d c0 = column(*this, 0), c1 = column(*this, 1), c2 = column(*this, 2);
        const double lengths = c0.length() * c1.length() * c2.length();
        if (lengths == 0.0)
            return true;
        return std::fabs(c0.dotProduct(c1.crossProduct(c2))) <= tol.equalVector() * lengths;
    }
    QvGeMatrix3d r;
    return !inverse(r, tol.equalVector());
}

bool QvGeMatrix3d::isEqualTo(const QvGeMatrix3d& m, const QvGeTol& tol) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The translation column holds lengths; every other entry is a ratio.
            const double limit = (j == 3 && i < 3) ? tol.equalPoint() : tol.equalVector();
            if (std::fabs(entry[i][j] - m.entry[i][j]) > limit)
                return false;
        }
    return true;
}

bool QvGeMatrix3d::isScaledOrtho(const QvGeTol& tol) const {
    const QvGeVector3d c0 = column(*this, 0), c1 = column(*this, 1), c2 = column(*this, 2);
    if (c0.isZeroLength(tol) || c1.isZeroLength(tol) || c2.isZeroLength(tol))
        return false;
    return c0.isPerpendicularTo(c1, tol) && c1.isPerpendicularTo(c2, tol) &&
           c0.isPerpendicularTo(c2, tol);
}

bool QvGeMatrix3d::isUniScaledOrtho(const QvGeTol& tol) const {
    if (!isScaledOrtho(tol))
        return false;
    const double l0 = column(*this, 0).length();
    const double l1 = column(*this, 1).length();
    const double l2 = column(*this, 2).length();
    const double limit = tol.equalVector() * std::fmax(l0, std::fmax(l1, l2));
    return std::fabs(l0 - l1) <= limit && std::fabs(l0 - l2) <= limit;
}

bool QvGeMatrix3d::isPerspective(const QvGeTol& tol) const {
    return std::fabs(entry[3][0]) > tol.equalVector() ||
           std::fabs(entry[3][1]) > tol.equalVector() ||
           std::fabs(entry[3][2]) > tol.equalVector() ||
           std::fabs(entry[3][3] - 1.0) > tol.equalVector();
}

double QvGeMatrix3d::scale() const {
    return std::fmax(column(*this, 0).length(),
                     std::fmax(column(*this, 1).length(), column(*this, 2).length()));
}

QvGeVector3d QvGeMatrix3d::translation() const {
    return column(*this, 3);
}

QvGeMatrix3d& QvGeMatrix3d::setTranslation(const QvGeVector3d& v) {
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

QvGeMatrix3d& QvGeMatrix3d::setToTranslation(const QvGeVector3d& v) {
    setToIdentity();
    return setTranslation(v);
}

QvGeMatrix3d& QvGeMatrix3d::setToRotation(double angle, const QvGeVector3d& axis,
                                          const QvGePoint3d& center) {
    setToIdentity();
    const double len = axis.length();
    if (len == 0.0)
        return *this;  // no axis, no rotation
    const QvGeVector3d k = axis / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    entry[0][0] = t * k.x * k.x + c;
    entry[0][1] = t * k.x * k.y - s * k.z;
    entry[0][2] = t * k.x * k.z + s * k.y;
    entry[1][0] = t * k.x * k.y + s * k.z;
    entry[1][1] = t * k.y * k.y + c;
    entry[1][2] = t * k.y * k.z - s * k.x;
    entry[2][0] = t * k.x * k.z - s * k.y;
    entry[2][1] = t * k.y * k.z + s * k.x;
    entry[2][2] = t * k.z * k.z + c;
    return setTranslation(center.asVector() - *this * center.asVector());
}

QvGeMatrix3d& QvGeMatrix3d::setToScaling(double factor, const QvGePoint3d& center) {
    return setToScaling(QvGeScale3d(factor), center);
}

QvGeMatrix3d& QvGeMatrix3d::setToScaling(const QvGeScale3d& f, const QvGePoint3d& center) {
    setToIdentity();
    entry[0][0] = f.sx;
    entry[1][1] = f.sy;
    entry[2][2] = f.sz;
    return setTranslation(
        {center.x * (1.0 - f.sx), center.y * (1.0 - f.sy), center.z * (1.0 - f.sz)});
}

QvGeMatrix3d& QvGeMatrix3d::setToMirroring(const QvGePlane& plane) {
    setToIdentity();
    const QvGeVector3d n = plane.normal();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            entry[i][j] -= 2.0 * n[static_cast<unsigned>(i)] * n[static_cast<unsigned>(j)];
    return setTranslation(n * (2.0 * n.dotProduct(plane.pointOnPlane().asVector())));
}

QvGeMatrix3d& QvGeMatrix3d::setToMirroring(const QvGePoint3d& point) {
    setToIdentity();
    entry[0][0] = entry[1][1] = entry[2][2] = -1.0;
    return setTranslation(point.asVector() * 2.0);
}

QvGeMatrix3d& QvGeMatrix3d::setToMirroring(const QvGeLine3d& line) {
    setToIdentity();
    const QvGeVector3d d = line.direction();
    if (d.lengthSqrd() == 0.0)
        return setToMirroring(line.pointOnLine());
    // Half turn about the line: 2 d d^T - I.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            entry[i][j] = 2.0 * d[static_cast<unsigned>(i)] * d[static_cast<unsigned>(j)] -
                          (i == j ? 1.0 : 0.0);
    const QvGeVector3d p = line.pointOnLine().asVector();
    return setTranslation(p - *this * p);
}

QvGeMatrix3d& QvGeMatrix3d::setToProjection(const QvGePlane& plane, const QvGeVector3d& dir) {
    setToIdentity();
    const QvGeVector3d n = plane.normal();
    const double dn = dir.dotProduct(n);
    const double len = dir.length();
    if (len == 0.0 || std::fabs(dn) <= QvGeContext::gTol.equalVector() * len)
        return *this;
    // p' = p - dir ((p - o) . n) / (dir . n)
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            entry[i][j] -= dir[static_cast<unsigned>(i)] * n[static_cast<unsigned>(j)] / dn;
    return setTranslation(dir * (plane.pointOnPlane().asVector().dotProduct(n) / dn));
}

QvGeMatrix3d& QvGeMatrix3d::setCoordSystem(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                           const QvGeVector3d& yAxis, const QvGeVector3d& zAxis) {
    setToIdentity();
    for (unsigned i = 0; i < 3; ++i) {
        entry[i][0] = xAxis[i];
        entry[i][1] = yAxis[i];
        entry[i][2] = zAxis[i];
        entry[i][3] = origin[i];
    }
    return *this;
}

void QvGeMatrix3d::getCoordSystem(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis,
                                  QvGeVector3d& zAxis) const {
    xAxis = column(*this, 0);
    yAxis = column(*this, 1);
    zAxis = column(*this, 2);
    const QvGeVector3d t = column(*this, 3);
    origin.set(t.x, t.y, t.z);
}

QvGeMatrix3d& QvGeMatrix3d::setToAlignCoordSys(const QvGePoint3d& fromOrigin,
                                               const QvGeVector3d& fromX, const QvGeVector3d& fromY,
                                               const QvGeVector3d& fromZ,
                                               const QvGePoint3d& toOrigin, const QvGeVector3d& toX,
                                               const QvGeVector3d& toY, const QvGeVector3d& toZ) {
    QvGeMatrix3d from;
    from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
    QvGeMatrix3d to;
    to.setCoordSystem(toOrigin, toX, toY, toZ);
    QvGeMatrix3d fromInverse;
    if (!from.inverse(fromInverse))
        return setToIdentity();  // a flat "from" system has no alignment
    return *this = to * fromInverse;
}

QvGeMatrix3d& QvGeMatrix3d::setToPlaneToWorld(const QvGeVector3d& normal) {
    const QvGeVector3d n = normal.normal();
    if (n.lengthSqrd() == 0.0)
        return setToIdentity();
    const QvGeVector3d ax = qvge_detail::arbitraryXAxis(n);
    return setCoordSystem(QvGePoint3d::kOrigin, ax, n.crossProduct(ax), n);
}

QvGeMatrix3d& QvGeMatrix3d::setToPlaneToWorld(const QvGePlane& plane) {
    QvGePoint3d origin;
    QvGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    const QvGeVector3d n = plane.normal();
    const QvGeVector3d x = u.normal();
    return setCoordSystem(origin, x, n.crossProduct(x), n);
}

QvGeMatrix3d& QvGeMatrix3d::setToWorldToPlane(const QvGeVector3d& normal) {
    setToPlaneToWorld(normal);
    return *this = transpose();  // rotation only: the inverse is the transpose
}

QvGeMatrix3d& QvGeMatrix3d::setToWorldToPlane(const QvGePlane& plane) {
    setToPlaneToWorld(plane);
    return invert();
}

QvGeMatrix3d QvGeMatrix3d::translation(const QvGeVector3d& v) {
    return QvGeMatrix3d().setToTranslation(v);
}
QvGeMatrix3d QvGeMatrix3d::rotation(double angle, const QvGeVector3d& axis,
                                    const QvGePoint3d& center) {
    return QvGeMatrix3d().setToRotation(angle, axis, center);
}
QvGeMatrix3d QvGeMatrix3d::scaling(double factor, const QvGePoint3d& center) {
    return QvGeMatrix3d().setToScaling(factor, center);
}
QvGeMatrix3d QvGeMatrix3d::scaling(const QvGeScale3d& factors, const QvGePoint3d& center) {
    return QvGeMatrix3d().setToScaling(factors, center);
}
QvGeMatrix3d QvGeMatrix3d::mirroring(const QvGePlane& plane) {
    return QvGeMatrix3d().setToMirroring(plane);
}
QvGeMatrix3d QvGeMatrix3d::mirroring(const QvGePoint3d& point) {
    return QvGeMatrix3d().setToMirroring(point);
}
QvGeMatrix3d QvGeMatrix3d::mirroring(const QvGeLine3d& line) {
    return QvGeMatrix3d().setToMirroring(line);
}
QvGeMatrix3d QvGeMatrix3d::projection(const QvGePlane& plane, const QvGeVector3d& dir) {
    return QvGeMatrix3d().setToProjection(plane, dir);
}
QvGeMatrix3d QvGeMatrix3d::alignCoordSys(const QvGePoint3d& fromOrigin, const QvGeVector3d& fromX,
                                         const QvGeVector3d& fromY, const QvGeVector3d& fromZ,
                                         const QvGePoint3d& toOrigin, const QvGeVector3d& toX,
                                         const QvGeVector3d& toY, const QvGeVector3d& toZ) {
    return QvGeMatrix3d().setToAlignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY,
                                             toZ);
}
QvGeMatrix3d QvGeMatrix3d::worldToPlane(const QvGeVector3d& normal) {
    return QvGeMatrix3d().setToWorldToPlane(normal);
}
QvGeMatrix3d QvGeMatrix3d::worldToPlane(const QvGePlane& plane) {
    return QvGeMatrix3d().setToWorldToPlane(plane);
}
QvGeMatrix3d QvGeMatrix3d::planeToWorld(const QvGeVector3d& normal) {
    return QvGeMatrix3d().setToPlaneToWorld(normal);
}
QvGeMatrix3d QvGeMatrix3d::planeToWorld(const QvGePlane& plane) {
    return QvGeMatrix3d().setToPlaneToWorld(plane);
}

// ---------------------------------------------------------------- QvGeScale3d

QvGeScale3d QvGeScale3d::inverse() const {
    auto inv = [](double f) { return f == 0.0 ? 0.0 : 1.0 / f; };
    return {inv(sx), inv(sy), inv(sz)};
}

QvGeMatrix3d QvGeScale3d::getMatrix() const {
    return QvGeMatrix3d::scaling(*this);
}

QvGeScale3d& QvGeScale3d::extractScale(const QvGeMatrix3d& m) {
    sx = column(m, 0).length();
    sy = column(m, 1).length();
    sz = column(m, 2).length();
    if (column(m, 0).dotProduct(column(m, 1).crossProduct(column(m, 2))) < 0.0)
        sx = -sx;
    return *this;
}

bool QvGeScale3d::isProportional(const QvGeTol& tol) const {
    const double limit =
        tol.equalVector() * std::fmax(std::fabs(sx), std::fmax(std::fabs(sy), std::fabs(sz)));
    return std::fabs(sx - sy) <= limit && std::fabs(sx - sz) <= limit;
}

bool QvGeScale3d::isEqualTo(const QvGeScale3d& s, const QvGeTol& tol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
}
