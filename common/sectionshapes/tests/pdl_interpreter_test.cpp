// The profile script language: reading, statements, expressions, names, calls, limits and the
// messages of every way a run can end.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "pdltesting.h"

using pdltest::pointXs;
using pdltest::ScriptRun;
using pdltest::runScript;
using pdltest::vertices;

namespace {

// The value of an expression, reported through a custom point.
double valueOf(const std::wstring& expression) {
    const ScriptRun run = runScript(L"Point(" + expression + L", 0);");
    EXPECT_TRUE(run.messages.empty()) << std::string(expression.begin(), expression.end());
    const std::vector<double> xs = pointXs(run.cs);
    return xs.empty() ? std::nan("") : xs.front();
}

struct ExpressionCase {
    const wchar_t* expression;
    double expected;
};

class Expressions : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(Expressions, EvaluateAsTheLanguageDefines) {
    const ExpressionCase& c = GetParam();
    EXPECT_DOUBLE_EQ(valueOf(c.expression), c.expected)
        << std::string(c.expression, c.expression + std::wcslen(c.expression));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Expressions,
    ::testing::Values(
        // Number tokens: '.' reads floating point, an x reads hexadecimal, else base-10 integer.
        ExpressionCase{L"0x1F", 31}, ExpressionCase{L"017", 17}, ExpressionCase{L"1e5", 1},
        ExpressionCase{L"1.5e3", 1500}, ExpressionCase{L"'A'", 65},
        ExpressionCase{L"0xZZ", 0}, ExpressionCase{L"2.5", 2.5},
        // Text and number mix: the left operand's kind decides.
        ExpressionCase{L"2 + \"3\"", 5}, ExpressionCase{L"\"3\" + 2", 32},
        ExpressionCase{L"(\"abc\" << 1) == \"bc\"", 1}, ExpressionCase{L"(\"abc\" >> 5) == \"\"", 1},
        ExpressionCase{L"(\"abc\" >> 1) == \"ab\"", 1},
        // Arithmetic, grouping and signs.
        ExpressionCase{L"1 + 2 * 3", 7}, ExpressionCase{L"(1 + 2) * 3", 9},
        ExpressionCase{L"10 - 4 - 3", 3}, ExpressionCase{L"7 % 4", 3},
        ExpressionCase{L"-(2 * 3)", -6}, ExpressionCase{L"+4", 4}, ExpressionCase{L"1 / 4", 0.25},
        // One relational operator per level.
        ExpressionCase{L"1 < 2", 1}, ExpressionCase{L"2 <= 2", 1}, ExpressionCase{L"3 > 4", 0},
        ExpressionCase{L"4 >= 5", 0}, ExpressionCase{L"2 == 2", 1}, ExpressionCase{L"2 != 2", 0},
        ExpressionCase{L"\"a\" < \"b\"", 1}, ExpressionCase{L"\"10\" == 10", 1},
        // Shifts: 32-bit integers, count modulo 32, right shifts keep the sign.
        ExpressionCase{L"1 << 3", 8}, ExpressionCase{L"-16 >> 2", -4},
        ExpressionCase{L"1 << 33", 2}, ExpressionCase{L"5 << 0", 5},
        ExpressionCase{L"5 << -2", 5},
        // Out-of-range and NaN integer conversions are defined: saturate, NaN gives 0.
        ExpressionCase{L"1.0e999 >> 30", 1}, ExpressionCase{L"(0.0 / 0) << 1", 0},
        ExpressionCase{L"1 << (0.0 / 0)", 1},
        ExpressionCase{L"int(1.0e999) > 1000000000000", 1}, ExpressionCase{L"int(0.0 / 0)", 0},
        ExpressionCase{L"int(-2.7)", -2},
        // Constants.
        ExpressionCase{L"M_PI", M_PI}, ExpressionCase{L"M_DEG2RAD", 0.017453292519943295},
        ExpressionCase{L"hole + CCW + rad + delta", 1 + 1 + 256 + 4},
        ExpressionCase{L"RIGHT", 4}));

TEST(Interpreter, ScriptWithoutMainRunsAsItsBody) {
    const ScriptRun run = runScript(L"var a; a = 2; LineTo(a, 1);");
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.cs.numSections(), 1);
    const auto v = vertices(run.cs);
    ASSERT_GE(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0].x, 0);
    EXPECT_DOUBLE_EQ(v[1].x, 2);
    EXPECT_DOUBLE_EQ(v[1].y, 1);
}

TEST(Interpreter, SecondRelationalOperatorIsASyntaxError) {
    const ScriptRun run = runScript(L"var x; x = 1 < 2 < 3;");
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0], L"Error in line 1 : semicolon expected");
    EXPECT_EQ(run.messages[1], L"Internal error while interpreting line 1");
    EXPECT_EQ(run.result, 2);
}

TEST(Interpreter, TextInVariableReadsBackAsNumber) {
    const ScriptRun run = runScript(L"var t, y; t = \"12\"; y = t + 1; Point(y, 0);");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{13});
}

TEST(Interpreter, AssigningAConstantIsReportedAndIgnored) {
    const ScriptRun run = runScript(L"M_PI = 3; LineTo(M_PI, 0);");
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], L"Can't assign to constant!");
    const auto v = vertices(run.cs);
    ASSERT_GE(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[1].x, M_PI);
}

TEST(Interpreter, ReturnEndsOnlyTheInnermostBlock) {
    // The statements after the if still run; the call yields the value returned.
    const ScriptRun run = runScript(
        L"f(c) { if (c) { return 1; } Point(7, 0); }\n"
        L"main() { var r; r = f(1); Point(r, 0); }");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), (std::vector<double>{7, 1}));
}

TEST(Interpreter, ALaterReturnReplacesTheResult) {
    const ScriptRun run = runScript(
        L"f(c) { if (c) { return 1; } return 2; }\n"
        L"main() { Point(f(1), 0); }");
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{2});
}

TEST(Interpreter, ResultSlotIsNotClearedBeforeACall) {
    const ScriptRun run = runScript(
        L"f() { return 5; }\n g() { }\n"
        L"main() { var a; a = f(); Point(g(), 0); }");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{5});
}

TEST(Interpreter, ParametersNameTheArguments) {
    const ScriptRun run = runScript(
        L"sub(a, b) { return a - b; }\n"
        L"main() { Point(sub(10, 4), 0); }");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{6});
}

TEST(Interpreter, GlobalsAreSharedBetweenFunctions) {
    const ScriptRun run = runScript(
        L"var g;\n set() { g = 4; }\n"
        L"main() { set(); Point(g, 0); }");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{4});
}

TEST(Interpreter, LoopsRunAsWritten) {
    const ScriptRun run = runScript(
        L"var i, s;\n"
        L"i = 0; s = 0; while (i < 5) { s = s + i; i = i + 1; }\n"
        L"Point(s, 0);\n"
        L"i = 0; do { i = i + 2; } while (i < 7);\n"
        L"Point(i, 0);\n"
        L"s = 0; for (i = 0; i < 4; i = i + 1) { s = s + 10; }\n"
        L"Point(s, 0);\n"
        L"if (s > 100) { Point(1, 0); } else { Point(2, 0); }\n");
    EXPECT_TRUE(run.messages.empty()) << (run.messages.empty() ? "" : "has messages");
    EXPECT_EQ(pointXs(run.cs), (std::vector<double>{10, 8, 40, 2}));
}

TEST(Interpreter, BlankLinesAndCommentsBetweenStatementsAreHarmless) {
    const ScriptRun run = runScript(L"main() {\n  Point(1, 0);\n\n\n  /* note */\n  Point(2, 0);\n}\n");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), (std::vector<double>{1, 2}));
}

struct ErrorCase {
    const wchar_t* script;
    const wchar_t* first;  // the first message
    std::size_t count;     // messages in all
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, EndTheRunWithTheirMessages) {
    const ErrorCase& c = GetParam();
    const ScriptRun run = runScript(c.script);
    ASSERT_EQ(run.messages.size(), c.count);
    EXPECT_EQ(run.messages[0], c.first);
    if (c.count == 2) {
        EXPECT_EQ(run.messages[1].rfind(L"Internal error while interpreting line ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, Errors,
    ::testing::Values(
        ErrorCase{L"var x; x = *;", L"Error in line 1 : syntax error", 2},
        ErrorCase{L"var i; for (i = 0; i < 1; i = i + 1 ",
                  L"Error in line 1 : unbalanced parentheses", 2},
        // A number token runs on into a brace: the wrapped body's closing brace is lost.
        ErrorCase{L"var i; i = 1", L"Error in line 1 : unbalanced braces", 2},
        ErrorCase{L"\n\nzz = 1;", L"Error in line 3 : not a variable <zz>", 2},
        ErrorCase{L"Point(qq, 0);", L"Error in line 1 : not a variable <qq>", 2},
        ErrorCase{L"f(a, b) { }\nmain() { f(1); }",
                  L"Error in line 1 : parameter error <fewer arguments than parameters>", 2},
        ErrorCase{L"main() {", L"Error in line 1 : unbalanced braces", 2},
        ErrorCase{L"f(n) { f(n); }\nmain() { f(1); }",
                  L"Error in line 1 : too many nested function calls", 2},
        ErrorCase{L"Axis 1;", L"Error in line 1 : parentheses expected <Missed '('>", 2},
        ErrorCase{L"var x; x = (1 + 2;", L"Error in line 1 : parentheses expected", 2},
        ErrorCase{L"do { } 1;", L"Error in line 1 : while expected <_T('do') without while>", 2},
        ErrorCase{L"var c; c = 'AB';", L"Error in line 1 : closing quote expected", 2},
        ErrorCase{L"var i; i = 0; while (i < 200) { var v; i = i + 1; }",
                  L"Error in line 1 : too many local variables", 2},
        ErrorCase{L"var t; t = \"ab\ncd\";",
                  L"Error in line 2 : syntax error <Line feed inside string constant>", 2},
        ErrorCase{L"Axis();", L"Error in line 1 : semicolon expected", 2},
        // ScriptRun-time errors of the built-ins: one message.
        ErrorCase{L"Circle(0,0,0);", L"Illegal argument in line 1", 1},
        ErrorCase{L"\nThickness(0);", L"Illegal argument in line 2", 1},
        ErrorCase{L"ArcTo(1, 1, 1, 2);", L"Illegal argument in line 1", 1},
        ErrorCase{L"StartContour(0, 0, 3);", L"Illegal argument in line 1", 1},
        ErrorCase{L"StartGroup(\"n\", 8);", L"Illegal argument in line 1", 1},
        ErrorCase{L"Point(0, 0, 0, 2);", L"Illegal argument in line 1", 1},
        ErrorCase{L"DimLine(5, 0, 0, 1, 0, 1);", L"Illegal argument in line 1", 1}));

// Overflow and division by zero must not hand infinities or NaN to the geometry.
INSTANTIATE_TEST_SUITE_P(
    NonFinite, Errors,
    ::testing::Values(ErrorCase{L"LineTo(1.0e999, 0);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"LineTo(1 / 0, 0);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"LineTo(1.0 / 0, 0);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"ArcTo(0 % 0, 1, 5);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"ArcTo(1, 1, 1.0e999);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"Circle(0, 0, 1.0e999);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"Circle(0.0 / 0, 0, 1);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"Point(0.0 / 0, 0);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"Point(0, 0, 1.0e999);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"DimLine(lin, 0, 0, 1.0e999, 0, 1);", L"Illegal argument in line 1",
                                1},
                      ErrorCase{L"Axis(1.0e999);", L"Illegal argument in line 1", 1},
                      ErrorCase{L"StartContour(-1.0e999, 0);", L"Illegal argument in line 1", 1}));

// Inputs on which reading would stall or run past the text, and inputs beyond the tables.
INSTANTIATE_TEST_SUITE_P(
    Limits, Errors,
    ::testing::Values(
        ErrorCase{L"Point(1, 0);\n#", L"Error in line 2 : syntax error <unexpected character #>",
                  2},
        ErrorCase{L"main() { Point(1, 0); . }", L"Error in line 1 : syntax error <unexpected character .>",
                  2},
        ErrorCase{L"/* open", L"Error in line 1 : syntax error <comment without end>", 2},
        ErrorCase{L"var t; t = \"open", L"Error in line 1 : closing quote expected <text without end>",
                  2},
        ErrorCase{L"var c; c = '", L"Error in line 1 : closing quote expected", 2},
        ErrorCase{L"if (0) { Point(1, 0);\n", L"Error in line 2 : unbalanced braces", 2},
        ErrorCase{L"f(a { }", L"Error in line 1 : unbalanced parentheses", 2}));

TEST(InterpreterLimits, LongTokensNamesAndTablesEndTheRun) {
    const std::wstring longNumber(81, L'1');
    const std::wstring longName(36, L'v');
    const std::wstring longFunction(34, L'f');
    std::wstring globals;
    for (int i = 0; i < 101; ++i) {
        globals += L"var g" + std::to_wstring(i) + L";\n";
    }
    std::wstring manyArguments = L"f(a) { }\nmain() { f(";
    for (int i = 0; i < 32; ++i) {
        manyArguments += (i > 0 ? L"," : L"") + std::to_wstring(i);
    }
    manyArguments += L"); }";
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Point(" + longNumber + L", 0);", L"token longer than 80 characters"},
        {L"var t; t = \"" + std::wstring(81, L'a') + L"\";", L"token longer than 80 characters"},
        {L"var " + longName + L";", L"name longer than 35 characters"},
        {L"main() { var " + longName + L"; }", L"name longer than 35 characters"},
        {longFunction + L"() { }\nmain() { }", L"function name longer than 33 characters"},
        {globals + L"main() { }", L"more than 100 global variables"},
        {manyArguments, L"more than 31 arguments"},
    };
    for (const auto& [script, detail] : cases) {
        const ScriptRun run = runScript(script);
        ASSERT_EQ(run.messages.size(), 2u) << std::string(detail.begin(), detail.end());
        EXPECT_NE(run.messages[0].find(detail), std::wstring::npos)
            << std::string(run.messages[0].begin(), run.messages[0].end());
    }
    // Exactly at the limits everything runs.
    std::wstring hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += L"var g" + std::to_wstring(i) + L";\n";
    }
    EXPECT_TRUE(runScript(hundred + L"main() { g99 = 1; }").messages.empty());
    EXPECT_TRUE(runScript(L"var " + std::wstring(35, L'v') + L";").messages.empty());
    EXPECT_TRUE(runScript(L"Point(" + std::wstring(80, L'1') + L", 0);").messages.empty());
}

TEST(InterpreterLimits, EndlessLoopStopsNamingItsLineAndKeepsWhatWasBuilt) {
    const auto start = std::chrono::steady_clock::now();
    const ScriptRun run = runScript(L"LineTo(5, 0);\nwhile (1) { }");
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0].rfind(L"Error in line 2 : ", 0), 0u);
    EXPECT_EQ(run.messages[1], L"Internal error while interpreting line 2");
    EXPECT_EQ(run.cs.numSections(), 1);
    EXPECT_LT(seconds, 60.0);  // a hang, not a speed goal: the benchmark measures speed
}

TEST(InterpreterLimits, DeepNestingEndsWithAMessage) {
    const std::wstring parens = L"var x; x = " + std::wstring(200000, L'(') + L"1" +
                                std::wstring(200000, L')') + L";";
    const std::wstring braces = std::wstring(200000, L'{') + std::wstring(200000, L'}');
    const std::wstring signs = L"var x; x = " + std::wstring(100000, L'-') + L"1;";
    std::wstring ifs;
    for (int i = 0; i < 5000; ++i) {
        ifs += L"if (1) ";
    }
    ifs += L"Point(1, 0);";
    std::wstring calls;
    for (int i = 0; i < 5000; ++i) {
        calls += L"sin(";
    }
    calls = L"var x; x = " + calls + L"1" + std::wstring(5000, L')') + L";";
    for (const std::wstring& script : {parens, braces, signs, ifs, calls}) {
        const ScriptRun run = runScript(script);
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages[0].rfind(L"Error in line 1 : ", 0), 0u);
    }
    // Nesting that scripts really use stays well inside the limit.
    const std::wstring fifty = L"Point(" + std::wstring(50, L'(') + L"2" +
                               std::wstring(50, L')') + L", 0);";
    EXPECT_TRUE(runScript(fifty).messages.empty());
}

TEST(InterpreterLimits, HundredNestedCallsRun) {
    const ScriptRun run = runScript(
        L"f(n) { if (n > 1) { return f(n - 1) + 1; } if (n < 2) { return 1; } }\n"
        L"main() { Point(f(99), 0); }");
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(pointXs(run.cs), std::vector<double>{99});
}

}  // namespace
