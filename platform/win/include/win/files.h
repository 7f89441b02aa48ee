#pragma once
// Folders and file search of the Windows stand-in. Paths may use "\" or "/" as separator: every
// backslash is taken as "/" before the file system sees the path. Names are matched without
// regard to case, as on Windows; what this library hands back uses "/".

#include <win/types.h>

#include <filesystem>
#include <string>
#include <string_view>

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)))

// Current directory. Get returns the length without the terminator when the buffer holds the
// text, else the size needed including the terminator; 0 on failure (GetLastError tells why).
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
[[nodiscard]] BOOL SetCurrentDirectoryW(LPCWSTR pathName);

// The folder for temporary files ($TMPDIR, else /tmp), ending in "/"; same result rules as
// GetCurrentDirectoryW.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// File search: "folder\pattern" with the wildcards "*" and "?"; "*.*" matches every name.
// Entries come in name order, "." and ".." included when the pattern matches them.
// Returns INVALID_HANDLE_VALUE when nothing matches (ERROR_FILE_NOT_FOUND) or the folder is
// missing (ERROR_PATH_NOT_FOUND). Every other handle must be closed with FindClose.
HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData);
[[nodiscard]] BOOL FindNextFileW(HANDLE findFile, WIN32_FIND_DATAW* findData);
BOOL FindClose(HANDLE findFile);

// Attributes of a file or folder. A file without any write permission bit is read-only; the
// other attributes are reported but only FILE_ATTRIBUTE_READONLY can be changed: setting it takes
// away every write bit, clearing it gives the owner the write bit back.
DWORD GetFileAttributesW(LPCWSTR fileName);
[[nodiscard]] BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes);
[[nodiscard]] BOOL PathFileExistsW(LPCWSTR path);

// Copies a file with its permission bits (so a read-only file gives a read-only copy). The copy
// is written beside the target and renamed into place, so readers never see half a file. With
// failIfExists an existing target is left alone (ERROR_FILE_EXISTS), also one that appears while
// copying; without it a read-only target is refused (ERROR_ACCESS_DENIED), as on Windows.
[[nodiscard]] BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
// Removes a file; a read-only file is refused (ERROR_ACCESS_DENIED), as on Windows.
[[nodiscard]] BOOL DeleteFileW(LPCWSTR fileName);

namespace win {

// The path with every "\" turned into "/", ready for the file system.
std::filesystem::path NativePath(std::wstring_view path);
std::wstring NativePathText(std::wstring_view path);

// NativePath, with each part that does not exist as written replaced by the entry of its folder
// whose name differs only in case, as Windows would find it (the first in ordinal order when
// several do). Parts that match nothing stay as written.
std::filesystem::path ResolvePath(std::wstring_view path);

// True when the two names match under Windows wildcard rules ("*", "?", no regard to case).
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern);

// Makes a folder current for the life of the scope and restores the previous one after.
class ScopedCurrentDirectory {
  public:
    // Only remembers the current directory, to restore it at the end.
    ScopedCurrentDirectory();
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

    // False when the folder could not be made current (the old one then stays current).
    [[nodiscard]] bool Changed() const { return m_changed; }

  private:
    std::filesystem::path m_saved;
    bool m_changed = false;
};

}  // namespace win
