// catalogprobe run as a program, as a reviewer runs it: installed catalogues untouched by
// hostile names, the user's copy created, found under another letter case, written through a
// read-only attribute and refused while another process holds it; the same output under every
// locale.

#include <gtest/gtest.h>

#include <win/files.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "catalogtesting.h"

using cattest::fileBytes;
using cattest::Folders;
using cattest::modeText;

namespace {

struct ProbeRun {
    int status = -1;
    std::string out;
};

std::string quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

class Probe : public ::testing::Test {
  protected:
    ProbeRun run(const std::vector<std::string>& args, const std::string& locale = "C") {
        std::string command = "LC_ALL=" + locale + " " +
                              quote((cattest::binaryFolder() / "catalogprobe").string()) +
                              " --user " + quote(folders.user.path().string()) + " --installed " +
                              quote(folders.installed.path().string());
        for (const std::string& a : args) {
            command += " " + quote(a);
        }
        command += " 2>/dev/null";
        ProbeRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            result.out.append(buffer.data(), n);
        }
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    Folders folders;
};

TEST_F(Probe, FamiliesAndIpeSizes) {
    const ProbeRun families = run({"families", "EN"});
    EXPECT_EQ(families.status, 0);
    EXPECT_EQ(families.out, "CHS 36\nFL 41\nHEA 11\nHEB 12\nIPE 10\nL 1\nSHS 31\nUPN 38\n");
    const ProbeRun dims = run({"dims", "EN", "IPE"});
    EXPECT_EQ(dims.status, 0);
    EXPECT_EQ(dims.out,
              "80\n100\n120\n140\n160\n180\n200\n220\n240\n270\n300\n330\n360\n400\n450\n500\n"
              "550\n600\n");
    EXPECT_EQ(run({"families", "NOPE"}).status, 1);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
}

TEST_F(Probe, RecordPrintsEveryFieldWithTheScript) {
    const ProbeRun record = run({"record", "EN", "IPE", "200"});
    ASSERT_EQ(record.status, 0);
    for (const char* field : {"Shape.ID=", "NAME=IPE\n", "DIM1=200\n", "SHAPE_TYPE=10\n", "H=200\n",
                              "B=100\n", "EA=5.6\n", "ES=8.5\n", "RA=12\n",
                              "PDL_SCRIPT=/* I section with parallel flanges", "IS_SYMMETRIC=1"}) {
        EXPECT_NE(record.out.find(field), std::string::npos) << field;
    }
    EXPECT_EQ(run({"record", "EN", "IPE", "201"}).status, 1);
}

TEST_F(Probe, SectionInInches) {
    const ProbeRun mm = run({"section", "EN", "IPE", "200"});
    ASSERT_EQ(mm.status, 0);
    EXPECT_NE(mm.out.find("crossfactor 1\n"), std::string::npos);
    const ProbeRun in = run({"section", "EN", "IPE", "200", "--units", "in"});
    ASSERT_EQ(in.status, 0);
    EXPECT_NE(in.out.find("crossfactor 0.03937007874015748\n"), std::string::npos);
    EXPECT_NE(in.out.find("extents -1.96850393700787"), std::string::npos) << in.out;
    EXPECT_NE(in.out.find(" 3.93700787401574"), std::string::npos) << in.out;
}

TEST_F(Probe, HostileNamesLeaveTheInstalledCatalogueAlone) {
    const auto installed = folders.installed / "ENpro.mdb";
    const std::string before = fileBytes(installed);
    const ProbeRun injected = run({"dims", "EN", "IPE' OR '1'='1"});
    EXPECT_EQ(injected.status, 0);
    EXPECT_EQ(injected.out, "");
    EXPECT_EQ(run({"record", "EN", "IPE", "200; DROP TABLE Shape"}).status, 1);
    EXPECT_EQ(run({"families", "../EN"}).status, 1);
    EXPECT_EQ(run({"store", "EN", "IPE", "200", "MASS=1e999"}).status, 2);
    EXPECT_EQ(fileBytes(installed), before);
    CDaoDatabase db;
    db.Open(installed.string(), false, true);
    EXPECT_TRUE(db.TableExists("Shape"));
}

TEST_F(Probe, StoreCreatesFindsAndKeepsTheUsersCopy) {
    const auto installed = folders.installed / "ENpro.mdb";
    const std::string delivered = fileBytes(installed);
    ASSERT_EQ(run({"store", "EN", "IPE", "200", "MASS=22.5"}).status, 0);
    EXPECT_EQ(fileBytes(installed), delivered);
    const auto copy = folders.user / "ENpro.mdb";
    ASSERT_TRUE(cattest::fs::exists(copy));
    EXPECT_NE(run({"record", "EN", "IPE", "200"}).out.find("MASS=22.5\n"), std::string::npos);

    // Renamed in another letter case, the copy is still the one used and written.
    const auto renamed = folders.user / "enPRO.MDB";
    cattest::fs::rename(copy, renamed);
    ASSERT_EQ(run({"store", "EN", "IPE", "200", "MASS=23.5"}).status, 0);
    EXPECT_FALSE(cattest::fs::exists(copy));
    EXPECT_NE(run({"record", "EN", "IPE", "200"}).out.find("MASS=23.5\n"), std::string::npos);

    // Read-only: written through the attribute, which comes back.
    cattest::fs::permissions(renamed,
                             cattest::fs::perms::owner_write | cattest::fs::perms::group_write |
                                 cattest::fs::perms::others_write,
                             cattest::fs::perm_options::remove);
    ASSERT_EQ(run({"store", "EN", "IPE", "200", "MASS=24.5"}).status, 0);
    EXPECT_EQ(modeText(renamed), "-r--r--r--");
    EXPECT_NE(run({"record", "EN", "IPE", "200"}).out.find("MASS=24.5\n"), std::string::npos);
    EXPECT_EQ(fileBytes(installed), delivered);
}

TEST_F(Probe, StoreFailsWhileAnotherProcessHoldsTheFile) {
    ASSERT_EQ(run({"store", "EN", "IPE", "200", "MASS=22.5"}).status, 0);
    const auto copy = folders.user / "ENpro.mdb";
    ASSERT_TRUE(SetFileAttributesW(copy.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = fileBytes(copy);
    const std::string holdCommand = quote((cattest::binaryFolder() / "catalogprobe").string()) +
                                    " hold " + quote(copy.string()) + " 5";
    FILE* holder = ::popen(holdCommand.c_str(), "r");
    ASSERT_NE(holder, nullptr);
    // The holder says when it has the file.
    char held[4096] = {};
    ASSERT_NE(std::fgets(held, sizeof held, holder), nullptr);
    EXPECT_EQ(std::string(held).rfind("held ", 0), 0u);
    EXPECT_EQ(run({"store", "EN", "IPE", "200", "MASS=99"}).status, 1);
    EXPECT_EQ(fileBytes(copy), before);
    EXPECT_EQ(modeText(copy), "-r--r--r--");
    EXPECT_EQ(WEXITSTATUS(::pclose(holder)), 0);
}

TEST_F(Probe, OutputDoesNotDependOnTheLocale) {
    const std::vector<std::vector<std::string>> commands = {
        {"families", "EN"},
        {"dims", "EN", "CHS"},
        {"record", "EN", "CHS", "168.3x8"},
        {"record", "EN", "UPN", "200"},
        {"section", "EN", "L", "100x100x10", "--units", "in"},
    };
    for (const auto& command : commands) {
        const ProbeRun c = run(command, "C");
        const ProbeRun de = run(command, "de_DE.UTF-8");
        EXPECT_EQ(c.status, 0) << command[0];
        EXPECT_EQ(de.status, c.status) << command[0];
        EXPECT_EQ(de.out, c.out) << command[0];
        if (command[0] != "record") {  // scripts hold commas of their own
            EXPECT_EQ(c.out.find(','), std::string::npos) << command[0];
        }
    }
}

}  // namespace
