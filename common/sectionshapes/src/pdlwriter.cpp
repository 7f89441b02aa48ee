// Writes a cross-section as a profile definition script that reads back into the same geometry.

#include <cmath>
#include <string>

#include <qvhost/dbents.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/pdl.h>
#include <sectionshapes/section.h>

#include "pdlnumbers.h"

namespace {

// Bulges this close to a half turn are written as two arcs: a radius of half the chord, cut
// to six decimals, could otherwise read back as the other arc or as a straight line.
constexpr double kHalfTurnBand = 0.5;

class ScriptWriter {
  public:
    void number(double v) { m_text += pdlnum::toFixed6(v); }
    void text(const wchar_t* t) { m_text += t; }
    void endStatement() { m_text += L");\r\n"; }
    std::wstring& result() { return m_text; }

    void call(const wchar_t* name, std::initializer_list<double> values) {
        m_text += name;
        m_text += L'(';
        bool first = true;
        for (const double v : values) {
            if (!first) {
                m_text += L',';
            }
            first = false;
            number(v);
        }
    }

    // The segment from the pen at a to b with bulge.
    void segment(const QvGePoint2d& a, const QvGePoint2d& b, double bulge) {
        if (bulge == 0.0) {
            call(L"LineTo", {b.x, b.y});
            endStatement();
            return;
        }
        const double magnitude = std::fabs(bulge);
        if (std::fabs(magnitude - 1.0) < kHalfTurnBand) {
            // The point halfway along the arc, then each half with a quarter of the bulge angle.
            const QvGePoint2d mid((a.x + b.x) / 2 + bulge / 2 * (b.y - a.y),
                                  (a.y + b.y) / 2 - bulge / 2 * (b.x - a.x));
            const double half = std::tan(std::atan(bulge) / 2);
            arc(a, mid, half);
            arc(mid, b, half);
            return;
        }
        arc(a, b, bulge);
    }

  private:
    void arc(const QvGePoint2d& a, const QvGePoint2d& b, double bulge) {
        const double chord = a.distanceTo(b);
        const double magnitude = std::fabs(bulge);
        double r = chord / 4 * (magnitude + 1 / magnitude);
        if ((bulge > 0 && bulge < 1) || bulge < -1) {
            r = -r;
        }
        call(L"ArcTo", {b.x, b.y, r});
        m_text += bulge > 0 ? L",CCW" : L",CW";
        endStatement();
    }

    std::wstring m_text;
};

// Quotes, carriage returns and line feeds would end the script's text early.
std::wstring scriptText(const wchar_t* t) {
    std::wstring out;
    for (; t != nullptr && *t != 0; ++t) {
        if (*t != L'"' && *t != L'\n' && *t != L'\r') {
            out += *t;
        }
    }
    return out;
}

void writeContour(ScriptWriter& w, const ZEFTBaseContour& contour) {
    const wchar_t* kind = contour.getIsHole() ? L"hole" : L"ext";
    const QvDbPolyline* pl = contour.polyline();
    const unsigned int n = pl != nullptr ? pl->numVerts() : 0;
    if (n == 0) {
        w.text(L"StartContour(0,0,");
        w.text(kind);
        w.endStatement();
        return;
    }
    QvGePoint2d first;
    (void)pl->getPointAt(0, first);
    QvGePoint2d center;
    double radius = 0.0;
    if (contour.isFullCircle(center, radius) && radius > 0.0) {
        // Read back as a full circle again, with the contour's hole flag.
        w.call(L"StartContour", {center.x - radius, center.y});
        w.text(L",");
        w.text(kind);
        w.endStatement();
        w.call(L"Circle", {center.x, center.y, radius});
        w.endStatement();
        return;
    }
    w.call(L"StartContour", {first.x, first.y});
    w.text(L",");
    w.text(kind);
    w.endStatement();
    QvGePoint2d previous = first;
    for (unsigned int i = 1; i < n; ++i) {
        QvGePoint2d p;
        double bulge = 0.0;
        (void)pl->getPointAt(i, p);
        (void)pl->getBulgeAt(i - 1, bulge);
        w.segment(previous, p, bulge);
        previous = p;
    }
    // An outline closed by its flag alone still has its closing segment, arcs included.
    if (pl->isClosed() && n > 1 && previous != first) {
        double bulge = 0.0;
        (void)pl->getBulgeAt(n - 1, bulge);
        w.segment(previous, first, bulge);
    }
}

}  // namespace

bool ZEFTPDLPresenter::getDefinition(ZEFTString& out, unsigned int index) const {
    out.Empty();
    if (index >= static_cast<unsigned int>(numSections())) {
        return false;
    }
    const ZEFTCrossSection* cs = sectionAt(static_cast<int>(index));
    if (cs == nullptr) {
        return false;
    }
    ScriptWriter w;
    const QvGePoint2d offset = hasOffsetOverride() ? getOffset(-1).getPoint() : cs->getOffset();
    const double angle = hasAngleOverride() ? getAngle(-1) : cs->getAlpha();
    w.call(L"Axis", {angle, offset.x, offset.y});
    w.endStatement();
    if (cs->numSections() == 0) {
        out = ZEFTString(std::move(w.result()));
        return true;
    }
    for (int s = 0; s < cs->numSections(); ++s) {
        const ZEFTBaseSection* section = cs->sectionAt(s);
        if (section == nullptr) {
            continue;
        }
        w.text(L"StartGroup(");
        w.endStatement();
        for (int c = 0; c < section->numContours(); ++c) {
            if (const ZEFTBaseContour* contour = section->contourAt(c)) {
                writeContour(w, *contour);
            }
        }
    }
    ZEFTDimLineArray lines;
    (void)cs->getAllDimLines(lines);
    static const wchar_t* const aligns[] = {L"auto", L"in", L"out1", L"out2"};
    for (const ZEFTSectionDimLine& line : lines) {
        const QvGePoint2d b = line.getBeginPoint();
        const QvGePoint2d e = line.getEndPoint();
        w.text(line.getDimLineType() != ZEFTSectionDimLine::kLinear ? L"DimLine(rad,"
                                                                     : L"DimLine(lin,");
        w.number(b.x);
        w.text(L",");
        w.number(b.y);
        w.text(L",");
        w.number(e.x);
        w.text(L",");
        w.number(e.y);
        w.text(L",");
        w.number(line.getLength());
        w.text(L",\"");
        w.text(scriptText(line.getValueString()).c_str());
        w.text(L"\",\"");
        w.text(scriptText(line.getDescString()).c_str());
        w.text(L"\",");
        const int align = static_cast<int>(line.getTextAlign());
        if (align >= 0 && align <= 3) {
            w.text(aligns[align]);
        }
        w.text(line.getValuePos() != 0 ? L",av" : L",va");
        w.text(line.getValueDir() != 0 ? L",down" : L",up");
        w.endStatement();
    }
    ZEFTPointArray points;
    (void)cs->getAllCustomPoints(points);
    for (const ZEFTSectionPoint& point : points) {
        const QvGePoint2d p = point.getPoint();
        w.call(L"Point", {p.x, p.y, point.getAngle()});
        w.text(point.getShowOnly() ? L",show" : L",set");
        w.text(point.getUseAngle() ? L",angle" : L",coord");
        w.text(point.getByValue() ? L",value" : L",delta");
        w.endStatement();
    }
    out = ZEFTString(std::move(w.result()));
    return true;
}
