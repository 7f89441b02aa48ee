// Group entities: colour, visibility, highlight, grips, extents, moving and mirroring, erasing,
// listing, filing, the marker, and the module's registration of the group classes.

#include <corelib/coreapi.h>
#include <jobsettings/accessors.h>
#include <qvhost/geplane.h>
#include <qvhost/girecord.h>
#include <qvhost/rxdlinkr.h>

#include <cstdlib>
#include <testing/commandline.h>

#include "group_support.h"
#include "groupkernel/module.h"

namespace {

using Ids = std::vector<QvDbObjectId>;

class EntityTest : public GroupTest {
  protected:
    // A part with an active model representor and a drawing representor.
    QvDbObjectId TwoRepPart(bool active = true) {
        auto* part = new TPart();
        EXPECT_TRUE(part->PostToDatabase(db()));
        const QvDbObjectId id = part->objectId();
        part->close();
        for (bool model : {true, false}) {
            auto open = Write<TPart>(id);
            ZeFTRepresentor* rep = model ? static_cast<ZeFTRepresentor*>(open->CreateMdlRep())
                                         : static_cast<ZeFTRepresentor*>(open->CreateDwgRep());
            EXPECT_NE(rep, nullptr);
            EXPECT_TRUE(rep->PostToDatabase(db()));
            rep->close();
        }
        if (active) {
            EXPECT_TRUE(Write<TPart>(id)->SetActiveRepresentor(0));
        }
        return id;
    }
    QvDbObjectId RepOfPart(const QvDbObjectId& part, int index) {
        return Read<TPart>(part)->RepIdAt(index);
    }
};

TEST_F(EntityTest, ColourReachesTheMembersModelRepresentorsOnlyWithSubents) {
    const Ids parts = {TwoRepPart(), TwoRepPart()};
    const QvDbObjectId entity = Entity(Group(parts));
    for (const QvDbObjectId& part : parts) {
        Write<ZeFTRepresentor>(RepOfPart(part, 0))->setNeedUpdate(true);
    }
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->setColorIndex(1, 0), Vstr::eOk);
    EXPECT_EQ(Read<ZeFTMdlGroup>(entity)->colorIndex(), 1);
    EXPECT_NE(Read<ZeFTRepresentor>(RepOfPart(parts[0], 0))->colorIndex(), 1);
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->setColorIndex(2, 1), Vstr::eOk);
    for (const QvDbObjectId& part : parts) {
        auto model = Read<ZeFTRepresentor>(RepOfPart(part, 0));
        EXPECT_EQ(model->colorIndex(), 2);
        EXPECT_FALSE(model->isNeedUpdate());
        EXPECT_NE(Read<ZeFTRepresentor>(RepOfPart(part, 1))->colorIndex(), 2);
    }
}

TEST_F(EntityTest, VisibilityReachesTheMembersOnlyWithSubentsExactlyOne) {
    const QvDbObjectId part = TwoRepPart();
    const QvDbObjectId entity = Entity(Group({part}));
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->setVisibility(QvDb::kInvisible, 2), Vstr::eOk);
    EXPECT_EQ(Read<ZeFTMdlGroup>(entity)->visibility(), QvDb::kInvisible);
    EXPECT_EQ(Read<ZeFTRepresentor>(RepOfPart(part, 0))->visibility(), QvDb::kVisible);
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->setVisibility(QvDb::kInvisible, 1), Vstr::eOk);
    EXPECT_EQ(Read<ZeFTRepresentor>(RepOfPart(part, 0))->visibility(), QvDb::kInvisible);
}

TEST_F(EntityTest, HighlightReachesEveryRepresentorOrTheActiveOne) {
    // Parts read from a drawing without an active representor: every representor is asked.
    const Ids plain = {TwoRepPart(false), TwoRepPart(false)};
    const QvDbObjectId entity = Entity(Group(plain));
    std::vector<QvDbHandle> reps;
    for (const QvDbObjectId& part : plain) {
        reps.push_back(RepOfPart(part, 0).handle());
        reps.push_back(RepOfPart(part, 1).handle());
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    auto idIn = [&](const QvDbHandle& handle) {
        QvDbObjectId id;
        EXPECT_EQ(again->getQvDbObjectId(id, false, handle), Vstr::eOk);
        return id;
    };
    ASSERT_EQ(Read<ZeFTMdlGroup>(idIn(entity.handle()))->highlight(), Vstr::eOk);
    for (const QvDbHandle& handle : reps) {
        auto rep = Read<QvDbEntity>(idIn(handle));
        EXPECT_TRUE(rep->isHighlighted());
        EXPECT_EQ(rep->highlightCount(), 1);
    }
    // With an active representor only that one is asked, once per representor index.
    const QvDbObjectId active = TwoRepPart(true);
    const QvDbObjectId second = Entity(Group({active}));
    ASSERT_EQ(Read<ZeFTMdlGroup>(second)->highlight(), Vstr::eOk);
    EXPECT_EQ(Read<QvDbEntity>(RepOfPart(active, 0))->highlightCount(), 2);
    EXPECT_FALSE(Read<QvDbEntity>(RepOfPart(active, 1))->isHighlighted());
    ASSERT_EQ(Read<ZeFTMdlGroup>(second)->unhighlight(), Vstr::eOk);
    EXPECT_FALSE(Read<QvDbEntity>(RepOfPart(active, 0))->isHighlighted());
}

TEST_F(EntityTest, NoGripsAndTheGroupsExtents) {
    const QvDbObjectId entity = Entity(Group({Part(0, {0, 0, 0}), Part(0, {5, 0, 0})}));
    QvGePoint3dArray points;
    QvDbIntArray modes;
    QvDbIntArray ids;
    EXPECT_EQ(Read<ZeFTMdlGroup>(entity)->getGripPoints(points, modes, ids), Vstr::eOk);
    EXPECT_TRUE(points.isEmpty());
    QvDbExtents extents;
    EXPECT_EQ(Read<ZeFTMdlGroup>(entity)->getGeomExtents(extents), Vstr::eOk);
    EXPECT_TRUE(extents.maxPoint().isEqualTo(QvGePoint3d(6, 1, 1)));
}

TEST_F(EntityTest, MirroringKeepsTheCoordinateSystemRightHanded) {
    struct Case {
        const char* what;
        QvGeVector3d normal;
        QvGePoint3d origin;
        QvGeVector3d x;
        QvGeVector3d y;
    };
    const Case cases[] = {
        {"world XZ plane", {0, 1, 0}, {10, -20, 30}, {1, 0, 0}, {0, 1, 0}},
        {"world YZ plane", {1, 0, 0}, {-10, 20, 30}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QvDbObjectId part = Part(0, {100, 0, 0});
        const QvDbObjectId entity = Entity(Group({part}));
        Write<ZeFTMdlGroup>(entity)->SetOrigin(QvGePoint3d(10, 20, 30));
        const QvGeMatrix3d mirror =
            QvGeMatrix3d::mirroring(QvGePlane(QvGePoint3d::kOrigin, c.normal));
        ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->transformBy(mirror), Vstr::eOk);
        auto open = Read<ZeFTMdlGroup>(entity);
        EXPECT_TRUE(open->isRightHanded());
        EXPECT_TRUE(open->GetOrigin().isEqualTo(c.origin));
        QvGePoint3d o;
        QvGeVector3d x, y, z;
        open->GetOCS().getCoordSystem(o, x, y, z);
        EXPECT_TRUE(x.isEqualTo(c.x));
        EXPECT_TRUE(y.isEqualTo(c.y));
        EXPECT_TRUE(z.isEqualTo(QvGeVector3d(0, 0, 1)));
    }
}

TEST_F(EntityTest, MovingMovesEveryMemberUnlessTheMonitorHandlesIt) {
    const QvDbObjectId a = Part(0, {0, 0, 0});
    const QvDbObjectId nestedPart = Part(0, {50, 0, 0});
    const QvDbObjectId entity = Entity(Group<ZeFTDOAssembly>({a, Group({nestedPart})}));
    const QvGeMatrix3d move = QvGeMatrix3d::translation(QvGeVector3d(100, 0, 0));
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->transformBy(move), Vstr::eOk);
    EXPECT_TRUE(Read<ZeFTRepresentor>(RepOfPart(a, 0))->GetOrigin().isEqualTo({100, 0, 0}));
    EXPECT_TRUE(
        Read<ZeFTRepresentor>(RepOfPart(nestedPart, 0))->GetOrigin().isEqualTo({150, 0, 0}));

    ServiceDoubles monitor(false, false, true);
    monitor.monitor->answer = ZeFSAssemblyMonitorServiceI::kInSet;
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->transformBy(move), Vstr::eOk);
    EXPECT_TRUE(Read<ZeFTRepresentor>(RepOfPart(a, 0))->GetOrigin().isEqualTo({100, 0, 0}));
    monitor.monitor->answer = ZeFSAssemblyMonitorServiceI::kNoSelection;
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->transformBy(move), Vstr::eOk);
    EXPECT_TRUE(Read<ZeFTRepresentor>(RepOfPart(a, 0))->GetOrigin().isEqualTo({100, 0, 0}));
}

TEST_F(EntityTest, ErasingTheEntityErasesTheMembersButNotFromTheDataSide) {
    const Ids parts = {Part(), Part()};
    const QvDbObjectId group = Group(parts);
    const QvDbObjectId entity = Entity(group);
    ASSERT_EQ(Write<ZeFTMdlGroup>(entity)->erase(true), Vstr::eOk);
    EXPECT_TRUE(parts[0].isErased());
    EXPECT_TRUE(parts[1].isErased());
    EXPECT_TRUE(group.isErased());

    const Ids kept = {Part(), Part()};
    const QvDbObjectId second = Group(kept);
    const QvDbObjectId secondEntity = Entity(second);
    ASSERT_EQ(Write(second)->erase(true), Vstr::eOk);
    EXPECT_TRUE(secondEntity.isErased());
    EXPECT_FALSE(kept[0].isErased());
}

TEST_F(EntityTest, ListingNamesMembersConnectorsAndSubGroups) {
    const QvDbObjectId gone = Part();
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({Part(), gone, Part()});
    ASSERT_TRUE(Write<ZeFTDOAssembly>(assembly)->AddConnector(Part()));
    const QvDbObjectId entity = Entity(assembly);
    {
        // Erased behind the group's back: the member stays listed but cannot be opened.
        auto part = Write<TPart>(gone);
        part->clearGroups();
        ASSERT_EQ(part->erase(true), Vstr::eOk);
    }
    vxtest::CommandLine capture;
    Read<ZeFTMdlAssembly>(entity)->list();
    const std::wstring text = capture.text();
    EXPECT_NE(text.find(L"Count of members: 3"), std::wstring::npos);
    EXPECT_NE(text.find(L"member is not accessible"), std::wstring::npos);
    EXPECT_NE(text.find(L"Count of connectors: 1"), std::wstring::npos);

    const QvDbObjectId scheme = Group<ZeFTDOScheme>({});
    QvDbObjectIdArray top;
    top.append(Part());
    ASSERT_TRUE(Write<ZeFTDOScheme>(scheme)->addSubGroup(ZeFTSubGroup(L"Top", top)));
    const QvDbObjectId schemeEntity = Entity(scheme);
    vxtest::CommandLine again;
    Read<ZeFTMdlScheme>(schemeEntity)->list();
    EXPECT_NE(again.text().find(L"Count of sub-groups: 1"), std::wstring::npos);
    EXPECT_NE(again.text().find(L"  Top, 1"), std::wstring::npos);
}

TEST_F(EntityTest, EntitiesRefuseNewerRecords) {
    ZeFTMdlAssembly source;
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(source.ZeFTMdlGroup::dwgOutFields(&filer), Vstr::eOk);
    filer.writeUInt16(2);
    filer.rewind();
    ZeFTMdlAssembly newer;
    EXPECT_EQ(newer.dwgInFields(&filer), Vstr::eMakeMeProxy);
    ZeFTMdlGroup plain;
    QvDbMemoryFiler own(QvDb::kCopyFiler, db());
    ASSERT_EQ(plain.ZeFTMdlRepresentor::dwgOutFields(&own), Vstr::eOk);
    own.writeUInt16(2);
    own.rewind();
    ZeFTMdlGroup back;
    EXPECT_EQ(back.dwgInFields(&own), Vstr::eMakeMeProxy);
}

// --- Marker --------------------------------------------------------------------------------------

TEST(MarkerHeight, FollowsTheViewInModeZeroOnly) {
    EXPECT_DOUBLE_EQ(ZeFTMdlGroup::MarkerHeight(20.0, 0, 5000.0), 100.0);
    EXPECT_DOUBLE_EQ(ZeFTMdlGroup::MarkerHeight(20.0, 1, 5000.0), 20.0);
    EXPECT_DOUBLE_EQ(ZeFTMdlGroup::MarkerHeight(20.0, 1, 10.0), 20.0);
}

TEST_F(EntityTest, TheMarkerPointsAtAPartAndCarriesTheName) {
    const QvDbObjectId entity = Entity(Group({Part(0, {0, 0, 0})}, -1, L"G1"));
    {
        QvGiRecording recording;
        QvGiRecordingWorldDraw draw(recording);
        EXPECT_TRUE(Write<ZeFTMdlGroup>(entity)->worldDraw(&draw));  // no settings: no marker
    }
    SteelSettings settings(db());
    ASSERT_NE(settings.get(), nullptr);
    settings->AppSett.DISPLAY.PAR_SYMBGR = true;
    settings->AppSett.CONNECT.PAR_GRSIZE = 20.0;
    settings->AppSett.CONNECT.PAR_GRMOD = 0;
    ASSERT_TRUE(settings.store());
    ASSERT_TRUE(ZeFTCoreAPI::SetSysVar(L"viewsize", 5000.0));
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    auto open = Read<ZeFTMdlGroup>(entity);
    EXPECT_FALSE(open->worldDraw(&draw));
    open->viewportDraw(&draw.viewportDraw());
    const auto texts = recording.ofKind(QvGiPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, L"G1");
    EXPECT_DOUBLE_EQ(texts[0]->height, 100.0);
    const auto lines = recording.ofKind(QvGiPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->points[0].isEqualTo(QvGePoint3d::kOrigin));
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(QvGePoint3d(100, 100, 0)));
    EXPECT_EQ(recording.clipBoundariesPopped(),
              static_cast<int>(recording.clipBoundariesPushed().size()));

    // The main part answers no finishing, the third member does: the marker goes there. Size
    // mode 1 takes the size as it is.
    settings->AppSett.CONNECT.PAR_GRMOD = 1;
    const Ids parts = {Part(0, {0, 0, 0}), Part(0, {10, 0, 0}), Part(0, {20, 0, 0})};
    Write<TPart>(parts[2])->finishing = L"galvanised";
    const QvDbObjectId third = Entity(Group(parts, 0, L"G2"));
    QvGiRecording again;
    QvGiRecordingWorldDraw drawAgain(again);
    Read<ZeFTMdlGroup>(third)->viewportDraw(&drawAgain.viewportDraw());
    const auto leader = again.ofKind(QvGiPrimitive::kPolyline);
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_TRUE(leader[0]->points[0].isEqualTo(QvGePoint3d(20, 0, 0)));
    EXPECT_TRUE(leader[0]->points[1].isEqualTo(QvGePoint3d(40, 20, 0)));
    EXPECT_DOUBLE_EQ(again.ofKind(QvGiPrimitive::kText)[0]->height, 20.0);

    // Without members nothing is drawn and the clip boundary is popped again.
    const QvDbObjectId empty = Entity(Group({}, -1, L"E"));
    QvGiRecording none;
    QvGiRecordingWorldDraw drawNone(none);
    Read<ZeFTMdlGroup>(empty)->viewportDraw(&drawNone.viewportDraw());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.clipBoundariesPopped(), static_cast<int>(none.clipBoundariesPushed().size()));
    ASSERT_TRUE(ZeFTCoreAPI::SetSysVar(L"viewsize", 1000.0));
}

// --- Module --------------------------------------------------------------------------------------

TEST(GroupModule, RegistersTheGroupClassesInOrderAndFillsTheirUnits) {
    const std::vector<QvRxClass*>& classes = ZeFT::Kernel::GetKernelModule().Registered();
    const std::vector<const wchar_t*> expected = {
        L"ZeFTDOKeeper",       L"ZeFTDataObject",  L"ZeFTRepresentor", L"ZeFTMdlRepresentor",
        L"ZeFTDwgRepresentor", L"ZeFTDOGroup",     L"ZeFTDOAssembly",  L"ZeFTDOScheme",
        L"ZeFTMdlGroup",       L"ZeFTMdlAssembly", L"ZeFTMdlScheme",   L"ZeFTDOKtoK",
        L"ZeFTAssemblyDict",   L"ZeFTSubGroup",    L"ZeFTDOKMGroup",   L"ZeFTMdlKMGroup"};
    std::vector<std::wstring> names;
    for (const QvRxClass* cls : classes) {
        if (std::wstring(cls->name()) != L"ZeFTUnitClass") {
            names.emplace_back(cls->name());
        }
    }
    std::vector<std::wstring> wanted(expected.begin(), expected.end());
    EXPECT_EQ(names, wanted);
    const std::pair<const wchar_t*, QvRxClass*> units[] = {{L"Group", ZeFTMdlGroup::desc()},
                                                           {L"Assembly", ZeFTMdlAssembly::desc()},
                                                           {L"Scheme", ZeFTMdlScheme::desc()},
                                                           {L"KMGroup", ZeFTMdlKMGroup::desc()}};
    for (const auto& [name, entityClass] : units) {
        const ZeFTUnitClass* unit = ZeFTUnitClass::GetUnitClass(name);
        ASSERT_NE(unit, nullptr) << qvutToUtf8(name);
        EXPECT_EQ(unit->GetMdlRepClass(), entityClass);
        ASSERT_NE(unit->GetDOClass(), nullptr);
    }
}

}  // namespace

namespace {

// Run in a child process: the other tests keep the kernel loaded.
TEST(GroupModuleDeathTest, UnloadingLeavesNoneOfItsClasses) {
    EXPECT_EXIT(
        {
            const bool unloaded = qvrxUnloadModule(L"groupkernel.qdx", false);
            int left = 0;
            for (const wchar_t* name :
                 {L"ZeFTDOGroup", L"ZeFTDOAssembly", L"ZeFTDOScheme", L"ZeFTMdlGroup",
                  L"ZeFTMdlAssembly", L"ZeFTMdlScheme", L"ZeFTDOKtoK", L"ZeFTAssemblyDict",
                  L"ZeFTSubGroup", L"ZeFTDOKMGroup", L"ZeFTMdlKMGroup", L"ZeFTDataObject"}) {
                left += qvrxFindClass(name) != nullptr ? 1 : 0;
            }
            std::_Exit(unloaded && left == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
