#pragma once
// ZeFT::Exception: the exception of the core library, thrown by value and caught at command and
// service boundaries, where ShowMessage tells the user. Messages go through one replaceable sink,
// by default the host's command line.

#include <corelib/zeftstring.h>
#include <win/types.h>

#include <exception>
#include <functional>
#include <string>

namespace ZeFT {

class Exception : public std::exception {
  public:
    // module: the module instance the message belongs to, or null.
    explicit Exception(const wchar_t* message, HINSTANCE module = nullptr);
    explicit Exception(const ZEFTString& message, HINSTANCE module = nullptr);
    ~Exception() override;

    // The message as UTF-8, for code that only knows std::exception.
    const char* what() const noexcept override;
    virtual const wchar_t* What() const;
    // Hands the message to the message sink.
    virtual void ShowMessage() const;

    HINSTANCE Module() const { return m_module; }

  private:
    ZEFTString m_message;
    std::string m_utf8;
    HINSTANCE m_module;
};

// Where ShowMessage sends its text. The default writes it to the host's command line on a line of
// its own (a line break first, unless the text starts with one). Setting an empty function
// restores the default; the previous sink is returned.
using MessageSink = std::function<void(const ZEFTString& message)>;
MessageSink SetMessageSink(MessageSink sink);

// Sends messages to a sink for the life of the scope (tests capture them this way).
class ScopedMessageSink {
  public:
    explicit ScopedMessageSink(MessageSink sink) : m_previous(SetMessageSink(std::move(sink))) {}
    ~ScopedMessageSink() { SetMessageSink(std::move(m_previous)); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

  private:
    MessageSink m_previous;
};

}  // namespace ZeFT
