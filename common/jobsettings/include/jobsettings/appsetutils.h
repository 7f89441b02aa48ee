#pragma once
// Where the system and its host are installed, and loading or finding the system's own modules
// in the binary folder of the discipline in force.

#include <corelib/zeftstring.h>
#include <win/types.h>

#include <string>

#include "jobsettings/export.h"

namespace ZEFT {

// Application identifiers: 0 "ZEFT" (common), 2 "ZEFR" (reinforcement), 3 "ZEFS" (steel); the
// others have no name.
enum ZeftAppId : int {
    ZEFT_APP_COMMON = 0,
    ZEFT_APP_REINFORCEMENT = 2,
    ZEFT_APP_STEEL = 3,
};

// Kind of a module file, by the extension appended to a base name: 0 the name is used as given,
// 1 ".qdx" (object modules), 2 ".qrx" (application modules), 3 ".so" (plain shared libraries).
enum ModuleType : int {
    MODULE_AS_NAMED = 0,
    MODULE_QDX = 1,
    MODULE_QRX = 2,
    MODULE_SHARED_LIBRARY = 3,
};

}  // namespace ZEFT

// Host edition and release: 0 unknown; 1 to 21 the releases 2000, 2002, 2004, 2005, 2006, 2007
// and 2008, each as full, light and vertical edition; 22 and 23 two beta builds of 2009.
enum eExVSTRVer : int {
    EXVSTR_UNKNOWN = 0,
    EXVSTR_2000 = 1,
    EXVSTR_2000_LT = 2,
    EXVSTR_2000_VERTICAL = 3,
    EXVSTR_2002 = 4,
    EXVSTR_2002_LT = 5,
    EXVSTR_2002_VERTICAL = 6,
    EXVSTR_2004 = 7,
    EXVSTR_2004_LT = 8,
    EXVSTR_2004_VERTICAL = 9,
    EXVSTR_2005 = 10,
    EXVSTR_2005_LT = 11,
    EXVSTR_2005_VERTICAL = 12,
    EXVSTR_2006 = 13,
    EXVSTR_2006_LT = 14,
    EXVSTR_2006_VERTICAL = 15,
    EXVSTR_2007 = 16,
    EXVSTR_2007_LT = 17,
    EXVSTR_2007_VERTICAL = 18,
    EXVSTR_2008 = 19,
    EXVSTR_2008_LT = 20,
    EXVSTR_2008_VERTICAL = 21,
    EXVSTR_2009_BETA1 = 22,
    EXVSTR_2009_BETA2 = 23,
};

namespace ZeFTAppSetUtils {

// "ZEFT", "ZEFR", "ZEFS"; null for an id without a name.
JOBSETTINGS_API const wchar_t* GetApplicationName(ZEFT::ZeftAppId id);

// Registry key paths of the product (machine-wide hive): "SOFTWARE\Quorlin\<name>", then
// "\2009", then "\Loaders" or "\Directories". False, with nothing useful written, for an id
// without a name or a buffer of fewer characters than the text needs.
[[nodiscard]] JOBSETTINGS_API bool GetProductRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer,
                                                        int size);
[[nodiscard]] JOBSETTINGS_API bool GetVersionRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer,
                                                        int size);
[[nodiscard]] JOBSETTINGS_API bool GetLoadersRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer,
                                                        int size);
[[nodiscard]] JOBSETTINGS_API bool GetDirsRegKeyPath(ZEFT::ZeftAppId id, wchar_t* buffer, int size);

// Full file path of a module loaded in the process; false for an empty name, a module that is
// not loaded or a buffer too small for the path.
[[nodiscard]] JOBSETTINGS_API bool GetModulePath(const wchar_t* moduleName, wchar_t* buffer,
                                                 int size);

// Called by every module at start-up; has no effect.
JOBSETTINGS_API bool RegsiterModule(ZEFT::ZeftAppId id, const wchar_t* moduleName,
                                    bool objectModule);

// The host's product name and the registry key of its current language. Returns 1 (machine
// hive), 2 (machine hive, light edition), 3 (user hive), 4 (user hive, light edition), or 0 with
// a text saying what is missing.
JOBSETTINGS_API int GetVstrVersion(ZEFTString& versionText, ZEFTString& keyPath);
// The host's installation folder from that key ("VstrLocation", else "Location"), ending in "\";
// "" when neither value is there.
JOBSETTINGS_API ZEFTString GetVstrPath(ZEFTString keyPath, int code);
// The host's support folder; "" when the host is not found.
JOBSETTINGS_API ZEFTString GetSupportPath();
// The host's hatch pattern file in the support folder; "" without a support folder.
JOBSETTINGS_API ZEFTString GetPatFilePath();
// Appends "\" to a non-empty path without one, in place, and returns a copy.
JOBSETTINGS_API ZEFTString CompletePath(ZEFTString& path);
JOBSETTINGS_API eExVSTRVer GetExVstrVersion();

// Name of the host's light edition as its product key names it.
inline constexpr const wchar_t* kLightEditionProduct = L"Vestra LT";

}  // namespace ZeFTAppSetUtils

// The binary folder of the discipline in force: its "PATHBIN" registry folder, or, without one,
// the folder this module was loaded from (programs and modules are installed together).
JOBSETTINGS_API ZEFTString ZEFTGetBinaryFolder();

// Loads a module of the binary folder: with a type 1 to 3 the base name plus that type's
// extension, one attempt; with type 0 the name as given, then with the extensions of types 1, 2
// and 3. Null on failure.
JOBSETTINGS_API HINSTANCE ZEFTLoadLibrary(const wchar_t* name, ZEFT::ModuleType type);
// A module of the binary folder that is loaded already, tried with the extensions of types 1, 2
// and 3 in this order (type does not change the order); null when none is loaded.
JOBSETTINGS_API HINSTANCE ZEFTGetModuleHandle(const wchar_t* name, ZEFT::ModuleType type);
// The host program.
JOBSETTINGS_API HINSTANCE ZEFTGetVstrModule();

// Scope objects: the binary folder is the current directory until they go, then the previous
// one is current again.
class JOBSETTINGS_API ZEFTDirScope {
  public:
    ZEFTDirScope();
    virtual ~ZEFTDirScope();
    ZEFTDirScope(const ZEFTDirScope&) = delete;
    ZEFTDirScope& operator=(const ZEFTDirScope&) = delete;

  private:
    std::wstring m_saved;  // empty when the current directory could not be read
};

class JOBSETTINGS_API ZEFTAppDirScope : public ZEFTDirScope {};
