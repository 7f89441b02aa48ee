#pragma once
// Symbols of the job settings module are hidden unless exported with this macro.
#define JOBSETTINGS_API __attribute__((visibility("default")))
