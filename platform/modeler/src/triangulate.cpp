// Triangulation of face loops (holes joined by bridges) by ear clipping in the face plane.
#include "builder.h"

#include <cmath>
#include <vector>

namespace OvkModeler {
namespace {

struct P2 {
    double x, y;
};

double cross(const P2& a, const P2& b, const P2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool same(const P2& a, const P2& b) {
    return a.x == b.x && a.y == b.y;
}

// Inside or on the triangle abc (counter-clockwise).
bool inTriangle(const P2& p, const P2& a, const P2& b, const P2& c) {
    return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

}  // namespace

void Face::triangulate(OutputTriangleCallback* cb, int type) const {
    if (cb == nullptr || loop_ == nullptr || edgeCount_ < 3) {
        return;
    }
    std::vector<Edge*> es;
    es.reserve(static_cast<std::size_t>(edgeCount_));
    Edge* e = loop_;
    bool bridges = false;
    for (int i = 0; i < edgeCount_; ++i, e = e->next_) {
        es.push_back(e);
        bridges = bridges || e->isBridge();
    }
    const std::size_t n = es.size();
    // 2D coordinates in the plane, counter-clockwise about the face normal.
    const Vector3d& nn = plane_.normal();
    const Vector3d u = nn.perpend();
    const Vector3d v = nn.cross(u);
    std::vector<P2> p(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3d d = es[i]->point() - loop_->point();
        p[i] = {d.dot(u), d.dot(v)};
    }
    if (n == 3) {
        cb->outputPolygon(es.data(), 3);
        return;
    }
    if (n == 4 && type == 1 && !bridges) {
        bool convex = true;
        for (std::size_t i = 0; i < 4; ++i) {
            convex = convex && cross(p[(i + 3) % 4], p[i], p[(i + 1) % 4]) > 0.0;
        }
        if (convex) {
            cb->outputPolygon(es.data(), 4);
            return;
        }
    }
    std::vector<std::size_t> next(n), prev(n);
    for (std::size_t i = 0; i < n; ++i) {
        next[i] = (i + 1) % n;
        prev[i] = (i + n - 1) % n;
    }
    std::size_t left = n;
    std::size_t cur = 0;
    std::size_t misses = 0;
    bool relaxed = false;
    Edge* tri[3];
    const auto isEar = [&](std::size_t k) {
        const std::size_t a = prev[k], c = next[k];
        if (cross(p[a], p[k], p[c]) <= 0.0) {
            return false;
        }
        for (std::size_t j = next[c]; j != a; j = next[j]) {
            if (same(p[j], p[a]) || same(p[j], p[k]) || same(p[j], p[c])) {
                continue;
            }
            if (inTriangle(p[j], p[a], p[k], p[c])) {
                return false;
            }
        }
        return true;
    };
    while (left > 3) {
        const std::size_t a = prev[cur], c = next[cur];
        const double area = cross(p[a], p[cur], p[c]);
        // A corner with no area (collinear or doubled back) goes at once; it covers nothing.
        const bool flat = std::fabs(area) <= 1e-18 * (1.0 + std::fabs(p[a].x) + std::fabs(p[c].y));
        if ((relaxed && area > 0.0) || (flat && area >= 0.0) || isEar(cur)) {
            if (!flat) {
                tri[0] = es[a];
                tri[1] = es[cur];
                tri[2] = es[c];
                cb->outputPolygon(tri, 3);
            }
            next[a] = c;
            prev[c] = a;
            --left;
            cur = a;
            misses = 0;
            relaxed = false;
            continue;
        }
        cur = c;
        if (++misses > left) {
            if (relaxed) {
                break;  // nothing left to clip with positive area: the rest is degenerate
            }
            relaxed = true;  // rounding blocks every ear: clip any convex corner
            misses = 0;
        }
    }
    if (left == 3 && cross(p[prev[cur]], p[cur], p[next[cur]]) > 0.0) {
        tri[0] = es[prev[cur]];
        tri[1] = es[cur];
        tri[2] = es[next[cur]];
        cb->outputPolygon(tri, 3);
    }
}

void Body::triangulate(OutputTriangleCallback* cb, int type, bool flag) const {
    (void)flag;
    if (cb == nullptr) {
        return;
    }
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        f->triangulate(cb, type);
        cb->outputFaceDone(f);
    }
}

}  // namespace OvkModeler
