// The catalogue base: folders, listing, opening, the write dance and the properties.

#include <gtest/gtest.h>

#include <win/files.h>

#include <string>
#include <vector>

#include "catalogtesting.h"

using cattest::fileBytes;
using cattest::makeDatabase;
using cattest::modeText;
using cattest::narrow;
using cattest::TempFolder;

namespace {

// The protected operations, reached for the tests.
class Base : public ZEFTDBBaseData {
  public:
    Base() : ZEFTDBBaseData(CFG_DATA_PROFILES) {}
    using ZEFTDBBaseData::database;
    using ZEFTDBBaseData::isTableEmpty;
    using ZEFTDBBaseData::isTableExist;
    using ZEFTDBBaseData::makeDBWritable;
    using ZEFTDBBaseData::openDatabase;
    using ZEFTDBBaseData::restoreDBStatus;
};

std::vector<std::string> list(const CStringArray& names) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(names.GetSize()); ++i) {
        out.push_back(narrow(names.GetAt(i)));
    }
    return out;
}

class BaseFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        base.getDBPath(true) = CString(user.folderText().c_str());
        base.getDBPath(false) = CString(installed.folderText().c_str());
    }
    static void table(const cattest::fs::path& path, const char* marker) {
        makeDatabase(path, {"CREATE TABLE T (V TEXT(20))"});
        CDaoDatabase db;
        db.Open(path.string(), true, false);
        db.Execute("INSERT INTO T VALUES (?)", {COleVariant(marker)});
        db.Close();
    }
    // The marker of the file the accessor has open.
    std::string openedMarker() {
        CDaoRecordset rs(&base.database);
        rs.Open(dbOpenSnapshot, "SELECT V FROM T");
        return rs.GetFieldValue(0).strVal;
    }
    TempFolder installed;
    TempFolder user;
    Base base;
};

TEST_F(BaseFolders, ListsEachNameOnceInOrdinalOrderAndOpensTheUsersCopy) {
    table(installed / "ENpro.mdb", "installed");
    table(installed / "USpro.mdb", "us");
    table(installed / "notes.txt", "not a catalogue");
    table(user / "enPRO.MDB", "user");
    table(user / "Mypro.mdb", "mine");
    CStringArray names;
    ASSERT_TRUE(base.getDBList(CString(L"*pro"), names));
    EXPECT_EQ(list(names), (std::vector<std::string>{"EN", "MY", "US"}));
    ASSERT_TRUE(base.setDB(CString(L"ENpro")));
    EXPECT_EQ(openedMarker(), "user");
    EXPECT_TRUE(base.isDBAtAppPath(CString(L"ENPRO")));
    ASSERT_TRUE(base.setDB(CString(L"USpro")));
    EXPECT_EQ(openedMarker(), "us");
}

TEST_F(BaseFolders, FiltersKeepTheirOrderAndMatchUpperCaseOnly) {
    for (const char* name : {"Apro.mdb", "Bpro.mdb", "Cpro.mdb"}) {
        table(installed / name, name);
    }
    const struct {
        const wchar_t* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {L"C,A", {"C", "A"}},
        {L"  ,B,C,  ", {"B", "C"}},
        {L"a,B", {"B"}},
        {L"B, C", {"B"}},
        {L"", {}},
        {L"B,B", {"B", "B"}},
        {L"X,Y", {}},
    };
    for (const auto& c : cases) {
        CStringArray names;
        ASSERT_TRUE(base.getDBList(CString(L"*pro"), names, c.filter));
        EXPECT_EQ(list(names), c.expected) << dao::toUtf8(c.filter);
    }
}

TEST_F(BaseFolders, EmptyFoldersAreSkippedNotSearchedInTheCurrentFolder) {
    table(installed / "Apro.mdb", "a");
    base.getDBPath(true) = CString(L"");
    // A catalogue in the process's current folder must not be listed.
    const cattest::fs::path cwd = cattest::fs::current_path();
    TempFolder elsewhere;
    table(elsewhere / "Zpro.mdb", "z");
    cattest::fs::current_path(elsewhere.path());
    CStringArray names;
    const bool listed = base.getDBList(CString(L"*pro"), names);
    cattest::fs::current_path(cwd);
    ASSERT_TRUE(listed);
    EXPECT_EQ(list(names), (std::vector<std::string>{"A"}));
    base.getDBPath(false) = CString(L"");
    EXPECT_FALSE(base.getDBList(CString(L"*pro"), names));
    EXPECT_TRUE(list(names).empty());
}

TEST_F(BaseFolders, MasksCutPrefixAndSuffix) {
    table(installed / "SteelList.mdb", "s");
    table(installed / "Bolts_M12.MDB", "b");
    CStringArray names;
    ASSERT_TRUE(base.getDBList(CString(L"*List"), names));
    EXPECT_EQ(list(names), (std::vector<std::string>{"STEEL"}));
    ASSERT_TRUE(base.getDBList(CString(L"Bolts_*"), names));
    EXPECT_EQ(list(names), (std::vector<std::string>{"M12"}));
}

TEST_F(BaseFolders, NamesWithPathPartsAreRefusedAndCloseTheOpenCatalogue) {
    table(installed / "ENpro.mdb", "installed");
    TempFolder outside;
    table(outside / "Xpro.mdb", "outside");
    const std::wstring escape = L"../" + outside.path().filename().wstring() + L"/Xpro";
    for (const std::wstring& name :
         {escape, (outside.path() / "Xpro").wstring(), std::wstring(L"EN\x01pro")}) {
        ASSERT_TRUE(base.setDB(CString(L"ENpro")));
        EXPECT_FALSE(base.setDB(CString(name.c_str()))) << dao::toUtf8(name);
        EXPECT_FALSE(base.database.IsOpen());
        EXPECT_FALSE(base.isDBAtAppPath(CString(name.c_str())));
    }
    EXPECT_FALSE(base.setDB(CString(L"Missingpro")));
    ASSERT_TRUE(base.setDB(CString(L"ENpro.MDB")));
    EXPECT_TRUE(base.setDB(CString(L"")));
    EXPECT_FALSE(base.database.IsOpen());
    EXPECT_TRUE(narrow(base.getFullDBName()).empty());
}

TEST_F(BaseFolders, TablesTestsAnswerFailureForNothing) {
    table(installed / "Apro.mdb", "a");
    ASSERT_TRUE(base.setDB(CString(L"Apro")));
    EXPECT_TRUE(base.isTableExist(base.database, L"t"));
    EXPECT_FALSE(base.isTableExist(base.database, L"Missing"));
    EXPECT_FALSE(base.isTableExist(base.database, L""));
    EXPECT_FALSE(base.isTableExist(base.database, nullptr));
    EXPECT_FALSE(base.isTableEmpty(base.database, L"T"));
    EXPECT_TRUE(base.isTableEmpty(base.database, L"Missing"));
    EXPECT_FALSE(base.isTableEmpty(base.database, nullptr));
}

TEST_F(BaseFolders, ReadOnlyFileIsWrittenThroughTheAttributeAndGetsItBack) {
    const auto path = installed / "Apro.mdb";
    table(path, "a");
    ASSERT_TRUE(SetFileAttributesW(path.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(base.setDB(CString(L"Apro")));
    EXPECT_TRUE(base.setDBProperty(L"unit_sect", COleVariant("mm"), dbText));
    EXPECT_EQ(modeText(path), "-r--r--r--");
    EXPECT_FALSE(base.database.CanUpdate());
    COleVariant value;
    ASSERT_TRUE(base.getDBProperty(L"unit_sect", value));
    EXPECT_EQ(value.strVal, "mm");
    // Another type for an existing property is refused, the file untouched.
    const std::string before = fileBytes(path);
    EXPECT_FALSE(base.setDBProperty(L"unit_sect", COleVariant(std::int32_t{3}), dbLong));
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(modeText(path), "-r--r--r--");
    EXPECT_FALSE(base.database.CanUpdate());
}

TEST_F(BaseFolders, CustomPropertiesAreKeptApart) {
    table(installed / "Apro.mdb", "a");
    ASSERT_TRUE(base.setDB(CString(L"Apro")));
    const int before = base.getDBPropertyCount();
    EXPECT_GT(before, 0);
    EXPECT_EQ(base.getCustomDBPropertyCount(), 0);
    EXPECT_TRUE(base.setCustomDBProperty(L"Author", COleVariant("Łukasz"), dbText));
    EXPECT_EQ(base.getCustomDBPropertyCount(), 1);
    EXPECT_EQ(base.getDBPropertyCount(), before);
    CStringArray names;
    ASSERT_TRUE(base.getCustomDBPropertyList(names));
    EXPECT_EQ(list(names), (std::vector<std::string>{"Author"}));
    COleVariant value;
    ASSERT_TRUE(base.getCustomDBProperty(L"author", value));
    EXPECT_EQ(value.strVal, "Łukasz");
    EXPECT_FALSE(base.getDBProperty(L"Author", value));
}

TEST_F(BaseFolders, WithoutADatabaseEveryOperationAnswersFailure) {
    CStringArray names;
    names.Add(CString(L"kept"));
    COleVariant value;
    EXPECT_EQ(base.getDBPropertyCount(), -1);
    EXPECT_EQ(base.getCustomDBPropertyCount(), -1);
    EXPECT_FALSE(base.getDBPropertyList(names));
    EXPECT_EQ(list(names), (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(base.getDBProperty(L"Name", value));
    EXPECT_FALSE(base.setDBProperty(L"unit_sect", COleVariant("mm"), dbText));
}

TEST_F(BaseFolders, AFileHeldExclusivelyCannotBeReadOrWritten) {
    const auto path = installed / "Apro.mdb";
    table(path, "a");
    CDaoDatabase holder;
    holder.Open(path.string(), true, true);
    EXPECT_FALSE(base.openDatabase(base.database, CString(path.wstring().c_str()), true, false));
    EXPECT_FALSE(base.setDB(CString(L"Apro")));
    holder.Close();
    ASSERT_TRUE(base.setDB(CString(L"Apro")));
    // Now another reader shares the file: writing needs it alone and fails cleanly.
    CDaoDatabase reader;
    reader.Open(path.string(), false, true);
    const std::string before = fileBytes(path);
    ZEFTDBBaseData::ZEFTDBStatus status;
    EXPECT_FALSE(base.makeDBWritable(status));
    EXPECT_TRUE(base.database.IsOpen());
    EXPECT_FALSE(base.database.CanUpdate());
    EXPECT_FALSE(status.reopened);
    EXPECT_EQ(fileBytes(path), before);
    reader.Close();
}

TEST_F(BaseFolders, WritableDatabaseNeedsNoRestore) {
    const auto path = installed / "Apro.mdb";
    table(path, "a");
    ASSERT_TRUE(base.openDatabase(base.database, CString(path.wstring().c_str()), false, false));
    ZEFTDBBaseData::ZEFTDBStatus status;
    ASSERT_TRUE(base.makeDBWritable(status));
    EXPECT_FALSE(status.reopened);
    EXPECT_FALSE(status.attributesChanged);
    base.restoreDBStatus(status);
    EXPECT_TRUE(base.database.CanUpdate());
}

TEST_F(BaseFolders, NotADatabaseIsRefused) {
    for (const char* bytes : {"", "not a database at all", "SQLite format 3"}) {
        const auto path = installed / "Bad.mdb";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs(bytes, f);
            std::fclose(f);
        }
        EXPECT_FALSE(base.setDB(CString(L"Bad")) && base.isTableExist(base.database, L"T"));
    }
}

}  // namespace
