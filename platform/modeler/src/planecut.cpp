// The cut of a body by a plane, done face by face. A straight cut through a member is the most
// common limit of a drawing view; the general kernel costs far more for it.
#include "planecut.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "builder.h"

namespace OvkModeler::detail {

bool cutByPlane(const Body& body, const Plane& plane, Body& out) {
    if (body.isNull() || !plane.isValid()) {
        return false;
    }
    const Interval3d box = body.interval(0.0);
    // Vertices nearer the plane than this make the clipping ambiguous: left to the kernel.
    const double tol = std::max(gEpsAbs, 1e-9 * box.length()) * 10.0;
    std::unordered_map<const Vertex*, double> distance;
    distance.reserve(static_cast<std::size_t>(body.vertexCount()));
    bool above = false, below = false;
    for (const Vertex* v = body.vertexList(); v != nullptr; v = v->next()) {
        const double d = plane.signedDistance(v->point());
        if (std::fabs(d) <= tol) {
            return false;
        }
        above = above || d > 0.0;
        below = below || d < 0.0;
        distance.emplace(v, d);
    }
    if (!above || !below) {
        return false;
    }

    BodyBuilder builder;
    std::unordered_map<const Vertex*, int> kept;
    std::map<std::pair<const Vertex*, const Vertex*>, int> crossings;
    auto keptIndex = [&](const Vertex* v) {
        auto it = kept.find(v);
        if (it == kept.end()) {
            it = kept.emplace(v, builder.addVertex(v->point())).first;
        }
        return it->second;
    };
    // Partner faces meet the plane at one point per edge: key it by the unordered end pair.
    auto crossingIndex = [&](const Vertex* a, const Vertex* b, double da, double db) {
        const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        auto it = crossings.find(key);
        if (it == crossings.end()) {
            const Point3d& p = key.first->point();
            const Point3d& q = key.second->point();
            const double dp = key.first == a ? da : db;
            const double dq = key.first == a ? db : da;
            const double t = dp / (dp - dq);
            it = crossings.emplace(key, builder.addVertex(p + (q - p) * t)).first;
        }
        return it->second;
    };
    // Cap edges, from the entry to the exit point of each clipped face (the cap runs the other
    // way round than the faces' new edges).
    std::unordered_map<int, int> capNext;
    for (const Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const Edge* first = f->edgeLoop();
        if (first == nullptr) {
            continue;
        }
        int changes = 0, keptCount = 0;
        const Edge* e = first;
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            if (e->isBridge()) {
                return false;
            }
            const double da = distance.at(e->vertex());
            const double db = distance.at(e->next()->vertex());
            changes += (da < 0.0) != (db < 0.0);
            keptCount += da < 0.0;
        }
        if (keptCount == 0) {
            continue;
        }
        BuildFace bf;
        bf.color = f->color();
        bf.flags = f->flags();
        if (changes != 0 && changes != 2) {
            return false;
        }
        int exitIndex = -1, entryIndex = -1;
        e = first;
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            const Vertex* a = e->vertex();
            const Vertex* b = e->next()->vertex();
            const double da = distance.at(a);
            const double db = distance.at(b);
            BuildEdge original;
            original.color = e->color();
            original.kind = e->kind();
            original.flags = e->flags();
            original.circle = BodyAccess::rawCircle(e);
            if (da < 0.0) {
                original.v = keptIndex(a);
                bf.loop.push_back(original);
                if (db > 0.0) {
                    BuildEdge cut;
                    cut.v = crossingIndex(a, b, da, db);
                    cut.color = gDefaultColor;
                    exitIndex = cut.v;
                    bf.loop.push_back(cut);
                }
            } else if (db < 0.0) {
                original.v = crossingIndex(a, b, da, db);
                entryIndex = original.v;
                bf.loop.push_back(original);
            }
        }
        if (changes == 2) {
            if (exitIndex < 0 || entryIndex < 0 || !capNext.emplace(entryIndex, exitIndex).second) {
                return false;
            }
        }
        builder.addFace(std::move(bf));
    }
    if (capNext.size() < 3) {
        return false;
    }
    // One loop through every cap edge, or the kernel decides.
    BuildFace cap;
    cap.color = gDefaultColor;
    const int start = capNext.begin()->first;
    int at = start;
    for (std::size_t k = 0; k < capNext.size(); ++k) {
        BuildEdge edge;
        edge.v = at;
        edge.color = gDefaultColor;
        cap.loop.push_back(edge);
        const auto it = capNext.find(at);
        if (it == capNext.end()) {
            return false;
        }
        at = it->second;
        if (at == start && k + 1 != capNext.size()) {
            return false;
        }
    }
    if (at != start) {
        return false;
    }
    builder.addFace(std::move(cap));
    Body result = builder.build();
    if (!result.isValid(0)) {
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace OvkModeler::detail
