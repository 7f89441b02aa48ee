#include "internal.h"

using dao::detail::Statement;

namespace {
bool hasPropertyTable(sqlite3* db) {
    Statement st(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    st.bind({COleVariant(dao::detail::kPropertyTable)});
    return st.step();
}

[[noreturn]] void notFound(const std::string& name) {
    throw CDaoException(daoerr::kItemNotFound,
                        "Property '" + name.substr(0, 64) + "' not found in this collection.");
}
}  // namespace

std::vector<CDaoPropertyInfo> CDaoProperties::fixed() const {
    if (m_custom)
        return {};
    return {
        {"Name", dbText, COleVariant(m_db->GetName())},
        {"Connect", dbText, COleVariant(m_db->GetConnect())},
        {"Transactions", dbBoolean, COleVariant::Boolean(true)},
        {"Updatable", dbBoolean, COleVariant::Boolean(m_db->CanUpdate())},
        {"Version", dbText, COleVariant(sqlite3_libversion())},
        {"RecordsAffected", dbLong, COleVariant(m_db->GetRecordsAffected())},
    };
}

int CDaoProperties::GetCount() const {
    m_db->requireOpen();
    int count = static_cast<int>(fixed().size());
    if (!hasPropertyTable(m_db->handle()))
        return count;
    Statement st(m_db->handle(), std::string("SELECT count(*) FROM ") +
                                     dao::detail::kPropertyTable + " WHERE scope = ?");
    st.bind({COleVariant(m_custom ? 1 : 0)});
    if (st.step())
        count += sqlite3_column_int(st.get(), 0);
    return count;
}

CDaoPropertyInfo CDaoProperties::GetInfo(int index) const {
    m_db->requireOpen();
    auto fixedOnes = fixed();
    if (index >= 0 && index < static_cast<int>(fixedOnes.size()))
        return fixedOnes[static_cast<size_t>(index)];
    const int rest = index - static_cast<int>(fixedOnes.size());
    if (rest >= 0 && hasPropertyTable(m_db->handle())) {
        Statement st(m_db->handle(), std::string("SELECT name, type, value FROM ") +
                                         dao::detail::kPropertyTable +
                                         " WHERE scope = ? ORDER BY rowid LIMIT 1 OFFSET ?");
        st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(rest)});
        if (st.step()) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            auto type = static_cast<short>(sqlite3_column_int(st.get(), 1));
            return {p ? p : "", type, dao::detail::readColumn(st.get(), 2, type)};
        }
    }
    throw CDaoException(daoerr::kItemNotFound, "Item not found in this collection.");
}

bool CDaoProperties::Exists(const std::string& name) const {
    m_db->requireOpen();
    for (const auto& f : fixed())
        if (dao::detail::equalsNoCase(f.name, name))
            return true;
    if (!hasPropertyTable(m_db->handle()))
        return false;
    Statement st(m_db->handle(), std::string("SELECT 1 FROM ") + dao::detail::kPropertyTable +
                                     " WHERE scope = ? AND name = ?");
    st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(name)});
    return st.step();
}

COleVariant CDaoProperties::GetValue(const std::string& name) const {
    m_db->requireOpen();
    for (const auto& f : fixed())
        if (dao::detail::equalsNoCase(f.name, name))
            return f.value;
    if (hasPropertyTable(m_db->handle())) {
        Statement st(m_db->handle(), std::string("SELECT type, value FROM ") +
                                         dao::detail::kPropertyTable +
                                         " WHERE scope = ? AND name = ?");
        st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(name)});
        if (st.step()) {
            auto type = static_cast<short>(sqlite3_column_int(st.get(), 0));
            return dao::detail::readColumn(st.get(), 1, type);
        }
    }
    notFound(name);
}

short CDaoProperties::GetType(const std::string& name) const {
    m_db->requireOpen();
    for (const auto& f : fixed())
        if (dao::detail::equalsNoCase(f.name, name))
            return f.type;
    if (hasPropertyTable(m_db->handle())) {
        Statement st(m_db->handle(), std::string("SELECT type FROM ") +
                                         dao::detail::kPropertyTable +
                                         " WHERE scope = ? AND name = ?");
        st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(name)});
        if (st.step())
            return static_cast<short>(sqlite3_column_int(st.get(), 0));
    }
    notFound(name);
}

void CDaoProperties::SetValue(const std::string& name, const COleVariant& value) {
    m_db->requireOpen();
    for (const auto& f : fixed())
        if (dao::detail::equalsNoCase(f.name, name))
            throw CDaoException(daoerr::kPropertyReadOnly,
                                "Property '" + f.name + "' is read-only.");
    const short type = GetType(name);
    if (!m_db->CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    COleVariant stored = dao::detail::convertForType(value, type, 0);
    Statement st(m_db->handle(), std::string("UPDATE ") + dao::detail::kPropertyTable +
                                     " SET value = ? WHERE scope = ? AND name = ?");
    st.bind({stored, COleVariant(m_custom ? 1 : 0), COleVariant(name)});
    while (st.step()) {
    }
}

void CDaoProperties::Create(const std::string& name, short type, const COleVariant& value) {
    m_db->requireOpen();
    if (!DaoIsValidName(name))
        throw CDaoException(daoerr::kInvalidName,
                            "'" + name.substr(0, 64) + "' isn't a valid name.");
    (void)dao::detail::declFromType(type, 0);  // refuses an unknown type
    if (Exists(name))
        throw CDaoException(daoerr::kAlreadyExists, "Property '" + name + "' already exists.");
    if (!m_db->CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    COleVariant stored = dao::detail::convertForType(value, type, 0);
    m_db->ensurePropertyTable();
    Statement st(m_db->handle(), std::string("INSERT INTO ") + dao::detail::kPropertyTable +
                                     " (scope, name, type, value) VALUES (?, ?, ?, ?)");
    st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(name), COleVariant(std::int32_t{type}),
             stored});
    while (st.step()) {
    }
}

void CDaoProperties::Delete(const std::string& name) {
    m_db->requireOpen();
    for (const auto& f : fixed())
        if (dao::detail::equalsNoCase(f.name, name))
            throw CDaoException(daoerr::kPropertyReadOnly,
                                "Property '" + f.name + "' cannot be deleted.");
    (void)GetType(name);
    if (!m_db->CanUpdate())
        throw CDaoException(daoerr::kNotUpdatable,
                            "Cannot update. Database or object is read-only.");
    Statement st(m_db->handle(), std::string("DELETE FROM ") + dao::detail::kPropertyTable +
                                     " WHERE scope = ? AND name = ?");
    st.bind({COleVariant(m_custom ? 1 : 0), COleVariant(name)});
    while (st.step()) {
    }
}
