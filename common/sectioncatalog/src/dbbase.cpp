// The catalogue base: folders, listing, opening, the write dance and the database properties.

#include <jobsettings/appconfig.h>
#include <win/files.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogfields.h"
#include "cataloguetext.h"
#include "sectioncatalog/dbbase.h"

using sectioncatalog::appendArray;
using sectioncatalog::arrayAt;
using sectioncatalog::arraySize;
using sectioncatalog::clearArray;
using sectioncatalog::cstring;
using sectioncatalog::equalNoCase;
using sectioncatalog::fromUtf8;
using sectioncatalog::upper;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

bool isFile(const std::wstring& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(win::NativePath(path), ec);
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && equalNoCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

ZEFTDBBaseData::ZEFTDBBaseData(CFGTypeDataFiles type)
    : dataType(static_cast<long>(type) > CFG_DATA_LAST || static_cast<long>(type) < 0
                   ? CFG_DATA_PROFILES
                   : type) {
    // Without settings both folders name a place that does not exist here, so nothing is found.
    dbPath = L"U:\\SYSTEM\\DATA\\";
    appPath = L"U:\\SYSTEM\\DATA\\";
    try {
        if (ZEFTAppSet* settings = CFG()) {
            const wchar_t* valueName =
                dataType == CFG_DATA_USEROBJECTS ? L"PATHOBJSTEEL" : L"PATHDATA";
            const wchar_t* installed = settings->GetAppPath(valueName, dataType);
            dbPath = installed != nullptr ? installed : L"";
            const wchar_t* user = settings->GetPathDataUser(0);
            appPath = user != nullptr ? user : L"";
        }
    } catch (...) {
        // A failing paths service leaves the folders that find nothing.
    }
}

ZEFTDBBaseData::~ZEFTDBBaseData() {
    try {
        database.Close();
    } catch (...) {
    }
}

CString& ZEFTDBBaseData::getDBPath(bool userFolder) {
    return userFolder ? appPath : dbPath;
}

std::wstring ZEFTDBBaseData::joinFolder(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'/' || folder.back() == L'\\') {
        return folder + name;
    }
    return folder + L"/" + name;
}

std::wstring ZEFTDBBaseData::findFileInFolder(const std::wstring& folder,
                                              const std::wstring& fileName) {
    if (folder.empty() || fileName.empty()) {
        return {};
    }
    const std::wstring exact = joinFolder(folder, fileName);
    if (isFile(exact)) {
        return exact;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(win::NativePath(folder), ec);
    std::vector<std::wstring> matches;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::wstring entry = it->path().filename().wstring();
        if (equalNoCase(entry, fileName) && it->is_regular_file(ec)) {
            matches.push_back(entry);
        }
    }
    if (matches.empty()) {
        return {};
    }
    // Several spellings: the first in ordinal order, so the choice does not depend on the
    // order the file system lists them in.
    std::sort(matches.begin(), matches.end());
    return joinFolder(folder, matches.front());
}

bool ZEFTDBBaseData::isDBAtAppPath(const CString& name) const {
    if (!isSafeCatalogueName(name)) {
        return false;
    }
    return !findFileInFolder(wide(appPath), wide(name) + kCatalogueExtension).empty();
}

int ZEFTDBBaseData::compare(const void* a, const void* b) {
    const auto& left = *static_cast<const std::wstring*>(a);
    const auto& right = *static_cast<const std::wstring*>(b);
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

void ZEFTDBBaseData::appendDBFromPath(const CString& folder, const CString& mask,
                                      CStringArray& names, const wchar_t* /*filter*/) {
    const std::wstring dir = wide(folder);
    // An empty folder would search the process's current folder.
    if (dir.empty()) {
        return;
    }
    const std::wstring pattern = upper(wide(mask) + kCatalogueExtension);
    const std::size_t star = pattern.find(L'*');
    if (star == std::wstring::npos) {
        return;
    }
    const std::wstring tail = pattern.substr(star + 1);
    std::error_code ec;
    std::filesystem::directory_iterator it(win::NativePath(dir), ec);
    std::vector<std::wstring> found;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::wstring entry = it->path().filename().wstring();
        if (win::MatchesWildcard(entry, pattern) && it->is_regular_file(ec)) {
            found.push_back(entry);
        }
    }
    std::sort(found.begin(), found.end());
    for (const std::wstring& entry : found) {
        std::wstring name = upper(entry);
        const std::size_t at = name.find(tail);
        if (at != std::wstring::npos) {
            name.erase(at, tail.size());
        }
        name.erase(0, std::min(star, name.size()));
        bool present = false;
        for (int i = 0; i < arraySize(names) && !present; ++i) {
            present = arrayAt(names, i) == name;
        }
        if (!present) {
            appendArray(names, name);
        }
    }
}

bool ZEFTDBBaseData::getDBList(const CString& mask, CStringArray& names, const wchar_t* filter) {
    try {
        clearArray(names);
        if (dbPath.IsEmpty() && appPath.IsEmpty()) {
            return false;
        }
        std::vector<std::wstring> pieces;
        if (filter != nullptr) {
            std::wstring text = filter;
            const auto trim = [&text](const wchar_t* set) {
                const std::size_t begin = text.find_first_not_of(set);
                if (begin == std::wstring::npos) {
                    text.clear();
                    return;
                }
                text = text.substr(begin, text.find_last_not_of(set) - begin + 1);
            };
            trim(L" ");
            trim(L",");
            std::size_t start = 0;
            while (!text.empty()) {
                const std::size_t comma = text.find(L',', start);
                pieces.push_back(text.substr(
                    start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
                if (comma == std::wstring::npos) {
                    break;
                }
                start = comma + 1;
            }
        }
        CStringArray collected;
        appendDBFromPath(appPath, mask, collected, filter);
        appendDBFromPath(dbPath, mask, collected, filter);
        std::vector<std::wstring> list;
        for (int i = 0; i < arraySize(collected); ++i) {
            list.push_back(arrayAt(collected, i));
        }
        if (filter == nullptr) {
            std::sort(list.begin(), list.end(), [](const std::wstring& a, const std::wstring& b) {
                return compare(&a, &b) < 0;
            });
            for (const std::wstring& name : list) {
                appendArray(names, name);
            }
        } else {
            for (const std::wstring& piece : pieces) {
                if (std::find(list.begin(), list.end(), piece) != list.end()) {
                    appendArray(names, piece);
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBaseData::setDB(const CString& name) {
    try {
        const std::wstring text = wide(name);
        if (text.empty()) {
            database.Close();
            return true;
        }
        if (!isSafeCatalogueName(name)) {
            database.Close();
            return false;
        }
        std::wstring fileName = text;
        if (!endsWithNoCase(fileName, kCatalogueExtension)) {
            fileName += kCatalogueExtension;
        }
        std::wstring path = findFileInFolder(wide(appPath), fileName);
        if (path.empty()) {
            path = findFileInFolder(wide(dbPath), fileName);
        }
        if (database.IsOpen()) {
            if (!path.empty() && fromUtf8(database.GetName()) == path) {
                return true;
            }
            database.Close();
        }
        if (path.empty()) {
            return false;
        }
        return openDatabase(database, cstring(path), true, false);
    } catch (...) {
        return false;
    }
}

CString ZEFTDBBaseData::getFullDBName() const {
    return database.IsOpen() ? cstring(fromUtf8(database.GetName())) : CString(L"");
}

bool ZEFTDBBaseData::isTableExist(CDaoDatabase& db, const wchar_t* table) {
    if (table == nullptr || *table == L'\0') {
        return false;
    }
    try {
        return db.IsOpen() && db.TableExists(utf8(std::wstring(table)));
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBaseData::isTableEmpty(CDaoDatabase& db, const wchar_t* table) {
    if (table == nullptr || *table == L'\0') {
        return false;
    }
    try {
        CDaoTableDef def(&db);
        def.Open(utf8(std::wstring(table)));
        const long count = def.GetRecordCount();
        def.Close();
        return count < 1;
    } catch (...) {
        return true;
    }
}

bool ZEFTDBBaseData::openDatabase(CDaoDatabase& db, const CString& path, bool readOnly,
                                  bool exclusive) {
    const std::wstring file = wide(path);
    try {
        if (!isFile(file)) {
            return false;
        }
        db.Close();
        db.Open(utf8(win::NativePathText(file)), exclusive || !readOnly, readOnly);
        return true;
    } catch (const CDaoException&) {
        if (readOnly && !exclusive) {
            return openDatabase(db, path, true, true);
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBaseData::makeDBWritable(ZEFTDBStatus& status) {
    status = ZEFTDBStatus{};
    if (!database.IsOpen()) {
        return false;
    }
    const CString name = cstring(fromUtf8(database.GetName()));
    const std::wstring path = wide(name);
    try {
        if (database.CanUpdate()) {
            return true;
        }
        status.reopened = true;
        database.Close();
        if (openDatabase(database, name, false, false)) {
            return true;
        }
        status.savedAttributes = GetFileAttributesW(path.c_str());
        if (status.savedAttributes != INVALID_FILE_ATTRIBUTES &&
            (status.savedAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            status.attributesChanged = true;
            if (SetFileAttributesW(path.c_str(),
                                   status.savedAttributes & ~FILE_ATTRIBUTE_READONLY) &&
                openDatabase(database, name, false, false)) {
                return true;
            }
        }
    } catch (...) {
    }
    // Whatever failed, the file gets its attribute back and is read shared again.
    if (status.attributesChanged) {
        (void)SetFileAttributesW(path.c_str(), status.savedAttributes);
    }
    if (status.reopened) {
        (void)openDatabase(database, name, true, false);
    }
    status = ZEFTDBStatus{};
    return false;
}

void ZEFTDBBaseData::restoreDBStatus(const ZEFTDBStatus& status) {
    if (!status.reopened) {
        return;
    }
    try {
        const CString name = cstring(fromUtf8(database.GetName()));
        database.Close();
        if (status.attributesChanged) {
            (void)SetFileAttributesW(wide(name).c_str(), status.savedAttributes);
        }
        (void)openDatabase(database, name, true, false);
    } catch (...) {
    }
}

int ZEFTDBBaseData::getDBPropertyCount() {
    try {
        return database.IsOpen() ? database.Properties().GetCount() : -1;
    } catch (...) {
        return -1;
    }
}

int ZEFTDBBaseData::getCustomDBPropertyCount() {
    try {
        return database.IsOpen() ? database.UserDefinedProperties().GetCount() : -1;
    } catch (...) {
        return -1;
    }
}

namespace {

bool listProperties(CDaoDatabase& db, bool custom, CStringArray& names) {
    if (!db.IsOpen()) {
        return false;
    }
    clearArray(names);
    try {
        const CDaoProperties properties = custom ? db.UserDefinedProperties() : db.Properties();
        const int count = properties.GetCount();
        for (int i = 0; i < count; ++i) {
            appendArray(names, fromUtf8(properties.GetInfo(i).name));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool readProperty(CDaoDatabase& db, bool custom, const wchar_t* name, COleVariant& value) {
    if (!db.IsOpen() || name == nullptr) {
        return false;
    }
    try {
        const CDaoProperties properties = custom ? db.UserDefinedProperties() : db.Properties();
        value = properties.GetValue(utf8(std::wstring(name)));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ZEFTDBBaseData::getDBPropertyList(CStringArray& names) {
    return listProperties(database, false, names);
}

bool ZEFTDBBaseData::getCustomDBPropertyList(CStringArray& names) {
    return listProperties(database, true, names);
}

bool ZEFTDBBaseData::getDBProperty(const wchar_t* name, COleVariant& value) {
    return readProperty(database, false, name, value);
}

bool ZEFTDBBaseData::getDBProperty(CDaoDatabase& db, const wchar_t* name, COleVariant& value) {
    return readProperty(db, false, name, value);
}

bool ZEFTDBBaseData::getCustomDBProperty(const wchar_t* name, COleVariant& value) {
    return readProperty(database, true, name, value);
}

namespace {

bool writeProperty(CDaoDatabase& db, bool custom, const wchar_t* name, const COleVariant& value,
                   int type) {
    if (!db.IsOpen() || name == nullptr) {
        return false;
    }
    try {
        CDaoProperties properties = custom ? db.UserDefinedProperties() : db.Properties();
        const std::string key = utf8(std::wstring(name));
        if (properties.Exists(key)) {
            if (properties.GetType(key) != type) {
                return false;
            }
            properties.SetValue(key, value);
        } else {
            properties.Create(key, static_cast<short>(type), value);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ZEFTDBBaseData::openNamedDB(const wchar_t* prefix, const CString& name) {
    measurement = QvDb::kMetric;
    return isSafeCatalogueName(name) && setDB(CString(prefix) + name);
}

bool ZEFTDBBaseData::keepDBOfFormat(bool isCurrent, const char* table, const char* field) {
    if (!isCurrent) {
        database.Close();
        return false;
    }
    measurement = sectioncatalog::readCatalogueUnit(database, table, field);
    return true;
}

bool ZEFTDBBaseData::setDBProperty(const wchar_t* name, const COleVariant& value, int type) {
    WriteScope write(*this);
    return write.begin() && writeProperty(database, false, name, value, type);
}

bool ZEFTDBBaseData::setCustomDBProperty(const wchar_t* name, const COleVariant& value, int type) {
    WriteScope write(*this);
    return write.begin() && writeProperty(database, true, name, value, type);
}
