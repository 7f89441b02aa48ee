// Module loading through the dynamic linker, with the test modules built next to this program:
// qvrxtest_alpha.qdx reports its messages, qvrxtest_beta.qrx does the same and loads alpha from
// its initialisation, qvrxtest_failing.qrx fails its initialisation.

#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>

#include <testing/commandline.h>
#include <testing/modules.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const wchar_t* const kAlpha = L"qvrxtest_alpha.qdx";
const wchar_t* const kBeta = L"qvrxtest_beta.qrx";
const wchar_t* const kFailing = L"qvrxtest_failing.qrx";

fs::path programFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::wstring bracket(const wchar_t* module, const wchar_t* text) {
    return std::wstring(L"[") + module + L"] " + text;
}

// Whether the file is mapped in this process.
bool isMapped(const wchar_t* fileName) {
    const std::string path = (programFolder() / qvutToUtf8(fileName)).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

QvDbDatabase* fakeDatabase(int& storage) {
    // The modules only pass the pointer on; no database is needed.
    return reinterpret_cast<QvDbDatabase*>(&storage);
}

// A folder of its own for tests that move modules around.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qvrxtestXXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& path() const { return m_path; }
    std::wstring wide() const { return qvutFromUtf8(m_path.string()); }

  private:
    fs::path m_path;
};

class DynamicLinkerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        qvrxUnloadAllModules();
        qvrxSetModuleFolder(nullptr);
        unsetenv("VANTIX_MODULE_PATH");
        unsetenv("QVRXTEST_REFUSE_UNLOAD");
        EXPECT_TRUE(linker().loadedModules().empty());
    }

    QvRxDynamicLinker& linker() { return *qvrxDynamicLinker(); }

    vxtest::CommandLine m_out;
};

TEST_F(DynamicLinkerTest, LoadInitialisesAndUnloadFinalises) {
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_alpha", true, false));
    EXPECT_TRUE(m_out.printedInOrder({L"\n[qvrxtest_alpha.qdx] Initialization...\n",
                                      L"\n[qvrxtest_alpha.qdx] Initialization done in "}));
    EXPECT_TRUE(linker().isModuleLoaded(kAlpha));
    EXPECT_EQ(linker().loadedModules(), std::vector<std::wstring>{kAlpha});
    EXPECT_TRUE(isMapped(kAlpha));
    // What the module registered in its initialisation.
    EXPECT_NE(qvrxFindClass(L"QvRxTestClass.qvrxtest_alpha.qdx"), nullptr);
    EXPECT_TRUE(qvrxServiceIsRegistered(L"QvRxTestService.qvrxtest_alpha.qdx"));

    m_out.clear();
    ASSERT_TRUE(qvrxUnloadModule(L"qvrxtest_alpha", false));
    EXPECT_TRUE(m_out.printedInOrder({L"\n[qvrxtest_alpha.qdx] Finalization...\n",
                                      L"\n[qvrxtest_alpha.qdx] Finalization done in "}));
    EXPECT_FALSE(linker().isModuleLoaded(kAlpha));
    EXPECT_FALSE(isMapped(kAlpha));
    EXPECT_EQ(qvrxFindClass(L"QvRxTestClass.qvrxtest_alpha.qdx"), nullptr);
    EXPECT_FALSE(qvrxServiceIsRegistered(L"QvRxTestService.qvrxtest_alpha.qdx"));
}

class ModuleNameTest : public DynamicLinkerTest,
                       public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(ModuleNameTest, FindsTheFile) {
    std::wstring name = GetParam();
    if (name == L"<path>")
        name = qvutFromUtf8((programFolder() / "qvrxtest_alpha.qdx").string());
    ASSERT_TRUE(qvrxLoadModule(name.c_str(), true, false)) << m_out.utf8();
    EXPECT_EQ(linker().loadedModules(), std::vector<std::wstring>{kAlpha});
    EXPECT_TRUE(m_out.printed(L"[qvrxtest_alpha.qdx] Initialization..."));
    EXPECT_TRUE(linker().isModuleLoaded(name.c_str()));
    EXPECT_TRUE(qvrxUnloadModule(name.c_str(), false));
}

INSTANTIATE_TEST_SUITE_P(Names, ModuleNameTest,
                         ::testing::Values(L"qvrxtest_alpha", L"qvrxtest_alpha.qdx",
                                           L"QVRXTEST_ALPHA.QDX", L"QvRxTest_Alpha", L"<path>"));

TEST_F(DynamicLinkerTest, NameWithoutExtensionTriesQrxAfterQdx) {
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_beta", true, false));
    EXPECT_TRUE(linker().isModuleLoaded(kBeta));
    EXPECT_EQ(linker().modulePath(L"qvrxtest_beta"),
              qvutFromUtf8((programFolder() / "qvrxtest_beta.qrx").string()));
}

TEST_F(DynamicLinkerTest, SecondLoadCountsAReference) {
    ASSERT_TRUE(qvrxLoadModule(kAlpha, true, false));
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_alpha", true, false));
    EXPECT_EQ(m_out.count(L"Initialization..."), 1);
    EXPECT_EQ(linker().loadedModules().size(), 1u);

    EXPECT_TRUE(qvrxUnloadModule(kAlpha, false));
    EXPECT_TRUE(linker().isModuleLoaded(kAlpha));
    EXPECT_TRUE(m_out.notPrinted(L"Finalization"));
    EXPECT_TRUE(qvrxUnloadModule(kAlpha, false));
    EXPECT_FALSE(linker().isModuleLoaded(kAlpha));
    EXPECT_EQ(m_out.count(L"Finalization..."), 1);
    EXPECT_FALSE(qvrxUnloadModule(kAlpha, false));
    EXPECT_NE(linker().lastError().find(L"not loaded"), std::wstring::npos);
}

TEST_F(DynamicLinkerTest, NestedLoadFromInitialisation) {
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_beta", true, false));
    EXPECT_TRUE(m_out.printedInOrder(
        {bracket(kBeta, L"Initialization..."), bracket(kAlpha, L"Initialization..."),
         bracket(kAlpha, L"Initialization done"), bracket(kBeta, L"Initialization done")}));
    // Alpha finished first, so it comes first.
    EXPECT_EQ(linker().loadedModules(), (std::vector<std::wstring>{kAlpha, kBeta}));

    m_out.clear();
    ASSERT_TRUE(qvrxUnloadModule(kBeta, false));
    EXPECT_TRUE(m_out.printedInOrder(
        {bracket(kBeta, L"Finalization..."), bracket(kAlpha, L"Finalization..."),
         bracket(kAlpha, L"Finalization done"), bracket(kBeta, L"Finalization done")}));
    EXPECT_TRUE(linker().loadedModules().empty());
}

struct UnloadOrderCase {
    const char* what;
    std::vector<const wchar_t*> loads;
    std::vector<std::wstring> loadOrder;
    std::vector<std::wstring> finalizations;
};

class UnloadOrderTest : public DynamicLinkerTest,
                        public ::testing::WithParamInterface<UnloadOrderCase> {};

TEST_P(UnloadOrderTest, UnloadAllGoesBackwards) {
    const UnloadOrderCase& c = GetParam();
    for (const wchar_t* name : c.loads) ASSERT_TRUE(qvrxLoadModule(name, true, false)) << c.what;
    EXPECT_EQ(linker().loadedModules(), c.loadOrder) << c.what;
    m_out.clear();
    qvrxUnloadAllModules();
    EXPECT_TRUE(m_out.printedInOrder(c.finalizations)) << c.what;
    EXPECT_EQ(m_out.count(L"Finalization..."), static_cast<int>(c.finalizations.size())) << c.what;
    EXPECT_TRUE(linker().loadedModules().empty()) << c.what;
    EXPECT_FALSE(isMapped(kAlpha)) << c.what;
    EXPECT_FALSE(isMapped(kBeta)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Order, UnloadOrderTest,
    ::testing::Values(
        UnloadOrderCase{"alpha, then beta",
                        {L"qvrxtest_alpha", L"qvrxtest_beta"},
                        {kAlpha, kBeta},
                        {bracket(kBeta, L"Finalization..."), bracket(kAlpha, L"Finalization...")}},
        UnloadOrderCase{"beta loads alpha",
                        {L"qvrxtest_beta"},
                        {kAlpha, kBeta},
                        {bracket(kBeta, L"Finalization..."), bracket(kAlpha, L"Finalization...")}},
        UnloadOrderCase{
            "modeller between",
            {L"qvrxtest_alpha", L"OvkModeler50.qdx", L"qvrxtest_beta"},
            {kAlpha, L"OvkModeler50.qdx", kBeta},
            {bracket(kBeta, L"Finalization..."), bracket(kAlpha, L"Finalization...")}}));

TEST_F(DynamicLinkerTest, FailedInitialisationUnloadsAgain) {
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_failing", true, false));
    EXPECT_TRUE(m_out.printedInOrder(
        {bracket(kFailing, L"Initialization..."), bracket(kFailing, L"Finalization..."),
         L"\nUnable to load module qvrxtest_failing: initialization failed\n"}));
    EXPECT_FALSE(linker().isModuleLoaded(kFailing));
    EXPECT_TRUE(linker().loadedModules().empty());
    EXPECT_FALSE(isMapped(kFailing));
    // The module took back what it registered before failing.
    EXPECT_FALSE(qvrxServiceIsRegistered(L"QvRxTestService.failing"));
    EXPECT_EQ(linker().lastError(), L"initialization failed");
}

TEST_F(DynamicLinkerTest, QuietLoadReportsNothing) {
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_nosuch", false, false));
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_failing", false, false));
    EXPECT_TRUE(m_out.notPrinted(L"Unable to load module"));
    EXPECT_EQ(linker().lastError(), L"initialization failed");
}

TEST_F(DynamicLinkerTest, MissingModuleIsReported) {
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_nosuch", true, false));
    const std::wstring expected =
        L"\nUnable to load module qvrxtest_nosuch: no file "
        L"qvrxtest_nosuch.qdx or qvrxtest_nosuch.qrx in " +
        qvutFromUtf8(programFolder().string()) + L"\n";
    EXPECT_EQ(m_out.text(), expected);
    EXPECT_TRUE(linker().loadedModules().empty());

    m_out.clear();
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_nosuch.qrx", true, false));
    EXPECT_TRUE(
        m_out.printed(L"Unable to load module qvrxtest_nosuch.qrx: no file "
                      L"qvrxtest_nosuch.qrx in "));
}

TEST_F(DynamicLinkerTest, EmptyNameIsRefused) {
    EXPECT_FALSE(qvrxLoadModule(nullptr, true, false));
    EXPECT_FALSE(qvrxLoadModule(L"", true, false));
    EXPECT_EQ(m_out.count(L"Unable to load module : no module name given"), 2);
    EXPECT_FALSE(qvrxUnloadModule(nullptr, false));
    EXPECT_FALSE(qvrxUnloadModule(L"", false));
}

TEST_F(DynamicLinkerTest, FileThatIsNoSharedObjectIsReported) {
    TempFolder folder;
    std::ofstream(folder.path() / "broken.qdx") << "not a shared object";
    qvrxSetModuleFolder(folder.wide().c_str());
    EXPECT_FALSE(qvrxLoadModule(L"broken", true, false));
    EXPECT_TRUE(m_out.printed(L"Unable to load module broken: "));
    EXPECT_FALSE(linker().lastError().empty());
    EXPECT_FALSE(linker().isModuleLoaded(L"broken"));
}

TEST_F(DynamicLinkerTest, BuiltInModellerLoadsWithoutAFile) {
    for (const wchar_t* name : {L"OvkModeler50.qdx", L"ovkmodeler50"})
        EXPECT_TRUE(qvrxLoadModule(name, true, false));
    EXPECT_TRUE(m_out.text().empty()) << m_out.utf8();
    EXPECT_TRUE(linker().isModuleLoaded(L"OvkModeler50.qdx"));
    EXPECT_FALSE(linker().isApplicationLocked(L"OvkModeler50.qdx"));
    EXPECT_EQ(linker().loadedModules(), std::vector<std::wstring>{L"OvkModeler50.qdx"});
    EXPECT_TRUE(qvrxUnloadModule(L"OvkModeler50.qdx", false));
    EXPECT_TRUE(qvrxUnloadModule(L"OvkModeler50.qdx", true));
    EXPECT_FALSE(linker().isModuleLoaded(L"OvkModeler50.qdx"));
}

TEST_F(DynamicLinkerTest, FolderSetByTheTestReplacesTheProgramFolder) {
    TempFolder folder;
    fs::copy_file(programFolder() / "qvrxtest_alpha.qdx", folder.path() / "qvrxtest_gamma.qdx");
    qvrxSetModuleFolder(folder.wide().c_str());
    EXPECT_EQ(qvrxModuleFolders(), std::vector<std::wstring>{folder.wide()});
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_alpha", false, false));
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_gamma", true, false));
    EXPECT_TRUE(m_out.printed(L"[qvrxtest_gamma.qdx] Initialization..."));
    EXPECT_TRUE(qvrxUnloadModule(L"qvrxtest_gamma", false));

    qvrxSetModuleFolder(L"");
    EXPECT_EQ(qvrxModuleFolders(),
              std::vector<std::wstring>{qvutFromUtf8(programFolder().string())});
}

TEST_F(DynamicLinkerTest, EnvironmentListsTheFolders) {
    TempFolder first;
    TempFolder second;
    fs::copy_file(programFolder() / "qvrxtest_alpha.qdx", second.path() / "qvrxtest_gamma.qdx");
    const std::string list = first.path().string() + "::" + second.path().string();
    setenv("VANTIX_MODULE_PATH", list.c_str(), 1);
    EXPECT_EQ(qvrxModuleFolders(), (std::vector<std::wstring>{first.wide(), second.wide()}));
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_gamma", true, false)) << m_out.utf8();
    EXPECT_TRUE(m_out.printed(L"[qvrxtest_gamma.qdx] Initialization..."));
    EXPECT_FALSE(qvrxLoadModule(L"qvrxtest_beta", true, false));
    EXPECT_TRUE(
        m_out.printed(L"Unable to load module qvrxtest_beta: no file qvrxtest_beta.qdx or "
                      L"qvrxtest_beta.qrx in " +
                      first.wide() + L", " + second.wide()));
}

TEST_F(DynamicLinkerTest, DrawingMessagesGoToModulesInLoadOrder) {
    int storage[2] = {};
    QvDbDatabase* first = fakeDatabase(storage[0]);
    QvDbDatabase* second = fakeDatabase(storage[1]);
    ASSERT_TRUE(qvrxLoadModule(kAlpha, true, false));
    qvrxSendDrawingMessage(QvRx::kLoadDwgMsg, first);
    const std::wstring opened = qvutFormat(L"Drawing opened %p", first);
    EXPECT_TRUE(m_out.printed(bracket(kAlpha, opened.c_str())));

    // A module loaded while a drawing is open hears about it after its initialisation.
    m_out.clear();
    ASSERT_TRUE(qvrxLoadModule(kBeta, true, false));
    EXPECT_TRUE(m_out.printedInOrder(
        {bracket(kBeta, L"Initialization done"), bracket(kBeta, opened.c_str())}));
    EXPECT_EQ(m_out.count(L"Drawing opened"), 1);

    m_out.clear();
    qvrxSendDrawingMessage(QvRx::kLoadDwgMsg, second);
    qvrxSendDrawingMessage(QvRx::kUnloadDwgMsg, first);
    const std::wstring closed = qvutFormat(L"Drawing closed %p", first);
    EXPECT_TRUE(
        m_out.printedInOrder({bracket(kAlpha, qvutFormat(L"Drawing opened %p", second).c_str()),
                              bracket(kBeta, qvutFormat(L"Drawing opened %p", second).c_str()),
                              bracket(kAlpha, closed.c_str()), bracket(kBeta, closed.c_str())}));

    // Only the drawing still open is told to a later load.
    ASSERT_TRUE(qvrxUnloadModule(kBeta, false));
    ASSERT_TRUE(qvrxUnloadModule(kAlpha, false));
    m_out.clear();
    ASSERT_TRUE(qvrxLoadModule(kAlpha, true, false));
    EXPECT_EQ(m_out.count(L"Drawing opened"), 1);
    EXPECT_TRUE(m_out.printed(qvutFormat(L"Drawing opened %p", second)));
    qvrxSendDrawingMessage(QvRx::kUnloadDwgMsg, second);
}

TEST_F(DynamicLinkerTest, OnlyDrawingMessagesAreSentAsDrawingMessages) {
    int storage = 0;
    ASSERT_TRUE(qvrxLoadModule(kAlpha, true, false));
    m_out.clear();
    for (QvRx::AppMsgCode msg : {QvRx::kInitAppMsg, QvRx::kUnloadAppMsg, QvRx::kInitDialogMsg})
        qvrxSendDrawingMessage(msg, fakeDatabase(storage));
    EXPECT_TRUE(m_out.text().empty()) << m_out.utf8();
    EXPECT_TRUE(linker().isModuleLoaded(kAlpha));

    linker().sendAppMessage(QvRx::kInitDialogMsg, nullptr);
    EXPECT_TRUE(m_out.printed(bracket(kAlpha, L"Message 14")));
}

TEST_F(DynamicLinkerTest, LockedModuleRefusesTheUsersUnload) {
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_alpha", true, false));  // stays locked
    ASSERT_TRUE(qvrxLoadModule(L"qvrxtest_beta", true, false));   // unlocks itself
    EXPECT_TRUE(linker().isApplicationLocked(kAlpha));
    EXPECT_FALSE(linker().isApplicationLocked(kBeta));
    EXPECT_TRUE(linker().isAppMDIAware(kBeta));
    EXPECT_FALSE(linker().isAppMDIAware(kAlpha));

    EXPECT_FALSE(qvrxUnloadModule(kAlpha, true));
    EXPECT_NE(linker().lastError().find(L"locked"), std::wstring::npos);
    EXPECT_TRUE(qvrxUnloadModule(kBeta, true));
    EXPECT_TRUE(linker().isModuleLoaded(kAlpha));  // this test's own load is left
    EXPECT_TRUE(qvrxUnloadModule(kAlpha, false));
}

TEST_F(DynamicLinkerTest, ModuleThatRefusesToUnloadStaysLoaded) {
    setenv("QVRXTEST_REFUSE_UNLOAD", "qvrxtest_alpha.qdx", 1);
    ASSERT_TRUE(qvrxLoadModule(kAlpha, true, false));
    EXPECT_FALSE(qvrxUnloadModule(kAlpha, false));
    EXPECT_TRUE(m_out.printed(bracket(kAlpha, L"Finalization refused")));
    EXPECT_TRUE(linker().isModuleLoaded(kAlpha));
    unsetenv("QVRXTEST_REFUSE_UNLOAD");
    EXPECT_TRUE(qvrxUnloadModule(kAlpha, false));
    EXPECT_FALSE(isMapped(kAlpha));
}

TEST_F(DynamicLinkerTest, ApplicationIdsNameTheirModule) {
    EXPECT_EQ(linker().moduleFileName(nullptr), nullptr);
    int unknown = 0;
    EXPECT_FALSE(linker().registerAppMDIAware(&unknown));
    EXPECT_FALSE(linker().unlockApplication(&unknown));
    EXPECT_FALSE(linker().lockApplication(nullptr));
    EXPECT_FALSE(linker().isApplicationLocked(L"qvrxtest_nosuch"));
}

TEST_F(DynamicLinkerTest, HostLinkerWorksWithoutTheRegistryEntry) {
    QvRxObject* entry = qvrxSysRegistry()->remove(L"DynamicLinker");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(qvrxDynamicLinker(), nullptr);
    // The modules themselves need the entry; the modeller does not.
    EXPECT_TRUE(qvrxLoadModule(L"OvkModeler50.qdx", true, false));
    EXPECT_TRUE(qvrxUnloadModule(L"OvkModeler50.qdx", false));
    qvrxSysRegistry()->atPut(L"DynamicLinker", entry);
}

TEST_F(DynamicLinkerTest, LoadedModulesScope) {
    {
        vxtest::LoadedModules modules({L"qvrxtest_alpha", L"qvrxtest_beta"});
        EXPECT_TRUE(modules.allLoaded());
        EXPECT_EQ(linker().loadedModules(), (std::vector<std::wstring>{kAlpha, kBeta}));
    }
    EXPECT_TRUE(linker().loadedModules().empty());
    EXPECT_TRUE(m_out.printedInOrder(
        {bracket(kBeta, L"Finalization..."), bracket(kAlpha, L"Finalization...")}));
}

}  // namespace
