// Text style look-ups, diameter codes, the table service coefficient and line attributes.

#include "sharedmodel/lineinfo.h"
#include "sharedmodel/textstyleutil.h"

#include <jobsettings/units.h>
#include <qvhost/dbents.h>
#include <qvhost/gi.h>
#include <qvhost/rxdict.h>
#include <testing/drawing.h>

#include <gtest/gtest.h>

namespace {

TEST(DiameterCodes, SplitText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* code;
        const wchar_t* before;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"ab%1cd", L"x1", L"ab", L"cd"}, {L"ab%5cd%2e", L"x2", L"ab%5cd", L"e"},
        {L"%%1", L"x", L"-", L"-"},       {L"plain", L"x", L"-", L"-"},
        {L"end%", L"x", L"-", L"-"},
    };
    for (const Case& c : cases) {
        ZEFTString code(L"x"), before(L"-"), after(L"-");
        rx_SplitText(c.text, code, before, after);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
}

TEST(DiameterCodes, SetTextWithDiamFont) {
    struct Case {
        const wchar_t* text;
        const wchar_t* font;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"D%1 / %2", L"txt", L"D\\Fdiam;1\\Ftxt; / \\Fdiam;2\\Ftxt;"},
        {L"%%1", L"txt", L"%\\Fdiam;1\\Ftxt;"},
        {L"D%1", L"", L"D%1"},
        {L"a%9b%", L"txt", L"a%9b%"},
    };
    for (const Case& c : cases) {
        QvDbMText mtext;
        rx_SetTextWithDiamFont(&mtext, c.text, c.font);
        EXPECT_EQ(mtext.contents(), c.expected) << c.text;
    }
}

using TextStyleTest = vxtest::DrawingTest;

TEST_F(TextStyleTest, LooksUpStylesOfTheWorkingDrawing) {
    QvDbObjectId id;
    EXPECT_EQ(rx_getTextStyleId(L"Standard", id), Vstr::eOk);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(rx_getTextStyleId(L"Missing", id), Vstr::eKeyNotFound);
    QvGiTextStyle style;
    ASSERT_EQ(rx_getTextStyle(style, L"Standard", 0.0, id), Vstr::eOk);
    const double ownSize = style.textSize();
    ASSERT_EQ(rx_getTextStyle(style, L"Standard", 7.5, id), Vstr::eOk);
    EXPECT_EQ(style.textSize(), 7.5);
    QvGiTextStyle again;
    ASSERT_EQ(rx_getTextStyle(again, L"Standard", 0.0, id), Vstr::eOk);
    EXPECT_EQ(again.textSize(), ownSize);
    EXPECT_EQ(rx_GetAllDefinedTextStyles(), Vstr::eOk);
}

// A service of the right name that does not implement the table interface.
class OtherService : public QvRxService {};

class TableService : public ZeftService<ZeftITableService> {
  public:
    double GetUnitCoeff(const QvDbEntity*) override { return 2.5; }
};

TEST(TableService, UnitCoefficientThroughTheTypedInterface) {
    EXPECT_EQ(GetUnitCoeff(nullptr), 1.0);
    QvRxDictionary* services = qvrxServiceDictionary();
    ASSERT_NE(services, nullptr);
    for (bool typed : {false, true}) {
        QvRxObject* service = typed ? static_cast<QvRxObject*>(new TableService)
                                    : static_cast<QvRxObject*>(new OtherService);
        EXPECT_EQ(services->atPut(kZeftTableServiceName, service), nullptr);
        EXPECT_EQ(GetUnitCoeff(nullptr), typed ? 2.5 : 1.0);
        delete services->remove(kZeftTableServiceName);
    }
    EXPECT_EQ(GetUnitCoeff(nullptr), 1.0);
}

TEST(LineInfo, DefaultsAndCopies) {
    const CLineInfo defaults;
    EXPECT_TRUE(defaults.m_visible);
    EXPECT_TRUE(defaults.m_lineType.isNull());
    EXPECT_EQ(defaults.m_lineTypeScale, 1.0);
    EXPECT_EQ(defaults.m_lineWeight, QvDb::kLnWtByLayer);
    EXPECT_EQ(defaults.m_colorIndex, 256);
    const CLineInfo hidden(false, QvDbObjectId(), 0.5, QvDb::kLnWt000, 3);
    CLineInfo copy;
    copy = hidden;
    EXPECT_FALSE(copy.m_visible);
    EXPECT_EQ(copy.m_lineTypeScale, 0.5);
    EXPECT_EQ(copy.m_colorIndex, 3);
}

}  // namespace
