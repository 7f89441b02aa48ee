// Shaded, wire and hidden-line drawing of stored bodies, and their projected outline.

#include "sharedmodel/bodydraw.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include <jobsettings/accessors.h>
#include <jobsettings/prjreg.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/gevec2d.h>
#include <qvhost/gi.h>
#include <qvhost/qvut.h>

#include "sharedmodel/machfilter.h"
#include "sharedmodel/zeftbody.h"

eBodyShellDrawMethod bodyShellDrawMethod = kBodyShellModeler;

namespace {

constexpr short kDefaultMachiningColor = 6;
constexpr const wchar_t* kHiddenLinetypeName = L"vstr_iso02w100";

QvGePoint3d toHost(const OvkModeler::Point3d& p) {
    return QvGePoint3d(p.x, p.y, p.z);
}

QvGePoint3d placed(const OvkModeler::Point3d& p, const QvGeMatrix3d* placement) {
    QvGePoint3d q = toHost(p);
    if (placement != nullptr)
        q.transformBy(*placement);
    return q;
}

// Machining test of a full colour code through the filter's own search.
bool isMachiningCode(std::uint32_t code, const ZeFTMachFilterArray* filter) {
    if (code == 0 || filter == nullptr)
        return false;
    int index = -1;
    return filter->find(static_cast<int>(code), index) != 0;
}

// Machining test by the machining number (low 12 bits minus 1) against the plain entries.
bool isMachiningNumber(std::uint32_t code, const ZeFTMachFilterArray* filter) {
    if (code == 0 || filter == nullptr)
        return false;
    const int number = static_cast<int>(code & 0xFFF) - 1;
    const QvArray<int>& entries = filter->entries();
    for (int i = 0; i < entries.length(); ++i)
        if (entries[i] == number)
            return true;
    return false;
}

// The traits' colour; by block and by layer are replaced by the colour of the traits' layer.
short shadedNormalColor(const QvGiSubEntityTraits& traits) {
    short color = static_cast<short>(traits.color());
    if (color != 0 && color != 256)
        return color;
    QvDbLayerTableRecord* layer = nullptr;
    if (qvdbOpenObject(layer, traits.layerId(), QvDb::kForRead) != Vstr::eOk)
        return color;
    color = static_cast<short>(layer->color().colorIndex());
    (void)layer->close();
    return color;
}

void drawBoundingBox(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                     const QvGeMatrix3d* placement, short normalColor) {
    const OvkModeler::Interval3d box = body.interval(10.0 * OvkModeler::gEpsAbs);
    const double x0 = box.lower.x, y0 = box.lower.y, z0 = box.lower.z;
    const double x1 = box.upper.x, y1 = box.upper.y, z1 = box.upper.z;
    const OvkModeler::Point3d corners[8] = {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1},
                                            {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}};
    QvGePoint3d points[8];
    for (int i = 0; i < 8; ++i) points[i] = placed(corners[i], placement);
    static constexpr Qv::Int32 kFaces[30] = {4, 0, 1, 2, 3, 4, 0, 4, 7, 3, 4, 0, 4, 5, 1,
                                             4, 1, 5, 6, 2, 4, 2, 3, 7, 6, 4, 4, 5, 6, 7};
    short edgeColors[24];
    short faceColors[6];
    std::fill(std::begin(edgeColors), std::end(edgeColors), normalColor);
    std::fill(std::begin(faceColors), std::end(faceColors), normalColor);
    QvGiEdgeData edges;
    edges.setColors(edgeColors);
    QvGiFaceData faces;
    faces.setColors(faceColors);
    worldDraw->geometry().shell(8, points, 30, kFaces, &edges, &faces);
}

// One loop of a face split at its bridges.
struct Loop {
    std::vector<OvkModeler::Edge*> edges;
    bool hole = true;
};

double loopMeasure(const Loop& loop) {
    const std::size_t n = loop.edges.size();
    if (n <= 2 || loop.edges.back()->next()->vertex() != loop.edges.front()->vertex())
        return 0.0;
    const OvkModeler::Point3d& p0 = loop.edges[0]->point();
    double sum = 0.0;
    for (std::size_t k = 2; k < n; ++k) {
        const OvkModeler::Vector3d a = loop.edges[k]->point() - p0;
        const OvkModeler::Vector3d b = loop.edges[k - 1]->point() - p0;
        const OvkModeler::Vector3d c = a.cross(b);
        sum += c.dot(c);
    }
    return sum;
}

std::vector<Loop> splitFaceLoops(const OvkModeler::Face& face) {
    std::vector<Loop> loops;
    Loop* current = nullptr;
    OvkModeler::Edge* e = face.edgeLoop();
    for (int i = 0; i < face.edgeCount() && e != nullptr; ++i, e = e->next()) {
        if (e->isBridge()) {
            current = nullptr;
            continue;
        }
        if (current == nullptr) {
            for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
                if (it->edges.back()->next()->vertex() == e->vertex()) {
                    current = &*it;
                    break;
                }
            }
            if (current == nullptr) {
                loops.emplace_back();
                current = &loops.back();
            }
        }
        current->edges.push_back(e);
    }
    // The loop of greatest size is the outer one (the first on equal sizes).
    if (!loops.empty()) {
        std::size_t outer = 0;
        double best = loopMeasure(loops[0]);
        for (std::size_t i = 1; i < loops.size(); ++i) {
            const double m = loopMeasure(loops[i]);
            if (m > best) {
                best = m;
                outer = i;
            }
        }
        loops[outer].hole = false;
        // The host takes a hole as belonging to the loop before it: the outer loop goes first.
        std::rotate(loops.begin(), loops.begin() + static_cast<std::ptrdiff_t>(outer),
                    loops.begin() + static_cast<std::ptrdiff_t>(outer) + 1);
    }
    return loops;
}

void drawFaceShells(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                    const ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement,
                    short normalColor, short machiningColor) {
    std::unordered_map<const OvkModeler::Vertex*, Qv::Int32> numbers;
    std::vector<QvGePoint3d> points;
    for (const OvkModeler::Vertex* v = body.vertexList(); v != nullptr; v = v->next()) {
        numbers.emplace(v, static_cast<Qv::Int32>(points.size()));
        points.push_back(placed(v->point(), placement));
    }
    auto colorOf = [&](std::uint32_t code) {
        return isMachiningNumber(code, filter) ? machiningColor : normalColor;
    };
    std::vector<Qv::Int32> faceList;
    std::vector<short> faceColors, edgeColors;
    std::vector<Qv::UInt8> visibility;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const std::vector<Loop> loops = splitFaceLoops(*f);
        if (loops.empty())
            continue;
        faceColors.push_back(colorOf(f->color()));
        for (const Loop& loop : loops) {
            const auto n = static_cast<Qv::Int32>(loop.edges.size());
            faceList.push_back(loop.hole ? -n : n);
            for (const OvkModeler::Edge* e : loop.edges) {
                const auto it = numbers.find(e->vertex());
                if (it == numbers.end())
                    throw OvkModeler::ErrorCode(OvkModeler::ErrorCode::kBadData,
                                                "edge vertex outside the vertex list");
                faceList.push_back(it->second);
                edgeColors.push_back(colorOf(e->color()));
                visibility.push_back(e->isBridge()   ? kQvGiInvisible
                                     : e->isApprox() ? kQvGiSilhouette
                                                     : kQvGiVisible);
            }
        }
    }
    if (faceList.empty())
        return;
    QvGiEdgeData edges;
    edges.setColors(edgeColors.data());
    edges.setVisibility(visibility.data());
    QvGiFaceData faces;
    faces.setColors(faceColors.data());
    worldDraw->geometry().shell(static_cast<Qv::UInt32>(points.size()), points.data(),
                                static_cast<Qv::UInt32>(faceList.size()), faceList.data(), &edges,
                                &faces);
}

// Finds the dashed linetype in the drawing or adds it (ISO dash 12, gap 3).
QvDbObjectId findOrAddHiddenLinetype(QvDbDatabase* db) {
    QvDbLinetypeTable* table = nullptr;
    if (db == nullptr || db->getLinetypeTable(table, QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId();
    QvDbObjectId id;
    if (table->getAt(kHiddenLinetypeName, id) == Vstr::eOk) {
        (void)table->close();
        return id;
    }
    if (table->upgradeOpen() != Vstr::eOk) {
        (void)table->close();
        return QvDbObjectId();
    }
    auto record = std::make_unique<QvDbLinetypeTableRecord>();
    (void)record->setName(kHiddenLinetypeName);
    (void)record->setComments(L"ISO dash __ __ __ __ __ __ __ __ __ __ __ __ __");
    (void)record->setNumDashes(2);
    (void)record->setDashLengthAt(0, 12.0);
    (void)record->setDashLengthAt(1, -3.0);
    (void)record->setPatternLength(15.0);
    if (table->add(id, record.get()) == Vstr::eOk) {
        QvDbLinetypeTableRecord* added = record.release();  // the table owns it now
        (void)added->close();
    } else {
        id = QvDbObjectId();
    }
    (void)table->close();
    return id;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Triangles

ZeFTMdlrCallbackOutputTriangle::ZeFTMdlrCallbackOutputTriangle(QvGiWorldDraw* worldDraw,
                                                               ZeFTMachFilterArray* filter)
    : m_worldDraw(worldDraw), m_filter(filter) {}

ZeFTMdlrCallbackOutputTriangle::~ZeFTMdlrCallbackOutputTriangle() = default;

void ZeFTMdlrCallbackOutputTriangle::outputPolygon(OvkModeler::Edge* const* edges, int count) {
    if (count < 3 || count > 4 || m_worldDraw == nullptr || edges == nullptr)
        return;
    m_faceList[0] = count;
    for (int i = 0; i < count; ++i) {
        const OvkModeler::Edge* e = edges[i];
        m_points[i] = placed(e->point(), &m_placement);
        m_faceList[i + 1] = i;
        m_edgeMarkers[i] = static_cast<Qv::GsMarker>(e->color());
        m_edgeColors[i] =
            isMachiningNumber(e->color(), m_filter) ? m_machiningColor : m_normalColor;
        if (e->next() != edges[(i + 1) % count] || e->isFlagOn(2))
            m_edgeVisibility[i] = kQvGiInvisible;  // a diagonal, or hidden by the caller
        else if (e->isFlagOn(1))
            m_edgeVisibility[i] = kQvGiSilhouette;
        else
            m_edgeVisibility[i] = kQvGiVisible;
    }
    QvGiEdgeData edgeData;
    edgeData.setColors(m_edgeColors);
    edgeData.setVisibility(m_edgeVisibility);
    edgeData.setSelectionMarkers(m_edgeMarkers);
    QvGiFaceData faceData;
    if (m_faceColors != nullptr)
        faceData.setColors(m_faceColors);
    m_worldDraw->geometry().shell(static_cast<Qv::UInt32>(count), m_points,
                                  static_cast<Qv::UInt32>(count + 1), m_faceList, &edgeData,
                                  m_faceColors != nullptr ? &faceData : nullptr);
}

void ZeFTMdlrCallbackOutputTriangle::outputFaceDone(const OvkModeler::Face* /*face*/) {}

// ---------------------------------------------------------------------------------------------
// Shaded and wire drawing

short ZeFTBodyDraw::MachiningColor() {
    try {
        const ZEFTSteelJobSettings* settings = STEEL_JOBSET();
        if (settings == nullptr)
            return kDefaultMachiningColor;
        const int color = settings->AppSett.DISPLAY.PAR_COLMACH;
        if (color < 0 || color > 256)
            return kDefaultMachiningColor;
        return static_cast<short>(color);
    } catch (const ZeFT::EProjectRegistry&) {
        return kDefaultMachiningColor;
    }
}

void ZeFTBodyDraw::DrawTriangles(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                                 ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement) {
    if (worldDraw == nullptr)
        return;
    QvGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    try {
        traits.setSelectionMarker(0);
        const short machiningColor = MachiningColor();
        const short normalColor = shadedNormalColor(traits);
        switch (bodyShellDrawMethod) {
            case kBodyShellModeler: {
                ZeFTMdlrCallbackOutputTriangle callback(worldDraw, filter);
                if (placement != nullptr)
                    callback.setPlacement(*placement);
                callback.setNormalColor(normalColor);
                callback.setMachiningColor(machiningColor);
                for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
                    const short faceColor =
                        isMachiningCode(f->color(), filter) ? machiningColor : normalColor;
                    callback.setFaceColors(&faceColor);
                    f->triangulate(&callback, 1);
                    callback.setFaceColors(nullptr);
                }
                break;
            }
            case kBodyShellBounding:
                if (!body.isNull())
                    drawBoundingBox(body, worldDraw, placement, normalColor);
                break;
            case kBodyShellShells:
                drawFaceShells(body, worldDraw, filter, placement, normalColor, machiningColor);
                break;
            default:
                break;
        }
    } catch (...) {  // a partly drawn body rather than a failed regeneration
    }
    traits.setSelectionMarker(0);
}

void ZeFTBodyDraw::DrawEdges(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                             ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement) {
    if (worldDraw == nullptr)
        return;
    QvGiWorldGeometry& geometry = worldDraw->geometry();
    QvGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const Qv::UInt16 normalColor = traits.color();
    const short machiningColor = MachiningColor();

    std::vector<QvGePoint3d> run;
    std::uint32_t runColor = 0;
    auto drawRun = [&]() {
        traits.setSelectionMarker(static_cast<Qv::GsMarker>(runColor));
        traits.setColor(isMachiningCode(runColor, filter) ? static_cast<Qv::UInt16>(machiningColor)
                                                          : normalColor);
        geometry.polyline(static_cast<Qv::UInt32>(run.size()), run.data());
        run.clear();
    };
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const OvkModeler::Edge* first = f->edgeLoop();
        if (first == nullptr || f->edgeCount() < 2)
            continue;
        run.clear();
        run.reserve(static_cast<std::size_t>(f->edgeCount()) + 1);
        runColor = first->color();
        const OvkModeler::Edge* e = first;
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            const QvGePoint3d p = placed(e->point(), placement);
            if (!e->isEulerEdge() || e->isBridge() || e->isApprox()) {
                if (run.empty())
                    continue;
                run.push_back(p);
                drawRun();
                continue;
            }
            run.push_back(p);
            if (run.size() == 1)
                runColor = e->color();
            if (e->color() == runColor)
                continue;
            drawRun();
            run.push_back(p);
            runColor = e->color();
        }
        if (!run.empty()) {
            run.push_back(placed(first->point(), placement));
            drawRun();
        }
    }
    traits.setSelectionMarker(0);
    traits.setColor(normalColor);
}

// ---------------------------------------------------------------------------------------------
// Hidden lines

ZeFTMdlrCallbackOutputPolyline::ZeFTMdlrCallbackOutputPolyline(QvGiViewportDraw* viewportDraw)
    : m_viewportDraw(viewportDraw) {}

ZeFTMdlrCallbackOutputPolyline::~ZeFTMdlrCallbackOutputPolyline() = default;

void ZeFTMdlrCallbackOutputPolyline::outputPolyline(OvkModeler::Edge* const* /*edges*/,
                                                    const OvkModeler::Point3d* points,
                                                    const double* /*bulges*/, int count,
                                                    bool closed, bool visible) {
    if (m_viewportDraw == nullptr || points == nullptr || count < 1)
        return;
    QvGiViewportGeometry& geometry = m_viewportDraw->geometry();
    QvGiSubEntityTraits& traits = m_viewportDraw->subEntityTraits();
    if (visible) {
        traits.setLineType(m_visLineType);
        traits.setLineWeight(QvDb::kLnWtByLayer);
        traits.setColor(256);
    } else {
        traits.setLineType(m_hidLineType);
        traits.setLineWeight(m_hidLineWeight);
        traits.setColor(static_cast<Qv::UInt16>(m_hidColor & 0xFFFF));
    }
    std::vector<QvGePoint3d> chain;
    chain.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) chain.push_back(toHost(points[i]));
    if (closed)
        chain.push_back(toHost(points[0]));
    const Qv::UInt16 noted = traits.color();
    if (!visible)
        traits.setColor(1);
    geometry.polyline(static_cast<Qv::UInt32>(chain.size()), chain.data());
    traits.setColor(noted);
}

void ZeFTMdlrCallbackOutputPolyline::outputArc(OvkModeler::Edge* /*edge*/,
                                               const OvkModeler::Point3d& centre, double radius,
                                               double /*startAngle*/, double /*endAngle*/,
                                               bool /*visible*/) {
    if (m_viewportDraw == nullptr)
        return;
    m_viewportDraw->geometry().circle(toHost(centre), radius, QvGeVector3d::kZAxis);
}

void ZeFTMdlrCallbackOutputPolyline::DrawSegment(QvGiGeometry& geometry, const QvGePoint2d& from,
                                                 const QvGePoint2d& to, double bulge) {
    const QvGePoint3d a(from.x, from.y, 0.0), b(to.x, to.y, 0.0);
    if (bulge == 0.0) {
        const QvGePoint3d line[2] = {a, b};
        geometry.polyline(2, line);
        return;
    }
    OvkModeler::Circle3d circle;
    if (!OvkModeler::bulgeToCircle(OvkModeler::Point3d(a.x, a.y, 0.0),
                                   OvkModeler::Point3d(b.x, b.y, 0.0), bulge,
                                   OvkModeler::Vector3d(0.0, 0.0, 1.0), circle))
        return;
    const QvGePoint3d c = toHost(circle.centre);
    const QvGeVector3d start = a - c;
    const double sweep = start.angleTo(b - c, QvGeVector3d::kZAxis);
    geometry.circularArc(c, std::fabs(circle.radius), QvGeVector3d::kZAxis, start, sweep,
                         kQvGiArcSimple);
    const QvGePoint3d spoke[2] = {c, a};
    geometry.polyline(2, spoke);
}

void ZeFTMdlrCallbackOutputPolyline::DrawSegment(QvGiGeometry& /*geometry*/,
                                                 const QvGePoint3d& /*from*/,
                                                 const QvGePoint3d& /*to*/, double /*bulge*/) {}

// ---------------------------------------------------------------------------------------------
// Contours

ZeFTMdlrCallbackContouring::ZeFTMdlrCallbackContouring(const OvkModeler::Transf3d& view,
                                                       QvArray<void*>* curves)
    : m_view(view), m_curves(curves) {
    const QvGeVector3d normal(view(0, 2), view(1, 2), view(2, 2));
    if (!normal.isZeroLength())
        m_plane = QvGePlane(QvGePoint3d(view(0, 3), view(1, 3), view(2, 3)), normal);
    qvutPrintf(L"\nContouring");
    qvutPrintf(L", x(%3.1f,%3.1f,%3.1f), y(%3.1f,%3.1f,%3.1f), z(%3.1f,%3.1f,%3.1f)", view(0, 0),
               view(1, 0), view(2, 0), view(0, 1), view(1, 1), view(2, 1), view(0, 2), view(1, 2),
               view(2, 2));
}

ZeFTMdlrCallbackContouring::~ZeFTMdlrCallbackContouring() = default;

QvGePoint2d ZeFTMdlrCallbackContouring::projected(const OvkModeler::Point3d& p) const {
    const OvkModeler::Point3d q = m_view.apply(p);
    return QvGePoint2d(q.x, q.y);
}

void ZeFTMdlrCallbackContouring::appendSegment(const QvGePoint2d& from, const QvGePoint2d& to,
                                               double bulge) {
    if (m_curves == nullptr)
        return;
    QvGeEntity2d* curve = nullptr;
    if (bulge == 0.0) {
        curve = new QvGeLineSeg2d(from, to);
    } else {
        OvkModeler::Circle3d circle;
        if (!OvkModeler::bulgeToCircle(OvkModeler::Point3d(from.x, from.y, 0.0),
                                       OvkModeler::Point3d(to.x, to.y, 0.0), bulge,
                                       OvkModeler::Vector3d(0.0, 0.0, 1.0), circle)) {
            curve = new QvGeLineSeg2d(from, to);  // coincident ends: no circle to speak of
        } else {
            const QvGePoint2d c(circle.centre.x, circle.centre.y);
            const double a1 = (from - c).angle(), a2 = (to - c).angle();
            const double r = circle.radius;
            curve = r >= 0.0 ? new QvGeCircArc2d(c, r, a1, a2, QvGeVector2d::kXAxis, false)
                             : new QvGeCircArc2d(c, r, a2, a1, QvGeVector2d::kXAxis, false);
        }
    }
    m_curves->append(static_cast<void*>(curve));
}

void ZeFTMdlrCallbackContouring::outputPolyline(OvkModeler::Edge* const* /*edges*/,
                                                const OvkModeler::Point3d* points,
                                                const double* bulges, int count, bool closed,
                                                bool visible) {
    if (points == nullptr || count < 1)
        return;
    qvutPrintf(L"\nPolyline, %d, %s, %s", count, closed ? L"closed" : L"not closed",
               visible ? L"visible" : L"invisible");
    auto bulgeAt = [&](int i) { return bulges != nullptr ? bulges[i] : 0.0; };
    for (int i = 0; i < count; ++i)
        if (bulgeAt(i) != 0.0)
            qvutPrintf(L", bulge at %d", i);
    for (int i = 1; i < count; ++i)
        appendSegment(projected(points[i - 1]), projected(points[i]), bulgeAt(i - 1));
    if (closed && count > 1)
        appendSegment(projected(points[count - 1]), projected(points[0]), bulgeAt(count - 1));
}

void ZeFTMdlrCallbackContouring::outputArc(OvkModeler::Edge* /*edge*/,
                                           const OvkModeler::Point3d& centre, double radius,
                                           double startAngle, double endAngle, bool visible) {
    qvutPrintf(L"\nArc, %s", visible ? L"visible" : L"invisible");
    if (m_curves == nullptr)
        return;
    const QvGePoint2d c = projected(centre);
    QvGeEntity2d* curve =
        endAngle == startAngle
            ? new QvGeCircArc2d(c, radius)
            : new QvGeCircArc2d(c, radius, startAngle, endAngle, QvGeVector2d::kXAxis, false);
    m_curves->append(static_cast<void*>(curve));
}

QvDbObjectId ZeFTBodyDraw::HiddenLinetypeId() {
    // Looked up in the working drawing every time: an id held for the process would point into
    // a drawing that may have been closed since.
    return findOrAddHiddenLinetype(qvdbHostApplicationServices()->workingDatabase());
}

bool ZeFTBodyDraw::HideDisplay(const OvkModeler::Body& body, QvGiViewportDraw* viewportDraw,
                               const OvkModeler::Transf3d& view) {
    if (viewportDraw == nullptr)
        return false;
    ZeFTMdlrCallbackOutputPolyline callback(viewportDraw);
    callback.SetVisLineTypeId(viewportDraw->subEntityTraits().lineTypeId());
    callback.SetHidLineTypeId(HiddenLinetypeId());
    try {
        OvkModeler::Body copy(body);
        copy.setHiddenLineParams(1, false, false);
        copy.hideDisplay(view, &callback, true, 2, nullptr);
    } catch (const OvkModeler::ErrorCode&) {
        return false;
    }
    return true;
}

bool ZeFTBodyDraw::HideDisplay(const ZeFTBody& body, const OvkModeler::Transf3d& view,
                               OvkModeler::OutputPolylineCallback* callback, bool flag,
                               int improvement) {
    try {
        body.GetBody().hideDisplay(view, callback, flag, improvement, nullptr);
    } catch (const OvkModeler::ErrorCode&) {
        return false;
    }
    return true;
}

bool ZeFTBodyDraw::ProjectContours(const OvkModeler::Body& body, const OvkModeler::Transf3d& view,
                                   QvArray<void*>& curves) {
    ZeFTMdlrCallbackContouring callback(view, &curves);
    try {
        OvkModeler::Body copy(body);
        copy.setHiddenLineParams(1, false, false);
        copy.hideDisplay(view, &callback, true, 2, nullptr);
    } catch (const OvkModeler::ErrorCode&) {
        return false;
    }
    return true;
}
