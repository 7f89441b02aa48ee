// The attribute interfaces: neutral defaults and forwarding from data to attribute.

#include <gtest/gtest.h>

#include <rebarobjects/kdiattribute.h>
#include <rebarobjects/kdidata.h>

namespace {

class Nameless final : public KdIData {
  public:
    const wchar_t* GetName() const override { return L"nameless"; }
};

// One attribute (number 7) whose parameter 3 holds a double and a text.
class DoubleAttribute final : public KdIAttribute {
  public:
    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, double& v, int /*i*/) override {
        if (P != 3) {
            return KdIAttribute::GetValue(P, v, 0);
        }
        v = value;
        return true;
    }
    bool SetValue(long P, double v, int /*i*/) override {
        if (P != 3) {
            return false;
        }
        value = v;
        return true;
    }
    const wchar_t* GetValue(long P, int /*i*/) override { return P == 3 ? text : nullptr; }

    double value = 1.5;
    const wchar_t* text = L"text";
};

class OneAttribute final : public KdIData {
  public:
    const wchar_t* GetName() const override { return L"one"; }
    KdIAttribute* GetAttribute(long A, int a) override {
        return A == 7 && a == 0 ? &attribute : nullptr;
    }
    DoubleAttribute attribute;
};

TEST(KdIAttributeDefaults, EveryGetterClearsItsValueAndAnswersFalse) {
    KdIAttribute attribute;
    EXPECT_EQ(attribute.GetParamCount(), 0);
    EXPECT_EQ(attribute.GetParamId(0), -1);
    int n = 5;
    EXPECT_FALSE(attribute.GetParamNum(1, n));
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(attribute.SetParamNum(1, 2));

    QvGeMatrix3d m3 = QvGeMatrix3d::translation(QvGeVector3d(1, 2, 3));
    EXPECT_FALSE(attribute.GetValue(1, m3, 0));
    EXPECT_TRUE(m3.isEqualTo(QvGeMatrix3d::kIdentity));
    QvGeMatrix2d m2 = QvGeMatrix2d::translation(QvGeVector2d(1, 2));
    EXPECT_FALSE(attribute.GetValue(1, m2, 0));
    EXPECT_TRUE(m2.isEqualTo(QvGeMatrix2d::kIdentity));
    QvGeVector3d v3(1, 2, 3);
    EXPECT_FALSE(attribute.GetValue(1, v3, 0));
    EXPECT_EQ(v3, QvGeVector3d(0, 0, 0));
    QvGeVector2d v2(1, 2);
    EXPECT_FALSE(attribute.GetValue(1, v2, 0));
    EXPECT_EQ(v2, QvGeVector2d(0, 0));
    QvGePoint3d p3(1, 2, 3);
    EXPECT_FALSE(attribute.GetValue(1, p3, 0));
    EXPECT_EQ(p3, QvGePoint3d::kOrigin);
    QvGePoint2d p2(1, 2);
    EXPECT_FALSE(attribute.GetValue(1, p2, 0));
    EXPECT_EQ(p2, QvGePoint2d::kOrigin);
    EXPECT_EQ(attribute.GetValue(1, 0), nullptr);
    Nameless nested;
    KdIData* data = &nested;
    EXPECT_FALSE(attribute.GetValue(1, data, 0));
    EXPECT_EQ(data, nullptr);
    double d = 2.0;
    EXPECT_FALSE(attribute.GetValue(1, d, 0));
    EXPECT_EQ(d, 0.0);
    long l = 3;
    EXPECT_FALSE(attribute.GetValue(1, l, 0));
    EXPECT_EQ(l, 0);
    KdIWord w{4};
    EXPECT_FALSE(attribute.GetValue(1, w, 0));
    EXPECT_EQ(w, KdIWord{});

    EXPECT_FALSE(attribute.SetValue(1, QvDbObjectId(), 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGeMatrix3d::kIdentity, 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGeMatrix2d::kIdentity, 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGeVector3d(1, 0, 0), 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGeVector2d(1, 0), 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGePoint3d(1, 0, 0), 0));
    EXPECT_FALSE(attribute.SetValue(1, QvGePoint2d(1, 0), 0));
    EXPECT_FALSE(attribute.SetValue(1, &nested, 0));
    EXPECT_FALSE(attribute.SetValue(1, L"x", 0));
    EXPECT_FALSE(attribute.SetValue(1, 1.0, 0));
    EXPECT_FALSE(attribute.SetValue(1, 1L, 0));
    EXPECT_FALSE(attribute.SetValue(1, KdIWord{1}, 0));
}

TEST(KdIDataDefaults, ListOperationsAndCopiesAnswerNothing) {
    Nameless data;
    EXPECT_EQ(data.GetNumOfAttr(), 0);
    EXPECT_EQ(data.GetAttrId(0), -1);
    EXPECT_EQ(data.GetAttribute(1, 0), nullptr);
    int n = 3;
    EXPECT_FALSE(data.GetAttrNum(1, n));
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(data.SetAttrNum(1, 2));
    EXPECT_FALSE(data.InsertAttr(1, 0, 1));
    EXPECT_FALSE(data.DeleteAttr(1, 0, 1));
    EXPECT_EQ(data.Clone(), nullptr);
    data.CopyFrom(nullptr);

    KdINonameData noname;
    EXPECT_EQ(noname.GetName(), nullptr);
    KdIAbstractGeometry geometry;
    EXPECT_EQ(geometry.GetName(), nullptr);
}

TEST(KdIDataForwarding, MissingAttributeLeavesTheOutValueAsItWas) {
    OneAttribute data;
    double d = 9.0;
    EXPECT_FALSE(data.GetValue(8, 3, d, 0, 0));  // no attribute 8
    EXPECT_EQ(d, 9.0);
    EXPECT_FALSE(data.GetValue(7, 3, d, 1, 0));  // no second instance
    EXPECT_EQ(d, 9.0);
    QvGePoint3d p(1, 2, 3);
    EXPECT_FALSE(data.GetValue(8, 3, p, 0, 0));
    EXPECT_EQ(p, QvGePoint3d(1, 2, 3));
    const wchar_t* text = L"kept";
    EXPECT_FALSE(data.GetValue(8, 3, text, 0, 0));
    EXPECT_STREQ(text, L"kept");
    EXPECT_FALSE(data.SetValue(8, 3, 2.0, 0, 0));
}

TEST(KdIDataForwarding, ReachesTheAttributesOperationOfTheSameType) {
    OneAttribute data;
    double d = 0.0;
    EXPECT_TRUE(data.GetValue(7, 3, d, 0, 0));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(data.SetValue(7, 3, 4.25, 0, 0));
    EXPECT_EQ(data.attribute.value, 4.25);
    EXPECT_FALSE(data.SetValue(7, 4, 1.0, 0, 0));  // a parameter the attribute does not answer

    // A type the attribute does not hold: its default clears the value.
    long l = 5;
    EXPECT_FALSE(data.GetValue(7, 3, l, 0, 0));
    EXPECT_EQ(l, 0);

    const wchar_t* text = nullptr;
    EXPECT_TRUE(data.GetValue(7, 3, text, 0, 0));
    EXPECT_STREQ(text, L"text");
    data.attribute.text = nullptr;
    text = L"before";
    EXPECT_FALSE(data.GetValue(7, 3, text, 0, 0));
    EXPECT_EQ(text, nullptr);
}

}  // namespace
