// An object module built on the module framework that reports every step on the command line
// as "[<file>] <step>". Built twice: corelibtest_module.qdx prints its own start and finish
// lines, loads the second one, corelibtest_child.qdx (CORELIBTEST_CHILD), through the
// framework's loader and reports drawings opened; the child leaves its start lines to the
// framework and keeps the framework's drawing steps.
//
// While initialised it keeps the runtime classes "CorelibTestBase.<file>" and
// "CorelibTestPart.<file>" (derived from the first) in the framework's class list, and the
// service "CorelibTestService.<file>".
//
// Faults on request: CORELIBTEST_FAIL="<file>:<step>" makes a step that answers with a result
// fail; CORELIBTEST_THROW="<file>:<step>" makes a step throw.

#include <corelib/exception.h>
#include <corelib/moqdxmodule.h>

#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxobject.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

bool Requested(const char* variable, const std::wstring& module, const wchar_t* step) {
    const char* value = std::getenv(variable);
    return value && qvutFromUtf8(value) == module + L":" + step;
}

[[maybe_unused]] int MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

class TestModule : public ZEFTMoQdxModule {
  public:
#ifdef CORELIBTEST_CHILD
    TestModule() : ZEFTMoQdxModule(true) {}
#else
    TestModule() = default;

    bool InitApplication(void* appId) override {
        const auto start = std::chrono::steady_clock::now();
        qvutPrintf(L"\n[%ls] Initialization...\n", ModuleName());
        if (!ZEFTMoQdxModule::InitApplication(appId))
            return false;
        qvutPrintf(L"\n[%ls] Initialization done in %d ms.\n", ModuleName(),
                   MillisecondsSince(start));
        return true;
    }

    bool UnloadApplication(void* appId) override {
        const auto start = std::chrono::steady_clock::now();
        qvutPrintf(L"\n[%ls] Finalization...\n", ModuleName());
        const bool unloaded = ZEFTMoQdxModule::UnloadApplication(appId);
        qvutPrintf(L"\n[%ls] Finalization done in %d ms.\n", ModuleName(),
                   MillisecondsSince(start));
        return unloaded;
    }
#endif

    bool RegisterModule(void* appId) override {
        const bool registered = ZEFTMoQdxModule::RegisterModule(appId);
        return Step(L"RegisterModule") && registered;
    }

    void InitializeMaps() override {
        (void)Step(L"InitializeMaps");
    }

    void LoadModules(void* appId) override {
        ZEFTMoQdxModule::LoadModules(appId);
        (void)Step(L"LoadModules");
#ifndef CORELIBTEST_CHILD
        (void)GetModuleLoader().Load(L"corelibtest_child", true);
#endif
    }

    void UnLoadModules(void* appId) override {
        (void)Step(L"UnLoadModules");
        ZEFTMoQdxModule::UnLoadModules(appId);
    }

    void RegisterClasses(void* appId) override {
        ZEFTMoQdxModule::RegisterClasses(appId);
        AppendClass(newQvRxClass(ClassName(L"CorelibTestBase").c_str(), L"QvRxObject"));
        (void)Step(L"RegisterClasses");
        AppendClass(newQvRxClass(ClassName(L"CorelibTestPart").c_str(),
                                 ClassName(L"CorelibTestBase").c_str()));
    }

    void UnRegisterClasses(void* appId) override {
        (void)Step(L"UnRegisterClasses");
        ZEFTMoQdxModule::UnRegisterClasses(appId);
        if (!ClassList().empty())
            qvutPrintf(L"\n[%ls] class list not empty\n", ModuleName());
    }

    void RegisterClassServants(void* appId) override {
        (void)Step(L"RegisterClassServants");
        ZEFTMoQdxModule::RegisterClassServants(appId);
    }

    void UnRegisterClassServants(void* appId) override {
        (void)Step(L"UnRegisterClassServants");
        ZEFTMoQdxModule::UnRegisterClassServants(appId);
    }

    bool RegisterServices(void* appId) override {
        auto* service = new QvRxService();
        if (qvrxDynamicLinker()->registerService(ServiceName().c_str(), service) != service)
            delete service;
        const bool registered = ZEFTMoQdxModule::RegisterServices(appId);
        return Step(L"RegisterServices") && registered;
    }

    void UnRegisterServices(void* appId) override {
        (void)Step(L"UnRegisterServices");
        delete qvrxServiceDictionary()->remove(ServiceName().c_str());
        ZEFTMoQdxModule::UnRegisterServices(appId);
    }

#ifndef CORELIBTEST_CHILD
    bool OnLoadDwg(QvDbDatabase* db) override {
        qvutPrintf(L"\n[%ls] OnLoadDwg %p\n", ModuleName(), static_cast<void*>(db));
        return Step(L"OnLoadDwg") && ZEFTMoQdxModule::OnLoadDwg(db);
    }
#endif

  private:
    std::wstring ClassName(const wchar_t* stem) const {
        return std::wstring(stem) + L"." + ModuleName();
    }
    std::wstring ServiceName() const {
        return std::wstring(L"CorelibTestService.") + ModuleName();
    }

    // Reports the step; false when asked to fail it, throws when asked to.
    bool Step(const wchar_t* step) const {
        qvutPrintf(L"\n[%ls] %ls\n", ModuleName(), step);
        if (Requested("CORELIBTEST_THROW", ModuleName(), step))
            throw ZeFT::Exception(std::wstring(step) + L" threw");
        return !Requested("CORELIBTEST_FAIL", ModuleName(), step);
    }
};

TestModule& Module() {
    static TestModule module;
    return module;
}

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    return Module().ProcessAppMsg(msg, appId);
}
