// Dimension texts, unit factors and file names of the catalogue base. Numbers are written and
// read with '.' whatever the locale: the texts go into catalogues and back, and a decimal comma
// would make them unreadable elsewhere.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "cataloguetext.h"
#include "sectioncatalog/dbbase.h"

using sectioncatalog::cstring;
using sectioncatalog::wide;

namespace {

// At most 15 significant digits, plain or exponent notation as the general conversion chooses.
std::wstring numberText(double value) {
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, r.ptr);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return std::wstring(text.begin(), text.end());
}

// The longest leading number of the text after leading blanks; 0 when there is none or it is
// not finite (an overflowing exponent, "inf", "nan").
double leadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' ||
                               text[i] == L'\r' || text[i] == L'\v' || text[i] == L'\f')) {
        ++i;
    }
    std::string narrow;
    for (; i < text.size() && narrow.size() < 400; ++i) {
        const wchar_t c = text[i];
        if (c > 0x7F) {
            break;
        }
        narrow += static_cast<char>(c);
    }
    const char* begin = narrow.c_str();
    const char* end = begin + narrow.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // Only digits and a point may start the number: from_chars would also take "inf" and "nan".
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const auto r = std::from_chars(begin, end, value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

CString ZEFTDBBaseData::DimsToString(double a, double b, double c) {
    std::wstring text = numberText(a);
    if (b != 0.0) {
        text += L"x" + numberText(b);
        if (c == 0.0) {
            text += L"x0";
        }
    }
    if (c != 0.0) {
        text += L"x" + numberText(c);
    }
    return cstring(text);
}

void ZEFTDBBaseData::StringToDims(const CString& text, CString& a, CString& b, CString& c) {
    const std::wstring all = wide(text);
    a = L"0";
    b = L"0";
    c = L"0";
    const std::size_t first = all.find(L'x');
    const std::size_t last = all.rfind(L'x');
    if (first == std::wstring::npos) {
        a = cstring(all);
    } else if (first != last) {
        a = cstring(all.substr(0, first));
        b = cstring(all.substr(first + 1, last - first - 1));
        c = cstring(all.substr(last + 1));
    } else {
        a = cstring(all.substr(0, first));
        c = cstring(all.substr(first + 1));
    }
}

void ZEFTDBBaseData::StringToDims(const CString& text, double& a, double& b, double& c) {
    CString ta;
    CString tb;
    CString tc;
    StringToDims(text, ta, tb, tc);
    a = leadingNumber(wide(ta));
    b = leadingNumber(wide(tb));
    c = leadingNumber(wide(tc));
}

double ZEFTDBBaseData::calcCrossFactor(const CString& fromUnit, const CString& toUnit) {
    const std::wstring from = wide(fromUnit);
    const std::wstring to = wide(toUnit);
    if (from == to) {
        return 1.0;
    }
    struct Entry {
        const wchar_t* to;
        const wchar_t* from;
        double factor;
    };
    static const Entry table[] = {
        {L"in", L"mm", 1.0 / 25.4},    {L"in", L"cm", 1.0 / 2.54},    {L"in", L"m", 1000.0 / 25.4},
        {L"in", L"inch", 1.0},         {L"in", L"ft", 12.0},          {L"in", L"foot", 12.0},
        {L"mm", L"cm", 10.0},          {L"mm", L"m", 1000.0},         {L"mm", L"in", 25.4},
        {L"mm", L"inch", 25.4},        {L"mm", L"ft", 304.8},         {L"mm", L"foot", 304.8},
        {L"lb", L"g", 0.002204622622}, {L"lb", L"G", 0.002204622622}, {L"lb", L"kg", 2.204622622},
        {L"lb", L"kG", 2.204622622},   {L"lb", L"lb", 1.0},           {L"kg", L"g", 0.001},
        {L"kg", L"G", 0.001},          {L"kg", L"kG", 1.0},           {L"kg", L"lb", 0.45359237},
    };
    for (const Entry& e : table) {
        if (to == e.to && from == e.from) {
            return e.factor;
        }
    }
    return 0.0;
}

CString ZEFTDBBaseData::extractFileName(const wchar_t* path) const {
    const std::wstring text = path != nullptr ? path : L"";
    const std::size_t cut = text.find_last_of(L"\\/:");
    return cstring(cut == std::wstring::npos ? text : text.substr(cut + 1));
}

bool ZEFTDBBaseData::isSafeCatalogueName(const CString& name) {
    const std::wstring text = wide(name);
    if (text.empty() || text.find(L"..") != std::wstring::npos) {
        return false;
    }
    for (const wchar_t c : text) {
        if (c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':') {
            return false;
        }
    }
    return true;
}
