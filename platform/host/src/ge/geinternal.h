#pragma once
// Helpers shared by the geometry sources (not installed).

#include <cmath>

#include "qvhost/gegbl.h"
#include "qvhost/gevec3d.h"

namespace qvge_detail {

// Angle normalised into [0, 2 pi).
inline double wrapAngle(double a) {
    a = std::fmod(a, QvGe::k2Pi);
    if (a < 0.0)
        a += QvGe::k2Pi;
    return a >= QvGe::k2Pi ? 0.0 : a;
}

// First in-plane axis of a unit normal by the arbitrary-axis rule of drawing exchange: near
// the z axis the world y axis is crossed with the normal, otherwise the world z axis.
inline QvGeVector3d arbitraryXAxis(const QvGeVector3d& unitNormal) {
    constexpr double kLimit = 1.0 / 64.0;
    const QvGeVector3d world =
        (std::fabs(unitNormal.x) < kLimit && std::fabs(unitNormal.y) < kLimit)
            ? QvGeVector3d::kYAxis
            : QvGeVector3d::kZAxis;
    return world.crossProduct(unitNormal).normal();
}

// Stand-in bound for searches over unbounded parameter ranges.
inline constexpr double kSearchBound = 1e6;

// Minimum of f over [a, b]: a coarse scan (so that the best valley is found on curves with
// several), then golden-section refinement around the best sample.
template <class F>
double minimizeOn(double a, double b, F f) {
    if (!(b > a))
        return a;
    constexpr int kSamples = 64;
    int best = 0;
    double bestValue = f(a);
    for (int i = 1; i <= kSamples; ++i) {
        const double v = f(a + (b - a) * i / kSamples);
        if (v < bestValue) {
            bestValue = v;
            best = i;
        }
    }
    double lo = a + (b - a) * (best > 0 ? best - 1 : 0) / kSamples;
    double hi = a + (b - a) * (best < kSamples ? best + 1 : kSamples) / kSamples;
    constexpr double kRatio = 0.6180339887498949;
    double x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    for (int it = 0; it < 200 && hi - lo > 1e-15 * (1.0 + std::fabs(lo) + std::fabs(hi)); ++it) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = f(x2);
        }
    }
    double t = 0.5 * (lo + hi);
    // The ends are candidates too (the valley may sit on a bound).
    if (f(a) <= f(t))
        t = a;
    if (f(b) < f(t))
        t = b;
    return t;
}

// Integral of f over [a, b] by composite 5-point Gauss-Legendre.
template <class F>
double integrate(double a, double b, F f, int pieces = 32) {
    static constexpr double kX[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                     -0.9061798459386640, 0.9061798459386640};
    static constexpr double kW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};
    double sum = 0.0;
    const double h = (b - a) / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double m = a + h * (p + 0.5);
        for (int k = 0; k < 5; ++k) sum += kW[k] * f(m + 0.5 * h * kX[k]);
    }
    return sum * 0.5 * h;
}

}  // namespace qvge_detail
