// Per-drawing caches of the discipline job settings.
//
// A cache entry names its drawing by address and creation number together: the address alone
// may be reused by a later drawing, which must not inherit the settings of a destroyed one.
// Entries are also dropped when the host reports the drawing's destruction.

#include "jobsettings/accessors.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/rxevent.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "jobsettings/context.h"

namespace {

struct DatabaseIdentity {
    const QvDbDatabase* address = nullptr;
    Qv::UInt64 serial = 0;

    static DatabaseIdentity of(const QvDbDatabase* db) {
        return db ? DatabaseIdentity{db, db->serialNumber()} : DatabaseIdentity{};
    }
    bool operator==(const DatabaseIdentity&) const = default;
};

template <class Settings>
struct Entry {
    DatabaseIdentity database;
    Settings* settings;
};

class DestructionWatcher : public QvRxEventReactor {
  public:
    void databaseToBeDestroyed(QvDbDatabase* db) override { REMOVE_JOBSET(db); }
};

struct Store {
    std::vector<Entry<ZEFTSteelJobSettings>> steel;
    std::vector<Entry<ZEFTReinfJobSettings>> reinf;
    std::vector<Entry<ZEFTFormworkJobSettings>> formwork;
    // Every object ever handed out, freed when the module goes: pointers stay valid until then.
    std::vector<std::unique_ptr<ZEFTJobSettings>> owned;
    DestructionWatcher watcher;

    Store() { qvrxEvent()->addReactor(&watcher); }
    ~Store() {
        qvrxEvent()->removeReactor(&watcher);
        steel.clear();
        reinf.clear();
        formwork.clear();
    }
};

Store& store() {
    static Store instance;
    return instance;
}

template <class Settings>
Settings* lookup(std::vector<Entry<Settings>>& cache, QvDbDatabase* db, ZEFTCONTEXT_TYPE type) {
    ZEFTContext context(type, db);
    const DatabaseIdentity identity = DatabaseIdentity::of(db);
    for (const Entry<Settings>& entry : cache) {
        if (entry.database == identity)
            return entry.settings;
    }
    // Loads from the drawing it serves; a failure to load (keeper class not registered) throws
    // and nothing is cached.
    auto made = std::make_unique<Settings>(db);
    Settings* settings = made.get();
    Store& s = store();
    s.owned.push_back(std::move(made));
    cache.push_back({identity, settings});
    return settings;
}

template <class Settings>
void drop(std::vector<Entry<Settings>>& cache, const DatabaseIdentity& identity) {
    for (Entry<Settings>& entry : cache) {
        if (entry.database == identity)
            entry.settings->ForgetDatabase();
    }
    std::erase_if(cache, [&](const Entry<Settings>& e) { return e.database == identity; });
}

QvDbDatabase* workingDatabase() {
    return qvdbHostApplicationServices()->workingDatabase();
}

}  // namespace

ZEFTReinfJobSettings* REINF_JOBSET() {
    return lookup(store().reinf, workingDatabase(), ZEFTCONTEXT_REINF);
}

ZEFTFormworkJobSettings* FORMWORK_JOBSET() {
    return lookup(store().formwork, workingDatabase(), ZEFTCONTEXT_FORMWORK);
}

ZEFTSteelJobSettings* STEEL_JOBSET() {
    return STEEL_JOBSET(nullptr);
}

ZEFTSteelJobSettings* STEEL_JOBSET(QvDbDatabase* database) {
    QvDbDatabase* db = database ? database : workingDatabase();
    if (!db)
        return nullptr;
    return lookup(store().steel, db, ZEFTCONTEXT_STEEL);
}

void REMOVE_JOBSET(QvDbDatabase* database) {
    if (!database)
        return;
    Store& s = store();
    const DatabaseIdentity identity = DatabaseIdentity::of(database);
    drop(s.steel, identity);
    drop(s.reinf, identity);
    drop(s.formwork, identity);
}

ZEFTString ZEFTGetWorkUnits() {
    switch (ZEFTContext().GetContext()) {
        case ZEFTCONTEXT_STEEL:
            return ZEFTString(L"mm");
        case ZEFTCONTEXT_FORMWORK:
            return FORMWORK_JOBSET()->Units.WorkUnits;
        default:
            return REINF_JOBSET()->Units.WorkUnits;
    }
}
