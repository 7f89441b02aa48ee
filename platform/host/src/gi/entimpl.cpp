// Support shared by the host's simple entities.

#include "entimpl.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbspline.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dbxline.h>
#include <qvhost/dbunits.h>
#include <qvhost/geplane.h>
#include <qvhost/qvut.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace qvent {

Vstr::ErrorStatus readVersion(QvDbDwgFiler* filer, Qv::UInt16 current) {
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    return version > current ? Vstr::eMakeMeProxy : Vstr::eOk;
}

double wrapAngle(double angle) {
    if (!std::isfinite(angle))
        return 0.0;
    double a = std::fmod(angle, QvGe::k2Pi);
    if (a < 0.0)
        a += QvGe::k2Pi;
    return a >= QvGe::k2Pi ? 0.0 : a;
}

QvGeMatrix3d ecsToWorld(const QvGeVector3d& normal) {
    return QvGeMatrix3d::planeToWorld(normal);
}
QvGeMatrix3d worldToEcs(const QvGeVector3d& normal) {
    return QvGeMatrix3d::worldToPlane(normal);
}

void ecsAxes(const QvGeVector3d& normal, QvGeVector3d& xAxis, QvGeVector3d& yAxis) {
    const QvGeMatrix3d m = ecsToWorld(normal);
    xAxis = m * QvGeVector3d::kXAxis;
    yAxis = m * QvGeVector3d::kYAxis;
}

double pointTol(const QvGePoint3d& p) {
    return 1e-9 * (1.0 + std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
}

bool isUnitNormal(const QvGeVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && !v.isZeroLength();
}

PlaneMap mapPlane(const QvGeMatrix3d& transform, const QvGeVector3d& normal) {
    PlaneMap out;
    QvGeVector3d u, v;
    ecsAxes(normal, u, v);
    const QvGeVector3d mu = transform * u, mv = transform * v;
    const QvGeVector3d mn = transform * normal.normal();
    const double a = mu.length(), b = mv.length();
    const QvGeVector3d cross = mu.crossProduct(mv);
    if (a == 0.0 || b == 0.0 || cross.length() <= 1e-12 * a * b) {
        out.degenerate = true;
        out.similar = false;
        out.normal = normal;
        return out;
    }
    QvGeVector3d n = cross.normal();
    out.mirrored = n.dotProduct(mn) < 0.0;
    if (out.mirrored)
        n = -n;
    out.normal = n;
    out.similar =
        std::fabs(a - b) <= 1e-9 * std::max(a, b) && std::fabs(mu.dotProduct(mv)) <= 1e-9 * a * b;
    out.scale = a;
    out.normalScale = std::fabs(mn.dotProduct(n));
    return out;
}

// ---------------------------------------------------------------------------------------------
// DXF

DxfReader::DxfReader(QvDbDxfFiler* filer)
    : m_filer(filer), m_memory(QvDbDxfMemoryFiler::cast(filer)) {
    if (filer == nullptr)
        m_status = Vstr::eNoInputFiler;
    else if (m_memory == nullptr)
        m_status =
            filer->setError(Vstr::eNotImplementedYet, L"\nThis DXF filer cannot give typed groups");
    else
        m_status = filer->filerStatus();
}

bool DxfReader::next(QvDxfGroup& group) {
    if (m_status != Vstr::eOk)
        return false;
    const Vstr::ErrorStatus es = m_memory->readGroup(group);
    if (es == Vstr::eEndOfObject)
        return false;
    if (es != Vstr::eOk) {
        m_status = es;
        return false;
    }
    if (group.code == 100 || group.code >= 1000) {
        (void)m_memory->pushBackItem();
        return false;
    }
    return true;
}

Vstr::ErrorStatus DxfReader::entityCommon(QvDbEntity* entity) {
    if (m_status != Vstr::eOk || !m_filer->atSubclassData(L"AcDbEntity"))
        return m_status;
    QvDbDatabase* db = m_filer->database() != nullptr ? m_filer->database() : entity->database();
    QvDxfGroup g;
    while (next(g)) {
        switch (g.code) {
            case 8:
                if (QvDbObjectId id = recordByName(&QvDbDatabase::getLayerTableId, db, g.text);
                    !id.isNull())
                    (void)entity->setLayer(id);
                break;
            case 6:
                if (QvDbObjectId id = recordByName(&QvDbDatabase::getLinetypeTableId, db, g.text);
                    !id.isNull())
                    (void)entity->setLinetype(id);
                break;
            case 62:
                (void)entity->setColorIndex(static_cast<Qv::UInt16>(std::abs(g.integer)));
                break;
            case 420: {
                const auto rgb = static_cast<std::uint32_t>(g.integer);
                (void)entity->setColor(QvCmColor(QvCmEntityColor(static_cast<Qv::UInt8>(rgb >> 16),
                                                                 static_cast<Qv::UInt8>(rgb >> 8),
                                                                 static_cast<Qv::UInt8>(rgb))));
                break;
            }
            case 370:
                (void)entity->setLineWeight(static_cast<QvDb::LineWeight>(g.integer));
                break;
            case 48:
                (void)entity->setLinetypeScale(g.value[0]);
                break;
            case 60:
                (void)entity->setVisibility(g.integer != 0 ? QvDb::kInvisible : QvDb::kVisible);
                break;
            default:
                break;  // space, plot style and the like belong to the file
        }
    }
    return m_status;
}

Vstr::ErrorStatus DxfReader::subclass(const wchar_t* name) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (!m_filer->atSubclassData(name))
        return expected(100);
    return m_status;
}

Vstr::ErrorStatus DxfReader::missing(int code) {
    m_status = m_filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", code);
    return m_status;
}

Vstr::ErrorStatus DxfReader::expected(int code) {
    m_status = m_filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d", code);
    return m_status;
}

QvGePoint3d groupPoint(const QvDxfGroup& g) {
    return {g.value[0], g.value[1], g.value[2]};
}
QvGeVector3d groupVector(const QvDxfGroup& g) {
    return {g.value[0], g.value[1], g.value[2]};
}

std::wstring recordName(QvDbObjectId id) {
    if (id.isNull())
        return L"";
    QvDbObjectPointer<QvDbSymbolTableRecord> record(id, QvDb::kForRead);
    return record.openStatus() == Vstr::eOk ? record->name() : L"";
}

QvDbObjectId recordByName(QvDbObjectId (QvDbDatabase::*table)() const, QvDbDatabase* database,
                          const std::wstring& name) {
    QvDbDatabase* db =
        database != nullptr ? database : qvdbHostApplicationServices()->workingDatabase();
    QvDbObjectId id;
    if (db == nullptr || name.empty())
        return id;
    QvDbObjectPointer<QvDbSymbolTable> t((db->*table)(), QvDb::kForRead);
    if (t.openStatus() != Vstr::eOk || t->getAt(name.c_str(), id) != Vstr::eOk)
        id.setNull();
    return id;
}

// ---------------------------------------------------------------------------------------------
// Spans

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double sizeOf(const Span& p) {
    auto m = [](const QvGePoint3d& q) {
        return std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    };
    return std::max({m(p.a), m(p.b), m(p.center) + p.radius});
}

bool fullCircle(const Span& p) {
    return p.extendStart || p.extendEnd || p.sweep >= QvGe::k2Pi - 1e-12;
}

double angleOn(const Span& arc, const QvGePoint3d& q) {
    const QvGeVector3d d = q - arc.center;
    const QvGeVector3d y = arc.normal.crossProduct(arc.xAxis);
    return wrapAngle(std::atan2(d.dotProduct(y), d.dotProduct(arc.xAxis)));
}

bool onArcRange(const Span& arc, const QvGePoint3d& q, double tol) {
    if (fullCircle(arc))
        return true;
    const double tolA = arc.radius > 0.0 ? tol / arc.radius : 0.0;
    const double d = wrapAngle(angleOn(arc, q) - arc.start);
    return d <= arc.sweep + tolA || d >= QvGe::k2Pi - tolA;
}

bool onSegmentRange(const Span& s, double t, double tol) {
    const double len = (s.b - s.a).length();
    const double tolT = len > 0.0 ? tol / len : 0.0;
    const double lo = s.extendStart ? -kInf : -tolT;
    const double hi = s.extendEnd ? kInf : 1.0 + tolT;
    return t >= lo && t <= hi;
}

double segmentParam(const Span& s, const QvGePoint3d& q) {
    const QvGeVector3d d = s.b - s.a;
    const double l2 = d.lengthSqrd();
    return l2 > 0.0 ? (q - s.a).dotProduct(d) / l2 : 0.0;
}

bool onSpan(const Span& p, const QvGePoint3d& q, double tol) {
    switch (p.kind) {
        case Span::kPoint:
            return p.a.distanceTo(q) <= tol;
        case Span::kSegment: {
            const double t = segmentParam(p, q);
            return (p.a + (p.b - p.a) * t).distanceTo(q) <= tol && onSegmentRange(p, t, tol);
        }
        case Span::kArc: {
            const QvGeVector3d d = q - p.center;
            const double off = d.dotProduct(p.normal);
            const double r = (d - p.normal * off).length();
            return std::fabs(off) <= tol && std::fabs(r - p.radius) <= tol && onArcRange(p, q, tol);
        }
    }
    return false;
}

// Points where the line a + t d meets the circle of the arc (in its plane or through it).
void lineCircle(const QvGePoint3d& a, const QvGeVector3d& d, const Span& arc, double tol,
                std::vector<QvGePoint3d>& out) {
    const double dn = d.dotProduct(arc.normal);
    const double dl = d.length();
    if (dl == 0.0)
        return;
    if (std::fabs(dn) <= 1e-12 * dl) {
        if (std::fabs((a - arc.center).dotProduct(arc.normal)) > tol)
            return;
        const QvGeVector3d u = d / dl;
        const QvGePoint3d foot = a + u * (arc.center - a).dotProduct(u);
        const double dist = foot.distanceTo(arc.center);
        if (dist > arc.radius + tol)
            return;
        const double h = std::sqrt(std::max(0.0, arc.radius * arc.radius - dist * dist));
        out.push_back(foot - u * h);
        if (h > tol)
            out.push_back(foot + u * h);
        return;
    }
    const double t = (arc.center - a).dotProduct(arc.normal) / dn;
    const QvGePoint3d q = a + d * t;
    if (std::fabs(q.distanceTo(arc.center) - arc.radius) <= tol)
        out.push_back(q);
}

void addUnique(QvGePoint3dArray& points, int from, const QvGePoint3d& q, double tol) {
    for (int i = from; i < points.length(); ++i)
        if (points[i].distanceTo(q) <= tol)
            return;
    points.append(q);
}

void intersectPair(const Span& p, const Span& q, QvGePoint3dArray& out, int from) {
    const double tol = 1e-9 * (1.0 + sizeOf(p) + sizeOf(q));
    if (p.kind == Span::kPoint) {
        if (onSpan(q, p.a, tol))
            addUnique(out, from, p.a, tol);
        return;
    }
    if (q.kind == Span::kPoint) {
        if (onSpan(p, q.a, tol))
            addUnique(out, from, q.a, tol);
        return;
    }
    if (p.kind == Span::kSegment && q.kind == Span::kSegment) {
        const QvGeVector3d d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
        const double a = d1.dotProduct(d1), e = d2.dotProduct(d2), b = d1.dotProduct(d2);
        const double c = d1.dotProduct(r), f = d2.dotProduct(r);
        const double denom = a * e - b * b;
        if (a == 0.0 || e == 0.0 || denom <= 1e-18 * a * e)
            return;  // parallel or degenerate: no single meeting point
        const double s = (b * f - c * e) / denom;
        const double t = (a * f - b * c) / denom;
        const QvGePoint3d x1 = p.a + d1 * s, x2 = q.a + d2 * t;
        if (x1.distanceTo(x2) <= tol && onSegmentRange(p, s, tol) && onSegmentRange(q, t, tol))
            addUnique(out, from, x1 + (x2 - x1) * 0.5, tol);
        return;
    }
    if (p.kind == Span::kArc && q.kind == Span::kSegment) {
        intersectPair(q, p, out, from);
        return;
    }
    if (p.kind == Span::kSegment) {  // and q an arc
        std::vector<QvGePoint3d> found;
        lineCircle(p.a, p.b - p.a, q, tol, found);
        for (const QvGePoint3d& x : found)
            if (onSegmentRange(p, segmentParam(p, x), tol) && onArcRange(q, x, tol))
                addUnique(out, from, x, tol);
        return;
    }
    // Two arcs.
    std::vector<QvGePoint3d> found;
    const bool parallel = p.normal.crossProduct(q.normal).length() <= 1e-12;
    if (parallel) {
        if (std::fabs((q.center - p.center).dotProduct(p.normal)) > tol)
            return;
        QvGeVector3d e = q.center - p.center;
        e -= p.normal * e.dotProduct(p.normal);
        const double d = e.length();
        if (d <= tol)
            return;  // concentric: no single points
        if (d > p.radius + q.radius + tol || d < std::fabs(p.radius - q.radius) - tol)
            return;
        e /= d;
        const double a = (p.radius * p.radius - q.radius * q.radius + d * d) / (2.0 * d);
        const double h = std::sqrt(std::max(0.0, p.radius * p.radius - a * a));
        const QvGePoint3d base = p.center + e * a;
        const QvGeVector3d side = p.normal.crossProduct(e);
        found.push_back(base + side * h);
        if (h > tol)
            found.push_back(base - side * h);
    } else {
        // The line where the planes meet, against the first circle, then on the second.
        const QvGeVector3d dir = p.normal.crossProduct(q.normal);
        const QvGePlane planeP(p.center, p.normal), planeQ(q.center, q.normal);
        QvGeLine3d line;
        if (!planeP.intersectWith(planeQ, line))
            return;
        lineCircle(line.pointOnLine(), dir, p, tol, found);
    }
    for (const QvGePoint3d& x : found)
        if (onSpan(p, x, tol) && onSpan(q, x, tol))
            addUnique(out, from, x, tol);
}

}  // namespace

QvGePoint3d closestOnArc(const Span& arc, const QvGePoint3d& p) {
    QvGeVector3d d = p - arc.center;
    d -= arc.normal * d.dotProduct(arc.normal);
    const QvGeVector3d y = arc.normal.crossProduct(arc.xAxis);
    auto at = [&](double angle) {
        return arc.center + arc.xAxis * (arc.radius * std::cos(angle)) +
               y * (arc.radius * std::sin(angle));
    };
    if (d.isZeroLength())
        return at(arc.start);
    const QvGePoint3d onCircle = arc.center + d.normal() * arc.radius;
    if (onArcRange(arc, onCircle, 0.0))
        return onCircle;
    const QvGePoint3d s = at(arc.start), e = at(arc.start + arc.sweep);
    return p.distanceTo(s) <= p.distanceTo(e) ? s : e;
}

bool spansOf(const QvDbEntity* entity, bool extend, std::vector<Span>& spans) {
    if (const QvDbXline* xline = QvDbXline::cast(entity)) {
        Span p;
        p.a = xline->basePoint();
        p.b = p.a + xline->unitDir();
        p.extendStart = p.extendEnd = true;
        spans.push_back(p);
        return true;
    }
    if (const QvDbSpline* spline = QvDbSpline::cast(entity)) {
        // The chords it is drawn with.
        QvGePoint3dArray points;
        spline->getDrawPoints(points);
        for (int i = 0; i + 1 < points.length(); ++i) {
            Span p;
            p.a = points[i];
            p.b = points[i + 1];
            if (!p.a.isEqualTo(p.b))
                spans.push_back(p);
        }
        return true;
    }
    if (const QvDbLine* line = QvDbLine::cast(entity)) {
        Span p;
        p.a = line->startPoint();
        p.b = line->endPoint();
        p.kind = p.a.isEqualTo(p.b) ? Span::kPoint : Span::kSegment;
        p.extendStart = p.extendEnd = extend;
        spans.push_back(p);
        return true;
    }
    if (const QvDbArc* arc = QvDbArc::cast(entity)) {
        Span p;
        p.kind = Span::kArc;
        p.center = arc->center();
        p.normal = arc->normal().normal();
        QvGeVector3d y;
        ecsAxes(p.normal, p.xAxis, y);
        p.radius = arc->radius();
        p.start = arc->startAngle();
        p.sweep = arc->totalAngle();
        p.extendStart = p.extendEnd = extend;
        spans.push_back(p);
        return true;
    }
    if (const QvDbCircle* circle = QvDbCircle::cast(entity)) {
        Span p;
        p.kind = Span::kArc;
        p.center = circle->center();
        p.normal = circle->normal().normal();
        QvGeVector3d y;
        ecsAxes(p.normal, p.xAxis, y);
        p.radius = circle->radius();
        spans.push_back(p);
        return true;
    }
    if (const QvDbPolyline* pline = QvDbPolyline::cast(entity)) {
        const unsigned n = pline->numSegments();
        const std::size_t first = spans.size();
        for (unsigned i = 0; i < n; ++i) {
            Span p;
            switch (pline->segType(i)) {
                case QvDbPolyline::kLine: {
                    QvGeLineSeg3d seg;
                    (void)pline->getLineSegAt(i, seg);
                    p.a = seg.startPoint();
                    p.b = seg.endPoint();
                    break;
                }
                case QvDbPolyline::kArc: {
                    QvGeCircArc3d arc;
                    (void)pline->getArcSegAt(i, arc);
                    p.kind = Span::kArc;
                    p.center = arc.center();
                    p.normal = arc.normal();
                    p.xAxis = arc.refVec();
                    p.radius = arc.radius();
                    p.start = arc.startAng();
                    p.sweep = arc.endAng() - arc.startAng();
                    break;
                }
                default:
                    continue;
            }
            spans.push_back(p);
        }
        if (pline->numVerts() == 1) {
            Span p;
            p.kind = Span::kPoint;
            (void)pline->getPointAt(0, p.a);
            spans.push_back(p);
        }
        // Extending an open polyline continues its end segments only.
        if (extend && !pline->isClosed() && spans.size() > first) {
            if (spans[first].kind != Span::kPoint)
                spans[first].extendStart = true;
            if (spans.back().kind != Span::kPoint)
                spans.back().extendEnd = true;
        }
        return true;
    }
    if (const QvDbFace* face = QvDbFace::cast(entity)) {
        QvGePoint3d c[4];
        for (Qv::UInt16 i = 0; i < 4; ++i) (void)face->getVertexAt(i, c[i]);
        for (int i = 0; i < 4; ++i) {
            Span p;
            p.a = c[i];
            p.b = c[(i + 1) % 4];
            if (!p.a.isEqualTo(p.b))
                spans.push_back(p);
        }
        return true;
    }
    if (const QvDbPoint* point = QvDbPoint::cast(entity)) {
        Span p;
        p.kind = Span::kPoint;
        p.a = point->position();
        spans.push_back(p);
        return true;
    }
    if (const QvDbBlockReference* ref = QvDbBlockReference::cast(entity)) {
        QvDbVoidPtrArray parts;
        if (ref->explode(parts) != Vstr::eOk)
            return false;
        for (void* part : parts) {
            std::unique_ptr<QvRxObject> owned(static_cast<QvRxObject*>(part));
            if (const QvDbEntity* e = QvDbEntity::cast(owned.get()))
                (void)spansOf(e, false, spans);
        }
        return true;
    }
    return false;
}

void intersectSpans(const std::vector<Span>& first, const std::vector<Span>& second,
                    QvGePoint3dArray& points) {
    const int from = points.length();
    for (const Span& p : first)
        for (const Span& q : second) intersectPair(p, q, points, from);
}

Vstr::ErrorStatus intersectEntities(const QvDbEntity* self, const QvDbEntity* other,
                                    QvDb::Intersect type, QvGePoint3dArray& points) {
    if (other == nullptr)
        return Vstr::eNullEntityPointer;
    const bool extendThis = type == QvDb::kExtendThis || type == QvDb::kExtendBoth;
    const bool extendArg = type == QvDb::kExtendArg || type == QvDb::kExtendBoth;
    std::vector<Span> mine, theirs;
    if (!spansOf(self, extendThis, mine) || !spansOf(other, extendArg, theirs))
        return Vstr::eOk;
    intersectSpans(mine, theirs, points);
    return Vstr::eOk;
}

namespace {

// A span seen along the plane's normal, in the plane. Arcs in planes parallel to it stay arcs;
// other arcs become chords (128 a turn) that remember the arc angles they stand for.
struct ProjectedSpan {
    Span span;
    double angle0 = 0.0, angle1 = 0.0;  // arc angles of a chord's ends
    bool chord = false;
};

void projectSpan(const Span& p, const QvGePlane& plane, std::vector<ProjectedSpan>& out) {
    auto onPlane = [&](const QvGePoint3d& q) { return plane.closestPointTo(q); };
    const QvGeVector3d n = plane.normal();
    if (p.kind != Span::kArc) {
        ProjectedSpan s{p};
        s.span.a = onPlane(p.a);
        s.span.b = onPlane(p.b);
        if (s.span.kind == Span::kSegment && s.span.a.isEqualTo(s.span.b))
            s.span.kind = Span::kPoint;  // a segment seen end on
        out.push_back(s);
        return;
    }
    if (p.normal.crossProduct(n).length() <= 1e-12) {
        ProjectedSpan s{p};
        s.span.center = onPlane(p.center);
        out.push_back(s);
        return;
    }
    const QvGeVector3d y = p.normal.crossProduct(p.xAxis);
    const double sweep = fullCircle(p) ? QvGe::k2Pi : p.sweep;
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / QvGe::k2Pi * 128.0)));
    auto at = [&](double angle) {
        return p.center + p.xAxis * (p.radius * std::cos(angle)) + y * (p.radius * std::sin(angle));
    };
    for (int i = 0; i < steps; ++i) {
        ProjectedSpan s;
        s.chord = true;
        s.angle0 = p.start + sweep * i / steps;
        s.angle1 = p.start + sweep * (i + 1) / steps;
        s.span.a = onPlane(at(s.angle0));
        s.span.b = onPlane(at(s.angle1));
        s.span.kind = s.span.a.isEqualTo(s.span.b) ? Span::kPoint : Span::kSegment;
        out.push_back(s);
    }
}

// The point of the original span that a point of its projection stands for.
QvGePoint3d liftToSpan(const Span& original, const ProjectedSpan& seen, const QvGePoint3d& x) {
    if (original.kind == Span::kPoint)
        return original.a;
    if (original.kind == Span::kSegment) {
        const double t = segmentParam(seen.span, x);
        return original.a + (original.b - original.a) * t;
    }
    const QvGeVector3d y = original.normal.crossProduct(original.xAxis);
    double angle = 0.0;
    if (seen.chord) {
        const double t = std::clamp(segmentParam(seen.span, x), 0.0, 1.0);
        angle = seen.angle0 + (seen.angle1 - seen.angle0) * t;
    } else {
        angle = angleOn(seen.span, x);
    }
    return original.center + original.xAxis * (original.radius * std::cos(angle)) +
           y * (original.radius * std::sin(angle));
}

}  // namespace

Vstr::ErrorStatus intersectEntitiesProjected(const QvDbEntity* self, const QvDbEntity* other,
                                             QvDb::Intersect type, const QvGePlane& plane,
                                             QvGePoint3dArray& points) {
    if (other == nullptr)
        return Vstr::eNullEntityPointer;
    const bool extendThis = type == QvDb::kExtendThis || type == QvDb::kExtendBoth;
    const bool extendArg = type == QvDb::kExtendArg || type == QvDb::kExtendBoth;
    std::vector<Span> mine, theirs;
    if (!spansOf(self, extendThis, mine) || !spansOf(other, extendArg, theirs))
        return Vstr::eNotImplementedYet;
    std::vector<ProjectedSpan> seenTheirs;
    for (const Span& q : theirs) projectSpan(q, plane, seenTheirs);
    const int from = points.length();
    for (const Span& p : mine) {
        std::vector<ProjectedSpan> seenMine;
        projectSpan(p, plane, seenMine);
        for (const ProjectedSpan& sp : seenMine) {
            QvGePoint3dArray found;
            for (const ProjectedSpan& sq : seenTheirs) intersectPair(sp.span, sq.span, found, 0);
            for (const QvGePoint3d& x : found) {
                const QvGePoint3d lifted = liftToSpan(p, sp, x);
                addUnique(points, from, lifted, 1e-9 * (1.0 + sizeOf(p)));
            }
        }
    }
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Listing

std::wstring distanceText(double value) {
    std::wstring text;
    if (qvdbRToS(value, 2, 4, text) != QVDB_RTNORM)
        text = qvutFormat(L"%g", value);
    return text;
}

std::wstring angleText(double radians) {
    std::wstring text;
    if (qvdbAngToS(radians, 0, 4, text) != QVDB_RTNORM)
        text = qvutFormat(L"%g", toDegrees(radians));
    return text;
}

void listPoint(const wchar_t* label, const QvGePoint3d& point) {
    qvutPrintf(L"  %ls X=%ls  Y=%ls  Z=%ls\n", label, distanceText(point.x).c_str(),
               distanceText(point.y).c_str(), distanceText(point.z).c_str());
}

void listValue(const wchar_t* label, double value) {
    qvutPrintf(L"  %ls %ls\n", label, distanceText(value).c_str());
}

void listAngle(const wchar_t* label, double radians) {
    qvutPrintf(L"  %ls %ls\n", label, angleText(radians).c_str());
}

void listText(const wchar_t* label, const std::wstring& text) {
    qvutPrintf(L"  %ls %ls\n", label, text.c_str());
}

}  // namespace qvent
