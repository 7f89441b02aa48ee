// Handles and ids, the default drawing, dictionaries and symbol tables.

#include "dbtestsupport.h"

#include <qvhost/qvut.h>

#include <cwchar>
#include <limits>

namespace {

using IdTest = DbTest;
using DictionaryTest = DbTest;
using SymbolTableTest = DbTest;

TEST(HandleTest, PrintsAndParsesUpperCaseHex) {
    wchar_t buffer[17];
    QvDbHandle(0x1A2B).getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, L"1A2B");
    QvDbHandle().getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, L"0");
    QvDbHandle(0xFFFFFFFFFFFFFFFFull).getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, L"FFFFFFFFFFFFFFFF");
    // A short buffer gets the start of the text and a terminator.
    wchar_t small[3];
    QvDbHandle(0xABCD).getIntoAsciiBuffer(small, 3);
    EXPECT_STREQ(small, L"AB");
    EXPECT_EQ(QvDbHandle(L"1a2B").value(), 0x1A2Bu);
    EXPECT_TRUE(QvDbHandle(L"12G").isNull());
    EXPECT_TRUE(QvDbHandle(L"11112222333344445").isNull());  // 17 digits
}

TEST_F(IdTest, HandlesComeFromTheSeedAndMapBackToTheSameId) {
    const QvDbHandle seed = db->handseed();
    const QvDbObjectId a = addRecord(L"A");
    const QvDbObjectId b = addRecord(L"B");
    EXPECT_EQ(a.handle(), seed);
    EXPECT_EQ(b.handle(), seed + 1);
    EXPECT_EQ(db->handseed(), seed + 2);
    EXPECT_EQ(a.database(), db.get());
    EXPECT_EQ(a.asOldId(), static_cast<Qv::Int32>(seed.value()));

    QvDbObjectId found;
    ASSERT_EQ(db->getQvDbObjectId(found, false, a.handle()), Vstr::eOk);
    EXPECT_EQ(found, a);
    EXPECT_EQ(db->getQvDbObjectId(found, false, QvDbHandle(0x7777)), Vstr::eUnknownHandle);
    EXPECT_TRUE(found.isNull());
    // Creating a slot for an unknown handle gives an id that is not valid yet and moves the
    // seed past it.
    ASSERT_EQ(db->getQvDbObjectId(found, true, QvDbHandle(0x7777)), Vstr::eOk);
    EXPECT_FALSE(found.isNull());
    EXPECT_FALSE(found.isValid());
    EXPECT_EQ(db->handseed(), QvDbHandle(0x7778));
    EXPECT_EQ(db->setHandseed(QvDbHandle(0x10)), Vstr::eInvalidInput);
}

TEST_F(IdTest, IdsOrderByDatabaseThenHandleAndStayStable) {
    const QvDbObjectId a = addRecord(L"A");
    const QvDbObjectId b = addRecord(L"B");
    QvDbDatabase other(true);
    const QvDbObjectId c = addRecord(&other, L"C", 0);
    EXPECT_LT(QvDbObjectId::kNull, a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);  // the other database is newer
    EXPECT_NE(std::hash<QvDbObjectId>()(a), std::hash<QvDbObjectId>()(b));
    // Erasing and unerasing keep the id.
    {
        QvDbObjectPointer<TstRecord> r(a, QvDb::kForWrite);
        ASSERT_EQ(r->erase(), Vstr::eOk);
        ASSERT_EQ(r->erase(false), Vstr::eOk);
        EXPECT_EQ(r->objectId(), a);
    }
    const QvDbSoftPointerId soft = a;
    const QvDbHardOwnershipId owned = a;
    EXPECT_EQ(soft, a);
    EXPECT_EQ(QvDbObjectId(owned), a);
}

TEST_F(IdTest, DefaultDrawingHoldsTheStandardRecordsAndHeader) {
    EXPECT_TRUE(db->getNamedObjectsDictionaryId().isValid());
    EXPECT_EQ(db->currentSpaceId(), db->modelSpaceId());
    EXPECT_TRUE(db->paperSpaceId().isValid());
    EXPECT_EQ(db->clayer(), db->layerZero());
    EXPECT_EQ(db->celtype(), db->byLayerLinetype());
    EXPECT_TRUE(db->continuousLinetype().isValid());
    EXPECT_TRUE(db->byBlockLinetype().isValid());
    EXPECT_TRUE(db->tilemode());
    EXPECT_EQ(db->measurement(), QvDb::kMetric);
    EXPECT_EQ(db->lunits(), 2);

    struct Named {
        QvDbObjectId table;
        const wchar_t* name;
    };
    for (const Named& n : {Named{db->getTextStyleTableId(), L"Standard"},
                           Named{db->getDimStyleTableId(), L"STANDARD"},
                           Named{db->getRegAppTableId(), QVDB_HOST_REGAPP},
                           Named{db->getLinetypeTableId(), L"continuous"},
                           Named{db->getBlockTableId(), L"*model_space"}}) {
        QvDbObjectPointer<QvDbSymbolTable> t(n.table, QvDb::kForRead);
        ASSERT_EQ(t.openStatus(), Vstr::eOk);
        EXPECT_TRUE(t->has(n.name)) << qvutToUtf8(n.name);
    }
    QvDbObjectPointer<QvDbLayerTableRecord> zero(db->layerZero(), QvDb::kForRead);
    EXPECT_EQ(zero->color().colorIndex(), 7);
    EXPECT_EQ(zero->linetypeObjectId(), db->continuousLinetype());
    // Header values refuse what is out of range and leave the value.
    EXPECT_EQ(db->setLuprec(9), Vstr::eInvalidInput);
    EXPECT_EQ(db->luprec(), 4);
    EXPECT_EQ(db->setClayer(db->continuousLinetype()), Vstr::eInvalidInput);
    EXPECT_EQ(db->setTilemode(false), Vstr::eOk);
    EXPECT_EQ(db->currentSpaceId(), db->paperSpaceId());
}

TEST_F(IdTest, HeaderValuesRoundTripByName) {
    ASSERT_EQ(db->setInsbase(QvGePoint3d(1, 2, 3)), Vstr::eOk);
    ASSERT_EQ(db->setLuprec(2), Vstr::eOk);
    const std::vector<QvDbHeaderValue> values = db->headerValues();
    QvDbDatabase copy(false);
    ASSERT_EQ(copy.beginFileLoad(), Vstr::eOk);
    for (const QvDbHeaderValue& v : values) EXPECT_EQ(copy.setHeaderValue(v), Vstr::eOk) << v.name;
    EXPECT_EQ(copy.insbase(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(copy.luprec(), 2);
    EXPECT_EQ(copy.clayer().handle(), db->clayer().handle());
    QvDbHeaderValue unknown;
    unknown.name = "NOSUCHVAR";
    EXPECT_EQ(copy.setHeaderValue(unknown), Vstr::eKeyNotFound);
    QvDbHeaderValue wrongType;
    wrongType.name = "CLAYER";
    wrongType.type = QvDbHeaderValue::kDouble;
    EXPECT_EQ(copy.setHeaderValue(wrongType), Vstr::eWrongObjectType);
    QvDbHeaderValue outOfRange;
    outOfRange.name = "LUNITS";
    outOfRange.intValue = 9;
    EXPECT_EQ(copy.setHeaderValue(outOfRange), Vstr::eInvalidInput);
    EXPECT_EQ(copy.endFileLoad(), Vstr::eOk);
}

TEST_F(IdTest, PointDisplaySettingsAreHeaderValues) {
    EXPECT_EQ(db->pdmode(), 0);
    EXPECT_EQ(db->pdsize(), 0.0);
    ASSERT_EQ(db->setPdmode(-3), Vstr::eOk);  // kept as given; the drawing decides its meaning
    ASSERT_EQ(db->setPdsize(-10.0), Vstr::eOk);
    EXPECT_EQ(db->setPdsize(std::numeric_limits<double>::infinity()), Vstr::eInvalidInput);
    EXPECT_EQ(db->setPdsize(std::numeric_limits<double>::quiet_NaN()), Vstr::eInvalidInput);
    EXPECT_EQ(db->pdsize(), -10.0);

    QvDbDatabase copy(false);
    ASSERT_EQ(copy.beginFileLoad(), Vstr::eOk);
    for (const QvDbHeaderValue& v : db->headerValues())
        EXPECT_EQ(copy.setHeaderValue(v), Vstr::eOk) << v.name;
    EXPECT_EQ(copy.pdmode(), -3);
    EXPECT_EQ(copy.pdsize(), -10.0);

    QvDbHeaderValue mode;
    mode.name = "PDMODE";
    mode.intValue = 40000;  // no 16-bit value
    EXPECT_EQ(copy.setHeaderValue(mode), Vstr::eInvalidInput);
    mode.type = QvDbHeaderValue::kDouble;
    EXPECT_EQ(copy.setHeaderValue(mode), Vstr::eWrongObjectType);
    EXPECT_EQ(copy.pdmode(), -3);
    EXPECT_EQ(copy.endFileLoad(), Vstr::eOk);
}

TEST_F(DictionaryTest, LookUpsAnswerKeyNotFoundAndIterateInKeyOrder) {
    addRecord(L"b", 2);
    addRecord(L"a", 1);
    addRecord(L"C", 3);
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
    QvDbObjectId id;
    EXPECT_EQ(nod->getAt(L"missing", id), Vstr::eKeyNotFound);
    QvDbObject* o = nullptr;
    EXPECT_EQ(nod->getAt(L"missing", o, QvDb::kForRead), Vstr::eKeyNotFound);
    EXPECT_EQ(nod->getAt(L"A", id), Vstr::eKeyNotFound);  // keys are case-sensitive
    ASSERT_EQ(nod->getAt(L"a", id), Vstr::eOk);
    std::wstring name;
    ASSERT_EQ(nod->nameAt(id, name), Vstr::eOk);
    EXPECT_EQ(name, L"a");
    EXPECT_EQ(nod->numEntries(), 3u);

    std::vector<std::wstring> keys;
    std::unique_ptr<QvDbDictionaryIterator> it(nod->newIterator());
    for (; !it->done(); it->next()) keys.push_back(it->name());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"C", L"a", L"b"}));
}

TEST_F(DictionaryTest, SetAtReplacesAndRemoveHandsBack) {
    const QvDbObjectId first = addRecord(L"k", 1);
    const QvDbObjectId second = addRecord(L"k", 2);  // replaces: the first is erased
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.isErased());
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForWrite);
    EXPECT_TRUE(nod->has(second));
    EXPECT_FALSE(nod->has(first));
    QvDbObjectId removed;
    ASSERT_EQ(nod->remove(L"k", removed), Vstr::eOk);
    EXPECT_EQ(removed, second);
    EXPECT_FALSE(removed.isErased());
    EXPECT_EQ(nod->remove(L"k"), Vstr::eKeyNotFound);
    {
        QvDbObjectPointer<TstRecord> r(second, QvDb::kForRead);
        EXPECT_TRUE(r->ownerId().isNull());
    }
    // Refusals change nothing.
    QvDbObjectId id;
    auto* r = new TstRecord();
    EXPECT_EQ(nod->setAt(L"", r, id), Vstr::eInvalidInput);
    EXPECT_EQ(nod->setAt(L"x", nullptr, id), Vstr::eNullPtr);
    delete r;
    EXPECT_EQ(nod->numEntries(), 0u);
    ASSERT_EQ(nod->downgradeOpen(), Vstr::eOk);
    auto* late = new TstRecord();
    EXPECT_EQ(nod->setAt(L"late", late, id), Vstr::eNotOpenForWrite);
    delete late;
}

TEST_F(DictionaryTest, ErasedEntriesAreInvisibleUntilUnerased) {
    const QvDbObjectId id = addRecord(L"k");
    {
        QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
        ASSERT_EQ(r->erase(), Vstr::eOk);
    }
    {
        QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
        EXPECT_FALSE(nod->has(L"k"));
        EXPECT_EQ(nod->numEntries(), 0u);
        std::unique_ptr<QvDbDictionaryIterator> it(nod->newIterator());
        EXPECT_TRUE(it->done());
        QvDbObject* o = nullptr;
        ASSERT_EQ(nod->getAt(L"k", o, QvDb::kForWrite, true), Vstr::eOk);
        ASSERT_EQ(o->erase(false), Vstr::eOk);
        ASSERT_EQ(o->close(), Vstr::eOk);
        EXPECT_TRUE(nod->has(L"k"));
    }
}

TEST_F(DictionaryTest, MergeStyleAndEntriesAreFiled) {
    const QvDbObjectId a = addRecord(L"a");
    QvDbObjectPointer<QvDbDictionary> nod(db->getNamedObjectsDictionaryId(), QvDb::kForWrite);
    nod->setMergeStyle(2);
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db.get());
    ASSERT_EQ(nod->dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    QvDbDictionary copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(copy.mergeStyle(), QvDb::kDrcReplace);
    ASSERT_EQ(copy.entries().size(), 1u);
    EXPECT_EQ(copy.entries().at(L"a"), a);
}

TEST_F(SymbolTableTest, AddRefusesDuplicatesWrongClassesAndEmptyNames) {
    QvDbLayerTable* layers = nullptr;
    ASSERT_EQ(db->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
    auto* dup = new QvDbLayerTableRecord();
    ASSERT_EQ(dup->setName(L"0"), Vstr::eOk);
    EXPECT_EQ(layers->add(dup), Vstr::eDuplicateKey);
    auto* unnamed = new QvDbLayerTableRecord();
    EXPECT_EQ(layers->add(unnamed), Vstr::eInvalidInput);
    auto* wrong = new QvDbTextStyleTableRecord();
    ASSERT_EQ(wrong->setName(L"Walls"), Vstr::eOk);
    EXPECT_EQ(layers->add(wrong), Vstr::eNotThatKindOfClass);
    delete dup;
    delete unnamed;
    delete wrong;

    auto* walls = new QvDbLayerTableRecord();
    ASSERT_EQ(walls->setName(L"Walls"), Vstr::eOk);
    QvDbObjectId wallsId;
    ASSERT_EQ(layers->add(wallsId, walls), Vstr::eOk);
    EXPECT_EQ(walls->ownerId(), db->getLayerTableId());
    // Renaming onto a taken name is refused while the record is in the table.
    EXPECT_EQ(walls->setName(L"0"), Vstr::eDuplicateKey);
    ASSERT_EQ(walls->close(), Vstr::eOk);

    QvDbLayerTableRecord* found = nullptr;
    ASSERT_EQ(layers->getAt(L"WALLS", found, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(found->objectId(), wallsId);
    ASSERT_EQ(found->close(), Vstr::eOk);
    QvDbObjectId missing;
    EXPECT_EQ(layers->getAt(L"Roof", missing), Vstr::eKeyNotFound);
    EXPECT_EQ(layers->numEntries(), 2);
    ASSERT_EQ(layers->close(), Vstr::eOk);
}

TEST_F(SymbolTableTest, IteratorsSkipErasedRecordsUnlessAsked) {
    QvDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db->getLinetypeTable(table, QvDb::kForWrite), Vstr::eOk);
    auto* dashed = new QvDbLinetypeTableRecord();
    ASSERT_EQ(dashed->setName(L"Dashed"), Vstr::eOk);
    ASSERT_EQ(dashed->setNumDashes(2), Vstr::eOk);
    EXPECT_EQ(dashed->setDashLengthAt(2, 1.0), Vstr::eInvalidIndex);
    ASSERT_EQ(table->add(dashed), Vstr::eOk);
    ASSERT_EQ(dashed->erase(), Vstr::eOk);
    ASSERT_EQ(dashed->close(), Vstr::eOk);

    auto names = [&](bool skipDeleted) {
        std::vector<std::wstring> out;
        QvDbLinetypeTableIterator* it = nullptr;
        EXPECT_EQ(table->newIterator(it, true, skipDeleted), Vstr::eOk);
        std::unique_ptr<QvDbLinetypeTableIterator> owner(it);
        for (; !it->done(); it->step(true, skipDeleted)) {
            QvDbLinetypeTableRecord* r = nullptr;
            EXPECT_EQ(it->getRecord(r, QvDb::kForRead, true), Vstr::eOk);
            out.push_back(r->name());
            EXPECT_EQ(r->close(), Vstr::eOk);
        }
        return out;
    };
    EXPECT_EQ(names(true), (std::vector<std::wstring>{L"ByBlock", L"ByLayer", L"Continuous"}));
    EXPECT_EQ(names(false),
              (std::vector<std::wstring>{L"ByBlock", L"ByLayer", L"Continuous", L"Dashed"}));
    EXPECT_FALSE(table->has(L"Dashed"));
    ASSERT_EQ(table->close(), Vstr::eOk);
}

TEST_F(SymbolTableTest, BlockRecordsOwnTheirEntitiesInOrder) {
    const QvDbObjectId e1 = addEntity(QvGePoint3d(1, 0, 0));
    const QvDbObjectId e2 = addEntity(QvGePoint3d(2, 0, 0));
    QvDbObjectPointer<QvDbBlockTableRecord> ms(db->modelSpaceId(), QvDb::kForRead);
    EXPECT_TRUE(ms->isModelSpace());
    EXPECT_TRUE(ms->isLayout());
    QvDbBlockTableRecordIterator* raw = nullptr;
    ASSERT_EQ(ms->newIterator(raw), Vstr::eOk);
    std::unique_ptr<QvDbBlockTableRecordIterator> it(raw);
    std::vector<QvDbObjectId> ids;
    for (; !it->done(); it->step()) {
        QvDbEntity* e = nullptr;
        ASSERT_EQ(it->getEntity(e, QvDb::kForRead), Vstr::eOk);
        EXPECT_EQ(e->blockId(), db->modelSpaceId());
        EXPECT_EQ(e->layerId(), db->layerZero());
        ids.push_back(e->objectId());
        ASSERT_EQ(e->close(), Vstr::eOk);
    }
    EXPECT_EQ(ids, (std::vector<QvDbObjectId>{e1, e2}));

    // A named block takes an entity over from model space.
    QvDbObjectId blockId;
    {
        QvDbObjectPointer<QvDbBlockTable> blocks(db->getBlockTableId(), QvDb::kForWrite);
        auto* block = new QvDbBlockTableRecord();
        ASSERT_EQ(block->setName(L"Detail"), Vstr::eOk);
        ASSERT_EQ(blocks->add(blockId, block), Vstr::eOk);
        QvDbObjectIdArray move;
        move.append(e2);
        ASSERT_EQ(ms.close(), Vstr::eOk);
        ASSERT_EQ(block->assumeOwnershipOf(move), Vstr::eOk);
        ASSERT_EQ(block->close(), Vstr::eOk);
        ASSERT_EQ(ms.open(db->modelSpaceId(), QvDb::kForRead), Vstr::eOk);
    }
    EXPECT_EQ(ms->entityIds().length(), 1);
    QvDbObjectPointer<TstEntity> moved(e2, QvDb::kForRead);
    EXPECT_EQ(moved->blockId(), blockId);
}

TEST_F(SymbolTableTest, ModelSpaceCannotBeErasedAndTablesNeither) {
    QvDbObjectPointer<QvDbBlockTableRecord> ms(db->modelSpaceId(), QvDb::kForWrite);
    EXPECT_EQ(ms->erase(), Vstr::eNotApplicable);
    QvDbObjectPointer<QvDbLayerTable> layers(db->getLayerTableId(), QvDb::kForWrite);
    EXPECT_EQ(layers->erase(), Vstr::eNotApplicable);
}

TEST_F(SymbolTableTest, RegAppAddsOnceAndEntitiesFindLayersByName) {
    EXPECT_TRUE(qvdbRegApp(L"ZEFTDrawingApp"));
    EXPECT_TRUE(qvdbRegApp(L"ZEFTDrawingApp"));
    EXPECT_FALSE(qvdbRegApp(L""));
    QvDbObjectPointer<QvDbRegAppTable> apps(db->getRegAppTableId(), QvDb::kForRead);
    EXPECT_EQ(apps->numEntries(), 2);

    TstEntity e;
    e.setDatabaseDefaults();
    EXPECT_EQ(e.layerId(), db->layerZero());
    EXPECT_EQ(e.setLayer(L"NoSuchLayer"), Vstr::eKeyNotFound);
    EXPECT_EQ(e.setColorIndex(300), Vstr::eInvalidInput);
    EXPECT_EQ(e.colorIndex(), 256);
    ASSERT_EQ(e.setColorIndex(1), Vstr::eOk);
    EXPECT_EQ(e.color().red(), 255);
}

}  // namespace
