// Drawings saved to and read from .vxd files: round trips, byte identity, proxies, refusal of
// damaged files and saving that never leaves a half-written file.

#include "filetestsupport.h"

#include <qvhost/dbents.h>
#include <qvhost/dbfile.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/qvut.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

using namespace filetest;

namespace {

constexpr int kThings = 12;

class VxdFile : public ::testing::Test {
  protected:
    void SetUp() override { registerTestClasses(); }
    void TearDown() override {
        registerTestClasses();
        FileTestThing::s_writtenVersion = FileTestThing::kVersion;
        FileTestThing::s_failSaving = false;
    }

    // A drawing with nested dictionaries, objects that point at and own each other, an erased
    // object, an extension dictionary, a layer, entities in model space and in a named block.
    std::unique_ptr<QvDbDatabase> makeDrawing() {
        auto db = std::make_unique<QvDbDatabase>(true);
        EXPECT_EQ(db->setMeasurement(QvDb::kMetric), Vstr::eOk);
        EXPECT_EQ(db->setLtscale(2.5), Vstr::eOk);
        EXPECT_EQ(db->setInsbase(QvGePoint3d(1, 2, 3)), Vstr::eOk);
        EXPECT_EQ(db->setPdmode(98), Vstr::eOk);
        EXPECT_EQ(db->setPdsize(-7.5), Vstr::eOk);

        QvDbDictionary* nod = nullptr;
        EXPECT_EQ(db->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
        auto* folder = new QvDbDictionary();
        QvDbObjectId folderId;
        EXPECT_EQ(nod->setAt(L"FILETEST_THINGS", folder, folderId), Vstr::eOk);
        EXPECT_EQ(nod->close(), Vstr::eOk);

        std::vector<QvDbObjectId> things;
        for (int i = 0; i < kThings; ++i) {
            auto* t = new FileTestThing();
            t->number = i * 7;
            t->value = 0.1 * i;
            t->text = L"Ding \u00FC " + std::to_wstring(i);
            QvDbObjectId id;
            EXPECT_EQ(folder->setAt((L"thing" + std::to_wstring(i)).c_str(), t, id), Vstr::eOk);
            EXPECT_EQ(t->close(), Vstr::eOk);
            things.push_back(id);
        }
        auto* silent = new FileTestSilent();
        silent->flags = 0x55;
        QvDbObjectId silentId;
        EXPECT_EQ(folder->setAt(L"silent", silent, silentId), Vstr::eOk);
        EXPECT_EQ(silent->close(), Vstr::eOk);
        EXPECT_EQ(folder->close(), Vstr::eOk);

        for (int i = 0; i < kThings; ++i) {
            QvDbObjectPointer<FileTestThing> t(things[i], QvDb::kForWrite);
            EXPECT_EQ(t.openStatus(), Vstr::eOk);
            t->assertWriteEnabled();
            t->partner = things[(i + 1) % kThings];
            if (i == 3) {
                // An owned child outside any dictionary.
                auto* child = new FileTestSilent();
                child->flags = 7;
                EXPECT_EQ(db->addQvDbObject(t->child, child), Vstr::eOk);
                EXPECT_EQ(child->setOwnerId(things[i]), Vstr::eOk);
                EXPECT_EQ(child->close(), Vstr::eOk);
            }
            if (i == 0) {
                EXPECT_EQ(t->createExtensionDictionary(), Vstr::eOk);
            }
        }
        {
            QvDbObjectPointer<FileTestThing> erased(things[5], QvDb::kForWrite);
            EXPECT_EQ(erased->erase(true), Vstr::eOk);
        }
        {
            QvDbObjectPointer<FileTestThing> t(things[0], QvDb::kForRead);
            QvDbObjectPointer<QvDbDictionary> xdict(t->extensionDictionary(), QvDb::kForWrite);
            EXPECT_EQ(xdict.openStatus(), Vstr::eOk);
            auto* note = new FileTestThing();
            note->text = L"in the extension dictionary";
            QvDbObjectId noteId;
            EXPECT_EQ(xdict->setAt(L"NOTE", note, noteId), Vstr::eOk);
            EXPECT_EQ(note->close(), Vstr::eOk);
        }

        QvDbLayerTable* layers = nullptr;
        EXPECT_EQ(db->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
        auto* steel = new QvDbLayerTableRecord();
        EXPECT_EQ(steel->setName(L"Steel"), Vstr::eOk);
        QvCmColor red;
        EXPECT_EQ(red.setColorIndex(1), Vstr::eOk);
        steel->setColor(red);
        EXPECT_EQ(layers->add(steel), Vstr::eOk);
        EXPECT_EQ(steel->close(), Vstr::eOk);
        EXPECT_EQ(layers->close(), Vstr::eOk);

        QvDbBlockTable* blocks = nullptr;
        EXPECT_EQ(db->getBlockTable(blocks, QvDb::kForWrite), Vstr::eOk);
        auto* frame = new QvDbBlockTableRecord();
        EXPECT_EQ(frame->setName(L"FRAME"), Vstr::eOk);
        EXPECT_EQ(blocks->add(frame), Vstr::eOk);
        auto* inBlock = new FileTestMark();
        inBlock->position = QvGePoint3d(5, 5, 0);
        EXPECT_EQ(frame->appendQvDbEntity(inBlock), Vstr::eOk);
        EXPECT_EQ(inBlock->close(), Vstr::eOk);
        const QvDbObjectId frameId = frame->objectId();
        EXPECT_EQ(frame->close(), Vstr::eOk);
        EXPECT_EQ(blocks->close(), Vstr::eOk);

        QvDbObjectPointer<QvDbBlockTableRecord> model(db->modelSpaceId(), QvDb::kForWrite);
        // Host entities too: a line, a polyline with an arc, a reference to the block.
        auto* line = new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(3, 4, 0));
        auto* outline = new QvDbPolyline();
        EXPECT_EQ(outline->addVertexAt(0, QvGePoint2d(0, 0)), Vstr::eOk);
        EXPECT_EQ(outline->addVertexAt(1, QvGePoint2d(2, 0), 1.0), Vstr::eOk);
        auto* insert = new QvDbBlockReference(QvGePoint3d(9, 9, 0), frameId);
        for (QvDbEntity* entity : std::initializer_list<QvDbEntity*>{line, outline, insert}) {
            EXPECT_EQ(model->appendQvDbEntity(entity), Vstr::eOk);
            EXPECT_EQ(entity->close(), Vstr::eOk);
        }
        for (int i = 0; i < 3; ++i) {
            auto* mark = new FileTestMark();
            mark->position = QvGePoint3d(i, 2.0 * i, 0.5);
            EXPECT_EQ(model->appendQvDbEntity(mark), Vstr::eOk);
            if (i == 1) {
                EXPECT_EQ(mark->setLayer(L"Steel"), Vstr::eOk);
            }
            EXPECT_EQ(mark->close(), Vstr::eOk);
        }
        return db;
    }

    static Bytes encode(const QvDbDatabase& db) {
        Bytes bytes;
        std::wstring message;
        EXPECT_EQ(qvdbEncodeVxd(&db, bytes, &message), Vstr::eOk) << qvutToUtf8(message);
        return bytes;
    }

    static std::unique_ptr<QvDbDatabase> decode(const Bytes& bytes) {
        auto db = std::make_unique<QvDbDatabase>(false);
        std::wstring message;
        EXPECT_EQ(qvdbDecodeVxd(db.get(), bytes.data(), bytes.size(), L"test.vxd", &message),
                  Vstr::eOk)
            << qvutToUtf8(message);
        return db;
    }

    struct Filed {
        QvDbFiledObjectInfo info;
        std::vector<unsigned char> bytes;
    };
    // Every object (erased ones too) by handle, with its filing.
    static std::map<std::uint64_t, Filed> filedObjects(const QvDbDatabase& db) {
        std::map<std::uint64_t, Filed> out;
        QvDbObjectIdArray ids;
        EXPECT_EQ(db.objectIdsInHandleOrder(ids, true), Vstr::eOk);
        for (int i = 0; i < ids.length(); ++i) {
            Filed f;
            EXPECT_EQ(db.fileOutObject(ids[i], f.bytes, f.info), Vstr::eOk);
            out[ids[i].handle().value()] = std::move(f);
        }
        return out;
    }

    static void expectSameDrawing(QvDbDatabase& a, QvDbDatabase& b) {
        EXPECT_EQ(a.handseed(), b.handseed());
        const auto fa = filedObjects(a), fb = filedObjects(b);
        ASSERT_EQ(fa.size(), fb.size());
        for (const auto& [handle, f] : fa) {
            SCOPED_TRACE("handle " + std::to_string(handle));
            auto it = fb.find(handle);
            ASSERT_NE(it, fb.end());
            EXPECT_EQ(it->second.info.className, f.info.className);
            EXPECT_EQ(it->second.info.ownerHandle, f.info.ownerHandle);
            EXPECT_EQ(it->second.info.erased, f.info.erased);
            EXPECT_EQ(it->second.info.isEntity, f.info.isEntity);
            // The filing holds every field and every reference (as handles).
            EXPECT_EQ(it->second.bytes, f.bytes);
            // The handle names a live id in the new drawing, with the same owner.
            QvDbObjectId id;
            ASSERT_EQ(b.getQvDbObjectId(id, false, QvDbHandle(handle)), Vstr::eOk);
            ASSERT_TRUE(id.isValid());
            EXPECT_EQ(id.isErased(), f.info.erased);
            QvDbObjectPointer<QvDbObject> object(id, QvDb::kForRead, true);
            ASSERT_EQ(object.openStatus(), Vstr::eOk);
            EXPECT_EQ(object->ownerId().isNull() ? 0 : object->ownerId().handle().value(),
                      f.info.ownerHandle.value());
        }
        const auto ha = a.headerValues(), hb = b.headerValues();
        ASSERT_EQ(ha.size(), hb.size());
        for (std::size_t i = 0; i < ha.size(); ++i) {
            SCOPED_TRACE(ha[i].name);
            EXPECT_EQ(ha[i].name, hb[i].name);
            EXPECT_EQ(ha[i].intValue, hb[i].intValue);
            EXPECT_EQ(ha[i].doubleValue, hb[i].doubleValue);
            EXPECT_EQ(ha[i].handle, hb[i].handle);
            EXPECT_EQ(ha[i].text, hb[i].text);
            EXPECT_EQ(ha[i].point.x, hb[i].point.x);
        }
    }
};

TEST_F(VxdFile, RoundTripGivesBackEveryObjectIdOwnerAndHandle) {
    auto db = makeDrawing();
    auto back = decode(encode(*db));
    expectSameDrawing(*db, *back);

    // The values and references of an object read back, through the ids of the new drawing.
    QvDbObjectId folderId;
    QvDbObjectPointer<QvDbDictionary> nod(back->getNamedObjectsDictionaryId(), QvDb::kForRead);
    ASSERT_EQ(nod->getAt(L"FILETEST_THINGS", folderId), Vstr::eOk);
    QvDbObjectPointer<QvDbDictionary> folder(folderId, QvDb::kForRead);
    QvDbObjectId thingId;
    ASSERT_EQ(folder->getAt(L"thing3", thingId), Vstr::eOk);
    QvDbObjectPointer<FileTestThing> thing(thingId, QvDb::kForRead);
    ASSERT_EQ(thing.openStatus(), Vstr::eOk);
    EXPECT_EQ(thing->number, 21);
    EXPECT_EQ(thing->text, L"Ding \u00FC 3");
    EXPECT_EQ(thing->partner.database(), back.get());
    QvDbObjectPointer<FileTestSilent> child(thing->child, QvDb::kForRead);
    ASSERT_EQ(child.openStatus(), Vstr::eOk);
    EXPECT_EQ(child->flags, 7);
    EXPECT_EQ(child->ownerId(), thingId);
    EXPECT_EQ(back->measurement(), QvDb::kMetric);
    EXPECT_EQ(back->ltscale(), 2.5);
}

TEST_F(VxdFile, SaveReopenSaveGivesTheSameBytes) {
    auto db = makeDrawing();
    TempFolder folder;
    const std::wstring first = folder.file("first.vxd"), second = folder.file("second.vxd");
    ASSERT_EQ(db->saveAs(first.c_str()), Vstr::eOk);
    EXPECT_EQ(db->filename(), first);
    QvDbDatabase reopened(false);
    ASSERT_EQ(reopened.readDwgFile(first.c_str()), Vstr::eOk);
    EXPECT_EQ(reopened.filename(), first);
    ASSERT_EQ(reopened.saveAs(second.c_str()), Vstr::eOk);
    const Bytes a = readFile(first), b = readFile(second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(encode(*db), a);  // and the same drawing saves the same way every time
}

TEST_F(VxdFile, UnknownClassesRoundTripAsProxiesAndComeBackWhenKnownAgain) {
    auto db = makeDrawing();
    const Bytes original = encode(*db);

    unregisterTestClasses();
    auto withoutModule = decode(original);
    std::size_t proxies = 0;
    QvDbObjectIdArray ids;
    ASSERT_EQ(withoutModule->objectIdsInHandleOrder(ids, true), Vstr::eOk);
    for (int i = 0; i < ids.length(); ++i) {
        QvDbObjectPointer<QvDbObject> object(ids[i], QvDb::kForRead, true);
        ASSERT_EQ(object.openStatus(), Vstr::eOk);
        if (const auto* p = QvDbProxyObject::cast(object.object())) {
            EXPECT_TRUE(p->originalClassName() == L"FileTestThing" ||
                        p->originalClassName() == L"FileTestSilent");
            ++proxies;
        } else if (const auto* e = QvDbProxyEntity::cast(object.object())) {
            EXPECT_EQ(e->originalClassName(), L"FileTestMark");
            ++proxies;
        }
    }
    EXPECT_EQ(proxies, static_cast<std::size_t>(kThings + 2 + 1 + 4));
    const Bytes throughProxies = encode(*withoutModule);

    // Every object's filing, and the class records and flags as read, are written back
    // unchanged: a host without the module saves the very file it opened.
    QvVxd::Contents a, b;
    std::string reason;
    ASSERT_EQ(QvVxd::decode(original.data(), original.size(), a, reason), Vstr::eOk);
    ASSERT_EQ(QvVxd::decode(throughProxies.data(), throughProxies.size(), b, reason), Vstr::eOk);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const auto& oa = a.objects[i];
        const auto& ob = b.objects[i];
        EXPECT_EQ(oa.handle, ob.handle);
        EXPECT_EQ(oa.ownerHandle, ob.ownerHandle);
        EXPECT_EQ(a.classes[oa.classIndex].name, b.classes[ob.classIndex].name);
        EXPECT_EQ(Bytes(a.data(oa), a.data(oa) + oa.dataLength),
                  Bytes(b.data(ob), b.data(ob) + ob.dataLength));
        EXPECT_EQ(oa.flags, ob.flags);
    }
    EXPECT_EQ(throughProxies, original);
    // Saving the proxies again changes nothing.
    EXPECT_EQ(encode(*decode(throughProxies)), throughProxies);

    // With the module back, the objects are real again and the file is the original.
    registerTestClasses();
    auto restored = decode(throughProxies);
    expectSameDrawing(*db, *restored);
    EXPECT_EQ(encode(*restored), original);
}

TEST_F(VxdFile, ObjectsOfANewerClassVersionAreKeptAsProxiesUnchanged) {
    auto db = makeDrawing();
    FileTestThing::s_writtenVersion = FileTestThing::kVersion + 1;
    const Bytes newer = encode(*db);
    FileTestThing::s_writtenVersion = FileTestThing::kVersion;

    auto read = decode(newer);
    QvDbObjectIdArray ids;
    ASSERT_EQ(read->objectIdsInHandleOrder(ids, true), Vstr::eOk);
    int proxies = 0;
    for (int i = 0; i < ids.length(); ++i) {
        QvDbObjectPointer<QvDbObject> object(ids[i], QvDb::kForRead, true);
        ASSERT_EQ(object.openStatus(), Vstr::eOk);
        if (const auto* p = QvDbProxyObject::cast(object.object())) {
            EXPECT_EQ(p->originalClassName(), L"FileTestThing");
            ++proxies;
        }
        EXPECT_EQ(FileTestThing::cast(object.object()), nullptr);
    }
    EXPECT_EQ(proxies, kThings + 1);

    QvVxd::Contents a, b;
    std::string reason;
    const Bytes again = encode(*read);
    ASSERT_EQ(QvVxd::decode(newer.data(), newer.size(), a, reason), Vstr::eOk);
    ASSERT_EQ(QvVxd::decode(again.data(), again.size(), b, reason), Vstr::eOk);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i)
        EXPECT_EQ(Bytes(a.data(a.objects[i]), a.data(a.objects[i]) + a.objects[i].dataLength),
                  Bytes(b.data(b.objects[i]), b.data(b.objects[i]) + b.objects[i].dataLength));
}

// A damaged file: the status and a fragment of the message expected.
struct Refusal {
    std::string what;
    Bytes file;
    Vstr::ErrorStatus status;
    std::string fragment;
};

TEST_F(VxdFile, DamagedFilesAreRefusedWithOneMessageAndAStatus) {
    auto db = makeDrawing();
    const Bytes good = encode(*db);
    std::vector<Refusal> table;

    const std::size_t step = std::max<std::size_t>(1, good.size() / 300);
    for (std::size_t n = 0; n < good.size(); n += step)
        table.push_back({"truncated at " + std::to_string(n),
                         Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)),
                         Vstr::eFileCorrupt, "truncated"});
    {
        Bytes f = good;
        f[0] = 'P';
        table.push_back({"wrong magic", f, Vstr::eFileCorrupt, "not a drawing file"});
    }
    {
        Bytes f = good;
        f[8] = 9;
        table.push_back({"newer format", f, Vstr::eFileCorrupt, "newer format (version 9"});
    }
    const std::map<std::string, std::string> names = {
        {"HEAD", "header"}, {"CLAS", "classes"}, {"OBJS", "objects"}};
    for (const RawSection& s : sectionsOf(good)) {
        for (std::size_t at :
             {s.storedAt, s.storedAt + s.storedLength / 2, s.storedAt + s.storedLength - 1}) {
            Bytes f = good;
            f[at] ^= 0x20;
            table.push_back({"flipped byte in " + s.tag, f, Vstr::eChecksumMismatch,
                             "crc32 of section '" + names.at(s.tag) + "'"});
        }
        Bytes f = good;
        f[s.headerAt + 11] = 0x7F;  // the uncompressed length
        table.push_back({"huge length of " + s.tag, f, Vstr::eFileCorrupt, "can hold"});
    }
    {
        // Counts that the bytes cannot hold, with crcs that match.
        Bytes objects;
        put(objects, 0xFFFFFFF0u, 4);
        table.push_back({"huge object count", withPayload(good, "OBJS", objects),
                         Vstr::eFileCorrupt, "cannot hold 4294967280 objects"});
        Bytes classes;
        put(classes, 1, 4);
        put(classes, 0x7FFFFFFF, 4);  // a class name longer than the section
        classes.resize(classes.size() + 40, 'A');
        table.push_back({"huge string length", withPayload(good, "CLAS", classes),
                         Vstr::eFileCorrupt, "section 'classes' is truncated"});
    }
    {
        // An object whose filing ends early: its class's reader runs out of bytes.
        QvVxd::Contents c;
        std::string reason;
        ASSERT_EQ(QvVxd::decode(good.data(), good.size(), c, reason), Vstr::eOk);
        QvVxd::Writer w;
        w.setHandseed(c.handseed);
        for (const auto& v : c.header) w.addHeaderValue(v);
        for (const auto& cls : c.classes) (void)w.addClass(cls);
        bool cut = false;
        std::uint64_t victim = 0;
        for (const auto& o : c.objects) {
            std::uint32_t length = o.dataLength;
            if (!cut && c.classes[o.classIndex].name == L"FileTestThing") {
                length -= 5;
                cut = true;
                victim = o.handle;
            }
            auto& out = w.beginObject(o.handle, o.classIndex, o.ownerHandle, o.flags);
            out.insert(out.end(), c.data(o), c.data(o) + length);
            ASSERT_TRUE(w.endObject());
        }
        table.push_back({"object filing cut short", w.finish(), Vstr::eFileCorrupt,
                         "object " + qvutToUtf8(QvDbHandle(victim).ascii()) +
                             " (FileTestThing) cannot be read"});
    }

    for (const Refusal& r : table) {
        SCOPED_TRACE(r.what);
        QvDbDatabase target(false);
        std::wstring message;
        EXPECT_EQ(qvdbDecodeVxd(&target, r.file.data(), r.file.size(), L"bad.vxd", &message),
                  r.status);
        const std::string text = qvutToUtf8(message);
        EXPECT_EQ(text.rfind("Cannot open drawing bad.vxd: ", 0), 0u) << text;
        EXPECT_NE(text.find(r.fragment), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

TEST_F(VxdFile, ReadingFromAFileReportsTheFailureOnTheCommandLine) {
    TempFolder folder;
    const std::wstring path = folder.file("cut.vxd");
    auto db = makeDrawing();
    Bytes bytes = encode(*db);
    bytes.resize(bytes.size() - 10);
    writeFile(path, bytes);

    QvCommandLineCapture capture;
    QvDbDatabase target(false);
    EXPECT_EQ(target.readDwgFile(path.c_str()), Vstr::eFileCorrupt);
    const std::wstring& reported = qvdbLastFailure();
    EXPECT_EQ(reported.rfind(L"Cannot open drawing " + path + L": the file is truncated", 0), 0u)
        << qvutToUtf8(reported);
    EXPECT_NE(capture.text().find(reported), std::wstring::npos);
    EXPECT_EQ(target.numberOfObjects(), 0);

    EXPECT_EQ(target.readDwgFile(folder.file("missing.vxd").c_str()), Vstr::eFileAccessErr);
    EXPECT_NE(qvdbLastFailure().find(L"missing.vxd: No such file"), std::wstring::npos);

    QvDbDatabase full(true);
    ASSERT_EQ(db->saveAs(folder.file("good.vxd").c_str()), Vstr::eOk);
    EXPECT_EQ(full.readDwgFile(folder.file("good.vxd").c_str()), Vstr::eInvalidInput);
    EXPECT_NE(qvdbLastFailure().find(L"not empty"), std::wstring::npos);
}

TEST_F(VxdFile, AFailedSaveLeavesNoFileAndTheOldFileUntouched) {
    auto db = makeDrawing();
    TempFolder folder;
    const std::wstring target = folder.file("drawing.vxd");
    const Bytes old = {'o', 'l', 'd'};
    writeFile(target, old);

    // The disk fills up half-way.
    qvdbInjectSaveFault(64);
    std::wstring message;
    EXPECT_EQ(qvdbSaveVxd(db.get(), target.c_str(), &message), Vstr::eFileWriteError);
    EXPECT_NE(message.find(L"writing failed after 64 bytes"), std::wstring::npos)
        << qvutToUtf8(message);
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"drawing.vxd"});

    // An object refuses to be filed: nothing is written at all.
    FileTestThing::s_failSaving = true;
    EXPECT_EQ(qvdbSaveVxd(db.get(), target.c_str(), &message), Vstr::eNotApplicable);
    EXPECT_NE(message.find(L"(FileTestThing) cannot be filed"), std::wstring::npos)
        << qvutToUtf8(message);
    FileTestThing::s_failSaving = false;
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"drawing.vxd"});

    // No folder to write in, or a folder where the file should be.
    EXPECT_EQ(qvdbSaveVxd(db.get(), folder.file("no/such/drawing.vxd").c_str(), &message),
              Vstr::eFileAccessErr);
    EXPECT_EQ(qvdbSaveVxd(db.get(), qvutFromUtf8(folder.path()).c_str(), &message),
              Vstr::eFileAccessErr);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"drawing.vxd"});
    EXPECT_EQ(db->filename(), L"");

    // And a save that works replaces the file whole.
    ASSERT_EQ(qvdbSaveVxd(db.get(), target.c_str(), &message), Vstr::eOk);
    EXPECT_EQ(readFile(target), encode(*db));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"drawing.vxd"});
}

std::string sourceDir() {
    if (const char* dir = std::getenv("VANTIX_SOURCE_DIR"))
        return std::string(dir) + "/platform/host/tests/file";
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/'));
}

TEST_F(VxdFile, AnOutsideDecoderWrittenFromTheLayoutReadsTheFile) {
    auto db = makeDrawing();
    TempFolder folder;
    const std::wstring path = folder.file("outside.vxd");
    ASSERT_EQ(db->saveAs(path.c_str()), Vstr::eOk);
    const Bytes file = readFile(path);

    const std::string command =
        "/usr/bin/python3 " + sourceDir() + "/vxd_decode.py " + folder.path() + "/outside.vxd";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << output;

    QvVxd::Contents c;
    std::string reason;
    ASSERT_EQ(QvVxd::decode(file.data(), file.size(), c, reason), Vstr::eOk);

    std::ostringstream expected;
    expected << "format 1\n";
    for (const RawSection& s : sectionsOf(file))
        expected << "section " << s.tag << ' ' << s.storedLength << ' '
                 << get(file, s.headerAt + 8, 4) << ' '
                 << crc32(file.data() + s.storedAt, s.storedLength) << '\n';
    expected << "handseed " << c.handseed << '\n';
    std::istringstream lines(output);
    std::string line;
    std::string sections, objects;
    int headerLines = 0, classLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("format", 0) == 0 || line.rfind("section", 0) == 0 ||
            line.rfind("handseed", 0) == 0)
            sections += line + "\n";
        else if (line.rfind("object", 0) == 0)
            objects += line + "\n";
        else if (line.rfind("header", 0) == 0)
            ++headerLines;
        else if (line.rfind("class", 0) == 0)
            ++classLines;
    }
    EXPECT_EQ(sections, expected.str());
    EXPECT_EQ(headerLines, static_cast<int>(c.header.size()));
    EXPECT_EQ(classLines, static_cast<int>(c.classes.size()));
    std::ostringstream want;
    for (const auto& o : c.objects)
        want << "object " << o.handle << ' ' << qvutToUtf8(c.classes[o.classIndex].name) << ' '
             << o.ownerHandle << ' ' << int(o.flags) << ' ' << o.dataLength << ' '
             << crc32(c.data(o), o.dataLength) << '\n';
    EXPECT_EQ(objects, want.str());
    EXPECT_EQ(c.objects.size(), static_cast<std::size_t>(db->numberOfObjects()));
}

}  // namespace
