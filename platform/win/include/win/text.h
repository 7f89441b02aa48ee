#pragma once
// Text functions of the Windows stand-in: conversion between wide strings and UTF-8 (the encoding
// of every file and command line on Linux) and the case mapping Windows uses for names.

#include <string>
#include <string_view>

namespace win {

// Invalid input never fails: malformed UTF-8 sequences and code points that are not Unicode scalar
// values (surrogates, values past U+10FFFF) become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// Simple one-to-one case mapping of Latin, Greek and Cyrillic letters; every other character is
// its own upper and lower case. It does not depend on the process locale.
wchar_t UpperChar(wchar_t c);
wchar_t LowerChar(wchar_t c);

// Compares as Windows compares registry and file names: both sides mapped to upper case.
// Returns <0, 0 or >0.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
std::wstring UpperCopy(std::wstring_view text);

// Orders names without regard to case, for maps keyed like the registry.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const {
        return CompareNoCase(a, b) < 0;
    }
};

}  // namespace win
