#include "jobsettings/steeljobset.h"

#include <corelib/exception.h>

#include <algorithm>
#include <memory>

#include "jobsetvalues.h"

using ZeFTJobSetValues::IndexedName;
using ZeFTJobSetValues::Values;

const int ZEFTSteelJobSettings::Version = 1;

// --- Value records --------------------------------------------------------------------------

SGRADE::SGRADE() = default;
SGRADE::SGRADE(const SGRADE& other) = default;
SGRADE& SGRADE::operator=(const SGRADE& other) = default;
SGRADE::~SGRADE() = default;

SDIAM::SDIAM() = default;
SDIAM::SDIAM(const SDIAM& other) = default;
SDIAM& SDIAM::operator=(const SDIAM& other) = default;
SDIAM::~SDIAM() = default;

namespace {

// The steel record after the head, in stored order: one line per stored value with its name,
// member and default.
void DescribeSteel(Values& v, ZEFTSteelJobSettings& s) {
    auto& g = s.General;
    v.Float(L"General.TolerPartsIdent", g.TolerPartsIdent, 1.0);
    v.Float(L"General.TolerContactWeld", g.TolerContactWeld, 1.0);
    v.Int(L"General.TolerArcDisplay", g.TolerArcDisplay, 128);
    v.Bool(L"General.AutoGroupCreate", g.AutoGroupCreate, false);
    v.Bool(L"General.AutoUpdateConnections", g.AutoUpdateConnections, false);
    v.Bool(L"General.LoosePartsAssemblies", g.LoosePartsAssemblies, false);
    v.Int(L"General.AssembliesNomenclature", g.AssembliesNomenclature, 0);
    v.String(L"General.AssembliesText", g.AssembliesText, L"");

    auto& m = s.Material;
    v.String(L"Material.DefaultMatProfiles", m.DefaultMatProfiles, L"Standard");
    v.String(L"Material.DefaultMatPlates", m.DefaultMatPlates, L"Standard");
    v.String(L"Material.DefaultMatBolts", m.DefaultMatBolts, L"Standard");
    v.String(L"Material.DefaultMatUser", m.DefaultMatUser, L"Standard");
    v.List(L"Material.SurfaceFinishingSize", m.SurfaceFinishingSize, m.SurfaceFinishingVector,
           [](Values& lv, int i, ZEFTString& name) {
               lv.String(IndexedName(L"Material.SurfaceFinishingVector", i), name);
           });
    v.Int(L"Material.SurfaceFinishingDefault", m.SurfaceFinishingDefault, 0);

    v.String(L"Profiles.ProfDatabase", s.Profiles.ProfDatabase, L"KDAT");

    auto& st = s.Styles;
    v.String(L"Styles.DimensParts", st.DimensParts, L"Standard");
    v.String(L"Styles.DimensAssemblies", st.DimensAssemblies, L"Standard");
    v.String(L"Styles.DimensGroups", st.DimensGroups, L"Standard");
    v.String(L"Styles.TableMaterials", st.TableMaterials, L"Standard");
    v.String(L"Styles.TableAssemblies", st.TableAssemblies, L"Standard");
    v.String(L"Styles.TableBolts", st.TableBolts, L"Standard");
    v.String(L"Styles.TableAssem", st.TableAssem, L"Standard");
    v.String(L"Styles.TableCuts", st.TableCuts, L"Standard");
    v.String(L"Styles.TablePlate", st.TablePlate, L"Standard");
    v.String(L"Styles.TableProfile", st.TableProfile, L"Standard");
    v.String(L"Styles.TableBoltAssign", st.TableBoltAssign, L"Standard");
    v.String(L"Styles.TableUserObj", st.TableUserObj, L"Standard");
    v.String(L"Styles.TableSumProf", st.TableSumProf, L"Standard");
    v.String(L"Styles.TableMarks", st.TableMarks, L"Standard");
    v.String(L"Styles.DescrParts", st.DescrParts, L"Standard");
    v.String(L"Styles.DescrAssemblies", st.DescrAssemblies, L"Standard");
    v.String(L"Styles.DescrBolts", st.DescrBolts, L"Standard");
    v.String(L"Styles.DescrElevation", st.DescrElevation, L"Standard");
    v.String(L"Styles.DescrWorkframes", st.DescrWorkframes, L"Standard");
    v.String(L"Styles.DescrWelding", st.DescrWelding, L"Standard");

    // The bolt and weld colours came later than the general ones and take them when missing.
    auto& w = s.Welding;
    v.Int(L"Welding.WeldType", w.WeldType, 0);
    v.Int(L"Welding.BoltType", w.BoltType, 0);
    v.Bool(L"Welding.EdgePreparation", w.EdgePreparation, false);
    v.Int(L"Welding.WeldScheme", w.WeldScheme, 0);
    v.Int(L"Welding.WorkColor", w.WorkColor, 256);
    v.Int(L"Welding.SiteColor", w.SiteColor, 256);
    v.Int(L"Welding.OutOfDateColor", w.OutOfDateColor, 256);
    v.Fallback(v.Int(L"Welding.BoltWorkColor", w.BoltWorkColor, 256), w.BoltWorkColor, w.WorkColor);
    v.Fallback(v.Int(L"Welding.BoltSiteColor", w.BoltSiteColor, 256), w.BoltSiteColor, w.SiteColor);
    v.Fallback(v.Int(L"Welding.BoltOutOfDateColor", w.BoltOutOfDateColor, 256),
               w.BoltOutOfDateColor, w.OutOfDateColor);
    v.Int(L"Welding.BoltTypeBy", w.BoltTypeBy, 0);
    v.List(L"Welding.BoltColorGradeSize", w.BoltColorGradeSize, w.BoltColorGrade,
           [](Values& lv, int i, SGRADE& e) {
               lv.String(IndexedName(L"Welding.BoltColorGrade", i, L"Grade"), e.Grade);
               lv.Int(IndexedName(L"Welding.BoltColorGrade", i, L"Color"), e.Color);
           });
    v.List(L"Welding.BoltColorDiamSize", w.BoltColorDiamSize, w.BoltColorDiam,
           [](Values& lv, int i, SDIAM& e) {
               lv.Float(IndexedName(L"Welding.BoltColorDiam", i, L"Diam"), e.Diam);
               lv.Int(IndexedName(L"Welding.BoltColorDiam", i, L"Color"), e.Color);
           });
    v.Fallback(v.Int(L"Welding.WeldWorkColor", w.WeldWorkColor, 256), w.WeldWorkColor, w.WorkColor);
    v.Fallback(v.Int(L"Welding.WeldSiteColor", w.WeldSiteColor, 256), w.WeldSiteColor, w.SiteColor);
    v.Fallback(v.Int(L"Welding.WeldOutOfDateColor", w.WeldOutOfDateColor, 256),
               w.WeldOutOfDateColor, w.OutOfDateColor);
    v.Float(L"Welding.BoltRoundup", w.BoltRoundup, 5.0);
    v.String(L"Welding.BoltStandard", w.BoltStandard, L"");

    v.Int(L"Parts.Fit2Object", s.Parts.Fit2Object, 0);

    auto& p = s.Printouts;
    v.String(L"Printouts.TemplateSingleParts", p.TemplateSingleParts, L"Standard");
    v.String(L"Printouts.TemplateAssemblies", p.TemplateAssemblies, L"Standard");
    v.String(L"Printouts.TemplateGroups", p.TemplateGroups, L"Standard");
    v.Bool(L"Printouts.Frame", p.Frame, true);
    v.Int(L"Printouts.Linetype", p.Linetype, 0);
    v.Bool(L"Printouts.InsertTable", p.InsertTable, true);
    v.String(L"Printouts.BlockName", p.BlockName, L"Standard");
    v.Float(L"Printouts.MarginTop", p.MarginTop, 1.0);
    v.Float(L"Printouts.MarginRight", p.MarginRight, 1.0);
    v.Float(L"Printouts.MarginBottom", p.MarginBottom, 1.0);
    v.Float(L"Printouts.MarginLeft", p.MarginLeft, 1.0);

    v.String(L"Norm.StructuralStd", s.Norm.StructuralStd, L"EC3");
    v.String(L"Norm.DrawingStd", s.Norm.DrawingStd, L"ISO-129");

    auto& pr = s.Project;
    v.String(L"Project.Office", pr.Office, L"");
    v.String(L"Project.Investor", pr.Investor, L"");
    v.String(L"Project.ProjectName", pr.ProjectName, L"");
    v.String(L"Project.ProjectNo", pr.ProjectNo, L"");
    v.String(L"Project.Address", pr.Address, L"");
    v.String(L"Project.Designer", pr.Designer, L"");
    v.String(L"Project.Revision", pr.Revision, L"");
    v.String(L"Project.Verified", pr.Verified, L"");
    v.String(L"Project.Date", pr.Date, L"");
    v.String(L"Project.Note", pr.Note, L"");

    auto& in = s.AppSett.INTERNATIONAL;
    v.Int(L"AppSett.INTERNATIONAL.PAR_LANG", in.PAR_LANG, 33);
    v.String(L"AppSett.INTERNATIONAL.PAR_STRUCT", in.PAR_STRUCT, L"EC3");
    v.String(L"AppSett.INTERNATIONAL.PAR_DRAW", in.PAR_DRAW, L"ISO-129");

    auto& d = s.AppSett.DISPLAY;
    v.Bool(L"AppSett.DISPLAY.PAR_FRAME", d.PAR_FRAME, true);
    v.Bool(L"AppSett.DISPLAY.PAR_MATCH", d.PAR_MATCH, false);
    v.Bool(L"AppSett.DISPLAY.PAR_CONNECT", d.PAR_CONNECT, false);
    v.Bool(L"AppSett.DISPLAY.PAR_BOLTS", d.PAR_BOLTS, true);
    v.Bool(L"AppSett.DISPLAY.PAR_WELDS", d.PAR_WELDS, true);
    v.Float(L"AppSett.DISPLAY.PAR_FRONT", d.PAR_FRONT, 1.0);
    v.Float(L"AppSett.DISPLAY.PAR_BEHIND", d.PAR_BEHIND, 1.0);
    v.Int(L"AppSett.DISPLAY.PAR_COURVE", d.PAR_COURVE, 1);
    v.Int(L"AppSett.DISPLAY.PAR_COLMACH", d.PAR_COLMACH, 6);
    v.Bool(L"AppSett.DISPLAY.PAR_ACCELER", d.PAR_ACCELER, false);
    v.Bool(L"AppSett.DISPLAY.PAR_MARKSHOW", d.PAR_MARKSHOW, false);
    v.Int(L"AppSett.DISPLAY.PAR_MARKREL", d.PAR_MARKREL, 0);
    v.Float(L"AppSett.DISPLAY.PAR_MARKSIZE", d.PAR_MARKSIZE, 5.0);
    v.Bool(L"AppSett.DISPLAY.PAR_SYMB", d.PAR_SYMB, false);
    v.Bool(L"AppSett.DISPLAY.PAR_SYMBGR", d.PAR_SYMBGR, false);
    v.Bool(L"AppSett.DISPLAY.PAR_SCHEMESYMB", d.PAR_SCHEMESYMB, false);

    auto& pf = s.AppSett.PROFILES;
    v.Int(L"AppSett.PROFILES.PAR_DISP", pf.PAR_DISP, 2);
    v.Bool(L"AppSett.PROFILES.PAR_LOC", pf.PAR_LOC, false);
    v.Bool(L"AppSett.PROFILES.PAR_BOUND", pf.PAR_BOUND, false);
    v.Bool(L"AppSett.PROFILES.PAR_CENTER", pf.PAR_CENTER, false);
    v.Bool(L"AppSett.PROFILES.PAR_INSERT", pf.PAR_INSERT, false);

    auto& pl = s.AppSett.PLATES;
    v.Bool(L"AppSett.PLATES.PAR_LOC", pl.PAR_LOC, false);
    v.Bool(L"AppSett.PLATES.PAR_BOUND", pl.PAR_BOUND, false);
    v.Bool(L"AppSett.PLATES.PAR_MIDDLE", pl.PAR_MIDDLE, false);
    v.Bool(L"AppSett.PLATES.PAR_INSERT", pl.PAR_INSERT, false);

    auto& fr = s.AppSett.FRAMES;
    v.String(L"AppSett.FRAMES.PAR_LINE", fr.PAR_LINE, L"Standard");
    v.Bool(L"AppSett.FRAMES.PAR_LABEL", fr.PAR_LABEL, true);
    v.Int(L"AppSett.FRAMES.PAR_SHAPE", fr.PAR_SHAPE, 0);
    v.String(L"AppSett.FRAMES.PAR_TEXTSTYLE", fr.PAR_TEXTSTYLE, L"Standard");
    v.Bool(L"AppSett.FRAMES.PAR_UCS", fr.PAR_UCS, false);

    auto& c = s.AppSett.CONNECT;
    v.Float(L"AppSett.CONNECT.PAR_SPHERESIZE", c.PAR_SPHERESIZE, 20.0);
    v.Int(L"AppSett.CONNECT.PAR_SPHEREMOD", c.PAR_SPHEREMOD, 0);
    v.Bool(L"AppSett.CONNECT.PAR_COORD", c.PAR_COORD, false);
    v.Float(L"AppSett.CONNECT.PAR_EWSIZE", c.PAR_EWSIZE, 20.0);
    v.Int(L"AppSett.CONNECT.PAR_EWMOD", c.PAR_EWMOD, 0);
    v.Int(L"AppSett.CONNECT.PAR_EWCOLOR", c.PAR_EWCOLOR, 0);
    v.Float(L"AppSett.CONNECT.PAR_GRSIZE", c.PAR_GRSIZE, 20.0);
    v.Int(L"AppSett.CONNECT.PAR_GRMOD", c.PAR_GRMOD, 0);
    v.Int(L"AppSett.CONNECT.PAR_GRCOLOR", c.PAR_GRCOLOR, 0);
    v.Float(L"AppSett.CONNECT.PAR_SCHEMESIZE", c.PAR_SCHEMESIZE, 20.0);
    v.Int(L"AppSett.CONNECT.PAR_SCHEMEMOD", c.PAR_SCHEMEMOD, 0);
    v.Int(L"AppSett.CONNECT.PAR_SCHEMECOLOR", c.PAR_SCHEMECOLOR, 0);

    v.Int(L"AppSett.BOLTWELD.PAR_BOLTDISP", s.AppSett.BOLTWELD.PAR_BOLTDISP, 0);
    v.Int(L"AppSett.BOLTWELD.PAR_WELDDISP", s.AppSett.BOLTWELD.PAR_WELDDISP, 1);

    v.Bool(L"AppSett.ENVIRONMENT.PAR_INSPECTOR", s.AppSett.ENVIRONMENT.PAR_INSPECTOR, true);
    v.Bool(L"AppSett.ENVIRONMENT.PAR_DIALOG", s.AppSett.ENVIRONMENT.PAR_DIALOG, true);
}

}  // namespace

// --- ZEFTSteelJobSettings --------------------------------------------------------------------

ZEFTSteelJobSettings::ZEFTSteelJobSettings(QvDbDatabase* database) : ZEFTJobSettings(database) {
    Load();
}

ZEFTSteelJobSettings::ZEFTSteelJobSettings(const ZEFTSteelJobSettings& other) = default;
ZEFTSteelJobSettings& ZEFTSteelJobSettings::operator=(const ZEFTSteelJobSettings& other) = default;
ZEFTSteelJobSettings::~ZEFTSteelJobSettings() = default;

void ZEFTSteelJobSettings::Initialize() {
    ZeFTJobSetValues::SetHeadDefaults(*this, kSteelHeadLayout);
    Values defaults(ZeFTJobSetValues::Pass::Defaults, nullptr);
    DescribeSteel(defaults, *this);

    static const wchar_t* const kUnitNames[3] = {L"mm", L"mm", L"deg"};
    static const wchar_t* const kUnitFormats[3] = {L"%.5lf", L"%.5lf", L"%d"};
    static const int kUnitPrecisions[3] = {5, 5, 1};
    for (int i = 0; i < 3; ++i) {
        Units.Name[i] = kUnitNames[i];
        Units.Printf[i] = kUnitFormats[i];
        Units.Precision[i] = kUnitPrecisions[i];
        Units.Coeff[i] = 1.0;
    }
}

bool ZEFTSteelJobSettings::ReadJobSettings(ZEFTString name, QvDbDictionary* dictionary,
                                           ZeFTPrjReg::TAccessRight access) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, access);
    if (!reg || !BeginReadSet(*reg, name))
        return false;
    try {
        // No rule depends on the stored format version yet.
        int storedVersion = 0;
        reg->ReadInteger(L"Version", storedVersion);
        const bool headRead = ReadHead(*reg, kSteelHeadLayout);
        Values values(ZeFTJobSetValues::Pass::Read, reg.get());
        DescribeSteel(values, *this);
        return headRead && !values.Damaged();
    } catch (const ZeFT::EProjectRegistry& error) {
        error.ShowMessage();
        return false;
    }
}

bool ZEFTSteelJobSettings::WriteJobSettings(ZEFTString name, QvDbDictionary* dictionary) {
    std::unique_ptr<ZeFTPrjReg::TRegistry> reg = OpenRegistry(dictionary, ZeFTPrjReg::kReadWrite);
    if (!reg || !BeginWriteSet(*reg, name))
        return false;
    Values values(ZeFTJobSetValues::Pass::Write, reg.get());
    values.Note(reg->WriteInteger(L"Version", Version));
    values.Note(WriteHead(*reg, kSteelHeadLayout));
    DescribeSteel(values, *this);
    return !values.WriteFailed();
}

ZEFTString* ZEFTSteelJobSettings::GetVariable(PRN_VARIABLE_TYPES type) {
    if (type < VAR_REPORT_PAGE_NUMBER || type > VAR_COMPANY_LOGO)
        return nullptr;
    return Variables.At(type);
}

namespace {

// Project fields and the print variables they are exchanged with; the note takes no part.
struct ProjectVariable {
    ZEFTString SPROJECT::*field;
    PRN_VARIABLE_TYPES variable;
};
const ProjectVariable kProjectVariables[] = {
    {&SPROJECT::Office, VAR_COMPANY_NAME},       {&SPROJECT::Investor, VAR_USER_NAME},
    {&SPROJECT::ProjectName, VAR_PROJECT_NAME},  {&SPROJECT::ProjectNo, VAR_PROJECT_VERSION},
    {&SPROJECT::Address, VAR_COMPANY_ADDRESS},   {&SPROJECT::Designer, VAR_USER_ADDRESS},
    {&SPROJECT::Revision, VAR_PROJECT_MODIFIED}, {&SPROJECT::Verified, VAR_PROJECT_CREATED},
    {&SPROJECT::Date, VAR_REPORT_DATE},
};

}  // namespace

void ZEFTSteelJobSettings::TVARIABLES_2_SPROJECT() {
    for (const ProjectVariable& pv : kProjectVariables)
        Project.*pv.field = *Variables.At(pv.variable);
}

void ZEFTSteelJobSettings::SPROJECT_2_TVARIABLES() {
    for (const ProjectVariable& pv : kProjectVariables)
        *Variables.At(pv.variable) = Project.*pv.field;
}

int ZEFTSteelJobSettings::GetBoltColorByGrade(ZEFTString grade) const {
    const auto& list = Welding.BoltColorGrade;
    const std::size_t count =
        std::min(list.size(), static_cast<std::size_t>(std::max(0, Welding.BoltColorGradeSize)));
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i].Grade == grade)
            return list[i].Color;
    }
    return 256;
}

int ZEFTSteelJobSettings::GetBoltColorByDiameter(double diameter) const {
    const auto& list = Welding.BoltColorDiam;
    const std::size_t count =
        std::min(list.size(), static_cast<std::size_t>(std::max(0, Welding.BoltColorDiamSize)));
    for (std::size_t i = 0; i < count; ++i) {
        // Diameters are catalogue values and match exactly.
        if (list[i].Diam == diameter)
            return list[i].Color;
    }
    return 256;
}
