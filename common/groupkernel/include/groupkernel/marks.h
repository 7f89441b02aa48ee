#pragma once
// Marks: all mark groups of a drawing that bear one name. ZeFTKMMark gathers them and renames,
// merges, splits and deletes them so that the name stays their shared key; ZeFTKMMarkSet holds
// every mark of a drawing ordered by name. Nameless marks compare equal to each other and order
// before every named mark.

#include <qvhost/dbid.h>

#include <set>

#include "groupkernel/export.h"

class QvDbDatabase;
class ZEFTString;
class ZeFTDOKMGroup;

class GROUPKERNEL_API ZeFTKMMark {
  public:
    ZeFTKMMark();
    ZeFTKMMark(const wchar_t* name, QvDbDatabase* db);
    ZeFTKMMark(const ZeFTKMMark& other);
    const ZeFTKMMark& operator=(const ZeFTKMMark& other);
    ~ZeFTKMMark();

    static bool isValidName(const wchar_t* name) { return name != nullptr && *name != L'\0'; }

    bool init(const wchar_t* name, QvDbDatabase* db);
    const wchar_t* name() const { return m_name; }
    int length() const { return m_groups.length(); }
    const QvDbObjectId& operator[](int index) const;
    // Open for read; the caller closes it.
    const ZeFTDOKMGroup* operator()(int index) const;

    double transversalForce() const;
    double normalForce() const;
    double momentForce() const;
    int materials(ZEFTString& out) const;

    bool rename(const wchar_t* name);
    bool add(ZeFTDOKMGroup* group);
    bool add(const QvDbObjectId& id);
    bool add(ZeFTKMMark& other);
    bool remove(const ZeFTDOKMGroup* group);
    bool remove(const QvDbObjectId& id);
    bool removeAt(int index);
    bool moveTo(ZeFTDOKMGroup* group, const wchar_t* name);
    bool moveTo(const QvDbObjectId& id, const wchar_t* name);
    bool moveTo(int index, const wchar_t* name);

    bool operator==(const ZeFTKMMark& other) const { return compare(other) == 0; }
    bool operator!=(const ZeFTKMMark& other) const { return compare(other) != 0; }
    bool operator<(const ZeFTKMMark& other) const { return compare(other) < 0; }
    bool operator<=(const ZeFTKMMark& other) const { return compare(other) <= 0; }
    bool operator>(const ZeFTKMMark& other) const { return compare(other) > 0; }
    bool operator>=(const ZeFTKMMark& other) const { return compare(other) >= 0; }

  private:
    int compare(const ZeFTKMMark& other) const;
    void setName(const wchar_t* name);
    // Gives the group name under write access; the caller's access is left as it was.
    static bool giveName(ZeFTDOKMGroup* group, const wchar_t* name);

    wchar_t* m_name = nullptr;
    QvDbObjectIdArray m_groups;
};

class GROUPKERNEL_API ZeFTKMMarkSet : public std::set<ZeFTKMMark> {
  public:
    explicit ZeFTKMMarkSet(QvDbDatabase* db);
};
