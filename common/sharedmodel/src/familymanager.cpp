// The family manager and its handle.

#include "sharedmodel/familymanager.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>

#include <jobsettings/context.h>
#include <jobsettings/rootdict.h>

QVRX_CONS_DEFINE_MEMBERS(ZeFTFamilyManager, ZeFTDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTFAMILYMANAGER", ZeFTClassData::kAppName)

namespace ZeFT {

// --- TFamily -----------------------------------------------------------------------------------

TFamily::TFamily() = default;
TFamily::~TFamily() = default;

void TFamily::Set(const wchar_t* type, const wchar_t* layerName, const wchar_t* defPosPrefix,
                  const wchar_t* defMainPartPosPrefix, int colorIndex, bool considerInCalc) {
    SetType(type);
    SetLayerName(layerName);
    SetDefPosPrefix(defPosPrefix);
    SetDefMainPartPosPrefix(defMainPartPosPrefix);
    m_colorIndex = colorIndex;
    m_considerInCalc = considerInCalc;
}

Vstr::ErrorStatus TFamily::DwgOut(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeString(m_name);
    filer->writeString(m_layerName);
    filer->writeString(m_defPosPrefix);
    filer->writeString(m_defMainPartPosPrefix);
    filer->writeString(m_type);
    filer->writeInt32(m_colorIndex);
    filer->writeBoolean(m_considerInCalc ? 1 : 0);
    return filer->filerStatus();
}

Vstr::ErrorStatus TFamily::DwgIn(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->readString(m_name);
    filer->readString(m_layerName);
    filer->readString(m_defPosPrefix);
    filer->readString(m_defMainPartPosPrefix);
    filer->readString(m_type);
    Qv::Int32 color = 0;
    if (filer->readInt32(&color) == Vstr::eOk)
        m_colorIndex = color;
    Qv::Boolean consider = 0;
    if (filer->readBoolean(&consider) == Vstr::eOk)
        m_considerInCalc = consider != 0;
    return filer->filerStatus();
}

// --- TFamilyManager ----------------------------------------------------------------------------

TFamilyManager::TFamilyManager() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (!db)
        return;
    ZEFTContext steel(ZEFTCONTEXT_STEEL, db);
    QvDbDictionary* settings = ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS,
                                           QvDb::kForWrite, DICT_INST_CURRENT, db);
    if (!settings)
        return;
    QvDbObject* entry = nullptr;
    Vstr::ErrorStatus es = settings->getAt(ZeFTFamilyManager::kKey, entry, QvDb::kForWrite);
    if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<ZeFTFamilyManager>();
        QvDbObjectId id;
        if (settings->setAt(ZeFTFamilyManager::kKey, made.get(), id) == Vstr::eOk)
            entry = made.release();  // filed, open for write and new
    }
    settings->close();
    if (!entry)
        return;
    m_manager = ZeFTFamilyManager::cast(entry);
    if (!m_manager) {
        // A proxy of another version stands under the key: leave it as it is.
        entry->close();
        return;
    }
    m_manager->assertWriteEnabled(false, false);
    if (m_manager->isNewObject())
        SetDefaults();
}

TFamilyManager::~TFamilyManager() {
    if (!m_manager)
        return;
    (void)SyncNames();
    if (m_manager->isNewObject())
        m_manager->Close();
    else
        (void)m_manager->ReallyClose();
}

TFamilyManager::Table* TFamilyManager::GetFamilies() {
    return m_manager ? &m_manager->m_families : nullptr;
}

const TFamilyManager::Table* TFamilyManager::GetFamilies() const {
    return m_manager ? &m_manager->m_families : nullptr;
}

TFamily* TFamilyManager::GetItem(const wchar_t* name) const {
    const Table* table = GetFamilies();
    if (!table || !name)
        return nullptr;
    const auto it = table->find(name);
    return it == table->end() ? nullptr : it->second.get();
}

TFamily* TFamilyManager::AddNew(const wchar_t* name) {
    Table* table = GetFamilies();
    if (!table || !name || GetItem(name))
        return nullptr;
    std::unique_ptr<TFamily> family(new TFamily());
    family->SetName(name);
    TFamily* added = family.get();
    table->emplace(name, std::move(family));
    return added;
}

std::unique_ptr<TFamily> TFamilyManager::Remove(const wchar_t* name) {
    Table* table = GetFamilies();
    if (!table || !name)
        return nullptr;
    const auto it = table->find(name);
    if (it == table->end())
        return nullptr;
    std::unique_ptr<TFamily> family = std::move(it->second);
    table->erase(it);
    return family;
}

void TFamilyManager::Delete(const wchar_t* name) {
    (void)Remove(name);
}

bool TFamilyManager::Rename(const wchar_t* oldName, const wchar_t* newName) {
    Table* table = GetFamilies();
    if (!table || !oldName || !newName)
        return false;
    const auto it = table->find(oldName);
    if (it == table->end())
        return false;
    if (std::wstring(oldName) == newName)
        return true;
    // Another entry holds the key: moving onto it would destroy one of the two.
    if (table->count(newName) != 0)
        return false;
    std::unique_ptr<TFamily> family = std::move(it->second);
    table->erase(it);
    table->emplace(newName, std::move(family));
    return true;
}

void TFamilyManager::SetDefaults() {
    if (!m_manager)
        return;
    m_manager->Clear();
    struct Row {
        const wchar_t *name, *type, *layer, *prefix, *mainPrefix;
        int color;
        bool consider;
    };
    static constexpr Row kRows[] = {
        {L"Column", L"Profile", L"ZeFS_Profile", L"Cl", L"Cl", 0, true},
        {L"Beam", L"Profile", L"ZeFS_Profile", L"Bm", L"Bm", 0, true},
        {L"Plate", L"Plate", L"ZeFS_Plate", L"Pl", L"Pl", 0, false},
        {L"Wall", L"Plate", L"ZeFS_Plate", L"Wl", L"Wl", 0, false},
    };
    for (const Row& row : kRows)
        if (TFamily* family = AddNew(row.name))
            family->Set(row.type, row.layer, row.prefix, row.mainPrefix, row.color, row.consider);
}

int TFamilyManager::GetCount() const {
    const Table* table = GetFamilies();
    return table ? static_cast<int>(table->size()) : 0;
}

void TFamilyManager::GetNames(ZeFT::Core::TStringList& list) const {
    if (const Table* table = GetFamilies())
        for (const auto& [key, family] : *table) list.Add(key);
}

void TFamilyManager::GetNamesByType(ZeFT::Core::TStringList& list, const wchar_t* type) const {
    const Table* table = GetFamilies();
    if (!table || !type)
        return;
    for (const auto& [key, family] : *table)
        if (family->m_type == type)
            list.Add(family->m_name);
}

QvDbObjectId TFamilyManager::GetObjectId() const {
    return m_manager ? m_manager->GetObjectId() : QvDbObjectId::kNull;
}

bool TFamilyManager::SyncNames() {
    Table* table = GetFamilies();
    if (!table)
        return false;
    Table rekeyed;
    for (const auto& [key, family] : *table)
        if (rekeyed.count(family->m_name) != 0)
            return false;  // two entries of one name: keep every entry under its key
        else
            rekeyed.emplace(family->m_name, nullptr);
    for (auto& [key, family] : *table) rekeyed[family->m_name] = std::move(family);
    *table = std::move(rekeyed);
    return true;
}

}  // namespace ZeFT

// --- ZeFTFamilyManager -------------------------------------------------------------------------

ZeFTFamilyManager::ZeFTFamilyManager() = default;

ZeFTFamilyManager::~ZeFTFamilyManager() {
    Clear();
}

void ZeFTFamilyManager::Clear() {
    m_families.clear();
}

Vstr::ErrorStatus ZeFTFamilyManager::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    assertReadEnabled();
    filer->writeUInt32(kClassVersion);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_families.size()));
    for (const auto& [key, family] : m_families) (void)family->DwgOut(filer);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFamilyManager::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    assertWriteEnabled(false, false);
    Qv::UInt32 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&version); es != Vstr::eOk)
        return es;
    // Any other version would be saved back as an empty table: keep it whole instead.
    if (version != kClassVersion)
        return Vstr::eMakeMeProxy;
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    // An entry takes at least five text counts, a colour and a flag.
    constexpr std::uint64_t kLeastEntryBytes = 5 * 4 + 4 + 4;
    if (count * kLeastEntryBytes > static_cast<std::uint64_t>(filer->bytesLeft())) {
        filer->setFilerStatus(Vstr::eFileCorrupt);
        return Vstr::eFileCorrupt;
    }
    Clear();
    for (Qv::UInt32 i = 0; i < count; ++i) {
        std::unique_ptr<ZeFT::TFamily> family(new ZeFT::TFamily());
        if (family->DwgIn(filer) != Vstr::eOk)
            break;
        const std::wstring name = family->m_name;
        m_families.try_emplace(name, std::move(family));  // the first of a name stays
    }
    return filer->filerStatus();
}
