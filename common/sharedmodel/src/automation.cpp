#include "sharedmodel/automation.h"

#include <corelib/objectmaps.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"

QVRX_CONS_DEFINE_MEMBERS(ZeftVBAObject, ZeftObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFT_VBA_OBJECT", L"sharedmodel")
QVRX_NO_CONS_DEFINE_MEMBERS(ZeftVBADictionaryBase, ZeftDictionaryObject)
QVRX_CONS_DEFINE_MEMBERS(ZeftVBAObjectDictionary, ZeftVBADictionaryBase, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFT_VBA_OBJECTDICTIONARY", L"sharedmodel")

namespace {

constexpr const wchar_t* kSubclass = L"ZeftVBAObject";
constexpr const wchar_t* kDataSubclass = L"ZeftDataObject";
constexpr int kIntCode = 90;
constexpr int kKindCode = 70;
constexpr int kTextCode = 1;
constexpr int kDoubleCode = 40;
constexpr int kIdCode = 330;

// --- the data object in DXF ---------------------------------------------------------------------
// 100 "ZeftDataObject", 90 object version, 90 store version, 90 name count; per name: 1 name,
// 90 attribute count; per attribute: 90 attribute version, 90 store version, 90 name count; per
// parameter name: 1 name, 90 count; per parameter: 90 version, 70 kind, then the value: 90 long,
// 40 double, 1 text, 10 2D point, 10 3D point, 2D matrix as 10 origin, 11 and 12 axes, 3D matrix
// as 10 origin, 11, 12 and 13 axes, 330 object id.

void writeParameter(QvDbDxfFiler* filer, const ZeftDataParameter& p) {
    (void)filer->writeItem(kIntCode, ZeftDataParameter::kVersion);
    (void)filer->writeItem(kKindCode, static_cast<Qv::Int16>(p.type));
    switch (p.type) {
        case TValue::kLong:
            (void)filer->writeItem(kIntCode, p.longValue);
            break;
        case TValue::kDouble:
            (void)filer->writeItem(kDoubleCode, p.doubleValue);
            break;
        case TValue::kText:
            (void)filer->writeItem(kTextCode, p.textValue.c_str());
            break;
        case TValue::kPoint2d:
            (void)filer->writeItem(10, p.point2dValue);
            break;
        case TValue::kPoint3d:
            (void)filer->writeItem(10, p.point3dValue);
            break;
        case TValue::kMatrix2d: {
            QvGePoint2d origin;
            QvGeVector2d x, y;
            p.matrix2dValue.getCoordSystem(origin, x, y);
            (void)filer->writeItem(10, origin);
            (void)filer->writeItem(11, QvGePoint2d(x.x, x.y));
            (void)filer->writeItem(12, QvGePoint2d(y.x, y.y));
            break;
        }
        case TValue::kMatrix3d: {
            QvGePoint3d origin;
            QvGeVector3d x, y, z;
            p.matrix3dValue.getCoordSystem(origin, x, y, z);
            (void)filer->writeItem(10, origin);
            (void)filer->writeItem(11, x);
            (void)filer->writeItem(12, y);
            (void)filer->writeItem(13, z);
            break;
        }
        case TValue::kObjectId:
            (void)filer->writeItem(kIdCode, p.objectIdValue);
            break;
        default:
            break;
    }
}

template <class T, class WriteElement>
void writeStore(QvDbDxfFiler* filer, const ZeftDataContainer<T>& store, WriteElement write) {
    (void)filer->writeItem(kIntCode, store.version);
    (void)filer->writeItem(kIntCode, static_cast<Qv::Int32>(store.nameCount()));
    for (const auto& [name, list] : store.entries()) {
        (void)filer->writeItem(kTextCode, name.c_str());
        (void)filer->writeItem(kIntCode, static_cast<Qv::Int32>(list.size()));
        for (const T& element : list) write(element);
    }
}

Vstr::ErrorStatus writeData(QvDbDxfFiler* filer, const ZeftDataObject& data) {
    (void)filer->writeItem(100, kDataSubclass);
    (void)filer->writeItem(kIntCode, ZeftDataObject::kVersion);
    writeStore(filer, data.attributes, [filer](const ZeftDataAttribute& attribute) {
        (void)filer->writeItem(kIntCode, ZeftDataAttribute::kVersion);
        writeStore(filer, attribute.parameters,
                   [filer](const ZeftDataParameter& p) { writeParameter(filer, p); });
    });
    return filer->filerStatus();
}

Vstr::ErrorStatus readCount(QvDbDxfFiler* filer, int& count) {
    Qv::Int64 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kIntCode, v); es != Vstr::eOk)
        return es;
    if (v < 0 || v > ZeftDataLimits::kMaxEntries)
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: count %lld is out of range",
                               static_cast<long long>(v));
    count = static_cast<int>(v);
    return Vstr::eOk;
}

Vstr::ErrorStatus readName(QvDbDxfFiler* filer, ZEFTString& name) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = ZeFTDxf::expect(filer, kTextCode, g); es != Vstr::eOk)
        return es;
    name = ZEFTString(g.text);
    return Vstr::eOk;
}

Vstr::ErrorStatus readGroup(QvDbDxfFiler* filer, int code, QvDxfGroup& g) {
    return ZeFTDxf::expect(filer, code, g);
}

Vstr::ErrorStatus readParameter(QvDbDxfFiler* filer, ZeftDataParameter& p) {
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es =
            ZeFTDxf::readVersion(filer, ZeftDataParameter::kVersion, version);
        es != Vstr::eOk)
        return es;
    Qv::Int64 kind = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kKindCode, kind); es != Vstr::eOk)
        return es;
    p.type = static_cast<Qv::Int32>(kind);
    QvDxfGroup g[4];
    Vstr::ErrorStatus es = Vstr::eOk;
    switch (p.type) {
        case TValue::kLong:
            if ((es = readGroup(filer, kIntCode, g[0])) == Vstr::eOk)
                p.longValue = static_cast<Qv::Int32>(g[0].integer);
            break;
        case TValue::kDouble:
            if ((es = readGroup(filer, kDoubleCode, g[0])) == Vstr::eOk)
                p.doubleValue = g[0].value[0];
            break;
        case TValue::kText:
            if ((es = readGroup(filer, kTextCode, g[0])) == Vstr::eOk)
                p.textValue = ZEFTString(g[0].text);
            break;
        case TValue::kPoint2d:
            if ((es = readGroup(filer, 10, g[0])) == Vstr::eOk)
                p.point2dValue = QvGePoint2d(g[0].value[0], g[0].value[1]);
            break;
        case TValue::kPoint3d:
            if ((es = readGroup(filer, 10, g[0])) == Vstr::eOk)
                p.point3dValue = QvGePoint3d(g[0].value[0], g[0].value[1], g[0].value[2]);
            break;
        case TValue::kMatrix2d:
            for (int i = 0; i < 3 && es == Vstr::eOk; ++i) es = readGroup(filer, 10 + i, g[i]);
            if (es == Vstr::eOk)
                p.matrix2dValue.setCoordSystem(QvGePoint2d(g[0].value[0], g[0].value[1]),
                                               QvGeVector2d(g[1].value[0], g[1].value[1]),
                                               QvGeVector2d(g[2].value[0], g[2].value[1]));
            break;
        case TValue::kMatrix3d:
            for (int i = 0; i < 4 && es == Vstr::eOk; ++i) es = readGroup(filer, 10 + i, g[i]);
            if (es == Vstr::eOk)
                p.matrix3dValue.setCoordSystem(
                    QvGePoint3d(g[0].value[0], g[0].value[1], g[0].value[2]),
                    QvGeVector3d(g[1].value[0], g[1].value[1], g[1].value[2]),
                    QvGeVector3d(g[2].value[0], g[2].value[1], g[2].value[2]),
                    QvGeVector3d(g[3].value[0], g[3].value[1], g[3].value[2]));
            break;
        case TValue::kObjectId:
            if ((es = readGroup(filer, kIdCode, g[0])) == Vstr::eOk) {
                p.objectIdValue = QvDbObjectId();
                const QvDbHandle handle(g[0].handleValue());
                // The object may come later in the file: its id is made now, filled when read.
                if (QvDbDatabase* db = filer->database(); db && !handle.isNull()) {
                    QvDbObjectId id;
                    if (db->getQvDbObjectId(id, true, handle) == Vstr::eOk)
                        p.objectIdValue = id;
                }
            }
            break;
        default:
            break;
    }
    return es;
}

// Reads a store of names and lists, each element through readElement.
template <class T, class ReadElement>
Vstr::ErrorStatus readStore(QvDbDxfFiler* filer, ZeftDataContainer<T>& store,
                            ReadElement readElement) {
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, store.version, version);
        es != Vstr::eOk)
        return es;
    int names = 0;
    if (const Vstr::ErrorStatus es = readCount(filer, names); es != Vstr::eOk)
        return es;
    for (int n = 0; n < names; ++n) {
        ZEFTString name;
        int count = 0;
        if (const Vstr::ErrorStatus es = readName(filer, name); es != Vstr::eOk)
            return es;
        if (const Vstr::ErrorStatus es = readCount(filer, count); es != Vstr::eOk)
            return es;
        for (int i = 0; i < count; ++i) {
            T element;
            if (const Vstr::ErrorStatus es = readElement(element); es != Vstr::eOk)
                return es;
            if (!store.set(name, i, element))
                return filer->setError(Vstr::eDxfReadAborted, L"\nError: too many entries");
        }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus readData(QvDbDxfFiler* filer, ZeftDataObject& data) {
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, ZeftDataObject::kVersion, version);
        es != Vstr::eOk)
        return es;
    ZeftDataObject read;
    const Vstr::ErrorStatus es =
        readStore(filer, read.attributes, [filer](ZeftDataAttribute& attribute) {
            Qv::Int32 v = 0;
            if (const Vstr::ErrorStatus e =
                    ZeFTDxf::readVersion(filer, ZeftDataAttribute::kVersion, v);
                e != Vstr::eOk)
                return e;
            return readStore(filer, attribute.parameters,
                             [filer](ZeftDataParameter& p) { return readParameter(filer, p); });
        });
    if (es != Vstr::eOk)
        return es;
    data = read;
    return Vstr::eOk;
}

}  // namespace

// --- ZeftVBAObject ------------------------------------------------------------------------------

ZeftVBAObject::ZeftVBAObject() = default;
ZeftVBAObject::~ZeftVBAObject() = default;

ZeftVBAObject::ZeftVBAObject(const ZeftVBAObject& other)
    : ZeftObject(), KdITextData(other), m_typeName(other.m_typeName), m_data(other.m_data) {}

ZeftVBAObject& ZeftVBAObject::operator=(const ZeftVBAObject& other) {
    m_typeName = other.m_typeName;
    m_data = other.m_data;
    return *this;
}

const wchar_t* ZeftVBAObject::GetName() const {
    ZEFTObjectMaps* maps = GetObjectMaps(2);
    m_name = maps ? maps->Num2Obj(ZEFT_OBJ_VBA_OBJECT).str() : std::wstring();
    return m_name.c_str();
}

void ZeftVBAObject::recordChange() {
    if (isWriteEnabled())
        assertWriteEnabled(true, true);
}

KdIAttribute* ZeftVBAObject::GetAttribute(long attrId, int /*index*/) {
    if (attrId != ZEFT_ATT_VBA_TYPENAME)
        return nullptr;
    recordChange();
    return &m_typeName;
}

KdITextAttribute* ZeftVBAObject::GetAttribute(const wchar_t* name, int index) {
    recordChange();
    return m_data.GetAttribute(name, index);
}

bool ZeftVBAObject::GetAttrNum(const wchar_t* name, int& count) {
    return m_data.GetAttrNum(name, count);
}

bool ZeftVBAObject::SetAttrNum(const wchar_t* name, int count) {
    return m_data.SetAttrNum(name, count);
}

const wchar_t* ZeftVBAObject::GetTextName() {
    return GetName();
}

bool ZeftVBAObject::GetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue& out,
                                 int attrIndex, int paramIndex) {
    return m_data.GetAttrValue(attrName, paramName, out, attrIndex, paramIndex);
}

bool ZeftVBAObject::SetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue value,
                                 int attrIndex, int paramIndex) {
    return m_data.SetAttrValue(attrName, paramName, value, attrIndex, paramIndex);
}

const wchar_t* ZeftVBAObject::GetTypeName() const {
    const wchar_t* text = m_typeName.c_str();
    return text && *text ? text : nullptr;
}

Vstr::ErrorStatus ZeftVBAObject::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeInt32(kVersion);
    if (const Vstr::ErrorStatus es = m_typeName.dwgOutFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = m_data.dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftVBAObject::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeftObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int32 version = 0;
    if (filer->readInt32(&version) != Vstr::eOk)
        return filer->filerStatus();
    if (version > kVersion)
        return Vstr::eMakeMeProxy;
    // A member that cannot be read fails the object rather than leaving it half filled.
    ZeftAString typeName;
    if (const Vstr::ErrorStatus es = typeName.dwgInFields(filer); es != Vstr::eOk)
        return es;
    ZeftDataObject data;
    if (const Vstr::ErrorStatus es = data.dwgInFields(filer); es != Vstr::eOk)
        return es;
    m_typeName = typeName;
    m_data = data;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftVBAObject::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeItem(100, kSubclass);
    (void)filer->writeItem(ZeFTDxf::kVersionCode, kVersion);
    if (const Vstr::ErrorStatus es = m_typeName.dxfOutFields(filer); es != Vstr::eOk)
        return es;
    return writeData(filer, m_data);
}

Vstr::ErrorStatus ZeftVBAObject::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeftObject::dxfInFields(filer); es != Vstr::eOk)
        return es;
    if (!filer->atSubclassData(kSubclass))
        return filer->filerStatus();
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, kVersion, version);
        es != Vstr::eOk)
        return es;
    ZeftAString typeName;
    if (const Vstr::ErrorStatus es = ZeftDxfInMember(filer, typeName); es != Vstr::eOk)
        return es;
    ZeftDataObject data;
    // The short form of older writers ends after the type name.
    if (filer->atSubclassData(kDataSubclass)) {
        if (const Vstr::ErrorStatus es = readData(filer, data); es != Vstr::eOk)
            return es;
    }
    m_typeName = typeName;
    m_data = data;
    return Vstr::eOk;
}

// --- dictionaries -------------------------------------------------------------------------------

ZeftVBADictionaryBase::ZeftVBADictionaryBase() = default;
ZeftVBADictionaryBase::~ZeftVBADictionaryBase() = default;

Vstr::ErrorStatus ZeftVBADictionaryBase::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    QvDbDictionary::assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftDictionaryObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftVBADictionaryBase::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    QvDbDictionary::assertWriteEnabled(false, false);
    if (const Vstr::ErrorStatus es = ZeftDictionaryObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int32 version = 0;
    if (filer->readInt32(&version) != Vstr::eOk)
        return filer->filerStatus();
    if (version > kVersion)
        return Vstr::eMakeMeProxy;
    return filer->filerStatus();
}

ZeftVBAObjectDictionary::ZeftVBAObjectDictionary() = default;
ZeftVBAObjectDictionary::~ZeftVBAObjectDictionary() = default;

Vstr::ErrorStatus ZeftVBAObjectDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = ZeftVBADictionaryBase::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftVBAObjectDictionary::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = ZeftVBADictionaryBase::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int32 version = 0;
    if (filer->readInt32(&version) != Vstr::eOk)
        return filer->filerStatus();
    if (version > kVersion)
        return Vstr::eMakeMeProxy;
    return filer->filerStatus();
}
