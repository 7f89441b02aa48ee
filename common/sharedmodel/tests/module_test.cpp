// Start and stop of the root object module: messages, object maps, the modules it loads and the
// order and removal of its classes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <corelib/objectmaps.h>
#include <corelib/zeftstring.h>
#include <qvhost/qved.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxobject.h>
#include <testing/commandline.h>
#include <testing/modules.h>
#include <testing/rxabort.h>

#include "sharedmodel/classreg.h"
#include "sharedmodel/dbbases.h"
#include "sharedmodel/module.h"

namespace {

// Every class of the module in the order it must be registered: parents first.
const wchar_t* const kFullOrder[] = {
    L"ZeFTRxClass",
    L"ZeFTRxObject",
    L"ZeFTBody",
    L"ZeFTDbObjectBase",
    L"ZeFTDbObject",
    L"ZeFTDbDictBase",
    L"ZeFTDictionary",
    L"QvDbDictCompatVS2005",
    L"ZeFTDbEntityBase",
    L"ZeFTDbCurveEntityBase",
    L"ZeFTDbEntity",
    L"ZeftObject",
    L"ZeftDictionaryObject",
    L"ZeftEntity",
    L"ZeftCurveEntity",
    L"ZeftVBAObject",
    L"ZeftVBADictionaryBase",
    L"ZeftVBAObjectDictionary",
    L"ZeftDatabaseMarker",
    L"ZeftBaseStyle",
    L"ZeftTableStyleObject",
    L"ZeFTAlternativeStorage",
    L"ZeFTFilter",
    L"ZeFTFilterManager",
    L"ZeFTFamilyManager",
    L"ZeFTFamily",
    L"ZeFTFamilyStorage",
    L"ZeFTCategory",
    L"ZeFTCategoryStorage",
    L"ZeFTOptions",
    L"ZeftRegHistory",
    L"ZeftRegHistoryNG",
};

// The classes of the framework itself, which are always there.
const wchar_t* const kBaseClasses[] = {
    L"ZeFTRxClass",          L"ZeFTRxObject",     L"ZeFTDbObjectBase",
    L"ZeFTDbObject",         L"ZeFTDbDictBase",   L"ZeFTDictionary",
    L"QvDbDictCompatVS2005", L"ZeFTDbEntityBase", L"ZeFTDbCurveEntityBase",
    L"ZeFTDbEntity",         L"ZeftObject",       L"ZeftDictionaryObject",
    L"ZeftEntity",           L"ZeftCurveEntity",
};

std::vector<std::wstring> Names(const std::vector<QvRxClass*>& classes) {
    std::vector<std::wstring> names;
    for (const QvRxClass* cls : classes) {
        names.emplace_back(cls->name());
    }
    return names;
}

std::vector<std::wstring> ListedNames() {
    std::vector<std::wstring> names;
    for (const ZeFTClassRegistration& entry : ZeFTRootClasses()) {
        names.emplace_back(entry.name);
    }
    return names;
}

int PositionInFullOrder(const std::wstring& name) {
    const auto it = std::find(std::begin(kFullOrder), std::end(kFullOrder), name);
    return it == std::end(kFullOrder) ? -1 : static_cast<int>(it - std::begin(kFullOrder));
}

bool IsLoaded(const wchar_t* module) {
    return qvrxDynamicLinker()->isModuleLoaded(module);
}

TEST(RootModuleClasses, ListFollowsTheRegistrationOrderAndHoldsTheBases) {
    const std::vector<std::wstring> listed = ListedNames();
    int previous = -1;
    for (const std::wstring& name : listed) {
        const int position = PositionInFullOrder(name);
        ASSERT_GE(position, 0) << ZEFTString(name.c_str()) << " is not a class of the module";
        EXPECT_GT(position, previous) << ZEFTString(name.c_str()) << " is out of order";
        previous = position;
    }
    for (const wchar_t* base : kBaseClasses) {
        EXPECT_THAT(listed, ::testing::Contains(std::wstring(base))) << ZEFTString(base);
    }
}

TEST(RootModule, StartRegistersMapsClassesAndModulesAndUnloadRemovesThem) {
    ASSERT_FALSE(IsLoaded(L"sharedmodel.qdx"));
    const bool jobsettingsBefore = IsLoaded(L"jobsettings.qdx");
    vxtest::CommandLine out;
    {
        vxtest::LoadedModules modules{L"sharedmodel"};
        ASSERT_TRUE(modules.allLoaded());
        EXPECT_TRUE(IsLoaded(L"jobsettings.qdx"));
        EXPECT_TRUE(IsLoaded(ZEFTRootModule::kModellerModule));
        EXPECT_TRUE(GetZEFTRootModule().ReactorAttached());

        // Every listed class registered, in the list's order, each parent before its child.
        const std::vector<QvRxClass*> classes = GetZEFTRootModule().ClassList();
        EXPECT_EQ(Names(classes), ListedNames());
        for (std::size_t i = 0; i < classes.size(); ++i) {
            QvRxClass* parent = classes[i]->myParent();
            ASSERT_NE(parent, nullptr) << ZEFTString(classes[i]->name());
            const auto at = std::find(classes.begin(), classes.end(), parent);
            if (at != classes.end()) {
                EXPECT_LT(static_cast<std::size_t>(at - classes.begin()), i);
            }
        }
        QvRxClass* object = qvrxFindClass(L"ZeFTDbObject");
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->appName(), L"sharedmodel|Vantix");
        EXPECT_STREQ(object->dxfName(), L"ZEFTDBOBJECT");
        int maintenance = 0;
        EXPECT_EQ(object->getClassVersion(maintenance), 27);
        EXPECT_EQ(maintenance, 50);

        ZEFTObjectMaps* maps = GetObjectMaps(2);
        ASSERT_NE(maps, nullptr);
        EXPECT_EQ(maps->Par2Num(L"ZEFT_PAR_UNIT"), 2041);
        EXPECT_EQ(maps->Att2Num(L"ZEFT_ATT_TABLETPOINT_SECOND"), 2017);
        EXPECT_EQ(maps->Par2Num(L"ZEFT_PAR_SHAPE"), 2020);
        EXPECT_EQ(maps->Par2Num(L"ZEFT_PAR_LINE_TYPE"), 2019);
        EXPECT_EQ(maps->Obj2Num(L"ZEFT_OBJ_VBA_OBJECT"), 2000);
        EXPECT_EQ(maps->Att2Num(L"ZEFT_ATT_REFRESH_DESCRIPTIONNUMBER"), 4100);
        EXPECT_EQ(maps->Par2Num(L"ZEFT_LANG"), 1005);
    }
    EXPECT_FALSE(IsLoaded(L"sharedmodel.qdx"));
    EXPECT_EQ(IsLoaded(L"jobsettings.qdx"), jobsettingsBefore);
    EXPECT_FALSE(GetZEFTRootModule().ReactorAttached());
    for (const std::wstring& name : ListedNames()) {
        EXPECT_EQ(qvrxFindClass(name.c_str()), nullptr) << ZEFTString(name.c_str());
    }
    EXPECT_TRUE(out.printedInOrder(
        {L"\n[sharedmodel.qdx] Initialization...\n", L"\n[sharedmodel.qdx] Initialization done in ",
         L"\n[sharedmodel.qdx] Finalization...\n", L"\n[sharedmodel.qdx] Finalization done in "}));
}

TEST(RootModule, ClashingClassRecordStopsTheStart) {
    ASSERT_EQ(qvrxFindClass(L"ZeFTDbObject"), nullptr)
        << "the module's classes are still registered from an earlier test";
    // Another description under a name of the module: the start must not go on with it.
    QvRxClass* foreign = newQvRxClass(L"ZeFTDbObject", L"QvDbObject");
    ASSERT_NE(foreign, nullptr);
    vxtest::CommandLine out;
    {
        vxtest::ThrowingAbortScope abortScope;
        try {
            ZeFTDbObject::rxInit();
            ADD_FAILURE() << "registration went on over another record";
        } catch (const QvRxAbortException& stop) {
            EXPECT_THAT(qvutToUtf8(stop.message()), ::testing::HasSubstr("Class mismatch"));
        }
        EXPECT_FALSE(qvrxLoadModule(L"sharedmodel", false, false));
    }
    EXPECT_FALSE(IsLoaded(L"sharedmodel.qdx"));
    EXPECT_THAT(out.utf8(), ::testing::HasSubstr("Class mismatch"));
    // The foreign record is untouched, and what the failed start registered is gone again.
    EXPECT_EQ(qvrxFindClass(L"ZeFTDbObject"), foreign);
    EXPECT_EQ(qvrxFindClass(L"ZeFTDbObjectBase"), nullptr);
    deleteQvRxClass(foreign);
}

TEST(RootModule, MissingModellerIsReportedAndTheStartGoesOn) {
    // Without a dynamic linker to ask, the modeller cannot be loaded.
    QvRxObject* linker = qvrxSysRegistry()->remove(L"DynamicLinker");
    ASSERT_NE(linker, nullptr);
    vxtest::CommandLine out;
    const bool loaded = qvrxLoadModule(L"sharedmodel", false, false);
    qvrxSysRegistry()->atPut(L"DynamicLinker", linker);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(out.printed(L"Unable to load module OvkModeler50.qdx"));
    EXPECT_TRUE(out.printed(L"[sharedmodel.qdx] Initialization done in "));
    EXPECT_NE(qvrxFindClass(L"ZeftEntity"), nullptr);
    EXPECT_TRUE(qvrxUnloadModule(L"sharedmodel", false));
    EXPECT_EQ(qvrxFindClass(L"ZeftEntity"), nullptr);
}

}  // namespace
