#pragma once
// The 3D sweep path: a chain of straight and circular segments between vertices, or one
// cylindrical spiral. A value type filed inside its owner's record.
//
// Vertex path: segment i runs from vertex i to vertex i + 1; a bulge k is an arc of included
// angle 4 atan(k) turning counter-clockwise about the vertex normal (clockwise for k < 0). The
// parameter runs from 0 to n - 1.
// Spiral (two vertices): vertex 0 holds the start point S, the turning angle as bulge and the
// axis vector A (its length is the rise); vertex 1 holds the axis point C under S. The
// parameter runs from 0 to 1.

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/getol.h>
#include <qvhost/qvarray.h>

class QvDbSpline;
class QvGeCubicSplineCurve3d;
class QvGeCurve3d;
class QvGiWorldDraw;
class QvGePlanarEnt;
class QvGePlane;
class ZeFTBody;

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeFTPath {
  public:
    static constexpr Qv::UInt16 kVersion = 1;
    static constexpr Qv::Int32 kDxfVersion = 1;

    enum Kind : Qv::Int32 { kVertexPath = 0, kSpiralPath = 1 };
    enum Planarity { kInvalid = 0, kStraight, kLinear, kPlanar, kNonPlanar, kSpiral };

    struct SHAREDMODEL_API Vertex {
        Vertex() = default;
        Vertex(const QvGePoint3d& p, double b, const QvGeVector3d& n)
            : point(p), bulge(b), normal(n) {}
        void transformBy(const QvGeMatrix3d& m);
        bool operator==(const Vertex& other) const;
        bool operator!=(const Vertex& other) const { return !(*this == other); }

        QvGePoint3d point;
        double bulge = 0.0;
        QvGeVector3d normal;
    };

    ZeFTPath();
    explicit ZeFTPath(int reserve);
    ZeFTPath(const ZeFTPath& other);
    ZeFTPath& operator=(const ZeFTPath& other);
    explicit ZeFTPath(const QvDbPolyline& polyline);
    ZeFTPath& operator=(const QvDbPolyline& polyline);
    ~ZeFTPath();

    // The tolerance shared by all paths (1e-05 for points and vectors).
    static const QvGeTol& tolerance();

    void reset();
    Vstr::ErrorStatus setSpiral(const QvGePoint3d& centre, const QvGeVector3d& axis,
                                QvGePoint3d start, double angle, double height);
    Vstr::ErrorStatus setSpiral(const QvGePoint3d& centre, const QvGeVector3d& axis,
                                const QvGeVector3d& startOffset, double angle, double height);

    // ---- vertices ----
    unsigned numVerts() const;
    Vertex first() const { return m_vertices.first(); }
    Vertex last() const { return m_vertices.last(); }
    Vertex operator[](int i) const { return m_vertices[i]; }
    Vstr::ErrorStatus getPointAt(unsigned i, QvGePoint3d& point) const;
    Vstr::ErrorStatus getBulgeAt(unsigned i, double& bulge) const;
    Vstr::ErrorStatus getNormalAt(unsigned i, QvGeVector3d& normal) const;
    Vstr::ErrorStatus setPointAt(unsigned i, const QvGePoint3d& point);
    Vstr::ErrorStatus setBulgeAt(unsigned i, double bulge);
    Vstr::ErrorStatus setNormalAt(unsigned i, const QvGeVector3d& normal);
    bool setVertexAt(int i, const Vertex& vertex);
    bool setVertexAt(int i, const QvGePoint3d& point, double bulge, const QvGeVector3d& normal);
    int addVertexAt(int i, const Vertex& vertex);
    int addVertexAt(int i, const QvGePoint3d& point, double bulge, const QvGeVector3d& normal);
    int appendVertex(const Vertex& vertex);
    int appendVertex(const QvGePoint3d& point, double bulge, const QvGeVector3d& normal);
    bool clearLastBulge();
    const QvGeVector3d& normal() const { return m_normal; }
    bool setNormal(const QvGeVector3d& normal);
    bool isStraight() const;
    bool isSpiral() const { return m_kind == kSpiralPath; }
    // planarity() is kLinear, kPlanar or kNonPlanar.
    bool isLinear() const;
    bool isPlanar() const;
    bool isNonPlanar() const;
    QvDbPolyline::SegType segType(unsigned i) const;

    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m);
    Vstr::ErrorStatus translateBy(const QvGeVector3d& v);
    bool operator==(const ZeFTPath& other) const;
    bool operator!=(const ZeFTPath& other) const { return !(*this == other); }

    // DWG: UInt16 version, Int32 kind, Int32 count, per vertex Point3d, Double, Vector3d, then
    // the path normal. A count the stream cannot hold is refused.
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    // DXF: 100 "ZeFTPath", 90 version, 70 kind, 91 count, per vertex 10 point, 40 bulge, 210
    // normal, then 11 path normal.
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer);

    // ---- parameters and segment geometry ----
    Vstr::ErrorStatus getPointAtParam(double t, QvGePoint3d& point) const;
    Vstr::ErrorStatus getFirstDeriv(double t, QvGeVector3d& deriv) const;
    Vstr::ErrorStatus getDistAtParam(double t, double& dist) const;
    Vstr::ErrorStatus getParamAtDist(double s, double& t) const;
    Vstr::ErrorStatus getPointAtDist(double s, QvGePoint3d& point) const;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& t) const;
    Vstr::ErrorStatus getDistAtPoint(const QvGePoint3d& point, double& s) const;
    Vstr::ErrorStatus getFirstDeriv(const QvGePoint3d& point, QvGeVector3d& deriv) const;
    double getLength() const;

    Vstr::ErrorStatus getLineSegAt(unsigned i, QvGeLineSeg3d& line) const;
    Vstr::ErrorStatus getArcSegAt(unsigned i, QvGeCircArc3d& arc) const;
    Vstr::ErrorStatus getLineAt(unsigned i, QvDbLine& line) const;
    Vstr::ErrorStatus getArcAt(unsigned i, QvDbArc& arc) const;
    Vstr::ErrorStatus getArcCenterAt(unsigned i, QvGePoint3d& centre) const;
    Vstr::ErrorStatus getArcRadiusAt(unsigned i, double& radius) const;
    Vstr::ErrorStatus getArcAngleAt(unsigned i, double& angle) const;
    Vstr::ErrorStatus getContinuationAtStart(QvGeRay3d& ray) const;
    Vstr::ErrorStatus getContinuationAtEnd(QvGeRay3d& ray) const;

    // The nearest path point to x (segments from the last to the first; a spiral unrolled).
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& x, QvGePoint3d& out) const;

    // ---- shape analysis ----
    // Fit data of a spiral: the start point, points one step apart (max(perTurn, 4) steps per
    // turn, or in all for a spiral of at most one turn, whichever its sense of turning) and the
    // exact end point, with the end tangents. kSpiral; the planarity, with the outputs
    // untouched, for any other path.
    Planarity getSplineFitData(QvArray<QvGePoint3d>& points, QvGeVector3d& startTangent,
                               QvGeVector3d& endTangent, int perTurn) const;
    // The cubic spline through the spiral's fit data (path tolerance), its end conditions the
    // directions of the end tangents; as getSplineFitData.
    Planarity getSpline(QvGeCubicSplineCurve3d& spline, int perTurn) const;
    // The spline entity gets the spiral's fit data with degree 4 and fit tolerance 0; as
    // getSplineFitData (kInvalid when the entity refuses the data).
    Planarity getSpline(QvDbSpline& spline, int perTurn) const;
    // Straight (two vertices, first bulge 0, no plane asked for), linear, planar, non-planar or
    // spiral; kInvalid for fewer than two vertices or a segment that is neither line nor arc.
    // plane, when given, receives the path's plane (not for kInvalid and kNonPlanar): the plane
    // of its arcs and turns, through the first vertex; for a straight or linear path the one
    // holding the path normal (else the first vertex normal, else any) with the start tangent.
    Planarity planarity(QvGePlane* plane = nullptr) const;
    // A straight, linear or planar path written into pl, its points in the path's plane and
    // its normal the plane's (bulges of arcs turning the other way negated); surplus polyline
    // vertices are removed. Any other planarity is returned with pl untouched.
    Planarity getPolyline(QvDbPolyline& pl) const;
    // 0 for a valid path; 153 for a degenerate spiral or segments that cross (non-neighbours
    // meeting, or any two meeting twice); 156 for a segment that is neither line nor arc.
    [[nodiscard]] Vstr::ErrorStatus checkPath() const;
    // Puts the vertices of a linear path in order along it, dropping those closer than the
    // path tolerance to the previous one. 0, also for straight paths and spirals (unchanged);
    // 2 for any other path.
    Vstr::ErrorStatus sortVertices();
    // The nearest point of the path's lines and arcs (a spiral's nearest point); x itself when
    // there is none.
    QvGePoint3d closestPointTo(const QvGePoint3d& x, const QvGeTol& tol) const;
    // The path point nearest to the curve, with its partner on the curve (a spiral taken as its
    // spline of 128 points a turn). The origin, pointOnCurve untouched, when the path has no
    // line or arc.
    QvGePoint3d closestPointTo(const QvGeCurve3d& curve, QvGePoint3d& pointOnCurve,
                               const QvGeTol& tol) const;
    // The point of this path nearest to the other path, with its partner on the other. The
    // origin, pointOnOther untouched, when either path has nothing to measure.
    QvGePoint3d closestPointTo(const ZeFTPath& other, QvGePoint3d& pointOnOther,
                               const QvGeTol& tol) const;
    // Whether the chord p1-p2 may stand for the piece of a line or arc of the path it spans,
    // for a deviation angle of pi / n (n at least 4); t1 <= t2 receive the parameters of its
    // ends.
    bool canBeApproxSegment(int n, const QvGePoint3d& p1, const QvGePoint3d& p2, double& t1,
                            double& t2) const;
    // The stretch of the path, as distances from its start, onto which the body's vertices fall:
    // 0, 232 for a body without a modeller body, 153 when a vertex finds no path point.
    Vstr::ErrorStatus getExtremeDistances(const ZeFTBody& body, double& minDist,
                                          double& maxDist) const;

    // ---- frames ----
    Vstr::ErrorStatus getAlignedMatrix(double t0, double t1, QvGeMatrix3d& m) const;
    int getApproxCount(int perTurn) const;
    Vstr::ErrorStatus getSampleTransforms(int perTurn, QvArray<QvGeMatrix3d>& out) const;
    static bool isRightHandedMatrix(const QvGeMatrix3d& m);
    Vstr::ErrorStatus reverse(QvGeMatrix3d& m);
    Vstr::ErrorStatus reverse();

    // ---- editing ----
    bool trimPath(double startDist, double endDist, bool extendArcs, QvGeMatrix3d* m);
    int addVertexAtParam(double t);
    int addVertexAtDist(double s);
    Vstr::ErrorStatus moveVertex(unsigned i, const QvGeVector3d& offset, bool alongPath,
                                 QvGeMatrix3d* m);
    Vstr::ErrorStatus moveArcMid(unsigned i, const QvGeVector3d& offset, QvGeMatrix3d* m);
    Vstr::ErrorStatus offsetPath(const QvGeVector3d& v);

    // ---- display, snapping and intersections ----
    // Segment i is drawn with selection marker i + 1. A spiral (marker 1) is drawn through its
    // host spline (getSpline, 128 fit steps per turn).
    bool worldDraw(QvGiWorldDraw* wd) const;
    // The points a spiral is drawn with (empty for other paths).
    void spiralPolyline(QvArray<QvGePoint3d>& points) const;
    // Appends the snap points of one segment (marker i + 1) or of all (marker 0).
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode mode, int marker, const QvGePoint3d& pick,
                                     const QvGePoint3d& last, const QvGeMatrix3d& view,
                                     QvArray<QvGePoint3d>& points, QvArray<int>& geomIds) const;
    int intersectWith(const QvGePlanarEnt& plane, QvArray<QvGePoint3d>& points,
                      const QvGeTol& tol) const;
    bool nearestIntersection(const QvGePlanarEnt& plane, const QvGePoint3d& ref, QvGePoint3d& out,
                             const QvGeTol& tol) const;
    // 1 when segments meet; otherwise flags of the continuation rays that meet (2 other's
    // start, 4 other's end, 8 this start, 16 this end, 32..256 ray pairs); 0 for none.
    int intersectWith(const ZeFTPath& other, QvArray<QvGePoint3d>& points,
                      const QvGeTol& tol) const;
    int intersectWith(const QvDbPolyline& polyline, QvArray<QvGePoint3d>& points,
                      const QvGeTol& tol) const;
    // Through the host: each line or arc segment the marker selects (all for a marker below 1)
    // as a temporary host line or arc; a spiral as the chords it is drawn with. 3 for a null
    // entity, 24 for a marker beyond the segments; otherwise the status of the last host call.
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect type,
                                    QvArray<QvGePoint3d>& points, int thisMarker = 0,
                                    int otherMarker = 0) const;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect type,
                                    const QvGePlane& projPlane, QvArray<QvGePoint3d>& points,
                                    int thisMarker = 0, int otherMarker = 0) const;
    Vstr::ErrorStatus intersectWith(const ZeFTPath& other, QvDb::Intersect type,
                                    QvArray<QvGePoint3d>& points, int thisMarker = 0,
                                    int otherMarker = 0) const;
    Vstr::ErrorStatus intersectWith(const ZeFTPath& other, QvDb::Intersect type,
                                    const QvGePlane& projPlane, QvArray<QvGePoint3d>& points,
                                    int thisMarker = 0, int otherMarker = 0) const;

  protected:
    Vstr::ErrorStatus intersectWithEntity(const QvDbEntity* entity, QvDb::Intersect type,
                                          const QvGePlane* projPlane, QvArray<QvGePoint3d>& points,
                                          int thisMarker, int otherMarker) const;
    Vstr::ErrorStatus intersectWithPath(const ZeFTPath& other, QvDb::Intersect type,
                                        const QvGePlane* projPlane, QvArray<QvGePoint3d>& points,
                                        int thisMarker, int otherMarker) const;
    static void initTol(double tol);
    Vstr::ErrorStatus splitParam(double t, int& seg, double& local) const;
    Vstr::ErrorStatus getPointAtParam(int seg, double local, QvGePoint3d& point) const;
    Vstr::ErrorStatus getFirstDeriv(int seg, double local, QvGeVector3d& deriv) const;
    Vstr::ErrorStatus getDistAtParam(int seg, double local, double& dist) const;
    Vstr::ErrorStatus getParamAtDist(double s, int& seg, double& local) const;
    Vstr::ErrorStatus getAlignedMatrix(unsigned seg0, double local0, unsigned seg1, double local1,
                                       QvGeMatrix3d& m) const;
    int addVertexAtParam(int seg, double local);

  private:
    int count() const { return m_vertices.length(); }
    // The nearest pair of a line or arc of the path (or the spiral's spline) and the curve;
    // false when the path has none.
    bool closestPair(const QvGeCurve3d& curve, QvGePoint3d& onPath, QvGePoint3d& onCurve,
                     const QvGeTol& tol) const;
    double segLength(int i) const;
    bool arcCentre(int i, bool halfByBulge, QvGePoint3d& centre) const;
    QvGePoint3d spiralEnd() const;
    QvGeMatrix3d spiralMotion(double fraction) const;

    QvArray<Vertex> m_vertices;
    QvGeVector3d m_normal;
    Qv::Int32 m_kind = kVertexPath;
};
