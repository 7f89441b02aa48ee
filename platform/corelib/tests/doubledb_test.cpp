// The two-drawing scope and the translation of linetype ids from one drawing into the other.

#include <corelib/coreapi.h>
#include <corelib/doubledbscope.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(ZeftDoubleDbScope, ReportsTheInnermostLiveScope) {
    QvDbDatabase a(false), b(false), c(false);
    QvDbDatabase* first = &a;
    QvDbDatabase* second = &a;
    EXPECT_FALSE(ZeftDoubleDbScope::getStat(first, second));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    {
        auto outer = std::make_unique<ZeftDoubleDbScope>(&a, &b);
        ASSERT_TRUE(ZeftDoubleDbScope::getStat(first, second));
        EXPECT_EQ(first, &a);
        EXPECT_EQ(second, &b);
        {
            ZeftDoubleDbScope inner(&c, &a);
            ASSERT_TRUE(ZeftDoubleDbScope::getStat(first, second));
            EXPECT_EQ(first, &c);
            EXPECT_EQ(second, &a);
            // The outer scope ends first: the inner one stays in force.
            outer.reset();
            ASSERT_TRUE(ZeftDoubleDbScope::getStat(first, second));
            EXPECT_EQ(first, &c);
            EXPECT_EQ(second, &a);
        }
        EXPECT_FALSE(ZeftDoubleDbScope::getStat(first, second));
        EXPECT_EQ(first, nullptr);
    }
}

class EqualLinetypeTest : public ::testing::Test {
  protected:
    static QvDbObjectId AddLinetype(QvDbDatabase& db, const wchar_t* name) {
        QvDbObjectPointer<QvDbLinetypeTable> table(db.getLinetypeTableId(), QvDb::kForWrite);
        EXPECT_EQ(table.openStatus(), Vstr::eOk);
        auto* record = new QvDbLinetypeTableRecord();
        EXPECT_EQ(record->setName(name), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(table->add(id, record), Vstr::eOk);
        EXPECT_EQ(record->close(), Vstr::eOk);
        return id;
    }

    static QvDbObjectId Linetype(QvDbDatabase& db, const wchar_t* name) {
        QvDbObjectPointer<QvDbLinetypeTable> table(db.getLinetypeTableId(), QvDb::kForRead);
        QvDbObjectId id;
        EXPECT_EQ(table->getAt(name, id), Vstr::eOk) << "no linetype in the test drawing";
        return id;
    }

    QvDbDatabase first;
    QvDbDatabase second;
    QvDbDatabase third;
};

struct EqualCase {
    const char* what;
    // The id given: a linetype of this name in the drawing named by `from` ("first",
    // "second", "third"); empty for the null id; "layer" for the first drawing's layer "0".
    const wchar_t* name;
    const char* from;
    bool noFirst;
    bool noSecond;
    Vstr::ErrorStatus status;
    // The linetype of the second drawing expected back; null for the null id.
    const wchar_t* expected;
};

class EqualLinetypeCaseTest : public EqualLinetypeTest,
                              public ::testing::WithParamInterface<EqualCase> {};

TEST_P(EqualLinetypeCaseTest, Translates) {
    const EqualCase& c = GetParam();
    AddLinetype(first, L"DASHED");
    AddLinetype(first, L"Hidden");
    AddLinetype(second, L"Dashed");
    AddLinetype(third, L"Dashed");

    QvDbObjectId id;
    const std::string from = c.from;
    if (from == "layer") {
        QvDbObjectPointer<QvDbLayerTable> layers(first.getLayerTableId(), QvDb::kForRead);
        ASSERT_EQ(layers->getAt(L"0", id), Vstr::eOk);
    } else if (*c.name) {
        QvDbDatabase& db = from == "first" ? first : from == "second" ? second : third;
        id = Linetype(db, c.name);
    }
    QvDbObjectId result = Linetype(first, L"Continuous");  // overwritten in every case
    EXPECT_EQ(ZeFTCoreAPI::GetEqualLinetypeId(c.noFirst ? nullptr : &first, id,
                                              c.noSecond ? nullptr : &second, &result),
              c.status)
        << c.what;
    const QvDbObjectId expected = c.expected ? Linetype(second, c.expected) : QvDbObjectId();
    EXPECT_EQ(result, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EqualLinetypeCaseTest,
    ::testing::Values(
        EqualCase{"same name, other case", L"DASHED", "first", false, false, Vstr::eOk, L"Dashed"},
        EqualCase{"standard linetype", L"ByLayer", "first", false, false, Vstr::eOk, L"ByLayer"},
        EqualCase{"standard, other case", L"continuous", "first", false, false, Vstr::eOk,
                  L"Continuous"},
        EqualCase{"no first drawing: any source", L"DASHED", "first", true, false, Vstr::eOk,
                  L"Dashed"},
        EqualCase{"already of the second drawing", L"Dashed", "second", false, false, Vstr::eOk,
                  L"Dashed"},
        EqualCase{"null id", L"", "first", false, false, Vstr::eOk, nullptr},
        EqualCase{"missing in the second drawing", L"Hidden", "first", false, false,
                  Vstr::eKeyNotFound, nullptr},
        EqualCase{"id of a third drawing", L"Dashed", "third", false, false, Vstr::eInvalidInput,
                  nullptr},
        EqualCase{"no second drawing", L"DASHED", "first", false, true, Vstr::eNoDatabase, nullptr},
        EqualCase{"not a linetype", L"", "layer", false, false, Vstr::eNotThatKindOfClass,
                  nullptr}));

TEST_F(EqualLinetypeTest, ErasedOrMissingResultAndInPlaceUse) {
    QvDbObjectId dashed = AddLinetype(first, L"Dashed");
    const QvDbObjectId target = AddLinetype(second, L"Dashed");
    EXPECT_EQ(ZeFTCoreAPI::GetEqualLinetypeId(&first, dashed, &second, nullptr), Vstr::eNullPtr);

    // The id is replaced in place, as readers of stored settings do.
    QvDbObjectId id = dashed;
    EXPECT_EQ(ZeFTCoreAPI::GetEqualLinetypeId(&first, id, &second, &id), Vstr::eOk);
    EXPECT_EQ(id, target);

    {
        QvDbObjectPointer<QvDbLinetypeTableRecord> record(dashed, QvDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Vstr::eOk);
        ASSERT_EQ(record->erase(), Vstr::eOk);
    }
    id = dashed;
    EXPECT_EQ(ZeFTCoreAPI::GetEqualLinetypeId(&first, id, &second, &id), Vstr::eWasErased);
    EXPECT_TRUE(id.isNull());
}

TEST_F(EqualLinetypeTest, TranslationRunsOnlyInsideAScopeOfTwoDrawings) {
    const QvDbObjectId dashed = AddLinetype(first, L"Dashed");
    const QvDbObjectId target = AddLinetype(second, L"Dashed");
    // What a reader of stored settings does with each linetype id it read.
    auto translate = [](QvDbObjectId id) {
        QvDbDatabase* from = nullptr;
        QvDbDatabase* to = nullptr;
        (void)ZeftDoubleDbScope::getStat(from, to);
        if (from != to)
            (void)ZeFTCoreAPI::GetEqualLinetypeId(from, id, to, &id);
        return id;
    };
    EXPECT_EQ(translate(dashed), dashed);
    {
        ZeftDoubleDbScope scope(&first, &second);
        EXPECT_EQ(translate(dashed), target);
    }
    {
        ZeftDoubleDbScope same(&first, &first);
        EXPECT_EQ(translate(dashed), dashed);
    }
}

}  // namespace
