// Draw contexts over the host's world and viewport draw objects.

#include "sharedmodel/hostdrawcontext.h"

#include <qvhost/dbents.h>
#include <qvhost/gearc3d.h>
#include <qvhost/geintrvl.h>
#include <qvhost/gelinear3d.h>

#include <cmath>
#include <vector>

template <class T>
ZeftDrawContextBaseDraw<T>::ZeftDrawContextBaseDraw(const QvDbEntity* entity, T* draw)
    : ZeftDrawContextBase(entity), m_draw(draw) {}

template <class T>
ZeftDrawContextBaseDraw<T>::~ZeftDrawContextBaseDraw() = default;

template <class T>
bool ZeftDrawContextBaseDraw<T>::applyMarker(long marker) {
    if (marker <= 0 || m_draw == nullptr)
        return false;
    m_draw->subEntityTraits().setSelectionMarker(marker);
    return true;
}

template <class T>
void ZeftDrawContextBaseDraw<T>::putOnLayer(QvDbEntity& entity) {
    const QvDbObjectId layer = layerId();
    if (!layer.isNull())
        (void)entity.setLayer(layer, true);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawPolyline(unsigned long count, const QvGePoint3d* points,
                                              long marker) {
    if (m_draw == nullptr)
        return;
    applyMarker(marker);
    const auto n = static_cast<Qv::UInt32>(count);
    if (count >= 3 && fillType() == kQvGiFillAlways)
        (void)m_draw->geometry().polygon(n, points);
    else
        (void)m_draw->geometry().polyline(n, points, nullptr, -1);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawPolyline(const QvGePoint3dArray& points, long marker) {
    const std::vector<QvGePoint3d> copy(points.asArrayPtr(), points.asArrayPtr() + points.length());
    DrawPolyline(static_cast<unsigned long>(copy.size()), copy.data(), marker);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawCircle(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                            const QvGePoint3d& p3, long marker) {
    if (m_draw == nullptr)
        return;
    applyMarker(marker);
    (void)m_draw->geometry().circle(p1, p2, p3);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawCircle(const QvGePoint3d& center, double radius,
                                            const QvGeVector3d& normal, long marker) {
    if (m_draw == nullptr)
        return;
    applyMarker(marker);
    (void)m_draw->geometry().circle(center, radius, normal);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawSegment(const QvGeCurve3d* curve, long marker) {
    if (curve == nullptr || m_draw == nullptr)
        return;
    const bool set = applyMarker(marker);
    if (curve->type() == QvGe::kCircArc3d) {
        const auto& arc = static_cast<const QvGeCircArc3d&>(*curve);
        if (arc.isClosed()) {
            DrawCircle(arc.center(), arc.radius(), arc.normal(), marker);
        } else {
            const double middle = (arc.startAng() + arc.endAng()) / 2.0;
            const QvGeVector3d toMiddle =
                (arc.refVec().normal() * arc.radius()).rotateBy(middle, arc.normal());
            (void)m_draw->geometry().circularArc(arc.startPoint(), arc.center() + toMiddle,
                                                 arc.endPoint(), kQvGiArcSimple);
        }
    } else if (curve->type() == QvGe::kLineSeg3d) {
        const auto& line = static_cast<const QvGeLineSeg3d&>(*curve);
        const QvGePoint3d points[2] = {line.startPoint(), line.endPoint()};
        DrawPolyline(2, points, 0);
    }
    if (set)
        m_draw->subEntityTraits().setSelectionMarker(0);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawSegment3d(const QvGeCurve3d* curve, long marker) {
    if (curve == nullptr || m_draw == nullptr)
        return;
    const bool set = applyMarker(marker);
    if (curve->type() == QvGe::kCircArc3d) {
        const auto& arc = static_cast<const QvGeCircArc3d&>(*curve);
        if (arc.isClosed()) {
            (void)m_draw->geometry().circle(arc.center(), arc.radius(), arc.normal());
        } else {
            const QvGeInterval range = arc.interval();
            const QvGePoint3d middle =
                arc.evalPoint((range.lowerBound() + range.upperBound()) / 2.0);
            (void)m_draw->geometry().circularArc(arc.startPoint(), middle, arc.endPoint(),
                                                 kQvGiArcSimple);
        }
    } else if (curve->type() == QvGe::kLineSeg3d) {
        const auto& line = static_cast<const QvGeLineSeg3d&>(*curve);
        const QvGePoint3d points[2] = {line.startPoint(), line.endPoint()};
        (void)m_draw->geometry().polyline(2, points, nullptr, -1);
    }
    if (set)
        m_draw->subEntityTraits().setSelectionMarker(0);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawTextW(QvDbMText& text, long marker) {
    applyMarker(marker);
    putOnLayer(text);
    BaseDraw(text);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawTextW(QvDbText& text, long marker) {
    applyMarker(marker);
    putOnLayer(text);
    const Qv::UInt16 colour = color();
    setColor(text.colorIndex());
    BaseDraw(text);
    setColor(colour);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawSimpleText(QvDbMText& text, long marker) {
    if (m_draw == nullptr)
        return;
    applyMarker(marker);
    const QvGePoint3d location = text.location();
    const QvGeVector3d dir = text.direction();
    const QvGeVector3d normal = text.normal();
    // The perpendicular of the direction in the text's plane: dir turned a quarter turn.
    const QvGeVector3d up = normal.crossProduct(dir);
    const double h = text.actualHeight();
    const double w = text.actualWidth();
    QvGePoint3d position = location;
    if (!dir.isZeroLength())
        position = position - dir * (w / (2.0 * dir.length()));
    if (!up.isZeroLength())
        position = position - up * (h / (2.0 * up.length()));
    QvGiTextStyle style;
    (void)fromQvDbTextStyle(style, text.textStyle());
    style.setTextSize(text.textHeight());
    const Qv::UInt16 colour = color();
    setColor(text.colorIndex());
    const std::wstring contents = text.contents();
    (void)m_draw->geometry().text(position, normal, dir, contents.c_str(),
                                  static_cast<Qv::Int32>(contents.size()), false, style);
    setColor(colour);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawSimpleText(QvDbText& text, long marker) {
    applyMarker(marker);
    BaseDraw(text);
}

template <class T>
void ZeftDrawContextBaseDraw<T>::DrawEntity(QvDbEntity& entity, long marker, int applyTraits, int) {
    applyMarker(marker);
    if (applyTraits == 1)
        SetEntityAttributes(&entity);
    else
        putOnLayer(entity);
    BaseDraw(entity);
}

template <class T>
int ZeftDrawContextBaseDraw<T>::DrawShell(unsigned long vertexCount, const QvGePoint3d* vertices,
                                          unsigned long faceListSize, const long* faceList,
                                          const QvGiEdgeData* edgeData,
                                          const QvGiFaceData* faceData, const QvGiVertexData*,
                                          const resbuf*) const {
    if (m_draw == nullptr || faceList == nullptr)
        return 0;
    const std::vector<Qv::Int32> faces(faceList, faceList + faceListSize);
    return m_draw->geometry().shell(static_cast<Qv::UInt32>(vertexCount), vertices,
                                    static_cast<Qv::UInt32>(faces.size()), faces.data(), edgeData,
                                    faceData)
               ? 1
               : 0;
}

// --- traits: read and written straight through to the host's sub-entity traits ---------------

template <class T>
Qv::UInt16 ZeftDrawContextBaseDraw<T>::color() const {
    return m_draw->subEntityTraits().color();
}
template <class T>
QvGiFillType ZeftDrawContextBaseDraw<T>::fillType() const {
    return m_draw->subEntityTraits().fillType();
}
template <class T>
QvDbObjectId ZeftDrawContextBaseDraw<T>::layerId() const {
    return m_draw->subEntityTraits().layerId();
}
template <class T>
QvDbObjectId ZeftDrawContextBaseDraw<T>::lineTypeId() const {
    return m_draw->subEntityTraits().lineTypeId();
}
template <class T>
QvDb::LineWeight ZeftDrawContextBaseDraw<T>::lineWeight() const {
    return m_draw->subEntityTraits().lineWeight();
}
template <class T>
QvCmEntityColor ZeftDrawContextBaseDraw<T>::trueColor() const {
    return m_draw->subEntityTraits().trueColor();
}
template <class T>
double ZeftDrawContextBaseDraw<T>::lineTypeScale() const {
    return m_draw->subEntityTraits().lineTypeScale();
}
template <class T>
double ZeftDrawContextBaseDraw<T>::thickness() const {
    return m_draw->subEntityTraits().thickness();
}

namespace {

// The host's traits keep the plot style as a name only.
const wchar_t* plotStyleNameOf(ZeftPlotStyleNameType type) {
    switch (type) {
        case kZeftPlotStyleNameByBlock:
            return L"ByBlock";
        case kZeftPlotStyleNameIsDictDefault:
            return L"Normal";
        case kZeftPlotStyleNameById:
            return L"";
        default:
            return L"ByLayer";
    }
}

}  // namespace

template <class T>
ZeftPlotStyleNameType ZeftDrawContextBaseDraw<T>::getPlotStyleNameId(QvDbObjectId& id) const {
    id = QvDbObjectId();
    const std::wstring& name = m_draw->subEntityTraits().plotStyleName();
    if (name == L"ByBlock")
        return kZeftPlotStyleNameByBlock;
    if (name == L"Normal")
        return kZeftPlotStyleNameIsDictDefault;
    return kZeftPlotStyleNameByLayer;
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setColor(Qv::UInt16 colorIndex) {
    m_draw->subEntityTraits().setColor(colorIndex);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setFillType(QvGiFillType type) {
    m_draw->subEntityTraits().setFillType(type);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setLayer(QvDbObjectId layerId) {
    m_draw->subEntityTraits().setLayer(layerId);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setLineType(QvDbObjectId lineTypeId) {
    m_draw->subEntityTraits().setLineType(lineTypeId);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setLineWeight(QvDb::LineWeight weight) {
    m_draw->subEntityTraits().setLineWeight(weight);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setSelectionMarker(long marker) {
    m_draw->subEntityTraits().setSelectionMarker(marker);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setTrueColor(const QvCmEntityColor& color) {
    m_draw->subEntityTraits().setTrueColor(color);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setLineTypeScale(double scale) {
    m_draw->subEntityTraits().setLineTypeScale(scale);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setThickness(double thickness) {
    m_draw->subEntityTraits().setThickness(thickness);
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setPlotStyleName(ZeftPlotStyleNameType type, const QvDbObjectId&) {
    m_draw->subEntityTraits().setPlotStyleName(plotStyleNameOf(type));
}
template <class T>
void ZeftDrawContextBaseDraw<T>::setColor(const ZeftColor& color) {
    m_draw->subEntityTraits().setTrueColor(color);
}

template class ZeftDrawContextBaseDraw<QvGiWorldDraw>;
template class ZeftDrawContextBaseDraw<QvGiViewportDraw>;

// ---------------------------------------------------------------------------------------------

ZeftDrawContextDraw::ZeftDrawContextDraw(const QvDbEntity* entity, QvGiWorldDraw* draw)
    : ZeftDrawContextBaseDraw<QvGiWorldDraw>(entity, draw) {
    setType(kWorldDraw);
}
ZeftDrawContextDraw::~ZeftDrawContextDraw() = default;

void ZeftDrawContextDraw::BaseDraw(QvDbEntity& entity) {
    if (hostDraw() != nullptr)
        (void)entity.worldDraw(hostDraw());
}

ZeftDrawContextViewport::ZeftDrawContextViewport(const QvDbEntity* entity, QvGiViewportDraw* draw)
    : ZeftDrawContextBaseDraw<QvGiViewportDraw>(entity, draw) {
    setType(kViewportDraw);
}
ZeftDrawContextViewport::~ZeftDrawContextViewport() = default;

void ZeftDrawContextViewport::BaseDraw(QvDbEntity& entity) {
    if (auto* line = QvDbLine::cast(&entity)) {
        SetEntityAttributes(line);
        QvGePoint3dArray points;
        points.append(line->startPoint());
        points.append(line->endPoint());
        DrawPolyline(points, 0);
    } else if (auto* circle = QvDbCircle::cast(&entity)) {
        SetEntityAttributes(circle);
        DrawCircle(circle->center(), circle->radius(), circle->normal(), 0);
    } else if (auto* arc = QvDbArc::cast(&entity)) {
        SetEntityAttributes(arc);
        const QvGeCircArc3d curve(arc->center(), arc->normal(), QvGeVector3d::kXAxis, arc->radius(),
                                  arc->startAngle(), arc->endAngle());
        DrawSegment(&curve, 0);
    } else if (hostDraw() != nullptr) {
        entity.viewportDraw(hostDraw());
    }
}
