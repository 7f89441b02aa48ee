// The host's editing commands for scripts: copy, move, erase, undo and list of one object named
// by handle or "last"; refusals by the object print one line and end the command normally.

#include <qvhost/db.h>
#include <qvhost/dbents.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/qvut.h>

#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A point that refuses to be erased and hands every transformation on.
class StubbornPoint : public QvDbPoint {
  public:
    using QvDbPoint::QvDbPoint;
    Vstr::ErrorStatus subErase(bool) override { return Vstr::eNotApplicable; }
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d&) override { return Vstr::eTransformHandedOn; }
};

class EditingCommands : public vxtest::DrawingTest {
  protected:
    QvDbObjectId append(QvDbEntity* entity) {
        QvDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(qvdbOpenObject(ms, db()->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(ms->appendQvDbEntity(id, entity), Vstr::eOk);
        EXPECT_EQ(entity->close(), Vstr::eOk);
        EXPECT_EQ(ms->close(), Vstr::eOk);
        // The undo of a later command must not take this one back as well.
        (void)db()->beginUndoGroup(L"SETUP");
        (void)db()->endUndoGroup();
        return id;
    }
    QvDbObjectIdArray modelSpace() {
        QvDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(qvdbOpenObject(ms, db()->modelSpaceId(), QvDb::kForRead), Vstr::eOk);
        QvDbObjectIdArray ids = ms->entityIds(false);
        EXPECT_EQ(ms->close(), Vstr::eOk);
        return ids;
    }
    QvGePoint3d startOf(QvDbObjectId id) {
        QvDbLine* line = nullptr;
        EXPECT_EQ(qvdbOpenObject(line, id, QvDb::kForRead), Vstr::eOk);
        const QvGePoint3d p = line != nullptr ? line->startPoint() : QvGePoint3d();
        if (line != nullptr) {
            EXPECT_EQ(line->close(), Vstr::eOk);
        }
        return p;
    }
    int run(std::vector<std::wstring> items) {
        out.clear();
        return qvedCommand(items);
    }
    static std::wstring handleOf(QvDbObjectId id) { return L"#" + id.handle().ascii(); }

    QvCommandLineCapture out;
    QvEdScriptedInput input;
};

TEST_F(EditingCommands, CopyMakesAMovedCloneThatBecomesTheLastEntity) {
    const QvDbObjectId line = append(new QvDbLine({0, 0, 0}, {1, 0, 0}));
    ASSERT_EQ(run({L"_COPY", L"last", L"0,0,0", L"1000,0,0"}), RTNORM) << qvutToUtf8(out.text());
    const QvDbObjectIdArray ids = modelSpace();
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], line);
    EXPECT_EQ(startOf(line), QvGePoint3d(0, 0, 0));
    EXPECT_EQ(startOf(ids[1]), QvGePoint3d(1000, 0, 0));

    // Moving "last" moves the copy; by handle the original.
    ASSERT_EQ(run({L"_MOVE", L"last", L"0,0,0", L"0,5,0"}), RTNORM);
    ASSERT_EQ(run({L"_MOVE", handleOf(line), L"1,1,0", L"2,1,0"}), RTNORM);
    EXPECT_EQ(startOf(ids[1]), QvGePoint3d(1000, 5, 0));
    EXPECT_EQ(startOf(line), QvGePoint3d(1, 0, 0));
}

TEST_F(EditingCommands, EraseAndUndoTakeTheLastCommandBack) {
    const QvDbObjectId first = append(new QvDbLine({0, 0, 0}, {1, 0, 0}));
    const QvDbObjectId second = append(new QvDbLine({0, 1, 0}, {1, 1, 0}));
    ASSERT_EQ(run({L"_ERASE", L"last"}), RTNORM);
    EXPECT_TRUE(second.isErased());
    // "last" is now the first line.
    ASSERT_EQ(run({L"_ERASE", L"last"}), RTNORM);
    EXPECT_TRUE(first.isErased());
    ASSERT_EQ(run({L"_UNDO"}), RTNORM);
    EXPECT_FALSE(first.isErased());
    EXPECT_TRUE(second.isErased());
    ASSERT_EQ(run({L"_UNDO"}), RTNORM);
    EXPECT_FALSE(second.isErased());
    EXPECT_EQ(modelSpace().length(), 2);
}

TEST_F(EditingCommands, RefusalsPrintOneLineWithTheStatusAndChangeNothing) {
    const QvDbObjectId id = append(new StubbornPoint(QvGePoint3d(3, 4, 0)));
    struct Case {
        std::vector<std::wstring> items;
        const char* line;
    };
    const Case cases[] = {
        {{L"_ERASE", L"last"}, "cannot be erased (status 2, eNotApplicable)."},
        {{L"_MOVE", L"last", L"0,0,0", L"5,0,0"}, "cannot be moved (status 431, "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.items), RTNORM) << c.line;
        const std::string text = qvutToUtf8(out.text());
        EXPECT_NE(text.find("Object " + qvutToUtf8(handleOf(id)) + " " + c.line), std::string::npos)
            << text;
    }
    EXPECT_FALSE(id.isErased());
    QvDbPoint* point = nullptr;
    ASSERT_EQ(qvdbOpenObject(point, id, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(point->position(), QvGePoint3d(3, 4, 0));
    EXPECT_EQ(point->close(), Vstr::eOk);
}

TEST_F(EditingCommands, ListPrintsTheEntityAndNothingSelectedFails) {
    const QvDbObjectId id = append(new QvDbLine({0, 0, 0}, {1, 0, 0}));
    ASSERT_EQ(run({L"_LIST", L"last"}), RTNORM);
    const std::string text = qvutToUtf8(out.text());
    EXPECT_NE(text.find("QvDbLine"), std::string::npos) << text;
    EXPECT_NE(text.find("Handle = " + qvutToUtf8(id.handle().ascii())), std::string::npos) << text;

    // A point finds nothing without graphics: the command fails with a reason.
    std::wstring reason;
    qvedPushInput(L"1,1,0");
    EXPECT_EQ(qvedRunCommand(L"_LIST", &reason), RTERROR);
    EXPECT_NE(reason.find(L"nothing selected"), std::wstring::npos);

    // With nothing left to take back, undo says so.
    db()->clearUndo();
    ASSERT_EQ(run({L"_UNDO"}), RTNORM);
    EXPECT_NE(out.text().find(L"Nothing to undo"), std::wstring::npos);
}

}  // namespace
