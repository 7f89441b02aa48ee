#include <corelib/zeftstring.h>

#include <qvhost/dbfiler.h>

#include <gtest/gtest.h>

namespace {

TEST(ZEFTStringFiling, RoundTripsThroughTheHostFiler) {
    const ZEFTString texts[] = {L"", L"ZEFS_SRV_DIM", L"Träger Ø 12 \U0001F3D7",
                                L"line\nbreak and \\ backslash"};
    QvDbMemoryFiler filer;
    for (const ZEFTString& text : texts) {
        ASSERT_EQ(text.dwgOutFields(&filer), Vstr::eOk);
    }
    filer.rewind();
    for (const ZEFTString& text : texts) {
        ZEFTString read = L"old";
        ASSERT_EQ(read.dwgInFields(&filer), Vstr::eOk);
        EXPECT_EQ(read, text);
    }
    // Past the end: the read fails and the text stays.
    ZEFTString kept = L"kept";
    EXPECT_NE(kept.dwgInFields(&filer), Vstr::eOk);
    EXPECT_EQ(kept, L"kept");
}

TEST(ZEFTStringFiling, NullFilerIsRefused) {
    ZEFTString text = L"x";
    EXPECT_EQ(text.dwgInFields(nullptr), Vstr::eNoInputFiler);
    EXPECT_EQ(text.dwgOutFields(nullptr), Vstr::eNoInputFiler);
    EXPECT_EQ(text, L"x");
}

}  // namespace
