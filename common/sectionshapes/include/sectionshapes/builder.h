#pragma once
// The bases of every builder and every presenter of cross-sections. A builder fills one
// attached cross-section step by step; a presenter holds attached cross-sections it does not
// own, plus an optional override of the insertion point and of the angle.

#include <memory>

#include <qvhost/gepnt2d.h>
#include <qvhost/qvarray.h>
#include <sectionshapes/export.h>
#include <sectionshapes/section.h>
#include <sectionshapes/sectionvalues.h>

class SECTIONSHAPES_API ZEFTSectionAnalyser {
  public:
    ZEFTSectionAnalyser() = default;
    ZEFTSectionAnalyser(const ZEFTSectionAnalyser&) = default;
    ZEFTSectionAnalyser& operator=(const ZEFTSectionAnalyser&) = default;
    ~ZEFTSectionAnalyser() = default;

    // Compares the attached cross-sections only.
    bool operator==(const ZEFTSectionAnalyser& other) const {
        return m_crossSection == other.m_crossSection;
    }
    bool operator!=(const ZEFTSectionAnalyser& other) const { return !(*this == other); }

    // Not owned; resets the current section and contour.
    bool attachSection(ZEFTCrossSection* crossSection);
    ZEFTCrossSection* getCrossSection() const { return m_crossSection; }
    int currentSection() const { return m_sectionIndex; }
    int currentContour() const { return m_contourIndex; }

    [[nodiscard]] bool createSection();
    // Sets the cross-section's own offset and angle.
    [[nodiscard]] bool addAxis(double dx, double dy, double alpha);
    // Starts a contour at (x, y) in the current section.
    [[nodiscard]] bool createContour(double x, double y, bool isHole);
    // A full circle as its own contour; lines and arcs cannot continue it.
    [[nodiscard]] bool createCircle(double cx, double cy, double r, bool isHole);
    [[nodiscard]] bool addLine(double x, double y);
    // An arc from the pen to (x, y) with the signed radius r (see getBulgeByArc).
    [[nodiscard]] bool addArc(double x, double y, double r, bool clockwise);
    [[nodiscard]] bool addPoint(double x, double y);
    [[nodiscard]] bool addDimLine(ZEFTSectionDimLine::dimType type, double x1, double y1, double x2,
                                  double y2, double length, const wchar_t* value,
                                  const wchar_t* desc, ZEFTSectionDimLine::dimAlign align,
                                  ZEFTSectionDimLine::dimPos pos, ZEFTSectionDimLine::dimDir dir);

    // The bulge of the arc between p1 and p2 with signed radius r, lengths cut to a 1e-6 grid:
    // a radius shorter than half the chord gives a line (0), exactly half the chord a
    // counter-clockwise half circle (1); the sign of r picks the major (positive with
    // counter-clockwise) or the minor arc. Coincident points give 0, or 1 for radius 0.
    static double getBulgeByArc(const QvGePoint2d& p1, const QvGePoint2d& p2, double r,
                                bool clockwise);

  protected:
    bool hasValidSection() const;

    ZEFTCrossSection* m_crossSection = nullptr;  // not owned
    int m_sectionIndex = -1;
    int m_contourIndex = -1;
};

class SECTIONSHAPES_API ZEFTSectionPresenter {
  public:
    ZEFTSectionPresenter();
    ZEFTSectionPresenter(const ZEFTSectionPresenter& other);
    ZEFTSectionPresenter& operator=(const ZEFTSectionPresenter& other);
    ~ZEFTSectionPresenter();

    bool operator==(const ZEFTSectionPresenter& other) const;
    bool operator!=(const ZEFTSectionPresenter& other) const { return !(*this == other); }

    // The list becomes exactly this cross-section (not owned); overrides removed.
    bool attachSection(const ZEFTCrossSection* crossSection);
    bool attachSection(const QvArray<ZEFTCrossSection*>& list);
    int numSections() const { return m_sections.length(); }
    const ZEFTCrossSection* sectionAt(int i) const;

    // Null removes an override. A changed angle resets the labels of an offset that has a
    // coordinate given by value.
    bool setOffset(const ZEFTSectionPoint* point, const double* angle);
    // Index below 0: the override, else the first cross-section's offset; otherwise the offset
    // of cross-section index, or a default point past the list.
    ZEFTSectionPoint getOffset(int index = -1) const;
    // Likewise for the angle (degrees); 0 past the list.
    double getAngle(int index = -1) const;
    bool hasOffsetOverride() const { return m_offset != nullptr; }
    bool hasAngleOverride() const { return m_angle != nullptr; }

  protected:
    QvArray<const ZEFTCrossSection*> m_sections;  // not owned
    std::unique_ptr<ZEFTSectionPoint> m_offset;
    std::unique_ptr<double> m_angle;
};

// A window presenter without drawing behaviour of its own.
class SECTIONSHAPES_API ZEFTOpenGLPresenter : public ZEFTSectionPresenter {
  public:
    ZEFTOpenGLPresenter() = default;
    ZEFTOpenGLPresenter(const ZEFTOpenGLPresenter&) : ZEFTSectionPresenter() {}
    ZEFTOpenGLPresenter& operator=(const ZEFTOpenGLPresenter&) { return *this; }
    virtual ~ZEFTOpenGLPresenter();

    bool defineWindow(void* window) {
        (void)window;
        return true;
    }
};
