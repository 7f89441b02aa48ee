// GDI objects, creation failures for tests, and the fixed text metric.

#include <mfc/gdi.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <limits>

void CRect::UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
        *this = rb.IsRectEmpty() ? CRect() : rb;
        return;
    }
    if (rb.IsRectEmpty()) {
        *this = ra;
        return;
    }
    SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
            std::max(ra.bottom, rb.bottom));
}

namespace mfc {
namespace {

struct Failure {
    bool armed = false;
    int skip = 0;
};

std::array<Failure, 4>& failures() {
    static std::array<Failure, 4> f;
    return f;
}

}  // namespace

void failNextCreation(GdiKind kind, int skip) {
    failures()[static_cast<std::size_t>(kind)] = Failure{true, std::max(0, skip)};
}

void clearGdiFailures() {
    failures() = {};
}

bool creationAllowed(GdiKind kind) {
    Failure& f = failures()[static_cast<std::size_t>(kind)];
    if (!f.armed)
        return true;
    if (f.skip > 0) {
        --f.skip;
        return true;
    }
    f.armed = false;
    return false;
}

int textAdvanceUnits(wchar_t c) {
    if (c < 0x20 && c != L'\t')
        return 0;
    if (c >= 0x2E80)
        return 1000;
    switch (c) {
        case L'i':
        case L'j':
        case L'l':
        case L'.':
        case L',':
        case L':':
        case L';':
        case L'!':
        case L'|':
        case L'\'':
        case L'I':
            return 250;
        case L' ':
        case L'\t':
            return 278;
        case L'f':
        case L'r':
        case L't':
        case L'(':
        case L')':
        case L'[':
        case L']':
        case L'{':
        case L'}':
        case L'/':
        case L'\\':
        case L'-':
        case L'"':
            return 333;
        case L'm':
        case L'w':
        case L'M':
        case L'W':
        case L'@':
        case L'%':
            return 833;
        default:
            break;
    }
    if (c >= L'A' && c <= L'Z')
        return 667;
    return 556;
}

int effectiveFontHeight(int lfHeight) {
    if (lfHeight == 0)
        return 16;
    // Keep the height in a range where sums of advances cannot overflow.
    const long long h = lfHeight < 0 ? -static_cast<long long>(lfHeight) : lfHeight;
    return static_cast<int>(std::min<long long>(h, 10000));
}

int charAdvance(wchar_t c, int height) {
    return (textAdvanceUnits(c) * height + 500) / 1000;
}

SIZE textExtent(const wchar_t* text, int count, int lfHeight) {
    const int height = effectiveFontHeight(lfHeight);
    long long width = 0;
    if (text != nullptr)
        for (int i = 0; i < count; ++i) width += charAdvance(text[i], height);
    width = std::min<long long>(width, std::numeric_limits<LONG>::max());
    return SIZE{static_cast<LONG>(width), height};
}

}  // namespace mfc

BOOL CGdiObject::DeleteObject() {
    if (!m_created)
        return FALSE;
    m_created = false;
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (m_created || !mfc::creationAllowed(mfc::GdiKind::kPen))
        return FALSE;
    m_info = mfc::PenInfo{style, std::max(1, width), color & 0xffffff};
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_created || !mfc::creationAllowed(mfc::GdiKind::kBrush))
        return FALSE;
    m_info = mfc::BrushInfo{false, color & 0xffffff};
    m_created = true;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
    if (font == nullptr || m_created || !mfc::creationAllowed(mfc::GdiKind::kFont))
        return FALSE;
    m_info.height = font->lfHeight;
    m_info.escapement = font->lfEscapement;
    m_info.orientation = font->lfOrientation;
    m_info.weight = font->lfWeight;
    // The face name need not be terminated: take at most LF_FACESIZE characters.
    const WCHAR* end = std::find(font->lfFaceName, font->lfFaceName + LF_FACESIZE, L'\0');
    m_info.face.assign(font->lfFaceName, end);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    if (m_created || !mfc::creationAllowed(mfc::GdiKind::kRegion))
        return FALSE;
    // A region is normalised as GDI does: corners in either order.
    m_rect = CRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                   std::max(top, bottom));
    m_created = true;
    return TRUE;
}
