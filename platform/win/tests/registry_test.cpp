#include <win/registry.h>

#include "temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr const wchar_t* kDirs = L"Software\\Quorlin\\ZEFS\\2009\\Directories";

class RegistryTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return m_home.path() / "registry.txt"; }

    // Forgets what is in memory, so that the next access reads the file.
    void ReadAgain() { win::registry::SetHomeFolder(m_home.path()); }

    HKEY Create(HKEY root, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    LONG SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    // Reads a string value the way the modules do: ask the size, then fetch.
    std::wstring QueryString(HKEY root, const wchar_t* path, const wchar_t* name,
                             LONG* status = nullptr) {
        HKEY key = nullptr;
        LONG result = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
        std::wstring text;
        if (result == ERROR_SUCCESS) {
            DWORD type = 0;
            DWORD size = 0;
            result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
            if (result == ERROR_SUCCESS) {
                std::wstring buffer(size / sizeof(wchar_t), L'\0');
                result = RegQueryValueExW(key, name, nullptr, &type,
                                          reinterpret_cast<BYTE*>(buffer.data()), &size);
                EXPECT_EQ(type, REG_SZ);
                text = buffer.substr(0, buffer.find(L'\0'));
            }
            RegCloseKey(key);
        }
        if (status != nullptr) {
            *status = result;
        }
        return text;
    }

    TempFolder m_home;
    win::registry::ScopedHome m_scope{m_home.path()};
};

TEST_F(RegistryTest, StringsSurviveTheFileUnchanged) {
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"PATHBIN", L"C:\\Program Files\\Vantix\\bin\\"},
        {L"with spaces", L"  leading and trailing  "},
        {L"lines", L"first\nsecond\r\nthird\ttab"},
        {L"percent=equals", L"100% = %25 escaped"},
        {L"#hash", L"[not a key]"},
        {L"", L"default value"},
        {L"umlauts", L"Träger Ø 12 Стержень \U0001F3D7"},
        {L"empty", L""},
    };
    HKEY key = Create(HKEY_LOCAL_MACHINE, kDirs);
    for (const auto& [name, value] : cases) {
        ASSERT_EQ(SetString(key, name, value), ERROR_SUCCESS) << name;
    }
    RegCloseKey(key);

    ReadAgain();
    EXPECT_TRUE(win::registry::LoadProblems().empty());
    for (const auto& [name, value] : cases) {
        EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, kDirs, name), value) << name;
    }
    // The file stays readable: paths as written, one line per value.
    const std::string text = ReadFile(File());
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Quorlin\\ZEFS\\2009\\Directories]\n"),
              std::string::npos);
    EXPECT_NE(text.find("PATHBIN=sz:C:\\Program Files\\Vantix\\bin\\\n"), std::string::npos);
    EXPECT_NE(text.find("lines=sz:first%0asecond%0d%0athird%09tab\n"), std::string::npos);
}

TEST_F(RegistryTest, NumbersAndBytesSurviveTheFile) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Quorlin\\ZEFT2009");
    const DWORD dword = 0xFFFFFFFFu;
    const ULONGLONG qword = 0x0123456789ABCDEFull;
    const BYTE bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    const wchar_t unterminated[] = {L'a', L'b'};
    ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword),
                             sizeof dword),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Big", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&qword),
                             sizeof qword),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated),
                             sizeof unterminated),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Nothing", 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);

    ReadAgain();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quorlin\\ZEFT2009", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    struct Expected {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    const auto bytesOf = [](const auto& v) {
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        return std::vector<BYTE>(p, p + sizeof v);
    };
    const Expected expected[] = {{L"Count", REG_DWORD, bytesOf(dword)},
                                 {L"Big", REG_QWORD, bytesOf(qword)},
                                 {L"Blob", REG_BINARY, bytesOf(bytes)},
                                 {L"Raw", REG_SZ, bytesOf(unterminated)},
                                 {L"Nothing", REG_NONE, {}}};
    for (const Expected& e : expected) {
        DWORD type = 99;
        BYTE buffer[64] = {};
        DWORD size = sizeof buffer;
        ASSERT_EQ(RegQueryValueExW(key, e.name, nullptr, &type, buffer, &size), ERROR_SUCCESS)
            << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), e.data) << e.name;
    }
    RegCloseKey(key);
    EXPECT_EQ(win::registry::GetDword(HKEY_CURRENT_USER, L"Software\\Quorlin\\ZEFT2009", L"count"),
              dword);
}

TEST_F(RegistryTest, ReadsAHandWrittenFile) {
    WriteFile(File(),
              "# settings\r\n"
              "; another comment\r\n"
              "\r\n"
              "[HKLM\\SOFTWARE\\Norvane]\r\n"
              "CurProd=sz:VSTR%2031\r\n"
              "Level=dword:0x10\r\n"
              "[HKEY_CURRENT_USER\\Software\\Quorlin\\ZEFT2009]\n"
              "ZEFT_LANG=dword:7\n"
              "%23Strange%3Dname=expand_sz:%25HOME%25\\x\n");
    ReadAgain();
    EXPECT_TRUE(win::registry::LoadProblems().empty());
    EXPECT_EQ(win::registry::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane", L"CurProd"),
              L"VSTR 31");
    EXPECT_EQ(win::registry::GetDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane", L"Level"), 16u);
    EXPECT_EQ(
        win::registry::GetDword(HKEY_CURRENT_USER, L"Software\\Quorlin\\ZEFT2009", L"ZEFT_LANG"),
        7u);
    EXPECT_EQ(win::registry::GetString(HKEY_CURRENT_USER, L"Software\\Quorlin\\ZEFT2009",
                                       L"#Strange=name"),
              L"%HOME%\\x");
}

TEST_F(RegistryTest, KeysAndValuesIgnoreCaseButKeepIt) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFS");
    ASSERT_EQ(SetString(key, L"PathBin", L"/opt/bin"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, L"PATHBIN", L"/opt/bin2"), ERROR_SUCCESS);  // same value
    RegCloseKey(key);

    HKEY again = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QUORLIN\\zefs", 0, nullptr, 0,
                              KEY_READ, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);

    ReadAgain();
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, L"software\\QUORLIN\\Zefs", L"pathbin"),
              L"/opt/bin2");
    const std::string text = ReadFile(File());
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Quorlin\\ZEFS]\nPathBin=sz:/opt/bin2\n"),
              std::string::npos)
        << text;
}

TEST_F(RegistryTest, MissingKeysAndValuesAreReported) {
    HKEY key = reinterpret_cast<HKEY>(&key);  // must be cleared on failure
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDirs, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHCFG", L"/cfg"));
    LONG status = ERROR_SUCCESS;
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, kDirs, L"PATHRES", &status), L"");
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
    // The key is in the machine hive only.
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, kDirs, L"PATHCFG", &status), L"");
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHRES").has_value());
}

TEST_F(RegistryTest, QueryReportsSizeAndRefusesShortBuffers) {
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN", L"/opt/vantix"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDirs, 0, KEY_READ, &key), ERROR_SUCCESS);
    const DWORD needed = 12 * sizeof(wchar_t);

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"PATHBIN", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed);

    wchar_t small[4] = {};
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueExW(key, L"PATHBIN", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);

    EXPECT_EQ(RegQueryValueExW(key, L"PATHBIN", nullptr, nullptr, reinterpret_cast<BYTE*>(small),
                               nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesAreCheckedForAccessAndLife) {
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN", L"/bin"));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDirs, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(SetString(readOnly, L"PATHBIN", L"/elsewhere"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(readOnly, L"PATHBIN"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(readOnly, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN"), L"/bin");

    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(readOnly, L"PATHBIN", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFS\\2009\\Loaders");
    ASSERT_EQ(SetString(key, L"steel", L"1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"STEEL"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"steel"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFS\\2009"),
              ERROR_ACCESS_DENIED);  // it has sub-keys
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFS\\2009\\loaders"),
              ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, L"steel", L"1"), ERROR_KEY_DELETED);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFS\\2009\\Loaders"),
              ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(win::registry::DeleteTree(HKEY_LOCAL_MACHINE, L"Software"));
    ReadAgain();
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumeratesInNameOrder) {
    for (const wchar_t* name : {L"ZEFX", L"zefr", L"ZEFS"}) {
        ASSERT_TRUE(win::registry::SetDword(HKEY_LOCAL_MACHINE,
                                            std::wstring(L"Software\\Quorlin\\") + name, L"v", 1));
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Quorlin", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16];
        DWORD length = 16;
        const LONG status =
            RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, ERROR_SUCCESS);
        names.emplace_back(name, length);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"zefr", L"ZEFS", L"ZEFX"}));
    wchar_t tiny[2];
    DWORD length = 2;
    EXPECT_EQ(RegEnumKeyExW(key, 0, tiny, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ChangesReplaceTheFileAtOnce) {
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN", L"/bin"));
    const std::string before = ReadFile(File());
    for (const auto& entry : std::filesystem::directory_iterator(m_home.path())) {
        EXPECT_EQ(entry.path().filename(), "registry.txt");  // no temporary file left behind
    }

    // The temporary file cannot be made: the change is refused and undone, the file untouched.
    const auto temp = m_home.path() / ("registry.txt." + std::to_string(getpid()) + ".tmp");
    std::filesystem::create_directory(temp);
    EXPECT_FALSE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHCFG", L"/cfg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDirs, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, L"PATHRES", L"/res"), ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_FALSE(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHCFG").has_value());
    EXPECT_FALSE(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHRES").has_value());

    std::filesystem::remove(temp);
    EXPECT_EQ(SetString(key, L"PATHRES", L"/res"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(ReadFile(File()).find("PATHRES=sz:/res\n"), std::string::npos);
}

TEST_F(RegistryTest, SeesChangesMadeByOthers) {
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN", L"/first"));
    // Another process rewrites the file (through a rename, as this library does).
    WriteFile(m_home.path() / "other",
              "[HKEY_LOCAL_MACHINE\\" + std::string("Software\\Quorlin\\ZEFS\\2009\\Directories") +
                  "]\nPATHBIN=sz:/second\nPATHCFG=sz:/cfg\n");
    std::filesystem::rename(m_home.path() / "other", File());
    EXPECT_EQ(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHBIN"), L"/second");
    // Our next change keeps theirs.
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHRES", L"/res"));
    ReadAgain();
    EXPECT_EQ(win::registry::GetString(HKEY_LOCAL_MACHINE, kDirs, L"PATHCFG"), L"/cfg");
}

TEST_F(RegistryTest, BadLinesAreReportedAndProtectTheFile) {
    const std::string text =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorlin]\n"
        "good=sz:kept\n"
        "bad=float:1.5\n"
        "worse=dword:99999999999\n"
        "escape=sz:50%\n"
        "no equals sign\n"
        "[HKEY_NOWHERE\\X]\n"
        "orphan=sz:value under a bad key\n"
        "[HKEY_LOCAL_MACHINE\\A\\\\B]\n"
        "[HKEY_LOCAL_MACHINE\\unclosed\n";
    WriteFile(File(), text);
    ReadAgain();
    const std::vector<std::string> problems = win::registry::LoadProblems();
    ASSERT_EQ(problems.size(), 8u);
    EXPECT_EQ(problems[0], "registry.txt:3: unknown value type \"float\"");
    EXPECT_EQ(problems[1].rfind("registry.txt:4:", 0), 0u);
    EXPECT_EQ(problems[7].rfind("registry.txt:10:", 0), 0u);
    EXPECT_EQ(win::registry::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorlin", L"good"), L"kept");

    // Saving would drop the lines that could not be read: changes are refused instead.
    EXPECT_FALSE(win::registry::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorlin", L"new", L"x"));
    EXPECT_FALSE(win::registry::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorlin", L"new"));
    EXPECT_EQ(ReadFile(File()), text);
}

TEST(RegistryHome, ComesFromTheEnvironment) {
    const char* savedHome = std::getenv("HOME");
    const char* savedVantix = std::getenv("VANTIX_HOME");
    const std::string oldHome = savedHome != nullptr ? savedHome : "";
    const std::string oldVantix = savedVantix != nullptr ? savedVantix : "";
    TempFolder folder;

    win::registry::SetHomeFolder({});
    setenv("VANTIX_HOME", (folder.path() / "home").c_str(), 1);
    EXPECT_EQ(win::registry::FilePath(), folder.path() / "home" / "registry.txt");
    ASSERT_TRUE(win::registry::SetDword(HKEY_CURRENT_USER, L"Test", L"n", 5));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "home" / "registry.txt"));

    unsetenv("VANTIX_HOME");
    setenv("HOME", folder.path().c_str(), 1);
    EXPECT_EQ(win::registry::HomeFolder(), folder.path() / ".vantix");
    EXPECT_FALSE(win::registry::GetDword(HKEY_CURRENT_USER, L"Test", L"n").has_value());
    {
        win::registry::ScopedHome scope(folder.path() / "home");
        EXPECT_EQ(win::registry::GetDword(HKEY_CURRENT_USER, L"Test", L"n"), 5u);
    }
    EXPECT_EQ(win::registry::HomeFolder(), folder.path() / ".vantix");

    setenv("HOME", oldHome.c_str(), 1);
    if (savedVantix != nullptr) {
        setenv("VANTIX_HOME", oldVantix.c_str(), 1);
    }
}

}  // namespace
