#pragma once
// Re-use of erased objects. Objects of registered classes that are erased from a drawing are
// remembered per drawing and class, so that a later creation can take one back (reset,
// re-owned, un-erased) instead of adding a new object. The common application module's
// database reactor feeds the managers; nothing is stored in the drawing.
//
// The module-wide registries (re-usable classes by name, managers by drawing) live here; the
// exported free functions below are their interface.

#include <map>
#include <memory>

#include <corelib/zeftstring.h>
#include <qvhost/dbid.h>
#include <qvhost/status.h>

#include "sharedmodel/export.h"

class QvDbBlockTableRecord;
class QvDbDatabase;
class QvDbDictionary;
class QvDbEntity;
class QvDbObject;
class QvRxClass;
class QvRxObject;

// The pool of one class in one drawing: erased object ids with the block that owned them.
class SHAREDMODEL_API ZeftReUseTypeMngrNG {
  public:
    explicit ZeftReUseTypeMngrNG(QvRxClass* cls);
    ~ZeftReUseTypeMngrNG();
    ZeftReUseTypeMngrNG(const ZeftReUseTypeMngrNG&) = delete;
    ZeftReUseTypeMngrNG& operator=(const ZeftReUseTypeMngrNG&) = delete;

    // An id already pooled keeps its first block id. Always true.
    bool InsertObject(QvDbObjectId objectId, QvDbObjectId blockId);
    bool InsertObject(const QvDbObject* object, QvDbObjectId blockId);
    // True when the id was pooled.
    bool DeleteObject(QvDbObjectId objectId);
    bool DeleteObject(const QvDbObject* object);
    // An erased object of the pool, reset and open for write (see the module's notes); null
    // when none fits. The caller closes it.
    QvDbObject* RestoreObject(QvDbDatabase* db, QvDbObjectId blockId, bool unerase);

    long Count() const { return static_cast<long>(m_pool.size()); }

  private:
    std::map<QvDbObjectId, QvDbObjectId> m_pool;
    QvRxObject* m_prototype = nullptr;  // owned
};

// The pools of one drawing, one per registered class.
class SHAREDMODEL_API ZeftReUseMngrNG {
  public:
    ZeftReUseMngrNG();
    ~ZeftReUseMngrNG();
    ZeftReUseMngrNG(const ZeftReUseMngrNG&) = delete;
    ZeftReUseMngrNG& operator=(const ZeftReUseMngrNG&) = delete;

    // False when the object has no id or is of no registered class.
    bool objectErased(const QvDbObject* object);
    // True when the object was pooled (it is taken out).
    bool objectAppended(const QvDbObject* object);
    QvDbObject* RestoreObject(const ZEFTString& className, QvDbDatabase* db, QvDbObjectId blockId,
                              bool unerase);

    long ReUseMngrNumber() const { return static_cast<long>(m_types.size()); }
    // -1 for a position out of range, -2 for an entry without a pool.
    long ElementsForTypeIdx(long index) const;
    // "_none_" for a position out of range or a class registered under no name.
    ZEFTString NameReUseTypeIdx(long index) const;

  private:
    ZeftReUseTypeMngrNG* poolFor(QvRxClass* cls);

    std::map<QvRxClass*, std::unique_ptr<ZeftReUseTypeMngrNG>> m_types;
};

SHAREDMODEL_API ZeftReUseMngrNG* NewReUseMngrNG(QvDbDatabase* db);
SHAREDMODEL_API void DeleteReUseMngrNG(QvDbDatabase* db);
SHAREDMODEL_API ZeftReUseMngrNG* ReturnReUseMngrNG(QvDbDatabase* db);
// Deletes every drawing's manager and forgets every class (at unload).
SHAREDMODEL_API void ReleaseReUseRegistries();

// A name holds one class: a name already registered keeps its class.
SHAREDMODEL_API void RegisterReUseClass(const ZEFTString& name, QvRxClass* cls);
SHAREDMODEL_API bool IsRegisteredReUseClass(const ZEFTString& name, QvRxClass*& cls);
// The first name, in name order, under which exactly this class is registered.
SHAREDMODEL_API bool IsRegisteredReUseClass(QvRxClass* cls, ZEFTString& name);
// The first registered entry, in name order, whose class is the object's class or a base of it.
SHAREDMODEL_API bool IsKindOfRegisteredReUseClass(const QvRxObject* object, QvRxClass*& cls);
SHAREDMODEL_API bool IsKindOfRegisteredReUseClass(const QvRxObject* object, ZEFTString& name);

// Enters the object (open for write) in the dictionary under name; an erased object is then
// un-erased and left open for write again.
SHAREDMODEL_API Vstr::ErrorStatus SetAtReUseObject(QvDbDictionary* dict, const ZEFTString& name,
                                                   QvDbObject* object, QvDbObjectId& id);
// Puts the entity into the block (appending a new one, moving one of another block) and
// un-erases it; 3 for a null block or entity.
SHAREDMODEL_API Vstr::ErrorStatus AppendQvDbEntityToBlockTable(QvDbBlockTableRecord* block,
                                                               QvDbObjectId& id,
                                                               QvDbEntity* entity);
