// The listing of the named-object dictionary tree: keys, classes, handles, the lines an object's
// listing protocol adds, proxies, and drawings that would make a naive walk loop or stop.

#include <vantix/listing.h>

#include <qvhost/dbdict.h>
#include <qvhost/dbfile.h>
#include <qvhost/edcommand.h>
#include <qvhost/qvut.h>

#include <testing/drawing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class ListedThing : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ListedThing);
    Qv::Int32 values = 0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt32(values);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        filer->readInt32(&values);
        return filer->filerStatus();
    }
};
QVRX_CONS_DEFINE_MEMBERS(ListedThing, QvDbObject, 27, 50, 0, L"VXLISTEDTHING", L"vxlisted|Vantix")

// Lists like a registry keeper: a key with its value count and a sub key below it.
class ListedThingList : public QvEdListProtocol {
  public:
    void list(const QvDbObject* object, std::vector<QvEdListLine>& lines) const override {
        const ListedThing* thing = ListedThing::cast(object);
        lines.push_back({0, L"Standard  " + std::to_wstring(thing->values) + L" values"});
        lines.push_back({1, L"Sub  0 values"});
    }
};

void registerListedThing() {
    ListedThing::rxInit();
    qvrxBuildClassHierarchy();
    QvRxClass* cls = ListedThing::desc();
    if (cls->getX(QvEdListProtocol::desc()) == nullptr)
        cls->addX(QvEdListProtocol::desc(), new ListedThingList());
}

std::wstring hashOf(QvDbObjectId id) {
    return L"#" + id.handle().ascii();
}

// Adds an entry to the dictionary of dictId and returns its id.
QvDbObjectId addEntry(QvDbObjectId dictId, const wchar_t* key, QvDbObject* object) {
    QvDbDictionary* dict = nullptr;
    EXPECT_EQ(qvdbOpenObject(dict, dictId, QvDb::kForWrite), Vstr::eOk);
    QvDbObjectId id;
    EXPECT_EQ(dict->setAt(key, object, id), Vstr::eOk);
    object->close();
    dict->close();
    return id;
}

class Listing : public vxtest::DrawingTest {
  protected:
    void SetUp() override { registerListedThing(); }
    QvDbObjectId nod() const { return db()->getNamedObjectsDictionaryId(); }
};

TEST_F(Listing, KeysClassesHandlesAndProtocolLines) {
    const QvDbObjectId root = addEntry(nod(), L"ZEFT", new QvDbDictionary());
    const QvDbObjectId settings = addEntry(root, L"ProjectSettings", new QvDbDictionary());
    auto* thing = new ListedThing();
    thing->values = 57;
    const QvDbObjectId keeper = addEntry(settings, L"Keeper", thing);
    const QvDbObjectId other = addEntry(root, L"A first", new QvDbDictionary());

    const std::vector<std::wstring> expected = {
        L"Named objects  QvDbDictionary  " + hashOf(nod()),
        L"  ZEFT  QvDbDictionary  " + hashOf(root),
        L"    A first  QvDbDictionary  " + hashOf(other),
        L"    ProjectSettings  QvDbDictionary  " + hashOf(settings),
        L"      Keeper  ListedThing  " + hashOf(keeper),
        L"        Standard  57 values",
        L"          Sub  0 values",
    };
    EXPECT_EQ(vantix::listNamedObjects(db()), expected);
}

TEST_F(Listing, ErasedEntriesAreLeftOutAndOpenOnesNamed) {
    const QvDbObjectId gone = addEntry(nod(), L"Gone", new QvDbDictionary());
    const QvDbObjectId busy = addEntry(nod(), L"Busy", new ListedThing());
    QvDbObject* object = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(object, gone, QvDb::kForWrite), Vstr::eOk);
    ASSERT_EQ(object->erase(), Vstr::eOk);
    object->close();

    QvDbObject* held = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(held, busy, QvDb::kForWrite), Vstr::eOk);
    const std::vector<std::wstring> lines = vantix::listNamedObjects(db());
    held->close();
    const std::vector<std::wstring> expected = {
        L"Named objects  QvDbDictionary  " + hashOf(nod()),
        L"  Busy  ?  " + hashOf(busy) + L"  (cannot be read: eWasOpenForWrite)",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(Listing, ADictionaryMetTwiceIsListedOnce) {
    const QvDbObjectId child = addEntry(nod(), L"Child", new QvDbDictionary());
    QvDbDictionary* dict = nullptr;
    ASSERT_EQ(qvdbOpenObject(dict, child, QvDb::kForWrite), Vstr::eOk);
    dict->setEntryId(L"Back", nod());  // a damaged drawing: a dictionary holds its own owner
    dict->close();

    const std::vector<std::wstring> lines = vantix::listNamedObjects(db());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], L"    Back  QvDbDictionary  " + hashOf(nod()) + L"  (listed above)");

    ASSERT_EQ(qvdbOpenObject(dict, child, QvDb::kForWrite), Vstr::eOk);
    dict->setEntryId(L"Back", QvDbObjectId::kNull);
    (void)dict->remove(L"Back");
    dict->close();
}

TEST_F(Listing, DeepNestingStopsAtTheLimit) {
    QvDbObjectId at = nod();
    for (int i = 0; i < vantix::kMaxListingDepth + 5; ++i)
        at = addEntry(at, L"D", new QvDbDictionary());
    const std::vector<std::wstring> lines = vantix::listNamedObjects(db());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(vantix::kMaxListingDepth) + 1);
    EXPECT_TRUE(lines.back().ends_with(L"(nested too deep: not followed)"));
}

TEST_F(Listing, TheSameAfterASaveAndReopen) {
    const QvDbObjectId root = addEntry(nod(), L"ZEFT", new QvDbDictionary());
    auto* thing = new ListedThing();
    thing->values = 12;
    addEntry(root, L"Keeper", thing);
    const std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(vantix::listNamedObjects(again.get()), vantix::listNamedObjects(db()));
    EXPECT_EQ(vantix::listNamedObjects(again.get()).back(), L"        Sub  0 values");
}

TEST(ListingProxies, ObjectsOfAnUnknownClassShowTheClassTheyStandFor) {
    registerListedThing();
    std::vector<std::uint8_t> bytes;
    QvDbObjectId thingId;
    {
        vxtest::FreshDrawing drawing;
        auto* thing = new ListedThing();
        thing->values = 3;
        thingId = addEntry(drawing->getNamedObjectsDictionaryId(), L"Thing", thing);
        std::wstring message;
        ASSERT_EQ(qvdbEncodeVxd(drawing.db(), bytes, &message), Vstr::eOk) << qvutToUtf8(message);
    }
    deleteQvRxClass(ListedThing::desc());  // its module is gone
    {
        QvDbDatabase db(false);
        std::wstring message;
        ASSERT_EQ(qvdbDecodeVxd(&db, bytes.data(), bytes.size(), L"t.vxd", &message), Vstr::eOk)
            << qvutToUtf8(message);
        const std::vector<std::wstring> lines = vantix::listNamedObjects(&db);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].substr(0, lines[1].find(L'#')), L"  Thing  ListedThing (proxy)  ");
    }
    registerListedThing();
}

}  // namespace
