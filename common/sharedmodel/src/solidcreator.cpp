#include "sharedmodel/solidcreator.h"

#include <qvhost/gelinear3d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>

#include "sharedmodel/polygon.h"
#include "sharedmodel/polyutil.h"

namespace ZeftSolid {

// ---------------------------------------------------------------------------------------------
// Grid of vertex indexes (creation order) keyed by cell; answers the candidates near a box, or
// tells the caller to scan everything when the box covers too many cells or a coordinate does
// not fit.

class SolidCreator::Grid {
  public:
    explicit Grid(double cell) : m_cell(cell) { m_usable = std::isfinite(cell) && cell > 0.0; }

    double Cell() const { return m_cell; }
    bool Usable() const { return m_usable; }

    void Insert(std::size_t index, const QvGePoint3d& p) {
        if (!m_usable)
            return;
        Key k;
        if (!KeyOf(p, k)) {
            m_usable = false;
            m_cells.clear();
            m_next.clear();
            return;
        }
        // Chains through the vertex indexes: a cell costs one map entry and no list of its own.
        if (m_next.size() <= index)
            m_next.resize(index + 1, kNone);
        const auto [it, added] = m_cells.try_emplace(k, index);
        if (!added) {
            m_next[index] = it->second;
            it->second = index;
        }
    }

    // Calls f(index) for every vertex filed in a cell the box touches; false when the caller
    // must scan all vertices instead.
    template <typename F>
    bool ForEachNear(const QvGePoint3d& lo, const QvGePoint3d& hi, F&& f) const {
        if (!m_usable)
            return false;
        Key a, b;
        if (!KeyOf(lo, a) || !KeyOf(hi, b))
            return false;
        const std::int64_t nx = b.x - a.x + 1, ny = b.y - a.y + 1, nz = b.z - a.z + 1;
        if (nx * ny * nz > kMaxCellsPerQuery)
            return false;
        for (std::int64_t x = a.x; x <= b.x; ++x)
            for (std::int64_t y = a.y; y <= b.y; ++y)
                for (std::int64_t z = a.z; z <= b.z; ++z) {
                    const auto it = m_cells.find(Key{x, y, z});
                    if (it == m_cells.end())
                        continue;
                    for (std::size_t i = it->second; i != kNone; i = m_next[i]) f(i);
                }
        return true;
    }

  private:
    static constexpr std::int64_t kMaxCellsPerQuery = 512;
    struct Key {
        std::int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    bool KeyOf(const QvGePoint3d& p, Key& k) const {
        const double c[3] = {p.x / m_cell, p.y / m_cell, p.z / m_cell};
        std::int64_t out[3];
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e15)
                return false;
            out[i] = static_cast<std::int64_t>(std::floor(c[i]));
        }
        k = Key{out[0], out[1], out[2]};
        return true;
    }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    double m_cell;
    bool m_usable = false;
    // Last vertex filed in each cell, and before each vertex the one filed there earlier.
    std::unordered_map<Key, std::size_t, KeyHash> m_cells;
    std::vector<std::size_t> m_next;
};

// ---------------------------------------------------------------------------------------------
// Polygon

namespace {

// Unsigned angle between two vectors; 0 when either has no length.
double angleBetween(const QvGeVector3d& a, const QvGeVector3d& b) {
    const double la = a.dotProduct(a), lb = b.dotProduct(b);
    if (!(la > 0.0) || !(lb > 0.0))
        return 0.0;
    const QvGeVector3d c = a.crossProduct(b);
    return std::atan2(std::sqrt(c.dotProduct(c)), a.dotProduct(b));
}

// Box of the polygon's vertices grown by margin.
bool vertexBox(const SolidCreator::Polygon& polygon, double margin, QvGePoint3d& lo,
               QvGePoint3d& hi) {
    if (polygon.m_vertices.empty())
        return false;
    lo = hi = polygon.m_vertices.front()->m_point;
    for (const SolidCreator::Vertex* v : polygon.m_vertices) {
        const QvGePoint3d& p = v->m_point;
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    lo.set(lo.x - margin, lo.y - margin, lo.z - margin);
    hi.set(hi.x + margin, hi.y + margin, hi.z + margin);
    return true;
}

bool inBox(const QvGePoint3d& p, const QvGePoint3d& lo, const QvGePoint3d& hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Slack for the box rejections: well above the host's intersection tolerance.
double boxMargin(const QvGePoint3d& lo, const QvGePoint3d& hi) {
    return 1e-6 + 1e-9 * (hi - lo).length();
}

}  // namespace

bool SolidCreator::Polygon::CalcNormal(QvGeVector3d& normal) const {
    const std::size_t n = m_vertices.size();
    if (n <= 2)
        return false;
    bool haveD1 = false, haveD2 = false;
    QvGeVector3d d1, d2;
    for (std::size_t i = 0; i < n && !haveD2; ++i) {
        QvGeVector3d e = m_vertices[(i + 1) % n]->m_point - m_vertices[i]->m_point;
        if (e.isZeroLength())
            continue;
        e.normalize();
        if (!haveD1) {
            d1 = e;
            haveD1 = true;
            continue;
        }
        if (e.isParallelTo(d1))
            continue;
        d2 = e;
        haveD2 = true;
    }
    if (!haveD1 || !haveD2)
        return false;
    QvGeVector3d c = d1.crossProduct(d2);
    if (c.isZeroLength())
        return false;
    normal = c.normalize();
    return true;
}

bool SolidCreator::Polygon::IsClockwise(const QvGeVector3d& normal) const {
    const std::size_t n = m_vertices.size();
    if (n < 3 || normal.isZeroLength())
        return false;
    QvGeVector3d prev = m_vertices[0]->m_point - m_vertices[n - 1]->m_point;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const QvGeVector3d cur = m_vertices[(i + 1) % n]->m_point - m_vertices[i]->m_point;
        double a = angleBetween(cur, prev);
        if (cur.crossProduct(prev).dotProduct(normal) < 0.0)
            a = -a;
        sum += a;
        prev = cur;
    }
    return sum > 0.0;
}

bool SolidCreator::Polygon::IsClockwise() const {
    return m_pFace != nullptr && IsClockwise(m_pFace->m_normal);
}

bool SolidCreator::Polygon::GetPlane(QvGePlane& plane) const {
    if (m_vertices.empty())
        return false;
    QvGeVector3d normal;
    if (m_pFace != nullptr && !m_pFace->m_normal.isZeroLength())
        normal = m_pFace->m_normal;
    else if (!CalcNormal(normal))
        return false;
    plane.set(m_vertices.front()->m_point, normal);
    return true;
}

void SolidCreator::Polygon::ProjectTo2d(const QvGeMatrix3d& matrix, ZeftGe::Polygon& result) const {
    QvArray<QvGePoint2d> points;
    for (const Vertex* v : m_vertices) {
        const QvGePoint3d p = matrix * v->m_point;
        points.append(QvGePoint2d(p.x, p.y));
    }
    // Taken as it stands: merging points here would change what the inside test sees.
    result = ZeftGe::Polygon(ZeftGe::Polyline(points), true);
    result.SetNormalized();
}

bool SolidCreator::Polygon::IsHitByRay(const QvGePoint3d& origin, const QvGeVector3d& direction,
                                       double nearDistance) const {
    QvGePlane plane;
    if (!GetPlane(plane))
        return false;
    QvGePoint3d hit;
    if (!plane.intersectWith(QvGeLine3d(origin, direction), hit))
        return false;
    const QvGeVector3d toHit = hit - origin;
    if (toHit.length() > nearDistance && toHit.dotProduct(direction) < 0.0)
        return false;
    // A point strictly inside lies inside the vertices' box.
    QvGePoint3d lo, hi;
    if (!vertexBox(*this, 0.0, lo, hi))
        return false;
    const double margin = boxMargin(lo, hi);
    if (!inBox(hit, QvGePoint3d(lo.x - margin, lo.y - margin, lo.z - margin),
               QvGePoint3d(hi.x + margin, hi.y + margin, hi.z + margin)))
        return false;
    QvGeVector3d z = direction;
    z.normalize();
    QvGeVector3d x = z.perpVector();
    x.normalize();
    const QvGeVector3d y = z.crossProduct(x);
    const QvGeMatrix3d toWorldAxes =
        QvGeMatrix3d::alignCoordSys(origin, x, y, z, QvGePoint3d::kOrigin, QvGeVector3d::kXAxis,
                                    QvGeVector3d::kYAxis, QvGeVector3d::kZAxis);
    ZeftGe::Polygon projected;
    ProjectTo2d(toWorldAxes, projected);
    return projected.IsPointInside(QvGePoint2d(0.0, 0.0), true, false);
}

bool SolidCreator::Polygon::FindHitEdge(const QvGePoint3d& origin, const QvGeVector3d& direction,
                                        std::pair<Vertex*, Vertex*>& edge) const {
    QvGePlane plane;
    if (!GetPlane(plane))
        return false;
    QvGePoint3d hit;
    const QvGeLine3d line(origin, direction);
    if (!plane.intersectWith(line, hit))
        return false;
    if ((hit - origin).dotProduct(direction) < 0.0)
        return false;
    // An edge the line meets holds the plane's point of the line.
    QvGePoint3d lo, hi;
    if (!vertexBox(*this, 0.0, lo, hi))
        return false;
    const double margin = boxMargin(lo, hi) + 1e-3 * (hi - lo).length();
    if (!inBox(hit, QvGePoint3d(lo.x - margin, lo.y - margin, lo.z - margin),
               QvGePoint3d(hi.x + margin, hi.y + margin, hi.z + margin)))
        return false;
    const std::size_t n = m_vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vertex* a = m_vertices[i];
        Vertex* b = m_vertices[(i + 1) % n];
        if (a->m_point.isEqualTo(b->m_point))
            continue;
        QvGePoint3d at;
        if (line.intersectWith(QvGeLineSeg3d(a->m_point, b->m_point), at)) {
            edge = {a, b};
            return true;
        }
    }
    return false;
}

bool SolidCreator::ConnectingEdge::operator<(const ConnectingEdge& other) const {
    const auto key = [](const ConnectingEdge& e) {
        const std::less<const Polygon*> less;
        return less(e.m_pPolygon2, e.m_pPolygon1) ? std::make_pair(e.m_pPolygon2, e.m_pPolygon1)
                                                  : std::make_pair(e.m_pPolygon1, e.m_pPolygon2);
    };
    const auto a = key(*this), b = key(other);
    const std::less<const Polygon*> less;
    if (a.first != b.first)
        return less(a.first, b.first);
    return less(a.second, b.second);
}

// ---------------------------------------------------------------------------------------------
// Creator

SolidCreator::SolidCreator(double scale, double tolerance)
    : m_dScale(scale), m_dTolerance(tolerance) {}

SolidCreator::~SolidCreator() = default;

void SolidCreator::Clear() {
    m_vertices.clear();
    m_polygons.clear();
    m_faces.clear();
    m_ownedVertices.clear();
    m_ownedPolygons.clear();
    m_ownedFaces.clear();
    m_grid.reset();
}

SolidCreator::Grid& SolidCreator::VertexGrid() const {
    if (!m_grid) {
        // Cells of 16 tolerances: the box around a point mostly lies in one cell (a cell of
        // two would always make it touch eight), and points closer than that are rare.
        m_grid = std::make_unique<Grid>(16.0 * m_dTolerance);
        for (std::size_t i = 0; i < m_vertices.size(); ++i)
            m_grid->Insert(i, m_vertices[i]->m_point);
    }
    return *m_grid;
}

void SolidCreator::PointsMoved() const {
    m_grid.reset();
}

SolidCreator::Vertex* SolidCreator::NewVertex(const QvGePoint3d& point) {
    m_ownedVertices.emplace_back();
    Vertex* v = &m_ownedVertices.back();
    v->m_point = point;
    // Room for the polygons around a vertex of a triangle mesh, without regrowing.
    v->m_polygons.reserve(8);
    m_vertices.push_back(v);
    if (m_grid)
        m_grid->Insert(m_vertices.size() - 1, point);
    return v;
}

SolidCreator::Face* SolidCreator::AddFace(const QvGeVector3d& normal) {
    m_ownedFaces.emplace_back();
    Face* f = &m_ownedFaces.back();
    f->m_normal = normal;
    m_faces.push_back(f);
    return f;
}

SolidCreator::Polygon* SolidCreator::AddPolygon(Face* face, bool hole) {
    if (face == nullptr || (!hole && face->m_pOuter != nullptr))
        return nullptr;
    m_ownedPolygons.emplace_back();
    Polygon* p = &m_ownedPolygons.back();
    p->m_vertices.reserve(4);
    p->m_bHole = hole;
    p->m_pFace = face;
    m_polygons.push_back(p);
    if (hole)
        face->m_holes.push_back(p);
    else
        face->m_pOuter = p;
    return p;
}

SolidCreator::Vertex* SolidCreator::FindVertex(const QvGePoint3d& point) const {
    const double tol = m_dTolerance;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    const auto consider = [&](std::size_t i) {
        if (i < best && m_vertices[i]->m_point.distanceTo(point) < tol)
            best = i;
    };
    const Grid& grid = VertexGrid();
    const QvGePoint3d lo(point.x - tol, point.y - tol, point.z - tol);
    const QvGePoint3d hi(point.x + tol, point.y + tol, point.z + tol);
    if (!grid.ForEachNear(lo, hi, consider)) {
        for (std::size_t i = 0; i < m_vertices.size(); ++i)
            if (m_vertices[i]->m_point.distanceTo(point) < tol)
                return m_vertices[i];
        return nullptr;
    }
    return best < m_vertices.size() ? m_vertices[best] : nullptr;
}

SolidCreator::Vertex* SolidCreator::AddVertex(Polygon* polygon, const QvGePoint3d& point) {
    if (polygon == nullptr)
        return nullptr;
    const QvGePoint3d p(point.x * m_dScale, point.y * m_dScale, point.z * m_dScale);
    Vertex* v = FindVertex(p);
    if (v != nullptr && !polygon->m_vertices.empty() &&
        (polygon->m_vertices.back() == v || polygon->m_vertices.front() == v))
        return v;
    if (v == nullptr)
        v = NewVertex(p);
    if (polygon->m_vertices.empty())
        polygon->m_extents.set(v->m_point, v->m_point);
    else
        polygon->m_extents.addPoint(v->m_point);
    polygon->m_vertices.push_back(v);
    v->m_polygons.push_back(polygon);
    return v;
}

void SolidCreator::ValidateFaces() {
    std::set<const Polygon*> dropPolygons;
    std::set<const Face*> dropFaces;
    for (Polygon* p : m_polygons) {
        QvGeVector3d n;
        if (p->CalcNormal(n))
            continue;
        dropPolygons.insert(p);
        Face* f = p->m_pFace;
        if (f == nullptr)
            continue;
        if (f->m_pOuter == p) {
            dropFaces.insert(f);
            for (const Polygon* h : f->m_holes) dropPolygons.insert(h);
        } else if (p->m_bHole) {
            auto& holes = f->m_holes;
            holes.erase(std::remove(holes.begin(), holes.end(), p), holes.end());
        }
    }
    std::erase_if(m_polygons, [&](const Polygon* p) { return dropPolygons.count(p) != 0; });
    std::erase_if(m_faces, [&](const Face* f) { return dropFaces.count(f) != 0; });
}

void SolidCreator::FindPointsOnEdges() {
    const double tol = m_dTolerance;
    if (m_vertices.empty())
        return;
    // Cells about one edge long, so that an edge's box touches few of them.
    double edgeSum = 0.0;
    std::size_t edgeCount = 0;
    for (const Polygon* p : m_polygons) {
        const std::size_t n = p->m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            edgeSum += p->m_vertices[i]->m_point.distanceTo(p->m_vertices[(i + 1) % n]->m_point);
            ++edgeCount;
        }
    }
    const double cell = std::max(tol, edgeCount > 0 ? edgeSum / edgeCount : tol);
    Grid grid(cell);
    for (std::size_t i = 0; i < m_vertices.size(); ++i) grid.Insert(i, m_vertices[i]->m_point);

    std::vector<std::pair<double, std::size_t>> found;
    for (Polygon* p : m_polygons) {
        const std::vector<Vertex*> original = p->m_vertices;
        const std::size_t n = original.size();
        std::vector<Vertex*> result;
        result.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex* a = original[i];
            Vertex* b = original[(i + 1) % n];
            result.push_back(a);
            found.clear();
            const auto consider = [&](std::size_t k) {
                Vertex* w = m_vertices[k];
                if (w == a || w == b)
                    return;
                if (ZeftGe::DistanceToSegment(w->m_point, a->m_point, b->m_point) < tol)
                    found.emplace_back(w->m_point.distanceTo(a->m_point), k);
            };
            const QvGePoint3d& pa = a->m_point;
            const QvGePoint3d& pb = b->m_point;
            const QvGePoint3d lo(std::min(pa.x, pb.x) - tol, std::min(pa.y, pb.y) - tol,
                                 std::min(pa.z, pb.z) - tol);
            const QvGePoint3d hi(std::max(pa.x, pb.x) + tol, std::max(pa.y, pb.y) + tol,
                                 std::max(pa.z, pb.z) + tol);
            if (!grid.ForEachNear(lo, hi, consider))
                for (std::size_t k = 0; k < m_vertices.size(); ++k) consider(k);
            std::sort(found.begin(), found.end());
            for (const auto& [distance, k] : found) {
                Vertex* w = m_vertices[k];
                result.push_back(w);
                w->m_polygons.push_back(p);
            }
        }
        p->m_vertices = std::move(result);
    }
}

bool SolidCreator::AdjustVertex(Vertex* vertex) const {
    for (const Polygon* p : m_polygons) {
        const std::size_t n = p->m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vertex* a = p->m_vertices[i];
            const Vertex* b = p->m_vertices[(i + 1) % n];
            if (a == vertex || b == vertex)
                continue;
            const QvGeVector3d ab = b->m_point - a->m_point;
            const double len2 = ab.dotProduct(ab);
            if (!(len2 > 0.0))
                continue;
            const double t = (vertex->m_point - a->m_point).dotProduct(ab) / len2;
            if (!(t > 0.0 && t < 1.0))
                continue;
            const QvGePoint3d foot = a->m_point + ab * t;
            if (!(foot.distanceTo(vertex->m_point) < m_dTolerance))
                continue;
            vertex->m_point = foot;
            PointsMoved();
            return true;
        }
    }
    return false;
}

void SolidCreator::AlignVertexes() {
    for (Vertex* v : m_vertices) {
        const bool small = std::all_of(v->m_polygons.begin(), v->m_polygons.end(),
                                       [](const Polygon* p) { return p->m_vertices.size() <= 3; });
        if (small)
            (void)AdjustVertex(v);
    }
}

namespace {

bool listed(const std::vector<SolidCreator::Polygon*>& list, const SolidCreator::Polygon* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Whether a polygon other than `p` uses both vertices.
bool shared(const SolidCreator::Polygon* p, const SolidCreator::Vertex* a,
            const SolidCreator::Vertex* b) {
    for (const SolidCreator::Polygon* q : a->m_polygons)
        if (q != p && listed(b->m_polygons, q))
            return true;
    return false;
}

}  // namespace

int SolidCreator::AddClosingFaces() {
    using Chain = std::vector<Vertex*>;
    std::vector<Chain> chains;
    for (const Polygon* p : m_polygons) {
        const std::size_t n = p->m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            Vertex* a = p->m_vertices[i];
            Vertex* b = p->m_vertices[(i + 1) % n];
            if (!shared(p, a, b))
                chains.push_back({a, b});
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            for (std::size_t j = 0; j < chains.size();) {
                if (j == i) {
                    ++j;
                    continue;
                }
                Chain& c1 = chains[i];
                Chain& c2 = chains[j];
                bool join = true;
                if (c1.back() == c2.front()) {
                    c1.insert(c1.end(), c2.begin() + 1, c2.end());
                } else if (c2.back() == c1.front()) {
                    c1.insert(c1.begin(), c2.begin(), c2.end() - 1);
                } else if (c1.back() == c2.back()) {
                    std::reverse(c2.begin(), c2.end());
                    c1.insert(c1.end(), c2.begin() + 1, c2.end());
                } else if (c1.front() == c2.front()) {
                    std::reverse(c2.begin(), c2.end());
                    c1.insert(c1.begin(), c2.begin(), c2.end() - 1);
                } else {
                    join = false;
                }
                if (!join) {
                    ++j;
                    continue;
                }
                chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(j));
                if (j < i)
                    --i;
                joined = true;
            }
        }
    }
    int added = 0;
    for (Chain& c : chains) {
        if (c.size() > 2 && c.front() == c.back())
            c.erase(c.begin());
        if (c.size() < 3)
            continue;
        Face* f = AddFace(QvGeVector3d());
        Polygon* p = AddPolygon(f, false);
        p->m_vertices = c;
        for (Vertex* v : c) v->m_polygons.push_back(p);
        ++added;
    }
    return added;
}

bool SolidCreator::CalcFaceNormal(Face* face, bool /*flag*/) {
    if (face == nullptr || face->m_pOuter == nullptr)
        return false;
    const Polygon* outer = face->m_pOuter;
    QvGeVector3d n;
    if (!outer->CalcNormal(n))
        return false;
    const bool cw = outer->IsClockwise(n);
    const std::vector<Vertex*>& vs = outer->m_vertices;
    const std::size_t count = vs.size();
    if (count <= 2)
        return false;
    const QvGeVector3d e = vs[1]->m_point - vs[0]->m_point;
    const QvGePoint3d m = vs[0]->m_point + e / 2.0;
    QvGeVector3d u = n.crossProduct(e);
    if (cw)
        u = -u;
    u.normalize();

    // Into the polygon, halfway to the nearest edge met on the way.
    double d = std::numeric_limits<double>::infinity();
    const QvGeLine3d across(m, u);
    for (std::size_t i = 1; i < count; ++i) {
        const QvGePoint3d& a = vs[i]->m_point;
        const QvGePoint3d& b = vs[(i + 1) % count]->m_point;
        if (a.isEqualTo(b))
            continue;
        QvGePoint3d x;
        if (!across.intersectWith(QvGeLineSeg3d(a, b), x))
            continue;
        if ((x - m).dotProduct(u) > 0.0)
            d = std::min(d, x.distanceTo(m));
    }
    d = std::isfinite(d) ? d / 2.0 : 10.0 * m_dTolerance;
    const QvGePoint3d test = m + u * d;

    int crossings = 0;
    std::set<ConnectingEdge> touched;
    for (const Polygon* q : m_polygons) {
        if (q == outer)
            continue;
        if (q->IsHitByRay(test, n, m_dTolerance)) {
            ++crossings;
            continue;
        }
        std::pair<Vertex*, Vertex*> edge;
        if (!q->FindHitEdge(test, n, edge))
            continue;
        ConnectingEdge record;
        record.m_pVertex1 = edge.first;
        record.m_pVertex2 = edge.second;
        for (const Polygon* r : edge.second->m_polygons) {
            if (!listed(edge.first->m_polygons, r) || r == record.m_pPolygon1)
                continue;
            if (record.m_pPolygon1 == nullptr)
                record.m_pPolygon1 = r;
            else {
                record.m_pPolygon2 = r;
                break;
            }
        }
        if (record.m_pPolygon1 != nullptr)
            touched.insert(record);
    }
    for (const ConnectingEdge& record : touched) {
        // An edge that one polygon alone uses is the rim of an open surface: the ray grazes it.
        if (record.m_pPolygon2 == nullptr)
            continue;
        bool dir[2], side[2];
        const Polygon* rs[2] = {record.m_pPolygon1, record.m_pPolygon2};
        for (int k = 0; k < 2; ++k) {
            const std::vector<Vertex*>& rv = rs[k]->m_vertices;
            const auto it = std::find(rv.begin(), rv.end(), record.m_pVertex1);
            dir[k] =
                it != rv.end() &&
                rv[static_cast<std::size_t>(it - rv.begin() + 1) % rv.size()] == record.m_pVertex2;
            QvGeVector3d rn;
            side[k] = rs[k]->CalcNormal(rn) && rn.dotProduct(n) > 0.0;
        }
        if ((dir[0] == dir[1] && side[0] != side[1]) || (dir[0] != dir[1] && side[0] == side[1]))
            ++crossings;
    }
    if (crossings % 2 != 0)
        n = -n;
    face->m_normal = n;
    return true;
}

void SolidCreator::CalcNeighboursNormals(Face* face) {
    // Depth first, as a recursion over the faces would go, on an explicit stack: a meshed
    // solid reaches as many faces deep as it has.
    struct Frame {
        Face* face;
        bool clockwise;
        std::size_t edge;
    };
    const auto startable = [](const Face* f) {
        return f != nullptr && !f->m_normal.isZeroLength() && f->m_pOuter != nullptr &&
               f->m_pOuter->m_vertices.size() >= 2;
    };
    if (!startable(face))
        return;
    std::vector<Frame> stack;
    stack.push_back({face, face->m_pOuter->IsClockwise(), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const Polygon* p = top.face->m_pOuter;
        const std::size_t n = p->m_vertices.size();
        if (top.edge >= n) {
            stack.pop_back();
            continue;
        }
        const std::size_t i = top.edge++;
        const bool o = top.clockwise;
        bool same = true;
        Polygon* r = FindNeighbourPolygon(p, p->m_vertices[i], p->m_vertices[(i + 1) % n], same);
        if (r == nullptr || r->m_pFace == nullptr || !r->m_pFace->m_normal.isZeroLength())
            continue;
        QvGeVector3d rn;
        if (!r->CalcNormal(rn))
            continue;
        const bool c = r->IsClockwise(rn);
        if ((same && c == o) || (!same && c != o))
            rn = -rn;
        Face* next = r->m_pFace;
        next->m_normal = rn;
        if (startable(next))
            stack.push_back({next, next->m_pOuter->IsClockwise(), 0});
    }
}

void SolidCreator::CalcFacesNormals(bool flag) {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        Face* f = m_faces[i];
        if (!f->m_normal.isZeroLength())
            continue;
        if (CalcFaceNormal(f, flag))
            CalcNeighboursNormals(f);
    }
}

SolidCreator::Polygon* SolidCreator::FindNeighbourPolygon(const Polygon* polygon, const Vertex* a,
                                                          const Vertex* b,
                                                          bool& sameDirection) const {
    sameDirection = true;
    for (Polygon* q : a->m_polygons) {
        if (q == polygon || !listed(b->m_polygons, q))
            continue;
        const std::size_t n = q->m_vertices.size();
        for (std::size_t i = 0; i < n; ++i)
            if (q->m_vertices[i] == a)
                sameDirection = q->m_vertices[(i + 1) % n] == b;
        return q;
    }
    return nullptr;
}

void SolidCreator::MakePolygonOrientation(Polygon* polygon, bool clockwise) {
    if (polygon == nullptr || polygon->IsClockwise() == clockwise)
        return;
    if (polygon->m_vertices.size() > 1)
        std::reverse(polygon->m_vertices.begin() + 1, polygon->m_vertices.end());
}

void SolidCreator::MakePolygonsOrientation(bool clockwise) {
    for (Face* f : m_faces) {
        MakePolygonOrientation(f->m_pOuter, clockwise);
        for (Polygon* h : f->m_holes) MakePolygonOrientation(h, clockwise);
    }
}

bool SolidCreator::FindShortestConnectingEdge(const Polygon* first, const Polygon* second,
                                              const Vertex*& firstVertex,
                                              const Vertex*& secondVertex) const {
    if (first == nullptr || second == nullptr)
        return false;
    const Vertex* ends[2] = {nullptr, nullptr};
    double best = std::numeric_limits<double>::infinity();
    for (const Vertex* a : first->m_vertices)
        for (const Vertex* b : second->m_vertices) {
            const double d = a->m_point.distanceTo(b->m_point);
            if (ends[0] == nullptr || d < best) {
                best = d;
                ends[0] = a;
                ends[1] = b;
            }
        }
    if (ends[0] == nullptr)
        return false;
    bool check[2] = {true, true};
    const Polygon* polygons[2] = {first, second};
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < 2; ++j) {
            if (!check[j])
                continue;
            const QvGeLineSeg3d s(ends[0]->m_point, ends[1]->m_point);
            const QvGePoint3d& far = ends[1 - j]->m_point;
            const std::vector<Vertex*>& vs = polygons[j]->m_vertices;
            const std::size_t n = vs.size();
            const Vertex* edgeA = nullptr;
            const Vertex* edgeB = nullptr;
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < n; ++i) {
                const Vertex* a = vs[i];
                const Vertex* b = vs[(i + 1) % n];
                if (a->m_point.isEqualTo(b->m_point))
                    continue;
                QvGePoint3d x;
                if (!QvGeLineSeg3d(a->m_point, b->m_point).intersectWith(s, x))
                    continue;
                const double d = x.distanceTo(far);
                if (edgeA == nullptr || d < nearest) {
                    nearest = d;
                    edgeA = a;
                    edgeB = b;
                }
            }
            if (edgeA == nullptr) {
                check[j] = false;
                continue;
            }
            if (pass == 1)
                return false;
            ends[j] =
                edgeA->m_point.distanceTo(far) < edgeB->m_point.distanceTo(far) ? edgeA : edgeB;
            check[1 - j] = true;
        }
    }
    firstVertex = ends[0];
    secondVertex = ends[1];
    return true;
}

bool SolidCreator::FindConnectingEdges(const Polygon* polygon, const std::vector<Polygon*>& others,
                                       std::vector<ConnectingEdge>& edges) const {
    for (const Polygon* h : others) {
        const Vertex* a = nullptr;
        const Vertex* b = nullptr;
        if (FindShortestConnectingEdge(polygon, h, a, b))
            edges.push_back(ConnectingEdge{polygon, h, a, b});
    }
    return true;
}

}  // namespace ZeftSolid
