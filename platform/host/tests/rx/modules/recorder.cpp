// A module that reports every message it gets on the command line. Built twice: as an object
// module, and with QVRXTEST_NESTED as an application module that loads the first one from its
// own initialisation and unloads it again from its finalisation.
//
// While loaded it keeps a runtime class "QvRxTestClass.<file>" and a service
// "QvRxTestService.<file>". Setting QVRXTEST_REFUSE_UNLOAD to its file name makes it refuse
// message 2.

#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

std::wstring g_fileName = L"?";

std::wstring className() {
    return L"QvRxTestClass." + g_fileName;
}

std::wstring serviceName() {
    return L"QvRxTestService." + g_fileName;
}

int millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

bool refusesUnload() {
    const char* refuse = std::getenv("QVRXTEST_REFUSE_UNLOAD");
    return refuse && qvutFromUtf8(refuse) == g_fileName;
}

int initialize(void* appId) {
    const auto start = std::chrono::steady_clock::now();
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    if (const wchar_t* name = linker ? linker->moduleFileName(appId) : nullptr)
        g_fileName = name;
    qvutPrintf(L"\n[%s] Initialization...\n", g_fileName.c_str());
#ifdef QVRXTEST_NESTED
    (void)qvrxLoadModule(L"qvrxtest_alpha", true, false);
    linker->registerAppMDIAware(appId);
    linker->unlockApplication(appId);
#endif
    newQvRxClass(className().c_str(), L"QvRxObject", 27, 50, 0, nullptr, nullptr,
                 L"qvrxtest|Vantix");
    qvrxBuildClassHierarchy();
    auto* service = new QvRxService();
    if (linker->registerService(serviceName().c_str(), service) != service)
        delete service;
    qvutPrintf(L"\n[%s] Initialization done in %d ms.\n", g_fileName.c_str(),
               millisecondsSince(start));
    return QvRx::kRetOK;
}

int finalize() {
    if (refusesUnload()) {
        qvutPrintf(L"\n[%s] Finalization refused\n", g_fileName.c_str());
        return QvRx::kRetError;
    }
    const auto start = std::chrono::steady_clock::now();
    qvutPrintf(L"\n[%s] Finalization...\n", g_fileName.c_str());
    delete qvrxServiceDictionary()->remove(serviceName().c_str());
    deleteQvRxClass(qvrxFindClass(className().c_str()));
#ifdef QVRXTEST_NESTED
    (void)qvrxUnloadModule(L"qvrxtest_alpha", false);
#endif
    qvutPrintf(L"\n[%s] Finalization done in %d ms.\n", g_fileName.c_str(),
               millisecondsSince(start));
    return QvRx::kRetOK;
}

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    switch (msg) {
        case QvRx::kInitAppMsg:
            return initialize(appId);
        case QvRx::kUnloadAppMsg:
            return finalize();
        case QvRx::kLoadDwgMsg:
            qvutPrintf(L"\n[%s] Drawing opened %p\n", g_fileName.c_str(), appId);
            return QvRx::kRetOK;
        case QvRx::kUnloadDwgMsg:
            qvutPrintf(L"\n[%s] Drawing closed %p\n", g_fileName.c_str(), appId);
            return QvRx::kRetOK;
        default:
            qvutPrintf(L"\n[%s] Message %d\n", g_fileName.c_str(), msg);
            return QvRx::kRetOK;
    }
}
