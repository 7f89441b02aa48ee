#pragma once
// Tolerances for geometric comparisons.

#include "qvhost/gegbl.h"

// Equal-point is a distance; equal-vector is compared against differences of unit vectors
// (so it is close to the sine of the angle between them).
class QVGE_EXPORT QvGeTol {
  public:
    // Defaults sit a few orders above double rounding at coordinates of about 1e5 (drawing units
    // up to kilometres in millimetres): small enough that no two points a modeller keeps apart
    // are called equal, large enough that a value computed twice by different routes still is.
    static constexpr double kDefaultEqualPoint = 1e-10;
    static constexpr double kDefaultEqualVector = 1e-12;

    constexpr QvGeTol() = default;
    constexpr QvGeTol(double equalPoint, double equalVector)
        : m_equalPoint(equalPoint), m_equalVector(equalVector) {}

    constexpr double equalPoint() const { return m_equalPoint; }
    constexpr double equalVector() const { return m_equalVector; }
    void setEqualPoint(double value) { m_equalPoint = value; }
    void setEqualVector(double value) { m_equalVector = value; }

  private:
    double m_equalPoint = kDefaultEqualPoint;
    double m_equalVector = kDefaultEqualVector;
};

// Process-wide geometry settings.
struct QVGE_EXPORT QvGeContext {
    // Used wherever a call takes no tolerance of its own (and by the == operators).
    static QvGeTol gTol;
};
