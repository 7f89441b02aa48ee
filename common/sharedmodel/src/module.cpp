// Start and stop of the root object module: the object maps of the common context, the
// runtime classes of the module, the solid modeller and the job settings module.

#include "sharedmodel/module.h"

#include <corelib/objectmaps.h>
#include <corelib/zeftstring.h>
#include <qvhost/qved.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>
#include <win/system.h>

#include <jobsettings/appsetutils.h>
#include <jobsettings/context.h>

#include "sharedmodel/classreg.h"
#include "sharedmodel/reuse.h"

namespace ZeFTRoot {

void TRxEventReactor::dwgFileOpened(QvDbDatabase* /*db*/, const wchar_t* /*fileName*/) {}
void TRxEventReactor::initialDwgFileOpenComplete(QvDbDatabase* /*db*/) {}
void TRxEventReactor::databaseConstructed(QvDbDatabase* /*db*/) {}

}  // namespace ZeFTRoot

namespace {

enum class MapKind { Object, Attribute, Parameter };

struct MapEntry {
    MapKind kind;
    const char* name;
    long number;
};

// The numbers are stored in drawings: they never change, and several are out of sequence.
constexpr MapEntry kCommonMaps[] = {
    {MapKind::Object, "ZEFT_OBJ_OPTIONS", 1},
    {MapKind::Attribute, "ZEFT_ATT_PATHS", 1},
    {MapKind::Attribute, "ZEFT_INTERNATIONAL", 2},
    {MapKind::Parameter, "ZEFT_LANG", 1005},
    {MapKind::Object, "ZEFT_OBJ_VBA_OBJECT", 2000},
    {MapKind::Attribute, "ZEFT_ATT_VBA_TYPENAME", 2000},
    {MapKind::Attribute, "ZEFT_ATT_POINT", 2001},
    {MapKind::Attribute, "ZEFT_ATT_LONG", 2002},
    {MapKind::Attribute, "ZEFT_ATT_STRING", 2003},
    {MapKind::Attribute, "ZEFT_ATT_DOUBLE", 2004},
    {MapKind::Attribute, "ZEFT_ATT_TABLETPOINT", 2005},
    {MapKind::Attribute, "ZEFT_ATT_TABLETPOINT_SECOND", 2017},
    {MapKind::Attribute, "ZEFT_ATT_TABLETPOSITION", 2006},
    {MapKind::Attribute, "ZEFT_ATT_STYLE", 2007},
    {MapKind::Attribute, "ZEFT_ATT_DESCPOLARCOORD", 2008},
    {MapKind::Attribute, "ZEFT_ATT_SCALE", 2009},
    {MapKind::Attribute, "ZEFT_ATT_REFRESH_DESCRIPTIONNUMBER", 4100},
    {MapKind::Parameter, "ZEFT_PAR_VBA_STRING", 2000},
    {MapKind::Parameter, "ZEFT_PAR_STRING_STRING", 2001},
    {MapKind::Parameter, "ZEFT_PAR_POINT_POINT", 2002},
    {MapKind::Parameter, "ZEFT_PAR_DOUBLE_DOUBLE", 2003},
    {MapKind::Parameter, "ZEFT_PAR_LONG_LONG", 2004},
    {MapKind::Parameter, "ZEFT_PAR_POINTER_LONG", 2005},
    {MapKind::Parameter, "ZEFT_PAR_POINT_FOOTHOLD", 2006},
    {MapKind::Parameter, "ZEFT_PAR_ANGLE", 2007},
    {MapKind::Parameter, "ZEFT_PAR_DESCPOSITION", 2008},
    {MapKind::Parameter, "ZEFT_PAR_TABLETANGLE", 2009},
    {MapKind::Parameter, "ZEFT_PAR_SCALE", 2010},
    {MapKind::Parameter, "ZEFT_PAR_ISFIXED_SCALE", 2011},
    {MapKind::Parameter, "ZEFT_PAR_SIZE", 2012},
    {MapKind::Parameter, "ZEFT_PAR_STYLE", 2013},
    {MapKind::Parameter, "ZEFT_PAR_NUMBER_DEF", 2014},
    {MapKind::Parameter, "ZEFT_PAR_NUMBER_KIND", 2015},
    {MapKind::Parameter, "ZEFT_PAR_UNIT", 2041},
    {MapKind::Parameter, "ZEFT_PAR_PRECISION", 2042},
    {MapKind::Parameter, "ZEFT_PAR_COLOR", 2016},
    {MapKind::Parameter, "ZEFT_PAR_OBJECTDATA", 2017},
    {MapKind::Parameter, "ZEFT_PAR_THICK", 2018},
    {MapKind::Parameter, "ZEFT_PAR_SHAPE", 2020},
    {MapKind::Parameter, "ZEFT_PAR_LINE_TYPE", 2019},
};

// Constructed when the library is loaded, destroyed when it is unloaded.
ZEFTRootModule g_rootModule;

}  // namespace

ZEFTRootModule::ZEFTRootModule() = default;

ZEFTRootModule::~ZEFTRootModule() = default;

bool ZEFTRootModule::InitApplication(void* appId) {
    qvutPrintf(L"\n[sharedmodel.qdx] Initialization...\n");
    const DWORD start = GetTickCount();
    if (!ZEFTMoQdxModule::InitApplication(appId)) {
        return false;
    }
    if (QvEditor* editor = qvedEditor(); editor != nullptr && !m_reactorAttached) {
        editor->addReactor(&m_reactor);
        m_reactorAttached = true;
    }
    qvutPrintf(L"\n[sharedmodel.qdx] Initialization done in %d ms.\n",
               static_cast<int>(GetTickCount() - start));
    return true;
}

bool ZEFTRootModule::UnloadApplication(void* appId) {
    qvutPrintf(L"\n[sharedmodel.qdx] Finalization...\n");
    const DWORD start = GetTickCount();
    const bool unloaded = ZEFTMoQdxModule::UnloadApplication(appId);
    // The re-use managers hold class records that unloading has just removed.
    ReleaseReUseRegistries();
    if (m_reactorAttached) {
        if (QvEditor* editor = qvedEditor(); editor != nullptr) {
            editor->removeReactor(&m_reactor);
        }
        m_reactorAttached = false;
    }
    qvutPrintf(L"\n[sharedmodel.qdx] Finalization done in %d ms.\n",
               static_cast<int>(GetTickCount() - start));
    return unloaded;
}

void ZEFTRootModule::InitializeMaps() {
    ZEFTMoQdxModule::InitializeMaps();
    ZEFTObjectMaps* maps = GetObjectMaps(ZEFTCONTEXT_COMMON);
    if (maps == nullptr) {
        return;
    }
    for (const MapEntry& entry : kCommonMaps) {
        const ZEFTString name = ZEFTString_C(entry.name).ToWide();
        switch (entry.kind) {
            case MapKind::Object:
                maps->RegisterObj(name, entry.number);
                break;
            case MapKind::Attribute:
                maps->RegisterAttr(name, entry.number);
                break;
            case MapKind::Parameter:
                maps->RegisterPar(name, entry.number);
                break;
        }
    }
}

void ZEFTRootModule::LoadModules(void* appId) {
    ZEFTMoQdxModule::LoadModules(appId);
    // The modeller is optional for start-up: a failure is reported (the host prints its own
    // line when it has a linker to ask) and the start goes on.
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    if (linker == nullptr) {
        qvutPrintf(L"\n[sharedmodel.qdx] Unable to load module %s: no dynamic linker.\n",
                   kModellerModule);
    } else {
        static_cast<void>(linker->loadModule(kModellerModule, true, false));
    }
    static_cast<void>(GetModuleLoader().Load(ZEFTString(L"jobsettings.qdx"), false));
}

void ZEFTRootModule::RegisterClasses(void* appId) {
    ZEFTMoQdxModule::RegisterClasses(appId);
    ZeFTRegisterRootClasses(*this);
}

void ZEFTRootModule::UnRegisterClasses(void* appId) {
    ZEFTMoQdxModule::UnRegisterClasses(appId);
}

ZEFTRootModule& GetZEFTRootModule() {
    return g_rootModule;
}

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    const int result = g_rootModule.ProcessAppMsg(msg, appId);
    if (msg == QvRx::kInitAppMsg) {
        static_cast<void>(
            ZeFTAppSetUtils::RegsiterModule(ZEFT::ZEFT_APP_COMMON, L"sharedmodel", true));
    }
    return result;
}
