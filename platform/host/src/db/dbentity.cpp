// QvDbEntity and QvDbCurve: common properties, their filing, and the defaults of the geometric
// operations.

#include "dbimpl.h"
#include "../gi/entimpl.h"

#include <qvhost/qvut.h>

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbEntity, QvDbObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbCurve, QvDbEntity)

namespace {
constexpr Qv::UInt16 kEntityVersion = 1;

// The database an entity looks names up in: its own, else the working one.
QvDbDatabase* lookupDatabase(const QvDbEntity* entity) {
    QvDbDatabase* db = entity->database();
    return db != nullptr ? db : qvdbHostApplicationServices()->workingDatabase();
}

QvDbObjectId recordByName(QvDbObjectId tableId, const wchar_t* name) {
    return qvdbFindRecord(tableId, name);
}

std::wstring recordName(QvDbObjectId id) {
    const QvDbSymbolTableRecord* r = QvDbSymbolTableRecord::cast(stubObject(id));
    return r != nullptr && id.isValid() ? r->name() : std::wstring();
}
}  // namespace

QvDbEntity::QvDbEntity() = default;
QvDbEntity::~QvDbEntity() = default;

QvDbObjectId QvDbEntity::blockId() const {
    const QvDbObjectId owner = ownerId();
    return QvDbBlockTableRecord::cast(stubObject(owner)) != nullptr ? owner : QvDbObjectId();
}

QvCmColor QvDbEntity::color() const {
    assertReadEnabled();
    return m_color;
}

Vstr::ErrorStatus QvDbEntity::setColor(const QvCmColor& color, bool) {
    assertWriteEnabled();
    m_color = color;
    return Vstr::eOk;
}

Qv::UInt16 QvDbEntity::colorIndex() const {
    assertReadEnabled();
    return static_cast<Qv::UInt16>(m_color.colorIndex());
}

Vstr::ErrorStatus QvDbEntity::setColorIndex(Qv::UInt16 colorIndex, int doSubents) {
    QvCmColor c;
    if (const Vstr::ErrorStatus es = c.setColorIndex(static_cast<Qv::Int16>(colorIndex));
        es != Vstr::eOk)
        return es;
    return setColor(c, doSubents != 0);
}

QvCmEntityColor QvDbEntity::entityColor() const {
    assertReadEnabled();
    return m_color;
}

QvDbObjectId QvDbEntity::layerId() const {
    assertReadEnabled();
    return m_layer;
}

std::wstring QvDbEntity::layerName() const {
    return recordName(layerId());
}

Vstr::ErrorStatus QvDbEntity::setLayer(const wchar_t* layerName, bool doSubents) {
    QvDbDatabase* db = lookupDatabase(this);
    if (db == nullptr)
        return Vstr::eNoDatabase;
    const QvDbObjectId id = recordByName(db->getLayerTableId(), layerName);
    if (id.isNull())
        return Vstr::eKeyNotFound;
    return setLayer(id, doSubents);
}

Vstr::ErrorStatus QvDbEntity::setLayer(QvDbObjectId layerId, bool) {
    if (QvDbLayerTableRecord::cast(stubObject(layerId)) == nullptr || !layerId.isValid())
        return Vstr::eInvalidInput;
    if (database() != nullptr && layerId.database() != database())
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_layer = layerId;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbEntity::setLayer(QvDbObjectId layerId, bool doSubents,
                                       bool allowHiddenLayer) {
    if (!allowHiddenLayer) {
        QvDbLayerTableRecord* record = nullptr;
        if (qvdbOpenObject(record, layerId, QvDb::kForRead) == Vstr::eOk) {
            const bool hidden = record->isHidden();
            (void)record->close();
            if (hidden)
                return Vstr::eInvalidInput;
        }
    }
    return setLayer(layerId, doSubents);
}

QvDbObjectId QvDbEntity::linetypeId() const {
    assertReadEnabled();
    return m_linetype;
}

std::wstring QvDbEntity::linetypeName() const {
    return recordName(linetypeId());
}

Vstr::ErrorStatus QvDbEntity::setLinetype(const wchar_t* linetypeName, bool doSubents) {
    QvDbDatabase* db = lookupDatabase(this);
    if (db == nullptr)
        return Vstr::eNoDatabase;
    const QvDbObjectId id = recordByName(db->getLinetypeTableId(), linetypeName);
    if (id.isNull())
        return Vstr::eKeyNotFound;
    return setLinetype(id, doSubents);
}

Vstr::ErrorStatus QvDbEntity::setLinetype(QvDbObjectId linetypeId, bool) {
    if (QvDbLinetypeTableRecord::cast(stubObject(linetypeId)) == nullptr || !linetypeId.isValid())
        return Vstr::eInvalidInput;
    if (database() != nullptr && linetypeId.database() != database())
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_linetype = linetypeId;
    return Vstr::eOk;
}

double QvDbEntity::linetypeScale() const {
    assertReadEnabled();
    return m_linetypeScale;
}

Vstr::ErrorStatus QvDbEntity::setLinetypeScale(double scale, bool) {
    if (!(scale > 0.0))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_linetypeScale = scale;
    return Vstr::eOk;
}

QvDb::LineWeight QvDbEntity::lineWeight() const {
    assertReadEnabled();
    return m_lineWeight;
}

Vstr::ErrorStatus QvDbEntity::setLineWeight(QvDb::LineWeight weight, bool) {
    if (weight < QvDb::kLnWtByLwDefault || weight > QvDb::kLnWt211)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_lineWeight = weight;
    return Vstr::eOk;
}

QvDb::Visibility QvDbEntity::visibility() const {
    assertReadEnabled();
    return m_visibility;
}

Vstr::ErrorStatus QvDbEntity::setVisibility(QvDb::Visibility visibility, int) {
    if (visibility != QvDb::kVisible && visibility != QvDb::kInvisible)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_visibility = visibility;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbEntity::setPropertiesFrom(const QvDbEntity* entity, bool doSubents) {
    if (entity == nullptr)
        return Vstr::eNullEntityPointer;
    entity->assertReadEnabled();
    if (Vstr::ErrorStatus es = setColor(entity->m_color, doSubents); es != Vstr::eOk)
        return es;
    // References of another database cannot be taken over.
    if (!entity->m_layer.isNull() &&
        (database() == nullptr || entity->m_layer.database() == database()))
        (void)setLayer(entity->m_layer, doSubents);
    if (!entity->m_linetype.isNull() &&
        (database() == nullptr || entity->m_linetype.database() == database()))
        (void)setLinetype(entity->m_linetype, doSubents);
    (void)setLinetypeScale(entity->m_linetypeScale, doSubents);
    (void)setLineWeight(entity->m_lineWeight, doSubents);
    return setVisibility(entity->m_visibility, doSubents);
}

void QvDbEntity::setDatabaseDefaults(QvDbDatabase* database) {
    QvDbDatabase* db = database != nullptr ? database : lookupDatabase(this);
    if (db == nullptr)
        return;
    assertWriteEnabled();
    if (db == this->database() || this->database() == nullptr) {
        m_layer = db->clayer();
        m_linetype = db->celtype();
    }
    QvCmColor c;
    if (c.setColorIndex(static_cast<Qv::Int16>(db->cecolorIndex())) == Vstr::eOk)
        m_color = c;
    m_linetypeScale = db->celtscale();
    m_lineWeight = db->celweight();
    subSetDatabaseDefaults(db);
}

void QvDbEntity::subSetDatabaseDefaults(QvDbDatabase*) {}

bool QvDbEntity::worldDraw(QvGiWorldDraw*) {
    return true;
}
void QvDbEntity::viewportDraw(QvGiViewportDraw*) {}
Qv::UInt32 QvDbEntity::setAttributes(QvGiDrawableTraits*) {
    return 0;
}

void QvDbEntity::recordGraphicsModified(bool setModified) {
    QvDbObject::recordGraphicsModified(setModified);
}

Vstr::ErrorStatus QvDbEntity::getGeomExtents(QvDbExtents&) const {
    return Vstr::eInvalidExtents;
}
Vstr::ErrorStatus QvDbEntity::transformBy(const QvGeMatrix3d&) {
    return Vstr::eNotApplicable;
}

bool QvDbEntity::cloneMeForDragging() {
    return true;
}

void QvDbEntity::getEcs(QvGeMatrix3d& retVal) const {
    retVal.setToIdentity();
}

std::unique_ptr<QvDbEntity> qvdbCloneForDragging(QvDbEntity* entity) {
    if (entity == nullptr || !entity->cloneMeForDragging())
        return nullptr;
    std::unique_ptr<QvRxObject> copy(entity->clone());
    if (QvDbEntity::cast(copy.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<QvDbEntity>(static_cast<QvDbEntity*>(copy.release()));
}

Vstr::ErrorStatus QvDbEntity::getTransformedCopy(const QvGeMatrix3d& transform,
                                                 QvDbEntity*& entity) const {
    entity = nullptr;
    std::unique_ptr<QvRxObject> copy(clone());
    QvDbEntity* e = QvDbEntity::cast(copy.get());
    if (e == nullptr)
        return Vstr::eNotApplicable;
    if (const Vstr::ErrorStatus es = e->transformBy(transform); es != Vstr::eOk)
        return es;
    entity = static_cast<QvDbEntity*>(copy.release());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbEntity::explode(QvDbVoidPtrArray&) const {
    return Vstr::eNotApplicable;
}
bool QvDbEntity::isPlanar() const {
    return false;
}
Vstr::ErrorStatus QvDbEntity::getPlane(QvGePlane&, QvDb::Planarity& type) const {
    type = QvDb::kNonPlanar;
    return Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvDbEntity::getGripPoints(QvGePoint3dArray&, QvDbIntArray&, QvDbIntArray&) const {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbEntity::moveGripPointsAt(const QvDbIntArray& indices, const QvGeVector3d&) {
    return indices.isEmpty() ? Vstr::eOk : Vstr::eNotApplicable;
}
Vstr::ErrorStatus QvDbEntity::getStretchPoints(QvGePoint3dArray&) const {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbEntity::moveStretchPointsAt(const QvDbIntArray& indices,
                                                  const QvGeVector3d&) {
    return indices.isEmpty() ? Vstr::eOk : Vstr::eNotApplicable;
}
Vstr::ErrorStatus QvDbEntity::getOsnapPoints(QvDb::OsnapMode, Qv::GsMarker, const QvGePoint3d&,
                                             const QvGePoint3d&, const QvGeMatrix3d&,
                                             QvGePoint3dArray&, QvDbIntArray&) const {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbEntity::intersectWith(const QvDbEntity* entity, QvDb::Intersect,
                                            QvGePoint3dArray&, Qv::GsMarker, Qv::GsMarker) const {
    return entity == nullptr ? Vstr::eNullEntityPointer : Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbEntity::intersectWith(const QvDbEntity* entity, QvDb::Intersect type,
                                            const QvGePlane& projPlane, QvGePoint3dArray& points,
                                            Qv::GsMarker, Qv::GsMarker) const {
    assertReadEnabled();
    return qvent::intersectEntitiesProjected(this, entity, type, projPlane, points);
}
Vstr::ErrorStatus QvDbEntity::getSubentPathsAtGsMarker(QvDb::SubentType, Qv::GsMarker,
                                                       const QvGePoint3d&, const QvGeMatrix3d&,
                                                       int& numPaths,
                                                       QvDbFullSubentPath*& subentPaths, int,
                                                       QvDbObjectId*) const {
    numPaths = 0;
    subentPaths = nullptr;
    return Vstr::eNotApplicable;
}
Vstr::ErrorStatus QvDbEntity::highlight(const QvDbFullSubentPath&, int) const {
    m_highlighted = true;
    ++m_highlightCount;
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbEntity::unhighlight(const QvDbFullSubentPath&, int) const {
    m_highlighted = false;
    return Vstr::eOk;
}
bool QvDbEntity::isHighlighted() const {
    return m_highlighted;
}

void QvDbEntity::list() const {
    assertReadEnabled();
    const QvRxClass* cls = isA();
    qvutPrintf(L"\n%ls  Layer: \"%ls\"\n", cls != nullptr ? cls->name() : L"?",
               layerName().c_str());
    qvutPrintf(L"  Handle = %ls\n", objectId().handle().ascii().c_str());
}

Vstr::ErrorStatus QvDbEntity::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kEntityVersion);
    filer->writeUInt32(m_color.color());
    filer->writeString(m_color.colorName());
    filer->writeString(m_color.bookName());
    filer->writeHardPointerId(m_layer);
    filer->writeHardPointerId(m_linetype);
    filer->writeDouble(m_linetypeScale);
    filer->writeInt16(static_cast<Qv::Int16>(m_lineWeight));
    filer->writeUInt8(static_cast<Qv::UInt8>(m_visibility));
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbEntity::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kEntityVersion)
        return Vstr::eMakeMeProxy;
    Qv::UInt32 packed = 0;
    std::wstring colorName, bookName;
    QvDbHardPointerId layer, linetype;
    double scale = 1.0;
    Qv::Int16 weight = 0;
    Qv::UInt8 visibility = 0;
    filer->readUInt32(&packed);
    filer->readString(colorName);
    filer->readString(bookName);
    filer->readHardPointerId(&layer);
    filer->readHardPointerId(&linetype);
    filer->readDouble(&scale);
    filer->readInt16(&weight);
    filer->readUInt8(&visibility);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_color.setColor(packed);
    m_color.setNames(colorName, bookName);
    m_layer = layer;
    m_linetype = linetype;
    m_linetypeScale = scale;
    m_lineWeight = static_cast<QvDb::LineWeight>(weight);
    m_visibility = visibility != 0 ? QvDb::kInvisible : QvDb::kVisible;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbEntity::audit(QvDbAuditInfo* auditInfo) {
    if (auditInfo == nullptr)
        return Vstr::eNullPtr;
    if (database() == nullptr)
        return Vstr::eOk;
    const bool layerBad = QvDbLayerTableRecord::cast(stubObject(m_layer)) == nullptr ||
                          !m_layer.isValid() || m_layer.database() != database();
    if (!layerBad)
        return Vstr::eOk;
    auditInfo->errorsFound(1);
    if (!auditInfo->fixErrors())
        return Vstr::eLeftErrorsUnfixed;
    assertWriteEnabled();
    m_layer = database()->layerZero();
    auditInfo->errorsFixed(1);
    return Vstr::eFixedAllErrors;
}

Vstr::ErrorStatus qvdbOpenQvDbEntity(QvDbEntity*& entity, QvDbObjectId id, QvDb::OpenMode mode,
                                     bool openErased) {
    return qvdbOpenObject(entity, id, mode, openErased);
}

// ---------------------------------------------------------------------------------------------
// Curve: the operations built on others answer from them.

QvDbCurve::QvDbCurve() = default;
QvDbCurve::~QvDbCurve() = default;

bool QvDbCurve::isClosed() const {
    return false;
}
bool QvDbCurve::isPeriodic() const {
    return false;
}
Vstr::ErrorStatus QvDbCurve::getStartParam(double&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getEndParam(double&) const {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus QvDbCurve::getStartPoint(QvGePoint3d& point) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getStartParam(p); es != Vstr::eOk)
        return es;
    return getPointAtParam(p, point);
}

Vstr::ErrorStatus QvDbCurve::getEndPoint(QvGePoint3d& point) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getEndParam(p); es != Vstr::eOk)
        return es;
    return getPointAtParam(p, point);
}

Vstr::ErrorStatus QvDbCurve::getPointAtParam(double, QvGePoint3d&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getParamAtPoint(const QvGePoint3d&, double&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getDistAtParam(double, double&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getParamAtDist(double, double&) const {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus QvDbCurve::getDistAtPoint(const QvGePoint3d& point, double& dist) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getParamAtPoint(point, p); es != Vstr::eOk)
        return es;
    return getDistAtParam(p, dist);
}

Vstr::ErrorStatus QvDbCurve::getPointAtDist(double dist, QvGePoint3d& point) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getParamAtDist(dist, p); es != Vstr::eOk)
        return es;
    return getPointAtParam(p, point);
}

Vstr::ErrorStatus QvDbCurve::getFirstDeriv(double, QvGeVector3d&) const {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus QvDbCurve::getFirstDeriv(const QvGePoint3d& point, QvGeVector3d& d) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getParamAtPoint(point, p); es != Vstr::eOk)
        return es;
    return getFirstDeriv(p, d);
}

Vstr::ErrorStatus QvDbCurve::getSecondDeriv(double, QvGeVector3d&) const {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus QvDbCurve::getSecondDeriv(const QvGePoint3d& point, QvGeVector3d& d) const {
    double p = 0.0;
    if (const Vstr::ErrorStatus es = getParamAtPoint(point, p); es != Vstr::eOk)
        return es;
    return getSecondDeriv(p, d);
}

Vstr::ErrorStatus QvDbCurve::getClosestPointTo(const QvGePoint3d&, QvGePoint3d&, bool) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getClosestPointTo(const QvGePoint3d&, const QvGeVector3d&,
                                               QvGePoint3d&, bool) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getOffsetCurves(double, QvDbVoidPtrArray&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getSplitCurves(const QvGeDoubleArray&, QvDbVoidPtrArray&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getSplitCurves(const QvGePoint3dArray&, QvDbVoidPtrArray&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::extend(double) {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getArea(double&) const {
    return Vstr::eNotImplementedYet;
}
Vstr::ErrorStatus QvDbCurve::getGeCurve(QvGeCurve3d*& curve) const {
    curve = nullptr;
    return Vstr::eNotImplementedYet;
}
