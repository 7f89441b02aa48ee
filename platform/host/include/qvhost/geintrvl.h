#pragma once
// A parameter interval of a curve, bounded or not at either end, with its own tolerance.

#include "qvhost/gegbl.h"

class QVGE_EXPORT QvGeInterval {
  public:
    static constexpr double kDefaultTolerance = 1e-12;

    // Unbounded at both ends.
    explicit QvGeInterval(double tol = kDefaultTolerance) : m_tol(tol) {}
    QvGeInterval(double lower, double upper, double tol = kDefaultTolerance);

    // The bounds are put in order.
    QvGeInterval& set(double lower, double upper);
    QvGeInterval& setUpper(double upper);
    QvGeInterval& setLower(double lower);
    QvGeInterval& set();  // unbounded
    QvGeInterval& setTolerance(double tol) {
        m_tol = tol;
        return *this;
    }

    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    double tolerance() const { return m_tol; }
    void getBounds(double& lower, double& upper) const {
        lower = m_lower;
        upper = m_upper;
    }
    // Middle value of a bounded interval; the bound there is for a half-bounded one.
    double element() const;
    // Length of a bounded interval, -1 when unbounded.
    double length() const;

    bool isBounded() const { return m_boundedBelow && m_boundedAbove; }
    bool isBoundedBelow() const { return m_boundedBelow; }
    bool isBoundedAbove() const { return m_boundedAbove; }
    bool isUnBounded() const { return !m_boundedBelow && !m_boundedAbove; }
    bool isSingleton() const { return isBounded() && m_upper - m_lower <= m_tol; }

    // Within the bounds widened by the tolerance.
    bool contains(double value) const;
    bool contains(const QvGeInterval& other) const;
    bool isEqualAtLower(double value) const {
        return m_boundedBelow && abs(value - m_lower) <= m_tol;
    }
    bool isEqualAtUpper(double value) const {
        return m_boundedAbove && abs(value - m_upper) <= m_tol;
    }
    // Common part; false when the intervals do not meet.
    [[nodiscard]] bool intersectWith(const QvGeInterval& other, QvGeInterval& result) const;
    bool operator==(const QvGeInterval& other) const;
    bool operator!=(const QvGeInterval& other) const { return !(*this == other); }

  private:
    static double abs(double v) { return v < 0.0 ? -v : v; }

    double m_lower = 0.0;
    double m_upper = 0.0;
    bool m_boundedBelow = false;
    bool m_boundedAbove = false;
    double m_tol = kDefaultTolerance;
};
