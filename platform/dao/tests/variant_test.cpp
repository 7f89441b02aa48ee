#include <gtest/gtest.h>

#include <clocale>

#include "dao/variant.h"

TEST(Variant, ConstructorsGiveTheirKinds) {
    struct Case {
        COleVariant value;
        VARTYPE vt;
        const char* text;
    };
    const Case cases[] = {
        {COleVariant(std::int32_t{-7}), VT_I4, "-7"},
        {COleVariant(short{12}), VT_I2, "12"},
        {COleVariant(std::int32_t{3}, VT_I2), VT_I2, "3"},
        {COleVariant(std::int32_t{5}, VT_BOOL), VT_BOOL, "True"},
        {COleVariant(2.5f), VT_R4, "2.5"},
        {COleVariant(0.1), VT_R8, "0.1"},
        {COleVariant::Currency(12.34567), VT_CY, "12.3457"},
        {COleVariant("Zażółć"), VT_BSTR, "Zażółć"},
        {COleVariant(L"Двутавр"), VT_BSTR, "Двутавр"},
        {COleVariant::Boolean(false), VT_BOOL, "False"},
        {COleVariant::Null(), VT_NULL, ""},
        {COleVariant(), VT_EMPTY, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.vt, c.vt) << c.text;
        EXPECT_EQ(c.value.ToString(), c.text);
    }
}

TEST(Variant, LongOutside32BitsBecomesDoubleNotWrapped) {
    COleVariant v(5000000000L);
    ASSERT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 5e9);
    EXPECT_EQ(COleVariant(7L).vt, VT_I4);
}

TEST(Variant, NumbersUseAPointUnderADecimalCommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(COleVariant(1.25).ToString(), "1.25");
    EXPECT_EQ(COleVariant(0.5f).ToString(), "0.5");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Variant, EqualityComparesKindAndValue) {
    EXPECT_EQ(COleVariant(std::int32_t{1}), COleVariant(std::int32_t{1}));
    EXPECT_NE(COleVariant(std::int32_t{1}), COleVariant(short{1}));
    EXPECT_NE(COleVariant(1.0), COleVariant(1.0f));
    EXPECT_EQ(COleVariant::Null(), COleVariant::Null());
    double d = 0;
    EXPECT_FALSE(COleVariant("1").ToDouble(d));
    EXPECT_TRUE(COleVariant::Currency(-1.5).ToDouble(d));
    EXPECT_EQ(d, -1.5);
}

TEST(Variant, Utf8RoundTripAndBrokenBytesStayBounded) {
    const std::wstring wide = L"Łódź Щ €";
    EXPECT_EQ(dao::fromUtf8(dao::toUtf8(wide)), wide);
    // A sequence cut at the end of the text gives replacement characters, never a read past it.
    std::wstring broken = dao::fromUtf8(std::string("a\xE2\x82", 3));
    EXPECT_EQ(broken, std::wstring(L"a\uFFFD\uFFFD"));
}
