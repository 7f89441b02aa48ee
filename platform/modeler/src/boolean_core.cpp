// The Boolean kernel. Only the faces near the other operand are triangulated into meshes and
// corefined with exact predicates; each piece of surface between intersection curves is then
// classified once against the other solid, and the kept triangles are merged back into planar
// polygon faces, so that the next operation on the result stays cheap.
#include "boolean_core.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace OvkModeler::detail {
namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using P3 = K::Point_3;
using V3 = K::Vector_3;
using Mesh = CGAL::Surface_mesh<P3>;
using FaceIdx = Mesh::Face_index;
using Key = std::array<double, 3>;

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = 1469598103934665603ull;
        for (double d : k) h = (h ^ std::hash<double>()(d)) * 1099511628211ull;
        return h;
    }
};
using PointIndex = std::unordered_map<Key, int, KeyHash>;

// ---- triangulation of one planar face -------------------------------------------------------

struct FaceInfo2 {
    int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fb0 = CGAL::Constrained_triangulation_face_base_2<K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<FaceInfo2, K, Fb0>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT =
    CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::No_constraint_intersection_tag>;

void markDomains(CDT& cdt) {
    std::vector<CDT::Face_handle> border{cdt.infinite_face()};
    int level = 0;
    while (!border.empty()) {
        std::vector<CDT::Face_handle> next;
        for (auto start : border) {
            if (start->info().nesting != -1)
                continue;
            std::vector<CDT::Face_handle> queue{start};
            start->info().nesting = level;
            while (!queue.empty()) {
                auto f = queue.back();
                queue.pop_back();
                for (int i = 0; i < 3; ++i) {
                    auto n = f->neighbor(i);
                    if (n->info().nesting != -1)
                        continue;
                    if (cdt.is_constrained(CDT::Edge(f, i))) {
                        next.push_back(n);
                    } else {
                        n->info().nesting = level;
                        queue.push_back(n);
                    }
                }
            }
        }
        border.swap(next);
        ++level;
    }
}

struct Tri {
    std::array<int, 3> v;
    int face;
};

// A body as the kernel sees it: face planes, boxes and colours, and triangles of the faces
// that the other operand can reach.
struct Prepared {
    std::vector<P3> pts;
    std::vector<Tri> tris;
    std::vector<V3> normal;      // unit normal per face
    std::vector<double> offset;  // normal . x of the face plane
    std::vector<CGAL::Bbox_3> faceBox;
    std::vector<char> touched;  // per face: triangulated because the other operand may reach it
    // Per face: loops (point ids, face orientation) of the part left out of the triangulation
    // because the other operand cannot reach it; empty when the whole face was triangulated.
    std::vector<std::vector<std::vector<int>>> rest;
    CGAL::Bbox_3 box;
    PointIndex index;
    const std::vector<PolyFace>* faces = nullptr;

    int pointId(const Pt& p) {
        auto [it, fresh] = index.emplace(Key{p.x, p.y, p.z}, static_cast<int>(pts.size()));
        if (fresh)
            pts.emplace_back(p.x, p.y, p.z);
        return it->second;
    }
};

V3 newell(const std::vector<std::vector<Pt>>& loops) {
    double nx = 0, ny = 0, nz = 0;
    for (const auto& loop : loops) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Pt& a = loop[i];
            const Pt& b = loop[(i + 1) % loop.size()];
            nx += (a.y - b.y) * (a.z + b.z);
            ny += (a.z - b.z) * (a.x + b.x);
            nz += (a.x - b.x) * (a.y + b.y);
        }
    }
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0))
        throw KernelFailure("degenerate face");
    return V3(nx / len, ny / len, nz / len);
}

// Distance in the projection from (x, y) to the nearest loop segment.
double loopDistance(const PolyFace& face, int u, int w, double x, double y) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& loop : face.loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const double a[3] = {loop[i].x, loop[i].y, loop[i].z};
            const Pt& q = loop[(i + 1) % loop.size()];
            const double b[3] = {q.x, q.y, q.z};
            best = std::min(best, std::sqrt(CGAL::squared_distance(
                                      K::Point_2(x, y), K::Segment_2(K::Point_2(a[u], a[w]),
                                                                     K::Point_2(b[u], b[w])))));
        }
    return best;
}

// Adds the triangles of the loops `ids` (outer first) to `body`, as face f.
void triangulateLoops(Prepared& body, int f, const std::vector<std::vector<int>>& ids, int u, int w,
                      bool reverse) {
    CDT cdt;
    std::vector<std::pair<K::Point_2, int>> input;
    for (const auto& loop : ids)
        for (int id : loop) {
            const P3& p = body.pts[id];
            input.emplace_back(K::Point_2(p[u], p[w]), id);
        }
    cdt.insert(input.begin(), input.end());
    std::unordered_map<int, CDT::Vertex_handle> handle;
    handle.reserve(input.size());
    for (auto v : cdt.finite_vertex_handles()) handle.emplace(v->info(), v);
    for (const auto& loop : ids)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            auto a = handle.at(loop[i]), b = handle.at(loop[(i + 1) % loop.size()]);
            if (a != b)
                cdt.insert_constraint(a, b);
        }
    markDomains(cdt);
    for (auto fh : cdt.finite_face_handles()) {
        if (fh->info().nesting % 2 != 1)
            continue;
        Tri t{{fh->vertex(0)->info(), fh->vertex(1)->info(), fh->vertex(2)->info()}, f};
        if (reverse)
            std::swap(t.v[1], t.v[2]);
        body.tris.push_back(t);
    }
}

// A large face lying in a coordinate plane, with a window round `reach` (the other operand's
// box) that no loop crosses: only the window is triangulated, the rest of the face is kept as
// loops with the window as one more hole. Returns false when the face does not qualify.
bool triangulateWindow(Prepared& body, int f, const PolyFace& face, const V3& n,
                       const CGAL::Bbox_3& reach, int axis) {
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    if (n[u] != 0 || n[w] != 0)
        return false;
    std::size_t count = 0;
    for (const auto& loop : face.loops) count += loop.size();
    if (count <= 16)
        return false;
    const double level =
        std::array<double, 3>{face.loops[0][0].x, face.loops[0][0].y, face.loops[0][0].z}[axis];
    for (const auto& loop : face.loops) {
        if (loop.size() < 3)
            return false;
        for (const Pt& p : loop)
            if (std::array<double, 3>{p.x, p.y, p.z}[axis] != level)
                return false;
    }
    const double gu = 0.25 * (reach.max(u) - reach.min(u)),
                 gw = 0.25 * (reach.max(w) - reach.min(w));
    const double lo[2] = {reach.min(u) - gu, reach.min(w) - gw};
    const double hi[2] = {reach.max(u) + gu, reach.max(w) + gw};
    const double margin = 1e-3 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
    if (!(margin > 0))
        return false;
    const K::Iso_rectangle_2 clear(K::Point_2(lo[0] - margin, lo[1] - margin),
                                   K::Point_2(hi[0] + margin, hi[1] + margin));
    auto at = [&](const Pt& p) {
        const double c[3] = {p.x, p.y, p.z};
        return K::Point_2(c[u], c[w]);
    };
    auto insideLoop = [&](const std::vector<Pt>& loop, const K::Point_2& q) {
        bool in = false;
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const K::Point_2 a = at(loop[i]), b = at(loop[j]);
            if ((a.y() > q.y()) != (b.y() > q.y()) &&
                q.x() < (b.x() - a.x()) * (q.y() - a.y()) / (b.y() - a.y()) + a.x())
                in = !in;
        }
        return in;
    };
    // Every loop must lie wholly inside the window or wholly clear of it.
    const K::Point_2 corner(lo[0], lo[1]);
    std::vector<char> inner(face.loops.size(), 0);
    for (std::size_t l = 0; l < face.loops.size(); ++l) {
        const auto& loop = face.loops[l];
        bool allIn = true, anyIn = false;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const K::Point_2 a = at(loop[i]), b = at(loop[(i + 1) % loop.size()]);
            if (CGAL::do_intersect(K::Segment_2(a, b), clear))
                anyIn = true;
            if (!(a.x() > lo[0] + margin && a.x() < hi[0] - margin && a.y() > lo[1] + margin &&
                  a.y() < hi[1] - margin))
                allIn = false;
        }
        if (allIn && l > 0) {
            inner[l] = 1;
            continue;
        }
        if (anyIn)
            return false;
        // A clear loop: the window must be inside the outer one and outside every hole.
        if (insideLoop(loop, corner) != (l == 0))
            return false;
    }
    auto windowPoint = [&](double x, double y) {
        double c[3];
        c[axis] = level;
        c[u] = x;
        c[w] = y;
        return body.pointId(Pt{c[0], c[1], c[2]});
    };
    // Counter-clockwise in the projection, with the middles of the sides, so that no diagonal
    // of the window runs through the middle of the tool (where its corners often lie).
    const double mu = 0.5 * (lo[0] + hi[0]), mw = 0.5 * (lo[1] + hi[1]);
    const std::vector<int> window{windowPoint(lo[0], lo[1]), windowPoint(mu, lo[1]),
                                  windowPoint(hi[0], lo[1]), windowPoint(hi[0], mw),
                                  windowPoint(hi[0], hi[1]), windowPoint(mu, hi[1]),
                                  windowPoint(lo[0], hi[1]), windowPoint(lo[0], mw)};
    const bool reverse = n[axis] < 0;
    std::vector<std::vector<int>> ids{window};
    auto& rest = body.rest[f];
    for (std::size_t l = 0; l < face.loops.size(); ++l) {
        std::vector<int> loop;
        loop.reserve(face.loops[l].size());
        for (const Pt& p : face.loops[l]) loop.push_back(body.pointId(p));
        (inner[l] ? ids : rest).push_back(std::move(loop));
    }
    triangulateLoops(body, f, ids, u, w, reverse);
    // The window as a hole of the rest: against the face's orientation.
    rest.push_back(window);
    if (!reverse)
        std::reverse(rest.back().begin(), rest.back().end());
    return true;
}

// Triangulates one face. On a large face lying in a coordinate plane, points around `reach`
// (the other operand's box) are added so that the triangles the other operand can meet are
// small and few, instead of long slivers spanning the face; they lie in the plane exactly.
void triangulateFace(Prepared& body, int f, const PolyFace& face, const V3& n,
                     const CGAL::Bbox_3& reach) {
    int axis = 0;
    if (std::abs(n.y()) > std::abs(n[axis]))
        axis = 1;
    if (std::abs(n.z()) > std::abs(n[axis]))
        axis = 2;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    if (triangulateWindow(body, f, face, n, reach, axis))
        return;
    // Points first, all at once (spatially sorted), then the loop edges as constraints.
    CDT cdt;
    std::vector<std::pair<K::Point_2, int>> input;
    std::vector<std::vector<int>> ids(face.loops.size());
    for (std::size_t l = 0; l < face.loops.size(); ++l) {
        const auto& loop = face.loops[l];
        if (loop.size() < 3)
            throw KernelFailure("loop of fewer than three points");
        for (const Pt& p : loop) {
            const double c[3] = {p.x, p.y, p.z};
            const int id = body.pointId(p);
            ids[l].push_back(id);
            input.emplace_back(K::Point_2(c[u], c[w]), id);
        }
    }
    cdt.insert(input.begin(), input.end());
    std::unordered_map<int, CDT::Vertex_handle> handle;
    handle.reserve(input.size());
    for (auto v : cdt.finite_vertex_handles()) handle.emplace(v->info(), v);
    for (const auto& loop : ids) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            auto a = handle.at(loop[i]), b = handle.at(loop[(i + 1) % loop.size()]);
            if (a != b)
                cdt.insert_constraint(a, b);
        }
    }
    std::size_t count = 0;
    for (const auto& loop : face.loops) count += loop.size();
    const double level =
        std::array<double, 3>{face.loops[0][0].x, face.loops[0][0].y, face.loops[0][0].z}[axis];
    bool flat = n[u] == 0 && n[w] == 0;
    for (const auto& loop : face.loops)
        for (const Pt& p : loop) flat = flat && std::array<double, 3>{p.x, p.y, p.z}[axis] == level;
    if (flat && count > 16) {
        // A ring around the box, clear of it, so that only triangles inside the ring meet it.
        const double gu = 0.25 * (reach.max(u) - reach.min(u)),
                     gw = 0.25 * (reach.max(w) - reach.min(w));
        const double lo[2] = {reach.min(u) - gu, reach.min(w) - gw};
        const double hi[2] = {reach.max(u) + gu, reach.max(w) + gw};
        const double margin = 1e-3 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
        for (double fx : {0.0, 0.5, 1.0})
            for (double fy : {0.0, 0.5, 1.0}) {
                if (fx == 0.5 && fy == 0.5)
                    continue;
                const double x = lo[0] + fx * (hi[0] - lo[0]), y = lo[1] + fy * (hi[1] - lo[1]);
                if (loopDistance(face, u, w, x, y) <= margin)
                    continue;
                double c[3];
                c[axis] = level;
                c[u] = x;
                c[w] = y;
                auto h = cdt.insert(K::Point_2(x, y));
                h->info() = body.pointId(Pt{c[0], c[1], c[2]});
            }
    }
    markDomains(cdt);
    const bool reverse = n[axis] < 0;
    for (auto fh : cdt.finite_face_handles()) {
        if (fh->info().nesting % 2 != 1)
            continue;
        Tri t{{fh->vertex(0)->info(), fh->vertex(1)->info(), fh->vertex(2)->info()}, f};
        if (reverse)
            std::swap(t.v[1], t.v[2]);
        body.tris.push_back(t);
    }
}

Prepared prepare(const std::vector<PolyFace>& faces) {
    Prepared body;
    body.faces = &faces;
    body.normal.reserve(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        body.normal.push_back(newell(faces[f].loops));
        CGAL::Bbox_3 fb;
        for (const auto& loop : faces[f].loops)
            for (const Pt& p : loop) fb += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
        body.faceBox.push_back(fb);
        body.box += fb;
        const Pt& p0 = faces[f].loops[0][0];
        body.offset.push_back(body.normal.back() * V3(p0.x, p0.y, p0.z));
    }
    body.touched.assign(faces.size(), 0);
    body.rest.resize(faces.size());
    return body;
}

// Triangulates the faces whose boxes meet `reach`.
void triangulateNear(Prepared& body, const CGAL::Bbox_3& reach) {
    for (std::size_t f = 0; f < body.faces->size(); ++f) {
        if (!CGAL::do_overlap(body.faceBox[f], reach))
            continue;
        body.touched[f] = 1;
        triangulateFace(body, static_cast<int>(f), (*body.faces)[f], body.normal[f], reach);
    }
}

CGAL::Bbox_3 grow(const CGAL::Bbox_3& b, double d) {
    return {b.xmin() - d, b.ymin() - d, b.zmin() - d, b.xmax() + d, b.ymax() + d, b.zmax() + d};
}

CGAL::Bbox_3 triBox(const Prepared& b, const Tri& t) {
    return b.pts[t.v[0]].bbox() + b.pts[t.v[1]].bbox() + b.pts[t.v[2]].bbox();
}

// ---- classification against the other solid --------------------------------------------------

enum class Where { Out, In, OnSame, OnOpp };

// Point location against the polygon faces of a closed body.
struct Solid {
    const Prepared* body;

    explicit Solid(const Prepared& b) : body(&b) {}

    // Whether q (in the plane of face f) lies inside the face region; `edge` turns true when q
    // is within eps of the face boundary.
    bool inFace(int f, const P3& q, double eps, bool& edge) const {
        const V3& n = body->normal[f];
        int axis = 0;
        if (std::abs(n.y()) > std::abs(n[axis]))
            axis = 1;
        if (std::abs(n.z()) > std::abs(n[axis]))
            axis = 2;
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        bool in = false;
        edge = false;
        for (const auto& loop : (*body->faces)[f].loops) {
            for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
                const P3 a(loop[i].x, loop[i].y, loop[i].z);
                const P3 b(loop[j].x, loop[j].y, loop[j].z);
                if (CGAL::squared_distance(q, K::Segment_3(a, b)) <= eps * eps) {
                    edge = true;
                    return false;
                }
                if ((a[w] > q[w]) != (b[w] > q[w]) &&
                    q[u] < (b[u] - a[u]) * (q[w] - a[w]) / (b[w] - a[w]) + a[u])
                    in = !in;
            }
        }
        return in;
    }

    bool nearBox(int f, const P3& q, double eps) const {
        return CGAL::do_overlap(grow(body->faceBox[f], eps), q.bbox());
    }

    // Whether p lies on the surface within eps.
    bool onSurface(const P3& p, double eps) const {
        for (std::size_t f = 0; f < body->faces->size(); ++f) {
            if (!nearBox(static_cast<int>(f), p, eps))
                continue;
            if (std::abs(body->normal[f] * (p - CGAL::ORIGIN) - body->offset[f]) > eps)
                continue;
            bool edge = false;
            if (inFace(static_cast<int>(f), p, eps, edge) || edge)
                return true;
        }
        return false;
    }

    Where classify(const P3& p, const V3& n, double eps) const {
        const int count = static_cast<int>(body->faces->size());
        for (int f = 0; f < count; ++f) {
            if (!nearBox(f, p, eps))
                continue;
            if (std::abs(body->normal[f] * (p - CGAL::ORIGIN) - body->offset[f]) > eps)
                continue;
            const double dot = n * body->normal[f];
            if (std::abs(dot) < 1 - 1e-7)
                continue;
            bool edge = false;
            if (inFace(f, p, eps, edge) || edge)
                return dot > 0 ? Where::OnSame : Where::OnOpp;
        }
        static const V3 dirs[] = {V3(0.5773, 0.5774, 0.5775), V3(-0.31, 0.71, 0.63),
                                  V3(0.83, -0.22, 0.51),      V3(-0.45, -0.62, -0.64),
                                  V3(0.11, 0.93, -0.35),      V3(0.67, 0.08, -0.74)};
        for (V3 d : dirs) {
            d = d / std::sqrt(d.squared_length());
            int crossings = 0;
            bool degenerate = false;
            for (int f = 0; f < count && !degenerate; ++f) {
                const double denom = body->normal[f] * d;
                const double dist = body->normal[f] * (p - CGAL::ORIGIN) - body->offset[f];
                if (std::abs(denom) < 1e-9) {
                    degenerate = std::abs(dist) <= eps && nearBox(f, p, 0);
                    continue;
                }
                const double t = -dist / denom;
                if (t < -eps)
                    continue;
                const P3 q = p + d * t;
                if (!nearBox(f, q, eps))
                    continue;
                bool edge = false;
                const bool in = inFace(f, q, eps, edge);
                if (edge || (in && t <= eps))
                    degenerate = true;
                else if (in)
                    ++crossings;
            }
            if (!degenerate)
                return crossings % 2 == 1 ? Where::In : Where::Out;
        }
        throw KernelFailure("point classification failed");
    }
};

// ---- corefinement of the selected triangles ---------------------------------------------------

struct OriginVisitor : PMP::Corefinement::Default_visitor<Mesh> {
    Mesh* m1 = nullptr;
    Mesh::Property_map<FaceIdx, int> o1, o2;
    int current = -1;
    void before_subface_creations(FaceIdx f, Mesh& tm) { current = (&tm == m1 ? o1 : o2)[f]; }
    void after_subface_created(FaceIdx f, Mesh& tm) { (&tm == m1 ? o1 : o2)[f] = current; }
};

struct Side {
    const Prepared* body;
    std::vector<char> selected;  // per triangle
    Mesh mesh;
    Mesh::Property_map<FaceIdx, int> origin;  // triangle index in body->tris
    Mesh::Property_map<Mesh::Edge_index, bool> cut;
    std::vector<int> patch;    // per mesh face
    std::vector<Where> where;  // per patch

    Side(const Prepared& b, const CGAL::Bbox_3& other) : body(&b), selected(b.tris.size(), 0) {
        origin = mesh.add_property_map<FaceIdx, int>("f:origin", -1).first;
        cut = mesh.add_property_map<Mesh::Edge_index, bool>("e:cut", false).first;
        std::unordered_map<int, Mesh::Vertex_index> vmap;
        for (std::size_t i = 0; i < b.tris.size(); ++i) {
            const Tri& t = b.tris[i];
            if (!CGAL::do_overlap(triBox(b, t), other))
                continue;
            selected[i] = 1;
            std::array<Mesh::Vertex_index, 3> v;
            for (int k = 0; k < 3; ++k) {
                auto [it, fresh] = vmap.emplace(t.v[k], Mesh::Vertex_index());
                if (fresh)
                    it->second = mesh.add_vertex(b.pts[t.v[k]]);
                v[k] = it->second;
            }
            FaceIdx f = mesh.add_face(v[0], v[1], v[2]);
            if (f == Mesh::null_face())
                throw KernelFailure("non-manifold surface near the tool");
            origin[f] = static_cast<int>(i);
        }
    }

    void findPatches() {
        patch.assign(mesh.number_of_faces(), -1);
        int count = 0;
        for (FaceIdx f : mesh.faces()) {
            if (patch[f] != -1)
                continue;
            std::vector<FaceIdx> stack{f};
            patch[f] = count;
            while (!stack.empty()) {
                FaceIdx g = stack.back();
                stack.pop_back();
                for (auto h : CGAL::halfedges_around_face(mesh.halfedge(g), mesh)) {
                    if (cut[mesh.edge(h)])
                        continue;
                    FaceIdx n = mesh.face(mesh.opposite(h));
                    if (n == Mesh::null_face() || patch[n] != -1)
                        continue;
                    patch[n] = count;
                    stack.push_back(n);
                }
            }
            ++count;
        }
        where.assign(count, Where::Out);
    }

    bool anyCut() const {
        for (auto e : mesh.edges())
            if (cut[e])
                return true;
        return false;
    }

    void classify(const Solid& other, double eps) {
        std::vector<double> bestArea(where.size(), -1);
        std::vector<FaceIdx> best(where.size());
        for (FaceIdx f : mesh.faces()) {
            auto h = mesh.halfedge(f);
            const double a =
                CGAL::squared_area(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                                   mesh.point(mesh.target(mesh.next(h))));
            if (a > bestArea[patch[f]]) {
                bestArea[patch[f]] = a;
                best[patch[f]] = f;
            }
        }
        for (std::size_t p = 0; p < where.size(); ++p) {
            auto h = mesh.halfedge(best[p]);
            const P3 c = CGAL::centroid(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                                        mesh.point(mesh.target(mesh.next(h))));
            const V3& n = body->normal[body->tris[origin[best[p]]].face];
            where[p] = other.classify(c, n, eps);
        }
    }
};

void corefine(Side& a, Side& b) {
    OriginVisitor vis;
    vis.m1 = &a.mesh;
    vis.o1 = a.origin;
    vis.o2 = b.origin;
    PMP::corefine(a.mesh, b.mesh, PMP::parameters::edge_is_constrained_map(a.cut).visitor(vis),
                  PMP::parameters::edge_is_constrained_map(b.cut));
}

// ---- merge back into polygon faces ------------------------------------------------------------

struct Group {
    std::uint32_t color;
    V3 normal;
    int source;
    int operand;
};

class Assembler {
  public:
    int vertex(const P3& p) {
        auto [it, fresh] = index_.emplace(Key{p.x(), p.y(), p.z()}, static_cast<int>(pts_.size()));
        if (fresh) {
            pts_.push_back(p);
            original_.push_back(0);
        }
        return it->second;
    }
    // Vertices of faces kept outside the assembly are never dropped.
    void protect(const Pt& p) {
        auto it = index_.find(Key{p.x, p.y, p.z});
        if (it != index_.end())
            original_[it->second] = 1;
    }
    int group(const Group& g) {
        groups_.push_back(g);
        return static_cast<int>(groups_.size()) - 1;
    }
    void triangle(int g, int v0, int v1, int v2) {
        if (v0 == v1 || v1 == v2 || v2 == v0)
            return;
        tris_.push_back({{v0, v1, v2}, g});
    }
    // One loop of a face region given by its boundary (the rest of a face around a window).
    void loop(int g, std::vector<int> vs) {
        if (vs.size() >= 3)
            loops_.push_back({g, std::move(vs)});
    }

    std::vector<PolyFace> build(double eps);

  private:
    struct Poly {
        int group;
        std::vector<std::vector<int>> loops;
    };
    std::vector<P3> pts_;
    std::vector<char> original_;
    PointIndex index_;
    std::vector<Group> groups_;
    std::vector<Tri> tris_;                                // face = group
    std::vector<std::pair<int, std::vector<int>>> loops_;  // group, loop
    std::vector<Poly> polys_;
};

int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

std::vector<PolyFace> Assembler::build(double eps) {
    // Join neighbouring groups that lie in one plane with one colour.
    std::vector<int> parent(groups_.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto ekey = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
               static_cast<std::uint32_t>(b);
    };
    std::unordered_map<std::uint64_t, int> edgeGroup;
    edgeGroup.reserve(tris_.size() * 3);
    for (const Tri& t : tris_)
        for (int k = 0; k < 3; ++k) edgeGroup[ekey(t.v[k], t.v[(k + 1) % 3])] = t.face;
    for (const auto& [g, loop] : loops_)
        for (std::size_t k = 0; k < loop.size(); ++k)
            edgeGroup[ekey(loop[k], loop[(k + 1) % loop.size()])] = g;
    // Joins the group of directed edge a-b (with a third point c of its face) to the group of
    // the reverse edge.
    auto join = [&](int group, int a, int b, int c) {
        auto it = edgeGroup.find(ekey(b, a));
        if (it == edgeGroup.end())
            return;
        const Group& g1 = groups_[group];
        const Group& g2 = groups_[it->second];
        if (g1.color != g2.color || g1.normal * g2.normal < 1 - 1e-9)
            return;
        if (std::abs((pts_[c] - pts_[a]) * g2.normal) > eps)
            return;
        const int r1 = findRoot(parent, group), r2 = findRoot(parent, it->second);
        if (r1 != r2)
            parent[std::max(r1, r2)] = std::min(r1, r2);
    };
    for (const Tri& t : tris_)
        for (int k = 0; k < 3; ++k) join(t.face, t.v[k], t.v[(k + 1) % 3], t.v[(k + 2) % 3]);
    for (const auto& [g, loop] : loops_)
        for (std::size_t k = 0; k < loop.size(); ++k)
            join(g, loop[k], loop[(k + 1) % loop.size()], loop[(k + 2) % loop.size()]);

    // Boundary of every joined group: directed edges whose reverse is not in the same group.
    std::map<int, std::unordered_map<std::uint64_t, int>> boundary;
    auto addEdge = [&](std::unordered_map<std::uint64_t, int>& edges, int a, int b) {
        auto rev = edges.find(ekey(b, a));
        if (rev != edges.end() && rev->second > 0) {
            if (--rev->second == 0)
                edges.erase(rev);
        } else {
            ++edges[ekey(a, b)];
        }
    };
    for (const Tri& t : tris_) {
        auto& edges = boundary[findRoot(parent, t.face)];
        for (int k = 0; k < 3; ++k) addEdge(edges, t.v[k], t.v[(k + 1) % 3]);
    }
    for (const auto& [g, loop] : loops_) {
        auto& edges = boundary[findRoot(parent, g)];
        for (std::size_t k = 0; k < loop.size(); ++k)
            addEdge(edges, loop[k], loop[(k + 1) % loop.size()]);
    }
    for (auto& [root, edges] : boundary) {
        std::multimap<int, int> out;
        for (const auto& [e, n] : edges)
            for (int i = 0; i < n; ++i)
                out.emplace(static_cast<int>(e >> 32), static_cast<int>(e & 0xffffffffu));
        std::vector<std::vector<int>> loops;
        while (!out.empty()) {
            std::vector<int> loop;
            int start = out.begin()->first, v = start;
            do {
                auto it = out.find(v);
                if (it == out.end())
                    throw KernelFailure("open face boundary");
                loop.push_back(v);
                v = it->second;
                out.erase(it);
            } while (v != start);
            loops.push_back(std::move(loop));
        }
        polys_.push_back({root, std::move(loops)});
    }

    // Drop vertices that only split a straight edge between two faces.
    std::vector<int> uses(pts_.size(), 0), straight(pts_.size(), 0);
    for (const Poly& poly : polys_)
        for (const auto& loop : poly.loops)
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const P3& a = pts_[loop[(i + loop.size() - 1) % loop.size()]];
                const P3& b = pts_[loop[i]];
                const P3& c = pts_[loop[(i + 1) % loop.size()]];
                ++uses[loop[i]];
                const V3 u = b - a, w = c - b;
                const double cr = CGAL::cross_product(u, w).squared_length();
                if (u * w > 0 && cr <= 1e-24 * u.squared_length() * w.squared_length())
                    ++straight[loop[i]];
            }
    std::vector<PolyFace> result;
    for (Poly& poly : polys_) {
        const Group& g = groups_[poly.group];
        std::vector<std::vector<int>> outers, holes;
        for (auto& loop : poly.loops) {
            std::vector<int> kept;
            for (int v : loop)
                if (original_[v] || !(uses[v] == 2 && straight[v] == 2))
                    kept.push_back(v);
            if (kept.size() < 3) {
                if (!kept.empty())
                    throw KernelFailure("degenerate loop");
                continue;
            }
            V3 area(0, 0, 0);
            for (std::size_t i = 0; i < kept.size(); ++i)
                area = area + CGAL::cross_product(pts_[kept[i]] - CGAL::ORIGIN,
                                                  pts_[kept[(i + 1) % kept.size()]] - CGAL::ORIGIN);
            (area * g.normal >= 0 ? outers : holes).push_back(std::move(kept));
        }
        if (outers.empty()) {
            if (!holes.empty())
                throw KernelFailure("face without outer boundary");
            continue;
        }
        // Each hole goes to the outer loop around it, tested in the face's dominant projection.
        int axis = 0;
        if (std::abs(g.normal.y()) > std::abs(g.normal[axis]))
            axis = 1;
        if (std::abs(g.normal.z()) > std::abs(g.normal[axis]))
            axis = 2;
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        auto inside = [&](const std::vector<int>& loop, const P3& p) {
            bool in = false;
            for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
                const P3& a = pts_[loop[i]];
                const P3& b = pts_[loop[j]];
                if ((a[w] > p[w]) != (b[w] > p[w]) &&
                    p[u] < (b[u] - a[u]) * (p[w] - a[w]) / (b[w] - a[w]) + a[u])
                    in = !in;
            }
            return in;
        };
        std::vector<PolyFace> faces(outers.size());
        auto toPts = [&](const std::vector<int>& loop) {
            std::vector<Pt> out;
            out.reserve(loop.size());
            for (int v : loop) out.push_back({pts_[v].x(), pts_[v].y(), pts_[v].z()});
            return out;
        };
        for (std::size_t i = 0; i < outers.size(); ++i) {
            faces[i].loops.push_back(toPts(outers[i]));
            faces[i].color = g.color;
            faces[i].source = g.source;
            faces[i].operand = g.operand;
        }
        for (const auto& hole : holes) {
            std::size_t owner = 0;
            if (outers.size() > 1) {
                // A point of the hole that is not a vertex of the candidate outer decides.
                for (std::size_t i = 0; i < outers.size(); ++i) {
                    const P3 mid = CGAL::midpoint(pts_[hole[0]], pts_[hole[1]]);
                    if (inside(outers[i], mid)) {
                        owner = i;
                        break;
                    }
                }
            }
            faces[owner].loops.push_back(toPts(hole));
        }
        for (auto& f : faces) result.push_back(std::move(f));
    }
    return result;
}

bool keepA(BoolKind k, Where w) {
    switch (k) {
        case BoolKind::Unite:
            return w == Where::Out || w == Where::OnSame;
        case BoolKind::Intersect:
            return w == Where::In || w == Where::OnSame;
        case BoolKind::Subtract:
            return w == Where::Out || w == Where::OnOpp;
    }
    return false;
}

bool keepB(BoolKind k, Where w) {
    switch (k) {
        case BoolKind::Unite:
            return w == Where::Out;
        case BoolKind::Intersect:
            return w == Where::In;
        case BoolKind::Subtract:
            return w == Where::In;
    }
    return false;
}

// Adds the kept surface of one operand; its untouched faces go to `kept` as they are.
void emit(Assembler& out, const Side& side, BoolKind kind, bool isA, std::uint32_t newColor,
          std::vector<int>& kept) {
    const Prepared& body = *side.body;
    const bool flip = !isA && kind == BoolKind::Subtract;
    auto keep = [&](Where w) { return isA ? keepA(kind, w) : keepB(kind, w); };
    std::vector<int> groupOf(body.faces->size(), -1);
    auto groupFor = [&](int f) {
        if (groupOf[f] < 0) {
            const V3 n = flip ? -body.normal[f] : body.normal[f];
            groupOf[f] = out.group({isA ? (*body.faces)[f].color : newColor, n, f, isA ? 0 : 1});
        }
        return groupOf[f];
    };
    auto add = [&](int g, int v0, int v1, int v2) {
        if (flip)
            out.triangle(g, v0, v2, v1);
        else
            out.triangle(g, v0, v1, v2);
    };
    std::vector<char> touched(body.faces->size(), 0);
    for (std::size_t i = 0; i < body.tris.size(); ++i)
        if (side.selected[i])
            touched[body.tris[i].face] = 1;
    if (keep(Where::Out)) {
        for (std::size_t f = 0; f < body.faces->size(); ++f)
            if (!touched[f])
                kept.push_back(static_cast<int>(f));
        for (std::size_t i = 0; i < body.tris.size(); ++i) {
            const Tri& t = body.tris[i];
            if (side.selected[i] || !touched[t.face])
                continue;
            add(groupFor(t.face), out.vertex(body.pts[t.v[0]]), out.vertex(body.pts[t.v[1]]),
                out.vertex(body.pts[t.v[2]]));
        }
        for (std::size_t f = 0; f < body.faces->size(); ++f) {
            if (!touched[f])
                continue;
            for (const auto& loop : body.rest[f]) {
                std::vector<int> vs;
                vs.reserve(loop.size());
                for (int id : loop) vs.push_back(out.vertex(body.pts[id]));
                if (flip)
                    std::reverse(vs.begin(), vs.end());
                out.loop(groupFor(static_cast<int>(f)), std::move(vs));
            }
        }
    }
    const Mesh& m = side.mesh;
    for (FaceIdx f : m.faces()) {
        if (!keep(side.where[side.patch[f]]))
            continue;
        auto h = m.halfedge(f);
        add(groupFor(body.tris[side.origin[f]].face), out.vertex(m.point(m.source(h))),
            out.vertex(m.point(m.target(h))), out.vertex(m.point(m.target(m.next(h)))));
    }
}

// A zero tolerance would make "lies on" depend on rounding alone.
double usableTolerance(double eps) {
    return std::max(eps, 1e-12);
}

template <class F>
auto guarded(F&& f) {
    try {
        return f();
    } catch (const KernelFailure&) {
        throw;
    } catch (const std::exception& e) {
        throw KernelFailure(e.what());
    }
}

}  // namespace

BoolResult booleanFaces(const std::vector<PolyFace>& a, const std::vector<PolyFace>& b,
                        BoolKind kind, std::uint32_t newColor, double eps) {
    return guarded([&] {
        Prepared pa = prepare(a);
        Prepared pb = prepare(b);
        const double tol = usableTolerance(eps);
        BoolResult result;
        if (!CGAL::do_overlap(grow(pa.box, tol), pb.box)) {
            if (kind == BoolKind::Intersect)
                return result;
            for (std::size_t f = 0; f < a.size(); ++f) result.keptA.push_back(static_cast<int>(f));
            if (kind == BoolKind::Unite)
                for (std::size_t f = 0; f < b.size(); ++f)
                    result.keptB.push_back(static_cast<int>(f));
            return result;
        }
        triangulateNear(pa, grow(pb.box, tol));
        triangulateNear(pb, grow(pa.box, tol));
        Side sa(pa, grow(pb.box, tol));
        Side sb(pb, grow(pa.box, tol));
        corefine(sa, sb);
        sa.findPatches();
        sb.findPatches();
        sa.classify(Solid(pb), tol);
        sb.classify(Solid(pa), tol);
        Assembler out;
        emit(out, sa, kind, true, newColor, result.keptA);
        emit(out, sb, kind, false, newColor, result.keptB);
        for (const auto& [kept, faces] :
             {std::pair{&result.keptA, &a}, std::pair{&result.keptB, &b}})
            for (int f : *kept)
                for (const auto& loop : (*faces)[f].loops)
                    for (const Pt& p : loop) out.protect(p);
        result.faces = out.build(tol);
        return result;
    });
}

int interference(const std::vector<PolyFace>& a, const std::vector<PolyFace>& b, double eps) {
    return guarded([&] {
        Prepared pa = prepare(a);
        Prepared pb = prepare(b);
        const double tol = usableTolerance(eps);
        if (!CGAL::do_overlap(grow(pa.box, tol), pb.box))
            return 0;
        triangulateNear(pa, grow(pb.box, tol));
        triangulateNear(pb, grow(pa.box, tol));
        Side sa(pa, grow(pb.box, tol));
        Side sb(pb, grow(pa.box, tol));
        corefine(sa, sb);
        sa.findPatches();
        sb.findPatches();
        const Solid solidA(pa), solidB(pb);
        sa.classify(solidB, tol);
        sb.classify(solidA, tol);
        bool touch = sa.anyCut() || sb.anyCut();
        for (const Side* s : {&sa, &sb})
            for (Where w : s->where) {
                if (w == Where::In || w == Where::OnSame)
                    return 2;
                if (w == Where::OnOpp)
                    touch = true;
            }
        if (touch)
            return 1;
        // A corner resting on the other's surface leaves no intersection curve.
        for (const auto& [one, other] : {std::pair{&pa, &solidB}, std::pair{&pb, &solidA}}) {
            const CGAL::Bbox_3 reach = grow(other->body->box, tol);
            for (const PolyFace& f : *one->faces)
                for (const auto& loop : f.loops)
                    for (const Pt& q : loop) {
                        const P3 p(q.x, q.y, q.z);
                        if (CGAL::do_overlap(p.bbox(), reach) && other->onSurface(p, tol))
                            return 1;
                    }
        }
        return 0;
    });
}

}  // namespace OvkModeler::detail
