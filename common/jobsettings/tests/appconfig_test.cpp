#include <corelib/exception.h>
#include <qvhost/dbdatabase.h>
#include <win/module.h>
#include <win/registry.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "jobsettings/appconfig.h"
#include "jobsettings/context.h"

namespace {

namespace fs = std::filesystem;

// A private registry and folder tree for each test.
class TempHome {
  public:
    TempHome()
        : m_folder(fs::temp_directory_path() /
                   ("jsa-config-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count))),
          m_scope((fs::create_directories(m_folder), m_folder)) {}
    ~TempHome() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    const fs::path& Folder() const { return m_folder; }

    // A file (and its folders) below the home folder; returns its full path.
    fs::path Touch(const fs::path& relative) const {
        const fs::path path = m_folder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path;
    }

  private:
    static inline int s_count = 0;
    fs::path m_folder;
    win::registry::ScopedHome m_scope;
};

bool SetDirectory(const wchar_t* application, const wchar_t* valueName, const std::wstring& value) {
    return win::registry::SetString(
        HKEY_LOCAL_MACHINE,
        std::wstring(L"Software\\Quorlin\\") + application + L"\\2009\\Directories", valueName,
        value);
}

// A paths service that answers fixed folders, records what it was asked and fails on demand.
class RecordingPaths final : public com::Object<ISysnPathsApplication, ISysnPaths> {
  public:
    struct Script {
        std::vector<std::wstring> calls;
        std::map<long, std::wstring> folders;  // by path kind
        std::wstring foundPath;                // answer of the file search
        long foundIsFullPath = 0;
        std::wstring failIn;  // the operation that fails
    };

    explicit RecordingPaths(Script* script) : m_script(script) {}

    HRESULT GetPaths(ISysnPaths** paths) override {
        return Answer(L"GetPaths")
                   ? QueryInterface(com::IidOf<ISysnPaths>(), reinterpret_cast<void**>(paths))
                   : E_FAIL;
    }
    HRESULT Ticket(const wchar_t* version, const wchar_t* application, const wchar_t*,
                   BSTR* ticket) override {
        *ticket = SysAllocString(L"ticket-7");
        return Answer(std::wstring(L"Ticket ") + version + L" " + application) ? S_OK : E_FAIL;
    }
    HRESULT Confirm(const wchar_t* ticket) override {
        return Answer(std::wstring(L"Confirm ") + ticket) ? S_OK : E_FAIL;
    }
    HRESULT SetProductCode(long code) override {
        return Answer(L"SetProductCode " + std::to_wstring(code)) ? S_OK : E_FAIL;
    }
    HRESULT SetApplicationName(const wchar_t* application) override {
        return Answer(std::wstring(L"SetApplicationName ") + application) ? S_OK : E_FAIL;
    }
    HRESULT SetVersions(const wchar_t* version, const wchar_t* fileVersion, const wchar_t* build,
                        long release) override {
        return Answer(std::wstring(L"SetVersions ") + version + L" " + fileVersion + L" " + build +
                      L" " + std::to_wstring(release))
                   ? S_OK
                   : E_FAIL;
    }
    HRESULT End() override { return Answer(L"End") ? S_OK : E_FAIL; }

    HRESULT GetFolder(long type, long kind, const wchar_t*, BSTR* folder) override {
        if (!Answer(L"GetFolder " + std::to_wstring(type) + L" " + std::to_wstring(kind))) {
            return E_FAIL;
        }
        const auto found = m_script->folders.find(kind);
        *folder = SysAllocString(found != m_script->folders.end() ? found->second.c_str() : L"");
        return S_OK;
    }
    HRESULT FindDataFile(long type, const wchar_t* name, BSTR* path, long* isFullPath) override {
        if (!Answer(L"FindDataFile " + std::to_wstring(type) + L" " + name)) {
            return E_FAIL;
        }
        *path = SysAllocString(m_script->foundPath.c_str());
        *isFullPath = m_script->foundIsFullPath;
        return S_OK;
    }

  private:
    // Records the call; false when the script makes it fail.
    bool Answer(const std::wstring& call) {
        m_script->calls.push_back(call);
        return m_script->failIn.empty() || call.rfind(m_script->failIn, 0) != 0;
    }

    Script* m_script;
};

constexpr const wchar_t* kTestProgId = L"Test.RecordingPaths";

class AppConfigTest : public ::testing::Test {
  protected:
    AppConfigTest()
        : m_registration(kTestProgId, [this](REFIID iid, void** object) {
              com::Ptr<RecordingPaths> paths = com::Make<RecordingPaths>(&m_script);
              return paths->QueryInterface(iid, object);
          }) {}

    TempHome m_home;
    RecordingPaths::Script m_script;
    com::ScopedClassRegistration m_registration;
};

TEST_F(AppConfigTest, InitAnnouncesTheApplicationInOrder) {
    ZEFTSteelConfig steel;
    ASSERT_TRUE(steel.Init(kTestProgId));
    EXPECT_TRUE(steel.HasPathsService());
    const std::vector<std::wstring> expected{
        L"GetPaths",
        L"Ticket 2009 ZEFS",
        L"Confirm ticket-7",
        L"SetProductCode 3",
        L"SetApplicationName ZEFS",
        L"SetVersions 2009 2009 0 2206",
        L"End",
    };
    EXPECT_EQ(m_script.calls, expected);
}

TEST_F(AppConfigTest, ProductCodesPerDiscipline) {
    ZEFTReinforcementConfig reinf;
    ZEFTCommonConfig common;
    ZEFTFormworkConfig formwork;
    for (ZEFTAppSet* config : std::vector<ZEFTAppSet*>{&reinf, &common, &formwork}) {
        ASSERT_TRUE(config->Init(kTestProgId));
    }
    const std::vector<std::wstring> codes{L"SetProductCode 4", L"SetProductCode 6",
                                          L"SetProductCode 5"};
    std::vector<std::wstring> seen;
    for (const std::wstring& call : m_script.calls) {
        if (call.starts_with(L"SetProductCode")) {
            seen.push_back(call);
        }
    }
    EXPECT_EQ(seen, codes);
}

TEST_F(AppConfigTest, WithoutServiceRegistryFoldersStillWork) {
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHCFG", L"/opt/vantix/cfg"));
    ZEFTSteelConfig steel;
    EXPECT_FALSE(steel.Init(L"Nobody.Registered"));
    EXPECT_FALSE(steel.HasPathsService());
    EXPECT_STREQ(steel.GetAppPath(L"PATHCFG", 0), L"/opt/vantix/cfg");

    ZEFTString untouched(L"unchanged");
    steel.ExportDFT(untouched, 0);
    steel.ExportHLP(untouched, 0);
    EXPECT_EQ(untouched, L"unchanged");
}

TEST_F(AppConfigTest, ServiceFailingWhileAnnouncedThrows) {
    m_script.failIn = L"SetApplicationName";
    ZEFTSteelConfig steel;
    EXPECT_THROW(static_cast<void>(steel.Init(kTestProgId)), ZeFT::Exception);
}

TEST_F(AppConfigTest, ServiceFailingInAQueryThrowsToTheCaller) {
    ZEFTSteelConfig steel;
    ASSERT_TRUE(steel.Init(kTestProgId));
    m_script.failIn = L"GetFolder";
    ZEFTString folder;
    EXPECT_THROW(steel.ExportNOD(folder, 0), ZeFT::Exception);
}

TEST_F(AppConfigTest, ServiceFoldersByKindAndDataFileType) {
    m_script.folders = {{SYSN_PATH_DEFAULT_DATA, L"/data/default"},
                        {SYSN_PATH_USER_DATA, L"/data/user"},
                        {SYSN_PATH_HELP, L"/help"}};
    ZEFTSteelConfig steel;
    ASSERT_TRUE(steel.Init(kTestProgId));
    m_script.calls.clear();

    EXPECT_STREQ(steel.GetAppPath(L"PATHDATA", 13), L"/data/default");
    EXPECT_STREQ(steel.GetAppPath(L"PATHOBJSTEEL", 0), L"/data/default");
    EXPECT_STREQ(steel.GetPathDataUser(2), L"/data/user");
    EXPECT_STREQ(steel.GetPathDataOutput(), L"/data/user");
    ZEFTString help;
    steel.ExportHLP(help, 9);
    EXPECT_EQ(help, L"/help");
    const std::vector<std::wstring> expected{L"GetFolder 2068 5", L"GetFolder 269 5",
                                             L"GetFolder 259 6", L"GetFolder 263 6",
                                             L"GetFolder 0 10"};
    EXPECT_EQ(m_script.calls, expected);

    // An index that names no data-file type asks nothing and changes nothing.
    ZEFTString untouched(L"unchanged");
    steel.ExportDFT(untouched, 17);
    EXPECT_EQ(untouched, L"unchanged");
}

TEST_F(AppConfigTest, ReinforcementNamesAreRenamed) {
    ASSERT_TRUE(SetDirectory(L"ZEFR", L"PATHBIN", L"/opt/vantix/bin"));
    ASSERT_TRUE(SetDirectory(L"ZEFR", L"PATHRES", L"/opt/vantix/res"));
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHBIN", L"/opt/steel/bin"));
    ZEFTReinforcementConfig reinf;
    EXPECT_STREQ(reinf.GetAppPath(L"ZEFR_PAR_PATH_BIN", 0), L"/opt/vantix/bin");
    EXPECT_STREQ(reinf.GetAppPath(L"ZEFR_PAR_PATH_RES", 0), L"/opt/vantix/res");
    EXPECT_STREQ(reinf.GetAppPath(L"ZEFR_PAR_PATH_CFG", 0), L"");
    ZEFTSteelConfig steel;
    EXPECT_STREQ(steel.GetAppPath(L"ZEFR_PAR_PATH_BIN", 0), L"");  // only reinforcement renames
    EXPECT_STREQ(steel.GetAppPath(L"PATHBIN", 0), L"/opt/steel/bin");
}

TEST_F(AppConfigTest, RegistryValueTooLongForTheBufferReadsEmpty) {
    const std::wstring fits(129, L'a');
    const std::wstring tooLong(130, L'b');
    ASSERT_TRUE(SetDirectory(L"ZEFT", L"PATHRES", fits));
    ASSERT_TRUE(SetDirectory(L"ZEFT", L"PATHHELP", tooLong));
    ZEFTCommonConfig common;
    EXPECT_EQ(std::wstring(common.GetAppPath(L"PATHRES", 0)), fits);
    EXPECT_STREQ(common.GetAppPath(L"PATHHELP", 0), L"");
}

TEST_F(AppConfigTest, PathAndFileInsertsOneSeparator) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\cfg\\", L"C:\\cfg\\userlayers.txt"},
        {L"/etc/vantix/", L"/etc/vantix/userlayers.txt"},
        {L"C:\\cfg", L"C:\\cfg\\userlayers.txt"},
        {L"", L"\\userlayers.txt"},
    };
    ZEFTSteelConfig steel;
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHCFG", c.folder));
        EXPECT_STREQ(steel.GetPathAndFile(L"PATHCFG", L"userlayers.txt", 0), c.expected);
    }
}

TEST_F(AppConfigTest, OverLongComposedPathIsRefusedNotCut) {
    const std::wstring folder = L"/" + std::wstring(120, L'f');
    const std::wstring file(150, L'n');
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHCFG", folder));
    ZEFTSteelConfig steel;
    const ZEFTString full = steel.ComposePathAndFile(L"PATHCFG", file.c_str(), 0);
    EXPECT_EQ(full.str(), folder + L"\\" + file);
    EXPECT_STREQ(steel.GetPathAndFile(L"PATHCFG", file.c_str(), 0), L"");

    const std::wstring fitting(259 - folder.size() - 1, L'k');  // 259 characters in all
    EXPECT_EQ(std::wstring(steel.GetPathAndFile(L"PATHCFG", fitting.c_str(), 0)),
              folder + L"\\" + fitting);
}

TEST_F(AppConfigTest, SuccessiveComposedPathsShareOneBuffer) {
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHCFG", L"/cfg"));
    ZEFTSteelConfig steel;
    const wchar_t* first = steel.GetPathAndFile(L"PATHCFG", L"a.txt", 0);
    const wchar_t* second = steel.GetPathAndFile(L"PATHCFG", L"b.txt", 0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, L"/cfg\\b.txt");
}

TEST_F(AppConfigTest, DataFilesAreLookedForInOutputThenUserFolderThenBySearch) {
    const fs::path user = m_home.Folder() / "user";
    m_script.folders = {{SYSN_PATH_USER_DATA, user.wstring()}};
    m_script.foundPath = L"/found/profiles.mdb";
    m_script.foundIsFullPath = 1;
    ZEFTReinforcementConfig reinf;
    ASSERT_TRUE(reinf.Init(kTestProgId));

    // Nowhere: the file search answers the full path.
    EXPECT_STREQ(reinf.GetPathAndFile(L"ZEFR_PAR_PATH_DATA", L"profiles", 3),
                 L"/found/profiles.mdb");
    // In the user's folder (the output folder answers the same path kind here).
    m_home.Touch("user/profiles.mdb");
    EXPECT_EQ(std::wstring(reinf.GetPathAndFile(L"PATHDATA", L"profiles", 3)),
              user.wstring() + L"\\profiles");
    // A search that gives a folder only gets the file name appended.
    m_script.foundPath = L"/search";
    m_script.foundIsFullPath = 0;
    EXPECT_STREQ(reinf.GetPathAndFile(L"PATHDATA", L"bolts.mdb", 3), L"/search\\bolts.mdb");
}

TEST(AppConfigStaticTest, DataFileTypesOfIndexes) {
    struct Case {
        long index;
        long type;
    };
    const Case cases[] = {{0, 257},  {6, 263},  {12, 269}, {13, 2068}, {14, 1045},
                          {15, 270}, {16, 542}, {-1, -1},  {17, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZEFTAppSet::CFG2SYSN(c.index), c.type) << c.index;
    }
}

TEST_F(AppConfigTest, CatalogueDatabaseTestAddsTheExtensionOnce) {
    m_home.Touch("db/profiles.mdb");
    m_home.Touch("db/BOLTS.MDB");
    const std::wstring folder = (m_home.Folder() / "db").wstring();
    struct Case {
        std::wstring folder;
        const wchar_t* name;
        bool exists;
    };
    const Case cases[] = {
        {folder, L"profiles", true},     {folder + L"/", L"profiles", true},
        {folder, L"profiles.mdb", true}, {folder, L"BOLTS.MDB", true},
        {folder, L"bolts", true},  // names are matched without regard to case
        {folder, L"nuts", false},        {L"", L"profiles", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZEFTAppSet::IsDbaseFile(c.folder.c_str(), c.name), c.exists)
            << ZEFTString(c.name);
    }
}

// Folders answered by the module's own service end in "/", so callers join names to them.
std::wstring Folder(const fs::path& path) {
    return path.wstring() + L"/";
}

TEST(AppConfigDefaultServiceTest, CataloguesComeFromTheInstalledTreeAndOneUserFolder) {
    TempHome home;
    const fs::path installed = InstalledCatalogueFolder();
    EXPECT_EQ(installed, win::ProgramFolder().parent_path() / "share" / "vantix" / "catalogues");
    ZEFTSteelConfig steel;
    ZEFTReinforcementConfig reinf;
    ASSERT_TRUE(steel.Init());
    ASSERT_TRUE(reinf.Init());
    struct Case {
        long index;
        std::wstring expected;
    };
    const Case cases[] = {
        {0, Folder(installed)},
        {1, Folder(installed)},
        {3, Folder(installed)},
        {2, Folder(home.Folder() / "data" / "ZEFS")},  // not a catalogue
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(steel.GetAppPath(L"PATHDATA", c.index)), c.expected) << c.index;
    }
    EXPECT_EQ(std::wstring(steel.GetAppPath(L"PATHOBJSTEEL", 12)), Folder(installed / "objsteel"));
    // One user folder for every discipline and kind: a catalogue changed under one is seen by all.
    for (ZEFTAppSet* config :
         {static_cast<ZEFTAppSet*>(&steel), static_cast<ZEFTAppSet*>(&reinf)}) {
        for (long index : {0L, 1L, 3L, 12L}) {
            EXPECT_EQ(std::wstring(config->GetPathDataUser(index)), Folder(home.Folder() / "user"))
                << index;
        }
    }
    EXPECT_EQ(std::wstring(steel.GetPathDataOutput()),
              Folder(home.Folder() / "data" / "ZEFS" / "output"));
}

TEST(AppConfigDefaultServiceTest, RegistryValuesMoveTheFolders) {
    TempHome home;
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHDATA", L"/srv/catalogues"));
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHDATAUSER", L"\\home\\me\\catalogues\\"));
    ZEFTSteelConfig steel;
    ASSERT_TRUE(steel.Init());
    EXPECT_STREQ(steel.GetAppPath(L"PATHDATA", 0), L"/srv/catalogues/");
    EXPECT_STREQ(steel.GetAppPath(L"PATHDATA", 2), L"/srv/catalogues/");
    EXPECT_STREQ(steel.GetAppPath(L"PATHOBJSTEEL", 12), L"/srv/catalogues/objsteel/");
    EXPECT_STREQ(steel.GetPathDataUser(0), L"/home/me/catalogues/");  // no separator doubled

    // Another discipline keeps its defaults: the values belong to the discipline's key.
    ZEFTReinforcementConfig reinf;
    ASSERT_TRUE(reinf.Init());
    EXPECT_EQ(std::wstring(reinf.GetAppPath(L"PATHDATA", 0)), Folder(InstalledCatalogueFolder()));
}

TEST(AppConfigDefaultServiceTest, DataFilesAreFoundInTheUserFolderFirst) {
    TempHome home;
    ASSERT_TRUE(SetDirectory(L"ZEFS", L"PATHDATA", (home.Folder() / "installed").wstring()));
    ZEFTSteelConfig steel;
    ASSERT_TRUE(steel.Init());
    const fs::path installed = home.Touch("installed/ENpro.mdb");
    EXPECT_EQ(fs::path(steel.GetPathAndFile(L"PATHDATA", L"ENpro.mdb", 0)), installed);
    const fs::path user = home.Touch("user/ENpro.mdb");
    EXPECT_EQ(fs::path(steel.GetPathAndFile(L"PATHDATA", L"ENpro.mdb", 0)), user);
    // Not found anywhere: the installed folder is where it belongs.
    EXPECT_EQ(std::wstring(steel.GetPathAndFile(L"PATHDATA", L"Rmat.mdb", 1)),
              Folder(home.Folder() / "installed") + L"Rmat.mdb");
}

TEST(AppConfigAccessorTest, ConfigurationOfTheDisciplineInForce) {
    QvDbDatabase db;
    QvDbWorkingDatabaseScope working(&db);
    EXPECT_EQ(CFG(), REINF_CFG());  // nothing opened
    struct Case {
        ZEFTCONTEXT_TYPE context;
        ZEFTAppSet* expected;
    };
    const Case cases[] = {
        {ZEFTCONTEXT_REINF, REINF_CFG()},    {ZEFTCONTEXT_STEEL, STEEL_CFG()},
        {ZEFTCONTEXT_COMMON, COMMON_CFG()},  {static_cast<ZEFTCONTEXT_TYPE>(3), COMMON_CFG()},
        {ZEFTCONTEXT_FORMWORK, FORMW_CFG()},
    };
    for (const Case& c : cases) {
        ZEFTContext context(c.context, &db);
        EXPECT_EQ(CFG(), c.expected) << c.context;
        ASSERT_NE(CFG(), nullptr);
    }
    EXPECT_STREQ(STEEL_CFG()->GetApplicationName(), L"ZEFS");
    EXPECT_STREQ(FORMW_CFG()->GetApplicationVersion(), L"2009");
    EXPECT_STREQ(COMMON_CFG()->GetMenuName(), L"zeft048.mns");
    EXPECT_TRUE(REINF_CFG()->HasPathsService());  // the module's own service
}

}  // namespace
