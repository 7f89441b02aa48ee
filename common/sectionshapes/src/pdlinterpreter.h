#pragma once
// The profile definition language: a small C-like script language whose built-in functions
// fill a cross-section. Private to the library; callers use ZEFTPDLAnalyser.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/qvarray.h>

class ZEFTCrossSection;
class ZEFTSection;
class ZEFTContour;
class QvDbPolyline;

// The value of every variable, argument, result and intermediate.
struct ZEFTPDLValue {
    static constexpr int kTextMax = 32;
    enum Kind : std::uint16_t { kNone = 0, kNumber = 1, kText = 2 };

    std::uint16_t kind = kNone;
    wchar_t text[kTextMax + 1] = {};
    double number = 0.0;

    void clear();
    void setNumber(double n);
    // Longer texts are cut to 32 characters.
    void setText(const wchar_t* t, std::size_t length);
    void setText(const std::wstring& t) { setText(t.c_str(), t.size()); }
    std::size_t textLength() const;

    double toNumber() const;
    long toInteger() const;
    std::wstring toText() const;
    bool isTrue() const;
};

class ZEFTPDLInterpreter {
  public:
    // Token kinds and keyword numbers of the reader.
    enum TokenKind { kDelimiter = 0, kIdentifier = 1, kNumber = 2, kKeyword = 3, kTextToken = 5,
                     kBrace = 6 };
    enum Keyword { kNoKeyword = 0, kVar = 1, kIf = 2, kElse = 3, kFor = 4, kDo = 5, kWhile = 6,
                   kReturn = 8, kFinished = 10, kEnd = 11 };

    static constexpr int kTokenMax = 80;
    static constexpr int kGlobalSlots = 100;
    static constexpr int kLocalSlots = 200;
    static constexpr int kCallDepth = 100;
    static constexpr int kVarNameMax = 35;
    static constexpr int kFuncNameMax = 33;
    static constexpr int kConstNameMax = 32;
    static constexpr int kArgumentsMax = 31;
    // Reading cost (tokens plus characters read) after which a run stops: a thousand times the
    // longest shipped script fits well, an endless loop stops in a fraction of a second.
    static constexpr std::int64_t kStepBudget = 12'000'000;
    // Nested parentheses, signs, statements and blocks; each costs native stack.
    static constexpr int kNestingMax = 600;

    ZEFTPDLInterpreter();
    ~ZEFTPDLInterpreter();
    ZEFTPDLInterpreter(const ZEFTPDLInterpreter&) = delete;
    ZEFTPDLInterpreter& operator=(const ZEFTPDLInterpreter&) = delete;

    // Runs text into target (null: checks arguments, builds nothing). Returns the number of
    // messages now in messages, or -1 when messages is null.
    int runScript(ZEFTCrossSection* target, const wchar_t* text, QvArray<ZEFTString>* messages);

    // True when the constant existed (its value is set), false when it was added.
    bool setConstant(const wchar_t* name, double value);
    // Value of a constant; false when there is none of that name.
    bool getConstant(const wchar_t* name, double& value) const;

    void reportMessage(const ZEFTString& text);

    // Argument reading for the built-ins.
    void openArguments();
    // True when the argument is missing.
    bool nextArgument(ZEFTPDLValue& value);
    void closeArguments();

    // Ends the run with the run-time error code (the built-ins raise only -12).
    [[noreturn]] void raiseRuntimeError(int code);
    static const wchar_t* runtimeErrorText(int code);

    // Build state of the geometry built-ins.
    ZEFTCrossSection* target() const { return m_target; }
    void beginSection();
    void beginContour();
    void completeContour();
    bool hasOpenContour() const { return m_contour != nullptr && m_polyline != nullptr; }
    QvDbPolyline* openPolyline() const { return m_polyline.get(); }
    ZEFTContour* openContour() const { return m_contour.get(); }
    double penX = 0.0;
    double penY = 0.0;

  private:
    struct Slot {
        wchar_t name[kVarNameMax + 1] = {};
        ZEFTPDLValue value;
    };
    struct Function {
        std::wstring name;
        std::size_t position = 0;  // just after its '('
    };
    struct Constant {
        std::wstring name;
        double value = 0.0;
    };
    using Builtin = ZEFTPDLValue (*)(ZEFTPDLInterpreter&);
    enum class BlockEnd { kGoOn, kEnded };
    class Nesting;
    struct Abort;

    // Reading.
    wchar_t peek(std::size_t offset = 0) const;
    void getToken();
    void putBack();
    void charge(std::int64_t cost);
    bool tokenIs(wchar_t c) const;
    bool atEnd() const { return m_keyword == kFinished; }
    void failOnStray();
    int lineNumber() const;

    // Errors: each reports and ends the run.
    [[noreturn]] void syntaxError(int index, const std::wstring& detail = std::wstring());
    [[noreturn]] void limitError(const wchar_t* text);

    // Run.
    void prescan();
    void callFunction();
    BlockEnd runStatement();
    void runBlockBody();
    BlockEnd dispatchStatement();
    void skipBlock();
    void skipToBlockEnd();
    void declareLocals();
    void execIf();
    void execWhile();
    void execDo();
    void execFor();

    // Expressions.
    void evaluate(ZEFTPDLValue& value);
    void evalAssignment(ZEFTPDLValue& value);
    void evalRelation(ZEFTPDLValue& value);
    void evalAdditive(ZEFTPDLValue& value);
    void evalMultiplicative(ZEFTPDLValue& value);
    void evalSign(ZEFTPDLValue& value);
    void evalParentheses(ZEFTPDLValue& value);
    void evalPrimary(ZEFTPDLValue& value);
    void readNumberToken(ZEFTPDLValue& value) const;

    // Names.
    ZEFTPDLValue* findVariable(const wchar_t* name);
    int findConstant(const wchar_t* name) const;
    int findFunction(const wchar_t* name) const;
    void readName(ZEFTPDLValue& value);
    void pushLocal(const wchar_t* name, const ZEFTPDLValue& value);
    static void copyName(wchar_t* to, const wchar_t* from, int max);

    // Build state.
    void prepareBuild(ZEFTCrossSection* target);
    void finishBuild();
    void registerBuiltins();
    void registerConstants();

    // Program text (the script, or the script wrapped into main) and the read position.
    std::wstring m_program;
    std::size_t m_pos = 0;
    std::int64_t m_steps = 0;
    int m_nesting = 0;

    // Current token.
    wchar_t m_token[kTokenMax + 1] = {};
    int m_tokenLength = 0;
    int m_tokenKind = kDelimiter;
    int m_keyword = kNoKeyword;
    bool m_stray = false;  // empty token on a character that starts none

    Slot m_globals[kGlobalSlots];
    int m_globalCount = 0;
    int m_globalsNamed = 0;  // slots 0 .. m_globalsNamed - 1 have ever been named
    std::unique_ptr<Slot[]> m_locals;
    int m_localTop = 0;
    int m_callStack[kCallDepth] = {};
    int m_callTop = 0;
    std::vector<Function> m_functions;
    ZEFTPDLValue m_result;
    bool m_argumentFlag = false;

    std::unordered_map<std::wstring, Builtin> m_builtins;
    std::vector<Constant> m_constants;
    std::unordered_map<std::wstring, int> m_constantIndex;
    std::wstring m_lookup;  // reused key buffer

    QvArray<ZEFTString>* m_messages = nullptr;

    ZEFTCrossSection* m_target = nullptr;
    std::unique_ptr<ZEFTSection> m_section;
    std::unique_ptr<ZEFTContour> m_contour;
    std::unique_ptr<QvDbPolyline> m_polyline;
};
