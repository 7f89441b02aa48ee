// QvDbObject: identity, the open and close protocol, erase, reactors and the base filing.

#include "dbimpl.h"

#include <qvhost/qvut.h>

#include <algorithm>

QVRX_DEFINE_DESC(QvDbObject)
QVRX_DEFINE_RXINIT(QvDbObject, QvRxObject, 0, 0, 0,
                   ([]() -> QvRxObject* { return new QvDbObject(); }), L"OBJECT", nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbObjectReactor, QvRxObject)

namespace {

Vstr::ErrorStatus g_injectedFault = Vstr::eOk;

// The injected fault for an open (82, 83) or an upgrade (94); taken once.
Vstr::ErrorStatus takeFault(bool upgrade) {
    const Vstr::ErrorStatus f = g_injectedFault;
    if (f == Vstr::eOk)
        return Vstr::eOk;
    const bool forUpgrade = f == Vstr::eHadMultipleReaders;
    if (forUpgrade != upgrade)
        return Vstr::eOk;
    g_injectedFault = Vstr::eOk;
    return f;
}

std::wstring describe(const QvDbObject* object) {
    const QvRxClass* cls = object->isA();
    std::wstring text = cls != nullptr ? cls->name() : L"?";
    text += L" #";
    text += object->objectId().handle().ascii();
    return text;
}

bool isPersistentObject(const QvDbObject* object) {
    const QvDbObject::State& s = st(object);
    return s.stub != nullptr && !s.stub->unappended;
}

}  // namespace

Vstr::ErrorStatus qvdbInjectOpenFault(Vstr::ErrorStatus status) {
    const Vstr::ErrorStatus old = g_injectedFault;
    g_injectedFault = status;
    return old;
}

Qv::Int32 qvdbClassTag(const QvRxClass* cls) {
    return static_cast<Qv::Int32>(static_cast<Qv::UInt32>(reinterpret_cast<std::uintptr_t>(cls)));
}

QvRxClass* QvDbInternal::classForTag(const QvDbObject* object, Qv::Int32 tag) {
    for (QvRxClass* cls = object->isA(); cls != nullptr; cls = cls->myParent()) {
        if (qvdbClassTag(cls) == tag)
            return cls;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction and identity

QvDbObject::QvDbObject() : m_state(std::make_unique<State>()) {}

QvDbObject::~QvDbObject() {
    // Transient reactors hear of the end of the object.
    State& s = *m_state;
    const std::vector<QvDbObjectReactor*> round = s.reactors;
    for (QvDbObjectReactor* r : round) {
        if (std::find(s.reactors.begin(), s.reactors.end(), r) != s.reactors.end())
            r->goodbye(this);
    }
}

QvDbObjectId QvDbObject::objectId() const {
    return m_state->stub != nullptr ? QvDbObjectId(m_state->stub) : QvDbObjectId();
}

QvDbObjectId QvDbObject::ownerId() const {
    return m_state->owner;
}

Vstr::ErrorStatus QvDbObject::setOwnerId(QvDbObjectId ownerId) {
    if (m_state->stub != nullptr && !m_state->writeOpen)
        return Vstr::eNotOpenForWrite;
    if (ownerId == m_state->owner)
        return Vstr::eOk;
    assertWriteEnabled();
    m_state->owner = ownerId;
    return Vstr::eOk;
}

void QvDbObject::getQvDbHandle(QvDbHandle& handle) const {
    handle = objectId().handle();
}

QvDbDatabase* QvDbObject::database() const {
    return m_state->stub != nullptr ? m_state->stub->db : nullptr;
}

bool QvDbObject::isPersistent() const {
    return isPersistentObject(this);
}

// ---------------------------------------------------------------------------------------------
// Open state

bool QvDbObject::isReadEnabled() const {
    return m_state->stub == nullptr || m_state->openCount() > 0 || m_state->notifyCount > 0;
}
bool QvDbObject::isWriteEnabled() const {
    return m_state->stub == nullptr || m_state->writeOpen;
}
bool QvDbObject::isNotifyEnabled() const {
    return m_state->stub == nullptr || m_state->notifyCount > 0 || m_state->writeOpen;
}
bool QvDbObject::isNotifying() const {
    return m_state->notifying;
}
bool QvDbObject::isUndoing() const {
    return m_state->undoing;
}
// An object outside a database has nothing more to release: every close is the last, so loops
// that close "until really closing" end.
bool QvDbObject::isReallyClosing() const {
    return m_state->stub == nullptr || m_state->openCount() == 1;
}
bool QvDbObject::isNewObject() const {
    return m_state->isNew;
}
bool QvDbObject::isTransactionResident() const {
    return m_state->transactionHolds > 0;
}
bool QvDbObject::isModified() const {
    return m_state->modified;
}
bool QvDbObject::isModifiedGraphics() const {
    return m_state->modifiedGraphics;
}
bool QvDbObject::isErased() const {
    return m_state->erased;
}
bool QvDbObject::isEraseStatusToggled() const {
    return m_state->eraseToggled;
}
bool QvDbObject::isAProxy() const {
    return isKindOf(QvDbProxyObject::desc()) || isKindOf(QvDbProxyEntity::desc());
}
int QvDbObject::openCount() const {
    return m_state->openCount();
}

void QvDbObject::assertReadEnabled() const {
    if (!isReadEnabled())
        qvrx_abort(L"Object %ls is not open for read", describe(this).c_str());
}

void QvDbObject::assertNotifyEnabled() const {
    if (!isNotifyEnabled())
        qvrx_abort(L"Object %ls is not open for notify", describe(this).c_str());
}

void QvDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
    State& s = *m_state;
    if (s.stub == nullptr)
        return;
    if (!s.writeOpen)
        qvrx_abort(L"Object %ls is not open for write", describe(this).c_str());
    QvDbDatabase* db = s.stub->db;
    if (recordModified) {
        s.modified = true;
        s.changedBesidesErase = true;
        if (!s.openedForModifySent && !s.undoing && !dbi(db).loading) {
            s.openedForModifySent = true;
            QvDbInternal::notifyReactors(
                this, [](QvDbObjectReactor* r, const QvDbObject* o) { r->openedForModify(o); },
                [](QvDbObject* r, const QvDbObject* o) { r->openedForModify(o); });
            dbi(db).forEachReactor(
                [&](QvDbDatabaseReactor* r) { r->objectOpenedForModify(db, this); });
        }
    }
    // The next partial record starts a chunk of its own.
    s.partialUndo.reset();
    if (autoUndo && !s.fullStateRecorded)
        QvDbInternal::recordFullState(this);
}

QvDbDwgFiler* QvDbObject::undoFiler() {
    State& s = *m_state;
    if (s.stub == nullptr || !s.writeOpen || s.undoDisabled || s.stub->unappended)
        return nullptr;
    QvDbDatabase::Impl& d = dbi(s.stub->db);
    if (d.loading || !d.recording())
        return nullptr;
    if (!s.partialUndo) {
        s.partialUndo = std::make_shared<QvDbMemoryFiler>(QvDb::kUndoFiler, s.stub->db);
        QvDbUndoRecord record;
        record.kind = QvDbUndoRecord::kPartial;
        record.stub = s.stub;
        record.partial = s.partialUndo;
        d.addRecord(std::move(record));
    }
    return s.partialUndo.get();
}

void QvDbObject::disableUndoRecording(bool disable) {
    m_state->undoDisabled = disable;
}

void QvDbInternal::recordFullState(QvDbObject* object) {
    QvDbObject::State& s = st(object);
    if (s.stub == nullptr || s.undoDisabled || s.stub->unappended)
        return;
    QvDbDatabase::Impl& d = dbi(s.stub->db);
    if (d.loading || !d.recording())
        return;
    s.fullStateRecorded = true;
    QvDbMemoryFiler filer(QvDb::kUndoFiler, s.stub->db);
    if (object->dwgOutFields(&filer) != Vstr::eOk)
        return;  // an object that cannot file itself cannot be undone either
    QvDbUndoRecord record;
    record.kind = QvDbUndoRecord::kFullState;
    record.stub = s.stub;
    // The filer is local and dies here: its bytes move into the record instead of a copy.
    record.bytes = std::move(const_cast<std::vector<unsigned char>&>(filer.buffer()));
    d.addRecord(std::move(record));
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

Vstr::ErrorStatus QvDbInternal::readIfPending(QvDbStub* stub) {
    // An object of a file being read is read at its first open.
    if (stub == nullptr || stub->db == nullptr || stub->object == nullptr)
        return Vstr::eOk;
    QvDbDatabase::Impl& impl = dbi(stub->db);
    return impl.pendingReads.empty() ? Vstr::eOk : impl.readPending(stub);
}

Vstr::ErrorStatus QvDbInternal::openObject(QvDbObject*& object, QvDbObjectId id,
                                           QvDb::OpenMode mode, bool allowErased) {
    object = nullptr;
    if (id.isNull())
        return Vstr::eNullObjectId;
    QvDbStub* stub = id.stub();
    if (const Vstr::ErrorStatus es = readIfPending(stub); es != Vstr::eOk)
        return es;
    if (stub->object == nullptr)
        return Vstr::ePermanentlyErased;
    if (stub->unappended)
        return Vstr::eWasErased;
    QvDbObject* obj = stub->object.get();
    QvDbObject::State& s = st(obj);
    if (s.erased && !allowErased)
        return Vstr::eWasErased;
    switch (mode) {
        case QvDb::kForRead:
            if (s.writeOpen)
                return Vstr::eWasOpenForWrite;
            ++s.readCount;
            break;
        case QvDb::kForWrite:
            if (s.writeOpen)
                return Vstr::eWasOpenForWrite;
            if (s.readCount > 0)
                return Vstr::eWasOpenForRead;
            s.writeOpen = true;
            s.resetWriteOpenFlags();
            break;
        case QvDb::kForNotify:
            ++s.notifyCount;
            break;
        default:
            return Vstr::eInvalidInput;
    }
    if (mode != QvDb::kForNotify) {
        const Vstr::ErrorStatus es = obj->subOpen(mode);
        if (es != Vstr::eOk) {
            if (mode == QvDb::kForRead)
                --s.readCount;
            else
                s.writeOpen = false;
            return es;
        }
    }
    object = obj;
    return Vstr::eOk;
}

void QvDbInternal::endWriteOpen(QvDbObject* object) {
    QvDbObject::State& s = st(object);
    QvDbDatabase* db = s.stub->db;
    if (dbi(db).loading)
        return;
    if (s.changedBesidesErase && !s.undoing) {
        object->xmitPropagateModify();
        QvDbInternal::notifyReactors(
            object, [](QvDbObjectReactor* r, const QvDbObject* o) { r->modified(o); },
            [](QvDbObject* r, const QvDbObject* o) { r->modified(o); });
        dbi(db).forEachReactor([&](QvDbDatabaseReactor* r) { r->objectModified(db, object); });
    }
    if (s.undoing) {
        QvDbInternal::notifyReactors(
            object, [](QvDbObjectReactor* r, const QvDbObject* o) { r->modifyUndone(o); },
            [](QvDbObject* r, const QvDbObject* o) { r->modifyUndone(o); });
    }
    if (s.modifiedGraphics) {
        QvDbInternal::notifyReactors(
            object, [](QvDbObjectReactor* r, const QvDbObject* o) { r->modifiedGraphics(o); },
            [](QvDbObject* r, const QvDbObject* o) { r->modifiedGraphics(o); });
    }
}

Vstr::ErrorStatus QvDbInternal::closeObject(QvDbObject* object) {
    QvDbObject::State& s = st(object);
    if (s.stub == nullptr)
        return Vstr::eOk;  // not in a database: always writable, nothing to release
    if (s.openCount() == 0) {
        if (s.notifyCount > 0) {
            --s.notifyCount;
            return Vstr::eOk;
        }
        return Vstr::eNotOpenForRead;
    }
    // A transaction's hold is released by the transaction, not by close().
    if (s.transactionHolds > 0 && s.openCount() <= s.transactionHolds)
        return Vstr::eOk;
    const Vstr::ErrorStatus subStatus = object->subClose();
    if (s.openCount() > 1) {
        --s.readCount;
        return subStatus;
    }
    // The last close.
    s.closing = true;
    s.partialUndo.reset();
    if (s.writeOpen)
        QvDbInternal::endWriteOpen(object);
    const QvDbObjectId id = object->objectId();
    if (!dbi(s.stub->db).loading) {
        QvDbInternal::notifyReactors(
            object,
            [](QvDbObjectReactor* r, const QvDbObject* o) { r->objectClosed(o->objectId()); },
            [](QvDbObject* r, const QvDbObject* o) { r->objectClosed(o->objectId()); });
    }
    s.readCount = 0;
    s.writeOpen = false;
    s.isNew = false;
    s.undoing = false;
    s.resetWriteOpenFlags();
    s.closing = false;
    (void)id;
    return subStatus;
}

Vstr::ErrorStatus QvDbObject::close() {
    return QvDbInternal::closeObject(this);
}

Vstr::ErrorStatus QvDbObject::upgradeOpen() {
    State& s = *m_state;
    if (s.stub == nullptr || s.writeOpen)
        return Vstr::eOk;
    if (s.readCount == 0)
        return Vstr::eNotOpenForRead;
    if (s.readCount > 1)
        return Vstr::eHadMultipleReaders;
    if (const Vstr::ErrorStatus fault = takeFault(true); fault != Vstr::eOk)
        return fault;
    s.readCount = 0;
    s.writeOpen = true;
    s.resetWriteOpenFlags();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbObject::downgradeOpen() {
    State& s = *m_state;
    if (s.stub == nullptr)
        return Vstr::eOk;
    if (!s.writeOpen)
        return s.readCount > 0 ? Vstr::eOk : Vstr::eNotOpenForWrite;
    s.partialUndo.reset();
    QvDbInternal::endWriteOpen(this);
    s.writeOpen = false;
    s.readCount = 1;
    s.isNew = false;
    s.resetWriteOpenFlags();
    return Vstr::eOk;
}

Vstr::ErrorStatus qvdbOpenQvDbObject(QvDbObject*& object, QvDbObjectId id, QvDb::OpenMode mode,
                                     bool openErased) {
    object = nullptr;
    if (id.isNull())
        return Vstr::eNullObjectId;
    if (mode != QvDb::kForNotify) {
        if (const Vstr::ErrorStatus fault = takeFault(false); fault != Vstr::eOk)
            return fault;
    }
    return QvDbInternal::openObject(object, id, mode, openErased);
}

Vstr::ErrorStatus qvdbOpenObject(QvDbObject*& object, QvDbObjectId id, const QvRxClass* cls,
                                 QvDb::OpenMode mode, bool openErased) {
    object = nullptr;
    if (id.isNull())
        return Vstr::eNullObjectId;
    // The class is checked before anything is opened, so a refusal leaves the object closed
    // (an object of a file being read is read first: a newer filing turns it into a proxy).
    if (const Vstr::ErrorStatus es = QvDbInternal::readIfPending(id.stub()); es != Vstr::eOk)
        return es;
    QvDbObject* target = stubObject(id);
    if (target != nullptr && cls != nullptr && !target->isKindOf(cls))
        return Vstr::eNotThatKindOfClass;
    return qvdbOpenQvDbObject(object, id, mode, openErased);
}

// ---------------------------------------------------------------------------------------------
// Notifications

void QvDbInternal::notifyReactors(const QvDbObject* object,
                                  void (*toTransient)(QvDbObjectReactor*, const QvDbObject*),
                                  void (*toPersistent)(QvDbObject*, const QvDbObject*)) {
    QvDbObject::State& s = st(object);
    s.notifying = true;
    const std::vector<QvDbObjectReactor*> round = s.reactors;
    for (QvDbObjectReactor* r : round) {
        if (std::find(s.reactors.begin(), s.reactors.end(), r) != s.reactors.end())
            toTransient(r, object);
    }
    const std::vector<QvDbObjectId> persistent = s.persistentReactors;
    for (const QvDbObjectId& id : persistent) {
        QvDbObject* reactor = nullptr;
        if (openObject(reactor, id, QvDb::kForNotify, false) != Vstr::eOk)
            continue;
        toPersistent(reactor, object);
        (void)closeObject(reactor);
    }
    s.notifying = false;
}

void QvDbInternal::fireErased(QvDbObject* object, bool erasing) {
    QvDbObject::State& s = st(object);
    QvDbDatabase* db = s.stub->db;
    s.notifying = true;
    const std::vector<QvDbObjectReactor*> round = s.reactors;
    for (QvDbObjectReactor* r : round) {
        if (std::find(s.reactors.begin(), s.reactors.end(), r) != s.reactors.end())
            r->erased(object, erasing);
    }
    const std::vector<QvDbObjectId> persistent = s.persistentReactors;
    for (const QvDbObjectId& id : persistent) {
        QvDbObject* reactor = nullptr;
        if (openObject(reactor, id, QvDb::kForNotify, false) != Vstr::eOk)
            continue;
        reactor->erased(object, erasing);
        (void)closeObject(reactor);
    }
    s.notifying = false;
    dbi(db).forEachReactor([&](QvDbDatabaseReactor* r) { r->objectErased(db, object, erasing); });
}

// ---------------------------------------------------------------------------------------------
// Erase

Vstr::ErrorStatus QvDbObject::erase(bool erasing) {
    State& s = *m_state;
    if (s.stub == nullptr || s.stub->unappended)
        return Vstr::eNotInDatabase;
    if (!s.writeOpen)
        return Vstr::eNotOpenForWrite;
    if (s.erased == erasing)
        return erasing ? Vstr::eWasErased : Vstr::eOk;
    if (const Vstr::ErrorStatus es = subErase(erasing); es != Vstr::eOk)
        return es;
    QvDbDatabase::Impl& d = dbi(s.stub->db);
    if (!d.loading && d.recording() && !s.undoDisabled) {
        QvDbUndoRecord record;
        record.kind = QvDbUndoRecord::kErase;
        record.stub = s.stub;
        record.erased = s.erased;
        d.addRecord(std::move(record));
    }
    s.erased = erasing;
    s.modified = true;
    s.eraseToggled = !s.eraseToggled;
    s.partialUndo.reset();
    // What the object owns through its extension dictionary goes with it.
    if (!s.extDict.isNull()) {
        QvDbObject* dict = nullptr;
        if (QvDbInternal::openObject(dict, s.extDict, QvDb::kForWrite, true) == Vstr::eOk) {
            (void)dict->erase(erasing);
            (void)dict->close();
        }
    }
    QvDbInternal::fireErased(this, erasing);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbObject::subErase(bool) {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbObject::subOpen(QvDb::OpenMode) {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbObject::subClose() {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbObject::subHandOverTo(QvDbObject*) {
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbObject::subSwapIdWith(QvDbObjectId, bool, bool) {
    return Vstr::eOk;
}

void QvDbObject::recordGraphicsModified(bool setModified) {
    assertWriteEnabled(false, false);
    m_state->modifiedGraphics = setModified;
}

void QvDbObject::xmitPropagateModify() const {}

// ---------------------------------------------------------------------------------------------
// Slots: hand over and swap

Vstr::ErrorStatus QvDbObject::handOverTo(QvDbObject* newObject, bool keepXData, bool keepExtDict) {
    State& s = *m_state;
    if (newObject == nullptr || newObject == this)
        return Vstr::eInvalidInput;
    if (s.stub == nullptr)
        return Vstr::eNotInDatabase;
    if (!s.writeOpen)
        return Vstr::eNotOpenForWrite;
    State& n = st(newObject);
    if (n.stub != nullptr)
        return Vstr::eInvalidInput;  // already in a database
    if (s.transactionHolds > 0)
        return Vstr::eNotApplicable;
    if (const Vstr::ErrorStatus es = subHandOverTo(newObject); es != Vstr::eOk)
        return es;
    QvDbStub* stub = s.stub;
    n.stub = stub;
    n.owner = s.owner;
    n.writeOpen = true;
    n.isNew = false;
    n.erased = s.erased;
    n.resetWriteOpenFlags();
    n.modified = n.changedBesidesErase = true;
    if (keepXData)
        n.xdata = s.xdata;
    if (keepExtDict) {
        n.extDict = s.extDict;
        s.extDict = QvDbObjectId();
        if (QvDbObject* dict = stubObject(n.extDict))
            st(dict).owner = stub != nullptr ? QvDbObjectId(stub) : QvDbObjectId();
    }
    // This object leaves the database and belongs to the caller from now on.
    std::unique_ptr<QvDbObject> self = std::move(stub->object);
    stub->object.reset(newObject);
    (void)self.release();
    s.stub = nullptr;
    s.readCount = 0;
    s.writeOpen = false;
    s.notifyCount = 0;
    s.isNew = false;
    s.resetWriteOpenFlags();
    // Undo of the old object's slot is no longer possible.
    dbi(stub->db).undo.redo.clear();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbObject::swapIdWith(QvDbObjectId otherId, bool swapXdata, bool swapExtDict) {
    State& s = *m_state;
    if (s.stub == nullptr)
        return Vstr::eNotInDatabase;
    if (!s.writeOpen)
        return Vstr::eNotOpenForWrite;
    if (otherId.isNull())
        return Vstr::eNullObjectId;
    if (otherId.database() != s.stub->db || !otherId.isValid())
        return Vstr::eInvalidInput;
    if (otherId.stub() == s.stub)
        return Vstr::eOk;
    QvDbObject* other = stubObject(otherId);
    State& o = st(other);
    if (!o.writeOpen)
        return Vstr::eNotOpenForWrite;
    if (const Vstr::ErrorStatus es = subSwapIdWith(otherId, swapXdata, swapExtDict);
        es != Vstr::eOk)
        return es;
    QvDbStub* mine = s.stub;
    QvDbStub* theirs = o.stub;
    // The slot keeps its owner (the container refers to the slot); the rest follows the object
    // unless asked otherwise.
    std::swap(mine->object, theirs->object);
    std::swap(s.stub, o.stub);
    std::swap(s.owner, o.owner);
    if (swapXdata)
        std::swap(s.xdata, o.xdata);
    if (swapExtDict) {
        std::swap(s.extDict, o.extDict);
        if (QvDbObject* d = stubObject(s.extDict))
            st(d).owner = objectId();
        if (QvDbObject* d = stubObject(o.extDict))
            st(d).owner = other->objectId();
    } else {
        if (QvDbObject* d = stubObject(s.extDict))
            st(d).owner = objectId();
        if (QvDbObject* d = stubObject(o.extDict))
            st(d).owner = other->objectId();
    }
    s.modified = s.changedBesidesErase = true;
    o.modified = o.changedBesidesErase = true;
    QvDbDatabase::Impl& d = dbi(mine->db);
    d.undo.redo.clear();
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Extension dictionary

QvDbObjectId QvDbObject::extensionDictionary() const {
    return m_state->extDict;
}

Vstr::ErrorStatus QvDbObject::createExtensionDictionary() {
    State& s = *m_state;
    if (s.stub == nullptr)
        return Vstr::eNotInDatabase;
    if (!s.writeOpen)
        return Vstr::eNotOpenForWrite;
    if (!s.extDict.isNull() && s.extDict.isValid() && !s.extDict.isErased())
        return Vstr::eOk;
    assertWriteEnabled();
    auto dict = std::make_unique<QvDbDictionary>();
    QvDbObjectId dictId;
    if (const Vstr::ErrorStatus es = s.stub->db->addQvDbObject(dictId, dict.get()); es != Vstr::eOk)
        return es;
    QvDbDictionary* d = dict.release();
    st(d).owner = objectId();
    s.extDict = dictId;
    return d->close();
}

Vstr::ErrorStatus QvDbObject::releaseExtensionDictionary() {
    State& s = *m_state;
    if (s.stub == nullptr)
        return Vstr::eNotInDatabase;
    if (!s.writeOpen)
        return Vstr::eNotOpenForWrite;
    if (s.extDict.isNull())
        return Vstr::eOk;
    QvDbObject* obj = nullptr;
    Vstr::ErrorStatus es = QvDbInternal::openObject(obj, s.extDict, QvDb::kForWrite, true);
    if (es == Vstr::eOk) {
        QvDbDictionary* dict = QvDbDictionary::cast(obj);
        if (dict != nullptr && dict->numEntries() > 0) {
            (void)obj->close();
            return Vstr::eNotApplicable;
        }
        if (!obj->isErased())
            es = obj->erase(true);
        (void)obj->close();
        if (es != Vstr::eOk)
            return es;
    }
    assertWriteEnabled();
    s.extDict = QvDbObjectId();
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Reactors

void QvDbObject::addReactor(QvDbObjectReactor* reactor) const {
    if (reactor != nullptr && std::find(m_state->reactors.begin(), m_state->reactors.end(),
                                        reactor) == m_state->reactors.end())
        m_state->reactors.push_back(reactor);
}

void QvDbObject::removeReactor(QvDbObjectReactor* reactor) const {
    auto& r = m_state->reactors;
    r.erase(std::remove(r.begin(), r.end(), reactor), r.end());
}

void QvDbObject::addPersistentReactor(QvDbObjectId reactorId) {
    if (reactorId.isNull() || hasPersistentReactor(reactorId))
        return;
    assertWriteEnabled(true, false);
    m_state->persistentReactors.push_back(reactorId);
}

Vstr::ErrorStatus QvDbObject::removePersistentReactor(QvDbObjectId reactorId) {
    if (!hasPersistentReactor(reactorId))
        return Vstr::eKeyNotFound;
    assertWriteEnabled(true, false);
    auto& r = m_state->persistentReactors;
    r.erase(std::remove(r.begin(), r.end(), reactorId), r.end());
    return Vstr::eOk;
}

bool QvDbObject::hasPersistentReactor(QvDbObjectId reactorId) const {
    const auto& r = m_state->persistentReactors;
    return std::find(r.begin(), r.end(), reactorId) != r.end();
}

QvDbObjectIdArray QvDbObject::getPersistentReactors() const {
    QvDbObjectIdArray ids;
    for (const QvDbObjectId& id : m_state->persistentReactors) ids.append(id);
    return ids;
}

void QvDbObject::cancelled(const QvDbObject*) {}
void QvDbObject::copied(const QvDbObject*, const QvDbObject*) {}
void QvDbObject::erased(const QvDbObject*, bool) {}
void QvDbObject::goodbye(const QvDbObject*) {}
void QvDbObject::openedForModify(const QvDbObject*) {}
void QvDbObject::modified(const QvDbObject*) {}
void QvDbObject::modifiedGraphics(const QvDbObject*) {}
void QvDbObject::modifiedXData(const QvDbObject*) {}
void QvDbObject::modifyUndone(const QvDbObject*) {}
void QvDbObject::unappended(const QvDbObject*) {}
void QvDbObject::reappended(const QvDbObject*) {}
void QvDbObject::objectClosed(const QvDbObjectId) {}

QvDbObjectReactor::~QvDbObjectReactor() = default;
void QvDbObjectReactor::cancelled(const QvDbObject*) {}
void QvDbObjectReactor::copied(const QvDbObject*, const QvDbObject*) {}
void QvDbObjectReactor::erased(const QvDbObject*, bool) {}
void QvDbObjectReactor::goodbye(const QvDbObject*) {}
void QvDbObjectReactor::openedForModify(const QvDbObject*) {}
void QvDbObjectReactor::modified(const QvDbObject*) {}
void QvDbObjectReactor::modifiedGraphics(const QvDbObject*) {}
void QvDbObjectReactor::modifiedXData(const QvDbObject*) {}
void QvDbObjectReactor::modifyUndone(const QvDbObject*) {}
void QvDbObjectReactor::unappended(const QvDbObject*) {}
void QvDbObjectReactor::reappended(const QvDbObject*) {}
void QvDbObjectReactor::objectClosed(const QvDbObjectId) {}

// ---------------------------------------------------------------------------------------------
// Filing

namespace {
constexpr Qv::UInt16 kObjectBaseVersion = 1;
}

Vstr::ErrorStatus QvDbObject::baseDwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    const State& s = *m_state;
    filer->writeUInt16(kObjectBaseVersion);
    filer->writeSoftPointerId(s.owner);
    filer->writeUInt32(static_cast<Qv::UInt32>(s.persistentReactors.size()));
    for (const QvDbObjectId& id : s.persistentReactors) filer->writeSoftPointerId(id);
    filer->writeHardOwnershipId(s.extDict);
    filer->writeUInt32(static_cast<Qv::UInt32>(s.xdata.size()));
    if (!s.xdata.empty())
        filer->writeBytes(s.xdata.data(), s.xdata.size());
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbObject::baseDwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    State& s = *m_state;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kObjectBaseVersion)
        return Vstr::eMakeMeProxy;
    // A copy takes the data, not the place: owner, reactors and extension dictionary stay.
    const bool keepPlace = filer->filerType() == QvDb::kCopyFiler;
    QvDbSoftPointerId owner;
    filer->readSoftPointerId(&owner);
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    std::vector<QvDbObjectId> reactors;
    for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
        QvDbSoftPointerId id;
        if (filer->readSoftPointerId(&id) == Vstr::eOk && !id.isNull())
            reactors.push_back(id);
    }
    QvDbHardOwnershipId extDict;
    filer->readHardOwnershipId(&extDict);
    Qv::UInt32 xdataSize = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&xdataSize); es != Vstr::eOk)
        return es;
    std::vector<unsigned char> xdata;
    if (xdataSize > 0) {
        if (static_cast<Qv::UInt64>(xdataSize) > static_cast<Qv::UInt64>(filer->bytesLeft())) {
            filer->setFilerStatus(Vstr::eFileCorrupt);
            return Vstr::eFileCorrupt;
        }
        xdata.resize(xdataSize);
        filer->readBytes(xdata.data(), xdataSize);
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (!keepPlace) {
        s.owner = owner;
        s.persistentReactors = std::move(reactors);
        s.extDict = extDict;
    }
    s.xdata = std::move(xdata);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbObject::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    return baseDwgOutFields(filer);
}

Vstr::ErrorStatus QvDbObject::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    return baseDwgInFields(filer);
}

Vstr::ErrorStatus QvDbObject::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbObject::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbObject::audit(QvDbAuditInfo*) {
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbObject::applyPartialUndo(QvDbDwgFiler* undoFiler, QvRxClass* classObj) {
    if (undoFiler == nullptr || classObj == nullptr)
        return Vstr::eInvalidUndoFiler;
    // A record addressed to a class this object does not derive from cannot be applied.
    return Vstr::eInvalidUndoFiler;
}

Vstr::ErrorStatus QvDbObject::getClassID(_GUID*) const {
    return Vstr::eNotImplementedYet;
}

// ---------------------------------------------------------------------------------------------
// Copies

QvRxObject* QvDbObject::clone() const {
    const QvRxClass* cls = isA();
    if (cls == nullptr)
        return nullptr;
    std::unique_ptr<QvRxObject> made(cls->create());
    QvDbObject* copy = QvDbObject::cast(made.get());
    if (copy == nullptr)
        return nullptr;
    QvDbMemoryFiler filer(QvDb::kCopyFiler, database());
    if (dwgOutFields(&filer) != Vstr::eOk)
        return nullptr;
    filer.rewind();
    if (copy->dwgInFields(&filer) != Vstr::eOk)
        return nullptr;
    return made.release();
}

Vstr::ErrorStatus QvDbObject::copyFrom(const QvRxObject* other) {
    const QvDbObject* source = QvDbObject::cast(other);
    if (source == nullptr || source->isA() != isA())
        return Vstr::eNotThatKindOfClass;
    if (source == this)
        return Vstr::eOk;
    QvDbMemoryFiler filer(QvDb::kCopyFiler, database());
    if (const Vstr::ErrorStatus es = source->dwgOutFields(&filer); es != Vstr::eOk)
        return es;
    filer.rewind();
    return dwgInFields(&filer);
}
