#pragma once
// Plane points and scale pairs of the math library.

#include <cmath>

struct Point2 {
    double x = 0.0;
    double y = 0.0;

    Point2() = default;
    Point2(double px, double py) : x(px), y(py) {}

    double distance(const Point2& other) const { return std::hypot(other.x - x, other.y - y); }
    bool operator==(const Point2& other) const = default;
};

// Factors along x and y.
struct Scale2 {
    double sx = 1.0;
    double sy = 1.0;

    Scale2() = default;
    Scale2(double x, double y) : sx(x), sy(y) {}
    explicit Scale2(double both) : sx(both), sy(both) {}

    Point2 apply(const Point2& p) const { return Point2(p.x * sx, p.y * sy); }
    bool operator==(const Scale2& other) const = default;
};
