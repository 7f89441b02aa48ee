// Save/restore round trips and hostile bytes; triangulation of faces.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace {

using namespace OvkModeler;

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

// A source that, like a plain file carrier past its end, hands over nothing but says yes.
class SilentShortSource : public SaveRestoreCallback {
  public:
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    void saveBytes(const void*, std::size_t) override {}
    bool restoreBytes(void* data, std::size_t count) override {
        if (count <= bytes.size() - pos) {
            std::memcpy(data, bytes.data() + pos, count);
            pos += count;
        }
        return true;
    }
};

std::vector<std::uint8_t> saved(const Body& b) {
    MemorySink s;
    b.save(&s);
    return s.bytes;
}

std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Recomputes the trailing checksum so that mutations reach the structural checks.
void reseal(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8) {
        return;
    }
    const std::uint64_t h = fnv1a(bytes.data(), bytes.size() - 8);
    std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

Body sampleBody() {
    const Point3d pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const PolygonVertexData arc(PolygonVertexData::kArcByBulge, 0.4, 5);
    const PolygonVertexData* data[] = {nullptr, &arc, nullptr, nullptr};
    Body b = Body::extrusion(pts, data, 4, Vector3d::kZDir, {0, 0, 4});
    b.faceList()->setColor(0x3005);
    b.faceList()->edgeLoop()->setColor(0x2001);
    b.faceList()->edgeLoop()->setFlagOn(1);
    b.vertexList()->setFlagOn(8);
    return b;
}

// Walks everything a caller can reach; a damaged structure shows up under the sanitizers.
void walk(const Body& b) {
    int faces = 0;
    for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
        ++faces;
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            ASSERT_EQ(e->face(), f);
            (void)e->partner()->partner()->vertex()->point();
            (void)e->vector();
        }
        ASSERT_EQ(e, f->edgeLoop());
    }
    ASSERT_EQ(faces, b.faceCount());
    (void)b.volume();
    (void)b.isValid();
}

TEST(PersistRoundTrip, BodiesComeBackTheSame) {
    const std::vector<Body> bodies = [] {
        std::vector<Body> v;
        v.push_back(sampleBody());
        v.push_back(Body::box({-1e5, 3, 7}, {1, 2, 3}));
        v.push_back(Body::sphere({0, 0, 0}, 2.0, 10));
        v.push_back(Body());
        Body sheet;
        const Point3d tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        new Face(tri, 3, nullptr, true, &sheet, nullptr);  // an open profile body
        v.push_back(std::move(sheet));
        return v;
    }();
    for (const Body& a : bodies) {
        const std::vector<std::uint8_t> bytes = saved(a);
        MemorySink src;
        src.bytes = bytes;
        Body b = Body::box({0, 0, 0}, {1, 1, 1});
        b.restore(&src);
        EXPECT_EQ(src.pos, bytes.size());
        EXPECT_EQ(saved(b), bytes);  // the same solid writes the same bytes
        EXPECT_EQ(b.faceCount(), a.faceCount());
        EXPECT_EQ(b.vertexCount(), a.vertexCount());
        EXPECT_EQ(b.edgeCount(), a.edgeCount());
        EXPECT_EQ(b.isValid(), a.isValid());
        EXPECT_EQ(b.volume(), a.volume());
        for (Face *f = a.faceList(), *g = b.faceList(); f != nullptr;
             f = f->next(), g = g->next()) {
            EXPECT_EQ(f->color(), g->color());
            Edge* e = f->edgeLoop();
            Edge* h = g->edgeLoop();
            for (int i = 0; i < f->edgeCount(); ++i, e = e->next(), h = h->next()) {
                EXPECT_EQ(e->color(), h->color());
                EXPECT_EQ(e->flags(), h->flags());
                EXPECT_EQ(e->kind(), h->kind());
                EXPECT_EQ(e->point(), h->point());
                EXPECT_EQ(e->partner() == e, h->partner() == h);
            }
        }
    }
}

TEST(PersistHostileBytes, EveryTruncationIsRefusedAndLeavesTheBody) {
    const std::vector<std::uint8_t> bytes = saved(Body::box({0, 0, 0}, {2, 2, 2}));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        MemorySink src;
        src.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        Body b = Body::box({0, 0, 0}, {1, 1, 1});
        try {
            b.restore(&src);
            ADD_FAILURE() << "restored from " << n << " bytes";
        } catch (const ErrorCode& e) {
            EXPECT_EQ(e.value(), ErrorCode::kBadData);
            EXPECT_FALSE(e.message().empty());
        }
        EXPECT_NEAR(b.volume(), 1.0, 1e-12) << n;
        EXPECT_TRUE(b.isValid());
    }
    // A carrier that silently delivers nothing past the end is caught by the checksum.
    SilentShortSource quiet;
    quiet.bytes.assign(bytes.begin(), bytes.end() - 20);
    Body b = Body::box({0, 0, 0}, {1, 1, 1});
    EXPECT_THROW(b.restore(&quiet), ErrorCode);
    EXPECT_NEAR(b.volume(), 1.0, 1e-12);
}

TEST(PersistHostileBytes, HugeCountsInTheHeaderAreRefusedWithoutAllocating) {
    std::vector<std::uint8_t> bytes = saved(Body::box({0, 0, 0}, {2, 2, 2}));
    const std::uint32_t huge = 0xFFFFFFF0u;
    for (std::size_t field : {16u, 20u, 24u}) {
        std::vector<std::uint8_t> m = bytes;
        std::memcpy(m.data() + field, &huge, 4);
        MemorySink src;
        src.bytes = m;
        Body b;
        EXPECT_THROW(b.restore(&src), ErrorCode) << field;
    }
    std::vector<std::uint8_t> m = bytes;
    const std::uint64_t len = std::uint64_t{1} << 30;  // plausible but not there
    std::memcpy(m.data() + 8, &len, 8);
    MemorySink src;
    src.bytes = m;
    Body b;
    EXPECT_THROW(b.restore(&src), ErrorCode);
}

TEST(PersistHostileBytes, RandomMutationsNeverCrash) {
    const std::vector<std::uint8_t> bytes = saved(sampleBody());
    std::mt19937 rng(12345);
    int restored = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> m = bytes;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips && !m.empty(); ++k) {
            const std::size_t at = rng() % m.size();
            switch (rng() % 3) {
                case 0:
                    m[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    m[at] = static_cast<std::uint8_t>(rng());
                    break;
                default:
                    m.resize(at);
                    break;
            }
        }
        // Half the rounds keep a matching checksum, so the structural checks are exercised.
        if (round % 2 == 0) {
            reseal(m);
        }
        MemorySink src;
        src.bytes = m;
        Body b = Body::box({0, 0, 0}, {1, 1, 1});
        try {
            b.restore(&src);
            ++restored;
            walk(b);
        } catch (const ErrorCode& e) {
            ++refused;
            EXPECT_EQ(e.value(), ErrorCode::kBadData);
            EXPECT_NEAR(b.volume(), 1.0, 1e-12);
        }
    }
    EXPECT_GT(refused, 1000);
    // Flag and colour bytes may change harmlessly under a resealed checksum.
    EXPECT_GT(restored, 0);
}

TEST(PersistHostileBytes, InconsistentPartnersAreRefused) {
    const Body box = Body::box({0, 0, 0}, {1, 1, 1});
    std::vector<std::uint8_t> bytes = saved(box);
    // First edge record: after header (32), 8 vertices (28 each), 6 faces (44 each).
    const std::size_t firstEdge = 32 + 8 * 28 + 6 * 44;
    std::uint32_t partner = 0;
    std::memcpy(&partner, bytes.data() + firstEdge + 4, 4);
    const std::uint32_t wrong = partner == 5 ? 6 : 5;
    std::memcpy(bytes.data() + firstEdge + 4, &wrong, 4);
    reseal(bytes);
    MemorySink src;
    src.bytes = bytes;
    Body b;
    EXPECT_THROW(b.restore(&src), ErrorCode);
    EXPECT_TRUE(b.isNull());
}

// --- triangulation --------------------------------------------------------------------------

struct Collector : OutputTriangleCallback {
    std::map<const Face*, double> area;
    int polygons = 0, bad = 0, diagonals = 0;
    void outputPolygon(Edge* const* edges, int count) override {
        ++polygons;
        if (count < 3 || count > 4) {
            ++bad;
            return;
        }
        const Face* f = edges[0]->face();
        const Vector3d& n = f->plane().normal();
        double a = 0.0;
        for (int i = 1; i + 1 < count; ++i) {
            a += 0.5 * n.dot((edges[i]->point() - edges[0]->point())
                                 .cross(edges[i + 1]->point() - edges[0]->point()));
        }
        if (a < -1e-12) {
            ++bad;  // wrong turning sense
        }
        area[f] += a;
        for (int i = 0; i < count; ++i) {
            if (edges[i]->face() != f) {
                ++bad;
            }
            diagonals += edges[i]->next() != edges[(i + 1) % count] ? 1 : 0;
        }
    }
};

TEST(Triangulate, PolygonsCoverEveryFaceExactly) {
    const std::vector<Body> bodies = [] {
        std::vector<Body> v;
        v.push_back(Body::box({0, 0, 0}, {1, 2, 3}));
        v.push_back(Body::cylinder(Line3d({0, 0, 0}, {0, 0, 5}), 3.0, 24));
        v.push_back(Body::sphere({0, 0, 0}, 3.0, 12));
        v.push_back(sampleBody());
        const Point3d l[] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
        v.push_back(Body::extrusion(l, nullptr, 6, Vector3d::kNull, {0, 0, 2}));
        // A plate with two square holes: faces with bridges.
        Body plate;
        const double xs[] = {-5, -3, -1, 1, 3, 5};
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (j == 1 && (i == 1 || i == 3)) {
                    continue;  // the holes
                }
                const Point3d q[] = {{xs[i], xs[j], 0},
                                     {xs[i], xs[j + 1], 0},
                                     {xs[i + 1], xs[j + 1], 0},
                                     {xs[i + 1], xs[j], 0}};
                new Face(q, 4, nullptr, true, &plate, nullptr);
            }
        }
        plate.stitchFaces();
        plate.mergeCoplanarEntities(true, true, nullptr);
        const Point3d path[] = {{0, 0, 0}, {0, 0, -1}};
        const std::vector<int> none;
        v.push_back(Body::extrusionAlongPath(plate, Body(), path, nullptr, 2, false, true,
                                             Point3d::kNull, 1.0, 0.0, MorphingMap::kNull, false,
                                             none, none));
        return v;
    }();
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const Body& b = bodies[k];
        ASSERT_TRUE(b.isValid()) << k;
        for (int type : {0, 1}) {
            Collector c;
            b.triangulate(&c, type);
            EXPECT_EQ(c.bad, 0) << k;
            for (Face* f = b.faceList(); f != nullptr; f = f->next()) {
                EXPECT_NEAR(c.area[f], f->area(), 1e-9 * (1.0 + f->area()))
                    << k << " type " << type;
            }
        }
    }
    // A box under type 1 is six quadrilaterals, no diagonals; under type 0 twelve triangles.
    Collector quads, tris;
    bodies[0].triangulate(&quads, 1);
    bodies[0].triangulate(&tris, 0);
    EXPECT_EQ(quads.polygons, 6);
    EXPECT_EQ(quads.diagonals, 0);
    EXPECT_EQ(tris.polygons, 12);
    EXPECT_EQ(tris.diagonals, 12);  // each diagonal seen from both its triangles
    // The plate's holes: its two caps hold bridges.
    int bridges = 0;
    for (Face* f = bodies.back().faceList(); f != nullptr; f = f->next()) {
        Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            bridges += e->isBridge() ? 1 : 0;
        }
    }
    EXPECT_EQ(bridges, 8);
    EXPECT_NEAR(bodies.back().volume(), 10.0 * 6.0 - 8.0, 1e-9);
}

}  // namespace
