// QvDbHatch: solid-filled loops of lines and circular arcs or of bulged polyline vertices.

#include <qvhost/dbhatch.h>

#include "entimpl.h"

#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/rxdict.h>

#include <algorithm>
#include <cmath>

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
    for (const Loop& loop : m_loops)
        if (loop.isPolyline ? loop.vertices.isEmpty() : loop.edges.empty())
            return Vstr::eInvalidInput;
    m_evaluated = true;
    return Vstr::eOk;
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
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbHatch::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_elevation);
    filer->writeInt32(m_patternType);
    filer->writeString(m_patternName.c_str());
    filer->writeInt32(m_style);
    filer->writeBool(m_associative);
    filer->writeBool(m_evaluated);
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
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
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
    filer->readUInt32(&loopCount);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (loopCount > kMaxFiledCount)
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
    return Vstr::eOk;
}
