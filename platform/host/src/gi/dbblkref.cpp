// QvDbBlockReference: the entities of a block record placed by the block transform.

#include "entimpl.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

QVRX_CONS_DEFINE_MEMBERS(QvDbBlockReference, QvDbEntity, 0, 0, 0, L"INSERT", nullptr)

using namespace qvent;

namespace {

// Blocks being drawn, measured or exploded right now: a block that holds a reference to itself
// (however deep) must not send the host round in circles.
std::vector<QvDbObjectId>& busyBlocks() {
    static std::vector<QvDbObjectId> blocks;
    return blocks;
}

class BusyBlock {
  public:
    explicit BusyBlock(QvDbObjectId id) : m_id(id) {
        auto& busy = busyBlocks();
        m_entered = std::find(busy.begin(), busy.end(), id) == busy.end();
        if (m_entered)
            busy.push_back(id);
    }
    ~BusyBlock() {
        if (m_entered)
            busyBlocks().pop_back();
    }
    BusyBlock(const BusyBlock&) = delete;
    BusyBlock& operator=(const BusyBlock&) = delete;
    // False when the block is already being worked on further up.
    bool entered() const { return m_entered; }

  private:
    QvDbObjectId m_id;
    bool m_entered = false;
};

bool relativelyZero(double v, double scale) {
    return std::fabs(v) <= 1e-9 * scale;
}

}  // namespace

QvDbBlockReference::QvDbBlockReference() = default;

QvDbBlockReference::QvDbBlockReference(const QvGePoint3d& position, QvDbObjectId blockTableRecord)
    : m_block(blockTableRecord), m_position(position) {}

QvDbBlockReference::~QvDbBlockReference() = default;

QvDbObjectId QvDbBlockReference::blockTableRecord() const {
    assertReadEnabled();
    return m_block;
}

Vstr::ErrorStatus QvDbBlockReference::setBlockTableRecord(QvDbObjectId recordId) {
    if (recordId.isNull())
        return Vstr::eNullObjectId;
    QvDbObject* record = nullptr;
    const Vstr::ErrorStatus es =
        qvdbOpenObject(record, recordId, QvDbBlockTableRecord::desc(), QvDb::kForRead);
    if (es == Vstr::eOk)
        (void)record->close();
    // A record being filled (open for write) is taken as it is.
    else if (es != Vstr::eWasOpenForWrite)
        return es;
    assertWriteEnabled();
    m_block = recordId;
    return Vstr::eOk;
}

QvGePoint3d QvDbBlockReference::position() const {
    assertReadEnabled();
    return m_position;
}

Vstr::ErrorStatus QvDbBlockReference::setPosition(const QvGePoint3d& position) {
    assertWriteEnabled();
    m_position = position;
    return Vstr::eOk;
}

QvGeScale3d QvDbBlockReference::scaleFactors() const {
    assertReadEnabled();
    return m_scale;
}

Vstr::ErrorStatus QvDbBlockReference::setScaleFactors(const QvGeScale3d& scale) {
    for (double f : {scale.sx, scale.sy, scale.sz})
        if (f == 0.0 || !std::isfinite(f))
            return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_scale = scale;
    return Vstr::eOk;
}

double QvDbBlockReference::rotation() const {
    assertReadEnabled();
    return m_rotation;
}

Vstr::ErrorStatus QvDbBlockReference::setRotation(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_rotation = wrapAngle(angle);
    return Vstr::eOk;
}

QvGeVector3d QvDbBlockReference::normal() const {
    assertReadEnabled();
    return m_normal;
}

Vstr::ErrorStatus QvDbBlockReference::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Vstr::eOk;
}

QvGeMatrix3d QvDbBlockReference::blockTransform() const {
    assertReadEnabled();
    QvGePoint3d origin;
    if (!m_block.isNull()) {
        QvDbObjectPointer<QvDbBlockTableRecord> record(m_block, QvDb::kForRead);
        if (record.openStatus() == Vstr::eOk)
            origin = record->origin();
    }
    return QvGeMatrix3d::translation(m_position.asVector()) * ecsToWorld(m_normal) *
           QvGeMatrix3d::rotation(m_rotation, QvGeVector3d::kZAxis) *
           QvGeMatrix3d::scaling(m_scale) * QvGeMatrix3d::translation(-origin.asVector());
}

Vstr::ErrorStatus QvDbBlockReference::setBlockTransform(const QvGeMatrix3d& transform) {
    QvGePoint3d origin;
    if (!m_block.isNull()) {
        QvDbObjectPointer<QvDbBlockTableRecord> record(m_block, QvDb::kForRead);
        if (record.openStatus() == Vstr::eOk)
            origin = record->origin();
    }
    // transform = T(position) P(normal) R(rotation) S(scale) T(-origin): its columns are the
    // scaled, rotated axes, mutually perpendicular; the third one gives the normal.
    const QvGeVector3d c1 = transform * QvGeVector3d::kXAxis;
    const QvGeVector3d c2 = transform * QvGeVector3d::kYAxis;
    const QvGeVector3d c3 = transform * QvGeVector3d::kZAxis;
    const double l1 = c1.length(), l2 = c2.length(), l3 = c3.length();
    const double scale = std::max({l1, l2, l3});
    if (l1 == 0.0 || l2 == 0.0 || l3 == 0.0 || transform.isPerspective() ||
        !relativelyZero(c1.dotProduct(c2), scale * scale) ||
        !relativelyZero(c1.dotProduct(c3), scale * scale) ||
        !relativelyZero(c2.dotProduct(c3), scale * scale))
        return Vstr::eNotApplicable;
    const QvGeVector3d normal = c3 / l3;
    QvGeVector3d xa, ya;
    ecsAxes(normal, xa, ya);
    const QvGeVector3d x1 = c1 / l1;
    const double rotation = std::atan2(x1.dotProduct(ya), x1.dotProduct(xa));
    // Mirrored transforms turn the y axis round.
    const double sy = c2.dotProduct(normal.crossProduct(x1));
    assertWriteEnabled();
    m_normal = normal;
    m_rotation = wrapAngle(rotation);
    m_scale.set(l1, sy, l3);
    m_position = transform * origin;
    return Vstr::eOk;
}

bool QvDbBlockReference::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr || m_block.isNull())
        return true;
    BusyBlock busy(m_block);
    if (!busy.entered())
        return true;
    QvDbObjectPointer<QvDbBlockTableRecord> record(m_block, QvDb::kForRead);
    if (record.openStatus() != Vstr::eOk)
        return true;
    const QvDbObjectIdArray ids = record->entityIds();
    QvGiWorldGeometry& geometry = worldDraw->geometry();
    if (!geometry.pushModelTransform(blockTransform()))
        return true;
    for (const QvDbObjectId& id : ids) {
        if (worldDraw->regenAbort())
            break;
        QvDbObjectPointer<QvDbEntity> entity(id, QvDb::kForRead);
        if (entity.openStatus() == Vstr::eOk)
            (void)geometry.draw(entity.object());
    }
    (void)geometry.popModelTransform();
    return true;
}

Vstr::ErrorStatus QvDbBlockReference::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    if (m_block.isNull())
        return Vstr::eInvalidExtents;
    BusyBlock busy(m_block);
    if (!busy.entered())
        return Vstr::eInvalidExtents;
    QvDbObjectPointer<QvDbBlockTableRecord> record(m_block, QvDb::kForRead);
    if (record.openStatus() != Vstr::eOk)
        return Vstr::eInvalidExtents;
    const QvGeMatrix3d transform = blockTransform();
    for (const QvDbObjectId& id : record->entityIds()) {
        QvDbObjectPointer<QvDbEntity> entity(id, QvDb::kForRead);
        if (entity.openStatus() != Vstr::eOk)
            continue;
        QvDbExtents part;
        // The transformed copy's own extents are tight; where an entity cannot take the
        // transform, its box is transformed instead.
        QvDbEntity* copy = nullptr;
        if (entity->getTransformedCopy(transform, copy) == Vstr::eOk) {
            std::unique_ptr<QvDbEntity> owned(copy);
            if (owned->getGeomExtents(part) == Vstr::eOk)
                extents.addExt(part);
        } else if (entity->getGeomExtents(part) == Vstr::eOk) {
            part.transformBy(transform);
            extents.addExt(part);
        }
    }
    return extents.isEmpty() ? Vstr::eInvalidExtents : Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockReference::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    const QvGeMatrix3d combined = transform * blockTransform();
    return setBlockTransform(combined);
}

Vstr::ErrorStatus QvDbBlockReference::explode(QvDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    if (m_block.isNull())
        return Vstr::eNotApplicable;
    BusyBlock busy(m_block);
    if (!busy.entered())
        return Vstr::eNotApplicable;
    QvDbObjectPointer<QvDbBlockTableRecord> record(m_block, QvDb::kForRead);
    if (record.openStatus() != Vstr::eOk)
        return record.openStatus();
    const QvGeMatrix3d transform = blockTransform();
    std::vector<std::unique_ptr<QvDbEntity>> made;
    for (const QvDbObjectId& id : record->entityIds()) {
        QvDbObjectPointer<QvDbEntity> entity(id, QvDb::kForRead);
        if (entity.openStatus() != Vstr::eOk)
            return entity.openStatus();
        QvDbEntity* copy = nullptr;
        if (const Vstr::ErrorStatus es = entity->getTransformedCopy(transform, copy);
            es != Vstr::eOk)
            return es;
        made.emplace_back(copy);
    }
    for (auto& item : made) entitySet.append(item.release());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockReference::getOsnapPoints(
    QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark, const QvGePoint3d& pickPoint,
    const QvGePoint3d& lastPoint, const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
    QvDbIntArray& geomIds) const {
    assertReadEnabled();
    if (osnapMode == QvDb::kOsModeIns) {
        snapPoints.append(m_position);
        return Vstr::eOk;
    }
    // The other modes snap to the block's geometry as placed.
    QvDbVoidPtrArray parts;
    if (explode(parts) != Vstr::eOk)
        return Vstr::eOk;
    QvGePoint3dArray found;
    for (void* part : parts) {
        std::unique_ptr<QvRxObject> owned(static_cast<QvRxObject*>(part));
        if (const QvDbEntity* e = QvDbEntity::cast(owned.get()))
            (void)e->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                                    found, geomIds);
    }
    if (osnapMode == QvDb::kOsModeNear && !found.isEmpty()) {
        QvGePoint3d best = found[0];
        for (const QvGePoint3d& p : found)
            if (p.distanceTo(pickPoint) < best.distanceTo(pickPoint))
                best = p;
        snapPoints.append(best);
    } else {
        snapPoints.append(found);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockReference::intersectWith(const QvDbEntity* entity,
                                                    QvDb::Intersect intType,
                                                    QvGePoint3dArray& points, Qv::GsMarker,
                                                    Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

void QvDbBlockReference::list() const {
    QvDbEntity::list();
    listText(L"Block Name:", recordName(m_block));
    listPoint(L"at point,", m_position);
    listValue(L"X scale factor:", m_scale.sx);
    listValue(L"Y scale factor:", m_scale.sy);
    listValue(L"Z scale factor:", m_scale.sz);
    listAngle(L"rotation angle:", m_rotation);
}

Vstr::ErrorStatus QvDbBlockReference::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writeHardPointerId(m_block);
    filer->writePoint3d(m_position);
    filer->writeScale3d(m_scale);
    filer->writeDouble(m_rotation);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbBlockReference::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvDbHardPointerId block;
    QvGePoint3d position;
    QvGeScale3d scale;
    double rotation = 0.0;
    QvGeVector3d normal;
    // An unknown handle (13) leaves the block unset and reading goes on.
    if (filer->readHardPointerId(&block) == Vstr::eUnknownHandle)
        filer->resetFilerStatus();
    filer->readPoint3d(&position);
    filer->readScale3d(&scale);
    filer->readDouble(&rotation);
    filer->readVector3d(&normal);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_block = block;
    m_position = position;
    m_scale = scale.sx != 0.0 && scale.sy != 0.0 && scale.sz != 0.0 ? scale : QvGeScale3d();
    m_rotation = wrapAngle(rotation);
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbBlockReference::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    const std::wstring name = recordName(m_block);
    if (name.empty())
        return filer->setError(Vstr::eInvalidInput, L"\nBlock reference without a block");
    filer->writeItem(100, L"AcDbBlockReference");
    filer->writeItem(2, name);
    filer->writeItem(10, worldToEcs(m_normal) * m_position);
    if (m_scale.sx != 1.0)
        filer->writeItem(41, m_scale.sx);
    if (m_scale.sy != 1.0)
        filer->writeItem(42, m_scale.sy);
    if (m_scale.sz != 1.0)
        filer->writeItem(43, m_scale.sz);
    if (m_rotation != 0.0)
        filer->writeItem(50, toDegrees(m_rotation));
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbBlockReference::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbBlockReference") != Vstr::eOk)
        return in.status();
    std::wstring name;
    QvGePoint3d position;
    QvGeScale3d scale;
    double rotation = 0.0;
    QvGeVector3d normal = QvGeVector3d::kZAxis;
    bool haveName = false, havePosition = false;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 2:
                name = g.text;
                haveName = true;
                break;
            case 10:
                position = groupPoint(g);
                havePosition = true;
                break;
            case 41:
                scale.sx = g.value[0];
                break;
            case 42:
                scale.sy = g.value[0];
                break;
            case 43:
                scale.sz = g.value[0];
                break;
            case 50:
                rotation = toRadians(g.value[0]);
                break;
            case 210:
                normal = groupVector(g);
                break;
            default:
                break;
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!haveName)
        return in.missing(2);
    if (!havePosition)
        return in.missing(10);
    QvDbDatabase* db = filer->database() != nullptr ? filer->database() : database();
    const QvDbObjectId block = recordByName(&QvDbDatabase::getBlockTableId, db, name);
    if (block.isNull())
        return filer->setError(Vstr::eKeyNotFound, L"\nNo block named \"%ls\"", name.c_str());
    if (scale.sx == 0.0 || scale.sy == 0.0 || scale.sz == 0.0)
        return filer->setError(Vstr::eInvalidInput, L"\nZero scale factor");
    assertWriteEnabled();
    m_block = block;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_position = ecsToWorld(m_normal) * position;
    m_scale = scale;
    m_rotation = wrapAngle(rotation);
    return Vstr::eOk;
}
