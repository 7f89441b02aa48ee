// Clipping of polylines against a convex boundary (parametric clipping of each segment
// against every edge's half-plane).

#include <algorithm>
#include <cmath>

#include "qvhost/geclip2d.h"

QvGe::ClipError QvGeClipBoundary2d::set(const QvGePoint2d& corner1, const QvGePoint2d& corner2) {
    QvGePoint2dArray corners(4);
    const double x0 = std::min(corner1.x, corner2.x), x1 = std::max(corner1.x, corner2.x);
    const double y0 = std::min(corner1.y, corner2.y), y1 = std::max(corner1.y, corner2.y);
    corners.append({x0, y0});
    corners.append({x1, y0});
    corners.append({x1, y1});
    corners.append({x0, y1});
    return set(corners);
}

QvGe::ClipError QvGeClipBoundary2d::set(const QvGePoint2dArray& input) {
    m_corners.removeAll();
    const QvGeTol& tol = QvGeContext::gTol;
    // Drop repeated corners (a closing point included).
    QvGePoint2dArray pts;
    for (const QvGePoint2d& p : input)
        if (pts.isEmpty() || !pts.last().isEqualTo(p, tol))
            pts.append(p);
    while (pts.length() > 1 && pts.last().isEqualTo(pts.first(), tol)) pts.removeLast();
    if (pts.length() < 3)
        return QvGe::eInvalidClipBoundary;
    double area2 = 0.0;
    double extent = 0.0;
    for (int i = 0; i < pts.length(); ++i) {
        const QvGePoint2d& a = pts[i];
        const QvGePoint2d& b = pts[(i + 1) % pts.length()];
        area2 += a.asVector().crossProduct(b.asVector());
        extent = std::max(extent, a.distanceTo(pts[0]));
    }
    if (std::fabs(area2) <= tol.equalPoint() * extent || area2 == 0.0)
        return QvGe::eInvalidClipBoundary;
    if (area2 < 0.0)
        pts.reverse();
    // Convex: no corner turns clockwise; corners on a straight run are dropped.
    QvGePoint2dArray convex;
    const int n = pts.length();
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& prev = pts[(i + n - 1) % n];
        const QvGePoint2d& cur = pts[i];
        const QvGePoint2d& next = pts[(i + 1) % n];
        const QvGeVector2d e1 = cur - prev, e2 = next - cur;
        const double turn = e1.crossProduct(e2);
        const double scale = e1.length() * e2.length();
        if (turn < -tol.equalVector() * scale)
            return QvGe::eInvalidClipBoundary;
        if (turn > tol.equalVector() * scale)
            convex.append(cur);
    }
    if (convex.length() < 3)
        return QvGe::eInvalidClipBoundary;
    m_corners = convex;
    return QvGe::eOk;
}

bool QvGeClipBoundary2d::contains(const QvGePoint2d& point, const QvGeTol& tol) const {
    const int n = m_corners.length();
    if (n < 3)
        return false;
    for (int i = 0; i < n; ++i) {
        const QvGePoint2d& a = m_corners[i];
        const QvGeVector2d edge = m_corners[(i + 1) % n] - a;
        // Signed distance to the left of the edge (the inside of a counter-clockwise polygon).
        if (edge.crossProduct(point - a) / edge.length() < -tol.equalPoint())
            return false;
    }
    return true;
}

QvGe::ClipError QvGeClipBoundary2d::clipPolyline(const QvGePoint2dArray& points,
                                                 QvGePoint2dArray& clipped,
                                                 QvGe::ClipCondition& condition,
                                                 QvGeIntArray* sourceLabels,
                                                 const QvGeTol& tol) const {
    clipped.setLogicalLength(0);
    if (sourceLabels)
        sourceLabels->setLogicalLength(0);
    if (!isSet()) {
        condition = QvGe::kInvalid;
        return QvGe::eNotInitialized;
    }
    auto emit = [&](const QvGePoint2d& p, int label) {
        if (!clipped.isEmpty() && clipped.last().isEqualTo(p, tol))
            return;
        clipped.append(p);
        if (sourceLabels)
            sourceLabels->append(label);
    };
    if (points.length() == 1) {
        const bool inside = contains(points[0], tol);
        if (inside)
            emit(points[0], 0);
        condition = inside ? QvGe::kAllSegmentsInside : QvGe::kAllSegmentsOutside;
        return QvGe::eOk;
    }
    const int n = m_corners.length();
    bool allInside = true;
    bool anyVisible = false;
    for (int s = 0; s + 1 < points.length(); ++s) {
        const QvGePoint2d p0 = points[s];
        const QvGeVector2d d = points[s + 1] - p0;
        // Parameters where the segment crosses the edges exactly; the tolerance only decides
        // whether a stretch counts as inside, so that clipped points lie on the boundary.
        const double len = d.length();
        const double slack = len > 0.0 ? tol.equalPoint() / len : 0.0;
        double tIn = 0.0, tOut = 1.0;
        bool visible = true;
        for (int i = 0; i < n && visible; ++i) {
            const QvGePoint2d& a = m_corners[i];
            const QvGeVector2d edge = m_corners[(i + 1) % n] - a;
            const QvGeVector2d inward = edge.perpVector() / edge.length();
            const double num = inward.dotProduct(p0 - a);
            const double den = inward.dotProduct(d);
            if (std::fabs(den) <= 1e-300) {
                if (num < -tol.equalPoint())
                    visible = false;
                continue;
            }
            const double t = -num / den;
            if (den > 0.0)
                tIn = std::max(tIn, t);
            else
                tOut = std::min(tOut, t);
        }
        if (visible && tIn > tOut + slack)
            visible = false;
        if (visible) {
            if (tIn > tOut)
                tIn = tOut = 0.5 * (tIn + tOut);  // grazing within the tolerance
            if (tIn <= slack)
                tIn = 0.0;  // an end on the boundary (within the tolerance) stays as it is
            if (tOut >= 1.0 - slack)
                tOut = 1.0;
        }
        if (!visible) {
            allInside = false;
            continue;
        }
        anyVisible = true;
        if (tIn > 0.0 || tOut < 1.0)
            allInside = false;
        emit(tIn > 0.0 ? p0 + d * tIn : p0, s);
        emit(tOut < 1.0 ? p0 + d * tOut : points[s + 1], s);
    }
    if (points.isEmpty())
        condition = QvGe::kAllSegmentsInside;
    else if (!anyVisible)
        condition = QvGe::kAllSegmentsOutside;
    else
        condition = allInside ? QvGe::kAllSegmentsInside : QvGe::kSegmentsIntersect;
    return QvGe::eOk;
}
