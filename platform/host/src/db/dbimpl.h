#pragma once
// Bookkeeping of the drawing database shared by its sources: object slots, per-object open
// state, the undo journal and the database's own data.

#include <qvhost/db.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// One slot of a database: the object (owned) under a handle. A slot without object is a
// reference to a handle that no object has taken (yet).
class QvDbStub {
  public:
    QvDbStub(QvDbDatabase* database, QvDbHandle handle);
    ~QvDbStub();
    QvDbStub(const QvDbStub&) = delete;
    QvDbStub& operator=(const QvDbStub&) = delete;

    QvDbDatabase* db;
    QvDbHandle handle;
    std::unique_ptr<QvDbObject> object;
    // Taken out of the database by an undone append; the object is kept for redo.
    bool unappended = false;
};

// Whether the pointer is a live slot (ids read back from in-process filers are checked).
bool qvdbIsLiveStub(const void* stub);

struct QvDbObject::State {
    QvDbStub* stub = nullptr;
    QvDbObjectId owner;
    int readCount = 0;
    bool writeOpen = false;
    int notifyCount = 0;
    // Opens held by transactions (counted in readCount/writeOpen as well).
    int transactionHolds = 0;
    bool erased = false;
    bool isNew = false;
    // Per write open.
    bool modified = false;
    bool changedBesidesErase = false;
    bool modifiedGraphics = false;
    bool eraseToggled = false;
    bool openedForModifySent = false;
    bool fullStateRecorded = false;
    bool undoDisabled = false;
    bool undoing = false;
    bool notifying = false;
    bool closing = false;
    std::shared_ptr<QvDbMemoryFiler> partialUndo;
    std::vector<QvDbObjectReactor*> reactors;
    std::vector<QvDbObjectId> persistentReactors;
    QvDbObjectId extDict;
    // Extended data as filed: per application, its items in the object's own encoding.
    std::vector<unsigned char> xdata;

    int openCount() const { return readCount + (writeOpen ? 1 : 0); }
    void resetWriteOpenFlags() {
        modified = changedBesidesErase = modifiedGraphics = eraseToggled = false;
        openedForModifySent = fullStateRecorded = undoDisabled = false;
        partialUndo.reset();
    }
};

// Host-side access to an object's bookkeeping.
inline QvDbObject::State& st(const QvDbObject* object) {
    return *object->hostState();
}
inline QvDbObject* stubObject(const QvDbObjectId& id) {
    return id.stub() != nullptr ? id.stub()->object.get() : nullptr;
}

// One undo record.
struct QvDbUndoRecord {
    enum Kind { kFullState, kPartial, kErase, kAppend, kUnappend };
    Kind kind = kFullState;
    QvDbStub* stub = nullptr;
    std::vector<unsigned char> bytes;          // full state
    std::shared_ptr<QvDbMemoryFiler> partial;  // partial records of one write assertion
    bool erased = false;                       // erase: the state to go back to
};

struct QvDbUndoLog {
    // A deque: a long session appends millions of records, and a vector would move them all
    // at every growth.
    std::deque<QvDbUndoRecord> records;
    struct Group {
        std::size_t start;
        std::wstring name;
    };
    std::vector<Group> groups;
    bool lastGroupClosed = true;
    int depth = 0;
    std::vector<std::vector<QvDbUndoRecord>> redo;
    bool disabled = false;
    bool running = false;
    // While undo, redo or a transaction roll-back runs: where reverse records go (null: dropped).
    std::vector<QvDbUndoRecord>* sink = nullptr;
    bool sinkActive = false;
    // Active transactions that keep marks in this journal.
    int transactionMarks = 0;
};

struct QvDbDatabase::Impl {
    QvDbDatabase* self = nullptr;
    Qv::UInt64 serial = 0;
    std::map<Qv::UInt64, std::unique_ptr<QvDbStub>> stubs;
    // Handles are mostly dense from 1: slot of every handle below its size (null: none), so
    // that looking an id up does not walk the tree. Kept by addStub and clearStubs.
    std::vector<QvDbStub*> stubIndex;
    Qv::UInt64 handseed = 1;
    bool loading = false;
    bool destroying = false;

    QvDbObjectId blockTable, layerTable, linetypeTable, textStyleTable, dimStyleTable, regAppTable,
        viewTable, viewportTable, ucsTable, namedObjects;

    // Header.
    QvDb::MeasurementValue measurement = QvDb::kMetric;
    bool orthomode = false;
    bool tilemode = true;
    Qv::Int16 lunits = 2, luprec = 4, aunits = 0, auprec = 0;
    double angbase = 0.0;
    bool angdir = false;
    QvDbObjectId clayer, celtype, textstyle, dimstyle, currentSpace;
    double celtscale = 1.0, ltscale = 1.0, textsize = 2.5;
    Qv::Int16 pdmode = 0;
    double pdsize = 0.0;
    Qv::UInt16 cecolor = 256;
    QvDb::LineWeight celweight = QvDb::kLnWtByLayer;
    QvGePoint3d insbase, extmin{1e20, 1e20, 1e20}, extmax{-1e20, -1e20, -1e20};
    std::wstring filename;

    mutable std::vector<QvDbDatabaseReactor*> reactors;
    QvDbUndoLog undo;

    // Objects of a file being read that are placed in their slots but not read yet (by handle).
    struct PendingRead {
        QvDbFiledObjectInfo info;
        std::vector<unsigned char> bytes;
    };
    std::map<Qv::UInt64, PendingRead> pendingReads;
    QvDbDatabase::FilerMaker pendingFilerMaker;
    Vstr::ErrorStatus pendingFailure = Vstr::eOk;
    QvDbHandle pendingFailedHandle;
    // Reads the placed object of the slot now (nothing when it is not pending).
    Vstr::ErrorStatus readPending(QvDbStub* stub);

    QvDbStub* newStub();  // next handle from the seed
    QvDbStub* stubFor(QvDbHandle handle, bool create);
    QvDbStub* findStub(Qv::UInt64 handle) const;
    QvDbStub* addStub(Qv::UInt64 handle);
    void clearStubs();
    void buildDefaultDrawing();
    // Appends a non-resident object to a new slot; fires the notifications and records undo.
    Vstr::ErrorStatus append(QvDbObject* object, QvDbStub* stub, bool openForWrite);

    bool recording() const { return !undo.disabled || undo.transactionMarks > 0; }
    void addRecord(QvDbUndoRecord record);
    template <class Fn>
    void forEachReactor(Fn&& fn) const {
        const std::vector<QvDbDatabaseReactor*> round = reactors;
        for (QvDbDatabaseReactor* r : round) {
            for (QvDbDatabaseReactor* live : reactors) {
                if (live == r) {
                    fn(r);
                    break;
                }
            }
        }
    }
};

inline QvDbDatabase::Impl& dbi(const QvDbDatabase* db) {
    return *db->impl();
}

// Every database alive, in creation order.
std::vector<QvDbDatabase*>& qvdbLiveDatabases();

// Object internals used across sources.
namespace QvDbInternal {
// Opens without class check or fault injection; erased objects when allowErased.
Vstr::ErrorStatus openObject(QvDbObject*& object, QvDbObjectId id, QvDb::OpenMode mode,
                             bool allowErased);
// Reads the slot's object now when it is placed from a file and not read yet.
Vstr::ErrorStatus readIfPending(QvDbStub* stub);
// Releases one open; the last one runs subClose and the notifications.
Vstr::ErrorStatus closeObject(QvDbObject* object);
// The notifications of the end of a write open (last close, downgrade, undo).
void endWriteOpen(QvDbObject* object);
// Sends a notification to the object's transient and persistent reactors.
void notifyReactors(const QvDbObject* object,
                    void (*toTransient)(QvDbObjectReactor*, const QvDbObject*),
                    void (*toPersistent)(QvDbObject*, const QvDbObject*));
void fireErased(QvDbObject* object, bool erasing);
// Applies one undo record (reverse records go to the journal's sink).
Vstr::ErrorStatus applyUndoRecord(QvDbDatabase* db, QvDbUndoRecord& record);
// The object's class chain member whose tag matches, or null.
QvRxClass* classForTag(const QvDbObject* object, Qv::Int32 tag);
// Records the object's full state when undo asks for it.
void recordFullState(QvDbObject* object);
// Objects with this id in a transaction.
void transactionForgetObject(QvDbObject* object);
// Clone helpers.
Vstr::ErrorStatus cloneInto(const QvDbObject* source, QvDbObject* owner, QvDbObject*& clone,
                            QvDbIdMapping& idMap, bool isPrimary, QvDb::FilerType type);
}  // namespace QvDbInternal

// A live record of a symbol table by name, looked up without opening anything (the table may be
// open for write elsewhere).
QvDbObjectId qvdbFindRecord(QvDbObjectId tableId, const wchar_t* name);

// Case-insensitive name comparison of symbol tables.
bool qvdbSameName(const std::wstring& a, const std::wstring& b);
