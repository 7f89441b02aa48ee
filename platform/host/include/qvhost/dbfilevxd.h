#pragma once
// The host's own drawing file (.vxd): the container without the database. A drawing is written
// as a header section, a class table and the objects' DWG filings; each section is compressed with
// zlib and carries a crc32. The byte layout is documented in the host README ("Drawing files").
//
// This layer knows nothing of QvDbDatabase: saving fills a QvVxdWriter, reading decodes the bytes
// into a QvVxdContents and checks every count, length and checksum before anything is built.

#include <qvhost/status.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QvVxd {

// 0x89 keeps text tools away; CR LF and 0x1A catch files mangled by line-ending conversion.
inline constexpr std::array<std::uint8_t, 8> kMagic = {0x89, 'V', 'X', 'D', '\r', '\n', 0x1A, '\n'};
inline constexpr std::uint32_t kFormatVersion = 1;

inline constexpr std::size_t kFileHeaderSize = 16;     // magic, format version, section count
inline constexpr std::size_t kSectionHeaderSize = 16;  // tag, stored length, length, crc32

// Section tags, four ASCII bytes each.
inline constexpr char kHeaderTag[] = "HEAD";
inline constexpr char kClassesTag[] = "CLAS";
inline constexpr char kObjectsTag[] = "OBJS";

// zlib level used for every section: fast, and fixed, so that the same drawing always gives the
// same bytes.
inline constexpr int kCompressionLevel = 1;

// Object flags.
inline constexpr std::uint8_t kObjectErased = 0x02;
// The saving host kept the object's filing without reading it (unknown class or newer version).
inline constexpr std::uint8_t kObjectProxy = 0x01;
inline constexpr std::uint8_t kObjectFlagsKnown = kObjectProxy | kObjectErased;

// Class flags.
// The class was not registered in the saving host: all its objects are proxies.
inline constexpr std::uint8_t kClassNotRegistered = 0x01;
// The class derives from the entity base; an unknown one is read back as a proxy entity.
inline constexpr std::uint8_t kClassIsEntity = 0x02;
inline constexpr std::uint8_t kClassFlagsKnown = kClassNotRegistered | kClassIsEntity;

enum class ValueType : std::uint8_t {
    kInt32 = 1,
    kDouble = 2,
    kString = 3,  // UTF-8
    kHandle = 4,
    kPoint3d = 5,
};

// One named database header value ("MEASUREMENT", "CLAYER", ...).
struct HeaderValue {
    std::string name;  // ASCII
    ValueType type = ValueType::kInt32;
    std::int32_t intValue = 0;
    std::array<double, 3> doubles{};  // kDouble uses [0]; kPoint3d all three
    std::string text;                 // kString, UTF-8
    std::uint64_t handle = 0;
    bool operator==(const HeaderValue&) const = default;
};

struct ClassEntry {
    std::wstring name;
    std::wstring dxfName;
    std::wstring appName;
    std::uint32_t dwgVersion = 0;
    std::uint32_t maintenanceVersion = 0;
    std::uint32_t proxyFlags = 0;
    std::uint8_t flags = 0;
    bool operator==(const ClassEntry&) const = default;
};

struct ObjectEntry {
    std::uint64_t handle = 0;
    std::uint32_t classIndex = 0;
    std::uint64_t ownerHandle = 0;  // 0: owned by the database itself
    std::uint8_t flags = 0;
    std::uint32_t dataOffset = 0;  // into QvVxdContents::objectBytes
    std::uint32_t dataLength = 0;
};

// A decoded file. objectBytes is the whole uncompressed objects section; each object's filing is
// the range [dataOffset, dataOffset + dataLength) of it.
struct Contents {
    std::uint32_t formatVersion = kFormatVersion;
    std::uint64_t handseed = 0;
    std::vector<HeaderValue> header;
    std::vector<ClassEntry> classes;
    std::vector<ObjectEntry> objects;
    std::vector<std::uint8_t> objectBytes;

    const std::uint8_t* data(const ObjectEntry& e) const {
        return objectBytes.data() + e.dataOffset;
    }
    // Index of the object with this handle, or -1 (objects are sorted by handle).
    std::ptrdiff_t find(std::uint64_t handle) const;
};

// Builds a file. Objects must come in strictly increasing handle order.
class Writer {
  public:
    void setHandseed(std::uint64_t handseed) { m_handseed = handseed; }
    void addHeaderValue(const HeaderValue& value) { m_header.push_back(value); }
    // Returns the class's index; a class already added under the same name keeps its index.
    std::uint32_t addClass(const ClassEntry& entry);
    std::uint32_t classCount() const { return static_cast<std::uint32_t>(m_classes.size()); }

    // Starts an object record and returns the buffer that its filing is appended to, up to the
    // matching endObject().
    std::vector<std::uint8_t>& beginObject(std::uint64_t handle, std::uint32_t classIndex,
                                           std::uint64_t ownerHandle, std::uint8_t flags);
    // False when the filing outgrew the 32-bit length of a record.
    [[nodiscard]] bool endObject();
    // Room for the records to come: growing a large buffer step by step copies it each time.
    void reserveObjects(std::size_t bytes) { m_objects.reserve(bytes); }
    std::uint32_t objectCount() const { return m_objectCount; }

    // The complete file.
    std::vector<std::uint8_t> finish() const;

  private:
    std::uint64_t m_handseed = 0;
    std::vector<HeaderValue> m_header;
    std::vector<ClassEntry> m_classes;
    std::vector<std::uint8_t> m_objects;  // records without the leading count
    std::uint32_t m_objectCount = 0;
    std::size_t m_lengthAt = 0;  // where the open record's length goes
    bool m_open = false;
};

// Decodes and checks a file. On failure returns a status (eFileCorrupt for a damaged file,
// eChecksumMismatch for a section whose crc32 does not match) and sets `reason` to one line that
// completes "Cannot open drawing X: ", e.g. "the file is truncated (...)". Nothing is allocated
// for a count or length before it has been bounded by the bytes that can hold it.
[[nodiscard]] Vstr::ErrorStatus decode(const std::uint8_t* bytes, std::size_t size, Contents& out,
                                       std::string& reason);

// UTF-8 conversion of the host's wide texts (code points, not UTF-16).
std::string toUtf8(const std::wstring& text);
// For messages: malformed sequences become U+FFFD.
std::wstring fromUtf8Lossy(const std::string& utf8);
// False for malformed UTF-8 (overlong forms, surrogates, beyond U+10FFFF, truncated sequences).
[[nodiscard]] bool fromUtf8(const std::string& utf8, std::wstring& out);

}  // namespace QvVxd
