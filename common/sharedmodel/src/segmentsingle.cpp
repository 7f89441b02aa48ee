#include "sharedmodel/segmentsingle.h"

#include <qvhost/dbents.h>
#include <qvhost/dbxline.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/gelinear3d.h>

#include <algorithm>
#include <cmath>

#include "geomcore.h"
#include "sharedmodel/geeps.h"

namespace ZeftGe {

namespace {

constexpr double kTwoPi = 2.0 * ZeftGeCore::kPi;

// A 2D arc of a definition: centre, radius, angle of the start and signed sweep (positive
// counter-clockwise). Full circles sweep 2*pi from their first point.
struct Arc2 {
    QvGePoint2d c;
    double r = 0.0;
    QvGePoint2d start;
    double sweep = 0.0;
    bool clockwise = false;

    QvGePoint2d at(double angle) const {
        QvGeVector2d v = start - c;
        v.rotateBy(clockwise ? -angle : angle);
        return c + v;
    }
};

bool arcOf(const Segment2d& s, Arc2& out) {
    const long type = s.GetSegmentType();
    if (type != eArc && type != eCircle)
        return false;
    QvGeCircArc2d arc;
    if (!s.GetCircArcSegment(&arc, false))
        return false;
    out.c = arc.center();
    out.r = arc.radius();
    out.clockwise = type == eArc && arc.isClockWise();
    out.start = type == eArc ? arc.startPoint() : s.GetFirstPoint();
    out.sweep = type == eArc ? std::fabs(arc.endAng() - arc.startAng()) : kTwoPi;
    return true;
}

// A 3D arc turning counter-clockwise about n from its first point through sweep.
struct Arc3 {
    QvGePoint3d c;
    QvGeVector3d n;
    QvGeVector3d u;
    double r = 0.0;
    double sweep = 0.0;

    QvGeVector3d dirAt(double angle) const {
        return u * std::cos(angle) + n.crossProduct(u) * std::sin(angle);
    }
    QvGePoint3d at(double angle) const { return c + dirAt(angle) * r; }
    // Angle of the projection of p in [0, 2*pi).
    double angleOf(const QvGePoint3d& p) const {
        const QvGeVector3d d = p - c;
        double a = std::atan2(d.dotProduct(n.crossProduct(u)), d.dotProduct(u));
        if (a < 0.0)
            a += kTwoPi;
        return a;
    }
};

bool arcOf(const Segment3d& s, Arc3& out, bool full = false) {
    const long type = s.GetSegmentType();
    if (type != eArc && type != eCircle)
        return false;
    QvGeCircArc3d arc;
    if (!s.GetCircArcSegment(&arc, false))
        return false;
    out.c = arc.center();
    out.n = arc.normal().normal();
    out.r = arc.radius();
    const QvGePoint3d first = type == eArc ? arc.startPoint() : s.GetFirstPoint();
    out.u = (first - out.c).normal();
    out.sweep = (type == eArc && !full) ? std::fabs(arc.endAng() - arc.startAng()) : kTwoPi;
    return true;
}

// Unsigned angle between two vectors, 0..pi.
double angleBetween(const QvGeVector2d& a, const QvGeVector2d& b) {
    return std::atan2(std::fabs(ZeftGeCore::cross(a, b)), a.dotProduct(b));
}

double angleBetween(const QvGeVector3d& a, const QvGeVector3d& b) {
    return std::atan2(a.crossProduct(b).length(), a.dotProduct(b));
}

QvGePoint3d lift(const QvGePoint2d& p) {
    return {p.x, p.y, 0.0};
}

// Meeting points of the arc's circle with a plane, ordered by angle from the arc's start; only
// those within the sweep when bounded.
int circlePlane(const Arc3& a, const QvGePoint3d& q, const QvGeVector3d& m, bool bounded,
                QvGePoint3d out[2]) {
    const QvGeVector3d v = a.n.crossProduct(a.u);
    const double A = a.r * a.u.dotProduct(m);
    const double B = a.r * v.dotProduct(m);
    const double D = (a.c - q).dotProduct(m);
    const double R = std::hypot(A, B);
    if (R < 1e-12 || std::fabs(D) > R)
        return 0;
    const double base = std::atan2(B, A);
    const double delta = std::acos(std::clamp(-D / R, -1.0, 1.0));
    double angles[2] = {base - delta, base + delta};
    int count = delta < 1e-12 ? 1 : 2;
    int kept = 0;
    double keptAngles[2];
    for (int i = 0; i < count; ++i) {
        double t = std::fmod(angles[i], kTwoPi);
        if (t < 0.0)
            t += kTwoPi;
        if (bounded && t > a.sweep + 1e-12)
            continue;
        keptAngles[kept++] = t;
    }
    if (kept == 2 && keptAngles[1] < keptAngles[0])
        std::swap(keptAngles[0], keptAngles[1]);
    for (int i = 0; i < kept; ++i) out[i] = a.at(keptAngles[i]);
    return kept;
}

template <class Filer>
Vstr::ErrorStatus readSingleVersion(Filer* filer, Qv::Int32 classVersion) {
    Qv::Int32 version = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&version); es != Vstr::eOk)
        return es;
    if (version > classVersion)
        return Vstr::eMakeMeProxy;
    return filer->filerStatus();
}

}  // namespace

// ---- SingleSegment2d ----

SingleSegment2d::SingleSegment2d(const Segment2d& definition, const QvGePoint2d& last)
    : Segment2d(definition) {
    if (m_type == eLine)
        m_points[2] = last;
}

SingleSegment2d::SingleSegment2d(const Segment& segment) {
    if (segment.Bulge() != 0.0)
        Set(eArc, segment.PtBeg(), segment.PtMid(), segment.PtEnd());
    else
        SetLineSegment(segment.PtBeg(), segment.PtEnd());
}

void SingleSegment2d::SetLineSegment(const QvGePoint2d& firstIn, const QvGePoint2d& lastIn) {
    const QvGePoint2d first = firstIn;  // the arguments may be this segment's own points
    const QvGePoint2d last = lastIn;
    Segment2d::SetLineSegment(first);
    m_points[2] = last;
    m_realType = -1;
}

void SingleSegment2d::SetReverse() {
    std::swap(m_points[0], m_points[2]);
}

const QvGePoint2d& SingleSegment2d::GetLastPoint() const {
    return GetSegmentType() == eCircle ? m_points[0] : m_points[2];
}

double SingleSegment2d::GetLength() const {
    const long type = GetSegmentType();
    if (type != eArc && type != eCircle)
        return m_points[0].distanceTo(m_points[2]);
    return GetCurveLength();
}

QvGeVector2d SingleSegment2d::AsVector() const {
    Arc2 arc;
    switch (GetSegmentType()) {
        case eLine:
        case eArc:
            return m_points[2] - m_points[0];
        case eCircle:
            return arcOf(*this, arc) ? arc.c - m_points[0] : QvGeVector2d();
        default:
            return {};
    }
}

QvGeVector2d SingleSegment2d::StartDir() const {
    const long type = GetSegmentType();
    if (type == eLine) {
        const QvGeVector2d d = m_points[2] - m_points[0];
        return d.length() > 0.0 ? d / d.length() : QvGeVector2d();
    }
    Arc2 arc;
    if (!arcOf(*this, arc))
        return {};
    return GetTangent(arc.start);
}

QvGeVector2d SingleSegment2d::GetTangent(const QvGePoint2d& point) const {
    const long type = GetSegmentType();
    if (type == eLine) {
        const QvGeVector2d d = m_points[2] - m_points[0];
        return d.length() > 0.0 ? d / d.length() : QvGeVector2d();
    }
    Arc2 arc;
    if (!arcOf(*this, arc))
        return {};
    QvGeVector2d v = point - arc.c;
    if (v.length() == 0.0)
        return {};
    v = v / v.length();
    return arc.clockwise ? QvGeVector2d(v.y, -v.x) : QvGeVector2d(-v.y, v.x);
}

QvGePoint2d SingleSegment2d::GetMiddlePoint() const {
    Arc2 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc))
        return QvGePoint2d((m_points[0].x + m_points[2].x) / 2.0,
                           (m_points[0].y + m_points[2].y) / 2.0);
    return arc.at(arc.sweep / 2.0);
}

QvGePoint2d SingleSegment2d::GetPointAt(double offset) const {
    Arc2 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc))
        return m_points[0] + StartDir() * offset;
    return arc.at(offset / arc.r);
}

std::unique_ptr<QvGeCurve2d> SingleSegment2d::CreateCurve(bool unbounded) const {
    const long type = GetSegmentType();
    if (type == eLine) {
        if (unbounded)
            return std::make_unique<QvGeLine2d>(m_points[0], m_points[2]);
        return std::make_unique<QvGeLineSeg2d>(m_points[0], m_points[2]);
    }
    auto arc = std::make_unique<QvGeCircArc2d>();
    if ((type == eArc || type == eCircle) && GetCircArcSegment(arc.get(), unbounded))
        return arc;
    return nullptr;
}

QvGePoint2d SingleSegment2d::GetClosestPoint(const QvGePoint2d& point, bool unbounded) const {
    const std::unique_ptr<QvGeCurve2d> curve = CreateCurve(unbounded);
    if (!curve)
        return m_points[0];
    if (GetSegmentType() == eLine && m_points[0].distanceTo(m_points[2]) == 0.0)
        return m_points[0];
    return curve->closestPointTo(point);
}

double SingleSegment2d::GetClosestPointOffset(const QvGePoint2d& point, bool signedOffset) const {
    const long type = GetSegmentType();
    const QvGePoint2d c = GetClosestPoint(point, signedOffset);
    const QvGePoint2d& first = m_points[0];
    if (type == eLine) {
        double offset = c.distanceTo(first);
        if (signedOffset && offset > g_eps.Length() &&
            (c - first).dotProduct(m_points[2] - first) < 0.0)
            offset = -offset;
        return offset;
    }
    Arc2 arc;
    if (!arcOf(*this, arc))
        return 0.0;
    const double a = angleBetween(c - arc.c, first - arc.c);
    if (signedOffset) {
        double offset = a * arc.r;
        if (GetClosestPoint(point, false).distanceTo(c) > g_eps.General())
            offset = -offset;
        return offset;
    }
    if (arc.sweep < ZeftGeCore::kPi)
        return a * arc.r;
    const double b = angleBetween(c - arc.c, GetLastPoint() - arc.c);
    const double tol = g_eps.Angle();
    double angle = a;
    if (std::fabs(a + b - arc.sweep) < tol || std::fabs(a + (kTwoPi - b) - arc.sweep) < tol)
        angle = a;
    else if (std::fabs(b + (kTwoPi - a) - arc.sweep) < tol)
        angle = kTwoPi - a;
    return angle * arc.r;
}

bool SingleSegment2d::GetLineSegment(QvGeLineSeg2d* out) const {
    if (m_type != eLine)
        return false;
    if (out != nullptr)
        out->set(m_points[0], m_points[2]);
    return true;
}

void SingleSegment2d::Extend(const QvGePoint2d& newFirst, const QvGePoint2d& newLast) {
    Arc2 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc)) {
        SetLineSegment(newFirst, newLast);
        return;
    }
    (void)SetArcSegment(newFirst, newLast, arc.c, arc.clockwise, newFirst.distanceTo(newLast));
}

void SingleSegment2d::Extend(double before, double after, bool /*closingAllowed*/) {
    SingleSegment3d lifted;
    lifted.Set(m_type, lift(m_points[0]), lift(m_points[1]), lift(m_points[2]));
    lifted.Extend(before, after, true);
    const SingleSegment2d flat = lifted.CastXY();
    Set(flat.GetDefinitionType(), flat.GetFirstPoint(), flat.GetCurveSecondPoint(),
        flat.GetCircleThirdPoint());
}

void SingleSegment2d::SetToOffsets(double from, double to, bool allowCircle) {
    const long type = GetSegmentType();
    if (type == eLine) {
        const QvGeVector2d u = StartDir();
        const QvGePoint2d first = m_points[0];
        SetLineSegment(first + u * from, first + u * to);
        return;
    }
    if (type == eCircle && !allowCircle)
        return;
    Arc2 arc;
    if (!arcOf(*this, arc))
        return;
    const double C = kTwoPi * arc.r;
    if (!(C > g_eps.Length()))
        return;
    if (type == eArc && !allowCircle && to - from > C - C / 36.0) {
        const double L = arc.r * arc.sweep;
        const double f = (C - L - C / 36.0) / ((to - from) - L);
        from *= f;
        to = L + f * (to - L);
    }
    if (to - from > C) {
        (void)SetCircleSegment(arc.c, arc.r);
        return;
    }
    const double k = kTwoPi / C;
    Set(eArc, arc.at(from * k), arc.at((from + to) / 2.0 * k), arc.at(to * k));
}

bool SingleSegment2d::GetPerpVectors(QvGeVector2d& atStart, QvGeVector2d& atMiddle,
                                     QvGeVector2d& atEnd) const {
    long type = GetSegmentType();
    const double tol = g_eps.Length();
    if (type == eArc &&
        (m_points[1].distanceTo(m_points[0]) < tol || m_points[1].distanceTo(m_points[2]) < tol))
        type = eLine;
    if (type != eArc && type != eCircle) {
        const QvGeVector2d d = m_points[2] - m_points[0];
        QvGeVector2d left(-d.y, d.x);
        if (left.length() > 0.0)
            left = left / left.length();
        atStart = atMiddle = atEnd = left;
        return true;
    }
    QvGeCircArc2d arc;
    if (!GetCircArcSegment(&arc, false))
        return false;
    const double sign = arc.isClockWise() ? 1.0 : -1.0;
    auto radial = [&](const QvGePoint2d& p) {
        const QvGeVector2d v = p - arc.center();
        return v * (sign / v.length());
    };
    atStart = radial(m_points[0]);
    atMiddle = radial(m_points[1]);
    atEnd = radial(m_points[2]);
    return true;
}

double SingleSegment2d::GetBulge() const {
    if (GetSegmentType() == eLine)
        return 0.0;
    QvGeCircArc2d arc;
    if (!GetCircArcSegment(&arc, false))
        return 0.0;
    const QvGePoint2d& first = m_points[0];
    const QvGePoint2d& last = m_points[2];
    const double r = arc.radius();
    const double h = first.distanceTo(last) / 2.0;
    if (r < h)
        return 0.0;
    double bulge = 0.0;
    if (h > Epsilon::Math())
        bulge = (r - std::sqrt(r * r - h * h)) / h;
    const QvGeVector2d chord = last - first;
    const QvGeVector2d side = m_points[1] - first;
    if (side.dotProduct(QvGeVector2d(-chord.y, chord.x)) > 0.0)
        bulge = -bulge;
    return bulge;
}

bool SingleSegment2d::IsParallelTo(const SingleSegment2d& other, double tol) const {
    const long type = GetSegmentType();
    if (type != other.GetSegmentType())
        return false;
    const bool thisShorter = GetLength() <= other.GetLength();
    const SingleSegment2d& probe = thisShorter ? *this : other;
    const SingleSegment2d& carrier = thisShorter ? other : *this;
    if (type == eLine) {
        const QvGeVector2d d = carrier.m_points[2] - carrier.m_points[0];
        if (d.length() == 0.0)
            return false;
        auto dist = [&](const QvGePoint2d& p) {
            return std::fabs(ZeftGeCore::cross(d, p - carrier.m_points[0])) / d.length();
        };
        return std::fabs(dist(probe.m_points[0]) - dist(probe.m_points[2])) < tol;
    }
    QvGeCircArc2d circle;
    if (!carrier.GetCircArcSegment(&circle, true))
        return false;
    auto dist = [&](const QvGePoint2d& p) {
        return std::fabs(p.distanceTo(circle.center()) - circle.radius());
    };
    const double d0 = dist(probe.m_points[0]);
    const double d1 = dist(probe.m_points[1]);
    const double d2 = dist(probe.m_points[2]);
    return std::fabs(d2 - d0) < tol && std::fabs(d1 - d0) < tol && std::fabs(d1 - d2) < tol;
}

int SingleSegment2d::IntersectWith(const SingleSegment2d& other, QvGePoint2d* p1, QvGePoint2d* p2,
                                   bool unbounded) const {
    const std::unique_ptr<QvGeCurve2d> a = CreateCurve(unbounded);
    const std::unique_ptr<QvGeCurve2d> b = other.CreateCurve(unbounded);
    if (!a || !b)
        return 0;
    const auto* la = dynamic_cast<const QvGeLinearEnt2d*>(a.get());
    const auto* lb = dynamic_cast<const QvGeLinearEnt2d*>(b.get());
    const auto* ca = dynamic_cast<const QvGeCircArc2d*>(a.get());
    const auto* cb = dynamic_cast<const QvGeCircArc2d*>(b.get());
    int count = 0;
    QvGePoint2d q1, q2;
    if (la != nullptr && lb != nullptr) {
        count = la->intersectWith(*lb, q1) ? 1 : 0;
    } else if (ca != nullptr && lb != nullptr) {
        if (!ca->intersectWith(*lb, count, q1, q2))
            count = 0;
    } else if (la != nullptr && cb != nullptr) {
        if (!cb->intersectWith(*la, count, q1, q2))
            count = 0;
    } else if (ca != nullptr && cb != nullptr) {
        if (!ca->intersectWith(*cb, count, q1, q2))
            count = 0;
    }
    if (count == 0 || (p1 == nullptr && p2 == nullptr))
        return count;
    if (count == 1) {
        q2 = q1;
    } else {
        auto sum = [&](const QvGePoint2d& q) {
            return q.distanceTo(m_points[0]) + q.distanceTo(GetLastPoint()) +
                   q.distanceTo(other.m_points[0]) + q.distanceTo(other.GetLastPoint());
        };
        if (sum(q2) < sum(q1))
            std::swap(q1, q2);
    }
    if (p1 != nullptr)
        *p1 = q1;
    if (p2 != nullptr)
        *p2 = q2;
    return count;
}

Vstr::ErrorStatus SingleSegment2d::dwgOutFields(QvDbDwgFiler* filer) const {
    Segment2d::dwgOutFields(filer);
    filer->writeInt32(_version);
    return filer->filerStatus();
}

Vstr::ErrorStatus SingleSegment2d::dwgInFields(QvDbDwgFiler* filer) {
    if (Vstr::ErrorStatus es = Segment2d::dwgInFields(filer); es != Vstr::eOk)
        return es;
    return readSingleVersion(filer, _version);
}

// ---- SingleSegment3d ----

SingleSegment3d::SingleSegment3d(const Segment3d& definition, const QvGePoint3d& last)
    : Segment3d(definition) {
    if (m_type == eLine)
        m_points[2] = last;
}

void SingleSegment3d::SetLineSegment(const QvGePoint3d& firstIn, const QvGePoint3d& lastIn) {
    const QvGePoint3d first = firstIn;  // the arguments may be this segment's own points
    const QvGePoint3d last = lastIn;
    Segment3d::SetLineSegment(first);
    m_points[2] = last;
    m_realType = -1;
}

void SingleSegment3d::SetReverse() {
    std::swap(m_points[0], m_points[2]);
}

const QvGePoint3d& SingleSegment3d::GetLastPoint() const {
    return GetSegmentType() == eCircle ? m_points[0] : m_points[2];
}

double SingleSegment3d::GetLength() const {
    const long type = GetSegmentType();
    if (type != eArc && type != eCircle)
        return m_points[0].distanceTo(m_points[2]);
    return GetCurveLength();
}

QvGeVector3d SingleSegment3d::AsVector() const {
    Arc3 arc;
    switch (GetSegmentType()) {
        case eLine:
        case eArc:
            return m_points[2] - m_points[0];
        case eCircle:
            return arcOf(*this, arc) ? arc.c - m_points[0] : QvGeVector3d();
        default:
            return {};
    }
}

QvGeVector3d SingleSegment3d::StartDir() const {
    if (GetSegmentType() == eLine) {
        const QvGeVector3d d = m_points[2] - m_points[0];
        return d.length() > 0.0 ? d / d.length() : QvGeVector3d();
    }
    Arc3 arc;
    return arcOf(*this, arc) ? arc.n.crossProduct(arc.u) : QvGeVector3d();
}

QvGeVector3d SingleSegment3d::EndDir() const {
    if (GetSegmentType() == eLine) {
        const QvGeVector3d d = m_points[0] - m_points[2];
        return d.length() > 0.0 ? d / d.length() : QvGeVector3d();
    }
    Arc3 arc;
    if (!arcOf(*this, arc))
        return {};
    return arc.n.crossProduct(arc.dirAt(arc.sweep)) * -1.0;
}

QvGeVector3d SingleSegment3d::GetTangent(const QvGePoint3d& point) const {
    if (GetSegmentType() == eLine) {
        const QvGeVector3d d = m_points[2] - m_points[0];
        return d.length() > 0.0 ? d / d.length() : QvGeVector3d();
    }
    Arc3 arc;
    if (!arcOf(*this, arc))
        return {};
    const QvGeVector3d t = arc.n.crossProduct(point - arc.c);
    return t.length() > 0.0 ? t / t.length() : QvGeVector3d();
}

QvGePoint3d SingleSegment3d::GetMiddlePoint() const {
    Arc3 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc))
        return m_points[0] + (m_points[2] - m_points[0]) * 0.5;
    return arc.at(arc.sweep / 2.0);
}

QvGePoint3d SingleSegment3d::GetPointAt(double offset) const {
    Arc3 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc))
        return m_points[0] + StartDir() * offset;
    return arc.at(offset / arc.r);
}

std::unique_ptr<QvGeCurve3d> SingleSegment3d::CreateCurve(bool unbounded) const {
    const long type = GetSegmentType();
    if (type == eLine) {
        if (unbounded)
            return std::make_unique<QvGeLine3d>(m_points[0], m_points[2]);
        return std::make_unique<QvGeLineSeg3d>(m_points[0], m_points[2]);
    }
    auto arc = std::make_unique<QvGeCircArc3d>();
    if ((type == eArc || type == eCircle) && GetCircArcSegment(arc.get(), unbounded))
        return arc;
    return nullptr;
}

QvGePoint3d SingleSegment3d::GetClosestPoint(const SingleSegment3d& other,
                                             QvGePoint3d& pointOnOther) const {
    const std::unique_ptr<QvGeCurve3d> mine = CreateCurve(false);
    const std::unique_ptr<QvGeCurve3d> theirs = other.CreateCurve(false);
    if (!mine || !theirs)
        return m_points[0];
    return mine->closestPointTo(*theirs, pointOnOther);
}

std::unique_ptr<QvDbCurve> SingleSegment3d::CreateDbCurve(bool unbounded) const {
    const long type = GetSegmentType();
    if (type == eLine) {
        if (!unbounded)
            return std::make_unique<QvDbLine>(m_points[0], m_points[2]);
        auto xline = std::make_unique<QvDbXline>();
        xline->setBasePoint(m_points[0]);
        if (xline->setUnitDir(m_points[2] - m_points[0]) != Vstr::eOk)
            return nullptr;  // a line of no length has no direction
        return xline;
    }
    if (type != eArc && type != eCircle)
        return nullptr;
    QvGeCircArc3d arc;
    if (!GetCircArcSegment(&arc, unbounded))
        return nullptr;
    if (arc.isClosed())
        return std::make_unique<QvDbCircle>(arc.center(), arc.normal(), arc.radius());
    auto dbArc =
        std::make_unique<QvDbArc>(arc.center(), arc.radius(), arc.startAng(), arc.endAng());
    const QvGeVector3d ref = arc.refVec().normal();
    const QvGeVector3d normal = arc.normal().normal();
    const QvGeMatrix3d toArcPlane = QvGeMatrix3d::alignCoordSys(
        arc.center(), QvGeVector3d::kXAxis, QvGeVector3d::kYAxis, QvGeVector3d::kZAxis,
        arc.center(), ref, normal.crossProduct(ref), normal);
    if (dbArc->transformBy(toArcPlane) != Vstr::eOk)
        return nullptr;
    return dbArc;
}

QvGePoint3d SingleSegment3d::GetClosestPoint(const QvGePoint3d& point) const {
    if (GetSegmentType() == eLine) {
        const QvGeVector3d d = m_points[2] - m_points[0];
        const double c = d.dotProduct(d);
        if (c == 0.0)
            return m_points[0];
        const double t = std::clamp((point - m_points[0]).dotProduct(d) / c, 0.0, 1.0);
        return m_points[0] + d * t;
    }
    Arc3 arc;
    if (!arcOf(*this, arc))
        return m_points[0];
    const double a = arc.angleOf(point);
    if (a <= arc.sweep)
        return arc.at(a);
    const QvGePoint3d s = arc.at(0.0);
    const QvGePoint3d e = arc.at(arc.sweep);
    return point.distanceTo(s) <= point.distanceTo(e) ? s : e;
}

double SingleSegment3d::GetClosestPointOffset(const QvGePoint3d& point) const {
    const QvGePoint3d c = GetClosestPoint(point);
    const long type = GetSegmentType();
    if (type == eLine)
        return c.distanceTo(m_points[0]);
    Arc3 arc;
    if (!arcOf(*this, arc))
        return 0.0;
    const QvGePoint3d m = m_points[0] + (c - m_points[0]) * 0.5;
    if (m.distanceTo(arc.c) < g_eps.Length())
        return GetLength() / 2.0;
    // The arc through the first point and the closest point that passes their bisector.
    const double a = angleBetween(m_points[0] - arc.c, c - arc.c);
    return a * arc.r;
}

QvGeVector3d SingleSegment3d::GetPerpVector(const QvGePoint3d& point) const {
    return GetPerpVector(GetClosestPoint(point), point);
}

QvGeVector3d SingleSegment3d::GetPerpVector(const QvGePoint3d& onSegment,
                                            const QvGePoint3d& other) const {
    const QvGeVector3d t = GetTangent(onSegment);
    if (other.distanceTo(onSegment) < g_eps.Length())
        return t.perpVector().normal();
    const QvGeVector3d d = other - onSegment;
    QvGeVector3d v = t.length() > 0.0 ? d - t * d.dotProduct(t) : d;
    if (v.isZeroLength())
        v = t.perpVector();
    return v.normal();
}

SingleSegment2d SingleSegment3d::CastXY() const {
    SingleSegment2d flat;
    flat.Set(m_type, QvGePoint2d(m_points[0].x, m_points[0].y),
             QvGePoint2d(m_points[1].x, m_points[1].y), QvGePoint2d(m_points[2].x, m_points[2].y));
    return flat;
}

void SingleSegment3d::Project(const QvGePlane& plane) {
    for (QvGePoint3d& p : m_points) p = plane.closestPointTo(p);
}

QvDbExtents SingleSegment3d::GetGeomExtents() const {
    QvDbExtents ext;
    ext.addPoint(m_points[0]);
    if (m_type != eLine)
        ext.addPoint(m_points[1]);
    ext.addPoint(m_points[2]);
    return ext;
}

bool SingleSegment3d::CloseArc() {
    const long type = GetSegmentType();
    if (type == eCircle)
        return true;
    if (type != eArc)
        return false;
    m_type = eCircle;
    m_realType = -1;
    return true;
}

void SingleSegment3d::SetLength(double length) {
    if (GetSegmentType() == eLine) {
        const QvGeVector3d d = m_points[2] - m_points[0];
        if (d.length() > 0.0)
            m_points[2] = m_points[0] + d * (length / d.length());
        return;
    }
    Arc3 arc;
    if (!arcOf(*this, arc))
        return;
    const double C = kTwoPi * arc.r;
    if (length + g_eps.Length() > C) {
        (void)SetCircleSegment(arc.c, arc.r, arc.n);
        return;
    }
    const double angle = length / arc.r;
    Set(eArc, m_points[0], arc.at(angle / 2.0), arc.at(angle));
}

void SingleSegment3d::Extend(const QvGePoint3d& newFirst, const QvGePoint3d& newLast) {
    Arc3 arc;
    if (GetSegmentType() == eLine || !arcOf(*this, arc)) {
        SetLineSegment(newFirst, newLast);
        return;
    }
    (void)SetArcSegment(newFirst, newLast, QvGeLine3d(arc.c, arc.n), newFirst.distanceTo(newLast));
}

void SingleSegment3d::Extend(double before, double after, bool closingAllowed) {
    const long type = GetSegmentType();
    if (type == eLine) {
        const QvGeVector3d d = m_points[2] - m_points[0];
        if (d.length() == 0.0)
            return;
        const QvGeVector3d u = d / d.length();
        SetLineSegment(m_points[0] - u * before, m_points[2] + u * after);
        return;
    }
    if (type == eCircle && !(closingAllowed && before + after <= 0.0))
        return;
    Arc3 arc;
    if (!arcOf(*this, arc))
        return;
    const double r = arc.r;
    const double C = kTwoPi * r;
    const double L = arc.sweep * r;
    if (type == eArc && !closingAllowed && before + after > 0.0) {
        const double room = C - L - C / 36.0;
        if (before + after > room) {
            const double f = room / (before + after);
            before *= f;
            after *= f;
        }
    }
    const double h = L + before + after;
    if (h + g_eps.Length() > C) {
        (void)SetCircleSegment(arc.c, r, arc.n);
        return;
    }
    const double a0 = -before / r;
    Set(eArc, arc.at(a0), arc.at(a0 + h / (2.0 * r)), arc.at(a0 + h / r));
}

bool SingleSegment3d::Extend(bool atStart, const QvGePlane& plane) {
    const long type = GetSegmentType();
    if (type == eLine) {
        QvGePoint3d hit;
        if (m_points[0].distanceTo(m_points[2]) == 0.0 ||
            !plane.intersectWith(QvGeLine3d(m_points[0], m_points[2]), hit))
            return false;
        if (atStart) {
            m_points[0] = hit;
            m_points[1] = hit;
        } else {
            m_points[2] = hit;
        }
        return true;
    }
    if (type != eArc && type != eCircle)
        return true;
    Arc3 arc;
    if (!arcOf(*this, arc, true))
        return false;
    QvGePoint3d hits[2];
    const int count = circlePlane(arc, plane.pointOnPlane(), plane.normal(), false, hits);
    if (count == 0)
        return false;
    const QvGePoint3d& ref = atStart ? m_points[0] : m_points[2];
    QvGePoint3d chosen = hits[0];
    if (count == 2 && ref.distanceTo(hits[1]) < ref.distanceTo(hits[0]))
        chosen = hits[1];
    if (atStart)
        Extend(chosen, m_points[2]);
    else
        Extend(m_points[0], chosen);
    return true;
}

bool SingleSegment3d::Section(const QvGePoint3d& point, const QvGeVector3d& normal) {
    const long type = GetSegmentType();
    if (type == eLine) {
        QvGePoint3d hit;
        if (!QvGePlane(point, normal).intersectWith(QvGeLineSeg3d(m_points[0], m_points[2]), hit))
            return false;
        if ((m_points[2] - m_points[0]).dotProduct(normal) > 0.0)
            SetLineSegment(m_points[0], hit);
        else
            SetLineSegment(hit, m_points[2]);
        return true;
    }
    Arc3 arc;
    if (!arcOf(*this, arc))
        return false;
    QvGePoint3d hits[2];
    const int count = circlePlane(arc, point, normal, true, hits);
    if (count == 0)
        return false;
    double from = 0.0;
    double to = arc.sweep;
    if (count == 1) {
        if ((arc.at(0.0) - hits[0]).dotProduct(normal) > 0.0)
            from = arc.angleOf(hits[0]);
        else
            to = arc.angleOf(hits[0]);
    } else {
        from = arc.angleOf(hits[0]);
        to = arc.angleOf(hits[1]);
    }
    if (to < from)
        to += kTwoPi;
    Set(eArc, arc.at(from), arc.at((from + to) / 2.0), arc.at(to));
    return true;
}

Vstr::ErrorStatus SingleSegment3d::dwgOutFields(QvDbDwgFiler* filer) const {
    Segment3d::dwgOutFields(filer);
    filer->writeInt32(m_nLastVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus SingleSegment3d::dwgInFields(QvDbDwgFiler* filer) {
    if (Vstr::ErrorStatus es = Segment3d::dwgInFields(filer); es != Vstr::eOk)
        return es;
    return readSingleVersion(filer, m_nLastVersion);
}

}  // namespace ZeftGe
