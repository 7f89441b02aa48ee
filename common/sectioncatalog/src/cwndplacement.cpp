// Interactive placement in the section preview: a left drag moves the section (or the axes), a
// left click on a snap point makes it the insertion point, a right drag turns the section or,
// with Shift, the path arrow, and the wheel zooms. Results are rounded and written back into
// the base's overrides or, without them, into the cross-section's own placement.

#include <sectioncatalog/cwndpresenter.h>

#include <sectionshapes/section.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// A snapped offset keeps the snap point's coordinates, up to noise.
constexpr double kSnapStep = 1e-7;
constexpr unsigned int kShiftFlag = 4;
constexpr unsigned int kCtrlFlag = 8;

using Label = ZEFTSectionPoint::eOffsetLabel;

// Into [0, 360); a tiny negative value would otherwise give 360 itself.
double intoTurn(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

QvGePoint2d turned(QvGePoint2d p, double degrees) {
    p.rotateBy(degrees * kDegToRad);
    return p;
}

// a - b without overflow for any pixel values the caller passes.
CPoint pixelDelta(const CPoint& a, const CPoint& b) {
    auto clampInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    return CPoint(clampInt(static_cast<long long>(a.x) - b.x),
                  clampInt(static_cast<long long>(a.y) - b.y));
}

}  // namespace

double ZEFTCWndPresenter::scrAngle(CPoint v) {
    if (v.y == 0)
        return v.x >= 0 ? 0.0 : 180.0;
    if (v.x == 0)
        return v.y > 0 ? 90.0 : 270.0;
    return std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * kRadToDeg;
}

double ZEFTCWndPresenter::roundValue(double value, double step) {
    // A step of 0 would divide by zero; the value stays as it is.
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(value))
        return value;
    const double rounded =
        value >= 0.0 ? step * std::floor(value / step + 0.5) : step * std::ceil(value / step - 0.5);
    return std::isfinite(rounded) ? rounded : value;
}

double ZEFTCWndPresenter::wheelFactor(short delta) {
    const int magnitude = std::abs(static_cast<int>(delta));
    if (magnitude == 0)
        return 1.0;
    // A fine-resolution wheel sends parts of a notch; a linear factor would fall below 1 for
    // them and zoom the wrong way.
    if (magnitude < 120)
        return std::pow(1.1, magnitude / 120.0);
    return 1.1 * magnitude / 120.0;
}

void ZEFTCWndPresenter::setOffsetPrecision(double step) {
    if (std::isfinite(step))
        m_offsetPrecision = std::fabs(step);
}

void ZEFTCWndPresenter::setAnglePrecision(double step) {
    if (std::isfinite(step))
        m_anglePrecision = std::fabs(step);
}

void ZEFTCWndPresenter::setPathAnglePrecision(double step) {
    if (std::isfinite(step))
        m_pathAnglePrecision = std::fabs(step);
}

bool ZEFTCWndPresenter::setAlternateRotation(bool on) {
    m_alternateRotation = on;
    return true;
}

void ZEFTCWndPresenter::setPathAngle(double degrees) {
    if (std::isfinite(degrees))
        m_pathAngle = degrees;
}

void ZEFTCWndPresenter::setLockAxis(bool on) {
    if (on == m_lockAxis)
        return;
    m_lockAxis = on;
    takeOverPlacement();
    (void)drawSection();
}

void ZEFTCWndPresenter::takeOverPlacement() {
    const ZEFTCrossSection* c = current();
    if (c == nullptr)
        return;
    const double* angleOverride = ZEFTSectionPresenter::m_angle.get();
    m_angle = angleOverride != nullptr ? *angleOverride : c->getAlpha();
    m_offsetPoint = m_offset ? m_offset->getPoint(c, &m_angle) : c->getOffset();
}

void ZEFTCWndPresenter::storeOffset(Label dx, Label dy) {
    if (m_offset) {
        m_offset->setPoint(m_offsetPoint, dx, dy);
        return;
    }
    // Without an override the placement lives in the caller's cross-section, which the base
    // keeps by const pointer; the caller attached it for this editing.
    if (const ZEFTCrossSection* c = current())
        const_cast<ZEFTCrossSection*>(c)->setOffset(m_offsetPoint);
}

void ZEFTCWndPresenter::storeOffset() {
    if (m_offset)
        storeOffset(m_offset->getDxLabel(), m_offset->getDyLabel());
    else
        storeOffset(ZEFTSectionPoint::kOffsetValue, ZEFTSectionPoint::kOffsetValue);
}

void ZEFTCWndPresenter::storeAngle() {
    if (double* angleOverride = ZEFTSectionPresenter::m_angle.get()) {
        *angleOverride = m_angle;
        return;
    }
    if (const ZEFTCrossSection* c = current())
        const_cast<ZEFTCrossSection*>(c)->setAlpha(m_angle);
}

CPoint ZEFTCWndPresenter::rotationCentre() const {
    return m_rotateAboutCentre ? m_centre : PointToPixel(m_offsetPoint);
}

double ZEFTCWndPresenter::turnDelta(CPoint point, double& screenAngle) const {
    screenAngle = scrAngle(pixelDelta(point, rotationCentre()));
    // The section follows the mouse; with the axis locked the axes do.
    return m_lockAxis ? screenAngle - m_previousScreenAngle : m_previousScreenAngle - screenAngle;
}

void ZEFTCWndPresenter::updateClick(CPoint point) {
    if (!m_clickOrSnap)
        return;
    const CPoint d = pixelDelta(point, m_pressPoint);
    m_clickOrSnap =
        std::abs(static_cast<long long>(d.x)) < 2 && std::abs(static_cast<long long>(d.y)) < 2;
}

void ZEFTCWndPresenter::OnLButtonDown(unsigned int /*flags*/, CPoint point) {
    if (!isReady())
        return;
    m_leftPressed = true;
    m_pressPoint = m_lastPoint = point;
    m_clickOrSnap = true;
    takeOverPlacement();
    (void)drawSection();
}

bool ZEFTCWndPresenter::OnMouseMove(unsigned int /*flags*/, CPoint point) {
    if (!m_leftPressed && !m_rightPressed)
        return false;
    // The caller may have detached the cross-section or changed the current one mid-drag.
    if (!isReady())
        return false;
    if (m_leftPressed) {
        takeOverPlacement();
        const CPoint d = pixelDelta(point, m_lastPoint);
        QvGeVector2d v(PixelToDist(d.x), -PixelToDist(d.y));
        if (m_lockAxis) {
            // The axes, not the section, follow the mouse.
            v.rotateBy(m_angle * kDegToRad);
            v = -v;
        }
        m_offsetPoint += v;
        updateClick(point);
        if (m_offset && !m_clickOrSnap)
            m_offset->setLabels(ZEFTSectionPoint::kOffsetValue, ZEFTSectionPoint::kOffsetValue);
        storeOffset();
        m_lastPoint = point;
        (void)drawSection();
        return true;
    }
    if (m_pathMode) {
        const double a = scrAngle(pixelDelta(point, m_centre));
        m_pathAngle = intoTurn(m_pathAngle + m_previousScreenAngle - a);
        m_previousScreenAngle = a;
        (void)drawSection();
        return true;
    }
    takeOverPlacement();
    double a = 0.0;
    const double delta = turnDelta(point, a);
    m_angle = intoTurn(m_angle + delta);
    storeAngle();
    // About the window centre the whole placed section turns; about its own origin the offset
    // stays.
    if (m_rotateAboutCentre)
        m_offsetPoint = turned(m_offsetPoint, delta);
    storeOffset();
    m_previousScreenAngle = a;
    (void)drawSection();
    return true;
}

bool ZEFTCWndPresenter::OnLButtonUp(unsigned int /*flags*/, CPoint point) {
    if (!m_leftPressed)
        return false;
    if (!isReady()) {
        // The button is up whatever happened to the preview; nothing is stored.
        m_leftPressed = false;
        return false;
    }
    const ZEFTCrossSection* c = current();
    takeOverPlacement();
    const double tolerance = PixelToDist(2);
    // The last bit of movement goes in screen direction whether or not the axis is locked.
    const CPoint d = pixelDelta(point, m_lastPoint);
    m_offsetPoint += QvGeVector2d(PixelToDist(d.x), -PixelToDist(d.y));
    updateClick(point);
    Label dx = ZEFTSectionPoint::kOffsetValue, dy = ZEFTSectionPoint::kOffsetValue;
    if (m_clickOrSnap) {
        if (m_offset) {
            dx = m_offset->getDxLabel();
            dy = m_offset->getDyLabel();
        }
        QvGePoint2d p = PixelToPoint(point);
        if (!m_lockAxis)
            p = turned(QvGePoint2d::kOrigin + (p - m_offsetPoint), -m_angle);
        m_clickOrSnap = false;
        ZEFTPointArray snaps;
        if (c->getAllSnapPoints(snaps)) {
            for (int i = 0; i < snaps.length(); ++i) {
                const QvGePoint2d q = snaps[i].getPoint();
                if (std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance) {
                    // The picked point lands on the axis.
                    m_offsetPoint = turned(QvGePoint2d(-q.x, -q.y), m_angle);
                    dx = snaps[i].getDxLabel();
                    dy = snaps[i].getDyLabel();
                    m_clickOrSnap = true;
                    break;
                }
            }
        }
    }
    const double step = m_clickOrSnap ? kSnapStep : m_offsetPrecision;
    m_offsetPoint.x = roundValue(m_offsetPoint.x, step);
    m_offsetPoint.y = roundValue(m_offsetPoint.y, step);
    storeOffset(dx, dy);
    m_lastPoint = point;
    m_leftPressed = false;
    (void)drawSection();
    return true;
}

void ZEFTCWndPresenter::OnRButtonDown(unsigned int flags, CPoint point) {
    if (!isReady())
        return;
    if ((flags & kShiftFlag) != 0) {
        m_pathMode = true;
        m_previousScreenAngle = scrAngle(pixelDelta(point, m_centre));
        m_rightPressed = true;
        (void)drawSection();
        return;
    }
    m_pathMode = false;
    m_rotateAboutCentre = m_alternateRotation != ((flags & kCtrlFlag) != 0);
    takeOverPlacement();
    m_previousScreenAngle = scrAngle(pixelDelta(point, rotationCentre()));
    m_rightPressed = true;
    (void)drawSection();
}

bool ZEFTCWndPresenter::OnRButtonUp(unsigned int /*flags*/, CPoint point) {
    if (!m_rightPressed)
        return false;
    if (!isReady()) {
        m_rightPressed = false;
        m_pathMode = false;
        return false;
    }
    if (m_pathMode) {
        const double a = scrAngle(pixelDelta(point, m_centre));
        double path = intoTurn(m_pathAngle + m_previousScreenAngle - a);
        path = roundValue(path, m_pathAnglePrecision);
        m_pathAngle = path >= 360.0 ? path - 360.0 : path;
        m_previousScreenAngle = a;
    } else {
        takeOverPlacement();
        double a = 0.0;
        double delta = turnDelta(point, a);
        const double unrounded = intoTurn(m_angle + delta);
        double rounded = roundValue(unrounded, m_anglePrecision);
        // The offset turns by what the angle finally turned.
        delta += rounded - unrounded;
        if (rounded >= 360.0)
            rounded -= 360.0;
        m_angle = rounded;
        if (m_rotateAboutCentre)
            m_offsetPoint = turned(m_offsetPoint, delta);
        const double step = m_clickOrSnap ? kSnapStep : m_offsetPrecision;
        m_offsetPoint.x = roundValue(m_offsetPoint.x, step);
        m_offsetPoint.y = roundValue(m_offsetPoint.y, step);
        storeAngle();
        storeOffset();
    }
    (void)drawSection();
    m_rightPressed = false;
    m_pathMode = false;
    return true;
}

void ZEFTCWndPresenter::OnMouseWheel(unsigned int /*flags*/, short delta, CPoint /*point*/) {
    if (!isReady())
        return;
    const double factor = wheelFactor(delta);
    const double zoom = delta > 0 ? m_zoom * factor : m_zoom / factor;
    // A zoom the conversions cannot divide by is never stored.
    const double pixelsPerUnit = m_scale * zoom;
    if (std::isnormal(zoom) && zoom > 0.0 && std::isnormal(pixelsPerUnit))
        m_zoom = zoom;
    (void)drawSection();
}

bool ZEFTCWndPresenter::setOffset(const ZEFTSectionPoint* point, const double* angle) {
    if (!ZEFTSectionPresenter::setOffset(point, angle))
        return false;
    const ZEFTCrossSection* c = current();
    const bool aboutCentre = m_alternateRotation != (GetKeyState(VK_CONTROL) < 0);
    const double* angleOverride = ZEFTSectionPresenter::m_angle.get();
    const double newAngle =
        angleOverride != nullptr ? *angleOverride : (c != nullptr ? c->getAlpha() : 0.0);
    if (m_offset)
        m_offsetPoint = m_offset->getPoint(c, &m_angle);
    else if (c != nullptr)
        m_offsetPoint = c->getOffset();
    const double step = m_clickOrSnap ? kSnapStep : m_offsetPrecision;
    const bool turn = aboutCentre && newAngle != m_angle;
    if (turn)
        m_offsetPoint = turned(m_offsetPoint, newAngle - m_angle);
    m_offsetPoint.x = roundValue(m_offsetPoint.x, step);
    m_offsetPoint.y = roundValue(m_offsetPoint.y, step);
    // Only a turned offset is written back; otherwise the rounding is for the display.
    if (turn)
        storeOffset();
    m_angle = newAngle;
    (void)drawSection();
    return true;
}

bool ZEFTCWndPresenter::initOffset(const ZEFTSectionPoint& point, double angle) {
    if (!ZEFTSectionPresenter::setOffset(&point, &angle))
        return false;
    const ZEFTCrossSection* c = current();
    const bool labelled = m_offset->getDxLabel() != ZEFTSectionPoint::kOffsetValue &&
                          m_offset->getDyLabel() != ZEFTSectionPoint::kOffsetValue;
    m_offsetPoint = m_offset->getPoint(c, &m_angle);
    if (labelled && angle != m_angle) {
        m_offsetPoint = turned(m_offsetPoint, angle - m_angle);
        const double step = m_clickOrSnap ? kSnapStep : m_offsetPrecision;
        m_offsetPoint.x = roundValue(m_offsetPoint.x, step);
        m_offsetPoint.y = roundValue(m_offsetPoint.y, step);
        storeOffset();
    }
    m_angle = angle;
    (void)drawSection();
    return true;
}
