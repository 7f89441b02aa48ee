#include "sharedmodel/reghistory.h"

#include <gtest/gtest.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbproxy.h>
#include <qvhost/dxffiler.h>
#include <qvhost/qvut.h>
#include <testing/drawing.h>

#include <memory>
#include <vector>

#include "vxdpatch.h"

namespace {

class RegHistoryTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override { vxdpatch::registerRootClasses(); }

    // Adds the object to the named-objects dictionary under key (it stays open for write).
    void add(const wchar_t* key, QvDbObject* object) {
        QvDbDictionary* named = nullptr;
        ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        QvDbObjectId id;
        ASSERT_EQ(named->setAt(key, object, id), Vstr::eOk);
        named->close();
    }

    template <class T>
    T* open(QvDbDatabase* in, const wchar_t* key, QvDbObject*& raw) {
        QvDbDictionary* named = nullptr;
        raw = nullptr;
        if (in->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk)
            return nullptr;
        (void)named->getAt(key, raw, QvDb::kForRead);
        named->close();
        return T::cast(raw);
    }

    static std::vector<std::uint8_t> fixture(std::uint32_t format, std::uint32_t count,
                                             bool withBase) {
        std::vector<std::uint8_t> bytes;
        if (withBase)
            vxdpatch::putPlainObjectBase(bytes);
        vxdpatch::putU32(bytes, format);
        vxdpatch::putU32(bytes, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            vxdpatch::putStr(bytes, "ZEFS");
            vxdpatch::putStr(bytes, "2009");
            vxdpatch::putStr(bytes, "old install");
            for (std::uint32_t v : {2206u, 2008u, 11u, 30u, 23u, 59u, 58u})
                vxdpatch::putU32(bytes, v);
        }
        return bytes;
    }
};

TEST_F(RegHistoryTest, NewHistoryFilesFormatAndNoEntries) {
    ZeftRegHistoryNG history;
    QvDbMemoryFiler filer(QvDb::kFileFiler, db());
    ASSERT_EQ(history.dwgOutFields(&filer), Vstr::eOk);
    std::vector<std::uint8_t> expected;
    vxdpatch::putPlainObjectBase(expected);
    vxdpatch::putU32(expected, 1);
    vxdpatch::putU32(expected, 0);
    EXPECT_EQ(filer.buffer(), expected);
}

TEST_F(RegHistoryTest, EntriesKeepTheirOrderAndFixedTexts) {
    ZeftRegHistoryNG history;
    history.RegisterNew(L"ZEFS");
    history.RegisterNew(L"ZEFR");
    ASSERT_EQ(history.HistoryLen(), 2);
    const idItem first = history.GetHistory(0);
    const idItem second = history.GetHistory(1);
    EXPECT_EQ(first.name, ZEFTString(L"ZEFS"));
    EXPECT_EQ(second.name, ZEFTString(L"ZEFR"));
    EXPECT_EQ(first.version, ZEFTString(L"2009"));
    EXPECT_EQ(first.build, 2206);
    EXPECT_EQ(first.installation, second.installation);
    EXPECT_GE(first.year, 2000);
    EXPECT_GE(first.month, 1);
    EXPECT_LE(first.month, 12);
    EXPECT_EQ(history.GetHistory(2), idItem{});
    EXPECT_EQ(history.GetHistory(-1), idItem{});
}

TEST_F(RegHistoryTest, BothFormatsSurviveSaveReopenAndDxf) {
    auto* ng = new ZeftRegHistoryNG();
    add(L"ZEFTHistoryObjNG", ng);
    ng->RegisterNew(L"ZEFS");
    ng->RegisterNew(L"ZEFX");
    const idItem a = ng->GetHistory(0), b = ng->GetHistory(1);
    ng->close();
    auto* old = new ZeftRegHistory();
    add(L"OldHistory", old);
    old->RegisterNew(L"ZEFR");
    const idItem c = old->GetHistory(0);
    old->close();

    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    QvDbObject* raw = nullptr;
    ZeftRegHistoryNG* readNg = open<ZeftRegHistoryNG>(again.get(), L"ZEFTHistoryObjNG", raw);
    ASSERT_NE(readNg, nullptr);
    ASSERT_EQ(readNg->HistoryLen(), 2);
    EXPECT_EQ(readNg->GetHistory(0), a);
    EXPECT_EQ(readNg->GetHistory(1), b);
    EXPECT_EQ(readNg->FormatNumber(), 1u);

    QvDbDxfMemoryFiler dxf(again.get());
    ASSERT_EQ(readNg->dxfOutFields(&dxf), Vstr::eOk);
    readNg->close();
    dxf.rewind();
    ZeftRegHistoryNG fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Vstr::eOk) << qvutToUtf8(dxf.errorMessage());
    ASSERT_EQ(fromDxf.HistoryLen(), 2);
    EXPECT_EQ(fromDxf.GetHistory(1), b);

    ZeftRegHistory* readOld = open<ZeftRegHistory>(again.get(), L"OldHistory", raw);
    ASSERT_NE(readOld, nullptr);
    ASSERT_EQ(readOld->HistoryLen(), 1);
    EXPECT_EQ(readOld->GetHistory(0), c);
    readOld->close();
}

TEST_F(RegHistoryTest, ReadsOlderFixtureAndReplacesTheList) {
    ZeftRegHistory old;
    old.RegisterNew(L"stale");
    ASSERT_EQ(old.dwgInFields(vxdpatch::fileReader(fixture(1, 2, false), db()).get()), Vstr::eOk);
    ASSERT_EQ(old.HistoryLen(), 2);
    const idItem item = old.GetHistory(1);
    EXPECT_EQ(item.name, ZEFTString(L"ZEFS"));
    EXPECT_EQ(item.installation, ZEFTString(L"old install"));
    EXPECT_EQ(item.year, 2008);
    EXPECT_EQ(item.second, 58);

    ZeftRegHistoryNG ng;
    ASSERT_EQ(ng.dwgInFields(vxdpatch::fileReader(fixture(1, 1, true), db()).get()), Vstr::eOk);
    EXPECT_EQ(ng.HistoryLen(), 1);
}

TEST_F(RegHistoryTest, UnknownFormatsDamagedAndOversizedRecordsAreRefused) {
    ZeftRegHistoryNG ng;
    ng.RegisterNew(L"kept");
    for (const std::uint32_t format : {0u, 2u, 5u}) {
        EXPECT_EQ(ng.dwgInFields(vxdpatch::fileReader(fixture(format, 1, true), db()).get()),
                  Vstr::eMakeMeProxy)
            << format;
    }
    const std::vector<std::uint8_t> full = fixture(1, 2, true);
    for (std::size_t cut = vxdpatch::kPlainObjectBase; cut < full.size(); cut += 3) {
        const std::vector<std::uint8_t> part(full.begin(), full.begin() + cut);
        EXPECT_NE(ng.dwgInFields(vxdpatch::fileReader(part, db()).get()), Vstr::eOk) << cut;
    }
    std::vector<std::uint8_t> huge = fixture(1, 0, true);
    huge[huge.size() - 1] = 0x7F;  // count 0x7F000000 with no entries behind it
    EXPECT_EQ(ng.dwgInFields(vxdpatch::fileReader(huge, db()).get()), Vstr::eFileCorrupt);
    ASSERT_EQ(ng.HistoryLen(), 1);
    EXPECT_EQ(ng.GetHistory(0).name, ZEFTString(L"kept"));
}

TEST_F(RegHistoryTest, UnknownFormatInAFileIsKeptAsProxy) {
    auto* ng = new ZeftRegHistoryNG();
    add(L"ZEFTHistoryObjNG", ng);
    ng->RegisterNew(L"ZEFS");
    ng->close();
    int patched = 0;
    const std::vector<std::uint8_t> file = vxdpatch::patchObjects(
        vxdpatch::encode(*db()), L"ZeftRegHistoryNG",
        [](std::vector<std::uint8_t>& filing) { filing[vxdpatch::kPlainObjectBase] = 5; },
        &patched);
    ASSERT_EQ(patched, 1);
    std::unique_ptr<QvDbDatabase> opened = vxdpatch::decode(file);
    ASSERT_NE(opened, nullptr);
    QvDbObject* raw = nullptr;
    EXPECT_EQ(open<ZeftRegHistoryNG>(opened.get(), L"ZEFTHistoryObjNG", raw), nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_NE(QvDbProxyObject::cast(raw), nullptr);
    raw->close();
    EXPECT_EQ(vxdpatch::filingOf(vxdpatch::encode(*opened), L"ZeftRegHistoryNG"),
              vxdpatch::filingOf(file, L"ZeftRegHistoryNG"));
}

TEST_F(RegHistoryTest, DxfWithoutEntriesReadsEmpty) {
    QvDbDxfMemoryFiler filer(db());
    ZeftRegHistoryNG ng;
    ng.RegisterNew(L"x");
    ASSERT_EQ(ng.dxfInFields(&filer), Vstr::eOk);
    EXPECT_EQ(ng.HistoryLen(), 0);

    filer.setGroups({QvDxfGroup::string(100, L"ZEFTREGHISTORYNG"), QvDxfGroup::integral(90, 2)});
    EXPECT_EQ(ng.dxfInFields(&filer), Vstr::eMakeMeProxy);
    filer.setGroups({QvDxfGroup::string(100, L"ZEFTREGHISTORYNG"), QvDxfGroup::integral(90, 1),
                     QvDxfGroup::integral(90, 3), QvDxfGroup::string(1, L"a")});
    EXPECT_EQ(ng.dxfInFields(&filer), Vstr::eMissingDxfField);
}

}  // namespace
