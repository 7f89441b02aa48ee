// SVG pictures of recordings: the plan view, for people to look at and for plots.

#include <qvhost/girecord.h>

#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/qvut.h>

#include "../file/atomicfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string num(double v) {
    if (!std::isfinite(v))
        v = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// Text as XML character data: markup characters escaped; characters XML does not allow
// (controls, surrogates, non-characters) replaced by U+FFFD.
std::string xmlText(const std::wstring& text) {
    std::wstring clean;
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                             (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
        if (!allowed) {
            clean += L'\uFFFD';
            continue;
        }
        switch (c) {
            case L'&':
                clean += L"&amp;";
                break;
            case L'<':
                clean += L"&lt;";
                break;
            case L'>':
                clean += L"&gt;";
                break;
            case L'"':
                clean += L"&quot;";
                break;
            case L'\'':
                clean += L"&apos;";
                break;
            default:
                clean += c;
        }
    }
    return qvutToUtf8(clean);
}

std::string rgb(Qv::UInt8 r, Qv::UInt8 g, Qv::UInt8 b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
    return buf;
}

// Index colours as drawn on white paper: the foreground colour 7 is black.
std::string indexColor(Qv::Int16 index) {
    if (index <= 0 || index >= 256 || index == 7)
        return "#000000";
    Qv::UInt8 r = 0, g = 0, b = 0;
    QvCmEntityColor::indexToRGB(index, r, g, b);
    return rgb(r, g, b);
}

std::string colorOf(const QvGiTraitValues& traits) {
    const QvCmEntityColor& c = traits.color;
    if (c.isByColor())
        return rgb(c.red(), c.green(), c.blue());
    if (c.isByLayer()) {
        QvDbObjectPointer<QvDbLayerTableRecord> layer(traits.layerId, QvDb::kForRead);
        if (layer.openStatus() != Vstr::eOk)
            return "#000000";
        const QvCmColor lc = layer->color();
        return lc.isByColor() ? rgb(lc.red(), lc.green(), lc.blue()) : indexColor(lc.colorIndex());
    }
    if (c.isByACI())
        return indexColor(c.colorIndex());
    return "#000000";
}

class Picture {
  public:
    Picture(const QvGiRecording& recording, const QvGiSvgOptions& options)
        : m_rec(recording), m_opt(options) {
        const QvDbExtents box = recording.extents();
        if (!box.isEmpty()) {
            m_minX = box.minPoint().x;
            m_maxY = box.maxPoint().y;
            m_dx = box.maxPoint().x - box.minPoint().x;
            m_dy = box.maxPoint().y - box.minPoint().y;
        }
        const double inner = std::max(1.0, options.width - 2.0 * options.margin);
        const double span = std::max(m_dx, m_dy);
        m_scale = span > 0.0 ? inner / span : 1.0;
        m_width = options.width;
        m_height = m_dy * m_scale + 2.0 * options.margin;
    }

    std::string text() {
        std::string o;
        o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        o += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(m_width) +
             "\" height=\"" + num(m_height) + "\" viewBox=\"0 0 " + num(m_width) + " " +
             num(m_height) + "\">\n";
        if (!m_opt.title.empty())
            o += "<title>" + xmlText(m_opt.title) + "</title>\n";
        if (!m_opt.background.empty())
            o += "<rect x=\"0\" y=\"0\" width=\"" + num(m_width) + "\" height=\"" + num(m_height) +
                 "\" fill=\"" + xmlText(m_opt.background) + "\"/>\n";
        o += "<g stroke-width=\"" + num(m_opt.strokeWidth) +
             "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        for (const QvGiPrimitive& p : m_rec.primitives()) o += primitive(p);
        o += "</g>\n</svg>\n";
        return o;
    }

  private:
    double X(const QvGePoint3d& p) const { return m_opt.margin + (p.x - m_minX) * m_scale; }
    double Y(const QvGePoint3d& p) const { return m_opt.margin + (m_maxY - p.y) * m_scale; }
    std::string xy(const QvGePoint3d& p) const { return num(X(p)) + "," + num(Y(p)); }
    std::string pointList(const QvGePoint3dArray& pts) const {
        std::string s;
        for (int i = 0; i < pts.length(); ++i) s += (i ? " " : "") + xy(pts[i]);
        return s;
    }
    static bool planar(const QvGiPrimitive& p) {
        return std::fabs(std::fabs(p.normal.z) - 1.0) < 1e-9;
    }

    std::string arcSamples(const QvGiPrimitive& p, bool close) const {
        const QvGeVector3d v = p.normal.crossProduct(p.startVector);
        QvGePoint3dArray pts;
        constexpr int kSteps = 72;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = p.sweepAngle * i / kSteps;
            pts.append(p.center + p.startVector * (p.radius * std::cos(t)) +
                       v * (p.radius * std::sin(t)));
        }
        if (close && p.arcType == kQvGiArcSector)
            pts.append(p.center);
        return std::string(close ? "<polygon" : "<polyline") + " points=\"" + pointList(pts) + "\"";
    }

    std::string primitive(const QvGiPrimitive& p) const {
        const std::string color = colorOf(p.traits);
        const bool fill = p.traits.fillType == kQvGiFillAlways;
        const std::string stroke = " stroke=\"" + color + "\"";
        const std::string noFill = " fill=\"none\"";
        const std::string paint = fill ? " fill=\"" + color + "\"" : noFill;
        switch (p.kind) {
            case QvGiPrimitive::kPolyline:
                return "<polyline points=\"" + pointList(p.points) + "\"" + noFill + stroke +
                       "/>\n";
            case QvGiPrimitive::kPolygon:
                return "<polygon points=\"" + pointList(p.points) + "\"" + paint + stroke + "/>\n";
            case QvGiPrimitive::kCircle:
                if (planar(p))
                    return "<circle cx=\"" + num(X(p.center)) + "\" cy=\"" + num(Y(p.center)) +
                           "\" r=\"" + num(p.radius * m_scale) + "\"" + paint + stroke + "/>\n";
                return arcSamples(p, true) + paint + stroke + "/>\n";
            case QvGiPrimitive::kCircularArc:
                return arc(p, color, paint);
            case QvGiPrimitive::kShell:
                return shell(p, color, fill);
            case QvGiPrimitive::kText:
                return text(p, color);
            case QvGiPrimitive::kXline:
            case QvGiPrimitive::kRay:
                return infinite(p, color);
        }
        return {};
    }

    std::string arc(const QvGiPrimitive& p, const std::string& color,
                    const std::string& paint) const {
        const std::string stroke = " stroke=\"" + color + "\"";
        const bool closed = p.arcType != kQvGiArcSimple;
        if (!planar(p) || std::fabs(p.sweepAngle) >= QvGe::k2Pi - 1e-9)
            return arcSamples(p, closed) + (closed ? paint : " fill=\"none\"") + stroke + "/>\n";
        const QvGeVector3d v = p.normal.crossProduct(p.startVector);
        const QvGePoint3d s = p.center + p.startVector * p.radius;
        const QvGePoint3d e = p.center + p.startVector * (p.radius * std::cos(p.sweepAngle)) +
                              v * (p.radius * std::sin(p.sweepAngle));
        // Counter-clockwise in the plan is the negative sweep direction of SVG (y runs down).
        const bool ccw = (p.sweepAngle > 0.0) == (p.normal.z > 0.0);
        const bool large = std::fabs(p.sweepAngle) > QvGe::kPi;
        std::string d = "M " + xy(s) + " A " + num(p.radius * m_scale) + " " +
                        num(p.radius * m_scale) + " 0 " + (large ? "1" : "0") + " " +
                        (ccw ? "0" : "1") + " " + xy(e);
        if (p.arcType == kQvGiArcSector)
            d += " L " + xy(p.center) + " Z";
        else if (p.arcType == kQvGiArcChord)
            d += " Z";
        return "<path d=\"" + d + "\"" + (closed ? paint : " fill=\"none\"") + stroke + "/>\n";
    }

    std::string shell(const QvGiPrimitive& p, const std::string& color, bool fill) const {
        std::string o;
        std::string d;
        std::string edges;
        int edge = 0;
        for (std::size_t i = 0; i < p.faceList.size();) {
            const int n = std::abs(p.faceList[i]);
            for (int k = 0; k < n; ++k, ++edge) {
                const QvGePoint3d& a = p.points[p.faceList[i + 1 + k]];
                const QvGePoint3d& b = p.points[p.faceList[i + 1 + (k + 1) % n]];
                d += (k == 0 ? "M " : " L ") + xy(a);
                const bool visible =
                    p.edgeVisibility.empty() ||
                    p.edgeVisibility[static_cast<std::size_t>(edge)] != kQvGiInvisible;
                if (visible)
                    edges += "<line x1=\"" + num(X(a)) + "\" y1=\"" + num(Y(a)) + "\" x2=\"" +
                             num(X(b)) + "\" y2=\"" + num(Y(b)) + "\"/>";
            }
            d += " Z ";
            i += static_cast<std::size_t>(n) + 1;
        }
        if (fill)
            o += "<path d=\"" + d + "\" fill=\"" + color +
                 "\" fill-rule=\"evenodd\" stroke=\"none\"/>\n";
        if (!edges.empty())
            o += "<g stroke=\"" + color + "\">" + edges + "</g>\n";
        return o;
    }

    std::string text(const QvGiPrimitive& p, const std::string& color) const {
        QvGiTextStyle style = p.hasStyle ? p.style : QvGiTextStyle();
        style.setTextSize(p.height);
        style.setXScale(p.widthFactor);
        const std::wstring shown = QvGiTextStyle::displayText(p.text.c_str(), -1, p.raw);
        const double width = style.extents(p.text, p.raw).x * m_scale;
        const QvGePoint3d& at = p.points[0];
        const double degrees = std::atan2(p.direction.y, p.direction.x) * 180.0 / QvGe::kPi;
        std::string o = "<text x=\"" + num(X(at)) + "\" y=\"" + num(Y(at)) + "\" font-size=\"" +
                        num(p.height * m_scale) + "\" font-family=\"monospace\" fill=\"" + color +
                        "\" stroke=\"none\"";
        if (width > 0.0)
            o += " textLength=\"" + num(width) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        if (std::fabs(degrees) > 1e-9)
            o += " transform=\"rotate(" + num(-degrees) + " " + num(X(at)) + " " + num(Y(at)) +
                 ")\"";
        return o + ">" + xmlText(shown) + "</text>\n";
    }

    // Xlines and rays cut at the picture's edges.
    std::string infinite(const QvGiPrimitive& p, const std::string& color) const {
        const double ax = X(p.points[0]), ay = Y(p.points[0]);
        const double dx = X(p.points[1]) - ax, dy = Y(p.points[1]) - ay;
        if (dx == 0.0 && dy == 0.0)
            return {};  // runs along the view direction
        double lo = p.kind == QvGiPrimitive::kRay ? 0.0 : -1e300, hi = 1e300;
        auto clip = [&](double start, double delta, double min, double max) {
            if (delta == 0.0)
                return start >= min && start <= max;
            double t1 = (min - start) / delta, t2 = (max - start) / delta;
            if (t1 > t2)
                std::swap(t1, t2);
            lo = std::max(lo, t1);
            hi = std::min(hi, t2);
            return lo <= hi;
        };
        if (!clip(ax, dx, 0.0, m_width) || !clip(ay, dy, 0.0, m_height))
            return {};
        return "<line x1=\"" + num(ax + lo * dx) + "\" y1=\"" + num(ay + lo * dy) + "\" x2=\"" +
               num(ax + hi * dx) + "\" y2=\"" + num(ay + hi * dy) + "\" stroke=\"" + color +
               "\"/>\n";
    }

    const QvGiRecording& m_rec;
    const QvGiSvgOptions& m_opt;
    double m_minX = 0.0, m_maxY = 0.0, m_dx = 0.0, m_dy = 0.0;
    double m_scale = 1.0, m_width = 0.0, m_height = 0.0;
};

}  // namespace

std::string qvgiSvgText(const QvGiRecording& recording, const QvGiSvgOptions& options) {
    return Picture(recording, options).text();
}

Vstr::ErrorStatus qvgiWriteSvg(const QvGiRecording& recording, const wchar_t* fileName,
                               const QvGiSvgOptions& options) {
    if (fileName == nullptr || *fileName == 0)
        return Vstr::eInvalidInput;
    const std::string text = qvgiSvgText(recording, options);
    std::wstring reason;
    return QvFileIo::writeAtomically(qvutToUtf8(fileName), text.data(), text.size(), reason);
}
