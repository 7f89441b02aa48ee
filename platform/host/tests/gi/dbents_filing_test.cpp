// Filing of the simple entities: DWG through the memory filer, DXF through the DXF filer, a
// drawing file round trip, and a DXF file read back by another reader.

#include "gitestsupport.h"

#include <qvhost/dbfile.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfout.h>
#include <qvhost/qvut.h>

#include <testing/commandline.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

using gitest::near;

namespace {

constexpr double kPi = QvGe::kPi;
const QvGeVector3d kZ = QvGeVector3d::kZAxis;

std::string caseName(const char* name) {
    std::string n = name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// One of each kind, with values away from their defaults. Layers, styles and blocks come from
// the fixture's drawing.
struct Sample {
    const char* name;
    std::function<QvDbEntity*(QvDbDatabase*, QvDbObjectId block)> make;
};

QvDbEntity* sampleLine(QvDbDatabase*, QvDbObjectId) {
    auto* l = new QvDbLine({0, 0, 0}, {10, 5, 0});
    EXPECT_EQ(l->setThickness(0.5), Vstr::eOk);
    return l;
}

QvDbEntity* sampleArc(QvDbDatabase*, QvDbObjectId) {
    return new QvDbArc({5, 5, 0}, -kZ, 2.0, 0.0, kPi / 2);
}

QvDbEntity* sampleCircle(QvDbDatabase*, QvDbObjectId) {
    return new QvDbCircle({0, 0, 0}, kZ, 3.0);
}

QvDbEntity* samplePolyline(QvDbDatabase*, QvDbObjectId) {
    auto* p = new QvDbPolyline();
    EXPECT_EQ(p->addVertexAt(0, {0, 0}, 0.5), Vstr::eOk);
    EXPECT_EQ(p->addVertexAt(1, {4, 0}), Vstr::eOk);
    EXPECT_EQ(p->addVertexAt(2, {4, 3}, 0.0, 0.25, 0.5), Vstr::eOk);
    EXPECT_EQ(p->setClosed(true), Vstr::eOk);
    EXPECT_EQ(p->setElevation(1.0), Vstr::eOk);
    return p;
}

QvDbEntity* samplePoint(QvDbDatabase*, QvDbObjectId) {
    return new QvDbPoint({1, 2, 3});
}

QvDbEntity* sampleText(QvDbDatabase* db, QvDbObjectId) {
    QvDbObjectId standard;
    {
        QvDbObjectPointer<QvDbTextStyleTable> styles(db->getTextStyleTableId(), QvDb::kForRead);
        EXPECT_EQ(styles->getAt(QVDB_STANDARD, standard), Vstr::eOk);
    }
    auto* t = new QvDbText({0, 0, 0}, L"Hello", standard, 2.5, kPi / 6);
    EXPECT_EQ(t->setHorizontalMode(QvDb::kTextCenter), Vstr::eOk);
    EXPECT_EQ(t->setAlignmentPoint({20, 0, 0}), Vstr::eOk);
    return t;
}

QvDbEntity* sampleMText(QvDbDatabase*, QvDbObjectId) {
    auto* m = new QvDbMText();
    m->setContents(L"Line1\\PLine2");
    EXPECT_EQ(m->setLocation({30, 0, 0}), Vstr::eOk);
    EXPECT_EQ(m->setWidth(20.0), Vstr::eOk);
    EXPECT_EQ(m->setTextHeight(2.0), Vstr::eOk);
    EXPECT_EQ(m->setAttachment(QvDbMText::kMiddleCenter), Vstr::eOk);
    return m;
}

QvDbEntity* sampleInsert(QvDbDatabase*, QvDbObjectId block) {
    auto* r = new QvDbBlockReference({40, 0, 0}, block);
    EXPECT_EQ(r->setScaleFactors(QvGeScale3d(2.0)), Vstr::eOk);
    EXPECT_EQ(r->setRotation(kPi / 4), Vstr::eOk);
    return r;
}

QvDbEntity* sampleFace(QvDbDatabase*, QvDbObjectId) {
    return new QvDbFace({0, 10, 0}, {1, 10, 0}, {1, 11, 1}, {0, 11, 1}, true, false);
}

const Sample kSamples[] = {
    {"line", sampleLine},         {"arc", sampleArc},       {"circle", sampleCircle},
    {"polyline", samplePolyline}, {"point", samplePoint},   {"text", sampleText},
    {"mtext", sampleMText},       {"insert", sampleInsert}, {"face", sampleFace}};

class Filing : public GiTest {
  protected:
    void SetUp() override {
        GiTest::SetUp();
        walls = addLayer(L"Walls", 1);
        block = makeBlock(L"PART",
                          {new QvDbLine({0, 0, 0}, {1, 0, 0}), new QvDbCircle({0, 0, 0}, kZ, 0.5)});
    }
    // A resident sample on layer "Walls", colour 1.
    QvDbObjectId addSample(const Sample& s) {
        QvDbEntity* e = s.make(db.get(), block);
        EXPECT_EQ(e->setLayer(walls), Vstr::eOk);
        EXPECT_EQ(e->setColorIndex(1), Vstr::eOk);
        return add(e);
    }
    // The entity's own DXF groups (as far as it writes them).
    std::vector<QvDxfGroup> dxfOf(const QvDbEntity* e) {
        QvDbDxfMemoryFiler filer(db.get());
        (void)e->dxfOutFields(&filer);
        return filer.groups();
    }

    QvDbObjectId walls, block;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// DWG

class DwgRoundTrip : public Filing, public ::testing::WithParamInterface<Sample> {};

TEST_P(DwgRoundTrip, ReadsBackWhatItWrote) {
    const QvDbObjectId id = addSample(GetParam());
    QvDbObjectPointer<QvDbEntity> original(id, QvDb::kForRead);
    QvDbMemoryFiler out(QvDb::kFileFiler, db.get());
    ASSERT_EQ(original->dwgOutFields(&out), Vstr::eOk);
    out.rewind();
    std::unique_ptr<QvDbEntity> copy(QvDbEntity::cast(original->isA()->create()));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->dwgInFields(&out), Vstr::eOk);
    EXPECT_EQ(out.tell(), static_cast<Qv::Int64>(out.size()));
    QvDbMemoryFiler again(QvDb::kFileFiler, db.get());
    ASSERT_EQ(copy->dwgOutFields(&again), Vstr::eOk);
    EXPECT_EQ(again.buffer(), out.buffer());
    EXPECT_EQ(copy->layerId(), walls);
    EXPECT_EQ(dxfOf(copy.get()), dxfOf(original.object()));
}

TEST_P(DwgRoundTrip, ANewerClassVersionIsRefusedWith301) {
    std::unique_ptr<QvDbEntity> e(GetParam().make(db.get(), block));
    QvDbMemoryFiler out(QvDb::kCopyFiler, db.get());
    ASSERT_EQ(e->QvDbEntity::dwgOutFields(&out), Vstr::eOk);
    out.writeUInt16(2);
    out.writeDouble(1.0);
    out.rewind();
    std::unique_ptr<QvDbEntity> copy(QvDbEntity::cast(e->isA()->create()));
    EXPECT_EQ(copy->dwgInFields(&out), Vstr::eMakeMeProxy);
}

TEST_P(DwgRoundTrip, CutShortDataFailsWithoutChangingTheEntity) {
    std::unique_ptr<QvDbEntity> e(GetParam().make(db.get(), block));
    QvDbMemoryFiler out(QvDb::kCopyFiler, db.get());
    ASSERT_EQ(e->dwgOutFields(&out), Vstr::eOk);
    std::vector<unsigned char> bytes = out.buffer();
    bytes.resize(bytes.size() - 1);
    QvDbMemoryFiler in(QvDb::kCopyFiler, db.get());
    in.setBuffer(bytes);
    std::unique_ptr<QvDbEntity> copy(QvDbEntity::cast(e->isA()->create()));
    const std::vector<QvDxfGroup> before = dxfOf(copy.get());
    EXPECT_NE(copy->dwgInFields(&in), Vstr::eOk);
    EXPECT_EQ(dxfOf(copy.get()), before);
}

INSTANTIATE_TEST_SUITE_P(Entities, DwgRoundTrip, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Filing, APolylineVertexCountBeyondTheDataIsRefusedBeforeAnythingIsAllocated) {
    QvDbPolyline p;
    QvDbMemoryFiler out(QvDb::kCopyFiler, db.get());
    ASSERT_EQ(p.QvDbEntity::dwgOutFields(&out), Vstr::eOk);
    out.writeUInt16(1);
    out.writeInt16(0);
    out.writeDouble(0.0);
    out.writeDouble(0.0);
    out.writeVector3d(kZ);
    out.writeUInt32(0xFFFFFFFFu);
    out.writePoint2d({1, 1});
    out.rewind();
    QvDbPolyline copy;
    EXPECT_EQ(copy.dwgInFields(&out), Vstr::eFileCorrupt);
    EXPECT_EQ(copy.numVerts(), 0u);
}

// ---------------------------------------------------------------------------------------------
// DXF through the filer

class DxfRoundTrip : public Filing, public ::testing::WithParamInterface<Sample> {};

TEST_P(DxfRoundTrip, ReadsBackWhatItWroteWithTheCommonEntityGroups) {
    const QvDbObjectId id = addSample(GetParam());
    QvDbObjectPointer<QvDbEntity> original(id, QvDb::kForRead);
    std::vector<QvDxfGroup> groups = {QvDxfGroup::string(100, L"AcDbEntity"),
                                      QvDxfGroup::string(8, L"Walls"), QvDxfGroup::integral(62, 3)};
    const std::vector<QvDxfGroup> own = dxfOf(original.object());
    groups.insert(groups.end(), own.begin(), own.end());
    groups.push_back(QvDxfGroup::string(0, L"ENDSEC"));
    QvDbDxfMemoryFiler in(db.get());
    in.setGroups(groups);
    std::unique_ptr<QvDbEntity> copy(QvDbEntity::cast(original->isA()->create()));
    ASSERT_EQ(copy->dxfInFields(&in), Vstr::eOk) << qvutToUtf8(in.errorMessage());
    EXPECT_TRUE(in.atEndOfObject());
    EXPECT_EQ(dxfOf(copy.get()), own);
    EXPECT_EQ(copy->layerId(), walls);
    EXPECT_EQ(copy->colorIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(Entities, DxfRoundTrip, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return caseName(info.param.name); });

struct BadDxfCase {
    const char* name;
    QvRxClass* (*cls)();
    std::vector<QvDxfGroup> groups;
    Vstr::ErrorStatus status;
    const char* message;
};

class BadDxf : public Filing, public ::testing::WithParamInterface<BadDxfCase> {};

TEST_P(BadDxf, IsRefusedWithTheStatusAndMessage) {
    const BadDxfCase& c = GetParam();
    QvDbDxfMemoryFiler in(db.get());
    in.setGroups(c.groups);
    std::unique_ptr<QvDbEntity> e(QvDbEntity::cast(c.cls()->create()));
    const std::vector<QvDxfGroup> before = dxfOf(e.get());
    EXPECT_EQ(e->dxfInFields(&in), c.status) << c.name;
    EXPECT_NE(qvutToUtf8(in.errorMessage()).find(c.message), std::string::npos)
        << qvutToUtf8(in.errorMessage());
    EXPECT_EQ(dxfOf(e.get()), before);
}

namespace {
using G = QvDxfGroup;
}

INSTANTIATE_TEST_SUITE_P(
    Entities, BadDxf,
    ::testing::Values(
        BadDxfCase{"line without its end",
                   &QvDbLine::desc,
                   {G::string(100, L"AcDbLine"), G::point(10, 0, 0, 0)},
                   Vstr::eMissingDxfField,
                   "Missing DXF group code: 11"},
        BadDxfCase{"line of another subclass",
                   &QvDbLine::desc,
                   {G::string(100, L"AcDbCircle"), G::point(10, 0, 0, 0)},
                   Vstr::eInvalidDxfCode,
                   "expected group code 100"},
        BadDxfCase{"arc without its angles",
                   &QvDbArc::desc,
                   {G::string(100, L"AcDbCircle"), G::point(10, 0, 0, 0), G::real(40, 1.0),
                    G::string(100, L"AcDbArc"), G::real(50, 0.0)},
                   Vstr::eMissingDxfField,
                   "Missing DXF group code: 51"},
        BadDxfCase{"circle of zero radius",
                   &QvDbCircle::desc,
                   {G::string(100, L"AcDbCircle"), G::point(10, 0, 0, 0), G::real(40, 0.0)},
                   Vstr::eInvalidInput,
                   "Invalid radius"},
        BadDxfCase{"polyline bulge before any vertex",
                   &QvDbPolyline::desc,
                   {G::string(100, L"AcDbPolyline"), G::integral(90, 1), G::real(42, 1.0)},
                   Vstr::eInvalidDxfCode,
                   "expected group code 10"},
        BadDxfCase{"reference to a block that is not there",
                   &QvDbBlockReference::desc,
                   {G::string(100, L"AcDbBlockReference"), G::string(2, L"NOWHERE"),
                    G::point(10, 0, 0, 0)},
                   Vstr::eKeyNotFound,
                   "NOWHERE"},
        BadDxfCase{"text without its string",
                   &QvDbText::desc,
                   {G::string(100, L"AcDbText"), G::point(10, 0, 0, 0), G::real(40, 1.0)},
                   Vstr::eMissingDxfField,
                   "Missing DXF group code: 1"}),
    [](const auto& info) { return caseName(info.param.name); });

TEST_F(Filing, UndoPutsAnEditedEntityBack) {
    const QvDbObjectId id = addSample(kSamples[3]);  // the polyline
    db->clearUndo();
    ASSERT_EQ(db->beginUndoGroup(L"EDIT"), Vstr::eOk);
    std::vector<QvDxfGroup> before;
    {
        QvDbObjectPointer<QvDbPolyline> p(id, QvDb::kForWrite);
        before = dxfOf(p.object());
        ASSERT_EQ(p->setBulgeAt(1, -2.0), Vstr::eOk);
        ASSERT_EQ(p->removeVertexAt(0), Vstr::eOk);
    }
    ASSERT_EQ(db->endUndoGroup(), Vstr::eOk);
    ASSERT_EQ(db->undo(), Vstr::eOk);
    QvDbObjectPointer<QvDbPolyline> p(id, QvDb::kForRead);
    EXPECT_EQ(p->numVerts(), 3u);
    EXPECT_EQ(dxfOf(p.object()), before);
}

struct ListCase {
    const char* name;
    const wchar_t* line;
};

class Listing : public Filing, public ::testing::WithParamInterface<std::pair<Sample, ListCase>> {};

TEST_P(Listing, PrintsTheClassLayerAndItsOwnValues) {
    const QvDbObjectId id = addSample(GetParam().first);
    QvDbObjectPointer<QvDbEntity> e(id, QvDb::kForRead);
    vxtest::CommandLine out;
    e->list();
    EXPECT_TRUE(out.printed(std::wstring(e->isA()->name()) + L"  Layer: \"Walls\""));
    EXPECT_TRUE(out.printed(GetParam().second.line));
}

INSTANTIATE_TEST_SUITE_P(
    Entities, Listing,
    ::testing::Values(std::pair{kSamples[0], ListCase{"line", L"to point, X=10.0000  Y=5.0000"}},
                      std::pair{kSamples[1], ListCase{"arc", L"end angle 90"}},
                      std::pair{kSamples[2], ListCase{"circle", L"radius 3.0000"}},
                      std::pair{kSamples[3], ListCase{"polyline", L"Closed"}},
                      std::pair{kSamples[4], ListCase{"point", L"at point, X=1.0000"}},
                      std::pair{kSamples[5], ListCase{"text", L"text Hello"}},
                      std::pair{kSamples[6], ListCase{"mtext", L"Contents: Line1\\PLine2"}},
                      std::pair{kSamples[7], ListCase{"insert", L"Block Name: PART"}},
                      std::pair{kSamples[8], ListCase{"face", L"corner (edge hidden)"}}),
    [](const auto& info) { return caseName(info.param.second.name); });

// ---------------------------------------------------------------------------------------------
// Whole drawings

TEST_F(Filing, ADrawingFileKeepsEveryEntity) {
    for (const Sample& s : kSamples) (void)addSample(s);
    gitest::TempFolder folder;
    const std::wstring path = qvutFromUtf8(folder.file("entities.vxd"));
    ASSERT_EQ(db->saveAs(path.c_str()), Vstr::eOk);

    QvDbDatabase reread(false);
    ASSERT_EQ(reread.readDwgFile(path.c_str()), Vstr::eOk);
    QvDbObjectPointer<QvDbBlockTableRecord> before(db->modelSpaceId(), QvDb::kForRead);
    QvDbObjectPointer<QvDbBlockTableRecord> after(reread.modelSpaceId(), QvDb::kForRead);
    const QvDbObjectIdArray a = before->entityIds(), b = after->entityIds();
    ASSERT_EQ(a.length(), b.length());
    for (int i = 0; i < a.length(); ++i) {
        QvDbObjectPointer<QvDbEntity> x(a[i], QvDb::kForRead), y(b[i], QvDb::kForRead);
        ASSERT_EQ(y.openStatus(), Vstr::eOk);
        EXPECT_EQ(x->isA(), y->isA());
        EXPECT_EQ(y->layerName(), L"Walls");
        // The insert names its block by handle; the groups name it by its name.
        QvDbDxfMemoryFiler fx(db.get()), fy(&reread);
        ASSERT_EQ(x->dxfOutFields(&fx), Vstr::eOk);
        ASSERT_EQ(y->dxfOutFields(&fy), Vstr::eOk);
        EXPECT_EQ(fx.groups(), fy.groups()) << qvutToUtf8(x->isA()->name());
    }
}

TEST_F(Filing, ADxfFileWithOneOfEachEntityOpensInAnotherReaderAndAuditsClean) {
    for (const Sample& s : kSamples) (void)addSample(s);
    gitest::TempFolder folder;
    const std::string path = folder.file("entities.dxf");
    std::wstring message;
    ASSERT_EQ(qvdbDxfOut(db.get(), qvutFromUtf8(path).c_str(), &message), Vstr::eOk)
        << qvutToUtf8(message);
    const std::string output =
        gitest::run("/usr/bin/python3 " + gitest::sourceDir() + "/dxf_entities.py " + path);
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::vector<std::string> expected = {
        "errors 0",
        "fixes 0",
        "LINE layer=Walls color=1 start=0,0,0 end=10,5,0",
        "ARC center=5,5,0 radius=2 start=0 end=90 extrusion=0,0,-1",
        "CIRCLE center=0,0,0 radius=3 extrusion=0,0,1",
        "LWPOLYLINE closed=1 elevation=1 points=0,0,0,0,0.5;4,0,0,0,0;4,3,0.25,0.5,0",
        "POINT location=1,2,3",
        // "Hello" at height 2.5 is 8 wide: its baseline starts 4 before the anchor at 30 deg.
        "TEXT text=Hello insert=16.5359,-2,0 align=20,0,0 halign=1 valign=0 height=2.5 "
        "rotation=30 style=Standard",
        "MTEXT text=Line1\\PLine2 insert=30,0,0 width=20 height=2 attachment=5",
        "INSERT name=PART insert=40,0,0 scale=2,2,2 rotation=45",
        "3DFACE corners=0,10,0;1,10,0;1,11,1;0,11,1 invisible=2",
        "block PART LINE CIRCLE",
    };
    EXPECT_EQ(lines, expected) << output;
}
