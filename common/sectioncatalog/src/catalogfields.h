#pragma once
// Reading helpers shared by the fastener, material, value-list and user-object accessors: a
// field takes a column's value only when the value has the column's own kind, and numbers a
// query selects by are bound as the catalogue would hold them.

#include <dao/dao.h>
#include <mfc/cstring.h>
#include <qvhost/dbdefs.h>

#include <charconv>
#include <cmath>
#include <string>

#include "cataloguetext.h"

namespace sectioncatalog {

// The unit of one column, from the optional table Descriptions: imperial only for exactly "in".
QvDb::MeasurementValue readCatalogueUnit(CDaoDatabase& db, const char* table, const char* field);

// The column's value; empty (no kind) when the result has no such column.
inline COleVariant fieldValue(const CDaoRecordset& rs, const char* column) {
    try {
        return rs.GetFieldValue(column);
    } catch (const CDaoException& e) {
        if (e.GetErrorCode() == daoerr::kItemNotFound) {
            return COleVariant();
        }
        throw;
    }
}

template <class T>
inline void takeLong(const CDaoRecordset& rs, const char* column, T& out) {
    const COleVariant v = fieldValue(rs, column);
    if (v.vt == VT_I4) {
        out = static_cast<T>(v.lVal);
    }
}
template <class T>
inline void takeShort(const CDaoRecordset& rs, const char* column, T& out) {
    const COleVariant v = fieldValue(rs, column);
    if (v.vt == VT_I2) {
        out = static_cast<T>(v.iVal);
    }
}
inline void takeDouble(const CDaoRecordset& rs, const char* column, double& out) {
    const COleVariant v = fieldValue(rs, column);
    if (v.vt == VT_R8) {
        out = v.dblVal;
    }
}
inline void takeBool(const CDaoRecordset& rs, const char* column, bool& out) {
    const COleVariant v = fieldValue(rs, column);
    if (v.vt == VT_BOOL) {
        out = v.boolVal != 0;
    }
}
template <class Text>
inline void takeText(const CDaoRecordset& rs, const char* column, Text& out) {
    const COleVariant v = fieldValue(rs, column);
    if (v.vt == VT_BSTR) {
        out = Text(fromUtf8(v.strVal).c_str());
    }
}

// The number as a six-decimal text would give it back, whatever the locale: the value a
// catalogue query matches by equality. Not finite stays as it is (it matches nothing).
inline double sixDecimals(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[400];
    const auto w =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (w.ec != std::errc()) {
        return value;
    }
    double back = value;
    (void)std::from_chars(buffer, w.ptr, back);
    return back;
}

// The text up to the first line feed, carriage return or tab.
inline std::wstring cutAtBreak(const std::wstring& text) {
    return text.substr(0, text.find_first_of(L"\n\r\t"));
}

}  // namespace sectioncatalog
