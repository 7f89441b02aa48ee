// The fastener, material, value-list and user-object catalogues as a reviewer meets them: the
// same dump under every locale, hostile names that change no file, and a symbol drawing that
// the host program exports and a DXF reader finds where it belongs.

#include <gtest/gtest.h>

#include <sectioncatalog/boltdb.h>
#include <sectioncatalog/materialdb.h>
#include <sectioncatalog/userobjdb.h>
#include <sectioncatalog/valuelistdb.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "fastenertesting.h"

using cattest::fileBytes;
using cattest::ShippedFolders;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

std::string quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

ProgramRun shell(const std::string& command) {
    ProgramRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class Catalogues : public ::testing::Test {
  protected:
    ProgramRun probe(const std::vector<std::string>& args, const std::string& locale = "C") {
        std::string command = "LC_ALL=" + locale + " " +
                              quote((cattest::binaryFolder() / "catalogprobe").string()) +
                              " --user " + quote(shipped.user.path().string()) + " --installed " +
                              quote(shipped.installed.path().string());
        for (const std::string& a : args) {
            command += " " + quote(a);
        }
        return shell(command + " 2>/dev/null");
    }
    ShippedFolders shipped;
};

TEST_F(Catalogues, BoltLengthsOfM16) {
    const ProgramRun run = probe({"bolts", "ISO4014", "lengths", "16"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "65\n70\n80\n90\n100\n110\n120\n130\n140\n150\n160\n");
    EXPECT_EQ(probe({"bolts", "ISO4014", "lengths", "16"}, "de_DE.UTF-8").out, run.out);
    EXPECT_EQ(probe({"bolts", "NOPE", "lengths", "16"}).status, 1);
    EXPECT_EQ(probe({"bolts", "ISO4014", "frobnicate"}).status, 2);
}

// Every shipped fastener, material and value-list catalogue read whole.
std::vector<std::vector<std::string>> dumpCommands() {
    return {
        {"standards"},
        {"standards", "ISO4014"},
        {"standards", "HH_B1826"},
        {"clamping", "-", "catalogues"},
        {"bolts", "ISO4014", "all", "mm"},
        {"bolts", "HH_B1826", "all", "in"},
        {"bolts", "ISO4014", "lengths", "16"},
        {"nuts", "ISO4032", "all", "mm"},
        {"nuts", "HH_B1826", "all", "in"},
        {"washers", "ISO7089", "all", "mm"},
        {"washers", "F436", "all", "in"},
        {"clamping", "ISO4014", "all", "mm"},
        {"materials"},
        {"materials", "EN", "types"},
        {"materials", "EN", "gradesext", "STEEL"},
        {"materials", "EN", "grade", "S355"},
        {"materials", "EN", "grade", "C30/37"},
        {"materials", "EN", "grade", "EN AW-6082"},
        {"materials", "EN", "grade", "C24"},
        {"list"},
        {"list", "BoltDiam", "numbers", "metric", "sorted", "data"},
        {"list", "BoltDiam", "numbers", "imperial", "sorted", "data"},
        {"list", "PlateThick", "numbers", "metric", "sorted", "data"},
        {"list", "PlateThick", "numbers", "imperial", "sorted", "data"},
        {"list", "GrateThick", "numbers", "metric", "sorted"},
        {"list", "GrateThick", "numbers", "imperial", "sorted"},
        {"list", "BoltGrade", "texts", "metric", "data"},
        {"list", "BoltGrade", "texts", "imperial", "data"},
    };
}

TEST_F(Catalogues, FullDumpIsTheSameUnderEveryLocale) {
    for (const auto& command : dumpCommands()) {
        const ProgramRun c = probe(command);
        std::string text;
        for (const auto& a : command) text += a + " ";
        EXPECT_EQ(c.status, 0) << text;
        EXPECT_EQ(probe(command, "de_DE.UTF-8").out, c.out) << text;
    }
    // Spot checks of the published figures.
    EXPECT_NE(probe({"materials", "EN", "grade", "S355"}).out.find("RE=355\n"), std::string::npos);
    EXPECT_EQ(probe({"standards", "ISO4014"}).out,
              "nut ISO4032\nwasher ISO7089\nclamping ISO4014\n");
    EXPECT_NE(probe({"bolts", "HH_B1826", "all", "mm"}).out.find("factor=25.4"), std::string::npos);
}

TEST(HostileNames, NoAccessorChangesAnyFile) {
    ShippedFolders shipped;
    {
        ZEFTDBUserObj objects;
        shipped.apply(objects);
        ASSERT_EQ(objects.createUserObjDB(L"Parts", L"Parts", L"d", QvDb::kMetric), 0);
        ZEFTDBUserObjData part;
        part.name = L"P1";
        part.category = L"Parts";
        ASSERT_EQ(objects.setUserObjData(part, QvDb::kMetric), 0);
    }
    const auto before = shipped.snapshot();
    const std::wstring names[] = {L"ISO4014' OR '1'='1",
                                  L"x; DROP TABLE Bolts",
                                  L"%",
                                  L"_",
                                  L"../Bolts_ISO4014",
                                  L"/etc/passwd",
                                  std::wstring(L"a\0b", 3),
                                  L"Łódź Ёлка",
                                  std::wstring(10000, L'N'),
                                  L"EN\n",
                                  L"P1\" --"};
    for (const std::wstring& w : names) {
        const CString name(w.c_str(), static_cast<int>(w.size()));
        ZEFTDoubleList list;
        ZEFTDBBolt bolts;
        shipped.apply(bolts);
        EXPECT_FALSE(bolts.setBoltDB(name));
        ASSERT_TRUE(bolts.setBoltDB(L"ISO4014"));
        ZEFTDBNut nuts;
        shipped.apply(nuts);
        EXPECT_FALSE(nuts.setNutDB(name));
        ZEFTDBWasher washers;
        shipped.apply(washers);
        EXPECT_FALSE(washers.setWasherDB(name));
        ZEFTDBClampingRange ranges;
        shipped.apply(ranges);
        EXPECT_FALSE(ranges.setClampingRangeDB(name));
        CStringArray out;
        EXPECT_TRUE(ranges.getClampingRangeDBList(out, name));
        EXPECT_TRUE(out.IsEmpty());
        ZEFTDBBoltStandards standards;
        standards.copyFolders(bolts);
        CString n, w2, c;
        EXPECT_FALSE(standards.getStandardsByBolt(name, n, w2, c));
        ZEFTDBMaterial materials;
        shipped.apply(materials);
        EXPECT_FALSE(materials.setMaterialDB(name));
        ASSERT_TRUE(materials.setMaterialDB(L"EN"));
        EXPECT_FALSE(materials.getMaterialData(0, name, nullptr));
        EXPECT_TRUE(materials.getMaterialGradeList(name, out) == false);
        EXPECT_TRUE(materials.getMaterialDBList(out, name.GetString()));
        ZEFTDBList lists;
        shipped.apply(lists);
        EXPECT_FALSE(lists.setListDB(name));
        ZEFTDBUserObj objects;
        shipped.apply(objects);
        EXPECT_FALSE(objects.setUserObjDB(name));
        EXPECT_TRUE(objects.getUserObjDBList(out, name.GetString()));
        EXPECT_TRUE(out.IsEmpty());
        ZEFTDBUserObjData::Locales locales;
        EXPECT_TRUE(objects.getUserObjCategoryLocales(name, locales));
        ASSERT_TRUE(objects.setUserObjDB(L"Parts"));
        EXPECT_FALSE(objects.getUserObjData(name, nullptr, QvDb::kMetric));
        if (!ZEFTDBBaseData::isSafeCatalogueName(name)) {
            EXPECT_EQ(objects.createUserObjDB(name, L"Parts", L"d", QvDb::kMetric), -1);
        }
    }
    // Every file that was there is byte for byte the same.
    const auto after = shipped.snapshot();
    for (const auto& [path, bytes] : before) {
        ASSERT_TRUE(after.count(path)) << path;
        EXPECT_EQ(after.at(path), bytes) << path;
    }
}

TEST_F(Catalogues, SymbolDrawingExportsWithItsEntitiesInTheChosenSystem) {
    const ProgramRun first = probe({"userobj", "symbol", "Anchor_XY", "100", "0", "0", "--check"});
    ASSERT_EQ(first.status, 0) << first.out;
    const auto file = shipped.user / "Anchor_XY.vxd";
    ASSERT_TRUE(cattest::fs::exists(file));
    const std::string bytes = fileBytes(file);
    const ProgramRun second = probe({"userobj", "symbol", "Anchor_XY", "100", "0", "0"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "result 4\n");
    EXPECT_EQ(fileBytes(file), bytes);

    const auto dxf = shipped.user / "s.dxf";
    const ProgramRun exported =
        shell(quote((cattest::binaryFolder() / "vantix").string()) + " --open " +
              quote(file.string()) + " --export-dxf " + quote(dxf.string()) + " >/dev/null 2>&1");
    ASSERT_EQ(exported.status, 0);
    const std::string script =
        "import ezdxf,sys\n"
        "doc=ezdxf.readfile(sys.argv[1])\n"
        "out=[]\n"
        "for e in doc.modelspace():\n"
        "  t=e.dxftype()\n"
        "  if t=='LINE': out.append('LINE %g %g %g %g'%(e.dxf.start.x,e.dxf.start.y,"
        "e.dxf.end.x,e.dxf.end.y))\n"
        "  elif t=='CIRCLE': out.append('CIRCLE %g %g %g'%(e.dxf.center.x,e.dxf.center.y,"
        "e.dxf.radius))\n"
        "print('\\n'.join(sorted(out)))\n";
    const ProgramRun read =
        shell("/usr/bin/python3 -c " + quote(script) + " " + quote(dxf.string()) + " 2>&1");
    ASSERT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, "CIRCLE 20 20 10\nLINE 0 0 0 40\nLINE 0 0 50 0\n");
}

TEST_F(Catalogues, SymbolDrawingNamesStayInTheUserFolder) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"../Evil", "Evil.vxd"}, {"/tmp/Abs_XY", "Abs_XY.vxd"}, {"Anchor.old", "Anchor.old"}};
    for (const auto& c : cases) {
        const ProgramRun run = probe({"userobj", "symbol", c.name});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_TRUE(cattest::fs::exists(shipped.user / c.file)) << c.name;
    }
    EXPECT_FALSE(cattest::fs::exists(shipped.user.path().parent_path() / "Evil.vxd"));
    EXPECT_EQ(probe({"userobj", "symbol", ".."}).out, "result 5\n");
}

}  // namespace
