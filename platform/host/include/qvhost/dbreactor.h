#pragma once
// Database reactors: transient observers of everything that happens to the objects of one
// database. They are told after the fact, on the last close for modifications.

#include <qvhost/dbobject.h>

class QvDbDatabaseReactor : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDatabaseReactor);
    ~QvDbDatabaseReactor() override;

    virtual void objectAppended(const QvDbDatabase* db, const QvDbObject* dbObj);
    virtual void objectUnAppended(const QvDbDatabase* db, const QvDbObject* dbObj);
    virtual void objectReAppended(const QvDbDatabase* db, const QvDbObject* dbObj);
    virtual void objectOpenedForModify(const QvDbDatabase* db, const QvDbObject* dbObj);
    virtual void objectModified(const QvDbDatabase* db, const QvDbObject* dbObj);
    virtual void objectErased(const QvDbDatabase* db, const QvDbObject* dbObj, bool erased = true);
    virtual void headerSysVarWillChange(const QvDbDatabase* db, const wchar_t* name);
    virtual void headerSysVarChanged(const QvDbDatabase* db, const wchar_t* name, bool success);
    // The database is going away; the reactor is dropped after this.
    virtual void goodbye(const QvDbDatabase* db);
};
