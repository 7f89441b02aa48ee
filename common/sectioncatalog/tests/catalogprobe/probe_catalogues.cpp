// The fastener, material, value-list and user-object commands of catalogprobe. One accessor
// operation per command, one result per line; numbers with '.' whatever the locale.
//
//   bolts CAT diameters | lengths D | bolt D L [mm|in] | all [D] [mm|in] | units
//   nuts|washers CAT diameters | thick D | all [mm|in] | units
//   clamping CAT diameters | washers D | all [mm|in] | units ;  clamping - catalogues [FILTER]
//   standards [BOLT]            (without BOLT: the bolt, nut and washer catalogue lists)
//   materials [CAT types | grades TYPE | gradesext TYPE | grade NAME]
//   list [NAME numbers|texts metric|imperial [sorted] [data]]
//   userobj catalogues [FILTER] | categories [LANG] | create NAME CATEGORY DESCRIPTION [mm|in]
//           | names CAT | get CAT NAME [mm|in] | set CAT NAME CATEGORY MASS [mm|in] [P=V...]
//           | remove CAT NAME | info FILE | symbol NAME [OX OY OZ] [--check]

#include <dao/dao.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <sectioncatalog/boltdb.h>
#include <sectioncatalog/materialdb.h>
#include <sectioncatalog/userobjdb.h>
#include <sectioncatalog/valuelistdb.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Folders = std::function<void(ZEFTDBBaseData&)>;

std::string num(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (const char c : dao::toUtf8(text)) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}
std::string narrow(const CString& text) {
    return narrow(std::wstring(static_cast<const wchar_t*>(text),
                               static_cast<std::size_t>(text.GetLength())));
}
std::string narrow(const ZEFTString& text) {
    return narrow(text.str());
}
CString cs(const std::string& text) {
    return CString(dao::fromUtf8(text).c_str());
}

void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int bad(const char* why) {
    std::fprintf(stderr, "catalogprobe: %s\n", why);
    return 2;
}

bool number(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// "mm" metric, "in" imperial; absent: metric.
bool unitsArg(const Args& args, std::size_t at, QvDb::MeasurementValue& units) {
    units = QvDb::kMetric;
    if (at >= args.size()) {
        return true;
    }
    if (args[at] == "mm" || args[at] == "in") {
        units = args[at] == "mm" ? QvDb::kMetric : QvDb::kEnglish;
        return true;
    }
    return false;
}

void printList(const CStringArray& names) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        line(narrow(names.GetAt(i)));
    }
}

void printNumbers(const ZEFTDoubleList& list) {
    for (const double v : list) {
        line(num(v));
    }
}

void printBolt(const ZEFTDBBoltData& b) {
    line("bolt id=" + std::to_string(b.id) + " diameter=" + num(b.diameter) +
         " length=" + num(b.length) + " thread=" + num(b.threadLength) +
         " symbol=" + narrow(b.symbol) + " material=" + narrow(b.materialSymbol) +
         " comment=" + narrow(b.comment) + " factor=" + num(b.unitFactor));
}

int cmdBolts(const Folders& folders, const Args& args) {
    if (args.size() < 2) {
        return bad("bolts CAT diameters|lengths D|bolt D L [mm|in]|all [D] [mm|in]|units");
    }
    ZEFTDBBolt bolts;
    folders(bolts);
    if (!bolts.setBoltDB(cs(args[0]))) {
        return 1;
    }
    const std::string& what = args[1];
    QvDb::MeasurementValue units = QvDb::kMetric;
    ZEFTDoubleList list;
    double d = 0.0;
    double l = 0.0;
    if (what == "units" && args.size() == 2) {
        line(bolts.units() == QvDb::kMetric ? "mm" : "in");
        return 0;
    }
    if (what == "diameters" && args.size() == 2) {
        if (!bolts.getBoltDiameterList(list)) {
            return 1;
        }
        printNumbers(list);
        return 0;
    }
    if (what == "lengths" && args.size() == 3 && number(args[2], d)) {
        if (!bolts.getBoltLengthList(d, list)) {
            return 1;
        }
        printNumbers(list);
        return 0;
    }
    if (what == "bolt" && args.size() >= 4 && number(args[2], d) && number(args[3], l) &&
        args.size() <= 5 && unitsArg(args, 4, units)) {
        ZEFTDBBoltData bolt;
        if (!bolts.getBoltData(d, l, units, &bolt)) {
            return 1;
        }
        printBolt(bolt);
        return 0;
    }
    if (what == "all" && args.size() <= 4) {
        d = -1.0;
        std::size_t at = 2;
        if (at < args.size() && number(args[at], d)) {
            ++at;
        }
        if (!unitsArg(args, at, units) || args.size() > at + 1) {
            return bad("bolts CAT all [D] [mm|in]");
        }
        QvArray<ZEFTDBBoltData, QvArrayObjectCopyReallocator<ZEFTDBBoltData>> all;
        if (!bolts.getWholeBoltData(all, units, d)) {
            return 1;
        }
        for (const ZEFTDBBoltData& b : all) {
            printBolt(b);
        }
        return 0;
    }
    return bad("bolts CAT diameters|lengths D|bolt D L [mm|in]|all [D] [mm|in]|units");
}

template <class Accessor, class Record>
int nutsOrWashers(const Folders& folders, const Args& args, const char* kind,
                  bool (Accessor::*open)(const CString&),
                  bool (Accessor::*diameters)(ZEFTDoubleList&),
                  bool (Accessor::*thick)(double, ZEFTDoubleList&),
                  bool (Accessor::*all)(QvArray<Record, QvArrayObjectCopyReallocator<Record>>&,
                                        QvDb::MeasurementValue)) {
    if (args.size() < 2) {
        return bad("nuts|washers CAT diameters|thick D|all [mm|in]|units");
    }
    Accessor accessor;
    folders(accessor);
    if (!(accessor.*open)(cs(args[0]))) {
        return 1;
    }
    ZEFTDoubleList list;
    double d = 0.0;
    QvDb::MeasurementValue units = QvDb::kMetric;
    if (args[1] == "units" && args.size() == 2) {
        line(accessor.units() == QvDb::kMetric ? "mm" : "in");
        return 0;
    }
    if (args[1] == "diameters" && args.size() == 2) {
        if (!(accessor.*diameters)(list)) {
            return 1;
        }
        printNumbers(list);
        return 0;
    }
    if (args[1] == "thick" && args.size() == 3 && number(args[2], d)) {
        if (!(accessor.*thick)(d, list)) {
            return 1;
        }
        printNumbers(list);
        return 0;
    }
    if (args[1] == "all" && args.size() <= 3 && unitsArg(args, 2, units)) {
        QvArray<Record, QvArrayObjectCopyReallocator<Record>> records;
        if (!(accessor.*all)(records, units)) {
            return 1;
        }
        for (const Record& r : records) {
            line(std::string(kind) + " diameter=" + num(r.innerDiameter) + " thick=" +
                 num(r.thickness) + " symbol=" + narrow(r.symbol) + " factor=" + num(r.unitFactor));
        }
        return 0;
    }
    return bad("nuts|washers CAT diameters|thick D|all [mm|in]|units");
}

int cmdNuts(const Folders& folders, const Args& args) {
    return nutsOrWashers<ZEFTDBNut, ZEFTDBNutData>(
        folders, args, "nut", &ZEFTDBNut::setNutDB, &ZEFTDBNut::getNutDiameterList,
        &ZEFTDBNut::getNutThickList, &ZEFTDBNut::getWholeNutData);
}

int cmdWashers(const Folders& folders, const Args& args) {
    return nutsOrWashers<ZEFTDBWasher, ZEFTDBWasherData>(
        folders, args, "washer", &ZEFTDBWasher::setWasherDB, &ZEFTDBWasher::getWasherDiameterList,
        &ZEFTDBWasher::getWasherThickList, &ZEFTDBWasher::getWholeWasherData);
}

int cmdClamping(const Folders& folders, const Args& args) {
    if (args.size() < 2) {
        return bad("clamping CAT diameters|washers D|all [mm|in]|units, clamping - catalogues");
    }
    ZEFTDBClampingRange ranges;
    folders(ranges);
    if (args[0] == "-" && args[1] == "catalogues" && args.size() <= 3) {
        CStringArray names;
        if (!ranges.getClampingRangeDBList(names,
                                           args.size() == 3 ? cs(args[2]).GetString() : nullptr)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (!ranges.setClampingRangeDB(cs(args[0]))) {
        return 1;
    }
    double d = 0.0;
    QvDb::MeasurementValue units = QvDb::kMetric;
    if (args[1] == "units" && args.size() == 2) {
        line(ranges.units() == QvDb::kMetric ? "mm" : "in");
        return 0;
    }
    if (args[1] == "diameters" && args.size() == 2) {
        ZEFTDoubleList list;
        if (!ranges.getClampingRangeDiameterList(list)) {
            return 1;
        }
        printNumbers(list);
        return 0;
    }
    if (args[1] == "washers" && args.size() == 3 && number(args[2], d)) {
        ZEFTIntList list;
        if (!ranges.getClampingRangeWasherNumList(d, list)) {
            return 1;
        }
        for (const int n : list) {
            line(std::to_string(n));
        }
        return 0;
    }
    if (args[1] == "all" && args.size() <= 3 && unitsArg(args, 2, units)) {
        QvArray<ZEFTDBClampingRangeData, QvArrayMemCopyReallocator<ZEFTDBClampingRangeData>> all;
        if (!ranges.getWholeClampingRangeData(all, units)) {
            return 1;
        }
        for (const ZEFTDBClampingRangeData& r : all) {
            line("range id=" + std::to_string(r.id) + " diameter=" + num(r.diameter) +
                 " washers=" + std::to_string(r.washerCount) + " lower=" + num(r.lowerLimit) +
                 " upper=" + num(r.upperLimit) + " shank=" + num(r.shankLength) +
                 " thread=" + num(r.threadLength) + " factor=" + num(r.unitFactor));
        }
        return 0;
    }
    return bad("clamping CAT diameters|washers D|all [mm|in]|units");
}

int cmdStandards(const Folders& folders, const Args& args) {
    if (args.size() > 1) {
        return bad("standards [BOLT]");
    }
    ZEFTDBBolt folderSource;
    folders(folderSource);
    ZEFTDBBoltStandards standards;
    standards.copyFolders(folderSource);
    if (args.empty()) {
        CStringArray bolts;
        CStringArray nuts;
        CStringArray washers;
        if (!standards.getBoltStandardsList(bolts) || !standards.getNutStandardsList(nuts) ||
            !standards.getWasherStandardsList(washers)) {
            return 1;
        }
        for (INT_PTR i = 0; i < bolts.GetSize(); ++i) line("bolts " + narrow(bolts.GetAt(i)));
        for (INT_PTR i = 0; i < nuts.GetSize(); ++i) line("nuts " + narrow(nuts.GetAt(i)));
        for (INT_PTR i = 0; i < washers.GetSize(); ++i) line("washers " + narrow(washers.GetAt(i)));
        return 0;
    }
    CString nut;
    CString washer;
    CString range;
    if (!standards.getStandardsByBolt(cs(args[0]), nut, washer, range)) {
        return 1;
    }
    line("nut " + narrow(nut));
    line("washer " + narrow(washer));
    line("clamping " + narrow(range));
    return 0;
}

void printMaterial(const ZEFTDBMaterialData& m) {
    static const char* const first[ZEFTDBMaterialData::kBlockValues] = {
        "E",   "NU",      "LX",         "RO",        "RE",        "RE_AXCOMP",  "CS",      "RT",
        "E_5", "E_TRANS", "RE_BENDING", "RE_AXTENS", "RE_TRTENS", "RE_TRCOMPR", "RE_SHEAR"};
    static const char* const second[ZEFTDBMaterialData::kBlockValues] = {
        "DAMPCOEF",    "BC71_CTG",      "BC71_REFR", "PN_E_TRANS", "PN_E_ADITIONAL",
        "BC71_NATURE", "BC71_HUMIDITY", "BC_OK",     "PN_OK",      "EC_OK",
        "EC_DEFORMAT", "PN_DEFORMAT",   "GMEAN",     "RESERVE",    "KIRCHOFF"};
    line("ID=" + std::to_string(m.id));
    line("NAME=" + narrow(m.name));
    line("SECOND_NAME=" + narrow(m.secondName));
    line("DESCRIPTION=" + narrow(m.description));
    line("TYPE=" + std::to_string(m.type));
    line("THERM=" + std::to_string(m.thermal));
    line("DEFMAT=" + std::to_string(m.defaultMaterial));
    for (int i = 0; i < ZEFTDBMaterialData::kBlockValues; ++i) {
        line(std::string(first[i]) + "=" + num(m.firstValues[i]));
    }
    line("COLOR=" + std::to_string(m.colour));
    for (int i = 0; i < ZEFTDBMaterialData::kBlockValues; ++i) {
        line(std::string(second[i]) + "=" + num(m.secondValues[i]));
    }
}

int cmdMaterials(const Folders& folders, const Args& args) {
    ZEFTDBMaterial materials;
    folders(materials);
    CStringArray names;
    if (args.empty()) {
        if (!materials.getMaterialDBList(names)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (args.size() < 2 || !materials.setMaterialDB(cs(args[0]))) {
        return args.size() < 2 ? bad("materials [CAT types|grades T|gradesext T|grade NAME]") : 1;
    }
    if (args[1] == "types" && args.size() == 2) {
        if (!materials.getMaterialList(names)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if ((args[1] == "grades" || args[1] == "gradesext") && args.size() == 3) {
        const bool ext = args[1] == "gradesext";
        const bool ok = ext ? materials.getMaterialGradeListExt(cs(args[2]), names)
                            : materials.getMaterialGradeList(cs(args[2]), names);
        if (!ok) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (args[1] == "grade" && args.size() == 3) {
        ZEFTDBMaterialData data;
        if (!materials.getMaterialData(0, cs(args[2]), &data)) {
            return 1;
        }
        printMaterial(data);
        return 0;
    }
    return bad("materials [CAT types|grades TYPE|gradesext TYPE|grade NAME]");
}

int cmdList(const Folders& folders, const Args& args) {
    ZEFTDBList lists;
    folders(lists);
    if (args.empty()) {
        CStringArray names;
        if (!lists.getListDBList(names)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (args.size() < 3 || (args[1] != "numbers" && args[1] != "texts") ||
        (args[2] != "metric" && args[2] != "imperial")) {
        return bad("list [NAME numbers|texts metric|imperial [sorted] [data]]");
    }
    bool sorted = false;
    bool withData = false;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "sorted") {
            sorted = true;
        } else if (args[i] == "data") {
            withData = true;
        } else {
            return bad("list NAME numbers|texts metric|imperial [sorted] [data]");
        }
    }
    if (!lists.setListDB(cs(args[0]))) {
        return 1;
    }
    const QvDb::MeasurementValue units = args[2] == "metric" ? QvDb::kMetric : QvDb::kEnglish;
    if (args[1] == "numbers") {
        QvArray<double> values;
        QvArray<double> data;
        if (!lists.getList(values, sorted, units, withData ? &data : nullptr)) {
            return 1;
        }
        for (int i = 0; i < values.length(); ++i) {
            line(num(values[i]) + (withData ? " " + num(data[i]) : std::string()));
        }
        return 0;
    }
    QvArray<ZEFTString> values;
    QvArray<ZEFTString> data;
    if (!lists.getList(values, sorted, units, withData ? &data : nullptr)) {
        return 1;
    }
    for (int i = 0; i < values.length(); ++i) {
        line(narrow(values[i]) + (withData ? " " + narrow(data[i]) : std::string()));
    }
    return 0;
}

void printUserObject(const ZEFTDBUserObjData& o) {
    static const char* const sizes[ZEFTDBUserObjData::kSizeValues] = {
        "SIZEX", "SIZEY", "SIZEZ", "SCALEX", "SCALEY", "SCALEZ", "MASS", "BOLTEXT"};
    static const char* const symbols[ZEFTDBUserObjData::kSymbolFiles] = {"SYM3D", "SYMXY", "SYMXZ",
                                                                         "SYMYZ"};
    line("ID=" + std::to_string(o.id));
    line("NAME=" + narrow(o.name));
    line("CATALOGUE=" + narrow(o.catalogueName));
    line("CATEGORY=" + narrow(o.category));
    line("DESCRIPTION=" + narrow(o.description));
    for (int i = 0; i < ZEFTDBUserObjData::kSizeValues; ++i) {
        line(std::string(sizes[i]) + "=" + num(o.sizes[i]));
    }
    for (int i = 0; i < ZEFTDBUserObjData::kSymbolFiles; ++i) {
        line(std::string(symbols[i]) + "=" + narrow(o.symbolFiles[i]));
    }
    line(std::string("SYMMETRY=") + (o.symmetric ? "1" : "0"));
    line(std::string("ISMETRIC=") + (o.metric ? "1" : "0"));
    for (const auto& p : o.extraParameters) {
        line("PARAM " + narrow(p.name) + "=" + narrow(p.value));
    }
    for (const auto& l : o.locales) {
        line("LOCALE " + std::to_string(l.language) + " " + narrow(l.category) + " | " +
             narrow(l.description));
    }
}

// A drawing in memory with two lines and a circle in the XY plane, written as a symbol.
int symbolDrawing(ZEFTDBUserObj& objects, const Args& args) {
    if (args.size() < 2) {
        return bad("userobj symbol NAME [OX OY OZ] [--check]");
    }
    QvGePoint3d origin(0, 0, 0);
    bool check = false;
    std::vector<double> coords;
    for (std::size_t i = 2; i < args.size(); ++i) {
        double v = 0.0;
        if (args[i] == "--check") {
            check = true;
        } else if (number(args[i], v)) {
            coords.push_back(v);
        } else {
            return bad("userobj symbol NAME [OX OY OZ] [--check]");
        }
    }
    if (coords.size() == 3) {
        origin.set(coords[0], coords[1], coords[2]);
    } else if (!coords.empty()) {
        return bad("userobj symbol NAME [OX OY OZ] [--check]");
    }
    QvDbDatabase source;
    QvDbBlockTable* table = nullptr;
    QvDbBlockTableRecord* model = nullptr;
    if (source.getBlockTable(table, QvDb::kForRead) != Vstr::eOk ||
        table->getAt(L"*Model_Space", model, QvDb::kForWrite) != Vstr::eOk) {
        if (table != nullptr) {
            table->close();
        }
        return 1;
    }
    ZeFTSelectionSet selection;
    const auto add = [&](QvDbEntity* entity) {
        QvDbObjectId id;
        entity->setDatabaseDefaults(&source);
        if (model->appendQvDbEntity(id, entity) == Vstr::eOk) {
            entity->close();
            (void)selection.Append(id);
        } else {
            delete entity;
        }
    };
    add(new QvDbLine(QvGePoint3d(100, 0, 0), QvGePoint3d(150, 0, 0)));
    add(new QvDbLine(QvGePoint3d(100, 0, 0), QvGePoint3d(100, 40, 0)));
    add(new QvDbCircle(QvGePoint3d(120, 20, 0), QvGeVector3d(0, 0, 1), 10));
    model->close();
    table->close();
    QvGeMatrix3d system;
    system.setToTranslation(origin.asVector());
    CString name = cs(args[1]);
    const int result = objects.CreateSymbolDatabase(name, selection, system, check);
    line("result " + std::to_string(result));
    if (result == 0) {
        line("file " + narrow(name));
    }
    return result == 0 ? 0 : 1;
}

int cmdUserObj(const Folders& folders, const Args& args) {
    if (args.empty()) {
        return bad("userobj catalogues|categories|create|names|get|set|remove|info|symbol ...");
    }
    ZEFTDBUserObj objects;
    folders(objects);
    const std::string& what = args[0];
    QvDb::MeasurementValue units = QvDb::kMetric;
    CStringArray names;
    if (what == "catalogues" && args.size() <= 2) {
        const CString filter = args.size() == 2 ? cs(args[1]) : CString(L"");
        if (!objects.getUserObjDBList(names, args.size() == 2 ? filter.GetString() : nullptr)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (what == "categories" && args.size() <= 2) {
        double lang = -1;
        if (args.size() == 2 && !number(args[1], lang)) {
            return bad("userobj categories [LANG]");
        }
        CStringArray locals;
        if (!objects.getUserObjCategoryList(names, &locals, static_cast<long>(lang))) {
            return 1;
        }
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            line(narrow(names.GetAt(i)) + " | " + narrow(locals.GetAt(i)));
        }
        return 0;
    }
    if (what == "create" && (args.size() == 4 || args.size() == 5) && unitsArg(args, 4, units)) {
        const int result = objects.createUserObjDB(cs(args[1]), cs(args[2]), cs(args[3]), units);
        line("result " + std::to_string(result));
        return result == 0 ? 0 : 1;
    }
    if (what == "info" && args.size() == 2) {
        CString category;
        CString description;
        ZEFTDBUserObjData::Locales locales;
        if (!objects.collectUserObjDBInfo(cs(args[1]), category, description, names, &locales)) {
            return 1;
        }
        line("category " + narrow(category));
        line("description " + narrow(description));
        for (INT_PTR i = 0; i < names.GetSize(); ++i) line("symbol " + narrow(names.GetAt(i)));
        for (const auto& l : locales) {
            line("locale " + std::to_string(l.language) + " " + narrow(l.category) + " | " +
                 narrow(l.description));
        }
        return 0;
    }
    if (what == "symbol") {
        return symbolDrawing(objects, args);
    }
    if (args.size() < 2 || !objects.setUserObjDB(cs(args[1]))) {
        return args.size() < 2 ? bad("userobj names|get|set|remove CAT ...") : 1;
    }
    if (what == "names" && args.size() == 2) {
        if (!objects.getUserObjNameList(names)) {
            return 1;
        }
        printList(names);
        return 0;
    }
    if (what == "get" && (args.size() == 3 || args.size() == 4) && unitsArg(args, 3, units)) {
        ZEFTDBUserObjData data;
        if (!objects.getUserObjData(cs(args[2]), &data, units)) {
            return 1;
        }
        printUserObject(data);
        return 0;
    }
    if (what == "set" && args.size() >= 5) {
        ZEFTDBUserObjData data;
        data.name = ZEFTString(dao::fromUtf8(args[2]));
        data.category = ZEFTString(dao::fromUtf8(args[3]));
        if (!number(args[4], data.sizes[6])) {
            return bad("userobj set CAT NAME CATEGORY MASS [mm|in] [P=V...]");
        }
        std::size_t at = 5;
        if (at < args.size() && unitsArg(args, at, units) &&
            (args[at] == "mm" || args[at] == "in")) {
            ++at;
        }
        for (; at < args.size(); ++at) {
            const std::size_t eq = args[at].find('=');
            if (eq == std::string::npos) {
                return bad("userobj set: parameters as NAME=VALUE");
            }
            data.extraParameters.append(
                ZEFTDBUserObjData::ExtraParameter(dao::fromUtf8(args[at].substr(0, eq)).c_str(),
                                                  dao::fromUtf8(args[at].substr(eq + 1)).c_str()));
        }
        const int result = objects.setUserObjData(data, units);
        line("result " + std::to_string(result));
        return result == 0 ? 0 : 1;
    }
    if (what == "remove" && args.size() == 3) {
        return objects.removeUserObjData(cs(args[2])) ? 0 : 1;
    }
    return bad("userobj catalogues|categories|create|names|get|set|remove|info|symbol ...");
}

}  // namespace

// The entry point catalogprobe's command table calls for these commands.
int runCatalogueCommand(const std::string& command, const Folders& folders, const Args& args) {
    if (command == "bolts")
        return cmdBolts(folders, args);
    if (command == "nuts")
        return cmdNuts(folders, args);
    if (command == "washers")
        return cmdWashers(folders, args);
    if (command == "clamping")
        return cmdClamping(folders, args);
    if (command == "standards")
        return cmdStandards(folders, args);
    if (command == "materials")
        return cmdMaterials(folders, args);
    if (command == "list")
        return cmdList(folders, args);
    if (command == "userobj")
        return cmdUserObj(folders, args);
    return bad("unknown command");
}
