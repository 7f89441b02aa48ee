// Command scripts: how a script is cut into answers, and running scripts in-process against
// test commands (texts, points, numbers, keywords, entities) on a fresh drawing.

#include <vantix/script.h>

#include <qvhost/dbentity.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/qvut.h>

#include <testing/drawing.h>

#include "apptest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vantix::ScriptError;
using vantix::ScriptRunner;

// ---- parsing ----

struct Parsed {
    std::wstring text;
    int line;
};

std::vector<Parsed> parse(std::wstring_view script) {
    std::vector<QvEdAnswer> answers;
    ScriptError error;
    EXPECT_TRUE(vantix::parseScript(script, "t.scr", answers, error)) << error.text();
    std::vector<Parsed> out;
    for (const QvEdAnswer& a : answers) out.push_back({a.text, a.line});
    return out;
}

bool operator==(const Parsed& a, const Parsed& b) {
    return a.text == b.text && a.line == b.line;
}

void PrintTo(const Parsed& p, std::ostream* os) {
    *os << "'" << qvutToUtf8(p.text) << "'@" << p.line;
}

struct ParseCase {
    const wchar_t* script;
    std::vector<Parsed> answers;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << qvutToUtf8(c.script);
}

class ScriptParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParsing, GivesAnswersWithTheirLines) {
    EXPECT_EQ(parse(GetParam().script), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScriptParsing,
    ::testing::Values(ParseCase{L"ADD 1,2 Yes", {{L"ADD", 1}, {L"1,2", 1}, {L"Yes", 1}}},
                      ParseCase{L"ADD\n1,2\n\tYes  \n", {{L"ADD", 1}, {L"1,2", 2}, {L"Yes", 3}}},
                      ParseCase{L"ADD ; makes one\n; only a comment\n1,2;tight",
                                {{L"ADD", 1}, {L"1,2", 3}}},
                      ParseCase{L"ADD\n\n5\n", {{L"ADD", 1}, {L"", 2}, {L"5", 3}}},
                      ParseCase{L"ADD \"two words\" \"semi;colon\"",
                                {{L"ADD", 1}, {L"two words", 1}, {L"semi;colon", 1}}},
                      ParseCase{L"SAY \"a \"\"quoted\"\" word\" \"\"",
                                {{L"SAY", 1}, {L"a \"quoted\" word", 1}, {L"", 1}}},
                      ParseCase{L"ADD\r\n1,2\r\n", {{L"ADD", 1}, {L"1,2", 2}}},
                      ParseCase{L"\uFEFFADD", {{L"ADD", 1}}},
                      ParseCase{L"#1A last", {{L"#1A", 1}, {L"last", 1}}}));

TEST(ScriptParsingFaults, UnterminatedQuoteNamesItsLine) {
    std::vector<QvEdAnswer> answers;
    ScriptError error;
    EXPECT_FALSE(vantix::parseScript(L"ADD\nNAME \"open\nmore", "job.scr", answers, error));
    EXPECT_EQ(error.text(), "job.scr:2: unterminated quote");
}

TEST(ScriptParsingRest, TheRestOfALineKeepsItsBlanksWithoutTheComment) {
    std::vector<QvEdAnswer> answers;
    ScriptError error;
    ASSERT_TRUE(vantix::parseScript(L"NAME Main  beam 1   ; a comment\n\"last one\"", "t.scr",
                                    answers, error));
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[1].restOfLine, L"Main  beam 1");
    EXPECT_EQ(answers[3].restOfLine, L"1");
    EXPECT_EQ(answers[4].restOfLine, L"last one");
    EXPECT_EQ(answers[1].lineId, answers[3].lineId);
    EXPECT_NE(answers[1].lineId, answers[4].lineId);
}

// ---- running ----

struct Record {
    std::wstring name;
    QvGePoint3d position;
    int count = 0;
    std::wstring choice;
};

std::vector<Record> g_records;
std::vector<QvDbObjectId> g_picked;

// Name (spaces allowed), position, count (Enter: 1), and Keep/Replace (Enter: Replace).
void addCommand() {
    Record r;
    if (qvedGetString(1, L"\nName: ", r.name) != RTNORM)
        return;
    if (qvedGetPoint(nullptr, L"\nPosition: ", r.position) != RTNORM)
        return;
    r.count = 1;
    qvedInitGet(QVED_RSG_NONEG, nullptr);
    if (const int rc = qvedGetInt(L"\nCount <1>: ", &r.count); rc != RTNORM && rc != RTNONE)
        return;
    r.choice = L"Replace";
    qvedInitGet(0, L"Keep Replace");
    if (const int rc = qvedGetKword(L"\nExisting [Keep/Replace] <Replace>: ", r.choice);
        rc != RTNORM && rc != RTNONE)
        return;
    g_records.push_back(r);
}

void pickCommand() {
    QvDbObjectId id;
    QvGePoint3d pick;
    if (qvedEntSel(L"\nSelect: ", id, pick) == RTNORM)
        g_picked.push_back(id);
}

void failingCommand() {
    throw std::runtime_error("the tool broke");
}

class ScriptEntity : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(ScriptEntity);
};
QVRX_CONS_DEFINE_MEMBERS(ScriptEntity, QvDbEntity, 27, 50, 0, L"VXSCRIPTENTITY", L"vxscript|Vantix")

constexpr const wchar_t* kGroup = L"VXSCRIPTTEST";

class ScriptRun : public ::testing::Test {
  protected:
    void SetUp() override {
        g_records.clear();
        g_picked.clear();
        QvEdCommandStack* stack = qvedRegCmds();
        ASSERT_NE(stack, nullptr);
        ASSERT_EQ(stack->addCommand(kGroup, L"T_ADD", L"TADD", QVRX_CMD_MODAL, &addCommand),
                  Vstr::eOk);
        ASSERT_EQ(stack->addCommand(kGroup, L"T_PICK", L"TPICK", QVRX_CMD_MODAL, &pickCommand),
                  Vstr::eOk);
        ASSERT_EQ(stack->addCommand(kGroup, L"T_FAIL", L"TFAIL", QVRX_CMD_MODAL, &failingCommand),
                  Vstr::eOk);
    }
    void TearDown() override { (void)qvedRegCmds()->removeGroup(kGroup); }

    // Runs the script; empty when it ran through, else the error text.
    std::string run(std::wstring_view script) {
        ScriptRunner runner;
        ScriptError error;
        return runner.runText(script, "job.scr", error) ? std::string() : error.text();
    }

    QvCommandLineCapture commandLine;
    vxtest::FreshDrawing drawing;
};

TEST_F(ScriptRun, CommentsPointsKeywordsAndNames) {
    const std::string error =
        run(L"; two records\n"
            L"T_ADD Main beam 1 ; the name is the rest of the line\n"
            L"1,2,3 4 keep\n"
            L"\n"
            L"TADD\n"
            L"column\n"
            L"@1,1\n"
            L"\n"
            L"\n"
            L"_T_ADD \"quoted\" -5.5,0 0 R\n");
    ASSERT_EQ(error, "");
    ASSERT_EQ(g_records.size(), 3u);
    EXPECT_EQ(g_records[0].name, L"Main beam 1");
    EXPECT_EQ(g_records[0].position.z, 3);
    EXPECT_EQ(g_records[0].count, 4);
    EXPECT_EQ(g_records[0].choice, L"Keep");
    EXPECT_EQ(g_records[1].name, L"column");
    EXPECT_EQ(g_records[1].position.x, 2) << "relative to the last point";
    EXPECT_EQ(g_records[1].count, 1) << "Enter takes the default";
    EXPECT_EQ(g_records[1].choice, L"Replace");
    EXPECT_EQ(g_records[2].name, L"quoted");
    EXPECT_EQ(g_records[2].position.x, -5.5);
    EXPECT_EQ(g_records[2].choice, L"Replace");
    EXPECT_TRUE(commandLine.text().find(L"Command: TADD") != std::wstring::npos);
}

TEST_F(ScriptRun, EntitiesByHandleAndLast) {
    ScriptEntity::rxInit();
    qvrxBuildClassHierarchy();
    QvDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(qvdbOpenObject(space, drawing->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
    QvDbObjectId first, second;
    for (QvDbObjectId* id : {&first, &second}) {
        auto* e = new ScriptEntity();
        ASSERT_EQ(space->appendQvDbEntity(*id, e), Vstr::eOk);
        e->close();
    }
    space->close();
    const std::wstring script = L"T_PICK #" + first.handle().ascii() + L" TPICK last";
    ASSERT_EQ(run(script), "");
    EXPECT_EQ(g_picked, (std::vector<QvDbObjectId>{first, second}));
}

TEST_F(ScriptRun, FaultsNameTheirLine) {
    const struct {
        const wchar_t* script;
        std::string error;
    } cases[] = {
        {L"T_ADD \"a\" 1,2 3 Keep\n\nFROBNICATE 1", "job.scr:3: unknown command 'FROBNICATE'"},
        {L"T_ADD a\nabc", "job.scr:2: 'abc' is not a point"},
        {L"T_ADD a\n1,2\n-3", "job.scr:3: a negative value is not allowed here"},
        {L"T_ADD \"a\" 1,2 3 Maybe", "job.scr:1: 'Maybe' is not one of the keywords Keep/Replace"},
        {L"T_ADD \"a\" 1,2 3 Keep extra", "job.scr:1: unknown command 'extra'"},
        {L"T_ADD a\n1,2", "job.scr:1: command 'T_ADD' ran out of answers"},
        {L"TADD \"a\" 1,2 1 k\nT_FAIL", "job.scr:2: Command T_FAIL failed: the tool broke"},
        {L"T_PICK #FFFFFF", "job.scr:1: #FFFFFF is not an object of the drawing"},
        {L"_TADD", "job.scr:1: unknown command '_TADD'"},
        {L"T_ADD name 1,2 3 k", "job.scr:1: command 'T_ADD' ran out of answers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), c.error) << qvutToUtf8(c.script);
    }
    EXPECT_EQ(g_records.size(), 3u) << "only the commands that ran through";
}

TEST_F(ScriptRun, StopsAtTheFirstFault) {
    EXPECT_EQ(run(L"T_ADD \"a\" 1,2 1 k\nNOPE\nT_ADD \"b\" 1,2 1 k"),
              "job.scr:2: unknown command 'NOPE'");
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].name, L"a");
}

TEST_F(ScriptRun, AnEmptyScriptDoesNothing) {
    EXPECT_EQ(run(L""), "");
    EXPECT_EQ(run(L"\n\n; nothing\n"), "");
    EXPECT_TRUE(g_records.empty());
}

TEST_F(ScriptRun, TheOuterInputIsLeftAlone) {
    qvedPushInput(L"outer answer");
    ASSERT_EQ(run(L"T_ADD \"x\" 0,0 1 k"), "");
    std::wstring text;
    ASSERT_EQ(qvedGetString(0, L"", text), RTNORM);
    EXPECT_EQ(text, L"outer answer");
}

TEST_F(ScriptRun, FilesAreReadAsUtf8) {
    apptest::TempDir dir;
    const std::string path = dir / "job.scr";
    apptest::writeFile(path, "T_ADD Tr\xC3\xA4ger\n0,0 2 keep\n");
    ScriptRunner runner;
    ScriptError error;
    ASSERT_TRUE(runner.runFile(path, error)) << error.text();
    EXPECT_EQ(runner.commandsRun(), 1);
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].name, L"Tr\u00E4ger");

    EXPECT_FALSE(runner.runFile(dir / "missing.scr", error));
    EXPECT_EQ(error.text(), dir / "missing.scr: cannot read script: No such file or directory");
}

}  // namespace
