// Reading a .vxd file: every object exists before any reads its fields, an object opened while
// another is being read is read at that open, erased objects come back erased, and a newer
// filing met that way still becomes a proxy.

#include "filetestsupport.h"

#include <qvhost/dbfile.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/qvut.h>

#include <gtest/gtest.h>

#include <memory>

using namespace filetest;

namespace {

// Points at another probe; while it is read from a file it notes what it finds there.
class ReadProbe : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ReadProbe);
    static inline Qv::Int32 s_newerForValue = -1000;  // probes of this value file version 2

    Qv::Int32 value = 0;
    QvDbObjectId other;  // hard pointer

    // What reading saw of `other`.
    bool otherValid = false;
    bool otherErased = false;
    Vstr::ErrorStatus otherOpen = Vstr::eOk;
    Qv::Int32 otherValue = -1;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
            return es;
        filer->writeInt16(value == s_newerForValue ? 2 : 1);
        filer->writeInt32(value);
        filer->writeHardPointerId(other);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
            return es;
        Qv::Int16 version = 0;
        filer->readInt16(&version);
        if (version > 1)
            return Vstr::eMakeMeProxy;
        filer->readInt32(&value);
        QvDbHardPointerId id;
        filer->readHardPointerId(&id);
        other = id;
        if (filer->filerType() == QvDb::kFileFiler && !other.isNull()) {
            otherValid = other.isValid();
            otherErased = other.isErased();
            ReadProbe* probe = nullptr;
            otherOpen = qvdbOpenObject(probe, other, QvDb::kForRead, true);
            if (otherOpen == Vstr::eOk) {
                otherValue = probe->value;
                (void)probe->close();
            }
        }
        return filer->filerStatus();
    }
};

QVRX_CONS_DEFINE_MEMBERS(ReadProbe, QvDbObject, 27, 50, 0, L"READPROBE", L"filetests|Vantix")

class VxdReadOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        ReadProbe::rxInit();
        qvrxBuildClassHierarchy();
    }
    void TearDown() override {
        ReadProbe::s_newerForValue = -1000;
        if (QvRxClass* cls = ReadProbe::desc())
            deleteQvRxClass(cls);
    }

    // Probes in handle order, each pointing at the next; the last one erased.
    std::vector<QvDbObjectId> addChain(QvDbDatabase& db, std::initializer_list<int> values) {
        std::vector<QvDbObjectId> ids;
        QvDbDictionary* nod = nullptr;
        EXPECT_EQ(db.getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
        for (int v : values) {
            auto* probe = new ReadProbe();
            probe->value = v;
            QvDbObjectId id;
            EXPECT_EQ(nod->setAt((L"P" + std::to_wstring(v)).c_str(), probe, id), Vstr::eOk);
            EXPECT_EQ(probe->close(), Vstr::eOk);
            ids.push_back(id);
        }
        EXPECT_EQ(nod->close(), Vstr::eOk);
        for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
            QvDbObjectPointer<ReadProbe> p(ids[i], QvDb::kForWrite);
            EXPECT_EQ(p.openStatus(), Vstr::eOk);
            p->assertWriteEnabled();
            p->other = ids[i + 1];
        }
        QvDbObjectPointer<ReadProbe> last(ids.back(), QvDb::kForWrite);
        EXPECT_EQ(last->erase(true), Vstr::eOk);
        return ids;
    }

    static ReadProbe* probeOf(QvDbDatabase& db, QvDbObjectId original) {
        QvDbObjectId id;
        if (db.getQvDbObjectId(id, false, original.handle()) != Vstr::eOk)
            return nullptr;
        QvDbObject* obj = nullptr;
        if (qvdbOpenQvDbObject(obj, id, QvDb::kForRead, true) != Vstr::eOk)
            return nullptr;
        (void)obj->close();  // resident: fine to look at while the drawing lives
        return ReadProbe::cast(obj);
    }
};

TEST_F(VxdReadOrder, ObjectsSeeEveryIdValidAndReadWhileTheyAreRead) {
    QvDbDatabase db(true);
    const std::vector<QvDbObjectId> ids = addChain(db, {10, 20, 30});
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(qvdbEncodeVxd(&db, bytes), Vstr::eOk);

    QvDbDatabase back(false);
    std::wstring message;
    ASSERT_EQ(qvdbDecodeVxd(&back, bytes.data(), bytes.size(), L"chain.vxd", &message), Vstr::eOk)
        << qvutToUtf8(message);
    ReadProbe* first = probeOf(back, ids[0]);
    ReadProbe* second = probeOf(back, ids[1]);
    ReadProbe* third = probeOf(back, ids[2]);
    ASSERT_TRUE(first && second && third);
    // The first was read before the second in handle order, yet saw it read.
    EXPECT_TRUE(first->otherValid);
    EXPECT_EQ(first->otherOpen, Vstr::eOk);
    EXPECT_EQ(first->otherValue, 20);
    // The erased one is there, erased, and readable with openErased.
    EXPECT_TRUE(second->otherValid);
    EXPECT_TRUE(second->otherErased);
    EXPECT_EQ(second->otherValue, 30);
    EXPECT_TRUE(third->isErased());
    EXPECT_EQ(third->value, 30);

    // Read once only: reopening and saving gives the same bytes.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(qvdbEncodeVxd(&back, again), Vstr::eOk);
    EXPECT_EQ(again, bytes);
}

TEST_F(VxdReadOrder, ANewerFilingOpenedDuringAnotherReadBecomesAProxy) {
    QvDbDatabase db(true);
    const std::vector<QvDbObjectId> ids = addChain(db, {1, 2, 3});
    ReadProbe::s_newerForValue = 2;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(qvdbEncodeVxd(&db, bytes), Vstr::eOk);

    QvDbDatabase back(false);
    ASSERT_EQ(qvdbDecodeVxd(&back, bytes.data(), bytes.size(), L"newer.vxd"), Vstr::eOk);
    ReadProbe* first = probeOf(back, ids[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->otherValid);
    EXPECT_EQ(first->otherOpen, Vstr::eNotThatKindOfClass);
    EXPECT_EQ(probeOf(back, ids[1]), nullptr);
    QvDbObjectId proxyId;
    ASSERT_EQ(back.getQvDbObjectId(proxyId, false, ids[1].handle()), Vstr::eOk);
    QvDbObject* proxy = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(proxy, proxyId, QvDb::kForRead), Vstr::eOk);
    EXPECT_TRUE(proxy->isAProxy());
    EXPECT_EQ(proxy->close(), Vstr::eOk);

    // Saved again, the proxy writes the filing back unchanged (only its flags say proxy now).
    std::vector<std::uint8_t> again;
    ASSERT_EQ(qvdbEncodeVxd(&back, again), Vstr::eOk);
    QvVxd::Contents a, b;
    std::string reason;
    ASSERT_EQ(QvVxd::decode(bytes.data(), bytes.size(), a, reason), Vstr::eOk);
    ASSERT_EQ(QvVxd::decode(again.data(), again.size(), b, reason), Vstr::eOk);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i)
        EXPECT_EQ(Bytes(a.data(a.objects[i]), a.data(a.objects[i]) + a.objects[i].dataLength),
                  Bytes(b.data(b.objects[i]), b.data(b.objects[i]) + b.objects[i].dataLength));
}

}  // namespace
