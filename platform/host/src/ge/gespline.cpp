// Interpolating cubic splines.

#include <algorithm>
#include <cmath>

#include "qvhost/gespline.h"
#include "geinternal.h"

QvGeCubicSplineCurve3d::QvGeCubicSplineCurve3d(const QvGePoint3dArray& fitPoints,
                                               const QvGeTol& fitTol)
    : m_fitTol(fitTol) {
    fit(fitPoints);
}

QvGeCubicSplineCurve3d::QvGeCubicSplineCurve3d(const QvGePoint3dArray& fitPoints,
                                               const QvGeVector3d& startDeriv,
                                               const QvGeVector3d& endDeriv, const QvGeTol& fitTol)
    : m_startDeriv(startDeriv), m_endDeriv(endDeriv), m_fitTol(fitTol) {
    fit(fitPoints);
}

void QvGeCubicSplineCurve3d::fit(const QvGePoint3dArray& fitPoints) {
    m_points.clear();
    for (const QvGePoint3d& p : fitPoints)
        if (m_points.empty() || !m_points.back().isEqualTo(p, m_fitTol))
            m_points.push_back(p);
    solve();
    m_lower = 0.0;
    m_upper = m_knots.empty() ? 0.0 : m_knots.back();
}

// Second derivatives of the interpolating spline, one coordinate at a time (a tridiagonal
// system, diagonally dominant, solved without pivoting).
void QvGeCubicSplineCurve3d::solve() {
    const size_t n = m_points.size();
    m_knots.assign(n, 0.0);
    m_second.assign(n, QvGeVector3d::kIdentity);
    for (size_t i = 1; i < n; ++i)
        m_knots[i] = m_knots[i - 1] + m_points[i].distanceTo(m_points[i - 1]);
    if (n < 3 && m_startDeriv.lengthSqrd() == 0.0 && m_endDeriv.lengthSqrd() == 0.0)
        return;  // a straight piece (or a point)
    if (n < 2)
        return;
    const bool clampStart = m_startDeriv.lengthSqrd() > 0.0;
    const bool clampEnd = m_endDeriv.lengthSqrd() > 0.0;
    std::vector<double> h(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) h[i] = m_knots[i + 1] - m_knots[i];
    for (unsigned k = 0; k < 3; ++k) {
        std::vector<double> sub(n, 0.0), diag(n, 1.0), sup(n, 0.0), rhs(n, 0.0);
        auto y = [&](size_t i) { return m_points[i][k]; };
        if (clampStart) {
            diag[0] = 2.0 * h[0];
            sup[0] = h[0];
            rhs[0] = 6.0 * ((y(1) - y(0)) / h[0] - m_startDeriv[k]);
        }
        for (size_t i = 1; i + 1 < n; ++i) {
            sub[i] = h[i - 1];
            diag[i] = 2.0 * (h[i - 1] + h[i]);
            sup[i] = h[i];
            rhs[i] = 6.0 * ((y(i + 1) - y(i)) / h[i] - (y(i) - y(i - 1)) / h[i - 1]);
        }
        if (clampEnd) {
            sub[n - 1] = h[n - 2];
            diag[n - 1] = 2.0 * h[n - 2];
            rhs[n - 1] = 6.0 * (m_endDeriv[k] - (y(n - 1) - y(n - 2)) / h[n - 2]);
        }
        for (size_t i = 1; i < n; ++i) {
            const double f = sub[i] / diag[i - 1];
            diag[i] -= f * sup[i - 1];
            rhs[i] -= f * rhs[i - 1];
        }
        std::vector<double> m(n);
        m[n - 1] = rhs[n - 1] / diag[n - 1];
        for (size_t i = n - 1; i-- > 0;) m[i] = (rhs[i] - sup[i] * m[i + 1]) / diag[i];
        for (size_t i = 0; i < n; ++i) m_second[i][k] = m[i];
    }
}

bool QvGeCubicSplineCurve3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCubicSplineCurve3d || QvGeCurve3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeCubicSplineCurve3d::copy() const {
    return std::make_unique<QvGeCubicSplineCurve3d>(*this);
}

bool QvGeCubicSplineCurve3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCubicSplineCurve3d&>(other);
    if (o.m_points.size() != m_points.size() || std::fabs(o.m_lower - m_lower) > tol.equalPoint() ||
        std::fabs(o.m_upper - m_upper) > tol.equalPoint())
        return false;
    for (size_t i = 0; i < m_points.size(); ++i)
        if (!m_points[i].isEqualTo(o.m_points[i], tol))
            return false;
    return m_startDeriv.isEqualTo(o.m_startDeriv, tol) && m_endDeriv.isEqualTo(o.m_endDeriv, tol);
}

QvGeCubicSplineCurve3d& QvGeCubicSplineCurve3d::transformBy(const QvGeMatrix3d& m) {
    // Under a uniform scale k the chord parameter scales by k too, so derivatives with respect
    // to it turn with the rotation only.
    const double k = m.isUniScaledOrtho() && !m.isPerspective() ? m.scale() : 1.0;
    const double total = m_knots.empty() ? 0.0 : m_knots.back();
    const double lo = total > 0.0 ? m_lower / total : 0.0;
    const double hi = total > 0.0 ? m_upper / total : 0.0;
    QvGePoint3dArray moved;
    for (const QvGePoint3d& p : m_points) moved.append(m * p);
    m_startDeriv = (m * m_startDeriv) / k;
    m_endDeriv = (m * m_endDeriv) / k;
    fit(moved);
    // The part in use keeps its share of the whole (exact when the chords scale alike).
    m_lower = lo * m_upper;
    m_upper = hi * m_upper;
    return *this;
}

int QvGeCubicSplineCurve3d::segmentOf(double param) const {
    const int last = static_cast<int>(m_knots.size()) - 2;
    if (last < 0)
        return 0;
    const auto it = std::upper_bound(m_knots.begin(), m_knots.end(), param);
    const int i = static_cast<int>(it - m_knots.begin()) - 1;
    return std::clamp(i, 0, last);
}

QvGePoint3d QvGeCubicSplineCurve3d::evalPoint(double param) const {
    if (m_points.empty())
        return QvGePoint3d::kOrigin;
    if (m_points.size() == 1)
        return m_points[0];
    const int i = segmentOf(param);
    const size_t a = static_cast<size_t>(i), b = a + 1;
    const double h = m_knots[b] - m_knots[a];
    const double s = param - m_knots[a];
    const QvGeVector3d slope =
        (m_points[b] - m_points[a]) / h - (m_second[a] * 2.0 + m_second[b]) * (h / 6.0);
    return m_points[a] + slope * s + m_second[a] * (s * s / 2.0) +
           (m_second[b] - m_second[a]) * (s * s * s / (6.0 * h));
}

QvGeVector3d QvGeCubicSplineCurve3d::evalDeriv(double param) const {
    if (m_points.size() < 2)
        return QvGeVector3d::kIdentity;
    const int i = segmentOf(param);
    const size_t a = static_cast<size_t>(i), b = a + 1;
    const double h = m_knots[b] - m_knots[a];
    const double s = param - m_knots[a];
    const QvGeVector3d slope =
        (m_points[b] - m_points[a]) / h - (m_second[a] * 2.0 + m_second[b]) * (h / 6.0);
    return slope + m_second[a] * s + (m_second[b] - m_second[a]) * (s * s / (2.0 * h));
}

double QvGeCubicSplineCurve3d::length(double fromParam, double toParam) const {
    if (m_points.size() < 2 || fromParam == toParam)
        return 0.0;
    const double sign = toParam < fromParam ? -1.0 : 1.0;
    double a = std::min(fromParam, toParam);
    const double b = std::max(fromParam, toParam);
    double sum = 0.0;
    while (a < b) {
        const int i = segmentOf(a);
        const double end = i + 2 < static_cast<int>(m_knots.size())
                               ? std::min(b, m_knots[static_cast<size_t>(i) + 1])
                               : b;
        if (end <= a)
            break;  // guards a NaN bound
        sum += qvge_detail::integrate(
            a, end, [&](double t) { return evalDeriv(t).length(); }, 8);
        a = end;
    }
    return sign * sum;
}

void QvGeCubicSplineCurve3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                            std::unique_ptr<QvGeCurve3d>& piece2) const {
    piece1.reset();
    piece2.reset();
    const double tol = 1e-12 * (1.0 + m_upper);
    if (param <= m_lower + tol) {
        piece2 = std::make_unique<QvGeCubicSplineCurve3d>(*this);
        return;
    }
    if (param >= m_upper - tol) {
        piece1 = std::make_unique<QvGeCubicSplineCurve3d>(*this);
        return;
    }
    auto first = std::make_unique<QvGeCubicSplineCurve3d>(*this);
    first->m_upper = param;
    auto second = std::make_unique<QvGeCubicSplineCurve3d>(*this);
    second->m_lower = param;
    piece1 = std::move(first);
    piece2 = std::move(second);
}

QvGeCubicSplineCurve3d& QvGeCubicSplineCurve3d::reverseParam() {
    // The chord parameterisation is symmetric: the reversed fit gives the same curve with
    // t -> total - t.
    const double total = m_knots.empty() ? 0.0 : m_knots.back();
    const double lower = total - m_upper, upper = total - m_lower;
    std::reverse(m_points.begin(), m_points.end());
    const QvGeVector3d start = -m_endDeriv;
    m_endDeriv = -m_startDeriv;
    m_startDeriv = start;
    solve();
    m_lower = lower;
    m_upper = upper;
    return *this;
}

double QvGeCubicSplineCurve3d::sampleStep(double approxEps) const {
    // Chord error of a cubic piece is about |S''| h^2 / 8: pick h for the largest curvature.
    double maxSecond = 0.0;
    for (const QvGeVector3d& m : m_second) maxSecond = std::max(maxSecond, m.length());
    const double span = m_upper - m_lower;
    if (span <= 0.0)
        return 1.0;
    if (maxSecond == 0.0 || !(approxEps > 0.0))
        return span / 64.0;
    return std::min(span, std::sqrt(8.0 * approxEps / maxSecond));
}
