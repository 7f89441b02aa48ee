#include "sharedmodel/polybool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {
namespace {

double Tol() {
    return g_eps.LengthMM();
}

double EntryOr0(const QvArray<double>& list, int i) {
    return i < list.length() ? list[i] : 0.0;
}
int EntryOr0(const QvArray<int>& list, int i) {
    return i < list.length() ? list[i] : 0;
}

// Vertices, bulges and attributes gathered one vertex at a time; the segment that leaves a
// vertex owns its bulge and attribute.
struct RingData {
    QvArray<QvGePoint2d> points;
    QvArray<double> bulges;
    QvArray<int> attrs;

    void Push(const QvGePoint2d& p, double bulge, int attr) {
        points.append(p);
        bulges.append(bulge);
        attrs.append(attr);
    }
    // Already clean: parts of a normalised contour.
    Polygon AsPolygon(int outerCount) const {
        Polyline line(points, bulges);
        line.Attrs() = attrs;
        Polygon polygon(line, true);
        polygon.SetNormalized();
        polygon.SetOuterCount(outerCount);
        return polygon;
    }
};

void PushVertex(RingData& ring, const Polygon& src, int i) {
    ring.Push(src.Points()[i], EntryOr0(src.Bulges(), i), EntryOr0(src.Attrs(), i));
}

// Vertices i..j (i < j); the closing edge j -> i is the diagonal, straight and plain.
Polygon KeptPart(const Polygon& src, int i, int j) {
    RingData ring;
    for (int k = i; k <= j; ++k) PushVertex(ring, src, k);
    ring.bulges[ring.bulges.length() - 1] = 0.0;
    ring.attrs[ring.attrs.length() - 1] = 0;
    return ring.AsPolygon(src.GetOuterCount());
}

// Vertices 0..i and j..n-1; the edge i -> j is the diagonal.
Polygon CutPart(const Polygon& src, int i, int j) {
    RingData ring;
    const int n = src.GetPointsNum();
    for (int k = 0; k <= i; ++k) PushVertex(ring, src, k);
    ring.bulges[i] = 0.0;
    ring.attrs[i] = 0;
    for (int k = j; k < n; ++k) PushVertex(ring, src, k);
    return ring.AsPolygon(src.GetOuterCount());
}

// ---- x-monotone decomposition ----

enum VertexKind { kStart = 0, kSplit = 1, kEnd = 2, kMerge = 3, kRegular = 4 };

bool PointPrecedes(const QvGePoint2d& a, const QvGePoint2d& b, double tol) {
    if (a.x < b.x - tol)
        return true;
    if (b.x < a.x - tol)
        return false;
    return a.y < b.y;
}

struct Cursor {
    int index = 0;
    bool reversed = false;
    int Next(int n) const { return reversed ? (index + n - 1) % n : (index + 1) % n; }
};

VertexKind KindOf(const QvGePoint2d& p, const QvGePoint2d& v, const QvGePoint2d& n, double tol) {
    const double cross = (v - p).crossProduct(n - v);
    if (p.x > v.x + tol && n.x >= v.x - tol)
        return cross > 0.0 ? kStart : kSplit;
    if (p.x < v.x + tol && n.x < v.x + tol)
        return cross > 0.0 ? kEnd : kMerge;
    return kRegular;
}

// Strict orientation of c relative to the line a-b, scaled so that tol is a distance.
int Side(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c, double tol) {
    const QvGeVector2d ab = b - a;
    const double len = ab.length();
    if (len <= 0.0)
        return 0;
    const double d = ab.crossProduct(c - a) / len;
    return d > tol ? 1 : (d < -tol ? -1 : 0);
}

// A diagonal must run inside the contour without touching any edge other than those at its
// ends; the sweep can propose one that does not when the contour is unusual.
bool IsValidDiagonal(const Polygon& polygon, int a, int b, double tol) {
    const int n = polygon.GetPointsNum();
    if (a == b || (a + 1) % n == b || (b + 1) % n == a)
        return false;
    const QvArray<QvGePoint2d>& pts = polygon.Points();
    const QvGePoint2d& p = pts[a];
    const QvGePoint2d& q = pts[b];
    if (p.distanceTo(q) <= tol)
        return false;
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        if (k == a || k == b || k1 == a || k1 == b)
            continue;
        const QvGePoint2d& c = pts[k];
        const QvGePoint2d& d = pts[k1];
        const int s1 = Side(p, q, c, tol);
        const int s2 = Side(p, q, d, tol);
        const int s3 = Side(c, d, p, tol);
        const int s4 = Side(c, d, q, tol);
        if (s1 * s2 <= 0 && s3 * s4 <= 0 && !(s1 == 0 && s2 == 0 && s3 == 0 && s4 == 0))
            return false;
        // Collinear edge overlapping the diagonal.
        if (s1 == 0 && s2 == 0 && IsPointOnSegment(c, p, q, nullptr, tol))
            return false;
    }
    const QvGePoint2d mid((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
    return polygon.IsPointInside(mid, true, false);
}

struct Diagonal {
    int piece = 0;
    int first = 0;
    int second = 0;
    QvGePoint2d key;
};

void AddDiagonal(std::vector<Diagonal>& list, const Polygon& polygon, int first, int second,
                 double tol) {
    if (!IsValidDiagonal(polygon, first, second, tol))
        return;
    const QvGePoint2d key = polygon.Points()[first];
    for (Diagonal& d : list) {
        if (!PointPrecedes(d.key, key, tol) && !PointPrecedes(key, d.key, tol)) {
            d = Diagonal{0, first, second, key};
            return;
        }
    }
    list.push_back(Diagonal{0, first, second, key});
}

// Joins the vertex to the walker whose current edge passes nearest; -1 when none is active.
int NearestWalker(const std::vector<Cursor>& walkers, const QvArray<QvGePoint2d>& pts,
                  const QvGePoint2d& v) {
    const int n = pts.length();
    int best = -1;
    double bestDistance = 3.4028234663852886e38;
    for (int w = 0; w < static_cast<int>(walkers.size()); ++w) {
        const double d =
            DistanceToSegment(v, pts[walkers[w].index], pts[walkers[w].Next(n)], nullptr);
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

// Cuts the counter-clockwise piece along a diagonal from its first split vertex to the nearest
// vertex left of it that it can see (from a merge vertex to the nearest one right of it); the
// piece keeps one side, `rest` receives the other. False when there is no such vertex.
bool SplitAtTurningVertex(Polygon& piece, Polygon& rest, double tol) {
    const int n = piece.GetPointsNum();
    const QvArray<QvGePoint2d>& pts = piece.Points();
    for (int v = 0; v < n; ++v) {
        const VertexKind kind = KindOf(pts[(v + n - 1) % n], pts[v], pts[(v + 1) % n], tol);
        if (kind != kSplit && kind != kMerge)
            continue;
        const double sign = kind == kSplit ? 1.0 : -1.0;
        std::vector<int> candidates;
        for (int u = 0; u < n; ++u)
            if (sign * (pts[v].x - pts[u].x) > tol)
                candidates.push_back(u);
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            return sign * (pts[v].x - pts[a].x) < sign * (pts[v].x - pts[b].x);
        });
        for (int u : candidates) {
            if (!IsValidDiagonal(piece, v, u, tol))
                continue;
            const int i = std::min(u, v);
            const int j = std::max(u, v);
            rest = CutPart(piece, i, j);
            piece = KeptPart(piece, i, j);
            return true;
        }
    }
    return false;
}

// ---- intersection by slabs ----

double ChainKey(const std::vector<Segment>& chain, double tol) {
    if (chain.empty())
        return 0.0;
    const double span = chain.back().PtEnd().x - chain.front().PtBeg().x;
    if (span <= tol)
        return chain.front().PtBeg().y;
    double sum = 0.0;
    for (const Segment& s : chain)
        sum += (s.PtEnd().x - s.PtBeg().x) * (s.PtBeg().y + s.PtEnd().y) / 2.0;
    return sum / span;
}

// Builds a closed contour from segments handed over in order, bridging gaps with straight
// segments.
class RingBuilder {
  public:
    explicit RingBuilder(double tol) : m_tol(tol) {}

    void ConnectTo(const QvGePoint2d& p) {
        if (m_ring.points.isEmpty() || m_ring.points.last().distanceTo(p) > m_tol)
            m_ring.Push(p, 0.0, 0);
    }
    void Add(const Segment& s) {
        ConnectTo(s.PtBeg());
        const int last = m_ring.points.length() - 1;
        m_ring.bulges[last] = s.Bulge();
        m_ring.attrs[last] = s.Attr();
        m_ring.Push(s.PtEnd(), 0.0, 0);
    }
    Polygon Finish() const {
        Polyline line(m_ring.points, m_ring.bulges);
        line.Attrs() = m_ring.attrs;
        return Polygon(line);
    }

  private:
    double m_tol;
    RingData m_ring;
};

struct Strip {
    std::vector<Segment> lower;
    std::vector<Segment> upper;
};

class StripCollector {
  public:
    explicit StripCollector(double tol) : m_tol(tol) {}

    void Add(const std::vector<Segment>& lower, const std::vector<Segment>& upper) {
        const QvGePoint2d ls = lower.front().PtBeg();
        const QvGePoint2d us = upper.front().PtBeg();
        if (!m_open.empty()) {
            const Strip& r = m_open.back();
            const QvGePoint2d le = r.lower.back().PtEnd();
            const QvGePoint2d ue = r.upper.back().PtEnd();
            if (std::fabs(ls.y - us.y) < m_tol) {
                Flush();
            } else if (ls.x > le.x + m_tol || us.x > ue.x + m_tol) {
                Flush();
            } else {
                const double highEnd = std::max(le.y, ue.y);
                const double lowEnd = std::min(le.y, ue.y);
                const double highStart = std::max(ls.y, us.y);
                const double lowStart = std::min(ls.y, us.y);
                if (highEnd - m_tol < lowStart || lowEnd + m_tol > highStart)
                    Flush();
            }
        }
        m_open.push_back(Strip{lower, upper});
        if (std::fabs(lower.back().PtEnd().y - upper.back().PtEnd().y) < m_tol)
            Flush();
    }

    // Closes the open strips into one group; its polygon is built only when asked for.
    void Flush() {
        if (m_open.empty())
            return;
        m_groups.push_back(std::move(m_open));
        m_open.clear();
    }

    bool HasStrips() const { return !m_open.empty() || !m_groups.empty(); }

    // Appends the polygons of the groups (nil ones left out).
    void Build(std::vector<Polygon>& out) const {
        for (const std::vector<Strip>& group : m_groups) {
            Polygon polygon = Ring(group);
            if (!polygon.IsNil())
                out.push_back(std::move(polygon));
        }
    }

  private:
    Polygon Ring(const std::vector<Strip>& strips) const {
        RingBuilder ring(m_tol);
        const Strip& first = strips.front();
        if (std::fabs(first.upper.front().PtBeg().y - first.lower.front().PtBeg().y) > m_tol)
            ring.Add(Segment(first.lower.front().PtBeg(), first.upper.front().PtBeg()));
        for (const Strip& s : strips) {
            ring.ConnectTo(s.upper.front().PtBeg());
            for (const Segment& seg : s.upper) ring.Add(seg);
        }
        const Strip& last = strips.back();
        if (std::fabs(last.upper.back().PtEnd().y - last.lower.back().PtEnd().y) > m_tol)
            ring.Add(Segment(last.upper.back().PtEnd(), last.lower.back().PtEnd()));
        for (auto s = strips.rbegin(); s != strips.rend(); ++s) {
            ring.ConnectTo(s->lower.back().PtEnd());
            for (auto seg = s->lower.rbegin(); seg != s->lower.rend(); ++seg) {
                Segment r = *seg;
                r.Reverse();
                ring.Add(r);
            }
        }
        return ring.Finish();
    }

    double m_tol;
    std::vector<Strip> m_open;
    std::vector<std::vector<Strip>> m_groups;
};

// One boundary chain of an x-monotone polygon, walked away from its leftmost vertex.
class ChainWalk {
  public:
    ChainWalk(const Polygon& polygon, int startVertex, bool backward, double maxX)
        : m_polygon(&polygon),
          m_n(polygon.GetPointsNum()),
          m_backward(backward),
          m_maxX(maxX),
          m_current(backward ? (startVertex + m_n - 1) % m_n : startVertex) {}

    // The segments of the chain over the slab x0..x1, cut to it, into `chain`.
    void Slab(double x0, double x1, std::vector<Segment>& chain) {
        if (m_indices.empty())
            m_indices.push_back(m_current);
        while (static_cast<int>(m_indices.size()) < m_n) {
            const double endX = Seg(m_indices.back()).PtEnd().x;
            if (!(endX < x1 && endX < m_maxX))
                break;
            m_indices.push_back(Next(m_indices.back()));
        }
        chain.clear();
        m_collapsed.clear();
        for (int k : m_indices) {
            const Segment whole = Seg(k);
            Segment piece = whole;
            piece.Clip(QvGePoint2d::kOrigin, QvGeVector2d(1.0, 0.0), x0, x1);
            const bool gone = piece.IsNull();
            if (gone) {
                // A vertical edge inside the chain stays as it is; at either end it is dropped.
                piece = whole;
            } else if (!SameEnds(piece, whole)) {
                // A piece of an arc is not an arc of the same bulge: keep its chord; the
                // attribute tells the output which arc it came from.
                piece.SetBulge(0.0);
            }
            chain.push_back(piece);
            m_collapsed.push_back(gone ? 1 : 0);
        }
        std::size_t back = chain.size();
        while (back > 0 && m_collapsed[back - 1] != 0) --back;
        chain.resize(back);
        std::size_t front = 0;
        while (front < back && m_collapsed[front] != 0) ++front;
        chain.erase(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(front));
    }

    void Restart() {
        if (!m_indices.empty())
            m_current = m_indices.back();
        m_indices.clear();
    }

  private:
    Segment Seg(int k) const {
        Segment s = m_polygon->GetSegment(k);
        if (m_backward)
            s.Reverse();
        return s;
    }
    int Next(int k) const { return m_backward ? (k + m_n - 1) % m_n : (k + 1) % m_n; }
    static bool Same(const QvGePoint2d& a, const QvGePoint2d& b) {
        return a.x == b.x && a.y == b.y;
    }
    static bool SameEnds(const Segment& a, const Segment& b) {
        return (Same(a.PtBeg(), b.PtBeg()) && Same(a.PtEnd(), b.PtEnd())) ||
               (Same(a.PtBeg(), b.PtEnd()) && Same(a.PtEnd(), b.PtBeg()));
    }

    const Polygon* m_polygon;
    int m_n;
    bool m_backward;
    double m_maxX;
    int m_current;
    std::vector<int> m_indices;
    std::vector<char> m_collapsed;
};

std::vector<double> Events(const Polygon& a, const Polygon& b, double tol) {
    std::vector<double> xs;
    QvGePoint2d minA;
    QvGePoint2d maxA;
    QvGePoint2d minB;
    QvGePoint2d maxB;
    a.GetGeomExtents(minA, maxA);
    b.GetGeomExtents(minB, maxB);
    xs.push_back(minA.x);
    xs.push_back(maxA.x);
    xs.push_back(minB.x);
    xs.push_back(maxB.x);
    const int na = a.GetPointsNum();
    const int nb = b.GetPointsNum();
    std::vector<Segment> segsB;
    std::vector<QvDbExtents> boxesB;
    for (int j = 0; j < nb; ++j) {
        segsB.push_back(b.GetSegment(j));
        QvDbExtents box;
        segsB.back().GetGeomExtents(box);
        boxesB.push_back(box);
    }
    for (int i = 0; i < na; ++i) {
        const Segment s = a.GetSegment(i);
        QvDbExtents box;
        s.GetGeomExtents(box);
        for (int j = 0; j < nb; ++j) {
            // Chords only: a box test is exact enough to skip pairs far apart.
            if (box.maxPoint().x < boxesB[j].minPoint().x - tol ||
                boxesB[j].maxPoint().x < box.minPoint().x - tol ||
                box.maxPoint().y < boxesB[j].minPoint().y - tol ||
                boxesB[j].maxPoint().y < box.minPoint().y - tol)
                continue;
            QvGePoint2d p;
            if (s.IntersectsInOnePoint(segsB[j], p))
                xs.push_back(p.x);
        }
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> events;
    for (double x : xs) {
        if (events.empty() || x - events.back() >= tol)
            events.push_back(x);
    }
    return events;
}

int LeftmostVertex(const Polygon& polygon) {
    const QvArray<QvGePoint2d>& pts = polygon.Points();
    int best = 0;
    for (int i = 1; i < pts.length(); ++i)
        if (pts[i].x < pts[best].x)
            best = i;
    return best;
}

bool BoxesOverlap(const Polygon& a, const Polygon& b) {
    QvGePoint2d minA;
    QvGePoint2d maxA;
    QvGePoint2d minB;
    QvGePoint2d maxB;
    a.GetGeomExtents(minA, maxA);
    b.GetGeomExtents(minB, maxB);
    return !(maxA.x < minB.x || maxB.x < minA.x || maxA.y < minB.y || maxB.y < minA.y);
}

void Append(std::vector<Polygon>& to, std::vector<Polygon>& from) {
    for (Polygon& p : from) to.push_back(std::move(p));
}

}  // namespace

bool IsAxMonotonous(const Polygon& polygon) {
    const int n = polygon.GetPointsNum();
    if (n <= 3)
        return true;
    const double tol = Tol();
    const QvArray<QvGePoint2d>& pts = polygon.Points();
    int last = 0;
    int changes = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = pts[(i + 1) % n].x - pts[i].x;
        const int sign = dx < -tol ? -1 : (dx > tol ? 1 : 0);
        if (sign == 0)
            continue;
        if (last != 0 && sign != last)
            ++changes;
        last = sign;
    }
    return changes <= 2;
}

void ConvertToAxMonotonePolygon(Polygon& polygon, std::vector<Polygon>& out) {
    out.clear();
    if (!polygon.IsNormalized())
        polygon.Normalize();
    const int n = polygon.GetPointsNum();
    if (n < 4 || IsAxMonotonous(polygon))
        return;
    if (!polygon.IsCounterClockwise())
        polygon.Reverse();
    const double tol = Tol();
    const QvArray<QvGePoint2d>& pts = polygon.Points();

    std::vector<VertexKind> kinds(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        kinds[static_cast<std::size_t>(i)] =
            KindOf(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], tol);
    auto kind = [&](int i) { return kinds[static_cast<std::size_t>(i)]; };
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return PointPrecedes(pts[a], pts[b], tol); });

    std::vector<Diagonal> diagonals;
    std::vector<Cursor> walkers;
    for (int v : order) {
        const QvGePoint2d& p = pts[v];
        if (kind(v) == kStart) {
            walkers.push_back(Cursor{v, false});
            walkers.push_back(Cursor{v, true});
        } else if (kind(v) == kSplit) {
            const int w = NearestWalker(walkers, pts, p);
            if (w >= 0)
                AddDiagonal(diagonals, polygon, walkers[static_cast<std::size_t>(w)].index, v, tol);
        }
        for (auto it = walkers.begin(); it != walkers.end();) {
            for (int steps = 0; steps < n && pts[it->index].x < p.x - tol &&
                                (kind(it->index) == kRegular || kind(it->index) == kStart);
                 ++steps)
                it->index = it->Next(n);
            if (pts[it->index].x < p.x - tol)
                it = walkers.erase(it);
            else
                ++it;
        }
    }
    walkers.clear();
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
        const int v = *o;
        const QvGePoint2d& p = pts[v];
        if (kind(v) == kEnd) {
            walkers.push_back(Cursor{v, false});
            walkers.push_back(Cursor{v, true});
        } else if (kind(v) == kMerge) {
            const int w = NearestWalker(walkers, pts, p);
            if (w >= 0)
                AddDiagonal(diagonals, polygon, v, walkers[static_cast<std::size_t>(w)].index, tol);
        }
        for (auto it = walkers.begin(); it != walkers.end();) {
            for (int steps = 0; steps < n && pts[it->index].x > p.x + tol &&
                                (kind(it->index) == kRegular || kind(it->index) == kEnd);
                 ++steps)
                it->index = it->Next(n);
            if (pts[it->index].x > p.x + tol)
                it = walkers.erase(it);
            else
                ++it;
        }
    }
    std::stable_sort(diagonals.begin(), diagonals.end(), [&](const Diagonal& a, const Diagonal& b) {
        return PointPrecedes(a.key, b.key, tol);
    });

    std::vector<Polygon> pieces{polygon};
    for (std::size_t d = 0; d < diagonals.size(); ++d) {
        const Diagonal cur = diagonals[d];
        if (cur.piece < 0)
            continue;
        const Polygon& src = pieces[static_cast<std::size_t>(cur.piece)];
        const int m = src.GetPointsNum();
        const int i = std::min(cur.first, cur.second);
        const int j = std::max(cur.first, cur.second);
        if (j - i < 2 || (i == 0 && j == m - 1))
            continue;
        Polygon kept = KeptPart(src, i, j);
        Polygon copy = CutPart(src, i, j);
        pieces[static_cast<std::size_t>(cur.piece)] = std::move(kept);
        pieces.push_back(std::move(copy));
        const int copyIndex = static_cast<int>(pieces.size()) - 1;
        for (std::size_t e = d + 1; e < diagonals.size(); ++e) {
            Diagonal& later = diagonals[e];
            if (later.piece != cur.piece)
                continue;
            const auto inKept = [&](int k) { return k >= i && k <= j; };
            const auto inCopy = [&](int k) { return k <= i || k >= j; };
            if (inKept(later.first) && inKept(later.second)) {
                later.first -= i;
                later.second -= i;
            } else if (inCopy(later.first) && inCopy(later.second)) {
                later.piece = copyIndex;
                if (later.first > i)
                    later.first -= j - i - 1;
                if (later.second > i)
                    later.second -= j - i - 1;
            } else {
                // Crosses the diagonal just used: no longer inside one piece.
                later.piece = -1;
            }
        }
    }
    // The sweep joins a split or merge vertex only to a walker still active; with several
    // notches one behind the other none may be left, and the piece stays non-monotone. Such
    // pieces are cut further at their split and merge vertices.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        for (int guard = 0; guard < n && !IsAxMonotonous(pieces[k]); ++guard) {
            Polygon rest;
            if (!SplitAtTurningVertex(pieces[k], rest, tol))
                break;
            pieces.push_back(std::move(rest));
        }
    }
    polygon = pieces.front();
    for (std::size_t k = 1; k < pieces.size(); ++k)
        if (pieces[k].GetPointsNum() >= 3)
            out.push_back(std::move(pieces[k]));
}

void ConvertToAxMonotonePolygons(std::vector<Polygon>& polygons) {
    std::vector<Polygon> collected;
    std::vector<Polygon> pieces;
    for (Polygon& polygon : polygons) {
        ConvertToAxMonotonePolygon(polygon, pieces);
        Append(collected, pieces);
    }
    Append(polygons, collected);
}

bool CalcIntersection(const Polygon& polygon, const Polygon& other, std::vector<Polygon>* common,
                      std::vector<Polygon>* thisOnly, std::vector<Polygon>* otherOnly) {
    if (polygon.GetPointsNum() < 2 || other.GetPointsNum() < 2)
        return false;
    const double tol = Tol();
    // Boxes that share no area cannot give a common part: skip the sweep.
    QvGePoint2d minA;
    QvGePoint2d maxA;
    QvGePoint2d minB;
    QvGePoint2d maxB;
    polygon.GetGeomExtents(minA, maxA);
    other.GetGeomExtents(minB, maxB);
    if (std::min(maxA.x, maxB.x) - std::max(minA.x, minB.x) < tol ||
        std::min(maxA.y, maxB.y) - std::max(minA.y, minB.y) < tol)
        return false;
    const std::vector<double> events = Events(polygon, other, tol);

    const Polygon* polys[2] = {&polygon, &other};
    std::vector<ChainWalk> chains;
    for (int k = 0; k < 2; ++k) {
        QvGePoint2d lo;
        QvGePoint2d hi;
        polys[k]->GetGeomExtents(lo, hi);
        const int start = LeftmostVertex(*polys[k]);
        chains.emplace_back(*polys[k], start, false, hi.x);
        chains.emplace_back(*polys[k], start, true, hi.x);
    }

    StripCollector both(tol);
    StripCollector onlyThis[2] = {StripCollector(tol), StripCollector(tol)};
    StripCollector onlyOther[2] = {StripCollector(tol), StripCollector(tol)};

    struct Entry {
        double key;
        std::size_t chain;
        unsigned owners;
    };
    std::vector<std::vector<Segment>> slabChains(chains.size());
    std::vector<Entry> entries;
    entries.reserve(chains.size());
    for (std::size_t e = 0; e + 1 < events.size(); ++e) {
        const double x0 = events[e];
        const double x1 = events[e + 1];
        entries.clear();
        for (std::size_t c = 0; c < chains.size(); ++c) {
            chains[c].Slab(x0, x1, slabChains[c]);
            if (slabChains[c].empty())
                continue;
            const double key = ChainKey(slabChains[c], tol);
            const unsigned owner = c < 2 ? 1u : 2u;
            auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& en) {
                return std::fabs(en.key - key) <= tol;
            });
            if (same != entries.end())
                same->owners ^= owner;
            else
                entries.push_back(Entry{key, c, owner});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
        if (entries.size() >= 2) {
            bool inThis = false;
            bool inOther = false;
            int thisStrips = 0;
            int otherStrips = 0;
            for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
                if (entries[k].owners & 1u)
                    inThis = !inThis;
                if (entries[k].owners & 2u)
                    inOther = !inOther;
                const std::vector<Segment>& lower = slabChains[entries[k].chain];
                const std::vector<Segment>& upper = slabChains[entries[k + 1].chain];
                if (inThis && inOther)
                    both.Add(lower, upper);
                else if (inThis)
                    onlyThis[std::min(thisStrips++, 1)].Add(lower, upper);
                else if (inOther)
                    onlyOther[std::min(otherStrips++, 1)].Add(lower, upper);
            }
        }
        for (ChainWalk& chain : chains) chain.Restart();
    }
    // Polygons are built only for a common part and only for the vectors asked for.
    if (!both.HasStrips())
        return false;
    both.Flush();
    std::vector<Polygon> commonParts;
    both.Build(commonParts);
    if (commonParts.empty())
        return false;
    if (common != nullptr)
        Append(*common, commonParts);
    for (int k = 0; k < 2; ++k) {
        onlyThis[k].Flush();
        onlyOther[k].Flush();
        if (thisOnly != nullptr)
            onlyThis[k].Build(*thisOnly);
    }
    for (int k = 0; k < 2; ++k)
        if (otherOnly != nullptr)
            onlyOther[k].Build(*otherOnly);
    return true;
}

void BoolOper(const Polygon& polygon, Polygon::EBoolOper operation, const Polygon& other,
              std::vector<Polygon>& out) {
    const bool overlap = BoxesOverlap(polygon, other);
    switch (operation) {
        case Polygon::eUnion: {
            std::vector<Polygon> thisOnly;
            std::vector<Polygon> otherOnly;
            std::vector<Polygon> common;
            if (overlap && CalcIntersection(polygon, other, &common, &thisOnly, &otherOnly)) {
                Append(out, common);
                Append(out, thisOnly);
                Append(out, otherOnly);
            } else {
                out.push_back(polygon);
                out.push_back(other);
            }
            break;
        }
        case Polygon::eDifference: {
            std::vector<Polygon> rest;
            if (overlap && CalcIntersection(polygon, other, nullptr, &rest, nullptr))
                Append(out, rest);
            else
                out.push_back(polygon);
            break;
        }
        case Polygon::eIntersection: {
            std::vector<Polygon> common;
            out.clear();
            if (overlap && CalcIntersection(polygon, other, &common, nullptr, nullptr))
                Append(out, common);
            break;
        }
        default:
            break;
    }
}

void BoolOper(Polygon::EBoolOper operation, std::vector<Polygon>& polygons,
              const std::vector<Polygon>& others) {
    if (operation == Polygon::eUnion) {
        if (polygons.size() < 2)
            return;
        std::vector<Polygon> result{polygons.front()};
        for (std::size_t p = 1; p < polygons.size(); ++p) {
            std::vector<Polygon> pieces{polygons[p]};
            const std::size_t held = result.size();
            for (std::size_t r = 0; r < held && !pieces.empty(); ++r) {
                std::vector<Polygon> next;
                for (const Polygon& piece : pieces) {
                    std::vector<Polygon> difference;
                    if (CalcIntersection(piece, result[r], nullptr, &difference, nullptr))
                        Append(next, difference);
                    else
                        next.push_back(piece);
                }
                pieces = std::move(next);
            }
            Append(result, pieces);
        }
        polygons = std::move(result);
    } else if (operation == Polygon::eDifference) {
        for (const Polygon& s : others) {
            std::vector<Polygon> next;
            for (const Polygon& p : polygons) {
                std::vector<Polygon> rest;
                BoolOper(p, Polygon::eDifference, s, rest);
                Append(next, rest);
            }
            polygons = std::move(next);
        }
    }
}

}  // namespace ZeftGe
