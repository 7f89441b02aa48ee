#pragma once
// The unit stack shared by the drawing context and the unit context (module-internal).

#include "jobsettings/context.h"

namespace jobsettings::context {

// Drawing-independent stack, used only by ZeftUnitContext.
void PushUnitContext(ZEFTCONTEXT_TYPE type);
void PopUnitContext();
// Top of the unit stack, else the drawing context in force.
ZEFTCONTEXT_TYPE CurrentUnitContext();

}  // namespace jobsettings::context
