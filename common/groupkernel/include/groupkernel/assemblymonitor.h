#pragma once
// The interface of the steel assembly monitor. The steel modules publish the monitor as a named
// service in the host's service dictionary (the name the steel object maps give for service
// number 8); model representors and group entities ask it on every transformation. The kernel
// only sees this interface; the owner implements it on its service object.

#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/qvarray.h>
#include <qvhost/rxobject.h>

class QvDbDatabase;
class ZeFSDOPart;
class ZeFSDOConnector;

class ZeFSAssemblyMonitorServiceI {
  public:
    // The answer of the selection questions.
    enum eExist {
        kInSet = 0,       // the object is in the drawing's selection
        kNotInSet = 1,    // a selection is registered for the drawing, the object is not in it
        kNoSelection = 2  // no selection registered for the drawing, or no drawing given
    };

    virtual ~ZeFSAssemblyMonitorServiceI() = default;

    // In slot order. The kernel calls only existInSelectionSet, registerObject and
    // getDragOffset; the others default to doing nothing so that small monitors stay small.
    virtual bool isBusy() const { return false; }
    virtual void partSplitted(const ZeFSDOPart* /*part*/, const QvArray<ZeFSDOPart*>& /*pieces*/) {}
    virtual void connectorAppended(const ZeFSDOConnector* /*connector*/) {}
    virtual void connectorErased(const ZeFSDOConnector* /*connector*/) {}
    virtual void commandEnded(const wchar_t* /*commandName*/) {}
    virtual bool registerSelection(QvDbDatabase* /*db*/) { return false; }
    virtual bool registerObject(QvDbDatabase* db, const QvDbObjectId& id,
                                const QvGeMatrix3d& m) = 0;
    virtual bool unregisterSelection(QvDbDatabase* /*db*/) { return false; }
    virtual eExist existInSelectionSet(QvDbDatabase* db, const QvDbObjectId& id) = 0;
    virtual bool registerDragOffset(QvDbDatabase* /*db*/, const QvGeVector3d& /*offset*/) {
        return false;
    }
    // kInSet when an offset was copied into offset, kNoSelection otherwise.
    virtual eExist getDragOffset(QvDbDatabase* db, QvGeVector3d& offset) = 0;

    // The monitor interface of a service object found in the host's service dictionary; null
    // when the object is none (or null). The owner derives its service from QvRxService and
    // this interface.
    static ZeFSAssemblyMonitorServiceI* fromService(QvRxObject* service) {
        return dynamic_cast<ZeFSAssemblyMonitorServiceI*>(service);
    }
};
