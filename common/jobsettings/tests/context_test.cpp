#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>

#include <memory>
#include <vector>

#include "jobsettings/context.h"

namespace {

// Each test starts without a working drawing and leaves none behind.
class ContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = qvdbHostApplicationServices()->workingDatabase();
        qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    void TearDown() override { qvdbHostApplicationServices()->setWorkingDatabase(m_previous); }

    static ZEFTCONTEXT_TYPE Query(QvDbDatabase* db = nullptr) {
        return ZEFTContext(db).GetContext();
    }

    // Pops the stack kept for the case without a drawing once, through a context that pushed on
    // a drawing that is gone by the time it closes.
    static void PopStackWithoutDrawing() {
        QvDbDatabase scratch;
        std::unique_ptr<ZEFTContext> context;
        {
            QvDbWorkingDatabaseScope working(&scratch);
            context = std::make_unique<ZEFTContext>(ZEFTCONTEXT_REINF, nullptr);
        }
        context.reset();
    }

  private:
    QvDbDatabase* m_previous = nullptr;
};

TEST_F(ContextTest, NestedContextsAnswerTheInnermostThenUnwind) {
    QvDbDatabase db;
    struct Step {
        std::vector<ZEFTCONTEXT_TYPE> open;
        ZEFTCONTEXT_TYPE expected;
    };
    const Step steps[] = {
        {{}, ZEFTCONTEXT_REINF},
        {{ZEFTCONTEXT_FORMWORK}, ZEFTCONTEXT_FORMWORK},
        {{ZEFTCONTEXT_FORMWORK, ZEFTCONTEXT_STEEL}, ZEFTCONTEXT_STEEL},
        {{ZEFTCONTEXT_COMMON, ZEFTCONTEXT_STEEL, ZEFTCONTEXT_REINF}, ZEFTCONTEXT_REINF},
    };
    for (const Step& step : steps) {
        std::vector<std::unique_ptr<ZEFTContext>> scopes;
        for (ZEFTCONTEXT_TYPE type : step.open) {
            scopes.push_back(std::make_unique<ZEFTContext>(type, &db));
        }
        EXPECT_EQ(Query(&db), step.expected);
        // Unwind last in, first out; each level shows the one below it.
        while (!scopes.empty()) {
            scopes.pop_back();
            const ZEFTCONTEXT_TYPE below =
                scopes.empty() ? ZEFTCONTEXT_REINF : step.open[scopes.size() - 1];
            EXPECT_EQ(Query(&db), below);
        }
    }
}

TEST_F(ContextTest, DrawingsHaveSeparateStacks) {
    QvDbDatabase a;
    QvDbDatabase b;
    ZEFTContext steel(ZEFTCONTEXT_STEEL, &a);
    EXPECT_EQ(Query(&a), ZEFTCONTEXT_STEEL);
    EXPECT_EQ(Query(&b), ZEFTCONTEXT_REINF);
    {
        ZEFTContext formwork(ZEFTCONTEXT_FORMWORK, &b);
        EXPECT_EQ(Query(&a), ZEFTCONTEXT_STEEL);
        EXPECT_EQ(Query(&b), ZEFTCONTEXT_FORMWORK);
    }
    EXPECT_EQ(Query(&b), ZEFTCONTEXT_REINF);
}

TEST_F(ContextTest, QueryContextPushesAndPopsNothing) {
    QvDbDatabase db;
    ZEFTContext steel(ZEFTCONTEXT_STEEL, &db);
    { ZEFTContext query(&db); }
    { ZEFTContext query; }
    EXPECT_EQ(Query(&db), ZEFTCONTEXT_STEEL);
}

TEST_F(ContextTest, NullDatabaseFollowsTheWorkingDrawing) {
    QvDbDatabase db;
    QvDbWorkingDatabaseScope working(&db);
    ZEFTContext steel(ZEFTCONTEXT_STEEL, nullptr);
    EXPECT_EQ(Query(&db), ZEFTCONTEXT_STEEL);
    EXPECT_EQ(Query(), ZEFTCONTEXT_STEEL);
}

TEST_F(ContextTest, WithoutAnyDrawingTheSharedStackIsUsed) {
    ASSERT_EQ(qvdbHostApplicationServices()->workingDatabase(), nullptr);
    QvDbDatabase other;
    ZEFTContext formwork(ZEFTCONTEXT_FORMWORK, nullptr);
    EXPECT_EQ(Query(), ZEFTCONTEXT_FORMWORK);
    EXPECT_EQ(Query(&other), ZEFTCONTEXT_REINF);
}

TEST_F(ContextTest, PopFollowsTheDrawingWorkingAtDestruction) {
    QvDbDatabase a;
    QvDbDatabase b;
    ZEFTContext steelOnB(ZEFTCONTEXT_STEEL, &b);
    auto context = std::make_unique<ZEFTContext>(ZEFTCONTEXT_FORMWORK, nullptr);
    {
        QvDbWorkingDatabaseScope working(&a);
        // Built without a database: the push went to the stack in force at construction (none),
        // the query reads the drawing working now.
        EXPECT_EQ(context->GetContext(), ZEFTCONTEXT_REINF);
    }
    {
        QvDbWorkingDatabaseScope working(&b);
        context.reset();  // pops b's stack, the one working now
    }
    EXPECT_EQ(Query(&b), ZEFTCONTEXT_REINF);
    EXPECT_EQ(Query(), ZEFTCONTEXT_FORMWORK);  // the push without a drawing stays
    PopStackWithoutDrawing();
    EXPECT_EQ(Query(), ZEFTCONTEXT_REINF);
}

TEST_F(ContextTest, SurplusPopOnAnEmptyStackIsIgnored) {
    QvDbDatabase a;
    QvDbDatabase b;
    auto context = std::make_unique<ZEFTContext>(ZEFTCONTEXT_STEEL, nullptr);
    {
        QvDbWorkingDatabaseScope working(&a);
        context.reset();  // a's stack is empty
        EXPECT_EQ(Query(), ZEFTCONTEXT_REINF);
    }
    EXPECT_EQ(Query(), ZEFTCONTEXT_STEEL);  // the push without a drawing stays
    PopStackWithoutDrawing();
    EXPECT_EQ(Query(), ZEFTCONTEXT_REINF);
    EXPECT_EQ(Query(&b), ZEFTCONTEXT_REINF);
}

// A drawing destroyed while a context on it is still open must not hand that context to the next
// drawing that happens to get the same address.
TEST_F(ContextTest, DestroyedDrawingLeavesNoStackBehind) {
    auto db = std::make_unique<QvDbDatabase>();
    QvDbDatabase* const address = db.get();
    auto leftOver = std::make_unique<ZEFTContext>(ZEFTCONTEXT_STEEL, address);
    ASSERT_EQ(Query(address), ZEFTCONTEXT_STEEL);
    db.reset();
    EXPECT_EQ(Query(address), ZEFTCONTEXT_REINF);
    leftOver.reset();  // pops an empty stack: ignored
    EXPECT_EQ(Query(address), ZEFTCONTEXT_REINF);
}

TEST_F(ContextTest, ForgetDatabaseDropsOnlyThatDrawing) {
    QvDbDatabase a;
    QvDbDatabase b;
    ZEFTContext onA(ZEFTCONTEXT_STEEL, &a);
    ZEFTContext onB(ZEFTCONTEXT_FORMWORK, &b);
    ZEFTContext::ForgetDatabase(&a);
    EXPECT_EQ(Query(&a), ZEFTCONTEXT_REINF);
    EXPECT_EQ(Query(&b), ZEFTCONTEXT_FORMWORK);
}

}  // namespace
