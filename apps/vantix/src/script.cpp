#include <vantix/script.h>

#include <vantix/progress.h>

#include <qvhost/edcommand.h>
#include <qvhost/qvut.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>

namespace vantix {

namespace {

std::string narrow(const std::wstring& text) {
    return qvutToUtf8(text);
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f';
}

struct Token {
    std::wstring text;
    std::size_t start = 0;  // in the line
    bool quoted = false;
};

// Splits one line (without its end) into tokens; false for an unterminated quote. `contentEnd`
// is where a comment starts (the line's length when there is none).
bool splitLine(std::wstring_view line, std::vector<Token>& tokens, std::size_t& contentEnd) {
    tokens.clear();
    contentEnd = line.size();
    std::size_t i = 0;
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == L';') {
            contentEnd = i;
            return true;
        }
        Token token;
        token.start = i;
        if (c == L'"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == L'"') {
                    if (i + 1 < line.size() && line[i + 1] == L'"') {
                        token.text += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                token.text += line[i++];
            }
            if (!closed)
                return false;
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != L';') token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

std::wstring_view trimRight(std::wstring_view text) {
    while (!text.empty() && (isBlank(text.back()) || text.back() == L'\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string ScriptError::text() const {
    if (line > 0)
        return source + ":" + std::to_string(line) + ": " + message;
    return source + ": " + message;
}

bool parseScript(std::wstring_view text, const std::string& source,
                 std::vector<QvEdAnswer>& answers, ScriptError& error) {
    answers.clear();
    const std::wstring wideSource = qvutFromUtf8(source);
    if (text.starts_with(L"\uFEFF"))
        text.remove_prefix(1);
    int lineNumber = 0;
    std::vector<Token> tokens;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
        line = trimRight(line);
        std::size_t contentEnd = 0;
        if (!splitLine(line, tokens, contentEnd)) {
            error = ScriptError{source, lineNumber, "unterminated quote"};
            return false;
        }
        if (tokens.empty()) {
            // A blank line is Enter; a line with only a comment is nothing.
            if (contentEnd == line.size()) {
                QvEdAnswer enter;
                enter.source = wideSource;
                enter.line = lineNumber;
                enter.lineId = lineNumber;
                answers.push_back(std::move(enter));
            }
        }
        const std::wstring_view content = trimRight(line.substr(0, contentEnd));
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            QvEdAnswer a;
            a.text = tokens[t].text;
            // A text prompt that takes blanks reads the rest of the line from here, as
            // written; quotes mark exactly one answer, and so does the last word of a line.
            a.restOfLine = (tokens[t].quoted || t + 1 == tokens.size())
                               ? tokens[t].text
                               : std::wstring(content.substr(tokens[t].start));
            a.source = wideSource;
            a.line = lineNumber;
            a.lineId = lineNumber;
            answers.push_back(std::move(a));
        }
        if (end == std::wstring_view::npos)
            break;
    }
    return true;
}

bool ScriptRunner::run(std::vector<QvEdAnswer> answers, const std::string& source,
                       ScriptError& error) {
    QvEdScriptedInput input;
    QvEdInputQueue& queue = input.queue();
    const std::size_t total = answers.size();
    for (QvEdAnswer& a : answers) queue.push(std::move(a));

    Progress progress("script " + source, total);
    while (!queue.empty()) {
        progress.update(total - queue.size());
        const QvEdAnswer name = queue.pop();
        if (name.text.empty())
            continue;  // Enter with no command running does nothing
        const QvEdCommandStack* stack = qvedRegCmds();
        if (stack == nullptr || stack->lookupTypedCmd(name.text.c_str()) == nullptr) {
            error = ScriptError{source, name.line, "unknown command '" + narrow(name.text) + "'"};
            return false;
        }
        qvutCommandLineWrite(L"\nCommand: " + name.text);
        std::wstring reason;
        const int rc = qvedRunCommand(name.text.c_str(), &reason);
        ++m_commandsRun;
        if (queue.failed()) {
            const QvEdAnswer& bad = queue.failedAnswer();
            error =
                ScriptError{source, bad.line > 0 ? bad.line : name.line, narrow(queue.failure())};
            return false;
        }
        if (rc == RTCAN) {
            error = ScriptError{source, name.line,
                                "command '" + narrow(name.text) + "' ran out of answers"};
            return false;
        }
        if (rc != RTNORM) {
            error = ScriptError{source, name.line, narrow(reason)};
            return false;
        }
    }
    qvutCommandLineWrite(L"\n");
    return true;
}

bool ScriptRunner::runText(std::wstring_view text, const std::string& source, ScriptError& error) {
    std::vector<QvEdAnswer> answers;
    if (!parseScript(text, source, answers, error))
        return false;
    return run(std::move(answers), source, error);
}

bool ScriptRunner::runFile(const std::string& path, ScriptError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ScriptError{path, 0, std::string("cannot read script: ") + std::strerror(errno)};
        return false;
    }
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxScriptBytes) {
            error = ScriptError{path, 0, "the script is larger than 64 MiB"};
            return false;
        }
    }
    if (in.bad()) {
        error = ScriptError{path, 0, "cannot read script"};
        return false;
    }
    return runText(qvutFromUtf8(bytes), path, error);
}

}  // namespace vantix
