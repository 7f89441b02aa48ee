#pragma once
// The host's graphics device: draw objects that record every primitive, with the traits in force,
// into a list that tests inspect and that plots and previews are made from (an SVG picture of a
// recording is one call away).
//
//   QvGiRecording recording;
//   QvGiRecordingWorldDraw draw(recording);
//   draw.draw(entity);                       // as the host regenerates an entity
//   EXPECT_EQ(recording.count(QvGiPrimitive::kCircle), 1);
//
// Recorded geometry is in world coordinates: the model transforms pushed at the time are applied.
// A circle or arc under a transform that is not a similarity in its plane is recorded as the
// polyline of its transformed points (chords within the deviation). A drawable whose worldDraw
// answers false is drawn again through the companion viewport draw.

#include <memory>
#include <string>
#include <vector>

#include <qvhost/dbextents.h>
#include <qvhost/gearrays.h>
#include <qvhost/gi.h>

struct QvGiPrimitive {
    enum Kind { kPolyline, kPolygon, kCircle, kCircularArc, kShell, kText, kXline, kRay };

    Kind kind = kPolyline;
    QvGiTraitValues traits;
    // 0 for what the drawable drew itself, n for what a drawable n levels down drew.
    int depth = 0;
    bool fromViewportDraw = false;
    // The clip boundaries in force when it was drawn (0: none) and the innermost of them.
    int clipDepth = 0;
    QvGiClipBoundary clip;

    // Polylines and polygons: their vertices. Shells: the vertices. Xlines and rays: their two
    // points. Circles by three points: the three points. Arcs: start and end point.
    QvGePoint3dArray points;
    // Polylines: given or not. Circles, arcs, text: always.
    bool hasNormal = false;
    QvGeVector3d normal{0.0, 0.0, 1.0};
    Qv::GsMarker baseSubEntMarker = -1;

    // Circles and arcs (sweep 2 pi for circles; negative for clockwise arcs).
    QvGePoint3d center;
    double radius = 0.0;
    QvGeVector3d startVector{1.0, 0.0, 0.0};
    double sweepAngle = 0.0;
    QvGiArcType arcType = kQvGiArcSimple;

    // Shells: the face list as given; per-edge and per-face data copied (empty when not given).
    std::vector<Qv::Int32> faceList;
    std::vector<Qv::UInt8> edgeVisibility;
    std::vector<short> edgeColors;
    std::vector<Qv::GsMarker> edgeMarkers;
    std::vector<short> faceColors;
    std::vector<Qv::GsMarker> faceMarkers;

    // Text: position in points[0]; direction along the baseline (unit); the characters drawn
    // (length applied, control codes kept); height, width factor and obliquing as drawn.
    QvGeVector3d direction{1.0, 0.0, 0.0};
    std::wstring text;
    double height = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    bool raw = false;
    bool hasStyle = false;
    QvGiTextStyle style;

    // Number of edges of a shell (every loop, holes included) and of faces (holes excluded).
    int shellEdgeCount() const;
    int shellFaceCount() const;
};

class QvGiRecording {
  public:
    const std::vector<QvGiPrimitive>& primitives() const { return m_primitives; }
    std::size_t size() const { return m_primitives.size(); }
    bool empty() const { return m_primitives.empty(); }
    const QvGiPrimitive& operator[](std::size_t i) const { return m_primitives[i]; }
    // Primitives of one kind, in order.
    std::vector<const QvGiPrimitive*> ofKind(QvGiPrimitive::Kind kind) const;
    int count(QvGiPrimitive::Kind kind) const;
    // Primitive calls refused for their input (nothing was recorded for them).
    int refusedCount() const { return m_refused; }
    void clear();

    // Box of everything recorded except xlines and rays (text by its style's metrics); empty
    // when nothing was.
    QvDbExtents extents() const;

    void add(QvGiPrimitive primitive) { m_primitives.push_back(std::move(primitive)); }
    void noteRefused() { ++m_refused; }

    // Every clip boundary pushed (in order) and the number of pops that took one off.
    const std::vector<QvGiClipBoundary>& clipBoundariesPushed() const { return m_clipPushes; }
    int clipBoundariesPopped() const { return m_clipPops; }
    void noteClipPush(const QvGiClipBoundary& boundary) { m_clipPushes.push_back(boundary); }
    void noteClipPop() { ++m_clipPops; }

  private:
    std::vector<QvGiPrimitive> m_primitives;
    int m_refused = 0;
    std::vector<QvGiClipBoundary> m_clipPushes;
    int m_clipPops = 0;
};

class QvGiRecordingViewportDraw;
struct QvGiRecorderState;

// Settings shared by a recording world draw and its companion viewport draw.
class QvGiRecorderSettings {
  public:
    QvGiRegenType regenType = kQvGiStandardDisplay;
    bool dragging = false;
    double deviation = 0.01;
    Qv::UInt32 isolines = 4;
    // regenAbort turns true once this many primitives are recorded (negative: never).
    int abortAfter = -1;
};

class QvGiRecordingWorldDraw : public QvGiWorldDraw {
  public:
    explicit QvGiRecordingWorldDraw(QvGiRecording& recording);
    ~QvGiRecordingWorldDraw() override;
    QvGiRecordingWorldDraw(const QvGiRecordingWorldDraw&) = delete;
    QvGiRecordingWorldDraw& operator=(const QvGiRecordingWorldDraw&) = delete;

    // Regenerates a drawable or an entity (which must be open for read) at the top level; the
    // traits start from their defaults. Answers false when the regeneration was aborted.
    bool draw(QvGiDrawable* drawable);
    bool draw(QvDbEntity* entity);

    QvGiRecorderSettings& settings();
    QvGiRecording& recording() const;
    // The viewport draw recording into the same recording with the same traits and transforms.
    QvGiRecordingViewportDraw& viewportDraw() const;

    QvGiWorldGeometry& geometry() const override;
    QvGiSubEntityTraits& subEntityTraits() const override;
    QvGiGeometry* rawGeometry() const override;
    QvGiRegenType regenType() const override;
    bool regenAbort() const override;
    bool isDragging() const override;
    double deviation(QvGiDeviationType type, const QvGePoint3d& point) const override;
    Qv::UInt32 numberOfIsolines() const override;

  private:
    friend class QvGiRecordingViewportDraw;
    QvGiRecordingWorldDraw(std::shared_ptr<QvGiRecorderState> state);
    std::shared_ptr<QvGiRecorderState> m_state;
    std::unique_ptr<QvGiRecordingViewportDraw> m_companion;
};

class QvGiRecordingViewportDraw : public QvGiViewportDraw {
  public:
    explicit QvGiRecordingViewportDraw(QvGiRecording& recording);
    ~QvGiRecordingViewportDraw() override;
    QvGiRecordingViewportDraw(const QvGiRecordingViewportDraw&) = delete;
    QvGiRecordingViewportDraw& operator=(const QvGiRecordingViewportDraw&) = delete;

    // As QvGiRecordingWorldDraw::draw, but only viewportDraw is called.
    bool draw(QvGiDrawable* drawable);
    bool draw(QvDbEntity* entity);

    QvGiRecorderSettings& settings();
    QvGiRecording& recording() const;
    // The world draw recording into the same recording (for drawables drawn from here).
    QvGiRecordingWorldDraw& worldDraw() const;
    // Changes of the view should be followed by bumpSequenceNumber.
    void bumpSequenceNumber();

    QvGiViewportGeometry& geometry() const override;
    QvGiViewport& viewport() const override;
    Qv::UInt32 sequenceNumber() const override;
    bool isValidId(Qv::UInt32 viewportId) const override;
    QvGiSubEntityTraits& subEntityTraits() const override;
    QvGiGeometry* rawGeometry() const override;
    QvGiRegenType regenType() const override;
    bool regenAbort() const override;
    bool isDragging() const override;
    double deviation(QvGiDeviationType type, const QvGePoint3d& point) const override;
    Qv::UInt32 numberOfIsolines() const override;

  private:
    friend class QvGiRecordingWorldDraw;
    QvGiRecordingViewportDraw(std::shared_ptr<QvGiRecorderState> state);
    std::shared_ptr<QvGiRecorderState> m_state;
    std::unique_ptr<QvGiRecordingWorldDraw> m_companion;
};

// Records one entity's graphics as the host regenerates it (world pass, then the viewport pass
// when worldDraw answers false). The entity must be open for read.
QvGiRecording qvgiRecordEntity(QvDbEntity* entity);

// SVG picture of a recording: the plan view (x to the right, y up), scaled to fit.
struct QvGiSvgOptions {
    double width = 800.0;  // pixels, margins included
    double margin = 10.0;  // pixels
    double strokeWidth = 1.0;
    std::wstring background = L"white";
    std::wstring title;
};

// The picture as UTF-8 text (an empty recording gives an empty picture).
std::string qvgiSvgText(const QvGiRecording& recording,
                        const QvGiSvgOptions& options = QvGiSvgOptions());
// Writes the picture (a temporary file renamed: a failure leaves nothing half-written); 76 or
// 72 when the file cannot be written, 3 for no file name.
[[nodiscard]] Vstr::ErrorStatus qvgiWriteSvg(const QvGiRecording& recording,
                                             const wchar_t* fileName,
                                             const QvGiSvgOptions& options = QvGiSvgOptions());
