#pragma once
// Job settings of the formwork discipline: units and number formats, styles, element priorities,
// element names and numbering, dimensioning, trimming, the drawing properties of the five kinds
// of formwork drawing and the discretisation of curves. Members are named after the value names
// under which they are stored ("Stor.CastDepth" is Stor.CastDepth).

#include "jobsettings/export.h"
#include "jobsettings/formworksettings.h"
#include "jobsettings/jobsettings.h"

class JOBSETTINGS_API ZEFTFormworkJobSettings : public ZEFTJobSettings {
  public:
    // Layout version written with every set.
    static const int Version;

    // Loads the set in force of the drawing (null: the working drawing); when the drawing does
    // not hold it, the defaults are stored under its name.
    explicit ZEFTFormworkJobSettings(QvDbDatabase* database = nullptr);
    // The same on a given settings dictionary (handed over open; null: the drawing's
    // "ProjectSettings" dictionary).
    explicit ZEFTFormworkJobSettings(QvDbDictionary* dictionary);
    // Copies the formwork members; the base's names, variables, page, header, footer and
    // template values of the target stay as they are.
    ZEFTFormworkJobSettings& operator=(const ZEFTFormworkJobSettings& other);
    ZEFTFormworkJobSettings(const ZEFTFormworkJobSettings&) = delete;
    ~ZEFTFormworkJobSettings() override;

    void Initialize() override;
    // False when the set is not stored or could not be read completely (the message is shown).
    // Read while a two-drawing scope of different drawings is in force, the drawing-wide line
    // styles are replaced by the equally named linetypes of the scope's second drawing.
    bool ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                         ZeFTPrjReg::TAccessRight access) override;
    // False when any value could not be stored.
    [[nodiscard]] bool WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) override;
    // Report variables 0 to 17; null for every other type.
    ZEFTString* GetVariable(PRN_VARIABLE_TYPES type) override;

    struct {
        ZEFTString WorkUnits;
        ZEFTString Length;
        ZEFTString FormworkCrossDim;
        ZEFTString FormworkHoleDim;
        ZEFTString FormworkVolume;
        ZEFTString FormworkSurface;
        ZEFTString FormworkMass;
        ZEFTString FormworkCurrency;
        ZEFTString FormworkAngle;
        ZEFTString PrintfLength;
        ZEFTString PrintfFormworkCrossDim;
        ZEFTString PrintfFormworkHoleDim;
        ZEFTString PrintfFormworkVolume;
        ZEFTString PrintfFormworkSurface;
        ZEFTString PrintfFormworkMass;
        ZEFTString PrintfFormworkCurrency;
        ZEFTString PrintfFormworkAngle;
        int LengthPrecision;
        int FormworkCrossDimPrecision;
        int FormworkHoleDimPrecision;
        int FormworkVolumePrecision;
        int FormworkSurfacePrecision;
        int FormworkMassPrecision;
        int FormworkCurrencyPrecision;
        int FormworkAnglePrecision;
        int FormworkLessThanOnePrecision;
        int FormworkGreaterThanOnePrecision;
        int FormworkDescLessThanOnePrecision;
        int FormworkDescGreaterThanOnePrecision;
        double LengthCoeff;
        double FormworkCrossDimCoeff;
        double FormworkHoleDimCoeff;
        double FormworkVolumeCoeff;
        double FormworkSurfaceCoeff;
        double FormworkMassCoeff;
        double FormworkCurrencyCoeff;
        double FormworkAngleCoeff;
        ZEFTString LessThenOne;
        ZEFTString GreaterThenOne;
        ZEFTString DescLessThenOne;
        ZEFTString DescGreaterThenOne;
    } Units{};

    struct {
        ZEFTString ElementDescription;
        ZEFTString TableElem;
        ZEFTString TablePrice;
        ZEFTString TableDeta;
        ZEFTString TableHole;
    } Styles{};

    struct {
        int WallPriority;
        int ColumnPriority;
        int BeamPriority;
        int SlabPriority;
        int LintelPriority;
        int SFootPriority;
        int CFootPriority;
        int GBeamPriority;
        int RFoundPriority;
        int StairsPriority;
    } Priorities{};

    struct {
        ZEFTString strWallDesc;
        ZEFTString strColumnDesc;
        ZEFTString strBeamDesc;
        ZEFTString strSlabDesc;
        ZEFTString strLintelDesc;
        ZEFTString strSFootDesc;
        ZEFTString strCFootDesc;
        ZEFTString strGBeamDesc;
        ZEFTString strRFoundDesc;
        ZEFTString strStairsDesc;
        bool bNWDFT;
        int nBeginFrom;
        ZEFTString strPrefix;
        int eAxisOrder;
        int eAxisScanType;
        int eElementOrder;
        bool bFindAndSet;
        bool bIncludeMaterial;
        bool bInform;
        bool bIncludeRElements;
        int nIdenticalMode;
    } Descs{};

    // The integer members without a default start at 0 and keep their value when a stored set
    // lacks them.
    struct {
        QvDbObjectId DimensionalStyleId;
        double DimLineDistance;
        int ExtLineLength;
        double ExtLineFromDimLength;
        double ExtLineFromObjLength;
        int MidLineLength;
        double MidLineFromDimLength;
        double MidLineFromObjLength;
        int GroupLineDef;
        int GroupLinePts;
        int GroupLineConn;
        int GroupLineAxis;
        int GroupLineHole;
        ZEFTString DescTemplateLine1;
        ZEFTString DescTemplateLine2;
        int CutAxis;
        int CutTotal;
        int CutVstrLine;
        int CutVstrMLine;
        int CutVstrPolyline;
        int CutVstrArc;
        int CutVstrCircle;
        int CutVstrSpline;
        int CutKordWall;
        int CutKordColumn;
        int CutKordBeam;
        int CutKordSlab;
        int CutKordFoot;
        int CutKordContFoot;
        int CutKordDoor;
        int CutKordWindow;
        int CutKordLintel;
        int CutKordWallHole;
        int CutKordSlabHole;
        int CutKordAxe;
        int CutKordGroundBeam;
        int CutKordFoundSlab;
        int CutKordStairs;
    } Dims{};

    struct {
        int Slab;
        int SteelEl;
    } Trims{};

    struct {
        int SectionLayout;
        XPARAM Par;
        XOUTLINE Out;
        XSECTION Sect;
        double SectionOffset;
    } Found{};

    struct {
        int CastType;
        int CastPosition;
        double CastDepth;
        int SectionPlaceType;
        double SectionPlacement;
        bool SymbolOn;
        QvDbObjectId StylId;
        int LineColor;
        int LineWidth;
        XPARAM Par;
        XOUTLINE Out;
        XSECTION Sect;
    } Stor{};

    struct {
        XVERTRANGE Range;
        XPARAM Par;
        XOUTLINE Out;
        XSECTION Sect;
        XENDING Ending;
    } Sect{};

    struct {
        XVERTRANGE Range;
        XPARAM Par;
        XOUTLINE Out;
        XENDING Ending;
    } Elev{};

    struct {
        XPARAM Par;
        XOUTLINE Out;
    } View{};

    struct {
        int CircleParts;
        int WallHoles;
    } Curves{};
};
