#pragma once
// Job settings: the per-drawing settings of one discipline, kept in the project registry of the
// discipline's "ProjectSettings" dictionary. A drawing holds several named sets ("Standard" and
// any the user adds); the default name is the set in force. ZEFTJobSettings owns the list of
// names and the fields all disciplines share (the "head"), and fixes the protocol by which a
// discipline reads and writes one named set.
//
// Stored layout, below the root key "HKEY_CONFIG":
//   "//SettingsVector"   (one key name)  "SettingsVector_Size", "Setting_1".."Setting_n",
//                                        "Setting_Default"
//   "\\<set name>"       one key per set (below an empty-named key), the discipline's values
//
// Protocol for a discipline class D (steel, reinforcement, formwork):
//   - D(QvDbDatabase* database = nullptr): base(database), members, then Load(). The database is
//     the drawing the settings serve (null: the working drawing at each use).
//   - ReadJobSettings(name, dictionary, access):
//         auto reg = OpenRegistry(dictionary, access);         // takes over dictionary's open
//         if (!reg || !BeginReadSet(*reg, name)) return false; // not stored, or no registry
//         reg->ReadInteger(L"Version", v); ReadHead(*reg, layout); ...own values...
//         return true;                                         // false if a value failed
//   - WriteJobSettings(name, dictionary):
//         auto reg = OpenRegistry(dictionary, kReadWrite);
//         if (!reg || !BeginWriteSet(*reg, name)) return false; // names list written beside it
//         bool ok = reg->WriteInteger(L"Version", Version);
//         ok = WriteHead(*reg, layout) && ok; ...own values... return ok;

#include <qvhost/dbdict.h>
#include <qvhost/dbid.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <corelib/zeftstring.h>

#include "jobsettings/export.h"
#include "jobsettings/prjreg.h"

class QvDbDatabase;

// Printout variables by index.
enum PRN_VARIABLE_TYPES : std::int32_t {
    VAR_REPORT_PAGE_NUMBER = 0,
    VAR_REPORT_PAGE_TOTAL = 1,
    VAR_REPORT_DATE = 2,
    VAR_REPORT_TIME = 3,
    VAR_USER_NAME = 4,
    VAR_USER_ADDRESS = 5,
    VAR_PROJECT_NAME = 6,
    VAR_PROJECT_FILE = 7,
    VAR_PROJECT_DIRECTORY = 8,
    VAR_PROJECT_CREATED = 9,
    VAR_PROJECT_MODIFIED = 10,
    VAR_PROJECT_VERSION = 11,
    VAR_COMPANY_NAME = 12,
    VAR_COMPANY_ADDRESS = 13,
    VAR_COMPANY_TELEPHONE = 14,
    VAR_COMPANY_FAX = 15,
    VAR_COMPANY_EMAIL = 16,
    VAR_COMPANY_LOGO = 17,
    VAR_INV_NAME = 18,
    VAR_INV_ADDRESS = 19,
    VAR_INV_PHONE = 20,
    VAR_INV_FAX = 21,
    VAR_INV_EMAIL = 22,
    VAR_OFF_NAME = 23,
    VAR_OFF_ADDRESS = 24,
    VAR_OFF_PHONE = 25,
    VAR_OFF_FAX = 26,
    VAR_OFF_EMAIL = 27,
    VAR_REV_NUM = 28,
    VAR_REV_NAME = 29,
    VAR_DRAW_NAME = 30,
    VAR_VERIF = 31,
    VAR_SCALE = 32,
    VAR_COUNT = 33,
};

// The printout variables, stored as "Variables." followed by the field name.
struct JOBSETTINGS_API TVARIABLES {
    ZEFTString sVAR_REPORT_PAGE_NUMBER;
    ZEFTString sVAR_REPORT_PAGE_TOTAL;
    ZEFTString sVAR_REPORT_DATE;
    ZEFTString sVAR_REPORT_TIME;
    ZEFTString sVAR_USER_NAME;
    ZEFTString sVAR_USER_ADDRESS;
    ZEFTString sVAR_PROJECT_NAME;
    ZEFTString sVAR_PROJECT_FILE;
    ZEFTString sVAR_PROJECT_DIRECTORY;
    ZEFTString sVAR_PROJECT_CREATED;
    ZEFTString sVAR_PROJECT_MODIFIED;
    ZEFTString sVAR_PROJECT_VERSION;
    ZEFTString sVAR_COMPANY_NAME;
    ZEFTString sVAR_COMPANY_ADDRESS;
    ZEFTString sVAR_COMPANY_TELEPHONE;
    ZEFTString sVAR_COMPANY_FAX;
    ZEFTString sVAR_COMPANY_EMAIL;
    ZEFTString sVAR_COMPANY_LOGO;
    ZEFTString sVAR_INV_NAME;
    ZEFTString sVAR_INV_ADDRESS;
    ZEFTString sVAR_INV_PHONE;
    ZEFTString sVAR_INV_FAX;
    ZEFTString sVAR_INV_EMAIL;
    ZEFTString sVAR_OFF_NAME;
    ZEFTString sVAR_OFF_ADDRESS;
    ZEFTString sVAR_OFF_PHONE;
    ZEFTString sVAR_OFF_FAX;
    ZEFTString sVAR_OFF_EMAIL;
    ZEFTString sVAR_REV_NUM;
    ZEFTString sVAR_REV_NAME;
    ZEFTString sVAR_DRAW_NAME;
    ZEFTString sVAR_VERIF;
    ZEFTString sVAR_SCALE;

    // The variable of an index, null outside 0 to 32.
    ZEFTString* At(int index);
    const ZEFTString* At(int index) const;
    // The stored value name of an index ("Variables.sVAR_PROJECT_NAME"), null outside 0 to 32.
    static const wchar_t* ValueName(int index);
};

struct TPAGESET {
    bool AddHeader = false;
    bool AddFooter = false;
    std::int32_t Frame = 0;
    bool IsHeaderFrame = false;
    bool IsTableFrame = false;
    bool IsFooterFrame = false;
    std::int32_t Orientation = 0;
    bool ProjNameTile = false;
};

// Header and footer data as stored. A copy gets its own bytes. HeaderSize never exceeds the
// bytes held (the readers keep it so); writers file HeaderSize bytes.
struct JOBSETTINGS_API THEADERFOOTER {
    std::int32_t HeaderSize = 0;
    std::vector<unsigned char> HeaderData;
    std::int32_t FooterSize = 0;
    std::vector<unsigned char> FooterData;

    void SetHeader(const void* data, std::int32_t size);
    void SetFooter(const void* data, std::int32_t size);
    void Clear();
};

struct TTEMPLATES {
    ZEFTString ExcelName;
    ZEFTString WordName;
    bool AddTable = false;
    bool NoEmpty = false;
    std::int32_t TabPlace = 0;
    std::int32_t RowCount = 0;
    std::int32_t ColWidth = 0;
    std::int32_t RowHeight = 0;
};

// Which head values a discipline files: the first variableCount variables, the page set,
// header and footer, and the first three template values or all eight.
struct THeadLayout {
    int variableCount;
    bool allTemplateValues;
};
inline constexpr THeadLayout kSteelHeadLayout{18, false};
inline constexpr THeadLayout kFormworkHeadLayout{18, false};
inline constexpr THeadLayout kReinfHeadLayout{33, true};

// The list of setting names and the name in force. A new list holds "Standard" only.
class JOBSETTINGS_API ZEFTJobSettVect {
  public:
    ZEFTJobSettVect();

    std::vector<ZEFTString> m_names;
    ZEFTString m_default;
};

class JOBSETTINGS_API ZEFTJobSettings {
  public:
    virtual ~ZEFTJobSettings();

    // Sets every field of the discipline, head included, to its default.
    virtual void Initialize() = 0;
    // Loads the set of that name; false when it is not stored or could not be read. The
    // dictionary (open, handed over) defaults to the drawing's "ProjectSettings" dictionary.
    virtual bool ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                                 ZeFTPrjReg::TAccessRight access) = 0;
    // Stores the name list and the set under that name; false when nothing could be stored.
    [[nodiscard]] virtual bool WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) = 0;
    // The printout variable of an index, null for one the discipline does not keep.
    virtual ZEFTString* GetVariable(PRN_VARIABLE_TYPES type) = 0;

    // The name list. ReadVector answers false (list unchanged) when none is stored.
    bool ReadVector(QvDbDictionary* dictionary, ZeFTPrjReg::TAccessRight access);
    [[nodiscard]] bool WriteVector(QvDbDictionary* dictionary);

    // Reload the name list and the set in force / write / read the set in force.
    bool Reinit();
    [[nodiscard]] bool Save();
    bool Read();

    void SetDefault(ZEFTString name) { m_settings.m_default = name; }
    ZEFTString& GetDefault() { return m_settings.m_default; }
    // Appends name, made unique by appending a counter (see the implementation).
    void AddSettingName(ZEFTString name);
    // Removes every entry equal to name; the default name stays.
    void DelSettingName(ZEFTString name);
    // index must be below GetSettingSize().
    ZEFTString& GetSettingName(int index) {
        return m_settings.m_names[static_cast<std::size_t>(index)];
    }
    int GetSettingSize() const { return static_cast<int>(m_settings.m_names.size()); }

    // The drawing these settings serve; null means the working drawing at each use.
    QvDbDatabase* GetDatabase() const { return m_database; }
    // Cuts the tie to the drawing (it is going away): later reads and writes fail.
    void ForgetDatabase();
    bool IsDetached() const { return m_detached; }

    // Whether the set of that name is stored (the dictionary is handed over as above).
    bool SetExists(const ZEFTString& name, QvDbDictionary* dictionary);
    // The key path of a set: two backslashes followed by the name.
    static ZEFTString SetKeyPath(const ZEFTString& name);

    // Shared fields, named after their stored value names.
    TVARIABLES Variables;
    TPAGESET PageSet;
    THEADERFOOTER HeaderFooter;
    TTEMPLATES Templates;

  protected:
    explicit ZEFTJobSettings(QvDbDatabase* database = nullptr);
    ZEFTJobSettings(const ZEFTJobSettings& other);
    ZEFTJobSettings& operator=(const ZEFTJobSettings& other);

    // Construction protocol, called at the end of each discipline constructor: Initialize(),
    // the name list, the set in force. When that set is not stored the defaults are stored under
    // the name in force; a set that is stored but could not be read is left as it is (reported
    // on the command line). A null dictionary id means the drawing's settings dictionary.
    void Load(const QvDbObjectId& dictionaryId = QvDbObjectId::kNull,
              ZeFTPrjReg::TAccessRight access = ZeFTPrjReg::kReadWrite);

    // The "ProjectSettings" dictionary of the discipline in force on this object's drawing,
    // opened for write and made when missing; null without a drawing or when detached.
    QvDbDictionary* OpenSettingsDictionary() const;
    // A registry on dictionary (or, when null, the settings dictionary); null when there is no
    // dictionary to be had. The dictionary's open is handed over in every case.
    std::unique_ptr<ZeFTPrjReg::TRegistry> OpenRegistry(QvDbDictionary* dictionary,
                                                        ZeFTPrjReg::TAccessRight access) const;
    // Opens the key of set name for reading: false when it is not stored.
    static bool BeginReadSet(ZeFTPrjReg::TRegistry& reg, const ZEFTString& name);
    // Stores the name list in reg and opens (making) the key of set name: false on failure.
    [[nodiscard]] bool BeginWriteSet(ZeFTPrjReg::TRegistry& reg, const ZEFTString& name) const;
    // The name list through an open registry.
    bool ReadVector(ZeFTPrjReg::TRegistry& reg);
    [[nodiscard]] bool WriteVector(ZeFTPrjReg::TRegistry& reg) const;

    // The head on the current key of reg. A value missing or of another kind leaves its field
    // unchanged. Header/footer data are read only after a positive size, and the size is then
    // that of the bytes actually stored (none: 0). Returns false when no key is current.
    bool ReadHead(ZeFTPrjReg::TRegistry& reg, THeadLayout layout);
    [[nodiscard]] bool WriteHead(ZeFTPrjReg::TRegistry& reg, THeadLayout layout) const;

    ZEFTJobSettVect m_settings;

  private:
    QvDbDatabase* m_database;
    bool m_detached = false;
};
