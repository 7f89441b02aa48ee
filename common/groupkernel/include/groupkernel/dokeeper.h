#pragma once
// ZeFTDOKeeper: the owner of every data object of one runtime class in a drawing. Keepers live
// in the dictionary "ZeFTDOKeepersDictionary" of the drawing's named-object dictionary, one per
// class, under the class name. Erasing a data object leaves its id in the keeper: readers open
// the ids and skip those that do not open.

#include <qvhost/dbid.h>
#include <qvhost/qvarray.h>
#include <sharedmodel/dbbases.h>

#include "groupkernel/export.h"

class QvDbDatabase;
class QvDbDictionary;
class ZeFTDataObject;

class GROUPKERNEL_API ZeFTDOKeeper : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDOKeeper);
    static constexpr Qv::UInt16 kClassVersion = 1;
    static constexpr const wchar_t* kDictionaryName = L"ZeFTDOKeepersDictionary";

    ZeFTDOKeeper();
    ~ZeFTDOKeeper() override;

    // Finds or creates the keeper of cls and answers it open in mode (the caller closes it).
    // db null: the working drawing; root null: the named-object dictionary of db.
    static ZeFTDOKeeper* GetKeeper(const QvRxClass* cls, QvDb::OpenMode mode, QvDbDatabase* db,
                                   QvDbDictionary* root);
    // Appends the ids kept for the class named className (null db: the working drawing), then
    // removes adjacent duplicates of the whole array.
    static void GetObjects(const wchar_t* className, QvDbObjectIdArray& ids, QvDbDatabase* db);
    // Appends the ids of every keeper of db that the array does not hold yet.
    static void Enumerate(QvDbObjectIdArray& ids, QvDbDatabase* db);

    // Adds the object to the keeper's drawing when it has no id yet and makes the keeper its
    // owner. The keeper must be open for write and resident.
    [[nodiscard]] bool AddDO(ZeFTDataObject* object);
    void RemoveDO(const QvDbObjectId& id);
    void RemoveDO(ZeFTDataObject* object);

    int getObjectsCount() const;
    int getObjectIndex(const QvDbObjectId& id) const;
    QvDbObjectId getObjectId(int index) const;
    // The data object at index opened in mode (erased ones refused); the caller closes it.
    ZeFTDataObject* getObject(int index, QvDb::OpenMode mode) const;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) override;

  protected:
    bool PostToDb(QvDbDatabase* db) override;

  private:
    // Appends id unless it is held; ids above the greatest one skip the search.
    void Keep(const QvDbObjectId& id);

    QvDbObjectIdArray m_ids;
    QvDbObjectId m_greatest;
};
