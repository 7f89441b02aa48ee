// Marks and the mark set of a drawing.

#include "groupkernel/marks.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/qvut.h>

#include <cwchar>

#include "groupkernel/dokeeper.h"
#include "groupkernel/kmgroup.h"

namespace {

QvDbDatabase* OrWorking(QvDbDatabase* db) {
    return db != nullptr ? db : qvdbHostApplicationServices()->workingDatabase();
}

bool SameName(const wchar_t* a, const wchar_t* b) {
    return a != nullptr && b != nullptr && std::wcscmp(a, b) == 0;
}

}  // namespace

ZeFTKMMark::ZeFTKMMark() : m_groups(0, 8) {}

ZeFTKMMark::ZeFTKMMark(const wchar_t* name, QvDbDatabase* db) : m_groups(0, 8) {
    static_cast<void>(init(name, db));
}

ZeFTKMMark::ZeFTKMMark(const ZeFTKMMark& other) : m_groups(other.m_groups) {
    setName(other.m_name);
}

const ZeFTKMMark& ZeFTKMMark::operator=(const ZeFTKMMark& other) {
    if (this != &other) {
        setName(other.m_name);
        m_groups = other.m_groups;
    }
    return *this;
}

ZeFTKMMark::~ZeFTKMMark() {
    static_cast<void>(qvutDelBuffer(m_name));
}

void ZeFTKMMark::setName(const wchar_t* name) {
    if (name == nullptr) {
        static_cast<void>(qvutDelBuffer(m_name));
        m_name = nullptr;
    } else if (m_name == nullptr) {
        static_cast<void>(qvutNewString(name, m_name));
    } else {
        static_cast<void>(qvutUpdString(name, m_name));
    }
}

int ZeFTKMMark::compare(const ZeFTKMMark& other) const {
    // A nameless mark is never compared by text: it equals another nameless one and comes first.
    const bool mine = isValidName(m_name);
    const bool theirs = isValidName(other.m_name);
    if (!mine || !theirs) {
        return mine == theirs ? 0 : (mine ? 1 : -1);
    }
    const int c = std::wcscmp(m_name, other.m_name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool ZeFTKMMark::init(const wchar_t* name, QvDbDatabase* db) {
    if (!isValidName(name)) {
        return false;
    }
    setName(name);
    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"ZeFTDOKMGroup", ids, OrWorking(db));
    if (ids.isEmpty()) {
        return false;
    }
    m_groups = QvDbObjectIdArray(ids.length(), 8);
    for (const QvDbObjectId& id : ids) {
        QvDbObjectPointer<ZeFTDOKMGroup> group(id, QvDb::kForRead);
        if (group.openStatus() == Vstr::eOk && SameName(group->GetGroupName(), m_name)) {
            m_groups.append(id);
        }
    }
    return !m_groups.isEmpty();
}

const QvDbObjectId& ZeFTKMMark::operator[](int index) const {
    if (index < 0 || index >= m_groups.length()) {
        return QvDbObjectId::kNull;
    }
    return m_groups[index];
}

const ZeFTDOKMGroup* ZeFTKMMark::operator()(int index) const {
    ZeFTDOKMGroup* group = nullptr;
    if (index < 0 || index >= m_groups.length() ||
        qvdbOpenObject(group, m_groups[index], QvDb::kForRead) != Vstr::eOk) {
        return nullptr;
    }
    return group;
}

double ZeFTKMMark::transversalForce() const {
    return ZeFTDOKMGroup::GetTransversalForce(m_name);
}
double ZeFTKMMark::normalForce() const {
    return ZeFTDOKMGroup::GetNormalForce(m_name);
}
double ZeFTKMMark::momentForce() const {
    return ZeFTDOKMGroup::GetMomentForce(m_name);
}
int ZeFTKMMark::materials(ZEFTString& out) const {
    return ZeFTDOKMGroup::GetMaterials(m_name, out);
}

bool ZeFTKMMark::rename(const wchar_t* name) {
    if (!isValidName(name)) {
        return false;
    }
    if (SameName(m_name, name)) {
        return true;
    }
    for (int i = m_groups.length() - 1; i >= 0; --i) {
        QvDbObjectPointer<ZeFTDOKMGroup> group(m_groups[i], QvDb::kForWrite);
        if (group.openStatus() != Vstr::eOk) {
            m_groups.removeAt(i);
            continue;
        }
        group->SetGroupName(name);
    }
    setName(name);
    return true;
}

bool ZeFTKMMark::giveName(ZeFTDOKMGroup* group, const wchar_t* name) {
    if (SameName(group->GetGroupName(), name)) {
        return true;
    }
    if (group->isWriteEnabled()) {
        group->SetGroupName(name);
        return true;
    }
    if (group->isReadEnabled()) {
        if (group->upgradeOpen() != Vstr::eOk) {
            return false;
        }
        group->SetGroupName(name);
        static_cast<void>(group->downgradeOpen());
        return true;
    }
    QvDbObjectPointer<ZeFTDOKMGroup> opened(group->objectId(), QvDb::kForWrite);
    if (opened.openStatus() != Vstr::eOk) {
        return false;
    }
    opened->SetGroupName(name);
    return true;
}

bool ZeFTKMMark::add(ZeFTDOKMGroup* group) {
    if (group == nullptr || !group->objectId().isValid()) {
        return false;
    }
    if (isValidName(m_name)) {
        if (!giveName(group, m_name)) {
            return false;
        }
    } else {
        setName(group->GetGroupName());
    }
    if (!m_groups.contains(group->objectId())) {
        m_groups.append(group->objectId());
    }
    return true;
}

bool ZeFTKMMark::add(const QvDbObjectId& id) {
    ZeFTDOKMGroup* group = nullptr;
    if (qvdbOpenObject(group, id, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    const bool added = add(group);
    group->close();
    return added;
}

bool ZeFTKMMark::add(ZeFTKMMark& other) {
    if (!isValidName(other.m_name) || other.m_groups.isEmpty()) {
        return false;
    }
    const int first = m_groups.length();
    m_groups.append(other.m_groups);
    if (SameName(m_name, other.m_name)) {
        return true;
    }
    if (!isValidName(m_name)) {
        setName(other.m_name);
    }
    for (int i = m_groups.length() - 1; i >= first; --i) {
        QvDbObjectPointer<ZeFTDOKMGroup> group(m_groups[i], QvDb::kForWrite);
        if (group.openStatus() != Vstr::eOk) {
            m_groups.removeAt(i);
            continue;
        }
        group->SetGroupName(m_name);
    }
    return true;
}

bool ZeFTKMMark::removeAt(int index) {
    if (index < 0 || index >= m_groups.length()) {
        return false;
    }
    QvDbObjectPointer<ZeFTDOKMGroup> group(m_groups[index], QvDb::kForWrite);
    if (group.openStatus() != Vstr::eOk || group->erase(true) != Vstr::eOk) {
        return false;
    }
    m_groups.removeAt(index);
    return true;
}

bool ZeFTKMMark::remove(const ZeFTDOKMGroup* group) {
    return group != nullptr && remove(group->objectId());
}

bool ZeFTKMMark::remove(const QvDbObjectId& id) {
    const int index = m_groups.findFrom(id);
    return index >= 0 && removeAt(index);
}

bool ZeFTKMMark::moveTo(ZeFTDOKMGroup* group, const wchar_t* name) {
    if (group == nullptr || !isValidName(name) || m_groups.isEmpty()) {
        return false;
    }
    if (SameName(m_name, name)) {
        return true;
    }
    const int index = m_groups.findFrom(group->objectId());
    if (!group->objectId().isValid() || index < 0 || !giveName(group, name)) {
        return false;
    }
    m_groups.removeAt(index);
    return true;
}

bool ZeFTKMMark::moveTo(const QvDbObjectId& id, const wchar_t* name) {
    ZeFTDOKMGroup* group = nullptr;
    if (qvdbOpenObject(group, id, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    const bool moved = moveTo(group, name);
    group->close();
    return moved;
}

bool ZeFTKMMark::moveTo(int index, const wchar_t* name) {
    if (index < 0 || index >= m_groups.length() || !isValidName(name) || m_groups.isEmpty()) {
        return false;
    }
    if (SameName(m_name, name)) {
        return true;
    }
    QvDbObjectPointer<ZeFTDOKMGroup> group(m_groups[index], QvDb::kForWrite);
    if (group.openStatus() != Vstr::eOk) {
        return false;
    }
    group->SetGroupName(name);
    m_groups.removeAt(index);
    return true;
}

ZeFTKMMarkSet::ZeFTKMMarkSet(QvDbDatabase* db) {
    QvDbObjectIdArray ids;
    ZeFTDOKeeper::GetObjects(L"ZeFTDOKMGroup", ids, OrWorking(db));
    for (const QvDbObjectId& id : ids) {
        QvDbObjectPointer<ZeFTDOKMGroup> group(id, QvDb::kForRead);
        if (group.openStatus() != Vstr::eOk) {
            continue;
        }
        ZeFTKMMark mark;
        static_cast<void>(mark.rename(group->GetGroupName()));
        auto [at, inserted] = insert(mark);
        static_cast<void>(inserted);
        // Set elements are const for their ordering, which add does not change: the name matches.
        static_cast<void>(const_cast<ZeFTKMMark&>(*at).add(group.object()));
    }
}
