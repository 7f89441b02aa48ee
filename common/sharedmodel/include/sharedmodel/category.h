#pragma once
// Part categories. Each drawing keeps one category storage (ZeFTCategoryStorage, entry
// "ZeFTCategoryStorage" of the named-objects dictionary) listing its categories (ZeFTCategory):
// a global name (the key code looks categories up by), a local name shown to the user, a layer
// and a flag that hides the category from the lists offered to the user.
//
// The storage owns its categories softly: they are objects of their own whose owner is the
// storage. Setters of both classes record their own partial undo.
//
// Category records of class version 4 file their texts as UTF-16, so names in any script
// survive; versions 1 to 3 (narrow bytes) are still read. A newer version is refused with 301.

#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>

#include <string>
#include <vector>

#include "sharedmodel/export.h"

class QvDbDatabase;

struct SHAREDMODEL_API TCategoryAttributes {
    TCategoryAttributes() = default;
    TCategoryAttributes(const TCategoryAttributes&) = default;
    TCategoryAttributes& operator=(const TCategoryAttributes&) = default;
    friend bool operator==(const TCategoryAttributes&, const TCategoryAttributes&) = default;

    bool hidden = false;  // not offered in the category lists
};

class SHAREDMODEL_API ZeFTCategory : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTCategory);
    static constexpr Qv::UInt32 kClassVersion = 4;
    static constexpr Qv::UInt32 kAttributeBlockVersion = 1;

    ZeFTCategory();
    ~ZeFTCategory() override;

    QvDbObjectId GetObjectId() const { return objectId(); }
    QvDbObjectId GetOwnerId() const;
    const std::wstring& GetName() const;
    const std::wstring& GetLayerName() const;
    const std::wstring& GetLocalName() const;
    const QvDbObjectId& GetLayerId() const;
    void SetLayerId(QvDbObjectId id);
    const TCategoryAttributes& GetAttributes() const;
    void SetAttributes(const TCategoryAttributes& attributes);
    // A text equal to the present one changes nothing and records nothing.
    void SetLocalName(const std::wstring& text);
    // Hard references to the category in its drawing, less one; 0 outside a drawing.
    unsigned GetRefCount() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) override;

  protected:
    friend class ZeFTCategoryStorage;
    void SetName(const std::wstring& text);
    void SetOwnerId(QvDbObjectId id);

  private:
    enum UndoCode : Qv::Int32 {
        kUndoOwner = 1,
        kUndoName = 2,
        kUndoLayer = 4,
        kUndoAttributes = 5,
        kUndoLocalName = 6,
    };
    QvDbDwgFiler* beginUndo(UndoCode code);

    std::wstring m_name;
    std::wstring m_layerName;
    QvDbObjectId m_layerId;
    TCategoryAttributes m_attributes;
    std::wstring m_localName;
};

class SHAREDMODEL_API ZeFTCategoryStorage : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTCategoryStorage);
    static constexpr Qv::UInt16 kClassVersion = 2;
    static constexpr const wchar_t* kKey = L"ZeFTCategoryStorage";

    ZeFTCategoryStorage();
    ~ZeFTCategoryStorage() override;

    // Null database: the working drawing.
    static QvDbObjectId CreateStorage(QvDbDatabase* database);
    // Opened in mode (the caller closes it); made first when missing and mode is write.
    static ZeFTCategoryStorage* GetStorage(QvDbDatabase* database, QvDb::OpenMode mode);
    static QvDbObjectId GetStorageId(QvDbDatabase* database);
    static QvDbObjectId GetCategory(const std::wstring& name, QvDbDatabase* database);

    // A new category listed here; the null id on failure. Callers look the name up first.
    QvDbObjectId CreateNewCategory(const std::wstring& name);
    // Removes every entry of id and clears the category's owner; the category stays.
    void RemoveCategory(QvDbObjectId id);
    void GetCategoryIds(std::vector<QvDbObjectId>& ids) const;
    QvDbObjectId GetObjectId() const { return objectId(); }
    Qv::UInt32 GetSize() const;
    QvDbObjectId GetCategoryId(const std::wstring& name) const;
    std::wstring GetCategoryGlobalName(const std::wstring& localName) const;
    std::wstring GetCategoryLocalName(const std::wstring& globalName) const;
    // The class version of the data last read (0 for a new storage).
    Qv::UInt16 GetReadVersion() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) override;
    Vstr::ErrorStatus subErase(bool erasing) override;

  protected:
    void AddCategory(QvDbObjectId id);
    void AddCategory(ZeFTCategory* category);
    void RemoveCategory(ZeFTCategory* category);

  private:
    enum UndoCode : Qv::Int32 { kUndoAdd = 1, kUndoRemove = 2 };
    void recordUndo(UndoCode code, QvDbObjectId id);

    std::vector<QvDbObjectId> m_categories;
    Qv::UInt16 m_readVersion = 0;
};
