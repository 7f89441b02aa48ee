#pragma once
// The hidden-line output of a solid drawn straight into a viewport: each visible edge chain as a
// polyline tagged with its edge colour, machining edges in the machining colour.

#include <modeler/ovkmodeler.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class QvGiViewportDraw;
class ZeFTMachFilterArray;

namespace ZeFTRoot {

class SHAREDMODEL_API TVPDrawBodyCallback : public OvkModeler::OutputPolylineCallback {
  public:
    // Keeps both pointers (neither owned; the filter may be null) and takes the machining
    // colour from the steel job settings.
    TVPDrawBodyCallback(QvGiViewportDraw* viewportDraw, ZeFTMachFilterArray* filter);
    TVPDrawBodyCallback(const TVPDrawBodyCallback& other) = default;
    TVPDrawBodyCallback& operator=(const TVPDrawBodyCallback& other) = default;
    ~TVPDrawBodyCallback() override;

    // Draws a visible chain of at least two points; hidden chains are not drawn (the modeller
    // hands them over too, and drawn they would show as solid lines).
    void outputPolyline(OvkModeler::Edge* const* edges, const OvkModeler::Point3d* points,
                        const double* bulges, int count, bool closed, bool visible) override;
    // An arc handed over on its own is not drawn.
    void outputArc(OvkModeler::Edge* edge, const OvkModeler::Point3d& centre, double radius,
                   double startAngle, double endAngle, bool visible) override;

    // Recorded primitives: this class records none.
    QvArray<void*> GetPrimitives() const { return m_primitives; }
    short MachiningColor() const { return m_machiningColor; }

  private:
    QvArray<void*> m_primitives;
    QvGiViewportDraw* m_viewportDraw;
    ZeFTMachFilterArray* m_filter;
    short m_machiningColor;
};

}  // namespace ZeFTRoot
