// A module whose initialisation fails after it registered a service; it takes the service back
// when the host sends it message 2.

#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>

namespace {

constexpr const wchar_t* kServiceName = L"QvRxTestService.failing";

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    const wchar_t* name = L"?";
    if (QvRxDynamicLinker* linker = qvrxDynamicLinker()) {
        if (const wchar_t* fileName = linker->moduleFileName(appId))
            name = fileName;
    }
    switch (msg) {
        case QvRx::kInitAppMsg: {
            qvutPrintf(L"\n[%s] Initialization...\n", name);
            auto* service = new QvRxService();
            if (qvrxDynamicLinker()->registerService(kServiceName, service) != service)
                delete service;
            qvutPrintf(L"\n[%s] Initialization failed\n", name);
            return QvRx::kRetError;
        }
        case QvRx::kUnloadAppMsg:
            qvutPrintf(L"\n[%s] Finalization...\n", name);
            delete qvrxServiceDictionary()->remove(kServiceName);
            return QvRx::kRetOK;
        default:
            return QvRx::kRetOK;
    }
}
