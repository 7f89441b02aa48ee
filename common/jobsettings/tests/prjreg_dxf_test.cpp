// The keeper in a drawing file: DXF filing (so a DXF save keeps the job settings) and the whole
// drawing saved and read back through the host's own file format.

#include <qvhost/dbfile.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfout.h>

#include "rootdict_fixture.h"

namespace {

using namespace ZeFTPrjReg;
using jstest::DrawingTest;

class KeeperFileTest : public DrawingTest {
  protected:
    QvDbDictionary* settingsDict(QvDbDatabase* database) {
        ZEFTContext context(ZEFTCONTEXT_STEEL, database);
        return ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS, QvDb::kForWrite,
                           DICT_INST_CURRENT, database);
    }

    void fill(QvDbDatabase* database) {
        TRegistry reg(settingsDict(database));
        ASSERT_TRUE(reg.OpenKey(L"\\\\Standard", true));
        ASSERT_TRUE(reg.WriteInteger(L"Version", 1));
        ASSERT_TRUE(reg.WriteFloat(L"General.TolerPartsIdent", 0.125));
        ASSERT_TRUE(
            reg.WriteString(L"Variables.sVAR_PROJECT_NAME", L"Line one\nline two ^ \u00e9"));
        ASSERT_TRUE(reg.WriteString(L"Empty", L""));
        std::vector<unsigned char> bytes(37);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
        ASSERT_TRUE(reg.WriteBinaryData(L"HeaderFooter.HeaderData", bytes.data(), 37));
        ASSERT_TRUE(reg.WriteBinaryData(L"HeaderFooter.FooterData", bytes.data(), 0));
        ASSERT_TRUE(reg.WriteObjectId(L"Dictionary", database->getNamedObjectsDictionaryId()));
        ASSERT_TRUE(reg.WriteObjectId(L"Nothing", QvDbObjectId::kNull));
        ASSERT_TRUE(reg.WriteHandle(L"Handle", QvDbHandle(0xFEDCBA9876ull)));
        ASSERT_TRUE(reg.OpenKey(L"//SettingsVector", true));
        ASSERT_TRUE(reg.WriteInteger(L"SettingsVector_Size", 1));
    }

    // The tree of a keeper as bytes of its DWG key bodies, for comparison.
    static std::vector<unsigned char> treeBytes(const ZeFTPrjRegistryKeeper& keeper) {
        QvDbMemoryFiler filer(QvDb::kCopyFiler);
        for (const auto& [name, key] : keeper.RootKeys()) {
            filer.writeString(name.str());
            EXPECT_EQ(key->DwgOutFields(&filer), Vstr::eOk);
        }
        return filer.buffer();
    }

    static void checkFilled(QvDbDatabase* database, TRegistry& reg) {
        ASSERT_TRUE(reg.OpenKey(L"\\\\Standard", false));
        double f = 0;
        EXPECT_TRUE(reg.ReadFloat(L"General.TolerPartsIdent", f));
        EXPECT_EQ(f, 0.125);
        ZEFTString s;
        EXPECT_TRUE(reg.ReadString(L"Variables.sVAR_PROJECT_NAME", s));
        EXPECT_EQ(s, ZEFTString(L"Line one\nline two ^ \u00e9"));
        void* buffer = nullptr;
        int length = 0;
        ASSERT_TRUE(reg.ReadBinaryData(L"HeaderFooter.HeaderData", buffer, length));
        ASSERT_EQ(length, 37);
        EXPECT_EQ(static_cast<unsigned char*>(buffer)[36], static_cast<unsigned char>(36 * 7));
        delete[] static_cast<unsigned char*>(buffer);
        QvDbObjectId id;
        EXPECT_TRUE(reg.ReadObjectId(L"Dictionary", id));
        EXPECT_EQ(id, database->getNamedObjectsDictionaryId());
        QvDbHandle h;
        EXPECT_TRUE(reg.ReadHandle(L"Handle", h));
        EXPECT_EQ(h, QvDbHandle(0xFEDCBA9876ull));
    }

    ZeFTPrjRegistryKeeper* openKeeper(QvDbDatabase* database, QvDb::OpenMode mode) {
        const QvDbObjectId id = entryAt(
            database, {L"ZEFT", L"ZEFS", L"ProjectSettings", L"ZeFT_ProjectRegistryKeeper"});
        ZeFTPrjRegistryKeeper* keeper = nullptr;
        EXPECT_EQ(qvdbOpenObject(keeper, id, mode), Vstr::eOk);
        return keeper;
    }
};

TEST_F(KeeperFileTest, DxfFilingCarriesTheWholeTree) {
    fill(db());
    ZeFTPrjRegistryKeeper* keeper = openKeeper(db(), QvDb::kForRead);
    ASSERT_NE(keeper, nullptr);
    QvDbDxfMemoryFiler filer(db());
    ASSERT_EQ(keeper->dxfOutFields(&filer), Vstr::eOk) << ZEFTString(filer.errorMessage());
    ASSERT_FALSE(filer.groups().empty());
    EXPECT_EQ(filer.groups().front().code, 100);
    EXPECT_EQ(filer.groups().front().text, L"ZEFTPRJREGISTRYKEEPER");

    // Read into a keeper that holds something else: the filed tree replaces it.
    ZeFTPrjRegistryKeeper copy;
    copy.CreateRootKey(L"Stale");
    filer.rewind();
    ASSERT_EQ(copy.dxfInFields(&filer), Vstr::eOk) << ZEFTString(filer.errorMessage());
    EXPECT_EQ(copy.FindRootKey(L"Stale"), nullptr);
    EXPECT_EQ(treeBytes(copy), treeBytes(*keeper));
    keeper->close();
}

TEST_F(KeeperFileTest, DxfFilingSurvivesTextAndReadsIdsThroughHandles) {
    fill(db());
    ZeFTPrjRegistryKeeper* keeper = openKeeper(db(), QvDb::kForWrite);
    ASSERT_NE(keeper, nullptr);
    QvDbDxfMemoryFiler out(db());
    ASSERT_EQ(keeper->dxfOutFields(&out), Vstr::eOk);
    std::vector<QvDxfGroup> parsed;
    std::wstring message;
    ASSERT_EQ(qvdxfParse(qvdxfFormat(out.groups()), parsed, message), Vstr::eOk)
        << ZEFTString(message);

    QvDbDxfMemoryFiler in(db());
    in.setGroups(parsed);
    ASSERT_EQ(keeper->dxfInFields(&in), Vstr::eOk) << ZEFTString(in.errorMessage());
    keeper->close();
    TRegistry reg(settingsDict(db()), kRead);
    checkFilled(db(), reg);
}

TEST_F(KeeperFileTest, DxfWithoutOwnGroupsReadsAsAnEmptyTree) {
    ZeFTPrjRegistryKeeper keeper;
    keeper.CreateRootKey(L"HKEY_CONFIG")->CreateSubKey(L"x");
    QvDbDxfMemoryFiler filer(db());
    EXPECT_EQ(keeper.dxfInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(keeper.RootKeys().empty());
}

TEST_F(KeeperFileTest, DrawingExportCarriesTheRegistry) {
    fill(db());
    std::string text;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutText(db(), text, &message), Vstr::eOk) << ZEFTString(message);
    EXPECT_NE(text.find("ZEFTPRJREGISTRYKEEPER"), std::string::npos);
    EXPECT_NE(text.find("General.TolerPartsIdent"), std::string::npos);
    EXPECT_NE(text.find("___ZEFTMainRootDictionary"), std::string::npos);
}

TEST_F(KeeperFileTest, HostDrawingFileRoundTripKeepsTheSettings) {
    fill(db());
    std::vector<std::uint8_t> bytes;
    std::wstring message;
    ASSERT_EQ(qvdbEncodeVxd(db(), bytes, &message), Vstr::eOk) << ZEFTString(message);

    QvDbDatabase reread(false);
    ASSERT_EQ(qvdbDecodeVxd(&reread, bytes.data(), bytes.size(), L"settings.vxd", &message),
              Vstr::eOk)
        << ZEFTString(message);
    QvDbObject* root = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(root, entryAt(&reread, {L"ZEFT"}), QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(root->isA(), ZEFTMainRootDictionary::desc());
    root->close();
    TRegistry reg(settingsDict(&reread), kRead);
    checkFilled(&reread, reg);
}

// Damaged DXF filings: each refused with the status of the DXF conventions.
struct DxfDamage {
    const char* what;
    std::vector<QvDxfGroup> groups;
    Vstr::ErrorStatus expected;
};

QvDxfGroup str(int code, const wchar_t* text) {
    return QvDxfGroup::string(code, text);
}
QvDxfGroup num(int code, std::int64_t v) {
    return QvDxfGroup::integral(code, v);
}
QvDxfGroup bin(const wchar_t* hex) {
    QvDxfGroup g;
    g.code = 310;
    g.kind = QvDxfGroup::Kind::kBinary;
    g.text = hex;
    return g;
}

std::vector<QvDxfGroup> withHead(std::vector<QvDxfGroup> body, std::int64_t version = 1) {
    std::vector<QvDxfGroup> groups = {str(100, L"ZEFTPRJREGISTRYKEEPER"), num(90, version),
                                      num(90, 1), str(1, L"HKEY_CONFIG")};
    groups.insert(groups.end(), body.begin(), body.end());
    return groups;
}

class KeeperDxfDamage : public KeeperFileTest, public ::testing::WithParamInterface<DxfDamage> {};

TEST_P(KeeperDxfDamage, Refused) {
    const DxfDamage& c = GetParam();
    QvDbDxfMemoryFiler filer(db());
    filer.setGroups(c.groups);
    ZeFTPrjRegistryKeeper keeper;
    EXPECT_EQ(keeper.dxfInFields(&filer), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Filings, KeeperDxfDamage,
    ::testing::Values(
        DxfDamage{
            "sound",
            withHead({num(90, 1), str(1, L"v"), num(90, 4), num(90, 2), bin(L"ABCD"), num(90, 0)}),
            Vstr::eOk},
        DxfDamage{"newer version", withHead({num(90, 0), num(90, 0)}, 2), Vstr::eMakeMeProxy},
        DxfDamage{"negative value count", withHead({num(90, -1)}), Vstr::eWrongObjectType},
        DxfDamage{"negative key count", withHead({num(90, 0), num(90, -2)}),
                  Vstr::eWrongObjectType},
        DxfDamage{"unknown type tag", withHead({num(90, 1), str(1, L"v"), num(90, 9), num(90, 0)}),
                  Vstr::eWrongObjectType},
        DxfDamage{"groups end early", withHead({num(90, 3), str(1, L"v"), num(90, 1), num(90, 5)}),
                  Vstr::eMissingDxfField},
        DxfDamage{"wrong group code", withHead({num(90, 1), num(90, 1)}), Vstr::eInvalidDxfCode},
        DxfDamage{
            "binary longer than its length",
            withHead({num(90, 1), str(1, L"v"), num(90, 4), num(90, 1), bin(L"ABCD"), num(90, 0)}),
            Vstr::eDxfReadAborted},
        DxfDamage{"negative binary length",
                  withHead({num(90, 1), str(1, L"v"), num(90, 4), num(90, -8), num(90, 0)}),
                  Vstr::eWrongObjectType},
        DxfDamage{"huge binary length, few chunks",
                  withHead({num(90, 1), str(1, L"v"), num(90, 4), num(90, 0x7FFFFFFF), bin(L"00")}),
                  Vstr::eMissingDxfField}));

}  // namespace
