#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxobject.h>
#include <testing/commandline.h>
#include <testing/modules.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "jobsettings/units.h"

namespace {

constexpr const wchar_t* kClasses[] = {L"ZEFTAppDictionary", L"ZEFTMainRootDictionary",
                                       L"ZEFTStyleDictionary", L"ZEFTSTDictionary",
                                       L"ZeFTPrjRegistryKeeper"};

TEST(ModuleTest, LoadingPublishesClassesAndUnitsServiceAndUnloadingWithdrawsThem) {
    ASSERT_FALSE(qvrxServiceIsRegistered(kZeftUnitsServiceName));
    vxtest::CommandLine out;
    {
        vxtest::LoadedModules modules{L"jobsettings.qdx"};
        ASSERT_TRUE(modules.allLoaded());
        EXPECT_TRUE(qvrxServiceIsRegistered(kZeftUnitsServiceName));
        KdISvUnits* units = ZeftUnitsService();
        ASSERT_NE(units, nullptr);
        double result = 0.0;
        ASSERT_TRUE(units->ConvertLength(L"m", L"mm", 2.5, result));
        EXPECT_EQ(result, 2500.0);
        for (const wchar_t* name : kClasses) {
            EXPECT_NE(qvrxFindClass(name), nullptr) << ZEFTString(name);
        }
        EXPECT_EQ(out.count(L"Finalization"), 0);
    }
    EXPECT_FALSE(qvrxServiceIsRegistered(kZeftUnitsServiceName));
    for (const wchar_t* name : kClasses) {
        EXPECT_EQ(qvrxFindClass(name), nullptr) << ZEFTString(name);
    }

    // Exactly the four lines, in order, the "done" lines with their times.
    const std::wregex lines(
        L"\n\\[jobsettings\\.qdx\\] Initialization\\.\\.\\.\n"
        L"\n\\[jobsettings\\.qdx\\] Initialization done in [0-9]+ ms\\.\n"
        L"\n\\[jobsettings\\.qdx\\] Finalization\\.\\.\\.\n"
        L"\n\\[jobsettings\\.qdx\\] Finalization done in [0-9]+ ms\\.\n");
    EXPECT_TRUE(std::regex_match(out.text(), lines)) << out.utf8();
}

// The unload takes out only the service the module published itself.
TEST(ModuleTest, AServiceOfAnotherOwnerUnderTheNameIsLeftAlone) {
    ZeftSvUnitsService foreign;
    ASSERT_EQ(qvrxDynamicLinker()->registerService(kZeftUnitsServiceName, &foreign), &foreign);
    {
        vxtest::LoadedModules modules{L"jobsettings.qdx"};
        ASSERT_TRUE(modules.allLoaded());
        EXPECT_EQ(qvrxServiceDictionary()->at(kZeftUnitsServiceName), &foreign);
    }
    EXPECT_EQ(qvrxServiceDictionary()->at(kZeftUnitsServiceName), &foreign);
    EXPECT_EQ(qvrxServiceDictionary()->remove(kZeftUnitsServiceName), &foreign);
}

}  // namespace
