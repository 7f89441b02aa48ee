#pragma once
// The interface of the steel positioning service. The steel positions module publishes it as a
// named service in the host's service dictionary (the name the steel object maps give for
// service number 9); data objects and representors consult it when they change, are erased or
// are cloned. The kernel only sees this interface; the owner implements it on its service object.

#include <qvhost/dbid.h>
#include <qvhost/rxobject.h>

class QvDbObject;
class ZeFTDataObject;

class CPositioningServiceI {
  public:
    virtual ~CPositioningServiceI() = default;

    // Notes that the object's position must be verified again. False for null, an erased
    // object or one without a drawing. Callers ignore the answer.
    virtual bool InvalidatePosition(const ZeFTDataObject* object) = 0;
    // Whether the object's position (and the groups it alone fills) may lose it; false refuses
    // the erase. True for null.
    virtual bool InquiryOnRemovePosition(const ZeFTDataObject* object) = 0;
    // The position the object is given under that name: an existing one it matches, a new one,
    // or the null id (null object, empty name, or a named position it does not match).
    virtual QvDbObjectId AssignPosition(QvDbObject* object, const wchar_t* name) = 0;

    // The positioning interface of a service object found in the host's service dictionary;
    // null when the object is none (or null). The owner derives its service from QvRxService
    // and this interface.
    static CPositioningServiceI* fromService(QvRxObject* service) {
        return dynamic_cast<CPositioningServiceI*>(service);
    }
};
