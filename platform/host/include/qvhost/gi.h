#pragma once
// Graphics: what drawable objects draw themselves through, and the text styles they measure text
// with.
//
// An entity draws in a world pass (QvGiWorldDraw: what looks the same in every view) and, when
// its worldDraw answers false, once per viewport (QvGiViewportDraw). What it draws goes through
// the draw object's geometry (polylines, polygons, circles, arcs, shells, text, other drawables);
// how it is drawn comes from the sub-entity traits in force at each call (colour, layer,
// linetype, weight, fill, selection marker). The host records every call (qvhost/girecord.h);
// tests read the recording and plots are made from it.

#include <string>

#include <qvhost/dbcolor.h>
#include <qvhost/dbid.h>
#include <qvhost/gearrays.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

class QvDbDatabase;
class QvDbEntity;
class QvGiWorldDraw;
class QvGiViewportDraw;
class QvGiGeometry;

// Why the graphics are being made (2: the normal display).
enum QvGiRegenType {
    kQvGiRegenTypeInvalid = 0,
    kQvGiStandardDisplay = 2,
    kQvGiHideOrShadeCommand = 3,
    kQvGiShadedDisplay = 4,
    kQvGiForExplode = 5,
    kQvGiSaveWorldDrawForProxy = 6,
};

// Polygons and shells are filled only with kQvGiFillAlways.
enum QvGiFillType { kQvGiFillAlways = 1, kQvGiFillNever = 2 };

// A simple arc, a pie slice (closed through the centre) or a segment (closed by the chord).
enum QvGiArcType { kQvGiArcSimple = 0, kQvGiArcSector = 1, kQvGiArcChord = 2 };

// Visibility of a shell's edges and faces.
enum QvGiVisibility { kQvGiInvisible = 0, kQvGiVisible = 1, kQvGiSilhouette = 2 };

// What a deviation (the largest distance of a chord from its curve) is asked for.
enum QvGiDeviationType {
    kQvGiMaxDevForCircle = 0,
    kQvGiMaxDevForCurve = 1,
    kQvGiMaxDevForBoundary = 2,
    kQvGiMaxDevForIsoline = 3,
    kQvGiMaxDevForFacet = 4,
};

// The values of the sub-entity traits, as a recording keeps them with each primitive.
struct QvGiTraitValues {
    QvCmEntityColor color;  // by layer unless set
    QvDbObjectId layerId;
    QvDbObjectId linetypeId;
    QvDb::LineWeight lineWeight = QvDb::kLnWtByLayer;
    double linetypeScale = 1.0;
    double thickness = 0.0;
    QvGiFillType fillType = kQvGiFillNever;
    std::wstring plotStyleName;
    Qv::GsMarker selectionMarker = 0;

    // 256 by layer, 0 by block, 1..255 an index (a true colour answers its nearest index).
    Qv::UInt16 colorIndex() const { return static_cast<Qv::UInt16>(color.colorIndex()); }
    bool operator==(const QvGiTraitValues&) const = default;
};

// The properties the next primitives are drawn with.
class QvGiSubEntityTraits {
  public:
    virtual ~QvGiSubEntityTraits();

    // An index 0..256; larger values are ignored.
    virtual void setColor(Qv::UInt16 colorIndex);
    virtual void setTrueColor(const QvCmEntityColor& color);
    virtual void setLayer(QvDbObjectId layerId);
    virtual void setLineType(QvDbObjectId linetypeId);
    virtual void setLineWeight(QvDb::LineWeight weight);
    virtual void setLineTypeScale(double scale = 1.0);
    virtual void setThickness(double thickness);
    virtual void setFillType(QvGiFillType type);
    virtual void setPlotStyleName(const wchar_t* name);
    virtual void setSelectionMarker(Qv::GsMarker marker);

    Qv::UInt16 color() const { return m_values.colorIndex(); }
    QvCmEntityColor trueColor() const { return m_values.color; }
    QvDbObjectId layerId() const { return m_values.layerId; }
    QvDbObjectId lineTypeId() const { return m_values.linetypeId; }
    QvDb::LineWeight lineWeight() const { return m_values.lineWeight; }
    double lineTypeScale() const { return m_values.linetypeScale; }
    double thickness() const { return m_values.thickness; }
    QvGiFillType fillType() const { return m_values.fillType; }
    const std::wstring& plotStyleName() const { return m_values.plotStyleName; }
    Qv::GsMarker selectionMarker() const { return m_values.selectionMarker; }

    const QvGiTraitValues& values() const { return m_values; }
    void setValues(const QvGiTraitValues& values) { m_values = values; }

  private:
    QvGiTraitValues m_values;
};

// The traits a drawable sets for itself in setAttributes. While it is drawn inside another
// drawable (an entity of a block, drawn by a block reference), byBlockValues holds the outer
// drawable's values: by-block colour, linetype and weight, and layer "0", take them.
class QvGiDrawableTraits : public QvGiSubEntityTraits {
  public:
    const QvGiTraitValues* byBlockValues() const { return m_byBlock; }
    void setByBlockValues(const QvGiTraitValues* values) { m_byBlock = values; }

  private:
    const QvGiTraitValues* m_byBlock = nullptr;
};

// A text style for drawing and measuring text.
//
// Metrics. The host has no font files; every font measures alike, so text layout is the same
// on every machine. A character advances by a fraction of the text size: 0.4 for the narrow
// ones (. , : ; ' ! | i j l I 1), 0.6 for a space, 1.0 for the wide ones (M W m w @ %), 0.8 for
// every other character. The advance is multiplied by the x scale and by the tracking factor.
// A line is as high as the text size; descenders and the obliquing angle do not widen the box.
// Vertical styles stack the characters: as wide as the widest, one text size per character.
// Unless raw, the control codes %%d, %%p, %%c (degree, plus-minus, diameter) and %%% measure as
// one character and %%o, %%u (over- and underline switches) as none.
class QvGiTextStyle {
  public:
    QvGiTextStyle() = default;
    QvGiTextStyle(const wchar_t* fontName, const wchar_t* bigFontName, double textSize,
                  double xScale, double obliquingAngle, double trackingPercent = 1.0,
                  bool backward = false, bool upsideDown = false, bool vertical = false,
                  bool overlined = false, bool underlined = false,
                  const wchar_t* styleName = nullptr);

    const std::wstring& fileName() const { return m_fileName; }
    void setFileName(const wchar_t* name);
    const std::wstring& bigFontFileName() const { return m_bigFontFileName; }
    void setBigFontFileName(const wchar_t* name);
    const std::wstring& styleName() const { return m_styleName; }
    void setStyleName(const wchar_t* name);
    double textSize() const { return m_textSize; }
    void setTextSize(double size) { m_textSize = size; }
    double xScale() const { return m_xScale; }
    void setXScale(double scale) { m_xScale = scale; }
    double obliquingAngle() const { return m_obliquing; }
    void setObliquingAngle(double angle) { m_obliquing = angle; }
    // 1.0 is normal spacing.
    double trackingPercent() const { return m_tracking; }
    void setTrackingPercent(double factor) { m_tracking = factor; }
    bool isBackward() const { return m_backward; }
    void setBackward(bool on) { m_backward = on; }
    bool isUpsideDown() const { return m_upsideDown; }
    void setUpsideDown(bool on) { m_upsideDown = on; }
    bool isVertical() const { return m_vertical; }
    void setVertical(bool on) { m_vertical = on; }
    bool isUnderlined() const { return m_underlined; }
    void setUnderlined(bool on) { m_underlined = on; }
    bool isOverlined() const { return m_overlined; }
    void setOverlined(bool on) { m_overlined = on; }

    // Makes the style ready for drawing. With a style name and a text style record of that name
    // in database (null: the working one), the record's fonts, size (when not 0), x scale,
    // obliquing angle and flags are taken first. Answers 1 when the font is loaded, plus 2 when
    // a big font is named too; 0 when the named record is not there (nothing changes then).
    int loadStyleRec(QvDbDatabase* database = nullptr);

    // Width (x) and height (y) of the text's box. len < 0: up to the terminating null.
    QvGePoint2d extents(const wchar_t* text, bool penups, int len, bool raw,
                        QvGiWorldDraw* context = nullptr) const;
    // Width and height as above for one line of std::wstring text.
    QvGePoint2d extents(const std::wstring& text, bool raw = false) const;
    // The advance of one character in units of the text size, before x scale and tracking.
    static double characterAdvance(wchar_t c);
    // The characters as drawn: control codes replaced unless raw, length applied.
    static std::wstring displayText(const wchar_t* text, int len, bool raw);

    bool operator==(const QvGiTextStyle&) const = default;

  private:
    std::wstring m_fileName = L"txt";
    std::wstring m_bigFontFileName;
    std::wstring m_styleName;
    double m_textSize = 1.0;
    double m_xScale = 1.0;
    double m_obliquing = 0.0;
    double m_tracking = 1.0;
    bool m_backward = false;
    bool m_upsideDown = false;
    bool m_vertical = false;
    bool m_underlined = false;
    bool m_overlined = false;
};

// The values of a text style record (fonts, size, x scale, obliquing, flags); 22 when styleId
// is not a text style record, or the open status.
Vstr::ErrorStatus fromQvDbTextStyle(QvGiTextStyle& style, QvDbObjectId styleId);

// Per-edge data of a shell: arrays as long as the shell has edges (every loop's edges, holes
// included, in face-list order). The arrays stay the caller's and must live during the call.
class QvGiEdgeData {
  public:
    void setColors(const short* colors) { m_colors = colors; }
    void setTrueColors(const QvCmEntityColor* colors) { m_trueColors = colors; }
    void setLayers(const QvDbObjectId* layers) { m_layers = layers; }
    void setLineTypes(const QvDbObjectId* linetypes) { m_linetypes = linetypes; }
    void setSelectionMarkers(const Qv::GsMarker* markers) { m_markers = markers; }
    void setVisibility(const Qv::UInt8* visibility) { m_visibility = visibility; }
    const short* colors() const { return m_colors; }
    const QvCmEntityColor* trueColors() const { return m_trueColors; }
    const QvDbObjectId* layerIds() const { return m_layers; }
    const QvDbObjectId* linetypeIds() const { return m_linetypes; }
    const Qv::GsMarker* selectionMarkers() const { return m_markers; }
    const Qv::UInt8* visibility() const { return m_visibility; }

  private:
    const short* m_colors = nullptr;
    const QvCmEntityColor* m_trueColors = nullptr;
    const QvDbObjectId* m_layers = nullptr;
    const QvDbObjectId* m_linetypes = nullptr;
    const Qv::GsMarker* m_markers = nullptr;
    const Qv::UInt8* m_visibility = nullptr;
};

// Per-face data of a shell: arrays as long as the shell has faces (holes are not faces).
class QvGiFaceData {
  public:
    void setColors(const short* colors) { m_colors = colors; }
    void setTrueColors(const QvCmEntityColor* colors) { m_trueColors = colors; }
    void setLayers(const QvDbObjectId* layers) { m_layers = layers; }
    void setSelectionMarkers(const Qv::GsMarker* markers) { m_markers = markers; }
    void setNormals(const QvGeVector3d* normals) { m_normals = normals; }
    void setVisibility(const Qv::UInt8* visibility) { m_visibility = visibility; }
    const short* colors() const { return m_colors; }
    const QvCmEntityColor* trueColors() const { return m_trueColors; }
    const QvDbObjectId* layerIds() const { return m_layers; }
    const Qv::GsMarker* selectionMarkers() const { return m_markers; }
    const QvGeVector3d* normals() const { return m_normals; }
    const Qv::UInt8* visibility() const { return m_visibility; }

  private:
    const short* m_colors = nullptr;
    const QvCmEntityColor* m_trueColors = nullptr;
    const QvDbObjectId* m_layers = nullptr;
    const Qv::GsMarker* m_markers = nullptr;
    const QvGeVector3d* m_normals = nullptr;
    const Qv::UInt8* m_visibility = nullptr;
};

// Something that draws itself.
class QvGiDrawable {
  public:
    virtual ~QvGiDrawable();
    // Sets the traits it is drawn with; answers flags (none are defined: 0).
    virtual Qv::UInt32 setAttributes(QvGiDrawableTraits* traits);
    // False: viewportDraw is called for each viewport as well.
    virtual bool worldDraw(QvGiWorldDraw* worldDraw) = 0;
    virtual void viewportDraw(QvGiViewportDraw* viewportDraw);
};

// A database entity as a drawable, as the host draws it: the traits take the entity's colour,
// layer, linetype, linetype scale and line weight (by-block values and layer "0" inside a block
// take the block reference's), then the entity's own setAttributes, worldDraw and viewportDraw.
// The entity must be open for read while it is drawn.
class QvGiEntityDrawable : public QvGiDrawable {
  public:
    explicit QvGiEntityDrawable(QvDbEntity* entity) : m_entity(entity) {}
    Qv::UInt32 setAttributes(QvGiDrawableTraits* traits) override;
    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    void viewportDraw(QvGiViewportDraw* viewportDraw) override;
    QvDbEntity* entity() const { return m_entity; }

  private:
    QvDbEntity* m_entity;
};

// A clip boundary: a polygon in the plane through point with normal, in the space that
// toClipSpace maps model coordinates into (after inverseBlockRefXForm), optionally limited by a
// front and a back plane at front/back distances along the normal. Two boundary points stand for
// the rectangle they span.
struct QvGiClipBoundary {
    QvGeVector3d m_vNormal{0.0, 0.0, 1.0};
    QvGePoint3d m_ptPoint;
    QvGePoint2dArray m_aptPoints;
    QvGeMatrix3d m_xToClipSpace;
    QvGeMatrix3d m_xInverseBlockRefXForm;
    bool m_bClippingFront = false;
    bool m_bClippingBack = false;
    double m_dFrontClipZ = 0.0;
    double m_dBackClipZ = 0.0;
    bool m_bDrawBoundary = false;
};

// Primitives shared by the world and the viewport pass. Points are in model coordinates: the
// world coordinates of the drawable, taken through the model transforms pushed (a block
// reference pushes its block transform before it draws the block's entities).
//
// Each call answers true when drawing should stop (the regeneration was aborted) and false
// otherwise, as the host's geometry calls do. Input a primitive cannot be drawn from (fewer than
// two points, a zero radius or normal, collinear points, a face list that does not fit its
// vertices) draws nothing.
class QvGiGeometry {
  public:
    virtual ~QvGiGeometry();

    virtual bool circle(const QvGePoint3d& center, double radius,
                        const QvGeVector3d& normal) const = 0;
    virtual bool circle(const QvGePoint3d& p1, const QvGePoint3d& p2,
                        const QvGePoint3d& p3) const = 0;
    // Counter-clockwise about normal from startVector's direction through sweepAngle (negative:
    // clockwise).
    virtual bool circularArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                             const QvGeVector3d& startVector, double sweepAngle,
                             QvGiArcType arcType = kQvGiArcSimple) const = 0;
    virtual bool circularArc(const QvGePoint3d& start, const QvGePoint3d& point,
                             const QvGePoint3d& end,
                             QvGiArcType arcType = kQvGiArcSimple) const = 0;
    // Segment i gets the selection marker baseSubEntMarker + i when the base is not -1.
    virtual bool polyline(Qv::UInt32 nbPoints, const QvGePoint3d* vertexList,
                          const QvGeVector3d* normal = nullptr,
                          Qv::GsMarker baseSubEntMarker = -1) const = 0;
    // Closed; filled when the fill type is kQvGiFillAlways.
    virtual bool polygon(Qv::UInt32 nbPoints, const QvGePoint3d* vertexList) const = 0;
    // faceList: for each loop its vertex count then its vertex indices; a negative count makes
    // the loop a hole of the face before it.
    virtual bool shell(Qv::UInt32 nbVertex, const QvGePoint3d* vertexList, Qv::UInt32 faceListSize,
                       const Qv::Int32* faceList, const QvGiEdgeData* edgeData = nullptr,
                       const QvGiFaceData* faceData = nullptr) const = 0;
    // Text of the given height, width factor and obliquing angle along direction, in the plane
    // of normal.
    virtual bool text(const QvGePoint3d& position, const QvGeVector3d& normal,
                      const QvGeVector3d& direction, double height, double width, double oblique,
                      const wchar_t* message) const = 0;
    // Text in a style (its size, x scale and obliquing); length < 0: up to the terminating null.
    virtual bool text(const QvGePoint3d& position, const QvGeVector3d& normal,
                      const QvGeVector3d& direction, const wchar_t* message, Qv::Int32 length,
                      bool raw, const QvGiTextStyle& textStyle) const = 0;
    virtual bool xline(const QvGePoint3d& p1, const QvGePoint3d& p2) const = 0;
    virtual bool ray(const QvGePoint3d& basePoint, const QvGePoint3d& throughPoint) const = 0;
    // Draws another drawable with its own traits (restored afterwards).
    virtual bool draw(QvGiDrawable* drawable) const = 0;
    // Draws an entity through QvGiEntityDrawable.
    bool draw(QvDbEntity* entity) const;

    // Model transforms nest; false when the transform is singular (nothing is pushed) or, for
    // pop, when nothing is left to pop.
    virtual bool pushModelTransform(const QvGeMatrix3d& transform) = 0;
    virtual bool popModelTransform() = 0;
    virtual QvGeMatrix3d getModelToWorldTransform() const = 0;

    // Clip boundaries nest; a device cuts what is drawn while one is pushed by it and the outer
    // ones (the recorder keeps them with each primitive). push answers false and pushes nothing for
    // a null boundary, fewer than two boundary points, a zero normal or a singular clip-space
    // transformation; pop answers false when nothing is left to pop. Geometry that cannot clip
    // answers false to both.
    virtual bool pushClipBoundary(QvGiClipBoundary* boundary);
    virtual bool popClipBoundary();
};

class QvGiWorldGeometry : public QvGiGeometry {};

class QvGiViewportGeometry : public QvGiGeometry {
  public:
    // Points in the viewport's eye coordinates (see QvGiViewport).
    virtual bool polylineEye(Qv::UInt32 nbPoints, const QvGePoint3d* points) const = 0;
    virtual bool polygonEye(Qv::UInt32 nbPoints, const QvGePoint3d* points) const = 0;
};

// A view: a camera looking from its location at its target, the up vector upwards. Eye
// coordinates have their origin at the target, z towards the camera and y up.
class QvGiViewport {
  public:
    QvGiViewport() = default;

    Qv::Int32 viewportId() const { return m_id; }
    void setViewportId(Qv::Int32 id) { m_id = id; }
    QvDbObjectId viewportObjectId() const { return m_objectId; }
    void setViewportObjectId(QvDbObjectId id) { m_objectId = id; }

    void getCameraLocation(QvGePoint3d& location) const { location = m_location; }
    void getCameraTarget(QvGePoint3d& target) const { target = m_target; }
    void getCameraUpVector(QvGeVector3d& up) const { up = m_up; }
    // Refused (false, unchanged) when location and target coincide or up runs along the view.
    bool setCamera(const QvGePoint3d& location, const QvGePoint3d& target, const QvGeVector3d& up);
    // The view direction: from the target towards the camera, unit length.
    QvGeVector3d viewDir() const;
    void getModelToEyeTransform(QvGeMatrix3d& transform) const;
    void getEyeToModelTransform(QvGeMatrix3d& transform) const;
    bool isPerspective() const { return false; }
    double linetypeScaleMultiplier() const { return m_linetypeScaleMultiplier; }
    void setLinetypeScaleMultiplier(double factor) { m_linetypeScaleMultiplier = factor; }
    // Pixels covered by a unit square at point.
    void getNumPixelsInUnitSquare(const QvGePoint3d& point, QvGePoint2d& pixelArea) const;
    void setPixelsPerUnit(double pixels) { m_pixelsPerUnit = pixels; }
    // The viewport's lower-left and upper-right corners on the device, in pixels.
    void getViewportDcCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const {
        lowerLeft = m_dcLowerLeft;
        upperRight = m_dcUpperRight;
    }
    // Refused (false, unchanged) unless upperRight lies above and to the right of lowerLeft.
    bool setViewportDcCorners(const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight);

  private:
    Qv::Int32 m_id = 1;
    QvDbObjectId m_objectId;
    QvGePoint3d m_location{0.0, 0.0, 1.0};
    QvGePoint3d m_target;
    QvGeVector3d m_up{0.0, 1.0, 0.0};
    double m_linetypeScaleMultiplier = 1.0;
    double m_pixelsPerUnit = 1.0;
    QvGePoint2d m_dcLowerLeft{0.0, 0.0};
    QvGePoint2d m_dcUpperRight{800.0, 600.0};
};

class QvGiCommonDraw {
  public:
    virtual ~QvGiCommonDraw();
    virtual QvGiSubEntityTraits& subEntityTraits() const = 0;
    virtual QvGiGeometry* rawGeometry() const = 0;
    virtual QvGiRegenType regenType() const = 0;
    // True when drawing should stop (the user interrupted, or a limit was reached).
    virtual bool regenAbort() const = 0;
    virtual bool isDragging() const = 0;
    // The largest distance allowed between a curve and the chords drawn for it, at point.
    virtual double deviation(QvGiDeviationType type, const QvGePoint3d& point) const = 0;
    virtual Qv::UInt32 numberOfIsolines() const = 0;
};

class QvGiWorldDraw : public QvGiCommonDraw {
  public:
    virtual QvGiWorldGeometry& geometry() const = 0;
};

class QvGiViewportDraw : public QvGiCommonDraw {
  public:
    virtual QvGiViewportGeometry& geometry() const = 0;
    virtual QvGiViewport& viewport() const = 0;
    Qv::Int32 viewportId() const { return viewport().viewportId(); }
    QvDbObjectId viewportObjectId() const { return viewport().viewportObjectId(); }
    // Changes whenever the viewport's view changes.
    virtual Qv::UInt32 sequenceNumber() const = 0;
    virtual bool isValidId(Qv::UInt32 viewportId) const = 0;
};
