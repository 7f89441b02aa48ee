#include "sharedmodel/tablestyle.h"

#include <gtest/gtest.h>

#include <jobsettings/rootdict.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>
#include <testing/drawing.h>

#include "vxdpatch.h"

namespace {

// A family of two kinds of table styles.
class TwoKindDoc : public ZeftStyleDoc {
  public:
    TwoKindDoc() {
        SetObjectNames();
        ReloadDictionary();
    }
    void SetDefaultStyles() override {
        styles.clear();
        for (int i = 0; i < GetDescCount(); ++i) {
            std::vector<Entry> list;
            ZeftBaseStyle* style = nullptr;
            SetDefaultStyle(&style, i);
            appendOwned(list, style);
            styles.push_back(std::move(list));
        }
        defaultsCreated = true;
    }
    void SetDefaultStyle(ZeftBaseStyle** out, int kindIndex) override {
        auto* style = new ZeftTableStyleObject();
        style->styleAttr.lookData.zoom = 10 + kindIndex;
        *out = style;
    }
    void SetObjectNames() override {
        dictionaryType = DICT_TABLES;
        kindNames = {L"Bars", L"Meshes"};
    }
    void SetCurrentDesc(long kind) override {
        currentKind = static_cast<int>(kind);
        nextIndex = 0;
    }
    void CreateStyle(long) override {}
    long Num2Desc(int kindIndex) override { return 600 + kindIndex; }
    int GetDescCount() override { return 2; }
};

class TableStyleTest : public vxtest::DrawingTest {
  protected:
    static void SetUpTestSuite() {
        ZEFTAppDictionary::rxInit();
        ZEFTMainRootDictionary::rxInit();
        ZEFTStyleDictionary::rxInit();
        ZEFTSTDictionary::rxInit();
    }
    void SetUp() override { vxdpatch::registerRootClasses(); }

    int entriesOf(const wchar_t* kind) {
        QvDbDictionary* styles = ZEFTGetDict(QvDbDictionary::desc(), DICT_TABLES, QvDb::kForRead);
        if (styles == nullptr)
            return -1;
        QvDbDictionary* sub = GetSubDict(nullptr, styles, kind, QvDb::kForRead, true);
        if (sub == nullptr)
            return -1;
        // Erased styles stay in the entry list until the drawing is saved: count live ones.
        int n = 0;
        for (const auto& [key, id] : sub->entries()) {
            QvDbObjectPointer<ZeftBaseStyle> style(id, QvDb::kForRead);
            if (style)
                ++n;
        }
        sub->close();
        return n;
    }
};

TEST_F(TableStyleTest, DrawingWithoutStylesGetsTheFamilyDefaults) {
    TwoKindDoc doc;
    // The style dictionary is made on the way, its kinds' sub-dictionaries are not there yet:
    // the defaults come either from SetDefaultStyle per kind or from SetDefaultStyles.
    ASSERT_EQ(doc.styles.size(), 2u);
    ZeftStyleRef style = doc.GetStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(static_cast<ZeftTableStyleObject*>(style.get())->styleAttr.lookData.zoom, 10);
}

TEST_F(TableStyleTest, SaveAddsNewStylesOnceAndRefusesATakenName) {
    TwoKindDoc doc;
    doc.SetCurrentDesc(0);
    doc.AddStyle(new ZeftTableStyleObject(), L"Mine");
    EXPECT_TRUE(doc.SaveToDictionary() || entriesOf(L"Bars") >= 1);
    const int afterFirst = entriesOf(L"Bars");
    EXPECT_GE(afterFirst, 1);
    EXPECT_TRUE(doc.SaveToDictionary());
    EXPECT_EQ(entriesOf(L"Bars"), afterFirst);

    // A second document: its styles come from the drawing by id and open on use.
    TwoKindDoc again;
    again.SetCurrentDesc(0);
    again.SetCurrentStyl(L"Mine");
    ZeftStyleRef mine = again.GetStyle();
    ASSERT_TRUE(mine);
    EXPECT_STREQ(mine->GetUserNameW(), L"Mine");
    EXPECT_FALSE(again.DefaultSettings());

    // Another new style under a name the drawing holds stays out of the drawing.
    again.AddStyle(new ZeftTableStyleObject(), L"Mine");
    EXPECT_FALSE(again.SaveToDictionary());
    EXPECT_EQ(entriesOf(L"Bars"), afterFirst);
}

TEST_F(TableStyleTest, ModifyModeAddsNothingAndDeleteResetsTheCurrentName) {
    TwoKindDoc doc;
    doc.SetCurrentDesc(0);
    const std::size_t before = doc.styles[0].size();
    doc.SetModifyMode(true);
    doc.AddStyle(new ZeftTableStyleObject(), L"Skipped");
    EXPECT_EQ(doc.styles[0].size(), before);
    doc.SetModifyMode(false);
    doc.AddStyle(new ZeftTableStyleObject(), L"Gone");
    ASSERT_TRUE(doc.SaveToDictionary());
    const int filed = entriesOf(L"Bars");
    doc.SetCurrentStyl(L"Gone");
    EXPECT_EQ(doc.GetCurrStylePos(), static_cast<int>(before));
    doc.DeleteStyle(L"Gone");
    EXPECT_EQ(doc.currentStyleName, ZEFTString(L"Standard"));
    EXPECT_EQ(doc.styles[0].size(), before);
    EXPECT_EQ(entriesOf(L"Bars"), filed - 1);
    // Unknown names give the first style.
    doc.SetCurrentStyl(L"Nobody");
    EXPECT_EQ(doc.GetCurrStylePos(), 0);
}

TEST(TableStyleObjectTest, AssignmentKeepsTheUserName) {
    ZeftTableStyleObject a;
    a.SetUserName(L"A");
    a.styleAttr.lookData.zoom = 70;
    ZeftTableStyleObject b;
    b.SetUserName(L"B");
    b = a;
    EXPECT_STREQ(b.GetUserNameW(), L"B");
    EXPECT_EQ(b.styleAttr.lookData.zoom, 70);
    const ZeftTableStyleObject c(a);
    EXPECT_STREQ(c.GetUserNameW(), L"A");
}

TEST(TableStyleObjectTest, DxfCarriesTheWholeStyleAndPassesFailuresOn) {
    ZeftTableStyleObject style;
    style.SetUserName(L"Big");
    style.styleAttr.styleData.name = L"Sheet";
    style.styleAttr.lookData.zoom = 80;
    QvDbDxfMemoryFiler dxf;
    ASSERT_EQ(style.dxfOutFields(&dxf), Vstr::eOk);
    dxf.rewind();
    ZeftTableStyleObject read;
    ASSERT_EQ(read.dxfInFields(&dxf), Vstr::eOk);
    EXPECT_STREQ(read.GetUserNameW(), L"Big");
    EXPECT_EQ(read.styleAttr.styleData.name, ZEFTString(L"Sheet"));
    EXPECT_EQ(read.styleAttr.lookData.zoom, 80);

    // The attribute without its name: the failure reaches the caller.
    std::vector<QvDxfGroup> groups = dxf.groups();
    std::vector<QvDxfGroup> cut;
    for (const QvDxfGroup& g : groups) {
        cut.push_back(g);
        if (g.code == 100 && g.text == L"ZEFT_TABLESTYLE_ATTR")
            break;
    }
    cut.push_back(QvDxfGroup::integral(90, 22));
    dxf.setGroups(cut);
    ZeftTableStyleObject broken;
    EXPECT_EQ(broken.dxfInFields(&dxf), Vstr::eMissingDxfField);
}

}  // namespace
