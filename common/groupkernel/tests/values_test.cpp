// The data object's attributes, coordinate conversions, neutral values, multiplier and units.

#include <gtest/gtest.h>

#include <drawingobjects/position.h>
#include <qvhost/qvut.h>

#include "kernel_support.h"

namespace {

class ValuesTest : public KernelTest {
  protected:
    QvDbObjectId AddPosition(const wchar_t* name, int elements) {
        auto* position = new ZeftDPosition(ZEFTString(name));
        QvDbObjectId id;
        EXPECT_EQ(db()->addQvDbObject(id, position), Vstr::eOk);
        for (int i = 0; i < elements; ++i) {
            position->AddElement(PostPart()->objectId(), 0);
        }
        position->close();
        return id;
    }
};

TEST_F(ValuesTest, EveryRepresentorFormAnswersFalseWithoutOne) {
    TPart part;
    QvGeMatrix3d m;
    QvGePoint3d p;
    EXPECT_FALSE(part.GetValue(7011, m, 0));
    EXPECT_FALSE(part.SetValue(7011, m, 0));
    EXPECT_FALSE(part.SetValue(8345, m, 0));
    for (const long par : {7012L, 7013L, 7014L}) {
        EXPECT_FALSE(part.GetValue(par, p, 0)) << par;
        EXPECT_FALSE(part.SetValue(par, p, 0)) << par;
    }
    EXPECT_TRUE(part.GetActiveOCS().isEqualTo(QvGeMatrix3d()));
    EXPECT_TRUE(part.Ocs2Wcs(QvGePoint3d(1, 2, 3)).isEqualTo(QvGePoint3d(1, 2, 3)));
}

TEST_F(ValuesTest, AttributeTable) {
    TPart* part = PostPart(QvGePoint3d(4, 5, 6));
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    EXPECT_EQ(open->GetAttribute(604, 0), open->GetAttribute(783, 3));
    EXPECT_NE(open->GetAttribute(604, 0), nullptr);
    EXPECT_EQ(open->GetAttribute(605, 0), nullptr);
    EXPECT_STREQ(open->GetName(), L"ZEFT_DATAOBJECT_OBJ");

    struct PointCase {
        long par;
        QvGePoint3d expected;
    };
    for (const PointCase& c :
         {PointCase{7012, {4, 5, 6}}, PointCase{7013, {0, 0, 1}}, PointCase{7014, {1, 0, 0}}}) {
        QvGePoint3d p;
        EXPECT_TRUE(open->GetValue(c.par, p, 0));
        EXPECT_TRUE(p.isEqualTo(c.expected)) << c.par;
    }
    QvGePoint3d p;
    EXPECT_FALSE(open->GetValue(9999L, p, 0));
    EXPECT_TRUE(open->SetValue(7012, QvGePoint3d(1, 1, 1), 0));
    EXPECT_TRUE(open->MidPoint().isEqualTo(QvGePoint3d(1, 1, 1)));
    EXPECT_TRUE(open->Wcs2Ocs(QvGePoint3d(2, 1, 1)).isEqualTo(QvGePoint3d(1, 0, 0)));
    EXPECT_TRUE(open->SetValue(8345, QvGeMatrix3d::translation(QvGeVector3d(1, 0, 0)), 0));
    EXPECT_TRUE(open->CenterPoint().isEqualTo(QvGePoint3d(2, 1, 1)));
    QvGeMatrix3d m;
    EXPECT_TRUE(open->GetValue(7011, m, 0));
    EXPECT_FALSE(open->GetValue(7010, m, 0));

    long flag = -1;
    EXPECT_TRUE(open->SetValue(8365, 5L, 0));
    EXPECT_TRUE(open->GetValue(8365, flag, 0));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(open->SetValue(8365, 0L, 0));
    EXPECT_FALSE(open->isModel());
    EXPECT_FALSE(open->SetValue(8366, 1L, 0));
    long quantity = -7;
    EXPECT_TRUE(open->GetValue(8567, quantity, 0));
    EXPECT_EQ(quantity, -7);  // no position: unchanged
    EXPECT_EQ(open->GetValue(8566, 0), nullptr);
    double d = 0;
    EXPECT_FALSE(open->GetValue(7010, d, 0));
    EXPECT_FALSE(open->SetValue(8566, L"x", 0));
    open->close();
}

TEST_F(ValuesTest, PositionParameters) {
    TPart* part = PostPart();
    const QvDbObjectId position = AddPosition(L"B12", 3);
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    open->SetPositionId(position);
    long quantity = 0;
    EXPECT_TRUE(open->GetValue(8567, quantity, 0));
    EXPECT_EQ(quantity, 3);
    const wchar_t* name = open->GetValue(8566, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, L"B12");
    wchar_t* owned = const_cast<wchar_t*>(name);
    qvutDelBuffer(owned);
    open->close();
}

TEST_F(ValuesTest, MultiplierModes) {
    ServiceDoubles services;
    TPart* member = PostPart();
    TPart* fixed = PostPart();
    auto* group = new TGroup();
    ASSERT_TRUE(group->PostToDatabase(db()));
    group->members.append(member->objectId());
    group->members.append(fixed->objectId());
    group->close();
    fixed->mode = ZeFTDataObject::kNoMultiplication;

    struct Case {
        ZeFTDataObject* object;
        unsigned long value;
        ZeFTDataObject::eMultiplification mode, answer;
        Qv::UInt32 objectAfter, memberAfter;
    };
    const Case cases[] = {
        {member, 3, ZeFTDataObject::kNoMultiplication, ZeFTDataObject::kNoMultiplication, 1, 1},
        {fixed, 3, ZeFTDataObject::kMultiplyObject, ZeFTDataObject::kNoMultiplication, 1, 1},
        {group, 3, ZeFTDataObject::kMultiplyObject, ZeFTDataObject::kMultiplyObject, 3, 1},
        {group, 4, ZeFTDataObject::kMultiplyMembers, ZeFTDataObject::kMultiplyMembers, 4, 4},
        {group, 2147483648UL, ZeFTDataObject::kMultiplyMembers, ZeFTDataObject::kNoMultiplication,
         4, 4},
    };
    for (const Case& c : cases) {
        ZeFTDataObject* open = nullptr;
        ASSERT_EQ(qvdbOpenObject(open, c.object->objectId(), QvDb::kForWrite), Vstr::eOk);
        EXPECT_EQ(open->setMultiplier(c.value, c.mode), c.answer) << c.value << " " << c.mode;
        open->close();
        EXPECT_EQ(c.object->getMultiplier(), c.objectAfter);
        EXPECT_EQ(member->getMultiplier(), c.memberAfter);
        EXPECT_EQ(fixed->getMultiplier(), 1u);
    }
}

TEST_F(ValuesTest, ChangingTheMultiplierTellsThePositionOnce) {
    TPart* part = PostPart();
    const QvDbObjectId positionId = AddPosition(L"P1", 0);
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, part->objectId(), QvDb::kForWrite), Vstr::eOk);
    open->SetPositionId(positionId);
    open->setMultiplier(5, ZeFTDataObject::kMultiplyObject);
    open->setMultiplier(5, ZeFTDataObject::kMultiplyObject);
    open->close();
    ZeftDPosition* position = nullptr;
    ASSERT_EQ(qvdbOpenObject(position, positionId, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(position->GetChangeCount(), 1u);
    position->close();
}

TEST_F(ValuesTest, NeutralValuesAndUnits) {
    TPart part;
    EXPECT_EQ(part.Volume() + part.Weight() + part.Area() + part.PaintedArea(), 0.0);
    EXPECT_EQ(part.GetFinishingOfSurface(), nullptr);
    EXPECT_FALSE(part.SetFinishingOfSurface(L"x"));
    EXPECT_TRUE(part.GetMaterialId().isNull());
    EXPECT_EQ(part.TreatViewType(ZeFTViewTypes::kDimetricView), ZeFTViewTypes::kDimetricView);
    QvGePoint2d lo(7, 7), hi(7, 7);
    part.GetProjExtents(ZeFTViewTypes::kExplicitView, lo, hi);
    EXPECT_TRUE(lo.isEqualTo(QvGePoint2d(0, 0)));

    db()->setMeasurement(QvDb::kEnglish);
    EXPECT_EQ(part.GetMeasurementUnits(), QvDb::kEnglish);
    QvDbDatabase* working = qvdbHostApplicationServices()->workingDatabase();
    qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(part.GetMeasurementUnits(), QvDb::kMetric);
    qvdbHostApplicationServices()->setWorkingDatabase(working);
}

}  // namespace
