// Start and stop of the job settings module: the runtime classes of the root dictionary tree and
// of the project registry, and the "ZEFT_UNITS" service. Everything else the module offers is
// created on first use.

#include <corelib/moqdxmodule.h>
#include <corelib/objectmaps.h>
#include <corelib/zeftstring.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>
#include <win/system.h>

#include <memory>

#include "jobsettings/appsetutils.h"
#include "jobsettings/prjreg.h"
#include "jobsettings/rootdict.h"
#include "jobsettings/units.h"

namespace {

class ZEFTAppSetModule : public ZEFTMoQdxModule {
  public:
    ZEFTAppSetModule() = default;
    // A service still published when the module goes (no message 2) stays with the host.
    ~ZEFTAppSetModule() override = default;

    bool InitApplication(void* appId) override {
        qvutPrintf(L"\n[jobsettings.qdx] Initialization...\n");
        const DWORD start = GetTickCount();
        const bool initialized = ZEFTMoQdxModule::InitApplication(appId);
        PublishUnitsService();
        static_cast<void>(
            ZeFTAppSetUtils::RegsiterModule(ZEFT::ZEFT_APP_COMMON, L"jobsettings", true));
        qvutPrintf(L"\n[jobsettings.qdx] Initialization done in %d ms.\n",
                   static_cast<int>(GetTickCount() - start));
        return initialized;
    }

    bool UnloadApplication(void* appId) override {
        qvutPrintf(L"\n[jobsettings.qdx] Finalization...\n");
        const DWORD start = GetTickCount();
        WithdrawUnitsService();
        const bool unloaded = ZEFTMoQdxModule::UnloadApplication(appId);
        qvutPrintf(L"\n[jobsettings.qdx] Finalization done in %d ms.\n",
                   static_cast<int>(GetTickCount() - start));
        return unloaded;
    }

    // The module has no object kinds, attributes or parameters of its own.
    void InitializeMaps() override { static_cast<void>(GetObjectMaps(ZEFTCONTEXT_COMMON)); }

    void RegisterClasses(void* appId) override {
        ZEFTMoQdxModule::RegisterClasses(appId);
        ZeFTPrjReg::Initialize();
        ZEFTAppDictionary::rxInit();
        AppendClass(ZEFTAppDictionary::desc());
        ZEFTMainRootDictionary::rxInit();
        AppendClass(ZEFTMainRootDictionary::desc());
        ZEFTStyleDictionary::rxInit();
        AppendClass(ZEFTStyleDictionary::desc());
        ZEFTSTDictionary::rxInit();
        AppendClass(ZEFTSTDictionary::desc());
    }

    void UnRegisterClasses(void* appId) override {
        ZeFTPrjReg::Finalize();
        ZEFTMoQdxModule::UnRegisterClasses(appId);
    }

  private:
    // Filed through the host's dynamic linker; without a linker there is nowhere to publish.
    void PublishUnitsService() {
        QvRxDynamicLinker* linker = qvrxDynamicLinker();
        if (linker == nullptr || m_unitsService != nullptr) {
            return;
        }
        const ZEFTString name = ZEFTString_C("ZEFT_UNITS").ToWide();
        auto service = std::make_unique<ZeftSvUnitsService>();
        if (linker->registerService(name, service.get()) == service.get()) {
            m_unitsService = service.release();
        }
    }

    // Takes out and deletes only the service this module published.
    void WithdrawUnitsService() {
        if (m_unitsService == nullptr) {
            return;
        }
        QvRxDictionary* services = qvrxServiceDictionary();
        if (services != nullptr && services->at(kZeftUnitsServiceName) == m_unitsService) {
            services->remove(kZeftUnitsServiceName);
        }
        delete m_unitsService;
        m_unitsService = nullptr;
    }

    ZeftSvUnitsService* m_unitsService = nullptr;  // owned while published
};

ZEFTAppSetModule g_module;

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    return g_module.ProcessAppMsg(msg, appId);
}
