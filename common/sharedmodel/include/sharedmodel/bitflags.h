#pragma once
// CBitFlags: a 32-bit word of packed bit fields, read and written by position and width.
//
// A field is its lowest bit (shift) and its number of bits (width). It is valid only when
// shift <= 31, width >= 1 and shift + width <= 31, so bit 31 never belongs to a field; the whole
// word, bit 31 included, is reached through getFlags and setFlags.

#include <cstdint>

#include "sharedmodel/export.h"

class SHAREDMODEL_API CBitFlags {
  public:
    CBitFlags() = default;
    explicit CBitFlags(std::uint32_t flags) : m_flags(flags) {}
    CBitFlags(const CBitFlags&) = default;
    CBitFlags& operator=(const CBitFlags&) = default;
    virtual ~CBitFlags();

    // The field's value; 0 for an invalid field.
    std::uint32_t getFlag(unsigned shift, unsigned width) const;
    // Writes the field (width 1: any non-zero value stores 1; wider: the value is masked to
    // the width). False, with the word unchanged, for an invalid field.
    [[nodiscard]] bool setFlag(std::uint32_t value, unsigned shift, unsigned width);

    std::uint32_t getFlags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }

    friend bool operator==(const CBitFlags& a, const CBitFlags& b) {
        return a.m_flags == b.m_flags;
    }

    static bool isValidField(unsigned shift, unsigned width) {
        return shift <= 31 && width >= 1 && shift + width <= 31;
    }

  private:
    std::uint32_t m_flags = 0;
};
