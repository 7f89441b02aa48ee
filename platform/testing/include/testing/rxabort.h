#pragma once
// Tests see the host's fatal stops as exceptions instead of a dead process.

#include <qvhost/rxobject.h>

#include <stdexcept>
#include <string>

// Thrown in place of stopping the host; carries the abort message ("Class mismatch").
class QvRxAbortException : public std::runtime_error {
  public:
    explicit QvRxAbortException(const std::wstring& message);
    const std::wstring& message() const { return m_message; }

  private:
    std::wstring m_message;
};

namespace vxtest {

// The handler that throws QvRxAbortException.
void throwingAbortHandler(const wchar_t* message);

// Installs the throwing handler while it lives and puts back the one before.
class ThrowingAbortScope {
  public:
    ThrowingAbortScope();
    ~ThrowingAbortScope();
    ThrowingAbortScope(const ThrowingAbortScope&) = delete;
    ThrowingAbortScope& operator=(const ThrowingAbortScope&) = delete;

  private:
    QvRxAbortHandler m_previous;
};

}  // namespace vxtest
