#include "sharedmodel/textkeyed.h"

#include <qvhost/dxffiler.h>

#include "dxfgroups.h"
#include "sharedmodel/rootutils.h"

namespace {

// Smallest filed sizes, to bound counts read from a stream: a name is at least its 4-byte
// length; a parameter its version and kind; an attribute its version and an empty container.
constexpr Qv::Int64 kNameBytes = 4;
constexpr Qv::Int64 kParameterBytes = 4 + 2;
constexpr Qv::Int64 kAttributeBytes = 4 + 4 + 2;

template <class T>
constexpr Qv::Int64 minElementBytes();
template <>
constexpr Qv::Int64 minElementBytes<ZeftDataParameter>() {
    return kParameterBytes;
}
template <>
constexpr Qv::Int64 minElementBytes<ZeftDataAttribute>() {
    return kAttributeBytes;
}

Vstr::ErrorStatus corrupt(QvDbDwgFiler* filer) {
    filer->setFilerStatus(Vstr::eFileCorrupt);
    return Vstr::eFileCorrupt;
}

// A count filed as Int16: refused when negative or more than the stream can hold.
Vstr::ErrorStatus readCount(QvDbDwgFiler* filer, int& count, Qv::Int64 bytesEach) {
    Qv::Int16 raw = 0;
    if (filer->readInt16(&raw) != Vstr::eOk)
        return filer->filerStatus();
    if (raw < 0 || static_cast<Qv::Int64>(raw) > filer->bytesLeft() / bytesEach)
        return corrupt(filer);
    count = raw;
    return Vstr::eOk;
}

// The class version: 301 above the class's own.
Vstr::ErrorStatus readVersion(QvDbDwgFiler* filer, Qv::Int32 own) {
    Qv::Int32 version = 0;
    if (filer->readInt32(&version) != Vstr::eOk)
        return filer->filerStatus();
    return version > own ? Vstr::eMakeMeProxy : Vstr::eOk;
}

}  // namespace

// --- KdITextAttribute defaults ------------------------------------------------------------------

bool KdITextAttribute::GetValue(const wchar_t*, TValue&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, QvDbObjectId&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, QvGeMatrix3d&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, QvGeMatrix2d&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, QvGePoint3d&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, QvGePoint2d&, int) {
    return false;
}
const wchar_t* KdITextAttribute::GetValue(const wchar_t*, int) {
    return nullptr;
}
bool KdITextAttribute::GetValue(const wchar_t*, double&, int) {
    return false;
}
bool KdITextAttribute::GetValue(const wchar_t*, long&, int) {
    return false;
}
bool KdITextAttribute::SetValue(const wchar_t*, TValue, int) {
    return false;
}

// --- ZeftDataParameter --------------------------------------------------------------------------

Vstr::ErrorStatus ZeftDataParameter::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(kVersion);
    (void)filer->writeInt16(static_cast<Qv::Int16>(type));
    switch (type) {
        case kLong:
            (void)filer->writeInt32(longValue);
            break;
        case kDouble:
            (void)filer->writeDouble(doubleValue);
            break;
        case kText:
            (void)textValue.dwgOutFields(filer);
            break;
        case kPoint2d:
            (void)filer->writePoint2d(point2dValue);
            break;
        case kPoint3d:
            (void)filer->writePoint3d(point3dValue);
            break;
        case kMatrix2d:
            (void)ZeFTRootUtils::DwgOutMatrix(filer, matrix2dValue);
            break;
        case kMatrix3d:
            (void)ZeFTRootUtils::DwgOutMatrix(filer, matrix3dValue);
            break;
        case kObjectId:
            (void)filer->writeSoftPointerId(objectIdValue);
            break;
        default:
            break;  // no value for kind 0 or an unknown kind
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDataParameter::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = readVersion(filer, kVersion); es != Vstr::eOk)
        return es;
    Qv::Int16 kind = 0;
    if (filer->readInt16(&kind) != Vstr::eOk)
        return filer->filerStatus();
    type = kind;
    switch (type) {
        case kLong:
            (void)filer->readInt32(&longValue);
            break;
        case kDouble:
            (void)filer->readDouble(&doubleValue);
            break;
        case kText:
            (void)textValue.dwgInFields(filer);
            break;
        case kPoint2d:
            (void)filer->readPoint2d(&point2dValue);
            break;
        case kPoint3d:
            (void)filer->readPoint3d(&point3dValue);
            break;
        case kMatrix2d:
            (void)ZeFTRootUtils::DwgInMatrix(filer, matrix2dValue);
            break;
        case kMatrix3d:
            (void)ZeFTRootUtils::DwgInMatrix(filer, matrix3dValue);
            break;
        case kObjectId: {
            QvDbSoftPointerId id;
            if (filer->readSoftPointerId(&id) == Vstr::eOk)
                objectIdValue = id;
            break;
        }
        default:
            break;
    }
    return filer->filerStatus();
}

// --- ZeftDataContainer --------------------------------------------------------------------------

template <class T>
Vstr::ErrorStatus ZeftDataContainer<T>::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(version);
    (void)filer->writeInt16(static_cast<Qv::Int16>(m_entries.size()));
    for (const auto& [name, list] : m_entries) {
        (void)name.dwgOutFields(filer);
        (void)filer->writeInt16(static_cast<Qv::Int16>(list.size()));
        for (const T& element : list)
            if (const Vstr::ErrorStatus es = element.dwgOutFields(filer); es != Vstr::eOk)
                return es;
    }
    return filer->filerStatus();
}

template <class T>
Vstr::ErrorStatus ZeftDataContainer<T>::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = readVersion(filer, version); es != Vstr::eOk)
        return es;
    int names = 0;
    if (const Vstr::ErrorStatus es = readCount(filer, names, kNameBytes + 2); es != Vstr::eOk)
        return es;
    std::map<ZEFTString, std::vector<T>> read;
    for (int n = 0; n < names; ++n) {
        ZEFTString name;
        if (name.dwgInFields(filer) != Vstr::eOk)
            return filer->filerStatus();
        int count = 0;
        if (const Vstr::ErrorStatus es = readCount(filer, count, minElementBytes<T>());
            es != Vstr::eOk)
            return es;
        std::vector<T> list;
        list.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            T element;
            if (const Vstr::ErrorStatus es = element.dwgInFields(filer); es != Vstr::eOk)
                return es;
            list.push_back(std::move(element));
        }
        read[name] = std::move(list);
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    // Names held here but absent from the stream keep their lists.
    for (auto& [name, list] : read) m_entries[name] = std::move(list);
    return Vstr::eOk;
}

template class ZeftDataContainer<ZeftDataParameter>;
template class ZeftDataContainer<ZeftDataAttribute>;

// --- ZeftDataAttribute --------------------------------------------------------------------------

namespace {

template <class V>
bool getTyped(ZeftDataContainer<ZeftDataParameter>& parameters, const wchar_t* name, int index,
              Qv::Int32 kind, V TValue::*member, V& out) {
    if (name == nullptr)
        return false;
    const ZeftDataParameter* p = parameters.get(name, index);
    if (p == nullptr || p->type != kind)
        return false;
    out = p->*member;
    return true;
}

}  // namespace

bool ZeftDataAttribute::GetValue(const wchar_t* name, TValue& out, int index) {
    const ZeftDataParameter* p = name ? parameters.get(name, index) : nullptr;
    if (p == nullptr)
        return false;
    out = *p;
    return true;
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, QvDbObjectId& out, int index) {
    return getTyped(parameters, name, index, TValue::kObjectId, &TValue::objectIdValue, out);
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, QvGeMatrix3d& out, int index) {
    return getTyped(parameters, name, index, TValue::kMatrix3d, &TValue::matrix3dValue, out);
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, QvGeMatrix2d& out, int index) {
    return getTyped(parameters, name, index, TValue::kMatrix2d, &TValue::matrix2dValue, out);
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, QvGePoint3d& out, int index) {
    return getTyped(parameters, name, index, TValue::kPoint3d, &TValue::point3dValue, out);
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, QvGePoint2d& out, int index) {
    return getTyped(parameters, name, index, TValue::kPoint2d, &TValue::point2dValue, out);
}

const wchar_t* ZeftDataAttribute::GetValue(const wchar_t* name, int index) {
    const ZeftDataParameter* p = name ? parameters.get(name, index) : nullptr;
    if (p == nullptr || p->type != TValue::kText)
        return nullptr;
    return p->textValue.c_str();
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, double& out, int index) {
    return getTyped(parameters, name, index, TValue::kDouble, &TValue::doubleValue, out);
}

bool ZeftDataAttribute::GetValue(const wchar_t* name, long& out, int index) {
    Qv::Int32 value = 0;
    if (!getTyped(parameters, name, index, TValue::kLong, &TValue::longValue, value))
        return false;
    out = value;
    return true;
}

bool ZeftDataAttribute::SetValue(const wchar_t* name, TValue value, int index) {
    return name != nullptr && parameters.set(name, index, ZeftDataParameter(value));
}

Vstr::ErrorStatus ZeftDataAttribute::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(kVersion);
    return parameters.dwgOutFields(filer);
}

Vstr::ErrorStatus ZeftDataAttribute::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = readVersion(filer, kVersion); es != Vstr::eOk)
        return es;
    return parameters.dwgInFields(filer);
}

// --- ZeftDataObject -----------------------------------------------------------------------------

KdITextAttribute* ZeftDataObject::GetAttribute(const wchar_t* name, int index) {
    return name ? attributes.get(name, index) : nullptr;
}

bool ZeftDataObject::GetAttrNum(const wchar_t* name, int& count) {
    count = name ? attributes.count(name) : 0;
    return true;
}

bool ZeftDataObject::SetAttrNum(const wchar_t* name, int count) {
    // A count below 1 would address an entry before the list's start.
    return name != nullptr && count >= 1 && attributes.set(name, count - 1, ZeftDataAttribute());
}

bool ZeftDataObject::GetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue& out,
                                  int attrIndex, int paramIndex) {
    ZeftDataAttribute* attribute = attrName ? attributes.get(attrName, attrIndex) : nullptr;
    return attribute != nullptr && attribute->GetValue(paramName, out, paramIndex);
}

bool ZeftDataObject::SetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue value,
                                  int attrIndex, int paramIndex) {
    if (attrName == nullptr || paramName == nullptr || attrIndex < 0 || paramIndex < 0)
        return false;
    if (ZeftDataAttribute* attribute = attributes.get(attrName, attrIndex))
        return attribute->SetValue(paramName, value, paramIndex);
    ZeftDataAttribute made;
    if (!made.SetValue(paramName, value, paramIndex))
        return false;
    return attributes.set(attrName, attrIndex, made);
}

Vstr::ErrorStatus ZeftDataObject::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(kVersion);
    return attributes.dwgOutFields(filer);
}

Vstr::ErrorStatus ZeftDataObject::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = readVersion(filer, kVersion); es != Vstr::eOk)
        return es;
    return attributes.dwgInFields(filer);
}

// --- ZeftAString --------------------------------------------------------------------------------

ZeftAString::ZeftAString(const ZeftAString& other)
    : ZeftBaseAttribute(other), m_text(other.m_text), m_hasText(other.m_hasText) {}

ZeftAString& ZeftAString::operator=(const ZeftAString& other) {
    m_text = other.m_text;
    m_hasText = other.m_hasText;
    return *this;
}

ZeftAString& ZeftAString::operator=(const wchar_t* text) {
    setText(text);
    return *this;
}

void ZeftAString::setText(const wchar_t* text) {
    m_hasText = text != nullptr;
    m_text = text ? text : L"";
}

const wchar_t* ZeftAString::GetValue(long paramId, int /*index*/) {
    if (paramId != ZEFT_PAR_VBA_STRING && paramId != ZEFT_PAR_STRING_STRING)
        return nullptr;
    return c_str();
}

bool ZeftAString::SetValue(long paramId, const wchar_t* text, int /*index*/) {
    if (paramId != ZEFT_PAR_VBA_STRING && paramId != ZEFT_PAR_STRING_STRING)
        return false;
    setText(text);
    return true;
}

Vstr::ErrorStatus ZeftAString::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(kVersion);
    (void)filer->writeString(m_text);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAString::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = readVersion(filer, kVersion); es != Vstr::eOk)
        return es;
    std::wstring text;
    if (filer->readString(text) != Vstr::eOk)
        return filer->filerStatus();
    m_text = std::move(text);
    m_hasText = true;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAString::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeItem(100, GetDxfName());
    (void)filer->writeItem(ZeFTDxf::kVersionCode, kVersion);
    (void)filer->writeItem(1, m_text.c_str());
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAString::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (!filer->atSubclassData(GetDxfName()))
        return filer->filerStatus();
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, kVersion, version);
        es != Vstr::eOk)
        return es;
    bool present = false;
    std::wstring text;
    for (;;) {
        QvDxfGroup g;
        const Vstr::ErrorStatus es = ZeFTDxf::nextGroup(filer, g);
        if (es == Vstr::eEndOfObject)
            break;
        if (es != Vstr::eOk)
            return filer->setError(Vstr::eDxfReadAborted, L"\nError: reading %ls failed",
                                   GetDxfName());
        if (g.code != 1) {
            (void)filer->pushBackItem();
            break;
        }
        text = g.text;
        present = true;
    }
    if (!present)
        return filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", 1);
    m_text = std::move(text);
    m_hasText = true;
    return Vstr::eOk;
}
