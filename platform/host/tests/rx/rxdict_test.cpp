// Run-time dictionaries, the system registry and services.

#include <qvhost/qved.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts live instances, so that ownership mistakes show.
class Counted : public QvRxObject {
  public:
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

std::vector<std::wstring> keysOf(const QvRxDictionary& dict) {
    std::vector<std::wstring> keys;
    for (auto it = dict.newIterator(); !it->done(); it->next()) keys.emplace_back(it->key());
    return keys;
}

class RxDictionaryTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(Counted::alive, 0); }
};

TEST_F(RxDictionaryTest, KeysAreSortedAndCaseSensitive) {
    QvRxDictionary dict(true);
    for (const wchar_t* key : {L"b", L"a", L"B", L"aa", L"A", L"a b"})
        dict.atPut(key, new Counted());
    EXPECT_EQ(dict.numEntries(), 6);
    EXPECT_EQ(keysOf(dict), (std::vector<std::wstring>{L"A", L"B", L"a", L"a b", L"aa", L"b"}));
    EXPECT_TRUE(dict.has(L"A"));
    EXPECT_TRUE(dict.has(L"a"));
    EXPECT_NE(dict.at(L"A"), dict.at(L"a"));
    EXPECT_FALSE(dict.has(L"C"));
}

TEST_F(RxDictionaryTest, MissingAndNullKeysGiveNull) {
    QvRxDictionary dict;
    Counted object;
    dict.atPut(L"here", &object);
    EXPECT_EQ(dict.at(L"there"), nullptr);
    EXPECT_EQ(dict.at(nullptr), nullptr);
    EXPECT_FALSE(dict.has(nullptr));
    EXPECT_EQ(dict.remove(nullptr), nullptr);
    EXPECT_EQ(dict.remove(L"there"), nullptr);
    EXPECT_EQ(dict.at(L"here"), &object);
}

TEST_F(RxDictionaryTest, NullKeyOrObjectIsRefused) {
    QvRxDictionary dict;
    Counted object;
    const unsigned generation = dict.generation();
    EXPECT_EQ(dict.atPut(nullptr, &object), nullptr);
    EXPECT_EQ(dict.atPut(L"key", nullptr), nullptr);
    EXPECT_EQ(dict.numEntries(), 0);
    EXPECT_EQ(dict.generation(), generation);
}

TEST_F(RxDictionaryTest, ReplacedAndRemovedObjectsAreHandedBack) {
    QvRxDictionary dict(true);
    auto* first = new Counted();
    auto* second = new Counted();
    const unsigned start = dict.generation();
    EXPECT_EQ(dict.atPut(L"key", first), nullptr);
    EXPECT_EQ(dict.atPut(L"key", first), nullptr);  // the same object is not handed back
    std::unique_ptr<QvRxObject> replaced(dict.atPut(L"key", second));
    EXPECT_EQ(replaced.get(), first);
    EXPECT_EQ(dict.numEntries(), 1);
    std::unique_ptr<QvRxObject> removed(dict.remove(L"key"));
    EXPECT_EQ(removed.get(), second);
    EXPECT_EQ(dict.numEntries(), 0);
    EXPECT_GT(dict.generation(), start);
}

TEST_F(RxDictionaryTest, OwningDictionaryDeletesWhatItStillHolds) {
    std::unique_ptr<QvRxObject> taken;
    {
        QvRxDictionary dict(true);
        dict.atPut(L"a", new Counted());
        dict.atPut(L"b", new Counted());
        taken.reset(dict.remove(L"a"));
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 1);
    taken.reset();
}

TEST_F(RxDictionaryTest, PlainDictionaryOwnsNothing) {
    Counted a;
    {
        QvRxDictionary dict;
        dict.atPut(L"a", &a);
    }
    EXPECT_EQ(Counted::alive, 1);
}

TEST_F(RxDictionaryTest, IteratorGivesKeysWithTheirObjects) {
    QvRxDictionary dict;
    Counted x, y;
    dict.atPut(L"x", &x);
    dict.atPut(L"y", &y);
    auto it = dict.newIterator(QvRx::kDictCollated);
    ASSERT_FALSE(it->done());
    EXPECT_STREQ(it->key(), L"x");
    EXPECT_EQ(it->object(), &x);
    EXPECT_TRUE(it->next());
    EXPECT_STREQ(it->key(), L"y");
    EXPECT_EQ(it->object(), &y);
    EXPECT_FALSE(it->next());
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->key(), nullptr);
    EXPECT_EQ(it->object(), nullptr);
    EXPECT_FALSE(it->next());
}

TEST_F(RxDictionaryTest, EmptyDictionaryIteratorIsDone) {
    QvRxDictionary dict;
    EXPECT_TRUE(dict.newIterator()->done());
}

TEST_F(RxDictionaryTest, RemovingWhileIteratingKeepsTheWalkSound) {
    QvRxDictionary dict(true);
    for (const wchar_t* key : {L"a", L"b", L"c", L"d", L"e"}) dict.atPut(key, new Counted());
    std::vector<std::wstring> seen;
    for (auto it = dict.newIterator(); !it->done(); it->next()) {
        seen.emplace_back(it->key());
        if (seen.back() == L"b") {
            delete dict.remove(L"b");  // the current entry
            delete dict.remove(L"c");  // the next one
            dict.atPut(L"cc", new Counted());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"a", L"b", L"cc", L"d", L"e"}));
}

TEST_F(RxDictionaryTest, DictionaryHasItsClass) {
    QvRxDictionary dict;
    EXPECT_EQ(dict.isA(), QvRxDictionary::desc());
    std::unique_ptr<QvRxObject> made(QvRxDictionary::desc()->create());
    ASSERT_NE(QvRxDictionary::cast(made.get()), nullptr);
    EXPECT_FALSE(QvRxDictionary::cast(made.get())->deletesObjects());
}

// ---- system registry ----

struct RegistryEntry {
    const wchar_t* key;
    const wchar_t* className;
};

class SysRegistryTest : public ::testing::TestWithParam<RegistryEntry> {};

TEST_P(SysRegistryTest, HoldsTheHostObject) {
    QvRxObject* entry = qvrxSysRegistry()->at(GetParam().key);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isKindOf(qvrxFindClass(GetParam().className)));
}

INSTANTIATE_TEST_SUITE_P(Registry, SysRegistryTest,
                         ::testing::Values(RegistryEntry{L"ClassDictionary", L"QvRxDictionary"},
                                           RegistryEntry{L"ServiceDictionary", L"QvRxDictionary"},
                                           RegistryEntry{L"DynamicLinker", L"QvRxDynamicLinker"},
                                           RegistryEntry{L"QvEditor", L"QvEditor"},
                                           RegistryEntry{L"KernelServices", L"QvRxKernel"}));

TEST(SysRegistry, AccessorsAgreeWithTheEntries) {
    QvRxDictionary* registry = qvrxSysRegistry();
    EXPECT_EQ(registry->at(L"ClassDictionary"), qvrxClassDictionary());
    EXPECT_EQ(registry->at(L"ServiceDictionary"), qvrxServiceDictionary());
    EXPECT_EQ(registry->at(L"DynamicLinker"), qvrxDynamicLinker());
    EXPECT_EQ(registry->at(L"QvEditor"), qvedEditor());
    EXPECT_EQ(registry->at(L"KernelServices"), qvrxKernel());
    EXPECT_EQ(qvrxServiceDictionary()->at(L"KernelServices"), qvrxKernel());
    EXPECT_EQ(registry->at(L"NoSuchEntry"), nullptr);
}

TEST(SysRegistry, RemovedEntryIsReportedAbsent) {
    QvRxDictionary* registry = qvrxSysRegistry();
    QvRxObject* editor = registry->remove(L"QvEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(qvedEditor(), nullptr);
    QvRxObject* linker = registry->remove(L"DynamicLinker");
    EXPECT_EQ(qvrxDynamicLinker(), nullptr);
    registry->atPut(L"QvEditor", editor);
    registry->atPut(L"DynamicLinker", linker);
    EXPECT_EQ(qvedEditor(), editor);
    EXPECT_EQ(qvrxDynamicLinker(), linker);
}

TEST(SysRegistry, ModuleDictionaryMadeByTheKernelService) {
    // How a module keeps a dictionary of its own in the registry.
    QvRxDictionary* registry = qvrxSysRegistry();
    ASSERT_FALSE(registry->has(L"TstUnitsDictionary"));
    auto* kernel = QvRxKernel::cast(qvrxServiceDictionary()->at(L"KernelServices"));
    ASSERT_NE(kernel, nullptr);
    std::unique_ptr<QvRxDictionary> units = kernel->newQvRxDictionary();
    ASSERT_NE(units, nullptr);
    EXPECT_FALSE(units->deletesObjects());
    registry->atPut(L"TstUnitsDictionary", units.release());

    auto* found = QvRxDictionary::cast(registry->at(L"TstUnitsDictionary"));
    ASSERT_NE(found, nullptr);
    Counted lower, upper;
    found->atPut(L"group", &lower);
    found->atPut(L"Group", &upper);
    EXPECT_EQ(found->at(L"Group"), &upper);
    EXPECT_EQ(keysOf(*found), (std::vector<std::wstring>{L"Group", L"group"}));

    std::unique_ptr<QvRxObject> removed(registry->remove(L"TstUnitsDictionary"));
    EXPECT_EQ(removed.get(), found);
}

TEST(SysRegistry, KernelMakesOwningDictionariesWhenAsked) {
    std::unique_ptr<QvRxDictionary> owning = qvrxKernel()->newQvRxDictionary(true);
    owning->atPut(L"a", new Counted());
    EXPECT_TRUE(owning->deletesObjects());
    owning.reset();
    EXPECT_EQ(Counted::alive, 0);
}

// ---- services ----

class Service : public QvRxService {
  public:
    static int alive;
    Service() { ++alive; }
    ~Service() override { --alive; }
};
int Service::alive = 0;

TEST(RxServices, RegisterFindAndRemove) {
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    ASSERT_NE(linker, nullptr);
    EXPECT_FALSE(qvrxServiceIsRegistered(L"TST_SERVICE"));
    auto* service = new Service();
    EXPECT_EQ(linker->registerService(L"TST_SERVICE", service), service);
    EXPECT_TRUE(qvrxServiceIsRegistered(L"TST_SERVICE"));
    EXPECT_FALSE(qvrxServiceIsRegistered(L"tst_service"));
    EXPECT_EQ(QvRxService::cast(qvrxServiceDictionary()->at(L"TST_SERVICE")), service);

    // The name is taken: the first service stays, the caller keeps the second.
    auto second = std::make_unique<Service>();
    EXPECT_EQ(linker->registerService(L"TST_SERVICE", second.get()), service);
    EXPECT_EQ(qvrxServiceDictionary()->at(L"TST_SERVICE"), service);

    std::unique_ptr<QvRxObject> removed(qvrxServiceDictionary()->remove(L"TST_SERVICE"));
    EXPECT_EQ(removed.get(), service);
    EXPECT_FALSE(qvrxServiceIsRegistered(L"TST_SERVICE"));
    removed.reset();
    second.reset();
    EXPECT_EQ(Service::alive, 0);
}

TEST(RxServices, IncompleteRegistrationsAreRefused) {
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    Service service;
    EXPECT_EQ(linker->registerService(nullptr, &service), nullptr);
    EXPECT_EQ(linker->registerService(L"", &service), nullptr);
    EXPECT_EQ(linker->registerService(L"TST_NULL", nullptr), nullptr);
    EXPECT_FALSE(qvrxServiceIsRegistered(L""));
    EXPECT_FALSE(qvrxServiceIsRegistered(L"TST_NULL"));
    EXPECT_FALSE(qvrxServiceIsRegistered(nullptr));
}

TEST(RxServices, DependentsKeepAServiceLoaded) {
    Service service;
    EXPECT_TRUE(service.unloadable());
    service.addDependency();
    service.addDependency();
    service.removeDependency();
    EXPECT_FALSE(service.unloadable());
    service.removeDependency();
    service.removeDependency();  // one too many does not go negative
    EXPECT_TRUE(service.unloadable());
    service.addDependency();
    EXPECT_FALSE(service.unloadable());
}

}  // namespace
