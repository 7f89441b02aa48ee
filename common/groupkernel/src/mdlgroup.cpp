// The group entities: highlight, colour, visibility, extents, moving, erasing, listing and
// posting of the entities that show groups in model space.

#include "groupkernel/mdlgroup.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/geplane.h>
#include <qvhost/qvut.h>
#include <sharedmodel/category.h>
#include <sharedmodel/options.h>

#include "groupkernel/assembly.h"
#include "groupkernel/group.h"
#include "groupkernel/kmgroup.h"
#include "groupkernel/scheme.h"
#include "groupfiling.h"
#include "kernelservices.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTMdlGroup, ZeFTMdlRepresentor, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTMDLGROUP", ZeFTKernelClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTMdlAssembly, ZeFTMdlGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTMDLASSEMBLY", ZeFTKernelClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTMdlScheme, ZeFTMdlGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTMDLSCHEME", ZeFTKernelClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeFTMdlKMGroup, ZeFTMdlGroup, ZeFTKernelClassData::kDwgVersion,
                         ZeFTKernelClassData::kMaintenanceVersion, ZeFTKernelClassData::kProxyFlags,
                         L"ZEFTMDLKMGROUP", ZeFTKernelClassData::kAppName)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTMdlGroup, L"Group", RegisterMdlRep)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTMdlAssembly, L"Assembly", RegisterMdlRep)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTMdlScheme, L"Scheme", RegisterMdlRep)
ZEFT_DEFINE_UNIT_MEMBERS(ZeFTMdlKMGroup, L"KMGroup", RegisterMdlRep)

namespace {

// The bound data object open for read for the scope (a drag clone's private copy as it is).
template <class T>
class BoundForRead {
  public:
    explicit BoundForRead(const ZeFTRepresentor* entity) {
        ZeFTDataObject* object = entity->GetDO(QvDb::kForRead);
        if (object == nullptr) {
            return;
        }
        m_close = object->database() != nullptr;
        m_object = T::cast(object);
        if (m_object == nullptr && m_close) {
            object->close();
            m_close = false;
        }
    }
    ~BoundForRead() {
        if (m_object != nullptr && m_close) {
            m_object->close();
        }
    }
    BoundForRead(const BoundForRead&) = delete;
    BoundForRead& operator=(const BoundForRead&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
    bool m_close = false;
};

// The representor ids of a data object as the group entities visit them.
QvDbObjectIdArray RepresentorIds(const QvDbObjectId& memberId) {
    QvDbObjectIdArray ids;
    QvDbObjectPointer<ZeFTDataObject> member(memberId, QvDb::kForRead);
    if (member.openStatus() != Vstr::eOk) {
        return ids;
    }
    for (int j = 0; j < member->GetRepCount(); ++j) {
        ids.append(member->GetRepId(j));
    }
    return ids;
}

void ListObjectLine(const QvDbObjectId& id, const wchar_t* what) {
    QvDbObjectPointer<ZeFTDataObject> object(id, QvDb::kForRead);
    if (object.openStatus() != Vstr::eOk) {
        qvutPrintf(L"    %s is not accessible %s\n", what,
                   vstrErrorStatusText(object.openStatus()));
        return;
    }
    wchar_t handle[17] = {};
    id.handle().getIntoAsciiBuffer(handle, 17);
    qvutPrintf(L"  %s, 0x%p, ID %d, Handle 0x%s\n", object->isA()->name(),
               static_cast<const void*>(object.object()), id.asOldId(), handle);
}

}  // namespace

// --- Group entity --------------------------------------------------------------------------------

ZeFTMdlGroup::ZeFTMdlGroup() = default;
ZeFTMdlGroup::~ZeFTMdlGroup() = default;

QvRxClass* ZeFTMdlGroup::GetDOType() const {
    return ZeFTDOGroup::desc();
}

Vstr::ErrorStatus ZeFTMdlGroup::getClassID(_GUID* classId) const {
    return ZeFTGroupFiling::ClassId(L"F44A6451-BC5E-47a4-8D6B-A0B9A6317822", classId);
}

ZeFTDOGroup* ZeFTMdlGroup::GetDataObject() const {
    return ZeFTDOGroup::cast(GetDO());
}

QvDbObjectIdArray ZeFTMdlGroup::DirectMembers() const {
    QvDbObjectIdArray ids;
    BoundForRead<ZeFTDOGroup> group(this);
    if (!group) {
        return ids;
    }
    for (int i = 0; i < group->GetCount(); ++i) {
        ids.append(group->GetMemberId(static_cast<unsigned>(i)));
    }
    return ids;
}

QvRxObject* ZeFTMdlGroup::clone() const {
    QvRxObject* made = ZeFTMdlRepresentor::clone();
    ZeFTMdlGroup* copy = ZeFTMdlGroup::cast(made);
    if (copy == nullptr) {
        delete made;
        return nullptr;
    }
    if (copy->GetIsClonedForDragging()) {
        // During a drag the clone's OCS holds only the drag's transformation.
        copy->SetOCS(QvGeMatrix3d::kIdentity);
    }
    return copy;
}

void ZeFTMdlGroup::HighlightRepresentors(const QvDbObjectIdArray& ids, bool on) {
    for (const QvDbObjectId& memberId : ids) {
        for (const QvDbObjectId& repId : RepresentorIds(memberId)) {
            QvDbObjectPointer<QvDbEntity> rep(repId, QvDb::kForRead);
            if (rep.openStatus() != Vstr::eOk) {
                continue;
            }
            const QvDbFullSubentPath empty;
            static_cast<void>(on ? rep->highlight(empty, 0) : rep->unhighlight(empty, 0));
        }
    }
}

bool ZeFTMdlGroup::Highlight(bool on, const QvDbFullSubentPath&, int) const {
    if (GetDataObject() == nullptr) {
        return false;
    }
    HighlightRepresentors(DirectMembers(), on);
    return true;
}

Vstr::ErrorStatus ZeFTMdlGroup::highlight(const QvDbFullSubentPath& path, int highlightAll) const {
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::highlight(path, highlightAll);
        es != Vstr::eOk) {
        return es;
    }
    assertReadEnabled();
    static_cast<void>(Highlight(true, path, highlightAll));
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTMdlGroup::unhighlight(const QvDbFullSubentPath& path,
                                            int highlightAll) const {
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::unhighlight(path, highlightAll);
        es != Vstr::eOk) {
        return es;
    }
    assertReadEnabled();
    static_cast<void>(Highlight(false, path, highlightAll));
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTMdlGroup::setColorIndex(Qv::UInt16 colour, int doSubents) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::setColorIndex(colour, doSubents);
        es != Vstr::eOk) {
        return es;
    }
    if (doSubents == 0 || GetDataObject() == nullptr) {
        return Vstr::eOk;
    }
    for (const QvDbObjectId& memberId : DirectMembers()) {
        for (const QvDbObjectId& repId : RepresentorIds(memberId)) {
            QvDbObjectPointer<ZeFTMdlRepresentor> rep(repId, QvDb::kForWrite);
            if (rep.openStatus() != Vstr::eOk) {
                continue;
            }
            static_cast<void>(rep->setColorIndex(colour, doSubents));
            // The colour alone does not make the data object rebuild its representors.
            rep->setNeedUpdate(false);
        }
    }
    return Vstr::eOk;
}

void ZeFTMdlGroup::SetMemberVisibility(const QvDbObjectIdArray& ids, QvDb::Visibility visibility,
                                       int doSubents) {
    for (const QvDbObjectId& memberId : ids) {
        for (const QvDbObjectId& repId : RepresentorIds(memberId)) {
            QvDbObjectPointer<ZeFTMdlRepresentor> rep(repId, QvDb::kForWrite);
            if (rep.openStatus() != Vstr::eOk) {
                continue;
            }
            static_cast<void>(rep->setVisibility(visibility, doSubents));
            rep->setNeedUpdate(false);
        }
    }
}

Vstr::ErrorStatus ZeFTMdlGroup::setVisibility(QvDb::Visibility visibility, int doSubents) {
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::setVisibility(visibility, doSubents);
        es != Vstr::eOk) {
        return es;
    }
    if (doSubents == 0) {
        return Vstr::eOk;
    }
    assertWriteEnabled();
    // Only exactly 1 reaches the members.
    if (GetDataObject() == nullptr || doSubents != 1) {
        return Vstr::eOk;
    }
    SetMemberVisibility(DirectMembers(), visibility, doSubents);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTMdlGroup::getGripPoints(QvGePoint3dArray&, QvDbIntArray&,
                                              QvDbIntArray&) const {
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTMdlGroup::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    if (getDOId().isNull()) {
        return Vstr::eOk;
    }
    BoundForRead<ZeFTDOGroup> group(this);
    if (!group) {
        return Vstr::eOk;
    }
    QvDbExtents own;
    group->GetGeomExtents(own);
    if (!own.isEmpty()) {
        own.transformBy(GetOCS());
        extents.addExt(own);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTMdlGroup::transformBy(const QvGeMatrix3d& m) {
    const Vstr::ErrorStatus es = ZeFTMdlRepresentor::transformBy(m);
    if (es == Vstr::eTransformHandedOn) {
        // The monitor moves what it registered: neither the entity nor its members move here.
        return Vstr::eOk;
    }
    if (es != Vstr::eOk) {
        return es;
    }
    if (!isRightHanded()) {
        const QvGeMatrix3d ocs = GetOCS();
        const QvGePlane plane(ocs * QvGePoint3d::kOrigin, QvGeVector3d::kYAxis);
        if (const Vstr::ErrorStatus again =
                ZeFTRepresentor::transformBy(QvGeMatrix3d::mirroring(plane));
            again != Vstr::eOk) {
            return again;
        }
    }
    if (!GetIsClonedForDragging()) {
        TransformMembers(m);
    }
    return Vstr::eOk;
}

void ZeFTMdlGroup::TransformMembers(const QvGeMatrix3d& m) {
    QvDbObjectIdArray members;
    {
        BoundForRead<ZeFTDOGroup> group(this);
        if (!group) {
            return;
        }
        group->GetAllMembers(members);
    }
    const bool hasMonitor = ZeFTKernel::HasAssemblyMonitor();
    int status = kNoSelection;
    if (hasMonitor) {
        status = ZeFTKernel::ExistInSelectionSet(database(), objectId());
        if (status == kNotInSet) {
            static_cast<void>(ZeFTKernel::RegisterObject(database(), objectId(), m));
        }
    }
    for (const QvDbObjectId& id : members) {
        QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForRead);
        if (member.openStatus() != Vstr::eOk) {
            continue;
        }
        ZeFTRepresentor* active = member->GetActiveRepPtr();
        if (ZeFTMdlRepresentor::cast(active) != nullptr) {
            if (hasMonitor) {
                status = ZeFTKernel::ExistInSelectionSet(active->database(), active->objectId());
                if (status != kNotInSet) {
                    continue;
                }
            }
            const bool notify = member->isNotifyConnections();
            member->setNotifyConnections(false);
            QvDbObjectPointer<ZeFTMdlRepresentor> rep(active->objectId(), QvDb::kForWrite);
            if (rep.openStatus() == Vstr::eOk) {
                static_cast<void>(rep->transformBy(m));
            }
            member->setNotifyConnections(notify);
            continue;
        }
        ZeFTMdlRepresentor* parent = ZeFTMdlRepresentor::cast(member->findParentRepresentor());
        if (parent == nullptr || !hasMonitor) {
            continue;
        }
        status = ZeFTKernel::ExistInSelectionSet(database(), id);
        if (status != kNotInSet || member->upgradeOpen() != Vstr::eOk) {
            continue;
        }
        static_cast<void>(member->transformBy(m));
        static_cast<void>(member->downgradeOpen());
        QvDbObjectPointer<ZeFTMdlRepresentor> parentRep(parent->objectId(), QvDb::kForWrite);
        if (parentRep.openStatus() == Vstr::eOk) {
            parentRep->recordGraphicsModified(true);
        }
    }
}

Vstr::ErrorStatus ZeFTMdlGroup::subErase(bool erasing) {
    QvDbObjectIdArray members;
    {
        BoundForRead<ZeFTDOGroup> group(this);
        // An erase that comes from the data object's side leaves the members alone.
        if (group && !group->isErasing()) {
            group->GetAllMembers(members);
        }
    }
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::subErase(erasing); es != Vstr::eOk) {
        return es;
    }
    if (erasing && !isErasing()) {
        assertWriteEnabled();
        setErasing(true);
        for (const QvDbObjectId& id : members) {
            QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForWrite);
            if (member.openStatus() == Vstr::eOk) {
                static_cast<void>(member->erase(true));
            }
        }
        setErasing(false);
    }
    return Vstr::eOk;
}

void ZeFTMdlGroup::BeforePostToDb(QvDbDatabase* db) {
    const QvDbObjectId categoryId = ZeFTCategoryStorage::GetCategory(L"Connection", db);
    QvDbObjectPointer<ZeFTCategory> category(categoryId, QvDb::kForRead);
    if (category.openStatus() == Vstr::eOk) {
        static_cast<void>(setLayer(category->GetLayerId(), true, false));
    }
    ZeFTMdlRepresentor::BeforePostToDb(db);
}

void ZeFTMdlGroup::list() const {
    ZeFTMdlRepresentor::list();
    const QvDbObjectIdArray members = DirectMembers();
    if (GetDataObject() == nullptr) {
        return;
    }
    qvutPrintf(L"  Count of members: %d\n", members.length());
    for (const QvDbObjectId& id : members) {
        ListObjectLine(id, L"member");
    }
}

Vstr::ErrorStatus ZeFTMdlGroup::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTMdlGroup::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTMdlRepresentor::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    // Like the model representor's part, this part has no version in the oldest drawings.
    if (filer->filerType() != QvDb::kFileFiler ||
        ZeFTOptions::PeekFileVersion(filer->database()) > 0) {
        Qv::UInt16 version = 0;
        if (filer->readUInt16(&version) != Vstr::eOk) {
            return filer->filerStatus();
        }
        m_storedVersion = version;
        if (version > kClassVersion) {
            return Vstr::eMakeMeProxy;
        }
    }
    return filer->filerStatus();
}

// --- Derived entities ----------------------------------------------------------------------------

#define ZEFT_DEFINE_GROUP_ENTITY(CLASS_NAME, DATA_CLASS, GUID_TEXT)                            \
    QvRxClass* CLASS_NAME::GetDOType() const {                                                 \
        return DATA_CLASS::desc();                                                             \
    }                                                                                          \
    Vstr::ErrorStatus CLASS_NAME::getClassID(_GUID* classId) const {                           \
        return ZeFTGroupFiling::ClassId(GUID_TEXT, classId);                                   \
    }                                                                                          \
    DATA_CLASS* CLASS_NAME::GetDataObject() const {                                            \
        return DATA_CLASS::cast(GetDO());                                                      \
    }                                                                                          \
    Vstr::ErrorStatus CLASS_NAME::dwgOutFields(QvDbDwgFiler* filer) const {                    \
        assertReadEnabled();                                                                   \
        if (const Vstr::ErrorStatus es = ZeFTMdlGroup::dwgOutFields(filer); es != Vstr::eOk) { \
            return es;                                                                         \
        }                                                                                      \
        filer->writeUInt16(kClassVersion);                                                     \
        return filer->filerStatus();                                                           \
    }                                                                                          \
    Vstr::ErrorStatus CLASS_NAME::dwgInFields(QvDbDwgFiler* filer) {                           \
        assertWriteEnabled();                                                                  \
        if (const Vstr::ErrorStatus es = ZeFTMdlGroup::dwgInFields(filer); es != Vstr::eOk) {  \
            return es;                                                                         \
        }                                                                                      \
        Qv::UInt16 version = 0;                                                                \
        if (filer->readUInt16(&version) != Vstr::eOk) {                                        \
            return filer->filerStatus();                                                       \
        }                                                                                      \
        m_ownVersion = version;                                                                \
        if (version > kClassVersion) {                                                         \
            return Vstr::eMakeMeProxy;                                                         \
        }                                                                                      \
        return filer->filerStatus();                                                           \
    }

ZEFT_DEFINE_GROUP_ENTITY(ZeFTMdlAssembly, ZeFTDOAssembly, L"8A7475FE-E050-40e5-B0CE-62131549BE55")
ZEFT_DEFINE_GROUP_ENTITY(ZeFTMdlScheme, ZeFTDOScheme, L"68011A84-DB3C-441b-BB07-44209AE810D8")
ZEFT_DEFINE_GROUP_ENTITY(ZeFTMdlKMGroup, ZeFTDOKMGroup, L"9559B1C9-124B-4c27-9E9B-9E59E800BCCD")

void ZeFTMdlAssembly::list() const {
    ZeFTMdlGroup::list();
    BoundForRead<ZeFTDOAssembly> assembly(this);
    if (!assembly) {
        return;
    }
    const unsigned count = assembly->GetConnectorsCount();
    qvutPrintf(L"  Count of connectors: %d\n", static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        ListObjectLine(assembly->GetConnector(i), L"connector");
    }
}

void ZeFTMdlScheme::list() const {
    ZeFTMdlGroup::list();
    BoundForRead<ZeFTDOScheme> scheme(this);
    if (!scheme) {
        return;
    }
    const unsigned count = scheme->getSubGroupsCount();
    qvutPrintf(L"  Count of sub-groups: %d\n", static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        if (const ZeFTSubGroup* subGroup = scheme->getSubGroup(i); subGroup != nullptr) {
            qvutPrintf(L"  %s, %d\n", subGroup->getName(), subGroup->GetCount());
        }
    }
}

namespace {

QvDbObjectIdArray SubGroupMembers(const ZeFTRepresentor* entity) {
    QvDbObjectIdArray ids;
    BoundForRead<ZeFTDOScheme> scheme(entity);
    if (!scheme) {
        return ids;
    }
    for (unsigned i = 0; i < scheme->getSubGroupsCount(); ++i) {
        if (const ZeFTSubGroup* subGroup = scheme->getSubGroup(i); subGroup != nullptr) {
            ids.append(subGroup->members());
        }
    }
    return ids;
}

}  // namespace

bool ZeFTMdlScheme::Highlight(bool on, const QvDbFullSubentPath& path, int highlightAll) const {
    static_cast<void>(ZeFTMdlGroup::Highlight(on, path, highlightAll));
    if (GetDataObject() == nullptr) {
        return false;
    }
    HighlightRepresentors(SubGroupMembers(this), on);
    return true;
}

Vstr::ErrorStatus ZeFTMdlScheme::setVisibility(QvDb::Visibility visibility, int doSubents) {
    if (const Vstr::ErrorStatus es = ZeFTMdlGroup::setVisibility(visibility, doSubents);
        es != Vstr::eOk) {
        return es;
    }
    if (doSubents == 0 || GetDataObject() == nullptr || doSubents != 1) {
        return Vstr::eOk;
    }
    SetMemberVisibility(SubGroupMembers(this), visibility, doSubents);
    return Vstr::eOk;
}
