#include "jobsettings/formworkjobset.h"

#include <corelib/coreapi.h>
#include <corelib/doubledbscope.h>
#include <corelib/exception.h>

#include <memory>
#include <numbers>
#include <string>

#include "jobsetvalues.h"

using ZeFTJobSetValues::Values;

const int ZEFTFormworkJobSettings::Version = 2;

namespace {

// The optional XPARAM members that a group files besides the common ones.
enum ParExtras : unsigned {
    kNoExtras = 0,
    kSymbolHole = 1,
    kShowAllHoles = 2,
    kPresentationType = 4,
};

struct ParDefaults {
    double scale;
    int symbolHole;
};

ZEFTString Join(const wchar_t* prefix, const wchar_t* member) {
    return ZEFTString((std::wstring(prefix) + L"." + member).c_str());
}

void DescribePar(Values& v, const wchar_t* prefix, XPARAM& p, ParDefaults d, unsigned extras) {
    if (v.Defaults()) {
        p.DrawName = L"";
        p.Scale = d.scale;
        p.Index = L"";
        p.DescrOn = true;
        p.TextStyle = L"Standard";
        p.TextColor = 256;
        p.TextSize = 20.0;
        p.DescrPlace = 1;
        p.Distance = 500.0;
        p.PresentationType = 0;
        p.SymbolHole = d.symbolHole;
        p.ShowAllHoles = false;
        return;
    }
    v.String(Join(prefix, L"DrawName"), p.DrawName);
    v.Float(Join(prefix, L"Scale"), p.Scale);
    v.String(Join(prefix, L"Index"), p.Index);
    v.Bool(Join(prefix, L"DescrOn"), p.DescrOn);
    v.String(Join(prefix, L"TextStyle"), p.TextStyle);
    v.Int(Join(prefix, L"TextColor"), p.TextColor);
    v.Float(Join(prefix, L"TextSize"), p.TextSize);
    v.Int(Join(prefix, L"DescrPlace"), p.DescrPlace);
    v.Float(Join(prefix, L"Distance"), p.Distance);
    if (extras & kSymbolHole)
        v.Int(Join(prefix, L"SymbolHole"), p.SymbolHole);
    if (extras & kShowAllHoles)
        v.Bool(Join(prefix, L"ShowAllHoles"), p.ShowAllHoles);
    if (extras & kPresentationType)
        v.Int(Join(prefix, L"PresentationType"), p.PresentationType);
}

void DescribeOut(Values& v, const wchar_t* prefix, XOUTLINE& o, bool blankOn) {
    if (v.Defaults()) {
        o.VisibLineStylId = QvDbObjectId::kNull;
        o.VisibLineColor = 256;
        o.VisibLineWidth = -1;
        o.BlankLineStylId = QvDbObjectId::kNull;
        o.BlankLineColor = 256;
        o.BlankLineWidth = -1;
        o.VisibOutlineMode = 0;
        o.BlankOutlineMode = 0;
        o.BlankOn = blankOn;
        return;
    }
    v.Note(ZeFTPrjReg::RWXOutlineSturcture(*v.Registry(), v.Reading(), prefix, o));
}

void DescribeSect(Values& v, const wchar_t* prefix, XSECTION& s, long version) {
    if (v.Defaults()) {
        s.EdgeLineStylId = QvDbObjectId::kNull;
        s.EdgeLineColor = 256;
        s.EdgeLineWidth = -1;
        s.EdgeLineMode = 0;
        s.HatchOn = true;
        s.HatchName = L"ANSI33";
        s.HatchColor = 256;
        s.HatchScale = 1.0;
        s.HatchMode = 0;
        return;
    }
    v.Note(ZeFTPrjReg::RWXSectionSturcture(*v.Registry(), v.Reading(), version, prefix, s));
}

void DescribeEnding(Values& v, const wchar_t* prefix, XENDING& e) {
    if (v.Defaults())
        return;  // the structure's own defaults stand
    v.Note(ZeFTPrjReg::RWXEndingStructure(*v.Registry(), v.Reading(), prefix, e));
}

// The formwork record after the head, in stored order: one line per stored value with its
// name, member and default. version is the layout of the set being read (ours when writing).
void DescribeFormwork(Values& v, ZEFTFormworkJobSettings& s, long version) {
    // The cross-section and hole units came later; older sets take the length's.
    auto& u = s.Units;
    v.String(L"Units.WorkUnits", u.WorkUnits, L"m");
    v.String(L"Units.Length", u.Length, L"m");
    v.Fallback(v.String(L"Units.FormworkCrossDim", u.FormworkCrossDim, L"m"), u.FormworkCrossDim,
               u.Length);
    v.Fallback(v.String(L"Units.FormworkHoleDim", u.FormworkHoleDim, L"m"), u.FormworkHoleDim,
               u.Length);
    v.String(L"Units.FormworkVolume", u.FormworkVolume, L"m3");
    v.String(L"Units.FormworkSurface", u.FormworkSurface, L"m2");
    v.String(L"Units.FormworkMass", u.FormworkMass, L"kg");
    v.String(L"Units.FormworkCurrency", u.FormworkCurrency, L"EUR");
    v.String(L"Units.FormworkAngle", u.FormworkAngle, L"deg");
    v.String(L"Units.PrintfLength", u.PrintfLength, L"%.3lf");
    v.Fallback(v.String(L"Units.PrintfFormworkCrossDim", u.PrintfFormworkCrossDim, L"%.3lf"),
               u.PrintfFormworkCrossDim, u.PrintfLength);
    v.Fallback(v.String(L"Units.PrintfFormworkHoleDim", u.PrintfFormworkHoleDim, L"%.3lf"),
               u.PrintfFormworkHoleDim, u.PrintfLength);
    v.String(L"Units.PrintfFormworkVolume", u.PrintfFormworkVolume, L"%.2lf");
    v.String(L"Units.PrintfFormworkSurface", u.PrintfFormworkSurface, L"%.2lf");
    v.String(L"Units.PrintfFormworkMass", u.PrintfFormworkMass, L"%.2lf");
    v.String(L"Units.PrintfFormworkCurrency", u.PrintfFormworkCurrency, L"%.2lf");
    v.String(L"Units.PrintfFormworkAngle", u.PrintfFormworkAngle, L"%.2lf");
    v.Int(L"Units.LengthPrecision", u.LengthPrecision, 3);
    v.Fallback(v.Int(L"Units.FormworkCrossDimPrecision", u.FormworkCrossDimPrecision, 2),
               u.FormworkCrossDimPrecision, u.LengthPrecision);
    v.Fallback(v.Int(L"Units.FormworkHoleDimPrecision", u.FormworkHoleDimPrecision, 2),
               u.FormworkHoleDimPrecision, u.LengthPrecision);
    v.Int(L"Units.FormworkVolumePrecision", u.FormworkVolumePrecision, 3);
    v.Int(L"Units.FormworkSurfacePrecision", u.FormworkSurfacePrecision, 2);
    v.Int(L"Units.FormworkMassPrecision", u.FormworkMassPrecision, 2);
    v.Int(L"Units.FormworkCurrencyPrecision", u.FormworkCurrencyPrecision, 2);
    v.Int(L"Units.FormworkAnglePrecision", u.FormworkAnglePrecision, 2);
    v.Int(L"Units.FormworkLessThanOnePrecision", u.FormworkLessThanOnePrecision, 1);
    v.Int(L"Units.FormworkGreaterThanOnePrecision", u.FormworkGreaterThanOnePrecision, 1);
    v.Int(L"Units.FormworkDescLessThanOnePrecision", u.FormworkDescLessThanOnePrecision, 1);
    v.Int(L"Units.FormworkDescGreaterThanOnePrecision", u.FormworkDescGreaterThanOnePrecision, 1);
    v.Float(L"Units.LengthCoeff", u.LengthCoeff, 1.0);
    v.Fallback(v.Float(L"Units.FormworkCrossDimCoeff", u.FormworkCrossDimCoeff, 1.0),
               u.FormworkCrossDimCoeff, u.LengthCoeff);
    v.Fallback(v.Float(L"Units.FormworkHoleDimCoeff", u.FormworkHoleDimCoeff, 1.0),
               u.FormworkHoleDimCoeff, u.LengthCoeff);
    v.Float(L"Units.FormworkVolumeCoeff", u.FormworkVolumeCoeff, 1.0);
    v.Float(L"Units.FormworkSurfaceCoeff", u.FormworkSurfaceCoeff, 1.0);
    v.Float(L"Units.FormworkMassCoeff", u.FormworkMassCoeff, 1.0);
    v.Float(L"Units.FormworkCurrencyCoeff", u.FormworkCurrencyCoeff, 1.0);
    v.Float(L"Units.FormworkAngleCoeff", u.FormworkAngleCoeff, 180.0 / std::numbers::pi);
    v.String(L"Units.LessThenOne", u.LessThenOne, L"mm");
    v.String(L"Units.GreaterThenOne", u.GreaterThenOne, L"mm");
    v.String(L"Units.DescLessThenOne", u.DescLessThenOne, L"mm");
    v.String(L"Units.DescGreaterThenOne", u.DescGreaterThenOne, L"mm");

    auto& st = s.Styles;
    v.String(L"Styles.ElementDescription", st.ElementDescription, L"Standard");
    v.String(L"Styles.TableElem", st.TableElem, L"Standard");
    v.String(L"Styles.TablePrice", st.TablePrice, L"Standard");
    v.String(L"Styles.TableDeta", st.TableDeta, L"Standard");
    v.String(L"Styles.TableHole", st.TableHole, L"Standard");

    auto& pr = s.Priorities;
    v.Int(L"Priorities.WallPriority", pr.WallPriority, 30);
    v.Int(L"Priorities.ColumnPriority", pr.ColumnPriority, 30);
    v.Int(L"Priorities.BeamPriority", pr.BeamPriority, 30);
    v.Int(L"Priorities.SlabPriority", pr.SlabPriority, 30);
    v.Int(L"Priorities.LintelPriority", pr.LintelPriority, 30);
    v.Int(L"Priorities.SFootPriority", pr.SFootPriority, 30);
    v.Int(L"Priorities.CFootPriority", pr.CFootPriority, 30);
    v.Int(L"Priorities.GBeamPriority", pr.GBeamPriority, 30);
    v.Int(L"Priorities.RFoundPriority", pr.RFoundPriority, 30);
    v.Int(L"Priorities.StairsPriority", pr.StairsPriority, 30);

    auto& de = s.Descs;
    v.String(L"Descs.strWallDesc", de.strWallDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strColumnDesc", de.strColumnDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strBeamDesc", de.strBeamDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strSlabDesc", de.strSlabDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strLintelDesc", de.strLintelDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strSFootDesc", de.strSFootDesc, L"{%El_num}");
    v.String(L"Descs.strCFootDesc", de.strCFootDesc, L"{%El_num}");
    v.String(L"Descs.strGBeamDesc", de.strGBeamDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strRFoundDesc", de.strRFoundDesc, L"{%S_num}_{%El_num}");
    v.String(L"Descs.strStairsDesc", de.strStairsDesc, L"{%S_num}_{%El_num}");
    v.Bool(L"Descs.bNWDFT", de.bNWDFT, true);
    v.Int(L"Descs.nBeginFrom", de.nBeginFrom, 1);
    v.String(L"Descs.strPrefix", de.strPrefix, L"");
    v.Int(L"Descs.eAxisOrder", de.eAxisOrder, 0);
    v.Int(L"Descs.eAxisScanType", de.eAxisScanType, 1);
    v.Int(L"Descs.eElementOrder", de.eElementOrder, 1);
    v.Bool(L"Descs.bFindAndSet", de.bFindAndSet, true);
    v.Bool(L"Descs.bIncludeMaterial", de.bIncludeMaterial, true);
    v.Bool(L"Descs.bInform", de.bInform, true);
    v.Bool(L"Descs.bIncludeRElements", de.bIncludeRElements, true);
    v.Int(L"Descs.nIdenticalMode", de.nIdenticalMode, 0);

    // The members without a default keep what they hold when the defaults are set.
    auto& d = s.Dims;
    v.Id(L"Dims.DimensionalStyleId", d.DimensionalStyleId);
    v.Float(L"Dims.DimLineDistance", d.DimLineDistance, 100.0);
    v.Int(L"Dims.ExtLineLength", d.ExtLineLength, 0);
    v.Int(L"Dims.MidLineLength", d.MidLineLength, 0);
    v.Float(L"Dims.ExtLineFromDimLength", d.ExtLineFromDimLength, 100.0);
    v.Float(L"Dims.ExtLineFromObjLength", d.ExtLineFromObjLength, 100.0);
    v.Float(L"Dims.MidLineFromDimLength", d.MidLineFromDimLength, 100.0);
    v.Float(L"Dims.MidLineFromObjLength", d.MidLineFromObjLength, 100.0);
    v.Int(L"Dims.GroupLineDef", d.GroupLineDef);
    v.Int(L"Dims.GroupLinePts", d.GroupLinePts);
    v.Int(L"Dims.GroupLineConn", d.GroupLineConn);
    v.Int(L"Dims.GroupLineAxis", d.GroupLineAxis);
    v.Int(L"Dims.GroupLineHole", d.GroupLineHole);
    v.String(L"Dims.DescTemplateLine1", d.DescTemplateLine1, L"");
    v.String(L"Dims.DescTemplateLine2", d.DescTemplateLine2, L"");
    v.Int(L"Dims.CutAxis", d.CutAxis);
    v.Int(L"Dims.CutTotal", d.CutTotal);
    v.Int(L"Dims.CutVstrLine", d.CutVstrLine);
    v.Int(L"Dims.CutVstrMLine", d.CutVstrMLine);
    v.Int(L"Dims.CutVstrPolyline", d.CutVstrPolyline);
    v.Int(L"Dims.CutVstrArc", d.CutVstrArc);
    v.Int(L"Dims.CutVstrCircle", d.CutVstrCircle);
    v.Int(L"Dims.CutVstrSpline", d.CutVstrSpline);
    v.Int(L"Dims.CutKordWall", d.CutKordWall);
    v.Int(L"Dims.CutKordColumn", d.CutKordColumn);
    v.Int(L"Dims.CutKordBeam", d.CutKordBeam);
    v.Int(L"Dims.CutKordSlab", d.CutKordSlab);
    v.Int(L"Dims.CutKordFoot", d.CutKordFoot);
    v.Int(L"Dims.CutKordContFoot", d.CutKordContFoot);
    v.Int(L"Dims.CutKordDoor", d.CutKordDoor);
    v.Int(L"Dims.CutKordWindow", d.CutKordWindow);
    v.Int(L"Dims.CutKordLintel", d.CutKordLintel);
    v.Int(L"Dims.CutKordWallHole", d.CutKordWallHole);
    v.Int(L"Dims.CutKordSlabHole", d.CutKordSlabHole);
    v.Int(L"Dims.CutKordAxe", d.CutKordAxe);
    v.Int(L"Dims.CutKordGroundBeam", d.CutKordGroundBeam);
    v.Int(L"Dims.CutKordFoundSlab", d.CutKordFoundSlab);
    v.Int(L"Dims.CutKordStairs", d.CutKordStairs);

    v.Int(L"Trims.Slab", s.Trims.Slab, 0);
    v.Int(L"Trims.SteelEl", s.Trims.SteelEl, 0);

    auto& fo = s.Found;
    v.Int(L"Found.SectionLayout", fo.SectionLayout, 0);
    v.Float(L"Found.SectionOffset", fo.SectionOffset, 10.0);
    DescribePar(v, L"Found.Par", fo.Par, {50.0, 0}, kSymbolHole);
    DescribeOut(v, L"Found.Out", fo.Out, true);
    DescribeSect(v, L"Found.Sect", fo.Sect, version);

    auto& so = s.Stor;
    v.Int(L"Stor.CastType", so.CastType, 0);
    v.Int(L"Stor.CastPosition", so.CastPosition, 0);
    v.Float(L"Stor.CastDepth", so.CastDepth, 300.0);
    v.Int(L"Stor.SectionPlaceType", so.SectionPlaceType, 0);
    v.Float(L"Stor.SectionPlacement", so.SectionPlacement, 300.0);
    v.Bool(L"Stor.SymbolOn", so.SymbolOn, true);
    v.Id(L"Stor.StylId", so.StylId);
    v.Int(L"Stor.LineColor", so.LineColor, 256);
    v.Int(L"Stor.LineWidth", so.LineWidth, -1);
    DescribePar(v, L"Stor.Par", so.Par, {50.0, 0}, kSymbolHole | kShowAllHoles);
    DescribeOut(v, L"Stor.Out", so.Out, true);
    DescribeSect(v, L"Stor.Sect", so.Sect, version);

    auto& se = s.Sect;
    v.Int(L"Sect.Range.RangeType", se.Range.RangeType, 0);
    DescribePar(v, L"Sect.Par", se.Par, {50.0, 1}, kNoExtras);
    DescribeOut(v, L"Sect.Out", se.Out, true);
    DescribeSect(v, L"Sect.Sect", se.Sect, version);
    DescribeEnding(v, L"Sect.Ending", se.Ending);

    auto& el = s.Elev;
    v.Int(L"Elev.Range.RangeType", el.Range.RangeType, 0);
    DescribePar(v, L"Elev.Par", el.Par, {50.0, 1}, kPresentationType);
    DescribeOut(v, L"Elev.Out", el.Out, true);
    DescribeEnding(v, L"Elev.Ending", el.Ending);

    DescribePar(v, L"View.Par", s.View.Par, {200.0, 1}, kNoExtras);
    DescribeOut(v, L"View.Out", s.View.Out, false);

    v.Int(L"Curves.CircleParts", s.Curves.CircleParts, 128);
    v.Int(L"Curves.WallHoles", s.Curves.WallHoles, 0);
}

// Settings read while content is copied from one drawing into another name the linetypes of
// the drawing they came from; they must name the equal linetypes of the drawing they go to.
// Only the drawing-wide line styles are translated; the per-element-kind tables, the endings
// and the dimension style are left as read.
void TranslateLinetypes(ZEFTFormworkJobSettings& s) {
    QvDbDatabase* first = nullptr;
    QvDbDatabase* second = nullptr;
    (void)ZeftDoubleDbScope::getStat(first, second);
    if (first == second)
        return;
    QvDbObjectId* const ids[] = {
        &s.Found.Out.VisibLineStylId, &s.Found.Out.BlankLineStylId,
        &s.Found.Sect.EdgeLineStylId, &s.Stor.StylId,
        &s.Stor.Out.VisibLineStylId,  &s.Stor.Out.BlankLineStylId,
        &s.Stor.Sect.EdgeLineStylId,  &s.Sect.Out.VisibLineStylId,
        &s.Sect.Out.BlankLineStylId,  &s.Sect.Sect.EdgeLineStylId,
        &s.Elev.Out.VisibLineStylId,  &s.Elev.Out.BlankLineStylId,
        &s.View.Out.VisibLineStylId,
    };
    // An id without an equal comes back null rather than pointing into the other drawing.
    for (QvDbObjectId* id : ids) (void)ZeFTCoreAPI::GetEqualLinetypeId(first, *id, second, id);
}

}  // namespace

// --- ZEFTFormworkJobSettings -------------------------------------------------------------------

ZEFTFormworkJobSettings::ZEFTFormworkJobSettings(QvDbDatabase* database)
    : ZEFTJobSettings(database) {
    Load();
}

namespace {

QvDbDatabase* DatabaseOf(QvDbDictionary* dictionary) {
    return dictionary ? dictionary->database() : nullptr;
}

// Gives up the open handed over; loading opens the dictionary again by its id for each step.
QvDbObjectId ReleaseDictionary(QvDbDictionary* dictionary) {
    if (!dictionary)
        return QvDbObjectId::kNull;
    const QvDbObjectId id = dictionary->objectId();
    dictionary->close();
    return id;
}

}  // namespace

ZEFTFormworkJobSettings::ZEFTFormworkJobSettings(QvDbDictionary* dictionary)
    : ZEFTJobSettings(DatabaseOf(dictionary)) {
    Load(ReleaseDictionary(dictionary), ZeFTPrjReg::kReadWrite);
}

// The base part (names, variables, page, header, footer, templates) of the target stays.
ZEFTFormworkJobSettings& ZEFTFormworkJobSettings::operator=(const ZEFTFormworkJobSettings& other) {
    if (this == &other)
        return *this;
    Units = other.Units;
    Styles = other.Styles;
    Priorities = other.Priorities;
    Descs = other.Descs;
    Dims = other.Dims;
    Trims = other.Trims;
    Found = other.Found;
    Stor = other.Stor;
    Sect = other.Sect;
    Elev = other.Elev;
    View = other.View;
    Curves = other.Curves;
    return *this;
}

ZEFTFormworkJobSettings::~ZEFTFormworkJobSettings() = default;

void ZEFTFormworkJobSettings::Initialize() {
    ZeFTJobSetValues::SetHeadDefaults(*this, kFormworkHeadLayout);
    Values defaults(ZeFTJobSetValues::Pass::Defaults, nullptr);
    DescribeFormwork(defaults, *this, Version);
}

bool ZEFTFormworkJobSettings::ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                                              ZeFTPrjReg::TAccessRight access) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, access);
    if (!reg || !BeginReadSet(*reg, name))
        return false;
    try {
        // The layout decides how the section hatch mode is read. A set without a version
        // predates the versioned layouts and is read as layout 1.
        long storedVersion = 1;
        reg->ReadInteger(L"Version", storedVersion);
        const bool headRead = ReadHead(*reg, kFormworkHeadLayout);
        Values values(ZeFTJobSetValues::Pass::Read, reg.get());
        DescribeFormwork(values, *this, storedVersion);
        // Not reached when a registry failure ended the read early.
        TranslateLinetypes(*this);
        return headRead && !values.Damaged();
    } catch (const ZeFT::EProjectRegistry& error) {
        error.ShowMessage();
        return false;
    }
}

bool ZEFTFormworkJobSettings::WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, ZeFTPrjReg::kReadWrite);
    if (!reg || !BeginWriteSet(*reg, name))
        return false;
    Values values(ZeFTJobSetValues::Pass::Write, reg.get());
    values.Note(reg->WriteInteger(L"Version", Version));
    values.Note(WriteHead(*reg, kFormworkHeadLayout));
    DescribeFormwork(values, *this, Version);
    return !values.WriteFailed();
}

ZEFTString* ZEFTFormworkJobSettings::GetVariable(PRN_VARIABLE_TYPES type) {
    if (type < VAR_REPORT_PAGE_NUMBER || type > VAR_COMPANY_LOGO)
        return nullptr;
    return Variables.At(type);
}
