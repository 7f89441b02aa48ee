// Families and their storage: older and newer records, list layouts, partial undo, cloning into
// another drawing and the drawing round trip.

#include "sharedmodel/family.h"

#include <qvhost/dbidmap.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dbundo.h>

#include <functional>

#include "storage_fixture.h"

namespace {

using smbtest::Opened;

struct NamedFamily : ZeFTFamily {
    using ZeFTFamily::SetName;
};

class FamilyTest : public smbtest::StorageTest {
  protected:
    QvDbObjectId newFamily(const std::wstring& name, QvDbDatabase* database = nullptr) {
        ZeFTFamilyStorage* storage =
            ZeFTFamilyStorage::GetStorage(QvDb::kForWrite, database ? database : db());
        EXPECT_NE(storage, nullptr);
        const QvDbObjectId id = storage->CreateNewFamily(name);
        storage->close();
        return id;
    }
    QvDbObjectId newCategory(const std::wstring& name, QvDbDatabase* database) {
        ZeFTCategoryStorage* storage = ZeFTCategoryStorage::GetStorage(database, QvDb::kForWrite);
        EXPECT_NE(storage, nullptr);
        const QvDbObjectId id = storage->CreateNewCategory(name);
        storage->close();
        return id;
    }
    QvDbObjectId addLayer(QvDbDatabase* database, const wchar_t* name) {
        QvDbLayerTable* layers = nullptr;
        EXPECT_EQ(database->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
        auto record = std::make_unique<QvDbLayerTableRecord>();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(layers->add(id, record.get()), Vstr::eOk);
        record.release()->close();
        layers->close();
        return id;
    }
    QvDbObjectId storageId() { return ZeFTFamilyStorage::GetStorageId(db(), false); }

    static void narrow(QvDbMemoryFiler& filer, const std::string& bytes) {
        filer.writeUInt32(static_cast<Qv::UInt32>(bytes.size()));
        if (!bytes.empty())
            filer.writeBytes(bytes.data(), bytes.size());
    }
    // The fields after the version, with texts written by text.
    void body(QvDbMemoryFiler& filer, const std::function<void(const std::string&)>& text,
              bool withLocal) {
        text("Beam\x01X");
        filer.writeHardPointerId(QvDbObjectId::kNull);
        filer.writeHardPointerId(db()->layerZero());
        text("B");
        text("");
        filer.writeUInt32(0xC3000005u);
        filer.writeBool(true);
        if (withLocal)
            text("Local");
    }
    std::unique_ptr<ZeFTFamily> read(QvDbMemoryFiler& filer, Vstr::ErrorStatus expected) {
        filer.rewind();
        auto family = std::make_unique<ZeFTFamily>();
        EXPECT_EQ(family->dwgInFields(&filer), expected);
        return family;
    }
};

TEST_F(FamilyTest, NewFamilyDefaults) {
    const QvDbObjectId id = newFamily(L"Column");
    Opened<ZeFTFamily> family(id, QvDb::kForRead);
    EXPECT_EQ(family->GetName(), L"Column");
    EXPECT_EQ(family->GetLocalName(), L"Column");
    EXPECT_EQ(family->GetLayerId(), db()->layerZero());
    EXPECT_TRUE(family->GetCategoryId().isNull());
    EXPECT_FALSE(family->GetConsiderInCalc());
    EXPECT_EQ(family->GetOwnerId(), storageId());
}

TEST_F(FamilyTest, EveryRecordVersionReads) {
    {
        SCOPED_TRACE("version 1: narrow texts, control bytes as spaces, no local name");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(1);
        body(
            *filer, [&](const std::string& t) { narrow(*filer, t); }, false);
        auto f = read(*filer, Vstr::eOk);
        EXPECT_EQ(f->GetName(), L"Beam X");
        EXPECT_EQ(f->GetLocalName(), L"Beam X");
        EXPECT_EQ(f->GetPrefix(), L"B");
        EXPECT_EQ(f->GetMainPartPrefix(), L"");
        EXPECT_EQ(f->GetColor().color(), 0xC3000005u);
        EXPECT_TRUE(f->GetConsiderInCalc());
        EXPECT_EQ(f->GetLayerId(), db()->layerZero());
    }
    {
        SCOPED_TRACE("version 2: narrow local name");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(2);
        body(
            *filer, [&](const std::string& t) { narrow(*filer, t); }, true);
        EXPECT_EQ(read(*filer, Vstr::eOk)->GetLocalName(), L"Local");
    }
    {
        SCOPED_TRACE("version 3: host strings behind their counts");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(3);
        body(
            *filer,
            [&](const std::string& t) {
                filer->writeUInt32(static_cast<Qv::UInt32>(t.size()));
                if (!t.empty())
                    filer->writeString(std::wstring(t.begin(), t.end()));
            },
            true);
        auto f = read(*filer, Vstr::eOk);
        EXPECT_EQ(f->GetName(), std::wstring(L"Beam\x01X"));
        EXPECT_EQ(f->GetLocalName(), L"Local");
    }
    {
        SCOPED_TRACE("version 4: UTF-16");
        NamedFamily source;
        source.SetName(L"\u0411\u0430\u043b\u043a\u0430");
        source.SetPrefix(L"\u0411");
        source.SetLocalName(L"\U0001F600");
        auto copy = throughFiler<ZeFTFamily>(source, QvDb::kFileFiler, db());
        EXPECT_EQ(copy->GetName(), source.GetName());
        EXPECT_EQ(copy->GetPrefix(), L"\u0411");
        EXPECT_EQ(copy->GetLocalName(), L"\U0001F600");
    }
    {
        SCOPED_TRACE("version 5: refused");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(5);
        read(*filer, Vstr::eMakeMeProxy);
    }
}

TEST_F(FamilyTest, NewerRecordIsKeptWholeAsAProxy) {
    const QvDbObjectId id = newFamily(L"Newer");
    std::vector<unsigned char> bytes;
    QvDbFiledObjectInfo info;
    ASSERT_EQ(db()->fileOutObject(id, bytes, info), Vstr::eOk);
    putU32(bytes, baseLength(), ZeFTFamily::kClassVersion + 1);
    Reloaded reloaded = reloadPatched(db(), id, bytes);
    EXPECT_TRUE(reloaded.isProxy);
    EXPECT_EQ(reloaded.savedAgain, bytes);
}

TEST_F(FamilyTest, TruncatedRecordsAreRefused) {
    NamedFamily source;
    source.SetName(L"Truncated");
    source.SetPrefix(L"T");
    QvDbMemoryFiler full(QvDb::kFileFiler, db());
    ASSERT_EQ(source.dwgOutFields(&full), Vstr::eOk);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        QvDbMemoryFiler filer(QvDb::kFileFiler, db());
        filer.setBuffer(
            std::vector<unsigned char>(full.buffer().begin(), full.buffer().begin() + cut));
        ZeFTFamily target;
        EXPECT_NE(target.dwgInFields(&filer), Vstr::eOk) << "cut at " << cut;
    }
}

TEST_F(FamilyTest, StorageListKeepsNullEntriesAndRemovesOnlyTheFirst) {
    const QvDbObjectId a = newFamily(L"A");
    auto filer = fileFilerWithBase();
    filer->writeUInt16(2);
    filer->writeUInt32(3);
    filer->writeSoftOwnershipId(a);
    filer->writeSoftOwnershipId(QvDbObjectId::kNull);
    filer->writeSoftOwnershipId(a);
    filer->rewind();
    ZeFTFamilyStorage storage;
    ASSERT_EQ(storage.dwgInFields(filer.get()), Vstr::eOk);
    EXPECT_EQ(storage.GetSize(), 3u);
    std::vector<QvDbObjectId> ids;
    storage.GetFamilyIds(ids);
    EXPECT_TRUE(ids[1].isNull());
    {
        Opened<ZeFTFamily> family(a, QvDb::kForWrite);
        storage.removeFamily(family.get());
    }
    storage.GetFamilyIds(ids);
    EXPECT_EQ(ids, (std::vector<QvDbObjectId>{QvDbObjectId::kNull, a}));
    // Newer version word.
    auto newer = fileFilerWithBase();
    newer->writeUInt16(3);
    newer->rewind();
    ZeFTFamilyStorage refused;
    EXPECT_EQ(refused.dwgInFields(newer.get()), Vstr::eMakeMeProxy);
}

TEST_F(FamilyTest, SettersAreUndoneAndRedone) {
    const QvDbObjectId id = newFamily(L"Undo");
    const QvDbObjectId category = newCategory(L"Cat", db());
    const QvDbObjectId layer = addLayer(db(), L"L1");
    struct Step {
        const char* what;
        std::function<void(ZeFTFamily*)> change;
        std::function<bool(ZeFTFamily*)> changed;
    };
    QvCmColor red;
    red.setColor(0xC3000001u);
    const std::vector<Step> steps = {
        {"category", [&](ZeFTFamily* f) { f->SetCategoryId(category); },
         [&](ZeFTFamily* f) { return f->GetCategoryId() == category; }},
        {"layer", [&](ZeFTFamily* f) { f->SetLayerId(layer); },
         [&](ZeFTFamily* f) { return f->GetLayerId() == layer; }},
        {"prefix", [](ZeFTFamily* f) { f->SetPrefix(L"P"); },
         [](ZeFTFamily* f) { return f->GetPrefix() == L"P"; }},
        {"main prefix", [](ZeFTFamily* f) { f->SetMainPartPrefix(L"M"); },
         [](ZeFTFamily* f) { return f->GetMainPartPrefix() == L"M"; }},
        {"colour", [&](ZeFTFamily* f) { f->SetColor(red); },
         [&](ZeFTFamily* f) { return f->GetColor().color() == red.color(); }},
        {"consider", [](ZeFTFamily* f) { f->SetConsiderInCalc(true); },
         [](ZeFTFamily* f) { return f->GetConsiderInCalc(); }},
        {"local name", [](ZeFTFamily* f) { f->SetLocalName(L"\u0411"); },
         [](ZeFTFamily* f) { return f->GetLocalName() == L"\u0411"; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        {
            QvDbUndoGroupScope group(db());
            Opened<ZeFTFamily> f(id, QvDb::kForWrite);
            step.change(f.get());
        }
        auto check = [&](bool expected) {
            Opened<ZeFTFamily> f(id, QvDb::kForRead);
            EXPECT_EQ(step.changed(f.get()), expected);
        };
        check(true);
        ASSERT_EQ(db()->undo(), Vstr::eOk);
        check(false);
        ASSERT_EQ(db()->redo(), Vstr::eOk);
        check(true);
    }
    // Renaming through the storage.
    {
        QvDbUndoGroupScope group(db());
        Opened<ZeFTFamilyStorage> storage(storageId(), QvDb::kForWrite);
        EXPECT_TRUE(storage->Rename(id, L"Renamed"));
    }
    ASSERT_EQ(db()->undo(), Vstr::eOk);
    {
        Opened<ZeFTFamily> f(id, QvDb::kForRead);
        EXPECT_EQ(f->GetName(), L"Undo");
    }
}

TEST_F(FamilyTest, RemovingIsUndoneAndRedone) {
    const QvDbObjectId a = newFamily(L"A");
    const QvDbObjectId b = newFamily(L"B");
    auto listed = [&]() {
        Opened<ZeFTFamilyStorage> storage(storageId(), QvDb::kForRead);
        std::vector<QvDbObjectId> ids;
        storage->GetFamilyIds(ids);
        return ids;
    };
    {
        QvDbUndoGroupScope group(db());
        Opened<ZeFTFamilyStorage> storage(storageId(), QvDb::kForWrite);
        storage->RemoveFamily(a);
    }
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b}));
    ASSERT_EQ(db()->undo(), Vstr::eOk);
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b, a}));
    ASSERT_EQ(db()->redo(), Vstr::eOk);
    EXPECT_EQ(listed(), (std::vector<QvDbObjectId>{b}));
}

TEST_F(FamilyTest, CloneFamilyBringsCategoryAndLayerAlong) {
    const QvDbObjectId category = newCategory(L"Steel", db());
    const QvDbObjectId layer = addLayer(db(), L"Beams");
    const QvDbObjectId id = newFamily(L"Beam");
    {
        Opened<ZeFTFamily> f(id, QvDb::kForWrite);
        f->SetCategoryId(category);
        f->SetLayerId(layer);
        f->SetPrefix(L"B");
    }
    EXPECT_EQ(ZeFTFamily::cloneFamily(id, db()), id);

    QvDbDatabase other;
    // Without a category storage in the destination: nothing.
    EXPECT_TRUE(ZeFTFamily::cloneFamily(id, &other).isNull());
    ASSERT_FALSE(ZeFTCategoryStorage::CreateStorage(&other).isNull());
    const QvDbObjectId copied = ZeFTFamily::cloneFamily(id, &other);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.database(), &other);
    {
        Opened<ZeFTFamily> f(copied, QvDb::kForRead);
        EXPECT_EQ(f->GetName(), L"Beam");
        EXPECT_EQ(f->GetPrefix(), L"B");
        EXPECT_EQ(f->GetCategoryId(), ZeFTCategoryStorage::GetCategory(L"Steel", &other));
        EXPECT_FALSE(f->GetCategoryId().isNull());
        QvDbLayerTable* layers = nullptr;
        ASSERT_EQ(other.getLayerTable(layers, QvDb::kForRead), Vstr::eOk);
        QvDbObjectId beams;
        EXPECT_EQ(layers->getAt(L"Beams", beams), Vstr::eOk);
        layers->close();
        EXPECT_EQ(f->GetLayerId(), beams);
    }
    // Again: the family found there.
    EXPECT_EQ(ZeFTFamily::cloneFamily(id, &other), copied);
}

TEST_F(FamilyTest, RefCountCountsHardReferences) {
    const QvDbObjectId id = newFamily(L"Ref");
    const QvDbObjectId user = newFamily(L"User");
    {
        Opened<ZeFTFamily> f(user, QvDb::kForWrite);
        f->SetCategoryId(id);  // any hard pointer counts
    }
    Opened<ZeFTFamily> f(id, QvDb::kForRead);
    EXPECT_EQ(f->GetRefCount(), 1u);
}

TEST_F(FamilyTest, DrawingRoundTripKeepsEveryField) {
    const QvDbObjectId category = newCategory(L"Cat", db());
    const QvDbObjectId id = newFamily(L"Plate");
    QvCmColor color;
    color.setColor(0xC3000003u);
    {
        Opened<ZeFTFamily> f(id, QvDb::kForWrite);
        f->SetCategoryId(category);
        f->SetPrefix(L"Pl");
        f->SetMainPartPrefix(L"MPl");
        f->SetColor(color);
        f->SetConsiderInCalc(true);
        f->SetLocalName(L"Blech");
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeFTFamilyStorage* storage = ZeFTFamilyStorage::GetStorage(QvDb::kForRead, again.get());
    ASSERT_NE(storage, nullptr);
    const QvDbObjectId found = storage->GetFamilyId(L"Plate");
    EXPECT_EQ(storage->GetFamilyGlobalName(L"Blech"), L"Plate");
    storage->close();
    Opened<ZeFTFamily> f(found, QvDb::kForRead);
    EXPECT_EQ(f->GetPrefix(), L"Pl");
    EXPECT_EQ(f->GetMainPartPrefix(), L"MPl");
    EXPECT_EQ(f->GetColor().color(), color.color());
    EXPECT_TRUE(f->GetConsiderInCalc());
    EXPECT_EQ(f->GetCategoryId(), ZeFTCategoryStorage::GetCategory(L"Cat", again.get()));
}

}  // namespace
