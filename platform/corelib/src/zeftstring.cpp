#include <corelib/zeftstring.h>

#include <win/text.h>

#include <algorithm>
#include <cwchar>
#include <ostream>
#include <stdexcept>

namespace corelib::detail {
void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args);
}

namespace {

constexpr std::wstring_view kWhiteSpace = L" \t\n\r\v\f";

std::wstring_view ViewOf(const wchar_t* text) {
    return text != nullptr ? std::wstring_view(text) : std::wstring_view();
}

// CString clamps positions instead of failing; so do we.
std::size_t Clamp(int value, std::size_t limit) {
    return value <= 0 ? 0 : std::min(static_cast<std::size_t>(value), limit);
}

}  // namespace

ZEFTString::ZEFTString(const wchar_t* text) : m_text(ViewOf(text)) {}

ZEFTString::ZEFTString(const wchar_t* text, int length) {
    if (text != nullptr && length > 0) {
        m_text.assign(text, static_cast<std::size_t>(length));
    }
}

ZEFTString::ZEFTString(const char* utf8)
    : m_text(utf8 != nullptr ? win::WideFromUtf8(utf8) : std::wstring()) {}

ZEFTString::ZEFTString(const ZEFTString_C& narrow) : ZEFTString(narrow.ToWide()) {}

ZEFTString& ZEFTString::operator=(const wchar_t* text) {
    m_text = ViewOf(text);
    return *this;
}

ZEFTString& ZEFTString::operator=(const char* utf8) {
    m_text = utf8 != nullptr ? win::WideFromUtf8(utf8) : std::wstring();
    return *this;
}

wchar_t ZEFTString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        throw std::out_of_range("ZEFTString index out of range");
    }
    return m_text[static_cast<std::size_t>(index)];
}

void ZEFTString::SetAt(int index, wchar_t c) {
    if (index < 0 || index >= GetLength()) {
        throw std::out_of_range("ZEFTString index out of range");
    }
    m_text[static_cast<std::size_t>(index)] = c;
}

int ZEFTString::Compare(const wchar_t* other) const {
    const int order = std::wstring_view(m_text).compare(ViewOf(other));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int ZEFTString::CompareNoCase(const wchar_t* other) const {
    return win::CompareNoCase(m_text, ViewOf(other));
}

ZEFTString& ZEFTString::operator+=(const ZEFTString& text) {
    m_text += text.m_text;
    return *this;
}

ZEFTString& ZEFTString::operator+=(const wchar_t* text) {
    m_text += ViewOf(text);
    return *this;
}

ZEFTString& ZEFTString::operator+=(wchar_t c) {
    m_text += c;
    return *this;
}

void ZEFTString::FormatArgs(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void ZEFTString::AppendFormatArgs(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text;
    corelib::detail::AppendFormatted(text, format, args);
    va_end(args);
    m_text += text;
}

void ZEFTString::FormatV(const wchar_t* format, va_list args) {
    // Formatted aside first: an argument may be this very string.
    std::wstring text;
    corelib::detail::AppendFormatted(text, format, args);
    m_text = std::move(text);
}

ZEFTString ZEFTString::Left(int count) const {
    return ZEFTString(m_text.substr(0, Clamp(count, m_text.size())));
}

ZEFTString ZEFTString::Right(int count) const {
    const std::size_t n = Clamp(count, m_text.size());
    return ZEFTString(m_text.substr(m_text.size() - n));
}

ZEFTString ZEFTString::Mid(int first) const {
    return ZEFTString(m_text.substr(Clamp(first, m_text.size())));
}

ZEFTString ZEFTString::Mid(int first, int count) const {
    const std::size_t start = Clamp(first, m_text.size());
    return ZEFTString(m_text.substr(start, Clamp(count, m_text.size() - start)));
}

int ZEFTString::Find(wchar_t c, int start) const {
    if (start >= GetLength()) {
        return -1;
    }
    const std::size_t at = m_text.find(c, Clamp(start, m_text.size()));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int ZEFTString::Find(const wchar_t* text, int start) const {
    if (text == nullptr || start > GetLength()) {
        return -1;
    }
    const std::size_t at = m_text.find(text, Clamp(start, m_text.size()));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int ZEFTString::ReverseFind(wchar_t c) const {
    const std::size_t at = m_text.rfind(c);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int ZEFTString::Replace(wchar_t oldChar, wchar_t newChar) {
    int count = 0;
    for (wchar_t& c : m_text) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int ZEFTString::Replace(const wchar_t* oldText, const wchar_t* newText) {
    const std::wstring_view from = ViewOf(oldText);
    const std::wstring_view to = ViewOf(newText);
    if (from.empty()) {
        return 0;
    }
    int count = 0;
    std::wstring result;
    std::size_t done = 0;
    for (std::size_t at = m_text.find(from); at != std::wstring::npos;
         at = m_text.find(from, done)) {
        result.append(m_text, done, at - done);
        result.append(to);
        done = at + from.size();
        ++count;
    }
    if (count > 0) {
        result.append(m_text, done);
        m_text = std::move(result);
    }
    return count;
}

int ZEFTString::CharReplace(const wchar_t* fromSet, const wchar_t* toSet) {
    const std::wstring_view from = ViewOf(fromSet);
    const std::wstring_view to = ViewOf(toSet);
    int count = 0;
    for (wchar_t& c : m_text) {
        const std::size_t at = from.find(c);
        if (at != std::wstring_view::npos && at < to.size()) {
            c = to[at];
            ++count;
        }
    }
    return count;
}

int ZEFTString::Delete(int index, int count) {
    const std::size_t start = Clamp(index, m_text.size());
    m_text.erase(start, Clamp(count, m_text.size() - start));
    return GetLength();
}

ZEFTString& ZEFTString::MakeUpper() {
    for (wchar_t& c : m_text) {
        c = win::UpperChar(c);
    }
    return *this;
}

ZEFTString& ZEFTString::MakeLower() {
    for (wchar_t& c : m_text) {
        c = win::LowerChar(c);
    }
    return *this;
}

ZEFTString& ZEFTString::TrimLeft(const wchar_t* set) {
    const std::size_t first = m_text.find_first_not_of(ViewOf(set));
    m_text.erase(0, first == std::wstring::npos ? m_text.size() : first);
    return *this;
}

ZEFTString& ZEFTString::TrimRight(const wchar_t* set) {
    const std::size_t last = m_text.find_last_not_of(ViewOf(set));
    m_text.erase(last == std::wstring::npos ? 0 : last + 1);
    return *this;
}

ZEFTString& ZEFTString::TrimLeft() {
    return TrimLeft(kWhiteSpace.data());
}

ZEFTString& ZEFTString::TrimRight() {
    return TrimRight(kWhiteSpace.data());
}

ZEFTString& ZEFTString::TrimLeft(wchar_t c) {
    const wchar_t set[] = {c, L'\0'};
    return TrimLeft(set);
}

ZEFTString& ZEFTString::TrimRight(wchar_t c) {
    const wchar_t set[] = {c, L'\0'};
    return TrimRight(set);
}

ZEFTString& ZEFTString::Trim() {
    return TrimRight().TrimLeft();
}

std::string ZEFTString::ToUtf8() const {
    return win::Utf8FromWide(m_text);
}

ZEFTString ZEFTString::FromUtf8(std::string_view text) {
    return ZEFTString(win::WideFromUtf8(text));
}

std::ostream& operator<<(std::ostream& out, const ZEFTString& text) {
    return out << text.ToUtf8();
}

ZEFTString_C::ZEFTString_C(const ZEFTString& wide) {
    m_text.reserve(wide.str().size());
    for (wchar_t c : wide.str()) {
        const auto code = static_cast<std::uint32_t>(c);
        m_text += code <= 0xFF ? static_cast<char>(code) : '?';
    }
}

ZEFTString_C::ZEFTString_C(const wchar_t* wide) : ZEFTString_C(ZEFTString(wide)) {}

ZEFTString ZEFTString_C::ToWide() const {
    std::wstring wide;
    wide.reserve(m_text.size());
    for (char c : m_text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return ZEFTString(std::move(wide));
}
