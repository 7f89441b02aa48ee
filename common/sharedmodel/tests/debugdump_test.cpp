#include "sharedmodel/debugdump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <corelib/zeftstring.h>

namespace {

namespace fs = std::filesystem;

// Each test logs into a file of its own folder; the recorders' status is class-wide.
class DebugDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/debugdump-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_log = m_folder / "_debugdump.xml";
        ZeftDebugDump::SetLogFilePath(ZEFTString::FromUtf8(m_log.string()).str());
    }
    void TearDown() override {
        ZeftDebugDump::SetLogFilePath(std::wstring());
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    fs::path m_folder;
    fs::path m_log;
};

TEST_F(DebugDumpTest, WithoutTheLogFileNothingIsWritten) {
    EXPECT_FALSE(ZeftDebugDump::IsEnabled());
    {
        ZeftDebugDump dump(L"run", true);
        dump.SetBlock(L"a");
        dump.SetBlock(L"b");
        dump.End();
        EXPECT_TRUE(dump.Name().empty());  // the constructor stores nothing while disabled
    }
    EXPECT_FALSE(fs::exists(m_log));
}

TEST_F(DebugDumpTest, EnableCreatesAndDisableDeletes) {
    {
        std::ofstream old(m_log);
        old << "kept\n";
    }
    ZeftDebugDump::Enable(true);
    EXPECT_TRUE(ZeftDebugDump::IsEnabled());
    EXPECT_EQ(lines(), std::vector<std::string>{"kept"});
    ZeftDebugDump::Enable(false);
    EXPECT_FALSE(fs::exists(m_log));
    EXPECT_FALSE(ZeftDebugDump::IsEnabled());
    ZeftDebugDump dump(L"late", true);
    dump.End();
    EXPECT_FALSE(fs::exists(m_log));

    ZeftDebugDump::Enable(true);
    EXPECT_TRUE(fs::exists(m_log));
    EXPECT_TRUE(lines().empty());
}

TEST_F(DebugDumpTest, PresenceOfTheFileIsFoundOnFirstAsk) {
    { std::ofstream touch(m_log); }
    EXPECT_TRUE(ZeftDebugDump::IsEnabled());
}

TEST_F(DebugDumpTest, RunWritesStartDurationsAndEnd) {
    ZeftDebugDump::Enable(true);
    {
        ZeftDebugDump dump(L"job", true);
        dump.SetBlock(L"b");
        dump.SetBlock(L"a");
        dump.SetBlock(L"b");  // entered twice: one line
        dump.SetBlock(L"b");  // same block: nothing
        dump.SetBlock(nullptr);
    }  // the destructor ends the run
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rfind("<LOG name=\"job\" time_start=\"", 0), 0u) << got[0];
    EXPECT_EQ(got[0].back(), '>');
    EXPECT_EQ(got[1].rfind("<DURATION val=\"", 0), 0u);
    EXPECT_NE(got[1].find("block=\"a\"/>"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find("block=\"b\"/>"), std::string::npos) << got[2];
    EXPECT_EQ(got[3], "</LOG>");
}

TEST_F(DebugDumpTest, UnnamedRunWithoutBlocksWritesOneBareDuration) {
    ZeftDebugDump::Enable(true);
    ZeftDebugDump dump;
    dump.Start();
    dump.End();
    dump.End();  // a closed run writes nothing more
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].rfind("<LOG time_start=\"", 0), 0u) << got[0];
    EXPECT_EQ(got[1].find("block="), std::string::npos);
    EXPECT_EQ(got[1].rfind("<DURATION val=\"", 0), 0u);
    EXPECT_EQ(got[2], "</LOG>");
    ASSERT_EQ(dump.Durations().size(), 1u);
    EXPECT_EQ(dump.Durations().begin()->first, L"");
}

TEST_F(DebugDumpTest, StartOnAnOpenRunEndsItFirst) {
    ZeftDebugDump::Enable(true);
    ZeftDebugDump dump(L"one", true);
    dump.SetBlock(L"x");
    dump.Start(L"two");
    dump.End();
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_NE(got[0].find("name=\"one\""), std::string::npos);
    EXPECT_EQ(got[2], "</LOG>");
    EXPECT_NE(got[3].find("name=\"two\""), std::string::npos);
    EXPECT_EQ(got[5], "</LOG>");
}

TEST(DebugDumpFormat, Time) {
    struct Case {
        long long seconds;
        bool compact;
        int ms;
        bool withMs;
        const wchar_t* text;
    };
    const Case cases[] = {
        {65, true, 3, true, L"01:05 3"},   {7200, true, 0, true, L"02:00:00 0"},
        {5, true, 250, true, L"05 250"},   {3661, false, 0, false, L"01:01:01"},
        {5, false, 0, false, L"00:00:05"}, {86400 + 61, false, 0, false, L"00:01:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZeftDebugDump::formatTime(c.seconds, c.compact, c.ms, c.withMs), c.text);
}

TEST(DebugDumpFormat, Tags) {
    EXPECT_EQ(ZeftDebugDump::formatTag(L"A", {{L"x", L"1"}, {L"y", L"<2>"}}, true),
              L"<A x=\"1\" y=\"<2>\"/>");
    EXPECT_EQ(ZeftDebugDump::formatTag(L"A", ZeftDebugDump::Attributes{}, false), L"<A>");
    EXPECT_EQ(ZeftDebugDump::formatTag(L"D", std::wstring(L"7"), true), L"<D val=\"7\"/>");
    EXPECT_EQ(ZeftDebugDump::formatTagEnd(L"LOG"), L"</LOG>");
}

}  // namespace
