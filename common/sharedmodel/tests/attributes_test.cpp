#include "sharedmodel/attributes.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dxffiler.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/geplane.h>

#include <gtest/gtest.h>
#include <testing/drawing.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The base answers every typed operation with the interface defaults.
TEST(Attributes, BaseKeepsInterfaceDefaults) {
    ZeftADouble value(3.0);
    KdIAttribute& a = value;
    QvGePoint3d p(1, 2, 3);
    EXPECT_FALSE(a.GetValue(ZEFT_PAR_POINT_POINT, p, 0));
    EXPECT_EQ(p, QvGePoint3d::kOrigin);
    long l = 7;
    EXPECT_FALSE(a.GetValue(ZEFT_PAR_LONG_LONG, l, 0));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(a.GetValue(1, 0), nullptr);
    EXPECT_EQ(a.GetParamCount(), 0);
    EXPECT_EQ(a.GetParamId(0), -1);
    EXPECT_FALSE(a.SetValue(ZEFT_PAR_POINT_POINT, QvGePoint3d(1, 1, 1), 0));
    QvGeMatrix3d m = QvGeMatrix3d::translation(QvGeVector3d(1, 0, 0));
    ZeftBaseAttribute& base = value;
    EXPECT_EQ(base.transformBy(m), Vstr::eOk);
    EXPECT_DOUBLE_EQ(value.value(), 3.0);
}

// Each value answers its own parameters; foreign numbers answer false and touch nothing.
TEST(Attributes, OwnParametersOnly) {
    ZeftAPoint3d point;
    EXPECT_TRUE(point.SetValue(ZEFT_PAR_POINT_POINT, QvGePoint3d(1, 2, 3), 5));
    QvGePoint3d p;
    EXPECT_TRUE(point.GetValue(ZEFT_PAR_POINT_POINT, p, -1));
    EXPECT_EQ(p, QvGePoint3d(1, 2, 3));
    p = QvGePoint3d(9, 9, 9);
    EXPECT_FALSE(point.GetValue(ZEFT_PAR_ANGLE, p, 0));
    EXPECT_EQ(p, QvGePoint3d(9, 9, 9));

    ZeftALong lng;
    long l = 5;
    EXPECT_FALSE(lng.GetValue(ZEFT_PAR_DOUBLE_DOUBLE, l, 0));
    EXPECT_EQ(l, 5);
    EXPECT_TRUE(lng.SetValue(ZEFT_PAR_LONG_LONG, 42L, 0));
    EXPECT_EQ(lng.value(), 42);

    ZeftADescPoint desc;
    EXPECT_TRUE(desc.SetValue(ZEFT_PAR_ANGLE, 0.5, 0));
    EXPECT_FALSE(desc.SetValue(ZEFT_PAR_LONG_LONG, 1L, 0));
    l = 3;
    EXPECT_FALSE(desc.GetValue(ZEFT_PAR_LONG_LONG, l, 0));
    EXPECT_EQ(l, 3);

    ZeftAObjectPointer ptr;
    KdIData* data = reinterpret_cast<KdIData*>(&l);
    KdIData* out = nullptr;
    EXPECT_TRUE(ptr.GetValue(ZEFT_PAR_OBJECTDATA, out, 0));
    EXPECT_EQ(out, nullptr);
    ptr(data);
    EXPECT_TRUE(ptr.GetValue(ZEFT_PAR_OBJECTDATA, out, 0));
    EXPECT_EQ(out, data);
    ZeftAObjectPointer copy(ptr);
    EXPECT_EQ(copy.data(), data);
}

TEST(Attributes, ScaleAssignmentHonoursTheFixedFlag) {
    ZeftAScale scale;
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 1.0);
    EXPECT_EQ(scale.isFixed(), 1);
    scale = 2.5;
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 1.0);
    EXPECT_TRUE(scale.SetValue(ZEFT_PAR_ISFIXED_SCALE, 0L, 0));
    scale = 2.5;
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 2.5);
    EXPECT_TRUE(scale.SetValue(ZEFT_PAR_ISFIXED_SCALE, 0x10001L, 0));  // cut to 16 bits
    long flag = 0;
    EXPECT_TRUE(scale.GetValue(ZEFT_PAR_ISFIXED_SCALE, flag, 0));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(scale.SetValue(ZEFT_PAR_ISFIXED_SCALE, 0xFFFFL, 0));  // sign-extended on get
    EXPECT_TRUE(scale.GetValue(ZEFT_PAR_ISFIXED_SCALE, flag, 0));
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(scale.SetValue(ZEFT_PAR_SCALE, 4.0, 0));  // whatever the flag
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 4.0);
}

TEST(Attributes, DescriptionPointKeepsItsDirectionUnderTransforms) {
    struct Case {
        const char* what;
        QvGeMatrix3d matrix;
        double expected;
    };
    const Case cases[] = {
        {"mirror about XZ",
         QvGeMatrix3d::mirroring(QvGePlane(QvGePoint3d::kOrigin, QvGeVector3d::kYAxis)), -0.5},
        {"rotation 0.25", QvGeMatrix3d::rotation(0.25, QvGeVector3d::kZAxis), 0.75},
        {"rotation 2.0", QvGeMatrix3d::rotation(2.0, QvGeVector3d::kZAxis), 2.5},
        {"rotation -1.0", QvGeMatrix3d::rotation(-1.0, QvGeVector3d::kZAxis), -0.5},
    };
    for (const Case& c : cases) {
        ZeftADescPoint desc(QvGePoint3d(1, 0, 0), 0.5);
        EXPECT_EQ(desc.TransformDataBy(c.matrix), Vstr::eOk);
        EXPECT_NEAR(desc.angle(), c.expected, 1e-9) << c.what;
    }
    ZeftADescPoint moved(QvGePoint3d(1, 2, 3), 0.0);
    ZeftBaseAttribute& base = moved;
    EXPECT_EQ(base.transformBy(QvGeMatrix3d::translation(QvGeVector3d(1, 1, 1))), Vstr::eOk);
    EXPECT_EQ(moved.point(), QvGePoint3d(2, 3, 4));
    EXPECT_NEAR(moved.angle(), 0.0, 1e-12);
    (void)kPi;
}

// Every filed value: DWG and DXF round trips give the value back.
TEST(Attributes, DwgAndDxfRoundTrips) {
    vxtest::FreshDrawing drawing;
    const QvDbObjectId target = drawing->getLayerTableId();
    ZeftAScale scale;
    ASSERT_TRUE(scale.SetValue(ZEFT_PAR_SCALE, 3.5, 0));
    ASSERT_TRUE(scale.SetValue(ZEFT_PAR_ISFIXED_SCALE, 0L, 0));

    struct Case {
        std::function<std::unique_ptr<ZeftBaseAttribute>()> make;   // filled value
        std::function<std::unique_ptr<ZeftBaseAttribute>()> empty;  // default value
        std::function<bool(ZeftBaseAttribute&, ZeftBaseAttribute&)> same;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<ZeftAPoint3d>(QvGePoint3d(1.25, -2, 3)); },
         [] { return std::make_unique<ZeftAPoint3d>(); },
         [](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             return static_cast<ZeftAPoint3d&>(a).point() == static_cast<ZeftAPoint3d&>(b).point();
         }},
        {[] { return std::make_unique<ZeftADouble>(-0.1); },
         [] { return std::make_unique<ZeftADouble>(); },
         [](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             return static_cast<ZeftADouble&>(a).value() == static_cast<ZeftADouble&>(b).value();
         }},
        {[] { return std::make_unique<ZeftALong>(-77); },
         [] { return std::make_unique<ZeftALong>(); },
         [](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             return static_cast<ZeftALong&>(a).value() == static_cast<ZeftALong&>(b).value();
         }},
        {[&] { return std::make_unique<ZeftAHardPointer>(target); },
         [] { return std::make_unique<ZeftAHardPointer>(); },
         [&](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             return static_cast<ZeftAHardPointer&>(a).id() == target &&
                    static_cast<ZeftAHardPointer&>(b).id() == target;
         }},
        {[&] { return std::make_unique<ZeftASoftPointer>(target); },
         [] { return std::make_unique<ZeftASoftPointer>(); },
         [&](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             return static_cast<ZeftASoftPointer&>(a).id() == target &&
                    static_cast<ZeftASoftPointer&>(b).id() == target;
         }},
        {[] { return std::make_unique<ZeftADescPoint>(QvGePoint3d(4, 5, 6), 0.3); },
         [] { return std::make_unique<ZeftADescPoint>(); },
         [](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             auto& x = static_cast<ZeftADescPoint&>(a);
             auto& y = static_cast<ZeftADescPoint&>(b);
             return x.point() == y.point() && x.angle() == y.angle();
         }},
        {[&] { return std::make_unique<ZeftAScale>(scale); },
         [] { return std::make_unique<ZeftAScale>(); },
         [](ZeftBaseAttribute& a, ZeftBaseAttribute& b) {
             auto& x = static_cast<ZeftAScale&>(a);
             auto& y = static_cast<ZeftAScale&>(b);
             return static_cast<double>(x) == static_cast<double>(y) && x.isFixed() == y.isFixed();
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZeftBaseAttribute> original = c.make();
        SCOPED_TRACE(::testing::Message() << std::wstring(original->GetDxfName()).size());
        {
            QvDbMemoryFiler filer(QvDb::kCopyFiler, drawing.db());
            ASSERT_EQ(original->dwgOutFields(&filer), Vstr::eOk);
            filer.rewind();
            std::unique_ptr<ZeftBaseAttribute> back = c.empty();
            ASSERT_EQ(back->dwgInFields(&filer), Vstr::eOk);
            EXPECT_TRUE(c.same(*original, *back));
        }
        {
            QvDbDxfMemoryFiler filer(drawing.db());
            ASSERT_EQ(original->dxfOutFields(&filer), Vstr::eOk);
            ASSERT_GE(filer.groups().size(), 3u);
            EXPECT_EQ(filer.groups()[0].code, 100);
            EXPECT_EQ(filer.groups()[1].code, 90);
            filer.rewind();
            std::unique_ptr<ZeftBaseAttribute> back = c.empty();
            ASSERT_EQ(ZeftDxfInMember(&filer, *back), Vstr::eOk);
            EXPECT_TRUE(c.same(*original, *back));
        }
        {
            // A newer stored version is refused before any field.
            QvDbMemoryFiler filer;
            ASSERT_EQ(filer.writeInt32(2), Vstr::eOk);
            filer.rewind();
            std::unique_ptr<ZeftBaseAttribute> back = c.empty();
            EXPECT_EQ(back->dwgInFields(&filer), Vstr::eMakeMeProxy);
            EXPECT_EQ(filer.tell(), 4);
        }
        {
            // Truncated after the version: the filer's failure, not success.
            QvDbMemoryFiler filer;
            ASSERT_EQ(filer.writeInt32(1), Vstr::eOk);
            filer.rewind();
            std::unique_ptr<ZeftBaseAttribute> back = c.empty();
            EXPECT_NE(back->dwgInFields(&filer), Vstr::eOk);
        }
        EXPECT_EQ(original->dwgOutFields(nullptr), Vstr::eNoInputFiler);
    }
}

std::vector<QvDxfGroup> groupsOf(std::initializer_list<QvDxfGroup> groups) {
    return groups;
}

TEST(Attributes, LongCarriesTwoVersionGroups) {
    ZeftALong value(12);
    QvDbDxfMemoryFiler filer;
    ASSERT_EQ(value.dxfOutFields(&filer), Vstr::eOk);
    ASSERT_EQ(filer.groups().size(), 3u);
    EXPECT_EQ(filer.groups()[1].code, 90);
    EXPECT_EQ(filer.groups()[1].integer, 1);
    EXPECT_EQ(filer.groups()[2].code, 90);
    EXPECT_EQ(filer.groups()[2].integer, 12);
}

TEST(Attributes, DxfReadErrors) {
    struct Case {
        const char* what;
        std::vector<QvDxfGroup> groups;
        Vstr::ErrorStatus status;
        std::wstring message;
        bool changed;
    };
    const Case cases[] = {
        {"only 10",
         groupsOf({QvDxfGroup::string(100, L"ZEFT_DESCPOINT"), QvDxfGroup::integral(90, 1),
                   QvDxfGroup::point(10, 1, 2, 3)}),
         Vstr::eMissingDxfField, L"\nMissing DXF group code: 40", false},
        {"40 before 10",
         groupsOf({QvDxfGroup::string(100, L"ZEFT_DESCPOINT"), QvDxfGroup::integral(90, 1),
                   QvDxfGroup::real(40, 0.7), QvDxfGroup::point(10, 1, 2, 3),
                   QvDxfGroup::string(1, L"next")}),
         Vstr::eOk, L"", true},
        {"no version",
         groupsOf({QvDxfGroup::string(100, L"ZEFT_DESCPOINT"), QvDxfGroup::point(10, 1, 2, 3)}),
         Vstr::eInvalidDxfCode, L"\nError: expected group code 90 (version)", false},
        {"newer",
         groupsOf({QvDxfGroup::string(100, L"ZEFT_DESCPOINT"), QvDxfGroup::integral(90, 2),
                   QvDxfGroup::point(10, 1, 2, 3), QvDxfGroup::real(40, 0.7)}),
         Vstr::eMakeMeProxy, L"", false},
        {"version then end",
         groupsOf({QvDxfGroup::string(100, L"ZEFT_DESCPOINT"), QvDxfGroup::integral(90, 1)}),
         Vstr::eMissingDxfField, L"\nMissing DXF group code: 10", false},
    };
    for (const Case& c : cases) {
        QvDbDxfMemoryFiler filer;
        filer.setGroups(c.groups);
        ZeftADescPoint desc;
        EXPECT_EQ(ZeftDxfInMember(&filer, desc), c.status) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(filer.errorMessage(), c.message) << c.what;
        }
        EXPECT_EQ(desc.point() == QvGePoint3d(1, 2, 3), c.changed) << c.what;
    }
    // A foreign group after the fields stays for the owner.
    QvDbDxfMemoryFiler filer;
    filer.setGroups(cases[1].groups);
    ZeftADescPoint desc;
    ASSERT_EQ(desc.dxfInFields(&filer), Vstr::eOk);
    EXPECT_DOUBLE_EQ(desc.angle(), 0.7);
    QvDxfGroup next;
    ASSERT_EQ(filer.readGroup(next), Vstr::eOk);
    EXPECT_EQ(next.code, 1);
}

TEST(Attributes, ScaleDxfReadsInFixedOrder) {
    QvDbDxfMemoryFiler filer;
    filer.setGroups({QvDxfGroup::string(100, L"ZEFT_SCALE"), QvDxfGroup::real(40, 2.0),
                     QvDxfGroup::integral(90, 1), QvDxfGroup::integral(70, 0)});
    ZeftAScale scale;
    EXPECT_EQ(scale.dxfInFields(&filer), Vstr::eInvalidDxfCode);
    EXPECT_EQ(filer.errorMessage(), L"\nError: expected group code 90");
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 1.0);

    filer.setGroups({QvDxfGroup::string(100, L"ZEFT_SCALE"), QvDxfGroup::integral(90, 5),
                     QvDxfGroup::real(40, 2.0), QvDxfGroup::integral(70, 0)});
    EXPECT_EQ(scale.dxfInFields(&filer), Vstr::eMakeMeProxy);

    filer.setGroups({QvDxfGroup::string(100, L"ZEFT_SCALE"), QvDxfGroup::integral(90, 1),
                     QvDxfGroup::real(40, 2.0)});
    EXPECT_EQ(scale.dxfInFields(&filer), Vstr::eInvalidDxfCode);
    EXPECT_EQ(filer.errorMessage(), L"\nError: expected group code 70");
    EXPECT_DOUBLE_EQ(static_cast<double>(scale), 1.0);
}

TEST(Attributes, LineConversion) {
    QvDbLine line(QvGePoint3d(1, 2, 3), QvGePoint3d(4, 5, 6));
    QvGeLineSeg3d seg;
    EXPECT_TRUE(ZeftQvDbToQvGeConvertionUtil::QvDbLineToQvGeLineSeg(&line, seg));
    EXPECT_EQ(seg.startPoint(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(seg.endPoint(), QvGePoint3d(4, 5, 6));
    EXPECT_FALSE(ZeftQvDbToQvGeConvertionUtil::QvDbLineToQvGeLineSeg(nullptr, seg));
}

}  // namespace
