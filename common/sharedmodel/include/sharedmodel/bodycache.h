#pragma once
// ZeFTBodyCache: copies of recently built bodies keyed by the object they belong to, so that an
// object whose body is expensive to build can be redrawn from the copy. New bodies enter at the
// front, a hit changes places with the front entry, and a full cache drops its last entry.

#include <memory>
#include <vector>

#include <qvhost/dbid.h>

#include "sharedmodel/export.h"
#include "sharedmodel/zeftbody.h"

class SHAREDMODEL_API ZeFTBodyCache {
  public:
    static constexpr int kDefaultCapacity = 16;

    ZeFTBodyCache();
    // A negative capacity gives the default.
    explicit ZeFTBodyCache(int capacity);
    ~ZeFTBodyCache();
    // The cache owns its bodies: two caches must never delete the same ones.
    ZeFTBodyCache(const ZeFTBodyCache&) = delete;
    ZeFTBodyCache& operator=(const ZeFTBodyCache&) = delete;

    int size() const { return static_cast<int>(m_entries.size()); }
    int capacity() const { return m_capacity; }
    bool hasBody(const QvDbObjectId& id) const;
    // A copy of the cached body into out; the hit changes places with the front entry.
    [[nodiscard]] bool GetBody(const QvDbObjectId& id, ZeFTBody& out);
    [[nodiscard]] bool PutBody(const QvDbObjectId& id, const ZeFTBody& body);
    [[nodiscard]] bool RemoveBody(const QvDbObjectId& id);
    // Drops the entries beyond the new capacity; false for a negative one.
    [[nodiscard]] bool resizeCache(int capacity);
    // The object of entry i (front first), for callers that show the order.
    QvDbObjectId objectAt(int i) const { return m_entries[static_cast<std::size_t>(i)].id; }

  private:
    struct Entry {
        QvDbObjectId id;
        std::unique_ptr<ZeFTBody> body;
    };
    int Find(const QvDbObjectId& id) const;

    std::vector<Entry> m_entries;
    int m_capacity = kDefaultCapacity;
};
