#pragma once
// Shared by the kernel's tests: small concrete data-object, group and representor classes of
// the unit "TPart", doubles of the three steel services, and a fixture with a fresh drawing.

#include <gtest/gtest.h>

#include <corelib/zeftstring.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbextents.h>
#include <qvhost/rxdict.h>
#include <testing/drawing.h>

#include <string>

#include "groupkernel/assemblymonitor.h"
#include "groupkernel/dataobject.h"
#include "groupkernel/dokeeper.h"
#include "groupkernel/dwgrepresentor.h"
#include "groupkernel/mdlrepresentor.h"
#include "groupkernel/positioningservice.h"
#include "groupkernel/unitclass.h"

class TPart : public ZeFTDataObject {
  public:
    QVRX_DECLARE_MEMBERS(TPart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    eMultiplification isIntendedToMultiply() override { return mode; }
    void GetGeomExtents(QvDbExtents& extents) const override { extents = box; }
    double Weight() const override { return weight; }
    QvDbObjectId GetMaterialId() override { return material; }
    const wchar_t* GetFinishingOfSurface() const override {
        return finishing.empty() ? nullptr : finishing.c_str();
    }
    void GetMemberUiName(ZEFTString& name) const override {
        if (!memberName.empty()) {
            name = ZEFTString(memberName.c_str());
        }
    }
    int updates = 0;
    double weight = 0.0;
    QvDbObjectId material;
    std::wstring finishing;
    std::wstring memberName;
    int modifiedCalls = 0;
    eMultiplification mode = kMultiplyObject;
    QvDbExtents box{QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 1)};

  protected:
    bool OnUpdateData() override {
        ++updates;
        return true;
    }

  public:
    void Modified() override { ++modifiedCalls; }
};

// A group as the erase and multiplier walks see it: members by id.
class TGroup : public ZeFTDataObject {
  public:
    QVRX_DECLARE_MEMBERS(TGroup);
    QvDbObjectIdArray members;
    eMultiplification isIntendedToMultiply() override { return kMultiplyMembers; }
    int getObjectsToPropagation(QvDbObjectIdArray& ids) const override {
        for (const QvDbObjectId& id : members) ids.append(id);
        return members.length();
    }
    int Count() const { return GetCount(); }

  protected:
    bool RemoveMember(ZeFTDataObject* member) override {
        return member != nullptr && members.remove(member->objectId());
    }
    int GetCount() const override { return members.length(); }
};

class TMdlPart : public ZeFTMdlRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(TMdlPart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    QvRxClass* GetDOType() const override { return TPart::desc(); }
    using ZeFTMdlRepresentor::popClipping;
    using ZeFTMdlRepresentor::pushClipping;
};

class TDwgPart : public ZeFTDwgRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(TDwgPart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    QvRxClass* GetDOType() const override { return TPart::desc(); }
    using ZeFTDwgRepresentor::BeginDraw;
    using ZeFTDwgRepresentor::EndDraw;
    using ZeFTDwgRepresentor::SetMaxPoint;
    using ZeFTDwgRepresentor::SetMinPoint;
};

// --- Service doubles -----------------------------------------------------------------------------

class TStateService : public QvRxService {};

class TPositionService : public QvRxService, public CPositioningServiceI {
  public:
    bool answer = true;
    int invalidated = 0;
    int asked = 0;
    int assigned = 0;
    QvDbObjectId toAssign;
    bool InvalidatePosition(const ZeFTDataObject*) override {
        ++invalidated;
        return true;
    }
    bool InquiryOnRemovePosition(const ZeFTDataObject*) override {
        ++asked;
        return answer;
    }
    QvDbObjectId AssignPosition(QvDbObject*, const wchar_t*) override;
};

class TMonitor : public QvRxService, public ZeFSAssemblyMonitorServiceI {
  public:
    eExist answer = kNoSelection;
    int registered = 0;
    bool registerObject(QvDbDatabase*, const QvDbObjectId&, const QvGeMatrix3d&) override {
        ++registered;
        return true;
    }
    eExist existInSelectionSet(QvDbDatabase*, const QvDbObjectId&) override { return answer; }
    eExist getDragOffset(QvDbDatabase*, QvGeVector3d&) override { return kNoSelection; }
};

// Files and removes the doubles under their steel names; what it filed goes with it.
class ServiceDoubles {
  public:
    ServiceDoubles(bool state = true, bool position = true, bool monitor = false);
    ~ServiceDoubles();
    ServiceDoubles(const ServiceDoubles&) = delete;
    ServiceDoubles& operator=(const ServiceDoubles&) = delete;
    TPositionService* position = nullptr;
    TMonitor* monitor = nullptr;
    TStateService* state = nullptr;
};

// A fresh drawing with the kernel loaded and the test classes registered.
class KernelTest : public vxtest::DrawingTest {
  protected:
    // A posted part with its active model representor at origin; both closed.
    TPart* PostPart(const QvGePoint3d& origin = QvGePoint3d::kOrigin);
    static QvDbObjectId RepOf(TPart* part) { return part->RepIdAt(0); }
};
