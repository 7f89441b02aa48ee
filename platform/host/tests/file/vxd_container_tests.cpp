// The .vxd container on its own: encoding, decoding, and refusal of damaged files. The files of
// the damage table are built here byte by byte from the documented layout (with zlib streams of
// stored blocks), not by the writer, so that a writer fault cannot hide a reader fault.

#include "filetestsupport.h"

#include <qvhost/dbfilevxd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using filetest::Bytes;
using filetest::put;
void putString(Bytes& b, const std::string& s) {
    put(b, s.size(), 4);
    b.insert(b.end(), s.begin(), s.end());
}
void putDouble(Bytes& b, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    put(b, bits, 8);
}

struct Section {
    std::string tag;
    Bytes payload;
};

Bytes fileOf(const std::vector<Section>& sections, std::uint32_t version = 1) {
    Bytes f = {0x89, 'V', 'X', 'D', '\r', '\n', 0x1A, '\n'};
    put(f, version, 4);
    put(f, sections.size(), 4);
    for (const Section& s : sections) {
        const Bytes stored = filetest::zlibStored(s.payload);
        f.insert(f.end(), s.tag.begin(), s.tag.end());
        put(f, stored.size(), 4);
        put(f, s.payload.size(), 4);
        put(f, filetest::crc32(stored), 4);
        f.insert(f.end(), stored.begin(), stored.end());
    }
    return f;
}

// A small valid drawing: two classes, three objects, a few header values.
struct Payloads {
    Bytes header, classes, objects;
};

Bytes headerPayload(std::uint64_t handseed, std::uint64_t clayer = 0x11) {
    Bytes b;
    put(b, handseed, 8);
    put(b, 3, 4);
    putString(b, "MEASUREMENT");
    b.push_back(1);
    put(b, 1, 4);
    putString(b, "CLAYER");
    b.push_back(4);
    put(b, clayer, 8);
    putString(b, "INSBASE");
    b.push_back(5);
    putDouble(b, 1.5);
    putDouble(b, -2.0);
    putDouble(b, 0.25);
    return b;
}

Bytes classEntry(const std::string& name, std::uint8_t flags = 0) {
    Bytes b;
    putString(b, name);
    putString(b, "DXF_" + name);
    putString(b, "test|Vantix");
    put(b, 27, 4);
    put(b, 50, 4);
    put(b, 0, 4);
    b.push_back(flags);
    return b;
}

Bytes classesPayload() {
    Bytes b;
    put(b, 2, 4);
    const Bytes a = classEntry("QvDbDictionary"), c = classEntry("ZeftThing", 0x01);
    b.insert(b.end(), a.begin(), a.end());
    b.insert(b.end(), c.begin(), c.end());
    return b;
}

struct Record {
    std::uint64_t handle;
    std::uint32_t classIndex;
    std::uint64_t owner;
    std::uint8_t flags;
    Bytes data;
};

Bytes objectsPayload(const std::vector<Record>& records, std::int64_t count = -1) {
    Bytes b;
    put(b, count < 0 ? records.size() : static_cast<std::uint64_t>(count), 4);
    for (const Record& r : records) {
        put(b, r.handle, 8);
        put(b, r.classIndex, 4);
        put(b, r.owner, 8);
        b.push_back(r.flags);
        put(b, r.data.size(), 4);
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}

std::vector<Record> sampleRecords() {
    return {{0x10, 0, 0, 0, {1, 2, 3}},
            {0x11, 1, 0x10, 0x01, {9, 8, 7, 6, 5}},
            {0x2A, 1, 0x10, 0x02, {}}};
}

std::vector<Section> sampleSections() {
    return {{"HEAD", headerPayload(0x2B)},
            {"CLAS", classesPayload()},
            {"OBJS", objectsPayload(sampleRecords())}};
}

QvVxd::Contents decodeOk(const Bytes& f) {
    QvVxd::Contents c;
    std::string reason;
    EXPECT_EQ(QvVxd::decode(f.data(), f.size(), c, reason), Vstr::eOk) << reason;
    return c;
}

TEST(VxdContainer, DecodesAFileBuiltFromTheDocumentedLayout) {
    const QvVxd::Contents c = decodeOk(fileOf(sampleSections()));
    EXPECT_EQ(c.formatVersion, 1u);
    EXPECT_EQ(c.handseed, 0x2Bu);
    ASSERT_EQ(c.header.size(), 3u);
    EXPECT_EQ(c.header[0].name, "MEASUREMENT");
    EXPECT_EQ(c.header[0].intValue, 1);
    EXPECT_EQ(c.header[1].type, QvVxd::ValueType::kHandle);
    EXPECT_EQ(c.header[1].handle, 0x11u);
    EXPECT_EQ(c.header[2].doubles[1], -2.0);
    ASSERT_EQ(c.classes.size(), 2u);
    EXPECT_EQ(c.classes[1].name, L"ZeftThing");
    EXPECT_EQ(c.classes[1].dxfName, L"DXF_ZeftThing");
    EXPECT_EQ(c.classes[1].appName, L"test|Vantix");
    EXPECT_EQ(c.classes[1].dwgVersion, 27u);
    EXPECT_EQ(c.classes[1].maintenanceVersion, 50u);
    EXPECT_EQ(c.classes[1].flags, QvVxd::kClassNotRegistered);
    ASSERT_EQ(c.objects.size(), 3u);
    const std::vector<Record> want = sampleRecords();
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(c.objects[i].handle, want[i].handle);
        EXPECT_EQ(c.objects[i].classIndex, want[i].classIndex);
        EXPECT_EQ(c.objects[i].ownerHandle, want[i].owner);
        EXPECT_EQ(c.objects[i].flags, want[i].flags);
        EXPECT_EQ(Bytes(c.data(c.objects[i]), c.data(c.objects[i]) + c.objects[i].dataLength),
                  want[i].data);
    }
    EXPECT_EQ(c.find(0x11), 1);
    EXPECT_EQ(c.find(0x12), -1);
}

TEST(VxdContainer, WriterOutputDecodesAndIsTheSameEveryTime) {
    auto build = [] {
        QvVxd::Writer w;
        w.setHandseed(0x100);
        QvVxd::HeaderValue name;
        name.name = "PROJECTNAME";
        name.type = QvVxd::ValueType::kString;
        name.text =
            "Br\xC3\xBC"
            "cke";
        w.addHeaderValue(name);
        QvVxd::ClassEntry cls;
        cls.name = L"QvDbDictionary";
        cls.dxfName = L"DICTIONARY";
        EXPECT_EQ(w.addClass(cls), 0u);
        EXPECT_EQ(w.addClass(cls), 0u);  // same name, same index
        for (std::uint64_t h = 1; h <= 50; ++h) {
            std::vector<std::uint8_t>& out = w.beginObject(h, 0, h == 1 ? 0 : 1, 0);
            for (std::uint64_t k = 0; k < h; ++k) out.push_back(static_cast<std::uint8_t>(k));
            EXPECT_TRUE(w.endObject());
        }
        return w.finish();
    };
    const Bytes first = build();
    EXPECT_EQ(build(), first);
    const QvVxd::Contents c = decodeOk(first);
    EXPECT_EQ(c.handseed, 0x100u);
    ASSERT_EQ(c.header.size(), 1u);
    EXPECT_EQ(c.header[0].text,
              "Br\xC3\xBC"
              "cke");
    ASSERT_EQ(c.objects.size(), 50u);
    EXPECT_EQ(c.objects[49].dataLength, 50u);
    EXPECT_EQ(c.data(c.objects[49])[49], 49);
}

TEST(VxdContainer, SkipsAnUnknownSectionAfterCheckingIt) {
    std::vector<Section> s = sampleSections();
    s.insert(s.begin() + 1, Section{"XTRA", Bytes(100, 0x55)});
    EXPECT_EQ(decodeOk(fileOf(s)).objects.size(), 3u);
}

// Every refusal: the status and a fragment of the one-line reason.
struct Damage {
    const char* what;
    Bytes file;
    Vstr::ErrorStatus status;
    const char* reason;
};

std::vector<Damage> damageTable() {
    std::vector<Damage> t;
    const Bytes good = fileOf(sampleSections());
    auto with = [&](auto edit) {
        Bytes f = good;
        edit(f);
        return f;
    };
    auto sections = [](auto edit) {
        std::vector<Section> s = sampleSections();
        edit(s);
        return fileOf(s);
    };
    const std::size_t firstSection = 16;
    const std::size_t firstStored =
        firstSection + 16;  // the header section's compressed bytes start here

    t.push_back({"empty file", {}, Vstr::eFileCorrupt, "truncated"});
    t.push_back(
        {"wrong magic", with([](Bytes& f) { f[1] = 'W'; }), Vstr::eFileCorrupt, "wrong magic"});
    t.push_back({"text-mode mangled magic", with([](Bytes& f) { f[4] = '\n'; }), Vstr::eFileCorrupt,
                 "wrong magic"});
    t.push_back({"newer format", with([](Bytes& f) { f[8] = 2; }), Vstr::eFileCorrupt,
                 "newer format (version 2"});
    t.push_back(
        {"format version 0", with([](Bytes& f) { f[8] = 0; }), Vstr::eFileCorrupt, "version 0"});
    t.push_back({"huge section count", with([](Bytes& f) { f[15] = 0xFF; }), Vstr::eFileCorrupt,
                 "sections cannot fit"});
    t.push_back({"huge stored length", with([&](Bytes& f) { f[firstSection + 7] = 0x7F; }),
                 Vstr::eFileCorrupt, "truncated (section 'header' ends at byte"});
    t.push_back({"crc field flipped", with([&](Bytes& f) { f[firstSection + 12] ^= 0x01; }),
                 Vstr::eChecksumMismatch, "crc32 of section 'header'"});
    t.push_back({"compressed byte flipped", with([&](Bytes& f) { f[firstStored + 3] ^= 0x10; }),
                 Vstr::eChecksumMismatch, "crc32 of section 'header'"});
    t.push_back({"last byte flipped", with([](Bytes& f) { f.back() ^= 0x80; }),
                 Vstr::eChecksumMismatch, "crc32 of section 'objects'"});
    t.push_back({"trailing bytes", with([](Bytes& f) { f.push_back(0); }), Vstr::eFileCorrupt,
                 "1 unexpected bytes follow the last section"});
    // The declared uncompressed length is checked against the stream (the crc covers only the
    // compressed bytes).
    t.push_back({"uncompressed length too large", with([&](Bytes& f) { f[firstSection + 8] += 1; }),
                 Vstr::eFileCorrupt, "decompresses to"});
    t.push_back({"uncompressed length too small", with([&](Bytes& f) { f[firstSection + 8] -= 1; }),
                 Vstr::eFileCorrupt, "decompresses to more than"});
    t.push_back({"impossible uncompressed length",
                 with([&](Bytes& f) { f[firstSection + 11] = 0xFF; }), Vstr::eFileCorrupt,
                 "compressed bytes can hold"});
    t.push_back({"missing objects section", sections([](auto& s) { s.pop_back(); }),
                 Vstr::eFileCorrupt, "no 'objects' section"});
    t.push_back({"section twice", sections([](auto& s) { s.push_back(s[1]); }), Vstr::eFileCorrupt,
                 "'classes' appears twice"});
    t.push_back({"huge header value count", sections([](auto& s) { s[0].payload[11] = 0x40; }),
                 Vstr::eFileCorrupt, "cannot hold"});
    t.push_back({"unknown header value type", sections([](auto& s) { s[0].payload[27] = 9; }),
                 Vstr::eFileCorrupt, "unknown type 9"});
    t.push_back({"header value cut short",
                 sections([](auto& s) { s[0].payload.resize(s[0].payload.size() - 3); }),
                 Vstr::eFileCorrupt, "section 'header' is truncated"});
    t.push_back({"header handle not in file",
                 sections([](auto& s) { s[0].payload = headerPayload(0x2B, 0x77); }),
                 Vstr::eFileCorrupt, "names object 77"});
    t.push_back({"huge class count", sections([](auto& s) { s[1].payload[3] = 0x10; }),
                 Vstr::eFileCorrupt, "cannot hold"});
    t.push_back({"huge class name length", sections([](auto& s) { s[1].payload[7] = 0x10; }),
                 Vstr::eFileCorrupt, "section 'classes' is truncated"});
    t.push_back({"class name not UTF-8", sections([](auto& s) { s[1].payload[8] = 0xC0; }),
                 Vstr::eFileCorrupt, "not valid UTF-8"});
    t.push_back({"class twice", sections([](auto& s) {
                     Bytes b;
                     put(b, 2, 4);
                     const Bytes e = classEntry("Same");
                     b.insert(b.end(), e.begin(), e.end());
                     b.insert(b.end(), e.begin(), e.end());
                     s[1].payload = b;
                 }),
                 Vstr::eFileCorrupt, "appears twice in the class table"});
    t.push_back({"unknown class flags", sections([](auto& s) { s[1].payload.back() = 0x80; }),
                 Vstr::eFileCorrupt, "unknown flags"});
    t.push_back({"huge object count", sections([](auto& s) {
                     s[2].payload = objectsPayload(sampleRecords(), 0x7FFFFFFF);
                 }),
                 Vstr::eFileCorrupt, "cannot hold 2147483647 objects"});
    t.push_back({"object count too high by one",
                 sections([](auto& s) { s[2].payload = objectsPayload(sampleRecords(), 4); }),
                 Vstr::eFileCorrupt, "cannot hold 4 objects"});
    t.push_back({"object count too low by one",
                 sections([](auto& s) { s[2].payload = objectsPayload(sampleRecords(), 2); }),
                 Vstr::eFileCorrupt, "bytes after its last object"});
    t.push_back({"huge filing length", sections([](auto& s) {
                     auto r = sampleRecords();
                     s[2].payload = objectsPayload(r);
                     s[2].payload[4 + 21 + 3] = 0x7F;  // the first record's length, top byte
                 }),
                 Vstr::eFileCorrupt, "filing of object 10 ends at byte"});
    t.push_back({"class index out of range", sections([](auto& s) {
                     auto r = sampleRecords();
                     r[1].classIndex = 2;
                     s[2].payload = objectsPayload(r);
                 }),
                 Vstr::eFileCorrupt, "names class 2, the class table has 2"});
    t.push_back({"handles out of order", sections([](auto& s) {
                     auto r = sampleRecords();
                     std::swap(r[0].handle, r[1].handle);
                     r[0].owner = r[1].owner = r[2].owner = 0;
                     s[2].payload = objectsPayload(r);
                 }),
                 Vstr::eFileCorrupt, "not strictly increasing"});
    t.push_back({"null handle", sections([](auto& s) {
                     auto r = sampleRecords();
                     r[0].handle = 0;
                     s[2].payload = objectsPayload(r);
                 }),
                 Vstr::eFileCorrupt, "null handle"});
    t.push_back({"owner not in file", sections([](auto& s) {
                     auto r = sampleRecords();
                     r[2].owner = 0x99;
                     s[2].payload = objectsPayload(r);
                 }),
                 Vstr::eFileCorrupt, "names owner 99"});
    t.push_back({"unknown object flags", sections([](auto& s) {
                     auto r = sampleRecords();
                     r[0].flags = 0x40;
                     s[2].payload = objectsPayload(r);
                 }),
                 Vstr::eFileCorrupt, "unknown flags 0x40"});
    t.push_back({"handle seed not above handles",
                 sections([](auto& s) { s[0].payload = headerPayload(0x2A); }), Vstr::eFileCorrupt,
                 "handle seed 2A is not above"});
    return t;
}

TEST(VxdContainer, RefusesEachDamageWithOneLineAndAStatus) {
    for (const Damage& d : damageTable()) {
        SCOPED_TRACE(d.what);
        QvVxd::Contents c;
        c.handseed = 99;
        std::string reason;
        EXPECT_EQ(QvVxd::decode(d.file.data(), d.file.size(), c, reason), d.status);
        EXPECT_NE(reason.find(d.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        EXPECT_TRUE(c.objects.empty() && c.classes.empty() && c.header.empty());
    }
}

TEST(VxdContainer, RefusesEveryTruncation) {
    const Bytes good = fileOf(sampleSections());
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        // A copy of exactly n bytes, so the sanitizer sees any read beyond them.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        QvVxd::Contents c;
        std::string reason;
        EXPECT_EQ(QvVxd::decode(cut.data(), cut.size(), c, reason), Vstr::eFileCorrupt);
        EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;
    }
}

TEST(VxdContainer, RefusesEverySingleBitFlip) {
    // Every bit of the file matters: magic, version, counts, lengths and crcs are all checked,
    // and the crc covers every stored byte.
    const Bytes good = fileOf(sampleSections());
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes f = good;
            f[i] ^= static_cast<std::uint8_t>(1u << bit);
            QvVxd::Contents c;
            std::string reason;
            const Vstr::ErrorStatus es = QvVxd::decode(f.data(), f.size(), c, reason);
            // The section tags are the only bytes whose change leaves a readable file: a renamed
            // section is skipped, and then a required one is missing.
            EXPECT_NE(es, Vstr::eOk) << "byte " << i << " bit " << bit;
            EXPECT_FALSE(reason.empty());
        }
    }
}

TEST(VxdContainer, Utf8ConversionRefusesMalformedInput) {
    std::wstring w;
    EXPECT_TRUE(QvVxd::fromUtf8(QvVxd::toUtf8(L"a\u00FC\u20AC\U0001F600"), w));
    EXPECT_EQ(w, L"a\u00FC\u20AC\U0001F600");
    for (const char* bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xE2\x82", "\x80", "\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(QvVxd::fromUtf8(bad, w));
    }
}

}  // namespace
