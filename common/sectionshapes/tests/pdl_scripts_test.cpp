// The shipped definition scripts: each runs cleanly with its example constants, puts the centre
// of gravity on the origin, and survives the writer's round trip, under any locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include <qvhost/dbregion.h>

#include "pdltesting.h"

namespace {

struct Props {
    double area = 0.0;
    QvGePoint2d centroid;
};

Props regionProps(const ZEFTCrossSection& cs) {
    Props p;
    std::unique_ptr<QvDbRegion> region = cs.createRegion();
    EXPECT_TRUE(region);
    if (!region) {
        return p;
    }
    double perimeter = 0.0;
    double moments[2] = {0.0, 0.0};
    double product = 0.0;
    double principal[2] = {0.0, 0.0};
    QvGeVector2d axes[2];
    double radii[2] = {0.0, 0.0};
    QvGePoint2d low;
    QvGePoint2d high;
    EXPECT_EQ(region->getAreaProp(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0),
                                  QvGeVector3d(0, 1, 0), perimeter, p.area, p.centroid, moments,
                                  product, principal, axes, radii, low, high),
              Vstr::eOk);
    return p;
}

double symmetricDifference(const ZEFTCrossSection& a, const ZEFTCrossSection& b) {
    auto minus = [](const ZEFTCrossSection& from, const ZEFTCrossSection& cut) {
        std::unique_ptr<QvDbRegion> left = from.createRegion();
        std::unique_ptr<QvDbRegion> right = cut.createRegion();
        if (!left || !right || left->booleanOper(QvDb::kBoolSubtract, right.get()) != Vstr::eOk) {
            return 1e300;
        }
        double area = 0.0;
        (void)left->getArea(area);
        return area;
    };
    return minus(a, b) + minus(b, a);
}

std::wstring writtenBack(const ZEFTCrossSection& cs) {
    ZEFTPDLPresenter writer;
    EXPECT_TRUE(writer.attachSection(&cs));
    ZEFTString text;
    EXPECT_TRUE(writer.getDefinition(text, 0));
    return text.str();
}

class ShippedScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScripts, RunCentredAndRoundTrip) {
    const auto examples = pdltest::shippedExamples();
    ASSERT_EQ(examples.count(GetParam()), 1u) << "no example constants in README.md";
    const pdltest::Constants& constants = examples.at(GetParam());
    const std::wstring script = pdltest::readText(pdltest::sourceDir() / "data" / "pdl" / GetParam());
    ASSERT_FALSE(script.empty());

    const pdltest::ScriptRun run = pdltest::runScript(script, constants);
    ASSERT_TRUE(run.messages.empty()) << std::string(run.messages[0].begin(), run.messages[0].end());
    ASSERT_EQ(run.cs.numSections(), 1);
    const double area = run.cs.getArea();
    ASSERT_GT(area, 0);

    const Props props = regionProps(run.cs);
    EXPECT_NEAR(props.area, area, 1e-9 * area);
    QvGePoint2d max;
    QvGePoint2d min;
    run.cs.getGeomExtents(max, min);
    const double size = std::max(max.x - min.x, max.y - min.y);
    // The examples' centre-of-gravity distances carry six decimals.
    EXPECT_NEAR(props.centroid.x, 0, 1e-6 * size);
    EXPECT_NEAR(props.centroid.y, 0, 1e-6 * size);

    const std::wstring text = writtenBack(run.cs);
    const pdltest::ScriptRun back = pdltest::runScript(text);
    ASSERT_TRUE(back.messages.empty());
    EXPECT_LT(symmetricDifference(run.cs, back.cs), 1e-6 * area);

    // The same bytes whatever the locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup generates it)";
    }
    const pdltest::ScriptRun local = pdltest::runScript(script, constants);
    const std::wstring localText = writtenBack(local.cs);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(local.messages.empty());
    EXPECT_TRUE(local.cs == run.cs);
    EXPECT_EQ(localText, text);
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedScripts,
                         ::testing::Values("i-parallel.pdl", "i-tapered.pdl",
                                           "channel-parallel.pdl", "channel-tapered.pdl",
                                           "angle.pdl", "tee.pdl", "round-tube.pdl", "rhs.pdl",
                                           "flat-bar.pdl", "round-bar.pdl"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(ShippedScripts, EveryScriptHasAnExample) {
    const auto examples = pdltest::shippedExamples();
    int scripts = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(pdltest::sourceDir() / "data" / "pdl")) {
        if (entry.path().extension() == ".pdl") {
            ++scripts;
            EXPECT_EQ(examples.count(entry.path().filename().string()), 1u)
                << entry.path().filename();
        }
    }
    EXPECT_GE(scripts, 10);
}

TEST(ShippedScripts, IpeAreaAndTaperedSlope) {
    const auto examples = pdltest::shippedExamples();
    // IPE 200: 2 flanges, the web between them and four fillets of radius 12.
    const pdltest::ScriptRun ipe = pdltest::runScript(
        pdltest::readText(pdltest::sourceDir() / "data" / "pdl" / "i-parallel.pdl"),
        examples.at("i-parallel.pdl"));
    const double expected =
        2 * 100 * 8.5 + (200 - 2 * 8.5) * 5.6 + 4 * (12 * 12 - M_PI * 12 * 12 / 4);
    // Bulges are worked out on a 1e-6 grid of lengths.
    EXPECT_NEAR(ipe.cs.getArea(), expected, 1e-7 * expected);
    // The tapered scripts hold their slope where findNextSlopeValue finds it.
    for (const char* name : {"i-tapered.pdl", "channel-tapered.pdl"}) {
        std::wstring text = pdltest::readText(pdltest::sourceDir() / "data" / "pdl" / name);
        const wchar_t* digit = ZEFTPDLAnalyser::findNextSlopeValue(text.data());
        ASSERT_NE(digit, nullptr) << name;
        EXPECT_TRUE(*digit >= L'1' && *digit <= L'9') << name;
    }
}

}  // namespace
