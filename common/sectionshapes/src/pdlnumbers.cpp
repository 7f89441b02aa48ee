#include "pdlnumbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <locale.h>

namespace pdlnum {

namespace {

// The "C" locale, created once and kept for the process: the _l conversions then ignore
// whatever locale the host or a test has set.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

std::wstring widen(const char* begin, const char* end) {
    return std::wstring(begin, end);
}

}  // namespace

double toDouble(const wchar_t* text, std::size_t* consumed) {
    if (consumed != nullptr) {
        *consumed = 0;
    }
    if (text == nullptr) {
        return 0.0;
    }
    wchar_t* end = nullptr;
    const double value = wcstod_l(text, &end, cLocale());
    if (consumed != nullptr && end != nullptr) {
        *consumed = static_cast<std::size_t>(end - text);
    }
    return value;
}

long toLong(const wchar_t* text) {
    if (text == nullptr) {
        return 0;
    }
    return wcstol_l(text, nullptr, 10, cLocale());
}

long saturateToLong(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // LONG_MAX is not exactly representable; compare against the power of two above it.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) {
        return LONG_MAX;
    }
    if (value < -limit) {
        return LONG_MIN;
    }
    return static_cast<long>(value);
}

int saturateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return INT_MAX;
    }
    if (value <= -2147483649.0) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::wstring toText15(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 15);
    return widen(buffer, result.ptr);
}

std::wstring toFixed6(double value) {
    // Fixed notation of 1e308 needs over 300 digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        return L"0.000000";
    }
    return widen(buffer, result.ptr);
}

std::string toText17(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

}  // namespace pdlnum
