#pragma once
// Modules loaded for the length of a test.

#include <initializer_list>
#include <string>
#include <vector>

namespace vxtest {

// Loads the modules in the given order (a failure is a test failure, with the linker's reason)
// and unloads what it loaded, in reverse order, when it goes.
class LoadedModules {
  public:
    LoadedModules(std::initializer_list<const wchar_t*> names);
    ~LoadedModules();
    LoadedModules(const LoadedModules&) = delete;
    LoadedModules& operator=(const LoadedModules&) = delete;

    bool allLoaded() const { return m_allLoaded; }

  private:
    std::vector<std::wstring> m_loaded;
    bool m_allLoaded = true;
};

}  // namespace vxtest
