#include <corelib/exception.h>

#include <qvhost/qvut.h>

#include <mutex>
#include <string>

namespace ZeFT {
namespace {

std::mutex g_sinkMutex;

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

// The host's command line, on a line of its own. Written as text, not as a format: a message may
// hold '%' and be of any length.
void WriteToCommandLine(const ZEFTString& message) {
    std::wstring line;
    if (message.IsEmpty() || message.GetAt(0) != L'\n')
        line = L"\n";
    line += message.str();
    qvutCommandLineWrite(line);
}

}  // namespace

Exception::Exception(const wchar_t* message, HINSTANCE module)
    : m_message(message), m_utf8(m_message.ToUtf8()), m_module(module) {}

Exception::Exception(const ZEFTString& message, HINSTANCE module)
    : m_message(message), m_utf8(m_message.ToUtf8()), m_module(module) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
    return m_utf8.c_str();
}

const wchar_t* Exception::What() const {
    return m_message.c_str();
}

void Exception::ShowMessage() const {
    MessageSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = Sink();
    }
    // Called outside the lock: a sink may itself throw and show another message.
    if (sink) {
        sink(m_message);
    } else {
        WriteToCommandLine(m_message);
    }
}

MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard lock(g_sinkMutex);
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

}  // namespace ZeFT
