#include "unit_service_doubles.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/rxdlinkr.h>

#include <gtest/gtest.h>

#include "jobsettings/accessors.h"

namespace unittest {
namespace {

// The steel module writes the drawing's linear precision into the format in place of the
// format's own number of decimals ("%.5lf" with precision 3 becomes "%.3lf").
ZEFTString WithDecimals(const ZEFTString& format, int decimals) {
    const int dot = format.Find(L'.');
    if (dot < 0) {
        return format;
    }
    int end = dot + 1;
    while (end < format.GetLength() && format[end] >= L'0' && format[end] <= L'9') {
        ++end;
    }
    ZEFTString digits;
    digits.Format(L"%d", decimals);
    return format.Left(dot + 1) + digits + format.Mid(end);
}

}  // namespace

SteelUnitServiceDouble::SteelUnitServiceDouble()
    : m_info(1.0, L"%g", L"mm", 0, false), m_other(1.0, L"%g", L"mm", 0, false) {}

ZeftUnit::ZeftUnitInfo* SteelUnitServiceDouble::GetUnitInfo(int unitType) {
    if (unitType < 1 || unitType > 3) {
        return &m_other;
    }
    const ZEFTSteelJobSettings* settings = STEEL_JOBSET();
    if (settings == nullptr) {
        return &m_info;
    }
    const int i = unitType - 1;
    const auto& units = settings->Units;
    if (unitType == 3) {
        m_info.Reset(units.Coeff[i], units.Printf[i], units.Name[i], units.Precision[i], false);
        return &m_info;
    }
    const QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    const int precision = db != nullptr ? db->luprec() : units.Precision[i];
    m_info.Reset(units.Coeff[i], WithDecimals(units.Printf[i], precision), units.Name[i], precision,
                 true);
    return &m_info;
}

TableUnitServiceDouble::~TableUnitServiceDouble() {
    if (m_destroyed != nullptr) {
        *m_destroyed = true;
    }
}

ZeftUnit::ZeftUnitInfo* TableUnitServiceDouble::GetUnitInfo(int unitType) {
    const auto found = m_infos.find(unitType);
    return found != m_infos.end() ? &found->second : nullptr;
}

RegisteredUnitService::RegisteredUnitService(std::unique_ptr<ZeftUnit::ZeftUnitService> service,
                                             ZEFTCONTEXT_TYPE type)
    : m_type(type), m_registered(ZeftUnit::RegisterService(std::move(service), type)) {
    EXPECT_TRUE(m_registered) << "a unit service is registered for type " << type << " already";
}

RegisteredUnitService::~RegisteredUnitService() {
    if (m_registered) {
        EXPECT_TRUE(ZeftUnit::UnRegisterService(m_type));
    }
}

PublishedUnitsService::PublishedUnitsService() {
    if (qvrxServiceIsRegistered(kZeftUnitsServiceName)) {
        return;
    }
    auto service = std::make_unique<ZeftSvUnitsService>();
    QvRxObject* filed = qvrxDynamicLinker()->registerService(kZeftUnitsServiceName, service.get());
    EXPECT_EQ(filed, service.get());
    if (filed == service.get()) {
        m_own = service.release();
    }
}

PublishedUnitsService::~PublishedUnitsService() {
    if (m_own != nullptr) {
        QvRxObject* removed = qvrxServiceDictionary()->remove(kZeftUnitsServiceName);
        EXPECT_EQ(removed, m_own);
        delete m_own;
    }
}

}  // namespace unittest
