#include "registry_tree.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace win::registry::detail {
namespace {

struct HiveNames {
    const wchar_t* name;
    const wchar_t* shortName;
};
constexpr HiveNames kHives[kHiveCount] = {{L"HKEY_CLASSES_ROOT", L"HKCR"},
                                          {L"HKEY_CURRENT_USER", L"HKCU"},
                                          {L"HKEY_LOCAL_MACHINE", L"HKLM"},
                                          {L"HKEY_USERS", L"HKU"}};

constexpr char kHexDigits[] = "0123456789abcdef";

enum class Field { KeyName, ValueName, Data };

// Percent escapes keep every line of the file one line and every field unambiguous, while the
// backslashes of Windows paths stay readable as they are.
std::string Escape(std::wstring_view text, Field field) {
    const std::string utf8 = Utf8FromWide(text);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        bool escape = c < 0x20 || c == 0x7F || c == '%';
        if (field == Field::ValueName) {
            escape = escape || c == '=' || (i == 0 && (c == '#' || c == ';' || c == '['));
        }
        if (field == Field::KeyName && c == '\\') {
            escape = true;  // cannot happen for names made through the API, kept safe anyway
        }
        if (escape) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Unescape(std::string_view text, std::wstring& out) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    out = WideFromUtf8(bytes);
    return true;
}

// A string value is written as text when its bytes are exactly one terminated wide string.
bool IsPlainString(const Value& value) {
    const std::size_t unit = sizeof(wchar_t);
    if (value.data.size() < unit || value.data.size() % unit != 0) {
        return false;
    }
    const std::size_t count = value.data.size() / unit;
    for (std::size_t i = 0; i < count; ++i) {
        wchar_t c;
        std::memcpy(&c, value.data.data() + i * unit, unit);
        if ((c == L'\0') != (i + 1 == count)) {
            return false;
        }
    }
    return true;
}

std::wstring PlainString(const Value& value) {
    std::wstring text(value.data.size() / sizeof(wchar_t) - 1, L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    return text;
}

template <typename T>
T LoadNumber(const std::vector<BYTE>& data) {
    T number{};
    std::memcpy(&number, data.data(), sizeof(T));
    return number;
}

template <typename T>
std::vector<BYTE> NumberBytes(T number) {
    std::vector<BYTE> data(sizeof(T));
    std::memcpy(data.data(), &number, sizeof(T));
    return data;
}

std::string DataText(const Value& value) {
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && IsPlainString(value)) {
        return (value.type == REG_SZ ? "sz:" : "expand_sz:") +
               Escape(PlainString(value), Field::Data);
    }
    if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
        return "dword:" + std::to_string(LoadNumber<DWORD>(value.data));
    }
    if (value.type == REG_QWORD && value.data.size() == sizeof(ULONGLONG)) {
        return "qword:" + std::to_string(LoadNumber<ULONGLONG>(value.data));
    }
    std::string text = "hex(" + std::to_string(value.type) + "):";
    for (BYTE b : value.data) {
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 0x0F];
    }
    return text;
}

template <typename T>
bool ParseNumber(std::string_view text, T& number) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number, base);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Reads "type:data" into the value; an empty text means success.
std::string ParseData(std::string_view text, Value& value) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return "value without type (expected name=type:data)";
    }
    const std::string_view type = text.substr(0, colon);
    const std::string_view data = text.substr(colon + 1);
    if (type == "sz" || type == "expand_sz") {
        std::wstring decoded;
        if (!Unescape(data, decoded)) {
            return "bad % escape in value data";
        }
        value.type = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
        value.data = StringBytes(decoded);
        return {};
    }
    if (type == "dword") {
        DWORD number = 0;
        if (!ParseNumber(data, number)) {
            return "dword value is not a 32-bit unsigned number";
        }
        value.type = REG_DWORD;
        value.data = NumberBytes(number);
        return {};
    }
    if (type == "qword") {
        ULONGLONG number = 0;
        if (!ParseNumber(data, number)) {
            return "qword value is not a 64-bit unsigned number";
        }
        value.type = REG_QWORD;
        value.data = NumberBytes(number);
        return {};
    }
    DWORD typeNumber = REG_BINARY;
    if (type != "hex") {
        if (type.size() < 6 || type.substr(0, 4) != "hex(" || type.back() != ')' ||
            !ParseNumber(type.substr(4, type.size() - 5), typeNumber)) {
            return "unknown value type \"" + std::string(type) + "\"";
        }
    }
    if (data.size() % 2 != 0) {
        return "hex data with an odd number of digits";
    }
    std::vector<BYTE> bytes;
    bytes.reserve(data.size() / 2);
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const int high = HexValue(data[i]);
        const int low = HexValue(data[i + 1]);
        if (high < 0 || low < 0) {
            return "hex data with a character that is not a hex digit";
        }
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
    }
    value.type = typeNumber;
    value.data = std::move(bytes);
    return {};
}

void WriteKey(const Key& key, const std::string& path, std::string& out) {
    // Keys with values, and empty leaves, need a line; the others are implied by their children.
    if (!key.values.empty() || key.subkeys.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const auto& [folded, value] : key.values) {
            out += Escape(value.name, Field::ValueName);
            out += '=';
            out += DataText(value);
            out += '\n';
        }
    }
    for (const auto& [folded, child] : key.subkeys) {
        WriteKey(*child, path + '\\' + Escape(child->name, Field::KeyName), out);
    }
}

}  // namespace

std::unique_ptr<Key> Key::Clone() const {
    auto copy = std::make_unique<Key>();
    copy->name = name;
    copy->values = values;
    for (const auto& [folded, child] : subkeys) {
        copy->subkeys.emplace(folded, child->Clone());
    }
    return copy;
}

Key* Key::Find(std::wstring_view childName) const {
    const auto it = subkeys.find(childName);
    return it == subkeys.end() ? nullptr : it->second.get();
}

Key* Key::Obtain(std::wstring_view childName, bool& created) {
    if (Key* child = Find(childName)) {
        created = false;
        return child;
    }
    auto child = std::make_unique<Key>();
    child->name = std::wstring(childName);
    created = true;
    return subkeys.emplace(child->name, std::move(child)).first->second.get();
}

Tree::Tree() {
    for (std::size_t i = 0; i < kHiveCount; ++i) {
        hives[i].name = kHives[i].name;
    }
}

Tree Tree::Clone() const {
    Tree copy;
    for (std::size_t i = 0; i < kHiveCount; ++i) {
        copy.hives[i] = std::move(*hives[i].Clone());
    }
    return copy;
}

int HiveIndex(HKEY key) {
    const auto value = reinterpret_cast<UINT_PTR>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kHiveCount) {
        return static_cast<int>(value - 0x80000000u);
    }
    return -1;
}

const wchar_t* HiveName(int index) {
    return kHives[index].name;
}

std::vector<std::wstring> SplitPath(std::wstring_view path) {
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) {
            end = path.size();
        }
        if (end > start) {
            names.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::vector<BYTE> StringBytes(std::wstring_view text) {
    std::vector<BYTE> data((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
    return data;
}

Tree Parse(std::string_view text, const std::string& fileLabel,
           std::vector<std::string>& problems) {
    Tree tree;
    Key* current = nullptr;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto problem = [&](const std::string& reason) {
            problems.push_back(fileLabel + ":" + std::to_string(lineNumber) + ": " + reason);
        };
        if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#' ||
            line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            current = nullptr;
            if (line.back() != ']' || line.size() < 2) {
                problem("key line without closing \"]\"");
                continue;
            }
            const std::string_view inner = line.substr(1, line.size() - 2);
            // Split before unescaping, so that an escaped backslash stays inside its name.
            std::vector<std::wstring> names;
            bool bad = false;
            std::size_t from = 0;
            while (from <= inner.size() && !bad) {
                std::size_t to = inner.find('\\', from);
                if (to == std::string_view::npos) {
                    to = inner.size();
                }
                std::wstring name;
                bad = to == from || !Unescape(inner.substr(from, to - from), name);
                names.push_back(std::move(name));
                from = to + 1;
            }
            if (bad) {
                problem("key path with an empty name or a bad % escape");
                continue;
            }
            int hive = -1;
            for (std::size_t i = 0; i < kHiveCount; ++i) {
                if (EqualNoCase(names[0], kHives[i].name) ||
                    EqualNoCase(names[0], kHives[i].shortName)) {
                    hive = static_cast<int>(i);
                }
            }
            if (hive < 0) {
                problem("key path does not start with a root such as HKEY_LOCAL_MACHINE");
                continue;
            }
            current = &tree.hives[static_cast<std::size_t>(hive)];
            for (std::size_t i = 1; i < names.size(); ++i) {
                bool created = false;
                current = current->Obtain(names[i], created);
            }
            continue;
        }
        if (current == nullptr) {
            problem("value outside a valid key");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("line is neither a key nor a value (expected name=type:data)");
            continue;
        }
        Value value;
        if (!Unescape(line.substr(0, equals), value.name)) {
            problem("bad % escape in value name");
            continue;
        }
        const std::string reason = ParseData(line.substr(equals + 1), value);
        if (!reason.empty()) {
            problem(reason);
            continue;
        }
        const std::wstring folded = value.name;
        current->values.insert_or_assign(folded, std::move(value));
    }
    return tree;
}

std::string Serialize(const Tree& tree) {
    std::string out =
        "# Vantix registry. \"[ROOT\\key\\...]\" opens a key; its values follow as "
        "name=type:data\n"
        "# with type sz, expand_sz, dword, qword or hex(N). \"%XX\" escapes a byte "
        "(%25 is \"%\").\n";
    for (const Key& hive : tree.hives) {
        for (const auto& [folded, child] : hive.subkeys) {
            WriteKey(*child,
                     Escape(hive.name, Field::KeyName) + '\\' + Escape(child->name, Field::KeyName),
                     out);
        }
        if (!hive.values.empty()) {
            out += '[' + Utf8FromWide(hive.name) + "]\n";
            for (const auto& [folded, value] : hive.values) {
                out += Escape(value.name, Field::ValueName) + '=' + DataText(value) + '\n';
            }
        }
    }
    return out;
}

}  // namespace win::registry::detail
