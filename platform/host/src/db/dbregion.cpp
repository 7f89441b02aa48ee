// QvDbRegion: exact planar regions of line and arc loops. Booleans and the self-crossing test
// are exact (dbregion_exact.cpp); areas and moments are integrated along the boundary.

#include <qvhost/dbregion.h>

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/gi.h>
#include <qvhost/rxdict.h>

#include "../gi/entimpl.h"
#include "dbregion_exact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

QVRX_CONS_DEFINE_MEMBERS(QvDbRegion, QvDbEntity, 0, 0, 0, L"REGION", nullptr)

using Loop = QvDbRegion::Loop;
using Face = QvDbRegion::Face;

namespace {

constexpr Qv::UInt16 kRegionVersion = 1;

// One boundary segment in the frame: a line, or an arc of signed sweep theta (positive
// counter-clockwise) about centre.
struct Seg {
    QvGePoint2d p1, p2;
    bool arc = false;
    QvGePoint2d center;
    double radius = 0.0;
    double a1 = 0.0;
    double theta = 0.0;

    QvGePoint2d at(double t) const {
        if (!arc)
            return p1 + (p2 - p1) * t;
        const double a = a1 + theta * t;
        return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    QvGeVector2d deriv(double t) const {
        if (!arc)
            return p2 - p1;
        const double a = a1 + theta * t;
        return QvGeVector2d(-std::sin(a), std::cos(a)) * (radius * theta);
    }
    double length() const { return arc ? radius * std::fabs(theta) : p1.distanceTo(p2); }
    // Whether the direction (from the centre) lies on the arc.
    bool covers(const QvGeVector2d& dir) const {
        double d = std::atan2(dir.y, dir.x) - (theta > 0.0 ? a1 : a1 + theta);
        d = std::fmod(d, QvGe::k2Pi);
        if (d < 0.0)
            d += QvGe::k2Pi;
        return d <= std::fabs(theta) + 1e-12;
    }
};

std::vector<Seg> segmentsOf(const Loop& loop) {
    std::vector<Seg> segs;
    if (loop.circle) {
        if (loop.vertices.empty())
            return segs;
        Seg s;
        s.p1 = s.p2 = loop.vertices[0].point;
        s.arc = true;
        s.center = loop.center;
        s.radius = loop.radius;
        s.a1 = std::atan2(s.p1.y - s.center.y, s.p1.x - s.center.x);
        s.theta = loop.vertices[0].bulge >= 0.0 ? QvGe::k2Pi : -QvGe::k2Pi;
        segs.push_back(s);
        return segs;
    }
    const std::size_t n = loop.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        Seg s;
        s.p1 = loop.vertices[i].point;
        s.p2 = loop.vertices[(i + 1) % n].point;
        const double b = loop.vertices[i].bulge;
        const QvGeVector2d chord = s.p2 - s.p1;
        const double c = chord.length();
        if (c == 0.0)
            continue;
        if (b != 0.0) {
            s.arc = true;
            s.theta = 4.0 * std::atan(b);
            s.radius = c / (2.0 * std::fabs(std::sin(s.theta / 2.0)));
            const QvGeVector2d left(-chord.y, chord.x);
            s.center = s.p1 + chord * 0.5 + left * ((1.0 - b * b) / (4.0 * b));
            s.a1 = std::atan2(s.p1.y - s.center.y, s.p1.x - s.center.x);
        }
        segs.push_back(s);
    }
    return segs;
}

std::vector<const Loop*> loopsOf(const std::vector<Face>& faces) {
    std::vector<const Loop*> loops;
    for (const Face& f : faces) {
        loops.push_back(&f.outer);
        for (const Loop& h : f.holes) loops.push_back(&h);
    }
    return loops;
}

// Boundary integrals in a coordinate system given by an isometry of the frame:
// q = origin + u * x + v * y for a frame point (x, y) has coordinates (dot(q, u), dot(q, v)).
struct Moments {
    double area = 0.0, sx = 0.0, sy = 0.0, ixx = 0.0, iyy = 0.0, ixy = 0.0;
};

// Gauss-Legendre, 8 points on [0, 1].
constexpr std::array<double, 8> kGaussX = {
    0.019855071751231856, 0.10166676129318664, 0.2372337950418355, 0.4082826787521751,
    0.5917173212478249,   0.7627662049581645,  0.8983332387068134, 0.9801449282487681};
constexpr std::array<double, 8> kGaussW = {
    0.05061426814518813, 0.11119051722668724, 0.15685332293894363, 0.18134189168918100,
    0.18134189168918100, 0.15685332293894363, 0.11119051722668724, 0.05061426814518813};

struct Map2d {
    QvGePoint2d origin;   // the frame origin in the target system
    QvGeVector2d ex, ey;  // the frame axes in the target system
    QvGePoint2d apply(const QvGePoint2d& p) const { return origin + ex * p.x + ey * p.y; }
    QvGeVector2d apply(const QvGeVector2d& v) const { return ex * v.x + ey * v.y; }
};

Moments integrate(const std::vector<Face>& faces, const Map2d& map) {
    Moments m;
    for (const Loop* loop : loopsOf(faces)) {
        for (const Seg& s : segmentsOf(*loop)) {
            // Arcs in pieces of at most pi / 8, where eight points are exact to rounding.
            const int pieces =
                s.arc
                    ? std::max(1, static_cast<int>(std::ceil(std::fabs(s.theta) / (QvGe::kPi / 8))))
                    : 1;
            for (int k = 0; k < pieces; ++k) {
                for (std::size_t g = 0; g < kGaussX.size(); ++g) {
                    const double t = (k + kGaussX[g]) / pieces;
                    const double w = kGaussW[g] / pieces;
                    const QvGePoint2d p = map.apply(s.at(t));
                    const QvGeVector2d d = map.apply(s.deriv(t));
                    const double x = p.x, y = p.y;
                    m.area += w * x * d.y;
                    m.sx += w * 0.5 * x * x * d.y;
                    m.sy -= w * 0.5 * y * y * d.x;
                    m.iyy += w * x * x * x / 3.0 * d.y;
                    m.ixx -= w * y * y * y / 3.0 * d.x;
                    m.ixy += w * 0.5 * x * x * y * d.y;
                }
            }
        }
    }
    return m;
}

double perimeterOf(const std::vector<Face>& faces) {
    double total = 0.0;
    for (const Loop* loop : loopsOf(faces))
        for (const Seg& s : segmentsOf(*loop)) total += s.length();
    return total;
}

// Extremes of the boundary along a frame direction (unit): lowest and highest dot product.
void extremesAlong(const std::vector<Face>& faces, const QvGeVector2d& dir, double& low,
                   double& high) {
    low = HUGE_VAL;
    high = -HUGE_VAL;
    auto take = [&](const QvGePoint2d& p) {
        const double v = p.x * dir.x + p.y * dir.y;
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (const Loop* loop : loopsOf(faces)) {
        for (const Seg& s : segmentsOf(*loop)) {
            take(s.p1);
            take(s.p2);
            if (!s.arc)
                continue;
            if (s.covers(dir))
                take(s.center + dir * s.radius);
            if (s.covers(-dir))
                take(s.center - dir * s.radius);
        }
    }
}

double signedLoopArea(const Loop& loop) {
    Face f;
    f.outer = loop;
    return integrate({f}, Map2d{QvGePoint2d(), QvGeVector2d(1, 0), QvGeVector2d(0, 1)}).area;
}

Loop reversedLoop(const Loop& loop) {
    Loop out = loop;
    if (loop.circle) {
        if (!out.vertices.empty())
            out.vertices[0].bulge = loop.vertices[0].bulge >= 0.0 ? -1.0 : 1.0;
        return out;
    }
    const std::size_t n = loop.vertices.size();
    for (std::size_t k = 0; k < n; ++k) {
        out.vertices[k].point = loop.vertices[n - 1 - k].point;
        out.vertices[k].bulge = -loop.vertices[(2 * n - 2 - k) % n].bulge;
    }
    return out;
}

double frameSize(const QvGePoint3d& origin, const std::vector<Face>& faces) {
    double size = std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z);
    for (const Loop* loop : loopsOf(faces))
        for (const QvDbRegion::Vertex& v : loop->vertices)
            size = std::max(size, std::fabs(v.point.x) + std::fabs(v.point.y));
    return 1.0 + size;
}

// ---------------------------------------------------------------------------------------------
// Curves to loops

// A piece of a chain in the world: a line, or an arc turning counter-clockwise about normal
// from a to b through sweep.
struct Item {
    QvGePoint3d a, b;
    bool arc = false;
    QvGePoint3d center;
    QvGeVector3d normal;
    double sweep = 0.0;
    Item reversed() const {
        Item r = *this;
        std::swap(r.a, r.b);
        r.normal = -normal;
        return r;
    }
};

struct Chain {
    std::vector<Item> items;
    bool circle = false;  // one full circle: center, normal, radius in items[0]
    double radius = 0.0;
};

Item arcItem(const QvGeCircArc3d& arc) {
    Item it;
    it.arc = true;
    it.a = arc.startPoint();
    it.b = arc.endPoint();
    it.center = arc.center();
    it.normal = arc.normal();
    it.sweep = arc.endAng() - arc.startAng();
    return it;
}

// The chain of one curve; false for a curve the region cannot take.
bool chainOf(const QvDbEntity* entity, Chain& chain, bool& closed) {
    closed = false;
    if (const QvDbLine* line = QvDbLine::cast(entity)) {
        Item it;
        it.a = line->startPoint();
        it.b = line->endPoint();
        if (it.a.isEqualTo(it.b))
            return true;  // nothing to add
        chain.items.push_back(it);
        return true;
    }
    if (const QvDbArc* arc = QvDbArc::cast(entity)) {
        chain.items.push_back(arcItem(arc->geArc()));
        return true;
    }
    if (const QvDbCircle* circle = QvDbCircle::cast(entity)) {
        Item it;
        it.arc = true;
        it.center = circle->center();
        it.normal = circle->normal();
        it.sweep = QvGe::k2Pi;
        chain.items.push_back(it);
        chain.circle = true;
        chain.radius = circle->radius();
        closed = true;
        return circle->radius() > 0.0;
    }
    if (const QvDbPolyline* pl = QvDbPolyline::cast(entity)) {
        const unsigned n = pl->numVerts();
        const unsigned segments = n < 2 ? 0 : (pl->isClosed() ? n : n - 1);
        for (unsigned i = 0; i < segments; ++i) {
            const QvDbPolyline::SegType type = pl->segType(i);
            if (type == QvDbPolyline::kLine) {
                QvGeLineSeg3d seg;
                if (pl->getLineSegAt(i, seg) != Vstr::eOk)
                    return false;
                Item it;
                it.a = seg.startPoint();
                it.b = seg.endPoint();
                chain.items.push_back(it);
            } else if (type == QvDbPolyline::kArc) {
                QvGeCircArc3d arc;
                if (pl->getArcSegAt(i, arc) != Vstr::eOk)
                    return false;
                chain.items.push_back(arcItem(arc));
            }
        }
        if (!chain.items.empty() && chain.items.front().a.isEqualTo(chain.items.back().b)) {
            chain.items.back().b = chain.items.front().a;
            closed = true;
        }
        return true;
    }
    return false;
}

// Joins open chains end to end into closed loops. False when some chain cannot be closed.
bool joinChains(std::vector<Chain> open, std::vector<Chain>& loops) {
    while (!open.empty()) {
        Chain current = std::move(open.back());
        open.pop_back();
        while (!current.items.front().a.isEqualTo(current.items.back().b)) {
            const QvGePoint3d end = current.items.back().b;
            bool found = false;
            for (std::size_t k = 0; k < open.size() && !found; ++k) {
                Chain& c = open[k];
                if (c.items.front().a.isEqualTo(end)) {
                    current.items.insert(current.items.end(), c.items.begin(), c.items.end());
                } else if (c.items.back().b.isEqualTo(end)) {
                    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it)
                        current.items.push_back(it->reversed());
                } else {
                    continue;
                }
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                found = true;
            }
            if (!found)
                return false;
        }
        current.items.back().b = current.items.front().a;
        loops.push_back(std::move(current));
    }
    return true;
}

// A closed chain as a one-face region: its plane, the loop in the plane's frame, outer loop
// counter-clockwise. 3 for a chain off its plane or of zero area, 2 for one that crosses itself.
Vstr::ErrorStatus regionOfChain(const Chain& chain, QvDbRegion& region) {
    QvGeVector3d normal;
    for (const Item& it : chain.items)
        if (it.arc) {
            normal = it.normal;
            break;
        }
    if (normal.isZeroLength()) {
        // Newell normal of the corners.
        const std::size_t n = chain.items.size();
        for (std::size_t i = 0; i < n; ++i) {
            const QvGePoint3d& p = chain.items[i].a;
            const QvGePoint3d& q = chain.items[(i + 1) % n].a;
            normal += QvGeVector3d((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x),
                                   (p.x - q.x) * (p.y + q.y));
        }
    }
    if (normal.length() < 1e-300)
        return Vstr::eInvalidInput;
    normal = normal.normal();
    QvGeVector3d xAxis, yAxis;
    qvent::ecsAxes(normal, xAxis, yAxis);
    const QvGePoint3d first = chain.circle ? chain.items[0].center : chain.items[0].a;
    const double elevation = first.asVector().dotProduct(normal);
    const QvGePoint3d origin = QvGePoint3d::kOrigin + normal * elevation;
    auto local = [&](const QvGePoint3d& p) {
        const QvGeVector3d d = p - origin;
        return QvGePoint2d(d.dotProduct(xAxis), d.dotProduct(yAxis));
    };
    double size = 1.0;
    for (const Item& it : chain.items)
        size = std::max({size, it.a.asVector().length(), it.center.asVector().length()});
    const double tol = 1e-9 * size;
    auto onPlane = [&](const QvGePoint3d& p) {
        return std::fabs((p - origin).dotProduct(normal)) <= tol;
    };
    Loop loop;
    if (chain.circle) {
        const Item& it = chain.items[0];
        loop.circle = true;
        loop.center = local(it.center);
        loop.radius = chain.radius;
        const bool ccw = it.normal.dotProduct(normal) > 0.0;
        loop.vertices.push_back(
            {QvGePoint2d(loop.center.x + chain.radius, loop.center.y), ccw ? 1.0 : -1.0});
    } else {
        for (const Item& it : chain.items) {
            if (!onPlane(it.a) || !onPlane(it.b))
                return Vstr::eInvalidInput;
            double bulge = 0.0;
            if (it.arc) {
                if (!it.normal.isParallelTo(normal) || !onPlane(it.center))
                    return Vstr::eInvalidInput;
                bulge = std::tan(it.sweep / 4.0) * (it.normal.dotProduct(normal) > 0.0 ? 1 : -1);
            }
            if (it.a.isEqualTo(it.b) && !it.arc)
                continue;
            loop.vertices.push_back({local(it.a), bulge});
        }
        if (loop.vertices.empty())
            return Vstr::eInvalidInput;
    }
    const double area = signedLoopArea(loop);
    if (!(std::fabs(area) > 1e-12 * size * size))
        return Vstr::eInvalidInput;
    if (area < 0.0)
        loop = reversedLoop(loop);
    if (!qvregion::isSimpleLoop(loop))
        return Vstr::eNotApplicable;
    Face face;
    face.outer = std::move(loop);
    region.setContent(origin, xAxis, yAxis, {face});
    return Vstr::eOk;
}

void registerRegionClasses() {
    QvDbRegion::rxInit();
    qvrxBuildClassHierarchy();
}

const QvRxHostClassInitializer s_initializer(&registerRegionClasses);

}  // namespace

// ---------------------------------------------------------------------------------------------

QvDbRegion::QvDbRegion() = default;
QvDbRegion::~QvDbRegion() = default;

Vstr::ErrorStatus QvDbRegion::createFromCurves(const QvDbVoidPtrArray& curveSegments,
                                               QvDbVoidPtrArray& regions) {
    std::vector<Chain> closed, open;
    for (int i = 0; i < curveSegments.length(); ++i) {
        const auto* entity = static_cast<const QvDbEntity*>(curveSegments[i]);
        if (entity == nullptr)
            return Vstr::eInvalidInput;
        Chain chain;
        bool isClosed = false;
        if (!chainOf(entity, chain, isClosed))
            return Vstr::eInvalidInput;
        if (chain.items.empty())
            continue;
        (isClosed ? closed : open).push_back(std::move(chain));
    }
    if (!joinChains(std::move(open), closed) || closed.empty())
        return Vstr::eInvalidInput;
    std::vector<std::unique_ptr<QvDbRegion>> made;
    for (const Chain& chain : closed) {
        auto region = std::make_unique<QvDbRegion>();
        if (const Vstr::ErrorStatus es = regionOfChain(chain, *region); es != Vstr::eOk)
            return es;
        made.push_back(std::move(region));
    }
    for (auto& region : made) regions.append(region.release());
    return Vstr::eOk;
}

void QvDbRegion::setContent(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                            const QvGeVector3d& yAxis, std::vector<Face> faces) {
    assertWriteEnabled();
    m_origin = origin;
    m_xAxis = xAxis.normal();
    m_yAxis = yAxis.normal();
    m_faces = std::move(faces);
}

Vstr::ErrorStatus QvDbRegion::booleanOper(QvDb::BoolOperType operation, QvDbRegion* otherRegion) {
    assertReadEnabled();
    if (otherRegion == nullptr || otherRegion == this ||
        (operation != QvDb::kBoolUnite && operation != QvDb::kBoolIntersect &&
         operation != QvDb::kBoolSubtract))
        return Vstr::eInvalidInput;
    if (otherRegion->isNull() || isNull()) {
        // Nothing to compute: the union is the other one, the rest is empty or unchanged.
        if (isNull() && operation == QvDb::kBoolUnite && !otherRegion->isNull()) {
            setContent(otherRegion->m_origin, otherRegion->m_xAxis, otherRegion->m_yAxis,
                       otherRegion->m_faces);
        } else if (operation == QvDb::kBoolIntersect && !isNull()) {
            assertWriteEnabled();
            m_faces.clear();
        }
        otherRegion->assertWriteEnabled();
        otherRegion->m_faces.clear();
        return Vstr::eOk;
    }
    // The other region's loops in this region's frame.
    QvGeVector3d n1 = m_xAxis.crossProduct(m_yAxis).normal();
    QvGeVector3d n2 = otherRegion->m_xAxis.crossProduct(otherRegion->m_yAxis).normal();
    const double size = std::max(frameSize(m_origin, m_faces),
                                 frameSize(otherRegion->m_origin, otherRegion->m_faces));
    if (n1.crossProduct(n2).length() > 1e-9 ||
        std::fabs((otherRegion->m_origin - m_origin).dotProduct(n1)) > 1e-9 * size)
        return Vstr::eInvalidInput;
    const bool flipped = n1.dotProduct(n2) < 0.0;
    auto local = [&](const QvGePoint2d& p) {
        const QvGeVector3d d = otherRegion->toWorld(p) - m_origin;
        return QvGePoint2d(d.dotProduct(m_xAxis), d.dotProduct(m_yAxis));
    };
    auto mapLoop = [&](const Loop& loop) {
        Loop out = loop;
        out.center = local(loop.center);
        for (Vertex& v : out.vertices) {
            v.point = local(v.point);
            if (flipped)
                v.bulge = loop.circle ? (v.bulge >= 0.0 ? -1.0 : 1.0) : -v.bulge;
        }
        return out;
    };
    std::vector<Face> other;
    for (const Face& f : otherRegion->m_faces) {
        Face g;
        g.outer = mapLoop(f.outer);
        for (const Loop& h : f.holes) g.holes.push_back(mapLoop(h));
        other.push_back(std::move(g));
    }
    std::vector<Face> result;
    std::string message;
    if (!qvregion::booleanFaces(m_faces, other, operation, result, message))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_faces = std::move(result);
    otherRegion->assertWriteEnabled();
    otherRegion->m_faces.clear();
    return Vstr::eOk;
}

bool QvDbRegion::isNull() const {
    assertReadEnabled();
    return m_faces.empty();
}

const std::vector<Face>& QvDbRegion::faces() const {
    assertReadEnabled();
    return m_faces;
}

int QvDbRegion::numFaces() const {
    return static_cast<int>(faces().size());
}

void QvDbRegion::getFrame(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const {
    assertReadEnabled();
    origin = m_origin;
    xAxis = m_xAxis;
    yAxis = m_yAxis;
}

QvGePoint3d QvDbRegion::toWorld(const QvGePoint2d& point) const {
    return m_origin + m_xAxis * point.x + m_yAxis * point.y;
}

Vstr::ErrorStatus QvDbRegion::getArea(double& area) const {
    assertReadEnabled();
    area = std::fabs(
        integrate(m_faces, Map2d{QvGePoint2d(), QvGeVector2d(1, 0), QvGeVector2d(0, 1)}).area);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::getPerimeter(double& perimeter) const {
    assertReadEnabled();
    perimeter = perimeterOf(m_faces);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::getAreaProp(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                          const QvGeVector3d& yAxis, double& perimeter,
                                          double& area, QvGePoint2d& centroid, double momInertia[2],
                                          double& prodInertia, double prinMoments[2],
                                          QvGeVector2d prinAxes[2], double radiiGyration[2],
                                          QvGePoint2d& extentsLow, QvGePoint2d& extentsHigh) const {
    assertReadEnabled();
    if (m_faces.empty() || xAxis.isZeroLength() || yAxis.isZeroLength())
        return Vstr::eInvalidInput;
    const QvGeVector3d u = xAxis.normal(), v = yAxis.normal();
    const QvGeVector3d n = m_xAxis.crossProduct(m_yAxis).normal();
    const double size = frameSize(m_origin, m_faces) + origin.asVector().length();
    if (std::fabs(u.dotProduct(v)) > 1e-9 || std::fabs(u.dotProduct(n)) > 1e-9 ||
        std::fabs(v.dotProduct(n)) > 1e-9 ||
        std::fabs((origin - m_origin).dotProduct(n)) > 1e-9 * size)
        return Vstr::eInvalidInput;
    const QvGeVector3d o = m_origin - origin;
    const Map2d map{QvGePoint2d(o.dotProduct(u), o.dotProduct(v)),
                    QvGeVector2d(m_xAxis.dotProduct(u), m_xAxis.dotProduct(v)),
                    QvGeVector2d(m_yAxis.dotProduct(u), m_yAxis.dotProduct(v))};
    Moments m = integrate(m_faces, map);
    if (m.area < 0.0) {  // the system is mirrored against the region's frame
        m.area = -m.area;
        m.sx = -m.sx;
        m.sy = -m.sy;
        m.ixx = -m.ixx;
        m.iyy = -m.iyy;
        m.ixy = -m.ixy;
    }
    if (!(m.area > 0.0))
        return Vstr::eInvalidInput;
    perimeter = perimeterOf(m_faces);
    area = m.area;
    centroid.set(m.sx / m.area, m.sy / m.area);
    momInertia[0] = m.ixx;
    momInertia[1] = m.iyy;
    prodInertia = m.ixy;
    const double ixc = m.ixx - m.area * centroid.y * centroid.y;
    const double iyc = m.iyy - m.area * centroid.x * centroid.x;
    const double ixyc = m.ixy - m.area * centroid.x * centroid.y;
    const double mean = 0.5 * (ixc + iyc);
    const double half = std::hypot(0.5 * (ixc - iyc), ixyc);
    prinMoments[0] = mean + half;
    prinMoments[1] = mean - half;
    const double phi = 0.5 * std::atan2(-2.0 * ixyc, ixc - iyc);
    prinAxes[0].set(std::cos(phi), std::sin(phi));
    prinAxes[1].set(-std::sin(phi), std::cos(phi));
    radiiGyration[0] = std::sqrt(std::max(0.0, m.ixx / m.area));
    radiiGyration[1] = std::sqrt(std::max(0.0, m.iyy / m.area));
    // Extents: the system's axes seen in the frame.
    double lo = 0.0, hi = 0.0;
    const QvGeVector2d du(m_xAxis.dotProduct(u), m_yAxis.dotProduct(u));
    const QvGeVector2d dv(m_xAxis.dotProduct(v), m_yAxis.dotProduct(v));
    extremesAlong(m_faces, du, lo, hi);
    extentsLow.x = lo + map.origin.x;
    extentsHigh.x = hi + map.origin.x;
    extremesAlong(m_faces, dv, lo, hi);
    extentsLow.y = lo + map.origin.y;
    extentsHigh.y = hi + map.origin.y;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::getPlane(QvGePlane& plane) const {
    assertReadEnabled();
    plane.set(m_origin, m_xAxis, m_yAxis);
    return m_faces.empty() ? Vstr::eInvalidExtents : Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    const Vstr::ErrorStatus es = getPlane(plane);
    type = QvDb::kPlanar;
    return es;
}

Vstr::ErrorStatus QvDbRegion::getNormal(QvGeVector3d& normal) const {
    assertReadEnabled();
    normal = m_xAxis.crossProduct(m_yAxis).normal();
    return Vstr::eOk;
}

bool QvDbRegion::isPlanar() const {
    return true;
}

bool QvDbRegion::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    const QvGiWorldGeometry& geometry = worldDraw->geometry();
    const QvGeVector3d normal = m_xAxis.crossProduct(m_yAxis).normal();
    for (const Loop* loop : loopsOf(m_faces)) {
        for (const Seg& s : segmentsOf(*loop)) {
            if (s.arc) {
                const QvGeVector2d r = s.p1 - s.center;
                (void)geometry.circularArc(toWorld(s.center), s.radius, normal,
                                           m_xAxis * r.x + m_yAxis * r.y, s.theta);
            } else {
                const QvGePoint3d pts[2] = {toWorld(s.p1), toWorld(s.p2)};
                (void)geometry.polyline(2, pts);
            }
        }
    }
    return true;
}

Vstr::ErrorStatus QvDbRegion::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    if (m_faces.empty())
        return Vstr::eInvalidExtents;
    const QvGeVector3d axes[3] = {QvGeVector3d::kXAxis, QvGeVector3d::kYAxis, QvGeVector3d::kZAxis};
    for (const Loop* loop : loopsOf(m_faces)) {
        for (const Seg& s : segmentsOf(*loop)) {
            extents.addPoint(toWorld(s.p1));
            if (!s.arc)
                continue;
            for (const QvGeVector3d& axis : axes) {
                QvGeVector2d d(axis.dotProduct(m_xAxis), axis.dotProduct(m_yAxis));
                if (d.length() < 1e-15)
                    continue;
                d = d.normal();
                if (s.covers(d))
                    extents.addPoint(toWorld(s.center + d * s.radius));
                if (s.covers(-d))
                    extents.addPoint(toWorld(s.center - d * s.radius));
            }
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    const QvGeVector3d tx = transform * m_xAxis;
    const QvGeVector3d ty = transform * m_yAxis;
    const double scale = tx.length();
    if (!(scale > 0.0) || !std::isfinite(scale) || std::fabs(ty.length() - scale) > 1e-9 * scale ||
        std::fabs(tx.dotProduct(ty)) > 1e-9 * scale * scale)
        return Vstr::eNotApplicable;
    // The frame moves with the region, so the loops keep their coordinates (scaled).
    std::vector<Face> faces = m_faces;
    auto scaleLoop = [scale](Loop& loop) {
        loop.center = QvGePoint2d(loop.center.x * scale, loop.center.y * scale);
        loop.radius *= scale;
        for (Vertex& v : loop.vertices) v.point.set(v.point.x * scale, v.point.y * scale);
    };
    for (Face& f : faces) {
        scaleLoop(f.outer);
        for (Loop& h : f.holes) scaleLoop(h);
    }
    setContent(transform * m_origin, tx / scale, ty / scale, std::move(faces));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbRegion::explode(QvDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    const QvGeVector3d normal = m_xAxis.crossProduct(m_yAxis).normal();
    std::vector<std::unique_ptr<QvDbEntity>> made;
    for (const Loop* loop : loopsOf(m_faces)) {
        for (const Seg& s : segmentsOf(*loop)) {
            std::unique_ptr<QvDbEntity> item;
            if (loop->circle) {
                item = std::make_unique<QvDbCircle>(toWorld(s.center), normal, s.radius);
            } else if (s.arc) {
                // The arc entity runs counter-clockwise about its normal.
                const QvGeCircArc3d arc(toWorld(s.center), s.theta > 0.0 ? normal : -normal,
                                        toWorld(s.p1) - toWorld(s.center), s.radius, 0.0,
                                        std::fabs(s.theta));
                const QvGeCircArc3d ccw = s.theta > 0.0
                                              ? arc
                                              : QvGeCircArc3d(toWorld(s.center), normal,
                                                              toWorld(s.p2) - toWorld(s.center),
                                                              s.radius, 0.0, std::fabs(s.theta));
                auto a = std::make_unique<QvDbArc>();
                (void)a->setNormal(normal);
                (void)a->setCenter(ccw.center());
                (void)a->setRadius(s.radius);
                QvGeVector3d xa, ya;
                qvent::ecsAxes(normal, xa, ya);
                const QvGeVector3d r = ccw.startPoint() - ccw.center();
                const double start = std::atan2(r.dotProduct(ya), r.dotProduct(xa));
                (void)a->setStartAngle(start);
                (void)a->setEndAngle(start + std::fabs(s.theta));
                item = std::move(a);
            } else {
                item = std::make_unique<QvDbLine>(toWorld(s.p1), toWorld(s.p2));
            }
            if (const Vstr::ErrorStatus es = item->setPropertiesFrom(this); es != Vstr::eOk)
                return es;
            made.push_back(std::move(item));
        }
    }
    for (auto& e : made) entitySet.append(e.release());
    return Vstr::eOk;
}

void QvDbRegion::list() const {
    QvDbEntity::list();
    double area = 0.0, perimeter = 0.0;
    (void)getArea(area);
    (void)getPerimeter(perimeter);
    qvent::listValue(L"Area", area);
    qvent::listValue(L"Perimeter", perimeter);
    qvent::listPoint(L"Plane origin", m_origin);
}

// ---------------------------------------------------------------------------------------------
// Filing

namespace {

// Smallest filed sizes, to bound counts read from outside.
constexpr Qv::Int64 kVertexBytes = 24;            // point, bulge
constexpr Qv::Int64 kLoopBytes = 2 + 16 + 8 + 4;  // flags, centre, radius, count
constexpr Qv::Int64 kFaceBytes = kLoopBytes + 4;  // outer loop, hole count

void writeLoop(QvDbDwgFiler* filer, const Loop& loop) {
    filer->writeInt16(loop.circle ? 1 : 0);
    filer->writePoint2d(loop.center);
    filer->writeDouble(loop.radius);
    filer->writeUInt32(static_cast<Qv::UInt32>(loop.vertices.size()));
    for (const QvDbRegion::Vertex& v : loop.vertices) {
        filer->writePoint2d(v.point);
        filer->writeDouble(v.bulge);
    }
}

bool readCount(QvDbDwgFiler* filer, Qv::Int64 itemBytes, Qv::UInt32& count) {
    filer->readUInt32(&count);
    if (filer->filerStatus() != Vstr::eOk)
        return false;
    const Qv::Int64 left = filer->bytesLeft();
    return left <= 0 || static_cast<Qv::Int64>(count) <= left / itemBytes;
}

bool readLoop(QvDbDwgFiler* filer, Loop& loop) {
    Qv::Int16 flags = 0;
    filer->readInt16(&flags);
    filer->readPoint2d(&loop.center);
    filer->readDouble(&loop.radius);
    Qv::UInt32 count = 0;
    if (filer->filerStatus() != Vstr::eOk || !readCount(filer, kVertexBytes, count))
        return false;
    loop.circle = (flags & 1) != 0;
    for (Qv::UInt32 i = 0; i < count; ++i) {
        QvDbRegion::Vertex v;
        filer->readPoint2d(&v.point);
        filer->readDouble(&v.bulge);
        if (filer->filerStatus() != Vstr::eOk)
            return false;
        loop.vertices.push_back(v);
    }
    if (loop.circle && (loop.vertices.size() != 1 || !(loop.radius > 0.0)))
        return false;
    // Numbers from outside: nothing that is not finite enters a region.
    if (!std::isfinite(loop.center.x) || !std::isfinite(loop.center.y) ||
        !std::isfinite(loop.radius))
        return false;
    for (const QvDbRegion::Vertex& v : loop.vertices)
        if (!std::isfinite(v.point.x) || !std::isfinite(v.point.y) || !std::isfinite(v.bulge))
            return false;
    return loop.circle || !loop.vertices.empty();
}

}  // namespace

Vstr::ErrorStatus QvDbRegion::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kRegionVersion);
    filer->writePoint3d(m_origin);
    filer->writeVector3d(m_xAxis);
    filer->writeVector3d(m_yAxis);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_faces.size()));
    for (const Face& f : m_faces) {
        writeLoop(filer, f.outer);
        filer->writeUInt32(static_cast<Qv::UInt32>(f.holes.size()));
        for (const Loop& h : f.holes) writeLoop(filer, h);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbRegion::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = qvent::readVersion(filer, kRegionVersion); es != Vstr::eOk)
        return es;
    QvGePoint3d origin;
    QvGeVector3d xAxis, yAxis;
    filer->readPoint3d(&origin);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    Qv::UInt32 faceCount = 0;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    auto refuse = [filer]() {
        if (filer->filerStatus() == Vstr::eOk)
            filer->setFilerStatus(Vstr::eInvalidInput);
        return filer->filerStatus();
    };
    const bool finiteFrame = std::isfinite(origin.x) && std::isfinite(origin.y) &&
                             std::isfinite(origin.z) && std::isfinite(xAxis.length()) &&
                             std::isfinite(yAxis.length());
    if (!readCount(filer, kFaceBytes, faceCount) || !finiteFrame || xAxis.isZeroLength() ||
        yAxis.isZeroLength() || xAxis.crossProduct(yAxis).isZeroLength())
        return refuse();
    std::vector<Face> faces;
    for (Qv::UInt32 i = 0; i < faceCount; ++i) {
        Face f;
        Qv::UInt32 holes = 0;
        if (!readLoop(filer, f.outer) || !readCount(filer, kLoopBytes, holes))
            return refuse();
        for (Qv::UInt32 k = 0; k < holes; ++k) {
            Loop h;
            if (!readLoop(filer, h))
                return refuse();
            f.holes.push_back(std::move(h));
        }
        faces.push_back(std::move(f));
    }
    setContent(origin, xAxis, yAxis, std::move(faces));
    return Vstr::eOk;
}
