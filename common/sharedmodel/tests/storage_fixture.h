#pragma once
// A fresh working drawing with the stored classes of the drawing-wide storages registered, and
// helpers to build and read record bytes.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobject.h>

#include <gtest/gtest.h>

#include <testing/drawing.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sharedmodel/altstorage.h"
#include "sharedmodel/category.h"
#include "sharedmodel/options.h"
#if __has_include("sharedmodel/family.h")
#include "sharedmodel/family.h"
#endif
#if __has_include("sharedmodel/familymanager.h")
#include "sharedmodel/familymanager.h"
#endif

namespace smbtest {

inline void registerStorageClasses() {
    ZeFTAlternativeStorage::rxInit();
#if __has_include("sharedmodel/family.h")
    ZeFTFamily::rxInit();
    ZeFTFamilyStorage::rxInit();
#endif
    ZeFTCategory::rxInit();
    ZeFTCategoryStorage::rxInit();
    ZeFTOptions::rxInit();
    qvrxBuildClassHierarchy();
}

class StorageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { registerStorageClasses(); }
    QvDbDatabase* db() const { return m_drawing.db(); }

    // The host object base as a file filer writes it, for the head of a record built by hand.
    std::unique_ptr<QvDbMemoryFiler> fileFilerWithBase() const {
        auto filer = std::make_unique<QvDbMemoryFiler>(QvDb::kFileFiler, db());
        QvDbObject plain;
        EXPECT_EQ(plain.QvDbObject::dwgOutFields(filer.get()), Vstr::eOk);
        return filer;
    }
    static std::size_t baseLength() {
        QvDbMemoryFiler filer(QvDb::kFileFiler);
        QvDbObject plain;
        (void)plain.QvDbObject::dwgOutFields(&filer);
        return filer.size();
    }
    // The dictionary base (for options and the alternative storage).
    std::unique_ptr<QvDbMemoryFiler> fileFilerWithDictionaryBase() const {
        auto filer = std::make_unique<QvDbMemoryFiler>(QvDb::kFileFiler, db());
        QvDbDictionary plain;
        EXPECT_EQ(plain.QvDbDictionary::dwgOutFields(filer.get()), Vstr::eOk);
        return filer;
    }

    // Files the object out and into a new one of its class through a filer of type.
    template <class T>
    static std::unique_ptr<T> throughFiler(const T& source, QvDb::FilerType type,
                                           QvDbDatabase* database) {
        QvDbMemoryFiler filer(type, database);
        EXPECT_EQ(source.dwgOutFields(&filer), Vstr::eOk);
        filer.rewind();
        auto copy = std::make_unique<T>();
        EXPECT_EQ(copy->dwgInFields(&filer), Vstr::eOk);
        return copy;
    }

    // The object's bytes as a drawing file holds them, patched, read into a new drawing: the
    // object there, and its bytes when saved again.
    struct Reloaded {
        std::unique_ptr<QvDbDatabase> db;
        QvDbObjectId id;
        std::vector<unsigned char> savedAgain;
        bool isProxy = false;
    };
    static Reloaded reloadPatched(QvDbDatabase* source, QvDbObjectId id,
                                  std::vector<unsigned char>& bytes) {
        QvDbFiledObjectInfo info;
        std::vector<unsigned char> original;
        EXPECT_EQ(source->fileOutObject(id, original, info), Vstr::eOk);
        if (bytes.empty())
            bytes = original;
        Reloaded out;
        out.db = std::make_unique<QvDbDatabase>(false);
        EXPECT_EQ(out.db->beginFileLoad(), Vstr::eOk);
        EXPECT_EQ(out.db->fileInObject(info, bytes.data(), bytes.size(), &out.id), Vstr::eOk);
        EXPECT_EQ(out.db->endFileLoad(), Vstr::eOk);
        QvDbObject* object = nullptr;
        if (qvdbOpenQvDbObject(object, out.id, QvDb::kForRead) == Vstr::eOk) {
            out.isProxy = object->isAProxy();
            object->close();
        }
        QvDbFiledObjectInfo againInfo;
        EXPECT_EQ(out.db->fileOutObject(out.id, out.savedAgain, againInfo), Vstr::eOk);
        return out;
    }

    static void putU32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }

  private:
    vxtest::FreshDrawing m_drawing;
};

// Opens id for the scope.
template <class T>
class Opened {
  public:
    Opened(QvDbObjectId id, QvDb::OpenMode mode) {
        EXPECT_EQ(qvdbOpenObject(m_object, id, mode), Vstr::eOk);
    }
    ~Opened() {
        if (m_object)
            m_object->close();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }

  private:
    T* m_object = nullptr;
};

}  // namespace smbtest
