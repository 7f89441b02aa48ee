// Placement parameters, labelled section points, dimension lines: flags, texts and filing.

#include <sectionshapes/section.h>
#include <sectionshapes/sectionvalues.h>

#include <clocale>
#include <cmath>
#include <string>

#include <corelib/zeftstring.h>
#include <gtest/gtest.h>
#include <jobsettings/units.h>
#include <qvhost/dbfiler.h>
#include <qvhost/qvut.h>

#include "shapetest.h"

namespace {

using L = ZEFTSectionPoint;
using D = ZEFTSectionDimLine;

std::wstring take(wchar_t* buffer) {
    std::wstring text = buffer != nullptr ? buffer : L"<null>";
    (void)qvutDelBuffer(buffer);
    return text;
}

TEST(SectionPoint, DefaultIsByValueWithFormattedZeros) {
    const ZEFTSectionPoint p;
    EXPECT_EQ(p.getFlags(), 4u);
    EXPECT_TRUE(p.getByValue());
    EXPECT_FALSE(p.getShowOnly());
    EXPECT_FALSE(p.getUseAngle());
    EXPECT_EQ(p.getDxLabel(), L::kOffsetValue);
    EXPECT_EQ(p.getDyLabel(), L::kOffsetValue);
    const std::wstring zero = ZeftUnit::BaseValue2Text(0.0, 1).str();
    EXPECT_EQ(take(p.getDxByString()), zero);
    EXPECT_EQ(take(p.getDyByString()), zero);
}

TEST(SectionPoint, EachFlagSetterChangesItsOwnBit) {
    ZEFTSectionPoint p;
    p.setShowOnly(true);
    p.setUseAngle(false);
    EXPECT_TRUE(p.getShowOnly());
    p.setUseAngle(true);
    p.setShowOnly(false);
    EXPECT_TRUE(p.getUseAngle());
    EXPECT_FALSE(p.getShowOnly());
    p.setByValue(false);
    EXPECT_EQ(p.getFlags(), 2u);
    p.setLabels(L::kOffsetMax, L::kOffsetMid);
    EXPECT_EQ(p.getFlags(), 2u | (4u << 16) | (3u << 20));
    EXPECT_TRUE(p.getUseAngle());
}

TEST(SectionPoint, LabelsFromTexts) {
    struct Case {
        const wchar_t* dx;
        const wchar_t* dy;
        L::eOffsetLabel lx, ly;
        double x, y;
    };
    const Case cases[] = {
        {L"mid", L"12.5", L::kOffsetMid, L::kOffsetValue, 0.0, 12.5},
        {L"VY", L"vz", L::kOffsetMax, L::kOffsetMax, 0.0, 0.0},
        {L"Vpy", L"VPZ", L::kOffsetMin, L::kOffsetMin, 0.0, 0.0},
        {L"nul", L"Nul", L::kOffsetNull, L::kOffsetNull, 0.0, 0.0},
        {L"-3.25e1", L"Vy", L::kOffsetValue, L::kOffsetValue, -32.5, 0.0},  // Vy is for x only
        {L"  7abc", L"", L::kOffsetValue, L::kOffsetValue, 7.0, 0.0},
    };
    for (const Case& c : cases) {
        ZEFTSectionPoint p;
        p.setLabels(c.dx, c.dy);
        EXPECT_EQ(p.getDxLabel(), c.lx) << std::wstring(c.dx).size();
        EXPECT_EQ(p.getDyLabel(), c.ly);
        EXPECT_DOUBLE_EQ(p.getPoint().x, c.x);
        EXPECT_DOUBLE_EQ(p.getPoint().y, c.y);
    }
}

TEST(SectionPoint, OneCoordinateFromTextKeepsTheOther) {
    ZEFTSectionPoint p(1.0, 2.0, L::kOffsetValue, L::kOffsetMax);
    p.setDxByString(L"VPY");
    EXPECT_EQ(p.getDxLabel(), L::kOffsetMin);
    EXPECT_EQ(p.getDyLabel(), L::kOffsetMax);

    ZEFTSectionPoint q(5.0, 6.0, L::kOffsetMid, L::kOffsetMax);
    q.setDyByString(L"20");
    EXPECT_EQ(q.getDxLabel(), L::kOffsetMid);
    EXPECT_EQ(q.getDyLabel(), L::kOffsetValue);
    EXPECT_DOUBLE_EQ(q.getPoint().y, 20.0);
    EXPECT_DOUBLE_EQ(q.getPoint().x, 5.0);
    EXPECT_EQ(take(q.getDxByString()), L"Mid");
    q.setLabels(L::kOffsetMax, L::kOffsetMin);
    EXPECT_EQ(take(q.getDxByString()), L"Vy");
    EXPECT_EQ(take(q.getDyByString()), L"Vpz");
}

TEST(SectionPoint, NumberTextsIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    ZEFTSectionPoint p;
    p.setLabels(L"12.5", L"-0.75");
    p.setDxByString(L"3.5");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_DOUBLE_EQ(p.getPoint().x, 3.5);
    EXPECT_DOUBLE_EQ(p.getPoint().y, -0.75);
}

class PointPosition : public ::testing::Test {
  protected:
    void SetUp() override {
        ZEFTSection section;
        ASSERT_EQ(section.addContour(shapetest::rectangle(-50, -100, 50, 100)), 0);
        cs.addSection(section);
    }
    ZEFTCrossSection cs;
};

TEST_F(PointPosition, LabelsResolveAgainstTheExtents) {
    struct Case {
        L::eOffsetLabel lx, ly;
        const double* angle;
        double x, y;
    };
    const double quarter = 90.0;
    const Case cases[] = {
        {L::kOffsetMid, L::kOffsetMid, nullptr, 0.0, 0.0},
        {L::kOffsetMax, L::kOffsetMin, nullptr, -50.0, 100.0},
        {L::kOffsetNull, L::kOffsetValue, nullptr, 0.0, 8.0},
        {L::kOffsetMax, L::kOffsetMin, &quarter, -100.0, -50.0},
        {L::kOffsetValue, L::kOffsetValue, &quarter, 7.0, 8.0},  // no label: no turn
    };
    for (const Case& c : cases) {
        const ZEFTSectionPoint p(7.0, 8.0, c.lx, c.ly);
        const QvGePoint2d at = p.getPoint(&cs, c.angle);
        EXPECT_NEAR(at.x, c.x, 1e-12);
        EXPECT_NEAR(at.y, c.y, 1e-12);
        const QvGePoint2d stored = p.getPoint(nullptr, &quarter);
        EXPECT_EQ(stored.x, 7.0);
        EXPECT_EQ(stored.y, 8.0);
    }
}

TEST(DimLine, FlagsAndTheirRoundTrip) {
    D d;
    d.setBeginPoint(QvGePoint2d(1, 2));
    d.setEndPoint(QvGePoint2d(3, 4));
    d.setTextAlign(D::kAlignOut2);
    d.setDimLineType(D::kRadial);
    d.setValuePos(D::kValueBelow);
    d.setValueDir(D::kDirDown);
    d.setValueString(L"250");
    d.setDescString(L"höhe");
    d.setLength(2.5);
    EXPECT_EQ(d.getFlags(), 0x1Fu);
    D back;
    ASSERT_EQ(shapetest::fileThrough(d, back), Vstr::eOk);
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.getFlags(), 0x1Fu);
    EXPECT_STREQ(back.getDescString(), L"höhe");
    d.setDimLineType(static_cast<D::dimType>(2));
    EXPECT_EQ(d.getDimLineType(), D::kLinear);
    EXPECT_EQ(d.getFlags(), 0x1Bu);
}

TEST(DimLine, StringsAreOwnedAndCompared) {
    D a;
    a.setValueString(nullptr);
    EXPECT_STREQ(a.getValueString(), L"");
    EXPECT_STREQ(a.getDescString(), L"");
    D b(a);
    b.setDescString(L"x");
    EXPECT_NE(a, b);
    a = b;
    EXPECT_EQ(a, b);
    b.setDescString(L"y");
    EXPECT_STREQ(a.getDescString(), L"x");  // a kept its own copy
    a.scaleBy(2.0);
    a.setLength(3.0);
    a.scaleBy(2.0);
    EXPECT_DOUBLE_EQ(a.getLength(), 6.0);
}

TEST(SectionParams, ScaleLeavesAlphaAndCompareIgnoresTheBox) {
    ZEFTSection s;  // a ZEFTSectionParams with a box
    ASSERT_EQ(s.addContour(shapetest::rectangle(1, 2, 3, 4)), 0);
    s.setOffset(QvGePoint2d(1, -1));
    s.setAlpha(0.5);
    s.ZEFTSectionParams::scaleBy(2.0);
    QvGePoint2d max;
    QvGePoint2d min;
    s.getBoundaries(max, min);
    EXPECT_EQ(s.getOffset(), QvGePoint2d(2, -2));
    EXPECT_EQ(s.getAlpha(), 0.5);
    EXPECT_EQ(max, QvGePoint2d(6, 8));
    EXPECT_EQ(min, QvGePoint2d(2, 4));
    ZEFTSectionParams plain;
    plain.setOffset(QvGePoint2d(2, -2));
    plain.setAlpha(0.5);
    EXPECT_TRUE(plain == static_cast<const ZEFTSectionParams&>(s));
}

// Every value class: a missing filer gives 68, and a stream cut anywhere is refused with the
// value left as it was.
template <class T>
void expectRefusesCutStreams(const T& written, const T& untouched) {
    QvDbMemoryFiler full;
    ASSERT_EQ(written.dwgOutFields(&full), Vstr::eOk);
    for (std::size_t keep = 0; keep < full.size(); ++keep) {
        T target(untouched);
        EXPECT_NE(shapetest::fileThrough(written, target, static_cast<long>(keep)), Vstr::eOk)
            << keep;
        EXPECT_TRUE(target == untouched) << keep;
    }
    T target(untouched);
    EXPECT_EQ(target.dwgInFields(nullptr), Vstr::eNoInputFiler);
    EXPECT_EQ(written.dwgOutFields(nullptr), Vstr::eNoInputFiler);
}

TEST(ValueFiling, CutStreamsAreRefused) {
    ZEFTSectionParams params;
    params.setOffset(QvGePoint2d(3, 4));
    params.setAlpha(1.0);
    params.setPoint(7);
    expectRefusesCutStreams(params, ZEFTSectionParams());

    const ZEFTSectionPoint point(1, 2, L::kOffsetMid, L::kOffsetValue);
    expectRefusesCutStreams(point, ZEFTSectionPoint(9, 9));

    D dim;
    dim.setValueString(L"v");
    dim.setDescString(L"d");
    dim.setLength(4);
    D other;
    other.setDescString(L"keep");
    expectRefusesCutStreams(dim, other);
}

}  // namespace
