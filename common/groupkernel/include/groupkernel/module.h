#pragma once
// The kernel module object and the object observer it exports.

#include <list>

#include <corelib/moqdxmodule.h>
#include <qvhost/rxobject.h>

#include "groupkernel/export.h"

class KdIData;
class ZeFTDataObject;

namespace ZeFT::Kernel {

class GROUPKERNEL_API TModule : public ZEFTMoQdxModule {
  public:
    static constexpr const wchar_t* kSharedModel = L"sharedmodel.qdx";
    static constexpr const wchar_t* kDrawingObjects = L"drawingobjects.qdx";

    TModule();
    ~TModule() override;

    [[nodiscard]] bool InitApplication(void* appId) override;
    bool UnloadApplication(void* appId) override;
    void LoadModules(void* appId) override;
    void UnLoadModules(void* appId) override;
    void RegisterClasses(void* appId) override;
    void UnRegisterClasses(void* appId) override;

    // The classes registered by this module, in registration order.
    const std::vector<QvRxClass*>& Registered() const { return m_classes; }

  private:
    std::vector<QvRxClass*> m_classes;
};

GROUPKERNEL_API TModule& GetKernelModule();

// Walks every data object that the keeper of one class holds in the working drawing, each open
// for read while the observer lives.
class GROUPKERNEL_API TObjectObserver {
  public:
    // Throws ZeFT::Exception when the keeper cannot be had.
    explicit TObjectObserver(const QvRxClass* cls);
    ~TObjectObserver();
    TObjectObserver(const TObjectObserver&) = delete;
    TObjectObserver& operator=(const TObjectObserver&) = delete;

    const QvRxClass* GetClass() const { return m_class; }
    KdIData* GetData() const;
    ZeFTDataObject* GetObject() const;
    bool IsDone() const { return m_current == m_objects.end(); }
    void Next();

  private:
    const QvRxClass* m_class;
    std::list<ZeFTDataObject*> m_objects;
    std::list<ZeFTDataObject*>::iterator m_current;
};

}  // namespace ZeFT::Kernel
