#pragma once
// The attribute-framework bases: stored objects, dictionaries and entities that are also
// KdIData. Each derives first from its database base and second from KdIData. They add no data
// and no filing: in DWG and DXF they carry exactly their database base's data. A KdIData clone
// or copy is the host's clone or copy of the whole object.
//
// All four are abstract (GetName stays without a body) and registered with class and parent
// name only, so the host never creates one by itself.

#include <vector>

#include <qvhost/gecurv3d.h>

#include <rebarobjects/kdidata.h>

#include "sharedmodel/dbbases.h"
#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeftObject : public ZeFTDbObjectBase, public KdIData {
  public:
    QVRX_DECLARE_MEMBERS(ZeftObject);
    ZeftObject() = default;
    ~ZeftObject() override;

    // Recomputes what the object derives from its defining data; the default does nothing.
    virtual void RefreshObject() {}
    // The entity that shows the object in the drawing, without a search; the default has none.
    virtual QvDbObjectId GetFastEntityId() { return QvDbObjectId(); }

    // The host clone's KdIData part (null when the host gives none); the caller owns it.
    KdIData* Clone() override;
    // The host's copyFrom with the object behind source (a null source for null).
    void CopyFrom(KdIData* source) override;
};

class SHAREDMODEL_API ZeftDictionaryObject : public ZeFTDbDictBase, public KdIData {
  public:
    QVRX_DECLARE_MEMBERS(ZeftDictionaryObject);
    ZeftDictionaryObject() = default;
    ~ZeftDictionaryObject() override;

    void makePure(const QvRxObject* source) override;
    KdIData* Clone() override;
    void CopyFrom(KdIData* source) override;
};

class SHAREDMODEL_API ZeftEntity : public ZeFTDbEntityBase, public KdIData {
  public:
    QVRX_DECLARE_MEMBERS(ZeftEntity);
    ZeftEntity() = default;
    ~ZeftEntity() override;

    // Recomputes the entity; the default does nothing and succeeds.
    virtual bool Refresh() { return true; }

    KdIData* Clone() override;
    void CopyFrom(KdIData* source) override;
};

class SHAREDMODEL_API ZeftCurveEntity : public ZeFTDbCurveEntityBase, public KdIData {
  public:
    QVRX_DECLARE_MEMBERS(ZeftCurveEntity);
    ZeftCurveEntity() = default;
    ~ZeftCurveEntity() override;

    virtual bool Refresh() { return true; }
    // Appends new curve objects that make up the entity; the caller owns and deletes them. The
    // default hands out nothing and answers false.
    virtual bool GetEntityCurves(std::vector<QvGeCurve3d*>& /*curves*/) const { return false; }

    KdIData* Clone() override;
    void CopyFrom(KdIData* source) override;
};
