// The representor: its frame (makeUniform and the setters), attributes, filing, erasing with its
// data object, drag clones and the drawing helpers.

#include <gtest/gtest.h>

#include <cmath>

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/girecord.h>
#include <qvhost/qved.h>
#include <testing/commandline.h>

#include "kernel_support.h"

namespace {

QvGeMatrix3d Frame(QvGeVector3d x, QvGeVector3d y, QvGeVector3d z,
                   QvGePoint3d o = QvGePoint3d(1, 2, 3)) {
    QvGeMatrix3d m;
    m.setCoordSystem(o, x, y, z);
    return m;
}

QvGeVector3d Axis(const QvGeMatrix3d& m, unsigned c) {
    return QvGeVector3d(m(0, c), m(1, c), m(2, c));
}

TEST(MakeUniform, CommonLengthIsTheOneClosestToOne) {
    struct Case {
        double lx, ly, lz, s;
    };
    for (const Case& c :
         {Case{2, 1.5, 0.8, 0.8}, Case{0.5, 1.5, 3, 1.5}, Case{1, 2, 3, 1}, Case{3, 3, 1.2, 1.2}}) {
        QvGeMatrix3d m =
            Frame(QvGeVector3d(c.lx, 0, 0), QvGeVector3d(0, c.ly, 0), QvGeVector3d(0, 0, c.lz));
        EXPECT_TRUE(ZeFTRepresentor::makeUniform(m, QvGeContext::gTol));
        for (unsigned axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(Axis(m, axis).length(), c.s, 1e-12) << c.lx << " " << c.ly << " " << c.lz;
        }
        EXPECT_NEAR(m(0, 3), 1, 1e-12);
        EXPECT_NEAR(m(2, 3), 3, 1e-12);
    }
}

TEST(MakeUniform, ZeroAxisGivesTheWorldAxesAndUniformIsLeftAlone) {
    QvGeMatrix3d m = Frame(QvGeVector3d(0, 0, 0), QvGeVector3d(0, 5, 0), QvGeVector3d(1, 0, 1));
    EXPECT_TRUE(ZeFTRepresentor::makeUniform(m, QvGeContext::gTol));
    EXPECT_TRUE(
        m.isEqualTo(Frame(QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0), QvGeVector3d(0, 0, 1))));
    QvGeMatrix3d uniform =
        Frame(QvGeVector3d(0, 2, 0), QvGeVector3d(-2, 0, 0), QvGeVector3d(0, 0, 2));
    const QvGeMatrix3d before = uniform;
    EXPECT_FALSE(ZeFTRepresentor::makeUniform(uniform, QvGeContext::gTol));
    EXPECT_TRUE(uniform.isEqualTo(before));
}

TEST(MakeUniform, AShearKeepsTheSideOfYAndTheHandedness) {
    for (const double zSign : {1.0, -1.0}) {
        QvGeMatrix3d m =
            Frame(QvGeVector3d(1, 0, 0), QvGeVector3d(0.5, 1, 0), QvGeVector3d(0, 0, zSign));
        const bool right = ZeFTRepresentor::isRightHanded(m);
        EXPECT_TRUE(ZeFTRepresentor::makeUniform(m, QvGeContext::gTol));
        EXPECT_TRUE(m.isUniScaledOrtho());
        EXPECT_GT(Axis(m, 1).y, 0.0);
        EXPECT_NEAR(Axis(m, 1).x, 0.0, 1e-12);
        EXPECT_EQ(ZeFTRepresentor::isRightHanded(m), right);
    }
}

TEST(MakeUniform, NoNumberThatIsNotFiniteReachesTheFrame) {
    QvGeMatrix3d m;
    m(0, 0) = std::nan("");
    EXPECT_TRUE(ZeFTRepresentor::makeUniform(m, QvGeContext::gTol));
    EXPECT_TRUE(m.isEqualTo(QvGeMatrix3d()));
}

class RepresentorTest : public KernelTest {};

TEST_F(RepresentorTest, DirectionNormalAndUcsDirection) {
    TMdlPart rep;
    EXPECT_TRUE(rep.GetConstOCS().isEqualTo(QvGeMatrix3d()));
    EXPECT_FALSE(rep.isOCSModified());
    EXPECT_TRUE(rep.isNeedUpdate());
    EXPECT_TRUE(rep.getDOId().isNull());

    rep.SetOrigin(QvGePoint3d(5, 0, 0));
    rep.SetDirection(QvGeVector3d(0, 1, 0));
    EXPECT_TRUE(rep.GetDirection().isEqualTo(QvGeVector3d(0, 1, 0)));
    EXPECT_TRUE(rep.GetNormal().isEqualTo(QvGeVector3d(0, 0, 1)));
    rep.SetNormal(QvGeVector3d(0, 0, 1));
    EXPECT_TRUE(rep.GetDirection().isEqualTo(QvGeVector3d(1, 0, 0)));  // the direction is forgotten
    EXPECT_TRUE(rep.GetOrigin().isEqualTo(QvGePoint3d(5, 0, 0)));

    rep.SetDirection(QvGeVector3d(1, 0, 1));  // turned about Z, then about Y
    EXPECT_TRUE(rep.GetDirection().isEqualTo(QvGeVector3d(1, 0, 1).normal()));

    rep.SetOrientation(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, 1));
    EXPECT_TRUE(rep.GetConstOCS().isUniScaledOrtho());

    struct Case {
        QvGeVector3d d, x, z;
    };
    for (const Case& c :
         {Case{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Case{{0, 0, 2}, {0, 0, 1}, {0, 1, 0}},
          Case{{0, 3, 0}, {0, 1, 0}, {0, 0, 1}}}) {
        rep.SetUCSDirection(QvGePoint3d(1, 1, 1), c.d);
        EXPECT_TRUE(rep.GetDirection().isEqualTo(c.x));
        EXPECT_TRUE(rep.GetNormal().isEqualTo(c.z)) << c.d.x << c.d.y << c.d.z;
    }
}

TEST_F(RepresentorTest, AttributeTable) {
    TMdlPart rep;
    rep.SetOCS(Frame(QvGeVector3d(0, 1, 0), QvGeVector3d(-1, 0, 0), QvGeVector3d(0, 0, 1),
                     QvGePoint3d(4, 5, 6)));
    EXPECT_EQ(rep.GetAttribute(604, 0), static_cast<KdIAttribute*>(&rep));
    EXPECT_EQ(rep.GetAttribute(777, 0), nullptr);
    struct Case {
        int row, column;
        bool ok;
        double value;
    };
    for (const Case& c : {Case{2, 3, true, 6}, Case{0, 0, true, 0}, Case{1, 0, true, 1},
                          Case{4, 0, false, 0}, Case{0, -1, false, 0}, Case{-1, 2, false, 0}}) {
        KdIAttribute* attr = rep.GetAttribute(605, c.row);
        ASSERT_NE(attr, nullptr);
        double v = -99;
        EXPECT_EQ(attr->GetValue(7010, v, c.column), c.ok) << c.row << "," << c.column;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
        EXPECT_EQ(attr->SetValue(7010, 7.5, c.column), c.ok);
    }
    QvGePoint3d p;
    EXPECT_TRUE(rep.GetValue(7012, p, 0));
    EXPECT_TRUE(rep.SetValue(7013, QvGePoint3d(0, 0, 1), 0));
    EXPECT_TRUE(rep.SetValue(7014, QvGePoint3d(0, 1, 0), 0));
    EXPECT_TRUE(rep.GetValue(7014, p, 0));
    EXPECT_TRUE(p.isEqualTo(QvGePoint3d(0, 1, 0)));
    QvGeMatrix3d m;
    EXPECT_FALSE(rep.GetValue(8345, m, 0));
    EXPECT_TRUE(rep.SetValue(8345, QvGeMatrix3d::translation(QvGeVector3d(1, 0, 0)), 0));
    EXPECT_FALSE(rep.SetValue(7010, m, 0));
}

TEST_F(RepresentorTest, FilingRebindsAndOlderNewerVersions) {
    TPart* part = PostPart(QvGePoint3d(3, 0, 0));
    TMdlPart* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForRead), Vstr::eOk);
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(rep->dwgOutFields(&filer), Vstr::eOk);
    QvDbMemoryFiler base(QvDb::kCopyFiler, db());
    ASSERT_EQ(rep->ZeFTDbEntity::dwgOutFields(&base), Vstr::eOk);
    rep->close();
    filer.rewind();
    TMdlPart copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(copy.GetDO(), part);
    EXPECT_TRUE(copy.GetOrigin().isEqualTo(QvGePoint3d(3, 0, 0)));
    EXPECT_EQ(copy.GetStoredVersion(), 1);

    for (const Qv::UInt16 version : {Qv::UInt16(0), Qv::UInt16(2)}) {
        QvDbMemoryFiler f(QvDb::kCopyFiler, db());
        f.setBuffer(base.buffer());
        f.seek(0, QvDb::kSeekFromEnd);
        f.writeUInt16(version);
        f.writeUInt16(1);  // the model representor's version
        f.rewind();
        TMdlPart old;
        if (version == 0) {
            EXPECT_EQ(old.dwgInFields(&f), Vstr::eOk);
            EXPECT_TRUE(old.getDOId().isNull());
            EXPECT_TRUE(old.GetConstOCS().isEqualTo(QvGeMatrix3d()));
        } else {
            EXPECT_EQ(old.dwgInFields(&f), Vstr::eMakeMeProxy);
        }
    }
}

TEST_F(RepresentorTest, ErasingTheLastLiveRepresentorErasesTheDataObject) {
    ServiceDoubles services;
    TPart* part = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    ZeFTDwgRepresentor* dwg = open->CreateDwgRep();
    ASSERT_TRUE(dwg->PostToDatabase(db()));
    open->close();

    // The drawing representor first, then the model one: the second erase is of the last live.
    for (const QvDbObjectId id : {part->RepIdAt(1), part->RepIdAt(0)}) {
        EXPECT_FALSE(part->isErased());
        ZeFTRepresentor* rep = nullptr;
        ASSERT_EQ(qvdbOpenObject(rep, id, QvDb::kForWrite), Vstr::eOk);
        ASSERT_EQ(rep->erase(true), Vstr::eOk);
        rep->close();
    }
    EXPECT_TRUE(part->isErased());

    ZeFTRepresentor* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite, true), Vstr::eOk);
    ASSERT_EQ(rep->erase(false), Vstr::eOk);
    rep->close();
    EXPECT_TRUE(part->isErased());  // unerasing a representor leaves its data object
}

TEST_F(RepresentorTest, ErasingIsRefusedWithoutStateServiceOrByThePosition) {
    TPart* part = PostPart();
    ZeFTRepresentor* rep = nullptr;
    {
        ServiceDoubles none(false, false);
        ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
        EXPECT_EQ(rep->erase(true), Vstr::eNotApplicable);
        rep->close();
    }
    ServiceDoubles refusing;
    refusing.position->answer = false;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
    EXPECT_EQ(rep->erase(true), Vstr::eNotApplicable);
    rep->close();
    EXPECT_FALSE(part->isErased());
    EXPECT_FALSE(part->RepIdAt(0).isErased());

    TMdlPart loose;
    EXPECT_EQ(loose.eraseAlone(true), Vstr::eNotInDatabase);
}

TEST_F(RepresentorTest, ClosingAMovedRepresentorTellsItsDataObjectOnce) {
    TPart* part = PostPart();
    const int before = part->modifiedCalls;
    TMdlPart* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
    rep->SetOrigin(QvGePoint3d(1, 1, 1));
    rep->close();
    EXPECT_EQ(part->modifiedCalls, before + 1);

    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
    rep->setNeedUpdate(false);
    rep->SetOrigin(QvGePoint3d(2, 1, 1));
    rep->close();
    EXPECT_EQ(part->modifiedCalls, before + 1);
    EXPECT_FALSE(rep->isOCSModified());
}

TEST_F(RepresentorTest, DragCloneOwnsAPrivateDataObject) {
    TPart* part = PostPart();
    TMdlPart* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
    EXPECT_TRUE(rep->cloneMeForDragging());
    std::unique_ptr<QvRxObject> clone(rep->clone());
    rep->close();
    auto* dragged = TMdlPart::cast(clone.get());
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(dragged->GetDO(), nullptr);
    EXPECT_NE(dragged->GetDO(), part);
    EXPECT_TRUE(dragged->GetIsClonedForDragging());
    EXPECT_FALSE(dragged->GetDO()->IsActual());
    // Freed with the clone: the sanitizers see any leak.
}

TEST_F(RepresentorTest, DrawingHelpers) {
    TPart* part = PostPart(QvGePoint3d(10, 0, 0));
    part->box = QvDbExtents(QvGePoint3d(-5, -5, 0), QvGePoint3d(-1, 10, 2));
    TMdlPart* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForRead), Vstr::eOk);
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    rep->DrawOCS(&draw);
    const auto lines = recording.ofKind(QvGiPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->points[1].x, 1.0, 1e-12);
    EXPECT_NEAR(lines[1]->points[1].y, 10.0, 1e-12);
    EXPECT_NEAR(lines[2]->points[1].z, 2.0, 1e-12);
    EXPECT_EQ(lines[0]->traits.colorIndex(), 1);
    EXPECT_EQ(lines[2]->traits.colorIndex(), 5);

    recording.clear();
    rep->DrawExtentsBox(&draw, 2);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolyline), 6);

    QvGePoint3dArray grips;
    QvDbIntArray modes, ids;
    EXPECT_EQ(rep->getGripPoints(grips, modes, ids), Vstr::eOk);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_TRUE(grips[0].isEqualTo(QvGePoint3d(10, 0, 0)));

    vxtest::CommandLine out;
    rep->list();
    rep->close();
    EXPECT_TRUE(out.printed(L"Representor - TMdlPart"));
    EXPECT_TRUE(out.printed(L"DataObject - TPart"));
    EXPECT_TRUE(out.printed(L"Number of representors: 1"));
    EXPECT_TRUE(out.printed(L"Owner: ZeFTDOKeeper"));
}

TEST_F(RepresentorTest, DrawPolylineDrawsArcsThroughTheirMiddle) {
    TMdlPart rep;
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    QvDbPolyline single;
    single.addVertexAt(0, QvGePoint2d(0, 0));
    rep.DrawPolyline(single, &draw);
    EXPECT_TRUE(recording.empty());

    QvDbPolyline closed;
    closed.addVertexAt(0, QvGePoint2d(0, 0));
    closed.addVertexAt(1, QvGePoint2d(2, 0), 1.0);
    closed.addVertexAt(2, QvGePoint2d(2, 2));
    closed.setClosed(true);
    rep.DrawPolyline(closed, &draw);
    EXPECT_EQ(recording.count(QvGiPrimitive::kCircularArc), 1);
    EXPECT_EQ(recording.count(QvGiPrimitive::kPolyline), 2);
}

}  // namespace
