#include "sharedmodel/fastintersect.h"

#include <qvhost/dbents.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gespline.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "sharedmodel/attrobjects.h"
#include "vxdpatch.h"

namespace {

// A curve entity of the system that hands out copies of the curves it is given.
class IntersectProbeCurve : public ZeftCurveEntity {
  public:
    QVRX_DECLARE_MEMBERS(IntersectProbeCurve);
    const wchar_t* GetName() const override { return L"probe"; }
    bool GetEntityCurves(std::vector<QvGeCurve3d*>& curves) const override {
        if (refuse)
            return false;
        for (const auto& make : makers) curves.push_back(make());
        return true;
    }
    std::vector<std::function<QvGeCurve3d*()>> makers;
    bool refuse = false;
};

}  // namespace

QVRX_CONS_DEFINE_MEMBERS(IntersectProbeCurve, ZeftCurveEntity, 27, 50, 0, L"VXTEST_ISECTCURVE",
                         L"tests")

namespace {

QvGeCurve3d* segment(QvGePoint3d a, QvGePoint3d b) {
    return new QvGeLineSeg3d(a, b);
}
QvGeCurve3d* circle(QvGePoint3d c, double r) {
    return new QvGeCircArc3d(c, QvGeVector3d::kZAxis, r);
}

class FastIntersection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        vxdpatch::registerRootClasses();
        IntersectProbeCurve::rxInit();
        qvrxBuildClassHierarchy();
    }
};

TEST_F(FastIntersection, CurvePairs) {
    struct Case {
        const char* what;
        std::function<QvGeCurve3d*()> a;
        std::function<QvGeCurve3d*()> b;
        int points;
    };
    const Case cases[] = {
        {"crossing segments",
         [] {
             return segment({-1, 0, 0}, {1, 0, 0});
         },
         [] {
             return segment({0, -1, 0}, {0, 1, 0});
         },
         1},
        {"segments apart",
         [] {
             return segment({-1, 0, 0}, {1, 0, 0});
         },
         [] {
             return segment({5, -1, 0}, {5, 1, 0});
         },
         0},
        {"line through a full circle",
         []() -> QvGeCurve3d* {
             return new QvGeLine3d(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0));
         },
         [] {
             return circle({0, 0, 0}, 2);
         },
         2},
        {"circle then line",
         [] {
             return circle({0, 0, 0}, 2);
         },
         []() -> QvGeCurve3d* {
             return new QvGeLine3d(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 1, 0));
         },
         2},
        {"two crossing circles",
         [] {
             return circle({0, 0, 0}, 1);
         },
         [] {
             return circle({1, 0, 0}, 1);
         },
         2},
        {"touching circles",
         [] {
             return circle({0, 0, 0}, 1);
         },
         [] {
             return circle({2, 0, 0}, 1);
         },
         1},
        {"circles in crossing planes",
         [] {
             return circle({0, 0, 0}, 1);
         },
         []() -> QvGeCurve3d* {
             return new QvGeCircArc3d({0, 0, 0}, QvGeVector3d::kYAxis, 1.0);
         },
         2},
        {"line and a spline",
         []() -> QvGeCurve3d* {
             return new QvGeLine3d(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0));
         },
         []() -> QvGeCurve3d* {
             QvGePoint3dArray fit;
             fit.append({0, -1, 0});
             fit.append({1, 1, 0});
             fit.append({2, -1, 0});
             return new QvGeCubicSplineCurve3d(fit);
         },
         0},
    };
    for (const Case& c : cases) {
        std::vector<QvGeCurve3d*> a{c.a()};
        std::vector<QvGeCurve3d*> b{c.b()};
        QvGePoint3dArray points;
        points.append({9, 9, 9});  // appended to, never emptied
        ZeftFastIntersectionUtil::GetIntersectionPoints(a, b, points);
        EXPECT_EQ(points.length(), 1 + c.points) << c.what;
        EXPECT_TRUE(a.empty() && b.empty()) << c.what;
    }
}

TEST_F(FastIntersection, EntityForms) {
    IntersectProbeCurve first;
    first.makers = {[] {
                        return segment({-1, 0, 0}, {1, 0, 0});
                    },
                    [] {
                        return circle({0, 0, 0}, 0.5);
                    }};
    IntersectProbeCurve second;
    second.makers = {[] { return segment({0, -1, 0}, {0, 1, 0}); }};
    QvGePoint3dArray points;
    EXPECT_TRUE(ZeftFastIntersectionUtil::GetIntersectionPoints(&first, &second, points));
    EXPECT_EQ(points.length(), 3);  // the crossing, and the segment through the circle twice

    QvDbLine plain(QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0));
    const QvDbEntity* asEntity = &first;
    points.setLogicalLength(0);
    EXPECT_FALSE(ZeftFastIntersectionUtil::GetIntersectionPoints(&plain, asEntity, points));
    EXPECT_FALSE(ZeftFastIntersectionUtil::GetIntersectionPoints(&first, &plain, points));
    EXPECT_TRUE(ZeftFastIntersectionUtil::GetIntersectionPoints(asEntity, &second, points));
    EXPECT_EQ(points.length(), 3);

    second.refuse = true;  // the curves already handed out by the first are deleted
    EXPECT_FALSE(ZeftFastIntersectionUtil::GetIntersectionPoints(&first, &second, points));
}

}  // namespace
