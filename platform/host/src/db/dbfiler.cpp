// DWG filer base, the in-memory filer and the geometry filing helpers.

#include "dbimpl.h"

#include <qvhost/gemat2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/qvut.h>

#include <algorithm>
#include <cstring>
#include <limits>

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbDwgFiler, QvRxObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbDxfFiler, QvRxObject)
QVRX_DEFINE_DESC(QvDbMemoryFiler)
QVRX_DEFINE_RXINIT(QvDbMemoryFiler, QvDbDwgFiler, 0, 0, 0,
                   ([]() -> QvRxObject* { return new QvDbMemoryFiler(); }), nullptr, nullptr)

QvDbDwgFiler::~QvDbDwgFiler() = default;
QvDbDxfFiler::~QvDbDxfFiler() = default;

QvDbDatabase* QvDbDwgFiler::database() const {
    return nullptr;
}

bool QvDbDwgFiler::usesReferences() const {
    return false;
}

Qv::Int64 QvDbDwgFiler::bytesLeft() {
    const Qv::Int64 here = tell();
    if (seek(0, QvDb::kSeekFromEnd) != Vstr::eOk)
        return 0;
    const Qv::Int64 end = tell();
    (void)seek(here, QvDb::kSeekFromStart);
    return end > here ? end - here : 0;
}

const wchar_t* qvdbFilerTypeName(QvDb::FilerType type) {
    static const wchar_t* const kNames[] = {L"File",    L"Copy",       L"Undo",      L"Bag",
                                            L"IdXlate", L"Page",       L"DeepClone", L"Id",
                                            L"Purge",   L"WblockClone"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 10 ? kNames[i] : L"";
}

// ---------------------------------------------------------------------------------------------
// QvDbMemoryFiler

QvDbMemoryFiler::QvDbMemoryFiler(QvDb::FilerType type, QvDbDatabase* database)
    : m_type(type), m_database(database) {}

QvDbMemoryFiler::~QvDbMemoryFiler() = default;

void QvDbMemoryFiler::rewind() {
    m_pos = 0;
    m_status = Vstr::eOk;
}

void QvDbMemoryFiler::reset() {
    m_bytes.clear();
    rewind();
}

void QvDbMemoryFiler::setBuffer(std::vector<unsigned char> bytes) {
    m_bytes = std::move(bytes);
    rewind();
}

bool QvDbMemoryFiler::usesReferences() const {
    return m_type == QvDb::kFileFiler || m_type == QvDb::kWblockCloneFiler ||
           m_type == QvDb::kIdFiler;
}

Vstr::ErrorStatus QvDbMemoryFiler::get(void* out, std::size_t n) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (n > m_bytes.size() - m_pos) {
        m_status = Vstr::eFileCorrupt;
        return m_status;
    }
    if (n != 0)
        std::memcpy(out, m_bytes.data() + m_pos, n);
    m_pos += n;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::put(const void* in, std::size_t n) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (n == 0)
        return Vstr::eOk;
    if (m_pos + n > m_bytes.size()) {
        // Filings are small and many: one allocation covers most of them.
        if (m_bytes.capacity() == 0)
            m_bytes.reserve(std::max<std::size_t>(n, 64));
        m_bytes.resize(m_pos + n);
    }
    std::memcpy(m_bytes.data() + m_pos, in, n);
    m_pos += n;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::seek(Qv::Int64 offset, int method) {
    Qv::Int64 base = 0;
    if (method == QvDb::kSeekFromCurrent)
        base = static_cast<Qv::Int64>(m_pos);
    else if (method == QvDb::kSeekFromEnd)
        base = static_cast<Qv::Int64>(m_bytes.size());
    else if (method != QvDb::kSeekFromStart)
        return Vstr::eInvalidInput;
    const Qv::Int64 target = base + offset;
    if (target < 0 || target > static_cast<Qv::Int64>(m_bytes.size()))
        return Vstr::eInvalidIndex;
    m_pos = static_cast<std::size_t>(target);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::readId(QvDbObjectId* id) {
    Qv::UInt64 raw = 0;
    if (id == nullptr)
        return Vstr::eNullPtr;
    id->setNull();
    if (const Vstr::ErrorStatus es = get(&raw, sizeof raw); es != Vstr::eOk)
        return es;
    if (raw == 0)
        return Vstr::eOk;
    if (m_type == QvDb::kFileFiler) {
        if (m_database == nullptr)
            return Vstr::eNoDatabase;
        return m_database->getQvDbObjectId(*id, true, QvDbHandle(raw));
    }
    // In-process reference: the slot itself. A slot that is gone is an unknown reference; the
    // reader may skip it and go on.
    const void* stub = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(raw));
    if (!qvdbIsLiveStub(stub))
        return Vstr::eUnknownHandle;
    *id = QvDbObjectId(static_cast<QvDbStub*>(const_cast<void*>(stub)));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::writeId(const QvDbObjectId& id) {
    Qv::UInt64 raw = 0;
    if (m_type == QvDb::kFileFiler)
        raw = id.handle().value();
    else
        raw = static_cast<Qv::UInt64>(reinterpret_cast<std::uintptr_t>(id.stub()));
    return put(&raw, sizeof raw);
}

Vstr::ErrorStatus QvDbMemoryFiler::readHardOwnershipId(QvDbHardOwnershipId* id) {
    return readId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::writeHardOwnershipId(const QvDbHardOwnershipId& id) {
    return writeId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::readSoftOwnershipId(QvDbSoftOwnershipId* id) {
    return readId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::writeSoftOwnershipId(const QvDbSoftOwnershipId& id) {
    return writeId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::readHardPointerId(QvDbHardPointerId* id) {
    return readId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::writeHardPointerId(const QvDbHardPointerId& id) {
    return writeId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::readSoftPointerId(QvDbSoftPointerId* id) {
    return readId(id);
}
Vstr::ErrorStatus QvDbMemoryFiler::writeSoftPointerId(const QvDbSoftPointerId& id) {
    return writeId(id);
}

#define QVDB_PLAIN_ITEM(NAME, TYPE)                              \
    Vstr::ErrorStatus QvDbMemoryFiler::read##NAME(TYPE* value) { \
        if (value == nullptr)                                    \
            return Vstr::eNullPtr;                               \
        return get(value, sizeof(TYPE));                         \
    }                                                            \
    Vstr::ErrorStatus QvDbMemoryFiler::write##NAME(TYPE value) { \
        return put(&value, sizeof(TYPE));                        \
    }

QVDB_PLAIN_ITEM(Int8, Qv::Int8)
QVDB_PLAIN_ITEM(UInt8, Qv::UInt8)
QVDB_PLAIN_ITEM(Int16, Qv::Int16)
QVDB_PLAIN_ITEM(UInt16, Qv::UInt16)
QVDB_PLAIN_ITEM(Int32, Qv::Int32)
QVDB_PLAIN_ITEM(UInt32, Qv::UInt32)
QVDB_PLAIN_ITEM(Int64, Qv::Int64)
QVDB_PLAIN_ITEM(UInt64, Qv::UInt64)
QVDB_PLAIN_ITEM(Boolean, Qv::Boolean)
QVDB_PLAIN_ITEM(Double, double)
#undef QVDB_PLAIN_ITEM

Vstr::ErrorStatus QvDbMemoryFiler::readBool(bool* value) {
    Qv::UInt8 b = 0;
    if (value == nullptr)
        return Vstr::eNullPtr;
    const Vstr::ErrorStatus es = get(&b, 1);
    if (es == Vstr::eOk)
        *value = b != 0;
    return es;
}

Vstr::ErrorStatus QvDbMemoryFiler::writeBool(bool value) {
    const Qv::UInt8 b = value ? 1 : 0;
    return put(&b, 1);
}

namespace {
template <int N>
Vstr::ErrorStatus getDoubles(QvDbMemoryFiler& f, double* out) {
    for (int i = 0; i < N; ++i) {
        if (const Vstr::ErrorStatus es = f.readDouble(&out[i]); es != Vstr::eOk)
            return es;
    }
    return Vstr::eOk;
}

// Reads N doubles and builds the value from them; the value is untouched on failure.
template <int N, class T, class Make>
Vstr::ErrorStatus readGeValue(QvDbMemoryFiler& f, T* value, Make make) {
    double d[N] = {};
    if (value == nullptr)
        return Vstr::eNullPtr;
    const Vstr::ErrorStatus es = getDoubles<N>(f, d);
    if (es == Vstr::eOk)
        *value = make(d);
    return es;
}
}  // namespace

Vstr::ErrorStatus QvDbMemoryFiler::readPoint2d(QvGePoint2d* value) {
    return readGeValue<2>(*this, value, [](const double* d) { return QvGePoint2d(d[0], d[1]); });
}
Vstr::ErrorStatus QvDbMemoryFiler::writePoint2d(const QvGePoint2d& v) {
    writeDouble(v.x);
    return writeDouble(v.y);
}
Vstr::ErrorStatus QvDbMemoryFiler::readPoint3d(QvGePoint3d* value) {
    return readGeValue<3>(*this, value, [](const double* d) { return QvGePoint3d(d[0], d[1], d[2]); });
}
Vstr::ErrorStatus QvDbMemoryFiler::writePoint3d(const QvGePoint3d& v) {
    writeDouble(v.x);
    writeDouble(v.y);
    return writeDouble(v.z);
}
Vstr::ErrorStatus QvDbMemoryFiler::readVector2d(QvGeVector2d* value) {
    return readGeValue<2>(*this, value, [](const double* d) { return QvGeVector2d(d[0], d[1]); });
}
Vstr::ErrorStatus QvDbMemoryFiler::writeVector2d(const QvGeVector2d& v) {
    writeDouble(v.x);
    return writeDouble(v.y);
}
Vstr::ErrorStatus QvDbMemoryFiler::readVector3d(QvGeVector3d* value) {
    return readGeValue<3>(*this, value, [](const double* d) { return QvGeVector3d(d[0], d[1], d[2]); });
}
Vstr::ErrorStatus QvDbMemoryFiler::writeVector3d(const QvGeVector3d& v) {
    writeDouble(v.x);
    writeDouble(v.y);
    return writeDouble(v.z);
}
Vstr::ErrorStatus QvDbMemoryFiler::readScale3d(QvGeScale3d* value) {
    return readGeValue<3>(*this, value, [](const double* d) { return QvGeScale3d(d[0], d[1], d[2]); });
}
Vstr::ErrorStatus QvDbMemoryFiler::writeScale3d(const QvGeScale3d& v) {
    writeDouble(v.sx);
    writeDouble(v.sy);
    return writeDouble(v.sz);
}

Vstr::ErrorStatus QvDbMemoryFiler::readString(std::wstring& value) {
    Qv::UInt32 length = 0;
    if (const Vstr::ErrorStatus es = get(&length, sizeof length); es != Vstr::eOk)
        return es;
    if (length > m_bytes.size() - m_pos) {
        m_status = Vstr::eFileCorrupt;
        return m_status;
    }
    std::string utf8(length, '\0');
    if (const Vstr::ErrorStatus es = get(utf8.data(), length); es != Vstr::eOk)
        return es;
    value = qvutFromUtf8(utf8);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::readString(wchar_t** value) {
    if (value == nullptr)
        return Vstr::eNullPtr;
    *value = nullptr;
    std::wstring text;
    const Vstr::ErrorStatus es = readString(text);
    if (es != Vstr::eOk)
        return es;
    *value = new wchar_t[text.size() + 1];
    std::wmemcpy(*value, text.c_str(), text.size() + 1);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMemoryFiler::writeString(const std::wstring& value) {
    const std::string utf8 = qvutToUtf8(value);
    if (utf8.size() > std::numeric_limits<Qv::UInt32>::max()) {
        m_status = Vstr::eInvalidInput;
        return m_status;
    }
    const Qv::UInt32 length = static_cast<Qv::UInt32>(utf8.size());
    put(&length, sizeof length);
    return put(utf8.data(), utf8.size());
}

Vstr::ErrorStatus QvDbMemoryFiler::writeString(const wchar_t* value) {
    return writeString(std::wstring(value != nullptr ? value : L""));
}

Vstr::ErrorStatus QvDbMemoryFiler::readBytes(void* buffer, Qv::UIntPtr length) {
    if (buffer == nullptr && length != 0)
        return Vstr::eNullPtr;
    return get(buffer, length);
}

Vstr::ErrorStatus QvDbMemoryFiler::writeBytes(const void* buffer, Qv::UIntPtr length) {
    if (buffer == nullptr && length != 0)
        return Vstr::eNullPtr;
    return put(buffer, length);
}

Vstr::ErrorStatus QvDbMemoryFiler::readBChunk(std::vector<unsigned char>& chunk) {
    Qv::UInt16 length = 0;
    if (const Vstr::ErrorStatus es = get(&length, sizeof length); es != Vstr::eOk)
        return es;
    if (length > m_bytes.size() - m_pos) {
        m_status = Vstr::eFileCorrupt;
        return m_status;
    }
    chunk.resize(length);
    return get(chunk.data(), length);
}

Vstr::ErrorStatus QvDbMemoryFiler::writeBChunk(const void* data, Qv::UInt16 length) {
    if (data == nullptr && length != 0)
        return Vstr::eNullPtr;
    put(&length, sizeof length);
    return put(data, length);
}

Vstr::ErrorStatus QvDbMemoryFiler::readAddress(const void** value) {
    Qv::UInt64 raw = 0;
    if (value == nullptr)
        return Vstr::eNullPtr;
    const Vstr::ErrorStatus es = get(&raw, sizeof raw);
    if (es == Vstr::eOk)
        *value = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(raw));
    return es;
}

Vstr::ErrorStatus QvDbMemoryFiler::writeAddress(const void* value) {
    const Qv::UInt64 raw = static_cast<Qv::UInt64>(reinterpret_cast<std::uintptr_t>(value));
    return put(&raw, sizeof raw);
}

Vstr::ErrorStatus QvDbMemoryFiler::readDbHandle(QvDbHandle* value) {
    Qv::UInt64 raw = 0;
    if (value == nullptr)
        return Vstr::eNullPtr;
    const Vstr::ErrorStatus es = get(&raw, sizeof raw);
    if (es == Vstr::eOk)
        *value = QvDbHandle(raw);
    return es;
}

Vstr::ErrorStatus QvDbMemoryFiler::writeDbHandle(const QvDbHandle& value) {
    const Qv::UInt64 raw = value.value();
    return put(&raw, sizeof raw);
}

// ---------------------------------------------------------------------------------------------
// QvGeDwgIO

namespace {
Vstr::ErrorStatus noFiler() {
    return Vstr::eNoInputFiler;
}
}  // namespace

Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGePoint2d& v) {
    return f == nullptr ? noFiler() : f->writePoint2d(v);
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGePoint3d& v) {
    return f == nullptr ? noFiler() : f->writePoint3d(v);
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGeVector2d& v) {
    return f == nullptr ? noFiler() : f->writeVector2d(v);
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGeVector3d& v) {
    return f == nullptr ? noFiler() : f->writeVector3d(v);
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGeScale3d& v) {
    return f == nullptr ? noFiler() : f->writeScale3d(v);
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGeMatrix2d& m) {
    if (f == nullptr)
        return noFiler();
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c) f->writeDouble(m(r, c));
    return f->filerStatus();
}
Vstr::ErrorStatus QvGeDwgIO::outFields(QvDbDwgFiler* f, const QvGeMatrix3d& m) {
    if (f == nullptr)
        return noFiler();
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c) f->writeDouble(m(r, c));
    return f->filerStatus();
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGePoint2d& v) {
    return f == nullptr ? noFiler() : f->readPoint2d(&v);
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGePoint3d& v) {
    return f == nullptr ? noFiler() : f->readPoint3d(&v);
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGeVector2d& v) {
    return f == nullptr ? noFiler() : f->readVector2d(&v);
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGeVector3d& v) {
    return f == nullptr ? noFiler() : f->readVector3d(&v);
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGeScale3d& v) {
    return f == nullptr ? noFiler() : f->readScale3d(&v);
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGeMatrix2d& m) {
    if (f == nullptr)
        return noFiler();
    QvGeMatrix2d read;
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            if (const Vstr::ErrorStatus es = f->readDouble(&read(r, c)); es != Vstr::eOk)
                return es;
    m = read;
    return f->filerStatus();
}
Vstr::ErrorStatus QvGeDwgIO::inFields(QvDbDwgFiler* f, QvGeMatrix3d& m) {
    if (f == nullptr)
        return noFiler();
    QvGeMatrix3d read;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (const Vstr::ErrorStatus es = f->readDouble(&read(r, c)); es != Vstr::eOk)
                return es;
    m = read;
    return f->filerStatus();
}
