#pragma once
// ZEFTDBMaterial: material catalogues ("Rmat" + name), one table MATERIALS with a row per grade.
// Lists the catalogues, the material types present and the grade names, and copies one grade's
// row into a record. Only reads.

#include <sharedmodel/catalogrecords.h>

#include "sectioncatalog/dbbase.h"

class SECTIONCATALOG_API ZEFTDBMaterial : public ZEFTDBBaseData {
  public:
    ZEFTDBMaterial();
    ~ZEFTDBMaterial();

    [[nodiscard]] bool setMaterialDB(const CString& name);
    [[nodiscard]] bool getMaterialDBList(CStringArray& list, const wchar_t* filter = nullptr);
    // The type names present, in ascending type number.
    [[nodiscard]] bool getMaterialList(CStringArray& list);
    // Every grade name (the type only gates the call: below 1 gives false).
    [[nodiscard]] bool getMaterialGradeList(int type, CStringArray& list);
    [[nodiscard]] bool getMaterialGradeList(const CString& type, CStringArray& list);
    // The same with " (second name)" where a grade has one.
    [[nodiscard]] bool getMaterialGradeListExt(int type, CStringArray& list);
    [[nodiscard]] bool getMaterialGradeListExt(const CString& type, CStringArray& list);
    // The grade's row; with a null record whether the grade exists.
    [[nodiscard]] bool getMaterialData(int type, const CString& grade, ZEFTDBMaterialData* data);
    [[nodiscard]] bool getMaterialData(const CString& type, const CString& grade,
                                       ZEFTDBMaterialData* data);
    // "STEEL" 1, "CONCRETE" 2, "ALUMINIUM" 3, "WOOD" 4, "USER" 5; anything else 0.
    [[nodiscard]] int MaterialToType(const CString& name) const;
    [[nodiscard]] const CString& TypeToMaterial(int type) const;

  private:
    CStringArray typeNames;
};
