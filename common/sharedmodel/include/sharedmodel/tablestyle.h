#pragma once
// Named styles kept in the drawing: the stored style base, the stored table style, and the
// style document that loads one family's styles from the drawing's style dictionaries.
//
// The document keeps the ids of the styles that are in the drawing and opens them when they are
// used, so it never holds a pointer to a closed object; styles not yet in the drawing are held
// by the document until SaveToDictionary files them.

#include <memory>
#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbobjptr.h>

#include "sharedmodel/attrobjects.h"
#include "sharedmodel/export.h"
#include "sharedmodel/tablelook.h"

class SHAREDMODEL_API ZeftBaseStyle : public ZeftObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftBaseStyle);
    static constexpr Qv::Int32 kVersion = 1;
    ZeftBaseStyle() = default;
    ZeftBaseStyle(const ZeftBaseStyle& other) : ZeftObject(), m_userName(other.m_userName) {}
    ~ZeftBaseStyle() override;
    // Assigning a style never changes the target's user name.
    virtual ZeftBaseStyle& operator=(const ZeftBaseStyle&) { return *this; }

    const wchar_t* GetUserNameW() const { return m_userName.c_str(); }
    void SetUserName(const wchar_t* name) { m_userName = name; }

    const wchar_t* GetName() const override { return L""; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    ZEFTString m_userName{L"Standard"};
};

class SHAREDMODEL_API ZeftTableStyleObject : public ZeftBaseStyle {
  public:
    QVRX_DECLARE_MEMBERS(ZeftTableStyleObject);
    static constexpr Qv::Int32 kVersion = 1;
    ZeftTableStyleAttr styleAttr;

    ZeftTableStyleObject() = default;
    ZeftTableStyleObject(const ZeftTableStyleObject& other)
        : ZeftBaseStyle(other), styleAttr(other.styleAttr) {}
    ~ZeftTableStyleObject() override;
    // Copies the style and look records only.
    ZeftTableStyleObject& operator=(const ZeftTableStyleObject& other) {
        styleAttr = other.styleAttr;
        return *this;
    }
    using ZeftBaseStyle::operator=;

    static const wchar_t* GetObjName() { return L""; }
    const wchar_t* GetName() const override { return GetObjName(); }
    KdIAttribute* GetAttribute(long, int) override { return &styleAttr; }

    Vstr::ErrorStatus subErase(bool erasing) override { return QvDbObject::subErase(erasing); }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // DXF carries the whole style attribute; its failures are passed on.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
};

// What a style family supplies to its document.
class SHAREDMODEL_API ZeftStyleUtil {
  public:
    virtual ~ZeftStyleUtil() = default;
    virtual void SetDefaultStyles() = 0;
    // A new default style of the kind (the caller takes it), or null.
    virtual void SetDefaultStyle(ZeftBaseStyle** out, int kindIndex) = 0;
    virtual void SetObjectNames() = 0;
    virtual void SetCurrentDesc(long kind) = 0;
    virtual void CreateStyle(long kind) = 0;
    virtual long Num2Desc(int kindIndex) = 0;
    virtual int GetDescCount() = 0;
};

// A style of a document in use: opened from the drawing for the scope, or the document's own
// style not yet filed. Empty when there is no such style or it cannot be opened.
class SHAREDMODEL_API ZeftStyleRef {
  public:
    ZeftStyleRef() = default;
    ZeftStyleRef(QvDbObjectId id, QvDb::OpenMode mode) : m_opened(id, mode) {}
    explicit ZeftStyleRef(ZeftBaseStyle* own) : m_own(own) {}
    ZeftStyleRef(ZeftStyleRef&&) noexcept = default;

    ZeftBaseStyle* get() const { return m_own ? m_own : m_opened.object(); }
    ZeftBaseStyle* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    QvDbObjectPointer<ZeftBaseStyle> m_opened;
    ZeftBaseStyle* m_own = nullptr;
};

class SHAREDMODEL_API ZeftStyleDoc : public ZeftStyleUtil {
  public:
    // One style of a kind: its id once it is in the drawing, else the style itself. Copies of
    // a document share the slots, so a style filed through one is filed for all.
    struct Slot {
        QvDbObjectId id;
        std::unique_ptr<ZeftBaseStyle> pending;
    };
    using Entry = std::shared_ptr<Slot>;

    ZeftStyleDoc() = default;
    ZeftStyleDoc(const ZeftStyleDoc&) = default;
    ZeftStyleDoc& operator=(const ZeftStyleDoc&) = default;
    ~ZeftStyleDoc() override;

    virtual bool ReadFromDictionary();
    void ReloadDictionary();
    // Files the styles not yet in the drawing under their user names. A name that the kind's
    // dictionary already holds is not replaced: that style stays unfiled and the answer is
    // false.
    bool SaveToDictionary();
    // Takes the style (in modify mode it is deleted and nothing is listed).
    void AddStyle(ZeftBaseStyle* style, const wchar_t* name);
    void DeleteStyle(const ZEFTString& name);

    ZeftStyleRef GetStyle(QvDb::OpenMode mode = QvDb::kForRead);
    ZeftStyleRef GetStyleNext(QvDb::OpenMode mode = QvDb::kForRead);
    int GetCurrStylePos();
    int GetStylePos(const ZEFTString& name);
    void SetCurrentStyl(const wchar_t* name) { currentStyleName = name; }
    int GetCurrentDesc() const { return currentKind; }
    void SetModifyMode(bool on) { modifyMode = on; }
    bool IsModify() const { return modifyMode; }
    bool DefaultSettings() const { return defaultsCreated; }

    std::vector<std::vector<Entry>> styles;
    std::vector<ZEFTString> kindNames;
    int dictionaryType = 0;
    bool modifyMode = false;
    int currentKind = 0;
    ZEFTString currentStyleName{L"Standard"};
    bool defaultsCreated = false;
    int nextIndex = 0;

  protected:
    // Appends a style the document takes (for the families' SetDefaultStyles).
    void appendOwned(std::vector<Entry>& list, ZeftBaseStyle* style);
    ZeftStyleRef refOf(const Entry& entry, QvDb::OpenMode mode) const;
    ZEFTString nameOf(const Entry& entry) const;
};
