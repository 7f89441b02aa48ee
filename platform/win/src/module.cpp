#include <win/files.h>
#include <win/module.h>
#include <win/system.h>
#include <win/text.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

thread_local std::string t_lastLoadError;

HMODULE ToHandle(void* handle) {
    return static_cast<HMODULE>(handle);
}

link_map* MainLinkMap() {
    void* self = dlopen(nullptr, RTLD_LAZY);
    link_map* map = nullptr;
    if (self != nullptr) {
        if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) {
            map = nullptr;
        }
        dlclose(self);
    }
    return map;
}

// A handle is trusted only when it is one of the loaded objects: a stale or foreign value would
// otherwise reach the loader and crash it.
link_map* LoadedLinkMap(HMODULE module) {
    for (link_map* map = MainLinkMap(); map != nullptr; map = map->l_next) {
        if (static_cast<void*>(map) == static_cast<void*>(module)) {
            return map;
        }
    }
    return nullptr;
}

std::filesystem::path FileOf(const link_map* map) {
    if (map->l_name == nullptr || map->l_name[0] == '\0') {
        return win::ProgramPath();
    }
    return std::filesystem::path(map->l_name);
}

// Handle of an already loaded object, without keeping the extra reference the query takes.
HMODULE HandleOfLoaded(const char* file) {
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return ToHandle(handle);
}

HMODULE TryLoad(const std::filesystem::path& file) {
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        t_lastLoadError = reason != nullptr ? reason : "cannot load " + file.string();
    }
    return ToHandle(handle);
}

}  // namespace

namespace win {

std::filesystem::path ProgramPath() {
    static const std::filesystem::path path = [] {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec);
    }();
    return path;
}

std::filesystem::path ProgramFolder() {
    return ProgramPath().parent_path();
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (address == nullptr ||
        dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return ToHandle(map);
}

std::string LastLoadError() {
    return t_lastLoadError;
}

}  // namespace win

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (fileName == nullptr || *fileName == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::wstring name = win::NativePathText(fileName);
    std::error_code ec;
    HMODULE module = nullptr;
    t_lastLoadError.clear();
    if (name.find(L'/') != std::wstring::npos) {
        // Loaded by absolute path, so that the module's recorded file name stays right after the
        // current directory changes.
        module = TryLoad(std::filesystem::absolute(win::ResolvePath(name), ec));
    } else {
        const std::filesystem::path candidates[] = {
            win::ProgramFolder() / win::Utf8FromWide(name),
            std::filesystem::current_path(ec) / win::Utf8FromWide(name)};
        bool found = false;
        for (const std::filesystem::path& candidate : candidates) {
            const std::filesystem::path resolved =
                win::ResolvePath(win::WideFromUtf8(candidate.string()));
            if (std::filesystem::is_regular_file(resolved, ec)) {
                module = TryLoad(resolved);
                found = true;
                break;
            }
        }
        if (!found) {
            module = TryLoad(win::Utf8FromWide(name));  // system libraries by their soname
        }
    }
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return module;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) {
        return HandleOfLoaded(nullptr);
    }
    const std::wstring name = win::NativePathText(moduleName);
    if (HMODULE module = HandleOfLoaded(win::Utf8FromWide(name).c_str())) {
        return module;
    }
    const bool hasFolder = name.find(L'/') != std::wstring::npos;
    if (!hasFolder &&
        win::EqualNoCase(win::WideFromUtf8(win::ProgramPath().filename().string()), name)) {
        return HandleOfLoaded(nullptr);
    }
    std::error_code ec;
    const std::filesystem::path wanted =
        hasFolder ? std::filesystem::weakly_canonical(win::NativePath(name), ec) : "";
    for (link_map* map = MainLinkMap(); map != nullptr; map = map->l_next) {
        if (map->l_name == nullptr || map->l_name[0] == '\0') {
            continue;
        }
        const std::filesystem::path file(map->l_name);
        const bool matches =
            hasFolder ? std::filesystem::weakly_canonical(file, ec) == wanted
                      : win::EqualNoCase(win::WideFromUtf8(file.filename().string()), name);
        if (matches) {
            return ToHandle(map);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    // Values below 64 K are ordinals, not names.
    if (procName == nullptr || reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (LoadedLinkMap(module) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(static_cast<void*>(module), procName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (LoadedLinkMap(module) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return dlclose(static_cast<void*>(module)) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::filesystem::path file;
    if (module == nullptr) {
        file = win::ProgramPath();
    } else if (const link_map* map = LoadedLinkMap(module)) {
        file = FileOf(map);
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::wstring text = win::WideFromUtf8(file.string());
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() >= size) {
        std::copy_n(text.begin(), size - 1, fileName);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(text.begin(), text.end(), fileName);
    fileName[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}
