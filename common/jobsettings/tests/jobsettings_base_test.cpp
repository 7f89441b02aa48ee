// The job settings base: the name list, the stored head and the load-or-store protocol, through
// a small discipline that follows the protocol the real ones follow.

#include <qvhost/qvut.h>

#include <cstring>

#include "jobsettings/jobsettings.h"
#include "rootdict_fixture.h"

namespace {

using jstest::DrawingTest;
using ZeFTPrjReg::TRegistry;

// A discipline with one value of its own besides the head.
class ProbeJobSettings : public ZEFTJobSettings {
  public:
    explicit ProbeJobSettings(QvDbDatabase* database = nullptr, bool failReads = false)
        : ZEFTJobSettings(database), m_failReads(failReads) {
        Load();
    }
    ProbeJobSettings(QvDbDatabase* database, const QvDbObjectId& dictionaryId)
        : ZEFTJobSettings(database) {
        Load(dictionaryId);
    }

    void Initialize() override {
        for (int i = 0; i < 18; ++i) Variables.At(i)->Format(L"default %d", i);
        PageSet = TPAGESET{};
        PageSet.Frame = 2;
        HeaderFooter.Clear();
        Templates = TTEMPLATES{};
        Own = 10;
    }
    bool ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                         ZeFTPrjReg::TAccessRight access) override {
        ++reads;
        auto reg = OpenRegistry(dictionary, access);
        if (!reg || !BeginReadSet(*reg, name) || m_failReads)
            return false;
        ReadHead(*reg, kSteelHeadLayout);
        int own = 0;
        if (reg->ReadInteger(L"Probe.Own", own))
            Own = own;
        return true;
    }
    bool WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) override {
        ++writes;
        auto reg = OpenRegistry(dictionary, ZeFTPrjReg::kReadWrite);
        if (!reg || !BeginWriteSet(*reg, name))
            return false;
        bool ok = WriteHead(*reg, kSteelHeadLayout);
        return reg->WriteInteger(L"Probe.Own", Own) && ok;
    }
    ZEFTString* GetVariable(PRN_VARIABLE_TYPES type) override {
        return type < 18 ? Variables.At(type) : nullptr;
    }

    using ZEFTJobSettings::OpenSettingsDictionary;
    using ZEFTJobSettings::ReadHead;
    using ZEFTJobSettings::WriteHead;

    int Own = 0;
    int reads = 0;
    int writes = 0;

  private:
    bool m_failReads = false;
};

class JobSettingsTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        m_context = std::make_unique<ZEFTContext>(ZEFTCONTEXT_STEEL, db());
    }
    void TearDown() override {
        m_context.reset();
        DrawingTest::TearDown();
    }

    // A registry on the settings dictionary of the steel discipline of the working drawing.
    std::unique_ptr<TRegistry> registry(ZeFTPrjReg::TAccessRight access = ZeFTPrjReg::kReadWrite) {
        QvDbDictionary* dict =
            ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS, QvDb::kForWrite);
        EXPECT_NE(dict, nullptr);
        return std::make_unique<TRegistry>(dict, access);
    }

  private:
    std::unique_ptr<ZEFTContext> m_context;
};

TEST_F(JobSettingsTest, ConstructionOnAnEmptyDrawingStoresTheDefaultsUnderStandard) {
    ProbeJobSettings settings;
    EXPECT_EQ(settings.writes, 1);
    auto reg = registry();
    ASSERT_TRUE(reg->OpenKey(L"//SettingsVector", false));
    int size = 0;
    ZEFTString first, def;
    EXPECT_TRUE(reg->ReadInteger(L"SettingsVector_Size", size));
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(reg->ReadString(L"Setting_1", first));
    EXPECT_EQ(first, ZEFTString(L"Standard"));
    EXPECT_TRUE(reg->ReadString(L"Setting_Default", def));
    EXPECT_EQ(def, ZEFTString(L"Standard"));
    ASSERT_TRUE(reg->OpenKey(L"\\\\Standard", false));
    ZEFTString variable;
    EXPECT_TRUE(reg->ReadString(L"Variables.sVAR_COMPANY_LOGO", variable));
    EXPECT_EQ(variable, ZEFTString(L"default 17"));
    EXPECT_FALSE(reg->ReadString(L"Variables.sVAR_INV_NAME", variable));
    int frame = 0;
    EXPECT_TRUE(reg->ReadInteger(L"PageSet.Frame", frame));
    EXPECT_EQ(frame, 2);
}

TEST_F(JobSettingsTest, ASecondObjectReadsWhatTheFirstSaved) {
    {
        ProbeJobSettings first;
        first.Own = 77;
        first.Variables.sVAR_PROJECT_NAME = L"Bridge";
        first.HeaderFooter.SetHeader("abc", 3);
        ASSERT_TRUE(first.Save());
    }
    ProbeJobSettings second;
    EXPECT_EQ(second.writes, 0);
    EXPECT_EQ(second.Own, 77);
    EXPECT_EQ(second.Variables.sVAR_PROJECT_NAME, ZEFTString(L"Bridge"));
    EXPECT_EQ(second.HeaderFooter.HeaderSize, 3);
    EXPECT_EQ(second.HeaderFooter.HeaderData, (std::vector<unsigned char>{'a', 'b', 'c'}));
}

TEST_F(JobSettingsTest, AMissingSetInForceIsStoredUnderItsOwnName) {
    {
        ProbeJobSettings standard;
        standard.Own = 5;
        ASSERT_TRUE(standard.Save());
        standard.SetDefault(L"Custom");
        standard.AddSettingName(L"Custom");
        ASSERT_TRUE(standard.WriteVector(nullptr));
    }
    ProbeJobSettings custom;
    EXPECT_EQ(custom.GetDefault(), ZEFTString(L"Custom"));
    EXPECT_EQ(custom.Own, 10);
    auto reg = registry();
    EXPECT_TRUE(reg->KeyExists(L"\\\\Custom"));
    // The stored "Standard" set keeps its own values.
    ASSERT_TRUE(reg->OpenKey(L"\\\\Standard", false));
    int own = 0;
    EXPECT_TRUE(reg->ReadInteger(L"Probe.Own", own));
    EXPECT_EQ(own, 5);
}

TEST_F(JobSettingsTest, AStoredSetThatCannotBeReadIsNotOverwritten) {
    {
        ProbeJobSettings first;
        first.Own = 33;
        ASSERT_TRUE(first.Save());
    }
    QvCommandLineCapture out;
    ProbeJobSettings failing(nullptr, true);
    EXPECT_EQ(failing.writes, 0);
    EXPECT_NE(out.text().find(L"could not be read"), std::wstring::npos);
    ProbeJobSettings reader;
    EXPECT_EQ(reader.Own, 33);
}

TEST_F(JobSettingsTest, SaveReportsAFailureWhenTheKeeperCannotBeHad) {
    ProbeJobSettings settings;
    QvDbObjectId keeperId =
        entryAt(db(), {L"ZEFT", L"ZEFS", L"ProjectSettings", L"ZeFT_ProjectRegistryKeeper"});
    QvDbObject* held = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(held, keeperId, QvDb::kForWrite), Vstr::eOk);
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.WriteVector(nullptr));
    held->close();
    EXPECT_TRUE(settings.Save());
}

TEST_F(JobSettingsTest, DetachedSettingsNeitherReadNorWrite) {
    ProbeJobSettings settings(db());
    EXPECT_EQ(settings.GetDatabase(), db());
    settings.ForgetDatabase();
    EXPECT_TRUE(settings.IsDetached());
    EXPECT_EQ(settings.OpenSettingsDictionary(), nullptr);
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Read());
    EXPECT_FALSE(settings.Reinit());
}

TEST_F(JobSettingsTest, SettingsOfANamedDrawingUseThatDrawing) {
    auto other = otherDrawing();
    ZEFTContext steelThere(ZEFTCONTEXT_STEEL, other.get());
    ProbeJobSettings there(other.get());
    EXPECT_FALSE(entryAt(other.get(), {L"ZEFT", L"ZEFS", L"ProjectSettings"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT"}).isNull());
}

TEST_F(JobSettingsTest, ConstructionOnAGivenDictionaryUsesItThroughout) {
    QvDbDictionary* root = GetRootDict(db(), QvDb::kForWrite, true);
    ASSERT_NE(root, nullptr);
    auto own = std::make_unique<QvDbDictionary>();
    QvDbObjectId ownId;
    ASSERT_EQ(root->setAt(L"Elsewhere", own.get(), ownId), Vstr::eOk);
    own.release()->close();
    root->close();

    ProbeJobSettings settings(db(), ownId);
    EXPECT_EQ(settings.writes, 1);
    EXPECT_FALSE(entryAt(db(), {L"ZEFT", L"Elsewhere", L"ZeFT_ProjectRegistryKeeper"}).isNull());
    EXPECT_TRUE(entryAt(db(), {L"ZEFT", L"ZEFS"}).isNull());
    QvDbDictionary* dict = nullptr;
    ASSERT_EQ(qvdbOpenObject(dict, ownId, QvDb::kForRead), Vstr::eOk);
    EXPECT_TRUE(settings.SetExists(L"Standard", dict));
}

TEST_F(JobSettingsTest, AddSettingNameWalksTheListOnce) {
    struct Case {
        std::vector<const wchar_t*> list;
        const wchar_t* added;
        const wchar_t* appended;
    };
    const Case cases[] = {
        {{L"Standard"}, L"New", L"New"},
        {{L"Standard"}, L"Standard", L"Standard0"},
        {{L"Standard", L"A", L"A0"}, L"A", L"A1"},
        {{L"Standard", L"A0", L"A"}, L"A", L"A0"},
    };
    for (const Case& c : cases) {
        ProbeJobSettings settings;
        settings.DelSettingName(L"Standard");
        for (const wchar_t* name : c.list) settings.AddSettingName(name);
        settings.AddSettingName(c.added);
        ASSERT_EQ(settings.GetSettingSize(), static_cast<int>(c.list.size()) + 1);
        EXPECT_EQ(settings.GetSettingName(settings.GetSettingSize() - 1), ZEFTString(c.appended))
            << ZEFTString(c.added);
    }
}

TEST_F(JobSettingsTest, DeletingTheDefaultNameKeepsItAsDefault) {
    ProbeJobSettings settings;
    settings.AddSettingName(L"B");
    settings.AddSettingName(L"Standard");  // becomes Standard0
    settings.AddSettingName(L"C");
    settings.DelSettingName(L"Standard");
    ASSERT_EQ(settings.GetSettingSize(), 3);
    EXPECT_EQ(settings.GetSettingName(0), ZEFTString(L"B"));
    EXPECT_EQ(settings.GetSettingName(1), ZEFTString(L"Standard0"));
    EXPECT_EQ(settings.GetDefault(), ZEFTString(L"Standard"));
}

TEST_F(JobSettingsTest, AMissingPositionRepeatsTheNameBeforeIt) {
    {
        auto reg = registry();
        ASSERT_TRUE(reg->OpenKey(L"//SettingsVector", true));
        ASSERT_TRUE(reg->WriteInteger(L"SettingsVector_Size", 3));
        ASSERT_TRUE(reg->WriteString(L"Setting_1", L"One"));
        ASSERT_TRUE(reg->WriteString(L"Setting_3", L"Three"));
        ASSERT_TRUE(reg->WriteString(L"Setting_Default", L"One"));
    }
    ProbeJobSettings settings;
    ASSERT_EQ(settings.GetSettingSize(), 3);
    EXPECT_EQ(settings.GetSettingName(1), ZEFTString(L"One"));
    EXPECT_EQ(settings.GetSettingName(2), ZEFTString(L"Three"));
    EXPECT_EQ(settings.GetDefault(), ZEFTString(L"One"));
}

TEST_F(JobSettingsTest, AnAbsurdStoredListSizeIsBounded) {
    {
        auto reg = registry();
        ASSERT_TRUE(reg->OpenKey(L"//SettingsVector", true));
        ASSERT_TRUE(reg->WriteInteger(L"SettingsVector_Size", 0x7FFFFFFF));
        ASSERT_TRUE(reg->WriteString(L"Setting_1", L"Only"));
    }
    ProbeJobSettings settings;
    EXPECT_LE(settings.GetSettingSize(), 3);
    EXPECT_EQ(settings.GetSettingName(0), ZEFTString(L"Only"));
}

TEST_F(JobSettingsTest, ReadVectorWithoutStoredListLeavesTheListAlone) {
    ProbeJobSettings settings;
    {
        auto reg = registry();
        ASSERT_TRUE(reg->DestroyKey(L"//SettingsVector"));
    }
    settings.AddSettingName(L"Kept");
    EXPECT_FALSE(settings.ReadVector(nullptr, ZeFTPrjReg::kReadWrite));
    EXPECT_EQ(settings.GetSettingSize(), 2);
}

// Header and footer blocks as stored: the size kept is that of the bytes actually there.
struct BlockCase {
    const char* what;
    bool writeSize;
    int storedSize;
    const char* storedData;  // null: no data value
    int expectedSize;
    std::vector<unsigned char> expectedData;
};

class JobSettingsBlocks : public JobSettingsTest,
                          public ::testing::WithParamInterface<BlockCase> {};

TEST_P(JobSettingsBlocks, SizeFollowsTheStoredBytes) {
    const BlockCase& c = GetParam();
    ProbeJobSettings settings;
    settings.HeaderFooter.SetHeader("old!", 4);
    auto reg = registry();
    ASSERT_TRUE(reg->OpenKey(L"\\\\Standard", false));
    ASSERT_TRUE(reg->DeleteValue(L"HeaderFooter.HeaderSize"));
    ASSERT_TRUE(reg->DeleteValue(L"HeaderFooter.HeaderData"));
    if (c.writeSize) {
        ASSERT_TRUE(reg->WriteInteger(L"HeaderFooter.HeaderSize", c.storedSize));
    }
    if (c.storedData) {
        ASSERT_TRUE(reg->WriteBinaryData(L"HeaderFooter.HeaderData", c.storedData,
                                         static_cast<int>(std::strlen(c.storedData))));
    }
    ASSERT_TRUE(settings.ReadHead(*reg, kSteelHeadLayout));
    EXPECT_EQ(settings.HeaderFooter.HeaderSize, c.expectedSize) << c.what;
    EXPECT_EQ(settings.HeaderFooter.HeaderData, c.expectedData) << c.what;
    EXPECT_LE(settings.HeaderFooter.HeaderSize,
              static_cast<int>(settings.HeaderFooter.HeaderData.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Header, JobSettingsBlocks,
    ::testing::Values(BlockCase{"size and data", true, 2, "xy", 2, {'x', 'y'}},
                      BlockCase{"size without data", true, 5, nullptr, 0, {}},
                      BlockCase{"size larger than data", true, 9, "xyz", 3, {'x', 'y', 'z'}},
                      BlockCase{"size 0 keeps the data", true, 0, "xyz", 0, {'o', 'l', 'd', '!'}},
                      BlockCase{
                          "no size keeps everything", false, 0, "xyz", 4, {'o', 'l', 'd', '!'}}));

TEST_F(JobSettingsTest, WriteHeadFilesNoMoreThanTheBytesHeld) {
    ProbeJobSettings settings;
    settings.HeaderFooter.HeaderData = {1, 2};
    settings.HeaderFooter.HeaderSize = 40;  // set by hand, larger than the data
    auto reg = registry();
    ASSERT_TRUE(reg->OpenKey(L"\\\\Other", true));
    ASSERT_TRUE(settings.WriteHead(*reg, kReinfHeadLayout));
    int size = 0;
    EXPECT_TRUE(reg->ReadInteger(L"HeaderFooter.HeaderSize", size));
    EXPECT_EQ(size, 2);
    ZEFTString name;
    EXPECT_TRUE(reg->ReadString(L"Variables.sVAR_SCALE", name));
    int rows = -1;
    EXPECT_TRUE(reg->ReadInteger(L"Templates.RowCount", rows));
}

TEST_F(JobSettingsTest, ACopyOwnsItsHeaderBytes) {
    ProbeJobSettings a;
    a.HeaderFooter.SetHeader("abc", 3);
    ProbeJobSettings b(a);
    a.HeaderFooter.HeaderData[0] = 'z';
    EXPECT_EQ(b.HeaderFooter.HeaderData[0], 'a');
    EXPECT_EQ(b.GetSettingSize(), a.GetSettingSize());
}

TEST(JobSettingsVariables, IndexesAndNames) {
    TVARIABLES v;
    EXPECT_EQ(v.At(VAR_COMPANY_LOGO), &v.sVAR_COMPANY_LOGO);
    EXPECT_EQ(v.At(VAR_SCALE), &v.sVAR_SCALE);
    EXPECT_EQ(v.At(-1), nullptr);
    EXPECT_EQ(v.At(33), nullptr);
    EXPECT_STREQ(TVARIABLES::ValueName(VAR_PROJECT_NAME), L"Variables.sVAR_PROJECT_NAME");
    EXPECT_STREQ(TVARIABLES::ValueName(VAR_INV_EMAIL), L"Variables.sVAR_INV_EMAIL");
    EXPECT_EQ(TVARIABLES::ValueName(33), nullptr);
    EXPECT_EQ(ZEFTJobSettings::SetKeyPath(L"Standard"), ZEFTString(L"\\\\Standard"));
}

}  // namespace
