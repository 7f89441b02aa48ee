#include "jobset_testutil.h"

#include <algorithm>
#include <sstream>

namespace jobsettest {

namespace {

std::string Narrow(const std::wstring& text) {
    return ZEFTString(text).ToUtf8();
}

// The same tree of classes the module registers when it starts; registering again is harmless,
// and it brings the classes back should another test have unloaded the module.
void RegisterClasses() {
    ZEFTAppDictionary::rxInit();
    ZEFTMainRootDictionary::rxInit();
    ZEFTStyleDictionary::rxInit();
    ZEFTSTDictionary::rxInit();
    qvrxBuildClassHierarchy();
    ZeFTPrjReg::Initialize();
}

QvDbDictionary* OpenSettingsDictionary(QvDbDatabase* db) {
    return ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS, QvDb::kForWrite,
                       DICT_INST_CURRENT, db);
}

std::optional<Stored> ToStored(const ZeFTPrjReg::TValue& value) {
    using namespace ZeFTPrjReg;
    switch (value.GetType()) {
        case kIntValue:
            return static_cast<const TIntValue&>(value).Get();
        case kFloatValue:
            return static_cast<const TFloatValue&>(value).Get();
        case kStringValue:
            return static_cast<const TStringValue&>(value).Get().str();
        case kObjIdValue:
            return static_cast<const TObjIdValue&>(value).Get();
        case kBinaryValue: {
            const auto& binary = static_cast<const TBinaryValue&>(value);
            return Bytes(binary.Data(), binary.Data() + binary.Length());
        }
        case kHandleValue:
            return static_cast<const THandleValue&>(value).Get();
    }
    return std::nullopt;
}

bool Write(ZeFTPrjReg::TRegistry& reg, const std::wstring& name, const Stored& value) {
    const wchar_t* n = name.c_str();
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                return reg.WriteInteger(n, v);
            if constexpr (std::is_same_v<T, double>)
                return reg.WriteFloat(n, v);
            if constexpr (std::is_same_v<T, std::wstring>)
                return reg.WriteString(n, ZEFTString(v));
            if constexpr (std::is_same_v<T, QvDbObjectId>)
                return reg.WriteObjectId(n, v);
            if constexpr (std::is_same_v<T, Bytes>)
                return reg.WriteBinaryData(n, v.data(), static_cast<int>(v.size()));
            if constexpr (std::is_same_v<T, QvDbHandle>)
                return reg.WriteHandle(n, v);
        },
        value);
}

}  // namespace

std::string Describe(const Stored& value) {
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                out << "int " << v;
            if constexpr (std::is_same_v<T, double>)
                out << "float " << v;
            if constexpr (std::is_same_v<T, std::wstring>)
                out << "string \"" << Narrow(v) << '"';
            if constexpr (std::is_same_v<T, QvDbObjectId>)
                out << "id " << (v.isNull() ? std::string("null") : Narrow(v.handle().ascii()));
            if constexpr (std::is_same_v<T, Bytes>)
                out << "binary of " << v.size() << " bytes";
            if constexpr (std::is_same_v<T, QvDbHandle>)
                out << "handle " << Narrow(v.ascii());
        },
        value);
    return out.str();
}

::testing::AssertionResult SameSets(const StoredSet& expected, const StoredSet& actual) {
    std::ostringstream diff;
    int differences = 0;
    for (const auto& [name, value] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) {
            diff << "\n  missing " << Narrow(name) << " (" << Describe(value) << ")";
            ++differences;
        } else if (!(it->second == value)) {
            diff << "\n  " << Narrow(name) << ": expected " << Describe(value) << ", got "
                 << Describe(it->second);
            ++differences;
        }
    }
    for (const auto& [name, value] : actual) {
        if (!expected.count(name)) {
            diff << "\n  unexpected " << Narrow(name) << " (" << Describe(value) << ")";
            ++differences;
        }
    }
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " values differ:" << diff.str();
}

StoredSet Perturbed(const StoredSet& set, const QvDbObjectId& id,
                    const std::vector<std::wstring>& keep) {
    StoredSet result;
    for (const auto& [name, value] : set) {
        if (std::find(keep.begin(), keep.end(), name) != keep.end()) {
            result.emplace(name, value);
            continue;
        }
        Stored changed = std::visit(
            [&](const auto& v) -> Stored {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    return v == 0 ? 1 : v == 1 ? 0 : v + 7;
                if constexpr (std::is_same_v<T, double>)
                    return 2.0 * v + 1.5;
                if constexpr (std::is_same_v<T, std::wstring>)
                    return v + L"~";
                if constexpr (std::is_same_v<T, QvDbObjectId>)
                    return v.isNull() ? id : QvDbObjectId::kNull;
                if constexpr (std::is_same_v<T, Bytes>) {
                    Bytes more = v;
                    more.push_back(0x5A);
                    return more;
                }
                if constexpr (std::is_same_v<T, QvDbHandle>)
                    return v + 1;
            },
            value);
        result.emplace(name, changed);
    }
    return result;
}

// --- DisciplineDrawing -------------------------------------------------------------------------

void DisciplineDrawing::SetUp() {
    RegisterClasses();
    m_db = std::make_unique<QvDbDatabase>();
    m_working.emplace(m_db.get());
    m_context.emplace(m_discipline, m_db.get());
}

void DisciplineDrawing::TearDown() {
    m_context.reset();
    m_working.reset();
    m_db.reset();
    ZeFTPrjReg::Finalize();
}

std::unique_ptr<ZeFTPrjReg::TRegistry> DisciplineDrawing::SettingsRegistry(
    ZeFTPrjReg::TAccessRight access) const {
    QvDbDictionary* dict = OpenSettingsDictionary(m_db.get());
    EXPECT_NE(dict, nullptr);
    return std::make_unique<ZeFTPrjReg::TRegistry>(dict, access);
}

bool DisciplineDrawing::SetStored(const wchar_t* setName) const {
    const auto reg = SettingsRegistry(ZeFTPrjReg::kRead);
    return reg->KeyExists(ZEFTJobSettings::SetKeyPath(setName));
}

StoredSet DisciplineDrawing::StoredValues(const wchar_t* setName) const {
    StoredSet set;
    const auto reg = SettingsRegistry(ZeFTPrjReg::kRead);
    if (!reg->OpenKey(ZEFTJobSettings::SetKeyPath(setName), false))
        return set;
    for (const auto& [name, value] : reg->GetCurrentKey()->Values()) {
        if (auto stored = ToStored(*value))
            set.emplace(name.str(), *stored);
    }
    return set;
}

void DisciplineDrawing::Store(const wchar_t* setName, const StoredSet& values) const {
    const auto reg = SettingsRegistry();
    const ZEFTString path = ZEFTJobSettings::SetKeyPath(setName);
    if (reg->KeyExists(path))
        reg->DestroyKey(path);
    ASSERT_TRUE(reg->OpenKey(path, true));
    for (const auto& [name, value] : values) ASSERT_TRUE(Write(*reg, name, value));
}

void DisciplineDrawing::StoreValues(const wchar_t* setName, const StoredSet& values) const {
    const auto reg = SettingsRegistry();
    ASSERT_TRUE(reg->OpenKey(ZEFTJobSettings::SetKeyPath(setName), true));
    for (const auto& [name, value] : values) ASSERT_TRUE(Write(*reg, name, value));
}

void DisciplineDrawing::StoreNames(const std::vector<std::wstring>& names,
                                   const wchar_t* inForce) const {
    const auto reg = SettingsRegistry();
    ASSERT_TRUE(reg->OpenKey(L"//SettingsVector", true));
    reg->WriteInteger(L"SettingsVector_Size", static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring position = L"Setting_" + std::to_wstring(i + 1);
        reg->WriteString(position.c_str(), ZEFTString(names[i]));
    }
    reg->WriteString(L"Setting_Default", ZEFTString(inForce));
}

// --- KeeperHeldOpen ----------------------------------------------------------------------------

KeeperHeldOpen::KeeperHeldOpen(QvDbDatabase* db) {
    QvDbDictionary* dict = OpenSettingsDictionary(db);
    if (!dict)
        return;
    QvDbObject* keeper = nullptr;
    if (dict->getAt(ZeFTPrjRegistryKeeper::kEntryName, keeper, QvDb::kForWrite) == Vstr::eOk)
        m_keeper = keeper;
    dict->close();
}

KeeperHeldOpen::~KeeperHeldOpen() {
    if (m_keeper)
        m_keeper->close();
}

}  // namespace jobsettest
