// The memory filer, a drawing's DWG round trip through the file layer's entry points, proxies.

#include "dbtestsupport.h"

#include <qvhost/gemat3d.h>

#include <cstring>

namespace {

using FilingTest = DbTest;

TEST(MemoryFilerTest, EveryItemReadsBackAsWritten) {
    QvDbMemoryFiler f(QvDb::kCopyFiler);
    f.writeInt8(-5);
    f.writeUInt8(250);
    f.writeInt16(-30000);
    f.writeUInt16(65000);
    f.writeInt32(-2000000000);
    f.writeUInt32(4000000000u);
    f.writeInt64(-9000000000000LL);
    f.writeUInt64(18000000000000000000ull);
    f.writeBool(true);
    f.writeBoolean(7);
    f.writeDouble(3.25);
    f.writePoint2d(QvGePoint2d(1, 2));
    f.writePoint3d(QvGePoint3d(1, 2, 3));
    f.writeVector2d(QvGeVector2d(4, 5));
    f.writeVector3d(QvGeVector3d(4, 5, 6));
    f.writeScale3d(QvGeScale3d(1, 2, 3));
    f.writeString(L"Stahl \u00e4\u00f6\u00fc \U0001F600");
    f.writeString(static_cast<const wchar_t*>(nullptr));
    const unsigned char raw[3] = {1, 2, 3};
    f.writeBytes(raw, 3);
    f.writeBChunk(raw, 2);
    f.writeAddress(&raw);
    f.writeDbHandle(QvDbHandle(0xABC));
    QvGeMatrix3d m;
    m(0, 3) = 10.0;
    m(1, 1) = 2.0;
    ASSERT_EQ(QvGeDwgIO::outFields(&f, m), Vstr::eOk);
    ASSERT_EQ(f.filerStatus(), Vstr::eOk);

    f.rewind();
    Qv::Int8 i8;
    Qv::UInt8 u8;
    Qv::Int16 i16;
    Qv::UInt16 u16;
    Qv::Int32 i32;
    Qv::UInt32 u32;
    Qv::Int64 i64;
    Qv::UInt64 u64;
    bool b;
    Qv::Boolean bb;
    double d;
    QvGePoint2d p2;
    QvGePoint3d p3;
    QvGeVector2d v2;
    QvGeVector3d v3;
    QvGeScale3d s3;
    std::wstring text;
    wchar_t* empty = nullptr;
    unsigned char back[3];
    std::vector<unsigned char> chunk;
    const void* address = nullptr;
    QvDbHandle h;
    QvGeMatrix3d mm;
    f.readInt8(&i8);
    f.readUInt8(&u8);
    f.readInt16(&i16);
    f.readUInt16(&u16);
    f.readInt32(&i32);
    f.readUInt32(&u32);
    f.readInt64(&i64);
    f.readUInt64(&u64);
    f.readBool(&b);
    f.readBoolean(&bb);
    f.readDouble(&d);
    f.readPoint2d(&p2);
    f.readPoint3d(&p3);
    f.readVector2d(&v2);
    f.readVector3d(&v3);
    f.readScale3d(&s3);
    f.readString(text);
    f.readString(&empty);
    f.readBytes(back, 3);
    f.readBChunk(chunk);
    f.readAddress(&address);
    f.readDbHandle(&h);
    ASSERT_EQ(QvGeDwgIO::inFields(&f, mm), Vstr::eOk);
    EXPECT_EQ(f.bytesLeft(), 0);
    EXPECT_EQ(i8, -5);
    EXPECT_EQ(u8, 250);
    EXPECT_EQ(i16, -30000);
    EXPECT_EQ(u16, 65000);
    EXPECT_EQ(i32, -2000000000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i64, -9000000000000LL);
    EXPECT_EQ(u64, 18000000000000000000ull);
    EXPECT_TRUE(b);
    EXPECT_EQ(bb, 7);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(p2, QvGePoint2d(1, 2));
    EXPECT_EQ(p3, QvGePoint3d(1, 2, 3));
    EXPECT_EQ(v2, QvGeVector2d(4, 5));
    EXPECT_EQ(v3, QvGeVector3d(4, 5, 6));
    EXPECT_EQ(s3, QvGeScale3d(1, 2, 3));
    EXPECT_EQ(text, L"Stahl \u00e4\u00f6\u00fc \U0001F600");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, L"");
    delete[] empty;
    EXPECT_EQ(std::memcmp(back, raw, 3), 0);
    EXPECT_EQ(chunk, (std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(address, static_cast<const void*>(&raw));
    EXPECT_EQ(h, QvDbHandle(0xABC));
    EXPECT_EQ(mm(0, 3), 10.0);
    EXPECT_EQ(mm(1, 1), 2.0);
}

TEST(MemoryFilerTest, ReadingPastTheEndFailsAndSticks) {
    QvDbMemoryFiler f(QvDb::kFileFiler);
    f.writeInt16(1);
    f.rewind();
    Qv::Int32 v = 0;
    EXPECT_EQ(f.readInt32(&v), Vstr::eFileCorrupt);
    Qv::Int8 small = 0;
    EXPECT_EQ(f.readInt8(&small), Vstr::eFileCorrupt);
    EXPECT_EQ(f.filerStatus(), Vstr::eFileCorrupt);
    f.resetFilerStatus();
    EXPECT_EQ(f.readInt8(&small), Vstr::eOk);

    // A string length beyond the data is refused before anything is allocated.
    QvDbMemoryFiler g(QvDb::kFileFiler);
    g.writeUInt32(0x7FFFFFFF);
    g.rewind();
    std::wstring text;
    EXPECT_EQ(g.readString(text), Vstr::eFileCorrupt);
    EXPECT_TRUE(text.empty());
}

TEST(MemoryFilerTest, TellAndSeekAllowRewritingACount) {
    QvDbMemoryFiler f;
    const Qv::Int64 at = f.tell();
    f.writeInt32(0);
    f.writeInt32(11);
    f.writeInt32(12);
    ASSERT_EQ(f.seek(at, QvDb::kSeekFromStart), Vstr::eOk);
    f.writeInt32(2);
    ASSERT_EQ(f.seek(0, QvDb::kSeekFromEnd), Vstr::eOk);
    EXPECT_EQ(f.tell(), 12);
    EXPECT_EQ(f.seek(1, QvDb::kSeekFromEnd), Vstr::eInvalidIndex);
    EXPECT_EQ(f.seek(-4, QvDb::kSeekFromCurrent), Vstr::eOk);
    Qv::Int32 last = 0;
    f.readInt32(&last);
    EXPECT_EQ(last, 12);
    f.rewind();
    Qv::Int32 count = 0;
    f.readInt32(&count);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(qvdbFilerTypeName(QvDb::kDeepCloneFiler), L"DeepClone");
    EXPECT_STREQ(qvdbFilerTypeName(static_cast<QvDb::FilerType>(10)), L"");
}

// A filer of a module that watches the references written: the interface is public.
class WatchingFiler : public QvDbMemoryFiler {
  public:
    using QvDbMemoryFiler::QvDbMemoryFiler;
    Vstr::ErrorStatus writeHardOwnershipId(const QvDbHardOwnershipId& id) override {
        owned.push_back(id);
        return QvDbMemoryFiler::writeHardOwnershipId(id);
    }
    std::vector<QvDbObjectId> owned;
};

// Saves every object as the file layer does and reads them back into a new database.
std::unique_ptr<QvDbDatabase> roundTrip(QvDbDatabase* source) {
    struct Saved {
        QvDbFiledObjectInfo info;
        std::vector<unsigned char> bytes;
    };
    std::vector<Saved> saved;
    QvDbObjectIdArray ids;
    EXPECT_EQ(source->objectIdsInHandleOrder(ids), Vstr::eOk);
    for (const QvDbObjectId& id : ids) {
        Saved s;
        EXPECT_EQ(source->fileOutObject(id, s.bytes, s.info), Vstr::eOk);
        saved.push_back(std::move(s));
    }
    const std::vector<QvDbHeaderValue> header = source->headerValues();
    auto target = std::make_unique<QvDbDatabase>(false);
    EXPECT_EQ(target->beginFileLoad(), Vstr::eOk);
    for (const QvDbHeaderValue& v : header) EXPECT_EQ(target->setHeaderValue(v), Vstr::eOk);
    for (const Saved& s : saved)
        EXPECT_EQ(target->fileInObject(s.info, s.bytes.data(), s.bytes.size()), Vstr::eOk);
    EXPECT_EQ(target->setHandseed(source->handseed()), Vstr::eOk);
    EXPECT_EQ(target->endFileLoad(), Vstr::eOk);
    return target;
}

// Slots of handles far apart (as a file may bring) and of many near ones are all found, also
// after the near ones have grown past a far one; new objects take handles above them all.
TEST_F(FilingTest, SlotsOfFarAndNearHandlesAreFoundAndNewHandlesGoAboveThem) {
    const Qv::UInt64 seed = db->handseed().value();
    const Qv::UInt64 far = seed + (Qv::UInt64{1} << 40);
    std::vector<std::pair<Qv::UInt64, QvDbObjectId>> slots;
    auto slotOf = [&](Qv::UInt64 h) {
        QvDbObjectId id;
        EXPECT_EQ(db->getQvDbObjectId(id, true, QvDbHandle(h)), Vstr::eOk) << h;
        slots.emplace_back(h, id);
    };
    // Beyond the dense range while few slots exist, then overtaken by the near ones below.
    slotOf(seed + 200000);
    slotOf(far);
    for (Qv::UInt64 h = seed + 10; h < seed + 80000; ++h) slotOf(h);
    slotOf(far + 2);

    for (const auto& [h, id] : slots) {
        QvDbObjectId found;
        ASSERT_EQ(db->getQvDbObjectId(found, false, QvDbHandle(h)), Vstr::eOk) << h;
        ASSERT_EQ(found, id) << h;
        ASSERT_EQ(id.handle().value(), h);
    }
    for (const Qv::UInt64 h : {seed + 5, seed + 80001, seed + 199999, far + 1, far + 3}) {
        QvDbObjectId found;
        EXPECT_EQ(db->getQvDbObjectId(found, false, QvDbHandle(h)), Vstr::eUnknownHandle) << h;
    }
    // The seed went past the highest slot: new objects take no handle of a slot.
    EXPECT_EQ(addRecord(L"A").handle().value(), far + 3);
    EXPECT_EQ(addRecord(L"B").handle().value(), far + 4);
}

TEST_F(FilingTest, DrawingRoundTripKeepsHandlesOwnersAndReferences) {
    const QvDbObjectId child = addRecord(L"Child", 5);
    const QvDbObjectId parent = addRecord(L"Parent", 6);
    const QvDbObjectId entity = addEntity(QvGePoint3d(1, 2, 3));
    {
        QvDbObjectPointer<TstRecord> p(parent, QvDb::kForWrite);
        p->setHardRef(child);
        p->setSoftRef(entity);
        ASSERT_EQ(p->createExtensionDictionary(), Vstr::eOk);
    }
    {
        QvDbObjectPointer<QvDbTextStyleTableRecord> standard(
            qvdbFindRecordForTest(db->getTextStyleTableId(), L"Standard"), QvDb::kForWrite);
        ASSERT_EQ(standard->setTextSize(3.5), Vstr::eOk);
    }
    ASSERT_EQ(db->setLuprec(3), Vstr::eOk);

    std::unique_ptr<QvDbDatabase> copy = roundTrip(db.get());
    EXPECT_EQ(copy->numberOfObjects(), db->numberOfObjects());
    EXPECT_EQ(copy->handseed(), db->handseed());
    EXPECT_EQ(copy->luprec(), 3);

    QvDbObjectId copiedParent;
    ASSERT_EQ(copy->getQvDbObjectId(copiedParent, false, parent.handle()), Vstr::eOk);
    QvDbObjectPointer<TstRecord> p(copiedParent, QvDb::kForRead);
    ASSERT_EQ(p.openStatus(), Vstr::eOk);
    EXPECT_EQ(p->value(), 6);
    EXPECT_EQ(p->hardRef().handle(), child.handle());
    EXPECT_EQ(p->hardRef().database(), copy.get());
    EXPECT_TRUE(p->hardRef().isValid());
    EXPECT_EQ(p->softRef().handle(), entity.handle());
    EXPECT_EQ(p->ownerId(), copy->getNamedObjectsDictionaryId());
    EXPECT_TRUE(p->extensionDictionary().isValid());
    QvDbObjectPointer<TstEntity> e(p->softRef(), QvDb::kForRead);
    EXPECT_EQ(e->position(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(e->blockId(), copy->modelSpaceId());
    EXPECT_EQ(e->layerId(), copy->layerZero());
    QvDbObjectPointer<QvDbTextStyleTableRecord> standard(
        qvdbFindRecordForTest(copy->getTextStyleTableId(), L"Standard"), QvDb::kForRead);
    EXPECT_EQ(standard->textSize(), 3.5);
    // Loaded objects are closed and not new.
    EXPECT_FALSE(p->isNewObject());
    EXPECT_EQ(p->openCount(), 1);
}

TEST_F(FilingTest, UnknownClassesBecomeProxiesThatWriteTheirBytesBack) {
    const QvDbObjectId id = addRecord(L"R", 3);
    QvDbFiledObjectInfo info;
    std::vector<unsigned char> bytes;
    ASSERT_EQ(db->fileOutObject(id, bytes, info), Vstr::eOk);
    EXPECT_EQ(info.className, L"TstRecord");
    EXPECT_EQ(info.dxfName, L"TSTRECORD");
    EXPECT_EQ(info.ownerHandle, db->getNamedObjectsDictionaryId().handle());
    info.className = L"NoSuchClassAnywhere";

    QvDbDatabase target(false);
    ASSERT_EQ(target.beginFileLoad(), Vstr::eOk);
    QvDbObjectId loaded;
    ASSERT_EQ(target.fileInObject(info, bytes.data(), bytes.size(), &loaded), Vstr::eOk);
    ASSERT_EQ(target.endFileLoad(), Vstr::eOk);
    {
        QvDbObjectPointer<QvDbProxyObject> proxy(loaded, QvDb::kForRead);
        ASSERT_EQ(proxy.openStatus(), Vstr::eOk);
        EXPECT_TRUE(proxy->isAProxy());
        EXPECT_EQ(proxy->originalClassName(), L"NoSuchClassAnywhere");
        EXPECT_EQ(proxy->rawData(), bytes);
        // The base fields were decoded: the proxy knows its owner's handle.
        EXPECT_EQ(proxy->ownerId().handle(), info.ownerHandle);
    }
    QvDbFiledObjectInfo again;
    std::vector<unsigned char> rewritten;
    ASSERT_EQ(target.fileOutObject(loaded, rewritten, again), Vstr::eOk);
    EXPECT_EQ(rewritten, bytes);
    EXPECT_EQ(again.className, L"NoSuchClassAnywhere");
    EXPECT_TRUE(again.isProxy);

    // A copy of the proxy (copy filer) carries the bytes too.
    QvDbObjectPointer<QvDbProxyObject> proxy(loaded, QvDb::kForRead);
    std::unique_ptr<QvRxObject> clone(proxy->clone());
    ASSERT_NE(QvDbProxyObject::cast(clone.get()), nullptr);
    EXPECT_EQ(QvDbProxyObject::cast(clone.get())->rawData(), bytes);
}

TEST_F(FilingTest, NewerVersionIsKeptAsProxyUnchanged) {
    const QvDbObjectId id = addRecord(L"R", 3);
    QvDbFiledObjectInfo info;
    std::vector<unsigned char> bytes;
    TstRecord::s_writeVersion = 2;
    const Vstr::ErrorStatus es = db->fileOutObject(id, bytes, info);
    TstRecord::s_writeVersion = 1;
    ASSERT_EQ(es, Vstr::eOk);

    QvDbDatabase target(false);
    ASSERT_EQ(target.beginFileLoad(), Vstr::eOk);
    QvDbObjectId loaded;
    ASSERT_EQ(target.fileInObject(info, bytes.data(), bytes.size(), &loaded), Vstr::eOk);
    ASSERT_EQ(target.endFileLoad(), Vstr::eOk);
    QvDbObjectPointer<TstRecord> asRecord(loaded, QvDb::kForRead);
    EXPECT_EQ(asRecord.openStatus(), Vstr::eNotThatKindOfClass);
    QvDbFiledObjectInfo again;
    std::vector<unsigned char> rewritten;
    ASSERT_EQ(target.fileOutObject(loaded, rewritten, again), Vstr::eOk);
    EXPECT_EQ(rewritten, bytes);
    EXPECT_EQ(again.className, L"TstRecord");
}

TEST_F(FilingTest, LoadRefusesDuplicateHandlesAndDamagedData) {
    const QvDbObjectId id = addRecord(L"R", 3);
    QvDbFiledObjectInfo info;
    std::vector<unsigned char> bytes;
    ASSERT_EQ(db->fileOutObject(id, bytes, info), Vstr::eOk);
    QvDbDatabase target(false);
    EXPECT_EQ(target.fileInObject(info, bytes.data(), bytes.size()), Vstr::eInvalidInput);
    ASSERT_EQ(target.beginFileLoad(), Vstr::eOk);
    ASSERT_EQ(target.fileInObject(info, bytes.data(), bytes.size()), Vstr::eOk);
    EXPECT_EQ(target.fileInObject(info, bytes.data(), bytes.size()), Vstr::eDuplicateKey);
    QvDbFiledObjectInfo cut = info;
    cut.handle = QvDbHandle(0x999);
    EXPECT_EQ(target.fileInObject(cut, bytes.data(), bytes.size() - 3), Vstr::eFileCorrupt);
    QvDbObjectId notThere;
    ASSERT_EQ(target.getQvDbObjectId(notThere, false, cut.handle), Vstr::eOk);
    EXPECT_FALSE(notThere.isValid());
    ASSERT_EQ(target.endFileLoad(), Vstr::eOk);
    EXPECT_EQ(target.numberOfObjects(), 1);
    // A database with objects cannot start loading.
    EXPECT_EQ(target.beginFileLoad(), Vstr::eInvalidInput);
}

TEST_F(FilingTest, CopyAndCloneGiveNonResidentCopiesAndAModuleFilerSeesReferences) {
    const QvDbObjectId child = addRecord(L"Child", 1);
    const QvDbObjectId id = addRecord(L"R", 4);
    {
        QvDbObjectPointer<TstRecord> r(id, QvDb::kForWrite);
        r->setChild(child);
    }
    QvDbObjectPointer<TstRecord> r(id, QvDb::kForRead);
    std::unique_ptr<QvRxObject> made(r->clone());
    TstRecord* copy = TstRecord::cast(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_EQ(copy->value(), 4);
    EXPECT_EQ(copy->child(), child);
    // A copy takes the data, not the place.
    EXPECT_TRUE(copy->ownerId().isNull());

    TstRecord other;
    other.setValue(99);
    ASSERT_EQ(other.copyFrom(copy), Vstr::eOk);
    EXPECT_EQ(other.value(), 4);
    QvDbDictionary notARecord;
    EXPECT_EQ(other.copyFrom(&notARecord), Vstr::eNotThatKindOfClass);

    WatchingFiler watch(QvDb::kDeepCloneFiler, db.get());
    ASSERT_EQ(r->dwgOutFields(&watch), Vstr::eOk);
    ASSERT_EQ(watch.owned.size(), 2u);  // the extension dictionary slot and the child
    EXPECT_TRUE(watch.owned[0].isNull());
    EXPECT_EQ(watch.owned[1], child);
}

}  // namespace
