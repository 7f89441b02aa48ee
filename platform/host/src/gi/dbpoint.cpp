// QvDbPoint and QvDbFace: a point, and a face of three or four corners.

#include "entimpl.h"

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>

QVRX_CONS_DEFINE_MEMBERS(QvDbPoint, QvDbEntity, 0, 0, 0, L"POINT", nullptr)
QVRX_CONS_DEFINE_MEMBERS(QvDbFace, QvDbEntity, 0, 0, 0, L"3DFACE", nullptr)

using namespace qvent;

// ---------------------------------------------------------------------------------------------
// Point

QvDbPoint::QvDbPoint() = default;
QvDbPoint::QvDbPoint(const QvGePoint3d& position) : m_position(position) {}
QvDbPoint::~QvDbPoint() = default;

QvGePoint3d QvDbPoint::position() const {
    assertReadEnabled();
    return m_position;
}
Vstr::ErrorStatus QvDbPoint::setPosition(const QvGePoint3d& position) {
    assertWriteEnabled();
    m_position = position;
    return Vstr::eOk;
}
QvGeVector3d QvDbPoint::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbPoint::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}
double QvDbPoint::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Vstr::ErrorStatus QvDbPoint::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}
double QvDbPoint::ecsRotation() const {
    assertReadEnabled();
    return m_ecsRotation;
}
Vstr::ErrorStatus QvDbPoint::setEcsRotation(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_ecsRotation = wrapAngle(angle);
    return Vstr::eOk;
}

bool QvDbPoint::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    // A dot: a polyline that starts and ends at the point (with thickness, a line along the
    // normal).
    if (m_thickness != 0.0)
        worldDraw->subEntityTraits().setThickness(m_thickness);
    const QvGePoint3d points[2] = {m_position, m_position + m_normal * m_thickness};
    (void)worldDraw->geometry().polyline(2, points, &m_normal);
    return true;
}

Vstr::ErrorStatus QvDbPoint::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    extents.addPoint(m_position);
    if (m_thickness != 0.0)
        extents.addPoint(m_position + m_normal * m_thickness);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPoint::transformBy(const QvGeMatrix3d& transform) {
    assertWriteEnabled();
    m_position.transformBy(transform);
    const QvGeVector3d extrusion = transform * m_normal;
    if (!extrusion.isZeroLength()) {
        m_thickness *= extrusion.length();
        m_normal = extrusion.normal();
    } else {
        m_thickness = 0.0;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPoint::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                            const QvGePoint3d&, const QvGePoint3d&,
                                            const QvGeMatrix3d&, QvGePoint3dArray& snapPoints,
                                            QvDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == QvDb::kOsModeNode || osnapMode == QvDb::kOsModeNear)
        snapPoints.append(m_position);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPoint::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                           QvGePoint3dArray& points, Qv::GsMarker,
                                           Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

void QvDbPoint::list() const {
    QvDbEntity::list();
    listPoint(L"at point,", m_position);
    if (m_thickness != 0.0)
        listValue(L"Thickness =", m_thickness);
}

Vstr::ErrorStatus QvDbPoint::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    filer->writeDouble(m_ecsRotation);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbPoint::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d position;
    QvGeVector3d normal;
    double thickness = 0.0, rotation = 0.0;
    filer->readPoint3d(&position);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    filer->readDouble(&rotation);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_position = position;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    m_ecsRotation = wrapAngle(rotation);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbPoint::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbPoint");
    filer->writeItem(10, m_position);
    if (m_thickness != 0.0)
        filer->writeItem(39, m_thickness);
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    if (m_ecsRotation != 0.0)
        filer->writeItem(50, toDegrees(m_ecsRotation));
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbPoint::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbPoint") != Vstr::eOk)
        return in.status();
    QvGePoint3d position;
    QvGeVector3d normal = QvGeVector3d::kZAxis;
    double thickness = 0.0, rotation = 0.0;
    bool havePosition = false;
    QvDxfGroup g;
    while (in.next(g)) {
        if (g.code == 10) {
            position = groupPoint(g);
            havePosition = true;
        } else if (g.code == 39) {
            thickness = g.value[0];
        } else if (g.code == 210) {
            normal = groupVector(g);
        } else if (g.code == 50) {
            rotation = toRadians(g.value[0]);
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!havePosition)
        return in.missing(10);
    assertWriteEnabled();
    m_position = position;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    m_ecsRotation = wrapAngle(rotation);
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Face

QvDbFace::QvDbFace() = default;

QvDbFace::QvDbFace(const QvGePoint3d& pt0, const QvGePoint3d& pt1, const QvGePoint3d& pt2,
                   const QvGePoint3d& pt3, bool e0vis, bool e1vis, bool e2vis, bool e3vis)
    : m_corners{pt0, pt1, pt2, pt3},
      m_invisible(static_cast<Qv::UInt16>((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) |
                                          (e3vis ? 0 : 8))) {}

QvDbFace::~QvDbFace() = default;

Vstr::ErrorStatus QvDbFace::getVertexAt(Qv::UInt16 index, QvGePoint3d& point) const {
    assertReadEnabled();
    if (index > 3)
        return Vstr::eInvalidIndex;
    point = m_corners[index];
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::setVertexAt(Qv::UInt16 index, const QvGePoint3d& point) {
    if (index > 3)
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_corners[index] = point;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::isEdgeVisibleAt(Qv::UInt16 index, bool& visible) const {
    assertReadEnabled();
    if (index > 3)
        return Vstr::eInvalidIndex;
    visible = (m_invisible & (1u << index)) == 0;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::makeEdgeVisibleAt(Qv::UInt16 index) {
    if (index > 3)
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_invisible = static_cast<Qv::UInt16>(m_invisible & ~(1u << index));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::makeEdgeInvisibleAt(Qv::UInt16 index) {
    if (index > 3)
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_invisible = static_cast<Qv::UInt16>(m_invisible | (1u << index));
    return Vstr::eOk;
}

bool QvDbFace::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    // A triangle repeats its third corner; it is drawn with three.
    const bool triangle = m_corners[2].isEqualTo(m_corners[3]);
    const Qv::Int32 count = triangle ? 3 : 4;
    const Qv::Int32 faces[5] = {count, 0, 1, 2, 3};
    Qv::UInt8 visibility[4];
    for (int i = 0; i < 4; ++i)
        visibility[i] = (m_invisible & (1u << i)) ? kQvGiInvisible : kQvGiVisible;
    if (triangle)  // the closing edge of a triangle is the face's last edge
        visibility[2] = visibility[3];
    QvGiEdgeData edges;
    edges.setVisibility(visibility);
    (void)worldDraw->geometry().shell(static_cast<Qv::UInt32>(count), m_corners,
                                      static_cast<Qv::UInt32>(count + 1), faces, &edges);
    return true;
}

Vstr::ErrorStatus QvDbFace::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    for (const QvGePoint3d& c : m_corners) extents.addPoint(c);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::transformBy(const QvGeMatrix3d& transform) {
    assertWriteEnabled();
    for (QvGePoint3d& c : m_corners) c.transformBy(transform);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                           const QvGePoint3d& pickPoint, const QvGePoint3d&,
                                           const QvGeMatrix3d&, QvGePoint3dArray& snapPoints,
                                           QvDbIntArray&) const {
    assertReadEnabled();
    const int corners = m_corners[2].isEqualTo(m_corners[3]) ? 3 : 4;
    switch (osnapMode) {
        case QvDb::kOsModeEnd:
            for (int i = 0; i < corners; ++i) snapPoints.append(m_corners[i]);
            break;
        case QvDb::kOsModeMid:
            for (int i = 0; i < corners; ++i)
                snapPoints.append(m_corners[i] +
                                  (m_corners[(i + 1) % corners] - m_corners[i]) * 0.5);
            break;
        case QvDb::kOsModeNear: {
            bool found = false;
            QvGePoint3d best;
            for (int i = 0; i < corners; ++i) {
                const QvGePoint3d a = m_corners[i], b = m_corners[(i + 1) % corners];
                const QvGeVector3d d = b - a;
                const double l2 = d.lengthSqrd();
                const double t =
                    l2 > 0.0 ? std::clamp((pickPoint - a).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
                const QvGePoint3d q = a + d * t;
                if (!found || q.distanceTo(pickPoint) < best.distanceTo(pickPoint))
                    best = q;
                found = true;
            }
            snapPoints.append(best);
            break;
        }
        default:
            break;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                          QvGePoint3dArray& points, Qv::GsMarker,
                                          Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

void QvDbFace::list() const {
    QvDbEntity::list();
    for (int i = 0; i < 4; ++i)
        listPoint((m_invisible & (1u << i)) ? L"corner (edge hidden)" : L"corner", m_corners[i]);
}

Vstr::ErrorStatus QvDbFace::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    for (const QvGePoint3d& c : m_corners) filer->writePoint3d(c);
    filer->writeUInt16(m_invisible);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbFace::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d corners[4];
    Qv::UInt16 invisible = 0;
    for (QvGePoint3d& c : corners) filer->readPoint3d(&c);
    filer->readUInt16(&invisible);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
    m_invisible = static_cast<Qv::UInt16>(invisible & 0xF);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbFace::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbFace");
    for (int i = 0; i < 4; ++i) filer->writeItem(10 + i, m_corners[i]);
    if (m_invisible != 0)
        filer->writeItem(70, static_cast<Qv::Int16>(m_invisible));
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbFace::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbFace") != Vstr::eOk)
        return in.status();
    QvGePoint3d corners[4];
    bool have[4] = {false, false, false, false};
    Qv::UInt16 invisible = 0;
    QvDxfGroup g;
    while (in.next(g)) {
        if (g.code >= 10 && g.code <= 13) {
            corners[g.code - 10] = groupPoint(g);
            have[g.code - 10] = true;
        } else if (g.code == 70) {
            invisible = static_cast<Qv::UInt16>(g.integer & 0xF);
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    for (int i = 0; i < 3; ++i)
        if (!have[i])
            return in.missing(10 + i);
    if (!have[3])
        corners[3] = corners[2];
    assertWriteEnabled();
    for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
    m_invisible = invisible;
    return Vstr::eOk;
}
