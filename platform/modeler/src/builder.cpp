// Indexed body building shared by the constructions, restore and Boolean results.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace OvkModeler::detail {

BuildFace& BodyBuilder::addFace(const std::vector<int>& loop, Color color) {
    BuildFace f;
    f.color = color;
    f.loop.reserve(loop.size());
    for (int v : loop) {
        BuildEdge e;
        e.v = v;
        e.color = color;
        f.loop.push_back(e);
    }
    faces_.push_back(std::move(f));
    return faces_.back();
}

Body BodyBuilder::build() const {
    Body body;
    std::vector<Vertex*> verts;
    verts.reserve(points_.size());
    for (const Point3d& p : points_) {
        verts.push_back(body.addVertex(p));
    }
    std::unordered_map<std::uint64_t, Edge*> open;
    open.reserve(faces_.size() * 4);
    const auto key = [](std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(a) << 32) | b;
    };
    for (const BuildFace& bf : faces_) {
        Face* f = BodyAccess::newFace(body, bf.color);
        f->setFlags(bf.flags);
        std::vector<Edge*> made;
        made.reserve(bf.loop.size());
        for (const BuildEdge& be : bf.loop) {
            if (be.v < 0 || static_cast<std::size_t>(be.v) >= verts.size()) {
                throw ErrorCode(ErrorCode::kInvalidArgument, "build: vertex index out of range");
            }
            Edge* e = BodyAccess::appendEdge(f, verts[static_cast<std::size_t>(be.v)], be.color,
                                             be.kind & ~Edge::kOnCircle);
            if ((be.kind & Edge::kOnCircle) != 0) {
                e->setCircle(be.circle);
            }
            e->setFlags(be.flags);
            made.push_back(e);
        }
        for (std::size_t i = 0; i < made.size(); ++i) {
            const auto a = static_cast<std::uint32_t>(bf.loop[i].v);
            const auto b = static_cast<std::uint32_t>(bf.loop[(i + 1) % made.size()].v);
            auto it = open.find(key(b, a));
            if (it != open.end()) {
                made[i]->setPartner(it->second);
                it->second->setPartner(made[i]);
                open.erase(it);
            } else {
                open.emplace(key(a, b), made[i]);
            }
        }
        f->updatePlane();
    }
    return body;
}

std::vector<Point3d> arcPoints(const Circle3d& c, const Point3d& p, const Point3d& q, int n) {
    const Vector3d u = (p - c.centre).normal();
    const Vector3d v = c.normal.cross(u);
    const Vector3d w = q - c.centre;
    double sweep = std::atan2(w.dot(v), w.dot(u));
    if (sweep <= 1e-12) {
        sweep += 2.0 * kPi;  // counter-clockwise about the normal; p == q is the full circle
    }
    if (n <= 0) {
        n = std::max(1, static_cast<int>(std::ceil(sweep / (2.0 * kPi / 32.0) - 1e-9)));
    }
    std::vector<Point3d> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k < n; ++k) {
        const double a = sweep * k / n;
        pts.push_back(c.centre + u * (c.radius * std::cos(a)) + v * (c.radius * std::sin(a)));
    }
    pts.push_back(q);
    return pts;
}

Vector3d newellNormal(const std::vector<Point3d>& pts) {
    Vector3d n;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point3d& a = pts[i];
        const Point3d& b = pts[(i + 1) % pts.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace OvkModeler::detail
