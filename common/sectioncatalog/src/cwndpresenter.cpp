// The section preview: set-up, coordinate conversions and the paint of all layers.

#include <sectioncatalog/cwndpresenter.h>

#include <qvhost/dbents.h>
#include <qvhost/dbhatch.h>
#include <qvhost/gearc2d.h>
#include <qvhost/gelinear2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/qved.h>
#include <sectionshapes/section.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;
// Pixel coordinates stay well inside int so that sums of a few of them cannot overflow.
constexpr double kPixelLimit = 1 << 28;

constexpr COLORREF kDefaultColors[ZEFTCWndPresenter::kNumColors] = {
    RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0),     RGB(128, 0, 128), RGB(128, 0, 0),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(0, 128, 128), RGB(0, 255, 0),   RGB(255, 0, 0)};

int slotOf(unsigned int element) {
    for (int slot = 0; slot < ZEFTCWndPresenter::kNumColors; ++slot)
        if (element == (1u << slot))
            return slot;
    return -1;
}

// Selects an object for a scope and selects the previous one back.
template <class T>
class Selected {
  public:
    Selected(CDC* dc, T* object) : m_dc(dc), m_previous(dc->SelectObject(object)) {}
    ~Selected() {
        if (m_previous != nullptr)
            m_dc->SelectObject(m_previous);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    CDC* m_dc;
    T* m_previous;
};

// Puts the drawing's user coordinate system back on every way out.
class UcsRestorer {
  public:
    UcsRestorer() { m_saved = qvdbUcsMatrix(m_matrix) == Vstr::eOk; }
    ~UcsRestorer() {
        if (m_saved)
            (void)qvedSetCurrentUCS(m_matrix);
    }
    UcsRestorer(const UcsRestorer&) = delete;
    UcsRestorer& operator=(const UcsRestorer&) = delete;

  private:
    QvGeMatrix3d m_matrix;
    bool m_saved = false;
};

}  // namespace

ZEFTCWndPresenter::ZEFTCWndPresenter() {
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), m_colors);
    m_rotateAboutCentre = m_alternateRotation;
}

ZEFTCWndPresenter::ZEFTCWndPresenter(const ZEFTCWndPresenter& other) : ZEFTSectionPresenter(other) {
    *this = other;
    m_window = nullptr;
    m_clickOrSnap = false;
    m_rotateAboutCentre = m_alternateRotation;
}

ZEFTCWndPresenter& ZEFTCWndPresenter::operator=(const ZEFTCWndPresenter& other) {
    if (this == &other)
        return *this;
    ZEFTSectionPresenter::operator=(other);
    std::copy(std::begin(other.m_margins), std::end(other.m_margins), m_margins);
    std::copy(std::begin(other.m_colors), std::end(other.m_colors), m_colors);
    m_visibility = other.m_visibility;
    m_lockAxis = other.m_lockAxis;
    m_alternateRotation = other.m_alternateRotation;
    m_pathMode = other.m_pathMode;
    m_offsetPoint = other.m_offsetPoint;
    m_angle = other.m_angle;
    m_pathAngle = other.m_pathAngle;
    m_offsetPrecision = other.m_offsetPrecision;
    m_anglePrecision = other.m_anglePrecision;
    m_pathAnglePrecision = other.m_pathAnglePrecision;
    m_hatchType = other.m_hatchType;
    m_hatchAngle = other.m_hatchAngle;
    m_currentSection = other.m_currentSection;
    m_minWidth = other.m_minWidth;
    m_minHeight = other.m_minHeight;
    // A fresh interaction.
    m_leftPressed = m_rightPressed = false;
    m_lastPoint = CPoint(0, 0);
    m_previousScreenAngle = 0.0;
    m_zoom = 1.0;
    return *this;
}

ZEFTCWndPresenter::~ZEFTCWndPresenter() = default;

bool ZEFTCWndPresenter::setCurrentSection(unsigned int index) {
    if (index >= static_cast<unsigned int>(numSections()))
        return false;
    m_currentSection = static_cast<int>(index);
    return true;
}

bool ZEFTCWndPresenter::defineMargins(double left, double top, double right, double bottom) {
    for (double m : {left, top, right, bottom})
        if (!(m >= 0.0) || !std::isfinite(m))
            return false;
    if (left + right >= 1.0 || top + bottom >= 1.0)
        return false;
    m_margins[0] = left;
    m_margins[1] = right;
    m_margins[2] = top;
    m_margins[3] = bottom;
    return true;
}

void ZEFTCWndPresenter::getMargins(double& left, double& top, double& right, double& bottom) const {
    left = m_margins[0];
    right = m_margins[1];
    top = m_margins[2];
    bottom = m_margins[3];
}

bool ZEFTCWndPresenter::setColor(cwndElement element, unsigned long color) {
    const int slot = slotOf(element);
    if (slot < 0)
        return false;
    m_colors[slot] = static_cast<COLORREF>(color & 0xffffff);
    return true;
}

bool ZEFTCWndPresenter::getColor(cwndElement element, unsigned long& color) const {
    const int slot = slotOf(element);
    if (slot < 0)
        return false;
    color = m_colors[slot];
    return true;
}

bool ZEFTCWndPresenter::setVisible(unsigned int mask, bool visible) {
    m_visibility &= ~mask;
    if (visible)
        m_visibility |= mask;
    return true;
}

bool ZEFTCWndPresenter::setHatchType(int type) {
    m_hatchType = (type >= 0 && type <= 5) ? type : -1;
    (void)drawSection();
    return true;
}

bool ZEFTCWndPresenter::setHatchAngle(double degrees) {
    if (std::isfinite(degrees)) {
        double a = std::fmod(degrees, 180.0);
        if (a < 0.0)
            a += 180.0;
        m_hatchAngle = a >= 180.0 ? 0.0 : a;
    }
    (void)drawSection();
    return true;
}

int ZEFTCWndPresenter::toPixel(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

CPoint ZEFTCWndPresenter::PointToPixel(const QvGePoint2d& p) const {
    const double f = m_scale * m_zoom;
    return CPoint(toPixel(toPixel(std::floor(p.x * f + 0.5)) + static_cast<double>(m_centre.x)),
                  toPixel(toPixel(std::floor(-p.y * f + 0.5)) + static_cast<double>(m_centre.y)));
}

QvGePoint2d ZEFTCWndPresenter::PixelToPoint(const CPoint& q) const {
    const double f = m_scale * m_zoom;
    return QvGePoint2d((q.x - m_centre.x) / f, (m_centre.y - q.y) / f);
}

int ZEFTCWndPresenter::DistToPixel(double d) const {
    return toPixel(std::floor(d * m_scale * m_zoom + 0.5));
}

double ZEFTCWndPresenter::PixelToDist(int n) const {
    return n / (m_scale * m_zoom);
}

double ZEFTCWndPresenter::hatchLineAngle(bool& crossed) const {
    crossed = m_hatchType == 4 || m_hatchType == 5;
    switch (m_hatchType) {
        case 0:
        case 4:
            return 0.0;
        case 1:
            return 90.0;
        case 2:
        case 5:
            return 45.0;
        case 3:
            return 135.0;
        default:
            return 180.0 - m_hatchAngle;
    }
}

double ZEFTCWndPresenter::hatchSpacing(double angleDeg) {
    double a = std::fmod(angleDeg, 90.0);
    if (a < 0.0)
        a += 90.0;
    if (a > 45.0)
        a = 90.0 - a;
    return 8.0 * std::cos(a * kDegToRad);
}

const ZEFTCrossSection* ZEFTCWndPresenter::current() const {
    if (m_currentSection < 0 || m_currentSection >= numSections())
        return nullptr;
    return sectionAt(m_currentSection);
}

QvGeMatrix2d ZEFTCWndPresenter::placement() const {
    return QvGeMatrix2d::translation(m_offsetPoint.asVector()) *
           QvGeMatrix2d::rotation(m_angle * kDegToRad);
}

QvGePoint2d ZEFTCWndPresenter::throughInversePlacement(const CPoint& q) const {
    return placement().inverse() * PixelToPoint(q);
}

void ZEFTCWndPresenter::DrawLine(CPaintDC* dc, const QvGePoint2d& p) const {
    dc->LineTo(PointToPixel(p));
}

void ZEFTCWndPresenter::DrawArc(CPaintDC* dc, const QvGeCircArc2d& arc) const {
    const double sweep = arc.endAng() - arc.startAng();
    if (!std::isfinite(sweep))
        return;
    const int n = static_cast<int>(std::min(std::fabs(sweep) * 32.0 / kPi, 1e6)) + 1;
    double step = sweep / n;
    if (arc.isClockWise())
        step = -step;
    QvGePoint2d p = arc.startPoint();
    const QvGePoint2d centre = arc.center();
    for (int i = 0; i < n; ++i) {
        p.rotateBy(step, centre);
        DrawLine(dc, p);
    }
}

void ZEFTCWndPresenter::DrawContour(CPaintDC* dc, const ZEFTContour& contour) const {
    QvDbPolyline polyline;
    if (!contour.getPolyline(polyline) || polyline.numVerts() == 0)
        return;
    QvGePoint2d first;
    (void)polyline.getPointAt(0, first);
    dc->MoveTo(PointToPixel(first));
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        switch (polyline.segType(i)) {
            case QvDbPolyline::kLine: {
                QvGeLineSeg2d segment;
                if (polyline.getLineSegAt(i, segment) == Vstr::eOk)
                    DrawLine(dc, segment.endPoint());
                break;
            }
            case QvDbPolyline::kArc: {
                QvGeCircArc2d arc;
                if (polyline.getArcSegAt(i, arc) == Vstr::eOk)
                    DrawArc(dc, arc);
                break;
            }
            case QvDbPolyline::kPoint: {
                QvGePoint2d p;
                if (polyline.getPointAt(i, p) == Vstr::eOk)
                    DrawLine(dc, p);
                break;
            }
            default:
                break;
        }
    }
}

void ZEFTCWndPresenter::DrawPoint(CPaintDC* dc, const QvGePoint2d& p) const {
    const CPoint q = PointToPixel(p);
    dc->Rectangle(q.x - 1, q.y - 1, q.x + 2, q.y + 2);
    dc->MoveTo(q.x - 2, q.y - 2);
    dc->LineTo(q.x + 3, q.y + 3);
    dc->MoveTo(q.x - 2, q.y + 2);
    dc->LineTo(q.x + 3, q.y - 3);
}

void ZEFTCWndPresenter::DrawArrow(CPaintDC* dc, const QvGePoint2d& tip,
                                  const QvGeVector2d& dir) const {
    if (dir.isZeroLength())
        return;
    QvGeVector2d v = dir;
    v.normalize();
    v *= PixelToDist(m_arrowLength);
    QvGeVector2d a = v, b = v;
    a.rotateBy(m_arrowAngle);
    b.rotateBy(-m_arrowAngle);
    dc->MoveTo(PointToPixel(tip + a));
    DrawLine(dc, tip);
    DrawLine(dc, tip + b);
    DrawLine(dc, tip);
}

bool ZEFTCWndPresenter::FillSection(CPaintDC* dc, const ZEFTSection& section) const {
    QvDbHatch hatch;
    for (int i = 0; i < section.numContours(); ++i) {
        ZEFTContour contour;
        QvDbPolyline polyline;
        if (!section.getContourAt(i, contour) || !contour.getPolyline(polyline))
            continue;
        QvGePoint2dArray vertices;
        QvGeDoubleArray bulges;
        for (unsigned int k = 0; k < polyline.numVerts(); ++k) {
            QvGePoint2d p;
            double bulge = 0.0;
            if (polyline.getPointAt(k, p) != Vstr::eOk ||
                polyline.getBulgeAt(k, bulge) != Vstr::eOk)
                break;
            const CPoint q = PointToPixel(p);
            vertices.append(QvGePoint2d(q.x, q.y));
            // The y flip turns every arc the other way.
            bulges.append(-bulge);
        }
        if (vertices.isEmpty())
            continue;
        (void)hatch.appendLoop(contour.getIsHole() ? QvDbHatch::kDefault : QvDbHatch::kExternal,
                               vertices, bulges);
    }
    if (hatch.numLoops() == 0)
        return true;
    bool crossed = false;
    const double angle = hatchLineAngle(crossed);
    (void)hatch.setHatchStyle(QvDbHatch::kNormal);
    {
        // The pattern is laid out in pixels, not in the user's coordinate system.
        const UcsRestorer restore;
        if (qvedSetCurrentUCS(QvGeMatrix3d::kIdentity) != Vstr::eOk)
            return true;
        (void)hatch.setPatternSpace(hatchSpacing(angle));
        (void)hatch.setPatternAngle(angle * kDegToRad);
        (void)hatch.setPatternDouble(crossed);
        (void)hatch.setPattern(QvDbHatch::kUserDefined, L"");
        (void)hatch.evaluateHatch();
    }
    QvGePoint2dArray starts, ends;
    if (hatch.getHatchLineData(starts, ends) != Vstr::eOk)
        return true;
    const int n = std::min(starts.length(), ends.length());
    for (int i = 0; i < n; ++i) {
        dc->MoveTo(toPixel(std::floor(starts[i].x + 0.5)), toPixel(std::floor(starts[i].y + 0.5)));
        dc->LineTo(toPixel(std::floor(ends[i].x + 0.5)), toPixel(std::floor(ends[i].y + 0.5)));
    }
    return true;
}

bool ZEFTCWndPresenter::drawSection() {
    if (m_window == nullptr)
        return false;
    CRect r;
    m_window->GetClientRect(&r);
    m_window->InvalidateRect(&r, FALSE);
    CPaintDC dc(m_window);
    dc.SetBkColor(m_colors[0]);
    dc.SetBkMode(TRANSPARENT);
    CRgn clip;
    if (!clip.CreateRectRgn(r.left, r.top, r.right, r.bottom))
        return false;
    dc.SelectClipRgn(&clip);
    CBrush background;
    if (!background.CreateSolidBrush(m_colors[0]))
        return false;
    dc.FillRect(&r, &background);

    const ZEFTCrossSection* section = current();
    if (section == nullptr)
        return false;
    const int w = r.Width(), h = r.Height();
    CRect area(r.left + static_cast<int>(w * m_margins[0]),
               r.top + static_cast<int>(h * m_margins[2]),
               r.right - static_cast<int>(w * m_margins[1]),
               r.bottom - static_cast<int>(h * m_margins[3]));
    if (area.Width() < m_minWidth || area.Height() < m_minHeight)
        return false;
    m_centre = CPoint((area.left + area.right) >> 1, (area.top + area.bottom) >> 1);

    QvGePoint2d upper, lower;
    section->getBoundaries(upper, lower);
    if (!(upper.x > lower.x) || !(upper.y > lower.y))
        return false;
    lower.x = std::min(lower.x, m_offsetPoint.x);
    lower.y = std::min(lower.y, m_offsetPoint.y);
    upper.x = std::max(upper.x, m_offsetPoint.x);
    upper.y = std::max(upper.y, m_offsetPoint.y);
    const double scale =
        std::min(0.5 * area.Width() / std::max(std::fabs(upper.x), std::fabs(lower.x)),
                 0.5 * area.Height() / std::max(std::fabs(upper.y), std::fabs(lower.y)));
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(scale * m_zoom))
        return false;
    m_scale = scale;
    const QvGeMatrix2d m = placement();
    QvGeMatrix2d inverse;
    const bool invertible = m.inverse(inverse);

    // Everything that can fail is made before the first layer, so that a failure leaves only the
    // background: a pen for each visible layer and the fonts of the dimension texts.
    constexpr unsigned int kLayers[] = {cwndExtents, cwndFill,     cwndContours,  cwndPathDirection,
                                        cwndAxes,    cwndDimLines, cwndSnapPoints};
    ZEFTDimLineArray dimLines;
    if (!section->getAllDimLines(dimLines))
        dimLines.setLogicalLength(0);
    CPen pens[kNumColors];
    for (unsigned int element : kLayers) {
        // Without dimension lines that layer draws nothing and needs no pen.
        if (!getVisible(element) || (element == cwndDimLines && dimLines.length() == 0))
            continue;
        if (!pens[slotOf(element)].CreatePen(PS_SOLID, 1, m_colors[slotOf(element)]))
            return false;
    }
    DimFonts fonts;
    if (getVisible(cwndDimLines))
        for (int i = 0; i < dimLines.length(); ++i) {
            if (!m_lockAxis)
                dimLines[i].transformBy(m);
            if (!fonts.prepare(dimLines[i]))
                return false;
        }

    // Runs one layer with its pen selected.
    auto layer = [&](unsigned int element, auto&& draw) {
        if (!getVisible(element))
            return;
        const Selected<CPen> selected(&dc, &pens[slotOf(element)]);
        draw();
    };
    auto viaModel = [&](const CPoint& q) {
        return (m_lockAxis && invertible) ? PointToPixel(inverse * PixelToPoint(q)) : q;
    };
    // Copies of the sections, placed unless the axes move instead.
    auto forEachSection = [&](auto&& draw) {
        for (int i = 0; i < section->numSections(); ++i) {
            ZEFTSection s;
            if (!section->getSectionAt(i, s))
                continue;
            if (!m_lockAxis)
                s.transformBy(m);
            draw(s);
        }
    };

    layer(cwndExtents, [&] {
        const Selected<CBrush> brush(&dc, &background);
        const CPoint hi = PointToPixel(upper), lo = PointToPixel(lower);
        dc.Rectangle(lo.x, hi.y, hi.x + 1, lo.y + 1);
    });
    layer(cwndFill,
          [&] { forEachSection([&](const ZEFTSection& s) { (void)FillSection(&dc, s); }); });
    layer(cwndContours, [&] {
        forEachSection([&](const ZEFTSection& s) {
            for (int k = 0; k < s.numContours(); ++k) {
                ZEFTContour contour;
                if (s.getContourAt(k, contour))
                    DrawContour(&dc, contour);
            }
        });
    });
    layer(cwndPathDirection, [&] {
        const int my = (r.top + r.bottom) / 2;
        CPoint p[4] = {CPoint(r.left, my), CPoint(r.right, my), CPoint(r.right - 10, my - 3),
                       CPoint(r.right - 10, my + 3)};
        for (CPoint& q : p) {
            QvGePoint2d model = PixelToPoint(q);
            model.rotateBy(m_pathAngle * kDegToRad);
            q = viaModel(PointToPixel(model));
        }
        dc.MoveTo(p[0]);
        dc.LineTo(p[1]);
        dc.LineTo(p[2]);
        dc.MoveTo(p[1]);
        dc.LineTo(p[3]);
    });
    layer(cwndAxes, [&] {
        const int mx = (area.left + area.right) / 2, my = (area.top + area.bottom) / 2;
        CPoint p[8] = {CPoint(area.left, my),           CPoint(area.right, my),
                       CPoint(area.right - 10, my - 3), CPoint(area.right - 10, my + 3),
                       CPoint(mx, area.bottom),         CPoint(mx, area.top),
                       CPoint(mx - 3, area.top + 10),   CPoint(mx + 3, area.top + 10)};
        for (CPoint& q : p) q = viaModel(q);
        for (int k = 0; k < 8; k += 4) {
            dc.MoveTo(p[k]);
            dc.LineTo(p[k + 1]);
            dc.LineTo(p[k + 2]);
            dc.MoveTo(p[k + 1]);
            dc.LineTo(p[k + 3]);
        }
    });
    if (dimLines.length() > 0)
        layer(cwndDimLines, [&] {
            for (int i = 0; i < dimLines.length(); ++i) DrawDimLine(&dc, dimLines[i], &fonts);
        });
    ZEFTPointArray snapPoints;
    if (section->getAllSnapPoints(snapPoints))
        layer(cwndSnapPoints, [&] {
            for (int i = 0; i < snapPoints.length(); ++i) {
                ZEFTSectionPoint point = snapPoints[i];
                if (!m_lockAxis)
                    point.transformBy(m);
                DrawPoint(&dc, point.getPoint());
            }
        });
    return true;
}
