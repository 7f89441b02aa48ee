#include <sectionshapes/sectionvalues.h>

#include <cmath>
#include <cwctype>

#include <corelib/zeftstring.h>
#include <jobsettings/unitconv.h>
#include <jobsettings/units.h>
#include <qvhost/dbfiler.h>
#include <qvhost/qvut.h>
#include <sectionshapes/section.h>

#include "numtext.h"

namespace {

constexpr unsigned int kXLabelShift = 16;
constexpr unsigned int kYLabelShift = 20;
constexpr unsigned int kLabelMask = 0xF;

constexpr unsigned int kAlignMask = 0x3;
constexpr unsigned int kTypeBit = 0x4;
constexpr unsigned int kPosBit = 0x8;
constexpr unsigned int kDirBit = 0x10;

bool equalNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b)
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b)))
            return false;
    return *a == *b;
}

// The label a text names for x (Vy, Vpy) or y (Vz, Vpz), or -1 for a number.
int labelOfText(const wchar_t* text, bool isY) {
    if (text == nullptr)
        return -1;
    if (equalNoCase(text, isY ? L"Vz" : L"Vy"))
        return ZEFTSectionPoint::kOffsetMax;
    if (equalNoCase(text, isY ? L"Vpz" : L"Vpy"))
        return ZEFTSectionPoint::kOffsetMin;
    if (equalNoCase(text, L"Mid"))
        return ZEFTSectionPoint::kOffsetMid;
    if (equalNoCase(text, L"Nul"))
        return ZEFTSectionPoint::kOffsetNull;
    return -1;
}

const wchar_t* textOfLabel(unsigned int label, bool isY) {
    switch (label) {
        case ZEFTSectionPoint::kOffsetNull:
            return L"Nul";
        case ZEFTSectionPoint::kOffsetMin:
            return isY ? L"Vpz" : L"Vpy";
        case ZEFTSectionPoint::kOffsetMid:
            return L"Mid";
        case ZEFTSectionPoint::kOffsetMax:
            return isY ? L"Vz" : L"Vy";
        default:
            return nullptr;
    }
}

// The coordinate a label resolves to against the extents of a cross-section.
double resolveLabel(unsigned int label, double stored, double min, double max) {
    switch (label) {
        case ZEFTSectionPoint::kOffsetNull:
            return 0.0;
        case ZEFTSectionPoint::kOffsetMin:
            return -min;
        case ZEFTSectionPoint::kOffsetMid:
            return -(min + max) / 2.0;
        case ZEFTSectionPoint::kOffsetMax:
            return -max;
        default:
            return stored;
    }
}

}  // namespace

// ---- ZEFTSectionParams ----

bool ZEFTSectionParams::operator==(const ZEFTSectionParams& other) const {
    return m_offset == other.m_offset && m_alpha == other.m_alpha && m_point == other.m_point;
}

void ZEFTSectionParams::scaleBy(double factor) {
    m_offset *= factor;
    m_min *= factor;
    m_max *= factor;
}

QvGeMatrix2d ZEFTSectionParams::placementMatrix() const {
    return QvGeMatrix2d::translation(m_offset.asVector()) * QvGeMatrix2d::rotation(m_alpha);
}

Vstr::ErrorStatus ZEFTSectionParams::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writePoint2d(m_offset);
    filer->writeDouble(m_alpha);
    filer->writeInt32(m_point);
    filer->writePoint2d(m_min);
    filer->writePoint2d(m_max);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTSectionParams::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    ZEFTSectionParams read;
    Qv::Int32 point = 0;
    filer->readPoint2d(&read.m_offset);
    filer->readDouble(&read.m_alpha);
    filer->readInt32(&point);
    filer->readPoint2d(&read.m_min);
    filer->readPoint2d(&read.m_max);
    read.m_point = point;
    const Vstr::ErrorStatus es = filer->filerStatus();
    if (es == Vstr::eOk)
        *this = read;
    return es;
}

// ---- ZEFTSectionPoint ----

ZEFTSectionPoint::ZEFTSectionPoint(const QvGePoint2d& point, eOffsetLabel dx, eOffsetLabel dy)
    : m_point(point) {
    setLabels(dx, dy);
}

ZEFTSectionPoint::ZEFTSectionPoint(double x, double y, eOffsetLabel dx, eOffsetLabel dy)
    : m_point(x, y) {
    setLabels(dx, dy);
}

bool ZEFTSectionPoint::operator==(const ZEFTSectionPoint& other) const {
    return m_point == other.m_point && m_angle == other.m_angle && m_flags == other.m_flags;
}

void ZEFTSectionPoint::setPoint(const QvGePoint2d& point, eOffsetLabel dx, eOffsetLabel dy) {
    m_point = point;
    setLabels(dx, dy);
}

QvGePoint2d ZEFTSectionPoint::getPoint(const ZEFTCrossSection* crossSection,
                                       const double* angle) const {
    if (crossSection == nullptr)
        return m_point;
    QvGePoint2d max;
    QvGePoint2d min;
    crossSection->getGeomExtents(max, min);
    const unsigned int xl = getDxLabel();
    const unsigned int yl = getDyLabel();
    QvGePoint2d p(resolveLabel(xl, m_point.x, min.x, max.x),
                  resolveLabel(yl, m_point.y, min.y, max.y));
    if (angle != nullptr && (xl != 0 || yl != 0))
        p.rotateBy(*angle * 0.017453292519943295);
    return p;
}

void ZEFTSectionPoint::setLabels(eOffsetLabel dx, eOffsetLabel dy) {
    m_flags &= ~((kLabelMask << kXLabelShift) | (kLabelMask << kYLabelShift));
    m_flags |= (static_cast<unsigned int>(dx) & kLabelMask) << kXLabelShift;
    m_flags |= (static_cast<unsigned int>(dy) & kLabelMask) << kYLabelShift;
}

void ZEFTSectionPoint::setLabels(const wchar_t* dx, const wchar_t* dy) {
    int xl = labelOfText(dx, false);
    int yl = labelOfText(dy, true);
    if (xl < 0) {
        m_point.x = sectionshapes_detail::parseLeadingNumber(dx);
        xl = 0;
    }
    if (yl < 0) {
        m_point.y = sectionshapes_detail::parseLeadingNumber(dy);
        yl = 0;
    }
    setLabels(static_cast<eOffsetLabel>(xl), static_cast<eOffsetLabel>(yl));
}

ZEFTSectionPoint::eOffsetLabel ZEFTSectionPoint::getDxLabel() const {
    return static_cast<eOffsetLabel>((m_flags >> kXLabelShift) & kLabelMask);
}

ZEFTSectionPoint::eOffsetLabel ZEFTSectionPoint::getDyLabel() const {
    return static_cast<eOffsetLabel>((m_flags >> kYLabelShift) & kLabelMask);
}

wchar_t* ZEFTSectionPoint::getDxByString(int) const {
    wchar_t* buffer = nullptr;
    const wchar_t* label = textOfLabel(getDxLabel(), false);
    if (label != nullptr)
        (void)qvutNewString(label, buffer);
    else
        (void)qvutNewString(ZeftUnit::BaseValue2Text(m_point.x, 1).c_str(), buffer);
    return buffer;
}

wchar_t* ZEFTSectionPoint::getDyByString(int) const {
    wchar_t* buffer = nullptr;
    const wchar_t* label = textOfLabel(getDyLabel(), true);
    if (label != nullptr)
        (void)qvutNewString(label, buffer);
    else
        (void)qvutNewString(ZeftUnit::BaseValue2Text(m_point.y, 1).c_str(), buffer);
    return buffer;
}

void ZEFTSectionPoint::setCoordinateByString(const wchar_t* text, bool isY) {
    const int label = labelOfText(text, isY);
    eOffsetLabel xl = getDxLabel();
    eOffsetLabel yl = getDyLabel();
    if (label >= 0) {
        (isY ? yl : xl) = static_cast<eOffsetLabel>(label);
        setLabels(xl, yl);
        return;
    }
    double value = 0.0;
    if (!ZeftUnitImperialUtil::IsImperialUnitModeOn()) {
        value = sectionshapes_detail::parseLeadingNumber(text);
    } else if (!ZeftUnitImperialUtil::String2Numeric(ZEFTString(text), value)) {
        return;  // an unreadable imperial text changes nothing
    }
    (isY ? m_point.y : m_point.x) = value;
    (isY ? yl : xl) = kOffsetValue;
    setLabels(xl, yl);
}

void ZEFTSectionPoint::setDxByString(const wchar_t* text) {
    setCoordinateByString(text, false);
}

void ZEFTSectionPoint::setDyByString(const wchar_t* text) {
    setCoordinateByString(text, true);
}

Vstr::ErrorStatus ZEFTSectionPoint::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writePoint2d(m_point);
    filer->writeDouble(m_angle);
    filer->writeUInt32(m_flags);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTSectionPoint::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    QvGePoint2d point;
    double angle = 0.0;
    Qv::UInt32 flags = 0;
    filer->readPoint2d(&point);
    filer->readDouble(&angle);
    filer->readUInt32(&flags);
    const Vstr::ErrorStatus es = filer->filerStatus();
    if (es == Vstr::eOk) {
        m_point = point;
        m_angle = angle;
        m_flags = flags;
    }
    return es;
}

// ---- ZEFTSectionDimLine ----

ZEFTSectionDimLine::ZEFTSectionDimLine() {
    (void)qvutNewString(L"", m_value);
    (void)qvutNewString(L"", m_desc);
}

ZEFTSectionDimLine::ZEFTSectionDimLine(const ZEFTSectionDimLine& other)
    : m_begin(other.m_begin), m_end(other.m_end), m_length(other.m_length), m_flags(other.m_flags) {
    (void)qvutNewString(other.m_value, m_value);
    (void)qvutNewString(other.m_desc, m_desc);
}

ZEFTSectionDimLine& ZEFTSectionDimLine::operator=(const ZEFTSectionDimLine& other) {
    if (this != &other) {
        m_begin = other.m_begin;
        m_end = other.m_end;
        m_length = other.m_length;
        m_flags = other.m_flags;
        (void)qvutUpdString(other.m_value, m_value);
        (void)qvutUpdString(other.m_desc, m_desc);
    }
    return *this;
}

ZEFTSectionDimLine::~ZEFTSectionDimLine() {
    (void)qvutDelBuffer(m_value);
    (void)qvutDelBuffer(m_desc);
}

bool ZEFTSectionDimLine::operator==(const ZEFTSectionDimLine& other) const {
    return m_begin == other.m_begin && m_end == other.m_end &&
           std::wstring_view(m_value) == std::wstring_view(other.m_value) &&
           std::wstring_view(m_desc) == std::wstring_view(other.m_desc) &&
           m_length == other.m_length && m_flags == other.m_flags;
}

void ZEFTSectionDimLine::setValueString(const wchar_t* text) {
    (void)qvutUpdString(text != nullptr ? text : L"", m_value);
}

void ZEFTSectionDimLine::setDescString(const wchar_t* text) {
    (void)qvutUpdString(text != nullptr ? text : L"", m_desc);
}

ZEFTSectionDimLine::dimType ZEFTSectionDimLine::getDimLineType() const {
    return (m_flags & kTypeBit) != 0 ? kRadial : kLinear;
}

void ZEFTSectionDimLine::setDimLineType(dimType type) {
    setBit(kTypeBit, type == kRadial);
}

ZEFTSectionDimLine::dimAlign ZEFTSectionDimLine::getTextAlign() const {
    return static_cast<dimAlign>(m_flags & kAlignMask);
}

void ZEFTSectionDimLine::setTextAlign(dimAlign align) {
    m_flags = (m_flags & ~kAlignMask) | (static_cast<unsigned int>(align) & kAlignMask);
}

ZEFTSectionDimLine::dimPos ZEFTSectionDimLine::getValuePos() const {
    return (m_flags & kPosBit) != 0 ? kValueBelow : kValueAbove;
}

void ZEFTSectionDimLine::setValuePos(dimPos pos) {
    setBit(kPosBit, pos == kValueBelow);
}

ZEFTSectionDimLine::dimDir ZEFTSectionDimLine::getValueDir() const {
    return (m_flags & kDirBit) != 0 ? kDirDown : kDirUp;
}

void ZEFTSectionDimLine::setValueDir(dimDir dir) {
    setBit(kDirBit, dir == kDirDown);
}

void ZEFTSectionDimLine::transformBy(const QvGeMatrix2d& m) {
    m_begin.transformBy(m);
    m_end.transformBy(m);
}

void ZEFTSectionDimLine::scaleBy(double factor) {
    m_begin *= factor;
    m_end *= factor;
    m_length *= factor;
}

Vstr::ErrorStatus ZEFTSectionDimLine::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writePoint2d(m_begin);
    filer->writePoint2d(m_end);
    filer->writeString(m_value);
    filer->writeString(m_desc);
    filer->writeDouble(m_length);
    filer->writeUInt32(m_flags);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTSectionDimLine::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    QvGePoint2d begin;
    QvGePoint2d end;
    std::wstring value;
    std::wstring desc;
    double length = 0.0;
    Qv::UInt32 flags = 0;
    filer->readPoint2d(&begin);
    filer->readPoint2d(&end);
    filer->readString(value);
    filer->readString(desc);
    filer->readDouble(&length);
    filer->readUInt32(&flags);
    const Vstr::ErrorStatus es = filer->filerStatus();
    if (es == Vstr::eOk) {
        m_begin = begin;
        m_end = end;
        setValueString(value.c_str());
        setDescString(desc.c_str());
        m_length = length;
        m_flags = flags;
    }
    return es;
}
