#pragma once
// COleVariant: the tagged value that DAO hands field, parameter and property values through.
// Only the kinds the catalogues use are present; text is UTF-8.

#include <cstdint>
#include <string>

using VARTYPE = unsigned short;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_CY = 6;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_BOOL = 11;

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a fixed-point number with four decimals, held as ten-thousandths.
struct CURRENCY {
    std::int64_t int64 = 0;
    friend bool operator==(const CURRENCY&, const CURRENCY&) = default;
};

class COleVariant {
  public:
    COleVariant() = default;
    // A 32-bit integer, or with vtSrc VT_I2 / VT_BOOL a 16-bit integer / Boolean of that value.
    COleVariant(std::int32_t value, VARTYPE vtSrc = VT_I4);
    // long is 64 bits here: a value outside 32 bits becomes a double rather than wrapping.
    COleVariant(long value, VARTYPE vtSrc = VT_I4);
    COleVariant(short value, VARTYPE vtSrc = VT_I2);
    COleVariant(float value) : vt(VT_R4), fltVal(value) {}
    COleVariant(double value) : vt(VT_R8), dblVal(value) {}
    COleVariant(CURRENCY value) : vt(VT_CY), cyVal(value) {}
    COleVariant(const char* text) : vt(VT_BSTR), strVal(text ? text : "") {}
    COleVariant(std::string text) : vt(VT_BSTR), strVal(std::move(text)) {}
    COleVariant(const wchar_t* text);
    COleVariant(const std::wstring& text) : COleVariant(text.c_str()) {}

    static COleVariant Null();
    static COleVariant Boolean(bool value);
    // Rounds to the nearest ten-thousandth.
    static COleVariant Currency(double value);

    void Clear();
    void SetNull();

    [[nodiscard]] bool IsNull() const { return vt == VT_NULL; }
    [[nodiscard]] bool IsEmpty() const { return vt == VT_EMPTY; }
    [[nodiscard]] bool IsNumeric() const;
    // The value as a number; false for text, Null and empty values.
    [[nodiscard]] bool ToDouble(double& out) const;
    // The value as text, numbers with '.' whatever the locale; Null and empty give "".
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::wstring ToWString() const;

    friend bool operator==(const COleVariant& a, const COleVariant& b);

    VARTYPE vt = VT_EMPTY;
    std::int32_t lVal = 0;
    short iVal = 0;
    float fltVal = 0;
    double dblVal = 0;
    CURRENCY cyVal{};
    VARIANT_BOOL boolVal = VARIANT_FALSE;
    std::string strVal;
};

namespace dao {
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);
}  // namespace dao
