#pragma once
// The host's simple entities: line, arc, circle, light polyline, point, text, multi-line text,
// block reference and face (DXF LINE, ARC, CIRCLE, LWPOLYLINE, POINT, TEXT, MTEXT, INSERT,
// 3DFACE).
//
// Common behaviour:
// - Filing: the entity base first, then a 16-bit class version, then the fields; a stored
//   version newer than the class answers 301 and nothing more is read. DXF filing writes the
//   class's own subclass groups (the export writes the common AcDbEntity groups); reading takes
//   the AcDbEntity groups too when they are there.
// - Planar entities keep an entity coordinate system from their normal by the arbitrary-axis
//   rule: angles of arcs, the 2D vertices of polylines, text rotation. DXF writes their points
//   in that system, as the format asks.
// - transformBy takes any transform that keeps each circle a circle: a similarity in the
//   entity's plane (any transform along the normal only changes the thickness). A non-uniform
//   scale or shear in the plane of a circle, arc, arced or wide polyline, or text is refused
//   with 2 (eNotApplicable) and the entity stays as it was (there is no ellipse entity). Under a
//   mirroring the entity keeps the side of its normal: arcs swap their ends, polyline bulges
//   change sign, text is mirrored with its plane (it reads backwards).
// - getGeomExtents answers 30 when there is nothing to measure. intersectWith answers 20 for a
//   null entity; it knows lines, arcs, circles, polylines, faces and block references (through
//   their spans) and finds no points with other kinds.
// - getOsnapPoints answers the points of the modes each entity has (1 end, 2 middle, 3 centre,
//   4 node, 5 quadrant, 7 insertion, 8 perpendicular from the last point, 10 nearest to the
//   pick point) and no points for the others.
// - Curve parameters: a line's run from 0 to its length, an arc's and a circle's are angles in
//   the entity's coordinate system, a polyline's run from 0 at the first vertex to 1 at the
//   next and so on (along arcs in proportion to their length). Points and parameters off the
//   curve answer 3 (eInvalidInput).

#include <string>
#include <vector>

#include <qvhost/dbentity.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gi.h>
#include <qvhost/gepnt2d.h>

// Text justification.
namespace QvDb {
enum TextHorzMode {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,  // between the two points, height in proportion
    kTextMid = 4,    // centred horizontally and vertically on the alignment point
    kTextFit = 5,    // between the two points, width factor in proportion
};
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace QvDb

class QvDbLine : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbLine);
    QvDbLine();
    QvDbLine(const QvGePoint3d& start, const QvGePoint3d& end);
    ~QvDbLine() override;

    QvGePoint3d startPoint() const;
    Vstr::ErrorStatus setStartPoint(const QvGePoint3d& point);
    QvGePoint3d endPoint() const;
    Vstr::ErrorStatus setEndPoint(const QvGePoint3d& point);
    QvGeVector3d normal() const;
    // A zero normal is refused (3).
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    Vstr::ErrorStatus getStartParam(double& param) const override;
    Vstr::ErrorStatus getEndParam(double& param) const override;
    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    Vstr::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Vstr::ErrorStatus getParamAtDist(double dist, double& param) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    using QvDbCurve::getSecondDeriv;
    Vstr::ErrorStatus getSecondDeriv(double param, QvGeVector3d& secondDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                        const QvGeVector3d& direction, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getArea(double& area) const override;
    Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    QvGePoint3d m_start;
    QvGePoint3d m_end;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};

// A circle: centre, radius, normal; parameters 0 to 2 pi from the x axis of its coordinate
// system.
class QvDbCircle : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbCircle);
    QvDbCircle();
    QvDbCircle(const QvGePoint3d& center, const QvGeVector3d& normal, double radius);
    ~QvDbCircle() override;

    QvGePoint3d center() const;
    Vstr::ErrorStatus setCenter(const QvGePoint3d& center);
    double radius() const;
    // A radius that is not positive is refused (3).
    Vstr::ErrorStatus setRadius(double radius);
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);
    double circumference() const;
    double diameter() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    bool isClosed() const override;
    bool isPeriodic() const override;
    Vstr::ErrorStatus getStartParam(double& param) const override;
    Vstr::ErrorStatus getEndParam(double& param) const override;
    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    Vstr::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Vstr::ErrorStatus getParamAtDist(double dist, double& param) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    using QvDbCurve::getSecondDeriv;
    Vstr::ErrorStatus getSecondDeriv(double param, QvGeVector3d& secondDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                        const QvGeVector3d& direction, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getArea(double& area) const override;
    Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

    // The circle as a full geometry arc.
    QvGeCircArc3d geArc() const;

  private:
    QvGePoint3d m_center;
    double m_radius = 1.0;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};

// An arc: counter-clockwise about its normal from the start to the end angle (in its entity
// coordinate system). Parameters are the angles; the end parameter is above the start one.
class QvDbArc : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbArc);
    QvDbArc();
    QvDbArc(const QvGePoint3d& center, double radius, double startAngle, double endAngle);
    QvDbArc(const QvGePoint3d& center, const QvGeVector3d& normal, double radius, double startAngle,
            double endAngle);
    ~QvDbArc() override;

    QvGePoint3d center() const;
    Vstr::ErrorStatus setCenter(const QvGePoint3d& center);
    double radius() const;
    Vstr::ErrorStatus setRadius(double radius);
    // Angles are kept in [0, 2 pi).
    double startAngle() const;
    Vstr::ErrorStatus setStartAngle(double angle);
    double endAngle() const;
    Vstr::ErrorStatus setEndAngle(double angle);
    // End angle minus start angle, in (0, 2 pi]; equal angles make a full turn.
    double totalAngle() const;
    double length() const;
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    Vstr::ErrorStatus getStartParam(double& param) const override;
    Vstr::ErrorStatus getEndParam(double& param) const override;
    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    Vstr::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Vstr::ErrorStatus getParamAtDist(double dist, double& param) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    using QvDbCurve::getSecondDeriv;
    Vstr::ErrorStatus getSecondDeriv(double param, QvGeVector3d& secondDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                        const QvGeVector3d& direction, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getArea(double& area) const override;
    Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

    // The arc as a geometry arc (angles from the entity coordinate system's x axis).
    QvGeCircArc3d geArc() const;

  private:
    QvGePoint3d m_center;
    double m_radius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};

// The light polyline: 2D vertices in the plane of its normal at its elevation, each with the
// bulge (tangent of a quarter of the included angle; positive counter-clockwise) and the widths
// of the segment that starts there.
class QvDbPolyline : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(QvDbPolyline);
    enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };

    QvDbPolyline();
    ~QvDbPolyline() override;

    unsigned int numVerts() const;
    // Inserts before index (numVerts() appends). Negative widths take the constant width.
    // An index past the end answers 24 (eInvalidIndex).
    Vstr::ErrorStatus addVertexAt(unsigned int index, const QvGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Vstr::ErrorStatus removeVertexAt(unsigned int index);
    // Vertex in the polyline's plane, or in the world.
    Vstr::ErrorStatus getPointAt(unsigned int index, QvGePoint2d& point) const;
    Vstr::ErrorStatus getPointAt(unsigned int index, QvGePoint3d& point) const;
    Vstr::ErrorStatus setPointAt(unsigned int index, const QvGePoint2d& point);
    Vstr::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Vstr::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Vstr::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Vstr::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    // The kind of the segment starting at index: kLine, kArc, kCoincident (zero length), kPoint
    // (a single vertex), kEmpty (no vertex, or index past the last segment).
    SegType segType(unsigned int index) const;
    Vstr::ErrorStatus getLineSegAt(unsigned int index, QvGeLineSeg3d& segment) const;
    Vstr::ErrorStatus getArcSegAt(unsigned int index, QvGeCircArc3d& arc) const;
    // The same in the polyline's plane; the 2D arc runs clockwise for a negative bulge.
    Vstr::ErrorStatus getLineSegAt(unsigned int index, QvGeLineSeg2d& segment) const;
    Vstr::ErrorStatus getArcSegAt(unsigned int index, QvGeCircArc2d& arc) const;
    // Some vertex has a bulge.
    bool hasBulges() const;
    // Number of segments: numVerts() - 1, or numVerts() when closed.
    unsigned int numSegments() const;

    Vstr::ErrorStatus setClosed(bool closed);
    bool isOnlyLines() const;
    // The width of every segment when all are alike (-1 when they differ).
    double constantWidth() const;
    Vstr::ErrorStatus getConstantWidth(double& width) const;
    // Sets every vertex's widths.
    Vstr::ErrorStatus setConstantWidth(double width);
    double elevation() const;
    Vstr::ErrorStatus setElevation(double elevation);
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);
    // Linetype generation continues across vertices.
    bool hasPlinegen() const;
    Vstr::ErrorStatus setPlinegen(bool on);
    double length() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    // Lines and arcs, one per segment of non-zero length.
    Vstr::ErrorStatus explode(QvDbVoidPtrArray& entitySet) const override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    bool isClosed() const override;
    Vstr::ErrorStatus getStartParam(double& param) const override;
    Vstr::ErrorStatus getEndParam(double& param) const override;
    Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const override;
    Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const override;
    Vstr::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Vstr::ErrorStatus getParamAtDist(double dist, double& param) const override;
    using QvDbCurve::getFirstDeriv;
    Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                        const QvGeVector3d& direction, QvGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    // Area enclosed (as if closed), arcs included.
    Vstr::ErrorStatus getArea(double& area) const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

    struct Vertex {
        QvGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };

  private:
    QvGePoint3d toWorld(const QvGePoint2d& p) const;
    bool segmentParams(double param, unsigned int& segment, double& local) const;

    std::vector<Vertex> m_vertices;
    bool m_closed = false;
    bool m_plinegen = false;
    double m_elevation = 0.0;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
};

// A point, drawn as a dot.
class QvDbPoint : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbPoint);
    QvDbPoint();
    explicit QvDbPoint(const QvGePoint3d& position);
    ~QvDbPoint() override;

    QvGePoint3d position() const;
    Vstr::ErrorStatus setPosition(const QvGePoint3d& position);
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);
    double ecsRotation() const;
    Vstr::ErrorStatus setEcsRotation(double angle);

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    void list() const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    QvGePoint3d m_position;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
    double m_ecsRotation = 0.0;
};

// Single-line text. The position is the left end of the baseline; for any other justification
// the alignment point is the anchor and the position follows from it (kept up to date by every
// change, with the host's text metrics).
class QvDbText : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbText);
    QvDbText();
    QvDbText(const QvGePoint3d& position, const wchar_t* text,
             QvDbObjectId style = QvDbObjectId::kNull, double height = 0.0, double rotation = 0.0);
    ~QvDbText() override;

    QvGePoint3d position() const;
    Vstr::ErrorStatus setPosition(const QvGePoint3d& position);
    QvGePoint3d alignmentPoint() const;
    Vstr::ErrorStatus setAlignmentPoint(const QvGePoint3d& point);
    // Left and baseline: the alignment point is not used.
    bool isDefaultAlignment() const;
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double thickness() const;
    Vstr::ErrorStatus setThickness(double thickness);
    // Angle of the baseline from the x axis of the entity coordinate system.
    double rotation() const;
    Vstr::ErrorStatus setRotation(double angle);
    // Heights and width factors that are not positive are refused (3).
    double height() const;
    Vstr::ErrorStatus setHeight(double height);
    double widthFactor() const;
    Vstr::ErrorStatus setWidthFactor(double factor);
    double oblique() const;
    // Refused beyond 85 degrees either way (3).
    Vstr::ErrorStatus setOblique(double angle);
    const wchar_t* textString() const;
    std::wstring textStringConst() const;
    Vstr::ErrorStatus setTextString(const wchar_t* text);
    QvDbObjectId textStyle() const;
    Vstr::ErrorStatus setTextStyle(QvDbObjectId styleId);
    QvDb::TextHorzMode horizontalMode() const;
    Vstr::ErrorStatus setHorizontalMode(QvDb::TextHorzMode mode);
    QvDb::TextVertMode verticalMode() const;
    Vstr::ErrorStatus setVerticalMode(QvDb::TextVertMode mode);
    bool isMirroredInX() const;  // backwards
    Vstr::ErrorStatus mirrorInX(bool mirror);
    bool isMirroredInY() const;  // upside down
    Vstr::ErrorStatus mirrorInY(bool mirror);
    // Recomputes the position from the alignment point (the setters already do).
    Vstr::ErrorStatus adjustAlignment(QvDbDatabase* database = nullptr);

    // The text as drawn: the left end of the baseline, the direction of the baseline, the
    // height and the width factor (Align and Fit change these), and the box's width.
    struct Layout {
        QvGePoint3d origin;
        QvGeVector3d direction;
        double height = 0.0;
        double widthFactor = 1.0;
        double width = 0.0;
    };
    Layout layout() const;
    // The style the text is drawn with (its record's fonts and flags, the text's own size,
    // width factor and obliquing).
    QvGiTextStyle giTextStyle() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    // Text has no curves: no points (20 for a null entity).
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    void realign();
    Layout layoutFrom(const QvGePoint3d& position) const;

    QvGePoint3d m_position;
    QvGePoint3d m_alignment;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_thickness = 0.0;
    double m_rotation = 0.0;
    double m_height = 2.5;
    double m_widthFactor = 1.0;
    double m_oblique = 0.0;
    std::wstring m_text;
    QvDbObjectId m_style;
    QvDb::TextHorzMode m_horizontal = QvDb::kTextLeft;
    QvDb::TextVertMode m_vertical = QvDb::kTextBase;
    Qv::Int16 m_generation = 0;  // 2 backwards, 4 upside down
};

// Multi-line text: contents with paragraph breaks, wrapped to the width when one is set.
//
// Contents: "\P" breaks the paragraph, "\~" is a non-breaking space, "\\", "\{" and "\}" stand
// for their characters, braces group and draw nothing, "\L \l \O \o \K \k" (under-, over-,
// strike-through switches) draw nothing, and any other "\X...;" code is skipped up to its ';'.
// Lines are measured with the host's text metrics (QvGiTextStyle); the line pitch is 5/3 of the
// text height times the line spacing factor, so the actual height of n lines is
// height + (n - 1) * pitch.
class QvDbMText : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbMText);
    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9,
    };
    enum FlowDirection { kLtoR = 1, kTtoB = 3, kByStyle = 5 };

    QvDbMText();
    ~QvDbMText() override;

    QvGePoint3d location() const;
    Vstr::ErrorStatus setLocation(const QvGePoint3d& point);
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    // The x axis of the text (in its plane); a direction along the normal is refused (3).
    QvGeVector3d direction() const;
    Vstr::ErrorStatus setDirection(const QvGeVector3d& direction);
    double rotation() const;
    Vstr::ErrorStatus setRotation(double angle);
    // 0: no wrapping.
    double width() const;
    Vstr::ErrorStatus setWidth(double width);
    double textHeight() const;
    Vstr::ErrorStatus setTextHeight(double height);
    double lineSpacingFactor() const;
    Vstr::ErrorStatus setLineSpacingFactor(double factor);
    AttachmentPoint attachment() const;
    Vstr::ErrorStatus setAttachment(AttachmentPoint attachment);
    FlowDirection flowDirection() const;
    Vstr::ErrorStatus setFlowDirection(FlowDirection direction);
    QvDbObjectId textStyle() const;
    Vstr::ErrorStatus setTextStyle(QvDbObjectId styleId);
    std::wstring contents() const;
    // Answers the number of characters taken.
    int setContents(const wchar_t* text);
    // The text without format codes, paragraphs joined by line breaks.
    std::wstring text() const;
    double actualWidth() const;
    double actualHeight() const;

    // The lines as laid out: their text and the left end of their baselines.
    struct Line {
        std::wstring text;
        QvGePoint3d origin;
        double width = 0.0;
    };
    std::vector<Line> lines() const;
    QvGiTextStyle giTextStyle() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    // One text per line.
    Vstr::ErrorStatus explode(QvDbVoidPtrArray& entitySet) const override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    // Text has no curves: no points (20 for a null entity).
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    bool isPlanar() const override;
    Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const override;
    void list() const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    std::vector<std::wstring> wrappedLines() const;
    QvGeVector3d xAxis() const;

    QvGePoint3d m_location;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    QvGeVector3d m_direction{1.0, 0.0, 0.0};
    double m_width = 0.0;
    double m_textHeight = 2.5;
    double m_lineSpacing = 1.0;
    AttachmentPoint m_attachment = kTopLeft;
    FlowDirection m_flow = kLtoR;
    QvDbObjectId m_style;
    std::wstring m_contents;
};

// A block reference: the entities of a block record, placed by the block transform
//   translation(position) * plane(normal) * rotation * scaling * translation(-block origin).
class QvDbBlockReference : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbBlockReference);
    QvDbBlockReference();
    QvDbBlockReference(const QvGePoint3d& position, QvDbObjectId blockTableRecord);
    ~QvDbBlockReference() override;

    QvDbObjectId blockTableRecord() const;
    // Refused: a null id (16), an id of another class (46).
    Vstr::ErrorStatus setBlockTableRecord(QvDbObjectId recordId);
    QvGePoint3d position() const;
    Vstr::ErrorStatus setPosition(const QvGePoint3d& position);
    QvGeScale3d scaleFactors() const;
    // A zero factor is refused (3).
    Vstr::ErrorStatus setScaleFactors(const QvGeScale3d& scale);
    double rotation() const;
    Vstr::ErrorStatus setRotation(double angle);
    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    QvGeMatrix3d blockTransform() const;
    // Sets position, normal, rotation and scale from a transform; refused (2) for a transform
    // that is not of that form (shears, non-uniform scaling across the axes).
    Vstr::ErrorStatus setBlockTransform(const QvGeMatrix3d& transform);

    // The block's entities under the block transform (nothing for a block that contains this
    // reference itself, however deep).
    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    // Transformed copies of the block's entities (with their own properties). When one cannot
    // take the transform, nothing is handed over and its status is answered.
    Vstr::ErrorStatus explode(QvDbVoidPtrArray& entitySet) const override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    void list() const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    QvDbObjectId m_block;
    QvGePoint3d m_position;
    QvGeScale3d m_scale;
    double m_rotation = 0.0;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
};

// A face of three or four corners (the fourth equal to the third for a triangle), each edge
// visible unless flagged.
class QvDbFace : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbFace);
    QvDbFace();
    QvDbFace(const QvGePoint3d& pt0, const QvGePoint3d& pt1, const QvGePoint3d& pt2,
             const QvGePoint3d& pt3, bool e0vis = true, bool e1vis = true, bool e2vis = true,
             bool e3vis = true);
    ~QvDbFace() override;

    // Corners 0..3; 24 (eInvalidIndex) beyond.
    Vstr::ErrorStatus getVertexAt(Qv::UInt16 index, QvGePoint3d& point) const;
    Vstr::ErrorStatus setVertexAt(Qv::UInt16 index, const QvGePoint3d& point);
    Vstr::ErrorStatus isEdgeVisibleAt(Qv::UInt16 index, bool& visible) const;
    Vstr::ErrorStatus makeEdgeVisibleAt(Qv::UInt16 index);
    Vstr::ErrorStatus makeEdgeInvisibleAt(Qv::UInt16 index);

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    Vstr::ErrorStatus getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark,
                                     const QvGePoint3d& pickPoint, const QvGePoint3d& lastPoint,
                                     const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds) const override;
    using QvDbEntity::intersectWith;
    Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                    QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                    Qv::GsMarker otherGsMarker = 0) const override;
    void list() const override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    QvGePoint3d m_corners[4];
    Qv::UInt16 m_invisible = 0;  // bit i: edge i hidden
};
