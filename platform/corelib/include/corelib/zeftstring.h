#pragma once
// ZEFTString: the wide string of the core library, used in nearly every interface of the system.
// It behaves like the MFC-era string classes its callers were written against: implicit view as
// a const wchar_t*, CString-style indexes (int, clamped), printf-style Format with wide format
// strings. Comparison and ordering are by character value (case-sensitive); CompareNoCase maps
// both sides to upper case first. Narrow text given as char* is UTF-8.
//
// ZEFTString_C: the library's narrow string. Its code page is ISO 8859-1: each character is one
// byte, characters past U+00FF become '?', and widening turns each byte into the character of
// the same value, so that narrow text filed byte by byte reads back unchanged.

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

class ZEFTString_C;
class QvDbDwgFiler;
namespace Vstr {
enum ErrorStatus : int;
}

class ZEFTString {
  public:
    ZEFTString() = default;
    ZEFTString(const wchar_t* text);  // null gives the empty string
    ZEFTString(const wchar_t* text, int length);
    ZEFTString(const char* utf8);  // null gives the empty string
    ZEFTString(std::wstring text) : m_text(std::move(text)) {}
    explicit ZEFTString(std::wstring_view text) : m_text(text) {}
    explicit ZEFTString(const ZEFTString_C& narrow);

    ZEFTString& operator=(const wchar_t* text);
    ZEFTString& operator=(const char* utf8);

    // Access.
    const wchar_t* c_str() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // Indexes outside 0 .. GetLength()-1 throw std::out_of_range.
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t c);
    wchar_t operator[](int index) const { return GetAt(index); }

    // Comparison: <0, 0 or >0.
    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;

    friend bool operator==(const ZEFTString& a, const ZEFTString& b) {
        return a.m_text == b.m_text;
    }
    friend bool operator==(const ZEFTString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const ZEFTString& a, const ZEFTString& b) {
        return a.Compare(b.c_str()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const ZEFTString& a, const wchar_t* b) {
        return a.Compare(b) <=> 0;
    }

    // Building.
    ZEFTString& operator+=(const ZEFTString& text);
    ZEFTString& operator+=(const wchar_t* text);
    ZEFTString& operator+=(wchar_t c);
    friend ZEFTString operator+(ZEFTString a, const ZEFTString& b) { return a += b; }
    friend ZEFTString operator+(ZEFTString a, const wchar_t* b) { return a += b; }
    friend ZEFTString operator+(ZEFTString a, wchar_t b) { return a += b; }
    friend ZEFTString operator+(const wchar_t* a, const ZEFTString& b) {
        return ZEFTString(a) += b;
    }

    // printf-style formatting with the wide-format conventions of the callers: %s and %c take
    // wide text, %S, %hs and %C, %hc narrow (UTF-8) text; %ls and %ws are wide as well; the size
    // prefixes I64 and I32 are understood. %n writes nothing. String objects (ZEFTString,
    // std::wstring, std::string) may be passed as they are and stand for their text; other class
    // objects are refused when compiling. The arguments may point into this string.
    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args) {
        FormatArgs(format, FormatArgument(args)...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* format, const Args&... args) {
        AppendFormatArgs(format, FormatArgument(args)...);
    }
    void FormatV(const wchar_t* format, va_list args);

    // Substrings; counts and positions are clamped to the string as CString does.
    ZEFTString Left(int count) const;
    ZEFTString Right(int count) const;
    ZEFTString Mid(int first) const;
    ZEFTString Mid(int first, int count) const;
    // Index of the first occurrence at or after start, or -1.
    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    // Each returns how many characters or texts it replaced.
    int Replace(wchar_t oldChar, wchar_t newChar);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    // Replaces each character of fromSet by the character at the same place in toSet.
    int CharReplace(const wchar_t* fromSet, const wchar_t* toSet);
    int Delete(int index, int count = 1);  // returns the new length
    ZEFTString& MakeUpper();
    ZEFTString& MakeLower();
    // Without argument these remove white space; otherwise the given character or characters.
    ZEFTString& TrimLeft();
    ZEFTString& TrimLeft(wchar_t c);
    ZEFTString& TrimLeft(const wchar_t* set);
    ZEFTString& TrimRight();
    ZEFTString& TrimRight(wchar_t c);
    ZEFTString& TrimRight(const wchar_t* set);
    ZEFTString& Trim();

    // UTF-8, the encoding of files and command lines; invalid input becomes U+FFFD.
    std::string ToUtf8() const;
    static ZEFTString FromUtf8(std::string_view text);

    // Filing in a drawing: the text as the filer's wide string. A null filer gives status 68
    // (no filer); a failed read leaves the text as it was.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

  private:
    void FormatArgs(const wchar_t* format, ...);
    void AppendFormatArgs(const wchar_t* format, ...);

    // What goes through the C argument list: numbers and pointers as they are, strings as their
    // characters.
    template <typename T>
    static const T& FormatArgument(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                          std::is_array_v<T> || std::is_null_pointer_v<T>,
                      "Format takes numbers, pointers and strings");
        return value;
    }
    static const wchar_t* FormatArgument(const ZEFTString& text) { return text.c_str(); }
    static const wchar_t* FormatArgument(const std::wstring& text) { return text.c_str(); }
    static const char* FormatArgument(const std::string& text) { return text.c_str(); }
    // Its bytes are ISO 8859-1, not UTF-8: pass ZEFTString(narrow) with %s instead.
    static const char* FormatArgument(const ZEFTString_C& text) = delete;

    std::wstring m_text;
};

// For test messages and logs: the text as UTF-8.
std::ostream& operator<<(std::ostream& out, const ZEFTString& text);

template <>
struct std::hash<ZEFTString> {
    std::size_t operator()(const ZEFTString& text) const noexcept {
        return std::hash<std::wstring>()(text.str());
    }
};

class ZEFTString_C {
  public:
    ZEFTString_C() = default;
    ZEFTString_C(const char* text) : m_text(text != nullptr ? text : "") {}  // bytes as given
    ZEFTString_C(std::string text) : m_text(std::move(text)) {}
    explicit ZEFTString_C(const ZEFTString& wide);
    explicit ZEFTString_C(const wchar_t* wide);

    const char* c_str() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }

    // Each byte becomes the character of the same value.
    ZEFTString ToWide() const;

    friend bool operator==(const ZEFTString_C& a, const ZEFTString_C& b) = default;
    friend std::strong_ordering operator<=>(const ZEFTString_C& a, const ZEFTString_C& b) = default;

  private:
    std::string m_text;
};
