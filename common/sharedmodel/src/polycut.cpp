#include "sharedmodel/polycut.h"

#include <algorithm>
#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polygoncreator.h"

namespace ZeftGe {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Piece {
    QvGePoint2d start;
    QvGePoint2d end;
    double bulge = 0.0;
};

// Where the circle of an arc segment meets the line strictly between the arc's ends, as
// fractions of the sweep in increasing order.
std::vector<double> ArcCrossings(const Segment& arc, const QvGePoint2d& origin,
                                 const QvGeVector2d& unit, double tol) {
    std::vector<double> params;
    const double b = arc.Bulge();
    const QvGeVector2d chord = arc.PtEnd() - arc.PtBeg();
    const double half = chord.length() / 2.0;
    if (half <= 0.0)
        return params;
    const QvGePoint2d mid((arc.PtBeg().x + arc.PtEnd().x) / 2.0,
                          (arc.PtBeg().y + arc.PtEnd().y) / 2.0);
    const QvGePoint2d centre = mid + chord.perpVector() / 2.0 * ((1.0 - b * b) / (2.0 * b));
    const double radius = half * (1.0 + b * b) / (2.0 * std::fabs(b));
    const double sweep = 4.0 * std::atan(b);
    const QvGePoint2d foot = origin + unit * unit.dotProduct(centre - origin);
    const double distance = foot.distanceTo(centre);
    if (distance > radius + tol)
        return params;
    const double reach = std::sqrt(std::max(0.0, radius * radius - distance * distance));
    std::vector<QvGePoint2d> hits{foot - unit * reach};
    if (reach > tol)
        hits.push_back(foot + unit * reach);
    const double startAngle = std::atan2(arc.PtBeg().y - centre.y, arc.PtBeg().x - centre.x);
    for (const QvGePoint2d& hit : hits) {
        double delta = std::atan2(hit.y - centre.y, hit.x - centre.x) - startAngle;
        if (sweep > 0.0) {
            while (delta < 0.0) delta += 2.0 * kPi;
            while (delta >= 2.0 * kPi) delta -= 2.0 * kPi;
        } else {
            while (delta > 0.0) delta -= 2.0 * kPi;
            while (delta <= -2.0 * kPi) delta += 2.0 * kPi;
        }
        const double t = delta / sweep;
        const double fromStart = t * std::fabs(sweep) * radius;
        const double toEnd = (1.0 - t) * std::fabs(sweep) * radius;
        if (t > 0.0 && t < 1.0 && fromStart > tol && toEnd > tol)
            params.push_back(t);
    }
    std::sort(params.begin(), params.end());
    return params;
}

QvGePoint2d PointOnArc(const Segment& arc, double t) {
    const double b = arc.Bulge();
    const QvGeVector2d chord = arc.PtEnd() - arc.PtBeg();
    const QvGePoint2d mid((arc.PtBeg().x + arc.PtEnd().x) / 2.0,
                          (arc.PtBeg().y + arc.PtEnd().y) / 2.0);
    const QvGePoint2d centre = mid + chord.perpVector() / 2.0 * ((1.0 - b * b) / (2.0 * b));
    QvGeVector2d radial = arc.PtBeg() - centre;
    radial.rotateBy(4.0 * std::atan(b) * t);
    return centre + radial;
}

// One side's contour: the vertices in order; pieces that do not follow on from the last vertex
// are joined to it by a straight segment along the line.
struct SideRing {
    QvArray<QvGePoint2d> points;
    QvArray<double> bulges;

    void Add(const Piece& piece) {
        if (points.isEmpty() || !points.last().isEqualTo(piece.start)) {
            points.append(piece.start);
            bulges.append(0.0);
        }
        bulges[bulges.length() - 1] = piece.bulge;
        points.append(piece.end);
        bulges.append(0.0);
    }
    void Emit(std::vector<Polygon>& to) {
        if (points.length() > 1 && points.last().isEqualTo(points.first())) {
            points.removeLast();
            bulges.removeLast();
        }
        // Two vertices bound a region only through an arc; a polygon needs three, so the arc
        // is halved.
        if (points.length() == 2) {
            for (int i = 1; i >= 0; --i) {
                const double b = bulges[i];
                if (b == 0.0)
                    continue;
                const Segment arc(points[i], points[(i + 1) % 2], b);
                const double half = std::tan(std::atan(b) / 2.0);
                bulges[i] = half;
                if (i == 1) {
                    points.append(arc.PtMid());
                    bulges.append(half);
                } else {
                    points.insertAt(1, arc.PtMid());
                    bulges.insertAt(1, half);
                }
            }
        }
        if (points.length() < 3)
            return;
        PolygonCreator creator;
        creator.AddPolygon(points, bulges, 0);
        for (const Polygon& polygon : creator.GetPolygons())
            if (!polygon.IsEmpty())
                to.push_back(polygon);
    }
};

}  // namespace

int PolygonGeometry::checkSide(const QvGeLine2d& line, const QvGePoint2d& point) {
    if (line.isOn(point))
        return 0;
    const QvGeVector2d direction = line.direction();
    const QvGePoint2d foot =
        line.pointOnLine() + direction * direction.dotProduct(point - line.pointOnLine());
    return direction.crossProduct(point - foot) >= 0.0 ? 1 : -1;
}

void PolygonGeometry::CutByLine(const QvGeLine2d& line, std::vector<Polygon>& left,
                                std::vector<Polygon>& right) const {
    std::vector<QvGePoint2d> points;
    std::vector<double> bulges;
    m_polygon.GetPolyline(points, bulges);
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return;
    bulges.resize(points.size(), 0.0);
    const QvGeVector2d unit = line.direction();
    if (unit.lengthSqrd() == 0.0)
        return;
    const QvGePoint2d origin = line.pointOnLine();
    const double tol = g_eps.Length();
    std::vector<int> sides(points.size());
    for (int i = 0; i < n; ++i)
        sides[static_cast<std::size_t>(i)] = checkSide(line, points[static_cast<std::size_t>(i)]);

    SideRing leftRing;
    SideRing rightRing;
    const auto route = [&](const Piece& piece) {
        const int side = checkSide(line, Segment(piece.start, piece.end, piece.bulge).PtMid());
        if (side >= 0)
            leftRing.Add(piece);
        if (side <= 0)
            rightRing.Add(piece);
    };
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const std::size_t k1 = static_cast<std::size_t>((i + 1) % n);
        const Segment s(points[k], points[k1], bulges[k]);
        if (s.PtBeg().isEqualTo(s.PtEnd()))
            continue;
        if (!s.IsArc()) {
            if (sides[k] != 0 && sides[k1] != 0 && sides[k] != sides[k1]) {
                const double ds = unit.crossProduct(s.PtBeg() - origin);
                const double de = unit.crossProduct(s.PtEnd() - origin);
                const QvGePoint2d x = s.PtBeg() + s.AsVector() * (ds / (ds - de));
                route(Piece{s.PtBeg(), x, 0.0});
                route(Piece{x, s.PtEnd(), 0.0});
            } else {
                route(Piece{s.PtBeg(), s.PtEnd(), 0.0});
            }
            continue;
        }
        const std::vector<double> params = ArcCrossings(s, origin, unit, tol);
        const double sweep = 4.0 * std::atan(s.Bulge());
        double from = 0.0;
        QvGePoint2d at = s.PtBeg();
        for (std::size_t c = 0; c <= params.size(); ++c) {
            const double to = c < params.size() ? params[c] : 1.0;
            const QvGePoint2d next = c < params.size() ? PointOnArc(s, to) : s.PtEnd();
            route(Piece{at, next, std::tan((to - from) * sweep / 4.0)});
            from = to;
            at = next;
        }
    }
    leftRing.Emit(left);
    rightRing.Emit(right);
}

}  // namespace ZeftGe
