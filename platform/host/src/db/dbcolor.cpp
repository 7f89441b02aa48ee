// Colours and extents.

#include "dbimpl.h"

#include <qvhost/gemat3d.h>

#include <algorithm>
#include <limits>

namespace {
// The first nine colours of the standard table; the rest is a regular ramp of hues.
constexpr Qv::UInt8 kBasic[10][3] = {
    {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
    {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
}  // namespace

void QvCmEntityColor::setColorMethod(ColorMethod method) {
    m_value = (Qv::UInt32(method) << 24) | (m_value & 0x00FFFFFFu);
    if (method == kByLayer || method == kByBlock || method == kForeground || method == kNone)
        m_value = Qv::UInt32(method) << 24;
}

Qv::Int16 QvCmEntityColor::colorIndex() const {
    switch (colorMethod()) {
        case kByLayer:
            return kACIbyLayer;
        case kByBlock:
            return kACIbyBlock;
        case kByACI:
            return static_cast<Qv::Int16>(m_value & 0xFFFF);
        case kByColor:
            return nearestIndex(red(), green(), blue());
        case kForeground:
            return kACIforeground;
        default:
            return kACIbyLayer;
    }
}

Vstr::ErrorStatus QvCmEntityColor::setColorIndex(Qv::Int16 index) {
    if (index < 0 || index > 256)
        return Vstr::eInvalidInput;
    if (index == kACIbyLayer)
        m_value = Qv::UInt32(kByLayer) << 24;
    else if (index == kACIbyBlock)
        m_value = Qv::UInt32(kByBlock) << 24;
    else
        m_value = (Qv::UInt32(kByACI) << 24) | static_cast<Qv::UInt32>(index);
    return Vstr::eOk;
}

void QvCmEntityColor::setRGB(Qv::UInt8 r, Qv::UInt8 g, Qv::UInt8 b) {
    m_value = (Qv::UInt32(kByColor) << 24) | (Qv::UInt32(r) << 16) | (Qv::UInt32(g) << 8) | b;
}

void QvCmEntityColor::indexToRGB(Qv::Int16 index, Qv::UInt8& r, Qv::UInt8& g, Qv::UInt8& b) {
    if (index >= 0 && index <= 9) {
        r = kBasic[index][0];
        g = kBasic[index][1];
        b = kBasic[index][2];
        return;
    }
    if (index >= 250 && index <= 255) {
        const Qv::UInt8 grey = static_cast<Qv::UInt8>(51 + (index - 250) * 40);
        r = g = b = grey;
        return;
    }
    if (index < 10 || index > 249) {
        r = g = b = 255;
        return;
    }
    // 10..249: 24 hues of 10 shades each.
    const int hue = (index - 10) / 10;
    const int shade = (index - 10) % 10;
    const double h = hue * 15.0 / 60.0;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - static_cast<int>(h);
    const double value = 1.0 - (shade / 2) * 0.2;
    const double sat = (shade % 2 == 0) ? 1.0 : 0.5;
    const double p = value * (1.0 - sat), q = value * (1.0 - sat * f),
                 t = value * (1.0 - sat * (1.0 - f));
    double rr = 0, gg = 0, bb = 0;
    switch (sector) {
        case 0:
            rr = value;
            gg = t;
            bb = p;
            break;
        case 1:
            rr = q;
            gg = value;
            bb = p;
            break;
        case 2:
            rr = p;
            gg = value;
            bb = t;
            break;
        case 3:
            rr = p;
            gg = q;
            bb = value;
            break;
        case 4:
            rr = t;
            gg = p;
            bb = value;
            break;
        default:
            rr = value;
            gg = p;
            bb = q;
            break;
    }
    r = static_cast<Qv::UInt8>(rr * 255.0 + 0.5);
    g = static_cast<Qv::UInt8>(gg * 255.0 + 0.5);
    b = static_cast<Qv::UInt8>(bb * 255.0 + 0.5);
}

Qv::Int16 QvCmEntityColor::nearestIndex(Qv::UInt8 r, Qv::UInt8 g, Qv::UInt8 b) {
    Qv::Int16 best = 7;
    long bestDistance = std::numeric_limits<long>::max();
    for (Qv::Int16 i = 1; i <= 255; ++i) {
        Qv::UInt8 ir, ig, ib;
        indexToRGB(i, ir, ig, ib);
        const long dr = long(r) - ir, dg = long(g) - ig, db = long(b) - ib;
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Qv::UInt8 QvCmEntityColor::red() const {
    if (isByColor())
        return static_cast<Qv::UInt8>(m_value >> 16);
    Qv::UInt8 r, g, b;
    indexToRGB(colorIndex(), r, g, b);
    return r;
}

Qv::UInt8 QvCmEntityColor::green() const {
    if (isByColor())
        return static_cast<Qv::UInt8>(m_value >> 8);
    Qv::UInt8 r, g, b;
    indexToRGB(colorIndex(), r, g, b);
    return g;
}

Qv::UInt8 QvCmEntityColor::blue() const {
    if (isByColor())
        return static_cast<Qv::UInt8>(m_value);
    Qv::UInt8 r, g, b;
    indexToRGB(colorIndex(), r, g, b);
    return b;
}

std::wstring QvCmColor::getDescription() const {
    switch (colorMethod()) {
        case kByLayer:
            return L"BYLAYER";
        case kByBlock:
            return L"BYBLOCK";
        case kByColor:
            return std::to_wstring(red()) + L"," + std::to_wstring(green()) + L"," +
                   std::to_wstring(blue());
        case kNone:
            return L"NONE";
        default:
            return std::to_wstring(colorIndex());
    }
}

// ---------------------------------------------------------------------------------------------
// Extents

bool QvDbExtents::set(const QvGePoint3d& mn, const QvGePoint3d& mx) {
    if (mn.x > mx.x || mn.y > mx.y || mn.z > mx.z)
        return false;
    m_min = mn;
    m_max = mx;
    m_empty = false;
    return true;
}

void QvDbExtents::addPoint(const QvGePoint3d& p) {
    if (m_empty) {
        m_min = m_max = p;
        m_empty = false;
        return;
    }
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void QvDbExtents::addExt(const QvDbExtents& other) {
    if (other.m_empty)
        return;
    addPoint(other.m_min);
    addPoint(other.m_max);
}

void QvDbExtents::transformBy(const QvGeMatrix3d& transform) {
    if (m_empty)
        return;
    const QvGePoint3d a = m_min, b = m_max;
    m_empty = true;
    for (int i = 0; i < 8; ++i) {
        QvGePoint3d corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
        corner.transformBy(transform);
        addPoint(corner);
    }
}
