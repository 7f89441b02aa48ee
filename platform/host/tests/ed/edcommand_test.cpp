// The registered-commands stack, running commands by name (with the editor's reactors), the
// arguments of qvedCommand, and the listing protocol.

#include <qvhost/dbdict.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/qved.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>

#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kGroup = L"EDCMDTEST";
constexpr const wchar_t* kOtherGroup = L"EDCMDTEST2";

void noop() {}
void otherNoop() {}

// What the test commands saw.
std::vector<std::wstring> g_seen;

void readPointAndWord() {
    QvGePoint3d p;
    if (qvedGetPoint(nullptr, L"\nPoint: ", p) != RTNORM) {
        g_seen.push_back(L"no point");
        return;
    }
    g_seen.push_back(qvutFormat(L"%g,%g,%g", p.x, p.y, p.z));
    std::wstring word;
    if (qvedGetString(0, L"\nWord: ", word) == RTNORM)
        g_seen.push_back(word);
}

void readTwoWords() {
    for (int i = 0; i < 2; ++i) {
        std::wstring word;
        if (qvedGetString(0, L"", word) == RTNORM)
            g_seen.push_back(word);
    }
}

void throwing() {
    throw std::runtime_error("out of bolts");
}

void whoAmI() {
    const wchar_t* name = nullptr;
    if (qvedGetCName(&name) == RTNORM)
        g_seen.push_back(name);
    g_seen.push_back(std::to_wstring(qvedCommandDepth()));
}

void nested() {
    g_seen.push_back(L"outer " + std::to_wstring(qvedCommand(RTSTR, L"WHOAMI", 0)));
}

class Watcher : public QvEditorReactor {
  public:
    std::vector<std::wstring> log;
    void commandWillStart(const wchar_t* n) override { log.push_back(L"start " + std::wstring(n)); }
    void commandEnded(const wchar_t* n) override { log.push_back(L"end " + std::wstring(n)); }
    void commandCancelled(const wchar_t* n) override {
        log.push_back(L"cancel " + std::wstring(n));
    }
    void commandFailed(const wchar_t* n) override { log.push_back(L"fail " + std::wstring(n)); }
};

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen.clear();
        stack = qvedRegCmds();
        ASSERT_NE(stack, nullptr);
        qvedEditor()->addReactor(&watcher);
    }
    void TearDown() override {
        qvedEditor()->removeReactor(&watcher);
        (void)stack->removeGroup(kGroup);
        (void)stack->removeGroup(kOtherGroup);
    }
    void add(const wchar_t* global, const wchar_t* local, QvRxFunctionPtr fn,
             Qv::Int32 flags = QVRX_CMD_MODAL) {
        ASSERT_EQ(stack->addCommand(kGroup, global, local, flags, fn), Vstr::eOk);
    }

    QvEdCommandStack* stack = nullptr;
    Watcher watcher;
    QvCommandLineCapture quiet;
    QvEdScriptedInput input;
};

TEST_F(CommandTest, StackIsFiledInTheRegistryWithTheHostCommands) {
    EXPECT_EQ(stack, qvrxSysRegistry()->at(L"VSTR_REGISTERED_COMMANDS"));
    EXPECT_NE(stack->lookupGlobalCmd(L"REGEN"), nullptr);
    EXPECT_EQ(qvedCommand(RTSTR, L"_regenall", 0), RTNORM);
}

TEST_F(CommandTest, AddRefusesBadNamesAndDuplicatesInAGroup) {
    add(L"EDT_ONE", L"eins", &noop);
    const struct {
        const wchar_t* global;
        const wchar_t* local;
        QvRxFunctionPtr fn;
        Vstr::ErrorStatus expected;
    } cases[] = {
        {L"EDT_TWO", L"zwei", nullptr, Vstr::eInvalidInput},
        {L"", L"zwei", &noop, Vstr::eInvalidInput},
        {nullptr, L"zwei", &noop, Vstr::eInvalidInput},
        {L"EDT TWO", L"zwei", &noop, Vstr::eInvalidInput},
        {L"_EDT_TWO", L"zwei", &noop, Vstr::eInvalidInput},
        {L"'EDT_TWO", L"zwei", &noop, Vstr::eInvalidInput},
        {L"EDT_TWO", L"zw ei", &noop, Vstr::eInvalidInput},
        {L"edt_one", L"zwei", &noop, Vstr::eDuplicateKey},
        {L"EDT_TWO", L"EINS", &noop, Vstr::eDuplicateKey},
        {L"EDT_TWO", L"zwei", &noop, Vstr::eOk},
        {L"EDT_THREE", nullptr, &noop, Vstr::eOk},  // the local name is the global one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stack->addCommand(kGroup, c.global, c.local, 0, c.fn), c.expected)
            << (c.global ? qvutToUtf8(c.global) : "(null)");
    }
    EXPECT_EQ(stack->commandsOfGroup(kGroup).size(), 3u);
    ASSERT_NE(stack->lookupLocalCmd(L"EDT_THREE"), nullptr);
    EXPECT_EQ(stack->addCommand(nullptr, L"X", L"X", 0, &noop), Vstr::eInvalidInput);
}

TEST_F(CommandTest, LookupByGlobalLocalAndTypedNames) {
    add(L"EDT_LINE", L"linie", &noop, QVRX_CMD_TRANSPARENT | QVRX_CMD_REDRAW);
    add(L"EDT_KREIS", L"EDT_LINE_LOCAL", &noop);
    const QvEdCommand* line = stack->lookupGlobalCmd(L"edt_line");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->localName(), L"linie");
    EXPECT_STREQ(line->commandGroup(), kGroup);
    EXPECT_EQ(line->commandFlags(), QVRX_CMD_TRANSPARENT | QVRX_CMD_REDRAW);
    EXPECT_EQ(line->functionCode(), -1);

    EXPECT_EQ(stack->lookupLocalCmd(L"LINIE"), line);
    EXPECT_EQ(stack->lookupLocalCmd(L"EDT_LINE"), nullptr);
    EXPECT_EQ(stack->lookupTypedCmd(L"linie"), line);
    EXPECT_EQ(stack->lookupTypedCmd(L"EDT_LINE"), line) << "global after local";
    EXPECT_EQ(stack->lookupTypedCmd(L"_EDT_LINE"), line);
    EXPECT_EQ(stack->lookupTypedCmd(L"_linie"), nullptr) << "'_' asks for a global name";
    EXPECT_EQ(stack->lookupTypedCmd(L"'_edt_line"), line);
    EXPECT_EQ(stack->lookupTypedCmd(L""), nullptr);
    EXPECT_EQ(stack->lookupTypedCmd(nullptr), nullptr);
}

TEST_F(CommandTest, TheGroupAddedLastIsSearchedFirst) {
    add(L"EDT_SAME", L"EDT_SAME", &noop);
    ASSERT_EQ(stack->addCommand(kOtherGroup, L"EDT_SAME", L"EDT_SAME", 0, &otherNoop), Vstr::eOk);
    EXPECT_EQ(stack->lookupGlobalCmd(L"EDT_SAME")->functionAddr(), &otherNoop);
    EXPECT_EQ(stack->groupNames().front(), kOtherGroup);

    ASSERT_EQ(stack->popGroupToTop(kGroup), Vstr::eOk);
    EXPECT_EQ(stack->lookupGlobalCmd(L"EDT_SAME")->functionAddr(), &noop);

    ASSERT_EQ(stack->removeGroup(kGroup), Vstr::eOk);
    EXPECT_EQ(stack->lookupGlobalCmd(L"EDT_SAME")->functionAddr(), &otherNoop);
    EXPECT_EQ(stack->removeGroup(kGroup), Vstr::eKeyNotFound);

    ASSERT_EQ(stack->removeCmd(kOtherGroup, L"edt_same"), Vstr::eOk);
    EXPECT_EQ(stack->lookupGlobalCmd(L"EDT_SAME"), nullptr);
    EXPECT_EQ(stack->removeCmd(kOtherGroup, L"EDT_SAME"), Vstr::eKeyNotFound);
}

TEST_F(CommandTest, RunningTellsTheReactorsHowTheCommandEnded) {
    add(L"EDT_POINT", L"EDT_POINT", &readPointAndWord);
    add(L"EDT_THROW", L"EDT_THROW", &throwing);

    input.queue().push(L"1,2,3");
    input.queue().push(L"word");
    std::wstring reason;
    EXPECT_EQ(qvedRunCommand(L"edt_point", &reason), RTNORM);
    EXPECT_EQ(qvedRunCommand(L"EDT_POINT", &reason), RTCAN) << "no answers left";
    EXPECT_EQ(reason, L"Command EDT_POINT was cancelled.");
    EXPECT_EQ(qvedRunCommand(L"EDT_THROW", &reason), RTERROR);
    EXPECT_EQ(reason, L"Command EDT_THROW failed: out of bolts");
    EXPECT_EQ(qvedRunCommand(L"EDT_NONE", &reason), RTERROR);
    EXPECT_EQ(reason, L"Unknown command \"EDT_NONE\".");

    EXPECT_EQ(watcher.log, (std::vector<std::wstring>{L"start EDT_POINT", L"end EDT_POINT",
                                                      L"start EDT_POINT", L"cancel EDT_POINT",
                                                      L"start EDT_THROW", L"fail EDT_THROW"}));
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"1,2,3", L"word", L"no point"}));
    EXPECT_EQ(qvedCommandDepth(), 0);
}

TEST_F(CommandTest, ArgumentsComeBeforeQueuedAnswersAndLeftoversGo) {
    add(L"EDT_POINT", L"EDT_POINT", &readPointAndWord);
    input.queue().push(L"queued");
    const double point[3] = {4, 5, 6};
    EXPECT_EQ(
        qvedCommand(RTSTR, L"EDT_POINT", RT3DPOINT, point, RTSTR, L"given", RTSTR, L"left over", 0),
        RTNORM);
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"4,5,6", L"given"}));
    ASSERT_EQ(input.queue().size(), 1u) << "the command's unread argument is dropped";
    EXPECT_EQ(input.queue().front().text, L"queued");

    g_seen.clear();
    const double flat[2] = {1.5, -2};
    EXPECT_EQ(qvedCommand(RTSTR, L"EDT_POINT", RTPOINT, flat, RTSHORT, 7, RTNONE), RTNORM);
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"1.5,-2,0", L"7"}));
    EXPECT_EQ(input.queue().size(), 1u);
}

TEST_F(CommandTest, APauseLetsOneQueuedAnswerThrough) {
    add(L"EDT_TWO", L"EDT_TWO", &readTwoWords);
    input.queue().push(L"from the script");
    input.queue().push(L"later");
    EXPECT_EQ(qvedCommand(RTSTR, L"EDT_TWO", RTSTR, L"\\", RTSTR, L"second", 0), RTNORM);
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"from the script", L"second"}));
    ASSERT_EQ(input.queue().size(), 1u);
    EXPECT_EQ(input.queue().front().text, L"later");

    g_seen.clear();
    EXPECT_EQ(qvedCommand({L"EDT_TWO", L"a", L"b", L"c"}), RTNORM);
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(input.queue().size(), 1u);
}

TEST_F(CommandTest, BadArgumentListsAreRejected) {
    add(L"EDT_TWO", L"EDT_TWO", &readTwoWords);
    EXPECT_EQ(qvedCommand(RTSTR, L"EDT_TWO", 4711, 1, 0), RTREJ);
    EXPECT_EQ(qvedCommand(RTSTR, L"EDT_TWO", RTPOINT, static_cast<const double*>(nullptr), 0),
              RTREJ);
    EXPECT_EQ(qvedCommand(0), RTREJ);
    EXPECT_EQ(qvedCommand(RTSTR, L"\\", 0), RTREJ);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(watcher.log.empty());
}

TEST_F(CommandTest, NestedCommandsKnowTheirNames) {
    add(L"WHOAMI", L"WHOAMI", &whoAmI);
    add(L"EDT_NESTED", L"EDT_NESTED", &nested);
    const wchar_t* name = L"unchanged";
    EXPECT_EQ(qvedGetCName(&name), RTERROR);
    EXPECT_EQ(qvedRunCommand(L"EDT_NESTED"), RTNORM);
    EXPECT_EQ(g_seen, (std::vector<std::wstring>{L"WHOAMI", L"2", L"outer 5100"}));
    EXPECT_EQ(watcher.log, (std::vector<std::wstring>{L"start EDT_NESTED", L"start WHOAMI",
                                                      L"end WHOAMI", L"end EDT_NESTED"}));
}

TEST_F(CommandTest, PaperSpaceRefusesCommandsThatNeedModelSpace) {
    add(L"EDT_MODELONLY", L"EDT_MODELONLY", &whoAmI, QVRX_CMD_NOPAPERSPACE);
    add(L"EDT_ANYWHERE", L"EDT_ANYWHERE", &whoAmI);
    vxtest::FreshDrawing drawing;
    EXPECT_EQ(qvedRunCommand(L"EDT_MODELONLY"), RTNORM);
    ASSERT_EQ(drawing->setTilemode(false), Vstr::eOk);
    ASSERT_NE(drawing->currentSpaceId(), drawing->modelSpaceId());
    std::wstring reason;
    EXPECT_EQ(qvedRunCommand(L"EDT_MODELONLY", &reason), RTERROR);
    EXPECT_EQ(reason, L"Command EDT_MODELONLY is not allowed in paper space.");
    EXPECT_EQ(qvedRunCommand(L"EDT_ANYWHERE"), RTNORM);
}

// ---- listing protocol ----

class EdListed : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(EdListed);
    int parts = 0;
};
QVRX_CONS_DEFINE_MEMBERS(EdListed, QvDbObject, 27, 50, 0, L"EDLISTED", L"edtest|Vantix")

class EdListedList : public QvEdListProtocol {
  public:
    void list(const QvDbObject* object, std::vector<QvEdListLine>& lines) const override {
        const EdListed* listed = EdListed::cast(object);
        if (listed->parts < 0)
            throw std::runtime_error("bad parts");
        lines.push_back({0, L"parts " + std::to_wstring(listed->parts)});
        lines.push_back({-3, L"clamped"});
    }
};

TEST(ListProtocol, ObjectsListThroughTheirClass) {
    EdListed::rxInit();
    qvrxBuildClassHierarchy();
    QvRxClass* cls = EdListed::desc();
    ASSERT_NE(cls, nullptr);
    EdListed object;
    EXPECT_TRUE(qvedListObject(&object).empty()) << "no protocol yet";
    cls->addX(QvEdListProtocol::desc(), new EdListedList());

    object.parts = 3;
    std::vector<QvEdListLine> lines = qvedListObject(&object);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, L"parts 3");
    EXPECT_EQ(lines[1].depth, 0);

    object.parts = -1;
    lines = qvedListObject(&object);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"(listing failed: bad parts)");

    EXPECT_TRUE(qvedListObject(nullptr).empty());
    QvDbDictionary plain;
    EXPECT_TRUE(qvedListObject(&plain).empty());
    delete cls->delX(QvEdListProtocol::desc());
}

}  // namespace
