// catalogprobe: runs one catalogue accessor operation and prints its result, one item a line.
//
//   catalogprobe [--user DIR] [--installed DIR] COMMAND ARGS...
//
// The folders default to the paths service's user and installed catalogue folders. Exit status
// 0 on success, 1 on a failure result, 2 for bad use. The locale comes from the environment;
// what is printed does not depend on it.

#include <jobsettings/appconfig.h>
#include <qvhost/dbents.h>
#include <sectioncatalog/dbprofile.h>
#include <sectioncatalog/mdbanalyser.h>
#include <sectioncatalog/sectiontext.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/section.h>
#include <sharedmodel/catalogrecords.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

int runCatalogueCommand(const std::string& command,
                        const std::function<void(ZEFTDBBaseData&)>& folders,
                        const std::vector<std::string>& args);

namespace {

struct Probe {
    std::wstring user;
    std::wstring installed;
    bool userGiven = false;
    bool installedGiven = false;
};

using Args = std::vector<std::string>;

// Shortest text that reads back to the same double; '.' whatever the locale.
std::string num(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::wstring widen(const std::string& text) {
    return dao::fromUtf8(text);
}
std::string narrow(const std::wstring& text) {
    return dao::toUtf8(text);
}
std::string narrow(const CString& text) {
    return narrow(std::wstring(static_cast<const wchar_t*>(text),
                               static_cast<std::size_t>(text.GetLength())));
}
CString cs(const std::string& text) {
    return CString(widen(text).c_str());
}

// Backslashes and line ends escaped, so that a field stays on its line.
std::string escaped(const std::wstring& text) {
    std::string out;
    for (const char c : narrow(text)) {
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

void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void setFolders(const Probe& probe, ZEFTDBBaseData& accessor) {
    if (probe.userGiven) {
        accessor.getDBPath(true) = CString(probe.user.c_str());
    }
    if (probe.installedGiven) {
        accessor.getDBPath(false) = CString(probe.installed.c_str());
    }
}

int usage(const char* why) {
    std::fprintf(stderr, "catalogprobe: %s\n", why);
    std::fprintf(
        stderr,
        "usage: catalogprobe [--user DIR] [--installed DIR] COMMAND ARGS...\n"
        "  families CAT | dims CAT FAMILY [TYPE] | record CAT FAMILY DIMS\n"
        "  section CAT FAMILY DIMS [--units mm|in] | store CAT FAMILY DIMS COLUMN=VALUE...\n"
        "  bolts|nuts|washers|clamping CAT ... | standards BOLT | materials CAT ...\n"
        "  list NAME ... | userobj ... | section-text TEXT | hold FILE SECONDS\n");
    return 2;
}

int cmdFamilies(const Probe& probe, const Args& args) {
    if (args.size() != 1) {
        return usage("families CAT");
    }
    ZEFTDBProfile profiles;
    setFolders(probe, profiles);
    CStringArray names;
    QvArray<int> types;
    if (!profiles.setProfileDB(cs(args[0])) || !profiles.getProfileShapeList(names, &types)) {
        return 1;
    }
    for (int i = 0; i < static_cast<int>(names.GetSize()); ++i) {
        line(narrow(names.GetAt(i)) + " " + std::to_string(i < types.length() ? types[i] : -1));
    }
    return 0;
}

int cmdDims(const Probe& probe, const Args& args) {
    if (args.size() != 2 && args.size() != 3) {
        return usage("dims CAT FAMILY [TYPE]");
    }
    int type = -1;
    if (args.size() == 3) {
        const auto r = std::from_chars(args[2].data(), args[2].data() + args[2].size(), type);
        if (r.ec != std::errc() || r.ptr != args[2].data() + args[2].size()) {
            return usage("TYPE must be a whole number");
        }
    }
    ZEFTDBProfile profiles;
    setFolders(probe, profiles);
    CStringArray dims;
    if (!profiles.setProfileDB(cs(args[0])) ||
        !profiles.getProfileDimList(cs(args[1]), dims, type)) {
        return 1;
    }
    for (int i = 0; i < static_cast<int>(dims.GetSize()); ++i) {
        line(narrow(dims.GetAt(i)));
    }
    return 0;
}

const char* const kSectionNames[ZEFTDBProfileData::kSectionValues] = {
    "MASS", "SURF", "H",   "B",   "EA",   "ES",       "RA",       "RS",   "GAP",
    "SX",   "SY",   "SZ",  "IX",  "IY",   "IZ",       "IOMEGA",   "VY",   "VPY",
    "VZ",   "VPZ",  "MSY", "MSZ", "TORS", "SHEAR_QY", "SHEAR_QZ", "GAMMA"};
const char* const kPlateNames[ZEFTDBProfileData::kPlateValues] = {
    "B_2", "ES_2", "P1_L", "P1_T", "P2_L", "P2_T", "P3_L", "P3_T", "P4_L", "P4_T"};

void printRecord(const ZEFTDBProfileData& r) {
    line("Shape.ID=" + std::to_string(r.shapeId));
    line("Section.ID=" + std::to_string(r.sectionId));
    line("NAME=" + escaped(r.name.str()));
    for (int i = 0; i < 3; ++i) {
        line("DIM" + std::to_string(i + 1) + "=" + num(r.dimensions[i]));
    }
    line("SHAPE_TYPE=" + std::to_string(r.shapeType));
    for (int i = 0; i < ZEFTDBProfileData::kSectionValues; ++i) {
        line(std::string(kSectionNames[i]) + "=" + num(r.sectionValues[i]));
    }
    line("SYMBOL=" + escaped(r.symbol.str()));
    line("A_1=" + num(r.furtherValues[0]));
    line("A_2=" + num(r.furtherValues[1]));
    line(std::string("HAS_MATS=") + (r.hasMaterials ? "1" : "0"));
    line("MATERIALS=" + escaped(r.materials.str()));
    line("POINTS=" + escaped(r.points.str()));
    line(std::string("IS_THIN=") + (r.isThin ? "1" : "0"));
    for (int i = 0; i < ZEFTDBProfileData::kPlateValues; ++i) {
        line(std::string(kPlateNames[i]) + "=" + num(r.plateValues[i]));
    }
    line("PDL_SCRIPT=" + escaped(r.script.str()));
    line(std::string("IS_SYMMETRIC=") + (r.isSymmetric ? "1" : "0"));
}

int cmdRecord(const Probe& probe, const Args& args) {
    if (args.size() != 3) {
        return usage("record CAT FAMILY DIMS");
    }
    ZEFTDBProfile profiles;
    setFolders(probe, profiles);
    ZEFTDBProfileData record;
    if (!profiles.setProfileDB(cs(args[0])) ||
        !profiles.getProfileData(cs(args[1]), cs(args[2]), &record)) {
        return 1;
    }
    printRecord(record);
    return 0;
}

// The section in the form pdlrun prints.
void printCrossSection(const ZEFTCrossSection& cs) {
    for (int s = 0; s < cs.numSections(); ++s) {
        line("section " + std::to_string(s));
        const ZEFTBaseSection* section = cs.sectionAt(s);
        for (int c = 0; section != nullptr && c < section->numContours(); ++c) {
            const ZEFTBaseContour* contour = section->contourAt(c);
            if (contour == nullptr) {
                continue;
            }
            line("contour " + std::to_string(c) + (contour->getIsHole() ? " hole" : " ext"));
            const QvDbPolyline* pl = contour->polyline();
            const unsigned int n = pl != nullptr ? pl->numVerts() : 0;
            for (unsigned int v = 0; v < n; ++v) {
                QvGePoint2d p;
                double bulge = 0.0;
                (void)pl->getPointAt(v, p);
                (void)pl->getBulgeAt(v, bulge);
                line("vertex " + num(p.x) + " " + num(p.y) + " " + num(bulge));
            }
        }
    }
    ZEFTPointArray points;
    (void)cs.getAllCustomPoints(points);
    for (const ZEFTSectionPoint& point : points) {
        const QvGePoint2d p = point.getPoint();
        line("point " + num(p.x) + " " + num(p.y) + " " + num(point.getAngle()) + " " +
             std::to_string(point.getFlags()));
    }
    ZEFTDimLineArray lines;
    (void)cs.getAllDimLines(lines);
    for (const ZEFTSectionDimLine& l : lines) {
        const QvGePoint2d b = l.getBeginPoint();
        const QvGePoint2d e = l.getEndPoint();
        line("dimline " + num(b.x) + " " + num(b.y) + " " + num(e.x) + " " + num(e.y) + " " +
             num(l.getLength()) + " \"" + narrow(std::wstring(l.getValueString())) + "\" \"" +
             narrow(std::wstring(l.getDescString())) + "\" " + std::to_string(l.getFlags()));
    }
    line("area " + num(cs.getArea()));
    line("perimeter " + num(cs.getPerimeter()));
    QvGePoint2d max(0, 0);
    QvGePoint2d min(0, 0);
    if (cs.numSections() > 0) {
        cs.getGeomExtents(max, min);
    }
    line("extents " + num(min.x) + " " + num(min.y) + " " + num(max.x) + " " + num(max.y));
}

int cmdSection(const Probe& probe, const Args& args) {
    Args rest;
    QvDb::MeasurementValue measurement = QvDb::kMetric;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--units") {
            if (i + 1 >= args.size() || (args[i + 1] != "mm" && args[i + 1] != "in")) {
                return usage("--units mm|in");
            }
            measurement = args[++i] == "mm" ? QvDb::kMetric : QvDb::kEnglish;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 3) {
        return usage("section CAT FAMILY DIMS [--units mm|in]");
    }
    ZEFTCrossSection section;
    ZEFTMDBAnalyser analyser;
    setFolders(probe, analyser);
    (void)analyser.attachSection(&section);
    ZEFTDBProfileData record;
    const int result =
        analyser.setDefinition(cs(rest[0]), cs(rest[1]), cs(rest[2]), measurement, &record);
    if (result != 0) {
        QvArray<ZEFTString> messages;
        analyser.getLastErrors(messages);
        for (const ZEFTString& m : messages) {
            line("message " + narrow(m.str()));
        }
        return 1;
    }
    printCrossSection(section);
    line("crossfactor " + num(record.unitFactor));
    return 0;
}

bool setColumn(ZEFTDBProfileData& r, const std::string& column, const std::string& value) {
    double number = 0.0;
    const char* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, number);
    const bool isNumber = parsed.ec == std::errc() && parsed.ptr == end;
    for (int i = 0; i < ZEFTDBProfileData::kSectionValues; ++i) {
        if (column == kSectionNames[i]) {
            r.sectionValues[i] = number;
            return isNumber;
        }
    }
    for (int i = 0; i < ZEFTDBProfileData::kPlateValues; ++i) {
        if (column == kPlateNames[i]) {
            r.plateValues[i] = number;
            return isNumber;
        }
    }
    if (column == "A_1" || column == "A_2") {
        r.furtherValues[column == "A_1" ? 0 : 1] = number;
        return isNumber;
    }
    if (column == "SHAPE_TYPE") {
        r.shapeType = static_cast<Qv::Int16>(number);
        return isNumber && number == static_cast<Qv::Int16>(number);
    }
    if (column == "HAS_MATS" || column == "IS_THIN") {
        (column == "HAS_MATS" ? r.hasMaterials : r.isThin) = number != 0.0;
        return isNumber;
    }
    const ZEFTString text(widen(value));
    if (column == "SYMBOL") {
        r.symbol = text;
    } else if (column == "MATERIALS") {
        r.materials = text;
    } else if (column == "POINTS") {
        r.points = text;
    } else {
        return false;
    }
    return true;
}

int cmdStore(const Probe& probe, const Args& args) {
    if (args.size() < 3) {
        return usage("store CAT FAMILY DIMS COLUMN=VALUE...");
    }
    ZEFTDBProfile profiles;
    setFolders(probe, profiles);
    if (!profiles.setProfileDB(cs(args[0]))) {
        return 1;
    }
    ZEFTDBProfileData record;
    if (!profiles.getProfileData(cs(args[1]), cs(args[2]), &record)) {
        record.name = ZEFTString(widen(args[1]));
        ZEFTDBBaseData::StringToDims(cs(args[2]), record.dimensions[0], record.dimensions[1],
                                     record.dimensions[2]);
    }
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos ||
            !setColumn(record, args[i].substr(0, eq), args[i].substr(eq + 1))) {
            return usage(("not a column value: " + args[i]).c_str());
        }
    }
    const int result = profiles.setProfileData(record);
    line("result " + std::to_string(result));
    return result == 0 ? 0 : 1;
}

int cmdHold(const Probe& /*probe*/, const Args& args) {
    if (args.size() != 2) {
        return usage("hold FILE SECONDS");
    }
    double seconds = 0.0;
    const char* end = args[1].data() + args[1].size();
    const auto r = std::from_chars(args[1].data(), end, seconds);
    if (r.ec != std::errc() || r.ptr != end || !(seconds >= 0.0) || seconds > 3600.0) {
        return usage("SECONDS must be a number from 0 to 3600");
    }
    CDaoDatabase db;
    try {
        db.Open(args[0], true, true);
    } catch (const CDaoException& e) {
        std::fprintf(stderr, "catalogprobe: %s\n", e.what());
        return 1;
    }
    line("held " + args[0]);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    db.Close();
    return 0;
}

int cmdSectionText(const Probe& /*probe*/, const Args& args) {
    if (args.size() != 1) {
        return usage("section-text TEXT");
    }
    std::string error;
    const std::vector<std::string> lines = sectioncatalog::sectionTextLines(widen(args[0]), error);
    if (lines.empty()) {
        std::fprintf(stderr, "catalogprobe: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& text : lines) {
        line(text);
    }
    return 0;
}

// The fastener, material, value-list and user-object commands (probe_catalogues.cpp), given
// the folders of the command line.
int forwardCatalogue(const char* name, const Probe& probe, const Args& args) {
    return runCatalogueCommand(
        name, [&probe](ZEFTDBBaseData& accessor) { setFolders(probe, accessor); }, args);
}

struct Command {
    const char* name;
    int (*run)(const Probe&, const Args&);
};

// One entry per command.
const Command kCommands[] = {
    {"families", cmdFamilies},
    {"dims", cmdDims},
    {"record", cmdRecord},
    {"section", cmdSection},
    {"store", cmdStore},
    {"bolts", [](const Probe& p, const Args& a) { return forwardCatalogue("bolts", p, a); }},
    {"nuts", [](const Probe& p, const Args& a) { return forwardCatalogue("nuts", p, a); }},
    {"washers", [](const Probe& p, const Args& a) { return forwardCatalogue("washers", p, a); }},
    {"clamping", [](const Probe& p, const Args& a) { return forwardCatalogue("clamping", p, a); }},
    {"standards",
     [](const Probe& p, const Args& a) { return forwardCatalogue("standards", p, a); }},
    {"materials",
     [](const Probe& p, const Args& a) { return forwardCatalogue("materials", p, a); }},
    {"list", [](const Probe& p, const Args& a) { return forwardCatalogue("list", p, a); }},
    {"userobj", [](const Probe& p, const Args& a) { return forwardCatalogue("userobj", p, a); }},
    {"section-text", cmdSectionText},
    {"hold", cmdHold},
};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    Probe probe;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--user" || a == "--installed") {
            if (i + 1 >= argc) {
                return usage((a + " needs a folder").c_str());
            }
            std::wstring folder = widen(argv[++i]);
            if (!folder.empty() && folder.back() != L'/') {
                folder += L'/';
            }
            (a == "--user" ? probe.user : probe.installed) = folder;
            (a == "--user" ? probe.userGiven : probe.installedGiven) = true;
        } else {
            break;
        }
    }
    if (i >= argc) {
        return usage("no command");
    }
    const std::string name = argv[i];
    const Args args(argv + i + 1, argv + argc);
    for (const Command& command : kCommands) {
        if (name == command.name) {
            try {
                const int rc = command.run(probe, args);
                std::fflush(stdout);
                return rc;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "catalogprobe: %s\n", e.what());
                return 1;
            }
        }
    }
    return usage(("unknown command " + name).c_str());
}
