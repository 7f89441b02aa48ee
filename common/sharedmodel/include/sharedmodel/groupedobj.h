#pragma once
// ZeFTGroupedObj: the groups an object belongs to, as soft-pointer ids (ordered, no
// duplicates). The owner files it inside its own record; it writes no version of its own.

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeFTGroupedObj {
  public:
    ZeFTGroupedObj();
    ZeFTGroupedObj(const ZeFTGroupedObj& other);
    ZeFTGroupedObj& operator=(const ZeFTGroupedObj& other);
    virtual ~ZeFTGroupedObj();

    virtual unsigned getGroupIdCount() const;
    // False for an index at or beyond the count.
    virtual bool getGroupId(unsigned index, QvDbSoftPointerId& id) const;
    // Index of the id, -1 when absent.
    virtual int findGroupId(const QvDbObjectId& id) const;
    // Appends a valid id that is not listed yet.
    [[nodiscard]] virtual bool addGroupId(const QvDbObjectId& id);
    [[nodiscard]] virtual bool removeGroupId(const QvDbObjectId& id);
    [[nodiscard]] virtual bool removeGroupId(unsigned index);
    virtual void clearGroups();

    // Int32 count, then the ids as soft pointers. Reading replaces the list; a count the stream
    // cannot hold is refused (eFileCorrupt) and leaves the list empty; an id listed twice is
    // kept once.
    [[nodiscard]] Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer);

  private:
    QvArray<QvDbSoftPointerId> m_groups;
};
