// The recording of a paint written as an SVG picture.

#include <mfc/svg.h>

#include <win/text.h>

#include <fstream>
#include <locale>
#include <sstream>

namespace mfc {
namespace {

std::string colour(COLORREF c) {
    std::ostringstream s;
    s << "rgb(" << int(GetRValue(c)) << ',' << int(GetGValue(c)) << ',' << int(GetBValue(c)) << ')';
    return s.str();
}

// XML text: markup characters escaped, characters XML cannot hold left out.
std::string xmlText(const std::wstring& text) {
    std::wstring kept;
    kept.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 0x20 || c == L'\t')
            kept.push_back(c);
    const std::string utf8 = win::Utf8FromWide(kept);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

bool drawsPen(const PenInfo& pen) {
    return pen.style != PS_NULL;
}

}  // namespace

void writeSvg(const Recording& recording, int width, int height, std::ostream& target) {
    // Numbers are written with a decimal point whatever the global locale says.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width
        << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n";
    // Elements are grouped by the clip rectangle they were drawn under.
    bool groupOpen = false;
    bool groupClipped = false;
    CRect groupClip;
    int clipIds = 0;
    auto enterClip = [&](const DcState& state) {
        if (groupOpen && state.clipped == groupClipped &&
            (!state.clipped || state.clip == groupClip))
            return;
        if (groupOpen)
            out << "</g>\n";
        groupOpen = true;
        groupClipped = state.clipped;
        groupClip = state.clip;
        if (!state.clipped) {
            out << "<g>\n";
            return;
        }
        const int id = ++clipIds;
        out << "<clipPath id=\"clip" << id << "\"><rect x=\"" << state.clip.left << "\" y=\""
            << state.clip.top << "\" width=\"" << state.clip.Width() << "\" height=\""
            << state.clip.Height() << "\"/></clipPath>\n"
            << "<g clip-path=\"url(#clip" << id << ")\">\n";
    };
    for (const DcCall& call : recording) {
        const DcState& s = call.state;
        switch (call.op) {
            case DcOp::kLineTo:
                if (!drawsPen(s.pen))
                    break;
                enterClip(s);
                out << "<line x1=\"" << call.from.x + 0.5 << "\" y1=\"" << call.from.y + 0.5
                    << "\" x2=\"" << call.to.x + 0.5 << "\" y2=\"" << call.to.y + 0.5
                    << "\" stroke=\"" << colour(s.pen.color) << "\" stroke-width=\"" << s.pen.width
                    << "\"/>\n";
                break;
            case DcOp::kRectangle: {
                enterClip(s);
                // The outline runs through the border pixels, the fill covers the inside.
                const CRect& r = call.rect;
                const int w = r.Width() - 1, h = r.Height() - 1;
                if (w < 0 || h < 0)
                    break;
                out << "<rect x=\"" << r.left + 0.5 << "\" y=\"" << r.top + 0.5 << "\" width=\""
                    << w << "\" height=\"" << h << "\" fill=\""
                    << (s.brush.hollow ? std::string("none") : colour(s.brush.color))
                    << "\" stroke=\""
                    << (drawsPen(s.pen) ? colour(s.pen.color) : std::string("none"))
                    << "\" stroke-width=\"" << s.pen.width << "\"/>\n";
                break;
            }
            case DcOp::kFillRect: {
                if (call.rect.IsRectEmpty() || call.fill.hollow)
                    break;
                enterClip(s);
                out << "<rect x=\"" << call.rect.left << "\" y=\"" << call.rect.top << "\" width=\""
                    << call.rect.Width() << "\" height=\"" << call.rect.Height() << "\" fill=\""
                    << colour(call.fill.color) << "\"/>\n";
                break;
            }
            case DcOp::kTextOut: {
                enterClip(s);
                const int x = call.to.x, y = call.to.y;
                const double turn = -s.font.escapement / 10.0;  // counter-clockwise on the screen
                out << "<g transform=\"rotate(" << turn << ' ' << x << ' ' << y << ")\">";
                if (s.bkMode == OPAQUE)
                    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << call.extent.cx
                        << "\" height=\"" << call.extent.cy << "\" fill=\"" << colour(s.bkColor)
                        << "\"/>";
                out << "<text x=\"" << x << "\" y=\"" << y + call.extent.cy * 0.8
                    << "\" font-family=\""
                    << xmlText(s.font.face.empty() ? L"sans-serif" : s.font.face)
                    << "\" font-size=\"" << call.extent.cy << "\" textLength=\"" << call.extent.cx
                    << "\" fill=\"" << colour(s.textColor) << "\">" << xmlText(call.text)
                    << "</text></g>\n";
                break;
            }
            default:
                break;
        }
    }
    if (groupOpen)
        out << "</g>\n";
    out << "</svg>\n";
    target << out.str();
}

bool writeSvg(const Recording& recording, int width, int height, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    writeSvg(recording, width, height, file);
    file.flush();
    return static_cast<bool>(file);
}

}  // namespace mfc
