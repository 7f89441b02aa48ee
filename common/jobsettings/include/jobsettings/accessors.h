#pragma once
// The job settings of the current drawing, one object per discipline and drawing, created and
// loaded on first use and kept by the module. Callers use the pointers for the length of an
// operation and never delete them.

#include <corelib/zeftstring.h>

#include "jobsettings/export.h"
#include "jobsettings/formworkjobset.h"
#include "jobsettings/reinfjobset.h"
#include "jobsettings/steeljobset.h"

class QvDbDatabase;

// Reinforcement and formwork settings of the working drawing (without any drawing: an object
// holding the defaults).
JOBSETTINGS_API ZEFTReinfJobSettings* REINF_JOBSET();
JOBSETTINGS_API ZEFTFormworkJobSettings* FORMWORK_JOBSET();
// Steel settings of the working drawing, or of database when given; null without a drawing.
JOBSETTINGS_API ZEFTSteelJobSettings* STEEL_JOBSET();
JOBSETTINGS_API ZEFTSteelJobSettings* STEEL_JOBSET(QvDbDatabase* database);
// Forgets the settings of a drawing. Pointers handed out before stay valid, but are cut off from
// the drawing (their reads and writes fail). The module does this by itself when the host
// reports that a drawing database is about to be destroyed.
JOBSETTINGS_API void REMOVE_JOBSET(QvDbDatabase* database);
// The work units of the discipline in force: "mm" for steel, the "Units.WorkUnits" of the
// formwork settings for formwork, those of the reinforcement settings otherwise.
JOBSETTINGS_API ZEFTString ZEFTGetWorkUnits();
