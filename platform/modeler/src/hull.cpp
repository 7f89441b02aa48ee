// Convex hull of a point set: incremental construction over triangles, then coplanar
// triangles merged into polygon faces.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace OvkModeler {
namespace {

struct Tri {
    int a, b, c;
    Vector3d n;  // unit outward normal
    double d;    // n . x + d = 0
    bool alive = true;
};

Tri makeTri(const std::vector<Point3d>& p, int a, int b, int c) {
    Tri t{a, b, c, {}, 0.0};
    t.n = (p[static_cast<std::size_t>(b)] - p[static_cast<std::size_t>(a)])
              .cross(p[static_cast<std::size_t>(c)] - p[static_cast<std::size_t>(a)])
              .normal();
    t.d = -t.n.dot(Vector3d(p[static_cast<std::size_t>(a)]));
    return t;
}

double dist(const Tri& t, const Point3d& q) {
    return t.n.dot(Vector3d(q)) + t.d;
}

}  // namespace

Body Body::convexHull(const Point3d* points, int count) {
    if (points == nullptr || count < 4) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "convex hull: needs at least 4 points");
    }
    std::vector<Point3d> p(points, points + count);
    Interval3d box;
    for (const Point3d& q : p) {
        box += q;
    }
    const double eps = std::max(gEpsAbs, 1e-12 * box.length());
    // Initial tetrahedron from extreme points.
    std::size_t i0 = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (p[i].x < p[i0].x) {
            i0 = i;
        }
    }
    std::size_t i1 = i0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i].distanceSqrdTo(p[i0]) > p[i1].distanceSqrdTo(p[i0])) {
            i1 = i;
        }
    }
    const Vector3d l = (p[i1] - p[i0]).normal();
    std::size_t i2 = i0;
    double best = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double d = (p[i] - p[i0]).cross(l).length();
        if (d > best) {
            best = d;
            i2 = i;
        }
    }
    if (p[i1].distanceTo(p[i0]) <= eps || best <= eps) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "convex hull: points are collinear");
    }
    const Vector3d pn = (p[i1] - p[i0]).cross(p[i2] - p[i0]).normal();
    std::size_t i3 = i0;
    best = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double d = std::fabs((p[i] - p[i0]).dot(pn));
        if (d > best) {
            best = d;
            i3 = i;
        }
    }
    if (best <= eps) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "convex hull: points are coplanar");
    }
    std::vector<Tri> tris;
    const int a = static_cast<int>(i0), b = static_cast<int>(i1), c = static_cast<int>(i2),
              d = static_cast<int>(i3);
    if ((p[i3] - p[i0]).dot(pn) > 0.0) {  // d above abc: abc must face away from d
        tris = {makeTri(p, a, c, b), makeTri(p, a, b, d), makeTri(p, b, c, d), makeTri(p, c, a, d)};
    } else {
        tris = {makeTri(p, a, b, c), makeTri(p, a, d, b), makeTri(p, b, d, c), makeTri(p, c, d, a)};
    }
    const auto key = [](int u, int v) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(u)) << 32) |
               static_cast<std::uint32_t>(v);
    };
    std::vector<std::pair<int, int>> horizon;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i == i0 || i == i1 || i == i2 || i == i3) {
            continue;
        }
        std::unordered_map<std::uint64_t, int> visibleEdges;
        bool any = false;
        for (Tri& t : tris) {
            if (t.alive && dist(t, p[i]) > eps) {
                t.alive = false;
                any = true;
                visibleEdges[key(t.a, t.b)]++;
                visibleEdges[key(t.b, t.c)]++;
                visibleEdges[key(t.c, t.a)]++;
            }
        }
        if (!any) {
            continue;
        }
        // Horizon: edges of visible triangles whose reverse is not on a visible triangle.
        horizon.clear();
        for (const auto& [k, n] : visibleEdges) {
            const int u = static_cast<int>(k >> 32);
            const int v = static_cast<int>(k & 0xffffffffu);
            if (visibleEdges.find(key(v, u)) == visibleEdges.end()) {
                horizon.push_back({u, v});
            }
        }
        for (const auto& [u, v] : horizon) {
            tris.push_back(makeTri(p, u, v, static_cast<int>(i)));
        }
        if (tris.size() > 64 && tris.size() > 4 * p.size()) {
            tris.erase(
                std::remove_if(tris.begin(), tris.end(), [](const Tri& t) { return !t.alive; }),
                tris.end());
        }
    }
    detail::BodyBuilder bb;
    std::vector<int> remap(p.size(), -1);
    for (const Tri& t : tris) {
        if (!t.alive) {
            continue;
        }
        std::vector<int> loop;
        for (int v : {t.a, t.b, t.c}) {
            int& r = remap[static_cast<std::size_t>(v)];
            if (r < 0) {
                r = bb.addVertex(p[static_cast<std::size_t>(v)]);
            }
            loop.push_back(r);
        }
        bb.addFace(loop);
    }
    Body body = bb.build();
    body.mergeCoplanarEntities(true, true, nullptr);
    if (!body.isValid()) {
        throw ErrorCode(ErrorCode::kInvalidBody, "convex hull: invalid result");
    }
    return body;
}

}  // namespace OvkModeler
