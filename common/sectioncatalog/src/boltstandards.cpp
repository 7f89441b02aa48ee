// Clamping-range catalogues and the standards database pairing bolt, nut, washer and
// clamping-range catalogues.

#include <string>
#include <vector>

#include "catalogfields.h"
#include "sectioncatalog/boltdb.h"

using sectioncatalog::cstring;
using sectioncatalog::fromUtf8;
using sectioncatalog::sixDecimals;
using sectioncatalog::takeDouble;
using sectioncatalog::takeLong;
using sectioncatalog::upper;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace sectioncatalog {
double fastenerCrossFactor(QvDb::MeasurementValue catalogue, QvDb::MeasurementValue wanted);
bool readDoubleList(CDaoDatabase& db, const char* sql, const std::vector<COleVariant>& params,
                    const char* column, bool positionFirst, ZEFTDoubleList& list);
}  // namespace sectioncatalog

// ---- clamping ranges ----

ZEFTDBClampingRange::ZEFTDBClampingRange() : ZEFTDBBaseData(CFG_DATA_BOLTS) {}
ZEFTDBClampingRange::~ZEFTDBClampingRange() = default;

ZEFTDBClampingRange::eVersion ZEFTDBClampingRange::CheckDBFormat(CDaoDatabase& db) {
    return db.IsOpen() && isTableExist(db, L"GripLength") ? kCurrent : kUnknown;
}

bool ZEFTDBClampingRange::setClampingRangeDB(const CString& name) {
    return openNamedDB(L"cr_", name) &&
           keepDBOfFormat(CheckDBFormat(database) == kCurrent, "GripLength", "Diameter");
}

bool ZEFTDBClampingRange::getClampingRangeDBList(CStringArray& list, const wchar_t* filter) {
    try {
        if (!getDBList(L"cr_*", list, filter)) {
            return false;
        }
        const CString previous = getFullDBName();
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
            if (!setClampingRangeDB(list.GetAt(i))) {
                list.RemoveAt(i);
            }
        }
        if (!previous.IsEmpty()) {
            // The catalogue open before, with its own unit again (not the last one tested).
            measurement = QvDb::kMetric;
            if (openDatabase(database, previous, true, false)) {
                measurement = sectioncatalog::readCatalogueUnit(database, "GripLength", "Diameter");
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBClampingRange::getClampingRangeDiameterList(ZEFTDoubleList& list) {
    return sectioncatalog::readDoubleList(
        database, "SELECT DISTINCT Diameter FROM GripLength ORDER BY Diameter", {}, "Diameter",
        true, list);
}

bool ZEFTDBClampingRange::getClampingRangeWasherNumList(double diameter, ZEFTIntList& list) {
    list.setLogicalLength(0);
    if (!database.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot,
                "SELECT DISTINCT WasherNum FROM GripLength WHERE (((Diameter)=?)) ORDER BY "
                "WasherNum;",
                {COleVariant(sixDecimals(diameter))});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue("WasherNum");
            if (v.vt == VT_I4) {
                list.append(static_cast<int>(v.lVal));
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBClampingRange::getWholeClampingRangeData(
    QvArray<ZEFTDBClampingRangeData, QvArrayMemCopyReallocator<ZEFTDBClampingRangeData>>& list,
    QvDb::MeasurementValue units) {
    if (!database.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot,
                "SELECT Id,Diameter,WasherNum,RangeLower,RangeUpper,ShankLength,ThreadLength "
                "FROM GripLength ORDER BY Diameter, WasherNum, RangeLower, RangeUpper;");
        rs.MoveFirst();
        const double factor = getCrossFactor(units);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ZEFTDBClampingRangeData data;
            takeLong(rs, "Id", data.id);
            takeDouble(rs, "Diameter", data.diameter);
            takeLong(rs, "WasherNum", data.washerCount);
            takeDouble(rs, "RangeLower", data.lowerLimit);
            takeDouble(rs, "RangeUpper", data.upperLimit);
            takeDouble(rs, "ShankLength", data.shankLength);
            takeDouble(rs, "ThreadLength", data.threadLength);
            data.unitFactor = factor;
            list.append(data);
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

double ZEFTDBClampingRange::getCrossFactor(QvDb::MeasurementValue units) const {
    return sectioncatalog::fastenerCrossFactor(measurement, units);
}

// ---- the standards database ----

namespace {
const wchar_t* const kStandardsName = L"BoltsNutsWashers";
}

ZEFTDBBoltStandards::ZEFTDBBoltStandards() : ZEFTDBBaseData(CFG_DATA_BOLTS) {
    (void)setBoltStandardsDB(kStandardsName);
}

ZEFTDBBoltStandards::~ZEFTDBBoltStandards() = default;

void ZEFTDBBoltStandards::copyFolders(ZEFTDBBaseData& from) {
    appPath = from.getDBPath(true);
    dbPath = from.getDBPath(false);
    (void)setDB(L"");
    (void)setBoltStandardsDB(kStandardsName);
}

ZEFTDBBoltStandards::eVersion ZEFTDBBoltStandards::CheckDBFormat(CDaoDatabase& db) {
    return db.IsOpen() && isTableExist(db, L"Bolts") ? kCurrent : kUnknown;
}

bool ZEFTDBBoltStandards::setBoltStandardsDB(const CString& name) {
    try {
        if (!setDB(name)) {
            return false;
        }
        if (CheckDBFormat(database) != kCurrent) {
            database.Close();
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBoltStandards::trimNameByMask(const CString& mask, CString& name) {
    const std::wstring maskText = wide(mask);
    std::wstring text = wide(name);
    if (maskText.empty() || text.size() < maskText.size()) {
        return false;
    }
    const std::wstring pattern = upper(maskText + L".MDB");
    const std::size_t star = pattern.find(L'*');
    if (star == std::wstring::npos) {
        return false;
    }
    const std::wstring tail = pattern.substr(star + 1);
    text = upper(text);
    const std::size_t at = text.find(tail);
    if (at != std::wstring::npos && !tail.empty()) {
        text.erase(at, tail.size());
    }
    text.erase(0, std::min(star, text.size()));
    name = cstring(text);
    return true;
}

template <class Accessor>
bool ZEFTDBBoltStandards::standardsList(const char* column, const wchar_t* mask, CStringArray& list,
                                        bool (Accessor::*open)(const CString&)) {
    list.RemoveAll();
    if (!database.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, std::string("SELECT DISTINCT ") + column + " FROM Bolts");
        rs.MoveFirst();
        Accessor probe;
        probe.getDBPath(true) = appPath;
        probe.getDBPath(false) = dbPath;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue(column);
            if (v.vt != VT_BSTR) {
                break;
            }
            CString name = cstring(fromUtf8(v.strVal));
            if (trimNameByMask(mask, name) && (probe.*open)(name)) {
                list.Add(name);
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBoltStandards::getBoltStandardsList(CStringArray& list) {
    return standardsList<ZEFTDBBolt>("BoltStand", L"Bolts_*", list, &ZEFTDBBolt::setBoltDB);
}

bool ZEFTDBBoltStandards::getNutStandardsList(CStringArray& list) {
    return standardsList<ZEFTDBNut>("NutStand", L"Nuts_*", list, &ZEFTDBNut::setNutDB);
}

bool ZEFTDBBoltStandards::getWasherStandardsList(CStringArray& list) {
    return standardsList<ZEFTDBWasher>("WasherStand", L"Washers_*", list,
                                       &ZEFTDBWasher::setWasherDB);
}

bool ZEFTDBBoltStandards::getStandardsByBolt(const CString& bolt, CString& nut, CString& washer,
                                             CString& clampingRange) {
    if (!database.IsOpen()) {
        return false;
    }
    try {
        const std::wstring key = L"BOLTS_" + wide(bolt) + L".MDB";
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot,
                "SELECT NutStand, WasherStand, ClampingRange FROM Bolts WHERE "
                "UCase(BoltStand)=?;",
                {COleVariant(utf8(key))});
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        const auto copyText = [&rs](const char* column, CString& out) {
            const COleVariant v = sectioncatalog::fieldValue(rs, column);
            if (v.vt == VT_BSTR) {
                out = cstring(fromUtf8(v.strVal));
            }
        };
        copyText("NutStand", nut);
        copyText("WasherStand", washer);
        copyText("ClampingRange", clampingRange);
        rs.Close();

        ZEFTDBBolt bolts;
        bolts.getDBPath(true) = appPath;
        bolts.getDBPath(false) = dbPath;
        if (!bolts.setBoltDB(bolt)) {
            return false;
        }
        ZEFTDBNut nuts;
        nuts.getDBPath(true) = appPath;
        nuts.getDBPath(false) = dbPath;
        if (!trimNameByMask(L"Nuts_*", nut) || !nuts.setNutDB(nut)) {
            return false;
        }
        ZEFTDBWasher washers;
        washers.getDBPath(true) = appPath;
        washers.getDBPath(false) = dbPath;
        if (!trimNameByMask(L"Washers_*", washer) || !washers.setWasherDB(washer)) {
            return false;
        }
        ZEFTDBClampingRange ranges;
        ranges.getDBPath(true) = appPath;
        ranges.getDBPath(false) = dbPath;
        if (!trimNameByMask(L"Cr_*", clampingRange) || !ranges.setClampingRangeDB(clampingRange)) {
            clampingRange = L"";
        }
        return true;
    } catch (...) {
        return false;
    }
}
