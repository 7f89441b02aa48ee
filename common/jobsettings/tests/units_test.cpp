#include <qvhost/dbdatabase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "jobsettings/context.h"
#include "jobsettings/units.h"
#include "unit_service_doubles.h"

namespace {

using ZeftUnit::ZeftUnitInfo;

// No working drawing while a test runs, unless the test makes one.
class UnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = qvdbHostApplicationServices()->workingDatabase();
        qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    void TearDown() override { qvdbHostApplicationServices()->setWorkingDatabase(m_previous); }

  private:
    QvDbDatabase* m_previous = nullptr;
};

std::unique_ptr<ZeftUnit::ZeftUnitService> ServiceWith(int unitType, const ZeftUnitInfo& info,
                                                       bool* destroyed = nullptr) {
    return std::make_unique<unittest::TableUnitServiceDouble>(
        std::map<int, ZeftUnitInfo>{{unitType, info}}, destroyed);
}

TEST_F(UnitsTest, WithoutServiceTextsUseTwoDecimals) {
    struct Case {
        double base;
        int unitType;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1.0, 0, L"1.00"},
        {2.345, 7, L"2.35"},  // the unit type does not matter
        {-1250.0, 1, L"-1250.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZeftUnit::BaseValue2Text(c.base, c.unitType), c.text) << c.base;
    }
}

TEST_F(UnitsTest, ServiceWithoutInfoForTheTypeFallsBackToTheDefault) {
    unittest::RegisteredUnitService reinf(
        ServiceWith(3, ZeftUnitInfo(0.001, L"%.3lf", L"m", 3, false)), ZEFTCONTEXT_REINF);
    EXPECT_EQ(ZeftUnit::BaseValue2Text(1500.0, 3), L"1.500");
    EXPECT_EQ(ZeftUnit::BaseValue2Text(1500.0, 4), L"1500.00");
}

TEST_F(UnitsTest, SecondRegistrationIsRefusedAndLeftWithTheCaller) {
    bool firstDestroyed = false;
    unittest::RegisteredUnitService first(
        ServiceWith(1, ZeftUnitInfo(1.0, L"first %g", L"", 2, false), &firstDestroyed),
        ZEFTCONTEXT_STEEL);
    bool secondDestroyed = false;
    std::unique_ptr<ZeftUnit::ZeftUnitService> second =
        ServiceWith(1, ZeftUnitInfo(1.0, L"second %g", L"", 2, false), &secondDestroyed);
    ZeftUnit::ZeftUnitService* secondAddress = second.get();

    EXPECT_FALSE(ZeftUnit::RegisterService(std::move(second), ZEFTCONTEXT_STEEL));
    EXPECT_EQ(second.get(), secondAddress);
    EXPECT_FALSE(secondDestroyed);
    ZeftUnitContext steel(ZEFTCONTEXT_STEEL);
    EXPECT_EQ(ZeftUnit::BaseValue2Text(5.0, 1), L"first 5");
    EXPECT_FALSE(firstDestroyed);
}

TEST_F(UnitsTest, UnRegisterDestroysTheServiceOnce) {
    bool destroyed = false;
    ASSERT_TRUE(ZeftUnit::RegisterService(ServiceWith(1, ZeftUnitInfo(), &destroyed),
                                          ZEFTCONTEXT_FORMWORK));
    EXPECT_NE(ZeftUnit::GetService(ZEFTCONTEXT_FORMWORK), nullptr);
    EXPECT_TRUE(ZeftUnit::UnRegisterService(ZEFTCONTEXT_FORMWORK));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ZeftUnit::GetService(ZEFTCONTEXT_FORMWORK), nullptr);
    EXPECT_FALSE(ZeftUnit::UnRegisterService(ZEFTCONTEXT_FORMWORK));
}

TEST_F(UnitsTest, UnitContextOverridesTheDrawingContextForTexts) {
    QvDbDatabase db;
    QvDbWorkingDatabaseScope working(&db);
    unittest::RegisteredUnitService reinf(
        ServiceWith(1, ZeftUnitInfo(1.0, L"R%.1f", L"", 1, false)), ZEFTCONTEXT_REINF);
    unittest::RegisteredUnitService steel(
        ServiceWith(1, ZeftUnitInfo(1.0, L"S%.1f", L"", 1, false)), ZEFTCONTEXT_STEEL);
    ZEFTContext reinfDrawing(ZEFTCONTEXT_REINF, &db);

    EXPECT_EQ(ZeftUnit::BaseValue2Text(2.0, 1), L"R2.0");
    {
        ZeftUnitContext units(ZEFTCONTEXT_STEEL);
        EXPECT_EQ(ZeftUnitContext().GetContext(), ZEFTCONTEXT_STEEL);
        EXPECT_EQ(ZeftUnit::GetActiveService(), ZeftUnit::GetService(ZEFTCONTEXT_STEEL));
        {
            ZEFTContext formwork(ZEFTCONTEXT_FORMWORK, &db);  // a drawing context changes nothing
            EXPECT_EQ(ZeftUnit::BaseValue2Text(2.0, 1), L"S2.0");
        }
    }
    EXPECT_EQ(ZeftUnit::GetActiveService(), ZeftUnit::GetService(ZEFTCONTEXT_REINF));
}

TEST_F(UnitsTest, UnitInfoConvertsBothWaysAndRefusesAZeroCoefficient) {
    const ZeftUnitInfo metres(0.001, L"%.3lf m", L"m", 3, false);
    EXPECT_DOUBLE_EQ(metres.Base2User(2500.0), 2.5);
    ASSERT_TRUE(metres.User2Base(2.5).has_value());
    EXPECT_DOUBLE_EQ(*metres.User2Base(2.5), 2500.0);
    EXPECT_EQ(metres.Base2Text(2500.0), L"2.500 m");

    const ZeftUnitInfo broken(0.0, L"%g", L"", 2, false);
    EXPECT_FALSE(broken.User2Base(1.0).has_value());
}

TEST_F(UnitsTest, DefaultInfoHasTheDocumentedValues) {
    const ZeftUnitInfo& info = ZeftUnit::GetDefaultInfo();
    EXPECT_EQ(info.Coefficient(), 1.0);
    EXPECT_EQ(info.Format(), L"%.2lf");
    EXPECT_TRUE(info.UnitName().IsEmpty());
    EXPECT_EQ(info.Precision(), 2);
    EXPECT_FALSE(info.AllowImp());

    const ZeftUnitInfo plain;
    EXPECT_EQ(plain.Coefficient(), 1.0);
    EXPECT_TRUE(plain.Format().IsEmpty());
    EXPECT_EQ(plain.Precision(), 2);
}

// Formats come from job settings stored in drawings; one that would read a missing argument or
// write through one must not reach the formatter.
TEST_F(UnitsTest, OnlyAWellFormedFormatIsUsed) {
    struct Case {
        const wchar_t* format;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"%.3lf", L"12.346"},     {L"%g mm", L"12.3456 mm"}, {L"%%%.1f", L"%12.3"},
        {L"%+08.2f", L"+0012.35"}, {L"%s", L"12.35"},         {L"%d", L"12.35"},
        {L"%f %f", L"12.35"},      {L"%n", L"12.35"},         {L"%1000f", L"12.35"},
        {L"%.123f", L"12.35"},     {L"no value", L"12.35"},   {L"", L"12.35"},
        {L"%Lf", L"12.35"},        {L"%", L"12.35"},
    };
    for (const Case& c : cases) {
        const ZeftUnitInfo info(1.0, c.format, L"", 2, false);
        EXPECT_EQ(info.User2Text(12.3456), c.text) << "format \"" << ZEFTString(c.format) << '"';
    }
}

TEST_F(UnitsTest, ImperialTextReplacesTheFormatOnlyWhereAllowed) {
    QvDbDatabase db;
    ASSERT_EQ(db.setMeasurement(QvDb::kEnglish), Vstr::eOk);
    ASSERT_EQ(db.setLunits(QvDb::kUnitsArchitectural), Vstr::eOk);
    QvDbWorkingDatabaseScope working(&db);

    const ZeftUnitInfo allowed(1.0, L"%.2lf", L"in", 0, true);
    const ZeftUnitInfo refused(1.0, L"%.2lf", L"in", 0, false);
    EXPECT_EQ(refused.User2Text(14.0), L"14.00");
    const ZEFTString imperial = allowed.User2Text(14.0);
    EXPECT_NE(imperial, L"14.00");
    EXPECT_NE(imperial.Find(L'\''), -1) << imperial;
}

TEST_F(UnitsTest, SteelDoubleAnswersAnInfoForEveryType) {
    unittest::SteelUnitServiceDouble steel;
    EXPECT_EQ(steel.GetUnitInfo(0), &steel.OtherInfo());
    EXPECT_EQ(steel.GetUnitInfo(42), &steel.OtherInfo());
    ZeftUnitInfo* length = steel.GetUnitInfo(1);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->UnitName(), L"mm");  // no drawing: the info as it started
}

// --- The "ZEFT_UNITS" service -------------------------------------------------------------

class UnitsServiceTest : public UnitsTest {
  protected:
    ZeftSvUnitsService service;
};

TEST_F(UnitsServiceTest, ConvertsWithinAndAcrossUnitSystems) {
    using Convert = bool (ZeftSvUnitsService::*)(ZEFTString, ZEFTString, double, double&);
    struct Case {
        Convert convert;
        const wchar_t* from;
        const wchar_t* to;
        double value;
        double expected;
    };
    const Convert length = &ZeftSvUnitsService::ConvertLength;
    const Convert surface = &ZeftSvUnitsService::ConvertSurface;
    const Convert volume = &ZeftSvUnitsService::ConvertVolume;
    const Convert mass = &ZeftSvUnitsService::ConvertMass;
    const Case cases[] = {
        {length, L"m", L"mm", 2.5, 2500.0},
        {length, L"mm", L"m", 2500.0, 2.5},
        {length, L"mm", L"mm", 7.0, 7.0},
        {length, L"ft", L"in", 2.0, 24.0},
        {length, L"фут", L"дюйм", 2.0, 24.0},
        {surface, L"ft2", L"in2", 1.0, 144.0},
        {surface, L"фут2", L"дюйм2", 1.0, 144.0},
        {volume, L"m3", L"cm3", 1.0, 1000000.0},
        {mass, L"t", L"kg", 1.5, 1500.0},
        {mass, L"N", L"kg", 9.80665, 1.0},
        {mass, L"Н", L"кг", 9.80665, 1.0},
        {mass, L"ustons", L"lb", 1.0, 2000.0},
        // Across the systems: 1 in = 25.4 mm, 1 lb = 0.45359237 kg.
        {length, L"in", L"mm", 1.0, 25.4},
        {length, L"mm", L"in", 50.8, 2.0},
        {length, L"m", L"ft", 0.3048, 1.0},
        {surface, L"ft2", L"m2", 1.0, 0.09290304},
        {volume, L"in3", L"cm3", 1.0, 16.387064},
        {mass, L"lb", L"kg", 1.0, 0.45359237},
        {mass, L"t", L"ustons", 0.90718474, 1.0},
    };
    for (const Case& c : cases) {
        double result = -1.0;
        ASSERT_TRUE((service.*c.convert)(c.from, c.to, c.value, result))
            << ZEFTString(c.from) << " -> " << ZEFTString(c.to);
        EXPECT_NEAR(result, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
            << ZEFTString(c.from) << " -> " << ZEFTString(c.to);
    }
}

TEST_F(UnitsServiceTest, UnknownNamesLeaveTheResultUnchanged) {
    struct Case {
        bool (ZeftSvUnitsService::*convert)(ZEFTString, ZEFTString, double, double&);
        const wchar_t* from;
        const wchar_t* to;
    };
    const Case cases[] = {
        {&ZeftSvUnitsService::ConvertLength, L"kg", L"mm"},
        {&ZeftSvUnitsService::ConvertLength, L"mm", L"MM"},  // names compare exactly
        {&ZeftSvUnitsService::ConvertSurface, L"m", L"m2"},
        {&ZeftSvUnitsService::ConvertVolume, L"m3", L""},
        {&ZeftSvUnitsService::ConvertMass, L"kg", L"N2"},
    };
    for (const Case& c : cases) {
        double result = 123.0;
        EXPECT_FALSE((service.*c.convert)(c.from, c.to, 1.0, result));
        EXPECT_EQ(result, 123.0);
    }
}

TEST_F(UnitsServiceTest, SeveralLengthsConvertInPlace) {
    QvGePoint3d point(1.0, 2.0, 3.0);
    ASSERT_TRUE(service.ConvertPoint(L"m", L"mm", point));
    EXPECT_EQ(point, QvGePoint3d(1000.0, 2000.0, 3000.0));

    QvGeVector3d vector(25.4, 0.0, -50.8);
    ASSERT_TRUE(service.ConvertVector(L"mm", L"in", vector));
    EXPECT_EQ(vector, QvGeVector3d(1.0, 0.0, -2.0));

    std::vector<QvGePoint3d> points{{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}};
    ASSERT_TRUE(service.ConvertPoints(L"cm", L"mm", points));
    EXPECT_EQ(points[0], QvGePoint3d(10.0, 0.0, 0.0));
    EXPECT_EQ(points[1], QvGePoint3d(0.0, 20.0, 0.0));

    double x = 1.0, y = 2.0, z = 3.0;
    ASSERT_TRUE(service.ConvertValues(L"yd", L"ft", &x, &y, &z));
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, 6.0);
    EXPECT_DOUBLE_EQ(z, 9.0);
}

TEST_F(UnitsServiceTest, EqualNamesAnswerAtOnceAndUnknownNamesChangeNothing) {
    QvGePoint3d point(1.0, 2.0, 3.0);
    EXPECT_TRUE(service.ConvertPoint(L"furlong", L"furlong", point));
    EXPECT_EQ(point, QvGePoint3d(1.0, 2.0, 3.0));
    EXPECT_FALSE(service.ConvertPoint(L"furlong", L"mm", point));
    EXPECT_EQ(point, QvGePoint3d(1.0, 2.0, 3.0));

    std::vector<QvGePoint3d> points{{1.0, 1.0, 1.0}};
    EXPECT_FALSE(service.ConvertPoints(L"mm", L"kg", points));
    EXPECT_EQ(points[0], QvGePoint3d(1.0, 1.0, 1.0));
}

TEST_F(UnitsServiceTest, FindLengthUnitsGivesTablePositions) {
    int from = -7, to = -7;
    ASSERT_TRUE(service.FindLengthUnits(L"cm", L"in", &from, &to));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 5);
    ASSERT_TRUE(service.FindLengthUnits(L"мм", L"мм", &from, &to));
    EXPECT_EQ(from, 8);
    EXPECT_EQ(to, 8);
    from = to = -7;
    EXPECT_FALSE(service.FindLengthUnits(L"mm", L"lb", &from, &to));
    EXPECT_EQ(from, -7);
    EXPECT_EQ(to, -7);
}

TEST_F(UnitsServiceTest, MetricUnlessTheWorkingDrawingIsImperial) {
    EXPECT_TRUE(service.IsMetric());  // no drawing
    QvDbDatabase db;
    QvDbWorkingDatabaseScope working(&db);
    ASSERT_EQ(db.setMeasurement(QvDb::kMetric), Vstr::eOk);
    EXPECT_TRUE(service.IsMetric());
    ASSERT_EQ(db.setMeasurement(QvDb::kEnglish), Vstr::eOk);
    EXPECT_FALSE(service.IsMetric());
}

TEST_F(UnitsServiceTest, PublishedServiceIsFoundByName) {
    EXPECT_EQ(ZeftUnitsService(), nullptr);
    {
        unittest::PublishedUnitsService published;
        KdISvUnits* units = ZeftUnitsService();
        ASSERT_NE(units, nullptr);
        double result = 0.0;
        ASSERT_TRUE(units->ConvertLength(L"cm", L"mm", 4.0, result));
        EXPECT_EQ(result, 40.0);
    }
    EXPECT_EQ(ZeftUnitsService(), nullptr);
}

}  // namespace
