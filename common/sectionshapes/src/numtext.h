#pragma once
// Number texts independent of the process locale: '.' is always the decimal separator.

#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>

namespace sectionshapes_detail {

// The number at the start of text after white space, as the C library's wide conversion reads
// it in the "C" locale; 0 when there is none.
inline double parseLeadingNumber(const wchar_t* text) {
    if (text == nullptr)
        return 0.0;
    while (*text != L'\0' && std::iswspace(static_cast<wint_t>(*text))) ++text;
    std::string narrow;
    bool negative = false;
    if (*text == L'+' || *text == L'-') {
        negative = *text == L'-';
        ++text;
    }
    // Only characters that can belong to a number; the rest ends it.
    for (; *text != L'\0' && narrow.size() < 512; ++text) {
        const wchar_t c = *text;
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'e' || c == L'E' || c == L'+' ||
            c == L'-' || c == L'x' || c == L'X' || (c >= L'a' && c <= L'f') ||
            (c >= L'A' && c <= L'F') || c == L'n' || c == L'N' || c == L'i' || c == L'I' ||
            c == L't' || c == L'T' || c == L'y' || c == L'Y' || c == L'p' || c == L'P')
            narrow.push_back(static_cast<char>(c));
        else
            break;
    }
    double value = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched here; the C conversion saturates.
        const std::size_t e = narrow.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < narrow.size() && narrow[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace sectionshapes_detail
