// What the unit functions read from the job settings and from the host.

#include <optional>

#include "jobsettings/accessors.h"
#include "jobsettings/context.h"
#include "unitconv_internal.h"

namespace jobsettings::units {

ZEFTString WorkUnitsForCoefficients() {
    if (ZEFTContext().GetContext() == ZEFTCONTEXT_FORMWORK) {
        const ZEFTFormworkJobSettings* settings = FORMWORK_JOBSET();
        return settings != nullptr ? settings->Units.WorkUnits : ZEFTString();
    }
    const ZEFTReinfJobSettings* settings = REINF_JOBSET();
    return settings != nullptr ? settings->Units.WorkUnits : ZEFTString();
}

std::optional<ZEFTString> CurrentHostProfile() {
    // The host stand-in keeps no profiles (it has no "CPROFILE" system variable), so no profile
    // can name a language: the Latin lists apply.
    return std::nullopt;
}

}  // namespace jobsettings::units
