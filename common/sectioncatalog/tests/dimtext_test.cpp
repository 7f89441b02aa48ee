// Dimension texts, unit factors and file names of the catalogue base.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "catalogtesting.h"

using cattest::narrow;

namespace {

// Switches the C numeric locale to one with a decimal comma for the length of a test.
class CommaLocale {
  public:
    CommaLocale() {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous != nullptr ? previous : "C";
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                   std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    [[nodiscard]] bool active() const { return m_active; }

  private:
    std::string m_previous;
    bool m_active = false;
};

struct DimsCase {
    double a, b, c;
    const char* text;
};

class DimsToStringTest : public ::testing::TestWithParam<DimsCase> {};

TEST_P(DimsToStringTest, WritesTheTextForm) {
    const DimsCase& c = GetParam();
    EXPECT_EQ(narrow(ZEFTDBBaseData::DimsToString(c.a, c.b, c.c)), c.text);
    CommaLocale comma;
    EXPECT_EQ(narrow(ZEFTDBBaseData::DimsToString(c.a, c.b, c.c)), c.text)
        << "under a decimal comma" << (comma.active() ? "" : " (locale missing)");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DimsToStringTest,
    ::testing::Values(DimsCase{0, 0, 0, "0"}, DimsCase{1, 2, 0, "1x2x0"}, DimsCase{1, 0, 3, "1x3"},
                      DimsCase{100, 0, 0, "100"}, DimsCase{2.5, 0, 0, "2.5"},
                      DimsCase{200, 100, 8.5, "200x100x8.5"}, DimsCase{168.3, 0, 8, "168.3x8"},
                      DimsCase{0.1, 0, 0, "0.1"}, DimsCase{1.0 / 3.0, 0, 0, "0.333333333333333"},
                      DimsCase{1e20, 0, 0, "1e+20"}, DimsCase{-4, 0, 0, "-4"}));

struct SplitCase {
    const char* text;
    const char* a;
    const char* b;
    const char* c;
    double na, nb, nc;
};

class StringToDimsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringToDimsTest, SplitsAndReads) {
    const SplitCase& c = GetParam();
    CString a;
    CString b;
    CString cc;
    const CString text(dao::fromUtf8(c.text).c_str());
    ZEFTDBBaseData::StringToDims(text, a, b, cc);
    EXPECT_EQ(narrow(a), c.a);
    EXPECT_EQ(narrow(b), c.b);
    EXPECT_EQ(narrow(cc), c.c);
    for (int pass = 0; pass < 2; ++pass) {
        CommaLocale comma;  // the second pass reads under a decimal comma
        if (pass == 0) {
            std::setlocale(LC_NUMERIC, "C");
        }
        double x = -1;
        double y = -1;
        double z = -1;
        ZEFTDBBaseData::StringToDims(text, x, y, z);
        EXPECT_EQ(x, c.na) << c.text;
        EXPECT_EQ(y, c.nb) << c.text;
        EXPECT_EQ(z, c.nc) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StringToDimsTest,
    ::testing::Values(
        SplitCase{"10x20", "10", "0", "20", 10, 0, 20}, SplitCase{"10", "10", "0", "0", 10, 0, 0},
        SplitCase{"1x2x3x4", "1", "2x3", "4", 1, 2, 4},
        SplitCase{"10X20", "10X20", "0", "0", 10, 0, 0},
        SplitCase{"200x100x8.5", "200", "100", "8.5", 200, 100, 8.5},
        SplitCase{"168.3x8", "168.3", "0", "8", 168.3, 0, 8},
        SplitCase{"200x", "200", "0", "", 200, 0, 0}, SplitCase{"x", "", "0", "", 0, 0, 0},
        SplitCase{"", "", "0", "0", 0, 0, 0}, SplitCase{"1e999", "1e999", "0", "0", 0, 0, 0},
        SplitCase{"nan", "nan", "0", "0", 0, 0, 0}, SplitCase{"inf", "inf", "0", "0", 0, 0, 0},
        SplitCase{"  2.5mm", "  2.5mm", "0", "0", 2.5, 0, 0},
        SplitCase{"2,5", "2,5", "0", "0", 2, 0, 0}));

TEST(DimsRoundTrip, GivesTheValuesBackUnderEveryLocale) {
    const double values[][3] = {
        {200, 0, 0},     {200, 100, 8.5},           {168.3, 0, 8},
        {0.1, 0.2, 0.3}, {1.0 / 3.0, 2.0 / 3.0, 0}, {12345.678901234, 0, 1e-7}};
    CommaLocale comma;
    for (const auto& v : values) {
        double a = 0;
        double b = 0;
        double c = 0;
        ZEFTDBBaseData::StringToDims(ZEFTDBBaseData::DimsToString(v[0], v[1], v[2]), a, b, c);
        EXPECT_NEAR(a, v[0], std::abs(v[0]) * 1e-14);
        EXPECT_NEAR(b, v[1], std::abs(v[1]) * 1e-14);
        EXPECT_NEAR(c, v[2], std::abs(v[2]) * 1e-14);
    }
}

struct FactorCase {
    const wchar_t* from;
    const wchar_t* to;
    double factor;
};

class CrossFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(CrossFactorTest, Table) {
    const FactorCase& c = GetParam();
    EXPECT_EQ(ZEFTDBBaseData::calcCrossFactor(CString(c.from), CString(c.to)), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CrossFactorTest,
    ::testing::Values(FactorCase{L"mm", L"mm", 1.0}, FactorCase{L"inch", L"inch", 1.0},
                      FactorCase{L"mm", L"in", 0.03937007874015748},
                      FactorCase{L"cm", L"in", 0.39370078740157477},
                      FactorCase{L"m", L"in", 39.37007874015748}, FactorCase{L"ft", L"in", 12},
                      FactorCase{L"foot", L"in", 12}, FactorCase{L"m", L"mm", 1000},
                      FactorCase{L"in", L"mm", 25.4}, FactorCase{L"inch", L"mm", 25.4},
                      FactorCase{L"ft", L"mm", 304.8}, FactorCase{L"kG", L"lb", 2.204622622},
                      FactorCase{L"G", L"lb", 0.002204622622}, FactorCase{L"lb", L"kg", 0.45359237},
                      FactorCase{L"kG", L"kg", 1}, FactorCase{L"g", L"kg", 0.001},
                      FactorCase{L"mm", L"inch", 0}, FactorCase{L"kg", L"g", 0},
                      FactorCase{L"MM", L"mm", 0}, FactorCase{L"", L"mm", 0},
                      FactorCase{L"furlong", L"in", 0}));

TEST(ExtractFileName, TakesTheLastComponent) {
    ZEFTDBBaseData base(CFG_DATA_PROFILES);
    const struct {
        const wchar_t* path;
        const char* name;
    } cases[] = {{L"C:\\data\\profiles\\ENpro.mdb", "ENpro.mdb"},
                 {L"ENpro.mdb", "ENpro.mdb"},
                 {L"/srv/catalogues/ENpro.mdb", "ENpro.mdb"},
                 {L"C:ENpro.mdb", "ENpro.mdb"},
                 {L"C:\\data\\", ""},
                 {L"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(base.extractFileName(c.path)), c.name);
    }
    EXPECT_EQ(narrow(base.extractFileName(nullptr)), "");
}

TEST(CatalogueNames, RefusePathPartsAndControlCharacters) {
    for (const wchar_t* good : {L"EN", L"IPE' OR '1'='1", L"Łódź", L"Сталь", L"a%b_c;d"}) {
        EXPECT_TRUE(ZEFTDBBaseData::isSafeCatalogueName(CString(good))) << dao::toUtf8(good);
    }
    for (const wchar_t* bad :
         {L"", L"../x", L"..", L"/etc/x", L"a\\b", L"a/b", L"C:x", L"a\x01", L"tab\there"}) {
        EXPECT_FALSE(ZEFTDBBaseData::isSafeCatalogueName(CString(bad))) << dao::toUtf8(bad);
    }
}

}  // namespace
