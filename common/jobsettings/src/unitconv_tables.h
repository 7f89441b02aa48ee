#pragma once
// The fixed unit vocabulary: name lists and coefficient tables (module-internal).

#include <optional>
#include <string_view>

#include "jobsettings/unitconv.h"

namespace jobsettings::units {

enum class Quantity { kLength, kSurface, kVolume, kMass };

// The name list of a quantity for one language and unit system; ends with an empty name.
const wchar_t* const* NameList(Quantity quantity, bool cyrillic, bool metric);
const wchar_t* const* CurrencyList();
const wchar_t* const* AngleList();

// Position of name in a list ending with an empty name; -1 when absent.
int PositionIn(const wchar_t* const* list, std::wstring_view name);

const coeff_struct* Table(Quantity quantity);
// The first row named name (exact comparison); null when the table has none.
const coeff_struct* FindRow(const coeff_struct* table, std::wstring_view name);

// A conversion between two named units of one quantity: value * multiplier / divisor.
struct Conversion {
    double multiplier;
    double divisor;
    double Apply(double value) const { return value * multiplier / divisor; }
};

// Goes through the column of the system's reference unit (millimetres or inches for lengths,
// surfaces and volumes; kilograms or pounds for masses). Pairs across the metric and imperial
// systems use the exact definitions 1 in = 25.4 mm and 1 lb = 0.45359237 kg. Empty when a name
// is not in the quantity's table or the target unit has no coefficient.
std::optional<Conversion> FindConversion(Quantity quantity, std::wstring_view from,
                                         std::wstring_view to);

}  // namespace jobsettings::units
