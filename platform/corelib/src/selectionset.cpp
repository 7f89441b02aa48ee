#include <corelib/selectionset.h>
#include <qvhost/dbentity.h>

#include <algorithm>

ZeFTSelectionSet::~ZeFTSelectionSet() {
    Clear();
}

bool ZeFTSelectionSet::Append(QvDbObjectId id) {
    if (id.isNull() || std::any_of(m_items.begin(), m_items.end(),
                                   [&](const Item& item) { return item.id == id; })) {
        return false;
    }
    m_items.push_back(Item{id});
    return true;
}

QvDbObjectId ZeFTSelectionSet::GetObjectId(int index) const {
    if (index < 0 || index >= Length()) {
        return QvDbObjectId();
    }
    return m_items[static_cast<std::size_t>(index)].id;
}

QvDbEntity* ZeFTSelectionSet::operator[](int index) {
    if (index < 0 || index >= Length()) {
        return nullptr;
    }
    Item& item = m_items[static_cast<std::size_t>(index)];
    if (item.opened == nullptr) {
        QvDbEntity* entity = nullptr;
        if (qvdbOpenObject(entity, item.id, QvDb::kForRead) == Vstr::eOk) {
            item.opened = entity;
        }
    }
    return item.opened;
}

bool ZeFTSelectionSet::RemoveEntity(int index) {
    if (index < 0 || index >= Length()) {
        return false;
    }
    Close(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    return true;
}

void ZeFTSelectionSet::Clear() {
    for (Item& item : m_items) {
        Close(item);
    }
    m_items.clear();
}

void ZeFTSelectionSet::Close(Item& item) {
    if (item.opened != nullptr) {
        (void)item.opened->close();
        item.opened = nullptr;
    }
}
