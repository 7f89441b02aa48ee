// Steel job settings read by groups, assemblies and their markers.

#include "groupsettings.h"

#include <jobsettings/accessors.h>
#include <jobsettings/prjreg.h>
#include <jobsettings/rootdict.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobjptr.h>

#include "groupkernel/mdlgroup.h"

namespace ZeFTGroupSettings {

namespace {

QvDbDatabase* OrWorking(QvDbDatabase* db) {
    return db != nullptr ? db : qvdbHostApplicationServices()->workingDatabase();
}

// The settings of db when the drawing holds the steel project settings; null otherwise, creating
// nothing.
ZEFTSteelJobSettings* StoredSettings(QvDbDatabase* db) {
    db = OrWorking(db);
    if (db == nullptr) {
        return nullptr;
    }
    QvDbDictionary* root = GetRootDict(db, QvDb::kForRead, false);
    if (root == nullptr) {
        return nullptr;
    }
    QvDbObjectId steelId;
    const bool hasSteel = root->getAt(L"ZEFS", steelId) == Vstr::eOk;
    root->close();
    if (!hasSteel) {
        return nullptr;
    }
    QvDbObjectPointer<QvDbDictionary> steel(steelId, QvDb::kForRead);
    QvDbObjectId settingsId;
    if (steel.openStatus() != Vstr::eOk ||
        steel->getAt(L"ProjectSettings", settingsId) != Vstr::eOk) {
        return nullptr;
    }
    QvDbObjectPointer<QvDbDictionary> settings(settingsId, QvDb::kForRead);
    QvDbObjectId keeperId;
    if (settings.openStatus() != Vstr::eOk ||
        settings->getAt(ZeFTPrjRegistryKeeper::kEntryName, keeperId) != Vstr::eOk) {
        return nullptr;
    }
    return STEEL_JOBSET(db);
}

}  // namespace

AssemblyNaming AssemblyNamingOf(QvDbDatabase* db) {
    AssemblyNaming naming;
    if (const ZEFTSteelJobSettings* settings = StoredSettings(db); settings != nullptr) {
        naming.present = true;
        naming.nomenclature = settings->General.AssembliesNomenclature;
        naming.text = settings->General.AssembliesText.c_str();
    }
    return naming;
}

Marker MarkerOf(QvDbDatabase* db, const QvRxClass* entityClass) {
    Marker marker;
    const ZEFTSteelJobSettings* settings = StoredSettings(db);
    if (settings == nullptr) {
        return marker;
    }
    marker.present = true;
    const auto& display = settings->AppSett.DISPLAY;
    const auto& connect = settings->AppSett.CONNECT;
    if (entityClass == ZeFTMdlAssembly::desc()) {
        marker.on = display.PAR_SYMB;
        marker.size = connect.PAR_EWSIZE;
        marker.mode = connect.PAR_EWMOD;
        marker.colour = static_cast<Qv::UInt16>(connect.PAR_EWCOLOR & 0xFFFF);
    } else if (entityClass == ZeFTMdlScheme::desc()) {
        marker.on = display.PAR_SCHEMESYMB;
        marker.size = connect.PAR_SCHEMESIZE;
        marker.mode = connect.PAR_SCHEMEMOD;
        marker.colour = static_cast<Qv::UInt16>(connect.PAR_SCHEMECOLOR & 0xFFFF);
    } else {
        marker.on = display.PAR_SYMBGR;
        marker.size = connect.PAR_GRSIZE;
        marker.mode = connect.PAR_GRMOD;
        marker.colour = static_cast<Qv::UInt16>(connect.PAR_GRCOLOR & 0xFFFF);
    }
    return marker;
}

}  // namespace ZeFTGroupSettings
