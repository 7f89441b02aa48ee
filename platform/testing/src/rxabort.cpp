#include <testing/rxabort.h>

#include <qvhost/qvut.h>

QvRxAbortException::QvRxAbortException(const std::wstring& message)
    : std::runtime_error(qvutToUtf8(message)), m_message(message) {}

namespace vxtest {

void throwingAbortHandler(const wchar_t* message) {
    throw QvRxAbortException(message ? message : L"");
}

ThrowingAbortScope::ThrowingAbortScope() : m_previous(qvrxSetAbortHandler(&throwingAbortHandler)) {}

ThrowingAbortScope::~ThrowingAbortScope() {
    qvrxSetAbortHandler(m_previous);
}

}  // namespace vxtest
