// Primitive and swept solids: box, tetrahedron, prisms with arcs, faceted cylinder, cone and
// sphere, sweeps along paths and skins through profiles.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace OvkModeler {
namespace {

using detail::BodyBuilder;
using detail::BuildEdge;
using detail::BuildFace;

void require(bool ok, ErrorCode::Value code, const char* what) {
    if (!ok) {
        throw ErrorCode(code, what);
    }
}

bool sameCircle(const Circle3d& a, const Circle3d& b) {
    const double eps = 10.0 * gEpsAbs;
    return a.centre.isEqual(b.centre, eps) && std::fabs(a.radius - b.radius) <= eps &&
           std::fabs(std::fabs(a.normal.dot(b.normal)) - 1.0) <= 1e-9;
}

// A closed profile: unique vertices, the loop through them (counter-clockwise about the sweep
// direction) and per loop edge its kind and circle.
struct Profile {
    std::vector<Point3d> verts;
    std::vector<int> loop;
    std::vector<std::uint32_t> kind;
    std::vector<Circle3d> circle;
    std::vector<bool> smooth;  // per vertex: the longitudinal edge there is a facet seam

    std::size_t size() const { return loop.size(); }

    void computeSmooth() {
        smooth.assign(verts.size(), false);
        const std::size_t n = loop.size();
        std::vector<int> uses(verts.size(), 0);
        for (int v : loop) {
            ++uses[static_cast<std::size_t>(v)];
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t prev = (k + n - 1) % n;
            const auto v = static_cast<std::size_t>(loop[k]);
            if (uses[v] == 1 && (kind[k] & Edge::kOnCircle) && (kind[prev] & Edge::kOnCircle) &&
                sameCircle(circle[k], circle[prev])) {
                smooth[v] = true;
            }
        }
    }

    void reverse() {
        const std::size_t n = loop.size();
        std::vector<int> l(n);
        std::vector<std::uint32_t> k(n);
        std::vector<Circle3d> c(n);
        for (std::size_t i = 0; i < n; ++i) {
            l[i] = loop[n - 1 - i];
            const std::size_t src = (2 * n - 2 - i) % n;  // edge r_i -> r_i+1 reverses edge n-2-i
            k[i] = kind[src];
            c[i] = circle[src];
            c[i].normal = -c[i].normal;
        }
        loop = std::move(l);
        kind = std::move(k);
        circle = std::move(c);
    }

    Vector3d normal() const {
        std::vector<Point3d> pts;
        for (int v : loop) {
            pts.push_back(verts[static_cast<std::size_t>(v)]);
        }
        return detail::newellNormal(pts);
    }
};

// The other profile's points in the first profile's vertex numbering (matched by loop position).
std::vector<Point3d> alignedPoints(const Profile& first, const Profile& other) {
    std::vector<Point3d> pts(first.verts.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        pts[static_cast<std::size_t>(first.loop[k])] =
            other.verts[static_cast<std::size_t>(other.loop[k])];
    }
    return pts;
}

// A placed copy of the profile along a sweep.
struct Section {
    std::vector<Point3d> pts;                   // per profile vertex
    std::vector<std::optional<Circle3d>> circ;  // per loop edge, where the edge lies on a circle
    bool apex = false;                          // collapsed to pts[0]
    bool approx = false;                        // its ring edges are facet seams
};

// 3 x 3 part maps circles to circles: columns orthogonal with equal lengths.
bool isSimilarity(const Transf3d& t, double& factor) {
    Vector3d c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = Vector3d(t(0, i), t(1, i), t(2, i));
    }
    const double l = c[0].length();
    if (l <= 0.0) {
        return false;
    }
    const double tol = 1e-9 * l * l;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(c[i].lengthSqrd() - l * l) > tol ||
            std::fabs(c[i].dot(c[(i + 1) % 3])) > tol) {
            return false;
        }
    }
    factor = l;
    return true;
}

Section placeSection(const Profile& prof, const Transf3d& t) {
    Section s;
    s.pts.reserve(prof.verts.size());
    for (const Point3d& p : prof.verts) {
        s.pts.push_back(t.apply(p));
    }
    s.circ.resize(prof.size());
    double f = 1.0;
    if (isSimilarity(t, f)) {
        for (std::size_t k = 0; k < prof.size(); ++k) {
            if (prof.kind[k] & Edge::kOnCircle) {
                const Circle3d& c = prof.circle[k];
                s.circ[k] = Circle3d(t.apply(c.centre), t.apply(c.normal), c.radius * f);
            }
        }
    }
    return s;
}

bool coplanar4(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
    const Vector3d n = (b - a).cross(c - a);
    const double l = n.length();
    if (l == 0.0) {
        return false;
    }
    const double scale = std::max({(b - a).length(), (c - a).length(), (d - a).length()});
    return std::fabs((d - a).dot(n) / l) <= gEpsAbs + 1e-10 * scale;
}

BuildEdge edgeOf(int v, std::uint32_t kind, const std::optional<Circle3d>& c) {
    BuildEdge e;
    e.v = v;
    e.color = gDefaultColor;
    e.kind = kind & ~Edge::kOnCircle;
    if (c && (kind & Edge::kOnCircle)) {
        e.kind |= Edge::kOnCircle;
        e.circle = *c;
    }
    return e;
}

// Walls between consecutive sections and caps at open ends.
Body loft(const Profile& prof, const std::vector<Section>& secs, bool closed) {
    const std::size_t n = prof.size();
    const std::size_t u = prof.verts.size();
    require(n >= 3 && secs.size() >= 2, ErrorCode::kInvalidArgument, "sweep: too few sections");
    BodyBuilder b;
    std::vector<int> base(secs.size());
    for (std::size_t j = 0; j < secs.size(); ++j) {
        base[j] = b.vertexCount();
        const std::size_t m = secs[j].apex ? 1 : u;
        for (std::size_t i = 0; i < m; ++i) {
            b.addVertex(secs[j].pts[i]);
        }
    }
    const auto vid = [&](std::size_t j, int v) { return secs[j].apex ? base[j] : base[j] + v; };
    const std::size_t walls = closed ? secs.size() : secs.size() - 1;
    for (std::size_t j = 0; j < walls; ++j) {
        const std::size_t j1 = (j + 1) % secs.size();
        const Section& s0 = secs[j];
        const Section& s1 = secs[j1];
        for (std::size_t k = 0; k < n; ++k) {
            if (prof.kind[k] & Edge::kBridge) {
                continue;
            }
            const int a = prof.loop[k];
            const int c = prof.loop[(k + 1) % n];
            const std::uint32_t ringKind0 = (s0.approx ? Edge::kApprox : 0u) | prof.kind[k];
            const std::uint32_t ringKind1 = (s1.approx ? Edge::kApprox : 0u) | prof.kind[k];
            const std::uint32_t longA =
                prof.smooth[static_cast<std::size_t>(a)] ? Edge::kApprox : 0u;
            const std::uint32_t longC =
                prof.smooth[static_cast<std::size_t>(c)] ? Edge::kApprox : 0u;
            std::optional<Circle3d> c1 = k < s1.circ.size() ? s1.circ[k] : std::nullopt;
            if (c1) {
                c1->normal = -c1->normal;  // the edge runs the other way on the wall
            }
            std::optional<Circle3d> c0 = k < s0.circ.size() ? s0.circ[k] : std::nullopt;
            BuildFace f;
            f.color = gDefaultColor;
            if (s1.apex && s0.apex) {
                continue;
            }
            if (s1.apex) {
                f.loop = {edgeOf(vid(j, a), ringKind0, c0), edgeOf(vid(j, c), longC, {}),
                          edgeOf(vid(j1, 0), longA, {})};
            } else if (s0.apex) {
                f.loop = {edgeOf(vid(j, 0), longC, {}), edgeOf(vid(j1, c), ringKind1, c1),
                          edgeOf(vid(j1, a), longA, {})};
            } else {
                const Point3d& pa0 = s0.pts[static_cast<std::size_t>(a)];
                const Point3d& pc0 = s0.pts[static_cast<std::size_t>(c)];
                const Point3d& pc1 = s1.pts[static_cast<std::size_t>(c)];
                const Point3d& pa1 = s1.pts[static_cast<std::size_t>(a)];
                if (coplanar4(pa0, pc0, pc1, pa1)) {
                    f.loop = {edgeOf(vid(j, a), ringKind0, c0), edgeOf(vid(j, c), longC, {}),
                              edgeOf(vid(j1, c), ringKind1, c1), edgeOf(vid(j1, a), longA, {})};
                } else {
                    // A twisted wall: two triangles whose diagonal is a facet seam.
                    BuildFace g = f;
                    f.loop = {edgeOf(vid(j, a), ringKind0, c0), edgeOf(vid(j, c), longC, {}),
                              edgeOf(vid(j1, c), Edge::kApprox, {})};
                    g.loop = {edgeOf(vid(j, a), Edge::kApprox, {}),
                              edgeOf(vid(j1, c), ringKind1, c1), edgeOf(vid(j1, a), longA, {})};
                    b.addFace(std::move(g));
                }
            }
            b.addFace(std::move(f));
        }
    }
    if (!closed) {
        const Section& s0 = secs.front();
        if (!s0.apex) {
            BuildFace f;
            f.color = gDefaultColor;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t src = (2 * n - 2 - i) % n;
                std::optional<Circle3d> c = s0.circ[src];
                if (c) {
                    c->normal = -c->normal;
                }
                f.loop.push_back(edgeOf(vid(0, prof.loop[n - 1 - i]), prof.kind[src], c));
            }
            b.addFace(std::move(f));
        }
        const Section& sl = secs.back();
        if (!sl.apex) {
            BuildFace f;
            f.color = gDefaultColor;
            for (std::size_t k = 0; k < n; ++k) {
                f.loop.push_back(
                    edgeOf(vid(secs.size() - 1, prof.loop[k]), prof.kind[k], sl.circ[k]));
            }
            b.addFace(std::move(f));
        }
    }
    Body body = b.build();
    require(body.isValid(), ErrorCode::kInvalidBody, "sweep: the result is not a valid solid");
    return body;
}

// Profile from a point list whose segments may be arcs.
Profile polygonProfile(const Point3d* points, const PolygonVertexData* const* data, int count,
                       const Vector3d& normalHint) {
    require(points != nullptr && count >= 2, ErrorCode::kInvalidArgument,
            "polygon: too few points");
    Vector3d hint = normalHint;
    if (hint.isNull()) {
        hint = detail::newellNormal(std::vector<Point3d>(points, points + count));
    }
    Profile prof;
    for (int i = 0; i < count; ++i) {
        const Point3d& p = points[i];
        const Point3d& q = points[(i + 1) % count];
        const PolygonVertexData* d = data != nullptr ? data[i] : nullptr;
        Circle3d c;
        bool arc = false;
        if (d != nullptr && d->type == PolygonVertexData::kArcByCircle && d->circle.radius > 0.0) {
            c = d->circle;
            arc = true;
        } else if (d != nullptr && d->type == PolygonVertexData::kArcByBulge) {
            arc = bulgeToCircle(p, q, d->value, hint, c);
        } else if (d != nullptr && d->type == PolygonVertexData::kArcByRadius && d->value != 0.0) {
            c = Circle3d(p, q, hint, d->value, d->side);
            arc = true;
        }
        prof.verts.push_back(p);
        if (!arc) {
            prof.kind.push_back(0);
            prof.circle.push_back({});
            continue;
        }
        const std::vector<Point3d> ap = detail::arcPoints(c, p, q, d->approx);
        prof.kind.push_back(Edge::kOnCircle);
        prof.circle.push_back(c);
        for (std::size_t k = 0; k + 1 < ap.size(); ++k) {
            prof.verts.push_back(ap[k]);
            prof.kind.push_back(Edge::kOnCircle);
            prof.circle.push_back(c);
        }
    }
    // Drop repeated points (a closing point equal to the first, zero-length segments).
    Profile clean;
    for (std::size_t i = 0; i < prof.verts.size(); ++i) {
        const Point3d& next = prof.verts[(i + 1) % prof.verts.size()];
        if (prof.verts[i].isEqual(next, gEpsAbs)) {
            continue;
        }
        clean.verts.push_back(prof.verts[i]);
        clean.kind.push_back(prof.kind[i]);
        clean.circle.push_back(prof.circle[i]);
    }
    require(clean.verts.size() >= 3, ErrorCode::kInvalidArgument, "polygon: degenerate");
    for (std::size_t i = 0; i < clean.verts.size(); ++i) {
        clean.loop.push_back(static_cast<int>(i));
    }
    return clean;
}

// Profile from the first face of a body (its loop may hold bridges).
Profile faceProfile(const Body& body) {
    const Face* f = body.faceList();
    require(f != nullptr && f->edgeCount() >= 3, ErrorCode::kInvalidArgument, "profile: no face");
    Profile prof;
    const Edge* e = f->edgeLoop();
    for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
        BodyAccess::tag(e->vertex()) = -1;
    }
    for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
        std::int64_t& t = BodyAccess::tag(e->vertex());
        if (t < 0) {
            t = static_cast<std::int64_t>(prof.verts.size());
            prof.verts.push_back(e->point());
        }
        prof.loop.push_back(static_cast<int>(t));
        prof.kind.push_back(e->kind() & (Edge::kBridge | Edge::kOnCircle));
        prof.circle.push_back(BodyAccess::rawCircle(e));
    }
    return prof;
}

// Regular n-gon profile on the circle; the loop runs counter-clockwise about the circle normal.
Profile circleProfile(const Circle3d& c, int n, bool onCircle) {
    require(n >= 3 && c.radius > 0.0, ErrorCode::kInvalidArgument, "circle: bad radius or count");
    const Vector3d u = c.normal.perpend();
    const Vector3d v = c.normal.cross(u);
    Profile prof;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        prof.verts.push_back(c.centre + u * (c.radius * std::cos(a)) +
                             v * (c.radius * std::sin(a)));
        prof.loop.push_back(i);
        prof.kind.push_back(onCircle ? Edge::kOnCircle : 0u);
        prof.circle.push_back(c);
    }
    return prof;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Body Body::box(const Point3d& corner, const Vector3d& size) {
    require(
        std::fabs(size.x) > gEpsAbs && std::fabs(size.y) > gEpsAbs && std::fabs(size.z) > gEpsAbs,
        ErrorCode::kInvalidArgument, "box: zero extent");
    const Point3d q = corner + size;
    const double x0 = std::min(corner.x, q.x), x1 = std::max(corner.x, q.x);
    const double y0 = std::min(corner.y, q.y), y1 = std::max(corner.y, q.y);
    const double z0 = std::min(corner.z, q.z), z1 = std::max(corner.z, q.z);
    BodyBuilder b;
    b.addVertex({x0, y0, z0});
    b.addVertex({x1, y0, z0});
    b.addVertex({x1, y1, z0});
    b.addVertex({x0, y1, z0});
    b.addVertex({x0, y0, z1});
    b.addVertex({x1, y0, z1});
    b.addVertex({x1, y1, z1});
    b.addVertex({x0, y1, z1});
    b.addFace({0, 3, 2, 1});
    b.addFace({4, 5, 6, 7});
    b.addFace({0, 1, 5, 4});
    b.addFace({2, 3, 7, 6});
    b.addFace({0, 4, 7, 3});
    b.addFace({1, 2, 6, 5});
    return b.build();
}

Body Body::tetrahedron(const Point3d& p0, const Point3d& p1, const Point3d& p2, const Point3d& p3) {
    const double det = (p1 - p0).dot((p2 - p0).cross(p3 - p0));
    const double scale = std::max({(p1 - p0).length(), (p2 - p0).length(), (p3 - p0).length()});
    require(std::fabs(det) > gEpsAbs * scale * scale, ErrorCode::kInvalidArgument,
            "tetrahedron: flat");
    BodyBuilder b;
    b.addVertex(p0);
    b.addVertex(det > 0.0 ? p1 : p2);
    b.addVertex(det > 0.0 ? p2 : p1);
    b.addVertex(p3);
    b.addFace({0, 2, 1});
    b.addFace({0, 1, 3});
    b.addFace({0, 3, 2});
    b.addFace({1, 2, 3});
    return b.build();
}

Body Body::extrusion(const Point3d* points, const PolygonVertexData* const* data, int count,
                     const Vector3d& normal, const Vector3d& extrusion, const Point3d& base,
                     double scale, double twist) {
    require(count >= 2 && !extrusion.isNull(gEpsAbsSqrd), ErrorCode::kInvalidArgument,
            "extrusion: too few points or null vector");
    require(scale > 0.0, ErrorCode::kInvalidArgument, "extrusion: scale must be positive");
    Profile prof = polygonProfile(points, data, count, normal);
    const Vector3d n = prof.normal();
    require(std::fabs(n.normal().dot(extrusion.normal())) > 1e-9, ErrorCode::kInvalidArgument,
            "extrusion: vector lies in the polygon plane");
    if (n.dot(extrusion) < 0.0) {
        prof.reverse();
    }
    prof.computeSmooth();
    Transf3d top = Transf3d::translation(extrusion);
    if (scale != 1.0 || twist != 0.0) {
        top = top * Transf3d::rotation(Line3d(base, extrusion), twist) *
              Transf3d::scaling(scale, base);
    }
    std::vector<Section> secs{placeSection(prof, Transf3d()), placeSection(prof, top)};
    return loft(prof, secs, false);
}

Body Body::cylinder(const Line3d& axis, double radius, int n) {
    require(!axis.vector.isNull(gEpsAbsSqrd), ErrorCode::kInvalidArgument, "cylinder: null axis");
    Profile prof = circleProfile(Circle3d(axis.point, axis.vector, radius), n, true);
    prof.computeSmooth();
    std::vector<Section> secs{placeSection(prof, Transf3d()),
                              placeSection(prof, Transf3d::translation(axis.vector))};
    return loft(prof, secs, false);
}

Body Body::cone(const Line3d& axis, double radiusBase, double radiusTop, int n) {
    require(!axis.vector.isNull(gEpsAbsSqrd), ErrorCode::kInvalidArgument, "cone: null axis");
    require(radiusBase >= 0.0 && radiusTop >= 0.0 && radiusBase + radiusTop > gEpsAbs,
            ErrorCode::kInvalidArgument, "cone: bad radii");
    const bool apexBase = radiusBase <= gEpsAbs;
    const bool apexTop = radiusTop <= gEpsAbs;
    const double r = apexBase ? radiusTop : radiusBase;
    Profile prof = circleProfile(Circle3d(axis.point, axis.vector, r), n, true);
    prof.computeSmooth();
    Section s0 = placeSection(prof, apexBase ? Transf3d::scaling(0.0, axis.point) : Transf3d());
    const Point3d topCentre = axis.point + axis.vector;
    Section s1 =
        placeSection(prof, Transf3d::translation(axis.vector) *
                               Transf3d::scaling(apexTop ? 0.0 : radiusTop / r, axis.point));
    s0.apex = apexBase;
    s1.apex = apexTop;
    if (apexBase) {
        s0.pts.assign(1, axis.point);
    }
    if (apexTop) {
        s1.pts.assign(1, topCentre);
    }
    return loft(prof, {s0, s1}, false);
}

Body Body::sphere(const Point3d& centre, double radius, int n) {
    require(radius > gEpsAbs && n >= 3, ErrorCode::kInvalidArgument, "sphere: bad radius or count");
    // Rings of latitude between the poles; every edge is a seam of the faceted surface.
    const int rings = std::max(2, n / 2);
    Profile prof = circleProfile(Circle3d(centre, Vector3d::kZDir, radius), n, false);
    prof.smooth.assign(prof.verts.size(), true);
    std::vector<Section> secs;
    for (int i = 0; i <= rings; ++i) {
        const double phi = kPi * i / rings;  // from the south pole
        const double z = -radius * std::cos(phi);
        const double s = std::sin(phi);
        Section sec;
        if (i == 0 || i == rings) {
            sec.apex = true;
            sec.pts.assign(1, centre + Vector3d(0.0, 0.0, z));
        } else {
            sec = placeSection(
                prof, Transf3d::translation(Vector3d(0.0, 0.0, z)) * Transf3d::scaling(s, centre));
            sec.circ.assign(prof.size(), std::nullopt);
            sec.approx = true;
        }
        secs.push_back(std::move(sec));
    }
    return loft(prof, secs, false);
}

Body Body::extrusionAlongPath(const Body& profile, const Body& endProfile, const Point3d* path,
                              const PolygonVertexData* const* data, int count, bool closed,
                              bool check, const Point3d& base, double scale, double twist,
                              const MorphingMap& map, bool keepProfiles,
                              const std::vector<int>& startIndices,
                              const std::vector<int>& endIndices) {
    (void)keepProfiles;
    require(map.isNull() && startIndices.empty() && endIndices.empty(), ErrorCode::kNotSupported,
            "sweep: morphing maps are not supported");
    require(path != nullptr && count >= 2, ErrorCode::kInvalidArgument,
            "sweep: too few path points");
    Profile prof = faceProfile(profile);
    Profile endProf;
    const bool morph = !endProfile.isNull();
    if (morph) {
        endProf = faceProfile(endProfile);
        require(endProf.verts.size() == prof.verts.size() && endProf.size() == prof.size(),
                ErrorCode::kNotSupported, "sweep: profiles differ in vertex count");
    }
    // Path with arcs expanded; joints inside an arc are facet seams.
    std::vector<Point3d> pts;
    std::vector<bool> seam;
    const Vector3d pathNormal =
        detail::newellNormal(std::vector<Point3d>(path, path + count)).isNull()
            ? prof.normal().perpend()
            : detail::newellNormal(std::vector<Point3d>(path, path + count));
    const int segs = closed ? count : count - 1;
    for (int i = 0; i < count; ++i) {
        if (pts.empty() || !pts.back().isEqual(path[i], gEpsAbs)) {
            pts.push_back(path[i]);
            seam.push_back(false);
        }
        if (i >= segs) {
            continue;
        }
        const Point3d& p = path[i];
        const Point3d& q = path[(i + 1) % count];
        const PolygonVertexData* d = data != nullptr ? data[i] : nullptr;
        Circle3d c;
        bool arc = false;
        if (d != nullptr && d->type == PolygonVertexData::kArcByCircle && d->circle.radius > 0.0) {
            c = d->circle;
            arc = true;
        } else if (d != nullptr && d->type == PolygonVertexData::kArcByBulge) {
            arc = bulgeToCircle(p, q, d->value, pathNormal, c);
        }
        if (arc) {
            const std::vector<Point3d> ap = detail::arcPoints(c, p, q, d->approx);
            for (std::size_t k = 0; k + 1 < ap.size(); ++k) {
                pts.push_back(ap[k]);
                seam.push_back(true);
            }
        }
    }
    if (closed && pts.size() > 1 && pts.back().isEqual(pts.front(), gEpsAbs)) {
        pts.pop_back();
        seam.pop_back();
    }
    const std::size_t m = pts.size();
    require(m >= (closed ? 3u : 2u), ErrorCode::kInvalidArgument, "sweep: degenerate path");
    // Orient the profile counter-clockwise about the first direction.
    const Vector3d d0 = (pts[1] - pts[0]).normal();
    const Vector3d pn = prof.normal();
    require(std::fabs(pn.normal().dot(d0)) > 1e-9, ErrorCode::kInvalidArgument,
            "sweep: path runs in the profile plane");
    if (pn.dot(d0) < 0.0) {
        prof.reverse();
        if (morph) {
            endProf.reverse();
        }
    }
    prof.computeSmooth();
    // Each joint: project the previous section along the incoming direction onto the mitre plane.
    const auto dir = [&](std::size_t i) { return (pts[(i + 1) % m] - pts[i]).normal(); };
    double total = 0.0;
    std::vector<double> along(m, 0.0);
    for (std::size_t i = 1; i < m; ++i) {
        total += pts[i].distanceTo(pts[i - 1]);
        along[i] = total;
    }
    std::vector<Section> secs;
    Transf3d acc;  // profile -> current section
    if (closed) {
        const Vector3d din = (pts[0] - pts[m - 1]).normal();
        const Vector3d mit = (din + dir(0)).normal();
        // The profile stands across the first segment: slide it along that onto the mitre.
        acc = Transf3d::projectOn(Plane(pts[0], mit.isNull() ? dir(0) : mit), dir(0));
    }
    for (std::size_t i = 0; i < m; ++i) {
        if (i > 0) {
            const Vector3d din = (pts[i] - pts[i - 1]).normal();
            Vector3d mit = din;
            if (closed || i + 1 < m) {
                mit = (din + dir(i)).normal();
                require(!mit.isNull(), ErrorCode::kInvalidArgument, "sweep: path turns back");
            }
            acc = Transf3d::projectOn(Plane(pts[i], mit), din) *
                  Transf3d::translation(pts[i] - pts[i - 1]) * acc;
        }
        Transf3d t = acc;
        const double f = total > 0.0 ? along[i] / total : 0.0;
        if ((scale != 1.0 || twist != 0.0) && f > 0.0) {
            const Point3d b = acc.apply(base);
            const Vector3d tangent = (closed || i + 1 < m) ? dir(i) : dir(i - 1);
            t = Transf3d::rotation(Line3d(b, tangent), twist * f) *
                Transf3d::scaling(1.0 + (scale - 1.0) * f, b) * acc;
        }
        Section s = placeSection(prof, t);
        if (morph && f > 0.0) {
            const std::vector<Point3d> e = alignedPoints(prof, endProf);
            for (std::size_t k = 0; k < s.pts.size(); ++k) {
                s.pts[k] = s.pts[k] + (t.apply(e[k]) - s.pts[k]) * f;
            }
            s.circ.assign(prof.size(), std::nullopt);
        }
        s.approx = seam[i];
        secs.push_back(std::move(s));
    }
    Body body = loft(prof, secs, closed);
    require(!check || body.isValid(), ErrorCode::kInvalidBody, "sweep: invalid result");
    return body;
}

Body Body::skin(const Body* const* profiles, int count, bool closed, bool capEnds,
                const MorphingMap* const* maps, bool check, bool merge) {
    (void)capEnds;
    require(profiles != nullptr && count >= 2, ErrorCode::kInvalidArgument,
            "skin: too few profiles");
    if (maps != nullptr) {
        for (int i = 0; i < count; ++i) {
            require(maps[i] == nullptr || maps[i]->isNull(), ErrorCode::kNotSupported,
                    "skin: morphing maps are not supported");
        }
    }
    std::vector<Profile> profs;
    for (int i = 0; i < count; ++i) {
        require(profiles[i] != nullptr, ErrorCode::kInvalidArgument, "skin: null profile");
        profs.push_back(faceProfile(*profiles[i]));
        require(profs.back().size() == profs.front().size() &&
                    profs.back().verts.size() == profs.front().verts.size(),
                ErrorCode::kNotSupported, "skin: profiles differ in vertex count");
    }
    // Orient every profile counter-clockwise about the direction from the first to the second.
    const auto centroid = [](const Profile& p) {
        Vector3d s;
        for (const Point3d& q : p.verts) {
            s += Vector3d(q);
        }
        return Point3d() + s / static_cast<double>(p.verts.size());
    };
    const Vector3d dir = centroid(profs[1]) - centroid(profs[0]);
    for (Profile& p : profs) {
        if (p.normal().dot(dir) < 0.0) {
            p.reverse();
        }
    }
    Profile& first = profs.front();
    first.computeSmooth();
    std::vector<Section> secs;
    for (const Profile& p : profs) {
        Section s;
        s.pts = alignedPoints(first, p);
        s.circ.resize(p.size());
        for (std::size_t k = 0; k < p.size(); ++k) {
            if (p.kind[k] & Edge::kOnCircle) {
                s.circ[k] = p.circle[k];
            }
        }
        secs.push_back(std::move(s));
    }
    Body body = loft(first, secs, closed);
    if (merge) {
        body.mergeCoplanarEntities(true, true, nullptr);
    }
    require(!check || body.isValid(), ErrorCode::kInvalidBody, "skin: invalid result");
    return body;
}

}  // namespace OvkModeler
