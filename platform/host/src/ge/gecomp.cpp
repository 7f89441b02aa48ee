// Composite curves in 2D and 3D. The code is written once over the dimension.

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvhost/gecomp.h"

namespace {

template <class Curve>
std::unique_ptr<Curve> copyCurve(const Curve& c) {
    return std::unique_ptr<Curve>(static_cast<Curve*>(c.copy().release()));
}

template <class Curve>
bool acceptable(const Curve* c) {
    return c != nullptr && c->interval().isBounded();
}

template <class Curve>
int localParamOf(const std::vector<std::unique_ptr<Curve>>& curves, double param, double& local) {
    const int n = static_cast<int>(curves.size());
    int i = 0;
    if (param >= n)
        i = n - 1;
    else if (param > 0.0)
        i = static_cast<int>(std::floor(param));
    const QvGeInterval iv = curves[static_cast<size_t>(i)]->interval();
    const double f = std::clamp(param - i, 0.0, 1.0);
    local = iv.lowerBound() + f * (iv.upperBound() - iv.lowerBound());
    return i;
}

template <class Curve>
double globalParamOf(const Curve& c, int index, double local) {
    const QvGeInterval iv = c.interval();
    const double span = iv.upperBound() - iv.lowerBound();
    return index + (span > 0.0 ? (local - iv.lowerBound()) / span : 0.0);
}

template <class Curve, class Point>
double closestParam(const std::vector<std::unique_ptr<Curve>>& curves, const Point& point,
                    const QvGeTol& tol) {
    double best = 0.0;
    double bestDist = std::numeric_limits<double>::max();
    for (size_t i = 0; i < curves.size(); ++i) {
        const double t = curves[i]->paramOf(point, tol);
        const double d = curves[i]->evalPoint(t).distanceTo(point);
        if (d < bestDist) {
            bestDist = d;
            best = globalParamOf(*curves[i], static_cast<int>(i), t);
        }
    }
    return best;
}

template <class Curve>
double lengthOf(const std::vector<std::unique_ptr<Curve>>& curves, double from, double to) {
    if (curves.empty())
        return 0.0;
    const double sign = to < from ? -1.0 : 1.0;
    const double n = static_cast<double>(curves.size());
    const double a = std::clamp(std::min(from, to), 0.0, n);
    const double b = std::clamp(std::max(from, to), 0.0, n);
    double sum = 0.0;
    for (size_t i = 0; i < curves.size(); ++i) {
        const double lo = std::max(a, static_cast<double>(i));
        const double hi = std::min(b, static_cast<double>(i + 1));
        if (hi <= lo)
            continue;
        const QvGeInterval iv = curves[i]->interval();
        const double span = iv.upperBound() - iv.lowerBound();
        const double la = iv.lowerBound() + (lo - static_cast<double>(i)) * span;
        const double lb = iv.lowerBound() + (hi - static_cast<double>(i)) * span;
        sum += curves[i]->length(la, lb);
    }
    return sign * sum;
}

template <class Composite, class Curve>
void splitComposite(const std::vector<std::unique_ptr<Curve>>& curves, double param,
                    std::unique_ptr<Curve>& piece1, std::unique_ptr<Curve>& piece2,
                    const Composite& self) {
    piece1.reset();
    piece2.reset();
    const double tol = 1e-12;
    const double n = static_cast<double>(curves.size());
    if (param <= tol) {
        piece2 = std::make_unique<Composite>(self);
        return;
    }
    if (param >= n - tol) {
        piece1 = std::make_unique<Composite>(self);
        return;
    }
    double local = 0.0;
    const int index = localParamOf(curves, param, local);
    auto first = std::make_unique<Composite>();
    auto second = std::make_unique<Composite>();
    for (int i = 0; i < index; ++i) first->appendCurve(copyCurve(*curves[static_cast<size_t>(i)]));
    std::unique_ptr<Curve> a, b;
    curves[static_cast<size_t>(index)]->getSplitCurves(local, a, b);
    if (a)
        first->appendCurve(std::move(a));
    if (b)
        second->appendCurve(std::move(b));
    for (size_t i = static_cast<size_t>(index) + 1; i < curves.size(); ++i)
        second->appendCurve(copyCurve(*curves[i]));
    piece1 = std::move(first);
    piece2 = std::move(second);
}

template <class Curve, class Points>
void compositeSamples(const std::vector<std::unique_ptr<Curve>>& curves, double from, double to,
                      double eps, Points& points, QvGeDoubleArray& params) {
    points.setLogicalLength(0);
    params.setLogicalLength(0);
    if (curves.empty())
        return;
    const bool reversed = to < from;
    const double n = static_cast<double>(curves.size());
    const double a = std::clamp(std::min(from, to), 0.0, n);
    const double b = std::clamp(std::max(from, to), 0.0, n);
    Points part;
    QvGeDoubleArray partParams;
    for (size_t i = 0; i < curves.size(); ++i) {
        const double lo = std::max(a, static_cast<double>(i));
        const double hi = std::min(b, static_cast<double>(i + 1));
        if (hi < lo || (hi == lo && !(a == b && i == 0)))
            continue;
        const QvGeInterval iv = curves[i]->interval();
        const double span = iv.upperBound() - iv.lowerBound();
        curves[i]->getSamplePoints(iv.lowerBound() + (lo - i) * span,
                                   iv.lowerBound() + (hi - i) * span, eps, part, partParams);
        for (int k = 0; k < part.length(); ++k) {
            // Joints are shared: skip a point that repeats the last one taken.
            if (!points.isEmpty() && k == 0)
                continue;
            points.append(part[k]);
            params.append(globalParamOf(*curves[i], static_cast<int>(i), partParams[k]));
        }
    }
    if (reversed) {
        points.reverse();
        params.reverse();
    }
}

}  // namespace

// ---------------------------------------------------------------- QvGeCompositeCurve2d

QvGeCompositeCurve2d::QvGeCompositeCurve2d(std::vector<std::unique_ptr<QvGeCurve2d>> curves) {
    setCurveList(std::move(curves));
}

QvGeCompositeCurve2d::QvGeCompositeCurve2d(const QvGeCompositeCurve2d& other) : QvGeCurve2d(other) {
    for (const auto& c : other.m_curves) m_curves.push_back(copyCurve(*c));
}

QvGeCompositeCurve2d& QvGeCompositeCurve2d::operator=(const QvGeCompositeCurve2d& other) {
    if (this != &other) {
        QvGeCompositeCurve2d copy(other);
        m_curves = std::move(copy.m_curves);
    }
    return *this;
}

bool QvGeCompositeCurve2d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCompositeCrv2d || QvGeCurve2d::isKindOf(id);
}

std::unique_ptr<QvGeEntity2d> QvGeCompositeCurve2d::copy() const {
    return std::make_unique<QvGeCompositeCurve2d>(*this);
}

bool QvGeCompositeCurve2d::isEqualTo(const QvGeEntity2d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCompositeCurve2d&>(other);
    if (o.m_curves.size() != m_curves.size())
        return false;
    for (size_t i = 0; i < m_curves.size(); ++i)
        if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol))
            return false;
    return true;
}

QvGeCompositeCurve2d& QvGeCompositeCurve2d::transformBy(const QvGeMatrix2d& m) {
    for (auto& c : m_curves) c->transformBy(m);
    return *this;
}

void QvGeCompositeCurve2d::getInterval(QvGeInterval& interval) const {
    interval.set(0.0, static_cast<double>(m_curves.size()));
}

int QvGeCompositeCurve2d::localParam(double param, double& local) const {
    return localParamOf(m_curves, param, local);
}

QvGePoint2d QvGeCompositeCurve2d::evalPoint(double param) const {
    if (m_curves.empty())
        return QvGePoint2d::kOrigin;
    double local = 0.0;
    const int i = localParam(param, local);
    return m_curves[static_cast<size_t>(i)]->evalPoint(local);
}

QvGeVector2d QvGeCompositeCurve2d::evalDeriv(double param) const {
    if (m_curves.empty())
        return QvGeVector2d::kIdentity;
    double local = 0.0;
    const int i = localParam(param, local);
    const QvGeCurve2d& c = *m_curves[static_cast<size_t>(i)];
    return c.evalDeriv(local) * c.interval().length();
}

QvGePoint2d QvGeCompositeCurve2d::closestPointTo(const QvGePoint2d& point,
                                                 const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double QvGeCompositeCurve2d::paramOf(const QvGePoint2d& point, const QvGeTol& tol) const {
    return closestParam(m_curves, point, tol);
}

double QvGeCompositeCurve2d::length(double fromParam, double toParam) const {
    return lengthOf(m_curves, fromParam, toParam);
}

void QvGeCompositeCurve2d::getSplitCurves(double param, std::unique_ptr<QvGeCurve2d>& piece1,
                                          std::unique_ptr<QvGeCurve2d>& piece2) const {
    splitComposite(m_curves, param, piece1, piece2, *this);
}

QvGeBoundBlock2d QvGeCompositeCurve2d::boundBlock() const {
    QvGeBoundBlock2d box;
    for (const auto& c : m_curves) {
        const QvGeBoundBlock2d b = c->boundBlock();
        if (b.isEmpty())
            continue;
        box.extend(b.minPoint());
        box.extend(b.maxPoint());
    }
    return box;
}

QvGeCompositeCurve2d& QvGeCompositeCurve2d::reverseParam() {
    std::reverse(m_curves.begin(), m_curves.end());
    for (auto& c : m_curves) c->reverseParam();
    return *this;
}

void QvGeCompositeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                           QvGePoint2dArray& points,
                                           QvGeDoubleArray& params) const {
    compositeSamples(m_curves, fromParam, toParam, approxEps, points, params);
}

bool QvGeCompositeCurve2d::appendCurve(std::unique_ptr<QvGeCurve2d> curve) {
    if (!acceptable(curve.get()))
        return false;
    m_curves.push_back(std::move(curve));
    return true;
}

void QvGeCompositeCurve2d::setCurveList(std::vector<std::unique_ptr<QvGeCurve2d>> curves) {
    m_curves.clear();
    for (auto& c : curves) appendCurve(std::move(c));
}

void QvGeCompositeCurve2d::getCurveList(std::vector<const QvGeCurve2d*>& curves) const {
    curves.clear();
    for (const auto& c : m_curves) curves.push_back(c.get());
}

// ---------------------------------------------------------------- QvGeCompositeCurve3d

QvGeCompositeCurve3d::QvGeCompositeCurve3d(std::vector<std::unique_ptr<QvGeCurve3d>> curves) {
    setCurveList(std::move(curves));
}

QvGeCompositeCurve3d::QvGeCompositeCurve3d(const QvGeCompositeCurve3d& other) : QvGeCurve3d(other) {
    for (const auto& c : other.m_curves) m_curves.push_back(copyCurve(*c));
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::operator=(const QvGeCompositeCurve3d& other) {
    if (this != &other) {
        QvGeCompositeCurve3d copy(other);
        m_curves = std::move(copy.m_curves);
    }
    return *this;
}

bool QvGeCompositeCurve3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCompositeCrv3d || QvGeCurve3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeCompositeCurve3d::copy() const {
    return std::make_unique<QvGeCompositeCurve3d>(*this);
}

bool QvGeCompositeCurve3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCompositeCurve3d&>(other);
    if (o.m_curves.size() != m_curves.size())
        return false;
    for (size_t i = 0; i < m_curves.size(); ++i)
        if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol))
            return false;
    return true;
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::transformBy(const QvGeMatrix3d& m) {
    for (auto& c : m_curves) c->transformBy(m);
    return *this;
}

void QvGeCompositeCurve3d::getInterval(QvGeInterval& interval) const {
    interval.set(0.0, static_cast<double>(m_curves.size()));
}

int QvGeCompositeCurve3d::localParam(double param, double& local) const {
    return localParamOf(m_curves, param, local);
}

QvGePoint3d QvGeCompositeCurve3d::evalPoint(double param) const {
    if (m_curves.empty())
        return QvGePoint3d::kOrigin;
    double local = 0.0;
    const int i = localParam(param, local);
    return m_curves[static_cast<size_t>(i)]->evalPoint(local);
}

QvGeVector3d QvGeCompositeCurve3d::evalDeriv(double param) const {
    if (m_curves.empty())
        return QvGeVector3d::kIdentity;
    double local = 0.0;
    const int i = localParam(param, local);
    const QvGeCurve3d& c = *m_curves[static_cast<size_t>(i)];
    return c.evalDeriv(local) * c.interval().length();
}

QvGePoint3d QvGeCompositeCurve3d::closestPointTo(const QvGePoint3d& point,
                                                 const QvGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

QvGePoint3d QvGeCompositeCurve3d::projClosestPointTo(const QvGePoint3d& point,
                                                     const QvGeVector3d& projectDirection,
                                                     const QvGeTol& tol) const {
    const QvGeVector3d n = projectDirection.normal(tol);
    if (m_curves.empty())
        return QvGePoint3d::kOrigin;
    if (n.lengthSqrd() == 0.0)
        return closestPointTo(point, tol);
    QvGePoint3d best;
    double bestDist = std::numeric_limits<double>::max();
    for (const auto& c : m_curves) {
        const QvGePoint3d p = c->projClosestPointTo(point, projectDirection, tol);
        QvGeVector3d d = p - point;
        d -= n * d.dotProduct(n);
        if (d.length() < bestDist) {
            bestDist = d.length();
            best = p;
        }
    }
    return best;
}

double QvGeCompositeCurve3d::paramOf(const QvGePoint3d& point, const QvGeTol& tol) const {
    return closestParam(m_curves, point, tol);
}

double QvGeCompositeCurve3d::length(double fromParam, double toParam) const {
    return lengthOf(m_curves, fromParam, toParam);
}

void QvGeCompositeCurve3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                          std::unique_ptr<QvGeCurve3d>& piece2) const {
    splitComposite(m_curves, param, piece1, piece2, *this);
}

QvGeBoundBlock3d QvGeCompositeCurve3d::boundBlock() const {
    QvGeBoundBlock3d box;
    for (const auto& c : m_curves) {
        const QvGeBoundBlock3d b = c->boundBlock();
        if (b.isEmpty())
            continue;
        box.extend(b.minPoint());
        box.extend(b.maxPoint());
    }
    return box;
}

QvGeCompositeCurve3d& QvGeCompositeCurve3d::reverseParam() {
    std::reverse(m_curves.begin(), m_curves.end());
    for (auto& c : m_curves) c->reverseParam();
    return *this;
}

void QvGeCompositeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                           QvGePoint3dArray& points,
                                           QvGeDoubleArray& params) const {
    compositeSamples(m_curves, fromParam, toParam, approxEps, points, params);
}

bool QvGeCompositeCurve3d::appendCurve(std::unique_ptr<QvGeCurve3d> curve) {
    if (!acceptable(curve.get()))
        return false;
    m_curves.push_back(std::move(curve));
    return true;
}

void QvGeCompositeCurve3d::setCurveList(std::vector<std::unique_ptr<QvGeCurve3d>> curves) {
    m_curves.clear();
    for (auto& c : curves) appendCurve(std::move(c));
}

void QvGeCompositeCurve3d::getCurveList(std::vector<const QvGeCurve3d*>& curves) const {
    curves.clear();
    for (const auto& c : m_curves) curves.push_back(c.get());
}
