// Compact binary save/restore of bodies.
//
// Layout (little-endian): header { "OVKB", u32 version, u64 payload bytes, u32 vertices,
// u32 faces, u32 edges, u32 0 }, payload { vertices: f64 x, y, z, u32 flags; faces: u32 colour,
// u32 flags, u32 edge count, f64 plane normal x, y, z, d; edges in face order: u32 vertex,
// u32 partner, u32 colour, u32 flags, u8 kind, and when on a circle f64 centre x, y, z,
// normal x, y, z, radius }, trailer { u64 FNV-1a of header and payload }.
#include "builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace OvkModeler {
namespace {

constexpr char kMagic[4] = {'O', 'V', 'K', 'B'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 32;
constexpr std::uint64_t kMaxPayload = std::uint64_t{1} << 31;
constexpr std::size_t kVertexSize = 28;
constexpr std::size_t kFaceSize = 44;
constexpr std::size_t kEdgeSize = 17;
constexpr std::size_t kCircleSize = 56;
constexpr std::uint32_t kKnownKinds = Edge::kBridge | Edge::kApprox | Edge::kOnCircle;

std::uint64_t fnv1a(const std::uint8_t* data, std::size_t n,
                    std::uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Writes into a buffer sized in advance: no per-value growth checks.
class Writer {
  public:
    explicit Writer(std::uint8_t* out) : at_(out) {}
    template <class T>
    void put(T v) {
        std::memcpy(at_, &v, sizeof(T));
        at_ += sizeof(T);
    }
    void putPoint(const Point3d& p) {
        put(p.x);
        put(p.y);
        put(p.z);
    }
    std::uint8_t* at() const { return at_; }

  private:
    std::uint8_t* at_;
};

[[noreturn]] void bad(const char* what) {
    throw ErrorCode(ErrorCode::kBadData, what);
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t n) : data_(data), left_(n) {}
    std::size_t left() const { return left_; }
    template <class T>
    T get() {
        if (left_ < sizeof(T)) {
            bad("restore: record ends early");
        }
        T v;
        std::memcpy(&v, data_, sizeof(T));
        data_ += sizeof(T);
        left_ -= sizeof(T);
        return v;
    }
    double real() {
        const double v = get<double>();
        if (!std::isfinite(v)) {
            bad("restore: coordinate is not a finite number");
        }
        return v;
    }
    Point3d point() {
        const double x = real(), y = real(), z = real();
        return {x, y, z};
    }

  private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace

void Body::save(SaveRestoreCallback* cb) const {
    if (cb == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "save: no callback");
    }
    std::uint32_t nv = 0, nf = 0, ne = 0;
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = nv++;
    }
    std::size_t circles = 0;
    for (const Face* f = faces_; f != nullptr; f = f->next_, ++nf) {
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            e->tag_ = ne++;
            circles += e->isOnCircle() ? 1 : 0;
            if (e->vertex_->body_ != this) {
                throw ErrorCode(ErrorCode::kInvalidBody,
                                "save: edge uses a vertex of another body");
            }
        }
    }
    const std::size_t payload =
        nv * kVertexSize + nf * kFaceSize + ne * kEdgeSize + circles * kCircleSize;
    std::vector<std::uint8_t> buf(kHeaderSize + payload + 8);
    Writer w(buf.data());
    for (char c : kMagic) {
        w.put(static_cast<std::uint8_t>(c));
    }
    w.put(kVersion);
    w.put(static_cast<std::uint64_t>(payload));
    w.put(nv);
    w.put(nf);
    w.put(ne);
    w.put(std::uint32_t{0});
    for (const Vertex* v = vertices_; v != nullptr; v = v->next_) {
        w.putPoint(v->point_);
        w.put(v->flags_);
    }
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        w.put(f->color_);
        w.put(f->flags_);
        w.put(static_cast<std::uint32_t>(f->edgeCount_));
        w.put(f->plane_.normal().x);
        w.put(f->plane_.normal().y);
        w.put(f->plane_.normal().z);
        w.put(f->plane_.d());
    }
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            const Edge* p = e->partner_ != nullptr && e->partner_->face_ != nullptr &&
                                    e->partner_->face_->body_ == this
                                ? e->partner_
                                : e;
            w.put(static_cast<std::uint32_t>(e->vertex_->tag_));
            w.put(static_cast<std::uint32_t>(p->tag_));
            w.put(e->color_);
            w.put(e->flags_);
            w.put(static_cast<std::uint8_t>(e->kind_ & kKnownKinds));
            if (e->isOnCircle()) {
                w.putPoint(e->circle_.centre);
                w.put(e->circle_.normal.x);
                w.put(e->circle_.normal.y);
                w.put(e->circle_.normal.z);
                w.put(e->circle_.radius);
            }
        }
    }
    if (w.at() != buf.data() + buf.size() - 8) {
        throw ErrorCode(ErrorCode::kInvalidBody, "save: record size mismatch");
    }
    w.put(fnv1a(buf.data(), buf.size() - 8));
    cb->saveBytes(buf.data(), buf.size());
}

void Body::restore(SaveRestoreCallback* cb) {
    if (cb == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "restore: no callback");
    }
    std::vector<std::uint8_t> buf(kHeaderSize, 0);
    if (!cb->restoreBytes(buf.data(), kHeaderSize)) {
        bad("restore: header missing");
    }
    if (std::memcmp(buf.data(), kMagic, 4) != 0) {
        bad("restore: not a body record");
    }
    Reader h(buf.data() + 4, kHeaderSize - 4);
    if (h.get<std::uint32_t>() != kVersion) {
        bad("restore: unknown version");
    }
    const std::uint64_t payload = h.get<std::uint64_t>();
    const std::uint32_t nv = h.get<std::uint32_t>();
    const std::uint32_t nf = h.get<std::uint32_t>();
    const std::uint32_t ne = h.get<std::uint32_t>();
    if (h.get<std::uint32_t>() != 0) {
        bad("restore: reserved field set");
    }
    if (payload > kMaxPayload ||
        std::uint64_t{nv} * kVertexSize + std::uint64_t{nf} * kFaceSize +
                std::uint64_t{ne} * kEdgeSize >
            payload ||
        std::uint64_t{nf} * 3 > ne) {
        bad("restore: counts do not fit the record length");
    }
    // Read in blocks, so a lying length costs no more memory than the bytes that really come.
    const std::size_t total = kHeaderSize + static_cast<std::size_t>(payload) + 8;
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    while (buf.size() < total) {
        const std::size_t at = buf.size();
        const std::size_t n = std::min(kBlock, total - at);
        buf.resize(at + n, 0);
        if (!cb->restoreBytes(buf.data() + at, n)) {
            bad("restore: record ends early");
        }
    }
    std::uint64_t sum = 0;
    std::memcpy(&sum, buf.data() + total - 8, 8);
    if (sum != fnv1a(buf.data(), total - 8)) {
        bad("restore: checksum mismatch");
    }
    Reader r(buf.data() + kHeaderSize, static_cast<std::size_t>(payload));
    // Everything is read and checked into flat arrays before a single node is made.
    std::vector<Point3d> points(nv);
    std::vector<std::uint32_t> vflags(nv);
    for (std::uint32_t i = 0; i < nv; ++i) {
        points[i] = r.point();
        vflags[i] = r.get<std::uint32_t>();
    }
    struct FaceRec {
        Color color;
        std::uint32_t flags, count;
        Plane plane;
    };
    std::vector<FaceRec> faces(nf);
    std::uint64_t edgesSeen = 0;
    for (FaceRec& f : faces) {
        f.color = r.get<std::uint32_t>();
        f.flags = r.get<std::uint32_t>();
        f.count = r.get<std::uint32_t>();
        const double x = r.real(), y = r.real(), z = r.real(), d = r.real();
        if (f.count < 3 || edgesSeen + f.count > ne) {
            bad("restore: face edge counts do not add up");
        }
        edgesSeen += f.count;
        const Vector3d nrm(x, y, z);
        f.plane = std::fabs(nrm.lengthSqrd() - 1.0) <= 1e-9 ? Plane::raw(nrm, d) : Plane();
    }
    if (edgesSeen != ne) {
        bad("restore: face edge counts do not add up");
    }
    struct EdgeRec {
        std::uint32_t v, partner, color, flags, next;
        std::uint8_t kind;
        std::uint32_t circle;  // index into circles when on a circle
    };
    std::vector<EdgeRec> edges(ne);
    std::vector<Circle3d> circles;
    std::uint32_t k = 0;
    for (const FaceRec& f : faces) {
        const std::uint32_t first = k;
        for (std::uint32_t j = 0; j < f.count; ++j, ++k) {
            EdgeRec& e = edges[k];
            e.v = r.get<std::uint32_t>();
            e.partner = r.get<std::uint32_t>();
            e.color = r.get<std::uint32_t>();
            e.flags = r.get<std::uint32_t>();
            e.kind = r.get<std::uint8_t>();
            e.next = j + 1 < f.count ? k + 1 : first;
            if ((e.kind & ~kKnownKinds) != 0 || e.v >= nv || e.partner >= ne) {
                bad("restore: edge refers outside the record");
            }
            if (e.kind & Edge::kOnCircle) {
                Circle3d c;
                c.centre = r.point();
                const double x = r.real(), y = r.real(), z = r.real();
                c.normal = Vector3d(x, y, z);
                c.radius = r.real();
                e.circle = static_cast<std::uint32_t>(circles.size());
                circles.push_back(c);
            }
        }
    }
    if (r.left() != 0) {
        bad("restore: record longer than its contents");
    }
    for (std::uint32_t i = 0; i < ne; ++i) {
        const EdgeRec& e = edges[i];
        if (e.partner == i) {
            continue;  // an open edge
        }
        const EdgeRec& p = edges[e.partner];
        if (p.partner != i || p.v != edges[e.next].v || edges[p.next].v != e.v) {
            bad("restore: edge partners do not match");
        }
    }
    Body body;
    std::vector<Vertex*> verts(nv);
    for (std::uint32_t i = 0; i < nv; ++i) {
        verts[i] = body.addVertex(points[i]);
        verts[i]->setFlags(vflags[i]);
    }
    std::vector<Edge*> made(ne);
    k = 0;
    for (const FaceRec& fr : faces) {
        Face* f = BodyAccess::newFace(body, fr.color);
        f->setFlags(fr.flags);
        for (std::uint32_t j = 0; j < fr.count; ++j, ++k) {
            const EdgeRec& er = edges[k];
            Edge* e = BodyAccess::appendEdge(f, verts[er.v], er.color, er.kind & ~Edge::kOnCircle);
            e->setFlags(er.flags);
            if (er.kind & Edge::kOnCircle) {
                e->setCircle(circles[er.circle]);
            }
            made[k] = e;
        }
        f->setPlane(fr.plane);
        if (!fr.plane.isValid()) {
            f->updatePlane();
        }
    }
    for (std::uint32_t i = 0; i < ne; ++i) {
        made[i]->setPartner(made[edges[i].partner]);
    }
    Body* keepNext = next_;
    *this = std::move(body);
    next_ = keepNext;
}

}  // namespace OvkModeler

// ---------------------------------------------------------------------------------------------
// Text form: the binary record spelt out line by line (see the README). The reader turns the
// text back into a record and hands it to restore, so both forms pass the same checks.

namespace OvkModeler {
namespace {

constexpr char kTextMagic[] = "OVKSAT 1";

class MemorySink : public SaveRestoreCallback {
  public:
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    void saveBytes(const void* data, std::size_t count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    bool restoreBytes(void* data, std::size_t count) override {
        if (count > bytes.size() - pos) {
            return false;
        }
        std::memcpy(data, bytes.data() + pos, count);
        pos += count;
        return true;
    }
};

void putReal(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

void putInt(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

[[noreturn]] void badText(std::size_t line, const char* what) {
    throw ErrorCode(ErrorCode::kBadData,
                    "restore from text: line " + std::to_string(line) + ": " + what);
}

// The whitespace-separated words of one line.
class Line {
  public:
    Line(std::string_view text, std::size_t number) : text_(text), number_(number) {}
    std::size_t number() const { return number_; }
    bool atEnd() {
        skip();
        return text_.empty();
    }
    std::string_view word() {
        skip();
        std::size_t n = 0;
        while (n < text_.size() && text_[n] != ' ' && text_[n] != '\t') {
            ++n;
        }
        if (n == 0) {
            badText(number_, "line ends early");
        }
        const std::string_view w = text_.substr(0, n);
        text_.remove_prefix(n);
        return w;
    }
    std::uint32_t u32() {
        const std::string_view w = word();
        std::uint32_t v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size()) {
            badText(number_, "not an unsigned 32-bit number");
        }
        return v;
    }
    double real() {
        const std::string_view w = word();
        double v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v)) {
            badText(number_, "not a finite number");
        }
        return v;
    }
    void expect(std::string_view keyword) {
        if (word() != keyword) {
            badText(number_, "unexpected word");
        }
    }
    void done() {
        if (!atEnd()) {
            badText(number_, "extra words at the end of the line");
        }
    }

  private:
    void skip() {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\t')) {
            text_.remove_prefix(1);
        }
    }
    std::string_view text_;
    std::size_t number_;
};

class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool more() const { return !text_.empty(); }
    Line next() {
        if (text_.empty()) {
            badText(number_ + 1, "text ends early");
        }
        std::size_t n = text_.find('\n');
        std::string_view l = text_.substr(0, n);
        text_.remove_prefix(n == std::string_view::npos ? text_.size() : n + 1);
        if (!l.empty() && l.back() == '\r') {
            l.remove_suffix(1);
        }
        return Line(l, ++number_);
    }

  private:
    std::string_view text_;
    std::size_t number_ = 0;
};

template <class T>
void append(std::vector<std::uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

std::string Body::saveToSatText() const {
    MemorySink sink;
    save(&sink);
    // The record was written just now by save: its layout is known and complete.
    Reader r(sink.bytes.data() + 16, kHeaderSize - 16);
    const auto nv = r.get<std::uint32_t>();
    const auto nf = r.get<std::uint32_t>();
    const auto ne = r.get<std::uint32_t>();
    Reader p(sink.bytes.data() + kHeaderSize, sink.bytes.size() - kHeaderSize - 8);
    std::string out;
    out.reserve(64 + sink.bytes.size() * 3);
    out.append(kTextMagic, sizeof kTextMagic - 1);
    out.push_back('\n');
    out.append("body", 4);
    putInt(out, nv);
    putInt(out, nf);
    putInt(out, ne);
    out.push_back('\n');
    for (std::uint32_t i = 0; i < nv; ++i) {
        out += 'v';
        for (int k = 0; k < 3; ++k) {
            putReal(out, p.get<double>());
        }
        putInt(out, p.get<std::uint32_t>());
        out += '\n';
    }
    std::vector<std::uint32_t> counts(nf);
    std::vector<std::string> faceLines(nf);
    for (std::uint32_t i = 0; i < nf; ++i) {
        std::string& l = faceLines[i];
        l.push_back('f');
        putInt(l, p.get<std::uint32_t>());
        putInt(l, p.get<std::uint32_t>());
        counts[i] = p.get<std::uint32_t>();
        putInt(l, counts[i]);
        for (int k = 0; k < 4; ++k) {
            putReal(l, p.get<double>());
        }
        l += '\n';
    }
    for (std::uint32_t i = 0; i < nf; ++i) {
        out += faceLines[i];
        for (std::uint32_t j = 0; j < counts[i]; ++j) {
            out += 'e';
            for (int k = 0; k < 4; ++k) {
                putInt(out, p.get<std::uint32_t>());
            }
            const auto kind = p.get<std::uint8_t>();
            putInt(out, kind);
            if (kind & Edge::kOnCircle) {
                for (int k = 0; k < 7; ++k) {
                    putReal(out, p.get<double>());
                }
            }
            out += '\n';
        }
    }
    out += "end\n";
    (void)ne;
    return out;
}

void Body::restoreFromSatText(const std::string& text) {
    Lines lines(text);
    {
        Line l = lines.next();
        l.expect("OVKSAT");
        if (l.u32() != 1) {
            badText(l.number(), "unknown version");
        }
        l.done();
    }
    Line head = lines.next();
    head.expect("body");
    const std::uint32_t nv = head.u32(), nf = head.u32(), ne = head.u32();
    head.done();
    // Each vertex, face and edge takes a line of its own: counts the text cannot hold are
    // refused before anything is reserved.
    if (std::uint64_t{nv} + nf + ne > text.size() / 2) {
        badText(head.number(), "counts larger than the text");
    }
    std::vector<std::uint8_t> verts, faces, edges;
    verts.reserve(std::size_t{nv} * kVertexSize);
    faces.reserve(std::size_t{nf} * kFaceSize);
    for (std::uint32_t i = 0; i < nv; ++i) {
        Line l = lines.next();
        l.expect("v");
        for (int k = 0; k < 3; ++k) {
            append(verts, l.real());
        }
        append(verts, l.u32());
        l.done();
    }
    std::uint64_t edgeLines = 0;
    for (std::uint32_t i = 0; i < nf; ++i) {
        Line l = lines.next();
        l.expect("f");
        append(faces, l.u32());
        append(faces, l.u32());
        const std::uint32_t count = l.u32();
        append(faces, count);
        for (int k = 0; k < 4; ++k) {
            append(faces, l.real());
        }
        l.done();
        if (edgeLines + count > ne) {
            badText(l.number(), "more edges than the body line says");
        }
        edgeLines += count;
        for (std::uint32_t j = 0; j < count; ++j) {
            Line el = lines.next();
            el.expect("e");
            for (int k = 0; k < 4; ++k) {
                append(edges, el.u32());
            }
            const std::uint32_t kind = el.u32();
            if (kind > 0xff) {
                badText(el.number(), "unknown edge kind");
            }
            append(edges, static_cast<std::uint8_t>(kind));
            if (kind & Edge::kOnCircle) {
                for (int k = 0; k < 7; ++k) {
                    append(edges, el.real());
                }
            }
            el.done();
        }
    }
    if (edgeLines != ne) {
        badText(head.number(), "fewer edges than the body line says");
    }
    {
        Line l = lines.next();
        l.expect("end");
        l.done();
    }
    while (lines.more()) {
        Line l = lines.next();
        if (!l.atEnd()) {
            badText(l.number(), "text after the end");
        }
    }
    MemorySink record;
    std::vector<std::uint8_t>& out = record.bytes;
    for (char c : kMagic) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    append(out, kVersion);
    append(out, static_cast<std::uint64_t>(verts.size() + faces.size() + edges.size()));
    append(out, nv);
    append(out, nf);
    append(out, ne);
    append(out, std::uint32_t{0});
    out.insert(out.end(), verts.begin(), verts.end());
    out.insert(out.end(), faces.begin(), faces.end());
    out.insert(out.end(), edges.begin(), edges.end());
    append(out, fnv1a(out.data(), out.size()));
    restore(&record);
}

bool Body::saveToSat(const char* fileName, bool flag) const {
    (void)flag;  // accepted for callers that pass it
    if (fileName == nullptr) {
        return false;
    }
    const std::string text = saveToSatText();
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return static_cast<bool>(file);
}

void Body::restoreFromSat(const char* fileName) {
    if (fileName == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "restore from text: no file name");
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        throw ErrorCode(ErrorCode::kInvalidArgument,
                        std::string("restore from text: cannot open ") + fileName);
    }
    std::string text;
    constexpr std::size_t kMaxText = std::size_t{1} << 31;
    char buf[1 << 16];
    while (file.read(buf, sizeof buf) || file.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMaxText) {
            bad("restore from text: file too large");
        }
    }
    restoreFromSatText(text);
}

}  // namespace OvkModeler
