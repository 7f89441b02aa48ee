// The profile catalogue on the shipped EN catalogue: families, sizes and one record through the
// accessor, each beside the same query as a bare SQLite prepared statement; and a section built
// from a closed accessor (open, format check, record, script, scaling).

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <sectioncatalog/boltdb.h>
#include <sectioncatalog/dbprofile.h>
#include <sectioncatalog/mdbanalyser.h>
#include <sectionshapes/section.h>
#include <sharedmodel/catalogrecords.h>

namespace {

namespace fs = std::filesystem;

fs::path shippedFolder() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / ".." / "share" / "vantix" /
            "catalogues")
        .lexically_normal();
}

// No user folder: the delivered catalogue is read.
void useShipped(ZEFTDBBaseData& accessor) {
    accessor.getDBPath(false) = CString((shippedFolder().wstring() + L"/").c_str());
    accessor.getDBPath(true) = CString(L"");
}

bool openEN(ZEFTDBProfile& profiles, benchmark::State& state) {
    useShipped(profiles);
    if (!profiles.setProfileDB(CString(L"EN"))) {
        state.SkipWithError("the shipped EN catalogue is missing; build the catalogues first");
        return false;
    }
    return true;
}

// The bare twin: one prepared statement, stepped through and reset each time.
class Bare {
  public:
    Bare(const char* sql, benchmark::State& state) {
        const std::string path = (shippedFolder() / "ENpro.mdb").string();
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError("the shipped EN catalogue cannot be read");
        }
    }
    ~Bare() {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    [[nodiscard]] sqlite3_stmt* stmt() const { return m_stmt; }
    [[nodiscard]] bool ok() const { return m_stmt != nullptr; }

  private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

void BM_ProfileFamilies(benchmark::State& state) {
    ZEFTDBProfile profiles;
    if (!openEN(profiles, state)) {
        return;
    }
    CStringArray names;
    QvArray<int> types;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.getProfileShapeList(names, &types));
    }
}
BENCHMARK(BM_ProfileFamilies);

void BM_ProfileFamiliesSqlite(benchmark::State& state) {
    Bare bare("SELECT DISTINCT NAME, SHAPE_TYPE FROM Shape ORDER BY NAME, SHAPE_TYPE", state);
    if (!bare.ok()) {
        return;
    }
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(bare.stmt()) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(bare.stmt(), 0));
            benchmark::DoNotOptimize(sqlite3_column_int(bare.stmt(), 1));
            ++rows;
        }
        sqlite3_reset(bare.stmt());
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ProfileFamiliesSqlite);

void BM_ProfileDims(benchmark::State& state) {
    ZEFTDBProfile profiles;
    if (!openEN(profiles, state)) {
        return;
    }
    CStringArray dims;
    const CString family(L"IPE");
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.getProfileDimList(family, dims));
    }
}
BENCHMARK(BM_ProfileDims);

void BM_ProfileDimsSqlite(benchmark::State& state) {
    Bare bare("SELECT DIM1, DIM2, DIM3 FROM Shape WHERE NAME = ? ORDER BY DIM1, DIM2, DIM3", state);
    if (!bare.ok()) {
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_text(bare.stmt(), 1, "IPE", -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(bare.stmt()) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(bare.stmt(), 0));
            benchmark::DoNotOptimize(sqlite3_column_double(bare.stmt(), 1));
            benchmark::DoNotOptimize(sqlite3_column_double(bare.stmt(), 2));
            ++rows;
        }
        sqlite3_reset(bare.stmt());
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ProfileDimsSqlite);

void BM_ProfileRecord(benchmark::State& state) {
    ZEFTDBProfile profiles;
    if (!openEN(profiles, state)) {
        return;
    }
    ZEFTDBProfileData record;
    const CString family(L"IPE");
    const CString dims(L"200");
    for (auto _ : state) {
        benchmark::DoNotOptimize(profiles.getProfileData(family, dims, &record));
    }
}
BENCHMARK(BM_ProfileRecord);

void BM_ProfileRecordSqlite(benchmark::State& state) {
    Bare bare(
        "SELECT * FROM Shape LEFT JOIN Section ON Shape.SHAPE_TYPE = Section.SHAPE_TYPE "
        "WHERE Shape.NAME = ? AND Shape.DIM1 = ? AND Shape.DIM2 = ? AND Shape.DIM3 = ? "
        "ORDER BY Shape.ID, Section.ID",
        state);
    if (!bare.ok()) {
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_text(bare.stmt(), 1, "IPE", -1, SQLITE_STATIC);
        sqlite3_bind_double(bare.stmt(), 2, 200.0);
        sqlite3_bind_double(bare.stmt(), 3, 0.0);
        sqlite3_bind_double(bare.stmt(), 4, 0.0);
        if (sqlite3_step(bare.stmt()) == SQLITE_ROW) {
            const int n = sqlite3_column_count(bare.stmt());
            for (int i = 0; i < n; ++i) {
                if (sqlite3_column_type(bare.stmt(), i) == SQLITE_TEXT) {
                    benchmark::DoNotOptimize(sqlite3_column_text(bare.stmt(), i));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_double(bare.stmt(), i));
                }
            }
        }
        sqlite3_reset(bare.stmt());
    }
}
BENCHMARK(BM_ProfileRecordSqlite);

void BM_ProfileSection(benchmark::State& state) {
    for (auto _ : state) {
        ZEFTCrossSection section;
        ZEFTMDBAnalyser analyser;
        useShipped(analyser);
        (void)analyser.attachSection(&section);
        const int result =
            analyser.setDefinition(CString(L"EN"), CString(L"IPE"), CString(L"200"), QvDb::kMetric);
        if (result != 0) {
            state.SkipWithError("IPE 200 was not built");
            return;
        }
        benchmark::DoNotOptimize(section.numSections());
    }
}
BENCHMARK(BM_ProfileSection);

// Bolt lengths of M20 from the shipped ISO 4014 catalogue, catalogue already open.
void BM_BoltLengths(benchmark::State& state) {
    ZEFTDBBolt bolts;
    useShipped(bolts);
    if (!bolts.setBoltDB(CString(L"ISO4014"))) {
        state.SkipWithError("the shipped bolt catalogue is missing; build the catalogues first");
        return;
    }
    ZEFTDoubleList lengths;
    for (auto _ : state) {
        if (!bolts.getBoltLengthList(20.0, lengths)) {
            state.SkipWithError("no lengths");
            return;
        }
        benchmark::DoNotOptimize(lengths.length());
    }
}
BENCHMARK(BM_BoltLengths);

void BM_BoltLengthsSqlite(benchmark::State& state) {
    const std::string path = (shippedFolder() / "Bolts_ISO4014.mdb").string();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "SELECT DISTINCT Shanks.Lenght FROM Shanks INNER JOIN (Bolts INNER "
                           "JOIN BoltsTypes ON Bolts.Id = BoltsTypes.BoltId) ON Shanks.Id = "
                           "BoltsTypes.ShankId WHERE Bolts.Diameter = ? ORDER BY Shanks.Lenght",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError("the shipped bolt catalogue cannot be read");
    } else {
        for (auto _ : state) {
            sqlite3_bind_double(stmt, 1, 20.0);
            int rows = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
                ++rows;
            }
            sqlite3_reset(stmt);
            benchmark::DoNotOptimize(rows);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_BoltLengthsSqlite);

}  // namespace

BENCHMARK_MAIN();
