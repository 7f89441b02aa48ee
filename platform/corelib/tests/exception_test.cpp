#include <corelib/exception.h>

#include <testing/commandline.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Exception, CarriesItsMessageAndModule) {
    int anchor = 0;
    const auto module = reinterpret_cast<HINSTANCE>(&anchor);
    try {
        throw ZeFT::Exception(L"TObjectObserver constructor failed", module);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "TObjectObserver constructor failed");
        const auto* ours = dynamic_cast<const ZeFT::Exception*>(&e);
        ASSERT_NE(ours, nullptr);
        EXPECT_STREQ(ours->What(), L"TObjectObserver constructor failed");
        EXPECT_EQ(ours->Module(), module);
    }
    const ZeFT::Exception wide(ZEFTString(L"Stütze"));
    EXPECT_STREQ(wide.what(), "St\xC3\xBCtze");
    EXPECT_EQ(wide.Module(), nullptr);
    EXPECT_STREQ(ZeFT::Exception(static_cast<const wchar_t*>(nullptr)).What(), L"");
}

TEST(Exception, ShowMessageGoesToTheSink) {
    std::vector<ZEFTString> shown;
    {
        ZeFT::ScopedMessageSink capture([&](const ZEFTString& m) { shown.push_back(m); });
        ZeFT::Exception(L"EXCEPTION_INT_DIVIDE_BY_ZERO").ShowMessage();
        {
            ZeFT::ScopedMessageSink inner([](const ZEFTString&) {});
            ZeFT::Exception(L"swallowed by the inner sink").ShowMessage();
        }
        ZeFT::Exception(L"second").ShowMessage();
    }
    EXPECT_EQ(shown, (std::vector<ZEFTString>{L"EXCEPTION_INT_DIVIDE_BY_ZERO", L"second"}));
}

TEST(Exception, ShowMessageDefaultsToTheCommandLine) {
    vxtest::CommandLine out;
    testing::internal::CaptureStderr();
    ZeFT::Exception(L"ZeFSDODimAttr- ExceptDirectionFunc").ShowMessage();
    // Text, not a format; a leading line break is not doubled; an empty message still ends the
    // line before it.
    ZeFT::Exception(L"100% of 5%s").ShowMessage();
    ZeFT::Exception(L"\nStütze").ShowMessage();
    ZeFT::Exception(L"").ShowMessage();
    EXPECT_EQ(out.text(), L"\nZeFSDODimAttr- ExceptDirectionFunc\n100% of 5%s\nStütze\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A sink set and removed again gives the command line back.
    ZeFT::SetMessageSink([](const ZEFTString&) {});
    ZeFT::Exception(L"swallowed").ShowMessage();
    ZeFT::SetMessageSink(nullptr);
    ZeFT::Exception(L"back").ShowMessage();
    EXPECT_EQ(out.count(L"swallowed"), 0);
    EXPECT_TRUE(out.printed(L"\nback"));
}

}  // namespace
