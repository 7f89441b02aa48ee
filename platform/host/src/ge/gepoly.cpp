// 2D polylines of fit points.

#include <algorithm>
#include <cmath>

#include "qvhost/gepoly2d.h"

bool QvGePolyline2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kPolyline2d || QvGeCurve2d::isKindOf(id);
}

std::unique_ptr<QvGeEntity2d> QvGePolyline2d::copy() const {
    return std::make_unique<QvGePolyline2d>(*this);
}

bool QvGePolyline2d::isEqualTo(const QvGeEntity2d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGePolyline2d&>(other);
    if (o.m_points.length() != m_points.length())
        return false;
    for (int i = 0; i < m_points.length(); ++i)
        if (!m_points[i].isEqualTo(o.m_points[i], tol))
            return false;
    return true;
}

QvGePolyline2d& QvGePolyline2d::transformBy(const QvGeMatrix2d& m) {
    for (QvGePoint2d& p : m_points) p.transformBy(m);
    return *this;
}

void QvGePolyline2d::getInterval(QvGeInterval& interval) const {
    interval.set(0.0, m_points.isEmpty() ? 0.0 : m_points.length() - 1.0);
}

int QvGePolyline2d::segmentOf(double param) const {
    const int last = m_points.length() - 2;
    if (last < 0)
        return 0;
    if (!(param >= 0.0))
        return 0;
    if (param >= last)
        return last;
    return static_cast<int>(std::floor(param));
}

QvGePoint2d QvGePolyline2d::evalPoint(double param) const {
    if (m_points.isEmpty())
        return QvGePoint2d::kOrigin;
    if (m_points.length() == 1)
        return m_points[0];
    const int i = segmentOf(param);
    return m_points[i] + (m_points[i + 1] - m_points[i]) * (param - i);
}

QvGeVector2d QvGePolyline2d::evalDeriv(double param) const {
    if (m_points.length() < 2)
        return QvGeVector2d::kIdentity;
    const int i = segmentOf(param);
    return m_points[i + 1] - m_points[i];
}

double QvGePolyline2d::paramOf(const QvGePoint2d& point, const QvGeTol&) const {
    if (m_points.length() < 2)
        return 0.0;
    double best = 0.0;
    double bestDist = m_points[0].distanceTo(point);
    for (int i = 0; i + 1 < m_points.length(); ++i) {
        const QvGeVector2d d = m_points[i + 1] - m_points[i];
        const double dd = d.lengthSqrd();
        const double t =
            dd == 0.0 ? 0.0 : std::clamp((point - m_points[i]).dotProduct(d) / dd, 0.0, 1.0);
        const double dist = (m_points[i] + d * t).distanceTo(point);
        if (dist < bestDist) {
            bestDist = dist;
            best = i + t;
        }
    }
    return best;
}

QvGePoint2d QvGePolyline2d::closestPointTo(const QvGePoint2d& point, const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGePolyline2d::length(double fromParam, double toParam) const {
    if (m_points.length() < 2)
        return 0.0;
    const double sign = toParam < fromParam ? -1.0 : 1.0;
    const double hiParam = m_points.length() - 1.0;
    double a = std::clamp(std::min(fromParam, toParam), 0.0, hiParam);
    const double b = std::clamp(std::max(fromParam, toParam), 0.0, hiParam);
    double sum = 0.0;
    while (a < b) {
        const int i = segmentOf(a);
        const double segEnd = std::min<double>(b, i + 1);
        sum += (segEnd - a) * m_points[i].distanceTo(m_points[i + 1]);
        if (segEnd <= a)
            break;  // no progress (cannot happen with finite values; guards a NaN)
        a = segEnd;
    }
    return sign * sum;
}

void QvGePolyline2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                    std::unique_ptr<QvGeCurve2d>& piece2) const {
    piece1.reset();
    piece2.reset();
    const double tol = 1e-12;
    const double last = m_points.isEmpty() ? 0.0 : m_points.length() - 1.0;
    if (param <= tol) {
        piece2 = std::make_unique<QvGePolyline2d>(*this);
        return;
    }
    if (param >= last - tol) {
        piece1 = std::make_unique<QvGePolyline2d>(*this);
        return;
    }
    const int i = segmentOf(param);
    const QvGePoint2d at = evalPoint(param);
    auto first = std::make_unique<QvGePolyline2d>();
    for (int k = 0; k <= i; ++k) first->m_points.append(m_points[k]);
    if (param - i > tol)
        first->m_points.append(at);
    auto second = std::make_unique<QvGePolyline2d>();
    second->m_points.append(at);
    for (int k = (i + 1 - param > tol ? i + 1 : i + 2); k < m_points.length(); ++k)
        second->m_points.append(m_points[k]);
    piece1 = std::move(first);
    piece2 = std::move(second);
}

QvGeBoundBlock2d QvGePolyline2d::boundBlock() const {
    QvGeBoundBlock2d box;
    for (const QvGePoint2d& p : m_points) box.extend(p);
    return box;
}

QvGePolyline2d& QvGePolyline2d::reverseParam() {
    m_points.reverse();
    return *this;
}

void QvGePolyline2d::getSamplePoints(double fromParam, double toParam, double,
                                     QvGePoint2dArray& points, QvGeDoubleArray& params) const {
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    if (m_points.isEmpty())
        return;
    const double last = m_points.length() - 1.0;
    const double a = std::clamp(fromParam, 0.0, last), b = std::clamp(toParam, 0.0, last);
    auto add = [&](double t) {
        points.append(evalPoint(t));
        params.append(t);
    };
    add(a);
    if (a <= b) {
        for (int k = static_cast<int>(std::floor(a)) + 1; k < b; ++k) add(k);
    } else {
        for (int k = static_cast<int>(std::ceil(a)) - 1; k > b; --k) add(k);
    }
    if (b != a)
        add(b);
}

double QvGePolyline2d::sampleStep(double) const {
    return 1.0;
}

QvGePolyline2d& QvGePolyline2d::setFitPointAt(int index, const QvGePoint2d& point) {
    m_points[index] = point;
    return *this;
}

QvGePolyline2d& QvGePolyline2d::appendFitPoint(const QvGePoint2d& point) {
    m_points.append(point);
    return *this;
}

QvGePolyline2d& QvGePolyline2d::insertFitPointAt(int index, const QvGePoint2d& point) {
    m_points.insertAt(index, point);
    return *this;
}

QvGePolyline2d& QvGePolyline2d::removeFitPointAt(int index) {
    m_points.removeAt(index);
    return *this;
}

QvGePolyline2d& QvGePolyline2d::setFitPoints(const QvGePoint2dArray& points) {
    m_points = points;
    return *this;
}
