#include "sharedmodel/automation.h"

#include <gtest/gtest.h>

#include <corelib/objectmaps.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbproxy.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfout.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <memory>
#include <vector>

#include "vxdpatch.h"

namespace {

TValue textValue(const wchar_t* text) {
    TValue t;
    t.type = TValue::kText;
    t.textValue = text;
    return t;
}

class AutomationTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override { vxdpatch::registerRootClasses(); }

    // An object in the named-objects dictionary with a type name, a text and a link.
    QvDbObjectId addObject() {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* object = new ZeftVBAObject();
        QvDbObjectId id;
        EXPECT_EQ(named->setAt(L"Macro", object, id), Vstr::eOk);
        TValue link;
        link.type = TValue::kObjectId;
        link.objectIdValue = named->objectId();
        named->close();
        EXPECT_TRUE(object->GetAttribute(ZEFT_ATT_VBA_TYPENAME, 0)
                        ->SetValue(ZEFT_PAR_VBA_STRING, L"Stirrup", 0));
        EXPECT_TRUE(object->SetAttrValue(L"Mark", L"Text", textValue(L"S1"), 0, 0));
        EXPECT_TRUE(object->SetAttrValue(L"Mark", L"Owner", link, 1, 2));
        object->close();
        return id;
    }

    ZeftVBAObject* openObject(QvDbDatabase* in, QvDb::OpenMode mode = QvDb::kForRead) {
        QvDbDictionary* named = nullptr;
        if (in->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk)
            return nullptr;
        QvDbObject* raw = nullptr;
        (void)named->getAt(L"Macro", raw, mode);
        named->close();
        ZeftVBAObject* object = ZeftVBAObject::cast(raw);
        if (raw && !object)
            raw->close();
        return object;
    }

    static void expectContent(ZeftVBAObject* object, QvDbObjectId namedId) {
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetTypeName(), L"Stirrup");
        TValue out;
        ASSERT_TRUE(object->GetAttrValue(L"Mark", L"Text", out, 0, 0));
        EXPECT_EQ(out.textValue, ZEFTString(L"S1"));
        ASSERT_TRUE(object->GetAttrValue(L"Mark", L"Owner", out, 1, 2));
        EXPECT_EQ(out.type, TValue::kObjectId);
        EXPECT_EQ(out.objectIdValue, namedId);
        int count = 0;
        ASSERT_TRUE(object->GetAttrNum(L"Mark", count));
        EXPECT_EQ(count, 2);
    }
};

TEST_F(AutomationTest, TypeNameIsAttribute2000Only) {
    ZeftVBAObject object;
    EXPECT_EQ(object.GetAttribute(2001L, 0), nullptr);
    KdIAttribute* typeName = object.GetAttribute(ZEFT_ATT_VBA_TYPENAME, 0);
    ASSERT_NE(typeName, nullptr);
    EXPECT_EQ(object.GetTypeName(), nullptr);
    EXPECT_TRUE(typeName->SetValue(ZEFT_PAR_STRING_STRING, L"Beam", 0));
    EXPECT_STREQ(object.GetTypeName(), L"Beam");
    const wchar_t* viaData = nullptr;
    EXPECT_TRUE(
        object.KdIData::GetValue(ZEFT_ATT_VBA_TYPENAME, ZEFT_PAR_VBA_STRING, viaData, 0, 0));
    EXPECT_STREQ(viaData, L"Beam");

    // Also while the object is resident and only open for read.
    addObject();
    ZeftVBAObject* stored = openObject(db());
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->GetAttribute(ZEFT_ATT_VBA_TYPENAME, 0), nullptr);
    stored->close();
}

TEST_F(AutomationTest, NameComesFromTheCommonObjectMaps) {
    ZeftVBAObject object;
    ZEFTObjectMaps* maps = GetObjectMaps(2);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(ZEFTString(object.GetName()), maps->Num2Obj(ZEFT_OBJ_VBA_OBJECT));
    EXPECT_STREQ(object.GetTextName(), object.GetName());
}

TEST_F(AutomationTest, CopiesCarryTypeNameAndData) {
    ZeftVBAObject object;
    ASSERT_TRUE(
        object.GetAttribute(ZEFT_ATT_VBA_TYPENAME, 0)->SetValue(ZEFT_PAR_VBA_STRING, L"A", 0));
    ASSERT_TRUE(object.SetAttrValue(L"X", L"y", textValue(L"z"), 0, 0));
    ZeftVBAObject copy(object);
    ZeftVBAObject assigned;
    assigned = object;
    for (ZeftVBAObject* o : {&copy, &assigned}) {
        EXPECT_STREQ(o->GetTypeName(), L"A");
        TValue out;
        EXPECT_TRUE(o->GetAttrValue(L"X", L"y", out, 0, 0));
    }
}

TEST_F(AutomationTest, DataSurvivesSaveAndReopen) {
    addObject();
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeftVBAObject* object = openObject(again.get());
    expectContent(object, again->getNamedObjectsDictionaryId());
    if (object)
        object->close();
}

TEST_F(AutomationTest, DxfCarriesTheWholeRecord) {
    addObject();
    ZeftVBAObject* object = openObject(db());
    ASSERT_NE(object, nullptr);
    QvDbDxfMemoryFiler filer(db());
    ASSERT_EQ(object->dxfOutFields(&filer), Vstr::eOk);
    object->close();
    filer.rewind();
    ZeftVBAObject read;
    ASSERT_EQ(read.dxfInFields(&filer), Vstr::eOk) << qvutToUtf8(filer.errorMessage());
    expectContent(&read, db()->getNamedObjectsDictionaryId());

    // The whole drawing exports with the object's groups.
    std::vector<QvDxfGroup> groups;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutGroups(db(), groups, &message), Vstr::eOk) << qvutToUtf8(message);
    int markers = 0;
    for (const QvDxfGroup& g : groups)
        if (g.code == 100 && (g.text == L"ZeftVBAObject" || g.text == L"ZeftDataObject"))
            ++markers;
    EXPECT_EQ(markers, 2);
}

TEST_F(AutomationTest, DxfShortFormAndMemberFailures) {
    const std::vector<QvDxfGroup> head = {QvDxfGroup::string(100, L"ZeftVBAObject"),
                                          QvDxfGroup::integral(90, 1)};
    auto with = [&](std::vector<QvDxfGroup> tail) {
        std::vector<QvDxfGroup> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    {
        // Older writers: the type name only.
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups(with({QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1),
                              QvDxfGroup::string(1, L"Old")}));
        ZeftVBAObject read;
        ASSERT_EQ(read.dxfInFields(&filer), Vstr::eOk);
        EXPECT_STREQ(read.GetTypeName(), L"Old");
        int count = -1;
        ASSERT_TRUE(read.GetAttrNum(L"Mark", count));
        EXPECT_EQ(count, 0);
    }
    struct Case {
        std::vector<QvDxfGroup> tail;
        Vstr::ErrorStatus status;
    };
    const Case cases[] = {
        // The type name without its text.
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1)},
         Vstr::eMissingDxfField},
        // A newer type name.
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 2)},
         Vstr::eMakeMeProxy},
        // Data that ends inside an attribute.
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1),
          QvDxfGroup::string(1, L"T"), QvDxfGroup::string(100, L"ZeftDataObject"),
          QvDxfGroup::integral(90, 1), QvDxfGroup::integral(90, 1), QvDxfGroup::integral(90, 1),
          QvDxfGroup::string(1, L"Mark"), QvDxfGroup::integral(90, 3)},
         Vstr::eInvalidDxfCode},
        // A count beyond what lists can file.
        {{QvDxfGroup::string(100, L"ZEFT_STRING"), QvDxfGroup::integral(90, 1),
          QvDxfGroup::string(1, L"T"), QvDxfGroup::string(100, L"ZeftDataObject"),
          QvDxfGroup::integral(90, 1), QvDxfGroup::integral(90, 1),
          QvDxfGroup::integral(90, 40000)},
         Vstr::eDxfReadAborted},
    };
    for (const Case& c : cases) {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups(with(c.tail));
        ZeftVBAObject read;
        EXPECT_EQ(read.dxfInFields(&filer), c.status);
        EXPECT_EQ(read.GetTypeName(), nullptr);
    }
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups({QvDxfGroup::string(100, L"ZeftVBAObject"), QvDxfGroup::integral(90, 2)});
        ZeftVBAObject read;
        EXPECT_EQ(read.dxfInFields(&filer), Vstr::eMakeMeProxy);
    }
}

TEST_F(AutomationTest, TruncatedRecordsAreRefused) {
    ZeftVBAObject object;
    ASSERT_TRUE(
        object.GetAttribute(ZEFT_ATT_VBA_TYPENAME, 0)->SetValue(ZEFT_PAR_VBA_STRING, L"T", 0));
    ASSERT_TRUE(object.SetAttrValue(L"A", L"p", textValue(L"v"), 0, 0));
    QvDbMemoryFiler out(QvDb::kFileFiler, db());
    ASSERT_EQ(object.dwgOutFields(&out), Vstr::eOk);
    const std::vector<unsigned char> full = out.buffer();
    for (std::size_t cut = vxdpatch::kPlainObjectBase; cut < full.size(); ++cut) {
        ZeftVBAObject read;
        EXPECT_NE(
            read.dwgInFields(vxdpatch::fileReader({full.begin(), full.begin() + cut}, db()).get()),
            Vstr::eOk)
            << cut;
        EXPECT_EQ(read.GetTypeName(), nullptr) << cut;
    }
    std::vector<unsigned char> newer = full;
    newer[vxdpatch::kPlainObjectBase] = 2;
    ZeftVBAObject read;
    EXPECT_EQ(read.dwgInFields(vxdpatch::fileReader(newer, db()).get()), Vstr::eMakeMeProxy);
}

TEST_F(AutomationTest, ObjectDictionaryFilesTwoVersionsAndRefusesANewerOne) {
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
    auto* dict = new ZeftVBAObjectDictionary();
    QvDbObjectId id;
    ASSERT_EQ(named->setAt(L"Macros", dict, id), Vstr::eOk);
    named->close();
    EXPECT_EQ(dict->GetName(), nullptr);
    dict->close();

    const std::vector<std::uint8_t> file = vxdpatch::encode(*db());
    const std::vector<std::uint8_t> filing = vxdpatch::filingOf(file, L"ZeftVBAObjectDictionary");
    ASSERT_GE(filing.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(filing.end() - 8, filing.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);

    const std::vector<std::uint8_t> newer = vxdpatch::patchObjects(
        file, L"ZeftVBAObjectDictionary",
        [](std::vector<std::uint8_t>& bytes) { bytes[bytes.size() - 4] = 2; });
    std::unique_ptr<QvDbDatabase> opened = vxdpatch::decode(newer);
    ASSERT_NE(opened, nullptr);
    QvDbDictionary* openedNamed = nullptr;
    ASSERT_EQ(opened->getNamedObjectsDictionary(openedNamed, QvDb::kForRead), Vstr::eOk);
    QvDbObject* raw = nullptr;
    ASSERT_EQ(openedNamed->getAt(L"Macros", raw, QvDb::kForRead), Vstr::eOk);
    openedNamed->close();
    EXPECT_NE(QvDbProxyObject::cast(raw), nullptr);
    raw->close();
    EXPECT_EQ(vxdpatch::filingOf(vxdpatch::encode(*opened), L"ZeftVBAObjectDictionary"),
              vxdpatch::filingOf(newer, L"ZeftVBAObjectDictionary"));
}

}  // namespace
