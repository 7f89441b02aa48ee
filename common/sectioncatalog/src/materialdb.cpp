// Material catalogues: types, grade names and grade rows. Grade names are bound values.

#include <string>

#include "catalogfields.h"
#include "sectioncatalog/materialdb.h"

using sectioncatalog::cstring;
using sectioncatalog::fromUtf8;
using sectioncatalog::takeDouble;
using sectioncatalog::takeLong;
using sectioncatalog::takeShort;
using sectioncatalog::takeText;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

const char* const kFirstValues[ZEFTDBMaterialData::kBlockValues] = {
    "E",   "NU",      "LX",         "RO",        "RE",        "RE_AXCOMP",  "CS",      "RT",
    "E_5", "E_TRANS", "RE_BENDING", "RE_AXTENS", "RE_TRTENS", "RE_TRCOMPR", "RE_SHEAR"};
const char* const kSecondValues[ZEFTDBMaterialData::kBlockValues] = {
    "DAMPCOEF",    "BC71_CTG",      "BC71_REFR", "PN_E_TRANS", "PN_E_ADITIONAL",
    "BC71_NATURE", "BC71_HUMIDITY", "BC_OK",     "PN_OK",      "EC_OK",
    "EC_DEFORMAT", "PN_DEFORMAT",   "GMEAN",     "RESERVE",    "KIRCHOFF"};

std::wstring trimmed(const std::wstring& text) {
    const wchar_t* blanks = L" \t\r\n\f\v";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::wstring::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

}  // namespace

ZEFTDBMaterial::ZEFTDBMaterial() : ZEFTDBBaseData(CFG_DATA_MATERIALS) {
    for (const wchar_t* name : {L"", L"STEEL", L"CONCRETE", L"ALUMINIUM", L"WOOD", L"USER"}) {
        typeNames.Add(name);
    }
}

ZEFTDBMaterial::~ZEFTDBMaterial() = default;

bool ZEFTDBMaterial::setMaterialDB(const CString& name) {
    return isSafeCatalogueName(name) && setDB(CString(L"Rmat") + name);
}

bool ZEFTDBMaterial::getMaterialDBList(CStringArray& list, const wchar_t* filter) {
    return getDBList(L"Rmat*", list, filter);
}

bool ZEFTDBMaterial::getMaterialList(CStringArray& list) {
    list.RemoveAll();
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT DISTINCT TYPE FROM MATERIALS ORDER BY TYPE");
        rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue("TYPE");
            if (v.vt == VT_I2) {
                list.Add(TypeToMaterial(v.iVal));
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBMaterial::getMaterialGradeList(int type, CStringArray& list) {
    list.RemoveAll();
    if (type < 1) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT NAME FROM MATERIALS ORDER BY NAME;");
        rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue("NAME");
            if (v.vt == VT_BSTR) {
                list.Add(cstring(fromUtf8(v.strVal)));
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBMaterial::getMaterialGradeList(const CString& type, CStringArray& list) {
    return getMaterialGradeList(MaterialToType(type), list);
}

bool ZEFTDBMaterial::getMaterialGradeListExt(int type, CStringArray& list) {
    list.RemoveAll();
    if (type < 1) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot,
                "SELECT NAME,SECOND_NAME FROM MATERIALS ORDER BY NAME,SECOND_NAME;");
        rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant name = rs.GetFieldValue("NAME");
            if (name.vt != VT_BSTR) {
                continue;
            }
            std::wstring entry = fromUtf8(name.strVal);
            const COleVariant second = rs.GetFieldValue("SECOND_NAME");
            if (second.vt == VT_BSTR) {
                const std::wstring text = trimmed(fromUtf8(second.strVal));
                if (!text.empty()) {
                    entry += L" (" + text + L")";
                }
            }
            list.Add(cstring(entry));
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBMaterial::getMaterialGradeListExt(const CString& type, CStringArray& list) {
    return getMaterialGradeListExt(MaterialToType(type), list);
}

bool ZEFTDBMaterial::getMaterialData(int type, const CString& grade, ZEFTDBMaterialData* data) {
    if (type < 0) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT * FROM MATERIALS WHERE NAME=?;",
                {COleVariant(utf8(grade))});
        const bool found = !rs.IsEOF();
        if (found && data != nullptr) {
            takeLong(rs, "ID", data->id);
            takeText(rs, "NAME", data->name);
            takeText(rs, "SECOND_NAME", data->secondName);
            takeText(rs, "DESCRIPTION", data->description);
            takeShort(rs, "TYPE", data->type);
            takeShort(rs, "THERM", data->thermal);
            takeShort(rs, "DEFMAT", data->defaultMaterial);
            for (int i = 0; i < ZEFTDBMaterialData::kBlockValues; ++i) {
                takeDouble(rs, kFirstValues[i], data->firstValues[i]);
            }
            takeShort(rs, "COLOR", data->colour);
            for (int i = 0; i < ZEFTDBMaterialData::kBlockValues; ++i) {
                takeDouble(rs, kSecondValues[i], data->secondValues[i]);
            }
        }
        rs.Close();
        return found;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBMaterial::getMaterialData(const CString& type, const CString& grade,
                                     ZEFTDBMaterialData* data) {
    return getMaterialData(MaterialToType(type), grade, data);
}

int ZEFTDBMaterial::MaterialToType(const CString& name) const {
    const std::wstring text = wide(name);
    for (INT_PTR i = 0; i < typeNames.GetSize(); ++i) {
        if (wide(typeNames.GetAt(i)) == text) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

const CString& ZEFTDBMaterial::TypeToMaterial(int type) const {
    return typeNames.GetAt(type >= 1 && type < typeNames.GetSize() ? type : 0);
}
