// The direct through cut. Drillings, slots and cut-outs are almost always prisms that stand
// perpendicular on a plate and pass straight through it. For those the result is known without
// intersecting anything: the prism's outline becomes a hole in each of the two faces and the
// prism's side faces, turned round, become the hole walls. Every condition is checked before the
// body changes; when one is not met exactly the general kernel runs instead.
#include "boolean_direct.h"
#include "builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace OvkModeler {

namespace tuning {
namespace {
bool gDirectCuts = true;
long gDirectCutCount = 0;
}  // namespace
void enableDirectCuts(bool on) {
    gDirectCuts = on;
}
bool directCutsEnabled() {
    return gDirectCuts;
}
long directCutCount() {
    return gDirectCutCount;
}
}  // namespace tuning

namespace detail {
namespace {

using P2 = std::array<double, 2>;

// In-plane coordinates, right-handed about the plane normal.
struct Frame {
    Vector3d u, w;
    explicit Frame(const Vector3d& n) : u(n.perpend()), w(n.cross(n.perpend())) {}
    P2 at(const Point3d& p) const {
        const Vector3d v(p);
        return {v.dot(u), v.dot(w)};
    }
};

double cross2(const P2& o, const P2& a, const P2& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double pointSegmentDist2(const P2& p, const P2& a, const P2& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a[0] + dx * t - p[0], ey = a[1] + dy * t - p[1];
    return ex * ex + ey * ey;
}

// The segments cross, touch or come within eps of each other.
bool segmentsClose(const P2& a, const P2& b, const P2& c, const P2& d, double eps) {
    const double d1 = cross2(a, b, c), d2 = cross2(a, b, d);
    const double d3 = cross2(c, d, a), d4 = cross2(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    const double e2 = eps * eps;
    return pointSegmentDist2(a, c, d) <= e2 || pointSegmentDist2(b, c, d) <= e2 ||
           pointSegmentDist2(c, a, b) <= e2 || pointSegmentDist2(d, a, b) <= e2;
}

struct Box2 {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    void add(const P2& p) {
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    bool meets(const P2& a, const P2& b, double eps) const {
        for (int i = 0; i < 2; ++i) {
            if (std::max(a[i], b[i]) < lo[i] - eps || std::min(a[i], b[i]) > hi[i] + eps) {
                return false;
            }
        }
        return true;
    }
};

double signedArea2(const std::vector<P2>& loop) {
    double s = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const P2& a = loop[i];
        const P2& b = loop[(i + 1) % loop.size()];
        s += a[0] * b[1] - a[1] * b[0];
    }
    return 0.5 * s;
}

Interval3d faceBox(const Face& f) {
    Interval3d box;
    const Edge* e = f.edgeLoop();
    do {
        box += e->point();
        e = e->next();
    } while (e != f.edgeLoop());
    return box;
}

// One edge of a new face: from and to are indices of the new vertices; src is the tool edge
// the new edge lies along (its kind and circle carry over).
struct NewEdge {
    int from = 0, to = 0;
    const Edge* src = nullptr;
    int level = 0;  // 1 in the top face's plane, -1 in the bottom face's, 0 across
};

// A hole to cut into a face: its loop (clockwise seen from the face's outside) and where its
// bridge lands.
struct HolePlan {
    Face* face = nullptr;
    std::vector<NewEdge> loop;  // in loop order
    std::size_t first = 0;      // index in loop of the edge the bridge reaches the hole at
    Edge* anchor = nullptr;     // face edge starting at the vertex the bridge leaves from
};

// Checks that the hole lies strictly inside the face region, clear of every edge of the face
// (outer boundary, other holes, bridges), and finds a bridge that crosses nothing.
bool planHole(HolePlan& plan, const std::vector<Point3d>& pts, double eps) {
    Face& face = *plan.face;
    const Frame frame(face.plane().normal());
    const std::size_t m = plan.loop.size();
    std::vector<P2> hole(m);
    Box2 hb;
    for (std::size_t i = 0; i < m; ++i) {
        hole[i] = frame.at(pts[static_cast<std::size_t>(plan.loop[i].from)]);
        hb.add(hole[i]);
    }
    if (signedArea2(hole) >= 0) {
        return false;  // a hole runs clockwise seen from outside
    }
    struct FaceSeg {
        P2 a, b;
        Edge* e;
    };
    std::vector<FaceSeg> segs;
    segs.reserve(static_cast<std::size_t>(face.edgeCount()));
    std::unordered_map<const Vertex*, int> uses;
    uses.reserve(static_cast<std::size_t>(face.edgeCount()));
    Edge* e = face.edgeLoop();
    P2 a = frame.at(e->point());
    do {
        const P2 b = frame.at(e->endPoint());
        if (hb.meets(a, b, eps)) {
            for (std::size_t i = 0; i < m; ++i) {
                if (segmentsClose(a, b, hole[i], hole[(i + 1) % m], eps)) {
                    return false;
                }
            }
        }
        segs.push_back({a, b, e});
        ++uses[e->vertex()];
        a = b;
        e = e->next();
    } while (e != face.edgeLoop());
    if (!face.isPointInside(pts[static_cast<std::size_t>(plan.loop[0].from)], 0.0)) {
        return false;
    }

    // The bridge runs from one of the face vertices nearest to the hole (one the face loop
    // passes once, so the insertion point is unambiguous) to the hole vertex nearest to it,
    // and must come near no edge.
    P2 centre{0.0, 0.0};
    for (const P2& p : hole) {
        centre[0] += p[0] / static_cast<double>(m);
        centre[1] += p[1] / static_cast<double>(m);
    }
    auto dist2 = [](const P2& a, const P2& b) {
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
    };
    std::vector<std::pair<double, std::size_t>> candidates;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (uses[segs[i].e->vertex()] == 1) {
            candidates.push_back({dist2(segs[i].a, centre), i});
        }
    }
    const std::size_t tries = std::min<std::size_t>(candidates.size(), 16);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(tries),
                      candidates.end());
    for (std::size_t c = 0; c < tries; ++c) {
        const FaceSeg& to = segs[candidates[c].second];
        const Vertex* ov = to.e->vertex();
        const P2 op = to.a;
        std::size_t h = 0;
        for (std::size_t i = 1; i < m; ++i) {
            if (dist2(hole[i], op) < dist2(hole[h], op)) {
                h = i;
            }
        }
        const P2 hp = hole[h];
        Box2 bb;
        bb.add(hp);
        bb.add(op);
        bool clear = true;
        for (const FaceSeg& s : segs) {
            if (s.e->vertex() == ov || s.e->next()->vertex() == ov || !bb.meets(s.a, s.b, eps)) {
                continue;
            }
            if (segmentsClose(hp, op, s.a, s.b, eps)) {
                clear = false;
                break;
            }
        }
        for (std::size_t i = 0; clear && i < m; ++i) {
            const std::size_t j = (i + 1) % m;
            if (i != h && j != h && segmentsClose(hp, op, hole[i], hole[j], eps)) {
                clear = false;
            }
        }
        if (clear) {
            plan.first = h;
            plan.anchor = to.e;
            return true;
        }
    }
    return false;
}

// Orders the hole edges into one closed loop (start of each edge = end of the one before).
bool chain(std::vector<NewEdge>& edges) {
    std::unordered_map<int, std::size_t> byStart;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!byStart.emplace(edges[i].from, i).second) {
            return false;
        }
    }
    std::vector<NewEdge> loop;
    loop.reserve(edges.size());
    std::size_t i = 0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        loop.push_back(edges[i]);
        auto it = byStart.find(edges[i].to);
        if (it == byStart.end()) {
            return false;
        }
        i = it->second;
        if (i == 0 && k + 1 < edges.size()) {
            return false;  // more than one loop (a tool with a hole through it)
        }
    }
    if (i != 0) {
        return false;
    }
    edges = std::move(loop);
    return true;
}

// Kind and circle of a tool edge, the circle moved into the plane the new edge lies in.
void copyKind(Edge* e, const Edge* src, const Plane& plane) {
    e->setKind(src->kind() & ~(Edge::kBridge | Edge::kOnCircle));
    Circle3d c;
    if (src->circle(c)) {
        c.centre =
            c.centre - c.normal * (plane.signedDistance(c.centre) / plane.normal().dot(c.normal));
        e->setCircle(c);
    }
}

}  // namespace

bool tryThroughCut(Body& body, const Body& tool) {
    if (!tuning::gDirectCuts || &body == &tool || body.isNull() || tool.isNull()) {
        return false;
    }
    const double eps = gEpsAbs;
    const double normalEps = 1e-12;

    // Exactly two faces of the body may come near the tool: the two it passes through.
    const Interval3d toolBox = tool.interval(eps);
    Face* near[2] = {nullptr, nullptr};
    int nearCount = 0;
    for (Face* f = body.faceList(); f != nullptr; f = f->next()) {
        if (f->edgeLoop() == nullptr) {
            return false;
        }
        if (faceBox(*f).intersects(toolBox)) {
            if (nearCount == 2) {
                return false;
            }
            near[nearCount++] = f;
        }
    }
    if (nearCount != 2) {
        return false;
    }
    if ((near[0]->plane().normal() + near[1]->plane().normal()).lengthSqrd() >
        normalEps * normalEps) {
        return false;
    }
    // top: the face whose outward normal n points out of the material between the two.
    Face* top = near[0];
    Face* bottom = near[1];
    if (-top->plane().d() - bottom->plane().d() <= eps) {
        std::swap(top, bottom);
        if (-top->plane().d() - bottom->plane().d() <= eps) {
            return false;
        }
    }
    const Vector3d n = top->plane().normal();
    const double topLevel = -top->plane().d();
    const double bottomLevel = bottom->plane().d();

    // The tool: two caps beyond both faces and side faces standing on them.
    const Face* capTop = nullptr;
    const Face* capBottom = nullptr;
    std::vector<const Face*> sides;
    for (const Face* f = tool.faceList(); f != nullptr; f = f->next()) {
        if (f->edgeLoop() == nullptr) {
            return false;
        }
        const double c = f->plane().normal().dot(n);
        if (c >= 1.0 - normalEps) {
            if (capTop != nullptr) {
                return false;
            }
            capTop = f;
        } else if (c <= -1.0 + normalEps) {
            if (capBottom != nullptr) {
                return false;
            }
            capBottom = f;
        } else if (std::fabs(c) <= normalEps) {
            sides.push_back(f);
        } else {
            return false;
        }
    }
    if (capTop == nullptr || capBottom == nullptr || sides.size() < 3) {
        return false;
    }
    for (const Face* cap : {capTop, capBottom}) {
        const Edge* e = cap->edgeLoop();
        do {
            if (e->isBridge()) {
                return false;  // a cap with a hole: the tool is a tube
            }
            e = e->next();
        } while (e != cap->edgeLoop());
    }
    const double toolTop = n.dot(Vector3d(capTop->edgeLoop()->point()));
    const double toolBottom = n.dot(Vector3d(capBottom->edgeLoop()->point()));
    if (toolTop <= topLevel + eps || toolBottom >= bottomLevel - eps) {
        return false;  // not through, or a cap lies in one of the faces
    }

    // New vertices: where the tool's side edges meet the two faces.
    std::vector<Point3d> pts;
    std::unordered_map<const Vertex*, int> atTop, atBottom;
    auto newVertex = [&](const Vertex* v, bool up) {
        auto& index = up ? atTop : atBottom;
        auto [it, fresh] = index.emplace(v, static_cast<int>(pts.size()));
        if (fresh) {
            pts.push_back((up ? top : bottom)->plane().project(v->point()));
        }
        return it->second;
    };
    std::vector<std::array<NewEdge, 4>> walls;
    std::vector<NewEdge> topHole, bottomHole;
    walls.reserve(sides.size());
    for (const Face* f : sides) {
        if (f->edgeCount() != 4) {
            return false;
        }
        const Edge* e[4];
        bool up[4];
        int ups = 0;
        e[0] = f->edgeLoop();
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                e[i] = e[i - 1]->next();
            }
            if (e[i]->isBridge()) {
                return false;
            }
            const double level = n.dot(Vector3d(e[i]->point()));
            if (std::fabs(level - toolTop) <= eps) {
                up[i] = true;
            } else if (std::fabs(level - toolBottom) <= eps) {
                up[i] = false;
            } else {
                return false;
            }
            ups += up[i] ? 1 : 0;
        }
        if (ups != 2) {
            return false;
        }
        std::array<NewEdge, 4> wall;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            if (up[i] != up[j]) {
                // A side edge: it must run along n.
                const Vector3d d = e[i]->vector();
                if ((d - n * d.dot(n)).lengthSqrd() > eps * eps) {
                    return false;
                }
            }
            // The wall is the side face turned round: its edge i runs from j to i.
            NewEdge& w = wall[static_cast<std::size_t>(3 - i)];
            w.from = newVertex(e[j]->vertex(), up[j]);
            w.to = newVertex(e[i]->vertex(), up[i]);
            w.src = e[i];
            if (up[i] && up[j]) {
                w.level = 1;
                topHole.push_back({w.to, w.from, e[i], 1});
            } else if (!up[i] && !up[j]) {
                w.level = -1;
                bottomHole.push_back({w.to, w.from, e[i], -1});
            }
        }
        walls.push_back(wall);
    }
    if (!chain(topHole) || !chain(bottomHole) || topHole.size() != atTop.size() ||
        bottomHole.size() != atBottom.size()) {
        return false;
    }
    HolePlan plans[2];
    plans[0].face = top;
    plans[0].loop = std::move(topHole);
    plans[1].face = bottom;
    plans[1].loop = std::move(bottomHole);
    for (HolePlan& plan : plans) {
        if (!planHole(plan, pts, eps)) {
            return false;
        }
    }

    // Every condition holds: change the body.
    std::vector<Vertex*> verts;
    verts.reserve(pts.size());
    for (const Point3d& p : pts) {
        verts.push_back(body.addVertex(p));
    }
    std::unordered_map<std::uint64_t, Edge*> open;
    auto pairUp = [&](Edge* e, int from, int to) {
        const auto k = [](int a, int b) {
            return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
                   static_cast<std::uint32_t>(b);
        };
        auto it = open.find(k(to, from));
        if (it != open.end()) {
            e->setPartner(it->second);
            it->second->setPartner(e);
            open.erase(it);
        } else {
            open.emplace(k(from, to), e);
        }
    };
    for (const auto& wall : walls) {
        Face* f = BodyAccess::newFace(body, gDefaultColor);
        for (const NewEdge& w : wall) {
            Edge* e = BodyAccess::appendEdge(f, verts[static_cast<std::size_t>(w.from)],
                                             gDefaultColor, 0);
            if (w.level != 0) {
                copyKind(e, w.src, (w.level > 0 ? top : bottom)->plane());
            } else {
                e->setKind(w.src->kind() & ~(Edge::kBridge | Edge::kOnCircle));
            }
            pairUp(e, w.from, w.to);
        }
        f->updatePlane();
    }
    for (HolePlan& plan : plans) {
        Face* face = plan.face;
        Edge* saved = face->edgeLoop();
        // Edges appended now go in just before the anchor, where the bridge leaves.
        BodyAccess::setLoop(face, plan.anchor);
        Edge* out =
            BodyAccess::appendEdge(face, plan.anchor->vertex(), gDefaultColor, Edge::kBridge);
        const std::size_t m = plan.loop.size();
        for (std::size_t k = 0; k < m; ++k) {
            const NewEdge& h = plan.loop[(plan.first + k) % m];
            Edge* e = BodyAccess::appendEdge(face, verts[static_cast<std::size_t>(h.from)],
                                             gDefaultColor, 0);
            copyKind(e, h.src, face->plane());
            pairUp(e, h.from, h.to);
        }
        Edge* back = BodyAccess::appendEdge(
            face, verts[static_cast<std::size_t>(plan.loop[plan.first].from)], gDefaultColor,
            Edge::kBridge);
        out->setPartner(back);
        back->setPartner(out);
        BodyAccess::setLoop(face, saved);
    }
    ++tuning::gDirectCutCount;
    return true;
}

}  // namespace detail
}  // namespace OvkModeler
