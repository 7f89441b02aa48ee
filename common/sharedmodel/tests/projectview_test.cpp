// The projectview program end to end: front sections, shortened columns and a drawing that
// another DXF reader accepts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

fs::path programDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

ProgramRun runCommand(const std::string& command) {
    ProgramRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return r;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) r.out += buffer.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ProgramRun projectview(const std::string& arguments) {
    return runCommand((programDir() / "projectview").string() + " " + arguments);
}

struct FlagSum {
    int count = 0;
    double length = 0.0;
};

std::map<int, FlagSum> flagSums(const std::string& out) {
    std::map<int, FlagSum> sums;
    const std::regex line(R"(flags 0x([0-9A-F]{4}): (\d+) polylines, length (\S+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        sums[std::stoi((*it)[1], nullptr, 16)] = {std::stoi((*it)[2]), std::stod((*it)[3])};
    return sums;
}

class ProjectViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "projectviewXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // The drawing exported by vantix and read by ezdxf: the audit's errors, then per layer the
    // number of light polylines and their vertex counts.
    std::string readBack(const std::string& vxd) {
        const std::string dxf = (m_dir / "out.dxf").string();
        const ProgramRun exported = runCommand((programDir() / "vantix").string() + " --open " +
                                               vxd + " --export-dxf " + dxf);
        EXPECT_EQ(exported.exitCode, 0) << exported.out;
        const fs::path script = m_dir / "read.py";
        std::ofstream(script) << "import sys, ezdxf, collections\n"
                                 "doc = ezdxf.readfile(sys.argv[1])\n"
                                 "print('errors', len(doc.audit().errors))\n"
                                 "per = collections.defaultdict(list)\n"
                                 "for e in doc.modelspace().query('LWPOLYLINE'):\n"
                                 "    per[e.dxf.layer].append(len(e))\n"
                                 "for k in sorted(per):\n"
                                 "    print(k, len(per[k]), sorted(set(per[k])))\n";
        const ProgramRun r = runCommand("/usr/bin/python3 " + script.string() + " " + dxf);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return r.out;
    }
    fs::path m_dir;
};

TEST_F(ProjectViewTest, BadCommandLines) {
    for (const char* args : {"--frame", "--frame 2 --view 0,0,0 --save x.vxd",
                             "--frame 2 --strap 1,2,3 --save x", "--frame 2 --bogus 1 --save x"}) {
        const ProgramRun r = projectview(args);
        EXPECT_EQ(r.exitCode, 3) << args << "\n" << r.out;
    }
}

TEST_F(ProjectViewTest, FrontSectionOutlinesOfTheColumns) {
    const std::string vxd = (m_dir / "s.vxd").string();
    const ProgramRun r = projectview(
        "--frame 20 --view 0,0,-1 --front-plane 0,0,3000,0,0,-1 "
        "--hatches 0 --save " +
        vxd);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("items: 20\n"), std::string::npos) << r.out;
    const auto sums = flagSums(r.out);
    ASSERT_EQ(sums.count(0x0105), 1u) << r.out;
    EXPECT_EQ(sums.at(0x0105).count, 20);
    const std::string back = readBack(vxd);
    EXPECT_NE(back.find("errors 0\n"), std::string::npos) << back;
    EXPECT_NE(back.find("F0105 20 [12]\n"), std::string::npos) << back;
}

TEST_F(ProjectViewTest, ShortenedColumnsGetBreakLines) {
    const std::string vxd = (m_dir / "b.vxd").string();
    const ProgramRun r =
        projectview("--frame 5 --view 0,1,0 --strap 0,0,1000,0,0,5000 --save " + vxd);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto sums = flagSums(r.out);
    ASSERT_EQ(sums.count(0x0018), 1u) << r.out;
    // Of the five columns (grid 3 x 2) seen along +Y, the two of the back row stand right behind
    // two of the front row: their cut ends are hidden and get no break line. The three seen
    // get one at each cut: the outline's 200 and the margin at both ends.
    EXPECT_EQ(sums.at(0x0018).count, 6);
    EXPECT_NEAR(sums.at(0x0018).length, 6 * 230.0, 1e-6);
    bool overlapped = false;
    for (const auto& [flags, sum] : sums)
        overlapped = overlapped || ((flags & 0x80) != 0 && (flags & 0x10) == 0);
    EXPECT_TRUE(overlapped) << r.out;
}

TEST_F(ProjectViewTest, FrameDrawingReadsBackLayerByLayer) {
    const std::string vxd = (m_dir / "f.vxd").string();
    const ProgramRun r = projectview("--frame 20 --save " + vxd);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto sums = flagSums(r.out);
    ASSERT_FALSE(sums.empty()) << r.out;
    const std::string back = readBack(vxd);
    EXPECT_NE(back.find("errors 0\n"), std::string::npos) << back;
    for (const auto& [flags, sum] : sums) {
        char layer[16];
        std::snprintf(layer, sizeof layer, "F%04X %d ", flags, sum.count);
        EXPECT_NE(back.find(layer), std::string::npos) << layer << "\n" << back;
    }
}

}  // namespace
