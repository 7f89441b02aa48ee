#pragma once
// Command scripts: the host's command script, run through the host's command stack with the
// script's answers as the input queue.
//
// A script is a sequence of answers: one per line or several on a line separated by blanks.
// The first answer (and every answer left over when a command has ended) is a command's global
// or local name; the command's prompts take the answers after it. ';' starts a comment, "..."
// quotes an answer with blanks or ';' ("" inside quotes is one quote), an empty line is Enter.
// A prompt for a text with blanks takes the rest of its line (unless the answer is quoted).
//
// A script stops at its first fault: an unknown command, an answer a prompt refuses, a command
// that fails, or a command that runs out of answers. The fault names the script line.

#include <qvhost/edinput.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantix {

struct ScriptError {
    std::string source;  // the script's name as given
    int line = 0;        // 0: not about a line (the file cannot be read)
    std::string message;

    // "<source>:<line>: <message>", or "<source>: <message>" without a line.
    std::string text() const;
};

// Splits a script into answers. False (with the line) for an unterminated quote.
[[nodiscard]] bool parseScript(std::wstring_view text, const std::string& source,
                               std::vector<QvEdAnswer>& answers, ScriptError& error);

class ScriptRunner {
  public:
    // Runs the answers as a script on the working drawing; true when every command ended.
    [[nodiscard]] bool run(std::vector<QvEdAnswer> answers, const std::string& source,
                           ScriptError& error);
    [[nodiscard]] bool runText(std::wstring_view text, const std::string& source,
                               ScriptError& error);
    // Reads a UTF-8 file (at most kMaxScriptBytes) and runs it.
    [[nodiscard]] bool runFile(const std::string& path, ScriptError& error);

    // Commands run by this runner so far.
    int commandsRun() const { return m_commandsRun; }

    static constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

  private:
    int m_commandsRun = 0;
};

}  // namespace vantix
