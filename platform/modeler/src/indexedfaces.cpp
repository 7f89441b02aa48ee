// Faces over a shared vertex array: builders that already know which corners coincide hand
// them over once, instead of one vertex per corner for stitching to join again.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "builder.h"

namespace OvkModeler {

int Body::addIndexedFaces(const Point3d* points, int pointCount, const int* indexes,
                          const int* counts, int loopCount, bool checkPlanar) {
    if (loopCount <= 0) {
        return 0;
    }
    if (points == nullptr || pointCount <= 0 || indexes == nullptr || counts == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "face: no points");
    }
    // Every loop is checked before anything is linked, so a refusal leaves the body as it was.
    std::vector<Point3d> pts;
    std::size_t total = 0;
    for (int k = 0; k < loopCount; ++k) {
        const int count = counts[k];
        if (count < 3) {
            throw ErrorCode(ErrorCode::kInvalidArgument, "face: needs at least 3 points");
        }
        pts.clear();
        for (int i = 0; i < count; ++i) {
            const int at = indexes[total + static_cast<std::size_t>(i)];
            if (at < 0 || at >= pointCount) {
                throw ErrorCode(ErrorCode::kInvalidArgument, "face: vertex index out of range");
            }
            pts.push_back(points[at]);
        }
        total += static_cast<std::size_t>(count);
        const Plane plane(pts[0], detail::newellNormal(pts));
        if (!plane.isValid()) {
            throw ErrorCode(ErrorCode::kInvalidArgument, "face: degenerate polygon");
        }
        if (checkPlanar) {
            for (const Point3d& p : pts) {
                if (!plane.isOn(p, 10.0 * gEpsAbs + 1e-9 * p.distanceTo(pts[0]))) {
                    throw ErrorCode(ErrorCode::kInvalidArgument, "face: points not in one plane");
                }
            }
        }
    }

    // Pairs are found on edge numbers (edges in loop order) before any edge exists, so that
    // the partners are then written in creation order rather than scattered over the body.
    struct Run {
        std::uint64_t key;  // from, to
        std::size_t edge;
    };
    std::vector<Run> runs;
    runs.reserve(total);
    const auto key = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
               static_cast<std::uint32_t>(b);
    };
    std::size_t at = 0;
    for (int k = 0; k < loopCount; ++k) {
        const auto count = static_cast<std::size_t>(counts[k]);
        const int* loop = indexes + at;
        for (std::size_t i = 0; i < count; ++i) {
            const int to = loop[(i + 1) % count];
            // Edges from a vertex to itself are never paired.
            if (to != loop[i]) {
                runs.push_back({key(loop[i], to), at + i});
            }
        }
        at += count;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.key < b.key || (a.key == b.key && a.edge < b.edge);
    });
    constexpr std::size_t kNone = ~std::size_t{0};
    // The edge of the only run with this key, kNone when there is none or more than one.
    const auto single = [&](std::uint64_t k) {
        const auto lo = std::lower_bound(runs.begin(), runs.end(), k,
                                         [](const Run& r, std::uint64_t x) { return r.key < x; });
        if (lo == runs.end() || lo->key != k || (lo + 1 != runs.end() && (lo + 1)->key == k)) {
            return kNone;
        }
        return lo->edge;
    };
    std::vector<std::size_t> partner(total, kNone);
    std::size_t paired = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::uint64_t k = runs[i].key;
        if ((i > 0 && runs[i - 1].key == k) || (i + 1 < runs.size() && runs[i + 1].key == k)) {
            continue;
        }
        const std::uint64_t back = (k << 32) | (k >> 32);
        if (back < k) {
            continue;  // the pair is made from its lower key
        }
        const std::size_t other = single(back);
        if (other == kNone) {
            continue;
        }
        partner[runs[i].edge] = other;
        partner[other] = runs[i].edge;
        paired += 2;
    }
    runs = {};

    // Vertices in order of first use, as the faces' own vertices would be listed.
    std::vector<Vertex*> verts(static_cast<std::size_t>(pointCount), nullptr);
    std::vector<Edge*> edges;
    edges.reserve(total);
    at = 0;
    for (int k = 0; k < loopCount; ++k) {
        const auto count = static_cast<std::size_t>(counts[k]);
        const int* loop = indexes + at;
        at += count;
        Face* f = BodyAccess::newFace(*this, gDefaultColor);
        for (std::size_t i = 0; i < count; ++i) {
            Vertex*& v = verts[static_cast<std::size_t>(loop[i])];
            if (v == nullptr) {
                v = addVertex(points[loop[i]]);
            }
            edges.push_back(BodyAccess::appendEdge(f, v, gDefaultColor, 0));
        }
        f->updatePlane();
    }
    for (std::size_t i = 0; i < total; ++i) {
        if (partner[i] != kNone) {
            edges[i]->setPartner(edges[partner[i]]);
        }
    }
    return static_cast<int>(total - paired);
}

}  // namespace OvkModeler
