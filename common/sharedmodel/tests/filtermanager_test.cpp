#include "sharedmodel/filtermanager.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dxfout.h>

#include <gtest/gtest.h>
#include <testing/drawing.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sharedmodel/altstorage.h"
#include "sharedmodel/filter.h"
#include "vxdpatch.h"

namespace {

class FilterManagerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        vxdpatch::registerRootClasses();
        qvrxBuildClassHierarchy();
    }
    QvDbDatabase* db() const { return m_drawing.db(); }

    // The manager open for write for the scope.
    struct Open {
        explicit Open(QvDbDatabase* db, QvDb::OpenMode mode = QvDb::kForWrite)
            : m(ZeFTFilterManager::getInstance(mode, db)) {}
        ~Open() {
            if (m)
                m->close();
        }
        ZeFTFilterManager* operator->() const { return m; }
        ZeFTFilterManager* m;
    };

    static std::vector<std::wstring> names(const ZeFTFilterManager* m) {
        std::vector<std::wstring> out;
        for (int i = 0; i < m->getFiltersCount(); ++i) {
            ZeFTFilter* f = m->getFilter(i, QvDb::kForRead);
            EXPECT_NE(f, nullptr);
            if (f) {
                out.emplace_back(f->getName());
                f->close();
            }
        }
        return out;
    }

    QvDbObjectId addNamed(const wchar_t* name, const wchar_t* tab) {
        Open m(db());
        ZeFTFilter f(name);
        f.setTabName(tab);
        EXPECT_TRUE(m->addFilter(&f));
        return m->getFilter(name);
    }

  private:
    vxtest::FreshDrawing m_drawing;
};

TEST_F(FilterManagerTest, FirstUseMakesTheManagerWithTwoBuiltInFilters) {
    EXPECT_TRUE(ZeFTAlternativeStorage::findInstance(db()).isNull());
    const QvDbObjectId id = ZeFTFilterManager::getInstance(db());
    ASSERT_FALSE(id.isNull());
    {
        Open m(db(), QvDb::kForRead);
        ASSERT_NE(m.m, nullptr);
        EXPECT_EQ(m.m->objectId(), id);
        EXPECT_EQ(names(m.m),
                  (std::vector<std::wstring>{L"Current selection", L"Hide current selection"}));
    }
    ZeFTAlternativeStorage* storage = ZeFTAlternativeStorage::getInstance(QvDb::kForRead, db());
    ASSERT_NE(storage, nullptr);
    QvDbObjectId stored;
    EXPECT_EQ(storage->getAt(ZeFTFilterManager::kKey, stored), Vstr::eOk);
    storage->close();
    EXPECT_EQ(stored, id);
    EXPECT_EQ(ZeFTFilterManager::getInstance(db()), id);  // nothing new the second time

    {
        Open m(db());
        EXPECT_TRUE(m->removeFilter(m->getFilterIndex(L"Current selection")));
        EXPECT_EQ(m->getFiltersCount(), 1);
        EXPECT_FALSE(m->removeFilter(5));
    }
    Open again(db(), QvDb::kForRead);
    EXPECT_EQ(again->getFiltersCount(), 2);
    EXPECT_FALSE(again->getFilter(L"Current selection").isNull());
}

TEST_F(FilterManagerTest, AddingCopiesAndRefusesTakenNames) {
    ZeFTFilter mine(L"Beams");
    mine.setTabName(L"Steel");
    {
        Open m(db());
        EXPECT_TRUE(m->addFilter(&mine));
        ZeFTFilter other(L"Beams");
        other.setTabName(L"Other");
        EXPECT_FALSE(m->addFilter(&other));
        ZeFTFilter unnamed;
        EXPECT_FALSE(m->addFilter(&unnamed));
        EXPECT_FALSE(m->addFilter(nullptr));
    }
    Open m(db(), QvDb::kForRead);
    ZeFTFilter* stored = m->getFilter(L"Beams", QvDb::kForRead);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->getTabName(), L"Steel");
    EXPECT_NE(stored, &mine);
    stored->close();
    EXPECT_EQ(m->getFilterIndex(L"Beams"), 0);
    EXPECT_EQ(m->getFilterIndex(L""), -1);
    EXPECT_EQ(m->getFilterIndex(L"none"), -1);
    EXPECT_TRUE(m->getFilter(L"").isNull());
    EXPECT_TRUE(m->getFilter(-1).isNull());
    EXPECT_EQ(m->getFilter(7, QvDb::kForRead), nullptr);
    EXPECT_EQ(m->getFilterIndex(m->getFilter(2)), 2);
}

TEST_F(FilterManagerTest, ActiveFiltersAndTabs) {
    const QvDbObjectId a = addNamed(L"A", L"Tab1");
    const QvDbObjectId b = addNamed(L"B", L"Tab1");
    const QvDbObjectId c = addNamed(L"C", L"Tab2");
    Open m(db(), QvDb::kForRead);
    EXPECT_FALSE(m->setActiveFilter(L"", a));
    EXPECT_TRUE(m->setActiveFilter(L"Tab1", a));
    EXPECT_TRUE(m->setActiveFilter(L"Tab1", a));
    EXPECT_EQ(m->getAcitveFilterCount(), 1);
    EXPECT_TRUE(m->setActiveFilter(L"Tab1", b));
    EXPECT_EQ(m->getAcitveFilterCount(), 1);
    EXPECT_EQ(m->getActiveFilter(L"Tab1"), b);
    EXPECT_TRUE(m->getActiveFilter(L"Tab9").isNull());
    EXPECT_TRUE(m.m->isReadEnabled() && !m.m->isWriteEnabled());  // back to read

    QvDbObjectIdArray ids;
    ids.append(b);
    m->getFiltersIdByTabName(L"Tab1", ids);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[1], a);
    m->getFiltersIdByTabName(L"", ids);
    EXPECT_EQ(ids.length(), 2);
    (void)c;
}

// Places follow the names in the host's dictionary: a swap is refused and every name still
// finds its own filter.
TEST_F(FilterManagerTest, SwapIsRefusedAndChangesNothing) {
    const QvDbObjectId a = addNamed(L"A", L"TabA");
    const QvDbObjectId b = addNamed(L"B", L"TabB");
    Open m(db());
    const int ia = m->getFilterIndex(a);
    EXPECT_FALSE(m->swapFilters(a, b));
    EXPECT_EQ(m->getFilterIndex(a), ia);
    EXPECT_EQ(m->getFilter(L"A"), a);
    EXPECT_EQ(m->getFilter(L"B"), b);
    ZeFTFilter* fa = nullptr;
    ASSERT_EQ(qvdbOpenObject(fa, a, QvDb::kForRead), Vstr::eOk);
    EXPECT_STREQ(fa->getName(), L"A");
    EXPECT_STREQ(fa->getTabName(), L"TabA");
    fa->close();
}

// Saved and reopened: filters, their order and the active-filter records come back.
TEST_F(FilterManagerTest, SurvivesSaveAndReopen) {
    const QvDbObjectId a = addNamed(L"A", L"Tab1");
    addNamed(L"B", L"Tab2");
    {
        Open m(db());
        ASSERT_TRUE(m->setActiveFilter(L"Tab1", a));
        ASSERT_TRUE(m->setActiveFilter(L"Tab2", m->getFilter(L"B")));
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeFTFilterManager* m = ZeFTFilterManager::getInstance(QvDb::kForRead, again.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(names(m), (std::vector<std::wstring>{L"A", L"B", L"Current selection",
                                                   L"Hide current selection"}));
    EXPECT_EQ(m->getReadVersion(), ZeFTFilterManager::s_uVersion);
    EXPECT_EQ(m->getAcitveFilterCount(), 2);
    EXPECT_EQ(m->getActiveFilter(L"Tab1").handle(), a.handle());
    EXPECT_EQ(m->getActiveFilter(L"Tab2"), m->getFilter(L"B"));
    QvDbObjectIdArray tab2;
    m->getFiltersIdByTabName(L"Tab2", tab2);
    EXPECT_EQ(tab2.length(), 1);
    m->close();

    // The DXF export lists the manager and its filters.
    std::vector<QvDxfGroup> groups;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutGroups(db(), groups, &message), Vstr::eOk)
        << std::string(message.begin(), message.end());
    const auto has = [&](int code, const wchar_t* text) {
        return std::any_of(groups.begin(), groups.end(),
                           [&](const QvDxfGroup& g) { return g.code == code && g.text == text; });
    };
    EXPECT_TRUE(has(0, L"ZEFTFILTERMANAGER"));
    EXPECT_TRUE(has(0, L"ZEFTFILTER"));
    EXPECT_TRUE(has(3, L"Hide current selection"));
}

// A newer manager version answers 301 and is saved back unchanged; a count the record cannot
// hold is refused.
TEST_F(FilterManagerTest, NewerAndOversizedRecords) {
    const QvDbObjectId a = addNamed(L"A", L"Tab1");
    {
        Open m(db());
        ASSERT_TRUE(m->setActiveFilter(L"Tab1", a));
    }
    const std::vector<std::uint8_t> file = vxdpatch::encode(*db());
    const std::vector<std::uint8_t> filing = vxdpatch::filingOf(file, L"ZeFTFilterManager");
    ASSERT_FALSE(filing.empty());
    // The version follows the dictionary's data: find it from the end (version, count, id, tab).
    const std::size_t versionAt = filing.size() - (2 + 4 + 8 + 4 + 4);
    ASSERT_EQ(filing[versionAt], 1);

    const std::vector<std::uint8_t> newer = vxdpatch::patchObjects(
        file, L"ZeFTFilterManager", [&](std::vector<std::uint8_t>& b) { b[versionAt] = 2; });
    std::unique_ptr<QvDbDatabase> read = vxdpatch::decode(newer);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(vxdpatch::filingOf(vxdpatch::encode(*read), L"ZeFTFilterManager"),
              vxdpatch::filingOf(newer, L"ZeFTFilterManager"));
    EXPECT_EQ(ZeFTFilterManager::getInstance(QvDb::kForRead, read.get()), nullptr);

    const std::vector<std::uint8_t> huge =
        vxdpatch::patchObjects(file, L"ZeFTFilterManager", [&](std::vector<std::uint8_t>& b) {
            for (int i = 0; i < 4; ++i) b[versionAt + 2 + i] = 0xFF;
        });
    Vstr::ErrorStatus status = Vstr::eOk;
    EXPECT_EQ(vxdpatch::decode(huge, &status, true), nullptr);
    EXPECT_NE(status, Vstr::eOk);
}

}  // namespace
