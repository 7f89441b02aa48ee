// The creator's host-script dump and its "SolidCreator_ver001" text, with a reader that refuses
// what it cannot use.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>

#include "sharedmodel/solidcreator.h"
#include "solid_fixtures.h"

namespace {

using ZeftSolid::SolidCreator;

std::string saved(const SolidCreator& creator) {
    std::ostringstream out;
    creator.Save(out);
    return out.str();
}

// A cube, a face with a hole and a dropped polygon that a vertex still names.
void fill(SolidCreator& creator) {
    for (const auto& q : solidtest::cubeFaces()) (void)solidtest::addFace(creator, q);
    SolidCreator::Face* f = solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 30}, {9, 0, 30}, {9, 9, 30}, {0, 9, 30}});
    SolidCreator::Polygon* hole = creator.AddPolygon(f, true);
    for (const QvGePoint3d& p :
         {QvGePoint3d(3, 3, 30), QvGePoint3d(3, 6, 30), QvGePoint3d(6, 6, 30)})
        (void)creator.AddVertex(hole, p);
    f->m_normal.set(0, 0, 1);
}

// Every reference points into the lists, and vertices and polygons name each other alike.
::testing::AssertionResult consistent(const SolidCreator& c) {
    std::set<const void*> vertices(c.Vertices().begin(), c.Vertices().end());
    std::set<const void*> polygons(c.Polygons().begin(), c.Polygons().end());
    std::set<const void*> faces(c.Faces().begin(), c.Faces().end());
    std::map<std::pair<const void*, const void*>, int> balance;
    for (const auto* v : c.Vertices())
        for (const auto* p : v->m_polygons) {
            if (!polygons.count(p))
                return ::testing::AssertionFailure() << "vertex names an unlisted polygon";
            ++balance[{p, v}];
        }
    for (const auto* p : c.Polygons()) {
        if (p->m_pFace != nullptr && !faces.count(p->m_pFace))
            return ::testing::AssertionFailure() << "polygon names an unlisted face";
        for (const auto* v : p->m_vertices) {
            if (!vertices.count(v))
                return ::testing::AssertionFailure() << "polygon names an unlisted vertex";
            --balance[{p, v}];
        }
    }
    for (const auto& [key, n] : balance)
        if (n != 0)
            return ::testing::AssertionFailure() << "vertex and polygon lists disagree";
    for (const auto* f : c.Faces()) {
        if (f->m_pOuter != nullptr && !polygons.count(f->m_pOuter))
            return ::testing::AssertionFailure() << "face names an unlisted outer polygon";
        for (const auto* h : f->m_holes)
            if (!polygons.count(h))
                return ::testing::AssertionFailure() << "face names an unlisted hole";
    }
    return ::testing::AssertionSuccess();
}

TEST(SolidCreatorSave, EmptyCreatorWritesSixLines) {
    SolidCreator creator(2.5, 0.001);
    EXPECT_EQ(saved(creator), "SolidCreator_ver001\n2.5\n0.001\n0\n0\n0\n");
}

TEST(SolidCreatorSave, SaveLoadSaveGivesTheSameText) {
    SolidCreator creator(1.0, 0.001);
    fill(creator);
    const std::string first = saved(creator);
    SolidCreator loaded(7.0, 7.0);
    std::istringstream in(first);
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(saved(loaded), first);
    EXPECT_EQ(loaded.Faces().size(), 7u);
    EXPECT_TRUE(loaded.Polygons()[7]->m_bHole);
    EXPECT_EQ(loaded.Faces()[6]->m_holes.front(), loaded.Polygons()[7]);
    EXPECT_EQ(loaded.Faces()[6]->m_normal, QvGeVector3d(0, 0, 1));
    EXPECT_EQ(loaded.Polygons()[0]->m_extents.maxPoint(), QvGePoint3d(10, 10, 0));
    EXPECT_TRUE(consistent(loaded));
}

TEST(SolidCreatorSave, ReferencesToDroppedObjectsAreWrittenAsNone) {
    SolidCreator creator(1.0, 0.001);
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    creator.AddFace(QvGeVector3d(1, 0, 0));  // no outer polygon
    creator.ValidateFaces();
    const std::string text = saved(creator);
    // Vertex 0 names the dropped polygon and the listed one (now index 0); the last face has no
    // outer polygon.
    EXPECT_NE(text.find("\n 0 0 0 2 -1 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n -1 0 1 0 0\n"), std::string::npos) << text;
    SolidCreator loaded(1.0, 0.001);
    std::istringstream in(text);
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.Faces()[1]->m_pOuter, nullptr);
    EXPECT_EQ(loaded.Vertices()[0]->m_polygons.size(), 1u);
    EXPECT_TRUE(consistent(loaded));
}

TEST(SolidCreatorLoad, RefusesWhatItCannotUseAndEndsEmpty) {
    SolidCreator source(1.0, 0.001);
    (void)solidtest::addFace(source, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string good = saved(source);
    const auto replaceLine = [&](int line, const std::string& with) {
        std::istringstream in(good);
        std::string out, l;
        for (int i = 0; std::getline(in, l); ++i) out += (i == line ? with : l) + "\n";
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"another format", replaceLine(0, "SolidCreator_ver002")},
        {"negative count", replaceLine(3, "-1")},
        {"huge count", replaceLine(4, "2147483647")},
        {"vertex index out of range", replaceLine(9, " 3 0 1 7 0 0 0 0 0 0 0 1 0 0")},
        {"polygon index out of range", replaceLine(6, " 0 0 0 1 5")},
        {"face index out of range", replaceLine(9, " 3 0 1 2 4 0 0 0 0 1 1 0")},
        {"hole flag not 0 or 1", replaceLine(9, " 3 0 1 2 0 2 0 0 0 1 1 0")},
        {"vertex lists disagree", replaceLine(6, " 0 0 0 0")},
        {"not a number", replaceLine(1, "one")},
        {"short text", good.substr(0, good.size() - 8)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidCreator loaded(1.0, 0.001);
        fill(loaded);
        std::istringstream in(c.text);
        EXPECT_FALSE(loaded.Load(in));
        EXPECT_TRUE(loaded.Vertices().empty());
        EXPECT_TRUE(loaded.Polygons().empty());
        EXPECT_TRUE(loaded.Faces().empty());
    }
}

TEST(SolidCreatorLoad, MutationsAnswerFalseOrLoadAConsistentCreator) {
    SolidCreator source(1.0, 0.001);
    fill(source);
    source.ValidateFaces();
    (void)source.AddClosingFaces();
    const std::string good = saved(source);
    std::mt19937 rng(7);
    const std::string numbers[] = {"-1", "2147483647", "0", "99", "-2", "1e308", "nan"};
    int loadedCount = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        switch (i % 4) {
            case 0:
                text.resize(at(rng));
                break;
            case 1:
                for (int k = 0; k < 3; ++k) text[at(rng)] ^= static_cast<char>(1 << (rng() % 7));
                break;
            default: {
                // Replace one token by a number that is often out of range.
                std::size_t p = at(rng);
                while (p > 0 && text[p - 1] != ' ' && text[p - 1] != '\n') --p;
                std::size_t e = p;
                while (e < text.size() && text[e] != ' ' && text[e] != '\n') ++e;
                text.replace(p, e - p, numbers[rng() % std::size(numbers)]);
            }
        }
        SolidCreator loaded(1.0, 0.001);
        std::istringstream in(text);
        if (loaded.Load(in)) {
            ++loadedCount;
            EXPECT_TRUE(consistent(loaded)) << text;
        } else {
            EXPECT_TRUE(loaded.Vertices().empty() && loaded.Polygons().empty() &&
                        loaded.Faces().empty());
        }
    }
    EXPECT_GT(loadedCount, 0);
}

TEST(SolidCreatorLoad, TenMegabytesOfGarbageAreRefused) {
    const std::string head = "SolidCreator_ver001\n1\n0.001\n";
    std::string garbage(10u << 20, '0');
    garbage.replace(0, head.size(), head);
    std::mt19937 rng(3);
    for (std::size_t i = head.size(); i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(rng() % 3 == 0 ? ' ' : '0' + rng() % 10);
    SolidCreator loaded(1.0, 0.001);
    std::istringstream in(garbage);
    EXPECT_FALSE(loaded.Load(in));
    std::string counts = "SolidCreator_ver001\n1\n0.001\n900000\n0\n0\n";
    counts.append(10u << 20, ' ');
    std::istringstream blanks(counts);
    EXPECT_FALSE(loaded.Load(blanks));
}

TEST(SolidCreatorDump, PentagonGivesItsFirstFourCornersAndItsNormalLine) {
    SolidCreator creator(1.0, 0.001);
    (void)solidtest::addFace(
        creator, std::vector<QvGePoint3d>{{0, 0, 0}, {3, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}});
    (void)solidtest::addFace(creator, std::vector<QvGePoint3d>{{0, 0, 1}, {3, 0, 1}, {0, 3, 1}});
    std::ostringstream out;
    creator.Dump(out);
    // The normal line starts two thirds along the first edge and runs 50 units along e1 x e2.
    EXPECT_EQ(out.str(),
              "\n\n\n\n(prompt \"Lisp test program\")\n"
              "(command \"3dface\" \"0,0,0\" \"3,0,0\" \"4,2,0\" \"2,4,0\" \"\")\n"
              "(command \"line\" \"2,0,0\" \"2,0,50\" \"\")\n"
              "(command \"3dface\" \"0,0,1\" \"3,0,1\" \"0,3,1\" \"\" \"\")\n"
              "(command \"line\" \"2,0,1\" \"2,0,51\" \"\")\n"
              "\n\n\n\n");
}

}  // namespace
