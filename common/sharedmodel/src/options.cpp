// The drawing's options object: values, instance in the alternative storage, filing.

#include "sharedmodel/options.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>

#include <memory>

#include "sharedmodel/altstorage.h"
#include "sharedmodel/dbbases.h"

// The options class keeps the application name it has always had in drawings.
QVRX_CONS_DEFINE_MEMBERS(ZeFTOptions, QvDbDictionary, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTOPTIONS", L"sharedmodel")

namespace {

QvDbDatabase* resolveDatabase(QvDbDatabase* database) {
    return database ? database : qvdbHostApplicationServices()->workingDatabase();
}

bool sameVector(const QvGeVector3d& a, const QvGeVector3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool samePoint(const QvGePoint3d& a, const QvGePoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool sameMatrix(const QvGeMatrix3d& a, const QvGeMatrix3d& b) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (a(r, c) != b(r, c))
                return false;
    return true;
}

// Status of the clipping and quick-filter parts for a missing filer.
constexpr Vstr::ErrorStatus kNoFilerStatus = Vstr::eNoDatabase;

}  // namespace

ZeFTOptions::CClipping::CClipping()
    : normal(0.0, 0.0, 0.0), origin(0.0, 0.0, 0.0), toClipSpace(QvGeMatrix3d::kIdentity) {}

bool ZeFTOptions::CClipping::operator==(const CClipping& b) const {
    const CClipping& a = *this;
    return a.on == b.on && sameVector(a.normal, b.normal) && samePoint(a.origin, b.origin) &&
           a.frontDistance == b.frontDistance && a.backDistance == b.backDistance &&
           sameMatrix(a.toClipSpace, b.toClipSpace);
}

ZeFTOptions::ZeFTOptions() = default;
ZeFTOptions::~ZeFTOptions() = default;

ZeFTOptions& ZeFTOptions::operator=(const ZeFTOptions& other) {
    if (this == &other)
        return *this;
    m_readVersion = other.m_readVersion;
    m_flags = other.m_flags;
    m_clipping = other.m_clipping;
    for (int i = 0; i < 3; ++i) m_subPartFamily[i] = other.m_subPartFamily[i];
    m_fileVersion = other.m_fileVersion;
    m_commandEntries = other.m_commandEntries;
    m_quickFilters = other.m_quickFilters;
    return *this;
}

// --- Instance --------------------------------------------------------------------------------

ZeFTOptions* ZeFTOptions::getInstance(QvDb::OpenMode mode, QvDbDatabase* database) {
    database = resolveDatabase(database);
    if (!database)
        return nullptr;
    const QvDbObjectId storageId = ZeFTAlternativeStorage::getInstance(database);
    ZeFTAlternativeStorage* storage = nullptr;
    if (storageId.isNull() || qvdbOpenObject(storage, storageId, QvDb::kForRead) != Vstr::eOk)
        return nullptr;

    QvDbObject* entry = nullptr;
    Vstr::ErrorStatus es = storage->getAt(kKey, entry, mode);
    if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<ZeFTOptions>();
        const bool upgraded = storage->upgradeOpen() == Vstr::eOk;
        QvDbObjectId id;
        if (upgraded && storage->setAt(kKey, made.get(), id) == Vstr::eOk)
            made.release()->close();  // the drawing owns it now
        if (upgraded)
            (void)storage->downgradeOpen();
        es = storage->getAt(kKey, entry, mode);
    }
    storage->close();
    if (es != Vstr::eOk || !entry)
        return nullptr;
    ZeFTOptions* options = ZeFTOptions::cast(entry);
    if (!options)
        entry->close();  // a proxy of newer options: not usable here
    return options;
}

QvDbObjectId ZeFTOptions::getInstance(QvDbDatabase* database) {
    database = resolveDatabase(database);
    if (!database)
        return QvDbObjectId::kNull;
    const QvDbObjectId storageId = ZeFTAlternativeStorage::getInstance(database);
    ZeFTAlternativeStorage* storage = nullptr;
    if (storageId.isNull() || qvdbOpenObject(storage, storageId, QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId::kNull;
    QvDbObjectId id;
    const bool found = storage->getAt(kKey, id) == Vstr::eOk;
    storage->close();
    if (found)
        return id;
    ZeFTOptions* options = getInstance(QvDb::kForRead, database);
    if (!options)
        return QvDbObjectId::kNull;
    id = options->objectId();
    options->close();
    return id;
}

Qv::UInt16 ZeFTOptions::GetFileVersion(QvDbDatabase* database) {
    ZeFTOptions* options = getInstance(QvDb::kForRead, database);
    if (!options)
        return s_uFileVersion;
    const Qv::UInt16 version = options->getFileVersion();
    options->close();
    return version;
}

Qv::UInt16 ZeFTOptions::PeekFileVersion(QvDbDatabase* database) {
    const QvDbObjectId storageId = ZeFTAlternativeStorage::findInstance(database);
    ZeFTAlternativeStorage* storage = nullptr;
    if (storageId.isNull() || qvdbOpenObject(storage, storageId, QvDb::kForRead) != Vstr::eOk)
        return s_uFileVersion;
    QvDbObjectId id;
    const bool found = storage->getAt(kKey, id) == Vstr::eOk;
    storage->close();
    ZeFTOptions* options = nullptr;
    if (!found || qvdbOpenObject(options, id, QvDb::kForRead) != Vstr::eOk)
        return s_uFileVersion;
    const Qv::UInt16 version = options->m_fileVersion;
    options->close();
    return version;
}

// --- Values ------------------------------------------------------------------------------------

bool ZeFTOptions::flag(unsigned bit) const {
    assertReadEnabled();
    return m_flags.getFlag(bit, 1) != 0;
}

void ZeFTOptions::setFlagBit(unsigned bit, bool on) {
    if (flag(bit) == on)
        return;
    assertWriteEnabled();
    (void)m_flags.setFlag(on ? 1u : 0u, bit, 1);
}

Qv::UInt32 ZeFTOptions::GetFlags() const {
    assertReadEnabled();
    return m_flags.getFlags();
}

void ZeFTOptions::SetClippingSettings(const CClipping& clipping) {
    assertWriteEnabled();
    m_clipping = clipping;
}

void ZeFTOptions::GetClippingSettings(CClipping& clipping) const {
    assertReadEnabled();
    clipping = m_clipping;
}

void ZeFTOptions::SetDefaultSubpartFamily(int kind, QvDbObjectId familyId) {
    if (kind < kSubPart0 || kind > kSubPart2)
        return;
    assertReadEnabled();
    if (m_subPartFamily[kind] == familyId)
        return;
    assertWriteEnabled();
    m_subPartFamily[kind] = familyId;
}

QvDbObjectId ZeFTOptions::GetDefaultSubpartFamily(int kind) const {
    assertReadEnabled();
    if (kind < kSubPart0 || kind > kSubPart2)
        return QvDbObjectId::kNull;
    return m_subPartFamily[kind];
}

void ZeFTOptions::SetCommandsEntries(int count) {
    if (count >= 0 && count != m_commandEntries)
        m_commandEntries = count;
}

Qv::UInt16 ZeFTOptions::getFileVersion() const {
    assertReadEnabled();
    return m_fileVersion;
}

void ZeFTOptions::setFileVersion(Qv::UInt16 version) {
    assertReadEnabled();
    if (version == m_fileVersion)
        return;
    assertWriteEnabled();
    m_fileVersion = version;
}

Qv::UInt16 ZeFTOptions::getReadVersion() const {
    assertReadEnabled();
    return m_readVersion;
}

bool ZeFTOptions::GetQuickFilters(const ZEFTString& name, CBitFlags& flags) const {
    assertReadEnabled();
    const auto it = m_quickFilters.find(name);
    if (it == m_quickFilters.end())
        return false;
    flags = it->second;
    return true;
}

void ZeFTOptions::SetQuickFilters(const ZEFTString& name, const CBitFlags& flags) {
    assertReadEnabled();
    // A new name starts at 0 without counting as a change of the drawing.
    auto it = m_quickFilters.try_emplace(name, CBitFlags()).first;
    if (it->second == flags)
        return;
    assertWriteEnabled();
    it->second = flags;
}

const std::map<ZEFTString, CBitFlags>& ZeFTOptions::quickFilters() const {
    assertReadEnabled();
    return m_quickFilters;
}

// --- Filing ------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTOptions::saveClipping(QvDbDwgFiler* filer) const {
    if (!filer)
        return kNoFilerStatus;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeUInt16(kClippingVersion);
    filer->writeBool(m_clipping.on);
    filer->writeVector3d(m_clipping.normal);
    filer->writePoint3d(m_clipping.origin);
    filer->writeDouble(m_clipping.frontDistance);
    filer->writeDouble(m_clipping.backDistance);
    QvGeDwgIO::outFields(filer, m_clipping.toClipSpace);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTOptions::loadClipping(QvDbDwgFiler* filer) {
    if (!filer)
        return kNoFilerStatus;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    // The fields of another clipping version are unknown: nothing after them could be read at
    // the right place, so the whole options record is refused and kept as it is.
    if (version != kClippingVersion)
        return Vstr::eMakeMeProxy;
    CClipping read;
    filer->readBool(&read.on);
    filer->readVector3d(&read.normal);
    filer->readPoint3d(&read.origin);
    filer->readDouble(&read.frontDistance);
    filer->readDouble(&read.backDistance);
    QvGeDwgIO::inFields(filer, read.toClipSpace);
    if (filer->filerStatus() == Vstr::eOk)
        m_clipping = read;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTOptions::SaveQuickFilters(QvDbDwgFiler* filer) const {
    if (!filer)
        return kNoFilerStatus;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    // The count is filed in 16 bits; names past it could not be read back.
    if (m_quickFilters.size() > 0xFFFFu) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    filer->writeUInt16(static_cast<Qv::UInt16>(m_quickFilters.size()));
    for (const auto& [name, flags] : m_quickFilters) {
        (void)name.dwgOutFields(filer);
        filer->writeUInt32(flags.getFlags());
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTOptions::LoadQuickFilters(QvDbDwgFiler* filer) {
    if (!filer)
        return kNoFilerStatus;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::UInt16 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&count); es != Vstr::eOk)
        return es;
    m_quickFilters.clear();
    for (Qv::UInt16 i = 0; i < count; ++i) {
        ZEFTString name;
        Qv::UInt32 word = 0;
        (void)name.dwgInFields(filer);
        filer->readUInt32(&word);
        if (filer->filerStatus() != Vstr::eOk)
            break;  // the stream ended or failed: stop rather than read on blindly
        m_quickFilters[name] = CBitFlags(word);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTOptions::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(s_uVersion);
    filer->writeUInt32(m_flags.getFlags());
    (void)saveClipping(filer);
    // The version the data is in: the internal one only once the drawing was converted.
    filer->writeUInt16(m_fileVersion);
    filer->writeSoftPointerId(m_subPartFamily[0]);
    filer->writeSoftPointerId(m_subPartFamily[1]);
    (void)SaveQuickFilters(filer);
    filer->writeSoftPointerId(m_subPartFamily[2]);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTOptions::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = QvDbDictionary::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > s_uVersion)
        return Vstr::eMakeMeProxy;
    m_readVersion = version;
    Qv::UInt32 word = 0;
    filer->readUInt32(&word);
    m_flags.setFlags(word);
    if (const Vstr::ErrorStatus es = loadClipping(filer); es != Vstr::eOk)
        return es;
    if (version < 4) {
        QvDbSoftPointerId dropped;
        filer->readSoftPointerId(&dropped);
    }
    m_fileVersion = 0;
    if (version > 2)
        filer->readUInt16(&m_fileVersion);
    QvDbSoftPointerId id;
    if (version > 3) {
        filer->readSoftPointerId(&id);
        m_subPartFamily[0] = id;
        filer->readSoftPointerId(&id);
        m_subPartFamily[1] = id;
    }
    if (version > 4)
        (void)LoadQuickFilters(filer);
    if (version > 5) {
        filer->readSoftPointerId(&id);
        m_subPartFamily[2] = id;
    }
    return filer->filerStatus();
}
