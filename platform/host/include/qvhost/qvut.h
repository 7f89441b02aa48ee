#pragma once
// The host's command line and string utilities.
//
// Formats follow the host's wide printf: "%s" and "%c" take wide strings and characters (as the
// modules pass them); "%hs"/"%hc" and "%S"/"%C" take narrow ones; "%ls"/"%lc" stay wide. The
// command line goes to stdout (UTF-8) unless a QvCommandLineCapture is alive.

#include <qvhost/status.h>

#include <cstdarg>
#include <string>
#include <string_view>

// Prints to the command line; returns the number of wide characters printed, or -1 when the
// format could not be expanded (nothing is printed then).
int qvutPrintf(const wchar_t* format, ...);
int qvutVPrintf(const wchar_t* format, va_list args);

// Expands a format by the rules above. False when the format is malformed or its expansion
// exceeds a million characters; out is then empty.
[[nodiscard]] bool qvutFormatV(std::wstring& out, const wchar_t* format, va_list args);
// Expansion for callers that only need the text; empty on failure.
std::wstring qvutFormat(const wchar_t* format, ...);

// The host's failure report: the text (not a format) goes to the command line on a line of its
// own and is kept as the last failure.
void qvdbFail(const wchar_t* message);
// The text of the last qvdbFail and how many were reported since the process started.
const std::wstring& qvdbLastFailure();
int qvdbFailureCount();

// Collects everything printed to the command line while it lives. Captures nest: every live
// capture sees every line. Output reaches stdout only while no capture is alive or one of the
// live captures echoes.
class QvCommandLineCapture {
  public:
    explicit QvCommandLineCapture(bool echo = false);
    ~QvCommandLineCapture();
    QvCommandLineCapture(const QvCommandLineCapture&) = delete;
    QvCommandLineCapture& operator=(const QvCommandLineCapture&) = delete;

    const std::wstring& text() const { return m_text; }
    void clear() { m_text.clear(); }

  private:
    friend void qvutCommandLineWrite(std::wstring_view text);
    std::wstring m_text;
    bool m_echo;
    QvCommandLineCapture* m_outer;
};

// Writes text to the command line as it stands (no format).
void qvutCommandLineWrite(std::wstring_view text);

// Host-allocated wide strings handed across module boundaries; free them with qvutDelBuffer.
// A null source gives an empty string.
Vstr::ErrorStatus qvutNewString(const wchar_t* source, wchar_t*& dest);
// Replaces dest (freed) by a copy of source; source may point into dest.
Vstr::ErrorStatus qvutUpdString(const wchar_t* source, wchar_t*& dest);
// Frees a host string and nulls the pointer.
Vstr::ErrorStatus qvutDelBuffer(wchar_t*& buffer);

// UTF-8 conversions for file names and output. Invalid input is replaced by U+FFFD.
std::string qvutToUtf8(std::wstring_view text);
std::wstring qvutFromUtf8(std::string_view text);
