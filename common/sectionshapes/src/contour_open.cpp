// Open outlines: trimming and lengthening, sideways offset, meeting points of two polylines,
// and the side pieces of a profile outline between its flat faces.

#include <sectionshapes/contour.h>

#include <cmath>
#include <optional>
#include <vector>

#include "geom2d.h"

using namespace sectionshapes_detail;

namespace {

QvGePoint2d vertexAt(const QvDbPolyline& pl, unsigned i) {
    QvGePoint2d p;
    (void)pl.getPointAt(i, p);
    return p;
}

double bulgeAt(const QvDbPolyline& pl, unsigned i) {
    double b = 0.0;
    (void)pl.getBulgeAt(i, b);
    return b;
}

// Lengths of the segments of an open polyline (the closing segment does not count).
std::vector<double> segmentLengths(const QvDbPolyline& pl) {
    std::vector<double> out;
    const unsigned n = pl.numVerts();
    for (unsigned i = 0; i + 1 < n; ++i) out.push_back(segOf(pl, i).length());
    return out;
}

// Parameter (segment index plus fraction) at a distance along the polyline.
double paramAtDist(const std::vector<double>& lengths, double dist) {
    double run = 0.0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (dist <= run + lengths[i] || i + 1 == lengths.size()) {
            const double f = lengths[i] > 0.0 ? (dist - run) / lengths[i] : 0.0;
            return static_cast<double>(i) + std::fmin(1.0, std::fmax(0.0, f));
        }
        run += lengths[i];
    }
    return 0.0;
}

// The point at fraction f of segment i.
QvGePoint2d pointOnSeg(const Seg& s, double f) {
    if (!s.isArc())
        return s.p0 + (s.p1 - s.p0) * f;
    QvGePoint2d p = s.p0;
    return p.rotateBy(s.theta() * f, s.center());
}

// Tangent direction of a segment at its start (at = 0) or end (at = 1).
QvGeVector2d tangentOf(const Seg& s, double at) {
    QvGeVector2d c = s.p1 - s.p0;
    if (s.isArc())
        c.rotateBy((at == 0.0 ? 1.0 : -1.0) * s.theta() / 2.0);
    return c;
}

// Bulge of the arc through a, m and b (m between them), or nothing when they are collinear.
std::optional<double> bulgeThrough(const QvGePoint2d& a, const QvGePoint2d& m,
                                   const QvGePoint2d& b) {
    const double cross = (m - a).crossProduct(b - m);
    if (cross == 0.0)
        return std::nullopt;
    const QvGeVector2d ma = a - m;
    const QvGeVector2d mb = b - m;
    const double angle = std::atan2(std::fabs(ma.crossProduct(mb)), ma.dotProduct(mb));
    const double sweep = 2.0 * (QvGe::kPi - angle);
    return (cross > 0.0 ? 1.0 : -1.0) * std::tan(sweep / 4.0);
}

struct Ray {
    QvGePoint2d origin;
    QvGeVector2d dir;
};

// Meeting points of a ray with a segment, within tol.
std::vector<QvGePoint2d> hitRaySeg(const Ray& ray, const Seg& s, double tol) {
    std::vector<QvGePoint2d> out;
    const double dl = ray.dir.length();
    if (dl == 0.0)
        return out;
    const QvGeVector2d u = ray.dir / dl;
    auto onRay = [&](const QvGePoint2d& p) { return (p - ray.origin).dotProduct(u) >= -tol; };
    if (!s.isArc()) {
        QvGePoint2d x;
        const QvGeVector2d e = s.p1 - s.p0;
        if (!intersectLines(ray.origin, u, s.p0, e, x))
            return out;
        if (onRay(x) && s.contains(x, tol))
            out.push_back(x);
        return out;
    }
    Seg line;
    line.p0 = ray.origin;
    line.p1 = ray.origin + u;
    const Hits h = intersectCarriers(line, s, tol);
    for (const QvGePoint2d& p : h.points)
        if (onRay(p) && s.contains(p, tol * 10.0))
            out.push_back(p);
    return out;
}

}  // namespace

// ---- trimming and lengthening ----

bool ZEFTBaseContour::trimPolyline(QvDbPolyline& pl, double a, double b, bool extendArcs) {
    constexpr double eps = 1e-7;
    if (pl.numVerts() < 2 || !std::isfinite(a) || !std::isfinite(b))
        return false;
    std::vector<double> lengths = segmentLengths(pl);
    double total = 0.0;
    for (double l : lengths) total += l;
    if (!std::isfinite(total))
        return false;
    if (a + eps > b || total - eps < a || b < eps)
        return false;

    // The end.
    if (b < total - eps) {
        const double p = paramAtDist(lengths, b);
        unsigned k = static_cast<unsigned>(std::floor(p));
        const double f = p - k;
        if (f > eps)
            ++k;
        const Seg cut = segOf(pl, k > 0 ? k - 1 : 0);
        const double arcTheta = cut.theta();
        const bool cutArc = k > 0 && cut.isArc();
        while (pl.numVerts() > k + 1) (void)pl.removeVertexAt(pl.numVerts() - 1);
        if (f > eps && f + eps < 1.0) {
            (void)pl.setPointAt(k, pointOnSeg(cut, f));
            if (cutArc)
                (void)pl.setBulgeAt(k - 1, std::tan(arcTheta * f / 4.0));
        }
        (void)pl.setBulgeAt(k, 0.0);
    } else if (b > total + eps) {
        const double x = b - total;
        const unsigned n = pl.numVerts();
        const Seg last = segOf(pl, n - 2);
        const double bl = last.bulge;
        const QvGeVector2d c = last.p1 - last.p0;
        if (bl != 0.0 && extendArcs) {
            const double r = std::fabs(0.25 * c.length() * (bl + 1.0 / bl));
            const double theta = 4.0 * std::atan(bl);
            const double delta = bl < 0.0 ? -x / r : x / r;
            const double theta2 = theta + delta;
            if (std::fabs(theta2) < QvGe::k2Pi - eps / r) {
                const QvGePoint2d centre = last.center();
                (void)pl.setBulgeAt(n - 2, std::tan(theta2 / 4.0));
                QvGePoint2d end = last.p0;
                (void)pl.setPointAt(n - 1, end.rotateBy(theta2, centre));
            }
        } else {
            QvGeVector2d d = c;
            if (bl != 0.0)
                d.rotateBy(2.0 * std::atan(bl));
            const double dl = d.length();
            if (dl > 0.0) {
                d *= x / dl;
                if (bl == 0.0)
                    (void)pl.setPointAt(n - 1, last.p1 + d);
                else
                    (void)pl.addVertexAt(n, last.p1 + d, 0.0, -1.0, -1.0);
            }
        }
    }

    // The start, on the polyline as it now is.
    if (a > eps) {
        lengths = segmentLengths(pl);
        const double p = paramAtDist(lengths, a);
        unsigned k = static_cast<unsigned>(std::floor(p));
        const double f = p - k;
        const Seg cut = segOf(pl, std::min(k, pl.numVerts() - 2));
        const QvGePoint2d at = pointOnSeg(cut, f);
        if (f + eps >= 1.0)
            ++k;
        for (unsigned i = 0; i < k && pl.numVerts() > 1; ++i) (void)pl.removeVertexAt(0);
        if (f > eps && f + eps < 1.0) {
            (void)pl.setPointAt(0, at);
            if (cut.isArc())
                (void)pl.setBulgeAt(0, std::tan(cut.theta() * (1.0 - f) / 4.0));
        }
    } else if (a < -eps) {
        const double x = -a;
        const Seg first = segOf(pl, 0);
        const double b0 = first.bulge;
        const QvGeVector2d c = first.p0 - first.p1;
        if (b0 != 0.0 && extendArcs) {
            const double r = std::fabs(0.25 * c.length() * (b0 + 1.0 / b0));
            const double theta = 4.0 * std::atan(b0);
            const double delta = b0 < 0.0 ? -x / r : x / r;
            const double theta2 = theta + delta;
            if (std::fabs(theta2) < QvGe::k2Pi - eps / r) {
                const QvGePoint2d centre = first.center();
                (void)pl.setBulgeAt(0, std::tan(theta2 / 4.0));
                QvGePoint2d start = first.p0;
                (void)pl.setPointAt(0, start.rotateBy(-delta, centre));
            }
        } else {
            QvGeVector2d d = c;
            if (b0 != 0.0)
                d.rotateBy(-2.0 * std::atan(b0));
            const double dl = d.length();
            if (dl > 0.0) {
                d *= x / dl;
                if (b0 == 0.0)
                    (void)pl.setPointAt(0, first.p0 + d);
                else
                    (void)pl.addVertexAt(0, first.p0 + d, 0.0, -1.0, -1.0);
            }
        }
    }
    return true;
}

bool ZEFTBaseContour::trimContour(double startDist, double endDist, bool extendArcs) {
    if (!m_polyline)
        return false;
    (void)trimPolyline(*m_polyline, startDist, endDist, extendArcs);
    return true;
}

// ---- sideways offset ----

bool ZEFTBaseContour::offsetPolyline(QvDbPolyline& pl, const QvGeVector2d& v) {
    const unsigned n = pl.numVerts();
    if (n < 2)
        return false;
    std::vector<QvGePoint2d> p(n);
    std::vector<double> bulge(n);
    for (unsigned i = 0; i < n; ++i) {
        p[i] = vertexAt(pl, i);
        bulge[i] = bulgeAt(pl, i);
    }
    std::vector<QvGeVector2d> R(n);
    std::vector<QvGeVector2d> M(n - 1);
    R[0] = v;
    QvGeVector2d V = v;
    if (bulge[0] != 0.0)
        V.rotateBy(2.0 * std::atan(bulge[0]));
    M[0] = V;
    for (unsigned i = 1; i + 1 < n; ++i) {
        const QvGeVector2d a = (p[i] - p[i - 1]).normal();
        const QvGeVector2d c = (p[i + 1] - p[i]).normal();
        const double bp = bulge[i - 1];
        const double b = bulge[i];
        QvGeVector2d X = V;
        if (bp != 0.0)
            X.rotateBy(2.0 * std::atan(bp));
        V.rotateBy(std::atan2(a.crossProduct(c), a.dotProduct(c)));
        M[i] = V;
        QvGeVector2d Y = V;
        if (b != 0.0)
            Y.rotateBy(2.0 * std::atan(-b));
        if (X.isCodirectionalTo(Y)) {
            R[i] = Y;
        } else if (X.isParallelTo(Y)) {
            return false;
        } else {
            const double h = std::fabs(std::atan2(Y.crossProduct(X), Y.dotProduct(X))) / 2.0;
            QvGeVector2d sum = X + Y;
            const double sl = sum.length();
            if (sl == 0.0 || std::cos(h) == 0.0)
                return false;
            R[i] = sum * (V.length() / std::cos(h) / sl);
        }
    }
    R[n - 1] = V;
    if (bulge[n - 2] != 0.0)
        R[n - 1].rotateBy(2.0 * std::atan(bulge[n - 2]));

    // A side that would turn over folds the outline.
    for (unsigned i = 1; i < n; ++i) {
        const QvGeVector2d d = p[i] - p[i - 1];
        const QvGeVector2d e = R[i] - R[i - 1];
        if ((d + e).dotProduct(d) <= 0.0)
            return false;
    }
    std::vector<double> newBulge(n, 0.0);
    for (unsigned i = 0; i + 1 < n; ++i) {
        if (bulge[i] == 0.0)
            continue;
        Seg s;
        s.p0 = p[i];
        s.p1 = p[i + 1];
        s.bulge = bulge[i];
        QvGePoint2d mid = s.p0;
        mid.rotateBy(s.theta() / 2.0, s.center());
        mid += M[i];
        const std::optional<double> nb = bulgeThrough(s.p0 + R[i], mid, s.p1 + R[i + 1]);
        if (!nb || (*nb > 0.0) != (bulge[i] > 0.0) || !std::isfinite(*nb))
            return false;
        newBulge[i] = *nb;
    }
    for (unsigned i = 0; i < n; ++i) {
        (void)pl.setPointAt(i, p[i] + R[i]);
        (void)pl.setBulgeAt(i, i + 1 < n ? newBulge[i] : 0.0);
    }
    return true;
}

// ---- meeting points ----

int ZEFTBaseContour::intersectPolylines(const QvDbPolyline& a, const QvDbPolyline& b,
                                        QvArray<QvGePoint3d>& points, const QvGeTol& tol) {
    const unsigned na = a.numVerts();
    const unsigned nb = b.numVerts();
    if (na < 2 || nb < 2)
        return 0;
    const double t = tol.equalPoint();
    const double z = a.elevation();
    auto add = [&](const QvGePoint2d& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y))
            points.append(QvGePoint3d(p.x, p.y, z));
    };

    const Ray aBack{vertexAt(a, 0), -tangentOf(segOf(a, 0), 0.0)};
    const Ray aFwd{vertexAt(a, na - 1), tangentOf(segOf(a, na - 2), 1.0)};
    const Ray bBack{vertexAt(b, 0), -tangentOf(segOf(b, 0), 0.0)};
    const Ray bFwd{vertexAt(b, nb - 1), tangentOf(segOf(b, nb - 2), 1.0)};

    bool any = false;
    for (unsigned i = 0; i + 1 < na; ++i) {
        for (unsigned j = 0; j + 1 < nb; ++j) {
            const Hits h = intersect(segOf(a, i), segOf(b, j), t);
            for (const QvGePoint2d& p : h.points) {
                add(p);
                any = true;
            }
        }
    }
    if (any)
        return 1;

    int bits = 0;
    auto raysOnSegments = [&](const QvDbPolyline& pl, const Ray& ray, int bit) {
        for (unsigned i = 0; i + 1 < pl.numVerts(); ++i) {
            const Seg s = segOf(pl, i);
            if (s.p0 == s.p1)
                continue;
            for (const QvGePoint2d& p : hitRaySeg(ray, s, t)) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    continue;
                add(p);
                bits |= bit;
            }
        }
    };
    raysOnSegments(a, bBack, 2);
    raysOnSegments(a, bFwd, 4);
    raysOnSegments(b, aBack, 8);
    raysOnSegments(b, aFwd, 16);
    if (bits != 0)
        return bits;

    auto rayRay = [&](const Ray& r1, const Ray& r2, int bit) {
        QvGePoint2d x;
        if (r1.dir.length() == 0.0 || r2.dir.length() == 0.0 ||
            !intersectLines(r1.origin, r1.dir, r2.origin, r2.dir, x) || !std::isfinite(x.x) ||
            !std::isfinite(x.y))
            return;
        if ((x - r1.origin).dotProduct(r1.dir) >= -t * r1.dir.length() &&
            (x - r2.origin).dotProduct(r2.dir) >= -t * r2.dir.length()) {
            add(x);
            bits |= bit;
        }
    };
    rayRay(aBack, bBack, 32);
    rayRay(aBack, bFwd, 64);
    rayRay(aFwd, bBack, 128);
    rayRay(aFwd, bFwd, 256);
    return bits;
}

// ---- side pieces ----

void ZEFTBaseContour::generateSideExtensions(
    bool alongY, bool maxSide, std::vector<std::unique_ptr<ZEFTBaseContour>>& out) const {
    constexpr double eps = 1e-6;
    if (!m_polyline || m_isHole || m_polyline->elevation() < -0.5 || m_polyline->numVerts() < 3 ||
        !isReallyClosed() || isFullCircle())
        return;
    const int n = static_cast<int>(m_polyline->numVerts());
    const int m = n - 1;
    auto mod = [m](int i) { return ((i % m) + m) % m; };
    QvGePoint2d boxMax;
    QvGePoint2d boxMin;
    if (!getBoundaries(boxMax, boxMin))
        return;
    const double low = alongY ? boxMin.x : boxMin.y;
    const double high = alongY ? boxMax.x : boxMax.y;
    auto coord = [alongY](const QvGePoint2d& p) { return alongY ? p.x : p.y; };
    auto isArc = [&](int i) { return bulgeAt(*m_polyline, static_cast<unsigned>(mod(i))) != 0.0; };
    const QvGeVector2d faceDir = alongY ? QvGeVector2d(0.0, 1.0) : QvGeVector2d(1.0, 0.0);

    struct Range {
        int start, end;
    };
    std::vector<Range> lows;
    std::vector<Range> highs;
    for (int i = m - 1; i >= 0; --i) {
        const Seg s = segOf(*m_polyline, static_cast<unsigned>(i));
        if (s.isArc() || s.p0 == s.p1)
            continue;
        const QvGeVector2d d = (s.p1 - s.p0).normal();
        if (std::fabs(d.crossProduct(faceDir)) > eps)
            continue;
        const Range r{isArc(i - 1) ? mod(i - 1) : i, isArc(i + 1) ? mod(i + 1) : i};
        if (std::fabs(coord(s.p0) - low) <= eps)
            lows.push_back(r);
        if (std::fabs(coord(s.p0) - high) <= eps)
            highs.push_back(r);
    }
    auto touches = [&](std::vector<Range>& list, bool highSide) {
        const double side = highSide ? high : low;
        for (int g = m - 1; g >= 0; --g) {
            const Seg s = segOf(*m_polyline, static_cast<unsigned>(g));
            if (!s.isArc()) {
                if (std::fabs(coord(s.p0) - side) <= eps)
                    list.push_back({mod(g - 1), g});
            } else {
                QvGePoint2d smax;
                QvGePoint2d smin;
                if (getBoundaries(g, smax, smin) &&
                    std::fabs(coord(highSide ? smax : smin) - side) <= eps)
                    list.push_back({g, g});
            }
        }
    };
    if (highs.empty())
        touches(highs, true);
    if (lows.empty())
        touches(lows, false);
    if (highs.empty() || lows.empty())
        return;

    // Walk from the end of the first high range round to its start, cutting the outline at
    // every other face range. A range that reaches over the start of the first high range
    // ends the walk: nothing lies between the two, so no piece opens there.
    int idx = mod(highs[0].end + 1);
    const int distance = mod(highs[0].start - idx);
    int pos = 0;
    std::vector<int> pieces{idx};
    bool ended = false;
    int guard = 4 * m + 8;
    while (pos < distance && guard-- > 0) {
        auto visit = [&](const Range& r) {
            if (ended || r.start != idx)
                return;
            if (idx != pieces.back()) {
                pieces.push_back(mod(idx - 1));
                pieces.push_back(mod(idx - 1));
            }
            pos += mod(r.end + 1 - idx);
            idx = mod(r.end + 1);
            pieces.back() = idx;
            if (pos >= distance) {
                pieces.pop_back();
                ended = true;
            }
        };
        for (const Range& r : lows) visit(r);
        for (std::size_t k = 1; k < highs.size(); ++k) visit(highs[k]);
        if (ended)
            break;
        idx = mod(idx + 1);
        ++pos;
    }
    // A walk cut short keeps the pieces it closed (a flat bar with one round end gives its
    // straight end); a triangle on its base gives none.
    if (!ended)
        pieces.push_back(mod(highs[0].start - 1));
    if (pieces.size() < (ended ? 2u : 4u))
        return;

    for (std::size_t p = 0; p + 1 < pieces.size(); p += 2) {
        const int first = pieces[p];
        const int last = pieces[p + 1];
        QvGePoint2d pmax;
        QvGePoint2d pmin;
        if (!getBoundaries(first, last, pmax, pmin))
            continue;
        const double reach = alongY ? (maxSide ? pmax.y : pmin.y) : (maxSide ? pmax.x : pmin.x);
        const double side =
            alongY ? (maxSide ? boxMax.y : boxMin.y) : (maxSide ? boxMax.x : boxMin.x);
        if (std::fabs(reach - side) > eps)
            continue;
        auto pl = std::make_unique<QvDbPolyline>();
        unsigned k = 0;
        for (int i = first;; i = mod(i + 1)) {
            (void)pl->addVertexAt(k++, vertexAt(*m_polyline, static_cast<unsigned>(i)),
                                  bulgeAt(*m_polyline, static_cast<unsigned>(i)), -1.0, -1.0);
            if (i == last || k > static_cast<unsigned>(m))
                break;
        }
        (void)pl->addVertexAt(k, vertexAt(*m_polyline, static_cast<unsigned>(last + 1)), 0.0, -1.0,
                              -1.0);
        auto piece = std::make_unique<ZEFTBaseContour>();
        piece->m_polyline = std::move(pl);
        out.push_back(std::move(piece));
    }
}
