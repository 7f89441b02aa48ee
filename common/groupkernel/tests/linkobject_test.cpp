// The link object with its exchange container, the assembly dictionary and the drawing scale.

#include <drawingobjects/viewport.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>

#include "group_support.h"
#include "groupkernel/assemblydict.h"
#include "groupkernel/getscale.h"
#include "groupkernel/linkobject.h"

namespace {

// A small exchange model: two nodes, one bar, one section.
void FillModel(ZEFTKtoKContainer& container) {
    container.SetKlvName(ZEFTString(L"model.klv"));
    container.nodes = {{0, 0, 0, 1, -1}, {6, 0, 0, 2, -1}};
    ZEFTKtoKbar bar;
    bar.startNode = 1;
    bar.endNode = 2;
    bar.number = 1;
    bar.section = ZEFTString(L"IPE200");
    bar.handle = QvDbHandle(0x1234500000001ull);
    bar.hasOffset = true;
    bar.offset.start[1] = -0.1;
    bar.offset.hasKind = true;
    bar.offset.kind = 1;
    bar.members = {4, 5};
    bar.material = ZEFTString(L"not filed");
    container.bars = {bar};
    ZEFTKtoKsect section;
    section.type = 4;
    section.name = ZEFTString(L"IPE200");
    section.dims[3] = 7.5;
    section.angle = 33.0;
    container.sections = {section};
    container.joints.add(QvDbHandle(0x42));
    container.pembCode = 9;
}

QvDbMemoryFiler Filed(const ZEFTKtoKContainer& container) {
    QvDbMemoryFiler filer(QvDb::kCopyFiler);
    static_cast<void>(container.dwgOutFields(&filer));
    filer.rewind();
    return filer;
}

TEST(KtoKContainer, FilesTheModelAndLeavesTheRestOut) {
    ZEFTKtoKContainer source;
    FillModel(source);
    QvDbMemoryFiler filer = Filed(source);
    ZEFTKtoKContainer back;
    back.nodes = {{9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}};
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    ASSERT_EQ(back.nodes.size(), 2u);
    EXPECT_DOUBLE_EQ(back.nodes[1].x, 6.0);
    ASSERT_EQ(back.bars.size(), 1u);
    EXPECT_EQ(back.bars[0].members, (std::vector<Qv::Int32>{4, 5}));
    EXPECT_TRUE(back.bars[0].offset == source.bars[0].offset);
    EXPECT_EQ(back.bars[0].handle.value(), 0xFFFFFFFFull);  // high bits do not fit
    EXPECT_TRUE(back.bars[0].material == ZEFTString(L""));
    ASSERT_EQ(back.sections.size(), 1u);
    EXPECT_DOUBLE_EQ(back.sections[0].dims[3], 7.5);
    EXPECT_DOUBLE_EQ(back.sections[0].angle, 0.0);
    EXPECT_EQ(back.joints.joints().size(), 1u);
    EXPECT_EQ(back.GetPembCode(), 9);
    EXPECT_TRUE(back.KlvName() == ZEFTString(L"model.klv"));
}

TEST(KtoKContainer, ReadsOldFormatsAndRefusesNewerOnesAndHugeCounts) {
    // Format 0: the node count in place of the marker.
    QvDbMemoryFiler zero(QvDb::kCopyFiler);
    zero.writeString(L"old.klv");
    zero.writeInt32(1);
    zero.writeUInt32(7);
    zero.writeUInt32(3);
    for (double v : {1.0, 2.0, 3.0}) zero.writeDouble(v);
    zero.writeUInt32(1);  // one bar, without offsets, members or arc
    for (Qv::UInt32 v : {1u, 1u, 0u, 5u}) zero.writeUInt32(v);
    zero.writeString(L"HEA");
    zero.writeUInt32(0x77);
    zero.writeDouble(0.0);
    zero.writeBool(false);
    zero.writeUInt32(0);  // no sections
    zero.rewind();
    ZEFTKtoKContainer old;
    ASSERT_EQ(old.dwgInFields(&zero), Vstr::eOk);
    EXPECT_EQ(old.nodes.size(), 1u);
    ASSERT_EQ(old.bars.size(), 1u);
    EXPECT_FALSE(old.bars[0].hasOffset);
    EXPECT_EQ(old.snapshotBars.size(), 1u);
    EXPECT_EQ(old.snapshotNodes.size(), 1u);

    for (Qv::Int32 marker : {-2, -9}) {
        SCOPED_TRACE(marker);
        QvDbMemoryFiler filer(QvDb::kCopyFiler);
        filer.writeString(L"f.klv");
        filer.writeInt32(marker);
        filer.writeUInt32(0);  // nodes
        filer.writeUInt32(0);  // bars
        filer.writeUInt32(0);  // snapshot nodes
        filer.writeUInt32(0);  // snapshot bars
        filer.writeUInt32(0);  // sections
        if (marker <= -5)
            filer.writeUInt32(0);  // thicknesses
        filer.writeUInt32(0);      // plates
        if (marker <= -6)
            filer.writeUInt32(0);  // joints
        filer.rewind();
        ZEFTKtoKContainer read;
        EXPECT_EQ(read.dwgInFields(&filer), Vstr::eOk);
    }

    QvDbMemoryFiler newer(QvDb::kCopyFiler);
    newer.writeString(L"n.klv");
    newer.writeInt32(-11);
    newer.rewind();
    ZEFTKtoKContainer refused;
    EXPECT_EQ(refused.dwgInFields(&newer), Vstr::eMakeMeProxy);
    EXPECT_EQ(newer.filerStatus(), Vstr::eMakeMeProxy);

    QvDbMemoryFiler huge(QvDb::kCopyFiler);
    huge.writeString(L"h.klv");
    huge.writeInt32(-10);
    huge.writeUInt32(0xFFFFFFF0u);
    huge.rewind();
    ZEFTKtoKContainer bounded;
    EXPECT_NE(bounded.dwgInFields(&huge), Vstr::eOk);
    EXPECT_TRUE(bounded.nodes.empty());
}

TEST(KtoKContainer, AssignmentCopiesTheModelOnly) {
    ZEFTKtoKContainer source;
    FillModel(source);
    source.addedBars = {1};
    source.supports.resize(2);
    ZEFTKtoKContainer target;
    target.changedNodes = {3};
    target = source;
    EXPECT_TRUE(target.changedNodes.empty());
    EXPECT_TRUE(target.addedBars.empty());
    EXPECT_TRUE(target.supports.empty());
    EXPECT_EQ(target.bars.size(), 1u);
    ZEFTKtoKStructuralAxisCartesian grid;
    grid.xAxes.push_back({2.0, ZEFTString(L"A"), true});
    grid.EndDefinition();
    EXPECT_TRUE(grid.origin.isEqualTo(QvGePoint3d::kOrigin));
    grid.zAxes.push_back({5.0, ZEFTString(L"1"), true});
    grid.EndDefinition();
    EXPECT_EQ(grid.yAxes.size(), 1u);
    EXPECT_TRUE(grid.origin.isEqualTo(QvGePoint3d(2, 0, 5)));
}

// --- Link object ---------------------------------------------------------------------------------

TEST(KtoKLink, DefaultsAndTheParameterTable) {
    ZeFTDOKtoK link;
    EXPECT_TRUE(link.GetSelObjs());
    EXPECT_TRUE(link.GetConOffs());
    EXPECT_TRUE(link.GetTransCon());
    EXPECT_FALSE(link.GetRemNodes());
    EXPECT_FALSE(link.GetPl2Pan());
    EXPECT_FALSE(link.GetSupFoot());
    EXPECT_EQ(link.GetLinkType(), 0);
    EXPECT_DOUBLE_EQ(link.GetPlDetTol(), 0.0);
    EXPECT_EQ(link.IsUnit(), nullptr);
    EXPECT_EQ(link.GetAttribute(399, 0), nullptr);
    EXPECT_EQ(link.GetAttribute(403, 0), nullptr);
    KdIAttribute* attribute = link.GetAttribute(ZeFTDOKtoK::kAttrSecond, 7);
    ASSERT_NE(attribute, nullptr);
    struct Case {
        long param;
        long set;
        long expected;
    };
    for (const Case& c : {Case{4005, 2, 1}, Case{4005, 0, 0}, Case{4005, -1, 0}, Case{8711, 1, 1},
                          Case{4001, 7, 7}}) {
        EXPECT_TRUE(attribute->SetValue(c.param, c.set, 0));
        long value = -9;
        EXPECT_TRUE(attribute->GetValue(c.param, value, 0));
        EXPECT_EQ(value, c.expected) << c.param;
    }
    long value = 0;
    EXPECT_FALSE(attribute->GetValue(4012, value, 0));
    EXPECT_TRUE(attribute->SetValue(4010, 0.25, 0));
    double tolerance = 0.0;
    EXPECT_TRUE(attribute->GetValue(4010, tolerance, 0));
    EXPECT_DOUBLE_EQ(tolerance, 0.25);
    EXPECT_EQ(attribute->GetValue(4001L, 0), nullptr);
    int count = 0;
    EXPECT_FALSE(attribute->GetParamNum(4001, count));
}

TEST(KtoKLink, TheChosenLinkIsNeverFiledAndOldRecordsKeepTheFootings) {
    ZeFTDOKtoK link;
    KdIAttribute* attribute = link.GetAttribute(ZeFTDOKtoK::kAttrGeneral, 0);
    ASSERT_TRUE(attribute->SetValue(4003, L"chosen", 0));
    ASSERT_TRUE(attribute->SetValue(4002, L"name", 0));
    link.SetLink(L"the link");
    FillModel(link.GetContainer());
    QvDbMemoryFiler filer(QvDb::kCopyFiler);
    ASSERT_EQ(link.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeFTDOKtoK back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_STREQ(back.GetValue(4003L, 0), L"");
    EXPECT_STREQ(back.GetValue(4002L, 0), L"name");
    EXPECT_STREQ(back.GetLink(), L"the link");
    EXPECT_EQ(back.GetContainer().bars.size(), 1u);

    // Version 1: no footings flag; a newer container leaves the link a proxy.
    for (Qv::UInt16 version : {1, 3}) {
        ZeFTDOKtoK base;
        QvDbMemoryFiler old(QvDb::kCopyFiler);
        ASSERT_EQ(base.ZeFTDataObject::dwgOutFields(&old), Vstr::eOk);
        old.writeUInt16(version);
        static_cast<void>(ZEFTKtoKContainer().dwgOutFields(&old));
        for (int i = 0; i < 5; ++i) old.writeBool(i % 2 == 0);
        old.writeInt32(3);
        old.writeDouble(0.5);
        old.writeDouble(0.25);
        for (const wchar_t* text : {L"l", L"n", L"p"}) old.writeString(text);
        old.rewind();
        ZeFTDOKtoK read;
        read.SetSupFoot(true);
        if (version == 3) {
            EXPECT_EQ(read.dwgInFields(&old), Vstr::eMakeMeProxy);
            continue;
        }
        ASSERT_EQ(read.dwgInFields(&old), Vstr::eOk);
        EXPECT_TRUE(read.GetSupFoot());
        EXPECT_EQ(read.GetLinkType(), 3);
        EXPECT_STREQ(read.GetPath(), L"p");
    }
    ZeFTDOKtoK newerContainer;
    QvDbMemoryFiler withNewer(QvDb::kCopyFiler);
    ASSERT_EQ(newerContainer.ZeFTDataObject::dwgOutFields(&withNewer), Vstr::eOk);
    withNewer.writeUInt16(2);
    withNewer.writeString(L"x");
    withNewer.writeInt32(-11);
    withNewer.rewind();
    EXPECT_EQ(newerContainer.dwgInFields(&withNewer), Vstr::eMakeMeProxy);
}

// --- Assembly dictionary -------------------------------------------------------------------------

TEST_F(GroupTest, TheAssemblyDictionaryIsMadeOnceAndFoundThen) {
    ZeFTAssemblyDict* made = ZeFTAssemblyDict::GetCurrentInstance(QvDb::kForRead);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isWriteEnabled());
    ASSERT_TRUE(made->addValue(4));
    const QvDbObjectId id = made->objectId();
    made->close();
    ZeFTAssemblyDict* found = ZeFTAssemblyDict::GetCurrentInstance(QvDb::kForRead);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->objectId(), id);
    EXPECT_FALSE(found->isWriteEnabled());
    EXPECT_FALSE(found->isFreeValue(4));
    found->close();

    ZeFTAssemblyDict source;
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(source.QvDbDictionary::dwgOutFields(&filer), Vstr::eOk);
    filer.writeUInt16(2);
    filer.rewind();
    ZeFTAssemblyDict newer;
    EXPECT_EQ(newer.dwgInFields(&filer), Vstr::eMakeMeProxy);
}

// --- Drawing scale -------------------------------------------------------------------------------

TEST_F(GroupTest, ScaleFromTheLayersViewTheActiveViewOrTheDefault) {
    auto post = [&](QvDbObject* object) {
        QvDbObjectId id;
        EXPECT_EQ(db()->addQvDbObject(id, object), Vstr::eOk);
        object->close();
        return id;
    };
    auto viewport = [&](double scale) {
        auto* view = new ZeftDViewport();
        view->SetScale(scale);
        return post(view);
    };
    auto* line = new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));
    line->setDatabaseDefaults(db());
    EXPECT_DOUBLE_EQ(GetScale(line), 0.1);
    const QvDbObjectId active = viewport(0.5);
    ZEFTSetDrawingObjActiveViewportId(active);
    EXPECT_DOUBLE_EQ(GetScale(line), 0.5);

    const QvDbObjectId linked = viewport(0.02);
    {
        QvDbObjectPointer<QvDbLayerTableRecord> layer(line->layerId(), QvDb::kForWrite);
        auto* info = new ZeftExtObjInfo();
        info->SetLinkedObjectId(linked);
        ASSERT_EQ(ZEFTUtil::setZeftExtInfo(layer.object(), ZEFTString(L"ZeftExtInfo"), info),
                  Vstr::eOk);
        info->close();
    }
    EXPECT_DOUBLE_EQ(GetScale(line), 0.02);
    {
        // A link to something that is no drawing view falls back to the active view.
        QvDbObjectPointer<QvDbLayerTableRecord> layer(line->layerId(), QvDb::kForRead);
        ZEFTString key(L"ZeftExtInfo");
        QvDbObjectPointer<ZeftExtObjInfo> info(ZEFTUtil::getZeftExtInfoId(layer.object(), key),
                                               QvDb::kForWrite);
        info->SetLinkedObjectId(layer->objectId());
    }
    EXPECT_DOUBLE_EQ(GetScale(line), 0.5);
    ZEFTSetDrawingObjActiveViewportId(QvDbObjectId::kNull);
    delete line;
}

}  // namespace
