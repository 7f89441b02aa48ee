// The program as users run it: a child process on temporary folders, with the test module
// (vxapptest.qdx: a command with prompts and a stored class with a listing) and, when it can be
// loaded, the job settings module.

#include "apptest.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

using apptest::fileExists;
using apptest::lines;
using apptest::Outcome;
using apptest::readFile;
using apptest::TempDir;
using apptest::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Two records through the test module's command: comments, a name with blanks, points,
// numbers, keywords, Enter for defaults, local and global names.
constexpr const char* kRecordScript =
    "; records of the test module\n"
    "VXADD beam one          ; the name is the rest of the line\n"
    "1,2,0 3 Replace\n"
    "\n"
    "_VXTEST_ADD \"post\" @5,0\n"
    "\n"
    "k\n";

class Program : public ::testing::Test {
  protected:
    Outcome run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        env.push_back("VANTIX_HOME=" + (dir / "home"));
        return apptest::runProgram(args, env, dir);
    }

    // A run that must succeed; its failure shows what the program said.
    Outcome ok(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        Outcome r = run(args, std::move(env));
        EXPECT_EQ(r.status, 0) << "stderr: " << r.err << "\nstdout: " << r.out;
        return r;
    }

    std::string script(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        writeFile(path, text);
        return path;
    }

    TempDir dir;
};

TEST_F(Program, NewDrawingSavedReopenedAndSavedAgainGivesTheSameBytes) {
    ok({"--save", dir / "a.vxd"});
    ASSERT_TRUE(fileExists(dir / "a.vxd"));
    const Outcome listed = ok({"--open", dir / "a.vxd", "--list", "--save", dir / "b.vxd"});
    EXPECT_THAT(listed.out, HasSubstr("Named objects  QvDbDictionary  #"));
    EXPECT_EQ(readFile(dir / "a.vxd"), readFile(dir / "b.vxd"));
    EXPECT_EQ(listed.err, "");
}

TEST_F(Program, ScriptRecordsAreListedAfterReopeningWithTheModuleLoadedOnDemand) {
    const Outcome made = ok({"--load", "vxapptest", "--script", script("r.scr", kRecordScript),
                             "--save", dir / "r.vxd"});
    EXPECT_THAT(made.out, HasSubstr("Record beam one stored."));
    EXPECT_THAT(made.out, HasSubstr("Record post stored."));

    // No --load: the drawing's class names its module.
    const Outcome listed = ok({"--open", dir / "r.vxd", "--list"});
    const std::vector<std::string> out = lines(listed.out);
    const auto at = std::find_if(out.begin(), out.end(), [](const std::string& l) {
        return l.starts_with("  VXTEST  QvDbDictionary  #");
    });
    ASSERT_NE(at, out.end()) << listed.out;
    ASSERT_GE(out.end() - at, 9);
    EXPECT_THAT(at[1], StartsWith("    beam one  VxAppTestRecord  #"));
    EXPECT_EQ(at[2], "      Position 1,2,0");
    EXPECT_EQ(at[3], "      Tags");
    EXPECT_EQ(at[4], "        Main  3 values");
    EXPECT_THAT(at[5], StartsWith("    post  VxAppTestRecord  #"));
    EXPECT_EQ(at[6], "      Position 6,2,0") << "relative to the last point";
    EXPECT_EQ(at[8], "        Main  1 values") << "Enter took the default count";
}

TEST_F(Program, ModulesHearOfTheDrawingAndGoInReverseOrder) {
    const Outcome r = ok({"--load", "vxapptest", "--list"});
    const std::string& out = r.out;
    const std::size_t loaded = out.find("[vxapptest] loaded");
    const std::size_t opened = out.find("[vxapptest] drawing opened");
    const std::size_t listing = out.find("Named objects");
    const std::size_t closed = out.find("[vxapptest] drawing closed");
    const std::size_t unloaded = out.find("[vxapptest] unloaded");
    ASSERT_NE(unloaded, std::string::npos) << out;
    EXPECT_LT(loaded, opened);
    EXPECT_LT(opened, listing);
    EXPECT_LT(listing, closed);
    EXPECT_LT(closed, unloaded);
}

TEST_F(Program, WithoutItsModuleARecordIsKeptAsAProxyAndSurvivesASave) {
    ok({"--load", "vxapptest", "--script", script("r.scr", kRecordScript), "--save",
        dir / "r.vxd"});
    const std::string emptyFolder = dir / "nomodules";
    ASSERT_EQ(::mkdir(emptyFolder.c_str(), 0755), 0);
    const Outcome proxied = ok({"--open", dir / "r.vxd", "--list", "--save", dir / "p.vxd"},
                               {"VANTIX_MODULE_PATH=" + emptyFolder});
    EXPECT_THAT(proxied.out, HasSubstr("    beam one  VxAppTestRecord (proxy)  #"));
    EXPECT_THAT(proxied.out, HasSubstr("Module vxapptest of class VxAppTestRecord is not "
                                       "available"));
    EXPECT_THAT(proxied.out, Not(HasSubstr("Position")));

    const Outcome back = ok({"--open", dir / "p.vxd", "--list"});
    EXPECT_THAT(back.out, HasSubstr("        Main  3 values"));
}

TEST_F(Program, DxfExportReadsBackCleanInAnotherReader) {
    ok({"--load", "vxapptest", "--script", script("r.scr", kRecordScript), "--export-dxf",
        dir / "r.dxf"});
    const std::string checker = dir / "audit.py";
    writeFile(checker,
              "import sys, ezdxf\n"
              "doc = ezdxf.readfile(sys.argv[1])\n"
              "auditor = doc.audit()\n"
              "print('errors', len(auditor.errors))\n"
              "for e in auditor.errors: print('error', e.message)\n"
              "print('rootdict', ' '.join(sorted(doc.rootdict.keys())))\n");
    const std::string outPath = dir / "audit.out";
    const std::string command =
        "/usr/bin/python3 '" + checker + "' '" + (dir / "r.dxf") + "' > '" + outPath + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(outPath);
    const std::string report = readFile(outPath);
    EXPECT_THAT(report, HasSubstr("errors 0\n"));
    EXPECT_THAT(report, HasSubstr("VXTEST"));
}

// Each fault: one line on stderr, a non-zero exit, and the existing outputs untouched.
struct Fault {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the temporary folder
    std::string error;              // the line, with "@" for the folder
    bool prefixOnly = false;        // the line starts with error
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class ProgramFaults : public Program, public ::testing::WithParamInterface<Fault> {
  protected:
    std::string expand(const std::string& text) {
        std::string out;
        for (char c : text) out += c == '@' ? dir.path() : std::string(1, c);
        return out;
    }
};

TEST_P(ProgramFaults, OneLineNonZeroExitOutputsUntouched) {
    const Fault& f = GetParam();
    writeFile(dir / "out.vxd", "previous drawing");
    writeFile(dir / "out.dxf", "previous export");
    writeFile(dir / "bad.scr", "; fine so far\nVXADD one\nnot-a-point\n");
    writeFile(dir / "unknown.scr", "\nVXADD \"one\" 0,0 1 k\nFROBNICATE now\n");
    writeFile(dir / "truncated.vxd", "\x89VXD\r\n\x1a\n\x01");
    std::vector<std::string> args;
    for (const std::string& a : f.args) args.push_back(expand(a));
    args.insert(args.end(), {"--save", dir / "out.vxd", "--export-dxf", dir / "out.dxf"});

    const Outcome r = run(args);
    EXPECT_NE(r.status, 0);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    if (f.prefixOnly)
        EXPECT_THAT(err[0], StartsWith(expand(f.error)));
    else
        EXPECT_EQ(err[0], expand(f.error));
    EXPECT_EQ(readFile(dir / "out.vxd"), "previous drawing");
    EXPECT_EQ(readFile(dir / "out.dxf"), "previous export");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFaults,
    ::testing::Values(
        Fault{"MissingDrawing",
              {"--open", "@/missing.vxd"},
              "vantix: cannot open drawing @/missing.vxd: no such file"},
        Fault{"MissingScript",
              {"--load", "vxapptest", "--script", "@/missing.scr"},
              "vantix: cannot read script @/missing.scr: no such file"},
        Fault{"UnknownModule", {"--load", "nosuchmodule"}, "vantix: unknown module 'nosuchmodule'"},
        Fault{"UnknownCommand",
              {"--load", "vxapptest", "--script", "@/unknown.scr"},
              "vantix: @/unknown.scr:3: unknown command 'FROBNICATE'"},
        Fault{"RefusedAnswer",
              {"--load", "vxapptest", "--script", "@/bad.scr"},
              "vantix: @/bad.scr:3: 'not-a-point' is not a point"},
        Fault{"UnreadableDrawing",
              {"--open", "@/truncated.vxd"},
              "vantix: Cannot open drawing @/truncated.vxd: ",
              true},
        Fault{"NotAFile", {"--open", "@"}, "vantix: cannot open drawing @: not a regular file"},
        Fault{"UnknownOption",
              {"--frobnicate"},
              "vantix: unknown option '--frobnicate' (see vantix --help)"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(Program, AFailedSaveLeavesNoFileAndSaysWhy) {
    const Outcome r = run({"--save", dir / "no/such/folder/a.vxd"});
    EXPECT_NE(r.status, 0);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_THAT(err[0],
                StartsWith("vantix: Cannot save drawing " + (dir / "no/such/folder/a.vxd")));
    EXPECT_THAT(r.out, Not(HasSubstr("Cannot save"))) << "reported once, on stderr";
    EXPECT_FALSE(fileExists(dir / "no"));
}

TEST_F(Program, AFailedExportSaysWhyOnce) {
    const Outcome r = run({"--export-dxf", dir / "no/such/folder/a.dxf"});
    EXPECT_NE(r.status, 0);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_THAT(err[0], StartsWith("vantix: Cannot export DXF " + (dir / "no/such/folder/a.dxf")));
    EXPECT_THAT(r.out, Not(HasSubstr("Cannot export")));
    EXPECT_FALSE(fileExists(dir / "no"));
}

TEST_F(Program, SaveAndExportMustNotNameOneFile) {
    const Outcome r = run({"--save", dir / "x", "--export-dxf", dir / "./x"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "vantix: --save and --export-dxf name the same file " + (dir / "x") + "\n");
    EXPECT_FALSE(fileExists(dir / "x"));
}

TEST_F(Program, HelpAndNoArgumentsPrintUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{}}) {
        const Outcome r = ok(args);
        EXPECT_THAT(r.out, StartsWith("usage: vantix [--open FILE]"));
    }
}

// The job settings module prints its four lines when it comes and goes, and its drawing
// survives a save and a reopen.
TEST_F(Program, JobSettingsModuleLoadsAndUnloads) {
    void* module =
        ::dlopen((apptest::binFolder() + "/jobsettings.qdx").c_str(), RTLD_LAZY | RTLD_LOCAL);
    const bool hasEntry = module != nullptr && ::dlsym(module, "qvrxEntryPoint") != nullptr;
    if (module)
        ::dlclose(module);
    if (!hasEntry)
        GTEST_SKIP() << "jobsettings.qdx is not a loadable module in this build";

    const Outcome saved = ok({"--load", "jobsettings", "--save", dir / "A.vxd"});
    for (const char* piece :
         {"[jobsettings.qdx] Initialization...", "[jobsettings.qdx] Initialization done in ",
          "[jobsettings.qdx] Finalization...", "[jobsettings.qdx] Finalization done in "})
        EXPECT_THAT(saved.out, HasSubstr(piece));
    const Outcome listed = ok({"--open", dir / "A.vxd", "--list"});
    EXPECT_THAT(listed.out, HasSubstr("Named objects  QvDbDictionary  #"));
}

}  // namespace
