// The paths service the module brings along, so that the configurations connect on an
// installation without another one. Catalogue databases (profiles and value lists, materials,
// fasteners, user objects) come from the installed tree next to the program's binary folder and
// from one user folder shared by every discipline; other data stays below the discipline's
// "PATHDATA" registry value or "data/<application>" of the registry's home folder. Every folder
// answered ends in "/". A test or an installation registers another service under its own ProgID.

#include <win/files.h>
#include <win/module.h>
#include <win/registry.h>

#include <filesystem>
#include <string>

#include "jobsettings/appconfig.h"

namespace {

class DefaultPaths final : public com::Object<ISysnPathsApplication, ISysnPaths> {
  public:
    HRESULT GetPaths(ISysnPaths** paths) override {
        return QueryInterface(com::IidOf<ISysnPaths>(), reinterpret_cast<void**>(paths));
    }

    HRESULT Ticket(const wchar_t* version, const wchar_t* application, const wchar_t* extra,
                   BSTR* ticket) override {
        if (ticket == nullptr) {
            return E_POINTER;
        }
        std::wstring text = std::wstring(application != nullptr ? application : L"") + L"/" +
                            (version != nullptr ? version : L"");
        *ticket = SysAllocString(text.c_str());
        return S_OK;
    }
    HRESULT Confirm(const wchar_t* /*ticket*/) override { return S_OK; }
    HRESULT SetProductCode(long /*productCode*/) override { return S_OK; }
    HRESULT SetApplicationName(const wchar_t* application) override {
        m_application = application != nullptr ? application : L"";
        return S_OK;
    }
    HRESULT SetVersions(const wchar_t* version, const wchar_t* /*fileVersion*/,
                        const wchar_t* /*build*/, long /*release*/) override {
        m_version = version != nullptr ? version : L"";
        return S_OK;
    }
    HRESULT End() override { return S_OK; }

    HRESULT GetFolder(long dataFileType, long pathKind, const wchar_t* /*extra*/,
                      BSTR* folder) override {
        if (folder == nullptr) {
            return E_POINTER;
        }
        std::filesystem::path path;
        switch (pathKind) {
            case SYSN_PATH_DEFAULT_DATA:
                path = InstalledFolder(dataFileType);
                break;
            case SYSN_PATH_USER_DATA:
                path =
                    dataFileType == SYSN_DATAFILES_OUTPUT ? DataRoot() / L"output" : UserFolder();
                break;
            case SYSN_PATH_HELP:
                path = Root(L"PATHHELP", L"help");
                break;
            default:
                *folder = nullptr;
                return E_INVALIDARG;
        }
        *folder = SysAllocString(FolderText(path).c_str());
        return S_OK;
    }

    // The user's data folder first, then the installed one; without a hit the installed folder
    // is answered as the place to look.
    HRESULT FindDataFile(long dataFileType, const wchar_t* fileName, BSTR* path,
                         long* isFullPath) override {
        if (path == nullptr || isFullPath == nullptr) {
            return E_POINTER;
        }
        const std::wstring name = fileName != nullptr ? fileName : L"";
        const std::filesystem::path installed = InstalledFolder(dataFileType);
        for (const std::filesystem::path& folder : {UserFolder(), installed}) {
            if (name.empty()) {
                break;
            }
            const std::filesystem::path candidate = folder / win::NativePath(name);
            if (PathFileExistsW(candidate.wstring().c_str())) {
                *path = SysAllocString(candidate.wstring().c_str());
                *isFullPath = 1;
                return S_OK;
            }
        }
        *path = SysAllocString(FolderText(installed).c_str());
        *isFullPath = 0;
        return S_OK;
    }

  private:
    static bool IsCatalogueType(long dataFileType) {
        return dataFileType == ZEFTAppSet::CFG2SYSN(0) || dataFileType == ZEFTAppSet::CFG2SYSN(1) ||
               dataFileType == ZEFTAppSet::CFG2SYSN(3) || dataFileType == SYSN_DATAFILES_OBJSTEEL;
    }

    // Folders are joined to file names unchanged by their callers, so they end in a separator.
    static std::wstring FolderText(const std::filesystem::path& folder) {
        std::wstring text = folder.wstring();
        if (text.empty() || text.back() != L'/') {
            text += L'/';
        }
        return text;
    }

    std::filesystem::path DataRoot() const { return Root(L"PATHDATA", L"data"); }

    // "PATHDATA" of the registry when set, else the catalogue folder of the tree the program
    // runs from (build and install trees alike keep it beside "bin"). User objects get a folder
    // of their own: their file mask takes every database of a folder.
    std::filesystem::path InstalledFolder(long dataFileType) const {
        if (!IsCatalogueType(dataFileType)) {
            return dataFileType == SYSN_DATAFILES_OBJSTEEL ? DataRoot() / L"objsteel" : DataRoot();
        }
        std::filesystem::path root = RegistryFolder(L"PATHDATA");
        if (root.empty()) {
            root = InstalledCatalogueFolder();
        }
        return dataFileType == SYSN_DATAFILES_OBJSTEEL ? root / L"objsteel" : root;
    }

    // "PATHDATAUSER" of the registry when set, else "user" below the home folder: one folder
    // for every discipline, so a catalogue changed under one is seen by the others.
    std::filesystem::path UserFolder() const {
        std::filesystem::path folder = RegistryFolder(L"PATHDATAUSER");
        return folder.empty() ? win::registry::HomeFolder() / L"user" : folder;
    }

    std::filesystem::path RegistryFolder(const wchar_t* valueName) const {
        const std::wstring key =
            L"Software\\Quorlin\\" + m_application + L"\\" + m_version + L"\\Directories";
        if (const auto value = win::registry::GetString(HKEY_LOCAL_MACHINE, key, valueName);
            value && !value->empty()) {
            return win::NativePath(*value);
        }
        return {};
    }

    // The registry value of the application's directories key, else the home folder's.
    std::filesystem::path Root(const wchar_t* valueName, const wchar_t* homeSubfolder) const {
        std::filesystem::path folder = RegistryFolder(valueName);
        return folder.empty() ? win::registry::HomeFolder() / homeSubfolder / m_application
                              : folder;
    }

    std::wstring m_application;
    std::wstring m_version = L"2009";
};

}  // namespace

std::filesystem::path InstalledCatalogueFolder() {
    return win::ProgramFolder().parent_path() / kInstalledCatalogueSubfolder;
}

namespace {

const com::ScopedClassRegistration g_defaultPaths(kSysnPathsProgId,
                                                  [](REFIID iid, void** object) -> HRESULT {
                                                      com::Ptr<DefaultPaths> paths =
                                                          com::Make<DefaultPaths>();
                                                      return paths->QueryInterface(iid, object);
                                                  });

}  // namespace
