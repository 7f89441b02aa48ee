#include "sharedmodel/reuse.h"

#include <iterator>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbsymtb.h>

#include "sharedmodel/dbbases.h"

namespace {

struct Registries {
    std::map<ZEFTString, QvRxClass*> classes;
    std::map<QvDbDatabase*, std::unique_ptr<ZeftReUseMngrNG>> managers;
};

Registries& registries() {
    static Registries instance;
    return instance;
}

QvDbObject* openForWrite(QvDbObjectId id, bool openErased) {
    QvDbObject* object = nullptr;
    if (qvdbOpenQvDbObject(object, id, QvDb::kForWrite, openErased) != Vstr::eOk)
        return nullptr;
    return object;
}

}  // namespace

// --- registries --------------------------------------------------------------------------------

ZeftReUseMngrNG* NewReUseMngrNG(QvDbDatabase* db) {
    std::unique_ptr<ZeftReUseMngrNG>& slot = registries().managers[db];
    if (!slot)
        slot = std::make_unique<ZeftReUseMngrNG>();
    return slot.get();
}

void DeleteReUseMngrNG(QvDbDatabase* db) {
    registries().managers.erase(db);
}

ZeftReUseMngrNG* ReturnReUseMngrNG(QvDbDatabase* db) {
    const auto it = registries().managers.find(db);
    return it == registries().managers.end() ? nullptr : it->second.get();
}

void ReleaseReUseRegistries() {
    registries().managers.clear();
    registries().classes.clear();
}

void RegisterReUseClass(const ZEFTString& name, QvRxClass* cls) {
    registries().classes.emplace(name, cls);
}

bool IsRegisteredReUseClass(const ZEFTString& name, QvRxClass*& cls) {
    const auto it = registries().classes.find(name);
    if (it == registries().classes.end())
        return false;
    cls = it->second;
    return true;
}

bool IsRegisteredReUseClass(QvRxClass* cls, ZEFTString& name) {
    for (const auto& [key, registered] : registries().classes) {
        if (registered == cls) {
            name = key;
            return true;
        }
    }
    return false;
}

namespace {

const std::pair<const ZEFTString, QvRxClass*>* kindOfEntry(const QvRxObject* object) {
    if (object == nullptr)
        return nullptr;
    const QvRxClass* own = object->isA();
    if (own == nullptr)
        return nullptr;
    for (const auto& entry : registries().classes)
        if (entry.second != nullptr && own->isDerivedFrom(entry.second))
            return &entry;
    return nullptr;
}

}  // namespace

bool IsKindOfRegisteredReUseClass(const QvRxObject* object, QvRxClass*& cls) {
    const auto* entry = kindOfEntry(object);
    if (entry == nullptr)
        return false;
    cls = entry->second;
    return true;
}

bool IsKindOfRegisteredReUseClass(const QvRxObject* object, ZEFTString& name) {
    const auto* entry = kindOfEntry(object);
    if (entry == nullptr)
        return false;
    name = entry->first;
    return true;
}

// --- per-class pool ----------------------------------------------------------------------------

ZeftReUseTypeMngrNG::ZeftReUseTypeMngrNG(QvRxClass* cls)
    : m_prototype(cls != nullptr ? cls->create() : nullptr) {}

ZeftReUseTypeMngrNG::~ZeftReUseTypeMngrNG() {
    delete m_prototype;
}

bool ZeftReUseTypeMngrNG::InsertObject(QvDbObjectId objectId, QvDbObjectId blockId) {
    m_pool.emplace(objectId, blockId);
    return true;
}

bool ZeftReUseTypeMngrNG::InsertObject(const QvDbObject* object, QvDbObjectId blockId) {
    return InsertObject(object != nullptr ? object->objectId() : QvDbObjectId(), blockId);
}

bool ZeftReUseTypeMngrNG::DeleteObject(QvDbObjectId objectId) {
    return m_pool.erase(objectId) > 0;
}

bool ZeftReUseTypeMngrNG::DeleteObject(const QvDbObject* object) {
    return object != nullptr && DeleteObject(object->objectId());
}

QvDbObject* ZeftReUseTypeMngrNG::RestoreObject(QvDbDatabase* db, QvDbObjectId blockId,
                                               bool unerase) {
    if (db == nullptr || m_pool.empty())
        return nullptr;
    auto chosen = m_pool.begin();
    if (!blockId.isNull()) {
        while (chosen != m_pool.end() && chosen->second != blockId) ++chosen;
        if (chosen == m_pool.end())
            return nullptr;
    }
    const QvDbObjectId id = chosen->first;
    QvDbObject* object = openForWrite(id, true);
    if (object == nullptr)
        return nullptr;
    if (!object->isErased()) {
        // It came back by other means; the next call takes the next entry.
        m_pool.erase(chosen);
        object->close();
        return nullptr;
    }
    if (QvDbEntity* entity = QvDbEntity::cast(object))
        entity->setDatabaseDefaults();
    else if (ZeFTDbObjectBase* base = ZeFTDbObjectBase::cast(object))
        base->makePure(m_prototype);
    else if (ZeFTDbDictBase* dict = ZeFTDbDictBase::cast(object))
        dict->makePure(m_prototype);
    QvDbDatabase* owner = object->database();
    object->close();
    if (owner != db)
        return nullptr;
    m_pool.erase(chosen);
    object = openForWrite(id, true);
    if (object == nullptr)
        return nullptr;
    if (unerase && object->isErased()) {
        (void)object->erase(false);
        object->close();
        object = openForWrite(id, false);
    }
    return object;
}

// --- per-drawing manager -----------------------------------------------------------------------

ZeftReUseMngrNG::ZeftReUseMngrNG() = default;
ZeftReUseMngrNG::~ZeftReUseMngrNG() = default;

ZeftReUseTypeMngrNG* ZeftReUseMngrNG::poolFor(QvRxClass* cls) {
    std::unique_ptr<ZeftReUseTypeMngrNG>& slot = m_types[cls];
    if (!slot)
        slot = std::make_unique<ZeftReUseTypeMngrNG>(cls);
    return slot.get();
}

bool ZeftReUseMngrNG::objectErased(const QvDbObject* object) {
    QvRxClass* cls = nullptr;
    if (object == nullptr || object->objectId().isNull() ||
        !IsKindOfRegisteredReUseClass(object, cls))
        return false;
    ZeftReUseTypeMngrNG* pool = poolFor(cls);
    QvDbObjectId blockId;
    if (const QvDbEntity* entity = QvDbEntity::cast(object))
        blockId = entity->blockId();
    return pool->InsertObject(object, blockId);
}

bool ZeftReUseMngrNG::objectAppended(const QvDbObject* object) {
    QvRxClass* cls = nullptr;
    if (!IsKindOfRegisteredReUseClass(object, cls))
        return false;
    return poolFor(cls)->DeleteObject(object);
}

QvDbObject* ZeftReUseMngrNG::RestoreObject(const ZEFTString& className, QvDbDatabase* db,
                                           QvDbObjectId blockId, bool unerase) {
    QvRxClass* cls = nullptr;
    if (!IsRegisteredReUseClass(className, cls))
        return nullptr;
    const auto it = m_types.find(cls);
    if (it == m_types.end() || !it->second)
        return nullptr;
    return it->second->RestoreObject(db, blockId, unerase);
}

long ZeftReUseMngrNG::ElementsForTypeIdx(long index) const {
    if (index < 0 || index >= ReUseMngrNumber())
        return -1;
    const auto it = std::next(m_types.begin(), index);
    return it->second ? it->second->Count() : -2;
}

ZEFTString ZeftReUseMngrNG::NameReUseTypeIdx(long index) const {
    if (index < 0 || index >= ReUseMngrNumber())
        return L"_none_";
    ZEFTString name;
    if (!IsRegisteredReUseClass(std::next(m_types.begin(), index)->first, name))
        return L"_none_";
    return name;
}

// --- owners for taken-back objects -------------------------------------------------------------

Vstr::ErrorStatus SetAtReUseObject(QvDbDictionary* dict, const ZEFTString& name, QvDbObject* object,
                                   QvDbObjectId& id) {
    if (dict == nullptr || object == nullptr)
        return Vstr::eInvalidInput;
    const Vstr::ErrorStatus es = dict->setAt(name, object, id);
    if (es != Vstr::eOk || !object->isErased())
        return es;
    (void)object->erase(false);
    const QvDbObjectId own = object->objectId();
    object->close();
    QvDbObject* reopened = nullptr;
    return qvdbOpenQvDbObject(reopened, own, QvDb::kForWrite);
}

Vstr::ErrorStatus AppendQvDbEntityToBlockTable(QvDbBlockTableRecord* block, QvDbObjectId& id,
                                               QvDbEntity* entity) {
    if (entity == nullptr || block == nullptr)
        return Vstr::eInvalidInput;
    Vstr::ErrorStatus es = Vstr::eOk;
    if (entity->blockId().isNull()) {
        es = block->appendQvDbEntity(id, entity);
    } else if (entity->blockId() == block->objectId()) {
        id = entity->objectId();
    } else {
        QvDbObjectIdArray move;
        move.append(entity->objectId());
        es = block->assumeOwnershipOf(move);
        id = entity->objectId();
    }
    if (es == Vstr::eOk && entity->isErased())
        (void)entity->erase(false);
    return es;
}
