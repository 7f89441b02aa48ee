#pragma once
// QvDbRegion: an exact planar area. It is made of faces, each an outer loop with inner loops
// (holes); a loop is a closed chain of line segments and circular arcs, or one full circle.
// Nothing is faceted: arcs stay arcs through every operation, so areas and moments are exact
// up to rounding and a loop reads back with the arcs it was made of.
//
// Loops are kept in the region's plane frame (origin, x and y axes; the normal is x cross y):
// outer loops counter-clockwise about the normal, holes clockwise. A vertex's bulge is the
// tangent of a quarter of the included angle of the segment that starts there (positive
// counter-clockwise), as on a polyline.
//
// Booleans are exact: points, bulges and centres are taken as the rational numbers the doubles
// are, the operation runs in exact arithmetic with circular arcs, and the result is rounded
// back to doubles once. Edges that touch merge, arcs split only where they cross something,
// and pieces of one straight line or one circle that follow each other in a loop are joined
// again.

#include <vector>

#include <qvhost/dbentity.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gevec2d.h>

namespace QvDb {
// Region Booleans (the code numbers are the host's).
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}  // namespace QvDb

class QvDbRegion : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbRegion);

    struct Vertex {
        QvGePoint2d point;
        double bulge = 0.0;
    };
    // A closed loop: segment i runs from vertex i to vertex i + 1 (the last one back to the
    // first). A full circle is one vertex (its start point) with circle set, centre and radius;
    // it runs counter-clockwise when its bulge is positive, clockwise otherwise.
    struct Loop {
        std::vector<Vertex> vertices;
        bool circle = false;
        QvGePoint2d center;
        double radius = 0.0;
    };
    struct Face {
        Loop outer;
        std::vector<Loop> holes;
    };

    QvDbRegion();
    ~QvDbRegion() override;

    // One region per closed loop of the curves: closed polylines, circles, and lines, arcs and
    // open polylines that join end to end into closed chains (in any order and direction). The
    // loops must be planar, of non-zero area, and must not cross or touch themselves. On any
    // failure nothing is built and regions is left as it was: 3 (eInvalidInput) for a null or
    // unsupported curve, a chain that does not close, a loop off its plane or of zero area,
    // 2 (eNotApplicable) for a loop that crosses itself. The regions are new, non-resident and
    // owned by the caller.
    [[nodiscard]] static Vstr::ErrorStatus createFromCurves(const QvDbVoidPtrArray& curveSegments,
                                                            QvDbVoidPtrArray& regions);

    // this = this op other. The other region is emptied when the operation succeeds (it was
    // consumed, as on the host). An empty region takes the other's plane on a union. Regions
    // whose planes are not the same plane answer 3 and both stay as they were; a null other
    // answers 3.
    [[nodiscard]] Vstr::ErrorStatus booleanOper(QvDb::BoolOperType operation,
                                                QvDbRegion* otherRegion);

    bool isNull() const;
    // Area (0 for an empty region) and perimeter (every loop's length).
    Vstr::ErrorStatus getArea(double& area) const;
    Vstr::ErrorStatus getPerimeter(double& perimeter) const;
    // Area properties in the coordinate system (origin, xAxis, yAxis), which must lie in the
    // region's plane with perpendicular axes (else 3). Moments and product of inertia are about
    // the axes of that system: momInertia[0] = integral of y^2 (about the x axis),
    // momInertia[1] = integral of x^2, prodInertia = integral of x y. Principal moments and axes
    // (unit vectors in that system) are about the centroid, largest moment first; radii of
    // gyration are sqrt(momInertia / area). An empty region answers 3.
    Vstr::ErrorStatus getAreaProp(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                  const QvGeVector3d& yAxis, double& perimeter, double& area,
                                  QvGePoint2d& centroid, double momInertia[2], double& prodInertia,
                                  double prinMoments[2], QvGeVector2d prinAxes[2],
                                  double radiiGyration[2], QvGePoint2d& extentsLow,
                                  QvGePoint2d& extentsHigh) const;
    // The region's plane; an empty region answers 30 (no geometry) and the XY plane.
    Vstr::ErrorStatus getPlane(QvGePlane& plane) const;
    Vstr::ErrorStatus getNormal(QvGeVector3d& normal) const;
    using QvDbEntity::getPlane;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    bool isPlanar() const override;

    // The content, for the boundary traversal and for tests.
    const std::vector<Face>& faces() const;
    int numFaces() const;
    // The plane frame the loops are given in.
    void getFrame(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const;
    // A frame point in the world.
    QvGePoint3d toWorld(const QvGePoint2d& point) const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    // Arc extremes included.
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    // Any transform that keeps the plane a plane and circles circles (a similarity in the
    // plane); others answer 2 and the region stays as it was. A mirroring keeps the loops'
    // senses about the new normal.
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    // Lines and arcs (circles for full circles), one per edge.
    Vstr::ErrorStatus explode(QvDbVoidPtrArray& entitySet) const override;
    void list() const override;

    // Counts read from the filer are bounded by the bytes left; a failed read leaves the
    // region as it was.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

    // Replaces the content (frame and faces), as the Booleans and reading do; faces are taken
    // as given. For the host's own use and tests.
    void setContent(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis,
                    std::vector<Face> faces);

  private:
    QvGePoint3d m_origin;
    QvGeVector3d m_xAxis{1.0, 0.0, 0.0};
    QvGeVector3d m_yAxis{0.0, 1.0, 0.0};
    std::vector<Face> m_faces;
};
