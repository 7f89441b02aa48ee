// printf-style formatting for ZEFTString::Format. The callers' format strings follow the wide
// conventions of their original platform (%s is wide text in a wide format), which the C
// library's wide printf reads differently; so each conversion is taken apart here, its argument
// fetched by its own type, numbers formatted by snprintf and texts placed directly.

#include <win/text.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace corelib::detail {
namespace {

enum class Size { Default, Char, Short, Long, LongLong, LongDouble, SizeT, IntMax, PtrDiff, Wide };

struct Directive {
    std::string flags;
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    wchar_t conversion = 0;
};

// Formats one number with the C library and appends it (the result is plain ASCII).
template <typename T>
void AppendNumber(std::wstring& out, const Directive& directive, const char* length,
                  char conversion, T value) {
    std::string format = "%" + directive.flags;
    if (directive.width >= 0) {
        format += std::to_string(directive.width);
    }
    if (directive.precision >= 0) {
        format += "." + std::to_string(directive.precision);
    }
    format += length;
    format += conversion;
    char small[64];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0) {
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, small + n);
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(n) + 1);
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    out.append(large.data(), large.data() + n);
}

void AppendPadded(std::wstring& out, const Directive& directive, std::wstring_view text) {
    if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) {
        text = text.substr(0, static_cast<std::size_t>(directive.precision));
    }
    const std::size_t pad =
        directive.width > 0 && static_cast<std::size_t>(directive.width) > text.size()
            ? static_cast<std::size_t>(directive.width) - text.size()
            : 0;
    if (!directive.leftAlign) {
        out.append(pad, L' ');
    }
    out.append(text);
    if (directive.leftAlign) {
        out.append(pad, L' ');
    }
}

bool StartsWith(const wchar_t* p, const wchar_t* prefix) {
    while (*prefix != L'\0') {
        if (*p++ != *prefix++) {
            return false;
        }
    }
    return true;
}

}  // namespace

void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args) {
    if (format == nullptr) {
        return;
    }
    const wchar_t* p = format;
    while (*p != L'\0') {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        const wchar_t* start = p++;
        if (*p == L'%') {
            out += L'%';
            ++p;
            continue;
        }
        Directive directive;
        for (;; ++p) {
            if (*p == L'-') {
                directive.leftAlign = true;
            } else if (*p != L'+' && *p != L' ' && *p != L'#' && *p != L'0') {
                break;
            }
            directive.flags += static_cast<char>(*p);
        }
        if (*p == L'*') {
            directive.width = va_arg(args, int);
            if (directive.width < 0) {
                directive.leftAlign = true;
                directive.flags += '-';
                directive.width = directive.width == INT_MIN ? 0 : -directive.width;
            }
            ++p;
        } else {
            for (; *p >= L'0' && *p <= L'9'; ++p) {
                directive.width = (directive.width < 0 ? 0 : directive.width) * 10 + (*p - L'0');
            }
        }
        if (*p == L'.') {
            ++p;
            directive.precision = 0;
            if (*p == L'*') {
                directive.precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= L'0' && *p <= L'9'; ++p) {
                    directive.precision = directive.precision * 10 + (*p - L'0');
                }
            }
        }
        if (StartsWith(p, L"I64")) {
            directive.size = Size::LongLong, p += 3;
        } else if (StartsWith(p, L"I32")) {
            p += 3;
        } else if (*p == L'I') {
            directive.size = Size::PtrDiff, ++p;
        } else if (StartsWith(p, L"hh")) {
            directive.size = Size::Char, p += 2;
        } else if (*p == L'h') {
            directive.size = Size::Short, ++p;
        } else if (StartsWith(p, L"ll")) {
            directive.size = Size::LongLong, p += 2;
        } else if (*p == L'l') {
            directive.size = Size::Long, ++p;
        } else if (*p == L'L') {
            directive.size = Size::LongDouble, ++p;
        } else if (*p == L'z') {
            directive.size = Size::SizeT, ++p;
        } else if (*p == L'j') {
            directive.size = Size::IntMax, ++p;
        } else if (*p == L't') {
            directive.size = Size::PtrDiff, ++p;
        } else if (*p == L'w') {
            directive.size = Size::Wide, ++p;
        }
        directive.conversion = *p;
        if (*p != L'\0') {
            ++p;
        }
        switch (directive.conversion) {
            case L'd':
            case L'i': {
                long long value = 0;
                switch (directive.size) {
                    case Size::Char:
                        value = static_cast<signed char>(va_arg(args, int));
                        break;
                    case Size::Short:
                        value = static_cast<short>(va_arg(args, int));
                        break;
                    case Size::Long:
                        value = va_arg(args, long);
                        break;
                    case Size::LongLong:
                        value = va_arg(args, long long);
                        break;
                    case Size::SizeT:
                    case Size::PtrDiff:
                        value = va_arg(args, std::ptrdiff_t);
                        break;
                    case Size::IntMax:
                        value = va_arg(args, std::intmax_t);
                        break;
                    default:
                        value = va_arg(args, int);
                        break;
                }
                AppendNumber(out, directive, "ll", 'd', value);
                break;
            }
            case L'u':
            case L'o':
            case L'x':
            case L'X': {
                unsigned long long value = 0;
                switch (directive.size) {
                    case Size::Char:
                        value = static_cast<unsigned char>(va_arg(args, unsigned int));
                        break;
                    case Size::Short:
                        value = static_cast<unsigned short>(va_arg(args, unsigned int));
                        break;
                    case Size::Long:
                        value = va_arg(args, unsigned long);
                        break;
                    case Size::LongLong:
                        value = va_arg(args, unsigned long long);
                        break;
                    case Size::SizeT:
                    case Size::PtrDiff:
                        value = va_arg(args, std::size_t);
                        break;
                    case Size::IntMax:
                        value = va_arg(args, std::uintmax_t);
                        break;
                    default:
                        value = va_arg(args, unsigned int);
                        break;
                }
                AppendNumber(out, directive, "ll", static_cast<char>(directive.conversion), value);
                break;
            }
            case L'f':
            case L'F':
            case L'e':
            case L'E':
            case L'g':
            case L'G':
            case L'a':
            case L'A':
                if (directive.size == Size::LongDouble) {
                    AppendNumber(out, directive, "L", static_cast<char>(directive.conversion),
                                 va_arg(args, long double));
                } else {
                    AppendNumber(out, directive, "", static_cast<char>(directive.conversion),
                                 va_arg(args, double));
                }
                break;
            case L'p':
                AppendNumber(out, directive, "", 'p', va_arg(args, void*));
                break;
            case L'c':
            case L'C': {
                const int value = va_arg(args, int);
                const bool narrow = directive.size == Size::Short ||
                                    (directive.conversion == L'C' && directive.size != Size::Long &&
                                     directive.size != Size::Wide);
                const wchar_t c = narrow ? static_cast<wchar_t>(static_cast<unsigned char>(value))
                                         : static_cast<wchar_t>(value);
                AppendPadded(out, directive, std::wstring_view(&c, 1));
                break;
            }
            case L's':
            case L'S': {
                const bool narrow = directive.size == Size::Short ||
                                    (directive.conversion == L'S' && directive.size != Size::Long &&
                                     directive.size != Size::Wide);
                if (narrow) {
                    const char* text = va_arg(args, const char*);
                    AppendPadded(out, directive,
                                 text != nullptr ? win::WideFromUtf8(text) : L"(null)");
                } else {
                    const wchar_t* text = va_arg(args, const wchar_t*);
                    AppendPadded(out, directive, text != nullptr ? text : L"(null)");
                }
                break;
            }
            case L'n':
                (void)va_arg(args, void*);  // never written: a format must not write memory
                break;
            default:
                out.append(start, p);  // not a conversion: kept as written
                break;
        }
    }
}

}  // namespace corelib::detail
