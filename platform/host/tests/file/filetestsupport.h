#pragma once
// Shared by the drawing-file tests: checksums and zlib streams made without zlib (so the tests
// check the documented format, not the library the writer uses), and stored test classes.

#include <qvhost/db.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dxffiler.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace filetest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
inline std::uint32_t crc32(const Bytes& b) {
    return crc32(b.data(), b.size());
}

// A zlib stream (RFC 1950) of stored deflate blocks: valid, though not compressed.
inline Bytes zlibStored(const Bytes& payload) {
    Bytes out = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, payload.size() - pos);
        out.push_back(pos + n == payload.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(pos),
                   payload.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < payload.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : payload) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(adler >> s));
    return out;
}

inline void put(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline std::uint64_t get(const Bytes& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
    return v;
}

struct RawSection {
    std::string tag;
    std::size_t headerAt = 0;  // offset of the section header in the file
    std::size_t storedAt = 0;
    std::uint32_t storedLength = 0;
};

// The sections of a well-formed file, located by the documented layout.
inline std::vector<RawSection> sectionsOf(const Bytes& f) {
    std::vector<RawSection> out;
    std::size_t pos = 16;
    const auto count = static_cast<std::size_t>(get(f, 12, 4));
    for (std::size_t i = 0; i < count; ++i) {
        RawSection s;
        s.tag.assign(f.begin() + static_cast<std::ptrdiff_t>(pos),
                     f.begin() + static_cast<std::ptrdiff_t>(pos + 4));
        s.headerAt = pos;
        s.storedLength = static_cast<std::uint32_t>(get(f, pos + 4, 4));
        s.storedAt = pos + 16;
        out.push_back(s);
        pos = s.storedAt + s.storedLength;
    }
    return out;
}

// Replaces one section's payload (stored uncompressed in a zlib stream, with a matching crc).
inline Bytes withPayload(const Bytes& f, const std::string& tag, const Bytes& payload) {
    Bytes out(f.begin(), f.begin() + 16);
    for (const RawSection& s : sectionsOf(f)) {
        const Bytes stored =
            s.tag == tag
                ? zlibStored(payload)
                : Bytes(f.begin() + static_cast<std::ptrdiff_t>(s.storedAt),
                        f.begin() + static_cast<std::ptrdiff_t>(s.storedAt + s.storedLength));
        out.insert(out.end(), s.tag.begin(), s.tag.end());
        put(out, stored.size(), 4);
        put(out, s.tag == tag ? payload.size() : get(f, s.headerAt + 8, 4), 4);
        put(out, crc32(stored), 4);
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}

// A stored object of the tests: a few values, a soft pointer and an owned child, filed with a
// class version as the system's classes file them. The version written and a refusal to file
// can be switched for the tests of newer versions and failed saves.
class FileTestThing : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(FileTestThing);
    static inline Qv::Int32 s_writtenVersion = 2;
    static inline bool s_failSaving = false;
    static inline bool s_badDxf = false;  // writes a text where a point belongs
    static constexpr Qv::Int32 kVersion = 2;

    Qv::Int32 number = 0;
    double value = 0.0;
    std::wstring text;
    QvDbObjectId partner;  // soft pointer
    QvDbObjectId child;    // hard ownership

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (s_failSaving && filer->filerType() == QvDb::kFileFiler)
            return Vstr::eNotApplicable;
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt32(s_writtenVersion);
        filer->writeInt32(number);
        filer->writeDouble(value);
        filer->writeString(text);
        filer->writeSoftPointerId(partner);
        filer->writeHardOwnershipId(child);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int32 version = 0;
        filer->readInt32(&version);
        if (version > kVersion)
            return Vstr::eMakeMeProxy;
        filer->readInt32(&number);
        filer->readDouble(&value);
        filer->readString(text);
        QvDbSoftPointerId p;
        QvDbHardOwnershipId c;
        // An unknown handle (13) leaves the reference null and reading goes on.
        if (filer->readSoftPointerId(&p) == Vstr::eOk)
            partner = p;
        if (filer->readHardOwnershipId(&c) == Vstr::eOk)
            child = c;
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dxfOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeItem(100, L"FileTestThing");
        filer->writeItem(90, kVersion);
        filer->writeItem(91, number);
        filer->writeItem(40, value);
        filer->writeItem(1, text.c_str());
        filer->writeItem(330, partner);
        if (s_badDxf)
            filer->writeItem(10, L"not a point");
        return filer->filerStatus();
    }
};

// A stored object without DXF filing (status 1), as several of the system's classes are.
class FileTestSilent : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(FileTestSilent);
    Qv::Int16 flags = 0;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt16(1);
        filer->writeInt16(flags);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int16 version = 0;
        filer->readInt16(&version);
        if (version > 1)
            return Vstr::eMakeMeProxy;
        filer->readInt16(&flags);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler*) const override {
        return Vstr::eNotImplementedYet;
    }
};

// An entity of the system's own kind: a marked point.
class FileTestMark : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(FileTestMark);
    QvGePoint3d position;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt16(1);
        filer->writePoint3d(position);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int16 version = 0;
        filer->readInt16(&version);
        if (version > 1)
            return Vstr::eMakeMeProxy;
        filer->readPoint3d(&position);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeItem(100, L"FileTestMark");
        filer->writeItem(10, position);
        return filer->filerStatus();
    }
};

void registerTestClasses();
void unregisterTestClasses();

// A temporary folder removed with everything in it at the end of the scope.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::wstring file(const std::string& name) const;
    std::vector<std::string> names() const;

  private:
    std::string m_path;
};

Bytes readFile(const std::wstring& path);
void writeFile(const std::wstring& path, const Bytes& bytes);

}  // namespace filetest
