#pragma once
// Drawing of stored bodies: shaded (faces as shells with their edges), as wires (face loops as
// polylines), with hidden lines removed into a viewport, and the projected outline as 2D curves.
// Faces and edges made by machinings listed in a machining filter are drawn in the machining
// colour of the steel job settings; every drawn edge carries its modeller colour code as
// selection marker, so that a pick identifies the machining.

#include <cstdint>

#include <modeler/ovkmodeler.h>
#include <qvhost/dbdefs.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class QvGiGeometry;
class QvGiViewportDraw;
class QvGiWorldDraw;
class ZeFTBody;
class ZeFTMachFilterArray;

// How the shaded drawing builds its shells; a steel command switches it for the whole process.
enum eBodyShellDrawMethod : std::int32_t {
    kBodyShellModeler = 0,   // the modeller triangulates every face
    kBodyShellBounding = 1,  // the bounding box as one shell
    kBodyShellShells = 2,    // every face as one shell loop with its holes
};
extern SHAREDMODEL_API eBodyShellDrawMethod bodyShellDrawMethod;

// Triangulation output into a world draw: one host shell per triangle or quadrilateral.
class SHAREDMODEL_API ZeFTMdlrCallbackOutputTriangle : public OvkModeler::OutputTriangleCallback {
  public:
    ZeFTMdlrCallbackOutputTriangle(QvGiWorldDraw* worldDraw, ZeFTMachFilterArray* filter);
    ~ZeFTMdlrCallbackOutputTriangle() override;

    void outputPolygon(OvkModeler::Edge* const* edges, int count) override;
    void outputFaceDone(const OvkModeler::Face* face) override;

    // The colour of the face being triangulated (not owned; null: no face data is drawn).
    void setFaceColors(const short* colors) { m_faceColors = colors; }
    void setNormalColor(short color) { m_normalColor = color; }
    void setMachiningColor(short color) { m_machiningColor = color; }
    void setPlacement(const QvGeMatrix3d& placement) { m_placement = placement; }

  private:
    const short* m_faceColors = nullptr;
    short m_normalColor = 7;
    short m_machiningColor = 6;
    QvGiWorldDraw* m_worldDraw;
    ZeFTMachFilterArray* m_filter;
    QvGeMatrix3d m_placement;
    QvGePoint3d m_points[4];
    Qv::Int32 m_faceList[5] = {};
    short m_edgeColors[4] = {};
    Qv::UInt8 m_edgeVisibility[4] = {};
    Qv::GsMarker m_edgeMarkers[4] = {};
};

// Hidden-line output into a viewport: visible chains in the visible linetype, by-layer colour and
// weight; hidden chains in the hidden linetype, weight and colour.
class SHAREDMODEL_API ZeFTMdlrCallbackOutputPolyline : public OvkModeler::OutputPolylineCallback {
  public:
    explicit ZeFTMdlrCallbackOutputPolyline(QvGiViewportDraw* viewportDraw);
    ZeFTMdlrCallbackOutputPolyline(const ZeFTMdlrCallbackOutputPolyline& other) = default;
    ZeFTMdlrCallbackOutputPolyline& operator=(const ZeFTMdlrCallbackOutputPolyline& other) =
        default;
    ~ZeFTMdlrCallbackOutputPolyline() override;

    void outputPolyline(OvkModeler::Edge* const* edges, const OvkModeler::Point3d* points,
                        const double* bulges, int count, bool closed, bool visible) override;
    // A full circle in every case.
    void outputArc(OvkModeler::Edge* edge, const OvkModeler::Point3d& centre, double radius,
                   double startAngle, double endAngle, bool visible) override;

    // A 2D segment in z = 0: a line for bulge 0, otherwise the arc and a line from its centre to
    // its start.
    static void DrawSegment(QvGiGeometry& geometry, const QvGePoint2d& from, const QvGePoint2d& to,
                            double bulge);
    void DrawSegment(QvGiGeometry& geometry, const QvGePoint3d& from, const QvGePoint3d& to,
                     double bulge);

    QvDbObjectId GetVisLineTypeId() const { return m_visLineType; }
    void SetVisLineTypeId(QvDbObjectId id) { m_visLineType = id; }
    QvDbObjectId GetHidLineTypeId() const { return m_hidLineType; }
    void SetHidLineTypeId(QvDbObjectId id) { m_hidLineType = id; }
    QvDb::LineWeight GetHidLineWeight() const { return m_hidLineWeight; }
    void SetHidLineWeight(QvDb::LineWeight weight) { m_hidLineWeight = weight; }
    std::uint32_t GetHLColorIndex() const { return m_hidColor; }
    void SetHLColorIndex(std::uint32_t color) { m_hidColor = color; }
    const QvGePoint2d& GetMinPoint() const { return m_minPoint; }
    const QvGePoint2d& GetMaxPoint() const { return m_maxPoint; }

  private:
    QvGiViewportDraw* m_viewportDraw;
    QvDbObjectId m_visLineType;
    QvDbObjectId m_hidLineType;
    QvGePoint2d m_minPoint;
    QvGePoint2d m_maxPoint;
    QvDb::LineWeight m_hidLineWeight = QvDb::kLnWtByLayer;
    std::uint32_t m_hidColor = 256;
};

// Collects the projected outline as new host 2D curves (QvGeLineSeg2d, QvGeCircArc2d), stored in
// the list as QvGeEntity2d pointers; the list's owner deletes them through that type. Every chain
// and arc is traced on the command line.
class SHAREDMODEL_API ZeFTMdlrCallbackContouring : public OvkModeler::OutputPolylineCallback {
  public:
    ZeFTMdlrCallbackContouring(const OvkModeler::Transf3d& view, QvArray<void*>* curves);
    ~ZeFTMdlrCallbackContouring() override;

    void outputPolyline(OvkModeler::Edge* const* edges, const OvkModeler::Point3d* points,
                        const double* bulges, int count, bool closed, bool visible) override;
    void outputArc(OvkModeler::Edge* edge, const OvkModeler::Point3d& centre, double radius,
                   double startAngle, double endAngle, bool visible) override;

  private:
    // The point as seen through the view (the modeller hands over body coordinates).
    QvGePoint2d projected(const OvkModeler::Point3d& p) const;
    void appendSegment(const QvGePoint2d& from, const QvGePoint2d& to, double bulge);

    OvkModeler::Transf3d m_view;
    QvGePlane m_plane;
    QvArray<void*>* m_curves;
};

// The drawing operations of stored bodies.
struct SHAREDMODEL_API ZeFTBodyDraw {
    // The steel job settings' machining colour; 6 when the settings cannot be had or the value
    // is outside 0..256.
    static short MachiningColor();

    // Shaded picture by bodyShellDrawMethod; filter and placement may be null. Swallows every
    // failure (a partly drawn body) and leaves the selection marker at 0.
    static void DrawTriangles(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                              ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement);
    // Wire picture: the face loops as polylines, split where the edge colour code changes.
    static void DrawEdges(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                          ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement);

    // The body with hidden lines removed, as seen through the view: visible lines in the traits'
    // linetype, hidden ones dashed. False when the modeller refused.
    [[nodiscard]] static bool HideDisplay(const OvkModeler::Body& body,
                                          QvGiViewportDraw* viewportDraw,
                                          const OvkModeler::Transf3d& view);
    // The modeller's hidden-line run of the stored body itself with the caller's callback.
    [[nodiscard]] static bool HideDisplay(const ZeFTBody& body, const OvkModeler::Transf3d& view,
                                          OvkModeler::OutputPolylineCallback* callback, bool flag,
                                          int improvement);
    // Appends the projected outline (see ZeFTMdlrCallbackContouring). False when the modeller
    // refused; curves appended before the failure stay in the list.
    [[nodiscard]] static bool ProjectContours(const OvkModeler::Body& body,
                                              const OvkModeler::Transf3d& view,
                                              QvArray<void*>& curves);

    // The dashed linetype of hidden lines in the working drawing, created there when missing;
    // null without a working drawing.
    static QvDbObjectId HiddenLinetypeId();
};
