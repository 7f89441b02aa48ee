#include "dbtestsupport.h"

#include <qvhost/gemat3d.h>

QVRX_CONS_DEFINE_MEMBERS(TstRecord, QvDbObject, 27, 50, 0, L"TSTRECORD", L"dbtests|Vantix")
QVRX_CONS_DEFINE_MEMBERS(TstEntity, QvDbEntity, 27, 50, 0, L"TSTENTITY", L"dbtests|Vantix")

Qv::Int32 TstRecord::s_writeVersion = 1;

namespace {
constexpr Qv::Int32 kSetValue = 1;
}

void TstRecord::setValuePartial(int v) {
    assertWriteEnabled(false, true);
    if (QvDbDwgFiler* f = undoFiler()) {
        f->writeInt32(qvdbClassTag(TstRecord::desc()));
        f->writeInt32(kSetValue);
        f->writeInt32(m_value);
    }
    m_value = v;
}

Vstr::ErrorStatus TstRecord::applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) {
    if (filer == nullptr || cls != TstRecord::desc())
        return QvDbObject::applyPartialUndo(filer, cls);
    Qv::Int32 op = 0, old = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&op); es != Vstr::eOk)
        return es;
    if (op == kSetValue && filer->readInt32(&old) == Vstr::eOk)
        setValuePartial(old);
    return filer->filerStatus();
}

Vstr::ErrorStatus TstRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeInt32(s_writeVersion);
    filer->writeInt32(m_value);
    filer->writeHardOwnershipId(m_child);
    filer->writeHardPointerId(m_hard);
    filer->writeSoftPointerId(m_soft);
    if (s_writeVersion >= 2)
        filer->writeInt32(4242);
    return filer->filerStatus();
}

Vstr::ErrorStatus TstRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int32 version = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&version); es != Vstr::eOk)
        return es;
    if (version > 1)
        return Vstr::eMakeMeProxy;
    QvDbHardOwnershipId child;
    QvDbHardPointerId hard;
    QvDbSoftPointerId soft;
    filer->readInt32(&m_value);
    filer->readHardOwnershipId(&child);
    filer->readHardPointerId(&hard);
    filer->readSoftPointerId(&soft);
    m_child = child;
    m_hard = hard;
    m_soft = soft;
    return filer->filerStatus();
}

Vstr::ErrorStatus TstEntity::dwgOutFields(QvDbDwgFiler* filer) const {
    if (Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeInt16(1);
    filer->writePoint3d(m_position);
    return filer->filerStatus();
}

Vstr::ErrorStatus TstEntity::dwgInFields(QvDbDwgFiler* filer) {
    if (Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int16 version = 0;
    filer->readInt16(&version);
    if (version > 1)
        return Vstr::eMakeMeProxy;
    filer->readPoint3d(&m_position);
    return filer->filerStatus();
}

Vstr::ErrorStatus TstEntity::transformBy(const QvGeMatrix3d& m) {
    assertWriteEnabled();
    m_position.transformBy(m);
    return Vstr::eOk;
}

void registerTestClasses() {
    qvrxFindClass(L"QvDbObject");  // the host's classes first
    TstRecord::rxInit();
    TstEntity::rxInit();
    qvrxBuildClassHierarchy();
}

void DbTest::SetUp() {
    registerTestClasses();
    aborts = std::make_unique<vxtest::ThrowingAbortScope>();
    db = std::make_unique<QvDbDatabase>(true);
    qvdbHostApplicationServices()->setWorkingDatabase(db.get());
}

void DbTest::TearDown() {
    (void)qvdbInjectOpenFault(Vstr::eOk);
    db.reset();
    aborts.reset();
}

QvDbObjectId DbTest::addRecord(const wchar_t* key, int value) {
    return addRecord(db.get(), key, value);
}

QvDbObjectId DbTest::addRecord(QvDbDatabase* database, const wchar_t* key, int value) {
    QvDbDictionary* nod = nullptr;
    EXPECT_EQ(database->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
    auto* record = new TstRecord();
    record->setValue(value);
    QvDbObjectId id;
    EXPECT_EQ(nod->setAt(key, record, id), Vstr::eOk);
    EXPECT_EQ(record->close(), Vstr::eOk);
    EXPECT_EQ(nod->close(), Vstr::eOk);
    return id;
}

QvDbObjectId DbTest::addEntity(const QvGePoint3d& p, QvDbDatabase* database) {
    QvDbDatabase* target = database != nullptr ? database : db.get();
    QvDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(qvdbOpenObject(ms, target->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
    auto* entity = new TstEntity();
    entity->setDatabaseDefaults(target);
    entity->setPosition(p);
    QvDbObjectId id;
    EXPECT_EQ(ms->appendQvDbEntity(id, entity), Vstr::eOk);
    EXPECT_EQ(entity->close(), Vstr::eOk);
    EXPECT_EQ(ms->close(), Vstr::eOk);
    return id;
}

int DbTest::valueOf(QvDbObjectId id) {
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForRead, true);
    EXPECT_EQ(r.openStatus(), Vstr::eOk);
    return r ? r->value() : -1;
}

QvDbObjectId qvdbFindRecordForTest(QvDbObjectId tableId, const wchar_t* name) {
    QvDbObjectPointer<QvDbSymbolTable> table(tableId, QvDb::kForRead);
    QvDbObjectId id;
    if (table)
        (void)table->getAt(name, id);
    return id;
}
