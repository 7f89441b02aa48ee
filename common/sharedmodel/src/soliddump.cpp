// The creator's debugging texts: a host script that redraws its polygons, and the
// "SolidCreator_ver001" save format with its reader.

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "sharedmodel/solidcreator.h"

namespace ZeftSolid {

namespace {

constexpr const char* kFormatName = "SolidCreator_ver001";

void writeQuotedPoint(std::ostream& out, const QvGePoint3d& p) {
    out << '"' << p.x << ',' << p.y << ',' << p.z << "\" ";
}

template <typename T>
std::unordered_map<const T*, long long> indexesOf(const std::vector<T*>& list) {
    std::unordered_map<const T*, long long> map;
    map.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) map.emplace(list[i], static_cast<long long>(i));
    return map;
}

// Objects no longer listed (or missing) are written as -1, so that a reader cannot tie them to
// the first entry of the list.
template <typename T>
long long indexIn(const std::unordered_map<const T*, long long>& map, const T* object) {
    if (object == nullptr)
        return -1;
    const auto it = map.find(object);
    return it == map.end() ? -1 : it->second;
}

}  // namespace

void SolidCreator::Dump(std::ostream& out) const {
    out << "\n\n\n\n(prompt \"Lisp test program\")\n";
    for (const Polygon* p : m_polygons) {
        const std::size_t n = p->m_vertices.size();
        out << "(command \"3dface\" ";
        for (std::size_t i = 0; i < 4; ++i) {
            if (i < n)
                writeQuotedPoint(out, p->m_vertices[i]->m_point);
            else
                out << "\"\" ";
        }
        out << "\"\")\n";
        if (n > 2) {
            const QvGeVector3d e1 = p->m_vertices[1]->m_point - p->m_vertices[0]->m_point;
            const QvGeVector3d e2 = p->m_vertices[2]->m_point - p->m_vertices[1]->m_point;
            QvGeVector3d normal = e2.crossProduct(e1);
            normal.normalize();
            const QvGePoint3d start = p->m_vertices[1]->m_point - e1 / 3.0;
            const QvGePoint3d end = start - normal * 50.0;
            out << "(command \"line\" ";
            writeQuotedPoint(out, start);
            writeQuotedPoint(out, end);
            out << "\"\")\n";
        }
    }
    out << "\n\n\n\n";
}

void SolidCreator::Save(std::ostream& out) const {
    const auto vertexIndex = indexesOf(m_vertices);
    const auto polygonIndex = indexesOf(m_polygons);
    const auto faceIndex = indexesOf(m_faces);
    out << kFormatName << '\n'
        << m_dScale << '\n'
        << m_dTolerance << '\n'
        << static_cast<unsigned long long>(m_vertices.size()) << '\n'
        << static_cast<unsigned long long>(m_polygons.size()) << '\n'
        << static_cast<unsigned long long>(m_faces.size()) << '\n';
    for (const Vertex* v : m_vertices) {
        out << ' ' << v->m_point.x << ' ' << v->m_point.y << ' ' << v->m_point.z << ' '
            << static_cast<unsigned long long>(v->m_polygons.size());
        for (const Polygon* p : v->m_polygons) out << ' ' << indexIn(polygonIndex, p);
        out << '\n';
    }
    for (const Polygon* p : m_polygons) {
        out << ' ' << static_cast<unsigned long long>(p->m_vertices.size());
        for (const Vertex* v : p->m_vertices) out << ' ' << indexIn(vertexIndex, v);
        out << ' ' << indexIn(faceIndex, p->m_pFace) << ' ' << (p->m_bHole ? 1 : 0);
        const QvGePoint3d& lo = p->m_extents.minPoint();
        const QvGePoint3d& hi = p->m_extents.maxPoint();
        out << ' ' << lo.x << ' ' << lo.y << ' ' << lo.z << ' ' << hi.x << ' ' << hi.y << ' '
            << hi.z << '\n';
    }
    for (const Face* f : m_faces) {
        out << ' ' << indexIn(polygonIndex, f->m_pOuter) << ' '
            << static_cast<unsigned long long>(f->m_holes.size());
        for (const Polygon* h : f->m_holes) out << ' ' << indexIn(polygonIndex, h);
        out << ' ' << f->m_normal.x << ' ' << f->m_normal.y << ' ' << f->m_normal.z << '\n';
    }
}

namespace {

// Reads the text once and hands out its tokens; every count is checked against the number of
// tokens the rest of the text still holds.
class TokenReader {
  public:
    explicit TokenReader(std::string text) : m_text(std::move(text)) {
        bool inToken = false;
        for (char c : m_text) {
            const bool blank = IsBlank(c);
            if (!blank && !inToken)
                ++m_tokensLeft;
            inToken = !blank;
        }
    }

    bool Word(std::string& word) {
        SkipBlanks();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) ++m_pos;
        if (m_pos == start)
            return false;
        --m_tokensLeft;
        word.assign(m_text, start, m_pos - start);
        return true;
    }
    bool Double(double& value) {
        std::string w;
        if (!Word(w))
            return false;
        std::istringstream in(w);
        in >> value;
        return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
    }
    bool Integer(long long& value) {
        std::string w;
        if (!Word(w) || w.size() > 20)
            return false;
        std::size_t used = 0;
        try {
            value = std::stoll(w, &used);
        } catch (...) {
            return false;
        }
        return used == w.size();
    }
    // A count of items of at least `perItem` tokens each that the rest of the text can hold.
    bool Count(long long& value, long long perItem) {
        if (!Integer(value) || value < 0)
            return false;
        return value <= m_tokensLeft / perItem;
    }
    long long TokensLeft() const { return m_tokensLeft; }
    // An index into a list of `size` entries, or -1 when `allowNone`.
    bool Index(long long& value, std::size_t size, bool allowNone) {
        if (!Integer(value))
            return false;
        if (value == -1 && allowNone)
            return true;
        return value >= 0 && value < static_cast<long long>(size);
    }

  private:
    static bool IsBlank(char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
    }
    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
    }
    std::string m_text;
    std::size_t m_pos = 0;
    long long m_tokensLeft = 0;
};

}  // namespace

bool SolidCreator::Load(std::istream& in) {
    Clear();
    std::ostringstream whole;
    if (in.rdbuf() != nullptr && in.peek() != std::char_traits<char>::eof())
        whole << in.rdbuf();
    std::string text = whole.str();
    if (in.bad()) {
        Clear();
        return false;
    }
    TokenReader r(std::move(text));
    const auto fail = [this] {
        Clear();
        return false;
    };

    std::string name;
    if (!r.Word(name) || name != kFormatName)
        return fail();
    double scale = 0.0, tolerance = 0.0;
    if (!r.Double(scale) || !r.Double(tolerance))
        return fail();
    long long nv = 0, np = 0, nf = 0;
    // A vertex line holds at least four items, a polygon line nine, a face line five.
    if (!r.Count(nv, 4) || !r.Count(np, 9) || !r.Count(nf, 5) ||
        nv * 4 + np * 9 + nf * 5 > r.TokensLeft())
        return fail();
    m_dScale = scale;
    m_dTolerance = tolerance;
    for (long long i = 0; i < nv; ++i) NewVertex(QvGePoint3d::kOrigin);
    for (long long i = 0; i < np; ++i) {
        m_ownedPolygons.emplace_back();
        m_polygons.push_back(&m_ownedPolygons.back());
    }
    for (long long i = 0; i < nf; ++i) {
        m_ownedFaces.emplace_back();
        m_faces.push_back(&m_ownedFaces.back());
    }

    // Occurrences of (polygon, vertex) in vertex lists minus those in polygon lists: all zero in
    // a consistent creator.
    std::unordered_map<std::uint64_t, long long> balance;
    const auto pairKey = [](long long polygon, long long vertex) {
        return (static_cast<std::uint64_t>(polygon) << 32) ^ static_cast<std::uint64_t>(vertex);
    };

    for (long long i = 0; i < nv; ++i) {
        Vertex* v = m_vertices[static_cast<std::size_t>(i)];
        double x, y, z;
        long long k = 0;
        if (!r.Double(x) || !r.Double(y) || !r.Double(z) || !r.Count(k, 1))
            return fail();
        v->m_point.set(x, y, z);
        for (long long j = 0; j < k; ++j) {
            long long p = 0;
            // -1: a polygon no longer listed when the text was saved.
            if (!r.Index(p, m_polygons.size(), true))
                return fail();
            if (p < 0)
                continue;
            v->m_polygons.push_back(m_polygons[static_cast<std::size_t>(p)]);
            ++balance[pairKey(p, i)];
        }
    }
    for (long long i = 0; i < np; ++i) {
        Polygon* p = m_polygons[static_cast<std::size_t>(i)];
        long long n = 0;
        if (!r.Count(n, 1))
            return fail();
        for (long long j = 0; j < n; ++j) {
            long long v = 0;
            if (!r.Index(v, m_vertices.size(), false))
                return fail();
            p->m_vertices.push_back(m_vertices[static_cast<std::size_t>(v)]);
            --balance[pairKey(i, v)];
        }
        long long face = 0, hole = 0;
        if (!r.Index(face, m_faces.size(), true) || !r.Integer(hole) || (hole != 0 && hole != 1))
            return fail();
        p->m_pFace = face < 0 ? nullptr : m_faces[static_cast<std::size_t>(face)];
        p->m_bHole = hole == 1;
        double e[6];
        for (double& value : e)
            if (!r.Double(value))
                return fail();
        p->m_extents.reset();
        // A box with a minimum above its maximum stays empty.
        (void)p->m_extents.set(QvGePoint3d(e[0], e[1], e[2]), QvGePoint3d(e[3], e[4], e[5]));
    }
    for (long long i = 0; i < nf; ++i) {
        Face* f = m_faces[static_cast<std::size_t>(i)];
        long long outer = 0, h = 0;
        if (!r.Index(outer, m_polygons.size(), true) || !r.Count(h, 1))
            return fail();
        f->m_pOuter = outer < 0 ? nullptr : m_polygons[static_cast<std::size_t>(outer)];
        if (f->m_pOuter != nullptr && (f->m_pOuter->m_pFace != f || f->m_pOuter->m_bHole))
            return fail();
        for (long long j = 0; j < h; ++j) {
            long long hole = 0;
            if (!r.Index(hole, m_polygons.size(), false))
                return fail();
            Polygon* p = m_polygons[static_cast<std::size_t>(hole)];
            if (p->m_pFace != f || !p->m_bHole)
                return fail();
            f->m_holes.push_back(p);
        }
        double x, y, z;
        if (!r.Double(x) || !r.Double(y) || !r.Double(z))
            return fail();
        f->m_normal.set(x, y, z);
    }
    for (const auto& [key, count] : balance)
        if (count != 0)
            return fail();
    // Every polygon that names a face is that face's outer polygon or one of its holes, once.
    std::unordered_map<const Polygon*, int> uses;
    for (const Face* f : m_faces) {
        if (f->m_pOuter != nullptr)
            ++uses[f->m_pOuter];
        for (const Polygon* h : f->m_holes) ++uses[h];
    }
    for (const Polygon* p : m_polygons) {
        const auto it = uses.find(p);
        const int count = it == uses.end() ? 0 : it->second;
        if (count != (p->m_pFace != nullptr ? 1 : 0))
            return fail();
    }
    return true;
}

}  // namespace ZeftSolid
