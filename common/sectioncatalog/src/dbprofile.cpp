// Profile catalogue queries: families, sizes, descriptions, records and the unit factor. Every
// name and number a query selects by is a bound parameter.

#include <sharedmodel/catalogrecords.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "cataloguetext.h"
#include "profilecolumns.h"
#include "sectioncatalog/dbprofile.h"

using sectioncatalog::appendArray;
using sectioncatalog::clearArray;
using sectioncatalog::cstring;
using sectioncatalog::fromUtf8;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

// The column's value; empty when an older catalogue has no such column.
COleVariant columnValue(const CDaoRecordset& rs, const char* column) {
    try {
        return rs.GetFieldValue(column);
    } catch (const CDaoException& e) {
        if (e.GetErrorCode() == daoerr::kItemNotFound) {
            return COleVariant();
        }
        throw;
    }
}

// The field reading rule: a field takes its column's value only when the value has the
// column's own kind; anything else (in practice Null) leaves the field as it was.
void readLong(const CDaoRecordset& rs, const char* column, Qv::Int32& out) {
    const COleVariant v = columnValue(rs, column);
    if (v.vt == VT_I4) {
        out = v.lVal;
    }
}
void readShort(const CDaoRecordset& rs, const char* column, Qv::Int16& out) {
    const COleVariant v = columnValue(rs, column);
    if (v.vt == VT_I2) {
        out = v.iVal;
    }
}
void readDouble(const CDaoRecordset& rs, const char* column, double& out) {
    const COleVariant v = columnValue(rs, column);
    if (v.vt == VT_R8) {
        out = v.dblVal;
    }
}
void readBool(const CDaoRecordset& rs, const char* column, bool& out) {
    const COleVariant v = columnValue(rs, column);
    if (v.vt == VT_BOOL) {
        out = v.boolVal != 0;
    }
}
// nullEmpties: a Null empties the field (the section text and the script).
void readText(const CDaoRecordset& rs, const char* column, ZEFTString& out,
              bool nullEmpties = false) {
    const COleVariant v = columnValue(rs, column);
    if (v.vt == VT_BSTR) {
        out = ZEFTString(fromUtf8(v.strVal));
    } else if (nullEmpties && v.vt == VT_NULL) {
        out.Empty();
    }
}

// A dimension part as a query value: the whole text must be one finite number.
bool dimensionValue(const CString& text, double& value) {
    std::string narrow;
    for (const wchar_t c : wide(text)) {
        if (c > 0x7F) {
            return false;
        }
        narrow += static_cast<char>(c);
    }
    std::size_t begin = narrow.find_first_not_of(" \t");
    const std::size_t end = narrow.find_last_not_of(" \t");
    if (begin == std::string::npos) {
        return false;
    }
    const char* first = narrow.data() + begin;
    const char* last = narrow.data() + end + 1;
    if (*first == '+') {
        ++first;
    }
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.' || *first == '-')) {
        return false;
    }
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

const char* const kSectionColumns[ZEFTDBProfileData::kSectionValues] = {
    "MASS", "SURF", "H",   "B",   "EA",   "ES",       "RA",       "RS",   "GAP",
    "SX",   "SY",   "SZ",  "IX",  "IY",   "IZ",       "IOMEGA",   "VY",   "VPY",
    "VZ",   "VPZ",  "MSY", "MSZ", "TORS", "SHEAR_QY", "SHEAR_QZ", "GAMMA"};
const char* const kPlateColumns[ZEFTDBProfileData::kPlateValues] = {
    "B_2", "ES_2", "P1_L", "P1_T", "P2_L", "P2_T", "P3_L", "P3_T", "P4_L", "P4_T"};

}  // namespace

namespace sectioncatalog {
const char* const* profileSectionColumns() {
    return kSectionColumns;
}
const char* const* profilePlateColumns() {
    return kPlateColumns;
}
}  // namespace sectioncatalog

ZEFTDBProfile::ZEFTDBProfile() : ZEFTDBBaseData(CFG_DATA_PROFILES) {}

ZEFTDBProfile::~ZEFTDBProfile() = default;

bool ZEFTDBProfile::setProfileDB(const CString& name) {
    if (!isSafeCatalogueName(name) || !setDB(name + L"pro")) {
        return false;
    }
    const eVersion version = CheckDBFormat();
    if (version == kCurrent) {
        return true;
    }
    if (version == kNoScripts || version == kOldest) {
        return ConvertToKORD(version);
    }
    try {
        database.Close();
    } catch (...) {
    }
    return false;
}

bool ZEFTDBProfile::getProfileDBList(CStringArray& names, const wchar_t* filter) {
    return getDBList(CString(L"*pro"), names, filter);
}

ZEFTDBProfile::eVersion ZEFTDBProfile::CheckDBFormat() {
    if (!database.IsOpen()) {
        return kNoCatalogue;
    }
    // One listing of the tables answers the three existence tests.
    bool shape = false;
    bool section = false;
    bool profile = false;
    try {
        for (const std::string& table : database.GetTableDefNames()) {
            const std::wstring name = fromUtf8(table);
            shape = shape || sectioncatalog::equalNoCase(name, L"shape");
            section = section || sectioncatalog::equalNoCase(name, L"Section");
            profile = profile || sectioncatalog::equalNoCase(name, L"Profile");
        }
    } catch (...) {
        return kNoCatalogue;
    }
    if (!shape) {
        return kNoCatalogue;
    }
    if (section) {
        return isTableEmpty(database, L"Section") ? kNoScripts : kCurrent;
    }
    return profile ? kOldest : kNoScripts;
}

bool ZEFTDBProfile::getProfileShapeList(CStringArray& names, QvArray<int>* types) {
    try {
        clearArray(names);
        if (types != nullptr) {
            types->setLogicalLength(0);
        }
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot,
                "SELECT DISTINCT NAME, SHAPE_TYPE FROM Shape ORDER BY NAME, SHAPE_TYPE;");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant name = rs.GetFieldValue(0);
            if (name.vt != VT_BSTR) {
                continue;
            }
            appendArray(names, fromUtf8(name.strVal));
            if (types != nullptr) {
                const COleVariant type = rs.GetFieldValue(1);
                types->append(type.vt == VT_I2 ? type.iVal : -1);
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

CString ZEFTDBProfile::getProfileShapeDescription(const CString& family) {
    try {
        if (!database.IsOpen() || !isTableExist(database, L"ProfileName")) {
            return CString(L"");
        }
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT DESCRIPTION FROM ProfileName WHERE SHAPE = ?;",
                {COleVariant(utf8(family))});
        if (rs.IsEOF()) {
            return CString(L"");
        }
        const COleVariant text = rs.GetFieldValue(0);
        return text.vt == VT_BSTR ? cstring(fromUtf8(text.strVal)) : CString(L"");
    } catch (...) {
        return CString(L"");
    }
}

bool ZEFTDBProfile::getProfileDimList(const CString& family, CStringArray& dims, int shapeType) {
    try {
        clearArray(dims);
        CDaoRecordset rs(&database);
        std::vector<COleVariant> params{COleVariant(utf8(family))};
        std::string sql = "SELECT DIM1, DIM2, DIM3 FROM Shape WHERE NAME = ?";
        if (shapeType >= 0) {
            sql += " AND Shape.SHAPE_TYPE = ?";
            params.emplace_back(static_cast<std::int32_t>(shapeType));
        }
        sql += " ORDER BY DIM1, DIM2, DIM3;";
        rs.Open(dbOpenSnapshot, sql, params);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant d1 = rs.GetFieldValue(0);
            const COleVariant d2 = rs.GetFieldValue(1);
            const COleVariant d3 = rs.GetFieldValue(2);
            if (d1.vt != VT_R8 || d2.vt != VT_R8 || d3.vt != VT_R8) {
                continue;
            }
            appendArray(dims, wide(DimsToString(d1.dblVal, d2.dblVal, d3.dblVal)));
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBProfile::getProfileData(const CString& family, const CString& dims,
                                   ZEFTDBProfileData* record) {
    try {
        CString t1;
        CString t2;
        CString t3;
        StringToDims(dims, t1, t2, t3);
        double d[3] = {0.0, 0.0, 0.0};
        if (!dimensionValue(t1, d[0]) || !dimensionValue(t2, d[1]) || !dimensionValue(t3, d[2])) {
            return false;
        }
        CDaoRecordset rs(&database);
        rs.Open(
            dbOpenSnapshot,
            "SELECT * FROM Shape LEFT JOIN Section ON Shape.SHAPE_TYPE = Section.SHAPE_TYPE "
            "WHERE Shape.NAME = ? AND Shape.DIM1 = ? AND Shape.DIM2 = ? AND Shape.DIM3 = ? "
            "ORDER BY Shape.ID, Section.ID;",
            {COleVariant(utf8(family)), COleVariant(d[0]), COleVariant(d[1]), COleVariant(d[2])});
        const bool found = !rs.IsEOF();
        if (!found || record == nullptr) {
            rs.Close();
            return found;
        }
        ZEFTDBProfileData& r = *record;
        readLong(rs, "Shape.ID", r.shapeId);
        readLong(rs, "Section.ID", r.sectionId);
        readText(rs, "NAME", r.name);
        readDouble(rs, "DIM1", r.dimensions[0]);
        readDouble(rs, "DIM2", r.dimensions[1]);
        readDouble(rs, "DIM3", r.dimensions[2]);
        readShort(rs, "Shape.SHAPE_TYPE", r.shapeType);
        for (int i = 0; i < ZEFTDBProfileData::kSectionValues; ++i) {
            readDouble(rs, kSectionColumns[i], r.sectionValues[i]);
        }
        readText(rs, "SYMBOL", r.symbol, true);
        readDouble(rs, "A_1", r.furtherValues[0]);
        readDouble(rs, "A_2", r.furtherValues[1]);
        readBool(rs, "HAS_MATS", r.hasMaterials);
        readText(rs, "MATERIALS", r.materials);
        readText(rs, "POINTS", r.points);
        readBool(rs, "IS_THIN", r.isThin);
        for (int i = 0; i < ZEFTDBProfileData::kPlateValues; ++i) {
            readDouble(rs, kPlateColumns[i], r.plateValues[i]);
        }
        readText(rs, "PDL_SCRIPT", r.script, true);
        if (!r.symbol.IsEmpty()) {
            (void)Kalvo2PDL(record);
        }
        readBool(rs, "IS_SYMMETRIC", r.isSymmetric);
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

double ZEFTDBProfile::getCrossFactor(const CString& target, CStringArray* units) {
    std::wstring unit;
    COleVariant value;
    if (units != nullptr) {
        clearArray(*units);
        for (const wchar_t* name : {L"unit_long", L"unit_weight"}) {
            if (getDBProperty(name, value) && value.vt == VT_BSTR) {
                appendArray(*units, fromUtf8(value.strVal));
            }
        }
    }
    if (getDBProperty(L"unit_sect", value) && value.vt == VT_BSTR) {
        unit = fromUtf8(value.strVal);
        if (units != nullptr) {
            units->InsertAt(0, cstring(unit));
        }
    }
    return calcCrossFactor(cstring(unit), target);
}
