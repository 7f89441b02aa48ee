// DXF filing of the project registry, so that a DXF save keeps every job setting and stored
// default. Layout after the keeper's subclass marker (100):
//   90 version, 90 root-key count, then per root key: 1 name, key body
//   key body: 90 value count, per value: 1 name, 90 type tag, payload;
//             90 sub-key count, per sub key: 1 name, key body
//   payloads: integer 90, float 40, string 1, binary 90 length and 310 chunks,
//             object id 330, handle 320
// A keeper filed without the marker (older writers filed nothing) reads as an empty tree.

#include <qvhost/dbdatabase.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfgroup.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "jobsettings/prjreg.h"

namespace ZeFTPrjReg {

namespace {

constexpr const wchar_t* kSubclass = L"ZEFTPRJREGISTRYKEEPER";
constexpr int kCodeName = 1;
constexpr int kCodeInt = 90;
constexpr int kCodeFloat = 40;
constexpr int kCodeBinary = 310;
constexpr int kCodeObjectId = 330;
constexpr int kCodeHandle = 320;
// Bytes per binary chunk group: DXF allows at most 127 a group.
constexpr int kBinaryChunk = 127;

// One group from the filer. The host's group reader is that of its memory filer; a filer
// without one cannot be read here.
Vstr::ErrorStatus nextGroup(QvDbDxfFiler* filer, QvDxfGroup& group) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (QvDbDxfMemoryFiler* memory = QvDbDxfMemoryFiler::cast(filer))
        return memory->readGroup(group);
    return filer->setError(Vstr::eNotImplementedYet,
                           L"\nProject registry: this DXF filer cannot be read group by group");
}

// The next group, which must carry code.
Vstr::ErrorStatus expect(QvDbDxfFiler* filer, int code, QvDxfGroup& group) {
    const Vstr::ErrorStatus es = nextGroup(filer, group);
    if (es == Vstr::eEndOfObject)
        return filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", code);
    if (es != Vstr::eOk)
        return es;
    if (group.code != code)
        return filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d", code);
    return Vstr::eOk;
}

Vstr::ErrorStatus readInt(QvDbDxfFiler* filer, Qv::Int32& value) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, kCodeInt, g); es != Vstr::eOk)
        return es;
    value = static_cast<Qv::Int32>(g.integer);
    return Vstr::eOk;
}

Vstr::ErrorStatus readCount(QvDbDxfFiler* filer, Qv::Int32& count) {
    if (const Vstr::ErrorStatus es = readInt(filer, count); es != Vstr::eOk)
        return es;
    if (count < 0)
        return filer->setError(Vstr::eWrongObjectType,
                               L"\nProject registry: count %d is out of range", count);
    return Vstr::eOk;
}

Vstr::ErrorStatus readName(QvDbDxfFiler* filer, ZEFTString& name) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, kCodeName, g); es != Vstr::eOk)
        return es;
    name = ZEFTString(g.text);
    return Vstr::eOk;
}

Vstr::ErrorStatus writeName(QvDbDxfFiler* filer, const ZEFTString& name) {
    return filer->writeItem(kCodeName, name.c_str());
}

int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

}  // namespace

Vstr::ErrorStatus TValue::DxfInFields(QvDbDxfFiler* filer) {
    return filer->filerStatus();
}

Vstr::ErrorStatus TValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return filer->filerStatus();
}

Vstr::ErrorStatus TIntValue::DxfInFields(QvDbDxfFiler* filer) {
    return readInt(filer, m_value);
}

Vstr::ErrorStatus TIntValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return filer->writeItem(kCodeInt, m_value);
}

Vstr::ErrorStatus TFloatValue::DxfInFields(QvDbDxfFiler* filer) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, kCodeFloat, g); es != Vstr::eOk)
        return es;
    m_value = g.value[0];
    return Vstr::eOk;
}

Vstr::ErrorStatus TFloatValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return filer->writeItem(kCodeFloat, m_value);
}

Vstr::ErrorStatus TStringValue::DxfInFields(QvDbDxfFiler* filer) {
    return readName(filer, m_value);
}

Vstr::ErrorStatus TStringValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return writeName(filer, m_value);
}

Vstr::ErrorStatus TBinaryValue::DxfInFields(QvDbDxfFiler* filer) {
    m_data.reset();
    m_length = 0;
    Qv::Int32 length = 0;
    if (const Vstr::ErrorStatus es = readCount(filer, length); es != Vstr::eOk)
        return es;
    // Memory grows with the chunks actually there, never ahead of them.
    std::vector<unsigned char> bytes;
    while (static_cast<Qv::Int32>(bytes.size()) < length) {
        QvDxfGroup g;
        if (const Vstr::ErrorStatus es = expect(filer, kCodeBinary, g); es != Vstr::eOk)
            return es;
        const std::size_t digits = g.text.size();
        if (digits % 2 != 0 || bytes.size() + digits / 2 > static_cast<std::size_t>(length))
            return filer->setError(Vstr::eDxfReadAborted,
                                   L"\nProject registry: binary data does not match its length");
        for (std::size_t i = 0; i < digits; i += 2) {
            const int hi = hexDigit(g.text[i]);
            const int lo = hexDigit(g.text[i + 1]);
            if (hi < 0 || lo < 0)
                return filer->setError(Vstr::eDxfReadAborted,
                                       L"\nProject registry: binary data is not hexadecimal");
            bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
        }
        if (digits == 0)
            return filer->setError(Vstr::eDxfReadAborted,
                                   L"\nProject registry: binary data does not match its length");
    }
    if (length > 0) {
        m_data = std::make_unique<unsigned char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_data.get());
    }
    m_length = length;
    return Vstr::eOk;
}

Vstr::ErrorStatus TBinaryValue::DxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = filer->writeItem(kCodeInt, m_length); es != Vstr::eOk)
        return es;
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    for (Qv::Int32 done = 0; done < m_length; done += kBinaryChunk) {
        const Qv::Int32 n = std::min(kBinaryChunk, m_length - done);
        std::wstring hex;
        for (Qv::Int32 i = 0; i < n; ++i) {
            const unsigned char b = m_data[static_cast<std::size_t>(done + i)];
            hex += kDigits[b >> 4];
            hex += kDigits[b & 0xF];
        }
        if (const Vstr::ErrorStatus es = filer->writeItem(kCodeBinary, hex.c_str());
            es != Vstr::eOk)
            return es;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus TObjIdValue::DxfInFields(QvDbDxfFiler* filer) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, kCodeObjectId, g); es != Vstr::eOk)
        return es;
    m_value = QvDbObjectId::kNull;
    const QvDbHandle handle(g.handleValue());
    QvDbDatabase* db = filer->database();
    if (!handle.isNull() && db) {
        // The object may come later in the file: its id is made now and filled when it is read.
        QvDbObjectId id;
        if (db->getQvDbObjectId(id, true, handle) == Vstr::eOk)
            m_value = id;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus TObjIdValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return filer->writeItem(kCodeObjectId, m_value);
}

Vstr::ErrorStatus THandleValue::DxfInFields(QvDbDxfFiler* filer) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, kCodeHandle, g); es != Vstr::eOk)
        return es;
    m_value = QvDbHandle(g.handleValue());
    return Vstr::eOk;
}

Vstr::ErrorStatus THandleValue::DxfOutFields(QvDbDxfFiler* filer) const {
    return filer->writeItem(kCodeHandle, m_value);
}

Vstr::ErrorStatus TKey::DxfOutFields(QvDbDxfFiler* filer) const {
    Vstr::ErrorStatus es = filer->writeItem(kCodeInt, static_cast<Qv::Int32>(m_values.size()));
    for (auto it = m_values.begin(); es == Vstr::eOk && it != m_values.end(); ++it) {
        if ((es = writeName(filer, it->first)) == Vstr::eOk &&
            (es = filer->writeItem(kCodeInt, it->second->GetType())) == Vstr::eOk)
            es = it->second->DxfOutFields(filer);
    }
    if (es != Vstr::eOk)
        return es;
    es = filer->writeItem(kCodeInt, static_cast<Qv::Int32>(m_keys.size()));
    for (auto it = m_keys.begin(); es == Vstr::eOk && it != m_keys.end(); ++it) {
        if ((es = writeName(filer, it->first)) == Vstr::eOk)
            es = it->second->DxfOutFields(filer);
    }
    return es == Vstr::eOk ? filer->filerStatus() : es;
}

Vstr::ErrorStatus TKey::DxfInFields(QvDbDxfFiler* filer) {
    DestroyValues();
    DestroySubKeys();
    Qv::Int32 count = 0;
    if (const Vstr::ErrorStatus es = readCount(filer, count); es != Vstr::eOk)
        return es;
    // Counts are not trusted for allocation: every entry is read before it is kept.
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        Qv::Int32 type = 0;
        Vstr::ErrorStatus es = readName(filer, name);
        if (es == Vstr::eOk)
            es = readInt(filer, type);
        if (es != Vstr::eOk)
            return es;
        std::unique_ptr<TValue> value = TValue::Create(type);
        if (!value)
            return filer->setError(Vstr::eWrongObjectType,
                                   L"\nProject registry: value type %d is unknown", type);
        if ((es = value->DxfInFields(filer)) != Vstr::eOk)
            return es;
        SetValue(name, std::move(value));
    }
    if (const Vstr::ErrorStatus es = readCount(filer, count); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        if (const Vstr::ErrorStatus es = readName(filer, name); es != Vstr::eOk)
            return es;
        auto key = std::make_unique<TKey>();
        if (const Vstr::ErrorStatus es = key->DxfInFields(filer); es != Vstr::eOk)
            return es;
        m_keys.insert_or_assign(name, std::move(key));
    }
    return filer->filerStatus();
}

}  // namespace ZeFTPrjReg

Vstr::ErrorStatus ZeFTPrjRegistryKeeper::dxfOutFields(QvDbDxfFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    Vstr::ErrorStatus es = QvDbObject::dxfOutFields(filer);
    if (es != Vstr::eOk)
        return es;
    if ((es = filer->writeItem(100, ZeFTPrjReg::kSubclass)) != Vstr::eOk ||
        (es = filer->writeItem(90, static_cast<Qv::Int32>(kClassVersion))) != Vstr::eOk ||
        (es = filer->writeItem(90, static_cast<Qv::Int32>(m_rootKeys.size()))) != Vstr::eOk)
        return es;
    for (const auto& [name, key] : m_rootKeys) {
        if ((es = filer->writeItem(1, name.c_str())) != Vstr::eOk ||
            (es = key->DxfOutFields(filer)) != Vstr::eOk)
            return es;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTPrjRegistryKeeper::dxfInFields(QvDbDxfFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    Vstr::ErrorStatus es = QvDbObject::dxfInFields(filer);
    if (es != Vstr::eOk)
        return es;
    m_rootKeys.clear();
    if (!filer->atSubclassData(ZeFTPrjReg::kSubclass))
        return filer->filerStatus();
    Qv::Int32 version = 0;
    if ((es = ZeFTPrjReg::readInt(filer, version)) != Vstr::eOk)
        return es;
    if (version > kClassVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int32 count = 0;
    if ((es = ZeFTPrjReg::readCount(filer, count)) != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < count; ++i) {
        ZEFTString name;
        if ((es = ZeFTPrjReg::readName(filer, name)) != Vstr::eOk)
            return es;
        auto key = std::make_unique<ZeFTPrjReg::TKey>();
        if ((es = key->DxfInFields(filer)) != Vstr::eOk)
            return es;
        m_rootKeys.insert_or_assign(name, std::move(key));
    }
    return filer->filerStatus();
}
