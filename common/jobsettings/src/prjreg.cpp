// The project registry: keys, values, the stored keeper and the access object.

#include "jobsettings/prjreg.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/edcommand.h>
#include <qvhost/qvut.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <utility>
#include <vector>

#include <corelib/stringlist.h>

#include "jobsettings/rootdict.h"
#include "prjreg_internal.h"

namespace ZeFT {

EProjectRegistry::EProjectRegistry(const wchar_t* message) : Exception(message) {}
EProjectRegistry::~EProjectRegistry() = default;

}  // namespace ZeFT

namespace ZeFTPrjReg {

namespace detail {

Vstr::ErrorStatus writeName(QvDbDwgFiler* filer, const ZEFTString& name) {
    return filer->writeString(name.str());
}

Vstr::ErrorStatus readName(QvDbDwgFiler* filer, ZEFTString& name) {
    std::wstring text;
    const Vstr::ErrorStatus es = filer->readString(text);
    if (es == Vstr::eOk)
        name = ZEFTString(std::move(text));
    return es;
}

Vstr::ErrorStatus refuse(QvDbDwgFiler* filer, const wchar_t* what, Qv::Int64 value) {
    qvutPrintf(L"\nProject registry: %s %lld is out of range; the registry is not read.\n", what,
               static_cast<long long>(value));
    filer->setFilerStatus(Vstr::eWrongObjectType);
    return Vstr::eWrongObjectType;
}

Vstr::ErrorStatus checkCount(QvDbDwgFiler* filer, Qv::Int32 count, const wchar_t* what) {
    if (count < 0)
        return refuse(filer, what, count);
    // Every entry takes at least one byte, so a count above the bytes left cannot be genuine.
    const Qv::Int64 left = filer->bytesLeft();
    if (left > 0 && count > left)
        return refuse(filer, what, count);
    return Vstr::eOk;
}

}  // namespace detail

using detail::readName;
using detail::writeName;

// --- Values ------------------------------------------------------------------------------------

TValue::~TValue() = default;

Vstr::ErrorStatus TValue::DwgInFields(QvDbDwgFiler* filer) {
    return filer->filerStatus();
}

Vstr::ErrorStatus TValue::DwgOutFields(QvDbDwgFiler* filer) const {
    return filer->filerStatus();
}

std::unique_ptr<TValue> TValue::Create(std::int32_t type) {
    switch (type) {
        case kIntValue:
            return std::make_unique<TIntValue>();
        case kFloatValue:
            return std::make_unique<TFloatValue>();
        case kStringValue:
            return std::make_unique<TStringValue>();
        case kBinaryValue:
            return std::make_unique<TBinaryValue>();
        case kObjIdValue:
            return std::make_unique<TObjIdValue>();
        case kHandleValue:
            return std::make_unique<THandleValue>();
        default:
            return nullptr;
    }
}

Vstr::ErrorStatus TIntValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->readInt32(&m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus TIntValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeInt32(m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus TFloatValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->readDouble(&m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus TFloatValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeDouble(m_value);
    return filer->filerStatus();
}

std::int32_t TStringValue::GetSize() const {
    return m_value.GetLength();
}

Vstr::ErrorStatus TStringValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    readName(filer, m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus TStringValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    writeName(filer, m_value);
    return filer->filerStatus();
}

TBinaryValue::TBinaryValue(const void* data, std::int32_t length) {
    if (length > 0 && data) {
        m_data = std::make_unique<unsigned char[]>(static_cast<std::size_t>(length));
        std::memcpy(m_data.get(), data, static_cast<std::size_t>(length));
        m_length = length;
    }
}

Vstr::ErrorStatus TBinaryValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_data.reset();
    m_length = 0;
    Qv::Int32 length = 0;
    if (filer->readInt32(&length) != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = detail::checkCount(filer, length, L"binary length");
        es != Vstr::eOk)
        return es;
    // Read in pieces, so that memory follows the bytes actually present.
    constexpr Qv::Int32 kPiece = 1 << 16;
    std::vector<unsigned char> bytes;
    for (Qv::Int32 done = 0; done < length;) {
        const Qv::Int32 n = std::min(kPiece, length - done);
        bytes.resize(static_cast<std::size_t>(done + n));
        if (filer->readBytes(bytes.data() + done, static_cast<Qv::UIntPtr>(n)) != Vstr::eOk)
            return filer->filerStatus();
        done += n;
    }
    if (length > 0) {
        m_data = std::make_unique<unsigned char[]>(bytes.size());
        std::memcpy(m_data.get(), bytes.data(), bytes.size());
    }
    m_length = length;
    return filer->filerStatus();
}

Vstr::ErrorStatus TBinaryValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (filer->writeInt32(m_length) != Vstr::eOk)
        return filer->filerStatus();
    if (m_length > 0)
        filer->writeBytes(m_data.get(), static_cast<Qv::UIntPtr>(m_length));
    return filer->filerStatus();
}

Vstr::ErrorStatus TObjIdValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    QvDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) == Vstr::eOk)
        m_value = id;
    return filer->filerStatus();
}

Vstr::ErrorStatus TObjIdValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeSoftPointerId(QvDbSoftPointerId(m_value));
    return filer->filerStatus();
}

Vstr::ErrorStatus THandleValue::DwgInFields(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->readDbHandle(&m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus THandleValue::DwgOutFields(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    filer->writeDbHandle(m_value);
    return filer->filerStatus();
}

// --- Keys --------------------------------------------------------------------------------------

TKey::TKey() = default;

TKey::~TKey() {
    // Values first, then sub keys, as the tree is taken down.
    DestroyValues();
    DestroySubKeys();
}

bool TKey::ValueExists(const ZEFTString& name) const {
    return m_values.find(name) != m_values.end();
}

void TKey::GetKeyNames(ZeFT::Core::TStringList* list) const {
    if (!list)
        return;
    for (const auto& entry : m_keys) list->Add(entry.first);
}

void TKey::GetValueNames(ZeFT::Core::TStringList* list) const {
    if (!list)
        return;
    for (const auto& entry : m_values) list->Add(entry.first);
}

void TKey::GetKeyInfo(TKeyInfo& info) const {
    info.subKeys = static_cast<std::int32_t>(m_keys.size());
    info.reserved1 = -1;
    info.values = static_cast<std::int32_t>(m_values.size());
    info.reserved2 = -1;
    info.reserved3 = -1;
}

bool TKey::GetDataInfo(const ZEFTString& /*name*/, TDataInfo& info) const {
    info.first = 0;
    info.second = -1;
    return false;
}

TKey* TKey::FindSubKey(const ZEFTString& name) const {
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : it->second.get();
}

TKey* TKey::CreateSubKey(const ZEFTString& name) {
    auto& slot = m_keys[name];
    if (!slot)
        slot = std::make_unique<TKey>();
    return slot.get();
}

bool TKey::AddSubKey(const ZEFTString& name, std::unique_ptr<TKey> key) {
    if (!key || m_keys.find(name) != m_keys.end())
        return false;
    m_keys.emplace(name, std::move(key));
    return true;
}

std::unique_ptr<TKey> TKey::RemoveSubKey(const ZEFTString& name) {
    const auto it = m_keys.find(name);
    if (it == m_keys.end())
        return nullptr;
    std::unique_ptr<TKey> key = std::move(it->second);
    m_keys.erase(it);
    return key;
}

bool TKey::DestroySubKey(const ZEFTString& name) {
    return RemoveSubKey(name) != nullptr;
}

bool TKey::RenameSubKey(const ZEFTString& oldName, const ZEFTString& newName) {
    if (oldName == newName)
        return FindSubKey(oldName) != nullptr;
    // Renaming onto a present name would drop one of the two keys: refused.
    if (m_keys.find(newName) != m_keys.end())
        return false;
    std::unique_ptr<TKey> key = RemoveSubKey(oldName);
    if (!key)
        return false;
    m_keys.emplace(newName, std::move(key));
    return true;
}

TValue* TKey::FindValue(const ZEFTString& name) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second.get();
}

bool TKey::SetValue(const ZEFTString& name, std::unique_ptr<TValue> value) {
    if (!value)
        return false;
    m_values.insert_or_assign(name, std::move(value));
    return true;
}

std::unique_ptr<TValue> TKey::RemoveValue(const ZEFTString& name) {
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return nullptr;
    std::unique_ptr<TValue> value = std::move(it->second);
    m_values.erase(it);
    return value;
}

bool TKey::DeleteValue(const ZEFTString& name) {
    return RemoveValue(name) != nullptr;
}

bool TKey::RenameValue(const ZEFTString& oldName, const ZEFTString& newName) {
    if (oldName == newName)
        return ValueExists(oldName);
    if (ValueExists(newName))
        return false;
    std::unique_ptr<TValue> value = RemoveValue(oldName);
    if (!value)
        return false;
    m_values.emplace(newName, std::move(value));
    return true;
}

void TKey::DestroyValues() {
    m_values.clear();
}

void TKey::DestroySubKeys() {
    m_keys.clear();
}

Vstr::ErrorStatus TKey::DwgOutValues(QvDbDwgFiler* filer) const {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (filer->writeInt32(static_cast<Qv::Int32>(m_values.size())) != Vstr::eOk)
        return filer->filerStatus();
    for (const auto& [name, value] : m_values) {
        if (writeName(filer, name) != Vstr::eOk || filer->writeInt32(value->GetType()) != Vstr::eOk)
            return filer->filerStatus();
        if (const Vstr::ErrorStatus es = value->DwgOutFields(filer); es != Vstr::eOk)
            return es;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus TKey::DwgInValues(QvDbDwgFiler* filer) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::Int32 count = 0;
    if (filer->readInt32(&count) != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = detail::checkCount(filer, count, L"value count");
        es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        Qv::Int32 type = 0;
        if (readName(filer, name) != Vstr::eOk || filer->readInt32(&type) != Vstr::eOk)
            return filer->filerStatus();
        std::unique_ptr<TValue> value = TValue::Create(type);
        if (!value) {
            filer->setFilerStatus(Vstr::eWrongObjectType);
            return Vstr::eWrongObjectType;
        }
        if (const Vstr::ErrorStatus es = value->DwgInFields(filer); es != Vstr::eOk)
            return es;
        SetValue(name, std::move(value));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus TKey::DwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = DwgOutValues(filer); es != Vstr::eOk)
        return es;
    if (filer->writeInt32(static_cast<Qv::Int32>(m_keys.size())) != Vstr::eOk)
        return filer->filerStatus();
    for (const auto& [name, key] : m_keys) {
        if (writeName(filer, name) != Vstr::eOk)
            return filer->filerStatus();
        if (const Vstr::ErrorStatus es = key->DwgOutFields(filer); es != Vstr::eOk)
            return es;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus TKey::DwgInFields(QvDbDwgFiler* filer) {
    DestroyValues();
    DestroySubKeys();
    if (const Vstr::ErrorStatus es = DwgInValues(filer); es != Vstr::eOk)
        return es;
    Qv::Int32 count = 0;
    if (filer->readInt32(&count) != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = detail::checkCount(filer, count, L"key count");
        es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        if (readName(filer, name) != Vstr::eOk)
            return filer->filerStatus();
        auto key = std::make_unique<TKey>();
        if (const Vstr::ErrorStatus es = key->DwgInFields(filer); es != Vstr::eOk)
            return es;
        m_keys.insert_or_assign(name, std::move(key));
    }
    return filer->filerStatus();
}

}  // namespace ZeFTPrjReg

// --- Keeper ------------------------------------------------------------------------------------

using ZeFTPrjReg::TKey;

QVRX_CONS_DEFINE_MEMBERS(ZeFTPrjRegistryKeeper, QvDbObject, 27, 50, 0, L"ZEFTPRJREGISTRYKEEPER",
                         L"jobsettings|Vantix")

ZeFTPrjRegistryKeeper::ZeFTPrjRegistryKeeper() = default;
ZeFTPrjRegistryKeeper::~ZeFTPrjRegistryKeeper() = default;

TKey* ZeFTPrjRegistryKeeper::FindRootKey(const ZEFTString& name) const {
    const auto it = m_rootKeys.find(name);
    return it == m_rootKeys.end() ? nullptr : it->second.get();
}

TKey* ZeFTPrjRegistryKeeper::CreateRootKey(const ZEFTString& name) {
    auto& slot = m_rootKeys[name];
    if (!slot)
        slot = std::make_unique<TKey>();
    return slot.get();
}

Vstr::ErrorStatus ZeFTPrjRegistryKeeper::dwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    if (filer->writeUInt16(kClassVersion) != Vstr::eOk ||
        filer->writeInt32(static_cast<Qv::Int32>(m_rootKeys.size())) != Vstr::eOk)
        return filer->filerStatus();
    for (const auto& [name, key] : m_rootKeys) {
        if (ZeFTPrjReg::detail::writeName(filer, name) != Vstr::eOk)
            return filer->filerStatus();
        if (const Vstr::ErrorStatus es = key->DwgOutFields(filer); es != Vstr::eOk)
            return es;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTPrjRegistryKeeper::dwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk)
        return filer->filerStatus();
    if (version > kClassVersion)
        return Vstr::eMakeMeProxy;
    // A read replaces the tree: undo and copies read into keepers that already hold keys.
    m_rootKeys.clear();
    Qv::Int32 count = 0;
    if (filer->readInt32(&count) != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es =
            ZeFTPrjReg::detail::checkCount(filer, count, L"root key count");
        es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        if (ZeFTPrjReg::detail::readName(filer, name) != Vstr::eOk)
            return filer->filerStatus();
        auto key = std::make_unique<TKey>();
        if (const Vstr::ErrorStatus es = key->DwgInFields(filer); es != Vstr::eOk)
            return es;
        m_rootKeys.insert_or_assign(name, std::move(key));
    }
    return filer->filerStatus();
}

// --- Registration ------------------------------------------------------------------------------

namespace ZeFTPrjReg {

namespace {

constexpr const wchar_t* kKeeperClassName = L"ZeFTPrjRegistryKeeper";
constexpr const wchar_t* kConfigRoot = L"HKEY_CONFIG";
constexpr const wchar_t* kDynDataRoot = L"HKEY_DYN_DATA";

struct RootKeyName {
    std::uint32_t id;
    const wchar_t* name;
};
constexpr RootKeyName kRootKeyNames[] = {
    {HKEY_CONFIG_ID, kConfigRoot},
    {HKEY_DYN_DATA_ID, kDynDataRoot},
};

int g_users = 0;

bool keeperClassRegistered() {
    return qvrxFindClass(kKeeperClassName) != nullptr;
}

}  // namespace

namespace {

// What the host's listings show of a keeper: each key with the number of its values.
class KeeperListing : public QvEdListProtocol {
  public:
    void list(const QvDbObject* object, std::vector<QvEdListLine>& lines) const override {
        if (const ZeFTPrjRegistryKeeper* keeper = ZeFTPrjRegistryKeeper::cast(object))
            listKeys(keeper->RootKeys(), 0, lines);
    }

  private:
    static void listKeys(const TKey::KeyMap& keys, int depth, std::vector<QvEdListLine>& lines) {
        for (const auto& [name, key] : keys) {
            const std::size_t count = key->Values().size();
            // The named sets hang below a key with an empty name.
            const std::wstring shown = name.IsEmpty() ? L"\"\"" : std::wstring(name.c_str());
            lines.push_back({depth, shown + L"  " + std::to_wstring(count) +
                                        (count == 1 ? L" value" : L" values")});
            listKeys(key->SubKeys(), depth + 1, lines);
        }
    }
};

}  // namespace

void Initialize() {
    ++g_users;
    if (!keeperClassRegistered()) {
        ZeFTPrjRegistryKeeper::rxInit();
        qvrxBuildClassHierarchy();
        // Deleting the class at Finalize deletes the extension with it.
        if (QvRxClass* cls = ZeFTPrjRegistryKeeper::desc())
            delete cls->addX(QvEdListProtocol::desc(), new KeeperListing);
    }
}

void Finalize() {
    if (g_users <= 0)
        return;
    if (--g_users == 0) {
        if (QvRxClass* cls = qvrxFindClass(kKeeperClassName))
            deleteQvRxClass(cls);
    }
}

// --- Registry ----------------------------------------------------------------------------------

TRegistry::TRegistry(QvDbDictionary* dictionary, TAccessRight access) : m_access(access) {
    if (!keeperClassRegistered()) {
        if (dictionary)
            dictionary->close();
        throw ZeFT::EProjectRegistry(L"Registration of ZeFTPrjRegistryKeeper required");
    }

    if (!dictionary) {
        QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
        if (db) {
            dictionary = GetAppRootDict(db, QvDb::kForRead);
            if (!dictionary) {
                if (QvDbDictionary* made = GetAppRootDict(db, QvDb::kForWrite))
                    made->close();
                dictionary = GetAppRootDict(db, QvDb::kForRead);
            }
        }
    }
    if (dictionary) {
        KdDictScope scope(dictionary);
        const QvDb::OpenMode mode = access == kRead ? QvDb::kForRead : QvDb::kForWrite;
        QvDbObjectId keeperId;
        if (dictionary->getAt(ZeFTPrjRegistryKeeper::kEntryName, keeperId) == Vstr::eOk) {
            // Open elsewhere in a conflicting mode, or not a keeper: no keeper for this registry.
            if (qvdbOpenObject(m_keeper, keeperId, mode) != Vstr::eOk)
                m_keeper = nullptr;
        } else {
            const bool upgraded = !dictionary->isWriteEnabled();
            if (!upgraded || dictionary->upgradeOpen() == Vstr::eOk) {
                auto keeper = std::make_unique<ZeFTPrjRegistryKeeper>();
                if (dictionary->setAt(ZeFTPrjRegistryKeeper::kEntryName, keeper.get(), keeperId) ==
                    Vstr::eOk)
                    m_keeper = keeper.release();
                if (upgraded)
                    (void)dictionary->downgradeOpen();
            }
        }
    }
    if (!m_keeper)
        return;

    if (access == kRead)
        m_keeper->assertReadEnabled();
    else
        m_keeper->assertWriteEnabled(false, false);
    m_rootKey = m_keeper->CreateRootKey(kConfigRoot);
    m_keeper->CreateRootKey(kDynDataRoot);
}

TRegistry::~TRegistry() {
    // Only the open this registry made; opens held by others stay theirs.
    if (m_keeper)
        m_keeper->close();
}

struct TRegistry::Walk {
    int pos = -1;
    TKey* reached = nullptr;
    TKey* parent = nullptr;
    ZEFTString last;
};

namespace {

// One step of a path walk; false when the component is missing (nothing moves then, but the
// position has advanced past the component, which is kept in last).
bool stepWalk(const wchar_t* path, int length, int& pos, TKey*& reached, TKey*& parent,
              ZEFTString& last) {
    if (pos < 0) {
        const wchar_t* first = std::wcschr(path, L'\\');
        pos = first ? static_cast<int>(first - path) : -1;
    }
    const int start = pos + 1;
    const wchar_t* next = std::wcschr(path + start, L'\\');
    const int end = next ? static_cast<int>(next - path) : length;
    last = ZEFTString(path + start, end - start);
    pos = end;
    TKey* found = reached->FindSubKey(last);
    if (!found)
        return false;
    parent = reached;
    reached = found;
    return true;
}

bool walkEnded(int pos, int length) {
    return pos >= 0 && pos >= length;
}

}  // namespace

bool TRegistry::walk(const wchar_t* path, Walk& w) const {
    if (!m_rootKey || !path)
        return false;
    const int length = static_cast<int>(std::wcslen(path));
    w.reached = m_rootKey;
    while (!walkEnded(w.pos, length)) {
        if (!stepWalk(path, length, w.pos, w.reached, w.parent, w.last))
            return false;
    }
    return true;
}

bool TRegistry::OpenKey(const wchar_t* path, bool create) {
    m_currentKey = nullptr;
    if (!m_rootKey || !path)
        return false;
    const int length = static_cast<int>(std::wcslen(path));
    Walk w;
    w.reached = m_rootKey;
    while (!walkEnded(w.pos, length)) {
        if (!stepWalk(path, length, w.pos, w.reached, w.parent, w.last)) {
            if (!create)
                return false;
            w.parent = w.reached;
            w.reached = w.reached->CreateSubKey(w.last);
        }
    }
    m_currentKey = w.reached;
    return m_currentKey != nullptr;
}

bool TRegistry::KeyExists(const wchar_t* path) const {
    Walk w;
    return walk(path, w);
}

bool TRegistry::DestroyKey(const wchar_t* path) {
    Walk w;
    if (!walk(path, w) || !w.parent)
        return false;
    if (m_currentKey == w.reached)
        m_currentKey = nullptr;
    return w.parent->DestroySubKey(w.last);
}

bool TRegistry::RenameKey(const wchar_t* path, const wchar_t* newName) {
    Walk w;
    if (!newName || !walk(path, w) || !w.parent)
        return false;
    return w.parent->RenameSubKey(w.last, newName);
}

bool TRegistry::OpenKeyReadOnly(const wchar_t* /*path*/) {
    return false;
}

bool TRegistry::CreateKey(const wchar_t* /*path*/) {
    return false;
}

void TRegistry::SetRootKey(std::uint32_t id) {
    if (!m_keeper)
        return;
    for (const RootKeyName& entry : kRootKeyNames) {
        if (entry.id != id)
            continue;
        if (TKey* key = m_keeper->FindRootKey(entry.name)) {
            m_rootKey = key;
            m_currentKey = key;
        }
        return;
    }
}

QvDbObjectId TRegistry::GetId() const {
    return m_keeper ? m_keeper->objectId() : QvDbObjectId::kNull;
}

bool TRegistry::WriteInteger(const wchar_t* name, int value) {
    return m_currentKey && name && m_currentKey->SetValue(name, std::make_unique<TIntValue>(value));
}

bool TRegistry::WriteBool(const wchar_t* name, bool value) {
    return WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::WriteFloat(const wchar_t* name, double value) {
    return m_currentKey && name &&
           m_currentKey->SetValue(name, std::make_unique<TFloatValue>(value));
}

bool TRegistry::WriteString(const wchar_t* name, const ZEFTString& value) {
    return m_currentKey && name &&
           m_currentKey->SetValue(name, std::make_unique<TStringValue>(value));
}

bool TRegistry::WriteObjectId(const wchar_t* name, const QvDbObjectId& value) {
    return m_currentKey && name &&
           m_currentKey->SetValue(name, std::make_unique<TObjIdValue>(value));
}

bool TRegistry::WriteHandle(const wchar_t* name, const QvDbHandle& value) {
    return m_currentKey && name &&
           m_currentKey->SetValue(name, std::make_unique<THandleValue>(value));
}

bool TRegistry::WriteBinaryData(const wchar_t* name, const void* data, int length) {
    if (!m_currentKey || !name || length < 0 || (length > 0 && !data))
        return false;
    return m_currentKey->SetValue(name, std::make_unique<TBinaryValue>(data, length));
}

namespace {

template <class V>
const V* findValue(const TKey* key, const wchar_t* name, std::int32_t type) {
    if (!key || !name)
        return nullptr;
    const TValue* value = key->FindValue(name);
    if (!value || value->GetType() != type)
        return nullptr;
    return static_cast<const V*>(value);
}

}  // namespace

bool TRegistry::ReadInteger(const wchar_t* name, int& value) const {
    const auto* v = findValue<TIntValue>(m_currentKey, name, kIntValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadInteger(const wchar_t* name, long& value) const {
    const auto* v = findValue<TIntValue>(m_currentKey, name, kIntValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadBool(const wchar_t* name, bool& value) const {
    const auto* v = findValue<TIntValue>(m_currentKey, name, kIntValue);
    if (!v)
        return false;
    value = v->Get() != 0;
    return true;
}

bool TRegistry::ReadFloat(const wchar_t* name, double& value) const {
    const auto* v = findValue<TFloatValue>(m_currentKey, name, kFloatValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadString(const wchar_t* name, ZEFTString& value) const {
    const auto* v = findValue<TStringValue>(m_currentKey, name, kStringValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadObjectId(const wchar_t* name, QvDbObjectId& value) const {
    const auto* v = findValue<TObjIdValue>(m_currentKey, name, kObjIdValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadHandle(const wchar_t* name, QvDbHandle& value) const {
    const auto* v = findValue<THandleValue>(m_currentKey, name, kHandleValue);
    if (!v)
        return false;
    value = v->Get();
    return true;
}

bool TRegistry::ReadBinaryData(const wchar_t* name, void*& buffer, int& length) const {
    const auto* v = findValue<TBinaryValue>(m_currentKey, name, kBinaryValue);
    if (!v)
        return false;
    delete[] static_cast<unsigned char*>(buffer);
    auto* copy = new unsigned char[static_cast<std::size_t>(v->Length())];
    if (v->Length() > 0)
        std::memcpy(copy, v->Data(), static_cast<std::size_t>(v->Length()));
    buffer = copy;
    length = v->Length();
    return true;
}

bool TRegistry::DeleteValue(const wchar_t* name) {
    if (!m_currentKey)
        return false;
    if (name)
        m_currentKey->DeleteValue(name);
    return true;
}

bool TRegistry::RenameValue(const wchar_t* oldName, const wchar_t* newName) {
    return m_currentKey && oldName && newName && m_currentKey->RenameValue(oldName, newName);
}

bool TRegistry::RWBool(bool read, const wchar_t* name, bool& value) {
    return read ? ReadBool(name, value) : WriteBool(name, value);
}

bool TRegistry::RWInteger(bool read, const wchar_t* name, long& value) {
    return read ? ReadInteger(name, value) : WriteInteger(name, static_cast<int>(value));
}

bool TRegistry::RWFloat(bool read, const wchar_t* name, double& value) {
    return read ? ReadFloat(name, value) : WriteFloat(name, value);
}

bool TRegistry::RWString(bool read, const wchar_t* name, ZEFTString& value) {
    return read ? ReadString(name, value) : WriteString(name, value);
}

bool TRegistry::RWObjectId(bool read, const wchar_t* name, QvDbObjectId& value) {
    return read ? ReadObjectId(name, value) : WriteObjectId(name, value);
}

}  // namespace ZeFTPrjReg
