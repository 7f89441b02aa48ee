#include "sharedmodel/polygoncreator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

namespace {

constexpr double kPi = 3.141592653589793;

bool Near(const QvGePoint2d& a, const QvGePoint2d& b) {
    return a.distanceTo(b) < g_eps.Length();
}

const QvGePoint2d& FirstOf(const Polyline& p) {
    return p.Points()[0];
}

const QvGePoint2d& LastOf(const Polyline& p) {
    return p.Points()[p.GetPointsNum() - 1];
}

void DropLast(Polyline& p) {
    if (p.GetPointsNum() > 0) {
        p.Cut(p.GetPointsNum() - 1);
    }
}

// Segment a lies further left than b.
bool FurtherLeft(const Segment& a, const Segment& b) {
    const double eps = g_eps.Length();
    const double ax = std::min(a.PtBeg().x, a.PtEnd().x);
    const double bx = std::min(b.PtBeg().x, b.PtEnd().x);
    if (ax < bx - eps) {
        return true;
    }
    if (ax > bx + eps) {
        return false;
    }
    const double sa = std::fabs(a.AsVector().normal().y);
    const double sb = std::fabs(b.AsVector().normal().y);
    if (std::fabs(sa - sb) > 1e-12) {
        return sa > sb;
    }
    const double ay = std::min(a.PtBeg().y, a.PtEnd().y);
    const double by = std::min(b.PtBeg().y, b.PtEnd().y);
    return ay < by - eps;
}

}  // namespace

// ---- JoinSegment ----

int PolygonCreator::JoinSegment::EndIndex() const {
    if (!IsSet()) {
        return -1;
    }
    const int n = polygon->GetPointsNum();
    return reversed ? (index + n - 1) % n : (index + 1) % n;
}

QvGePoint2d PolygonCreator::JoinSegment::Start() const {
    return IsSet() ? polygon->Points()[index] : QvGePoint2d();
}

QvGePoint2d PolygonCreator::JoinSegment::End() const {
    return IsSet() ? polygon->Points()[EndIndex()] : QvGePoint2d();
}

double PolygonCreator::JoinSegment::Bulge() const {
    if (!IsSet()) {
        return 0.0;
    }
    const QvArray<double>& bulges = polygon->Bulges(false);
    const int k = reversed ? EndIndex() : index;
    const double b = k < bulges.length() ? bulges[k] : 0.0;
    return reversed ? -b : b;
}

PolygonCreator::JoinSegment PolygonCreator::JoinSegment::Next() const {
    if (!IsSet()) {
        return {};
    }
    return {polygon, EndIndex(), reversed};
}

// ---- input ----

void PolygonCreator::AddPolyline(const Polyline* polyline) {
    if (polyline != nullptr && polyline->GetPointsNum() > 0) {
        m_polylines.push_back(*polyline);
    }
}

void PolygonCreator::AddPolyline(const std::vector<QvGePoint2d>* points,
                                 const std::vector<double>* bulges) {
    if (points == nullptr) {
        return;
    }
    Polyline polyline;
    for (const QvGePoint2d& p : *points) {
        polyline.AppendPoint(p);
    }
    if (bulges != nullptr && !bulges->empty()) {
        QvArray<double>& b = polyline.Bulges(true);
        const std::size_t count = std::min(points->size(), bulges->size());
        for (std::size_t i = 0; i < count; ++i) {
            b[static_cast<int>(i)] = (*bulges)[i];
        }
    }
    m_polylines.push_back(polyline);
}

void PolygonCreator::AddPolyline(const QvArray<QvGePoint2d>* points,
                                 const QvArray<double>* bulges) {
    if (points == nullptr) {
        return;
    }
    m_polylines.emplace_back(points, bulges);
}

void PolygonCreator::AddSegment(const Segment& segment) {
    m_polylines.emplace_back(segment);
}

void PolygonCreator::AddPolygon(const QvArray<QvGePoint2d>& points, const QvArray<double>& bulges,
                                int count) {
    Polygon polygon(Polyline(points, bulges));
    if (!polygon.IsEmpty()) {
        polygon.SetOuterCount(count);
        m_polygons.push_back(polygon);
    }
}

void PolygonCreator::AddPolygon(const QvArray<QvGePoint2d>& points, int count) {
    AddPolygon(points, QvArray<double>(), count);
}

// ---- cleaning ----

void PolygonCreator::NormalizePolylines() {
    const double tol = g_eps.Length() / 1000.0;
    for (auto it = m_polylines.begin(); it != m_polylines.end();) {
        // Normalising treats the vertices as a ring and so drops the vertex that closes a
        // closed part; put it back, or a contour given in one part could never close.
        const bool closed = it->GetPointsNum() > 3 && it->IsPolygon();
        it->Normalize(tol);
        if (closed && it->GetPointsNum() >= 3 && !Near(FirstOf(*it), LastOf(*it))) {
            it->AppendPoint(FirstOf(*it));
        }
        if (it->GetSegNum() == 0) {
            it = m_polylines.erase(it);
        } else {
            ++it;
        }
    }
}

void PolygonCreator::SplitSegmentsOfPolylines() {
    const double eps = g_eps.Length();
    for (auto p = m_polylines.begin(); p != m_polylines.end(); ++p) {
        for (auto q = m_polylines.begin(); q != m_polylines.end(); ++q) {
            if (p == q) {
                continue;
            }
            for (int i = 0; i < q->GetSegNum(); ++i) {
                Segment other;
                if (!q->GetSegment(i, other)) {
                    continue;
                }
                for (int j = 0; j < p->GetSegNum(); ++j) {
                    Segment mine;
                    if (!p->GetSegment(j, mine)) {
                        continue;
                    }
                    QvGePoint2d point;
                    if (!mine.IntersectsInOnePoint(other, point)) {
                        continue;
                    }
                    if (point.distanceTo(mine.PtBeg()) <= eps ||
                        point.distanceTo(mine.PtEnd()) <= eps) {
                        continue;
                    }
                    p->SplitSegment(j, point);
                    ++j;  // the second half starts at the crossing
                }
            }
        }
    }
}

void PolygonCreator::RemoveOverlappedPolylines() {
    std::list<Polyline> parts;
    for (const Polyline& p : m_polylines) {
        if (p.GetSegNum() <= 1) {
            parts.push_back(p);
            continue;
        }
        for (int i = 0; i < p.GetSegNum(); ++i) {
            parts.push_back(p.GetSubPolyline(i, i + 2));
        }
    }
    for (auto it = parts.begin(); it != parts.end();) {
        bool overlapped = false;
        for (auto other = parts.begin(); other != parts.end() && !overlapped; ++other) {
            overlapped = other != it && it->IsOverlappedBy(*other);
        }
        it = overlapped ? parts.erase(it) : std::next(it);
    }
    m_polylines = std::move(parts);
}

// ---- searches ----

bool PolygonCreator::FindLeftBottomPolyline(std::list<Polyline>& list, Polyline& out) {
    const double eps = g_eps.Length();
    double bestX = 3.4028234663852886e38;
    double bestY = 3.4028234663852886e38;
    double bestRise = 0.0;
    auto best = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->GetPointsNum() < 2) {
            continue;
        }
        const QvGePoint2d& first = FirstOf(*it);
        const QvGePoint2d& last = LastOf(*it);
        const bool lastIsLeft =
            last.x < first.x - eps || (std::fabs(last.x - first.x) < eps && last.y < first.y);
        const QvGePoint2d& left = lastIsLeft ? last : first;
        const QvGePoint2d& other = lastIsLeft ? first : last;
        const double rise = other.y - left.y;
        bool better = false;
        if (left.x < bestX - eps) {
            better = true;
        } else if (std::fabs(left.x - bestX) <= eps) {
            if (left.y < bestY - eps) {
                better = true;
            } else if (std::fabs(left.y - bestY) <= eps && rise > bestRise) {
                better = true;
            }
        }
        if (better) {
            best = it;
            bestX = left.x;
            bestY = left.y;
            bestRise = rise;
        }
    }
    if (best == list.end()) {
        return false;
    }
    out = *best;
    list.erase(best);
    if (FirstOf(out).y > LastOf(out).y) {
        out.Reverse(true);
    }
    return true;
}

bool PolygonCreator::FindNextPolyline(const QvGePoint2d& previous, const QvGePoint2d& current,
                                      std::list<Polyline>& list, Polyline& out) {
    const QvGeVector2d incoming = current - previous;
    auto best = list.end();
    bool bestReversed = false;
    double bestAngle = -std::numeric_limits<double>::max();
    for (auto it = list.begin(); it != list.end(); ++it) {
        const int n = it->GetPointsNum();
        if (n < 2) {
            continue;
        }
        const QvArray<QvGePoint2d>& pts = it->Points();
        QvGeVector2d direction;
        bool reversed = false;
        if (Near(pts[0], current)) {
            direction = pts[1] - pts[0];
        } else if (Near(pts[n - 1], current)) {
            direction = pts[n - 2] - pts[n - 1];
            reversed = true;
        } else {
            continue;
        }
        const double angle = GetSignedAngle(incoming, direction);
        if (angle > bestAngle) {
            bestAngle = angle;
            best = it;
            bestReversed = reversed;
        }
    }
    if (best == list.end()) {
        return false;
    }
    out = *best;
    list.erase(best);
    if (bestReversed) {
        out.Reverse(true);
    }
    return true;
}

bool PolygonCreator::FindPrevPolyline(const QvGePoint2d& first, const QvGePoint2d& second,
                                      std::list<Polyline>& list, Polyline& out) {
    const QvGeVector2d reference = first - second;
    auto best = list.end();
    bool bestReversed = false;
    double bestAngle = 2.0 * kPi;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const int n = it->GetPointsNum();
        if (n < 2) {
            continue;
        }
        const QvArray<QvGePoint2d>& pts = it->Points();
        QvGeVector2d direction;
        bool reversed = false;
        if (Near(pts[0], first)) {
            direction = pts[1] - pts[0];
            reversed = true;
        } else if (Near(pts[n - 1], first)) {
            direction = pts[n - 2] - pts[n - 1];
        } else {
            continue;
        }
        const double angle = GetSignedAngle(reference, direction);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = it;
            bestReversed = reversed;
        }
    }
    if (best == list.end()) {
        return false;
    }
    out = *best;
    list.erase(best);
    if (bestReversed) {
        out.Reverse(true);
    }
    return true;
}

// ---- joining ----

void PolygonCreator::CountNesting() {
    for (std::size_t a = 0; a < m_polygons.size(); ++a) {
        for (std::size_t b = 0; b < m_polygons.size(); ++b) {
            if (a == b || m_polygons[b].GetPointsNum() == 0) {
                continue;
            }
            if (m_polygons[a].IsPointInside(m_polygons[b].Points()[0], true, false)) {
                m_polygons[b].SetOuterCount(m_polygons[b].GetOuterCount() + 1);
            }
        }
    }
}

void PolygonCreator::JoinIntoPolygons() {
    NormalizePolylines();
    m_polygons.clear();
    if (m_polylines.empty()) {
        return;
    }
    Polyline chain;
    while (FindLeftBottomPolyline(m_polylines, chain)) {
        std::list<Polyline> work = m_polylines;
        const auto isClosed = [&chain] {
            return chain.GetPointsNum() > 2 && Near(FirstOf(chain), LastOf(chain));
        };
        bool closed = isClosed();
        bool found = true;
        while (!closed && found) {
            const int n = chain.GetPointsNum();
            Polyline part;
            found = FindNextPolyline(chain.Points()[n - 2], chain.Points()[n - 1], work, part);
            if (found) {
                DropLast(chain);
                chain.AppendPolyline(part);
                closed = isClosed();
            } else if (n > 2) {
                // A dead end: back off one vertex and try another continuation.
                found = FindNextPolyline(chain.Points()[n - 3], chain.Points()[n - 2], work, part);
                if (found) {
                    DropLast(chain);
                    DropLast(chain);
                    chain.AppendPolyline(part);
                    closed = isClosed();
                }
            }
        }
        if (closed && chain.GetPointsNum() >= 4) {
            Polygon polygon(chain);
            if (!polygon.IsEmpty()) {
                m_polygons.push_back(polygon);
            }
            m_polylines = std::move(work);
        }
    }
    CountNesting();
}

void PolygonCreator::JoinIntoPolygonsSimple() {
    m_polygons.clear();
    if (m_polylines.empty()) {
        return;
    }
    std::vector<Polyline> chains;
    chains.push_back(m_polylines.front());
    m_polylines.pop_front();
    for (std::size_t k = 0; k < chains.size();) {
        if (chains[k].GetPointsNum() < 2) {
            chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            Polyline& chain = chains[k];
            bool attached = true;
            while (attached) {
                attached = false;
                for (auto it = m_polylines.begin(); it != m_polylines.end();) {
                    if (it->GetPointsNum() <= 1) {
                        it = m_polylines.erase(it);
                        continue;
                    }
                    Polyline part = *it;
                    const QvGePoint2d first = FirstOf(chain);
                    const QvGePoint2d last = LastOf(chain);
                    bool used = true;
                    if (Near(FirstOf(part), last)) {
                        DropLast(chain);
                        chain.AppendPolyline(part);
                    } else if (Near(LastOf(part), first)) {
                        DropLast(part);
                        part.AppendPolyline(chain);
                        chain = part;
                    } else if (Near(LastOf(part), last)) {
                        DropLast(part);
                        part.Reverse(true);
                        chain.AppendPolyline(part);
                    } else if (Near(FirstOf(part), first)) {
                        part.Reverse(true);
                        DropLast(part);
                        part.AppendPolyline(chain);
                        chain = part;
                    } else {
                        used = false;
                    }
                    if (used) {
                        attached = true;
                        it = m_polylines.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            ++k;
        }
        if (k == chains.size() && !m_polylines.empty()) {
            chains.push_back(m_polylines.front());
            m_polylines.pop_front();
        }
    }
    for (const Polyline& chain : chains) {
        if (!chain.IsPolygon()) {
            continue;
        }
        Polygon polygon(chain);
        if (!polygon.IsNil()) {
            m_polygons.push_back(polygon);
        }
    }
    CountNesting();
}

// ---- polygon set operations ----

void PolygonCreator::CheckAndRemoveInnerPolygons() {
    const double eps = g_eps.Length();
    for (Polygon& p : m_polygons) {
        p.SetOuterCount(0);
    }
    for (std::size_t a = 0; a < m_polygons.size(); ++a) {
        Polygon& p = m_polygons[a];
        for (std::size_t b = 0; b < m_polygons.size() && p.GetOuterCount() == 0; ++b) {
            Polygon& q = m_polygons[b];
            if (a == b || q.GetOuterCount() != 0) {
                continue;
            }
            QvGePoint2d pMin, pMax, qMin, qMax;
            p.GetGeomExtents(pMin, pMax);
            q.GetGeomExtents(qMin, qMax);
            if (pMin.x > qMin.x - eps && pMax.x < qMax.x + eps) {
                if (p.CheckInterfering(q, nullptr, nullptr, nullptr) == Polygon::eInsideOther) {
                    p.SetOuterCount(p.GetOuterCount() + 1);
                }
            } else if (qMin.x > pMin.x - eps && qMax.x < pMax.x + eps) {
                if (p.CheckInterfering(q, nullptr, nullptr, nullptr) == Polygon::eOtherInside) {
                    q.SetOuterCount(q.GetOuterCount() + 1);
                }
            }
        }
    }
    std::erase_if(m_polygons, [](const Polygon& p) { return p.GetOuterCount() != 0; });
}

const Polygon* PolygonCreator::FindFurthestLeftPolygon(const std::vector<Polygon>& polygons) {
    const Polygon* best = nullptr;
    Segment bestSegment;
    for (const Polygon& p : polygons) {
        const JoinSegment edge = FindFurthestLeftSegment(&p);
        if (!edge.IsSet()) {
            continue;
        }
        const Segment s(edge.Start(), edge.End());
        if (best == nullptr || FurtherLeft(s, bestSegment)) {
            best = &p;
            bestSegment = s;
        }
    }
    if (best == nullptr && !polygons.empty()) {
        best = &polygons.front();
    }
    return best;
}

PolygonCreator::JoinSegment PolygonCreator::FindFurthestLeftSegment(const Polygon* polygon) {
    if (polygon == nullptr || polygon->GetSegNum() == 0) {
        return {};
    }
    const int n = polygon->GetSegNum();
    int best = 0;
    for (int i = 1; i < n; ++i) {
        if (FurtherLeft(polygon->GetSegment(i), polygon->GetSegment(best))) {
            best = i;
        }
    }
    const Segment s = polygon->GetSegment(best);
    if (s.PtEnd().y < s.PtBeg().y) {
        return {polygon, (best + 1) % polygon->GetPointsNum(), true};
    }
    return {polygon, best, false};
}

bool PolygonCreator::AddAdjacentSegments(const QvGePoint2d& point, const Polygon& polygon,
                                         std::vector<JoinSegment>& edges) {
    const int n = polygon.GetPointsNum();
    const QvArray<QvGePoint2d>& pts = polygon.Points();
    bool atVertex = false;
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        if (Near(pts[i], point)) {
            edges.push_back({&polygon, i, false});
            edges.push_back({&polygon, i, true});
            atVertex = true;
        } else if (!Near(pts[next], point) && IsPointOnSegment(point, pts[i], pts[next])) {
            edges.push_back({&polygon, i, false});
            edges.push_back({&polygon, next, true});
        }
    }
    return atVertex;
}

bool PolygonCreator::JoinAdjacentPolygon(Polygon& out) {
    if (m_polygons.empty()) {
        return false;
    }
    for (const Polygon& p : m_polygons) {
        if (!p.IsNormalized()) {
            return false;
        }
    }
    const JoinSegment start = FindFurthestLeftSegment(FindFurthestLeftPolygon(m_polygons));
    if (!start.IsSet()) {
        return false;
    }
    const double eps = g_eps.Length();
    const double angleTol = g_eps.Angle();
    struct Taken {
        JoinSegment edge;
        QvGePoint2d from;
    };
    std::vector<Taken> taken;
    std::set<const Polygon*> absorbed{start.polygon};
    QvArray<QvGePoint2d> points;
    QvArray<double> bulges;
    points.append(start.Start());
    if (start.Bulge() != 0.0) {
        bulges.append(start.Bulge());
    }
    taken.push_back({start, start.Start()});
    QvGePoint2d previous = start.Start();
    QvGePoint2d current = start.End();
    JoinSegment edge = start;
    bool pulledBack = false;
    double turning = 0.0;
    bool closed = false;
    int totalVertices = 0;
    for (const Polygon& p : m_polygons) {
        totalVertices += p.GetPointsNum();
    }
    // Each edge can be taken once from each of its points; more steps mean a walk in circles.
    const int stepLimit = 4 * totalVertices + 16;
    for (int step = 0; step < stepLimit && !closed; ++step) {
        std::vector<JoinSegment> candidates;
        if (!pulledBack) {
            candidates.push_back(edge.Next());
        }
        for (const Polygon& p : m_polygons) {
            if (!pulledBack && &p == edge.polygon) {
                continue;
            }
            QvGePoint2d lo, hi;
            p.GetGeomExtents(lo, hi);
            if (IsPointInExtents(current, lo, hi) && AddAdjacentSegments(current, p, candidates)) {
                absorbed.insert(&p);
            }
        }
        const QvGeVector2d incoming = current - previous;
        const JoinSegment* best = nullptr;
        double bestAngle = 0.0;
        for (const JoinSegment& c : candidates) {
            const bool already = std::any_of(taken.begin(), taken.end(), [&](const Taken& t) {
                return t.edge.polygon == c.polygon && t.edge.index == c.index &&
                       t.edge.reversed == c.reversed && Near(t.from, current);
            });
            if (already) {
                continue;
            }
            double angle = GetSignedAngle(incoming, c.Vector());
            if (angle > kPi - angleTol) {
                angle -= 2.0 * kPi;  // turning back is the least preferred turn
            }
            if (best == nullptr) {
                best = &c;
                bestAngle = angle;
            } else if (std::fabs(angle - bestAngle) < angleTol) {
                const double d = c.End().distanceTo(current);
                if (d > eps && d < best->End().distanceTo(current)) {
                    best = &c;
                    bestAngle = angle;
                }
            } else if (angle > bestAngle) {
                best = &c;
                bestAngle = angle;
            }
        }
        if (best == nullptr) {
            return false;
        }
        QvGePoint2d end = best->End();
        pulledBack = false;
        // Stop at the first vertex of any polygon that lies on the way.
        QvDbExtents way;
        way.addPoint(QvGePoint3d(current.x, current.y, 0.0));
        way.addPoint(QvGePoint3d(end.x, end.y, 0.0));
        for (const Polygon& p : m_polygons) {
            if (!ExtentsIntersect(p.GetGeomExtents(), way)) {
                continue;
            }
            for (int i = 0; i < p.GetPointsNum(); ++i) {
                bool between = false;
                if (IsPointOnSegment(p.Points()[i], current, end, &between) && between) {
                    end = p.Points()[i];
                    pulledBack = true;
                }
            }
        }
        taken.push_back({*best, current});
        turning += bestAngle;
        points.append(current);
        if (best->Bulge() != 0.0) {
            while (bulges.length() < points.length() - 1) {
                bulges.append(0.0);
            }
            bulges.append(best->Bulge());
        }
        edge = *best;
        previous = current;
        current = end;
        closed = Near(current, points[0]) || IsPointOnSegment(points[0], previous, current);
        if (std::fabs(turning) > 62.83185307179586) {
            return false;
        }
    }
    if (!closed) {
        return false;
    }
    out = Polygon(Polyline(points, bulges));
    for (Polygon& p : m_polygons) {
        if (absorbed.count(&p) != 0) {
            p = Polygon();
        }
    }
    std::erase_if(m_polygons, [&out](const Polygon& p) {
        return p.GetPointsNum() == 0 || p.Interfere(out, false);
    });
    return true;
}

bool PolygonCreator::JoinAdjacentPolygons() {
    std::vector<Polygon> outlines;
    Polygon outline;
    while (JoinAdjacentPolygon(outline)) {
        outlines.push_back(outline);
    }
    if (outlines.empty()) {
        return false;
    }
    m_polygons = std::move(outlines);
    return true;
}

bool PolygonCreator::MergeContoursWithCommonSegment(Polygon& polygon, Polygon& other) {
    if (!ExtentsIntersect(polygon.GetGeomExtents(), other.GetGeomExtents())) {
        return false;
    }
    const double tol = g_eps.LengthMM();
    const auto meet = [tol](const QvGePoint2d& a, const QvGePoint2d& b) {
        return a.distanceTo(b) < tol;
    };
    const int na = polygon.GetPointsNum();
    const int nb = other.GetPointsNum();
    if (na < 2 || nb < 2) {
        return false;
    }
    for (int i = 0; i < na; ++i) {
        const QvGePoint2d ai = polygon.Points()[i];
        const QvGePoint2d ai1 = polygon.Points()[(i + 1) % na];
        for (int j = 0; j < nb; ++j) {
            const QvGePoint2d bj = other.Points()[j];
            const QvGePoint2d bj1 = other.Points()[(j + 1) % nb];
            const bool sameWay = meet(ai, bj) && meet(ai1, bj1);
            const bool oppositeWay = meet(ai, bj1) && meet(ai1, bj);
            if (!sameWay && !oppositeWay) {
                continue;
            }
            // Dropping the last vertex keeps the bulges: the neighbour contour continues from
            // the same point.
            Polygon merged = polygon;
            merged.Reindex(i + 1);
            merged.Polyline::Cut(na - 1);
            Polygon rest = other;
            if (sameWay) {
                // The other contour runs the other way round: walk it backwards from the
                // shared vertex, so that both ends of the common edge stay in the outline.
                rest.Reindex((j + 1) % nb);
                rest.Reverse();
            } else {
                rest.Reindex((j + 1) % nb);
            }
            rest.Polyline::Cut(nb - 1);
            merged.AppendPolyline(rest.GetPolyline());
            const bool normalized = polygon.IsNormalized();
            const int outerCount = polygon.GetOuterCount();
            polygon = Polygon(merged.GetPolyline(), true);  // fresh extents: the union of both
            polygon.SetOuterCount(outerCount);
            if (normalized) {
                polygon.SetNormalized();
            }
            return true;
        }
    }
    return false;
}

void PolygonCreator::MergePolygons(std::vector<Polygon>& polygons, EMergeMode /*mode*/) {
    std::vector<Polygon> result;
    while (polygons.size() >= 2) {
        Polygon p = polygons.back();
        polygons.pop_back();
        bool merged = true;
        while (merged) {
            merged = false;
            for (std::size_t k = polygons.size(); k-- > 0;) {
                if (MergeContoursWithCommonSegment(p, polygons[k])) {
                    polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(k));
                    merged = true;
                    break;
                }
            }
        }
        result.push_back(p);
    }
    if (polygons.size() == 1) {
        result.push_back(polygons.front());
    }
    polygons = std::move(result);
}

}  // namespace ZeftGe
