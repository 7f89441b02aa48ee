#include "jobsettings/unitconv.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbunits.h>
#include <win/registry.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "jobsettings/units.h"
#include "unitconv_internal.h"
#include "unitconv_tables.h"
#include "units_internal.h"

using jobsettings::units::Quantity;

namespace {

bool Cyrillic(ZeftUnitUtl::UnitLanguage language) {
    return language == ZeftUnitUtl::UNIT_LANGUAGE_CYRILLIC;
}

const wchar_t* const* ListFor(Quantity quantity) {
    return jobsettings::units::NameList(quantity, IsRussian() != 0, IsMetric() != 0);
}

const wchar_t* const* ListFor(Quantity quantity, ZeftUnitUtl::UnitLanguage language) {
    return jobsettings::units::NameList(quantity, Cyrillic(language), IsMetric() != 0);
}

int SelectionOrFirst(Quantity quantity, const ZEFTString& name) {
    const int position = jobsettings::units::PositionIn(ListFor(quantity), name.str());
    return position < 0 ? 0 : position;
}

int LatinThenCyrillic(Quantity quantity, const ZEFTString& name) {
    const int latin = jobsettings::units::PositionIn(
        ListFor(quantity, ZeftUnitUtl::UNIT_LANGUAGE_LATIN), name.str());
    if (latin >= 0) {
        return latin;
    }
    return jobsettings::units::PositionIn(ListFor(quantity, ZeftUnitUtl::UNIT_LANGUAGE_CYRILLIC),
                                          name.str());
}

bool ConvertThroughService(bool (KdISvUnits::*convert)(ZEFTString, ZEFTString, double, double&),
                           const ZEFTString& from, const ZEFTString& to, double value,
                           double& result) {
    KdISvUnits* service = ZeftUnitsService();
    if (service == nullptr) {
        return false;
    }
    return (service->*convert)(from, to, value, result);
}

}  // namespace

namespace ZeftUnitUtl {

const wchar_t* const* GetLengthUnits(UnitLanguage language) {
    return ListFor(Quantity::kLength, language);
}
const wchar_t* const* GetSurfUnits(UnitLanguage language) {
    return ListFor(Quantity::kSurface, language);
}
const wchar_t* const* GetVolumeUnits(UnitLanguage language) {
    return ListFor(Quantity::kVolume, language);
}
const wchar_t* const* GetMassUnits(UnitLanguage language) {
    return ListFor(Quantity::kMass, language);
}

int GetLengthSel(ZEFTString name, UnitLanguage language) {
    return jobsettings::units::PositionIn(GetLengthUnits(language), name.str());
}
int GetSurfSel(ZEFTString name, UnitLanguage language) {
    return jobsettings::units::PositionIn(GetSurfUnits(language), name.str());
}
int GetVolumeSel(ZEFTString name, UnitLanguage language) {
    return jobsettings::units::PositionIn(GetVolumeUnits(language), name.str());
}
int GetMassSel(ZEFTString name, UnitLanguage language) {
    return jobsettings::units::PositionIn(GetMassUnits(language), name.str());
}

int GetLengthSel_li(ZEFTString name) {
    return LatinThenCyrillic(Quantity::kLength, name);
}
int GetSurfSel_li(ZEFTString name) {
    return LatinThenCyrillic(Quantity::kSurface, name);
}
int GetVolumeSel_li(ZEFTString name) {
    return LatinThenCyrillic(Quantity::kVolume, name);
}
int GetMassSel_li(ZEFTString name) {
    return LatinThenCyrillic(Quantity::kMass, name);
}

const coeff_struct* LengthCoeffs() {
    return jobsettings::units::Table(Quantity::kLength);
}
const coeff_struct* SurfaceCoeffs() {
    return jobsettings::units::Table(Quantity::kSurface);
}
const coeff_struct* VolumeCoeffs() {
    return jobsettings::units::Table(Quantity::kVolume);
}
const coeff_struct* MassCoeffs() {
    return jobsettings::units::Table(Quantity::kMass);
}

bool IsRussianProfile(const ZEFTString& profile) {
    constexpr DWORD kRussian = 70;
    if (profile.IsEmpty() || profile.Find(L'\\') >= 0) {
        return false;  // not one key name
    }
    const std::wstring keyPath =
        L"Software\\Quorlin\\ZEFT\\2009\\Profiles\\" + profile.str() + L"\\ZEFT_INTERNATIONAL";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    BYTE data[1024] = {};
    DWORD size = sizeof(data);
    DWORD type = REG_NONE;
    const LONG status = RegQueryValueExW(key, L"ZEFT_LANG", nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size < sizeof(DWORD)) {
        return false;
    }
    DWORD language = 0;
    std::memcpy(&language, data, sizeof(language));
    return language == kRussian;
}

}  // namespace ZeftUnitUtl

int IsMetric() {
    KdISvUnits* service = ZeftUnitsService();
    return service == nullptr || service->IsMetric() ? 1 : 0;
}

int IsRussian() {
    const std::optional<ZEFTString> profile = jobsettings::units::CurrentHostProfile();
    return profile && ZeftUnitUtl::IsRussianProfile(*profile) ? 1 : 0;
}

const wchar_t* const* GetLengthUnits() {
    return ListFor(Quantity::kLength);
}
const wchar_t* const* GetSurfUnits() {
    return ListFor(Quantity::kSurface);
}
const wchar_t* const* GetVolumeUnits() {
    return ListFor(Quantity::kVolume);
}
const wchar_t* const* GetMassUnits() {
    return ListFor(Quantity::kMass);
}
const wchar_t* const* GetCurrencyUnits() {
    return jobsettings::units::CurrencyList();
}
const wchar_t* const* GetAngleUnits() {
    return jobsettings::units::AngleList();
}

int GetLengthSel(ZEFTString name) {
    return SelectionOrFirst(Quantity::kLength, name);
}
int GetSurfSel(ZEFTString name) {
    return SelectionOrFirst(Quantity::kSurface, name);
}
int GetVolumeSel(ZEFTString name) {
    return SelectionOrFirst(Quantity::kVolume, name);
}
int GetMassSel(ZEFTString name) {
    return SelectionOrFirst(Quantity::kMass, name);
}

double GetCoeff(const coeff_struct* table, int selection, ZEFTString unit) {
    const coeff_struct* row = jobsettings::units::FindRow(table, unit.str());
    if (row == nullptr) {
        return 1.0;
    }
    // The imperial surface and volume lists start at the foot, the tables at the yard: the list
    // position is mapped to the column of the unit it names.
    const int column = selection + row->firstListColumn;
    if (selection < 0 || column > 2) {
        return 1.0;
    }
    return row->coeff[column];
}

double GetCoeff(const coeff_struct* table, int selection) {
    return GetCoeff(table, selection, jobsettings::units::WorkUnitsForCoefficients());
}

double GetCoeffFromSel(int selection) {
    return GetCoeff(ZeftUnitUtl::LengthCoeffs(), selection);
}

double GetCoeffFromSel(int selection, ZEFTString unit) {
    return GetCoeff(ZeftUnitUtl::LengthCoeffs(), selection, std::move(unit));
}

double GetSurfaceCoeffFromSel(int selection) {
    return GetCoeff(ZeftUnitUtl::SurfaceCoeffs(), selection,
                    jobsettings::units::WorkUnitsForCoefficients() + L"2");
}

double GetVolumeCoeffFromSel(int selection) {
    return GetCoeff(ZeftUnitUtl::VolumeCoeffs(), selection,
                    jobsettings::units::WorkUnitsForCoefficients() + L"3");
}

double GetMassCoeffFromSel(int selection) {
    if (IsMetric()) {
        return selection == 0 ? 0.001 : 1.0;
    }
    return selection == 0 ? 0.0005 : 1.0;
}

bool ConvertLengthValue(ZEFTString from, ZEFTString to, double value, double& result) {
    return ConvertThroughService(&KdISvUnits::ConvertLength, from, to, value, result);
}

bool ConvertSurfValue(ZEFTString from, ZEFTString to, double value, double& result) {
    return ConvertThroughService(&KdISvUnits::ConvertSurface, from, to, value, result);
}

bool ConvertVolumeValue(ZEFTString from, ZEFTString to, double value, double& result) {
    return ConvertThroughService(&KdISvUnits::ConvertVolume, from, to, value, result);
}

bool ConvertMassValue(ZEFTString from, ZEFTString to, double value, double& result) {
    return ConvertThroughService(&KdISvUnits::ConvertMass, from, to, value, result);
}

namespace ZeftUnitImperialUtil {

bool IsImperialUnitModeOn() {
    const QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr || db->measurement() != QvDb::kEnglish) {
        return false;
    }
    const int mode = db->lunits();
    return mode == QvDb::kUnitsEngineering || mode == QvDb::kUnitsArchitectural;
}

bool Numeric2String(double value, ZEFTString& text, int precision) {
    wchar_t buffer[100] = {};
    if (qvdbRToS(value, -1, precision, buffer, std::size(buffer)) != QVDB_RTNORM) {
        return false;
    }
    text = buffer;
    return true;
}

bool String2Numeric(const ZEFTString& text, double& value) {
    double parsed = 0.0;
    if (qvdbDisToF(text.c_str(), -1, &parsed) != QVDB_RTNORM) {
        return false;
    }
    value = parsed;
    return true;
}

ZEFTString PrtDbl(double value) {
    if (IsImperialUnitModeOn()) {
        ZEFTString text;
        if (Numeric2String(value, text, -1)) {
            return text;
        }
        return ZEFTString();
    }
    return jobsettings::units::FormatDouble(L"%lg", value).value_or(ZEFTString());
}

double GetDbl(ZEFTString text) {
    if (IsImperialUnitModeOn()) {
        double value = 0.0;
        return String2Numeric(text, value) ? value : 0.0;
    }
    // Leading white space, then the longest decimal number; 0.0 when there is none.
    return std::wcstod(text.c_str(), nullptr);
}

}  // namespace ZeftUnitImperialUtil
