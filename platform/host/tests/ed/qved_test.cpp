// The editor object: it is the host's event object and also tells editor reactors about
// commands, saves and system variables.

#include <qvhost/gemat3d.h>
#include <qvhost/qved.h>
#include <qvhost/rxdict.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CommandWatcher : public QvEditorReactor {
  public:
    std::vector<std::wstring> log;
    void commandWillStart(const wchar_t* name) override { log.push_back(L"start " + text(name)); }
    void commandEnded(const wchar_t* name) override { log.push_back(L"end " + text(name)); }
    void commandCancelled(const wchar_t* name) override { log.push_back(L"cancel " + text(name)); }
    void commandFailed(const wchar_t* name) override { log.push_back(L"fail " + text(name)); }
    void beginDwgOpen(const wchar_t* name) override { log.push_back(L"open " + text(name)); }
    void beginSave(QvDbDatabase*, const wchar_t* name) override {
        log.push_back(L"save " + text(name));
    }
    void saveComplete(QvDbDatabase*, const wchar_t* name) override {
        log.push_back(L"saved " + text(name));
    }
    void sysVarChanged(const wchar_t* name, bool ok) override {
        log.push_back(L"var " + text(name) + (ok ? L" ok" : L" failed"));
    }
    void pickfirstModified() override { log.push_back(L"pickfirst"); }
    void beginQuit() override { log.push_back(L"quit"); }
    void databaseConstructed(QvDbDatabase*) override { log.push_back(L"constructed"); }

  private:
    static std::wstring text(const wchar_t* s) { return s ? s : L"(null)"; }
};

class PlainReactor : public QvRxEventReactor {
  public:
    int constructed = 0;
    void databaseConstructed(QvDbDatabase*) override { ++constructed; }
};

TEST(Editor, IsTheRegistryEntryAndTheEventObject) {
    QvEditor* editor = qvedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(static_cast<QvRxEvent*>(editor), qvrxEvent());
    EXPECT_EQ(editor->isA(), QvEditor::desc());
    EXPECT_TRUE(editor->isKindOf(QvRxEvent::desc()));
}

TEST(Editor, EditorNotificationsReachOnlyEditorReactors) {
    CommandWatcher watcher;
    PlainReactor plain;
    QvEditor* editor = qvedEditor();
    editor->addReactor(&watcher);
    editor->addReactor(&plain);

    editor->fireCommandWillStart(L"ZEFS_wf");
    editor->fireCommandEnded(L"ZEFS_wf");
    editor->fireCommandCancelled(L"_move");
    editor->fireCommandFailed(nullptr);
    editor->fireBeginDwgOpen(L"a.vxd");
    editor->fireBeginSave(nullptr, L"b.vxd");
    editor->fireSaveComplete(nullptr, L"b.vxd");
    editor->fireSysVarChanged(L"OSMODE", true);
    editor->firePickfirstModified();
    editor->fireBeginQuit();
    // Host-wide notifications reach both kinds.
    qvrxEvent()->fireDatabaseConstructed(nullptr);

    EXPECT_EQ(watcher.log, (std::vector<std::wstring>{
                               L"start ZEFS_wf", L"end ZEFS_wf", L"cancel _move", L"fail (null)",
                               L"open a.vxd", L"save b.vxd", L"saved b.vxd", L"var OSMODE ok",
                               L"pickfirst", L"quit", L"constructed"}));
    EXPECT_EQ(plain.constructed, 1);
    editor->removeReactor(&watcher);
    editor->removeReactor(&plain);
}

TEST(Editor, ReactorLeavingDuringACommandEventIsSafe) {
    class Leaver : public QvEditorReactor {
      public:
        int ended = 0;
        void commandEnded(const wchar_t*) override {
            ++ended;
            qvedEditor()->removeReactor(this);
        }
    };
    Leaver leaver;
    CommandWatcher watcher;
    qvedEditor()->addReactor(&leaver);
    qvedEditor()->addReactor(&watcher);
    qvedEditor()->fireCommandEnded(L"A");
    qvedEditor()->fireCommandEnded(L"B");
    EXPECT_EQ(leaver.ended, 1);
    EXPECT_EQ(watcher.log, (std::vector<std::wstring>{L"end A", L"end B"}));
    qvedEditor()->removeReactor(&watcher);
}

TEST(Editor, ReactorClassesAreRegistered) {
    CommandWatcher watcher;
    EXPECT_EQ(watcher.isA(), QvEditorReactor::desc());
    EXPECT_TRUE(watcher.isKindOf(QvRxEventReactor::desc()));
    PlainReactor plain;
    EXPECT_EQ(QvEditorReactor::cast(&plain), nullptr);
}

}  // namespace

namespace {

TEST(CurrentUcs, IsTheWorldUntilSetAndRefusesSingularMatrices) {
    QvGeMatrix3d ucs;
    ucs.setToTranslation(QvGeVector3d(1.0, 2.0, 3.0));
    ASSERT_EQ(qvedGetCurrentUCS(ucs), Vstr::eOk);
    EXPECT_TRUE(ucs.isEqualTo(QvGeMatrix3d::kIdentity));

    QvGeMatrix3d moved;
    moved.setToTranslation(QvGeVector3d(10.0, 0.0, 0.0));
    ASSERT_EQ(qvedSetCurrentUCS(moved), Vstr::eOk);
    QvGeMatrix3d singular;
    singular.setToScaling(0.0);
    EXPECT_EQ(qvedSetCurrentUCS(singular), Vstr::eInvalidInput);
    ASSERT_EQ(qvedGetCurrentUCS(ucs), Vstr::eOk);
    EXPECT_TRUE(ucs.isEqualTo(moved));
    QvGeMatrix3d ofDrawing;
    ASSERT_EQ(qvdbUcsMatrix(ofDrawing), Vstr::eOk);
    EXPECT_TRUE(ofDrawing.isEqualTo(moved));

    ASSERT_EQ(qvedSetCurrentUCS(QvGeMatrix3d::kIdentity), Vstr::eOk);
}

}  // namespace
