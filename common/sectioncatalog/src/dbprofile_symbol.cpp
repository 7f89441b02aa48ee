// The section text of a profile record turned into its definition script, in the catalogue's
// section unit.

#include <sharedmodel/catalogrecords.h>

#include <string>

#include "sectioncatalog/dbprofile.h"
#include "sectioncatalog/sectionscript.h"

bool ZEFTDBProfile::Kalvo2PDL(ZEFTDBProfileData* record) {
    if (record == nullptr) {
        return false;
    }
    const ZEFTString symbol = record->symbol;
    std::wstring unit;
    COleVariant value;
    const bool hasUnit = getDBProperty(L"unit_sect", value) && value.vt == VT_BSTR;
    if (hasUnit) {
        unit = dao::fromUtf8(value.strVal);
    }
    try {
        return sectioncatalog::sectionTextToScript(symbol.c_str(), hasUnit ? unit.c_str() : nullptr,
                                                   record->script);
    } catch (...) {
        record->script.Empty();
        return false;
    }
}
