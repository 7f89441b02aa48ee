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
    // Edges are bucketed by their start vertex (a counting sort, so each bucket keeps edge
    // order) and each bucket sorted by end vertex: an edge's partner is then looked up in its
    // end vertex's bucket, which stays small and near, instead of in one sort of every edge.
    struct Run {
        int to;
        std::size_t edge;
    };
    const auto pointSlots = static_cast<std::size_t>(pointCount);
    std::vector<std::size_t> start(pointSlots + 1, 0);
    std::size_t at = 0;
    for (int k = 0; k < loopCount; ++k) {
        const auto count = static_cast<std::size_t>(counts[k]);
        const int* loop = indexes + at;
        for (std::size_t i = 0; i < count; ++i) {
            // Edges from a vertex to itself are never paired.
            if (loop[(i + 1) % count] != loop[i]) {
                ++start[static_cast<std::size_t>(loop[i]) + 1];
            }
        }
        at += count;
    }
    for (std::size_t i = 0; i < pointSlots; ++i) {
        start[i + 1] += start[i];
    }
    std::vector<Run> runs(start[pointSlots]);
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        at = 0;
        for (int k = 0; k < loopCount; ++k) {
            const auto count = static_cast<std::size_t>(counts[k]);
            const int* loop = indexes + at;
            for (std::size_t i = 0; i < count; ++i) {
                const int to = loop[(i + 1) % count];
                if (to != loop[i]) {
                    runs[fill[static_cast<std::size_t>(loop[i])]++] = {to, at + i};
                }
            }
            at += count;
        }
    }
    const auto byTo = [](const Run& a, const Run& b) {
        return a.to < b.to || (a.to == b.to && a.edge < b.edge);
    };
    for (std::size_t v = 0; v < pointSlots; ++v) {
        if (start[v + 1] - start[v] > 1) {
            std::sort(runs.begin() + static_cast<std::ptrdiff_t>(start[v]),
                      runs.begin() + static_cast<std::ptrdiff_t>(start[v + 1]), byTo);
        }
    }
    constexpr std::size_t kNone = ~std::size_t{0};
    // The edge of the only run from `from` to `to`, kNone when there is none or more than one.
    const auto single = [&](int from, int to) {
        const auto first =
            runs.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(from)]);
        const auto last =
            runs.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(from) + 1]);
        const auto lo =
            std::lower_bound(first, last, to, [](const Run& r, int x) { return r.to < x; });
        if (lo == last || lo->to != to || (lo + 1 != last && (lo + 1)->to == to)) {
            return kNone;
        }
        return lo->edge;
    };
    std::vector<std::size_t> partner(total, kNone);
    std::size_t paired = 0;
    for (int from = 0; from < pointCount; ++from) {
        const std::size_t lo = start[static_cast<std::size_t>(from)];
        const std::size_t hi = start[static_cast<std::size_t>(from) + 1];
        for (std::size_t i = lo; i < hi; ++i) {
            const int to = runs[i].to;
            if (to < from) {
                continue;  // the pair is made from its lower start vertex
            }
            if ((i > lo && runs[i - 1].to == to) || (i + 1 < hi && runs[i + 1].to == to)) {
                continue;  // used more than once this way: left for stitching
            }
            const std::size_t other = single(to, from);
            if (other == kNone) {
                continue;
            }
            partner[runs[i].edge] = other;
            partner[other] = runs[i].edge;
            paired += 2;
        }
    }
    runs = {};
    start = {};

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
