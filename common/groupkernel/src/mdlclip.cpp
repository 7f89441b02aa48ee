// Clipping of model views by the drawing's clip settings: a push at the start of a drawing
// pass and a pop at its end, with one module-wide flag between them.

#include <limits>

#include <qvhost/gi.h>
#include <sharedmodel/options.h>

#include "groupkernel/mdlrepresentor.h"

namespace {

// A clip boundary pushed by a model representor and not popped yet.
bool g_clipActive = false;

bool ReadClipping(ZeFTOptions::CClipping& clipping) {
    ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForRead, nullptr);
    if (options == nullptr) {
        return false;
    }
    options->GetClippingSettings(clipping);
    options->close();
    return true;
}

QvGiGeometry* GeometryOf(QvGiCommonDraw* draw) {
    return draw != nullptr ? draw->rawGeometry() : nullptr;
}

}  // namespace

bool ZeFTMdlRepresentor::IsClipActive() {
    return g_clipActive;
}

void ZeFTMdlRepresentor::pushClipping(QvGiCommonDraw* draw) {
    if (draw == nullptr || draw->regenType() != kQvGiStandardDisplay) {
        return;
    }
    QvGiGeometry* geometry = GeometryOf(draw);
    ZeFTOptions::CClipping clipping;
    if (geometry == nullptr || !ReadClipping(clipping)) {
        return;
    }
    // Only a boundary this module pushed is ended here: another one is not ours to pop.
    if (clipping.on && g_clipActive) {
        geometry->popClipBoundary();
        g_clipActive = false;
    }
    if (!clipping.on) {
        return;
    }
    constexpr double big = std::numeric_limits<float>::max();
    QvGiClipBoundary boundary;
    boundary.m_vNormal = QvGeVector3d(0.0, 0.0, 1.0);
    boundary.m_ptPoint = QvGePoint3d::kOrigin;
    boundary.m_aptPoints.append(QvGePoint2d(-big, -big));
    boundary.m_aptPoints.append(QvGePoint2d(big, big));
    boundary.m_xToClipSpace = clipping.toClipSpace;
    boundary.m_xInverseBlockRefXForm.setToIdentity();
    boundary.m_bClippingFront = true;
    boundary.m_dFrontClipZ = clipping.frontDistance;
    boundary.m_bClippingBack = true;
    boundary.m_dBackClipZ = -clipping.backDistance;
    boundary.m_bDrawBoundary = false;
    geometry->pushClipBoundary(&boundary);
    g_clipActive = true;
}

void ZeFTMdlRepresentor::popClipping(QvGiCommonDraw* draw) {
    if (!g_clipActive || draw == nullptr || draw->regenType() != kQvGiStandardDisplay) {
        return;
    }
    QvGiGeometry* geometry = GeometryOf(draw);
    ZeFTOptions::CClipping clipping;
    if (geometry == nullptr || !ReadClipping(clipping) || !clipping.on) {
        return;
    }
    geometry->popClipBoundary();
    g_clipActive = false;
}
