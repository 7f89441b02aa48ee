#pragma once
// Units of measure: a factor to the base (MKS) unit of a quantity kind. Lengths know the names
// "mm", "cm", "m", "in" and "ft" (any letter case); the base length unit is the metre.

#include <string_view>

struct SUnit {
    enum Type : int {
        kNone = 0,   // a plain number, the quotient of two units of one kind
        kAngle = 1,  // radians
        kLength = 2,
        kMixed = 3,  // the quotient of two units of different kinds
    };
};

class VUnit {
  public:
    VUnit() = default;
    VUnit(double factor, SUnit::Type type) : m_factor(factor), m_type(type) {}

    // A length unit by name; false, and the unit unchanged, for a name it does not know.
    [[nodiscard]] bool set(std::string_view name);

    // The factor that takes a value in this unit to the base unit.
    double to_mks() const { return m_factor; }
    SUnit::Type type() const { return m_type; }

    // value in a / b: to_mks of the quotient converts a value in a into b.
    VUnit operator/(const VUnit& other) const;
    bool operator==(const VUnit& other) const = default;

    // The factor of a known length unit name, or 0 for an unknown one.
    static double LengthFactor(std::string_view name);

  private:
    double m_factor = 1.0;
    SUnit::Type m_type = SUnit::kNone;
};
