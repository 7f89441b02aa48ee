// The module framework: the steps it runs for each host message, its class list and its module
// loader; first on a module object in this program, then on the test modules built next to it
// (corelibtest_module.qdx, which loads corelibtest_child.qdx), loaded by the host.

#include <corelib/exception.h>
#include <corelib/moqdxmodule.h>

#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxobject.h>

#include <testing/commandline.h>

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::wstring>;

const Steps kInitSteps = {L"InitApplication", L"RegisterModule",  L"InitializeMaps",
                          L"LoadModules",     L"RegisterClasses", L"RegisterClassServants",
                          L"RegisterServices"};
const Steps kUnloadSteps = {L"UnloadApplication", L"UnRegisterServices", L"UnRegisterClassServants",
                            L"UnRegisterClasses", L"UnLoadModules"};

// Logs its own destruction: kept by a class as a protocol extension, it shows when and in which
// order the class records are deleted.
class DeletionWitness : public QvRxObject {
  public:
    DeletionWitness(std::wstring name, Steps& log) : m_name(std::move(name)), m_log(log) {}
    ~DeletionWitness() override { m_log.push_back(m_name); }

  private:
    std::wstring m_name;
    Steps& m_log;
};

// Records every step the framework runs; one step may be told to fail or to throw.
class RecordingModule : public ZEFTMoQdxModule {
  public:
    Steps steps;
    std::wstring failStep;
    std::wstring throwStep;
    std::vector<QvDbDatabase*> drawings;
    // Classes RegisterClasses makes and appends, in this order.
    std::vector<std::wstring> classNames;

    bool InitApplication(void* appId) override {
        return Step(L"InitApplication") && ZEFTMoQdxModule::InitApplication(appId);
    }
    bool UnloadApplication(void* appId) override {
        return Step(L"UnloadApplication") && ZEFTMoQdxModule::UnloadApplication(appId);
    }
    bool RegisterModule(void* appId) override {
        return Step(L"RegisterModule") && ZEFTMoQdxModule::RegisterModule(appId);
    }
    void InitializeMaps() override { (void)Step(L"InitializeMaps"); }
    void LoadModules(void* appId) override {
        (void)Step(L"LoadModules");
        ZEFTMoQdxModule::LoadModules(appId);
    }
    void UnLoadModules(void* appId) override {
        (void)Step(L"UnLoadModules");
        ZEFTMoQdxModule::UnLoadModules(appId);
    }
    void RegisterClasses(void* appId) override {
        ZEFTMoQdxModule::RegisterClasses(appId);
        for (const std::wstring& name : classNames) {
            AppendClass(newQvRxClass(name.c_str(), L"QvRxObject"));
            (void)Step(L"RegisterClasses");
        }
        if (classNames.empty())
            (void)Step(L"RegisterClasses");
    }
    void UnRegisterClasses(void* appId) override {
        (void)Step(L"UnRegisterClasses");
        ZEFTMoQdxModule::UnRegisterClasses(appId);
    }
    void RegisterClassServants(void* appId) override {
        (void)Step(L"RegisterClassServants");
        ZEFTMoQdxModule::RegisterClassServants(appId);
    }
    void UnRegisterClassServants(void* appId) override {
        (void)Step(L"UnRegisterClassServants");
        ZEFTMoQdxModule::UnRegisterClassServants(appId);
    }
    bool RegisterServices(void* appId) override {
        return Step(L"RegisterServices") && ZEFTMoQdxModule::RegisterServices(appId);
    }
    void UnRegisterServices(void* appId) override {
        (void)Step(L"UnRegisterServices");
        ZEFTMoQdxModule::UnRegisterServices(appId);
    }
    bool OnLoadDwg(QvDbDatabase* db) override {
        drawings.push_back(db);
        return Step(L"OnLoadDwg") && ZEFTMoQdxModule::OnLoadDwg(db);
    }

  private:
    bool Step(const wchar_t* step) {
        // A step that runs more than once (RegisterClasses per class) is logged once.
        if (steps.empty() || steps.back() != step)
            steps.emplace_back(step);
        if (throwStep == step)
            throw ZeFT::Exception(std::wstring(step) + L" threw");
        return failStep != step;
    }
};

int g_appIdAnchor = 0;
void* const kAppId = &g_appIdAnchor;

TEST(ModuleFramework, Message1RunsTheInitialisationAndMessage2UndoesIt) {
    vxtest::CommandLine out;
    RecordingModule module;
    EXPECT_EQ(module.AppId(), nullptr);

    EXPECT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(module.steps, kInitSteps);
    EXPECT_EQ(module.AppId(), kAppId);
    // The host does not know this id, so there is no file name.
    EXPECT_STREQ(module.ModuleName(), L"");

    module.steps.clear();
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(module.steps, kUnloadSteps);
    // By default the framework prints nothing.
    EXPECT_EQ(out.text(), L"");
}

struct InitFailureCase {
    const wchar_t* failStep;
    Steps stepsRun;
};

class InitFailureTest : public ::testing::TestWithParam<InitFailureCase> {};

TEST_P(InitFailureTest, AFailedStepFailsTheMessageAndStopsTheSteps) {
    const InitFailureCase& c = GetParam();
    RecordingModule module;
    module.failStep = c.failStep;
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetError);
    EXPECT_EQ(module.steps, c.stepsRun);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InitFailureTest,
    ::testing::Values(InitFailureCase{L"InitApplication", {L"InitApplication"}},
                      InitFailureCase{L"RegisterModule", {L"InitApplication", L"RegisterModule"}},
                      InitFailureCase{L"RegisterServices", kInitSteps}));

TEST(ModuleFramework, AModuleThatRefusesUnloadFailsMessage2) {
    RecordingModule module;
    module.failStep = L"UnloadApplication";
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetError);
    EXPECT_EQ(module.steps, Steps{L"UnloadApplication"});
}

TEST(ModuleFramework, AnExceptionLeavesTheFrameworkAndMessage2UndoesWhatWasDone) {
    RecordingModule module;
    module.classNames = {L"CorelibUnit.Thrown"};
    module.throwStep = L"RegisterClasses";
    // The host's linker turns the exception into a failed load and then sends message 2.
    EXPECT_THROW(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), ZeFT::Exception);
    EXPECT_NE(qvrxFindClass(L"CorelibUnit.Thrown"), nullptr);
    EXPECT_EQ(module.ClassList().size(), 1u);

    module.throwStep.clear();
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(qvrxFindClass(L"CorelibUnit.Thrown"), nullptr);
    EXPECT_TRUE(module.ClassList().empty());
}

struct OtherMessageCase {
    int msg;
    bool drawingRefused;
    int answer;
    size_t drawingsSeen;
};

class OtherMessageTest : public ::testing::TestWithParam<OtherMessageCase> {};

TEST_P(OtherMessageTest, Answers) {
    const OtherMessageCase& c = GetParam();
    RecordingModule module;
    if (c.drawingRefused)
        module.failStep = L"OnLoadDwg";
    int storage = 0;
    auto* db = reinterpret_cast<QvDbDatabase*>(&storage);  // only passed on
    EXPECT_EQ(module.ProcessAppMsg(c.msg, db), c.answer);
    ASSERT_EQ(module.drawings.size(), c.drawingsSeen);
    if (c.drawingsSeen) {
        EXPECT_EQ(module.drawings.front(), db);
    }
    // None of these is an application message.
    EXPECT_EQ(module.AppId(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OtherMessageTest,
    ::testing::Values(OtherMessageCase{QvRx::kLoadDwgMsg, false, QvRx::kRetOK, 1},
                      OtherMessageCase{QvRx::kLoadDwgMsg, true, QvRx::kRetError, 1},
                      // The framework's own drawing-closed step does nothing and succeeds.
                      OtherMessageCase{QvRx::kUnloadDwgMsg, false, QvRx::kRetOK, 0},
                      OtherMessageCase{QvRx::kInitDialogMsg, false, QvRx::kRetOK, 0},
                      OtherMessageCase{QvRx::kNullMsg, false, QvRx::kRetOK, 0},
                      OtherMessageCase{-7, false, QvRx::kRetOK, 0}));

TEST(ModuleFramework, ClassListSkipsNullAndRepeatsAndDeletesLastFirst) {
    Steps deleted;
    RecordingModule module;
    module.classNames = {L"CorelibUnit.A", L"CorelibUnit.B", L"CorelibUnit.C"};
    ASSERT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetOK);
    std::vector<QvRxClass*> classes = module.ClassList();
    ASSERT_EQ(classes.size(), 3u);
    for (QvRxClass* cls : classes) {
        ASSERT_NE(cls, nullptr);
        delete cls->addX(QvRxObject::desc(), new DeletionWitness(cls->name(), deleted));
    }
    module.AppendClass(nullptr);
    module.AppendClass(classes[1]);
    EXPECT_EQ(module.ClassList(), classes);
    EXPECT_STREQ(classes[0]->name(), L"CorelibUnit.A");

    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(deleted, (Steps{L"CorelibUnit.C", L"CorelibUnit.B", L"CorelibUnit.A"}));
    EXPECT_TRUE(module.ClassList().empty());
    for (const wchar_t* name : {L"CorelibUnit.A", L"CorelibUnit.B", L"CorelibUnit.C"})
        EXPECT_EQ(qvrxFindClass(name), nullptr) << qvutToUtf8(name);

    // A second unload finds nothing left to delete.
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(deleted.size(), 3u);
}

TEST(ModuleFramework, AClassDeletedElsewhereIsNotDeletedAgain) {
    RecordingModule module;
    module.classNames = {L"CorelibUnit.Shared", L"CorelibUnit.Own"};
    ASSERT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetOK);
    // Another module that registered the same record removes it first.
    deleteQvRxClass(qvrxFindClass(L"CorelibUnit.Shared"));
    // Under AddressSanitizer a second delete of the record would stop the test.
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    EXPECT_EQ(qvrxFindClass(L"CorelibUnit.Own"), nullptr);
}

TEST(ModuleFramework, PrintsTheStartLinesOnlyWhenAsked) {
    class Printing : public ZEFTMoQdxModule {
      public:
        Printing() : ZEFTMoQdxModule(true) {}
        bool fail = false;
        bool RegisterServices(void*) override { return !fail; }
    } module;
    vxtest::CommandLine out;
    ASSERT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetOK);
    ASSERT_EQ(module.ProcessAppMsg(QvRx::kUnloadAppMsg, kAppId), QvRx::kRetOK);
    // An id the host does not know gives an empty file name.
    EXPECT_TRUE(
        out.printedInOrder({L"\n[] Initialization...\n", L"\n[] Initialization done in ", L" ms.\n",
                            L"\n[] Finalization...\n", L"\n[] Finalization done in ", L" ms.\n"}));

    out.clear();
    module.fail = true;
    EXPECT_EQ(module.ProcessAppMsg(QvRx::kInitAppMsg, kAppId), QvRx::kRetError);
    EXPECT_EQ(out.text(), L"\n[] Initialization...\n");
}

// ---- through the host ----

const wchar_t* const kModule = L"corelibtest_module.qdx";
const wchar_t* const kChild = L"corelibtest_child.qdx";

std::wstring Line(const wchar_t* module, const std::wstring& text) {
    return std::wstring(L"\n[") + module + L"] " + text;
}

std::wstring ClassName(const wchar_t* stem, const wchar_t* module) {
    return std::wstring(stem) + L"." + module;
}

std::wstring ServiceName(const wchar_t* module) {
    return std::wstring(L"CorelibTestService.") + module;
}

class LoadedFrameworkModuleTest : public ::testing::Test {
  protected:
    void TearDown() override {
        qvrxUnloadAllModules();
        unsetenv("CORELIBTEST_FAIL");
        unsetenv("CORELIBTEST_THROW");
        EXPECT_TRUE(qvrxDynamicLinker()->loadedModules().empty());
    }

    // Nothing of either module is left in the host.
    static void ExpectNothingRegistered() {
        for (const wchar_t* module : {kModule, kChild}) {
            EXPECT_EQ(qvrxFindClass(ClassName(L"CorelibTestBase", module).c_str()), nullptr);
            EXPECT_EQ(qvrxFindClass(ClassName(L"CorelibTestPart", module).c_str()), nullptr);
            EXPECT_FALSE(qvrxServiceIsRegistered(ServiceName(module).c_str()));
        }
    }

    vxtest::CommandLine m_out;
};

TEST_F(LoadedFrameworkModuleTest, LoadRunsTheStepsAndUnloadUndoesThemInReverse) {
    ASSERT_TRUE(qvrxLoadModule(L"corelibtest_module", true, false)) << m_out.utf8();
    EXPECT_TRUE(m_out.printedInOrder({
        Line(kModule, L"Initialization...\n"),
        Line(kModule, L"RegisterModule"),
        Line(kModule, L"InitializeMaps"),
        Line(kModule, L"LoadModules"),
        // The child, loaded through the framework's loader; the framework prints its lines.
        Line(kChild, L"Initialization...\n"),
        Line(kChild, L"RegisterModule"),
        Line(kChild, L"RegisterServices"),
        Line(kChild, L"Initialization done in "),
        Line(kModule, L"RegisterClasses"),
        Line(kModule, L"RegisterClassServants"),
        Line(kModule, L"RegisterServices"),
        Line(kModule, L"Initialization done in "),
    }));
    // Each start line once: the module's own lines are not repeated by the framework.
    EXPECT_EQ(m_out.count(L"Initialization..."), 2);
    EXPECT_EQ(m_out.count(L"Initialization done in "), 2);
    EXPECT_EQ(qvrxDynamicLinker()->loadedModules(), (std::vector<std::wstring>{kChild, kModule}));

    for (const wchar_t* module : {kModule, kChild}) {
        QvRxClass* base = qvrxFindClass(ClassName(L"CorelibTestBase", module).c_str());
        QvRxClass* part = qvrxFindClass(ClassName(L"CorelibTestPart", module).c_str());
        ASSERT_NE(base, nullptr);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isDerivedFrom(base));
        EXPECT_TRUE(qvrxServiceIsRegistered(ServiceName(module).c_str()));
    }

    m_out.clear();
    ASSERT_TRUE(qvrxUnloadModule(kModule, false));
    EXPECT_TRUE(m_out.printedInOrder({
        Line(kModule, L"Finalization...\n"),
        Line(kModule, L"UnRegisterServices"),
        Line(kModule, L"UnRegisterClassServants"),
        Line(kModule, L"UnRegisterClasses"),
        Line(kModule, L"UnLoadModules"),
        Line(kChild, L"Finalization...\n"),
        Line(kChild, L"UnLoadModules"),
        Line(kChild, L"Finalization done in "),
        Line(kModule, L"Finalization done in "),
    }));
    EXPECT_EQ(m_out.count(L"Finalization..."), 2);
    EXPECT_TRUE(m_out.notPrinted(L"class list not empty"));
    EXPECT_TRUE(qvrxDynamicLinker()->loadedModules().empty());
    ExpectNothingRegistered();

    // Loaded again, the module starts from scratch.
    m_out.clear();
    ASSERT_TRUE(qvrxLoadModule(kModule, true, false)) << m_out.utf8();
    EXPECT_NE(qvrxFindClass(ClassName(L"CorelibTestPart", kModule).c_str()), nullptr);
    EXPECT_EQ(qvrxDynamicLinker()->loadedModules(), (std::vector<std::wstring>{kChild, kModule}));
}

struct LoadFailureCase {
    const char* what;
    const char* variable;
    const char* value;
    bool loads;
    std::vector<std::wstring> printed;
    std::vector<std::wstring> notPrinted;
    std::vector<std::wstring> loadedAfter;
};

class LoadFailureTest : public LoadedFrameworkModuleTest,
                        public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailureTest, FailuresReachTheHostAndAreUndone) {
    const LoadFailureCase& c = GetParam();
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(qvrxLoadModule(kModule, true, false), c.loads) << c.what << "\n" << m_out.utf8();
    EXPECT_TRUE(m_out.printedInOrder(c.printed)) << c.what;
    for (const std::wstring& piece : c.notPrinted) EXPECT_TRUE(m_out.notPrinted(piece)) << c.what;
    EXPECT_EQ(qvrxDynamicLinker()->loadedModules(), c.loadedAfter) << c.what;
    if (!c.loads)
        ExpectNothingRegistered();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"the last step fails: everything done before is undone",
                        "CORELIBTEST_FAIL",
                        "corelibtest_module.qdx:RegisterServices",
                        false,
                        {Line(kModule, L"RegisterServices"), Line(kModule, L"Finalization...\n"),
                         Line(kModule, L"UnRegisterClasses"), Line(kChild, L"Finalization...\n"),
                         L"Unable to load module corelibtest_module.qdx: initialization failed"},
                        {Line(kModule, L"Initialization done")},
                        {}},
        LoadFailureCase{"the first step fails: nothing else runs",
                        "CORELIBTEST_FAIL",
                        "corelibtest_module.qdx:RegisterModule",
                        false,
                        {Line(kModule, L"RegisterModule"), Line(kModule, L"Finalization...\n")},
                        {Line(kModule, L"InitializeMaps"), Line(kChild, L"Initialization")},
                        {}},
        LoadFailureCase{
            "a step throws after the first class was registered",
            "CORELIBTEST_THROW",
            "corelibtest_module.qdx:RegisterClasses",
            false,
            {Line(kModule, L"message 1 failed: RegisterClasses threw"),
             Line(kModule, L"UnRegisterClasses"), Line(kChild, L"Finalization...\n")},
            {Line(kModule, L"RegisterClassServants"), Line(kModule, L"class list not empty")},
            {}},
        LoadFailureCase{"a module the loader cannot load is left out and start-up goes on",
                        "CORELIBTEST_FAIL",
                        "corelibtest_child.qdx:RegisterServices",
                        true,
                        {L"Unable to load module corelibtest_child: initialization failed",
                         Line(kModule, L"Initialization done in ")},
                        {Line(kChild, L"Initialization done")},
                        {kModule}}));

TEST_F(LoadedFrameworkModuleTest, ALoadTheLoaderMadeIsGivenBackOnce) {
    // Someone else holds the child too: the module's unload takes only its own reference.
    ASSERT_TRUE(qvrxLoadModule(kChild, true, false));
    ASSERT_TRUE(qvrxLoadModule(kModule, true, false));
    ASSERT_TRUE(qvrxUnloadModule(kModule, false));
    EXPECT_EQ(qvrxDynamicLinker()->loadedModules(), std::vector<std::wstring>{kChild});
    EXPECT_TRUE(qvrxServiceIsRegistered(ServiceName(kChild).c_str()));
}

TEST_F(LoadedFrameworkModuleTest, DrawingMessagesReachTheModuleStep) {
    ASSERT_TRUE(qvrxLoadModule(kModule, true, false));
    int storage = 0;
    auto* db = reinterpret_cast<QvDbDatabase*>(&storage);  // only passed on
    m_out.clear();
    qvrxSendDrawingMessage(QvRx::kLoadDwgMsg, db);
    EXPECT_TRUE(
        m_out.printed(Line(kModule, L"OnLoadDwg ") + qvutFormat(L"%p", static_cast<void*>(db))));
    // The child keeps the framework's step, which prints nothing.
    EXPECT_EQ(m_out.count(L"OnLoadDwg "), 1);
    qvrxSendDrawingMessage(QvRx::kUnloadDwgMsg, db);
}

}  // namespace
