#pragma once
// The family manager: one stored object per drawing (ZeFTFamilyManager, entry
// "ZeFTFamilyManager" of the steel "ProjectSettings" dictionary) holding a table of family
// entries keyed by name. Code reaches it only through the handle ZeFT::TFamilyManager, which
// holds the working drawing's manager open for write for its lifetime, makes it with four
// default entries when missing, and puts the keys back in step with the entries' names when it
// ends.
//
// The table never loses an entry silently: renaming onto a key that exists is refused, and when
// the entries' names clash the keys are left as they are. A record of another class version is
// refused with 301 so that the host keeps it unchanged. A handle that holds no manager answers
// every operation with nothing (null, false, 0).

#include <qvhost/dbid.h>

#include <corelib/stringlist.h>

#include <map>
#include <memory>
#include <string>

#include "sharedmodel/dbbases.h"
#include "sharedmodel/export.h"

class ZeFTFamilyManager;

namespace ZeFT {

class SHAREDMODEL_API TFamily {
  public:
    ~TFamily();
    TFamily(const TFamily&) = delete;
    TFamily& operator=(const TFamily&) = delete;

    const wchar_t* GetName() const { return m_name.c_str(); }
    const wchar_t* GetLayerName() const { return m_layerName.c_str(); }
    const wchar_t* GetDefPosPrefix() const { return m_defPosPrefix.c_str(); }
    const wchar_t* GetDefMainPartPosPrefix() const { return m_defMainPartPosPrefix.c_str(); }
    const wchar_t* GetType() const { return m_type.c_str(); }
    void SetName(const wchar_t* text) { m_name = text ? text : L""; }
    void SetLayerName(const wchar_t* text) { m_layerName = text ? text : L""; }
    void SetDefPosPrefix(const wchar_t* text) { m_defPosPrefix = text ? text : L""; }
    void SetDefMainPartPosPrefix(const wchar_t* text) {
        m_defMainPartPosPrefix = text ? text : L"";
    }
    void SetType(const wchar_t* text) { m_type = text ? text : L""; }
    int GetColorIndex() const { return m_colorIndex; }
    void SetColorIndex(int index) { m_colorIndex = index; }
    bool GetConsiderInCalc() const { return m_considerInCalc; }
    void SetConsiderInCalc(bool flag) { m_considerInCalc = flag; }
    void Set(const wchar_t* type, const wchar_t* layerName, const wchar_t* defPosPrefix,
             const wchar_t* defMainPartPosPrefix, int colorIndex, bool considerInCalc);

    Qv::UInt32 AddRef() { return ++m_refCounter; }
    Qv::UInt32 Release() { return --m_refCounter; }
    Qv::UInt32 GetRefCount() const { return m_refCounter; }

    Vstr::ErrorStatus DwgOut(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus DwgIn(QvDbDwgFiler* filer);

  private:
    friend class TFamilyManager;
    friend class ::ZeFTFamilyManager;
    friend struct std::default_delete<TFamily>;
    TFamily();

    std::wstring m_name;
    std::wstring m_layerName;
    std::wstring m_defPosPrefix;
    std::wstring m_defMainPartPosPrefix;
    std::wstring m_type;
    int m_colorIndex = 0;  // by block until set
    bool m_considerInCalc = false;
    Qv::UInt32 m_refCounter = 0;
};

// The handle on the working drawing's manager.
class SHAREDMODEL_API TFamilyManager {
  public:
    TFamilyManager();
    ~TFamilyManager();
    TFamilyManager(const TFamilyManager&) = delete;
    TFamilyManager& operator=(const TFamilyManager&) = delete;

    // Whether the handle holds a manager.
    bool IsValid() const { return m_manager != nullptr; }

    TFamily* GetItem(const wchar_t* name) const;
    // Null when the key exists or the name is null.
    TFamily* AddNew(const wchar_t* name);
    // The entry taken out of the table; the caller owns it.
    std::unique_ptr<TFamily> Remove(const wchar_t* name);
    void Delete(const wchar_t* name);
    // Moves the entry of oldName to the key newName; false when oldName is not a key or newName
    // is one already (nothing changes then).
    [[nodiscard]] bool Rename(const wchar_t* oldName, const wchar_t* newName);
    void SetDefaults();
    int GetCount() const;
    void GetNames(ZeFT::Core::TStringList& list) const;
    void GetNamesByType(ZeFT::Core::TStringList& list, const wchar_t* type) const;
    QvDbObjectId GetObjectId() const;

  protected:
    using Table = std::map<std::wstring, std::unique_ptr<TFamily>>;
    Table* GetFamilies();
    const Table* GetFamilies() const;
    // Re-keys the table by the entries' names; false, and the table unchanged, when two entries
    // carry the same name.
    bool SyncNames();

  private:
    ZeFTFamilyManager* m_manager = nullptr;
};

}  // namespace ZeFT

class SHAREDMODEL_API ZeFTFamilyManager : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTFamilyManager);
    static constexpr Qv::UInt32 kClassVersion = 1;
    static constexpr const wchar_t* kKey = L"ZeFTFamilyManager";

    ZeFTFamilyManager();
    ~ZeFTFamilyManager() override;

  protected:
    friend class ZeFT::TFamilyManager;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    void Clear();

  private:
    std::map<std::wstring, std::unique_ptr<ZeFT::TFamily>> m_families;
};
