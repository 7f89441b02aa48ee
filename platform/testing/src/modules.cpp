#include <testing/modules.h>

#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>

#include <gtest/gtest.h>

namespace vxtest {

LoadedModules::LoadedModules(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        if (qvrxLoadModule(name, true, false)) {
            m_loaded.emplace_back(name);
        } else {
            m_allLoaded = false;
            const QvRxDynamicLinker* linker = qvrxDynamicLinker();
            ADD_FAILURE() << "module " << qvutToUtf8(name) << " did not load: "
                          << (linker ? qvutToUtf8(linker->lastError()) : std::string("no linker"));
        }
    }
}

LoadedModules::~LoadedModules() {
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it)
        (void)qvrxUnloadModule(it->c_str(), false);
}

}  // namespace vxtest
