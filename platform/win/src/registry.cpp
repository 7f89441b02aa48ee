#include <win/registry.h>

#include "registry_tree.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace {

using namespace win::registry::detail;

constexpr const char* kFileName = "registry.txt";
// A settings file larger than this is not ours; reading it would only waste memory.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// What the file looked like when last read or written; any difference means another process
// changed it and it must be read again.
struct FileStamp {
    std::filesystem::path path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

struct OpenKey {
    int hive = 0;
    std::vector<std::wstring> path;
    REGSAM access = 0;
};

struct Registry {
    std::mutex mutex;
    std::filesystem::path homeOverride;
    bool loaded = false;
    FileStamp stamp;
    Tree tree;
    std::vector<std::string> problems;
    std::map<HKEY, std::unique_ptr<OpenKey>> handles;
};

Registry& State() {
    static Registry registry;
    return registry;
}

std::filesystem::path HomeFolderLocked(const Registry& r) {
    if (!r.homeOverride.empty()) {
        return r.homeOverride;
    }
    if (const char* home = std::getenv("VANTIX_HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0') {
        return std::filesystem::path(user) / ".vantix";
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::filesystem::path(entry->pw_dir) / ".vantix";
    }
    return ".vantix";
}

FileStamp StampOf(const std::filesystem::path& file) {
    FileStamp stamp;
    stamp.path = file;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0) {
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modifiedNs =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return stamp;
}

void Load(Registry& r, const FileStamp& stamp) {
    r.tree = Tree();
    r.problems.clear();
    r.loaded = true;
    r.stamp = stamp;
    if (!stamp.exists) {
        return;
    }
    const std::string label = stamp.path.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(stamp.path, ec)) {
        r.problems.push_back(label + ": not a regular file");
    } else if (std::filesystem::file_size(stamp.path, ec) > kMaxFileSize) {
        r.problems.push_back(label + ": larger than 16 MiB");
    } else {
        std::ifstream in(stamp.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (in.bad()) {
            r.problems.push_back(label + ": cannot be read");
        } else {
            r.tree = Parse(text, label, r.problems);
        }
    }
    for (const std::string& problem : r.problems) {
        std::fprintf(stderr, "vantix: %s\n", problem.c_str());
    }
    if (!r.problems.empty()) {
        std::fprintf(stderr, "vantix: %s is read only until these lines are fixed\n",
                     stamp.path.c_str());
    }
}

void EnsureCurrent(Registry& r) {
    const FileStamp now = StampOf(HomeFolderLocked(r) / kFileName);
    if (!r.loaded || !(now == r.stamp)) {
        Load(r, now);
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the whole registry beside the file and renames it over the file, so that readers see
// either the old or the new contents, never a mixture.
bool Save(Registry& r) {
    const std::filesystem::path file = HomeFolderLocked(r) / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp =
        file.parent_path() / (std::string(kFileName) + "." + std::to_string(getpid()) + ".tmp");
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, Serialize(r.tree)) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    r.stamp = StampOf(file);
    return true;
}

// Applies a change to the tree and saves it; on any failure the tree is as before.
template <typename Mutation>
LONG Change(Registry& r, Mutation&& mutate) {
    Tree backup = r.tree.Clone();
    bool changed = false;
    LONG status = mutate(r.tree, changed);
    if (status == ERROR_SUCCESS && changed) {
        if (!r.problems.empty()) {
            status = ERROR_REGISTRY_CORRUPT;
        } else if (!Save(r)) {
            status = ERROR_WRITE_FAULT;
        }
    }
    if (status != ERROR_SUCCESS) {
        r.tree = std::move(backup);
    }
    return status;
}

struct Target {
    int hive = 0;
    std::vector<std::wstring> path;
    REGSAM access = 0;
};

LONG ResolveHandle(const Registry& r, HKEY key, Target& target) {
    if (const int hive = HiveIndex(key); hive >= 0) {
        target = Target{hive, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    const auto it = r.handles.find(key);
    if (it == r.handles.end()) {
        return ERROR_INVALID_HANDLE;
    }
    target = Target{it->second->hive, it->second->path, it->second->access};
    return ERROR_SUCCESS;
}

Key* Walk(Tree& tree, int hive, const std::vector<std::wstring>& path) {
    Key* key = &tree.hives[static_cast<std::size_t>(hive)];
    for (const std::wstring& name : path) {
        key = key->Find(name);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

// The key a handle names; status tells why there is none.
Key* KeyOf(Registry& r, HKEY handle, REGSAM needed, Target& target, LONG& status) {
    status = ResolveHandle(r, handle, target);
    if (status != ERROR_SUCCESS) {
        return nullptr;
    }
    if ((target.access & needed) != needed) {
        status = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    Key* key = Walk(r.tree, target.hive, target.path);
    if (key == nullptr) {
        status = ERROR_KEY_DELETED;
    }
    return key;
}

HKEY NewHandle(Registry& r, int hive, std::vector<std::wstring> path, REGSAM access) {
    auto open = std::make_unique<OpenKey>(OpenKey{hive, std::move(path), access});
    const HKEY handle = reinterpret_cast<HKEY>(open.get());
    r.handles.emplace(handle, std::move(open));
    return handle;
}

std::wstring NameOrEmpty(LPCWSTR name) {
    return name != nullptr ? std::wstring(name) : L"";
}

// Copies a value's bytes out under the rules of RegQueryValueExW.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data != nullptr && dataSize == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    if (dataSize == nullptr) {
        return ERROR_SUCCESS;
    }
    const auto size = static_cast<DWORD>(value.data.size());
    if (data != nullptr && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr) {
        std::copy(value.data.begin(), value.data.end(), data);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD length) {
    if (buffer == nullptr || length == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (name.size() + 1 > *length) {
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = L'\0';
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

const Value* FindValue(const Key& key, std::wstring_view name) {
    const auto it = key.values.find(name);
    return it == key.values.end() ? nullptr : &it->second;
}

LONG SetValue(Registry& r, int hive, const std::vector<std::wstring>& path, bool createPath,
              Value value) {
    return Change(r, [&](Tree& tree, bool& changed) -> LONG {
        Key* key = &tree.hives[static_cast<std::size_t>(hive)];
        for (const std::wstring& name : path) {
            bool created = false;
            key = createPath ? key->Obtain(name, created) : key->Find(name);
            if (key == nullptr) {
                return ERROR_KEY_DELETED;
            }
            changed = changed || created;
        }
        const auto it = key->values.find(value.name);
        if (it == key->values.end()) {
            key->values.emplace(value.name, std::move(value));
            changed = true;
        } else if (it->second.type != value.type || it->second.data != value.data) {
            value.name = it->second.name;
            it->second = std::move(value);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    Key* base = KeyOf(r, key, 0, target, status);
    if (base == nullptr) {
        return status;
    }
    for (const std::wstring& name : SplitPath(NameOrEmpty(subKey))) {
        base = base->Find(name);
        if (base == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        target.path.push_back(base->name);
    }
    *result = NewHandle(r, target.hive, std::move(target.path), desired);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                     REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     LPDWORD disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    if (KeyOf(r, key, 0, target, status) == nullptr) {
        return status;
    }
    const std::vector<std::wstring> names = SplitPath(NameOrEmpty(subKey));
    std::vector<std::wstring> path = target.path;
    bool createdAny = false;
    status = Change(r, [&](Tree& tree, bool& changed) -> LONG {
        Key* k = Walk(tree, target.hive, target.path);
        for (const std::wstring& name : names) {
            bool created = false;
            k = k->Obtain(name, created);
            path.push_back(k->name);
            changed = changed || created;
        }
        if (changed && (target.access & KEY_CREATE_SUB_KEY) == 0) {
            return ERROR_ACCESS_DENIED;
        }
        createdAny = changed;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (disposition != nullptr) {
        *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(r, target.hive, std::move(path), desired);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (HiveIndex(key) >= 0) {
        return ERROR_SUCCESS;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    return r.handles.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    const Key* k = KeyOf(r, key, KEY_QUERY_VALUE, target, status);
    if (k == nullptr) {
        return status;
    }
    const Value* value = FindValue(*k, NameOrEmpty(valueName));
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyData(*value, type, data, dataSize);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    if (data == nullptr && dataSize != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    if (KeyOf(r, key, KEY_SET_VALUE, target, status) == nullptr) {
        return status;
    }
    Value value{NameOrEmpty(valueName), type, std::vector<BYTE>(data, data + dataSize)};
    return SetValue(r, target.hive, target.path, false, std::move(value));
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    if (KeyOf(r, key, KEY_SET_VALUE, target, status) == nullptr) {
        return status;
    }
    return Change(r, [&](Tree& tree, bool& changed) -> LONG {
        Key* k = Walk(tree, target.hive, target.path);
        changed = k->values.erase(NameOrEmpty(valueName)) == 1;
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    const std::vector<std::wstring> names = SplitPath(NameOrEmpty(subKey));
    if (names.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    if (KeyOf(r, key, 0, target, status) == nullptr) {
        return status;
    }
    return Change(r, [&](Tree& tree, bool& changed) -> LONG {
        Key* parent = Walk(tree, target.hive, target.path);
        for (std::size_t i = 0; i + 1 < names.size() && parent != nullptr; ++i) {
            parent = parent->Find(names[i]);
        }
        Key* doomed = parent != nullptr ? parent->Find(names.back()) : nullptr;
        if (doomed == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (!doomed->subkeys.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        parent->subkeys.erase(names.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                   LPWSTR className, LPDWORD classLength, FILETIME* lastWriteTime) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    const Key* k = KeyOf(r, key, KEY_ENUMERATE_SUB_KEYS, target, status);
    if (k == nullptr) {
        return status;
    }
    if (index >= k->subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const Key& child = *std::next(k->subkeys.begin(), index)->second;
    status = CopyName(child.name, name, nameLength);
    if (status == ERROR_SUCCESS && className != nullptr && classLength != nullptr &&
        *classLength > 0) {
        className[0] = L'\0';
        *classLength = 0;
    }
    if (status == ERROR_SUCCESS && lastWriteTime != nullptr) {
        *lastWriteTime = FILETIME{0, 0};
    }
    return status;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    Target target;
    LONG status = ERROR_SUCCESS;
    const Key* k = KeyOf(r, key, KEY_QUERY_VALUE, target, status);
    if (k == nullptr) {
        return status;
    }
    if (index >= k->values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const Value& value = std::next(k->values.begin(), index)->second;
    status = CopyName(value.name, valueName, valueNameLength);
    return status == ERROR_SUCCESS ? CopyData(value, type, data, dataSize) : status;
}

namespace win::registry {

std::filesystem::path HomeFolder() {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    return HomeFolderLocked(r);
}

std::filesystem::path FilePath() {
    return HomeFolder() / kFileName;
}

void SetHomeFolder(const std::filesystem::path& folder) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    r.homeOverride = folder;
    r.loaded = false;
}

std::vector<std::string> LoadProblems() {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    return r.problems;
}

bool SetString(HKEY root, std::wstring_view keyPath, std::wstring_view name,
               std::wstring_view value) {
    const int hive = HiveIndex(root);
    if (hive < 0) {
        return false;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    return SetValue(r, hive, SplitPath(keyPath), true,
                    Value{std::wstring(name), REG_SZ, StringBytes(value)}) == ERROR_SUCCESS;
}

bool SetDword(HKEY root, std::wstring_view keyPath, std::wstring_view name, DWORD value) {
    const int hive = HiveIndex(root);
    if (hive < 0) {
        return false;
    }
    std::vector<BYTE> data(sizeof(DWORD));
    std::memcpy(data.data(), &value, sizeof(DWORD));
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    return SetValue(r, hive, SplitPath(keyPath), true,
                    Value{std::wstring(name), REG_DWORD, std::move(data)}) == ERROR_SUCCESS;
}

std::optional<std::wstring> GetString(HKEY root, std::wstring_view keyPath,
                                      std::wstring_view name) {
    const int hive = HiveIndex(root);
    if (hive < 0) {
        return std::nullopt;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    const Key* key = Walk(r.tree, hive, SplitPath(keyPath));
    const Value* value = key != nullptr ? FindValue(*key, name) : nullptr;
    if (value == nullptr || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::wstring text(value->data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value->data.data(), text.size() * sizeof(wchar_t));
    text.resize(std::min(text.size(), text.find(L'\0')));
    return text;
}

std::optional<DWORD> GetDword(HKEY root, std::wstring_view keyPath, std::wstring_view name) {
    const int hive = HiveIndex(root);
    if (hive < 0) {
        return std::nullopt;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    const Key* key = Walk(r.tree, hive, SplitPath(keyPath));
    const Value* value = key != nullptr ? FindValue(*key, name) : nullptr;
    if (value == nullptr || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD number = 0;
    std::memcpy(&number, value->data.data(), sizeof(DWORD));
    return number;
}

bool DeleteTree(HKEY root, std::wstring_view keyPath) {
    const int hive = HiveIndex(root);
    const std::vector<std::wstring> names = SplitPath(keyPath);
    if (hive < 0 || names.empty()) {
        return false;
    }
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureCurrent(r);
    return Change(r, [&](Tree& tree, bool& changed) -> LONG {
               Key* parent = Walk(tree, hive, {names.begin(), names.end() - 1});
               changed = parent != nullptr && parent->subkeys.erase(names.back()) == 1;
               return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
           }) == ERROR_SUCCESS;
}

ScopedHome::ScopedHome(const std::filesystem::path& folder) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    m_previous = r.homeOverride;
    r.homeOverride = folder;
    r.loaded = false;
}

ScopedHome::~ScopedHome() {
    SetHomeFolder(m_previous);
}

}  // namespace win::registry
