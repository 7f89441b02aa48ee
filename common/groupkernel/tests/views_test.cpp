// Model representors (posting, clipping, the monitor and the transform locks) and drawing
// representors (view types, transformation, scale, extents, filing, viewport drawing).

#include <gtest/gtest.h>

#include <qvhost/dbfiler.h>
#include <qvhost/girecord.h>
#include <qvhost/qved.h>
#include <sharedmodel/options.h>

#include "kernel_support.h"

namespace {

class ViewsTest : public KernelTest {
  protected:
    void SetClipping(bool on, double front, double back) {
        ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
        ASSERT_NE(options, nullptr);
        ZeFTOptions::CClipping clipping;
        clipping.on = on;
        clipping.frontDistance = front;
        clipping.backDistance = back;
        options->SetClippingSettings(clipping);
        options->close();
    }
    void SetLocks(bool x, bool y, bool z) {
        ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
        ASSERT_NE(options, nullptr);
        options->SetTransformLockX(x);
        options->SetTransformLockY(y);
        options->SetTransformLockZ(z);
        options->close();
    }
    // Transforms the part's model representor; answers the status and the origin after.
    Vstr::ErrorStatus Move(TPart* part, const QvGeMatrix3d& m, QvGePoint3d& origin) {
        TMdlPart* rep = nullptr;
        EXPECT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForWrite), Vstr::eOk);
        const Vstr::ErrorStatus es = rep->transformBy(m);
        origin = rep->GetOrigin();
        rep->close();
        return es;
    }
};

TEST_F(ViewsTest, ClipPushAndPop) {
    TMdlPart rep;
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    SetClipping(true, 100, 50);
    rep.pushClipping(&draw);
    ASSERT_EQ(recording.clipBoundariesPushed().size(), 1u);
    const QvGiClipBoundary& b = recording.clipBoundariesPushed()[0];
    EXPECT_TRUE(b.m_bClippingFront);
    EXPECT_TRUE(b.m_bClippingBack);
    EXPECT_DOUBLE_EQ(b.m_dFrontClipZ, 100);
    EXPECT_DOUBLE_EQ(b.m_dBackClipZ, -50);
    EXPECT_FALSE(b.m_bDrawBoundary);
    EXPECT_TRUE(ZeFTMdlRepresentor::IsClipActive());
    rep.pushClipping(&draw);  // a second push ends the first
    EXPECT_EQ(recording.clipBoundariesPopped(), 1);
    EXPECT_EQ(recording.clipBoundariesPushed().size(), 2u);
    rep.popClipping(&draw);
    EXPECT_EQ(recording.clipBoundariesPopped(), 2);
    EXPECT_FALSE(ZeFTMdlRepresentor::IsClipActive());
    rep.popClipping(&draw);  // flag clear: nothing
    EXPECT_EQ(recording.clipBoundariesPopped(), 2);

    // A boundary pushed by someone else is not popped by the first push.
    QvGiClipBoundary other;
    other.m_aptPoints.append(QvGePoint2d(0, 0));
    other.m_aptPoints.append(QvGePoint2d(1, 1));
    draw.rawGeometry()->pushClipBoundary(&other);
    rep.pushClipping(&draw);
    EXPECT_EQ(recording.clipBoundariesPopped(), 2);
    rep.popClipping(&draw);

    draw.settings().regenType = kQvGiHideOrShadeCommand;
    const std::size_t pushes = recording.clipBoundariesPushed().size();
    rep.pushClipping(&draw);
    EXPECT_EQ(recording.clipBoundariesPushed().size(), pushes);

    draw.settings().regenType = kQvGiStandardDisplay;
    SetClipping(false, 100, 50);
    rep.pushClipping(&draw);
    EXPECT_EQ(recording.clipBoundariesPushed().size(), pushes);
}

TEST_F(ViewsTest, MonitorAnswers) {
    ServiceDoubles services(true, true, true);
    TPart* part = PostPart();
    struct Case {
        ZeFSAssemblyMonitorServiceI::eExist answer;
        Vstr::ErrorStatus status;
        double x;
        int registered;
    };
    const Case cases[] = {{ZeFSAssemblyMonitorServiceI::kInSet, Vstr::eTransformHandedOn, 0, 0},
                          {ZeFSAssemblyMonitorServiceI::kNotInSet, Vstr::eOk, 100, 1},
                          {ZeFSAssemblyMonitorServiceI::kNoSelection, Vstr::eOk, 200, 1}};
    for (const Case& c : cases) {
        services.monitor->answer = c.answer;
        QvGePoint3d origin;
        EXPECT_EQ(Move(part, QvGeMatrix3d::translation(QvGeVector3d(100, 0, 0)), origin), c.status);
        EXPECT_DOUBLE_EQ(origin.x, c.x);
        EXPECT_EQ(services.monitor->registered, c.registered);
    }
}

TEST_F(ViewsTest, LocksCancelLockedAxesOfDragsAndSelections) {
    ServiceDoubles services(true, true, true);
    TPart* part = PostPart();
    SetLocks(false, false, true);
    QvGePoint3d origin;
    services.monitor->answer = ZeFSAssemblyMonitorServiceI::kNoSelection;
    {
        TMdlPart* rep = nullptr;
        ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForRead), Vstr::eOk);
        TMdlPart source(*rep);
        rep->close();
        source.cloneMeForDragging();
        std::unique_ptr<QvRxObject> made(source.clone());
        auto* dragged = TMdlPart::cast(made.get());
        ASSERT_NE(dragged, nullptr);
        ASSERT_EQ(dragged->transformBy(QvGeMatrix3d::translation(QvGeVector3d(10, 20, 30))),
                  Vstr::eOk);
        EXPECT_TRUE(dragged->GetOrigin().isEqualTo(QvGePoint3d(10, 20, 0)));
    }
    ASSERT_EQ(Move(part, QvGeMatrix3d::translation(QvGeVector3d(10, 20, 0)), origin), Vstr::eOk);

    // Not a drag and no selection: free.
    ASSERT_EQ(Move(part, QvGeMatrix3d::translation(QvGeVector3d(0, 0, 5)), origin), Vstr::eOk);
    EXPECT_TRUE(origin.isEqualTo(QvGePoint3d(10, 20, 5)));

    // A rotation passes unchanged for a member of a registered selection.
    SetLocks(true, false, false);
    services.monitor->answer = ZeFSAssemblyMonitorServiceI::kNotInSet;
    ASSERT_EQ(Move(part, QvGeMatrix3d::rotation(1.5707963267948966, QvGeVector3d(0, 0, 1)), origin),
              Vstr::eOk);
    EXPECT_TRUE(origin.isEqualTo(QvGePoint3d(-20, 10, 5)));
}

TEST_F(ViewsTest, ViewTypeClassification) {
    TDwgPart rep;
    EXPECT_EQ(rep.GetViewType(), ZeFTViewTypes::kNoView);
    EXPECT_DOUBLE_EQ(rep.GetScaleFactor(), 1.0);
    EXPECT_TRUE(rep.GetViewPortId().isNull());
    struct Case {
        QvGeVector3d z;
        ZeFTViewTypes::TViewType type;
    };
    for (const Case& c :
         {Case{{0, -2, 0}, ZeFTViewTypes::kFrontView}, Case{{1, 1, 1}, ZeFTViewTypes::kNoView},
          Case{{-2, -2, 2}, ZeFTViewTypes::kIsometricView},
          Case{{0, 0, 3}, ZeFTViewTypes::kTopView}, Case{{-1, 0, 0}, ZeFTViewTypes::kLeftView}}) {
        QvGeMatrix3d m;
        m(0, 2) = c.z.x;
        m(1, 2) = c.z.y;
        m(2, 2) = c.z.z;
        rep.SetTransformation(m);
        EXPECT_EQ(rep.GetViewType(), c.type) << c.z.x << "," << c.z.y << "," << c.z.z;
    }
    rep.SetViewType(ZeFTViewTypes::kExplicitView);
    rep.SetTransformation(ZeFTViewTypes::ViewMatrix(1));
    EXPECT_EQ(rep.GetViewType(), ZeFTViewTypes::kExplicitView);

    rep.SetViewType(static_cast<ZeFTViewTypes::TViewType>(3));
    EXPECT_TRUE(rep.GetTransformation().isEqualTo(QvGeMatrix3d()));
    rep.SetViewType(ZeFTViewTypes::kIsometricView);
    const QvGeMatrix3d iso = rep.GetTransformation();
    rep.SetViewType(static_cast<ZeFTViewTypes::TViewType>(12));
    EXPECT_EQ(rep.GetViewType(), 12);
    EXPECT_TRUE(rep.GetTransformation().isEqualTo(iso));
    for (int type = 1; type <= 8; ++type) {
        EXPECT_TRUE(ZeFTRepresentor::isRightHanded(ZeFTViewTypes::ViewMatrix(type))) << type;
        EXPECT_TRUE(ZeFTViewTypes::ViewMatrix(type).isUniScaledOrtho(QvGeTol(1e-10, 1e-10)));
    }
}

TEST_F(ViewsTest, ViewportDrawScalesAboutTheOcsOrigin) {
    TDwgPart rep;
    rep.SetOrigin(QvGePoint3d(10, 0, 0));
    rep.SetScaleFactor(2.0);
    QvGiRecording recording;
    QvGiRecordingViewportDraw draw(recording);
    rep.BeginDraw(&draw);
    const QvGePoint3d points[2] = {{11, 0, 0}, {10, 0, 0}};
    draw.geometry().polyline(2, points);
    rep.EndDraw(&draw);
    ASSERT_EQ(recording.count(QvGiPrimitive::kPolyline), 1);
    EXPECT_TRUE(
        recording.ofKind(QvGiPrimitive::kPolyline)[0]->points[0].isEqualTo(QvGePoint3d(12, 0, 0)));

    rep.SetMinPoint(QvGePoint2d(1, 2));
    rep.SetMaxPoint(QvGePoint2d(5, 6));
    QvDbExtents ext;
    rep.GetGeomExtents(ext);
    EXPECT_TRUE(ext.minPoint().isEqualTo(QvGePoint3d(1, 2, 0)));
    EXPECT_TRUE(ext.maxPoint().isEqualTo(QvGePoint3d(5, 6, 0)));
}

TEST_F(ViewsTest, DrawingRepresentorFiling) {
    TPart* part = PostPart();
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    ZeFTDwgRepresentor* rep = open->CreateDwgRep();
    open->close();
    ASSERT_NE(rep, nullptr);
    rep->SetViewType(ZeFTViewTypes::kDimetricView);
    rep->SetScaleFactor(0.5);
    rep->SetSectionLength(42);
    rep->SetViewPortId(part->objectId());
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(rep->dwgOutFields(&filer), Vstr::eOk);
    delete rep;
    filer.rewind();
    TDwgPart back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(back.GetViewType(), ZeFTViewTypes::kDimetricView);
    EXPECT_DOUBLE_EQ(back.GetScaleFactor(), 0.5);
    EXPECT_DOUBLE_EQ(back.GetSectionLength(), 42);
    EXPECT_EQ(back.GetViewPortId(), part->objectId());
    EXPECT_TRUE(back.GetTransformation().isEqualTo(ZeFTViewTypes::ViewMatrix(8)));
}

TEST_F(ViewsTest, DrawingRecordOlderAndNewerVersions) {
    TDwgPart source;
    QvDbMemoryFiler base(QvDb::kCopyFiler, db());
    ASSERT_EQ(source.ZeFTRepresentor::dwgOutFields(&base), Vstr::eOk);
    for (const Qv::UInt16 version : {Qv::UInt16(0), Qv::UInt16(2)}) {
        QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
        filer.setBuffer(base.buffer());
        filer.seek(0, QvDb::kSeekFromEnd);
        filer.writeUInt16(version);
        filer.writeDouble(3.0);
        filer.rewind();
        TDwgPart back;
        EXPECT_EQ(back.dwgInFields(&filer), version == 0 ? Vstr::eOk : Vstr::eMakeMeProxy);
        EXPECT_DOUBLE_EQ(back.GetScaleFactor(), 1.0);
        EXPECT_EQ(back.GetViewType(), ZeFTViewTypes::kNoView);
    }
}

TEST_F(ViewsTest, ModelRecordOfTheOldestDrawingHasNoVersion) {
    TPart* part = PostPart();
    TMdlPart* rep = nullptr;
    ASSERT_EQ(qvdbOpenObject(rep, part->RepIdAt(0), QvDb::kForRead), Vstr::eOk);
    QvDbMemoryFiler file(QvDb::kFileFiler, db());
    ASSERT_EQ(rep->ZeFTRepresentor::dwgOutFields(&file), Vstr::eOk);
    rep->close();
    ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
    ASSERT_NE(options, nullptr);
    options->setFileVersion(0);
    options->close();
    file.rewind();
    TMdlPart old;
    ASSERT_EQ(old.dwgInFields(&file), Vstr::eOk);
    EXPECT_EQ(old.GetStoredVersion(), 0);
    EXPECT_EQ(file.bytesLeft(), 0);
}

}  // namespace
