#pragma once
// MFC's wide-character string and string array, as thin classes over the standard library.
// Positions and counts are clamped to the text as MFC does, never undefined; a negative index of
// an element access is refused with std::out_of_range (MFC asserts).

#include <win/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CString {
  public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text != nullptr ? text : L"") {}  // NOLINT: MFC converts
    CString(const wchar_t* text, int length);
    CString(wchar_t c, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, c) {}
    CString(const std::wstring& text) : m_text(text) {}        // NOLINT
    CString(std::wstring&& text) : m_text(std::move(text)) {}  // NOLINT

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const wchar_t*() const { return m_text.c_str(); }  // NOLINT: MFC converts
    const wchar_t* GetString() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }

    // Character access; an index outside the text throws std::out_of_range.
    wchar_t GetAt(int index) const;
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, wchar_t c);

    CString& operator=(const wchar_t* text);
    CString& operator+=(const CString& text) {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const wchar_t* text) {
        m_text += text != nullptr ? text : L"";
        return *this;
    }
    CString& operator+=(wchar_t c) {
        m_text += c;
        return *this;
    }

    // Ordinal comparison, and comparison without regard to case (Windows' case mapping,
    // independent of the process locale). Return <0, 0 or >0.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Position of the first (last) occurrence, -1 when there is none.
    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t c) const;

    CString& MakeUpper();
    CString& MakeLower();
    // Number of replacements made.
    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t c);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    // Without arguments white space is trimmed (space, tab, CR, LF, VT, FF).
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const wchar_t* characters);
    CString& TrimLeft(const wchar_t* characters);
    CString& TrimRight(const wchar_t* characters);

    // printf-style formatting with wide format texts, through the C library (numbers therefore
    // follow the process's LC_NUMERIC, as MFC follows the thread locale).
    void Format(const wchar_t* format, ...);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, const wchar_t* b) {
        CString out(a);
        out += b;
        return out;
    }
    friend CString operator+(const wchar_t* a, const CString& b) {
        CString out(a);
        out += b;
        return out;
    }
    friend CString operator+(const CString& a, wchar_t b) {
        CString out(a);
        out += b;
        return out;
    }

  private:
    std::size_t Position(int index) const;

    std::wstring m_text;
};

class CStringArray {
  public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // Index of the new element.
    INT_PTR Add(const CString& text) {
        m_items.push_back(text);
        return GetSize() - 1;
    }
    INT_PTR Append(const CStringArray& other);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void RemoveAll() { m_items.clear(); }
    // Grows with empty texts or shrinks; a negative size empties the array.
    void SetSize(INT_PTR size);

    // Element access; an index outside the array throws std::out_of_range. SetAtGrow grows the
    // array to hold the index.
    const CString& GetAt(INT_PTR index) const;
    CString& ElementAt(INT_PTR index);
    const CString& operator[](INT_PTR index) const { return GetAt(index); }
    CString& operator[](INT_PTR index) { return ElementAt(index); }
    void SetAt(INT_PTR index, const CString& text) { ElementAt(index) = text; }
    void SetAtGrow(INT_PTR index, const CString& text);
    void InsertAt(INT_PTR index, const CString& text, INT_PTR count = 1);
    void RemoveAt(INT_PTR index, INT_PTR count = 1);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  private:
    std::vector<CString> m_items;
};
