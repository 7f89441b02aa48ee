#pragma once
// The Windows registry, kept in one text file: registry.txt in the folder named by the
// environment variable VANTIX_HOME (default ~/.vantix). The file is read on first use and read
// again whenever another process has changed it; every change rewrites it at once through a
// temporary file and a rename, so a reader never sees half a file. Key and value names are
// compared without regard to case and keep the case they were created with. The file format is
// described in platform/win/README.md.

#include <win/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000003u)))

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Sub-key paths separate names with "\". Errors: ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_ACCESS_DENIED for an operation the handle was not opened for (or deleting a key
// that has sub-keys), ERROR_INVALID_HANDLE for a handle that is not open, ERROR_KEY_DELETED for
// a handle whose key was deleted, ERROR_WRITE_FAULT when the file cannot be written (the change
// is then undone), ERROR_REGISTRY_CORRUPT for a change while the file has lines that cannot be
// read (so that saving never drops them).
[[nodiscard]] LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired,
                                 PHKEY result);
[[nodiscard]] LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className,
                                   DWORD options, REGSAM desired, LPSECURITY_ATTRIBUTES security,
                                   PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);

// dataSize is in bytes, in and out. Without a data buffer only the type and size are answered;
// a buffer that is too small gives ERROR_MORE_DATA with the size needed.
[[nodiscard]] LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                                    LPBYTE data, LPDWORD dataSize);
// Strings are stored as given: dataSize should count the terminating null.
[[nodiscard]] LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                                  const BYTE* data, DWORD dataSize);
[[nodiscard]] LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key that has no sub-keys.
[[nodiscard]] LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// Enumeration in name order. nameLength is in characters: in, the buffer size; out, the length
// without the terminator. ERROR_NO_MORE_ITEMS past the last entry.
[[nodiscard]] LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength,
                                 LPDWORD reserved, LPWSTR className, LPDWORD classLength,
                                 FILETIME* lastWriteTime);
[[nodiscard]] LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                                 LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);

namespace win::registry {

// The folder that holds registry.txt: the one set by SetHomeFolder, else $VANTIX_HOME, else
// ~/.vantix.
std::filesystem::path HomeFolder();
std::filesystem::path FilePath();

// Points the registry at another folder (an empty path returns to the environment's). The next
// access reads that folder's file; open handles then name keys of the new registry.
void SetHomeFolder(const std::filesystem::path& folder);

// The lines of the last file read that could not be understood, as "registry.txt:LINE: reason".
// While there are any, the registry refuses changes.
std::vector<std::string> LoadProblems();

// Direct access for tests and setup code; keyPath is relative to the root, "\" separated.
[[nodiscard]] bool SetString(HKEY root, std::wstring_view keyPath, std::wstring_view name,
                             std::wstring_view value);
[[nodiscard]] bool SetDword(HKEY root, std::wstring_view keyPath, std::wstring_view name,
                            DWORD value);
std::optional<std::wstring> GetString(HKEY root, std::wstring_view keyPath, std::wstring_view name);
std::optional<DWORD> GetDword(HKEY root, std::wstring_view keyPath, std::wstring_view name);
// Removes a key with everything below it; false when it is missing or the file is not written.
[[nodiscard]] bool DeleteTree(HKEY root, std::wstring_view keyPath);

// Points the registry at a folder for the life of the scope, then back to the previous one.
class ScopedHome {
  public:
    explicit ScopedHome(const std::filesystem::path& folder);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

  private:
    std::filesystem::path m_previous;
};

}  // namespace win::registry
