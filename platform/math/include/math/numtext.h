#pragma once
// Numbers in text the same whatever the process locale: '.' is the decimal point, and only plain
// decimal numbers count (no "inf", "nan", hexadecimal or locale digits).

#include <cstddef>
#include <string>
#include <string_view>

namespace vmath {

// Reads an optional sign, digits with an optional fraction (or a fraction alone) and an optional
// exponent, starting exactly at pos (no blanks skipped). On success pos moves past the number.
// False, with pos and value unchanged, when no number starts there or it lies beyond the range
// of a double.
bool ReadDecimal(std::wstring_view text, std::size_t& pos, double& value);
// An optional sign and digits, within the range of an int.
bool ReadInteger(std::wstring_view text, std::size_t& pos, int& value);

// The fewest digits that read back to the same double ("0.1", "100", "1e+20").
std::string FormatShortest(double value);

}  // namespace vmath
