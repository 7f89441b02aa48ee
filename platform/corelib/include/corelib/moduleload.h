#pragma once
// ZeftModuleLoad: loads modules by name through the host's dynamic linker and remembers what it
// loaded, so that its owner can give exactly those loads back. Every module framework object
// keeps one; a module may also keep one of its own.

#include <corelib/zeftstring.h>

#include <string>
#include <vector>

class ZeftModuleLoad {
  public:
    ZeftModuleLoad() = default;
    // Unloads nothing: it may run at process exit, after the host is gone. Owners give their
    // loads back with UnloadAll while the host runs (the module framework does on message 2).
    ~ZeftModuleLoad() = default;
    ZeftModuleLoad(const ZeftModuleLoad&) = delete;
    ZeftModuleLoad& operator=(const ZeftModuleLoad&) = delete;

    // Loads the module by name ("sharedmodel.qdx", or without extension), not as a command.
    // printMessages: the host reports a failure on the command line ("Unable to load module
    // ..."); otherwise a failure is silent. True when the module is loaded; each successful
    // load is one host reference that UnloadAll gives back.
    bool Load(const ZEFTString& moduleName, bool printMessages);

    // Gives back every load made here, the last first. Returns false when the host refused to
    // unload one of them (it stays loaded; it is forgotten here all the same).
    bool UnloadAll();

    // The names of the successful loads not yet given back, in load order.
    const std::vector<std::wstring>& LoadedModules() const { return m_loaded; }

  private:
    std::vector<std::wstring> m_loaded;
};
