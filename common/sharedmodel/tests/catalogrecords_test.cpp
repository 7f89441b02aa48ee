#include "sharedmodel/catalogrecords.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>

#include <gtest/gtest.h>
#include <testing/drawing.h>

#include <memory>
#include <vector>

#include "vxdpatch.h"

namespace {

// Files out, reads back into a fresh record; the bytes written must all be read.
template <class Record>
Record throughFiler(const Record& source) {
    QvDbMemoryFiler filer;
    EXPECT_EQ(source.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    Record back;
    EXPECT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(filer.bytesLeft(), 0);
    return back;
}

TEST(CatalogRecords, Defaults) {
    EXPECT_DOUBLE_EQ(ZEFTDBBoltData().unitFactor, 1.0);
    EXPECT_DOUBLE_EQ(ZEFTDBNutData().unitFactor, 1.0);
    EXPECT_DOUBLE_EQ(ZEFTDBWasherData().unitFactor, 1.0);
    EXPECT_DOUBLE_EQ(ZEFTDBClampingRangeData().unitFactor, 1.0);
    const ZEFTDBProfileData profile;
    EXPECT_DOUBLE_EQ(profile.unitFactor, 1.0);
    EXPECT_STREQ(profile.materials, L"0");
    EXPECT_TRUE(profile.name.IsEmpty() && profile.symbol.IsEmpty() && profile.points.IsEmpty() &&
                profile.script.IsEmpty());
    const ZEFTDBUserObjData user;
    EXPECT_TRUE(user.metric);
    EXPECT_FALSE(user.symmetric);
    EXPECT_TRUE(ZEFTDBMaterialData().name.IsEmpty());
}

TEST(CatalogRecords, RoundTripsKeepEveryField) {
    ZEFTDBBoltData bolt;
    bolt.id = 3, bolt.diameter = 16, bolt.length = 60, bolt.threadLength = 38;
    bolt.symbol = L"M16", bolt.materialSymbol = L"8.8", bolt.comment = L"DIN 931";
    bolt.unitFactor = 25.4;
    const ZEFTDBBoltData b2 = throughFiler(bolt);
    EXPECT_EQ(b2.id, 3);
    EXPECT_DOUBLE_EQ(b2.threadLength, 38);
    EXPECT_STREQ(b2.comment, L"DIN 931");
    EXPECT_DOUBLE_EQ(b2.unitFactor, 25.4);

    ZEFTDBClampingRangeData range;
    range.washerCount = 2, range.upperLimit = 31.5, range.unitFactor = 0.5;
    const ZEFTDBClampingRangeData r2 = throughFiler(range);
    EXPECT_EQ(r2.washerCount, 2);
    EXPECT_DOUBLE_EQ(r2.upperLimit, 31.5);

    ZEFTDBProfileData profile;
    profile.name = L"HEA", profile.dimensions[2] = 200, profile.shapeType = -4;
    profile.sectionValues[25] = 7.85, profile.plateValues[9] = 1.5, profile.isThin = true;
    profile.script = L"PDL", profile.isSymmetric = true, profile.materials = L"S235;S355";
    const ZEFTDBProfileData p2 = throughFiler(profile);
    EXPECT_STREQ(p2.name, L"HEA");
    EXPECT_DOUBLE_EQ(p2.dimensions[2], 200);
    EXPECT_EQ(p2.shapeType, -4);
    EXPECT_DOUBLE_EQ(p2.sectionValues[25], 7.85);
    EXPECT_DOUBLE_EQ(p2.plateValues[9], 1.5);
    EXPECT_TRUE(p2.isThin && p2.isSymmetric);
    EXPECT_STREQ(p2.materials, L"S235;S355");

    ZEFTDBMaterialData material;
    material.name = L"S235", material.colour = 5, material.firstValues[0] = 210000;
    material.secondValues[14] = 81000;
    const ZEFTDBMaterialData m2 = throughFiler(material);
    EXPECT_EQ(m2.colour, 5);
    EXPECT_DOUBLE_EQ(m2.firstValues[0], 210000);
    EXPECT_DOUBLE_EQ(m2.secondValues[14], 81000);

    ZEFTDBUserObjData user;
    user.name = L"Plate", user.sizes[7] = 2, user.symbolFiles[3] = L"yz.dwg";
    user.symmetric = true, user.metric = false;
    user.extraParameters.append({L"t", L"10"});
    (void)user.locales.SetCategory(7, L"Bleche");
    (void)user.locales.SetDescription(9, L"Tôles");
    const ZEFTDBUserObjData u2 = throughFiler(user);
    EXPECT_STREQ(u2.symbolFiles[3], L"yz.dwg");
    EXPECT_TRUE(u2.symmetric);
    EXPECT_FALSE(u2.metric);
    ASSERT_EQ(u2.extraParameters.length(), 1);
    EXPECT_TRUE(u2.extraParameters[0] == ZEFTDBUserObjData::ExtraParameter(L"t", L"10"));
    ASSERT_EQ(u2.locales.length(), 2);
    EXPECT_TRUE(u2.locales[1] == ZEFTDBUserObjData::Locale(9, L"", L"Tôles"));

    EXPECT_EQ(bolt.dwgOutFields(nullptr), Vstr::eNoInputFiler);
    EXPECT_EQ(user.dwgInFields(nullptr), Vstr::eNoInputFiler);
}

// A user object without lists files two zero counts after its last bool.
TEST(CatalogRecords, EmptyListsFileTwoZeroCounts) {
    const ZEFTDBUserObjData user;
    QvDbMemoryFiler filer;
    ASSERT_EQ(user.dwgOutFields(&filer), Vstr::eOk);
    const std::vector<unsigned char>& b = filer.buffer();
    ASSERT_GE(b.size(), 10u);
    EXPECT_EQ(std::vector<unsigned char>(b.end() - 10, b.end()),
              (std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// List counts from outside are bounded by the bytes left; a truncated record is refused.
TEST(CatalogRecords, BadCountsAreRefused) {
    ZEFTDBUserObjData user;
    user.extraParameters.append({L"a", L"b"});
    QvDbMemoryFiler good;
    ASSERT_EQ(user.dwgOutFields(&good), Vstr::eOk);
    const std::size_t extraCountAt = good.size() - 4 - 4 - 8 - 4;  // before "a","b" and m
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t keep;  // bytes kept (0: all)
    };
    const Case cases[] = {
        {"huge extra count", extraCountAt, 0x7FFFFFFFu, 0},
        {"negative extra count", extraCountAt, 0xFFFFFFFFu, 0},
        {"huge language count", good.size() - 4, 0x10000000u, 0},
        {"truncated", 0, 0, good.size() - 3},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good.buffer();
        if (c.keep != 0)
            bytes.resize(c.keep);
        else
            for (int i = 0; i < 4; ++i)
                bytes[c.at + i] = static_cast<unsigned char>(c.value >> (8 * i));
        QvDbMemoryFiler filer;
        filer.setBuffer(bytes);
        ZEFTDBUserObjData back;
        EXPECT_NE(back.dwgInFields(&filer), Vstr::eOk) << c.what;
        EXPECT_LE(back.extraParameters.length(), 1) << c.what;
    }
}

TEST(CatalogRecords, LanguageTexts) {
    ZEFTDBUserObjData user;
    user.category = L"Own";
    user.description = L"Own description";
    EXPECT_EQ(user.locales.SetCategory(3, L""), 0);
    EXPECT_EQ(user.locales.SetDescription(3, L"Drei"), 0);
    EXPECT_EQ(user.locales.SetDescription(5, L"Fünf"), 1);
    EXPECT_TRUE(user.locales.GetCategory(5).IsEmpty());
    EXPECT_STREQ(user.locales.GetDescription(5), L"Fünf");
    EXPECT_TRUE(user.locales.GetCategory(8).IsEmpty());
    EXPECT_STREQ(user.LocalCategory(3), L"Own");  // the entry's category is empty
    EXPECT_STREQ(user.LocalDescription(3), L"Drei");
    EXPECT_STREQ(user.LocalDescription(8), L"Own description");
    // No drawing with steel job settings: no current language.
    EXPECT_EQ(ZEFTDBUserObjData::currentLang(), -1);
    EXPECT_STREQ(user.LocalDescription(), L"Own description");
}

class PlanarityTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { vxdpatch::registerRootClasses(); }
    QvDbDatabase* db() const { return m_drawing.db(); }

    QvDbObjectId append(QvDbEntity* entity, QvDbObjectId spaceId = QvDbObjectId()) {
        if (spaceId.isNull())
            spaceId = db()->currentSpaceId();
        QvDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(qvdbOpenObject(space, spaceId, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(space->appendQvDbEntity(id, entity), Vstr::eOk);
        entity->close();
        space->close();
        return id;
    }
    QvDbObjectId line(QvGePoint3d a, QvGePoint3d b, QvDbObjectId space = QvDbObjectId()) {
        return append(new QvDbLine(a, b), space);
    }
    QvDbObjectId circle(QvGePoint3d c, QvGeVector3d n) { return append(new QvDbCircle(c, n, 1.0)); }
    QvDbObjectId block(const wchar_t* name) {
        QvDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, QvDb::kForWrite), Vstr::eOk);
        auto* record = new QvDbBlockTableRecord();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, record), Vstr::eOk);
        record->close();
        table->close();
        return id;
    }
    ZEFTDBUserObjData::EntityDataList listOf(std::initializer_list<QvDbObjectId> ids) {
        ZEFTDBUserObjData::EntityDataList list;
        for (QvDbObjectId id : ids) {
            QvDbObject* object = nullptr;
            EXPECT_EQ(qvdbOpenObject(object, id, QvDb::kForRead), Vstr::eOk);
            ZEFTDBUserObjData::addEntityToList(object, list);
            object->close();
        }
        return list;
    }

  private:
    vxtest::FreshDrawing m_drawing;
};

TEST_F(PlanarityTest, ClassifiesEntities) {
    struct Case {
        const char* what;
        std::vector<QvDbObjectId> ids;
        QvDb::Planarity expected;
    };
    const QvDbObjectId l1 = line({0, 0, 0}, {1, 0, 0});
    const QvDbObjectId l2 = line({2, 0, 0}, {5, 0, 0});
    const QvDbObjectId l3 = line({0, -1, 0}, {1, 1, 0});
    const QvDbObjectId skew = line({0, 0, 1}, {0, 1, 1});
    const QvDbObjectId c1 = circle({0, 0, 0}, {0, 0, 1});
    const QvDbObjectId c2 = circle({0, 0, 0}, {0, 0, -1});
    const QvDbObjectId offPlane = line({0, 0, 5}, {1, 0, 6});
    const Case cases[] = {
        {"two lines on one straight line", {l1, l2}, QvDb::kLinear},
        {"two crossing lines", {l1, l3}, QvDb::kPlanar},
        {"planar entity and a line off its plane", {c1, offPlane}, QvDb::kNonPlanar},
        {"circle and reversed circle", {c1, c2}, QvDb::kPlanar},
        {"skew lines", {l1, skew}, QvDb::kNonPlanar},
        {"line then circle in its plane", {l1, c1}, QvDb::kPlanar},
    };
    for (const Case& c : cases) {
        ZEFTDBUserObjData::EntityDataList list;
        for (QvDbObjectId id : c.ids) {
            ZEFTDBUserObjData::EntityData e;
            e.entityId = id;
            list.append(e);
        }
        QvGePlane plane;
        EXPECT_EQ(ZEFTDBUserObjData::checkEntitiesPlanarity(list, plane), c.expected) << c.what;
        if (c.expected == QvDb::kPlanar) {
            EXPECT_TRUE(plane.isOn(QvGePoint3d(0, 0, 0))) << c.what;
            EXPECT_TRUE(plane.isOn(QvGePoint3d(1, 0, 0))) << c.what;
            EXPECT_TRUE(plane.isOn(QvGePoint3d(0, 1, 0))) << c.what;
        }
    }
    QvGePlane untouched(QvGePoint3d(0, 0, 9), QvGeVector3d(1, 0, 0));
    EXPECT_EQ(
        ZEFTDBUserObjData::checkEntitiesPlanarity(ZEFTDBUserObjData::EntityDataList(), untouched),
        QvDb::kNonPlanar);
    EXPECT_TRUE(untouched.isOn(QvGePoint3d(0, 5, 9)));
}

// Entities are collected closed, by id; the classification opens them again, so nothing is
// left open between the two and an erased entity is simply skipped.
TEST_F(PlanarityTest, CollectedEntitiesAreReopened) {
    const QvDbObjectId l1 = line({0, 0, 0}, {1, 0, 0});
    const QvDbObjectId l2 = line({0, 0, 0}, {0, 1, 0});
    ZEFTDBUserObjData::EntityDataList list = listOf({l1, l2});
    ASSERT_EQ(list.length(), 2);
    QvDbObject* object = nullptr;
    ASSERT_EQ(qvdbOpenObject(object, l2, QvDb::kForWrite), Vstr::eOk);  // nobody holds it
    ASSERT_EQ(object->erase(), Vstr::eOk);
    object->close();
    QvGePlane plane;
    EXPECT_EQ(ZEFTDBUserObjData::checkEntitiesPlanarity(list, plane), QvDb::kLinear);
}

// Nested references: inner entities carry the product of both block transforms.
TEST_F(PlanarityTest, NestedReferencesMultiplyTransforms) {
    const QvDbObjectId inner = block(L"INNER");
    line({0, 0, 0}, {1, 0, 0}, inner);
    const QvDbObjectId outer = block(L"OUTER");
    append(new QvDbBlockReference(QvGePoint3d(0, 10, 0), inner), outer);
    line({5, 5, 5}, {6, 5, 5}, outer);
    const QvDbObjectId ref = append(new QvDbBlockReference(QvGePoint3d(100, 0, 0), outer));
    ZEFTDBUserObjData::EntityDataList list = listOf({ref});
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(list[0].transform * QvGePoint3d(0, 0, 0), QvGePoint3d(100, 10, 0));
    EXPECT_EQ(list[1].transform * QvGePoint3d(0, 0, 0), QvGePoint3d(100, 0, 0));
    EXPECT_TRUE(list[0].entity == nullptr && !list[0].entityId.isNull());
}

TEST_F(PlanarityTest, SkipsOwnEntitiesAndNull) {
    ZEFTDBUserObjData::EntityDataList list;
    ZEFTDBUserObjData::addEntityToList(nullptr, list);
    EXPECT_EQ(list.length(), 0);
    QvDbLine loose(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));  // outside any drawing
    ZEFTDBUserObjData::addEntityToList(&loose, list);
    ASSERT_EQ(list.length(), 1);
    EXPECT_EQ(list[0].entity, &loose);
    QvGePlane plane;
    EXPECT_EQ(ZEFTDBUserObjData::checkEntitiesPlanarity(list, plane), QvDb::kLinear);
}

}  // namespace
