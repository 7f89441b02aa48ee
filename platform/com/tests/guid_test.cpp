#include <com/com.h>
#include <com/guid.h>

#include <gtest/gtest.h>

namespace {

TEST(ClsidFromString, ReadsEveryFieldInEitherCase) {
    GUID id{};
    ASSERT_EQ(CLSIDFromString(L"{728ED251-291F-44f6-B120-0FD4BA64EFFA}", &id), S_OK);
    EXPECT_EQ(id.Data1, 0x728ED251u);
    EXPECT_EQ(id.Data2, 0x291Fu);
    EXPECT_EQ(id.Data3, 0x44F6u);
    const std::uint8_t tail[8] = {0xB1, 0x20, 0x0F, 0xD4, 0xBA, 0x64, 0xEF, 0xFA};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(id.Data4[i], tail[i]) << i;
    EXPECT_EQ(StringFromGUID(id), L"{728ED251-291F-44F6-B120-0FD4BA64EFFA}");

    GUID again{};
    ASSERT_EQ(CLSIDFromString(StringFromGUID(id).c_str(), &again), S_OK);
    EXPECT_TRUE(again == id);
}

TEST(ClsidFromString, RefusesMalformedTextAndZeroesTheResult) {
    const wchar_t* bad[] = {
        L"",
        L"728ED251-291F-44f6-B120-0FD4BA64EFFA",     // no braces
        L"{728ED251-291F-44f6-B120-0FD4BA64EFF}",    // one digit short
        L"{728ED251-291F-44f6-B120-0FD4BA64EFFAA}",  // one digit long
        L"{728ED251+291F-44f6-B120-0FD4BA64EFFA}",   // wrong separator
        L"{728ED25G-291F-44f6-B120-0FD4BA64EFFA}",   // not a hex digit
        L"{728ED251-291F-44f6-B120-0FD4BA64EFFA)",   // wrong closing bracket
    };
    for (const wchar_t* text : bad) {
        GUID id;
        id.Data1 = 7;
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << text;
        EXPECT_EQ(id.Data1, 0u) << text;
    }
    GUID id{};
    EXPECT_EQ(CLSIDFromString(nullptr, &id), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(L"{728ED251-291F-44f6-B120-0FD4BA64EFFA}", nullptr), E_INVALIDARG);
}

}  // namespace
