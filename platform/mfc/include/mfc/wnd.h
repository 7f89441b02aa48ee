#pragma once
// A headless child window: its client size is set by the caller, paints go through CPaintDC
// and the window keeps the recording of the last one. The keyboard state and the mouse flags
// are here too.

#include <mfc/dc.h>

#include <string>

class CWnd {
  public:
    CWnd() = default;
    CWnd(int width, int height) : m_width(width), m_height(height) {}
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    // Negative sizes count as 0.
    void setClientSize(int width, int height);
    void GetClientRect(LPRECT rect) const;
    // Adds the rectangle (the whole client area for null) to the area to paint.
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    const CRect& invalidRect() const { return m_invalid; }
    int invalidations() const { return m_invalidations; }

    // The paint protocol behind CPaintDC: begin answers the area to paint, end validates it
    // and keeps the recording.
    CRect beginPaint();
    void endPaint(mfc::Recording recording);
    bool isPainting() const { return m_painting; }
    int paintCount() const { return m_paints; }
    const mfc::Recording& lastPaint() const { return m_lastPaint; }

  private:
    int m_width = 0;
    int m_height = 0;
    CRect m_invalid;
    int m_invalidations = 0;
    bool m_painting = false;
    int m_paints = 0;
    mfc::Recording m_lastPaint;
};

// Mouse message flags.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// Virtual keys whose state can be asked.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// The high bit is set (the value is negative) while the key is down.
SHORT GetKeyState(int virtualKey);

namespace mfc {

// Tests and scripts: presses or releases a key for GetKeyState.
void setKeyDown(int virtualKey, bool down);

// Holds a key down for a scope and puts its previous state back.
class ScopedKeyDown {
  public:
    explicit ScopedKeyDown(int virtualKey, bool down = true);
    ~ScopedKeyDown();
    ScopedKeyDown(const ScopedKeyDown&) = delete;
    ScopedKeyDown& operator=(const ScopedKeyDown&) = delete;

  private:
    int m_key;
    bool m_wasDown;
};

}  // namespace mfc
