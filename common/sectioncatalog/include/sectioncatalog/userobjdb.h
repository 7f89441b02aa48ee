#pragma once
// ZEFTDBUserObj: user-object catalogues (library parts placed as blocks). Every database file of
// the catalogue folders holding the tables UserObjects and ExtraParameters and a text property
// "UserObjCategory" is one. Lists catalogues and categories with their translations, reads,
// writes and removes one object, creates catalogues, and writes the symbol drawings of objects.

#include <corelib/selectionset.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <sharedmodel/catalogrecords.h>

#include "sectioncatalog/dbbase.h"

// The extension of symbol drawing files: the host's own drawing files.
inline constexpr const wchar_t* kSymbolDrawingExtension = L".vxd";

class SECTIONCATALOG_API ZEFTDBUserObj : public ZEFTDBBaseData {
  public:
    ZEFTDBUserObj();
    ~ZEFTDBUserObj();

    [[nodiscard]] bool setUserObjDB(const CString& name);
    // The user-object catalogues, optionally only those whose category is one of the
    // ";"-separated pieces of the filter.
    [[nodiscard]] bool getUserObjDBList(CStringArray& list, const wchar_t* filter = nullptr);

    [[nodiscard]] CString Category();
    [[nodiscard]] CString Description();
    [[nodiscard]] bool SetCategory(const CString& text);
    [[nodiscard]] bool SetDescription(const CString& text);
    // The translation of a language (negative: the current one), else the untranslated text.
    [[nodiscard]] CString LocalCategory(long lang = -1);
    [[nodiscard]] CString LocalDescription(long lang = -1);
    [[nodiscard]] bool SetLocalCategory(const CString& text, long lang = -1);
    [[nodiscard]] bool SetLocalDescription(const CString& text, long lang = -1);

    [[nodiscard]] bool getUserObjCategoryList(CStringArray& categories,
                                              CStringArray* locals = nullptr, long lang = -1);
    [[nodiscard]] bool getUserObjCategoryLocales(const CString& category,
                                                 ZEFTDBUserObjData::Locales& locales);
    [[nodiscard]] bool clearLocales();

    [[nodiscard]] bool getUserObjNameList(CStringArray& names);
    // With a null record: whether the object exists. The mass is converted to the units asked.
    [[nodiscard]] bool getUserObjData(const CString& name, ZEFTDBUserObjData* data,
                                      QvDb::MeasurementValue units);
    // 0 written, 1 category missing or not this catalogue's, 2 no object name, -1 failure (a
    // parameter text over 255 characters included); on failure nothing is written.
    [[nodiscard]] int setUserObjData(const ZEFTDBUserObjData& data, QvDb::MeasurementValue units);
    [[nodiscard]] bool removeUserObjData(const CString& name);
    // 0 created, 1 a database file of that name exists in either folder, 2 category empty or
    // holding ";", -1 failure (a bad name included).
    [[nodiscard]] int createUserObjDB(const CString& name, const CString& category,
                                      const CString& description, QvDb::MeasurementValue units);
    [[nodiscard]] bool collectUserObjDBInfo(const CString& path, CString& category,
                                            CString& description, CStringArray& symbols,
                                            ZEFTDBUserObjData::Locales* locales = nullptr);

    // Symbol drawings. 0 planar (or all on one line), 1 nothing to check, 2 not planar.
    [[nodiscard]] int CheckSelectionPlanarity(const ZeFTSelectionSet& selection, QvGePlane& plane);
    // Writes copies of the selected entities, expressed in the coordinate system, as a new
    // drawing in the user folder; fileName gets the written path. 0 written, 1 nothing to
    // write, 2 not planar, 3 drawing not made, 4 the file exists (never replaced), 5 saving
    // failed or a bad file name.
    [[nodiscard]] int CreateSymbolDatabase(CString& fileName, const ZeFTSelectionSet& selection,
                                           const QvGeMatrix3d& coordinateSystem, bool check);

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    eVersion CheckDBFormat(CDaoDatabase& db);
    [[nodiscard]] bool createLocalesTable();
    [[nodiscard]] CString localText(long lang, const char* column, bool category);
    [[nodiscard]] bool setLocalText(const CString& text, long lang, const char* column);
    void reopenRemembered(const CString& path);
};
