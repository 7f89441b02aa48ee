#include <win/files.h>
#include <win/module.h>
#include <win/system.h>
#include <win/text.h>

#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

constexpr const wchar_t* kModule = L"wintestmodule.qdx";

using AnswerFn = int (*)();
using TwiceFn = int (*)(int);

// Unloads whatever a test loaded, even when an expectation fails halfway.
class ModuleTest : public ::testing::Test {
  protected:
    HMODULE Load(const std::wstring& name) {
        HMODULE module = LoadLibraryW(name.c_str());
        if (module != nullptr) {
            m_loaded.push_back(module);
        }
        return module;
    }
    void Free(HMODULE module) {
        auto it = std::find(m_loaded.begin(), m_loaded.end(), module);
        ASSERT_NE(it, m_loaded.end());
        m_loaded.erase(it);
        EXPECT_TRUE(FreeLibrary(module));
    }
    void TearDown() override {
        for (HMODULE module : m_loaded) {
            FreeLibrary(module);
        }
    }

  private:
    std::vector<HMODULE> m_loaded;
};

std::wstring ModuleFileName(HMODULE module) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

TEST_F(ModuleTest, LoadsByNameFromTheBinaryFolderAndFindsExports) {
    HMODULE module = Load(kModule);
    ASSERT_NE(module, nullptr) << win::LastLoadError();

    auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(module, "wintest_answer"));
    auto twice = reinterpret_cast<TwiceFn>(GetProcAddress(module, "wintest_twice"));
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(twice(21), 42);

    EXPECT_EQ(GetProcAddress(module, "wintest_missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(UINT_PTR{3})), nullptr);

    const std::filesystem::path file = win::NativePath(ModuleFileName(module));
    EXPECT_EQ(file, win::ProgramFolder() / "wintestmodule.qdx");
    EXPECT_EQ(win::ModuleFromAddress(reinterpret_cast<const void*>(answer)), module);
}

TEST_F(ModuleTest, LoadsByPathWithBackslashes) {
    std::wstring path = win::NativePathText(
        win::WideFromUtf8((win::ProgramFolder() / "WinTestModule.QDX").string()));
    std::replace(path.begin(), path.end(), L'/', L'\\');
    HMODULE module = Load(path);
    ASSERT_NE(module, nullptr) << win::LastLoadError();
    EXPECT_EQ(module, GetModuleHandleW(kModule));  // the same module, counted twice
}

TEST_F(ModuleTest, MissingModulesGiveNull) {
    const std::wstring names[] = {L"no_such_module.qdx", L"/no/such/folder/x.qdx",
                                  L"..\\no_such\\module.qrx"};
    for (const std::wstring& name : names) {
        SetLastError(0);
        EXPECT_EQ(Load(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        EXPECT_FALSE(win::LastLoadError().empty());
    }
    EXPECT_EQ(GetModuleHandleW(L"no_such_module.qdx"), nullptr);
    EXPECT_EQ(Load(L""), nullptr);
}

TEST_F(ModuleTest, CountsReferencesLikeWindows) {
    EXPECT_EQ(GetModuleHandleW(kModule), nullptr);
    HMODULE first = Load(kModule);
    HMODULE second = Load(kModule);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetModuleHandleW(L"WINTESTMODULE.QDX"), first);  // no reference taken

    Free(second);
    EXPECT_EQ(GetModuleHandleW(kModule), first);
    Free(first);
    EXPECT_EQ(GetModuleHandleW(kModule), nullptr);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleTest, LoadsFromTheCurrentFolderWhenNotInTheBinaryFolder) {
    TempFolder folder;
    std::filesystem::copy_file(win::ProgramFolder() / "wintestmodule.qdx",
                               folder.path() / "copied.qrx");
    EXPECT_EQ(Load(L"copied.qrx"), nullptr);
    win::ScopedCurrentDirectory scope(folder.path());
    ASSERT_TRUE(scope.Changed());
    HMODULE module = Load(L"COPIED.qrx");
    ASSERT_NE(module, nullptr) << win::LastLoadError();
    EXPECT_EQ(win::NativePath(ModuleFileName(module)), folder.path() / "copied.qrx");
}

TEST_F(ModuleTest, ProgramAndFileNames) {
    EXPECT_EQ(win::NativePath(ModuleFileName(nullptr)), win::ProgramPath());
    EXPECT_TRUE(std::filesystem::is_regular_file(win::ProgramPath()));
    EXPECT_EQ(win::ProgramFolder(), win::ProgramPath().parent_path());

    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleW(win::WideFromUtf8(win::ProgramPath().filename().string()).c_str()),
              program);
    EXPECT_EQ(win::ModuleFromAddress(reinterpret_cast<const void*>(&ModuleFileName)), program);

    // A short buffer gets the start of the path, terminated, and the error.
    wchar_t small[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(small), ModuleFileName(nullptr).substr(0, 4));

    int notAModule = 0;
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&notAModule), small, 5), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
