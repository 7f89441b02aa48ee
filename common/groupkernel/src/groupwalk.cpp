// Path guards and shared collections of the group walks.

#include "groupwalk.h"

#include <vector>

namespace ZeFTGroupWalk {

namespace {
// The groups on the path of the walks running on this thread.
thread_local std::unordered_set<QvDbObjectId> t_path;
thread_local std::vector<void*> t_collections;
}  // namespace

PathGuard::PathGuard(const QvDbObjectId& group) : m_group(group) {
    // An object outside any drawing has no id: it cannot be met again through ids.
    m_entered = group.isNull() || t_path.insert(group).second;
}

PathGuard::~PathGuard() {
    if (m_entered && !m_group.isNull()) {
        t_path.erase(m_group);
    }
}

Collector::Collector(QvDbObjectIdArray& out) {
    for (void* raw : t_collections) {
        auto* state = static_cast<State*>(raw);
        if (state->out == &out) {
            m_state = state;
            return;
        }
    }
    m_own = std::make_unique<State>();
    m_state = m_own.get();
    m_state->out = &out;
    m_state->seen.reserve(static_cast<std::size_t>(out.length()) * 2 + 16);
    for (const QvDbObjectId& id : out) {
        m_state->seen.insert(id);
    }
    t_collections.push_back(m_state);
}

Collector::~Collector() {
    if (m_own) {
        std::erase(t_collections, static_cast<void*>(m_state));
    }
}

void Collector::add(const QvDbObjectId& id) {
    if (m_state->seen.insert(id).second) {
        m_state->out->append(id);
    }
}

}  // namespace ZeFTGroupWalk
