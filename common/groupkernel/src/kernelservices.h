#pragma once
// The steel services the kernel consults by number, and the position records of the
// drawing-document library, behind one small internal interface.

#include <string>

#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gevec3d.h>

class QvDbDatabase;
class QvDbObject;
class QvRxObject;
class ZeFTDataObject;

namespace ZeFTKernel {

inline constexpr long kStateServiceNumber = 4;
inline constexpr long kMonitorServiceNumber = 8;
inline constexpr long kPositionServiceNumber = 9;

// The service object registered for a steel service number: the name from the steel object
// maps, then the host's service dictionary. Null when any step finds nothing.
QvRxObject* FindSteelService(long number);
bool StateServiceRegistered();

// Position service (number 9). Each answers what a missing service implies.
bool HasPositionService();
void InvalidatePosition(const ZeFTDataObject* object);
// True when there is no service.
bool InquiryOnRemovePosition(const ZeFTDataObject* object);
// The null id when there is no service.
QvDbObjectId AssignPosition(QvDbObject* object, const wchar_t* name);

// Assembly monitor (number 8). hasMonitor tells whether one was found.
bool HasAssemblyMonitor();
int ExistInSelectionSet(QvDbDatabase* db, const QvDbObjectId& id);
bool RegisterObject(QvDbDatabase* db, const QvDbObjectId& id, const QvGeMatrix3d& m);
int GetDragOffset(QvDbDatabase* db, QvGeVector3d& v);

// Position records. False when the position does not open.
bool PositionUIName(const QvDbObjectId& positionId, std::wstring& name);
bool PositionElementsCount(const QvDbObjectId& positionId, long& count);
bool NotifyPositionChange(const QvDbObjectId& positionId);
bool AddPositionElement(const QvDbObjectId& positionId, const QvDbObjectId& elementId);

}  // namespace ZeFTKernel

namespace ZeFTKernel {
// The current user coordinate system of the working drawing (the world without an editor).
QvGeMatrix3d CurrentUCS();
}  // namespace ZeFTKernel
