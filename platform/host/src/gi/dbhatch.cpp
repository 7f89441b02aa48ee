// QvDbHatch: solid-filled loops of lines and circular arcs or of bulged polyline vertices.

#include <qvhost/dbhatch.h>

#include "entimpl.h"

#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/qved.h>
#include <qvhost/rxdict.h>

#include <algorithm>
#include <cmath>
#include <utility>

QVRX_CONS_DEFINE_MEMBERS(QvDbHatch, QvDbEntity, 0, 0, 0, L"HATCH", nullptr)

using namespace qvent;

namespace {

void registerHatchClass() {
    QvDbHatch::rxInit();
    qvrxBuildClassHierarchy();
}
const QvRxHostClassInitializer s_initializer(&registerHatchClass);

// A filing never holds more loops, edges or vertices than this.
constexpr Qv::UInt32 kMaxFiledCount = 1u << 20;
// Version 2 adds the user-defined pattern and the base it was evaluated on.
constexpr Qv::UInt16 kHatchVersion = 2;

Vstr::ErrorStatus& injectedHatchFault() {
    static Vstr::ErrorStatus fault = Vstr::eOk;
    return fault;
}

// One crossing of a pattern line with a loop edge: the line's index and the position along it.
struct Crossing {
    long long line;
    double along;
    bool operator<(const Crossing& other) const {
        return line != other.line ? line < other.line : along < other.along;
    }
};

bool isEdgeCurve(const QvGeCurve3d* curve, Qv::Int32 type) {
    if (curve == nullptr)
        return false;
    if (type == QvDbHatch::kLine)
        return curve->type() == QvGe::kLineSeg3d;
    if (type == QvDbHatch::kCirArc)
        return curve->type() == QvGe::kCircArc3d;
    return false;
}

std::unique_ptr<QvGeCurve3d> copyCurve(const QvGeCurve3d& curve) {
    std::unique_ptr<QvGeEntity3d> copy = curve.copy();
    return std::unique_ptr<QvGeCurve3d>(static_cast<QvGeCurve3d*>(copy.release()));
}

// Chord points of a bulged span from a to b (b excluded).
void appendSpan(const QvGePoint2d& a, const QvGePoint2d& b, double bulge, QvGePoint3dArray& out,
                double elevation) {
    out.append(QvGePoint3d(a.x, a.y, elevation));
    if (bulge == 0.0 || a == b)
        return;
    const double sweep = 4.0 * std::atan(bulge);
    const double chord = (b - a).length();
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    const QvGeVector2d along = (b - a) / chord;
    const QvGeVector2d left(-along.y, along.x);
    const double sagittaToCentre = radius * std::cos(sweep / 2.0);
    const QvGePoint2d mid(a.x + (b.x - a.x) / 2.0, a.y + (b.y - a.y) / 2.0);
    const double side = bulge > 0.0 ? 1.0 : -1.0;
    const QvGePoint2d centre = mid + left * (side * sagittaToCentre);
    const double start = std::atan2(a.y - centre.y, a.x - centre.x);
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (QvGe::kPi / 16))));
    for (int i = 1; i < steps; ++i) {
        const double angle = start + sweep * i / steps;
        out.append(QvGePoint3d(centre.x + radius * std::cos(angle),
                               centre.y + radius * std::sin(angle), elevation));
    }
}

}  // namespace

QvDbHatch::QvDbHatch() = default;
QvDbHatch::~QvDbHatch() = default;

QvGeVector3d QvDbHatch::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbHatch::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}
double QvDbHatch::elevation() const {
    assertReadEnabled();
    return m_elevation;
}
Vstr::ErrorStatus QvDbHatch::setElevation(double elevation) {
    if (!std::isfinite(elevation))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_elevation = elevation;
    return Vstr::eOk;
}
QvDbHatch::HatchPatternType QvDbHatch::patternType() const {
    assertReadEnabled();
    return m_patternType;
}
const std::wstring& QvDbHatch::patternName() const {
    assertReadEnabled();
    return m_patternName;
}
Vstr::ErrorStatus QvDbHatch::setPattern(HatchPatternType type, const wchar_t* name) {
    if (name == nullptr)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_patternType = type;
    m_patternName = name;
    return Vstr::eOk;
}
bool QvDbHatch::isSolidFill() const {
    assertReadEnabled();
    return m_patternName == L"SOLID";
}
QvDbHatch::HatchStyle QvDbHatch::hatchStyle() const {
    assertReadEnabled();
    return m_style;
}
Vstr::ErrorStatus QvDbHatch::setHatchStyle(HatchStyle style) {
    assertWriteEnabled();
    m_style = style;
    return Vstr::eOk;
}
bool QvDbHatch::associative() const {
    assertReadEnabled();
    return m_associative;
}
Vstr::ErrorStatus QvDbHatch::setAssociative(bool on) {
    assertWriteEnabled();
    m_associative = on;
    return Vstr::eOk;
}

double QvDbHatch::patternAngle() const {
    assertReadEnabled();
    return m_patternAngle;
}
Vstr::ErrorStatus QvDbHatch::setPatternAngle(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_patternAngle = angle;
    m_evaluated = false;
    return Vstr::eOk;
}
double QvDbHatch::patternSpace() const {
    assertReadEnabled();
    return m_patternSpace;
}
Vstr::ErrorStatus QvDbHatch::setPatternSpace(double space) {
    if (!std::isfinite(space) || space <= 0.0)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_patternSpace = space;
    m_evaluated = false;
    return Vstr::eOk;
}
bool QvDbHatch::patternDouble() const {
    assertReadEnabled();
    return m_patternDouble;
}
Vstr::ErrorStatus QvDbHatch::setPatternDouble(bool isDouble) {
    assertWriteEnabled();
    m_patternDouble = isDouble;
    m_evaluated = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::appendLoop(Qv::Int32 loopType,
                                        const std::vector<const QvGeCurve3d*>& edges,
                                        const std::vector<Qv::Int32>& edgeTypes) {
    if (edges.size() != edgeTypes.size())
        return Vstr::eInvalidInput;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (!isEdgeCurve(edges[i], edgeTypes[i]))
            return Vstr::eInvalidInput;
    assertWriteEnabled();
    Loop loop;
    loop.loopType = loopType;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        loop.edges.push_back(copyCurve(*edges[i]));
        loop.edgeTypes.push_back(edgeTypes[i]);
    }
    m_loops.push_back(std::move(loop));
    m_evaluated = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::appendLoop(Qv::Int32 loopType, const QvGePoint2dArray& vertices,
                                        const QvGeDoubleArray& bulges) {
    if (vertices.length() != bulges.length())
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    Loop loop;
    loop.loopType = loopType | kPolyline;
    loop.isPolyline = true;
    loop.vertices = vertices;
    loop.bulges = bulges;
    m_loops.push_back(std::move(loop));
    m_evaluated = false;
    return Vstr::eOk;
}

int QvDbHatch::numLoops() const {
    assertReadEnabled();
    return static_cast<int>(m_loops.size());
}
const QvDbHatch::Loop& QvDbHatch::loopAt(int index) const {
    assertReadEnabled();
    return m_loops.at(static_cast<std::size_t>(index));
}

Vstr::ErrorStatus QvDbHatch::evaluateHatch() {
    assertWriteEnabled();
    m_evaluated = false;
    m_lineStarts.setLogicalLength(0);
    m_lineEnds.setLogicalLength(0);
    if (const Vstr::ErrorStatus fault = std::exchange(injectedHatchFault(), Vstr::eOk);
        fault != Vstr::eOk)
        return fault;
    for (const Loop& loop : m_loops)
        if (loop.isPolyline ? loop.vertices.isEmpty() : loop.edges.empty())
            return Vstr::eInvalidInput;
    // The pattern is laid out in the user coordinate system current now.
    QvGeMatrix3d ucs;
    (void)qvedGetCurrentUCS(ucs);
    QvGePoint3d origin;
    QvGeVector3d xAxis, yAxis, zAxis;
    ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
    m_baseOrigin = QvGePoint2d(origin.x, origin.y);
    m_baseAngle =
        (std::fabs(xAxis.x) + std::fabs(xAxis.y) > 1e-12) ? std::atan2(xAxis.y, xAxis.x) : 0.0;
    if (const Vstr::ErrorStatus es = computeLines(); es != Vstr::eOk)
        return es;
    m_evaluated = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::computeLines() {
    m_lineStarts.setLogicalLength(0);
    m_lineEnds.setLogicalLength(0);
    if (m_patternType != kUserDefined)
        return Vstr::eOk;
    // Which loops bound the pattern: all of them by parity for style normal, else the external
    // ones (all when none is marked).
    bool anyExternal = false;
    for (const Loop& loop : m_loops) anyExternal = anyExternal || (loop.loopType & kExternal);
    std::vector<std::pair<QvGePoint2d, QvGePoint2d>> edges;
    for (int i = 0; i < numLoops(); ++i) {
        if (m_style != kNormal && anyExternal &&
            !(m_loops[static_cast<std::size_t>(i)].loopType & kExternal))
            continue;
        const QvGePoint3dArray points = loopPoints(i);
        const int n = points.length();
        for (int k = 0; k < n; ++k) {
            const QvGePoint3d& a = points[k];
            const QvGePoint3d& b = points[(k + 1) % n];
            edges.emplace_back(QvGePoint2d(a.x, a.y), QvGePoint2d(b.x, b.y));
        }
    }
    if (edges.empty())
        return Vstr::eOk;
    const double space = m_patternSpace;
    const int families = m_patternDouble ? 2 : 1;
    for (int family = 0; family < families; ++family) {
        const double angle = m_baseAngle + m_patternAngle + family * QvGe::kPi / 2.0;
        const QvGeVector2d along(std::cos(angle), std::sin(angle));
        const QvGeVector2d across(-along.y, along.x);
        std::vector<Crossing> crossings;
        for (const auto& [a, b] : edges) {
            const double sa = (a - m_baseOrigin).dotProduct(across) / space;
            const double sb = (b - m_baseOrigin).dotProduct(across) / space;
            const double lo = std::floor(std::min(sa, sb));
            const double hi = std::ceil(std::max(sa, sb));
            if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > kMaxHatchLines)
                return Vstr::eHatchEvaluationFailed;
            const double ta = (a - m_baseOrigin).dotProduct(along);
            const double tb = (b - m_baseOrigin).dotProduct(along);
            // Half-open: a line through a vertex crosses exactly one of its two edges.
            for (double line = lo; line <= hi; line += 1.0) {
                if ((sa <= line) == (sb <= line))
                    continue;
                const double f = (line - sa) / (sb - sa);
                crossings.push_back({static_cast<long long>(line), ta + (tb - ta) * f});
                if (crossings.size() > 2u * kMaxHatchLines)
                    return Vstr::eHatchEvaluationFailed;
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size();) {
            const Crossing& c0 = crossings[i];
            const Crossing& c1 = crossings[i + 1];
            if (c0.line != c1.line) {  // cannot happen for closed loops; stay in step anyway
                ++i;
                continue;
            }
            if (c1.along - c0.along > 1e-12) {
                if (m_lineStarts.length() >= kMaxHatchLines)
                    return Vstr::eHatchEvaluationFailed;
                const QvGePoint2d base =
                    m_baseOrigin + across * (static_cast<double>(c0.line) * space);
                m_lineStarts.append(base + along * c0.along);
                m_lineEnds.append(base + along * c1.along);
            }
            i += 2;
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::getHatchLineData(QvGePoint2dArray& startPoints,
                                              QvGePoint2dArray& endPoints) const {
    assertReadEnabled();
    if (!m_evaluated || m_patternType != kUserDefined)
        return Vstr::eNotApplicable;
    startPoints = m_lineStarts;
    endPoints = m_lineEnds;
    return Vstr::eOk;
}

void qvdbInjectHatchFault(Vstr::ErrorStatus status) {
    injectedHatchFault() = status;
}
bool QvDbHatch::isEvaluated() const {
    assertReadEnabled();
    return m_evaluated;
}

QvGePoint3dArray QvDbHatch::loopPoints(int index) const {
    const Loop& loop = loopAt(index);
    QvGePoint3dArray points;
    if (loop.isPolyline) {
        const int n = loop.vertices.length();
        for (int i = 0; i < n; ++i)
            appendSpan(loop.vertices[i], loop.vertices[(i + 1) % n], loop.bulges[i], points,
                       m_elevation);
        return points;
    }
    for (const auto& edge : loop.edges) {
        QvGePoint3dArray samples;
        edge->getSamplePoints(edge->type() == QvGe::kLineSeg3d ? 2 : 33, samples);
        for (int i = 0; i + 1 < samples.length(); ++i) points.append(samples[i]);
    }
    return points;
}

bool QvDbHatch::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    if (m_patternType == kUserDefined) {
        // Pattern lines once evaluated; nothing before.
        for (int i = 0; i < m_lineStarts.length(); ++i) {
            const QvGePoint3d line[2] = {
                QvGePoint3d(m_lineStarts[i].x, m_lineStarts[i].y, m_elevation),
                QvGePoint3d(m_lineEnds[i].x, m_lineEnds[i].y, m_elevation)};
            (void)worldDraw->geometry().polyline(2, line);
        }
        return true;
    }
    worldDraw->subEntityTraits().setFillType(kQvGiFillAlways);
    for (int i = 0; i < numLoops(); ++i) {
        const QvGePoint3dArray points = loopPoints(i);
        if (points.length() >= 3)
            (void)worldDraw->geometry().polygon(static_cast<Qv::UInt32>(points.length()),
                                                points.asArrayPtr());
    }
    return true;
}

Vstr::ErrorStatus QvDbHatch::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    for (int i = 0; i < numLoops(); ++i) {
        const QvGePoint3dArray points = loopPoints(i);
        for (int k = 0; k < points.length(); ++k) extents.addPoint(points[k]);
    }
    return extents.isEmpty() ? Vstr::eInvalidExtents : Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::transformBy(const QvGeMatrix3d& transform) {
    const PlaneMap map = mapPlane(transform, m_normal);
    if (!map.similar || map.degenerate)
        return Vstr::eNotApplicable;
    assertWriteEnabled();
    for (Loop& loop : m_loops) {
        if (loop.isPolyline) {
            for (int i = 0; i < loop.vertices.length(); ++i) {
                QvGePoint3d p(loop.vertices[i].x, loop.vertices[i].y, m_elevation);
                p.transformBy(transform);
                loop.vertices[i] = QvGePoint2d(p.x, p.y);
                if (map.mirrored)
                    loop.bulges[i] = -loop.bulges[i];
            }
        } else {
            for (auto& edge : loop.edges) edge->transformBy(transform);
        }
    }
    QvGePoint3d base(0.0, 0.0, m_elevation);
    base.transformBy(transform);
    m_elevation = base.z;
    m_normal = map.normal;
    // The pattern's base moves with the loops, so the lines stay where they were on the area.
    QvGePoint3d origin(m_baseOrigin.x, m_baseOrigin.y, 0.0);
    QvGePoint3d towards(m_baseOrigin.x + std::cos(m_baseAngle),
                        m_baseOrigin.y + std::sin(m_baseAngle), 0.0);
    origin.transformBy(transform);
    towards.transformBy(transform);
    m_baseOrigin = QvGePoint2d(origin.x, origin.y);
    m_baseAngle = std::atan2(towards.y - origin.y, towards.x - origin.x);
    if (m_evaluated && computeLines() != Vstr::eOk)
        m_evaluated = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kHatchVersion);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_elevation);
    filer->writeInt32(m_patternType);
    filer->writeString(m_patternName.c_str());
    filer->writeInt32(m_style);
    filer->writeBool(m_associative);
    filer->writeBool(m_evaluated);
    filer->writeDouble(m_patternAngle);
    filer->writeDouble(m_patternSpace);
    filer->writeBool(m_patternDouble);
    filer->writePoint2d(m_baseOrigin);
    filer->writeDouble(m_baseAngle);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_loops.size()));
    for (const Loop& loop : m_loops) {
        filer->writeInt32(loop.loopType);
        filer->writeBool(loop.isPolyline);
        if (loop.isPolyline) {
            filer->writeUInt32(static_cast<Qv::UInt32>(loop.vertices.length()));
            for (int i = 0; i < loop.vertices.length(); ++i) {
                filer->writePoint2d(loop.vertices[i]);
                filer->writeDouble(loop.bulges[i]);
            }
            continue;
        }
        filer->writeUInt32(static_cast<Qv::UInt32>(loop.edges.size()));
        for (std::size_t i = 0; i < loop.edges.size(); ++i) {
            filer->writeInt32(loop.edgeTypes[i]);
            if (loop.edgeTypes[i] == kLine) {
                const auto& line = static_cast<const QvGeLineSeg3d&>(*loop.edges[i]);
                filer->writePoint3d(line.startPoint());
                filer->writePoint3d(line.endPoint());
            } else {
                const auto& arc = static_cast<const QvGeCircArc3d&>(*loop.edges[i]);
                filer->writePoint3d(arc.center());
                filer->writeVector3d(arc.normal());
                filer->writeVector3d(arc.refVec());
                filer->writeDouble(arc.radius());
                filer->writeDouble(arc.startAng());
                filer->writeDouble(arc.endAng());
            }
        }
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbHatch::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kHatchVersion)
        return Vstr::eMakeMeProxy;
    QvGeVector3d normal;
    double elevation = 0.0;
    Qv::Int32 patternType = 0, style = 0;
    std::wstring patternName;
    bool associative = false, evaluated = false;
    Qv::UInt32 loopCount = 0;
    filer->readVector3d(&normal);
    filer->readDouble(&elevation);
    filer->readInt32(&patternType);
    filer->readString(patternName);
    filer->readInt32(&style);
    filer->readBool(&associative);
    filer->readBool(&evaluated);
    double patternAngle = 0.0, patternSpace = 1.0, baseAngle = 0.0;
    bool patternDouble = false;
    QvGePoint2d baseOrigin;
    if (version >= 2) {
        filer->readDouble(&patternAngle);
        filer->readDouble(&patternSpace);
        filer->readBool(&patternDouble);
        filer->readPoint2d(&baseOrigin);
        filer->readDouble(&baseAngle);
    }
    filer->readUInt32(&loopCount);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (loopCount > kMaxFiledCount || !std::isfinite(patternAngle) ||
        !std::isfinite(patternSpace) || patternSpace <= 0.0 || !std::isfinite(baseAngle) ||
        !std::isfinite(baseOrigin.x) || !std::isfinite(baseOrigin.y))
        return Vstr::eInvalidInput;
    std::vector<Loop> loops;
    for (Qv::UInt32 l = 0; l < loopCount && filer->filerStatus() == Vstr::eOk; ++l) {
        Loop loop;
        Qv::UInt32 count = 0;
        filer->readInt32(&loop.loopType);
        filer->readBool(&loop.isPolyline);
        filer->readUInt32(&count);
        if (filer->filerStatus() != Vstr::eOk)
            break;
        // A vertex is at least 24 bytes, an edge at least 28: refuse what the bytes cannot hold.
        const Qv::Int64 left = filer->bytesLeft();
        if (count > kMaxFiledCount || (left > 0 && count > left / 24))
            return Vstr::eInvalidInput;
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            if (loop.isPolyline) {
                QvGePoint2d vertex;
                double bulge = 0.0;
                filer->readPoint2d(&vertex);
                filer->readDouble(&bulge);
                loop.vertices.append(vertex);
                loop.bulges.append(bulge);
                continue;
            }
            Qv::Int32 type = 0;
            filer->readInt32(&type);
            if (type == kLine) {
                QvGePoint3d start, end;
                filer->readPoint3d(&start);
                filer->readPoint3d(&end);
                loop.edges.push_back(std::make_unique<QvGeLineSeg3d>(start, end));
            } else if (type == kCirArc) {
                QvGePoint3d centre;
                QvGeVector3d arcNormal, ref;
                double radius = 0.0, start = 0.0, end = 0.0;
                filer->readPoint3d(&centre);
                filer->readVector3d(&arcNormal);
                filer->readVector3d(&ref);
                filer->readDouble(&radius);
                filer->readDouble(&start);
                filer->readDouble(&end);
                loop.edges.push_back(
                    std::make_unique<QvGeCircArc3d>(centre, arcNormal, ref, radius, start, end));
            } else {
                return Vstr::eInvalidInput;
            }
            loop.edgeTypes.push_back(type);
        }
        loops.push_back(std::move(loop));
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_elevation = elevation;
    m_patternType = static_cast<HatchPatternType>(patternType);
    m_patternName = patternName;
    m_style = static_cast<HatchStyle>(style);
    m_associative = associative;
    m_evaluated = evaluated;
    m_loops = std::move(loops);
    m_patternAngle = patternAngle;
    m_patternSpace = patternSpace;
    m_patternDouble = patternDouble;
    m_baseOrigin = baseOrigin;
    m_baseAngle = baseAngle;
    // The lines are not filed: cut them again on the base they were evaluated on.
    if (m_evaluated && computeLines() != Vstr::eOk)
        m_evaluated = false;
    return Vstr::eOk;
}
