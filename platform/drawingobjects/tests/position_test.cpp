#include <drawingobjects/position.h>
#include <qvhost/db.h>
#include <qvhost/rxdict.h>
#include <testing/drawing.h>
#include <testing/modules.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PositionTest : public vxtest::DrawingTest {
  protected:
    static void SetUpTestSuite() { ZeftDRegisterClasses(); }
    static void TearDownTestSuite() { ZeftDUnregisterClasses(); }

    // A dictionary entry of the named-object dictionary (positions need an owner to be filed).
    QvDbObjectId post(std::unique_ptr<QvDbObject> object, const wchar_t* key) {
        QvDbDictionary* nod = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        EXPECT_EQ(nod->setAt(key, object.get(), id), Vstr::eOk);
        QvDbObject* placed = object.release();
        EXPECT_EQ(placed->close(), Vstr::eOk);
        EXPECT_EQ(nod->close(), Vstr::eOk);
        return id;
    }

    QvDbObjectId postPart(const wchar_t* key) {
        return post(std::make_unique<QvDbDictionary>(), key);
    }
};

TEST_F(PositionTest, ElementsAreUniqueByObjectAndNullIsRefused) {
    const QvDbObjectId a = postPart(L"A");
    const QvDbObjectId b = postPart(L"B");
    ZeftDPosition position(L"B12");
    EXPECT_EQ(position.AddElement(ZeftDSoftObjectId(a)), Vstr::eOk);
    EXPECT_EQ(position.AddElement(b, 7), Vstr::eOk);
    EXPECT_EQ(position.AddElement(ZeftDSoftObjectId(a, 3)), Vstr::eDuplicateKey);
    EXPECT_EQ(position.AddElement(ZeftDSoftObjectId()), Vstr::eNullObjectId);
    EXPECT_EQ(position.GetElementsCount(), 2);
    EXPECT_EQ(position.GetElement(1).appId(), 7);
    EXPECT_TRUE(position.GetElement(2).isNull());
    EXPECT_TRUE(position.GetElement(-1).isNull());
    EXPECT_EQ(position.FindElement(b), 1);

    EXPECT_EQ(position.GetUIName(false), ZEFTString(L"B12"));
    EXPECT_EQ(position.GetUIName(true), ZEFTString(L"B12 (2)"));

    EXPECT_EQ(position.RemoveElement(a), Vstr::eOk);
    EXPECT_EQ(position.RemoveElement(a), Vstr::eKeyNotFound);
    EXPECT_EQ(position.FindElement(b), 0);
}

TEST_F(PositionTest, ChangeNotificationMarksThePositionForVerification) {
    ZeftDPosition position(L"P");
    EXPECT_FALSE(position.IsToBeVerified());
    position.NotifyPositionObjectChange();
    position.NotifyPositionObjectChange();
    EXPECT_TRUE(position.IsToBeVerified());
    EXPECT_EQ(position.GetChangeCount(), 2u);
    position.SetVerified();
    EXPECT_FALSE(position.IsToBeVerified());
}

TEST_F(PositionTest, SurvivesTheDrawingFileWithItsElements) {
    const QvDbObjectId a = postPart(L"A");
    auto position = std::make_unique<ZeftDPosition>(L"B7");
    ASSERT_EQ(position->AddElement(a, 5), Vstr::eOk);
    position->NotifyPositionObjectChange();
    const QvDbObjectId posId = post(std::move(position), L"POS");

    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbObjectId reopenedId;
    ASSERT_EQ(again->getQvDbObjectId(reopenedId, false, posId.handle()), Vstr::eOk);
    ZeftDPosition* read = nullptr;
    ASSERT_EQ(qvdbOpenObject(read, reopenedId, QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(read->GetUIName(), ZEFTString(L"B7"));
    ASSERT_EQ(read->GetElementsCount(), 1);
    EXPECT_EQ(read->GetElement(0).objectId().handle(), a.handle());
    EXPECT_EQ(read->GetElement(0).appId(), 5);
    EXPECT_TRUE(read->IsToBeVerified());
    EXPECT_EQ(read->GetChangeCount(), 1u);
    EXPECT_EQ(read->close(), Vstr::eOk);
}

// Reading outside bytes: a newer version is left to the proxy, a count the bytes cannot hold
// and a record that ends early are refused.
TEST_F(PositionTest, RefusesNewerVersionsAndDamagedRecords) {
    ZeftDPosition source(L"X");
    ASSERT_EQ(source.AddElement(postPart(L"A"), 0), Vstr::eOk);
    QvDbMemoryFiler filer(QvDb::kCopyFiler, db());
    ASSERT_EQ(source.dwgOutFields(&filer), Vstr::eOk);
    const std::vector<unsigned char> good = filer.buffer();

    // Offset of the class version: the object base of an object in no drawing is fixed-size.
    QvDbMemoryFiler base(QvDb::kCopyFiler, db());
    QvDbDictionary plain;
    ASSERT_EQ(plain.QvDbObject::dwgOutFields(&base), Vstr::eOk);
    const std::size_t versionAt = base.size();

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        Vstr::ErrorStatus expected;
    };
    std::vector<unsigned char> newer = good;
    newer[versionAt] = ZeftDPosition::kCurrentVersion + 1;
    std::vector<unsigned char> huge = good;
    // The count follows the version and the name ("X": a 32-bit length and one byte).
    const std::size_t countAt = versionAt + 2 + 4 + 1;
    huge[countAt + 3] = 0x7f;
    std::vector<unsigned char> cut(good.begin(), good.end() - 3);
    const Case cases[] = {
        {"newer version", newer, Vstr::eMakeMeProxy},
        {"count beyond the bytes", huge, Vstr::eFileCorrupt},
        {"ends early", cut, Vstr::eFileCorrupt},
    };
    for (const Case& c : cases) {
        ZeftDPosition target(L"kept");
        QvDbMemoryFiler in(QvDb::kCopyFiler, db());
        in.setBuffer(c.bytes);
        EXPECT_EQ(target.dwgInFields(&in), c.expected) << c.what;
        EXPECT_EQ(target.GetUIName(), ZEFTString(L"kept")) << c.what;
        EXPECT_EQ(target.GetElementsCount(), 0) << c.what;
    }
    EXPECT_EQ(source.dwgInFields(nullptr), Vstr::eNoInputFiler);
}

// A deep clone copies the position; its elements stay soft references: cloned along, they name
// the clones, otherwise the objects they named.
TEST_F(PositionTest, DeepCloneMapsClonedElementsAndKeepsOthers) {
    const QvDbObjectId a = postPart(L"A");
    const QvDbObjectId b = postPart(L"B");
    auto position = std::make_unique<ZeftDPosition>(L"P1");
    ASSERT_EQ(position->AddElement(a, 0), Vstr::eOk);
    ASSERT_EQ(position->AddElement(b, 0), Vstr::eOk);
    const QvDbObjectId posId = post(std::move(position), L"POS");

    QvDbIdMapping map;
    QvDbObjectIdArray ids;
    ids.append(posId);
    ids.append(a);
    ASSERT_EQ(db()->deepCloneObjects(ids, db()->getNamedObjectsDictionaryId(), map), Vstr::eOk);
    QvDbIdPair posPair(posId, QvDbObjectId(), false);
    QvDbIdPair aPair(a, QvDbObjectId(), false);
    ASSERT_TRUE(map.compute(posPair));
    ASSERT_TRUE(map.compute(aPair));
    ASSERT_TRUE(posPair.isCloned());

    ZeftDPosition* clone = nullptr;
    ASSERT_EQ(qvdbOpenObject(clone, posPair.value(), QvDb::kForRead), Vstr::eOk);
    EXPECT_EQ(clone->GetUIName(), ZEFTString(L"P1"));
    ASSERT_EQ(clone->GetElementsCount(), 2);
    EXPECT_EQ(clone->GetElement(0).objectId(), aPair.value());
    EXPECT_EQ(clone->GetElement(1).objectId(), b);
    EXPECT_EQ(clone->close(), Vstr::eOk);
}

TEST(DrawingObjectsModule, RegistersItsClassWhileLoaded) {
    ZeftDUnregisterClasses();
    ASSERT_EQ(qvrxFindClass(L"ZeftDPosition"), nullptr);
    {
        vxtest::LoadedModules modules({L"drawingobjects"});
        ASSERT_TRUE(modules.allLoaded());
        QvRxClass* cls = qvrxFindClass(L"ZeftDPosition");
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(std::wstring(cls->dxfName()), L"ZEFTDPOSITION");
        EXPECT_EQ(std::wstring(cls->appName()), L"drawingobjects|Vantix");
    }
    EXPECT_EQ(qvrxFindClass(L"ZeftDPosition"), nullptr);
}

}  // namespace
