#pragma once
// Host-wide notifications about drawings and cloning. Reactors register with qvrxEvent(); the
// database fires the notifications. The editor (qvhost/qved.h) is the same object, so a reactor
// added to the editor hears these notifications too.

#include <qvhost/rxobject.h>
#include <qvhost/status.h>

#include <vector>

class QvDbDatabase;
class QvDbIdMapping;

// Every notification does nothing unless overridden. A reactor that is deleted while still
// registered takes itself out of the host's event object.
class QvRxEventReactor : public QvRxObject {
    QVRX_DECLARE_MEMBERS(QvRxEventReactor);

  public:
    QvRxEventReactor() = default;
    ~QvRxEventReactor() override;

    virtual void dwgFileOpened(QvDbDatabase* db, const wchar_t* fileName) {}
    virtual void initialDwgFileOpenComplete(QvDbDatabase* db) {}
    virtual void databaseConstructed(QvDbDatabase* db) {}
    virtual void databaseToBeDestroyed(QvDbDatabase* db) {}

    virtual void beginDeepClone(QvDbDatabase* to, QvDbIdMapping& idMap) {}
    // A reactor may refuse the id translation by setting *status; the clone is then aborted.
    virtual void beginDeepCloneXlation(QvDbIdMapping& idMap, Vstr::ErrorStatus* status) {}
    virtual void abortDeepClone(QvDbIdMapping& idMap) {}
    virtual void endDeepClone(QvDbIdMapping& idMap) {}

    virtual void beginWblock(QvDbDatabase* to, QvDbDatabase* from) {}
    virtual void otherWblock(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from) {}
    virtual void endWblock(QvDbDatabase* db) {}

    virtual void otherInsert(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from) {}
    virtual void endInsert(QvDbDatabase* db) {}
};

// Holds reactors (not owned) and tells them in the order they were added. A reactor removed
// during a notification is not called again in that round; one added during a notification
// hears the next one.
class QvRxEvent : public QvRxObject {
    QVRX_DECLARE_MEMBERS(QvRxEvent);

  public:
    QvRxEvent() = default;
    ~QvRxEvent() override = default;
    QvRxEvent(const QvRxEvent&) = delete;
    QvRxEvent& operator=(const QvRxEvent&) = delete;

    // Adding a reactor twice keeps one registration.
    void addReactor(QvRxEventReactor* reactor);
    void removeReactor(QvRxEventReactor* reactor);
    bool hasReactor(const QvRxEventReactor* reactor) const;
    int numReactors() const { return static_cast<int>(m_reactors.size()); }

    void fireDwgFileOpened(QvDbDatabase* db, const wchar_t* fileName);
    void fireInitialDwgFileOpenComplete(QvDbDatabase* db);
    void fireDatabaseConstructed(QvDbDatabase* db);
    void fireDatabaseToBeDestroyed(QvDbDatabase* db);

    void fireBeginDeepClone(QvDbDatabase* to, QvDbIdMapping& idMap);
    // Stops at the first reactor that sets a failure and returns it; eOk when none did.
    [[nodiscard]] Vstr::ErrorStatus fireBeginDeepCloneXlation(QvDbIdMapping& idMap);
    void fireAbortDeepClone(QvDbIdMapping& idMap);
    void fireEndDeepClone(QvDbIdMapping& idMap);

    void fireBeginWblock(QvDbDatabase* to, QvDbDatabase* from);
    void fireOtherWblock(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from);
    void fireEndWblock(QvDbDatabase* db);

    void fireOtherInsert(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from);
    void fireEndInsert(QvDbDatabase* db);

  protected:
    // Calls fn on every reactor registered when the round starts and still registered when its
    // turn comes.
    template <class Fn>
    void forEachReactor(Fn&& fn) {
        const std::vector<QvRxEventReactor*> round = m_reactors;
        for (QvRxEventReactor* reactor : round) {
            if (hasReactor(reactor))
                fn(reactor);
        }
    }
    // Same, stopping as soon as fn answers false.
    template <class Fn>
    void forEachReactorWhile(Fn&& fn) {
        const std::vector<QvRxEventReactor*> round = m_reactors;
        for (QvRxEventReactor* reactor : round) {
            if (hasReactor(reactor) && !fn(reactor))
                return;
        }
    }

  private:
    std::vector<QvRxEventReactor*> m_reactors;
};

// The host's event object; never null.
QvRxEvent* qvrxEvent();
