// DXF: group text, the in-memory DXF filer, and the export of a drawing read back by ezdxf.

#include "filetestsupport.h"

#include <qvhost/dbents.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfgroup.h>
#include <qvhost/dxfout.h>
#include <qvhost/qvut.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace filetest;

namespace {

TEST(DxfText, GroupsSurviveFormatAndParse) {
    const std::vector<QvDxfGroup> groups = {
        QvDxfGroup::string(0, L"SECTION"),
        QvDxfGroup::string(1, L"Br\u00FCcke \u20AC \U0001F600 a^b\nnext"),
        QvDxfGroup::handle(5, 0x1AF),
        QvDxfGroup::point(10, 1.5, -2.25, 1e-9),
        QvDxfGroup::point2d(11, 3.0, 4.0),
        QvDxfGroup::real(40, 0.1),
        QvDxfGroup::real(41, -123456789.125),
        QvDxfGroup::integral(70, -5),
        QvDxfGroup::integral(90, 2000000000),
        QvDxfGroup::integral(160, 1LL << 40),
        QvDxfGroup::integral(290, 1),
        QvDxfGroup::handle(330, 0),
        QvDxfGroup::string(100, L"AcDbEntity"),
    };
    const std::string text = qvdxfFormat(groups);
    // Code page 1252 as the header names it, escapes for what it lacks, caret notation for
    // control characters and the caret itself.
    EXPECT_NE(text.find("  1\nBr\xFC"
                        "cke \x80 \\U+D83D\\U+DE00 a^ b^Jnext\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  0\nSECTION\n"), std::string::npos);
    EXPECT_NE(text.find(" 10\n1.5\n 20\n-2.25\n 30\n"), std::string::npos);

    std::vector<QvDxfGroup> back;
    std::wstring message;
    ASSERT_EQ(qvdxfParse(text, back, message), Vstr::eOk) << qvutToUtf8(message);
    ASSERT_EQ(back.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_TRUE(back[i] == groups[i]) << "group " << i << " code " << groups[i].code;
}

TEST(DxfText, DoublesFollowThePrecision) {
    EXPECT_EQ(qvdxfFormatDouble(0.1), "0.1");
    EXPECT_EQ(qvdxfFormatDouble(2.0), "2.0");
    EXPECT_EQ(qvdxfFormatDouble(1.0 / 3.0, 4), "0.3333");
    EXPECT_EQ(qvdxfFormatDouble(2.5, 4), "2.5");
    EXPECT_EQ(qvdxfFormatDouble(-0.00001, 4), "0.0");
    EXPECT_EQ(qvdxfFormatDouble(1e300), "1e+300");
}

TEST(DxfText, RefusesTextThatIsNotDxf) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"abc\nx\n", "line 1: 'abc' is not a group code"},
        {"  0\nSECTION\n9999\nx\n", "line 3: '9999' is not a group code"},
        {"  0\nSECTION\n 19\nx\n", "line 3: group code 19 is not defined"},
        {"  0\nSECTION\n  2\n", "line 3: the text ends after group code 2"},
        {" 10\n1.0\n 40\n2.0\n", "line 4: the point of group code 10 has no y value"},
        {" 10\n1.0\n", "the point of group code 10 has no y value"},
        {" 40\nabc\n", "line 2: 'abc' is not a number"},
        {" 70\n70000\n", "70000 does not fit group code 70"},
        {" 70\n1.5\n", "'1.5' is not an integer"},
        {"  5\nXYZ\n", "'XYZ' is not hexadecimal"},
        {" 40\nnan\n", "'nan' is not a number"},
    };
    for (const auto& [text, expected] : table) {
        SCOPED_TRACE(text);
        std::vector<QvDxfGroup> groups;
        std::wstring message;
        EXPECT_EQ(qvdxfParse(text, groups, message), Vstr::eInvalidDxfCode);
        EXPECT_NE(qvutToUtf8(message).find(expected), std::string::npos) << qvutToUtf8(message);
        EXPECT_TRUE(groups.empty());
    }
}

TEST(DxfFiler, RefusesAValueOfTheWrongTypeForItsCode) {
    struct Case {
        const char* what;
        std::function<Vstr::ErrorStatus(QvDbDxfMemoryFiler&)> write;
        bool ok;
    };
    const std::vector<Case> table = {
        {"text as text", [](auto& f) { return f.writeItem(1, L"x"); }, true},
        {"text as point", [](auto& f) { return f.writeItem(10, L"x"); }, false},
        {"hex text as handle", [](auto& f) { return f.writeItem(5, L"1F"); }, true},
        {"plain text as handle", [](auto& f) { return f.writeItem(5, L"zz"); }, false},
        {"point as point", [](auto& f) { return f.writeItem(10, QvGePoint3d(1, 2, 3)); }, true},
        {"point as double", [](auto& f) { return f.writeItem(40, QvGePoint3d()); }, false},
        {"double as double", [](auto& f) { return f.writeItem(40, 1.0); }, true},
        {"double as flag", [](auto& f) { return f.writeItem(70, 1.0); }, false},
        {"int16 as flag", [](auto& f) { return f.writeItem(70, Qv::Int16(3)); }, true},
        {"int32 as count", [](auto& f) { return f.writeItem(90, Qv::Int32(-7)); }, true},
        {"big int as flag", [](auto& f) { return f.writeItem(70, Qv::Int32(100000)); }, false},
        {"bool as bool", [](auto& f) { return f.writeItem(290, true); }, true},
        {"int as text", [](auto& f) { return f.writeItem(1, Qv::Int32(1)); }, false},
        {"id as pointer", [](auto& f) { return f.writeItem(330, QvDbObjectId()); }, true},
        {"id as text", [](auto& f) { return f.writeItem(1, QvDbObjectId()); }, false},
        {"undefined code", [](auto& f) { return f.writeItem(19, 1.0); }, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        QvDbDxfMemoryFiler filer;
        const Vstr::ErrorStatus es = c.write(filer);
        EXPECT_EQ(es, c.ok ? Vstr::eOk : Vstr::eInvalidDxfCode);
        EXPECT_EQ(filer.filerStatus(), es);
        EXPECT_EQ(filer.groups().size(), c.ok ? 1u : 0u);
        EXPECT_EQ(filer.errorMessage().empty(), c.ok);
        // After a failure nothing more is written.
        if (!c.ok) {
            EXPECT_EQ(filer.writeItem(1, L"more"), Vstr::eInvalidDxfCode);
        }
    }
}

TEST(DxfFiler, KeepsDoublesAtItsPrecision) {
    QvDbDxfMemoryFiler filer;
    ASSERT_EQ(filer.writeItem(40, 0.1 + 0.2), Vstr::eOk);
    filer.setPrecision(3);
    ASSERT_EQ(filer.writeItem(41, 1.23456), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(10, QvGePoint3d(-2.0004, 0.5, 1e20)), Vstr::eOk);
    ASSERT_EQ(filer.groups().size(), 3u);
    EXPECT_EQ(filer.groups()[0].value[0], 0.1 + 0.2);  // exact by default
    EXPECT_EQ(filer.groups()[1].value[0], 1.235);
    EXPECT_EQ(filer.groups()[2].value[0], -2.0);
    EXPECT_EQ(filer.groups()[2].value[2], 1e20);
}

TEST(DxfFiler, ReadsGroupsBackWithPushBackAndSubclassMarkers) {
    QvDbDxfMemoryFiler filer;
    // A runtime class of its own, so that code holding a QvDbDxfFiler can ask what it has.
    ASSERT_NE(QvDbDxfMemoryFiler::desc(), nullptr);
    EXPECT_EQ(filer.isA(), QvDbDxfMemoryFiler::desc());
    EXPECT_EQ(QvDbDxfFiler::cast(&filer), &filer);
    ASSERT_EQ(filer.writeItem(100, L"ZeftBaseStyle"), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(90, Qv::Int32(1)), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(1, L"Standard"), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(0, L"NEXT"), Vstr::eOk);
    filer.rewind();

    EXPECT_FALSE(filer.atSubclassData(L"Other"));
    EXPECT_EQ(filer.position(), 0u);  // nothing consumed
    EXPECT_TRUE(filer.atSubclassData(L"ZeftBaseStyle"));
    QvDxfGroup g;
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(g.code, 90);
    EXPECT_EQ(filer.pushBackItem(), Vstr::eOk);
    EXPECT_EQ(filer.pushBackItem(), Vstr::eInvalidInput);  // only the last group
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(g.integer, 1);
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(g.text, L"Standard");
    // The next object's group ends this one's, and stays where it is.
    EXPECT_TRUE(filer.atEndOfObject());
    EXPECT_EQ(filer.readGroup(g), Vstr::eEndOfObject);
    EXPECT_EQ(filer.filerStatus(), Vstr::eOk);
    EXPECT_FALSE(filer.atEOF());

    EXPECT_EQ(
        filer.setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d (version)", 90),
        Vstr::eInvalidDxfCode);
    EXPECT_EQ(filer.errorMessage(), L"\nError: expected group code 90 (version)");
    EXPECT_EQ(filer.readGroup(g), Vstr::eInvalidDxfCode);
    filer.setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", 1);
    EXPECT_EQ(filer.errorMessage(), L"\nMissing DXF group code: 1");
    EXPECT_EQ(filer.filerStatus(), Vstr::eMissingDxfField);
}

TEST(DxfFiler, TurnsHandlesIntoIdsOfItsDatabase) {
    QvDbDatabase db(true);
    QvDbDxfMemoryFiler filer(&db);
    const QvDbObjectId layers = db.getLayerTableId();
    ASSERT_EQ(filer.writeItem(330, layers), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(340, QvDbHandle(0xFFFFFF)), Vstr::eOk);
    ASSERT_EQ(filer.writeItem(350, QvDbObjectId()), Vstr::eOk);
    filer.rewind();
    QvDxfGroup g;
    QvDbObjectId id;
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(filer.idOf(g, id), Vstr::eOk);
    EXPECT_EQ(id, layers);
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(filer.idOf(g, id), Vstr::eUnknownHandle);
    EXPECT_TRUE(id.isNull());
    ASSERT_EQ(filer.readGroup(g), Vstr::eOk);
    EXPECT_EQ(filer.idOf(g, id), Vstr::eOk);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(QvDbDxfMemoryFiler().idOf(g, id), Vstr::eOk);  // handle 0 needs no database
}

TEST(DxfFiler, AnEntityReadsBackWhatItWroteThroughText) {
    QvDbLine written(QvGePoint3d(1.25, -2, 0.5), QvGePoint3d(1e6 / 3, 7, 0));
    QvDbDxfMemoryFiler out;
    ASSERT_EQ(written.dxfOutFields(&out), Vstr::eOk);
    std::vector<QvDxfGroup> groups;
    std::wstring message;
    ASSERT_EQ(qvdxfParse(qvdxfFormat(out.groups()), groups, message), Vstr::eOk);

    QvDbDxfMemoryFiler in;
    in.setGroups(groups);
    QvDbLine read;
    ASSERT_EQ(read.dxfInFields(&in), Vstr::eOk) << qvutToUtf8(in.errorMessage());
    EXPECT_EQ(read.startPoint(), written.startPoint());
    EXPECT_EQ(read.endPoint(), written.endPoint());
}

class DxfExport : public ::testing::Test {
  protected:
    void SetUp() override { registerTestClasses(); }
    void TearDown() override { FileTestThing::s_badDxf = false; }

    std::unique_ptr<QvDbDatabase> makeDrawing() {
        auto db = std::make_unique<QvDbDatabase>(true);
        EXPECT_EQ(db->setMeasurement(QvDb::kMetric), Vstr::eOk);
        QvDbDictionary* nod = nullptr;
        EXPECT_EQ(db->getNamedObjectsDictionary(nod, QvDb::kForWrite), Vstr::eOk);
        auto* folder = new QvDbDictionary();
        QvDbObjectId folderId;
        EXPECT_EQ(nod->setAt(L"FILETEST_THINGS", folder, folderId), Vstr::eOk);
        EXPECT_EQ(nod->close(), Vstr::eOk);
        std::vector<QvDbObjectId> ids;
        for (int i = 0; i < 5; ++i) {
            auto* t = new FileTestThing();
            t->number = i;
            t->text = L"thing " + std::to_wstring(i);
            QvDbObjectId id;
            EXPECT_EQ(folder->setAt((L"t" + std::to_wstring(i)).c_str(), t, id), Vstr::eOk);
            if (!ids.empty())
                t->partner = ids.back();
            EXPECT_EQ(t->close(), Vstr::eOk);
            ids.push_back(id);
        }
        auto* silent = new FileTestSilent();
        QvDbObjectId silentId;
        EXPECT_EQ(folder->setAt(L"silent", silent, silentId), Vstr::eOk);
        EXPECT_EQ(silent->close(), Vstr::eOk);
        EXPECT_EQ(folder->close(), Vstr::eOk);
        {
            QvDbObjectPointer<FileTestThing> t(ids[2], QvDb::kForWrite);
            EXPECT_EQ(t->erase(true), Vstr::eOk);
        }
        {
            QvDbObjectPointer<FileTestThing> t(ids[0], QvDb::kForWrite);
            EXPECT_EQ(t->createExtensionDictionary(), Vstr::eOk);
        }

        QvDbBlockTable* blocks = nullptr;
        EXPECT_EQ(db->getBlockTable(blocks, QvDb::kForWrite), Vstr::eOk);
        auto* frame = new QvDbBlockTableRecord();
        EXPECT_EQ(frame->setName(L"FRAME"), Vstr::eOk);
        EXPECT_EQ(blocks->add(frame), Vstr::eOk);
        for (int i = 0; i < 2; ++i) {
            auto* mark = new FileTestMark();
            EXPECT_EQ(frame->appendQvDbEntity(mark), Vstr::eOk);
            EXPECT_EQ(mark->close(), Vstr::eOk);
        }
        EXPECT_EQ(frame->close(), Vstr::eOk);
        EXPECT_EQ(blocks->close(), Vstr::eOk);
        QvDbObjectPointer<QvDbBlockTableRecord> model(db->modelSpaceId(), QvDb::kForWrite);
        for (int i = 0; i < 3; ++i) {
            auto* mark = new FileTestMark();
            mark->position = QvGePoint3d(i, i, 0);
            EXPECT_EQ(model->appendQvDbEntity(mark), Vstr::eOk);
            EXPECT_EQ(mark->close(), Vstr::eOk);
        }
        // The host's own entities, each writing its groups through its DXF filing.
        std::vector<QvDbEntity*> host;
        host.push_back(new QvDbLine(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 5, 0)));
        host.push_back(new QvDbCircle(QvGePoint3d(3, 3, 0), QvGeVector3d(0, 0, 1), 2.0));
        host.push_back(new QvDbArc(QvGePoint3d(-3, 3, 0), 1.5, 0.0, 2.0));
        auto* outline = new QvDbPolyline();
        EXPECT_EQ(outline->addVertexAt(0, QvGePoint2d(0, 0)), Vstr::eOk);
        EXPECT_EQ(outline->addVertexAt(1, QvGePoint2d(4, 0), 0.5), Vstr::eOk);
        EXPECT_EQ(outline->addVertexAt(2, QvGePoint2d(4, 4)), Vstr::eOk);
        EXPECT_EQ(outline->setClosed(true), Vstr::eOk);
        host.push_back(outline);
        auto* node = new QvDbPoint();
        EXPECT_EQ(node->setPosition(QvGePoint3d(7, 7, 0)), Vstr::eOk);
        host.push_back(node);
        host.push_back(new QvDbText(QvGePoint3d(1, 8, 0), L"St\u00FCtze S1 \u00D8 12",
                                    QvDbObjectId::kNull, 2.5));
        auto* note = new QvDbMText();
        note->setContents(L"Zeile 1\\PZeile 2");
        host.push_back(note);
        QvDbObjectId frameId;
        {
            QvDbObjectPointer<QvDbBlockTable> table(db->getBlockTableId(), QvDb::kForRead);
            EXPECT_EQ(table->getAt(L"FRAME", frameId), Vstr::eOk);
        }
        host.push_back(new QvDbBlockReference(QvGePoint3d(20, 0, 0), frameId));
        auto* face = new QvDbFace();
        for (Qv::UInt16 i = 0; i < 4; ++i)
            EXPECT_EQ(face->setVertexAt(i, QvGePoint3d(i == 1 || i == 2, i >= 2, 1)), Vstr::eOk);
        host.push_back(face);
        for (QvDbEntity* entity : host) {
            entity->setDatabaseDefaults(db.get());
            EXPECT_EQ(model->appendQvDbEntity(entity), Vstr::eOk);
            EXPECT_EQ(entity->close(), Vstr::eOk);
        }

        QvDbObjectPointer<QvDbBlockTableRecord> paper(db->paperSpaceId(), QvDb::kForWrite);
        auto* onSheet = new FileTestMark();
        EXPECT_EQ(paper->appendQvDbEntity(onSheet), Vstr::eOk);
        EXPECT_EQ(onSheet->close(), Vstr::eOk);
        return db;
    }
};

TEST_F(DxfExport, WritesAConsistentFile) {
    auto db = makeDrawing();
    std::string text;
    std::wstring message;
    ASSERT_EQ(qvdbDxfOutText(db.get(), text, &message), Vstr::eOk) << qvutToUtf8(message);
    std::vector<QvDxfGroup> groups;
    ASSERT_EQ(qvdxfParse(text, groups, message), Vstr::eOk) << qvutToUtf8(message);

    // Sections in order, handles unique, every owner and dictionary entry pointing at an object
    // of the file, $HANDSEED above every handle.
    std::vector<std::wstring> sections;
    std::set<std::uint64_t> handles;
    std::vector<std::uint64_t> references;
    std::uint64_t handseed = 0;
    bool awaitingHandle = false;
    bool beforeSubclass = false;
    std::map<std::wstring, int> types;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const QvDxfGroup& g = groups[i];
        if (g.code == 0 && g.text == L"SECTION")
            sections.push_back(groups[i + 1].text);
        if (g.code == 9 && g.text == L"$HANDSEED")
            handseed = groups[i + 1].handleValue();
        if (g.code == 0)
            ++types[g.text];
        // An object's handle is the first 5 (105 for a dimension style) after its group 0.
        if (g.code == 0)
            awaitingHandle = sections.size() > 1 && g.text != L"SECTION" && g.text != L"ENDSEC" &&
                             g.text != L"ENDTAB" && g.text != L"EOF" && g.text != L"CLASS";
        if ((g.code == 5 || g.code == 105) && awaitingHandle) {
            EXPECT_TRUE(handles.insert(g.handleValue()).second) << "handle " << qvutToUtf8(g.text);
            awaitingHandle = false;
            beforeSubclass = true;
        }
        // Owners (the 330 before an object's first subclass marker), dictionary entries and
        // extension dictionaries; references inside a class's own data are the class's.
        if (g.code == 100)
            beforeSubclass = false;
        if ((g.code == 330 && beforeSubclass) || g.code == 350 || g.code == 360)
            references.push_back(g.handleValue());
    }
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"HEADER", L"CLASSES", L"TABLES", L"BLOCKS",
                                                   L"ENTITIES", L"OBJECTS"}));
    EXPECT_EQ(groups.back().text, L"EOF");
    ASSERT_FALSE(handles.empty());
    EXPECT_GT(handseed, *handles.rbegin());
    for (std::uint64_t h : references)
        EXPECT_TRUE(h == 0 || handles.count(h)) << "reference to " << std::hex << h;
    EXPECT_EQ(types[L"FILETESTMARK"], 6);
    EXPECT_EQ(types[L"FILETESTTHING"], 4);  // the erased one is left out
    EXPECT_EQ(types[L"FILETESTSILENT"], 1);
    EXPECT_EQ(types[L"CLASS"], 3 + 3);  // the test classes and LAYOUT and the plot-style pair

    // The object without DXF filing is listed with its subclass marker.
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        if (groups[i].code == 0 && groups[i].text == L"FILETESTSILENT") {
            EXPECT_EQ(groups[i + 1].code, 5);
            EXPECT_EQ(groups[i + 2].code, 330);
            EXPECT_EQ(groups[i + 3].code, 100);
            EXPECT_EQ(groups[i + 3].text, L"FILETESTSILENT");
        }
}

std::string sourceDir() {
    if (const char* dir = std::getenv("VANTIX_SOURCE_DIR"))
        return std::string(dir) + "/platform/host/tests/file";
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/'));
}

std::string run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return "cannot run " + command;
    std::string output;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int rc = ::pclose(pipe);
    if (rc != 0)
        output += "\nexit status " + std::to_string(rc);
    return output;
}

TEST_F(DxfExport, AnotherReaderOpensTheFileAndItsAuditFindsNothing) {
    auto db = makeDrawing();
    TempFolder folder;
    const std::wstring path = folder.file("drawing.dxf");
    std::wstring message;
    ASSERT_EQ(qvdbDxfOut(db.get(), path.c_str(), &message), Vstr::eOk) << qvutToUtf8(message);

    const std::string output =
        run("/usr/bin/python3 " + sourceDir() + "/dxf_audit.py " + folder.path() + "/drawing.dxf");
    std::istringstream lines(output);
    std::map<std::string, std::string> facts;
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        if (key == "dictionary" || key == "object" || key == "block") {
            const auto second = line.find(' ', space + 1);
            facts[line.substr(0, second)] = line.substr(second + 1);
        } else {
            facts[key] = space == std::string::npos ? "" : line.substr(space + 1);
        }
    }
    EXPECT_EQ(facts["errors"], "0") << output;
    EXPECT_EQ(facts["fixes"], "0") << output;
    EXPECT_EQ(facts["version"], "AC1015") << output;
    EXPECT_EQ(facts["modelspace"],
              "FILETESTMARK FILETESTMARK FILETESTMARK LINE CIRCLE ARC LWPOLYLINE POINT TEXT MTEXT "
              "INSERT 3DFACE")
        << output;
    EXPECT_EQ(facts["block FRAME"], "2") << output;
    EXPECT_EQ(facts["text"], "St\u00fctze S1 \u00d8 12") << output;
    // The reader adds dictionaries of its own; ours must all be there.
    for (const char* key : {"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_PLOTSTYLENAME", "FILETEST_THINGS"})
        EXPECT_NE((" " + facts["rootdict"] + " ").find(std::string(" ") + key + " "),
                  std::string::npos)
            << output;
    EXPECT_EQ(facts["dictionary ACAD_LAYOUT"], "2") << output;
    EXPECT_EQ(facts["dictionary FILETEST_THINGS"], "5") << output;
    EXPECT_EQ(facts["object FILETESTTHING"], "4") << output;
    EXPECT_EQ(facts["object FILETESTSILENT"], "1") << output;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"drawing.dxf"});
}

TEST_F(DxfExport, AnObjectThatWritesBadGroupsStopsTheExport) {
    auto db = makeDrawing();
    TempFolder folder;
    const std::wstring path = folder.file("bad.dxf");
    FileTestThing::s_badDxf = true;
    std::wstring message;
    EXPECT_EQ(qvdbDxfOut(db.get(), path.c_str(), &message), Vstr::eInvalidDxfCode);
    const std::string text = qvutToUtf8(message);
    EXPECT_EQ(text.rfind("Cannot export DXF " + folder.path() + "/bad.dxf: object ", 0), 0u)
        << text;
    EXPECT_NE(text.find("(FILETESTTHING) cannot write its DXF data (status 50"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Group code 10 does not take text"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_TRUE(folder.names().empty());
}

}  // namespace
