#include <win/files.h>
#include <win/system.h>
#include <win/text.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace {

struct FindState {
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
};

std::mutex g_findMutex;
std::set<FindState*> g_findStates;  // guards against foreign and closed handles

DWORD CopyResult(const std::wstring& text, DWORD bufferLength, LPWSTR buffer) {
    const auto length = static_cast<DWORD>(text.size());
    if (buffer == nullptr || bufferLength <= length) {
        return length + 1;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[length] = L'\0';
    return length;
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

// Windows file times count 100 ns steps from 1601-01-01.
FILETIME FileTimeFrom(const timespec& t) {
    constexpr ULONGLONG kEpochDifference = 11644473600ULL;
    const ULONGLONG ticks = (static_cast<ULONGLONG>(t.tv_sec) + kEpochDifference) * 10000000ULL +
                            static_cast<ULONGLONG>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesFrom(const struct stat& st, const std::wstring& name) {
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if ((st.st_mode & S_IWUSR) == 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (!name.empty() && name[0] == L'.' && name != L"." && name != L"..") {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool FillEntry(const std::filesystem::path& path, const std::wstring& name,
               WIN32_FIND_DATAW& data) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || name.size() >= MAX_PATH) {
        return false;
    }
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = AttributesFrom(st, name);
    data.ftCreationTime = FileTimeFrom(st.st_ctim);
    data.ftLastAccessTime = FileTimeFrom(st.st_atim);
    data.ftLastWriteTime = FileTimeFrom(st.st_mtim);
    const auto size = static_cast<ULONGLONG>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::copy(name.begin(), name.end(), data.cFileName);
    data.cFileName[name.size()] = L'\0';
    return true;
}

}  // namespace

namespace win {

std::wstring NativePathText(std::wstring_view path) {
    std::wstring out(path);
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

std::filesystem::path NativePath(std::wstring_view path) {
    return std::filesystem::path(Utf8FromWide(NativePathText(path)));
}

std::filesystem::path ResolvePath(std::wstring_view path) {
    const std::filesystem::path native = NativePath(path);
    std::error_code ec;
    if (native.empty() || std::filesystem::exists(native, ec)) {
        return native;
    }
    std::filesystem::path resolved;
    for (const std::filesystem::path& part : native) {
        std::filesystem::path next = resolved / part;
        if (!std::filesystem::exists(next, ec)) {
            const std::wstring wanted = WideFromUtf8(part.string());
            const std::filesystem::path folder = resolved.empty() ? "." : resolved;
            for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (EqualNoCase(WideFromUtf8(it->path().filename().string()), wanted)) {
                    next = resolved / it->path().filename();
                    break;
                }
            }
        }
        resolved = std::move(next);
    }
    return resolved;
}

bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern) {
    if (pattern == L"*.*") {
        pattern = L"*";
    }
    // Greedy match with one backtrack point: the position after the last "*" seen.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::wstring_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == L'?' || UpperChar(pattern[p]) == UpperChar(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') {
        ++p;
    }
    return p == pattern.size();
}

ScopedCurrentDirectory::ScopedCurrentDirectory() {
    std::error_code ec;
    m_saved = std::filesystem::current_path(ec);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& folder)
    : ScopedCurrentDirectory() {
    if (m_saved.empty()) {
        return;  // without a way back the folder is not changed
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    m_changed = !ec;
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    if (!m_saved.empty()) {
        std::error_code ec;
        std::filesystem::current_path(m_saved, ec);
    }
}

}  // namespace win

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) {
        SetLastError(ErrorFromErrno(ec.value()));
        return 0;
    }
    return CopyResult(win::WideFromUtf8(current.string()), bufferLength, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName) {
    if (pathName == nullptr || *pathName == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::error_code ec;
    std::filesystem::current_path(win::ResolvePath(pathName), ec);
    if (ec) {
        SetLastError(ec.value() == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(ec.value()));
        return FALSE;
    }
    return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::wstring folder = win::WideFromUtf8((tmp != nullptr && *tmp != '\0') ? tmp : "/tmp");
    if (folder.back() != L'/') {
        folder += L'/';
    }
    return CopyResult(folder, bufferLength, buffer);
}

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData) {
    if (fileName == nullptr || findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring path = win::NativePathText(fileName);
    const std::size_t slash = path.rfind(L'/');
    const std::wstring pattern = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::filesystem::path folder = slash == std::wstring::npos
                                       ? std::filesystem::path(".")
                                       : win::ResolvePath(path.substr(0, slash == 0 ? 1 : slash));
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    std::vector<std::wstring> names = {L".", L".."};
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(win::WideFromUtf8(it->path().filename().string()));
    }
    std::sort(names.begin(), names.end(), win::LessNoCase{});

    auto state = std::make_unique<FindState>();
    for (const std::wstring& name : names) {
        WIN32_FIND_DATAW data;
        if (win::MatchesWildcard(name, pattern) &&
            FillEntry(folder / win::Utf8FromWide(name), name, data)) {
            state->entries.push_back(data);
        }
    }
    if (state->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = state->entries[0];
    state->next = 1;
    std::lock_guard lock(g_findMutex);
    g_findStates.insert(state.get());
    return state.release();
}

BOOL FindNextFileW(HANDLE findFile, WIN32_FIND_DATAW* findData) {
    auto* state = static_cast<FindState*>(findFile);
    std::lock_guard lock(g_findMutex);
    if (g_findStates.count(state) == 0 || findData == nullptr) {
        SetLastError(findData == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    auto* state = static_cast<FindState*>(findFile);
    std::lock_guard lock(g_findMutex);
    if (g_findStates.erase(state) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete state;
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::filesystem::path path = win::ResolvePath(fileName);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesFrom(st, win::WideFromUtf8(path.filename().string()));
}

BOOL PathFileExistsW(LPCWSTR path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}
