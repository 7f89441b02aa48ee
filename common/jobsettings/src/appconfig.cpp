#include "jobsettings/appconfig.h"

#include <corelib/exception.h>
#include <win/files.h>
#include <win/registry.h>
#include <win/text.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "jobsettings/context.h"

namespace {

// Size of the registry value buffer in characters, the terminator included.
constexpr std::size_t kRegistryValueChars = 130;
// Size of the composed-path buffer of GetPathAndFile in characters, the terminator included.
constexpr std::size_t kComposedPathChars = 260;

struct ProductCode {
    const wchar_t* application;
    long code;
};
constexpr ProductCode kProductCodes[] = {
    {L"ZEFR", 4},
    {L"ZEFS", 3},
    {L"ZEFT", 6},
    {L"ZEFX", 5},
};

long ProductCodeOf(std::wstring_view application) {
    for (const ProductCode& entry : kProductCodes) {
        if (application == entry.application) {
            return entry.code;
        }
    }
    return 0;
}

// A failing paths-service call is the service's error: it reaches the caller as an exception.
void ThrowIfFailed(HRESULT hr, const wchar_t* operation) {
    if (FAILED(hr)) {
        ZEFTString message;
        message.Format(L"The paths service failed in %s (0x%08X).", operation,
                       static_cast<unsigned>(hr));
        throw ZeFT::Exception(message);
    }
}

// Takes over a text the service allocated.
ZEFTString TakeText(BSTR text) {
    ZEFTString result(text != nullptr ? text : L"");
    SysFreeString(text);
    return result;
}

bool EndsWithSeparator(std::wstring_view text) {
    return !text.empty() && (text.back() == L'\\' || text.back() == L'/');
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() &&
           win::EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool Equal(const wchar_t* a, const wchar_t* b) {
    return a != nullptr && b != nullptr && std::wcscmp(a, b) == 0;
}

// The module-wide buffers of the pointer-returning functions.
wchar_t g_registryValue[kRegistryValueChars];
wchar_t g_composedPath[kComposedPathChars];

}  // namespace

ZEFTAppSet::ZEFTAppSet() = default;

ZEFTAppSet::~ZEFTAppSet() {
    m_paths.Reset();
    m_application.Reset();
    if (m_comInitialized) {
        CoUninitialize();
    }
}

bool ZEFTAppSet::Init(const wchar_t* progId) {
    if (!m_comInitialized) {
        if (FAILED(CoInitialize(nullptr))) {
            return false;
        }
        m_comInitialized = true;
    }
    m_applicationVersion = GetApplicationVersion();
    m_applicationName = GetApplicationName();

    com::Ptr<ISysnPathsApplication> application;
    if (CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         com::IidOf<ISysnPathsApplication>(), application.PutVoid()) != S_OK) {
        return false;
    }
    com::Ptr<ISysnPaths> paths;
    ThrowIfFailed(application->GetPaths(paths.Put()), L"GetPaths");
    if (!paths) {
        return false;
    }

    // Announce the application; the answers are not used.
    BSTR ticket = nullptr;
    ThrowIfFailed(paths->Ticket(m_applicationVersion, m_applicationName, L"", &ticket), L"Ticket");
    const ZEFTString ticketText = TakeText(ticket);
    ThrowIfFailed(paths->Confirm(ticketText), L"Confirm");
    ThrowIfFailed(paths->SetProductCode(ProductCodeOf(m_applicationName.str())), L"SetProductCode");
    ThrowIfFailed(paths->SetApplicationName(m_applicationName), L"SetApplicationName");
    ThrowIfFailed(paths->SetVersions(m_applicationVersion, m_applicationVersion, L"0", 2206),
                  L"SetVersions");
    ThrowIfFailed(paths->End(), L"End");

    m_application = std::move(application);
    m_paths = std::move(paths);
    return true;
}

ZEFTString ZEFTAppSet::RegistryFolder(const wchar_t* valueName) {
    ZEFTString keyPath;
    keyPath.Format(L"Software\\Quorlin\\%s\\%s\\Directories", GetApplicationName(),
                   GetApplicationVersion());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return ZEFTString();
    }
    wchar_t value[kRegistryValueChars] = {};
    DWORD size = sizeof(value);
    DWORD type = REG_NONE;
    const LONG status =
        RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return ZEFTString();
    }
    // The stored text need not carry its terminator.
    const std::size_t chars = std::min<std::size_t>(size / sizeof(wchar_t), kRegistryValueChars);
    return ZEFTString(std::wstring(value, wcsnlen(value, chars)));
}

const wchar_t* ZEFTAppSet::GetAppPath(const wchar_t* valueName, long index) {
    if (Equal(valueName, L"PATHDATA")) {
        ExportDFT(m_result, index);
        return m_result;
    }
    if (Equal(valueName, L"PATHOBJSTEEL")) {
        ExportOBJSTEEL(m_result, index);
        return m_result;
    }
    const ZEFTString folder = RegistryFolder(valueName);
    std::wcsncpy(g_registryValue, folder, kRegistryValueChars - 1);
    g_registryValue[kRegistryValueChars - 1] = L'\0';
    return g_registryValue;
}

ZEFTString ZEFTAppSet::ComposePathAndFile(const wchar_t* valueName, const wchar_t* fileName,
                                          long index) {
    const wchar_t* name = fileName != nullptr ? fileName : L"";
    ZEFTString folder;
    bool isFullPath = false;
    if (Equal(valueName, L"PATHHELP")) {
        ExportHLP(folder, index);
    } else if (Equal(valueName, L"PATHDATA") || Equal(valueName, L"ZEFR_PAR_PATH_DATA")) {
        folder = ZEFTString(GetPathDataOutput());
        if (!IsDbaseFile(folder, name)) {
            ExportNOD(folder, index);
            if (!IsDbaseFile(folder, name)) {
                FindDataFile(index, name, folder, isFullPath);
            }
        }
    } else if (Equal(valueName, L"PATHOBJSTEEL") || Equal(valueName, L"ZEFS_PAR_PATH_OBJSTEEL")) {
        ExportOBJSTEEL(folder, index);
        if (!IsDbaseFile(folder, name)) {
            FindDataFile(index, name, folder, isFullPath);
        }
    } else {
        folder = ZEFTString(GetAppPath(valueName, 0));
    }
    if (isFullPath) {
        return folder;
    }
    if (!EndsWithSeparator(folder.str())) {
        folder += L'\\';
    }
    folder += name;
    return folder;
}

const wchar_t* ZEFTAppSet::GetPathAndFile(const wchar_t* valueName, const wchar_t* fileName,
                                          long index) {
    const ZEFTString path = ComposePathAndFile(valueName, fileName, index);
    // A path that does not fit is refused rather than cut: a cut path names another file.
    if (static_cast<std::size_t>(path.GetLength()) >= kComposedPathChars) {
        g_composedPath[0] = L'\0';
    } else {
        std::wcscpy(g_composedPath, path);
    }
    return g_composedPath;
}

const wchar_t* ZEFTAppSet::GetPathDataUser(long index) {
    ExportNOD(m_result, index);
    return m_result;
}

const wchar_t* ZEFTAppSet::GetPathDataOutput() {
    ExportPath(m_result, SYSN_DATAFILES_OUTPUT, SYSN_PATH_USER_DATA);
    return m_result;
}

const wchar_t* ZEFTAppSet::GetMenuName() {
    return L"zeft048.mns";
}

bool ZEFTAppSet::IsDbaseFile(const wchar_t* folder, const wchar_t* name) {
    if (folder == nullptr || *folder == L'\0') {
        return false;  // no folder to look in
    }
    std::wstring path = folder;
    if (!EndsWithSeparator(path)) {
        path += L'\\';
    }
    path += name != nullptr ? name : L"";
    if (!EndsWithNoCase(path, L".mdb")) {
        path += L".mdb";
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return true;
}

SYSNPathTypeDataFiles ZEFTAppSet::CFG2SYSN(long index) {
    if (index >= 0 && index <= 12) {
        return static_cast<SYSNPathTypeDataFiles>(SYSN_DATAFILES_FIRST + index);
    }
    switch (index) {
        case 13:
            return static_cast<SYSNPathTypeDataFiles>(2068);
        case 14:
            return static_cast<SYSNPathTypeDataFiles>(1045);
        case 15:
            return static_cast<SYSNPathTypeDataFiles>(270);
        case 16:
            return static_cast<SYSNPathTypeDataFiles>(542);
        default:
            return SYSN_DATAFILES_NONE;
    }
}

void ZEFTAppSet::ExportDFT(ZEFTString& out, long index) {
    ExportPath(out, CFG2SYSN(index), SYSN_PATH_DEFAULT_DATA);
}

void ZEFTAppSet::ExportNOD(ZEFTString& out, long index) {
    ExportPath(out, CFG2SYSN(index), SYSN_PATH_USER_DATA);
}

void ZEFTAppSet::ExportHLP(ZEFTString& out, long /*index*/) {
    ExportPath(out, SYSN_DATAFILES_HELP, SYSN_PATH_HELP);
}

void ZEFTAppSet::ExportOBJSTEEL(ZEFTString& out, long /*index*/) {
    ExportPath(out, SYSN_DATAFILES_OBJSTEEL, SYSN_PATH_DEFAULT_DATA);
}

void ZEFTAppSet::ExportPath(ZEFTString& out, SYSNPathTypeDataFiles type, SYSNPaths kind) {
    if (!m_paths || type == SYSN_DATAFILES_NONE) {
        return;
    }
    BSTR folder = nullptr;
    ThrowIfFailed(m_paths->GetFolder(type, kind, L"", &folder), L"GetFolder");
    out = TakeText(folder);
}

bool ZEFTAppSet::FindDataFile(long index, const wchar_t* fileName, ZEFTString& path,
                              bool& isFullPath) {
    const SYSNPathTypeDataFiles type = CFG2SYSN(index);
    if (!m_paths || type == SYSN_DATAFILES_NONE) {
        return false;
    }
    BSTR text = nullptr;
    long flag = 0;
    ThrowIfFailed(m_paths->FindDataFile(type, fileName, &text, &flag), L"FindDataFile");
    path = TakeText(text);
    isFullPath = flag != 0;
    return true;
}

const wchar_t* ZEFTReinforcementConfig::GetAppPath(const wchar_t* valueName, long index) {
    static constexpr const wchar_t* kRenames[][2] = {
        {L"ZEFR_PAR_PATH_DATA", L"PATHDATA"},
        {L"ZEFR_PAR_PATH_BIN", L"PATHBIN"},
        {L"ZEFR_PAR_PATH_CFG", L"PATHCFG"},
        {L"ZEFR_PAR_PATH_RES", L"PATHRES"},
    };
    for (const auto& rename : kRenames) {
        if (Equal(valueName, rename[0])) {
            return ZEFTAppSet::GetAppPath(rename[1], index);
        }
    }
    return ZEFTAppSet::GetAppPath(valueName, index);
}

namespace {

// Creates the configuration on first use. A service failing while it is announced leaves no
// object: the next call tries again.
template <class Config>
Config* Configuration() {
    static std::unique_ptr<Config> config;
    if (!config) {
        auto created = std::make_unique<Config>();
        try {
            // Without a service the object still answers its registry folders.
            static_cast<void>(created->Init());
        } catch (const ZeFT::Exception&) {
            return nullptr;
        }
        config = std::move(created);
    }
    return config.get();
}

}  // namespace

ZEFTReinforcementConfig* REINF_CFG() {
    return Configuration<ZEFTReinforcementConfig>();
}

ZEFTSteelConfig* STEEL_CFG() {
    return Configuration<ZEFTSteelConfig>();
}

ZEFTCommonConfig* COMMON_CFG() {
    return Configuration<ZEFTCommonConfig>();
}

ZEFTFormworkConfig* FORMW_CFG() {
    return Configuration<ZEFTFormworkConfig>();
}

ZEFTAppSet* CFG() {
    switch (ZEFTContext().GetContext()) {
        case ZEFTCONTEXT_REINF:
            return REINF_CFG();
        case ZEFTCONTEXT_STEEL:
            return STEEL_CFG();
        case ZEFTCONTEXT_FORMWORK:
            return FORMW_CFG();
        default:
            return COMMON_CFG();
    }
}
