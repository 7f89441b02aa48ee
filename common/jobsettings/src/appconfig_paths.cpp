// The paths service the module brings along, so that the configurations connect on an
// installation without another one: folders below the discipline's "PATHDATA" and "PATHHELP"
// registry values, or below "data/<application>" and "help/<application>" of the registry's
// home folder. A test or an installation registers another service under its own ProgID.

#include <win/files.h>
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
                path = DataRoot();
                if (dataFileType == SYSN_DATAFILES_OBJSTEEL) {
                    path /= L"objsteel";
                }
                break;
            case SYSN_PATH_USER_DATA:
                path = DataRoot() / (dataFileType == SYSN_DATAFILES_OUTPUT ? L"output" : L"user");
                break;
            case SYSN_PATH_HELP:
                path = Root(L"PATHHELP", L"help");
                break;
            default:
                *folder = nullptr;
                return E_INVALIDARG;
        }
        *folder = SysAllocString(path.wstring().c_str());
        return S_OK;
    }

    // The user's data folder first, then the default one; without a hit the default folder is
    // answered as the place to look.
    HRESULT FindDataFile(long /*dataFileType*/, const wchar_t* fileName, BSTR* path,
                         long* isFullPath) override {
        if (path == nullptr || isFullPath == nullptr) {
            return E_POINTER;
        }
        const std::wstring name = fileName != nullptr ? fileName : L"";
        const std::filesystem::path user = DataRoot() / L"user";
        const std::filesystem::path data = DataRoot();
        for (const std::filesystem::path& folder : {user, data}) {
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
        *path = SysAllocString(data.wstring().c_str());
        *isFullPath = 0;
        return S_OK;
    }

  private:
    std::filesystem::path DataRoot() const { return Root(L"PATHDATA", L"data"); }

    // The registry value of the application's directories key, else the home folder's.
    std::filesystem::path Root(const wchar_t* valueName, const wchar_t* homeSubfolder) const {
        const std::wstring key =
            L"Software\\Quorlin\\" + m_application + L"\\" + m_version + L"\\Directories";
        if (const auto value = win::registry::GetString(HKEY_LOCAL_MACHINE, key, valueName);
            value && !value->empty()) {
            return win::NativePath(*value);
        }
        return win::registry::HomeFolder() / homeSubfolder / m_application;
    }

    std::wstring m_application;
    std::wstring m_version = L"2009";
};

const com::ScopedClassRegistration g_defaultPaths(kSysnPathsProgId,
                                                  [](REFIID iid, void** object) -> HRESULT {
                                                      com::Ptr<DefaultPaths> paths =
                                                          com::Make<DefaultPaths>();
                                                      return paths->QueryInterface(iid, object);
                                                  });

}  // namespace
