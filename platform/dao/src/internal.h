#pragma once
// Shared code of the DAO classes: statement handles, binding and the kind rules.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "dao/dao.h"

namespace dao::detail {

// The name of the table that keeps both property collections.
inline constexpr const char* kPropertyTable = "VxSysProperties";

class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql);
    // A statement from the database's cache, given back when done.
    Statement(CDaoDatabase& owner, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] sqlite3_stmt* get() const { return m_stmt; }
    void bind(const std::vector<COleVariant>& values);
    // True while there is a row; throws on an error.
    bool step();

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    CDaoDatabase* m_owner = nullptr;
    std::string m_sql;
};

[[noreturn]] void fail(sqlite3* db, long code = daoerr::kEngine);
// Prepares exactly one statement; trailing text other than blanks and ';' is refused.
sqlite3_stmt* prepareOne(sqlite3* db, const std::string& sql);
void bindValue(sqlite3_stmt* stmt, int index, const COleVariant& value);

// The field data type a declared column type stands for; 0 when it names none.
short typeFromDecl(const char* decl);
// The declared text length, 0 for no limit.
long sizeFromDecl(const char* decl);
// The declared type a field data type is created with.
std::string declFromType(short type, long size);
// A column value with the kind of `type` (0: by storage class).
COleVariant readColumn(sqlite3_stmt* stmt, int index, short type);
// `value` converted for a column of `type`; throws kConversion or kFieldTooSmall.
COleVariant convertForType(const COleVariant& value, short type, long size);

bool equalsNoCase(const std::string& a, const std::string& b);
std::string upperAscii(std::string text);

}  // namespace dao::detail
