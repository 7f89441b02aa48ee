#pragma once
// Catalogue entries carried between the catalogue library and the objects that use them:
// profile, material, bolt, nut, washer, clamping range and user object. Plain values; each
// files its fields in table order inside its owner's record, without a version of its own (the
// owner's version covers it). A null filer answers 68; otherwise the filer's status after all
// fields were attempted. Counts of the user object's lists are bounded by the bytes left.

#include <qvhost/dbdefs.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/qvarray.h>

#include <corelib/zeftstring.h>

#include "sharedmodel/export.h"

class QvDbEntity;
class QvDbObject;

class SHAREDMODEL_API ZEFTDBBoltData {
  public:
    Qv::Int32 id = 0;
    double diameter = 0.0;
    double length = 0.0;
    double threadLength = 0.0;
    ZEFTString symbol;
    ZEFTString materialSymbol;
    ZEFTString comment;
    double unitFactor = 1.0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBNutData {
  public:
    Qv::Int32 id = 0;
    double innerDiameter = 0.0;
    double furtherLength = 0.0;
    double thickness = 0.0;
    ZEFTString symbol;
    double unitFactor = 1.0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBWasherData {
  public:
    Qv::Int32 id = 0;
    double innerDiameter = 0.0;
    double thickness = 0.0;
    ZEFTString symbol;
    double unitFactor = 1.0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBClampingRangeData {
  public:
    Qv::Int32 id = 0;
    double diameter = 0.0;
    double shankLength = 0.0;
    double threadLength = 0.0;
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    Qv::Int32 washerCount = 0;
    double unitFactor = 1.0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBProfileData {
  public:
    static constexpr int kSectionValues = 26;
    static constexpr int kPlateValues = 10;

    Qv::Int32 shapeId = 0;
    Qv::Int32 sectionId = 0;
    ZEFTString name;
    double dimensions[3] = {0.0, 0.0, 0.0};
    Qv::Int16 shapeType = 0;
    // "MASS", "SURF", "H", "B", "EA", "ES", "RA", "RS", "GAP", "SX", "SY", "SZ", "IX", "IY", "IZ",
    // "IOMEGA", "VY", "VPY", "VZ", "VPZ", "MSY", "MSZ", "TORS", "SHEAR_QY", "SHEAR_QZ", "GAMMA"
    double sectionValues[kSectionValues] = {};
    ZEFTString symbol;
    double furtherValues[2] = {0.0, 0.0};  // "A_1", "A_2"
    bool hasMaterials = false;
    ZEFTString materials = L"0";
    ZEFTString points;
    bool isThin = false;
    // "B_2", "ES_2", "P1_L", "P1_T", "P2_L", "P2_T", "P3_L", "P3_T", "P4_L", "P4_T"
    double plateValues[kPlateValues] = {};
    ZEFTString script;
    bool isSymmetric = false;
    double unitFactor = 1.0;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBMaterialData {
  public:
    static constexpr int kBlockValues = 15;

    Qv::Int32 id = 0;
    ZEFTString name;
    ZEFTString secondName;
    ZEFTString description;
    Qv::Int16 type = 0;
    Qv::Int16 thermal = 0;
    Qv::Int16 defaultMaterial = 0;
    // "E", "NU", "LX", "RO", "RE", "RE_AXCOMP", "CS", "RT", "E_5", "E_TRANS", "RE_BENDING",
    // "RE_AXTENS", "RE_TRTENS", "RE_TRCOMPR", "RE_SHEAR"
    double firstValues[kBlockValues] = {};
    Qv::Int16 colour = 0;
    // "DAMPCOEF", "BC71_CTG", "BC71_REFR", "PN_E_TRANS", "PN_E_ADITIONAL", "BC71_NATURE",
    // "BC71_HUMIDITY", "BC_OK", "PN_OK", "EC_OK", "EC_DEFORMAT", "PN_DEFORMAT", "GMEAN",
    // "RESERVE", "KIRCHOFF"
    double secondValues[kBlockValues] = {};

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
};

class SHAREDMODEL_API ZEFTDBUserObjData {
  public:
    struct SHAREDMODEL_API ExtraParameter {
        ExtraParameter() = default;
        ExtraParameter(const wchar_t* n, const wchar_t* v) : name(n), value(v) {}
        ZEFTString name;
        ZEFTString value;
        bool operator==(const ExtraParameter& other) const {
            return name == other.name && value == other.value;
        }
    };
    class SHAREDMODEL_API ExtraParameters : public QvArray<ExtraParameter> {
      public:
        ExtraParameters() : QvArray<ExtraParameter>(0, 8) {}
    };

    struct SHAREDMODEL_API Locale {
        Locale() = default;
        Locale(Qv::Int32 lang, const wchar_t* cat, const wchar_t* desc)
            : language(lang), category(cat), description(desc) {}
        Qv::Int32 language = 0;
        ZEFTString category;
        ZEFTString description;
        bool operator==(const Locale& other) const {
            return language == other.language && category == other.category &&
                   description == other.description;
        }
    };
    class SHAREDMODEL_API Locales : public QvArray<Locale> {
      public:
        Locales() : QvArray<Locale>(0, 8) {}
        // Of the first entry of the language (even when empty); empty when there is none.
        ZEFTString GetCategory(Qv::Int32 language) const;
        ZEFTString GetDescription(Qv::Int32 language) const;
        // Sets the first entry of the language, or appends one; the entry's index.
        int SetCategory(Qv::Int32 language, const wchar_t* category);
        int SetDescription(Qv::Int32 language, const wchar_t* description);

      private:
        int find(Qv::Int32 language) const;
    };

    // An entity collected for a user part with its placement. Entities of a drawing are kept by
    // id and opened again when used, so nothing stays open between collecting and using them;
    // entity is set only for an entity outside any drawing (the caller keeps it alive).
    struct SHAREDMODEL_API EntityData {
        QvDbObjectId entityId;
        const QvDbEntity* entity = nullptr;
        QvGeMatrix3d transform;
    };
    using EntityDataList = QvArray<EntityData>;

    static constexpr int kSizeValues = 8;
    static constexpr int kSymbolFiles = 4;

    Qv::Int32 id = 0;
    ZEFTString category;
    ZEFTString catalogueName;
    ZEFTString description;
    ZEFTString name;
    // "SIZEX", "SIZEY", "SIZEZ", "SCALEX", "SCALEY", "SCALEZ", "MASS", "BOLTEXT"
    double sizes[kSizeValues] = {};
    // "SYM3D", "SYMXY", "SYMXZ", "SYMYZ"
    ZEFTString symbolFiles[kSymbolFiles];
    bool symmetric = false;
    bool metric = true;
    ExtraParameters extraParameters;
    Locales locales;

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

    // The text of a language (negative: the current one); the record's own text when the
    // language has no non-empty entry or there is no current language.
    ZEFTString LocalCategory(Qv::Int32 language = -1) const;
    ZEFTString LocalDescription(Qv::Int32 language = -1) const;
    // The language of the working drawing's steel job settings; -1 when there is none.
    static Qv::Int32 currentLang();

    // 0 non-planar, 1 planar (plane receives it), 2 linear.
    static QvDb::Planarity checkEntitiesPlanarity(const EntityDataList& list, QvGePlane& plane);
    // Appends the entities of object (block definitions and references expanded, with their
    // transforms); the system's own entities add nothing.
    static void addEntityToList(const QvDbObject* object, EntityDataList& list);
};
