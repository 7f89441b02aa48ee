#include "sharedmodel/counters.h"

#include <memory>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"
#include "sharedmodel/module.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTObjCounter, ZeFTDbObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTOBJCOUNTER", ZeFTClassData::kAppName)

namespace {

constexpr const wchar_t* kSubclass = L"ZEFTOBJCOUNTER";
constexpr int kBoundaryCode = 90;

// The counter's class is not among the start-up classes; it is registered when first needed
// and handed to the module so that unloading removes it with the others.
void ensureCounterClass() {
    if (ZeFTObjCounter::desc() != nullptr)
        return;
    ZeFTObjCounter::rxInit();
    // Only a started module removes its classes again; outside it the record simply stays.
    if (GetZEFTRootModule().AppId() != nullptr)
        GetZEFTRootModule().AppendClass(ZeFTObjCounter::desc());
}

}  // namespace

bool ZeFTCountedObj::SetNumber(Qv::Int32 /*number*/) {
    return false;
}

ZeFTObjCounter::ZeFTObjCounter() = default;
ZeFTObjCounter::~ZeFTObjCounter() = default;

bool ZeFTObjCounter::PostToDb(QvDbDatabase* /*db*/) {
    return false;
}

const ZeFTLinkedRange& ZeFTObjCounter::UsedNumbers() const {
    assertReadEnabled();
    return m_used;
}

ZeFTLinkedRange& ZeFTObjCounter::UsedNumbersForWrite() {
    assertWriteEnabled(true, true);
    return m_used;
}

ZeFTObjCounter* ZeFTObjCounter::GetCounter(const QvRxClass* cls, QvDbDatabase* db,
                                           QvDb::OpenMode mode) {
    if (cls == nullptr || db == nullptr)
        return nullptr;
    ensureCounterClass();
    QvDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, QvDb::kForWrite) != Vstr::eOk)
        return nullptr;

    QvDbObject* entry = nullptr;
    Vstr::ErrorStatus es = named->getAt(kDictionaryName, entry, QvDb::kForWrite);
    QvDbDictionary* counters = nullptr;
    if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<QvDbDictionary>();
        QvDbObjectId id;
        if (named->setAt(kDictionaryName, made.get(), id) != Vstr::eOk) {
            named->close();
            return nullptr;
        }
        counters = made.release();  // the drawing owns it now; it is open for write
        es = Vstr::eOk;
    } else if (es == Vstr::eOk) {
        counters = QvDbDictionary::cast(entry);
        if (counters == nullptr) {
            entry->close();
            es = Vstr::eWrongObjectType;
        }
    }
    named->close();
    if (es != Vstr::eOk)
        return nullptr;

    const wchar_t* name = cls->name();
    QvDbObject* found = nullptr;
    es = counters->getAt(name, found, mode);
    ZeFTObjCounter* counter = nullptr;
    if (es == Vstr::eOk) {
        counter = ZeFTObjCounter::cast(found);
        if (counter == nullptr)
            found->close();  // another kind of object under the class's name
    } else if (es == Vstr::eKeyNotFound) {
        auto made = std::make_unique<ZeFTObjCounter>();
        QvDbObjectId id;
        if (counters->setAt(name, made.get(), id) != Vstr::eOk) {
            counters->close();
            return nullptr;
        }
        made.release()->close();
        QvDbObject* reopened = nullptr;
        if (qvdbOpenQvDbObject(reopened, id, mode) != Vstr::eOk) {
            counters->close();
            return nullptr;
        }
        counter = ZeFTObjCounter::cast(reopened);
    }
    counters->close();
    return counter;
}

Vstr::ErrorStatus ZeFTObjCounter::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeInt16(kVersion);
    if (const Vstr::ErrorStatus es = m_used.dwgOutFields(filer); es != Vstr::eOk)
        return es;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTObjCounter::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled(false, true);
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::Int16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kVersion)
        return Vstr::eMakeMeProxy;
    ZeFTLinkedRange used;
    if (const Vstr::ErrorStatus es = used.dwgInFields(filer); es != Vstr::eOk)
        return es;
    m_used = used;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTObjCounter::dxfOutFields(QvDbDxfFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeItem(100, kSubclass);
    (void)filer->writeItem(ZeFTDxf::kVersionCode, static_cast<Qv::Int32>(kVersion));
    const QvArray<Qv::Int32>& bounds = m_used.getBoundaryArray();
    (void)filer->writeItem(kBoundaryCode, static_cast<Qv::Int32>(bounds.length()));
    for (const Qv::Int32 v : bounds) (void)filer->writeItem(kBoundaryCode, v);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTObjCounter::dxfInFields(QvDbDxfFiler* filer) {
    assertWriteEnabled(false, true);
    if (const Vstr::ErrorStatus es = ZeFTDbObject::dxfInFields(filer); es != Vstr::eOk)
        return es;
    if (!filer->atSubclassData(kSubclass))
        return filer->filerStatus();
    Qv::Int32 version = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, kVersion, version);
        es != Vstr::eOk)
        return es;
    Qv::Int64 count = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kBoundaryCode, count); es != Vstr::eOk)
        return es;
    if (count < 0 || count % 2 != 0)
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: %lld boundary values",
                               static_cast<long long>(count));
    // Each range is rebuilt value by value at its ends only: the set refuses what is not an
    // ascending list of disjoint, non-adjacent ranges of values >= 1.
    ZeFTLinkedRange used;
    QvArray<Qv::Int32>& bounds = used.getBoundaryArray();
    for (Qv::Int64 i = 0; i < count; i += 2) {
        Qv::Int64 first = 0;
        Qv::Int64 last = 0;
        if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kBoundaryCode, first);
            es != Vstr::eOk)
            return es;
        if (const Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, kBoundaryCode, last);
            es != Vstr::eOk)
            return es;
        const Qv::Int64 previous = bounds.length() > 0 ? bounds.last() : -1;
        if (first < 1 || last < first || last > 0x7FFFFFFF ||
            (previous >= 0 && first <= previous + 1))
            return filer->setError(Vstr::eDxfReadAborted, L"\nError: range %lld to %lld",
                                   static_cast<long long>(first), static_cast<long long>(last));
        bounds.append(static_cast<Qv::Int32>(first));
        bounds.append(static_cast<Qv::Int32>(last));
    }
    m_used = used;
    return filer->filerStatus();
}
