#pragma once
// Text helpers shared by the catalogue accessors: the one place where CString meets the standard
// strings and the UTF-8 of the database layer, and where names are upper-cased and compared.

#include <dao/variant.h>
#include <mfc/cstring.h>

#include <cwchar>
#include <string>

namespace sectioncatalog {

// The whole text, NUL characters included.
inline std::wstring wide(const CString& text) {
    const wchar_t* p = static_cast<const wchar_t*>(text);
    return std::wstring(p, static_cast<std::size_t>(text.GetLength()));
}
inline CString cstring(const std::wstring& text) {
    return CString(text.c_str());
}
inline std::string utf8(const std::wstring& text) {
    return dao::toUtf8(text);
}
inline std::string utf8(const CString& text) {
    return dao::toUtf8(wide(text));
}
inline std::wstring fromUtf8(const std::string& text) {
    return dao::fromUtf8(text);
}

// Letter case changed for ASCII letters only, so that names come out the same whatever the
// process's locale.
inline wchar_t upperChar(wchar_t c) {
    return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
}
inline std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = upperChar(c);
    return text;
}
inline bool equalNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i]))
            return false;
    return true;
}

inline void clearArray(CStringArray& names) {
    names.RemoveAll();
}
inline void appendArray(CStringArray& names, const std::wstring& text) {
    names.Add(cstring(text));
}
inline int arraySize(const CStringArray& names) {
    return static_cast<int>(names.GetSize());
}
inline std::wstring arrayAt(const CStringArray& names, int index) {
    return wide(names.GetAt(index));
}

}  // namespace sectioncatalog
