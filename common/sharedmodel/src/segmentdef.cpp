#include "sharedmodel/segmentdef.h"

#include <qvhost/gevec3d.h>

#include <algorithm>
#include <cmath>

#include "geomcore.h"
#include "sharedmodel/geeps.h"

namespace ZeftGe {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double k3dVerifyTol = 0.001;

template <class Point>
bool readPoints(QvDbDwgFiler* filer, Point (&points)[3]);

template <>
bool readPoints<QvGePoint2d>(QvDbDwgFiler* filer, QvGePoint2d (&points)[3]) {
    for (QvGePoint2d& p : points)
        if (filer->readPoint2d(&p) != Vstr::eOk)
            return false;
    return true;
}

template <>
bool readPoints<QvGePoint3d>(QvDbDwgFiler* filer, QvGePoint3d (&points)[3]) {
    for (QvGePoint3d& p : points)
        if (filer->readPoint3d(&p) != Vstr::eOk)
            return false;
    return true;
}

// Version, type and three points; fields are only replaced when all of them were read.
template <class Point>
Vstr::ErrorStatus readDefinition(QvDbDwgFiler* filer, Qv::Int32 classVersion, long& type,
                                 Point (&points)[3], long& realType) {
    Qv::Int32 version = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&version); es != Vstr::eOk)
        return es;
    if (version > classVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int32 readType = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&readType); es != Vstr::eOk)
        return es;
    Point readPts[3];
    if (!readPoints(filer, readPts))
        return filer->filerStatus();
    type = readType;
    std::copy(std::begin(readPts), std::end(readPts), std::begin(points));
    realType = -1;
    return filer->filerStatus();
}

}  // namespace

// ---- Segment2d ----

Segment2d::Segment2d(const Segment2d& other)
    : ZeftBaseAttribute(other), m_type(other.m_type), m_realType(other.m_realType) {
    std::copy(std::begin(other.m_points), std::end(other.m_points), std::begin(m_points));
}

Segment2d& Segment2d::operator=(const Segment2d& other) {
    m_type = other.m_type;
    m_realType = other.m_realType;
    std::copy(std::begin(other.m_points), std::end(other.m_points), std::begin(m_points));
    return *this;
}

const QvGePoint2d* Segment2d::GetPoint(int index) const {
    return index >= 0 && index < 3 ? &m_points[index] : nullptr;
}

void Segment2d::Set(long type, const QvGePoint2d& p1, const QvGePoint2d& p2,
                    const QvGePoint2d& p3) {
    m_type = type;
    m_points[0] = p1;
    m_points[1] = p2;
    m_points[2] = p3;
    m_realType = -1;
}

void Segment2d::SetLineSegment(const QvGePoint2d& p) {
    Set(eLine, p, p, p);
}

bool Segment2d::SetArcSegment(const QvGePoint2d& start, const QvGePoint2d& end,
                              const QvGePoint2d& centre, bool clockwise, double tol) {
    if (tol == 0.0)
        tol = g_eps.Length();
    const double r1 = start.distanceTo(centre);
    const double r2 = end.distanceTo(centre);
    if (!(std::fabs(r1 - r2) < tol && r1 > 0.0))
        return false;
    QvGeVector2d v = QvGePoint2d((start.x + end.x) / 2.0, (start.y + end.y) / 2.0) - centre;
    if (v.length() < g_eps.Length()) {
        const QvGeVector2d chord = end - start;
        v = QvGeVector2d(-chord.y, chord.x);
    }
    if (v.length() == 0.0)
        v = start - centre;  // start equals end: the far side of the circle
    v = v * (r1 / v.length());
    QvGePoint2d second;
    if (start.distanceTo(end) < g_eps.Length()) {
        second = centre - v;
    } else {
        second = centre + v;
        QvGeCircArc2d arc;
        QvGe::ErrorCondition error = QvGe::kOk;
        arc.set(start, second, end, error);
        if (error == QvGe::kOk && arc.isClockWise() != clockwise)
            second = centre - v;
    }
    Set(eArc, start, second, end);
    return true;
}

bool Segment2d::SetArcSegment(const QvGeCircArc2d* arc) {
    if (arc == nullptr)
        return false;
    return SetArcSegment(arc->startPoint(), arc->endPoint(), arc->center(), arc->isClockWise(),
                         0.0);
}

bool Segment2d::SetCircleSegment(const QvGePoint2d& c, double r) {
    if (!(r > 0.0))
        return false;
    Set(eCircle, QvGePoint2d(c.x - r, c.y), QvGePoint2d(c.x, c.y - r), QvGePoint2d(c.x + r, c.y));
    return true;
}

long Segment2d::VerifySegmentType(double tol) const {
    if (m_type != eArc && m_type != eCircle)
        return m_type;
    if (!(m_points[0].distanceTo(m_points[1]) > tol && m_points[1].distanceTo(m_points[2]) > tol &&
          GetCircArcSegment(nullptr, false)))
        return eLine;
    if (m_type == eArc && m_points[0].distanceTo(m_points[2]) < tol)
        return eCircle;
    return m_type;
}

long Segment2d::GetSegmentType() const {
    if (m_realType == -1)
        m_realType = VerifySegmentType(g_eps.Length());
    return m_realType;
}

bool Segment2d::GetCircArcSegment(QvGeCircArc2d* out, bool fullCircle) const {
    if (m_type != eArc && m_type != eCircle)
        return false;
    QvGeCircArc2d arc;
    QvGe::ErrorCondition error = QvGe::kOk;
    arc.set(m_points[0], m_points[1], m_points[2], error);
    if (error != QvGe::kOk)
        return false;
    if (m_type == eCircle || fullCircle)
        arc.set(arc.center(), arc.radius());
    if (out != nullptr)
        *out = arc;
    return true;
}

bool Segment2d::IsNull() const {
    const double tol = g_eps.Length();
    return m_points[1].distanceTo(m_points[0]) < tol && m_points[1].distanceTo(m_points[2]) < tol;
}

double Segment2d::GetLength(const Segment2d& next) const {
    const long type = GetSegmentType();
    if (type == eArc || type == eCircle)
        return GetCurveLength();
    return m_points[0].distanceTo(next.m_points[0]);
}

double Segment2d::GetCurveLength() const {
    QvGeCircArc2d arc;
    if (!GetCircArcSegment(&arc, false))
        return m_points[0].distanceTo(m_points[2]);
    if (m_type == eCircle)
        return arc.radius() * kTwoPi;
    return arc.radius() * std::fabs(arc.endAng() - arc.startAng());
}

QvDbExtents Segment2d::GetGeomExtents(double z) const {
    QvDbExtents ext;
    ext.addPoint(QvGePoint3d(m_points[0].x, m_points[0].y, z));
    ext.addPoint(QvGePoint3d(m_points[2].x, m_points[2].y, z));
    QvGeCircArc2d arc;
    if (!GetCircArcSegment(&arc, false))
        return ext;
    const bool closed = arc.startPoint().isEqualTo(arc.endPoint());
    const QvGePoint2d c = arc.center();
    const double r = arc.radius();
    ext.addPoint(QvGePoint3d(arc.startPoint().x, arc.startPoint().y, z));
    ext.addPoint(QvGePoint3d(arc.endPoint().x, arc.endPoint().y, z));
    const QvGeVector2d axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const QvGeVector2d& d : axes) {
        const QvGePoint2d p = c + d * r;
        if (closed || arc.closestPointTo(p).distanceTo(p) <= 1e-9 * std::max(1.0, r))
            ext.addPoint(QvGePoint3d(p.x, p.y, z));
    }
    return ext;
}

void Segment2d::Scale(double factor) {
    for (QvGePoint2d& p : m_points) p *= factor;
    m_realType = -1;
}

void Segment2d::Move(const QvGeVector2d& v, bool first, bool second, bool third) {
    if (first)
        m_points[0] += v;
    if (second)
        m_points[1] += v;
    if (third)
        m_points[2] += v;
}

void Segment2d::Move(const QvGeVector2d& startMove, const QvGeVector2d& endMove) {
    switch (GetSegmentType()) {
        case eLine:
            m_points[0] += startMove;
            m_points[2] += endMove;
            m_points[1].set((m_points[0].x + m_points[2].x) / 2.0,
                            (m_points[0].y + m_points[2].y) / 2.0);
            return;
        case eCircle:
            Move(startMove, true, true, true);
            return;
        case eArc:
            break;
        default:
            return;
    }
    if (startMove.isEqualTo(endMove)) {
        Move(startMove, true, true, true);
        return;
    }
    const double tol = g_eps.Length();
    // A similarity about the fixed end keeps the arc's shape.
    auto step = [&](QvGePoint2d& moving, const QvGePoint2d& fixed, const QvGeVector2d& v) {
        const QvGeVector2d oldChord = moving - fixed;
        if (v.length() < tol || oldChord.length() <= tol)
            return;
        const QvGeVector2d newChord = moving + v - fixed;
        const double ratio = newChord.length() / oldChord.length();
        const double angle = ZeftGeCore::signedAngle(oldChord, newChord);
        const QvGeVector2d w = m_points[1] - fixed;
        QvGeVector2d turned = w;
        turned.rotateBy(angle);
        turned = turned * ratio;
        moving += v;
        m_points[1] += turned - w;
    };
    step(m_points[0], m_points[2], startMove);
    step(m_points[2], m_points[0], endMove);
}

Vstr::ErrorStatus Segment2d::transformBy(const QvGeMatrix3d& matrix) {
    for (QvGePoint2d& p : m_points) ZeftGeCore::transformPoint2d(p, matrix);
    m_realType = -1;
    return Vstr::eOk;
}

bool Segment2d::operator==(const Segment2d& other) const {
    return m_type == other.m_type && m_realType == other.m_realType &&
           m_points[0].isEqualTo(other.m_points[0]) && m_points[1].isEqualTo(other.m_points[1]) &&
           m_points[2].isEqualTo(other.m_points[2]);
}

Vstr::ErrorStatus Segment2d::dwgOutFields(QvDbDwgFiler* filer) const {
    filer->writeInt32(_version);
    filer->writeInt32(static_cast<Qv::Int32>(m_type));
    for (const QvGePoint2d& p : m_points) filer->writePoint2d(p);
    return filer->filerStatus();
}

Vstr::ErrorStatus Segment2d::dwgInFields(QvDbDwgFiler* filer) {
    return readDefinition(filer, _version, m_type, m_points, m_realType);
}

Vstr::ErrorStatus Segment2d::dxfInFields(QvDbDxfFiler* /*filer*/) {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus Segment2d::dxfOutFields(QvDbDxfFiler* /*filer*/) const {
    return Vstr::eNotImplementedYet;
}

// ---- Segment3d ----

Segment3d::Segment3d(const Segment3d& other)
    : ZeftBaseAttribute(other), m_type(other.m_type), m_realType(other.m_realType) {
    std::copy(std::begin(other.m_points), std::end(other.m_points), std::begin(m_points));
}

Segment3d& Segment3d::operator=(const Segment3d& other) {
    m_type = other.m_type;
    m_realType = other.m_realType;
    std::copy(std::begin(other.m_points), std::end(other.m_points), std::begin(m_points));
    return *this;
}

Segment3d::Segment3d(const Segment2d& other) {
    *this = other;
}

Segment3d& Segment3d::operator=(const Segment2d& other) {
    m_type = other.GetDefinitionType();
    m_realType = -1;
    for (int i = 0; i < 3; ++i) {
        const QvGePoint2d& p = *other.GetPoint(i);
        m_points[i].set(p.x, p.y, 0.0);
    }
    return *this;
}

const QvGePoint3d* Segment3d::GetPoint(int index) const {
    return index >= 0 && index < 3 ? &m_points[index] : nullptr;
}

void Segment3d::Set(long type, const QvGePoint3d& p1, const QvGePoint3d& p2,
                    const QvGePoint3d& p3) {
    m_type = type;
    m_points[0] = p1;
    m_points[1] = p2;
    m_points[2] = p3;
    m_realType = -1;
}

void Segment3d::SetLineSegment(const QvGePoint3d& p) {
    Set(eLine, p, QvGePoint3d::kOrigin, QvGePoint3d::kOrigin);
}

bool Segment3d::SetArcSegment(const QvGePoint3d& start, const QvGePoint3d& end,
                              const QvGeLine3d& axis, double tol) {
    if (!(tol > 0.0))
        tol = Epsilon::Math();
    const QvGeVector3d n = axis.direction();
    const QvGePoint3d c = axis.closestPointTo(start);
    const double r1 = start.distanceTo(c);
    const double r2 = end.distanceTo(c);
    if (!(std::fabs(r1 - r2) < tol) || !(r1 > g_eps.Length()))
        return false;
    if (!(start.distanceTo(end) > g_eps.Length()))
        return SetCircleSegment(c, r1, n);
    QvGeVector3d v =
        QvGePoint3d((start.x + end.x) / 2.0, (start.y + end.y) / 2.0, (start.z + end.z) / 2.0) - c;
    if (v.length() < g_eps.Length())
        v = (end - start).crossProduct(n);
    v = v * (r1 / v.length());
    QvGePoint3d second = c + v;
    QvGeCircArc3d arc;
    QvGe::ErrorCondition error = QvGe::kOk;
    arc.set(start, second, end, error);
    if (error == QvGe::kOk && arc.normal().dotProduct(n) < 0.0)
        second = c - v;
    Set(eArc, start, second, end);
    return true;
}

bool Segment3d::SetCircleSegment(const QvGePoint3d& centre, double radius,
                                 const QvGeVector3d& normal) {
    if (!(radius > 0.0))
        return false;
    const QvGeVector3d u = normal.perpVector().normal() * radius;
    QvGeVector3d quarter = u;
    quarter.rotateBy(ZeftGeCore::kPi / 2.0, normal);
    QvGeVector3d half = u;
    half.rotateBy(ZeftGeCore::kPi, normal);
    Set(eCircle, centre + u, centre + quarter, centre + half);
    return true;
}

long Segment3d::VerifySegmentType(double tol) const {
    if (m_type != eArc && m_type != eCircle)
        return m_type;
    if (!(m_points[0].distanceTo(m_points[1]) > tol && m_points[1].distanceTo(m_points[2]) > tol &&
          GetCircArcSegment(nullptr, false)))
        return eLine;
    if (m_type == eArc && m_points[0].distanceTo(m_points[2]) < tol)
        return eCircle;
    return m_type;
}

long Segment3d::GetSegmentType() const {
    if (m_realType == -1)
        m_realType = VerifySegmentType(k3dVerifyTol);
    return m_realType;
}

bool Segment3d::GetCircArcSegment(QvGeCircArc3d* out, bool fullCircle) const {
    if (m_type != eArc && m_type != eCircle)
        return false;
    QvGeCircArc3d arc;
    QvGe::ErrorCondition error = QvGe::kOk;
    arc.set(m_points[0], m_points[1], m_points[2], error);
    if (error != QvGe::kOk)
        return false;
    const bool full = m_type == eCircle || fullCircle;
    if (full)
        arc.set(arc.center(), arc.normal(), arc.radius());
    const double length =
        full ? kTwoPi * arc.radius() : arc.radius() * std::fabs(arc.endAng() - arc.startAng());
    const double shortest =
        std::min(m_points[0].distanceTo(m_points[1]), m_points[1].distanceTo(m_points[2]));
    // Three points crowded at one end of a long arc do not define it reliably.
    if (!(shortest * 1000.0 > length))
        return false;
    if (out != nullptr)
        *out = arc;
    return true;
}

bool Segment3d::IsNull() const {
    const double tol = g_eps.Length();
    return m_points[1].distanceTo(m_points[0]) < tol && m_points[1].distanceTo(m_points[2]) < tol;
}

double Segment3d::GetLength(const Segment3d& next) const {
    const long type = GetSegmentType();
    if (type == eArc || type == eCircle)
        return GetCurveLength();
    return m_points[0].distanceTo(next.m_points[0]);
}

double Segment3d::GetCurveLength() const {
    QvGeCircArc3d arc;
    if (!GetCircArcSegment(&arc, false))
        return m_points[0].distanceTo(m_points[2]);
    if (m_type == eCircle)
        return arc.radius() * kTwoPi;
    return arc.radius() * std::fabs(arc.endAng() - arc.startAng());
}

void Segment3d::Scale(double factor) {
    for (QvGePoint3d& p : m_points) p.set(p.x * factor, p.y * factor, p.z * factor);
}

void Segment3d::Move(const QvGeVector3d& v, bool first, bool second, bool third) {
    if (first)
        m_points[0] += v;
    if (second)
        m_points[1] += v;
    if (third)
        m_points[2] += v;
}

Vstr::ErrorStatus Segment3d::transformBy(const QvGeMatrix3d& matrix) {
    for (QvGePoint3d& p : m_points) p.transformBy(matrix);
    m_realType = -1;
    return Vstr::eOk;
}

bool Segment3d::operator==(const Segment3d& other) const {
    return m_type == other.m_type && m_realType == other.m_realType &&
           m_points[0].isEqualTo(other.m_points[0]) && m_points[1].isEqualTo(other.m_points[1]) &&
           m_points[2].isEqualTo(other.m_points[2]);
}

Vstr::ErrorStatus Segment3d::dwgOutFields(QvDbDwgFiler* filer) const {
    filer->writeInt32(_version);
    filer->writeInt32(static_cast<Qv::Int32>(m_type));
    for (const QvGePoint3d& p : m_points) filer->writePoint3d(p);
    return filer->filerStatus();
}

Vstr::ErrorStatus Segment3d::dwgInFields(QvDbDwgFiler* filer) {
    return readDefinition(filer, _version, m_type, m_points, m_realType);
}

Vstr::ErrorStatus Segment3d::dxfInFields(QvDbDxfFiler* /*filer*/) {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus Segment3d::dxfOutFields(QvDbDxfFiler* /*filer*/) const {
    return Vstr::eNotImplementedYet;
}

}  // namespace ZeftGe
