// DXF group values and ASCII DXF text.

#include <qvhost/dxfgroup.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool in(int code, int lo, int hi) {
    return code >= lo && code <= hi;
}

std::string hexText(std::uint64_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), kDigits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return s;
}

// Characters 0x80-0x9F of code page 1252 (the code page the header names); 0 where the code page
// has none.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code-page-1252 byte of a character; 0 when it has none.
unsigned char cp1252Byte(std::uint32_t c) {
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// Strings go out in code page 1252, as the header says: control characters in caret form (^J),
// a caret as "^ ", and characters the code page lacks as \U+XXXX (UTF-16 units, so a pair for
// characters beyond U+FFFF).
void appendEncoded(std::string& out, const std::wstring& text) {
    char buf[16];
    for (wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x20) {
            out += '^';
            out += static_cast<char>(c + 0x40);
        } else if (c == '^') {
            out += "^ ";
        } else if (c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const unsigned char b = cp1252Byte(c); b != 0) {
            out += static_cast<char>(b);
        } else if (c <= 0xFFFF) {
            std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            const std::uint32_t v = (c > 0x10FFFF ? 0xFFFD : c) - 0x10000;
            std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(0xD800 + (v >> 10)));
            out += buf;
            std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            out += buf;
        }
    }
}

bool hex4(const std::string& s, std::size_t at, std::uint32_t& v) {
    if (at + 4 > s.size())
        return false;
    v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return false;
    }
    return true;
}

// The reverse of appendEncoded. Bytes beyond ASCII are code page 1252 (the five bytes it leaves
// undefined are taken as the same code points).
std::wstring decodeText(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        std::uint32_t v = 0;
        if (c == '^' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == ' ') {
                out += L'^';
                ++i;
                continue;
            }
            if (n >= 0x40 && n < 0x60) {
                out += static_cast<wchar_t>(n - 0x40);
                ++i;
                continue;
            }
        }
        if (c == '\\' && i + 2 < s.size() && s[i + 1] == 'U' && s[i + 2] == '+' &&
            hex4(s, i + 3, v)) {
            std::uint32_t low = 0;
            if (v >= 0xD800 && v < 0xDC00 && i + 10 <= s.size() &&
                s.compare(i + 7, 3, "\\U+") == 0 && hex4(s, i + 10, low) && low >= 0xDC00 &&
                low < 0xE000) {
                out += static_cast<wchar_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00));
                i += 13;
            } else {
                out += static_cast<wchar_t>(v);
                i += 6;
            }
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0
                   ? static_cast<wchar_t>(kCp1252High[b - 0x80])
                   : static_cast<wchar_t>(b);
    }
    return out;
}

std::string narrow(const std::wstring& w) {
    std::string s;
    appendEncoded(s, w);
    return s;
}

bool parseInt(const std::string& s, std::int64_t& v) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    if (b == e)
        return false;
    if (s[b] == '+')
        ++b;
    const auto r = std::from_chars(s.data() + b, s.data() + e, v);
    return r.ec == std::errc() && r.ptr == s.data() + e;
}

bool parseDouble(const std::string& s, double& v) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    if (b == e)
        return false;
    if (s[b] == '+')
        ++b;
    const auto r = std::from_chars(s.data() + b, s.data() + e, v);
    return r.ec == std::errc() && r.ptr == s.data() + e && std::isfinite(v);
}

bool isHexText(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void emit(std::string& out, int code, const std::string& value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d\n", code);
    out += buf;
    out += value;
    out += '\n';
}

}  // namespace

bool qvdxfIsPointCode(int code) {
    return in(code, 10, 18) || in(code, 110, 112) || code == 210 || in(code, 1010, 1013);
}

bool qvdxfKindOfCode(int code, QvDxfGroup::Kind& kind) {
    using K = QvDxfGroup::Kind;
    if (code == 5 || code == 105 || in(code, 320, 369) || in(code, 390, 399) ||
        in(code, 480, 481) || code == 1005)
        kind = K::kHandle;
    else if (in(code, 0, 9) || in(code, 100, 109) || in(code, 300, 309) || in(code, 410, 419) ||
             in(code, 430, 439) || in(code, 470, 479) || in(code, 999, 1003) ||
             in(code, 1006, 1009) || code == -1 || code == -2)
        kind = K::kString;
    else if (qvdxfIsPointCode(code))
        kind = K::kPoint;
    else if (in(code, 20, 59) || in(code, 110, 149) || in(code, 210, 239) || in(code, 460, 469) ||
             in(code, 1010, 1059))
        kind = K::kDouble;
    else if (in(code, 60, 79) || in(code, 170, 179) || in(code, 270, 289) || in(code, 370, 389) ||
             in(code, 400, 409) || in(code, 1060, 1070))
        kind = K::kInt16;
    else if (in(code, 90, 99) || in(code, 420, 429) || in(code, 440, 459) || code == 1071)
        kind = K::kInt32;
    else if (in(code, 160, 169))
        kind = K::kInt64;
    else if (in(code, 290, 299))
        kind = K::kBool;
    else if (in(code, 310, 319) || code == 1004)
        kind = K::kBinary;
    else
        return false;
    return true;
}

QvDxfGroup QvDxfGroup::string(int code, std::wstring text) {
    QvDxfGroup g;
    g.code = code;
    if (!qvdxfKindOfCode(code, g.kind) || g.kind == Kind::kPoint || g.kind == Kind::kDouble)
        g.kind = Kind::kString;
    g.text = std::move(text);
    return g;
}

QvDxfGroup QvDxfGroup::real(int code, double v) {
    QvDxfGroup g;
    g.code = code;
    g.kind = Kind::kDouble;
    g.value[0] = v;
    return g;
}

QvDxfGroup QvDxfGroup::point(int code, double x, double y, double z) {
    QvDxfGroup g;
    g.code = code;
    g.kind = Kind::kPoint;
    g.value[0] = x;
    g.value[1] = y;
    g.value[2] = z;
    return g;
}

QvDxfGroup QvDxfGroup::point2d(int code, double x, double y) {
    QvDxfGroup g = point(code, x, y, 0.0);
    g.is2d = true;
    return g;
}

QvDxfGroup QvDxfGroup::integral(int code, std::int64_t v) {
    QvDxfGroup g;
    g.code = code;
    if (!qvdxfKindOfCode(code, g.kind) || (g.kind != Kind::kInt16 && g.kind != Kind::kInt32 &&
                                           g.kind != Kind::kInt64 && g.kind != Kind::kBool))
        g.kind = Kind::kInt32;
    g.integer = v;
    return g;
}

QvDxfGroup QvDxfGroup::handle(int code, std::uint64_t h) {
    QvDxfGroup g;
    g.code = code;
    g.kind = Kind::kHandle;
    const std::string hex = hexText(h);
    g.text.assign(hex.begin(), hex.end());
    return g;
}

std::uint64_t QvDxfGroup::handleValue() const {
    if (text.empty() || text.size() > 16)
        return 0;
    std::uint64_t v = 0;
    for (wchar_t c : text) {
        v <<= 4;
        if (c >= L'0' && c <= L'9')
            v |= static_cast<std::uint64_t>(c - L'0');
        else if (c >= L'A' && c <= L'F')
            v |= static_cast<std::uint64_t>(c - L'A' + 10);
        else if (c >= L'a' && c <= L'f')
            v |= static_cast<std::uint64_t>(c - L'a' + 10);
        else
            return 0;
    }
    return v;
}

bool QvDxfGroup::operator==(const QvDxfGroup& o) const {
    if (code != o.code || kind != o.kind)
        return false;
    switch (kind) {
        case Kind::kDouble:
            return value[0] == o.value[0];
        case Kind::kPoint:
            return is2d == o.is2d && value[0] == o.value[0] && value[1] == o.value[1] &&
                   (is2d || value[2] == o.value[2]);
        case Kind::kInt16:
        case Kind::kInt32:
        case Kind::kInt64:
        case Kind::kBool:
            return integer == o.integer;
        default:
            return text == o.text;
    }
}

std::string qvdxfFormatDouble(double v, int precision) {
    if (!std::isfinite(v))
        v = 0.0;  // a DXF reader cannot take "nan"; writers never pass one on purpose
    if (v == 0.0)
        return "0.0";
    char buf[64];
    if (precision < 16 && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 0 : precision, v);
        std::string s = buf;
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.')
                s += '0';
        } else {
            s += ".0";
        }
        return s == "-0.0" ? "0.0" : s;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

std::string qvdxfFormat(const std::vector<QvDxfGroup>& groups, int precision) {
    using K = QvDxfGroup::Kind;
    std::string out;
    out.reserve(groups.size() * 16);
    for (const QvDxfGroup& g : groups) {
        switch (g.kind) {
            case K::kString:
            case K::kHandle:
            case K::kBinary:
                emit(out, g.code, narrow(g.text));
                break;
            case K::kDouble:
                emit(out, g.code, qvdxfFormatDouble(g.value[0], precision));
                break;
            case K::kPoint:
                emit(out, g.code, qvdxfFormatDouble(g.value[0], precision));
                emit(out, g.code + 10, qvdxfFormatDouble(g.value[1], precision));
                if (!g.is2d)
                    emit(out, g.code + 20, qvdxfFormatDouble(g.value[2], precision));
                break;
            case K::kInt16:
            case K::kInt32:
            case K::kInt64:
            case K::kBool:
                emit(out, g.code, std::to_string(g.integer));
                break;
        }
    }
    return out;
}

Vstr::ErrorStatus qvdxfParse(const std::string& text, std::vector<QvDxfGroup>& groups,
                             std::wstring& message) {
    using K = QvDxfGroup::Kind;
    groups.clear();
    std::size_t pos = 0;
    std::size_t line = 0;
    auto nextLine = [&](std::string& out) {
        if (pos >= text.size())
            return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        out.assign(text, pos, end - pos);
        if (!out.empty() && out.back() == '\r')
            out.pop_back();
        pos = end + 1;
        ++line;
        return true;
    };
    auto refuse = [&](const std::string& what) {
        groups.clear();
        const std::string m = "line " + std::to_string(line) + ": " + what;
        message.assign(m.begin(), m.end());
        return Vstr::eInvalidDxfCode;
    };

    // A point's x group is followed by its y group and, for 3D points, its z group.
    enum { kNoPoint, kWantY, kMayTakeZ } pointState = kNoPoint;
    std::string codeLine, valueLine;
    while (nextLine(codeLine)) {
        std::int64_t code64 = 0;
        if (!parseInt(codeLine, code64) || code64 < -5 || code64 > 1071)
            return refuse("'" + codeLine.substr(0, 40) + "' is not a group code");
        const int code = static_cast<int>(code64);
        K kind;
        if (!qvdxfKindOfCode(code, kind))
            return refuse("group code " + std::to_string(code) + " is not defined");
        if (!nextLine(valueLine))
            return refuse("the text ends after group code " + std::to_string(code));

        if (pointState != kNoPoint) {
            QvDxfGroup& p = groups.back();
            const int want = pointState == kWantY ? p.code + 10 : p.code + 20;
            if (code == want) {
                double v = 0;
                if (!parseDouble(valueLine, v))
                    return refuse("'" + valueLine.substr(0, 40) + "' is not a number");
                if (pointState == kWantY) {
                    p.value[1] = v;
                    pointState = kMayTakeZ;
                } else {
                    p.value[2] = v;
                    p.is2d = false;
                    pointState = kNoPoint;
                }
                continue;
            }
            if (pointState == kWantY)
                return refuse("the point of group code " + std::to_string(p.code) +
                              " has no y value");
            pointState = kNoPoint;
        }

        QvDxfGroup g;
        g.code = code;
        g.kind = kind;
        switch (kind) {
            case K::kString:
                g.text = decodeText(valueLine);
                break;
            case K::kHandle:
            case K::kBinary:
                if (!isHexText(valueLine))
                    return refuse("'" + valueLine.substr(0, 40) + "' is not hexadecimal");
                g.text.assign(valueLine.begin(), valueLine.end());
                break;
            case K::kDouble:
                if (!parseDouble(valueLine, g.value[0]))
                    return refuse("'" + valueLine.substr(0, 40) + "' is not a number");
                break;
            case K::kPoint:
                if (!parseDouble(valueLine, g.value[0]))
                    return refuse("'" + valueLine.substr(0, 40) + "' is not a number");
                g.is2d = true;
                pointState = kWantY;
                break;
            case K::kInt16:
            case K::kInt32:
            case K::kInt64:
            case K::kBool: {
                std::int64_t v = 0;
                if (!parseInt(valueLine, v))
                    return refuse("'" + valueLine.substr(0, 40) + "' is not an integer");
                const bool fits = kind == K::kInt16   ? (v >= -32768 && v <= 65535)
                                  : kind == K::kInt32 ? (v >= INT32_MIN && v <= UINT32_MAX)
                                  : kind == K::kBool  ? (v >= 0 && v <= 255)
                                                      : true;
                if (!fits)
                    return refuse(std::to_string(v) + " does not fit group code " +
                                  std::to_string(code));
                g.integer = v;
                break;
            }
        }
        groups.push_back(std::move(g));
    }
    if (pointState == kWantY)
        return refuse("the point of group code " + std::to_string(groups.back().code) +
                      " has no y value");
    return Vstr::eOk;
}
