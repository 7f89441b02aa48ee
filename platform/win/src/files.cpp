#include <win/files.h>
#include <win/system.h>
#include <win/text.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Read-only means no one may write, whatever the process's privileges: root would otherwise
// write through a file the user marked read-only.
bool IsReadOnlyMode(mode_t mode) {
    return (mode & kAnyWrite) == 0;
}

// Closes a descriptor and removes a half-written temporary file unless released.
class TempFileGuard {
  public:
    TempFileGuard(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~TempFileGuard() {
        CloseFd();
        if (!m_path.empty()) {
            unlink(m_path.c_str());
        }
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    bool CloseFd() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }
    void Release() { m_path.clear(); }

  private:
    int m_fd;
    std::string m_path;
};

bool CopyBytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            done += put;
        }
    }
}

// Moves the finished copy onto a name that must not exist yet, without a window in which a file
// appearing there could be overwritten.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the flag: a hard link fails as well when the name exists.
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    unlink(from.c_str());
    return true;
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
    if (IsReadOnlyMode(st.st_mode)) {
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
            // The folder's own order is arbitrary: take the least name so the answer is stable.
            std::wstring best;
            bool found = false;
            for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                std::wstring name = WideFromUtf8(it->path().filename().string());
                if (EqualNoCase(name, wanted) && (!found || name < best)) {
                    best = std::move(name);
                    found = true;
                }
            }
            if (found) {
                next = resolved / Utf8FromWide(best);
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

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
    if (fileName == nullptr || fileAttributes == INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::filesystem::path path = win::ResolvePath(fileName);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    const bool wantReadOnly = (fileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (wantReadOnly == IsReadOnlyMode(st.st_mode)) {
        return TRUE;
    }
    const mode_t mode = wantReadOnly ? (st.st_mode & ~kAnyWrite) : (st.st_mode | S_IWUSR);
    if (chmod(path.c_str(), mode & 07777) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
    if (existingFileName == nullptr || newFileName == nullptr || *newFileName == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::filesystem::path source = win::ResolvePath(existingFileName);
    const std::filesystem::path target = win::ResolvePath(newFileName);
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    TempFileGuard input(in, std::string());
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (!S_ISREG(old.st_mode) || IsReadOnlyMode(old.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (old.st_dev == st.st_dev && old.st_ino == st.st_ino) {
            return TRUE;  // a file copied onto itself
        }
    }

    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".copy.XXXXXX")).string();
    const int out = mkostemp(pattern.data(), O_CLOEXEC);
    if (out < 0) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : ErrorFromErrno(errno));
        return FALSE;
    }
    TempFileGuard output(out, pattern);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!CopyBytes(in, out) || fsync(out) != 0 || fchmod(out, st.st_mode & 07777) != 0 ||
        futimens(out, times) != 0 || !output.CloseFd()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    const bool placed = failIfExists ? RenameNoReplace(output.path(), target.string())
                                     : rename(output.path().c_str(), target.c_str()) == 0;
    if (!placed) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
        return FALSE;
    }
    output.Release();
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::filesystem::path path = win::ResolvePath(fileName);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
