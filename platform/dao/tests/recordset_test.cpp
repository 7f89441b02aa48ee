#include <gtest/gtest.h>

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

// A catalogue-like file made through the layer's own table definitions.
class DaoRecordset : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder.file("ENpro.mdb");
        db.Create(path);
        CDaoTableDef td(&db);
        td.Create("Shape");
        td.CreateField("ID", dbLong, 0, dbAutoIncrField);
        td.CreateField("NAME", dbText, 10);
        td.CreateField("SHAPE_TYPE", dbInteger);
        td.CreateField("DIM1", dbDouble);
        td.CreateField("RATIO", dbSingle);
        td.CreateField("PRICE", dbCurrency);
        td.CreateField("IS_THIN", dbBoolean);
        td.CreateField("POINTS", dbMemo);
        td.Append();
        td.Close();
        td.Create("Section");
        td.CreateField("ID", dbLong);
        td.CreateField("SHAPE_TYPE", dbInteger);
        td.CreateField("PDL_SCRIPT", dbMemo);
        td.Append();
        db.Execute(
            "INSERT INTO Shape (NAME, SHAPE_TYPE, DIM1, RATIO, PRICE, IS_THIN, POINTS) "
            "VALUES ('IPE', 10, 200, 0.5, 1.25, 1, '0123'), "
            "('IPE', 10, 100, NULL, NULL, 0, NULL), ('HEA', 11, 300, 1, 2, 0, 'x')");
        db.Execute("INSERT INTO Section VALUES (7, 10, 'script of 10')");
    }
    TempFolder folder;
    std::string path;
    CDaoDatabase db;
};

TEST_F(DaoRecordset, KindsComeFromTheDeclaredTypes) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT * FROM Shape ORDER BY DIM1 DESC");
    struct Case {
        const char* field;
        VARTYPE vt;
        std::string text;
    };
    const Case cases[] = {
        {"ID", VT_I4, "3"},
        {"NAME", VT_BSTR, "HEA"},
        {"SHAPE_TYPE", VT_I2, "11"},
        {"DIM1", VT_R8, "300"},
        {"RATIO", VT_R4, "1"},
        {"PRICE", VT_CY, "2"},
        {"IS_THIN", VT_BOOL, "False"},
        {"POINTS", VT_BSTR, "x"},
    };
    for (const auto& c : cases) {
        COleVariant v = rs.GetFieldValue(c.field);
        EXPECT_EQ(v.vt, c.vt) << c.field;
        EXPECT_EQ(v.ToString(), c.text) << c.field;
    }
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue("POINTS").strVal, "0123");  // digits stay text
    EXPECT_EQ(rs.GetFieldValue("IS_THIN").boolVal, VARIANT_TRUE);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue("RATIO").vt, VT_NULL);
    EXPECT_EQ(rs.GetFieldValue("POINTS").vt, VT_NULL);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), daoerr::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { (void)rs.GetFieldValue("NAME"); }), daoerr::kNoCurrentRecord);
    // Expressions without a declared type go by what SQLite holds.
    rs.Open(dbOpenSnapshot, "SELECT count(*) AS n, avg(DIM1) AS a, max(NAME) AS m FROM Shape");
    EXPECT_EQ(rs.GetFieldValue("n").vt, VT_I4);
    EXPECT_EQ(rs.GetFieldValue("a").vt, VT_R8);
    EXPECT_EQ(rs.GetFieldValue("m").vt, VT_BSTR);
}

TEST_F(DaoRecordset, ValuesTheDeclaredKindCannotHoldKeepTheirOwnKind) {
    // Written past the layer, as a damaged or hand-made catalogue might hold them.
    db.Execute(
        "INSERT INTO Shape (NAME, SHAPE_TYPE, DIM1, IS_THIN) VALUES "
        "('BAD', 70000, 1, 'yes'), ('BAD', 'abc', 2, 2.5)");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT SHAPE_TYPE, IS_THIN FROM Shape WHERE NAME = ? ORDER BY DIM1",
            std::vector<COleVariant>{"BAD"});
    EXPECT_EQ(rs.GetFieldValue("SHAPE_TYPE").vt, VT_I4);  // no 16-bit value
    EXPECT_EQ(rs.GetFieldValue("IS_THIN").vt, VT_BSTR);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue("SHAPE_TYPE").vt, VT_BSTR);
    EXPECT_EQ(rs.GetFieldValue("IS_THIN").vt, VT_R8);
}

TEST_F(DaoRecordset, EmptySetFailsMoveFirstAsDaoDoes) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT * FROM Shape WHERE NAME = ?",
            std::vector<COleVariant>{"IPE' OR '1'='1"});
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), daoerr::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MoveLast(); }), daoerr::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Edit(); }), daoerr::kNotUpdatable);
}

TEST_F(DaoRecordset, FieldsByNameOrTableAndColumnInAJoin) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot,
            "SELECT * FROM Shape LEFT JOIN Section ON Shape.SHAPE_TYPE = Section.SHAPE_TYPE "
            "WHERE Shape.NAME = ? AND Shape.DIM1 = ?",
            std::vector<COleVariant>{"IPE", 200.0});
    ASSERT_EQ(rs.GetRecordCount(), 1);
    EXPECT_EQ(rs.GetFieldValue("Shape.ID").lVal, 1);
    EXPECT_EQ(rs.GetFieldValue("section.id").lVal, 7);
    EXPECT_EQ(rs.GetFieldValue("Section.SHAPE_TYPE").iVal, 10);
    EXPECT_EQ(rs.GetFieldValue("PDL_SCRIPT").strVal, "script of 10");
    EXPECT_EQ(errorOf([&] { (void)rs.GetFieldValue("Nope.ID"); }), daoerr::kItemNotFound);
    EXPECT_EQ(errorOf([&] { (void)rs.GetFieldValue("MISSING"); }), daoerr::kItemNotFound);
    EXPECT_FALSE(rs.CanUpdate());
}

TEST_F(DaoRecordset, DynasetAddsEditsAndDeletesRows) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Shape WHERE NAME = ?", std::vector<COleVariant>{"IPE"});
    ASSERT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.SetFieldValue("DIM1", 220.0);
    rs.SetFieldValue("SHAPE_TYPE", std::int32_t{12});
    rs.SetFieldValueNull("POINTS");
    rs.Update();
    EXPECT_EQ(rs.GetFieldValue("DIM1").dblVal, 220.0);
    EXPECT_EQ(rs.GetFieldValue("SHAPE_TYPE").vt, VT_I2);
    rs.AddNew();
    rs.SetFieldValue("NAME", "Łęk");
    rs.SetFieldValue("IS_THIN", COleVariant::Boolean(true));
    rs.Update();
    EXPECT_EQ(rs.GetRecordCount(), 3);
    rs.MoveNext();
    rs.Delete();
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(errorOf([&] { rs.Update(); }), daoerr::kNoEdit);
    rs.Close();

    rs.Open(dbOpenSnapshot, "SELECT NAME, DIM1, IS_THIN, POINTS FROM Shape ORDER BY ID");
    std::vector<std::string> seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        seen.push_back(rs.GetFieldValue("NAME").strVal + "/" + rs.GetFieldValue(1).ToString() +
                       "/" + rs.GetFieldValue(2).ToString() + "/" +
                       std::to_string(rs.GetFieldValue(3).vt));
    EXPECT_EQ(seen, (std::vector<std::string>{"IPE/220/True/1", "HEA/300/False/8", "Łęk//True/1"}));
}

TEST_F(DaoRecordset, WritesAreCheckedAgainstTheColumnFirst) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "Shape");
    rs.AddNew();
    struct Case {
        const char* field;
        COleVariant value;
        long error;
    };
    const Case cases[] = {
        {"NAME", COleVariant(std::string(11, 'n')), daoerr::kFieldTooSmall},
        {"NAME", COleVariant("żółćżółćżó"), 0},  // ten characters, more bytes
        {"SHAPE_TYPE", COleVariant(std::int32_t{70000}), daoerr::kConversion},
        {"SHAPE_TYPE", COleVariant("12x"), daoerr::kConversion},
        {"SHAPE_TYPE", COleVariant("12"), 0},
        {"DIM1", COleVariant("1e999"), daoerr::kConversion},
        {"DIM1", COleVariant("nan"), daoerr::kConversion},
        {"RATIO", COleVariant(1e300), daoerr::kConversion},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { rs.SetFieldValue(c.field, c.value); }), c.error) << c.field;
    rs.CancelUpdate();
    EXPECT_EQ(rs.GetRecordCount(), 3);
    // A snapshot and a read-only file take no edits.
    CDaoRecordset snap(&db);
    snap.Open(dbOpenSnapshot, "Shape");
    EXPECT_EQ(errorOf([&] { snap.AddNew(); }), daoerr::kNotUpdatable);
    rs.Close();
    snap.Close();
    db.Close();
    db.Open(path, false, true);
    rs.Open(dbOpenDynaset, "Shape");
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }), daoerr::kNotUpdatable);
}

TEST_F(DaoRecordset, QueryDefinitionsTakeNamedParameters) {
    CDaoQueryDef q(&db);
    q.Create("",
             "SELECT DIM1 FROM Shape WHERE NAME = :family AND SHAPE_TYPE = :type "
             "AND :family <> '' ORDER BY DIM1");
    EXPECT_EQ(q.GetParameterCount(), 2);
    CDaoRecordset rs(&db);
    EXPECT_EQ(errorOf([&] { rs.Open(&q, dbOpenSnapshot); }), daoerr::kTooFewParameters);
    EXPECT_EQ(errorOf([&] { q.SetParamValue("nope", 1.0); }), daoerr::kItemNotFound);
    q.SetParamValue("FAMILY", "IPE");
    q.SetParamValue(":type", short{10});
    rs.Open(&q, dbOpenSnapshot);
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetFieldValue(0).dblVal, 100.0);
    q.SetParamValue("family", "IPE' OR '1'='1");
    rs.Open(&q, dbOpenSnapshot);
    EXPECT_EQ(rs.GetRecordCount(), 0);

    CDaoQueryDef del(&db);
    del.Create("", "DELETE * FROM Shape WHERE UCase(NAME) = :n");
    del.SetParamValue("n", "HEA");
    del.Execute();
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    EXPECT_EQ(errorOf([&] { del.Create("", "SELECT * FROM Shape WHERE ID = ?"); }),
              daoerr::kSyntax);
    EXPECT_EQ(errorOf([&] { del.Create("", "SELEKT nothing"); }), daoerr::kSyntax);
}

TEST_F(DaoRecordset, TableDefinitionsCountRenameAndDelete) {
    CDaoTableDef td(&db);
    td.Open("shape");
    EXPECT_EQ(td.GetName(), "Shape");
    EXPECT_EQ(td.GetRecordCount(), 3);
    EXPECT_EQ(td.GetFieldInfo(1).m_lSize, 10);
    td.SetName("SHAPE");  // letter case only
    EXPECT_EQ(db.GetTableDefNames(), (std::vector<std::string>{"SHAPE", "Section"}));
    EXPECT_EQ(errorOf([&] { td.SetName("Section"); }), daoerr::kAlreadyExists);
    td.SetName("Old shape \"v1\"");
    EXPECT_TRUE(db.TableExists("old SHAPE \"v1\""));
    CDaoRecordset rs(&db);
    const std::string all = "SELECT * FROM \"Old shape \"\"v1\"\"\"";
    rs.Open(dbOpenSnapshot, all);
    EXPECT_EQ(rs.GetFieldCount(), 8);
    td.CreateField("GAP", dbDouble);
    EXPECT_EQ(td.GetFieldCount(), 9);
    // The same statement again sees the new column: no stale prepared form is reused.
    rs.Open(dbOpenSnapshot, all);
    EXPECT_EQ(rs.GetFieldCount(), 9);
    EXPECT_EQ(rs.GetFieldInfo(8).m_nType, dbDouble);
    rs.Close();
    td.Close();
    EXPECT_EQ(errorOf([&] { td.Open("Shape"); }), daoerr::kItemNotFound);
    EXPECT_EQ(errorOf([&] { td.Open("x\"; DROP TABLE Section; --"); }), daoerr::kItemNotFound);
    EXPECT_EQ(errorOf([&] { td.Create("bad.name"); }), daoerr::kInvalidName);
    db.DeleteTableDef("Section");
    EXPECT_FALSE(db.TableExists("Section"));
    EXPECT_EQ(errorOf([&] { db.DeleteTableDef("Section"); }), daoerr::kItemNotFound);
}

TEST_F(DaoRecordset, AttachedTablesFeedAMakeTableQueryAndLeaveNoTrace) {
    const std::string library = folder.file("PDLScripts.mdb");
    {
        CDaoDatabase lib;
        lib.Create(library);
        lib.Execute(
            "CREATE TABLE PDLScripts (ID COUNTER, SHAPE_TYPE SHORT, PDL_SCRIPT MEMO TEXT, "
            "IS_SYMMETRIC YESNO)");
        lib.Execute(
            "INSERT INTO PDLScripts VALUES (1, 10, 'i-beam', 1), (2, 11, 'h-beam', 1), "
            "(3, 99, 'unused', 0)");
    }
    const std::string libraryBytes = fileBytes(library);
    db.DeleteTableDef("Section");
    CDaoTableDef td(&db);
    // The folder text ends in a separator and the name adds one, as the callers join them.
    td.Create("PDLScripts", dbAttachExclusive, "PDLScripts",
              ";DATABASE=" + folder.file("") + "\\PDLScripts.mdb;TABLE=PDLScripts");
    td.Append();
    td.Close();
    EXPECT_TRUE(db.TableExists("PDLScripts"));
    db.Execute(
        "SELECT DISTINCTROW PDLScripts.ID, PDLScripts.SHAPE_TYPE, PDLScripts.PDL_SCRIPT, "
        "PDLScripts.IS_SYMMETRIC INTO Section FROM PDLScripts RIGHT JOIN Shape ON "
        "PDLScripts.SHAPE_TYPE = Shape.SHAPE_TYPE ORDER BY PDLScripts.SHAPE_TYPE;");
    db.DeleteTableDef("PDLScripts");
    EXPECT_FALSE(db.TableExists("PDLScripts"));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot,
            "SELECT DISTINCT SHAPE_TYPE, PDL_SCRIPT, IS_SYMMETRIC FROM Section "
            "ORDER BY SHAPE_TYPE");
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetFieldValue("SHAPE_TYPE").vt, VT_I2);
    EXPECT_EQ(rs.GetFieldValue("IS_SYMMETRIC").vt, VT_BOOL);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue("PDL_SCRIPT").strVal, "h-beam");
    rs.Close();
    EXPECT_EQ(fileBytes(library), libraryBytes);

    // A missing source table or file is refused and leaves nothing attached.
    td.Create("T", dbAttachExclusive, "NoSuchTable", ";DATABASE=" + library);
    EXPECT_EQ(errorOf([&] { td.Append(); }), daoerr::kItemNotFound);
    td.Create("T", dbAttachExclusive, "PDLScripts", ";DATABASE=" + folder.file("none.mdb"));
    EXPECT_EQ(errorOf([&] { td.Append(); }), daoerr::kFileNotFound);
    EXPECT_EQ(db.GetTableDefNames(), (std::vector<std::string>{"Section", "Shape"}));
    db.Close();
    db.Open(path, false, true);
    EXPECT_EQ(db.GetTableDefNames(), (std::vector<std::string>{"Section", "Shape"}));
}

}  // namespace
