#pragma once
// What the unit functions take from the host and from the job settings (module-internal).

#include <corelib/zeftstring.h>

#include <optional>

namespace jobsettings::units {

// Name of the host's current profile ("CPROFILE"); empty when the host does not tell it.
std::optional<ZEFTString> CurrentHostProfile();

// Work units the coefficient functions start from: those of the formwork job settings in a
// formwork context, those of the reinforcement job settings otherwise.
ZEFTString WorkUnitsForCoefficients();

}  // namespace jobsettings::units
