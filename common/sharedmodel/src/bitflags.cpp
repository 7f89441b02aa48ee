// Packed bit fields of one 32-bit word.

#include "sharedmodel/bitflags.h"

namespace {

std::uint32_t maskOf(unsigned width) {
    // width <= 31 here, so the shift never reaches the word size.
    return (std::uint32_t{1} << width) - 1u;
}

}  // namespace

CBitFlags::~CBitFlags() = default;

std::uint32_t CBitFlags::getFlag(unsigned shift, unsigned width) const {
    if (!isValidField(shift, width))
        return 0;
    return (m_flags >> shift) & maskOf(width);
}

bool CBitFlags::setFlag(std::uint32_t value, unsigned shift, unsigned width) {
    if (!isValidField(shift, width))
        return false;
    const std::uint32_t mask = maskOf(width);
    const std::uint32_t field = width == 1 ? (value != 0 ? 1u : 0u) : (value & mask);
    m_flags = (m_flags & ~(mask << shift)) | (field << shift);
    return true;
}
