#pragma once
// The project registry: a tree of named keys holding typed named values, kept inside a drawing
// as one stored object (the keeper, an entry "ZeFT_ProjectRegistryKeeper" of a dictionary) and
// saved with it. Users see it like a system registry: root keys, backslash-separated paths, and
// typed values read and written on the key last opened.
//
// Typical use, as a short-lived scope object:
//     ZeFTPrjReg::TRegistry reg(dictionary);            // takes over the dictionary's open
//     if (reg.OpenKey(L"\\Defaults\\MyTool", true))
//         reg.WriteInteger(L"Count", 3);
// Modules other than jobsettings bracket their use with ZeFTPrjReg::Initialize()/Finalize().

#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>

#include <cstdint>
#include <map>
#include <memory>

#include <corelib/exception.h>
#include <corelib/zeftstring.h>

#include "jobsettings/export.h"

namespace ZeFT::Core {
class TStringList;
}

namespace ZeFT {

// Raised when a registry is constructed while the keeper class is not registered.
class JOBSETTINGS_API EProjectRegistry : public Exception {
  public:
    explicit EProjectRegistry(const wchar_t* message);
    ~EProjectRegistry() override;
};

}  // namespace ZeFT

namespace ZeFTPrjReg {

// Access asked at construction: only kRead opens the keeper for read; any other value opens it
// for write.
enum TAccessRight : std::int32_t {
    kRead = 7,
    kReadWrite = 31,
};

// Root keys by identifier.
enum TRootKeyId : std::uint32_t {
    HKEY_CONFIG_ID = 0x80000001u,
    HKEY_DYN_DATA_ID = 0x80000002u,
};

// Value kinds as filed.
enum TValueType : std::int32_t {
    kIntValue = 1,
    kFloatValue = 2,
    kStringValue = 3,
    kBinaryValue = 4,
    kObjIdValue = 5,
    kHandleValue = 6,
};

struct TKeyInfo {
    std::int32_t subKeys = 0;
    std::int32_t reserved1 = -1;
    std::int32_t values = 0;
    std::int32_t reserved2 = -1;
    std::int32_t reserved3 = -1;
};

struct TDataInfo {
    std::int32_t first = 0;
    std::int32_t second = -1;
};

// One typed value. Each concrete kind files its payload after testing the filer's status.
class JOBSETTINGS_API TValue {
  public:
    virtual ~TValue();
    virtual std::int32_t GetType() const = 0;
    virtual std::int32_t GetSize() const = 0;
    virtual Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const;
    virtual Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer);
    virtual Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const;
    // A new empty value of a kind (integer 0, float 0.0, empty string, empty binary, null id,
    // null handle); null for a tag outside 1 to 6.
    static std::unique_ptr<TValue> Create(std::int32_t type);
};

class JOBSETTINGS_API TIntValue : public TValue {
  public:
    explicit TIntValue(std::int32_t value = 0) : m_value(value) {}
    std::int32_t GetType() const override { return kIntValue; }
    std::int32_t GetSize() const override { return 4; }
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    std::int32_t Get() const { return m_value; }

  private:
    std::int32_t m_value;
};

class JOBSETTINGS_API TFloatValue : public TValue {
  public:
    explicit TFloatValue(double value = 0.0) : m_value(value) {}
    std::int32_t GetType() const override { return kFloatValue; }
    std::int32_t GetSize() const override { return 8; }
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    double Get() const { return m_value; }

  private:
    double m_value;
};

class JOBSETTINGS_API TStringValue : public TValue {
  public:
    TStringValue() = default;
    explicit TStringValue(const ZEFTString& value) : m_value(value) {}
    std::int32_t GetType() const override { return kStringValue; }
    std::int32_t GetSize() const override;
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    const ZEFTString& Get() const { return m_value; }

  private:
    ZEFTString m_value;
};

class JOBSETTINGS_API TBinaryValue : public TValue {
  public:
    TBinaryValue() = default;
    TBinaryValue(const void* data, std::int32_t length);
    std::int32_t GetType() const override { return kBinaryValue; }
    std::int32_t GetSize() const override { return m_length; }
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    const unsigned char* Data() const { return m_data.get(); }
    std::int32_t Length() const { return m_length; }

  private:
    std::unique_ptr<unsigned char[]> m_data;
    std::int32_t m_length = 0;
};

class JOBSETTINGS_API TObjIdValue : public TValue {
  public:
    explicit TObjIdValue(const QvDbObjectId& value = QvDbObjectId::kNull) : m_value(value) {}
    std::int32_t GetType() const override { return kObjIdValue; }
    std::int32_t GetSize() const override { return 4; }
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    const QvDbObjectId& Get() const { return m_value; }

  private:
    QvDbObjectId m_value;
};

class JOBSETTINGS_API THandleValue : public TValue {
  public:
    explicit THandleValue(const QvDbHandle& value = QvDbHandle()) : m_value(value) {}
    std::int32_t GetType() const override { return kHandleValue; }
    std::int32_t GetSize() const override { return 8; }
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const override;
    const QvDbHandle& Get() const { return m_value; }

  private:
    QvDbHandle m_value;
};

// One key: sub keys and values by name, in ascending name order. It owns everything below it.
class JOBSETTINGS_API TKey {
  public:
    using KeyMap = std::map<ZEFTString, std::unique_ptr<TKey>>;
    using ValueMap = std::map<ZEFTString, std::unique_ptr<TValue>>;

    TKey();
    ~TKey();
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;

    bool HasSubKeys() const { return !m_keys.empty(); }
    bool ValueExists(const ZEFTString& name) const;
    // Append the names in ascending order; a null list does nothing.
    void GetKeyNames(ZeFT::Core::TStringList* list) const;
    void GetValueNames(ZeFT::Core::TStringList* list) const;
    void GetKeyInfo(TKeyInfo& info) const;
    // Not kept: sets 0 and -1 and answers false.
    bool GetDataInfo(const ZEFTString& name, TDataInfo& info) const;

    TKey* FindSubKey(const ZEFTString& name) const;
    // The sub key of that name, made empty when missing.
    TKey* CreateSubKey(const ZEFTString& name);
    // Adopts key under name; refused (key deleted, false) when the name is taken or key is null.
    bool AddSubKey(const ZEFTString& name, std::unique_ptr<TKey> key);
    // Detaches the sub key and hands it over; null when missing.
    std::unique_ptr<TKey> RemoveSubKey(const ZEFTString& name);
    bool DestroySubKey(const ZEFTString& name);
    // Refused (false, nothing changes) when oldName is missing or newName is taken by another.
    [[nodiscard]] bool RenameSubKey(const ZEFTString& oldName, const ZEFTString& newName);

    TValue* FindValue(const ZEFTString& name) const;
    // Replaces (and destroys) a value of that name or adds it; a null value is refused.
    bool SetValue(const ZEFTString& name, std::unique_ptr<TValue> value);
    std::unique_ptr<TValue> RemoveValue(const ZEFTString& name);
    bool DeleteValue(const ZEFTString& name);
    // Refused (false, nothing changes) when oldName is missing or newName is taken by another.
    [[nodiscard]] bool RenameValue(const ZEFTString& oldName, const ZEFTString& newName);

    // Key body: value count, values (name, tag, payload), sub-key count, sub keys (name, body).
    // Reading replaces the content; counts and lengths are bounded by the bytes left.
    Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer);
    Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus DwgInValues(QvDbDwgFiler* filer);
    Vstr::ErrorStatus DwgOutValues(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer);
    Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const;
    void DestroyValues();
    void DestroySubKeys();

    const KeyMap& SubKeys() const { return m_keys; }
    const ValueMap& Values() const { return m_values; }

  private:
    KeyMap m_keys;
    ValueMap m_values;
};

}  // namespace ZeFTPrjReg

// The stored object that holds one project registry: root keys by name.
class JOBSETTINGS_API ZeFTPrjRegistryKeeper : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTPrjRegistryKeeper);
    static constexpr Qv::UInt16 kClassVersion = 1;
    static constexpr const wchar_t* kEntryName = L"ZeFT_ProjectRegistryKeeper";

    ZeFTPrjRegistryKeeper();
    ~ZeFTPrjRegistryKeeper() override;

    // Reading replaces the whole tree; after a refused read the keeper holds what was read
    // before the failure.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // DXF: subclass marker, version (90), root-key count (90), then each root key's name (1) and
    // body. A filing without the marker (written by an older keeper) reads as an empty tree.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

    ZeFTPrjReg::TKey* FindRootKey(const ZEFTString& name) const;
    ZeFTPrjReg::TKey* CreateRootKey(const ZEFTString& name);
    const ZeFTPrjReg::TKey::KeyMap& RootKeys() const { return m_rootKeys; }

  private:
    ZeFTPrjReg::TKey::KeyMap m_rootKeys;
};

namespace ZeFTPrjReg {

// Counted registration of the keeper class: the first Initialize registers it, the Finalize that
// balances the last Initialize removes it.
JOBSETTINGS_API void Initialize();
JOBSETTINGS_API void Finalize();

// Access to the keeper of one dictionary, as a scope object: constructed on an open dictionary
// (whose open it takes over and closes), destroyed when done, which releases the one open of
// the keeper that this registry made.
class JOBSETTINGS_API TRegistry {
  public:
    // A null dictionary means the application root dictionary of the discipline in force on the
    // working drawing. Throws ZeFT::EProjectRegistry when the keeper class is not registered.
    explicit TRegistry(QvDbDictionary* dictionary = nullptr, TAccessRight access = kReadWrite);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Walks path from the root key (with create, missing keys are made) and makes the last key
    // current. A missing component without create leaves no key current and answers false.
    bool OpenKey(const wchar_t* path, bool create);
    bool KeyExists(const wchar_t* path) const;
    // False when a component is missing (nothing changes).
    bool DestroyKey(const wchar_t* path);
    // False when a component is missing or newName is taken under the same parent.
    [[nodiscard]] bool RenameKey(const wchar_t* path, const wchar_t* newName);
    bool OpenKeyReadOnly(const wchar_t* path);  // not offered: false
    bool CreateKey(const wchar_t* path);        // not offered: false
    // The current key stays current.
    void CloseKey() {}

    TKey* GetCurrentKey() const { return m_currentKey; }
    TKey* GetRootKey() const { return m_rootKey; }
    // Selects the root key of that identifier when the keeper has it; otherwise nothing changes.
    void SetRootKey(std::uint32_t id);
    TAccessRight GetAccess() const { return m_access; }
    void SetAccess(TAccessRight access) { m_access = access; }
    bool IsValid() const { return m_currentKey != nullptr; }
    QvDbObjectId GetId() const;
    // Whether a keeper could be opened.
    bool HasKeeper() const { return m_keeper != nullptr; }

    // Values of the current key; false when no key is current.
    bool WriteInteger(const wchar_t* name, int value);
    bool WriteBool(const wchar_t* name, bool value);
    bool WriteFloat(const wchar_t* name, double value);
    bool WriteString(const wchar_t* name, const ZEFTString& value);
    bool WriteObjectId(const wchar_t* name, const QvDbObjectId& value);
    bool WriteHandle(const wchar_t* name, const QvDbHandle& value);
    // Copies length bytes; a negative length, or a null buffer with a positive one, is refused.
    bool WriteBinaryData(const wchar_t* name, const void* data, int length);

    // True (and the output set) when a value of that name and kind exists; else the output is
    // left unchanged. Integer reads and ReadBool take integer values (non-zero reads true).
    bool ReadInteger(const wchar_t* name, int& value) const;
    bool ReadInteger(const wchar_t* name, long& value) const;
    bool ReadBool(const wchar_t* name, bool& value) const;
    bool ReadFloat(const wchar_t* name, double& value) const;
    bool ReadString(const wchar_t* name, ZEFTString& value) const;
    bool ReadObjectId(const wchar_t* name, QvDbObjectId& value) const;
    bool ReadHandle(const wchar_t* name, QvDbHandle& value) const;
    // Releases buffer (delete[]) when not null and hands back a new[] copy of the bytes with
    // their length; the caller owns it. False, and nothing touched, when no binary value is there.
    bool ReadBinaryData(const wchar_t* name, void*& buffer, int& length) const;

    bool DeleteValue(const wchar_t* name);
    // False when no key is current, oldName is missing or newName is taken.
    [[nodiscard]] bool RenameValue(const wchar_t* oldName, const wchar_t* newName);

    // Read when read is true, else write the value; the result of that operation.
    bool RWBool(bool read, const wchar_t* name, bool& value);
    bool RWInteger(bool read, const wchar_t* name, long& value);
    bool RWFloat(bool read, const wchar_t* name, double& value);
    bool RWString(bool read, const wchar_t* name, ZEFTString& value);
    bool RWObjectId(bool read, const wchar_t* name, QvDbObjectId& value);

  private:
    struct Walk;
    bool walk(const wchar_t* path, Walk& w) const;

    ZeFTPrjRegistryKeeper* m_keeper = nullptr;  // held open by this registry
    TKey* m_currentKey = nullptr;
    TAccessRight m_access;
    TKey* m_rootKey = nullptr;
};

}  // namespace ZeFTPrjReg
