#pragma once
// ZeFTDataObject: the stored, non-graphical data object that every steel object and every
// kernel group derives from. Representors draw it; the data object keeps what they share: the
// representor ids and the active one, its groups, its position, a quantity multiplier and the
// flags of the model/drawing distinction and of the update protocol. Every data object is owned
// by the keeper of its class (ZeFTDOKeeper).

#include <qvhost/dbid.h>
#include <qvhost/dbdefs.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/qvarray.h>
#include <rebarobjects/kdidata.h>
#include <sharedmodel/dbbases.h>

#include "groupkernel/export.h"
#include "groupkernel/viewtype.h"

class QvDbExtents;
class QvDbIdMapping;
class ZEFTString;
class ZeFTDwgRepresentor;
class ZeFTMdlRepresentor;
class ZeFTRepresentor;
class ZeFTUnitClass;

class GROUPKERNEL_API ZeFTDataObject : public ZeFTDbObject, public KdIData, public KdIAttribute {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDataObject);
    static constexpr Qv::UInt16 kClassVersion = 2;
    static bool IsDOClass() { return true; }
    static bool IsRepClass() { return false; }

    // Attribute and parameter numbers answered by every data object.
    enum : long {
        kAttrRepDefine = 604,
        kAttrDoGeneral = 783,
        kParOcs = 7011,
        kParOrigin = 7012,
        kParNormal = 7013,
        kParDirection = 7014,
        kParTransformBy = 8345,
        kParModel = 8365,
        kParPositionName = 8566,
        kParPositionQuantity = 8567,
    };

    enum eMultiplification : Qv::Int32 {
        kNoMultiplication = 0,
        kMultiplyObject = 1,
        kMultiplyMembers = 2,
    };

    ZeFTDataObject();
    ZeFTDataObject(const ZeFTDataObject& other);
    ZeFTDataObject& operator=(const ZeFTDataObject& other);
    ~ZeFTDataObject() override;

    // --- Identity ------------------------------------------------------------------------------
    QvDbObjectId GetObjectId() const override;
    bool isEqualTo(const QvRxObject* other) const override;
    Vstr::ErrorStatus getClassID(_GUID* classId) const override;
    // The drawing the object is in, else the pending one.
    QvDbDatabase* GetDatabase() const;
    QvDb::MeasurementValue GetMeasurementUnits() const;

    // --- Flags ---------------------------------------------------------------------------------
    bool isModel() const;
    void setModel(bool model);
    bool isErasing() const { return m_erasing; }
    bool isClosing() const { return m_closing; }
    bool isUpdating() const { return m_updating; }
    bool isCopyFrom() const { return m_copyFrom; }
    void setCopyFrom(bool copyFrom) { m_copyFrom = copyFrom; }
    bool GetIsClonedForDragging() const;
    void SetIsClonedForDragging(bool cloned) { m_clonedForDragging = cloned; }
    void setErasingFlag(bool erasing) { m_erasing = erasing; }

    // --- Representors --------------------------------------------------------------------------
    int GetRepCount() const;
    bool IsRepresented() const { return GetRepCount() > 0; }
    int GetRepresentorIndex(const QvDbObjectId& id) const;
    // The id stored at index, whatever the active representor; null outside the list.
    QvDbObjectId RepIdAt(int index) const;
    QvDbObjectId GetRepId(int index);
    // Not open: usable for identity and for opening while the drawing lives.
    ZeFTRepresentor* GetRepresentor(int index) const;
    long GetActiveRepresentor() const;
    [[nodiscard]] bool SetActiveRepresentor(long index);
    ZeFTRepresentor* GetActiveRepPtr() const;
    virtual int AppendRepresentor(ZeFTRepresentor* representor);
    void UnbindRepresentors();
    QvDbObjectId GetRepIdByViewport(const QvDbObjectId& viewportId);
    virtual ZeFTUnitClass* IsUnit() const;
    ZeFTMdlRepresentor* CreateMdlRep();
    ZeFTDwgRepresentor* CreateDwgRep();
    ZeFTRepresentor* CreateActiveRepresentor(QvRxClass* representorClass);
    // Live representors: ids that are valid and not erased.
    int GetLiveRepCount() const;

    // --- Groups --------------------------------------------------------------------------------
    unsigned getGroupIdCount() const;
    bool getGroupId(unsigned index, QvDbSoftPointerId& id) const;
    int findGroupId(QvDbSoftPointerId id) const;
    virtual bool addGroupId(QvDbSoftPointerId id);
    bool removeGroupId(unsigned index);
    bool removeGroupId(QvDbSoftPointerId id);
    void clearGroups();
    // The first assembly among the groups that lists this object as a member; null otherwise.
    QvDbObjectId GetAssemblyId() const;
    virtual void RemapDataObjectsLinks(const QvDbIdMapping& mapping);

    // --- Position ------------------------------------------------------------------------------
    QvDbObjectId GetPositionId() const { return m_positionId; }
    virtual void SetPositionId(const QvDbObjectId& id);
    bool isPositionToBeNotified() const { return m_positionToBeNotified; }
    void setPositionToBeNotified(bool notify);

    // --- Update protocol -----------------------------------------------------------------------
    bool IsActual() const { return m_actual; }
    void SetActual(bool actual) { m_actual = actual; }
    void UpdateData();
    void UpdateParams(QvDbObjectId representorId);
    virtual bool isNeedUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool needUpdate) { m_needUpdate = needUpdate; }
    virtual bool isNotifyConnections() const { return true; }
    virtual void setNotifyConnections(bool) {}

    // --- Copying -------------------------------------------------------------------------------
    // Copies everything the source files, through an in-memory deep-clone filer.
    virtual bool CopyFrom(const ZeFTDataObject& source);
    virtual bool CopyFrom(const ZeFTDataObject* source);

    // --- Geometry and values -------------------------------------------------------------------
    virtual Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m);
    virtual void GetGeomExtents(QvDbExtents& extents) const;
    virtual void GetProjExtents(const QvGeMatrix3d& m, QvGePoint2d& min, QvGePoint2d& max) const;
    void GetProjExtents(ZeFTViewTypes::TViewType type, QvGePoint2d& min, QvGePoint2d& max) const;
    virtual ZeFTRepresentor* findParentRepresentor() const { return nullptr; }
    virtual QvGeMatrix3d GetActiveOCS();
    virtual ZeFTViewTypes::TViewType TreatViewType(ZeFTViewTypes::TViewType type) { return type; }
    QvGePoint3d Ocs2Wcs(const QvGePoint3d& p);
    QvGePoint3d Wcs2Ocs(const QvGePoint3d& p);
    QvGeVector3d Ocs2Wcs(const QvGeVector3d& v);
    QvGeVector3d Wcs2Ocs(const QvGeVector3d& v);
    virtual double Volume() const { return 0.0; }
    virtual double Weight() const { return 0.0; }
    virtual double Area() const { return 0.0; }
    virtual double BodyVolume() const { return 0.0; }
    virtual double BodyWeight() const { return 0.0; }
    virtual double BodyArea() const { return 0.0; }
    virtual double PaintedArea() const { return 0.0; }
    virtual QvGePoint3d MidPoint();
    virtual QvGePoint3d CenterPoint();
    virtual QvGePoint3d Centroid();
    virtual void Modified() {}
    virtual void GetUIName(ZEFTString&) const {}
    virtual void GetMemberUiName(ZEFTString&) const {}
    virtual const wchar_t* GetFinishingOfSurface() const { return nullptr; }
    virtual bool SetFinishingOfSurface(const wchar_t*) { return false; }
    virtual QvDbObjectId GetMaterialId() { return QvDbObjectId::kNull; }

    // --- Bodies: the base has none; steel classes answer their own ---------------------------
    // One shared empty body, never changed.
    virtual const class ZeFTBody& GetBody() const;
    virtual const ZeFTBody& GetPlaneBody() const;
    // The given body comes back empty.
    virtual void GetCollisionBody(ZeFTBody& body) const;
    // The given solid comes back empty.
    virtual void GetOVKBody(class QvDb3dSolid& solid) const;
    virtual void GetOVKCollision(QvDb3dSolid& solid) const;

  protected:
    // The bodies the body cache file keeps for this object; the base adds none.
    virtual void GetSavedBodies(QvArray<ZeFTBody*>& bodies) const;

  public:
    // --- Multiplier ----------------------------------------------------------------------------
    virtual eMultiplification isIntendedToMultiply() { return kNoMultiplication; }
    virtual Qv::UInt32 getMultiplier() const { return m_multiplier; }
    virtual eMultiplification setMultiplier(unsigned long multiplier, eMultiplification mode);
    virtual int getObjectsToPropagation(QvDbObjectIdArray&) const { return 0; }

    // --- Attributes ----------------------------------------------------------------------------
    const wchar_t* GetName() const override { return L"ZEFT_DATAOBJECT_OBJ"; }
    KdIAttribute* GetAttribute(long attribute, int index) override;
    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    using KdIData::GetValue;
    using KdIData::SetValue;
    bool GetValue(long p, QvGeMatrix3d& v, int i) override;
    bool SetValue(long p, const QvGeMatrix3d& v, int i) override;
    bool GetValue(long p, QvGePoint3d& v, int i) override;
    bool SetValue(long p, const QvGePoint3d& v, int i) override;
    bool GetValue(long p, long& v, int i) override;
    bool SetValue(long p, long v, int i) override;
    const wchar_t* GetValue(long p, int i) override;
    bool SetValue(long p, const wchar_t* v, int i) override;
    bool GetValue(long p, double& v, int i) override;
    bool SetValue(long p, double v, int i) override;

    // --- Host protocol -------------------------------------------------------------------------
    Vstr::ErrorStatus subOpen(QvDb::OpenMode mode) override;
    Vstr::ErrorStatus subClose() override;
    Vstr::ErrorStatus subErase(bool erasing) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) override;
    Vstr::ErrorStatus deepClone(QvDbObject* owner, QvDbObject*& clonedObject, QvDbIdMapping& idMap,
                                bool isPrimary = true) const override;
    Vstr::ErrorStatus wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                  QvDbIdMapping& idMap, bool isPrimary = true) const override;

    void setPendingDatabase(QvDbDatabase* db) { m_pendingDb = db; }

  protected:
    bool PostToDb(QvDbDatabase* db) override;
    bool PostToDict(QvDbDictionary* dict) override;

    virtual bool RemoveMember(ZeFTDataObject*) { return true; }
    virtual int GetCount() const { return 0; }
    virtual bool OnUpdateData() { return true; }
    virtual void OnUpdateParams(ZeFTRepresentor*) {}

  private:
    friend class ZeFTRepresentor;

    QvDbDatabase* m_pendingDb = nullptr;
    bool m_model = true;
    bool m_erasing = false;
    bool m_closing = false;
    bool m_updating = false;
    bool m_needUpdate = true;
    bool m_positionToBeNotified = false;
    bool m_copyFrom = false;
    Qv::Int32 m_activeIndex = -1;
    Qv::UInt32 m_multiplier = 1;
    QvDbObjectIdArray m_repIds;
    bool m_actual = false;
    QvDbObjectId m_positionId;
    mutable ZeFTRepresentor* m_activeRep = nullptr;
    bool m_clonedForDragging = false;
    QvArray<QvDbSoftPointerId> m_groupIds;
};

// Suppresses position notifications of data objects while it exists; scopes nest.
class GROUPKERNEL_API ZeftDisablePosNotifyScope {
  public:
    ZeftDisablePosNotifyScope();
    ~ZeftDisablePosNotifyScope();
    ZeftDisablePosNotifyScope(const ZeftDisablePosNotifyScope&) = delete;
    ZeftDisablePosNotifyScope& operator=(const ZeftDisablePosNotifyScope&) = delete;
    static bool IsActive();
};
