#pragma once
// The registry's contents in memory and their text form (internal to the Windows stand-in).

#include <win/registry.h>
#include <win/text.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::registry::detail {

struct Value {
    std::wstring name;  // as first written
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Key {
    std::wstring name;
    std::map<std::wstring, Value, LessNoCase> values;
    std::map<std::wstring, std::unique_ptr<Key>, LessNoCase> subkeys;

    std::unique_ptr<Key> Clone() const;
    Key* Find(std::wstring_view childName) const;
    // The child of that name, made when missing; created tells which.
    Key* Obtain(std::wstring_view childName, bool& created);
};

inline constexpr std::size_t kHiveCount = 4;

// Hive roots in the order of their predefined handles 0x80000000 to 0x80000003.
struct Tree {
    std::array<Key, kHiveCount> hives;

    Tree();
    Tree Clone() const;
};

// Index of a predefined root handle, or -1.
int HiveIndex(HKEY key);
const wchar_t* HiveName(int index);

// Splits "A\B\C" into its names; empty names (doubled or outer separators) are dropped.
std::vector<std::wstring> SplitPath(std::wstring_view path);

// Reads the text form into a tree; each line that cannot be understood adds one message and is
// skipped.
Tree Parse(std::string_view text, const std::string& fileLabel, std::vector<std::string>& problems);
std::string Serialize(const Tree& tree);

// Bytes of a REG_SZ value holding the text and its terminator.
std::vector<BYTE> StringBytes(std::wstring_view text);

}  // namespace win::registry::detail
