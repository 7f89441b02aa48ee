#pragma once
// Unit formatting of distances and angles by the drawing's unit modes, and the host's date.
// Results are the editor's input results: 5100 (normal) or -5001 (error).

#include <cstddef>
#include <string>

#include <qvhost/dbdefs.h>

inline constexpr int QVDB_RTNORM = 5100;
inline constexpr int QVDB_RTERROR = -5001;

// Distance to text. unit: 1 scientific, 2 decimal, 3 engineering, 4 architectural,
// 5 fractional, -1 the working drawing's lunits; precision -1 its luprec. The unsized form
// writes at most 100 characters including the terminating null.
int qvdbRToS(double value, int unit, int precision, wchar_t* text);
int qvdbRToS(double value, int unit, int precision, wchar_t* text, std::size_t size);
int qvdbRToS(double value, int unit, int precision, std::wstring& text);
// Text to distance in the given unit mode (-1 the drawing's); every mode also reads plain
// decimal numbers. Feet and inches forms: 1'-2", 1'2.5", 14", 1'.
int qvdbDisToF(const wchar_t* text, int unit, double* value);
// Angle (radians) to text. unit: 0 degrees, 1 degrees/minutes/seconds, 2 grads, 3 radians,
// 4 surveyor's units, -1 the drawing's aunits; precision -1 its auprec.
int qvdbAngToS(double value, int unit, int precision, wchar_t* text);
int qvdbAngToS(double value, int unit, int precision, wchar_t* text, std::size_t size);
int qvdbAngToS(double value, int unit, int precision, std::wstring& text);
// Text in the given angular unit to radians.
int qvdbAngToF(const wchar_t* text, int unit, double* value);

class QvDbDate {
  public:
    QvDbDate() = default;
    static QvDbDate getLocalTime();

    void getDate(short& month, short& day, short& year) const;
    void setDate(int month, int day, int year);
    void getTime(short& hour, short& minute, short& second, short& msec) const;
    void setTime(int hour, int minute, int second, int msec);
    short month() const { return m_month; }
    short day() const { return m_day; }
    short year() const { return m_year; }
    short hour() const { return m_hour; }
    short minute() const { return m_minute; }
    short second() const { return m_second; }
    short millisecond() const { return m_msec; }
    bool operator==(const QvDbDate&) const = default;
    bool operator<(const QvDbDate& other) const;

  private:
    short m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0, m_msec = 0;
};
