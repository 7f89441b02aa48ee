// Event reactors: every notification reaches the reactors, and reactors may come and go while
// a notification is running.

#include <qvhost/rxevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QvDbDatabase* fakeDatabase(int& storage) {
    return reinterpret_cast<QvDbDatabase*>(&storage);
}

QvDbIdMapping& fakeIdMap() {
    alignas(16) static unsigned char storage[64];
    return *reinterpret_cast<QvDbIdMapping*>(storage);
}

// Writes one line per notification: its name and which databases it got.
class Recorder : public QvRxEventReactor {
  public:
    Recorder(std::vector<std::string>& log, std::string name, QvDbDatabase* a, QvDbDatabase* b)
        : m_log(log), m_name(std::move(name)), m_a(a), m_b(b) {}

    void dwgFileOpened(QvDbDatabase* db, const wchar_t* fileName) override {
        note("dwgFileOpened", db, nullptr, fileName && std::wstring(fileName) == L"a.vxd");
    }
    void initialDwgFileOpenComplete(QvDbDatabase* db) override {
        note("initialDwgFileOpenComplete", db);
    }
    void databaseConstructed(QvDbDatabase* db) override { note("databaseConstructed", db); }
    void databaseToBeDestroyed(QvDbDatabase* db) override { note("databaseToBeDestroyed", db); }
    void beginDeepClone(QvDbDatabase* to, QvDbIdMapping& map) override {
        note("beginDeepClone", to, nullptr, &map == &fakeIdMap());
    }
    void beginDeepCloneXlation(QvDbIdMapping& map, Vstr::ErrorStatus* status) override {
        note("beginDeepCloneXlation", nullptr, nullptr, &map == &fakeIdMap() && status);
        if (refuseXlation)
            *status = Vstr::eNotApplicable;
    }
    void abortDeepClone(QvDbIdMapping& map) override {
        note("abortDeepClone", nullptr, nullptr, &map == &fakeIdMap());
    }
    void endDeepClone(QvDbIdMapping& map) override {
        note("endDeepClone", nullptr, nullptr, &map == &fakeIdMap());
    }
    void beginWblock(QvDbDatabase* to, QvDbDatabase* from) override {
        note("beginWblock", to, from);
    }
    void otherWblock(QvDbDatabase* to, QvDbIdMapping& map, QvDbDatabase* from) override {
        note("otherWblock", to, from, &map == &fakeIdMap());
    }
    void endWblock(QvDbDatabase* db) override { note("endWblock", db); }
    void otherInsert(QvDbDatabase* to, QvDbIdMapping& map, QvDbDatabase* from) override {
        note("otherInsert", to, from, &map == &fakeIdMap());
    }
    void endInsert(QvDbDatabase* db) override { note("endInsert", db); }

    bool refuseXlation = false;

  private:
    std::string which(QvDbDatabase* db) const {
        return db == m_a ? "A" : db == m_b ? "B" : db ? "?" : "-";
    }
    void note(const char* what, QvDbDatabase* first, QvDbDatabase* second = nullptr,
              bool argumentsRight = true) {
        m_log.push_back(m_name + ":" + what + "(" + which(first) + which(second) +
                        (argumentsRight ? ")" : " wrong)"));
    }

    std::vector<std::string>& m_log;
    std::string m_name;
    QvDbDatabase* m_a;
    QvDbDatabase* m_b;
};

class RxEventTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(qvrxEvent()->numReactors(), m_reactorsBefore); }

    int m_storage[2] = {};
    QvDbDatabase* a = fakeDatabase(m_storage[0]);
    QvDbDatabase* b = fakeDatabase(m_storage[1]);
    std::vector<std::string> log;
    int m_reactorsBefore = qvrxEvent()->numReactors();
};

struct Notification {
    std::function<void(QvRxEvent&, QvDbDatabase*, QvDbDatabase*)> fire;
    std::string expected;
};

TEST_F(RxEventTest, EveryNotificationReachesEveryReactorInOrder) {
    const std::vector<Notification> notifications = {
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase*) { e.fireDwgFileOpened(x, L"a.vxd"); },
         "dwgFileOpened(A-)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase*) { e.fireInitialDwgFileOpenComplete(x); },
         "initialDwgFileOpenComplete(A-)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase*) { e.fireDatabaseConstructed(x); },
         "databaseConstructed(A-)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase* y) { e.fireDatabaseToBeDestroyed(y); },
         "databaseToBeDestroyed(B-)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase* y) { e.fireBeginDeepClone(y, fakeIdMap()); },
         "beginDeepClone(B-)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase*) {
             EXPECT_EQ(e.fireBeginDeepCloneXlation(fakeIdMap()), Vstr::eOk);
         },
         "beginDeepCloneXlation(--)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase*) { e.fireAbortDeepClone(fakeIdMap()); },
         "abortDeepClone(--)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase*) { e.fireEndDeepClone(fakeIdMap()); },
         "endDeepClone(--)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase* y) { e.fireBeginWblock(x, y); },
         "beginWblock(AB)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase* y) {
             e.fireOtherWblock(x, fakeIdMap(), y);
         },
         "otherWblock(AB)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase*) { e.fireEndWblock(x); }, "endWblock(A-)"},
        {[](QvRxEvent& e, QvDbDatabase* x, QvDbDatabase* y) {
             e.fireOtherInsert(y, fakeIdMap(), x);
         },
         "otherInsert(BA)"},
        {[](QvRxEvent& e, QvDbDatabase*, QvDbDatabase* y) { e.fireEndInsert(y); }, "endInsert(B-)"},
    };
    Recorder first(log, "1", a, b);
    Recorder second(log, "2", a, b);
    qvrxEvent()->addReactor(&first);
    qvrxEvent()->addReactor(&second);
    for (const Notification& n : notifications) {
        log.clear();
        n.fire(*qvrxEvent(), a, b);
        EXPECT_EQ(log, (std::vector<std::string>{"1:" + n.expected, "2:" + n.expected}));
    }
    qvrxEvent()->removeReactor(&first);
    qvrxEvent()->removeReactor(&second);
}

TEST_F(RxEventTest, AddingTwiceKeepsOneRegistration) {
    Recorder reactor(log, "r", a, b);
    qvrxEvent()->addReactor(&reactor);
    qvrxEvent()->addReactor(&reactor);
    qvrxEvent()->addReactor(nullptr);
    EXPECT_EQ(qvrxEvent()->numReactors(), m_reactorsBefore + 1);
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_EQ(log.size(), 1u);
    qvrxEvent()->removeReactor(&reactor);
    EXPECT_FALSE(qvrxEvent()->hasReactor(&reactor));
    qvrxEvent()->removeReactor(&reactor);  // not there: nothing happens
}

// Removes reactors (itself or others) or adds one while it is being told.
class Meddler : public QvRxEventReactor {
  public:
    std::function<void()> onConstructed;
    int calls = 0;
    void databaseConstructed(QvDbDatabase*) override {
        ++calls;
        if (onConstructed)
            onConstructed();
    }
};

TEST_F(RxEventTest, ReactorMayRemoveItselfWhileNotified) {
    Meddler self;
    Meddler after;
    self.onConstructed = [&] { qvrxEvent()->removeReactor(&self); };
    qvrxEvent()->addReactor(&self);
    qvrxEvent()->addReactor(&after);
    qvrxEvent()->fireDatabaseConstructed(a);
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(after.calls, 2);
    qvrxEvent()->removeReactor(&after);
}

TEST_F(RxEventTest, ReactorRemovedByAnotherIsNotCalledAgain) {
    Meddler remover;
    auto victim = std::make_unique<Meddler>();
    remover.onConstructed = [&] { victim.reset(); };  // deleted: it takes itself out
    qvrxEvent()->addReactor(&remover);
    qvrxEvent()->addReactor(victim.get());
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(qvrxEvent()->numReactors(), m_reactorsBefore + 1);
    qvrxEvent()->removeReactor(&remover);
}

TEST_F(RxEventTest, ReactorAddedWhileNotifiedHearsTheNextRound) {
    Meddler adder;
    Meddler late;
    adder.onConstructed = [&] { qvrxEvent()->addReactor(&late); };
    qvrxEvent()->addReactor(&adder);
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_EQ(late.calls, 0);
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_EQ(late.calls, 1);
    qvrxEvent()->removeReactor(&adder);
    qvrxEvent()->removeReactor(&late);
}

TEST_F(RxEventTest, DeletedReactorLeavesTheEventObject) {
    {
        Recorder forgotten(log, "f", a, b);
        qvrxEvent()->addReactor(&forgotten);
        EXPECT_EQ(qvrxEvent()->numReactors(), m_reactorsBefore + 1);
    }
    EXPECT_EQ(qvrxEvent()->numReactors(), m_reactorsBefore);
    qvrxEvent()->fireDatabaseConstructed(a);
    EXPECT_TRUE(log.empty());
}

TEST_F(RxEventTest, RefusedTranslationStopsTheRound) {
    Recorder first(log, "1", a, b);
    Recorder second(log, "2", a, b);
    first.refuseXlation = true;
    qvrxEvent()->addReactor(&first);
    qvrxEvent()->addReactor(&second);
    EXPECT_EQ(qvrxEvent()->fireBeginDeepCloneXlation(fakeIdMap()), Vstr::eNotApplicable);
    EXPECT_EQ(log, std::vector<std::string>{"1:beginDeepCloneXlation(--)"});
    qvrxEvent()->removeReactor(&first);
    qvrxEvent()->removeReactor(&second);
}

TEST_F(RxEventTest, ReactorsAreRuntimeObjects) {
    Recorder reactor(log, "r", a, b);
    EXPECT_NE(QvRxEventReactor::cast(&reactor), nullptr);
    EXPECT_EQ(reactor.isA(), QvRxEventReactor::desc());
    EXPECT_NE(QvRxEvent::cast(qvrxEvent()), nullptr);
}

}  // namespace
