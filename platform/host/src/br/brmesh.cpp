// Face mesher: chords from each edge's own curve, planar faces by a constrained triangulation
// of their loops (CGAL, only here), round faces zipped between their circles.

#include <qvhost/brmesh.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <optional>

namespace {

std::optional<double> g_gapAbove;

constexpr int kMaxChordsPerTurn = 1 << 16;

int chordsPerTurn(double radius, double angle, double distance) {
    double n = std::ceil(QvGe::kPi / angle - 1e-9);
    if (std::isfinite(distance) && distance < radius)
        n = std::max(n, std::ceil(QvGe::kPi / std::acos(1.0 - distance / radius) - 1e-9));
    if (!std::isfinite(n))
        n = kMaxChordsPerTurn;
    return static_cast<int>(std::clamp(n, 3.0, static_cast<double>(kMaxChordsPerTurn)));
}

// The points of an edge from its vertex 1 to its vertex 2.
std::vector<QvGePoint3d> edgeNodes(const QvBrBrep::EdgeData& edge, double angle, double distance) {
    const auto* arc = dynamic_cast<const QvGeCircArc3d*>(edge.curve.get());
    if (edge.curveType != QvBr::kCircArcCurve || arc == nullptr)
        return {edge.vertex1, edge.vertex2};
    const double sweep = arc->endAng() - arc->startAng();
    const int perTurn = chordsPerTurn(arc->radius(), angle, distance);
    const int n =
        std::max(1, static_cast<int>(std::ceil(perTurn * std::fabs(sweep) / QvGe::k2Pi - 1e-9)));
    std::vector<QvGePoint3d> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) pts.push_back(arc->evalPoint(arc->startAng() + sweep * k / n));
    // A closed circle ends exactly where it starts.
    if (std::fabs(sweep) >= QvGe::k2Pi - 1e-12)
        pts.back() = pts.front();
    return pts;
}

// A loop's nodes in loop order, each once.
std::vector<QvGePoint3d> loopNodes(const QvBrBrep::LoopData& loop, double angle, double distance) {
    std::vector<QvGePoint3d> out;
    for (const QvBrBrep::EdgeData& e : loop.edges) {
        std::vector<QvGePoint3d> pts = edgeNodes(e, angle, distance);
        if (!e.orientToLoop)
            std::reverse(pts.begin(), pts.end());
        out.insert(out.end(), pts.begin(), pts.end() - 1);
    }
    return out;
}

using Triangle = QvBrMesh2d::Triangle;

// Appends the triangle turned so that it faces `outward`; degenerate ones are left out.
void emit(std::vector<Triangle>& out, const QvGePoint3d& a, const QvGePoint3d& b,
          const QvGePoint3d& c, const QvGeVector3d& outward) {
    QvGeVector3d n = (b - a).crossProduct(c - a);
    if (!(n.length() > 0.0))
        return;
    Triangle t{{a, b, c}, n};
    if (n.dotProduct(outward) < 0.0) {
        std::swap(t.nodes[1], t.nodes[2]);
        t.normal = -n;
    }
    t.normal.normalize();
    out.push_back(t);
}

struct FaceInfo {
    int nesting = -1;
};
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<std::size_t, Kernel>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using Fb = CGAL::Constrained_triangulation_face_base_2<Kernel, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds>;

void markDomains(Cdt& cdt, Cdt::Face_handle start, int index, std::list<Cdt::Edge>& border) {
    if (start->info().nesting != -1)
        return;
    std::list<Cdt::Face_handle> queue{start};
    while (!queue.empty()) {
        Cdt::Face_handle f = queue.front();
        queue.pop_front();
        if (f->info().nesting != -1)
            continue;
        f->info().nesting = index;
        for (int i = 0; i < 3; ++i) {
            Cdt::Face_handle n = f->neighbor(i);
            if (n->info().nesting != -1)
                continue;
            if (cdt.is_constrained(Cdt::Edge(f, i)))
                border.emplace_back(f, i);
            else
                queue.push_back(n);
        }
    }
}

bool meshPlane(const QvGePlane& plane, bool orient,
               const std::vector<std::vector<QvGePoint3d>>& loops, std::vector<Triangle>& out) {
    QvGeVector3d normal = plane.normal();
    const QvGeVector3d outward = orient ? normal : -normal;
    QvGeVector3d x = normal.perpVector();
    x.normalize();
    const QvGeVector3d y = normal.crossProduct(x).normal();
    const QvGePoint3d origin = plane.pointOnPlane();
    std::vector<QvGePoint3d> nodes;
    Cdt cdt;
    try {
        for (const auto& loop : loops) {
            if (loop.size() < 3)
                continue;
            std::vector<Cdt::Vertex_handle> handles;
            for (const QvGePoint3d& p : loop) {
                const QvGeVector3d rel = p - origin;
                Cdt::Vertex_handle h =
                    cdt.insert(Kernel::Point_2(rel.dotProduct(x), rel.dotProduct(y)));
                h->info() = nodes.size();
                nodes.push_back(p);
                handles.push_back(h);
            }
            for (std::size_t i = 0; i < handles.size(); ++i)
                if (handles[i] != handles[(i + 1) % handles.size()])
                    cdt.insert_constraint(handles[i], handles[(i + 1) % handles.size()]);
        }
    } catch (...) {
        // Loops that cross each other.
        return false;
    }
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info().nesting = -1;
    std::list<Cdt::Edge> border;
    markDomains(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        const Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        if (n->info().nesting == -1)
            markDomains(cdt, n, e.first->info().nesting + 1, border);
    }
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->info().nesting % 2 == 1)
            emit(out, nodes[f->vertex(0)->info()], nodes[f->vertex(1)->info()],
                 nodes[f->vertex(2)->info()], outward);
    return true;
}

bool meshCone(const QvGeCone& cone, bool orient, const std::vector<std::vector<QvGePoint3d>>& loops,
              std::vector<Triangle>& out) {
    const QvGePoint3d base = cone.baseCenter();
    const QvGeVector3d axis = cone.axisOfSymmetry();
    const QvGeVector3d u = cone.refVec();
    const QvGeVector3d v = axis.crossProduct(u);
    const auto angleOf = [&](const QvGePoint3d& p) {
        const QvGeVector3d rel = p - base;
        return std::atan2(rel.dotProduct(v), rel.dotProduct(u));
    };
    const auto outwardAt = [&](const QvGePoint3d& p) {
        const QvGeVector3d n = cone.normalAt(p);
        return orient ? n : -n;
    };
    std::vector<std::vector<QvGePoint3d>> rims;
    for (const auto& loop : loops)
        if (!loop.empty())
            rims.push_back(loop);
    if (rims.empty() || rims.size() > 2)
        return false;
    const double theta0 = angleOf(rims[0].front());
    // Each rim sorted by its angle from the first rim's first node.
    std::vector<std::vector<std::pair<double, QvGePoint3d>>> sorted;
    for (const auto& rim : rims) {
        std::vector<std::pair<double, QvGePoint3d>> r;
        for (const QvGePoint3d& p : rim) {
            double a = std::fmod(angleOf(p) - theta0, QvGe::k2Pi);
            if (a < 0.0)
                a += QvGe::k2Pi;
            if (a > QvGe::k2Pi - 1e-12)
                a = 0.0;
            r.emplace_back(a, p);
        }
        std::stable_sort(r.begin(), r.end(),
                         [](const auto& l, const auto& rr) { return l.first < rr.first; });
        sorted.push_back(std::move(r));
    }
    const auto& a = sorted[0];
    const std::size_t na = a.size();
    const auto centroid = [](const QvGePoint3d& p, const QvGePoint3d& q, const QvGePoint3d& r) {
        return QvGePoint3d((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, (p.z + q.z + r.z) / 3);
    };
    const auto tri = [&](const QvGePoint3d& p, const QvGePoint3d& q, const QvGePoint3d& r) {
        emit(out, p, q, r, outwardAt(centroid(p, q, r)));
    };
    if (sorted.size() == 1) {
        // A cone to its apex.
        const QvGePoint3d apex = cone.topRadius() == 0.0 ? base + axis * cone.height() : base;
        for (std::size_t i = 0; i < na; ++i) tri(a[i].second, a[(i + 1) % na].second, apex);
        return true;
    }
    const auto& b = sorted[1];
    const std::size_t nb = b.size();
    const auto ra = [&](std::size_t i) { return i < na ? a[i].first : QvGe::k2Pi; };
    const auto rb = [&](std::size_t j) { return j < nb ? b[j].first : b[0].first + QvGe::k2Pi; };
    std::size_t i = 0, j = 0;
    while (i < na || j < nb) {
        const bool alongA = j == nb || (i < na && ra(i + 1) <= rb(j + 1));
        if (alongA) {
            tri(a[i].second, a[(i + 1) % na].second, b[j % nb].second);
            ++i;
        } else {
            tri(a[i % na].second, b[(j + 1) % nb].second, b[j].second);
            ++j;
        }
    }
    return true;
}

bool meshFace(const QvBrBrep::FaceData& face, const QvBrMesh2dControl& control,
              std::vector<Triangle>& out) {
    if (!face.surface)
        return false;
    const double angle = control.maxAngle();
    const double distance = control.distTol();
    std::vector<std::vector<QvGePoint3d>> loops;
    for (const QvBrBrep::LoopData& loop : face.loops)
        loops.push_back(loopNodes(loop, angle, distance));
    std::vector<Triangle> triangles;
    bool ok = false;
    if (face.surface->isKindOf(QvGe::kPlanarEnt)) {
        const auto& planar = static_cast<const QvGePlanarEnt&>(*face.surface);
        ok = meshPlane(QvGePlane(planar.pointOnPlane(), planar.normal()), face.orientToSurface,
                       loops, triangles);
    } else if (face.surface->isKindOf(QvGe::kCone)) {
        ok = meshCone(static_cast<const QvGeCone&>(*face.surface), face.orientToSurface, loops,
                      triangles);
    }
    if (!ok)
        return false;
    if (g_gapAbove && distance > *g_gapAbove && !triangles.empty()) {
        QvGeVector3d sum;
        double count = 0.0;
        for (const Triangle& t : triangles)
            for (const QvGePoint3d& p : t.nodes) {
                sum += QvGeVector3d(p.x, p.y, p.z);
                count += 1.0;
            }
        const QvGePoint3d centre(sum.x / count, sum.y / count, sum.z / count);
        for (Triangle& t : triangles)
            for (QvGePoint3d& p : t.nodes) p = p + (centre - p) * 0.01;
    }
    out.insert(out.end(), triangles.begin(), triangles.end());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Vstr::ErrorStatus QvBrMesh2dControl::setElementShape(QvBr::Element2dShape shape) {
    return shape == QvBr::kAllQuadrilaterals ? Vstr::eNotImplementedYet : Vstr::eOk;
}

Vstr::ErrorStatus QvBrMesh2dControl::setMaxSubtendedAngle(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    m_angle = angle;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrMesh2dControl::setDistTol(double distance) {
    if (!std::isfinite(distance))
        return Vstr::eInvalidInput;
    m_distance = distance;
    return Vstr::eOk;
}

double QvBrMesh2dControl::maxAngle() const {
    return m_angle > 0.0 ? m_angle : kDefaultMaxAngle;
}

double QvBrMesh2dControl::distTol() const {
    return m_distance > 0.0 ? m_distance : std::numeric_limits<double>::infinity();
}

void QvBrMesh2dFilter::insert(const QvBrFace& face, const QvBrMesh2dControl& control) {
    m_entries.emplace_back(face, control);
}

Vstr::ErrorStatus QvBrMesh2d::generate(const QvBrMesh2dFilter& filter) {
    m_triangles.reset();
    auto triangles = std::make_shared<std::vector<Triangle>>();
    for (const auto& [face, control] : filter.m_entries) {
        if (face.m_face == nullptr)
            return Vstr::eNotApplicable;
        if (!meshFace(*face.m_face, control, *triangles))
            return Vstr::eInvalidInput;
    }
    m_triangles = std::move(triangles);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrNode::getPoint(QvGePoint3d& point) const {
    if (!m_set)
        return Vstr::eNotApplicable;
    point = m_point;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrElement2d::getNormal(QvGeVector3d& normal) const {
    if (!m_set)
        return Vstr::eNotApplicable;
    normal = m_normal;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrMesh2dElement2dTraverser::setMesh(const QvBrMesh2d& mesh) {
    m_triangles = mesh.m_triangles;
    m_index = 0;
    return m_triangles ? Vstr::eOk : Vstr::eNotApplicable;
}

bool QvBrMesh2dElement2dTraverser::done() const {
    return !m_triangles || m_index >= m_triangles->size();
}

Vstr::ErrorStatus QvBrMesh2dElement2dTraverser::next() {
    if (done())
        return Vstr::eNotApplicable;
    ++m_index;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrMesh2dElement2dTraverser::getElement(QvBrElement2d& element) const {
    if (done())
        return Vstr::eNotApplicable;
    const Triangle& t = (*m_triangles)[m_index];
    element.m_normal = t.normal;
    element.m_nodes.assign(std::begin(t.nodes), std::end(t.nodes));
    element.m_set = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrElement2dNodeTraverser::setElement(const QvBrElement2d& element) {
    m_nodes = element.m_nodes;
    m_index = 0;
    return element.m_set ? Vstr::eOk : Vstr::eNotApplicable;
}

bool QvBrElement2dNodeTraverser::done() const {
    return m_index >= m_nodes.size();
}

Vstr::ErrorStatus QvBrElement2dNodeTraverser::next() {
    if (done())
        return Vstr::eNotApplicable;
    ++m_index;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrElement2dNodeTraverser::getNode(QvBrNode& node) const {
    if (done())
        return Vstr::eNotApplicable;
    node.m_point = m_nodes[m_index];
    node.m_set = true;
    return Vstr::eOk;
}

void QvBrMeshTesting::setGapAbove(double distance) {
    g_gapAbove = distance;
}

void QvBrMeshTesting::clearGap() {
    g_gapAbove.reset();
}
