// The headless window and the keyboard state.

#include <mfc/wnd.h>

#include <algorithm>
#include <map>
#include <utility>

void CWnd::setClientSize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (rect != nullptr)
        *rect = CRect(0, 0, std::max(0, m_width), std::max(0, m_height));
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL /*erase*/) {
    CRect client;
    GetClientRect(&client);
    CRect area = rect != nullptr ? CRect(*rect) : client;
    // Only the client area can need painting.
    area = CRect(std::max(area.left, client.left), std::max(area.top, client.top),
                 std::min(area.right, client.right), std::min(area.bottom, client.bottom));
    m_invalid.UnionRect(m_invalid, area);
    ++m_invalidations;
}

CRect CWnd::beginPaint() {
    m_painting = true;
    return m_invalid;
}

void CWnd::endPaint(mfc::Recording recording) {
    m_painting = false;
    m_invalid.SetRectEmpty();
    ++m_paints;
    m_lastPaint = std::move(recording);
}

namespace {
std::map<int, bool>& keys() {
    static std::map<int, bool> down;
    return down;
}
bool isDown(int key) {
    const auto it = keys().find(key);
    return it != keys().end() && it->second;
}
}  // namespace

SHORT GetKeyState(int virtualKey) {
    return isDown(virtualKey) ? static_cast<SHORT>(-128) : static_cast<SHORT>(0);
}

namespace mfc {

void setKeyDown(int virtualKey, bool down) {
    keys()[virtualKey] = down;
}

ScopedKeyDown::ScopedKeyDown(int virtualKey, bool down)
    : m_key(virtualKey), m_wasDown(isDown(virtualKey)) {
    setKeyDown(virtualKey, down);
}

ScopedKeyDown::~ScopedKeyDown() {
    setKeyDown(m_key, m_wasDown);
}

}  // namespace mfc
