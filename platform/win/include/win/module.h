#pragma once
// Module loading of the Windows stand-in, over the dynamic loader. A module handle is the
// loader's handle of a loaded shared object; backslashes in file names are taken as "/".

#include <win/types.h>

#include <filesystem>
#include <string>

// Loads a module and counts one more reference to it. A name with a folder part is loaded from
// there (relative to the current directory if not absolute). A bare name is looked for in the
// program's binary folder, then in the current directory, then by the system's library search.
// Null on failure, with ERROR_MOD_NOT_FOUND (win::LastLoadError() holds the loader's reason).
HMODULE LoadLibraryW(LPCWSTR fileName);

// The handle of a module already loaded, without counting a reference; null names the program.
// A bare name matches the file name of a loaded module without regard to case.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The address of an exported symbol, or null (ERROR_PROC_NOT_FOUND). Lookups by ordinal are not
// supported and fail the same way.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Drops one reference; the module is unloaded with the last one.
BOOL FreeLibrary(HMODULE module);

// The full path of a loaded module (null: the program). Returns the length written; when the
// buffer is too small the path is cut, terminated, the size is returned and GetLastError says
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace win {

// The running program's file (from /proc/self/exe) and the folder that holds it.
std::filesystem::path ProgramPath();
std::filesystem::path ProgramFolder();

// The module that contains the given code or data address; null when no module does.
HMODULE ModuleFromAddress(const void* address);

// The loader's message for the last failed LoadLibraryW of the calling thread.
std::string LastLoadError();

}  // namespace win
