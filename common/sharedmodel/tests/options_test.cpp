// Drawing options: defaults, setters, older records, refused records and the drawing round trip.

#include "sharedmodel/options.h"

#include <qvhost/dbundo.h>

#include "storage_fixture.h"

namespace {

using smbtest::Opened;

class OptionsTest : public smbtest::StorageTest {
  protected:
    QvDbObjectId optionsId() { return ZeFTOptions::getInstance(db()); }

    // An options record of version up to the clipping record.
    std::unique_ptr<QvDbMemoryFiler> head(Qv::UInt16 version, Qv::UInt16 clippingVersion = 1) {
        auto filer = fileFilerWithDictionaryBase();
        filer->writeUInt16(version);
        filer->writeUInt32(0x11u);
        filer->writeUInt16(clippingVersion);
        if (clippingVersion == 1) {
            filer->writeBool(true);
            filer->writeVector3d(QvGeVector3d(0, 0, 1));
            filer->writePoint3d(QvGePoint3d(1, 2, 3));
            filer->writeDouble(10.0);
            filer->writeDouble(20.0);
            QvGeDwgIO::outFields(filer.get(), QvGeMatrix3d::kIdentity);
        }
        return filer;
    }
    std::unique_ptr<ZeFTOptions> read(QvDbMemoryFiler& filer, Vstr::ErrorStatus expected) {
        filer.rewind();
        auto options = std::make_unique<ZeFTOptions>();
        EXPECT_EQ(options->dwgInFields(&filer), expected);
        return options;
    }
};

TEST_F(OptionsTest, NewObjectDefaults) {
    ZeFTOptions options;
    EXPECT_EQ(options.GetFlags(), 0u);
    ZeFTOptions::CClipping clipping;
    options.GetClippingSettings(clipping);
    EXPECT_TRUE(clipping == ZeFTOptions::CClipping());
    EXPECT_FALSE(clipping.on);
    EXPECT_TRUE(clipping.toClipSpace == QvGeMatrix3d::kIdentity);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(options.GetDefaultSubpartFamily(kind).isNull());
    EXPECT_EQ(options.getFileVersion(), 5u);
    EXPECT_EQ(options.GetCommandEntries(), 0);
    EXPECT_TRUE(options.quickFilters().empty());
}

TEST_F(OptionsTest, MadeOnFirstUseInTheAlternativeStorage) {
    EXPECT_EQ(ZeFTOptions::GetFileVersion(db()), 5u);
    const QvDbObjectId id = optionsId();
    ASSERT_FALSE(id.isNull());
    ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForRead, db());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->objectId(), id);
    options->close();
    QvDbWorkingDatabaseScope none(nullptr);
    EXPECT_EQ(ZeFTOptions::getInstance(QvDb::kForRead, nullptr), nullptr);
    EXPECT_EQ(ZeFTOptions::GetFileVersion(nullptr), 5u);
}

TEST_F(OptionsTest, SettersChangeOnlyWhatTheyName) {
    ZeFTOptions options;
    options.SetAutoSnap(true);
    options.SetTransformReset(true);
    EXPECT_EQ(options.GetFlags(), (1u << 6) | (1u << 12));
    EXPECT_TRUE(options.GetAutoSnap());
    EXPECT_FALSE(options.GetSnapOuterCorners());
    options.SetDefaultSubpartFamily(3, db()->layerZero());
    EXPECT_TRUE(options.GetDefaultSubpartFamily(3).isNull());
    options.SetCommandsEntries(4);
    options.SetCommandsEntries(-1);
    EXPECT_EQ(options.GetCommandEntries(), 4);
    CBitFlags flags(7);
    EXPECT_FALSE(options.GetQuickFilters(L"none", flags));
    EXPECT_EQ(flags.getFlags(), 7u);
}

TEST_F(OptionsTest, NewQuickFilterWithZeroDoesNotOpenForWrite) {
    Opened<ZeFTOptions> options(optionsId(), QvDb::kForRead);
    options->SetQuickFilters(L"Beams", CBitFlags(0));  // would abort if it asked for write
    CBitFlags flags(9);
    EXPECT_TRUE(options->GetQuickFilters(L"Beams", flags));
    EXPECT_EQ(flags.getFlags(), 0u);
}

TEST_F(OptionsTest, OlderRecordsRead) {
    {
        SCOPED_TRACE("version 2: no file version, no families, no quick filters");
        auto filer = head(2);
        filer->writeSoftPointerId(db()->layerZero());  // dropped
        auto options = read(*filer, Vstr::eOk);
        EXPECT_EQ(options->getReadVersion(), 2u);
        EXPECT_EQ(options->getFileVersion(), 0u);
        EXPECT_EQ(options->GetFlags(), 0x11u);
        ZeFTOptions::CClipping clipping;
        options->GetClippingSettings(clipping);
        EXPECT_TRUE(clipping.on);
        EXPECT_EQ(clipping.backDistance, 20.0);
        EXPECT_TRUE(options->GetDefaultSubpartFamily(0).isNull());
        EXPECT_TRUE(options->quickFilters().empty());
    }
    {
        SCOPED_TRACE("version 3: a dropped id, then the file version");
        auto filer = head(3);
        filer->writeSoftPointerId(db()->layerZero());
        filer->writeUInt16(3);
        auto options = read(*filer, Vstr::eOk);
        EXPECT_EQ(options->getFileVersion(), 3u);
        EXPECT_TRUE(options->GetDefaultSubpartFamily(0).isNull());
        // Saved again, it still says what its data is: 3, not the internal version.
        auto again = throughFiler(*options, QvDb::kFileFiler, db());
        EXPECT_EQ(again->getFileVersion(), 3u);
        EXPECT_EQ(again->getReadVersion(), ZeFTOptions::s_uVersion);
    }
}

TEST_F(OptionsTest, RefusedRecords) {
    {
        SCOPED_TRACE("newer options version");
        auto filer = fileFilerWithDictionaryBase();
        filer->writeUInt16(7);
        read(*filer, Vstr::eMakeMeProxy);
    }
    for (Qv::UInt16 clippingVersion : {0, 2}) {
        SCOPED_TRACE(clippingVersion);
        auto filer = head(6, clippingVersion);
        filer->writeUInt16(5);
        read(*filer, Vstr::eMakeMeProxy);
    }
    {
        SCOPED_TRACE("truncated everywhere");
        ZeFTOptions source;
        source.SetQuickFilters(L"Q", CBitFlags(3));
        QvDbMemoryFiler full(QvDb::kFileFiler, db());
        ASSERT_EQ(source.dwgOutFields(&full), Vstr::eOk);
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            QvDbMemoryFiler filer(QvDb::kFileFiler, db());
            filer.setBuffer(
                std::vector<unsigned char>(full.buffer().begin(), full.buffer().begin() + cut));
            ZeFTOptions target;
            EXPECT_NE(target.dwgInFields(&filer), Vstr::eOk) << "cut at " << cut;
        }
    }
}

TEST_F(OptionsTest, NewerClippingKeepsTheWholeObjectAsAProxy) {
    const QvDbObjectId id = optionsId();
    std::vector<unsigned char> bytes;
    QvDbFiledObjectInfo info;
    ASSERT_EQ(db()->fileOutObject(id, bytes, info), Vstr::eOk);
    QvDbMemoryFiler dictionaryBase(QvDb::kFileFiler);
    QvDbDictionary plain;
    ASSERT_EQ(plain.QvDbDictionary::dwgOutFields(&dictionaryBase), Vstr::eOk);
    const std::size_t clippingAt = dictionaryBase.size() + 2 + 4;
    bytes[clippingAt] = 2;  // clipping record version 2
    Reloaded reloaded = reloadPatched(db(), id, bytes);
    EXPECT_TRUE(reloaded.isProxy);
    EXPECT_EQ(reloaded.savedAgain, bytes);
}

TEST_F(OptionsTest, FlagSettersAreUndone) {
    {
        QvDbUndoGroupScope group(db());
        Opened<ZeFTOptions> options(optionsId(), QvDb::kForWrite);
        options->SetCompositeSection(true);
    }
    ASSERT_EQ(db()->undo(), Vstr::eOk);
    Opened<ZeFTOptions> options(optionsId(), QvDb::kForRead);
    EXPECT_FALSE(options->GetCompositeSection());
}

TEST_F(OptionsTest, DrawingRoundTripKeepsEveryField) {
    ZeFTOptions::CClipping clipping;
    clipping.on = true;
    clipping.normal = QvGeVector3d(0, 1, 0);
    clipping.origin = QvGePoint3d(5, 6, 7);
    clipping.frontDistance = 1.5;
    clipping.backDistance = -2.5;
    clipping.toClipSpace = QvGeMatrix3d::translation(QvGeVector3d(1, 2, 3));
    const QvDbObjectId layer = db()->layerZero();
    {
        Opened<ZeFTOptions> options(optionsId(), QvDb::kForWrite);
        options->SetSnapInnerCorners(true);
        options->SetTransformLockZ(true);
        options->SetClippingSettings(clipping);
        for (int kind = 0; kind < 3; ++kind) options->SetDefaultSubpartFamily(kind, layer);
        options->SetQuickFilters(L"B", CBitFlags(0x80000001u));
        options->SetQuickFilters(L"A", CBitFlags(2));
        options->setFileVersion(4);
        options->SetCommandsEntries(3);
    }
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeFTOptions* options = ZeFTOptions::getInstance(QvDb::kForRead, again.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetFlags(), (1u << 1) | (1u << 11));
    ZeFTOptions::CClipping read;
    options->GetClippingSettings(read);
    EXPECT_TRUE(read == clipping);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(options->GetDefaultSubpartFamily(kind), again->layerZero());
    const std::map<ZEFTString, CBitFlags> expected = {{L"A", CBitFlags(2)},
                                                      {L"B", CBitFlags(0x80000001u)}};
    EXPECT_EQ(options->quickFilters(), expected);
    EXPECT_EQ(options->getFileVersion(), 4u);
    EXPECT_EQ(options->GetCommandEntries(), 0);  // never filed
    options->close();
}

}  // namespace
