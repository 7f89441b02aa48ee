// The attribute-framework bases: KdIData's copy operations mapped onto the host's.

#include "sharedmodel/attrobjects.h"

namespace {

// The host's clone of object, handed over as its KdIData part.
template <class Class>
KdIData* CloneAsData(const Class* object) {
    QvRxObject* copy = object->clone();
    if (copy == nullptr) {
        return nullptr;
    }
    if (Class* typed = Class::cast(copy); typed != nullptr) {
        return typed;
    }
    delete copy;
    return nullptr;
}

// The host object behind a KdIData part; null for null. The host checks the class.
const QvRxObject* HostObjectOf(KdIData* source) {
    return source == nullptr ? nullptr : dynamic_cast<const QvRxObject*>(source);
}

}  // namespace

QVRX_NO_CONS_DEFINE_MEMBERS(ZeftObject, ZeFTDbObjectBase)
QVRX_NO_CONS_DEFINE_MEMBERS(ZeftDictionaryObject, ZeFTDbDictBase)
QVRX_NO_CONS_DEFINE_MEMBERS(ZeftEntity, ZeFTDbEntityBase)
QVRX_NO_CONS_DEFINE_MEMBERS(ZeftCurveEntity, ZeFTDbCurveEntityBase)

ZeftObject::~ZeftObject() = default;

KdIData* ZeftObject::Clone() {
    return CloneAsData(this);
}

void ZeftObject::CopyFrom(KdIData* source) {
    static_cast<void>(copyFrom(HostObjectOf(source)));
}

ZeftDictionaryObject::~ZeftDictionaryObject() = default;

void ZeftDictionaryObject::makePure(const QvRxObject* source) {
    ZeFTDbDictBase::makePure(source);
}

KdIData* ZeftDictionaryObject::Clone() {
    return CloneAsData(this);
}

void ZeftDictionaryObject::CopyFrom(KdIData* source) {
    static_cast<void>(copyFrom(HostObjectOf(source)));
}

ZeftEntity::~ZeftEntity() = default;

KdIData* ZeftEntity::Clone() {
    return CloneAsData(this);
}

void ZeftEntity::CopyFrom(KdIData* source) {
    static_cast<void>(copyFrom(HostObjectOf(source)));
}

ZeftCurveEntity::~ZeftCurveEntity() = default;

KdIData* ZeftCurveEntity::Clone() {
    return CloneAsData(this);
}

void ZeftCurveEntity::CopyFrom(KdIData* source) {
    static_cast<void>(copyFrom(HostObjectOf(source)));
}
