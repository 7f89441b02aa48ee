// Value types of the modeller: points, vectors, planes, circles, transforms, intervals.
#include "modeler/ovkmodeler.h"

#include <algorithm>
#include <cmath>

namespace OvkModeler {

double gEpsAbs = 1e-6;
double gEpsAbsSqrd = 1e-12;
double gEpsNorSqrd = 1e-12;  // vectors shorter than 1e-6 count as null
Color gDefaultColor = 0;

namespace {
bool gKeepInputs = true;
}

void setEpsAbs(double eps) {
    gEpsAbs = eps;
    gEpsAbsSqrd = eps * eps;
}
double epsAbs() {
    return gEpsAbs;
}

bool keepInputBodiesWhenBooleanOperationsFail() {
    return gKeepInputs;
}
void setKeepInputBodiesWhenBooleanOperationsFail(bool keep) {
    gKeepInputs = keep;
}

const Point3d Point3d::kNull{0.0, 0.0, 0.0};
const Vector3d Vector3d::kNull{0.0, 0.0, 0.0};
const Vector3d Vector3d::kXDir{1.0, 0.0, 0.0};
const Vector3d Vector3d::kYDir{0.0, 1.0, 0.0};
const Vector3d Vector3d::kZDir{0.0, 0.0, 1.0};
const MorphingMap MorphingMap::kNull{};

double Point3d::distanceTo(const Point3d& p) const {
    return std::sqrt(distanceSqrdTo(p));
}
double Point3d::distanceSqrdTo(const Point3d& p) const {
    const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

double Vector3d::length() const {
    return std::sqrt(lengthSqrd());
}

bool Vector3d::normalize() {
    const double l = length();
    if (l == 0.0 || !std::isfinite(l)) {
        return false;
    }
    x /= l;
    y /= l;
    z /= l;
    return true;
}

Vector3d Vector3d::normal() const {
    Vector3d v = *this;
    if (!v.normalize()) {
        return kNull;
    }
    return v;
}

Vector3d Vector3d::perpend() const {
    // Cross with the axis least aligned with this vector.
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    const Vector3d axis = (ax <= ay && ax <= az) ? kXDir : (ay <= az ? kYDir : kZDir);
    return cross(axis).normal();
}

// ---------------------------------------------------------------------------------------------

Plane::Plane(const Point3d& point, const Vector3d& normal) : normal_(normal.normal()) {
    d_ = -normal_.dot(Vector3d(point));
}

Plane::Plane(const Vector3d& normal, double d) {
    const double l = normal.length();
    if (l > 0.0) {
        normal_ = normal / l;
        d_ = d / l;
    }
}

Plane::Plane(const Point3d& p0, const Point3d& p1, const Point3d& p2)
    : Plane(p0, (p1 - p0).cross(p2 - p0)) {}

bool Plane::isEqual(const Plane& other, double eps) const {
    return std::fabs(d_ - other.d_) <= eps && (normal_ - other.normal_).lengthSqrd() <= eps * eps;
}

bool Plane::isOn(const Point3d& p, double eps) const {
    return std::fabs(signedDistance(p)) <= eps;
}

// ---------------------------------------------------------------------------------------------

Circle3d::Circle3d(const Point3d& c, const Vector3d& n, double r)
    : centre(c), normal(n.normal()), radius(r) {}

Circle3d::Circle3d(const Point3d& p, const Point3d& q, const Vector3d& n, double r, int side)
    : normal(n.normal()), radius(std::fabs(r)) {
    const Vector3d chord = q - p;
    const double half = 0.5 * chord.length();
    const Point3d mid = p + chord * 0.5;
    const double h = radius > half ? std::sqrt(radius * radius - half * half) : 0.0;
    Vector3d left = normal.cross(chord).normal();  // to the left of p->q seen from the normal
    if (side != 0) {
        left = -left;
    }
    centre = mid + left * h;
}

bool bulgeToCircle(const Point3d& p, const Point3d& q, double bulge, const Vector3d& normal,
                   Circle3d& circle) {
    const Vector3d chord = q - p;
    const double c = chord.length();
    const Vector3d n = normal.normal();
    if (bulge == 0.0 || c <= gEpsAbs || n.isNull(0.0)) {
        return false;
    }
    // Sagitta s = bulge * c / 2; radius = (c^2/4 + s^2) / (2 s).
    const double s = std::fabs(bulge) * c * 0.5;
    const double r = (c * c * 0.25 + s * s) / (2.0 * s);
    const Point3d mid = p + chord * 0.5;
    const Vector3d left = n.cross(chord).normal();
    // A counter-clockwise arc under half a circle has its centre to the left of p->q seen
    // from its normal; off = r - s turns negative past half a circle and moves it across.
    const double off = r - s;
    const Vector3d towardsArc = bulge > 0.0 ? -left : left;
    circle.centre = mid - towardsArc * off;
    circle.normal = bulge > 0.0 ? n : -n;
    circle.radius = r;
    return true;
}

// ---------------------------------------------------------------------------------------------

Transf3d::Transf3d() {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m_[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

const Transf3d Transf3d::kTopView{};

Transf3d::Transf3d(ProjectionType type, const Point3d& eye, const Point3d& target,
                   const Vector3d& up)
    : Transf3d() {
    type_ = type;
    Vector3d zv = (eye - target).normal();  // towards the viewer
    if (zv.isNull(0.0)) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "view: eye and target coincide");
    }
    Vector3d xv = up.cross(zv).normal();
    if (xv.isNull(0.0)) {
        xv = zv.perpend();
    }
    const Vector3d yv = zv.cross(xv);
    const Vector3d rows[3] = {xv, yv, zv};
    for (int r = 0; r < 3; ++r) {
        m_[r][0] = rows[r].x;
        m_[r][1] = rows[r].y;
        m_[r][2] = rows[r].z;
        m_[r][3] = -rows[r].dot(Vector3d(target));
    }
}

Transf3d Transf3d::translation(const Vector3d& v) {
    Transf3d t;
    t.m_[0][3] = v.x;
    t.m_[1][3] = v.y;
    t.m_[2][3] = v.z;
    return t;
}

Transf3d Transf3d::rotation(const Line3d& axis, double angle) {
    const Vector3d u = axis.vector.normal();
    if (u.isNull(0.0)) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "rotation: null axis");
    }
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    Transf3d r;
    r.m_[0][0] = c + u.x * u.x * k;
    r.m_[0][1] = u.x * u.y * k - u.z * s;
    r.m_[0][2] = u.x * u.z * k + u.y * s;
    r.m_[1][0] = u.y * u.x * k + u.z * s;
    r.m_[1][1] = c + u.y * u.y * k;
    r.m_[1][2] = u.y * u.z * k - u.x * s;
    r.m_[2][0] = u.z * u.x * k - u.y * s;
    r.m_[2][1] = u.z * u.y * k + u.x * s;
    r.m_[2][2] = c + u.z * u.z * k;
    const Vector3d p(axis.point);
    return translation(p) * r * translation(-p);
}

Transf3d Transf3d::scaling(double factor, const Point3d& centre) {
    Transf3d t;
    for (int i = 0; i < 3; ++i) {
        t.m_[i][i] = factor;
        t.m_[i][3] = (1.0 - factor) * centre[i];
    }
    return t;
}

Transf3d Transf3d::mirroring(const Plane& plane) {
    // x' = x - 2 (n.x + d) n
    const Vector3d& n = plane.normal();
    Transf3d t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            t.m_[r][c] = (r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c];
        }
        t.m_[r][3] = -2.0 * plane.d() * n[r];
    }
    return t;
}

Transf3d Transf3d::projectOn(const Plane& plane, const Vector3d& dir) {
    // x' = x - (n.x + d) / (n.v) v
    const Vector3d& n = plane.normal();
    const Vector3d v = dir.isNull(0.0) ? n : dir;
    const double nv = n.dot(v);
    if (std::fabs(nv) < 1e-12) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "projection direction parallel to plane");
    }
    Transf3d t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            t.m_[r][c] = (r == c ? 1.0 : 0.0) - v[r] * n[c] / nv;
        }
        t.m_[r][3] = -v[r] * plane.d() / nv;
    }
    return t;
}

Point3d Transf3d::apply(const Point3d& p) const {
    Point3d q;
    for (int r = 0; r < 3; ++r) {
        q[r] = m_[r][0] * p.x + m_[r][1] * p.y + m_[r][2] * p.z + m_[r][3];
    }
    return q;
}

Vector3d Transf3d::apply(const Vector3d& v) const {
    Vector3d q;
    for (int r = 0; r < 3; ++r) {
        q[r] = m_[r][0] * v.x + m_[r][1] * v.y + m_[r][2] * v.z;
    }
    return q;
}

Transf3d Transf3d::operator*(const Transf3d& rhs) const {
    Transf3d t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) {
                s += m_[r][k] * rhs.m_[k][c];
            }
            t.m_[r][c] = s;
        }
    }
    t.type_ = type_ == kPerspective || rhs.type_ == kPerspective ? kPerspective : kParallel;
    return t;
}

double Transf3d::determinant() const {
    return m_[0][0] * (m_[1][1] * m_[2][2] - m_[1][2] * m_[2][1]) -
           m_[0][1] * (m_[1][0] * m_[2][2] - m_[1][2] * m_[2][0]) +
           m_[0][2] * (m_[1][0] * m_[2][1] - m_[1][1] * m_[2][0]);
}

Transf3d Transf3d::inverse() const {
    const double det = determinant();
    if (std::fabs(det) < 1e-300 || !std::isfinite(det)) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "singular transform");
    }
    Transf3d inv;
    const double(*a)[4] = m_;
    inv.m_[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv.m_[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv.m_[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv.m_[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv.m_[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv.m_[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv.m_[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv.m_[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv.m_[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    for (int r = 0; r < 3; ++r) {
        inv.m_[r][3] = -(inv.m_[r][0] * a[0][3] + inv.m_[r][1] * a[1][3] + inv.m_[r][2] * a[2][3]);
    }
    inv.type_ = type_;
    return inv;
}

bool Transf3d::isIdentity(double eps) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(m_[r][c] - (r == c ? 1.0 : 0.0)) > eps) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Interval1d& Interval1d::operator+=(double v) {
    if (isEmpty()) {
        lower = upper = v;
    } else {
        lower = std::min(lower, v);
        upper = std::max(upper, v);
    }
    return *this;
}

Interval1d& Interval1d::operator+=(const Interval1d& o) {
    if (o.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return *this = o;
    }
    lower = std::min(lower, o.lower);
    upper = std::max(upper, o.upper);
    return *this;
}

Interval1d Interval1d::operator&&(const Interval1d& o) const {
    if (isEmpty() || o.isEmpty()) {
        return {};
    }
    return {std::max(lower, o.lower), std::min(upper, o.upper)};
}

double Interval3d::length() const {
    return isEmpty() ? 0.0 : upper.distanceTo(lower);
}

Point3d Interval3d::mid() const {
    return {0.5 * (lower.x + upper.x), 0.5 * (lower.y + upper.y), 0.5 * (lower.z + upper.z)};
}

Interval3d& Interval3d::operator+=(const Point3d& p) {
    if (isEmpty()) {
        lower = upper = p;
        return *this;
    }
    for (int i = 0; i < 3; ++i) {
        lower[i] = std::min(lower[i], p[i]);
        upper[i] = std::max(upper[i], p[i]);
    }
    return *this;
}

Interval3d& Interval3d::operator+=(const Interval3d& o) {
    if (o.isEmpty()) {
        return *this;
    }
    *this += o.lower;
    return *this += o.upper;
}

bool Interval3d::contains(const Point3d& p, double eps) const {
    if (isEmpty()) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (p[i] < lower[i] - eps || p[i] > upper[i] + eps) {
            return false;
        }
    }
    return true;
}

bool Interval3d::intersects(const Interval3d& o, double eps) const {
    if (isEmpty() || o.isEmpty()) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (o.upper[i] < lower[i] - eps || o.lower[i] > upper[i] + eps) {
            return false;
        }
    }
    return true;
}

}  // namespace OvkModeler
