// Booleans, the half-space cut, sections, interference and combine: conversion between bodies
// and the kernel's polygon faces, and the rule that a failed operation leaves its operands as
// they were (the result is built aside and swapped in only when complete).
#include "boolean_core.h"
#include "boolean_direct.h"
#include "planecut.h"
#include "builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace OvkModeler {

namespace faults {
// Fault injection for the host's test hooks: the next Boolean, cut or section throws.
bool gFailNextBoolean = false;
void failNextBoolean() {
    gFailNextBoolean = true;
}
}  // namespace faults

namespace {

using detail::BoolKind;
using detail::PolyFace;
using detail::Pt;

Pt toPt(const Point3d& p) {
    return {p.x, p.y, p.z};
}
Point3d toPoint(const Pt& p) {
    return {p.x, p.y, p.z};
}

using PointKey = std::array<double, 3>;
using EdgeKey = std::array<double, 6>;

PointKey key(const Point3d& p) {
    return {p.x, p.y, p.z};
}
EdgeKey key(const Point3d& a, const Point3d& b) {
    return {a.x, a.y, a.z, b.x, b.y, b.z};
}

double signedArea(const std::vector<Pt>& loop, const Vector3d& n) {
    Vector3d sum;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Pt& a = loop[i];
        const Pt& b = loop[(i + 1) % loop.size()];
        sum += Vector3d(a.x, a.y, a.z).cross(Vector3d(b.x, b.y, b.z));
    }
    return 0.5 * sum.dot(n);
}

// The loops of a face without its bridges: the outer boundary first, then the holes.
std::vector<std::vector<Pt>> faceLoops(const Face& face) {
    std::vector<std::vector<Pt>> loops;
    Edge* first = face.edgeLoop();
    if (first == nullptr) {
        return loops;
    }
    bool bridged = false;
    Edge* e = first;
    do {
        bridged = bridged || e->isBridge();
        e = e->next();
    } while (e != first);
    if (!bridged) {
        std::vector<Pt> loop;
        e = first;
        do {
            loop.push_back(toPt(e->point()));
            e = e->next();
        } while (e != first);
        loops.push_back(std::move(loop));
        return loops;
    }
    // Chain the remaining edges end to start.
    std::multimap<PointKey, const Edge*> from;
    e = first;
    do {
        if (!e->isBridge()) {
            from.emplace(key(e->point()), e);
        }
        e = e->next();
    } while (e != first);
    while (!from.empty()) {
        std::vector<Pt> loop;
        auto it = from.begin();
        const PointKey start = it->first;
        for (;;) {
            const Edge* edge = it->second;
            loop.push_back(toPt(edge->point()));
            from.erase(it);
            const PointKey next = key(edge->endPoint());
            if (next == start) {
                break;
            }
            it = from.find(next);
            if (it == from.end()) {
                throw ErrorCode(ErrorCode::kInvalidBody, "face loop does not close");
            }
        }
        if (loop.size() >= 3) {
            loops.push_back(std::move(loop));
        }
    }
    const Vector3d& n = face.plane().normal();
    std::stable_sort(loops.begin(), loops.end(), [&](const auto& a, const auto& b) {
        return signedArea(a, n) > signedArea(b, n);
    });
    return loops;
}

struct Converted {
    std::vector<PolyFace> faces;
    std::vector<const Face*> source;
};

Converted convert(const Body& body) {
    Converted out;
    for (const Face* f = body.faceList(); f != nullptr; f = f->next()) {
        PolyFace pf;
        pf.loops = faceLoops(*f);
        if (pf.loops.empty()) {
            continue;
        }
        pf.color = f->color();
        out.faces.push_back(std::move(pf));
        out.source.push_back(f);
    }
    return out;
}

// Joins holes to the outer loop with bridge pairs. Each hole is joined from its vertex
// furthest along the face's first in-plane axis to the nearest loop vertex whose connecting
// segment crosses no boundary.
struct Bridged {
    std::vector<Pt> points;
    std::vector<char> bridge;  // edge i (points[i] -> points[i + 1]) is a bridge
};

Bridged joinHoles(const PolyFace& face, const Vector3d& normal) {
    Bridged out;
    out.points = face.loops[0];
    out.bridge.assign(out.points.size(), 0);
    if (face.loops.size() == 1) {
        return out;
    }
    const Vector3d u = normal.perpend();
    const Vector3d w = normal.cross(u);
    auto uv = [&](const Pt& p) {
        const Vector3d v(p.x, p.y, p.z);
        return std::array<double, 2>{v.dot(u), v.dot(w)};
    };
    auto cross = [](const std::array<double, 2>& o, const std::array<double, 2>& a,
                    const std::array<double, 2>& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    auto properCross = [&](const std::array<double, 2>& a, const std::array<double, 2>& b,
                           const std::array<double, 2>& c, const std::array<double, 2>& d) {
        const double d1 = cross(a, b, c), d2 = cross(a, b, d);
        const double d3 = cross(c, d, a), d4 = cross(c, d, b);
        return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
               ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    };
    std::vector<std::size_t> order(face.loops.size() - 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i + 1;
    }
    auto maxU = [&](const std::vector<Pt>& loop) {
        double m = -1e300;
        for (const Pt& p : loop) {
            m = std::max(m, uv(p)[0]);
        }
        return m;
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return maxU(face.loops[a]) > maxU(face.loops[b]);
    });
    std::vector<char> pending(face.loops.size(), 1);
    pending[0] = 0;
    for (std::size_t hi : order) {
        const std::vector<Pt>& hole = face.loops[hi];
        std::size_t hv = 0;
        for (std::size_t i = 1; i < hole.size(); ++i) {
            if (uv(hole[i])[0] > uv(hole[hv])[0]) {
                hv = i;
            }
        }
        const auto h = uv(hole[hv]);
        // The nearest loop vertex usually serves; the others are tried by distance after it.
        std::vector<std::pair<double, std::size_t>> candidates;
        candidates.reserve(out.points.size());
        for (std::size_t i = 0; i < out.points.size(); ++i) {
            const auto p = uv(out.points[i]);
            candidates.push_back(
                {(p[0] - h[0]) * (p[0] - h[0]) + (p[1] - h[1]) * (p[1] - h[1]), i});
        }
        auto nearest = std::min_element(candidates.begin(), candidates.end());
        std::iter_swap(candidates.begin(), nearest);
        std::size_t chosen = out.points.size();
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (c == 1) {
                std::sort(candidates.begin() + 1, candidates.end());
            }
            const std::size_t i = candidates[c].second;
            const auto p = uv(out.points[i]);
            bool clear = true;
            auto test = [&](const std::vector<Pt>& loop) {
                for (std::size_t k = 0; clear && k < loop.size(); ++k) {
                    if (properCross(h, p, uv(loop[k]), uv(loop[(k + 1) % loop.size()]))) {
                        clear = false;
                    }
                }
            };
            test(out.points);
            for (std::size_t other = 1; clear && other < face.loops.size(); ++other) {
                if (pending[other]) {
                    test(face.loops[other]);
                }
            }
            if (clear) {
                chosen = i;
                break;
            }
        }
        if (chosen == out.points.size()) {
            throw detail::KernelFailure("no bridge for a hole");
        }
        // outer .. o, h .. (whole hole) .. h, o, rest of outer
        std::vector<Pt> pts(out.points.begin(), out.points.begin() + chosen + 1);
        std::vector<char> br(out.bridge.begin(), out.bridge.begin() + chosen);
        br.push_back(1);  // o -> h
        for (std::size_t k = 0; k <= hole.size(); ++k) {
            pts.push_back(hole[(hv + k) % hole.size()]);
            br.push_back(0);
        }
        br.back() = 1;  // h -> o
        pts.push_back(out.points[chosen]);
        for (std::size_t k = chosen + 1; k < out.points.size(); ++k) {
            pts.push_back(out.points[k]);
        }
        br.insert(br.end(), out.bridge.begin() + chosen, out.bridge.end());
        out.points = std::move(pts);
        out.bridge = std::move(br);
        pending[hi] = 0;
    }
    return out;
}

struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const {
        std::size_t h = 1469598103934665603ull;
        for (double d : k) {
            h = (h ^ std::hash<double>()(d)) * 1099511628211ull;
        }
        return h;
    }
};

struct EdgeKeyHash {
    std::size_t operator()(const EdgeKey& k) const {
        std::size_t h = 1469598103934665603ull;
        for (double d : k) {
            h = (h ^ std::hash<double>()(d)) * 1099511628211ull;
        }
        return h;
    }
};

// The edges of one operand face, found again on a result face that lies in it: by exact end
// points first, then as a piece of a longer edge.
class FaceEdges {
  public:
    explicit FaceEdges(const Face& face) : face_(&face) {
        const Edge* e = face.edgeLoop();
        do {
            if (!e->isBridge()) {
                exact_.emplace(key(e->point(), e->endPoint()), e);
            }
            e = e->next();
        } while (e != face.edgeLoop());
    }

    const Edge* find(const Point3d& p, const Point3d& q) const {
        auto it = exact_.find(key(p, q));
        if (it != exact_.end()) {
            return it->second;
        }
        const Edge* e = face_->edgeLoop();
        do {
            if (!e->isBridge() && onSegment(*e, p) && onSegment(*e, q) &&
                e->vector().dot(q - p) > 0) {
                return e;
            }
            e = e->next();
        } while (e != face_->edgeLoop());
        return nullptr;
    }

  private:
    static bool onSegment(const Edge& e, const Point3d& p) {
        const Vector3d d = e.vector();
        const double len2 = d.lengthSqrd();
        if (len2 <= 0) {
            return false;
        }
        const double t = (p - e.point()).dot(d) / len2;
        if (t < -1e-9 || t > 1 + 1e-9) {
            return false;
        }
        return (e.point() + d * t).distanceSqrdTo(p) <= gEpsAbsSqrd;
    }

    const Face* face_;
    std::unordered_map<EdgeKey, const Edge*, EdgeKeyHash> exact_;
};

class ResultBuilder {
  public:
    int vertex(const Point3d& p) {
        auto [it, fresh] = index_.emplace(key(p), builder_.vertexCount());
        if (fresh) {
            builder_.addVertex(p);
        }
        return it->second;
    }

    // A face kept as it was; a tool face takes the default colour.
    void copyFace(const Face& f, bool fromTool) {
        detail::BuildFace bf;
        bf.color = fromTool ? gDefaultColor : f.color();
        bf.flags = fromTool ? 0 : f.flags();
        const Edge* e = f.edgeLoop();
        do {
            detail::BuildEdge be;
            be.v = vertex(e->point());
            be.color = fromTool ? gDefaultColor : e->color();
            be.kind = e->kind();
            be.flags = fromTool ? 0 : e->flags();
            be.circle = BodyAccess::rawCircle(e);
            bf.loop.push_back(be);
            e = e->next();
        } while (e != f.edgeLoop());
        builder_.addFace(std::move(bf));
    }

    // A face the kernel rebuilt; its edges that lie on edges of the face it came from keep
    // their kind (approximation, circle), and on the body also their colour and flags.
    void addFace(const PolyFace& pf, const Face* source) {
        std::vector<Point3d> outer;
        for (const Pt& p : pf.loops[0]) {
            outer.push_back(toPoint(p));
        }
        const Bridged loop = joinHoles(pf, detail::newellNormal(outer).normal());
        const FaceEdges* edges = nullptr;
        if (source != nullptr) {
            auto it = memory_.find(source);
            if (it == memory_.end()) {
                it = memory_.emplace(source, FaceEdges(*source)).first;
            }
            edges = &it->second;
        }
        detail::BuildFace bf;
        bf.color = pf.color;
        if (source != nullptr && pf.operand == 0) {
            bf.flags = source->flags();  // the caller's flag word stays with the body's faces
        }
        const std::size_t n = loop.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            detail::BuildEdge be;
            const Point3d p = toPoint(loop.points[i]);
            be.v = vertex(p);
            be.color = gDefaultColor;
            if (loop.bridge[i]) {
                be.kind = Edge::kBridge;
            } else if (edges != nullptr) {
                const Edge* old = edges->find(p, toPoint(loop.points[(i + 1) % n]));
                if (old != nullptr) {
                    be.kind = old->kind() & ~Edge::kBridge;
                    be.circle = BodyAccess::rawCircle(old);
                    if (pf.operand == 0) {
                        be.color = old->color();
                        be.flags = old->flags();
                    }
                }
            }
            bf.loop.push_back(be);
        }
        builder_.addFace(std::move(bf));
    }

    // The finished body; refuses a result with an edge that found no partner.
    Body build() {
        Body body = builder_.build();
        for (const Face* f = body.faceList(); f != nullptr; f = f->next()) {
            const Edge* e = f->edgeLoop();
            do {
                if (!e->isBridge() && e->partner() == e) {
                    throw detail::KernelFailure("result is not closed");
                }
                e = e->next();
            } while (e != f->edgeLoop());
        }
        return body;
    }

  private:
    detail::BodyBuilder builder_;
    std::unordered_map<PointKey, int, PointKeyHash> index_;
    std::unordered_map<const Face*, FaceEdges> memory_;
};

std::uint32_t checkedColor() {
    return gDefaultColor;
}

void injectFault() {
    if (faults::gFailNextBoolean) {
        faults::gFailNextBoolean = false;
        throw ErrorCode(ErrorCode::kBooleanFailed, "Boolean operation failed (injected)");
    }
}

// Runs the kernel on converted operands and returns the finished result body.
Body runBoolean(const Body& a, const Body& b, BoolKind kind) {
    injectFault();
    try {
        const Converted ca = convert(a);
        const Converted cb = convert(b);
        const detail::BoolResult r =
            detail::booleanFaces(ca.faces, cb.faces, kind, checkedColor(), gEpsAbs);
        ResultBuilder out;
        for (int f : r.keptA) {
            out.copyFace(*ca.source[static_cast<std::size_t>(f)], false);
        }
        for (int f : r.keptB) {
            out.copyFace(*cb.source[static_cast<std::size_t>(f)], true);
        }
        for (const PolyFace& pf : r.faces) {
            const Converted& from = pf.operand == 0 ? ca : cb;
            const Face* source =
                pf.source >= 0 ? from.source[static_cast<std::size_t>(pf.source)] : nullptr;
            out.addFace(pf, source);
        }
        return out.build();
    } catch (const detail::KernelFailure& f) {
        throw ErrorCode(ErrorCode::kBooleanFailed,
                        std::string("Boolean operation failed: ") + f.what());
    }
}

// A box on the side of the plane that its normal points to, covering the body.
Body halfSpaceBox(const Body& body, const Plane& plane) {
    const Interval3d box = body.interval(gEpsAbs);
    const double size = box.length() + 1.0;
    const Vector3d n = plane.normal();
    const Point3d c = plane.project(box.mid());
    const Vector3d u = n.perpend() * size;
    const Vector3d w = n.cross(n.perpend()) * size;
    const Vector3d h = n * size;
    const Point3d base[4] = {c - u - w, c + u - w, c + u + w, c - u + w};
    detail::BodyBuilder builder;
    for (const Point3d& p : base) {
        builder.addVertex(p);
    }
    for (const Point3d& p : base) {
        builder.addVertex(p + h);
    }
    // Bottom seen from outside looks along +n, so its loop runs clockwise about n.
    builder.addFace({0, 3, 2, 1});
    builder.addFace({4, 5, 6, 7});
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        builder.addFace({i, j, j + 4, i + 4});
    }
    return builder.build();
}

}  // namespace

Body& Body::boolOper(const Body& tool, BoolOperType type) {
    if (type != kUnite && type != kSubtract && type != kIntersect) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "unknown Boolean operation type");
    }
    if (tool.isNull() || isNull()) {
        injectFault();
        if (type == kIntersect) {
            init();
        } else if (type == kUnite && isNull()) {
            *this = tool.copy();
        }
        return *this;
    }
    injectFault();
    if (type == kSubtract && detail::tryThroughCut(*this, tool)) {
        return *this;
    }
    Body result = runBoolean(*this, tool, static_cast<BoolKind>(type));
    *this = std::move(result);
    return *this;
}

Body& Body::operator+=(const Body& tool) {
    return boolOper(tool, kUnite);
}
Body& Body::operator-=(const Body& tool) {
    return boolOper(tool, kSubtract);
}
Body& Body::operator*=(const Body& tool) {
    return boolOper(tool, kIntersect);
}

Body& Body::operator-=(const Plane& plane) {
    if (!plane.isValid()) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "cut by an invalid plane");
    }
    injectFault();
    if (isNull()) {
        return *this;
    }
    bool above = false, below = false;
    for (const Vertex* v = vertexList(); v != nullptr; v = v->next()) {
        const double d = plane.signedDistance(v->point());
        above = above || d > gEpsAbs;
        below = below || d < -gEpsAbs;
    }
    if (!above) {
        return *this;
    }
    if (!below) {
        init();
        return *this;
    }
    Body cut;
    if (detail::cutByPlane(*this, plane, cut)) {
        *this = std::move(cut);
        return *this;
    }
    Body result = runBoolean(*this, halfSpaceBox(*this, plane), BoolKind::Subtract);
    *this = std::move(result);
    return *this;
}

void Body::section(const Plane& plane, bool keepInputs) {
    // Inputs are always kept on failure; the flag is accepted for callers that pass it.
    (void)keepInputs;
    *this -= plane;
}

BodyInterferenceType Body::interfere(const Body& other) const {
    if (isNull() || other.isNull()) {
        return kNoInterference;
    }
    try {
        const Converted ca = convert(*this);
        const Converted cb = convert(other);
        return static_cast<BodyInterferenceType>(detail::interference(ca.faces, cb.faces, gEpsAbs));
    } catch (const detail::KernelFailure& f) {
        throw ErrorCode(ErrorCode::kBooleanFailed,
                        std::string("interference test failed: ") + f.what());
    }
}

Body& Body::combine(const Body& other) {
    if (other.isNull()) {
        return *this;
    }
    detail::BodyBuilder builder;
    std::unordered_map<const Vertex*, int> index;
    for (const Body* b : {static_cast<const Body*>(this), &other}) {
        for (const Vertex* v = b->vertexList(); v != nullptr; v = v->next()) {
            index.emplace(v, builder.addVertex(v->point()));
        }
        for (const Face* f = b->faceList(); f != nullptr; f = f->next()) {
            detail::BuildFace bf;
            bf.color = f->color();
            bf.flags = f->flags();
            const Edge* e = f->edgeLoop();
            if (e == nullptr) {
                continue;
            }
            do {
                detail::BuildEdge be;
                be.v = index.at(e->vertex());
                be.color = e->color();
                be.kind = e->kind();
                be.flags = e->flags();
                be.circle = BodyAccess::rawCircle(e);
                bf.loop.push_back(be);
                e = e->next();
            } while (e != f->edgeLoop());
            builder.addFace(std::move(bf));
        }
    }
    Body result = builder.build();
    *this = std::move(result);
    return *this;
}

}  // namespace OvkModeler
