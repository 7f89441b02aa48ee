#include "rxinternal.h"

#include <qvhost/qvut.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::wstring_view kBuiltinModeller = L"OvkModeler50.qdx";

std::wstring& moduleFolderOverride() {
    static std::wstring folder;
    return folder;
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) ==
                      std::towlower(static_cast<wint_t>(y));
           });
}

bool endsWithNoCase(std::wstring_view text, std::wstring_view tail) {
    return text.size() >= tail.size() && equalNoCase(text.substr(text.size() - tail.size()), tail);
}

std::wstring_view baseName(std::wstring_view name) {
    const size_t slash = name.find_last_of(L'/');
    return slash == std::wstring_view::npos ? name : name.substr(slash + 1);
}

bool hasModuleExtension(std::wstring_view name) {
    return endsWithNoCase(name, L".qdx") || endsWithNoCase(name, L".qrx");
}

// File names a request may stand for, in the order they are tried.
std::vector<std::wstring> candidateNames(std::wstring_view request) {
    const std::wstring base(baseName(request));
    if (hasModuleExtension(base))
        return {base};
    return {base + L".qdx", base + L".qrx"};
}

bool isBuiltinModeller(std::wstring_view request) {
    const std::wstring_view base = baseName(request);
    return equalNoCase(base, kBuiltinModeller) ||
           equalNoCase(base, kBuiltinModeller.substr(0, kBuiltinModeller.size() - 4));
}

std::wstring programFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path(error).wstring();
    return exe.parent_path().wstring();
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The file for this name in this folder: the exact name, else one that differs only in case.
fs::path findInFolder(const fs::path& folder, const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
        fs::path path = folder / qvutToUtf8(name);
        if (isRegularFile(path))
            return path;
    }
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return {};
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());  // the same choice on every run
    for (const std::wstring& name : names) {
        for (const fs::path& entry : entries) {
            if (equalNoCase(qvutFromUtf8(entry.filename().string()), name) && isRegularFile(entry))
                return entry;
        }
    }
    return {};
}

std::wstring joined(const std::vector<std::wstring>& parts, std::wstring_view separator) {
    std::wstring text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            text += separator;
        text += parts[i];
    }
    return text;
}

}  // namespace

struct QvRxDynamicLinker::Impl {
    enum class State { initialising, loaded, unloading };

    struct Module {
        unsigned serial = 0;
        std::wstring fileName;
        void* handle = nullptr;
        QvRxEntryPointFunc entry = nullptr;
        int references = 1;
        State state = State::initialising;
        bool builtin = false;
        bool locked = true;
        bool mdiAware = false;
        bool asCommand = false;
    };

    std::vector<std::unique_ptr<Module>> modules;  // load order
    std::vector<QvDbDatabase*> openDrawings;
    std::wstring lastError;
    unsigned nextSerial = 1;

    Module* find(std::wstring_view request) const {
        for (const std::wstring& name : candidateNames(request)) {
            for (const auto& module : modules) {
                if (equalNoCase(module->fileName, name))
                    return module.get();
            }
        }
        return nullptr;
    }

    Module* findByHandle(const void* handle) const {
        if (!handle)
            return nullptr;
        for (const auto& module : modules) {
            if (module->handle == handle && !module->builtin)
                return module.get();
        }
        return nullptr;
    }

    Module* findBySerial(unsigned serial) const {
        for (const auto& module : modules) {
            if (module->serial == serial)
                return module.get();
        }
        return nullptr;
    }

    void erase(const Module* module) {
        modules.erase(std::remove_if(modules.begin(), modules.end(),
                                     [&](const auto& m) { return m.get() == module; }),
                      modules.end());
    }

    void moveToEnd(const Module* module) {
        auto it = std::find_if(modules.begin(), modules.end(),
                               [&](const auto& m) { return m.get() == module; });
        if (it != modules.end())
            std::rotate(it, it + 1, modules.end());
    }

    // A module's answer; an exception out of a module counts as a failure.
    static int call(const Module& module, QvRx::AppMsgCode msg, void* data) {
        try {
            return module.entry(msg, data);
        } catch (const std::exception& e) {
            qvutPrintf(L"\n[%ls] message %d failed: %hs\n", module.fileName.c_str(),
                       static_cast<int>(msg), e.what());
        } catch (...) {
            qvutPrintf(L"\n[%ls] message %d failed\n", module.fileName.c_str(),
                       static_cast<int>(msg));
        }
        return QvRx::kRetError;
    }

    std::wstring resolve(std::wstring_view request) const {
        const std::vector<std::wstring> names = candidateNames(request);
        if (request.find(L'/') != std::wstring_view::npos) {
            const fs::path folder = fs::path(qvutToUtf8(request)).parent_path();
            const fs::path path = findInFolder(folder, names);
            return path.empty() ? std::wstring() : qvutFromUtf8(path.string());
        }
        for (const std::wstring& folder : qvrxModuleFolders()) {
            const fs::path path = findInFolder(fs::path(qvutToUtf8(folder)), names);
            if (!path.empty())
                return qvutFromUtf8(path.string());
        }
        return {};
    }

    // Sends message 2 and closes the file. Without force, a module that refuses stays loaded;
    // with force it is dropped from the list but left mapped, since it may still be in use.
    bool finishUnload(Module* module, bool force) {
        if (module->builtin) {
            erase(module);
            return true;
        }
        module->state = State::unloading;
        const int answer = call(*module, QvRx::kUnloadAppMsg, module->handle);
        if (answer != QvRx::kRetOK && !force) {
            module->state = State::loaded;
            lastError = module->fileName + L": the module refused to unload";
            return false;
        }
        void* handle = module->handle;
        erase(module);
        if (answer == QvRx::kRetOK)
            dlclose(handle);
        return true;
    }
};

QVRX_NO_CONS_DEFINE_MEMBERS(QvRxDynamicLinker, QvRxObject)

QvRxDynamicLinker::QvRxDynamicLinker() : m_impl(std::make_unique<Impl>()) {}

QvRxDynamicLinker::~QvRxDynamicLinker() = default;

bool QvRxDynamicLinker::loadModule(const wchar_t* moduleName, bool printMessages, bool asCommand) {
    qvrxEnsureHostClasses();
    Impl& impl = *m_impl;
    const std::wstring request = moduleName ? moduleName : L"";
    auto fail = [&](const std::wstring& reason) {
        impl.lastError = reason;
        if (printMessages)
            qvutPrintf(L"\nUnable to load module %ls: %ls\n", request.c_str(), reason.c_str());
        return false;
    };
    if (request.empty())
        return fail(L"no module name given");

    if (Impl::Module* known = impl.find(request)) {
        if (known->state == Impl::State::unloading)
            return fail(L"the module is being unloaded");
        ++known->references;
        return true;
    }
    if (isBuiltinModeller(request)) {
        auto module = std::make_unique<Impl::Module>();
        module->serial = impl.nextSerial++;
        module->fileName = kBuiltinModeller;
        module->builtin = true;
        module->state = Impl::State::loaded;
        module->asCommand = asCommand;
        impl.modules.push_back(std::move(module));
        return true;
    }

    const std::wstring path = impl.resolve(request);
    if (path.empty()) {
        std::vector<std::wstring> folders = qvrxModuleFolders();
        if (request.find(L'/') != std::wstring::npos)
            folders = {qvutFromUtf8(fs::path(qvutToUtf8(request)).parent_path().string())};
        return fail(L"no file " + joined(candidateNames(request), L" or ") + L" in " +
                    joined(folders, L", "));
    }

    dlerror();
    void* handle = dlopen(qvutToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return fail(why ? qvutFromUtf8(why) : L"the file could not be opened");
    }
    // The same file under another name (a link, another case).
    if (Impl::Module* same = impl.findByHandle(handle)) {
        dlclose(handle);
        if (same->state == Impl::State::unloading)
            return fail(L"the module is being unloaded");
        ++same->references;
        return true;
    }
    auto entry = reinterpret_cast<QvRxEntryPointFunc>(dlsym(handle, "qvrxEntryPoint"));
    auto version = reinterpret_cast<QvRxApiVersionFunc>(dlsym(handle, "qvrxGetApiVersion"));
    if (!entry || !version) {
        dlclose(handle);
        return fail(L"not a module: it does not export qvrxEntryPoint and qvrxGetApiVersion");
    }
    const int apiVersion = version();
    if (apiVersion != QvRx::kApiVersion) {
        dlclose(handle);
        return fail(qvutFormat(L"built for host interface version %d, this host has version %d",
                               apiVersion, QvRx::kApiVersion));
    }

    auto owned = std::make_unique<Impl::Module>();
    Impl::Module* module = owned.get();
    module->serial = impl.nextSerial++;
    module->fileName = qvutFromUtf8(fs::path(qvutToUtf8(path)).filename().string());
    module->handle = handle;
    module->entry = entry;
    module->asCommand = asCommand;
    impl.modules.push_back(std::move(owned));

    if (Impl::call(*module, QvRx::kInitAppMsg, handle) != QvRx::kRetOK) {
        // Message 2 lets the module undo what its initialisation did before it failed.
        module->state = Impl::State::unloading;
        (void)Impl::call(*module, QvRx::kUnloadAppMsg, handle);
        impl.erase(module);
        dlclose(handle);
        return fail(L"initialization failed");
    }
    module->state = Impl::State::loaded;
    impl.moveToEnd(module);

    const unsigned serial = module->serial;
    const std::vector<QvDbDatabase*> drawings = impl.openDrawings;
    for (QvDbDatabase* db : drawings) {
        Impl::Module* still = impl.findBySerial(serial);
        if (!still || still->state != Impl::State::loaded)
            break;
        (void)Impl::call(*still, QvRx::kLoadDwgMsg, db);
    }
    return true;
}

bool QvRxDynamicLinker::unloadModule(const wchar_t* moduleName, bool asCommand) {
    Impl& impl = *m_impl;
    const std::wstring request = moduleName ? moduleName : L"";
    Impl::Module* module = request.empty() ? nullptr : impl.find(request);
    if (!module) {
        impl.lastError = request + L": the module is not loaded";
        return false;
    }
    if (module->state != Impl::State::loaded) {
        impl.lastError = module->fileName + L": the module is being loaded or unloaded";
        return false;
    }
    if (asCommand && module->locked && !module->builtin) {
        impl.lastError = module->fileName + L": the module is locked";
        return false;
    }
    if (module->references > 1) {
        --module->references;
        return true;
    }
    return impl.finishUnload(module, false);
}

void QvRxDynamicLinker::unloadAllModules() {
    Impl& impl = *m_impl;
    for (;;) {
        auto it = std::find_if(impl.modules.rbegin(), impl.modules.rend(),
                               [](const auto& m) { return m->state == Impl::State::loaded; });
        if (it == impl.modules.rend())
            break;
        (*it)->references = 1;
        impl.finishUnload(it->get(), true);
    }
}

bool QvRxDynamicLinker::isModuleLoaded(const wchar_t* moduleName) const {
    const Impl::Module* module = moduleName ? m_impl->find(moduleName) : nullptr;
    return module && module->state != Impl::State::unloading;
}

std::vector<std::wstring> QvRxDynamicLinker::loadedModules() const {
    std::vector<std::wstring> names;
    for (const auto& module : m_impl->modules) {
        if (module->state == Impl::State::loaded)
            names.push_back(module->fileName);
    }
    return names;
}

std::wstring QvRxDynamicLinker::modulePath(const wchar_t* moduleName) const {
    if (!moduleName || !*moduleName || isBuiltinModeller(moduleName))
        return {};
    return m_impl->resolve(moduleName);
}

const std::wstring& QvRxDynamicLinker::lastError() const {
    return m_impl->lastError;
}

QvRxObject* QvRxDynamicLinker::registerService(const wchar_t* serviceName, QvRxService* service) {
    if (!serviceName || !*serviceName || !service)
        return nullptr;
    QvRxDictionary* services = qvrxServiceDictionary();
    if (QvRxObject* existing = services->at(serviceName))
        return existing;
    services->atPut(serviceName, service);
    return service;
}

bool QvRxDynamicLinker::registerAppMDIAware(void* appId) {
    Impl::Module* module = m_impl->findByHandle(appId);
    if (module)
        module->mdiAware = true;
    return module != nullptr;
}

bool QvRxDynamicLinker::registerAppNotMDIAware(void* appId) {
    Impl::Module* module = m_impl->findByHandle(appId);
    if (module)
        module->mdiAware = false;
    return module != nullptr;
}

bool QvRxDynamicLinker::unlockApplication(void* appId) {
    Impl::Module* module = m_impl->findByHandle(appId);
    if (module)
        module->locked = false;
    return module != nullptr;
}

bool QvRxDynamicLinker::lockApplication(void* appId) {
    Impl::Module* module = m_impl->findByHandle(appId);
    if (module)
        module->locked = true;
    return module != nullptr;
}

bool QvRxDynamicLinker::isApplicationLocked(const wchar_t* moduleName) const {
    const Impl::Module* module = moduleName ? m_impl->find(moduleName) : nullptr;
    return module && module->locked && !module->builtin;
}

bool QvRxDynamicLinker::isAppMDIAware(const wchar_t* moduleName) const {
    const Impl::Module* module = moduleName ? m_impl->find(moduleName) : nullptr;
    return module && module->mdiAware;
}

const wchar_t* QvRxDynamicLinker::moduleFileName(const void* appId) const {
    const Impl::Module* module = m_impl->findByHandle(appId);
    return module ? module->fileName.c_str() : nullptr;
}

void QvRxDynamicLinker::sendAppMessage(QvRx::AppMsgCode msg, void* data) {
    // Messages 1 and 2 belong to loading and unloading.
    if (msg == QvRx::kInitAppMsg || msg == QvRx::kUnloadAppMsg)
        return;
    Impl& impl = *m_impl;
    auto* db = static_cast<QvDbDatabase*>(data);
    if (msg == QvRx::kLoadDwgMsg && db &&
        std::find(impl.openDrawings.begin(), impl.openDrawings.end(), db) ==
            impl.openDrawings.end())
        impl.openDrawings.push_back(db);

    std::vector<unsigned> round;
    for (const auto& module : impl.modules) {
        if (module->state == Impl::State::loaded && !module->builtin)
            round.push_back(module->serial);
    }
    for (unsigned serial : round) {
        Impl::Module* module = impl.findBySerial(serial);
        if (module && module->state == Impl::State::loaded)
            (void)Impl::call(*module, msg, data);
    }

    if (msg == QvRx::kUnloadDwgMsg)
        impl.openDrawings.erase(std::remove(impl.openDrawings.begin(), impl.openDrawings.end(), db),
                                impl.openDrawings.end());
}

QvRxDynamicLinker* qvrxDynamicLinker() {
    return QvRxDynamicLinker::cast(qvrxSysRegistry()->at(L"DynamicLinker"));
}

bool qvrxLoadModule(const wchar_t* moduleName, bool printMessages, bool asCommand) {
    return qvrxHostState().linker.loadModule(moduleName, printMessages, asCommand);
}

bool qvrxUnloadModule(const wchar_t* moduleName, bool asCommand) {
    return qvrxHostState().linker.unloadModule(moduleName, asCommand);
}

void qvrxUnloadAllModules() {
    qvrxHostState().linker.unloadAllModules();
}

void qvrxSendDrawingMessage(QvRx::AppMsgCode msg, QvDbDatabase* db) {
    if (msg == QvRx::kLoadDwgMsg || msg == QvRx::kUnloadDwgMsg)
        qvrxHostState().linker.sendAppMessage(msg, db);
}

void qvrxSetModuleFolder(const wchar_t* folder) {
    moduleFolderOverride() = folder ? folder : L"";
}

std::vector<std::wstring> qvrxModuleFolders() {
    if (!moduleFolderOverride().empty())
        return {moduleFolderOverride()};
    std::vector<std::wstring> folders;
    if (const char* env = std::getenv("VANTIX_MODULE_PATH")) {
        const std::wstring list = qvutFromUtf8(env);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(L':', start);
            if (end == std::wstring::npos)
                end = list.size();
            if (end > start)
                folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    if (folders.empty())
        folders.push_back(programFolder());
    return folders;
}
