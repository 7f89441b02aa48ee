// Viewport drawing of a solid's visible edges from the modeller's hidden-line output.

#include "sharedmodel/bodydrawcb.h"

#include <vector>

#include <qvhost/gi.h>

#include "sharedmodel/bodydraw.h"
#include "sharedmodel/machfilter.h"

namespace ZeFTRoot {

TVPDrawBodyCallback::TVPDrawBodyCallback(QvGiViewportDraw* viewportDraw,
                                         ZeFTMachFilterArray* filter)
    : m_viewportDraw(viewportDraw),
      m_filter(filter),
      m_machiningColor(ZeFTBodyDraw::MachiningColor()) {}

TVPDrawBodyCallback::~TVPDrawBodyCallback() = default;

void TVPDrawBodyCallback::outputPolyline(OvkModeler::Edge* const* edges,
                                         const OvkModeler::Point3d* points,
                                         const double* /*bulges*/, int count, bool closed,
                                         bool visible) {
    if (!visible || count < 2 || points == nullptr || m_viewportDraw == nullptr)
        return;
    QvGiViewportGeometry& geometry = m_viewportDraw->geometry();
    QvGiSubEntityTraits& traits = m_viewportDraw->subEntityTraits();
    const Qv::UInt16 current = traits.color();
    const int tag =
        edges != nullptr && edges[0] != nullptr ? static_cast<int>(edges[0]->color()) : 0;
    Qv::UInt16 color = current;
    int index = -1;
    if (tag != 0 && m_filter != nullptr && m_filter->find(tag, index, 0) != 0)
        color = static_cast<Qv::UInt16>(m_machiningColor);
    if (tag != 0)
        traits.setSelectionMarker(tag);
    const bool recolored = color != current;
    if (recolored)
        traits.setColor(color);
    std::vector<QvGePoint3d> chain;
    chain.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) chain.emplace_back(points[i].x, points[i].y, points[i].z);
    geometry.polyline(static_cast<Qv::UInt32>(count), chain.data(), nullptr, -1);
    if (closed) {
        const QvGePoint3d closing[2] = {chain.back(), chain.front()};
        geometry.polyline(2, closing, nullptr, -1);
    }
    if (tag != 0)
        traits.setSelectionMarker(0);
    if (recolored)
        traits.setColor(current);
}

void TVPDrawBodyCallback::outputArc(OvkModeler::Edge* /*edge*/,
                                    const OvkModeler::Point3d& /*centre*/, double /*radius*/,
                                    double /*startAngle*/, double /*endAngle*/, bool /*visible*/) {}

}  // namespace ZeFTRoot
