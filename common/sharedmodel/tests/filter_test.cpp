#include "sharedmodel/filter.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>

#include <gtest/gtest.h>
#include <testing/drawing.h>

#include <memory>
#include <string>
#include <vector>

#include "sharedmodel/altstorage.h"
#include "sharedmodel/options.h"
#include "vxdpatch.h"

namespace {

using vxdpatch::putI32;
using vxdpatch::putStr;
using vxdpatch::putU32;

void putU16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU64(std::vector<std::uint8_t>& b, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putBool(std::vector<std::uint8_t>& b, bool v) {
    b.push_back(v ? 1 : 0);
}

class FilterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        vxdpatch::registerRootClasses();
        qvrxBuildClassHierarchy();
    }
    QvDbDatabase* db() const { return m_drawing.db(); }

    // Some lines in model space to point at.
    std::vector<QvDbObjectId> addLines(int n) {
        std::vector<QvDbObjectId> ids;
        QvDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(qvdbOpenObject(space, db()->currentSpaceId(), QvDb::kForWrite), Vstr::eOk);
        for (int i = 0; i < n; ++i) {
            auto* line = new QvDbLine(QvGePoint3d(i, 0, 0), QvGePoint3d(i, 1, 0));
            QvDbObjectId id;
            EXPECT_EQ(space->appendQvDbEntity(id, line), Vstr::eOk);
            line->close();
            ids.push_back(id);
        }
        space->close();
        return ids;
    }

    // Posts a filter under key in the named-objects dictionary; the drawing owns it.
    QvDbObjectId post(std::unique_ptr<ZeFTFilter> filter, const wchar_t* key) {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(named->setAt(key, filter.get(), id), Vstr::eOk);
        filter.release()->close();
        named->close();
        return id;
    }

  private:
    vxtest::FreshDrawing m_drawing;
};

// A filter record: object base, then version, name, tab name, conditions, filtered ids and the
// fields the version adds.
struct FilterFixture {
    explicit FilterFixture(std::uint16_t v) : version(v) {}
    std::uint16_t version;
    bool conditionWord = true;
    std::vector<std::uint64_t> filteredHandles;
    std::uint32_t conditionCount = 1;
    std::uint32_t filteredCount = ~0u;  // ~0: the number of handles

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b;
        vxdpatch::putPlainObjectBase(b);
        putU16(b, version);
        putStr(b, "Beams");
        putStr(b, "Tab1");
        putU32(b, conditionCount);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(conditionCount, 4); ++i) {
            if (conditionWord)
                putU16(b, 2);
            putStr(b, "Beam");
            putStr(b, "Height");
            putStr(b, "300");
            putI32(b, 1);
            if (conditionWord) {
                putBool(b, true);
                putU32(b, static_cast<std::uint32_t>(filteredHandles.size()));
                for (std::uint64_t h : filteredHandles) putU64(b, h);
            }
        }
        putU32(b, filteredCount == ~0u ? static_cast<std::uint32_t>(filteredHandles.size())
                                       : filteredCount);
        for (std::uint64_t h : filteredHandles) putU64(b, h);
        if (version >= 2 && version <= 4)
            putBool(b, true);
        if (version >= 3 && version <= 5) {
            putU32(b, 2);
            putU64(b, 0);
            putU64(b, 0);
        }
        if (version >= 4)
            putStr(b, "de-DE");
        return b;
    }
};

TEST(PropertyDesc, EqualityCopyAndSelection) {
    CPropertyDesc a(L"Beam", L"Height", L"300");
    CPropertyDesc b(a);
    b.SetBoolOperation(CPropertyDesc::kOr);
    EXPECT_TRUE(a == b);  // the operation takes no part
    b.SetWholeObjectClass(true);
    EXPECT_TRUE(a != b);
    CPropertyDesc c(nullptr, nullptr);
    EXPECT_TRUE(c.GetObjectClassName().IsEmpty());
    EXPECT_TRUE(c.GetValue().IsEmpty());
    EXPECT_FALSE(c.IsSelection());
    EXPECT_EQ(c.GetReadVersion(), 0);
}

TEST_F(FilterTest, ConditionsAndListsAnswerAsDescribed) {
    const std::vector<QvDbObjectId> lines = addLines(4);
    ZeFTFilter filter(L"F");
    CPropertyDesc cond(L"Beam", L"Height", L"300");
    EXPECT_TRUE(filter.addProperty(cond));
    CPropertyDesc otherOp(cond);
    otherOp.SetBoolOperation(CPropertyDesc::kAndNot);
    EXPECT_FALSE(filter.addProperty(otherOp));
    EXPECT_EQ(filter.getPropertyIndex(L""), -1);
    EXPECT_EQ(filter.getPropertyIndex(nullptr), -1);
    EXPECT_EQ(filter.getPropertyIndex(L"Height"), 0);
    EXPECT_EQ(&filter.getProperty(1), &ZeFTFilter::emptyProperty());
    CPropertyDesc out;
    EXPECT_FALSE(filter.getProperty(1, out));
    EXPECT_FALSE(filter.setProperty(1, cond));
    EXPECT_EQ(filter.findProperty(otherOp), 0);

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(filter.addObjectFiltered(lines[i]));
    EXPECT_FALSE(filter.addObjectFiltered(lines[0]));
    EXPECT_FALSE(filter.addObjectFiltered(QvDbObjectId::kNull));
    EXPECT_EQ(filter.getObjectFiltered(2), lines[2]);
    EXPECT_TRUE(filter.getObjectFiltered(3).isNull());
    EXPECT_TRUE(filter.getObjectFiltered(-1).isNull());
    EXPECT_FALSE(filter.removeObjectFiltered(3));
    EXPECT_TRUE(filter.removeObjectFiltered(lines[1]));
    EXPECT_EQ(filter.getObjectFilteredIndex(lines[2]), 1);

    EXPECT_TRUE(filter.addObjectNotFiltered(lines[3]));
    EXPECT_FALSE(filter.addObjectNotFiltered(lines[3]));
    EXPECT_EQ(filter.getObjectNotFilteredIndex(lines[3]), 0);
    EXPECT_TRUE(filter.removeObjectNotFiltered(lines[3]));
    EXPECT_FALSE(filter.removeObjectNotFiltered(lines[3]));
    EXPECT_TRUE(filter.removeProperty(0));
    EXPECT_FALSE(filter.removeProperty(0));
}

// Older records from byte fixtures: version 4 skips a bool and an id list and reads the locale,
// version 3 skips the same and has no locale, version 1 has none of them.
TEST_F(FilterTest, OlderVersionsReadFromFixtures) {
    const std::vector<QvDbObjectId> lines = addLines(2);
    const std::vector<std::uint64_t> handles = {lines[0].handle().value(),
                                                lines[1].handle().value()};
    struct Case {
        std::uint16_t version;
        const wchar_t* locale;
    };
    for (const Case& c : {Case{1, L"keep"}, Case{3, L"keep"}, Case{4, L"de-DE"}, Case{5, L"de-DE"},
                          Case{6, L"de-DE"}}) {
        FilterFixture fixture{c.version};
        fixture.filteredHandles = handles;
        auto reader = vxdpatch::fileReader(fixture.bytes(), db());
        ZeFTFilter filter(L"old");
        filter.setLocale(L"keep");
        ASSERT_EQ(filter.dwgInFields(reader.get()), Vstr::eOk) << c.version;
        EXPECT_EQ(reader->bytesLeft(), 0) << c.version;
        EXPECT_EQ(filter.getReadVersion(), c.version);
        EXPECT_STREQ(filter.getName(), L"Beams");
        EXPECT_STREQ(filter.getTabName(), L"Tab1");
        EXPECT_STREQ(filter.getLocale(), c.locale) << c.version;
        ASSERT_EQ(filter.getPropertiesCount(), 1);
        const CPropertyDesc& p = filter.getProperty(0);
        EXPECT_EQ(p.GetReadVersion(), 2);
        EXPECT_TRUE(p.GetWholeObjectClass());
        EXPECT_EQ(p.GetSelectionSet().size(), 2u);
        EXPECT_EQ(p.GetBoolOperation(), CPropertyDesc::kOr);
        ASSERT_EQ(filter.getObjectFilteredCount(), 2);
        EXPECT_EQ(filter.getObjectFiltered(1), lines[1]);
    }
}

// A drawing of file version 3 filed its conditions without a version word; the version is the
// filer's drawing's, and reading makes no options object.
TEST_F(FilterTest, ConditionVersionWordFollowsTheFilersDrawing) {
    vxtest::FreshDrawing old;  // the working drawing now; it has no options
    {
        ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
        ASSERT_NE(options, nullptr);
        options->setFileVersion(3);
        options->close();
    }
    FilterFixture fixture{1};
    fixture.conditionWord = false;
    auto reader = vxdpatch::fileReader(fixture.bytes(), db());
    ZeFTFilter filter;
    ASSERT_EQ(filter.dwgInFields(reader.get()), Vstr::eOk);
    EXPECT_EQ(reader->bytesLeft(), 0);
    ASSERT_EQ(filter.getPropertiesCount(), 1);
    EXPECT_EQ(filter.getProperty(0).GetReadVersion(), 0);
    EXPECT_STREQ(filter.getProperty(0).GetValue(), L"300");
    EXPECT_FALSE(filter.getProperty(0).GetWholeObjectClass());

    // The same record read through a drawing of the current version carries the word.
    FilterFixture current{1};
    auto other = vxdpatch::fileReader(current.bytes(), old.db());
    ZeFTFilter again;
    ASSERT_EQ(again.dwgInFields(other.get()), Vstr::eOk);
    EXPECT_EQ(again.getProperty(0).GetReadVersion(), 2);
    EXPECT_TRUE(ZeFTAlternativeStorage::findInstance(old.db()).isNull());
}

// Undo and copy filers carry what the writer wrote, whatever the drawing's file version.
TEST_F(FilterTest, CopiesKeepConditionsInOldDrawings) {
    const std::vector<QvDbObjectId> lines = addLines(1);
    {
        ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForWrite, db());
        ASSERT_NE(options, nullptr);
        options->setFileVersion(2);
        options->close();
    }
    ZeFTFilter filter(L"F");
    CPropertyDesc cond(L"Beam", L"Current selection");
    cond.SetWholeObjectClass(true);
    QvDbObjectIdArray sel;
    sel.append(lines[0]);
    cond.SetSelectionSet(sel);
    ASSERT_TRUE(filter.addProperty(cond));
    std::unique_ptr<ZeFTFilter> copy(static_cast<ZeFTFilter*>(filter.clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), L"F");
    ASSERT_EQ(copy->getPropertiesCount(), 1);
    EXPECT_TRUE(copy->getProperty(0) == cond);
    QvDbObjectIdArray back;
    copy->getProperty(0).GetSelectionSet(back);
    ASSERT_EQ(back.length(), 1);
    EXPECT_EQ(back[0], lines[0]);
}

// Saved and reopened: every filed field comes back, the not-filtered list starts empty.
TEST_F(FilterTest, SurvivesSaveAndReopen) {
    const std::vector<QvDbObjectId> lines = addLines(3);
    auto filter = std::make_unique<ZeFTFilter>(L"Columns");
    filter->setTabName(L"Steel");
    filter->setLocale(L"en-GB");
    CPropertyDesc cond(L"Column", L"Profile", L"HEA200");
    cond.SetBoolOperation(CPropertyDesc::kOrNot);
    QvDbObjectIdArray sel;
    sel.append(lines[2]);
    sel.append(lines[0]);
    cond.SetSelectionSet(sel);
    ASSERT_TRUE(filter->addProperty(cond));
    ASSERT_TRUE(filter->addProperty(CPropertyDesc(L"Beam", L"Name")));
    ASSERT_TRUE(filter->addObjectFiltered(lines[1]));
    ASSERT_TRUE(filter->addObjectFiltered(lines[0]));
    ASSERT_TRUE(filter->addObjectNotFiltered(lines[2]));
    const QvDbObjectId id = post(std::move(filter), L"F");

    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbObjectId id2;
    ASSERT_EQ(again->getQvDbObjectId(id2, false, id.handle()), Vstr::eOk);
    ZeFTFilter* read = nullptr;
    ASSERT_EQ(qvdbOpenObject(read, id2, QvDb::kForRead), Vstr::eOk);
    EXPECT_STREQ(read->getName(), L"Columns");
    EXPECT_STREQ(read->getTabName(), L"Steel");
    EXPECT_STREQ(read->getLocale(), L"en-GB");
    EXPECT_EQ(read->getReadVersion(), ZeFTFilter::s_uVersion);
    ASSERT_EQ(read->getPropertiesCount(), 2);
    const CPropertyDesc& p = read->getProperty(0);
    EXPECT_STREQ(p.GetObjectClassName(), L"Column");
    EXPECT_STREQ(p.GetName(), L"Profile");
    EXPECT_STREQ(p.GetValue(), L"HEA200");
    EXPECT_EQ(p.GetBoolOperation(), CPropertyDesc::kOrNot);
    std::vector<std::uint64_t> handles;
    for (const QvDbObjectId& s : p.GetSelectionSet()) handles.push_back(s.handle().value());
    EXPECT_EQ(handles,
              (std::vector<std::uint64_t>{lines[0].handle().value(), lines[2].handle().value()}));
    EXPECT_STREQ(read->getProperty(1).GetObjectClassName(), L"Beam");
    ASSERT_EQ(read->getObjectFilteredCount(), 2);
    EXPECT_EQ(read->getObjectFiltered(0).handle(), lines[1].handle());
    EXPECT_EQ(read->getObjectFiltered(1).handle(), lines[0].handle());
    EXPECT_EQ(read->getObjectNotFilteredCount(), 0);
    read->close();
}

// A newer filter version answers 301: the object stays a proxy and is saved back unchanged.
TEST_F(FilterTest, NewerVersionSurvivesAsProxy) {
    auto filter = std::make_unique<ZeFTFilter>(L"New");
    filter->setTabName(L"Tab");
    post(std::move(filter), L"F");
    int patched = 0;
    const std::vector<std::uint8_t> file = vxdpatch::patchObjects(
        vxdpatch::encode(*db()), L"ZeFTFilter",
        [](std::vector<std::uint8_t>& bytes) {
            bytes[vxdpatch::kPlainObjectBase] = 7;
            bytes.push_back(0xAB);  // data of the newer version
        },
        &patched);
    ASSERT_EQ(patched, 1);
    std::unique_ptr<QvDbDatabase> read = vxdpatch::decode(file);
    ASSERT_NE(read, nullptr);
    const std::vector<std::uint8_t> again = vxdpatch::encode(*read);
    EXPECT_EQ(vxdpatch::filingOf(again, L"ZeFTFilter"), vxdpatch::filingOf(file, L"ZeFTFilter"));
}

// Counts the record cannot hold, and records cut short, are refused; the filter keeps its data.
TEST_F(FilterTest, TruncatedAndOversizedRecordsAreRefused) {
    struct Case {
        const char* what;
        FilterFixture fixture;
        std::size_t cut;  // bytes dropped from the end
    };
    FilterFixture hugeConditions{6};
    hugeConditions.conditionCount = 0xFFFFFFFFu;
    FilterFixture hugeIds{6};
    hugeIds.filteredCount = 0x10000000u;
    FilterFixture negativeLike{6};
    negativeLike.conditionCount = 0x80000001u;
    const Case cases[] = {
        {"condition count", hugeConditions, 0},
        {"id count", hugeIds, 0},
        {"count above the signed range", negativeLike, 0},
        {"truncated locale", FilterFixture{6}, 2},
        {"truncated in the old id list", FilterFixture{4}, 12},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.fixture.bytes();
        bytes.resize(bytes.size() - c.cut);
        auto reader = vxdpatch::fileReader(bytes, db());
        ZeFTFilter filter(L"mine");
        filter.setTabName(L"T");
        EXPECT_NE(filter.dwgInFields(reader.get()), Vstr::eOk) << c.what;
        EXPECT_STREQ(filter.getName(), L"mine") << c.what;
        EXPECT_STREQ(filter.getTabName(), L"T") << c.what;
        EXPECT_EQ(filter.getPropertiesCount(), 0) << c.what;
    }
    ZeFTFilter filter;
    EXPECT_EQ(filter.dwgInFields(nullptr), Vstr::eNoInputFiler);
    EXPECT_EQ(filter.dwgOutFields(nullptr), Vstr::eNoInputFiler);
}

struct RecordingTable : ISectionDrawTable {
    void Refresh() override {}
    void Clear() override {}
    bool IsVisible() const override { return true; }
    void ShowFilterObjects(const QvDbObjectId& filterId,
                           const QvDbObjectIdArray& objects) override {
        calls.push_back({filterId, objects});
    }
    std::vector<FilterObjectReactor::Entry> calls;
};

// The reactor keeps earlier states of changed filters and hands the newest to the browser when
// a change is undone.
TEST_F(FilterTest, ReactorRemembersStatesForUndo) {
    FilterObjectReactor* reactor = ZeFTFilter::reactor();
    reactor->reset();
    const std::vector<QvDbObjectId> lines = addLines(3);
    const QvDbObjectId id = post(std::make_unique<ZeFTFilter>(L"F"), L"F");
    EXPECT_EQ(reactor->stackSize(), 0u);  // an empty filtered list pushes nothing
    {
        ZeFTFilter* f = nullptr;
        ASSERT_EQ(qvdbOpenObject(f, id, QvDb::kForWrite), Vstr::eOk);
        ASSERT_TRUE(f->addObjectFiltered(lines[0]));
        ASSERT_TRUE(f->addObjectNotFiltered(lines[1]));
        f->close();
    }
    ASSERT_EQ(reactor->stackSize(), 1u);
    EXPECT_TRUE(reactor->top().filterId.isNull());
    ASSERT_EQ(reactor->top().objects.length(), 2);
    EXPECT_EQ(reactor->top().objects[1], lines[1]);
    EXPECT_EQ(reactor->lastFilter(), id);
    {
        ZeFTFilter* f = nullptr;
        ASSERT_EQ(qvdbOpenObject(f, id, QvDb::kForWrite), Vstr::eOk);
        ASSERT_TRUE(f->addObjectFiltered(lines[2]));
        f->close();
    }
    ASSERT_EQ(reactor->stackSize(), 2u);
    EXPECT_EQ(reactor->top().filterId, id);
    EXPECT_EQ(reactor->top().objects.length(), 1);  // the saved not-filtered list

    RecordingTable table;
    pIS = &table;
    ZeFTFilter probe(L"probe");
    reactor->modifyUndone(&probe);  // empty filtered list and two states: nothing
    EXPECT_TRUE(table.calls.empty());
    ASSERT_TRUE(probe.addObjectFiltered(lines[0]));
    reactor->modifyUndone(&probe);
    ASSERT_EQ(table.calls.size(), 1u);
    EXPECT_EQ(table.calls[0].filterId, id);
    EXPECT_EQ(reactor->stackSize(), 1u);
    pIS = nullptr;
    reactor->modifyUndone(&probe);  // without the browser nothing happens
    EXPECT_EQ(reactor->stackSize(), 1u);
    reactor->reset();
}

}  // namespace
