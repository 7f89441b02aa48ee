#include "sharedmodel/groupedobj.h"

namespace {
constexpr int kGrowLength = 8;
// Every id is filed as an 8-byte handle.
constexpr Qv::Int64 kIdBytes = 8;
}  // namespace

ZeFTGroupedObj::ZeFTGroupedObj() : m_groups(0, kGrowLength) {}
ZeFTGroupedObj::ZeFTGroupedObj(const ZeFTGroupedObj& other) = default;
ZeFTGroupedObj& ZeFTGroupedObj::operator=(const ZeFTGroupedObj& other) = default;
ZeFTGroupedObj::~ZeFTGroupedObj() = default;

unsigned ZeFTGroupedObj::getGroupIdCount() const {
    return static_cast<unsigned>(m_groups.length());
}

bool ZeFTGroupedObj::getGroupId(unsigned index, QvDbSoftPointerId& id) const {
    if (index >= getGroupIdCount())
        return false;
    id = m_groups[static_cast<int>(index)];
    return true;
}

int ZeFTGroupedObj::findGroupId(const QvDbObjectId& id) const {
    for (int i = 0; i < m_groups.length(); ++i)
        if (m_groups[i] == id)
            return i;
    return -1;
}

bool ZeFTGroupedObj::addGroupId(const QvDbObjectId& id) {
    if (!id.isValid() || findGroupId(id) >= 0)
        return false;
    m_groups.append(QvDbSoftPointerId(id));
    return true;
}

bool ZeFTGroupedObj::removeGroupId(const QvDbObjectId& id) {
    const int index = findGroupId(id);
    if (index < 0)
        return false;
    m_groups.removeAt(index);
    return true;
}

bool ZeFTGroupedObj::removeGroupId(unsigned index) {
    QvDbSoftPointerId id;
    if (!getGroupId(index, id))
        return false;
    return removeGroupId(static_cast<const QvDbObjectId&>(id));
}

void ZeFTGroupedObj::clearGroups() {
    m_groups.setLogicalLength(0);
}

Vstr::ErrorStatus ZeFTGroupedObj::DwgOutFields(QvDbDwgFiler* filer) const {
    if (!filer)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(static_cast<Qv::Int32>(m_groups.length()));
    for (const QvDbSoftPointerId& id : m_groups) (void)filer->writeSoftPointerId(id);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTGroupedObj::DwgInFields(QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    // The record replaces the list: what it held before is not the owner's filed state.
    clearGroups();
    Qv::Int32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&count); es != Vstr::eOk)
        return es;
    const Qv::Int64 left = filer->bytesLeft();
    if (count < 0 || static_cast<Qv::Int64>(count) > left / kIdBytes) {
        filer->setFilerStatus(Vstr::eFileCorrupt);
        return Vstr::eFileCorrupt;
    }
    for (Qv::Int32 i = 0; i < count; ++i) {
        QvDbSoftPointerId id;
        (void)filer->readSoftPointerId(&id);
        if (filer->filerStatus() != Vstr::eOk) {
            clearGroups();
            return filer->filerStatus();
        }
        // Ids read from a file may name objects not read yet, so only null and repeated ids
        // are dropped here, not ids that are not valid yet.
        if (!id.isNull() && findGroupId(id) < 0)
            m_groups.append(id);
    }
    return filer->filerStatus();
}
