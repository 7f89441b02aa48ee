#include "jobsettings/context.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/rxevent.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "context_internal.h"

namespace {

using Stack = std::vector<ZEFTCONTEXT_TYPE>;

// One stack per drawing database, keyed by the database's address. The table never opens or
// references a database; an entry is dropped when its database is destroyed, so an address the
// allocator hands out again starts with an empty stack.
struct StackTable {
    std::vector<std::pair<const QvDbDatabase*, Stack>> entries;
    Stack withoutDatabase;  // neither the given nor the working database exists
    Stack units;            // the unit context's own stack
};

// Drops the stack of a database as the host destroys it.
class DatabaseWatcher : public QvRxEventReactor {
  public:
    void databaseToBeDestroyed(QvDbDatabase* db) override { ZEFTContext::ForgetDatabase(db); }
};

StackTable& Table() {
    // Released when the module is unloaded; every module that opens contexts links against this
    // one and is therefore unloaded before it.
    static StackTable table;
    return table;
}

Stack& ResolveStack(QvDbDatabase* database) {
    if (database == nullptr) {
        if (QvDbHostApplicationServices* services = qvdbHostApplicationServices()) {
            database = services->workingDatabase();
        }
    }
    StackTable& table = Table();
    if (database == nullptr) {
        return table.withoutDatabase;
    }
    for (auto& [key, stack] : table.entries) {
        if (key == database) {
            return stack;
        }
    }
    // Listen before the first database is recorded; the watcher takes itself out of the host's
    // event object when the module goes.
    static DatabaseWatcher watcher;
    QvRxEvent* events = qvrxEvent();
    if (!events->hasReactor(&watcher)) {
        events->addReactor(&watcher);
    }
    table.entries.emplace_back(database, Stack{});
    return table.entries.back().second;
}

ZEFTCONTEXT_TYPE TopOf(const Stack& stack) {
    return stack.empty() ? ZEFTCONTEXT_REINF : stack.back();
}

void PopFrom(Stack& stack) {
    if (!stack.empty()) {
        stack.pop_back();
    }
}

}  // namespace

ZEFTContext::ZEFTContext(ZEFTCONTEXT_TYPE type, QvDbDatabase* database)
    : m_pushed(true), m_database(database) {
    ResolveStack(database).push_back(type);
}

ZEFTContext::ZEFTContext(QvDbDatabase* database) : m_pushed(false), m_database(database) {}

ZEFTContext::~ZEFTContext() {
    if (m_pushed) {
        PopFrom(ResolveStack(m_database));
    }
}

ZEFTCONTEXT_TYPE ZEFTContext::GetContext() const {
    return TopOf(ResolveStack(m_database));
}

void ZEFTContext::ForgetDatabase(const QvDbDatabase* database) {
    auto& entries = Table().entries;
    std::erase_if(entries, [database](const auto& entry) { return entry.first == database; });
}

namespace jobsettings::context {

void PushUnitContext(ZEFTCONTEXT_TYPE type) {
    Table().units.push_back(type);
}

void PopUnitContext() {
    PopFrom(Table().units);
}

ZEFTCONTEXT_TYPE CurrentUnitContext() {
    const Stack& units = Table().units;
    if (!units.empty()) {
        return units.back();
    }
    return ZEFTContext().GetContext();
}

}  // namespace jobsettings::context
