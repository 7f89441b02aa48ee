#pragma once
// Transactions: objects obtained through a transaction stay open until the transaction ends
// (then they are closed, with the usual notifications) or is aborted (then every change made
// to them and every object added since its start is undone). Transactions nest; one manager
// serves every database of the process.

#include <vector>

#include <qvhost/dbobject.h>

class QvDbTransaction : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbTransaction);
    ~QvDbTransaction() override;

    // Opens the object for the life of the transaction; opening it again (in any
    // transaction still active) gives the same object, upgraded to write when asked.
    Vstr::ErrorStatus getObject(QvDbObject*& object, QvDbObjectId id, QvDb::OpenMode mode,
                                bool openErased = false);
    // Objects held, in the order they were first obtained.
    int numObjects() const { return static_cast<int>(m_held.size()); }

    struct Held {
        QvDbObjectId id;
        QvDb::OpenMode mode;
    };
    const std::vector<Held>& held() const { return m_held; }

  private:
    friend class QvDbTransactionManager;
    QvDbTransaction() = default;
    std::vector<Held> m_held;
    std::vector<std::pair<QvDbDatabase*, std::size_t>> m_undoMarks;
};

class QvDbTransactionManager : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbTransactionManager);
    QvDbTransactionManager();
    ~QvDbTransactionManager() override;

    QvDbTransaction* startTransaction();
    // Ends (commits) the innermost transaction; its objects pass to the enclosing one, or are
    // closed when it was the outermost. eNotApplicable without an active transaction.
    Vstr::ErrorStatus endTransaction();
    Vstr::ErrorStatus abortTransaction();
    int numActiveTransactions() const { return static_cast<int>(m_stack.size()); }
    QvDbTransaction* topTransaction() const;
    // getObject on the innermost transaction; eNotApplicable without one.
    Vstr::ErrorStatus getObject(QvDbObject*& object, QvDbObjectId id, QvDb::OpenMode mode,
                                bool openErased = false);
    // Makes an object that was appended and is open for write part of the top transaction.
    Vstr::ErrorStatus addNewlyCreatedDBRObject(QvDbObject* object, bool add = true);

    // Host side: the entry of the active transaction that holds id (null when none does).
    QvDbTransaction::Held* heldEntry(QvDbObjectId id);
    // Host side: every database that records changes for a transaction.
    void noteDatabase(QvDbDatabase* db);
    void forgetDatabase(QvDbDatabase* db);

  private:
    std::vector<QvDbTransaction*> m_stack;
};

QvDbTransactionManager* qvdbTransactionManager();

// Starts a transaction and aborts it unless commit() was called.
class QvDbTransactionScope {
  public:
    QvDbTransactionScope() : m_transaction(qvdbTransactionManager()->startTransaction()) {}
    ~QvDbTransactionScope() {
        if (m_transaction != nullptr)
            (void)qvdbTransactionManager()->abortTransaction();
    }
    QvDbTransactionScope(const QvDbTransactionScope&) = delete;
    QvDbTransactionScope& operator=(const QvDbTransactionScope&) = delete;

    QvDbTransaction* transaction() const { return m_transaction; }
    Vstr::ErrorStatus commit() {
        if (m_transaction == nullptr)
            return Vstr::eNotApplicable;
        m_transaction = nullptr;
        return qvdbTransactionManager()->endTransaction();
    }

  private:
    QvDbTransaction* m_transaction;
};
