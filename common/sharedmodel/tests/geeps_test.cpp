#include <gtest/gtest.h>

#include <cmath>

#include "sharedmodel/geeps.h"

using ZeftGe::EpsilonScope;
using ZeftGe::g_eps;

TEST(GeEpsilon, DefaultsBeforeAnyScope) {
    EXPECT_DOUBLE_EQ(g_eps.General(), 0.001);
    EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
    EXPECT_DOUBLE_EQ(g_eps.LengthSqr(), 1e-06);
    EXPECT_DOUBLE_EQ(g_eps.LengthMM(), 1e-05);
    EXPECT_DOUBLE_EQ(g_eps.LengthEngMM(), 4.0);
    EXPECT_DOUBLE_EQ(g_eps.Angle(), 0.0008726646259971648);
    EXPECT_DOUBLE_EQ(g_eps.GetTol().equalPoint(), 0.001);
    EXPECT_NEAR(g_eps.GetTol().equalVector(), 0.0008726645152351496, 1e-18);
}

TEST(GeEpsilon, ZeroIsAcceptedNegativeIsIgnored) {
    {
        EpsilonScope zero(0.0);
        EXPECT_EQ(g_eps.Length(), 0.0);
        EXPECT_EQ(g_eps.LengthSqr(), 0.0);
        EXPECT_EQ(g_eps.GetTol().equalPoint(), 0.0);
    }
    EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
    {
        EpsilonScope negative(-1.0);
        EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
    }
    EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
    EXPECT_DOUBLE_EQ(g_eps.LengthSqr(), 1e-06);
}

TEST(GeEpsilon, NestedScopesRestoreInReverseOrder) {
    {
        EpsilonScope outer(0.01);
        {
            EpsilonScope inner(0.5);
            EXPECT_DOUBLE_EQ(g_eps.Length(), 0.5);
            EXPECT_DOUBLE_EQ(g_eps.LengthSqr(), 0.25);
            // The constants never follow the scope.
            EXPECT_DOUBLE_EQ(g_eps.LengthMM(), 1e-05);
            EXPECT_DOUBLE_EQ(g_eps.LengthEngMM(), 4.0);
            EXPECT_DOUBLE_EQ(g_eps.General(), 0.001);
        }
        EXPECT_DOUBLE_EQ(g_eps.Length(), 0.01);
    }
    EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
    EXPECT_DOUBLE_EQ(g_eps.GetTol().equalPoint(), 0.001);
}

TEST(GeEpsilon, UnitNameScopeFallsBackToMillimetres) {
    for (const wchar_t* unit : {L"mm", L"no-such-unit"}) {
        EpsilonScope scope{ZEFTString(unit)};
        EXPECT_DOUBLE_EQ(g_eps.Length(), 1e-05) << unit;
    }
    EXPECT_DOUBLE_EQ(g_eps.Length(), 0.001);
}
