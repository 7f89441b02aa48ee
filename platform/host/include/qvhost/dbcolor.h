#pragma once
// Colours of entities and layers: by layer, by block, an index into the 256-colour table, or a
// true colour. The packed 32-bit value (method in the top byte) is what drawings file.

#include <string>

#include <qvhost/dbdefs.h>
#include <qvhost/status.h>

class QvCmEntityColor {
  public:
    enum ColorMethod : Qv::UInt8 {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,  // true colour (red, green, blue)
        kByACI = 0xC3,    // colour index 1..255
        kForeground = 0xC5,
        kNone = 0xC8,
    };
    enum ACIcolorMethod : Qv::Int16 {
        kACIbyBlock = 0,
        kACIRed = 1,
        kACIYellow = 2,
        kACIGreen = 3,
        kACICyan = 4,
        kACIBlue = 5,
        kACIMagenta = 6,
        kACIforeground = 7,
        kACIbyLayer = 256,
    };

    constexpr QvCmEntityColor() = default;
    constexpr explicit QvCmEntityColor(ColorMethod method) : m_value(Qv::UInt32(method) << 24) {}
    QvCmEntityColor(Qv::UInt8 red, Qv::UInt8 green, Qv::UInt8 blue) { setRGB(red, green, blue); }

    ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_value >> 24); }
    void setColorMethod(ColorMethod method);
    bool isByLayer() const { return colorMethod() == kByLayer; }
    bool isByBlock() const { return colorMethod() == kByBlock; }
    bool isByColor() const { return colorMethod() == kByColor; }
    bool isByACI() const { return colorMethod() == kByACI; }
    bool isNone() const { return colorMethod() == kNone; }

    // 256 by layer, 0 by block, 1..255 an index; a true colour answers the nearest index.
    Qv::Int16 colorIndex() const;
    // 0 and 256 set by block and by layer; values outside 0..256 are refused (eInvalidInput).
    Vstr::ErrorStatus setColorIndex(Qv::Int16 colorIndex);
    void setRGB(Qv::UInt8 red, Qv::UInt8 green, Qv::UInt8 blue);
    // Components of a true colour, or of the index's colour in the standard table.
    Qv::UInt8 red() const;
    Qv::UInt8 green() const;
    Qv::UInt8 blue() const;

    Qv::UInt32 color() const { return m_value; }
    void setColor(Qv::UInt32 packed) { m_value = packed; }

    // Red, green and blue of an index of the standard 256-colour table.
    static void indexToRGB(Qv::Int16 colorIndex, Qv::UInt8& red, Qv::UInt8& green, Qv::UInt8& blue);
    static Qv::Int16 nearestIndex(Qv::UInt8 red, Qv::UInt8 green, Qv::UInt8 blue);

    bool operator==(const QvCmEntityColor& other) const { return m_value == other.m_value; }

  private:
    Qv::UInt32 m_value = Qv::UInt32(kByLayer) << 24;
};

// An entity colour with an optional colour-book name.
class QvCmColor : public QvCmEntityColor {
  public:
    using QvCmEntityColor::QvCmEntityColor;
    QvCmColor() = default;
    QvCmColor(const QvCmEntityColor& c) : QvCmEntityColor(c) {}

    const std::wstring& colorName() const { return m_colorName; }
    const std::wstring& bookName() const { return m_bookName; }
    void setNames(const std::wstring& colorName, const std::wstring& bookName = std::wstring()) {
        m_colorName = colorName;
        m_bookName = bookName;
    }
    // Text for lists: "BYLAYER", "BYBLOCK", the index, or "r,g,b".
    std::wstring getDescription() const;

    bool operator==(const QvCmColor& other) const {
        return color() == other.color() && m_colorName == other.m_colorName &&
               m_bookName == other.m_bookName;
    }

  private:
    std::wstring m_colorName;
    std::wstring m_bookName;
};
