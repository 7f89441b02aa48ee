#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "internal.h"
#include "sqltext.h"

using dao::detail::Statement;

namespace {
void run(sqlite3* db, const std::string& sql, const std::vector<COleVariant>& params = {}) {
    Statement st(db, sql);
    st.bind(params);
    while (st.step()) {
    }
}

// Undoes a statement's partial work when it throws: a savepoint that rolls back unless released.
class StatementScope {
  public:
    explicit StatementScope(sqlite3* db) : m_db(db) { run(db, "SAVEPOINT vx_statement"); }
    ~StatementScope() {
        if (m_db == nullptr)
            return;
        sqlite3_exec(m_db, "ROLLBACK TO vx_statement; RELEASE vx_statement", nullptr, nullptr,
                     nullptr);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
    void release() {
        run(m_db, "RELEASE vx_statement");
        m_db = nullptr;
    }

  private:
    sqlite3* m_db;
};
}  // namespace

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() {
    Close();
}

sqlite3* CDaoDatabase::handle() const {
    return m_db;
}

sqlite3_stmt* CDaoDatabase::takeStatement(const std::string& sql) {
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
        if (it->first != sql)
            continue;
        sqlite3_stmt* stmt = it->second;
        m_statements.erase(it);
        return stmt;
    }
    return dao::detail::prepareOne(m_db, sql);
}

void CDaoDatabase::giveStatement(const std::string& sql, sqlite3_stmt* stmt) {
    constexpr std::size_t kKept = 32;
    if (stmt == nullptr)
        return;
    if (m_db == nullptr || sqlite3_db_handle(stmt) != m_db || m_statements.size() >= kKept) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_statements.emplace_back(sql, stmt);
}

void CDaoDatabase::dropStatements() {
    for (auto& entry : m_statements) sqlite3_finalize(entry.second);
    m_statements.clear();
}

void CDaoDatabase::requireOpen() const {
    if (m_db == nullptr)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
}

void CDaoDatabase::Open(const std::string& path, bool exclusive, bool readOnly,
                        const std::string& connect) {
    Close();
    openFile(path, exclusive || !readOnly, readOnly);
    m_connect = connect;
}

void CDaoDatabase::Create(const std::string& path) {
    Close();
    if (path.empty())
        throw CDaoException(daoerr::kCannotOpen, "No file name.");
    // A folder without any write permission bit takes no new file, also for root.
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat dir {};
    if (::stat(parent.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) ||
        (dir.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw CDaoException(daoerr::kCannotOpen, "Cannot create the file '" + path + "'.");
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            throw CDaoException(daoerr::kDatabaseExists, "Database already exists.");
        throw CDaoException(daoerr::kCannotOpen, "Cannot create the file '" + path + "'.");
    }
    ::close(fd);
    try {
        openFile(path, true, false);
        ensurePropertyTable();
    } catch (...) {
        Close();
        ::unlink(path.c_str());
        throw;
    }
}

void CDaoDatabase::openFile(const std::string& path, bool exclusive, bool readOnly) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        throw CDaoException(daoerr::kFileNotFound, "Could not find file '" + path + "'.");
    if (!S_ISREG(st.st_mode))
        throw CDaoException(daoerr::kCannotOpen, "Cannot open '" + path + "': not a file.");
    // The read-only attribute: no write permission bit at all. Root could write regardless.
    if (!readOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw CDaoException(daoerr::kCannotOpen, "The file '" + path + "' is read-only.");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CDaoException(daoerr::kCannotOpen, "Cannot open '" + path + "'.");
    // An advisory lock on its own descriptor: shared opens share it, exclusive opens hold it
    // alone, in this process as in others. Never waits.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        throw CDaoException(daoerr::kFileInUse,
                            "Could not use '" + path + "'; file already in use.");
    }
    m_lockFd = fd;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db = db;
    m_name = path;
    m_readOnly = readOnly;
    m_exclusive = exclusive;
    try {
        if (rc != SQLITE_OK)
            dao::detail::fail(db, daoerr::kCannotOpen);
        sqlite3_extended_result_codes(db, 1);
        // A double-quoted word is a name, never a text: texts reach the database as values.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Reading the schema tells a database from any other file.
        run(db, "SELECT count(*) FROM sqlite_schema");
        if (!readOnly && sqlite3_db_readonly(db, "main") != 0)
            throw CDaoException(daoerr::kCannotOpen, "Cannot open '" + path + "' for writing.");
    } catch (const CDaoException& e) {
        Close();
        if (e.GetErrorCode() == daoerr::kEngine || e.GetErrorCode() == daoerr::kSyntax)
            throw CDaoException(daoerr::kUnrecognizedFormat,
                                "Unrecognized database format '" + path + "'.");
        throw;
    }
}

void CDaoDatabase::Close() {
    dropStatements();
    if (m_db != nullptr) {
        if (m_depth > 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    m_depth = 0;
    m_name.clear();
    m_connect.clear();
    m_attachments.clear();
    m_readOnly = true;
    m_exclusive = false;
}

bool CDaoDatabase::CanUpdate() const {
    return m_db != nullptr && !m_readOnly && sqlite3_db_readonly(m_db, "main") == 0;
}

void CDaoDatabase::Execute(const std::string& sql, int options) {
    Execute(sql, {}, options);
}

void CDaoDatabase::Execute(const std::string& sql, const std::vector<COleVariant>& params,
                           int options) {
    requireOpen();
    (void)options;  // every failure throws and leaves the statement without effect
    dropStatements();
    m_recordsAffected = 0;
    std::string target, select;
    if (dao::detail::splitSelectInto(sql, target, select)) {
        executeSelectInto(target, select, params);
        return;
    }
    Statement st(m_db, DaoTranslateSql(sql));
    st.bind(params);
    while (st.step()) {
    }
    m_recordsAffected = sqlite3_changes(m_db);
}

void CDaoDatabase::executeSelectInto(const std::string& target, const std::string& source,
                                     const std::vector<COleVariant>& params) {
    const std::string select = DaoTranslateSql(source);
    const std::string quoted = DaoQuoteName(target);
    if (TableExists(target))
        throw CDaoException(daoerr::kAlreadyExists, "Table '" + target + "' already exists.");
    // The new table takes the declared types of the source columns, so that the kind rules still
    // hold on it; an expression column gets none.
    std::string create = "CREATE TABLE " + quoted + " (";
    {
        Statement probe(m_db, select);
        const int n = sqlite3_column_count(probe.get());
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(probe.get(), i);
            const char* decl = sqlite3_column_decltype(probe.get(), i);
            if (i > 0)
                create += ", ";
            create += DaoQuoteName(name ? name : "");
            if (decl != nullptr && *decl != '\0') {
                std::string d = decl;
                for (char c : d)
                    if (c == '"' || c == '\'' || c == ';')
                        throw CDaoException(daoerr::kSyntax, "Unusable column type.");
                create += " " + d;
            }
        }
    }
    create += ")";
    StatementScope scope(m_db);
    run(m_db, create);
    Statement insert(m_db, "INSERT INTO " + quoted + " " + select);
    insert.bind(params);
    while (insert.step()) {
    }
    m_recordsAffected = sqlite3_changes(m_db);
    scope.release();
}

void CDaoDatabase::BeginTrans() {
    requireOpen();
    run(m_db, "SAVEPOINT vx_trans");
    ++m_depth;
}

void CDaoDatabase::CommitTrans() {
    requireOpen();
    if (m_depth == 0)
        throw CDaoException(daoerr::kNoTransaction, "Commit without BeginTrans.");
    run(m_db, "RELEASE vx_trans");
    --m_depth;
}

void CDaoDatabase::Rollback() {
    requireOpen();
    if (m_depth == 0)
        throw CDaoException(daoerr::kNoTransaction, "Rollback without BeginTrans.");
    run(m_db, "ROLLBACK TO vx_trans");
    run(m_db, "RELEASE vx_trans");
    --m_depth;
}

std::vector<std::string> CDaoDatabase::GetTableDefNames() const {
    requireOpen();
    std::vector<std::string> names;
    Statement st(m_db,
                 "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                 "'sqlite\\_%' ESCAPE '\\' AND name <> ? COLLATE NOCASE ORDER BY name");
    st.bind({COleVariant(dao::detail::kPropertyTable)});
    while (st.step()) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        names.emplace_back(p ? p : "");
    }
    for (const auto& a : m_attachments) names.push_back(a.table);
    return names;
}

bool CDaoDatabase::TableExists(const std::string& name) const {
    if (m_db == nullptr || name.empty())
        return false;
    for (const auto& n : GetTableDefNames())
        if (dao::detail::equalsNoCase(n, name))
            return true;
    return false;
}

void CDaoDatabase::DeleteTableDef(const std::string& name) {
    requireOpen();
    dropStatements();
    for (auto it = m_attachments.begin(); it != m_attachments.end(); ++it) {
        if (!dao::detail::equalsNoCase(it->table, name))
            continue;
        run(m_db, "DROP VIEW temp." + DaoQuoteName(it->table));
        std::string alias = it->alias;
        m_attachments.erase(it);
        releaseAlias(alias);
        return;
    }
    if (!TableExists(name))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    run(m_db, "DROP TABLE " + DaoQuoteName(name));
}

std::string CDaoDatabase::attachAlias(const std::string& path) {
    for (const auto& a : m_attachments)
        if (a.path == path)
            return a.alias;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw CDaoException(daoerr::kFileNotFound, "Could not find file '" + path + "'.");
    std::string alias = "vx_attached" + std::to_string(++m_nextAlias);
    run(m_db, "ATTACH DATABASE ? AS " + alias, {COleVariant(path)});
    return alias;
}

void CDaoDatabase::releaseAlias(const std::string& alias) {
    for (const auto& a : m_attachments)
        if (a.alias == alias)
            return;
    run(m_db, "DETACH DATABASE " + alias);
}

void CDaoDatabase::ensurePropertyTable() {
    run(m_db, std::string("CREATE TABLE IF NOT EXISTS ") + dao::detail::kPropertyTable +
                  " (scope INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, "
                  "type INTEGER NOT NULL, value, PRIMARY KEY (scope, name))");
}
