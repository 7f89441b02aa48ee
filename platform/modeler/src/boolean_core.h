// Boolean kernel on plain polygon data. The body classes convert to and from these types, so
// that CGAL stays inside boolean_core.cpp.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace OvkModeler::detail {

struct Pt {
    double x = 0, y = 0, z = 0;
};

// One planar face: loops[0] is the outer boundary (counter-clockwise seen from outside the
// solid), further loops are holes (clockwise). No bridges here.
struct PolyFace {
    std::vector<std::vector<Pt>> loops;
    std::uint32_t color = 0;
    // The face of the operand (0 the body, 1 the tool) that this face lies in, or -1.
    int source = -1;
    int operand = 0;
};

enum class BoolKind { Unite = 0, Subtract = 1, Intersect = 2 };

// Thrown by the kernel when it cannot produce a closed result.
struct KernelFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BoolResult {
    // Faces the operation rebuilt.
    std::vector<PolyFace> faces;
    // Faces of a and of b that the other operand cannot reach, kept exactly as they are.
    std::vector<int> keptA, keptB;
};

// a op b. Faces that come from b take newColor; faces of a keep theirs. eps is the absolute
// tolerance for "lies on". The result is closed only together with the kept faces, which the
// caller copies. Throws KernelFailure.
BoolResult booleanFaces(const std::vector<PolyFace>& a, const std::vector<PolyFace>& b,
                        BoolKind kind, std::uint32_t newColor, double eps);

// Interference of two closed solids: 0 none, 1 touch, 2 interfere. Throws KernelFailure.
int interference(const std::vector<PolyFace>& a, const std::vector<PolyFace>& b, double eps);

}  // namespace OvkModeler::detail
