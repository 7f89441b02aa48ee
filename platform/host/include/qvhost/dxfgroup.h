#pragma once
// DXF groups (a group code and its value) and the ASCII DXF text they are written as. The value
// type of a group follows from its code, as the DXF format fixes it.

#include <qvhost/status.h>

#include <cstdint>
#include <string>
#include <vector>

struct QvDxfGroup {
    enum class Kind {
        kString,  // 0-9, 100-109, 300-309, 410-419, 430-439, 470-479, 999-1009
        kDouble,  // 38-59, 140-149, 460-469, 1040-1042
        kPoint,   // x codes 10-18, 110-112, 210, 1010-1013 (with y at +10 and z at +20)
        kInt16,   // 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070
        kInt32,   // 90-99, 420-429, 440-459, 1071
        kInt64,   // 160-169
        kBool,    // 290-299
        kHandle,  // 5, 105, 320-369, 390-399, 480-481, 1005: hexadecimal text
        kBinary,  // 310-319, 1004: hexadecimal text
    };

    int code = 0;
    Kind kind = Kind::kString;
    std::wstring text;            // strings, handles, binary (as hex)
    double value[3] = {0, 0, 0};  // a double in [0]; a point
    bool is2d = false;            // a point without z
    std::int64_t integer = 0;     // integers and booleans

    static QvDxfGroup string(int code, std::wstring text);
    static QvDxfGroup real(int code, double v);
    static QvDxfGroup point(int code, double x, double y, double z);
    static QvDxfGroup point2d(int code, double x, double y);
    static QvDxfGroup integral(int code, std::int64_t v);  // kind taken from the code
    static QvDxfGroup handle(int code, std::uint64_t h);

    // The handle of a kHandle group; 0 for text that is not hexadecimal.
    std::uint64_t handleValue() const;
    bool operator==(const QvDxfGroup& other) const;
};

// The value type of a code; false for a code the DXF format does not define.
[[nodiscard]] bool qvdxfKindOfCode(int code, QvDxfGroup::Kind& kind);
// Whether code is the x code of a point (10-18, 110-112, 210, 1010-1013).
bool qvdxfIsPointCode(int code);

// DXF text of groups: the code right-aligned in three columns, the value on the next line, texts
// in code page 1252 (characters it lacks as \U+XXXX, control characters as ^J, a caret as "^ "),
// doubles with `precision` digits after the decimal point at most (trailing zeros dropped) and
// the shortest exact form at 16 or more. Points become their x, y (and z) groups.
std::string qvdxfFormat(const std::vector<QvDxfGroup>& groups, int precision = 16);
std::string qvdxfFormatDouble(double v, int precision = 16);

// Parses ASCII DXF text into groups (x, y and z groups of a point joined again). Refuses,
// with eInvalidDxfCode (50) and a one-line message naming the line, a code that is not a number
// or not defined, a value that does not fit its code's type, and text that ends after a code.
[[nodiscard]] Vstr::ErrorStatus qvdxfParse(const std::string& text, std::vector<QvDxfGroup>& groups,
                                           std::wstring& message);
