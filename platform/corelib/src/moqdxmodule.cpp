#include <corelib/moqdxmodule.h>

#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxobject.h>

#include <algorithm>
#include <chrono>

namespace {

int MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

}  // namespace

ZEFTMoQdxModule::ZEFTMoQdxModule(bool printStartMessages)
    : m_PrintStartMessages(printStartMessages) {}

ZEFTMoQdxModule::~ZEFTMoQdxModule() = default;

void ZEFTMoQdxModule::Remember(void* appId) {
    m_AppId = appId;
    const QvRxDynamicLinker* linker = qvrxDynamicLinker();
    const wchar_t* fileName = linker ? linker->moduleFileName(appId) : nullptr;
    m_ModuleName = fileName ? fileName : L"";
}

int ZEFTMoQdxModule::ProcessAppMsg(int msg, void* appId) {
    switch (msg) {
        case QvRx::kInitAppMsg: {
            // Known before the module's own steps run, so that they can print it.
            Remember(appId);
            const auto start = std::chrono::steady_clock::now();
            if (m_PrintStartMessages)
                qvutPrintf(L"\n[%ls] Initialization...\n", ModuleName());
            if (!InitApplication(appId))
                return QvRx::kRetError;
            if (m_PrintStartMessages) {
                qvutPrintf(L"\n[%ls] Initialization done in %d ms.\n", ModuleName(),
                           MillisecondsSince(start));
            }
            return QvRx::kRetOK;
        }
        case QvRx::kUnloadAppMsg: {
            const auto start = std::chrono::steady_clock::now();
            if (m_PrintStartMessages)
                qvutPrintf(L"\n[%ls] Finalization...\n", ModuleName());
            if (!UnloadApplication(appId))
                return QvRx::kRetError;
            if (m_PrintStartMessages) {
                qvutPrintf(L"\n[%ls] Finalization done in %d ms.\n", ModuleName(),
                           MillisecondsSince(start));
            }
            return QvRx::kRetOK;
        }
        case QvRx::kLoadDwgMsg:
            return OnLoadDwg(static_cast<QvDbDatabase*>(appId)) ? QvRx::kRetOK : QvRx::kRetError;
        case QvRx::kUnloadDwgMsg:
            return OnUnloadDwg(static_cast<QvDbDatabase*>(appId)) ? QvRx::kRetOK : QvRx::kRetError;
        default:
            return QvRx::kRetOK;
    }
}

bool ZEFTMoQdxModule::InitApplication(void* appId) {
    if (!RegisterModule(appId))
        return false;
    InitializeMaps();
    LoadModules(appId);
    RegisterClasses(appId);
    // Classes whose parent came later, here or in a module loaded above, are linked now, before
    // servants are attached to them.
    qvrxBuildClassHierarchy();
    RegisterClassServants(appId);
    return RegisterServices(appId);
}

bool ZEFTMoQdxModule::UnloadApplication(void* appId) {
    UnRegisterServices(appId);
    UnRegisterClassServants(appId);
    UnRegisterClasses(appId);
    UnLoadModules(appId);
    return true;
}

bool ZEFTMoQdxModule::RegisterModule(void* appId) {
    Remember(appId);
    return true;
}

void ZEFTMoQdxModule::InitializeMaps() {}

void ZEFTMoQdxModule::LoadModules(void* /*appId*/) {}

void ZEFTMoQdxModule::UnLoadModules(void* /*appId*/) {
    (void)m_ModuleLoad.UnloadAll();
}

void ZEFTMoQdxModule::RegisterClasses(void* /*appId*/) {}

void ZEFTMoQdxModule::UnRegisterClasses(void* /*appId*/) {
    std::vector<ClassEntry> classes;
    classes.swap(m_ClassList);
    // Children were registered after their parents, so they go first. A record that is no
    // longer the one filed under its name was deleted by someone else and is left alone.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        if (qvrxFindClass(it->name.c_str()) == it->cls)
            deleteQvRxClass(it->cls);
    }
}

void ZEFTMoQdxModule::RegisterClassServants(void* /*appId*/) {}

void ZEFTMoQdxModule::UnRegisterClassServants(void* /*appId*/) {}

bool ZEFTMoQdxModule::RegisterServices(void* /*appId*/) {
    return true;
}

void ZEFTMoQdxModule::UnRegisterServices(void* /*appId*/) {}

bool ZEFTMoQdxModule::OnLoadDwg(QvDbDatabase* /*db*/) {
    return true;
}

bool ZEFTMoQdxModule::OnUnloadDwg(QvDbDatabase* /*db*/) {
    return true;
}

void ZEFTMoQdxModule::AppendClass(QvRxClass* cls) {
    if (cls == nullptr)
        return;
    const bool listed = std::any_of(m_ClassList.begin(), m_ClassList.end(),
                                    [cls](const ClassEntry& entry) { return entry.cls == cls; });
    if (!listed)
        m_ClassList.push_back({cls, cls->name()});
}

std::vector<QvRxClass*> ZEFTMoQdxModule::ClassList() const {
    std::vector<QvRxClass*> classes;
    classes.reserve(m_ClassList.size());
    for (const ClassEntry& entry : m_ClassList) classes.push_back(entry.cls);
    return classes;
}
