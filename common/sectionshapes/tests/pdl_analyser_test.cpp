// The script analyser: catalogue constants, the cross factor, slope values, copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sharedmodel/catalogrecords.h>

#include "pdltesting.h"

using pdltest::pointXs;

namespace {

const wchar_t* const kRectangle =
    L"StartGroup(); StartContour(0, 0); LineTo(db.B, 0); LineTo(db.B, db.H); LineTo(0, db.H);"
    L"LineTo(0, 0);";

TEST(Analyser, RecordScriptIsScaledByTheCrossFactor) {
    ZEFTDBProfileData record;
    record.sectionValues[2] = 20;  // H
    record.sectionValues[3] = 10;  // B
    record.unitFactor = 2.0;
    record.script = kRectangle;
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    ASSERT_TRUE(analyser.attachSection(&cs));
    EXPECT_EQ(analyser.setDefinitionByData(record, 1.0), 0);
    EXPECT_NEAR(cs.getArea(), 20 * 10 * 4, 1e-9);
    QvGePoint2d max;
    QvGePoint2d min;
    cs.getGeomExtents(max, min);
    EXPECT_NEAR(max.x, 20, 1e-9);
    EXPECT_NEAR(max.y, 40, 1e-9);
    // The constants stay for a later run.
    EXPECT_EQ(analyser.setDefinition(L"Point(db.H, 0);"), 0);
    EXPECT_EQ(pointXs(cs), std::vector<double>{20});
}

TEST(Analyser, EveryRecordValueIsPublished) {
    ZEFTDBProfileData record;
    record.shapeId = 7;
    for (int i = 0; i < 3; ++i) {
        record.dimensions[i] = 100 + i;
    }
    record.shapeType = 12;
    for (int i = 0; i < ZEFTDBProfileData::kSectionValues; ++i) {
        record.sectionValues[i] = 200 + i;
    }
    record.furtherValues[0] = 300;
    record.furtherValues[1] = 301;
    record.hasMaterials = true;
    record.isThin = false;
    for (int i = 0; i < ZEFTDBProfileData::kPlateValues; ++i) {
        record.plateValues[i] = 400 + i;
    }
    const std::vector<std::pair<const wchar_t*, double>> expected = {
        {L"db.ID", 7},          {L"db.DIM1", 100},      {L"db.DIM2", 101},
        {L"db.DIM3", 102},      {L"db.SHAPE_TYPE", 12}, {L"db.MASS", 200},
        {L"db.SURF", 201},      {L"db.H", 202},         {L"db.B", 203},
        {L"db.B_2", 400},       {L"db.EA", 204},        {L"db.ES", 205},
        {L"db.ES_2", 401},      {L"db.RA", 206},        {L"db.RS", 207},
        {L"db.GAP", 208},       {L"db.SX", 209},        {L"db.SY", 210},
        {L"db.SZ", 211},        {L"db.IX", 212},        {L"db.IY", 213},
        {L"db.IZ", 214},        {L"db.IOMEGA", 215},    {L"db.VY", 216},
        {L"db.VPY", 217},       {L"db.VZ", 218},        {L"db.VPZ", 219},
        {L"db.MSY", 220},       {L"db.MSZ", 221},       {L"db.TORS", 222},
        {L"db.SHEAR_QY", 223},  {L"db.SHEAR_QZ", 224},  {L"db.GAMMA", 225},
        {L"db.A_1", 300},       {L"db.A_2", 301},       {L"db.HAS_MATS", 1},
        {L"db.IS_THIN", 0},     {L"db.P1_L", 402},      {L"db.P1_T", 403},
        {L"db.P2_L", 404},      {L"db.P2_T", 405},      {L"db.P3_L", 406},
        {L"db.P3_T", 407},      {L"db.P4_L", 408},      {L"db.P4_T", 409},
        {L"db.SLOPE_FACTOR", 0.5}};
    ASSERT_EQ(expected.size(), 46u);
    std::wstring script;
    std::vector<double> values;
    for (const auto& [name, value] : expected) {
        script += L"Point(" + std::wstring(name) + L", 0);\n";
        values.push_back(value);
    }
    record.script = script.c_str();
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    ASSERT_TRUE(analyser.attachSection(&cs));
    EXPECT_EQ(analyser.setDefinitionByData(record, 0.5), 0);
    EXPECT_EQ(pointXs(cs), values);
    // Published constants exist: setting them again answers true.
    EXPECT_TRUE(analyser.setConstant(L"db.SLOPE_FACTOR", 1));
}

TEST(Analyser, EmptyScriptBuildsNothing) {
    ZEFTDBProfileData record;
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    ASSERT_TRUE(analyser.attachSection(&cs));
    EXPECT_EQ(analyser.setDefinitionByData(record, 1.0), 0);
    EXPECT_EQ(cs.numSections(), 0);
    QvArray<ZEFTString> messages;
    analyser.getLastErrors(messages);
    EXPECT_EQ(messages.length(), 0);
}

TEST(Analyser, SetConstantAnswersWhetherItExisted) {
    ZEFTPDLAnalyser analyser;
    EXPECT_FALSE(analyser.setConstant(L"db.H", 5));
    EXPECT_TRUE(analyser.setConstant(L"db.H", 6));
    EXPECT_TRUE(analyser.setConstant(L"M_PI", 3));  // predefined, now changed for scripts
    const std::wstring longName(40, L'n');
    EXPECT_FALSE(analyser.setConstant(longName.c_str(), 1));
    EXPECT_TRUE(analyser.setConstant(longName.substr(0, 32).c_str(), 2));
}

TEST(Analyser, MessagesOfTheLastRunOnly) {
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    ASSERT_TRUE(analyser.attachSection(&cs));
    EXPECT_EQ(analyser.setDefinition(L"Circle(0, 0, 0);"), 1);
    QvArray<ZEFTString> messages;
    analyser.getLastErrors(messages);
    ASSERT_EQ(messages.length(), 1);
    EXPECT_EQ(messages[0], L"Illegal argument in line 1");
    EXPECT_EQ(analyser.setDefinition(L"Circle(0, 0, 1);"), 0);
    analyser.getLastErrors(messages);
    EXPECT_EQ(messages.length(), 0);
}

TEST(Analyser, CopiesShareTheCrossSectionButNotTheInterpreter) {
    ZEFTCrossSection cs;
    ZEFTPDLAnalyser a;
    ASSERT_TRUE(a.attachSection(&cs));
    (void)a.setConstant(L"k", 4);
    ZEFTPDLAnalyser b(a);
    EXPECT_TRUE(a == b);
    ZEFTPDLAnalyser c;
    EXPECT_TRUE(c != a);
    c = a;
    EXPECT_TRUE(c == a);
    // The copy has its own constants.
    EXPECT_FALSE(b.setConstant(L"k", 1));
    ZEFTPDLAnalyser d;
    ASSERT_TRUE(d.attachSection(&cs));
    EXPECT_TRUE(d == a);
}

struct SlopeCase {
    const wchar_t* text;
    int offset;  // of the digit found, -1 for none
};

TEST(Analyser, FindNextSlopeValue) {
    const std::vector<SlopeCase> cases = {
        {L"a = 1; slope = 8; x = slope;", 15},
        {L"slope = x;", -1},
        {L"slopes = 3;", -1},
        {L"var slope; slope = 14;", 19},
        {L"tslope\t=\t5", 9},
        {L"", -1},
        {L"slope", -1},
        {L"slope =", -1},
    };
    for (const SlopeCase& c : cases) {
        std::wstring text = c.text;
        const wchar_t* found = ZEFTPDLAnalyser::findNextSlopeValue(text.data());
        if (c.offset < 0) {
            EXPECT_EQ(found, nullptr) << std::string(text.begin(), text.end());
        } else {
            ASSERT_NE(found, nullptr) << std::string(text.begin(), text.end());
            EXPECT_EQ(found - text.data(), c.offset) << std::string(text.begin(), text.end());
        }
    }
    EXPECT_EQ(ZEFTPDLAnalyser::findNextSlopeValue(nullptr), nullptr);
    // Called again from the position found, the next one.
    std::wstring two = L"slope = 1; bslope = 2;";
    wchar_t* first = ZEFTPDLAnalyser::findNextSlopeValue(two.data());
    ASSERT_NE(first, nullptr);
    wchar_t* second = ZEFTPDLAnalyser::findNextSlopeValue(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, L'2');
}

}  // namespace
