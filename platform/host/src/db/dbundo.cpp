// Undo: the journal of a database, its groups, undo and redo.

#include "dbimpl.h"

#include <algorithm>

void QvDbDatabase::Impl::addRecord(QvDbUndoRecord record) {
    if (undo.sinkActive) {
        if (undo.sink != nullptr)
            undo.sink->push_back(std::move(record));
        return;
    }
    // A new change ends what could be redone.
    undo.redo.clear();
    if (undo.groups.empty() || undo.lastGroupClosed) {
        undo.groups.push_back({undo.records.size(), std::wstring()});
        undo.lastGroupClosed = false;
    }
    undo.records.push_back(std::move(record));
}

namespace {

// Opens an object for the restore of an undo record, whatever its open state, and puts that
// state back afterwards.
class UndoOpen {
  public:
    UndoOpen(QvDbObject* object, bool fullStateDone) : m_object(object), m_s(st(object)) {
        m_readCount = m_s.readCount;
        m_writeOpen = m_s.writeOpen;
        m_partial = m_s.partialUndo;
        m_s.readCount = 0;
        m_s.writeOpen = true;
        m_s.resetWriteOpenFlags();
        m_s.undoing = true;
        m_s.fullStateRecorded = fullStateDone;
    }
    ~UndoOpen() {
        QvDbInternal::endWriteOpen(m_object);
        m_s.undoing = false;
        m_s.resetWriteOpenFlags();
        m_s.readCount = m_readCount;
        m_s.writeOpen = m_writeOpen;
        m_s.partialUndo = m_partial;
        // An object still open for write must not record its state again for this open.
        m_s.fullStateRecorded = m_writeOpen;
    }
    UndoOpen(const UndoOpen&) = delete;
    UndoOpen& operator=(const UndoOpen&) = delete;

  private:
    QvDbObject* m_object;
    QvDbObject::State& m_s;
    int m_readCount;
    bool m_writeOpen;
    std::shared_ptr<QvDbMemoryFiler> m_partial;
};

void pushReverse(QvDbDatabase::Impl& d, QvDbUndoRecord record) {
    if (d.undo.sink != nullptr)
        d.undo.sink->push_back(std::move(record));
}

}  // namespace

Vstr::ErrorStatus QvDbInternal::applyUndoRecord(QvDbDatabase* db, QvDbUndoRecord& record) {
    QvDbDatabase::Impl& d = dbi(db);
    QvDbStub* stub = record.stub;
    if (stub == nullptr || stub->object == nullptr)
        return Vstr::eOk;  // the slot's object went (handed over): nothing to restore
    QvDbObject* object = stub->object.get();
    QvDbObject::State& s = st(object);
    switch (record.kind) {
        case QvDbUndoRecord::kFullState: {
            UndoOpen open(object, true);
            if (d.undo.sink != nullptr) {
                QvDbMemoryFiler now(QvDb::kUndoFiler, db);
                if (object->dwgOutFields(&now) == Vstr::eOk) {
                    QvDbUndoRecord reverse;
                    reverse.kind = QvDbUndoRecord::kFullState;
                    reverse.stub = stub;
                    reverse.bytes = now.buffer();
                    pushReverse(d, std::move(reverse));
                }
            }
            QvDbMemoryFiler filer(QvDb::kUndoFiler, db);
            filer.setBuffer(record.bytes);
            return object->dwgInFields(&filer);
        }
        case QvDbUndoRecord::kPartial: {
            if (!record.partial)
                return Vstr::eOk;
            UndoOpen open(object, false);
            QvDbMemoryFiler& filer = *record.partial;
            filer.rewind();
            const Qv::Int64 end = static_cast<Qv::Int64>(filer.size());
            Vstr::ErrorStatus es = Vstr::eOk;
            while (filer.tell() < end && filer.filerStatus() == Vstr::eOk) {
                Qv::Int32 tag = 0;
                if (filer.readInt32(&tag) != Vstr::eOk)
                    break;
                es = object->applyPartialUndo(&filer, QvDbInternal::classForTag(object, tag));
                if (es != Vstr::eOk)
                    break;
            }
            return es;
        }
        case QvDbUndoRecord::kErase: {
            QvDbUndoRecord reverse;
            reverse.kind = QvDbUndoRecord::kErase;
            reverse.stub = stub;
            reverse.erased = s.erased;
            pushReverse(d, std::move(reverse));
            if (s.erased != record.erased) {
                s.erased = record.erased;
                QvDbInternal::fireErased(object, record.erased);
            }
            return Vstr::eOk;
        }
        case QvDbUndoRecord::kAppend: {
            QvDbUndoRecord reverse;
            reverse.kind = QvDbUndoRecord::kUnappend;
            reverse.stub = stub;
            pushReverse(d, std::move(reverse));
            stub->unappended = true;
            QvDbInternal::notifyReactors(
                object, [](QvDbObjectReactor* r, const QvDbObject* o) { r->unappended(o); },
                [](QvDbObject* r, const QvDbObject* o) { r->unappended(o); });
            d.forEachReactor([&](QvDbDatabaseReactor* r) { r->objectUnAppended(db, object); });
            return Vstr::eOk;
        }
        case QvDbUndoRecord::kUnappend: {
            QvDbUndoRecord reverse;
            reverse.kind = QvDbUndoRecord::kAppend;
            reverse.stub = stub;
            pushReverse(d, std::move(reverse));
            stub->unappended = false;
            QvDbInternal::notifyReactors(
                object, [](QvDbObjectReactor* r, const QvDbObject* o) { r->reappended(o); },
                [](QvDbObject* r, const QvDbObject* o) { r->reappended(o); });
            d.forEachReactor([&](QvDbDatabaseReactor* r) { r->objectReAppended(db, object); });
            return Vstr::eOk;
        }
    }
    return Vstr::eOk;
}

namespace {

// Objects touched by the records must be closed while they are restored.
template <class Records>
Vstr::ErrorStatus checkClosed(const Records& records, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const QvDbStub* stub = records[i].stub;
        if (stub == nullptr || stub->object == nullptr)
            continue;
        const QvDbObject::State& s = st(stub->object.get());
        if (s.writeOpen)
            return Vstr::eWasOpenForWrite;
        if (s.readCount > 0)
            return Vstr::eWasOpenForRead;
    }
    return Vstr::eOk;
}

void pruneEmptyGroups(QvDbUndoLog& log) {
    while (!log.groups.empty() && log.groups.back().start >= log.records.size()) {
        log.groups.pop_back();
        log.lastGroupClosed = true;
    }
}

}  // namespace

void QvDbDatabase::disableUndoRecording(bool disable) {
    m_impl->undo.disabled = disable;
}

bool QvDbDatabase::undoRecording() const {
    return !m_impl->undo.disabled;
}

Vstr::ErrorStatus QvDbDatabase::beginUndoGroup(const wchar_t* commandName) {
    QvDbUndoLog& log = m_impl->undo;
    if (log.running)
        return Vstr::eNotApplicable;
    if (log.depth++ == 0) {
        const std::wstring name = commandName != nullptr ? commandName : L"";
        if (!log.groups.empty() && log.groups.back().start == log.records.size()) {
            log.groups.back().name = name;  // an empty group is reused
        } else {
            log.groups.push_back({log.records.size(), name});
        }
        log.lastGroupClosed = false;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::endUndoGroup() {
    QvDbUndoLog& log = m_impl->undo;
    if (log.depth == 0)
        return Vstr::eNotApplicable;
    if (--log.depth == 0)
        log.lastGroupClosed = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::undo(int groups) {
    QvDbUndoLog& log = m_impl->undo;
    if (log.running || log.depth > 0 || log.transactionMarks > 0)
        return Vstr::eNotApplicable;
    pruneEmptyGroups(log);
    if (log.groups.empty() || groups < 1)
        return Vstr::eNotApplicable;
    for (int n = 0; n < groups; ++n) {
        pruneEmptyGroups(log);
        if (log.groups.empty())
            break;
        const std::size_t start = log.groups.back().start;
        if (const Vstr::ErrorStatus es = checkClosed(log.records, start, log.records.size());
            es != Vstr::eOk)
            return es;
        std::vector<QvDbUndoRecord> reverse;
        log.running = true;
        log.sinkActive = true;
        log.sink = &reverse;
        for (std::size_t i = log.records.size(); i > start; --i)
            (void)QvDbInternal::applyUndoRecord(this, log.records[i - 1]);
        log.sink = nullptr;
        log.sinkActive = false;
        log.running = false;
        log.records.resize(start);
        log.groups.pop_back();
        log.lastGroupClosed = true;
        log.redo.push_back(std::move(reverse));
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::redo(int groups) {
    QvDbUndoLog& log = m_impl->undo;
    if (log.running || log.depth > 0 || log.transactionMarks > 0)
        return Vstr::eNotApplicable;
    if (log.redo.empty() || groups < 1)
        return Vstr::eNotApplicable;
    for (int n = 0; n < groups && !log.redo.empty(); ++n) {
        std::vector<QvDbUndoRecord> group = std::move(log.redo.back());
        log.redo.pop_back();
        if (const Vstr::ErrorStatus es = checkClosed(group, 0, group.size()); es != Vstr::eOk) {
            log.redo.push_back(std::move(group));
            return es;
        }
        std::vector<QvDbUndoRecord> again;
        log.running = true;
        log.sinkActive = true;
        log.sink = &again;
        for (std::size_t i = group.size(); i > 0; --i)
            (void)QvDbInternal::applyUndoRecord(this, group[i - 1]);
        log.sink = nullptr;
        log.sinkActive = false;
        log.running = false;
        if (!again.empty()) {
            log.groups.push_back({log.records.size(), std::wstring()});
            for (QvDbUndoRecord& r : again) log.records.push_back(std::move(r));
        }
        log.lastGroupClosed = true;
    }
    return Vstr::eOk;
}

bool QvDbDatabase::isUndoing() const {
    return m_impl->undo.running;
}

int QvDbDatabase::numberOfUndoGroups() const {
    const QvDbUndoLog& log = m_impl->undo;
    int n = 0;
    for (std::size_t i = 0; i < log.groups.size(); ++i) {
        const std::size_t end =
            i + 1 < log.groups.size() ? log.groups[i + 1].start : log.records.size();
        if (end > log.groups[i].start)
            ++n;
    }
    return n;
}

int QvDbDatabase::numberOfRedoGroups() const {
    return static_cast<int>(m_impl->undo.redo.size());
}

void QvDbDatabase::clearUndo() {
    QvDbUndoLog& log = m_impl->undo;
    log.records.clear();
    log.groups.clear();
    log.redo.clear();
    log.lastGroupClosed = true;
    // Inside a command the rest of its changes still form one group.
    if (log.depth > 0) {
        log.groups.push_back({0, std::wstring()});
        log.lastGroupClosed = false;
    }
    for (auto& entry : m_impl->stubs) {
        if (entry.second->object != nullptr)
            st(entry.second->object.get()).partialUndo.reset();
    }
}

bool qvdbIsUndoRunning() {
    for (QvDbDatabase* db : qvdbLiveDatabases())
        if (db->isUndoing())
            return true;
    return false;
}
