// A tiny module for the program's tests: a stored class with a listing protocol, commands that
// ask for texts, points, numbers and keywords, and its drawing messages on the command line.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/qvut.h>
#include <qvhost/rxmodule.h>

#include <map>
#include <stdexcept>
#include <string>

class VxAppTestRecord : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(VxAppTestRecord);
    static constexpr Qv::Int16 kVersion = 1;

    QvGePoint3d position;
    std::map<std::wstring, int> tags;  // tag name -> number of values

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt16(kVersion);
        filer->writePoint3d(position);
        filer->writeInt32(static_cast<Qv::Int32>(tags.size()));
        for (const auto& [name, count] : tags) {
            filer->writeString(name);
            filer->writeInt32(count);
        }
        return filer->filerStatus();
    }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int16 version = 0;
        filer->readInt16(&version);
        if (version > kVersion)
            return Vstr::eMakeMeProxy;
        filer->readPoint3d(&position);
        Qv::Int32 count = 0;
        filer->readInt32(&count);
        if (count < 0 || count > filer->bytesLeft() / 8)
            return Vstr::eFileCorrupt;
        tags.clear();
        for (Qv::Int32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            std::wstring name;
            Qv::Int32 values = 0;
            filer->readString(name);
            filer->readInt32(&values);
            tags[name] = values;
        }
        return filer->filerStatus();
    }
};

QVRX_CONS_DEFINE_MEMBERS(VxAppTestRecord, QvDbObject, 27, 50, 0, L"VXAPPTESTRECORD",
                         L"vxapptest|Vantix")

namespace {

class RecordList : public QvEdListProtocol {
  public:
    void list(const QvDbObject* object, std::vector<QvEdListLine>& lines) const override {
        const VxAppTestRecord* record = VxAppTestRecord::cast(object);
        if (record == nullptr)
            return;
        const QvGePoint3d& p = record->position;
        lines.push_back({0, qvutFormat(L"Position %g,%g,%g", p.x, p.y, p.z)});
        lines.push_back({0, L"Tags"});
        for (const auto& [name, count] : record->tags)
            lines.push_back({1, name + L"  " + std::to_wstring(count) + L" values"});
    }
};

constexpr const wchar_t* kGroup = L"VXAPPTEST";

// VXTEST_ADD: a record in the dictionary "VXTEST" of the named objects.
void addRecord() {
    std::wstring name;
    if (qvedGetString(1, L"\nRecord name: ", name) != RTNORM || name.empty())
        return;
    QvGePoint3d position;
    if (qvedGetPoint(nullptr, L"\nPosition: ", position) != RTNORM)
        return;
    int count = 1;
    qvedInitGet(QVED_RSG_NONEG, nullptr);
    if (const int rc = qvedGetInt(L"\nValue count <1>: ", &count); rc != RTNORM && rc != RTNONE)
        return;
    std::wstring choice = L"Replace";
    qvedInitGet(0, L"Keep Replace");
    if (const int rc = qvedGetKword(L"\nIf it exists [Keep/Replace] <Replace>: ", choice);
        rc != RTNORM && rc != RTNONE)
        return;

    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    QvDbDictionary* nod = nullptr;
    if (!db || db->getNamedObjectsDictionary(nod, QvDb::kForWrite) != Vstr::eOk)
        return;
    QvDbObjectId folderId;
    if (nod->getAt(L"VXTEST", folderId) != Vstr::eOk) {
        auto* fresh = new QvDbDictionary();
        if (nod->setAt(L"VXTEST", fresh, folderId) == Vstr::eOk)
            fresh->close();
        else
            delete fresh;
    }
    nod->close();
    QvDbDictionary* folder = nullptr;
    if (qvdbOpenObject(folder, folderId, QvDb::kForWrite) != Vstr::eOk)
        return;
    if (folder->has(name.c_str()) && choice == L"Keep") {
        folder->close();
        qvutPrintf(L"\nRecord %s kept.", name.c_str());
        return;
    }
    auto* record = new VxAppTestRecord();
    record->position = position;
    record->tags[L"Main"] = count;
    QvDbObjectId id;
    const Vstr::ErrorStatus es = folder->setAt(name.c_str(), record, id);
    folder->close();
    if (es != Vstr::eOk) {
        delete record;
        qvutPrintf(L"\nRecord %s cannot be stored.", name.c_str());
        return;
    }
    record->close();
    qvutPrintf(L"\nRecord %s stored.", name.c_str());
}

void failDeliberately() {
    throw std::runtime_error("deliberate failure");
}

int onMessage(int msg, void* data) {
    switch (msg) {
        case QvRx::kInitAppMsg:
            qvutPrintf(L"\n[vxapptest] loaded\n");
            VxAppTestRecord::rxInit();
            qvrxBuildClassHierarchy();
            VxAppTestRecord::desc()->addX(QvEdListProtocol::desc(), new RecordList());
            if (QvEdCommandStack* commands = qvedRegCmds()) {
                (void)commands->addCommand(kGroup, L"VXTEST_ADD", L"VXADD", QVRX_CMD_MODAL,
                                           &addRecord);
                (void)commands->addCommand(kGroup, L"VXTEST_FAIL", L"VXFAIL", QVRX_CMD_MODAL,
                                           &failDeliberately);
            }
            return QvRx::kRetOK;
        case QvRx::kUnloadAppMsg:
            if (QvEdCommandStack* commands = qvedRegCmds())
                (void)commands->removeGroup(kGroup);
            // Deleting the class deletes its listing protocol too.
            if (QvRxClass* cls = VxAppTestRecord::desc())
                deleteQvRxClass(cls);
            qvutPrintf(L"\n[vxapptest] unloaded\n");
            return QvRx::kRetOK;
        case QvRx::kLoadDwgMsg:
            qvutPrintf(L"\n[vxapptest] drawing opened\n");
            return QvRx::kRetOK;
        case QvRx::kUnloadDwgMsg:
            qvutPrintf(L"\n[vxapptest] drawing closed\n");
            return QvRx::kRetOK;
        default:
            return QvRx::kRetOK;
    }
    (void)data;
}

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    return onMessage(msg, appId);
}
