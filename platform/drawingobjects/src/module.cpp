// Start and stop of the drawing-document library as a host module: its stored classes are
// registered while it is loaded.

#include <drawingobjects/position.h>
#include <qvhost/rxmodule.h>

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* /*appId*/) {
    switch (msg) {
        case QvRx::kInitAppMsg:
            ZeftDRegisterClasses();
            break;
        case QvRx::kUnloadAppMsg:
            ZeftDUnregisterClasses();
            break;
        default:
            break;
    }
    return QvRx::kRetOK;
}
