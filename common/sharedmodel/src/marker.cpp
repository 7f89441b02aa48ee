#include "sharedmodel/marker.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"

QVRX_CONS_DEFINE_MEMBERS(ZeftDatabaseMarker, ZeftObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTDATABASEMARKER", ZeFTClassData::kAppName)

namespace {

constexpr const wchar_t* kSubclass = L"ZEFTDATABASEMARKER";
constexpr int kTypeCode = 70;

// Opens "ZEFT" of the named-objects dictionary in mode (the named dictionary is closed again
// at once); null when either is missing or cannot be opened.
QvDbDictionary* openRoot(QvDbDatabase* db, QvDb::OpenMode mode) {
    QvDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk)
        return nullptr;
    QvDbObject* entry = nullptr;
    const Vstr::ErrorStatus es = named->getAt(ZeftDatabaseMarker::kRootName, entry, mode);
    named->close();
    if (es != Vstr::eOk)
        return nullptr;
    QvDbDictionary* root = QvDbDictionary::cast(entry);
    if (root == nullptr)
        entry->close();
    return root;
}

// The marker of the drawing open in mode; null when there is none.
ZeftDatabaseMarker* openMarker(QvDbDatabase* db, QvDb::OpenMode mode) {
    if (db == nullptr)
        return nullptr;
    QvDbDictionary* root = openRoot(db, QvDb::kForRead);
    if (root == nullptr)
        return nullptr;
    QvDbObject* entry = nullptr;
    const Vstr::ErrorStatus es = root->getAt(ZeftDatabaseMarker::kEntryName, entry, mode);
    root->close();
    if (es != Vstr::eOk)
        return nullptr;
    ZeftDatabaseMarker* marker = ZeftDatabaseMarker::cast(entry);
    if (marker == nullptr)
        entry->close();
    return marker;
}

}  // namespace

ZeftDatabaseMarker::ZeftDatabaseMarker() = default;
ZeftDatabaseMarker::~ZeftDatabaseMarker() = default;

void ZeftDatabaseMarker::SetDwgType(Qv::Int16 type) {
    assertWriteEnabled(true, true);
    m_dwgType = type;
}

Qv::Int16 ZeftDatabaseMarker::GetDwgType() const {
    assertReadEnabled();
    return m_dwgType;
}

bool ZeftDatabaseMarker::AddInfo(QvDbDatabase* db, Qv::Int16 databaseType) {
    if (db == nullptr || GetDbType(db) != m_UnDefDatabase)
        return false;
    QvDbDictionary* root = openRoot(db, QvDb::kForWrite);
    if (root == nullptr)
        return false;
    auto* marker = new ZeftDatabaseMarker();
    marker->SetDatabaseType(databaseType);
    QvDbObjectId id;
    // An entry of that name (a marker of type 0) is replaced by the dictionary.
    if (root->setAt(kEntryName, marker, id) != Vstr::eOk) {
        delete marker;
        root->close();
        return false;
    }
    marker->close();
    root->close();
    return true;
}

Qv::Int16 ZeftDatabaseMarker::GetDbType(QvDbDatabase* db) {
    ZeftDatabaseMarker* marker = openMarker(db, QvDb::kForRead);
    if (marker == nullptr)
        return m_UnDefDatabase;
    const Qv::Int16 type = marker->GetDatabaseType();
    marker->close();
    return type;
}

Qv::Int16 ZeftDatabaseMarker::GetDwgType(QvDbDatabase* db) {
    ZeftDatabaseMarker* marker = openMarker(db, QvDb::kForRead);
    if (marker == nullptr)
        return m_NormalDwg;
    const Qv::Int16 type = marker->GetDwgType();
    marker->close();
    return type;
}

void ZeftDatabaseMarker::SetDwgType(QvDbDatabase* db, Qv::Int16 drawingType) {
    ZeftDatabaseMarker* marker = openMarker(db, QvDb::kForWrite);
    if (marker == nullptr)
        return;
    marker->SetDwgType(drawingType);
    marker->close();
}

Vstr::ErrorStatus ZeftDatabaseMarker::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeInt16(m_LastVersion);
    (void)filer->writeInt16(m_databaseType);
    (void)filer->writeInt16(m_dwgType);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDatabaseMarker::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeftObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int16 version = 0;
    if (filer->readInt16(&version) != Vstr::eOk)
        return filer->filerStatus();
    if (version > m_LastVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int16 databaseType = 0;
    if (filer->readInt16(&databaseType) != Vstr::eOk)
        return filer->filerStatus();
    Qv::Int16 dwgType = m_dwgType;
    if (version > 1 && filer->readInt16(&dwgType) != Vstr::eOk)
        return filer->filerStatus();
    m_databaseType = databaseType;
    m_dwgType = dwgType;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDatabaseMarker::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeItem(100, kSubclass);
    (void)filer->writeItem(ZeFTDxf::kVersionCode, static_cast<Qv::Int32>(m_LastVersion));
    (void)filer->writeItem(kTypeCode, m_databaseType);
    (void)filer->writeItem(kTypeCode, m_dwgType);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDatabaseMarker::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeftObject::dxfInFields(filer); es != Vstr::eOk)
        return es;
    m_databaseType = m_UnDefDatabase;
    m_dwgType = m_NormalDwg;
    // Older writers filed no groups of the marker's own: it reads as unstamped.
    if (!filer->atSubclassData(kSubclass))
        return filer->filerStatus();
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, m_LastVersion, version);
        es != Vstr::eOk)
        return es;
    Qv::Int64 databaseType = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kTypeCode, databaseType);
        es != Vstr::eOk)
        return es;
    Qv::Int64 dwgType = m_NormalDwg;
    if (version > 1) {
        if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kTypeCode, dwgType);
            es != Vstr::eOk)
            return es;
    }
    m_databaseType = static_cast<Qv::Int16>(databaseType);
    m_dwgType = static_cast<Qv::Int16>(dwgType);
    return filer->filerStatus();
}
