#pragma once
// ZEFTDBProfile: one profile catalogue ("<N>pro.mdb"): its families, sizes and records with the
// definition script of each shape type, its unit factor, and the writing side: new catalogues,
// older layouts brought to the current one, profiles stored. A catalogue delivered in the
// installed folder is never written: the first write works on a copy in the user's folder.

#include <qvhost/qvarray.h>

#include "sectioncatalog/dbbase.h"

class ZEFTDBProfileData;

class SECTIONCATALOG_API ZEFTDBProfile : public ZEFTDBBaseData {
  public:
    // Catalogue layouts: -1 none, 1 current (Shape and a filled Section), 2 Shape without
    // scripts, 3 the older "Profile" and "shape" tables.
    enum eVersion { kNoCatalogue = -1, kCurrent = 1, kNoScripts = 2, kOldest = 3 };

    ZEFTDBProfile();
    ~ZEFTDBProfile();

    // Opens the catalogue N (file N + "pro"), bringing an older layout to the current one.
    [[nodiscard]] bool setProfileDB(const CString& name);
    [[nodiscard]] bool getProfileDBList(CStringArray& names, const wchar_t* filter = nullptr);
    // Family names in name order; types, when given, parallel to them (-1 for a missing type).
    [[nodiscard]] bool getProfileShapeList(CStringArray& names, QvArray<int>* types = nullptr);
    [[nodiscard]] CString getProfileShapeDescription(const CString& family);
    // The dimension texts of a family in ascending order; shapeType < 0 takes every type.
    [[nodiscard]] bool getProfileDimList(const CString& family, CStringArray& dims,
                                         int shapeType = -1);
    // Reads one profile; with a null record only tells whether it exists.
    [[nodiscard]] bool getProfileData(const CString& family, const CString& dims,
                                      ZEFTDBProfileData* record);
    // Factor from the catalogue's section unit to the target; units, when given, receives
    // unit_sect, unit_long and unit_weight (those present, in this order).
    [[nodiscard]] double getCrossFactor(const CString& target, CStringArray* units = nullptr);

    // 0 created and open, 1 already listed, -1 list, file or properties failed, 2 the tables
    // could not be copied from the script library.
    [[nodiscard]] int createProfileDB(const CString& name, QvDb::MeasurementValue measurement);
    // 0 stored, 2 no name (or longer than a family name may be) or no dimensions, -1 the
    // catalogue could not be written.
    [[nodiscard]] int setProfileData(const ZEFTDBProfileData& record);

    // The longest family name a catalogue keeps.
    static constexpr int kFamilyNameLength = 4;
    // The script library in the installed folder.
    static constexpr const wchar_t* kScriptLibrary = L"PDLScripts.mdb";

  protected:
    [[nodiscard]] bool makeDBWritable(ZEFTDBStatus& status) override;

  private:
    [[nodiscard]] eVersion CheckDBFormat();
    [[nodiscard]] bool ConvertToKORD(eVersion version);
    // Replaces the record's script by one made from its section text; true when it was read.
    bool Kalvo2PDL(ZEFTDBProfileData* record);
    // Whether the open catalogue is a file of the installed folder.
    [[nodiscard]] bool isDelivered() const;
    // Closes the delivered catalogue and opens the user's copy of it (made when missing).
    [[nodiscard]] bool openUserCopy();
    [[nodiscard]] std::wstring scriptLibraryPath() const;
};
