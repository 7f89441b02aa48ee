#include "kernel_support.h"

#include <corelib/objectmaps.h>
#include <drawingobjects/position.h>
#include <qvhost/rxdlinkr.h>
#include <testing/modules.h>

QVRX_CONS_DEFINE_MEMBERS(TPart, ZeFTDataObject, 27, 50, 0, L"GKTPART", L"gktests|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(TPart, L"TPart", RegisterDO)
QVRX_CONS_DEFINE_MEMBERS(TGroup, ZeFTDataObject, 27, 50, 0, L"GKTGROUP", L"gktests|Vantix")
QVRX_CONS_DEFINE_MEMBERS(TMdlPart, ZeFTMdlRepresentor, 27, 50, 0, L"GKTMDLPART", L"gktests|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(TMdlPart, L"TPart", RegisterMdlRep)
QVRX_CONS_DEFINE_MEMBERS(TDwgPart, ZeFTDwgRepresentor, 27, 50, 0, L"GKTDWGPART", L"gktests|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(TDwgPart, L"TPart", RegisterDwgRep)

namespace {

constexpr const wchar_t* kState = L"ZEFS_SRV_DBSTATE";
constexpr const wchar_t* kMonitor = L"ZEFS_SRV_ASSMON";
constexpr const wchar_t* kPosition = L"ZEFS_SRV_POSITION";

class KernelEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        m_modules = std::make_unique<vxtest::LoadedModules>(
            std::initializer_list<const wchar_t*>{L"groupkernel"});
        TPart::rxInit();
        TGroup::rxInit();
        TMdlPart::rxInit();
        TDwgPart::rxInit();
        qvrxBuildClassHierarchy();
        TPart::UnitInit();
        TMdlPart::UnitInit();
        TDwgPart::UnitInit();
        ZEFTObjectMaps* maps = GetObjectMaps(1);
        maps->RegisterSrv(ZEFTString(kState), 4);
        maps->RegisterSrv(ZEFTString(kMonitor), 8);
        maps->RegisterSrv(ZEFTString(kPosition), 9);
    }
    void TearDown() override {
        for (QvRxClass* cls : {TDwgPart::desc(), TMdlPart::desc(), TGroup::desc(), TPart::desc()}) {
            ZeFTUnitClass::ForgetClass(cls);
            deleteQvRxClass(cls);
        }
        m_modules.reset();
    }

  private:
    std::unique_ptr<vxtest::LoadedModules> m_modules;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new KernelEnvironment);

template <class T>
T* File(const wchar_t* name) {
    auto* service = new T();
    qvrxDynamicLinker()->registerService(name, service);
    return service;
}

void Drop(const wchar_t* name, QvRxObject* ours) {
    if (ours != nullptr) {
        QvRxObject* removed = qvrxServiceDictionary()->remove(name);
        delete removed;
    }
}

}  // namespace

QvDbObjectId TPositionService::AssignPosition(QvDbObject*, const wchar_t*) {
    ++assigned;
    return toAssign;
}

ServiceDoubles::ServiceDoubles(bool withState, bool withPosition, bool withMonitor) {
    if (withState)
        state = File<TStateService>(kState);
    if (withPosition)
        position = File<TPositionService>(kPosition);
    if (withMonitor)
        monitor = File<TMonitor>(kMonitor);
}

ServiceDoubles::~ServiceDoubles() {
    Drop(kState, state);
    Drop(kPosition, position);
    Drop(kMonitor, monitor);
}

TPart* KernelTest::PostPart(const QvGePoint3d& origin) {
    auto* part = new TPart();
    EXPECT_TRUE(part->PostToDatabase(db()));
    part->close();
    ZeFTRepresentor* rep = part->CreateActiveRepresentor(TMdlPart::desc());
    EXPECT_NE(rep, nullptr);
    if (rep != nullptr) {
        ZeFTRepresentor* opened = nullptr;
        EXPECT_EQ(qvdbOpenObject(opened, rep->objectId(), QvDb::kForWrite), Vstr::eOk);
        opened->SetOrigin(origin);
        opened->close();
    }
    return part;
}
