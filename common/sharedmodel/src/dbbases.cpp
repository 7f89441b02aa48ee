// Bases of the stored objects, entities and dictionaries, and the posting interface.

#include "sharedmodel/dbbases.h"

#include <csignal>
#include <fstream>
#include <string>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>

namespace {

// A write without a write open is a programming error: stop in the debugger when one is
// attached. Without one the host's own assertion reports it right after.
void BreakIntoDebugger() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            if (std::stol(line.substr(10)) != 0) {
                std::raise(SIGTRAP);
            }
            return;
        }
    }
}

template <class Object>
void CheckedWriteAssert(Object* object, bool autoUndo, bool recordModified) {
    if (!object->isWriteEnabled()) {
        BreakIntoDebugger();
    }
    object->QvDbObject::assertWriteEnabled(autoUndo, recordModified);
}

// Opens object once more in mode through its own id. Write over this object's own read opens
// upgrades only when it is the one open: other holders' opens are theirs to close.
bool OpenAgain(QvDbObject* object, const QvRxClass* cls, QvDb::OpenMode mode) {
    switch (mode) {
        case QvDb::kForWrite:
            if (object->isWriteEnabled()) {
                return true;
            }
            if (object->isReadEnabled()) {
                return object->upgradeOpen() == Vstr::eOk;
            }
            break;
        case QvDb::kForRead:
            if (object->isReadEnabled() || object->isWriteEnabled()) {
                return true;
            }
            break;
        default:
            return false;
    }
    QvDbObject* opened = nullptr;
    return qvdbOpenObject(opened, object->objectId(), cls, mode, true) == Vstr::eOk;
}

// Closes the last open of object. More than one open: nothing is closed, false.
bool CloseLastOpen(QvDbObject* object, bool finalCloseOutsideDatabase) {
    if (!object->isReadEnabled() || object->isTransactionResident()) {
        return false;
    }
    if (object->database() == nullptr && !finalCloseOutsideDatabase) {
        return true;
    }
    if (!object->isReallyClosing()) {
        return false;
    }
    return object->close() == Vstr::eOk;
}

}  // namespace

// --- ZeFTRxClass -------------------------------------------------------------------------------

// Registered under QvRxObject: the wrapper is no host class record itself, and a record parent
// of QvRxClass would let QvRxClass::cast hand it out as one.
QVRX_DEFINE_DESC(ZeFTRxClass)
QVRX_DEFINE_RXINIT(ZeFTRxClass, QvRxObject, 0, 0, 0, nullptr, nullptr, nullptr)

ZeFTRxClass::~ZeFTRxClass() {
    delete m_wrapped;
}

void ZeFTRxClass::setWrapped(QvRxClass* wrapped) {
    if (wrapped != m_wrapped) {
        delete m_wrapped;
        m_wrapped = wrapped;
    }
}

QvRx::Ordering ZeFTRxClass::comparedTo(const QvRxObject* other) const {
    return m_wrapped->comparedTo(other);
}
QvRxObject* ZeFTRxClass::addX(QvRxClass* protocolClass, QvRxObject* protocolObject) {
    return m_wrapped->addX(protocolClass, protocolObject);
}
QvRxObject* ZeFTRxClass::getX(const QvRxClass* protocolClass) const {
    return m_wrapped->getX(protocolClass);
}
QvRxObject* ZeFTRxClass::delX(QvRxClass* protocolClass) {
    return m_wrapped->delX(protocolClass);
}
QvRxObject* ZeFTRxClass::queryX(const QvRxClass* protocolClass) const {
    return m_wrapped->queryX(protocolClass);
}
QvRxObject* ZeFTRxClass::create() const {
    return m_wrapped->create();
}
const wchar_t* ZeFTRxClass::appName() const {
    return m_wrapped->appName();
}
const wchar_t* ZeFTRxClass::dxfName() const {
    return m_wrapped->dxfName();
}
const wchar_t* ZeFTRxClass::name() const {
    return m_wrapped->name();
}
int ZeFTRxClass::getClassVersion(int& maintenanceVersion) const {
    return m_wrapped->getClassVersion(maintenanceVersion);
}
int ZeFTRxClass::proxyFlags() const {
    return m_wrapped->proxyFlags();
}
bool ZeFTRxClass::isDerivedFrom(const QvRxClass* other) const {
    return m_wrapped->isDerivedFrom(other);
}
QvRxClass* ZeFTRxClass::myParent() const {
    return m_wrapped->myParent();
}

// --- ZeFTRxObject ------------------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTRxObject, QvRxObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTRXOBJECT", ZeFTClassData::kAppName)

ZeFTRxObject::~ZeFTRxObject() = default;

// --- ZeFTDbObjectBase --------------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbObjectBase, QvDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDBOBJECTBASE", ZeFTClassData::kAppName)

ZeFTDbObjectBase::~ZeFTDbObjectBase() = default;

void ZeFTDbObjectBase::makePure(const QvRxObject* source) {
    static_cast<void>(copyFrom(source));
}

void ZeFTDbObjectBase::assertReadEnabled() const {
    QvDbObject::assertReadEnabled();
}

void ZeFTDbObjectBase::assertWriteEnabled(bool autoUndo, bool recordModified) {
    CheckedWriteAssert(this, autoUndo, recordModified);
}

// --- ZeFTDatabaseObj ---------------------------------------------------------------------------

bool ZeFTDatabaseObj::PostToDatabase(QvDbDatabase* db) {
    if (db == nullptr) {
        db = qvdbHostApplicationServices()->workingDatabase();
    }
    BeforePostToDb(db);
    if (!PostToDb(db)) {
        return false;
    }
    AfterPostToDb(db);
    return true;
}

bool ZeFTDatabaseObj::PostToDictionary(QvDbDictionary* dict) {
    if (dict == nullptr) {
        return false;
    }
    BeforePostToDb(dict->database());
    if (!PostToDict(dict)) {
        return false;
    }
    AfterPostToDb(dict->database());
    return true;
}

bool ZeFTDatabaseObj::Open(QvDb::OpenMode mode) {
    QvDbObject* opened = nullptr;
    return qvdbOpenQvDbObject(opened, GetObjectId(), mode, false) == Vstr::eOk;
}

QvDbObjectId ZeFTDatabaseObj::GetObjectId() const {
    return QvDbObjectId();
}
bool ZeFTDatabaseObj::PostToDb(QvDbDatabase* /*db*/) {
    return false;
}
void ZeFTDatabaseObj::BeforePostToDb(QvDbDatabase* /*db*/) {}
void ZeFTDatabaseObj::AfterPostToDb(QvDbDatabase* /*db*/) {}
bool ZeFTDatabaseObj::PostToDict(QvDbDictionary* /*dict*/) {
    return false;
}

// --- ZeFTDbObject ------------------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbObject, ZeFTDbObjectBase, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDBOBJECT", ZeFTClassData::kAppName)

ZeFTDbObject::~ZeFTDbObject() = default;

bool ZeFTDbObject::Open(QvDb::OpenMode mode) {
    return OpenAgain(this, ZeFTDbObject::desc(), mode);
}

void ZeFTDbObject::Close() {
    static_cast<void>(close());
}

bool ZeFTDbObject::ReallyClose() {
    return CloseLastOpen(this, false);
}

QvDbObjectId ZeFTDbObject::GetObjectId() const {
    return objectId();
}

// --- ZeFTDbEntityBase, ZeFTDbEntity -------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbEntityBase, QvDbEntity, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDBENTITYBASE", ZeFTClassData::kAppName)

ZeFTDbEntityBase::~ZeFTDbEntityBase() = default;

void ZeFTDbEntityBase::assertReadEnabled() const {
    QvDbObject::assertReadEnabled();
}

void ZeFTDbEntityBase::assertWriteEnabled(bool autoUndo, bool recordModified) {
    CheckedWriteAssert(this, autoUndo, recordModified);
}

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbEntity, ZeFTDbEntityBase, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDBENTITY", ZeFTClassData::kAppName)

ZeFTDbEntity::~ZeFTDbEntity() = default;

bool ZeFTDbEntity::Open(QvDb::OpenMode mode) {
    return OpenAgain(this, ZeFTDbEntity::desc(), mode);
}

bool ZeFTDbEntity::ReallyClose() {
    return CloseLastOpen(this, true);
}

QvDbObjectId ZeFTDbEntity::GetObjectId() const {
    return objectId();
}

// --- ZeFTDbCurveEntityBase ---------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbCurveEntityBase, QvDbCurve, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZeFTDbCurveEntityBase", ZeFTClassData::kAppName)

ZeFTDbCurveEntityBase::~ZeFTDbCurveEntityBase() = default;

void ZeFTDbCurveEntityBase::assertReadEnabled() const {
    QvDbObject::assertReadEnabled();
}

void ZeFTDbCurveEntityBase::assertWriteEnabled(bool autoUndo, bool recordModified) {
    CheckedWriteAssert(this, autoUndo, recordModified);
}

// --- Dictionaries ------------------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZeFTDbDictBase, QvDbDictionary, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDBDICTBASE", ZeFTClassData::kAppName)

ZeFTDbDictBase::~ZeFTDbDictBase() = default;

void ZeFTDbDictBase::makePure(const QvRxObject* /*source*/) {}

QvDbDictionaryIterator* ZeFTDbDictBase::newIterator(QvRx::DictIterType /*type*/) const {
    return QvDbDictionary::newIterator();
}

QVRX_CONS_DEFINE_MEMBERS(ZeFTDictionary, ZeFTDbDictBase, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDICTIONARY", ZeFTClassData::kAppName)

ZeFTDictionary::~ZeFTDictionary() = default;

QVRX_CONS_DEFINE_MEMBERS(QvDbDictCompatVS2005, QvDbDictionary, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"QVDBDICTCOMPATVS2005", ZeFTClassData::kAppName)

QvDbDictCompatVS2005::~QvDbDictCompatVS2005() = default;

QvDbDictionaryIterator* QvDbDictCompatVS2005::newIterator(QvRx::DictIterType /*type*/) const {
    return QvDbDictionary::newIterator();
}
