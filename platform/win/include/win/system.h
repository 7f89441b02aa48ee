#pragma once
// Thread error code and tick count of the Windows stand-in.

#include <win/types.h>

// The last error of the calling thread, set by the functions of this library that fail.
DWORD GetLastError();
void SetLastError(DWORD error);

// Milliseconds since an arbitrary start (the system's monotonic clock); wraps after 49.7 days as
// on Windows, so callers compare differences, never absolute values.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
