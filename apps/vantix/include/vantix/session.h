#pragma once
// One run of the program: the host started, modules loaded, one drawing worked on, and
// everything undone again in reverse order however the run ends.
//
// Steps, in this order: check that the input files are there; load the modules named (and
// those they load); open the drawing, loading first the modules its classes name, or make a
// new one; make it the working drawing and tell the modules (message 3); run each script; save;
// export DXF; list. At the end the modules hear that the drawing goes (message 4), the drawing
// goes, and every module is unloaded, last loaded first.
//
// Every failure stops the run with one line (no output file is written after it, and a file
// written by the host is never left half-written).

#include <vantix/options.h>

#include <cstdio>
#include <string>

namespace vantix {

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs the options; the listing goes to `out`. On failure returns kExitFailure with `error`
// set to one line (without the program name).
int runSession(const Options& options, std::FILE* out, std::string& error);

// The module a class's application name asks for: "jobsettings|Vantix" -> "jobsettings";
// empty when the name does not name one.
std::wstring moduleOfAppName(const std::wstring& appName);

}  // namespace vantix
