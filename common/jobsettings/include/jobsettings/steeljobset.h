#pragma once
// Job settings of the steel discipline: print variables, page and template settings, modelling
// tolerances, default materials, styles, bolt and weld presentation, printouts, norms, project
// data and the display settings of the steel model. Members are named after the value names
// under which they are stored ("General.TolerPartsIdent" is General.TolerPartsIdent).

#include <vector>

#include "jobsettings/export.h"
#include "jobsettings/jobsettings.h"

// Colour of the bolts of one grade.
class JOBSETTINGS_API SGRADE {
  public:
    SGRADE();
    SGRADE(const SGRADE& other);
    SGRADE& operator=(const SGRADE& other);
    ~SGRADE();

    bool operator==(const SGRADE&) const = default;

    ZEFTString Grade;
    int Color = 256;
};

// Colour of the bolts of one diameter.
class JOBSETTINGS_API SDIAM {
  public:
    SDIAM();
    SDIAM(const SDIAM& other);
    SDIAM& operator=(const SDIAM& other);
    ~SDIAM();

    bool operator==(const SDIAM&) const = default;

    double Diam = 0.0;
    int Color = 256;
};

// Project data, exchanged with the print variables.
struct SPROJECT {
    ZEFTString Office;
    ZEFTString Investor;
    ZEFTString ProjectName;
    ZEFTString ProjectNo;
    ZEFTString Address;
    ZEFTString Designer;
    ZEFTString Revision;
    ZEFTString Verified;
    ZEFTString Date;
    ZEFTString Note;
};

class JOBSETTINGS_API ZEFTSteelJobSettings : public ZEFTJobSettings {
  public:
    // Format version written with every set.
    static const int Version;

    // Loads the set in force of the drawing (null: the working drawing); when the drawing does
    // not hold it, the defaults are stored under its name.
    explicit ZEFTSteelJobSettings(QvDbDatabase* database = nullptr);
    ZEFTSteelJobSettings(const ZEFTSteelJobSettings& other);
    ZEFTSteelJobSettings& operator=(const ZEFTSteelJobSettings& other);
    ~ZEFTSteelJobSettings() override;

    void Initialize() override;
    // False when the set is not stored or could not be read completely (the message is shown).
    bool ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                         ZeFTPrjReg::TAccessRight access) override;
    // False when any value could not be stored.
    [[nodiscard]] bool WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) override;
    // Print variables 0 to 17; null for every other type.
    ZEFTString* GetVariable(PRN_VARIABLE_TYPES type) override;

    void TVARIABLES_2_SPROJECT();
    void SPROJECT_2_TVARIABLES();

    // The colour of the first matching entry; 256 (by layer) when none matches.
    int GetBoltColorByGrade(ZEFTString grade) const;
    int GetBoltColorByDiameter(double diameter) const;

    struct {
        double TolerPartsIdent;
        double TolerContactWeld;
        int TolerArcDisplay;
        bool AutoGroupCreate;
        bool AutoUpdateConnections;
        bool LoosePartsAssemblies;
        int AssembliesNomenclature;
        ZEFTString AssembliesText;
    } General{};

    struct {
        ZEFTString DefaultMatProfiles;
        ZEFTString DefaultMatPlates;
        ZEFTString DefaultMatBolts;
        ZEFTString DefaultMatUser;
        int SurfaceFinishingSize;
        std::vector<ZEFTString> SurfaceFinishingVector;
        int SurfaceFinishingDefault;
    } Material{};

    struct {
        ZEFTString ProfDatabase;
    } Profiles{};

    struct {
        ZEFTString DimensParts;
        ZEFTString DimensAssemblies;
        ZEFTString DimensGroups;
        ZEFTString TableMaterials;
        ZEFTString TableAssemblies;
        ZEFTString TableBolts;
        ZEFTString TableAssem;
        ZEFTString TableCuts;
        ZEFTString TablePlate;
        ZEFTString TableProfile;
        ZEFTString TableBoltAssign;
        ZEFTString TableUserObj;
        ZEFTString TableSumProf;
        ZEFTString TableMarks;
        ZEFTString DescrParts;
        ZEFTString DescrAssemblies;
        ZEFTString DescrBolts;
        ZEFTString DescrElevation;
        ZEFTString DescrWorkframes;
        ZEFTString DescrWelding;
    } Styles{};

    struct {
        int WeldType;
        int BoltType;
        bool EdgePreparation;
        int WeldScheme;
        int WorkColor;
        int SiteColor;
        int OutOfDateColor;
        int BoltWorkColor;
        int BoltSiteColor;
        int BoltOutOfDateColor;
        int BoltTypeBy;
        int BoltColorGradeSize;
        std::vector<SGRADE> BoltColorGrade;
        int BoltColorDiamSize;
        std::vector<SDIAM> BoltColorDiam;
        int WeldWorkColor;
        int WeldSiteColor;
        int WeldOutOfDateColor;
        double BoltRoundup;
        ZEFTString BoltStandard;
    } Welding{};

    struct {
        int Fit2Object;
    } Parts{};

    struct {
        ZEFTString TemplateSingleParts;
        ZEFTString TemplateAssemblies;
        ZEFTString TemplateGroups;
        bool Frame;
        int Linetype;
        bool InsertTable;
        ZEFTString BlockName;
        double MarginTop;
        double MarginRight;
        double MarginBottom;
        double MarginLeft;
    } Printouts{};

    SPROJECT Project;

    struct {
        struct {
            int PAR_LANG;
            ZEFTString PAR_STRUCT;
            ZEFTString PAR_DRAW;
        } INTERNATIONAL{};
        struct {
            bool PAR_FRAME;
            bool PAR_MATCH;
            bool PAR_CONNECT;
            bool PAR_BOLTS;
            bool PAR_WELDS;
            double PAR_FRONT;
            double PAR_BEHIND;
            int PAR_COURVE;
            int PAR_COLMACH;
            bool PAR_ACCELER;
            bool PAR_MARKSHOW;
            int PAR_MARKREL;
            double PAR_MARKSIZE;
            bool PAR_SYMB;
            bool PAR_SYMBGR;
            bool PAR_SCHEMESYMB;
        } DISPLAY{};
        struct {
            int PAR_DISP;
            bool PAR_LOC;
            bool PAR_BOUND;
            bool PAR_CENTER;
            bool PAR_INSERT;
        } PROFILES{};
        struct {
            bool PAR_LOC;
            bool PAR_BOUND;
            bool PAR_MIDDLE;
            bool PAR_INSERT;
        } PLATES{};
        struct {
            ZEFTString PAR_LINE;
            bool PAR_LABEL;
            int PAR_SHAPE;
            ZEFTString PAR_TEXTSTYLE;
            bool PAR_UCS;
        } FRAMES{};
        struct {
            double PAR_SPHERESIZE;
            int PAR_SPHEREMOD;
            bool PAR_COORD;
            int PAR_EWCOLOR;
            double PAR_EWSIZE;
            int PAR_EWMOD;
            int PAR_GRCOLOR;
            double PAR_GRSIZE;
            int PAR_GRMOD;
            int PAR_SCHEMECOLOR;
            int PAR_SCHEMEMOD;
            double PAR_SCHEMESIZE;
        } CONNECT{};
        struct {
            int PAR_BOLTDISP;
            int PAR_WELDDISP;
        } BOLTWELD{};
        struct {
            bool PAR_INSPECTOR;
            bool PAR_DIALOG;
        } ENVIRONMENT{};
    } AppSett{};

    // Units of the steel model (lengths, sizes, angles); kept in memory only, never stored.
    struct {
        ZEFTString Name[3];
        ZEFTString Printf[3];
        int Precision[3];
        double Coeff[3];
    } Units{};

    struct {
        ZEFTString StructuralStd;
        ZEFTString DrawingStd;
    } Norm{};
};
