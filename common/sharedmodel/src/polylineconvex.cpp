#include "sharedmodel/polylineconvex.h"

#include <cmath>

namespace Geom {

namespace {

// The points with the last one put in front, so that edge i runs from c[i] to c[i + 1].
QvArray<QvGePoint2d> closedList(const QvArray<QvGePoint2d>& points) {
    QvArray<QvGePoint2d> c(points.length() + 1);
    if (points.isEmpty())
        return c;
    c.append(points.last());
    for (const QvGePoint2d& p : points) c.append(p);
    return c;
}

}  // namespace

bool isPointsOnOneSide(double x1, double y1, double x2, double y2, double lx1, double ly1,
                       double lx2, double ly2) {
    if (lx2 == lx1)
        return (x1 - lx1) * (x2 - lx2) >= 0.0;
    const double slope = (ly1 - ly2) / (lx2 - lx1);
    const double d1 = (y1 - ly1) + (x1 - lx1) * slope;
    const double d2 = (y2 - ly1) + (x2 - lx1) * slope;
    return d1 * d2 >= 0.0;
}

bool isPointsOnOneSide(QvGePoint2d p1, QvGePoint2d p2, QvGePoint2d l1, QvGePoint2d l2) {
    return isPointsOnOneSide(p1.x, p1.y, p2.x, p2.y, l1.x, l1.y, l2.x, l2.y);
}

bool isPolygonConvex(const QvArray<QvGePoint2d>& points) {
    const QvArray<QvGePoint2d> c = closedList(points);
    const int m = c.length();
    if (m <= 3)
        return false;
    for (int i = 0; i <= m - 2; ++i) {
        for (int j = 0; j < m; ++j) {
            if (j == i || j == i + 1)
                continue;
            for (int k = j + 1; k < m; ++k) {
                if (k == i || k == i + 1)
                    continue;
                if (!isPointsOnOneSide(c[k], c[j], c[i], c[i + 1]))
                    return false;
            }
        }
    }
    return true;
}

bool isPolygonConvex(const QvArray<QvGePoint2d>& points, double tol) {
    const QvArray<QvGePoint2d> c = closedList(points);
    const int m = c.length();
    if (m <= 3)
        return false;
    auto edge = [&c](int i) { return c[i] - c[i - 1]; };
    auto turn = [&](int i) {
        const QvGeVector2d prev = i == 1 ? edge(m - 1) : edge(i - 1);
        const QvGeVector2d cur = edge(i);
        return prev.x * cur.y - prev.y * cur.x;
    };
    double h = 0.0;
    if (tol > 0.0) {
        for (int i = 1; i <= m - 1; ++i) {
            h = turn(i);
            if (!(std::fabs(h) < tol))
                break;
        }
    }
    if (std::fabs(h) <= tol)
        return false;
    for (int i = 1; i <= m - 1; ++i)
        if (!(h * turn(i) >= 0.0))
            return false;
    return true;
}

}  // namespace Geom
