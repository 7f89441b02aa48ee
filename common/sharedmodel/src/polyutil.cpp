#include "sharedmodel/polyutil.h"

#include <modeler/ovkmodeler.h>
#include <qvhost/gelinear3d.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "sharedmodel/geeps.h"

namespace ZeftGe {

namespace {

double ResolveTolerance(double tolerance) {
    return tolerance < 0.0 ? g_eps.Length() : tolerance;
}

bool InRange(double value, double lo, double hi, bool strict) {
    const double e = g_eps.Length();
    return strict ? (value >= lo + e && value <= hi - e) : (value >= lo - e && value <= hi + e);
}

}  // namespace

double DistanceToSegment(const QvGePoint2d& point, const QvGePoint2d& a, const QvGePoint2d& b,
                         bool* between) {
    const QvGeVector2d ab = b - a;
    const double t = (point - a).dotProduct(ab);
    const double c = ab.lengthSqrd();
    if (t <= 0.0 || t > c) {
        if (between != nullptr) {
            *between = false;
        }
        return t <= 0.0 ? point.distanceTo(a) : point.distanceTo(b);
    }
    if (between != nullptr) {
        // Near an end the foot is taken as that end, not as a point between.
        const QvGePoint2d& end = t < c / 4.0 ? a : b;
        *between = point.distanceTo(end) > g_eps.LengthMM();
    }
    return std::fabs((a - point).crossProduct(b - point)) / std::sqrt(c);
}

double DistanceToSegment(const QvGePoint3d& point, const QvGePoint3d& a, const QvGePoint3d& b,
                         bool* between) {
    const QvGeVector3d ab = b - a;
    const double t = (point - a).dotProduct(ab);
    const double c = ab.lengthSqrd();
    if (t <= 0.0 || t >= c) {
        if (between != nullptr) {
            *between = false;
        }
        return t <= 0.0 ? point.distanceTo(a) : point.distanceTo(b);
    }
    if (between != nullptr) {
        *between = true;
    }
    return (a - point).crossProduct(b - point).length() / std::sqrt(c);
}

bool IsPointOnSegment(const QvGePoint2d& point, const QvGePoint2d& a, const QvGePoint2d& b,
                      bool* between, double tolerance) {
    return DistanceToSegment(point, a, b, between) < ResolveTolerance(tolerance);
}

bool IsPointOnSegment(const QvGePoint3d& point, const QvGePoint3d& a, const QvGePoint3d& b,
                      bool* between, double tolerance) {
    return DistanceToSegment(point, a, b, between) < ResolveTolerance(tolerance);
}

bool IsPointInExtents(const QvGePoint3d& point, const QvDbExtents& extents, bool strict) {
    const QvGePoint3d& lo = extents.minPoint();
    const QvGePoint3d& hi = extents.maxPoint();
    return InRange(point.x, lo.x, hi.x, strict) && InRange(point.y, lo.y, hi.y, strict) &&
           InRange(point.z, lo.z, hi.z, strict);
}

bool IsPointInExtents(const QvGePoint2d& point, const QvGePoint2d& min, const QvGePoint2d& max,
                      bool strict) {
    return InRange(point.x, min.x, max.x, strict) && InRange(point.y, min.y, max.y, strict);
}

bool ExtentsIntersect(const QvDbExtents& a, const QvDbExtents& b) {
    return ExtentsIntersect(a, b, g_eps.Length());
}

bool ExtentsIntersect(const QvDbExtents& a, const QvDbExtents& b, double tolerance) {
    const QvGePoint3d aLo(a.minPoint().x - tolerance, a.minPoint().y - tolerance, a.minPoint().z);
    const QvGePoint3d aHi(a.maxPoint().x + tolerance, a.maxPoint().y + tolerance, a.maxPoint().z);
    const QvGePoint3d& bLo = b.minPoint();
    const QvGePoint3d& bHi = b.maxPoint();
    return !(aHi.x < bLo.x || aLo.x > bHi.x || aHi.y < bLo.y || aLo.y > bHi.y || aHi.z < bLo.z ||
             aLo.z > bHi.z);
}

bool ExtentsInclude(const QvDbExtents& a, const QvDbExtents& b, double tolerance) {
    const auto inside = [&](const QvGePoint3d& p) {
        return p.x >= a.minPoint().x - tolerance && p.x <= a.maxPoint().x + tolerance &&
               p.y >= a.minPoint().y - tolerance && p.y <= a.maxPoint().y + tolerance &&
               p.z >= a.minPoint().z - tolerance && p.z <= a.maxPoint().z + tolerance;
    };
    return inside(b.minPoint()) && inside(b.maxPoint());
}

bool CalcExtentsXYSharing(const QvDbExtents& a, const QvDbExtents& b, double& area,
                          double toleranceX, double toleranceY) {
    area = 0.0;
    const double loX = std::max(a.minPoint().x, b.minPoint().x);
    const double hiX = std::min(a.maxPoint().x, b.maxPoint().x);
    const double loY = std::max(a.minPoint().y, b.minPoint().y);
    const double hiY = std::min(a.maxPoint().y, b.maxPoint().y);
    if (hiX + toleranceX <= loX || hiY + toleranceY <= loY) {
        return false;
    }
    if (hiX - loX > 0.0 && hiY - loY > 0.0) {
        area = (hiX - loX) * (hiY - loY);
    }
    return true;
}

double GetDotProdEpsForDeg(double degrees, bool complement) {
    const double r = degrees * 3.141592653589793 / 180.0;
    return complement ? 1.0 - std::cos(r) : std::sin(r);
}

double GetSignedAngle(const QvGeVector2d& a, const QvGeVector2d& b) {
    if (a.isZeroLength() || b.isZeroLength()) {
        return 0.0;
    }
    const double cosine = a.dotProduct(b) / (a.length() * b.length());
    const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
    // The path origin -> a -> a + b turns clockwise exactly when a x b is negative.
    return a.crossProduct(b) < 0.0 ? -angle : angle;
}

double GetSignedAngle(const QvGeVector3d& a, const QvGeVector3d& b) {
    if (a.isZeroLength() || b.isZeroLength()) {
        return 0.0;
    }
    const double angle = a.angleTo(b);
    if (angle == 0.0) {
        return 0.0;
    }
    const QvGeVector3d normal = a.crossProduct(b).normal();
    if (normal.isZeroLength() || std::fabs(normal.z) < 0.01) {
        return angle;
    }
    return angle * normal.z;
}

void MakeHash(long& hash, void* buffer, int count) {
    hash = 0;
    if (buffer == nullptr || count <= 0) {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    int a = 97;
    for (int i = 0; i < count; ++i) {
        const int s = static_cast<signed char>(bytes[i]);
        a = ((a + s) * 104729) % 256;  // keeps the sign of the product
        bytes[i] = static_cast<unsigned char>(a & 0xFF);
    }
    std::uint32_t folded = 0;
    for (int w = 0; w < count / 4; ++w) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            word |= static_cast<std::uint32_t>(bytes[w * 4 + k]) << (8 * k);
        }
        folded ^= word;
    }
    hash = static_cast<std::int32_t>(folded);
}

namespace {

double Snap(double v) {
    // + 0.0 turns a negative zero into a positive one: equal values hash equal.
    return std::floor(v * 100000.0 + 0.5) / 100000.0 + 0.0;
}

// Normalised, snapped, and turned to point along +x (else +y, else +z).
OvkModeler::Vector3d CanonicalDirection(const OvkModeler::Vector3d& v) {
    OvkModeler::Vector3d u = v.normal();
    u = OvkModeler::Vector3d(Snap(u.x), Snap(u.y), Snap(u.z));
    const double sign = u.x != 0.0 ? u.x : (u.y != 0.0 ? u.y : u.z);
    if (sign < 0.0)
        u = OvkModeler::Vector3d(0.0 - u.x, 0.0 - u.y, 0.0 - u.z);
    return u;
}

}  // namespace

long EdgeHashValue(const OvkModeler::Edge* edge) {
    if (edge == nullptr)
        return 0;
    const double mm = g_eps.LengthMM();
    long hash = 0;
    OvkModeler::Circle3d circle;
    if (edge->circle(circle)) {
        OvkModeler::Point3d c = circle.centre;
        // Compared by size: the same circle, turning either way, keeps one key.
        if (std::fabs(circle.normal.x) < mm && std::fabs(circle.normal.y) < mm)
            c.z = 0.0;
        const OvkModeler::Vector3d axis = CanonicalDirection(circle.normal);
        double values[7] = {Snap(c.x), Snap(c.y), Snap(c.z),          axis.x,
                            axis.y,    axis.z,    Snap(circle.radius)};
        MakeHash(hash, values, static_cast<int>(sizeof(values)));
        return hash;
    }
    OvkModeler::Point3d p = edge->point();
    OvkModeler::Vector3d d = edge->vector();
    // Compared by size: an edge and its partner (run the other way) keep one key.
    if (std::fabs(d.x) > mm || std::fabs(d.y) > g_eps.General()) {
        d.z = 0.0;
        d = d.normal();
    }
    p.z = 0.0;
    // The foot of the perpendicular from the origin: the same for every point of the line.
    const double dd = d.lengthSqrd();
    if (dd > 0.0) {
        const double t = OvkModeler::Vector3d(p).dot(d) / dd;
        p = OvkModeler::Point3d(p.x - d.x * t, p.y - d.y * t, p.z - d.z * t);
    }
    const OvkModeler::Vector3d dir = CanonicalDirection(d);
    double values[6] = {Snap(p.x), Snap(p.y), Snap(p.z), dir.x, dir.y, dir.z};
    MakeHash(hash, values, static_cast<int>(sizeof(values)));
    return hash;
}

bool FindFahrestPoints(const QvGeVector3d& direction, const std::vector<QvGePoint3d>& points,
                       QvGePoint3d& lowest, QvGePoint3d& highest) {
    if (points.empty() || direction.lengthSqrd() == 0.0) {
        return false;
    }
    lowest = highest = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QvGePoint3d& p = points[i];
        if ((p - lowest).dotProduct(direction) < 0.0) {
            lowest = p;
        }
        if ((p - highest).dotProduct(direction) > 0.0) {
            highest = p;
        }
    }
    return true;
}

namespace {

template <class Points>
bool FindFahrest2d(const QvGeVector2d& direction, const Points& points, int count,
                   QvGePoint2d& lowest, QvGePoint2d& highest) {
    if (count <= 0 || direction.lengthSqrd() == 0.0) {
        return false;
    }
    lowest = highest = points[0];
    for (int i = 1; i < count; ++i) {
        const QvGePoint2d& p = points[i];
        if ((p - lowest).dotProduct(direction) < 0.0) {
            lowest = p;
        }
        if ((p - highest).dotProduct(direction) > 0.0) {
            highest = p;
        }
    }
    return true;
}

}  // namespace

bool FindFahrestPoints(const QvGeVector2d& direction, const std::vector<QvGePoint2d>& points,
                       QvGePoint2d& lowest, QvGePoint2d& highest) {
    return FindFahrest2d(direction, points, static_cast<int>(points.size()), lowest, highest);
}

bool FindFahrestPoints(const QvGeVector2d& direction, const QvArray<QvGePoint2d>& points,
                       QvGePoint2d& lowest, QvGePoint2d& highest) {
    return FindFahrest2d(direction, points, points.length(), lowest, highest);
}

double CircleApproxMaxSegLen() {
    return 1000.0;
}

int CircleApproxNum() {
    return 32;
}

int CircleApproxNum(double radius, double angle) {
    const double twoPi = 2.0 * 3.141592653589793;
    double count = 32.0;
    const double side = twoPi * radius / 32.0;
    if (side >= CircleApproxMaxSegLen()) {
        const double k = std::min(10.0, std::ceil(std::log2(side / CircleApproxMaxSegLen())));
        count = 32.0 * std::pow(2.0, k);
    }
    const double onArc = angle / twoPi * count;
    if (onArc > 512.0) {
        count /= std::pow(2.0, std::ceil(std::log2(onArc / 512.0)));
    }
    return static_cast<int>(count);
}

void TransformPoint2dBy(QvGePoint2d& point, const QvGeMatrix3d& matrix) {
    const QvGePoint3d p = matrix * QvGePoint3d(point.x, point.y, 0.0);
    point.set(p.x, p.y);
}

bool CastXY(const QvGePlane& plane, const QvGePoint2d& point, QvGePoint3d& out) {
    const QvGeLine3d line(QvGePoint3d(point.x, point.y, 0.0), QvGeVector3d::kZAxis);
    return plane.intersectWith(line, out, g_eps.GetTol());
}

double GetArcBulge(const QvGePoint2d& start, const QvGePoint2d& end, const QvGeVector2d& side,
                   double radius) {
    const QvGeVector2d chord = end - start;
    const double h = chord.length() / 2.0;
    if (radius < h || h <= g_eps.Math()) {
        return 0.0;
    }
    const double bulge = (radius - std::sqrt(radius * radius - h * h)) / h;
    return side.dotProduct(chord.perpVector()) > 0.0 ? -bulge : bulge;
}

QvGePoint2d GetArcMidPoint(const QvGePoint2d& start, const QvGePoint2d& end, double bulge) {
    const QvGeVector2d d = end - start;
    const QvGePoint2d middle(start.x + d.x / 2.0, start.y + d.y / 2.0);
    return middle - QvGeVector2d(-d.y / 2.0, d.x / 2.0) * bulge;
}

std::vector<QvGePoint3d> ProjectConvexContour(const std::vector<QvGePoint3d>& points,
                                              const QvGePlane& plane) {
    std::vector<QvGePoint3d> result;
    if (points.empty()) {
        return result;
    }
    std::vector<QvGePoint3d> rest;
    rest.reserve(points.size());
    for (const QvGePoint3d& p : points) {
        rest.push_back(plane.closestPointTo(p));
    }
    const QvGeVector3d n = plane.normal();
    const QvGeVector3d u = n.perpVector();
    QvGePoint3d start;
    QvGePoint3d highest;
    if (!FindFahrestPoints(u, rest, start, highest)) {
        return result;
    }
    const double eps = g_eps.Length();
    QvGeVector3d direction = n.crossProduct(u);
    QvGePoint3d current = start;
    result.push_back(start);
    // The start leaves the set at the first step, yet the walk must be able to come back to it:
    // it stays a candidate (after all others, so points on the closing edge come first), or
    // the walk would run on through the inner points. Every accepted point leaves the set, so
    // the walk takes at most one step per point.
    while (true) {
        std::erase_if(rest, [&](const QvGePoint3d& p) { return p.distanceTo(current) < eps; });
        const bool canClose = current.distanceTo(start) >= eps;
        if (rest.empty()) {
            break;
        }
        std::size_t best = 0;
        double bestAngle = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i <= rest.size(); ++i) {
            if (i == rest.size() && !canClose) {
                break;
            }
            const QvGePoint3d& candidate = i < rest.size() ? rest[i] : start;
            const double angle = (candidate - current).angleTo(direction, n);
            if (angle < bestAngle) {
                bestAngle = angle;
                best = i;
            }
        }
        if (best == rest.size()) {
            break;
        }
        const QvGePoint3d next = rest[best];
        if (next.distanceTo(start) <= eps) {
            break;
        }
        result.push_back(next);
        direction = next - current;
        current = next;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}

ZEFTString GetTempFilePath(const ZEFTString& prefix) {
    std::error_code error;
    std::string dir = std::filesystem::temp_directory_path(error).string();
    if (error || dir.empty()) {
        dir = "/tmp/";
    } else if (dir.back() != '/' && dir.back() != '\\') {
        dir += '/';
    }
    const std::string narrowPrefix = ZEFTString_C(prefix).str();
    std::string pattern = dir + narrowPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd >= 0) {
        ::close(fd);
        return ZEFTString(buffer.data());
    }
    std::random_device device;
    return ZEFTString((dir + narrowPrefix + std::to_string(device() % 1000000u)).c_str());
}

}  // namespace ZeftGe
