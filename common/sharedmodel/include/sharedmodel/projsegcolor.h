#pragma once
// The colour pair of a projected line: the colour numbers of the two sides of the body edge it
// comes from (the edge's own face first, then its partner's). Order matters.

#include <cstdint>

#include "sharedmodel/export.h"

namespace ZeftGe {

class SHAREDMODEL_API Color {
  public:
    Color() = default;
    explicit Color(unsigned long c) : m_first(narrow(c)), m_second(narrow(c)) {}
    Color(unsigned long first, unsigned long second)
        : m_first(narrow(first)), m_second(narrow(second)) {}

    unsigned long First() const { return m_first; }
    unsigned long Second() const { return m_second; }

    bool operator==(const Color& other) const {
        return m_first == other.m_first && m_second == other.m_second;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }
    bool Has(unsigned long c) const { return m_first == c || m_second == c; }
    void Replace(unsigned long oldColor, unsigned long newColor) {
        if (m_first == oldColor)
            m_first = narrow(newColor);
        if (m_second == oldColor)
            m_second = narrow(newColor);
    }

  private:
    // Colour numbers are filed as 32-bit values.
    static std::uint32_t narrow(unsigned long c) { return static_cast<std::uint32_t>(c); }

    std::uint32_t m_first = 0;
    std::uint32_t m_second = 0;
};

}  // namespace ZeftGe
