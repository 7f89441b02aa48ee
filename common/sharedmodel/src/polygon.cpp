#include "sharedmodel/polygon.h"

#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

namespace {

const QvDbExtents kInvalidExtents(QvGePoint3d(1, 1, 1), QvGePoint3d(-1, -1, -1));

bool LinesMeet(const QvGePoint2d& a1, const QvGePoint2d& a2, const QvGePoint2d& b1,
               const QvGePoint2d& b2, QvGePoint2d& point) {
    const QvGeLine2d first(a1, a2);
    const QvGeLine2d second(b1, b2);
    return first.intersectWith(second, point, g_eps.GetTol());
}

}  // namespace

Polygon::Polygon() : m_extents(kInvalidExtents) {}

Polygon::Polygon(const Polyline& polyline, bool leaveUnnormalized)
    : Polyline(polyline), m_extents(kInvalidExtents) {
    if (!leaveUnnormalized) {
        Normalize();
    }
}

void Polygon::ResetExtents() const {
    m_extents = kInvalidExtents;
}

Polygon Polygon::GetEmptyCopy() const {
    Polygon copy;
    copy.m_outerCount = m_outerCount;
    return copy;
}

void Polygon::Normalize() {
    Polyline::Normalize();
    if (Polyline::IsPolygon() && GetPointsNum() > 0) {
        Polyline::Cut(GetPointsNum() - 1);
    }
    m_normalized = true;
    ResetExtents();
}

void Polygon::Scale(double factor) {
    Polyline::Scale(factor);
    ResetExtents();
}

void Polygon::Reverse() {
    Polyline::Reverse(true);
}

void Polygon::GetPolyline(std::vector<QvGePoint2d>& points, std::vector<double>& bulges) const {
    points.clear();
    bulges.clear();
    const QvArray<QvGePoint2d>& pts = Points();
    for (int i = 0; i < pts.length(); ++i) {
        points.push_back(pts[i]);
    }
    const QvArray<double>& b = Bulges(true);
    for (int i = 0; i < b.length(); ++i) {
        bulges.push_back(b[i]);
    }
}

QvDbExtents Polygon::GetGeomExtents() const {
    if (m_extents.maxPoint().x < m_extents.minPoint().x) {
        QvDbExtents box;
        if (Polyline::GetGeomExtents(box)) {
            m_extents = box;
        }
    }
    return m_extents;
}

void Polygon::GetGeomExtents(QvGePoint2d& min, QvGePoint2d& max) const {
    const QvDbExtents box = GetGeomExtents();
    min.set(box.minPoint().x, box.minPoint().y);
    max.set(box.maxPoint().x, box.maxPoint().y);
}

int Polygon::GetSegNum() const {
    const int n = Polyline::GetSegNum();
    return n <= 1 ? 0 : n + 1;
}

Segment Polygon::GetSegment(int i) const {
    const int n = GetPointsNum();
    if (n <= 1) {
        return Segment();
    }
    if (i < 0) {
        i += n * (-i / n + 1);
    }
    Segment segment;
    if (!Polyline::GetSegment(i % n, segment)) {
        return Segment();
    }
    return segment;
}

bool Polygon::SetSegment(int i, const Segment& segment) {
    const int n = GetPointsNum();
    if (n < 2 || i < 0) {
        return false;
    }
    i %= n;
    QvArray<QvGePoint2d>& pts = Points();
    pts[i] = segment.PtBeg();
    pts[(i + 1) % n] = segment.PtEnd();
    QvArray<double>& bulges = Bulges(false);
    if (i < bulges.length()) {
        bulges[i] = segment.Bulge();
    } else if (segment.Bulge() != 0.0) {
        while (bulges.length() <= i) {
            bulges.append(0.0);
        }
        bulges[i] = segment.Bulge();
    }
    QvArray<int>& attrs = Attrs();
    if (i < attrs.length()) {
        attrs[i] = segment.Attr();
    } else if (segment.Attr() != 0) {
        while (attrs.length() <= i) {
            attrs.append(0);
        }
        attrs[i] = segment.Attr();
    }
    ResetExtents();
    return true;
}

bool Polygon::IsPointInside(const QvGePoint2d& point, bool testInterior, bool onBoundary) const {
    const QvArray<QvGePoint2d>& pts = Points();
    const int n = pts.length();
    if (!m_normalized || n <= 2) {
        return false;
    }
    const double eps = g_eps.Length();
    const auto onRayLine = [&](int k) { return std::fabs(pts[k % n].y - point.y) < eps; };
    bool result = false;
    if (testInterior) {
        int crossings = 0;
        int end = n;
        int j = 0;
        while (j < end) {
            const QvGePoint2d& pa = pts[j];
            const QvGePoint2d& pb = pts[(j + 1) % n];
            if (pa.x + eps <= point.x && pb.x + eps <= point.x) {
                ++j;
                continue;
            }
            // Runs of vertices on the ray's line count as one passage: judged by the vertices
            // off the line on either side.
            int before = j;
            if (onRayLine(j)) {
                int steps = 0;
                while (onRayLine(before + n)) {
                    before = (before + n - 1) % n;
                    if (++steps >= n) {
                        return false;
                    }
                }
                if (before > j) {
                    end = std::min(end, before);
                }
            }
            int after = j + 1;  // unwrapped index
            bool wrapped = false;
            if (onRayLine(after)) {
                while (onRayLine(after)) {
                    ++after;
                    if (after - (j + 1) >= n) {
                        return false;
                    }
                }
                wrapped = after >= n;
            }
            const double dyBefore = pts[before].y - point.y;
            const double dyAfter = pts[after % n].y - point.y;
            if (dyBefore * dyAfter < 0.0) {
                const double dx = pb.x - pa.x;
                bool counts = true;
                if ((pa.x < point.x + eps || pb.x < point.x + eps) && std::fabs(dx) > eps) {
                    const double slope = (pb.y - pa.y) / dx;
                    if (std::fabs(slope) >= Epsilon::Math()) {
                        const double x = pa.x + (point.y - pa.y) / slope;
                        counts = x > point.x + eps;
                    }
                }
                if (counts) {
                    ++crossings;
                }
            }
            if (after > j + 1) {
                if (wrapped) {
                    break;
                }
                j = after;
            } else {
                ++j;
            }
        }
        result = (crossings % 2) == 1;
    }
    if (result != onBoundary) {
        for (int i = 0; i < n; ++i) {
            if (IsPointOnSegment(point, pts[i], pts[(i + 1) % n])) {
                return onBoundary;
            }
        }
    }
    return result;
}

bool Polygon::IsRectInside(const QvGePoint2d& min, const QvGePoint2d& max) const {
    if (!IsPointInside(min, true, false)) {
        return false;
    }
    const QvGePoint2d corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const int segs = GetSegNum();
    for (int i = 0; i < segs; ++i) {
        const Segment edge = GetSegment(i);
        for (int k = 0; k < 4; ++k) {
            if (Segment::Intersects(edge.PtBeg(), edge.PtEnd(), corners[k], corners[(k + 1) % 4],
                                    true) != Segment::eNone) {
                return false;
            }
        }
    }
    return true;
}

bool Polygon::IsAnyVertexInside(const Polygon& other) const {
    const QvArray<QvGePoint2d>& pts = Points();
    for (int i = 0; i < pts.length(); ++i) {
        if (other.IsPointInside(pts[i], true, false)) {
            return true;
        }
    }
    return false;
}

bool Polygon::IsSegmentInside(const Segment& segment, std::vector<Segment>& inside,
                              std::vector<Segment>& outside) const {
    const int n = GetPointsNum();
    if (n <= 2) {
        return false;
    }
    const bool startIn = IsPointInside(segment.PtBeg(), true, false);
    const bool endIn = IsPointInside(segment.PtEnd(), true, false);
    if (!startIn && !endIn) {
        return false;
    }
    if (startIn && endIn) {
        inside.push_back(segment);
        return true;
    }
    // The closing edge first, then the edges in order.
    for (int step = 0; step < n; ++step) {
        const Segment edge = GetSegment(step == 0 ? n - 1 : step - 1);
        QvGePoint2d crossing;
        if (!segment.IntersectsInOnePoint(edge, crossing)) {
            continue;
        }
        Segment first;
        Segment second;
        segment.Divide(crossing, first, second);
        inside.push_back(startIn ? first : second);
        outside.push_back(startIn ? second : first);
        return true;
    }
    return true;
}

bool Polygon::Interfere(const Polygon& other, bool crossingsOnly) const {
    if (IsEmpty() || other.IsEmpty() ||
        !ExtentsIntersect(GetGeomExtents(), other.GetGeomExtents())) {
        return false;
    }
    if (IsPointInside(other.Points()[0], true, false) ||
        other.IsPointInside(Points()[0], true, false)) {
        return true;
    }
    const int mine = GetSegNum();
    const int theirs = other.GetSegNum();
    for (int i = 0; i < mine; ++i) {
        const Segment a = GetSegment(i);
        for (int j = 0; j < theirs; ++j) {
            const Segment b = other.GetSegment(j);
            const Segment::EIsecType type =
                Segment::Intersects(a.PtBeg(), a.PtEnd(), b.PtBeg(), b.PtEnd(), true);
            if (crossingsOnly ? type == Segment::eOnePoint : type != Segment::eNone) {
                return true;
            }
        }
    }
    return false;
}

Polygon::InterfereType Polygon::CheckInterfering(const Polygon& other, QvGePoint2d* point,
                                                 int* index, int* otherIndex) const {
    if (index != nullptr) {
        *index = -1;
    }
    if (otherIndex != nullptr) {
        *otherIndex = -1;
    }
    if (GetPointsNum() == 0 || other.GetPointsNum() == 0) {
        return eNoInterfere;
    }
    const auto report = [&](const QvGePoint2d& p, int i, int j) {
        if (point != nullptr) {
            *point = p;
        }
        if (index != nullptr) {
            *index = i;
        }
        if (otherIndex != nullptr) {
            *otherIndex = j;
        }
    };
    const double general = g_eps.General();
    const auto within = [general](const QvGePoint2d& p, const QvGePoint2d& a,
                                  const QvGePoint2d& b) {
        return (p - a).dotProduct(b - p) > -general;
    };
    const int mine = GetSegNum();
    const int theirs = other.GetSegNum();
    for (int i = 0; i < mine; ++i) {
        const Segment a = GetSegment(i);
        for (int j = 0; j < theirs; ++j) {
            const Segment b = other.GetSegment(j);
            const Segment::EIsecType type =
                Segment::Intersects(a.PtBeg(), a.PtEnd(), b.PtBeg(), b.PtEnd(), true);
            if (type == Segment::eOnePoint) {
                QvGePoint2d crossing;
                if (!LinesMeet(a.PtBeg(), a.PtEnd(), b.PtBeg(), b.PtEnd(), crossing)) {
                    continue;
                }
                report(crossing, i, j);
                return eBoundaries;
            }
            if (type == Segment::eOverlap) {
                const QvGePoint2d* candidates[4] = {&a.PtBeg(), &a.PtEnd(), &b.PtBeg(), &b.PtEnd()};
                const QvGePoint2d* chosen = candidates[3];
                for (int k = 0; k < 3; ++k) {
                    const bool onA = within(*candidates[k], a.PtBeg(), a.PtEnd());
                    const bool onB = within(*candidates[k], b.PtBeg(), b.PtEnd());
                    if (onA && onB) {
                        chosen = candidates[k];
                        break;
                    }
                }
                report(*chosen, i, j);
                return eBoundaries;
            }
        }
    }
    if (IsPointInside(other.Points()[0], true, true)) {
        report(other.Points()[0], -1, 0);
        return eOtherInside;
    }
    if (other.IsPointInside(Points()[0], true, true)) {
        report(Points()[0], 0, -1);
        return eInsideOther;
    }
    return eNoInterfere;
}

bool Polygon::Intersects(const QvGeLine2d& line, std::vector<int>* indices,
                         std::vector<QvGePoint2d>* points) const {
    if (indices != nullptr) {
        indices->clear();
    }
    if (points != nullptr) {
        points->clear();
    }
    bool found = false;
    const int segs = GetSegNum();
    for (int i = 0; i < segs; ++i) {
        const Segment s = GetSegment(i);
        if (s.IsArc()) {
            continue;
        }
        const QvGeLineSeg2d part(s.PtBeg(), s.PtEnd());
        QvGePoint2d hit;
        if (!part.intersectWith(line, hit, g_eps.GetTol())) {
            continue;
        }
        if (indices != nullptr) {
            indices->push_back(i);
        }
        if (points != nullptr) {
            points->push_back(hit);
        }
        found = true;
        // A vertex on the line is reported by the segment that ends there only.
        if (hit.distanceTo(s.PtEnd()) < g_eps.General()) {
            ++i;
        }
    }
    return found;
}

bool Polygon::IsCounterClockwise() const {
    const QvArray<QvGePoint2d>& pts = Points();
    const int n = pts.length();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& a = pts[i];
        const QvGePoint2d& b = pts[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum > 0.0;
}

void Polygon::Cut(int from, int to) {
    if (from == to) {
        return;
    }
    const int n = GetPointsNum();
    if (to < from) {
        // The removed range wraps past the last vertex; cut the tail first so that the head's
        // indices stay valid.
        if (from < n) {
            Cut(from, n);
        }
        if (to > 0) {
            Cut(0, to);
        }
        return;
    }
    from = std::max(from, 0);
    to = std::min(to, n);
    if (from >= to) {
        return;
    }
    Polyline::Cut(from, to);
    ResetExtents();
    const int left = GetPointsNum();
    if (left == 0) {
        return;
    }
    // The segment before the gap now leads to another vertex.
    const int before = from == 0 ? left - 1 : from - 1;
    QvArray<double>& bulges = Bulges(false);
    if (before < bulges.length()) {
        bulges[before] = 0.0;
    }
    QvArray<int>& attrs = Attrs();
    if (before < attrs.length()) {
        attrs[before] = 0;
    }
}

void Polygon::Reindex(int first) {
    const int n = GetPointsNum();
    if (first <= 0 || first >= n) {
        return;
    }
    const auto rotate = [first, n](auto& array) {
        auto copy = array;
        for (int i = 0; i < n; ++i) {
            array[i] = copy[(i + first) % n];
        }
    };
    rotate(Points());
    QvArray<double>& bulges = Bulges(false);
    if (!bulges.isEmpty()) {
        Bulges(true);
        rotate(bulges);
    }
    QvArray<int>& attrs = Attrs();
    if (!attrs.isEmpty()) {
        while (attrs.length() < n) {
            attrs.append(0);
        }
        rotate(attrs);
    }
}

bool Polygon::ShiftEdges(double distance) {
    if (std::fabs(distance) < g_eps.Length()) {
        return true;
    }
    const QvArray<QvGePoint2d>& pts = Points();
    const int n = pts.length();
    if (n < 3) {
        return false;
    }
    const bool ccw = IsCounterClockwise();
    std::vector<QvGeVector2d> shifts(n);
    for (int i = 0; i < n; ++i) {
        const QvGeVector2d dir = (pts[(i + 1) % n] - pts[i]).normal();
        // Right-hand normal outwards for a counter-clockwise contour.
        const QvGeVector2d outward = ccw ? QvGeVector2d(dir.y, -dir.x) : dir.perpVector();
        shifts[i] = outward * distance;
    }
    const double limit = 3.141592653589793 - g_eps.Angle();
    std::vector<QvGePoint2d> moved;
    std::vector<int> origin;  // index of the unmoved vertex each kept one came from
    const auto flips = [&](const QvGePoint2d& from, const QvGePoint2d& to, int i) {
        return (to - from).dotProduct(pts[i] - pts[(i + n - 1) % n]) < 0.0;
    };
    for (int i = 0; i < n; ++i) {
        const QvGeVector2d& a = shifts[i];
        const QvGeVector2d& b = shifts[(i + n - 1) % n];
        QvGePoint2d p = pts[i];
        const double angle =
            a.lengthSqrd() > 0.0 && b.lengthSqrd() > 0.0
                ? std::acos(std::clamp(a.dotProduct(b) / (a.length() * b.length()), -1.0, 1.0))
                : 0.0;
        if (angle < limit) {
            p += (a + b).normal() * std::fabs(distance / std::cos(angle / 2.0));
        }
        // A moved vertex that steps back against its unmoved edge would flip that edge.
        if (!moved.empty() && flips(moved.back(), p, i)) {
            continue;
        }
        moved.push_back(p);
        origin.push_back(i);
    }
    // The closing step is judged too: without it a contour shifted inwards past its own width
    // keeps a flipped sliver and reports success.
    while (moved.size() >= 3 && flips(moved.back(), moved.front(), origin.front())) {
        moved.erase(moved.begin());
        origin.erase(origin.begin());
    }
    if (moved.size() < 3) {
        return false;
    }
    double area = 0.0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const QvGePoint2d& p = moved[i];
        const QvGePoint2d& q = moved[(i + 1) % moved.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if ((area > 0.0) != ccw) {
        return false;  // the offset turned the contour inside out
    }
    Polyline::Clear();
    for (const QvGePoint2d& p : moved) {
        AppendPoint(p);
    }
    ResetExtents();
    return true;
}

bool Polygon::CheckSelfIntersections(std::vector<Polygon>& out) const {
    const int n = GetSegNum();
    const QvArray<QvGePoint2d>& pts = Points();
    for (int i = 0; i < n; ++i) {
        const Segment a = GetSegment(i);
        for (int j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) {
                continue;
            }
            QvGePoint2d crossing;
            const Segment::EIsecType type = a.Intersects(GetSegment(j), crossing);
            if (type == Segment::eNone) {
                continue;
            }
            const int d = std::min(i, j);
            const int e = std::max(i, j);
            Polyline loopA;
            Polyline loopB;
            for (int k = d + 1; k <= e; ++k) {
                loopA.AppendPoint(pts[k]);
            }
            for (int k = e + 1; k < n; ++k) {
                loopB.AppendPoint(pts[k]);
            }
            for (int k = 0; k <= d; ++k) {
                loopB.AppendPoint(pts[k]);
            }
            if (type == Segment::eOnePoint) {
                loopA.AppendPoint(crossing);
                loopB.AppendPoint(crossing);
            }
            out.clear();
            for (const Polyline* loop : {&loopA, &loopB}) {
                Polygon part(*loop);
                std::vector<Polygon> parts;
                if (part.IsEmpty()) {
                    continue;  // a loop that collapsed to a line or a point is no contour
                }
                if (part.GetSegNum() > 2 && part.CheckSelfIntersections(parts)) {
                    out.insert(out.end(), parts.begin(), parts.end());
                } else {
                    out.push_back(part);
                }
            }
            return true;
        }
    }
    return false;
}

}  // namespace ZeftGe
