#include <gtest/gtest.h>

#include "dao/dao.h"

TEST(DaoSql, TranslationOfTheStatementForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"SELECT DISTINCTROW a FROM t", "SELECT a FROM t"},
        {"SELECT * FROM t WHERE UCase(x)=?", "SELECT * FROM t WHERE upper(x)=?"},
        {"SELECT lcase (x) FROM t", "SELECT lower (x) FROM t"},
        {"DELETE * FROM t WHERE a=1", "DELETE  FROM t WHERE a=1"},
        {"DELETE FROM t", "DELETE FROM t"},
        // Quoted texts and names are never rewritten.
        {"SELECT 'DISTINCTROW UCase(' FROM [DELETE *]",
         "SELECT 'DISTINCTROW UCase(' FROM [DELETE *]"},
        {"SELECT UCase FROM t", "SELECT UCase FROM t"},
    };
    for (const auto& c : cases) EXPECT_EQ(DaoTranslateSql(c.in), c.out) << c.in;
}

TEST(DaoSql, NamesAreValidatedAndQuoted) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"Shape", true},
        {"Pręty \"stal\"", true},
        {"a'; DROP TABLE x; --", true},
        {"", false},
        {" lead", false},
        {"Shape.ID", false},
        {"a]b", false},
        {"tab\tname", false},
        {std::string("nul\0x", 5), false},
        {std::string(64, 'n'), true},
        {std::string(65, 'n'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaoIsValidName(c.name), c.valid) << c.name;
        if (c.valid) {
            std::string q = DaoQuoteName(c.name);
            EXPECT_EQ(q.front(), '"');
            EXPECT_EQ(q.back(), '"');
        } else {
            EXPECT_THROW((void)DaoQuoteName(c.name), CDaoException) << c.name;
        }
    }
    EXPECT_EQ(DaoQuoteName("a\"b"), "\"a\"\"b\"");
}
