#include <corelib/moduleload.h>

#include <qvhost/rxdlinkr.h>

bool ZeftModuleLoad::Load(const ZEFTString& moduleName, bool printMessages) {
    if (!qvrxLoadModule(moduleName.c_str(), printMessages, false))
        return false;
    m_loaded.push_back(moduleName.str());
    return true;
}

bool ZeftModuleLoad::UnloadAll() {
    bool allUnloaded = true;
    // Taken out first: an unload may run code that loads through this object again.
    std::vector<std::wstring> loaded;
    loaded.swap(m_loaded);
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (!qvrxUnloadModule(it->c_str(), false))
            allUnloaded = false;
    }
    return allUnloaded;
}
