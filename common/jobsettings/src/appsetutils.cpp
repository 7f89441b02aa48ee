#include "jobsettings/appsetutils.h"

#include <win/files.h>
#include <win/module.h>
#include <win/registry.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "jobsettings/appconfig.h"

namespace {

constexpr const wchar_t* kSoftware = L"SOFTWARE";
constexpr const wchar_t* kVendor = L"Quorlin";
constexpr const wchar_t* kVersion = L"2009";
constexpr const wchar_t* kHostKey = L"SOFTWARE\\Norvane";

// Registry values of the host are read into buffers of this many characters.
constexpr std::size_t kValueChars = 130;

// The string value, or empty when the key or value is missing, is not text or does not fit.
std::optional<std::wstring> ReadString(HKEY hive, const std::wstring& keyPath,
                                       const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    wchar_t value[kValueChars] = {};
    DWORD size = sizeof(value);
    DWORD type = REG_NONE;
    const LONG status =
        RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    const std::size_t chars = std::min<std::size_t>(size / sizeof(wchar_t), kValueChars);
    return std::wstring(value, wcsnlen(value, chars));
}

// Writes text into buffer when it fits with its terminator.
bool CopyKey(const std::wstring& text, wchar_t* buffer, int size) {
    if (buffer == nullptr || size <= 0 || text.size() + 1 > static_cast<std::size_t>(size)) {
        return false;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return true;
}

std::optional<std::wstring> ProductKey(ZEFT::ZeftAppId id) {
    const wchar_t* name = ZeFTAppSetUtils::GetApplicationName(id);
    if (name == nullptr) {
        return std::nullopt;
    }
    return std::wstring(kSoftware) + L"\\" + kVendor + L"\\" + name;
}

std::optional<std::wstring> VersionKey(ZEFT::ZeftAppId id) {
    std::optional<std::wstring> key = ProductKey(id);
    if (key) {
        *key += std::wstring(L"\\") + kVersion;
    }
    return key;
}

// Host editions and releases by the text their product name contains, in code order.
constexpr const wchar_t* kHostEditions[] = {
    L"",  // 0: none
    L"Vestra 2000",
    L"Vestra LT 2000",
    L"Vestra Structures 2000",
    L"Vestra 2002",
    L"Vestra LT 2002",
    L"Vestra Structures 2002",
    L"Vestra 2004",
    L"Vestra LT 2004",
    L"Vestra Structures 2004",
    L"Vestra 2005",
    L"Vestra LT 2005",
    L"Vestra Structures 2005",
    L"Vestra 2006",
    L"Vestra LT 2006",
    L"Vestra Structures 2006",
    L"Vestra 2007",
    L"Vestra LT 2007",
    L"Vestra Structures 2007",
    L"Vestra 2008",
    L"Vestra LT 2008",
    L"Vestra Structures 2008",
    L"Vestra 2009 Beta 1",
    L"Vestra 2009 Beta 2",
};
static_assert(std::size(kHostEditions) == EXVSTR_2009_BETA2 + 1);

constexpr const wchar_t* kModuleExtensions[] = {L"", L".qdx", L".qrx", L".so"};

bool IsModuleFileType(ZEFT::ModuleType type) {
    return type >= ZEFT::MODULE_QDX && type <= ZEFT::MODULE_SHARED_LIBRARY;
}

std::wstring BasePath(const wchar_t* name) {
    std::wstring path = ZEFTGetBinaryFolder().str();
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    return path + (name != nullptr ? name : L"");
}

}  // namespace

namespace ZeFTAppSetUtils {

const wchar_t* GetApplicationName(ZEFT::ZeftAppId id) {
    switch (id) {
        case ZEFT::ZEFT_APP_COMMON:
            return L"ZEFT";
        case ZEFT::ZEFT_APP_REINFORCEMENT:
            return L"ZEFR";
        case ZEFT::ZEFT_APP_STEEL:
            return L"ZEFS";
    }
    return nullptr;
}

bool GetProductRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer, int size) {
    const std::optional<std::wstring> key = ProductKey(id);
    return key && CopyKey(*key, buffer, size);
}

bool GetVersionRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer, int size) {
    const std::optional<std::wstring> key = VersionKey(id);
    return key && CopyKey(*key, buffer, size);
}

bool GetLoadersRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer, int size) {
    const std::optional<std::wstring> key = VersionKey(id);
    return key && CopyKey(*key + L"\\Loaders", buffer, size);
}

bool GetDirsRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer, int size) {
    const std::optional<std::wstring> key = VersionKey(id);
    return key && CopyKey(*key + L"\\Directories", buffer, size);
}

bool GetModulePath(const wchar_t* moduleName, wchar_t* buffer, int size) {
    if (moduleName == nullptr || *moduleName == L'\0' || buffer == nullptr || size <= 0) {
        return false;
    }
    HMODULE module = GetModuleHandleW(moduleName);
    if (module == nullptr) {
        return false;
    }
    const DWORD length = GetModuleFileNameW(module, buffer, static_cast<DWORD>(size));
    // A cut path names another file.
    return length > 0 && length < static_cast<DWORD>(size);
}

bool RegsiterModule(ZEFT::ZeftAppId /*id*/, const wchar_t* /*moduleName*/, bool /*objectModule*/) {
    return true;
}

int GetVstrVersion(ZEFTString& versionText, ZEFTString& keyPath) {
    std::wstring key = kHostKey;
    HKEY hive = HKEY_LOCAL_MACHINE;
    int result = 1;
    std::optional<std::wstring> product = ReadString(hive, key, L"CurProd");
    if (!product) {
        hive = HKEY_CURRENT_USER;
        result = 3;
        product = ReadString(hive, key, L"CurProd");
    }
    if (!product) {
        versionText = L"- - -";
        return 0;
    }
    if (*product == kLightEditionProduct) {
        ++result;
    }
    key += L"\\" + *product;
    const std::optional<std::wstring> release = ReadString(hive, key, L"CurVer");
    if (!release) {
        versionText = ZEFTString(*product + L" v???");
        return 0;
    }
    key += L"\\" + *release;
    const std::optional<std::wstring> language = ReadString(hive, key, L"CurVer");
    if (!language) {
        versionText = ZEFTString(*product + L" lang???");
        return 0;
    }
    key += L"\\" + *language;
    const std::optional<std::wstring> productName =
        ReadString(HKEY_LOCAL_MACHINE, key, L"ProductName");
    if (!productName) {
        versionText = ZEFTString(*product + L" ???");
        return 0;
    }
    versionText = ZEFTString(*productName);
    keyPath = ZEFTString(key);
    return result;
}

ZEFTString GetVstrPath(ZEFTString keyPath, int /*code*/) {
    std::optional<std::wstring> location =
        ReadString(HKEY_LOCAL_MACHINE, keyPath.str(), L"VstrLocation");
    if (!location) {
        location = ReadString(HKEY_LOCAL_MACHINE, keyPath.str(), L"Location");
    }
    if (!location) {
        return ZEFTString();
    }
    ZEFTString folder(*location);
    return CompletePath(folder);
}

ZEFTString GetSupportPath() {
    ZEFTString text;
    ZEFTString key;
    const int code = GetVstrVersion(text, key);
    ZEFTString folder = GetVstrPath(key, code);
    if (folder.IsEmpty()) {
        return folder;
    }
    CompletePath(folder);
    if (code > 2) {
        folder += L"UserDataCache\\";
    }
    folder += L"Support";
    return folder;
}

ZEFTString GetPatFilePath() {
    ZEFTString folder = GetSupportPath();
    if (folder.IsEmpty()) {
        return folder;
    }
    CompletePath(folder);
    return folder + L"vstriso.pat";
}

ZEFTString CompletePath(ZEFTString& path) {
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\') {
        path += L'\\';
    }
    return path;
}

eExVSTRVer GetExVstrVersion() {
    ZEFTString productName;
    ZEFTString key;
    GetVstrVersion(productName, key);
    // From the highest code down: within a release the vertical and light editions come before
    // the plain release, so the most specific text wins.
    for (int code = EXVSTR_2009_BETA2; code > EXVSTR_UNKNOWN; --code) {
        if (productName.Find(kHostEditions[code]) >= 0) {
            return static_cast<eExVSTRVer>(code);
        }
    }
    return EXVSTR_UNKNOWN;
}

}  // namespace ZeFTAppSetUtils

ZEFTString ZEFTGetBinaryFolder() {
    if (ZEFTAppSet* config = CFG()) {
        const wchar_t* folder = config->GetAppPath(L"PATHBIN", 0);
        if (folder != nullptr && *folder != L'\0') {
            return ZEFTString(folder);
        }
    }
    static const int anchor = 0;
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(win::ModuleFromAddress(&anchor), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return ZEFTString(win::ProgramFolder().wstring());
    }
    return ZEFTString(std::filesystem::path(path).parent_path().wstring());
}

HINSTANCE ZEFTLoadLibrary(const wchar_t* name, ZEFT::ModuleType type) {
    if (name == nullptr || *name == L'\0') {
        return nullptr;
    }
    // The module's own dependencies are found in the binary folder while it loads.
    ZEFTAppDirScope scope;
    const std::wstring base = BasePath(name);
    if (IsModuleFileType(type)) {
        return LoadLibraryW((base + kModuleExtensions[type]).c_str());
    }
    if (type != ZEFT::MODULE_AS_NAMED) {
        return nullptr;
    }
    if (HINSTANCE module = LoadLibraryW(base.c_str())) {
        return module;
    }
    for (int next = ZEFT::MODULE_QDX; next <= ZEFT::MODULE_SHARED_LIBRARY; ++next) {
        if (HINSTANCE module = LoadLibraryW((base + kModuleExtensions[next]).c_str())) {
            return module;
        }
    }
    return nullptr;
}

HINSTANCE ZEFTGetModuleHandle(const wchar_t* name, ZEFT::ModuleType /*type*/) {
    if (name == nullptr || *name == L'\0') {
        return nullptr;
    }
    const std::wstring base = BasePath(name);
    for (int next = ZEFT::MODULE_QDX; next <= ZEFT::MODULE_SHARED_LIBRARY; ++next) {
        if (HINSTANCE module = GetModuleHandleW((base + kModuleExtensions[next]).c_str())) {
            return module;
        }
    }
    return nullptr;
}

HINSTANCE ZEFTGetVstrModule() {
    return GetModuleHandleW(nullptr);
}

ZEFTDirScope::ZEFTDirScope() {
    wchar_t current[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length > 0 && length < MAX_PATH) {
        m_saved.assign(current, length);
    } else if (length >= MAX_PATH) {
        // Longer than the usual buffer: ask again with room for it.
        std::wstring longer(length, L'\0');
        const DWORD written = GetCurrentDirectoryW(length, longer.data());
        if (written > 0 && written < length) {
            longer.resize(written);
            m_saved = std::move(longer);
        }
    }
    static_cast<void>(SetCurrentDirectoryW(ZEFTGetBinaryFolder()));
}

ZEFTDirScope::~ZEFTDirScope() {
    if (!m_saved.empty()) {
        static_cast<void>(SetCurrentDirectoryW(m_saved.c_str()));
    }
}
