// Constants and script text from the command line.

#include <sectionshapes/pdlconstant.h>

#include <charconv>
#include <cstdint>

bool parsePdlConstant(const std::string& text, std::wstring& name, double& value,
                      std::string& error) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "a constant needs NAME=VALUE";
        return false;
    }
    const std::string number = text.substr(eq + 1);
    const char* begin = number.c_str();
    const char* end = number.c_str() + number.size();
    if (!number.empty() && number[0] == '+')
        ++begin;
    double v = 0.0;
    const auto r = std::from_chars(begin, end, v);
    if (r.ec != std::errc() || r.ptr != end) {
        error = "not a number: " + number;
        return false;
    }
    name = widenPdlText(text.substr(0, eq));
    value = v;
    return true;
}

std::wstring widenPdlText(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        std::uint32_t c = b;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        }
        bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < bytes.size();
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                const auto n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
                if ((n & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (n & 0x3F);
            }
        }
        if (ok && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<wchar_t>(c);
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out += static_cast<wchar_t>(b);
            ++i;
        }
    }
    return out;
}
