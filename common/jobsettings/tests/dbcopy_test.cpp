// Copying dictionaries' objects, line types and text styles between two drawings.

#include <qvhost/dbsymtb.h>

#include "jobsettings/dbcopy.h"
#include "rootdict_fixture.h"

namespace {

using jstest::DrawingTest;
using namespace ZeftCopyUtil;

class DbCopyTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        m_dest = otherDrawing();
    }
    void TearDown() override {
        m_dest.reset();
        DrawingTest::TearDown();
    }

    QvDbDatabase* src() const { return db(); }
    QvDbDatabase* dest() const { return m_dest.get(); }

    template <class Table, class Record>
    static QvDbObjectId addRecord(QvDbDatabase* database, const wchar_t* name,
                                  Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&,
                                                                              QvDb::OpenMode)) {
        Table* table = nullptr;
        EXPECT_EQ((database->*getTable)(table, QvDb::kForWrite), Vstr::eOk);
        if (!table)
            return QvDbObjectId::kNull;
        auto record = std::make_unique<Record>();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, record.get()), Vstr::eOk);
        record.release()->close();
        table->close();
        return id;
    }
    static QvDbObjectId addLinetype(QvDbDatabase* database, const wchar_t* name) {
        return addRecord<QvDbLinetypeTable, QvDbLinetypeTableRecord>(
            database, name, &QvDbDatabase::getLinetypeTable);
    }
    static QvDbObjectId addTextStyle(QvDbDatabase* database, const wchar_t* name) {
        return addRecord<QvDbTextStyleTable, QvDbTextStyleTableRecord>(
            database, name, &QvDbDatabase::getTextStyleTable);
    }
    static QvDbObjectId addDimStyle(QvDbDatabase* database, const wchar_t* name) {
        return addRecord<QvDbDimStyleTable, QvDbDimStyleTableRecord>(
            database, name, &QvDbDatabase::getDimStyleTable);
    }
    template <class Table>
    static bool has(QvDbDatabase* database, const wchar_t* name,
                    Vstr::ErrorStatus (QvDbDatabase::*getTable)(Table*&, QvDb::OpenMode)) {
        Table* table = nullptr;
        if ((database->*getTable)(table, QvDb::kForRead) != Vstr::eOk)
            return false;
        const bool found = table->has(name);
        table->close();
        return found;
    }

    // A dictionary at ZEFT/ZEFS/Symbols in the source, holding one entry "K".
    QvDbObjectId sourceEntry() {
        ZEFTContext steel(ZEFTCONTEXT_STEEL, src());
        QvDbDictionary* symbols = ZEFTGetDict(ZEFTSTDictionary::desc(), DICT_SYMBOLS,
                                              QvDb::kForWrite, DICT_INST_CURRENT, src());
        EXPECT_NE(symbols, nullptr);
        if (!symbols)
            return QvDbObjectId::kNull;
        auto entry = std::make_unique<QvDbDictionary>();
        QvDbObjectId id;
        EXPECT_EQ(symbols->setAt(L"K", entry.get(), id), Vstr::eOk);
        entry.release()->close();
        symbols->close();
        return id;
    }

  private:
    std::unique_ptr<QvDbDatabase> m_dest;
};

TEST_F(DbCopyTest, CorrespondingDictionaryIsFoundOrBuiltWithTheSourceClasses) {
    const QvDbObjectId entry = sourceEntry();
    const QvDbObjectId symbolsId = entryAt(src(), {L"ZEFT", L"ZEFS", L"Style", L"Symbols"});
    ASSERT_FALSE(symbolsId.isNull());

    EXPECT_TRUE(ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(symbolsId, dest(), false)
                    .isNull());
    EXPECT_TRUE(entryAt(dest(), {L"ZEFT"}).isNull());

    const QvDbObjectId made =
        ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(symbolsId, dest(), true);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made, entryAt(dest(), {L"ZEFT", L"ZEFS", L"Style", L"Symbols"}));
    struct Level {
        std::vector<std::wstring> path;
        QvRxClass* cls;
    };
    for (const Level& level :
         {Level{{L"ZEFT"}, ZEFTMainRootDictionary::desc()},
          Level{{L"ZEFT", L"ZEFS"}, ZEFTAppDictionary::desc()},
          Level{{L"ZEFT", L"ZEFS", L"Style"}, ZEFTStyleDictionary::desc()},
          Level{{L"ZEFT", L"ZEFS", L"Style", L"Symbols"}, ZEFTSTDictionary::desc()}}) {
        QvDbObject* obj = nullptr;
        ASSERT_EQ(qvdbOpenQvDbObject(obj, entryAt(dest(), level.path), QvDb::kForRead), Vstr::eOk);
        EXPECT_EQ(obj->isA(), level.cls) << ZEFTString(level.path.back());
        obj->close();
    }
    EXPECT_EQ(ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(symbolsId, dest(), false),
              made);
    EXPECT_TRUE(
        ZeftDictUtil::GetCorrespondingDictionaryIdInDestDatabase(entry, nullptr, true).isNull());
}

TEST_F(DbCopyTest, CopiedObjectTakesTheFirstFreeKey) {
    const QvDbObjectId entry = sourceEntry();
    // The destination already holds "K" and "K 0".
    for (int i = 0; i < 2; ++i) {
        const QvDbObjectId copy = CopyDictionaryObject(entry, dest());
        ASSERT_FALSE(copy.isNull());
    }
    const QvDbObjectId third = CopyDictionaryObject(entry, dest());
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(third.database(), dest());
    EXPECT_EQ(entryAt(dest(), {L"ZEFT", L"ZEFS", L"Style", L"Symbols", L"K 1"}), third);
    EXPECT_FALSE(entryAt(dest(), {L"ZEFT", L"ZEFS", L"Style", L"Symbols", L"K 0"}).isNull());
}

TEST_F(DbCopyTest, CloneIsHandedOverUnfiled) {
    const QvDbObjectId entry = sourceEntry();
    std::unique_ptr<QvDbObject> clone;
    ZEFTString key;
    ASSERT_TRUE(CloneDictionaryObject(entry, dest(), clone, key));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->objectId().isNull());
    EXPECT_EQ(key, ZEFTString(L"K"));
    std::unique_ptr<QvDbObject> none;
    EXPECT_FALSE(CloneDictionaryObject(nullptr, nullptr, none, key));
    EXPECT_EQ(none, nullptr);
}

TEST_F(DbCopyTest, LineTypesGetFreeNamesAndOneNameChangeEach) {
    addLinetype(src(), L"Dash");
    addLinetype(src(), L"Dot");
    addLinetype(dest(), L"DASH");  // names ignore case
    NameChanges changes;
    ASSERT_TRUE(CopyVstrLineType(src(), dest(), std::vector<ZEFTString>{L"Dash", L"Dot"}, changes));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, ZEFTString(L"Dash"));
    EXPECT_EQ(changes[0].second, ZEFTString(L"Dash 1"));
    EXPECT_TRUE(has(dest(), L"Dot", &QvDbDatabase::getLinetypeTable));

    NameChanges none;
    EXPECT_FALSE(CopyVstrLineType(src(), dest(), std::vector<ZEFTString>{L"Missing"}, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(DbCopyTest, NamesGivenWithinOneBatchAreNotGivenTwice) {
    const QvDbObjectId a = addLinetype(src(), L"A");
    const QvDbObjectId a1 = addLinetype(src(), L"A 1");
    addLinetype(dest(), L"A");
    IdMap map;
    ASSERT_TRUE(CopyVstrLineType(src(), dest(), std::vector<QvDbObjectId>{a, a1}, map));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_FALSE(map[0].second.isNull());
    EXPECT_FALSE(map[1].second.isNull());
    EXPECT_EQ(map[0].first, a);
    EXPECT_EQ(GetLineTypeName(map[0].second), ZEFTString(L"A 1"));
    EXPECT_EQ(GetLineTypeName(map[1].second), ZEFTString(L"A 1 1"));
}

TEST_F(DbCopyTest, TextStylesWithClashesGetDistinctNames) {
    addTextStyle(src(), L"Title");
    addTextStyle(src(), L"Title 1");
    addTextStyle(dest(), L"Title");
    NameChanges changes;
    ASSERT_TRUE(
        CopyVstrTextStyle(src(), dest(), std::vector<ZEFTString>{L"Title", L"Title 1"}, changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, ZEFTString(L"Title 1"));
    EXPECT_EQ(changes[1].second, ZEFTString(L"Title 1 1"));
    EXPECT_TRUE(has(dest(), L"Title 1 1", &QvDbDatabase::getTextStyleTable));

    NameChanges failed;
    EXPECT_FALSE(
        CopyVstrTextStyle(src(), dest(), std::vector<ZEFTString>{L"Title", L"Nope"}, failed));
}

TEST_F(DbCopyTest, ASkippedTextStyleIsReportedAsFailure) {
    const QvDbObjectId busy = addTextStyle(src(), L"Busy");
    addTextStyle(src(), L"Free");
    QvDbObject* held = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(held, busy, QvDb::kForWrite), Vstr::eOk);
    NameChanges changes;
    EXPECT_FALSE(
        CopyVstrTextStyle(src(), dest(), std::vector<ZEFTString>{L"Busy", L"Free"}, changes));
    held->close();
    EXPECT_FALSE(has(dest(), L"Busy", &QvDbDatabase::getTextStyleTable));
    EXPECT_TRUE(has(dest(), L"Free", &QvDbDatabase::getTextStyleTable));
}

TEST_F(DbCopyTest, DimensionStylesMatchOnlyByName) {
    const QvDbObjectId srcStyle = addDimStyle(src(), L"Shop");
    const QvDbObjectId destStyle = addDimStyle(dest(), L"SHOP");
    EXPECT_TRUE(CheckIfVstrDimStyleIdExist(srcStyle, src()));
    EXPECT_FALSE(CheckIfVstrDimStyleIdExist(srcStyle, dest()));
    EXPECT_TRUE(FindVstrDimStyleIdDestDatabase(true, src(), srcStyle, dest()).isNull());
    QvDbObjectId found;
    EXPECT_TRUE(FindDimStyleIdInDestDatabase(false, src(), srcStyle, dest(), found));
    EXPECT_EQ(found, destStyle);
    EXPECT_FALSE(FindDimStyleIdInDestDatabase(false, src(), destStyle, dest(), found));
    EXPECT_TRUE(found.isNull());
}

// Remapping a line type reference by policy.
struct RemapCase {
    const char* what;
    bool destHasIt;
    ECopyMethodExist whenFound;
    ECopyMethodNotExist whenMissing;
    enum Result { kExisting, kNull, kContinuous, kCopy, kUnchanged } result;
};

class DbCopyRemap : public DbCopyTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(DbCopyRemap, PolicyDecides) {
    const RemapCase& c = GetParam();
    const QvDbObjectId source = addLinetype(src(), L"Hidden");
    const QvDbObjectId existing =
        c.destHasIt ? addLinetype(dest(), L"HIDDEN") : QvDbObjectId::kNull;
    QvDbObjectId id = source;
    RemapVstrLineTypeId(c.whenFound, c.whenMissing, false, src(), dest(), id);
    switch (c.result) {
        case RemapCase::kExisting:
            EXPECT_EQ(id, existing) << c.what;
            break;
        case RemapCase::kNull:
            EXPECT_TRUE(id.isNull()) << c.what;
            break;
        case RemapCase::kContinuous:
            EXPECT_EQ(id, GetContinuousLineTypeId(dest())) << c.what;
            break;
        case RemapCase::kCopy:
            ASSERT_FALSE(id.isNull()) << c.what;
            EXPECT_EQ(id.database(), dest()) << c.what;
            EXPECT_NE(id, existing) << c.what;
            EXPECT_TRUE(CheckIfVstrLineTypeIdExist(id, dest())) << c.what;
            break;
        case RemapCase::kUnchanged:
            EXPECT_EQ(id, source) << c.what;
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Policies, DbCopyRemap,
    ::testing::Values(
        RemapCase{"found, use it", true, CME_USE_EXISTING, CMNE_COPY, RemapCase::kExisting},
        RemapCase{"found, null", true, CME_NULL, CMNE_COPY, RemapCase::kNull},
        RemapCase{"found, continuous", true, CME_CONTINUOUS, CMNE_COPY, RemapCase::kContinuous},
        RemapCase{"found, copy", true, CME_COPY, CMNE_COPY, RemapCase::kCopy},
        RemapCase{"found, other policy", true, static_cast<ECopyMethodExist>(3), CMNE_COPY,
                  RemapCase::kUnchanged},
        RemapCase{"missing, copy", false, CME_USE_EXISTING, CMNE_COPY, RemapCase::kCopy},
        RemapCase{"missing, null", false, CME_USE_EXISTING, CMNE_NULL, RemapCase::kNull},
        RemapCase{"missing, continuous", false, CME_USE_EXISTING, CMNE_CONTINUOUS,
                  RemapCase::kContinuous},
        RemapCase{"missing, other policy", false, CME_USE_EXISTING,
                  static_cast<ECopyMethodNotExist>(9), RemapCase::kUnchanged}));

TEST_F(DbCopyTest, ShortRemapUsesExistingElseContinuous) {
    const QvDbObjectId source = addLinetype(src(), L"Center");
    QvDbObjectId id = source;
    EXPECT_TRUE(RemapVstrLineTypeId(false, src(), dest(), id));
    EXPECT_EQ(id, GetContinuousLineTypeId(dest()));
    EXPECT_EQ(GetLineTypeName(id), ZEFTString(L"Continuous"));
    EXPECT_EQ(GetLineTypeName(QvDbObjectId::kNull), ZEFTString());
}

}  // namespace
