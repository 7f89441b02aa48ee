#pragma once
// What the preview tests share: a presenter that opens its protected parts, a rectangular
// cross-section with a hole, a snap point and a dimension line on demand, and readers of a
// paint's recording.

#include <sectioncatalog/cwndpresenter.h>

#include <sectionshapes/section.h>

#include <gtest/gtest.h>

#include <vector>

namespace cwndtest {

// Reaches the drawing steps, the helpers of the placement and the paint state.
class Probe : public ZEFTCWndPresenter {
  public:
    using ZEFTCWndPresenter::DrawDimLine;
    using ZEFTCWndPresenter::DrawPoint;
    using ZEFTCWndPresenter::roundValue;
    using ZEFTCWndPresenter::scrAngle;
    using ZEFTCWndPresenter::wheelFactor;
    void setFit(double scale, CPoint centre) {
        m_scale = scale;
        m_centre = centre;
    }
    bool rotatesAboutCentre() const { return m_rotateAboutCentre; }
    bool pathMode() const { return m_pathMode; }
};

// A rectangle from (x0, y0) to (x1, y1) with an optional square hole, one snap point and one
// dimension line along the bottom.
inline ZEFTCrossSection rectangle(double x0, double y0, double x1, double y1, bool hole = false,
                                  bool dimension = false) {
    ZEFTCrossSection cs;
    ZEFTSectionAnalyser builder;
    EXPECT_TRUE(builder.attachSection(&cs));
    EXPECT_TRUE(builder.createSection());
    EXPECT_TRUE(builder.createContour(x0, y0, false));
    EXPECT_TRUE(builder.addLine(x1, y0));
    EXPECT_TRUE(builder.addLine(x1, y1));
    EXPECT_TRUE(builder.addLine(x0, y1));
    EXPECT_TRUE(builder.addLine(x0, y0));
    if (hole) {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = (x1 - x0) / 8;
        EXPECT_TRUE(builder.createContour(cx - r, cy - r, true));
        EXPECT_TRUE(builder.addLine(cx + r, cy - r));
        EXPECT_TRUE(builder.addLine(cx + r, cy + r));
        EXPECT_TRUE(builder.addLine(cx - r, cy + r));
        EXPECT_TRUE(builder.addLine(cx - r, cy - r));
    }
    EXPECT_TRUE(builder.addPoint(x0, y0));
    if (dimension) {
        EXPECT_TRUE(builder.addDimLine(ZEFTSectionDimLine::kLinear, x0, y0, x1, y0, -10, L"200",
                                       L"B", ZEFTSectionDimLine::kAlignAuto,
                                       ZEFTSectionDimLine::kValueAbove,
                                       ZEFTSectionDimLine::kDirUp));
    }
    return cs;
}

inline std::vector<const mfc::DcCall*> linesIn(const mfc::Recording& r, COLORREF colour) {
    std::vector<const mfc::DcCall*> out;
    for (const mfc::DcCall& c : r)
        if (c.op == mfc::DcOp::kLineTo && c.state.pen.color == colour)
            out.push_back(&c);
    return out;
}

inline bool onlyBackground(const mfc::Recording& r) {
    for (const mfc::DcCall& c : r)
        if (c.op == mfc::DcOp::kLineTo || c.op == mfc::DcOp::kRectangle ||
            c.op == mfc::DcOp::kTextOut)
            return false;
    return true;
}

}  // namespace cwndtest
