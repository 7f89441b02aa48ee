#pragma once
// The shipped fastener, material, value-list catalogues copied into a fresh installed folder
// next to an empty user folder.

#include <filesystem>
#include <map>
#include <string>

#include "catalogtesting.h"

namespace cattest {

inline const char* const kFastenerFiles[] = {
    "Bolts_ISO4014.mdb",    "Nuts_ISO4032.mdb",   "Washers_ISO7089.mdb", "cr_ISO4014.mdb",
    "BoltsNutsWashers.mdb", "Bolts_HH_B1826.mdb", "Nuts_HH_B1826.mdb",   "Washers_F436.mdb"};
inline const char* const kOtherFiles[] = {"RmatEN.mdb", "BoltDiamList.mdb", "BoltGradeList.mdb",
                                          "PlateThickList.mdb", "GrateThickList.mdb"};

struct ShippedFolders {
    TempFolder installed;
    TempFolder user;
    ShippedFolders() {
        for (const char* name : kFastenerFiles) copyShipped(name, installed.path());
        for (const char* name : kOtherFiles) copyShipped(name, installed.path());
    }
    void apply(ZEFTDBBaseData& accessor) const {
        accessor.getDBPath(true) = CString(user.folderText().c_str());
        accessor.getDBPath(false) = CString(installed.folderText().c_str());
    }
    // Every file of both folders with its bytes.
    [[nodiscard]] std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto* folder : {&installed, &user}) {
            for (const auto& e : fs::directory_iterator(folder->path())) {
                files[e.path().string()] = fileBytes(e.path());
            }
        }
        return files;
    }
};

}  // namespace cattest
