#include "sharedmodel/reghistory.h"

#include <qvhost/dbunits.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"

QVRX_CONS_DEFINE_MEMBERS(ZeftRegHistory, ZeFTDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTREGHISTORY", ZeFTClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeftRegHistoryNG, ZeFTDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTREGHISTORYNG", ZeFTClassData::kAppName)

namespace {

using namespace ZeftRegHistoryData;

// Smallest filed entry: three texts of at least their 4-byte length, seven 4-byte numbers.
constexpr Qv::Int64 kMinEntryBytes = 3 * 4 + 7 * 4;
constexpr int kTextCode = 1;
constexpr int kNumberCode = 90;

idItem entryForNow(const ZEFTString& name) {
    const QvDbDate now = QvDbDate::getLocalTime();
    idItem item;
    item.name = name;
    item.version = kProductVersion;
    item.installation = kInstallation;
    item.build = kBuild;
    item.year = now.year();
    item.month = now.month();
    item.day = now.day();
    item.hour = now.hour();
    item.minute = now.minute();
    item.second = now.second();
    return item;
}

Qv::Int32* numbersOf(idItem& item, int k) {
    Qv::Int32* numbers[] = {&item.build, &item.year,   &item.month, &item.day,
                            &item.hour,  &item.minute, &item.second};
    return numbers[k];
}

constexpr int kNumbers = 7;

Vstr::ErrorStatus writeItems(QvDbDwgFiler* filer, Qv::UInt32 format,
                             const std::vector<idItem>& items) {
    (void)filer->writeUInt32(format);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(items.size()));
    for (const idItem& constItem : items) {
        idItem item = constItem;
        (void)item.name.dwgOutFields(filer);
        (void)item.version.dwgOutFields(filer);
        (void)item.installation.dwgOutFields(filer);
        for (int k = 0; k < kNumbers; ++k)
            (void)filer->writeUInt32(static_cast<Qv::UInt32>(*numbersOf(item, k)));
    }
    return filer->filerStatus();
}

// Reads into items only when the whole record was read.
Vstr::ErrorStatus readItems(QvDbDwgFiler* filer, Qv::UInt32& format, std::vector<idItem>& items) {
    Qv::UInt32 stored = 0;
    if (filer->readUInt32(&stored) != Vstr::eOk)
        return filer->filerStatus();
    if (stored != kFormat)
        return Vstr::eMakeMeProxy;  // a format this version cannot read
    Qv::UInt32 count = 0;
    if (filer->readUInt32(&count) != Vstr::eOk)
        return filer->filerStatus();
    if (static_cast<Qv::Int64>(count) > filer->bytesLeft() / kMinEntryBytes) {
        filer->setFilerStatus(Vstr::eFileCorrupt);
        return Vstr::eFileCorrupt;
    }
    std::vector<idItem> read;
    read.reserve(count);
    for (Qv::UInt32 i = 0; i < count; ++i) {
        idItem item;
        if (item.name.dwgInFields(filer) != Vstr::eOk ||
            item.version.dwgInFields(filer) != Vstr::eOk ||
            item.installation.dwgInFields(filer) != Vstr::eOk)
            return filer->filerStatus() != Vstr::eOk ? filer->filerStatus() : Vstr::eFileCorrupt;
        for (int k = 0; k < kNumbers; ++k) {
            Qv::UInt32 v = 0;
            if (filer->readUInt32(&v) != Vstr::eOk)
                return filer->filerStatus();
            *numbersOf(item, k) = static_cast<Qv::Int32>(v);
        }
        read.push_back(std::move(item));
    }
    items = std::move(read);
    format = kFormat;
    return filer->filerStatus();
}

Vstr::ErrorStatus writeItemsDxf(QvDbDxfFiler* filer, const wchar_t* subclass, Qv::UInt32 format,
                                const std::vector<idItem>& items) {
    (void)filer->writeItem(100, subclass);
    (void)filer->writeItem(kNumberCode, static_cast<Qv::Int32>(format));
    (void)filer->writeItem(kNumberCode, static_cast<Qv::Int32>(items.size()));
    for (const idItem& constItem : items) {
        idItem item = constItem;
        (void)filer->writeItem(kTextCode, item.name.c_str());
        (void)filer->writeItem(kTextCode, item.version.c_str());
        (void)filer->writeItem(kTextCode, item.installation.c_str());
        for (int k = 0; k < kNumbers; ++k) (void)filer->writeItem(kNumberCode, *numbersOf(item, k));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus readItemsDxf(QvDbDxfFiler* filer, const wchar_t* subclass, Qv::UInt32& format,
                               std::vector<idItem>& items) {
    if (!filer->atSubclassData(subclass)) {
        // Older writers left the entries out of DXF.
        items.clear();
        format = kFormat;
        return filer->filerStatus();
    }
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, kFormat, version); es != Vstr::eOk)
        return es;
    Qv::Int64 count = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kNumberCode, count); es != Vstr::eOk)
        return es;
    if (count < 0)
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: %lld history entries",
                               static_cast<long long>(count));
    // The list grows with the entries actually there, never ahead of them.
    std::vector<idItem> read;
    for (Qv::Int64 i = 0; i < count; ++i) {
        idItem item;
        ZEFTString* texts[] = {&item.name, &item.version, &item.installation};
        for (ZEFTString* text : texts) {
            QvDxfGroup g;
            if (const Vstr::ErrorStatus es = ZeFTDxf::expect(filer, kTextCode, g); es != Vstr::eOk)
                return es;
            *text = ZEFTString(g.text);
        }
        for (int k = 0; k < kNumbers; ++k) {
            Qv::Int64 v = 0;
            if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kNumberCode, v);
                es != Vstr::eOk)
                return es;
            *numbersOf(item, k) = static_cast<Qv::Int32>(v);
        }
        read.push_back(std::move(item));
    }
    items = std::move(read);
    format = kFormat;
    return filer->filerStatus();
}

}  // namespace

// --- first format ------------------------------------------------------------------------------

ZeftRegHistory::ZeftRegHistory() = default;
ZeftRegHistory::~ZeftRegHistory() = default;
ZeftRegHistory::ZeftRegHistory(const ZeftRegHistory& other)
    : ZeFTDbObject(), m_format(other.m_format), m_items(other.m_items) {}

ZeftRegHistory& ZeftRegHistory::operator=(const ZeftRegHistory& other) {
    m_format = other.m_format;
    m_items = other.m_items;
    return *this;
}

void ZeftRegHistory::RegisterNew(const ZEFTString& name) {
    m_items.push_back(entryForNow(name));
}

long ZeftRegHistory::HistoryLen() const {
    return static_cast<long>(m_items.size());
}

idItem ZeftRegHistory::GetHistory(long index) const {
    if (index < 0 || index >= HistoryLen())
        return {};
    return m_items[static_cast<std::size_t>(index)];
}

Vstr::ErrorStatus ZeftRegHistory::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    return writeItems(filer, m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistory::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    return readItems(filer, m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistory::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    return writeItemsDxf(filer, L"ZEFTREGHISTORY", m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistory::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfInFields(filer); es != Vstr::eOk)
        return es;
    return readItemsDxf(filer, L"ZEFTREGHISTORY", m_format, m_items);
}

// --- current format ----------------------------------------------------------------------------

ZeftRegHistoryNG::ZeftRegHistoryNG() = default;
ZeftRegHistoryNG::~ZeftRegHistoryNG() = default;
ZeftRegHistoryNG::ZeftRegHistoryNG(const ZeftRegHistoryNG& other)
    : ZeFTDbObject(), m_format(other.m_format), m_items(other.m_items) {}

ZeftRegHistoryNG& ZeftRegHistoryNG::operator=(const ZeftRegHistoryNG& other) {
    m_format = other.m_format;
    m_items = other.m_items;
    return *this;
}

void ZeftRegHistoryNG::RegisterNew(const ZEFTString& name) {
    assertWriteEnabled(true, true);
    m_items.push_back(entryForNow(name));
}

long ZeftRegHistoryNG::HistoryLen() const {
    return static_cast<long>(m_items.size());
}

idItem ZeftRegHistoryNG::GetHistory(long index) const {
    assertReadEnabled();
    if (index < 0 || index >= HistoryLen())
        return {};
    return m_items[static_cast<std::size_t>(index)];
}

Vstr::ErrorStatus ZeftRegHistoryNG::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return writeItems(filer, m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistoryNG::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    return readItems(filer, m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistoryNG::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    return writeItemsDxf(filer, L"ZEFTREGHISTORYNG", m_format, m_items);
}

Vstr::ErrorStatus ZeftRegHistoryNG::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfInFields(filer); es != Vstr::eOk)
        return es;
    return readItemsDxf(filer, L"ZEFTREGHISTORYNG", m_format, m_items);
}
