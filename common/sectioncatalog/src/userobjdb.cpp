// User-object catalogues: categories, translations, objects and their extra parameters. Names
// and languages are bound values; writes run in one transaction and the catalogue is read-only
// again on every way out.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogfields.h"
#include "sectioncatalog/userobjdb.h"

using sectioncatalog::cstring;
using sectioncatalog::cutAtBreak;
using sectioncatalog::equalNoCase;
using sectioncatalog::fieldValue;
using sectioncatalog::fromUtf8;
using sectioncatalog::takeBool;
using sectioncatalog::takeDouble;
using sectioncatalog::takeLong;
using sectioncatalog::upper;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

constexpr std::size_t kTextLimit = 255;

const char* const kSizeColumns[ZEFTDBUserObjData::kSizeValues] = {
    "SIZEX", "SIZEY", "SIZEZ", "SCALEX", "SCALEY", "SCALEZ", "MASS", "BOLTEXT"};
const char* const kSymbolColumns[ZEFTDBUserObjData::kSymbolFiles] = {"SYM3D", "SYMXY", "SYMXZ",
                                                                     "SYMYZ"};

std::wstring textOf(const COleVariant& v) {
    return v.vt == VT_BSTR ? fromUtf8(v.strVal) : std::wstring();
}

// A language number read from a row: a long of at least 1, else 0 (ignored).
long languageOf(const COleVariant& v) {
    return v.vt == VT_I4 && v.lVal >= 1 ? v.lVal : 0;
}

long resolveLanguage(long lang) {
    return lang < 0 ? static_cast<long>(ZEFTDBUserObjData::currentLang()) : lang;
}

std::wstring cut255(const std::wstring& text) {
    return text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
}

}  // namespace

ZEFTDBUserObj::ZEFTDBUserObj() : ZEFTDBBaseData(CFG_DATA_USEROBJECTS) {}
ZEFTDBUserObj::~ZEFTDBUserObj() = default;

ZEFTDBUserObj::eVersion ZEFTDBUserObj::CheckDBFormat(CDaoDatabase& db) {
    if (!db.IsOpen() || !isTableExist(db, L"UserObjects") ||
        !isTableExist(db, L"ExtraParameters")) {
        return kUnknown;
    }
    COleVariant category;
    return getDBProperty(db, L"UserObjCategory", category) && category.vt == VT_BSTR ? kCurrent
                                                                                     : kUnknown;
}

bool ZEFTDBUserObj::setUserObjDB(const CString& name) {
    if (!setDB(name)) {
        return false;
    }
    if (!database.IsOpen()) {
        return true;
    }
    if (CheckDBFormat(database) == kCurrent) {
        return true;
    }
    database.Close();
    return false;
}

void ZEFTDBUserObj::reopenRemembered(const CString& path) {
    if (!path.IsEmpty()) {
        (void)openDatabase(database, path, true, false);
    }
}

bool ZEFTDBUserObj::getUserObjDBList(CStringArray& list, const wchar_t* filter) {
    try {
        std::vector<std::wstring> pieces;
        if (filter != nullptr) {
            std::wstring text = filter;
            const auto trim = [&text](const wchar_t* set) {
                const std::size_t begin = text.find_first_not_of(set);
                text = begin == std::wstring::npos
                           ? std::wstring()
                           : text.substr(begin, text.find_last_not_of(set) - begin + 1);
            };
            trim(L" \t\r\n");
            trim(L";");
            std::size_t start = 0;
            while (true) {
                const std::size_t at = text.find(L';', start);
                pieces.push_back(text.substr(start, at == std::wstring::npos ? at : at - start));
                if (at == std::wstring::npos) {
                    break;
                }
                start = at + 1;
            }
        }
        if (!getDBList(L"*", list, nullptr)) {
            return false;
        }
        const CString previous = getFullDBName();
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
            if (!setUserObjDB(list.GetAt(i))) {
                list.RemoveAt(i);
                continue;
            }
            if (filter != nullptr) {
                const std::wstring category = wide(Category());
                if (std::find(pieces.begin(), pieces.end(), category) == pieces.end()) {
                    list.RemoveAt(i);
                }
            }
        }
        reopenRemembered(previous);
        return true;
    } catch (...) {
        return false;
    }
}

CString ZEFTDBUserObj::Category() {
    COleVariant value;
    return database.IsOpen() && getDBProperty(L"UserObjCategory", value) && value.vt == VT_BSTR
               ? cstring(fromUtf8(value.strVal))
               : CString(L"");
}

CString ZEFTDBUserObj::Description() {
    COleVariant value;
    return database.IsOpen() && getDBProperty(L"UserObjDescription", value) && value.vt == VT_BSTR
               ? cstring(fromUtf8(value.strVal))
               : CString(L"");
}

bool ZEFTDBUserObj::SetCategory(const CString& text) {
    return database.IsOpen() && setDBProperty(L"UserObjCategory", COleVariant(utf8(text)), dbText);
}

bool ZEFTDBUserObj::SetDescription(const CString& text) {
    return database.IsOpen() &&
           setDBProperty(L"UserObjDescription", COleVariant(utf8(text)), dbText);
}

CString ZEFTDBUserObj::localText(long lang, const char* column, bool category) {
    const auto fallback = [this, category]() { return category ? Category() : Description(); };
    if (!database.IsOpen()) {
        return L"";
    }
    try {
        if (!isTableExist(database, L"Locales")) {
            return fallback();
        }
        lang = resolveLanguage(lang);
        if (lang < 0) {
            return fallback();
        }
        CDaoRecordset rs(&database);
        rs.Open(dbOpenDynaset, "SELECT Locales.* FROM Locales WHERE ((Locales.LANG)=?);",
                {COleVariant(static_cast<std::int32_t>(lang))});
        std::wstring text;
        if (!rs.IsEOF()) {
            text = textOf(rs.GetFieldValue(column));
        }
        rs.Close();
        return text.empty() ? fallback() : cstring(text);
    } catch (...) {
        return fallback();
    }
}

CString ZEFTDBUserObj::LocalCategory(long lang) {
    return localText(lang, "CATEGORY", true);
}

CString ZEFTDBUserObj::LocalDescription(long lang) {
    return localText(lang, "DESCRIPTION", false);
}

bool ZEFTDBUserObj::createLocalesTable() {
    try {
        CDaoTableDef def(&database);
        def.Create("Locales");
        def.CreateField("LANG", dbLong, 4);
        def.CreateField("CATEGORY", dbText, static_cast<long>(kTextLimit));
        def.CreateField("DESCRIPTION", dbText, static_cast<long>(kTextLimit));
        def.Append();
        def.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::setLocalText(const CString& text, long lang, const char* column) {
    lang = resolveLanguage(lang);
    if (lang < 0 || !database.IsOpen()) {
        return false;
    }
    WriteScope write(*this);
    if (!write.begin()) {
        return false;
    }
    try {
        database.BeginTrans();
        try {
            if (!isTableExist(database, L"Locales") && !createLocalesTable()) {
                database.Rollback();
                return false;
            }
            CDaoRecordset rs(&database);
            rs.Open(dbOpenDynaset, "SELECT Locales.* FROM Locales WHERE ((Locales.LANG)=?);",
                    {COleVariant(static_cast<std::int32_t>(lang))});
            if (rs.IsEOF()) {
                rs.AddNew();
                rs.SetFieldValue("LANG", COleVariant(static_cast<std::int32_t>(lang)));
            } else {
                rs.Edit();
            }
            rs.SetFieldValue(column, COleVariant(cut255(wide(text))));
            rs.Update();
            rs.Close();
            database.CommitTrans();
            return true;
        } catch (...) {
            database.Rollback();
            return false;
        }
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::SetLocalCategory(const CString& text, long lang) {
    return setLocalText(text, lang, "CATEGORY");
}

bool ZEFTDBUserObj::SetLocalDescription(const CString& text, long lang) {
    return setLocalText(text, lang, "DESCRIPTION");
}

bool ZEFTDBUserObj::getUserObjCategoryList(CStringArray& categories, CStringArray* locals,
                                           long lang) {
    try {
        categories.RemoveAll();
        if (locals != nullptr) {
            locals->RemoveAll();
        }
        lang = resolveLanguage(lang);
        CStringArray names;
        if (!getDBList(L"*", names, nullptr)) {
            return false;
        }
        const CString previous = getFullDBName();
        for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
            if (!setUserObjDB(names.GetAt(i))) {
                continue;
            }
            const CString category = Category();
            INT_PTR found = -1;
            for (INT_PTR j = categories.GetSize() - 1; j >= 0 && found < 0; --j) {
                if (wide(categories.GetAt(j)) == wide(category)) {
                    found = j;
                }
            }
            if (found >= 0) {
                if (locals != nullptr && wide(locals->GetAt(found)) == wide(category)) {
                    locals->SetAt(found, LocalCategory(lang));
                }
            } else {
                categories.Add(category);
                if (locals != nullptr) {
                    locals->Add(LocalCategory(lang));
                }
            }
        }
        reopenRemembered(previous);
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::getUserObjCategoryLocales(const CString& category,
                                              ZEFTDBUserObjData::Locales& locales) {
    try {
        locales.setLogicalLength(0);
        CStringArray names;
        if (!getUserObjDBList(names, static_cast<const wchar_t*>(category))) {
            return false;
        }
        if (names.IsEmpty()) {
            return true;
        }
        const CString previous = getFullDBName();
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (!setDB(names.GetAt(i)) || !isTableExist(database, L"Locales")) {
                continue;
            }
            CDaoRecordset rs(&database);
            rs.Open(dbOpenDynaset, "SELECT Locales.* FROM Locales;");
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const long lang = languageOf(rs.GetFieldValue("LANG"));
                if (lang < 1) {
                    continue;
                }
                bool known = false;
                for (const auto& locale : locales) {
                    known = known || locale.language == lang;
                }
                if (!known) {
                    locales.append(ZEFTDBUserObjData::Locale(
                        static_cast<Qv::Int32>(lang),
                        cutAtBreak(textOf(rs.GetFieldValue("CATEGORY"))).c_str(), L""));
                }
            }
            rs.Close();
        }
        reopenRemembered(previous);
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::clearLocales() {
    if (!database.IsOpen()) {
        return false;
    }
    if (!isTableExist(database, L"Locales") || isTableEmpty(database, L"Locales")) {
        return true;
    }
    WriteScope write(*this);
    if (!write.begin()) {
        return false;
    }
    try {
        database.Execute("DELETE * FROM Locales;", dbFailOnError);
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::getUserObjNameList(CStringArray& names) {
    names.RemoveAll();
    if (!database.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT NAME FROM UserObjects;");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue("NAME");
            if (v.vt == VT_BSTR) {
                names.Add(cstring(cutAtBreak(fromUtf8(v.strVal))));
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBUserObj::getUserObjData(const CString& name, ZEFTDBUserObjData* data,
                                   QvDb::MeasurementValue units) {
    if (!database.IsOpen()) {
        return false;
    }
    try {
        const std::string key = utf8(cutAtBreak(wide(name)));
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, "SELECT * FROM UserObjects WHERE NAME=?;", {COleVariant(key)});
        if (data == nullptr || rs.IsEOF()) {
            const bool found = !rs.IsEOF();
            rs.Close();
            return data == nullptr && found;
        }
        takeLong(rs, "ID", data->id);
        const COleVariant nameValue = rs.GetFieldValue("NAME");
        if (nameValue.vt == VT_BSTR) {
            data->name = ZEFTString(fromUtf8(nameValue.strVal));
        }
        for (int i = 0; i < ZEFTDBUserObjData::kSizeValues; ++i) {
            takeDouble(rs, kSizeColumns[i], data->sizes[i]);
        }
        for (int i = 0; i < ZEFTDBUserObjData::kSymbolFiles; ++i) {
            const COleVariant v = rs.GetFieldValue(kSymbolColumns[i]);
            if (v.vt == VT_BSTR) {
                const std::wstring path = fromUtf8(v.strVal);
                data->symbolFiles[i] = ZEFTString(wide(extractFileName(path.c_str())));
            } else if (v.vt == VT_NULL) {
                data->symbolFiles[i].Empty();
            }
        }
        takeBool(rs, "SYMMETRY", data->symmetric);
        bool rowMetric = true;
        takeBool(rs, "ISMETRIC", rowMetric);
        rs.Close();
        data->metric = rowMetric;
        const bool wantMetric = units == QvDb::kMetric;
        if (rowMetric && !wantMetric) {
            data->sizes[6] *= 2.204622622;
        } else if (!rowMetric && wantMetric) {
            data->sizes[6] *= 0.45359237;
        }
        data->category = ZEFTString(wide(Category()));
        data->description = ZEFTString(wide(Description()));
        std::wstring catalogue = upper(wide(extractFileName(wide(getFullDBName()).c_str())));
        const std::size_t ext = catalogue.find(L".MDB");
        if (ext != std::wstring::npos) {
            catalogue.erase(ext, 4);
        }
        data->catalogueName = ZEFTString(catalogue);

        data->extraParameters.setLogicalLength(0);
        CDaoRecordset params(&database);
        params.Open(dbOpenDynaset, "SELECT * FROM ExtraParameters WHERE NAME=?;",
                    {COleVariant(key)});
        for (; !params.IsEOF(); params.MoveNext()) {
            const COleVariant d = params.GetFieldValue("DESCRIPTION");
            const COleVariant v = params.GetFieldValue("VALUE");
            if (d.vt == VT_BSTR && v.vt == VT_BSTR) {
                data->extraParameters.append(
                    ZEFTDBUserObjData::ExtraParameter(cutAtBreak(fromUtf8(d.strVal)).c_str(),
                                                      cutAtBreak(fromUtf8(v.strVal)).c_str()));
            }
        }
        params.Close();

        data->locales.setLogicalLength(0);
        if (isTableExist(database, L"Locales")) {
            CDaoRecordset loc(&database);
            loc.Open(dbOpenDynaset, "SELECT Locales.* FROM Locales;");
            for (; !loc.IsEOF(); loc.MoveNext()) {
                const long lang = languageOf(loc.GetFieldValue("LANG"));
                const std::wstring category = cutAtBreak(textOf(loc.GetFieldValue("CATEGORY")));
                const std::wstring description =
                    cutAtBreak(textOf(loc.GetFieldValue("DESCRIPTION")));
                if (lang >= 1 && !(category.empty() && description.empty())) {
                    data->locales.append(ZEFTDBUserObjData::Locale(
                        static_cast<Qv::Int32>(lang), category.c_str(), description.c_str()));
                }
            }
            loc.Close();
        }
        return true;
    } catch (...) {
        return false;
    }
}

int ZEFTDBUserObj::setUserObjData(const ZEFTDBUserObjData& data, QvDb::MeasurementValue units) {
    const std::wstring name = cutAtBreak(data.name.str());
    if (name.empty()) {
        return 2;
    }
    if (!database.IsOpen() || data.category.IsEmpty() || data.category.str() != wide(Category())) {
        return 1;
    }
    // Every text is checked before anything is written: a parameter that does not fit must not
    // cost the object the parameters it had.
    for (const auto& parameter : data.extraParameters) {
        if (cutAtBreak(parameter.name.str()).size() > kTextLimit ||
            cutAtBreak(parameter.value.str()).size() > kTextLimit) {
            return -1;
        }
    }
    WriteScope write(*this);
    if (!write.begin()) {
        return -1;
    }
    try {
        database.BeginTrans();
        try {
            const std::string key = utf8(name);
            CDaoRecordset rs(&database);
            rs.Open(dbOpenDynaset, "SELECT * FROM UserObjects WHERE NAME=?;", {COleVariant(key)});
            if (rs.IsEOF()) {
                rs.AddNew();
            } else {
                rs.Edit();
            }
            rs.SetFieldValue("NAME", COleVariant(cut255(name)));
            for (int i = 0; i < ZEFTDBUserObjData::kSizeValues; ++i) {
                rs.SetFieldValue(kSizeColumns[i], COleVariant(data.sizes[i]));
            }
            for (int i = 0; i < ZEFTDBUserObjData::kSymbolFiles; ++i) {
                rs.SetFieldValue(kSymbolColumns[i], COleVariant(data.symbolFiles[i].str()));
            }
            rs.SetFieldValue("SYMMETRY", COleVariant::Boolean(data.symmetric));
            rs.SetFieldValue("ISMETRIC", COleVariant::Boolean(units == QvDb::kMetric));
            rs.Update();
            rs.Close();
            database.Execute("DELETE * FROM ExtraParameters WHERE NAME=?;", {COleVariant(key)},
                             dbFailOnError);
            for (const auto& parameter : data.extraParameters) {
                database.Execute(
                    "INSERT INTO ExtraParameters (NAME, DESCRIPTION, \"VALUE\") VALUES (?, ?, ?);",
                    {COleVariant(key), COleVariant(cutAtBreak(parameter.name.str())),
                     COleVariant(cutAtBreak(parameter.value.str()))},
                    dbFailOnError);
            }
            database.CommitTrans();
            return 0;
        } catch (...) {
            database.Rollback();
            return -1;
        }
    } catch (...) {
        return -1;
    }
}

bool ZEFTDBUserObj::removeUserObjData(const CString& name) {
    if (!database.IsOpen()) {
        return false;
    }
    WriteScope write(*this);
    if (!write.begin()) {
        return false;
    }
    try {
        database.Execute("DELETE * FROM UserObjects WHERE NAME=?;",
                         {COleVariant(cutAtBreak(wide(name)))}, dbFailOnError);
        return true;
    } catch (...) {
        return false;
    }
}

int ZEFTDBUserObj::createUserObjDB(const CString& name, const CString& category,
                                   const CString& description, QvDb::MeasurementValue units) {
    const std::wstring categoryText = wide(category);
    if (categoryText.empty() || categoryText.find(L';') != std::wstring::npos) {
        return 2;
    }
    if (!isSafeCatalogueName(name)) {
        return -1;
    }
    std::wstring path;
    try {
        CStringArray names;
        if (!getDBList(L"*", names, nullptr)) {
            return -1;
        }
        const std::wstring wanted = upper(wide(name));
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (wide(names.GetAt(i)) == wanted) {
                return 1;
            }
        }
        if (appPath.IsEmpty()) {
            return -1;
        }
        path = joinFolder(wide(appPath), wide(name) + kCatalogueExtension);
        database.Close();
        // Create refuses an existing file: a catalogue that appeared meanwhile is never replaced.
        database.Create(utf8(path));
    } catch (...) {
        return -1;
    }
    try {
        CDaoProperties properties = database.Properties();
        properties.Create("UserObjCategory", dbText, COleVariant(categoryText));
        properties.Create("UserObjDescription", dbText, COleVariant(wide(description)));
        properties.Create("UserObjIsMetric", dbBoolean,
                          COleVariant::Boolean(units == QvDb::kMetric));
        CDaoTableDef objects(&database);
        objects.Create("UserObjects");
        objects.CreateField("ID", dbLong, 4, dbAutoIncrField);
        objects.CreateField("NAME", dbText, static_cast<long>(kTextLimit));
        for (const char* column : kSizeColumns) {
            objects.CreateField(column, dbDouble, 8);
        }
        for (const char* column : kSymbolColumns) {
            objects.CreateField(column, dbMemo, 0);
        }
        objects.CreateField("SYMMETRY", dbBoolean, 1);
        objects.CreateField("ISMETRIC", dbBoolean, 1);
        objects.Append();
        objects.Close();
        CDaoTableDef parameters(&database);
        parameters.Create("ExtraParameters");
        for (const char* column : {"NAME", "DESCRIPTION", "VALUE"}) {
            parameters.CreateField(column, dbText, static_cast<long>(kTextLimit));
        }
        parameters.Append();
        parameters.Close();
        if (!createLocalesTable()) {
            throw CDaoException(daoerr::kEngine, "Locales");
        }
        // Read shared from now on, as every catalogue.
        const CString created = cstring(path);
        database.Close();
        return openDatabase(database, created, true, false) ? 0 : -1;
    } catch (...) {
        // A half-made catalogue would be listed and refused ever after: it goes.
        try {
            database.Close();
        } catch (...) {
        }
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(utf8(path)), ec);
        return -1;
    }
}

bool ZEFTDBUserObj::collectUserObjDBInfo(const CString& path, CString& category,
                                         CString& description, CStringArray& symbols,
                                         ZEFTDBUserObjData::Locales* locales) {
    category = L"";
    description = L"";
    symbols.RemoveAll();
    if (locales != nullptr) {
        locales->setLogicalLength(0);
    }
    try {
        CDaoDatabase db;
        if (!openDatabase(db, path, true, false)) {
            return false;
        }
        if (CheckDBFormat(db) != kCurrent) {
            db.Close();
            return false;
        }
        COleVariant value;
        if (getDBProperty(db, L"UserObjCategory", value) && value.vt == VT_BSTR) {
            category = cstring(fromUtf8(value.strVal));
        }
        if (getDBProperty(db, L"UserObjDescription", value) && value.vt == VT_BSTR) {
            description = cstring(fromUtf8(value.strVal));
        }
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, "SELECT SYM3D,SYMXY,SYMXZ,SYMYZ FROM UserObjects;");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (const char* column : kSymbolColumns) {
                const COleVariant v = rs.GetFieldValue(column);
                if (v.vt != VT_BSTR) {
                    continue;
                }
                const std::wstring file = wide(extractFileName(fromUtf8(v.strVal).c_str()));
                bool known = false;
                for (INT_PTR i = 0; i < symbols.GetSize() && !known; ++i) {
                    known = equalNoCase(wide(symbols.GetAt(i)), file);
                }
                if (!known) {
                    symbols.Add(cstring(file));
                }
            }
        }
        rs.Close();
        if (locales != nullptr && isTableExist(db, L"Locales")) {
            CDaoRecordset loc(&db);
            loc.Open(dbOpenDynaset, "SELECT Locales.* FROM Locales;");
            for (; !loc.IsEOF(); loc.MoveNext()) {
                const long lang = languageOf(loc.GetFieldValue("LANG"));
                if (lang >= 1) {
                    locales->append(ZEFTDBUserObjData::Locale(
                        static_cast<Qv::Int32>(lang),
                        cutAtBreak(textOf(loc.GetFieldValue("CATEGORY"))).c_str(),
                        cutAtBreak(textOf(loc.GetFieldValue("DESCRIPTION"))).c_str()));
                }
            }
            loc.Close();
        }
        db.Close();
        return true;
    } catch (...) {
        return false;
    }
}
