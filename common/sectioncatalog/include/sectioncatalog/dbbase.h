#pragma once
// ZEFTDBBaseData: the base of every catalogue accessor. It knows the two folders a kind of
// catalogue is looked for in (the user's first, then the installed one), lists the catalogues
// present by a file mask with one star, opens one catalogue at a time (read-only and shared;
// writing reopens it exclusively, clearing a read-only attribute for the time of the write) and
// reads and writes the database's properties. The statics give dimension texts and unit factors.
//
// Accessors answer through their results only: database, memory and other failures of their own
// work are caught and become false, -1 or an empty text.

#include <dao/dao.h>
#include <mfc/cstring.h>
#include <qvhost/dbdefs.h>

#include <cstdint>
#include <string>

#include "jobsettings/appconfig.h"
#include "sectioncatalog/export.h"

// The extension every catalogue file carries, whatever its content.
inline constexpr const wchar_t* kCatalogueExtension = L".mdb";

class SECTIONCATALOG_API ZEFTDBBaseData {
  public:
    // How makeDBWritable made the catalogue writable, so that restoreDBStatus can undo it.
    struct ZEFTDBStatus {
        std::uint32_t savedAttributes = 0;
        bool reopened = false;
        bool attributesChanged = false;
    };

    explicit ZEFTDBBaseData(CFGTypeDataFiles type);
    ~ZEFTDBBaseData();
    ZEFTDBBaseData(const ZEFTDBBaseData&) = delete;
    ZEFTDBBaseData& operator=(const ZEFTDBBaseData&) = delete;

    // The user's folder (true) or the installed folder of the kind; callers may change it.
    CString& getDBPath(bool userFolder);
    // Whether the user's folder holds the file name + ".mdb" (letter case not regarded).
    [[nodiscard]] bool isDBAtAppPath(const CString& name) const;
    // The catalogue names present in both folders, the user's first, each once. Without a
    // filter in ordinal order; with one, the filter's comma-separated pieces that name a
    // catalogue, in the filter's order.
    [[nodiscard]] bool getDBList(const CString& mask, CStringArray& names,
                                 const wchar_t* filter = nullptr);
    // Opens the catalogue file name + ".mdb" read-only, from the user's folder when it is there.
    // An empty name closes the open catalogue. A name with a folder part is refused.
    [[nodiscard]] bool setDB(const CString& name);
    // The path of the open catalogue; empty when none is open.
    [[nodiscard]] CString getFullDBName() const;

    [[nodiscard]] int getDBPropertyCount();
    [[nodiscard]] bool getDBPropertyList(CStringArray& names);
    [[nodiscard]] bool getDBProperty(const wchar_t* name, COleVariant& value);
    [[nodiscard]] bool setDBProperty(const wchar_t* name, const COleVariant& value, int type);
    [[nodiscard]] int getCustomDBPropertyCount();
    [[nodiscard]] bool getCustomDBPropertyList(CStringArray& names);
    [[nodiscard]] bool getCustomDBProperty(const wchar_t* name, COleVariant& value);
    [[nodiscard]] bool setCustomDBProperty(const wchar_t* name, const COleVariant& value, int type);

    // The file name of a path: the text after the last "\", "/" or ":".
    [[nodiscard]] CString extractFileName(const wchar_t* path) const;

    // Dimension text of up to three values: "200", "200x10" (b = 0), "200x100x8.5"; '.' always.
    [[nodiscard]] static CString DimsToString(double a, double b, double c);
    // Splits a dimension text at its first and last lower-case x; missing parts are "0".
    static void StringToDims(const CString& text, CString& a, CString& b, CString& c);
    // The same, each part read as a number ('.' always; no number, or none finite, reads 0).
    static void StringToDims(const CString& text, double& a, double& b, double& c);
    // Factor from one unit text to another; 0 for a pair without a known factor.
    [[nodiscard]] static double calcCrossFactor(const CString& fromUnit, const CString& toUnit);

    // Whether a catalogue name may be joined to a folder: not empty, no folder separator, no
    // "..", no NUL or other control character.
    [[nodiscard]] static bool isSafeCatalogueName(const CString& name);

  protected:
    // Opens the catalogue prefix + name (a safe name only); the measurement starts metric.
    [[nodiscard]] bool openNamedDB(const wchar_t* prefix, const CString& name);
    // Keeps the catalogue just opened when its format is current, its measurement read from the
    // unit of table.field; closes it otherwise.
    [[nodiscard]] bool keepDBOfFormat(bool isCurrent, const char* table, const char* field);
    [[nodiscard]] bool isTableExist(CDaoDatabase& db, const wchar_t* table);
    [[nodiscard]] bool isTableEmpty(CDaoDatabase& db, const wchar_t* table);
    void appendDBFromPath(const CString& folder, const CString& mask, CStringArray& names,
                          const wchar_t* filter);
    [[nodiscard]] bool getDBProperty(CDaoDatabase& db, const wchar_t* name, COleVariant& value);
    [[nodiscard]] bool openDatabase(CDaoDatabase& db, const CString& path, bool readOnly,
                                    bool exclusive);
    // Makes the open catalogue writable; on failure the catalogue is read-only again (or
    // closed) and a cleared read-only attribute is set back.
    [[nodiscard]] virtual bool makeDBWritable(ZEFTDBStatus& status);
    void restoreDBStatus(const ZEFTDBStatus& status);
    static int compare(const void* a, const void* b);

    // Makes the open catalogue writable for its lifetime and restores the earlier open state
    // (read-only, file attribute) on every way out.
    class WriteScope {
      public:
        explicit WriteScope(ZEFTDBBaseData& owner) : m_owner(owner) {}
        ~WriteScope() {
            if (m_active) {
                m_owner.restoreDBStatus(m_status);
            }
        }
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;
        [[nodiscard]] bool begin() {
            m_active = m_owner.makeDBWritable(m_status);
            return m_active;
        }

      private:
        ZEFTDBBaseData& m_owner;
        ZEFTDBStatus m_status;
        bool m_active = false;
    };

    // The path of the file name in the folder, found without regard to letter case (the exact
    // spelling first); empty when the folder holds no such file.
    [[nodiscard]] static std::wstring findFileInFolder(const std::wstring& folder,
                                                       const std::wstring& fileName);
    // folder + name, with one separator between them.
    [[nodiscard]] static std::wstring joinFolder(const std::wstring& folder,
                                                 const std::wstring& name);

    CFGTypeDataFiles dataType;
    CString dbPath;
    CString appPath;
    CDaoDatabase database;
    QvDb::MeasurementValue measurement = QvDb::kMetric;
};
