// The text form for the host's solid reader: round trips and refusal of malformed text.
#include "modeler/ovkmodeler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace OvkModeler;

// Everything stored of a body, partners as positions in the walk.
std::string dump(const Body& b) {
    std::vector<const Edge*> order;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        const Edge* e = f->edgeLoop();
        do {
            order.push_back(e);
            e = e->next();
        } while (e != f->edgeLoop());
    }
    auto indexOf = [&](const Edge* e) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == e) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };
    char buf[256];
    std::string s;
    for (const Face* f = b.faceList(); f != nullptr; f = f->next()) {
        std::snprintf(buf, sizeof buf, "F %u %u %.17g %.17g %.17g %.17g\n", f->color(), f->flags(),
                      f->plane().normal().x, f->plane().normal().y, f->plane().normal().z,
                      f->plane().d());
        s += buf;
        const Edge* e = f->edgeLoop();
        do {
            Circle3d c;
            const bool onCircle = e->circle(c);
            std::snprintf(buf, sizeof buf, "E %.17g %.17g %.17g %u %u %u %ld %d %.17g %.17g\n",
                          e->point().x, e->point().y, e->point().z, e->color(), e->flags(),
                          e->kind(), indexOf(e->partner()), onCircle ? 1 : 0,
                          onCircle ? c.radius : 0.0, onCircle ? c.centre.x : 0.0);
            s += buf;
            e = e->next();
        } while (e != f->edgeLoop());
    }
    return s;
}

Body drilledPlate() {
    Body b = Body::box(Point3d(0, 0, 0), Vector3d(400, 150, 12));
    b.setColor(0x4003);
    for (int i = 0; i < 3; ++i) {
        b -= Body::cylinder(Line3d(Point3d(60.0 + 120 * i, 75, -5), Vector3d(0, 0, 30)), 13, 24);
    }
    b.faceList()->setFlags(7);
    b.faceList()->edgeLoop()->setFlagOn(2);
    b.vertexList()->setFlags(5);
    return b;
}

struct RoundTripCase {
    const char* name;
    Body (*make)();
};

class SatRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SatRoundTrip, GivesBackTheSameSolid) {
    const Body original = GetParam().make();
    const std::string text = original.saveToSatText();
    Body back;
    back.restoreFromSatText(text);
    EXPECT_EQ(dump(back), dump(original));
    EXPECT_EQ(back.vertexCount(), original.vertexCount());
    EXPECT_EQ(back.isValid(), original.isValid());
    EXPECT_EQ(back.isNull(), original.isNull());
    EXPECT_DOUBLE_EQ(back.volume(), original.volume());
    // Written again, the text is the same.
    EXPECT_EQ(back.saveToSatText(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SatRoundTrip,
    testing::Values(
        RoundTripCase{"Box", [] { return Body::box(Point3d(-1, 2, 3), Vector3d(10, 20, 30)); }},
        RoundTripCase{"DrilledPlate", drilledPlate},
        RoundTripCase{"Sphere", [] { return Body::sphere(Point3d(1e5, -3.25, 0.1), 50, 12); }},
        RoundTripCase{"Null", [] { return Body(); }}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(SatFile, WritesAndReadsAFile) {
    const Body original = drilledPlate();
    const std::string path = testing::TempDir() + "ovk_sat_roundtrip.txt";
    ASSERT_TRUE(original.saveToSat(path.c_str(), false));
    Body back;
    back.restoreFromSat(path.c_str());
    EXPECT_EQ(dump(back), dump(original));
    std::remove(path.c_str());
}

TEST(SatFile, ReportsFilesThatCannotBeUsed) {
    const Body b = Body::box(Point3d(), Vector3d(1, 1, 1));
    EXPECT_FALSE(b.saveToSat("/nonexistent-folder/x/y.sat", false));
    EXPECT_FALSE(b.saveToSat(nullptr, false));
    Body c;
    try {
        c.restoreFromSat("/nonexistent-folder/x/y.sat");
        ADD_FAILURE() << "no exception";
    } catch (const ErrorCode& e) {
        EXPECT_EQ(e.value(), ErrorCode::kInvalidArgument);
    }
    EXPECT_TRUE(c.isNull());
}

// Expects the text to be refused with kBadData and the body left as it was.
void expectRefused(const std::string& text, const std::string& why) {
    Body b = Body::box(Point3d(), Vector3d(1, 2, 3));
    const std::string before = dump(b);
    try {
        b.restoreFromSatText(text);
        ADD_FAILURE() << why << ": accepted";
    } catch (const ErrorCode& e) {
        EXPECT_EQ(e.value(), ErrorCode::kBadData) << why;
        EXPECT_FALSE(e.message().empty());
    }
    EXPECT_EQ(dump(b), before) << why;
}

std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        s.replace(at, from.size(), to);
    }
    return s;
}

TEST(SatMalformed, RefusedWithAMessage) {
    const std::string good =
        Body::box(Point3d(0, 0, 0), Vector3d(1, 1, 1)).saveToSatText();  // 8 v, 6 f, 24 e
    const std::size_t firstEdge = good.find("\ne ") + 1;
    const std::size_t edgeEnd = good.find('\n', firstEdge);
    const std::string edgeLine = good.substr(firstEdge, edgeEnd - firstEdge);
    struct Bad {
        std::string text, why;
    };
    const std::vector<Bad> cases = {
        {"", "empty"},
        {replaceFirst(good, "OVKSAT 1", "OVKSAT 2"), "version"},
        {replaceFirst(good, "OVKSAT", "OVKSUT"), "magic"},
        {replaceFirst(good, "body 8 6 24", "body 4294967295 6 24"), "huge vertex count"},
        {replaceFirst(good, "body 8 6 24", "body 8 6 25"), "edge count too large"},
        {replaceFirst(good, "body 8 6 24", "body 8 6 23"), "edge count too small"},
        {replaceFirst(good, "body 8 6 24", "body 9 6 24"), "vertex count too large"},
        {replaceFirst(good, "body 8 6 24", "body -8 6 24"), "negative count"},
        {replaceFirst(good, "v 0 0 0", "v nan 0 0"), "not finite"},
        {replaceFirst(good, "v 0 0 0", "v 0x1 0 0"), "not a number"},
        {replaceFirst(good, "v 0 0 0", "v 0 0 0 0 1"), "extra words"},
        {replaceFirst(good, "v 0 0 0", "v 0 0"), "missing word"},
        {replaceFirst(good, edgeLine, "e 8 0 0 0 0"), "vertex out of range"},
        {replaceFirst(good, edgeLine, "e 0 24 0 0 0"), "partner out of range"},
        {replaceFirst(good, edgeLine, "e 0 0 0 0 64"), "unknown kind"},
        {replaceFirst(good, edgeLine, "e 0 0 0 0 4 1 2"), "circle cut short"},
        {replaceFirst(good, edgeLine, "e 1 2 0 0 0"), "partners do not match"},
        {replaceFirst(good, "\nf ", "\nx "), "unknown record"},
        {good + "v 0 0 0\n", "text after the end"},
        {replaceFirst(good, "end\n", ""), "no end"},
    };
    for (const Bad& c : cases) {
        expectRefused(c.text, c.why);
    }
}

// Cut short anywhere or with characters changed at random, the text is refused or read as some
// body; the reader never crashes and never reads beyond the text.
TEST(SatMalformed, TruncatedOrChangedNeverCrashes) {
    const std::string good = drilledPlate().saveToSatText();
    for (std::size_t cut = 0; cut + 5 < good.size(); cut += good.size() / 97 + 1) {
        expectRefused(good.substr(0, cut), "cut at " + std::to_string(cut));
    }
    std::mt19937 rng(11);
    const char alphabet[] = "0123456789 -.e\nvfx";
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text = good;
        for (int k = 0; k < 3; ++k) {
            text[rng() % text.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        }
        Body b;
        try {
            b.restoreFromSatText(text);
            EXPECT_FALSE(b.isNull());
        } catch (const ErrorCode& e) {
            EXPECT_EQ(e.value(), ErrorCode::kBadData);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
