// Built-in functions, predefined constants and the build state of the profile script language.

#include <cmath>
#include <initializer_list>
#include <string>

#include <qvhost/dbents.h>
#include <sectionshapes/builder.h>
#include <sectionshapes/contour.h>
#include <sectionshapes/section.h>

#include "pdlinterpreter.h"
#include "pdlnumbers.h"

namespace {

constexpr int kIllegalArgument = -12;
constexpr double kDeg2Rad = 0.017453292519943295;
constexpr double kRad2Deg = 57.29577951308232;

ZEFTPDLValue numberValue(double n) {
    ZEFTPDLValue v;
    v.setNumber(n);
    return v;
}

// Reads the next argument; true when it is present (not missing and of a kind).
bool readArgument(ZEFTPDLInterpreter& in, ZEFTPDLValue& value) {
    value.clear();
    const bool missing = in.nextArgument(value);
    return !missing && value.kind != ZEFTPDLValue::kNone;
}

bool requiredNumber(ZEFTPDLInterpreter& in, double& out) {
    ZEFTPDLValue v;
    if (!readArgument(in, v)) {
        return false;
    }
    out = v.toNumber();
    return true;
}

bool requiredInteger(ZEFTPDLInterpreter& in, long& out) {
    ZEFTPDLValue v;
    if (!readArgument(in, v)) {
        return false;
    }
    out = v.toInteger();
    return true;
}

double optionalNumber(ZEFTPDLInterpreter& in, double fallback) {
    ZEFTPDLValue v;
    return readArgument(in, v) ? v.toNumber() : fallback;
}

long optionalInteger(ZEFTPDLInterpreter& in, long fallback) {
    ZEFTPDLValue v;
    return readArgument(in, v) ? v.toInteger() : fallback;
}

std::wstring optionalText(ZEFTPDLInterpreter& in, const wchar_t* fallback) {
    ZEFTPDLValue v;
    return readArgument(in, v) ? v.toText() : std::wstring(fallback);
}

// Geometry must not take infinities or NaN from overflowing or dividing scripts.
void requireFinite(ZEFTPDLInterpreter& in, std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            in.raiseRuntimeError(kIllegalArgument);
        }
    }
}

void requireOneOf(ZEFTPDLInterpreter& in, long value, std::initializer_list<long> allowed) {
    for (const long a : allowed) {
        if (value == a) {
            return;
        }
    }
    in.raiseRuntimeError(kIllegalArgument);
}

// Into [-180, 180]: 540 gives 180 and -180 stays, so a whole number of turns is taken off
// only while the angle stays above -180.
double normaliseAngle(double a) {
    if (a > 180.0) {
        a -= 360.0 * std::ceil((a - 180.0) / 360.0);
    }
    if (a < -180.0) {
        a -= 360.0 * std::trunc((a - 180.0) / 360.0);
    }
    return a;
}

std::wstring stripQuotes(std::wstring text) {
    while (!text.empty() && text.front() == L'"') {
        text.erase(text.begin());
    }
    while (!text.empty() && text.back() == L'"') {
        text.pop_back();
    }
    return text;
}

ZEFTPDLValue bAxis(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double angle = 0.0;
    if (!requiredNumber(in, angle)) {
        return numberValue(0);
    }
    const double x = optionalNumber(in, 0.0);
    const double y = optionalNumber(in, 0.0);
    in.closeArguments();
    requireFinite(in, {angle, x, y});
    if (ZEFTCrossSection* target = in.target()) {
        target->setOffset(QvGePoint2d(x, y));
        target->setAlpha(normaliseAngle(angle));
    }
    return numberValue(0);
}

ZEFTPDLValue bThickness(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double t = 0.0;
    if (!requiredNumber(in, t)) {
        return numberValue(0);
    }
    (void)optionalNumber(in, 0.0);
    in.closeArguments();
    if (!(t > 0.0)) {
        in.raiseRuntimeError(kIllegalArgument);
    }
    return numberValue(0);
}

ZEFTPDLValue bPoint(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double x = 0.0;
    double y = 0.0;
    if (!requiredNumber(in, x) || !requiredNumber(in, y)) {
        return numberValue(0);
    }
    const double angle = optionalNumber(in, 0.0);
    const long show = optionalInteger(in, 0);
    const long mode = optionalInteger(in, 0);
    const long kind = optionalInteger(in, 0);
    in.closeArguments();
    requireOneOf(in, show, {0, 1});
    requireOneOf(in, mode, {0, 2});
    requireOneOf(in, kind, {0, 4});
    requireFinite(in, {x, y, angle});
    if (ZEFTCrossSection* target = in.target()) {
        ZEFTSectionPoint point;
        point.setPoint(QvGePoint2d(x, y), ZEFTSectionPoint::kOffsetValue,
                       ZEFTSectionPoint::kOffsetValue);
        point.setAngle(normaliseAngle(angle));
        point.setShowOnly(show == 1);
        point.setUseAngle(mode == 2);
        point.setByValue(kind == 0);
        (void)target->addCustomPoint(point);
    }
    return numberValue(0);
}

ZEFTPDLValue bDimLine(ZEFTPDLInterpreter& in) {
    in.openArguments();
    long type = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double length = 0.0;
    if (!requiredInteger(in, type) || !requiredNumber(in, x1) || !requiredNumber(in, y1) ||
        !requiredNumber(in, x2) || !requiredNumber(in, y2) || !requiredNumber(in, length)) {
        return numberValue(0);
    }
    const std::wstring value = stripQuotes(optionalText(in, L""));
    const std::wstring desc = stripQuotes(optionalText(in, L""));
    const long align = optionalInteger(in, 0);
    const long pos = optionalInteger(in, 0);
    const long dir = optionalInteger(in, 0);
    in.closeArguments();
    requireOneOf(in, type, {0, 256});
    requireOneOf(in, align, {0, 1, 2, 3});
    requireOneOf(in, pos, {0, 512});
    requireOneOf(in, dir, {0, 1024});
    requireFinite(in, {x1, y1, x2, y2, length});
    if (ZEFTCrossSection* target = in.target()) {
        ZEFTSectionDimLine line;
        line.setBeginPoint(QvGePoint2d(x1, y1));
        line.setEndPoint(QvGePoint2d(x2, y2));
        line.setLength(length);
        line.setValueString(value.c_str());
        line.setDescString(desc.c_str());
        line.setDimLineType(type == 256 ? ZEFTSectionDimLine::kRadial
                                        : ZEFTSectionDimLine::kLinear);
        line.setTextAlign(static_cast<ZEFTSectionDimLine::dimAlign>(align));
        line.setValuePos(pos == 512 ? ZEFTSectionDimLine::kValueBelow
                                    : ZEFTSectionDimLine::kValueAbove);
        line.setValueDir(dir == 1024 ? ZEFTSectionDimLine::kDirDown : ZEFTSectionDimLine::kDirUp);
        (void)target->addDimLine(line);
    }
    return numberValue(0);
}

ZEFTPDLValue bFace(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double n = 0.0;
    long k = 0;
    for (int i = 0; i < 4; ++i) {
        if (!requiredNumber(in, n)) {
            return numberValue(0);
        }
    }
    if (!requiredInteger(in, k) || !requiredInteger(in, k)) {
        return numberValue(0);
    }
    in.closeArguments();
    return numberValue(0);
}

ZEFTPDLValue bStartGroup(ZEFTPDLInterpreter& in) {
    in.openArguments();
    (void)optionalText(in, L"");
    const long hatch = optionalInteger(in, 4);
    (void)optionalInteger(in, 32512);
    const long step = optionalInteger(in, 256);
    in.closeArguments();
    if (hatch < 0 || hatch > 7) {
        in.raiseRuntimeError(kIllegalArgument);
    }
    requireOneOf(in, step, {0, 256, 512, 768});
    in.beginSection();
    return numberValue(0);
}

ZEFTPDLValue bStartContour(ZEFTPDLInterpreter& in) {
    in.openArguments();
    const double x = optionalNumber(in, 0.0);
    const double y = optionalNumber(in, 0.0);
    const long hole = optionalInteger(in, 0);
    in.closeArguments();
    requireOneOf(in, hole, {0, 1});
    requireFinite(in, {x, y});
    if (in.target() != nullptr) {
        in.beginContour();
        (void)in.openContour()->setIsHole(hole == 1);
        (void)in.openPolyline()->addVertexAt(0, QvGePoint2d(x, y), 0.0, -1.0, -1.0);
    }
    in.penX = x;
    in.penY = y;
    return numberValue(0);
}

// Appends (x, y) to the open contour, beginning one at the origin when none is open; the
// segment from the pen gets the bulge.
void appendVertex(ZEFTPDLInterpreter& in, double x, double y, const double* arcRadius,
                  bool clockwise) {
    if (!in.hasOpenContour()) {
        in.beginContour();
        (void)in.openPolyline()->addVertexAt(0, QvGePoint2d(0.0, 0.0), 0.0, -1.0, -1.0);
    }
    QvDbPolyline* pl = in.openPolyline();
    double bulge = 0.0;
    if (arcRadius != nullptr) {
        bulge = ZEFTSectionAnalyser::getBulgeByArc(QvGePoint2d(in.penX, in.penY),
                                                   QvGePoint2d(x, y), *arcRadius, clockwise);
    }
    const unsigned int n = pl->numVerts();
    (void)pl->addVertexAt(n, QvGePoint2d(x, y), 0.0, -1.0, -1.0);
    if (n > 0) {
        (void)pl->setBulgeAt(n - 1, bulge);
    }
}

ZEFTPDLValue bLineTo(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double x = 0.0;
    double y = 0.0;
    if (!requiredNumber(in, x) || !requiredNumber(in, y)) {
        return numberValue(0);
    }
    in.closeArguments();
    requireFinite(in, {x, y});
    if (in.target() != nullptr) {
        appendVertex(in, x, y, nullptr, false);
    }
    in.penX = x;
    in.penY = y;
    return numberValue(0);
}

ZEFTPDLValue bArcTo(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    if (!requiredNumber(in, x) || !requiredNumber(in, y) || !requiredNumber(in, r)) {
        return numberValue(0);
    }
    const long dir = optionalInteger(in, 1);
    in.closeArguments();
    requireOneOf(in, dir, {0, 1});
    requireFinite(in, {x, y, r});
    if (in.target() != nullptr) {
        appendVertex(in, x, y, &r, dir == 0);
    }
    in.penX = x;
    in.penY = y;
    return numberValue(0);
}

ZEFTPDLValue bCircle(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    if (!requiredNumber(in, x) || !requiredNumber(in, y) || !requiredNumber(in, r)) {
        return numberValue(0);
    }
    in.closeArguments();
    requireFinite(in, {x, y, r});
    if (!(r > 0.0)) {
        in.raiseRuntimeError(kIllegalArgument);
    }
    if (in.target() != nullptr) {
        const QvGePoint2d left(x - r, y);
        if (in.hasOpenContour() && in.openPolyline()->numVerts() < 2) {
            QvDbPolyline* pl = in.openPolyline();
            if (pl->numVerts() == 0) {
                (void)pl->addVertexAt(0, left, 1.0, -1.0, -1.0);
            } else {
                (void)pl->setPointAt(0, left);
                (void)pl->setBulgeAt(0, 1.0);
            }
        } else {
            in.beginContour();
            (void)in.openPolyline()->addVertexAt(0, left, 1.0, -1.0, -1.0);
        }
        QvDbPolyline* pl = in.openPolyline();
        (void)pl->addVertexAt(1, QvGePoint2d(x + r, y), 1.0, -1.0, -1.0);
        (void)pl->addVertexAt(2, left, 0.0, -1.0, -1.0);
        in.completeContour();
    }
    in.penX = 0.0;
    in.penY = 0.0;
    return numberValue(0);
}

ZEFTPDLValue bSum(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double sum = 0.0;
    for (;;) {
        ZEFTPDLValue v;
        if (in.nextArgument(v)) {
            break;
        }
        if (v.kind != ZEFTPDLValue::kNone) {
            sum += v.toNumber();
        }
    }
    in.closeArguments();
    return numberValue(sum);
}

ZEFTPDLValue bPutts(ZEFTPDLInterpreter& in) {
    in.openArguments();
    ZEFTPDLValue v;
    if (!readArgument(in, v)) {
        return numberValue(0);
    }
    in.closeArguments();
    in.reportMessage(ZEFTString(v.kind == ZEFTPDLValue::kText ? v.text : L""));
    return numberValue(0);
}

template <double (*F)(double)>
ZEFTPDLValue unary(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double x = 0.0;
    if (!requiredNumber(in, x)) {
        return numberValue(0);
    }
    in.closeArguments();
    return numberValue(F(x));
}

double cSin(double x) { return std::sin(x); }
double cCos(double x) { return std::cos(x); }
double cTan(double x) { return std::tan(x); }
double cAsin(double x) { return std::asin(x); }
double cAcos(double x) { return std::acos(x); }
double cAtan(double x) { return std::atan(x); }
double cSinh(double x) { return std::sinh(x); }
double cCosh(double x) { return std::cosh(x); }
double cTanh(double x) { return std::tanh(x); }
double cExp(double x) { return std::exp(x); }
double cLog(double x) { return std::log(x); }
double cLog10(double x) { return std::log10(x); }
double cSqrt(double x) { return std::sqrt(x); }
double cFloor(double x) { return std::floor(x); }
double cCeil(double x) { return std::ceil(x); }
double cAbs(double x) { return std::fabs(x); }
double cInt(double x) { return static_cast<double>(pdlnum::saturateToLong(x)); }
double cToDeg(double x) { return x * kRad2Deg; }
double cToRad(double x) { return x * kDeg2Rad; }

ZEFTPDLValue bAtan2(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double y = 0.0;
    double x = 0.0;
    if (!requiredNumber(in, y) || !requiredNumber(in, x)) {
        return numberValue(0);
    }
    in.closeArguments();
    if (std::fabs(x) >= 1e-6) {
        return numberValue(std::atan2(y, x));
    }
    if (std::fabs(y) < 1e-6) {
        return numberValue(0);
    }
    return numberValue(y > 0 ? M_PI / 2 : -M_PI / 2);
}

ZEFTPDLValue bHypot(ZEFTPDLInterpreter& in) {
    in.openArguments();
    double a = 0.0;
    double b = 0.0;
    if (!requiredNumber(in, a) || !requiredNumber(in, b)) {
        return numberValue(0);
    }
    in.closeArguments();
    return numberValue(std::sqrt(a * a + b * b));
}

}  // namespace

void ZEFTPDLInterpreter::registerBuiltins() {
    const std::pair<const wchar_t*, Builtin> table[] = {
        {L"Axis", bAxis},
        {L"Thickness", bThickness},
        {L"Point", bPoint},
        {L"DimLine", bDimLine},
        {L"Face", bFace},
        {L"StartGroup", bStartGroup},
        {L"StartSection", bStartGroup},
        {L"StartContour", bStartContour},
        {L"LineTo", bLineTo},
        {L"ArcTo", bArcTo},
        {L"Circle", bCircle},
        {L"Sum", bSum},
        {L"_putts", bPutts},
        {L"sin", unary<cSin>},
        {L"cos", unary<cCos>},
        {L"tan", unary<cTan>},
        {L"asin", unary<cAsin>},
        {L"acos", unary<cAcos>},
        {L"atan", unary<cAtan>},
        {L"atan2", bAtan2},
        {L"sinh", unary<cSinh>},
        {L"cosh", unary<cCosh>},
        {L"tanh", unary<cTanh>},
        {L"exp", unary<cExp>},
        {L"log", unary<cLog>},
        {L"log10", unary<cLog10>},
        {L"sqrt", unary<cSqrt>},
        {L"floor", unary<cFloor>},
        {L"ceil", unary<cCeil>},
        {L"int", unary<cInt>},
        {L"abs", unary<cAbs>},
        {L"hypot", bHypot},
        {L"todeg", unary<cToDeg>},
        {L"torad", unary<cToRad>},
    };
    for (const auto& [name, function] : table) {
        m_builtins.emplace(name, function);
    }
}

void ZEFTPDLInterpreter::registerConstants() {
    const std::pair<const wchar_t*, double> table[] = {
        {L"true", 1},
        {L"false", 0},
        {L"M_E", M_E},
        {L"M_LOG2E", M_LOG2E},
        {L"M_LOG10E", M_LOG10E},
        {L"M_LN2", M_LN2},
        {L"M_LN10", M_LN10},
        {L"M_PI", M_PI},
        {L"M_PI_2", M_PI_2},
        {L"M_PI_4", M_PI_4},
        {L"M_1_PI", M_1_PI},
        {L"M_2_PI", M_2_PI},
        {L"M_1_SQRTPI", M_2_SQRTPI / 2},
        {L"M_2_SQRTPI", M_2_SQRTPI},
        {L"M_SQRT2", M_SQRT2},
        {L"M_SQRT_2", M_SQRT1_2},
        {L"M_DEG2RAD", kDeg2Rad},
        {L"M_RAD2DEG", kRad2Deg},
        {L"bsSolid", 0},
        {L"bsClear", 1},
        {L"bsHorizontal", 2},
        {L"bsVertical", 3},
        {L"bsFDiagonal", 4},
        {L"bsBDiagonal", 5},
        {L"bsCross", 6},
        {L"bsDiagCross", 7},
        {L"ext", 0},
        {L"hole", 1},
        {L"CW", 0},
        {L"CCW", 1},
        {L"stp4", 0},
        {L"stp8", 256},
        {L"stp16", 512},
        {L"stp32", 768},
        {L"up", 0},
        {L"down", 1024},
        {L"lin", 0},
        {L"rad", 256},
        {L"va", 0},
        {L"av", 512},
        {L"auto", 0},
        {L"in", 1},
        {L"out1", 2},
        {L"out2", 3},
        {L"set", 0},
        {L"show", 1},
        {L"coord", 0},
        {L"angle", 2},
        {L"value", 0},
        {L"delta", 4},
        {L"EXTENT", 0},
        {L"TOP", 1},
        {L"BOTTOM", 2},
        {L"LEFT", 3},
        {L"RIGHT", 4},
    };
    m_constants.reserve(128);
    for (const auto& [name, value] : table) {
        (void)setConstant(name, value);
    }
}

void ZEFTPDLInterpreter::beginSection() {
    if (m_target == nullptr) {
        return;
    }
    if (m_section) {
        if (hasOpenContour()) {
            completeContour();
        }
        (void)m_target->addSection(*m_section);
        m_section.reset();
    }
    m_section = std::make_unique<ZEFTSection>(false);
}

void ZEFTPDLInterpreter::beginContour() {
    if (m_target == nullptr) {
        return;
    }
    if (!m_section) {
        beginSection();
    }
    if (hasOpenContour()) {
        completeContour();
    }
    m_polyline = std::make_unique<QvDbPolyline>();
    m_contour = std::make_unique<ZEFTContour>(false);
    penX = 0.0;
    penY = 0.0;
}

void ZEFTPDLInterpreter::completeContour() {
    if (m_contour && m_polyline) {
        (void)m_contour->setPolyline(m_polyline.get());
    }
    m_polyline.reset();
    if (m_contour && m_section) {
        (void)m_section->addContour(*m_contour);
    }
    m_contour.reset();
}

void ZEFTPDLInterpreter::prepareBuild(ZEFTCrossSection* target) {
    m_polyline.reset();
    m_contour.reset();
    m_section.reset();
    m_target = target;
    penX = 0.0;
    penY = 0.0;
    if (m_target != nullptr) {
        (void)m_target->removeAllSections();
        (void)m_target->removeAllCustomPoints();
        (void)m_target->removeAllDimLines();
    }
}

void ZEFTPDLInterpreter::finishBuild() {
    if (m_section) {
        if (m_contour) {
            if (m_polyline) {
                (void)m_contour->setPolyline(m_polyline.get());
                m_polyline.reset();
            }
            (void)m_section->addContour(*m_contour);
            m_contour.reset();
        }
        if (m_target != nullptr) {
            (void)m_target->addSection(*m_section);
        }
    }
    m_polyline.reset();
    m_contour.reset();
    m_section.reset();
}
