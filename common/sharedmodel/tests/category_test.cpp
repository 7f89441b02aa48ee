// Categories and their storage: creation, look-ups, older and newer records, list layouts,
// partial undo and the drawing round trip.

#include "sharedmodel/category.h"

#include <qvhost/dbsymtb.h>
#include <qvhost/dbundo.h>

#include <functional>

#include "storage_fixture.h"

namespace {

// Reaches the name setter that the storage and undo use.
struct NamedCategory : ZeFTCategory {
    using ZeFTCategory::SetName;
};

using smbtest::Opened;

class CategoryTest : public smbtest::StorageTest {
  protected:
    QvDbObjectId newCategory(const std::wstring& name) {
        ZeFTCategoryStorage* storage = ZeFTCategoryStorage::GetStorage(db(), QvDb::kForWrite);
        EXPECT_NE(storage, nullptr);
        const QvDbObjectId id = storage->CreateNewCategory(name);
        storage->close();
        return id;
    }
    QvDbObjectId storageId() { return ZeFTCategoryStorage::GetStorageId(db()); }

    // A category record: base, version, then the given fields.
    std::unique_ptr<ZeFTCategory> readRecord(QvDbMemoryFiler& filer,
                                             Vstr::ErrorStatus expected = Vstr::eOk) {
        filer.rewind();
        auto category = std::make_unique<ZeFTCategory>();
        EXPECT_EQ(category->dwgInFields(&filer), expected);
        return category;
    }
    static void narrow(QvDbMemoryFiler& filer, const std::string& bytes) {
        filer.writeUInt32(static_cast<Qv::UInt32>(bytes.size()));
        if (!bytes.empty())
            filer.writeBytes(bytes.data(), bytes.size());
    }
};

TEST_F(CategoryTest, ReadModeFindsNothingAndWriteModeCreates) {
    EXPECT_EQ(ZeFTCategoryStorage::GetStorage(db(), QvDb::kForRead), nullptr);
    EXPECT_TRUE(storageId().isNull());
    const QvDbObjectId id = ZeFTCategoryStorage::CreateStorage(db());
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(storageId(), id);
    EXPECT_EQ(ZeFTCategoryStorage::CreateStorage(db()), id);
}

TEST_F(CategoryTest, NewCategoryTakesLayerZeroAndIsOwnedByTheStorage) {
    const QvDbObjectId id = newCategory(L"Beam");
    ASSERT_FALSE(id.isNull());
    Opened<ZeFTCategory> category(id, QvDb::kForRead);
    EXPECT_EQ(category->GetName(), L"Beam");
    EXPECT_EQ(category->GetLocalName(), L"");
    EXPECT_EQ(category->GetLayerId(), db()->layerZero());
    EXPECT_EQ(category->GetOwnerId(), storageId());
    EXPECT_FALSE(category->GetAttributes().hidden);
    EXPECT_EQ(ZeFTCategoryStorage::GetCategory(L"Beam", db()), id);
    EXPECT_TRUE(ZeFTCategoryStorage::GetCategory(L"beam", db()).isNull());
}

TEST_F(CategoryTest, NameLookUpsAreExact) {
    const QvDbObjectId id = newCategory(L"Column");
    {
        Opened<ZeFTCategory> category(id, QvDb::kForWrite);
        category->SetLocalName(L"Stütze");
    }
    Opened<ZeFTCategoryStorage> storage(storageId(), QvDb::kForRead);
    EXPECT_EQ(storage->GetCategoryGlobalName(L"Stütze"), L"Column");
    EXPECT_EQ(storage->GetCategoryGlobalName(L"nothing"), L"");
    EXPECT_EQ(storage->GetCategoryLocalName(L"Column"), L"Stütze");
}

TEST_F(CategoryTest, RemoveTakesEveryEntryOfTheIdAndClearsTheOwner) {
    const QvDbObjectId a = newCategory(L"A");
    const QvDbObjectId b = newCategory(L"B");
    {
        Opened<ZeFTCategoryStorage> storage(storageId(), QvDb::kForWrite);
        storage->RemoveCategory(b);
        storage->RemoveCategory(b);  // not listed any more: still clears, records
        EXPECT_EQ(storage->GetSize(), 1u);
        storage->RemoveCategory(a);
        EXPECT_EQ(storage->GetSize(), 0u);
    }
    Opened<ZeFTCategory> category(a, QvDb::kForRead);
    EXPECT_TRUE(category->GetOwnerId().isNull());
}

TEST_F(CategoryTest, EveryRecordVersionReads) {
    // Version 1: narrow texts, no attribute block, local name taken from the global name;
    // bytes above 127 read as the characters of their unsigned values.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt32(1);
        narrow(*filer, "Tr\xe4ger");
        narrow(*filer, "Layer1");
        filer->writeHardPointerId(db()->layerZero());
        auto c = readRecord(*filer);
        EXPECT_EQ(c->GetName(), L"Tr\u00e4ger");
        EXPECT_EQ(c->GetLocalName(), L"Tr\u00e4ger");
        EXPECT_EQ(c->GetLayerName(), L"Layer1");
        EXPECT_EQ(c->GetLayerId(), db()->layerZero());
        EXPECT_FALSE(c->GetAttributes().hidden);
    }
    // Version 3: attribute block, then the local name.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt32(3);
        filer->writeUInt32(1);
        filer->writeBool(true);
        narrow(*filer, "Plate");
        narrow(*filer, "");
        filer->writeHardPointerId(QvDbObjectId::kNull);
        narrow(*filer, "Blech");
        auto c = readRecord(*filer);
        EXPECT_EQ(c->GetName(), L"Plate");
        EXPECT_EQ(c->GetLocalName(), L"Blech");
        EXPECT_TRUE(c->GetAttributes().hidden);
    }
    // An attribute block of another version carries no flag.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt32(2);
        filer->writeUInt32(2);
        narrow(*filer, "X");
        narrow(*filer, "");
        filer->writeHardPointerId(QvDbObjectId::kNull);
        auto c = readRecord(*filer);
        EXPECT_EQ(c->GetName(), L"X");
    }
    // Version 0 reads no fields.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt32(0);
        auto c = readRecord(*filer);
        EXPECT_EQ(c->GetName(), L"");
    }
}

TEST_F(CategoryTest, NamesInAnyScriptSurviveTheCurrentRecord) {
    NamedCategory source;
    source.SetName(L"\u0411\u0430\u043b\u043a\u0430 \U0001F600");
    source.SetLocalName(L"\u6881");
    auto copy = throughFiler(source, QvDb::kFileFiler, db());
    EXPECT_EQ(copy->GetName(), source.GetName());
    EXPECT_EQ(copy->GetLocalName(), L"\u6881");
}

TEST_F(CategoryTest, NewerRecordIsKeptWholeAsAProxy) {
    const QvDbObjectId id = newCategory(L"Newer");
    std::vector<unsigned char> bytes;
    QvDbFiledObjectInfo info;
    ASSERT_EQ(db()->fileOutObject(id, bytes, info), Vstr::eOk);
    putU32(bytes, baseLength(), ZeFTCategory::kClassVersion + 1);
    bytes.push_back(0x42);  // what the newer version added
    Reloaded reloaded = reloadPatched(db(), id, bytes);
    EXPECT_TRUE(reloaded.isProxy);
    EXPECT_EQ(reloaded.savedAgain, bytes);
}

TEST_F(CategoryTest, TruncatedRecordsAreRefused) {
    NamedCategory source;
    source.SetName(L"Truncated name");
    QvDbMemoryFiler full(QvDb::kFileFiler, db());
    ASSERT_EQ(source.dwgOutFields(&full), Vstr::eOk);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        QvDbMemoryFiler filer(QvDb::kFileFiler, db());
        filer.setBuffer(
            std::vector<unsigned char>(full.buffer().begin(), full.buffer().begin() + cut));
        ZeFTCategory target;
        EXPECT_NE(target.dwgInFields(&filer), Vstr::eOk) << "cut at " << cut;
    }
    // A text count far beyond the bytes present.
    auto filer = fileFilerWithBase();
    filer->writeUInt32(4);
    filer->writeUInt32(1);
    filer->writeBool(false);
    filer->writeUInt32(0x7FFFFFFF);
    readRecord(*filer, Vstr::eFileCorrupt);
}

TEST_F(CategoryTest, StorageRecords) {
    const QvDbObjectId a = newCategory(L"A");
    // Newer version word: 301.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt16(3);
        filer->writeUInt32(0);
        filer->rewind();
        ZeFTCategoryStorage storage;
        EXPECT_EQ(storage.dwgInFields(filer.get()), Vstr::eMakeMeProxy);
    }
    // Current layout: null ids are dropped.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt16(2);
        filer->writeUInt32(2);
        filer->writeSoftOwnershipId(QvDbObjectId::kNull);
        filer->writeSoftOwnershipId(a);
        filer->rewind();
        ZeFTCategoryStorage storage;
        ASSERT_EQ(storage.dwgInFields(filer.get()), Vstr::eOk);
        EXPECT_EQ(storage.GetSize(), 1u);
    }
    // A count the stream cannot hold.
    {
        auto filer = fileFilerWithBase();
        filer->writeUInt16(2);
        filer->writeUInt32(1000000);
        filer->rewind();
        ZeFTCategoryStorage storage;
        EXPECT_EQ(storage.dwgInFields(filer.get()), Vstr::eFileCorrupt);
    }
    // A drawing of file version 3: no version word, the list ends at the first null id; saved
    // again it keeps that layout, so it reads back as written.
    {
        {
            Opened<ZeFTOptions> options(ZeFTOptions::getInstance(db()), QvDb::kForWrite);
            options->setFileVersion(3);
        }
        auto filer = fileFilerWithBase();
        filer->writeSoftPointerId(a);
        filer->writeSoftPointerId(QvDbObjectId::kNull);
        filer->writeSoftPointerId(a);
        filer->rewind();
        ZeFTCategoryStorage storage;
        ASSERT_EQ(storage.dwgInFields(filer.get()), Vstr::eOk);
        EXPECT_EQ(storage.GetSize(), 1u);
        EXPECT_EQ(storage.GetReadVersion(), 0u);
        auto again = throughFiler(storage, QvDb::kFileFiler, db());
        EXPECT_EQ(again->GetSize(), 1u);
        // Copy and undo filers carry the version word both ways whatever the file version.
        auto copied = throughFiler(storage, QvDb::kCopyFiler, db());
        EXPECT_EQ(copied->GetSize(), 1u);
        EXPECT_EQ(copied->GetReadVersion(), 2u);
    }
}

TEST_F(CategoryTest, SettersAreUndoneAndRedone) {
    const QvDbObjectId id = newCategory(L"Undo");
    QvDbObjectId otherLayer;
    {
        QvDbLayerTable* layers = nullptr;
        ASSERT_EQ(db()->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
        auto record = std::make_unique<QvDbLayerTableRecord>();
        ASSERT_EQ(record->setName(L"Other"), Vstr::eOk);
        ASSERT_EQ(layers->add(otherLayer, record.get()), Vstr::eOk);
        record.release()->close();
        layers->close();
    }
    struct Step {
        const char* what;
        std::function<void(ZeFTCategory*)> change;
        std::function<bool(ZeFTCategory*)> changed;
    };
    const std::vector<Step> steps = {
        {"layer", [&](ZeFTCategory* c) { c->SetLayerId(otherLayer); },
         [&](ZeFTCategory* c) { return c->GetLayerId() == otherLayer; }},
        {"attributes",
         [](ZeFTCategory* c) {
             TCategoryAttributes a;
             a.hidden = true;
             c->SetAttributes(a);
         },
         [](ZeFTCategory* c) { return c->GetAttributes().hidden; }},
        {"local name", [](ZeFTCategory* c) { c->SetLocalName(L"\u0411\u0430\u043b\u043a\u0430"); },
         [](ZeFTCategory* c) { return c->GetLocalName() == L"\u0411\u0430\u043b\u043a\u0430"; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        {
            QvDbUndoGroupScope group(db());
            Opened<ZeFTCategory> c(id, QvDb::kForWrite);
            step.change(c.get());
        }
        auto check = [&](bool expected) {
            Opened<ZeFTCategory> c(id, QvDb::kForRead);
            EXPECT_EQ(step.changed(c.get()), expected);
        };
        check(true);
        ASSERT_EQ(db()->undo(), Vstr::eOk);
        check(false);
        ASSERT_EQ(db()->redo(), Vstr::eOk);
        check(true);
    }
}

TEST_F(CategoryTest, AddingAndRemovingAreUndoneAndRedone) {
    const QvDbObjectId a = newCategory(L"A");
    const QvDbObjectId b = newCategory(L"B");
    auto listed = [&]() {
        Opened<ZeFTCategoryStorage> storage(storageId(), QvDb::kForRead);
        std::vector<QvDbObjectId> ids;
        storage->GetCategoryIds(ids);
        return ids;
    };
    {
        QvDbUndoGroupScope group(db());
        Opened<ZeFTCategoryStorage> storage(storageId(), QvDb::kForWrite);
        storage->RemoveCategory(a);
    }
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b}));
    ASSERT_EQ(db()->undo(), Vstr::eOk);
    // Back at the end of the list, with its owner again.
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b, a}));
    {
        Opened<ZeFTCategory> category(a, QvDb::kForRead);
        EXPECT_EQ(category->GetOwnerId(), storageId());
    }
    ASSERT_EQ(db()->redo(), Vstr::eOk);
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b}));
    // Undoing the creation of a category takes it out of the list too.
    {
        QvDbUndoGroupScope group(db());
        newCategory(L"C");
    }
    EXPECT_EQ(listed().size(), 2u);
    ASSERT_EQ(db()->undo(), Vstr::eOk);
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b}));
}

TEST_F(CategoryTest, ErasingTheStorageErasesItsCategories) {
    const QvDbObjectId a = newCategory(L"A");
    const QvDbObjectId storageKept = storageId();
    {
        Opened<ZeFTCategoryStorage> storage(storageKept, QvDb::kForWrite);
        ASSERT_EQ(storage->erase(true), Vstr::eOk);
    }
    QvDbObject* object = nullptr;
    EXPECT_EQ(qvdbOpenQvDbObject(object, a, QvDb::kForRead), Vstr::eWasErased);
    {
        QvDbObject* storage = nullptr;
        ASSERT_EQ(qvdbOpenQvDbObject(storage, storageKept, QvDb::kForWrite, true), Vstr::eOk);
        ASSERT_EQ(storage->erase(false), Vstr::eOk);
        storage->close();
    }
    Opened<ZeFTCategory> category(a, QvDb::kForRead);
    EXPECT_EQ(category->GetName(), L"A");
}

TEST_F(CategoryTest, RefCountIsHardReferencesLessOne) {
    const QvDbObjectId id = newCategory(L"Ref");
    {
        Opened<ZeFTCategory> category(id, QvDb::kForRead);
        EXPECT_EQ(category->GetRefCount(), 0u);
    }
    ZeFTCategory loose;
    EXPECT_EQ(loose.GetRefCount(), 0u);
    // Two categories pointing at this one's layer count as references of the layer, not of it;
    // a category pointing at it by its layer id does count.
    const QvDbObjectId other = newCategory(L"Other");
    const QvDbObjectId third = newCategory(L"Third");
    for (QvDbObjectId pointing : {other, third}) {
        Opened<ZeFTCategory> c(pointing, QvDb::kForWrite);
        c->SetLayerId(id);
    }
    Opened<ZeFTCategory> category(id, QvDb::kForRead);
    EXPECT_EQ(category->GetRefCount(), 1u);
}

TEST_F(CategoryTest, DrawingRoundTripKeepsEveryField) {
    const QvDbObjectId id = newCategory(L"\u0411\u0430\u043b\u043a\u0430");
    {
        Opened<ZeFTCategory> c(id, QvDb::kForWrite);
        TCategoryAttributes a;
        a.hidden = true;
        c->SetAttributes(a);
        c->SetLocalName(L"Local");
    }
    newCategory(L"Second");
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeFTCategoryStorage* storage = ZeFTCategoryStorage::GetStorage(again.get(), QvDb::kForRead);
    ASSERT_NE(storage, nullptr);
    std::vector<QvDbObjectId> ids;
    storage->GetCategoryIds(ids);
    ASSERT_EQ(ids.size(), 2u);
    const QvDbObjectId found = storage->GetCategoryId(L"\u0411\u0430\u043b\u043a\u0430");
    EXPECT_EQ(found, ids[0]);
    EXPECT_EQ(storage->GetCategoryLocalName(L"Second"), L"");
    storage->close();
    Opened<ZeFTCategory> c(found, QvDb::kForRead);
    EXPECT_TRUE(c->GetAttributes().hidden);
    EXPECT_EQ(c->GetLocalName(), L"Local");
    EXPECT_EQ(c->GetLayerId(), again->layerZero());
    EXPECT_EQ(c->GetOwnerId(), ZeFTCategoryStorage::GetStorageId(again.get()));
}

}  // namespace
