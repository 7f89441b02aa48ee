// Extents, limit planes, axes and bounding boxes of ZeftGe::Body and ZeftGe::MultiBody.

#include <qvhost/gelinear3d.h>
#include <qvhost/geplane.h>

#include <cmath>

#include "gebodyutil.h"
#include "sharedmodel/bodyiter.h"
#include "sharedmodel/gebodyquery.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

using bodyutil::ToQv;

namespace {

// Index of the world axis the direction is parallel to (X, then Y, then Z), or -1.
int WorldAxisOf(const QvGeVector3d& dir) {
    if (dir.isParallelTo(QvGeVector3d::kXAxis)) {
        return 0;
    }
    if (dir.isParallelTo(QvGeVector3d::kYAxis)) {
        return 1;
    }
    if (dir.isParallelTo(QvGeVector3d::kZAxis)) {
        return 2;
    }
    return -1;
}

QvGePoint3d Middle(const QvDbExtents& e) {
    const QvGePoint3d& lo = e.minPoint();
    const QvGePoint3d& hi = e.maxPoint();
    return QvGePoint3d(lo.x + (hi.x - lo.x) / 2, lo.y + (hi.y - lo.y) / 2,
                       lo.z + (hi.z - lo.z) / 2);
}

bool AxisFromExtents(const QvDbExtents& ext, const QvGeVector3d& dir, SingleSegment3d& axis) {
    const int i = WorldAxisOf(dir);
    if (i < 0) {
        return false;
    }
    QvGePoint3d start = Middle(ext);
    QvGePoint3d end = start;
    start[static_cast<unsigned>(i)] = ext.minPoint()[static_cast<unsigned>(i)];
    end[static_cast<unsigned>(i)] = ext.maxPoint()[static_cast<unsigned>(i)];
    axis.SetLineSegment(start, end);
    return true;
}

// Signed distance from the origin along the axis to where the line meets the plane.
bool RangeEnd(const QvGePoint3d& origin, const QvGeVector3d& axis, const QvGePlane& plane,
              double& value) {
    const QvGeVector3d n = plane.normal();
    const double denom = n.dotProduct(axis);
    if (std::fabs(denom) < 1e-300) {
        return false;
    }
    const double t = n.dotProduct(plane.pointOnPlane() - origin) / denom;
    const QvGePoint3d q = origin + axis * t;
    const double d = (q - origin).length();
    value = (q - origin).dotProduct(axis) > 0.0 ? d : -d;
    return true;
}

}  // namespace

const Body::BodyGeomInfo* Body::GetGeomInfo() const {
    if (!m_geomInfo.valid) {
        const OvkModeler::Vertex* v = m_body.vertexList();
        if (v == nullptr) {
            return nullptr;
        }
        QvDbExtents ext;
        for (; v != nullptr; v = v->next()) {
            ext.addPoint(ToQv(v->point()));
        }
        m_geomInfo.extents = ext;
        m_geomInfo.valid = true;
    }
    return &m_geomInfo;
}

bool Body::GetExtents(QvDbExtents& extents) const {
    const BodyGeomInfo* info = GetGeomInfo();
    if (info == nullptr) {
        return false;
    }
    extents = info->extents;
    return true;
}

bool Body::GetCenter(QvGePoint3d& center) const {
    QvDbExtents ext;
    if (!GetExtents(ext)) {
        return false;
    }
    center = Middle(ext);
    return true;
}

bool Body::ExtentsIntersect(const Body& other) const {
    QvDbExtents a;
    QvDbExtents b;
    if (!GetExtents(a) || !other.GetExtents(b)) {
        return false;
    }
    return ZeftGe::ExtentsIntersect(a, b);
}

bool Body::GetFahrestPoints(const QvGeVector3d& direction, QvGePoint3d& lowest,
                            QvGePoint3d& highest) const {
    const OvkModeler::Vertex* first = m_body.vertexList();
    if (direction.isZeroLength() || first == nullptr) {
        return false;
    }
    lowest = highest = ToQv(first->point());
    for (const OvkModeler::Vertex* v = first->next(); v != nullptr; v = v->next()) {
        const QvGePoint3d p = ToQv(v->point());
        if ((p - lowest).dotProduct(direction) < 0.0) {
            lowest = p;
        }
        if ((p - highest).dotProduct(direction) > 0.0) {
            highest = p;
        }
    }
    return true;
}

bool Body::GetLimitPlanes(const QvGeVector3d& direction, QvGePlane& lower, QvGePlane& upper) const {
    QvDbExtents ext;
    if (direction.isZeroLength() || !GetExtents(ext)) {
        return false;
    }
    const int i = WorldAxisOf(direction);
    if (i >= 0) {
        QvGeVector3d axis;
        axis[static_cast<unsigned>(i)] = 1.0;
        const bool positive = direction[static_cast<unsigned>(i)] > 0.0;
        lower = QvGePlane(positive ? ext.minPoint() : ext.maxPoint(), axis);
        upper = QvGePlane(positive ? ext.maxPoint() : ext.minPoint(), axis);
        return true;
    }
    QvGePoint3d lowest;
    QvGePoint3d highest;
    if (!GetFahrestPoints(direction, lowest, highest)) {
        return false;
    }
    upper = QvGePlane(highest, direction);
    lower = QvGePlane(lowest, -direction);
    return true;
}

bool Body::GetAxis(const QvGeVector3d& direction, SingleSegment3d& axis) const {
    QvDbExtents ext;
    if (WorldAxisOf(direction) < 0 || !GetExtents(ext)) {
        return false;
    }
    return AxisFromExtents(ext, direction, axis);
}

bool Body::GetBoundingBox(const QvGeMatrix3d& cs, BoundingBox& box) const {
    box.SetCs(cs);
    QvGePoint3d origin;
    QvGeVector3d axes[3];
    cs.getCoordSystem(origin, axes[0], axes[1], axes[2]);
    double ranges[6];
    for (int i = 0; i < 3; ++i) {
        QvGePlane lower;
        QvGePlane upper;
        if (!GetLimitPlanes(axes[i], lower, upper) ||
            !RangeEnd(origin, axes[i], lower, ranges[2 * i]) ||
            !RangeEnd(origin, axes[i], upper, ranges[2 * i + 1])) {
            return false;
        }
    }
    box.SetRanges(ranges[0], ranges[1], ranges[2], ranges[3], ranges[4], ranges[5]);
    return true;
}

namespace {

// Index among the axes not yet taken with the largest |axis . direction| (the first wins a tie).
int PickAxis(const QvGeVector3d (&axes)[3], const bool (&taken)[3], const QvGeVector3d& direction) {
    int best = -1;
    double bestDot = -1.0;
    for (int k = 0; k < 3; ++k) {
        const double dot = std::fabs(axes[k].dotProduct(direction));
        if (!taken[k] && dot > bestDot) {
            best = k;
            bestDot = dot;
        }
    }
    return best;
}

}  // namespace

// The frame follows the arc: along the path, towards its centre, along its normal. The cs axes
// are matched to that frame at the path's start, and each cs axis then receives the frame
// coordinate measured along its own direction carried round the arc. (Matching by a plain
// permutation of frame coordinates would swap ranges for a cyclic choice of axes and flip them
// for a cs axis that points against the frame.)
bool Body::GetBoundingBox(const SingleSegment3d& path, const QvGeMatrix3d& cs,
                          BoundingBox& box) const {
    QvGeCircArc3d arc;
    if (path.GetSegmentType() != eArc || !path.GetCircArcSegment(&arc, false) ||
        arc.normal().isZeroLength()) {
        return GetBoundingBox(cs, box);
    }
    const QvGeVector3d n = arc.normal().normal();
    const QvGeVector3d t0 = path.StartDir().normal();
    if (t0.isZeroLength()) {
        return GetBoundingBox(cs, box);
    }
    const QvGeVector3d f1 = n.crossProduct(t0);

    QvGePoint3d origin;
    QvGeVector3d axes[3];
    cs.getCoordSystem(origin, axes[0], axes[1], axes[2]);
    for (QvGeVector3d& a : axes) {
        a = a.normal();
    }
    bool taken[3] = {false, false, false};

    const int j0 = PickAxis(axes, taken, t0);
    if (j0 < 0) {
        return false;
    }
    taken[j0] = true;
    const double s0 = axes[j0].dotProduct(t0) > 0.0 ? 1.0 : -1.0;
    // Line the chosen axis, as it points along the path, up with the start direction.
    const QvGeMatrix3d align = (axes[j0] * s0).rotateTo(t0);
    for (QvGeVector3d& a : axes) {
        a.transformBy(align);
    }

    const int j1 = PickAxis(axes, taken, f1);
    if (j1 < 0) {
        return false;
    }
    taken[j1] = true;
    const int j2 = PickAxis(axes, taken, n);
    if (j2 < 0) {
        return false;
    }
    // Angle about the start direction from the frame's centre-ward axis to cs axis j1.
    const double alpha =
        std::atan2(f1.crossProduct(axes[j1]).dotProduct(t0), f1.dotProduct(axes[j1]));
    QvGeVector3d r0 = n;
    r0.rotateBy(alpha, t0);
    const double s2 = axes[j2].dotProduct(r0) > 0.0 ? 1.0 : -1.0;

    bool any = false;
    double lo[2] = {0.0, 0.0};
    double hi[2] = {0.0, 0.0};
    for (EdgeIterator edge(&m_body); !edge.IsEnd(); ++edge) {
        const QvGePoint3d p = bodyutil::ToQv(edge->point());
        const QvGePoint3d c = path.GetClosestPoint(p);
        const QvGeVector3d t = path.GetTangent(c);
        const QvGeVector3d d = p - c;
        QvGeVector3d r = n;
        r.rotateBy(alpha, t);
        // Across the path: along the carried cs axis j1 (r x t) and along r.
        const double across[2] = {d.dotProduct(r.crossProduct(t)), d.dotProduct(r)};
        for (int k = 0; k < 2; ++k) {
            if (!any || across[k] < lo[k]) {
                lo[k] = across[k];
            }
            if (!any || across[k] > hi[k]) {
                hi[k] = across[k];
            }
        }
        any = true;
    }
    if (!any) {
        return false;
    }

    double minimum[3];
    double maximum[3];
    const double length = path.GetLength();
    minimum[j0] = s0 > 0.0 ? 0.0 : -length;
    maximum[j0] = s0 > 0.0 ? length : 0.0;
    minimum[j1] = lo[0];
    maximum[j1] = hi[0];
    minimum[j2] = s2 > 0.0 ? lo[1] : -hi[1];
    maximum[j2] = s2 > 0.0 ? hi[1] : -lo[1];
    box.SetFromExtents(QvDbExtents(QvGePoint3d(minimum[0], minimum[1], minimum[2]),
                                   QvGePoint3d(maximum[0], maximum[1], maximum[2])),
                       cs);
    return true;
}

namespace {

// Face plane met by a ray from the point along the direction, and where the ray's line meets it.
bool RayFace(const OvkModeler::Body& body, const QvGePoint3d& from, const QvGeVector3d& dir,
             QvGePlane& plane, QvGePoint3d& meet) {
    const OvkModeler::Face* face =
        GetIntersectedFace(body, OvkModeler::Line3d(bodyutil::ToOvk(from), bodyutil::ToOvk(dir)));
    if (face == nullptr) {
        return false;
    }
    plane = Convert(face->plane());
    return plane.intersectWith(QvGeLine3d(from, dir), meet);
}

}  // namespace

void Body::ExtendPath(SingleSegment3d& path, bool byBoundingBox) const {
    try {
        if (byBoundingBox) {
            const QvGeVector3d d = path.StartDir().normal();
            const QvGeVector3d y = d.perpVector();
            QvGeMatrix3d cs;
            cs.setCoordSystem(path.GetFirstPoint(), d, y, d.crossProduct(y));
            BoundingBox box;
            if (GetBoundingBox(cs, box) && !box.IsNull()) {
                path.Extend(true, QvGePlane(box.GetPoint(0, 0.5, 0.5), d));
            }
            if (path.IsLineSegment()) {
                if (!box.IsNull()) {
                    path.Extend(false, QvGePlane(box.GetPoint(1, 0.5, 0.5), d));
                }
                return;
            }
            const QvGeVector3d x = -path.EndDir().normal();
            const QvGeVector3d ey = x.perpVector();
            QvGeMatrix3d endCs;
            endCs.setCoordSystem(path.GetLastPoint(), x, ey, x.crossProduct(ey));
            BoundingBox endBox;
            if (GetBoundingBox(endCs, endBox) && !endBox.IsNull()) {
                path.Extend(false, QvGePlane(endBox.GetPoint(1, 0.5, 0.5), x));
            }
            return;
        }
        for (const bool atStart : {true, false}) {
            const QvGePoint3d end = atStart ? path.GetFirstPoint() : path.GetLastPoint();
            const QvGeVector3d dir = atStart ? path.StartDir() : path.EndDir();
            QvGePlane along;
            QvGePlane against;
            QvGePoint3d meetAlong;
            QvGePoint3d meetAgainst;
            const bool hitAlong = RayFace(m_body, end, dir, along, meetAlong);
            const bool hitAgainst = RayFace(m_body, end, -dir, against, meetAgainst);
            if (!hitAlong && !hitAgainst) {
                continue;
            }
            const QvGePlane* chosen = &against;
            const QvGePlane* alternative = nullptr;
            if (hitAlong && !hitAgainst) {
                chosen = &along;
            } else if (hitAlong && hitAgainst) {
                const bool alongNearer = end.distanceTo(meetAlong) <= end.distanceTo(meetAgainst);
                chosen = alongNearer ? &along : &against;
                alternative = alongNearer ? &against : &along;
            }
            if (!path.Extend(atStart, *chosen) && alternative != nullptr) {
                path.Extend(atStart, *alternative);
            }
        }
    } catch (...) {
        // The path stays as far as it got.
    }
}

// ---------------------------------------------------------------------------------------------

bool MultiBody::GetExtents(QvDbExtents& extents) const {
    bool any = false;
    QvDbExtents total;
    for (const Body* b : m_bodies) {
        QvDbExtents ext;
        if (b->GetExtents(ext)) {
            total.addExt(ext);
            any = true;
        }
    }
    if (any) {
        extents = total;
    }
    return any;
}

bool MultiBody::GetCenter(QvGePoint3d& center) const {
    QvDbExtents ext;
    if (!GetExtents(ext)) {
        return false;
    }
    center = Middle(ext);
    return true;
}

bool MultiBody::GetAxis(const QvGeVector3d& direction, SingleSegment3d& axis) const {
    QvDbExtents ext;
    if (WorldAxisOf(direction) < 0 || !GetExtents(ext)) {
        return false;
    }
    return AxisFromExtents(ext, direction, axis);
}

bool MultiBody::GetBoundingBox(const QvGeMatrix3d& cs, BoundingBox& box) const {
    bool any = false;
    for (const Body* b : m_bodies) {
        BoundingBox one;
        if (b->GetBoundingBox(cs, one)) {
            if (any) {
                box.Extend(one);
            } else {
                box = one;
                any = true;
            }
        }
    }
    return any;
}

bool MultiBody::GetBoundingBox(const SingleSegment3d& path, const QvGeMatrix3d& cs,
                               BoundingBox& box) const {
    bool any = false;
    for (const Body* b : m_bodies) {
        BoundingBox one;
        if (b->GetBoundingBox(path, cs, one)) {
            if (any) {
                box.Extend(one);
            } else {
                box = one;
                any = true;
            }
        }
    }
    return any;
}

}  // namespace ZeftGe
