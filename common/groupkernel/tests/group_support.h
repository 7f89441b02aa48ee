#pragma once
// Helpers of the group tests: parts and groups posted by id, records written field by field.

#include <jobsettings/accessors.h>
#include <jobsettings/context.h>
#include <jobsettings/prjreg.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobjptr.h>

#include <memory>
#include <vector>

#include "groupkernel/assembly.h"
#include "groupkernel/group.h"
#include "groupkernel/kmgroup.h"
#include "groupkernel/mdlgroup.h"
#include "groupkernel/scheme.h"
#include "kernel_support.h"

class GroupTest : public KernelTest {
  protected:
    // A posted part with a model representor at origin.
    QvDbObjectId Part(double weight = 0.0, const QvGePoint3d& origin = QvGePoint3d::kOrigin) {
        TPart* part = PostPart(origin);
        const QvDbObjectId id = part->objectId();
        QvDbObjectPointer<TPart> open(id, QvDb::kForWrite);
        open->weight = weight;
        return id;
    }

    // A posted group of class G with the members (each given the group's id).
    template <class G = ZeFTDOGroup>
    QvDbObjectId Group(const std::vector<QvDbObjectId>& members, long main = -1,
                       const wchar_t* name = L"") {
        auto group = std::make_unique<G>();
        group->SetGroupName(name);
        EXPECT_TRUE(group->PostToDatabase(db()));
        G* posted = group.release();
        for (const QvDbObjectId& id : members) {
            EXPECT_TRUE(posted->AddMember(id));
            QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForWrite);
            if (member.openStatus() == Vstr::eOk) {
                member->addGroupId(QvDbSoftPointerId(posted->objectId()));
            }
        }
        posted->SetMainPartIndex(main);
        const QvDbObjectId id = posted->objectId();
        posted->close();
        return id;
    }

    // The group's entity, made through its unit and posted.
    QvDbObjectId Entity(const QvDbObjectId& groupId) {
        QvDbObjectPointer<ZeFTDOGroup> group(groupId, QvDb::kForWrite);
        QvRxClass* cls = group->IsUnit() != nullptr ? group->IsUnit()->GetMdlRepClass() : nullptr;
        ZeFTRepresentor* rep = group->CreateActiveRepresentor(cls);
        return rep != nullptr ? rep->objectId() : QvDbObjectId::kNull;
    }

    template <class T = ZeFTDOGroup>
    QvDbObjectPointer<T> Read(const QvDbObjectId& id) {
        return QvDbObjectPointer<T>(id, QvDb::kForRead);
    }
    template <class T = ZeFTDOGroup>
    QvDbObjectPointer<T> Write(const QvDbObjectId& id) {
        return QvDbObjectPointer<T>(id, QvDb::kForWrite);
    }

    ServiceDoubles m_services;
};

// Steel job settings stored in the test's drawing for the scope, as the steel modules keep them.
class SteelSettings {
  public:
    explicit SteelSettings(QvDbDatabase* db) : m_db(db) {
        ZeFTPrjReg::Initialize();
        ZEFTContext steel(ZEFTCONTEXT_STEEL, db);
        m_settings = STEEL_JOBSET(db);
    }
    ~SteelSettings() {
        REMOVE_JOBSET(m_db);
        ZeFTPrjReg::Finalize();
    }
    SteelSettings(const SteelSettings&) = delete;
    SteelSettings& operator=(const SteelSettings&) = delete;
    ZEFTSteelJobSettings* operator->() const { return m_settings; }
    ZEFTSteelJobSettings* get() const { return m_settings; }
    // Writes the values in force into the drawing.
    bool store() const {
        ZEFTContext steel(ZEFTCONTEXT_STEEL, m_db);
        return m_settings != nullptr &&
               m_settings->WriteJobSettings(m_settings->GetDefault(), nullptr);
    }

  private:
    QvDbDatabase* m_db;
    ZEFTSteelJobSettings* m_settings = nullptr;
};

// The group part of a record after the data object's own part, as a file of this version would
// hold it; version and the later fields chosen by the test.
struct GroupRecord {
    Qv::UInt16 version = 2;
    std::vector<QvDbObjectId> members;
    Qv::Int32 count = -2;  // -2: the number of members
    Qv::Int32 mainPart = -1;
    std::wstring name;
    bool isAssembly = false;
    Qv::Int32 assemblyNumber = -1;
    Qv::UInt16 type = 0;

    void write(QvDbDwgFiler* filer, const ZeFTDataObject& base) const {
        static_cast<void>(base.ZeFTDataObject::dwgOutFields(filer));
        filer->writeUInt16(version);
        filer->writeInt32(count == -2 ? static_cast<Qv::Int32>(members.size()) : count);
        for (const QvDbObjectId& id : members) {
            filer->writeSoftPointerId(QvDbSoftPointerId(id));
        }
        filer->writeInt32(mainPart);
        filer->writeString(name);
        filer->writeBool(isAssembly);
        filer->writeInt32(assemblyNumber);
        if (version >= 2) {
            filer->writeUInt16(type);
        }
    }
};
