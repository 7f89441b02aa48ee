// Modeller body and multi-body values: copies, caches, transformation, filing and host solids.

#include <gtest/gtest.h>

#include <qvhost/dbfiler.h>

#include <cmath>
#include <memory>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/gebody.h"

namespace {

using OvkModeler::Point3d;
using OvkModeler::Vector3d;
using ZeftGe::Body;
using ZeftGe::MultiBody;

OvkModeler::Body Box(double x, double y, double z, const Point3d& at = Point3d()) {
    return OvkModeler::Body::box(at, Vector3d(x, y, z));
}

Body WithSegment(const OvkModeler::Body& solid) {
    Body body(solid);
    ZeftGe::SingleSegment3d seg;
    seg.SetLineSegment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0));
    body.SetRefSegment(seg);
    return body;
}

TEST(GeBody, ConstructionFlagsAndCopies) {
    const Body empty;
    EXPECT_TRUE(empty.IsNull());
    EXPECT_TRUE(empty.IsUpToDate());
    Body body(Box(1, 2, 3));
    EXPECT_FALSE(body.IsUpToDate());
    EXPECT_TRUE(body.IsValid());
    Body copy(body);
    copy.OvkModelerBody().translate(Vector3d(5, 0, 0));
    QvDbExtents a;
    QvDbExtents b;
    ASSERT_TRUE(body.GetExtents(a));
    ASSERT_TRUE(copy.GetExtents(b));
    EXPECT_DOUBLE_EQ(a.minPoint().x, 0.0);  // deep copy
    EXPECT_DOUBLE_EQ(b.minPoint().x, 5.0);
}

TEST(GeBody, MutableAccessDropsTheExtentsCache) {
    Body body(Box(1, 1, 1));
    QvDbExtents ext;
    ASSERT_TRUE(body.GetExtents(ext));
    body.OvkModelerBodyPtr()->translate(Vector3d(0, 0, 7));
    ASSERT_TRUE(body.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.minPoint().z, 7.0);
}

TEST(GeBody, TransformMovesBodyAndSegment) {
    Body body = WithSegment(Box(1, 1, 1));
    ASSERT_TRUE(body.Transform(QvGeMatrix3d::translation(QvGeVector3d(0, 3, 0))));
    QvDbExtents ext;
    ASSERT_TRUE(body.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.minPoint().y, 3.0);
    EXPECT_DOUBLE_EQ(body.GetRefSegment().GetFirstPoint().y, 3.0);
    body.Scale(2.0);
    ASSERT_TRUE(body.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.maxPoint().y, 8.0);
    EXPECT_DOUBLE_EQ(body.GetRefSegment().GetLastPoint().x, 20.0);
}

struct FilerCase {
    QvDb::FilerType type;
    bool bodyFiled;
};

class GeBodyFiling : public ::testing::TestWithParam<FilerCase> {};

TEST_P(GeBodyFiling, RoundTripByFilerType) {
    const FilerCase c = GetParam();
    const Body body = WithSegment(Box(4, 5, 6));
    QvDbMemoryFiler filer(c.type);
    ASSERT_EQ(body.dwgOutFields(&filer), Vstr::eOk);
    filer.writeInt32(4711);  // the owner's next field
    filer.rewind();
    Body read;
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    Qv::Int32 next = 0;
    filer.readInt32(&next);
    EXPECT_EQ(next, 4711);
    EXPECT_EQ(read.IsNull(), !c.bodyFiled);
    if (c.bodyFiled) {
        EXPECT_NEAR(read.OvkModelerBody().volume(), 120.0, 1e-9);
        EXPECT_TRUE(read.IsUpToDate());
    }
    EXPECT_DOUBLE_EQ(read.GetRefSegment().GetLastPoint().x, 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GeBodyFiling,
    ::testing::Values(FilerCase{QvDb::kFileFiler, true}, FilerCase{QvDb::kCopyFiler, true},
                      FilerCase{QvDb::kUndoFiler, true}, FilerCase{QvDb::kPageFiler, true},
                      FilerCase{QvDb::kDeepCloneFiler, true},
                      FilerCase{QvDb::kWblockCloneFiler, true}, FilerCase{QvDb::kBagFiler, false},
                      FilerCase{QvDb::kPurgeFiler, false}));

TEST(GeBodyFilingFaults, CompressedFilerStoresFewerBytesThanPlain) {
    const Body body(Box(4, 5, 6));
    QvDbMemoryFiler file(QvDb::kFileFiler);
    QvDbMemoryFiler undo(QvDb::kUndoFiler);
    ASSERT_EQ(body.dwgOutFields(&file), Vstr::eOk);
    ASSERT_EQ(body.dwgOutFields(&undo), Vstr::eOk);
    EXPECT_LT(file.size(), undo.size());
}

TEST(GeBodyFilingFaults, NewerVersionIsRefused) {
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    filer.writeInt32(4);
    filer.rewind();
    Body read(Box(1, 1, 1));
    EXPECT_EQ(read.dwgInFields(&filer), Vstr::eMakeMeProxy);
    EXPECT_FALSE(read.IsNull());
}

// Writes version 3 and a record header with the given lengths (and `bytes` bytes).
std::unique_ptr<QvDbMemoryFiler> Record(Qv::UInt32 raw, Qv::UInt32 stored, std::size_t bytes) {
    auto filer = std::make_unique<QvDbMemoryFiler>(QvDb::kFileFiler);
    filer->writeInt32(3);
    filer->writeUInt32(raw);
    filer->writeUInt32(stored);
    std::vector<unsigned char> junk(bytes, 0x5a);
    if (bytes > 0) {
        filer->writeBytes(junk.data(), junk.size());
    }
    filer->rewind();
    return filer;
}

TEST(GeBodyFilingFaults, CorruptRecordsGiveStatus153AndKeepTheBody) {
    struct Case {
        Qv::UInt32 raw;
        Qv::UInt32 stored;
        std::size_t bytes;
    };
    const Case cases[] = {
        {1000, 200, 50},          // truncated
        {0xFFFFFFF0u, 16, 16},    // raw length beyond any body
        {1000, 0x7FFFFFFFu, 10},  // stored length the stream cannot hold
        {500, 100, 100},          // not a zlib stream
        {64, 64, 64},             // stored = raw but not a modeller record
    };
    for (const Case& c : cases) {
        auto filer = Record(c.raw, c.stored, c.bytes);
        Body read(Box(1, 2, 3));
        EXPECT_EQ(read.dwgInFields(filer.get()), Vstr::eGeneralModelingFailure) << c.raw;
        EXPECT_NEAR(read.OvkModelerBody().volume(), 6.0, 1e-12);
    }
}

TEST(GeBodyFilingFaults, NullBodyWritesTwoZeroLengths) {
    const Body none;
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    ASSERT_EQ(none.dwgOutFields(&filer), Vstr::eOk);
    filer.writeInt32(99);
    filer.rewind();
    Body read(Box(1, 1, 1));
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(read.IsNull());
    Qv::Int32 next = 0;
    filer.readInt32(&next);
    EXPECT_EQ(next, 99);
}

TEST(GeBodyFilingFaults, VersionOneIsReadFromThePlainStream) {
    const OvkModeler::Body solid = Box(2, 2, 2);
    QvDbMemoryFiler plain(QvDb::kUndoFiler);
    Body(solid).dwgOutFields(&plain);
    // Version 1 record: the version, then the plain bytes, no segment.
    const std::vector<unsigned char>& bytes = plain.buffer();
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    filer.writeInt32(1);
    filer.writeBytes(bytes.data() + 4, bytes.size() - 4);
    filer.rewind();
    Body read;
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_NEAR(read.OvkModelerBody().volume(), 8.0, 1e-12);
}

TEST(MultiBody, CountsErasingAndSingleBody) {
    MultiBody multi;
    EXPECT_EQ(multi.BodyCount(), 1);
    EXPECT_NE(multi.GetBody(0), nullptr);
    EXPECT_EQ(multi.GetBody(-1), nullptr);
    multi.SetBodyCount(3);
    multi.GetBody(0)->OvkModelerBody() = Box(1, 1, 1);
    multi.EraseBody(3);
    multi.EraseBody(-1);
    EXPECT_EQ(multi.BodyCount(), 3);
    multi.EraseBody(1);
    EXPECT_EQ(multi.BodyCount(), 2);
    EXPECT_FALSE(multi.SingleBody().IsNull());
    EXPECT_EQ(multi.BodyCount(), 1);
    multi.SetBodyCount(0);
    EXPECT_TRUE(multi.IsNull());
    EXPECT_TRUE(multi.IsValid());
    EXPECT_TRUE(multi.IsUpToDate());
    QvDbExtents ext;
    EXPECT_FALSE(multi.GetExtents(ext));
}

TEST(MultiBody, DeepCopyAndFilingRoundTrip) {
    MultiBody multi;
    multi.SingleBody().OvkModelerBody() = Box(1, 1, 1);
    multi.AppendBody(new Body(Box(2, 2, 2, Point3d(5, 0, 0))));
    MultiBody copy(multi);
    copy.GetBody(1)->OvkModelerBody().translate(Vector3d(0, 0, 1));
    QvDbExtents ext;
    ASSERT_TRUE(multi.GetExtents(ext));
    EXPECT_DOUBLE_EQ(ext.maxPoint().z, 2.0);

    for (QvDb::FilerType type : {QvDb::kFileFiler, QvDb::kUndoFiler}) {
        QvDbMemoryFiler filer(type);
        ASSERT_EQ(multi.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        MultiBody read;
        ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
        ASSERT_EQ(read.BodyCount(), 2);
        EXPECT_NEAR(read.GetBody(1)->OvkModelerBody().volume(), 8.0, 1e-12);
    }
    QvDbMemoryFiler bag(QvDb::kBagFiler);
    ASSERT_EQ(multi.dwgOutFields(&bag), Vstr::eOk);
    EXPECT_EQ(bag.size(), 2u);  // only the version
}

TEST(MultiBody, CountTheStreamCannotHoldIsRefused) {
    QvDbMemoryFiler filer(QvDb::kFileFiler);
    filer.writeInt16(1);
    filer.writeInt32(50000000);
    filer.writeInt32(0);
    filer.rewind();
    MultiBody read;
    EXPECT_NE(read.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(read.BodyCount(), 1);  // unchanged
}

TEST(MultiBody, InterferenceOfPairs) {
    MultiBody a;
    a.SingleBody().OvkModelerBody() = Box(1, 1, 1);
    MultiBody touching;
    touching.SingleBody().OvkModelerBody() = Box(1, 1, 1, Point3d(1, 0, 0));
    MultiBody apart;
    apart.SingleBody().OvkModelerBody() = Box(1, 1, 1, Point3d(5, 0, 0));
    MultiBody both(apart);
    both.AppendBody(new Body(Box(1, 1, 1, Point3d(0.5, 0.5, 0.5))));
    EXPECT_EQ(a.Interfere(apart), ZeftGe::eNoInterference);
    EXPECT_EQ(a.Interfere(touching), ZeftGe::eTouch);
    EXPECT_EQ(a.Interfere(both), ZeftGe::eInterfere);
}

// --- host solids --------------------------------------------------------------------------------

double SolidVolume(const QvDb3dSolid& solid) {
    double volume = 0.0;
    EXPECT_EQ(solid.getVolume(volume), Vstr::eOk);
    return volume;
}

// A box whose first edge no longer answers its partner: not null, but no sound solid.
OvkModeler::Body BrokenBox() {
    OvkModeler::Body box = Box(1, 1, 1);
    box.faceList()->edgeLoop()->setPartner(nullptr);
    return box;
}

TEST(GeBodySolid, BodyBecomesAnEqualHostSolid) {
    const Body body(Box(1, 2, 3, Point3d(4, 0, 0)));
    const std::unique_ptr<QvDb3dSolid> solid = body.MakeOvk();
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->isValidSolid());
    EXPECT_EQ(solid->numFaces(), 6);
    EXPECT_NEAR(SolidVolume(*solid), 6.0, 1e-9);
    QvDbExtents ext;
    ASSERT_EQ(solid->getGeomExtents(ext), Vstr::eOk);
    EXPECT_NEAR(ext.minPoint().x, 4.0, 1e-9);
    EXPECT_FALSE(body.IsNull());  // the body keeps its solid
}

TEST(GeBodySolid, NullOrUnsoundBodyGivesNoSolid) {
    EXPECT_EQ(Body().MakeOvk(), nullptr);
    EXPECT_EQ(Body(BrokenBox()).MakeOvk(), nullptr);
}

TEST(GeBodySolid, MultiBodyUnitesItsBodies) {
    struct Case {
        const char* name;
        std::vector<OvkModeler::Body> bodies;
        double volume;  // < 0: no solid
    };
    const std::vector<Case> cases = {
        {"apart", {Box(1, 1, 1), Box(2, 1, 1, Point3d(5, 0, 0))}, 3.0},
        {"overlapping", {Box(2, 2, 2), Box(2, 2, 2, Point3d(1, 0, 0))}, 12.0},
        {"null bodies add nothing", {OvkModeler::Body(), Box(1, 1, 1), OvkModeler::Body()}, 1.0},
        {"only null bodies", {OvkModeler::Body(), OvkModeler::Body()}, -1.0},
        {"no bodies", {}, -1.0},
        // Leaving the unsound body out would pass a part for the whole.
        {"an unsound body", {Box(1, 1, 1), BrokenBox()}, -1.0},
    };
    for (const Case& c : cases) {
        MultiBody multi;
        multi.SetBodyCount(0);
        for (const OvkModeler::Body& b : c.bodies) {
            multi.AppendBody(new Body(b));
        }
        const std::unique_ptr<QvDb3dSolid> solid = multi.MakeOvk();
        if (c.volume < 0.0) {
            EXPECT_EQ(solid, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(solid, nullptr) << c.name;
        EXPECT_NEAR(SolidVolume(*solid), c.volume, 1e-9) << c.name;
        EXPECT_TRUE(solid->isValidSolid()) << c.name;
    }
}

}  // namespace
