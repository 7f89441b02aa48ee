// Point markers and framed texts drawn straight into the host's world draw.

#include "sharedmodel/drawables.h"

#include "pointmarker.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/qvut.h>

#include <algorithm>
#include <cmath>

// --- ZeFTGiDrawable ---------------------------------------------------------------------------

ZeFTGiDrawable::~ZeFTGiDrawable() = default;
Qv::UInt32 ZeFTGiDrawable::setAttributes(QvGiDrawableTraits*) {
    return 0;
}
bool ZeFTGiDrawable::worldDraw(QvGiWorldDraw*) {
    return true;
}
void ZeFTGiDrawable::viewportDraw(QvGiViewportDraw*) {}
bool ZeFTGiDrawable::isPersistent() const {
    return false;
}
QvDbObjectId ZeFTGiDrawable::id() const {
    return QvDbObjectId();
}
void ZeFTGiDrawable::setGsNode(QvGsNode*) {}
QvGsNode* ZeFTGiDrawable::gsNode() const {
    return nullptr;
}

// --- ZeFTGiPntStyle ---------------------------------------------------------------------------

ZeFTGiPntStyle::ZeFTGiPntStyle(int pointDisplayMode) {
    *this = pointDisplayMode;
}

ZeFTGiPntStyle& ZeFTGiPntStyle::operator=(int mode) {
    m_bits = 0;
    switch (mode / 32) {
        case 1:
            m_bits |= kCircle;
            break;
        case 2:
            m_bits |= kSquare;
            break;
        case 3:
            m_bits |= kCircle | kSquare;
            break;
        default:
            break;
    }
    switch (mode % 32) {
        case 0:
            m_bits |= kDot;
            break;
        case 2:
            m_bits |= kPlus;
            break;
        case 3:
            m_bits |= kCross;
            break;
        case 4:
            m_bits |= kTick;
            break;
        default:
            break;
    }
    return *this;
}

ZeFTGiPntStyle& ZeFTGiPntStyle::operator<<(StylePrimitive primitive) {
    m_bits |= primitive;
    return *this;
}
ZeFTGiPntStyle& ZeFTGiPntStyle::operator>>(StylePrimitive primitive) {
    m_bits &= ~static_cast<int>(primitive);
    return *this;
}
bool ZeFTGiPntStyle::Contains(int primitives) const {
    return (m_bits & primitives) == primitives;
}

// --- ZeFTGiPoint ------------------------------------------------------------------------------

ZeFTGiPoint::ZeFTGiPoint() = default;
ZeFTGiPoint::ZeFTGiPoint(const QvGePoint3d& origin, double size) : m_origin(origin) {
    SetSize(size);
}
ZeFTGiPoint::~ZeFTGiPoint() = default;

void ZeFTGiPoint::SetSize(double size) {
    m_size = size;
    m_crossHalf = 2.0 * std::sqrt(size * size / 2.0);
}

bool ZeFTGiPoint::worldDraw(QvGiWorldDraw* worldDraw) {
    if (worldDraw == nullptr)
        return true;
    const ZeFTPointMarker::Frame frame{
        m_origin, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, m_normal, &m_normal};
    ZeFTPointMarker::draw(worldDraw->geometry(), static_cast<Qv::UInt32>(m_style.bits()), frame,
                          m_size, m_crossHalf);
    return true;
}

void ZeFTGiPoint::viewportDraw(QvGiViewportDraw*) {}

// --- ZeFTGiText -------------------------------------------------------------------------------

ZeFTGiText::ZeFTGiText() = default;
ZeFTGiText::ZeFTGiText(FrameShape shape, const wchar_t* styleName) : m_shape(shape) {
    if (styleName != nullptr)
        m_styleName = styleName;
}
ZeFTGiText::~ZeFTGiText() = default;

void ZeFTGiText::SetLinePoints(const QvGePoint3d& start, const QvGePoint3d& end) {
    m_lineStart = start;
    m_lineEnd = end;
}

void ZeFTGiText::SetText(const wchar_t* text) {
    if (text == nullptr)
        m_text.reset();
    else
        m_text = text;
}

const wchar_t* ZeFTGiText::GetText() const {
    return m_text ? m_text->c_str() : nullptr;
}

void ZeFTGiText::GetText(wchar_t*& text) const {
    (void)qvutUpdString(GetText(), text);
}

bool ZeFTGiText::GetTextStyle(QvGiTextStyle& style) const {
    const std::wstring name = m_styleName.value_or(L"Standard");
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return false;
    QvDbTextStyleTable* table = nullptr;
    if (db->getTextStyleTable(table, QvDb::kForRead) != Vstr::eOk)
        return false;
    QvDbObjectId id;
    const bool found = table->getAt(name.c_str(), id) == Vstr::eOk;
    (void)table->close();
    if (!found)
        return false;
    QvDbTextStyleTableRecord* record = nullptr;
    if (qvdbOpenObject(record, id, QvDb::kForRead) != Vstr::eOk)
        return false;
    const bool shape = record->isShapeFile();
    (void)record->close();
    if (shape)
        return false;
    QvGiTextStyle filled = style;
    if (fromQvDbTextStyle(filled, id) != Vstr::eOk)
        return false;
    (void)filled.loadStyleRec(db);
    style = filled;
    return true;
}

void ZeFTGiText::CalcExtPoints(const QvGePoint2d& extents, QvGePoint3d corners[4]) const {
    const double ex = extents.x, ey = extents.y;
    double a = ey, b = -ex;
    const QvGeVector3d dir = m_direction.isZeroLength() ? m_direction : m_direction.normal();
    if (dir.isEqualTo(QvGeVector3d::kXAxis)) {
        a = ex;
        b = ey;
    } else if (dir.isEqualTo(-QvGeVector3d::kXAxis)) {
        a = -ex;
        b = -ey;
    } else if (dir.isEqualTo(QvGeVector3d::kYAxis)) {
        a = -ey;
        b = ex;
    }
    const double w = 1.1 * a, h = 1.1 * b;
    const double x0 = m_origin.x - 0.05 * w, y0 = m_origin.y - 0.05 * h;
    corners[0].x = x0;
    corners[0].y = y0;
    corners[1].x = x0 + w;
    corners[1].y = y0;
    corners[2].x = x0 + w;
    corners[2].y = y0 + h;
    corners[3].x = x0;
    corners[3].y = y0 + h;
}

namespace {

// Where the lines p0-p2 and p1-p3 cross in the XY plane; false when they do not.
bool diagonalsMeet(const QvGePoint3d& p0, const QvGePoint3d& p2, const QvGePoint3d& p1,
                   const QvGePoint3d& p3, QvGePoint3d& at) {
    const double d1x = p2.x - p0.x, d1y = p2.y - p0.y;
    const double d2x = p3.x - p1.x, d2y = p3.y - p1.y;
    const double det = d1x * d2y - d1y * d2x;
    const double scale = std::max({std::fabs(d1x), std::fabs(d1y), std::fabs(d2x), std::fabs(d2y)});
    if (scale == 0.0 || std::fabs(det) <= 1e-12 * scale * scale)
        return false;
    const double t = ((p1.x - p0.x) * d2y - (p1.y - p0.y) * d2x) / det;
    at.set(p0.x + t * d1x, p0.y + t * d1y, 0.0);
    return true;
}

bool boxContains(const QvGePoint3d& low, const QvGePoint3d& high, const QvGePoint3d& p) {
    const double tol = 1e-10;
    return p.x >= low.x - tol && p.x <= high.x + tol && p.y >= low.y - tol && p.y <= high.y + tol &&
           p.z >= low.z - tol && p.z <= high.z + tol;
}

}  // namespace

bool ZeFTGiText::worldDraw(QvGiWorldDraw* worldDraw) {
    if (!m_text || worldDraw == nullptr)
        return true;
    QvGiTextStyle style;
    (void)GetTextStyle(style);
    const QvGePoint2d extents = style.extents(m_text->c_str(), true, -1, false, worldDraw);
    QvGePoint3d corners[4];
    CalcExtPoints(extents, corners);

    const QvGePoint3d low(std::min(corners[0].x, corners[2].x),
                          std::min(corners[0].y, corners[2].y), 0.0);
    const QvGePoint3d high(std::max(corners[0].x, corners[2].x),
                           std::max(corners[0].y, corners[2].y), 0.0);
    QvGePoint3d centre;
    if (!diagonalsMeet(corners[0], corners[2], corners[1], corners[3], centre))
        centre = QvGePoint3d();

    double radius = 0.0;
    if (m_shape == kCircle) {
        radius = centre.distanceTo(corners[0]) * 1.6;
    } else if (m_shape == kRectangle) {
        for (QvGePoint3d& corner : corners)
            corner.set(centre.x + (corner.x - centre.x) * 1.6,
                       centre.y + (corner.y - centre.y) * 1.6, 0.0);
    }

    // Keep the frame clear of the leader: its unscaled box starts where the leader ends.
    if (boxContains(low, high, m_lineStart) || boxContains(low, high, m_lineEnd)) {
        double dx = 0.0, dy = 0.0;
        if (m_lineStart.x == m_lineEnd.x)
            dy = m_lineEnd.y > m_lineStart.y ? m_lineEnd.y - low.y : m_lineEnd.y - high.y;
        else if (m_lineStart.y == m_lineEnd.y)
            dx = m_lineEnd.x > m_lineStart.x ? m_lineEnd.x - low.x : m_lineEnd.x - high.x;
        const QvGeVector3d shift(dx, dy, 0.0);
        centre = centre + shift;
        for (QvGePoint3d& corner : corners) corner = corner + shift;
    }

    QvGiWorldGeometry& geometry = worldDraw->geometry();
    if (m_shape == kCircle)
        (void)geometry.circle(centre, radius, m_normal);
    else if (m_shape == kRectangle)
        (void)geometry.polygon(4, corners);
    (void)geometry.text(m_origin, m_normal, m_direction, m_text->c_str(),
                        static_cast<Qv::Int32>(m_text->size()), true, style);
    return true;
}

void ZeFTGiText::viewportDraw(QvGiViewportDraw* viewportDraw) {
    if (!m_text || viewportDraw == nullptr)
        return;
    QvGiTextStyle style(L"Tahoma", L"", 20.0, 1.0, 0.0);
    (void)viewportDraw->geometry().text(m_origin, m_normal, m_direction, m_text->c_str(),
                                        static_cast<Qv::Int32>(m_text->size()), true, style);
}

QvGePoint2d ZeFTGiText::GetTextBoundaries(QvGiWorldDraw* worldDraw) const {
    QvGiTextStyle style;
    (void)GetTextStyle(style);
    return style.extents(m_text ? m_text->c_str() : L"", true, -1, false, worldDraw);
}
