// Start and stop of the kernel module: its messages, the modules it loads, its classes in
// registration order, and the object observer.

#include "groupkernel/module.h"

#include <corelib/exception.h>
#include <jobsettings/appsetutils.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>
#include <win/system.h>

#include "groupkernel/assembly.h"
#include "groupkernel/assemblydict.h"
#include "groupkernel/dataobject.h"
#include "groupkernel/dokeeper.h"
#include "groupkernel/dwgrepresentor.h"
#include "groupkernel/kmgroup.h"
#include "groupkernel/linkobject.h"
#include "groupkernel/mdlgroup.h"
#include "groupkernel/mdlrepresentor.h"
#include "groupkernel/representor.h"
#include "groupkernel/scheme.h"
#include "groupkernel/unitclass.h"

namespace ZeFT::Kernel {

namespace {

struct KernelClass {
    void (*rxInit)();
    QvRxClass* (*desc)();
};

// Every base before the classes derived from it; the unit record first, since units are
// filled while the classes register.
const KernelClass kClasses[] = {
    {&ZeFTUnitClass::rxInit, &ZeFTUnitClass::desc},
    {&ZeFTDOKeeper::rxInit, &ZeFTDOKeeper::desc},
    {&ZeFTDataObject::rxInit, &ZeFTDataObject::desc},
    {&ZeFTRepresentor::rxInit, &ZeFTRepresentor::desc},
    {&ZeFTMdlRepresentor::rxInit, &ZeFTMdlRepresentor::desc},
    {&ZeFTDwgRepresentor::rxInit, &ZeFTDwgRepresentor::desc},
    {&ZeFTDOGroup::rxInit, &ZeFTDOGroup::desc},
    {&ZeFTDOAssembly::rxInit, &ZeFTDOAssembly::desc},
    {&ZeFTDOScheme::rxInit, &ZeFTDOScheme::desc},
    {&ZeFTMdlGroup::rxInit, &ZeFTMdlGroup::desc},
    {&ZeFTMdlAssembly::rxInit, &ZeFTMdlAssembly::desc},
    {&ZeFTMdlScheme::rxInit, &ZeFTMdlScheme::desc},
    {&ZeFTDOKtoK::rxInit, &ZeFTDOKtoK::desc},
    {&ZeFTAssemblyDict::rxInit, &ZeFTAssemblyDict::desc},
    {&ZeFTSubGroup::rxInit, &ZeFTSubGroup::desc},
    {&ZeFTDOKMGroup::rxInit, &ZeFTDOKMGroup::desc},
    {&ZeFTMdlKMGroup::rxInit, &ZeFTMdlKMGroup::desc},
};

// The units of the groups, each data-object class before its entity class.
void (*const kUnitInits[])() = {
    &ZeFTDOGroup::UnitInit,     &ZeFTMdlGroup::UnitInit,   &ZeFTDOAssembly::UnitInit,
    &ZeFTMdlAssembly::UnitInit, &ZeFTDOScheme::UnitInit,   &ZeFTMdlScheme::UnitInit,
    &ZeFTDOKMGroup::UnitInit,   &ZeFTMdlKMGroup::UnitInit,
};

}  // namespace

TModule::TModule() = default;
TModule::~TModule() = default;

bool TModule::InitApplication(void* appId) {
    qvutPrintf(L"\n[groupkernel.qdx] Initialization...\n");
    const DWORD start = GetTickCount();
    if (!ZEFTMoQdxModule::InitApplication(appId)) {
        return false;
    }
    qvutPrintf(L"\n[groupkernel.qdx] Initialization done in %d ms.\n",
               static_cast<int>(GetTickCount() - start));
    return true;
}

bool TModule::UnloadApplication(void* appId) {
    qvutPrintf(L"\n[groupkernel.qdx] Finalization...\n");
    const DWORD start = GetTickCount();
    const bool unloaded = ZEFTMoQdxModule::UnloadApplication(appId);
    // Units and class records are objects of this module's code: none may outlive it.
    ZeFTUnitClass::ReleaseRegistries();
    qvutPrintf(L"\n[groupkernel.qdx] Finalization done in %d ms.\n",
               static_cast<int>(GetTickCount() - start));
    return unloaded;
}

void TModule::LoadModules(void* appId) {
    ZEFTMoQdxModule::LoadModules(appId);
    static_cast<void>(qvrxLoadModule(kSharedModel, true, false));
    static_cast<void>(qvrxLoadModule(kDrawingObjects, true, false));
}

void TModule::UnLoadModules(void* appId) {
    static_cast<void>(qvrxUnloadModule(kDrawingObjects, false));
    static_cast<void>(qvrxUnloadModule(kSharedModel, false));
    ZEFTMoQdxModule::UnLoadModules(appId);
}

void TModule::RegisterClasses(void* appId) {
    for (const KernelClass& entry : kClasses) {
        entry.rxInit();
        if (QvRxClass* cls = entry.desc(); cls != nullptr) {
            m_classes.push_back(cls);
        }
    }
    qvrxBuildClassHierarchy();
    for (void (*unitInit)() : kUnitInits) {
        unitInit();
    }
    ZEFTMoQdxModule::RegisterClasses(appId);
}

void TModule::UnRegisterClasses(void* appId) {
    while (!m_classes.empty()) {
        QvRxClass* cls = m_classes.back();
        m_classes.pop_back();
        ZeFTUnitClass::ForgetClass(cls);
        deleteQvRxClass(cls);
    }
    ZEFTMoQdxModule::UnRegisterClasses(appId);
}

TModule& GetKernelModule() {
    static TModule module;
    return module;
}

// --- Observer ------------------------------------------------------------------------------------

TObjectObserver::TObjectObserver(const QvRxClass* cls) : m_class(cls) {
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(cls, QvDb::kForRead, nullptr, nullptr);
    if (keeper == nullptr) {
        throw ZeFT::Exception(L"TObjectObserver constructor failed", nullptr);
    }
    const int count = keeper->getObjectsCount();
    for (int i = 0; i < count; ++i) {
        if (ZeFTDataObject* object = keeper->getObject(i, QvDb::kForRead); object != nullptr) {
            m_objects.push_back(object);
        }
    }
    keeper->close();
    m_current = m_objects.begin();
}

TObjectObserver::~TObjectObserver() {
    for (ZeFTDataObject* object : m_objects) {
        object->Close();
    }
}

ZeFTDataObject* TObjectObserver::GetObject() const {
    return IsDone() ? nullptr : *m_current;
}

KdIData* TObjectObserver::GetData() const {
    ZeFTDataObject* object = GetObject();
    return object != nullptr ? static_cast<KdIData*>(object) : nullptr;
}

void TObjectObserver::Next() {
    if (!IsDone()) {
        ++m_current;
    }
}

}  // namespace ZeFT::Kernel

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    const int result = ZeFT::Kernel::GetKernelModule().ProcessAppMsg(msg, appId);
    if (msg == QvRx::kInitAppMsg) {
        static_cast<void>(
            ZeFTAppSetUtils::RegsiterModule(ZEFT::ZEFT_APP_COMMON, L"groupkernel", true));
    }
    return result;
}
