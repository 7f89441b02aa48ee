// Bolt, nut and washer catalogues. Every query reads only; numbers are bound values.

#include <string>
#include <vector>

#include "catalogfields.h"
#include "sectioncatalog/boltdb.h"

using sectioncatalog::sixDecimals;
using sectioncatalog::takeDouble;
using sectioncatalog::takeLong;
using sectioncatalog::takeText;

namespace sectioncatalog {

QvDb::MeasurementValue readCatalogueUnit(CDaoDatabase& db, const char* table, const char* field) {
    try {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot,
                "SELECT Descriptions.Unit FROM Descriptions WHERE "
                "(((Descriptions.\"Table\")=?) AND ((Descriptions.Field)=?));",
                {COleVariant(table), COleVariant(field)});
        QvDb::MeasurementValue unit = QvDb::kMetric;
        if (!rs.IsEOF()) {
            const COleVariant v = rs.GetFieldValue("Unit");
            if (v.vt == VT_BSTR && v.strVal == "in") {
                unit = QvDb::kEnglish;
            }
        }
        rs.Close();
        return unit;
    } catch (...) {
        return QvDb::kMetric;
    }
}

// Factor from the catalogue's unit to the one asked for (anything but metric counts as inches).
double fastenerCrossFactor(QvDb::MeasurementValue catalogue, QvDb::MeasurementValue wanted) {
    return ZEFTDBBaseData::calcCrossFactor(catalogue == QvDb::kMetric ? L"mm" : L"in",
                                           wanted == QvDb::kMetric ? L"mm" : L"in");
}

// The distinct doubles of the column, in the query's order; positions on the first row first,
// so an empty result is a failure, as the database layer reports it.
bool readDoubleList(CDaoDatabase& db, const char* sql, const std::vector<COleVariant>& params,
                    const char* column, bool positionFirst, ZEFTDoubleList& list) {
    list.setLogicalLength(0);
    if (!db.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql, params);
        if (positionFirst) {
            rs.MoveFirst();
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            double value = 0.0;
            const COleVariant v = rs.GetFieldValue(column);
            if (v.vt == VT_R8) {
                value = v.dblVal;
                list.append(value);
            }
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace sectioncatalog

using sectioncatalog::fastenerCrossFactor;
using sectioncatalog::readCatalogueUnit;
using sectioncatalog::readDoubleList;

namespace {

const char* const kBoltSelection =
    "SELECT DISTINCT BoltsTypes.Id, Bolts.Diameter, Bolts.Symbol, Shanks.Lenght, "
    "BoltsTypes.ThreadLenght, Materials.Symbol, Bolts.TextComment FROM Shanks INNER JOIN "
    "(Materials INNER JOIN (Bolts INNER JOIN BoltsTypes ON Bolts.Id = BoltsTypes.BoltId) ON "
    "Materials.Id = BoltsTypes.MaterialId) ON Shanks.Id = BoltsTypes.ShankId ";

void fillBolt(const CDaoRecordset& rs, ZEFTDBBoltData& data) {
    takeLong(rs, "Id", data.id);
    takeDouble(rs, "Diameter", data.diameter);
    takeText(rs, "Bolts.Symbol", data.symbol);
    takeDouble(rs, "Lenght", data.length);
    takeDouble(rs, "ThreadLenght", data.threadLength);
    takeText(rs, "Materials.Symbol", data.materialSymbol);
    takeText(rs, "TextComment", data.comment);
}

}  // namespace

// ---- bolts ----

ZEFTDBBolt::ZEFTDBBolt() : ZEFTDBBaseData(CFG_DATA_BOLTS) {}
ZEFTDBBolt::~ZEFTDBBolt() = default;

ZEFTDBBolt::eVersion ZEFTDBBolt::CheckDBFormat(CDaoDatabase& db) {
    return db.IsOpen() && isTableExist(db, L"BoltsTypes") && isTableExist(db, L"Bolts") &&
                   isTableExist(db, L"Shanks") && isTableExist(db, L"Materials")
               ? kCurrent
               : kUnknown;
}

bool ZEFTDBBolt::setBoltDB(const CString& name) {
    return openNamedDB(L"Bolts_", name) &&
           keepDBOfFormat(CheckDBFormat(database) == kCurrent, "Bolts", "Diameter");
}

bool ZEFTDBBolt::getBoltDBList(CStringArray& list, const wchar_t* /*filter*/) {
    try {
        ZEFTDBBoltStandards standards;
        standards.copyFolders(*this);
        return standards.getBoltStandardsList(list);
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBolt::getBoltDiameterList(ZEFTDoubleList& list) {
    return readDoubleList(database, "SELECT DISTINCT Bolts.Diameter FROM Bolts ORDER BY Diameter",
                          {}, "Diameter", true, list);
}

bool ZEFTDBBolt::getBoltLengthList(double diameter, ZEFTDoubleList& list) {
    return readDoubleList(database,
                          "SELECT DISTINCT Shanks.Lenght FROM Shanks INNER JOIN (Bolts INNER JOIN "
                          "BoltsTypes ON Bolts.Id = BoltsTypes.BoltId) ON Shanks.Id = "
                          "BoltsTypes.ShankId WHERE (((Bolts.Diameter)=?)) ORDER BY Shanks.Lenght;",
                          {COleVariant(sixDecimals(diameter))}, "Lenght", false, list);
}

bool ZEFTDBBolt::getBoltData(double diameter, double length, QvDb::MeasurementValue units,
                             ZEFTDBBoltData* data) {
    if (!database.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&database);
        rs.Open(
            dbOpenSnapshot,
            std::string(kBoltSelection) + "WHERE (((Bolts.Diameter)=?) AND ((Shanks.Lenght)=?));",
            {COleVariant(sixDecimals(diameter)), COleVariant(sixDecimals(length))});
        const bool found = !rs.IsEOF();
        if (found && data != nullptr) {
            *data = ZEFTDBBoltData();
            fillBolt(rs, *data);
            data->unitFactor = getCrossFactor(units);
        }
        rs.Close();
        return found;
    } catch (...) {
        return false;
    }
}

bool ZEFTDBBolt::getWholeBoltData(
    QvArray<ZEFTDBBoltData, QvArrayObjectCopyReallocator<ZEFTDBBoltData>>& list,
    QvDb::MeasurementValue units, double diameter) {
    if (!database.IsOpen()) {
        return false;
    }
    try {
        std::string sql = kBoltSelection;
        std::vector<COleVariant> params;
        if (diameter >= 0.0) {
            sql += "WHERE (((Bolts.Diameter)=?)) ";
            params.emplace_back(sixDecimals(diameter));
        }
        sql += "ORDER BY Bolts.Diameter, Shanks.Lenght, BoltsTypes.ThreadLenght;";
        CDaoRecordset rs(&database);
        rs.Open(dbOpenSnapshot, sql, params);
        rs.MoveFirst();
        const double factor = getCrossFactor(units);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ZEFTDBBoltData data;
            fillBolt(rs, data);
            data.unitFactor = factor;
            list.append(data);
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

double ZEFTDBBolt::getCrossFactor(QvDb::MeasurementValue units) const {
    return fastenerCrossFactor(measurement, units);
}

// ---- nuts and washers: the same reading over their own tables ----

namespace {

template <class Record>
bool readNutsOrWashers(CDaoDatabase& db, const char* sql, double factor,
                       QvArray<Record, QvArrayObjectCopyReallocator<Record>>& list) {
    if (!db.IsOpen()) {
        return false;
    }
    try {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // A fresh record per row: a Null never takes the previous row's value.
            Record data;
            takeDouble(rs, "InnerDiam", data.innerDiameter);
            takeDouble(rs, "Thick", data.thickness);
            takeText(rs, "Symbol", data.symbol);
            data.unitFactor = factor;
            list.append(data);
        }
        rs.Close();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

ZEFTDBNut::ZEFTDBNut() : ZEFTDBBaseData(CFG_DATA_BOLTS) {}
ZEFTDBNut::~ZEFTDBNut() = default;

ZEFTDBNut::eVersion ZEFTDBNut::CheckDBFormat(CDaoDatabase& db) {
    return db.IsOpen() && isTableExist(db, L"NutsTypes") && isTableExist(db, L"Nuts") &&
                   isTableExist(db, L"Materials")
               ? kCurrent
               : kUnknown;
}

bool ZEFTDBNut::setNutDB(const CString& name) {
    return openNamedDB(L"Nuts_", name) &&
           keepDBOfFormat(CheckDBFormat(database) == kCurrent, "Nuts", "Diag");
}

bool ZEFTDBNut::getNutDBList(CStringArray& list, const wchar_t* /*filter*/) {
    try {
        ZEFTDBBoltStandards standards;
        standards.copyFolders(*this);
        return standards.getNutStandardsList(list);
    } catch (...) {
        return false;
    }
}

bool ZEFTDBNut::getNutDiameterList(ZEFTDoubleList& list) {
    return readDoubleList(database, "SELECT DISTINCT Nuts.InnerDiam FROM Nuts ORDER BY InnerDiam",
                          {}, "InnerDiam", true, list);
}

bool ZEFTDBNut::getNutThickList(double diameter, ZEFTDoubleList& list) {
    return readDoubleList(database,
                          "SELECT DISTINCT Nuts.Thick FROM NutsTypes INNER JOIN Nuts ON "
                          "NutsTypes.NutId = Nuts.Id WHERE (((Nuts.InnerDiam)=?)) ORDER BY "
                          "Nuts.Thick;",
                          {COleVariant(sixDecimals(diameter))}, "Thick", false, list);
}

bool ZEFTDBNut::getWholeNutData(
    QvArray<ZEFTDBNutData, QvArrayObjectCopyReallocator<ZEFTDBNutData>>& list,
    QvDb::MeasurementValue units) {
    return readNutsOrWashers(database,
                             "SELECT DISTINCT Nuts.InnerDiam, Nuts.Thick, Nuts.Symbol FROM "
                             "NutsTypes INNER JOIN Nuts ON NutsTypes.NutId = Nuts.Id ORDER BY "
                             "Nuts.InnerDiam, Nuts.Thick;",
                             getCrossFactor(units), list);
}

double ZEFTDBNut::getCrossFactor(QvDb::MeasurementValue units) const {
    return fastenerCrossFactor(measurement, units);
}

ZEFTDBWasher::ZEFTDBWasher() : ZEFTDBBaseData(CFG_DATA_BOLTS) {}
ZEFTDBWasher::~ZEFTDBWasher() = default;

ZEFTDBWasher::eVersion ZEFTDBWasher::CheckDBFormat(CDaoDatabase& db) {
    return db.IsOpen() && isTableExist(db, L"WashersTypes") && isTableExist(db, L"Washers") &&
                   isTableExist(db, L"Materials")
               ? kCurrent
               : kUnknown;
}

bool ZEFTDBWasher::setWasherDB(const CString& name) {
    return openNamedDB(L"Washers_", name) &&
           keepDBOfFormat(CheckDBFormat(database) == kCurrent, "Washers", "InnerDiam");
}

bool ZEFTDBWasher::getWasherDBList(CStringArray& list, const wchar_t* /*filter*/) {
    try {
        ZEFTDBBoltStandards standards;
        standards.copyFolders(*this);
        return standards.getWasherStandardsList(list);
    } catch (...) {
        return false;
    }
}

bool ZEFTDBWasher::getWasherDiameterList(ZEFTDoubleList& list) {
    return readDoubleList(database,
                          "SELECT DISTINCT Washers.InnerDiam FROM Washers ORDER BY InnerDiam", {},
                          "InnerDiam", true, list);
}

bool ZEFTDBWasher::getWasherThickList(double diameter, ZEFTDoubleList& list) {
    return readDoubleList(database,
                          "SELECT DISTINCT Washers.Thick FROM WashersTypes INNER JOIN Washers ON "
                          "WashersTypes.WasherId = Washers.Id WHERE (((Washers.InnerDiam)=?)) "
                          "ORDER BY Washers.Thick;",
                          {COleVariant(sixDecimals(diameter))}, "Thick", false, list);
}

bool ZEFTDBWasher::getWholeWasherData(
    QvArray<ZEFTDBWasherData, QvArrayObjectCopyReallocator<ZEFTDBWasherData>>& list,
    QvDb::MeasurementValue units) {
    return readNutsOrWashers(database,
                             "SELECT DISTINCT Washers.InnerDiam, Washers.Thick, Washers.Symbol "
                             "FROM WashersTypes INNER JOIN Washers ON WashersTypes.WasherId = "
                             "Washers.Id ORDER BY Washers.InnerDiam, Washers.Thick;",
                             getCrossFactor(units), list);
}

double ZEFTDBWasher::getCrossFactor(QvDb::MeasurementValue units) const {
    return fastenerCrossFactor(measurement, units);
}
