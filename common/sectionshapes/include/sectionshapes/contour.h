#pragma once
// Contours: one closed outline of lines and circular arcs held as a host polyline in memory,
// explicitly closed (the last vertex repeats the first), arcs as bulges. A full circle is three
// vertices P0, P1, P0 with bulges 1, 1.

#include <memory>
#include <vector>

#include <qvhost/dbents.h>
#include <qvhost/dbextents.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/qvarray.h>
#include <qvhost/status.h>
#include <sectionshapes/export.h>
#include <sectionshapes/sectionvalues.h>

class QvDbDwgFiler;
class QvDbRegion;

class SECTIONSHAPES_API ZEFTBaseContour {
  public:
    ZEFTBaseContour();
    ZEFTBaseContour(const ZEFTBaseContour& other);
    ZEFTBaseContour& operator=(const ZEFTBaseContour& other);
    ~ZEFTBaseContour();

    // Hole flags and vertex by vertex points (global tolerance) and bulges (exactly).
    bool operator==(const ZEFTBaseContour& other) const;
    bool operator!=(const ZEFTBaseContour& other) const { return !(*this == other); }

    int numVerts() const;
    bool getIsHole() const { return m_isHole; }
    bool getValidation() const { return m_validation; }
    bool isValid() const;
    // Copies the vertices, closed flag and elevation into out; an empty contour empties out.
    bool getPolyline(QvDbPolyline& out) const;
    // The polyline itself, or null for an empty contour; for readers that must not copy.
    const QvDbPolyline* polyline() const { return m_polyline.get(); }

    // Area enclosed, arcs included; 0 when empty.
    double getArea() const;
    // Twice the signed area of the vertex polygon (bulges ignored), positive counter-clockwise;
    // 0 below n times the equal-point tolerance.
    double getSignedArea() const;
    double getPerimeter() const;

    // Extents (maximum corner first) of all segments, of segment i, or of the segments first to
    // last taken cyclically; false when empty.
    bool getBoundaries(QvGePoint2d& max, QvGePoint2d& min) const;
    bool getBoundaries(int i, QvGePoint2d& max, QvGePoint2d& min) const;
    bool getBoundaries(int first, int last, QvGePoint2d& max, QvGePoint2d& min) const;
    // As getBoundaries; both corners the origin when that fails.
    void getGeomExtents(QvGePoint2d& max, QvGePoint2d& min) const;
    void getGeomExtents(QvDbExtents& extents) const;

    bool isFullCircle() const;
    bool isFullCircle(QvGePoint2d& center, double& radius) const;
    bool isFullCircle(QvGePoint3d& center, double& radius) const;
    // Three vertices, vertex 0 equal to vertex 2, bulges of 0 and 1 exactly 1.
    static bool isFullCircle(const QvDbPolyline& pl);
    static bool isFullCircle(const QvDbPolyline& pl, QvGePoint2d& center, double& radius);
    static bool isFullCircle(const QvDbPolyline& pl, QvGePoint3d& center, double& radius);

    bool isReallyClosed() const;
    bool hasArcs() const;
    // Equality independent of the start vertex and the direction.
    bool isEqualTo(const ZEFTBaseContour& other, const QvGeTol& tol) const;
    // A region of the outline, or null when empty or when the host cannot build exactly one.
    // Sets the polyline's closed flag.
    std::unique_ptr<QvDbRegion> createRegion() const;

    void reverse();
    void transformBy(const QvGeMatrix2d& m);
    void transformBy(const QvGeMatrix3d& m);
    void scaleBy(double factor);

    // Polyline checks: 0 valid, 1 not closed, 2 crossing or unusable segment.
    static int isPolyValid(const QvDbPolyline* pl);
    // True when the open polyline does not cross itself.
    static bool checkPolyline(QvDbPolyline& pl);
    bool closeContour(bool zeroLastBulge);
    // Tangent rays at the two ends of an open outline; the type of the end segment (4 empty).
    QvDbPolyline::SegType getElongationStart(QvGeRay2d& ray) const;
    QvDbPolyline::SegType getElongationEnd(QvGeRay2d& ray) const;
    // Parallel move by d: positive grows an outer contour and shrinks a hole.
    void enlargeBy(double d);
    // Fillets between two lines become sharp corners (with onlyReentrant only those turning
    // with the contour); without it larger arcs become a tangent chord.
    void simplify(bool onlyReentrant);

    // Open polylines.
    static bool trimPolyline(QvDbPolyline& pl, double startDist, double endDist, bool extendArcs);
    bool trimContour(double startDist, double endDist, bool extendArcs);
    static bool offsetPolyline(QvDbPolyline& pl, const QvGeVector2d& v);
    static int intersectPolylines(const QvDbPolyline& a, const QvDbPolyline& b,
                                  QvArray<QvGePoint3d>& points, const QvGeTol& tol);
    // Appends the open side pieces between the flat faces of a profile outline.
    void generateSideExtensions(bool alongY, bool maxSide,
                                std::vector<std::unique_ptr<ZEFTBaseContour>>& out) const;

    // Hole flag, validation flag, vertex count, then each vertex's point and bulge. Reading
    // refuses a count the stream cannot hold and leaves the contour as it was on any failure.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  protected:
    // Copies pl's vertices, closed flag and elevation into the own polyline.
    void copyFrom(const QvDbPolyline& pl);

    bool m_isHole = false;
    std::unique_ptr<QvDbPolyline> m_polyline;
    bool m_validation = false;
};

// A contour with placement parameters; the box holds the contour's own extents.
class SECTIONSHAPES_API ZEFTContour : public ZEFTSectionParams, public ZEFTBaseContour {
  public:
    explicit ZEFTContour(bool validation = false);
    ZEFTContour(const ZEFTContour& other);
    explicit ZEFTContour(const ZEFTBaseContour& other);
    ZEFTContour& operator=(const ZEFTContour& other);
    ZEFTContour& operator=(const ZEFTBaseContour& other);

    bool operator==(const ZEFTContour& other) const;
    bool operator!=(const ZEFTContour& other) const { return !(*this == other); }

    using ZEFTBaseContour::getBoundaries;

    // 0 taken (or emptied by a null or empty polyline), 1 refused as invalid, -1 out of memory.
    [[nodiscard]] int setPolyline(const QvDbPolyline* pl);
    bool setIsHole(bool isHole);
    // Turning validation on fails, leaving it off, when the outline is not valid.
    [[nodiscard]] bool setValidation(bool on);

    void scaleBy(double factor);
    void enlargeBy(double d);
    void simplify(bool onlyReentrant);

    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    void updateBoundaries();
};
