#pragma once
// The group entities: model representors that let a group act as one object of the model.
// Highlighting, colour and visibility pass on to the members' representors, moving moves the
// members, erasing erases them, listing lists them. The entity has no geometry of its own but a
// marker with the group's name when the steel job settings ask for it.

#include <qvhost/dbentity.h>

#include "groupkernel/mdlrepresentor.h"
#include "groupkernel/unitclass.h"

class ZeFTDOAssembly;
class ZeFTDOGroup;
class ZeFTDOKMGroup;
class ZeFTDOScheme;

class GROUPKERNEL_API ZeFTMdlGroup : public ZeFTMdlRepresentor {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTMdlGroup);
    ZEFT_DECLARE_UNIT_MEMBERS();
    static constexpr Qv::UInt16 kClassVersion = 1;

    ZeFTMdlGroup();
    ~ZeFTMdlGroup() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    QvRxClass* GetDOType() const override;
    Vstr::ErrorStatus getClassID(_GUID* classId) const override;
    // The bound group (not opened); null when none is bound or it is of another class.
    ZeFTDOGroup* GetDataObject() const;

    QvRxObject* clone() const override;
    bool worldDraw(QvGiWorldDraw* draw) override;
    void viewportDraw(QvGiViewportDraw* draw) override;
    Vstr::ErrorStatus subErase(bool erasing) override;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus setColorIndex(Qv::UInt16 colour, int doSubents = 1) override;
    Vstr::ErrorStatus setVisibility(QvDb::Visibility visibility, int doSubents = 1) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus highlight(const QvDbFullSubentPath& path = QvDbFullSubentPath(),
                                int highlightAll = 0) const override;
    Vstr::ErrorStatus unhighlight(const QvDbFullSubentPath& path = QvDbFullSubentPath(),
                                  int highlightAll = 0) const override;
    Vstr::ErrorStatus getGripPoints(QvGePoint3dArray& points, QvDbIntArray& osnapModes,
                                    QvDbIntArray& geomIds) const override;
    void list() const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m) override;
    Qv::UInt16 GetGroupStoredVersion() const { return m_storedVersion; }

    // The marker's text height for a size, a size mode and the view height.
    static double MarkerHeight(double size, int mode, double viewSize);

  protected:
    void BeforePostToDb(QvDbDatabase* db) override;
    virtual bool Highlight(bool on, const QvDbFullSubentPath& path, int highlightAll) const;
    // Highlights, recolours or hides the representors of the data objects in ids.
    static void HighlightRepresentors(const QvDbObjectIdArray& ids, bool on);
    static void SetMemberVisibility(const QvDbObjectIdArray& ids, QvDb::Visibility visibility,
                                    int doSubents);
    // The group's direct members, read from the bound group.
    QvDbObjectIdArray DirectMembers() const;

  private:
    void TransformMembers(const QvGeMatrix3d& m);

    Qv::UInt16 m_storedVersion = 0;
};

// The derived entities file a version of their own after the group entity's part.
#define ZEFT_DECLARE_GROUP_ENTITY(CLASS_NAME, DATA_CLASS)               \
  public:                                                               \
    QVRX_DECLARE_MEMBERS(CLASS_NAME);                                   \
    ZEFT_DECLARE_UNIT_MEMBERS();                                        \
    static constexpr Qv::UInt16 kClassVersion = 1;                      \
    QvRxClass* GetDOType() const override;                              \
    Vstr::ErrorStatus getClassID(_GUID* classId) const override;        \
    DATA_CLASS* GetDataObject() const;                                  \
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;        \
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override; \
    Qv::UInt16 GetOwnStoredVersion() const {                            \
        return m_ownVersion;                                            \
    }                                                                   \
    void* operator new[](std::size_t) noexcept {                        \
        return nullptr;                                                 \
    }                                                                   \
    void operator delete[](void*) noexcept {}                           \
    void* operator new(std::size_t size) {                              \
        return ::operator new(size);                                    \
    }                                                                   \
    void operator delete(void* p) noexcept {                            \
        ::operator delete(p);                                           \
    }                                                                   \
                                                                        \
  private:                                                              \
    Qv::UInt16 m_ownVersion = 0;                                        \
                                                                        \
  public:

class GROUPKERNEL_API ZeFTMdlAssembly : public ZeFTMdlGroup {
    ZEFT_DECLARE_GROUP_ENTITY(ZeFTMdlAssembly, ZeFTDOAssembly)
    void list() const override;
};

class GROUPKERNEL_API ZeFTMdlScheme : public ZeFTMdlGroup {
    ZEFT_DECLARE_GROUP_ENTITY(ZeFTMdlScheme, ZeFTDOScheme)
    void list() const override;
    Vstr::ErrorStatus setVisibility(QvDb::Visibility visibility, int doSubents = 1) override;

  protected:
    bool Highlight(bool on, const QvDbFullSubentPath& path, int highlightAll) const override;
};

class GROUPKERNEL_API ZeFTMdlKMGroup : public ZeFTMdlGroup {
    ZEFT_DECLARE_GROUP_ENTITY(ZeFTMdlKMGroup, ZeFTDOKMGroup)
};
