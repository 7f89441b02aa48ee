// Region Booleans in exact arithmetic: CGAL's general polygon sets with circle-segment traits.
// Every double is a rational number; a bulged arc from p to q has the rational centre
// mid + left * (1 - b^2) / (4 b) and the rational squared radius |p - c|^2, with both ends on
// the circle exactly, so the inputs are represented without error. The results' vertices (in
// general of the form a + b sqrt(c)) are rounded once, when read back.

#include "dbregion_exact.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Boolean_set_operations_2/Gps_polygon_validation.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/General_polygon_set_2.h>
#include <CGAL/Gps_circle_segment_traits_2.h>
#include <CGAL/assertions_behaviour.h>

#include <cmath>
#include <exception>
#include <iterator>
#include <list>

namespace qvregion {

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FT = Kernel::FT;
using KPoint = Kernel::Point_2;
using Circle = Kernel::Circle_2;
using Traits = CGAL::Gps_circle_segment_traits_2<Kernel>;
using PolygonSet = CGAL::General_polygon_set_2<Traits>;
using Polygon = Traits::General_polygon_2;
using PolygonWithHoles = Traits::General_polygon_with_holes_2;
using Curve = Traits::Curve_2;
using XCurve = Traits::X_monotone_curve_2;
using OnePoint = Traits::Point_2;
using CoordNT = Traits::CoordNT;

// CGAL reports precondition failures by exceptions; its warnings (validation results we ask
// for ourselves) are not for the command line.
void silentWarning(const char*, const char*, const char*, int, const char*) {}

struct QuietCgal {
    QuietCgal() { CGAL::set_warning_handler(&silentWarning); }
};

FT exact(double v) {
    return FT(v);
}

OnePoint onePoint(const QvGePoint2d& p) {
    return OnePoint(CoordNT(exact(p.x)), CoordNT(exact(p.y)));
}

// The loop's curves, split into x-monotone pieces, in loop order.
bool appendLoop(const QvDbRegion::Loop& loop, const Traits& traits, Polygon& polygon) {
    std::vector<Curve> curves;
    if (loop.circle) {
        if (!(loop.radius > 0.0) || loop.vertices.empty())
            return false;
        const FT r = exact(loop.radius);
        const CGAL::Orientation orient =
            loop.vertices[0].bulge >= 0.0 ? CGAL::COUNTERCLOCKWISE : CGAL::CLOCKWISE;
        curves.emplace_back(
            Circle(KPoint(exact(loop.center.x), exact(loop.center.y)), r * r, orient));
    } else {
        const std::size_t n = loop.vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const QvDbRegion::Vertex& v = loop.vertices[i];
            const QvGePoint2d& q = loop.vertices[(i + 1) % n].point;
            if (v.point == q)
                continue;
            const KPoint p1(exact(v.point.x), exact(v.point.y));
            const KPoint p2(exact(q.x), exact(q.y));
            if (v.bulge == 0.0) {
                curves.emplace_back(p1, p2);
                continue;
            }
            const FT b = exact(v.bulge);
            const FT mx = (p1.x() + p2.x()) / 2, my = (p1.y() + p2.y()) / 2;
            const FT dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
            const FT k = (1 - b * b) / (4 * b);
            const KPoint c(mx - dy * k, my + dx * k);
            const FT r2 = CGAL::squared_distance(c, p1);
            curves.emplace_back(
                Circle(c, r2, v.bulge > 0.0 ? CGAL::COUNTERCLOCKWISE : CGAL::CLOCKWISE),
                onePoint(v.point), onePoint(q));
        }
    }
    if (curves.empty())
        return false;
    auto makeX = traits.make_x_monotone_2_object();
    for (const Curve& curve : curves) {
        std::vector<boost::variant<OnePoint, XCurve>> pieces;
        makeX(curve, std::back_inserter(pieces));
        for (const auto& piece : pieces)
            if (const XCurve* x = boost::get<XCurve>(&piece))
                polygon.push_back(*x);
    }
    return true;
}

double signedArea(const QvDbRegion::Loop& loop) {
    if (loop.circle)
        return (loop.vertices.empty() || loop.vertices[0].bulge >= 0.0 ? 1.0 : -1.0) * QvGe::kPi *
               loop.radius * loop.radius;
    const std::size_t n = loop.vertices.size();
    double twice = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const QvDbRegion::Vertex& v = loop.vertices[i];
        const QvGePoint2d& q = loop.vertices[(i + 1) % n].point;
        twice += v.point.x * q.y - q.x * v.point.y;
        const double c = v.point.distanceTo(q);
        if (v.bulge != 0.0 && c > 0.0) {
            const double theta = 4.0 * std::atan(v.bulge);
            const double r = c / (2.0 * std::fabs(std::sin(theta / 2.0)));
            twice += r * r * (theta - std::sin(theta));
        }
    }
    return twice / 2.0;
}

QvDbRegion::Loop reversed(const QvDbRegion::Loop& loop) {
    QvDbRegion::Loop out = loop;
    if (loop.circle) {
        out.vertices[0].bulge = loop.vertices[0].bulge >= 0.0 ? -1.0 : 1.0;
        return out;
    }
    const std::size_t n = loop.vertices.size();
    for (std::size_t k = 0; k < n; ++k) {
        out.vertices[k].point = loop.vertices[n - 1 - k].point;
        out.vertices[k].bulge = -loop.vertices[(2 * n - 2 - k) % n].bulge;
    }
    return out;
}

bool finite(const QvDbRegion::Loop& loop) {
    if (!std::isfinite(loop.center.x) || !std::isfinite(loop.center.y) ||
        !std::isfinite(loop.radius))
        return false;
    for (const QvDbRegion::Vertex& v : loop.vertices)
        if (!std::isfinite(v.point.x) || !std::isfinite(v.point.y) || !std::isfinite(v.bulge))
            return false;
    return true;
}

bool toPolygonSet(const Faces& faces, const Traits& traits, PolygonSet& set) {
    // Only finite numbers are rationals.
    for (const QvDbRegion::Face& face : faces) {
        if (!finite(face.outer))
            return false;
        for (const QvDbRegion::Loop& hole : face.holes)
            if (!finite(hole))
                return false;
    }
    for (const QvDbRegion::Face& face : faces) {
        Polygon outer;
        const QvDbRegion::Loop o = signedArea(face.outer) < 0.0 ? reversed(face.outer) : face.outer;
        if (!appendLoop(o, traits, outer))
            return false;
        std::vector<Polygon> holes;
        for (const QvDbRegion::Loop& hole : face.holes) {
            Polygon h;
            const QvDbRegion::Loop l = signedArea(hole) > 0.0 ? reversed(hole) : hole;
            if (!appendLoop(l, traits, h))
                return false;
            holes.push_back(std::move(h));
        }
        set.join(PolygonWithHoles(outer, holes.begin(), holes.end()));
    }
    return true;
}

QvGePoint2d toDouble(const OnePoint& p) {
    return {CGAL::to_double(p.x()), CGAL::to_double(p.y())};
}

// One piece of a loop read back: from start to end, a line or an arc of a circle in a sense.
struct Piece {
    XCurve curve;
    bool flipped = false;  // the loop runs from the curve's target to its source
    OnePoint start() const { return flipped ? curve.target() : curve.source(); }
    OnePoint end() const { return flipped ? curve.source() : curve.target(); }
    CGAL::Orientation sense() const {
        const CGAL::Orientation o = curve.orientation();
        if (!flipped || o == CGAL::COLLINEAR)
            return o;
        return o == CGAL::COUNTERCLOCKWISE ? CGAL::CLOCKWISE : CGAL::COUNTERCLOCKWISE;
    }
};

bool sameSupport(const Piece& a, const Piece& b) {
    if (a.sense() != b.sense())
        return false;
    if (a.curve.is_linear()) {
        const auto la = a.curve.supporting_line();
        const auto lb = b.curve.supporting_line();
        return la.a() * lb.b() == lb.a() * la.b() && la.a() * lb.c() == lb.a() * la.c() &&
               la.b() * lb.c() == lb.b() * la.c();
    }
    const Circle ca = a.curve.supporting_circle();
    const Circle cb = b.curve.supporting_circle();
    return ca.center() == cb.center() && ca.squared_radius() == cb.squared_radius();
}

// Counter-clockwise angle from u to v in [0, 2 pi).
double ccwAngle(const QvGeVector2d& u, const QvGeVector2d& v) {
    double a = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
    if (a < 0.0)
        a += 2.0 * QvGe::kPi;
    return a;
}

// A loop of the result: pieces in boundary order, runs of one line or circle joined.
QvDbRegion::Loop readLoop(const Polygon& polygon) {
    std::vector<Piece> pieces;
    for (auto it = polygon.curves_begin(); it != polygon.curves_end(); ++it) {
        Piece p{*it, false};
        if (!pieces.empty() && !(pieces.back().end() == p.start()) &&
            pieces.back().end() == p.end())
            p.flipped = true;
        pieces.push_back(p);
    }
    // The first piece's direction follows from the second when the boundary came reversed.
    if (pieces.size() > 1 && !(pieces[0].end() == pieces[1].start()) &&
        (pieces[0].start() == pieces[1].start() || pieces[0].start() == pieces[1].end())) {
        pieces[0].flipped = true;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            pieces[i].flipped = !(pieces[i - 1].end() == pieces[i].curve.source());
    }
    // Runs of pieces on one support, starting after a break so that no run wraps.
    const std::size_t n = pieces.size();
    std::size_t first = 0;
    while (first < n && sameSupport(pieces[(first + n - 1) % n], pieces[first])) ++first;
    QvDbRegion::Loop loop;
    if (first == n) {
        // One circle all round.
        const Circle c = pieces[0].curve.supporting_circle();
        loop.circle = true;
        loop.center.set(CGAL::to_double(c.center().x()), CGAL::to_double(c.center().y()));
        loop.radius = std::sqrt(CGAL::to_double(c.squared_radius()));
        loop.vertices.push_back({toDouble(pieces[0].start()),
                                 pieces[0].sense() == CGAL::COUNTERCLOCKWISE ? 1.0 : -1.0});
        return loop;
    }
    for (std::size_t k = 0; k < n;) {
        const Piece& head = pieces[(first + k) % n];
        std::size_t len = 1;
        while (k + len < n && sameSupport(head, pieces[(first + k + len) % n])) ++len;
        QvDbRegion::Vertex v{toDouble(head.start()), 0.0};
        if (head.curve.is_circular()) {
            const Circle c = head.curve.supporting_circle();
            const QvGePoint2d centre(CGAL::to_double(c.center().x()),
                                     CGAL::to_double(c.center().y()));
            double sweep = 0.0;
            for (std::size_t j = 0; j < len; ++j) {
                const Piece& p = pieces[(first + k + j) % n];
                const QvGeVector2d a = toDouble(p.start()) - centre;
                const QvGeVector2d b = toDouble(p.end()) - centre;
                double piece =
                    head.sense() == CGAL::COUNTERCLOCKWISE ? ccwAngle(a, b) : ccwAngle(b, a);
                // An x-monotone piece spans at most a half turn: a turn near 2 pi is a piece
                // too short for its rounded ends.
                if (piece > 1.5 * QvGe::kPi)
                    piece = 0.0;
                sweep += piece;
            }
            v.bulge = std::tan(sweep / 4.0) * (head.sense() == CGAL::COUNTERCLOCKWISE ? 1.0 : -1.0);
        }
        loop.vertices.push_back(v);
        k += len;
    }
    return loop;
}

}  // namespace

bool isSimpleLoop(const QvDbRegion::Loop& loop) {
    static const QuietCgal quiet;
    if (!finite(loop))
        return false;
    try {
        Traits traits;
        Polygon polygon;
        if (!appendLoop(loop, traits, polygon))
            return false;
        return CGAL::is_simple_polygon(polygon, traits);
    } catch (const std::exception&) {
        return false;
    }
}

bool booleanFaces(const Faces& a, const Faces& b, QvDb::BoolOperType operation, Faces& result,
                  std::string& message) {
    static const QuietCgal quiet;
    try {
        Traits traits;
        PolygonSet first(traits), second(traits);
        if (!toPolygonSet(a, traits, first) || !toPolygonSet(b, traits, second)) {
            message = "a loop without segments";
            return false;
        }
        switch (operation) {
            case QvDb::kBoolUnite:
                first.join(second);
                break;
            case QvDb::kBoolIntersect:
                first.intersection(second);
                break;
            case QvDb::kBoolSubtract:
                first.difference(second);
                break;
            default:
                message = "unknown operation";
                return false;
        }
        std::list<PolygonWithHoles> parts;
        first.polygons_with_holes(std::back_inserter(parts));
        Faces out;
        for (const PolygonWithHoles& pwh : parts) {
            if (pwh.is_unbounded())
                continue;
            QvDbRegion::Face face;
            face.outer = readLoop(pwh.outer_boundary());
            for (auto h = pwh.holes_begin(); h != pwh.holes_end(); ++h)
                face.holes.push_back(readLoop(*h));
            out.push_back(std::move(face));
        }
        result = std::move(out);
        return true;
    } catch (const std::exception& e) {
        message = e.what();
        return false;
    }
}

}  // namespace qvregion
