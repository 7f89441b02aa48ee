// The family manager through its handle: defaults, table operations, re-keying without loss,
// safe failure without a manager, records and the drawing round trip.

#include "sharedmodel/familymanager.h"

#include <qvhost/dxfout.h>

#include <jobsettings/rootdict.h>

#include <vector>

#include "storage_fixture.h"

namespace {

std::vector<std::wstring> toVector(const ZeFT::Core::TStringList& list) {
    std::vector<std::wstring> out;
    for (const ZEFTString& s : list) out.emplace_back(s.c_str());
    return out;
}

std::vector<std::wstring> namesOf(const ZeFT::TFamilyManager& handle) {
    ZeFT::Core::TStringList list;
    handle.GetNames(list);
    return toVector(list);
}

class FamilyManagerTest : public smbtest::StorageTest {
  protected:
    static void SetUpTestSuite() {
        ZEFTAppDictionary::rxInit();
        ZEFTMainRootDictionary::rxInit();
        ZEFTStyleDictionary::rxInit();
        ZEFTSTDictionary::rxInit();
        ZeFTDbObjectBase::rxInit();
        ZeFTDbObject::rxInit();
        ZeFTFamilyManager::rxInit();
        qvrxBuildClassHierarchy();
    }

    // One entry as TFamily::DwgOut files it.
    static void entry(QvDbMemoryFiler& filer, const wchar_t* name, const wchar_t* type) {
        filer.writeString(name);
        filer.writeString(L"Layer");
        filer.writeString(L"P");
        filer.writeString(L"MP");
        filer.writeString(type);
        filer.writeInt32(3);
        filer.writeBoolean(1);
    }
    struct Manager : ZeFTFamilyManager {
        using ZeFTFamilyManager::dwgInFields;
        using ZeFTFamilyManager::dwgOutFields;
    };
};

TEST_F(FamilyManagerTest, FirstHandleMakesTheDefaults) {
    QvDbObjectId id;
    {
        ZeFT::TFamilyManager handle;
        ASSERT_TRUE(handle.IsValid());
        id = handle.GetObjectId();
        EXPECT_FALSE(id.isNull());
        EXPECT_EQ(namesOf(handle),
                  (std::vector<std::wstring>{L"Beam", L"Column", L"Plate", L"Wall"}));
        ZeFT::Core::TStringList profiles;
        handle.GetNamesByType(profiles, L"Profile");
        EXPECT_EQ(toVector(profiles), (std::vector<std::wstring>{L"Beam", L"Column"}));
        const ZeFT::TFamily* plate = handle.GetItem(L"Plate");
        ASSERT_NE(plate, nullptr);
        EXPECT_STREQ(plate->GetLayerName(), L"ZeFS_Plate");
        EXPECT_STREQ(plate->GetDefPosPrefix(), L"Pl");
        EXPECT_FALSE(plate->GetConsiderInCalc());
        ASSERT_NE(handle.AddNew(L"Brace"), nullptr);
    }
    ZeFT::TFamilyManager later;
    EXPECT_EQ(later.GetObjectId(), id);
    EXPECT_EQ(later.GetCount(), 5);
}

TEST_F(FamilyManagerTest, TableOperations) {
    ZeFT::TFamilyManager handle;
    EXPECT_EQ(handle.AddNew(L"Beam"), nullptr);
    EXPECT_EQ(handle.AddNew(nullptr), nullptr);
    EXPECT_EQ(handle.GetItem(nullptr), nullptr);
    EXPECT_EQ(handle.Remove(L"Nothing"), nullptr);
    handle.Delete(L"Nothing");
    EXPECT_EQ(handle.GetCount(), 4);
    std::unique_ptr<ZeFT::TFamily> wall = handle.Remove(L"Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_STREQ(wall->GetName(), L"Wall");
    handle.Delete(L"Plate");
    EXPECT_EQ(namesOf(handle), (std::vector<std::wstring>{L"Beam", L"Column"}));
}

TEST_F(FamilyManagerTest, RenameLastsOnlyWithTheName) {
    {
        ZeFT::TFamilyManager handle;
        ASSERT_TRUE(handle.Rename(L"Beam", L"Girder"));
        ASSERT_NE(handle.GetItem(L"Girder"), nullptr);
        EXPECT_STREQ(handle.GetItem(L"Girder")->GetName(), L"Beam");
        EXPECT_FALSE(handle.Rename(L"Nothing", L"Else"));
    }
    {
        ZeFT::TFamilyManager handle;
        EXPECT_NE(handle.GetItem(L"Beam"), nullptr);  // back under its own name
        ASSERT_TRUE(handle.Rename(L"Beam", L"Girder"));
        handle.GetItem(L"Girder")->SetName(L"Girder");
        handle.GetItem(L"Column")->SetName(L"Post");  // moves when the handle ends
    }
    ZeFT::TFamilyManager handle;
    EXPECT_EQ(namesOf(handle), (std::vector<std::wstring>{L"Girder", L"Plate", L"Post", L"Wall"}));
}

TEST_F(FamilyManagerTest, NoEntryIsLostToAClashOfNames) {
    {
        ZeFT::TFamilyManager handle;
        // Onto a key that exists: refused, both entries kept.
        EXPECT_FALSE(handle.Rename(L"Beam", L"Column"));
        EXPECT_STREQ(handle.GetItem(L"Beam")->GetName(), L"Beam");
        EXPECT_STREQ(handle.GetItem(L"Column")->GetName(), L"Column");
        // Two entries of one name: the keys stay as they are.
        handle.GetItem(L"Plate")->SetName(L"Wall");
    }
    ZeFT::TFamilyManager handle;
    EXPECT_EQ(handle.GetCount(), 4);
    ASSERT_NE(handle.GetItem(L"Plate"), nullptr);
    EXPECT_STREQ(handle.GetItem(L"Plate")->GetName(), L"Wall");
}

TEST_F(FamilyManagerTest, AHandleWithoutManagerFailsSafely) {
    ZeFT::TFamilyManager first;
    ASSERT_TRUE(first.IsValid());
    ZeFT::TFamilyManager second;  // the manager is open for write already
    EXPECT_FALSE(second.IsValid());
    EXPECT_TRUE(second.GetObjectId().isNull());
    EXPECT_EQ(second.GetItem(L"Beam"), nullptr);
    EXPECT_EQ(second.AddNew(L"New"), nullptr);
    EXPECT_EQ(second.Remove(L"Beam"), nullptr);
    second.Delete(L"Beam");
    EXPECT_FALSE(second.Rename(L"Beam", L"X"));
    second.SetDefaults();
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_TRUE(namesOf(second).empty());
    EXPECT_EQ(first.GetCount(), 4);

    QvDbWorkingDatabaseScope none(nullptr);
    ZeFT::TFamilyManager without;
    EXPECT_FALSE(without.IsValid());
}

TEST_F(FamilyManagerTest, Records) {
    {
        SCOPED_TRACE("two entries of one name: the first stays");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(1);
        filer->writeUInt32(2);
        entry(*filer, L"Beam", L"First");
        entry(*filer, L"Beam", L"Second");
        filer->rewind();
        Manager manager;
        ASSERT_EQ(manager.dwgInFields(filer.get()), Vstr::eOk);
        QvDbMemoryFiler out(QvDb::kFileFiler, db());
        ASSERT_EQ(manager.dwgOutFields(&out), Vstr::eOk);
        ASSERT_EQ(out.seek(static_cast<Qv::Int64>(baseLength()) + 4, QvDb::kSeekFromStart),
                  Vstr::eOk);
        Qv::UInt32 count = 0;
        ASSERT_EQ(out.readUInt32(&count), Vstr::eOk);
        EXPECT_EQ(count, 1u);
        std::wstring texts[5];
        for (std::wstring& text : texts) ASSERT_EQ(out.readString(text), Vstr::eOk);
        EXPECT_EQ(texts[0], L"Beam");
        EXPECT_EQ(texts[4], L"First");
    }
    {
        SCOPED_TRACE("another version: refused, nothing deleted");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(2);
        filer->writeUInt32(0);
        filer->rewind();
        Manager manager;
        EXPECT_EQ(manager.dwgInFields(filer.get()), Vstr::eMakeMeProxy);
    }
    {
        SCOPED_TRACE("a count the stream cannot hold");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(1);
        filer->writeUInt32(0xFFFFFFFFu);
        filer->rewind();
        Manager manager;
        EXPECT_EQ(manager.dwgInFields(filer.get()), Vstr::eFileCorrupt);
    }
    {
        SCOPED_TRACE("truncated");
        auto filer = fileFilerWithBase();
        filer->writeUInt32(1);
        filer->writeUInt32(1);
        entry(*filer, L"Beam", L"Profile");
        const std::vector<unsigned char> full = filer->buffer();
        for (std::size_t cut = baseLength(); cut < full.size(); ++cut) {
            QvDbMemoryFiler cutFiler(QvDb::kFileFiler, db());
            cutFiler.setBuffer(std::vector<unsigned char>(full.begin(), full.begin() + cut));
            Manager manager;
            EXPECT_NE(manager.dwgInFields(&cutFiler), Vstr::eOk) << "cut at " << cut;
        }
    }
}

TEST_F(FamilyManagerTest, OtherVersionIsKeptWholeAsAProxy) {
    QvDbObjectId id;
    {
        ZeFT::TFamilyManager handle;
        id = handle.GetObjectId();
    }
    std::vector<unsigned char> bytes;
    QvDbFiledObjectInfo info;
    ASSERT_EQ(db()->fileOutObject(id, bytes, info), Vstr::eOk);
    putU32(bytes, baseLength(), 2);
    Reloaded reloaded = reloadPatched(db(), id, bytes);
    EXPECT_TRUE(reloaded.isProxy);
    EXPECT_EQ(reloaded.savedAgain, bytes);
}

TEST_F(FamilyManagerTest, DrawingRoundTripKeepsEveryEntry) {
    {
        ZeFT::TFamilyManager handle;
        ZeFT::TFamily* brace = handle.AddNew(L"\u0411\u0440\u0443\u0441");
        ASSERT_NE(brace, nullptr);
        brace->Set(L"Profile", L"L", L"Br", L"MBr", 5, true);
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbWorkingDatabaseScope working(again.get());
    ZeFT::TFamilyManager handle;
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetCount(), 5);
    const ZeFT::TFamily* brace = handle.GetItem(L"\u0411\u0440\u0443\u0441");
    ASSERT_NE(brace, nullptr);
    EXPECT_STREQ(brace->GetType(), L"Profile");
    EXPECT_STREQ(brace->GetLayerName(), L"L");
    EXPECT_STREQ(brace->GetDefPosPrefix(), L"Br");
    EXPECT_STREQ(brace->GetDefMainPartPosPrefix(), L"MBr");
    EXPECT_EQ(brace->GetColorIndex(), 5);
    EXPECT_TRUE(brace->GetConsiderInCalc());
    EXPECT_EQ(brace->GetRefCount(), 0u);
}

}  // namespace

namespace {

// The storages file no DXF groups of their own; the export still lists each of them under its
// class, so that the dictionaries holding them point at something.
TEST_F(FamilyManagerTest, DxfExportListsEveryStorage) {
    { ZeFT::TFamilyManager handle; }
    ASSERT_FALSE(ZeFTOptions::getInstance(db()).isNull());
    ZeFTCategoryStorage* categories = ZeFTCategoryStorage::GetStorage(db(), QvDb::kForWrite);
    ASSERT_NE(categories, nullptr);
    ASSERT_FALSE(categories->CreateNewCategory(L"C").isNull());
    categories->close();
    ZeFTFamilyStorage* families = ZeFTFamilyStorage::GetStorage(QvDb::kForWrite, db());
    ASSERT_NE(families, nullptr);
    ASSERT_FALSE(families->CreateNewFamily(L"F").isNull());
    families->close();
    std::string text;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutText(db(), text, &message), Vstr::eOk);
    for (const char* name :
         {"ZEFTALTERNATIVESTORAGE", "ZEFTOPTIONS", "ZeFTCategoryStorage", "ZeFTCategory",
          "ZeFTFamilyStorage", "ZeFTFamily", "ZEFTFAMILYMANAGER"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
