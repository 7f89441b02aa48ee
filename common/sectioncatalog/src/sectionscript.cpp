#include <math/numtext.h>
#include <math/sectiontext.h>
#include <math/unit.h>
#include <sectioncatalog/sectionscript.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

namespace sectioncatalog {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The compact point text, strictly: anything the description does not allow is refused.
class PointTextReader {
  public:
    explicit PointTextReader(std::wstring_view text) : m_text(text) {}

    bool Read(ShapePointText& out) {
        SkipBlanks();
        double scale = 0.0;
        if (!vmath::ReadDecimal(m_text, m_pos, scale) || !(scale > 0.0)) {
            return false;
        }
        SkipOneBlank();
        if (!Take(L'#')) {
            return false;
        }
        std::int16_t flag = 0;
        for (;;) {
            ShapePoint point;
            point.flag = flag;
            if (!Coordinate(point.x)) {
                return false;
            }
            SkipOneBlank();
            if (!Take(L'-') || !Coordinate(point.y)) {
                return false;
            }
            out.points.push_back(point);
            SkipOneBlank();
            if (AtEnd()) {
                break;
            }
            if (Take(L':')) {
                flag = 1;
            } else if (Take(L'|')) {
                flag = 0;
            } else {
                return false;
            }
            SkipBlanks();
            if (AtEnd()) {
                break;  // the text may end after a separator
            }
        }
        out.scale = scale;
        return true;
    }

  private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(wchar_t c) {
        if (AtEnd() || m_text[m_pos] != c) {
            return false;
        }
        ++m_pos;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(m_text[m_pos])) {
            ++m_pos;
        }
    }
    void SkipOneBlank() {
        if (!AtEnd() && IsBlank(m_text[m_pos])) {
            ++m_pos;
        }
    }
    // A whole number from 0 to 99 after any blanks, with an optional sign.
    bool Coordinate(std::int16_t& value) {
        SkipBlanks();
        int number = 0;
        if (!vmath::ReadInteger(m_text, m_pos, number) || number < 0 || number > 99) {
            return false;
        }
        value = static_cast<std::int16_t>(number);
        return true;
    }

    std::wstring_view m_text;
    std::size_t m_pos = 0;
};

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text) {
        // Unit names are ASCII; anything else makes a name no unit has.
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return out;
}

// The factor from the unit of the text to the catalogue's section unit (metres when the
// catalogue names none). Unknown names keep the defaults, as the unit arithmetic has them.
double UnitFactor(const std::string& textUnit, const wchar_t* unitSect) {
    VUnit catalogue(1.0, SUnit::kLength);
    if (unitSect != nullptr) {
        (void)catalogue.set(Narrow(unitSect));
    }
    VUnit text;
    (void)text.set(textUnit);
    return (text / catalogue).to_mks();
}

void ScaleTree(ProContour& node, double k) {
    for (int i = 0; ProContour* child = node.ContourChild(i); ++i) {
        if (auto* contour = dynamic_cast<ProClosedContour*>(child)) {
            LAContour edges = contour->GetLAContour();
            for (LAEdge& edge : edges) {
                edge.start = Point2(edge.start.x * k, edge.start.y * k);
                if (edge.isArc()) {
                    edge.centre = Point2(edge.centre.x * k, edge.centre.y * k);
                }
            }
            contour->SetLAContour(edges);
        }
        ScaleTree(*child, k);
    }
}

std::unique_ptr<ProComplexContour> TreeOfPoints(const ShapePointText& text,
                                                const ProContourFactory& factory, double k) {
    std::unique_ptr<ProComplexContour> root = factory.CreateComplexContour();
    LAContour edges;
    const auto close = [&]() {
        if (edges.size() >= 3) {
            root->Attach(factory.CreateSolidContour())->SetLAContour(edges);
        }
        edges.clear();
    };
    const double s = text.scale * k;
    for (std::size_t i = 0; i < text.points.size(); ++i) {
        const ShapePoint& p = text.points[i];
        if (p.flag == 0 && i > 0) {
            close();
        }
        edges.emplace_back(Point2(p.x * s, p.y * s));
    }
    close();
    return root;
}

void WriteScript(const ProContour& root, std::string& out) {
    ClosedContourWalker walker(root);
    while (const ProClosedContour* contour = walker.next()) {
        const LAContour& e = contour->GetLAContour();
        if (e.empty()) {
            continue;
        }
        const bool hole = dynamic_cast<const ProEmptyContour*>(contour) != nullptr;
        out += "StartContour(" + formatG(e[0].start.x) + "," + formatG(e[0].start.y) + "," +
               (hole ? "hole" : "ext") + ");\n";
        for (std::size_t j = 1; j < e.size(); ++j) {
            const LAEdge& p = e[j - 1];
            const Point2& c = e[j].start;
            if (!p.isArc()) {
                out += "LineTo(" + formatG(c.x) + "," + formatG(c.y) + ");\n";
                continue;
            }
            double r = c.distance(p.centre);
            bool clockwise = std::fabs(p.sweep) < std::numbers::pi;
            if ((c.x - p.start.x) * (p.centre.y - p.start.y) >
                (c.y - p.start.y) * (p.centre.x - p.start.x)) {
                r = -r;
                clockwise = !clockwise;
            }
            out += "ArcTo(" + formatG(c.x) + "," + formatG(c.y) + "," + formatG(r) + "," +
                   (clockwise ? "CW" : "CCW") + ");\n";
        }
        out += "LineTo(" + formatG(e[0].start.x) + "," + formatG(e[0].start.y) + ");\n";
    }
}

}  // namespace

bool readShapePointText(const std::wstring& text, ShapePointText& out) {
    out = ShapePointText();
    ShapePointText read;
    if (!PointTextReader(text).Read(read) || read.points.empty()) {
        return false;
    }
    out = std::move(read);
    return true;
}

ClosedContourWalker::ClosedContourWalker(const ProContour& root) : m_current(&root) {}

const ProContour* ClosedContourWalker::advance() {
    if (m_current == nullptr) {
        return nullptr;
    }
    if (const ProContour* child = m_current->ContourChild(0)) {
        m_stack.emplace_back(m_current, 0);
        return child;
    }
    while (!m_stack.empty()) {
        auto& [parent, index] = m_stack.back();
        ++index;
        if (const ProContour* sibling = parent->ContourChild(index)) {
            return sibling;
        }
        m_stack.pop_back();
    }
    return nullptr;
}

const ProClosedContour* ClosedContourWalker::next() {
    for (;;) {
        if (m_started) {
            m_current = advance();
        }
        m_started = true;
        if (m_current == nullptr) {
            return nullptr;
        }
        if (const auto* closed = dynamic_cast<const ProClosedContour*>(m_current)) {
            return closed;
        }
    }
}

bool sectionTextToScript(const wchar_t* symbol, const wchar_t* unitSect, ZEFTString& script) {
    script = ZEFTString();
    const std::wstring text = symbol != nullptr ? symbol : L"";
    ProContourFactory factory;
    ProComplexContourAndUnitReader reader(text, factory);
    std::string unit;
    std::unique_ptr<ProComplexContour> tree = reader.read(unit);
    if (tree) {
        ScaleTree(*tree, UnitFactor(unit, unitSect));
    } else {
        ShapePointText points;
        if (!readShapePointText(text, points)) {
            return false;
        }
        tree = TreeOfPoints(points, factory, UnitFactor("m", unitSect));
    }
    std::string out;
    WriteScript(*tree, out);
    script = ZEFTString(std::wstring(out.begin(), out.end()));
    return true;
}

std::string formatG(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace sectioncatalog
