// Dimension lines of the section preview: linear dimensions with extension lines and texts
// along the line, radial dimensions as a leader with a horizontal shoulder.

#include <sectioncatalog/cwndpresenter.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angle of a vector in [0, 2 pi).
double directionOf(const QvGeVector2d& v) {
    double a = std::atan2(v.y, v.x);
    if (a < 0.0)
        a += 2.0 * kPi;
    return a;
}

// A font of the paint's set selected for a scope and, on every way out, deselected.
class DimFont {
  public:
    DimFont(CDC* dc, ZEFTCWndPresenter::DimFonts& fonts, int tenths) : m_dc(dc) {
        if (CFont* font = fonts.get(tenths))
            m_previous = m_dc->SelectObject(font);
    }
    ~DimFont() { release(); }
    DimFont(const DimFont&) = delete;
    DimFont& operator=(const DimFont&) = delete;
    bool ok() const { return m_previous != nullptr; }
    void release() {
        if (m_previous != nullptr)
            m_dc->SelectObject(m_previous);
        m_previous = nullptr;
    }

  private:
    CDC* m_dc;
    CFont* m_previous = nullptr;
};

struct TextSizes {
    CSize value, desc;
    int w = 0, h = 0;
};

TextSizes measure(CDC* dc, const ZEFTSectionDimLine& line) {
    TextSizes t;
    t.value = dc->GetTextExtent(line.getValueString(),
                                static_cast<int>(std::wcslen(line.getValueString())));
    t.desc = dc->GetTextExtent(line.getDescString(),
                               static_cast<int>(std::wcslen(line.getDescString())));
    t.w = std::max(t.value.cx, t.desc.cx);
    t.h = std::max(t.value.cy, t.desc.cy);
    return t;
}

}  // namespace

int ZEFTCWndPresenter::dimTextAngle(const ZEFTSectionDimLine& line) {
    const QvGeVector2d d = line.getValueDir() == ZEFTSectionDimLine::kDirUp
                               ? line.getEndPoint() - line.getBeginPoint()
                               : line.getBeginPoint() - line.getEndPoint();
    return static_cast<int>(directionOf(d) * 1800.0 / kPi) % 3600;
}

CFont* ZEFTCWndPresenter::DimFonts::get(int tenths) {
    for (auto& [angle, font] : m_fonts)
        if (angle == tenths)
            return font.get();
    LOGFONT lf{};
    lf.lfHeight = tenths != 0 ? 11 : 12;
    lf.lfEscapement = lf.lfOrientation = tenths;
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&lf))
        return nullptr;
    m_fonts.emplace_back(tenths, std::move(font));
    return m_fonts.back().second.get();
}

bool ZEFTCWndPresenter::DimFonts::prepare(const ZEFTSectionDimLine& line) {
    if ((line.getBeginPoint() - line.getEndPoint()).isZeroLength())
        return true;  // skipped when drawn
    if (get(dimTextAngle(line)) == nullptr)
        return false;
    // A radial line may put its texts on a horizontal shoulder.
    return line.getDimLineType() == ZEFTSectionDimLine::kLinear || get(0) != nullptr;
}

void ZEFTCWndPresenter::DrawDimLine(CPaintDC* dc, ZEFTSectionDimLine& line, DimFonts* fonts) const {
    // Fonts of this line alone when the paint has none: made here, deleted on return.
    DimFonts own;
    DimFonts* use = fonts != nullptr ? fonts : &own;
    if (line.getDimLineType() != ZEFTSectionDimLine::kLinear)
        DrawRadialDimLine(dc, line, use);
    else
        DrawLinearDimLine(dc, line, use);
}

void ZEFTCWndPresenter::DrawLinearDimLine(CPaintDC* dc, ZEFTSectionDimLine& line,
                                          DimFonts* fonts) const {
    DimFonts own;
    if (fonts == nullptr)
        fonts = &own;
    const QvGePoint2d b = line.getBeginPoint(), e = line.getEndPoint();
    QvGeVector2d d = b - e;
    if (d.isZeroLength())
        return;  // no direction to measure along
    QvGeVector2d u = d;
    u.normalize();
    const QvGeVector2d n(-u.y, u.x);
    const QvGeVector2d bigN = n * line.getLength();
    const QvGePoint2d b1 = b + bigN, e1 = e + bigN;

    const DimFont font(dc, *fonts, dimTextAngle(line));
    if (!font.ok())
        return;
    const TextSizes t = measure(dc, line);
    const int lineLength = DistToPixel(d.length());
    if (line.getTextAlign() == ZEFTSectionDimLine::kAlignAuto)
        line.setTextAlign(t.w > lineLength - 2 * m_arrowLength ? ZEFTSectionDimLine::kAlignOut1
                                                               : ZEFTSectionDimLine::kAlignIn);
    const QvGeVector2d up = n * PixelToDist(-t.h - 1);
    const QvGeVector2d down = n * PixelToDist(1);
    const bool valueAbove = line.getValuePos() == ZEFTSectionDimLine::kValueAbove;
    const bool fromBegin = line.getValueDir() == ZEFTSectionDimLine::kDirUp;
    QvGePoint2d p1, p2, valueAt, descAt;
    auto placeTexts = [&](const QvGePoint2d& s, const QvGePoint2d& rr, const QvGeVector2d& aV,
                          const QvGeVector2d& aT) {
        if (fromBegin) {
            valueAt = s + aV + (valueAbove ? up : down);
            descAt = s + aT + (valueAbove ? down : up);
        } else {
            valueAt = rr - aV - (valueAbove ? up : down);
            descAt = rr - aT - (valueAbove ? down : up);
        }
    };
    if (line.getTextAlign() == ZEFTSectionDimLine::kAlignIn) {
        const QvGeVector2d aV = u * PixelToDist(t.value.cx - lineLength) * 0.5;
        const QvGeVector2d aT = u * PixelToDist(t.desc.cx - lineLength) * 0.5;
        p1 = b1;
        p2 = e1;
        placeTexts(b1, e1, aV, aT);
    } else {
        const QvGeVector2d aV = u * PixelToDist(t.value.cx - t.w) * 0.5;
        const QvGeVector2d aT = u * PixelToDist(t.desc.cx - t.w) * 0.5;
        const QvGeVector2d g = u * PixelToDist(m_arrowLength + 2);
        p1 = b1 + g;
        p2 = e1 - g;
        QvGePoint2d s, rr;
        if (line.getTextAlign() == ZEFTSectionDimLine::kAlignOut1) {
            rr = p1;
            p1 = p1 + u * PixelToDist(t.w);
            s = p1;
        } else {
            s = p2;
            p2 = p2 - u * PixelToDist(t.w);
            rr = p2;
        }
        d = e - b;
        placeTexts(s, rr, aV, aT);
    }
    const COLORREF previous = dc->SetTextColor(m_colors[6]);
    if (getVisible(cwndDimValues)) {
        const CPoint q = PointToPixel(valueAt);
        dc->TextOut(q.x, q.y, line.getValueString(),
                    static_cast<int>(std::wcslen(line.getValueString())));
    }
    dc->SetTextColor(m_colors[7]);
    if (getVisible(cwndDimDescriptions)) {
        const CPoint q = PointToPixel(descAt);
        dc->TextOut(q.x, q.y, line.getDescString(),
                    static_cast<int>(std::wcslen(line.getDescString())));
    }
    dc->SetTextColor(previous);
    dc->MoveTo(PointToPixel(p1));
    DrawLine(dc, p2);
    DrawArrow(dc, b1, -d);
    DrawArrow(dc, e1, d);
    const int lp = DistToPixel(bigN.length());
    if (lp != 0) {
        const QvGeVector2d x = bigN * (static_cast<double>(m_extensionOvershoot) / lp);
        dc->MoveTo(PointToPixel(b));
        DrawLine(dc, b1 + x);
        dc->MoveTo(PointToPixel(e));
        DrawLine(dc, e1 + x);
    }
}

void ZEFTCWndPresenter::DrawRadialDimLine(CPaintDC* dc, ZEFTSectionDimLine& line,
                                          DimFonts* fonts) const {
    DimFonts own;
    if (fonts == nullptr)
        fonts = &own;
    const QvGePoint2d b = line.getBeginPoint(), e = line.getEndPoint();
    QvGeVector2d d = b - e;
    if (d.isZeroLength())
        return;
    QvGeVector2d u = d;
    u.normalize();
    TextSizes t;
    {
        DimFont font(dc, *fonts, dimTextAngle(line));
        if (!font.ok())
            return;
        t = measure(dc, line);
        if (line.getTextAlign() == ZEFTSectionDimLine::kAlignAuto)
            line.setTextAlign(t.w > DistToPixel(d.length()) - 2 * m_arrowLength
                                  ? ZEFTSectionDimLine::kAlignOut1
                                  : ZEFTSectionDimLine::kAlignIn);
        if (line.getTextAlign() == ZEFTSectionDimLine::kAlignIn) {
            font.release();
            line.setLength(0.0);
            DrawLinearDimLine(dc, line, fonts);
            return;
        }
    }
    // Horizontal texts on the shoulder.
    const DimFont font(dc, *fonts, 0);
    if (!font.ok())
        return;
    t = measure(dc, line);
    const double len = line.getLength();
    double g = PixelToDist(m_arrowLength + 2);
    QvGePoint2d bp = b, ep = e;
    if (len >= 0.0) {
        g = len;
    } else {
        bp = bp + u * g;
        ep = ep - u * g;
        g = std::max(g, -len);
    }
    const QvGeVector2d w = u * g;
    CPoint q;
    int slotLeft = 0, slotRight = 0;
    const int align = line.getTextAlign();
    if (align == ZEFTSectionDimLine::kAlignOut1) {
        dc->MoveTo(PointToPixel(ep));
        bp = bp + w;
        q = PointToPixel(bp);
        dc->LineTo(q);
        const bool left = e.x > b.x;
        slotLeft = left ? q.x - t.w : q.x;
        slotRight = left ? q.x : q.x + t.w;
    } else {
        dc->MoveTo(PointToPixel(bp));
        ep = ep - w;
        q = PointToPixel(ep);
        dc->LineTo(q);
        const bool left = e.x <= b.x;
        slotLeft = left ? q.x - t.w : q.x;
        slotRight = left ? q.x : q.x + t.w;
    }
    // The shoulder.
    dc->LineTo(slotLeft == q.x ? slotRight : slotLeft, q.y);
    if (len < 0.0)
        d = e - b;
    if (len == 0.0) {
        if (align == ZEFTSectionDimLine::kAlignOut2)
            DrawArrow(dc, b, -d);
        else
            DrawArrow(dc, e, d);
    } else {
        DrawArrow(dc, b, -d);
        DrawArrow(dc, e, d);
    }
    const int xm = (slotLeft + slotRight) >> 1;
    const bool valueAbove = line.getValuePos() == ZEFTSectionDimLine::kValueAbove;
    const int valueTop = valueAbove ? q.y - (t.value.cy + 1) : q.y + 1;
    const int descTop = valueAbove ? q.y + 1 : q.y - (t.desc.cy + 1);
    const COLORREF previous = dc->SetTextColor(m_colors[6]);
    if (getVisible(cwndDimValues))
        dc->TextOut(xm - (t.value.cx >> 1), valueTop, line.getValueString(),
                    static_cast<int>(std::wcslen(line.getValueString())));
    dc->SetTextColor(m_colors[7]);
    if (getVisible(cwndDimDescriptions))
        dc->TextOut(xm - (t.desc.cx >> 1), descTop, line.getDescString(),
                    static_cast<int>(std::wcslen(line.getDescString())));
    dc->SetTextColor(previous);
}
