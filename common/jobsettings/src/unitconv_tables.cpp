#include "unitconv_tables.h"

#include <cmath>

namespace jobsettings::units {
namespace {

// Name lists: the position in a list is the unit's selection.
constexpr const wchar_t* kLengthLatinMetric[] = {L"m", L"cm", L"mm", L""};
constexpr const wchar_t* kLengthLatinImperial[] = {L"yd", L"ft", L"in", L""};
constexpr const wchar_t* kLengthCyrillicMetric[] = {L"м", L"см", L"мм", L""};
constexpr const wchar_t* kLengthCyrillicImperial[] = {L"ярд", L"фут", L"дюйм", L""};

constexpr const wchar_t* kSurfLatinMetric[] = {L"m2", L"cm2", L"mm2", L""};
constexpr const wchar_t* kSurfLatinImperial[] = {L"ft2", L"in2", L""};
constexpr const wchar_t* kSurfCyrillicMetric[] = {L"м2", L"см2", L"мм2", L""};
constexpr const wchar_t* kSurfCyrillicImperial[] = {L"фут2", L"дюйм2", L""};

constexpr const wchar_t* kVolumeLatinMetric[] = {L"m3", L"cm3", L"mm3", L""};
constexpr const wchar_t* kVolumeLatinImperial[] = {L"ft3", L"in3", L""};
constexpr const wchar_t* kVolumeCyrillicMetric[] = {L"м3", L"см3", L"мм3", L""};
constexpr const wchar_t* kVolumeCyrillicImperial[] = {L"фут3", L"дюйм3", L""};

constexpr const wchar_t* kMassLatinMetric[] = {L"t", L"kg", L""};
constexpr const wchar_t* kMassLatinImperial[] = {L"ustons", L"lb", L""};
constexpr const wchar_t* kMassCyrillicMetric[] = {L"т", L"кг", L""};
constexpr const wchar_t* kMassCyrillicImperial[] = {L"амер.т", L"фунт", L""};

constexpr const wchar_t* kCurrency[] = {L"EUR", L"USD", L"PLN", L"GBP", L"JPY", L"CHF", L"$", L""};
constexpr const wchar_t* kAngle[] = {L"deg", L""};

constexpr bool kMetric = false;
constexpr bool kImperial = true;

// Coefficient k of a row: units of the k-th unit of the row's system in one unit of the row.
// The imperial surface and volume lists start at the foot, the second column (the tables keep
// the square and cubic yard as their first column).
constexpr coeff_struct kLengthTable[] = {
    {L"m", {1.0, 100.0, 1000.0}, kMetric, 0},
    {L"cm", {0.01, 1.0, 10.0}, kMetric, 0},
    {L"mm", {0.001, 0.1, 1.0}, kMetric, 0},
    {L"yd", {1.0, 3.0, 36.0}, kImperial, 0},
    {L"ft", {1.0 / 3.0, 1.0, 12.0}, kImperial, 0},
    {L"in", {1.0 / 36.0, 1.0 / 12.0, 1.0}, kImperial, 0},
    {L"м", {1.0, 100.0, 1000.0}, kMetric, 0},
    {L"см", {0.01, 1.0, 10.0}, kMetric, 0},
    {L"мм", {0.001, 0.1, 1.0}, kMetric, 0},
    {L"ярд", {1.0, 3.0, 36.0}, kImperial, 0},
    {L"фут", {1.0 / 3.0, 1.0, 12.0}, kImperial, 0},
    {L"дюйм", {1.0 / 36.0, 1.0 / 12.0, 1.0}, kImperial, 0},
    {L"", {0.0, 0.0, 0.0}, kMetric, 0},
};

constexpr coeff_struct kSurfaceTable[] = {
    {L"m2", {1.0, 10000.0, 1000000.0}, kMetric, 0},
    {L"cm2", {0.0001, 1.0, 100.0}, kMetric, 0},
    {L"mm2", {0.000001, 0.01, 1.0}, kMetric, 0},
    {L"ft2", {1.0 / 9.0, 1.0, 144.0}, kImperial, 1},
    {L"in2", {1.0 / 1296.0, 1.0 / 144.0, 1.0}, kImperial, 1},
    {L"м2", {1.0, 10000.0, 1000000.0}, kMetric, 0},
    {L"см2", {0.0001, 1.0, 100.0}, kMetric, 0},
    {L"мм2", {0.000001, 0.01, 1.0}, kMetric, 0},
    {L"фут2", {1.0 / 9.0, 1.0, 144.0}, kImperial, 1},
    {L"дюйм2", {1.0 / 1296.0, 1.0 / 144.0, 1.0}, kImperial, 1},
    {L"", {0.0, 0.0, 0.0}, kMetric, 0},
};

constexpr coeff_struct kVolumeTable[] = {
    {L"m3", {1.0, 1000000.0, 1000000000.0}, kMetric, 0},
    {L"cm3", {0.000001, 1.0, 1000.0}, kMetric, 0},
    {L"mm3", {0.000000001, 0.001, 1.0}, kMetric, 0},
    {L"ft3", {1.0 / 27.0, 1.0, 1728.0}, kImperial, 1},
    {L"in3", {1.0 / 46656.0, 1.0 / 1728.0, 1.0}, kImperial, 1},
    {L"м3", {1.0, 1000000.0, 1000000000.0}, kMetric, 0},
    {L"см3", {0.000001, 1.0, 1000.0}, kMetric, 0},
    {L"мм3", {0.000000001, 0.001, 1.0}, kMetric, 0},
    {L"фут3", {1.0 / 27.0, 1.0, 1728.0}, kImperial, 1},
    {L"дюйм3", {1.0 / 46656.0, 1.0 / 1728.0, 1.0}, kImperial, 1},
    {L"", {0.0, 0.0, 0.0}, kMetric, 0},
};

// Columns: tonne and kilogram, or US ton and pound; the third is not used. The newton row turns
// a force into kilograms of mass under standard gravity.
constexpr coeff_struct kMassTable[] = {
    {L"t", {1.0, 1000.0, 0.0}, kMetric, 0},
    {L"kg", {0.001, 1.0, 0.0}, kMetric, 0},
    {L"lb", {0.0005, 1.0, 0.0}, kImperial, 0},
    {L"ustons", {1.0, 2000.0, 0.0}, kImperial, 0},
    {L"N", {0.0, 1.0 / 9.80665, 0.0}, kMetric, 0},
    {L"т", {1.0, 1000.0, 0.0}, kMetric, 0},
    {L"кг", {0.001, 1.0, 0.0}, kMetric, 0},
    {L"фунт", {0.0005, 1.0, 0.0}, kImperial, 0},
    {L"амер.т", {1.0, 2000.0, 0.0}, kImperial, 0},
    {L"Н", {0.0, 1.0 / 9.80665, 0.0}, kMetric, 0},
    {L"", {0.0, 0.0, 0.0}, kMetric, 0},
};

constexpr double kMillimetresPerInch = 25.4;
constexpr double kKilogramsPerPound = 0.45359237;

int ReferenceColumn(Quantity quantity) {
    return quantity == Quantity::kMass ? 1 : 2;
}

// Reference unit of the metric system per reference unit of the imperial one.
double MetricPerImperial(Quantity quantity) {
    switch (quantity) {
        case Quantity::kLength:
            return kMillimetresPerInch;
        case Quantity::kSurface:
            return kMillimetresPerInch * kMillimetresPerInch;
        case Quantity::kVolume:
            return kMillimetresPerInch * kMillimetresPerInch * kMillimetresPerInch;
        case Quantity::kMass:
            return kKilogramsPerPound;
    }
    return 1.0;
}

}  // namespace

const wchar_t* const* NameList(Quantity quantity, bool cyrillic, bool metric) {
    switch (quantity) {
        case Quantity::kLength:
            return cyrillic ? (metric ? kLengthCyrillicMetric : kLengthCyrillicImperial)
                            : (metric ? kLengthLatinMetric : kLengthLatinImperial);
        case Quantity::kSurface:
            return cyrillic ? (metric ? kSurfCyrillicMetric : kSurfCyrillicImperial)
                            : (metric ? kSurfLatinMetric : kSurfLatinImperial);
        case Quantity::kVolume:
            return cyrillic ? (metric ? kVolumeCyrillicMetric : kVolumeCyrillicImperial)
                            : (metric ? kVolumeLatinMetric : kVolumeLatinImperial);
        case Quantity::kMass:
            return cyrillic ? (metric ? kMassCyrillicMetric : kMassCyrillicImperial)
                            : (metric ? kMassLatinMetric : kMassLatinImperial);
    }
    return kLengthLatinMetric;
}

const wchar_t* const* CurrencyList() {
    return kCurrency;
}

const wchar_t* const* AngleList() {
    return kAngle;
}

int PositionIn(const wchar_t* const* list, std::wstring_view name) {
    for (int i = 0; list[i][0] != L'\0'; ++i) {
        if (name == list[i]) {
            return i;
        }
    }
    return -1;
}

const coeff_struct* Table(Quantity quantity) {
    switch (quantity) {
        case Quantity::kLength:
            return kLengthTable;
        case Quantity::kSurface:
            return kSurfaceTable;
        case Quantity::kVolume:
            return kVolumeTable;
        case Quantity::kMass:
            return kMassTable;
    }
    return kLengthTable;
}

const coeff_struct* FindRow(const coeff_struct* table, std::wstring_view name) {
    if (table == nullptr) {
        return nullptr;
    }
    for (const coeff_struct* row = table; row->name[0] != L'\0'; ++row) {
        if (name == row->name) {
            return row;
        }
    }
    return nullptr;
}

std::optional<Conversion> FindConversion(Quantity quantity, std::wstring_view from,
                                         std::wstring_view to) {
    const coeff_struct* table = Table(quantity);
    const coeff_struct* fromRow = FindRow(table, from);
    const coeff_struct* toRow = FindRow(table, to);
    if (fromRow == nullptr || toRow == nullptr) {
        return std::nullopt;
    }
    const int column = ReferenceColumn(quantity);
    Conversion conversion{fromRow->coeff[column], toRow->coeff[column]};
    if (fromRow->imperial && !toRow->imperial) {
        conversion.multiplier *= MetricPerImperial(quantity);
    } else if (!fromRow->imperial && toRow->imperial) {
        conversion.divisor *= MetricPerImperial(quantity);
    }
    if (conversion.divisor == 0.0 || !std::isfinite(conversion.divisor)) {
        return std::nullopt;
    }
    return conversion;
}

}  // namespace jobsettings::units
