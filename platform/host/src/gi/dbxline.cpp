// QvDbXline: an unbounded construction line.

#include "entimpl.h"

#include <qvhost/dbxline.h>
#include <qvhost/gelinear3d.h>

#include <cmath>

QVRX_CONS_DEFINE_MEMBERS(QvDbXline, QvDbCurve, 0, 0, 0, L"XLINE", nullptr)

using namespace qvent;

QvDbXline::QvDbXline() = default;
QvDbXline::~QvDbXline() = default;

QvGePoint3d QvDbXline::basePoint() const {
    assertReadEnabled();
    return m_base;
}

void QvDbXline::setBasePoint(const QvGePoint3d& point) {
    assertWriteEnabled();
    m_base = point;
}

QvGeVector3d QvDbXline::unitDir() const {
    assertReadEnabled();
    return m_dir;
}

Vstr::ErrorStatus QvDbXline::setUnitDir(const QvGeVector3d& direction) {
    if (!isUnitNormal(direction))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_dir = direction.normal();
    return Vstr::eOk;
}

bool QvDbXline::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw != nullptr)
        (void)worldDraw->geometry().xline(m_base, m_base + m_dir);
    return true;
}

Vstr::ErrorStatus QvDbXline::getGeomExtents(QvDbExtents& extents) const {
    extents.reset();
    return Vstr::eInvalidExtents;
}

Vstr::ErrorStatus QvDbXline::transformBy(const QvGeMatrix3d& transform) {
    const QvGeVector3d dir = transform * m_dir;
    if (dir.isZeroLength())
        return Vstr::eNotApplicable;
    assertWriteEnabled();
    m_base.transformBy(transform);
    m_dir = dir.normal();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                            const QvGePoint3d& pickPoint,
                                            const QvGePoint3d& lastPoint, const QvGeMatrix3d&,
                                            QvGePoint3dArray& snapPoints, QvDbIntArray&) const {
    assertReadEnabled();
    QvGePoint3d p;
    switch (osnapMode) {
        case QvDb::kOsModeMid:  // the base point is the only distinguished point
            snapPoints.append(m_base);
            break;
        case QvDb::kOsModeNear:
            (void)getClosestPointTo(pickPoint, p);
            snapPoints.append(p);
            break;
        case QvDb::kOsModePerp:
            (void)getClosestPointTo(lastPoint, p);
            snapPoints.append(p);
            break;
        default:
            break;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                           QvGePoint3dArray& points, Qv::GsMarker,
                                           Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

void QvDbXline::list() const {
    QvDbEntity::list();
    listPoint(L"Base point,", m_base);
    listPoint(L"Second point,", m_base + m_dir);
}

Vstr::ErrorStatus QvDbXline::getPointAtParam(double param, QvGePoint3d& point) const {
    assertReadEnabled();
    if (!std::isfinite(param))
        return Vstr::eInvalidInput;
    point = m_base + m_dir * param;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::getParamAtPoint(const QvGePoint3d& point, double& param) const {
    assertReadEnabled();
    const double t = (point - m_base).dotProduct(m_dir);
    if ((m_base + m_dir * t).distanceTo(point) > pointTol(point))
        return Vstr::eInvalidInput;
    param = t;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::getFirstDeriv(double param, QvGeVector3d& firstDeriv) const {
    assertReadEnabled();
    if (!std::isfinite(param))
        return Vstr::eInvalidInput;
    firstDeriv = m_dir;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::getClosestPointTo(const QvGePoint3d& givenPoint,
                                               QvGePoint3d& pointOnCurve, bool) const {
    assertReadEnabled();
    pointOnCurve = m_base + m_dir * (givenPoint - m_base).dotProduct(m_dir);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::getGeCurve(QvGeCurve3d*& curve) const {
    assertReadEnabled();
    curve = new QvGeLine3d(m_base, m_dir);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_base);
    filer->writeVector3d(m_dir);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbXline::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d base;
    QvGeVector3d dir;
    filer->readPoint3d(&base);
    filer->readVector3d(&dir);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (!isUnitNormal(dir))
        return Vstr::eInvalidInput;
    m_base = base;
    m_dir = dir.normal();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbXline::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeItem(100, L"AcDbXline");
    filer->writeItem(10, m_base);
    filer->writeItem(11, m_dir);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbXline::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbCurve::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbXline") != Vstr::eOk)
        return in.status();
    QvGePoint3d base;
    QvGeVector3d dir;
    bool haveBase = false, haveDir = false;
    QvDxfGroup g;
    while (in.next(g)) {
        if (g.code == 10) {
            base = groupPoint(g);
            haveBase = true;
        } else if (g.code == 11) {
            dir = groupVector(g);
            haveDir = true;
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!haveBase)
        return in.missing(10);
    if (!haveDir)
        return in.missing(11);
    if (!isUnitNormal(dir))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_base = base;
    m_dir = dir.normal();
    return Vstr::eOk;
}
