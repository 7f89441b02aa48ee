#include "internal.h"
#include "sqltext.h"

using dao::detail::Statement;
using dao::detail::Token;

namespace {
[[noreturn]] void noCurrent() {
    throw CDaoException(daoerr::kNoCurrentRecord, "No current record.");
}

// A statement that is just a table name.
bool isTableName(const std::string& sql, std::string& name) {
    auto tokens = dao::detail::tokenize(sql);
    const Token* only = nullptr;
    for (const auto& t : tokens) {
        if (t.kind == Token::Space)
            continue;
        if (only != nullptr)
            return false;
        only = &t;
    }
    if (only == nullptr)
        return false;
    if (only->kind == Token::Word) {
        static const char* verbs[] = {"SELECT", "WITH", "VALUES", "PRAGMA"};
        for (const char* v : verbs)
            if (dao::detail::equalsNoCase(only->text, v))
                return false;
        name = only->text;
        return true;
    }
    if (only->kind == Token::Quoted && only->text.size() >= 2 && only->text[0] == '[') {
        name = only->text.substr(1, only->text.size() - 2);
        return true;
    }
    return false;
}

// The statement with the base table's row id as its first column, or "" when the rows cannot be
// told apart (grouping, DISTINCT, compound selects).
std::string withRowId(const std::string& sql, const std::string& table) {
    auto tokens = dao::detail::tokenize(sql);
    std::size_t first = 0;
    while (first < tokens.size() && tokens[first].kind == Token::Space) ++first;
    if (first == tokens.size() || tokens[first].kind != Token::Word ||
        !dao::detail::equalsNoCase(tokens[first].text, "SELECT"))
        return {};
    for (const auto& t : tokens) {
        if (t.kind != Token::Word)
            continue;
        for (const char* w : {"DISTINCT", "GROUP", "UNION", "EXCEPT", "INTERSECT"})
            if (dao::detail::equalsNoCase(t.text, w))
                return {};
    }
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        out += tokens[i].text;
        if (i == first)
            out += " " + DaoQuoteName(table) + ".rowid,";
    }
    return out;
}
}  // namespace

CDaoRecordset::~CDaoRecordset() = default;

void CDaoRecordset::requireOpen() const {
    if (!m_open)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
}

void CDaoRecordset::Open(int type, const std::string& sql, int options) {
    Open(type, sql, {}, options);
}

void CDaoRecordset::Open(int type, const std::string& sql, const std::vector<COleVariant>& params,
                         int options) {
    (void)options;
    run(type, sql, params);
}

void CDaoRecordset::Open(CDaoQueryDef* query, int type, int options) {
    (void)options;
    if (query == nullptr || !query->IsOpen())
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    run(type, query->GetSQL(), query->boundValues());
}

void CDaoRecordset::run(int type, const std::string& sql, const std::vector<COleVariant>& params) {
    Close();
    if (m_db == nullptr || !m_db->IsOpen())
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    if (type != dbOpenSnapshot && type != dbOpenDynaset && type != dbOpenTable)
        throw CDaoException(daoerr::kConversion, "Invalid recordset type.");
    std::string text;
    std::string name;
    if (isTableName(sql, name)) {
        if (!m_db->TableExists(name))
            throw CDaoException(daoerr::kItemNotFound,
                                "Could not find table '" + name.substr(0, 64) + "'.");
        text = "SELECT * FROM " + DaoQuoteName(name);
    } else {
        if (type == dbOpenTable)
            throw CDaoException(daoerr::kConversion, "A table recordset takes a table name.");
        text = DaoTranslateSql(sql);
    }
    auto stmt = std::make_unique<Statement>(*m_db, text);
    const int n = sqlite3_column_count(stmt->get());
    std::vector<Column> columns(static_cast<size_t>(n));
    std::string base;
    bool single = n > 0;
    for (int i = 0; i < n; ++i) {
        auto& c = columns[static_cast<size_t>(i)];
        const char* cn = sqlite3_column_name(stmt->get(), i);
        const char* tn = sqlite3_column_table_name(stmt->get(), i);
        const char* on = sqlite3_column_origin_name(stmt->get(), i);
        const char* dn = sqlite3_column_database_name(stmt->get(), i);
        const char* decl = sqlite3_column_decltype(stmt->get(), i);
        c.name = cn ? cn : "";
        c.table = tn ? tn : "";
        c.origin = on ? on : "";
        c.decl = decl ? decl : "";
        c.type = dao::detail::typeFromDecl(decl);
        c.size = dao::detail::sizeFromDecl(decl);
        if (tn == nullptr || dn == nullptr || std::string(dn) != "main") {
            single = false;
        } else if (base.empty()) {
            base = tn;
        } else if (!dao::detail::equalsNoCase(base, tn)) {
            single = false;
        }
    }
    int offset = 0;
    if (type != dbOpenSnapshot && single && m_db->CanUpdate()) {
        std::string keyed = withRowId(text, base);
        if (!keyed.empty()) {
            try {
                stmt = std::make_unique<Statement>(*m_db, keyed);
                offset = 1;
            } catch (const CDaoException&) {
                // An aliased table: the set stays readable but cannot be edited.
                stmt = std::make_unique<Statement>(*m_db, text);
            }
        }
    }
    stmt->bind(params);
    while (stmt->step()) {
        std::vector<COleVariant> row;
        row.reserve(columns.size());
        for (int i = 0; i < n; ++i)
            row.push_back(dao::detail::readColumn(stmt->get(), i + offset,
                                                  columns[static_cast<size_t>(i)].type));
        m_rows.push_back(std::move(row));
        if (offset == 1)
            m_rowids.push_back(sqlite3_column_int64(stmt->get(), 0));
    }
    m_columns = std::move(columns);
    m_deleted.assign(m_rows.size(), false);
    m_baseTable = offset == 1 ? base : std::string();
    m_type = type;
    m_pos = 0;
    m_open = true;
}

void CDaoRecordset::Close() {
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_rowids.clear();
    m_deleted.clear();
    m_baseTable.clear();
    m_pos = 0;
    m_mode = DaoEditMode::None;
    m_pending.clear();
    m_changed.clear();
}

bool CDaoRecordset::CanUpdate() const {
    return m_open && !m_baseTable.empty() && m_db != nullptr && m_db->CanUpdate();
}

bool CDaoRecordset::IsBOF() const {
    requireOpen();
    return m_pos < 0 || GetRecordCount() == 0;
}

bool CDaoRecordset::IsEOF() const {
    requireOpen();
    return m_pos >= static_cast<long>(m_rows.size()) || GetRecordCount() == 0;
}

long CDaoRecordset::GetRecordCount() const {
    requireOpen();
    long count = 0;
    for (bool d : m_deleted)
        if (!d)
            ++count;
    return count;
}

void CDaoRecordset::MoveFirst() {
    requireOpen();
    const long size = static_cast<long>(m_rows.size());
    long p = 0;
    while (p < size && m_deleted[static_cast<size_t>(p)]) ++p;
    if (p == size)
        noCurrent();
    m_mode = DaoEditMode::None;
    m_pos = p;
}

void CDaoRecordset::MoveLast() {
    requireOpen();
    long p = static_cast<long>(m_rows.size()) - 1;
    while (p >= 0 && m_deleted[static_cast<size_t>(p)]) --p;
    if (p < 0)
        noCurrent();
    m_mode = DaoEditMode::None;
    m_pos = p;
}

void CDaoRecordset::MoveNext() {
    if (IsEOF())
        noCurrent();
    const long size = static_cast<long>(m_rows.size());
    long p = m_pos + 1;
    while (p < size && m_deleted[static_cast<size_t>(p)]) ++p;
    m_mode = DaoEditMode::None;
    m_pos = p;
}

void CDaoRecordset::MovePrev() {
    if (IsBOF())
        noCurrent();
    long p = m_pos - 1;
    while (p >= 0 && m_deleted[static_cast<size_t>(p)]) --p;
    m_mode = DaoEditMode::None;
    m_pos = p;
}

int CDaoRecordset::GetFieldCount() const {
    requireOpen();
    return static_cast<int>(m_columns.size());
}

CDaoFieldInfo CDaoRecordset::GetFieldInfo(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    const auto& c = m_columns[static_cast<size_t>(index)];
    CDaoFieldInfo info;
    info.m_strName = c.name;
    info.m_nType = c.type;
    info.m_lSize = c.size;
    return info;
}

std::string CDaoRecordset::GetFieldTable(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    return m_columns[static_cast<size_t>(index)].table;
}

int CDaoRecordset::findField(const std::string& name) const {
    requireOpen();
    const auto dot = name.find('.');
    const int n = static_cast<int>(m_columns.size());
    if (dot != std::string::npos) {
        const std::string table = name.substr(0, dot);
        const std::string column = name.substr(dot + 1);
        for (int i = 0; i < n; ++i) {
            const auto& c = m_columns[static_cast<size_t>(i)];
            if (dao::detail::equalsNoCase(c.table, table) &&
                (dao::detail::equalsNoCase(c.name, column) ||
                 dao::detail::equalsNoCase(c.origin, column)))
                return i;
        }
    }
    // A whole name: the result column's name first, then the column it came from.
    for (int i = 0; i < n; ++i)
        if (dao::detail::equalsNoCase(m_columns[static_cast<size_t>(i)].name, name))
            return i;
    for (int i = 0; i < n; ++i)
        if (dao::detail::equalsNoCase(m_columns[static_cast<size_t>(i)].origin, name))
            return i;
    throw CDaoException(daoerr::kItemNotFound,
                        "Item '" + name.substr(0, 64) + "' not found in this collection.");
}

void CDaoRecordset::requireCurrent() const {
    requireOpen();
    if (m_pos < 0 || m_pos >= static_cast<long>(m_rows.size()) ||
        m_deleted[static_cast<size_t>(m_pos)])
        noCurrent();
}

COleVariant CDaoRecordset::GetFieldValue(const std::string& name) const {
    return GetFieldValue(findField(name));
}

COleVariant CDaoRecordset::GetFieldValue(int index) const {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    if (m_mode != DaoEditMode::None)
        return m_pending[static_cast<size_t>(index)];
    requireCurrent();
    return m_rows[static_cast<size_t>(m_pos)][static_cast<size_t>(index)];
}

void CDaoRecordset::AddNew() {
    requireOpen();
    if (!CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    m_pending.assign(m_columns.size(), COleVariant::Null());
    m_changed.assign(m_columns.size(), false);
    m_mode = DaoEditMode::AddNew;
}

void CDaoRecordset::Edit() {
    requireOpen();
    if (!CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    requireCurrent();
    m_pending = m_rows[static_cast<size_t>(m_pos)];
    m_changed.assign(m_columns.size(), false);
    m_mode = DaoEditMode::Edit;
}

void CDaoRecordset::SetFieldValue(const std::string& name, const COleVariant& value) {
    SetFieldValue(findField(name), value);
}

void CDaoRecordset::SetFieldValue(int index, const COleVariant& value) {
    requireOpen();
    if (m_mode == DaoEditMode::None)
        throw CDaoException(daoerr::kNoEdit, "Update or CancelUpdate without AddNew or Edit.");
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
    const auto& c = m_columns[static_cast<size_t>(index)];
    if (c.origin.empty())
        throw CDaoException(daoerr::kNotUpdatable, "Field '" + c.name + "' is not updatable.");
    m_pending[static_cast<size_t>(index)] = dao::detail::convertForType(value, c.type, c.size);
    m_changed[static_cast<size_t>(index)] = true;
}

void CDaoRecordset::Update() {
    requireOpen();
    if (m_mode == DaoEditMode::None)
        throw CDaoException(daoerr::kNoEdit, "Update or CancelUpdate without AddNew or Edit.");
    sqlite3* db = m_db->handle();
    const std::string table = DaoQuoteName(m_baseTable);
    std::vector<COleVariant> values;
    std::string names;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i])
            continue;
        if (!names.empty())
            names += ", ";
        names += DaoQuoteName(m_columns[i].origin);
        values.push_back(m_pending[i]);
    }
    std::int64_t rowid = 0;
    if (m_mode == DaoEditMode::AddNew) {
        std::string sql;
        if (values.empty()) {
            sql = "INSERT INTO " + table + " DEFAULT VALUES";
        } else {
            std::string marks;
            for (std::size_t i = 0; i < values.size(); ++i) marks += i == 0 ? "?" : ", ?";
            sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        }
        Statement st(db, sql);
        st.bind(values);
        while (st.step()) {
        }
        rowid = sqlite3_last_insert_rowid(db);
    } else {
        rowid = m_rowids[static_cast<size_t>(m_pos)];
        if (!values.empty()) {
            std::string sets;
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                if (!m_changed[i])
                    continue;
                if (!sets.empty())
                    sets += ", ";
                sets += DaoQuoteName(m_columns[i].origin) + " = ?";
            }
            values.push_back(COleVariant::Null());
            Statement st(db, "UPDATE " + table + " SET " + sets + " WHERE rowid = ?");
            st.bind(values);
            sqlite3_bind_int64(st.get(), static_cast<int>(values.size()), rowid);
            while (st.step()) {
            }
        }
    }
    // Read the stored row back, so that defaults and conversions show as the file holds them.
    std::string cols;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            cols += ", ";
        cols += m_columns[i].origin.empty() ? "NULL" : DaoQuoteName(m_columns[i].origin);
    }
    Statement st(db, "SELECT " + cols + " FROM " + table + " WHERE rowid = ?");
    sqlite3_bind_int64(st.get(), 1, rowid);
    std::vector<COleVariant> row;
    if (st.step()) {
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            row.push_back(
                dao::detail::readColumn(st.get(), static_cast<int>(i), m_columns[i].type));
    } else {
        row = m_pending;
    }
    if (m_mode == DaoEditMode::AddNew) {
        m_rows.push_back(std::move(row));
        m_rowids.push_back(rowid);
        m_deleted.push_back(false);
    } else {
        m_rows[static_cast<size_t>(m_pos)] = std::move(row);
    }
    m_mode = DaoEditMode::None;
    m_pending.clear();
    m_changed.clear();
}

void CDaoRecordset::CancelUpdate() {
    m_mode = DaoEditMode::None;
    m_pending.clear();
    m_changed.clear();
}

void CDaoRecordset::Delete() {
    requireOpen();
    if (!CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    requireCurrent();
    Statement st(m_db->handle(), "DELETE FROM " + DaoQuoteName(m_baseTable) + " WHERE rowid = ?");
    sqlite3_bind_int64(st.get(), 1, m_rowids[static_cast<size_t>(m_pos)]);
    while (st.step()) {
    }
    m_deleted[static_cast<size_t>(m_pos)] = true;
    m_mode = DaoEditMode::None;
}
