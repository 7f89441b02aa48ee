#pragma once
// Fastener catalogues: bolts, nuts, washers, clamping ranges and the standards database that
// pairs them. Every accessor only reads. Lengths come back in the catalogue's own unit, with a
// cross factor to the unit the caller asked for. Numbers a query selects by are bound values
// holding the number rounded to six decimals, so a value matches only as the catalogue holds it.

#include <qvhost/qvarray.h>
#include <sharedmodel/catalogrecords.h>

#include "sectioncatalog/dbbase.h"

using ZEFTDoubleList = QvArray<double, QvArrayMemCopyReallocator<double>>;
using ZEFTIntList = QvArray<int, QvArrayMemCopyReallocator<int>>;

class SECTIONCATALOG_API ZEFTDBBolt : public ZEFTDBBaseData {
  public:
    ZEFTDBBolt();
    ~ZEFTDBBolt();

    // Opens "Bolts_" + name, checks its tables and reads its unit.
    [[nodiscard]] bool setBoltDB(const CString& name);
    [[nodiscard]] QvDb::MeasurementValue units() const { return measurement; }
    // The usable bolt catalogues of the standards database; the filter is not used.
    [[nodiscard]] bool getBoltDBList(CStringArray& list, const wchar_t* filter = nullptr);
    [[nodiscard]] bool getBoltDiameterList(ZEFTDoubleList& list);
    [[nodiscard]] bool getBoltLengthList(double diameter, ZEFTDoubleList& list);
    // With a null record: whether such a bolt exists.
    [[nodiscard]] bool getBoltData(double diameter, double length, QvDb::MeasurementValue units,
                                   ZEFTDBBoltData* data);
    // Appends the bolts of the diameter, or every bolt for a negative one.
    [[nodiscard]] bool getWholeBoltData(
        QvArray<ZEFTDBBoltData, QvArrayObjectCopyReallocator<ZEFTDBBoltData>>& list,
        QvDb::MeasurementValue units, double diameter);
    [[nodiscard]] double getCrossFactor(QvDb::MeasurementValue units) const;

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    eVersion CheckDBFormat(CDaoDatabase& db);
};

class SECTIONCATALOG_API ZEFTDBNut : public ZEFTDBBaseData {
  public:
    ZEFTDBNut();
    ~ZEFTDBNut();

    [[nodiscard]] bool setNutDB(const CString& name);
    [[nodiscard]] QvDb::MeasurementValue units() const { return measurement; }
    [[nodiscard]] bool getNutDBList(CStringArray& list, const wchar_t* filter = nullptr);
    [[nodiscard]] bool getNutDiameterList(ZEFTDoubleList& list);
    [[nodiscard]] bool getNutThickList(double diameter, ZEFTDoubleList& list);
    // Appends every nut.
    [[nodiscard]] bool getWholeNutData(
        QvArray<ZEFTDBNutData, QvArrayObjectCopyReallocator<ZEFTDBNutData>>& list,
        QvDb::MeasurementValue units);
    [[nodiscard]] double getCrossFactor(QvDb::MeasurementValue units) const;

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    eVersion CheckDBFormat(CDaoDatabase& db);
};

class SECTIONCATALOG_API ZEFTDBWasher : public ZEFTDBBaseData {
  public:
    ZEFTDBWasher();
    ~ZEFTDBWasher();

    [[nodiscard]] bool setWasherDB(const CString& name);
    [[nodiscard]] QvDb::MeasurementValue units() const { return measurement; }
    [[nodiscard]] bool getWasherDBList(CStringArray& list, const wchar_t* filter = nullptr);
    [[nodiscard]] bool getWasherDiameterList(ZEFTDoubleList& list);
    [[nodiscard]] bool getWasherThickList(double diameter, ZEFTDoubleList& list);
    [[nodiscard]] bool getWholeWasherData(
        QvArray<ZEFTDBWasherData, QvArrayObjectCopyReallocator<ZEFTDBWasherData>>& list,
        QvDb::MeasurementValue units);
    [[nodiscard]] double getCrossFactor(QvDb::MeasurementValue units) const;

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    eVersion CheckDBFormat(CDaoDatabase& db);
};

class SECTIONCATALOG_API ZEFTDBClampingRange : public ZEFTDBBaseData {
  public:
    ZEFTDBClampingRange();
    ~ZEFTDBClampingRange();

    // Opens "cr_" + name, checks it and reads its unit.
    [[nodiscard]] bool setClampingRangeDB(const CString& name);
    [[nodiscard]] QvDb::MeasurementValue units() const { return measurement; }
    // The usable clamping-range catalogues (optionally only the comma-separated names of the
    // filter); the catalogue open before is open again afterwards, with its own unit.
    [[nodiscard]] bool getClampingRangeDBList(CStringArray& list, const wchar_t* filter = nullptr);
    [[nodiscard]] bool getClampingRangeDiameterList(ZEFTDoubleList& list);
    [[nodiscard]] bool getClampingRangeWasherNumList(double diameter, ZEFTIntList& list);
    // Appends every row, ordered by diameter, washer count and range.
    [[nodiscard]] bool getWholeClampingRangeData(
        QvArray<ZEFTDBClampingRangeData, QvArrayMemCopyReallocator<ZEFTDBClampingRangeData>>& list,
        QvDb::MeasurementValue units);
    [[nodiscard]] double getCrossFactor(QvDb::MeasurementValue units) const;

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    eVersion CheckDBFormat(CDaoDatabase& db);
};

class SECTIONCATALOG_API ZEFTDBBoltStandards : public ZEFTDBBaseData {
  public:
    // Opens the standards database "BoltsNutsWashers"; when that fails every operation answers
    // false.
    ZEFTDBBoltStandards();
    ~ZEFTDBBoltStandards();

    [[nodiscard]] bool getBoltStandardsList(CStringArray& list);
    [[nodiscard]] bool getNutStandardsList(CStringArray& list);
    [[nodiscard]] bool getWasherStandardsList(CStringArray& list);
    // The nut, washer and clamping-range catalogues of a bolt catalogue (an unusable clamping
    // range gives an empty name and still true).
    [[nodiscard]] bool getStandardsByBolt(const CString& bolt, CString& nut, CString& washer,
                                          CString& clampingRange);

    // The standards accessor is made by the fastener accessors with their own folders.
    void copyFolders(ZEFTDBBaseData& from);

  private:
    enum eVersion { kUnknown = -1, kCurrent = 1 };
    [[nodiscard]] bool setBoltStandardsDB(const CString& name);
    eVersion CheckDBFormat(CDaoDatabase& db);
    [[nodiscard]] static bool trimNameByMask(const CString& mask, CString& name);
    template <class Accessor>
    bool standardsList(const char* column, const wchar_t* mask, CStringArray& list,
                       bool (Accessor::*open)(const CString&));
};
