// Value lists: the metric and imperial entries of one list file.

#include <string>

#include "catalogfields.h"
#include "sectioncatalog/valuelistdb.h"

using sectioncatalog::fromUtf8;

namespace {

bool takeValue(const COleVariant& v, double& out) {
    if (v.vt != VT_R8) {
        return false;
    }
    out = v.dblVal;
    return true;
}

bool takeValue(const COleVariant& v, ZEFTString& out) {
    if (v.vt != VT_BSTR) {
        return false;
    }
    out = ZEFTString(fromUtf8(v.strVal));
    return true;
}

template <class T>
bool readList(CDaoDatabase& db, QvArray<T>& values, bool sorted, QvDb::MeasurementValue units,
              QvArray<T>* data) {
    values.setLogicalLength(0);
    if (!db.IsOpen()) {
        return false;
    }
    try {
        std::string sql = "SELECT DISTINCT * FROM List";
        if (units == QvDb::kEnglish) {
            sql += "E";
        }
        if (sorted) {
            sql += " ORDER BY Value";
        }
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            T value{};
            if (!takeValue(rs.GetFieldValue("Value"), value)) {
                continue;
            }
            if (data != nullptr) {
                T companion{};
                try {
                    if (!takeValue(rs.GetFieldValue("Data"), companion)) {
                        continue;
                    }
                } catch (...) {
                    continue;
                }
                data->append(companion);
            }
            values.append(value);
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

ZEFTDBList::ZEFTDBList() : ZEFTDBBaseData(CFG_DATA_PROFILES) {}
ZEFTDBList::~ZEFTDBList() = default;

bool ZEFTDBList::setListDB(const CString& name) {
    return isSafeCatalogueName(name) && setDB(name + L"List");
}

bool ZEFTDBList::getListDBList(CStringArray& names, const wchar_t* filter) {
    return getDBList(L"*List", names, filter);
}

bool ZEFTDBList::getList(QvArray<double>& values, bool sorted, QvDb::MeasurementValue units,
                         QvArray<double>* data) {
    return readList(database, values, sorted, units, data);
}

bool ZEFTDBList::getList(QvArray<ZEFTString>& values, bool sorted, QvDb::MeasurementValue units,
                         QvArray<ZEFTString>* data) {
    return readList(database, values, sorted, units, data);
}
