// The project registry: paths, values, the keeper's open protocol and its DWG filing.

#include <qvhost/dbfiler.h>
#include <qvhost/qvut.h>

#include <corelib/stringlist.h>

#include <cstring>

#include "rootdict_fixture.h"

namespace {

using namespace ZeFTPrjReg;
using jstest::DrawingTest;

class PrjRegTest : public DrawingTest {
  protected:
    // A dictionary of the drawing to keep registries in, open for read.
    QvDbDictionary* settingsDict() {
        ZEFTContext context(ZEFTCONTEXT_STEEL, db());
        return ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS, QvDb::kForRead);
    }
    QvDbObjectId settingsDictId() {
        QvDbDictionary* d = settingsDict();
        const QvDbObjectId id = d ? d->objectId() : QvDbObjectId::kNull;
        if (d)
            d->close();
        return id;
    }
    QvDbObjectId keeperId() {
        return entryAt(db(), {L"ZEFT", L"ZEFS", L"ProjectSettings", L"ZeFT_ProjectRegistryKeeper"});
    }
};

class PrjRegAccess : public PrjRegTest, public ::testing::WithParamInterface<TAccessRight> {};

TEST_P(PrjRegAccess, FirstRegistryMakesTheKeeperAndBothRootKeys) {
    {
        TRegistry reg(settingsDict(), GetParam());
        ASSERT_TRUE(reg.HasKeeper());
        EXPECT_EQ(reg.GetId(), keeperId());
        EXPECT_FALSE(reg.IsValid());
        ASSERT_NE(reg.GetRootKey(), nullptr);
    }
    ZeFTPrjRegistryKeeper* keeper = nullptr;
    ASSERT_EQ(qvdbOpenObject(keeper, keeperId(), QvDb::kForRead), Vstr::eOk);
    EXPECT_NE(keeper->FindRootKey(L"HKEY_CONFIG"), nullptr);
    EXPECT_NE(keeper->FindRootKey(L"HKEY_DYN_DATA"), nullptr);
    EXPECT_EQ(keeper->RootKeys().size(), 2u);
    keeper->close();
}

INSTANTIATE_TEST_SUITE_P(Access, PrjRegAccess, ::testing::Values(kRead, kReadWrite));

TEST_F(PrjRegTest, WithoutDictionaryTheApplicationDictionaryOfTheWorkingDrawingServes) {
    ZEFTContext context(ZEFTCONTEXT_FORMWORK, db());
    {
        TRegistry reg;
        ASSERT_TRUE(reg.HasKeeper());
    }
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"ZEFX", L"ZeFT_ProjectRegistryKeeper"}).isNull());
}

TEST_F(PrjRegTest, OpenKeyCreatesOnlyWhenAsked) {
    TRegistry reg(settingsDict());
    EXPECT_FALSE(reg.OpenKey(L"\\Defaults\\Tool", false));
    EXPECT_FALSE(reg.IsValid());
    EXPECT_EQ(reg.GetCurrentKey(), nullptr);
    EXPECT_FALSE(reg.KeyExists(L"\\Defaults"));

    EXPECT_TRUE(reg.OpenKey(L"\\Defaults\\Tool", true));
    EXPECT_TRUE(reg.IsValid());
    EXPECT_TRUE(reg.KeyExists(L"\\Defaults\\Tool"));
    EXPECT_TRUE(reg.KeyExists(L"\\Defaults"));
    EXPECT_TRUE(reg.KeyExists(L"Defaults"));
    EXPECT_FALSE(reg.KeyExists(L"\\Tool"));
}

// What a path names: the chain of key names below the root key.
struct PathCase {
    const wchar_t* path;
    std::vector<std::wstring> chain;
};

class PrjRegPaths : public PrjRegTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PrjRegPaths, PathNamesItsChainOfKeys) {
    const PathCase& c = GetParam();
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(c.path, true));
    TKey* key = reg.GetRootKey();
    for (const std::wstring& name : c.chain) {
        ASSERT_EQ(key->SubKeys().size(), 1u) << "at " << ZEFTString(name);
        key = key->FindSubKey(name);
        ASSERT_NE(key, nullptr) << ZEFTString(name);
    }
    EXPECT_EQ(key, reg.GetCurrentKey());
    EXPECT_FALSE(key->HasSubKeys());
}

INSTANTIATE_TEST_SUITE_P(Paths, PrjRegPaths,
                         ::testing::Values(PathCase{L"//SettingsVector", {L"//SettingsVector"}},
                                           PathCase{L"\\\\Standard", {L"", L"Standard"}},
                                           PathCase{L"Collisions", {L"Collisions"}},
                                           PathCase{L"\\Collisions", {L"Collisions"}},
                                           PathCase{L"\\A\\", {L"A", L""}}, PathCase{L"", {L""}},
                                           PathCase{L"\\Bolt Defaults\\Nuts",
                                                    {L"Bolt Defaults", L"Nuts"}}));

TEST_F(PrjRegTest, ValuesOfAnotherKindAreNotRead) {
    TRegistry reg(settingsDict());
    EXPECT_FALSE(reg.WriteInteger(L"N", 1));  // no key current yet
    ASSERT_TRUE(reg.OpenKey(L"\\K", true));

    ASSERT_TRUE(reg.WriteInteger(L"V", 7));
    ASSERT_TRUE(reg.WriteFloat(L"V", 2.5));
    int asInt = -1;
    EXPECT_FALSE(reg.ReadInteger(L"V", asInt));
    EXPECT_EQ(asInt, -1);
    double asFloat = 0;
    EXPECT_TRUE(reg.ReadFloat(L"V", asFloat));
    EXPECT_EQ(asFloat, 2.5);

    ASSERT_TRUE(reg.WriteBool(L"B", true));
    EXPECT_TRUE(reg.ReadInteger(L"B", asInt));
    EXPECT_EQ(asInt, 1);
    ASSERT_TRUE(reg.WriteInteger(L"Five", 5));
    bool flag = false;
    EXPECT_TRUE(reg.ReadBool(L"Five", flag));
    EXPECT_TRUE(flag);
    long asLong = 0;
    EXPECT_TRUE(reg.ReadInteger(L"Five", asLong));
    EXPECT_EQ(asLong, 5);

    ZEFTString text = L"unchanged";
    EXPECT_FALSE(reg.ReadString(L"Five", text));
    EXPECT_FALSE(reg.ReadString(L"Missing", text));
    EXPECT_EQ(text, ZEFTString(L"unchanged"));
}

TEST_F(PrjRegTest, ReadBinaryHandsBackAFreshBufferOfTheStoredLength) {
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(L"\\K", true));
    const unsigned char data[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(reg.WriteBinaryData(L"Bin", data, 5));
    EXPECT_FALSE(reg.WriteBinaryData(L"Bad", data, -1));
    EXPECT_FALSE(reg.WriteBinaryData(L"Bad", nullptr, 3));

    void* buffer = new unsigned char[100];  // released by the read
    int length = 0;
    ASSERT_TRUE(reg.ReadBinaryData(L"Bin", buffer, length));
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(buffer, data, 5), 0);
    delete[] static_cast<unsigned char*>(buffer);

    void* none = nullptr;
    EXPECT_FALSE(reg.ReadBinaryData(L"Missing", none, length));
    EXPECT_EQ(none, nullptr);
}

TEST_F(PrjRegTest, CloseKeyKeepsTheKeyCurrent) {
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(L"\\K", true));
    TKey* key = reg.GetCurrentKey();
    reg.CloseKey();
    EXPECT_TRUE(reg.WriteInteger(L"N", 3));
    EXPECT_TRUE(key->ValueExists(L"N"));
    EXPECT_FALSE(reg.OpenKeyReadOnly(L"\\K"));
    EXPECT_FALSE(reg.CreateKey(L"\\K2"));
    EXPECT_FALSE(reg.KeyExists(L"\\K2"));
}

TEST_F(PrjRegTest, SetRootKeySelectsByIdentifier) {
    TRegistry reg(settingsDict());
    TKey* config = reg.GetRootKey();
    reg.SetRootKey(0x12345678u);
    EXPECT_EQ(reg.GetRootKey(), config);

    reg.SetRootKey(HKEY_DYN_DATA_ID);
    EXPECT_NE(reg.GetRootKey(), config);
    EXPECT_EQ(reg.GetCurrentKey(), reg.GetRootKey());
    ASSERT_TRUE(reg.OpenKey(L"\\Dyn", true));
    EXPECT_EQ(config->FindSubKey(L"Dyn"), nullptr);
    reg.SetRootKey(HKEY_CONFIG_ID);
    EXPECT_EQ(reg.GetRootKey(), config);
    EXPECT_FALSE(reg.KeyExists(L"\\Dyn"));
}

TEST_F(PrjRegTest, RenamesOntoPresentNamesAreRefused) {
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(L"\\A\\One", true));
    ASSERT_TRUE(reg.WriteInteger(L"x", 1));
    ASSERT_TRUE(reg.WriteInteger(L"y", 2));
    ASSERT_TRUE(reg.OpenKey(L"\\A\\Two", true));
    ASSERT_TRUE(reg.WriteInteger(L"z", 3));

    EXPECT_FALSE(reg.RenameKey(L"\\A\\One", L"Two"));
    EXPECT_TRUE(reg.KeyExists(L"\\A\\One"));
    ASSERT_TRUE(reg.OpenKey(L"\\A\\Two", false));
    int z = 0;
    EXPECT_TRUE(reg.ReadInteger(L"z", z));

    EXPECT_TRUE(reg.RenameKey(L"\\A\\One", L"Three"));
    EXPECT_FALSE(reg.KeyExists(L"\\A\\One"));
    EXPECT_TRUE(reg.KeyExists(L"\\A\\Three"));
    EXPECT_FALSE(reg.RenameKey(L"\\A\\Missing", L"Four"));

    ASSERT_TRUE(reg.OpenKey(L"\\A\\Three", false));
    EXPECT_FALSE(reg.RenameValue(L"x", L"y"));
    int x = 0, y = 0;
    EXPECT_TRUE(reg.ReadInteger(L"x", x));
    EXPECT_TRUE(reg.ReadInteger(L"y", y));
    EXPECT_EQ(y, 2);
    EXPECT_TRUE(reg.RenameValue(L"x", L"w"));
    EXPECT_FALSE(reg.ReadInteger(L"x", x));
    EXPECT_FALSE(reg.RenameValue(L"missing", L"v"));
}

TEST_F(PrjRegTest, DestroyKeyTakesTheSubtreeAndLeavesTheRest) {
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(L"\\A\\B\\C", true));
    ASSERT_TRUE(reg.OpenKey(L"\\A\\D", true));
    EXPECT_FALSE(reg.DestroyKey(L"\\A\\Missing"));
    EXPECT_TRUE(reg.DestroyKey(L"\\A\\B"));
    EXPECT_FALSE(reg.KeyExists(L"\\A\\B"));
    EXPECT_TRUE(reg.KeyExists(L"\\A\\D"));
}

TEST_F(PrjRegTest, KeyListsAndInfo) {
    TRegistry reg(settingsDict());
    ASSERT_TRUE(reg.OpenKey(L"\\K\\b", true));
    ASSERT_TRUE(reg.OpenKey(L"\\K\\a", true));
    ASSERT_TRUE(reg.OpenKey(L"\\K", false));
    ASSERT_TRUE(reg.WriteInteger(L"v2", 1));
    ASSERT_TRUE(reg.WriteInteger(L"v1", 1));
    TKey* key = reg.GetCurrentKey();
    ZeFT::Core::TStringList keys, values;
    key->GetKeyNames(&keys);
    key->GetValueNames(&values);
    key->GetKeyNames(nullptr);
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys[0], ZEFTString(L"a"));
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(values[0], ZEFTString(L"v1"));
    TKeyInfo info;
    key->GetKeyInfo(info);
    EXPECT_EQ(info.subKeys, 2);
    EXPECT_EQ(info.values, 2);
    EXPECT_EQ(info.reserved1, -1);
    TDataInfo data;
    EXPECT_FALSE(key->GetDataInfo(L"v1", data));
    EXPECT_EQ(data.first, 0);
    EXPECT_EQ(data.second, -1);
}

TEST_F(PrjRegTest, DestroyingARegistryReleasesOnlyItsOwnOpen) {
    { TRegistry make(settingsDict()); }
    ZeFTPrjRegistryKeeper* held = nullptr;
    ASSERT_EQ(qvdbOpenObject(held, keeperId(), QvDb::kForRead), Vstr::eOk);
    {
        TRegistry reader(settingsDict(), kRead);
        ASSERT_TRUE(reader.HasKeeper());
        EXPECT_EQ(held->openCount(), 2);
    }
    EXPECT_EQ(held->openCount(), 1);
    EXPECT_TRUE(held->isReadEnabled());
    held->close();
}

TEST_F(PrjRegTest, KeeperOpenForWriteElsewhereLeavesTheRegistryWithoutKeeper) {
    { TRegistry make(settingsDict()); }
    ZeFTPrjRegistryKeeper* held = nullptr;
    ASSERT_EQ(qvdbOpenObject(held, keeperId(), QvDb::kForWrite), Vstr::eOk);
    {
        TRegistry reg(settingsDict());
        EXPECT_FALSE(reg.HasKeeper());
        EXPECT_TRUE(reg.GetId().isNull());
        EXPECT_FALSE(reg.OpenKey(L"\\K", true));
        EXPECT_FALSE(reg.KeyExists(L""));
        EXPECT_FALSE(reg.WriteInteger(L"x", 1));
        EXPECT_FALSE(reg.DestroyKey(L"\\K"));
    }
    EXPECT_EQ(held->openCount(), 1);
    held->close();
}

TEST_F(PrjRegTest, RegistryWithoutRegisteredKeeperClassThrowsAndClosesTheDictionary) {
    const QvDbObjectId dictId = settingsDictId();
    ZeFTPrjReg::Finalize();
    ASSERT_EQ(qvrxFindClass(L"ZeFTPrjRegistryKeeper"), nullptr);
    QvDbDictionary* dict = nullptr;
    ASSERT_EQ(qvdbOpenObject(dict, dictId, QvDb::kForRead), Vstr::eOk);
    try {
        TRegistry reg(dict);
        ADD_FAILURE() << "no exception";
    } catch (const ZeFT::EProjectRegistry& e) {
        EXPECT_STREQ(e.What(), L"Registration of ZeFTPrjRegistryKeeper required");
    }
    ZeFTPrjReg::Initialize();
    QvDbDictionary* again = nullptr;
    ASSERT_EQ(qvdbOpenObject(again, dictId, QvDb::kForWrite), Vstr::eOk);
    again->close();
}

TEST(PrjRegClass, RegistrationIsCounted) {
    ZeFTPrjReg::Initialize();
    ZeFTPrjReg::Initialize();
    ZeFTPrjReg::Finalize();
    QvRxClass* cls = qvrxFindClass(L"ZeFTPrjRegistryKeeper");
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->dxfName(), L"ZEFTPRJREGISTRYKEEPER");
    EXPECT_STREQ(cls->appName(), L"jobsettings|Vantix");
    EXPECT_EQ(cls->myParent(), QvDbObject::desc());
    ZeFTPrjReg::Finalize();
    EXPECT_EQ(qvrxFindClass(L"ZeFTPrjRegistryKeeper"), nullptr);
    ZeFTPrjReg::Finalize();  // an extra one does nothing
    ZeFTPrjReg::Initialize();
    EXPECT_NE(qvrxFindClass(L"ZeFTPrjRegistryKeeper"), nullptr);
    ZeFTPrjReg::Finalize();
}

// --- DWG filing ---------------------------------------------------------------------------------

class PrjRegFiling : public PrjRegTest {
  protected:
    // Fills a registry with every kind of value and nested keys.
    void fill(TRegistry& reg, const QvDbObjectId& someId) {
        ASSERT_TRUE(reg.OpenKey(L"\\b\\inner", true));
        ASSERT_TRUE(reg.WriteInteger(L"int", -42));
        ASSERT_TRUE(reg.WriteFloat(L"float", 0.1));
        ASSERT_TRUE(reg.WriteString(L"string", L"Gr\u00fc\u00dfe \u2260 ASCII"));
        const unsigned char bytes[] = {0, 255, 7, 9};
        ASSERT_TRUE(reg.WriteBinaryData(L"binary", bytes, 4));
        ASSERT_TRUE(reg.WriteBinaryData(L"empty", bytes, 0));
        ASSERT_TRUE(reg.WriteObjectId(L"id", someId));
        ASSERT_TRUE(reg.WriteHandle(L"handle", QvDbHandle(0x1234ABCDull)));
        ASSERT_TRUE(reg.OpenKey(L"\\a", true));
        ASSERT_TRUE(reg.WriteString(L"", L"empty name"));
        reg.SetRootKey(HKEY_DYN_DATA_ID);
        ASSERT_TRUE(reg.OpenKey(L"\\dyn", true));
        ASSERT_TRUE(reg.WriteInteger(L"n", 1));
    }

    void check(TRegistry& reg, const QvDbObjectId& someId) {
        ASSERT_TRUE(reg.OpenKey(L"\\b\\inner", false));
        int i = 0;
        double f = 0;
        ZEFTString s;
        QvDbObjectId id;
        QvDbHandle h;
        EXPECT_TRUE(reg.ReadInteger(L"int", i));
        EXPECT_EQ(i, -42);
        EXPECT_TRUE(reg.ReadFloat(L"float", f));
        EXPECT_EQ(f, 0.1);
        EXPECT_TRUE(reg.ReadString(L"string", s));
        EXPECT_EQ(s, ZEFTString(L"Gr\u00fc\u00dfe \u2260 ASCII"));
        void* buffer = nullptr;
        int length = 0;
        ASSERT_TRUE(reg.ReadBinaryData(L"binary", buffer, length));
        ASSERT_EQ(length, 4);
        EXPECT_EQ(static_cast<unsigned char*>(buffer)[1], 255);
        ASSERT_TRUE(reg.ReadBinaryData(L"empty", buffer, length));
        EXPECT_EQ(length, 0);
        delete[] static_cast<unsigned char*>(buffer);
        EXPECT_TRUE(reg.ReadObjectId(L"id", id));
        EXPECT_EQ(id, someId);
        EXPECT_TRUE(reg.ReadHandle(L"handle", h));
        EXPECT_EQ(h, QvDbHandle(0x1234ABCDull));
        ASSERT_TRUE(reg.OpenKey(L"\\a", false));
        EXPECT_TRUE(reg.ReadString(L"", s));
        EXPECT_EQ(s, ZEFTString(L"empty name"));
        reg.SetRootKey(HKEY_DYN_DATA_ID);
        EXPECT_TRUE(reg.KeyExists(L"\\dyn"));
    }

    // Files the keeper of the settings dictionary out through a memory filer.
    std::vector<unsigned char> fileOut(QvDb::FilerType type) {
        ZeFTPrjRegistryKeeper* keeper = nullptr;
        EXPECT_EQ(qvdbOpenObject(keeper, keeperId(), QvDb::kForRead), Vstr::eOk);
        if (!keeper)
            return {};
        QvDbMemoryFiler filer(type, db());
        EXPECT_EQ(keeper->dwgOutFields(&filer), Vstr::eOk);
        keeper->close();
        return filer.buffer();
    }

    Vstr::ErrorStatus fileInto(ZeFTPrjRegistryKeeper& keeper, std::vector<unsigned char> bytes,
                               QvDb::FilerType type = QvDb::kCopyFiler) {
        QvDbMemoryFiler filer(type, db());
        filer.setBuffer(std::move(bytes));
        return keeper.dwgInFields(&filer);
    }
};

TEST_F(PrjRegFiling, KeeperRoundTripsEveryKindInAscendingOrder) {
    const QvDbObjectId someId = settingsDictId();
    {
        TRegistry reg(settingsDict());
        fill(reg, someId);
    }
    const std::vector<unsigned char> bytes = fileOut(QvDb::kCopyFiler);

    // Read into a keeper that already holds other keys: they are replaced, not merged.
    auto copy = std::make_unique<ZeFTPrjRegistryKeeper>();
    copy->CreateRootKey(L"HKEY_CONFIG")->CreateSubKey(L"stale");
    copy->CreateRootKey(L"OLD");
    ASSERT_EQ(fileInto(*copy, bytes), Vstr::eOk);
    EXPECT_EQ(copy->FindRootKey(L"OLD"), nullptr);
    TKey* config = copy->FindRootKey(L"HKEY_CONFIG");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->FindSubKey(L"stale"), nullptr);
    ZeFT::Core::TStringList names;
    config->GetKeyNames(&names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0], ZEFTString(L"a"));
    EXPECT_EQ(names[1], ZEFTString(L"b"));

    // Put the copy in the place of the original and read it through a registry.
    QvDbDictionary* dict = settingsDict();
    ASSERT_EQ(dict->upgradeOpen(), Vstr::eOk);
    QvDbObjectId newId;
    ASSERT_EQ(dict->setAt(ZeFTPrjRegistryKeeper::kEntryName, copy.get(), newId), Vstr::eOk);
    copy.release()->close();
    dict->close();
    TRegistry reg(settingsDict());
    EXPECT_EQ(reg.GetId(), newId);
    check(reg, someId);
}

TEST_F(PrjRegFiling, FileFilerRoundTripKeepsIdsAsHandles) {
    const QvDbObjectId someId = settingsDictId();
    {
        TRegistry reg(settingsDict());
        fill(reg, someId);
    }
    ZeFTPrjRegistryKeeper copy;
    ASSERT_EQ(fileInto(copy, fileOut(QvDb::kFileFiler), QvDb::kFileFiler), Vstr::eOk);
    TKey* key = copy.FindRootKey(L"HKEY_CONFIG")->FindSubKey(L"b")->FindSubKey(L"inner");
    ASSERT_NE(key, nullptr);
    auto* id = dynamic_cast<TObjIdValue*>(key->FindValue(L"id"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->Get(), someId);
}

// Offsets into a filed keeper with one root key holding one value and no sub keys.
class PrjRegDamage : public PrjRegFiling {
  protected:
    void SetUp() override {
        PrjRegFiling::SetUp();
        QvDbMemoryFiler base(QvDb::kCopyFiler, db());
        ZeFTPrjRegistryKeeper empty;
        ASSERT_EQ(empty.QvDbObject::dwgOutFields(&base), Vstr::eOk);
        m_baseBytes = base.buffer();
    }

    // The base, then the layout written by hand: version, root count, one root with one value.
    std::vector<unsigned char> filed(Qv::UInt16 version, Qv::Int32 rootCount, Qv::Int32 valueCount,
                                     Qv::Int32 type, Qv::Int32 binaryLength, Qv::Int32 keyCount) {
        QvDbMemoryFiler f(QvDb::kCopyFiler, db());
        f.writeBytes(m_baseBytes.data(), m_baseBytes.size());
        f.writeUInt16(version);
        f.writeInt32(rootCount);
        f.writeString(std::wstring(L"HKEY_CONFIG"));
        f.writeInt32(valueCount);
        f.writeString(std::wstring(L"v"));
        f.writeInt32(type);
        f.writeInt32(binaryLength);  // the payload of an integer, or a binary's length
        if (type == kBinaryValue && binaryLength > 0 && binaryLength < 16) {
            const unsigned char pad[16] = {};
            f.writeBytes(pad, static_cast<Qv::UIntPtr>(binaryLength));
        }
        f.writeInt32(keyCount);
        return f.buffer();
    }

    std::vector<unsigned char> m_baseBytes;
};

TEST_F(PrjRegDamage, SoundLayoutReads) {
    ZeFTPrjRegistryKeeper keeper;
    ASSERT_EQ(fileInto(keeper, filed(1, 1, 1, kBinaryValue, 3, 0)), Vstr::eOk);
    TKey* root = keeper.FindRootKey(L"HKEY_CONFIG");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->FindValue(L"v"), nullptr);
    EXPECT_EQ(root->FindValue(L"v")->GetSize(), 3);
}

struct DamageCase {
    const char* what;
    Qv::UInt16 version;
    Qv::Int32 rootCount, valueCount, type, binaryLength, keyCount;
    Vstr::ErrorStatus expected;
};

class PrjRegDamageCases : public PrjRegDamage, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrjRegDamageCases, RefusedWithAStatus) {
    const DamageCase& c = GetParam();
    QvCommandLineCapture out;
    ZeFTPrjRegistryKeeper keeper;
    const Vstr::ErrorStatus es = fileInto(
        keeper, filed(c.version, c.rootCount, c.valueCount, c.type, c.binaryLength, c.keyCount));
    EXPECT_EQ(es, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PrjRegDamageCases,
    ::testing::Values(
        DamageCase{"newer version", 2, 1, 1, kIntValue, 0, 0, Vstr::eMakeMeProxy},
        DamageCase{"type tag 7", 1, 1, 1, 7, 0, 0, Vstr::eWrongObjectType},
        DamageCase{"type tag 0", 1, 1, 1, 0, 0, 0, Vstr::eWrongObjectType},
        DamageCase{"negative root count", 1, -1, 1, kIntValue, 0, 0, Vstr::eWrongObjectType},
        DamageCase{"root count past the end", 1, 0x7FFFFFFF, 1, kIntValue, 0, 0,
                   Vstr::eWrongObjectType},
        DamageCase{"negative value count", 1, 1, -5, kIntValue, 0, 0, Vstr::eWrongObjectType},
        DamageCase{"negative key count", 1, 1, 1, kIntValue, 0, -1, Vstr::eWrongObjectType},
        DamageCase{"negative binary length", 1, 1, 1, kBinaryValue, -1, 0, Vstr::eWrongObjectType},
        DamageCase{"binary length past the end", 1, 1, 1, kBinaryValue, 0x40000000, 0,
                   Vstr::eWrongObjectType}));

TEST_F(PrjRegDamage, OutOfRangeCountsAreReportedOnTheCommandLine) {
    QvCommandLineCapture out;
    ZeFTPrjRegistryKeeper keeper;
    EXPECT_NE(fileInto(keeper, filed(1, -3, 1, kIntValue, 0, 0)), Vstr::eOk);
    EXPECT_NE(out.text().find(L"Project registry"), std::wstring::npos);
}

TEST_F(PrjRegDamage, TruncatedFilingFails) {
    std::vector<unsigned char> bytes = filed(1, 1, 1, kIntValue, 0, 0);
    bytes.resize(bytes.size() - 3);
    ZeFTPrjRegistryKeeper keeper;
    EXPECT_NE(fileInto(keeper, bytes), Vstr::eOk);
}

}  // namespace
