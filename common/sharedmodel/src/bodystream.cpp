// The compressed and the plain carrier of modeller bodies.

#include "sharedmodel/bodystream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <qvhost/dbdefs.h>
#include <qvhost/dbfiler.h>

#include "sharedmodel/zeftzlib.h"

namespace {

std::unique_ptr<unsigned char[]> Allocate(std::int64_t size) {
    return std::unique_ptr<unsigned char[]>(
        new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
}

}  // namespace

// --- compressed carrier ------------------------------------------------------------------------

ZeFTMdlrCallbackZipUnzip::ZeFTMdlrCallbackZipUnzip(QvDbDwgFiler* filer,
                                                   ZeFTBody::CompressedBody* node, int level)
    : m_level(std::clamp(level, -1, 9)), m_filer(filer), m_node(node) {}

ZeFTMdlrCallbackZipUnzip::~ZeFTMdlrCallbackZipUnzip() {
    // A save that never reached its end still writes what it collected.
    if (m_mode == kWriting) {
        static_cast<void>(EndWrite());
    }
}

bool ZeFTMdlrCallbackZipUnzip::BeginWrite() {
    if (m_mode != kIdle || !Targeted()) {
        return false;
    }
    m_buffer = Allocate(kStep);
    if (!m_buffer) {
        return false;
    }
    m_capacity = kStep;
    m_used = 0;
    m_mode = kWriting;
    return true;
}

void ZeFTMdlrCallbackZipUnzip::saveBytes(const void* data, std::size_t count) {
    if (m_mode != kWriting || count == 0) {
        return;
    }
    const auto n = static_cast<std::int64_t>(count);
    if (m_used + n > m_capacity) {
        std::int64_t capacity = m_capacity;
        while (m_used + n > capacity) {
            capacity += kStep;
        }
        auto grown = Allocate(capacity);
        if (!grown) {
            // Dropping a block spoils the record; the modeller's checksum refuses it on reading.
            return;
        }
        std::memcpy(grown.get(), m_buffer.get(), static_cast<std::size_t>(m_used));
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_buffer.get() + m_used, data, count);
    m_used += n;
}

bool ZeFTMdlrCallbackZipUnzip::EndWrite() {
    if (m_mode != kWriting) {
        return false;
    }
    m_mode = kIdle;
    std::unique_ptr<unsigned char[]> raw = std::move(m_buffer);
    const std::int64_t used = m_used;
    m_used = 0;
    m_capacity = 0;
    if (!raw || used <= 0 || used > kZeFTBodyMaxRawLength) {
        if (m_filer != nullptr) {
            // Two zero lengths: the reader knows there is no body and stays in step.
            m_filer->writeUInt32(0);
            m_filer->writeUInt32(0);
        }
        return false;
    }
    // Room as the stored format has always reserved, never below zlib's own bound.
    const auto room = std::max<std::int64_t>(
        static_cast<std::int64_t>(used * 1.2) + 16,
        static_cast<std::int64_t>(ZEFTcompressBound(static_cast<unsigned long>(used))));
    std::unique_ptr<unsigned char[]> packed = Allocate(room);
    unsigned long packedLength = static_cast<unsigned long>(room);
    bool compressed = false;
    if (packed) {
        compressed = ZEFTcompress2(packed.get(), &packedLength, raw.get(),
                                   static_cast<unsigned long>(used), m_level) == ZEFT_Z_OK &&
                     packedLength < static_cast<unsigned long>(used);
    }
    // Equal lengths mark stored bytes that are the modeller's own; a zlib stream is always
    // shorter, so the reader can tell the two apart.
    std::unique_ptr<unsigned char[]>& stored = compressed ? packed : raw;
    const auto storedLength =
        compressed ? static_cast<std::uint32_t>(packedLength) : static_cast<std::uint32_t>(used);
    if (m_filer != nullptr) {
        m_filer->writeUInt32(static_cast<std::uint32_t>(used));
        m_filer->writeUInt32(storedLength);
        m_filer->writeBytes(stored.get(), storedLength);
        return m_filer->filerStatus() == Vstr::eOk;
    }
    delete[] m_node->data;
    m_node->data = stored.release();
    m_node->storedLength = storedLength;
    m_node->rawLength = static_cast<std::uint32_t>(used);
    return true;
}

bool ZeFTMdlrCallbackZipUnzip::Write(const OvkModeler::Body& body) {
    if (!BeginWrite()) {
        if (m_filer != nullptr && m_node == nullptr) {
            m_filer->writeUInt32(0);
            m_filer->writeUInt32(0);
        }
        return false;
    }
    try {
        body.save(this);
    } catch (const OvkModeler::ErrorCode&) {
        m_used = 0;  // a half save is no body: the record says so
    } catch (const std::bad_alloc&) {
        m_used = 0;
    }
    return EndWrite();
}

bool ZeFTMdlrCallbackZipUnzip::BeginRead(bool* nullRecord) {
    if (m_mode != kIdle || !Targeted()) {
        return false;
    }
    std::uint32_t raw = 0;
    std::uint32_t storedLength = 0;
    std::unique_ptr<unsigned char[]> fromFiler;
    const unsigned char* stored = nullptr;
    if (m_filer != nullptr) {
        if (m_filer->readUInt32(&raw) != Vstr::eOk ||
            m_filer->readUInt32(&storedLength) != Vstr::eOk) {
            return false;
        }
        if (raw == 0 && storedLength == 0) {
            if (nullRecord != nullptr) {
                *nullRecord = true;
            }
            return false;
        }
        if (static_cast<std::int64_t>(storedLength) > m_filer->bytesLeft()) {
            // The stream cannot hold the record: whatever follows is no field of the owner.
            m_filer->setFilerStatus(Vstr::eGeneralModelingFailure);
            return false;
        }
        fromFiler = storedLength > 0 ? Allocate(storedLength) : nullptr;
        if (storedLength > 0 && !fromFiler) {
            static_cast<void>(m_filer->seek(storedLength, QvDb::kSeekFromCurrent));
            return false;
        }
        if (storedLength > 0 && m_filer->readBytes(fromFiler.get(), storedLength) != Vstr::eOk) {
            return false;
        }
        stored = fromFiler.get();
    } else {
        raw = m_node->rawLength;
        storedLength = m_node->storedLength;
        stored = m_node->data;
    }
    // The stream now stands after the record whatever the checks below say.
    if (raw == 0 || storedLength == 0 || stored == nullptr || raw > kZeFTBodyMaxRawLength ||
        raw > storedLength * kZeFTBodyMaxInflateRatio + 64) {
        return false;
    }
    m_buffer = Allocate(raw);
    if (!m_buffer) {
        return false;
    }
    if (raw == storedLength) {
        std::memcpy(m_buffer.get(), stored, raw);
    } else {
        unsigned long length = raw;
        if (ZEFTuncompress(m_buffer.get(), &length, stored, storedLength) != ZEFT_Z_OK ||
            length != raw) {
            m_buffer.reset();
            return false;
        }
    }
    m_capacity = raw;
    m_used = 0;
    m_mode = kReading;
    return true;
}

bool ZeFTMdlrCallbackZipUnzip::restoreBytes(void* data, std::size_t count) {
    if (m_mode != kReading || static_cast<std::int64_t>(count) > m_capacity - m_used) {
        return false;
    }
    std::memcpy(data, m_buffer.get() + m_used, count);
    m_used += static_cast<std::int64_t>(count);
    return true;
}

bool ZeFTMdlrCallbackZipUnzip::Read(OvkModeler::Body& body, bool* nullRecord) {
    if (nullRecord != nullptr) {
        *nullRecord = false;
    }
    bool isNull = false;
    if (!BeginRead(&isNull)) {
        if (isNull) {
            body.init();
            if (nullRecord != nullptr) {
                *nullRecord = true;
            }
            return true;
        }
        return false;
    }
    bool ok = false;
    try {
        OvkModeler::Body restored;
        restored.restore(this);
        body = std::move(restored);
        ok = true;
    } catch (const OvkModeler::ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
    m_mode = kIdle;
    m_buffer.reset();
    m_used = 0;
    m_capacity = 0;
    return ok;
}

// --- plain carrier -----------------------------------------------------------------------------

void ZeFTMdlrCallbackSaveRestore::saveBytes(const void* data, std::size_t count) {
    if (m_filer != nullptr && count > 0) {
        m_filer->writeBytes(data, count);
    }
}

bool ZeFTMdlrCallbackSaveRestore::restoreBytes(void* data, std::size_t count) {
    if (m_filer == nullptr || static_cast<std::int64_t>(count) > m_filer->bytesLeft()) {
        return false;
    }
    return m_filer->readBytes(data, count) == Vstr::eOk;
}

// --- filing entry points -----------------------------------------------------------------------

Vstr::ErrorStatus ZeFTWriteBody(QvDbDwgFiler* filer, const OvkModeler::Body& body, int level) {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    if (filer->filerType() == QvDb::kFileFiler) {
        ZeFTMdlrCallbackZipUnzip carrier(filer, nullptr, level);
        const bool ok = carrier.Write(body);
        if (filer->filerStatus() != Vstr::eOk) {
            return filer->filerStatus();
        }
        return ok ? Vstr::eOk : Vstr::eGeneralModelingFailure;
    }
    ZeFTMdlrCallbackSaveRestore carrier(filer);
    try {
        body.save(&carrier);
    } catch (const OvkModeler::ErrorCode&) {
        return Vstr::eGeneralModelingFailure;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTReadBody(QvDbDwgFiler* filer, OvkModeler::Body& body) {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (filer->filerType() == QvDb::kFileFiler) {
        ZeFTMdlrCallbackZipUnzip carrier(filer, nullptr, 9);
        const bool ok = carrier.Read(body);
        if (filer->filerStatus() != Vstr::eOk) {
            return filer->filerStatus();
        }
        return ok ? Vstr::eOk : Vstr::eGeneralModelingFailure;
    }
    ZeFTMdlrCallbackSaveRestore carrier(filer);
    try {
        OvkModeler::Body restored;
        restored.restore(&carrier);
        body = std::move(restored);
    } catch (const OvkModeler::ErrorCode&) {
        if (filer->filerStatus() != Vstr::eOk) {
            return filer->filerStatus();
        }
        return Vstr::eGeneralModelingFailure;
    }
    return filer->filerStatus();
}
