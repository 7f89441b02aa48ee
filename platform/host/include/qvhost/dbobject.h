#pragma once
// QvDbObject: the base of everything stored in a drawing.
//
// Design of the drawing database (read this before deriving a class):
//
// - Identity. Every object in a database sits in a slot (QvDbStub) that the database owns; its
//   QvDbObjectId and handle name that slot for the life of the database. Handles are allocated
//   per database from its handle seed. Objects never leave memory; erased objects stay in their
//   slot (so undo, unerase and reuse work) until the database is destroyed.
// - Ownership of memory. A new object belongs to its creator until it is appended
//   (QvDbDatabase::addQvDbObject, QvDbDictionary::setAt, QvDbSymbolTable::add,
//   QvDbBlockTableRecord::appendQvDbEntity); from then on the database owns it and deletes it.
//   Never delete a resident object; close it.
// - Open protocol. Resident objects are reached by id through qvdbOpenObject (or
//   QvDbObjectPointer<T>, or a transaction) and released with close(). The host counts opens per
//   object: several readers, or one writer; notify opens may come on top. Refusals: null id 16,
//   wrong class 46 (the object stays closed), write over write 83, write over read 82, read over
//   write 83, erased without openErased 80, upgradeOpen with more than one reader 94. An object
//   that is not in a database is always write-enabled and close() leaves it alone.
// - Closing. subClose() runs on the last close. A close that ends a write open sends the
//   modified notifications (object, its reactors, the database) unless the write was asked
//   without recordModified; a close whose only change was erase/unerase sends erased
//   notifications instead (isEraseStatusToggled tells it).
// - Undo. assertWriteEnabled(autoUndo = true) files the whole object (undo filer, type 2) the
//   first time per write open; undo reads it back. assertWriteEnabled(false) lets the object
//   write its own partial record into undoFiler() (class tag as Int32, then its own data); undo
//   calls applyPartialUndo(filer, class) with that record. Records are grouped per command.
// - Filing. dwgOutFields/dwgInFields file this base first: a version, the owner (soft pointer),
//   the persistent reactors, the extension dictionary (hard ownership) and the extended data.
//   Derived classes call their base first, then file their class version and fields, and return
//   the filer's status. A stored version newer than the class answers 301: the database then
//   keeps the object as a proxy holding its filed bytes unchanged.
// - Cloning. clone() gives a non-resident plain copy through a copy filer; deepClone and
//   wblockClone copy through clone filers into another owner and record pairs in a
//   QvDbIdMapping; the database then translates the references of all clones at once.
// - Single thread: everything runs on the host's user-interface thread; nothing locks.

#include <memory>
#include <vector>

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/rxobject.h>
#include <qvhost/status.h>

class QvDbDatabase;
class QvDbDictionary;
class QvDbIdMapping;
class QvDbObjectReactor;
class QvDbAuditInfo;
struct _GUID;

class QvDbObject : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbObject);
    QvDbObject();
    ~QvDbObject() override;
    QvDbObject(const QvDbObject&) = delete;
    QvDbObject& operator=(const QvDbObject&) = delete;

    // Identity and place.
    QvDbObjectId objectId() const;
    QvDbObjectId ownerId() const;
    virtual Vstr::ErrorStatus setOwnerId(QvDbObjectId ownerId);
    void getQvDbHandle(QvDbHandle& handle) const;
    QvDbDatabase* database() const;
    // In a database (appended and not un-appended by undo).
    bool isPersistent() const;

    // Open state.
    Vstr::ErrorStatus close();
    Vstr::ErrorStatus upgradeOpen();
    Vstr::ErrorStatus downgradeOpen();
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const;
    bool isNotifying() const;
    bool isUndoing() const;
    // True when the next close() is the last one.
    bool isReallyClosing() const;
    // Appended and not closed since.
    bool isNewObject() const;
    bool isTransactionResident() const;
    bool isModified() const;
    bool isModifiedGraphics() const;
    bool isErased() const;
    bool isEraseStatusToggled() const;
    bool isAProxy() const;
    // Number of opens now held on the object (all modes; a transaction's hold counts once).
    int openCount() const;

    // Fail loudly (host abort) when the object is not open as needed.
    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    void assertNotifyEnabled() const;

    // Erase (true) or unerase (false). subErase may refuse; then nothing changes.
    Vstr::ErrorStatus erase(bool erasing = true);

    // Puts newObject in this object's slot (id, handle, owner); this object leaves the database
    // and belongs to the caller. Both must be open for write; newObject must not be resident.
    Vstr::ErrorStatus handOverTo(QvDbObject* newObject, bool keepXData = true,
                                 bool keepExtDict = true);
    // Exchanges the slots of this object and the object of otherId (both then keep everything
    // but their ids and handles). Extended data and extension dictionaries stay unless asked.
    Vstr::ErrorStatus swapIdWith(QvDbObjectId otherId, bool swapXdata = false,
                                 bool swapExtDict = false);

    // Extension dictionary (hard-owned by this object).
    QvDbObjectId extensionDictionary() const;
    Vstr::ErrorStatus createExtensionDictionary();
    // Removes it when it is empty; 2 (eNotApplicable) when it still has entries.
    Vstr::ErrorStatus releaseExtensionDictionary();

    // Reactors. Transient reactors belong to their caller, who removes them before deleting
    // them; persistent reactors are objects of the database named by id, filed with this object.
    void addReactor(QvDbObjectReactor* reactor) const;
    void removeReactor(QvDbObjectReactor* reactor) const;
    void addPersistentReactor(QvDbObjectId reactorId);
    Vstr::ErrorStatus removePersistentReactor(QvDbObjectId reactorId);
    bool hasPersistentReactor(QvDbObjectId reactorId) const;
    QvDbObjectIdArray getPersistentReactors() const;

    // Filing.
    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    virtual Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer);
    virtual Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const;
    virtual Vstr::ErrorStatus audit(QvDbAuditInfo* auditInfo);

    // Undo. The filer for partial records during a write open (null when undo is off).
    QvDbDwgFiler* undoFiler();
    virtual Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* undoFiler, QvRxClass* classObj);
    // Turns undo recording for this object off (and on again) for the rest of its open.
    void disableUndoRecording(bool disable);

    // Cloning. The base files this object into a new one of the same class (deep-clone or
    // wblock-clone filer), appends it to owner (a dictionary, symbol table, block record or any
    // object that takes it with setOwnerId) and records the pair.
    virtual Vstr::ErrorStatus deepClone(QvDbObject* owner, QvDbObject*& clonedObject,
                                        QvDbIdMapping& idMap, bool isPrimary = true) const;
    virtual Vstr::ErrorStatus wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                          QvDbIdMapping& idMap, bool isPrimary = true) const;

    // Hooks the host calls.
    virtual Vstr::ErrorStatus subOpen(QvDb::OpenMode mode);
    virtual Vstr::ErrorStatus subClose();
    virtual Vstr::ErrorStatus subErase(bool erasing);
    virtual Vstr::ErrorStatus subHandOverTo(QvDbObject* newObject);
    virtual Vstr::ErrorStatus subSwapIdWith(QvDbObjectId otherId, bool swapXdata, bool swapExtDict);
    virtual void recordGraphicsModified(bool setModified = true);
    virtual void xmitPropagateModify() const;

    // Notifications this object receives as a persistent reactor of others.
    virtual void cancelled(const QvDbObject* dbObj);
    virtual void copied(const QvDbObject* dbObj, const QvDbObject* newObj);
    virtual void erased(const QvDbObject* dbObj, bool erasing = true);
    virtual void goodbye(const QvDbObject* dbObj);
    virtual void openedForModify(const QvDbObject* dbObj);
    virtual void modified(const QvDbObject* dbObj);
    virtual void modifiedGraphics(const QvDbObject* dbObj);
    virtual void modifiedXData(const QvDbObject* dbObj);
    virtual void modifyUndone(const QvDbObject* dbObj);
    virtual void unappended(const QvDbObject* dbObj);
    virtual void reappended(const QvDbObject* dbObj);
    virtual void objectClosed(const QvDbObjectId objId);

    // The automation class id (objects without one answer eNotImplementedYet).
    virtual Vstr::ErrorStatus getClassID(_GUID* classId) const;

    // Runtime object: a non-resident copy made through a copy filer; copyFrom files other into
    // this one (same class required, else 46).
    QvRxObject* clone() const override;
    Vstr::ErrorStatus copyFrom(const QvRxObject* other) override;

    struct State;  // host bookkeeping, see dbimpl
    State* hostState() const { return m_state.get(); }

  protected:
    // Files the base's fields without the read/write assertions (for proxies and the host).
    Vstr::ErrorStatus baseDwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus baseDwgInFields(QvDbDwgFiler* filer);

  private:
    std::unique_ptr<State> m_state;
};

// Object reactors: transient observers of single objects.
class QvDbObjectReactor : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbObjectReactor);
    ~QvDbObjectReactor() override;
    virtual void cancelled(const QvDbObject* dbObj);
    virtual void copied(const QvDbObject* dbObj, const QvDbObject* newObj);
    virtual void erased(const QvDbObject* dbObj, bool erasing = true);
    virtual void goodbye(const QvDbObject* dbObj);
    virtual void openedForModify(const QvDbObject* dbObj);
    virtual void modified(const QvDbObject* dbObj);
    virtual void modifiedGraphics(const QvDbObject* dbObj);
    virtual void modifiedXData(const QvDbObject* dbObj);
    virtual void modifyUndone(const QvDbObject* dbObj);
    virtual void unappended(const QvDbObject* dbObj);
    virtual void reappended(const QvDbObject* dbObj);
    virtual void objectClosed(const QvDbObjectId objId);
};

// Opening by id. mode 0 read, 1 write, 2 notify. With openErased an erased object opens.
Vstr::ErrorStatus qvdbOpenQvDbObject(QvDbObject*& object, QvDbObjectId id, QvDb::OpenMode mode,
                                     bool openErased = false);
// Opens and checks the class: a wrong class gives 46 and leaves the object closed.
Vstr::ErrorStatus qvdbOpenObject(QvDbObject*& object, QvDbObjectId id, const QvRxClass* cls,
                                 QvDb::OpenMode mode, bool openErased = false);

template <class T>
Vstr::ErrorStatus qvdbOpenObject(T*& object, QvDbObjectId id, QvDb::OpenMode mode,
                                 bool openErased = false) {
    QvDbObject* opened = nullptr;
    const Vstr::ErrorStatus es = qvdbOpenObject(opened, id, T::desc(), mode, openErased);
    object = es == Vstr::eOk ? static_cast<T*>(opened) : nullptr;
    return es;
}

// The 32-bit class tag of a partial undo record (the low half of the descriptor's address).
Qv::Int32 qvdbClassTag(const QvRxClass* cls);

// Test hook: the next open by id (of any object, any mode) is refused with this status (82, 83
// or 94; 94 is given by the next upgradeOpen instead). eOk switches it off. Returns the old one.
Vstr::ErrorStatus qvdbInjectOpenFault(Vstr::ErrorStatus status);
