// previewshot: paints the section preview of a definition script into a headless window and
// writes it as an SVG picture, optionally after replaying mouse events.
//
//   previewshot SCRIPT [--const NAME=VALUE]... --size WxH --out FILE.svg [--hatch TYPE]
//               [--hatch-angle A] [--margins L,T,R,B] [--lock-axis] [--offset-precision P]
//               [--angle-precision P] [--events FILE]
//
// The cross-section is attached with an offset override at (0, 0) without labels and an angle
// override 0, as the member dialog does. Events, one a line ('#' starts a comment):
//   ldown X Y FLAGS, move X Y FLAGS, lup X Y FLAGS, rdown X Y FLAGS, rup X Y FLAGS,
//   wheel DELTA X Y
// After each the overrides and the working state are printed:
//   offset X Y labels DX DY angle A path P zoom Z
//
// Exit status: 0 when the last paint drew everything, 1 when it did not, 2 for bad use.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <mfc/svg.h>
#include <sectioncatalog/cwndpresenter.h>
#include <sectionshapes/pdl.h>
#include <sectionshapes/pdlconstant.h>
#include <sectionshapes/section.h>

namespace {

constexpr int kMaxClientSize = 1 << 16;
// An events file is read line by line; longer lines are refused rather than buffered.
constexpr std::size_t kMaxEventLine = 1024;

struct Options {
    std::string script;
    std::vector<std::pair<std::wstring, double>> constants;
    int width = 0;
    int height = 0;
    std::string out;
    bool hasHatch = false;
    int hatch = 2;
    bool hasHatchAngle = false;
    double hatchAngle = 45.0;
    bool hasMargins = false;
    double margins[4] = {0.1, 0.1, 0.1, 0.1};  // left, top, right, bottom
    bool lockAxis = false;
    bool hasOffsetPrecision = false;
    double offsetPrecision = 1.0;
    bool hasAnglePrecision = false;
    double anglePrecision = 1.0;
    std::string events;
};

int usage(const std::string& why) {
    std::fprintf(stderr, "previewshot: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: previewshot SCRIPT [--const NAME=VALUE]... --size WxH --out FILE.svg "
                 "[--hatch TYPE] [--hatch-angle A] [--margins L,T,R,B] [--lock-axis] "
                 "[--offset-precision P] [--angle-precision P] [--events FILE]\n");
    return 2;
}

template <class T>
bool parseWhole(const std::string& text, T& value) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto r = std::from_chars(begin, end, value);
    return r.ec == std::errc() && r.ptr == end;
}

bool parseFinite(const std::string& text, double& value) {
    return parseWhole(text, value) && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && parseWhole(text.substr(0, x), width) &&
           parseWhole(text.substr(x + 1), height) && width > 0 && height > 0 &&
           width <= kMaxClientSize && height <= kMaxClientSize;
}

bool parseMargins(const std::string& text, double (&margins)[4]) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos ||
            !parseFinite(text.substr(start, comma - start), margins[i]))
            return false;
        start = comma + 1;
    }
    return true;
}

bool parseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--const" || a == "--size" || a == "--out" || a == "--hatch" ||
                                a == "--hatch-angle" || a == "--margins" ||
                                a == "--offset-precision" || a == "--angle-precision" ||
                                a == "--events";
        if (takesValue && i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        if (a == "--const") {
            std::wstring name;
            double value = 0.0;
            if (!parsePdlConstant(argv[++i], name, value, error))
                return false;
            o.constants.emplace_back(name, value);
        } else if (a == "--size") {
            if (!parseSize(argv[++i], o.width, o.height)) {
                error = "--size needs WxH, each 1 to " + std::to_string(kMaxClientSize);
                return false;
            }
        } else if (a == "--out") {
            o.out = argv[++i];
        } else if (a == "--hatch") {
            o.hasHatch = true;
            if (!parseWhole(argv[++i], o.hatch)) {
                error = "--hatch needs a whole number";
                return false;
            }
        } else if (a == "--hatch-angle") {
            o.hasHatchAngle = true;
            if (!parseFinite(argv[++i], o.hatchAngle)) {
                error = "--hatch-angle needs a number";
                return false;
            }
        } else if (a == "--margins") {
            o.hasMargins = true;
            if (!parseMargins(argv[++i], o.margins)) {
                error = "--margins needs L,T,R,B";
                return false;
            }
        } else if (a == "--lock-axis") {
            o.lockAxis = true;
        } else if (a == "--offset-precision") {
            o.hasOffsetPrecision = true;
            if (!parseFinite(argv[++i], o.offsetPrecision)) {
                error = "--offset-precision needs a number";
                return false;
            }
        } else if (a == "--angle-precision") {
            o.hasAnglePrecision = true;
            if (!parseFinite(argv[++i], o.anglePrecision)) {
                error = "--angle-precision needs a number";
                return false;
            }
        } else if (a == "--events") {
            o.events = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.script.empty()) {
            o.script = a;
        } else {
            error = "more than one script";
            return false;
        }
    }
    if (o.script.empty())
        error = "no script given";
    else if (o.width == 0)
        error = "no --size given";
    else if (o.out.empty())
        error = "no --out given";
    return error.empty();
}

bool readFile(const std::string& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Shortest text of up to 10 significant digits, '.' whatever the locale, no negative zero.
std::string num(double v) {
    if (v == 0.0)
        v = 0.0;
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 10);
    return std::string(buffer, r.ptr);
}

struct Event {
    std::string name;
    long long a = 0, b = 0, c = 0;
};

// One event line; false with a reason when it is not one.
bool parseEvent(const std::string& line, Event& event, std::string& error) {
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) {
        if (parts.size() == 4) {
            error = "too many words";
            return false;
        }
        parts.push_back(w);
    }
    static const char* const kNames[] = {"ldown", "move", "lup", "rdown", "rup", "wheel"};
    bool known = false;
    for (const char* n : kNames) known = known || (!parts.empty() && parts[0] == n);
    if (!known) {
        error = "unknown event '" + (parts.empty() ? std::string() : parts[0]) + "'";
        return false;
    }
    if (parts.size() != 4) {
        error = parts[0] + " needs three numbers";
        return false;
    }
    event.name = parts[0];
    long long* values[] = {&event.a, &event.b, &event.c};
    for (int i = 0; i < 3; ++i) {
        if (!parseWhole(parts[static_cast<std::size_t>(i) + 1], *values[i]) ||
            *values[i] < -kMaxClientSize * 16LL || *values[i] > kMaxClientSize * 16LL) {
            error = "'" + parts[static_cast<std::size_t>(i) + 1] + "' is not a pixel value";
            return false;
        }
    }
    if (event.name == "wheel" && (event.a < -32768 || event.a > 32767)) {
        error = "a wheel delta lies in -32768 to 32767";
        return false;
    }
    if (event.name != "wheel" && event.c < 0) {
        error = "flags are not negative";
        return false;
    }
    return true;
}

void apply(ZEFTCWndPresenter& preview, const Event& e) {
    if (e.name == "wheel") {
        preview.OnMouseWheel(0, static_cast<short>(e.a),
                             CPoint(static_cast<int>(e.b), static_cast<int>(e.c)));
        return;
    }
    const CPoint p(static_cast<int>(e.a), static_cast<int>(e.b));
    const auto flags = static_cast<unsigned int>(e.c);
    if (e.name == "ldown")
        preview.OnLButtonDown(flags, p);
    else if (e.name == "move")
        (void)preview.OnMouseMove(flags, p);
    else if (e.name == "lup")
        (void)preview.OnLButtonUp(flags, p);
    else if (e.name == "rdown")
        preview.OnRButtonDown(flags, p);
    else
        (void)preview.OnRButtonUp(flags, p);
}

void printState(const ZEFTCWndPresenter& preview) {
    const ZEFTSectionPoint offset = preview.getOffset(-1);
    const QvGePoint2d p = offset.getPoint();
    std::printf("offset %s %s labels %d %d angle %s path %s zoom %s\n", num(p.x).c_str(),
                num(p.y).c_str(), static_cast<int>(offset.getDxLabel()),
                static_cast<int>(offset.getDyLabel()), num(preview.getAngle(-1)).c_str(),
                num(preview.getPathAngle()).c_str(), num(preview.getZoom()).c_str());
}

// Replays the events of a file; false (with a message) for a file that cannot be read or a
// line that is not an event.
bool replay(ZEFTCWndPresenter& preview, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "previewshot: cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        if (line.size() > kMaxEventLine) {
            error = "line too long";
        } else {
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            Event event;
            if (parseEvent(line, event, error)) {
                apply(preview, event);
                printState(preview);
                continue;
            }
        }
        std::fprintf(stderr, "previewshot: %s:%d: %s\n", file.c_str(), number, error.c_str());
        return false;
    }
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseArgs(argc, argv, o, error))
        return usage(error);
    std::string bytes;
    if (!readFile(o.script, bytes))
        return usage("cannot read " + o.script);

    ZEFTCrossSection cs;
    ZEFTPDLAnalyser analyser;
    for (const auto& [name, value] : o.constants) (void)analyser.setConstant(name.c_str(), value);
    (void)analyser.attachSection(&cs);
    if (analyser.setDefinition(widenPdlText(bytes).c_str()) != 0) {
        QvArray<ZEFTString> messages;
        analyser.getLastErrors(messages);
        for (const ZEFTString& m : messages) {
            const std::wstring& text = m.str();
            std::fprintf(stderr, "previewshot: script: %ls\n", text.c_str());
        }
    }

    CWnd window(o.width, o.height);
    ZEFTCWndPresenter preview;
    preview.defineWindow(&window);
    (void)preview.attachSection(&cs);
    if (o.hasMargins &&
        !preview.defineMargins(o.margins[0], o.margins[1], o.margins[2], o.margins[3]))
        return usage("--margins must not be negative and leave some of the window");
    if (o.hasHatch)
        (void)preview.setHatchType(o.hatch);
    if (o.hasHatchAngle)
        (void)preview.setHatchAngle(o.hatchAngle);
    if (o.hasOffsetPrecision)
        preview.setOffsetPrecision(o.offsetPrecision);
    if (o.hasAnglePrecision)
        preview.setAnglePrecision(o.anglePrecision);
    preview.setLockAxis(o.lockAxis);
    const ZEFTSectionPoint origin(0.0, 0.0, ZEFTSectionPoint::kOffsetValue,
                                  ZEFTSectionPoint::kOffsetValue);
    if (!preview.initOffset(origin, 0.0))
        return usage("the preview refused the offset");

    if (!o.events.empty() && !replay(preview, o.events))
        return 2;
    const bool painted = preview.drawSection();
    if (!mfc::writeSvg(window.lastPaint(), o.width, o.height, o.out)) {
        std::fprintf(stderr, "previewshot: cannot write %s\n", o.out.c_str());
        return 2;
    }
    return painted ? 0 : 1;
}
