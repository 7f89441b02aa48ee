// The stored body and its record: carriers, the mended failure paths, the in-memory nodes and a
// check of the record against an independent zlib (Python's).

#include "sharedmodel/zeftbody.h"

#include <gtest/gtest.h>

#include <qvhost/dbdefs.h>
#include <qvhost/dbfiler.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sharedmodel/bodystream.h"
#include "sharedmodel/zeftzlib.h"

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using Bytes = std::vector<unsigned char>;

constexpr std::int32_t kMarker = 0x5A17C0DE;

Body Cylinder() {
    return Body::cylinder(OvkModeler::Line3d(Point3d(1, 2, 3), Vector3d(0, 0, 40)), 7.5, 24);
}

void ExpectSameSolid(const Body& got, const Body& want) {
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got.faceCount(), want.faceCount());
    EXPECT_EQ(got.vertexCount(), want.vertexCount());
    EXPECT_NEAR(got.volume(), want.volume(), 1e-9 * want.volume());
    EXPECT_TRUE(got.isValid());
}

// The body's record followed by an owner field, as an owner's dwgOutFields leaves it.
Bytes FileRecord(const ZeFTBody& body, int level = -1) {
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    EXPECT_EQ(body.dwgOutFields(&filer, level), Vstr::eOk);
    filer.writeInt32(kMarker);
    return filer.buffer();
}

Bytes RawSave(const Body& body) {
    QvDbMemoryFiler filer(QvDb::kUndoFiler);
    EXPECT_EQ(ZeFTBody(body).dwgOutFields(&filer), Vstr::eOk);
    return filer.buffer();
}

Bytes MakeRecord(std::uint32_t raw, std::uint32_t stored, const Bytes& bytes, bool marker = true) {
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    filer.writeUInt32(raw);
    filer.writeUInt32(stored);
    if (!bytes.empty()) {
        filer.writeBytes(bytes.data(), bytes.size());
    }
    if (marker) {
        filer.writeInt32(kMarker);
    }
    return filer.buffer();
}

struct ReadResult {
    Vstr::ErrorStatus status;
    Vstr::ErrorStatus filerStatus;
    bool markerRead;
};

// Reads the record into `body` and then the owner's field behind it.
ReadResult ReadRecord(const Bytes& bytes, ZeFTBody& body) {
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    filer.setBuffer(bytes);
    ReadResult r{};
    r.status = body.dwgInFields(&filer);
    r.filerStatus = filer.filerStatus();
    std::int32_t marker = 0;
    r.markerRead = filer.readInt32(&marker) == Vstr::eOk && marker == kMarker;
    return r;
}

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(ZeFTBodyTest, ValueSemanticsAndColours) {
    const Body cylinder = Cylinder();
    ZeFTBody a(cylinder);
    ZeFTBody b(a);
    ZeFTBody c;
    EXPECT_TRUE(c.isNull());
    c = b;
    a.GetBody().translate(Vector3d(100, 0, 0));  // copies are deep
    EXPECT_NEAR(b.GetBody().interval().lower.x, c.GetBody().interval().lower.x, 1e-9);
    EXPECT_GT(a.GetBody().interval().lower.x, c.GetBody().interval().upper.x);
    ZeFTBody d(static_cast<Body*>(nullptr));
    EXPECT_TRUE(d.isNull());
    Body box = Body::box(Point3d(), Vector3d(1, 2, 3));
    ZeFTBody e(&box);
    EXPECT_NEAR(e.Volume(), 6.0, 1e-12);
    EXPECT_TRUE(e.isValid());
    e.Init();
    EXPECT_TRUE(e.isNull());

    const int saved = ZeFTBody::GetDefaultColor();
    ZeFTBody::SetDefaultColor(0x1007);
    EXPECT_EQ(ZeFTBody::PatchDefaultColorByType(ZeFTBody::kMachCutByPolyline), 0x2007);
    EXPECT_EQ(ZeFTBody::GetDefaultColor(), 0x2007);
    ZeFTBody::SetDefaultColor(saved);
    EXPECT_EQ(ZeFTBody::GetDefaultColor(), saved);
    b.SetColor(0x4002);
    EXPECT_EQ(b.GetBody().faceList()->color(), 0x4002u);
}

TEST(ZeFTBodyTest, ArrayNewGivesNull) {
    EXPECT_EQ(ZeFTBody::operator new[](sizeof(ZeFTBody) * 4), nullptr);
    EXPECT_EQ(ZeFTBody::operator new[](sizeof(ZeFTBody), "file", 12), nullptr);
}

TEST(ZeFTBodyTest, FileFilerRoundTripIsCompressedAndFramed) {
    const Body cylinder = Cylinder();
    const Bytes record = FileRecord(ZeFTBody(cylinder));
    const Bytes raw = RawSave(cylinder);
    ASSERT_GE(record.size(), 12u);
    EXPECT_EQ(U32At(record, 0), raw.size());           // raw length
    EXPECT_EQ(U32At(record, 4) + 12u, record.size());  // stored length, then the marker
    EXPECT_LT(U32At(record, 4), U32At(record, 0));     // really compressed
    ZeFTBody back;
    const ReadResult r = ReadRecord(record, back);
    EXPECT_EQ(r.status, Vstr::eOk);
    EXPECT_TRUE(r.markerRead);
    ExpectSameSolid(back.GetBody(), cylinder);
}

TEST(ZeFTBodyTest, OtherFilersGetThePlainBytes) {
    const Body cylinder = Cylinder();
    for (QvDb::FilerType type : {QvDb::kUndoFiler, QvDb::kCopyFiler, QvDb::kDeepCloneFiler}) {
        QvDbMemoryFiler filer(type);
        ASSERT_EQ(ZeFTBody(cylinder).dwgOutFields(&filer), Vstr::eOk);
        EXPECT_EQ(filer.size(), U32At(FileRecord(ZeFTBody(cylinder)), 0)) << type;
        filer.writeInt32(kMarker);
        filer.rewind();
        ZeFTBody back;
        EXPECT_EQ(back.dwgInFields(&filer), Vstr::eOk);
        ExpectSameSolid(back.GetBody(), cylinder);
        std::int32_t marker = 0;
        EXPECT_EQ(filer.readInt32(&marker), Vstr::eOk);
        EXPECT_EQ(marker, kMarker);
    }
}

TEST(ZeFTBodyTest, LevelsAreClamped) {
    struct Case {
        int given, used;
    };
    for (const Case& c : {Case{-5, -1}, Case{42, 9}, Case{0, 0}, Case{6, 6}}) {
        const ZeFTMdlrCallbackZipUnzip carrier(nullptr, nullptr, c.given);
        EXPECT_EQ(carrier.level(), c.used) << c.given;
    }
    // Level 0 stores, 9 packs hard: both read back.
    const Body cylinder = Cylinder();
    for (int level : {-5, 0, 1, 9, 42}) {
        ZeFTBody back;
        EXPECT_EQ(ReadRecord(FileRecord(ZeFTBody(cylinder), level), back).status, Vstr::eOk);
        ExpectSameSolid(back.GetBody(), cylinder);
    }
}

TEST(ZeFTBodyTest, NullBodyRoundTrips) {
    ZeFTBody empty;
    ZeFTBody back(Cylinder());
    const ReadResult r = ReadRecord(FileRecord(empty), back);
    EXPECT_EQ(r.status, Vstr::eOk);
    EXPECT_TRUE(r.markerRead);
    EXPECT_TRUE(back.isNull());
}

TEST(ZeFTBodyTest, RecordOfTwoZeroLengthsIsNoBodyAndKeepsTheStreamInStep) {
    ZeFTBody back(Cylinder());
    const ReadResult r = ReadRecord(MakeRecord(0, 0, {}), back);
    EXPECT_EQ(r.status, Vstr::eOk);
    EXPECT_TRUE(r.markerRead);
    EXPECT_TRUE(back.isNull());
}

// Damaged records: status 153, the body as it was, and the owner's next field readable.
TEST(ZeFTBodyTest, DamagedRecordsAreRefusedAndTheOwnerReadsOn) {
    const Body cylinder = Cylinder();
    const Bytes good = FileRecord(ZeFTBody(cylinder));
    const std::uint32_t raw = U32At(good, 0);
    const std::uint32_t stored = U32At(good, 4);
    const Bytes zipped(good.begin() + 8, good.begin() + 8 + stored);
    Bytes flipped = zipped;
    for (std::size_t i = stored / 3; i < stored / 3 + 16; ++i) {
        flipped[i] ^= 0xA5;
    }
    const Bytes half(zipped.begin(), zipped.begin() + stored / 2);
    Bytes modellerBytes = RawSave(cylinder);
    modellerBytes[modellerBytes.size() / 2] ^= 0xFF;  // the modeller's own checksum catches it

    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"damaged stored bytes", MakeRecord(raw, stored, flipped)},
        {"truncated zlib stream", MakeRecord(raw, stored / 2, half)},
        {"raw length longer than the stream inflates", MakeRecord(raw + 10, stored, zipped)},
        {"raw length shorter than the stream inflates", MakeRecord(raw - 10, stored, zipped)},
        {"raw length beyond any inflation", MakeRecord(0xFFFFFFF0u, stored, zipped)},
        {"raw length 0", MakeRecord(0, stored, zipped)},
        {"stored length 0", MakeRecord(raw, 0, {})},
        {"modeller bytes damaged",
         MakeRecord(static_cast<std::uint32_t>(modellerBytes.size()),
                    static_cast<std::uint32_t>(modellerBytes.size()), modellerBytes)},
    };
    const Body box = Body::box(Point3d(), Vector3d(2, 3, 4));
    for (const Case& c : cases) {
        ZeFTBody owner(box);
        const ReadResult r = ReadRecord(c.record, owner);
        EXPECT_EQ(r.status, Vstr::eGeneralModelingFailure) << c.what;
        EXPECT_EQ(r.filerStatus, Vstr::eOk) << c.what;
        EXPECT_TRUE(r.markerRead) << c.what;
        EXPECT_NEAR(owner.Volume(), 24.0, 1e-9) << c.what;
    }
}

TEST(ZeFTBodyTest, StoredLengthBeyondTheStreamStopsTheFiler) {
    const Bytes good = FileRecord(ZeFTBody(Cylinder()));
    const std::uint32_t raw = U32At(good, 0);
    const std::uint32_t stored = U32At(good, 4);
    const Bytes zipped(good.begin() + 8, good.begin() + 8 + stored);
    for (std::uint32_t claimed : {stored + 5, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        ZeFTBody owner(Body::box(Point3d(), Vector3d(1, 1, 1)));
        const ReadResult r = ReadRecord(MakeRecord(raw, claimed, zipped, false), owner);
        EXPECT_NE(r.status, Vstr::eOk) << claimed;
        EXPECT_NE(r.filerStatus, Vstr::eOk) << claimed;
        EXPECT_NEAR(owner.Volume(), 1.0, 1e-12);
    }
    // Cut inside the lengths themselves.
    ZeFTBody owner(Body::box(Point3d(), Vector3d(1, 1, 1)));
    const ReadResult r = ReadRecord(Bytes(good.begin(), good.begin() + 6), owner);
    EXPECT_NE(r.status, Vstr::eOk);
    EXPECT_NEAR(owner.Volume(), 1.0, 1e-12);
}

TEST(ZeFTBodyTest, StoredEqualsRawIsReadAsUncompressed) {
    const Body cylinder = Cylinder();
    const Bytes raw = RawSave(cylinder);
    const auto n = static_cast<std::uint32_t>(raw.size());
    ZeFTBody back;
    const ReadResult r = ReadRecord(MakeRecord(n, n, raw), back);
    EXPECT_EQ(r.status, Vstr::eOk);
    EXPECT_TRUE(r.markerRead);
    ExpectSameSolid(back.GetBody(), cylinder);
}

TEST(ZeFTBodyTest, NodeRoundTripAndChecksum) {
    const Body cylinder = Cylinder();
    ZeFTBody::CompressedBody node;
    ASSERT_EQ(ZeFTBody(cylinder).dwgOutFields(&node), Vstr::eOk);
    ASSERT_NE(node.data, nullptr);
    EXPECT_EQ(node.rawLength, RawSave(cylinder).size());
    EXPECT_LT(node.storedLength, node.rawLength);
    EXPECT_EQ(node.crc(), static_cast<std::uint32_t>(ZEFTcrc32(0, node.data, node.storedLength)));
    EXPECT_NE(node.crc(), 0u);
    ZeFTBody back;
    EXPECT_EQ(back.dwgInFields(&node), Vstr::eOk);
    ExpectSameSolid(back.GetBody(), cylinder);

    // Bytes beyond the stored length are not part of the checksum.
    ZeFTBody::CompressedBody longer;
    longer.data = new unsigned char[node.storedLength + 8];
    std::memcpy(longer.data, node.data, node.storedLength);
    std::memset(longer.data + node.storedLength, 0x77, 8);
    longer.storedLength = node.storedLength;
    EXPECT_EQ(longer.crc(), node.crc());
}

TEST(ZeFTBodyTest, NodeWithoutDataIsRefused) {
    ZeFTBody::CompressedBody empty;
    ZeFTBody owner(Body::box(Point3d(), Vector3d(1, 1, 1)));
    EXPECT_EQ(owner.dwgInFields(&empty), Vstr::eGeneralModelingFailure);
    EXPECT_FALSE(owner.isNull());
    EXPECT_EQ(owner.dwgInFields(static_cast<ZeFTBody::CompressedBody*>(nullptr)),
              Vstr::eGeneralModelingFailure);
    EXPECT_EQ(owner.dwgOutFields(static_cast<ZeFTBody::CompressedBody*>(nullptr)),
              Vstr::eGeneralModelingFailure);
}

TEST(ZeFTBodyTest, NodeAssignmentTransfersAndLongChainsFreeIteratively) {
    ZeFTBody::CompressedBody source;
    ASSERT_EQ(ZeFTBody(Cylinder()).dwgOutFields(&source), Vstr::eOk);
    source.offset = 77;
    source.next = new ZeFTBody::CompressedBody;
    const unsigned char* data = source.data;
    ZeFTBody::CompressedBody target;
    target.data = new unsigned char[4];  // freed by the transfer
    target.storedLength = 4;
    target = source;
    EXPECT_EQ(target.data, data);
    EXPECT_EQ(target.offset, 77u);
    EXPECT_NE(target.next, nullptr);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.next, nullptr);

    // A chain far longer than the stack could recurse through.
    ZeFTBody::CompressedBody* head = new ZeFTBody::CompressedBody;
    ZeFTBody::CompressedBody* tail = head;
    for (int i = 0; i < 300000; ++i) {
        tail->next = new ZeFTBody::CompressedBody;
        tail = tail->next;
    }
    delete head;
}

// --- the record against Python's zlib ----------------------------------------------------------

class PythonZlibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access("/usr/bin/python3", X_OK) != 0) {
            GTEST_SKIP() << "python3 is not installed";
        }
        char pattern[] = "/tmp/zeftbodyXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static void Write(const std::string& path, const unsigned char* data, std::size_t n) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the script with the folder as its argument; answers its standard output.
    std::string Python(const std::string& script) const {
        const std::string scriptPath = Path("check.py");
        std::ofstream(scriptPath) << script;
        const std::string command = "/usr/bin/python3 " + scriptPath + " " + m_dir.string();
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
                out += buffer;
            }
            EXPECT_EQ(pclose(pipe), 0) << out;
        }
        return out;
    }

    std::filesystem::path m_dir;
};

TEST_F(PythonZlibTest, PythonInflatesOurRecordAndAgreesOnTheChecksum) {
    const Body cylinder = Cylinder();
    ZeFTBody::CompressedBody node;
    ASSERT_EQ(ZeFTBody(cylinder).dwgOutFields(&node), Vstr::eOk);
    Write(Path("stored.bin"), node.data, node.storedLength);
    const std::string out = Python(
        "import sys, zlib\n"
        "d = sys.argv[1]\n"
        "stored = open(d + '/stored.bin', 'rb').read()\n"
        "raw = zlib.decompress(stored)\n"
        "open(d + '/raw.bin', 'wb').write(raw)\n"
        "print(len(raw), zlib.crc32(stored) & 0xffffffff)\n");
    unsigned long length = 0;
    unsigned long crc = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lu %lu", &length, &crc), 2) << out;
    EXPECT_EQ(length, node.rawLength);
    EXPECT_EQ(crc, node.crc());
    EXPECT_EQ(Read(Path("raw.bin")), RawSave(cylinder));  // the plain stream, byte for byte
}

TEST_F(PythonZlibTest, RecordPythonCompressedRestoresTheSameSolid) {
    const Body solid = Body::box(Point3d(), Vector3d(30, 20, 10)) -=
        Body::cylinder(OvkModeler::Line3d(Point3d(15, 10, -1), Vector3d(0, 0, 12)), 4.0, 32);
    const Bytes raw = RawSave(solid);
    Write(Path("raw.bin"), raw.data(), raw.size());
    Python(
        "import sys, zlib\n"
        "d = sys.argv[1]\n"
        "open(d + '/packed.bin', 'wb').write(zlib.compress(open(d + '/raw.bin', 'rb').read(), "
        "6))\n");
    const Bytes packed = Read(Path("packed.bin"));
    ASSERT_FALSE(packed.empty());
    ZeFTBody back;
    const ReadResult r = ReadRecord(MakeRecord(static_cast<std::uint32_t>(raw.size()),
                                               static_cast<std::uint32_t>(packed.size()), packed),
                                    back);
    EXPECT_EQ(r.status, Vstr::eOk);
    EXPECT_TRUE(r.markerRead);
    ExpectSameSolid(back.GetBody(), solid);

    // The same bytes through a node.
    ZeFTBody::CompressedBody node;
    node.data = new unsigned char[packed.size()];
    std::memcpy(node.data, packed.data(), packed.size());
    node.storedLength = static_cast<std::uint32_t>(packed.size());
    node.rawLength = static_cast<std::uint32_t>(raw.size());
    ZeFTBody fromNode;
    EXPECT_EQ(fromNode.dwgInFields(&node), Vstr::eOk);
    ExpectSameSolid(fromNode.GetBody(), solid);
}

}  // namespace
