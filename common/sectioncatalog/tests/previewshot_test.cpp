// The previewshot program end to end: its SVG read back by Python's XML parser (and turned into
// a PNG by rsvg-convert where it is installed), its exit status and the placement it prints
// after replayed mouse events.

#include <sectionshapes/pdlconstant.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    if (const char* root = std::getenv("VANTIX_SOURCE_DIR"))
        return root;
    // Run by hand: the tree this file lies in (common/sectioncatalog/tests/).
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return r;
    std::array<char, 4096> buffer;
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every element of the picture as Python's XML parser reads it: "line R,G,B x1 y1 x2 y2",
// "rect" for an outlined rectangle, "text" for a text.
constexpr const char* kReader = R"(
import sys, re, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for el in root.iter():
    tag = el.tag.rsplit('}', 1)[-1]
    if tag == 'line':
        rgb = re.fullmatch(r'rgb\((\d+),(\d+),(\d+)\)', el.get('stroke')).groups()
        print('line', ','.join(rgb), el.get('x1'), el.get('y1'), el.get('x2'), el.get('y2'))
    elif tag == 'rect' and el.get('stroke') not in (None, 'none'):
        print('rect')
    elif tag == 'text':
        print('text')
)";

struct SvgLine {
    double x1, y1, x2, y2;
};

struct Picture {
    std::map<std::string, std::vector<SvgLine>> lines;  // by "R,G,B"
    int rects = 0;
    int texts = 0;
    bool parsed = false;
};

class PreviewShotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("previewshot-" + std::to_string(getpid()) + "-" + info->name());
        fs::create_directories(dir);
        std::ofstream(dir / "reader.py") << kReader;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // previewshot on the IPE 200 example of the shipped I-section script.
    Outcome shot(const std::string& options, const std::string& svg = "p.svg") {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "previewshot";
        const std::string command =
            quoted(program.string()) + " " +
            quoted((sourceDir() / "data" / "pdl" / "i-parallel.pdl").string()) +
            " --const db.H=200 --const db.B=100 --const db.EA=5.6 --const db.ES=8.5"
            " --const db.RA=12 --out " +
            quoted((dir / svg).string()) + " " + options;
        return run(command);
    }
    std::string events(const std::string& name) const {
        return "--events " +
               quoted(
                   (sourceDir() / "common" / "sectioncatalog" / "tests" / "data" / name).string());
    }
    Picture read(const std::string& svg = "p.svg") {
        Picture p;
        const Outcome r = run("/usr/bin/python3 " + quoted((dir / "reader.py").string()) + " " +
                              quoted((dir / svg).string()));
        p.parsed = r.status == 0;
        for (const std::string& line : linesOf(r.out)) {
            std::istringstream in(line);
            std::string kind, rgb;
            in >> kind;
            if (kind == "line") {
                SvgLine l{};
                in >> rgb >> l.x1 >> l.y1 >> l.x2 >> l.y2;
                p.lines[rgb].push_back(l);
            }
            p.rects += kind == "rect";
            p.texts += kind == "text";
        }
        return p;
    }

    fs::path dir;
};

// Whether every line runs in one of the wanted directions (degrees in [0, 180)) and every
// direction has lines; short lines, whose ends are rounded to whole pixels, are left out.
bool runAlong(const std::vector<SvgLine>& lines, const std::vector<double>& wanted) {
    std::vector<bool> seen(wanted.size(), false);
    for (const SvgLine& l : lines) {
        if (std::hypot(l.x2 - l.x1, l.y2 - l.y1) < 12)
            continue;
        const double a =
            std::fmod(std::atan2(l.y2 - l.y1, l.x2 - l.x1) * 180 / M_PI + 360.0, 180.0);
        bool matched = false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const double off = std::fabs(a - wanted[i]);
            if (off < 4 || off > 176)
                matched = seen[i] = true;
        }
        if (!matched)
            return false;
    }
    return std::find(seen.begin(), seen.end(), false) == seen.end();
}

TEST_F(PreviewShotTest, PaintsTheHatchedSectionWithOutlineAxesAndPoints) {
    const Outcome r = shot("--size 400x300");
    ASSERT_EQ(r.status, 0);
    const Picture p = read();
    ASSERT_TRUE(p.parsed);
    const auto& hatch = p.lines.at("0,255,0");
    EXPECT_GT(hatch.size(), 20u);
    // The section is 100 x 200 at 1.2 pixels a unit about (200, 150): the hatch stays inside.
    for (const SvgLine& l : hatch)
        for (double x : {l.x1, l.x2}) EXPECT_TRUE(x >= 139 && x <= 261) << x;
    EXPECT_GT(p.lines.at("0,0,0").size(), 16u);       // outline with its fillets
    EXPECT_EQ(p.lines.at("128,0,128").size(), 6u);    // two axes with their heads
    EXPECT_EQ(p.lines.at("128,0,0").size(), 2u * 9);  // nine distinct snap points
    EXPECT_EQ(p.rects, 9);
    EXPECT_EQ(p.lines.at("255,0,0").size(), 3u);  // the path arrow
    // Another reader turns it into a PNG.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") == 0) {
        const Outcome png = run("rsvg-convert " + quoted((dir / "p.svg").string()) + " -o " +
                                quoted((dir / "p.png").string()));
        EXPECT_EQ(png.status, 0);
        EXPECT_GT(fs::file_size(dir / "p.png"), 1000u);
    }
}

TEST_F(PreviewShotTest, HatchTypesAndAnglesGiveTheirDirections) {
    struct Case {
        std::string options;
        std::vector<double> want;
    };
    const Case cases[] = {{"--hatch 0", {0}},
                          {"--hatch 1", {90}},
                          {"--hatch 3", {135}},
                          {"--hatch 4", {0, 90}},
                          {"--hatch 5", {45, 135}},
                          {"--hatch -1 --hatch-angle 30", {150}},
                          {"--hatch 9 --hatch-angle -60", {60}}};
    for (const Case& c : cases) {
        ASSERT_EQ(shot("--size 400x300 " + c.options).status, 0) << c.options;
        const Picture p = read();
        ASSERT_GT(p.lines.count("0,255,0"), 0u) << c.options;
        EXPECT_TRUE(runAlong(p.lines.at("0,255,0"), c.want)) << c.options;
    }
}

TEST_F(PreviewShotTest, MarginsPlaceTheAxesAndSmallWindowsPaintOnlyTheBackground) {
    struct Case {
        std::string options;
        int status;
        double left, right, y;  // the horizontal axis from (left, y) to (right, y), pixel centres
    };
    const Case cases[] = {
        {"--size 400x300", 0, 40.5, 360.5, 150.5},
        {"--size 400x300 --margins 0,0,0,0", 0, 0.5, 400.5, 150.5},
        {"--size 400x300 --margins 0.05,0.05,0.15,0.15", 0, 20.5, 340.5, 135.5},
        {"--size 40x30", 1, 0, 0, 0},
        {"--size 62x61", 1, 0, 0, 0},  // 62 - 2 * 6 = 50 wide but 61 - 2 * 6 = 49 high
        {"--size 400x300 --margins 0.5,0,0.5,0", 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Outcome r = shot(c.options);
        ASSERT_EQ(r.status, c.status) << c.options;
        if (c.status == 2)
            continue;
        const Picture p = read();
        ASSERT_TRUE(p.parsed) << c.options;
        if (c.status == 1) {
            EXPECT_TRUE(p.lines.empty()) << c.options;
            EXPECT_EQ(p.rects + p.texts, 0) << c.options;
            continue;
        }
        const SvgLine axis = p.lines.at("128,0,128").front();
        EXPECT_DOUBLE_EQ(axis.x1, c.left) << c.options;
        EXPECT_DOUBLE_EQ(axis.x2, c.right) << c.options;
        EXPECT_DOUBLE_EQ(axis.y1, c.y) << c.options;
    }
}

TEST_F(PreviewShotTest, ReplayedEventsPrintThePlacement) {
    struct Case {
        std::string file, options;
        std::string last;  // the line printed after the last event
    };
    const Case cases[] = {
        // The top middle snap point at pixel (200, 30) comes to the axis.
        {"click-snap.events", "", "offset 0 -100 labels 3 4 angle 0 path 0 zoom 1"},
        {"click-corner.events", "", "offset -50 100 labels 4 2 angle 0 path 0 zoom 1"},
        {"drag.events", "", "offset 8 0 labels 0 0 angle 0 path 0 zoom 1"},
        {"drag.events", "--offset-precision 0.5", "offset 8.5 0 labels 0 0 angle 0 path 0 zoom 1"},
        {"drag.events", "--lock-axis", "offset -8 0 labels 0 0 angle 0 path 0 zoom 1"},
        {"turn-50.events", "--angle-precision 90", "offset 0 0 labels 0 0 angle 90 path 0 zoom 1"},
        {"turn-40.events", "--angle-precision 90", "offset 0 0 labels 0 0 angle 0 path 0 zoom 1"},
        {"turn-path.events", "", "offset 0 0 labels 0 0 angle 0 path 50 zoom 1"},
        {"wheel.events", "", "offset 0 0 labels 0 0 angle 0 path 0 zoom 1"},
    };
    for (const Case& c : cases) {
        const Outcome r = shot("--size 400x300 " + events(c.file) + " " + c.options);
        EXPECT_EQ(r.status, 0) << c.file;
        const std::vector<std::string> printed = linesOf(r.out);
        ASSERT_FALSE(printed.empty()) << c.file;
        EXPECT_EQ(printed.back(), c.last) << c.file << " " << c.options;
    }
    // One line per event: after the first notch the zoom is 1.1.
    const std::vector<std::string> wheel =
        linesOf(shot("--size 400x300 " + events("wheel.events")).out);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0], "offset 0 0 labels 0 0 angle 0 path 0 zoom 1.1");
}

TEST_F(PreviewShotTest, BadUseIsRefused) {
    std::ofstream(dir / "bad.events") << "ldown 1 2\n";
    std::ofstream(dir / "huge.events") << "wheel 99999 1 2\n";
    std::ofstream(dir / "word.events") << "# a comment\n\nclick 1 2 3\n";
    std::ofstream(dir / "long.events") << std::string(5000, ' ') << "move 1 2 0\n";
    const std::string cases[] = {
        "",  // no size
        "--size 0x300",
        "--size 400x",
        "--size 400x300 --const db.H",
        "--size 400x300 --const db.H=abc",
        "--size 400x300 --hatch 1.5",
        "--size 400x300 --margins 0.1,0.1",
        "--size 400x300 --whatever",
        "--size 400x300 --events " + quoted((dir / "missing.events").string()),
        "--size 400x300 --events " + quoted((dir / "bad.events").string()),
        "--size 400x300 --events " + quoted((dir / "huge.events").string()),
        "--size 400x300 --events " + quoted((dir / "word.events").string()),
        "--size 400x300 --events " + quoted((dir / "long.events").string()),
    };
    for (const std::string& options : cases) EXPECT_EQ(shot(options).status, 2) << options;
}

TEST(PdlConstants, ParseNameEqualsNumber) {
    struct Case {
        std::string text;
        bool ok;
        std::wstring name;
        double value;
    };
    const Case cases[] = {{"db.H=200", true, L"db.H", 200},
                          {"x=+1.5e2", true, L"x", 150},
                          {"x=-0.25", true, L"x", -0.25},
                          {"=3", false, L"", 0},
                          {"x", false, L"", 0},
                          {"x=", false, L"", 0},
                          {"x=1,5", false, L"", 0},
                          {"\xc3\xa4=1", true, L"\u00e4", 1}};
    for (const Case& c : cases) {
        std::wstring name = L"unchanged";
        double value = -7;
        std::string error;
        EXPECT_EQ(parsePdlConstant(c.text, name, value, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(name, L"unchanged") << c.text;
            EXPECT_EQ(value, -7) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    // A byte that starts no sequence stands for itself.
    EXPECT_EQ(widenPdlText("a\xff"), std::wstring(L"a") + static_cast<wchar_t>(0xff));
}

}  // namespace
