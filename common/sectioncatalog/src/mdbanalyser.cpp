// Sections from profile catalogue records.

#include <sharedmodel/catalogrecords.h>

#include <cmath>
#include <memory>

#include "sectioncatalog/mdbanalyser.h"
#include "sectioncatalog/sectiontext.h"

ZEFTMDBAnalyser::ZEFTMDBAnalyser() = default;

ZEFTMDBAnalyser::ZEFTMDBAnalyser(const ZEFTMDBAnalyser& other)
    : ZEFTPDLAnalyser(other), ZEFTDBProfile() {}

ZEFTMDBAnalyser::~ZEFTMDBAnalyser() = default;

ZEFTMDBAnalyser& ZEFTMDBAnalyser::operator=(const ZEFTMDBAnalyser& other) {
    ZEFTPDLAnalyser::operator=(other);
    return *this;
}

bool ZEFTMDBAnalyser::operator==(const ZEFTMDBAnalyser& other) const {
    return static_cast<const ZEFTPDLAnalyser&>(*this) == static_cast<const ZEFTPDLAnalyser&>(other);
}

bool ZEFTMDBAnalyser::operator!=(const ZEFTMDBAnalyser& other) const {
    return static_cast<const ZEFTSectionAnalyser&>(*this) !=
           static_cast<const ZEFTSectionAnalyser&>(other);
}

int ZEFTMDBAnalyser::setDefinition(const CString& catalogue, const CString& family,
                                   const CString& dims, QvDb::MeasurementValue measurement,
                                   ZEFTDBProfileData* record) {
    if (!setProfileDB(catalogue)) {
        return -1;
    }
    std::unique_ptr<ZEFTDBProfileData> temporary;
    if (record == nullptr) {
        temporary = std::make_unique<ZEFTDBProfileData>();
        record = temporary.get();
    }
    if (!getProfileData(family, dims, record)) {
        return -1;
    }
    const CString target(measurement == QvDb::kMetric ? L"mm" : L"in");
    if (record->script.IsEmpty()) {
        if (record->symbol.IsEmpty()) {
            return 0;
        }
        // A section text that no script was made from is built by the analysis product's
        // own builder, scaled from the text's unit.
        ZEFTKALVOAnalyser text;
        (void)text.attachSection(getCrossSection());
        const double factor = calcCrossFactor(
            CString(ZEFTKALVOAnalyser::getShapeUnits(record->symbol.c_str()).c_str()), target);
        if (!(factor > 0.0) || !std::isfinite(factor)) {
            return -1;
        }
        record->unitFactor = factor;
        return text.setDefinitionByData(*record);
    }
    // Without a known section unit the factors would be 0 and 1/0: the section would collapse.
    COleVariant sectionUnit;
    const CString unit = getDBProperty(L"unit_sect", sectionUnit) && sectionUnit.vt == VT_BSTR
                             ? CString(dao::fromUtf8(sectionUnit.strVal))
                             : CString(L"");
    // The same factors getCrossFactor gives, from one reading of the section unit.
    const double cross = calcCrossFactor(unit, target);
    const double toMillimetres = calcCrossFactor(unit, CString(L"mm"));
    if (!(cross > 0.0) || !(toMillimetres > 0.0) || !std::isfinite(cross) ||
        !std::isfinite(toMillimetres)) {
        return -1;
    }
    record->unitFactor = cross;
    return setDefinitionByData(*record, 1.0 / toMillimetres);
}
