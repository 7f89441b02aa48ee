// The solidbuild program end to end: 3D faces, host solids with the mesher's retry ladder, saved
// creators, and its DXF read back by another reader.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sharedmodel/solidcreator.h"
#include "solid_fixtures.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

fs::path programDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

ProgramRun run(const std::string& arguments) {
    ProgramRun r;
    const std::string command = (programDir() / "solidbuild").string() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return r;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) r.out += buffer.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class SolidBuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "solidbuildXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = m_dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path m_dir;
};

std::vector<double> conversions(const std::string& out) {
    std::vector<double> tolerances;
    const std::regex line(R"(conversion \d+ distance (\S+) )");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        tolerances.push_back(std::stod((*it)[1]));
    return tolerances;
}

std::string faceLine(const std::array<QvGePoint3d, 4>& q) {
    std::ostringstream s;
    for (const QvGePoint3d& p : q) s << p.x << "," << p.y << "," << p.z << " ";
    return s.str() + "\n";
}

TEST_F(SolidBuildTest, FacesOfABox) {
    const auto quads = solidtest::cubeFaces(100.0);
    std::string six, five, split;
    for (int i = 0; i < 6; ++i) {
        six += faceLine(quads[i]);
        if (i < 5)
            five += faceLine(quads[i]);
        if (i == 1) {
            const auto& q = quads[i];
            split += faceLine({q[0], q[1], q[2], q[2]}) + faceLine({q[0], q[2], q[3], q[3]});
        } else {
            split += faceLine(quads[i]);
        }
    }
    for (const auto& [name, text] : {std::pair{"six", six}, {"five", five}, {"split", split}}) {
        SCOPED_TRACE(name);
        const ProgramRun r = run("--faces " + write(std::string(name) + ".txt", text));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("valid 1 faces 6 volume 1e+06"), std::string::npos) << r.out;
    }
    const ProgramRun bad = run("--faces " + write("bad.txt", "1 2 3\n"));
    EXPECT_EQ(bad.exitCode, 3) << bad.out;
}

TEST_F(SolidBuildTest, CylinderAndTheRetryLadder) {
    const ProgramRun plain = run("--cylinder 50,200");
    EXPECT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_NE(plain.out.find("valid 1 faces 34 "), std::string::npos) << plain.out;
    ASSERT_EQ(conversions(plain.out).size(), 1u);
    EXPECT_NEAR(conversions(plain.out)[0], 24.563, 1e-3);

    const ProgramRun always = run("--cylinder 50,200 --gap-above 0");
    EXPECT_EQ(always.exitCode, 1) << always.out;
    const auto tol = conversions(always.out);
    ASSERT_EQ(tol.size(), 9u) << always.out;
    EXPECT_NEAR(tol.front(), 24.563, 1e-3);
    EXPECT_NEAR(tol.back(), 0.003744, 1e-6);
    for (std::size_t i = 1; i < tol.size(); ++i) EXPECT_NEAR(tol[i] * 3.0, tol[i - 1], 1e-4);

    const ProgramRun fourth = run("--cylinder 50,200 --gap-above 1");
    EXPECT_EQ(fourth.exitCode, 0) << fourth.out;
    ASSERT_EQ(conversions(fourth.out).size(), 4u) << fourth.out;
    EXPECT_NEAR(conversions(fourth.out).back(), 0.9098, 1e-3);

    const ProgramRun box = run("--box 100,100,100 --gap-above 0");
    EXPECT_EQ(box.exitCode, 1) << box.out;
    EXPECT_EQ(conversions(box.out).size(), 1u) << box.out;
    EXPECT_EQ(run("--box 1,2").exitCode, 3);
    EXPECT_EQ(run("--cylinder 0,5").exitCode, 3);
    EXPECT_EQ(run("--box 1,1,1 --cylinder 1,1").exitCode, 3);
}

TEST_F(SolidBuildTest, SavedCreatorWithItsSwitches) {
    // An open box: closed only with --closing-faces.
    ZeftSolid::SolidCreator creator(1.0, 0.001);
    const auto quads = solidtest::cubeFaces();
    for (int i = 0; i < 5; ++i) (void)solidtest::addFace(creator, quads[i]);
    std::ostringstream text;
    creator.Save(text);
    const std::string file = write("open.txt", text.str());
    EXPECT_EQ(run("--load " + file).exitCode, 1);
    const ProgramRun closed =
        run("--load " + file + " --closing-faces --points-on-edges --no-merge");
    EXPECT_EQ(closed.exitCode, 0) << closed.out;
    EXPECT_NE(closed.out.find("valid 1 faces 6 volume 1000"), std::string::npos) << closed.out;
    const ProgramRun refused = run("--load " + write("bad.txt", text.str().substr(0, 40)));
    EXPECT_EQ(refused.exitCode, 2) << refused.out;
}

TEST_F(SolidBuildTest, DxfOfTheCylinderPassesAnotherReadersAudit) {
    const std::string dxf = (m_dir / "c.dxf").string();
    const ProgramRun r = run("--cylinder 50,200 --dxf " + dxf);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(dxf faces (\d+))"))) << r.out;
    const int triangles = std::stoi(m[1]);
    EXPECT_EQ(triangles, 2 * 32 + 2 * 30);  // the sides' quadrilaterals and the caps' fans
    const std::string script = write("audit.py",
                                     "import sys, ezdxf\n"
                                     "doc = ezdxf.readfile(sys.argv[1])\n"
                                     "auditor = doc.audit()\n"
                                     "faces = doc.modelspace().query('3DFACE')\n"
                                     "print('errors', len(auditor.errors), 'faces', len(faces))\n");
    FILE* pipe = popen(("/usr/bin/python3 " + script + " " + dxf + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_EQ(out, "errors 0 faces " + std::to_string(triangles) + "\n");
}

}  // namespace
