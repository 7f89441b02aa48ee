#include <qvhost/dbdatabase.h>
#include <win/files.h>
#include <win/module.h>
#include <win/registry.h>

#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "jobsettings/appsetutils.h"
#include "jobsettings/context.h"

namespace {

namespace fs = std::filesystem;

class AppSetUtilsTest : public ::testing::Test {
  protected:
    AppSetUtilsTest()
        : m_folder(fs::temp_directory_path() /
                   ("jsa-utils-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count))),
          m_home((fs::create_directories(m_folder), m_folder)) {}
    ~AppSetUtilsTest() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The host's registry entries: product, release, language and what the language key holds.
    void InstallHost(HKEY hive, const std::wstring& product, const std::wstring& productName,
                     const std::wstring& location) {
        const std::wstring key = L"SOFTWARE\\Norvane";
        ASSERT_TRUE(win::registry::SetString(hive, key, L"CurProd", product));
        ASSERT_TRUE(win::registry::SetString(hive, key + L"\\" + product, L"CurVer", L"R17"));
        ASSERT_TRUE(
            win::registry::SetString(hive, key + L"\\" + product + L"\\R17", L"CurVer", L"409"));
        const std::wstring language = key + L"\\" + product + L"\\R17\\409";
        ASSERT_TRUE(
            win::registry::SetString(HKEY_LOCAL_MACHINE, language, L"ProductName", productName));
        if (!location.empty()) {
            ASSERT_TRUE(
                win::registry::SetString(HKEY_LOCAL_MACHINE, language, L"Location", location));
        }
    }

    static inline int s_count = 0;
    fs::path m_folder;
    win::registry::ScopedHome m_home;
};

TEST_F(AppSetUtilsTest, RegistryKeyPathsNeedRoomForTheWholeText) {
    using KeyPathFn = bool (*)(ZEFT::ZeftAppId, wchar_t*, int);
    struct Case {
        KeyPathFn fn;
        ZEFT::ZeftAppId id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {&ZeFTAppSetUtils::GetProductRegKeyPath, ZEFT::ZEFT_APP_STEEL, L"SOFTWARE\\Quorlin\\ZEFS"},
        {&ZeFTAppSetUtils::GetVersionRegKeyPath, ZEFT::ZEFT_APP_COMMON,
         L"SOFTWARE\\Quorlin\\ZEFT\\2009"},
        {&ZeFTAppSetUtils::GetLoadersRegKeyPath, ZEFT::ZEFT_APP_REINFORCEMENT,
         L"SOFTWARE\\Quorlin\\ZEFR\\2009\\Loaders"},
        {&ZeFTAppSetUtils::GetDirsRegKeyPath, ZEFT::ZEFT_APP_STEEL,
         L"SOFTWARE\\Quorlin\\ZEFS\\2009\\Directories"},
    };
    for (const Case& c : cases) {
        const int needed = static_cast<int>(std::wcslen(c.text)) + 1;
        wchar_t buffer[64];
        ASSERT_TRUE(c.fn(c.id, buffer, needed)) << ZEFTString(c.text);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_FALSE(c.fn(c.id, buffer, needed - 1)) << ZEFTString(c.text);
        EXPECT_FALSE(c.fn(static_cast<ZEFT::ZeftAppId>(1), buffer, 64));
    }
    EXPECT_EQ(ZeFTAppSetUtils::GetApplicationName(static_cast<ZEFT::ZeftAppId>(1)), nullptr);
    EXPECT_STREQ(ZeFTAppSetUtils::GetApplicationName(ZEFT::ZEFT_APP_REINFORCEMENT), L"ZEFR");
}

TEST_F(AppSetUtilsTest, CompletePathAddsOneBackslash) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {{L"", L""}, {L"C:\\host", L"C:\\host\\"}, {L"C:\\host\\", L"C:\\host\\"}};
    for (const Case& c : cases) {
        ZEFTString path(c.in);
        EXPECT_EQ(ZeFTAppSetUtils::CompletePath(path), c.out);
        EXPECT_EQ(path, c.out);
    }
}

TEST_F(AppSetUtilsTest, HostNotInstalled) {
    ZEFTString text;
    ZEFTString key(L"untouched");
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrVersion(text, key), 0);
    EXPECT_EQ(text, L"- - -");
    EXPECT_EQ(key, L"untouched");
    EXPECT_EQ(ZeFTAppSetUtils::GetSupportPath(), L"");
    EXPECT_EQ(ZeFTAppSetUtils::GetPatFilePath(), L"");
    EXPECT_EQ(ZeFTAppSetUtils::GetExVstrVersion(), EXVSTR_UNKNOWN);
}

TEST_F(AppSetUtilsTest, HostFoundByHive) {
    struct Case {
        HKEY hive;
        const wchar_t* product;
        int code;
        const wchar_t* support;
    };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, L"Vestra", 1, L"C:\\Vestra\\Support"},
        {HKEY_LOCAL_MACHINE, ZeFTAppSetUtils::kLightEditionProduct, 2, L"C:\\Vestra\\Support"},
        {HKEY_CURRENT_USER, L"Vestra", 3, L"C:\\Vestra\\UserDataCache\\Support"},
        {HKEY_CURRENT_USER, ZeFTAppSetUtils::kLightEditionProduct, 4,
         L"C:\\Vestra\\UserDataCache\\Support"},
    };
    for (const Case& c : cases) {
        static_cast<void>(win::registry::DeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane"));
        static_cast<void>(win::registry::DeleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\Norvane"));
        InstallHost(c.hive, c.product, L"Vestra 2008", L"C:\\Vestra");
        ZEFTString text;
        ZEFTString key;
        EXPECT_EQ(ZeFTAppSetUtils::GetVstrVersion(text, key), c.code) << ZEFTString(c.product);
        EXPECT_EQ(text, L"Vestra 2008");
        EXPECT_EQ(key, ZEFTString(L"SOFTWARE\\Norvane\\") + c.product + L"\\R17\\409");
        EXPECT_EQ(ZeFTAppSetUtils::GetSupportPath(), c.support);
        EXPECT_EQ(ZeFTAppSetUtils::GetPatFilePath(), ZEFTString(c.support) + L"\\vstriso.pat");
    }
}

TEST_F(AppSetUtilsTest, MissingReleaseOrLanguageIsNamed) {
    ASSERT_TRUE(
        win::registry::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane", L"CurProd", L"Vestra"));
    ZEFTString text;
    ZEFTString key;
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrVersion(text, key), 0);
    EXPECT_EQ(text, L"Vestra v???");
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane\\Vestra",
                                         L"CurVer", L"R17"));
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrVersion(text, key), 0);
    EXPECT_EQ(text, L"Vestra lang???");
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Norvane\\Vestra\\R17",
                                         L"CurVer", L"409"));
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrVersion(text, key), 0);
    EXPECT_EQ(text, L"Vestra ???");
}

TEST_F(AppSetUtilsTest, LocationValueOrder) {
    InstallHost(HKEY_LOCAL_MACHINE, L"Vestra", L"Vestra 2007", L"");
    const ZEFTString key = L"SOFTWARE\\Norvane\\Vestra\\R17\\409";
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrPath(key, 1), L"");
    ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE, key.str(), L"Location", L"D:\\old"));
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrPath(key, 1), L"D:\\old\\");
    ASSERT_TRUE(
        win::registry::SetString(HKEY_LOCAL_MACHINE, key.str(), L"VstrLocation", L"D:\\new\\"));
    EXPECT_EQ(ZeFTAppSetUtils::GetVstrPath(key, 1), L"D:\\new\\");
}

TEST_F(AppSetUtilsTest, EditionAndReleaseCodes) {
    struct Case {
        const wchar_t* productName;
        eExVSTRVer code;
    };
    const Case cases[] = {
        {L"Vestra 2000", EXVSTR_2000},
        {L"Vestra LT 2004", EXVSTR_2004_LT},
        {L"Vestra Structures 2006", EXVSTR_2006_VERTICAL},
        {L"Vestra 2008", EXVSTR_2008},
        {L"Vestra 2009 Beta 2", EXVSTR_2009_BETA2},
        {L"Vestra 1999", EXVSTR_UNKNOWN},
    };
    for (const Case& c : cases) {
        InstallHost(HKEY_LOCAL_MACHINE, L"Vestra", c.productName, L"C:\\Vestra");
        EXPECT_EQ(ZeFTAppSetUtils::GetExVstrVersion(), c.code) << ZEFTString(c.productName);
    }
}

TEST_F(AppSetUtilsTest, ModulePathOfLoadedModules) {
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(ZeFTAppSetUtils::GetModulePath(L"jobsettings.qdx", path, MAX_PATH));
    EXPECT_EQ(fs::path(path).filename(), "jobsettings.qdx");
    EXPECT_FALSE(ZeFTAppSetUtils::GetModulePath(L"jobsettings.qdx", path, 4));  // cut off
    EXPECT_FALSE(ZeFTAppSetUtils::GetModulePath(L"", path, MAX_PATH));
    EXPECT_FALSE(ZeFTAppSetUtils::GetModulePath(L"never-loaded.qrx", path, MAX_PATH));
    EXPECT_TRUE(ZeFTAppSetUtils::RegsiterModule(ZEFT::ZEFT_APP_STEEL, L"steelobjects", true));
}

// The file of the compression library the host loads: a small shared object without
// dependencies of its own, copied into the binary folder under the names looked for.
fs::path CompressionLibrary() {
    fs::path found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/libz.so") != std::string::npos) {
                *static_cast<fs::path*>(data) = name;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

// Modules are loaded from the binary folder of the discipline in force.
class ModuleLoadingTest : public AppSetUtilsTest {
  protected:
    void SetUp() override {
        m_bin = m_folder / "bin";
        fs::create_directories(m_bin);
        ASSERT_TRUE(win::registry::SetString(HKEY_LOCAL_MACHINE,
                                             L"Software\\Quorlin\\ZEFR\\2009\\Directories",
                                             L"PATHBIN", m_bin.wstring()));
        m_library = CompressionLibrary();
        ASSERT_FALSE(m_library.empty());
        m_previous = qvdbHostApplicationServices()->workingDatabase();
        qvdbHostApplicationServices()->setWorkingDatabase(nullptr);  // reinforcement in force
    }
    void TearDown() override { qvdbHostApplicationServices()->setWorkingDatabase(m_previous); }

    void Install(const char* fileName) { fs::copy_file(m_library, m_bin / fileName); }

    fs::path m_bin;
    fs::path m_library;
    QvDbDatabase* m_previous = nullptr;
};

TEST_F(ModuleLoadingTest, ModuleTypeDecidesTheExtension) {
    Install("probe.qrx");
    Install("exact.name");
    ASSERT_EQ(ZEFTGetBinaryFolder().str(), m_bin.wstring());

    // One attempt with the extension of the type, no other.
    EXPECT_EQ(ZEFTLoadLibrary(L"probe", ZEFT::MODULE_QDX), nullptr);
    EXPECT_EQ(ZEFTLoadLibrary(L"probe", ZEFT::MODULE_SHARED_LIBRARY), nullptr);
    HINSTANCE byType = ZEFTLoadLibrary(L"probe", ZEFT::MODULE_QRX);
    ASSERT_NE(byType, nullptr);
    // Type 0: the name as given first, then the extensions in turn.
    HINSTANCE asNamed = ZEFTLoadLibrary(L"probe.qrx", ZEFT::MODULE_AS_NAMED);
    HINSTANCE byFallback = ZEFTLoadLibrary(L"probe", ZEFT::MODULE_AS_NAMED);
    EXPECT_EQ(asNamed, byType);
    EXPECT_EQ(byFallback, byType);
    HINSTANCE exact = ZEFTLoadLibrary(L"exact.name", ZEFT::MODULE_AS_NAMED);
    EXPECT_NE(exact, nullptr);
    EXPECT_EQ(ZEFTLoadLibrary(L"missing", ZEFT::MODULE_AS_NAMED), nullptr);

    // Found when loaded, whatever type is asked.
    EXPECT_EQ(ZEFTGetModuleHandle(L"probe", ZEFT::MODULE_QDX), byType);
    EXPECT_EQ(ZEFTGetModuleHandle(L"exact.name", ZEFT::MODULE_AS_NAMED), nullptr);

    for (HINSTANCE module : {byType, asNamed, byFallback, exact}) {
        FreeLibrary(module);
    }
    EXPECT_EQ(ZEFTGetModuleHandle(L"probe", ZEFT::MODULE_QRX), nullptr);
}

TEST_F(ModuleLoadingTest, DirectoryScopeMakesTheBinaryFolderCurrent) {
    wchar_t before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
    {
        ZEFTAppDirScope scope;
        wchar_t inside[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, inside), 0u);
        EXPECT_EQ(fs::path(inside), m_bin);
    }
    wchar_t after[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, after), 0u);
    EXPECT_STREQ(after, before);
}

TEST_F(ModuleLoadingTest, WithoutARegistryFolderTheModulesOwnFolderIsTheBinaryFolder) {
    ASSERT_TRUE(win::registry::DeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Quorlin\\ZEFR"));
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(ZeFTAppSetUtils::GetModulePath(L"jobsettings.qdx", path, MAX_PATH));
    EXPECT_EQ(fs::path(ZEFTGetBinaryFolder().str()), fs::path(path).parent_path());
    EXPECT_EQ(ZEFTGetVstrModule(), GetModuleHandleW(nullptr));
}

}  // namespace
