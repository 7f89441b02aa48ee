#include <mfc/cstring.h>
#include <win/text.h>

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <stdexcept>

namespace {

constexpr std::wstring_view kWhiteSpace = L" \t\r\n\v\f";

std::wstring_view ViewOf(const wchar_t* text) {
    return text != nullptr ? std::wstring_view(text) : std::wstring_view();
}

}  // namespace

CString::CString(const wchar_t* text, int length) {
    if (text != nullptr && length > 0) {
        m_text.assign(text, static_cast<std::size_t>(length));
    }
}

std::size_t CString::Position(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_text.size()) {
        throw std::out_of_range("CString index outside the text");
    }
    return static_cast<std::size_t>(index);
}

wchar_t CString::GetAt(int index) const {
    return m_text[Position(index)];
}

void CString::SetAt(int index, wchar_t c) {
    m_text[Position(index)] = c;
}

CString& CString::operator=(const wchar_t* text) {
    m_text = ViewOf(text);
    return *this;
}

int CString::Compare(const wchar_t* text) const {
    const int order = std::wstring_view(m_text).compare(ViewOf(text));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* text) const {
    return win::CompareNoCase(m_text, ViewOf(text));
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, static_cast<std::size_t>(std::max(count, 0))));
}

CString CString::Right(int count) const {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const std::size_t from = std::min(static_cast<std::size_t>(std::max(first, 0)), m_text.size());
    return CString(m_text.substr(from, static_cast<std::size_t>(std::max(count, 0))));
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    const std::size_t at = m_text.find(c, static_cast<std::size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const wchar_t* text, int start) const {
    if (text == nullptr || start < 0 || start > GetLength()) {
        return -1;
    }
    const std::size_t at = m_text.find(text, static_cast<std::size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t c) const {
    const std::size_t at = m_text.rfind(c);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper() {
    for (wchar_t& c : m_text) {
        c = win::UpperChar(c);
    }
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : m_text) {
        c = win::LowerChar(c);
    }
    return *this;
}

int CString::Replace(wchar_t from, wchar_t to) {
    int count = 0;
    for (wchar_t& c : m_text) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const wchar_t* from, const wchar_t* to) {
    const std::wstring_view what = ViewOf(from);
    const std::wstring_view with = ViewOf(to);
    if (what.empty()) {
        return 0;
    }
    int count = 0;
    std::wstring out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = m_text.find(what, at)) != std::wstring::npos;
         at = hit + what.size()) {
        out.append(m_text, at, hit - at);
        out.append(with);
        ++count;
    }
    out.append(m_text, at);
    m_text = std::move(out);
    return count;
}

int CString::Remove(wchar_t c) {
    const std::size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), c), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, const wchar_t* text) {
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_text.size());
    m_text.insert(at, ViewOf(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && count > 0 && static_cast<std::size_t>(index) < m_text.size()) {
        m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft() {
    return TrimLeft(kWhiteSpace.data());
}

CString& CString::TrimRight() {
    return TrimRight(kWhiteSpace.data());
}

CString& CString::Trim(const wchar_t* characters) {
    return TrimRight(characters).TrimLeft(characters);
}

CString& CString::TrimLeft(const wchar_t* characters) {
    const std::size_t first = m_text.find_first_not_of(ViewOf(characters));
    m_text.erase(0, first == std::wstring::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight(const wchar_t* characters) {
    const std::size_t last = m_text.find_last_not_of(ViewOf(characters));
    m_text.erase(last == std::wstring::npos ? 0 : last + 1);
    return *this;
}

void CString::Format(const wchar_t* format, ...) {
    if (format == nullptr) {
        m_text.clear();
        return;
    }
    // vswprintf tells only that the buffer was short, not how long the text is: grow and retry.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0) {
            m_text.assign(buffer.data(), static_cast<std::size_t>(written));
            return;
        }
        if (buffer.size() >= (std::size_t{1} << 24)) {
            m_text.clear();  // a malformed format or a text past 16 M characters
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}

INT_PTR CStringArray::Append(const CStringArray& other) {
    const INT_PTR first = GetSize();
    const std::vector<CString> copy = other.m_items;  // the array may be appended to itself
    m_items.insert(m_items.end(), copy.begin(), copy.end());
    return first;
}

void CStringArray::SetSize(INT_PTR size) {
    m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(size, 0)));
}

const CString& CStringArray::GetAt(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) {
        throw std::out_of_range("CStringArray index outside the array");
    }
    return m_items[static_cast<std::size_t>(index)];
}

CString& CStringArray::ElementAt(INT_PTR index) {
    if (index < 0 || index >= GetSize()) {
        throw std::out_of_range("CStringArray index outside the array");
    }
    return m_items[static_cast<std::size_t>(index)];
}

void CStringArray::SetAtGrow(INT_PTR index, const CString& text) {
    if (index < 0) {
        throw std::out_of_range("CStringArray index outside the array");
    }
    if (index >= GetSize()) {
        SetSize(index + 1);
    }
    m_items[static_cast<std::size_t>(index)] = text;
}

void CStringArray::InsertAt(INT_PTR index, const CString& text, INT_PTR count) {
    if (index < 0 || count < 0) {
        throw std::out_of_range("CStringArray index outside the array");
    }
    if (index > GetSize()) {
        SetSize(index);
    }
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), text);
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
    if (index < 0 || count < 0 || index + count > GetSize()) {
        throw std::out_of_range("CStringArray index outside the array");
    }
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}
