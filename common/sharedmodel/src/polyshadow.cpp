#include "sharedmodel/polyshadow.h"

#include <cmath>
#include <vector>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxShadowAngle = 0.785398163397448279;

double DistanceToLine(const QvGePoint2d& p, const QvGePoint2d& origin, const QvGeVector2d& unit) {
    return std::fabs(unit.crossProduct(p - origin));
}

QvGeVector2d Unit(const QvGeVector2d& v) {
    const double len = v.length();
    return len > 0.0 ? v / len : QvGeVector2d(0.0, 0.0);
}

// Unsigned angle between two segment directions, in 0..pi.
double TurnAngle(const Segment& a, const Segment& b) {
    const double angle = a.AsVector().angleTo(b.AsVector());
    return angle > kPi ? 2.0 * kPi - angle : angle;
}

// Keeps the chain near the sharpest corner facing the direction; a contour without such a
// corner (a circle of short sides) keeps the whole chain.
void KeepCornerSurroundings(std::vector<Segment>& chain, const QvGePoint2d& a, double width,
                            const QvGeVector2d& direction) {
    const double eps = g_eps.General();
    const double turn = (a - chain.front().PtBeg()).crossProduct(chain.back().PtEnd() - a);
    int corner = -1;
    double best = 0.0;
    for (std::size_t k = 1; k < chain.size(); ++k) {
        const QvGeVector2d u = chain[k - 1].AsVector();
        const QvGeVector2d v = chain[k].AsVector();
        const double lu = u.length();
        const double lv = v.length();
        if (lu <= eps || lv <= eps || lu + lv <= 0.35 * width)
            continue;
        if (std::min(lu, lv) / std::max(lu, lv) <= 0.1)
            continue;
        if (u.crossProduct(v) * turn < 0.0)
            continue;
        const double along = Unit(v / lv - u / lu).dotProduct(direction);
        if (corner < 0 || along > best) {
            corner = static_cast<int>(k) - 1;
            best = along;
        }
    }
    if (corner < 0)
        return;
    const double limit = 1.1 * 2.0 * kPi / CircleApproxNum();
    const int count = static_cast<int>(chain.size());
    int before = 0;
    for (int j = corner; j >= 1 && TurnAngle(chain[static_cast<std::size_t>(j - 1)],
                                             chain[static_cast<std::size_t>(j)]) < limit;
         --j)
        ++before;
    int after = 0;
    for (int j = corner + 2; j < count && TurnAngle(chain[static_cast<std::size_t>(j - 1)],
                                                    chain[static_cast<std::size_t>(j)]) < limit;
         ++j)
        ++after;
    if (before < 2)
        before = 0;
    if (after < 2)
        after = 0;
    const int first = corner - before;
    const int last = std::min(corner + after + 1, count - 1);
    chain = std::vector<Segment>(chain.begin() + first, chain.begin() + last + 1);
}

}  // namespace

bool MakeShadow(const Polygon& contour, Polygon& out, const QvGeVector2d& direction, double angle) {
    if (!(angle >= 0.0 && angle <= kMaxShadowAngle))
        return false;
    const double eps = g_eps.General();
    const bool counterClockwise = contour.IsCounterClockwise();
    const int n = contour.GetSegNum();

    std::vector<QvGePoint2d> samples;
    for (int i = 0; i < n; ++i) {
        const Segment s = contour.GetSegment(i);
        samples.push_back(s.PtBeg());
        samples.push_back(s.PtMid());
    }
    QvGePoint2d a;
    QvGePoint2d b;
    if (!FindFahrestPoints(direction, samples, a, b))
        return false;
    const QvGeVector2d ab = b - a;
    if (ab.length() <= eps)
        return false;
    const QvGePoint2d middle((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    const QvGeVector2d lineDirection(-ab.y, ab.x);
    const QvGeLine2d bisector(middle, lineDirection);
    std::vector<int> indices;
    std::vector<QvGePoint2d> points;
    if (!contour.Intersects(bisector, &indices, &points) || points.empty())
        return false;
    QvGePoint2d c;
    QvGePoint2d d;
    if (!FindFahrestPoints(lineDirection, points, c, d))
        return false;
    int e = -1;
    int f = -1;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (e < 0 && points[k].isEqualTo(c))
            e = indices[k];
        if (f < 0 && points[k].isEqualTo(d))
            f = indices[k];
    }
    if (e < 0 || f < 0)
        return false;
    if (contour.GetSegment(e).AsVector().dotProduct(direction) > 0.0)
        std::swap(e, f);

    // The half of the contour on the side of the lowest point.
    const QvGeVector2d lineUnit = Unit(lineDirection);
    if (f < e)
        f += n;
    std::vector<Segment> chain;
    for (int k = e; k <= f; ++k) {
        const Segment s = contour.GetSegment(k % n);
        const double toStart = DistanceToLine(s.PtBeg(), middle, lineUnit);
        const double toEnd = DistanceToLine(s.PtEnd(), middle, lineUnit);
        if (k == e && k == f) {
            chain.push_back(s);
        } else if (k == e) {
            if (toStart < toEnd)
                chain.push_back(s);
        } else if (k == f) {
            if (toEnd < toStart)
                chain.push_back(s);
        } else {
            chain.push_back(s);
        }
    }
    if (chain.size() > 2)
        KeepCornerSurroundings(chain, a, ab.length(), direction);

    std::vector<Segment> inner;
    if (chain.size() >= 2) {
        double total = 0.0;
        for (const Segment& s : chain) total += s.Length();
        const double half = total / 2.0;
        const double divisor = std::sin(3.0 * kPi / 4.0 - angle);
        if (std::fabs(divisor) < eps)
            return false;
        const double depth = half * std::sin(angle) / divisor;
        if (depth < eps)
            return false;
        const double radius = total / kPi;
        const double g = (radius - depth) / radius;
        const double g2 = g * g;
        double walked = 0.0;
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const Segment& s = chain[k];
            walked += s.Length();
            const QvGePoint2d start = k == 0 ? s.PtBeg() : inner.back().PtEnd();
            QvGePoint2d end = s.PtEnd();
            if (k + 1 < chain.size()) {
                const double theta = ((walked - half) / half) * kPi / 2.0;
                const double sn = std::sin(theta);
                const double cs = std::cos(theta);
                const double kk =
                    std::fabs(sn) > Epsilon::Math() ? g2 / (g2 + (cs / sn) * (cs / sn)) : 0.0;
                const double qq =
                    std::fabs(cs) > Epsilon::Math() ? g2 / (g2 * (sn / cs) * (sn / cs) + 1.0) : 0.0;
                const double offset = (1.0 - std::sqrt(kk + qq)) * depth;
                const QvGeVector2d along = Unit(s.AsVector());
                QvGeVector2d inward = along.perpVector();
                if (!counterClockwise)
                    inward = -inward;
                QvGeVector2d move = along - Unit(chain[k + 1].AsVector());
                if (move.length() < eps) {
                    move = inward;
                } else {
                    move = Unit(move);
                    if (move.dotProduct(inward) < 0.0)
                        move = -move;
                }
                end += move * offset;
            }
            inner.emplace_back(start, end);
        }
    }

    Polyline line;
    for (const Segment& s : chain) line.AddSegment(s);
    for (auto s = inner.rbegin(); s != inner.rend(); ++s) {
        Segment r = *s;
        r.Reverse();
        line.AddSegment(r);
    }
    out = Polygon(line);
    return true;
}

}  // namespace ZeftGe
