#pragma once
// Running profile scripts in tests: the cross-section built and the messages of the run.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <qvhost/dbents.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/pdl.h>
#include <sectionshapes/section.h>

namespace pdltest {

struct ScriptRun {
    ZEFTCrossSection cs;
    std::vector<std::wstring> messages;
    int result = 0;
};

inline void runInto(ScriptRun& run, ZEFTPDLAnalyser& analyser, const std::wstring& script) {
    (void)analyser.attachSection(&run.cs);
    run.result = analyser.setDefinition(script.c_str());
    QvArray<ZEFTString> messages;
    analyser.getLastErrors(messages);
    run.messages.clear();
    for (const ZEFTString& m : messages) {
        run.messages.push_back(m.str());
    }
}

inline ScriptRun runScript(const std::wstring& script,
                     const std::vector<std::pair<std::wstring, double>>& constants = {}) {
    ScriptRun run;
    ZEFTPDLAnalyser analyser;
    for (const auto& [name, value] : constants) {
        (void)analyser.setConstant(name.c_str(), value);
    }
    runInto(run, analyser, script);
    return run;
}

// Vertices of contour c of section s as (x, y, bulge).
struct Vertex {
    double x;
    double y;
    double bulge;
};
inline std::vector<Vertex> vertices(const ZEFTCrossSection& cs, int s = 0, int c = 0) {
    std::vector<Vertex> out;
    const ZEFTBaseSection* section = cs.sectionAt(s);
    const ZEFTBaseContour* contour = section != nullptr ? section->contourAt(c) : nullptr;
    const QvDbPolyline* pl = contour != nullptr ? contour->polyline() : nullptr;
    for (unsigned int i = 0; pl != nullptr && i < pl->numVerts(); ++i) {
        QvGePoint2d p;
        double b = 0.0;
        (void)pl->getPointAt(i, p);
        (void)pl->getBulgeAt(i, b);
        out.push_back({p.x, p.y, b});
    }
    return out;
}

// The x of every custom point, in order: scripts report numbers through Point(value, 0).
inline std::vector<double> pointXs(const ZEFTCrossSection& cs) {
    ZEFTPointArray points;
    (void)cs.getAllCustomPoints(points);
    std::vector<double> out;
    for (const ZEFTSectionPoint& p : points) {
        out.push_back(p.getPoint().x);
    }
    return out;
}

}  // namespace pdltest

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace pdltest {

inline std::filesystem::path sourceDir() {
    const char* root = std::getenv("VANTIX_SOURCE_DIR");
    if (root != nullptr) {
        return root;
    }
    // ScriptRun by hand: the tree this file lies in (common/sectionshapes/tests/).
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

inline std::wstring readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::wstring(bytes.begin(), bytes.end());
}

using Constants = std::vector<std::pair<std::wstring, double>>;

// The example constants of every shipped script, from the last column of the table in
// data/pdl/README.md ("NAME=VALUE" words become the constants "db.NAME").
inline std::map<std::string, Constants> shippedExamples() {
    std::map<std::string, Constants> out;
    std::ifstream in(sourceDir() / "data" / "pdl" / "README.md");
    const std::regex row(R"(^\| `([a-z0-9-]+\.pdl)` \|.*\| ([^|]*) \|\s*$)");
    const std::regex word(R"(([A-Z_0-9]+)=([-0-9.]+))");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            continue;
        }
        Constants constants;
        const std::string examples = m[2];
        for (auto it = std::sregex_iterator(examples.begin(), examples.end(), word);
             it != std::sregex_iterator(); ++it) {
            const std::string name = "db." + (*it)[1].str();
            const std::string text = (*it)[2].str();
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            constants.emplace_back(std::wstring(name.begin(), name.end()), value);
        }
        out[m[1]] = constants;
    }
    return out;
}

}  // namespace pdltest
