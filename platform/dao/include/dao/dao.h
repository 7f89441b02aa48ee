#pragma once
// The DAO classes the catalogue accessors use, over SQLite files. Failures throw CDaoException
// with DAO's error numbers where one exists, as the original classes do. Names and SQL are UTF-8.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dao/variant.h"

struct sqlite3;
struct sqlite3_stmt;

// Recordset types.
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
// Execute options.
inline constexpr int dbFailOnError = 128;
// Table definition attributes.
inline constexpr long dbAttachExclusive = 0x10000;
// Field attributes.
inline constexpr long dbAutoIncrField = 0x10;
// Field and property data types.
inline constexpr short dbBoolean = 1;
inline constexpr short dbByte = 2;
inline constexpr short dbInteger = 3;
inline constexpr short dbLong = 4;
inline constexpr short dbCurrency = 5;
inline constexpr short dbSingle = 6;
inline constexpr short dbDouble = 7;
inline constexpr short dbText = 10;
inline constexpr short dbMemo = 12;

// Error numbers of the failures this layer reports.
namespace daoerr {
inline constexpr long kNoCurrentRecord = 3021;
inline constexpr long kFileNotFound = 3024;
inline constexpr long kFileInUse = 3045;
inline constexpr long kCannotOpen = 3051;
inline constexpr long kTooFewParameters = 3061;
inline constexpr long kInvalidName = 3125;
inline constexpr long kFieldTooSmall = 3163;
inline constexpr long kDatabaseExists = 3204;
inline constexpr long kSyntax = 3075;
inline constexpr long kItemNotFound = 3265;
inline constexpr long kNotUpdatable = 3027;
inline constexpr long kAlreadyExists = 3012;
inline constexpr long kNoEdit = 3020;
inline constexpr long kPropertyReadOnly = 3326;
inline constexpr long kUnrecognizedFormat = 3343;
inline constexpr long kConversion = 3421;
inline constexpr long kNoTransaction = 3034;
inline constexpr long kNotOpen = 3420;
inline constexpr long kEngine = 3000;
}  // namespace daoerr

class CDaoException : public std::exception {
  public:
    CDaoException(long code, std::string message);
    [[nodiscard]] const char* what() const noexcept override { return m_message.c_str(); }
    [[nodiscard]] long GetErrorCode() const { return m_code; }
    [[nodiscard]] const std::string& GetErrorMessage() const { return m_message; }

  private:
    long m_code;
    std::string m_message;
};

// Whether SQLite would take `name` as a table, field, property or parameter name: not empty, at
// most 64 characters, no control characters and none of . ! ` [ ] and no leading blank.
[[nodiscard]] bool DaoIsValidName(const std::string& name);
// `name` as a double-quoted SQL identifier; throws kInvalidName for a name DaoIsValidName refuses.
std::string DaoQuoteName(const std::string& name);
// The one place where the statement forms of the catalogues' queries become SQLite's.
std::string DaoTranslateSql(const std::string& sql);

class CDaoDatabase;

struct CDaoPropertyInfo {
    std::string name;
    short type = 0;  // a field data type (dbText, dbLong, ...)
    COleVariant value;
};

// A property collection: the database's own (a few fixed, read-only entries plus the ones created
// on it) or the custom properties of the "UserDefined" document. Kept in a table of the file that
// table listings never show. Names ignore letter case.
class CDaoProperties {
  public:
    [[nodiscard]] int GetCount() const;
    // By index from 0; throws kItemNotFound outside the range.
    [[nodiscard]] CDaoPropertyInfo GetInfo(int index) const;
    [[nodiscard]] bool Exists(const std::string& name) const;
    // Throw kItemNotFound for a missing property.
    [[nodiscard]] COleVariant GetValue(const std::string& name) const;
    [[nodiscard]] short GetType(const std::string& name) const;
    // Converts the value to the property's type (kConversion when it cannot); fixed properties
    // are read-only; needs an updatable database.
    void SetValue(const std::string& name, const COleVariant& value);
    // Creates and appends a property; kAlreadyExists when the name is taken.
    void Create(const std::string& name, short type, const COleVariant& value);
    void Delete(const std::string& name);

  private:
    friend class CDaoDatabase;
    CDaoProperties(CDaoDatabase* db, bool custom) : m_db(db), m_custom(custom) {}
    [[nodiscard]] std::vector<CDaoPropertyInfo> fixed() const;
    CDaoDatabase* m_db;
    bool m_custom;
};

class CDaoDatabase {
  public:
    CDaoDatabase();
    ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing file: shared read-only (readOnly, not exclusive), exclusive read-only,
    // or exclusive for reading and writing (not readOnly; a shared writer is also exclusive).
    // Exclusive opens shut out every other open of the file, in this and other processes, and
    // fail at once when another holds it. A file without any write permission bit cannot be
    // opened for writing. The connect text is accepted and ignored.
    void Open(const std::string& path, bool exclusive = false, bool readOnly = false,
              const std::string& connect = "");
    // Creates a new file and opens it exclusively for writing; kDatabaseExists when it exists,
    // kCannotOpen in a folder without any write permission bit.
    void Create(const std::string& path);
    // Rolls back an open transaction.
    void Close();

    [[nodiscard]] bool IsOpen() const { return m_db != nullptr; }
    [[nodiscard]] bool CanUpdate() const;
    [[nodiscard]] bool CanTransact() const { return IsOpen(); }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] const std::string& GetConnect() const { return m_connect; }

    // Runs an action query; with dbFailOnError a failure throws and the statement's changes are
    // undone. Without it a failure is ignored, as DAO does. Parameters are positional ("?").
    void Execute(const std::string& sql, int options = dbFailOnError);
    void Execute(const std::string& sql, const std::vector<COleVariant>& params,
                 int options = dbFailOnError);
    [[nodiscard]] long GetRecordsAffected() const { return m_recordsAffected; }

    // Nested transactions; Rollback undoes the innermost.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    [[nodiscard]] int GetTransactionDepth() const { return m_depth; }

    // The user tables and attached tables, never the property table or SQLite's own.
    [[nodiscard]] std::vector<std::string> GetTableDefNames() const;
    [[nodiscard]] bool TableExists(const std::string& name) const;
    // Drops a table or removes an attachment.
    void DeleteTableDef(const std::string& name);

    [[nodiscard]] CDaoProperties Properties() { return CDaoProperties(this, false); }
    [[nodiscard]] CDaoProperties UserDefinedProperties() { return CDaoProperties(this, true); }

    // The SQLite connection, for the classes of this layer.
    [[nodiscard]] sqlite3* handle() const;
    // Prepared reading statements kept for reuse by the classes of this layer: taken out while
    // in use, given back reset. Dropped whenever the schema may change.
    [[nodiscard]] sqlite3_stmt* takeStatement(const std::string& sql);
    void giveStatement(const std::string& sql, sqlite3_stmt* stmt);
    void dropStatements();

  private:
    friend class CDaoProperties;
    friend class CDaoTableDef;
    void openFile(const std::string& path, bool exclusive, bool readOnly);
    void requireOpen() const;
    void ensurePropertyTable();
    void executeSelectInto(const std::string& target, const std::string& source,
                           const std::vector<COleVariant>& params);
    std::string attachAlias(const std::string& path);
    void releaseAlias(const std::string& alias);

    sqlite3* m_db = nullptr;
    int m_lockFd = -1;
    bool m_readOnly = true;
    bool m_exclusive = false;
    int m_depth = 0;
    long m_recordsAffected = 0;
    std::string m_name;
    std::string m_connect;
    struct Attachment {
        std::string table, alias, path, source;
    };
    std::vector<Attachment> m_attachments;
    std::vector<std::pair<std::string, sqlite3_stmt*>> m_statements;
    int m_nextAlias = 0;
};

struct CDaoFieldInfo {
    std::string m_strName;
    short m_nType = dbText;
    long m_lSize = 0;  // characters for text, 0 for no limit
    long m_lAttributes = 0;
    bool m_bRequired = false;
};

class CDaoTableDef {
  public:
    explicit CDaoTableDef(CDaoDatabase* db) : m_db(db) {}
    ~CDaoTableDef() = default;

    // Opens an existing table's definition; kItemNotFound when there is none.
    void Open(const std::string& name);
    // Starts a new definition. With dbAttachExclusive (or any non-empty connect text of the form
    // ";DATABASE=<file>[;TABLE=<t>]") the table is an attachment of `srcTable` in that file, alive
    // for as long as the database stays open.
    void Create(const std::string& name, long attributes = 0, const std::string& srcTable = "",
                const std::string& connect = "");
    void CreateField(const std::string& name, short type, long size = 0, long attributes = 0);
    void CreateField(const CDaoFieldInfo& info);
    // Makes the new table (or attachment) in the database.
    void Append();
    void Close();

    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] const std::string& GetConnect() const { return m_connect; }
    [[nodiscard]] const std::string& GetSourceTableName() const { return m_source; }
    [[nodiscard]] long GetRecordCount() const;
    [[nodiscard]] int GetFieldCount() const;
    [[nodiscard]] CDaoFieldInfo GetFieldInfo(int index) const;
    // Renames the table; a change of letter case only goes through a temporary name.
    void SetName(const std::string& name);

  private:
    [[nodiscard]] std::vector<CDaoFieldInfo> readFields() const;
    CDaoDatabase* m_db;
    bool m_open = false;
    bool m_new = false;
    std::string m_name;
    long m_attributes = 0;
    std::string m_source;
    std::string m_connect;
    std::vector<CDaoFieldInfo> m_fields;
};

// A temporary query definition: SQL with named parameters (":name", "@name" or "$name"), set
// before the query runs; values are always bound, never spliced into the text.
class CDaoQueryDef {
  public:
    explicit CDaoQueryDef(CDaoDatabase* db) : m_db(db) {}
    // Only temporary definitions are kept; a name is accepted and ignored.
    void Create(const std::string& name, const std::string& sql);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] const std::string& GetSQL() const { return m_sql; }
    [[nodiscard]] int GetParameterCount() const;
    // The name with or without its prefix; kItemNotFound for a name the SQL does not have.
    void SetParamValue(const std::string& name, const COleVariant& value);
    [[nodiscard]] COleVariant GetParamValue(const std::string& name) const;
    void Execute(int options = dbFailOnError);
    [[nodiscard]] CDaoDatabase* database() const { return m_db; }
    // The values in the order of the statement's parameters; kTooFewParameters when one is unset.
    [[nodiscard]] std::vector<COleVariant> boundValues() const;

  private:
    CDaoDatabase* m_db;
    bool m_open = false;
    std::string m_sql;
    std::vector<std::string> m_names;  // as written, in statement order
    std::vector<COleVariant> m_values;
    std::vector<bool> m_set;
};

enum class DaoEditMode { None, Edit, AddNew };

class CDaoRecordset {
  public:
    explicit CDaoRecordset(CDaoDatabase* db) : m_db(db) {}
    ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // `sql` is a statement or a table name. Snapshots (4) are read-only copies; dynasets (2) over
    // the rows of one table can be edited. Positional parameters ("?") take `params`.
    void Open(int type, const std::string& sql, int options = 0);
    void Open(int type, const std::string& sql, const std::vector<COleVariant>& params,
              int options = 0);
    void Open(CDaoQueryDef* query, int type = dbOpenDynaset, int options = 0);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] bool CanUpdate() const;

    [[nodiscard]] bool IsBOF() const;
    [[nodiscard]] bool IsEOF() const;
    // Throw kNoCurrentRecord on an empty set, as DAO does.
    void MoveFirst();
    void MoveLast();
    // Throw kNoCurrentRecord when already past the end (start).
    void MoveNext();
    void MovePrev();
    [[nodiscard]] long GetRecordCount() const;

    [[nodiscard]] int GetFieldCount() const;
    // The field's name, its table ("" for an expression) and its type (0 for an expression).
    [[nodiscard]] CDaoFieldInfo GetFieldInfo(int index) const;
    [[nodiscard]] std::string GetFieldTable(int index) const;
    // By name ("Column" or "Table.Column", letter case ignored) or index; the value's kind comes
    // from the column's declared type. Throw kItemNotFound / kNoCurrentRecord.
    [[nodiscard]] COleVariant GetFieldValue(const std::string& name) const;
    [[nodiscard]] COleVariant GetFieldValue(int index) const;

    void AddNew();
    void Edit();
    void SetFieldValue(const std::string& name, const COleVariant& value);
    void SetFieldValue(int index, const COleVariant& value);
    void SetFieldValueNull(const std::string& name) { SetFieldValue(name, COleVariant::Null()); }
    // Writes the pending row; the values are checked against the column types first.
    void Update();
    void CancelUpdate();
    // Deletes the current row (dynaset).
    void Delete();
    [[nodiscard]] DaoEditMode GetEditMode() const { return m_mode; }

  private:
    struct Column {
        std::string name, table, origin, decl;
        short type = 0;
        long size = 0;
    };
    void run(int type, const std::string& sql, const std::vector<COleVariant>& params);
    [[nodiscard]] int findField(const std::string& name) const;
    void requireCurrent() const;
    void requireOpen() const;

    CDaoDatabase* m_db;
    bool m_open = false;
    int m_type = dbOpenSnapshot;
    std::vector<Column> m_columns;
    std::vector<std::vector<COleVariant>> m_rows;
    std::vector<std::int64_t> m_rowids;  // dynaset rows of the base table
    std::vector<bool> m_deleted;
    std::string m_baseTable;  // empty when not updatable
    long m_pos = 0;           // -1 before the first, size() after the last
    DaoEditMode m_mode = DaoEditMode::None;
    std::vector<COleVariant> m_pending;
    std::vector<bool> m_changed;
};
