// Hidden lines: visible and hidden pieces of the edges of a chain of bodies, for a parallel view.
//
// Every face is triangulated and projected into the view plane; the triangles go into a
// bounding-volume tree over their boxes in that plane, each node also knowing the nearest depth
// below it. For every edge the view shows, the triangles whose boxes meet the edge's projection
// and that reach in front of it clip the projection; where the triangle's plane lies in front of
// the edge, that parameter interval is hidden. The merged intervals give the pieces.
#include "modeler/ovkmodeler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace OvkModeler {
namespace {

// View frame: u, v span the view plane, w points towards the viewer (depth grows towards it).
struct Frame {
    Vector3d u, v, w;
};

// The direction of view of a transform: the world direction that the transform maps onto its
// z axis (perpendicular to the pre-images of x and y), pointing towards the viewer. A mirroring
// transform turns it round; a projection onto a plane keeps the side its x and y rows give.
Frame viewFrame(const Transf3d& t) {
    const Vector3d r0(t(0, 0), t(0, 1), t(0, 2));
    const Vector3d r1(t(1, 0), t(1, 1), t(1, 2));
    const Vector3d r2(t(2, 0), t(2, 1), t(2, 2));
    Vector3d w = r0.cross(r1);
    if (!w.normalize()) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "hidden lines: the view has no direction");
    }
    if (r2.dot(w) < 0.0) {
        w = -w;
    }
    Frame f;
    f.w = w;
    f.u = r0 - w * r0.dot(w);
    if (!f.u.normalize()) {
        f.u = w.perpend();
    }
    f.v = w.cross(f.u);
    return f;
}

struct Tri {
    double x[3], y[3];          // view-plane coordinates
    double zmin, zmax;          // depth range
    double a, b, c;             // depth = a x + b y + c over the triangle
    double inv[3];              // 1 / length of each side in the view plane
    double bx0, by0, bx1, by1;  // box in the view plane
    const Face* face;
};

struct Node {
    double bx0, by0, bx1, by1;
    double zmax;
    int left = -1, right = -1;  // children; leaves have -1 and a triangle range
    int first = 0, count = 0;
};

// Bounding-volume tree over triangle boxes in the view plane (median split on the longer side).
class Tree {
  public:
    // slack: how far outside a triangle's box it may still hide an edge (the clip's tolerance).
    Tree(std::vector<Tri>& tris, double slack) : tris_(tris), slack_(slack) {
        if (!tris_.empty()) {
            nodes_.reserve(2 * tris_.size() / kLeaf + 2);
            build(0, static_cast<int>(tris_.size()));
        }
    }

    // Calls f(tri) for every triangle whose box meets the segment and whose nearest depth is
    // above zmin, nearer subtrees first, until f answers false.
    template <class F>
    void query(double x0, double y0, double x1, double y1, double zmin, F&& f) const {
        if (nodes_.empty()) {
            return;
        }
        const double qx0 = std::min(x0, x1), qx1 = std::max(x0, x1);
        const double qy0 = std::min(y0, y1), qy1 = std::max(y0, y1);
        int stack[128];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
            if (n.bx0 > qx1 || n.bx1 < qx0 || n.by0 > qy1 || n.by1 < qy0 || n.zmax < zmin) {
                continue;
            }
            if (!segmentMeetsBox(x0, y0, x1, y1, n)) {
                continue;
            }
            if (n.left < 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    const Tri& t = tris_[static_cast<std::size_t>(i)];
                    // The leaf's box is the union of its triangles': test each one's own first.
                    if (t.bx0 > qx1 + slack_ || t.bx1 < qx0 - slack_ || t.by0 > qy1 + slack_ ||
                        t.by1 < qy0 - slack_ || t.zmax < zmin) {
                        continue;
                    }
                    if (!f(t)) {
                        return;
                    }
                }
                continue;
            }
            if (top + 2 > 128) {
                continue;  // cannot happen with median splits (depth ~ log2 n)
            }
            const bool leftNearer = nodes_[static_cast<std::size_t>(n.left)].zmax >
                                    nodes_[static_cast<std::size_t>(n.right)].zmax;
            stack[top++] = leftNearer ? n.right : n.left;
            stack[top++] = leftNearer ? n.left : n.right;
        }
    }

  private:
    static constexpr std::size_t kLeaf = 4;

    // Slab test of the segment against the box, grown by a little for rounding.
    static bool segmentMeetsBox(double x0, double y0, double x1, double y1, const Node& n) {
        const double grow = 1e-9 * (std::fabs(n.bx1 - n.bx0) + std::fabs(n.by1 - n.by0)) + 1e-12;
        double t0 = 0.0, t1 = 1.0;
        const double d[2] = {x1 - x0, y1 - y0};
        const double o[2] = {x0, y0};
        const double lo[2] = {n.bx0 - grow, n.by0 - grow};
        const double hi[2] = {n.bx1 + grow, n.by1 + grow};
        for (int k = 0; k < 2; ++k) {
            if (d[k] == 0.0) {
                if (o[k] < lo[k] || o[k] > hi[k]) {
                    return false;
                }
                continue;
            }
            double ta = (lo[k] - o[k]) / d[k];
            double tb = (hi[k] - o[k]) / d[k];
            if (ta > tb) {
                std::swap(ta, tb);
            }
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) {
                return false;
            }
        }
        return true;
    }

    int build(int first, int count) {
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back(Node{});
        Node n;
        n.bx0 = n.by0 = 1e300;
        n.bx1 = n.by1 = n.zmax = -1e300;
        for (int i = first; i < first + count; ++i) {
            const Tri& t = tris_[static_cast<std::size_t>(i)];
            n.bx0 = std::min(n.bx0, t.bx0);
            n.by0 = std::min(n.by0, t.by0);
            n.bx1 = std::max(n.bx1, t.bx1);
            n.by1 = std::max(n.by1, t.by1);
            n.zmax = std::max(n.zmax, t.zmax);
        }
        if (static_cast<std::size_t>(count) <= kLeaf) {
            n.first = first;
            n.count = count;
            nodes_[static_cast<std::size_t>(index)] = n;
            return index;
        }
        const bool alongX = (n.bx1 - n.bx0) >= (n.by1 - n.by0);
        const int mid = first + count / 2;
        const auto begin = tris_.begin() + first;
        std::nth_element(
            begin, tris_.begin() + mid, begin + count, [alongX](const Tri& p, const Tri& q) {
                return alongX ? p.bx0 + p.bx1 < q.bx0 + q.bx1 : p.by0 + p.by1 < q.by0 + q.by1;
            });
        n.left = build(first, mid - first);
        n.right = build(mid, first + count - mid);
        nodes_[static_cast<std::size_t>(index)] = n;
        return index;
    }

    std::vector<Tri>& tris_;
    double slack_;
    std::vector<Node> nodes_;
};

class Collector : public OutputTriangleCallback {
  public:
    Collector(const Frame& f, std::vector<Tri>& out) : f_(f), out_(out) {}
    // In a closed body whatever a face turned away from the viewer hides, a face turned towards
    // it hides as well: the ray to the viewer enters the solid there and must leave it again.
    bool frontOnly = false;
    void outputPolygon(Edge* const* edges, int count) override {
        if (count != 3) {
            return;  // type 0 gives triangles only
        }
        if (frontOnly && edges[0]->face()->plane().normal().dot(f_.w) <= 0.0) {
            return;
        }
        Tri t;
        double z[3];
        for (int i = 0; i < 3; ++i) {
            const Vector3d p(edges[i]->point());
            t.x[i] = p.dot(f_.u);
            t.y[i] = p.dot(f_.v);
            z[i] = p.dot(f_.w);
        }
        const double det =
            (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
        const double ext = std::fabs(t.x[1] - t.x[0]) + std::fabs(t.y[1] - t.y[0]) +
                           std::fabs(t.x[2] - t.x[0]) + std::fabs(t.y[2] - t.y[0]);
        if (std::fabs(det) <= 1e-12 * ext * ext) {
            return;  // seen edge-on: covers nothing
        }
        if (det < 0.0) {  // counter-clockwise in the view plane
            std::swap(t.x[1], t.x[2]);
            std::swap(t.y[1], t.y[2]);
            std::swap(z[1], z[2]);
        }
        const double d = std::fabs(det);
        // Depth as an affine function of the view-plane point.
        const double dx1 = t.x[1] - t.x[0], dy1 = t.y[1] - t.y[0], dz1 = z[1] - z[0];
        const double dx2 = t.x[2] - t.x[0], dy2 = t.y[2] - t.y[0], dz2 = z[2] - z[0];
        t.a = (dz1 * dy2 - dz2 * dy1) / d;
        t.b = (dx1 * dz2 - dx2 * dz1) / d;
        t.c = z[0] - t.a * t.x[0] - t.b * t.y[0];
        t.zmin = std::min({z[0], z[1], z[2]});
        t.zmax = std::max({z[0], z[1], z[2]});
        t.bx0 = std::min({t.x[0], t.x[1], t.x[2]});
        t.bx1 = std::max({t.x[0], t.x[1], t.x[2]});
        t.by0 = std::min({t.y[0], t.y[1], t.y[2]});
        t.by1 = std::max({t.y[0], t.y[1], t.y[2]});
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            t.inv[i] = 1.0 / std::hypot(t.x[j] - t.x[i], t.y[j] - t.y[i]);
        }
        t.face = edges[0]->face();
        out_.push_back(t);
    }

  private:
    const Frame& f_;
    std::vector<Tri>& out_;
};

struct Span {
    double t0, t1;
};

// Whether the edge is drawn in this view: not a bridge, reported once per partner pair, not a
// line between coplanar faces, and a facet seam only where it lies on the outline.
bool drawn(const Edge* e, const Vector3d& w) {
    if (e->isBridge()) {
        return false;
    }
    const Edge* p = e->partner();
    const bool paired = p != nullptr && p != e && p->partner() == e;
    if (paired && std::less<const Edge*>()(p, e)) {
        return false;
    }
    if (e->isApprox() && paired) {
        const double a = e->face()->plane().normal().dot(w);
        const double b = p->face()->plane().normal().dot(w);
        const double eps = 1e-9;
        return (a > eps) != (b > eps);
    }
    return e->isEulerEdge();
}

// Sorts and joins the spans into `merged`; gaps and ends shorter than tolT close up and, at the
// end, spans shorter than it drop (earlier they may still join others).
void mergeSpans(std::vector<Span>& spans, std::vector<Span>& merged, double tolT, bool final) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.t0 < c.t0; });
    merged.clear();
    for (const Span& s : spans) {
        if (!merged.empty() && s.t0 <= merged.back().t1 + tolT) {
            merged.back().t1 = std::max(merged.back().t1, s.t1);
        } else {
            merged.push_back(s);
        }
    }
    if (!merged.empty() && merged.front().t0 <= tolT) {
        merged.front().t0 = 0.0;
    }
    if (!merged.empty() && merged.back().t1 >= 1.0 - tolT) {
        merged.back().t1 = 1.0;
    }
    if (final) {
        merged.erase(std::remove_if(merged.begin(), merged.end(),
                                    [tolT](const Span& s) { return s.t1 - s.t0 < tolT; }),
                     merged.end());
    }
}

// Every edge has its partner on another face (bridges pair within their face).
bool closed(const Body& b) {
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        const Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            if (!e->isBridge() && !e->isManifold()) {
                return false;
            }
        }
    }
    return true;
}

Color gFailHiddenLinesColor = 0;

}  // namespace

namespace faults {
void failHiddenLinesOnFaceColor(Color color) {
    gFailHiddenLinesColor = color;
}
}  // namespace faults

void Body::setHiddenLineParams(int mode, bool a, bool b) {
    (void)a;
    (void)b;
    hiddenLineMode_ = mode;
}

void Body::hideDisplay(const Transf3d& view, OutputPolylineCallback* cb, bool flag, int improvement,
                       const void* integerTransform) const {
    (void)flag;
    (void)improvement;
    (void)integerTransform;
    if (cb == nullptr) {
        return;
    }
    const Frame fr = viewFrame(view);

    // The chain, each body once (a chain that runs back into itself ends there).
    std::vector<const Body*> bodies;
    std::unordered_set<const Body*> seen;
    for (const Body* b = this; b != nullptr && seen.insert(b).second; b = b->next_) {
        bodies.push_back(b);
    }

    if (gFailHiddenLinesColor != 0) {
        for (const Body* b : bodies) {
            for (const Face* f = b->faceList(); f != nullptr; f = f->next()) {
                if (f->color() == gFailHiddenLinesColor) {
                    throw ErrorCode(ErrorCode::kInvalidBody, "hidden lines: injected fault");
                }
            }
        }
    }

    std::vector<Tri> tris;
    Interval3d box;
    for (const Body* b : bodies) {
        if (b->isNull()) {
            continue;
        }
        Collector col(fr, tris);
        col.frontOnly = closed(*b);
        b->triangulate(&col, 0);
        box += b->interval(0.0);
    }
    const double size = box.isEmpty() ? 1.0 : std::max(box.length(), 1e-9);
    // Rounding allowance in view-plane and depth units, scaled to the scene.
    const double eps = std::max(gEpsAbs, 1e-9 * size);
    // Shorter hidden spans and gaps come from faces that only touch the edge at its ends or along
    // it; nothing that short can be drawn.
    const double minPiece = 1e3 * eps;
    const Tree tree(tris, 2.0 * eps);

    std::vector<Span> hidden;
    std::vector<Span> merged;
    for (const Body* b : bodies) {
        for (const Face* f = b->faceList(); f != nullptr; f = f->next()) {
            Edge* e = f->edgeLoop();
            for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
                if (!drawn(e, fr.w)) {
                    continue;
                }
                const Vector3d p0(e->point());
                const Vector3d p1(e->endPoint());
                const double x0 = p0.dot(fr.u), y0 = p0.dot(fr.v), z0 = p0.dot(fr.w);
                const double x1 = p1.dot(fr.u), y1 = p1.dot(fr.v), z1 = p1.dot(fr.w);
                const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
                const double len = std::sqrt(dx * dx + dy * dy);
                if (len <= eps) {
                    continue;  // seen end-on: a point
                }
                const Face* own0 = e->face();
                const Face* own1 = e->partner() != nullptr ? e->partner()->face() : own0;
                const double tolT = minPiece / len;
                hidden.clear();
                std::size_t nextCheck = 8;
                tree.query(x0, y0, x1, y1, std::min(z0, z1) + eps, [&](const Tri& t) -> bool {
                    if (t.face == own0 || t.face == own1) {
                        return true;
                    }
                    double ta = 0.0, tb = 1.0;
                    // In front where the triangle's depth exceeds the edge's by more than eps:
                    // g(t) = plane depth - edge depth - eps, linear in t.
                    const double g0 = t.a * x0 + t.b * y0 + t.c - z0 - eps;
                    const double dg = t.a * dx + t.b * dy - dz;
                    if (dg == 0.0) {
                        if (g0 <= 0.0) {
                            return true;
                        }
                    } else {
                        const double tc = -g0 / dg;
                        if (dg > 0.0) {
                            ta = std::max(ta, tc);
                        } else {
                            tb = std::min(tb, tc);
                        }
                        if (ta >= tb) {
                            return true;
                        }
                    }
                    // Clip the segment to the triangle, its sides moved out by eps.
                    for (int i = 0; i < 3; ++i) {
                        const int j = (i + 1) % 3;
                        const double ex = t.x[j] - t.x[i], ey = t.y[j] - t.y[i];
                        // Signed distance inside the side, linear in the edge parameter.
                        const double s0 =
                            (ex * (y0 - t.y[i]) - ey * (x0 - t.x[i])) * t.inv[i] + eps;
                        const double ds = (ex * dy - ey * dx) * t.inv[i];
                        if (ds == 0.0) {
                            if (s0 < 0.0) {
                                return true;
                            }
                        } else {
                            const double tc = -s0 / ds;
                            if (ds > 0.0) {
                                ta = std::max(ta, tc);
                            } else {
                                tb = std::min(tb, tc);
                            }
                        }
                        if (ta >= tb) {
                            return true;
                        }
                    }
                    if (tb - ta > 0.0) {
                        hidden.push_back({ta, tb});
                    }
                    if (hidden.size() >= nextCheck) {
                        // Stop once the edge is hidden from end to end.
                        mergeSpans(hidden, merged, tolT, false);
                        if (merged.size() == 1 && merged[0].t0 == 0.0 && merged[0].t1 == 1.0) {
                            return false;
                        }
                        hidden.swap(merged);
                        nextCheck = 2 * hidden.size() + 8;
                    }
                    return true;
                });
                mergeSpans(hidden, merged, tolT, true);
                const Point3d a = e->point();
                const Vector3d d = e->vector();
                Edge* const edges[2] = {e, e};
                const auto emit = [&](double s0, double s1, bool visible) {
                    if ((s1 - s0) * len <= eps) {
                        return;
                    }
                    const Point3d pts[2] = {a + d * s0, a + d * s1};
                    const double bulges[2] = {0.0, 0.0};
                    cb->outputPolyline(edges, pts, bulges, 2, false, visible);
                };
                double at = 0.0;
                for (const Span& s : merged) {
                    emit(at, s.t0, true);
                    emit(s.t0, s.t1, false);
                    at = s.t1;
                }
                emit(at, 1.0, true);
            }
        }
    }
}

}  // namespace OvkModeler
