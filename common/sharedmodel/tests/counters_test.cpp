#include "sharedmodel/counters.h"

#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <memory>
#include <vector>

#include "sharedmodel/marker.h"
#include "vxdpatch.h"

namespace {

class CounterTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override { vxdpatch::registerRootClasses(); }

    static std::vector<Qv::Int32> boundsOf(const ZeFTLinkedRange& range) {
        const QvArray<Qv::Int32>& b = range.getBoundaryArray();
        return std::vector<Qv::Int32>(b.begin(), b.end());
    }

    // Fills the counter of cls with the numbers.
    void use(QvRxClass* cls, std::initializer_list<int> numbers) {
        ZeFTObjCounter* counter = ZeFTObjCounter::GetCounter(cls, db(), QvDb::kForWrite);
        ASSERT_NE(counter, nullptr);
        for (int n : numbers) EXPECT_TRUE(counter->UsedNumbersForWrite().addValue(n));
        counter->close();
    }

    std::vector<Qv::Int32> usedIn(QvDbDatabase* in, QvRxClass* cls) {
        ZeFTObjCounter* counter = ZeFTObjCounter::GetCounter(cls, in, QvDb::kForRead);
        if (counter == nullptr)
            return {-1};
        std::vector<Qv::Int32> result = boundsOf(counter->UsedNumbers());
        counter->close();
        return result;
    }
};

TEST_F(CounterTest, RefusesMissingClassOrDrawing) {
    EXPECT_EQ(ZeFTObjCounter::GetCounter(nullptr, db(), QvDb::kForRead), nullptr);
    EXPECT_EQ(ZeFTObjCounter::GetCounter(ZeftDatabaseMarker::desc(), nullptr, QvDb::kForRead),
              nullptr);
}

TEST_F(CounterTest, MadeOncePerClassUnderItsName) {
    ZeFTObjCounter* first =
        ZeFTObjCounter::GetCounter(ZeftDatabaseMarker::desc(), db(), QvDb::kForRead);
    ASSERT_NE(first, nullptr);
    const QvDbObjectId id = first->objectId();
    EXPECT_TRUE(first->isReadEnabled());
    EXPECT_FALSE(first->isWriteEnabled());
    first->close();

    ZeFTObjCounter* again =
        ZeFTObjCounter::GetCounter(ZeftDatabaseMarker::desc(), db(), QvDb::kForWrite);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectId(), id);
    EXPECT_TRUE(again->isWriteEnabled());
    again->close();

    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForRead), Vstr::eOk);
    QvDbObject* entry = nullptr;
    ASSERT_EQ(named->getAt(ZeFTObjCounter::kDictionaryName, entry, QvDb::kForRead), Vstr::eOk);
    named->close();
    auto* counters = QvDbDictionary::cast(entry);
    ASSERT_NE(counters, nullptr);
    EXPECT_EQ(counters->numEntries(), 1u);
    QvDbObjectId stored;
    EXPECT_EQ(counters->getAt(L"ZeftDatabaseMarker", stored), Vstr::eOk);
    EXPECT_EQ(stored, id);
    counters->close();

    ZeFTObjCounter* other = ZeFTObjCounter::GetCounter(ZeFTDbObject::desc(), db(), QvDb::kForRead);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->objectId(), id);
    other->close();
}

TEST_F(CounterTest, CannotBePostedDirectly) {
    ZeFTObjCounter counter;
    EXPECT_FALSE(counter.PostToDatabase(db()));
}

TEST_F(CounterTest, UsedNumbersSurviveSaveAndDxf) {
    use(ZeftDatabaseMarker::desc(), {1, 2, 3, 7, 9, 8});
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(usedIn(again.get(), ZeftDatabaseMarker::desc()),
              (std::vector<Qv::Int32>{1, 3, 7, 9}));

    ZeFTObjCounter* counter =
        ZeFTObjCounter::GetCounter(ZeftDatabaseMarker::desc(), db(), QvDb::kForRead);
    ASSERT_NE(counter, nullptr);
    QvDbDxfMemoryFiler filer(db());
    ASSERT_EQ(counter->dxfOutFields(&filer), Vstr::eOk);
    counter->close();
    filer.rewind();
    ZeFTObjCounter read;
    ASSERT_EQ(read.dxfInFields(&filer), Vstr::eOk) << qvutToUtf8(filer.errorMessage());
    EXPECT_EQ(boundsOf(read.UsedNumbers()), (std::vector<Qv::Int32>{1, 3, 7, 9}));
}

TEST_F(CounterTest, DamagedRecordsAreRefused) {
    // Base, version 1, then boundaries (2, 1): not an ascending range.
    std::vector<std::uint8_t> bytes;
    vxdpatch::putPlainObjectBase(bytes);
    vxdpatch::putI16(bytes, 1);
    vxdpatch::putU32(bytes, 2);
    vxdpatch::putU32(bytes, 2);
    vxdpatch::putU32(bytes, 1);
    ZeFTObjCounter counter;
    EXPECT_NE(counter.dwgInFields(vxdpatch::fileReader(bytes, db()).get()), Vstr::eOk);
    EXPECT_EQ(counter.UsedNumbers().getBoundaryValueCount(), 0);

    std::vector<std::uint8_t> huge;
    vxdpatch::putPlainObjectBase(huge);
    vxdpatch::putI16(huge, 1);
    vxdpatch::putU32(huge, 0x7FFFFFF0u);  // far more boundaries than bytes
    EXPECT_NE(counter.dwgInFields(vxdpatch::fileReader(huge, db()).get()), Vstr::eOk);

    std::vector<std::uint8_t> newer;
    vxdpatch::putPlainObjectBase(newer);
    vxdpatch::putI16(newer, 2);
    EXPECT_EQ(counter.dwgInFields(vxdpatch::fileReader(newer, db()).get()), Vstr::eMakeMeProxy);
}

TEST_F(CounterTest, DxfRangesMustBeAscendingAndApart) {
    const std::vector<std::vector<std::int64_t>> bad = {
        {3, 1, 2, 3},     // odd count
        {4, 1, 3, 4, 5},  // adjacent ranges
        {2, 0, 3},        // below 1
        {2, 5, 4},        // reversed
        {4, 1, 3, 2, 9},  // overlapping
        {4, 1, 3},        // truncated
    };
    for (const std::vector<std::int64_t>& values : bad) {
        std::vector<QvDxfGroup> groups = {QvDxfGroup::string(100, L"ZEFTOBJCOUNTER"),
                                          QvDxfGroup::integral(90, 1)};
        for (std::int64_t v : values) groups.push_back(QvDxfGroup::integral(90, v));
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups(groups);
        ZeFTObjCounter counter;
        EXPECT_NE(counter.dxfInFields(&filer), Vstr::eOk) << values.size();
        EXPECT_EQ(counter.UsedNumbers().getBoundaryValueCount(), 0);
    }
}

TEST(CountedObj, NumberIsNotAssignable) {
    ZeFTCountedObj value;
    EXPECT_EQ(value.GetNumber(), 0);
    EXPECT_FALSE(value.SetNumber(5));
    EXPECT_EQ(value.GetNumber(), 0);
}

}  // namespace
