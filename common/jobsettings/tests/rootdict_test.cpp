// The root dictionary tree: numbered sub-dictionaries, stamps, filing of the dictionary classes.

#include <qvhost/dbfiler.h>

#include <cstring>

#include "rootdict_fixture.h"

namespace {

using jstest::DrawingTest;

class RootDictTest : public DrawingTest {};

// The application dictionary path of each discipline in force.
struct DisciplineCase {
    ZEFTCONTEXT_TYPE context;
    std::vector<std::wstring> appPath;
};

class RootDictByDiscipline : public RootDictTest,
                             public ::testing::WithParamInterface<DisciplineCase> {};

TEST_P(RootDictByDiscipline, GetDictCreatesRootApplicationAndSubDictionaryOnce) {
    const DisciplineCase& c = GetParam();
    ZEFTContext context(c.context, db());

    QvDbDictionary* made = ZEFTGetDict(QvDbDictionary::desc(), DICT_POSITIONS, QvDb::kForRead);
    ASSERT_NE(made, nullptr);
    const QvDbObjectId id = made->objectId();
    made->close();

    std::vector<std::wstring> path = c.appPath;
    path.push_back(L"Positions");
    EXPECT_EQ(entryAt(db(), path), id);
    EXPECT_EQ(entryAt(db(), {L"ZEFT"}).isNull(), false);

    QvDbDictionary* again = ZEFTGetDict(QvDbDictionary::desc(), DICT_POSITIONS, QvDb::kForRead);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectId(), id);
    again->close();
}

INSTANTIATE_TEST_SUITE_P(Disciplines, RootDictByDiscipline,
                         ::testing::Values(DisciplineCase{ZEFTCONTEXT_REINF, {L"ZEFT", L"ZEFR"}},
                                           DisciplineCase{ZEFTCONTEXT_STEEL, {L"ZEFT", L"ZEFS"}},
                                           DisciplineCase{ZEFTCONTEXT_COMMON, {L"ZEFT"}},
                                           DisciplineCase{ZEFTCONTEXT_FORMWORK,
                                                          {L"ZEFT", L"ZEFX"}}));

// Every number of the table lands at its key and parent.
struct SlotCase {
    DDictType type;
    const wchar_t* key;
    bool inStyle;
};

class RootDictSlots : public RootDictTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(RootDictSlots, NumberAddressesItsKeyAndParent) {
    const SlotCase& c = GetParam();
    ZEFTContext context(ZEFTCONTEXT_STEEL, db());
    QvDbDictionary* made =
        ZEFTGetDict(ZEFTSTDictionary::desc(), c.type, QvDb::kForRead, DICT_INST_CURRENT, db());
    ASSERT_NE(made, nullptr);
    const QvDbObjectId id = made->objectId();
    made->close();

    std::vector<std::wstring> path = {L"ZEFT", L"ZEFS"};
    if (c.inStyle)
        path.push_back(L"Style");
    path.push_back(c.key);
    EXPECT_EQ(entryAt(db(), path), id);
    EXPECT_STREQ(ZEFTDictKey(c.type), c.key);
    EXPECT_TRUE(ZEFTIsDict(c.type, DICT_INST_CURRENT, db()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootDictSlots,
    ::testing::Values(
        SlotCase{DICT_REINFORCEMENT_DESCRIPTION, L"ReinforcementDescription", true},
        SlotCase{DICT_TABLES, L"Tables", true}, SlotCase{DICT_POSITIONS, L"Positions", false},
        SlotCase{DICT_EDIT_DOCUMENTS, L"EditDocuments", false},
        SlotCase{DICT_VIEWS, L"Views", false}, SlotCase{DICT_PRINTOUTS, L"Printouts", false},
        SlotCase{DICT_EDITDOC_CACHE, L"EditDocCache", false},
        SlotCase{DICT_PROJECT_SETTINGS, L"ProjectSettings", false},
        SlotCase{DICT_DRAWING_TEMPLATES, L"DrawingTemplates", false},
        SlotCase{DICT_DRAWING_TEMPLATES_MNGR, L"DrawingTemplatesMngr", false},
        SlotCase{DICT_TEMP, L"Temp", false},
        SlotCase{DICT_DESCRIPTION_DATABASE, L"DescriptionDatabase", true},
        SlotCase{DICT_FOLDERS, L"Folders", false}, SlotCase{DICT_SYMBOLS, L"Symbols", true},
        SlotCase{DICT_SYMBOL_NUMBER_DATABASE, L"SymbolNumberDatabase", true},
        SlotCase{DICT_COFFRAGE_DESCRIPTION, L"CoffrageDescription", true},
        SlotCase{DICT_VIRTUAL_FOLDERS, L"VirtualFolders", false}));

TEST_F(RootDictTest, StyleItselfIsAlwaysAStyleDictionary) {
    ZEFTContext context(ZEFTCONTEXT_STEEL, db());
    QvDbDictionary* style = ZEFTGetDict(QvDbDictionary::desc(), DICT_STYLE, QvDb::kForRead);
    ASSERT_NE(style, nullptr);
    EXPECT_NE(ZEFTStyleDictionary::cast(style), nullptr);
    style->close();
}

TEST_F(RootDictTest, NumbersOutsideTheTableAddressNothing) {
    ZEFTContext context(ZEFTCONTEXT_STEEL, db());
    for (int n : {0, 19, -1, 100}) {
        const auto type = static_cast<DDictType>(n);
        EXPECT_EQ(ZEFTGetDict(QvDbDictionary::desc(), type, QvDb::kForRead), nullptr) << n;
        EXPECT_FALSE(ZEFTIsDict(type)) << n;
        QvDbDictionary child;
        EXPECT_FALSE(ZEFTAddDict(type, &child)) << n;
        EXPECT_EQ(ZEFTDictKey(type), nullptr) << n;
    }
    // What was opened on the way is closed again: the root can be opened for write.
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForWrite, false);
    ASSERT_NE(root, nullptr);
    root->close();
}

TEST_F(RootDictTest, StyleTypeWithoutClassMakesStyleButReturnsNull) {
    ZEFTContext context(ZEFTCONTEXT_STEEL, db());
    EXPECT_EQ(ZEFTGetDict(nullptr, DICT_SYMBOLS, QvDb::kForRead), nullptr);
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"ZEFS", L"Style"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT", L"ZEFS", L"Style", L"Symbols"}).isNull());
}

TEST_F(RootDictTest, IsDictCreatesTheParentsButNeverTheSubDictionary) {
    ZEFTContext context(ZEFTCONTEXT_FORMWORK, db());
    EXPECT_FALSE(ZEFTIsDict(DICT_VIEWS));
    EXPECT_FALSE(ZEFTIsDict(DICT_TABLES));
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"ZEFX"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT", L"ZEFX", L"Views"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT", L"ZEFX", L"Style"}).isNull());
}

TEST_F(RootDictTest, ContextThreeHasNoApplicationDictionary) {
    ZEFTContext context(static_cast<ZEFTCONTEXT_TYPE>(3), db());
    EXPECT_EQ(GetAppRootDict(db(), QvDb::kForRead), nullptr);
    EXPECT_EQ(ZEFTGetDict(QvDbDictionary::desc(), DICT_VIEWS, QvDb::kForRead), nullptr);
    // The common instance still works.
    QvDbDictionary* common =
        ZEFTGetDict(QvDbDictionary::desc(), DICT_VIEWS, QvDb::kForRead, DICT_INST_COMMON);
    ASSERT_NE(common, nullptr);
    common->close();
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"Views"}).isNull());
}

TEST_F(RootDictTest, AppRootDictFollowsTheNamedDrawing) {
    auto other = otherDrawing();
    ZEFTContext working(ZEFTCONTEXT_REINF, db());
    ZEFTContext named(ZEFTCONTEXT_STEEL, other.get());

    QvDbDictionary* app = GetAppRootDict(other.get(), QvDb::kForRead);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->database(), other.get());
    app->close();
    EXPECT_FALSE(entryAt(other.get(), {L"ZEFT", L"ZEFS"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT"}).isNull());
}

TEST_F(RootDictTest, AddSubDictRefusesAPresentKeyAndLeavesTheChild) {
    ZEFTContext context(ZEFTCONTEXT_STEEL, db());
    QvDbDictionary* made = ZEFTGetDict(QvDbDictionary::desc(), DICT_TEMP, QvDb::kForRead);
    ASSERT_NE(made, nullptr);
    made->close();

    auto child = std::make_unique<QvDbDictionary>();
    EXPECT_FALSE(ZEFTAddDict(DICT_TEMP, child.get()));
    EXPECT_TRUE(child->objectId().isNull());

    EXPECT_TRUE(ZEFTAddDict(DICT_FOLDERS, child.get()));
    const QvDbObjectId childId = child.release()->objectId();
    EXPECT_EQ(entryAt(db(), {L"ZEFT", L"ZEFS", L"Folders"}), childId);
}

TEST_F(RootDictTest, SubDictRefusedByTheDictionaryIsDeleted) {
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForRead, true);
    ASSERT_NE(root, nullptr);
    const QvDbObjectId rootId = root->objectId();
    // The host refuses an empty key; the new object must not leak or come back.
    EXPECT_EQ(GetSubDict(ZEFTSTDictionary::desc(), root, L"", QvDb::kForRead, true), nullptr);
    EXPECT_EQ(entries(rootId), 0);
}

TEST_F(RootDictTest, SubDictOfMissingKeyWithoutClassIsNull) {
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForRead, true);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetSubDict(nullptr, root, L"Nothing", QvDb::kForRead, false), nullptr);
    EXPECT_TRUE(root->isReadEnabled());
    root->close();
}

TEST_F(RootDictTest, CurrentRootDictionaryIsMadeWithMergeStyleTwo) {
    EXPECT_EQ(GetCurrentRootDictionary(L"", QvDb::kForRead), nullptr);
    EXPECT_EQ(GetCurrentRootDictionary(nullptr, QvDb::kForRead), nullptr);
    QvDbDictionary* made = GetCurrentRootDictionary(L"MYROOT", QvDb::kForRead);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(ZEFTMainRootDictionary::cast(made), nullptr);
    EXPECT_EQ(made->mergeStyle(), 2);
    const QvDbObjectId id = made->objectId();
    made->close();
    QvDbDictionary* again = GetCurrentRootDictionary(L"MYROOT", QvDb::kForWrite);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectId(), id);
    again->close();
}

TEST_F(RootDictTest, StampsTellTheDiscipline) {
    struct Case {
        const wchar_t* app;
        bool steel, reinf, formwork;
    };
    for (const Case& c : {Case{L"ZEFS", true, false, false}, Case{L"ZEFR", false, true, false},
                          Case{L"ZEFX", false, false, true}}) {
        auto drawing = otherDrawing();
        EXPECT_FALSE(ZeftIsStamp(drawing.get()));
        EXPECT_TRUE(ZeftStampDb(c.app, drawing.get())) << c.app;
        EXPECT_EQ(ZeftIsZefsStamp(drawing.get()), c.steel) << c.app;
        EXPECT_EQ(ZeftIsZefrStamp(drawing.get()), c.reinf) << c.app;
        EXPECT_EQ(ZeftIsZefxStamp(drawing.get()), c.formwork) << c.app;
        EXPECT_TRUE(ZeftIsStamp(drawing.get()));
    }
}

TEST_F(RootDictTest, StampingAStampedDrawingAddsNothing) {
    EXPECT_TRUE(ZeftStampDb(L"ZEFR", db()));
    EXPECT_FALSE(ZeftStampDb(L"ZEFS", db()));
    EXPECT_TRUE(entryAt(db(), {L"ZEFT", L"ZEFS"}).isNull());
    EXPECT_EQ(entries(entryAt(db(), {L"ZEFT"})), 1);
}

TEST_F(RootDictTest, StampQueriesCreateNothing) {
    EXPECT_FALSE(ZeftIsStamp(db()));
    EXPECT_TRUE(entryAt(db(), {L"ZEFT"}).isNull());
}

TEST_F(RootDictTest, IteratorWalksTheEntriesAndClosesTheDictionary) {
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForWrite, true);
    ASSERT_NE(root, nullptr);
    std::vector<QvDbObjectId> ids;
    for (const wchar_t* key : {L"B", L"A"}) {
        auto child = std::make_unique<QvDbDictionary>();
        QvDbObjectId id;
        ASSERT_EQ(root->setAt(key, child.get(), id), Vstr::eOk);
        child.release()->close();
        ids.push_back(id);
    }
    const QvDbObjectId rootId = root->objectId();
    std::vector<QvDbObjectId> seen;
    {
        KdDictIterator it(root, true);
        for (it.First(); !it.IsEnd(); ++it) seen.push_back(*it);
        EXPECT_TRUE((*it).isNull());
    }
    EXPECT_EQ(seen, (std::vector<QvDbObjectId>{ids[1], ids[0]}));
    // Closed by the iterator: a write open succeeds.
    QvDbDictionary* again = nullptr;
    ASSERT_EQ(qvdbOpenObject(again, rootId, QvDb::kForWrite), Vstr::eOk);
    again->close();
}

TEST_F(RootDictTest, ValidIdsAcceptEmptyReferencesOnlyWhenAsked) {
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForWrite, true);
    ASSERT_NE(root, nullptr);
    auto child = std::make_unique<QvDbDictionary>();
    QvDbObjectId childId;
    ASSERT_EQ(root->setAt(L"C", child.get(), childId), Vstr::eOk);
    child.release()->close();
    const QvDbObjectId rootId = root->objectId();
    root->close();

    EXPECT_FALSE(IsValidId(QvDbObjectId::kNull, true));
    EXPECT_TRUE(IsValidId(QvDbObjectId::kNull, false));
    EXPECT_TRUE(IsValidId(childId, true));
    EXPECT_TRUE(IsValidId(childId, false));

    QvDbObject* obj = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(obj, rootId, QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(obj->erase(true), Vstr::eOk);
    obj->close();
    // The child is effectively erased through its owner.
    EXPECT_FALSE(IsValidId(childId, true));
    EXPECT_TRUE(IsValidId(childId, false));
}

TEST(RootDictHelpers, FilerTypeNames) {
    const wchar_t* names[] = {L"File", L"Copy",      L"Undo", L"Bag",   L"IdXlate",
                              L"Page", L"DeepClone", L"Id",   L"Purge", L"WblockClone"};
    for (int t = 0; t < 10; ++t) {
        QvDbMemoryFiler filer(static_cast<QvDb::FilerType>(t));
        EXPECT_STREQ(GetFilerType(&filer), names[t]) << t;
    }
    EXPECT_STREQ(GetFilerType(nullptr), L"");
}

// Filing of the four classes: a round trip, and a newer version refused with 301.
template <class Dict>
class DictionaryFiling : public DrawingTest {};

using DictionaryClasses = ::testing::Types<ZEFTAppDictionary, ZEFTMainRootDictionary,
                                           ZEFTStyleDictionary, ZEFTSTDictionary>;
TYPED_TEST_SUITE(DictionaryFiling, DictionaryClasses);

TYPED_TEST(DictionaryFiling, VersionIsFiledAndANewerOneRefused) {
    auto source = std::make_unique<TypeParam>();
    QvDbObjectId id;
    ASSERT_EQ(this->db()->addQvDbObject(id, source.get()), Vstr::eOk);
    TypeParam* resident = source.release();

    QvDbMemoryFiler filer(QvDb::kCopyFiler, this->db());
    ASSERT_EQ(resident->dwgOutFields(&filer), Vstr::eOk);
    resident->close();
    std::vector<unsigned char> bytes = filer.buffer();
    ASSERT_GE(bytes.size(), 4u);
    Qv::Int32 version = 0;
    std::memcpy(&version, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(version, 1);

    TypeParam same;
    filer.rewind();
    EXPECT_EQ(same.dwgInFields(&filer), Vstr::eOk);

    version = 2;
    std::memcpy(bytes.data() + bytes.size() - 4, &version, 4);
    QvDbMemoryFiler newer(QvDb::kCopyFiler, this->db());
    newer.setBuffer(bytes);
    TypeParam refused;
    EXPECT_EQ(refused.dwgInFields(&newer), Vstr::eMakeMeProxy);
}

TYPED_TEST(DictionaryFiling, ClassRecordCarriesItsNames) {
    QvRxClass* cls = TypeParam::desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->myParent(), QvDbDictionary::desc());
    EXPECT_EQ(std::wstring(cls->dxfName()), L"___" + std::wstring(cls->name()));
    EXPECT_STREQ(cls->appName(), L"jobsettings");
    int maintenance = 0;
    EXPECT_EQ(cls->getClassVersion(maintenance), 27);
    EXPECT_EQ(maintenance, 50);
    EXPECT_EQ(cls->proxyFlags(), 0);
    std::unique_ptr<QvRxObject> made(cls->create());
    EXPECT_NE(TypeParam::cast(made.get()), nullptr);
}

}  // namespace
