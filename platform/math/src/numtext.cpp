#include <math/numtext.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vmath {

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

std::size_t SkipDigits(std::wstring_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

bool ReadDecimal(std::wstring_view text, std::size_t& pos, double& value) {
    std::size_t at = pos;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        ++at;
    }
    const std::size_t integerStart = at;
    at = SkipDigits(text, at);
    bool digits = at > integerStart;
    if (at < text.size() && text[at] == L'.') {
        const std::size_t fractionStart = at + 1;
        const std::size_t fractionEnd = SkipDigits(text, fractionStart);
        digits = digits || fractionEnd > fractionStart;
        at = fractionEnd;
    }
    if (!digits) {
        return false;
    }
    if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == L'+' || text[exponent] == L'-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) {
            at = exponentEnd;  // else the "e" is not part of the number
        }
    }
    // Only ASCII is left in [pos, at): the narrow copy is exact.
    std::string narrow;
    narrow.reserve(at - pos);
    for (std::size_t i = pos; i < at; ++i) {
        narrow += static_cast<char>(text[i]);
    }
    const char* first = narrow.data();
    if (*first == '+') {
        ++first;  // from_chars takes no plus sign
    }
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, narrow.data() + narrow.size(), parsed);
    if (error != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    pos = at;
    return true;
}

bool ReadInteger(std::wstring_view text, std::size_t& pos, int& value) {
    std::size_t at = pos;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    const std::size_t end = SkipDigits(text, at);
    if (end == at) {
        return false;
    }
    long long magnitude = 0;
    for (std::size_t i = at; i < end; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(signedValue);
    pos = end;
    return true;
}

std::string FormatShortest(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

}  // namespace vmath
