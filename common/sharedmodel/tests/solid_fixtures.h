#pragma once
// Polygon soups shared by the solid builder tests.

#include <qvhost/gepnt3d.h>

#include <array>
#include <cmath>
#include <vector>

#include "sharedmodel/solidcreator.h"

namespace solidtest {

using Quad = std::array<QvGePoint3d, 4>;

// The six faces of the cube [0, s]^3, each counter-clockwise seen from outside.
inline std::vector<Quad> cubeFaces(double s = 10.0) {
    const QvGePoint3d p[8] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0},
                              {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    return {Quad{p[0], p[3], p[2], p[1]}, Quad{p[4], p[5], p[6], p[7]},
            Quad{p[0], p[1], p[5], p[4]}, Quad{p[1], p[2], p[6], p[5]},
            Quad{p[2], p[3], p[7], p[6]}, Quad{p[3], p[0], p[4], p[7]}};
}

// Adds a face of unknown normal with the points as its outer polygon.
template <typename Points>
ZeftSolid::SolidCreator::Face* addFace(ZeftSolid::SolidCreator& creator, const Points& points,
                                       bool reversed = false) {
    ZeftSolid::SolidCreator::Face* f = creator.AddFace(QvGeVector3d());
    ZeftSolid::SolidCreator::Polygon* p = creator.AddPolygon(f, false);
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) (void)creator.AddVertex(p, points[reversed ? (n - i) % n : i]);
    return f;
}

// A closed triangle mesh of a sphere: rings x segments, 2 * segments * (rings - 1) triangles,
// each outward (counter-clockwise seen from outside).
inline std::vector<std::array<QvGePoint3d, 3>> sphereTriangles(int rings, int segments,
                                                               double radius) {
    const double pi = 3.14159265358979323846;
    auto at = [&](int ring, int seg) {
        if (ring == 0)
            return QvGePoint3d(0, 0, radius);
        if (ring == rings)
            return QvGePoint3d(0, 0, -radius);
        const double theta = pi * ring / rings, phi = 2.0 * pi * (seg % segments) / segments;
        return QvGePoint3d(radius * std::sin(theta) * std::cos(phi),
                           radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta));
    };
    std::vector<std::array<QvGePoint3d, 3>> out;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const QvGePoint3d a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1),
                              d = at(r, s + 1);
            if (r != rings - 1)
                out.push_back({a, b, c});
            if (r != 0)
                out.push_back({a, c, d});
        }
    return out;
}

}  // namespace solidtest
