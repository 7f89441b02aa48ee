#include "sharedmodel/projhatch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polybool.h"
#include "sharedmodel/polyutil.h"
#include "sharedmodel/projgenerator.h"

namespace ZeftGe {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Faces must overlap by this much in x and y, and lie this much apart in z, to be compared.
constexpr double kOverlapMargin = 1.0;

double NormalAngle(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

QvGeVector2d Unit(const QvGeVector2d& v) {
    const double len = v.length();
    return len > 0.0 ? v / len : QvGeVector2d(0.0, 0.0);
}

// A sector of directions: from `start` counter-clockwise over `width`.
struct Sector {
    double start = 0.0;
    double width = kTwoPi;
};

// The sector at p between the edges of the polygon that meet there, on the polygon's inner
// side; false when the polygon gives none.
bool InnerSector(const Polygon& polygon, int edge, const QvGePoint2d& p, Sector& sector) {
    if (edge < 0 || polygon.GetSegNum() == 0)
        return false;
    const double reach = g_eps.LengthEngMM();
    const Segment s = polygon.GetSegment(edge);
    QvGeVector2d d1;
    QvGeVector2d d2;
    if (p.distanceTo(s.PtBeg()) <= reach) {
        const Segment prev = polygon.GetSegment(edge - 1);
        d1 = Unit(prev.PtBeg() - prev.PtEnd());
        d2 = Unit(s.AsVector());
    } else if (p.distanceTo(s.PtEnd()) <= reach) {
        const Segment next = polygon.GetSegment(edge + 1);
        d1 = Unit(s.PtBeg() - s.PtEnd());
        d2 = Unit(next.AsVector());
    } else {
        d1 = Unit(s.AsVector());
        d2 = -d1;
    }
    if (d1.lengthSqrd() == 0.0 || d2.lengthSqrd() == 0.0)
        return false;
    const double a1 = NormalAngle(std::atan2(d1.y, d1.x));
    const double a2 = NormalAngle(std::atan2(d2.y, d2.x));
    double width = NormalAngle(a2 - a1);
    if (width == 0.0)
        width = kTwoPi;
    const double mid = a1 + width / 2.0;
    const QvGePoint2d probe = p + QvGeVector2d(std::cos(mid), std::sin(mid)) * reach;
    if (polygon.IsPointInside(probe, true, false)) {
        sector = Sector{a1, width};
    } else {
        sector = Sector{a2, kTwoPi - width};
    }
    return true;
}

// The larger common part of two sectors; false when they do not overlap.
bool Intersect(Sector& current, const Sector& other) {
    const double rel = NormalAngle(other.start - current.start);
    double bestFrom = 0.0;
    double bestWidth = 0.0;
    const auto consider = [&](double from, double to) {
        if (to - from > bestWidth) {
            bestFrom = from;
            bestWidth = to - from;
        }
    };
    consider(std::max(0.0, rel), std::min(current.width, rel + other.width));
    if (rel + other.width > kTwoPi)
        consider(0.0, std::min(current.width, rel + other.width - kTwoPi));
    if (bestWidth <= 0.0)
        return false;
    current = Sector{current.start + bestFrom, bestWidth};
    return true;
}

bool ProbeDirection(const Polygon& x, int ix, const Polygon& y, int iy, const QvGePoint2d& p,
                    QvGeVector2d& direction) {
    Sector common;
    Sector s;
    if (InnerSector(x, ix, p, s) && !Intersect(common, s))
        return false;
    if (InnerSector(y, iy, p, s) && !Intersect(common, s))
        return false;
    const double mid = common.start + common.width / 2.0;
    direction.set(std::cos(mid), std::sin(mid));
    return true;
}

bool Heights(const FaceData& a, const FaceData& b, const QvGePoint2d& p, double& za, double& zb) {
    QvGePoint3d onA;
    QvGePoint3d onB;
    if (!CastXY(b.m_plane, p, onB) || !CastXY(a.m_plane, p, onA))
        return false;
    za = onA.z;
    zb = onB.z;
    return true;
}

bool Overlap(const QvDbExtents& a, const QvDbExtents& b) {
    return b.minPoint().x <= a.maxPoint().x - kOverlapMargin &&
           a.minPoint().x + kOverlapMargin <= b.maxPoint().x &&
           b.minPoint().y <= a.maxPoint().y - kOverlapMargin &&
           a.minPoint().y + kOverlapMargin <= b.maxPoint().y;
}

// First index of the order whose face lies wholly below `minZ` + margin: the search for a face
// stops there, the order being descending in greatest z.
std::size_t StopIndex(const std::vector<HatchFace>& order, double minZ) {
    const auto it = std::partition_point(order.begin(), order.end(), [&](const HatchFace& f) {
        return !(f.face->m_extents.maxPoint().z < minZ + kOverlapMargin);
    });
    return static_cast<std::size_t>(it - order.begin());
}

void Record(const HatchFace& covered, const HatchFace& cover) {
    covered.face->m_frontFaces.push_back(cover.key);
    cover.face->m_backFaces.push_back(covered.key);
}

// Uniform grid over the faces' boxes in x and y.
class FaceGrid {
  public:
    explicit FaceGrid(const std::vector<HatchFace>& order) {
        if (order.empty())
            return;
        m_min = QvGePoint2d(order[0].face->m_extents.minPoint().x,
                            order[0].face->m_extents.minPoint().y);
        QvGePoint2d max = m_min;
        for (const HatchFace& f : order) {
            const QvDbExtents& e = f.face->m_extents;
            m_min.set(std::min(m_min.x, e.minPoint().x), std::min(m_min.y, e.minPoint().y));
            max.set(std::max(max.x, e.maxPoint().x), std::max(max.y, e.maxPoint().y));
        }
        const int side = std::max(1, std::min(256, static_cast<int>(std::sqrt(order.size()))));
        m_nx = side;
        m_ny = side;
        m_cellX = std::max((max.x - m_min.x) / m_nx, 1e-9);
        m_cellY = std::max((max.y - m_min.y) / m_ny, 1e-9);
        m_cells.resize(static_cast<std::size_t>(m_nx * m_ny));
        for (std::size_t i = 0; i < order.size(); ++i) {
            int x0, y0, x1, y1;
            Range(order[i].face->m_extents, x0, y0, x1, y1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) m_cells[Cell(x, y)].push_back(i);
        }
    }

    // Indices below `stop` of faces sharing a cell with the box, ascending.
    std::vector<std::size_t> Candidates(const QvDbExtents& box, std::size_t stop) const {
        std::vector<std::size_t> found;
        if (m_cells.empty())
            return found;
        int x0, y0, x1, y1;
        Range(box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (std::size_t i : m_cells[Cell(x, y)])
                    if (i < stop)
                        found.push_back(i);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

  private:
    std::size_t Cell(int x, int y) const { return static_cast<std::size_t>(y * m_nx + x); }
    int Clamp(double v, double origin, double cell, int n) const {
        const double c = std::floor((v - origin) / cell);
        if (!(c > 0.0))
            return 0;
        return c >= n - 1 ? n - 1 : static_cast<int>(c);
    }
    void Range(const QvDbExtents& e, int& x0, int& y0, int& x1, int& y1) const {
        x0 = Clamp(e.minPoint().x, m_min.x, m_cellX, m_nx);
        x1 = Clamp(e.maxPoint().x, m_min.x, m_cellX, m_nx);
        y0 = Clamp(e.minPoint().y, m_min.y, m_cellY, m_ny);
        y1 = Clamp(e.maxPoint().y, m_min.y, m_cellY, m_ny);
    }

    QvGePoint2d m_min;
    int m_nx = 0;
    int m_ny = 0;
    double m_cellX = 1.0;
    double m_cellY = 1.0;
    std::vector<std::vector<std::size_t>> m_cells;
};

void Append(std::vector<Polygon>& to, std::vector<Polygon>& from) {
    for (Polygon& p : from) to.push_back(std::move(p));
}

}  // namespace

void SortFacesByDepth(std::vector<HatchFace>& faces) {
    std::stable_sort(faces.begin(), faces.end(), [](const HatchFace& a, const HatchFace& b) {
        const QvGePoint3d& p = a.face->m_extents.maxPoint();
        const QvGePoint3d& q = b.face->m_extents.maxPoint();
        if (p.z != q.z)
            return p.z > q.z;
        if (p.y != q.y)
            return p.y > q.y;
        return p.x > q.x;
    });
}

void NormalizeHatchPolygons(std::vector<Polygon>& polygons) {
    std::vector<Polygon> contours;
    std::vector<Polygon> holes;
    for (const Polygon& polygon : polygons) {
        Polygon first = polygon;
        std::vector<Polygon> rest;
        ConvertToAxMonotonePolygon(first, rest);
        std::vector<Polygon>& to = polygon.GetOuterCount() != 0 ? holes : contours;
        to.push_back(std::move(first));
        Append(to, rest);
    }
    if (!holes.empty()) {
        std::vector<Polygon> result;
        for (const Polygon& piece : contours) {
            std::vector<Polygon> current{piece};
            for (const Polygon& hole : holes) {
                std::vector<Polygon> next;
                for (const Polygon& c : current) {
                    std::vector<Polygon> outside;
                    if (CalcIntersection(c, hole, nullptr, &outside, nullptr))
                        Append(next, outside);
                    else
                        next.push_back(c);
                }
                current = std::move(next);
            }
            Append(result, current);
        }
        polygons = std::move(result);
    } else if (contours.size() > 1) {
        polygons = std::move(contours);
    }
}

bool FaceCovers(const FaceData& a, const FaceData& b) {
    const double mm = g_eps.LengthMM();
    for (int ka = 0; ka < 2; ++ka) {
        for (const Polygon& x : a.m_polygons[static_cast<std::size_t>(ka)]) {
            for (int kb = 0; kb < 2; ++kb) {
                for (const Polygon& y : b.m_polygons[static_cast<std::size_t>(kb)]) {
                    QvGePoint2d p;
                    int ix = -1;
                    int iy = -1;
                    if (x.CheckInterfering(y, &p, &ix, &iy) == Polygon::eNoInterfere)
                        continue;
                    // Only the first pair that meets decides.
                    double za = 0.0;
                    double zb = 0.0;
                    if (!Heights(a, b, p, za, zb))
                        return false;
                    if (zb > za + mm)
                        return true;
                    if (std::fabs(zb - za) > mm ||
                        a.m_plane.normal().isParallelTo(b.m_plane.normal(), g_eps.GetTol()))
                        return false;
                    // The planes cross where the outlines meet: look a little way into both.
                    QvGeVector2d direction;
                    if (!ProbeDirection(x, ix, y, iy, p, direction))
                        return false;
                    const QvGePoint2d probe = p + direction * g_eps.LengthEngMM();
                    return Heights(a, b, probe, za, zb) && zb > za + mm;
                }
            }
        }
    }
    return false;
}

void FindCoveringFacesPlain(const std::vector<HatchFace>& order) {
    for (std::size_t ia = 0; ia < order.size(); ++ia) {
        const FaceData& a = *order[ia].face;
        for (std::size_t ib = 0; ib < order.size(); ++ib) {
            if (ib == ia)
                continue;
            const FaceData& b = *order[ib].face;
            if (b.m_extents.maxPoint().z < a.m_extents.minPoint().z + kOverlapMargin)
                break;
            if (Overlap(a.m_extents, b.m_extents) && FaceCovers(a, b))
                Record(order[ia], order[ib]);
        }
    }
}

void FindCoveringFaces(const std::vector<HatchFace>& order) {
    const FaceGrid grid(order);
    for (std::size_t ia = 0; ia < order.size(); ++ia) {
        const FaceData& a = *order[ia].face;
        const std::size_t stop = StopIndex(order, a.m_extents.minPoint().z);
        for (std::size_t ib : grid.Candidates(a.m_extents, stop)) {
            if (ib == ia)
                continue;
            const FaceData& b = *order[ib].face;
            if (Overlap(a.m_extents, b.m_extents) && FaceCovers(a, b))
                Record(order[ia], order[ib]);
        }
    }
}

void CutCoveredParts(const std::vector<HatchFace>& order, const std::map<long, FaceData*>& byKey,
                     int kind, bool keepCovered) {
    const double mm = g_eps.LengthMM();
    const std::size_t k = static_cast<std::size_t>(kind);
    for (const HatchFace& entry : order) {
        FaceData& a = *entry.face;
        std::vector<Polygon>& faces = a.m_polygons[1];
        if (faces.empty())
            continue;
        for (long key : a.m_frontFaces) {
            const auto found = byKey.find(key);
            if (found == byKey.end() || found->second == nullptr)
                continue;
            // A copy: the covering face may be this face's own record under another key.
            const std::vector<Polygon> covering = found->second->m_polygons[k];
            for (const Polygon& z : covering) {
                const QvDbExtents zBox = z.GetGeomExtents();
                for (std::size_t w = 0; w < faces.size();) {
                    std::vector<Polygon> common;
                    std::vector<Polygon> outside;
                    if (ExtentsIntersect(zBox, faces[w].GetGeomExtents(), mm) &&
                        CalcIntersection(faces[w], z, keepCovered ? &common : nullptr, &outside,
                                         nullptr)) {
                        if (keepCovered)
                            Append(a.m_polygons[2], common);
                        faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(w));
                        const std::size_t count = outside.size();
                        faces.insert(faces.begin() + static_cast<std::ptrdiff_t>(w),
                                     std::make_move_iterator(outside.begin()),
                                     std::make_move_iterator(outside.end()));
                        w += count;
                    } else {
                        ++w;
                    }
                }
            }
        }
    }
}

bool Generator::CalculateHatches() {
    if (!m_bGenerateHatches[0] && !m_bGenerateHatches[1] && !m_bGenerateHatches[2])
        return true;
    const bool onlySections = !m_bGenerateHatches[1] && !m_bGenerateHatches[2];
    bool shownSlaves = false;
    for (const auto& [id, projection] : m_projections)
        if ((projection.GetProperties() & eBodyShownSlave) != 0)
            shownSlaves = true;
    const auto takesPart = [](const ProjectionImpl& p) {
        return !p.IsTransparent() && (p.GetProperties() & eBodyNoHatches) == 0;
    };

    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const IBodyAccessor* accessor = m_items[i].GetAccessor();
        if (accessor == nullptr)
            continue;
        const auto found = m_projections.find(accessor->GetId());
        if (found == m_projections.end() || !takesPart(found->second))
            continue;
        found->second.FillFaceData(m_items[i].GetBodies(), onlySections);
    }
    if (onlySections && !shownSlaves)
        return true;

    std::vector<HatchFace> order;
    std::map<long, FaceData*> byKey;
    for (auto& [id, projection] : m_projections) {
        if (!takesPart(projection))
            continue;
        for (auto& [key, face] : projection.GetFaces()) {
            order.push_back(HatchFace{key, &face});
            byKey.emplace(key, &face);
        }
    }
    SortFacesByDepth(order);
    for (HatchFace& f : order) {
        NormalizeHatchPolygons(f.face->m_polygons[0]);
        NormalizeHatchPolygons(f.face->m_polygons[1]);
    }

    if (shownSlaves) {
        for (auto& [id, master] : m_projections) {
            if (!takesPart(master))
                continue;
            for (long slaveId : master.Slaves()) {
                const auto slave = m_projections.find(slaveId);
                if (slave == m_projections.end() || &slave->second == &master ||
                    (slave->second.GetProperties() & eBodyShownSlave) == 0)
                    continue;
                const int position = ItemIndexOf(slaveId);
                if (position < 0 || static_cast<std::size_t>(position) >= m_items.size())
                    continue;
                slave->second.FillFaceData(m_items[static_cast<std::size_t>(position)].GetBodies(),
                                           false);
                for (auto& [slaveKey, sf] : slave->second.GetFaces()) {
                    for (std::size_t k = 0; k < 2; ++k) {
                        NormalizeHatchPolygons(sf.m_polygons[k]);
                        if (sf.m_polygons[k].empty())
                            continue;
                        for (auto& [masterKey, pf] : master.GetFaces()) {
                            const QvDbExtents& pe = pf.m_extents;
                            const QvDbExtents& se = sf.m_extents;
                            if (!(pe.maxPoint().x > se.minPoint().x &&
                                  pe.maxPoint().y > se.minPoint().y &&
                                  se.maxPoint().x > pe.minPoint().x &&
                                  se.maxPoint().y > pe.minPoint().y))
                                continue;
                            for (std::size_t k2 = 0; k2 < 2; ++k2) {
                                std::vector<Polygon>& list = pf.m_polygons[k2];
                                for (const Polygon& x : sf.m_polygons[k]) {
                                    std::vector<Polygon> collected;
                                    for (auto y = list.begin(); y != list.end();) {
                                        std::vector<Polygon> outside;
                                        if (CalcIntersection(*y, x, nullptr, &outside, nullptr)) {
                                            Append(collected, outside);
                                            y = list.erase(y);
                                        } else {
                                            ++y;
                                        }
                                    }
                                    Append(list, collected);
                                }
                            }
                        }
                        // The opening itself gets no hatch.
                        sf.m_polygons[k].clear();
                    }
                }
            }
        }
    }
    if (onlySections)
        return true;

    FindCoveringFaces(order);
    for (int k = 0; k < 2; ++k) {
        const bool keepCovered =
            !(m_bRemoveOverlappedHatching && m_bGenerateHatches[static_cast<std::size_t>(k)]);
        CutCoveredParts(order, byKey, k, keepCovered);
    }
    return true;
}

}  // namespace ZeftGe
