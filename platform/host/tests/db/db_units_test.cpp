// Distances and angles to text and back.

#include "dbtestsupport.h"

#include <cmath>

namespace {

using UnitsTest = DbTest;

struct DistanceCase {
    double value;
    int unit;
    int precision;
    const wchar_t* text;
};

class DistanceFormats : public DbTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceFormats, FormatAndParseBack) {
    const DistanceCase& c = GetParam();
    std::wstring text;
    ASSERT_EQ(qvdbRToS(c.value, c.unit, c.precision, text), QVDB_RTNORM);
    EXPECT_EQ(text, c.text);
    double back = 0.0;
    ASSERT_EQ(qvdbDisToF(text.c_str(), c.unit, &back), QVDB_RTNORM) << qvutToUtf8(text);
    EXPECT_NEAR(back, c.value, 0.5 * std::pow(10.0, -c.precision) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceFormats,
                         ::testing::Values(DistanceCase{1234.5678, 2, 2, L"1234.57"},
                                           DistanceCase{-0.00001, 2, 2, L"0.00"},
                                           DistanceCase{1234.0, 1, 3, L"1.234E+03"},
                                           DistanceCase{14.5, 3, 2, L"1'-2.50\""},
                                           DistanceCase{14.5, 4, 2, L"1'-2 1/2\""},
                                           DistanceCase{2.25, 4, 4, L"2 1/4\""},
                                           DistanceCase{24.0, 4, 2, L"2'-0\""},
                                           DistanceCase{-14.5, 3, 2, L"-1'-2.50\""},
                                           DistanceCase{3.75, 5, 2, L"3 3/4"}));

TEST_F(UnitsTest, DrawingUnitsAreUsedForMinusOne) {
    ASSERT_EQ(db->setLunits(2), Vstr::eOk);
    ASSERT_EQ(db->setLuprec(1), Vstr::eOk);
    wchar_t buffer[100];
    ASSERT_EQ(qvdbRToS(2.25, -1, -1, buffer), QVDB_RTNORM);
    EXPECT_STREQ(buffer, L"2.3");
    // Too small a buffer is an error, not a cut text.
    wchar_t tiny[3];
    EXPECT_EQ(qvdbRToS(1234.0, 2, 2, tiny, 3), QVDB_RTERROR);
    EXPECT_EQ(qvdbRToS(1.0, 7, 2, buffer), QVDB_RTERROR);
    EXPECT_EQ(qvdbRToS(std::nan(""), 2, 2, buffer), QVDB_RTERROR);
}

TEST_F(UnitsTest, DistanceParserAcceptsPlainNumbersAndRefusesJunk) {
    double v = -1.0;
    EXPECT_EQ(qvdbDisToF(L"  12.5 ", 2, &v), QVDB_RTNORM);
    EXPECT_EQ(v, 12.5);
    EXPECT_EQ(qvdbDisToF(L"1e3", 4, &v), QVDB_RTNORM);
    EXPECT_EQ(v, 1000.0);
    EXPECT_EQ(qvdbDisToF(L"1'", 4, &v), QVDB_RTNORM);
    EXPECT_EQ(v, 12.0);
    EXPECT_EQ(qvdbDisToF(L"1'2\"", 3, &v), QVDB_RTNORM);
    EXPECT_EQ(v, 14.0);
    v = -1.0;
    for (const wchar_t* bad : {L"", L"abc", L"12x", L"1/0", L"--1"}) {
        EXPECT_EQ(qvdbDisToF(bad, 2, &v), QVDB_RTERROR) << qvutToUtf8(bad);
    }
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(qvdbDisToF(nullptr, 2, &v), QVDB_RTERROR);
}

struct AngleCase {
    double degrees;
    int unit;
    int precision;
    const wchar_t* text;
};

class AngleFormats : public DbTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleFormats, FormatAndParseBack) {
    const AngleCase& c = GetParam();
    const double radians = c.degrees * 3.14159265358979323846 / 180.0;
    std::wstring text;
    ASSERT_EQ(qvdbAngToS(radians, c.unit, c.precision, text), QVDB_RTNORM);
    EXPECT_EQ(text, c.text);
    double back = 0.0;
    ASSERT_EQ(qvdbAngToF(text.c_str(), c.unit, &back), QVDB_RTNORM) << qvutToUtf8(text);
    double expected = std::fmod(radians, 2.0 * 3.14159265358979323846);
    if (expected < 0)
        expected += 2.0 * 3.14159265358979323846;
    EXPECT_NEAR(back, expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AngleFormats,
    ::testing::Values(AngleCase{45.0, 0, 0, L"45"}, AngleCase{-90.0, 0, 1, L"270.0"},
                      AngleCase{45.5, 1, 2, L"45d30'"}, AngleCase{30.2525, 1, 4, L"30d15'9\""},
                      AngleCase{90.0, 2, 1, L"100.0g"}, AngleCase{180.0, 3, 4, L"3.1416r"},
                      AngleCase{135.0, 4, 0, L"N 45d W"}, AngleCase{90.0, 4, 0, L"N"},
                      AngleCase{300.0, 4, 2, L"S 30d0' E"}));

TEST_F(UnitsTest, LocalTimeIsAPlausibleDate) {
    const QvDbDate now = QvDbDate::getLocalTime();
    EXPECT_GE(now.year(), 2024);
    EXPECT_GE(now.month(), 1);
    EXPECT_LE(now.month(), 12);
    EXPECT_GE(now.day(), 1);
    EXPECT_LE(now.day(), 31);
    QvDbDate earlier;
    earlier.setDate(1, 1, 2000);
    EXPECT_LT(earlier, now);
}

}  // namespace
