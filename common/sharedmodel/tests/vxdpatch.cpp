#include "vxdpatch.h"

#include <qvhost/dbfile.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/qvut.h>

#include <gtest/gtest.h>

#include "sharedmodel/classreg.h"

namespace vxdpatch {

void registerRootClasses() {
    for (const ZeFTClassRegistration& entry : ZeFTRootClasses()) entry.rxInit();
}

std::vector<std::uint8_t> encode(const QvDbDatabase& db) {
    std::vector<std::uint8_t> bytes;
    std::wstring message;
    const Vstr::ErrorStatus es = qvdbEncodeVxd(&db, bytes, &message);
    EXPECT_EQ(es, Vstr::eOk) << qvutToUtf8(message);
    return bytes;
}

std::unique_ptr<QvDbDatabase> decode(const std::vector<std::uint8_t>& bytes,
                                     Vstr::ErrorStatus* status, bool expectFailure) {
    auto db = std::make_unique<QvDbDatabase>(false);
    std::wstring message;
    const Vstr::ErrorStatus es =
        qvdbDecodeVxd(db.get(), bytes.data(), bytes.size(), L"(fixture)", &message);
    if (status)
        *status = es;
    if (es != Vstr::eOk) {
        if (!expectFailure)
            ADD_FAILURE() << qvutToUtf8(message);
        return nullptr;
    }
    return db;
}

namespace {

QvVxd::Contents decoded(const std::vector<std::uint8_t>& file) {
    QvVxd::Contents contents;
    std::string reason;
    EXPECT_EQ(QvVxd::decode(file.data(), file.size(), contents, reason), Vstr::eOk) << reason;
    return contents;
}

}  // namespace

std::vector<std::uint8_t> patchObjects(const std::vector<std::uint8_t>& file,
                                       const std::wstring& className,
                                       const std::function<void(std::vector<std::uint8_t>&)>& patch,
                                       int* count) {
    const QvVxd::Contents contents = decoded(file);
    QvVxd::Writer writer;
    writer.setHandseed(contents.handseed);
    for (const QvVxd::HeaderValue& v : contents.header) writer.addHeaderValue(v);
    for (const QvVxd::ClassEntry& c : contents.classes) (void)writer.addClass(c);
    int patched = 0;
    for (const QvVxd::ObjectEntry& o : contents.objects) {
        std::vector<std::uint8_t> filing(contents.data(o), contents.data(o) + o.dataLength);
        if (contents.classes.at(o.classIndex).name == className) {
            patch(filing);
            ++patched;
        }
        std::vector<std::uint8_t>& out =
            writer.beginObject(o.handle, o.classIndex, o.ownerHandle, o.flags);
        out.insert(out.end(), filing.begin(), filing.end());
        EXPECT_TRUE(writer.endObject());
    }
    if (count)
        *count = patched;
    return writer.finish();
}

std::vector<std::uint8_t> filingOf(const std::vector<std::uint8_t>& file,
                                   const std::wstring& className) {
    const QvVxd::Contents contents = decoded(file);
    for (const QvVxd::ObjectEntry& o : contents.objects)
        if (contents.classes.at(o.classIndex).name == className)
            return std::vector<std::uint8_t>(contents.data(o), contents.data(o) + o.dataLength);
    return {};
}

void putI16(std::vector<std::uint8_t>& bytes, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
}

void putU32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void putI32(std::vector<std::uint8_t>& bytes, std::int32_t v) {
    putU32(bytes, static_cast<std::uint32_t>(v));
}

void putStr(std::vector<std::uint8_t>& bytes, const std::string& utf8) {
    putU32(bytes, static_cast<std::uint32_t>(utf8.size()));
    bytes.insert(bytes.end(), utf8.begin(), utf8.end());
}

void putPlainObjectBase(std::vector<std::uint8_t>& bytes) {
    putI16(bytes, 1);                 // base version
    bytes.insert(bytes.end(), 8, 0);  // owner
    putU32(bytes, 0);                 // persistent reactors
    bytes.insert(bytes.end(), 8, 0);  // extension dictionary
    putU32(bytes, 0);                 // extended data
}

std::unique_ptr<QvDbMemoryFiler> fileReader(std::vector<std::uint8_t> bytes, QvDbDatabase* db) {
    auto filer = std::make_unique<QvDbMemoryFiler>(QvDb::kFileFiler, db);
    filer->setBuffer(std::move(bytes));
    return filer;
}

}  // namespace vxdpatch
