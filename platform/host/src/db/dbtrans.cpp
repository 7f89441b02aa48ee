// Transactions: objects held open until the end, changes taken back on abort.

#include "dbimpl.h"

#include <algorithm>

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbTransaction, QvRxObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbTransactionManager, QvRxObject)

QvDbTransactionManager* qvdbTransactionManager() {
    static QvDbTransactionManager manager;
    return &manager;
}

QvDbTransaction::~QvDbTransaction() = default;

QvDbTransactionManager::QvDbTransactionManager() = default;

QvDbTransactionManager::~QvDbTransactionManager() {
    for (QvDbTransaction* t : m_stack) delete t;
}

QvDbTransaction* QvDbTransactionManager::startTransaction() {
    auto* t = new QvDbTransaction();
    for (QvDbDatabase* db : qvdbLiveDatabases()) {
        QvDbUndoLog& log = dbi(db).undo;
        t->m_undoMarks.emplace_back(db, log.records.size());
        ++log.transactionMarks;
    }
    m_stack.push_back(t);
    return t;
}

QvDbTransaction* QvDbTransactionManager::topTransaction() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

namespace {

// The transaction entry that holds id, if any.
QvDbTransaction::Held* findHeld(std::vector<QvDbTransaction*>& stack, QvDbObjectId id) {
    for (QvDbTransaction* t : stack) {
        auto& held = const_cast<std::vector<QvDbTransaction::Held>&>(t->held());
        for (QvDbTransaction::Held& h : held)
            if (h.id == id)
                return &h;
    }
    return nullptr;
}

// Drops the records a transaction made when they are not wanted for undo.
void trimToMark(QvDbUndoLog& log, std::size_t mark) {
    if (mark >= log.records.size())
        return;
    log.records.resize(mark);
    while (!log.groups.empty() && log.groups.back().start >= log.records.size())
        log.groups.pop_back();
    if (log.groups.empty())
        log.lastGroupClosed = true;
}

}  // namespace

Vstr::ErrorStatus QvDbTransactionManager::getObject(QvDbObject*& object, QvDbObjectId id,
                                                    QvDb::OpenMode mode, bool openErased) {
    object = nullptr;
    QvDbTransaction* top = topTransaction();
    if (top == nullptr)
        return Vstr::eNotApplicable;
    return top->getObject(object, id, mode, openErased);
}

Vstr::ErrorStatus QvDbTransaction::getObject(QvDbObject*& object, QvDbObjectId id,
                                             QvDb::OpenMode mode, bool openErased) {
    object = nullptr;
    if (id.isNull())
        return Vstr::eNullObjectId;
    QvDbTransactionManager* manager = qvdbTransactionManager();
    // Already held by an active transaction: the same object, upgraded when asked.
    QvDbObject* existing = stubObject(id);
    QvDbTransaction::Held* held = nullptr;
    if (existing != nullptr && st(existing).transactionHolds > 0)
        held = manager->heldEntry(id);
    if (held != nullptr) {
        QvDbObject::State& s = st(existing);
        if (s.erased && !openErased)
            return Vstr::eWasErased;
        if (mode == QvDb::kForWrite && !s.writeOpen) {
            if (s.readCount > 1)
                return Vstr::eWasOpenForRead;
            s.readCount = 0;
            s.writeOpen = true;
            s.resetWriteOpenFlags();
            held->mode = QvDb::kForWrite;
        }
        object = existing;
        return Vstr::eOk;
    }
    QvDbObject* opened = nullptr;
    const Vstr::ErrorStatus es = qvdbOpenQvDbObject(opened, id, mode, openErased);
    if (es != Vstr::eOk)
        return es;
    if (mode == QvDb::kForNotify) {
        object = opened;
        return Vstr::eOk;
    }
    ++st(opened).transactionHolds;
    m_held.push_back({id, mode});
    object = opened;
    return Vstr::eOk;
}

QvDbTransaction::Held* QvDbTransactionManager::heldEntry(QvDbObjectId id) {
    return findHeld(m_stack, id);
}

Vstr::ErrorStatus QvDbTransactionManager::addNewlyCreatedDBRObject(QvDbObject* object, bool add) {
    QvDbTransaction* top = topTransaction();
    if (top == nullptr)
        return Vstr::eNotApplicable;
    if (object == nullptr)
        return Vstr::eNullPtr;
    const QvDbObjectId id = object->objectId();
    if (id.isNull())
        return Vstr::eNotInDatabase;
    QvDbObject::State& s = st(object);
    auto& held = top->m_held;
    auto it = std::find_if(held.begin(), held.end(),
                           [&](const QvDbTransaction::Held& h) { return h.id == id; });
    if (add) {
        if (it != held.end() || findHeld(m_stack, id) != nullptr)
            return Vstr::eOk;
        if (s.openCount() == 0)
            return Vstr::eNotOpenForRead;
        // The creator's open passes to the transaction.
        ++s.transactionHolds;
        held.push_back({id, s.writeOpen ? QvDb::kForWrite : QvDb::kForRead});
        return Vstr::eOk;
    }
    if (it == held.end())
        return Vstr::eKeyNotFound;
    held.erase(it);
    if (s.transactionHolds > 0)
        --s.transactionHolds;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbTransactionManager::endTransaction() {
    if (m_stack.empty())
        return Vstr::eNotApplicable;
    std::unique_ptr<QvDbTransaction> t(m_stack.back());
    m_stack.pop_back();
    if (!m_stack.empty()) {
        // The enclosing transaction takes the objects over.
        for (const QvDbTransaction::Held& h : t->m_held) m_stack.back()->m_held.push_back(h);
    } else {
        for (auto it = t->m_held.rbegin(); it != t->m_held.rend(); ++it) {
            QvDbObject* obj = stubObject(it->id);
            if (obj == nullptr)
                continue;
            QvDbObject::State& s = st(obj);
            if (s.transactionHolds > 0)
                --s.transactionHolds;
            (void)QvDbInternal::closeObject(obj);
        }
    }
    for (auto& [db, mark] : t->m_undoMarks) {
        QvDbUndoLog& log = dbi(db).undo;
        if (log.transactionMarks > 0)
            --log.transactionMarks;
        // With undo off the records were kept only for a possible abort.
        if (log.disabled && log.transactionMarks == 0)
            trimToMark(log, mark);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbTransactionManager::abortTransaction() {
    if (m_stack.empty())
        return Vstr::eNotApplicable;
    std::unique_ptr<QvDbTransaction> t(m_stack.back());
    m_stack.pop_back();
    // Release the holds without the notifications of a change: the changes are taken back.
    for (auto it = t->m_held.rbegin(); it != t->m_held.rend(); ++it) {
        QvDbObject* obj = stubObject(it->id);
        if (obj == nullptr)
            continue;
        QvDbObject::State& s = st(obj);
        if (s.transactionHolds > 0)
            --s.transactionHolds;
        if (s.writeOpen) {
            s.writeOpen = false;
        } else if (s.readCount > 0) {
            --s.readCount;
        }
        if (s.openCount() == 0) {
            s.isNew = false;
            s.resetWriteOpenFlags();
            QvDbInternal::notifyReactors(
                obj, [](QvDbObjectReactor* r, const QvDbObject* o) { r->cancelled(o); },
                [](QvDbObject* r, const QvDbObject* o) { r->cancelled(o); });
        }
    }
    for (auto& [db, mark] : t->m_undoMarks) {
        QvDbUndoLog& log = dbi(db).undo;
        if (mark < log.records.size()) {
            log.sinkActive = true;
            log.sink = nullptr;
            log.running = true;
            for (std::size_t i = log.records.size(); i > mark; --i)
                (void)QvDbInternal::applyUndoRecord(db, log.records[i - 1]);
            log.running = false;
            log.sinkActive = false;
            trimToMark(log, mark);
        }
        if (log.transactionMarks > 0)
            --log.transactionMarks;
    }
    return Vstr::eOk;
}

void QvDbTransactionManager::noteDatabase(QvDbDatabase*) {}

void QvDbTransactionManager::forgetDatabase(QvDbDatabase* db) {
    for (QvDbTransaction* t : m_stack) {
        auto& marks = t->m_undoMarks;
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [&](const auto& m) { return m.first == db; }),
                    marks.end());
        auto& held = t->m_held;
        held.erase(
            std::remove_if(held.begin(), held.end(),
                           [&](const QvDbTransaction::Held& h) { return h.id.database() == db; }),
            held.end());
    }
}
