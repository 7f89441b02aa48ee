#pragma once
// ZEFTMoQdxModule: the base of every object module's singleton. The module's entry function
// hands each host message to ProcessAppMsg, which runs the steps below; a module overrides the
// steps it needs and calls the base's step from its own.
//
//   message 1: InitApplication = RegisterModule, InitializeMaps, LoadModules, RegisterClasses,
//              qvrxBuildClassHierarchy, RegisterClassServants, RegisterServices
//   message 2: UnloadApplication = UnRegisterServices, UnRegisterClassServants,
//              UnRegisterClasses, UnLoadModules
//   message 3: OnLoadDwg (a drawing was opened), message 4: OnUnloadDwg (it is being closed)
//
// The framework keeps the module's class list (UnRegisterClasses deletes those classes from the
// host, last registered first) and a module loader (UnLoadModules gives its loads back). Both
// are emptied on message 2, so a failed initialisation, which the host follows with message 2,
// is undone as far as it got.
//
// What it prints: nothing, by default. The start and finish lines ("[%s] Initialization..."
// and the rest) are the module's own, printed by its InitApplication and UnloadApplication
// overrides. A module without such lines of its own may ask the framework to print them
// (constructor argument); the host itself reports a failed load.

#include <corelib/moduleload.h>

#include <qvhost/rxmodule.h>

#include <string>
#include <vector>

class QvDbDatabase;
class QvRxClass;

class ZEFTMoQdxModule {
  public:
    // printStartMessages: the framework prints the module's four start and finish lines with
    // its file name; for modules that do not print them themselves.
    explicit ZEFTMoQdxModule(bool printStartMessages = false);
    // Leaves the host alone: the module object may outlive the host at process exit. Whatever
    // message 2 did not undo stays registered.
    virtual ~ZEFTMoQdxModule();
    ZEFTMoQdxModule(const ZEFTMoQdxModule&) = delete;
    ZEFTMoQdxModule& operator=(const ZEFTMoQdxModule&) = delete;

    // The steps in the order the host's module interface lists them.
    // True when every step succeeded; stops at the first that failed.
    [[nodiscard]] virtual bool InitApplication(void* appId);
    // Runs every removal step. The framework answers true: a module that must stay loaded
    // refuses in its override before it calls this one.
    virtual bool UnloadApplication(void* appId);
    // The host's message with its data (the application id for 1 and 2, the QvDbDatabase* of
    // the drawing for 3 and 4); answers QvRx::kRetOK or QvRx::kRetError. Messages it does not
    // know are answered kRetOK.
    virtual int ProcessAppMsg(int msg, void* appId);
    // Records the application id and the module's file name as the host knows it. False when
    // the module cannot be registered; the framework's own step always succeeds.
    [[nodiscard]] virtual bool RegisterModule(void* appId);
    virtual void InitializeMaps();
    virtual void LoadModules(void* appId);
    // Gives back every load made through the module loader, the last first.
    virtual void UnLoadModules(void* appId);
    virtual void RegisterClasses(void* appId);
    // Deletes the classes of the class list from the host, the last registered first, and
    // empties the list.
    virtual void UnRegisterClasses(void* appId);
    virtual void RegisterClassServants(void* appId);
    virtual void UnRegisterClassServants(void* appId);
    // False when a service could not be published; the framework's own step has none.
    [[nodiscard]] virtual bool RegisterServices(void* appId);
    virtual void UnRegisterServices(void* appId);

    // Drawing messages; the framework's steps do nothing and succeed.
    [[nodiscard]] virtual bool OnLoadDwg(QvDbDatabase* db);
    [[nodiscard]] virtual bool OnUnloadDwg(QvDbDatabase* db);

    // The class list. A null class, or one already in the list, is not appended; the class
    // must be in the host's class dictionary.
    void AppendClass(QvRxClass* cls);
    std::vector<QvRxClass*> ClassList() const;

    ZeftModuleLoad& GetModuleLoader() { return m_ModuleLoad; }
    const ZeftModuleLoad& GetModuleLoader() const { return m_ModuleLoad; }

    // The id the host gave with message 1; null before.
    void* AppId() const { return m_AppId; }
    // The module's file name ("jobsettings.qdx"); empty before message 1 or when the host does
    // not know the application id.
    const wchar_t* ModuleName() const { return m_ModuleName.c_str(); }

  private:
    void Remember(void* appId);

    struct ClassEntry {
        QvRxClass* cls;
        // Taken when appended: the record may already be gone when the list is emptied, and a
        // gone record must not be touched.
        std::wstring name;
    };

    std::vector<ClassEntry> m_ClassList;
    ZeftModuleLoad m_ModuleLoad;
    void* m_AppId = nullptr;
    std::wstring m_ModuleName;
    bool m_PrintStartMessages;
};
