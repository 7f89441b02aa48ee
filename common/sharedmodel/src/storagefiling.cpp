// Filing helpers of the category and family records.

#include "storagefiling.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobject.h>

#include <vector>

#include "sharedmodel/options.h"

namespace ZeFTStorageFiling {

namespace {

std::u16string toUtf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t wc : text) {
        auto cp = static_cast<std::uint32_t>(wc);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::wstring fromUtf16(const std::vector<unsigned char>& bytes) {
    std::wstring out;
    const std::size_t n = bytes.size() / 2;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t unit = bytes[2 * i] | (std::uint32_t{bytes[2 * i + 1]} << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
            const std::uint32_t low = bytes[2 * i + 2] | (std::uint32_t{bytes[2 * i + 3]} << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(
                    static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit));
    }
    return out;
}

Vstr::ErrorStatus refuse(QvDbDwgFiler* filer) {
    filer->setFilerStatus(Vstr::eFileCorrupt);
    return Vstr::eFileCorrupt;
}

// Counts the hard references to one id that an object writes.
class HardReferenceCounter : public QvDbMemoryFiler {
  public:
    HardReferenceCounter(QvDbObjectId target, QvDbDatabase* db)
        : QvDbMemoryFiler(QvDb::kIdFiler, db), m_target(target) {}
    Vstr::ErrorStatus writeHardPointerId(const QvDbHardPointerId& id) override {
        if (id == m_target)
            ++m_count;
        return QvDbMemoryFiler::writeHardPointerId(id);
    }
    Vstr::ErrorStatus writeHardOwnershipId(const QvDbHardOwnershipId& id) override {
        if (id == m_target)
            ++m_count;
        return QvDbMemoryFiler::writeHardOwnershipId(id);
    }
    unsigned count() const { return m_count; }

  private:
    QvDbObjectId m_target;
    unsigned m_count = 0;
};

}  // namespace

Vstr::ErrorStatus writeUtf16(QvDbDwgFiler* filer, const std::wstring& text) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    const std::u16string units = toUtf16(text);
    filer->writeUInt32(static_cast<Qv::UInt32>(units.size()));
    if (units.empty())
        return filer->filerStatus();
    std::vector<unsigned char> bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
    }
    filer->writeBytes(bytes.data(), bytes.size());
    return filer->filerStatus();
}

Vstr::ErrorStatus readUtf16(QvDbDwgFiler* filer, std::wstring& text, bool clearOnEmpty) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    if (count == 0) {
        if (clearOnEmpty)
            text.clear();
        return filer->filerStatus();
    }
    if (std::uint64_t{count} * 2 > static_cast<std::uint64_t>(filer->bytesLeft()))
        return refuse(filer);
    std::vector<unsigned char> bytes(std::size_t{count} * 2);
    if (const Vstr::ErrorStatus es = filer->readBytes(bytes.data(), bytes.size()); es != Vstr::eOk)
        return es;
    text = fromUtf16(bytes);
    return filer->filerStatus();
}

Vstr::ErrorStatus writeNarrow(QvDbDwgFiler* filer, const std::wstring& text) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t wc : text)
        bytes.push_back(static_cast<std::uint32_t>(wc) <= 0xFF ? static_cast<char>(wc) : '?');
    filer->writeUInt32(static_cast<Qv::UInt32>(bytes.size()));
    if (!bytes.empty())
        filer->writeBytes(bytes.data(), bytes.size());
    return filer->filerStatus();
}

Vstr::ErrorStatus readNarrowBytes(QvDbDwgFiler* filer, std::string& bytes) {
    bytes.clear();
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    if (count == 0)
        return filer->filerStatus();
    if (std::uint64_t{count} > static_cast<std::uint64_t>(filer->bytesLeft()))
        return refuse(filer);
    bytes.resize(count);
    return filer->readBytes(bytes.data(), count);
}

bool hasStorageVersionWord(QvDbDwgFiler* filer, QvDbDatabase* database) {
    if (filer->filerType() != QvDb::kFileFiler)
        return true;
    return ZeFTOptions::PeekFileVersion(database ? database : filer->database()) > 3;
}

unsigned countHardReferences(QvDbObjectId id) {
    QvDbDatabase* db = id.database();
    if (!db)
        return 0;
    QvDbObjectIdArray ids;
    if (db->objectIdsInHandleOrder(ids) != Vstr::eOk)
        return 0;
    unsigned total = 0;
    for (const QvDbObjectId& other : ids) {
        QvDbObject* object = nullptr;
        if (qvdbOpenQvDbObject(object, other, QvDb::kForRead) != Vstr::eOk)
            continue;
        HardReferenceCounter counter(id, db);
        (void)object->dwgOutFields(&counter);
        object->close();
        total += counter.count();
    }
    return total;
}

}  // namespace ZeFTStorageFiling

namespace ZeFTStorageFiling {

Vstr::ErrorStatus writeList(QvDbDwgFiler* filer, QvDbDatabase* database, Qv::UInt16 version,
                            const std::vector<QvDbObjectId>& ids) {
    if (!hasStorageVersionWord(filer, database)) {
        for (const QvDbObjectId& id : ids)
            if (!id.isNull())
                filer->writeSoftPointerId(id);
        filer->writeSoftPointerId(QvDbObjectId::kNull);
        return filer->filerStatus();
    }
    filer->writeUInt16(version);
    filer->writeUInt32(static_cast<Qv::UInt32>(ids.size()));
    for (const QvDbObjectId& id : ids) filer->writeSoftOwnershipId(id);
    return filer->filerStatus();
}

Vstr::ErrorStatus readList(QvDbDwgFiler* filer, QvDbDatabase* database, Qv::UInt16 maxVersion,
                           Qv::UInt16& readVersion, std::vector<QvDbObjectId>& ids,
                           bool keepNulls) {
    if (hasStorageVersionWord(filer, database)) {
        if (const Vstr::ErrorStatus es = filer->readUInt16(&readVersion); es != Vstr::eOk)
            return es;
        if (readVersion > maxVersion)
            return Vstr::eMakeMeProxy;
    }
    if (readVersion < 2) {
        // Old layout: ids up to the first null one.
        for (;;) {
            QvDbSoftPointerId id;
            if (filer->readSoftPointerId(&id) != Vstr::eOk || id.isNull())
                break;
            if (id.isValid())
                ids.push_back(id);
        }
        return filer->filerStatus();
    }
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    // Every id takes at least one byte of the stream.
    if (std::uint64_t{count} > static_cast<std::uint64_t>(filer->bytesLeft()))
        return refuse(filer);
    std::vector<QvDbObjectId> read;
    read.reserve(count);
    for (Qv::UInt32 i = 0; i < count; ++i) {
        QvDbSoftOwnershipId id;
        if (filer->readSoftOwnershipId(&id) != Vstr::eOk)
            return filer->filerStatus();
        if (keepNulls || !id.isNull())
            read.push_back(id);
    }
    ids = std::move(read);
    return filer->filerStatus();
}

}  // namespace ZeFTStorageFiling
