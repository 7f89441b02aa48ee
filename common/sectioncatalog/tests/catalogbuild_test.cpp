// The catalogue builder: the same text gives the same bytes, and a failed build leaves nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "catalogtesting.h"

using cattest::fileBytes;
using cattest::TempFolder;

namespace {

cattest::fs::path sourceFolder() {
    const char* root = std::getenv("VANTIX_SOURCE_DIR");
    return root != nullptr ? cattest::fs::path(root)
                           : cattest::fs::path(__FILE__)
                                 .parent_path()
                                 .parent_path()
                                 .parent_path()
                                 .parent_path();
}

int build(const cattest::fs::path& sql, const cattest::fs::path& out) {
    const std::string command = (cattest::binaryFolder() / "catalogbuild").string() + " '" +
                                sql.string() + "' '" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CatalogueBuilder, SameTextSameBytes) {
    TempFolder folder;
    const auto sql = sourceFolder() / "data" / "catalogues" / "ENpro.sql";
    ASSERT_TRUE(cattest::fs::exists(sql)) << sql;
    ASSERT_EQ(build(sql, folder / "a.mdb"), 0);
    ASSERT_EQ(build(sql, folder / "b.mdb"), 0);
    const std::string a = fileBytes(folder / "a.mdb");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, fileBytes(folder / "b.mdb"));
    // The build tree's copy came from the same text.
    EXPECT_EQ(a, fileBytes(cattest::shippedFolder() / "ENpro.mdb"));
    // A read-only earlier result is replaced all the same.
    cattest::fs::permissions(folder / "b.mdb", cattest::fs::perms::owner_write,
                             cattest::fs::perm_options::remove);
    EXPECT_EQ(build(sql, folder / "b.mdb"), 0);
    EXPECT_EQ(fileBytes(folder / "b.mdb"), a);
}

TEST(CatalogueBuilder, BrokenTextLeavesNoFile) {
    TempFolder folder;
    const auto sql = folder / "broken.sql";
    {
        std::ofstream out(sql);
        out << "CREATE TABLE T (X LONG);\nINSERT INTO Missing VALUES (1);\n";
    }
    EXPECT_EQ(build(sql, folder / "broken.mdb"), 1);
    EXPECT_FALSE(cattest::fs::exists(folder / "broken.mdb"));
    EXPECT_FALSE(cattest::fs::exists(folder / "broken.mdb.part"));
    EXPECT_EQ(build(folder / "missing.sql", folder / "none.mdb"), 1);
    EXPECT_FALSE(cattest::fs::exists(folder / "none.mdb"));
}

}  // namespace
