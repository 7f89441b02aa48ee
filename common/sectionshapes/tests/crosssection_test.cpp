// Cross-sections: placement of sections, combined points and dimension lines, snap points,
// equality up to rotation and shift, filing through a drawing's filer.

#include <sectionshapes/section.h>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbregion.h>
#include <testing/drawing.h>

#include "shapetest.h"

namespace {

using shapetest::circle;
using shapetest::rectangle;

ZEFTSection sectionOf(std::initializer_list<ZEFTContour> contours) {
    ZEFTSection s;
    for (const ZEFTContour& c : contours) EXPECT_EQ(s.addContour(c), 0);
    return s;
}

TEST(CrossSection, SectionsArePlacedWhenAdded) {
    ZEFTSection s = sectionOf({rectangle(0, 0, 2, 1)});
    s.setOffset(QvGePoint2d(100, 50));
    s.setAlpha(M_PI / 2);
    ZEFTCrossSection cs;
    EXPECT_EQ(cs.addSection(s), 0);
    QvGePoint2d max;
    QvGePoint2d min;
    cs.getBoundaries(max, min);
    EXPECT_TRUE(min.isEqualTo(QvGePoint2d(99, 50), QvGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(max.isEqualTo(QvGePoint2d(100, 52), QvGeTol(1e-9, 1e-9)));
    ZEFTSection back;
    ASSERT_TRUE(cs.getSectionAt(0, back));
    EXPECT_EQ(back.getOffset(), QvGePoint2d(0, 0));
    EXPECT_EQ(back.getAlpha(), 0.0);
    back.getBoundaries(max, min);
    EXPECT_TRUE(min.isEqualTo(QvGePoint2d(99, 50), QvGeTol(1e-9, 1e-9)));
    EXPECT_FALSE(cs.getSectionAt(1, back));
    EXPECT_FALSE(cs.removeSectionAt(cs.numSections()));
    EXPECT_EQ(cs.setSectionAt(1, s), -1);
    EXPECT_TRUE(cs.removeSectionAt(0));
    cs.getBoundaries(max, min);
    EXPECT_EQ(max, QvGePoint2d(0, 0));
}

TEST(CrossSection, ValidationFlagIsKeptAsSet) {
    ZEFTCrossSection off;
    EXPECT_EQ(off.addSection(sectionOf({rectangle(0, 0, 1, 1)})), 0);
    EXPECT_FALSE(off.getValidation());
    ZEFTCrossSection on(true);
    EXPECT_EQ(on.addSection(sectionOf({rectangle(0, 0, 1, 1)})), 0);
    EXPECT_TRUE(on.getValidation());
}

TEST(CrossSection, CombinedPointsAndDimLines) {
    ZEFTSection s = sectionOf({rectangle(0, 0, 1, 1)});
    s.addCustomPoint(ZEFTSectionPoint(1, 1));
    s.addCustomPoint(ZEFTSectionPoint(2, 2));
    ZEFTSectionDimLine d;
    d.setDescString(L"b");
    s.addDimLine(d);
    ZEFTCrossSection cs;
    cs.addSection(s);
    ZEFTSectionDimLine got;
    ASSERT_TRUE(cs.getDimLineAt(0, got));
    EXPECT_STREQ(got.getDescString(), L"b");
    EXPECT_FALSE(cs.getDimLineAt(1, got));
    ZEFTSectionPoint p;
    ASSERT_TRUE(cs.getCustomPointAt(1, p));
    EXPECT_EQ(p.getPoint(), QvGePoint2d(2, 2));
    cs.addCustomPoint(ZEFTSectionPoint(7, 7));
    ASSERT_TRUE(cs.getCustomPointAt(0, p));
    EXPECT_EQ(p.getPoint(), QvGePoint2d(7, 7));
    EXPECT_EQ(cs.numAllCustomPoints(), 3);
    EXPECT_EQ(cs.numCustomPoints(), 1);
    EXPECT_FALSE(cs.getCustomPointAt(-1, p));
    EXPECT_FALSE(cs.getCustomPointAt(3, p));
    ZEFTPointArray all;
    ASSERT_TRUE(cs.getAllCustomPoints(all));
    ASSERT_EQ(all.length(), 3);
    EXPECT_EQ(all[2].getPoint(), QvGePoint2d(2, 2));
}

TEST(CrossSection, SnapPointsWithoutDuplicates) {
    struct Case {
        double x0, y0, x1, y1;
        int all, labelled;
    };
    const Case cases[] = {
        {-50, -100, 50, 100, 9, 9},
        {10, 20, 110, 220, 14, 14},
        {0, 0, 10, 10, 9, 9},  // points 10 to 14 fall on the corners and edges
    };
    for (const Case& c : cases) {
        ZEFTCrossSection cs;
        cs.addSection(sectionOf({rectangle(c.x0, c.y0, c.x1, c.y1)}));
        ZEFTPointArray snaps;
        ASSERT_TRUE(cs.getAllSnapPoints(snaps));
        EXPECT_EQ(snaps.length(), c.all);
        EXPECT_EQ(cs.numAllSnapPoints(), c.labelled);
        for (int i = 0; i < snaps.length(); ++i)
            for (int j = i + 1; j < snaps.length(); ++j)
                EXPECT_FALSE(snaps[i].getPoint() == snaps[j].getPoint());
    }
    ZEFTCrossSection cs;
    cs.addSection(sectionOf({rectangle(10, 20, 110, 220)}));
    cs.addCustomPoint(ZEFTSectionPoint(5, 5));
    cs.addCustomPoint(ZEFTSectionPoint(10, 20));  // the first snap point again
    ZEFTPointArray snaps;
    ASSERT_TRUE(cs.getAllSnapPoints(snaps));
    EXPECT_EQ(snaps.length(), 15);
    EXPECT_EQ(snaps[0].getDxLabel(), ZEFTSectionPoint::kOffsetMin);
    EXPECT_EQ(snaps[13].getDxLabel(), ZEFTSectionPoint::kOffsetNull);
    EXPECT_EQ(snaps[14].getPoint(), QvGePoint2d(5, 5));
    EXPECT_EQ(cs.numAllSnapPoints(), 14);
}

TEST(CrossSection, EqualUpToRotationAndShift) {
    ZEFTCrossSection a;
    a.addSection(sectionOf({rectangle(0, 0, 40, 10), circle(5, 5, 2, true)}));
    a.addSection(sectionOf({rectangle(50, 0, 52, 20)}));
    for (const QvGePoint2d centre : {QvGePoint2d(0, 0), QvGePoint2d(-13, 7.5)}) {
        ZEFTCrossSection b(a);
        b.transformBy(QvGeMatrix2d::rotation(-M_PI / 2, centre));
        b.transformBy(QvGeMatrix2d::translation(QvGeVector2d(300, -40)));
        EXPECT_TRUE(a.isEqualTo(b, 90.0, QvGeTol(1e-7, 1e-7)));
        EXPECT_FALSE(a.isEqualTo(b, 0.0, QvGeTol(1e-7, 1e-7)));
    }
    ZEFTCrossSection c(a);
    (void)c.removeSectionAt(1);
    EXPECT_FALSE(a.isEqualTo(c, 0.0, QvGeTol(1e-7, 1e-7)));
    EXPECT_TRUE(ZEFTCrossSection().isEqualTo(ZEFTCrossSection(), 0.0, QvGeTol()));
}

TEST(CrossSection, MeasuresRegionAndSidePieces) {
    ZEFTCrossSection cs;
    cs.addSection(sectionOf({rectangle(0, 0, 10, 10), rectangle(2, 2, 4, 4, true)}));
    cs.addSection(sectionOf({rectangle(20, 0, 30, 5)}));
    EXPECT_NEAR(cs.getArea(), 146.0, 1e-9);
    EXPECT_NEAR(cs.getPerimeter(), 40.0 + 8.0 + 30.0, 1e-9);
    std::unique_ptr<QvDbRegion> region = cs.createRegion();
    ASSERT_NE(region, nullptr);
    double area = 0.0;
    ASSERT_EQ(region->getArea(area), Vstr::eOk);
    EXPECT_NEAR(area, 146.0, 1e-9);

    ZEFTSection out;
    EXPECT_TRUE(cs.generateSideExtensions(false, false, out));
    EXPECT_EQ(out.numContours(), 2);  // the left side of each block, against its own box
    EXPECT_FALSE(ZEFTCrossSection().generateSideExtensions(false, false, out));
    EXPECT_EQ(out.numContours(), 0);

    EXPECT_EQ(cs.removeInternalContours(), 1);
    EXPECT_FALSE(cs.hasHoles());
    cs.scaleBy(2.0);
    QvGePoint2d max;
    QvGePoint2d min;
    cs.getBoundaries(max, min);
    EXPECT_EQ(max, QvGePoint2d(60, 20));
}

TEST(CrossSection, FiledThroughADrawingAndReadBack) {
    vxtest::FreshDrawing drawing;
    ZEFTCrossSection cs;
    ZEFTSection s = sectionOf({rectangle(0, 0, 40, 10), circle(5, 5, 2, true),
                               shapetest::contourOf({{50, 0}, {60, 0, 0.4}, {60, 10}, {50, 0}})});
    s.addCustomPoint(
        ZEFTSectionPoint(1, 1, ZEFTSectionPoint::kOffsetMid, ZEFTSectionPoint::kOffsetMax));
    ZEFTSectionDimLine d;
    d.setValueString(L"40");
    d.setDescString(L"B");
    d.setTextAlign(ZEFTSectionDimLine::kAlignOut1);
    s.addDimLine(d);
    cs.addSection(s);
    cs.addSection(sectionOf({circle(100, 100, 3)}));
    cs.addCustomPoint(ZEFTSectionPoint(-1, -2));
    cs.addDimLine(d);
    cs.setAlpha(30.0);

    QvDbMemoryFiler filer(QvDb::kFileFiler, drawing.db());
    ASSERT_EQ(cs.dwgOutFields(&filer), Vstr::eOk);
    filer.rewind();
    ZEFTCrossSection back;
    ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
    EXPECT_TRUE(back == cs);
    EXPECT_EQ(back.numAllDimLines(), 2);

    // Every cut of the stream and a corrupted section count are refused, the value unchanged.
    const std::vector<unsigned char> bytes = filer.buffer();
    for (std::size_t keep = 0; keep < bytes.size(); keep += 7) {
        QvDbMemoryFiler cut(QvDb::kFileFiler, drawing.db());
        cut.setBuffer(
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
        ZEFTCrossSection target;
        target.addSection(sectionOf({rectangle(0, 0, 1, 1)}));
        const ZEFTCrossSection before(target);
        EXPECT_NE(target.dwgInFields(&cut), Vstr::eOk) << keep;
        EXPECT_TRUE(target == before) << keep;
    }
    for (const Qv::Int32 count : {3, 1 << 20, 0x7fffffff}) {
        std::vector<unsigned char> bad = bytes;
        std::memcpy(&bad[61], &count, sizeof count);  // after the placement and the flag
        QvDbMemoryFiler in(QvDb::kFileFiler, drawing.db());
        in.setBuffer(bad);
        ZEFTCrossSection target;
        EXPECT_NE(target.dwgInFields(&in), Vstr::eOk) << count;
        EXPECT_EQ(target.numSections(), 0);
    }
    EXPECT_EQ(cs.dwgOutFields(nullptr), Vstr::eNoInputFiler);
}

}  // namespace
