// Deep clone, wblock clone, id translation, insert, wblock and purge; the id mapping.

#include "dbimpl.h"

#include <qvhost/gemat3d.h>
#include <qvhost/rxevent.h>

#include <algorithm>
#include <set>

QVRX_CONS_DEFINE_MEMBERS(QvDbIdMapping, QvRxObject, 0, 0, 0, nullptr, nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbIdMappingIter, QvRxObject)

// ---------------------------------------------------------------------------------------------
// Id mapping

QvDbIdMapping::QvDbIdMapping() = default;
QvDbIdMapping::~QvDbIdMapping() = default;

Vstr::ErrorStatus QvDbIdMapping::assign(const QvDbIdPair& pair) {
    if (pair.key().isNull())
        return Vstr::eNullObjectId;
    m_pairs[pair.key()] = pair;
    return Vstr::eOk;
}

bool QvDbIdMapping::compute(QvDbIdPair& pair) const {
    auto it = m_pairs.find(pair.key());
    if (it == m_pairs.end())
        return false;
    pair = it->second;
    return true;
}

bool QvDbIdMapping::change(const QvDbIdPair& pair) {
    auto it = m_pairs.find(pair.key());
    if (it == m_pairs.end())
        return false;
    it->second = pair;
    return true;
}

bool QvDbIdMapping::del(QvDbObjectId key) {
    return m_pairs.erase(key) != 0;
}

Vstr::ErrorStatus QvDbIdMapping::destDb(QvDbDatabase*& db) const {
    db = m_dest;
    return db != nullptr ? Vstr::eOk : Vstr::eNoDatabase;
}

Vstr::ErrorStatus QvDbIdMapping::setDestDb(QvDbDatabase* db) {
    if (db == nullptr)
        return Vstr::eNullPtr;
    m_dest = db;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbIdMapping::origDb(QvDbDatabase*& db) const {
    db = m_orig;
    return db != nullptr ? Vstr::eOk : Vstr::eNoDatabase;
}

QvDbIdMappingIter::QvDbIdMappingIter(const QvDbIdMapping& mapping) {
    (void)iterateOn(mapping);
}
QvDbIdMappingIter::~QvDbIdMappingIter() = default;

Vstr::ErrorStatus QvDbIdMappingIter::iterateOn(const QvDbIdMapping& mapping) {
    m_pairs.clear();
    for (const auto& entry : mapping.pairs()) m_pairs.push_back(entry.second);
    m_pos = 0;
    return Vstr::eOk;
}

void QvDbIdMappingIter::start() {
    m_pos = 0;
}

bool QvDbIdMappingIter::next() {
    if (done())
        return false;
    ++m_pos;
    return !done();
}

bool QvDbIdMappingIter::getMap(QvDbIdPair& pair) const {
    if (done())
        return false;
    pair = m_pairs[m_pos];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Filers of the clone machinery

namespace {

// Copies an object and notes the references it writes: owned objects follow their owner,
// hard pointers are followed by wblock, purge looks for any hard reference.
class QvDbReferenceFiler : public QvDbMemoryFiler {
  public:
    QvDbReferenceFiler(QvDb::FilerType type, QvDbDatabase* db) : QvDbMemoryFiler(type, db) {}

    Vstr::ErrorStatus writeHardOwnershipId(const QvDbHardOwnershipId& id) override {
        note(owned, id);
        return QvDbMemoryFiler::writeHardOwnershipId(id);
    }
    Vstr::ErrorStatus writeSoftOwnershipId(const QvDbSoftOwnershipId& id) override {
        note(owned, id);
        return QvDbMemoryFiler::writeSoftOwnershipId(id);
    }
    Vstr::ErrorStatus writeHardPointerId(const QvDbHardPointerId& id) override {
        note(hardPointers, id);
        return QvDbMemoryFiler::writeHardPointerId(id);
    }

    std::vector<QvDbObjectId> owned;
    std::vector<QvDbObjectId> hardPointers;

  private:
    static void note(std::vector<QvDbObjectId>& list, const QvDbObjectId& id) {
        if (!id.isNull())
            list.push_back(id);
    }
};

// Reads back what it was given with every reference replaced through the mapping. A reference
// the mapping does not know stays when it names an object of the destination and becomes null
// otherwise (a clone in another drawing cannot point into the source).
class QvDbXlateFiler : public QvDbMemoryFiler {
  public:
    QvDbXlateFiler(const QvDbIdMapping& map, QvDbDatabase* dest)
        : QvDbMemoryFiler(QvDb::kIdXlateFiler, dest), m_map(map), m_dest(dest) {}

  protected:
    Vstr::ErrorStatus readId(QvDbObjectId* id) override {
        const Vstr::ErrorStatus es = QvDbMemoryFiler::readId(id);
        if (es != Vstr::eOk || id->isNull())
            return es;
        QvDbIdPair pair(*id, QvDbObjectId(), false);
        if (m_map.compute(pair) && !pair.value().isNull())
            *id = pair.value();
        else if (id->database() != m_dest)
            id->setNull();
        return Vstr::eOk;
    }

  private:
    const QvDbIdMapping& m_map;
    QvDbDatabase* m_dest;
};

// The key of an object in its owning dictionary, if the owner is one.
std::wstring keyInOwner(const QvDbObject* object) {
    const QvDbDictionary* dict = QvDbDictionary::cast(stubObject(st(object).owner));
    if (dict == nullptr)
        return std::wstring();
    for (const auto& [key, id] : dict->entries())
        if (id == object->objectId())
            return key;
    return std::wstring();
}

bool ignoresDuplicates(QvDb::DuplicateRecordCloning drc) {
    return drc != QvDb::kDrcReplace;
}

// Copies source into a new, not yet resident object of its class through a clone filer.
Vstr::ErrorStatus copyThrough(const QvDbObject* source, QvDbReferenceFiler& filer,
                              std::unique_ptr<QvDbObject>& made) {
    const QvRxClass* cls = source->isA();
    std::unique_ptr<QvRxObject> obj(cls != nullptr ? cls->create() : nullptr);
    if (QvDbObject::cast(obj.get()) == nullptr)
        return Vstr::eNotApplicable;
    made.reset(static_cast<QvDbObject*>(obj.release()));
    if (const Vstr::ErrorStatus es = source->dwgOutFields(&filer); es != Vstr::eOk)
        return es;
    filer.rewind();
    return made->dwgInFields(&filer);
}

void followHardPointer(QvDbObjectId id, QvDbIdMapping& idMap, int depth);

// The source's reactors hear of its copy.
void notifyCopied(const QvDbObject* source, const QvDbObject* copy) {
    const QvDbObject::State& s = st(source);
    const std::vector<QvDbObjectReactor*> round = s.reactors;
    for (QvDbObjectReactor* r : round) {
        if (std::find(s.reactors.begin(), s.reactors.end(), r) != s.reactors.end())
            r->copied(source, copy);
    }
    const std::vector<QvDbObjectId> persistent = s.persistentReactors;
    for (const QvDbObjectId& id : persistent) {
        QvDbObject* reactor = nullptr;
        if (QvDbInternal::openObject(reactor, id, QvDb::kForNotify, false) != Vstr::eOk)
            continue;
        reactor->copied(source, copy);
        (void)QvDbInternal::closeObject(reactor);
    }
}

}  // namespace

// Places a copy of source into owner (or, when not primary, just into the owner's drawing) and
// records the pair; owned objects follow, and for wblock the hard references too.
Vstr::ErrorStatus QvDbInternal::cloneInto(const QvDbObject* source, QvDbObject* owner,
                                          QvDbObject*& clone, QvDbIdMapping& idMap, bool isPrimary,
                                          QvDb::FilerType type) {
    clone = nullptr;
    const QvDbObjectId sourceId = source->objectId();
    QvDbIdPair known(sourceId, QvDbObjectId(), false);
    if (!sourceId.isNull() && idMap.compute(known))
        return Vstr::eOk;  // cloned already, or mapped onto an existing object
    QvDbDatabase* dest = owner != nullptr ? owner->database() : idMap.destDb();
    if (dest == nullptr)
        return Vstr::eNoDatabase;

    QvDbReferenceFiler filer(type, source->database());
    std::unique_ptr<QvDbObject> made;
    if (const Vstr::ErrorStatus es = copyThrough(source, filer, made); es != Vstr::eOk)
        return es;

    QvDbObjectId cloneId;
    const QvDb::DuplicateRecordCloning drc = idMap.duplicateRecordCloning();
    QvDbBlockTableRecord* block = QvDbBlockTableRecord::cast(owner);
    QvDbSymbolTable* table = QvDbSymbolTable::cast(owner);
    QvDbDictionary* dict = QvDbDictionary::cast(owner);
    QvDbEntity* entity = QvDbEntity::cast(made.get());
    QvDbSymbolTableRecord* record = QvDbSymbolTableRecord::cast(made.get());
    if (isPrimary && block != nullptr && entity != nullptr) {
        if (const Vstr::ErrorStatus es = block->appendQvDbEntity(cloneId, entity); es != Vstr::eOk)
            return es;
        (void)made.release();
    } else if (isPrimary && table != nullptr && record != nullptr) {
        QvDbObjectId existing;
        if (table->getAt(record->name().c_str(), existing) == Vstr::eOk) {
            if (ignoresDuplicates(drc) || existing == sourceId) {
                // The destination keeps its record; references are mapped onto it.
                idMap.assign(QvDbIdPair(sourceId, existing, false, isPrimary, true));
                return Vstr::eOk;
            }
            QvDbObject* old = nullptr;
            if (openObject(old, existing, QvDb::kForWrite, false) == Vstr::eOk) {
                (void)old->erase(true);
                (void)old->close();
            }
        }
        if (const Vstr::ErrorStatus es = table->add(cloneId, record); es != Vstr::eOk)
            return es;
        (void)made.release();
    } else if (isPrimary && dict != nullptr) {
        std::wstring key = keyInOwner(source);
        if (key.empty())
            key = L"*A" + sourceId.handle().ascii();
        QvDbObjectId existing;
        if (dict->getAt(key.c_str(), existing) == Vstr::eOk) {
            if (type == QvDb::kWblockCloneFiler && ignoresDuplicates(drc)) {
                // Into another drawing: the destination keeps its entry.
                idMap.assign(QvDbIdPair(sourceId, existing, false, isPrimary, true));
                return Vstr::eOk;
            }
            if (type == QvDb::kDeepCloneFiler) {
                // A copy within the drawing gets a key of its own.
                for (int n = 1;; ++n) {
                    const std::wstring candidate = L"*A" + std::to_wstring(n);
                    if (!dict->has(candidate.c_str())) {
                        key = candidate;
                        break;
                    }
                }
            }
        }
        if (const Vstr::ErrorStatus es = dict->setAt(key.c_str(), made.get(), cloneId);
            es != Vstr::eOk)
            return es;
        (void)made.release();
    } else {
        if (const Vstr::ErrorStatus es = dest->addQvDbObject(cloneId, made.get()); es != Vstr::eOk)
            return es;
        QvDbObject* placed = made.release();
        st(placed).owner = owner != nullptr ? owner->objectId() : QvDbObjectId();
    }
    clone = stubObject(cloneId);
    idMap.assign(QvDbIdPair(sourceId, cloneId, true, isPrimary, true));
    notifyCopied(source, clone);

    // Owned objects follow their owner.
    for (const QvDbObjectId& ownedId : filer.owned) {
        if (!ownedId.isValid() || ownedId.isErased())
            continue;
        QvDbObject* ownedObject = nullptr;
        if (openObject(ownedObject, ownedId, QvDb::kForRead, false) != Vstr::eOk)
            continue;
        QvDbObject* ownedClone = nullptr;
        if (type == QvDb::kWblockCloneFiler)
            (void)ownedObject->wblockClone(clone, ownedClone, idMap, false);
        else
            (void)ownedObject->deepClone(clone, ownedClone, idMap, false);
        if (ownedClone != nullptr)
            (void)ownedClone->close();
        (void)ownedObject->close();
    }
    // Into another drawing, what the object points at hard goes along.
    if (type == QvDb::kWblockCloneFiler) {
        for (const QvDbObjectId& target : filer.hardPointers) followHardPointer(target, idMap, 0);
    }
    return Vstr::eOk;
}

namespace {

void followHardPointer(QvDbObjectId id, QvDbIdMapping& idMap, int depth) {
    // Owner chains are a few levels deep; a longer one is a damaged drawing.
    if (depth > 64 || !id.isValid() || id.isErased())
        return;
    QvDbIdPair pair(id, QvDbObjectId(), false);
    if (idMap.compute(pair))
        return;
    const QvDbObjectId ownerId = st(stubObject(id)).owner;
    if (ownerId.isNull())
        return;  // a root that is not mapped: the reference is dropped
    QvDbIdPair ownerPair(ownerId, QvDbObjectId(), false);
    if (!idMap.compute(ownerPair)) {
        // Cloning the owner brings this object along as owned.
        followHardPointer(ownerId, idMap, depth + 1);
        return;
    }
    if (ownerPair.value().isNull())
        return;
    // The destination owner may be open for write already (the owner of the clone that led
    // here); then it is used as it is.
    QvDbObject* destOwner = stubObject(ownerPair.value());
    if (destOwner == nullptr || !ownerPair.value().isValid())
        return;
    bool ownerOpened = false;
    if (!st(destOwner).writeOpen) {
        if (QvDbInternal::openObject(destOwner, ownerPair.value(), QvDb::kForWrite, false) !=
            Vstr::eOk)
            return;
        ownerOpened = true;
    }
    QvDbObject* source = stubObject(id);
    bool sourceOpened = false;
    if (st(source).openCount() == 0 || !st(source).writeOpen) {
        if (QvDbInternal::openObject(source, id, QvDb::kForRead, false) == Vstr::eOk)
            sourceOpened = true;
        else
            source = nullptr;
    }
    if (source != nullptr) {
        QvDbObject* clone = nullptr;
        (void)source->wblockClone(destOwner, clone, idMap, true);
        if (clone != nullptr)
            (void)clone->close();
        if (sourceOpened)
            (void)source->close();
    }
    if (ownerOpened)
        (void)destOwner->close();
}

// The objects every drawing has map onto the destination's own.
void mapRoots(QvDbDatabase* from, QvDbDatabase* to, QvDbIdMapping& idMap) {
    const std::pair<QvDbObjectId, QvDbObjectId> roots[] = {
        {from->getBlockTableId(), to->getBlockTableId()},
        {from->getLayerTableId(), to->getLayerTableId()},
        {from->getLinetypeTableId(), to->getLinetypeTableId()},
        {from->getTextStyleTableId(), to->getTextStyleTableId()},
        {from->getDimStyleTableId(), to->getDimStyleTableId()},
        {from->getRegAppTableId(), to->getRegAppTableId()},
        {from->getViewTableId(), to->getViewTableId()},
        {from->getViewportTableId(), to->getViewportTableId()},
        {from->getUCSTableId(), to->getUCSTableId()},
        {from->getNamedObjectsDictionaryId(), to->getNamedObjectsDictionaryId()},
        {from->modelSpaceId(), to->modelSpaceId()},
        {from->paperSpaceId(), to->paperSpaceId()},
    };
    for (const auto& [src, dst] : roots) {
        if (src.isNull() || dst.isNull())
            continue;
        QvDbIdPair pair(src, QvDbObjectId(), false);
        if (!idMap.compute(pair))
            idMap.assign(QvDbIdPair(src, dst, false, false, true));
    }
}

// Erases the clones of a failed clone operation.
void eraseClones(const QvDbIdMapping& idMap) {
    for (const auto& entry : idMap.pairs()) {
        const QvDbIdPair& pair = entry.second;
        if (!pair.isCloned() || !pair.value().isValid())
            continue;
        QvDbObject* obj = nullptr;
        if (QvDbInternal::openObject(obj, pair.value(), QvDb::kForWrite, false) == Vstr::eOk) {
            (void)obj->erase(true);
            (void)obj->close();
        }
    }
}

}  // namespace

Vstr::ErrorStatus QvDbObject::deepClone(QvDbObject* owner, QvDbObject*& clonedObject,
                                        QvDbIdMapping& idMap, bool isPrimary) const {
    clonedObject = nullptr;
    if (database() == nullptr)
        return Vstr::eNotInDatabase;
    if (idMap.destDb() == nullptr)
        (void)idMap.setDestDb(owner != nullptr ? owner->database() : database());
    return QvDbInternal::cloneInto(this, owner, clonedObject, idMap, isPrimary,
                                   QvDb::kDeepCloneFiler);
}

Vstr::ErrorStatus QvDbObject::wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                          QvDbIdMapping& idMap, bool isPrimary) const {
    clonedObject = nullptr;
    if (database() == nullptr)
        return Vstr::eNotInDatabase;
    QvDbObject* ownerObject = QvDbObject::cast(owner);
    if (QvDbDatabase* db = QvDbDatabase::cast(owner); db != nullptr && idMap.destDb() == nullptr)
        (void)idMap.setDestDb(db);
    return QvDbInternal::cloneInto(this, ownerObject, clonedObject, idMap, isPrimary,
                                   QvDb::kWblockCloneFiler);
}

// ---------------------------------------------------------------------------------------------
// Database operations

Vstr::ErrorStatus QvDbDatabase::translateIds(QvDbIdMapping& idMap) {
    QvDbDatabase* dest = idMap.destDb() != nullptr ? idMap.destDb() : this;
    const Vstr::ErrorStatus refused = qvrxEvent()->fireBeginDeepCloneXlation(idMap);
    if (refused != Vstr::eOk) {
        qvrxEvent()->fireAbortDeepClone(idMap);
        eraseClones(idMap);
        return refused;
    }
    for (const auto& entry : idMap.pairs()) {
        const QvDbIdPair& pair = entry.second;
        if (!pair.isCloned() || !pair.value().isValid())
            continue;
        QvDbObject* clone = nullptr;
        if (QvDbInternal::openObject(clone, pair.value(), QvDb::kForWrite, true) != Vstr::eOk)
            continue;
        QvDbObject::State& s = st(clone);
        const QvDbObjectId owner = s.owner;
        QvDbXlateFiler filer(idMap, dest);
        if (clone->dwgOutFields(&filer) == Vstr::eOk) {
            filer.rewind();
            (void)clone->dwgInFields(&filer);
        }
        // A primary clone was placed by its new owner; keep that place.
        if (pair.isPrimary())
            s.owner = owner;
        (void)clone->close();
    }
    qvrxEvent()->fireEndDeepClone(idMap);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::deepCloneObjects(const QvDbObjectIdArray& objectIds,
                                                 QvDbObjectId owner, QvDbIdMapping& idMap,
                                                 bool deferXlation) {
    if (owner.isNull())
        return Vstr::eNullObjectId;
    if (owner.database() != this || !owner.isValid())
        return Vstr::eInvalidInput;
    for (const QvDbObjectId& id : objectIds)
        if (id.database() != this)
            return Vstr::eInvalidInput;
    idMap.setOrigDb(this);
    (void)idMap.setDestDb(this);
    qvrxEvent()->fireBeginDeepClone(this, idMap);
    QvDbObject* ownerObject = nullptr;
    if (const Vstr::ErrorStatus es =
            QvDbInternal::openObject(ownerObject, owner, QvDb::kForWrite, false);
        es != Vstr::eOk) {
        qvrxEvent()->fireAbortDeepClone(idMap);
        return es;
    }
    Vstr::ErrorStatus result = Vstr::eOk;
    for (const QvDbObjectId& id : objectIds) {
        QvDbObject* source = nullptr;
        if (QvDbInternal::openObject(source, id, QvDb::kForRead, false) != Vstr::eOk)
            continue;
        QvDbObject* clone = nullptr;
        const Vstr::ErrorStatus es = source->deepClone(ownerObject, clone, idMap, true);
        if (clone != nullptr)
            (void)clone->close();
        (void)source->close();
        if (es != Vstr::eOk && result == Vstr::eOk)
            result = es;
    }
    (void)ownerObject->close();
    if (result != Vstr::eOk) {
        qvrxEvent()->fireAbortDeepClone(idMap);
        eraseClones(idMap);
        return result;
    }
    return deferXlation ? Vstr::eOk : translateIds(idMap);
}

Vstr::ErrorStatus QvDbDatabase::wblockCloneObjects(const QvDbObjectIdArray& objectIds,
                                                   QvDbObjectId owner, QvDbIdMapping& idMap,
                                                   QvDb::DuplicateRecordCloning drc,
                                                   bool deferXlation) {
    if (owner.isNull())
        return Vstr::eNullObjectId;
    QvDbDatabase* dest = owner.database();
    if (!owner.isValid() || dest == nullptr)
        return Vstr::eInvalidInput;
    for (const QvDbObjectId& id : objectIds)
        if (id.database() != this)
            return Vstr::eInvalidInput;
    idMap.setOrigDb(this);
    (void)idMap.setDestDb(dest);
    idMap.setDuplicateRecordCloning(drc);
    if (idMap.deepCloneContext() == QvDb::kDcCopy)
        idMap.setDeepCloneContext(QvDb::kDcWblkObjects);
    if (dest != this)
        mapRoots(this, dest, idMap);
    qvrxEvent()->fireBeginDeepClone(dest, idMap);
    Vstr::ErrorStatus result = Vstr::eOk;
    for (const QvDbObjectId& id : objectIds) {
        QvDbObject* ownerObject = nullptr;
        if (const Vstr::ErrorStatus es =
                QvDbInternal::openObject(ownerObject, owner, QvDb::kForWrite, false);
            es != Vstr::eOk) {
            result = es;
            break;
        }
        QvDbObject* source = nullptr;
        if (QvDbInternal::openObject(source, id, QvDb::kForRead, false) == Vstr::eOk) {
            QvDbObject* clone = nullptr;
            const Vstr::ErrorStatus es = source->wblockClone(ownerObject, clone, idMap, true);
            if (clone != nullptr)
                (void)clone->close();
            (void)source->close();
            if (es != Vstr::eOk && result == Vstr::eOk)
                result = es;
        }
        (void)ownerObject->close();
    }
    if (result != Vstr::eOk) {
        qvrxEvent()->fireAbortDeepClone(idMap);
        eraseClones(idMap);
        return result;
    }
    return deferXlation ? Vstr::eOk : translateIds(idMap);
}

namespace {
QvDbObjectIdArray modelSpaceEntities(QvDbDatabase* db) {
    QvDbBlockTableRecord* ms = nullptr;
    QvDbObjectIdArray ids;
    if (qvdbOpenObject(ms, db->modelSpaceId(), QvDb::kForRead) != Vstr::eOk)
        return ids;
    ids = ms->entityIds();
    (void)ms->close();
    return ids;
}
}  // namespace

Vstr::ErrorStatus QvDbDatabase::insert(QvDbObjectId& blockId, const wchar_t* blockName,
                                       QvDbDatabase* sourceDb, bool) {
    blockId = QvDbObjectId();
    if (sourceDb == nullptr || sourceDb == this || blockName == nullptr || *blockName == L'\0')
        return Vstr::eInvalidInput;
    QvDbBlockTable* table = nullptr;
    if (const Vstr::ErrorStatus es = getBlockTable(table, QvDb::kForWrite); es != Vstr::eOk)
        return es;
    if (table->has(blockName)) {
        (void)table->close();
        return Vstr::eDuplicateRecordName;
    }
    auto* record = new QvDbBlockTableRecord();
    (void)record->setName(blockName);
    QvDbObjectId recordId;
    Vstr::ErrorStatus es = table->add(recordId, record);
    (void)table->close();
    if (es != Vstr::eOk) {
        delete record;
        return es;
    }
    (void)record->setOrigin(sourceDb->insbase());
    (void)record->close();

    QvDbIdMapping idMap;
    idMap.setDeepCloneContext(QvDb::kDcInsert);
    es = sourceDb->wblockCloneObjects(modelSpaceEntities(sourceDb), recordId, idMap,
                                      QvDb::kDrcIgnore);
    if (es != Vstr::eOk)
        return es;
    qvrxEvent()->fireOtherInsert(this, idMap, sourceDb);
    qvrxEvent()->fireEndInsert(this);
    blockId = recordId;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::insert(const QvGeMatrix3d& transform, QvDbDatabase* sourceDb,
                                       bool) {
    if (sourceDb == nullptr || sourceDb == this)
        return Vstr::eInvalidInput;
    QvDbIdMapping idMap;
    idMap.setDeepCloneContext(QvDb::kDcInsert);
    const QvDbObjectIdArray ids = modelSpaceEntities(sourceDb);
    if (const Vstr::ErrorStatus es =
            sourceDb->wblockCloneObjects(ids, modelSpaceId(), idMap, QvDb::kDrcIgnore);
        es != Vstr::eOk)
        return es;
    for (const QvDbObjectId& id : ids) {
        QvDbIdPair pair(id, QvDbObjectId(), false);
        if (!idMap.compute(pair) || !pair.isCloned())
            continue;
        QvDbEntity* entity = nullptr;
        if (qvdbOpenObject(entity, pair.value(), QvDb::kForWrite) == Vstr::eOk) {
            (void)entity->transformBy(transform);
            (void)entity->close();
        }
    }
    qvrxEvent()->fireOtherInsert(this, idMap, sourceDb);
    qvrxEvent()->fireEndInsert(this);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::wblock(QvDbDatabase*& outputDb, const QvDbObjectIdArray& objectIds,
                                       const QvGePoint3d& basePoint) {
    outputDb = nullptr;
    auto out = std::make_unique<QvDbDatabase>(true);
    (void)out->setInsbase(basePoint);
    qvrxEvent()->fireBeginWblock(out.get(), this);
    QvDbIdMapping idMap;
    idMap.setDeepCloneContext(QvDb::kDcWblock);
    const Vstr::ErrorStatus es =
        wblockCloneObjects(objectIds, out->modelSpaceId(), idMap, QvDb::kDrcIgnore);
    if (es != Vstr::eOk)
        return es;
    qvrxEvent()->fireOtherWblock(out.get(), idMap, this);
    qvrxEvent()->fireEndWblock(out.get());
    outputDb = out.release();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::wblock(QvDbDatabase*& outputDb) {
    outputDb = nullptr;
    auto out = std::make_unique<QvDbDatabase>(true);
    (void)out->setInsbase(insbase());
    qvrxEvent()->fireBeginWblock(out.get(), this);
    QvDbIdMapping idMap;
    idMap.setDeepCloneContext(QvDb::kDcWblock);
    Vstr::ErrorStatus es = wblockCloneObjects(modelSpaceEntities(this), out->modelSpaceId(), idMap,
                                              QvDb::kDrcIgnore, true);
    // The named objects go along, entry by entry.
    if (es == Vstr::eOk) {
        QvDbObjectIdArray entries;
        QvDbDictionary* nod = nullptr;
        if (getNamedObjectsDictionary(nod, QvDb::kForRead) == Vstr::eOk) {
            for (const auto& entry : nod->entries())
                if (entry.second.isValid() && !entry.second.isErased())
                    entries.append(entry.second);
            (void)nod->close();
        }
        if (!entries.isEmpty())
            es = wblockCloneObjects(entries, out->getNamedObjectsDictionaryId(), idMap,
                                    QvDb::kDrcIgnore, true);
    }
    if (es == Vstr::eOk)
        es = translateIds(idMap);
    if (es != Vstr::eOk)
        return es;
    qvrxEvent()->fireOtherWblock(out.get(), idMap, this);
    qvrxEvent()->fireEndWblock(out.get());
    outputDb = out.release();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::purge(QvDbObjectIdArray& ids) {
    std::set<QvDbObjectId> referenced;
    for (const auto& entry : m_impl->stubs) {
        QvDbStub* stub = entry.second.get();
        if (stub->object == nullptr || stub->unappended || st(stub->object.get()).erased)
            continue;
        QvDbObject* obj = stub->object.get();
        QvDbReferenceFiler filer(QvDb::kPurgeFiler, this);
        QvDbObject::State& s = st(obj);
        ++s.readCount;
        (void)obj->dwgOutFields(&filer);
        --s.readCount;
        for (const QvDbObjectId& id : filer.hardPointers) referenced.insert(id);
    }
    // The header's current settings count as references too.
    for (const QvDbObjectId& id : {m_impl->clayer, m_impl->celtype, m_impl->textstyle,
                                   m_impl->dimstyle, m_impl->currentSpace})
        referenced.insert(id);
    QvDbObjectIdArray purgeable;
    for (const QvDbObjectId& id : ids)
        if (referenced.count(id) == 0)
            purgeable.append(id);
    ids = purgeable;
    return Vstr::eOk;
}
