#pragma once
// Scratch folders and catalogue files for the catalogue tests: the shipped catalogues of the
// build tree copied into a fresh installed folder next to an empty user folder, so no test
// touches the build's own files or another test's.

#include <dao/dao.h>
#include <sectioncatalog/dbbase.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cattest {

namespace fs = std::filesystem;

inline fs::path binaryFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Where the build leaves the shipped catalogues.
inline fs::path shippedFolder() {
    return (binaryFolder() / ".." / "share" / "vantix" / "catalogues").lexically_normal();
}

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "cattest-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        m_path = made != nullptr ? made : pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(m_path, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return m_path; }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return m_path / name; }
    // The folder as the accessors take it: ending in "/".
    [[nodiscard]] std::wstring folderText() const { return m_path.wstring() + L"/"; }

  private:
    fs::path m_path;
};

inline std::string fileBytes(const fs::path& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

inline std::string modeText(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return "?";
    }
    std::string text = "-";
    const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                            S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        text += (st.st_mode & bits[i]) != 0 ? letters[i] : '-';
    }
    return text;
}

// A new database file holding the results of the statements.
inline void makeDatabase(const fs::path& path, std::initializer_list<const char*> statements) {
    CDaoDatabase db;
    db.Create(path.string());
    for (const char* sql : statements) {
        db.Execute(sql);
    }
    db.Close();
}

inline void copyShipped(const std::string& name, const fs::path& folder,
                        const std::string& as = "") {
    fs::copy_file(shippedFolder() / name, folder / (as.empty() ? name : as),
                  fs::copy_options::overwrite_existing);
}

// An installed folder with the shipped profile catalogue and script library, and a user folder.
struct Folders {
    TempFolder installed;
    TempFolder user;
    Folders() {
        copyShipped("ENpro.mdb", installed.path());
        copyShipped("PDLScripts.mdb", installed.path());
    }
    void apply(ZEFTDBBaseData& accessor) const {
        accessor.getDBPath(true) = CString(user.folderText().c_str());
        accessor.getDBPath(false) = CString(installed.folderText().c_str());
    }
};

inline std::string narrow(const CString& text) {
    return dao::toUtf8(std::wstring(static_cast<const wchar_t*>(text),
                                    static_cast<std::size_t>(text.GetLength())));
}

}  // namespace cattest
