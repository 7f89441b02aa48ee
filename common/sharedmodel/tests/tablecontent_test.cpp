#include "sharedmodel/tablecontent.h"

#include <gtest/gtest.h>

#include <qvhost/dxffiler.h>

namespace {

std::vector<Qv::Int32> indexes(const ZEFT_TABLE_EDITDATA::InsertList& list) {
    std::vector<Qv::Int32> out;
    for (const auto& r : list) out.push_back(r.index);
    return out;
}

ZEFT_TABLE_EDITDATA editsWithRows() {
    ZEFT_TABLE_EDITDATA edits;
    for (int i : {1, 3, 7}) {
        ZEFT_TABLE_INSERT r;
        r.index = i;
        r.text = L"row";
        edits.insertedRows.push_back(r);
    }
    for (int row : {2, 3, 5}) {
        ZEFT_TABLE_CELL c;
        c.top = row;
        c.left = 1;
        edits.editedCells.push_back(c);
    }
    return edits;
}

TEST(TableEditDataTest, InsertAndRemoveRowRenumber) {
    ZEFT_TABLE_EDITDATA inserted = editsWithRows();
    EXPECT_EQ(inserted.InsertRow(3), 0);
    EXPECT_EQ(indexes(inserted.insertedRows), (std::vector<Qv::Int32>{1, 3, 4, 8}));
    EXPECT_EQ(inserted.insertedRows[1].text, ZEFTString(L""));
    EXPECT_EQ(inserted.editedCells[0].top, 2);
    EXPECT_EQ(inserted.editedCells[1].top, 4);

    ZEFT_TABLE_EDITDATA removed = editsWithRows();
    EXPECT_EQ(removed.RemoveRow(3), 0);
    EXPECT_EQ(indexes(removed.insertedRows), (std::vector<Qv::Int32>{1, 6}));
    ASSERT_EQ(removed.editedCells.size(), 2u);
    EXPECT_EQ(removed.editedCells[0].top, 2);
    EXPECT_EQ(removed.editedCells[1].top, 4);

    ZEFT_TABLE_EDITDATA cols;
    cols.InsertCol(2);
    EXPECT_EQ(cols.ColSize(), 1);
    EXPECT_EQ(cols.IsEditCol(2), 1);
    ZEFT_TABLE_INSERT r;
    r.index = 9;
    EXPECT_EQ(cols.SetCol(2, r), 1);
    EXPECT_EQ(cols.GetCol(9, r), 1);
    EXPECT_EQ(cols.GetCol(2, r), 0);
}

TEST(TableEditDataTest, RemoveCoverMatchesAllFourFields) {
    ZEFT_TABLE_EDITDATA edits;
    ZEFT_TABLE_CELL cover;
    cover.top = 1;
    cover.left = 2;
    cover.bottom = 3;
    cover.right = 4;
    edits.covers = {cover};
    EXPECT_EQ(edits.RemoveCover(1, 2, 3, 5), 0);
    EXPECT_EQ(edits.covers.size(), 1u);
    EXPECT_EQ(edits.RemoveCover(1, 2, 3, 4), 1);
    EXPECT_TRUE(edits.covers.empty());
}

TEST(TableEditDataTest, Version1KeepsEditedCells) {
    QvDbMemoryFiler filer;
    (void)filer.writeInt32(1);
    (void)filer.writeInt32(0);
    (void)filer.writeInt32(0);
    (void)filer.writeInt32(0);
    filer.rewind();
    ZEFT_TABLE_EDITDATA edits = editsWithRows();
    ASSERT_EQ(edits.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(edits.insertedRows.empty());
    EXPECT_EQ(edits.editedCells.size(), 3u);
}

ZEFT_TABLE_CELL sampleCell(int n) {
    ZEFT_TABLE_CELL c;
    c.top = 10 * n;
    c.bottom = 10 * n + 10;
    c.left = 0;
    c.right = 50;
    c.kind = n % 4;
    c.content = n % 2;
    c.text = L"%1 cell";
    c.ownFont = 1;
    c.font[0] = -25;
    c.font[2] = 900;
    c.fontFace = L"Arial";
    c.value1 = n;
    c.frame = 0;
    return c;
}

TEST(TableCellTest, DwgRoundTripAndOlderVersions) {
    const ZEFT_TABLE_CELL cell = sampleCell(3);
    QvDbMemoryFiler filer;
    ASSERT_EQ(cell.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZEFT_TABLE_CELL read;
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(read, cell);

    // A version 1 cell: the six first fields only.
    QvDbMemoryFiler old;
    for (Qv::Int32 v : {1, 5, 6, 7, 8, 1}) (void)old.writeInt32(v);
    (void)ZEFTString(L"t").dwgOutFields(&old);
    old.rewind();
    ZEFT_TABLE_CELL fresh;
    ASSERT_EQ(fresh.dwgInFields(&old), Vstr::eOk);
    EXPECT_EQ(fresh.top, 5);
    EXPECT_EQ(fresh.right, 8);
    EXPECT_EQ(fresh.frame, 1);
    EXPECT_EQ(old.bytesLeft(), 0);
}

TEST(TableCellTest, DxfMissingGroupReportsItsNumber) {
    QvDbDxfMemoryFiler dxf;
    dxf.setGroups({QvDxfGroup::integral(90, 6), QvDxfGroup::integral(90, 1),
                   QvDxfGroup::integral(91, 2), QvDxfGroup::integral(92, 3),
                   QvDxfGroup::integral(94, 0), QvDxfGroup::integral(95, 0),
                   QvDxfGroup::string(1, L"x")});
    ZEFT_TABLE_CELL cell;
    EXPECT_EQ(cell.dxfInFields(&dxf), Vstr::eMissingDxfField);
    EXPECT_NE(dxf.errorMessage().find(L"93"), std::wstring::npos);
    EXPECT_EQ(cell.top, 0);
}

ZeftTabAtt sampleTable() {
    ZeftTabAtt att;
    for (int i = 0; i < 3; ++i) att.cells.push_back(sampleCell(i));
    att.height = 30;
    att.width = 50;
    att.lookData.zoom = 50;
    att.scaled = 0;
    att.optionFlag = true;
    att.editData = editsWithRows();
    return att;
}

// Consecutive cells and the trailing height and width use the same codes: the reader takes
// each cell's groups in written order and so keeps them apart.
TEST(TableAttTest, DxfRoundTripKeepsCellsApart) {
    const ZeftTabAtt att = sampleTable();
    QvDbDxfMemoryFiler dxf;
    ASSERT_EQ(att.dxfOutFields(&dxf), Vstr::eOk);
    dxf.rewind();
    ZeftTabAtt read;
    ASSERT_EQ(ZeftDxfInMember(&dxf, read), Vstr::eOk);
    ASSERT_EQ(read.cells.size(), 3u);
    EXPECT_EQ(read.cells, att.cells);
    EXPECT_EQ(read.height, 30);
    EXPECT_EQ(read.width, 50);
    EXPECT_EQ(read.lookData.zoom, 50);
    EXPECT_EQ(read.scaled, 0);
    EXPECT_TRUE(read.optionFlag);
    EXPECT_EQ(read.editData, att.editData);
}

TEST(TableAttTest, DxfShortFormStillReads) {
    QvDbDxfMemoryFiler dxf;
    dxf.setGroups(
        {QvDxfGroup::string(100, L"ZEFT_TABDRAW_ATT"), QvDxfGroup::integral(90, 22),
         QvDxfGroup::integral(90, 1), QvDxfGroup::integral(90, 6), QvDxfGroup::integral(90, 0),
         QvDxfGroup::integral(91, 10), QvDxfGroup::integral(92, 0), QvDxfGroup::integral(93, 20),
         QvDxfGroup::integral(94, 1), QvDxfGroup::integral(95, 0), QvDxfGroup::string(1, L"H"),
         QvDxfGroup::integral(90, 10), QvDxfGroup::integral(91, 20)});
    ZeftTabAtt read;
    read.lookData.zoom = 60;
    ASSERT_EQ(ZeftDxfInMember(&dxf, read), Vstr::eOk);
    ASSERT_EQ(read.cells.size(), 1u);
    EXPECT_EQ(read.cells[0].right, 20);
    EXPECT_EQ(read.cells[0].text, ZEFTString(L"H"));
    EXPECT_EQ(read.height, 10);
    EXPECT_EQ(read.width, 20);
    EXPECT_EQ(read.lookData.zoom, 60);
}

TEST(TableAttTest, DxfFailures) {
    struct Case {
        const char* name;
        std::vector<QvDxfGroup> groups;
        Vstr::ErrorStatus expected;
    };
    const Case cases[] = {
        {"newer",
         {QvDxfGroup::string(100, L"ZEFT_TABDRAW_ATT"), QvDxfGroup::integral(90, 23)},
         Vstr::eMakeMeProxy},
        {"huge count",
         {QvDxfGroup::string(100, L"ZEFT_TABDRAW_ATT"), QvDxfGroup::integral(90, 22),
          QvDxfGroup::integral(90, 1000000), QvDxfGroup::integral(90, 1)},
         Vstr::eDxfReadAborted},
        {"no width",
         {QvDxfGroup::string(100, L"ZEFT_TABDRAW_ATT"), QvDxfGroup::integral(90, 22),
          QvDxfGroup::integral(90, 0), QvDxfGroup::integral(90, 4)},
         Vstr::eMissingDxfField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDbDxfMemoryFiler dxf;
        dxf.setGroups(c.groups);
        ZeftTabAtt att;
        EXPECT_EQ(ZeftDxfInMember(&dxf, att), c.expected);
    }
}

struct AttVersionCase {
    int version;
    bool scaledRead;
    bool editsRead;
};

TEST(TableAttTest, StoredVersionsReadFromBytes) {
    const AttVersionCase cases[] = {{1, false, false}, {15, true, false}, {22, true, true}};
    const ZeftTabAtt stored = sampleTable();
    for (const AttVersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        QvDbMemoryFiler f;
        (void)f.writeInt32(c.version);
        (void)f.writeInt32(1);
        (void)stored.cells[0].dwgOutFields(&f);
        (void)f.writeInt32(30);
        (void)f.writeInt32(50);
        (void)stored.lookData.dwgOutFields(&f);  // the reader takes what its layout holds
        f.rewind();
        ZeftTabAtt read;
        read.editData.covers.resize(2);
        // Write only the layout's own groups: rebuild with the look bytes the version reads.
        QvDbMemoryFiler exact;
        (void)exact.writeInt32(c.version);
        (void)exact.writeInt32(1);
        (void)stored.cells[0].dwgOutFields(&exact);
        (void)exact.writeInt32(30);
        (void)exact.writeInt32(50);
        {
            QvDbMemoryFiler lookBytes;
            (void)stored.lookData.dwgOutFields(&lookBytes);
            lookBytes.rewind();
            ZEFT_TABLE_LOOKDATA probe;
            probe.SetVersion(c.version);
            (void)probe.dwgInFields(&lookBytes);
            const auto used = static_cast<std::size_t>(lookBytes.tell());
            (void)exact.writeBytes(lookBytes.buffer().data(), used);
        }
        if (c.version >= 2)
            (void)exact.writeInt32(0);
        if (c.version >= 3)
            (void)exact.writeBool(true);
        if (c.version >= 16)
            (void)stored.editData.dwgOutFields(&exact);
        exact.rewind();
        ASSERT_EQ(read.dwgInFields(&exact), Vstr::eOk);
        EXPECT_EQ(exact.bytesLeft(), 0);
        EXPECT_EQ(read.cells.size(), 1u);
        EXPECT_EQ(read.scaled, c.scaledRead ? 0 : 1);
        EXPECT_EQ(read.editData.covers.size(), c.editsRead ? 0u : 2u);
    }
    QvDbMemoryFiler newer;
    (void)newer.writeInt32(23);
    newer.rewind();
    ZeftTabAtt att;
    EXPECT_EQ(att.dwgInFields(&newer), Vstr::eMakeMeProxy);
}

TEST(TableAttTest, CellCountBeyondBytesIsRefused) {
    QvDbMemoryFiler f;
    (void)f.writeInt32(22);
    (void)f.writeInt32(50000000);
    f.rewind();
    ZeftTabAtt att;
    EXPECT_NE(att.dwgInFields(&f), Vstr::eOk);
    EXPECT_TRUE(att.cells.empty());
}

TEST(TableListTest, NumberIsNotFiled) {
    ZeftTabList list;
    list.text = L"L";
    list.number = 5;
    QvDbMemoryFiler f;
    ASSERT_EQ(list.dwgOutFields(&f), Vstr::eOk);
    f.rewind();
    ZeftTabList read;
    ASSERT_EQ(read.dwgInFields(&f), Vstr::eOk);
    EXPECT_EQ(read.text, ZEFTString(L"L"));
    EXPECT_EQ(read.number, 0);
}

TEST(TablePointTest, DxfRoundTripAndMissingPoint) {
    ZeftTabPnt p;
    p.point = QvGePoint3d(1, 2, 3);
    QvDbDxfMemoryFiler dxf;
    ASSERT_EQ(p.dxfOutFields(&dxf), Vstr::eOk);
    dxf.rewind();
    ZeftTabPnt read;
    EXPECT_EQ(ZeftDxfInMember(&dxf, read), Vstr::eOk);
    EXPECT_EQ(read.point, p.point);
    QvDbDxfMemoryFiler bad;
    bad.setGroups({QvDxfGroup::string(100, L"ZEFT_TABDRAW_PNT"), QvDxfGroup::integral(90, 1)});
    EXPECT_EQ(ZeftDxfInMember(&bad, read), Vstr::eMissingDxfField);
}

}  // namespace
