// Drawing, object snaps and intersections of the sweep path.

#include <qvhost/dbspline.h>
#include <qvhost/geplane.h>
#include <qvhost/gi.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pathimpl.h"

using namespace ZeFTPathImpl;

namespace {

constexpr int kSpiralStepsPerTurn = 128;

// The temporary host spline a spiral is drawn, snapped and intersected through; null for a
// path that is no spiral or whose fit data the spline refuses.
std::unique_ptr<QvDbSpline> spiralSpline(const ZeFTPath& path) {
    auto spline = std::make_unique<QvDbSpline>();
    if (path.getSpline(*spline, kSpiralStepsPerTurn) != ZeFTPath::kSpiral)
        return nullptr;
    return spline;
}

// A straight or circular piece of a path, or a continuation ray.
struct Piece {
    std::unique_ptr<QvGeLinearEnt3d> line;
    std::unique_ptr<QvGeCircArc3d> arc;
};

// Removes each point, from index from on, that repeats an earlier one of that range.
void dropRepeatedPoints(QvArray<QvGePoint3d>& points, int from,
                        const QvGeTol& tol = QvGeContext::gTol) {
    for (int i = points.length() - 1; i > from; --i) {
        for (int j = from; j < i; ++j) {
            if (points[i].isEqualTo(points[j], tol)) {
                points.removeAt(i);
                break;
            }
        }
    }
}

}  // namespace

namespace ZeFTPathImpl {

bool onArc(const QvGeCircArc3d& arc, const QvGePoint3d& p, const QvGeTol& tol) {
    return arc.closestPointTo(p).isEqualTo(p, tol);
}

// Meeting points of an arc with a plane (0, 1 or 2), in the arc's order.
int arcPlane(const QvGeCircArc3d& arc, const QvGePlane& plane, QvGePoint3d out[2],
             const QvGeTol& tol) {
    const QvGeVector3d m = plane.normal();
    const QvGeVector3d u = arc.refVec().normal();
    const QvGeVector3d v = arc.normal().normal().crossProduct(u);
    const double r = arc.radius();
    const double A = r * u.dotProduct(m);
    const double B = r * v.dotProduct(m);
    const double D = (arc.center() - plane.pointOnPlane()).dotProduct(m);
    const double R = std::hypot(A, B);
    if (R < 1e-12 || std::fabs(D) > R + tol.equalPoint())
        return 0;
    const double base = std::atan2(B, A);
    const double delta = std::acos(std::clamp(-D / R, -1.0, 1.0));
    std::vector<double> angles;
    for (double a : {base - delta, base + delta}) {
        double t = std::fmod(a - arc.startAng(), 2.0 * kPi);
        if (t < 0.0)
            t += 2.0 * kPi;
        t += arc.startAng();
        if (t <= arc.endAng() + 1e-12)
            angles.push_back(t);
    }
    std::sort(angles.begin(), angles.end());
    int n = 0;
    for (double a : angles) {
        const QvGePoint3d p = arc.center() + (u * std::cos(a) + v * std::sin(a)) * r;
        if (n == 1 && p.isEqualTo(out[0], tol))
            continue;
        out[n++] = p;
    }
    return n;
}

// Meeting points of two arcs (0, 1 or 2).
int arcArc(const QvGeCircArc3d& a, const QvGeCircArc3d& b, QvGePoint3d out[2], const QvGeTol& tol) {
    const QvGeVector3d na = a.normal().normal();
    const QvGeVector3d nb = b.normal().normal();
    int n = 0;
    if (na.isParallelTo(nb, tol)) {
        if (std::fabs((b.center() - a.center()).dotProduct(na)) > tol.equalPoint())
            return 0;
        // Coplanar circles.
        const QvGeVector3d d = b.center() - a.center();
        const double dist = d.length();
        const double ra = a.radius(), rb = b.radius();
        if (dist < tol.equalPoint() || dist > ra + rb + tol.equalPoint() ||
            dist < std::fabs(ra - rb) - tol.equalPoint())
            return 0;
        const double x = (dist * dist + ra * ra - rb * rb) / (2.0 * dist);
        const double h = std::sqrt(std::max(ra * ra - x * x, 0.0));
        const QvGeVector3d ex = d / dist;
        const QvGeVector3d ey = na.crossProduct(ex);
        const QvGePoint3d base = a.center() + ex * x;
        for (const QvGePoint3d& p : {base + ey * h, base - ey * h}) {
            if (n == 1 && p.isEqualTo(out[0], tol))
                continue;
            if (onArc(a, p, tol) && onArc(b, p, tol))
                out[n++] = p;
        }
        return n;
    }
    QvGePoint3d cut[2];
    const int m = arcPlane(a, QvGePlane(b.center(), nb), cut, tol);
    for (int i = 0; i < m; ++i)
        if (onArc(b, cut[i], tol))
            out[n++] = cut[i];
    return n;
}

}  // namespace ZeFTPathImpl

namespace {

// Adds the meeting points of two pieces (arcs: the second point, then the first); true when
// any was found.
bool meet(const Piece& a, const Piece& b, QvArray<QvGePoint3d>& points, const QvGeTol& tol,
          bool secondFirst) {
    if (a.line && b.line) {
        QvGePoint3d p;
        if (!a.line->intersectWith(*b.line, p, tol))
            return false;
        points.append(p);
        return true;
    }
    int count = 0;
    QvGePoint3d p[2];
    if (a.arc && b.arc) {
        count = arcArc(*a.arc, *b.arc, p, tol);
    } else {
        const QvGeCircArc3d& arc = a.arc ? *a.arc : *b.arc;
        const QvGeLinearEnt3d& line = a.line ? *a.line : *b.line;
        if (!arc.intersectWith(line, count, p[0], p[1], tol))
            count = 0;
    }
    if (count == 2 && secondFirst) {
        points.append(p[1]);
        points.append(p[0]);
    } else {
        for (int i = 0; i < count; ++i) points.append(p[i]);
    }
    return count > 0;
}

}  // namespace

bool ZeFTPath::worldDraw(QvGiWorldDraw* wd) const {
    if (wd == nullptr || count() < 2)
        return true;
    QvGiWorldGeometry& geometry = wd->geometry();
    if (isSpiral()) {
        wd->subEntityTraits().setSelectionMarker(1);
        if (const auto spline = spiralSpline(*this))
            (void)spline->worldDraw(wd);
        return true;
    }
    for (int i = count() - 2; i >= 0; --i) {
        wd->subEntityTraits().setSelectionMarker(i + 1);
        const QvGePoint3d ends[2] = {m_vertices[i].point, m_vertices[i + 1].point};
        switch (segType(static_cast<unsigned>(i))) {
            case QvDbPolyline::kLine:
                geometry.polyline(2, ends, nullptr, -1);
                break;
            case QvDbPolyline::kArc: {
                QvGePoint3d centre;
                if (getArcCenterAt(static_cast<unsigned>(i), centre) != Vstr::eOk)
                    break;
                const QvGePoint3d mid = turned(ends[0], 2.0 * std::atan(m_vertices[i].bulge),
                                               m_vertices[i].normal, centre);
                geometry.circularArc(ends[0], mid, ends[1], kQvGiArcSimple);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

Vstr::ErrorStatus ZeFTPath::getOsnapPoints(QvDb::OsnapMode mode, int marker,
                                           const QvGePoint3d& pick, const QvGePoint3d& last,
                                           const QvGeMatrix3d& view, QvArray<QvGePoint3d>& points,
                                           QvArray<int>& geomIds) const {
    const int n = count();
    if (marker < 0 || marker >= static_cast<int>(numVerts()) || n < 2)
        return Vstr::eOk;
    if (isSpiral()) {
        const auto spline = spiralSpline(*this);
        if (!spline)
            return Vstr::eNotApplicable;  // no curve to snap to: not an empty success
        return spline->getOsnapPoints(mode, marker, pick, last, view, points, geomIds);
    }
    const QvGeVector3d dir(view(2, 0), view(2, 1), view(2, 2));
    // last projected along the view onto the plane of an arc.
    auto projectOnto = [&dir](const QvGePoint3d& p, const QvGePoint3d& o, const QvGeVector3d& n) {
        const double along = dir.dotProduct(n);
        if (std::fabs(along) < 1e-12)
            return p - n * (p - o).dotProduct(n);
        return p - dir * ((p - o).dotProduct(n) / along);
    };
    const int from = marker == 0 ? 0 : marker - 1;
    const int to = marker == 0 ? n - 2 : marker - 1;
    Vstr::ErrorStatus status = Vstr::eOk;
    for (int i = from; i <= to; ++i) {
        const QvGePoint3d& p = m_vertices[i].point;
        const QvGePoint3d& q = m_vertices[i + 1].point;
        const bool isArc = segType(static_cast<unsigned>(i)) == QvDbPolyline::kArc;
        QvGeCircArc3d arc;
        if (isArc)
            status = getArcSegAt(static_cast<unsigned>(i), arc);
        switch (mode) {
            case QvDb::kOsModeEnd:
                points.append(p);
                points.append(q);
                break;
            case QvDb::kOsModeMid: {
                QvGePoint3d mid;
                status = getPointAtParam(i, 0.5, mid);
                if (status == Vstr::eOk)
                    points.append(mid);
                break;
            }
            case QvDb::kOsModeCen:
                if (isArc && status == Vstr::eOk)
                    points.append(arc.center());
                break;
            case QvDb::kOsModeTan: {
                if (!isArc || status != Vstr::eOk)
                    break;
                const QvGePoint3d o = arc.center();
                const QvGeVector3d nn = m_vertices[i].normal.normal();
                const QvGePoint3d l = projectOnto(last, o, nn);
                const double d = l.distanceTo(o);
                const double r = arc.radius();
                if (d - 1e-05 <= r)
                    break;
                const double alpha = kPi / 2.0 - std::asin(r / d);
                const QvGeVector3d v = (l - o) * (r / d);
                for (double a : {alpha, -alpha}) {
                    const QvGePoint3d t = o + turned(v, a, arc.normal());
                    if (onArc(arc, t, tolerance()))
                        points.append(t);
                }
                break;
            }
            case QvDb::kOsModeNear:
                if (isArc && status == Vstr::eOk)
                    points.append(arc.projClosestPointTo(pick, dir));
                else
                    points.append(QvGeLineSeg3d(p, q).projClosestPointTo(pick, dir));
                break;
            case QvDb::kOsModePerp: {
                if (i != from)
                    break;
                if (!isArc) {
                    points.append(QvGeLine3d(p, q - p).projClosestPointTo(last, dir));
                    break;
                }
                if (status != Vstr::eOk)
                    break;
                const QvGePoint3d o = arc.center();
                const QvGePoint3d l = projectOnto(last, o, arc.normal().normal());
                if (l.isEqualTo(o, tolerance()))
                    break;
                int c = 0;
                QvGePoint3d a, b;
                if (arc.intersectWith(QvGeLine3d(o, l - o), c, a, b)) {
                    if (c == 2) {
                        points.append(b);
                        points.append(a);
                    } else if (c == 1) {
                        points.append(a);
                    }
                }
                break;
            }
            default:
                return Vstr::eOk;
        }
    }
    return status;
}

int ZeFTPath::intersectWith(const QvGePlanarEnt& e, QvArray<QvGePoint3d>& points,
                            const QvGeTol& tol) const {
    if (isSpiral() || count() < 2)
        return 0;
    const QvGePlane plane(e.pointOnPlane(), e.normal());
    const int before = points.length();
    for (int i = 0; i + 1 < count(); ++i) {
        switch (segType(static_cast<unsigned>(i))) {
            case QvDbPolyline::kLine: {
                QvGePoint3d p;
                if (plane.intersectWith(QvGeLineSeg3d(m_vertices[i].point, m_vertices[i + 1].point),
                                        p, tol))
                    points.append(p);
                break;
            }
            case QvDbPolyline::kArc: {
                QvGeCircArc3d arc;
                if (getArcSegAt(static_cast<unsigned>(i), arc) != Vstr::eOk)
                    break;
                QvGePoint3d p[2];
                const int c = arcPlane(arc, plane, p, tol);
                for (int j = 0; j < c; ++j) points.append(p[j]);
                break;
            }
            default:
                break;
        }
    }
    dropRepeatedPoints(points, before, tol);  // a point met at a shared vertex is kept once
    return points.length() - before;
}

bool ZeFTPath::nearestIntersection(const QvGePlanarEnt& e, const QvGePoint3d& ref, QvGePoint3d& out,
                                   const QvGeTol& tol) const {
    QvArray<QvGePoint3d> points;
    if (intersectWith(e, points, tol) == 0)
        return false;
    double best = -1.0;
    for (const QvGePoint3d& p : points) {
        const double d = p.distanceTo(ref);
        if (best < 0.0 || d <= best) {
            best = d;
            out = p;
        }
    }
    return true;
}

int ZeFTPath::intersectWith(const ZeFTPath& other, QvArray<QvGePoint3d>& points,
                            const QvGeTol& tol) const {
    auto piecesOf = [](const ZeFTPath& path) {
        std::vector<Piece> pieces;
        for (int i = 0; i + 1 < path.count(); ++i) {
            Piece piece;
            switch (path.segType(static_cast<unsigned>(i))) {
                case QvDbPolyline::kLine:
                    piece.line = std::make_unique<QvGeLineSeg3d>(path.m_vertices[i].point,
                                                                 path.m_vertices[i + 1].point);
                    break;
                case QvDbPolyline::kArc:
                    piece.arc = std::make_unique<QvGeCircArc3d>();
                    if (path.getArcSegAt(static_cast<unsigned>(i), *piece.arc) != Vstr::eOk)
                        continue;
                    break;
                default:
                    continue;
            }
            pieces.push_back(std::move(piece));
        }
        return pieces;
    };
    auto rayOf = [](const ZeFTPath& path, bool atStart) {
        Piece piece;
        auto ray = std::make_unique<QvGeRay3d>();
        const Vstr::ErrorStatus es =
            atStart ? path.getContinuationAtStart(*ray) : path.getContinuationAtEnd(*ray);
        if (es == Vstr::eOk)
            piece.line = std::move(ray);
        return piece;
    };
    const std::vector<Piece> mine = piecesOf(*this);
    const std::vector<Piece> theirs = piecesOf(other);
    bool any = false;
    for (const Piece& a : mine)
        for (const Piece& b : theirs) any = meet(a, b, points, tol, true) || any;
    if (any)
        return 1;

    // Continuation rays; an end without a usable tangent has none.
    const Piece rs = rayOf(*this, true), re = rayOf(*this, false);
    const Piece os = rayOf(other, true), oe = rayOf(other, false);
    int flags = 0;
    auto against = [&](const std::vector<Piece>& pieces, const Piece& ray, int flag) {
        if (!ray.line)
            return;
        for (const Piece& piece : pieces)
            if (meet(piece, ray, points, tol, false))
                flags |= flag;
    };
    against(mine, os, 2);
    against(mine, oe, 4);
    against(theirs, rs, 8);
    against(theirs, re, 16);
    if (flags != 0)
        return flags;
    const struct {
        const Piece* a;
        const Piece* b;
        int flag;
    } pairs[] = {{&rs, &os, 32}, {&rs, &oe, 64}, {&re, &os, 128}, {&re, &oe, 256}};
    for (const auto& pair : pairs)
        if (pair.a->line && pair.b->line && meet(*pair.a, *pair.b, points, tol, false))
            flags |= pair.flag;
    return flags;
}

int ZeFTPath::intersectWith(const QvDbPolyline& polyline, QvArray<QvGePoint3d>& points,
                            const QvGeTol& tol) const {
    return intersectWith(ZeFTPath(polyline), points, tol);
}

// ---------------------------------------------------------------------------------------------
// Intersections through host entities

namespace {

using EntityList = std::vector<std::unique_ptr<QvDbEntity>>;

// The temporary host entities of the segments a marker selects (all for a marker below 1).
void segmentEntities(const ZeFTPath& path, int marker, EntityList& out) {
    const int segments = static_cast<int>(path.numVerts()) - 1;
    const int from = marker < 1 ? 0 : marker - 1;
    const int to = marker < 1 ? segments : marker;
    for (int i = from; i < to; ++i) {
        const unsigned u = static_cast<unsigned>(i);
        switch (path.segType(u)) {
            case QvDbPolyline::kLine: {
                auto line = std::make_unique<QvDbLine>();
                if (path.getLineAt(u, *line) == Vstr::eOk)
                    out.push_back(std::move(line));
                break;
            }
            case QvDbPolyline::kArc: {
                auto arc = std::make_unique<QvDbArc>();
                if (path.getArcAt(u, *arc) == Vstr::eOk)
                    out.push_back(std::move(arc));
                break;
            }
            default:
                break;
        }
    }
}

Vstr::ErrorStatus hostIntersect(const QvDbEntity& a, const QvDbEntity* b, QvDb::Intersect type,
                                const QvGePlane* projPlane, QvArray<QvGePoint3d>& points,
                                int thisMarker, int otherMarker) {
    return projPlane != nullptr
               ? a.intersectWith(b, type, *projPlane, points, thisMarker, otherMarker)
               : a.intersectWith(b, type, points, thisMarker, otherMarker);
}

}  // namespace

void ZeFTPath::spiralPolyline(QvArray<QvGePoint3d>& points) const {
    points.setLogicalLength(0);
    if (!isSpiral() || count() < 2)
        return;
    if (const auto spline = spiralSpline(*this))
        spline->getDrawPoints(points);
}

Vstr::ErrorStatus ZeFTPath::intersectWithEntity(const QvDbEntity* entity, QvDb::Intersect type,
                                                const QvGePlane* projPlane,
                                                QvArray<QvGePoint3d>& points, int thisMarker,
                                                int otherMarker) const {
    if (entity == nullptr)
        return Vstr::eInvalidInput;
    if (isSpiral()) {
        const auto spline = spiralSpline(*this);
        if (!spline)
            return Vstr::eNotApplicable;  // no curve to intersect: not an empty success
        return hostIntersect(*spline, entity, type, projPlane, points, thisMarker, otherMarker);
    }
    const int segments = count() - 1;
    if (segments < 1 || segments < thisMarker)
        return Vstr::eInvalidIndex;
    EntityList mine;
    segmentEntities(*this, thisMarker, mine);
    Vstr::ErrorStatus status = Vstr::eOk;
    for (const auto& e : mine)
        status = hostIntersect(*e, entity, type, projPlane, points, 0, otherMarker);
    return status;
}

Vstr::ErrorStatus ZeFTPath::intersectWithPath(const ZeFTPath& other, QvDb::Intersect type,
                                              const QvGePlane* projPlane,
                                              QvArray<QvGePoint3d>& points, int thisMarker,
                                              int otherMarker) const {
    auto segmentsOf = [](const ZeFTPath& p) { return p.isSpiral() ? 1 : p.count() - 1; };
    const int mineCount = segmentsOf(*this), theirCount = segmentsOf(other);
    if (mineCount <= 0 || mineCount < thisMarker || theirCount <= 0 || theirCount < otherMarker)
        return Vstr::eInvalidIndex;
    EntityList mine, theirs;
    // A spiral stands as one temporary spline, whatever its marker.
    auto collect = [](const ZeFTPath& p, int marker, EntityList& out) {
        if (!p.isSpiral()) {
            segmentEntities(p, marker, out);
            return true;
        }
        auto spline = spiralSpline(p);
        if (!spline)
            return false;
        out.push_back(std::move(spline));
        return true;
    };
    if (!collect(*this, thisMarker, mine) || !collect(other, otherMarker, theirs))
        return Vstr::eNotApplicable;  // a spiral without its curve: not an empty success
    Vstr::ErrorStatus status = Vstr::eOk;
    for (const auto& a : mine)
        for (const auto& b : theirs)
            status = hostIntersect(*a, b.get(), type, projPlane, points, 0, 0);
    return status;
}

Vstr::ErrorStatus ZeFTPath::intersectWith(const QvDbEntity* entity, QvDb::Intersect type,
                                          QvArray<QvGePoint3d>& points, int thisMarker,
                                          int otherMarker) const {
    return intersectWithEntity(entity, type, nullptr, points, thisMarker, otherMarker);
}

Vstr::ErrorStatus ZeFTPath::intersectWith(const QvDbEntity* entity, QvDb::Intersect type,
                                          const QvGePlane& projPlane, QvArray<QvGePoint3d>& points,
                                          int thisMarker, int otherMarker) const {
    return intersectWithEntity(entity, type, &projPlane, points, thisMarker, otherMarker);
}

Vstr::ErrorStatus ZeFTPath::intersectWith(const ZeFTPath& other, QvDb::Intersect type,
                                          QvArray<QvGePoint3d>& points, int thisMarker,
                                          int otherMarker) const {
    return intersectWithPath(other, type, nullptr, points, thisMarker, otherMarker);
}

Vstr::ErrorStatus ZeFTPath::intersectWith(const ZeFTPath& other, QvDb::Intersect type,
                                          const QvGePlane& projPlane, QvArray<QvGePoint3d>& points,
                                          int thisMarker, int otherMarker) const {
    return intersectWithPath(other, type, &projPlane, points, thisMarker, otherMarker);
}
