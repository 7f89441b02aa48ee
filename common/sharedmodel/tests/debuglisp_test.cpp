#include "sharedmodel/debuglisp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ZeftGe::DebugDumpLisp;

class DebugDumpLispTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_saved = DebugDumpLisp::GetNumerator();
        m_dir = std::filesystem::temp_directory_path() /
                ("lispdump_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        DebugDumpLisp::SetNumerator(m_saved);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    ZEFTString Prefix() const { return ZEFTString((m_dir / "poly").string().c_str()); }
    std::string Read(const char* name) const {
        std::ifstream in(m_dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    int m_saved = 0;
};

TEST_F(DebugDumpLispTest, FileNameIsPrefixCounterAndExtension) {
    DebugDumpLisp::SetNumerator(3);
    EXPECT_EQ(DebugDumpLisp::GetNumerator(), 3);
    EXPECT_EQ(DebugDumpLisp::FileName(ZEFTString(L"C:\\tmp\\poly")),
              ZEFTString(L"C:\\tmp\\poly3.lsp"));
    {
        DebugDumpLisp dump(Prefix(), false);
        EXPECT_TRUE(dump.good());
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / "poly3.lsp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DebugDumpLispTest, RecordFormats) {
    DebugDumpLisp::SetNumerator(0);
    {
        DebugDumpLisp dump(Prefix(), false);
        dump.WriteLine2d({1.5, 2}, {3, 4.25});
        dump.SetColor(4).WriteComment(L"say \"hi\"");
        dump.WriteLine2d({1.0 / 3.0, -1e7}, {0, 0});
    }
    EXPECT_EQ(Read("poly0.lsp"),
              "(command \"line\" \"1.5,2,0\" \"3,4.25,0\" \"\")\n"
              "(command \"color\" \"4\")\n"
              "\n(prompt \"say \"hi\"\")\n"
              "(command \"line\" \"0.333333,-1e+07,0\" \"0,0,0\" \"\")\n");
}

TEST_F(DebugDumpLispTest, TriangleClosesBackToItsFirstVertex) {
    QvArray<QvGePoint2d> pts{{0, 0}, {4, 0}, {0, 3}};
    const ZeftGe::Polygon triangle{ZeftGe::Polyline(pts)};
    DebugDumpLisp::SetNumerator(1);
    {
        DebugDumpLisp dump(Prefix(), false);
        dump.WritePolygon(triangle);
    }
    EXPECT_EQ(Read("poly1.lsp"),
              "(command \"line\" \"0,0,0\" \"4,0,0\" \"\")\n"
              "(command \"line\" \"4,0,0\" \"0,3,0\" \"\")\n"
              "(command \"line\" \"0,3,0\" \"0,0,0\" \"\")\n");
}

TEST_F(DebugDumpLispTest, AppendAddsTruncateStartsOver) {
    DebugDumpLisp::SetNumerator(2);
    for (bool append : {false, true}) {
        DebugDumpLisp dump(Prefix(), append);
        dump.SetColor(append ? 2 : 1);
    }
    EXPECT_EQ(Read("poly2.lsp"), "(command \"color\" \"1\")\n(command \"color\" \"2\")\n");
    {
        DebugDumpLisp dump(Prefix(), false);
        dump.SetColor(3);
    }
    EXPECT_EQ(Read("poly2.lsp"), "(command \"color\" \"3\")\n");
}

TEST_F(DebugDumpLispTest, UnopenablePathWritesNothing) {
    const ZEFTString prefix((m_dir / "missing" / "deeper" / "poly").string().c_str());
    DebugDumpLisp dump(prefix, false);
    EXPECT_FALSE(dump.is_open());
    dump.WriteLine2d({0, 0}, {1, 1}).SetColor(1).WriteComment(L"x");
    EXPECT_TRUE(dump.fail());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

}  // namespace
