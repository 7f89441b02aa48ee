#include "sharedmodel/textkeyed.h"

#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>
#include <testing/drawing.h>

#include <memory>

#include "vxdpatch.h"

namespace {

TValue longValue(Qv::Int32 v) {
    TValue t;
    t.type = TValue::kLong;
    t.longValue = v;
    return t;
}

TEST(TextKeyedAttribute, SettingPastTheEndFillsWithEmptyParameters) {
    ZeftDataAttribute attribute;
    ASSERT_TRUE(attribute.SetValue(L"Count", longValue(7), 2));
    EXPECT_EQ(attribute.parameters.count(L"Count"), 3);
    long out = -1;
    EXPECT_FALSE(attribute.GetValue(L"Count", out, 1));
    EXPECT_EQ(out, -1);
    TValue whole;
    ASSERT_TRUE(attribute.GetValue(L"Count", whole, 0));
    EXPECT_EQ(whole.type, TValue::kNone);
    ASSERT_TRUE(attribute.GetValue(L"Count", out, 2));
    EXPECT_EQ(out, 7);
    double d = 1.5;
    EXPECT_FALSE(attribute.GetValue(L"Count", d, 2));  // a long is not a double
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(attribute.GetValue(L"Missing", out, 0));
    EXPECT_EQ(attribute.GetValue(L"Count", 2), nullptr);  // not a text
}

TEST(TextKeyedAttribute, NegativeAndOversizedIndexesNeverReachTheStore) {
    ZeftDataAttribute attribute;
    EXPECT_FALSE(attribute.SetValue(L"P", longValue(1), -1));
    EXPECT_FALSE(attribute.SetValue(L"P", longValue(1), ZeftDataLimits::kMaxEntries));
    EXPECT_EQ(attribute.parameters.count(L"P"), 0);
    EXPECT_TRUE(attribute.SetValue(L"P", longValue(1), ZeftDataLimits::kMaxEntries - 1));
    EXPECT_EQ(attribute.parameters.count(L"P"), ZeftDataLimits::kMaxEntries);
    long out = 0;
    EXPECT_FALSE(attribute.GetValue(L"P", out, -1));

    ZeftDataObject data;
    EXPECT_FALSE(data.SetAttrNum(L"A", 0));
    EXPECT_FALSE(data.SetAttrNum(L"A", -3));
    EXPECT_FALSE(data.SetAttrValue(L"A", L"p", longValue(1), -1, 0));
    EXPECT_FALSE(data.SetAttrValue(L"A", L"p", longValue(1), 0, -1));
    int count = -1;
    ASSERT_TRUE(data.GetAttrNum(L"A", count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(data.GetAttribute(L"A", -1), nullptr);
}

TEST(TextKeyedObject, AttributesAreMadeOnDemand) {
    ZeftDataObject data;
    TValue id;
    id.type = TValue::kObjectId;
    ASSERT_TRUE(data.SetAttrValue(L"Link", L"Target", id, 1, 0));
    int count = 0;
    ASSERT_TRUE(data.GetAttrNum(L"Link", count));
    EXPECT_EQ(count, 2);
    TValue out;
    EXPECT_FALSE(data.GetAttrValue(L"Link", L"Target", out, 0, 0));  // an empty attribute
    ASSERT_TRUE(data.GetAttrValue(L"Link", L"Target", out, 1, 0));
    EXPECT_EQ(out.type, TValue::kObjectId);
    ASSERT_TRUE(data.SetAttrNum(L"Link", 4));
    ASSERT_TRUE(data.GetAttrNum(L"Link", count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(data.GetTextName(), nullptr);
    ZeftDataObject copy(data);
    EXPECT_TRUE(copy.GetAttrValue(L"Link", L"Target", out, 1, 0));
}

class TextKeyedFiling : public vxtest::DrawingTest {
  protected:
    QvDbObjectId someId() {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForRead), Vstr::eOk);
        const QvDbObjectId id = named->objectId();
        named->close();
        return id;
    }
};

TEST_F(TextKeyedFiling, EveryKindSurvivesDwg) {
    ZeftDataObject data;
    TValue v;
    v.type = TValue::kDouble;
    v.doubleValue = 2.5;
    ASSERT_TRUE(data.SetAttrValue(L"A", L"d", v, 0, 0));
    v = TValue();
    v.type = TValue::kText;
    v.textValue = L"Bügel Ж";
    ASSERT_TRUE(data.SetAttrValue(L"A", L"t", v, 0, 1));
    v = TValue();
    v.type = TValue::kPoint2d;
    v.point2dValue = QvGePoint2d(1, 2);
    ASSERT_TRUE(data.SetAttrValue(L"A", L"p2", v, 1, 0));
    v = TValue();
    v.type = TValue::kPoint3d;
    v.point3dValue = QvGePoint3d(1, 2, 3);
    ASSERT_TRUE(data.SetAttrValue(L"B", L"p3", v, 0, 0));
    v = TValue();
    v.type = TValue::kMatrix3d;
    v.matrix3dValue.setCoordSystem(QvGePoint3d(5, 6, 7), QvGeVector3d(0, 1, 0),
                                   QvGeVector3d(-1, 0, 0), QvGeVector3d(0, 0, 1));
    ASSERT_TRUE(data.SetAttrValue(L"B", L"m3", v, 0, 0));
    v = TValue();
    v.type = TValue::kMatrix2d;
    v.matrix2dValue.setCoordSystem(QvGePoint2d(3, 4), QvGeVector2d(0, 1), QvGeVector2d(-1, 0));
    ASSERT_TRUE(data.SetAttrValue(L"B", L"m2", v, 0, 0));
    v = TValue();
    v.type = TValue::kObjectId;
    v.objectIdValue = someId();
    ASSERT_TRUE(data.SetAttrValue(L"B", L"id", v, 0, 0));
    ASSERT_TRUE(data.SetAttrValue(L"B", L"n", longValue(-4), 0, 0));

    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(data.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeftDataObject read;
    ASSERT_TRUE(read.SetAttrValue(L"Kept", L"x", longValue(9), 0, 0));
    ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);

    TValue out;
    ASSERT_TRUE(read.GetAttrValue(L"A", L"d", out, 0, 0));
    EXPECT_EQ(out.doubleValue, 2.5);
    KdITextAttribute* a = read.GetAttribute(L"A", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetValue(L"t", 1), nullptr);
    EXPECT_STREQ(a->GetValue(L"t", 1), L"Bügel Ж");
    QvGePoint2d p2;
    ASSERT_TRUE(read.GetAttribute(L"A", 1)->GetValue(L"p2", p2, 0));
    EXPECT_EQ(p2, QvGePoint2d(1, 2));
    KdITextAttribute* b = read.GetAttribute(L"B", 0);
    ASSERT_NE(b, nullptr);
    QvGePoint3d p3;
    ASSERT_TRUE(b->GetValue(L"p3", p3, 0));
    EXPECT_EQ(p3, QvGePoint3d(1, 2, 3));
    QvGeMatrix3d m3;
    ASSERT_TRUE(b->GetValue(L"m3", m3, 0));
    QvGePoint3d origin;
    QvGeVector3d x, y, z;
    m3.getCoordSystem(origin, x, y, z);
    EXPECT_EQ(origin, QvGePoint3d(5, 6, 7));
    EXPECT_EQ(x, QvGeVector3d(0, 1, 0));
    EXPECT_EQ(y, QvGeVector3d(-1, 0, 0));
    EXPECT_EQ(z, QvGeVector3d(0, 0, 1));
    QvGeMatrix2d m2;
    ASSERT_TRUE(b->GetValue(L"m2", m2, 0));
    QvGePoint2d o2;
    QvGeVector2d x2, y2;
    m2.getCoordSystem(o2, x2, y2);
    EXPECT_EQ(o2, QvGePoint2d(3, 4));
    EXPECT_EQ(x2, QvGeVector2d(0, 1));
    QvDbObjectId id;
    ASSERT_TRUE(b->GetValue(L"id", id, 0));
    EXPECT_EQ(id, someId());
    long n = 0;
    ASSERT_TRUE(b->GetValue(L"n", n, 0));
    EXPECT_EQ(n, -4);
    // A name absent from the stream keeps its attributes.
    long kept = 0;
    ASSERT_NE(read.GetAttribute(L"Kept", 0), nullptr);
    EXPECT_TRUE(read.GetAttribute(L"Kept", 0)->GetValue(L"x", kept, 0));
    EXPECT_EQ(kept, 9);
}

TEST_F(TextKeyedFiling, NewerTruncatedAndOversizedRecordsAreRefused) {
    ZeftDataObject data;
    ASSERT_TRUE(data.SetAttrValue(L"A", L"n", longValue(3), 0, 0));
    QvDbMemoryFiler out(QvDb::kCopyFiler, db());
    ASSERT_EQ(data.dwgOutFields(&out), Vstr::eOk);
    const std::vector<unsigned char> full = out.buffer();
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        QvDbMemoryFiler in(QvDb::kCopyFiler, db());
        in.setBuffer(std::vector<unsigned char>(full.begin(), full.begin() + cut));
        ZeftDataObject read;
        EXPECT_NE(read.dwgInFields(&in), Vstr::eOk) << cut;
        int count = -1;
        ASSERT_TRUE(read.GetAttrNum(L"A", count));
        EXPECT_EQ(count, 0) << cut;  // nothing half read is kept
    }
    // Versions above 1 at each level: object (offset 0), container (4), and the attribute's
    // own version after the name and its count.
    for (const std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        std::vector<unsigned char> newer = full;
        newer[at] = 2;
        QvDbMemoryFiler in(QvDb::kCopyFiler, db());
        in.setBuffer(newer);
        ZeftDataObject read;
        EXPECT_EQ(read.dwgInFields(&in), Vstr::eMakeMeProxy) << at;
    }
    // Name counts that are negative or more than the bytes can hold.
    for (const Qv::Int16 names : {Qv::Int16(-1), Qv::Int16(32767)}) {
        QvDbMemoryFiler in(QvDb::kCopyFiler, db());
        ASSERT_EQ(in.writeInt32(1), Vstr::eOk);
        ASSERT_EQ(in.writeInt32(1), Vstr::eOk);
        ASSERT_EQ(in.writeInt16(names), Vstr::eOk);
        in.rewind();
        ZeftDataObject read;
        EXPECT_EQ(read.dwgInFields(&in), Vstr::eFileCorrupt) << names;
    }
}

TEST(ZeftAStringValue, AnswersOnlyItsParameters) {
    ZeftAString s;
    EXPECT_EQ(s.GetValue(ZEFT_PAR_VBA_STRING, 0), nullptr);
    EXPECT_TRUE(s.SetValue(ZEFT_PAR_STRING_STRING, L"Beam", 0));
    EXPECT_STREQ(s.GetValue(ZEFT_PAR_VBA_STRING, 0), L"Beam");
    for (const long other : {1999L, 2002L}) {
        EXPECT_FALSE(s.SetValue(other, L"x", 0));
        EXPECT_EQ(s.GetValue(other, 0), nullptr);
    }
    EXPECT_STREQ(static_cast<const wchar_t*>(s), L"Beam");
    {
        ZeftAString copy(s);
        copy = L"Other";
    }
    EXPECT_STREQ(s.c_str(), L"Beam");
    EXPECT_STREQ(s.GetDxfName(), L"ZEFT_STRING");
}

TEST(ZeftAStringValue, DxfReadsItsFormAndReportsWhatIsMissing) {
    ZeftAString s;
    s = L"Column";
    QvDbDxfMemoryFiler filer;
    ASSERT_EQ(s.dxfOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZeftAString read;
    ASSERT_EQ(read.dxfInFields(&filer), Vstr::eOk);
    EXPECT_STREQ(read.c_str(), L"Column");

    struct Case {
        std::vector<QvDxfGroup> groups;
        Vstr::ErrorStatus status;
    };
    const Case cases[] = {
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 2)},
         Vstr::eMakeMeProxy},
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::string(1, L"x")},
         Vstr::eInvalidDxfCode},
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1)},
         Vstr::eMissingDxfField},
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1),
          QvDxfGroup::integral(70, 1)},
         Vstr::eMissingDxfField},
    };
    for (const Case& c : cases) {
        QvDbDxfMemoryFiler in;
        in.setGroups(c.groups);
        ZeftAString value;
        EXPECT_EQ(value.dxfInFields(&in), c.status);
        EXPECT_EQ(value.c_str(), nullptr);
    }
}

}  // namespace
