#pragma once
// What a module exchanges with the host's dynamic linker: the application messages, the answers
// to them and the two functions every module exports.
//
//   QVRX_DEFINE_API_VERSION()
//   QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) { ... }
//
// Messages 1 and 2 carry the module's application id (the handle the linker knows it by);
// messages 3 and 4 carry the QvDbDatabase* of the drawing opened or closed.

namespace QvRx {

enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInitDialogMsg = 14,  // the options dialog is being built: modules add their tabs
};

enum AppRetCode : int {
    kRetOK = 0,
    kRetError = 3,
};

// Bumped when the module interface changes incompatibly; a module built for another version is
// refused at load.
constexpr int kApiVersion = 1;

}  // namespace QvRx

using QvRxEntryPointFunc = int (*)(int msg, void* appId);
using QvRxApiVersionFunc = int (*)();

// Symbols are hidden by default in modules; these make the two entry functions visible.
#define QVRX_EXPORT __attribute__((visibility("default")))
#define QVRX_EXPORT_ENTRYPOINT extern "C" QVRX_EXPORT

#define QVRX_DEFINE_API_VERSION()                    \
    QVRX_EXPORT_ENTRYPOINT int qvrxGetApiVersion() { \
        return QvRx::kApiVersion;                    \
    }
