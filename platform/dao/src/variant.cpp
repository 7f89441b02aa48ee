#include "dao/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

COleVariant::COleVariant(std::int32_t value, VARTYPE vtSrc) {
    if (vtSrc == VT_I2) {
        vt = VT_I2;
        iVal = static_cast<short>(value);
    } else if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I4;
        lVal = value;
    }
}

COleVariant::COleVariant(long value, VARTYPE vtSrc) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        vt = VT_R8;
        dblVal = static_cast<double>(value);
        return;
    }
    *this = COleVariant(static_cast<std::int32_t>(value), vtSrc);
}

COleVariant::COleVariant(short value, VARTYPE vtSrc) : COleVariant(std::int32_t{value}, vtSrc) {}

COleVariant::COleVariant(const wchar_t* text) : vt(VT_BSTR) {
    if (text != nullptr)
        strVal = dao::toUtf8(text);
}

COleVariant COleVariant::Null() {
    COleVariant v;
    v.vt = VT_NULL;
    return v;
}

COleVariant COleVariant::Boolean(bool value) {
    COleVariant v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

COleVariant COleVariant::Currency(double value) {
    return COleVariant(CURRENCY{static_cast<std::int64_t>(std::llround(value * 10000.0))});
}

void COleVariant::Clear() {
    *this = COleVariant();
}

void COleVariant::SetNull() {
    *this = Null();
}

bool COleVariant::IsNumeric() const {
    switch (vt) {
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_BOOL:
            return true;
        default:
            return false;
    }
}

bool COleVariant::ToDouble(double& out) const {
    switch (vt) {
        case VT_I2:
            out = iVal;
            return true;
        case VT_I4:
            out = lVal;
            return true;
        case VT_R4:
            out = fltVal;
            return true;
        case VT_R8:
            out = dblVal;
            return true;
        case VT_CY:
            out = static_cast<double>(cyVal.int64) / 10000.0;
            return true;
        case VT_BOOL:
            out = boolVal != 0 ? -1.0 : 0.0;
            return true;
        default:
            return false;
    }
}

namespace {
// Shortest text that reads back to the same value; to_chars ignores the locale.
template <typename T>
std::string shortest(T value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}
}  // namespace

std::string COleVariant::ToString() const {
    switch (vt) {
        case VT_I2:
            return std::to_string(iVal);
        case VT_I4:
            return std::to_string(lVal);
        case VT_R4:
            return shortest(fltVal);
        case VT_R8:
            return shortest(dblVal);
        case VT_CY:
            return shortest(static_cast<double>(cyVal.int64) / 10000.0);
        case VT_BOOL:
            return boolVal != 0 ? "True" : "False";
        case VT_BSTR:
            return strVal;
        default:
            return {};
    }
}

std::wstring COleVariant::ToWString() const {
    return dao::fromUtf8(ToString());
}

bool operator==(const COleVariant& a, const COleVariant& b) {
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
        case VT_I2:
            return a.iVal == b.iVal;
        case VT_I4:
            return a.lVal == b.lVal;
        case VT_R4:
            return a.fltVal == b.fltVal;
        case VT_R8:
            return a.dblVal == b.dblVal;
        case VT_CY:
            return a.cyVal == b.cyVal;
        case VT_BOOL:
            return (a.boolVal != 0) == (b.boolVal != 0);
        case VT_BSTR:
            return a.strVal == b.strVal;
        default:
            return true;
    }
}

namespace dao {

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t c = 0;
        std::size_t len = 0;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        }
        // A broken sequence becomes one replacement character per bad byte; never reads past n.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

}  // namespace dao
