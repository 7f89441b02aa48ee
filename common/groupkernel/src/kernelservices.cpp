// Finding the steel services by number, the position records, the user coordinate system and
// the data object's class id.

#include "kernelservices.h"

#include <com/guid.h>
#include <corelib/objectmaps.h>
#include <drawingobjects/position.h>
#include <drawingobjects/softobjectid.h>
#include <qvhost/dbobject.h>
#include <qvhost/qved.h>
#include <qvhost/rxdict.h>

#include <cwchar>

#include "groupkernel/assemblymonitor.h"
#include "groupkernel/dataobject.h"
#include "groupkernel/positioningservice.h"

namespace ZeFTKernel {

QvRxObject* FindSteelService(long number) {
    ZEFTObjectMaps* maps = GetObjectMaps(1);
    if (maps == nullptr) {
        return nullptr;
    }
    const std::wstring name = maps->Num2Srv(number).c_str();
    if (name.empty() || name == ZEFTObjectMaps::kUnknownName ||
        !qvrxServiceIsRegistered(name.c_str())) {
        return nullptr;
    }
    QvRxDictionary* registry = qvrxSysRegistry();
    QvRxDictionary* services =
        registry != nullptr ? QvRxDictionary::cast(registry->at(L"ServiceDictionary")) : nullptr;
    return services != nullptr ? services->at(name.c_str()) : nullptr;
}

bool StateServiceRegistered() {
    return FindSteelService(kStateServiceNumber) != nullptr;
}

namespace {

CPositioningServiceI* PositionService() {
    return CPositioningServiceI::fromService(FindSteelService(kPositionServiceNumber));
}

ZeFSAssemblyMonitorServiceI* Monitor() {
    return ZeFSAssemblyMonitorServiceI::fromService(FindSteelService(kMonitorServiceNumber));
}

}  // namespace

bool HasPositionService() {
    return PositionService() != nullptr;
}

void InvalidatePosition(const ZeFTDataObject* object) {
    if (CPositioningServiceI* service = PositionService(); service != nullptr) {
        static_cast<void>(service->InvalidatePosition(object));
    }
}

bool InquiryOnRemovePosition(const ZeFTDataObject* object) {
    CPositioningServiceI* service = PositionService();
    return service == nullptr || service->InquiryOnRemovePosition(object);
}

QvDbObjectId AssignPosition(QvDbObject* object, const wchar_t* name) {
    CPositioningServiceI* service = PositionService();
    return service != nullptr ? service->AssignPosition(object, name) : QvDbObjectId::kNull;
}

bool HasAssemblyMonitor() {
    return Monitor() != nullptr;
}

int ExistInSelectionSet(QvDbDatabase* db, const QvDbObjectId& id) {
    ZeFSAssemblyMonitorServiceI* monitor = Monitor();
    return monitor != nullptr ? monitor->existInSelectionSet(db, id)
                              : ZeFSAssemblyMonitorServiceI::kNoSelection;
}

bool RegisterObject(QvDbDatabase* db, const QvDbObjectId& id, const QvGeMatrix3d& m) {
    ZeFSAssemblyMonitorServiceI* monitor = Monitor();
    return monitor != nullptr && monitor->registerObject(db, id, m);
}

int GetDragOffset(QvDbDatabase* db, QvGeVector3d& v) {
    ZeFSAssemblyMonitorServiceI* monitor = Monitor();
    return monitor != nullptr ? monitor->getDragOffset(db, v)
                              : ZeFSAssemblyMonitorServiceI::kNoSelection;
}

bool PositionUIName(const QvDbObjectId& positionId, std::wstring& name) {
    ZeftDPosition* position = nullptr;
    if (positionId.isNull() || qvdbOpenObject(position, positionId, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    name = position->GetUIName(false).c_str();
    position->close();
    return true;
}

bool PositionElementsCount(const QvDbObjectId& positionId, long& count) {
    ZeftDPosition* position = nullptr;
    if (positionId.isNull() || qvdbOpenObject(position, positionId, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    count = position->GetElementsCount();
    position->close();
    return true;
}

bool NotifyPositionChange(const QvDbObjectId& positionId) {
    ZeftDPosition* position = nullptr;
    if (positionId.isNull() || qvdbOpenObject(position, positionId, QvDb::kForWrite) != Vstr::eOk) {
        return false;
    }
    position->NotifyPositionObjectChange();
    position->close();
    return true;
}

bool AddPositionElement(const QvDbObjectId& positionId, const QvDbObjectId& elementId) {
    ZeftDPosition* position = nullptr;
    if (positionId.isNull() || qvdbOpenObject(position, positionId, QvDb::kForWrite) != Vstr::eOk) {
        return false;
    }
    const bool added = position->AddElement(ZeftDSoftObjectId(elementId, 0)) == Vstr::eOk;
    if (added) {
        position->NotifyPositionObjectChange();
    }
    position->close();
    return added;
}

QvGeMatrix3d CurrentUCS() {
    QvGeMatrix3d ucs;
    if (qvedGetCurrentUCS(ucs) != Vstr::eOk) {
        ucs.setToIdentity();
    }
    return ucs;
}

}  // namespace ZeFTKernel

Vstr::ErrorStatus ZeFTDataObject::getClassID(_GUID* classId) const {
    assertReadEnabled();
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"{%ls}", L"728ED251-291F-44f6-B120-0FD4BA64EFFA");
    if (classId != nullptr) {
        static_cast<void>(CLSIDFromString(text, classId));
    }
    return Vstr::eOk;
}
