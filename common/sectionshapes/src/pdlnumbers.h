#pragma once
// Conversions between numbers and text for the profile script language. They never follow the
// process locale: a script written under a decimal-comma locale must read back anywhere, and a
// comma already separates arguments.

#include <cstddef>
#include <string>

namespace pdlnum {

// Reads the leading floating-point number of text (white space, sign, digits, '.', exponent,
// "inf", "nan", hexadecimal "0x..." with 'p' exponent) as the C library's wcstod does in the
// "C" locale; overflow gives an infinity, no number gives 0. The count of characters read goes
// to consumed when given.
double toDouble(const wchar_t* text, std::size_t* consumed = nullptr);

// Reads the leading base-10 integer as wcstol does in the "C" locale, saturating on overflow.
long toLong(const wchar_t* text);

// Truncation toward zero with defined results: NaN gives 0, values out of range saturate.
long saturateToLong(double value);
int saturateToInt32(double value);

// The number with 15 significant digits, shortest form as "%.15g" writes it ('.' always).
std::wstring toText15(double value);

// The number as "%f" writes it: fixed point with six decimals ('.' always).
std::wstring toFixed6(double value);

// The number with 17 significant digits ("%.17g", '.' always): enough to read the same double.
std::string toText17(double value);

}  // namespace pdlnum
