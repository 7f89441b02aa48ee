// The body cache.

#include "sharedmodel/bodycache.h"

#include <new>
#include <memory>
#include <utility>

ZeFTBodyCache::ZeFTBodyCache() : ZeFTBodyCache(kDefaultCapacity) {}

ZeFTBodyCache::ZeFTBodyCache(int capacity)
    : m_capacity(capacity < 0 ? kDefaultCapacity : capacity) {
    m_entries.reserve(static_cast<std::size_t>(m_capacity));
}

ZeFTBodyCache::~ZeFTBodyCache() = default;

int ZeFTBodyCache::Find(const QvDbObjectId& id) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ZeFTBodyCache::hasBody(const QvDbObjectId& id) const {
    return !id.isNull() && Find(id) >= 0;
}

bool ZeFTBodyCache::GetBody(const QvDbObjectId& id, ZeFTBody& out) {
    if (id.isNull()) {
        return false;
    }
    const int i = Find(id);
    if (i < 0) {
        return false;
    }
    if (i > 0) {
        std::swap(m_entries[0], m_entries[static_cast<std::size_t>(i)]);
    }
    out = *m_entries[0].body;
    return true;
}

bool ZeFTBodyCache::PutBody(const QvDbObjectId& id, const ZeFTBody& body) {
    if (m_capacity == 0 || id.isNull()) {
        return false;
    }
    const int i = Find(id);
    if (i >= 0) {
        if (i > 0) {
            std::swap(m_entries[0], m_entries[static_cast<std::size_t>(i)]);
        }
        *m_entries[0].body = body;
        return true;
    }
    std::unique_ptr<ZeFTBody> copy;
    try {
        copy = std::make_unique<ZeFTBody>(body);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (size() >= m_capacity) {
        m_entries.pop_back();
    }
    m_entries.insert(m_entries.begin(), Entry{id, std::move(copy)});
    return true;
}

bool ZeFTBodyCache::RemoveBody(const QvDbObjectId& id) {
    if (id.isNull()) {
        return false;
    }
    const int i = Find(id);
    if (i < 0) {
        return false;
    }
    m_entries.erase(m_entries.begin() + i);
    return true;
}

bool ZeFTBodyCache::resizeCache(int capacity) {
    if (capacity < 0) {
        return false;
    }
    while (size() > capacity) {
        m_entries.pop_back();  // last first
    }
    m_entries.shrink_to_fit();
    m_entries.reserve(static_cast<std::size_t>(capacity));
    m_capacity = capacity;
    return true;
}
