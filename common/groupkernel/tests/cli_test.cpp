// The kernel driven through the program: start-up messages, posting, filing with and without
// the modules, copy, erase, undo, refusals, the monitor and the DXF export.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "apptest.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Script(const std::string& name) {
    const char* source = std::getenv("VANTIX_SOURCE_DIR");
    return std::string(source != nullptr ? source : "../../..") +
           "/common/groupkernel/tests/data/" + name;
}

class CliTest : public ::testing::Test {
  protected:
    apptest::Outcome Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        return apptest::runProgram(args, env, m_dir);
    }
    apptest::Outcome RunProbe(std::vector<std::string> args) {
        args.insert(args.begin(), {"--load", "groupkernel", "--load", "kernelprobe"});
        return Run(args);
    }
    std::string At(const std::string& name) const { return m_dir / name; }
    apptest::TempDir m_dir;
};

int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++n;
    }
    return n;
}

TEST_F(CliTest, StartAndStopMessagesOnceEach) {
    const apptest::Outcome run = Run({"--load", "groupkernel"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out, "[groupkernel.qdx] Initialization...\n"), 1);
    EXPECT_EQ(Count(run.out, "[groupkernel.qdx] Finalization...\n"), 1);
    const std::regex done(R"(\[groupkernel\.qdx\] (Initialization|Finalization) done in \d+ ms\.)");
    EXPECT_EQ(std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), done),
                            std::sregex_iterator()),
              2);
}

TEST_F(CliTest, PostedDrawingCountsListsAndSavesUnchanged) {
    ASSERT_EQ(RunProbe({"--script", Script("post.scr"), "--save", At("a.vxd")}).status, 0);
    const apptest::Outcome count =
        RunProbe({"--open", At("a.vxd"), "--script", Script("count.scr")});
    ASSERT_EQ(count.status, 0) << count.err;
    EXPECT_THAT(count.out, HasSubstr("KProbePart: kept 3, live 3"));

    const apptest::Outcome list = Run({"--open", At("a.vxd"), "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::size_t dict = list.out.find("ZeFTDOKeepersDictionary");
    ASSERT_NE(dict, std::string::npos);
    EXPECT_NE(list.out.find("KProbePart", dict), std::string::npos);

    ASSERT_EQ(RunProbe({"--open", At("a.vxd"), "--save", At("b.vxd")}).status, 0);
    EXPECT_EQ(apptest::readFile(At("a.vxd")), apptest::readFile(At("b.vxd")));

    // Without the modules every kernel object is a proxy and is written back as it was read.
    ASSERT_EQ(
        Run({"--open", At("a.vxd"), "--save", At("c.vxd")}, {"VANTIX_MODULE_PATH=" + m_dir.path()})
            .status,
        0);
    EXPECT_EQ(apptest::readFile(At("a.vxd")), apptest::readFile(At("c.vxd")));
}

TEST_F(CliTest, CopyEraseUndo) {
    const apptest::Outcome run = RunProbe({"--script", Script("copy.scr")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_THAT(run.out, HasSubstr("KProbePart: kept 2, live 2"));
    EXPECT_THAT(run.out, HasSubstr("\nRepresentor - KProbeMdlPart"));
    EXPECT_THAT(run.out, HasSubstr("Number of representors: 1"));
}

TEST_F(CliTest, ErasedDrawingSavesReopensAndSavesTheSame) {
    const apptest::Outcome run = RunProbe({"--script", Script("erase.scr"), "--save", At("e.vxd")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("KProbePart: kept 3, live 0"));
    EXPECT_THAT(run.out, HasSubstr("ZeFTDOGroup: kept 1, live 0"));
    ASSERT_EQ(RunProbe({"--open", At("e.vxd"), "--save", At("f.vxd")}).status, 0);
    EXPECT_EQ(apptest::readFile(At("e.vxd")), apptest::readFile(At("f.vxd")));
}

TEST_F(CliTest, RefusedErasesAndTheMonitor) {
    for (const char* services : {"Off", "Refuse"}) {
        const std::string text = std::string("KPROBE_SERVICES On\nKPROBE_PART P1 0,0,0 1,1,1\n") +
                                 "KPROBE_SERVICES " + services +
                                 "\n_erase last\nKPROBE_COUNT KProbePart\n";
        apptest::writeFile(At("r.scr"), text);
        const apptest::Outcome run = RunProbe({"--script", At("r.scr")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("eNotApplicable")) << services;
        EXPECT_THAT(run.out, HasSubstr("KProbePart: kept 1, live 1")) << services;
    }
    struct Case {
        const char* monitor;
        const char* origin;
    };
    for (const Case& c : {Case{"0", "origin 0,0,0,"}, Case{"None", "origin 100,0,0,"},
                          Case{"1", "origin 100,0,0,"}, Case{"2", "origin 100,0,0,"}}) {
        apptest::writeFile(At("m.scr"),
                           std::string("KPROBE_SERVICES On\nKPROBE_PART P1 0,0,0 1,1,1\n") +
                               "KPROBE_MONITOR " + c.monitor +
                               "\n_move last 0,0,0 100,0,0\nKPROBE_SHOW P1\n");
        const apptest::Outcome run = RunProbe({"--script", At("m.scr")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.origin)) << c.monitor;
        if (std::string(c.monitor) == "0") {
            EXPECT_THAT(run.out, HasSubstr("status 431"));
        }
    }
}

TEST_F(CliTest, BadScriptAnswersFailWithOneLine) {
    for (const char* line :
         {"KPROBE_SHOW Nobody", "KPROBE_COUNT NoSuchClass", "KPROBE_SERVICES Maybe",
          "KPROBE_MONITOR 7", "KPROBE_DWGREP Nobody 3"}) {
        apptest::writeFile(At("bad.scr"), std::string("KPROBE_SERVICES On\n") + line + "\n");
        const apptest::Outcome run = RunProbe({"--script", At("bad.scr")});
        EXPECT_NE(run.status, 0) << line;
        EXPECT_THAT(run.err, HasSubstr("bad.scr:2")) << line;
    }
}

// --- Groups --------------------------------------------------------------------------------------

TEST_F(CliTest, GroupsListMarksSumsAndSurviveReopening) {
    const apptest::Outcome run =
        RunProbe({"--script", Script("groups.scr"), "--save", At("g.vxd")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::vector<std::string> lines = {"Count of members: 3",
                                            "Count of members: 2",
                                            "Count of connectors: 1",
                                            "Count of sub-groups: 2",
                                            "  Top, 1",
                                            "  Bottom, 2",
                                            "\nM1 2",
                                            "\nM2 1",
                                            "weight 6.6725 dims 1050,200,300"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.out;
        at = found + line.size();
    }
    const std::size_t members = run.out.find("Count of members: 3");
    const std::size_t next = run.out.find("Count of members: 2");
    EXPECT_EQ(Count(run.out.substr(members, next - members), "\n  KProbePart, 0x"), 3);

    ASSERT_EQ(RunProbe({"--open", At("g.vxd"), "--save", At("h.vxd")}).status, 0);
    EXPECT_EQ(apptest::readFile(At("g.vxd")), apptest::readFile(At("h.vxd")));
    ASSERT_EQ(
        Run({"--open", At("g.vxd"), "--save", At("i.vxd")}, {"VANTIX_MODULE_PATH=" + m_dir.path()})
            .status,
        0);
    EXPECT_EQ(apptest::readFile(At("g.vxd")), apptest::readFile(At("i.vxd")));

    apptest::writeFile(
        At("listing.scr"),
        "KPROBE_LIST G\nKPROBE_LIST A\nKPROBE_LIST S\nKPROBE_MARKS\nKPROBE_SUMS G\n");
    const apptest::Outcome again = RunProbe({"--open", At("g.vxd"), "--script", At("listing.scr")});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const std::string& line : lines) {
        EXPECT_THAT(again.out, HasSubstr(line));
    }
}

TEST_F(CliTest, ErasingAGroupEntityErasesItsPartsAndUndoBringsThemBack) {
    const apptest::Outcome undo = RunProbe({"--script", Script("undo.scr")});
    ASSERT_EQ(undo.status, 0) << undo.err << undo.out;
    EXPECT_THAT(undo.out, HasSubstr("KProbePart: kept 3, live 3"));
    EXPECT_THAT(undo.out, HasSubstr("ZeFTDOGroup: kept 1, live 1"));
    EXPECT_THAT(undo.out, HasSubstr("Count of members: 3"));
}

TEST_F(CliTest, MovingAGroupEntityMovesItsPartsUnlessTheMonitorHoldsIt) {
    const apptest::Outcome run = RunProbe({"--script", Script("move.scr")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_THAT(run.out, HasSubstr("P1: origin 100,0,0,"));
    EXPECT_THAT(run.out, HasSubstr("P4: origin 300,0,0,"));

    apptest::writeFile(At("held.scr"),
                       "KPROBE_MONITOR 0\n" + apptest::readFile(Script("move.scr")));
    const apptest::Outcome held = RunProbe({"--script", At("held.scr")});
    ASSERT_EQ(held.status, 0) << held.err << held.out;
    EXPECT_THAT(held.out, HasSubstr("P1: origin 0,0,0,"));
    EXPECT_THAT(held.out, Not(HasSubstr("cannot be moved")));
}

TEST_F(CliTest, GroupFixtureRefusesUnknownNamesAndKinds) {
    for (const char* line : {"KPROBE_GROUP Heap H -1", "KPROBE_LIST Nobody", "KPROBE_SUMS Nobody",
                             "KPROBE_CONNECT Nobody P1", "KPROBE_SUBGROUP Nobody Top"}) {
        apptest::writeFile(At("bad.scr"), std::string("KPROBE_SERVICES On\n") +
                                              "KPROBE_PART P1 0,0,0 1,1,1\n" + line + "\n");
        const apptest::Outcome run = RunProbe({"--script", At("bad.scr")});
        EXPECT_NE(run.status, 0) << line;
        EXPECT_THAT(run.err, HasSubstr("bad.scr:3")) << line;
    }
}

TEST_F(CliTest, GroupDrawingExportsToDxfThatAnotherReaderAudits) {
    ASSERT_EQ(RunProbe({"--script", Script("groups.scr"), "--export-dxf", At("g.dxf")}).status, 0);
    apptest::writeFile(At("audit.py"),
                       "import ezdxf, sys\n"
                       "d = ezdxf.readfile(sys.argv[1])\n"
                       "sys.exit(1 if d.audit().errors else 0)\n");
    const std::string command = "/usr/bin/python3 " + At("audit.py") + " " + At("g.dxf");
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(CliTest, DxfExportReadsInAnotherReader) {
    ASSERT_EQ(RunProbe({"--script", Script("post.scr"), "--export-dxf", At("a.dxf")}).status, 0);
    apptest::writeFile(At("check.py"),
                       "import ezdxf, sys\n"
                       "d = ezdxf.readfile(sys.argv[1])\n"
                       "a = d.audit()\n"
                       "ok = [c for c in d.classes if c.dxf.name == 'ZEFTDOKEEPER' and "
                       "c.dxf.app_name == 'groupkernel|Vantix']\n"
                       "sys.exit(0 if not a.errors and ok else 1)\n");
    const std::string command = "/usr/bin/python3 " + At("check.py") + " " + At("a.dxf");
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
