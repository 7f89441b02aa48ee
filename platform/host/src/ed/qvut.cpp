#include <qvhost/qvut.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>
#include <vector>

namespace {

// Longest expansion accepted, in wide characters.
constexpr size_t kMaxFormatted = size_t{1} << 20;

QvCommandLineCapture* g_innermostCapture = nullptr;
std::wstring g_lastFailure;
int g_failureCount = 0;

bool isSpecChar(wchar_t c) {
    return c != 0 && (std::wcschr(L"-+ #0'$*.", c) || (c >= L'0' && c <= L'9'));
}

bool isLengthChar(wchar_t c) {
    return c != 0 && std::wcschr(L"hlLqjzt", c);
}

// Turns the host's wide-printf conventions into the C library's: there "%s" and "%c" are
// narrow in wide formats, here they are wide.
std::wstring toLibraryFormat(const wchar_t* format) {
    std::wstring out;
    out.reserve(std::wcslen(format) + 8);
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        while (isSpecChar(*p)) out += *p++;
        std::wstring length;
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            length = L"ll";
            p += 3;
        } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
            p += 3;
        } else if (p[0] == L'I') {
            length = L"z";
            ++p;
        } else if (p[0] == L'w') {
            length = L"l";
            ++p;
        } else {
            while (isLengthChar(*p)) length += *p++;
        }
        const wchar_t conversion = *p;
        if (conversion == L's' || conversion == L'c') {
            if (length.empty())
                length = L"l";
            else if (length == L"h")
                length.clear();
        } else if (conversion == L'S' || conversion == L'C') {
            // Windows: the other width than the function's, i.e. narrow here.
            length = length == L"l" ? L"l" : L"";
        }
        out += length;
        if (!conversion)
            break;
        out += (conversion == L'S') ? L's' : (conversion == L'C') ? L'c' : conversion;
        ++p;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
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

}  // namespace

bool qvutFormatV(std::wstring& out, const wchar_t* format, va_list args) {
    out.clear();
    if (!format)
        return false;
    const std::wstring libraryFormat = toLibraryFormat(format);
    std::vector<wchar_t> buffer;
    size_t size = 256;
    for (;;) {
        buffer.resize(size);
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vswprintf(buffer.data(), size, libraryFormat.c_str(), attempt);
        va_end(attempt);
        if (written >= 0) {
            out.assign(buffer.data(), static_cast<size_t>(written));
            return true;
        }
        // Too small, or a conversion failed: only growing tells them apart.
        if (size >= kMaxFormatted)
            return false;
        size = std::min(size * 4, kMaxFormatted);
    }
}

std::wstring qvutFormat(const wchar_t* format, ...) {
    std::wstring text;
    va_list args;
    va_start(args, format);
    const bool ok = qvutFormatV(text, format, args);
    va_end(args);
    return ok ? text : std::wstring();
}

int qvutVPrintf(const wchar_t* format, va_list args) {
    std::wstring text;
    if (!qvutFormatV(text, format, args))
        return -1;
    qvutCommandLineWrite(text);
    return static_cast<int>(text.size());
}

int qvutPrintf(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = qvutVPrintf(format, args);
    va_end(args);
    return written;
}

void qvutCommandLineWrite(std::wstring_view text) {
    if (text.empty())
        return;
    bool toStdout = g_innermostCapture == nullptr;
    for (QvCommandLineCapture* capture = g_innermostCapture; capture; capture = capture->m_outer) {
        capture->m_text.append(text);
        toStdout = toStdout || capture->m_echo;
    }
    if (toStdout) {
        const std::string bytes = qvutToUtf8(text);
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }
}

QvCommandLineCapture::QvCommandLineCapture(bool echo) : m_echo(echo), m_outer(g_innermostCapture) {
    g_innermostCapture = this;
}

QvCommandLineCapture::~QvCommandLineCapture() {
    // Usually the innermost; captures held elsewhere may end out of order.
    if (g_innermostCapture == this) {
        g_innermostCapture = m_outer;
        return;
    }
    for (QvCommandLineCapture* c = g_innermostCapture; c; c = c->m_outer) {
        if (c->m_outer == this) {
            c->m_outer = m_outer;
            return;
        }
    }
}

void qvdbFail(const wchar_t* message) {
    const std::wstring_view text = message ? message : L"";
    g_lastFailure.assign(text);
    ++g_failureCount;
    std::wstring line;
    if (text.empty() || text.front() != L'\n')
        line = L"\n";
    line += text;
    qvutCommandLineWrite(line);
}

const std::wstring& qvdbLastFailure() {
    return g_lastFailure;
}

int qvdbFailureCount() {
    return g_failureCount;
}

Vstr::ErrorStatus qvutNewString(const wchar_t* source, wchar_t*& dest) {
    const wchar_t* text = source ? source : L"";
    const size_t length = std::wcslen(text);
    auto* copy = new (std::nothrow) wchar_t[length + 1];
    if (!copy)
        return Vstr::eOutOfMemory;
    std::wmemcpy(copy, text, length + 1);
    dest = copy;
    return Vstr::eOk;
}

Vstr::ErrorStatus qvutUpdString(const wchar_t* source, wchar_t*& dest) {
    if (source && source == dest)
        return Vstr::eOk;
    wchar_t* copy = nullptr;
    const Vstr::ErrorStatus status = qvutNewString(source, copy);
    if (status != Vstr::eOk)
        return status;
    delete[] dest;
    dest = copy;
    return Vstr::eOk;
}

Vstr::ErrorStatus qvutDelBuffer(wchar_t*& buffer) {
    delete[] buffer;
    buffer = nullptr;
    return Vstr::eOk;
}

std::string qvutToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring qvutFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        bool valid = i + extra < text.size();
        for (size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}
