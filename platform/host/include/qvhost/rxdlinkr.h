#pragma once
// The dynamic linker: loads modules (shared objects named "<name>.qdx" or "<name>.qrx") and
// sends them the application messages of qvhost/rxmodule.h.
//
// Where modules are looked for: the folder set by qvrxSetModuleFolder (tests), else the folders
// of the environment variable VANTIX_MODULE_PATH (separated by ':'), else the folder of the
// running program. A name without extension tries ".qdx", then ".qrx"; when no file has the
// exact name, a file whose name differs only in case is taken (module names come from Windows).
// "OvkModeler50.qdx", the built-in solid modeller, loads without a file.
//
// Loading opens the file, checks qvrxGetApiVersion and sends message 1. A module whose
// initialisation fails is sent message 2 (to undo what it did) and closed; the load fails.
// Modules may load other modules from their initialisation. Loading a loaded module counts a
// reference; unloading drops one and sends message 2 when the last goes. The load order is the
// order in which initialisations completed; qvrxUnloadAllModules goes backwards through it.
// Drawing messages (3, 4) reach the modules in load order, and a module loaded while drawings
// are open is sent message 3 for each of them after its initialisation.

#include <qvhost/rxdict.h>
#include <qvhost/rxmodule.h>

#include <memory>
#include <string>
#include <vector>

class QvDbDatabase;

class QvRxDynamicLinker : public QvRxObject {
    QVRX_DECLARE_MEMBERS(QvRxDynamicLinker);

  public:
    QvRxDynamicLinker();
    ~QvRxDynamicLinker() override;
    QvRxDynamicLinker(const QvRxDynamicLinker&) = delete;
    QvRxDynamicLinker& operator=(const QvRxDynamicLinker&) = delete;

    // printMessages: failures go to the command line as "Unable to load module %s: %s".
    // asCommand: loaded by the user's command; kept with the module.
    bool loadModule(const wchar_t* moduleName, bool printMessages, bool asCommand = false);
    // asCommand: the user's unload, refused for a module that has not unlocked itself.
    // A module that answers message 2 with a failure stays loaded.
    bool unloadModule(const wchar_t* moduleName, bool asCommand = false);
    // Unloads every module, last loaded first, whatever their counts and locks.
    void unloadAllModules();

    bool isModuleLoaded(const wchar_t* moduleName) const;
    // File names of the loaded modules, in load order.
    std::vector<std::wstring> loadedModules() const;
    // The file a load of this name would open; empty when there is none.
    std::wstring modulePath(const wchar_t* moduleName) const;
    // What the last failed load or unload reported (without the "Unable to load" frame).
    const std::wstring& lastError() const;

    // Files the service in the service dictionary under its name and returns the object filed
    // there. A name already taken keeps its first service, which is returned (the caller keeps
    // its own object then). Null name or service: nothing filed, null returned.
    QvRxObject* registerService(const wchar_t* serviceName, QvRxService* service);

    // Calls modules make with the application id they were given with message 1.
    bool registerAppMDIAware(void* appId);
    bool registerAppNotMDIAware(void* appId);
    bool unlockApplication(void* appId);
    bool lockApplication(void* appId);
    bool isApplicationLocked(const wchar_t* moduleName) const;
    bool isAppMDIAware(const wchar_t* moduleName) const;
    // The file name ("jobsettings.qdx") of the module with this application id; null if none.
    const wchar_t* moduleFileName(const void* appId) const;

    // Sends a message to every loaded module in load order. Messages 3 and 4 also keep the list
    // of open drawings that later loads are told about.
    void sendAppMessage(QvRx::AppMsgCode msg, void* data);

    struct Impl;

  private:
    std::unique_ptr<Impl> m_impl;
};

// The linker as filed in the system registry; null when the entry is absent.
QvRxDynamicLinker* qvrxDynamicLinker();

// The host's linker, whatever the registry holds.
bool qvrxLoadModule(const wchar_t* moduleName, bool printMessages, bool asCommand = false);
bool qvrxUnloadModule(const wchar_t* moduleName, bool asCommand = false);
void qvrxUnloadAllModules();
// Message 3 (a drawing opened) or 4 (a drawing closed) to every loaded module; other messages
// are ignored here.
void qvrxSendDrawingMessage(QvRx::AppMsgCode msg, QvDbDatabase* db);

// Null or empty goes back to VANTIX_MODULE_PATH and the program's folder.
void qvrxSetModuleFolder(const wchar_t* folder);
// The folders searched, in order.
std::vector<std::wstring> qvrxModuleFolders();
