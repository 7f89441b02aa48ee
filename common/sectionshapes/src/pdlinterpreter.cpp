#include "pdlinterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <locale.h>

#include <qvhost/dbents.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/section.h>
#include <win/msgbox.h>

#include "pdlnumbers.h"

namespace {

const wchar_t* const kSyntaxErrors[] = {
    L"syntax error",           L"unbalanced parentheses",
    L"no expression present",  L"equals sign expected",
    L"not a variable",         L"parameter error",
    L"semicolon expected",     L"unbalanced braces",
    L"function undefined",     L"type specifier expected",
    L"too many nested function calls", L"return without call",
    L"parentheses expected",   L"while expected",
    L"closing quote expected", L"not a string",
    L"too many local variables", L"comma expected",
};

enum SyntaxError {
    kSyntax = 0,
    kUnbalancedParentheses = 1,
    kNotAVariable = 4,
    kParameterError = 5,
    kSemicolonExpected = 6,
    kUnbalancedBraces = 7,
    kFunctionUndefined = 8,
    kNestedCalls = 10,
    kReturnWithoutCall = 11,
    kParenthesesExpected = 12,
    kWhileExpected = 13,
    kQuoteExpected = 14,
    kTooManyLocals = 16,
};

// Control codes of the relational and shift operators held in a token.
enum RelOp : wchar_t { kLT = 1, kLE = 2, kGT = 3, kGE = 4, kEQ = 5, kNE = 6, kSHL = 7, kSHR = 8 };

bool isEndChar(wchar_t c) {
    return c == 0 || c == 26;
}

bool isSeparator(wchar_t c) {
    switch (c) {
    case L' ': case L'!': case L';': case L',': case L'+': case L'-': case L'<': case L'>':
    case L'\'': case L'/': case L'*': case L'%': case L'^': case L'=': case L'(': case L')':
    case L'\t': case L'\n': case L'\r':
        return true;
    default:
        return isEndChar(c);
    }
}

bool isOneCharDelimiter(wchar_t c) {
    switch (c) {
    case L'+': case L'-': case L'*': case L'^': case L'/': case L'%': case L'=': case L';':
    case L'(': case L')': case L',': case L'\'':
        return true;
    default:
        return false;
    }
}

// Letters in the wide-character sense, the same whatever locale the process runs under.
bool isLetter(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
        return true;
    }
    if (c < 0x80) {
        return false;
    }
    static const locale_t utf8 = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return loc != static_cast<locale_t>(nullptr)
                   ? loc
                   : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return iswalpha_l(static_cast<wint_t>(c), utf8) != 0;
}

}  // namespace

// Ends a run; the first message is already reported. internal adds the closing message.
struct ZEFTPDLInterpreter::Abort {
    bool internal = true;
};

class ZEFTPDLInterpreter::Nesting {
  public:
    explicit Nesting(ZEFTPDLInterpreter& interpreter) : m_interpreter(interpreter) {
        if (m_interpreter.m_nesting >= kNestingMax) {
            m_interpreter.limitError(L"nesting too deep");
        }
        ++m_interpreter.m_nesting;
    }
    ~Nesting() { --m_interpreter.m_nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    ZEFTPDLInterpreter& m_interpreter;
};

// --- Values ---------------------------------------------------------------------------------

void ZEFTPDLValue::clear() {
    kind = kNone;
    text[0] = 0;
    number = 0.0;
}

void ZEFTPDLValue::setNumber(double n) {
    kind = kNumber;
    number = n;
}

void ZEFTPDLValue::setText(const wchar_t* t, std::size_t length) {
    kind = kText;
    const std::size_t n = std::min<std::size_t>(length, kTextMax);
    if (n > 0) {
        std::wmemcpy(text, t, n);
    }
    text[n] = 0;
}

std::size_t ZEFTPDLValue::textLength() const {
    return std::wcslen(text);
}

double ZEFTPDLValue::toNumber() const {
    switch (kind) {
    case kNumber:
        return number;
    case kText:
        return pdlnum::toDouble(text);
    default:
        return 0.0;
    }
}

long ZEFTPDLValue::toInteger() const {
    switch (kind) {
    case kNumber:
        return pdlnum::saturateToLong(number);
    case kText:
        return pdlnum::toLong(text);
    default:
        return 0;
    }
}

std::wstring ZEFTPDLValue::toText() const {
    switch (kind) {
    case kText:
        return std::wstring(text);
    case kNumber:
        return pdlnum::toText15(number);
    default:
        return std::wstring();
    }
}

bool ZEFTPDLValue::isTrue() const {
    switch (kind) {
    case kNumber:
        return number != 0.0;
    case kText:
        return text[0] != 0;
    default:
        return false;
    }
}

// --- Construction ---------------------------------------------------------------------------

ZEFTPDLInterpreter::ZEFTPDLInterpreter() : m_locals(new Slot[kLocalSlots]) {
    m_result.clear();
    m_functions.reserve(8);
    registerBuiltins();
    registerConstants();
}

ZEFTPDLInterpreter::~ZEFTPDLInterpreter() = default;

// --- Messages -------------------------------------------------------------------------------

void ZEFTPDLInterpreter::reportMessage(const ZEFTString& text) {
    if (m_messages != nullptr) {
        m_messages->append(text);
        return;
    }
    MessageBoxW(nullptr, text.c_str(), L"ERROR!", MB_OK | MB_ICONERROR);
}

const wchar_t* ZEFTPDLInterpreter::runtimeErrorText(int code) {
    static const wchar_t* const errors[] = {
        L"OK",
        L"Syntax error",
        L"Unbalanced parenthesis",
        L"Attempted division by zero",
        L"Reference to unknown variable",
        L"Maximum variables exceeded",
        L"Unrecognised function",
        L"Wrong number of arguments to funtion",
        L"Missing an argument to a funtion",
        L"Empty expression",
        L"Out of Range",
        L"Illegal number of Parameters",
        L"Illegal argument",
    };
    static const wchar_t* const warnings[] = {
        L"Syntax error. Default used",
        L"Unbalanced parenthesis. Default used",
        L"Attempted division by zero. Default used",
        L"Reference to unknown variable. Default used",
        L"Maximum variables exceeded. Default used",
        L"Unrecognised function. Default used",
        L"Wrong number of arguments to funtion. Default used",
        L"Missing an argument to a funtion. Default used",
        L"Empty expression. Default used",
    };
    if (code > 9) {
        return L"Unknown warning";
    }
    if (code < -12) {
        return L"Unknown error";
    }
    if (code > 0) {
        return warnings[code - 1];
    }
    return errors[-code];
}

int ZEFTPDLInterpreter::lineNumber() const {
    if (m_program.size() < 2) {
        return 1;
    }
    const std::size_t last = std::min(m_pos, m_program.size() - 1);
    if (last < 1) {
        return 1;
    }
    const auto begin = m_program.begin() + 1;
    const auto end = m_program.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    return 1 + static_cast<int>(std::count(begin, end, L'\n'));
}

void ZEFTPDLInterpreter::syntaxError(int index, const std::wstring& detail) {
    ZEFTString message;
    message.Format(L"Error in line %d : %s", lineNumber(), kSyntaxErrors[index]);
    if (!detail.empty()) {
        message += L" <";
        message += detail.c_str();
        message += L">";
    }
    reportMessage(message);
    throw Abort{true};
}

void ZEFTPDLInterpreter::limitError(const wchar_t* text) {
    ZEFTString message;
    message.Format(L"Error in line %d : %s", lineNumber(), text);
    reportMessage(message);
    throw Abort{true};
}

void ZEFTPDLInterpreter::raiseRuntimeError(int code) {
    ZEFTString message;
    message.Format(L"%s in line %d", runtimeErrorText(code), lineNumber());
    reportMessage(message);
    throw Abort{false};
}

// --- Reading --------------------------------------------------------------------------------

wchar_t ZEFTPDLInterpreter::peek(std::size_t offset) const {
    const std::size_t at = m_pos + offset;
    return at < m_program.size() ? m_program[at] : 0;
}

void ZEFTPDLInterpreter::charge(std::int64_t cost) {
    m_steps += cost;
    if (m_steps > kStepBudget) {
        limitError(L"step limit exceeded, the script runs too long");
    }
}

bool ZEFTPDLInterpreter::tokenIs(wchar_t c) const {
    return m_tokenLength == 1 && m_token[0] == c &&
           (m_tokenKind == kDelimiter || m_tokenKind == kBrace);
}

void ZEFTPDLInterpreter::getToken() {
    m_tokenKind = kDelimiter;
    m_keyword = kNoKeyword;
    m_tokenLength = 0;
    m_token[0] = 0;
    m_stray = false;
    const std::size_t start = m_pos;

    auto skipBlanks = [this] {
        while (peek() == L' ' || peek() == L'\t' || peek() == L'\r') {
            ++m_pos;
        }
    };
    auto setToken = [this](const wchar_t* from, int length) {
        std::wmemcpy(m_token, from, static_cast<std::size_t>(length));
        m_tokenLength = length;
        m_token[length] = 0;
    };
    // Characters up to a separator; a token longer than the buffer ends the run.
    auto readWord = [this, &setToken] {
        const std::size_t begin = m_pos;
        while (!isSeparator(peek())) {
            ++m_pos;
            if (m_pos - begin > static_cast<std::size_t>(kTokenMax)) {
                limitError(L"token longer than 80 characters");
            }
        }
        setToken(m_program.data() + begin, static_cast<int>(m_pos - begin));
    };

    skipBlanks();
    if (peek() == L'\n') {
        ++m_pos;
        skipBlanks();
    }
    wchar_t c = peek();
    if (isEndChar(c)) {
        m_keyword = kFinished;
        charge(1 + static_cast<std::int64_t>(m_pos - start));
        return;
    }
    if (c == L'{' || c == L'}') {
        setToken(&c, 1);
        m_tokenKind = kBrace;
        ++m_pos;
        charge(1 + static_cast<std::int64_t>(m_pos - start));
        return;
    }
    if (c == L'/' && peek(1) == L'*') {
        const std::size_t close = m_program.find(L"*/", m_pos + 2);
        if (close == std::wstring::npos) {
            m_pos = m_program.size();
            syntaxError(kSyntax, L"comment without end");
        }
        m_pos = close + 2;
        c = peek();
    }
    const wchar_t next = peek(1);
    wchar_t op = 0;
    int opLength = 1;
    if (c == L'<') {
        op = next == L'=' ? kLE : next == L'<' ? kSHL : kLT;
        opLength = (next == L'=' || next == L'<') ? 2 : 1;
    } else if (c == L'>') {
        op = next == L'=' ? kGE : next == L'>' ? kSHR : kGT;
        opLength = (next == L'=' || next == L'>') ? 2 : 1;
    } else if (c == L'=' && next == L'=') {
        op = kEQ;
        opLength = 2;
    } else if (c == L'!' && next == L'=') {
        op = kNE;
        opLength = 2;
    }
    if (op != 0) {
        const wchar_t code[2] = {op, op};
        setToken(code, opLength);
        m_pos += static_cast<std::size_t>(opLength);
    } else if (isOneCharDelimiter(c)) {
        setToken(&c, 1);
        ++m_pos;
    } else if (c == L'"') {
        const std::size_t begin = ++m_pos;
        while (peek() != L'"') {
            const wchar_t t = peek();
            if (t == L'\n') {
                syntaxError(kSyntax, L"Line feed inside string constant");
            }
            if (t == 0) {
                syntaxError(kQuoteExpected, L"text without end");
            }
            ++m_pos;
            if (m_pos - begin > static_cast<std::size_t>(kTokenMax)) {
                limitError(L"token longer than 80 characters");
            }
        }
        setToken(m_program.data() + begin, static_cast<int>(m_pos - begin));
        ++m_pos;
        m_tokenKind = kTextToken;
    } else if (c >= L'0' && c <= L'9') {
        readWord();
        m_tokenKind = kNumber;
    } else if (isLetter(c)) {
        readWord();
        static const struct {
            const wchar_t* word;
            int number;
        } keywords[] = {{L"var", kVar},   {L"if", kIf},         {L"else", kElse},
                        {L"for", kFor},   {L"do", kDo},         {L"while", kWhile},
                        {L"return", kReturn}, {L"end", kEnd}};
        m_tokenKind = kIdentifier;
        // Keywords are short and lower case: most identifiers need no comparison.
        const bool candidate = m_tokenLength <= 6 && m_token[0] >= L'd' && m_token[0] <= L'w';
        for (const auto& k : keywords) {
            if (candidate && std::wcscmp(m_token, k.word) == 0) {
                m_tokenKind = kKeyword;
                m_keyword = k.number;
                break;
            }
        }
    } else {
        // Starts no token: the position stays. Blanks, line feeds, the end and braces are read
        // by the next call; any other character would be met again and again.
        m_stray = !(c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'{' ||
                    c == L'}' || isEndChar(c) || (c == L'/' && next == L'*'));
    }
    charge(1 + static_cast<std::int64_t>(m_pos - start));
}

void ZEFTPDLInterpreter::putBack() {
    const std::size_t back = static_cast<std::size_t>(m_tokenLength);
    m_pos = back <= m_pos ? m_pos - back : 0;
}

void ZEFTPDLInterpreter::failOnStray() {
    if (m_stray) {
        std::wstring detail(1, peek());
        syntaxError(kSyntax, L"unexpected character " + detail);
    }
}

void ZEFTPDLInterpreter::copyName(wchar_t* to, const wchar_t* from, int max) {
    const std::size_t n = std::min<std::size_t>(std::wcslen(from), static_cast<std::size_t>(max));
    std::wmemcpy(to, from, n);
    to[n] = 0;
}

// --- Names ----------------------------------------------------------------------------------

namespace {

bool sameName(const wchar_t* a, const wchar_t* b) {
    while (*a == *b) {
        if (*a == 0) {
            return true;
        }
        ++a;
        ++b;
    }
    return false;
}

}  // namespace

ZEFTPDLValue* ZEFTPDLInterpreter::findVariable(const wchar_t* name) {
    const int frame = m_callTop > 0 ? m_callStack[m_callTop - 1] : 0;
    for (int i = m_localTop - 1; i >= frame; --i) {
        Slot& slot = m_locals[i];
        if (sameName(slot.name, name)) {
            return &slot.value;
        }
    }
    // Slots above the highest ever named keep empty names.
    for (int i = 0; i < m_globalsNamed; ++i) {
        if (sameName(m_globals[i].name, name)) {
            return &m_globals[i].value;
        }
    }
    return nullptr;
}

int ZEFTPDLInterpreter::findConstant(const wchar_t* name) const {
    auto& key = const_cast<std::wstring&>(m_lookup);
    key.assign(name);
    const auto it = m_constantIndex.find(key);
    return it == m_constantIndex.end() ? -1 : it->second;
}

int ZEFTPDLInterpreter::findFunction(const wchar_t* name) const {
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        if (m_functions[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ZEFTPDLInterpreter::setConstant(const wchar_t* name, double value) {
    std::wstring& key = m_lookup;
    key.assign(name != nullptr ? name : L"");
    if (key.size() > static_cast<std::size_t>(kConstNameMax)) {
        key.resize(kConstNameMax);
    }
    const auto it = m_constantIndex.find(key);
    if (it != m_constantIndex.end()) {
        m_constants[static_cast<std::size_t>(it->second)].value = value;
        return true;
    }
    // The empty name ends the table and is never added.
    if (key.empty()) {
        return true;
    }
    m_constantIndex.emplace(key, static_cast<int>(m_constants.size()));
    m_constants.push_back(Constant{key, value});
    return false;
}

bool ZEFTPDLInterpreter::getConstant(const wchar_t* name, double& value) const {
    if (name == nullptr) {
        return false;
    }
    const int i = findConstant(name);
    if (i < 0) {
        return false;
    }
    value = m_constants[static_cast<std::size_t>(i)].value;
    return true;
}

void ZEFTPDLInterpreter::readName(ZEFTPDLValue& value) {
    if (const ZEFTPDLValue* var = findVariable(m_token)) {
        value.setNumber(var->toNumber());
        return;
    }
    const int c = findConstant(m_token);
    if (c >= 0) {
        value.setNumber(m_constants[static_cast<std::size_t>(c)].value);
        return;
    }
    syntaxError(kNotAVariable, m_token);
}

void ZEFTPDLInterpreter::pushLocal(const wchar_t* name, const ZEFTPDLValue& value) {
    if (m_localTop >= kLocalSlots) {
        syntaxError(kTooManyLocals);
    }
    Slot& slot = m_locals[m_localTop];
    copyName(slot.name, name, kVarNameMax);
    slot.value = value;
    ++m_localTop;
}

// --- Run ------------------------------------------------------------------------------------

int ZEFTPDLInterpreter::runScript(ZEFTCrossSection* target, const wchar_t* text,
                                  QvArray<ZEFTString>* messages) {
    m_messages = messages;
    if (m_messages != nullptr) {
        m_messages->setLogicalLength(0);
    }
    m_steps = 0;
    m_nesting = 0;
    m_argumentFlag = false;
    try {
        prepareBuild(target);
        const wchar_t* script = text != nullptr ? text : L"";
        auto start = [this] {
            m_pos = 0;
            m_globalCount = 0;
            prescan();
            m_localTop = 0;
            m_callTop = 0;
        };
        m_program.assign(script);
        start();
        int mainIndex = findFunction(L"main");
        if (mainIndex < 0) {
            m_program.assign(L"main(){");
            m_program.append(script);
            m_program.append(L"}");
            start();
            mainIndex = findFunction(L"main");
        }
        if (mainIndex >= 0) {
            m_pos = m_functions[static_cast<std::size_t>(mainIndex)].position - 1;
            copyName(m_token, L"main", kTokenMax);
            m_tokenLength = 4;
            m_tokenKind = kIdentifier;
            callFunction();
        }
    } catch (const Abort& abort) {
        if (abort.internal) {
            ZEFTString message;
            message.Format(L"Internal error while interpreting line %d", lineNumber());
            reportMessage(message);
        }
    } catch (const std::exception&) {
        ZEFTString message;
        message.Format(L"Internal error while interpreting line %d", lineNumber());
        reportMessage(message);
    }
    try {
        finishBuild();
    } catch (const std::exception&) {
        // What could not be handed over is dropped with the build state.
        m_polyline.reset();
        m_contour.reset();
        m_section.reset();
    }
    m_target = nullptr;
    m_messages = nullptr;
    return messages != nullptr ? messages->length() : -1;
}

void ZEFTPDLInterpreter::prescan() {
    const std::size_t saved = m_pos;
    m_functions.clear();
    m_pos = 0;
    for (;;) {
        getToken();
        if (atEnd()) {
            break;
        }
        failOnStray();
        if (m_keyword == kVar) {
            do {
                getToken();
                if (m_globalCount >= kGlobalSlots) {
                    syntaxError(kSyntax, L"more than 100 global variables");
                }
                if (m_tokenLength > kVarNameMax) {
                    syntaxError(kSyntax, L"name longer than 35 characters");
                }
                copyName(m_globals[m_globalCount].name, m_token, kVarNameMax);
                ++m_globalCount;
                m_globalsNamed = std::max(m_globalsNamed, m_globalCount);
                getToken();
            } while (tokenIs(L','));
            if (!tokenIs(L';')) {
                syntaxError(kSemicolonExpected);
            }
        } else if (m_tokenKind == kIdentifier) {
            const std::wstring name(m_token, static_cast<std::size_t>(m_tokenLength));
            getToken();
            if (tokenIs(L'(')) {
                if (name.size() > static_cast<std::size_t>(kFuncNameMax)) {
                    syntaxError(kSyntax, L"function name longer than 33 characters");
                }
                m_functions.push_back(Function{name, m_pos});
                const std::size_t close = m_program.find(L')', m_pos);
                if (close == std::wstring::npos) {
                    m_pos = m_program.size();
                    syntaxError(kUnbalancedParentheses);
                }
                charge(static_cast<std::int64_t>(close - m_pos));
                m_pos = close + 1;
            } else {
                putBack();
            }
        } else if (tokenIs(L'{')) {
            int depth = 1;
            while (depth > 0) {
                getToken();
                if (atEnd()) {
                    syntaxError(kUnbalancedBraces);
                }
                failOnStray();
                if (tokenIs(L'{')) {
                    ++depth;
                } else if (tokenIs(L'}')) {
                    --depth;
                }
            }
        }
    }
    m_pos = saved;
}

void ZEFTPDLInterpreter::callFunction() {
    const int index = findFunction(m_token);
    if (index < 0) {
        syntaxError(kFunctionUndefined, m_token);
    }
    Nesting nesting(*this);
    const int frameStart = m_localTop;
    getToken();
    if (!tokenIs(L'(')) {
        syntaxError(kParenthesesExpected, L"Missed _T('(')");
    }
    // On the heap: calls nest, and each level's frame should stay small.
    std::vector<ZEFTPDLValue> arguments;
    do {
        if (arguments.size() >= static_cast<std::size_t>(kArgumentsMax)) {
            syntaxError(kParameterError, L"more than 31 arguments");
        }
        arguments.emplace_back();
        evaluate(arguments.back());
        getToken();
    } while (tokenIs(L','));
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
        pushLocal(L"", *it);
    }
    if (m_callTop >= kCallDepth) {
        syntaxError(kNestedCalls);
    }
    m_callStack[m_callTop++] = frameStart;

    const std::size_t saved = m_pos;
    m_pos = m_functions[static_cast<std::size_t>(index)].position;
    int slot = m_localTop - 1;
    do {
        getToken();
        if (tokenIs(L')')) {
            break;
        }
        if (atEnd()) {
            syntaxError(kParenthesesExpected, L"Missed_T(')')");
        }
        if (slot < frameStart) {
            syntaxError(kParameterError, L"fewer arguments than parameters");
        }
        if (m_tokenLength > kVarNameMax) {
            syntaxError(kSyntax, L"name longer than 35 characters");
        }
        copyName(m_locals[slot].name, m_token, kVarNameMax);
        --slot;
        getToken();
    } while (tokenIs(L','));
    if (!tokenIs(L')')) {
        syntaxError(kParenthesesExpected, L"Missed_T(')')");
    }

    runStatement();

    m_pos = saved;
    if (m_callTop == 0) {
        syntaxError(kReturnWithoutCall);
    }
    m_localTop = m_callStack[--m_callTop];
}

ZEFTPDLInterpreter::BlockEnd ZEFTPDLInterpreter::runStatement() {
    Nesting nesting(*this);
    getToken();
    if (atEnd()) {
        return BlockEnd::kGoOn;
    }
    if (tokenIs(L'{')) {
        runBlockBody();
        return BlockEnd::kGoOn;
    }
    if (tokenIs(L'}')) {
        return BlockEnd::kEnded;
    }
    return dispatchStatement();
}

void ZEFTPDLInterpreter::runBlockBody() {
    for (;;) {
        getToken();
        if (atEnd() || tokenIs(L'}')) {
            return;
        }
        if (tokenIs(L'{')) {
            Nesting nesting(*this);
            runBlockBody();
            continue;
        }
        if (dispatchStatement() == BlockEnd::kEnded) {
            // return and end leave the innermost block: the enclosing one goes on after it.
            skipToBlockEnd();
            return;
        }
    }
}

ZEFTPDLInterpreter::BlockEnd ZEFTPDLInterpreter::dispatchStatement() {
    if (m_tokenKind == kIdentifier) {
        putBack();
        ZEFTPDLValue value;
        evaluate(value);
        getToken();
        if (!tokenIs(L';')) {
            syntaxError(kSemicolonExpected);
        }
        return BlockEnd::kGoOn;
    }
    switch (m_keyword) {
    case kVar:
        declareLocals();
        break;
    case kIf:
        execIf();
        break;
    case kElse:
        skipBlock();
        break;
    case kWhile:
        execWhile();
        break;
    case kDo:
        execDo();
        break;
    case kFor:
        execFor();
        break;
    case kReturn: {
        ZEFTPDLValue value;
        evaluate(value);
        m_result = value;
        return BlockEnd::kEnded;
    }
    case kEnd:
        return BlockEnd::kEnded;
    default:
        failOnStray();
        break;
    }
    return BlockEnd::kGoOn;
}

void ZEFTPDLInterpreter::skipBlock() {
    getToken();
    if (atEnd()) {
        syntaxError(kUnbalancedBraces);
    }
    failOnStray();
    skipToBlockEnd();
}

void ZEFTPDLInterpreter::skipToBlockEnd() {
    int depth = 1;
    while (depth > 0) {
        getToken();
        if (atEnd()) {
            syntaxError(kUnbalancedBraces);
        }
        failOnStray();
        if (tokenIs(L'{')) {
            ++depth;
        } else if (tokenIs(L'}')) {
            --depth;
        }
    }
}

void ZEFTPDLInterpreter::declareLocals() {
    ZEFTPDLValue cleared;
    do {
        getToken();
        if (m_tokenLength > kVarNameMax) {
            syntaxError(kSyntax, L"name longer than 35 characters");
        }
        pushLocal(m_token, cleared);
        getToken();
    } while (tokenIs(L','));
    if (!tokenIs(L';')) {
        syntaxError(kSemicolonExpected);
    }
}

void ZEFTPDLInterpreter::execIf() {
    ZEFTPDLValue condition;
    evaluate(condition);
    if (condition.isTrue()) {
        runStatement();
        return;
    }
    skipBlock();
    getToken();
    if (m_keyword != kElse) {
        putBack();
        return;
    }
    runStatement();
}

void ZEFTPDLInterpreter::execWhile() {
    const std::size_t keyword = m_pos - static_cast<std::size_t>(m_tokenLength);
    ZEFTPDLValue condition;
    evaluate(condition);
    if (!condition.isTrue()) {
        skipBlock();
        return;
    }
    runStatement();
    // The enclosing block reads the loop again.
    m_pos = keyword;
}

void ZEFTPDLInterpreter::execDo() {
    const std::size_t keyword = m_pos - static_cast<std::size_t>(m_tokenLength);
    runStatement();
    getToken();
    if (m_keyword != kWhile) {
        syntaxError(kWhileExpected, L"_T('do') without while");
    }
    ZEFTPDLValue condition;
    evaluate(condition);
    if (condition.isTrue()) {
        m_pos = keyword;
    }
}

void ZEFTPDLInterpreter::execFor() {
    auto stepOver = [this] {
        if (!isEndChar(peek())) {
            ++m_pos;
        }
    };
    getToken();
    ZEFTPDLValue value;
    evaluate(value);
    if (!tokenIs(L';')) {
        syntaxError(kSemicolonExpected);
    }
    stepOver();
    for (;;) {
        const std::size_t conditionPos = m_pos;
        ZEFTPDLValue condition;
        evaluate(condition);
        if (!tokenIs(L';')) {
            syntaxError(kSemicolonExpected);
        }
        stepOver();
        const std::size_t stepPos = m_pos;
        int depth = 1;
        while (depth > 0) {
            getToken();
            if (atEnd()) {
                syntaxError(kUnbalancedParentheses);
            }
            failOnStray();
            if (tokenIs(L'(')) {
                ++depth;
            } else if (tokenIs(L')')) {
                --depth;
            }
        }
        if (!condition.isTrue()) {
            break;
        }
        runStatement();
        m_pos = stepPos;
        evaluate(value);
        m_pos = conditionPos;
    }
    skipBlock();
}

// --- Expressions ----------------------------------------------------------------------------

void ZEFTPDLInterpreter::evaluate(ZEFTPDLValue& value) {
    getToken();
    if (m_tokenLength == 0) {
        value.setText(L"", 0);
        return;
    }
    if (tokenIs(L';')) {
        value.clear();
        return;
    }
    evalAssignment(value);
    putBack();
}

void ZEFTPDLInterpreter::evalAssignment(ZEFTPDLValue& value) {
    Nesting nesting(*this);
    if (m_tokenKind == kIdentifier) {
        ZEFTPDLValue* variable = findVariable(m_token);
        const int constant = variable == nullptr ? findConstant(m_token) : -1;
        if (variable != nullptr || constant >= 0) {
            wchar_t name[kTokenMax + 1];
            std::wmemcpy(name, m_token, static_cast<std::size_t>(m_tokenLength) + 1);
            const int nameLength = m_tokenLength;
            getToken();
            if (tokenIs(L'=')) {
                getToken();
                evalAssignment(value);
                if (variable != nullptr) {
                    *variable = value;
                } else {
                    reportMessage(ZEFTString(L"Can't assign to constant!"));
                }
                return;
            }
            putBack();
            std::wmemcpy(m_token, name, static_cast<std::size_t>(nameLength) + 1);
            m_tokenLength = nameLength;
            m_tokenKind = kIdentifier;
            m_keyword = kNoKeyword;
        }
    }
    evalRelation(value);
}

namespace {

// Comparison of two values by kinds: texts by character order, otherwise as numbers.
int compareValues(const ZEFTPDLValue& l, const ZEFTPDLValue& r, bool& unordered) {
    unordered = false;
    if (l.kind == ZEFTPDLValue::kText && r.kind == ZEFTPDLValue::kText) {
        const int c = std::wcscmp(l.text, r.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const double a = l.toNumber();
    const double b = r.toNumber();
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    if (a == b) {
        return 0;
    }
    unordered = true;  // NaN: every plain comparison is false
    return 0;
}

void shiftValue(ZEFTPDLValue& l, wchar_t op, const ZEFTPDLValue& r) {
    if (l.kind == ZEFTPDLValue::kNone || r.kind == ZEFTPDLValue::kNone) {
        l.clear();
        return;
    }
    const long n = pdlnum::saturateToLong(r.toNumber());
    if (n <= 0) {
        return;
    }
    if (l.kind == ZEFTPDLValue::kNumber) {
        const int bits = static_cast<int>(n % 32);
        const std::int32_t v = pdlnum::saturateToInt32(l.number);
        if (op == kSHL) {
            l.setNumber(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << bits));
        } else {
            l.setNumber(v >> bits);
        }
        return;
    }
    const std::size_t length = l.textLength();
    const std::size_t drop = std::min<std::size_t>(length, static_cast<std::size_t>(n));
    std::wstring rest(l.text, length);
    rest = op == kSHL ? rest.substr(drop) : rest.substr(0, length - drop);
    l.setText(rest);
}

}  // namespace

void ZEFTPDLInterpreter::evalRelation(ZEFTPDLValue& value) {
    evalAdditive(value);
    if (m_tokenKind != kDelimiter || m_tokenLength < 1 || m_token[0] < kLT || m_token[0] > kSHR) {
        return;
    }
    const wchar_t op = m_token[0];
    getToken();
    ZEFTPDLValue right;
    evalAdditive(right);
    if (op == kSHL || op == kSHR) {
        shiftValue(value, op, right);
        return;
    }
    if (value.kind == ZEFTPDLValue::kNone || right.kind == ZEFTPDLValue::kNone) {
        value.setNumber(0);
        return;
    }
    bool unordered = false;
    const int c = compareValues(value, right, unordered);
    bool result = false;
    switch (op) {
    case kLT: result = !unordered && c < 0; break;
    case kGT: result = !unordered && c > 0; break;
    case kEQ: result = !unordered && c == 0; break;
    case kLE: result = !(!unordered && c > 0); break;
    case kGE: result = !(!unordered && c < 0); break;
    case kNE: result = !(!unordered && c == 0); break;
    default: break;
    }
    value.setNumber(result ? 1 : 0);
}

void ZEFTPDLInterpreter::evalAdditive(ZEFTPDLValue& value) {
    evalMultiplicative(value);
    while (tokenIs(L'+') || tokenIs(L'-')) {
        const wchar_t op = m_token[0];
        getToken();
        ZEFTPDLValue right;
        evalMultiplicative(right);
        if (value.kind == ZEFTPDLValue::kNone || right.kind == ZEFTPDLValue::kNone) {
            value.clear();
        } else if (op == L'-') {
            if (value.kind == ZEFTPDLValue::kNumber) {
                value.setNumber(value.number - right.toNumber());
            } else {
                value.clear();
            }
        } else if (value.kind == ZEFTPDLValue::kNumber) {
            value.setNumber(value.number + right.toNumber());
        } else {
            const std::wstring joined = std::wstring(value.text) + right.toText();
            value.setText(joined);
        }
    }
}

void ZEFTPDLInterpreter::evalMultiplicative(ZEFTPDLValue& value) {
    evalSign(value);
    while (tokenIs(L'*') || tokenIs(L'/') || tokenIs(L'%')) {
        const wchar_t op = m_token[0];
        getToken();
        ZEFTPDLValue right;
        evalSign(right);
        if (value.kind != ZEFTPDLValue::kNumber || right.kind == ZEFTPDLValue::kNone) {
            value.clear();
            continue;
        }
        const double r = right.toNumber();
        switch (op) {
        case L'*': value.setNumber(value.number * r); break;
        case L'/': value.setNumber(value.number / r); break;
        default: value.setNumber(std::fmod(value.number, r)); break;
        }
    }
}

void ZEFTPDLInterpreter::evalSign(ZEFTPDLValue& value) {
    wchar_t op = 0;
    if (tokenIs(L'+') || tokenIs(L'-')) {
        op = m_token[0];
        getToken();
    }
    evalParentheses(value);
    if (op == L'-') {
        if (value.kind == ZEFTPDLValue::kNumber) {
            value.setNumber(-value.number);
        } else {
            value.clear();
        }
    }
}

void ZEFTPDLInterpreter::evalParentheses(ZEFTPDLValue& value) {
    if (!tokenIs(L'(')) {
        evalPrimary(value);
        return;
    }
    Nesting nesting(*this);
    getToken();
    evalAssignment(value);
    if (!tokenIs(L')')) {
        syntaxError(kParenthesesExpected);
    }
    getToken();
}

void ZEFTPDLInterpreter::readNumberToken(ZEFTPDLValue& value) const {
    if (std::wcschr(m_token, L'.') != nullptr) {
        value.setNumber(pdlnum::toDouble(m_token));
        return;
    }
    const wchar_t* x = std::wcspbrk(m_token, L"xX");
    if (x != nullptr) {
        double n = 0.0;
        for (const wchar_t* p = x + 1; *p != 0; ++p) {
            const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
            int digit = 0;
            if (c >= L'0' && c <= L'9') {
                digit = c - L'0';
            } else if (c >= L'A' && c <= L'F') {
                digit = c - L'A' + 10;
            }
            n = n * 16 + digit;
        }
        value.setNumber(n);
        return;
    }
    value.setNumber(static_cast<double>(pdlnum::toLong(m_token)));
}

void ZEFTPDLInterpreter::evalPrimary(ZEFTPDLValue& value) {
    switch (m_tokenKind) {
    case kNumber:
        readNumberToken(value);
        getToken();
        return;
    case kTextToken:
        value.setText(m_token, static_cast<std::size_t>(m_tokenLength));
        getToken();
        return;
    case kIdentifier: {
        m_lookup.assign(m_token);
        const auto builtin = m_builtins.find(m_lookup);
        if (builtin != m_builtins.end()) {
            const ZEFTPDLValue result = builtin->second(*this);
            value.setNumber(result.toNumber());
        } else if (findFunction(m_token) >= 0) {
            callFunction();
            value = m_result;
        } else {
            readName(value);
        }
        getToken();
        return;
    }
    case kDelimiter:
        if (tokenIs(L'\'')) {
            const wchar_t c = peek();
            if (isEndChar(c)) {
                syntaxError(kQuoteExpected);
            }
            value.setNumber(static_cast<double>(c));
            ++m_pos;
            if (peek() != L'\'') {
                syntaxError(kQuoteExpected);
            }
            ++m_pos;
            getToken();
            return;
        }
        if (tokenIs(L')')) {
            return;
        }
        syntaxError(kSyntax);
    default:
        syntaxError(kSyntax);
    }
}

// --- Arguments of the built-ins -------------------------------------------------------------

void ZEFTPDLInterpreter::openArguments() {
    m_argumentFlag = true;
    getToken();
    if (!tokenIs(L'(')) {
        syntaxError(kParenthesesExpected, L"Missed '('");
    }
}

bool ZEFTPDLInterpreter::nextArgument(ZEFTPDLValue& value) {
    bool missing = false;
    if (m_argumentFlag) {
        m_argumentFlag = false;
    } else {
        getToken();
        if (!tokenIs(L',')) {
            putBack();
            missing = true;
        }
    }
    evaluate(value);
    return missing;
}

void ZEFTPDLInterpreter::closeArguments() {
    getToken();
    if (!tokenIs(L')')) {
        syntaxError(kParenthesesExpected, L"Missed ')'");
    }
    m_argumentFlag = false;
}
