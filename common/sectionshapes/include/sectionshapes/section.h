#pragma once
// Sections (outer contours and holes with custom points and dimension lines) and
// cross-sections (placed sections with their own points and dimension lines): the value through
// which every cross-section passes between builders, presenters and the objects that keep it.

#include <memory>
#include <vector>

#include <qvhost/dbextents.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/status.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/export.h>
#include <sectionshapes/sectionvalues.h>

class QvBrBrep;
class QvDbDwgFiler;
class QvDbRegion;
class QvGePlane;
class ZEFTMaterial;

class SECTIONSHAPES_API ZEFTBaseSection {
  public:
    ZEFTBaseSection();
    ZEFTBaseSection(const ZEFTBaseSection& other);
    ZEFTBaseSection& operator=(const ZEFTBaseSection& other);
    ~ZEFTBaseSection();

    // Position by position: contours, points and dimension lines.
    bool operator==(const ZEFTBaseSection& other) const;
    bool operator!=(const ZEFTBaseSection& other) const { return !(*this == other); }

    int numContours() const { return static_cast<int>(m_contours.size()); }
    bool getContourAt(int i, ZEFTContour& out) const;
    // Contour i without a copy, or null for an index outside the list.
    const ZEFTBaseContour* contourAt(int i) const;
    ZEFTMaterial* getMaterial() const { return m_material; }

    int numCustomPoints() const { return m_customPoints.length(); }
    int numDimLines() const { return m_dimLines.length(); }
    bool getCustomPointAt(int i, ZEFTSectionPoint& out) const;
    bool getDimLineAt(int i, ZEFTSectionDimLine& out) const;
    bool getCustomPoints(ZEFTPointArray& out) const;
    bool getDimLines(ZEFTDimLineArray& out) const;

    // True when the contour check gives 0.
    bool isValid() const;
    bool getValidation() const { return m_validation; }

    // Adds every contour's extents to extents (not cleared first).
    void getGeomExtents(QvDbExtents& extents) const;
    // Corners of the extents (maximum first); empty extents when there are no contours.
    void getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const;

    // Contours, points and dimension lines.
    void transformBy(const QvGeMatrix2d& m);
    // Contours only.
    void transformBy(const QvGeMatrix3d& m);
    void scaleBy(double factor);
    void enlargeBy(double d);
    void simplify(bool onlyReentrant);

    // Outer contours united, holes subtracted; null without contours.
    std::unique_ptr<QvDbRegion> createRegion() const;

    double getArea() const;
    double getPerimeter() const;
    // The same outer contours and holes in any order, each equal within tol.
    bool isEqualTo(const ZEFTBaseSection& other, const QvGeTol& tol) const;

    // Deletes every hole; the number deleted.
    int removeInternalContours();
    bool hasHoles() const;
    bool hasArcs() const;

    // Appends the side pieces of every contour to out's contours (out is not cleared, sorted
    // or measured).
    void generateSideExtensions(bool alongY, bool maxSide, ZEFTBaseSection& out) const;

    // Validation, contours, custom points, dimension lines. Reading refuses counts the stream
    // cannot hold and leaves the section as it was on any failure.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  protected:
    // 0 valid, 1 no outer contour, 2 the outer contours form no regions, 3 the holes form no
    // regions. A candidate stands in for contour index, or is appended for a negative index
    // or one past the end.
    int isContourValid(const ZEFTBaseContour* candidate, int index) const;

    std::vector<std::unique_ptr<ZEFTBaseContour>> m_contours;
    ZEFTMaterial* m_material = nullptr;  // never set; kept for the interface
    ZEFTPointArray m_customPoints;
    ZEFTDimLineArray m_dimLines;
    bool m_validation = false;

    friend class ZEFTCrossSection;
};

// A section with placement parameters and editing operations that keep the contours sorted:
// outer contours by decreasing area, each followed by the holes it holds.
class SECTIONSHAPES_API ZEFTSection : public ZEFTSectionParams, public ZEFTBaseSection {
  public:
    explicit ZEFTSection(bool validation = false);
    ZEFTSection(const ZEFTSection& other);
    explicit ZEFTSection(const ZEFTBaseSection& other);
    ~ZEFTSection();
    ZEFTSection& operator=(const ZEFTSection& other);
    ZEFTSection& operator=(const ZEFTBaseSection& other);

    bool operator==(const ZEFTSection& other) const;
    bool operator!=(const ZEFTSection& other) const { return !(*this == other); }

    // 0 accepted, else the check code (the section unchanged).
    [[nodiscard]] int addContour(const ZEFTContour& contour);
    // -1 for an index outside the list, 0 accepted, else the check code.
    [[nodiscard]] int setContourAt(int i, const ZEFTContour& contour);
    bool removeContourAt(int i);
    bool removeAllContours();

    void setMaterial(const ZEFTMaterial*) {}
    bool addCustomPoint(const ZEFTSectionPoint& point);
    bool addDimLine(const ZEFTSectionDimLine& dimLine);
    bool removeCustomPointAt(int i);
    bool removeDimLineAt(int i);
    bool removeAllCustomPoints();
    bool removeAllDimLines();
    bool setCustomPointAt(int i, const ZEFTSectionPoint& point);
    bool setDimLineAt(int i, const ZEFTSectionDimLine& dimLine);

    // Switching on fails, leaving the flag off, when the contours do not pass the check.
    [[nodiscard]] bool setValidation(bool on);

    void scaleBy(double factor);
    void enlargeBy(double d);
    void simplify(bool onlyReentrant);

    // Placement parameters, then the section; reading neither sorts nor recomputes the box.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

    // Results of reading a region's boundary.
    enum RegionResult {
        kRegionOk = 0,
        kRegionBadLoop = 3,     // a loop neither exterior nor interior
        kRegionBadEdge = 4,     // an edge neither a line segment nor a circular arc
        kRegionBadArc = 5,      // an arc edge whose curve is no native circular arc
        kRegionZeroCircle = 6,  // a full circle whose radius is not positive
    };
    // Replaces the contours, custom points and dimension lines by the loops of the region
    // (exterior loops outer contours, interior loops holes), in the region's own plane or in
    // plane's parameter space. Any result but 0 leaves the section as it was.
    [[nodiscard]] int setFromRegion(const QvDbRegion& region);
    [[nodiscard]] int setFromRegion(const QvDbRegion& region, const QvGePlane& plane);
    [[nodiscard]] int setFromRegion(const QvBrBrep& brep, const QvGePlane& plane);
    // The loops of a boundary in traversal order, each a closed contour (validation off) with
    // its hole flag; loops is filled only on result 0.
    [[nodiscard]] static int readRegionLoops(const QvBrBrep& brep, const QvGePlane& plane,
                                             std::vector<ZEFTContour>& loops);

  protected:
    void sortContours();
    void updateBoundaries();
};

// A cross-section: sections placed in its own coordinates, its own points and dimension lines,
// placement parameters (its alpha is applied by the presenters, in degrees) and its box.
class SECTIONSHAPES_API ZEFTCrossSection : public ZEFTSectionParams {
  public:
    explicit ZEFTCrossSection(bool validation = false);
    ZEFTCrossSection(const ZEFTCrossSection& other);
    ZEFTCrossSection& operator=(const ZEFTCrossSection& other);
    ~ZEFTCrossSection();

    bool operator==(const ZEFTCrossSection& other) const;
    bool operator!=(const ZEFTCrossSection& other) const { return !(*this == other); }

    // The section is stored placed by its own offset and angle (radians). Always 0.
    int addSection(const ZEFTSection& section);
    // All of other's sections, placed by other's parameters. Always 0.
    int addSection(const ZEFTCrossSection& other);
    bool removeSectionAt(int i);
    bool removeAllSections();
    int numSections() const { return static_cast<int>(m_sections.size()); }
    // A copy of section i with default placement and its extents as box.
    bool getSectionAt(int i, ZEFTSection& out) const;
    // Section i without a copy, or null for an index outside the list.
    const ZEFTBaseSection* sectionAt(int i) const;
    // -1 for an index outside the list, else 0.
    int setSectionAt(int i, const ZEFTSection& section);

    bool addCustomPoint(const ZEFTSectionPoint& point);
    bool addDimLine(const ZEFTSectionDimLine& dimLine);
    bool removeCustomPointAt(int i);
    bool removeDimLineAt(int i);
    bool removeAllCustomPoints();
    bool removeAllDimLines();
    bool setCustomPointAt(int i, const ZEFTSectionPoint& point);
    bool setDimLineAt(int i, const ZEFTSectionDimLine& dimLine);
    int numCustomPoints() const { return m_customPoints.length(); }
    int numDimLines() const { return m_dimLines.length(); }
    bool getCustomPoints(ZEFTPointArray& out) const;
    bool getDimLines(ZEFTDimLineArray& out) const;

    // Own points and dimension lines first, then those of each section in order.
    int numAllCustomPoints() const;
    int numAllDimLines() const;
    bool getAllCustomPoints(ZEFTPointArray& out) const;
    bool getAllDimLines(ZEFTDimLineArray& out) const;
    bool getCustomPointAt(int i, ZEFTSectionPoint& out) const;
    bool getDimLineAt(int i, ZEFTSectionDimLine& out) const;

    // The 14 labelled points of the extents, then all custom points; duplicates removed.
    bool getAllSnapPoints(ZEFTPointArray& out) const;
    // How many points at the front of that list carry two labels.
    int numAllSnapPoints() const;

    bool isValid() const { return true; }
    bool getValidation() const { return m_validation; }
    bool setValidation(bool on) {
        m_validation = on;
        return true;
    }

    void getGeomExtents(QvDbExtents& extents) const;
    void getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const;

    void transformBy(const QvGeMatrix2d& m);
    void transformBy(const QvGeMatrix3d& m);
    void scaleBy(double factor);
    void enlargeBy(double d);
    void simplify(bool onlyReentrant);

    // The union of every section's region; null without sections.
    std::unique_ptr<QvDbRegion> createRegion() const;

    double getArea() const;
    double getPerimeter() const;
    // Equal up to a rotation by angle (degrees) and a shift.
    bool isEqualTo(const ZEFTCrossSection& other, double angle, const QvGeTol& tol) const;

    // Empties out's contours, then appends the side pieces of every section; true when out
    // then holds a contour.
    bool generateSideExtensions(bool alongY, bool maxSide, ZEFTSection& out) const;
    int removeInternalContours();
    bool hasHoles() const;
    bool hasArcs() const;

    // Placement parameters, validation, sections, own points, own dimension lines; the box is
    // read as stored. Reading refuses counts the stream cannot hold and leaves the
    // cross-section as it was on any failure.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    void updateBoundaries();
    std::unique_ptr<ZEFTBaseSection> placedCopy(const ZEFTBaseSection& section,
                                                const ZEFTSectionParams& placement) const;

    std::vector<std::unique_ptr<ZEFTBaseSection>> m_sections;
    ZEFTPointArray m_customPoints;
    ZEFTDimLineArray m_dimLines;
    bool m_validation = false;
};
