// Compact binary save/restore of bodies.
//
// Layout (little-endian): header { "OVKB", u32 version, u64 payload bytes, u32 vertices,
// u32 faces, u32 edges, u32 0 }, payload { vertices: f64 x, y, z, u32 flags; faces: u32 colour,
// u32 flags, u32 edge count, f64 plane normal x, y, z, d; edges in face order: u32 vertex,
// u32 partner, u32 colour, u32 flags, u8 kind, and when on a circle f64 centre x, y, z,
// normal x, y, z, radius }, trailer { u64 FNV-1a of header and payload }.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
