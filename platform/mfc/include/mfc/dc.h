#pragma once
// The recording device context: every call is kept, in order, with the state it ran under
// (selected pen, brush and font, text colours, background mode, clip rectangle). Tests read
// the recording; writeSvg (svg.h) turns it into a picture.

#include <mfc/gdi.h>

#include <string>
#include <vector>

class CWnd;

namespace mfc {

struct DcState {
    PenInfo pen;
    BrushInfo brush;
    FontInfo font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    bool clipped = false;
    CRect clip;
    CPoint position;  // the pen position after the call
};

enum class DcOp {
    kSelectPen,
    kSelectBrush,
    kSelectFont,
    kSelectClip,
    kMoveTo,
    kLineTo,
    kRectangle,
    kFillRect,
    kTextOut,
    kGetTextExtent,
    kSetTextColor,
    kSetBkColor,
    kSetBkMode,
};

// One call. `state` is the state once the call took effect. Lines run from `from` to `to`;
// rectangles and the clip use `rect`; FillRect's brush is `fill`; texts keep their top-left
// corner in `to` and their measured extent in `extent`.
struct DcCall {
    DcOp op = DcOp::kMoveTo;
    DcState state;
    CPoint from;
    CPoint to;
    CRect rect;
    BrushInfo fill;
    std::wstring text;
    CSize extent;
};

using Recording = std::vector<DcCall>;

}  // namespace mfc

class CDC {
  public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // Selection hands back the object selected before (the context's own default object the
    // first time), or null when the object was not created (the selection then does nothing).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // A null region removes the clip; answers the region kind or RGN_ERROR.
    int SelectClipRgn(CRgn* region);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    // Outline with the pen, inside filled with the brush; right and bottom exclusive.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    // Fills with the brush, no outline; a null or uncreated brush fills nothing.
    void FillRect(LPCRECT rect, CBrush* brush);
    // The text's top-left corner at (x, y), turned by the font's escapement about that corner.
    BOOL TextOut(int x, int y, const wchar_t* text, int count);
    BOOL TextOut(int x, int y, const std::wstring& text);
    // Extent by the fixed text metric of the selected font (see gdi.h), unturned.
    CSize GetTextExtent(const wchar_t* text, int count);
    CSize GetTextExtent(const std::wstring& text);
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }

    const mfc::DcState& state() const { return m_state; }
    const mfc::Recording& recording() const { return m_recording; }
    mfc::Recording takeRecording();

  private:
    mfc::DcCall& record(mfc::DcOp op);

    mfc::DcState m_state;
    mfc::Recording m_recording;
    CPen m_defaultPen;
    CBrush m_defaultBrush;
    CFont m_defaultFont;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
};

// The context of one paint of a window: begins the paint on construction and ends it on
// destruction, handing the recording to the window (CWnd::lastPaint).
class CPaintDC : public CDC {
  public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    CWnd* window() const { return m_window; }

  private:
    CWnd* m_window;
};
