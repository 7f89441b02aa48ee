#include "sharedmodel/tablelook.h"

#include <gtest/gtest.h>

#include <qvhost/dxffiler.h>

namespace {

ZEFT_TABLE_LOOKDATA filledLook() {
    ZEFT_TABLE_LOOKDATA look;
    look.hideVerticalLines = 1;
    look.headerLineColor = 3;
    look.tableTextColor = 5;
    look.tableAlignment = 2;
    look.tableTextStyle = L"Body";
    look.zoom = 75;
    look.barSchemaDescription = 2;
    look.extraText = L"x";
    look.unit.columnId = 12;
    look.unit.unitName = L"mm";
    look.summaryLayout = 1;
    look.barSchemaFontScale = 40;
    look.extraValue = 9;
    look.netLook.schemasPerRow = 6;
    look.netLook.hideCuttingSchemas = true;
    look.titleText = L"Bars";
    look.hasTitle = true;
    look.extraReal = 3.5;
    look.autoFitColumnWidths = false;
    look.noLapText = L"NL";
    look.hookBendData = true;
    look.positionTextStyle = L"Pos";
    look.positionTextColor = 7;
    look.positionAlignment = 0;
    look.barSchemaColor = 4;
    look.schemaAsModel = true;
    look.sortKey = 3;
    look.subtotals = true;
    return look;
}

TEST(TableLookTest, WholeLayoutRoundTripsAndVersionIsNotFiled) {
    const ZEFT_TABLE_LOOKDATA look = filledLook();
    QvDbMemoryFiler filer;
    ASSERT_EQ(look.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZEFT_TABLE_LOOKDATA read;
    read.SetVersion(22);
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(read.sameLook(look));
    EXPECT_EQ(read.version, 22);
    EXPECT_EQ(filer.bytesLeft(), 0);
}

// Older layouts stop where their version stops; later fields keep what the record held.
TEST(TableLookTest, OlderLayoutsKeepLaterFields) {
    struct Case {
        int version;
        bool zoomRead;
        bool titleRead;
        bool sortRead;
    };
    const Case cases[] = {{3, false, false, false},
                          {4, true, false, false},
                          {13, true, true, false},
                          {21, true, true, false},
                          {22, true, true, true}};
    const ZEFT_TABLE_LOOKDATA stored = filledLook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The fixture holds exactly the groups that layout has.
        QvDbMemoryFiler full;
        ASSERT_EQ(stored.dwgOutFields(&full), Vstr::eOk);
        full.rewind();
        ZEFT_TABLE_LOOKDATA read;
        read.zoom = 33;
        read.titleText = L"before";
        read.sortKey = -5;
        read.SetVersion(c.version);
        ASSERT_EQ(read.dwgInFields(&full), Vstr::eOk);
        EXPECT_EQ(read.zoom, c.zoomRead ? 75 : 33);
        EXPECT_EQ(read.titleText, c.titleRead ? ZEFTString(L"Bars") : ZEFTString(L"before"));
        EXPECT_EQ(read.sortKey, c.sortRead ? 3 : -5);
    }
}

// Below layout 20 the position column follows the body and the bar schema colour is the
// layer's: no job settings are touched in the middle of a read.
TEST(TableLookTest, BeforeLayout20PositionFollowsBodyWithoutJobSettings) {
    QvDbMemoryFiler filer;
    ASSERT_EQ(filledLook().dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZEFT_TABLE_LOOKDATA read;
    read.barSchemaColor = 9;
    read.SetVersion(19);
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(read.positionTextStyle, ZEFTString(L"Body"));
    EXPECT_EQ(read.positionTextColor, 5);
    EXPECT_EQ(read.positionAlignment, 2);
    EXPECT_EQ(read.barSchemaColor, 256);
}

TEST(TableLookTest, AssignmentKeepsTargetVersion) {
    ZEFT_TABLE_LOOKDATA a = filledLook();
    a.version = 5;
    ZEFT_TABLE_LOOKDATA b;
    b.version = 22;
    b = a;
    EXPECT_EQ(b.version, 22);
    EXPECT_EQ(b.zoom, 75);
    const ZEFT_TABLE_LOOKDATA c(a);
    EXPECT_EQ(c.version, 5);
}

TEST(TableStyleDataTest, UnitsReadOnlyFromVersion7) {
    ZEFT_TABLE_STYLEDATA stored;
    stored.name = L"S";
    stored.columnList1 = {1, 2};
    stored.defaultColumns = {7};
    stored.byteList = {1, 255};
    stored.styleFlag = false;
    ZEFT_TABLE_UNIT unit;
    unit.columnId = 4;
    unit.format = L"%.2f";
    unit.factor = 2.5;
    stored.units = {unit};
    for (int version : {6, 7}) {
        SCOPED_TRACE(version);
        QvDbMemoryFiler filer;
        ASSERT_EQ(stored.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        ZEFT_TABLE_STYLEDATA read;
        ZEFT_TABLE_UNIT old;
        old.columnId = 99;
        read.units = {old, old};
        read.SetVersion(version);
        ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
        EXPECT_EQ(read.columnList1, stored.columnList1);
        EXPECT_EQ(read.byteList, stored.byteList);
        EXPECT_FALSE(read.styleFlag);
        if (version == 6)
            EXPECT_EQ(read.units.size(), 2u);
        else
            EXPECT_EQ(read.units, stored.units);
    }
}

TEST(TableStyleDataTest, CountLargerThanBytesLeftIsRefused) {
    QvDbMemoryFiler filer;
    ASSERT_EQ(ZEFTString(L"S").dwgOutFields(&filer), Vstr::eOk);
    (void)filer.writeInt32(0x7FFFFFF0);
    filer.rewind();
    ZEFT_TABLE_STYLEDATA read;
    EXPECT_NE(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(read.columnList1.empty());
}

TEST(TableStyleAttrTest, RoundTripAndNewerVersionRefused) {
    ZeftTableStyleAttr attr;
    attr.styleData.name = L"Bills";
    attr.styleData.columnList2 = {5};
    attr.lookData = filledLook();
    QvDbMemoryFiler filer;
    ASSERT_EQ(attr.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeftTableStyleAttr read;
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(read.styleData.sameStyle(attr.styleData));
    EXPECT_TRUE(read.lookData.sameLook(attr.lookData));

    QvDbMemoryFiler newer;
    (void)newer.writeInt32(23);
    (void)ZEFTString(L"Other").dwgOutFields(&newer);
    newer.rewind();
    EXPECT_EQ(read.dwgInFields(&newer), Vstr::eMakeMeProxy);
    EXPECT_EQ(read.styleData.name, ZEFTString(L"Bills"));
}

TEST(TableStyleAttrTest, DxfCarriesTheWholeRecordAndReadsTheShortForm) {
    ZeftTableStyleAttr attr;
    attr.styleData.name = L"Bills";
    attr.styleData.defaultColumns = {3, 4};
    attr.lookData = filledLook();
    QvDbDxfMemoryFiler dxf;
    ASSERT_EQ(attr.dxfOutFields(&dxf), Vstr::eOk);
    dxf.rewind();
    ZeftTableStyleAttr read;
    EXPECT_EQ(ZeftDxfInMember(&dxf, read), Vstr::eOk);
    EXPECT_TRUE(read.styleData.sameStyle(attr.styleData));
    EXPECT_TRUE(read.lookData.sameLook(attr.lookData));

    // The short form: the name only, everything else kept.
    QvDbDxfMemoryFiler shortForm;
    shortForm.setGroups({QvDxfGroup::string(100, L"ZEFT_TABLESTYLE_ATTR"),
                         QvDxfGroup::integral(90, 22), QvDxfGroup::string(1, L"Named")});
    ZeftTableStyleAttr target;
    target.lookData.zoom = 40;
    EXPECT_EQ(target.dxfInFields(&shortForm), Vstr::eEndOfObject);
    EXPECT_EQ(target.styleData.name, ZEFTString(L"Named"));
    EXPECT_EQ(target.lookData.zoom, 40);
}

TEST(TableStyleAttrTest, DxfFailures) {
    struct Case {
        const char* name;
        std::vector<QvDxfGroup> groups;
        Vstr::ErrorStatus expected;
    };
    const Case cases[] = {
        {"newer",
         {QvDxfGroup::string(100, L"ZEFT_TABLESTYLE_ATTR"), QvDxfGroup::integral(90, 23),
          QvDxfGroup::string(1, L"N")},
         Vstr::eMakeMeProxy},
        {"no name",
         {QvDxfGroup::string(100, L"ZEFT_TABLESTYLE_ATTR"), QvDxfGroup::integral(90, 22)},
         Vstr::eMissingDxfField},
        {"no version",
         {QvDxfGroup::string(100, L"ZEFT_TABLESTYLE_ATTR"), QvDxfGroup::string(1, L"N")},
         Vstr::eInvalidDxfCode},
        {"damaged record",
         {QvDxfGroup::string(100, L"ZEFT_TABLESTYLE_ATTR"), QvDxfGroup::integral(90, 22),
          QvDxfGroup::string(1, L"N"), QvDxfGroup::integral(91, 1000)},
         Vstr::eMissingDxfField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDbDxfMemoryFiler dxf;
        dxf.setGroups(c.groups);
        ZeftTableStyleAttr attr;
        attr.styleData.name = L"Kept";
        EXPECT_EQ(ZeftDxfInMember(&dxf, attr), c.expected);
        EXPECT_EQ(attr.styleData.name, ZEFTString(L"Kept"));
    }
}

TEST(TableStyleAttrTest, SetDefaultsStopsAtFirstNonPositive) {
    struct Case {
        std::vector<long> input;
        std::vector<Qv::Int32> expected;
    };
    const Case cases[] = {{{-1}, {}}, {{0, 5, -1}, {}}, {{4, 8, -1, 9}, {4, 8}}};
    for (const Case& c : cases) {
        ZeftTableStyleAttr attr;
        attr.styleData.defaultColumns = {77};
        attr.SetDefaults(c.input.data());
        EXPECT_EQ(attr.styleData.defaultColumns, c.expected);
    }
}

}  // namespace
