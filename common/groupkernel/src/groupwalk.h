#pragma once
// Walks over group members. Member lists come from files too, so a group may list itself or
// two groups each other: every walk remembers the groups on its path and skips one met again.
// GetAllMembers also keeps a hash of what it collected, so that large assemblies are not
// searched once per collected id.

#include <qvhost/dbid.h>

#include <memory>
#include <unordered_set>

namespace ZeFTGroupWalk {

// Marks a group as being walked for the scope; entered() is false when it already was.
class PathGuard {
  public:
    explicit PathGuard(const QvDbObjectId& group);
    ~PathGuard();
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
    bool entered() const { return m_entered; }

  private:
    QvDbObjectId m_group;
    bool m_entered = false;
};

// The collection of one GetAllMembers call: nested calls into the same array share it.
class Collector {
  public:
    explicit Collector(QvDbObjectIdArray& out);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    // Appends id unless the array holds it.
    void add(const QvDbObjectId& id);

  private:
    struct State {
        QvDbObjectIdArray* out = nullptr;
        std::unordered_set<QvDbObjectId> seen;
    };
    std::unique_ptr<State> m_own;
    State* m_state = nullptr;
};

}  // namespace ZeFTGroupWalk
