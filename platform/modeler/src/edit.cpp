// Topology editing: stitching loose faces into a solid and merging coplanar faces.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace OvkModeler {
namespace {

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    }
    void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

std::vector<Edge*> loopEdges(const Face* f) {
    std::vector<Edge*> es;
    Edge* e = f->edgeLoop();
    for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
        es.push_back(e);
    }
    return es;
}

// 2D frame of a plane for intersection tests.
struct Frame {
    Point3d o;
    Vector3d u, v;
    explicit Frame(const Plane& p) : o(p.pointOnPlane()) {
        u = p.normal().perpend();
        v = p.normal().cross(u);
    }
    void map(const Point3d& p, double& x, double& y) const {
        x = (p - o).dot(u);
        y = (p - o).dot(v);
    }
};

double orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Proper crossing of segments ab and cd (touching at shared end points does not count).
bool crosses(const Frame& fr, const Point3d& a, const Point3d& b, const Point3d& c,
             const Point3d& d) {
    if (a.isEqual(c) || a.isEqual(d) || b.isEqual(c) || b.isEqual(d)) {
        return false;
    }
    double ax, ay, bx, by, cx, cy, dx, dy;
    fr.map(a, ax, ay);
    fr.map(b, bx, by);
    fr.map(c, cx, cy);
    fr.map(d, dx, dy);
    const double o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    const double o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    if (((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 &&
        o4 != 0) {
        return true;
    }
    // A vertex lying on the other segment also blocks a bridge.
    const auto onSeg = [](double px, double py, double qx, double qy, double rx, double ry) {
        if (std::fabs(orient(px, py, qx, qy, rx, ry)) >
            1e-12 * ((qx - px) * (qx - px) + (qy - py) * (qy - py))) {
            return false;
        }
        return std::min(px, qx) <= rx && rx <= std::max(px, qx) && std::min(py, qy) <= ry &&
               ry <= std::max(py, qy);
    };
    return onSeg(ax, ay, bx, by, cx, cy) || onSeg(ax, ay, bx, by, dx, dy) ||
           onSeg(cx, cy, dx, dy, ax, ay) || onSeg(cx, cy, dx, dy, bx, by);
}

struct LoopRec {
    std::vector<Edge*> edges;  // old boundary edges, in order
    double area = 0.0;         // signed about the plane normal
};

// Merges one group of coplanar faces into `keep`. Answers false (and changes nothing) when the
// boundary cannot be walked or a hole cannot be bridged.
// Removes faces from the body's face list in constant time: the faces of the list when merging
// starts are numbered, and their neighbours among themselves are kept here (merged faces are
// appended after all of them, so a numbered face's predecessor is always a numbered one).
class FaceUnlinker {
  public:
    explicit FaceUnlinker(const std::vector<Face*>& faces)
        : faces_(faces), prev_(faces.size()), next_(faces.size()) {
        const int n = static_cast<int>(faces.size());
        for (int i = 0; i < n; ++i) {
            prev_[static_cast<std::size_t>(i)] = i - 1;
            next_[static_cast<std::size_t>(i)] = i + 1 < n ? i + 1 : -1;
        }
    }
    void unlink(Body& body, int i) {
        const auto k = static_cast<std::size_t>(i);
        const int p = prev_[k], n = next_[k];
        BodyAccess::unlinkFace(body, faces_[k],
                               p >= 0 ? faces_[static_cast<std::size_t>(p)] : nullptr);
        if (p >= 0) {
            next_[static_cast<std::size_t>(p)] = n;
        }
        if (n >= 0) {
            prev_[static_cast<std::size_t>(n)] = p;
        }
    }

  private:
    const std::vector<Face*>& faces_;
    std::vector<int> prev_, next_;
};

// Merges one group of coplanar faces (numbers into the unlinker's faces) into the first.
// Answers false (and changes nothing) when the boundary cannot be walked or a hole cannot be
// bridged.
bool mergeGroup(Body& body, const std::vector<Face*>& faces, const int* members, std::size_t count,
                FaceUnlinker& unlinker, TopologyChangeCallback* cb) {
    // Scratch kept between calls: a body merges thousands of small groups.
    thread_local std::vector<Face*> group;
    thread_local std::vector<const Face*> in;
    thread_local std::vector<Edge*> boundary;
    group.clear();
    for (std::size_t i = 0; i < count; ++i) {
        group.push_back(faces[static_cast<std::size_t>(members[i])]);
    }
    Face* keep = group.front();
    // Groups are mostly two or three faces: a sorted list beats hashing.
    in.assign(group.begin(), group.end());
    std::sort(in.begin(), in.end());
    const auto inGroup = [&](const Edge* e) {
        return e->face() != nullptr && std::binary_search(in.begin(), in.end(), e->face());
    };
    const auto isBoundary = [&](const Edge* e) {
        const Edge* p = e->partner();
        return p == nullptr || p == e || !inGroup(p);
    };
    boundary.clear();
    for (Face* f : group) {
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            BodyAccess::tag(e) = 0;
            if (isBoundary(e)) {
                boundary.push_back(e);
            }
        }
    }
    if (boundary.size() < 3) {
        return false;
    }
    const auto nextBoundary = [&](Edge* e) -> Edge* {
        Edge* x = e->next();
        for (int guard = 0; guard < 100000; ++guard) {
            if (isBoundary(x)) {
                return x;
            }
            x = x->partner()->next();
        }
        return nullptr;
    };
    const Plane plane = keep->plane();
    std::vector<LoopRec> loops;
    for (Edge* start : boundary) {
        if (BodyAccess::tag(start) != 0) {
            continue;
        }
        LoopRec rec;
        Edge* e = start;
        do {
            if (e == nullptr || BodyAccess::tag(e) != 0 || rec.edges.size() > boundary.size()) {
                return false;
            }
            BodyAccess::tag(e) = 1;
            rec.edges.push_back(e);
            e = nextBoundary(e);
        } while (e != start);
        const Point3d o = rec.edges.front()->point();
        for (const Edge* x : rec.edges) {
            rec.area += 0.5 * plane.normal().dot((x->point() - o).cross(x->endPoint() - o));
        }
        loops.push_back(std::move(rec));
    }
    // The outer loop runs counter-clockwise about the normal; the rest are holes.
    std::size_t outer = 0;
    for (std::size_t i = 1; i < loops.size(); ++i) {
        if (loops[i].area > loops[outer].area) {
            outer = i;
        }
    }
    if (loops[outer].area <= 0.0) {
        return false;
    }
    // Sequence of (start vertex, source edge or null for a bridge) for the merged loop.
    struct Item {
        Vertex* v;
        Edge* src;  // null: bridge
    };
    thread_local std::vector<Item> seq;
    seq.clear();
    for (Edge* e : loops[outer].edges) {
        seq.push_back({e->vertex(), e});
    }
    const Frame fr(plane);
    // Every boundary segment and bridge so far.
    thread_local std::vector<std::pair<Point3d, Point3d>> segs;
    segs.clear();
    for (const LoopRec& l : loops) {
        for (const Edge* e : l.edges) {
            segs.push_back({e->point(), e->endPoint()});
        }
    }
    for (std::size_t h = 0; h < loops.size(); ++h) {
        if (h == outer) {
            continue;
        }
        const LoopRec& hole = loops[h];
        if (hole.area >= 0.0) {
            return false;  // two outer boundaries: not one face
        }
        // Shortest segment from a hole vertex to a vertex of the loop built so far that crosses
        // nothing.
        double best = -1.0;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < hole.edges.size(); ++i) {
            const Point3d& hp = hole.edges[i]->point();
            for (std::size_t j = 0; j < seq.size(); ++j) {
                if (seq[j].src == nullptr) {
                    continue;
                }
                const Point3d& op = seq[j].v->point();
                const double d = hp.distanceSqrdTo(op);
                if (best >= 0.0 && d >= best) {
                    continue;
                }
                bool ok = d > 0.0;
                for (std::size_t s = 0; ok && s < segs.size(); ++s) {
                    ok = !crosses(fr, hp, op, segs[s].first, segs[s].second);
                }
                if (ok) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        }
        if (best < 0.0) {
            return false;
        }
        // ... o(j) -> bridge -> hole from i around to i -> bridge back -> o(j) ...
        std::vector<Item> ins;
        ins.push_back({seq[bj].v, nullptr});
        const std::size_t hn = hole.edges.size();
        for (std::size_t k = 0; k < hn; ++k) {
            Edge* e = hole.edges[(bi + k) % hn];
            ins.push_back({e->vertex(), e});
        }
        ins.push_back({hole.edges[bi]->vertex(), nullptr});
        segs.push_back({hole.edges[bi]->point(), seq[bj].v->point()});
        // seq[bj] keeps its own edge; the bridge starts at the same vertex and comes before it.
        seq.insert(seq.begin() + static_cast<std::ptrdiff_t>(bj), ins.begin(), ins.end());
    }
    // The merged face takes the place of the group at the end of the face list.
    Face* nf = BodyAccess::newFace(body, keep->color());
    nf->setFlags(keep->flags());
    thread_local std::vector<Edge*> made;
    thread_local std::vector<std::size_t> bridges;
    made.clear();
    bridges.clear();
    for (std::size_t i = 0; i < seq.size(); ++i) {
        const Item& it = seq[i];
        Edge* e = BodyAccess::appendEdge(nf, it.v, it.src ? it.src->color() : gDefaultColor,
                                         it.src ? it.src->kind() : Edge::kBridge);
        if (it.src != nullptr) {
            e->setFlags(it.src->flags());
            if (it.src->isOnCircle()) {
                e->setCircle(BodyAccess::rawCircle(it.src));
            }
            Edge* p = it.src->partner();
            if (p != nullptr && p != it.src) {
                e->setPartner(p);
                p->setPartner(e);
            }
        } else {
            bridges.push_back(i);
        }
        made.push_back(e);
    }
    // Bridge edges come in pairs (there and back); pair them by their vertices.
    for (std::size_t a = 0; a < bridges.size(); ++a) {
        Edge* ea = made[bridges[a]];
        for (std::size_t b = a + 1; b < bridges.size(); ++b) {
            Edge* eb = made[bridges[b]];
            if (eb->partner() == eb && ea->vertex() == eb->next()->vertex() &&
                eb->vertex() == ea->next()->vertex()) {
                ea->setPartner(eb);
                eb->setPartner(ea);
                break;
            }
        }
    }
    nf->setPlane(plane);
    nf->updatePlane();
    for (std::size_t i = 0; i < count; ++i) {
        Face* f = faces[static_cast<std::size_t>(members[i])];
        if (cb != nullptr) {
            cb->faceMerged(f, nf);
        }
        unlinker.unlink(body, members[i]);
        delete f;
    }
    return true;
}

bool collinearJoin(const Edge* e, const Edge* f) {
    const Vector3d a = e->vector();
    const Vector3d b = f->vector();
    const double la = a.length(), lb = b.length();
    if (la == 0.0 || lb == 0.0) {
        return false;
    }
    // Distance of the middle vertex from the line through the outer two.
    const Point3d& p = e->point();
    const Point3d& q = f->endPoint();
    const Vector3d pq = q - p;
    const double l = pq.length();
    if (l == 0.0 || a.dot(b) <= 0.0) {
        return false;
    }
    return (e->endPoint() - p).cross(pq).length() / l <= gEpsAbs;
}

}  // namespace

void Body::mergeCoplanarEntities(bool mergeFaces, bool mergeEdges, TopologyChangeCallback* cb) {
    if (mergeFaces) {
        std::vector<Face*> faces;
        faces.reserve(static_cast<std::size_t>(faceCount_));
        // Edge tags carry their face's number while the groups are found.
        for (Face* f = faces_; f != nullptr; f = f->next_) {
            const auto i = static_cast<std::int64_t>(faces.size());
            Edge* e = f->loop_;
            for (int k = 0; k < f->edgeCount_; ++k, e = e->next_) {
                e->tag_ = i;
            }
            faces.push_back(f);
        }
        UnionFind uf(faces.size());
        const double tol = 10.0 * gEpsAbs;
        for (std::size_t fi = 0; fi < faces.size(); ++fi) {
            Face* f = faces[fi];
            Edge* e = f->loop_;
            for (int k = 0; k < f->edgeCount_; ++k, e = e->next_) {
                Edge* p = e->partner_;
                if (e->isBridge() || p == nullptr || p == e || p->face_ == f || p->partner_ != e) {
                    continue;
                }
                const Face* g = p->face_;
                const int gi = static_cast<int>(p->tag_);
                if (gi < 0 || static_cast<std::size_t>(gi) >= faces.size() ||
                    faces[static_cast<std::size_t>(gi)] != g) {
                    continue;  // a partner outside this body's face list
                }
                // Already joined: uniting again would change nothing.
                if (uf.find(static_cast<int>(fi)) == uf.find(gi)) {
                    continue;
                }
                if (f->color_ != g->color_ || f->plane_.normal().dot(g->plane_.normal()) <= 0.0) {
                    continue;
                }
                bool same = true;
                const Edge* x = g->loop_;
                for (int m = 0; m < g->edgeCount_; ++m, x = x->next_) {
                    if (!f->plane_.isOn(x->point(), tol)) {
                        same = false;
                        break;
                    }
                }
                if (same) {
                    uf.unite(static_cast<int>(fi), gi);
                }
            }
        }
        // Members of each group in face-list order, groups in the order of their root.
        const std::size_t n = faces.size();
        std::vector<int> root(n);
        std::vector<std::size_t> start(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            root[i] = uf.find(static_cast<int>(i));
            ++start[static_cast<std::size_t>(root[i]) + 1];
        }
        for (std::size_t i = 0; i < n; ++i) {
            start[i + 1] += start[i];
        }
        std::vector<int> members(n);
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            members[fill[static_cast<std::size_t>(root[i])]++] = static_cast<int>(i);
        }
        FaceUnlinker unlinker(faces);
        for (std::size_t r = 0; r < n; ++r) {
            const std::size_t count = start[r + 1] - start[r];
            if (count < 2) {
                continue;
            }
            mergeGroup(*this, faces, members.data() + start[r], count, unlinker, cb);
        }
    }
    if (mergeEdges) {
        // Remove vertices in the middle of a straight run between the same two faces.
        // A sweep that changes nothing sees the final loops, so it also marks the vertices in use
        // and refreshes the planes while each loop is in cache.
        bool changed = true;
        while (changed) {
            changed = false;
            for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
                v->tag_ = 0;
            }
            for (Face* face = faces_; face != nullptr; face = face->next_) {
                Edge* e = face->loop_;
                for (int i = 0; i < face->edgeCount_ && face->edgeCount_ > 3; ++i, e = e->next_) {
                    Edge* f = e->next_;
                    Edge* pe = e->partner_;
                    Edge* pf = f->partner_;
                    if (e == f || pe == e || pf == f || pe == nullptr || pf == nullptr ||
                        pf->next_ != pe || pe->face_ != pf->face_ || pe->face_ == face ||
                        pe->face_->edgeCount_ <= 3 || e->kind_ != f->kind_ || e->isOnCircle() ||
                        e->isBridge() || e->color_ != f->color_ || pe->color_ != pf->color_ ||
                        !collinearJoin(e, f)) {
                        continue;
                    }
                    // The middle vertex must not be used by any other edge around it.
                    if (pf->prev_ == pe || e->vertex_ == f->next_->vertex_) {
                        continue;
                    }
                    Face* g = pe->face_;
                    BodyAccess::link(e, f->next_);
                    if (face->loop_ == f) {
                        face->loop_ = e;
                    }
                    --face->edgeCount_;
                    BodyAccess::link(pf, pe->next_);
                    if (g->loop_ == pe) {
                        g->loop_ = pf;
                    }
                    --g->edgeCount_;
                    e->partner_ = pf;
                    pf->partner_ = e;
                    delete f;
                    delete pe;
                    changed = true;
                    break;
                }
                if (!changed) {
                    Edge* x = face->loop_;
                    for (int i = 0; i < face->edgeCount_; ++i, x = x->next_) {
                        x->vertex_->tag_ = 1;
                    }
                    face->updatePlane();
                }
            }
        }
        // As removeUnusedVertices, with the marks made above.
        Vertex* prev = nullptr;
        Vertex* v = vertices_;
        while (v != nullptr) {
            Vertex* n = v->next_;
            if (v->tag_ == 0) {
                (prev != nullptr ? prev->next_ : vertices_) = n;
                if (lastVertex_ == v) {
                    lastVertex_ = prev;
                }
                --vertexCount_;
                delete v;
            } else {
                prev = v;
            }
            v = n;
        }
    }
}

void Body::stitchFaces(bool, bool, bool) {
    // 1. Join coincident vertices.
    // Points are copied next to their vertex so the sort and the sweep stay in cache; the sort
    // compares x alone, as a sort of the vertices themselves would, and so orders ties alike.
    struct Slot {
        Point3d p;
        Vertex* v;
        int at;  // position in the vertex list
    };
    std::vector<Slot> slots;
    slots.reserve(static_cast<std::size_t>(vertexCount_));
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = static_cast<std::int64_t>(slots.size());  // list position, written in passing
        slots.push_back({v->point_, v, static_cast<int>(slots.size())});
    }
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.p.x < b.p.x; });
    const double eps = gEpsAbs;
    UnionFind uf(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = i + 1; j < slots.size() && slots[j].p.x - slots[i].p.x <= eps; ++j) {
            if (slots[i].p.isEqual(slots[j].p, eps)) {
                uf.unite(static_cast<int>(j), static_cast<int>(i));
            }
        }
    }
    // Sorted position of each vertex by list position (a lookup here, not a scattered write).
    std::vector<Vertex*> verts(slots.size());
    std::vector<int> sorted(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        verts[i] = slots[i].v;
        sorted[static_cast<std::size_t>(slots[i].at)] = static_cast<int>(i);
    }
    slots = {};
    // 2. One walk per face (its loop stays in cache): move edges onto the joined vertices, drop
    // edges that collapsed to a point, mark faces left with fewer than 3 edges and note which
    // vertices the surviving faces use. A face's drops only read its own loop, so doing it face
    // by face gives what separate sweeps over the whole body would.
    constexpr std::uint32_t kDrop = 0x80000000u;
    bool drop = false;
    bool anyOpen = false;  // some edge is, or may have become, unpaired
    std::vector<char> used(verts.size(), 0);
    std::vector<std::size_t> roots;
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        roots.clear();
        Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            const auto r = static_cast<std::size_t>(
                uf.find(sorted[static_cast<std::size_t>(e->vertex_->tag_)]));
            e->vertex_ = verts[r];
            roots.push_back(r);
        }
        e = f->loop_;
        for (int i = 0, n = f->edgeCount_; i < n; ++i) {
            Edge* next = e->next_;
            if (f->edgeCount_ > 1 && e->vertex_ == next->vertex_) {
                BodyAccess::link(e->prev_, next);
                if (f->loop_ == e) {
                    f->loop_ = next;
                }
                --f->edgeCount_;
                if (e->partner_ != e && e->partner_ != nullptr && e->partner_->partner_ == e) {
                    e->partner_->partner_ = e->partner_;
                    anyOpen = true;
                }
                delete e;
            }
            e = next;
        }
        if (f->edgeCount_ < 3) {
            f->flags_ |= kDrop;
            drop = true;
            continue;
        }
        for (const std::size_t r : roots) {
            used[r] = 1;
        }
        // The loop is in cache now; a later split recomputes the plane anyway.
        f->updatePlane();
        e = f->loop_;
        for (int i = 0; !anyOpen && i < f->edgeCount_; ++i, e = e->next_) {
            anyOpen = e->partner_ == e || e->partner_ == nullptr;
        }
    }
    if (drop) {
        deleteMarkedFaces(kDrop);  // unpairs the neighbours of what it deletes
        anyOpen = true;
    }
    // Unused vertices go, the rest stay in list order (as removeUnusedVertices leaves them).
    {
        std::int64_t kept = 0;
        Vertex* prev = nullptr;
        Vertex* v = vertices_;
        while (v != nullptr) {
            Vertex* n = v->next_;
            if (used[static_cast<std::size_t>(sorted[static_cast<std::size_t>(v->tag_)])] == 0) {
                (prev != nullptr ? prev->next_ : vertices_) = n;
                if (lastVertex_ == v) {
                    lastVertex_ = prev;
                }
                --vertexCount_;
                delete v;
            } else {
                v->tag_ = kept++;
                prev = v;
            }
            v = n;
        }
    }
    if (!anyOpen) {
        return;  // a closed shell: nothing to split or pair, planes are up to date
    }
    // 3. Split unpaired edges at vertices lying inside them (T-junctions).
    verts.clear();
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        verts.push_back(v);
    }
    std::sort(verts.begin(), verts.end(),
              [](const Vertex* a, const Vertex* b) { return a->point_.x < b->point_.x; });
    std::vector<Edge*> open;
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        for (Edge* e : loopEdges(f)) {
            if (e->partner_ == e || e->partner_ == nullptr) {
                open.push_back(e);
            }
        }
    }
    for (Edge* e : open) {
        const Point3d a = e->point();
        const Point3d b = e->endPoint();
        const Vector3d ab = b - a;
        const double l2 = ab.lengthSqrd();
        if (l2 == 0.0) {
            continue;
        }
        const double lo = std::min(a.x, b.x) - eps, hi = std::max(a.x, b.x) + eps;
        auto it = std::lower_bound(verts.begin(), verts.end(), lo,
                                   [](const Vertex* v, double x) { return v->point_.x < x; });
        std::vector<std::pair<double, Vertex*>> hits;
        for (; it != verts.end() && (*it)->point_.x <= hi; ++it) {
            Vertex* v = *it;
            if (v == e->vertex_ || v == e->next_->vertex_) {
                continue;
            }
            const double t = (v->point_ - a).dot(ab) / l2;
            if (t <= 0.0 || t >= 1.0) {
                continue;
            }
            if ((a + ab * t).distanceSqrdTo(v->point_) <= eps * eps) {
                hits.push_back({t, v});
            }
        }
        std::sort(hits.begin(), hits.end());
        Edge* cur = e;
        for (const auto& h : hits) {
            cur = cur->split(h.second);
        }
    }
    // 4. Pair edges running opposite ways between the same vertices.
    std::unordered_map<std::uint64_t, std::vector<Edge*>> byEnds;
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = 0;
    }
    std::int64_t n = 0;
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = n++;
    }
    const auto key = [](const Vertex* a, const Vertex* b) {
        return (static_cast<std::uint64_t>(a->tag_) << 32) | static_cast<std::uint64_t>(b->tag_);
    };
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        for (Edge* e : loopEdges(f)) {
            if (e->partner_ == e || e->partner_ == nullptr) {
                byEnds[key(e->vertex_, e->next_->vertex_)].push_back(e);
            }
        }
    }
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        for (Edge* e : loopEdges(f)) {
            if (e->partner_ != e && e->partner_ != nullptr) {
                continue;
            }
            auto it = byEnds.find(key(e->next_->vertex_, e->vertex_));
            if (it == byEnds.end()) {
                continue;
            }
            for (Edge*& o : it->second) {
                if (o != nullptr && o != e && (o->partner_ == o || o->partner_ == nullptr)) {
                    e->partner_ = o;
                    o->partner_ = e;
                    o = nullptr;
                    break;
                }
            }
        }
    }
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        f->updatePlane();
    }
}

}  // namespace OvkModeler
