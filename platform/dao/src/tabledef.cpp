#include "internal.h"

using dao::detail::Statement;

namespace {
void run(sqlite3* db, const std::string& sql, const std::vector<COleVariant>& params = {}) {
    Statement st(db, sql);
    st.bind(params);
    while (st.step()) {
    }
}

// ";DATABASE=<file>;TABLE=<table>": the file (backslashes read as folder separators) and table.
void parseConnect(const std::string& connect, std::string& file, std::string& table) {
    std::size_t start = 0;
    while (start <= connect.size()) {
        std::size_t end = connect.find(';', start);
        if (end == std::string::npos)
            end = connect.size();
        std::string part = connect.substr(start, end - start);
        auto eq = part.find('=');
        if (eq != std::string::npos) {
            std::string key = dao::detail::upperAscii(part.substr(0, eq));
            std::string value = part.substr(eq + 1);
            if (key == "DATABASE") {
                for (auto& c : value)
                    if (c == '\\')
                        c = '/';
                // The folder text ends in a separator and the file name adds one more.
                for (auto p = value.find("//"); p != std::string::npos; p = value.find("//"))
                    value.erase(p, 1);
                file = value;
            } else if (key == "TABLE") {
                table = value;
            }
        }
        start = end + 1;
    }
}
}  // namespace

void CDaoTableDef::Open(const std::string& name) {
    Close();
    if (m_db == nullptr || !m_db->IsOpen())
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    for (const auto& a : m_db->m_attachments) {
        if (!dao::detail::equalsNoCase(a.table, name))
            continue;
        m_name = a.table;
        m_connect = ";DATABASE=" + a.path;
        m_source = a.source;
        m_attributes = dbAttachExclusive;
        m_open = true;
        return;
    }
    for (const auto& n : m_db->GetTableDefNames()) {
        if (!dao::detail::equalsNoCase(n, name))
            continue;
        m_name = n;
        m_open = true;
        return;
    }
    throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
}

void CDaoTableDef::Create(const std::string& name, long attributes, const std::string& srcTable,
                          const std::string& connect) {
    Close();
    if (m_db == nullptr || !m_db->IsOpen())
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    (void)DaoQuoteName(name);
    m_name = name;
    m_attributes = attributes;
    m_source = srcTable;
    m_connect = connect;
    m_new = true;
    m_open = true;
}

void CDaoTableDef::CreateField(const std::string& name, short type, long size, long attributes) {
    CDaoFieldInfo info;
    info.m_strName = name;
    info.m_nType = type;
    info.m_lSize = size;
    info.m_lAttributes = attributes;
    CreateField(info);
}

void CDaoTableDef::CreateField(const CDaoFieldInfo& info) {
    if (!m_open)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    std::string column =
        DaoQuoteName(info.m_strName) + " " + dao::detail::declFromType(info.m_nType, info.m_lSize);
    if (m_new) {
        for (const auto& f : m_fields)
            if (dao::detail::equalsNoCase(f.m_strName, info.m_strName))
                throw CDaoException(daoerr::kAlreadyExists, "Field already exists.");
        m_fields.push_back(info);
        return;
    }
    if ((m_attributes & dbAttachExclusive) != 0 || !m_connect.empty())
        throw CDaoException(daoerr::kNotUpdatable, "Cannot change an attached table.");
    m_db->dropStatements();
    run(m_db->handle(), "ALTER TABLE " + DaoQuoteName(m_name) + " ADD COLUMN " + column);
}

void CDaoTableDef::Append() {
    if (m_db != nullptr)
        m_db->dropStatements();
    if (!m_open || !m_new)
        throw CDaoException(daoerr::kNotOpen, "Nothing to append.");
    if (m_db->TableExists(m_name))
        throw CDaoException(daoerr::kAlreadyExists, "Table '" + m_name + "' already exists.");
    sqlite3* db = m_db->handle();
    if ((m_attributes & dbAttachExclusive) != 0 || !m_connect.empty()) {
        std::string file, table;
        parseConnect(m_connect, file, table);
        std::string source = !m_source.empty() ? m_source : !table.empty() ? table : m_name;
        std::string alias = m_db->attachAlias(file);
        try {
            Statement st(db, "SELECT name FROM " + alias +
                                 ".sqlite_schema WHERE type IN ('table', 'view') AND name = ? "
                                 "COLLATE NOCASE");
            st.bind({COleVariant(source)});
            if (!st.step())
                throw CDaoException(daoerr::kItemNotFound,
                                    "Could not find the object '" + source + "'.");
            run(db, "CREATE TEMP VIEW " + DaoQuoteName(m_name) + " AS SELECT * FROM " + alias +
                        "." + DaoQuoteName(source));
        } catch (...) {
            m_db->releaseAlias(alias);
            throw;
        }
        m_db->m_attachments.push_back({m_name, alias, file, source});
        m_source = source;
        m_connect = ";DATABASE=" + file;
        m_new = false;
        return;
    }
    if (m_fields.empty())
        throw CDaoException(daoerr::kInvalidName, "A table needs at least one field.");
    std::string sql = "CREATE TABLE " + DaoQuoteName(m_name) + " (";
    bool key = false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const auto& f = m_fields[i];
        if (i > 0)
            sql += ", ";
        sql += DaoQuoteName(f.m_strName) + " ";
        if ((f.m_lAttributes & dbAutoIncrField) != 0 && !key) {
            // The row id itself counts; declared as a long so that it reads back as one.
            sql += "INTEGER PRIMARY KEY";
            key = true;
        } else {
            sql += dao::detail::declFromType(f.m_nType, f.m_lSize);
            if (f.m_bRequired)
                sql += " NOT NULL";
        }
    }
    run(db, sql + ")");
    m_new = false;
    m_fields.clear();
}

void CDaoTableDef::Close() {
    m_open = false;
    m_new = false;
    m_name.clear();
    m_attributes = 0;
    m_source.clear();
    m_connect.clear();
    m_fields.clear();
}

long CDaoTableDef::GetRecordCount() const {
    if (!m_open || m_new)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    Statement st(m_db->handle(), "SELECT count(*) FROM " + DaoQuoteName(m_name));
    return st.step() ? static_cast<long>(sqlite3_column_int64(st.get(), 0)) : 0;
}

std::vector<CDaoFieldInfo> CDaoTableDef::readFields() const {
    if (!m_open)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    if (m_new)
        return m_fields;
    Statement st(m_db->handle(), "SELECT * FROM " + DaoQuoteName(m_name) + " LIMIT 0");
    std::vector<CDaoFieldInfo> fields;
    for (int i = 0; i < sqlite3_column_count(st.get()); ++i) {
        CDaoFieldInfo f;
        const char* name = sqlite3_column_name(st.get(), i);
        const char* decl = sqlite3_column_decltype(st.get(), i);
        f.m_strName = name ? name : "";
        f.m_nType = dao::detail::typeFromDecl(decl);
        f.m_lSize = dao::detail::sizeFromDecl(decl);
        fields.push_back(f);
    }
    return fields;
}

int CDaoTableDef::GetFieldCount() const {
    return static_cast<int>(readFields().size());
}

CDaoFieldInfo CDaoTableDef::GetFieldInfo(int index) const {
    auto fields = readFields();
    if (index < 0 || index >= static_cast<int>(fields.size()))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    return fields[static_cast<size_t>(index)];
}

void CDaoTableDef::SetName(const std::string& name) {
    if (m_db != nullptr)
        m_db->dropStatements();
    if (!m_open)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    const std::string quoted = DaoQuoteName(name);
    if (m_new) {
        m_name = name;
        return;
    }
    if (name == m_name)
        return;
    const bool caseOnly = dao::detail::equalsNoCase(name, m_name);
    if (!caseOnly && m_db->TableExists(name))
        throw CDaoException(daoerr::kAlreadyExists, "Table '" + name + "' already exists.");
    sqlite3* db = m_db->handle();
    for (auto& a : m_db->m_attachments) {
        if (a.table != m_name)
            continue;
        run(db, "DROP VIEW temp." + DaoQuoteName(m_name));
        run(db, "CREATE TEMP VIEW " + quoted + " AS SELECT * FROM " + a.alias + "." +
                    DaoQuoteName(a.source));
        a.table = name;
        m_name = name;
        return;
    }
    if (!m_db->CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    run(db, "SAVEPOINT vx_rename");
    try {
        if (caseOnly) {
            // SQLite takes names without regard to case: step through a free name.
            std::string temp =
                "vx_rename_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
            run(db, "ALTER TABLE " + DaoQuoteName(m_name) + " RENAME TO " + DaoQuoteName(temp));
            run(db, "ALTER TABLE " + DaoQuoteName(temp) + " RENAME TO " + quoted);
        } else {
            run(db, "ALTER TABLE " + DaoQuoteName(m_name) + " RENAME TO " + quoted);
        }
        run(db, "RELEASE vx_rename");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO vx_rename; RELEASE vx_rename", nullptr, nullptr, nullptr);
        throw;
    }
    m_name = name;
}
