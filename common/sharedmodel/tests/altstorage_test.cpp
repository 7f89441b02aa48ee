// The alternative storage: made on first use whatever the mode, merge style, version refusal.

#include "sharedmodel/altstorage.h"

#include "storage_fixture.h"

namespace {

class AltStorageTest : public smbtest::StorageTest {};

TEST_F(AltStorageTest, FirstReadCreatesWithMergeStyleIgnore) {
    EXPECT_TRUE(ZeFTAlternativeStorage::findInstance(db()).isNull());
    ZeFTAlternativeStorage* storage = ZeFTAlternativeStorage::getInstance(QvDb::kForRead, db());
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(storage->isReadEnabled());
    EXPECT_FALSE(storage->isWriteEnabled());
    EXPECT_EQ(storage->mergeStyle(), QvDb::kDrcIgnore);
    const QvDbObjectId id = storage->objectId();
    storage->close();
    EXPECT_EQ(ZeFTAlternativeStorage::getInstance(db()), id);
    EXPECT_EQ(ZeFTAlternativeStorage::findInstance(db()), id);
    // The working drawing stands in for a null database.
    EXPECT_EQ(ZeFTAlternativeStorage::getInstance(nullptr), id);
}

TEST_F(AltStorageTest, WithoutADrawingThereIsNone) {
    QvDbWorkingDatabaseScope none(nullptr);
    EXPECT_EQ(ZeFTAlternativeStorage::getInstance(QvDb::kForRead, nullptr), nullptr);
    EXPECT_TRUE(ZeFTAlternativeStorage::getInstance(nullptr).isNull());
}

TEST_F(AltStorageTest, Records) {
    ZeFTAlternativeStorage source;
    EXPECT_EQ(source.dwgOutFields(nullptr), Vstr::eNoInputFiler);
    auto copy = throughFiler(source, QvDb::kCopyFiler, db());
    ASSERT_NE(copy, nullptr);
    // Version 2: 301.
    auto filer = fileFilerWithDictionaryBase();
    filer->writeInt16(2);
    filer->rewind();
    ZeFTAlternativeStorage newer;
    EXPECT_EQ(newer.dwgInFields(filer.get()), Vstr::eMakeMeProxy);
    // Truncated: no version word.
    auto truncated = fileFilerWithDictionaryBase();
    truncated->rewind();
    ZeFTAlternativeStorage cut;
    EXPECT_NE(cut.dwgInFields(truncated.get()), Vstr::eOk);
}

TEST_F(AltStorageTest, SurvivesTheDrawingRoundTripWithItsEntries) {
    const QvDbObjectId options = ZeFTOptions::getInstance(db());
    ASSERT_FALSE(options.isNull());
    std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*db());
    ASSERT_NE(again, nullptr);
    ZeFTAlternativeStorage* storage =
        ZeFTAlternativeStorage::getInstance(QvDb::kForRead, again.get());
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(storage->has(ZeFTOptions::kKey));
    EXPECT_EQ(storage->mergeStyle(), QvDb::kDrcIgnore);
    storage->close();
}

}  // namespace
