#include "sharedmodel/marker.h"

#include <gtest/gtest.h>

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

using Marker = ZeftDatabaseMarker;

class MarkerTest : public vxtest::DrawingTest {
  protected:
    void SetUp() override { vxdpatch::registerRootClasses(); }

    // The common root as a plain dictionary, as the marker needs nothing more of it.
    void addRoot() {
        QvDbDictionary* named = nullptr;
        ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* root = new QvDbDictionary();
        QvDbObjectId id;
        ASSERT_EQ(named->setAt(Marker::kRootName, root, id), Vstr::eOk);
        root->close();
        named->close();
    }

    QvDbObjectId markerId(QvDbDatabase* in) {
        QvDbDictionary* named = nullptr;
        if (in->getNamedObjectsDictionary(named, QvDb::kForRead) != Vstr::eOk)
            return {};
        QvDbObject* root = nullptr;
        QvDbObjectId id;
        if (named->getAt(Marker::kRootName, root, QvDb::kForRead) == Vstr::eOk) {
            (void)QvDbDictionary::cast(root)->getAt(Marker::kEntryName, id);
            root->close();
        }
        named->close();
        return id;
    }
};

TEST_F(MarkerTest, DrawingWithoutRootIsNotStamped) {
    EXPECT_FALSE(Marker::AddInfo(db(), Marker::m_MasterDatabase));
    EXPECT_FALSE(Marker::AddInfo(nullptr, Marker::m_MasterDatabase));
    EXPECT_EQ(Marker::GetDbType(db()), 0);
    EXPECT_EQ(Marker::GetDwgType(db()), 0);
    EXPECT_EQ(Marker::GetDbType(nullptr), 0);
    Marker::SetDwgType(db(), Marker::m_MiniZEFRDwg);  // no marker: nothing happens
    EXPECT_EQ(Marker::GetDwgType(db()), 0);
    QvDbDictionary* named = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForRead), Vstr::eOk);
    EXPECT_FALSE(named->has(Marker::kRootName));  // the root is never created here
    named->close();
}

TEST_F(MarkerTest, StampIsKeptOnceSet) {
    for (const Qv::Int16 role :
         {Marker::m_MasterDatabase, Marker::m_SlaveDatabase, Marker::m_SingleDatabase}) {
        vxtest::FreshDrawing drawing;
        QvDbDictionary* named = nullptr;
        ASSERT_EQ(drawing->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* root = new QvDbDictionary();
        QvDbObjectId id;
        ASSERT_EQ(named->setAt(Marker::kRootName, root, id), Vstr::eOk);
        root->close();
        named->close();

        EXPECT_TRUE(Marker::AddInfo(drawing.db(), role));
        EXPECT_EQ(Marker::GetDbType(drawing.db()), role);
        EXPECT_FALSE(Marker::AddInfo(drawing.db(), Marker::m_SlaveDatabase + 10));
        EXPECT_EQ(Marker::GetDbType(drawing.db()), role);
        EXPECT_EQ(Marker::GetDwgType(drawing.db()), Marker::m_NormalDwg);
    }
}

TEST_F(MarkerTest, DrawingTypeIsSetOnTheStoredMarker) {
    addRoot();
    ASSERT_TRUE(Marker::AddInfo(db(), Marker::m_MasterDatabase));
    Marker::SetDwgType(db(), Marker::m_MiniZEFRDwg);
    EXPECT_EQ(Marker::GetDwgType(db()), Marker::m_MiniZEFRDwg);
    EXPECT_EQ(Marker::GetDbType(db()), Marker::m_MasterDatabase);
}

TEST_F(MarkerTest, SurvivesSaveAndReopen) {
    addRoot();
    ASSERT_TRUE(Marker::AddInfo(db(), Marker::m_SlaveDatabase));
    Marker::SetDwgType(db(), Marker::m_MiniZEFRDwg);
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Marker::GetDbType(again.get()), Marker::m_SlaveDatabase);
    EXPECT_EQ(Marker::GetDwgType(again.get()), Marker::m_MiniZEFRDwg);
}

// A version-1 record holds the database type only.
TEST_F(MarkerTest, ReadsVersionOneFixture) {
    std::vector<std::uint8_t> bytes;
    vxdpatch::putPlainObjectBase(bytes);
    vxdpatch::putI16(bytes, 1);
    vxdpatch::putI16(bytes, Marker::m_SingleDatabase);
    auto filer = vxdpatch::fileReader(bytes, db());
    Marker marker;
    ASSERT_EQ(marker.dwgInFields(filer.get()), Vstr::eOk);
    EXPECT_EQ(marker.GetDatabaseType(), Marker::m_SingleDatabase);
    EXPECT_EQ(marker.GetDwgType(), Marker::m_NormalDwg);
    EXPECT_EQ(filer->tell(), static_cast<Qv::Int64>(bytes.size()));
}

TEST_F(MarkerTest, RefusesNewerAndTruncatedRecords) {
    std::vector<std::uint8_t> newer;
    vxdpatch::putPlainObjectBase(newer);
    vxdpatch::putI16(newer, 3);
    vxdpatch::putI16(newer, 1);
    vxdpatch::putI16(newer, 1);
    Marker marker;
    EXPECT_EQ(marker.dwgInFields(vxdpatch::fileReader(newer, db()).get()), Vstr::eMakeMeProxy);

    std::vector<std::uint8_t> full;
    vxdpatch::putPlainObjectBase(full);
    vxdpatch::putI16(full, 2);
    vxdpatch::putI16(full, 1);
    vxdpatch::putI16(full, 1);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const std::vector<std::uint8_t> part(full.begin(), full.begin() + cut);
        Marker m;
        EXPECT_NE(m.dwgInFields(vxdpatch::fileReader(part, db()).get()), Vstr::eOk) << cut;
        EXPECT_EQ(m.GetDatabaseType(), 0) << cut;
    }
}

TEST_F(MarkerTest, NewerRecordInAFileStaysAProxyAndIsSavedUnchanged) {
    addRoot();
    ASSERT_TRUE(Marker::AddInfo(db(), Marker::m_MasterDatabase));
    int patched = 0;
    const std::vector<std::uint8_t> file = vxdpatch::patchObjects(
        vxdpatch::encode(*db()), L"ZeftDatabaseMarker",
        [](std::vector<std::uint8_t>& filing) {
            filing[vxdpatch::kPlainObjectBase] = 3;  // class version 3
            filing.push_back(0x5A);                  // and data this version does not know
        },
        &patched);
    ASSERT_EQ(patched, 1);
    std::unique_ptr<QvDbDatabase> opened = vxdpatch::decode(file);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Marker::GetDbType(opened.get()), 0);  // not readable here
    QvDbObject* object = nullptr;
    ASSERT_EQ(qvdbOpenQvDbObject(object, markerId(opened.get()), QvDb::kForRead), Vstr::eOk);
    EXPECT_NE(QvDbProxyObject::cast(object), nullptr);
    object->close();
    const std::vector<std::uint8_t> saved = vxdpatch::encode(*opened);
    EXPECT_EQ(vxdpatch::filingOf(saved, L"ZeftDatabaseMarker"),
              vxdpatch::filingOf(file, L"ZeftDatabaseMarker"));
}

struct DxfCase {
    Qv::Int16 databaseType;
    Qv::Int16 dwgType;
};

TEST_F(MarkerTest, DxfCarriesBothTypes) {
    for (const DxfCase c : {DxfCase{1, 0}, DxfCase{2, 1}, DxfCase{3, 1}}) {
        Marker out;
        out.SetDatabaseType(c.databaseType);
        out.SetDwgType(c.dwgType);
        QvDbDxfMemoryFiler filer(db());
        ASSERT_EQ(out.dxfOutFields(&filer), Vstr::eOk);
        filer.rewind();
        Marker in;
        ASSERT_EQ(in.dxfInFields(&filer), Vstr::eOk) << qvutToUtf8(filer.errorMessage());
        EXPECT_EQ(in.GetDatabaseType(), c.databaseType);
        EXPECT_EQ(in.GetDwgType(), c.dwgType);
    }
}

TEST_F(MarkerTest, DxfReadsShortAndRefusesNewerForms) {
    // Older writers filed no groups of the marker.
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups({});
        Marker in;
        EXPECT_EQ(in.dxfInFields(&filer), Vstr::eOk);
        EXPECT_EQ(in.GetDatabaseType(), 0);
    }
    // Version 1: database type only.
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups({QvDxfGroup::string(100, L"ZEFTDATABASEMARKER"),
                         QvDxfGroup::integral(90, 1), QvDxfGroup::integral(70, 2)});
        Marker in;
        EXPECT_EQ(in.dxfInFields(&filer), Vstr::eOk);
        EXPECT_EQ(in.GetDatabaseType(), 2);
        EXPECT_EQ(in.GetDwgType(), 0);
    }
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups({QvDxfGroup::string(100, L"ZEFTDATABASEMARKER"),
                         QvDxfGroup::integral(90, 3), QvDxfGroup::integral(70, 2)});
        Marker in;
        EXPECT_EQ(in.dxfInFields(&filer), Vstr::eMakeMeProxy);
    }
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups(
            {QvDxfGroup::string(100, L"ZEFTDATABASEMARKER"), QvDxfGroup::integral(70, 2)});
        Marker in;
        EXPECT_EQ(in.dxfInFields(&filer), Vstr::eInvalidDxfCode);
    }
    {
        QvDbDxfMemoryFiler filer(db());
        filer.setGroups({QvDxfGroup::string(100, L"ZEFTDATABASEMARKER"),
                         QvDxfGroup::integral(90, 2), QvDxfGroup::integral(70, 2)});
        Marker in;
        EXPECT_EQ(in.dxfInFields(&filer), Vstr::eMissingDxfField);
    }
}

TEST_F(MarkerTest, DrawingExportCarriesTheMarkerGroups) {
    addRoot();
    ASSERT_TRUE(Marker::AddInfo(db(), Marker::m_MasterDatabase));
    std::vector<QvDxfGroup> groups;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutGroups(db(), groups, &message), Vstr::eOk) << qvutToUtf8(message);
    bool found = false;
    for (std::size_t i = 0; i + 3 < groups.size(); ++i)
        if (groups[i].code == 100 && groups[i].text == L"ZEFTDATABASEMARKER" &&
            groups[i + 1].code == 90 && groups[i + 2].code == 70 && groups[i + 2].integer == 1)
            found = true;
    EXPECT_TRUE(found);
}

}  // namespace
