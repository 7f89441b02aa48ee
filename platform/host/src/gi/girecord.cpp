// The recording graphics device: draw objects whose geometry appends primitives to a recording.

#include <qvhost/girecord.h>

#include <qvhost/dbentity.h>
#include <qvhost/gearc3d.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kMaxNesting = 64;

bool similarInPlane(const QvGeVector3d& mu, const QvGeVector3d& mv) {
    const double a = mu.length(), b = mv.length();
    if (a == 0.0 || b == 0.0)
        return false;
    return std::fabs(a - b) <= 1e-9 * std::max(a, b) &&
           std::fabs(mu.dotProduct(mv)) <= 1e-9 * a * b;
}

// Two unit axes in the plane of normal (normal must not be zero).
void planeAxes(const QvGeVector3d& normal, QvGeVector3d& u, QvGeVector3d& v) {
    const QvGeVector3d n = normal.normal();
    u = n.perpVector();
    v = n.crossProduct(u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared state of a world draw and its viewport draw.

class QvGiRecordingWorldGeometry;
class QvGiRecordingViewportGeometry;

struct QvGiRecorderState {
    explicit QvGiRecorderState(QvGiRecording& r);
    ~QvGiRecorderState();

    QvGiRecording* recording;
    QvGiRecorderSettings settings;
    mutable QvGiDrawableTraits traits;
    QvGeMatrix3d modelToWorld;
    std::vector<QvGeMatrix3d> saved;      // modelToWorld before each push
    std::vector<QvGiClipBoundary> clips;  // pushed clip boundaries, innermost last
    int depth = 0;
    QvGiViewport viewport;
    Qv::UInt32 sequence = 1;
    QvGiRecordingWorldDraw* world = nullptr;
    QvGiRecordingViewportDraw* viewportDraw = nullptr;
    std::unique_ptr<QvGiRecordingWorldGeometry> worldGeometry;
    std::unique_ptr<QvGiRecordingViewportGeometry> viewportGeometry;

    bool aborted() const {
        return settings.abortAfter >= 0 &&
               recording->size() >= static_cast<std::size_t>(settings.abortAfter);
    }
    double deviation() const { return settings.deviation > 0.0 ? settings.deviation : 0.01; }

    QvGiPrimitive start(QvGiPrimitive::Kind kind, bool fromViewport) const {
        QvGiPrimitive p;
        p.kind = kind;
        p.traits = traits.values();
        p.depth = depth;
        p.fromViewportDraw = fromViewport;
        p.clipDepth = static_cast<int>(clips.size());
        if (!clips.empty())
            p.clip = clips.back();
        return p;
    }
    bool commit(QvGiPrimitive&& p) {
        recording->add(std::move(p));
        return aborted();
    }
    bool refuse() {
        recording->noteRefused();
        return aborted();
    }

    QvGePoint3d toWorld(const QvGePoint3d& p) const { return modelToWorld * p; }
    QvGeVector3d toWorld(const QvGeVector3d& v) const { return modelToWorld * v; }
    // The normal of a plane after the transform, from two axes of the plane.
    QvGeVector3d planeNormal(const QvGeVector3d& normal) const {
        QvGeVector3d u, v;
        planeAxes(normal, u, v);
        return toWorld(u).crossProduct(toWorld(v)).normal();
    }

    // Curves under a transform that is not a similarity are recorded as chords.
    bool sampledArc(const QvGePoint3d& center, double radius, const QvGeVector3d& u,
                    const QvGeVector3d& v, double sweep, bool fromViewport) {
        const double scale = std::max(toWorld(u).length(), toWorld(v).length()) * radius;
        const double dev = std::min(deviation(), scale);
        double step = dev > 0.0 && scale > 0.0 ? 2.0 * std::acos(1.0 - dev / scale) : 0.1;
        int n = static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3)));
        n = std::clamp(n, 8, 1024);
        QvGiPrimitive p = start(QvGiPrimitive::kPolyline, fromViewport);
        for (int i = 0; i <= n; ++i) {
            const double t = sweep * i / n;
            p.points.append(
                toWorld(center + u * (radius * std::cos(t)) + v * (radius * std::sin(t))));
        }
        return commit(std::move(p));
    }

    bool recordArc(QvGiPrimitive::Kind kind, const QvGePoint3d& center, double radius,
                   const QvGeVector3d& normal, const QvGeVector3d& startVector, double sweep,
                   QvGiArcType arcType, const QvGePoint3dArray* definingPoints, bool fromViewport) {
        const QvGeVector3d n = normal.normal();
        const QvGeVector3d u = startVector.orthoProject(n).normal();
        const QvGeVector3d v = n.crossProduct(u);
        const QvGeVector3d mu = toWorld(u), mv = toWorld(v);
        if (!similarInPlane(mu, mv))
            return sampledArc(center, radius, u, v, sweep, fromViewport);
        QvGiPrimitive p = start(kind, fromViewport);
        p.center = toWorld(center);
        p.radius = radius * mu.length();
        p.hasNormal = true;
        p.normal = mu.crossProduct(mv).normal();
        p.startVector = mu.normal();
        p.sweepAngle = sweep;
        p.arcType = arcType;
        if (definingPoints != nullptr) {
            for (const QvGePoint3d& q : *definingPoints) p.points.append(toWorld(q));
        } else if (kind == QvGiPrimitive::kCircularArc) {
            p.points.append(p.center + p.startVector * p.radius);
            const QvGeVector3d endDir = p.startVector * std::cos(sweep) +
                                        p.normal.crossProduct(p.startVector) * std::sin(sweep);
            p.points.append(p.center + endDir * p.radius);
        }
        return commit(std::move(p));
    }

    bool recordText(const QvGePoint3d& position, const QvGeVector3d& normal,
                    const QvGeVector3d& direction, double height, double width, double oblique,
                    std::wstring text, bool raw, const QvGiTextStyle* style, bool fromViewport) {
        const QvGeVector3d n = normal.normal();
        const QvGeVector3d u = direction.orthoProject(n).normal();
        if (n.isZeroLength() || u.isZeroLength() || !std::isfinite(height) || height < 0.0)
            return refuse();
        const QvGeVector3d v = n.crossProduct(u);
        const QvGeVector3d mu = toWorld(u), mv = toWorld(v);
        if (mu.isZeroLength() || mv.isZeroLength())
            return refuse();
        QvGiPrimitive p = start(QvGiPrimitive::kText, fromViewport);
        p.points.append(toWorld(position));
        p.hasNormal = true;
        p.normal = mu.crossProduct(mv).normal();
        p.direction = mu.normal();
        p.height = height * mv.length();
        p.widthFactor = width * mu.length() / mv.length();
        p.oblique = oblique;
        p.text = std::move(text);
        p.raw = raw;
        if (style != nullptr) {
            p.hasStyle = true;
            p.style = *style;
        }
        return commit(std::move(p));
    }

    bool drawChild(QvGiDrawable* drawable);
};

// ---------------------------------------------------------------------------------------------
// Geometry

namespace {

template <class Base>
class RecordingGeometry : public Base {
  public:
    RecordingGeometry(QvGiRecorderState* state, bool fromViewport)
        : m_state(state), m_fromViewport(fromViewport) {}

    bool circle(const QvGePoint3d& center, double radius,
                const QvGeVector3d& normal) const override {
        if (!(radius > 0.0) || !std::isfinite(radius) || normal.isZeroLength())
            return m_state->refuse();
        QvGeVector3d u, v;
        planeAxes(normal, u, v);
        return m_state->recordArc(QvGiPrimitive::kCircle, center, radius, normal, u, QvGe::k2Pi,
                                  kQvGiArcSimple, nullptr, m_fromViewport);
    }

    bool circle(const QvGePoint3d& p1, const QvGePoint3d& p2,
                const QvGePoint3d& p3) const override {
        QvGeCircArc3d arc;
        QvGe::ErrorCondition error = QvGe::kOk;
        arc.set(p1, p2, p3, error);
        if (error != QvGe::kOk)
            return m_state->refuse();
        const QvGePoint3dArray points{p1, p2, p3};
        return m_state->recordArc(QvGiPrimitive::kCircle, arc.center(), arc.radius(), arc.normal(),
                                  arc.refVec(), QvGe::k2Pi, kQvGiArcSimple, &points,
                                  m_fromViewport);
    }

    bool circularArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                     const QvGeVector3d& startVector, double sweepAngle,
                     QvGiArcType arcType) const override {
        if (!(radius > 0.0) || !std::isfinite(radius) || normal.isZeroLength() ||
            startVector.orthoProject(normal.normal()).isZeroLength() ||
            !std::isfinite(sweepAngle) || sweepAngle == 0.0)
            return m_state->refuse();
        const double sweep = std::clamp(sweepAngle, -QvGe::k2Pi, QvGe::k2Pi);
        return m_state->recordArc(QvGiPrimitive::kCircularArc, center, radius, normal, startVector,
                                  sweep, arcType, nullptr, m_fromViewport);
    }

    bool circularArc(const QvGePoint3d& start, const QvGePoint3d& point, const QvGePoint3d& end,
                     QvGiArcType arcType) const override {
        QvGeCircArc3d arc;
        QvGe::ErrorCondition error = QvGe::kOk;
        arc.set(start, point, end, error);
        if (error != QvGe::kOk)
            return m_state->refuse();
        const QvGePoint3dArray points{start, end};
        return m_state->recordArc(QvGiPrimitive::kCircularArc, arc.center(), arc.radius(),
                                  arc.normal(), arc.refVec(), arc.endAng() - arc.startAng(),
                                  arcType, &points, m_fromViewport);
    }

    bool polyline(Qv::UInt32 nbPoints, const QvGePoint3d* vertexList, const QvGeVector3d* normal,
                  Qv::GsMarker baseSubEntMarker) const override {
        if (nbPoints < 2 || vertexList == nullptr)
            return m_state->refuse();
        QvGiPrimitive p = m_state->start(QvGiPrimitive::kPolyline, m_fromViewport);
        for (Qv::UInt32 i = 0; i < nbPoints; ++i) p.points.append(m_state->toWorld(vertexList[i]));
        if (normal != nullptr && !normal->isZeroLength()) {
            p.hasNormal = true;
            p.normal = m_state->planeNormal(*normal);
        }
        p.baseSubEntMarker = baseSubEntMarker;
        return m_state->commit(std::move(p));
    }

    bool polygon(Qv::UInt32 nbPoints, const QvGePoint3d* vertexList) const override {
        if (nbPoints < 3 || vertexList == nullptr)
            return m_state->refuse();
        QvGiPrimitive p = m_state->start(QvGiPrimitive::kPolygon, m_fromViewport);
        for (Qv::UInt32 i = 0; i < nbPoints; ++i) p.points.append(m_state->toWorld(vertexList[i]));
        return m_state->commit(std::move(p));
    }

    bool shell(Qv::UInt32 nbVertex, const QvGePoint3d* vertexList, Qv::UInt32 faceListSize,
               const Qv::Int32* faceList, const QvGiEdgeData* edgeData,
               const QvGiFaceData* faceData) const override {
        if (nbVertex < 3 || vertexList == nullptr || faceListSize == 0 || faceList == nullptr)
            return m_state->refuse();
        // Every loop: a count of at least three, then that many indices of existing vertices;
        // the first loop is a face (a hole needs a face before it).
        int edges = 0, faces = 0;
        for (Qv::UInt32 i = 0; i < faceListSize;) {
            const Qv::Int32 count = faceList[i];
            const Qv::Int64 n = count < 0 ? -Qv::Int64(count) : Qv::Int64(count);
            if (n < 3 || n > Qv::Int64(faceListSize - i - 1) || (count < 0 && faces == 0))
                return m_state->refuse();
            for (Qv::Int64 k = 1; k <= n; ++k)
                if (faceList[i + k] < 0 || Qv::UInt32(faceList[i + k]) >= nbVertex)
                    return m_state->refuse();
            edges += static_cast<int>(n);
            if (count > 0)
                ++faces;
            i += static_cast<Qv::UInt32>(n + 1);
        }
        QvGiPrimitive p = m_state->start(QvGiPrimitive::kShell, m_fromViewport);
        for (Qv::UInt32 i = 0; i < nbVertex; ++i) p.points.append(m_state->toWorld(vertexList[i]));
        p.faceList.assign(faceList, faceList + faceListSize);
        if (edgeData != nullptr) {
            if (edgeData->visibility() != nullptr)
                p.edgeVisibility.assign(edgeData->visibility(), edgeData->visibility() + edges);
            if (edgeData->colors() != nullptr)
                p.edgeColors.assign(edgeData->colors(), edgeData->colors() + edges);
            if (edgeData->selectionMarkers() != nullptr)
                p.edgeMarkers.assign(edgeData->selectionMarkers(),
                                     edgeData->selectionMarkers() + edges);
        }
        if (faceData != nullptr) {
            if (faceData->colors() != nullptr)
                p.faceColors.assign(faceData->colors(), faceData->colors() + faces);
            if (faceData->selectionMarkers() != nullptr)
                p.faceMarkers.assign(faceData->selectionMarkers(),
                                     faceData->selectionMarkers() + faces);
        }
        return m_state->commit(std::move(p));
    }

    bool text(const QvGePoint3d& position, const QvGeVector3d& normal,
              const QvGeVector3d& direction, double height, double width, double oblique,
              const wchar_t* message) const override {
        if (message == nullptr)
            return m_state->refuse();
        return m_state->recordText(position, normal, direction, height, width, oblique, message,
                                   false, nullptr, m_fromViewport);
    }

    bool text(const QvGePoint3d& position, const QvGeVector3d& normal,
              const QvGeVector3d& direction, const wchar_t* message, Qv::Int32 length, bool raw,
              const QvGiTextStyle& textStyle) const override {
        if (message == nullptr)
            return m_state->refuse();
        std::wstring shown = length < 0
                                 ? std::wstring(message)
                                 : std::wstring(message, wcsnlen(message, std::size_t(length)));
        return m_state->recordText(position, normal, direction, textStyle.textSize(),
                                   textStyle.xScale(), textStyle.obliquingAngle(), std::move(shown),
                                   raw, &textStyle, m_fromViewport);
    }

    bool xline(const QvGePoint3d& p1, const QvGePoint3d& p2) const override {
        return infinite(QvGiPrimitive::kXline, p1, p2);
    }
    bool ray(const QvGePoint3d& basePoint, const QvGePoint3d& throughPoint) const override {
        return infinite(QvGiPrimitive::kRay, basePoint, throughPoint);
    }

    bool draw(QvGiDrawable* drawable) const override { return m_state->drawChild(drawable); }
    using QvGiGeometry::draw;

    bool pushModelTransform(const QvGeMatrix3d& transform) override {
        if (transform.isSingular())
            return false;
        m_state->saved.push_back(m_state->modelToWorld);
        m_state->modelToWorld = m_state->modelToWorld * transform;
        return true;
    }
    bool popModelTransform() override {
        if (m_state->saved.empty())
            return false;
        m_state->modelToWorld = m_state->saved.back();
        m_state->saved.pop_back();
        return true;
    }
    QvGeMatrix3d getModelToWorldTransform() const override { return m_state->modelToWorld; }

    bool pushClipBoundary(QvGiClipBoundary* boundary) override {
        if (boundary == nullptr || boundary->m_aptPoints.length() < 2 ||
            boundary->m_vNormal.isZeroLength() || boundary->m_xToClipSpace.isSingular())
            return false;
        m_state->clips.push_back(*boundary);
        m_state->recording->noteClipPush(*boundary);
        return true;
    }
    bool popClipBoundary() override {
        if (m_state->clips.empty())
            return false;
        m_state->clips.pop_back();
        m_state->recording->noteClipPop();
        return true;
    }

  protected:
    bool infinite(QvGiPrimitive::Kind kind, const QvGePoint3d& p1, const QvGePoint3d& p2) const {
        const QvGePoint3d a = m_state->toWorld(p1), b = m_state->toWorld(p2);
        if (a.isEqualTo(b))
            return m_state->refuse();
        QvGiPrimitive p = m_state->start(kind, m_fromViewport);
        p.points.append(a);
        p.points.append(b);
        return m_state->commit(std::move(p));
    }

    QvGiRecorderState* m_state;
    bool m_fromViewport;
};

}  // namespace

class QvGiRecordingWorldGeometry : public RecordingGeometry<QvGiWorldGeometry> {
  public:
    explicit QvGiRecordingWorldGeometry(QvGiRecorderState* state)
        : RecordingGeometry<QvGiWorldGeometry>(state, false) {}
};

class QvGiRecordingViewportGeometry : public RecordingGeometry<QvGiViewportGeometry> {
  public:
    explicit QvGiRecordingViewportGeometry(QvGiRecorderState* state)
        : RecordingGeometry<QvGiViewportGeometry>(state, true) {}

    bool polylineEye(Qv::UInt32 nbPoints, const QvGePoint3d* points) const override {
        if (nbPoints < 2 || points == nullptr)
            return m_state->refuse();
        return polyline(nbPoints, eyeToModel(nbPoints, points).asArrayPtr(), nullptr, -1);
    }
    bool polygonEye(Qv::UInt32 nbPoints, const QvGePoint3d* points) const override {
        if (nbPoints < 3 || points == nullptr)
            return m_state->refuse();
        return polygon(nbPoints, eyeToModel(nbPoints, points).asArrayPtr());
    }

  private:
    // Eye points to model points: through the eye-to-world transform, then back through the
    // model transform, so that recording takes them to the world once.
    QvGePoint3dArray eyeToModel(Qv::UInt32 n, const QvGePoint3d* points) const {
        QvGeMatrix3d eyeToWorld;
        m_state->viewport.getEyeToModelTransform(eyeToWorld);
        const QvGeMatrix3d worldToModel = m_state->modelToWorld.inverse();
        QvGePoint3dArray out;
        for (Qv::UInt32 i = 0; i < n; ++i) out.append(worldToModel * (eyeToWorld * points[i]));
        return out;
    }
};

QvGiRecorderState::QvGiRecorderState(QvGiRecording& r)
    : recording(&r),
      worldGeometry(std::make_unique<QvGiRecordingWorldGeometry>(this)),
      viewportGeometry(std::make_unique<QvGiRecordingViewportGeometry>(this)) {}

QvGiRecorderState::~QvGiRecorderState() = default;

bool QvGiRecorderState::drawChild(QvGiDrawable* drawable) {
    if (drawable == nullptr || depth >= kMaxNesting)
        return refuse();
    const QvGiTraitValues outer = traits.values();
    const QvGiTraitValues* outerByBlock = traits.byBlockValues();
    const std::size_t transforms = saved.size();
    const QvGeMatrix3d transform = modelToWorld;
    traits.setByBlockValues(&outer);
    (void)drawable->setAttributes(&traits);
    ++depth;
    if (!drawable->worldDraw(world))
        drawable->viewportDraw(viewportDraw);
    --depth;
    // A drawable that left transforms pushed does not move what follows.
    saved.resize(std::min(saved.size(), transforms));
    modelToWorld = transform;
    traits.setValues(outer);
    traits.setByBlockValues(outerByBlock);
    return aborted();
}

// ---------------------------------------------------------------------------------------------
// Primitives and recordings

int QvGiPrimitive::shellEdgeCount() const {
    int edges = 0;
    for (std::size_t i = 0; i < faceList.size();) {
        const int n = std::abs(faceList[i]);
        edges += n;
        i += static_cast<std::size_t>(n) + 1;
    }
    return edges;
}

int QvGiPrimitive::shellFaceCount() const {
    int faces = 0;
    for (std::size_t i = 0; i < faceList.size();) {
        if (faceList[i] > 0)
            ++faces;
        i += static_cast<std::size_t>(std::abs(faceList[i])) + 1;
    }
    return faces;
}

std::vector<const QvGiPrimitive*> QvGiRecording::ofKind(QvGiPrimitive::Kind kind) const {
    std::vector<const QvGiPrimitive*> out;
    for (const QvGiPrimitive& p : m_primitives)
        if (p.kind == kind)
            out.push_back(&p);
    return out;
}

int QvGiRecording::count(QvGiPrimitive::Kind kind) const {
    return static_cast<int>(
        std::count_if(m_primitives.begin(), m_primitives.end(),
                      [kind](const QvGiPrimitive& p) { return p.kind == kind; }));
}

void QvGiRecording::clear() {
    m_primitives.clear();
    m_refused = 0;
    m_clipPushes.clear();
    m_clipPops = 0;
}

QvDbExtents QvGiRecording::extents() const {
    QvDbExtents box;
    for (const QvGiPrimitive& p : m_primitives) {
        switch (p.kind) {
            case QvGiPrimitive::kXline:
            case QvGiPrimitive::kRay:
                break;
            case QvGiPrimitive::kCircle:
                for (int axis = 0; axis < 3; ++axis) {
                    const double reach =
                        p.radius * std::sqrt(std::max(0.0, 1.0 - p.normal[axis] * p.normal[axis]));
                    QvGePoint3d lo = p.center, hi = p.center;
                    lo[axis] -= reach;
                    hi[axis] += reach;
                    box.addPoint(lo);
                    box.addPoint(hi);
                }
                break;
            case QvGiPrimitive::kCircularArc: {
                const QvGeVector3d v = p.normal.crossProduct(p.startVector);
                constexpr int kSteps = 256;
                for (int i = 0; i <= kSteps; ++i) {
                    const double t = p.sweepAngle * i / kSteps;
                    box.addPoint(p.center + p.startVector * (p.radius * std::cos(t)) +
                                 v * (p.radius * std::sin(t)));
                }
                if (p.arcType == kQvGiArcSector)
                    box.addPoint(p.center);
                break;
            }
            case QvGiPrimitive::kText: {
                QvGiTextStyle style = p.hasStyle ? p.style : QvGiTextStyle();
                style.setTextSize(p.height);
                style.setXScale(p.widthFactor);
                const QvGePoint2d size = style.extents(p.text, p.raw);
                const QvGeVector3d up = p.normal.crossProduct(p.direction);
                const QvGePoint3d& at = p.points[0];
                box.addPoint(at);
                box.addPoint(at + p.direction * size.x);
                box.addPoint(at + up * size.y);
                box.addPoint(at + p.direction * size.x + up * size.y);
                break;
            }
            default:
                for (const QvGePoint3d& q : p.points) box.addPoint(q);
                break;
        }
    }
    return box;
}

// ---------------------------------------------------------------------------------------------
// Draw objects

QvGiRecordingWorldDraw::QvGiRecordingWorldDraw(QvGiRecording& recording)
    : m_state(std::make_shared<QvGiRecorderState>(recording)) {
    m_state->world = this;
    m_companion.reset(new QvGiRecordingViewportDraw(m_state));
    m_state->viewportDraw = m_companion.get();
}

QvGiRecordingWorldDraw::QvGiRecordingWorldDraw(std::shared_ptr<QvGiRecorderState> state)
    : m_state(std::move(state)) {}

QvGiRecordingWorldDraw::~QvGiRecordingWorldDraw() = default;

bool QvGiRecordingWorldDraw::draw(QvGiDrawable* drawable) {
    if (drawable == nullptr)
        return true;
    QvGiRecorderState& s = *m_state;
    s.traits.setValues(QvGiTraitValues());
    s.traits.setByBlockValues(nullptr);
    const std::size_t transforms = s.saved.size();
    const QvGeMatrix3d transform = s.modelToWorld;
    (void)drawable->setAttributes(&s.traits);
    if (!drawable->worldDraw(this))
        drawable->viewportDraw(s.viewportDraw);
    s.saved.resize(std::min(s.saved.size(), transforms));
    s.modelToWorld = transform;
    return !s.aborted();
}

bool QvGiRecordingWorldDraw::draw(QvDbEntity* entity) {
    if (entity == nullptr || entity->visibility() == QvDb::kInvisible)
        return true;
    QvGiEntityDrawable drawable(entity);
    return draw(&drawable);
}

QvGiRecorderSettings& QvGiRecordingWorldDraw::settings() {
    return m_state->settings;
}
QvGiRecording& QvGiRecordingWorldDraw::recording() const {
    return *m_state->recording;
}
QvGiRecordingViewportDraw& QvGiRecordingWorldDraw::viewportDraw() const {
    return *m_state->viewportDraw;
}
QvGiWorldGeometry& QvGiRecordingWorldDraw::geometry() const {
    return *m_state->worldGeometry;
}
QvGiSubEntityTraits& QvGiRecordingWorldDraw::subEntityTraits() const {
    return m_state->traits;
}
QvGiGeometry* QvGiRecordingWorldDraw::rawGeometry() const {
    return m_state->worldGeometry.get();
}
QvGiRegenType QvGiRecordingWorldDraw::regenType() const {
    return m_state->settings.regenType;
}
bool QvGiRecordingWorldDraw::regenAbort() const {
    return m_state->aborted();
}
bool QvGiRecordingWorldDraw::isDragging() const {
    return m_state->settings.dragging;
}
double QvGiRecordingWorldDraw::deviation(QvGiDeviationType, const QvGePoint3d&) const {
    return m_state->deviation();
}
Qv::UInt32 QvGiRecordingWorldDraw::numberOfIsolines() const {
    return m_state->settings.isolines;
}

QvGiRecordingViewportDraw::QvGiRecordingViewportDraw(QvGiRecording& recording)
    : m_state(std::make_shared<QvGiRecorderState>(recording)) {
    m_state->viewportDraw = this;
    m_companion.reset(new QvGiRecordingWorldDraw(m_state));
    m_state->world = m_companion.get();
}

QvGiRecordingViewportDraw::QvGiRecordingViewportDraw(std::shared_ptr<QvGiRecorderState> state)
    : m_state(std::move(state)) {}

QvGiRecordingViewportDraw::~QvGiRecordingViewportDraw() = default;

bool QvGiRecordingViewportDraw::draw(QvGiDrawable* drawable) {
    if (drawable == nullptr)
        return true;
    QvGiRecorderState& s = *m_state;
    s.traits.setValues(QvGiTraitValues());
    s.traits.setByBlockValues(nullptr);
    const std::size_t transforms = s.saved.size();
    const QvGeMatrix3d transform = s.modelToWorld;
    (void)drawable->setAttributes(&s.traits);
    drawable->viewportDraw(this);
    s.saved.resize(std::min(s.saved.size(), transforms));
    s.modelToWorld = transform;
    return !s.aborted();
}

bool QvGiRecordingViewportDraw::draw(QvDbEntity* entity) {
    if (entity == nullptr || entity->visibility() == QvDb::kInvisible)
        return true;
    QvGiEntityDrawable drawable(entity);
    return draw(&drawable);
}

QvGiRecorderSettings& QvGiRecordingViewportDraw::settings() {
    return m_state->settings;
}
QvGiRecording& QvGiRecordingViewportDraw::recording() const {
    return *m_state->recording;
}
QvGiRecordingWorldDraw& QvGiRecordingViewportDraw::worldDraw() const {
    return *m_state->world;
}
void QvGiRecordingViewportDraw::bumpSequenceNumber() {
    ++m_state->sequence;
}
QvGiViewportGeometry& QvGiRecordingViewportDraw::geometry() const {
    return *m_state->viewportGeometry;
}
QvGiViewport& QvGiRecordingViewportDraw::viewport() const {
    return m_state->viewport;
}
Qv::UInt32 QvGiRecordingViewportDraw::sequenceNumber() const {
    return m_state->sequence;
}
bool QvGiRecordingViewportDraw::isValidId(Qv::UInt32 viewportId) const {
    return static_cast<Qv::Int32>(viewportId) == m_state->viewport.viewportId();
}
QvGiSubEntityTraits& QvGiRecordingViewportDraw::subEntityTraits() const {
    return m_state->traits;
}
QvGiGeometry* QvGiRecordingViewportDraw::rawGeometry() const {
    return m_state->viewportGeometry.get();
}
QvGiRegenType QvGiRecordingViewportDraw::regenType() const {
    return m_state->settings.regenType;
}
bool QvGiRecordingViewportDraw::regenAbort() const {
    return m_state->aborted();
}
bool QvGiRecordingViewportDraw::isDragging() const {
    return m_state->settings.dragging;
}
double QvGiRecordingViewportDraw::deviation(QvGiDeviationType, const QvGePoint3d&) const {
    return m_state->deviation();
}
Qv::UInt32 QvGiRecordingViewportDraw::numberOfIsolines() const {
    return m_state->settings.isolines;
}

QvGiRecording qvgiRecordEntity(QvDbEntity* entity) {
    QvGiRecording recording;
    QvGiRecordingWorldDraw draw(recording);
    (void)draw.draw(entity);
    return recording;
}
