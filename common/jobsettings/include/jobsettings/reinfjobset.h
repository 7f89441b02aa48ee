#pragma once
// Job settings of the reinforcement discipline: print variables, page and template settings,
// norms, units, steel classes and their symbols, bar and mesh databases and options, and the
// display and style names of bars, meshes and profiles. Members are named after the value names
// under which they are stored ("Mater.ReinfSteelSize" is Mater.ReinfSteelSize).

#include <vector>

#include "jobsettings/export.h"
#include "jobsettings/jobsettings.h"

// Steel symbol of a reinforcement steel class; the text of each value is SetSteelSymbol's.
enum rmater_steelsymbol : int {
    RMATER_SYMBOL_0 = 0,
    RMATER_SYMBOL_1 = 1,
    RMATER_SYMBOL_2 = 2,
    RMATER_SYMBOL_3 = 3,
    RMATER_SYMBOL_4 = 4,
    RMATER_SYMBOL_HA = 5,
    RMATER_SYMBOL_RL = 6,
    RMATER_SYMBOL_T = 7,
    RMATER_SYMBOL_R = 8,
    RMATER_SYMBOL_HASH = 9,
    RMATER_SYMBOL_K = 10,
    RMATER_SYMBOL_KS = 11,
    RMATER_SYMBOL_AD = 12,
    RMATER_SYMBOL_RB = 13,
    RMATER_SYMBOL_DB = 14,
    RMATER_SYMBOL_N = 15,
    RMATER_SYMBOL_Y = 16,
    RMATER_SYMBOL_E = 17,
    RMATER_SYMBOL_S = 18,
};

// One steel class with its symbol.
class JOBSETTINGS_API RSTEEL {
  public:
    RSTEEL();
    RSTEEL(const RSTEEL& other);
    RSTEEL& operator=(const RSTEEL& other);
    ~RSTEEL();

    bool operator==(const RSTEEL&) const = default;

    ZEFTString Class;
    int Symbol = 0;  // an rmater_steelsymbol
};

class JOBSETTINGS_API ZEFTReinfJobSettings : public ZEFTJobSettings {
  public:
    static constexpr int NormCount = 21;      // reinforcement norms
    static constexpr int DrawNormCount = 23;  // drawing norms

    // Format version written with every set.
    static const int Version;
    static const wchar_t* const NRein[NormCount];
    static const wchar_t* const NDraw[DrawNormCount];

    // Loads the set in force of the drawing (null: the working drawing); when the drawing does
    // not hold it, the defaults are stored under its name.
    explicit ZEFTReinfJobSettings(QvDbDatabase* database = nullptr);
    // The same on a given settings dictionary (handed over open; null: the drawing's
    // "ProjectSettings" dictionary) with the given access.
    ZEFTReinfJobSettings(QvDbDictionary* dictionary, ZeFTPrjReg::TAccessRight access);
    ZEFTReinfJobSettings(const ZEFTReinfJobSettings& other);
    ZEFTReinfJobSettings& operator=(const ZEFTReinfJobSettings& other);
    ~ZEFTReinfJobSettings() override;

    void Initialize() override;
    // False when the set is not stored or could not be read completely (the message is shown).
    bool ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                         ZeFTPrjReg::TAccessRight access) override;
    // False when any value could not be stored.
    [[nodiscard]] bool WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) override;
    // Print variables 0 to 32; null for every other type.
    ZEFTString* GetVariable(PRN_VARIABLE_TYPES type) override;

    // The norm tables (NormCount and DrawNormCount entries); read only.
    static const wchar_t* const* GetReinNorms() { return NRein; }
    static const wchar_t* const* GetDrawNorms() { return NDraw; }

    // Symbol of a steel class: the list first, then the longitudinal, transversal and
    // distribution classes; 0 when the class is found nowhere.
    rmater_steelsymbol GetSteelSymb(ZEFTString steelClass) const;
    // The text of a symbol; "HA" for a value outside 0 to 18.
    static void SetSteelSymbol(rmater_steelsymbol symbol, ZEFTString& text);
    // Aligns the steel class list with names (see ZEFTReinfSteelVectorUpdate).
    void UpdateSteelVector(const std::vector<ZEFTString>& names);

    struct {
        ZEFTString WorkUnits;
        ZEFTString Length;
        ZEFTString ReinfCover;
        ZEFTString ReinfSpace;
        ZEFTString ReinfMass;
        ZEFTString ReinfDiameter;
        ZEFTString ReinfSurface;
        ZEFTString PrintfLength;
        ZEFTString PrintfReinfCover;
        ZEFTString PrintfReinfSpace;
        ZEFTString PrintfReinfMass;
        ZEFTString PrintfReinfDiameter;
        ZEFTString PrintfReinfSurface;
        int LengthPrecision;
        int ReinfCoverPrecision;
        int ReinfSpacePrecision;
        int ReinfMassPrecision;
        int ReinfDiameterPrecision;
        int ReinfSurfacePrecision;
        double LengthCoeff;
        double ReinfCoverCoeff;
        double ReinfSpaceCoeff;
        double ReinfMassCoeff;
        double ReinfDiameterCoeff;
        double ReinfSurfaceCoeff;
        ZEFTString LessThenOne;
        ZEFTString GreaterThenOne;
    } Units{};

    struct {
        ZEFTString Reinforce;
        ZEFTString Drawing;
        int ReinforceNumb;
        int DrawingNumb;
        bool ReinforceSeismic;
    } Norms{};

    struct {
        ZEFTString LongReinfSteelClass;
        ZEFTString TranReinfSteelClass;
        ZEFTString DistReinfSteelClass;
        ZEFTString MashReinfSteelClaas;
        int LongReinfSteelSymbol;
        int TranReinfSteelSymbol;
        int DistReinfSteelSymbol;
        // Bar and mesh database names per reinforcement norm; not stored.
        ZEFTString BarDataBaseNames[NormCount];
        ZEFTString MeshDataBaseNames[NormCount];
        int MeshDataBaseNumber;
        int ConcreteClass;
        double ReinforcementCover;
        double ReinforcementCoverBS;
        ZEFTString BarDataBaseFile;
        int BarDataBasePath;
        ZEFTString MeshDataBaseFile;
        int MeshDataBasePath;
        double LongReinfSteelBend;
        double TranReinfSteelBend;
        double DistReinfSteelBend;
        int ReinfSteelSize;
        std::vector<RSTEEL> ReinfSteelVector;
        int HookLengthMode;
    } Mater{};

    struct {
        bool DisplayCrossDescr;
        bool PointBarBendAdd;
        int BarDisplayPrecision;
        double BarLenFactorWithoutLap;
    } Options{};

    struct {
        int BarSpanMeasure;
        bool MinBarLengthFlg;
        bool RoundBarLengthFlg;
        bool RoundBarSpanFlg;
        bool DistrDescLayoutFlg;
        bool RegardLineLengthFlg;
        double MinBarLengthVal;
        double RoundBarLengthVal;
        double RoundBarSpanVal;
        double DistrDescLayoutVal;
        double RegardLineLengthVal;
        int BarDrawMode;
        double BarDrawUnderFi;
        double BarDrawUnderFiValue;
        double SurfDistribMinBarLen;
        int TotalBarLength;
    } BarOpt{};

    struct {
        int ShapeColor;
        bool ShapeFill;
        int ShapeEnding;
        int BarPresentation_;
        int BarLineWidth;
        int PointSymbol;
        int PointColor;
        int DistrColor;
        int DistrLineWidth;
        int DistrLineStyle;
        int DistrLineEnds;
        int LinDistrReinPres;
        int SchemColor;
        int SchemPresentation;
        bool SchemFill;
        int SchemLineWidth;
        int SchemSizeMode;
        double SchemScaleCoeff;
        bool SchemDetailTable;
        bool SchemSlantDimens;
        bool SchemSegmentLength;
        bool SchemFlexRadiuses;
        bool SchemFlexAngles;
        int SurDistrUpReinLine;
        int SurDistrDownReinLine;
        int SurDistrReinColor;
        int SurDistrReinLineWidth;
        int SurDistrReinPres;
    } BarDsp{};

    struct {
        ZEFTString SchapeDescription;
        ZEFTString BarEndDescription;
        ZEFTString ViewDescription;
        ZEFTString ProjDescription;
        ZEFTString SchemDescription;
        ZEFTString LSchemDescription;
        ZEFTString DistrEndDescription;
        ZEFTString MainTable;
        ZEFTString SteelTable;
        ZEFTString DetailTable;
        ZEFTString ElemTable;
    } BarStl{};

    struct {
        double MinDistrAreaSize;
        bool AutoDimensioning;
        int DescriptionInsertation;
        int IdenticalPositionDescr;
        int MeshSheetRounding;
        double LengthSheetRoundingDen;
        double LengthSheetRoundingVal;
        double WidthSheetRoundingDen;
        double WidthSheetRoundingVal;
    } MeshOpt{};

    struct {
        int ShapeColor;
        bool ShapeFill;
        int ShapeEnding;
        int ShapeLineWidth;
        int SchemColor;
        int SchemPresentation;
        bool SchemFill;
        int SchemLineWidth;
        int SchemSizeMode;
        double SchemScaleCoeff;
        bool SchemDetailTable;
        bool SchemSlantDimens;
        bool SchemSegmentLength;
        bool SchemFlexRadiuses;
        bool SchemFlexAngles;
        int DistrUpReinLine;
        int DistrDownReinLine;
        int DistrReinColor;
        int DistrReinLineWidth;
        int NetPresentationMode;
        int NetPresentation;
    } MeshDsp{};

    struct {
        ZEFTString SchapeDescription;
        ZEFTString DistrDescription;
        ZEFTString SchemDescription;
        ZEFTString MainTable;
        ZEFTString SumsTable;
    } MeshStl{};

    struct {
        ZEFTString Profile;
        ZEFTString ProfTable;
    } ProfStl{};
};

// Aligns the steel class list of the current drawing's reinforcement settings with names: adds
// the names it lacks (with the symbol of its last entry) and drops the classes not named.
JOBSETTINGS_API void ZEFTReinfSteelVectorUpdate(std::vector<ZEFTString>& names);
