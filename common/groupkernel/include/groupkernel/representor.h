#pragma once
// ZeFTRepresentor: the abstract base of the entities that draw a data object, in the model
// (ZeFTMdlRepresentor) and in drawing views (ZeFTDwgRepresentor). Each keeps its own coordinate
// system (the OCS: column 0 the direction, 1 the Y axis, 2 the normal, 3 the origin), kept a
// uniformly scaled orthogonal frame, and the link to its data object.

#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/getol.h>
#include <rebarobjects/kdidata.h>
#include <sharedmodel/dbbases.h>

#include "groupkernel/export.h"

class QvDbIdMapping;
class QvDbPolyline;
class QvGiCommonDraw;
class QvGiViewportDraw;
class QvGiWorldDraw;
class ZeFTDataObject;
class ZeFTUnitClass;

class GROUPKERNEL_API ZeFTRepresentor : public ZeFTDbEntity, public KdIAttribute, public KdIData {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTRepresentor);
    static constexpr Qv::UInt16 kClassVersion = 1;
    static bool IsDOClass() { return false; }
    static bool IsRepClass() { return true; }

    enum : long {
        kAttrDefine = 604,
        kAttrOcs = 605,
        kParOcsValue = 7010,
        kParOcs = 7011,
        kParOrigin = 7012,
        kParNormal = 7013,
        kParDirection = 7014,
        kParTransformBy = 8345,
    };

    ZeFTRepresentor();
    ZeFTRepresentor(const ZeFTRepresentor& other);
    ZeFTRepresentor& operator=(const ZeFTRepresentor& other);
    // A drag clone outside any drawing frees its private data object.
    ~ZeFTRepresentor() override;

    // --- Data-object link ----------------------------------------------------------------------
    virtual QvRxClass* GetDOType() const = 0;
    // The unit of the representor's class; a class that belongs to none answers null.
    virtual ZeFTUnitClass* IsUnit() const { return nullptr; }
    ZeFTDataObject* GetDO() const;
    ZeFTDataObject* GetDO_2() const { return GetDO(); }
    // Null without a bound object; the pointer itself for an object in no drawing; otherwise
    // the object opened in mode (erased ones included), which the caller closes.
    ZeFTDataObject* GetDO(QvDb::OpenMode mode) const;
    QvDbObjectId getDOId() const;
    ZeFTDataObject* CreateDO() const;
    void SetDO(ZeFTDataObject* dataObject) { m_do = dataObject; }
    void SetDOId(const QvDbObjectId& id) { m_doId = id; }
    virtual bool Create() { return true; }
    void Close();

    // --- Coordinate system ---------------------------------------------------------------------
    QvGeMatrix3d GetOCS() const { return m_ocs; }
    const QvGeMatrix3d& GetConstOCS() const { return m_ocs; }
    void getEcs(QvGeMatrix3d& ecs) const override;
    QvGePoint3d GetOrigin() const;
    QvGeVector3d GetDirection() const;
    QvGeVector3d GetNormal() const;
    void SetOrigin(const QvGePoint3d& origin);
    void SetOCS(const QvGeMatrix3d& m);
    void SetOCS(const QvGePoint3d& origin, const QvGeVector3d& x, const QvGeVector3d& y,
                const QvGeVector3d& z);
    void SetDirection(const QvGeVector3d& d);
    void SetNormal(const QvGeVector3d& n);
    void SetOrientation(const QvGePoint3d& origin, const QvGeVector3d& d, const QvGeVector3d& n);
    void SetUCSOrientation(const QvGePoint3d& origin, const QvGeVector3d& d);
    void SetUCSDirection(const QvGePoint3d& origin, const QvGeVector3d& d);
    QvGePoint3d Ocs2Wcs(const QvGePoint3d& p) const;
    QvGeVector3d Ocs2Wcs(const QvGeVector3d& v) const;
    QvGePoint3d Wcs2Ocs(const QvGePoint3d& p) const;
    QvGeVector3d Wcs2Ocs(const QvGeVector3d& v) const;
    bool makeUniform(const QvGeTol& tol);
    bool isRightHanded() const { return isRightHanded(m_ocs); }
    // Makes m a uniformly scaled orthogonal frame; false when it already was one.
    static bool makeUniform(QvGeMatrix3d& m, const QvGeTol& tol);
    static bool isRightHanded(const QvGeMatrix3d& m);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m) override;
    Vstr::ErrorStatus getGripPoints(QvGePoint3dArray& points, QvDbIntArray& osnapModes,
                                    QvDbIntArray& geomIds) const override;

    // --- Flags ---------------------------------------------------------------------------------
    bool isClosing() const { return m_closing; }
    bool isErasing() const { return m_erasing; }
    bool isNeedUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool needUpdate) { m_needUpdate = needUpdate; }
    bool isOCSModified() const { return m_ocsModified; }
    void setOCSModified() { m_ocsModified = true; }
    bool GetIsClonedForDragging() const { return m_clonedForDragging; }
    bool cloneMeForDragging() override;

    // --- Drawing -------------------------------------------------------------------------------
    bool worldDraw(QvGiWorldDraw* draw) override;
    void DrawExtentsBox(QvGiWorldDraw* draw, Qv::UInt16 colour) const;
    void DrawOCS(QvGiWorldDraw* draw) const;
    void DrawPolyline(const QvDbPolyline& polyline, QvGiCommonDraw* draw) const;
    void list() const override;

    // --- Database protocol ---------------------------------------------------------------------
    Vstr::ErrorStatus subOpen(QvDb::OpenMode mode) override;
    Vstr::ErrorStatus subClose() override;
    Vstr::ErrorStatus subErase(bool erasing) override;
    virtual Vstr::ErrorStatus eraseAlone(bool erasing);
    virtual void AddToChain() {}
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    QvRxObject* clone() const override;
    Vstr::ErrorStatus copyFrom(const QvRxObject* other) override;
    Vstr::ErrorStatus deepClone(QvDbObject* owner, QvDbObject*& clonedObject, QvDbIdMapping& idMap,
                                bool isPrimary = true) const override;
    Vstr::ErrorStatus wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                  QvDbIdMapping& idMap, bool isPrimary = true) const override;

    // --- Attributes ----------------------------------------------------------------------------
    const wchar_t* GetName() const override { return L"ZEFT_REPRESENTOR_OBJ"; }
    KdIAttribute* GetAttribute(long attribute, int index) override;
    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    using KdIData::GetValue;
    using KdIData::SetValue;
    bool GetValue(long p, QvGeMatrix3d& v, int i) override;
    bool SetValue(long p, const QvGeMatrix3d& v, int i) override;
    bool GetValue(long p, QvGePoint3d& v, int i) override;
    bool SetValue(long p, const QvGePoint3d& v, int i) override;
    bool GetValue(long p, double& v, int i) override;
    bool SetValue(long p, double v, int i) override;

  protected:
    void AfterPostToDb(QvDbDatabase* db) override;
    virtual void BeginDraw(QvGiViewportDraw* draw);
    virtual void BeginDraw(QvGiWorldDraw* draw);
    virtual void EndDraw(QvGiViewportDraw* draw);
    virtual void EndDraw(QvGiWorldDraw* draw);
    void setOCSModified(bool modified) { m_ocsModified = modified; }
    void setErasing(bool erasing) { m_erasing = erasing; }

  private:
    bool m_closing = false;
    bool m_erasing = false;
    bool m_needUpdate = true;
    Qv::Int32 m_attrRow = -1;
    QvDbObjectId m_doId;
    QvGeMatrix3d m_ocs;
    mutable ZeFTDataObject* m_do = nullptr;
    bool m_clonedForDragging = false;
    // A drag clone's private copy of the data object, freed with it.
    bool m_ownsDO = false;
    bool m_ocsModified = false;
};
