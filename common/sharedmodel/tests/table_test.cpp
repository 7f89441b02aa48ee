#include "sharedmodel/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfout.h>
#include <qvhost/gemat3d.h>
#include <qvhost/girecord.h>
#include <testing/drawing.h>

#include "sharedmodel/hostdrawcontext.h"

namespace {

ZEFT_TABLE_CELL cell(int top, int bottom, int left, int right, int kind, const wchar_t* text,
                     int content = 0, int frame = 1) {
    ZEFT_TABLE_CELL c;
    c.top = top;
    c.bottom = bottom;
    c.left = left;
    c.right = right;
    c.kind = kind;
    c.text = text;
    c.content = content;
    c.frame = frame;
    return c;
}

// A small bill: title, header with a diameter code, two body cells (one a position number) and
// one body cell without frame.
ZEFTTableDrawObject sampleTable() {
    ZEFTTableDrawObject t;
    t.tabAtt.width = 100;
    t.tabAtt.height = 50;
    t.tabAtt.scaled = 1;
    t.tabAtt.cells = {cell(0, 10, 0, 100, 3, L"Bars"), cell(10, 20, 0, 100, 1, L"%1 mm"),
                      cell(20, 30, 0, 50, 0, L"12"), cell(20, 30, 50, 100, 0, L"3", 1),
                      cell(30, 50, 0, 100, 0, L"free", 0, 0)};
    t.tabAtt.lookData.framedPositionNumber = true;
    t.tabAtt.lookData.tableLineColor = 1;
    t.tabAtt.lookData.headerLineColor = 2;
    t.tabAtt.lookData.positionTextColor = 6;
    t.tabPnt.point = QvGePoint3d(10, 100, 7);
    t.smooth = 1;
    return t;
}

class TableTest : public vxtest::DrawingTest {
  protected:
    // Gives "Standard" a text size, so that texts and circles have a size to take.
    void SetUp() override {
        QvDbTextStyleTable* styles = nullptr;
        ASSERT_EQ(db()->getTextStyleTable(styles, QvDb::kForRead), Vstr::eOk);
        QvDbTextStyleTableRecord* standard = nullptr;
        ASSERT_EQ(styles->getAt(L"Standard", standard, QvDb::kForWrite), Vstr::eOk);
        styles->close();
        ASSERT_EQ(standard->setTextSize(2.5), Vstr::eOk);
        standard->close();
    }
};

// ---- filing

TEST_F(TableTest, DwgRoundTripOfEveryMember) {
    ZEFTTableDrawObject t = sampleTable();
    t.tableType = 701;
    t.objectIds = {db()->modelSpaceId()};
    t.objectMarkers = {4, 5};
    t.useMarkers = 1;
    t.gridParam = {1, 2, 3};
    t.gridValues = {9};
    t.ownerValue = 8;
    t.markedObjectIds = {db()->modelSpaceId()};
    t.wholeObjectIds = {db()->paperSpaceId()};
    t.markerLists = {{1, 2}};
    NET_PANEL panel;
    panel.text1 = L"Q188";
    panel.fragments.resize(2);
    t.meshPanels = {panel};
    t.hasOwnStyle = 1;
    t.tableStyle.styleData.name = L"Own";
    t.showContents = 0;
    QvDbMemoryFiler f;
    ASSERT_EQ(t.DwgOutFields(&f), Vstr::eOk);
    f.rewind();
    ZEFTTableDrawObject r;
    ASSERT_EQ(r.DwgInFields(&f), Vstr::eOk);
    EXPECT_EQ(r.tabAtt.cells, t.tabAtt.cells);
    EXPECT_EQ(r.tableType, 701);
    EXPECT_EQ(r.objectIds, t.objectIds);
    EXPECT_EQ(r.objectMarkers, t.objectMarkers);
    EXPECT_EQ(r.gridParam, t.gridParam);
    EXPECT_EQ(r.markedObjectIds, t.markedObjectIds);
    EXPECT_EQ(r.wholeObjectIds, t.wholeObjectIds);
    EXPECT_EQ(r.markerLists, t.markerLists);
    EXPECT_EQ(r.meshPanels, t.meshPanels);
    EXPECT_EQ(r.tableStyle.styleData.name, ZEFTString(L"Own"));
    EXPECT_EQ(r.showContents, 0);
    EXPECT_EQ(f.bytesLeft(), 0);
}

// Byte fixtures of the stored layouts: each holds what its version holds and no more.
std::vector<unsigned char> fixture(int version, const ZEFTTableDrawObject& t,
                                   const std::vector<QvDbObjectId>& firstMarked,
                                   const std::vector<QvDbObjectId>& secondMarked) {
    QvDbMemoryFiler f;
    auto ids = [&](const std::vector<QvDbObjectId>& list) {
        (void)f.writeInt32(static_cast<Qv::Int32>(list.size()));
        for (const auto& id : list) (void)f.writeSoftPointerId(QvDbSoftPointerId(id));
    };
    (void)f.writeInt32(version);
    (void)t.tabAtt.dwgOutFields(&f);
    (void)t.tabPnt.dwgOutFields(&f);
    (void)f.writeInt32(1);
    if (version > 1)
        (void)f.writeInt32(702);
    if (version > 2)
        ids({});
    if (version > 3) {
        (void)f.writeInt32(1);
        (void)f.writeInt32(42);
    }
    if (version > 4) {
        (void)f.writeInt32(1);
        (void)f.writeInt32(0);
    }
    if (version > 5) {
        (void)f.writeInt32(0);
        (void)f.writeInt32(3);
    }
    if (version > 6) {
        ids(firstMarked);
        ids(secondMarked);
        ids({});
        (void)f.writeInt32(0);
    }
    if (version > 7)
        (void)f.writeInt32(0);
    if (version > 8) {
        (void)f.writeInt32(1);
        (void)t.tableStyle.dwgOutFields(&f);
    }
    if (version > 9)
        ids(secondMarked);
    if (version > 10)
        (void)f.writeInt32(0);
    return f.buffer();
}

TEST_F(TableTest, StoredVersionsReadFromByteFixtures) {
    struct Case {
        int version;
        bool marked;
        bool whole;
        bool show;
    };
    const Case cases[] = {{1, false, false, false},
                          {7, true, false, false},
                          {9, true, false, false},
                          {10, true, true, false},
                          {11, true, true, true}};
    const ZEFTTableDrawObject t = sampleTable();
    const std::vector<QvDbObjectId> first = {db()->paperSpaceId()};
    const std::vector<QvDbObjectId> second = {db()->modelSpaceId(), db()->paperSpaceId()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QvDbMemoryFiler f;
        f.setBuffer(fixture(c.version, t, first, second));
        ZEFTTableDrawObject r;
        ASSERT_EQ(r.DwgInFields(&f), Vstr::eOk);
        EXPECT_EQ(f.bytesLeft(), 0);
        EXPECT_EQ(r.tabAtt.cells.size(), 5u);
        EXPECT_EQ(r.smooth, 1);
        EXPECT_EQ(r.tableType, c.version > 1 ? 702 : 0);
        EXPECT_EQ(r.markedObjectIds, c.marked ? second : std::vector<QvDbObjectId>{});
        EXPECT_EQ(r.wholeObjectIds.size(), c.whole ? 2u : 0u);
        EXPECT_EQ(r.showContents, c.show ? 0 : 1);
    }
}

TEST_F(TableTest, NewerVersionRefusedInDwgAndDxf) {
    QvDbMemoryFiler f;
    (void)f.writeInt32(12);
    f.rewind();
    ZEFTTableDrawObject r;
    EXPECT_EQ(r.DwgInFields(&f), Vstr::eMakeMeProxy);
    QvDbDxfMemoryFiler dxf;
    dxf.setGroups({QvDxfGroup::integral(90, 12)});
    EXPECT_EQ(r.DxfInFields(&dxf), Vstr::eMakeMeProxy);
    // The table attribute of version 23 inside a current table.
    ZEFTTableDrawObject t;
    QvDbDxfMemoryFiler out;
    ASSERT_EQ(t.DxfOutFields(&out), Vstr::eOk);
    std::vector<QvDxfGroup> groups = out.groups();
    groups[2].integer = 23;
    dxf.setGroups(groups);
    EXPECT_EQ(r.DxfInFields(&dxf), Vstr::eMakeMeProxy);
    QvDbMemoryFiler dwg;
    (void)dwg.writeInt32(11);
    (void)dwg.writeInt32(23);
    dwg.rewind();
    EXPECT_EQ(r.DwgInFields(&dwg), Vstr::eMakeMeProxy);
}

TEST_F(TableTest, IdCountBeyondBytesIsRefused) {
    const ZEFTTableDrawObject t = sampleTable();
    QvDbMemoryFiler f;
    (void)f.writeInt32(3);
    (void)t.tabAtt.dwgOutFields(&f);
    (void)t.tabPnt.dwgOutFields(&f);
    (void)f.writeInt32(1);
    (void)f.writeInt32(0);
    (void)f.writeInt32(100000000);
    f.rewind();
    ZEFTTableDrawObject r;
    EXPECT_NE(r.DwgInFields(&f), Vstr::eOk);
    EXPECT_TRUE(r.objectIds.empty());
}

TEST_F(TableTest, DxfCarriesTheWholeObjectAndReadsTheShortForm) {
    ZEFTTableDrawObject t = sampleTable();
    t.tableType = 705;
    t.objectIds = {db()->modelSpaceId()};
    t.gridValues = {1, 2};
    t.showContents = 0;
    t.tabAtt.editData.covers.resize(1);
    QvDbDxfMemoryFiler dxf(db());
    ASSERT_EQ(t.DxfOutFields(&dxf), Vstr::eOk);
    dxf.rewind();
    ZEFTTableDrawObject r;
    ASSERT_EQ(r.DxfInFields(&dxf), Vstr::eOk);
    EXPECT_EQ(r.tabAtt.cells, t.tabAtt.cells);
    EXPECT_EQ(r.tabAtt.editData, t.tabAtt.editData);
    EXPECT_EQ(r.tabPnt.point, t.tabPnt.point);
    EXPECT_EQ(r.tableType, 705);
    EXPECT_EQ(r.objectIds, t.objectIds);
    EXPECT_EQ(r.gridValues, t.gridValues);
    EXPECT_EQ(r.showContents, 0);

    // The short form: attribute and point only.
    std::vector<QvDxfGroup> groups = dxf.groups();
    std::size_t cut = 0;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].code == 100 && groups[i].text == L"ZEFT_TABDRAW_DATA")
            cut = i;
    ASSERT_GT(cut, 0u);
    groups.resize(cut);
    dxf.setGroups(groups);
    ZEFTTableDrawObject s;
    s.tableType = 3;
    ASSERT_EQ(s.DxfInFields(&dxf), Vstr::eOk);
    EXPECT_EQ(s.tabAtt.cells.size(), 5u);
    EXPECT_EQ(s.tableType, 3);
}

TEST_F(TableTest, DxfMemberFailureIsPassedOn) {
    QvDbDxfMemoryFiler dxf;
    dxf.setGroups({QvDxfGroup::integral(90, 11), QvDxfGroup::string(100, L"ZEFT_TABDRAW_ATT"),
                   QvDxfGroup::integral(90, 22), QvDxfGroup::integral(90, 0),
                   QvDxfGroup::integral(90, 5)});
    ZEFTTableDrawObject r;
    EXPECT_EQ(r.DxfInFields(&dxf), Vstr::eMissingDxfField);
}

// ---- geometry

TEST_F(TableTest, ExtentsSnapsAndTransform) {
    ZEFTTableDrawObject t = sampleTable();
    t.tabAtt.cells.clear();
    QvDbExtents ext;
    ASSERT_EQ(t.GetGeomExtents(ext, 2.0, nullptr), Vstr::eOk);
    EXPECT_EQ(ext.minPoint(), QvGePoint3d(10, 0, 0));
    EXPECT_EQ(ext.maxPoint(), QvGePoint3d(210, 100, 0));
    QvGePoint3dArray snaps;
    QvDbIntArray geomIds;
    const QvGeMatrix3d view;
    ASSERT_EQ(t.GetOsnapPoints(QvDb::kOsModeEnd, 0, {}, {}, view, snaps, geomIds, 1.0, nullptr),
              Vstr::eOk);
    EXPECT_EQ(snaps.length(), 0);
    ASSERT_EQ(t.GetOsnapPoints(QvDb::kOsModeMid, 0, {}, {}, view, snaps, geomIds, 1.0, nullptr),
              Vstr::eOk);
    ASSERT_EQ(snaps.length(), 4);
    EXPECT_EQ(snaps[0], QvGePoint3d(60, 100, 0));

    // With the scale flag clear every scale gives the same outline.
    t.tabAtt.scaled = 0;
    QvDbExtents a, b;
    (void)t.GetGeomExtents(a, 1.0, nullptr);
    (void)t.GetGeomExtents(b, 5.0, nullptr);
    EXPECT_EQ(a.maxPoint(), b.maxPoint());

    // End points: corners of cells on the outline, once per cell.
    ZEFTTableDrawObject full = sampleTable();
    QvGePoint3dArray ends;
    (void)full.GetOsnapPoints(QvDb::kOsModeEnd, 0, {}, {}, view, ends, geomIds, 1.0, nullptr);
    // Title, header and the frameless row reach the outline with all four corners, the two
    // body cells with two each.
    EXPECT_EQ(ends.length(), 4 + 4 + 2 + 2 + 4);

    full.TransformBy(QvGeMatrix3d::rotation(1.0, QvGeVector3d::kZAxis, QvGePoint3d::kOrigin));
    QvDbExtents rotated;
    (void)full.GetGeomExtents(rotated, 1.0, nullptr);
    EXPECT_NEAR(rotated.maxPoint().x - rotated.minPoint().x, 100.0, 1e-9);
}

// ---- drawing

TEST_F(TableTest, SimpleDrawIsTheOutlineOnly) {
    ZEFTTableDrawObject t = sampleTable();
    QvGiRecording rec;
    QvGiRecordingWorldDraw draw(rec);
    EXPECT_EQ(t.TableDrawSimple(&draw, 1.0, nullptr), 0);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, QvGiPrimitive::kPolyline);
    EXPECT_EQ(rec[0].points.length(), 5);
}

TEST_F(TableTest, SmoothDrawFollowsTheLayoutRules) {
    struct Case {
        const char* name;
        int hideV, hideH, show;
        int polylines, circles;
    };
    // Outline 1; title, header and body cells with a full frame 1 each; without frame 0.
    const Case cases[] = {
        {"all lines", 0, 0, 1, 5, 1},
        {"no horizontal", 0, 1, 1, 3 + 4, 1},
        {"no lines", 1, 1, 1, 3, 1},
        {"contents hidden", 0, 0, 0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEFTTableDrawObject t = sampleTable();
        t.tabAtt.lookData.hideVerticalLines = c.hideV;
        t.tabAtt.lookData.hideHorizontalLines = c.hideH;
        t.showContents = c.show;
        QvGiRecording rec;
        QvGiRecordingWorldDraw draw(rec);
        EXPECT_EQ(t.TableDrawSmooth(&draw, 1.0, nullptr), 0);
        EXPECT_EQ(rec.count(QvGiPrimitive::kPolyline), c.polylines);
        EXPECT_EQ(rec.count(QvGiPrimitive::kCircle), c.circles);
        EXPECT_EQ(rec[0].traits.colorIndex(), 1);
        if (c.circles > 0) {
            const QvGiPrimitive* circle = rec.ofKind(QvGiPrimitive::kCircle)[0];
            // 1.2 x position text size x zoom x text factor (scale / 20).
            EXPECT_NEAR(circle->radius, 1.2 * 2.5 * 1.0 / 20.0, 1e-12);
            EXPECT_EQ(circle->traits.colorIndex(), 6);
        }
    }
}

// ---- explosion

std::vector<std::unique_ptr<QvDbEntity>> explode(ZEFTTableDrawObject& t) {
    QvArray<void*> raw;
    EXPECT_EQ(t.Explode(raw, 1.0, nullptr), Vstr::eOk);
    std::vector<std::unique_ptr<QvDbEntity>> out;
    for (int i = 0; i < raw.length(); ++i) out.emplace_back(static_cast<QvDbEntity*>(raw[i]));
    return out;
}

TEST_F(TableTest, ExplodeOrderAndKinds) {
    ZEFTTableDrawObject empty;
    empty.tabAtt.width = 10;
    empty.tabAtt.height = 5;
    auto four = explode(empty);
    ASSERT_EQ(four.size(), 4u);
    for (const auto& e : four) EXPECT_NE(QvDbLine::cast(e.get()), nullptr);
    EXPECT_EQ(QvDbLine::cast(four[1].get())->startPoint(), QvGePoint3d(10, 0, 0));

    ZEFTTableDrawObject t = sampleTable();
    auto all = explode(t);
    // Outline 4, title 4 + text, header 4 + text, body 4 + text, position 4 + text + circle,
    // frameless body: text.
    ASSERT_EQ(all.size(), 4u + 5 + 5 + 5 + 6 + 1);
    EXPECT_NE(QvDbMText::cast(all[8].get()), nullptr);
    EXPECT_NE(QvDbCircle::cast(all[24].get()), nullptr);
    EXPECT_EQ(all[24]->colorIndex(), 6);
    EXPECT_EQ(all[0]->colorIndex(), 1);
    EXPECT_EQ(all[4]->colorIndex(), 2);
    const auto* header = QvDbMText::cast(all[13].get());
    ASSERT_NE(header, nullptr);
    EXPECT_NE(std::wstring(header->contents()).find(L"\\Fdiam;1"), std::wstring::npos);

    t.showContents = 0;
    EXPECT_EQ(explode(t).size(), 4u + 5 + 5 + 4 + 6 + 0);
}

// One cell, exploded: where and how big its text comes out.
TEST_F(TableTest, TextPlacementAndSizes) {
    struct Case {
        const char* name;
        int kind;
        int zoom;
        int ownFont;
        int escapement;
        const wchar_t* bodyStyle;
        double height;
        double x;
        double rotation;
        QvDbMText::AttachmentPoint attachment;
        const wchar_t* prefix;
    };
    // Cell 0..100 x 0..10 at (0, 0), scale 1: text factor 1/20, margin 2 x zoom.
    const Case cases[] = {
        {"body centred", 0, 100, 0, 0, L"Standard", 2.5 / 20, 50, 0, QvDbMText::kMiddleCenter,
         L"ab"},
        {"own font", 0, 100, 1, 0, L"Standard", 12.5, 50, 0, QvDbMText::kMiddleCenter, L"ab"},
        {"own font turned", 0, 100, 1, 900, L"Standard", 12.5, 50, M_PI / 2,
         QvDbMText::kMiddleCenter, L"ab"},
        {"flush left header", 2, 100, 0, 0, L"Standard", 2.5 / 20, 2, 0, QvDbMText::kMiddleLeft,
         L"  ab"},
        {"half zoom", 2, 50, 0, 0, L"Standard", 2.5 * 0.5 / 20, 1, 0, QvDbMText::kMiddleLeft,
         L"  ab"},
        {"missing style explodes at 5", 0, 100, 0, 0, L"Nope", 5.0 / 20, 50, 0,
         QvDbMText::kMiddleCenter, L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEFTTableDrawObject t;
        t.tabAtt.width = 100;
        t.tabAtt.height = 10;
        t.tabAtt.lookData.zoom = c.zoom;
        t.tabAtt.lookData.tableTextStyle = c.bodyStyle;
        ZEFT_TABLE_CELL body = cell(0, 10, 0, 100, c.kind, L"ab");
        body.ownFont = c.ownFont;
        body.font[0] = -25;
        body.font[2] = c.escapement;
        t.tabAtt.cells = {body};
        auto all = explode(t);
        ASSERT_EQ(all.size(), 9u);
        const auto* text = QvDbMText::cast(all[8].get());
        ASSERT_NE(text, nullptr);
        EXPECT_NEAR(text->textHeight(), c.height, 1e-12);
        EXPECT_NEAR(text->location().x, c.x, 1e-12);
        EXPECT_NEAR(text->location().y, -5.0 * c.zoom / 100.0, 1e-12);
        EXPECT_NEAR(text->rotation(), c.rotation, 1e-12);
        EXPECT_NEAR(text->width(), 100.0 * c.zoom / 100.0, 1e-12);
        EXPECT_EQ(text->attachment(), c.attachment);
        EXPECT_EQ(text->contents().rfind(c.prefix, 0), 0u);
    }
}

// Drawing and exploding give the same geometry: every drawn polyline edge is one exploded line
// and the circles coincide.
TEST_F(TableTest, DrawingAndExplodingAgree) {
    for (int hideH : {0, 1}) {
        SCOPED_TRACE(hideH);
        ZEFTTableDrawObject t = sampleTable();
        t.tabAtt.lookData.hideHorizontalLines = hideH;
        QvGiRecording rec;
        QvGiRecordingWorldDraw draw(rec);
        (void)t.TableDrawSmooth(&draw, 2.0, nullptr);
        std::vector<std::pair<QvGePoint3d, QvGePoint3d>> drawn;
        for (const QvGiPrimitive* p : rec.ofKind(QvGiPrimitive::kPolyline))
            for (int i = 0; i + 1 < p->points.length(); ++i)
                drawn.emplace_back(p->points[i], p->points[i + 1]);
        QvArray<void*> raw;
        ASSERT_EQ(t.Explode(raw, 2.0, nullptr), Vstr::eOk);
        std::vector<std::unique_ptr<QvDbEntity>> owned;
        std::vector<std::pair<QvGePoint3d, QvGePoint3d>> lines;
        std::vector<QvGePoint3d> centres;
        for (int i = 0; i < raw.length(); ++i) {
            owned.emplace_back(static_cast<QvDbEntity*>(raw[i]));
            if (const auto* line = QvDbLine::cast(owned.back().get()))
                lines.emplace_back(line->startPoint(), line->endPoint());
            if (const auto* circle = QvDbCircle::cast(owned.back().get()))
                centres.push_back(circle->center());
        }
        ASSERT_EQ(lines.size(), drawn.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].first, drawn[i].first);
            EXPECT_EQ(lines[i].second, drawn[i].second);
        }
        const auto circles = rec.ofKind(QvGiPrimitive::kCircle);
        ASSERT_EQ(centres.size(), circles.size());
        for (std::size_t i = 0; i < centres.size(); ++i) EXPECT_EQ(centres[i], circles[i]->center);
    }
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    (void)::pclose(pipe);
    return out;
}

// The exploded table in a drawing, exported through the host's DXF export and read by ezdxf:
// lines, texts and circles and their layers as the layout gives them.
TEST_F(TableTest, ExplodedTableExportsToDxf) {
    // Texts take the drawing's current layer; lines and circles get none.
    QvDbLayerTable* layers = nullptr;
    ASSERT_EQ(db()->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
    auto* record = new QvDbLayerTableRecord();
    ASSERT_EQ(record->setName(L"TEXTS"), Vstr::eOk);
    QvDbObjectId layerId;
    ASSERT_EQ(layers->add(layerId, record), Vstr::eOk);
    record->close();
    layers->close();
    ASSERT_EQ(db()->setClayer(layerId), Vstr::eOk);

    ZEFTTableDrawObject t = sampleTable();
    t.tabAtt.lookData.hideHorizontalLines = 1;
    QvArray<void*> raw;
    ASSERT_EQ(t.Explode(raw, 1.0, nullptr), Vstr::eOk);
    QvDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(qvdbOpenObject(space, db()->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
    for (int i = 0; i < raw.length(); ++i) {
        auto* entity = static_cast<QvDbEntity*>(raw[i]);
        QvDbObjectId id;
        ASSERT_EQ(space->appendQvDbEntity(id, entity), Vstr::eOk);
        entity->close();
    }
    space->close();

    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("table_export_" + std::to_string(::getpid()) + ".dxf");
    std::wstring message;
    ASSERT_EQ(qvdbDxfOut(db(), file.wstring().c_str(), &message), Vstr::eOk);
    const std::string script =
        "import ezdxf,collections,sys\n"
        "d=ezdxf.readfile(sys.argv[1])\n"
        "c=collections.Counter((e.dxftype(),e.dxf.layer) for e in d.modelspace())\n"
        "print(';'.join('%s/%s=%d'%(k[0],k[1],v) for k,v in sorted(c.items())))\n";
    const std::filesystem::path py = file.string() + ".py";
    {
        FILE* out = std::fopen(py.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(script.c_str(), out);
        std::fclose(out);
    }
    const std::string result = run("/usr/bin/python3 " + py.string() + " " + file.string());
    std::filesystem::remove(file);
    std::filesystem::remove(py);
    // Outline 4; title and header 4 each; the two framed body cells 2 each (horizontal lines
    // hidden); texts 5; one circle around the position number.
    EXPECT_EQ(result, "CIRCLE/0=1;LINE/0=16;MTEXT/TEXTS=5\n");
}

}  // namespace
