#pragma once
// The test frame shared by tests and benchmarks: n I-section columns standing in a square grid.
// Member i is the section (200 deep, flanges 100 x 8.5, web 5.6) in the XY plane, extruded 6000
// along +Z and moved by ((i mod k) * 1500, (i div k) * 1500, 0) with k = ceil(sqrt(n)).
// Header only, so that every program linking the modeller can use it.

#include <modeler/ovkmodeler.h>

#include <cmath>
#include <vector>

namespace vantix::testing {

inline int FrameGridSize(int n) {
    int k = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    while (k * k < n) ++k;
    return k < 1 ? 1 : k;
}

// The section's twelve corners in the order of the frame's definition.
inline std::vector<OvkModeler::Point3d> FrameSection() {
    return {{0, -50, 0},     {0, 50, 0},       {8.5, 50, 0},   {8.5, 2.8, 0},
            {191.5, 2.8, 0}, {191.5, 50, 0},   {200, 50, 0},   {200, -50, 0},
            {191.5, -50, 0}, {191.5, -2.8, 0}, {8.5, -2.8, 0}, {8.5, -50, 0}};
}

inline OvkModeler::Vector3d FrameOffset(int i, int n) {
    const int k = FrameGridSize(n);
    return {(i % k) * 1500.0, (i / k) * 1500.0, 0.0};
}

inline OvkModeler::Body FrameMember(int i, int n) {
    std::vector<OvkModeler::Point3d> corners = FrameSection();
    const OvkModeler::Vector3d offset = FrameOffset(i, n);
    for (OvkModeler::Point3d& p : corners) p += offset;
    return OvkModeler::Body::extrusion(corners.data(), nullptr, static_cast<int>(corners.size()),
                                       OvkModeler::Vector3d(0, 0, 1),
                                       OvkModeler::Vector3d(0, 0, 6000));
}

inline std::vector<OvkModeler::Body> BuildFrame(int n) {
    std::vector<OvkModeler::Body> bodies;
    bodies.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) bodies.push_back(FrameMember(i, n));
    return bodies;
}

}  // namespace vantix::testing
