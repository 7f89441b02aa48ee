#pragma once
// The small values that travel with every contour, section and cross-section: placement
// parameters, custom points with their offset labels, dimension lines and their arrays.

#include <qvhost/gemat2d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/qvarray.h>
#include <qvhost/status.h>
#include <sectionshapes/export.h>

class QvDbDwgFiler;
class ZEFTCrossSection;

// Where a shape sits in its parent's coordinates, an integer tag and the shape's box. The owner
// keeps the box equal to its extents; this class only stores it.
class SECTIONSHAPES_API ZEFTSectionParams {
  public:
    ZEFTSectionParams() = default;
    ZEFTSectionParams(const ZEFTSectionParams&) = default;
    ZEFTSectionParams& operator=(const ZEFTSectionParams&) = default;

    // Offset within the global tolerance, alpha and point exactly; the box is not compared.
    bool operator==(const ZEFTSectionParams& other) const;
    bool operator!=(const ZEFTSectionParams& other) const { return !(*this == other); }

    void setOffset(QvGePoint2d offset) { m_offset = offset; }
    QvGePoint2d getOffset() const { return m_offset; }
    void setDx(double dx) { m_offset.x = dx; }
    double getDx() const { return m_offset.x; }
    void setDy(double dy) { m_offset.y = dy; }
    double getDy() const { return m_offset.y; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    double getAlpha() const { return m_alpha; }
    void setPoint(int point) { m_point = point; }
    int getPoint() const { return m_point; }

    // The stored maximum corner, then the stored minimum corner.
    void getBoundaries(QvGePoint2d& max, QvGePoint2d& min) const {
        max = m_max;
        min = m_min;
    }
    // Offset and both corners; alpha and point stay.
    void scaleBy(double factor);

    // The placement of a child: rotation by alpha (radians) about the origin, then the offset.
    QvGeMatrix2d placementMatrix() const;

    // Offset, alpha, point, minimum corner, maximum corner. A missing filer gives 68.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    // On a failed read the values stay as they were.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  protected:
    void setBoundaries(const QvGePoint2d& max, const QvGePoint2d& min) {
        m_max = max;
        m_min = min;
    }

    QvGePoint2d m_offset;
    double m_alpha = 0.0;
    int m_point = 0;
    QvGePoint2d m_min;
    QvGePoint2d m_max;
};

// A custom point of a section: plain coordinates, or labels tying each coordinate to the
// extents of a cross-section. Flags: bit 0 show only, bit 1 use angle, bit 2 by value,
// bits 16-19 the x label, bits 20-23 the y label.
class SECTIONSHAPES_API ZEFTSectionPoint {
  public:
    enum eOffsetLabel {
        kOffsetValue = 0,  // the stored coordinate
        kOffsetNull = 1,   // "Nul": the axis
        kOffsetMin = 2,    // "Vpy"/"Vpz": the minimum side comes to the axis
        kOffsetMid = 3,    // "Mid"
        kOffsetMax = 4     // "Vy"/"Vz": the maximum side comes to the axis
    };

    ZEFTSectionPoint() = default;
    explicit ZEFTSectionPoint(const QvGePoint2d& point) : m_point(point) {}
    ZEFTSectionPoint(double x, double y) : m_point(x, y) {}
    ZEFTSectionPoint(const QvGePoint2d& point, eOffsetLabel dx, eOffsetLabel dy);
    ZEFTSectionPoint(double x, double y, eOffsetLabel dx, eOffsetLabel dy);
    ZEFTSectionPoint(const ZEFTSectionPoint&) = default;
    ZEFTSectionPoint& operator=(const ZEFTSectionPoint&) = default;

    bool operator==(const ZEFTSectionPoint& other) const;
    bool operator!=(const ZEFTSectionPoint& other) const { return !(*this == other); }

    void setPoint(const QvGePoint2d& point, eOffsetLabel dx, eOffsetLabel dy);
    // The stored point without a cross-section; otherwise resolved against its extents and,
    // when angle is given and a label is set, turned by the angle in degrees.
    QvGePoint2d getPoint(const ZEFTCrossSection* crossSection = nullptr,
                         const double* angle = nullptr) const;

    void setLabels(eOffsetLabel dx, eOffsetLabel dy);
    // "Vy"/"Vpy"/"Mid"/"Nul" (and "Vz"/"Vpz"/... for y), any case; other texts are numbers.
    void setLabels(const wchar_t* dx, const wchar_t* dy);
    eOffsetLabel getDxLabel() const;
    eOffsetLabel getDyLabel() const;

    // A new host string buffer the caller releases with qvutDelBuffer.
    wchar_t* getDxByString(int unused = 0) const;
    wchar_t* getDyByString(int unused = 0) const;
    void setDxByString(const wchar_t* text);
    void setDyByString(const wchar_t* text);

    double getAngle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    bool getShowOnly() const { return (m_flags & kShowOnly) != 0; }
    void setShowOnly(bool on) { setFlag(kShowOnly, on); }
    bool getUseAngle() const { return (m_flags & kUseAngle) != 0; }
    void setUseAngle(bool on) { setFlag(kUseAngle, on); }
    bool getByValue() const { return (m_flags & kByValue) != 0; }
    void setByValue(bool on) { setFlag(kByValue, on); }
    unsigned int getFlags() const { return m_flags; }

    void transformBy(const QvGeMatrix2d& m) { m_point.transformBy(m); }
    void scaleBy(double factor) { m_point *= factor; }

    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    static constexpr unsigned int kShowOnly = 0x1;
    static constexpr unsigned int kUseAngle = 0x2;
    static constexpr unsigned int kByValue = 0x4;
    void setFlag(unsigned int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    void setCoordinateByString(const wchar_t* text, bool isY);

    QvGePoint2d m_point;
    double m_angle = 0.0;
    unsigned int m_flags = kByValue;
};

// A dimension line of a section. Flags: bits 0-1 text alignment, bit 2 type, bit 3 value
// position, bit 4 value direction.
class SECTIONSHAPES_API ZEFTSectionDimLine {
  public:
    enum dimType { kLinear = 0, kRadial = 1 };
    enum dimAlign { kAlignAuto = 0, kAlignIn = 1, kAlignOut1 = 2, kAlignOut2 = 3 };
    enum dimPos { kValueAbove = 0, kValueBelow = 1 };
    enum dimDir { kDirUp = 0, kDirDown = 1 };

    ZEFTSectionDimLine();
    ZEFTSectionDimLine(const ZEFTSectionDimLine& other);
    ZEFTSectionDimLine& operator=(const ZEFTSectionDimLine& other);
    ~ZEFTSectionDimLine();

    bool operator==(const ZEFTSectionDimLine& other) const;
    bool operator!=(const ZEFTSectionDimLine& other) const { return !(*this == other); }

    QvGePoint2d getBeginPoint() const { return m_begin; }
    void setBeginPoint(const QvGePoint2d& p) { m_begin = p; }
    QvGePoint2d getEndPoint() const { return m_end; }
    void setEndPoint(const QvGePoint2d& p) { m_end = p; }
    double getLength() const { return m_length; }
    void setLength(double length) { m_length = length; }

    // Never null.
    const wchar_t* getValueString() const { return m_value; }
    const wchar_t* getDescString() const { return m_desc; }
    // Null stores the empty string.
    void setValueString(const wchar_t* text);
    void setDescString(const wchar_t* text);

    dimType getDimLineType() const;
    void setDimLineType(dimType type);
    dimAlign getTextAlign() const;
    // Values outside 0..3 are masked to their two low bits.
    void setTextAlign(dimAlign align);
    dimPos getValuePos() const;
    void setValuePos(dimPos pos);
    dimDir getValueDir() const;
    void setValueDir(dimDir dir);
    unsigned int getFlags() const { return m_flags; }

    // Both points; the length stays.
    void transformBy(const QvGeMatrix2d& m);
    // Both points and the length.
    void scaleBy(double factor);

    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    void setBit(unsigned int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    QvGePoint2d m_begin;
    QvGePoint2d m_end;
    wchar_t* m_value = nullptr;  // host string buffer, owned
    wchar_t* m_desc = nullptr;   // host string buffer, owned
    double m_length = 0.0;
    unsigned int m_flags = 0;
};

class SECTIONSHAPES_API ZEFTPointArray
    : public QvArray<ZEFTSectionPoint, QvArrayObjectCopyReallocator<ZEFTSectionPoint>> {
  public:
    ZEFTPointArray() : QvArray(0, 8) {}
    ZEFTPointArray(const ZEFTPointArray&) = default;
    ZEFTPointArray& operator=(const ZEFTPointArray&) = default;
    ~ZEFTPointArray() = default;
};

class SECTIONSHAPES_API ZEFTDimLineArray
    : public QvArray<ZEFTSectionDimLine, QvArrayObjectCopyReallocator<ZEFTSectionDimLine>> {
  public:
    ZEFTDimLineArray() : QvArray(0, 8) {}
    ZEFTDimLineArray(const ZEFTDimLineArray&) = default;
    ZEFTDimLineArray& operator=(const ZEFTDimLineArray&) = default;
    ~ZEFTDimLineArray() = default;
};
