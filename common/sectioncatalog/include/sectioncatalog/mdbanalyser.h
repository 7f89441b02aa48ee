#pragma once
// ZEFTMDBAnalyser: a profile named by catalogue, family and dimension text, built into the
// attached cross-section in the drawing's unit, from the definition script of its record.

#include <sectionshapes/pdl.h>

#include "sectioncatalog/dbprofile.h"

class SECTIONCATALOG_API ZEFTMDBAnalyser : public ZEFTPDLAnalyser, public ZEFTDBProfile {
  public:
    ZEFTMDBAnalyser();
    // The catalogue part starts closed; the definition part is copied as operator= does.
    ZEFTMDBAnalyser(const ZEFTMDBAnalyser& other);
    ~ZEFTMDBAnalyser();
    // Assigns the definition part; the open catalogue stays.
    ZEFTMDBAnalyser& operator=(const ZEFTMDBAnalyser& other);
    bool operator==(const ZEFTMDBAnalyser& other) const;
    bool operator!=(const ZEFTMDBAnalyser& other) const;

    // -1 when the catalogue, the profile or the catalogue's section unit cannot be read (the
    // cross-section is then untouched); otherwise the result of the builder that ran, 0 for
    // success. The record, when given, receives the profile and its cross factor.
    int setDefinition(const CString& catalogue, const CString& family, const CString& dims,
                      QvDb::MeasurementValue measurement, ZEFTDBProfileData* record = nullptr);
};
