// Texts of formwork dimensions and descriptions.

#include <cmath>

#include "jobsettings/accessors.h"
#include "jobsettings/unitconv.h"
#include "jobsettings/units.h"
#include "units_internal.h"

namespace {

ZEFTString FormworkValueText(double base, bool description) {
    const ZEFTFormworkJobSettings* settings = FORMWORK_JOBSET();
    if (settings == nullptr) {
        return ZeftUnit::GetDefaultInfo().Base2Text(base);
    }
    const auto& units = settings->Units;
    // One unit of the first length choice (a metre or a yard) in the work units.
    const double threshold = 1.0 / GetCoeffFromSel(0);
    const bool belowOne = std::fabs(base) < threshold;
    const ZEFTString& unit = description
                                 ? (belowOne ? units.DescLessThenOne : units.DescGreaterThenOne)
                                 : (belowOne ? units.LessThenOne : units.GreaterThenOne);
    const int precision = description ? (belowOne ? units.FormworkDescLessThanOnePrecision
                                                  : units.FormworkDescGreaterThanOnePrecision)
                                      : (belowOne ? units.FormworkLessThanOnePrecision
                                                  : units.FormworkGreaterThanOnePrecision);

    const double coefficient = GetCoeffFromSel(GetLengthSel(units.WorkUnits), unit);
    const double value = coefficient != 0.0 ? base / coefficient : base;
    ZEFTString format;
    format.Format(L"%%.%df", precision);
    // A precision from the drawing that makes no usable format gives the default text.
    return jobsettings::units::FormatDouble(format, value)
        .value_or(ZeftUnit::GetDefaultInfo().User2Text(value));
}

}  // namespace

namespace ZeftUnit {

ZEFTString BaseValue2DimText(double base) {
    return FormworkValueText(base, false);
}

ZEFTString BaseValue2DescText(double base) {
    return FormworkValueText(base, true);
}

}  // namespace ZeftUnit
