#pragma once
// The module object of the root object framework: start-up and shut-down on the host's
// messages, the object maps of the common context, the classes of this module and the two
// modules it loads (the solid modeller and the job settings).

#include <corelib/moqdxmodule.h>

#include <qvhost/rxevent.h>

#include "sharedmodel/export.h"

namespace ZeFTRoot {

// Listens to the editor; the three drawing notifications it takes have nothing to do yet.
class SHAREDMODEL_API TRxEventReactor : public QvRxEventReactor {
  public:
    void dwgFileOpened(QvDbDatabase* db, const wchar_t* fileName) override;
    void initialDwgFileOpenComplete(QvDbDatabase* db) override;
    void databaseConstructed(QvDbDatabase* db) override;
};

}  // namespace ZeFTRoot

class SHAREDMODEL_API ZEFTRootModule : public ZEFTMoQdxModule {
  public:
    // Name of the solid modeller module loaded at start-up.
    static constexpr const wchar_t* kModellerModule = L"OvkModeler50.qdx";

    ZEFTRootModule();
    ~ZEFTRootModule() override;

    [[nodiscard]] bool InitApplication(void* appId) override;
    bool UnloadApplication(void* appId) override;
    void InitializeMaps() override;
    void LoadModules(void* appId) override;
    void RegisterClasses(void* appId) override;
    void UnRegisterClasses(void* appId) override;

    // Whether the editor reactor is attached to the host's editor.
    bool ReactorAttached() const { return m_reactorAttached; }

  private:
    ZeFTRoot::TRxEventReactor m_reactor;
    bool m_reactorAttached = false;
};

SHAREDMODEL_API ZEFTRootModule& GetZEFTRootModule();
