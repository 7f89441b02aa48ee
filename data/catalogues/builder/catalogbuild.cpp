// catalogbuild: turns the SQL text of one shipped catalogue into its database file.
//
//   catalogbuild INPUT.sql OUTPUT.mdb
//
// The same text gives the same bytes: a fixed page size, no journal, nothing time-dependent in
// the text, and a VACUUM at the end that lays every page out afresh. The file is written beside
// its destination and renamed into place, so a failed build never leaves a half-written
// catalogue behind. Exit status 0 on success, 1 on a failure, 2 for bad use.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

bool exec(sqlite3* db, const std::string& sql, const char* what) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "catalogbuild: %s: %s\n", what, message != nullptr ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Every row of the integrity check must read "ok".
bool integrityOk(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text == nullptr || std::string(text) != "ok") {
            std::fprintf(stderr, "catalogbuild: integrity: %s\n", text != nullptr ? text : "?");
            ok = false;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

bool build(const std::string& sql, const std::filesystem::path& target) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "catalogbuild: cannot create %s: %s\n", target.c_str(),
                     db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    const bool ok = exec(db,
                         "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; "
                         "PRAGMA synchronous=OFF; PRAGMA encoding='UTF-8';",
                         "settings") &&
                    exec(db, sql, "catalogue text") && exec(db, "VACUUM", "vacuum") &&
                    integrityOk(db);
    if (sqlite3_close(db) != SQLITE_OK) {
        std::fprintf(stderr, "catalogbuild: cannot close %s\n", target.c_str());
        return false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: catalogbuild INPUT.sql OUTPUT.mdb\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "catalogbuild: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "catalogbuild: cannot read %s\n", argv[1]);
        return 1;
    }

    const std::filesystem::path output(argv[2]);
    std::error_code ec;
    if (output.has_parent_path()) {
        std::filesystem::create_directories(output.parent_path(), ec);
    }
    std::filesystem::path temporary = output;
    temporary += ".part";
    std::filesystem::remove(temporary, ec);
    if (!build(sql, temporary)) {
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    // A catalogue left read-only by an earlier build or a test must still be replaced.
    std::filesystem::permissions(
        temporary,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read,
        ec);
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::fprintf(stderr, "catalogbuild: cannot write %s: %s\n", argv[2], ec.message().c_str());
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    return 0;
}
