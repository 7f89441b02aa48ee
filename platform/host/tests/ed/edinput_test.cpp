// Prompts answered from the input queue: what each kind of request takes, refuses and returns.

#include <qvhost/dbdict.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/edinput.h>
#include <qvhost/qvut.h>

#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers for one test, in a queue of their own; the command line is kept quiet.
class InputTest : public ::testing::Test {
  protected:
    void push(std::initializer_list<const wchar_t*> answers) {
        for (const wchar_t* a : answers) m_input.queue().push(std::wstring(a));
    }
    QvEdInputQueue& queue() { return m_input.queue(); }

  private:
    QvCommandLineCapture m_quiet;
    QvEdScriptedInput m_input;
};

// ---- points ----

struct PointCase {
    const wchar_t* answer;
    int result;
    QvGePoint3d point;
};

class PointAnswers : public InputTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointAnswers, GiveThePointOrRefuse) {
    const PointCase& c = GetParam();
    push({c.answer});
    const QvGePoint3d base(10, 10, 10);
    QvGePoint3d point(-99, -99, -99);
    EXPECT_EQ(qvedGetPoint(&base, L"\nPoint: ", point), c.result);
    if (c.result == RTNORM) {
        EXPECT_DOUBLE_EQ(point.x, c.point.x);
        EXPECT_DOUBLE_EQ(point.y, c.point.y);
        EXPECT_DOUBLE_EQ(point.z, c.point.z);
    } else {
        EXPECT_DOUBLE_EQ(point.x, -99) << "a refused answer leaves the result alone";
    }
    EXPECT_EQ(queue().failed(), c.result == RTCAN);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PointAnswers,
    ::testing::Values(PointCase{L"1,2", RTNORM, {1, 2, 0}}, PointCase{L"1,2,3", RTNORM, {1, 2, 3}},
                      PointCase{L"-1.5,2e1,0.25", RTNORM, {-1.5, 20, 0.25}},
                      PointCase{L"@1,-2", RTNORM, {11, 8, 10}},
                      PointCase{L"@1,1,1", RTNORM, {11, 11, 11}}, PointCase{L"", RTNONE, {}},
                      PointCase{L"abc", RTCAN, {}}, PointCase{L"1", RTCAN, {}},
                      PointCase{L"1,2,3,4", RTCAN, {}}, PointCase{L"1,,2", RTCAN, {}},
                      PointCase{L"inf,0", RTCAN, {}}, PointCase{L"0x10,0", RTCAN, {}},
                      PointCase{L"1e999,0", RTCAN, {}}));

TEST_F(InputTest, PointAsDoublesAndRelativeToTheLastPoint) {
    push({L"3,4,5", L"@1,1"});
    double p[3] = {0, 0, 0};
    ASSERT_EQ(qvedGetPoint(static_cast<const double*>(nullptr), L"", p), RTNORM);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[2], 5);
    ASSERT_EQ(qvedGetPoint(static_cast<const double*>(nullptr), L"", p), RTNORM);
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[2], 5);
}

// ---- numbers ----

struct NumberCase {
    int flags;
    const wchar_t* answer;
    int result;
    double value;
};

class IntegerAnswers : public InputTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(IntegerAnswers, FollowTheFlags) {
    const NumberCase& c = GetParam();
    push({c.answer});
    int value = -12345;
    qvedInitGet(c.flags, nullptr);
    EXPECT_EQ(qvedGetInt(L"\nCount: ", &value), c.result)
        << "answer '" << qvutToUtf8(c.answer) << "'";
    EXPECT_EQ(value, c.result == RTNORM ? static_cast<int>(c.value) : -12345);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerAnswers,
    ::testing::Values(NumberCase{0, L"42", RTNORM, 42}, NumberCase{0, L"-7", RTNORM, -7},
                      NumberCase{0, L"+3", RTNORM, 3}, NumberCase{0, L"", RTNONE, 0},
                      NumberCase{0, L"1.5", RTCAN, 0}, NumberCase{0, L"12abc", RTCAN, 0},
                      NumberCase{0, L"99999999999", RTCAN, 0},
                      NumberCase{QVED_RSG_NONULL, L"", RTCAN, 0},
                      NumberCase{QVED_RSG_NONEG, L"-1", RTCAN, 0},
                      NumberCase{QVED_RSG_NONEG, L"0", RTNORM, 0},
                      NumberCase{QVED_RSG_NOZERO, L"0", RTCAN, 0},
                      NumberCase{QVED_RSG_NOZERO | QVED_RSG_NONEG, L"5", RTNORM, 5}));

class RealAnswers : public InputTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RealAnswers, FollowTheFlags) {
    const NumberCase& c = GetParam();
    push({c.answer});
    double value = -12345;
    qvedInitGet(c.flags, nullptr);
    EXPECT_EQ(qvedGetReal(L"\nLength: ", &value), c.result);
    EXPECT_DOUBLE_EQ(value, c.result == RTNORM ? c.value : -12345);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RealAnswers,
    ::testing::Values(NumberCase{0, L"2.5", RTNORM, 2.5}, NumberCase{0, L"1e3", RTNORM, 1000},
                      NumberCase{0, L"-0.125", RTNORM, -0.125}, NumberCase{0, L"7", RTNORM, 7},
                      NumberCase{0, L"", RTNONE, 0}, NumberCase{0, L"abc", RTCAN, 0},
                      NumberCase{0, L"nan", RTCAN, 0}, NumberCase{0, L"1,2", RTCAN, 0},
                      NumberCase{QVED_RSG_NONEG, L"-0.5", RTCAN, 0},
                      NumberCase{QVED_RSG_NOZERO, L"0.0", RTCAN, 0}));

// ---- keywords ----

struct KeywordCase {
    const wchar_t* keywords;
    int flags;
    const wchar_t* answer;
    int result;
    const wchar_t* text;  // what the request hands back
};

class KeywordAnswers : public InputTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordAnswers, MatchAbbreviationsAndGlobalNames) {
    const KeywordCase& c = GetParam();
    push({c.answer});
    std::wstring text = L"(untouched)";
    qvedInitGet(c.flags, c.keywords);
    EXPECT_EQ(qvedGetKword(L"\nChoice: ", text), c.result)
        << "answer '" << qvutToUtf8(c.answer) << "'";
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KeywordAnswers,
    ::testing::Values(KeywordCase{L"Keep Replace", 0, L"k", RTNORM, L"Keep"},
                      KeywordCase{L"Keep Replace", 0, L"REPLACE", RTNORM, L"Replace"},
                      KeywordCase{L"Keep Replace", 0, L"Rep", RTNORM, L"Replace"},
                      KeywordCase{L"Keep Replace", 0, L"x", RTCAN, L"(untouched)"},
                      KeywordCase{L"Keep Replace", 0, L"Replaced", RTCAN, L"(untouched)"},
                      KeywordCase{L"Keep Replace", 0, L"", RTNONE, L"(untouched)"},
                      KeywordCase{L"Keep Replace", QVED_RSG_NONULL, L"", RTCAN, L"(untouched)"},
                      KeywordCase{L"eXit Undo", 0, L"x", RTNORM, L"eXit"},
                      KeywordCase{L"eXit Undo", 0, L"ex", RTNORM, L"eXit"},
                      KeywordCase{L"eXit Undo", 0, L"e", RTCAN, L"(untouched)"},
                      KeywordCase{L"byWindow byObject", 0, L"o", RTNORM, L"byObject"},
                      KeywordCase{L"yes no", 0, L"y", RTCAN, L"(untouched)"},
                      KeywordCase{L"yes no", 0, L"no", RTNORM, L"no"},
                      KeywordCase{L"Ja Nein _ Yes No", 0, L"ja", RTNORM, L"Yes"},
                      KeywordCase{L"Ja Nein _ Yes No", 0, L"_No", RTNORM, L"No"},
                      KeywordCase{L"Ja Nein _ Yes No", 0, L"Yes", RTCAN, L"(untouched)"},
                      KeywordCase{L"Value Total", QVED_RSG_OTHER, L"anything", RTNORM, L"anything"},
                      KeywordCase{L"Value Total", QVED_RSG_OTHER, L"v", RTNORM, L"Value"},
                      KeywordCase{nullptr, 0, L"word", RTCAN, L"(untouched)"}));

TEST_F(InputTest, KeywordsHoldForOneRequestOnly) {
    push({L"keep", L"keep"});
    std::wstring text;
    qvedInitGet(0, L"Keep");
    ASSERT_EQ(qvedGetKword(L"", text), RTNORM);
    EXPECT_EQ(qvedGetKword(L"", text), RTCAN);
    EXPECT_TRUE(queue().failed());
}

TEST_F(InputTest, OtherRequestsAnswerKeywordsWithRtkword) {
    push({L"u", L"hello", L"u"});
    QvGePoint3d p;
    std::wstring input;
    qvedInitGet(0, L"Undo");
    ASSERT_EQ(qvedGetPoint(nullptr, L"", p), RTKWORD);
    ASSERT_EQ(qvedGetInput(input), RTNORM);
    EXPECT_EQ(input, L"Undo");

    int n = 0;
    qvedInitGet(QVED_RSG_OTHER, L"Undo");
    ASSERT_EQ(qvedGetInt(L"", &n), RTKWORD);
    ASSERT_EQ(qvedGetInput(input), RTNORM);
    EXPECT_EQ(input, L"hello");

    // Without keywords the same answer is not a number.
    double d = 0;
    EXPECT_EQ(qvedGetReal(L"", &d), RTCAN);
    EXPECT_EQ(queue().failure(), L"'u' is not a number");
}

// ---- texts ----

TEST_F(InputTest, StringsTakeAWordOrTheRestOfTheirLine) {
    QvEdAnswer first{L"Main", L"Main beam  1", L"s.scr", 3, 3, 0};
    QvEdAnswer second{L"beam", L"beam  1", L"s.scr", 3, 3, 0};
    QvEdAnswer third{L"1", L"1", L"s.scr", 3, 3, 0};
    QvEdAnswer next{L"word", L"word", L"s.scr", 4, 4, 0};
    for (const QvEdAnswer& a : {first, second, third, next, first, second, third}) queue().push(a);
    std::wstring text;
    ASSERT_EQ(qvedGetString(1, L"\nName: ", text), RTNORM);
    EXPECT_EQ(text, L"Main beam  1");
    ASSERT_EQ(qvedGetString(0, L"\nWord: ", text), RTNORM) << "the line's other answers went";
    EXPECT_EQ(text, L"word");
    ASSERT_EQ(qvedGetString(0, L"\nWord: ", text), RTNORM);
    EXPECT_EQ(text, L"Main");
    EXPECT_EQ(queue().size(), 2u);
}

TEST_F(InputTest, EmptyStringIsANormalAnswerUnlessRefused) {
    push({L"", L""});
    std::wstring text = L"x";
    EXPECT_EQ(qvedGetString(0, L"", text), RTNORM);
    EXPECT_EQ(text, L"");
    qvedInitGet(QVED_RSG_NONULL, nullptr);
    EXPECT_EQ(qvedGetString(0, L"", text), RTCAN);
}

TEST_F(InputTest, TextsLongerThanTheBufferAreRefusedNotCut) {
    const std::wstring longest(kQvedMaxInput, L'a');
    const std::wstring tooLong(kQvedMaxInput + 1, L'a');
    push({longest.c_str(), tooLong.c_str()});
    wchar_t buffer[kQvedMaxInput + 1];
    ASSERT_EQ(qvedGetString(0, L"", buffer), RTNORM);
    EXPECT_EQ(std::wstring(buffer), longest);
    EXPECT_EQ(qvedGetString(0, L"", buffer), RTCAN);
    EXPECT_EQ(std::wstring(buffer), longest);

    queue().clearFailure();
    push({L"abcd", L"abc"});
    wchar_t small[4] = L"zz";
    EXPECT_EQ(qvedGetString(0, L"", small, 4), RTCAN);
    EXPECT_EQ(std::wstring(small), L"zz");
    queue().clearFailure();
    push({L"abc"});
    ASSERT_EQ(qvedGetString(0, L"", small, 4), RTNORM);
    EXPECT_EQ(std::wstring(small), L"abc");
}

// ---- the queue ----

TEST_F(InputTest, AnEmptyQueueCancelsWithoutAFault) {
    QvGePoint3d p;
    EXPECT_EQ(qvedGetPoint(nullptr, L"", p), RTCAN);
    std::wstring text;
    EXPECT_EQ(qvedGetKword(L"", text), RTCAN);
    EXPECT_FALSE(queue().failed());
}

TEST_F(InputTest, ARefusalIsKeptWithItsAnswerAndDropsTheRest) {
    queue().push(QvEdAnswer{L"abc", L"abc", L"job.scr", 7, 7, 0});
    push({L"1,2", L"3,4"});
    QvGePoint3d p;
    EXPECT_EQ(qvedGetPoint(nullptr, L"", p), RTCAN);
    EXPECT_TRUE(queue().empty());
    ASSERT_TRUE(queue().failed());
    EXPECT_EQ(queue().failure(), L"'abc' is not a point");
    EXPECT_EQ(queue().failedAnswer().line, 7);
    EXPECT_EQ(queue().failedAnswer().source, L"job.scr");
}

TEST_F(InputTest, ScopesNestAndRestoreTheOuterQueue) {
    push({L"outer"});
    {
        QvEdScriptedInput inner;
        EXPECT_EQ(qvedInputQueue(), &inner.queue());
        std::wstring text;
        EXPECT_EQ(qvedGetString(0, L"", text), RTCAN) << "the inner queue starts empty";
    }
    std::wstring text;
    ASSERT_EQ(qvedGetString(0, L"", text), RTNORM);
    EXPECT_EQ(text, L"outer");
}

TEST_F(InputTest, PromptAndAnswerAppearOnTheCommandLine) {
    push({L"1,2"});
    QvCommandLineCapture out;
    QvGePoint3d p;
    ASSERT_EQ(qvedGetPoint(nullptr, L"\nBase point: ", p), RTNORM);
    EXPECT_EQ(out.text(), L"\nBase point: 1,2");
}

TEST_F(InputTest, NullResultPointersAreRejected) {
    push({L"1"});
    EXPECT_EQ(qvedGetInt(L"", nullptr), RTREJ);
    EXPECT_EQ(qvedGetReal(L"", nullptr), RTREJ);
    EXPECT_EQ(queue().size(), 1u) << "a rejected request reads nothing";
}

// ---- entities ----

class EdTestEntity : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(EdTestEntity);
};
QVRX_CONS_DEFINE_MEMBERS(EdTestEntity, QvDbEntity, 27, 50, 0, L"EDTESTENTITY", L"edtest|Vantix")

class EntityInputTest : public InputTest {
  protected:
    void SetUp() override {
        EdTestEntity::rxInit();
        qvrxBuildClassHierarchy();
    }

    QvDbObjectId append() {
        QvDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(qvdbOpenObject(space, m_drawing->modelSpaceId(), QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        auto* e = new EdTestEntity();
        EXPECT_EQ(space->appendQvDbEntity(id, e), Vstr::eOk);
        e->close();
        space->close();
        return id;
    }

    std::wstring hashOf(QvDbObjectId id) { return L"#" + id.handle().ascii(); }

    vxtest::FreshDrawing m_drawing;
};

TEST_F(EntityInputTest, ByHandleAndLast) {
    const QvDbObjectId first = append();
    const QvDbObjectId second = append();
    const std::wstring h = hashOf(first);
    push({h.c_str(), L"LAST"});
    QvDbObjectId id;
    QvGePoint3d pick;
    ASSERT_EQ(qvedEntSel(L"\nSelect: ", id, pick), RTNORM);
    EXPECT_EQ(id, first);
    ASSERT_EQ(qvedEntSel(L"\nSelect: ", id, pick), RTNORM);
    EXPECT_EQ(id, second);
}

TEST_F(EntityInputTest, RefusesWhatIsNoLiveEntity) {
    const QvDbObjectId entity = append();
    QvDbObject* object = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(object, entity, QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(object->erase(), Vstr::eOk);
    object->close();

    const std::wstring erased = hashOf(entity);
    const std::wstring dictionary = hashOf(m_drawing->getNamedObjectsDictionaryId());
    const struct {
        std::wstring answer;
        std::wstring reason;
    } cases[] = {
        {erased, erased + L" is erased or cannot be read"},
        {dictionary, dictionary + L" is not an entity"},
        {L"#FFFFF", L"#FFFFF is not an object of the drawing"},
        {L"last", L"there is no last entity"},
        {L"#XYZ", L"'#XYZ' is not an entity (#handle or last)"},
    };
    for (const auto& c : cases) {
        queue().clearFailure();
        push({c.answer.c_str()});
        QvDbObjectId id;
        QvGePoint3d pick;
        EXPECT_EQ(qvedEntSel(L"", id, pick), RTCAN) << qvutToUtf8(c.answer);
        EXPECT_EQ(queue().failure(), c.reason);
        EXPECT_TRUE(id.isNull());
    }
}

TEST_F(EntityInputTest, APointFindsNothingAndEnterIsNone) {
    append();
    push({L"1,2", L""});
    QvDbObjectId id;
    QvGePoint3d pick;
    EXPECT_EQ(qvedEntSel(L"", id, pick), RTERROR);
    EXPECT_EQ(qvedEntSel(L"", id, pick), RTNONE);
    EXPECT_FALSE(queue().failed());
}

}  // namespace
