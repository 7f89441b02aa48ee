#pragma once
// ZeFTSelectionSet: the objects a command works on, in the order they were selected. Element
// access opens the entity for reading and keeps it open while the set lives (or until Clear or
// RemoveEntity), so callers read it for the length of their operation without closing it.

#include <qvhost/dbid.h>

#include <vector>

class QvDbEntity;

class ZeFTSelectionSet {
  public:
    ZeFTSelectionSet() = default;
    virtual ~ZeFTSelectionSet();
    ZeFTSelectionSet(const ZeFTSelectionSet&) = delete;
    ZeFTSelectionSet& operator=(const ZeFTSelectionSet&) = delete;

    // Adds an object once: a null id or one already in the set is not added (false).
    bool Append(QvDbObjectId id);
    int Length() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Null for an index outside the set.
    QvDbObjectId GetObjectId(int index) const;
    // The entity at the index, open for reading; null for an index outside the set or an object
    // that is no entity or cannot be opened (erased, or open for writing elsewhere).
    QvDbEntity* operator[](int index);
    // Closes and removes the entry; false for an index outside the set.
    bool RemoveEntity(int index);
    void Clear();

  private:
    struct Item {
        QvDbObjectId id;
        QvDbEntity* opened = nullptr;  // open for reading, closed by the set
    };
    static void Close(Item& item);

    std::vector<Item> m_items;
};
