// Point markers facing the camera, styled by the drawing's point display settings.

#include "sharedmodel/gipoint.h"

#include "pointmarker.h"

#include <qvhost/dbdatabase.h>

#include <algorithm>
#include <cmath>

namespace ZeFT {

GiPoint::Style GiPoint::Style::fromPointDisplayMode(Qv::Int16 mode) {
    const Qv::UInt32 m = static_cast<Qv::UInt16>(mode);
    Qv::UInt32 bits = 0;
    switch (m >> 5) {
        case 1:
            bits |= kCircle;
            break;
        case 2:
            bits |= kSquare;
            break;
        case 3:
            bits |= kCircle | kSquare;
            break;
        default:
            break;
    }
    switch (m & 31u) {
        case 0:
            bits |= kDot;
            break;
        case 2:
            bits |= kPlus;
            break;
        case 3:
            bits |= kCross;
            break;
        case 4:
            bits |= kTick;
            break;
        default:
            break;
    }
    return Style(bits);
}

GiPoint::GiPoint(const QvGePoint3d& origin, bool useAutoStyle, const Style& style, bool useAutoSize,
                 double size)
    : m_origin(origin),
      m_style(style),
      m_useAutoStyle(useAutoStyle),
      m_size(size),
      m_useAutoSize(useAutoSize) {}

GiPoint::~GiPoint() = default;

Qv::UInt32 GiPoint::setAttributes(QvGiDrawableTraits*) {
    return 0;
}

bool GiPoint::worldDraw(QvGiWorldDraw*) {
    return false;
}

void GiPoint::viewportDraw(QvGiViewportDraw* viewportDraw) {
    if (viewportDraw == nullptr)
        return;
    const QvGiViewport& viewport = viewportDraw->viewport();
    QvGePoint3d location, target;
    viewport.getCameraLocation(location);
    viewport.getCameraTarget(target);
    const QvGeVector3d dir = (location - target).normal(QvGeContext::gTol);
    QvGeVector3d up;
    viewport.getCameraUpVector(up);
    const QvGeVector3d right = up.crossProduct(dir);

    // Without a working drawing the host's defaults apply: a dot, sized by the viewport.
    const QvDbDatabase* database = qvdbHostApplicationServices()->workingDatabase();
    const Style style =
        m_useAutoStyle ? Style::fromPointDisplayMode(database ? database->pdmode() : 0) : m_style;
    double size = m_size;
    if (m_useAutoSize) {
        size = database ? database->pdsize() : 0.0;
        if (size == 0.0)
            size = -5.0;
        if (size < 0.0) {
            QvGePoint2d lowerLeft, upperRight;
            viewport.getViewportDcCorners(lowerLeft, upperRight);
            const double side = std::min(upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
            size = std::fabs(size) * side / 400.0;
        }
    }

    const ZeFTPointMarker::Frame frame{m_origin, right, up, dir, nullptr};
    ZeFTPointMarker::draw(viewportDraw->geometry(), style.bits(), frame, size,
                          2.0 * std::sqrt(size * size * 0.5));
}

bool GiPoint::isPersistent() const {
    return false;
}
QvDbObjectId GiPoint::id() const {
    return QvDbObjectId();
}
void GiPoint::setGsNode(QvGsNode*) {}
QvGsNode* GiPoint::gsNode() const {
    return nullptr;
}

}  // namespace ZeFT
