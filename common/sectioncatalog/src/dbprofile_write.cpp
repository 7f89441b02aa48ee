// The writing side of the profile catalogue: new catalogues, older layouts brought to the
// current one, profiles stored. A delivered catalogue is never written in place: every write
// works on the user's copy, made on the first write and never replaced afterwards.

#include <sharedmodel/catalogrecords.h>
#include <win/files.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cataloguetext.h"
#include "profilecolumns.h"
#include "sectioncatalog/dbprofile.h"

using sectioncatalog::arrayAt;
using sectioncatalog::arraySize;
using sectioncatalog::cstring;
using sectioncatalog::equalNoCase;
using sectioncatalog::fromUtf8;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

std::filesystem::path folderOf(const std::wstring& folder) {
    std::error_code ec;
    const std::filesystem::path p = win::NativePath(folder);
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    return folderOf(a.wstring()) == folderOf(b.wstring());
}

// A table of the open catalogue named without regard to letter case; empty when none.
std::string tableNamed(CDaoDatabase& db, const std::string& name) {
    for (const std::string& table : db.GetTableDefNames()) {
        if (equalNoCase(fromUtf8(table), fromUtf8(name))) {
            return table;
        }
    }
    return {};
}

void renameTable(CDaoDatabase& db, const std::string& from, const std::string& to) {
    const std::string actual = tableNamed(db, from);
    if (actual.empty()) {
        throw CDaoException(daoerr::kItemNotFound, "No table " + from);
    }
    if (actual == to) {
        return;
    }
    CDaoTableDef def(&db);
    def.Open(actual);
    def.SetName(to);
    def.Close();
}

// An attachment of a table of the script library, removed again on every way out.
class LibraryAttachment {
  public:
    LibraryAttachment(CDaoDatabase& db, const std::string& name, const std::wstring& library)
        : m_db(db), m_name(name) {
        CDaoTableDef def(&db);
        def.Create(name, dbAttachExclusive, name, ";DATABASE=" + utf8(library) + ";TABLE=" + name);
        def.Append();
        def.Close();
        m_attached = true;
    }
    ~LibraryAttachment() {
        if (m_attached) {
            try {
                m_db.DeleteTableDef(m_name);
            } catch (...) {
            }
        }
    }
    LibraryAttachment(const LibraryAttachment&) = delete;
    LibraryAttachment& operator=(const LibraryAttachment&) = delete;

  private:
    CDaoDatabase& m_db;
    std::string m_name;
    bool m_attached = false;
};

// Runs work in one transaction: all of it is kept, or none.
template <typename Work>
void inTransaction(CDaoDatabase& db, Work work) {
    db.BeginTrans();
    try {
        work();
        db.CommitTrans();
    } catch (...) {
        try {
            db.Rollback();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

std::wstring ZEFTDBProfile::scriptLibraryPath() const {
    return findFileInFolder(wide(dbPath), kScriptLibrary);
}

bool ZEFTDBProfile::isDelivered() const {
    if (!database.IsOpen() || dbPath.IsEmpty()) {
        return false;
    }
    const std::filesystem::path file = win::NativePath(fromUtf8(database.GetName()));
    const std::filesystem::path installed = win::NativePath(wide(dbPath));
    if (!appPath.IsEmpty() && sameFolder(installed, win::NativePath(wide(appPath)))) {
        return false;
    }
    return sameFolder(file.parent_path(), installed);
}

bool ZEFTDBProfile::openUserCopy() {
    const std::wstring source = fromUtf8(database.GetName());
    const std::wstring fileName = wide(extractFileName(source.c_str()));
    if (appPath.IsEmpty() || fileName.empty()) {
        return false;
    }
    try {
        database.Close();
    } catch (...) {
    }
    // An existing copy, in whatever letter case, is the user's catalogue: open it, never
    // replace it.
    std::wstring target = findFileInFolder(wide(appPath), fileName);
    if (target.empty()) {
        target = joinFolder(wide(appPath), fileName);
        if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) {
            target = findFileInFolder(wide(appPath), fileName);
            if (target.empty()) {
                (void)openDatabase(database, cstring(source), true, false);
                return false;
            }
        } else {
            // The copy is the user's own file: it starts writable whatever the delivered
            // file's attributes were.
            const DWORD attributes = GetFileAttributesW(target.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                (void)SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            }
        }
    }
    if (!openDatabase(database, cstring(target), true, false)) {
        (void)openDatabase(database, cstring(source), true, false);
        return false;
    }
    return true;
}

bool ZEFTDBProfile::makeDBWritable(ZEFTDBStatus& status) {
    status = ZEFTDBStatus{};
    if (!database.IsOpen()) {
        return false;
    }
    if (isDelivered() && !openUserCopy()) {
        return false;
    }
    return ZEFTDBBaseData::makeDBWritable(status);
}

bool ZEFTDBProfile::ConvertToKORD(eVersion version) {
    if (version == kNoCatalogue) {
        return false;
    }
    if (version == kCurrent) {
        return true;
    }
    bool converted = false;
    try {
        WriteScope write(*this);
        if (!write.begin()) {
            return false;
        }
        if (version == kNoScripts) {
            const std::wstring library = scriptLibraryPath();
            if (library.empty()) {
                return false;
            }
            LibraryAttachment scripts(database, "PDLScripts", library);
            inTransaction(database, [this] {
                const std::string section = tableNamed(database, "Section");
                if (!section.empty()) {
                    database.DeleteTableDef(section);
                }
                renameTable(database, "shape", "Shape");
                database.Execute(
                    "SELECT DISTINCT PDLScripts.ID, PDLScripts.SHAPE_TYPE, PDLScripts.PDL_SCRIPT, "
                    "PDLScripts.IS_SYMMETRIC INTO Section FROM PDLScripts INNER JOIN Shape ON "
                    "PDLScripts.SHAPE_TYPE = Shape.SHAPE_TYPE ORDER BY PDLScripts.SHAPE_TYPE;",
                    dbFailOnError);
            });
        } else {
            inTransaction(database, [this] {
                renameTable(database, "shape", "Section");
                renameTable(database, "Profile", "Shape");
            });
        }
        converted = true;
    } catch (...) {
        converted = false;
    }
    return converted;
}

int ZEFTDBProfile::createProfileDB(const CString& name, QvDb::MeasurementValue measurement) {
    CStringArray names;
    if (!getProfileDBList(names)) {
        return -1;
    }
    const std::wstring n = wide(name);
    for (int i = 0; i < arraySize(names); ++i) {
        if (arrayAt(names, i) == n) {
            return 1;
        }
    }
    if (!isSafeCatalogueName(name) || appPath.IsEmpty()) {
        return -1;
    }
    const std::wstring fileName = n + L"Pro" + kCatalogueExtension;
    // A user file of that name in another letter case is never replaced.
    if (!findFileInFolder(wide(appPath), fileName).empty()) {
        return 1;
    }
    const std::wstring library = scriptLibraryPath();
    const std::wstring path = joinFolder(wide(appPath), fileName);
    try {
        database.Close();
        database.Create(utf8(win::NativePathText(path)));
        const bool metric = measurement == QvDb::kMetric;
        CDaoProperties properties = database.Properties();
        properties.Create("unit_long", dbText, COleVariant(metric ? "mm" : "ft"));
        properties.Create("unit_weight", dbText, COleVariant(metric ? "kG" : "lb"));
        properties.Create("unit_sect", dbText, COleVariant(metric ? "mm" : "in"));
        properties.Create("std_catalog", dbBoolean, COleVariant::Boolean(false));
        properties.Create("catalog_name", dbText, COleVariant(utf8(n)));
        properties.Create("catalog_comment", dbText, COleVariant(utf8(n) + " custom profiles"));
    } catch (...) {
        return -1;
    }
    try {
        if (library.empty()) {
            return 2;
        }
        {
            LibraryAttachment templ(database, "ShapeTemplate", library);
            database.Execute("SELECT ShapeTemplate.* INTO Shape FROM ShapeTemplate;",
                             dbFailOnError);
        }
        LibraryAttachment scripts(database, "PDLScripts", library);
        database.Execute(
            "SELECT DISTINCT PDLScripts.ID, PDLScripts.SHAPE_TYPE, PDLScripts.PDL_SCRIPT, "
            "PDLScripts.IS_SYMMETRIC INTO Section FROM PDLScripts RIGHT JOIN Shape ON "
            "PDLScripts.SHAPE_TYPE = Shape.SHAPE_TYPE ORDER BY PDLScripts.SHAPE_TYPE;",
            dbFailOnError);
    } catch (...) {
        return 2;
    }
    return 0;
}

int ZEFTDBProfile::setProfileData(const ZEFTDBProfileData& record) {
    // The catalogue keeps family names of at most four characters; a longer name would be
    // stored cut and never found again by its whole name.
    if (record.name.IsEmpty() || record.name.GetLength() > kFamilyNameLength) {
        return 2;
    }
    const CString dims =
        DimsToString(record.dimensions[0], record.dimensions[1], record.dimensions[2]);
    if (dims.IsEmpty()) {
        return 2;
    }
    double d[3] = {0.0, 0.0, 0.0};
    StringToDims(dims, d[0], d[1], d[2]);
    try {
        WriteScope write(*this);
        if (!write.begin()) {
            return -1;
        }
        const std::string family = utf8(record.name.str());
        const std::wstring library = scriptLibraryPath();
        inTransaction(database, [&] {
            CDaoRecordset rs(&database);
            rs.Open(dbOpenDynaset,
                    "SELECT * FROM Shape WHERE Shape.NAME = ? AND Shape.DIM1 = ? AND "
                    "Shape.DIM2 = ? AND Shape.DIM3 = ?;",
                    {COleVariant(family), COleVariant(d[0]), COleVariant(d[1]), COleVariant(d[2])});
            if (rs.IsEOF()) {
                rs.AddNew();
            } else {
                rs.Edit();
            }
            rs.SetFieldValue("DIM1", COleVariant(record.dimensions[0]));
            rs.SetFieldValue("DIM2", COleVariant(record.dimensions[1]));
            rs.SetFieldValue("DIM3", COleVariant(record.dimensions[2]));
            rs.SetFieldValue("NAME", COleVariant(family));
            rs.SetFieldValue("SHAPE_TYPE", COleVariant(static_cast<short>(record.shapeType)));
            const char* const* section = sectioncatalog::profileSectionColumns();
            for (int i = 0; i < ZEFTDBProfileData::kSectionValues; ++i) {
                rs.SetFieldValue(section[i], COleVariant(record.sectionValues[i]));
            }
            rs.SetFieldValue("SYMBOL", COleVariant(utf8(record.symbol.str())));
            rs.SetFieldValue("A_1", COleVariant(record.furtherValues[0]));
            rs.SetFieldValue("A_2", COleVariant(record.furtherValues[1]));
            rs.SetFieldValue("HAS_MATS", COleVariant::Boolean(record.hasMaterials));
            rs.SetFieldValue("MATERIALS", COleVariant(utf8(record.materials.str())));
            rs.SetFieldValue("POINTS", COleVariant(utf8(record.points.str())));
            rs.SetFieldValue("IS_THIN", COleVariant::Boolean(record.isThin));
            // P4_L and P4_T are not written: an edited row keeps them.
            const char* const* plate = sectioncatalog::profilePlateColumns();
            for (int i = 0; i < ZEFTDBProfileData::kPlateValues - 2; ++i) {
                rs.SetFieldValue(plate[i], COleVariant(record.plateValues[i]));
            }
            rs.Update();
            rs.Close();

            if (record.shapeType <= 0) {
                return;
            }
            const COleVariant type(static_cast<std::int32_t>(record.shapeType));
            CDaoRecordset sections(&database);
            sections.Open(dbOpenDynaset, "SELECT * FROM Section WHERE Section.SHAPE_TYPE = ?;",
                          {type});
            if (!sections.IsEOF() || library.empty()) {
                return;
            }
            CDaoDatabase scripts;
            scripts.Open(utf8(win::NativePathText(library)), false, true);
            CDaoRecordset source(&scripts);
            source.Open(dbOpenSnapshot, "SELECT * FROM PDLScripts WHERE PDLScripts.SHAPE_TYPE = ?;",
                        {type});
            if (!source.IsEOF()) {
                sections.AddNew();
                sections.SetFieldValue("SHAPE_TYPE", source.GetFieldValue("SHAPE_TYPE"));
                sections.SetFieldValue("PDL_SCRIPT", source.GetFieldValue("PDL_SCRIPT"));
                sections.SetFieldValue("IS_SYMMETRIC", source.GetFieldValue("IS_SYMMETRIC"));
                sections.Update();
            }
        });
        return 0;
    } catch (...) {
        return -1;
    }
}
