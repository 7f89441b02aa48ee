#pragma once
// The configuration of each discipline: its application name, version and folders. Folders
// asked by value name ("PATHBIN", "PATHCFG", "PATHRES", "PATHHELP", ...) come from the
// machine-wide registry key "Software\Quorlin\<application>\2009\Directories"; the data,
// object-steel, help and output folders and the search of named data files come from the paths
// service, a COM server created by ProgID.
//
// Functions returning a text pointer return a buffer that the next call of the same kind on the
// same object (or, for GetPathAndFile, on any object) overwrites: callers copy the text at once.
// The by-value functions return the same texts without that restriction.

#include <com/com.h>
#include <corelib/zeftstring.h>

#include <filesystem>

#include "jobsettings/export.h"

// Data-file kinds of the job settings' folder look-ups (0 to 16), mapped by CFG2SYSN.
enum CFGTypeDataFiles : long {
    CFG_DATA_PROFILES = 0,  // profiles and value lists
    CFG_DATA_MATERIALS = 1,
    CFG_DATA_BOLTS = 3,  // bolts, nuts, washers, bolt standards, clamping ranges
    CFG_DATA_USEROBJECTS = 12,
    CFG_DATA_LAST = 16,
};

// Data-file types of the paths service. Indexes 0 to 16 of the callers map onto them through
// ZEFTAppSet::CFG2SYSN.
enum SYSNPathTypeDataFiles : long {
    SYSN_DATAFILES_NONE = -1,  // an index that names no data-file type
    SYSN_DATAFILES_HELP = 0,
    SYSN_DATAFILES_FIRST = 257,
    SYSN_DATAFILES_OUTPUT = 263,
    SYSN_DATAFILES_OBJSTEEL = 269,
};

// Path kinds of the paths service.
enum SYSNPaths : long {
    SYSN_PATH_DEFAULT_DATA = 5,
    SYSN_PATH_USER_DATA = 6,
    SYSN_PATH_HELP = 10,
};

// The paths service's application object: created by ProgID, it hands out the paths interface.
struct ISysnPathsApplication : IUnknown {
    static constexpr IID kIid{"ISysnPathsApplication"};
    virtual HRESULT GetPaths(struct ISysnPaths** paths) = 0;

  protected:
    ~ISysnPathsApplication() = default;
};

// The paths interface. The announcing calls tell the service which application asks; the
// queries answer folders and find named data files.
struct ISysnPaths : IUnknown {
    static constexpr IID kIid{"ISysnPaths"};

    // Announcing, in this order: a ticket for (version, application, extra) handed back through
    // Confirm, the product code, the application name, the versions, and End.
    virtual HRESULT Ticket(const wchar_t* version, const wchar_t* application, const wchar_t* extra,
                           BSTR* ticket) = 0;
    virtual HRESULT Confirm(const wchar_t* ticket) = 0;
    virtual HRESULT SetProductCode(long productCode) = 0;
    virtual HRESULT SetApplicationName(const wchar_t* application) = 0;
    virtual HRESULT SetVersions(const wchar_t* version, const wchar_t* fileVersion,
                                const wchar_t* build, long release) = 0;
    virtual HRESULT End() = 0;

    // The folder of a data-file type and path kind.
    virtual HRESULT GetFolder(long dataFileType, long pathKind, const wchar_t* extra,
                              BSTR* folder) = 0;
    // Looks for a data file: *isFullPath non-zero says that *path is the file's full path,
    // otherwise *path is the folder to look in.
    virtual HRESULT FindDataFile(long dataFileType, const wchar_t* fileName, BSTR* path,
                                 long* isFullPath) = 0;

  protected:
    ~ISysnPaths() = default;
};

// ProgID under which the job settings module registers its own paths service at load. Every
// folder it answers ends in "/". Values read from the discipline's directories key:
// - installed data (kind 5) of the catalogue data-file types (those of indexes 0, 1 and 3):
//   "PATHDATA", else InstalledCatalogueFolder(); the object-steel type (index 12) gets
//   "objsteel" below that folder;
// - the user's data (kind 6): "PATHDATAUSER", else "user" below the registry's home folder
//   (VANTIX_HOME), one folder for every discipline; the output type gets "output" below the data
//   folder;
// - other installed data: "PATHDATA", else "data/<application>" below the home folder; help:
//   "PATHHELP", else "help/<application>" below the home folder.
inline constexpr const wchar_t* kSysnPathsProgId = L"Sysn.PathsApplication";

// Where build and install trees keep the shipped catalogue databases, below the folder that
// holds the binary folder "bin". The build writes the catalogues there.
inline constexpr const char* kInstalledCatalogueSubfolder = "share/vantix/catalogues";
// The installed catalogue folder of the tree the running program belongs to.
JOBSETTINGS_API std::filesystem::path InstalledCatalogueFolder();

class JOBSETTINGS_API ZEFTAppSet {
  public:
    ZEFTAppSet();
    virtual ~ZEFTAppSet();
    ZEFTAppSet(const ZEFTAppSet&) = delete;
    ZEFTAppSet& operator=(const ZEFTAppSet&) = delete;

    // The folder named by the value name: "PATHDATA" the default data folder for the index,
    // "PATHOBJSTEEL" the object-steel folder, any other name the registry value of that name
    // ("" when missing or longer than 129 characters).
    virtual const wchar_t* GetAppPath(const wchar_t* valueName, long index);
    // The full path of the file in the folder named by the value name (see ComposePathAndFile);
    // "" when it does not fit the 260-character buffer.
    virtual const wchar_t* GetPathAndFile(const wchar_t* valueName, const wchar_t* fileName,
                                          long index);
    virtual const wchar_t* GetPathDataUser(long index);
    virtual const wchar_t* GetPathDataOutput();
    virtual const wchar_t* GetMenuName();
    virtual const wchar_t* GetApplicationName() = 0;
    virtual const wchar_t* GetApplicationVersion() = 0;

    // Connects to the paths service of that ProgID. False when COM cannot be initialised or the
    // service is not created; the object then answers registry folders only. A failure of the
    // service while the application is announced throws ZeFT::Exception.
    [[nodiscard]] bool Init(const wchar_t* progId = kSysnPathsProgId);
    bool HasPathsService() const { return static_cast<bool>(m_paths); }

    // By value: the folder of GetPathAndFile's value name joined with the file name. "HELP",
    // "PATHDATA"/"ZEFR_PAR_PATH_DATA" (the output data folder, else the user's data folder, else
    // the service's file search) and "PATHOBJSTEEL"/"ZEFS_PAR_PATH_OBJSTEEL" take their folders
    // from the paths service, every other name from GetAppPath.
    ZEFTString ComposePathAndFile(const wchar_t* valueName, const wchar_t* fileName, long index);

    // Whether the catalogue database (".mdb" added unless present) exists in the folder.
    static bool IsDbaseFile(const wchar_t* folder, const wchar_t* name);
    // Data-file type of an index 0 to 16; SYSN_DATAFILES_NONE for any other.
    static SYSNPathTypeDataFiles CFG2SYSN(long index);

    // Folders from the paths service. Each leaves out unchanged when there is no service (or the
    // index names no data-file type); a failing service call throws ZeFT::Exception.
    void ExportDFT(ZEFTString& out, long index);
    void ExportNOD(ZEFTString& out, long index);
    void ExportHLP(ZEFTString& out, long index);
    void ExportOBJSTEEL(ZEFTString& out, long index);
    void ExportPath(ZEFTString& out, SYSNPathTypeDataFiles type, SYSNPaths kind);

  protected:
    // The value of the discipline's directories key; empty when missing or too long.
    ZEFTString RegistryFolder(const wchar_t* valueName);

  private:
    // Asks the service's file search; false when there is no service.
    bool FindDataFile(long index, const wchar_t* fileName, ZEFTString& path, bool& isFullPath);

    com::Ptr<ISysnPaths> m_paths;
    com::Ptr<ISysnPathsApplication> m_application;
    ZEFTString m_applicationName;
    ZEFTString m_applicationVersion;
    ZEFTString m_result;  // the last folder handed out as a pointer
    bool m_comInitialized = false;
};

class JOBSETTINGS_API ZEFTReinforcementConfig : public ZEFTAppSet {
  public:
    // Renames "ZEFR_PAR_PATH_DATA", "ZEFR_PAR_PATH_BIN", "ZEFR_PAR_PATH_CFG" and
    // "ZEFR_PAR_PATH_RES" to the plain names first.
    const wchar_t* GetAppPath(const wchar_t* valueName, long index) override;
    const wchar_t* GetApplicationName() override { return L"ZEFR"; }
    const wchar_t* GetApplicationVersion() override { return L"2009"; }
};

class JOBSETTINGS_API ZEFTSteelConfig : public ZEFTAppSet {
  public:
    const wchar_t* GetApplicationName() override { return L"ZEFS"; }
    const wchar_t* GetApplicationVersion() override { return L"2009"; }
};

class JOBSETTINGS_API ZEFTCommonConfig : public ZEFTAppSet {
  public:
    const wchar_t* GetApplicationName() override { return L"ZEFT"; }
    const wchar_t* GetApplicationVersion() override { return L"2009"; }
};

class JOBSETTINGS_API ZEFTFormworkConfig : public ZEFTAppSet {
  public:
    const wchar_t* GetApplicationName() override { return L"ZEFX"; }
    const wchar_t* GetApplicationVersion() override { return L"2009"; }
};

// The single configuration of each discipline, created (and connected) on first use; null when
// the paths service failed while it was announced, and the next call tries again.
JOBSETTINGS_API ZEFTReinforcementConfig* REINF_CFG();
JOBSETTINGS_API ZEFTSteelConfig* STEEL_CFG();
JOBSETTINGS_API ZEFTCommonConfig* COMMON_CFG();
JOBSETTINGS_API ZEFTFormworkConfig* FORMW_CFG();
// The configuration of the discipline in force: 0 reinforcement, 1 steel, 4 formwork, any other
// common.
JOBSETTINGS_API ZEFTAppSet* CFG();
