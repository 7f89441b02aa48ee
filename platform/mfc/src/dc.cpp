// The recording device context and the paint context of a window.

#include <mfc/dc.h>
#include <mfc/wnd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

CDC::CDC() {
    // The context's own objects: a black solid pen, a white brush and the default font.
    m_defaultPen.m_info = mfc::PenInfo{};
    m_defaultPen.m_created = true;
    m_defaultBrush.m_info = mfc::BrushInfo{};
    m_defaultBrush.m_created = true;
    m_defaultFont.m_info = mfc::FontInfo{};
    m_defaultFont.m_info.face = L"System";
    m_defaultFont.m_created = true;
    m_pen = &m_defaultPen;
    m_brush = &m_defaultBrush;
    m_font = &m_defaultFont;
    m_state.pen = m_defaultPen.info();
    m_state.brush = m_defaultBrush.info();
    m_state.font = m_defaultFont.info();
}

CDC::~CDC() = default;

mfc::DcCall& CDC::record(mfc::DcOp op) {
    mfc::DcCall& call = m_recording.emplace_back();
    call.op = op;
    call.state = m_state;
    return call;
}

mfc::Recording CDC::takeRecording() {
    return std::exchange(m_recording, {});
}

CPen* CDC::SelectObject(CPen* pen) {
    if (pen == nullptr || pen->GetSafeHandle() == nullptr)
        return nullptr;
    CPen* previous = std::exchange(m_pen, pen);
    m_state.pen = pen->info();
    record(mfc::DcOp::kSelectPen);
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == nullptr || brush->GetSafeHandle() == nullptr)
        return nullptr;
    CBrush* previous = std::exchange(m_brush, brush);
    m_state.brush = brush->info();
    record(mfc::DcOp::kSelectBrush);
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    if (font == nullptr || font->GetSafeHandle() == nullptr)
        return nullptr;
    CFont* previous = std::exchange(m_font, font);
    m_state.font = font->info();
    record(mfc::DcOp::kSelectFont);
    return previous;
}

int CDC::SelectClipRgn(CRgn* region) {
    if (region == nullptr) {
        m_state.clipped = false;
        m_state.clip = CRect();
        record(mfc::DcOp::kSelectClip);
        return SIMPLEREGION;
    }
    if (region->GetSafeHandle() == nullptr)
        return RGN_ERROR;
    m_state.clipped = true;
    m_state.clip = region->rect();
    record(mfc::DcOp::kSelectClip).rect = region->rect();
    return region->rect().IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_state.position;
    m_state.position = CPoint(x, y);
    mfc::DcCall& call = record(mfc::DcOp::kMoveTo);
    call.from = previous;
    call.to = m_state.position;
    return previous;
}

BOOL CDC::LineTo(int x, int y) {
    const CPoint from = m_state.position;
    m_state.position = CPoint(x, y);
    mfc::DcCall& call = record(mfc::DcOp::kLineTo);
    call.from = from;
    call.to = m_state.position;
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    record(mfc::DcOp::kRectangle).rect = CRect(left, top, right, bottom);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) {
    if (rect == nullptr)
        return FALSE;
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (rect == nullptr || brush == nullptr || brush->GetSafeHandle() == nullptr)
        return;
    mfc::DcCall& call = record(mfc::DcOp::kFillRect);
    call.rect = *rect;
    call.fill = brush->info();
}

BOOL CDC::TextOut(int x, int y, const wchar_t* text, int count) {
    if (count < 0 || (text == nullptr && count > 0))
        return FALSE;
    mfc::DcCall& call = record(mfc::DcOp::kTextOut);
    call.to = CPoint(x, y);
    if (count > 0)
        call.text.assign(text, static_cast<std::size_t>(count));
    call.extent = mfc::textExtent(text, count, m_state.font.height);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const std::wstring& text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return FALSE;
    return TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

CSize CDC::GetTextExtent(const wchar_t* text, int count) {
    const CSize extent = (count < 0) ? CSize(0, mfc::effectiveFontHeight(m_state.font.height))
                                     : CSize(mfc::textExtent(text, count, m_state.font.height));
    mfc::DcCall& call = record(mfc::DcOp::kGetTextExtent);
    if (text != nullptr && count > 0)
        call.text.assign(text, static_cast<std::size_t>(count));
    call.extent = extent;
    return extent;
}

CSize CDC::GetTextExtent(const std::wstring& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), INT32_MAX);
    return GetTextExtent(text.c_str(), static_cast<int>(n));
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF previous = std::exchange(m_state.textColor, color & 0xffffff);
    record(mfc::DcOp::kSetTextColor);
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    const COLORREF previous = std::exchange(m_state.bkColor, color & 0xffffff);
    record(mfc::DcOp::kSetBkColor);
    return previous;
}

int CDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    const int previous = std::exchange(m_state.bkMode, mode);
    record(mfc::DcOp::kSetBkMode);
    return previous;
}

CPaintDC::CPaintDC(CWnd* window) : m_window(window) {
    if (m_window != nullptr)
        (void)m_window->beginPaint();
}

CPaintDC::~CPaintDC() {
    if (m_window != nullptr)
        m_window->endPaint(takeRecording());
}
