#include <math/unit.h>

#include <array>
#include <utility>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

double VUnit::LengthFactor(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, double>, 5> kLengths = {{
        {"mm", 0.001},
        {"cm", 0.01},
        {"m", 1.0},
        {"in", 0.0254},
        {"ft", 0.3048},
    }};
    for (const auto& [unit, factor] : kLengths) {
        if (EqualNoCase(unit, name)) {
            return factor;
        }
    }
    return 0.0;
}

bool VUnit::set(std::string_view name) {
    const double factor = LengthFactor(name);
    if (factor == 0.0) {
        return false;
    }
    m_factor = factor;
    m_type = SUnit::kLength;
    return true;
}

VUnit VUnit::operator/(const VUnit& other) const {
    const SUnit::Type type = m_type == other.m_type ? SUnit::kNone : SUnit::kMixed;
    return VUnit(m_factor / other.m_factor, type);
}
