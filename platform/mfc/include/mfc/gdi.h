#pragma once
// GDI values and objects of the headless drawing surface: colours, points, rectangles, sizes,
// pens, brushes, fonts and rectangular regions. Objects hold their description only; nothing
// is drawn until a device context records a call (dc.h).

#include <win/types.h>

#include <cstdint>
#include <string>

using COLORREF = DWORD;
using SHORT = std::int16_t;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xff);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xff);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xff);
}

// Pen styles; the surface draws PS_NULL as nothing and every other style as a solid line.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Region kinds answered by SelectClipRgn.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;  // tenths of a degree, counter-clockwise
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTW;

class CPoint : public POINT {
  public:
    CPoint() = default;
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(const POINT& p) : POINT(p) {}
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    CPoint operator-() const { return {-x, -y}; }
    CPoint& operator+=(const CPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    CPoint& operator-=(const CPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CSize : public SIZE {
  public:
    CSize() = default;
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

// Right and bottom are exclusive, as in GDI.
class CRect : public RECT {
  public:
    CRect() = default;
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(const POINT& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // Smallest rectangle holding both; an empty one adds nothing.
    void UnionRect(const RECT& a, const RECT& b);
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

namespace mfc {

// What a device context keeps of a selected pen, brush or font.
struct PenInfo {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
};
struct BrushInfo {
    bool hollow = false;
    COLORREF color = RGB(255, 255, 255);
};
struct FontInfo {
    int height = 0;  // as given: negative means character height, 0 the default
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    std::wstring face;
};

enum class GdiKind { kPen, kBrush, kFont, kRegion };

// Tests: the creation of the next object of this kind fails after `skip` more succeed. Each
// call arms one failure per kind; clearGdiFailures disarms them all.
void failNextCreation(GdiKind kind, int skip = 0);
void clearGdiFailures();
// Whether a creation of this kind may go ahead (used by the objects; counts down the failure).
bool creationAllowed(GdiKind kind);

// The fixed text metric: advance of one character of any face at a character height of
// `height` pixels (the absolute LOGFONT height; 0 means 16). Advances are in thousandths of the
// height, each rounded half up to whole pixels, the same on every machine:
//   250  i j l . , : ; ! | ' I
//   278  the space and the tab
//   333  f r t ( ) [ ] { } / \ - "
//   556  digits, other lower-case letters and other ASCII signs (also the default)
//   667  upper-case letters other than I, M, W
//   833  m w M W @ %
//   1000 characters from U+2E80 on (ideographs and wide forms)
// Control characters advance 0. A text's extent is the sum of its advances by the height.
int textAdvanceUnits(wchar_t c);
int charAdvance(wchar_t c, int height);
int effectiveFontHeight(int lfHeight);
SIZE textExtent(const wchar_t* text, int count, int lfHeight);

}  // namespace mfc

class CGdiObject {
  public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() = default;
    // Non-null once created, null again after DeleteObject.
    void* GetSafeHandle() const { return m_created ? const_cast<CGdiObject*>(this) : nullptr; }
    BOOL DeleteObject();

  protected:
    bool m_created = false;
};

class CPen : public CGdiObject {
    friend class CDC;  // its default objects need no creation

  public:
    CPen() = default;
    [[nodiscard]] BOOL CreatePen(int style, int width, COLORREF color);
    const mfc::PenInfo& info() const { return m_info; }

  private:
    mfc::PenInfo m_info;
};

class CBrush : public CGdiObject {
    friend class CDC;  // its default objects need no creation

  public:
    CBrush() = default;
    [[nodiscard]] BOOL CreateSolidBrush(COLORREF color);
    const mfc::BrushInfo& info() const { return m_info; }

  private:
    mfc::BrushInfo m_info;
};

class CFont : public CGdiObject {
    friend class CDC;  // its default objects need no creation

  public:
    CFont() = default;
    [[nodiscard]] BOOL CreateFontIndirect(const LOGFONTW* font);
    const mfc::FontInfo& info() const { return m_info; }

  private:
    mfc::FontInfo m_info;
};

class CRgn : public CGdiObject {
  public:
    CRgn() = default;
    [[nodiscard]] BOOL CreateRectRgn(int left, int top, int right, int bottom);
    const CRect& rect() const { return m_rect; }

  private:
    CRect m_rect;
};
