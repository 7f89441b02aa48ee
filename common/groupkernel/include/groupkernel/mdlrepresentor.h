#pragma once
// ZeFTMdlRepresentor: the representor that shows a data object in model space. It posts into
// "*Model_Space", clips model views by the drawing's clip settings, and transforms under the
// steel assembly monitor and the drawing's transform locks.

#include <sharedmodel/machfilter.h>

#include "groupkernel/representor.h"

class GROUPKERNEL_API ZeFTMdlRepresentor : public ZeFTRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTMdlRepresentor);
    static constexpr Qv::UInt16 kClassVersion = 1;

    // The owner's numbering of the monitor's answer to existInSelectionSet.
    enum eExist : int { kInSet = 0, kNotInSet = 1, kNoSelection = 2 };

    ZeFTMdlRepresentor();
    ZeFTMdlRepresentor(const ZeFTMdlRepresentor& other);
    ZeFTMdlRepresentor& operator=(const ZeFTMdlRepresentor& other);
    ~ZeFTMdlRepresentor() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m) override;
    bool cloneMeForDragging() override;
    virtual QvDbObjectId GetCloneSourceId() const { return QvDbObjectId::kNull; }
    Qv::UInt16 GetStoredVersion() const { return m_storedVersion; }
    // Whether a clip boundary pushed by a model representor is active.
    static bool IsClipActive();

  protected:
    bool PostToDb(QvDbDatabase* db) override;
    void pushClipping(QvGiCommonDraw* draw);
    void popClipping(QvGiCommonDraw* draw);

    ZeFTMachFilterArray m_machFilter;

  private:
    Qv::UInt16 m_storedVersion = 0;
};
