// pdlrun: runs a profile definition script into a cross-section and prints what it built.
//
//   pdlrun [--const NAME=VALUE]... [--props] [--sweep LENGTH] [--roundtrip] FILE|-
//
// Exit status: 0 when the script ran without messages, 1 with messages (or a failed round
// trip), 2 for bad use.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <qvhost/dbents.h>
#include <qvhost/dbregion.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/pdl.h>
#include <sectionshapes/pdlconstant.h>
#include <sectionshapes/section.h>
#include <sectionshapes/solidbody.h>
#include <sharedmodel/path.h>
#include <sharedmodel/zeftbody.h>

namespace {

struct Options {
    std::vector<std::pair<std::wstring, double>> constants;
    bool props = false;
    bool roundtrip = false;
    double sweep = 0.0;  // > 0: sweep the cross-section along a straight path of this length
    std::string file;
};

int usage(const char* why) {
    std::fprintf(stderr, "pdlrun: %s\n", why);
    std::fprintf(stderr,
                 "usage: pdlrun [--const NAME=VALUE]... [--props] [--sweep LENGTH] [--roundtrip] FILE|-\n");
    return 2;
}

// 17 significant digits, '.' whatever the locale.
std::string num(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 17);
    return std::string(buffer, r.ptr);
}

std::string utf8(const std::wstring& text) {
    std::string out;
    for (const wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool parseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--const") {
            if (i + 1 >= argc) {
                error = "--const needs NAME=VALUE";
                return false;
            }
            std::wstring name;
            double v = 0.0;
            if (!parsePdlConstant(argv[++i], name, v, error)) {
                return false;
            }
            o.constants.emplace_back(name, v);
        } else if (a == "--props") {
            o.props = true;
        } else if (a == "--sweep") {
            if (i + 1 >= argc) {
                error = "--sweep needs a length";
                return false;
            }
            const std::string value = argv[++i];
            const char* end = value.c_str() + value.size();
            const auto r = std::from_chars(value.c_str(), end, o.sweep);
            if (r.ec != std::errc() || r.ptr != end || !(o.sweep > 0.0) || !std::isfinite(o.sweep)) {
                error = "--sweep needs a positive length: " + value;
                return false;
            }
        } else if (a == "--roundtrip") {
            o.roundtrip = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + a;
            return false;
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            error = "more than one script";
            return false;
        }
    }
    if (o.file.empty()) {
        error = "no script given";
        return false;
    }
    return true;
}

bool readScript(const std::string& file, std::string& bytes) {
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void printCrossSection(const ZEFTCrossSection& cs, std::ostream& out) {
    for (int s = 0; s < cs.numSections(); ++s) {
        out << "section " << s << '\n';
        const ZEFTBaseSection* section = cs.sectionAt(s);
        for (int c = 0; section != nullptr && c < section->numContours(); ++c) {
            const ZEFTBaseContour* contour = section->contourAt(c);
            if (contour == nullptr) {
                continue;
            }
            out << "contour " << c << (contour->getIsHole() ? " hole" : " ext") << '\n';
            const QvDbPolyline* pl = contour->polyline();
            const unsigned int n = pl != nullptr ? pl->numVerts() : 0;
            for (unsigned int v = 0; v < n; ++v) {
                QvGePoint2d p;
                double bulge = 0.0;
                (void)pl->getPointAt(v, p);
                (void)pl->getBulgeAt(v, bulge);
                out << "vertex " << num(p.x) << ' ' << num(p.y) << ' ' << num(bulge) << '\n';
            }
        }
    }
    ZEFTPointArray points;
    (void)cs.getAllCustomPoints(points);
    for (const ZEFTSectionPoint& point : points) {
        const QvGePoint2d p = point.getPoint();
        out << "point " << num(p.x) << ' ' << num(p.y) << ' ' << num(point.getAngle()) << ' '
            << point.getFlags() << '\n';
    }
    ZEFTDimLineArray lines;
    (void)cs.getAllDimLines(lines);
    for (const ZEFTSectionDimLine& line : lines) {
        const QvGePoint2d b = line.getBeginPoint();
        const QvGePoint2d e = line.getEndPoint();
        out << "dimline " << num(b.x) << ' ' << num(b.y) << ' ' << num(e.x) << ' ' << num(e.y)
            << ' ' << num(line.getLength()) << " \"" << utf8(line.getValueString()) << "\" \""
            << utf8(line.getDescString()) << "\" " << line.getFlags() << '\n';
    }
    out << "area " << num(cs.getArea()) << '\n';
    out << "perimeter " << num(cs.getPerimeter()) << '\n';
    QvGePoint2d max(0, 0);
    QvGePoint2d min(0, 0);
    if (cs.numSections() > 0) {
        cs.getGeomExtents(max, min);
    }
    out << "extents " << num(min.x) << ' ' << num(min.y) << ' ' << num(max.x) << ' '
        << num(max.y) << '\n';
}

std::unique_ptr<QvDbRegion> copyRegion(const QvDbRegion& region) {
    auto copy = std::make_unique<QvDbRegion>();
    QvGePoint3d origin;
    QvGeVector3d x;
    QvGeVector3d y;
    region.getFrame(origin, x, y);
    copy->setContent(origin, x, y, region.faces());
    return copy;
}

bool printProps(const ZEFTCrossSection& cs, std::ostream& out) {
    const std::unique_ptr<QvDbRegion> region = cs.createRegion();
    if (!region || region->isNull()) {
        out << "region none\n";
        return false;
    }
    double perimeter = 0.0;
    double area = 0.0;
    QvGePoint2d centroid;
    double moments[2] = {0.0, 0.0};
    double product = 0.0;
    double principal[2] = {0.0, 0.0};
    QvGeVector2d axes[2];
    double radii[2] = {0.0, 0.0};
    QvGePoint2d low;
    QvGePoint2d high;
    const QvGeVector3d xAxis(1, 0, 0);
    const QvGeVector3d yAxis(0, 1, 0);
    if (region->getAreaProp(QvGePoint3d(0, 0, 0), xAxis, yAxis, perimeter, area, centroid,
                            moments, product, principal, axes, radii, low,
                            high) != Vstr::eOk) {
        out << "region none\n";
        return false;
    }
    // Moments about the centroid.
    QvGePoint2d c2;
    if (region->getAreaProp(QvGePoint3d(centroid.x, centroid.y, 0), xAxis, yAxis, perimeter,
                            area, c2, moments, product, principal, axes, radii, low,
                            high) != Vstr::eOk) {
        out << "region none\n";
        return false;
    }
    out << "region " << num(area) << ' ' << num(centroid.x) << ' ' << num(centroid.y) << ' '
        << num(moments[0]) << ' ' << num(moments[1]) << ' ' << num(product) << '\n';
    return true;
}

double regionArea(const QvDbRegion& region) {
    double area = 0.0;
    (void)region.getArea(area);
    return area;
}

// Area of a minus b (both left as they are).
double differenceArea(const QvDbRegion& a, const QvDbRegion& b) {
    auto left = copyRegion(a);
    auto right = copyRegion(b);
    if (left->booleanOper(QvDb::kBoolSubtract, right.get()) != Vstr::eOk) {
        return -1.0;
    }
    return regionArea(*left);
}

bool roundTrip(const ZEFTCrossSection& cs, std::ostream& out) {
    ZEFTPDLPresenter writer;
    (void)writer.attachSection(&cs);
    ZEFTString script;
    if (!writer.getDefinition(script, 0)) {
        out << "roundtrip failed: nothing written\n";
        return false;
    }
    ZEFTCrossSection back;
    ZEFTPDLAnalyser reader;
    (void)reader.attachSection(&back);
    if (reader.setDefinition(script.c_str()) != 0) {
        QvArray<ZEFTString> messages;
        reader.getLastErrors(messages);
        for (const ZEFTString& m : messages) {
            out << "roundtrip message " << utf8(m.str()) << '\n';
        }
        return false;
    }
    const std::unique_ptr<QvDbRegion> a = cs.createRegion();
    const std::unique_ptr<QvDbRegion> b = back.createRegion();
    if (!a || !b) {
        const bool bothEmpty = !a && !b;
        out << "roundtrip " << (bothEmpty ? "0" : "failed: a region is missing") << '\n';
        return bothEmpty;
    }
    const double total = regionArea(*a);
    const double d1 = differenceArea(*a, *b);
    const double d2 = differenceArea(*b, *a);
    if (d1 < 0 || d2 < 0) {
        out << "roundtrip failed: region Boolean\n";
        return false;
    }
    const double relative = total > 0 ? (d1 + d2) / total : d1 + d2;
    out << "roundtrip " << num(relative) << '\n';
    return relative < 1e-6;
}

// The body swept along a straight path of the given length: its volume, faces and validity.
bool printSweep(const ZEFTCrossSection& cs, double length, std::ostream& out) {
    ZeFTPath path;
    (void)path.appendVertex(QvGePoint3d(0, 0, 0), 0.0, QvGeVector3d(0, 0, 1));
    (void)path.appendVertex(QvGePoint3d(0, 0, length), 0.0, QvGeVector3d(0, 0, 1));
    ZEFT3DPresenter presenter;
    ZeFTBody body;
    const bool built = presenter.attachSection(&cs) &&
                       presenter.createBody(body, path, QvGeVector3d(0, 1, 0));
    const bool valid = built && body.isValid();
    out << "volume " << num(built ? body.Volume() : 0.0) << " faces "
        << (built ? body.GetBody().faceCount() : 0) << " valid " << (valid ? 1 : 0) << '\n';
    return valid;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseArgs(argc, argv, options, error)) {
        return usage(error.c_str());
    }
    std::string bytes;
    if (!readScript(options.file, bytes)) {
        return usage(("cannot read " + options.file).c_str());
    }
    const std::wstring text = widenPdlText(bytes);

    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    for (const auto& [name, value] : options.constants) {
        (void)analyser.setConstant(name.c_str(), value);
    }
    (void)analyser.attachSection(&cs);
    const int count = analyser.setDefinition(text.c_str());
    QvArray<ZEFTString> messages;
    analyser.getLastErrors(messages);

    std::ostringstream out;
    for (const ZEFTString& m : messages) {
        out << "message " << utf8(m.str()) << '\n';
    }
    printCrossSection(cs, out);
    bool ok = count == 0;
    if (options.props) {
        ok = printProps(cs, out) && ok;
    }
    if (options.sweep > 0.0) {
        ok = printSweep(cs, options.sweep, out) && ok;
    }
    if (options.roundtrip) {
        ok = roundTrip(cs, out) && ok;
    }
    std::fwrite(out.str().data(), 1, out.str().size(), stdout);
    return ok ? 0 : 1;
}
