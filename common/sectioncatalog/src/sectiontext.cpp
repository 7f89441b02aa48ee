#include <math/contour.h>
#include <math/numtext.h>
#include <math/sectiontext.h>
#include <qvhost/dbents.h>
#include <qvhost/gearc2d.h>
#include <sectioncatalog/sectiontext.h>
#include <sharedmodel/catalogrecords.h>

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <exception>
#include <memory>
#include <string_view>

namespace {

// Record columns read here, as indexes of ZEFTDBProfileData::sectionValues.
constexpr int kVPY = 17;
constexpr int kVPZ = 19;
constexpr int kGAMMA = 25;

// Blanks as the C library's scanners skip them.
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// A position in the text; the end of the text reads as NUL, as in the C string it comes from.
class Cursor {
  public:
    explicit Cursor(std::wstring_view text) : m_text(text) {}

    wchar_t At() const { return m_pos < m_text.size() ? m_text[m_pos] : L'\0'; }
    bool Ended() const { return m_pos >= m_text.size(); }
    std::size_t Pos() const { return m_pos; }
    void MoveTo(std::size_t pos) { m_pos = std::min(pos, m_text.size()); }

    // One character forward, then past every character of skip (blanks, line feeds and tabs
    // when none is given); nothing at the end of the text.
    void Next(std::wstring_view skip = L" \n\t") {
        if (Ended()) {
            return;
        }
        ++m_pos;
        while (!Ended() && skip.find(m_text[m_pos]) != std::wstring_view::npos) {
            ++m_pos;
        }
    }
    // Steps and tells whether the character reached is c.
    bool StepTo(wchar_t c) {
        Next();
        return !Ended() && At() == c;
    }
    // Forward to the next c; false when there is none.
    bool Find(wchar_t c) {
        const std::size_t at = m_text.find(c, m_pos);
        if (at == std::wstring_view::npos) {
            return false;
        }
        m_pos = at;
        return true;
    }

    // A number as " %f" reads one, held to single precision; without moving on failure.
    bool ReadFloat(double& value) {
        std::size_t at = SkipBlanks(m_pos);
        double parsed = 0.0;
        if (!vmath::ReadDecimal(m_text, at, parsed) || std::fabs(parsed) > FLT_MAX) {
            return false;
        }
        value = static_cast<double>(static_cast<float>(parsed));
        m_pos = at;
        return true;
    }
    // An integer as "%d" reads one.
    bool ReadInt(int& value) {
        std::size_t at = SkipBlanks(m_pos);
        if (!vmath::ReadInteger(m_text, at, value)) {
            return false;
        }
        m_pos = at;
        return true;
    }
    bool Literal(wchar_t c) {
        if (At() != c || Ended()) {
            return false;
        }
        ++m_pos;
        return true;
    }

  private:
    std::size_t SkipBlanks(std::size_t at) const {
        while (at < m_text.size() && IsBlank(m_text[at])) {
            ++at;
        }
        return at;
    }

    std::wstring_view m_text;
    std::size_t m_pos = 0;
};

// Closes the outline explicitly: the first vertex is repeated at the end unless it already is.
void CloseExplicitly(QvDbPolyline& pl) {
    const unsigned n = pl.numVerts();
    if (n < 2) {
        return;
    }
    QvGePoint2d first;
    QvGePoint2d last;
    (void)pl.getPointAt(0, first);
    (void)pl.getPointAt(n - 1, last);
    if (!(first == last)) {
        (void)pl.addVertexAt(n, first, 0.0, -1.0, -1.0);
    }
}

// A contour (validation off) of the polyline, closed explicitly.
ZEFTContour ContourOf(QvDbPolyline& pl, bool hole) {
    CloseExplicitly(pl);
    ZEFTContour contour(false);
    (void)contour.setPolyline(&pl);
    (void)contour.setIsHole(hole);
    return contour;
}

// Edges of the current syntax, from the "(" that opens the list: "(L x y)" and
// "(A cx cy r angle sweep)", each read up to its ")". False on a syntax error.
bool ReadEdges(Cursor& in, QvDbPolyline& pl) {
    while (in.StepTo(L'(')) {
        in.Next();
        const wchar_t kind = in.At();
        in.MoveTo(in.Pos() + 1);
        if (kind == L'L') {
            double x = 0.0;
            double y = 0.0;
            if (!in.ReadFloat(x) || !in.ReadFloat(y)) {
                return false;
            }
            (void)pl.addVertexAt(pl.numVerts(), QvGePoint2d(x, y), 0.0, -1.0, -1.0);
        } else if (kind == L'A') {
            double c[5] = {};
            for (double& value : c) {
                if (!in.ReadFloat(value)) {
                    return false;
                }
            }
            const QvGePoint2d point(c[0] + c[2] * std::cos(c[3]), c[1] + c[2] * std::sin(c[3]));
            (void)pl.addVertexAt(pl.numVerts(), point, std::tan(c[4] / 4.0), -1.0, -1.0);
        } else {
            return false;
        }
        if (!in.Find(L')')) {
            return false;
        }
    }
    return true;
}

}  // namespace

ZEFTKALVOAnalyser::~ZEFTKALVOAnalyser() = default;

int ZEFTKALVOAnalyser::setDefinition(const wchar_t* text, double dx, double dy, double angle) {
    if (text == nullptr || *text == L'\0') {
        return -1;
    }
    if (std::wcschr(text, L'#') != nullptr) {
        return setDefinitionOld(text, dx, dy, angle);
    }
    return setDefinitionNew(text, dx, dy, angle);
}

int ZEFTKALVOAnalyser::setDefinitionByData(ZEFTDBProfileData& data) {
    if (data.symbol.IsEmpty()) {
        return -1;
    }
    const int result = setDefinition(data.symbol, data.sectionValues[kVPY],
                                     data.sectionValues[kVPZ], data.sectionValues[kGAMMA]);
    if (m_crossSection != nullptr) {
        m_crossSection->scaleBy(data.unitFactor);
    }
    return result;
}

ZEFTString ZEFTKALVOAnalyser::getShapeUnits(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') {
        return ZEFTString();
    }
    const std::wstring_view view(text);
    if (view.find(L'#') != std::wstring_view::npos) {
        return ZEFTString(L"m");
    }
    const std::size_t open = view.find(L'"');
    const std::size_t close = open == std::wstring_view::npos ? open : view.find(L'"', open + 1);
    if (close == std::wstring_view::npos) {
        return ZEFTString();
    }
    return ZEFTString(std::wstring(view.substr(open + 1, close - open - 1)));
}

int ZEFTKALVOAnalyser::setDefinitionOld(const wchar_t* text, double dx, double dy, double angle) {
    Cursor in{std::wstring_view(text)};
    double scale = 0.0;
    if (!in.ReadFloat(scale) || !in.Find(L'#')) {
        return 1;
    }
    ZEFTSection section(false);
    QvDbPolyline pl;
    bool more = true;
    while (more) {
        in.MoveTo(in.Pos() + 1);  // past "#", ":" or "|"
        int x = 0;
        int y = 0;
        if (!in.ReadInt(x) || !in.Literal(L'-') || !in.ReadInt(y)) {
            return 1;
        }
        (void)pl.addVertexAt(pl.numVerts(), QvGePoint2d(x * scale, y * scale), 0.0, -1.0, -1.0);
        // Whatever stands between a point and its separator is passed over.
        while (!in.Ended() && in.At() != L':' && in.At() != L'|') {
            in.MoveTo(in.Pos() + 1);
        }
        if (in.At() == L':') {
            continue;
        }
        more = !in.Ended();
        ZEFTContour contour = ContourOf(pl, false);
        contour.setAlpha(-angle);
        (void)section.addContour(contour);
        while (pl.numVerts() > 0) {
            (void)pl.removeVertexAt(pl.numVerts() - 1);
        }
    }
    if (m_crossSection != nullptr) {
        QvGePoint2d max;
        QvGePoint2d min;
        section.getGeomExtents(max, min);
        section.setOffset(QvGePoint2d(-min.x - dx, -min.y - dy));
        m_crossSection->removeAllSections();
        m_crossSection->removeAllCustomPoints();
        m_crossSection->removeAllDimLines();
        (void)m_crossSection->addSection(section);
    }
    return 0;
}

int ZEFTKALVOAnalyser::setDefinitionNew(const wchar_t* text, double /*dx*/, double /*dy*/,
                                        double /*angle*/) {
    if (m_crossSection != nullptr) {
        m_crossSection->removeAllSections();
        m_crossSection->removeAllCustomPoints();
        m_crossSection->removeAllDimLines();
    }
    Cursor in{std::wstring_view(text)};
    if (!in.Find(L'"')) {
        return 1;
    }
    in.MoveTo(in.Pos() + 1);
    if (!in.Find(L'"') || !in.StepTo(L'(')) {
        return 1;
    }
    for (;;) {  // sections
        if (in.Ended() || !in.StepTo(L'(')) {
            return 0;
        }
        ZEFTSection section(false);
        while (!in.Ended() && in.StepTo(L'(')) {  // groups
            if (!in.StepTo(L'S') || !in.StepTo(L'(')) {
                return 1;
            }
            QvDbPolyline outer;
            if (!ReadEdges(in, outer) || in.At() != L')') {
                return 1;
            }
            (void)section.addContour(ContourOf(outer, false));
            in.Next();
            // The integer's value is not used: the reading goes on after its digits.
            const std::size_t integer = in.Pos();
            int count = 0;
            if (!in.ReadInt(count)) {
                return 1;
            }
            in.MoveTo(integer);
            in.Next(L"0123456789");
            if (!in.StepTo(L'(')) {
                return 1;
            }
            while (!in.Ended() && in.StepTo(L'(')) {  // inner contours
                in.Next();
                const bool hole = in.At() == L'H';
                if ((!hole && in.At() != L'S') || in.Ended() || !in.StepTo(L'(')) {
                    return 1;
                }
                QvDbPolyline inner;
                if (!ReadEdges(in, inner) || in.At() != L')') {
                    return 1;
                }
                (void)section.addContour(ContourOf(inner, hole));
                if (!in.StepTo(L')')) {
                    return 1;
                }
            }
            if (in.At() != L')') {
                return 1;
            }
        }
        if (m_crossSection != nullptr) {
            (void)m_crossSection->addSection(section);
        }
        if (in.At() != L')') {
            return 1;
        }
    }
}

bool ZEFTKALVOPresenter::getDefinition(CString& text, unsigned int index) const {
    text.Empty();
    if (index >= static_cast<unsigned int>(numSections()) ||
        sectionAt(static_cast<int>(index)) == nullptr) {
        return false;
    }
    const ZEFTCrossSection& crossSection = *sectionAt(static_cast<int>(index));
    ProContourFactory factory;
    std::unique_ptr<ProComplexContour> complex = factory.CreateComplexContour();
    for (int s = 0; s < crossSection.numSections(); ++s) {
        ZEFTSection section;
        if (!crossSection.getSectionAt(s, section)) {
            continue;
        }
        std::unique_ptr<ProSolidContour> solid;
        for (int c = 0; c < section.numContours(); ++c) {
            ZEFTContour contour;
            QvDbPolyline pl;
            if (!section.getContourAt(c, contour) || !contour.getPolyline(pl)) {
                continue;
            }
            unsigned n = pl.numVerts();
            if (n >= 2) {
                // The closing repeat of the first vertex is no edge of its own.
                QvGePoint2d first;
                QvGePoint2d last;
                (void)pl.getPointAt(0, first);
                (void)pl.getPointAt(n - 1, last);
                if (first == last) {
                    --n;
                }
            }
            LAContour edges;
            for (unsigned i = 0; i < n; ++i) {
                QvGePoint2d point;
                (void)pl.getPointAt(i, point);
                LAEdge edge(Point2(point.x, point.y));
                if (pl.segType(i) == QvDbPolyline::kArc) {
                    QvGeCircArc2d arc;
                    double bulge = 0.0;
                    if (pl.getArcSegAt(i, arc) == Vstr::eOk &&
                        pl.getBulgeAt(i, bulge) == Vstr::eOk) {
                        edge = LAEdge(edge.start, Point2(arc.center().x, arc.center().y),
                                      4.0 * std::atan(bulge));
                    }
                }
                edges.push_back(edge);
            }
            if (contour.getIsHole()) {
                if (solid) {  // a hole before any outer contour of its section is dropped
                    std::unique_ptr<ProEmptyContour> hole = factory.CreateEmptyContour();
                    hole->SetLAContour(edges);
                    solid->Attach(std::move(hole));
                }
            } else {
                if (solid) {
                    complex->Attach(std::move(solid));
                }
                solid = factory.CreateSolidContour();
                solid->SetLAContour(edges);
            }
        }
        if (solid) {
            complex->Attach(std::move(solid));
        }
    }
    try {
        const std::string written =
            ProComplexContourAndUnitWriter(metric != 0 ? "mm" : "in").write(*complex);
        text = CString(std::wstring(written.begin(), written.end()));
    } catch (const std::exception&) {
        return false;  // a coordinate that is no finite number would not read back
    }
    return true;
}

namespace sectioncatalog {

int sectionTextVertices(const std::wstring& text, std::vector<std::vector<QvGePoint2d>>& contours) {
    ZEFTCrossSection crossSection;
    ZEFTKALVOAnalyser analyser;
    (void)analyser.attachSection(&crossSection);
    const int result = analyser.setDefinition(text.c_str(), 0.0, 0.0, 0.0);
    if (result != 0) {
        return result;
    }
    contours.clear();
    for (int s = 0; s < crossSection.numSections(); ++s) {
        ZEFTSection section;
        if (!crossSection.getSectionAt(s, section)) {
            continue;
        }
        for (int c = 0; c < section.numContours(); ++c) {
            ZEFTContour contour;
            QvDbPolyline pl;
            if (!section.getContourAt(c, contour) || !contour.getPolyline(pl)) {
                continue;
            }
            std::vector<QvGePoint2d> points;
            for (unsigned i = 0; i < pl.numVerts(); ++i) {
                QvGePoint2d point;
                (void)pl.getPointAt(i, point);
                points.push_back(point);
            }
            if (points.size() >= 2 && points.front() == points.back()) {
                points.pop_back();
            }
            contours.push_back(std::move(points));
        }
    }
    return 0;
}

std::vector<std::string> sectionTextLines(const std::wstring& text, std::string& error) {
    error.clear();
    std::vector<std::vector<QvGePoint2d>> contours;
    const int result = sectionTextVertices(text, contours);
    if (result != 0) {
        error = result < 0 ? "no section text" : "section text: syntax error";
        return {};
    }
    // -0 prints as 0: a coordinate of zero turned by an angle is still zero to the reader.
    const auto number = [](double value) {
        return vmath::FormatShortest(value == 0.0 ? 0.0 : value);
    };
    std::vector<std::string> lines;
    for (const std::vector<QvGePoint2d>& points : contours) {
        std::string line;
        for (const QvGePoint2d& p : points) {
            if (!line.empty()) {
                line += ", ";
            }
            line += "(" + number(p.x) + "," + number(p.y) + ")";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace sectioncatalog
