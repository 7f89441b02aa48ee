#include "sharedmodel/printscope.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintScopes, MarkersAreSetWhileOpen) {
    EXPECT_FALSE(ZeftExportPrintoutScope::IsPrintoutExported());
    EXPECT_FALSE(ZeftCreatePrintBlockScope::IsCreatedPrintBlock());
    {
        ZeftExportPrintoutScope printout;
        ZeftCreatePrintBlockScope block;
        EXPECT_TRUE(ZeftExportPrintoutScope::IsPrintoutExported());
        EXPECT_TRUE(ZeftCreatePrintBlockScope::IsCreatedPrintBlock());
    }
    EXPECT_FALSE(ZeftExportPrintoutScope::IsPrintoutExported());
    EXPECT_FALSE(ZeftCreatePrintBlockScope::IsCreatedPrintBlock());
}

// Closing an inner scope must not clear the marker of the outer one still open.
TEST(PrintScopes, NestedScopesRestoreTheOuterValue) {
    {
        ZeftExportPrintoutScope outer;
        { ZeftExportPrintoutScope inner; }
        EXPECT_TRUE(ZeftExportPrintoutScope::IsPrintoutExported());
    }
    EXPECT_FALSE(ZeftExportPrintoutScope::IsPrintoutExported());
    {
        ZeftCreatePrintBlockScope outer;
        { ZeftCreatePrintBlockScope inner; }
        EXPECT_TRUE(ZeftCreatePrintBlockScope::IsCreatedPrintBlock());
    }
    EXPECT_FALSE(ZeftCreatePrintBlockScope::IsCreatedPrintBlock());
}

TEST(PrintScopes, ViewportScopeRestoresThePreviousViewport) {
    QvDbObjectId first;
    QvDbObjectId second;
    // Two distinct non-null ids without a database: stubs are only compared here.
    first = QvDbObjectId(reinterpret_cast<QvDbStub*>(0x1000));
    second = QvDbObjectId(reinterpret_cast<QvDbStub*>(0x2000));
    EXPECT_TRUE(ZeftExportedViewportPrintoutScope::GetViewportId().isNull());
    {
        ZeftExportedViewportPrintoutScope outer(first);
        EXPECT_EQ(ZeftExportedViewportPrintoutScope::GetViewportId(), first);
        {
            ZeftExportedViewportPrintoutScope inner(second);
            EXPECT_EQ(ZeftExportedViewportPrintoutScope::GetViewportId(), second);
        }
        EXPECT_EQ(ZeftExportedViewportPrintoutScope::GetViewportId(), first);
    }
    EXPECT_TRUE(ZeftExportedViewportPrintoutScope::GetViewportId().isNull());
}

}  // namespace
