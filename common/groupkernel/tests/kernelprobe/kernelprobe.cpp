// A fixture module for the kernel's scripts: a concrete data object (a named box) with its model
// and drawing representors, and small doubles of the steel services the kernel consults.
//
// Commands:
//   KPROBE_PART name origin size [direction normal]   a part with its active model representor
//   KPROBE_DWGREP name viewtype                       a drawing representor of a part
//   KPROBE_COUNT class                                ids kept and live for a data-object class
//   KPROBE_SERVICES On|Off|Refuse                     the state and position service doubles
//   KPROBE_MONITOR None|0|1|2                         the assembly monitor double and its answer
//   KPROBE_SHOW name                                  origin, representors, groups, multiplier
//   KPROBE_GROUP kind name mainindex member...        a Group, Assembly, Scheme or Mark of parts
//                                                     and groups by name, with its entity
//   KPROBE_CONNECT assembly part                      a connector of an assembly
//   KPROBE_SUBGROUP scheme name part...               a sub-group of a scheme
//   KPROBE_LIST name                                  the listing of the object's entity
//   KPROBE_MARKS                                      each mark's name and number of groups
//   KPROBE_SUMS name                                  weight and dimensions of a group
//   KPROBE_LINK name                                  a link object holding a small model

#include <corelib/objectmaps.h>
#include <drawingobjects/position.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/gi.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "groupkernel/assembly.h"
#include "groupkernel/assemblymonitor.h"
#include "groupkernel/dataobject.h"
#include "groupkernel/kmgroup.h"
#include "groupkernel/linkobject.h"
#include "groupkernel/marks.h"
#include "groupkernel/mdlgroup.h"
#include "groupkernel/scheme.h"
#include "groupkernel/dokeeper.h"
#include "groupkernel/dwgrepresentor.h"
#include "groupkernel/mdlrepresentor.h"
#include "groupkernel/positioningservice.h"
#include "groupkernel/unitclass.h"

#define KPROBE_API __attribute__((visibility("default")))

// --- The part and its representors ---------------------------------------------------------------

class KPROBE_API KProbePart : public ZeFTDataObject {
  public:
    QVRX_DECLARE_MEMBERS(KProbePart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kVersion = 1;

    const std::wstring& Name() const { return m_name; }
    void SetName(const std::wstring& name) {
        assertWriteEnabled();
        m_name = name;
    }
    const QvGeVector3d& Size() const { return m_size; }
    void SetSize(const QvGeVector3d& size) {
        assertWriteEnabled();
        m_size = size;
    }
    eMultiplification isIntendedToMultiply() override { return kMultiplyObject; }
    // Steel: 7850 kg per cubic metre of the box, sized in millimetres.
    double Weight() const override { return m_size.x * m_size.y * m_size.z * 1e-9 * 7850.0; }
    // A part answers a finishing, so that group markers go to parts.
    const wchar_t* GetFinishingOfSurface() const override { return L""; }
    void GetMemberUiName(ZEFTString& name) const override { name = ZEFTString(m_name.c_str()); }
    void GetGeomExtents(QvDbExtents& extents) const override {
        extents.set(QvGePoint3d::kOrigin, QvGePoint3d::kOrigin + m_size);
    }

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgOutFields(filer); es != Vstr::eOk) {
            return es;
        }
        filer->writeUInt16(kVersion);
        filer->writeString(m_name);
        filer->writeVector3d(m_size);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = ZeFTDataObject::dwgInFields(filer); es != Vstr::eOk) {
            return es;
        }
        Qv::UInt16 version = 0;
        if (filer->readUInt16(&version) != Vstr::eOk) {
            return filer->filerStatus();
        }
        if (version > kVersion) {
            return Vstr::eMakeMeProxy;
        }
        filer->readString(m_name);
        filer->readVector3d(&m_size);
        return filer->filerStatus();
    }

  private:
    std::wstring m_name;
    QvGeVector3d m_size{1.0, 1.0, 1.0};
};

QVRX_CONS_DEFINE_MEMBERS(KProbePart, ZeFTDataObject, 27, 50, 0, L"KPROBEPART",
                         L"kernelprobe|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(KProbePart, L"KProbePart", RegisterDO)

class KPROBE_API KProbeMdlPart : public ZeFTMdlRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(KProbeMdlPart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    QvRxClass* GetDOType() const override { return KProbePart::desc(); }

    bool worldDraw(QvGiWorldDraw* draw) override {
        assertReadEnabled();
        pushClipping(draw);
        BeginDraw(draw);
        DrawExtentsBox(draw, 7);
        EndDraw(draw);
        popClipping(draw);
        return true;
    }
};

QVRX_CONS_DEFINE_MEMBERS(KProbeMdlPart, ZeFTMdlRepresentor, 27, 50, 0, L"KPROBEMDLPART",
                         L"kernelprobe|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(KProbeMdlPart, L"KProbePart", RegisterMdlRep)

class KPROBE_API KProbeDwgPart : public ZeFTDwgRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(KProbeDwgPart);
    ZEFT_DECLARE_UNIT_MEMBERS();
    QvRxClass* GetDOType() const override { return KProbePart::desc(); }
};

QVRX_CONS_DEFINE_MEMBERS(KProbeDwgPart, ZeFTDwgRepresentor, 27, 50, 0, L"KPROBEDWGPART",
                         L"kernelprobe|Vantix")
ZEFT_DEFINE_UNIT_MEMBERS(KProbeDwgPart, L"KProbePart", RegisterDwgRep)

namespace {

// --- Service doubles -----------------------------------------------------------------------------

constexpr const wchar_t* kStateName = L"ZEFS_SRV_DBSTATE";
constexpr const wchar_t* kMonitorName = L"ZEFS_SRV_ASSMON";
constexpr const wchar_t* kPositionName = L"ZEFS_SRV_POSITION";

class StateService : public QvRxService {};

class PositionService : public QvRxService, public CPositioningServiceI {
  public:
    bool refuse = false;
    int counter = 0;
    bool InvalidatePosition(const ZeFTDataObject* object) override { return object != nullptr; }
    bool InquiryOnRemovePosition(const ZeFTDataObject*) override { return !refuse; }
    QvDbObjectId AssignPosition(QvDbObject* object, const wchar_t* name) override {
        if (object == nullptr || name == nullptr || *name == L'\0' ||
            object->database() == nullptr) {
            return QvDbObjectId::kNull;
        }
        auto* position = new ZeftDPosition(ZEFTString(name) + ZEFTString(L"/") +
                                           ZEFTString(std::to_wstring(++counter).c_str()));
        QvDbObjectId id;
        if (object->database()->addQvDbObject(id, position) != Vstr::eOk) {
            delete position;
            return QvDbObjectId::kNull;
        }
        static_cast<void>(position->AddElement(object->objectId(), 0));
        position->close();
        return id;
    }
};

class MonitorService : public QvRxService, public ZeFSAssemblyMonitorServiceI {
  public:
    eExist answer = kNoSelection;
    bool registerObject(QvDbDatabase* db, const QvDbObjectId& id, const QvGeMatrix3d&) override {
        return db != nullptr && !id.isNull() && answer != kNoSelection;
    }
    eExist existInSelectionSet(QvDbDatabase* db, const QvDbObjectId&) override {
        return db == nullptr ? kNoSelection : answer;
    }
    eExist getDragOffset(QvDbDatabase*, QvGeVector3d&) override { return kNoSelection; }
};

void Unregister(const wchar_t* name) {
    if (QvRxDictionary* services = qvrxServiceDictionary(); services != nullptr) {
        // Only our own doubles are ever filed under these names by this module.
        QvRxObject* removed = services->remove(name);
        if (dynamic_cast<StateService*>(removed) || dynamic_cast<PositionService*>(removed) ||
            dynamic_cast<MonitorService*>(removed)) {
            delete removed;
        }
    }
}

template <class Service>
Service* Register(const wchar_t* name) {
    Unregister(name);
    auto* service = new Service();
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    if (linker == nullptr || linker->registerService(name, service) != service) {
        delete service;
        return nullptr;
    }
    return service;
}

// --- Commands ------------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::wstring& text) {
    throw std::runtime_error(qvutToUtf8(text));
}

std::wstring Word(const wchar_t* prompt) {
    std::wstring text;
    if (qvedGetString(0, prompt, text) != RTNORM || text.empty()) {
        Fail(std::wstring(L"an answer is missing for") + prompt);
    }
    return text;
}

QvGePoint3d Point(const wchar_t* prompt) {
    double p[3] = {0, 0, 0};
    if (qvedGetPoint(nullptr, prompt, p) != RTNORM) {
        Fail(std::wstring(L"a point is missing for") + prompt);
    }
    return QvGePoint3d(p[0], p[1], p[2]);
}

QvDbDatabase* Working() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) {
        Fail(L"there is no drawing");
    }
    return db;
}

// The id of the part named name; the null id when there is none.
QvDbObjectId FindPart(const std::wstring& name) {
    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"KProbePart", ids, Working());
    for (const QvDbObjectId& id : ids) {
        KProbePart* part = nullptr;
        if (qvdbOpenObject(part, id, QvDb::kForRead) != Vstr::eOk) {
            continue;
        }
        const bool match = part->Name() == name;
        part->close();
        if (match) {
            return id;
        }
    }
    return QvDbObjectId::kNull;
}

QvDbObjectId NamedPart(const std::wstring& name) {
    const QvDbObjectId id = FindPart(name);
    if (id.isNull()) {
        Fail(L"KProbe: no part named '" + name + L"'");
    }
    return id;
}

void PartCommand() {
    const std::wstring name = Word(L"\nName: ");
    const QvGePoint3d origin = Point(L"\nOrigin: ");
    const QvGePoint3d size = Point(L"\nSize: ");
    QvGeVector3d direction(1.0, 0.0, 0.0);
    QvGeVector3d normal(0.0, 0.0, 1.0);
    // Direction and normal are optional: the next answer may be the next command's name.
    const QvEdInputQueue* queue = qvedInputQueue();
    if (!queue->empty() && queue->front().text.find(L',') != std::wstring::npos) {
        direction = Point(L"\nDirection: ").asVector();
        normal = Point(L"\nNormal: ").asVector();
    }
    if (!FindPart(name).isNull()) {
        Fail(L"KProbe: a part named '" + name + L"' exists");
    }
    auto* part = new KProbePart();
    part->SetName(name);
    part->SetSize(size.asVector());
    if (!part->PostToDatabase(Working())) {
        delete part;
        Fail(L"KProbe: the part cannot be posted");
    }
    part->close();
    ZeFTRepresentor* rep = part->CreateActiveRepresentor(KProbeMdlPart::desc());
    if (rep == nullptr) {
        Fail(L"KProbe: the part has no model representor");
    }
    ZeFTRepresentor* opened = nullptr;
    if (qvdbOpenObject(opened, rep->objectId(), QvDb::kForWrite) == Vstr::eOk) {
        opened->SetOrientation(origin, direction, normal);
        opened->close();
    }
    qvutPrintf(L"\nKProbe: part %s posted.", name.c_str());
}

void DwgRepCommand() {
    const std::wstring name = Word(L"\nName: ");
    int viewType = 0;
    if (qvedGetInt(L"\nView type: ", &viewType) != RTNORM) {
        Fail(L"KProbe: a view type is missing");
    }
    KProbePart* part = nullptr;
    if (qvdbOpenObject(part, NamedPart(name), QvDb::kForWrite) != Vstr::eOk) {
        Fail(L"KProbe: the part cannot be opened");
    }
    ZeFTDwgRepresentor* rep = part->CreateDwgRep();
    if (rep == nullptr) {
        part->close();
        Fail(L"KProbe: the part has no drawing representor class");
    }
    rep->SetViewType(static_cast<ZeFTViewTypes::TViewType>(viewType));
    const bool posted = rep->PostToDatabase(part->database());
    part->close();
    if (!posted) {
        delete rep;
        Fail(L"KProbe: the drawing representor cannot be posted");
    }
    qvutPrintf(L"\nKProbe: drawing representor of %s posted.", name.c_str());
}

void CountCommand() {
    const std::wstring className = Word(L"\nClass: ");
    const QvRxClass* cls = qvrxFindClass(className.c_str());
    if (cls == nullptr || !cls->isDerivedFrom(ZeFTDataObject::desc())) {
        Fail(L"KProbe: '" + className + L"' is no data-object class");
    }
    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(className.c_str(), ids, Working());
    int live = 0;
    for (const QvDbObjectId& id : ids) {
        ZeFTDataObject* object = nullptr;
        if (qvdbOpenObject(object, id, QvDb::kForRead) == Vstr::eOk) {
            ++live;
            object->close();
        }
    }
    qvutPrintf(L"\n%s: kept %d, live %d\n", className.c_str(), ids.length(), live);
}

void ServicesCommand() {
    std::wstring state;
    qvedInitGet(0, L"On Off Refuse");
    if (qvedGetKword(L"\nServices [On/Off/Refuse]: ", state) != RTNORM) {
        Fail(L"KProbe: the services answer On, Off or Refuse");
    }
    if (state == L"Off") {
        Unregister(kStateName);
        Unregister(kPositionName);
    } else {
        Register<StateService>(kStateName);
        if (PositionService* position = Register<PositionService>(kPositionName)) {
            position->refuse = state == L"Refuse";
        }
    }
    qvutPrintf(L"\nKProbe: services %s.", state.c_str());
}

void MonitorCommand() {
    std::wstring answer;
    qvedInitGet(0, L"None 0 1 2");
    if (qvedGetKword(L"\nMonitor [None/0/1/2]: ", answer) != RTNORM) {
        Fail(L"KProbe: the monitor answers None, 0, 1 or 2");
    }
    if (answer == L"None") {
        Unregister(kMonitorName);
    } else if (MonitorService* monitor = Register<MonitorService>(kMonitorName)) {
        monitor->answer = static_cast<ZeFSAssemblyMonitorServiceI::eExist>(std::stoi(answer));
    }
    qvutPrintf(L"\nKProbe: monitor %s.", answer.c_str());
}

void ShowCommand() {
    const std::wstring name = Word(L"\nName: ");
    KProbePart* part = nullptr;
    if (qvdbOpenObject(part, NamedPart(name), QvDb::kForRead) != Vstr::eOk) {
        Fail(L"KProbe: the part cannot be opened");
    }
    const QvGePoint3d origin = part->MidPoint();
    qvutPrintf(L"\n%s: origin %g,%g,%g, representors %d, active %ld, groups %u, multiplier %u\n",
               name.c_str(), origin.x, origin.y, origin.z, part->GetRepCount(),
               part->GetActiveRepresentor(), part->getGroupIdCount(), part->getMultiplier());
    part->close();
}

// --- Groups --------------------------------------------------------------------------------------

constexpr const wchar_t* kGroupClasses[] = {L"ZeFTDOGroup", L"ZeFTDOAssembly", L"ZeFTDOScheme",
                                            L"ZeFTDOKMGroup"};

// The first group of any kind that bears name; the null id when there is none.
QvDbObjectId FindGroup(const std::wstring& name) {
    for (const wchar_t* className : kGroupClasses) {
        QvDbObjectIdArray ids;
        ZeFTDOKeeper::GetObjects(className, ids, Working());
        for (const QvDbObjectId& id : ids) {
            ZeFTDOGroup* group = nullptr;
            if (qvdbOpenObject(group, id, QvDb::kForRead) != Vstr::eOk) {
                continue;
            }
            const bool match = name == group->GetGroupName();
            group->close();
            if (match) {
                return id;
            }
        }
    }
    return QvDbObjectId::kNull;
}

QvDbObjectId FindNamed(const std::wstring& name) {
    const QvDbObjectId part = FindPart(name);
    return part.isNull() ? FindGroup(name) : part;
}

QvDbObjectId Named(const std::wstring& name) {
    const QvDbObjectId id = FindNamed(name);
    if (id.isNull()) {
        Fail(L"KProbe: nothing is named '" + name + L"'");
    }
    return id;
}

// The names that follow in the input, as long as they name parts or groups.
std::vector<QvDbObjectId> NamedList() {
    std::vector<QvDbObjectId> ids;
    const QvEdInputQueue* queue = qvedInputQueue();
    while (!queue->empty()) {
        const QvDbObjectId id = FindNamed(queue->front().text);
        if (id.isNull()) {
            break;
        }
        static_cast<void>(Word(L"\nMember: "));
        ids.push_back(id);
    }
    return ids;
}

// Gives the member the group's id, as the code that fills groups does.
void GiveGroupId(const QvDbObjectId& memberId, const QvDbObjectId& groupId) {
    ZeFTDataObject* member = nullptr;
    if (qvdbOpenObject(member, memberId, QvDb::kForWrite) == Vstr::eOk) {
        static_cast<void>(member->addGroupId(QvDbSoftPointerId(groupId)));
        member->close();
    }
}

void GroupCommand() {
    const std::wstring kind = Word(L"\nKind: ");
    std::unique_ptr<ZeFTDOGroup> made;
    if (kind == L"Group") {
        made = std::make_unique<ZeFTDOGroup>();
    } else if (kind == L"Assembly") {
        made = std::make_unique<ZeFTDOAssembly>();
    } else if (kind == L"Scheme") {
        made = std::make_unique<ZeFTDOScheme>();
    } else if (kind == L"Mark") {
        made = std::make_unique<ZeFTDOKMGroup>();
    } else {
        Fail(L"KProbe: no group kind '" + kind + L"' (Group, Assembly, Scheme or Mark)");
    }
    const std::wstring name = Word(L"\nName: ");
    int mainIndex = -1;
    if (qvedGetInt(L"\nMain part index: ", &mainIndex) != RTNORM) {
        Fail(L"KProbe: a main part index is missing");
    }
    const std::vector<QvDbObjectId> members = NamedList();
    if (auto* assembly = ZeFTDOAssembly::cast(made.get()); assembly != nullptr) {
        assembly->SetAssemblyName(name.c_str());
    } else {
        made->SetGroupName(name.c_str());
    }
    if (!made->PostToDatabase(Working())) {
        Fail(L"KProbe: the group cannot be posted");
    }
    ZeFTDOGroup* group = made.release();
    const QvDbObjectId groupId = group->objectId();
    for (const QvDbObjectId& id : members) {
        if (!group->AddMember(id)) {
            group->close();
            Fail(L"KProbe: " + name + L" refuses a member");
        }
        GiveGroupId(id, groupId);
    }
    group->SetMainPartIndex(mainIndex);
    QvRxClass* entityClass =
        group->IsUnit() != nullptr ? group->IsUnit()->GetMdlRepClass() : nullptr;
    group->close();
    ZeFTDOGroup* reopened = nullptr;
    if (qvdbOpenObject(reopened, groupId, QvDb::kForWrite) != Vstr::eOk) {
        Fail(L"KProbe: the group cannot be opened");
    }
    ZeFTRepresentor* entity = reopened->CreateActiveRepresentor(entityClass);
    reopened->close();
    if (entity == nullptr) {
        Fail(L"KProbe: the group has no entity");
    }
    qvutPrintf(L"\nKProbe: %s %s posted.", kind.c_str(), name.c_str());
}

void ConnectCommand() {
    const std::wstring name = Word(L"\nAssembly: ");
    const std::wstring part = Word(L"\nConnector: ");
    const QvDbObjectId partId = Named(part);
    ZeFTDOAssembly* assembly = nullptr;
    if (qvdbOpenObject(assembly, Named(name), QvDb::kForWrite) != Vstr::eOk) {
        Fail(L"KProbe: '" + name + L"' is no assembly");
    }
    const bool added = assembly->AddConnector(partId);
    assembly->close();
    if (!added) {
        Fail(L"KProbe: " + name + L" refuses the connector " + part);
    }
    qvutPrintf(L"\nKProbe: connector %s of %s.", part.c_str(), name.c_str());
}

void SubGroupCommand() {
    const std::wstring name = Word(L"\nScheme: ");
    const std::wstring subName = Word(L"\nSub-group: ");
    QvDbObjectIdArray ids;
    for (const QvDbObjectId& id : NamedList()) {
        ids.append(id);
    }
    ZeFTDOScheme* scheme = nullptr;
    if (qvdbOpenObject(scheme, Named(name), QvDb::kForWrite) != Vstr::eOk) {
        Fail(L"KProbe: '" + name + L"' is no scheme");
    }
    const bool added = scheme->addSubGroup(ZeFTSubGroup(subName.c_str(), ids));
    scheme->close();
    if (!added) {
        Fail(L"KProbe: " + name + L" refuses the sub-group " + subName);
    }
    qvutPrintf(L"\nKProbe: sub-group %s of %s.", subName.c_str(), name.c_str());
}

void ListCommand() {
    const std::wstring name = Word(L"\nName: ");
    ZeFTDataObject* object = nullptr;
    if (qvdbOpenObject(object, Named(name), QvDb::kForRead) != Vstr::eOk) {
        Fail(L"KProbe: '" + name + L"' cannot be opened");
    }
    const QvDbObjectId repId = object->GetRepId(static_cast<int>(object->GetActiveRepresentor()));
    object->close();
    ZeFTRepresentor* rep = nullptr;
    if (qvdbOpenObject(rep, repId, QvDb::kForRead) != Vstr::eOk) {
        Fail(L"KProbe: '" + name + L"' has no active representor");
    }
    rep->list();
    rep->close();
}

void MarksCommand() {
    const ZeFTKMMarkSet marks(Working());
    for (const ZeFTKMMark& mark : marks) {
        qvutPrintf(L"\n%s %d", mark.name() != nullptr ? mark.name() : L"", mark.length());
    }
    qvutPrintf(L"\n");
}

void SumsCommand() {
    const std::wstring name = Word(L"\nName: ");
    ZeFTDOGroup* group = nullptr;
    if (qvdbOpenObject(group, Named(name), QvDb::kForRead) != Vstr::eOk) {
        Fail(L"KProbe: '" + name + L"' is no group");
    }
    const double weight = group->Weight();
    const QvGeVector3d dims = group->GetDimensions();
    group->close();
    qvutPrintf(L"\nweight %g dims %g,%g,%g\n", weight, dims.x, dims.y, dims.z);
}

void LinkCommand() {
    const std::wstring name = Word(L"\nName: ");
    auto link = std::make_unique<ZeFTDOKtoK>();
    link->SetLinkName(name.c_str());
    ZEFTKtoKContainer& model = link->GetContainer();
    model.nodes = {{0.0, 0.0, 0.0, 1, -1}, {6.0, 0.0, 0.0, 2, -1}};
    ZEFTKtoKbar bar;
    bar.startNode = 1;
    bar.endNode = 2;
    bar.number = 1;
    bar.section = ZEFTString(L"IPE200");
    model.bars = {bar};
    ZEFTKtoKsect section;
    section.name = ZEFTString(L"IPE200");
    section.sectionName = ZEFTString(L"IPE 200");
    model.sections = {section};
    if (!link->PostToDatabase(Working())) {
        Fail(L"KProbe: the link cannot be posted");
    }
    static_cast<void>(link.release()->close());
    qvutPrintf(L"\nKProbe: link %s posted.", name.c_str());
}

constexpr const wchar_t* kGroup = L"KPROBE";

struct ZeFTClassEntry {
    void (*rxInit)();
    QvRxClass* (*desc)();
    void (*unitInit)();
};

const ZeFTClassEntry kProbeClasses[] = {
    {&KProbePart::rxInit, &KProbePart::desc, &KProbePart::UnitInit},
    {&KProbeMdlPart::rxInit, &KProbeMdlPart::desc, &KProbeMdlPart::UnitInit},
    {&KProbeDwgPart::rxInit, &KProbeDwgPart::desc, &KProbeDwgPart::UnitInit},
};

int OnMessage(int msg) {
    switch (msg) {
        case QvRx::kInitAppMsg: {
            static_cast<void>(qvrxLoadModule(L"groupkernel.qdx", true, false));
            for (const ZeFTClassEntry& entry : kProbeClasses) {
                entry.rxInit();
            }
            qvrxBuildClassHierarchy();
            for (const ZeFTClassEntry& entry : kProbeClasses) {
                entry.unitInit();
            }
            if (ZEFTObjectMaps* maps = GetObjectMaps(1)) {
                maps->RegisterSrv(ZEFTString(kStateName), 4);
                maps->RegisterSrv(ZEFTString(kMonitorName), 8);
                maps->RegisterSrv(ZEFTString(kPositionName), 9);
            }
            if (QvEdCommandStack* commands = qvedRegCmds()) {
                (void)commands->addCommand(kGroup, L"KPROBE_PART", L"KPROBE_PART", QVRX_CMD_MODAL,
                                           &PartCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_DWGREP", L"KPROBE_DWGREP",
                                           QVRX_CMD_MODAL, &DwgRepCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_COUNT", L"KPROBE_COUNT", QVRX_CMD_MODAL,
                                           &CountCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_SERVICES", L"KPROBE_SERVICES",
                                           QVRX_CMD_MODAL, &ServicesCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_MONITOR", L"KPROBE_MONITOR",
                                           QVRX_CMD_MODAL, &MonitorCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_SHOW", L"KPROBE_SHOW", QVRX_CMD_MODAL,
                                           &ShowCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_GROUP", L"KPROBE_GROUP", QVRX_CMD_MODAL,
                                           &GroupCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_CONNECT", L"KPROBE_CONNECT",
                                           QVRX_CMD_MODAL, &ConnectCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_SUBGROUP", L"KPROBE_SUBGROUP",
                                           QVRX_CMD_MODAL, &SubGroupCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_LIST", L"KPROBE_LIST", QVRX_CMD_MODAL,
                                           &ListCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_MARKS", L"KPROBE_MARKS", QVRX_CMD_MODAL,
                                           &MarksCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_SUMS", L"KPROBE_SUMS", QVRX_CMD_MODAL,
                                           &SumsCommand);
                (void)commands->addCommand(kGroup, L"KPROBE_LINK", L"KPROBE_LINK", QVRX_CMD_MODAL,
                                           &LinkCommand);
            }
            return QvRx::kRetOK;
        }
        case QvRx::kUnloadAppMsg:
            if (QvEdCommandStack* commands = qvedRegCmds()) {
                (void)commands->removeGroup(kGroup);
            }
            for (const wchar_t* name : {kStateName, kMonitorName, kPositionName}) {
                Unregister(name);
            }
            for (int i = static_cast<int>(std::size(kProbeClasses)) - 1; i >= 0; --i) {
                if (QvRxClass* cls = kProbeClasses[i].desc()) {
                    ZeFTUnitClass::ForgetClass(cls);
                    deleteQvRxClass(cls);
                }
            }
            static_cast<void>(qvrxUnloadModule(L"groupkernel.qdx", false));
            return QvRx::kRetOK;
        default:
            return QvRx::kRetOK;
    }
}

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void*) {
    return OnMessage(msg);
}
