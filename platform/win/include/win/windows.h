#pragma once
// Everything of the Windows stand-in at once, as the modules' sources expect of <windows.h>.

#include <win/files.h>
#include <win/module.h>
#include <win/msgbox.h>
#include <win/registry.h>
#include <win/system.h>
#include <win/text.h>
#include <win/types.h>
