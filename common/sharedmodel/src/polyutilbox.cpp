#include "sharedmodel/polyutilbox.h"

#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

bool BoundingBox::IsNull() const {
    return m_xMin == 0.0 && m_xMax == 0.0 && m_yMin == 0.0 && m_yMax == 0.0 && m_zMin == 0.0 &&
           m_zMax == 0.0;
}

void BoundingBox::SetRanges(double xMin, double xMax, double yMin, double yMax, double zMin,
                            double zMax) {
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    m_zMin = zMin;
    m_zMax = zMax;
}

void BoundingBox::GetRanges(double& xMin, double& xMax, double& yMin, double& yMax, double& zMin,
                            double& zMax) const {
    xMin = m_xMin;
    xMax = m_xMax;
    yMin = m_yMin;
    yMax = m_yMax;
    zMin = m_zMin;
    zMax = m_zMax;
}

void BoundingBox::GetDims(double& dx, double& dy, double& dz) const {
    dx = m_xMax - m_xMin;
    dy = m_yMax - m_yMin;
    dz = m_zMax - m_zMin;
}

void BoundingBox::SetFromExtents(const QvDbExtents& extents, const QvGeMatrix3d& cs) {
    m_cs = cs;
    const QvGePoint3d& lo = extents.minPoint();
    const QvGePoint3d& hi = extents.maxPoint();
    SetRanges(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
}

void BoundingBox::Scale(double factor) {
    const auto scale = [factor](double& lo, double& hi) {
        const double middle = (lo + hi) / 2.0;
        const double half = factor * (hi - lo) / 2.0;
        lo = middle - half;
        hi = middle + half;
    };
    scale(m_xMin, m_xMax);
    scale(m_yMin, m_yMax);
    scale(m_zMin, m_zMax);
}

void BoundingBox::AddPoint(const QvGePoint3d& point) {
    const QvGePoint3d local = m_cs.inverse() * point;
    m_xMin = std::min(m_xMin, local.x);
    m_xMax = std::max(m_xMax, local.x);
    m_yMin = std::min(m_yMin, local.y);
    m_yMax = std::max(m_yMax, local.y);
    m_zMin = std::min(m_zMin, local.z);
    m_zMax = std::max(m_zMax, local.z);
}

void BoundingBox::Extend(const BoundingBox& other) {
    for (const QvGePoint3d& corner : other.GetVertexes()) {
        AddPoint(corner);
    }
}

void BoundingBox::ExtendRanges(double dx, double dy, double dz) {
    (dx > 0.0 ? m_xMax : m_xMin) += dx;
    (dy > 0.0 ? m_yMax : m_yMin) += dy;
    (dz > 0.0 ? m_zMax : m_zMin) += dz;
}

QvGePoint3d BoundingBox::GetPoint(double u, double v, double w) const {
    QvGePoint3d origin;
    QvGeVector3d x, y, z;
    m_cs.getCoordSystem(origin, x, y, z);
    return origin + x * (m_xMin + (m_xMax - m_xMin) * u) + y * (m_yMin + (m_yMax - m_yMin) * v) +
           z * (m_zMin + (m_zMax - m_zMin) * w);
}

std::vector<QvGePoint3d> BoundingBox::GetVertexes() const {
    std::vector<QvGePoint3d> corners;
    corners.reserve(8);
    for (int u = 0; u < 2; ++u) {
        for (int v = 0; v < 2; ++v) {
            for (int w = 0; w < 2; ++w) {
                corners.push_back(GetPoint(u, v, w));
            }
        }
    }
    return corners;
}

void BoundingBox::GetVectors(QvGeVector3d& x, QvGeVector3d& y, QvGeVector3d& z) const {
    QvGePoint3d origin;
    m_cs.getCoordSystem(origin, x, y, z);
    x *= m_xMax - m_xMin;
    y *= m_yMax - m_yMin;
    z *= m_zMax - m_zMin;
}

std::vector<QvGeVector3d> BoundingBox::GetDiagonals() const {
    QvGeVector3d x, y, z;
    GetVectors(x, y, z);
    return {x + y + z, x - y + z, -x + y + z, -x - y + z};
}

void BoundingBox::Project(const QvGeVector3d& /*direction*/, const QvGePlane& plane,
                          std::vector<QvGePoint3d>& outline) const {
    outline = ProjectConvexContour(GetVertexes(), plane);
}

bool BoundingBox::IsInside(const QvGePoint3d& point) const {
    const QvGePoint3d local = m_cs.inverse() * point;
    const double e = g_eps.Length();
    const auto within = [e](double v, double lo, double hi) { return v > lo - e && v < hi + e; };
    return within(local.x, m_xMin, m_xMax) && within(local.y, m_yMin, m_yMax) &&
           within(local.z, m_zMin, m_zMax);
}

bool BoundingBox::CutLine(const QvGeLine3d& line, QvGePoint3d& first, QvGePoint3d& second) const {
    QvGePoint3d origin;
    QvGeVector3d axes[3];
    m_cs.getCoordSystem(origin, axes[0], axes[1], axes[2]);
    const double ranges[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    const QvGeVector3d direction = line.direction();
    const double minDot = GetDotProdEpsForDeg(1.0, true);
    bool haveFirst = false;
    bool haveSecond = false;
    for (int face = 0; face < 6 && !haveSecond; ++face) {
        const QvGeVector3d& axis = axes[face / 2];
        // Signed on purpose: faces of axes the line runs against take no part.
        if (axis.dotProduct(direction) < minDot) {
            continue;
        }
        const QvGePlane plane(origin + axis * ranges[face], axis);
        QvGePoint3d hit;
        if (!plane.intersectWith(line, hit, g_eps.GetTol()) || !IsInside(hit)) {
            continue;
        }
        if (!haveFirst) {
            first = hit;
            haveFirst = true;
        } else if (hit.distanceTo(first) > g_eps.Length()) {
            second = hit;
            haveSecond = true;
        }
    }
    if (!haveSecond) {
        return false;
    }
    if ((second - first).dotProduct(direction) < 0.0) {
        std::swap(first, second);
    }
    return true;
}

double BoundingBox::CalcSize(const QvGeVector3d& direction) const {
    const double length = direction.length();
    double size = 0.0;
    if (length == 0.0) {
        return size;
    }
    for (const QvGeVector3d& d : GetDiagonals()) {
        size = std::max(size, std::fabs(d.dotProduct(direction)) / length);
    }
    return size;
}

double BoundingBox::CalcProjectedSize(const QvGeVector3d& direction) const {
    const double length = direction.length();
    double size = 0.0;
    if (length == 0.0) {
        return size;
    }
    for (const QvGeVector3d& d : GetDiagonals()) {
        size = std::max(size, d.crossProduct(direction).length() / length);
    }
    return size;
}

}  // namespace ZeftGe
