// Distances and angles to text and back, by the drawing's unit modes; the host's date.

#include "dbimpl.h"

#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <numeric>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

QvDbDatabase* working() {
    return qvdbHostApplicationServices()->workingDatabase();
}

// Rounded half away from zero (2.25 at one decimal is 2.3), as drawings are dimensioned.
std::wstring fixed(double v, int precision) {
    const double scale = std::pow(10.0, precision);
    const double rounded = std::round(std::fabs(v) * scale * (1.0 + 4.0 * DBL_EPSILON)) / scale;
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.*f", precision, v < 0.0 ? -rounded : rounded);
    std::wstring text = buffer;
    // A value that rounds to zero prints without a sign.
    if (text[0] == L'-' && text.find_first_not_of(L"-0.") == std::wstring::npos)
        text.erase(0, 1);
    return text;
}

// Feet and inches of a length in inches, with the inches rounded to a step; carries a full
// foot.
void feetInches(double inches, double step, long long& feet, double& rest) {
    const double rounded = std::round(inches / step) * step;
    feet = static_cast<long long>(std::floor(rounded / 12.0 + 1e-9));
    rest = rounded - 12.0 * static_cast<double>(feet);
    if (rest < 0.0)
        rest = 0.0;
}

// "n/d" of a fraction of 2^precision, reduced; empty for zero.
std::wstring fraction(long long numerator, long long denominator) {
    if (numerator == 0)
        return std::wstring();
    const long long g = std::gcd(numerator, denominator);
    return std::to_wstring(numerator / g) + L"/" + std::to_wstring(denominator / g);
}

// Whole and fractional part of a value at a denominator of 2^precision.
std::wstring wholeAndFraction(double v, int precision) {
    const long long denominator = 1LL << std::min(precision, 8);
    const long long units =
        static_cast<long long>(std::llround(v * static_cast<double>(denominator)));
    const long long whole = units / denominator;
    const std::wstring frac = fraction(units % denominator, denominator);
    if (frac.empty())
        return std::to_wstring(whole);
    if (whole == 0)
        return frac;
    return std::to_wstring(whole) + L" " + frac;
}

bool formatDistance(double value, int unit, int precision, std::wstring& out) {
    if (!std::isfinite(value))
        return false;
    QvDbDatabase* db = working();
    if (unit == -1)
        unit = db != nullptr ? db->lunits() : static_cast<int>(QvDb::kUnitsDecimal);
    if (precision == -1)
        precision = db != nullptr ? db->luprec() : 4;
    if (precision < 0 || precision > 8)
        return false;
    const bool negative = value < 0.0;
    const double v = std::fabs(value);
    std::wstring text;
    switch (unit) {
        case QvDb::kUnitsScientific: {
            wchar_t buffer[64];
            std::swprintf(buffer, 64, L"%.*E", precision, value);
            out = buffer;
            return true;
        }
        case QvDb::kUnitsDecimal:
            out = fixed(value, precision);
            return true;
        case QvDb::kUnitsEngineering: {
            long long feet = 0;
            double rest = 0.0;
            feetInches(v, std::pow(10.0, -precision), feet, rest);
            text = std::to_wstring(feet) + L"'-" + fixed(rest, precision) + L"\"";
            break;
        }
        case QvDb::kUnitsArchitectural: {
            long long feet = 0;
            double rest = 0.0;
            feetInches(v, 1.0 / static_cast<double>(1LL << std::min(precision, 8)), feet, rest);
            const std::wstring inches = wholeAndFraction(rest, precision) + L"\"";
            text = feet != 0 ? std::to_wstring(feet) + L"'-" + inches : inches;
            break;
        }
        case QvDb::kUnitsFractional:
            text = wholeAndFraction(v, precision);
            break;
        default:
            return false;
    }
    const bool zero = text.find_first_not_of(L"0'-\". /") == std::wstring::npos;
    out = negative && !zero ? L"-" + text : text;
    return true;
}

int copyOut(const std::wstring& text, wchar_t* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0 || text.size() + 1 > size)
        return QVDB_RTERROR;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return QVDB_RTNORM;
}

// A small scanner over the text.
class Scanner {
  public:
    explicit Scanner(const wchar_t* text) : m_p(text) {}
    void skipBlanks() {
        while (*m_p == L' ' || *m_p == L'\t') ++m_p;
    }
    bool at(wchar_t c) const { return *m_p == c; }
    bool take(wchar_t c) {
        if (*m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool takeAny(const wchar_t* chars) {
        if (*m_p == L'\0' || std::wcschr(chars, *m_p) == nullptr)
            return false;
        ++m_p;
        return true;
    }
    bool end() const { return *m_p == L'\0'; }
    bool digitNext() const { return std::iswdigit(*m_p) || *m_p == L'.'; }
    // An unsigned decimal number (digits, optional point, optional exponent).
    bool number(double& v) {
        if (!digitNext())
            return false;
        wchar_t* stop = nullptr;
        v = std::wcstod(m_p, &stop);
        if (stop == m_p)
            return false;
        m_p = stop;
        return true;
    }
    // "a/b" with whole numbers.
    bool fractionPart(double& v) {
        const wchar_t* save = m_p;
        double a = 0, b = 0;
        if (!wholeNumber(a) || !take(L'/') || !wholeNumber(b) || b == 0.0) {
            m_p = save;
            return false;
        }
        v = a / b;
        return true;
    }
    bool wholeNumber(double& v) {
        if (!std::iswdigit(*m_p))
            return false;
        v = 0;
        while (std::iswdigit(*m_p)) v = v * 10 + (*m_p++ - L'0');
        return true;
    }
    const wchar_t* position() const { return m_p; }
    void reset(const wchar_t* p) { m_p = p; }

  private:
    const wchar_t* m_p;
};

// Inches: "2", "2.5", "2 1/2", "1/2", "2-1/2".
bool parseInches(Scanner& s, double& inches) {
    const wchar_t* start = s.position();
    double frac = 0.0;
    if (s.fractionPart(frac)) {
        inches = frac;
        return true;
    }
    double whole = 0.0;
    if (!s.number(whole)) {
        s.reset(start);
        return false;
    }
    inches = whole;
    const wchar_t* afterWhole = s.position();
    if (s.take(L' ') || s.take(L'-')) {
        if (s.fractionPart(frac)) {
            inches += frac;
            return true;
        }
        s.reset(afterWhole);
    }
    return true;
}

bool parseDistance(const wchar_t* text, int unit, double& value) {
    if (text == nullptr)
        return false;
    QvDbDatabase* db = working();
    if (unit == -1)
        unit = db != nullptr ? db->lunits() : static_cast<int>(QvDb::kUnitsDecimal);
    if (unit < 1 || unit > 5)
        return false;
    Scanner s(text);
    s.skipBlanks();
    bool negative = false;
    if (s.take(L'-'))
        negative = true;
    else
        s.take(L'+');
    s.skipBlanks();
    double result = 0.0;
    const wchar_t* start = s.position();
    double first = 0.0;
    bool parsed = false;
    // Feet first: 1'-2", 1'2.5", 1'
    if (s.number(first) && s.take(L'\'')) {
        result = first * 12.0;
        s.take(L'-');
        s.skipBlanks();
        double inches = 0.0;
        if (parseInches(s, inches)) {
            result += inches;
            s.take(L'"');
        }
        parsed = true;
    } else {
        s.reset(start);
        double inches = 0.0;
        if (parseInches(s, inches)) {
            result = inches;
            s.take(L'"');
            parsed = true;
        }
    }
    if (!parsed)
        return false;
    s.skipBlanks();
    if (!s.end() || !std::isfinite(result))
        return false;
    value = negative ? -result : result;
    return true;
}

std::wstring dms(double degrees, int precision) {
    // precision 0: d; 1-2: d m'; 3-4: d m' s"; above: seconds with decimals.
    const int secondDecimals = precision > 4 ? precision - 4 : 0;
    const double step = precision == 0   ? 1.0
                        : precision <= 2 ? 1.0 / 60.0
                                         : 1.0 / 3600.0 / std::pow(10.0, secondDecimals);
    double total = std::round(degrees / step) * step;
    long long d = static_cast<long long>(std::floor(total + 1e-12));
    double rest = (total - static_cast<double>(d)) * 60.0;
    long long m = static_cast<long long>(std::floor(rest + 1e-9));
    double sec = (rest - static_cast<double>(m)) * 60.0;
    if (sec < 0)
        sec = 0;
    std::wstring text = std::to_wstring(d) + L"d";
    if (precision >= 1)
        text += std::to_wstring(m) + L"'";
    if (precision >= 3)
        text += fixed(sec, secondDecimals) + L"\"";
    return text;
}

bool formatAngle(double value, int unit, int precision, std::wstring& out) {
    if (!std::isfinite(value))
        return false;
    QvDbDatabase* db = working();
    if (unit == -1)
        unit = db != nullptr ? db->aunits() : static_cast<int>(QvDb::kAngDegrees);
    if (precision == -1)
        precision = db != nullptr ? db->auprec() : 0;
    if (precision < 0 || precision > 8)
        return false;
    double a = std::fmod(value, 2.0 * kPi);
    if (a < 0)
        a += 2.0 * kPi;
    const double degrees = a * 180.0 / kPi;
    switch (unit) {
        case QvDb::kAngDegrees: {
            std::wstring t = fixed(degrees, precision);
            out = t == fixed(360.0, precision) ? fixed(0.0, precision) : t;
            return true;
        }
        case QvDb::kAngDegMinSec:
            out = dms(degrees, precision);
            if (out.rfind(L"360d", 0) == 0)
                out = dms(0.0, precision);
            return true;
        case QvDb::kAngGrads:
            out = fixed(a * 200.0 / kPi, precision) + L"g";
            return true;
        case QvDb::kAngRadians:
            out = fixed(a, precision) + L"r";
            return true;
        case QvDb::kAngSurveyor: {
            // Bearings: deviation from north or south towards east or west.
            const double tol = 1e-9;
            if (std::fabs(degrees - 90.0) < tol) {
                out = L"N";
                return true;
            }
            if (std::fabs(degrees - 270.0) < tol) {
                out = L"S";
                return true;
            }
            if (degrees < tol || std::fabs(degrees - 360.0) < tol) {
                out = L"E";
                return true;
            }
            if (std::fabs(degrees - 180.0) < tol) {
                out = L"W";
                return true;
            }
            const bool north = degrees < 180.0;
            const bool east = degrees < 90.0 || degrees > 270.0;
            const double deviation = north ? std::fabs(90.0 - degrees) : std::fabs(270.0 - degrees);
            out = std::wstring(north ? L"N " : L"S ") + dms(deviation, precision) +
                  (east ? L" E" : L" W");
            return true;
        }
        default:
            return false;
    }
}

// "45d30'15.5\"" (parts optional after the degrees) into degrees.
bool parseDms(Scanner& s, double& degrees) {
    double d = 0.0, m = 0.0, sec = 0.0;
    if (!s.number(d))
        return false;
    if (!s.take(L'd') && !s.take(L'\u00B0'))
        return s.end() ? (degrees = d, true) : false;
    if (s.digitNext()) {
        if (!s.number(m) || !s.take(L'\''))
            return false;
        if (s.digitNext()) {
            if (!s.number(sec) || !s.take(L'"'))
                return false;
        }
    }
    degrees = d + m / 60.0 + sec / 3600.0;
    return true;
}

bool parseAngle(const wchar_t* text, int unit, double& value) {
    if (text == nullptr)
        return false;
    QvDbDatabase* db = working();
    if (unit == -1)
        unit = db != nullptr ? db->aunits() : static_cast<int>(QvDb::kAngDegrees);
    Scanner s(text);
    s.skipBlanks();
    double v = 0.0;
    bool negative = false;
    if (unit != QvDb::kAngSurveyor) {
        negative = s.take(L'-');
        if (!negative)
            s.take(L'+');
    }
    switch (unit) {
        case QvDb::kAngDegrees:
            if (!s.number(v))
                return false;
            s.take(L'd');
            v = v * kPi / 180.0;
            break;
        case QvDb::kAngDegMinSec: {
            double degrees = 0.0;
            if (!parseDms(s, degrees))
                return false;
            v = degrees * kPi / 180.0;
            break;
        }
        case QvDb::kAngGrads:
            if (!s.number(v))
                return false;
            s.take(L'g');
            v = v * kPi / 200.0;
            break;
        case QvDb::kAngRadians:
            if (!s.number(v))
                return false;
            s.take(L'r');
            break;
        case QvDb::kAngSurveyor: {
            const wchar_t first = static_cast<wchar_t>(std::towupper(*s.position()));
            if (first == L'E' || first == L'W') {
                s.takeAny(L"EWew");
                v = first == L'E' ? 0.0 : kPi;
                break;
            }
            if (first != L'N' && first != L'S')
                return false;
            s.takeAny(L"NSns");
            s.skipBlanks();
            if (s.end()) {
                v = first == L'N' ? kPi / 2.0 : 1.5 * kPi;
                break;
            }
            double deviation = 0.0;
            if (!parseDms(s, deviation) || deviation > 90.0)
                return false;
            s.skipBlanks();
            const wchar_t side = static_cast<wchar_t>(std::towupper(*s.position()));
            if (side != L'E' && side != L'W')
                return false;
            s.takeAny(L"EWew");
            double degrees = 0.0;
            if (first == L'N')
                degrees = side == L'E' ? 90.0 - deviation : 90.0 + deviation;
            else
                degrees = side == L'E' ? 270.0 + deviation : 270.0 - deviation;
            v = degrees * kPi / 180.0;
            break;
        }
        default:
            return false;
    }
    s.skipBlanks();
    if (!s.end() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

}  // namespace

int qvdbRToS(double value, int unit, int precision, wchar_t* text) {
    return qvdbRToS(value, unit, precision, text, 100);
}

int qvdbRToS(double value, int unit, int precision, wchar_t* text, std::size_t size) {
    std::wstring out;
    if (!formatDistance(value, unit, precision, out))
        return QVDB_RTERROR;
    return copyOut(out, text, size);
}

int qvdbRToS(double value, int unit, int precision, std::wstring& text) {
    std::wstring out;
    if (!formatDistance(value, unit, precision, out))
        return QVDB_RTERROR;
    text = out;
    return QVDB_RTNORM;
}

int qvdbDisToF(const wchar_t* text, int unit, double* value) {
    double v = 0.0;
    if (value == nullptr || !parseDistance(text, unit, v))
        return QVDB_RTERROR;
    *value = v;
    return QVDB_RTNORM;
}

int qvdbAngToS(double value, int unit, int precision, wchar_t* text) {
    return qvdbAngToS(value, unit, precision, text, 100);
}

int qvdbAngToS(double value, int unit, int precision, wchar_t* text, std::size_t size) {
    std::wstring out;
    if (!formatAngle(value, unit, precision, out))
        return QVDB_RTERROR;
    return copyOut(out, text, size);
}

int qvdbAngToS(double value, int unit, int precision, std::wstring& text) {
    std::wstring out;
    if (!formatAngle(value, unit, precision, out))
        return QVDB_RTERROR;
    text = out;
    return QVDB_RTNORM;
}

int qvdbAngToF(const wchar_t* text, int unit, double* value) {
    double v = 0.0;
    if (value == nullptr || !parseAngle(text, unit, v))
        return QVDB_RTERROR;
    *value = v;
    return QVDB_RTNORM;
}

// ---------------------------------------------------------------------------------------------
// Date

QvDbDate QvDbDate::getLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    QvDbDate date;
    date.setDate(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    date.setTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms.count()));
    return date;
}

void QvDbDate::getDate(short& month, short& day, short& year) const {
    month = m_month;
    day = m_day;
    year = m_year;
}

void QvDbDate::setDate(int month, int day, int year) {
    m_month = static_cast<short>(month);
    m_day = static_cast<short>(day);
    m_year = static_cast<short>(year);
}

void QvDbDate::getTime(short& hour, short& minute, short& second, short& msec) const {
    hour = m_hour;
    minute = m_minute;
    second = m_second;
    msec = m_msec;
}

void QvDbDate::setTime(int hour, int minute, int second, int msec) {
    m_hour = static_cast<short>(hour);
    m_minute = static_cast<short>(minute);
    m_second = static_cast<short>(second);
    m_msec = static_cast<short>(msec);
}

bool QvDbDate::operator<(const QvDbDate& o) const {
    const short a[] = {m_year, m_month, m_day, m_hour, m_minute, m_second, m_msec};
    const short b[] = {o.m_year, o.m_month, o.m_day, o.m_hour, o.m_minute, o.m_second, o.m_msec};
    return std::lexicographical_compare(a, a + 7, b, b + 7);
}
