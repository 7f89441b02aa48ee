#include <win/files.h>
#include <win/system.h>
#include <win/text.h>

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::wstring Wide(const std::filesystem::path& path) {
    return win::WideFromUtf8(path.string());
}

std::wstring CurrentDirectory() {
    wchar_t buffer[1024];
    const DWORD length = GetCurrentDirectoryW(1024, buffer);
    return std::wstring(buffer, length);
}

TEST(CurrentDirectory, ScopeSetsAndRestores) {
    TempFolder folder;
    const std::wstring before = CurrentDirectory();
    {
        win::ScopedCurrentDirectory scope(folder.path());
        ASSERT_TRUE(scope.Changed());
        EXPECT_EQ(std::filesystem::path(CurrentDirectory()),
                  std::filesystem::canonical(folder.path()));
    }
    EXPECT_EQ(CurrentDirectory(), before);
    {
        win::ScopedCurrentDirectory scope(folder.path() / "missing");
        EXPECT_FALSE(scope.Changed());
        EXPECT_EQ(CurrentDirectory(), before);
    }
    EXPECT_EQ(CurrentDirectory(), before);
}

TEST(CurrentDirectory, WindowsCallsTakeBackslashesAndReportSizes) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "Sub");
    win::ScopedCurrentDirectory restore;

    std::wstring path = Wide(folder.path()) + L"\\sub";  // other case, Windows separator
    ASSERT_TRUE(SetCurrentDirectoryW(path.c_str()));
    const std::wstring now = CurrentDirectory();
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(folder.path() / "Sub"));

    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), now.size() + 1);
    wchar_t tiny[2];
    EXPECT_EQ(GetCurrentDirectoryW(2, tiny), now.size() + 1);

    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryW((Wide(folder.path()) + L"\\missing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CurrentDirectory(), now);
}

class FindFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"profiles.mdb", "Bolts.MDB", "materials.mdb.bak", "readme"}) {
            WriteFile(m_folder.path() / name, "x");
        }
        std::filesystem::create_directory(m_folder.path() / "Data");
    }

    std::vector<std::wstring> Find(const std::wstring& pattern) {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((Wide(m_folder.path()) + L"\\" + pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            names.emplace_back(data.cFileName);
        } while (FindNextFileW(find, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    }

    TempFolder m_folder;
};

TEST_F(FindFilesTest, MatchesWildcardsWithoutRegardToCase) {
    using Names = std::vector<std::wstring>;
    const std::pair<std::wstring, Names> cases[] = {
        {L"*.mdb", {L"Bolts.MDB", L"profiles.mdb"}},
        {L"PROFILES.MDB", {L"profiles.mdb"}},
        {L"?olts.mdb", {L"Bolts.MDB"}},
        {L"*.mdb*", {L"Bolts.MDB", L"materials.mdb.bak", L"profiles.mdb"}},
        {L"*.*",
         {L".", L"..", L"Bolts.MDB", L"Data", L"materials.mdb.bak", L"profiles.mdb", L"readme"}},
        {L"data", {L"Data"}},
        {L"*.dwg", {}},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(Find(pattern), expected) << win::Utf8FromWide(pattern);
    }
}

TEST_F(FindFilesTest, ReportsKindAndSize) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Wide(m_folder.path()) + L"/data").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(find);
    find = FindFirstFileW((Wide(m_folder.path()) + L"/readme").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    FindClose(find);
}

TEST_F(FindFilesTest, FailuresSayWhy) {
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW((Wide(m_folder.path()) + L"\\*.dwg").c_str(), &data),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW((Wide(m_folder.path()) + L"\\missing\\*").c_str(), &data),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    HANDLE find = FindFirstFileW((Wide(m_folder.path()) + L"\\readme").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(find));
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindFilesTest, FileExistsIgnoresCase) {
    EXPECT_TRUE(PathFileExistsW((Wide(m_folder.path()) + L"\\DATA\\..\\bolts.mdb").c_str()));
    EXPECT_TRUE(PathFileExistsW((Wide(m_folder.path()) + L"\\Profiles.MDB").c_str()));
    EXPECT_FALSE(PathFileExistsW((Wide(m_folder.path()) + L"\\profiles").c_str()));
    EXPECT_EQ(GetFileAttributesW((Wide(m_folder.path()) + L"\\missing").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((Wide(m_folder.path()) + L"\\data").c_str()),
              FILE_ATTRIBUTE_DIRECTORY);
}

mode_t ModeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

TEST(FileAttributes, ReadOnlyMeansNoWriteBitAtAll) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "Cat.mdb";
    WriteFile(file, "data");
    const std::pair<mode_t, bool> cases[] = {
        {0644, false}, {0444, true}, {0464, false}, {0446, false}, {0400, true}, {0000, true},
    };
    for (const auto& [mode, readOnly] : cases) {
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const DWORD attributes = GetFileAttributesW((Wide(folder.path()) + L"\\cat.MDB").c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, readOnly) << std::oct << mode;
    }
}

TEST(FileAttributes, SettingAndClearingReadOnlyKeepsTheOtherBits) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "Cat.mdb";
    WriteFile(file, "data");
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    const std::wstring name = Wide(folder.path()) + L"/CAT.mdb";

    const DWORD before = GetFileAttributesW(name.c_str());
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), before | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_NE(GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ModeOf(file), 0644u);
    // Restoring the attributes read first puts the file back as read-only as it was.
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(ReadFile(file), "data");

    SetLastError(0);
    EXPECT_FALSE(
        SetFileAttributesW((Wide(folder.path()) + L"/missing").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetFileAttributesW(name.c_str(), INVALID_FILE_ATTRIBUTES));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

class CopyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(m_folder.path() / "installed");
        std::filesystem::create_directory(m_folder.path() / "user");
        WriteFile(Source(), "delivered");
    }
    std::filesystem::path Source() const { return m_folder.path() / "installed" / "ENpro.mdb"; }
    std::filesystem::path Target() const { return m_folder.path() / "user" / "ENpro.mdb"; }
    std::wstring W(const std::filesystem::path& p) const { return Wide(p); }
    std::size_t FilesIn(const std::filesystem::path& folder) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    TempFolder m_folder;
};

TEST_F(CopyFileTest, CopiesBytesAndPermissions) {
    ASSERT_EQ(chmod(Source().c_str(), 0444), 0);
    ASSERT_TRUE(CopyFileW(W(Source()).c_str(), W(Target()).c_str(), TRUE));
    EXPECT_EQ(ReadFile(Target()), "delivered");
    EXPECT_EQ(ModeOf(Target()), 0444u);
    EXPECT_EQ(std::filesystem::last_write_time(Target()),
              std::filesystem::last_write_time(Source()));
    EXPECT_EQ(FilesIn(m_folder.path() / "user"), 1u);
}

TEST_F(CopyFileTest, NeverReplacesWhenAskedNotTo) {
    // The existing user file differs only in case: it is the same file to this platform.
    const std::filesystem::path existing = m_folder.path() / "user" / "enPRO.MDB";
    WriteFile(existing, "user's own");
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(W(Source()).c_str(), W(Target()).c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadFile(existing), "user's own");
    EXPECT_EQ(FilesIn(m_folder.path() / "user"), 1u);

    ASSERT_TRUE(CopyFileW(W(Source()).c_str(), W(Target()).c_str(), FALSE));
    EXPECT_EQ(ReadFile(existing), "delivered");
    EXPECT_EQ(FilesIn(m_folder.path() / "user"), 1u);
}

TEST_F(CopyFileTest, FailuresLeaveNothingBehind) {
    WriteFile(Target(), "kept");
    ASSERT_EQ(chmod(Target().c_str(), 0444), 0);
    struct Case {
        std::filesystem::path from;
        std::filesystem::path to;
        BOOL failIfExists;
        DWORD error;
    };
    const Case cases[] = {
        {m_folder.path() / "installed" / "missing.mdb", m_folder.path() / "user" / "x.mdb", FALSE,
         ERROR_FILE_NOT_FOUND},
        {Source(), m_folder.path() / "nofolder" / "x.mdb", FALSE, ERROR_PATH_NOT_FOUND},
        {Source(), Target(), FALSE, ERROR_ACCESS_DENIED},  // read-only target
        {m_folder.path() / "installed", m_folder.path() / "user" / "x.mdb", FALSE,
         ERROR_ACCESS_DENIED},  // a folder is not copied
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(CopyFileW(W(c.from).c_str(), W(c.to).c_str(), c.failIfExists)) << c.to;
        EXPECT_EQ(GetLastError(), c.error) << c.to;
    }
    EXPECT_EQ(ReadFile(Target()), "kept");
    EXPECT_EQ(FilesIn(m_folder.path() / "user"), 1u);
}

TEST_F(CopyFileTest, DeleteRefusesReadOnlyFiles) {
    ASSERT_EQ(chmod(Source().c_str(), 0444), 0);
    EXPECT_FALSE(DeleteFileW(W(Source()).c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::exists(Source()));
    ASSERT_TRUE(SetFileAttributesW(W(Source()).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW((Wide(m_folder.path()) + L"\\INSTALLED\\enpro.MDB").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Source()));
    EXPECT_FALSE(DeleteFileW(W(Source()).c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ResolvePath, ExactCaseFirstThenTheLeastName) {
    TempFolder folder;
    WriteFile(folder.path() / "enpro.mdb", "a");
    WriteFile(folder.path() / "ENPRO.MDB", "b");
    EXPECT_EQ(win::ResolvePath(Wide(folder.path() / "enpro.mdb")).filename(), "enpro.mdb");
    EXPECT_EQ(win::ResolvePath(Wide(folder.path() / "ENPRO.MDB")).filename(), "ENPRO.MDB");
    EXPECT_EQ(win::ResolvePath(Wide(folder.path() / "EnPro.mdb")).filename(), "ENPRO.MDB");
}

TEST(Wildcards, FollowWindowsRules) {
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        bool matches;
    };
    const Case cases[] = {
        {L"abc", L"abc", true},   {L"abc", L"ABC", true},   {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},   {L"abc", L"*", true},     {L"", L"*", true},
        {L"abc", L"*c", true},    {L"abcbc", L"*bc", true}, {L"abcbd", L"*bc", false},
        {L"a.b.c", L"*.c", true}, {L"noext", L"*.*", true}, {L"abc", L"a*b*c*", true},
        {L"abc", L"abcd", false}, {L"abcd", L"abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::MatchesWildcard(c.name, c.pattern), c.matches)
            << win::Utf8FromWide(c.name) << " ~ " << win::Utf8FromWide(c.pattern);
    }
}

TEST(TempPath, EndsWithASeparator) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(buffer[length - 1], L'/');
    EXPECT_TRUE(std::filesystem::is_directory(win::NativePath(buffer)));
}

}  // namespace
