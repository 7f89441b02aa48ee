// Sections: the contour check, sorting, placement of added contours, comparison, filing.

#include <sectionshapes/section.h>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>

#include "shapetest.h"

namespace {

using shapetest::circle;
using shapetest::rectangle;

QvGePoint2d firstPoint(const ZEFTBaseSection& s, int i) {
    QvGePoint2d p;
    (void)s.contourAt(i)->polyline()->getPointAt(0, p);
    return p;
}

TEST(Section, EmptySection) {
    ZEFTSection s;
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.getArea(), 0.0);
    EXPECT_EQ(s.createRegion(), nullptr);
    QvGePoint2d max;
    QvGePoint2d min;
    s.getGeomExtents(max, min);
    EXPECT_LT(max.x, min.x);
    EXPECT_LT(max.y, min.y);
    EXPECT_FALSE(s.removeContourAt(0));
    EXPECT_EQ(s.setContourAt(0, rectangle(0, 0, 1, 1)), -1);
}

TEST(Section, CheckCodes) {
    struct Case {
        const char* name;
        std::vector<ZEFTContour> contours;
        int code;
    };
    const Case cases[] = {
        {"only a hole", {rectangle(0, 0, 1, 1, true)}, 1},
        {"outer", {rectangle(0, 0, 10, 10)}, 0},
        {"outer and hole", {rectangle(0, 0, 10, 10), circle(5, 5, 2, true)}, 0},
        {"crossing outer",
         {rectangle(5, 5, 6, 6), shapetest::contourOf({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}})},
         2},
        {"crossing hole",
         {rectangle(0, 0, 10, 10),
          shapetest::contourOf({{1, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}}, true)},
         3},
    };
    for (const Case& c : cases) {
        ZEFTSection off;
        for (const ZEFTContour& k : c.contours) ASSERT_EQ(off.addContour(k), 0) << c.name;
        EXPECT_EQ(off.isValid(), c.code == 0) << c.name;
        EXPECT_EQ(off.setValidation(true), c.code == 0) << c.name;
        EXPECT_EQ(off.getValidation(), c.code == 0) << c.name;
        // With validation on the last contour (the faulty one) is refused with the code.
        ZEFTSection on(true);
        int code = 0;
        for (const ZEFTContour& k : c.contours) code = on.addContour(k);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(on.numContours(), static_cast<int>(c.contours.size()) - (c.code != 0 ? 1 : 0))
            << c.name;
    }
}

TEST(Section, RemovingUnderValidation) {
    ZEFTSection s(true);
    ASSERT_EQ(s.addContour(rectangle(0, 0, 10, 10)), 0);
    ASSERT_EQ(s.addContour(rectangle(2, 2, 4, 4, true)), 0);
    EXPECT_FALSE(s.removeContourAt(0));  // the only outer contour
    EXPECT_EQ(s.numContours(), 2);
    EXPECT_TRUE(s.removeContourAt(1));
    EXPECT_TRUE(s.removeContourAt(0));  // a single contour may always go
    EXPECT_EQ(s.numContours(), 0);
    QvGePoint2d max;
    QvGePoint2d min;
    s.getBoundaries(max, min);
    EXPECT_EQ(max, QvGePoint2d(0, 0));
}

TEST(Section, SortsOuterByAreaAndHolesBehindTheirOuter) {
    ZEFTSection s;
    ASSERT_EQ(s.addContour(rectangle(100, 0, 101, 1)), 0);    // small outer
    ASSERT_EQ(s.addContour(rectangle(2, 2, 4, 4, true)), 0);  // hole of the big one
    ASSERT_EQ(s.addContour(rectangle(0, 0, 10, 10)), 0);      // big outer
    ASSERT_EQ(s.numContours(), 3);
    EXPECT_EQ(firstPoint(s, 0), QvGePoint2d(0, 0));
    EXPECT_TRUE(s.contourAt(1)->getIsHole());
    EXPECT_EQ(firstPoint(s, 2), QvGePoint2d(100, 0));

    // A hole inside the nearest and an earlier outer box moves behind the earlier one.
    ZEFTSection nested;
    ASSERT_EQ(nested.addContour(rectangle(0, 0, 100, 100)), 0);
    ASSERT_EQ(nested.addContour(rectangle(10, 10, 50, 50)), 0);
    ASSERT_EQ(nested.addContour(rectangle(20, 20, 30, 30, true)), 0);
    EXPECT_TRUE(nested.contourAt(1)->getIsHole());
    EXPECT_EQ(firstPoint(nested, 2), QvGePoint2d(10, 10));
    // A hole held by no outer box stays at the end.
    ASSERT_EQ(nested.addContour(rectangle(500, 500, 501, 501, true)), 0);
    EXPECT_EQ(firstPoint(nested, 3), QvGePoint2d(500, 500));
}

TEST(Section, AddedContoursArePlacedByTheirOwnParameters) {
    ZEFTContour c = rectangle(0, 0, 2, 1);
    c.setOffset(QvGePoint2d(100, 50));
    c.setAlpha(M_PI / 2);
    ZEFTSection s;
    ASSERT_EQ(s.addContour(c), 0);
    QvGePoint2d max;
    QvGePoint2d min;
    s.getBoundaries(max, min);
    EXPECT_TRUE(min.isEqualTo(QvGePoint2d(99, 50), QvGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(max.isEqualTo(QvGePoint2d(100, 52), QvGeTol(1e-9, 1e-9)));
    ZEFTContour back;
    ASSERT_TRUE(s.getContourAt(0, back));
    EXPECT_EQ(back.getOffset(), QvGePoint2d(0, 0));
    EXPECT_FALSE(s.getContourAt(1, back));

    // transformBy moves the contours but not the stored box.
    s.transformBy(QvGeMatrix2d::translation(QvGeVector2d(5, 0)));
    QvGePoint2d max2;
    QvGePoint2d min2;
    s.getBoundaries(max2, min2);
    EXPECT_EQ(max2, max);
}

TEST(Section, MeasuresAndComparison) {
    ZEFTSection a;
    ASSERT_EQ(a.addContour(rectangle(0, 0, 10, 10)), 0);
    ASSERT_EQ(a.addContour(circle(5, 5, 1, true)), 0);
    ASSERT_EQ(a.addContour(rectangle(20, 0, 22, 2)), 0);
    EXPECT_NEAR(a.getArea(), 100.0 - M_PI + 4.0, 1e-9);
    EXPECT_NEAR(a.getPerimeter(), 40.0 + 2 * M_PI + 8.0, 1e-9);
    EXPECT_TRUE(a.hasHoles());
    EXPECT_TRUE(a.hasArcs());

    ZEFTSection b;  // the same contours, other order, one started elsewhere
    ASSERT_EQ(b.addContour(rectangle(20, 0, 22, 2, false, true)), 0);
    ASSERT_EQ(b.addContour(circle(5, 5, 1, true)), 0);
    ASSERT_EQ(b.addContour(rectangle(0, 0, 10, 10)), 0);
    EXPECT_TRUE(a.isEqualTo(b, QvGeTol(1e-9, 1e-9)));
    EXPECT_FALSE(a == b);
    ZEFTSection c(b);
    EXPECT_TRUE(c == b);
    ASSERT_EQ(c.setContourAt(2, rectangle(20, 0, 22, 3)), 0);
    EXPECT_FALSE(a.isEqualTo(c, QvGeTol(1e-9, 1e-9)));

    EXPECT_EQ(a.removeInternalContours(), 1);
    EXPECT_FALSE(a.hasHoles());
}

TEST(Section, RegionOfOutersAndHoles) {
    ZEFTSection s;
    ASSERT_EQ(s.addContour(rectangle(0, 0, 10, 10)), 0);
    ASSERT_EQ(s.addContour(rectangle(2, 2, 4, 4, true)), 0);
    ASSERT_EQ(s.addContour(rectangle(20, 0, 21, 1)), 0);
    std::unique_ptr<QvDbRegion> region = s.createRegion();
    ASSERT_NE(region, nullptr);
    double area = 0.0;
    ASSERT_EQ(region->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, 97.0, 1e-9);
}

TEST(Section, FilingRoundTripAndRefusals) {
    ZEFTSection s(false);
    ASSERT_EQ(s.addContour(rectangle(0, 0, 10, 10)), 0);
    ASSERT_EQ(s.addContour(circle(5, 5, 1, true)), 0);
    s.addCustomPoint(ZEFTSectionPoint(1, 2));
    ZEFTSectionDimLine d;
    d.setValueString(L"10");
    s.addDimLine(d);
    s.setOffset(QvGePoint2d(3, 3));
    ZEFTSection back;
    ASSERT_EQ(shapetest::fileThrough(s, back), Vstr::eOk);
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.numDimLines(), 1);

    QvDbMemoryFiler out;
    ASSERT_EQ(s.dwgOutFields(&out), Vstr::eOk);
    for (std::size_t keep = 0; keep < out.size(); keep += 3) {
        ZEFTSection target;
        ASSERT_EQ(target.addContour(rectangle(0, 0, 1, 1)), 0);
        const ZEFTSection before(target);
        EXPECT_NE(shapetest::fileThrough(s, target, static_cast<long>(keep)), Vstr::eOk);
        EXPECT_TRUE(target == before);
    }
    // The contour count sits after the placement (60 bytes) and the validation flag.
    std::vector<unsigned char> bytes = out.buffer();
    const Qv::Int32 huge = 0x40000000;
    std::memcpy(&bytes[61], &huge, sizeof huge);
    QvDbMemoryFiler in;
    in.setBuffer(bytes);
    ZEFTSection target;
    EXPECT_NE(target.dwgInFields(&in), Vstr::eOk);
    EXPECT_EQ(target.numContours(), 0);
    EXPECT_EQ(target.dwgInFields(nullptr), Vstr::eNoInputFiler);
}

}  // namespace
