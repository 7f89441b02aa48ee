#pragma once
// Families of parts of the steel model (columns, beams, plates, ...). Each drawing keeps one
// family storage (ZeFTFamilyStorage, entry "ZeFTFamilyStorage" of the named-objects dictionary)
// listing its families (ZeFTFamily): a global name (the key), a local name, the category, layer,
// colour and position prefixes of the family's parts, and whether they count in calculations.
//
// The storage owns its families softly. Setters record their own partial undo. Family texts are
// filed as UTF-16 (class version 4); versions 1 to 3 are still read, newer ones refused with 301.

#include <qvhost/dbcolor.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>

#include <string>
#include <vector>

#include "sharedmodel/export.h"

class QvDbDatabase;

class SHAREDMODEL_API ZeFTFamily : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTFamily);
    static constexpr Qv::UInt32 kClassVersion = 4;

    ZeFTFamily();
    ~ZeFTFamily() override;

    QvDbObjectId GetObjectId() const { return objectId(); }
    QvDbObjectId GetOwnerId() const;
    const std::wstring& GetName() const;
    const std::wstring& GetLocalName() const;
    const std::wstring& GetPrefix() const;
    const std::wstring& GetMainPartPrefix() const;
    const QvDbObjectId& GetCategoryId() const;
    const QvDbObjectId& GetLayerId() const;
    const QvCmColor& GetColor() const;
    bool GetConsiderInCalc() const;

    void SetCategoryId(QvDbObjectId id);
    void SetLayerId(QvDbObjectId id);
    void SetPrefix(const std::wstring& text);
    void SetMainPartPrefix(const std::wstring& text);
    void SetColor(const QvCmColor& color);
    void SetConsiderInCalc(bool flag);
    // A text equal to the present one changes nothing and records nothing.
    void SetLocalName(const std::wstring& text);

    // The in-memory counter (never filed); no undo, no modification.
    Qv::UInt32 AddRef();
    Qv::UInt32 Release();
    // Hard references to the family in its drawing; 0 outside a drawing.
    unsigned GetRefCount() const;

    // The family of familyId's global name in database, brought there with its category
    // (matched by global name) and its layer when missing; the null id on failure.
    static QvDbObjectId cloneFamily(QvDbObjectId familyId, QvDbDatabase* database);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) override;
    Vstr::ErrorStatus copyFrom(const QvRxObject* other) override;
    Vstr::ErrorStatus deepClone(QvDbObject* owner, QvDbObject*& clonedObject, QvDbIdMapping& idMap,
                                bool isPrimary = true) const override;

  protected:
    friend class ZeFTFamilyStorage;
    void SetName(const std::wstring& text);
    void SetOwnerId(QvDbObjectId id);

  private:
    enum UndoCode : Qv::Int32 {
        kUndoOwner = 1,
        kUndoName = 2,
        kUndoCategory = 3,
        kUndoLayer = 4,
        kUndoPrefix = 5,
        kUndoMainPrefix = 6,
        kUndoColor = 7,
        kUndoConsider = 8,
        kUndoLocalName = 9,
    };
    QvDbDwgFiler* beginUndo(UndoCode code);

    std::wstring m_name;
    QvDbObjectId m_categoryId;
    QvDbObjectId m_layerId;
    std::wstring m_prefix;
    std::wstring m_mainPartPrefix;
    QvCmColor m_color;
    bool m_considerInCalc = false;
    Qv::UInt32 m_refCounter = 0;
    std::wstring m_localName;
};

class SHAREDMODEL_API ZeFTFamilyStorage : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTFamilyStorage);
    static constexpr Qv::UInt16 kClassVersion = 2;
    static constexpr const wchar_t* kKey = L"ZeFTFamilyStorage";

    ZeFTFamilyStorage();
    ~ZeFTFamilyStorage() override;

    static QvDbObjectId CreateStorage(QvDbDatabase* database);
    // Note the order of the arguments, the reverse of the category storage's.
    static ZeFTFamilyStorage* GetStorage(QvDb::OpenMode mode, QvDbDatabase* database);
    static QvDbObjectId GetStorageId(QvDbDatabase* database, bool create);

    QvDbObjectId CreateNewFamily(const std::wstring& name);
    void AddFamily(QvDbObjectId id);
    void AddFamily(ZeFTFamily* family);
    void RemoveFamily(QvDbObjectId id);
    // Removes the first entry of the family; nothing (not even undo) when it is not listed.
    void removeFamily(ZeFTFamily* family);
    // Gives the family the global name; false when it cannot be opened.
    bool Rename(QvDbObjectId id, const std::wstring& name);

    QvDbObjectId GetObjectId() const { return objectId(); }
    Qv::UInt32 GetSize() const;
    QvDbObjectId GetFamilyId(const std::wstring& name) const;
    void GetFamilyIds(std::vector<QvDbObjectId>& ids) const;
    void GetFamilyIds(std::vector<QvDbObjectId>& ids, QvDbObjectId categoryId) const;
    std::wstring GetFamilyGlobalName(const std::wstring& localName) const;
    Qv::UInt16 GetReadVersion() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* classObj) override;

  private:
    enum UndoCode : Qv::Int32 { kUndoAdd = 1, kUndoRemove = 2 };
    void recordUndo(UndoCode code, QvDbObjectId id);

    std::vector<QvDbObjectId> m_families;
    Qv::UInt16 m_readVersion = 0;
};
