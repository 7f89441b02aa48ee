#include <math/numtext.h>
#include <math/sectiontext.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// A cursor over the text that skips blanks before every part and records the first error.
class Scanner {
  public:
    explicit Scanner(std::wstring_view text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == L' ' || m_text[m_pos] == L'\t' ||
                                         m_text[m_pos] == L'\n' || m_text[m_pos] == L'\r')) {
            ++m_pos;
        }
    }
    // The next character after blanks, or NUL at the end (NUL is no part of the syntax).
    wchar_t Peek() {
        SkipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : L'\0';
    }
    bool Accept(wchar_t c) {
        if (Peek() != c) {
            return false;
        }
        ++m_pos;
        return true;
    }
    bool Expect(wchar_t c) {
        if (Accept(c)) {
            return true;
        }
        return Fail(std::string("'") + static_cast<char>(c) + "' expected");
    }
    bool Number(double& value) {
        SkipBlanks();
        return vmath::ReadDecimal(m_text, m_pos, value) || Fail("number expected");
    }
    bool Integer(int& value) {
        SkipBlanks();
        return vmath::ReadInteger(m_text, m_pos, value) || Fail("integer expected");
    }
    bool AtEnd() {
        SkipBlanks();
        return m_pos >= m_text.size();
    }
    std::size_t Position() const { return m_pos; }
    void MoveTo(std::size_t pos) { m_pos = pos; }
    std::wstring_view Text() const { return m_text; }

    bool Fail(const std::string& reason) {
        if (m_error.empty()) {
            m_error = "position " + std::to_string(m_pos) + ": " + reason;
        }
        return false;
    }
    const std::string& Error() const { return m_error; }

  private:
    std::wstring_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

// "(" edges ")", each edge "(L x y)" or "(A cx cy r a sweep)".
bool ReadEdges(Scanner& in, LAContour& edges) {
    if (!in.Expect(L'(')) {
        return false;
    }
    while (in.Accept(L'(')) {
        const wchar_t kind = in.Peek();
        if (kind == L'L') {
            in.Accept(L'L');
            double x = 0;
            double y = 0;
            if (!in.Number(x) || !in.Number(y)) {
                return false;
            }
            edges.emplace_back(Point2(x, y));
        } else if (kind == L'A') {
            in.Accept(L'A');
            double c[5] = {};
            for (double& v : c) {
                if (!in.Number(v)) {
                    return false;
                }
            }
            const Point2 start(c[0] + c[2] * std::cos(c[3]), c[1] + c[2] * std::sin(c[3]));
            if (!std::isfinite(start.x) || !std::isfinite(start.y)) {
                return in.Fail("arc point out of range");
            }
            edges.emplace_back(start, Point2(c[0], c[1]), c[4]);
        } else {
            return in.Fail("edge kind 'L' or 'A' expected");
        }
        if (!in.Expect(L')')) {
            return false;
        }
    }
    return in.Expect(L')');
}

template <class T>
std::unique_ptr<T> ClosedFrom(std::unique_ptr<T> contour, LAContour&& edges) {
    contour->SetLAContour(edges);
    return contour;
}

// One group: "(S (" edges ")" count "(" inner contours ")", the "(" already taken.
bool ReadGroup(Scanner& in, const ProContourFactory& factory, ProComplexContour& root) {
    LAContour outer;
    if (!in.Expect(L'S') || !ReadEdges(in, outer)) {
        return false;
    }
    int count = 0;
    if (!in.Integer(count) || !in.Expect(L'(')) {
        return false;
    }
    ProSolidContour* solid =
        root.Attach(ClosedFrom(factory.CreateSolidContour(), std::move(outer)));
    while (in.Accept(L'(')) {
        const bool hole = in.Accept(L'H');
        if (!hole && !in.Accept(L'S')) {
            return in.Fail("inner contour 'H' or 'S' expected");
        }
        LAContour edges;
        if (!ReadEdges(in, edges) || !in.Expect(L')')) {
            return false;
        }
        if (hole) {
            solid->Attach(ClosedFrom(factory.CreateEmptyContour(), std::move(edges)));
        } else {
            solid->Attach(ClosedFrom(factory.CreateSolidContour(), std::move(edges)));
        }
    }
    return in.Expect(L')');
}

void AppendEdges(std::string& out, const LAContour& edges) {
    const auto number = [&out](double value) {
        if (!std::isfinite(value)) {
            throw std::domain_error("section text: a coordinate is not a finite number");
        }
        out += ' ';
        out += vmath::FormatShortest(value);
    };
    out += " (";
    for (const LAEdge& edge : edges) {
        if (edge.isArc()) {
            out += " (A";
            number(edge.centre.x);
            number(edge.centre.y);
            number(edge.centre.distance(edge.start));
            number(std::atan2(edge.start.y - edge.centre.y, edge.start.x - edge.centre.x));
            number(edge.sweep);
        } else {
            out += " (L";
            number(edge.start.x);
            number(edge.start.y);
        }
        out += ')';
    }
    out += " )";
}

bool HasEdges(const ProContour* contour) {
    const auto* closed = dynamic_cast<const ProClosedContour*>(contour);
    return closed != nullptr && !closed->GetLAContour().empty();
}

// Every closed contour below a solid, in tree order.
void CollectInner(const ProContour& parent, std::vector<const ProClosedContour*>& inner) {
    for (int i = 0; const ProContour* child = parent.ContourChild(i); ++i) {
        if (HasEdges(child)) {
            inner.push_back(static_cast<const ProClosedContour*>(child));
        }
        CollectInner(*child, inner);
    }
}

}  // namespace

std::unique_ptr<ProComplexContour> ProComplexContourAndUnitReader::read(std::string& unit) {
    unit.clear();
    m_error.clear();
    Scanner in(m_text);
    const std::size_t open = m_text.find(L'"');
    const std::size_t close = open == std::wstring_view::npos ? open : m_text.find(L'"', open + 1);
    if (close == std::wstring_view::npos) {
        m_error = "unit in double quotes expected";
        return nullptr;
    }
    std::string name;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (m_text[i] > 0x7e || m_text[i] < 0x20) {
            m_error = "unit text of printable ASCII characters expected";
            return nullptr;
        }
        name += static_cast<char>(m_text[i]);
    }
    in.MoveTo(close + 1);

    std::unique_ptr<ProComplexContour> root = m_factory.CreateComplexContour();
    bool ok = in.Expect(L'(');
    // Sections: "(" groups ")", as many as follow.
    while (ok && in.Accept(L'(')) {
        while (ok && in.Accept(L'(')) {
            ok = ReadGroup(in, m_factory, *root);
        }
        ok = ok && in.Expect(L')');
    }
    ok = ok && in.Expect(L')');
    if (ok && !in.AtEnd()) {
        ok = in.Fail("end of text expected");
    }
    if (!ok) {
        m_error = in.Error();
        return nullptr;
    }
    unit = std::move(name);
    return root;
}

ProComplexContourAndUnitWriter::ProComplexContourAndUnitWriter(std::string unit)
    : m_unit(std::move(unit)) {
    for (const char c : m_unit) {
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            throw std::invalid_argument("section text: unit text cannot hold that character");
        }
    }
}

std::string ProComplexContourAndUnitWriter::write(const ProComplexContour& contour) const {
    std::string out = "\"" + m_unit + "\" (";
    for (int i = 0; const ProContour* child = contour.ContourChild(i); ++i) {
        if (!HasEdges(child)) {
            continue;
        }
        std::vector<const ProClosedContour*> inner;
        CollectInner(*child, inner);
        out += " ( (S";
        AppendEdges(out, static_cast<const ProClosedContour*>(child)->GetLAContour());
        out += ' ' + std::to_string(inner.size()) + " (";
        for (const ProClosedContour* c : inner) {
            out += dynamic_cast<const ProEmptyContour*>(c) != nullptr ? " (H" : " (S";
            AppendEdges(out, c->GetLAContour());
            out += " )";
        }
        out += " ) )";
    }
    out += " )";
    return out;
}
