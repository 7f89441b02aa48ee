// Saving and opening a drawing of 100,000 small objects held by one dictionary.

#include <qvhost/db.h>
#include <qvhost/dbfile.h>
#include <qvhost/qvut.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kObjects = 100000;

// A small stored object, as the system keeps many of (counters, markers, registry entries).
class BenchItem : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(BenchItem);
    Qv::Int32 number = 0;
    double value = 0.0;
    QvDbObjectId partner;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt16(1);
        filer->writeInt32(number);
        filer->writeDouble(value);
        filer->writeSoftPointerId(partner);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int16 version = 0;
        filer->readInt16(&version);
        if (version > 1)
            return Vstr::eMakeMeProxy;
        filer->readInt32(&number);
        filer->readDouble(&value);
        QvDbSoftPointerId p;
        if (filer->readSoftPointerId(&p) == Vstr::eOk)
            partner = p;
        return filer->filerStatus();
    }
};

QVRX_CONS_DEFINE_MEMBERS(BenchItem, QvDbObject, 27, 50, 0, L"BENCHITEM", L"bench|Vantix")

std::unique_ptr<QvDbDatabase> makeDrawing() {
    BenchItem::rxInit();
    auto db = std::make_unique<QvDbDatabase>(true);
    QvDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, QvDb::kForWrite) != Vstr::eOk)
        std::abort();
    auto* items = new QvDbDictionary();
    QvDbObjectId itemsId;
    (void)nod->setAt(L"BENCH_ITEMS", items, itemsId);
    (void)nod->close();
    QvDbObjectId previous;
    for (int i = 0; i < kObjects; ++i) {
        auto* item = new BenchItem();
        item->number = i;
        item->value = i * 0.5;
        item->partner = previous;
        QvDbObjectId id;
        if (items->setAt((L"item" + std::to_wstring(i)).c_str(), item, id) != Vstr::eOk)
            std::abort();
        (void)item->close();
        previous = id;
    }
    (void)items->close();
    return db;
}

std::wstring benchFile(const char* name) {
    return qvutFromUtf8(std::string("/tmp/bench_vxd_") + std::to_string(::getpid()) + "_" + name);
}

void BM_SaveVxd(benchmark::State& state) {
    const auto db = makeDrawing();
    const std::wstring path = benchFile("save.vxd");
    for (auto _ : state) {
        if (qvdbSaveVxd(db.get(), path.c_str()) != Vstr::eOk)
            state.SkipWithError("save failed");
    }
    state.counters["objects"] = db->numberOfObjects();
    ::unlink(qvutToUtf8(path).c_str());
}
BENCHMARK(BM_SaveVxd)->Unit(benchmark::kMillisecond);

void BM_OpenVxd(benchmark::State& state) {
    const std::wstring path = benchFile("open.vxd");
    {
        const auto db = makeDrawing();
        if (qvdbSaveVxd(db.get(), path.c_str()) != Vstr::eOk)
            std::abort();
    }
    int objects = 0;
    for (auto _ : state) {
        auto db = std::make_unique<QvDbDatabase>(false);
        if (qvdbReadVxd(db.get(), path.c_str()) != Vstr::eOk)
            state.SkipWithError("open failed");
        objects = db->numberOfObjects();
        state.PauseTiming();  // closing the drawing is not part of opening it
        db.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    ::unlink(qvutToUtf8(path).c_str());
}
BENCHMARK(BM_OpenVxd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
