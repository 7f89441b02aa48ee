#include "jobsettings/reinfjobset.h"

#include <corelib/exception.h>

#include "jobsettings/accessors.h"

#include <algorithm>
#include <memory>

#include "jobsetvalues.h"

using ZeFTJobSetValues::IndexedName;
using ZeFTJobSetValues::Values;

const int ZEFTReinfJobSettings::Version = 1;

const wchar_t* const ZEFTReinfJobSettings::NRein[NormCount] = {
    L"BAEL 99",
    L"PN-84/B-03264",
    L"BS 8110",
    L"PN-B-03264:2002",
    L"NBN B 15-002",
    L"STAS 10107/0-90",
    L"ACI 318-99 METRIC",
    L"SNIP 2.03.01-84",
    L"EC2 - Italian NAD",
    L"EHE 98",
    L"NS 3473E:1999",
    L"EC2 - Iceland",
    L"CP65",
    L"EC2 (ENV 1992-1-1:1991)",
    L"DM",
    L"SABS 82:1997",
    L"O-Norm B 4700 EC2",
    L"DIN 1045",
    L"EN 1992-1-2",
    L"NEN-EN 1992-1-1:2005",
    L"DSTU 3760-98",
};

const wchar_t* const ZEFTReinfJobSettings::NDraw[DrawNormCount] = {
    L"NF P 02-016",
    L"PN-ISO 4066:1994",
    L"BS 8666:2005",
    L"PN-EN ISO 3766:2006",
    L"NBN A-24-301",
    L"STAS",
    L"ACI 318-99 METRIC",
    L"GOST 21.501-93",
    L"EC2 - Italian NAD",
    L"EHE 98",
    L"NS-EN ISO 3766",
    L"EC2 - Iceland",
    L"CP65",
    L"EC2 (ENV 1992-1-1:1991)",
    L"DM",
    L"SABS 82:1997",
    L"O-Norm EN ISO 4066",
    L"DIN 1045",
    L"RIL 229-1-2006",
    L"NEN 3870:1980",
    L"GOST 10884-94",
    L"ISO",
    L"NF A35-027",
};

namespace {

// Bar and mesh databases by reinforcement norm index (the index into NRein).
const wchar_t* const kBarDataBases[ZEFTReinfJobSettings::NormCount] = {
    L"bar_NF A 35-027",
    L"bar_PN 84",
    L"bar_BS 8666_2000",
    L"bar_PN 2002",
    L"bar_NBN B 15-002",
    L"bar_STAS 10107_090",
    L"bar_ACI 318-99 M",
    L"bar_SNIP 2.03.01-84",
    L"bar_EC2 - Italian NAD",
    L"bar_EHE",
    L"bar_NS 3473E 1999",
    L"bar_EC2 - Iceland",
    L"bar_CP65",
    L"",
    L"bar_DM",
    L"bar_SABS 82_1997",
    L"bar_ONORM B 4700",
    L"bar_DIN 1045",
    L"bar_EN 1992-1-2",
    L"bar_NEN-EN",
    L"bar_DSTU 3760-98",
};

const wchar_t* const kMeshDataBases[ZEFTReinfJobSettings::NormCount] = {
    L"fabric_ADETS2",
    L"fabric_CEDLER",
    L"fabric_BS",
    L"fabric_CEDLER",
    L"fabric_TB",
    L"fabric_STNB",
    L"fabric_ASTM",
    L"fabric_SNIP 2.03.01-84",
    L"fabric_ADETS1",
    L"fabric_EHE",
    L"fabric_NS 3473E 1999",
    L"fabric_EC2 Iceland",
    L"fabric_CP65",
    L"",
    L"fabric_DM",
    L"fabric_SABS 82_1997",
    L"fabric_ONORM B 4700",
    L"fabric_DIN 1045",
    L"fabric_EN 1992-1-2",
    L"fabric_NL_Netten",
    L"fabric_SNIP 2.03.01-84",
};

// Mesh database of a stored mesh database number, for sets written before the file name was.
const wchar_t* MeshDataBaseOfNumber(int number) {
    switch (number) {
        case 1:
            return L"fabric_ADETS2";
        case 2:
            return L"fabric_CEDLER";
        case 3:
            return L"fabric_BS";
        case 4:
            return L"fabric_TB";
        case 5:
            return L"fabric_ASTM";
        case 6:
            return L"fabric_STNB";
        default:
            return L"fabric_ADETS1";
    }
}

// Norm names written by older versions and the names they stand for today.
struct NormRename {
    const wchar_t* stored;
    const wchar_t* current;
};
const NormRename kReinforceRenames[] = {
    {L"BAEL 91", L"BAEL 99"},
    {L"PN-B-03264:1999", L"PN-B-03264:2002"},
};
const NormRename kDrawingRenames[] = {
    {L"PN-ISO 4066:1194", L"PN-ISO 4066:1994"},
    {L"ACI 318-99 M", L"ACI 318-99 METRIC"},
    {L"NS 3473E:199", L"NS-EN ISO 3766"},
};

template <size_t N>
void Rename(bool read, ZEFTString& name, const NormRename (&renames)[N]) {
    if (!read)
        return;
    for (const NormRename& r : renames) {
        if (name == ZEFTString(r.stored)) {
            name = r.current;
            return;
        }
    }
}

// The reinforcement record after the head, in stored order: one line per stored value with its
// name, member and default; the rules for sets of older layouts follow the value they mend.
void DescribeReinf(Values& v, ZEFTReinfJobSettings& s) {
    auto& n = s.Norms;
    // Norm names of older versions are brought to today's names, but only when read.
    const bool reinforceRead =
        v.String(L"Norms.Reinforce", n.Reinforce, ZEFTReinfJobSettings::NRein[0]);
    Rename(v.Reading() && reinforceRead, n.Reinforce, kReinforceRenames);
    const bool drawingRead = v.String(L"Norms.Drawing", n.Drawing, ZEFTReinfJobSettings::NDraw[0]);
    Rename(v.Reading() && drawingRead, n.Drawing, kDrawingRenames);
    v.Int(L"Norms.ReinforceNumb", n.ReinforceNumb, 21);
    v.Int(L"Norms.DrawingNumb", n.DrawingNumb, 0);
    v.Bool(L"Norms.ReinforceSeismic", n.ReinforceSeismic, false);

    // Cover and spacing got their own units later; older sets take the length's.
    auto& u = s.Units;
    v.String(L"Units.WorkUnits", u.WorkUnits, L"mm");
    v.String(L"Units.Length", u.Length, L"m");
    v.Fallback(v.String(L"Units.ReinfCover", u.ReinfCover, L"mm"), u.ReinfCover, u.Length);
    v.Fallback(v.String(L"Units.ReinfSpace", u.ReinfSpace, L"mm"), u.ReinfSpace, u.Length);
    v.String(L"Units.ReinfMass", u.ReinfMass, L"kg");
    v.String(L"Units.ReinfDiameter", u.ReinfDiameter, L"mm");
    v.String(L"Units.ReinfSurface", u.ReinfSurface, L"cm2");
    v.String(L"Units.PrintfLength", u.PrintfLength, L"%.3lf");
    v.Fallback(v.String(L"Units.PrintfReinfCover", u.PrintfReinfCover, L"%.3lf"),
               u.PrintfReinfCover, u.PrintfLength);
    v.Fallback(v.String(L"Units.PrintfReinfSpace", u.PrintfReinfSpace, L"%.3lf"),
               u.PrintfReinfSpace, u.PrintfLength);
    v.String(L"Units.PrintfReinfMass", u.PrintfReinfMass, L"%.2lf");
    v.String(L"Units.PrintfReinfDiameter", u.PrintfReinfDiameter, L"%.2lf");
    v.String(L"Units.PrintfReinfSurface", u.PrintfReinfSurface, L"%.2lf");
    v.Int(L"Units.LengthPrecision", u.LengthPrecision, 3);
    v.Fallback(v.Int(L"Units.ReinfCoverPrecision", u.ReinfCoverPrecision, 3), u.ReinfCoverPrecision,
               u.LengthPrecision);
    v.Fallback(v.Int(L"Units.ReinfSpacePrecision", u.ReinfSpacePrecision, 3), u.ReinfSpacePrecision,
               u.LengthPrecision);
    v.Int(L"Units.ReinfMassPrecision", u.ReinfMassPrecision, 2);
    v.Int(L"Units.ReinfDiameterPrecision", u.ReinfDiameterPrecision, 2);
    v.Int(L"Units.ReinfSurfacePrecision", u.ReinfSurfacePrecision, 2);
    v.Float(L"Units.LengthCoeff", u.LengthCoeff, 0.001);
    v.Fallback(v.Float(L"Units.ReinfCoverCoeff", u.ReinfCoverCoeff, 1.0), u.ReinfCoverCoeff,
               u.LengthCoeff);
    v.Fallback(v.Float(L"Units.ReinfSpaceCoeff", u.ReinfSpaceCoeff, 1.0), u.ReinfSpaceCoeff,
               u.LengthCoeff);
    v.Float(L"Units.ReinfMassCoeff", u.ReinfMassCoeff, 1.0);
    v.Float(L"Units.ReinfDiameterCoeff", u.ReinfDiameterCoeff, 1.0);
    v.Float(L"Units.ReinfSurfaceCoeff", u.ReinfSurfaceCoeff, 1.0);
    v.String(L"Units.LessThenOne", u.LessThenOne, L"m");
    v.String(L"Units.GreaterThenOne", u.GreaterThenOne, L"m");

    auto& m = s.Mater;
    if (v.Defaults()) {
        for (int i = 0; i < ZEFTReinfJobSettings::NormCount; ++i) {
            m.BarDataBaseNames[i] = kBarDataBases[i];
            m.MeshDataBaseNames[i] = kMeshDataBases[i];
        }
    }
    v.String(L"Mater.LongReinfSteelClass", m.LongReinfSteelClass, L"HA 500");
    v.String(L"Mater.TranReinfSteelClass", m.TranReinfSteelClass, L"HA 500");
    v.String(L"Mater.DistReinfSteelClass", m.DistReinfSteelClass, L"HA 500");
    v.String(L"Mater.MashReinfSteelClaas", m.MashReinfSteelClaas, L"HA 500");
    v.Int(L"Mater.LongReinfSteelSymbol", m.LongReinfSteelSymbol, 5);
    v.Int(L"Mater.TranReinfSteelSymbol", m.TranReinfSteelSymbol, 5);
    v.Int(L"Mater.DistReinfSteelSymbol", m.DistReinfSteelSymbol, 5);
    v.Int(L"Mater.MeshDataBaseNumber", m.MeshDataBaseNumber, 1);
    v.Int(L"Mater.ConcreteClass", m.ConcreteClass, 1);
    v.Float(L"Mater.ReinforcementCover", m.ReinforcementCover, 50.0);
    v.Fallback(v.Float(L"Mater.ReinforcementCoverBS", m.ReinforcementCoverBS, 50.0),
               m.ReinforcementCoverBS, m.ReinforcementCover);
    // Older sets name the bar database only through the norm number.
    if (!v.String(L"Mater.BarDataBaseFile", m.BarDataBaseFile, L"bar_BAEL 99") && v.Reading() &&
        n.ReinforceNumb >= 0 && n.ReinforceNumb < ZEFTReinfJobSettings::NormCount) {
        m.BarDataBaseFile = kBarDataBases[n.ReinforceNumb];
    }
    v.Int(L"Mater.BarDataBasePath", m.BarDataBasePath, 6);
    v.Fallback(v.String(L"Mater.MeshDataBaseFile", m.MeshDataBaseFile, L"fabric_ADETS2"),
               m.MeshDataBaseFile, ZEFTString(MeshDataBaseOfNumber(m.MeshDataBaseNumber)));
    v.Int(L"Mater.MeshDataBasePath", m.MeshDataBasePath, 6);
    v.Float(L"Mater.LongReinfSteelBend", m.LongReinfSteelBend, 50.0);
    v.Float(L"Mater.TranReinfSteelBend", m.TranReinfSteelBend, 30.0);
    v.Float(L"Mater.DistReinfSteelBend", m.DistReinfSteelBend, 30.0);
    v.List(L"Mater.ReinfSteelSize", m.ReinfSteelSize, m.ReinfSteelVector,
           [](Values& lv, int i, RSTEEL& e) {
               lv.String(IndexedName(L"Mater.ReinfSteelVector", i, L"Class"), e.Class);
               lv.Int(IndexedName(L"Mater.ReinfSteelVector", i, L"Symbol"), e.Symbol);
           });
    v.Int(L"Mater.HookLengthMode", m.HookLengthMode, 0);

    auto& o = s.Options;
    v.Bool(L"Options.DisplayCrossDescr", o.DisplayCrossDescr, true);
    v.Bool(L"Options.PointBarBendAdd", o.PointBarBendAdd, true);
    v.Int(L"Options.BarDisplayPrecision", o.BarDisplayPrecision, 10);
    v.Float(L"Options.BarLenFactorWithoutLap", o.BarLenFactorWithoutLap, 1.0);

    auto& bo = s.BarOpt;
    v.Int(L"BarOpt.BarSpanMeasure", bo.BarSpanMeasure, 0);
    v.Bool(L"BarOpt.MinBarLengthFlg", bo.MinBarLengthFlg, false);
    v.Bool(L"BarOpt.RoundBarLengthFlg", bo.RoundBarLengthFlg, false);
    v.Bool(L"BarOpt.RoundBarSpanFlg", bo.RoundBarSpanFlg, false);
    v.Bool(L"BarOpt.DistrDescLayoutFlg", bo.DistrDescLayoutFlg, false);
    v.Bool(L"BarOpt.RegardLineLengthFlg", bo.RegardLineLengthFlg, false);
    v.Float(L"BarOpt.MinBarLengthVal", bo.MinBarLengthVal, 10.0);
    v.Float(L"BarOpt.RoundBarLengthVal", bo.RoundBarLengthVal, 10.0);
    v.Float(L"BarOpt.RoundBarSpanVal", bo.RoundBarSpanVal, 1.0);
    v.Float(L"BarOpt.DistrDescLayoutVal", bo.DistrDescLayoutVal, 1.0);
    v.Float(L"BarOpt.RegardLineLengthVal", bo.RegardLineLengthVal, 1.0);
    v.Int(L"BarOpt.BarDrawMode", bo.BarDrawMode, 0);
    v.Float(L"BarOpt.BarDrawUnderFi", bo.BarDrawUnderFi, 16.0);
    v.Float(L"BarOpt.BarDrawUnderFiValue", bo.BarDrawUnderFiValue, 16.0);
    v.Float(L"BarOpt.SurfDistribMinBarLen", bo.SurfDistribMinBarLen, 1000.0);
    v.Int(L"BarOpt.TotalBarLength", bo.TotalBarLength, 0);

    auto& bd = s.BarDsp;
    v.Int(L"BarDsp.ShapeColor", bd.ShapeColor, 256);
    v.Bool(L"BarDsp.ShapeFill", bd.ShapeFill, false);
    v.Int(L"BarDsp.ShapeEnding", bd.ShapeEnding, 0);
    v.Int(L"BarDsp.BarPresentation_", bd.BarPresentation_, 2);
    v.Int(L"BarDsp.BarLineWidth", bd.BarLineWidth, -1);
    v.Int(L"BarDsp.PointSymbol", bd.PointSymbol, 0);
    v.Int(L"BarDsp.PointColor", bd.PointColor, 256);
    v.Int(L"BarDsp.DistrColor", bd.DistrColor, 256);
    v.Int(L"BarDsp.DistrLineWidth", bd.DistrLineWidth, -1);
    v.Int(L"BarDsp.DistrLineStyle", bd.DistrLineStyle, 0);
    v.Int(L"BarDsp.DistrLineEnds", bd.DistrLineEnds, 0);
    v.Int(L"BarDsp.LinDistrReinPres", bd.LinDistrReinPres, 0);
    v.Int(L"BarDsp.SchemColor", bd.SchemColor, 256);
    v.Int(L"BarDsp.SchemPresentation", bd.SchemPresentation, 0);
    v.Bool(L"BarDsp.SchemFill", bd.SchemFill, false);
    v.Int(L"BarDsp.SchemLineWidth", bd.SchemLineWidth, -1);
    v.Int(L"BarDsp.SchemSizeMode", bd.SchemSizeMode, 2);
    v.Float(L"BarDsp.SchemScaleCoeff", bd.SchemScaleCoeff, 1.0);
    v.Bool(L"BarDsp.SchemDetailTable", bd.SchemDetailTable, false);
    v.Bool(L"BarDsp.SchemSlantDimens", bd.SchemSlantDimens, false);
    v.Bool(L"BarDsp.SchemSegmentLength", bd.SchemSegmentLength, true);
    v.Bool(L"BarDsp.SchemFlexRadiuses", bd.SchemFlexRadiuses, false);
    v.Bool(L"BarDsp.SchemFlexAngles", bd.SchemFlexAngles, false);
    v.Int(L"BarDsp.SurDistrUpReinLine", bd.SurDistrUpReinLine, 0);
    v.Int(L"BarDsp.SurDistrDownReinLine", bd.SurDistrDownReinLine, 0);
    v.Int(L"BarDsp.SurDistrReinColor", bd.SurDistrReinColor, 256);
    v.Int(L"BarDsp.SurDistrReinLineWidth", bd.SurDistrReinLineWidth, -1);
    v.Int(L"BarDsp.SurDistrReinPres", bd.SurDistrReinPres, 0);

    auto& bs = s.BarStl;
    v.String(L"BarStl.SchapeDescription", bs.SchapeDescription, L"Standard");
    v.String(L"BarStl.BarEndDescription", bs.BarEndDescription, L"Standard");
    v.String(L"BarStl.ViewDescription", bs.ViewDescription, L"Standard");
    v.String(L"BarStl.ProjDescription", bs.ProjDescription, L"Standard");
    v.String(L"BarStl.SchemDescription", bs.SchemDescription, L"Standard");
    v.String(L"BarStl.LSchemDescription", bs.LSchemDescription, L"Standard");
    v.String(L"BarStl.MainTable", bs.MainTable, L"Standard");
    v.String(L"BarStl.SteelTable", bs.SteelTable, L"Standard");
    v.String(L"BarStl.DetailTable", bs.DetailTable, L"Standard");
    v.String(L"BarStl.ElemTable", bs.ElemTable, L"Standard");
    v.String(L"BarStl.DistrEndDescription", bs.DistrEndDescription, L"Standard");

    auto& mo = s.MeshOpt;
    v.Float(L"MeshOpt.MinDistrAreaSize", mo.MinDistrAreaSize, 0.2);
    v.Bool(L"MeshOpt.AutoDimensioning", mo.AutoDimensioning, false);
    v.Int(L"MeshOpt.DescriptionInsertation", mo.DescriptionInsertation, 0);
    v.Int(L"MeshOpt.IdenticalPositionDescr", mo.IdenticalPositionDescr, 0);
    v.Int(L"MeshOpt.MeshSheetRounding", mo.MeshSheetRounding, 0);
    v.Float(L"MeshOpt.LengthSheetRoundingDen", mo.LengthSheetRoundingDen, 10.0);
    v.Float(L"MeshOpt.LengthSheetRoundingVal", mo.LengthSheetRoundingVal, 1.0);
    v.Float(L"MeshOpt.WidthSheetRoundingDen", mo.WidthSheetRoundingDen, 10.0);
    v.Float(L"MeshOpt.WidthSheetRoundingVal", mo.WidthSheetRoundingVal, 1.0);

    auto& md = s.MeshDsp;
    v.Int(L"MeshDsp.ShapeColor", md.ShapeColor, 256);
    v.Bool(L"MeshDsp.ShapeFill", md.ShapeFill, false);
    v.Int(L"MeshDsp.ShapeEnding", md.ShapeEnding, 0);
    v.Int(L"MeshDsp.ShapeLineWidth", md.ShapeLineWidth, -1);
    v.Int(L"MeshDsp.SchemColor", md.SchemColor, 256);
    v.Int(L"MeshDsp.SchemPresentation", md.SchemPresentation, 0);
    v.Bool(L"MeshDsp.SchemFill", md.SchemFill, false);
    v.Int(L"MeshDsp.SchemLineWidth", md.SchemLineWidth, -1);
    v.Int(L"MeshDsp.SchemSizeMode", md.SchemSizeMode, 2);
    v.Float(L"MeshDsp.SchemScaleCoeff", md.SchemScaleCoeff, 1.0);
    v.Bool(L"MeshDsp.SchemDetailTable", md.SchemDetailTable, false);
    v.Bool(L"MeshDsp.SchemSlantDimens", md.SchemSlantDimens, false);
    v.Bool(L"MeshDsp.SchemSegmentLength", md.SchemSegmentLength, false);
    v.Bool(L"MeshDsp.SchemFlexRadiuses", md.SchemFlexRadiuses, false);
    v.Bool(L"MeshDsp.SchemFlexAngles", md.SchemFlexAngles, false);
    v.Int(L"MeshDsp.DistrUpReinLine", md.DistrUpReinLine, 0);
    v.Int(L"MeshDsp.DistrDownReinLine", md.DistrDownReinLine, 0);
    v.Int(L"MeshDsp.DistrReinColor", md.DistrReinColor, 256);
    v.Int(L"MeshDsp.DistrReinLineWidth", md.DistrReinLineWidth, -1);
    v.Int(L"MeshDsp.NetPresentationMode", md.NetPresentationMode, 0);
    v.Int(L"MeshDsp.NetPresentation", md.NetPresentation, 2);

    auto& ms = s.MeshStl;
    v.String(L"MeshStl.SchapeDescription", ms.SchapeDescription, L"Standard");
    v.String(L"MeshStl.DistrDescription", ms.DistrDescription, L"Standard");
    v.String(L"MeshStl.SchemDescription", ms.SchemDescription, L"Standard");
    v.String(L"MeshStl.MainTable", ms.MainTable, L"Standard");
    v.String(L"MeshStl.SumsTable", ms.SumsTable, L"Standard");

    v.String(L"ProfStl.Profile", s.ProfStl.Profile, L"Standard");
    v.String(L"ProfStl.ProfTable", s.ProfStl.ProfTable, L"Standard");
}

}  // namespace

// --- Value record -------------------------------------------------------------------------------

RSTEEL::RSTEEL() = default;
RSTEEL::RSTEEL(const RSTEEL& other) = default;
RSTEEL& RSTEEL::operator=(const RSTEEL& other) = default;
RSTEEL::~RSTEEL() = default;

// --- ZEFTReinfJobSettings ----------------------------------------------------------------------

ZEFTReinfJobSettings::ZEFTReinfJobSettings(QvDbDatabase* database) : ZEFTJobSettings(database) {
    Load();
}

namespace {

// The drawing of a dictionary handed over open; the open is given up here, since loading
// opens the dictionary again by its id for each step.
QvDbDatabase* DatabaseOf(QvDbDictionary* dictionary) {
    return dictionary ? dictionary->database() : nullptr;
}

QvDbObjectId ReleaseDictionary(QvDbDictionary* dictionary) {
    if (!dictionary)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = dictionary->objectId();
    dictionary->close();
    return id;
}

}  // namespace

ZEFTReinfJobSettings::ZEFTReinfJobSettings(QvDbDictionary* dictionary,
                                           ZeFTPrjReg::TAccessRight access)
    : ZEFTJobSettings(DatabaseOf(dictionary)) {
    Load(ReleaseDictionary(dictionary), access);
}

ZEFTReinfJobSettings::ZEFTReinfJobSettings(const ZEFTReinfJobSettings& other) = default;
// Copies everything, as the copy constructor does.
ZEFTReinfJobSettings& ZEFTReinfJobSettings::operator=(const ZEFTReinfJobSettings& other) = default;
ZEFTReinfJobSettings::~ZEFTReinfJobSettings() = default;

void ZEFTReinfJobSettings::Initialize() {
    ZeFTJobSetValues::SetHeadDefaults(*this, kReinfHeadLayout);
    Values defaults(ZeFTJobSetValues::Pass::Defaults, nullptr);
    DescribeReinf(defaults, *this);
}

namespace {

// Investor and office name and address came after the user and company ones and take them when
// a stored set lacks them.
const struct {
    PRN_VARIABLE_TYPES variable;
    PRN_VARIABLE_TYPES fallback;
} kHeadFallbacks[] = {
    {VAR_INV_NAME, VAR_USER_NAME},
    {VAR_INV_ADDRESS, VAR_USER_ADDRESS},
    {VAR_OFF_NAME, VAR_COMPANY_NAME},
    {VAR_OFF_ADDRESS, VAR_COMPANY_ADDRESS},
};

bool HasStringValue(const ZeFTPrjReg::TRegistry& reg, const wchar_t* name) {
    const ZeFTPrjReg::TKey* key = reg.GetCurrentKey();
    const ZeFTPrjReg::TValue* value = key ? key->FindValue(name) : nullptr;
    return value && value->GetType() == ZeFTPrjReg::kStringValue;
}

}  // namespace

bool ZEFTReinfJobSettings::ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                                           ZeFTPrjReg::TAccessRight access) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, access);
    if (!reg || !BeginReadSet(*reg, name))
        return false;
    try {
        // No rule depends on the stored format version yet.
        int storedVersion = 0;
        reg->ReadInteger(L"Version", storedVersion);
        const bool headRead = ReadHead(*reg, kReinfHeadLayout);
        for (const auto& f : kHeadFallbacks) {
            if (!HasStringValue(*reg, TVARIABLES::ValueName(f.variable)))
                *Variables.At(f.variable) = *Variables.At(f.fallback);
        }
        Values values(ZeFTJobSetValues::Pass::Read, reg.get());
        DescribeReinf(values, *this);
        return headRead && !values.Damaged();
    } catch (const ZeFT::EProjectRegistry& error) {
        error.ShowMessage();
        return false;
    }
}

bool ZEFTReinfJobSettings::WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, ZeFTPrjReg::kReadWrite);
    if (!reg || !BeginWriteSet(*reg, name))
        return false;
    Values values(ZeFTJobSetValues::Pass::Write, reg.get());
    values.Note(reg->WriteInteger(L"Version", Version));
    values.Note(WriteHead(*reg, kReinfHeadLayout));
    DescribeReinf(values, *this);
    return !values.WriteFailed();
}

ZEFTString* ZEFTReinfJobSettings::GetVariable(PRN_VARIABLE_TYPES type) {
    return Variables.At(type);  // null outside 0 to 32
}

rmater_steelsymbol ZEFTReinfJobSettings::GetSteelSymb(ZEFTString steelClass) const {
    const auto& list = Mater.ReinfSteelVector;
    const std::size_t count =
        std::min(list.size(), static_cast<std::size_t>(std::max(0, Mater.ReinfSteelSize)));
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i].Class == steelClass)
            return static_cast<rmater_steelsymbol>(list[i].Symbol);
    }
    if (Mater.LongReinfSteelClass == steelClass)
        return static_cast<rmater_steelsymbol>(Mater.LongReinfSteelSymbol);
    if (Mater.TranReinfSteelClass == steelClass)
        return static_cast<rmater_steelsymbol>(Mater.TranReinfSteelSymbol);
    if (Mater.DistReinfSteelClass == steelClass)
        return static_cast<rmater_steelsymbol>(Mater.DistReinfSteelSymbol);
    return RMATER_SYMBOL_0;  // the mesh class has no symbol
}

void ZEFTReinfJobSettings::SetSteelSymbol(rmater_steelsymbol symbol, ZEFTString& text) {
    static const wchar_t* const kTexts[] = {
        L"%0", L"%1", L"%2", L"%3", L"%4", L"HA", L"RL", L"T", L"R", L"#",
        L"K",  L"Ks", L"AD", L"RB", L"DB", L"N",  L"Y",  L"E", L"S",
    };
    const int value = static_cast<int>(symbol);
    text = value >= 0 && value < static_cast<int>(std::size(kTexts)) ? kTexts[value] : L"HA";
}

void ZEFTReinfJobSettings::UpdateSteelVector(const std::vector<ZEFTString>& names) {
    auto& list = Mater.ReinfSteelVector;
    const int lastSymbol = list.empty() ? 0 : list.back().Symbol;
    const auto holds = [&list](const ZEFTString& name) {
        return std::any_of(list.begin(), list.end(),
                           [&name](const RSTEEL& entry) { return entry.Class == name; });
    };
    for (const ZEFTString& name : names) {
        if (holds(name))
            continue;
        RSTEEL entry;
        entry.Class = name;
        entry.Symbol = lastSymbol;
        list.push_back(entry);
    }
    std::erase_if(list, [&names](const RSTEEL& entry) {
        return std::find(names.begin(), names.end(), entry.Class) == names.end();
    });
    Mater.ReinfSteelSize = static_cast<int>(list.size());
}

void ZEFTReinfSteelVectorUpdate(std::vector<ZEFTString>& names) {
    // Nothing is stored here; the caller saves the settings.
    if (ZEFTReinfJobSettings* settings = REINF_JOBSET())
        settings->UpdateSteelVector(names);
}
