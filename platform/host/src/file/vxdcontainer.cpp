// The .vxd container: sections, compression, checksums and the checked decoding of all three
// section payloads. Every count and length read from a file is compared with the bytes that are
// left before it is used; every failure names what was wrong and where.

#include <qvhost/dbfilevxd.h>

#include "bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace QvVxd {

using QvFileBytes::ByteReader;
using QvFileBytes::ByteWriter;
using QvFileBytes::hex;

namespace {

// deflate cannot shrink data by more than about 1032:1; a larger claim is a damaged length.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Smallest encodings, used to bound counts by the bytes left.
constexpr std::size_t kMinStringSize = 4;
constexpr std::size_t kMinHeaderValueSize = kMinStringSize + 1 + 4;
constexpr std::size_t kMinClassSize = 3 * kMinStringSize + 3 * 4 + 1;
constexpr std::size_t kObjectRecordFixedSize = 8 + 4 + 8 + 1 + 4;

std::string sectionName(const char tag[4]) {
    if (std::memcmp(tag, kHeaderTag, 4) == 0)
        return "header";
    if (std::memcmp(tag, kClassesTag, 4) == 0)
        return "classes";
    if (std::memcmp(tag, kObjectsTag, 4) == 0)
        return "objects";
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(tag[i]);
        if (c >= 0x20 && c < 0x7F)
            name += static_cast<char>(c);
        else
            name += "\\x" + hex(c, 2);
    }
    return name;
}

void writeString(ByteWriter& w, const std::string& utf8) {
    w.u32(static_cast<std::uint32_t>(utf8.size()));
    w.bytes(utf8.data(), utf8.size());
}

struct Piece {
    const std::uint8_t* data;
    std::size_t size;
};

// Compresses the pieces as one payload: the same stream as compressing them joined, without
// copying a large payload into one buffer first.
void appendSection(std::vector<std::uint8_t>& file, const char tag[4],
                   std::initializer_list<Piece> pieces) {
    std::size_t payloadSize = 0;
    for (const Piece& p : pieces) payloadSize += p.size;
    std::vector<std::uint8_t> stored(compressBound(static_cast<uLong>(payloadSize)));
    z_stream z{};
    // Only fails on out of memory; the output cannot overflow a compressBound buffer.
    deflateInit(&z, kCompressionLevel);
    z.next_out = stored.data();
    z.avail_out = static_cast<uInt>(stored.size());
    std::size_t left = pieces.size();
    for (const Piece& p : pieces) {
        --left;
        z.next_in = const_cast<Bytef*>(p.data);
        z.avail_in = static_cast<uInt>(p.size);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        while (deflate(&z, flush) == Z_OK && (z.avail_in != 0 || flush == Z_FINISH)) {
        }
    }
    stored.resize(z.total_out);
    deflateEnd(&z);
    ByteWriter w(file);
    w.bytes(tag, 4);
    w.u32(static_cast<std::uint32_t>(stored.size()));
    w.u32(static_cast<std::uint32_t>(payloadSize));
    w.u32(static_cast<std::uint32_t>(crc32(0L, stored.data(), static_cast<uInt>(stored.size()))));
    w.bytes(stored.data(), stored.size());
}

void appendSection(std::vector<std::uint8_t>& file, const char tag[4],
                   const std::vector<std::uint8_t>& payload) {
    appendSection(file, tag, {Piece{payload.data(), payload.size()}});
}

// Reads a length-prefixed UTF-8 text of a section payload.
bool readString(ByteReader& r, std::string& out) {
    std::uint32_t n = 0;
    if (!r.u32(n) || !r.has(n))
        return false;
    out.assign(reinterpret_cast<const char*>(r.here()), n);
    r.skip(n);
    return true;
}

// One failure of decoding, turned into the reason text and status at the end.
struct Failure {
    Vstr::ErrorStatus status = Vstr::eOk;
    std::string reason;
};

class Decoder {
  public:
    Decoder(const std::uint8_t* bytes, std::size_t size, Contents& out)
        : m_bytes(bytes), m_size(size), m_out(out) {}

    Failure run();

  private:
    Failure fail(std::string reason, Vstr::ErrorStatus status = Vstr::eFileCorrupt) {
        return {status, std::move(reason)};
    }
    Failure inflateSection(const std::string& name, const std::uint8_t* stored,
                           std::uint32_t storedLength, std::uint32_t length,
                           std::vector<std::uint8_t>& payload);
    Failure decodeHeader(const std::vector<std::uint8_t>& payload);
    Failure decodeClasses(const std::vector<std::uint8_t>& payload);
    Failure decodeObjects();
    Failure checkHandles();
    std::string truncatedPayload(const char* section, const std::string& what,
                                 const ByteReader& r) const {
        return "section '" + std::string(section) + "' is truncated (" + what + " at byte " +
               std::to_string(r.pos()) + " of " + std::to_string(r.size()) + ")";
    }

    const std::uint8_t* m_bytes;
    std::size_t m_size;
    Contents& m_out;
};

Failure Decoder::run() {
    if (m_size < kFileHeaderSize) {
        if (m_size >= kMagic.size() && !std::equal(kMagic.begin(), kMagic.end(), m_bytes))
            return fail("not a drawing file (wrong magic bytes)");
        if (m_size < kMagic.size() && !std::equal(m_bytes, m_bytes + m_size, kMagic.begin()))
            return fail("not a drawing file (wrong magic bytes)");
        return fail("the file is truncated (the file header ends at byte " +
                    std::to_string(kFileHeaderSize) + ", the file has " + std::to_string(m_size) +
                    " bytes)");
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), m_bytes))
        return fail("not a drawing file (wrong magic bytes)");

    ByteReader r(m_bytes, m_size);
    r.skip(kMagic.size());
    std::uint32_t version = 0, sectionCount = 0;
    (void)r.u32(version);
    (void)r.u32(sectionCount);
    if (version == 0)
        return fail("unknown file format version 0");
    if (version > kFormatVersion)
        return fail("the file was written in a newer format (version " + std::to_string(version) +
                    "; this host reads up to version " + std::to_string(kFormatVersion) + ")");
    m_out.formatVersion = version;
    if (sectionCount > r.left() / kSectionHeaderSize)
        return fail("the file is truncated (" + std::to_string(sectionCount) +
                    " sections cannot fit in the " + std::to_string(r.left()) +
                    " bytes after the file header)");

    std::vector<std::uint8_t> headerPayload, classesPayload;
    bool haveHeader = false, haveClasses = false, haveObjects = false;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        if (r.left() < kSectionHeaderSize)
            return fail("the file is truncated (section header " + std::to_string(i + 1) +
                        " ends at byte " + std::to_string(r.pos() + kSectionHeaderSize) +
                        ", the file has " + std::to_string(m_size) + " bytes)");
        char tag[4];
        std::memcpy(tag, r.here(), 4);
        r.skip(4);
        std::uint32_t storedLength = 0, length = 0, crc = 0;
        (void)r.u32(storedLength);
        (void)r.u32(length);
        (void)r.u32(crc);
        const std::string name = sectionName(tag);
        if (storedLength > r.left())
            return fail("the file is truncated (section '" + name + "' ends at byte " +
                        std::to_string(static_cast<std::uint64_t>(r.pos()) + storedLength) +
                        ", the file has " + std::to_string(m_size) + " bytes)");
        const std::uint8_t* stored = r.here();
        r.skip(storedLength);
        const auto computed = static_cast<std::uint32_t>(crc32(0L, stored, storedLength));
        if (computed != crc)
            return fail("the crc32 of section '" + name + "' does not match (stored 0x" +
                            hex(crc, 8) + ", computed 0x" + hex(computed, 8) + ")",
                        Vstr::eChecksumMismatch);

        std::vector<std::uint8_t>* target = nullptr;
        bool* seen = nullptr;
        if (std::memcmp(tag, kHeaderTag, 4) == 0) {
            target = &headerPayload;
            seen = &haveHeader;
        } else if (std::memcmp(tag, kClassesTag, 4) == 0) {
            target = &classesPayload;
            seen = &haveClasses;
        } else if (std::memcmp(tag, kObjectsTag, 4) == 0) {
            target = &m_out.objectBytes;
            seen = &haveObjects;
        } else {
            continue;  // a section this host does not know: checked, then skipped
        }
        if (*seen)
            return fail("section '" + name + "' appears twice");
        *seen = true;
        if (Failure f = inflateSection(name, stored, storedLength, length, *target);
            f.status != Vstr::eOk)
            return f;
    }
    if (r.left() != 0)
        return fail(std::to_string(r.left()) +
                    " unexpected bytes follow the last section (at byte " +
                    std::to_string(r.pos()) + ")");
    if (!haveHeader)
        return fail("the file has no 'header' section");
    if (!haveClasses)
        return fail("the file has no 'classes' section");
    if (!haveObjects)
        return fail("the file has no 'objects' section");

    if (Failure f = decodeHeader(headerPayload); f.status != Vstr::eOk)
        return f;
    if (Failure f = decodeClasses(classesPayload); f.status != Vstr::eOk)
        return f;
    if (Failure f = decodeObjects(); f.status != Vstr::eOk)
        return f;
    return checkHandles();
}

Failure Decoder::inflateSection(const std::string& name, const std::uint8_t* stored,
                                std::uint32_t storedLength, std::uint32_t length,
                                std::vector<std::uint8_t>& payload) {
    if (length > static_cast<std::uint64_t>(storedLength) * kMaxInflateRatio)
        return fail("section '" + name + "' claims " + std::to_string(length) +
                    " bytes uncompressed, more than its " + std::to_string(storedLength) +
                    " compressed bytes can hold");
    payload.resize(length);
    uLongf produced = length;
    uLong consumed = storedLength;
    std::uint8_t spare = 0;  // zlib wants a buffer even for an empty section
    std::uint8_t* dest = length ? payload.data() : &spare;
    const int rc = uncompress2(dest, &produced, stored, &consumed);
    // Z_BUF_ERROR: the output is full and the stream goes on.
    if (rc == Z_BUF_ERROR)
        return fail("section '" + name + "' decompresses to more than the " +
                    std::to_string(length) + " bytes it declares");
    if (rc != Z_OK)
        return fail("section '" + name + "' does not decompress (zlib: " +
                    (rc == Z_DATA_ERROR ? std::string("damaged or incomplete data")
                                        : std::string("error ") + std::to_string(rc)) +
                    ")");
    if (produced != length)
        return fail("section '" + name + "' decompresses to " + std::to_string(produced) +
                    " bytes, not the " + std::to_string(length) + " it declares");
    if (consumed != storedLength)
        return fail("section '" + name + "' has " + std::to_string(storedLength - consumed) +
                    " bytes after its compressed data");
    return {};
}

Failure Decoder::decodeHeader(const std::vector<std::uint8_t>& payload) {
    ByteReader r(payload.data(), payload.size());
    std::uint32_t count = 0;
    if (!r.u64(m_out.handseed) || !r.u32(count))
        return fail(truncatedPayload("header", "the handle seed and value count end", r));
    if (count > r.left() / kMinHeaderValueSize)
        return fail("section 'header' cannot hold " + std::to_string(count) + " values (" +
                    std::to_string(r.left()) + " bytes left)");
    m_out.header.clear();
    m_out.header.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        HeaderValue v;
        std::uint8_t type = 0;
        const std::string which = "value " + std::to_string(i + 1) + " of " + std::to_string(count);
        if (!readString(r, v.name) || !r.u8(type))
            return fail(truncatedPayload("header", which + " ends", r));
        for (char c : v.name)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                return fail("section 'header' has a value name that is not printable ASCII (" +
                            which + ")");
        v.type = static_cast<ValueType>(type);
        bool ok = true;
        switch (v.type) {
            case ValueType::kInt32: {
                std::uint32_t u = 0;
                ok = r.u32(u);
                v.intValue = static_cast<std::int32_t>(u);
                break;
            }
            case ValueType::kDouble:
                ok = r.f64(v.doubles[0]);
                break;
            case ValueType::kString: {
                ok = readString(r, v.text);
                std::wstring ignored;
                if (ok && !fromUtf8(v.text, ignored))
                    return fail("header value '" + v.name + "' is not valid UTF-8");
                break;
            }
            case ValueType::kHandle:
                ok = r.u64(v.handle);
                break;
            case ValueType::kPoint3d:
                ok = r.f64(v.doubles[0]) && r.f64(v.doubles[1]) && r.f64(v.doubles[2]);
                break;
            default:
                return fail("header value '" + v.name + "' has unknown type " +
                            std::to_string(type));
        }
        if (!ok)
            return fail(truncatedPayload("header", which + " ends", r));
        m_out.header.push_back(std::move(v));
    }
    if (r.left() != 0)
        return fail("section 'header' has " + std::to_string(r.left()) +
                    " bytes after its last value");
    return {};
}

Failure Decoder::decodeClasses(const std::vector<std::uint8_t>& payload) {
    ByteReader r(payload.data(), payload.size());
    std::uint32_t count = 0;
    if (!r.u32(count))
        return fail(truncatedPayload("classes", "the class count ends", r));
    if (count > r.left() / kMinClassSize)
        return fail("section 'classes' cannot hold " + std::to_string(count) + " classes (" +
                    std::to_string(r.left()) + " bytes left)");
    m_out.classes.clear();
    m_out.classes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ClassEntry c;
        std::string name, dxfName, appName;
        const std::string which = "class " + std::to_string(i + 1) + " of " + std::to_string(count);
        if (!readString(r, name) || !readString(r, dxfName) || !readString(r, appName) ||
            !r.u32(c.dwgVersion) || !r.u32(c.maintenanceVersion) || !r.u32(c.proxyFlags) ||
            !r.u8(c.flags))
            return fail(truncatedPayload("classes", which + " ends", r));
        if (!fromUtf8(name, c.name) || !fromUtf8(dxfName, c.dxfName) ||
            !fromUtf8(appName, c.appName))
            return fail("section 'classes' has a name that is not valid UTF-8 (" + which + ")");
        if (c.name.empty())
            return fail("section 'classes' has a class without a name (" + which + ")");
        if ((c.flags & ~kClassFlagsKnown) != 0)
            return fail("class '" + name + "' has unknown flags 0x" + hex(c.flags, 2));
        for (const ClassEntry& earlier : m_out.classes)
            if (earlier.name == c.name)
                return fail("class '" + name + "' appears twice in the class table");
        m_out.classes.push_back(std::move(c));
    }
    if (r.left() != 0)
        return fail("section 'classes' has " + std::to_string(r.left()) +
                    " bytes after its last class");
    return {};
}

Failure Decoder::decodeObjects() {
    const std::vector<std::uint8_t>& payload = m_out.objectBytes;
    ByteReader r(payload.data(), payload.size());
    std::uint32_t count = 0;
    if (!r.u32(count))
        return fail(truncatedPayload("objects", "the object count ends", r));
    if (count > r.left() / kObjectRecordFixedSize)
        return fail("section 'objects' cannot hold " + std::to_string(count) + " objects (" +
                    std::to_string(r.left()) + " bytes left)");
    m_out.objects.clear();
    m_out.objects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ObjectEntry e;
        const std::string which =
            "object " + std::to_string(i + 1) + " of " + std::to_string(count);
        if (!r.u64(e.handle) || !r.u32(e.classIndex) || !r.u64(e.ownerHandle) || !r.u8(e.flags) ||
            !r.u32(e.dataLength))
            return fail(truncatedPayload("objects", which + " ends", r));
        if (!r.has(e.dataLength))
            return fail("section 'objects' is truncated (the " + std::to_string(e.dataLength) +
                        "-byte filing of object " + hex(e.handle) + " ends at byte " +
                        std::to_string(static_cast<std::uint64_t>(r.pos()) + e.dataLength) +
                        " of " + std::to_string(r.size()) + ")");
        e.dataOffset = static_cast<std::uint32_t>(r.pos());
        r.skip(e.dataLength);
        if (e.handle == 0)
            return fail(which + " has the null handle");
        if (!m_out.objects.empty() && e.handle <= m_out.objects.back().handle)
            return fail("object handles are not strictly increasing (" + hex(e.handle) +
                        " follows " + hex(m_out.objects.back().handle) + ")");
        if (e.classIndex >= m_out.classes.size())
            return fail("object " + hex(e.handle) + " names class " + std::to_string(e.classIndex) +
                        ", the class table has " + std::to_string(m_out.classes.size()));
        if ((e.flags & ~kObjectFlagsKnown) != 0)
            return fail("object " + hex(e.handle) + " has unknown flags 0x" + hex(e.flags, 2));
        m_out.objects.push_back(e);
    }
    if (r.left() != 0)
        return fail("section 'objects' has " + std::to_string(r.left()) +
                    " bytes after its last object");
    return {};
}

Failure Decoder::checkHandles() {
    if (!m_out.objects.empty() && m_out.handseed <= m_out.objects.back().handle)
        return fail("the handle seed " + hex(m_out.handseed) +
                    " is not above the highest object handle " + hex(m_out.objects.back().handle));
    for (const ObjectEntry& e : m_out.objects)
        if (e.ownerHandle != 0 && m_out.find(e.ownerHandle) < 0)
            return fail("object " + hex(e.handle) + " names owner " + hex(e.ownerHandle) +
                        ", which is not in the file");
    for (const HeaderValue& v : m_out.header)
        if (v.type == ValueType::kHandle && v.handle != 0 && m_out.find(v.handle) < 0)
            return fail("header value '" + v.name + "' names object " + hex(v.handle) +
                        ", which is not in the file");
    return {};
}

}  // namespace

std::ptrdiff_t Contents::find(std::uint64_t handle) const {
    auto it = std::lower_bound(objects.begin(), objects.end(), handle,
                               [](const ObjectEntry& e, std::uint64_t h) { return e.handle < h; });
    if (it == objects.end() || it->handle != handle)
        return -1;
    return it - objects.begin();
}

std::uint32_t Writer::addClass(const ClassEntry& entry) {
    for (std::size_t i = 0; i < m_classes.size(); ++i)
        if (m_classes[i].name == entry.name)
            return static_cast<std::uint32_t>(i);
    m_classes.push_back(entry);
    return static_cast<std::uint32_t>(m_classes.size() - 1);
}

std::vector<std::uint8_t>& Writer::beginObject(std::uint64_t handle, std::uint32_t classIndex,
                                               std::uint64_t ownerHandle, std::uint8_t flags) {
    ByteWriter w(m_objects);
    w.u64(handle);
    w.u32(classIndex);
    w.u64(ownerHandle);
    w.u8(flags);
    m_lengthAt = m_objects.size();
    w.u32(0);
    m_open = true;
    return m_objects;
}

bool Writer::endObject() {
    if (!m_open)
        return false;
    m_open = false;
    const std::size_t length = m_objects.size() - m_lengthAt - 4;
    if (length > std::numeric_limits<std::uint32_t>::max())
        return false;
    QvFileBytes::putU32(m_objects.data() + m_lengthAt, static_cast<std::uint32_t>(length));
    ++m_objectCount;
    return true;
}

std::vector<std::uint8_t> Writer::finish() const {
    std::vector<std::uint8_t> header;
    {
        ByteWriter w(header);
        w.u64(m_handseed);
        w.u32(static_cast<std::uint32_t>(m_header.size()));
        for (const HeaderValue& v : m_header) {
            writeString(w, v.name);
            w.u8(static_cast<std::uint8_t>(v.type));
            switch (v.type) {
                case ValueType::kInt32:
                    w.u32(static_cast<std::uint32_t>(v.intValue));
                    break;
                case ValueType::kDouble:
                    w.f64(v.doubles[0]);
                    break;
                case ValueType::kString:
                    writeString(w, v.text);
                    break;
                case ValueType::kHandle:
                    w.u64(v.handle);
                    break;
                case ValueType::kPoint3d:
                    w.f64(v.doubles[0]);
                    w.f64(v.doubles[1]);
                    w.f64(v.doubles[2]);
                    break;
            }
        }
    }
    std::vector<std::uint8_t> classes;
    {
        ByteWriter w(classes);
        w.u32(static_cast<std::uint32_t>(m_classes.size()));
        for (const ClassEntry& c : m_classes) {
            writeString(w, toUtf8(c.name));
            writeString(w, toUtf8(c.dxfName));
            writeString(w, toUtf8(c.appName));
            w.u32(c.dwgVersion);
            w.u32(c.maintenanceVersion);
            w.u32(c.proxyFlags);
            w.u8(c.flags);
        }
    }
    std::uint8_t objectCount[4];
    QvFileBytes::putU32(objectCount, m_objectCount);

    std::vector<std::uint8_t> file;
    ByteWriter w(file);
    w.bytes(kMagic.data(), kMagic.size());
    w.u32(kFormatVersion);
    w.u32(3);
    appendSection(file, kHeaderTag, header);
    appendSection(file, kClassesTag, classes);
    appendSection(
        file, kObjectsTag,
        {Piece{objectCount, sizeof objectCount}, Piece{m_objects.data(), m_objects.size()}});
    return file;
}

Vstr::ErrorStatus decode(const std::uint8_t* bytes, std::size_t size, Contents& out,
                         std::string& reason) {
    out = Contents{};
    Failure f = Decoder(bytes, size, out).run();
    if (f.status != Vstr::eOk) {
        reason = std::move(f.reason);
        out = Contents{};
    }
    return f.status;
}

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;  // not a code point: keep the text readable rather than fail a save
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool fromUtf8(const std::string& utf8, std::wstring& out) {
    out.clear();
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        std::uint32_t c = 0;
        std::size_t extra = 0;
        std::uint32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (extra > n - i - 1)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return true;
}

std::wstring fromUtf8Lossy(const std::string& utf8) {
    std::wstring out;
    if (fromUtf8(utf8, out))
        return out;
    out.clear();
    for (unsigned char c : utf8) out += c < 0x80 ? static_cast<wchar_t>(c) : L'\uFFFD';
    return out;
}

}  // namespace QvVxd
