// Any text may reach the script language (catalogue rows, user-drawn profiles, converted texts):
// random bytes, token soups and mutated shipped scripts must each end with a cross-section that
// files and reads back, never with a crash, a hang or an escaping exception.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <qvhost/dbfiler.h>

#include "pdltesting.h"

namespace {

const std::vector<std::pair<std::wstring, double>> kConstants = {
    {L"db.H", 200}, {L"db.B", 100},   {L"db.EA", 5.6}, {L"db.ES", 8.5},
    {L"db.RA", 12}, {L"db.RS", 4.5},  {L"db.VPY", 25}, {L"db.VPZ", 28}};

std::vector<std::wstring> shippedScripts() {
    std::vector<std::wstring> out;
    for (const auto& entry :
         std::filesystem::directory_iterator(pdltest::sourceDir() / "data" / "pdl")) {
        if (entry.path().extension() == ".pdl") {
            out.push_back(pdltest::readText(entry.path()));
        }
    }
    return out;
}

class Checker {
  public:
    Checker() {
        for (const auto& [name, value] : kConstants) {
            (void)m_analyser.setConstant(name.c_str(), value);
        }
        (void)m_analyser.attachSection(&m_cs);
    }

    // Runs text and checks what it left; false (with a note) on the first fault.
    void check(const std::wstring& text) {
        const int result = m_analyser.setDefinition(text.c_str());
        QvArray<ZEFTString> messages;
        m_analyser.getLastErrors(messages);
        ASSERT_EQ(result, messages.length());
        for (int s = 0; s < m_cs.numSections(); ++s) {
            for (int c = 0; c < m_cs.sectionAt(s)->numContours(); ++c) {
                for (const auto& v : pdltest::vertices(m_cs, s, c)) {
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.bulge));
                }
            }
        }
        QvDbMemoryFiler filer;
        ASSERT_EQ(m_cs.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        ZEFTCrossSection back;
        ASSERT_EQ(back.dwgInFields(&filer), Vstr::eOk);
        ASSERT_TRUE(back == m_cs);
        ++m_runs;
    }
    int runs() const { return m_runs; }

  private:
    ZEFTCrossSection m_cs;
    ZEFTPDLAnalyser m_analyser;
    int m_runs = 0;
};

const std::vector<std::wstring> kVocabulary = {
    L"var", L"if", L"else", L"for", L"do", L"while", L"return", L"end", L"main", L"f", L"g",
    L"x", L"y", L"db.H", L"db.B", L"M_PI", L"hole", L"CCW", L"CW", L"rad", L"StartGroup",
    L"StartContour", L"LineTo", L"ArcTo", L"Circle", L"Point", L"DimLine", L"Axis", L"Sum",
    L"sin", L"sqrt", L"int", L"atan2", L"0", L"1", L"2.5", L"-3", L"1e999", L"1.0e999",
    L"0x7FFFFFFFFFFFFFFFFFFF", L"99999999999999999999", L"0.0", L"\"t\"", L"\"abc\"", L"'A'",
    L"(", L")", L"{", L"}", L";", L",", L"=", L"==", L"<", L"<=", L">>", L"<<", L"+", L"-",
    L"*", L"/", L"%", L"!=", L"^", L"!", L"/* c */", L"\n", L" ", L"#", L".", L"_", L"'",
    L"\"", L"/*", L"\r\n", L"\t", L"\x1a"};

}  // namespace

TEST(PdlFuzz, RandomBytes) {
    Checker checker;
    std::mt19937 rng(1234567);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> narrow(1, 127);
    std::uniform_int_distribution<int> wide(1, 0xFFFF);
    for (int i = 0; i < 20000; ++i) {
        std::wstring text(static_cast<std::size_t>(length(rng)), L' ');
        for (wchar_t& c : text) {
            c = static_cast<wchar_t>((rng() % 8 == 0) ? wide(rng) : narrow(rng));
        }
        ASSERT_NO_FATAL_FAILURE(checker.check(text)) << i;
    }
    EXPECT_EQ(checker.runs(), 20000);
}

TEST(PdlFuzz, TokenSoups) {
    Checker checker;
    std::mt19937 rng(7654321);
    std::uniform_int_distribution<std::size_t> pick(0, kVocabulary.size() - 1);
    std::uniform_int_distribution<int> count(1, 40);
    for (int i = 0; i < 4000; ++i) {
        std::wstring text;
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            text += kVocabulary[pick(rng)];
            text += L' ';
        }
        ASSERT_NO_FATAL_FAILURE(checker.check(text)) << i;
    }
}

TEST(PdlFuzz, MutatedShippedScripts) {
    const std::vector<std::wstring> scripts = shippedScripts();
    ASSERT_GE(scripts.size(), 10u);
    Checker checker;
    std::mt19937 rng(2468);
    std::uniform_int_distribution<std::size_t> pick(0, kVocabulary.size() - 1);
    for (int i = 0; i < 2000; ++i) {
        std::wstring text = scripts[static_cast<std::size_t>(i) % scripts.size()];
        const int mutations = 1 + static_cast<int>(rng() % 4);
        for (int m = 0; m < mutations && !text.empty(); ++m) {
            const std::size_t at = rng() % text.size();
            const std::size_t span = 1 + rng() % 12;
            switch (rng() % 5) {
            case 0:
                text.erase(at, span);
                break;
            case 1:
                text.insert(at, text.substr(at, span));
                break;
            case 2:
                text.insert(at, kVocabulary[pick(rng)]);
                break;
            case 3:
                text[at] = static_cast<wchar_t>(1 + rng() % 127);
                break;
            default:
                text.resize(at);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(checker.check(text)) << i;
    }
}

TEST(PdlFuzz, HostileShapes) {
    Checker checker;
    std::wstring locals = L"main() {";
    for (int i = 0; i < 200; ++i) {
        locals += L" var v" + std::to_wstring(i) + L";";
    }
    locals += L" }";
    const std::vector<std::wstring> cases = {
        std::wstring(100000, L'('),
        std::wstring(100000, L'{'),
        L"var x; x = " + std::wstring(50000, L'-') + L"1;",
        L"while (1) { }",
        L"do { } while (1);",
        L"var i; for (i = 0; 1; i = i + 1) { }",
        L"f() { f(); }\nmain() { f(); }",
        L"f(n) { return f(n + 1); }\nmain() { Point(f(0), 0); }",
        L"g(a, b, c) { return a; }\nmain() { g(1); }",
        locals,
        L"LineTo(1.0e308 * 10, 0);",
        L"ArcTo(1, 1, 0.0 / 0);",
        L"Point(1.0e999 - 1.0e999, 0);",
        L"var s; s = \"" + std::wstring(79, L'x') + L"\"; s = s + s + s; Point(s, 0);",
        L"LineTo(" + std::wstring(5000, L'9') + L", 0);",
        L"/* never closed",
        L"var t; t = \"never closed",
        std::wstring(3000, L'#'),
        L"Circle(0, 0, 1)" + std::wstring(1000, L')'),
        L"StartContour(0, 0, hole); StartContour(0, 0, hole); Circle(0, 0, 1); LineTo(1, 1);",
    };
    for (const std::wstring& text : cases) {
        ASSERT_NO_FATAL_FAILURE(checker.check(text)) << std::string(text.begin(), text.begin() + std::min<std::size_t>(text.size(), 40));
    }
}
