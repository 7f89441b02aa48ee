// Groups: the weight of a large nested assembly, erasing a large group entity with undo, the
// mark set of a drawing, and a deep clone of an assembly followed by the remap of its links.

#include <corelib/objectmaps.h>
#include <qvhost/db.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>

#include <benchmark/benchmark.h>

#include <groupkernel/assembly.h>
#include <groupkernel/group.h>
#include <groupkernel/kmgroup.h>
#include <groupkernel/marks.h>
#include <groupkernel/mdlgroup.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The kernel, its test module and a state service (erasing asks for one), once per program.
bool LoadModules() {
    static const bool loaded = [] {
        if (!qvrxLoadModule(L"groupkernel.qdx", false, false) ||
            !qvrxLoadModule(L"kernelprobe.qdx", false, false)) {
            return false;
        }
        if (QvRxDictionary* services = qvrxServiceDictionary();
            services != nullptr && services->at(L"ZEFS_SRV_DBSTATE") == nullptr) {
            static_cast<void>(
                qvrxDynamicLinker()->registerService(L"ZEFS_SRV_DBSTATE", new QvRxService()));
        }
        return true;
    }();
    return loaded;
}

// n parts without representors (the sums and walks need none).
std::vector<QvDbObjectId> Parts(QvDbDatabase* db, int n, benchmark::State& state) {
    std::vector<QvDbObjectId> ids;
    QvRxClass* partClass = qvrxFindClass(L"KProbePart");
    if (partClass == nullptr) {
        state.SkipWithError("kernelprobe is not loaded");
        return ids;
    }
    ids.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ZeFTDataObject* part = ZeFTDataObject::cast(partClass->create());
        if (part == nullptr || !part->PostToDatabase(db)) {
            delete part;
            state.SkipWithError("a part was not posted");
            return ids;
        }
        ids.push_back(part->objectId());
        part->close();
    }
    return ids;
}

template <class G>
QvDbObjectId PostGroup(QvDbDatabase* db, const std::vector<QvDbObjectId>& members,
                       const wchar_t* name = L"", bool giveIds = false) {
    auto group = std::make_unique<G>();
    group->SetGroupName(name);
    if (!group->PostToDatabase(db)) {
        return QvDbObjectId::kNull;
    }
    G* posted = group.release();
    for (const QvDbObjectId& id : members) {
        static_cast<void>(posted->AddMember(id));
        if (giveIds) {
            QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForWrite);
            member->addGroupId(QvDbSoftPointerId(posted->objectId()));
        }
    }
    const QvDbObjectId id = posted->objectId();
    posted->close();
    return id;
}

void BM_GroupWeight(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    auto db = std::make_unique<QvDbDatabase>(true);
    QvDbWorkingDatabaseScope working(db.get());
    const std::vector<QvDbObjectId> parts = Parts(db.get(), 100000, state);
    std::vector<QvDbObjectId> groups;
    for (std::size_t g = 0; g < 1000 && parts.size() == 100000; ++g) {
        groups.push_back(PostGroup<ZeFTDOGroup>(
            db.get(), std::vector<QvDbObjectId>(parts.begin() + static_cast<long>(g * 100),
                                                parts.begin() + static_cast<long>(g * 100 + 100))));
    }
    const QvDbObjectId assembly = PostGroup<ZeFTDOAssembly>(db.get(), groups);
    for (auto _ : state) {
        QvDbObjectPointer<ZeFTDOAssembly> open(assembly, QvDb::kForRead);
        const double weight = open->Weight();
        // A probe part of 1 x 1 x 1 mm weighs 7.85e-6 kg: every part counted once.
        if (weight < 100000 * 7.84e-6 || weight > 100000 * 7.86e-6) {
            state.SkipWithError("the weight does not count every part once");
            return;
        }
    }
}
BENCHMARK(BM_GroupWeight)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EraseGroupEntity(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<QvDbDatabase>(true);
        QvDbWorkingDatabaseScope working(db.get());
        const std::vector<QvDbObjectId> parts = Parts(db.get(), 10000, state);
        const QvDbObjectId group = PostGroup<ZeFTDOGroup>(db.get(), parts, L"G", true);
        QvDbObjectId entity;
        {
            QvDbObjectPointer<ZeFTDOGroup> open(group, QvDb::kForWrite);
            ZeFTRepresentor* rep = open->CreateActiveRepresentor(ZeFTMdlGroup::desc());
            entity = rep != nullptr ? rep->objectId() : QvDbObjectId::kNull;
        }
        static_cast<void>(db->beginUndoGroup(L"ERASE"));
        state.ResumeTiming();
        {
            QvDbObjectPointer<ZeFTMdlGroup> open(entity, QvDb::kForWrite);
            benchmark::DoNotOptimize(open->erase(true));
        }
        state.PauseTiming();
        if (parts.empty() || !parts.back().isErased() || !group.isErased()) {
            state.SkipWithError("the group entity did not erase its parts");
            return;
        }
        static_cast<void>(db->endUndoGroup());
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EraseGroupEntity)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MarkSet(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    auto db = std::make_unique<QvDbDatabase>(true);
    QvDbWorkingDatabaseScope working(db.get());
    const std::vector<QvDbObjectId> parts = Parts(db.get(), 10000, state);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::wstring name = L"M" + std::to_wstring(i % 1000);
        PostGroup<ZeFTDOKMGroup>(db.get(), {parts[i]}, name.c_str());
    }
    for (auto _ : state) {
        const ZeFTKMMarkSet marks(db.get());
        if (marks.size() != 1000 || marks.begin()->length() != 10) {
            state.SkipWithError("the mark set is not the one built");
            return;
        }
    }
}
BENCHMARK(BM_MarkSet)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloneRemapAssembly(benchmark::State& state) {
    if (!LoadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    auto db = std::make_unique<QvDbDatabase>(true);
    QvDbWorkingDatabaseScope working(db.get());
    const std::vector<QvDbObjectId> members = Parts(db.get(), 5000, state);
    const std::vector<QvDbObjectId> connectors = Parts(db.get(), 5000, state);
    const QvDbObjectId assembly = PostGroup<ZeFTDOAssembly>(db.get(), members);
    QvDbObjectId owner;
    {
        QvDbObjectPointer<ZeFTDOAssembly> open(assembly, QvDb::kForWrite);
        for (const QvDbObjectId& id : connectors) {
            static_cast<void>(open->AddConnector(id));
        }
        owner = open->ownerId();
    }
    QvDbObjectIdArray sources;
    sources.append(assembly);
    for (const QvDbObjectId& id : members) sources.append(id);
    for (const QvDbObjectId& id : connectors) sources.append(id);
    for (auto _ : state) {
        QvDbIdMapping map;
        // The links are translated by the remap, not by the host's translation pass.
        if (db->deepCloneObjects(sources, owner, map, true) != Vstr::eOk) {
            state.SkipWithError("the clone failed");
            return;
        }
        QvDbIdPair pair(assembly, QvDbObjectId::kNull, false);
        if (!map.compute(pair) || pair.value().isNull()) {
            state.SkipWithError("the assembly was not cloned");
            return;
        }
        QvDbObjectPointer<ZeFTDOAssembly> clone(pair.value(), QvDb::kForWrite);
        clone->RemapDataObjectsLinks(map);
        if (clone->GetConnectorsCount() != 5000 || clone->GetCount() != 5000 ||
            clone->GetMemberId(0) == members.front()) {
            const std::string text = "the clone holds " + std::to_string(clone->GetCount()) +
                                     " members and " + std::to_string(clone->GetConnectorsCount()) +
                                     " connectors";
            state.SkipWithError(text.c_str());
            return;
        }
    }
}
BENCHMARK(BM_CloneRemapAssembly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
