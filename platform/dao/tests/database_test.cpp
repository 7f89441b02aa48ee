#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "dao/dao.h"
#include "tempfolder.h"

namespace {

long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CDaoException& e) {
        return e.GetErrorCode();
    }
    return 0;
}

class DaoDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder.file("cat.mdb");
        CDaoDatabase db;
        db.Create(path);
        db.Execute("CREATE TABLE Shape (NAME TEXT(50), DIM1 DOUBLE, SHAPE_TYPE SHORT)");
        db.Execute("INSERT INTO Shape VALUES ('IPE', 200, 10)");
    }
    TempFolder folder;
    std::string path;
};

enum Mode { Shared, ExclusiveRead, ExclusiveWrite };

void openIn(CDaoDatabase& db, const std::string& path, Mode m) {
    db.Open(path, m != Shared, m != ExclusiveWrite);
}

TEST_F(DaoDatabase, OpenModesShareOnlyWhatTheyMay) {
    struct Case {
        Mode first, second;
        bool secondOpens;
    };
    const Case cases[] = {
        {Shared, Shared, true},          {Shared, ExclusiveRead, false},
        {Shared, ExclusiveWrite, false}, {ExclusiveRead, Shared, false},
        {ExclusiveWrite, Shared, false}, {ExclusiveWrite, ExclusiveWrite, false},
    };
    for (const auto& c : cases) {
        CDaoDatabase a, b;
        openIn(a, path, c.first);
        long err = errorOf([&] { openIn(b, path, c.second); });
        EXPECT_EQ(err == 0, c.secondOpens) << c.first << " then " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(err, daoerr::kFileInUse);
            EXPECT_FALSE(b.IsOpen());
        }
        EXPECT_EQ(a.CanUpdate(), c.first == ExclusiveWrite);
    }
    // Closing the holder frees the file.
    CDaoDatabase again;
    again.Open(path, true, false);
    EXPECT_TRUE(again.CanUpdate());
}

TEST_F(DaoDatabase, ExclusiveOpenShutsOutOtherProcesses) {
    CDaoDatabase holder;
    holder.Open(path, true, false);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CDaoDatabase other;
        long err = errorOf([&] { other.Open(path, false, true); });
        _exit(err == daoerr::kFileInUse ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DaoDatabase, AFileWithoutWriteBitsOpensOnlyForReading) {
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = fileBytes(path);
    CDaoDatabase db;
    EXPECT_EQ(errorOf([&] { db.Open(path, true, false); }), daoerr::kCannotOpen);
    EXPECT_FALSE(db.IsOpen());
    db.Open(path, false, true);
    EXPECT_FALSE(db.CanUpdate());
    EXPECT_NE(errorOf([&] { db.Execute("DELETE FROM Shape"); }), 0);
    db.Close();
    EXPECT_EQ(fileBytes(path), before);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    db.Open(path, true, false);
    EXPECT_TRUE(db.CanUpdate());
}

TEST_F(DaoDatabase, BadFilesAreRefusedWithTheirErrors) {
    const std::string text = folder.file("text.mdb");
    rawExec(text, "");  // sqlite leaves an empty file untouched
    FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("this is not a database, only some words of text that fill a header", f);
    std::fclose(f);
    const std::string cut = folder.file("cut.mdb");
    {
        std::string bytes = fileBytes(path);
        FILE* g = std::fopen(cut.c_str(), "wb");
        std::fwrite(bytes.data(), 1, 40, g);
        std::fclose(g);
    }
    struct Case {
        std::string file;
        long error;
    };
    const Case cases[] = {
        {folder.file("missing.mdb"), daoerr::kFileNotFound},
        {text, daoerr::kUnrecognizedFormat},
        {cut, daoerr::kUnrecognizedFormat},
        {folder.file(""), daoerr::kCannotOpen},  // the folder itself
    };
    for (const auto& c : cases) {
        CDaoDatabase db;
        EXPECT_EQ(errorOf([&] { db.Open(c.file, false, true); }), c.error) << c.file;
        EXPECT_FALSE(db.IsOpen());
    }
    CDaoDatabase db;
    EXPECT_EQ(errorOf([&] { db.Create(path); }), daoerr::kDatabaseExists);
    EXPECT_EQ(errorOf([&] { db.Create(folder.file("no/such/folder.mdb")); }), daoerr::kCannotOpen);
    const std::string locked = folder.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    EXPECT_EQ(errorOf([&] { db.Create(locked + "/new.mdb"); }), daoerr::kCannotOpen);
    EXPECT_FALSE(std::filesystem::exists(locked + "/new.mdb"));
}

TEST_F(DaoDatabase, ExecuteBindsValuesAndNeverRunsThemAsSql) {
    CDaoDatabase db;
    db.Open(path, true, false);
    const std::string hostile = "x'); DROP TABLE Shape; --";
    db.Execute("INSERT INTO Shape (NAME, DIM1) VALUES (?, ?)", {COleVariant(hostile), 1.5});
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    EXPECT_TRUE(db.TableExists("Shape"));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT NAME FROM Shape WHERE DIM1 = ?", std::vector<COleVariant>{1.5});
    EXPECT_EQ(rs.GetFieldValue("NAME").strVal, hostile);
    // A second statement in the text is refused, not run.
    EXPECT_EQ(errorOf([&] { db.Execute("DELETE FROM Shape WHERE 0; DROP TABLE Shape"); }),
              daoerr::kSyntax);
    EXPECT_TRUE(db.TableExists("Shape"));
    // A double-quoted word names a column; it is not taken for a text when none matches.
    EXPECT_EQ(errorOf([&] { db.Execute("DELETE FROM Shape WHERE NAME = \"IPE\""); }),
              daoerr::kSyntax);
    // Writing through a read-only open is refused as DAO refuses it.
    db.Close();
    db.Open(path, false, true);
    EXPECT_EQ(errorOf([&] { db.Execute("DELETE FROM Shape"); }), daoerr::kNotUpdatable);
}

TEST_F(DaoDatabase, SelectIntoKeepsDeclaredTypesAndFailsWithoutTrace) {
    CDaoDatabase db;
    db.Open(path, true, false);
    db.Execute("SELECT DISTINCTROW Shape.* INTO Copy FROM Shape WHERE NAME = ?", {"IPE"});
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    CDaoTableDef td(&db);
    td.Open("Copy");
    ASSERT_EQ(td.GetFieldCount(), 3);
    EXPECT_EQ(td.GetFieldInfo(0).m_nType, dbText);
    EXPECT_EQ(td.GetFieldInfo(0).m_lSize, 50);
    EXPECT_EQ(td.GetFieldInfo(2).m_nType, dbInteger);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "Copy");
    EXPECT_EQ(rs.GetFieldValue("SHAPE_TYPE").vt, VT_I2);
    rs.Close();
    // The target exists already.
    EXPECT_EQ(errorOf([&] { db.Execute("SELECT * INTO Copy FROM Shape"); }),
              daoerr::kAlreadyExists);
    // The insert fails after the table was made: nothing of it stays.
    EXPECT_NE(errorOf([&] {
                  db.Execute(
                      "SELECT NAME INTO Broken FROM Shape WHERE "
                      "abs(-9223372036854775807 - 1) > 0");
              }),
              0);
    EXPECT_FALSE(db.TableExists("Broken"));
}

TEST_F(DaoDatabase, TransactionsNestAndCloseRollsBack) {
    auto count = [&](CDaoDatabase& db) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, "SELECT count(*) AS n FROM Shape");
        return rs.GetFieldValue("n").lVal;
    };
    CDaoDatabase db;
    db.Open(path, true, false);
    db.BeginTrans();
    db.Execute("INSERT INTO Shape (NAME) VALUES ('A')");
    db.BeginTrans();
    db.Execute("INSERT INTO Shape (NAME) VALUES ('B')");
    db.Rollback();
    db.CommitTrans();
    EXPECT_EQ(count(db), 2);
    EXPECT_EQ(errorOf([&] { db.CommitTrans(); }), daoerr::kNoTransaction);
    db.BeginTrans();
    db.Execute("DELETE FROM Shape");
    db.Close();
    db.Open(path, false, true);
    EXPECT_EQ(count(db), 2);
}

TEST_F(DaoDatabase, PropertiesLiveInAHiddenTableAndKeepTheirTypes) {
    {
        CDaoDatabase db;
        db.Open(path, true, false);
        auto props = db.Properties();
        EXPECT_EQ(props.GetValue("name").strVal, path);
        EXPECT_EQ(props.GetValue("Updatable").boolVal, VARIANT_TRUE);
        EXPECT_EQ(errorOf([&] { props.SetValue("Name", "x"); }), daoerr::kPropertyReadOnly);
        const int fixedCount = props.GetCount();
        props.Create("Layout", dbLong, std::int32_t{3});
        EXPECT_EQ(props.GetCount(), fixedCount + 1);
        EXPECT_EQ(props.GetInfo(fixedCount).name, "Layout");

        auto custom = db.UserDefinedProperties();
        EXPECT_EQ(custom.GetCount(), 0);
        custom.Create("unit_sect", dbText, "mm");
        custom.Create("Ratio", dbSingle, 0.1);
        custom.Create("Flag", dbBoolean, std::int32_t{7});
        EXPECT_EQ(errorOf([&] { custom.Create("UNIT_SECT", dbText, "m"); }),
                  daoerr::kAlreadyExists);
        EXPECT_EQ(errorOf([&] { custom.SetValue("Ratio", "abc"); }), daoerr::kConversion);
        EXPECT_EQ(errorOf([&] { (void)custom.GetValue("Layout"); }), daoerr::kItemNotFound);
        custom.SetValue("unit_sect", "cm");
    }
    CDaoDatabase db;
    db.Open(path, false, true);
    auto custom = db.UserDefinedProperties();
    ASSERT_EQ(custom.GetCount(), 3);
    EXPECT_EQ(custom.GetValue("UNIT_SECT").strVal, "cm");
    EXPECT_EQ(custom.GetValue("Ratio").vt, VT_R4);
    EXPECT_EQ(custom.GetType("Ratio"), dbSingle);
    EXPECT_EQ(custom.GetValue("Flag").boolVal, VARIANT_TRUE);
    EXPECT_EQ(db.Properties().GetValue("Layout").lVal, 3);
    EXPECT_EQ(errorOf([&] { custom.SetValue("unit_sect", "m"); }), daoerr::kNotUpdatable);
    // Listings and table tests never show where they are kept.
    auto names = db.GetTableDefNames();
    EXPECT_EQ(names, std::vector<std::string>{"Shape"});
    EXPECT_FALSE(db.TableExists("VxSysProperties"));
    CDaoRecordset rs(&db);
    EXPECT_EQ(errorOf([&] { rs.Open(dbOpenSnapshot, "vxsysproperties"); }), daoerr::kItemNotFound);
}

TEST_F(DaoDatabase, ClosedDatabaseRefusesWork) {
    CDaoDatabase db;
    EXPECT_EQ(errorOf([&] { db.Execute("SELECT 1"); }), daoerr::kNotOpen);
    EXPECT_FALSE(db.CanUpdate());
    EXPECT_FALSE(db.TableExists("Shape"));
    CDaoRecordset rs(&db);
    EXPECT_EQ(errorOf([&] { rs.Open(dbOpenSnapshot, "Shape"); }), daoerr::kNotOpen);
}

}  // namespace
