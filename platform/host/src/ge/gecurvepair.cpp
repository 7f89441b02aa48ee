// Closest points between two curves.

#include <qvhost/gecurv3d.h>
#include <qvhost/gelinear3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kSamples = 64;
constexpr int kStarts = 4;
constexpr int kMaxSteps = 200;

struct Pair {
    QvGePoint3d onThis, onOther;
    double dist = std::numeric_limits<double>::infinity();
};

// Two straight curves: the closest points of the carrying lines, then clamped into each
// curve's bounds (each end re-projected onto the other once).
Pair linearPair(const QvGeLinearEnt3d& a, const QvGeLinearEnt3d& b) {
    const QvGeInterval ia = a.interval(), ib = b.interval();
    auto clampTo = [](const QvGeInterval& i, double t) {
        if (i.isBoundedBelow())
            t = std::max(t, i.lowerBound());
        if (i.isBoundedAbove())
            t = std::min(t, i.upperBound());
        return t;
    };
    const QvGeVector3d d1 = a.evalDeriv(0.0), d2 = b.evalDeriv(0.0);
    const QvGeVector3d r = a.evalPoint(0.0) - b.evalPoint(0.0);
    const double aa = d1.dotProduct(d1), ee = d2.dotProduct(d2), bb = d1.dotProduct(d2);
    const double c = d1.dotProduct(r), f = d2.dotProduct(r);
    if (aa == 0.0 || ee == 0.0) {  // a curve of no length is its point
        Pair p;
        p.onThis = aa == 0.0 ? a.evalPoint(0.0) : a.closestPointTo(b.evalPoint(0.0));
        p.onOther = b.closestPointTo(p.onThis);
        p.dist = p.onThis.distanceTo(p.onOther);
        return p;
    }
    const double denom = aa * ee - bb * bb;
    // Parallel lines: start from this curve's first bound (or its base point).
    double s = denom > 1e-14 * aa * ee ? (bb * f - c * ee) / denom
                                       : (ia.isBoundedBelow() ? ia.lowerBound() : 0.0);
    s = clampTo(ia, s);
    double t = clampTo(ib, (d2.dotProduct(a.evalPoint(s) - b.evalPoint(0.0))) / ee);
    s = clampTo(ia, (d1.dotProduct(b.evalPoint(t) - a.evalPoint(0.0))) / aa);
    Pair p;
    p.onThis = a.evalPoint(s);
    p.onOther = b.evalPoint(t);
    p.dist = p.onThis.distanceTo(p.onOther);
    return p;
}

bool isBounded(const QvGeCurve3d& c) {
    const QvGeInterval i = c.interval();
    return i.isBoundedBelow() && i.isBoundedAbove();
}

void samplePoints(const QvGeCurve3d& c, std::vector<QvGePoint3d>& out) {
    const QvGeInterval i = c.interval();
    for (int k = 0; k <= kSamples; ++k)
        out.push_back(c.evalPoint(i.lowerBound() + (i.upperBound() - i.lowerBound()) * k / kSamples));
}

}  // namespace

QvGePoint3d QvGeCurve3d::closestPointTo(const QvGeCurve3d& other, QvGePoint3d& pointOnOther,
                                        const QvGeTol& tol) const {
    if (isKindOf(QvGe::kLinearEnt3d) && other.isKindOf(QvGe::kLinearEnt3d)) {
        const Pair p = linearPair(static_cast<const QvGeLinearEnt3d&>(*this),
                                  static_cast<const QvGeLinearEnt3d&>(other));
        pointOnOther = p.onOther;
        return p.onThis;
    }
    // Starting pairs from samples of the bounded curve(s), then alternating projections, which
    // descend the distance and settle in the nearest local minimum of each start.
    std::vector<Pair> starts;
    std::vector<QvGePoint3d> samples;
    if (isBounded(*this) || !isBounded(other)) {
        if (isBounded(*this)) {
            samplePoints(*this, samples);
        } else {
            const QvGeInterval i = searchInterval();
            for (int k = 0; k <= kSamples; ++k)
                samples.push_back(
                    evalPoint(i.lowerBound() + (i.upperBound() - i.lowerBound()) * k / kSamples));
        }
        for (const QvGePoint3d& p : samples) {
            Pair pair{p, other.closestPointTo(p, tol)};
            pair.dist = pair.onThis.distanceTo(pair.onOther);
            starts.push_back(pair);
        }
    }
    if (isBounded(other)) {
        samples.clear();
        samplePoints(other, samples);
        for (const QvGePoint3d& q : samples) {
            Pair pair{closestPointTo(q, tol), q};
            pair.dist = pair.onThis.distanceTo(pair.onOther);
            starts.push_back(pair);
        }
    }
    const int keep = std::min<int>(kStarts, static_cast<int>(starts.size()));
    std::partial_sort(starts.begin(), starts.begin() + keep, starts.end(),
                      [](const Pair& x, const Pair& y) { return x.dist < y.dist; });
    Pair best;
    const double stepTol = tol.equalPoint() * 1e-3;
    for (int k = 0; k < keep; ++k) {
        Pair p = starts[k];
        for (int step = 0; step < kMaxSteps; ++step) {
            const QvGePoint3d q = other.closestPointTo(p.onThis, tol);
            const QvGePoint3d s = closestPointTo(q, tol);
            const double moved = s.distanceTo(p.onThis) + q.distanceTo(p.onOther);
            p.onThis = s;
            p.onOther = q;
            if (moved <= stepTol)
                break;
        }
        p.dist = p.onThis.distanceTo(p.onOther);
        if (p.dist < best.dist)
            best = p;
    }
    if (keep == 0) {
        best.onThis = evalPoint(interval().isBoundedBelow() ? interval().lowerBound() : 0.0);
        best.onOther = other.closestPointTo(best.onThis, tol);
    }
    pointOnOther = best.onOther;
    return best.onThis;
}
