#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "internal.h"

CDaoException::CDaoException(long code, std::string message)
    : m_code(code), m_message(std::move(message)) {}

bool DaoIsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == ' ')
        return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '.' || c == '!' || c == '`' || c == '[' || c == ']')
            return false;
    }
    return true;
}

std::string DaoQuoteName(const std::string& name) {
    if (!DaoIsValidName(name))
        throw CDaoException(daoerr::kInvalidName,
                            "'" + name.substr(0, 64) + "' isn't a valid name.");
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

namespace dao::detail {

sqlite3_stmt* prepareOne(sqlite3* db, const std::string& sql) {
    if (db == nullptr)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) !=
        SQLITE_OK)
        fail(db, daoerr::kSyntax);
    if (stmt == nullptr)
        throw CDaoException(daoerr::kSyntax, "Empty statement.");
    // One statement per call: trailing text other than blanks and a semicolon is refused, so
    // a value that slipped into the text cannot add a statement of its own.
    for (; tail != nullptr && *tail != '\0'; ++tail) {
        if (*tail != ';' && std::isspace(static_cast<unsigned char>(*tail)) == 0) {
            sqlite3_finalize(stmt);
            throw CDaoException(daoerr::kSyntax, "Characters found after end of SQL statement.");
        }
    }
    return stmt;
}

Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db), m_stmt(prepareOne(db, sql)) {}

Statement::Statement(CDaoDatabase& owner, const std::string& sql)
    : m_db(owner.handle()), m_stmt(owner.takeStatement(sql)), m_owner(&owner), m_sql(sql) {}

Statement::~Statement() {
    if (m_owner != nullptr)
        m_owner->giveStatement(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

void Statement::bind(const std::vector<COleVariant>& values) {
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (static_cast<int>(values.size()) < count)
        throw CDaoException(daoerr::kTooFewParameters,
                            "Too few parameters. Expected " + std::to_string(count) + ".");
    for (int i = 0; i < count; ++i) bindValue(m_stmt, i + 1, values[static_cast<size_t>(i)]);
}

bool Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db);
}

void fail(sqlite3* db, long code) {
    int rc = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        code = daoerr::kFileInUse;
    if ((rc & 0xFF) == SQLITE_READONLY)
        code = daoerr::kNotUpdatable;
    if ((rc & 0xFF) == SQLITE_CANTOPEN)
        code = daoerr::kCannotOpen;
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)
        code = daoerr::kUnrecognizedFormat;
    throw CDaoException(code, db ? sqlite3_errmsg(db) : "database error");
}

void bindValue(sqlite3_stmt* stmt, int index, const COleVariant& v) {
    switch (v.vt) {
        case VT_I2:
            sqlite3_bind_int(stmt, index, v.iVal);
            break;
        case VT_I4:
            sqlite3_bind_int(stmt, index, v.lVal);
            break;
        case VT_BOOL:
            sqlite3_bind_int(stmt, index, v.boolVal != 0 ? 1 : 0);
            break;
        case VT_R4:
            sqlite3_bind_double(stmt, index, static_cast<double>(v.fltVal));
            break;
        case VT_R8:
            sqlite3_bind_double(stmt, index, v.dblVal);
            break;
        case VT_CY:
            sqlite3_bind_double(stmt, index, static_cast<double>(v.cyVal.int64) / 10000.0);
            break;
        case VT_BSTR:
            sqlite3_bind_text(stmt, index, v.strVal.data(), static_cast<int>(v.strVal.size()),
                              SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(stmt, index);
            break;
    }
}

std::string upperAscii(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

short typeFromDecl(const char* decl) {
    if (decl == nullptr)
        return 0;
    // The first word decides; sizes and further words ("TEXT(50)", "MEMO TEXT") are ignored.
    std::string word;
    for (const char* p = decl; *p != '\0' && *p != '(' && *p != ' '; ++p) word += *p;
    word = upperAscii(word);
    struct Entry {
        const char* name;
        short type;
    };
    static const Entry table[] = {
        {"LONG", dbLong},        {"INTEGER", dbLong},       {"INT", dbLong},
        {"COUNTER", dbLong},     {"AUTOINCREMENT", dbLong}, {"SHORT", dbInteger},
        {"SMALLINT", dbInteger}, {"INTEGER2", dbInteger},   {"BYTE", dbByte},
        {"SINGLE", dbSingle},    {"REAL4", dbSingle},       {"FLOAT4", dbSingle},
        {"DOUBLE", dbDouble},    {"FLOAT", dbDouble},       {"REAL", dbDouble},
        {"NUMBER", dbDouble},    {"NUMERIC", dbDouble},     {"CURRENCY", dbCurrency},
        {"MONEY", dbCurrency},   {"TEXT", dbText},          {"VARCHAR", dbText},
        {"CHAR", dbText},        {"STRING", dbText},        {"MEMO", dbMemo},
        {"LONGTEXT", dbMemo},    {"NOTE", dbMemo},          {"YESNO", dbBoolean},
        {"BIT", dbBoolean},      {"BOOLEAN", dbBoolean},    {"LOGICAL", dbBoolean},
    };
    for (const auto& e : table)
        if (word == e.name)
            return e.type;
    return 0;
}

long sizeFromDecl(const char* decl) {
    if (decl == nullptr)
        return 0;
    const char* open = std::strchr(decl, '(');
    if (open == nullptr)
        return 0;
    long size = 0;
    auto res = std::from_chars(open + 1, open + std::strlen(open), size);
    return res.ec == std::errc() && size > 0 ? size : 0;
}

std::string declFromType(short type, long size) {
    switch (type) {
        case dbBoolean:
            return "YESNO";
        case dbByte:
            return "BYTE";
        case dbInteger:
            return "SHORT";
        case dbLong:
            return "LONG";
        case dbCurrency:
            return "CURRENCY";
        case dbSingle:
            return "SINGLE";
        case dbDouble:
            return "DOUBLE";
        case dbText:
            return size > 0 ? "TEXT(" + std::to_string(size) + ")" : "TEXT";
        case dbMemo:
            // The second word gives the column text affinity: digits stay text.
            return "MEMO TEXT";
        default:
            throw CDaoException(daoerr::kConversion, "Invalid field data type.");
    }
}

namespace {
COleVariant byStorage(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, index);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                return COleVariant(static_cast<std::int32_t>(v));
            return COleVariant(static_cast<double>(v));
        }
        case SQLITE_FLOAT:
            return COleVariant(sqlite3_column_double(stmt, index));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            return COleVariant(
                std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, index))));
        }
        case SQLITE_NULL:
            return COleVariant::Null();
        default:
            return COleVariant();  // a blob has no kind here
    }
}

bool fitsInt(sqlite3_int64 v, sqlite3_int64 lo, sqlite3_int64 hi) {
    return v >= lo && v <= hi;
}
}  // namespace

COleVariant readColumn(sqlite3_stmt* stmt, int index, short type) {
    const int storage = sqlite3_column_type(stmt, index);
    if (storage == SQLITE_NULL)
        return COleVariant::Null();
    const bool isInt = storage == SQLITE_INTEGER;
    const bool isReal = storage == SQLITE_FLOAT;
    const sqlite3_int64 iv = isInt ? sqlite3_column_int64(stmt, index) : 0;
    const double dv = (isInt || isReal) ? sqlite3_column_double(stmt, index) : 0.0;
    // A value the declared kind cannot hold keeps its storage kind, so that readers checking the
    // kind leave it out rather than taking a wrapped or cut number.
    switch (type) {
        case dbLong:
            if (isInt && fitsInt(iv, INT32_MIN, INT32_MAX))
                return COleVariant(static_cast<std::int32_t>(iv));
            break;
        case dbInteger:
        case dbByte:
            if (isInt && fitsInt(iv, INT16_MIN, INT16_MAX))
                return COleVariant(static_cast<short>(iv));
            break;
        case dbSingle:
            if ((isInt || isReal) && std::fabs(dv) <= std::numeric_limits<float>::max())
                return COleVariant(static_cast<float>(dv));
            break;
        case dbDouble:
            if (isInt || isReal)
                return COleVariant(dv);
            break;
        case dbCurrency:
            if ((isInt || isReal) && std::fabs(dv) < 9.2e14)
                return COleVariant::Currency(dv);
            break;
        case dbBoolean:
            if (isInt)
                return COleVariant::Boolean(iv != 0);
            break;
        case dbText:
        case dbMemo:
            if (storage == SQLITE_TEXT)
                return byStorage(stmt, index);
            if (isInt || isReal) {
                // Text affinity failed to hold the text (a column declared without it).
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
                return COleVariant(std::string(p ? p : ""));
            }
            break;
        default:
            break;
    }
    return byStorage(stmt, index);
}

namespace {
bool parseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    auto res = std::from_chars(b, e, out);
    return res.ec == std::errc() && res.ptr == e && std::isfinite(out);
}

std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

[[noreturn]] void conversion() {
    throw CDaoException(daoerr::kConversion, "Data type conversion error.");
}
}  // namespace

COleVariant convertForType(const COleVariant& value, short type, long size) {
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return COleVariant::Null();
    if (type == dbText || type == dbMemo || type == 0) {
        if (type == 0)
            return value;
        COleVariant text(value.ToString());
        if (size > 0 && utf8Length(text.strVal) > static_cast<std::size_t>(size))
            throw CDaoException(daoerr::kFieldTooSmall,
                                "The field is too small to accept the amount of data you "
                                "attempted to add.");
        return text;
    }
    double d = 0;
    if (value.vt == VT_BSTR) {
        if (!parseNumber(value.strVal, d))
            conversion();
    } else if (!value.ToDouble(d)) {
        conversion();
    }
    if (!std::isfinite(d) && type != dbDouble && type != dbSingle)
        conversion();
    switch (type) {
        case dbBoolean:
            return COleVariant::Boolean(d != 0);
        case dbByte:
            if (d < 0 || d > 255)
                conversion();
            return COleVariant(static_cast<short>(std::lround(d)));
        case dbInteger:
            if (d < INT16_MIN - 0.5 || d >= INT16_MAX + 0.5)
                conversion();
            return COleVariant(static_cast<short>(std::lround(d)));
        case dbLong:
            if (d < INT32_MIN - 0.5 || d >= INT32_MAX + 0.5)
                conversion();
            return COleVariant(static_cast<std::int32_t>(std::llround(d)));
        case dbSingle:
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                conversion();
            return COleVariant(static_cast<float>(d));
        case dbDouble:
            return COleVariant(d);
        case dbCurrency:
            if (std::fabs(d) >= 9.2e14)
                conversion();
            return COleVariant::Currency(d);
        default:
            conversion();
    }
}

}  // namespace dao::detail
