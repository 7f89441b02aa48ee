// Root utilities: filing helpers, open-mode scopes, closing, table records across drawings,
// registry key paths and names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dbtrans.h>
#include <qvhost/ge.h>
#include <qvhost/gi.h>
#include <testing/drawing.h>

#include "sharedmodel/rootutils.h"

namespace {

using namespace ZeFTRootUtils;

TEST(RootUtilsFiling, MatricesRoundTripAsCoordinateSystems) {
    const QvGeMatrix3d m3 = QvGeMatrix3d::translation(QvGeVector3d(1, 2, 3)) *
                            QvGeMatrix3d::rotation(0.5, QvGeVector3d(0, 0, 1));
    const QvGeMatrix2d m2 =
        QvGeMatrix2d::translation(QvGeVector2d(4, 5)) * QvGeMatrix2d::rotation(0.25);
    QvDbMemoryFiler filer;
    ASSERT_EQ(DwgOutMatrix(&filer, m3), Vstr::eOk);
    ASSERT_EQ(DwgOutMatrix(&filer, m2), Vstr::eOk);
    // Origin and three axes, then origin and two axes: 12 + 6 doubles.
    EXPECT_EQ(filer.size(), (12u + 6u) * 8u);
    filer.rewind();
    QvGeMatrix3d in3;
    QvGeMatrix2d in2;
    ASSERT_EQ(DwgInMatrix(&filer, in3), Vstr::eOk);
    ASSERT_EQ(DwgInMatrix(&filer, in2), Vstr::eOk);
    EXPECT_TRUE(in3.isEqualTo(m3));
    EXPECT_TRUE(in2.isEqualTo(m2));
}

TEST(RootUtilsFiling, AFilerInErrorIsAnsweredAtOnceAndShortReadsChangeNothing) {
    QvDbMemoryFiler filer;
    filer.writeDouble(1.0);  // far too short for a matrix
    filer.rewind();
    QvGeMatrix3d m = QvGeMatrix3d::translation(QvGeVector3d(7, 0, 0));
    const QvGeMatrix3d before = m;
    EXPECT_NE(DwgInMatrix(&filer, m), Vstr::eOk);
    EXPECT_TRUE(m.isEqualTo(before));
    const Vstr::ErrorStatus failed = filer.filerStatus();
    const std::size_t size = filer.size();
    EXPECT_EQ(DwgOutMatrix(&filer, m), failed);
    EXPECT_EQ(filer.size(), size);
}

QvGiTextStyle SampleStyle() {
    QvGiTextStyle style;
    style.setFileName(L"isocp.shx");
    style.setBigFontFileName(L"big.shx");
    style.setTextSize(3.5);
    style.setXScale(0.8);
    style.setObliquingAngle(0.2);
    style.setTrackingPercent(1.1);
    style.setBackward(true);
    style.setUpsideDown(false);
    style.setVertical(true);
    style.setOverlined(true);
    style.setUnderlined(false);
    style.setStyleName(L"Labels");
    return style;
}

TEST(RootUtilsFiling, TextStyleRoundTripsInItsStreamOrder) {
    const QvGiTextStyle style = SampleStyle();
    QvDbMemoryFiler filer;
    ASSERT_EQ(DwgOutTextStyle(&filer, style), Vstr::eOk);

    // The stream itself: two names, four doubles, five booleans (overlined before
    // underlined), the style name.
    filer.rewind();
    std::wstring text;
    double d = 0.0;
    bool b = false;
    filer.readString(text);
    EXPECT_EQ(text, L"isocp.shx");
    filer.readString(text);
    EXPECT_EQ(text, L"big.shx");
    for (const double expected : {3.5, 0.8, 0.2, 1.1}) {
        filer.readDouble(&d);
        EXPECT_EQ(d, expected);
    }
    for (const bool expected : {true, false, true, true, false}) {
        filer.readBool(&b);
        EXPECT_EQ(b, expected);
    }
    filer.readString(text);
    EXPECT_EQ(text, L"Labels");
    EXPECT_EQ(filer.filerStatus(), Vstr::eOk);

    filer.rewind();
    QvGiTextStyle in;
    ASSERT_EQ(DwgInTextStyle(&filer, in), Vstr::eOk);
    EXPECT_EQ(in.fileName(), style.fileName());
    EXPECT_EQ(in.bigFontFileName(), style.bigFontFileName());
    EXPECT_EQ(in.textSize(), style.textSize());
    EXPECT_EQ(in.xScale(), style.xScale());
    EXPECT_EQ(in.obliquingAngle(), style.obliquingAngle());
    EXPECT_EQ(in.trackingPercent(), style.trackingPercent());
    EXPECT_EQ(in.isBackward(), style.isBackward());
    EXPECT_EQ(in.isUpsideDown(), style.isUpsideDown());
    EXPECT_EQ(in.isVertical(), style.isVertical());
    EXPECT_EQ(in.isOverlined(), style.isOverlined());
    EXPECT_EQ(in.isUnderlined(), style.isUnderlined());
    EXPECT_EQ(in.styleName(), style.styleName());
}

TEST(RootUtilsFiling, TruncatedTextStyleLeavesTheStyleAsItWas) {
    QvDbMemoryFiler full;
    ASSERT_EQ(DwgOutTextStyle(&full, SampleStyle()), Vstr::eOk);
    std::vector<unsigned char> bytes = full.buffer();
    bytes.resize(bytes.size() - 3);
    QvDbMemoryFiler cut;
    cut.setBuffer(bytes);
    QvGiTextStyle style;
    style.setStyleName(L"Untouched");
    style.setTextSize(9.0);
    EXPECT_NE(DwgInTextStyle(&cut, style), Vstr::eOk);
    EXPECT_EQ(style.styleName(), L"Untouched");
    EXPECT_EQ(style.textSize(), 9.0);
}

TEST(RootUtilsPaths, VersionAndLoadersKeysNeedRoomForTheTerminator) {
    struct Case {
        bool loaders;
        int capacity;
        bool ok;
        const wchar_t* path;
    };
    const Case cases[] = {
        {false, 26, false, nullptr}, {false, 27, true, L"SOFTWARE\\Quorlin\\ZEFT\\2009"},
        {true, 34, false, nullptr},  {true, 35, true, L"SOFTWARE\\Quorlin\\ZEFT\\2009\\Loaders"},
        {true, 26, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaders << " " << c.capacity);
        wchar_t buffer[64] = L"unchanged";
        const bool ok = c.loaders ? GetLoadersRegKeyPath(buffer, c.capacity)
                                  : GetVersionRegKeyPath(buffer, c.capacity);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_STREQ(buffer, c.path);
        } else if (!c.loaders) {
            EXPECT_STREQ(buffer, L"unchanged");
        }
    }
}

TEST(RootUtilsNames, WidenedNamesAreValuesOfTheirOwn) {
    const std::wstring first = KdAnsiToUnicode("AG_BAR");
    const std::wstring second = WideDxfName(3, "ZEFTTABATT");
    EXPECT_EQ(first, L"AG_BAR");  // not overwritten by the second call
    EXPECT_EQ(second, L"ZEFTTABATT");
    EXPECT_EQ(WidenName("\xC4rger"), L"\u00C4rger");
    EXPECT_EQ(WidenName(nullptr), L"");
}

TEST(RootUtilsReactors, SwitchStartsOffAndKeepsWhatIsSet) {
    EXPECT_FALSE(reactorsDisabled());
    disableReactors(true);
    EXPECT_TRUE(reactorsDisabled());
    disableReactors(false);
    EXPECT_FALSE(reactorsDisabled());
}

class RootUtilsDrawing : public vxtest::DrawingTest {
  protected:
    // A closed layer record of db named name; its id.
    static QvDbObjectId AddLayer(QvDbDatabase* db, const wchar_t* name) {
        QvDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getLayerTable(table, QvDb::kForWrite), Vstr::eOk);
        auto* layer = new QvDbLayerTableRecord();
        layer->setName(name);
        EXPECT_EQ(layer->setLinetypeObjectId(db->continuousLinetype()), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, layer), Vstr::eOk);
        EXPECT_EQ(layer->close(), Vstr::eOk);
        EXPECT_EQ(table->close(), Vstr::eOk);
        return id;
    }
    QvDbObjectId LayerTableId() const { return db()->getLayerTableId(); }
};

TEST_F(RootUtilsDrawing, UpgradeOpenCases) {
    const QvDbObjectId id = LayerTableId();
    QvDbObject* table = nullptr;

    // Open for read once: upgraded during the scope, read again after it.
    ASSERT_EQ(qvdbOpenQvDbObject(table, id, QvDb::kForRead), Vstr::eOk);
    {
        UpgradeOpen scope(table);
        EXPECT_TRUE(scope.succeeded());
        EXPECT_TRUE(table->isWriteEnabled());
    }
    EXPECT_FALSE(table->isWriteEnabled());
    EXPECT_EQ(table->openCount(), 1);

    // A second reader is not ours to close: the scope changes nothing.
    QvDbObject* other = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(other, id, QvDb::kForRead), Vstr::eOk);
    {
        UpgradeOpen scope(table);
        EXPECT_FALSE(scope.succeeded());
        EXPECT_EQ(table->openCount(), 2);
    }
    EXPECT_EQ(table->openCount(), 2);
    EXPECT_EQ(other->close(), Vstr::eOk);
    EXPECT_EQ(table->close(), Vstr::eOk);

    // Not open: opened for write here and closed again at the end.
    {
        UpgradeOpen scope(table);
        EXPECT_TRUE(scope.succeeded());
        EXPECT_EQ(table->openCount(), 1);
    }
    EXPECT_EQ(table->openCount(), 0);

    // Already open for write: left alone both times.
    ASSERT_EQ(qvdbOpenQvDbObject(table, id, QvDb::kForWrite), Vstr::eOk);
    { UpgradeOpen scope(table); }
    EXPECT_TRUE(table->isWriteEnabled());
    EXPECT_EQ(table->close(), Vstr::eOk);

    UpgradeOpen none(nullptr);
    EXPECT_FALSE(none.succeeded());
}

TEST_F(RootUtilsDrawing, DowngradeOpenRestoresTheWriteOpen) {
    QvDbObject* table = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(table, LayerTableId(), QvDb::kForWrite), Vstr::eOk);
    {
        DowngradeOpen scope(table);
        EXPECT_FALSE(table->isWriteEnabled());
        EXPECT_TRUE(table->isReadEnabled());
    }
    EXPECT_TRUE(table->isWriteEnabled());
    EXPECT_EQ(table->openCount(), 1);
    EXPECT_EQ(table->close(), Vstr::eOk);

    ASSERT_EQ(qvdbOpenQvDbObject(table, LayerTableId(), QvDb::kForRead), Vstr::eOk);
    { DowngradeOpen scope(table); }  // not open for write: left alone
    EXPECT_FALSE(table->isWriteEnabled());
    EXPECT_EQ(table->close(), Vstr::eOk);
}

TEST_F(RootUtilsDrawing, ReallyCloseClosesOnlyTheLastOpen) {
    EXPECT_FALSE(ReallyClose(nullptr));
    QvDbLayerTableRecord loose;
    EXPECT_FALSE(ReallyClose(&loose));

    QvDbObject* mine = nullptr;
    QvDbObject* theirs = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(mine, LayerTableId(), QvDb::kForRead), Vstr::eOk);
    ASSERT_EQ(qvdbOpenQvDbObject(theirs, LayerTableId(), QvDb::kForRead), Vstr::eOk);
    EXPECT_FALSE(ReallyClose(mine));
    EXPECT_EQ(mine->openCount(), 2);
    EXPECT_EQ(theirs->close(), Vstr::eOk);
    EXPECT_TRUE(ReallyClose(mine));
    EXPECT_EQ(mine->openCount(), 0);

    {
        QvDbTransactionScope transaction;
        QvDbObject* held = nullptr;
        ASSERT_EQ(qvdbTransactionManager()->getObject(held, LayerTableId(), QvDb::kForRead),
                  Vstr::eOk);
        EXPECT_FALSE(ReallyClose(held));
        EXPECT_TRUE(held->isReadEnabled());
        EXPECT_EQ(transaction.commit(), Vstr::eOk);
    }
}

TEST_F(RootUtilsDrawing, BlockTableRecordsAreListedOnce) {
    QvDbObjectIdArray ids;
    EnumerateBlockTableRecords(ids, nullptr);  // the working drawing
    EXPECT_EQ(ids.length(), 2);                // model and paper space
    int at = 0;
    EXPECT_TRUE(ids.find(db()->modelSpaceId(), at));
    EnumerateBlockTableRecords(ids, db());
    EXPECT_EQ(ids.length(), 2);
}

TEST_F(RootUtilsDrawing, LayerIsCopiedWithItsReferencesInTheTargetDrawing) {
    const QvDbObjectId source = AddLayer(db(), L"Rebar");
    vxtest::FreshDrawing target;
    EXPECT_TRUE(cloneLayer(source, nullptr, false).isNull());
    EXPECT_TRUE(cloneLayer(QvDbObjectId(), target.db(), false).isNull());
    EXPECT_EQ(cloneLayer(source, db(), false), source);

    const QvDbObjectId copy = cloneLayer(source, target.db(), false);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.database(), target.db());
    QvDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(qvdbOpenObject(layer, copy, QvDb::kForRead), Vstr::eOk);
    std::wstring name;
    EXPECT_EQ(layer->getName(name), Vstr::eOk);
    EXPECT_EQ(name, L"Rebar");
    // The copy refers to the target's own records, never into the source drawing.
    EXPECT_EQ(layer->linetypeObjectId(), target->continuousLinetype());
    EXPECT_EQ(layer->ownerId(), target.db()->getLayerTableId());
    EXPECT_EQ(layer->close(), Vstr::eOk);

    // Asked again: the record is there by name, nothing is copied.
    EXPECT_EQ(cloneLayer(source, target.db(), false), copy);
}

TEST_F(RootUtilsDrawing, TextStyleTheTargetHasIsUsedAsItIs) {
    QvDbObjectId sourceStandard;
    {
        QvDbTextStyleTable* table = nullptr;
        ASSERT_EQ(db()->getTextStyleTable(table, QvDb::kForRead), Vstr::eOk);
        ASSERT_EQ(table->getAt(L"Standard", sourceStandard), Vstr::eOk);
        EXPECT_EQ(table->close(), Vstr::eOk);
    }
    vxtest::FreshDrawing target;
    QvDbObjectId targetStandard;
    int before = 0;
    {
        QvDbTextStyleTable* table = nullptr;
        ASSERT_EQ(target->getTextStyleTable(table, QvDb::kForRead), Vstr::eOk);
        ASSERT_EQ(table->getAt(L"Standard", targetStandard), Vstr::eOk);
        before = table->numEntries();
        EXPECT_EQ(table->close(), Vstr::eOk);
    }
    EXPECT_EQ(cloneTextStyle(sourceStandard, target.db(), false), targetStandard);
    QvDbTextStyleTable* table = nullptr;
    ASSERT_EQ(target->getTextStyleTable(table, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(table->numEntries(), before);
    EXPECT_EQ(table->close(), Vstr::eOk);
}

}  // namespace
