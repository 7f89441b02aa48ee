#include "internal.h"
#include "sqltext.h"

void CDaoQueryDef::Create(const std::string& name, const std::string& sql) {
    (void)name;
    Close();
    if (m_db == nullptr || !m_db->IsOpen())
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    m_names = dao::detail::parameterNames(sql);
    std::string target, select;
    // Compiling now reports a bad statement where it is defined, as DAO does.
    dao::detail::Statement check(
        m_db->handle(),
        DaoTranslateSql(dao::detail::splitSelectInto(sql, target, select) ? select : sql));
    m_sql = sql;
    m_values.assign(m_names.size(), COleVariant());
    m_set.assign(m_names.size(), false);
    m_open = true;
}

void CDaoQueryDef::Close() {
    m_open = false;
    m_sql.clear();
    m_names.clear();
    m_values.clear();
    m_set.clear();
}

int CDaoQueryDef::GetParameterCount() const {
    return static_cast<int>(m_names.size());
}

namespace {
std::string bare(const std::string& name) {
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$'))
        return name.substr(1);
    return name;
}
}  // namespace

void CDaoQueryDef::SetParamValue(const std::string& name, const COleVariant& value) {
    bool found = false;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (!dao::detail::equalsNoCase(bare(m_names[i]), bare(name)))
            continue;
        m_values[i] = value;
        m_set[i] = true;
        found = true;
    }
    if (!found)
        throw CDaoException(daoerr::kItemNotFound,
                            "Parameter '" + name.substr(0, 64) + "' not found in this collection.");
}

COleVariant CDaoQueryDef::GetParamValue(const std::string& name) const {
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (dao::detail::equalsNoCase(bare(m_names[i]), bare(name)))
            return m_values[i];
    throw CDaoException(daoerr::kItemNotFound,
                        "Parameter '" + name.substr(0, 64) + "' not found in this collection.");
}

std::vector<COleVariant> CDaoQueryDef::boundValues() const {
    if (!m_open)
        throw CDaoException(daoerr::kNotOpen, "Object is invalid or not set.");
    for (std::size_t i = 0; i < m_set.size(); ++i)
        if (!m_set[i])
            throw CDaoException(daoerr::kTooFewParameters, "Too few parameters. Expected " +
                                                               std::to_string(m_set.size()) + ".");
    return m_values;
}

void CDaoQueryDef::Execute(int options) {
    m_db->Execute(m_sql, boundValues(), options);
}
