#pragma once
// The fixed unit vocabulary of the system: the unit names the preferences offer per quantity
// (metric or imperial, Latin or Cyrillic), the position of a name in its list (its selection),
// the coefficient tables that turn a value in the work units into a value in a selected unit,
// conversions by unit name and the feet-and-inches text of imperial drawings.

#include <corelib/zeftstring.h>

#include <cstdint>

#include "jobsettings/export.h"

// One row of a coefficient table. coeff[k] is the number of units of the k-th unit of the row's
// system (metre, centimetre, millimetre; yard, foot, inch; tonne, kilogram; US ton, pound) that
// make one unit of the row. A table ends with a row whose name is empty.
struct coeff_struct {
    const wchar_t* name;
    double coeff[3];
    bool imperial;        // a unit of the imperial system
    int firstListColumn;  // the column of the first name of the row's unit list
};

namespace ZeftUnitUtl {

// Which names the lists use.
enum UnitLanguage : std::int32_t {
    UNIT_LANGUAGE_LATIN = 0,
    UNIT_LANGUAGE_CYRILLIC = 1,  // any value other than 1 is Latin
};

// Name lists of the given language, metric or imperial by IsMetric(). Each list ends with an
// empty name; the position in it is the selection.
JOBSETTINGS_API const wchar_t* const* GetLengthUnits(UnitLanguage language);
JOBSETTINGS_API const wchar_t* const* GetSurfUnits(UnitLanguage language);
JOBSETTINGS_API const wchar_t* const* GetVolumeUnits(UnitLanguage language);
JOBSETTINGS_API const wchar_t* const* GetMassUnits(UnitLanguage language);

// Position of name in the list of that language; -1 when absent.
JOBSETTINGS_API int GetLengthSel(ZEFTString name, UnitLanguage language);
JOBSETTINGS_API int GetSurfSel(ZEFTString name, UnitLanguage language);
JOBSETTINGS_API int GetVolumeSel(ZEFTString name, UnitLanguage language);
JOBSETTINGS_API int GetMassSel(ZEFTString name, UnitLanguage language);

// Position in the Latin list, else in the Cyrillic list; -1 when absent from both.
JOBSETTINGS_API int GetLengthSel_li(ZEFTString name);
JOBSETTINGS_API int GetSurfSel_li(ZEFTString name);
JOBSETTINGS_API int GetVolumeSel_li(ZEFTString name);
JOBSETTINGS_API int GetMassSel_li(ZEFTString name);

// Whether the host profile of that name has Russian as its interface language (the per-user value
// "ZEFT_LANG" of the profile's "ZEFT_INTERNATIONAL" key holds 70).
JOBSETTINGS_API bool IsRussianProfile(const ZEFTString& profile);

// The coefficient tables, for GetCoeff.
JOBSETTINGS_API const coeff_struct* LengthCoeffs();
JOBSETTINGS_API const coeff_struct* SurfaceCoeffs();
JOBSETTINGS_API const coeff_struct* VolumeCoeffs();
JOBSETTINGS_API const coeff_struct* MassCoeffs();

}  // namespace ZeftUnitUtl

// 1 when the "ZEFT_UNITS" service says the working drawing is metric (or there is none), and
// when the service is not there; 0 for an imperial drawing.
JOBSETTINGS_API int IsMetric();
// 1 when the interface language of the current host profile is Russian.
JOBSETTINGS_API int IsRussian();

// The lists the preferences show: Cyrillic when IsRussian(), metric when IsMetric().
JOBSETTINGS_API const wchar_t* const* GetLengthUnits();
JOBSETTINGS_API const wchar_t* const* GetSurfUnits();
JOBSETTINGS_API const wchar_t* const* GetVolumeUnits();
JOBSETTINGS_API const wchar_t* const* GetMassUnits();
JOBSETTINGS_API const wchar_t* const* GetCurrencyUnits();
JOBSETTINGS_API const wchar_t* const* GetAngleUnits();

// Position of name in the list of the function above; 0 (the first unit) when absent.
JOBSETTINGS_API int GetLengthSel(ZEFTString name);
JOBSETTINGS_API int GetSurfSel(ZEFTString name);
JOBSETTINGS_API int GetVolumeSel(ZEFTString name);
JOBSETTINGS_API int GetMassSel(ZEFTString name);

// Coefficient of the row named unit for the unit at position selection of the list of the
// row's system: value in the selected unit = value in unit times the answer. 1.0 when the table
// has no such row or the selection names no unit of the list.
JOBSETTINGS_API double GetCoeff(const coeff_struct* table, int selection, ZEFTString unit);
// The same for the work units of the discipline in force (formwork's in a formwork context,
// reinforcement's otherwise).
JOBSETTINGS_API double GetCoeff(const coeff_struct* table, int selection);
JOBSETTINGS_API double GetCoeffFromSel(int selection);
JOBSETTINGS_API double GetCoeffFromSel(int selection, ZEFTString unit);
// Work units squared and cubed ("mm2", "mm3").
JOBSETTINGS_API double GetSurfaceCoeffFromSel(int selection);
JOBSETTINGS_API double GetVolumeCoeffFromSel(int selection);
// Masses are held in kilograms (metric) or pounds (imperial).
JOBSETTINGS_API double GetMassCoeffFromSel(int selection);

// Conversions by unit name through the "ZEFT_UNITS" service. False, with result unchanged, when
// the service is not there or a name is unknown.
[[nodiscard]] JOBSETTINGS_API bool ConvertLengthValue(ZEFTString from, ZEFTString to, double value,
                                                      double& result);
[[nodiscard]] JOBSETTINGS_API bool ConvertSurfValue(ZEFTString from, ZEFTString to, double value,
                                                    double& result);
[[nodiscard]] JOBSETTINGS_API bool ConvertVolumeValue(ZEFTString from, ZEFTString to, double value,
                                                      double& result);
[[nodiscard]] JOBSETTINGS_API bool ConvertMassValue(ZEFTString from, ZEFTString to, double value,
                                                    double& result);

// Feet-and-inches text of imperial drawings, through the host's distance formatter and parser.
namespace ZeftUnitImperialUtil {

// True when the working drawing is imperial and its linear unit mode is engineering (3) or
// architectural (4).
JOBSETTINGS_API bool IsImperialUnitModeOn();
// The host's distance text in the drawing's unit mode; precision -1 takes the drawing's. False,
// with text unchanged, when the host refuses the value.
[[nodiscard]] JOBSETTINGS_API bool Numeric2String(double value, ZEFTString& text, int precision);
// False, with value unchanged, when the host cannot read the text.
[[nodiscard]] JOBSETTINGS_API bool String2Numeric(const ZEFTString& text, double& value);
// Imperial text in imperial unit mode, otherwise "%lg".
JOBSETTINGS_API ZEFTString PrtDbl(double value);
// The reverse of PrtDbl; 0.0 for text that is not a number.
JOBSETTINGS_API double GetDbl(ZEFTString text);

}  // namespace ZeftUnitImperialUtil
