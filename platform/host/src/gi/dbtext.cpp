// QvDbText and QvDbMText: single-line and multi-line text, laid out with the host's text
// metrics.

#include "entimpl.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>
#include <memory>

QVRX_CONS_DEFINE_MEMBERS(QvDbText, QvDbEntity, 0, 0, 0, L"TEXT", nullptr)
QVRX_CONS_DEFINE_MEMBERS(QvDbMText, QvDbEntity, 0, 0, 0, L"MTEXT", nullptr)

using namespace qvent;

namespace {

constexpr Qv::Int16 kBackward = 2;
constexpr Qv::Int16 kUpsideDown = 4;
constexpr double kMaxOblique = 85.0 * QvGe::kPi / 180.0;
// DXF strings are cut into chunks of this many characters.
constexpr std::size_t kDxfChunk = 250;

// The baseline direction of an angle in the entity coordinate system of normal.
QvGeVector3d directionOf(const QvGeVector3d& normal, double rotation) {
    QvGeVector3d x, y;
    ecsAxes(normal, x, y);
    return x * std::cos(rotation) + y * std::sin(rotation);
}

double rotationOf(const QvGeVector3d& normal, const QvGeVector3d& direction) {
    QvGeVector3d x, y;
    ecsAxes(normal, x, y);
    return wrapAngle(std::atan2(direction.dotProduct(y), direction.dotProduct(x)));
}

// One line of DXF text: line breaks would end the group early.
std::wstring singleLine(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'\n' || c == L'\r')
            c = L' ';
    return out;
}

std::wstring styleNameOr(QvDbObjectId id) {
    const std::wstring name = recordName(id);
    return name.empty() ? std::wstring(QVDB_STANDARD) : name;
}

QvDbObjectId styleByName(QvDbDxfFiler* filer, QvDbEntity* entity, const std::wstring& name) {
    QvDbDatabase* db = filer->database() != nullptr ? filer->database() : entity->database();
    return recordByName(&QvDbDatabase::getTextStyleTableId, db, name);
}

bool validStyle(QvDbObjectId id) {
    if (id.isNull())
        return true;
    QvDbObject* object = nullptr;
    const Vstr::ErrorStatus es =
        qvdbOpenObject(object, id, QvDbTextStyleTableRecord::desc(), QvDb::kForRead);
    if (es == Vstr::eOk) {
        (void)object->close();
        return true;
    }
    // Open for write elsewhere: a text style record still, as far as anyone can tell here.
    return es == Vstr::eWasOpenForWrite;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

QvDbText::QvDbText() = default;

QvDbText::QvDbText(const QvGePoint3d& position, const wchar_t* text, QvDbObjectId style,
                   double height, double rotation)
    : m_position(position),
      m_alignment(position),
      m_rotation(wrapAngle(rotation)),
      m_height(height > 0.0 ? height : 2.5),
      m_text(text != nullptr ? text : L""),
      m_style(style) {}

QvDbText::~QvDbText() = default;

QvGePoint3d QvDbText::position() const {
    assertReadEnabled();
    return m_position;
}

Vstr::ErrorStatus QvDbText::setPosition(const QvGePoint3d& position) {
    assertWriteEnabled();
    // Justified text moves as a whole: its anchor goes along.
    if (!isDefaultAlignment() && m_horizontal != QvDb::kTextAlign && m_horizontal != QvDb::kTextFit)
        m_alignment += position - m_position;
    m_position = position;
    return Vstr::eOk;
}

QvGePoint3d QvDbText::alignmentPoint() const {
    assertReadEnabled();
    return m_alignment;
}

Vstr::ErrorStatus QvDbText::setAlignmentPoint(const QvGePoint3d& point) {
    assertWriteEnabled();
    m_alignment = point;
    realign();
    return Vstr::eOk;
}

bool QvDbText::isDefaultAlignment() const {
    assertReadEnabled();
    return m_horizontal == QvDb::kTextLeft && m_vertical == QvDb::kTextBase;
}

QvGeVector3d QvDbText::normal() const {
    assertReadEnabled();
    return m_normal;
}

Vstr::ErrorStatus QvDbText::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    realign();
    return Vstr::eOk;
}

double QvDbText::thickness() const {
    assertReadEnabled();
    return m_thickness;
}

Vstr::ErrorStatus QvDbText::setThickness(double thickness) {
    if (!std::isfinite(thickness))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_thickness = thickness;
    return Vstr::eOk;
}

double QvDbText::rotation() const {
    assertReadEnabled();
    return m_rotation;
}

Vstr::ErrorStatus QvDbText::setRotation(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_rotation = wrapAngle(angle);
    realign();
    return Vstr::eOk;
}

double QvDbText::height() const {
    assertReadEnabled();
    return m_height;
}

Vstr::ErrorStatus QvDbText::setHeight(double height) {
    if (!(height > 0.0) || !std::isfinite(height))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    realign();
    return Vstr::eOk;
}

double QvDbText::widthFactor() const {
    assertReadEnabled();
    return m_widthFactor;
}

Vstr::ErrorStatus QvDbText::setWidthFactor(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_widthFactor = factor;
    realign();
    return Vstr::eOk;
}

double QvDbText::oblique() const {
    assertReadEnabled();
    return m_oblique;
}

Vstr::ErrorStatus QvDbText::setOblique(double angle) {
    double a = std::remainder(angle, QvGe::k2Pi);
    if (!std::isfinite(angle) || std::fabs(a) > kMaxOblique + 1e-12)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_oblique = a;
    return Vstr::eOk;
}

const wchar_t* QvDbText::textString() const {
    assertReadEnabled();
    return m_text.c_str();
}

std::wstring QvDbText::textStringConst() const {
    assertReadEnabled();
    return m_text;
}

Vstr::ErrorStatus QvDbText::setTextString(const wchar_t* text) {
    if (text == nullptr)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_text = text;
    realign();
    return Vstr::eOk;
}

QvDbObjectId QvDbText::textStyle() const {
    assertReadEnabled();
    return m_style;
}

Vstr::ErrorStatus QvDbText::setTextStyle(QvDbObjectId styleId) {
    if (!validStyle(styleId))
        return Vstr::eNotThatKindOfClass;
    assertWriteEnabled();
    m_style = styleId;
    realign();
    return Vstr::eOk;
}

QvDb::TextHorzMode QvDbText::horizontalMode() const {
    assertReadEnabled();
    return m_horizontal;
}

QvDb::TextVertMode QvDbText::verticalMode() const {
    assertReadEnabled();
    return m_vertical;
}

namespace {
// Offsets of the box's anchor from the left end of the baseline, along and across it.
void anchorOffsets(QvDb::TextHorzMode h, QvDb::TextVertMode v, double width, double height,
                   double& along, double& across) {
    along = 0.0;
    across = 0.0;
    switch (h) {
        case QvDb::kTextCenter:
        case QvDb::kTextMid:
            along = width / 2.0;
            break;
        case QvDb::kTextRight:
            along = width;
            break;
        default:
            break;
    }
    if (h == QvDb::kTextMid) {
        across = height / 2.0;
        return;
    }
    switch (v) {
        case QvDb::kTextVertMid:
            across = height / 2.0;
            break;
        case QvDb::kTextTop:
            across = height;
            break;
        default:
            break;  // the metrics have no descent: bottom and baseline meet
    }
}
}  // namespace

Vstr::ErrorStatus QvDbText::setHorizontalMode(QvDb::TextHorzMode mode) {
    if (mode < QvDb::kTextLeft || mode > QvDb::kTextFit)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    // The text stays where it is drawn; the anchor of the new justification follows from it.
    const Layout before = layout();
    m_horizontal = mode;
    m_position = before.origin;
    if (mode == QvDb::kTextAlign || mode == QvDb::kTextFit) {
        m_alignment = before.origin + before.direction * before.width;
    } else if (!isDefaultAlignment()) {
        double along = 0.0, across = 0.0;
        anchorOffsets(m_horizontal, m_vertical, before.width, before.height, along, across);
        const QvGeVector3d up = m_normal.crossProduct(before.direction);
        m_alignment = before.origin + before.direction * along + up * across;
    }
    realign();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::setVerticalMode(QvDb::TextVertMode mode) {
    if (mode < QvDb::kTextBase || mode > QvDb::kTextTop)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    const Layout before = layout();
    m_vertical = mode;
    m_position = before.origin;
    if (!isDefaultAlignment() && m_horizontal != QvDb::kTextAlign &&
        m_horizontal != QvDb::kTextFit) {
        double along = 0.0, across = 0.0;
        anchorOffsets(m_horizontal, m_vertical, before.width, before.height, along, across);
        const QvGeVector3d up = m_normal.crossProduct(before.direction);
        m_alignment = before.origin + before.direction * along + up * across;
    }
    realign();
    return Vstr::eOk;
}

bool QvDbText::isMirroredInX() const {
    assertReadEnabled();
    return (m_generation & kBackward) != 0;
}

Vstr::ErrorStatus QvDbText::mirrorInX(bool mirror) {
    assertWriteEnabled();
    m_generation =
        static_cast<Qv::Int16>(mirror ? m_generation | kBackward : m_generation & ~kBackward);
    return Vstr::eOk;
}

bool QvDbText::isMirroredInY() const {
    assertReadEnabled();
    return (m_generation & kUpsideDown) != 0;
}

Vstr::ErrorStatus QvDbText::mirrorInY(bool mirror) {
    assertWriteEnabled();
    m_generation =
        static_cast<Qv::Int16>(mirror ? m_generation | kUpsideDown : m_generation & ~kUpsideDown);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::adjustAlignment(QvDbDatabase*) {
    assertWriteEnabled();
    realign();
    return Vstr::eOk;
}

QvGiTextStyle QvDbText::giTextStyle() const {
    assertReadEnabled();
    QvGiTextStyle style;
    if (!m_style.isNull())
        (void)fromQvDbTextStyle(style, m_style);
    style.setTextSize(m_height);
    style.setXScale(m_widthFactor);
    style.setObliquingAngle(m_oblique);
    style.setBackward((m_generation & kBackward) != 0);
    style.setUpsideDown((m_generation & kUpsideDown) != 0);
    return style;
}

QvDbText::Layout QvDbText::layoutFrom(const QvGePoint3d& position) const {
    Layout out;
    const QvGiTextStyle style = giTextStyle();
    const double width = style.extents(m_text).x;
    out.direction = directionOf(m_normal, m_rotation);
    out.height = m_height;
    out.widthFactor = m_widthFactor;
    out.width = width;
    out.origin = position;
    if (m_horizontal == QvDb::kTextAlign || m_horizontal == QvDb::kTextFit) {
        QvGeVector3d base = m_alignment - position;
        base -= m_normal * base.dotProduct(m_normal);
        const double span = base.length();
        if (span > 0.0 && width > 0.0) {
            out.direction = base / span;
            if (m_horizontal == QvDb::kTextAlign)
                out.height = m_height * span / width;
            else
                out.widthFactor = m_widthFactor * span / width;
            out.width = span;
        }
        return out;
    }
    if (m_horizontal == QvDb::kTextLeft && m_vertical == QvDb::kTextBase)
        return out;
    double along = 0.0, across = 0.0;
    anchorOffsets(m_horizontal, m_vertical, width, m_height, along, across);
    const QvGeVector3d up = m_normal.crossProduct(out.direction);
    out.origin = m_alignment - out.direction * along - up * across;
    return out;
}

QvDbText::Layout QvDbText::layout() const {
    assertReadEnabled();
    return layoutFrom(m_position);
}

void QvDbText::realign() {
    if (m_horizontal == QvDb::kTextAlign || m_horizontal == QvDb::kTextFit ||
        (m_horizontal == QvDb::kTextLeft && m_vertical == QvDb::kTextBase))
        return;
    m_position = layoutFrom(m_position).origin;
}

bool QvDbText::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr || m_text.empty())
        return true;
    if (m_thickness != 0.0)
        worldDraw->subEntityTraits().setThickness(m_thickness);
    const Layout l = layout();
    QvGiTextStyle style = giTextStyle();
    style.setTextSize(l.height);
    style.setXScale(l.widthFactor);
    (void)worldDraw->geometry().text(l.origin, m_normal, l.direction, m_text.c_str(), -1, false,
                                     style);
    return true;
}

Vstr::ErrorStatus QvDbText::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    const Layout l = layout();
    if (m_text.empty() || l.width <= 0.0)
        return Vstr::eInvalidExtents;
    const QvGeVector3d up = m_normal.crossProduct(l.direction);
    for (const QvGePoint3d& corner :
         {l.origin, l.origin + l.direction * l.width, l.origin + up * l.height,
          l.origin + l.direction * l.width + up * l.height}) {
        extents.addPoint(corner);
        if (m_thickness != 0.0)
            extents.addPoint(corner + m_normal * m_thickness);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    const QvGeVector3d dir = directionOf(m_normal, m_rotation);
    const QvGeVector3d up = m_normal.crossProduct(dir);
    const QvGeVector3d mu = transform * dir, mv = transform * up;
    const double a = mu.length(), b = mv.length();
    if (a == 0.0 || b == 0.0 || mu.crossProduct(mv).length() <= 1e-12 * a * b ||
        std::fabs(mu.dotProduct(mv)) > 1e-9 * a * b)
        return Vstr::eNotApplicable;
    // The text goes with its plane, mirrored included: direction and up are the images.
    const QvGeVector3d normal = mu.crossProduct(mv).normal();
    const QvGeVector3d extrusion = transform * m_normal;
    assertWriteEnabled();
    m_position.transformBy(transform);
    m_alignment.transformBy(transform);
    m_normal = normal;
    m_rotation = rotationOf(normal, mu);
    m_height *= b;
    m_widthFactor *= a / b;
    m_thickness *= std::fabs(extrusion.dotProduct(normal));
    realign();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                           const QvGePoint3d&, const QvGePoint3d&,
                                           const QvGeMatrix3d&, QvGePoint3dArray& snapPoints,
                                           QvDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == QvDb::kOsModeIns) {
        snapPoints.append(isDefaultAlignment() ? m_position : m_alignment);
    } else if (osnapMode == QvDb::kOsModeNode) {
        snapPoints.append(m_position);
        if (!isDefaultAlignment())
            snapPoints.append(m_alignment);
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                          QvGePoint3dArray& points, Qv::GsMarker,
                                          Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbText::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbText::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    plane.set(m_position, m_normal);
    type = QvDb::kPlanar;
    return Vstr::eOk;
}

void QvDbText::list() const {
    QvDbEntity::list();
    listText(L"Style =", styleNameOr(m_style));
    listPoint(L"start point", m_position);
    if (!isDefaultAlignment())
        listPoint(L"alignment point", m_alignment);
    listValue(L"height", m_height);
    listText(L"text", m_text);
    listAngle(L"rotation angle", m_rotation);
    listValue(L"width scale factor", m_widthFactor);
    listAngle(L"obliquing angle", m_oblique);
}

Vstr::ErrorStatus QvDbText::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_position);
    filer->writePoint3d(m_alignment);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_thickness);
    filer->writeDouble(m_rotation);
    filer->writeDouble(m_height);
    filer->writeDouble(m_widthFactor);
    filer->writeDouble(m_oblique);
    filer->writeString(m_text);
    filer->writeHardPointerId(m_style);
    filer->writeInt16(static_cast<Qv::Int16>(m_horizontal));
    filer->writeInt16(static_cast<Qv::Int16>(m_vertical));
    filer->writeInt16(m_generation);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbText::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d position, alignment;
    QvGeVector3d normal;
    double thickness = 0, rotation = 0, height = 0, widthFactor = 0, oblique = 0;
    std::wstring text;
    QvDbHardPointerId style;
    Qv::Int16 horizontal = 0, vertical = 0, generation = 0;
    filer->readPoint3d(&position);
    filer->readPoint3d(&alignment);
    filer->readVector3d(&normal);
    filer->readDouble(&thickness);
    filer->readDouble(&rotation);
    filer->readDouble(&height);
    filer->readDouble(&widthFactor);
    filer->readDouble(&oblique);
    filer->readString(text);
    // An unknown handle (13) leaves the style unset; the text itself is fine.
    if (filer->readHardPointerId(&style) == Vstr::eUnknownHandle)
        filer->resetFilerStatus();
    filer->readInt16(&horizontal);
    filer->readInt16(&vertical);
    filer->readInt16(&generation);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_position = position;
    m_alignment = alignment;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_thickness = thickness;
    m_rotation = wrapAngle(rotation);
    m_height = height > 0.0 ? height : 2.5;
    m_widthFactor = widthFactor > 0.0 ? widthFactor : 1.0;
    m_oblique = std::clamp(oblique, -kMaxOblique, kMaxOblique);
    m_text = std::move(text);
    m_style = style;
    m_horizontal = static_cast<QvDb::TextHorzMode>(std::clamp<int>(horizontal, 0, 5));
    m_vertical = static_cast<QvDb::TextVertMode>(std::clamp<int>(vertical, 0, 3));
    m_generation = static_cast<Qv::Int16>(generation & (kBackward | kUpsideDown));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbText::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    const QvGeMatrix3d toEcs = worldToEcs(m_normal);
    filer->writeItem(100, L"AcDbText");
    if (m_thickness != 0.0)
        filer->writeItem(39, m_thickness);
    filer->writeItem(10, toEcs * m_position);
    filer->writeItem(40, m_height);
    filer->writeItem(1, singleLine(m_text));
    if (m_rotation != 0.0)
        filer->writeItem(50, toDegrees(m_rotation));
    if (m_widthFactor != 1.0)
        filer->writeItem(41, m_widthFactor);
    if (m_oblique != 0.0)
        filer->writeItem(51, toDegrees(m_oblique));
    filer->writeItem(7, styleNameOr(m_style));
    if (m_generation != 0)
        filer->writeItem(71, m_generation);
    if (m_horizontal != QvDb::kTextLeft)
        filer->writeItem(72, static_cast<Qv::Int16>(m_horizontal));
    if (!isDefaultAlignment())
        filer->writeItem(11, toEcs * m_alignment);
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    filer->writeItem(100, L"AcDbText");
    if (m_vertical != QvDb::kTextBase)
        filer->writeItem(73, static_cast<Qv::Int16>(m_vertical));
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbText::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbText") != Vstr::eOk)
        return in.status();
    QvGePoint3d position, alignment;
    QvGeVector3d normal = QvGeVector3d::kZAxis;
    double thickness = 0, rotation = 0, height = 0, widthFactor = 1, oblique = 0;
    std::wstring text, styleName;
    Qv::Int16 horizontal = 0, vertical = 0, generation = 0;
    bool havePosition = false, haveHeight = false, haveText = false, haveAlignment = false;
    QvDxfGroup g;
    auto take = [&] {
        while (in.next(g)) {
            switch (g.code) {
                case 10:
                    position = groupPoint(g);
                    havePosition = true;
                    break;
                case 11:
                    alignment = groupPoint(g);
                    haveAlignment = true;
                    break;
                case 40:
                    height = g.value[0];
                    haveHeight = true;
                    break;
                case 1:
                    text = g.text;
                    haveText = true;
                    break;
                case 50:
                    rotation = toRadians(g.value[0]);
                    break;
                case 41:
                    widthFactor = g.value[0];
                    break;
                case 51:
                    oblique = toRadians(g.value[0]);
                    break;
                case 7:
                    styleName = g.text;
                    break;
                case 39:
                    thickness = g.value[0];
                    break;
                case 71:
                    generation = static_cast<Qv::Int16>(g.integer);
                    break;
                case 72:
                    horizontal = static_cast<Qv::Int16>(g.integer);
                    break;
                case 73:
                    vertical = static_cast<Qv::Int16>(g.integer);
                    break;
                case 210:
                    normal = groupVector(g);
                    break;
                default:
                    break;
            }
        }
    };
    take();
    // The vertical justification comes in a second AcDbText subclass.
    if (in.status() == Vstr::eOk && filer->atSubclassData(L"AcDbText"))
        take();
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!havePosition)
        return in.missing(10);
    if (!haveHeight)
        return in.missing(40);
    if (!haveText)
        return in.missing(1);
    if (!isUnitNormal(normal))
        normal = QvGeVector3d::kZAxis;
    normal = normal.normal();
    const QvGeMatrix3d toWorld = ecsToWorld(normal);
    assertWriteEnabled();
    m_normal = normal;
    m_position = toWorld * position;
    m_alignment = haveAlignment ? toWorld * alignment : m_position;
    m_thickness = thickness;
    m_rotation = wrapAngle(rotation);
    m_height = height > 0.0 ? height : 2.5;
    m_widthFactor = widthFactor > 0.0 ? widthFactor : 1.0;
    m_oblique = std::clamp(oblique, -kMaxOblique, kMaxOblique);
    m_text = std::move(text);
    m_style = styleByName(filer, this, styleName);
    m_horizontal = static_cast<QvDb::TextHorzMode>(std::clamp<int>(horizontal, 0, 5));
    m_vertical = static_cast<QvDb::TextVertMode>(std::clamp<int>(vertical, 0, 3));
    m_generation = static_cast<Qv::Int16>(generation & (kBackward | kUpsideDown));
    realign();
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Multi-line text

namespace {

// Paragraphs of the contents without format codes.
std::vector<std::wstring> paragraphsOf(const std::wstring& contents) {
    std::vector<std::wstring> out(1);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const wchar_t c = contents[i];
        if (c == L'\n') {
            out.emplace_back();
            continue;
        }
        if (c == L'\r' || c == L'{' || c == L'}')
            continue;
        if (c != L'\\' || i + 1 >= contents.size()) {
            out.back() += c;
            continue;
        }
        const wchar_t code = contents[++i];
        switch (code) {
            case L'P':
                out.emplace_back();
                break;
            case L'~':
                out.back() += L'\u00A0';
                break;
            case L'\\':
            case L'{':
            case L'}':
                out.back() += code;
                break;
            case L'L':
            case L'l':
            case L'O':
            case L'o':
            case L'K':
            case L'k':
                break;
            default: {
                const std::size_t end = contents.find(L';', i);
                i = end == std::wstring::npos ? contents.size() : end;
                break;
            }
        }
    }
    return out;
}

}  // namespace

QvDbMText::QvDbMText() = default;
QvDbMText::~QvDbMText() = default;

QvGePoint3d QvDbMText::location() const {
    assertReadEnabled();
    return m_location;
}
Vstr::ErrorStatus QvDbMText::setLocation(const QvGePoint3d& point) {
    assertWriteEnabled();
    m_location = point;
    return Vstr::eOk;
}
QvGeVector3d QvDbMText::normal() const {
    assertReadEnabled();
    return m_normal;
}
Vstr::ErrorStatus QvDbMText::setNormal(const QvGeVector3d& normal) {
    if (!isUnitNormal(normal))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    const double rotation = rotationOf(m_normal, xAxis());
    m_normal = normal.normal();
    m_direction = directionOf(m_normal, rotation);
    return Vstr::eOk;
}
QvGeVector3d QvDbMText::xAxis() const {
    const QvGeVector3d d = m_direction - m_normal * m_direction.dotProduct(m_normal);
    if (!d.isZeroLength())
        return d.normal();
    return directionOf(m_normal, 0.0);
}
QvGeVector3d QvDbMText::direction() const {
    assertReadEnabled();
    return xAxis();
}
Vstr::ErrorStatus QvDbMText::setDirection(const QvGeVector3d& direction) {
    const QvGeVector3d d = direction - m_normal * direction.dotProduct(m_normal);
    if (!isUnitNormal(direction) || d.isZeroLength())
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_direction = d.normal();
    return Vstr::eOk;
}
double QvDbMText::rotation() const {
    assertReadEnabled();
    return rotationOf(m_normal, xAxis());
}
Vstr::ErrorStatus QvDbMText::setRotation(double angle) {
    if (!std::isfinite(angle))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_direction = directionOf(m_normal, angle);
    return Vstr::eOk;
}
double QvDbMText::width() const {
    assertReadEnabled();
    return m_width;
}
Vstr::ErrorStatus QvDbMText::setWidth(double width) {
    if (!(width >= 0.0) || !std::isfinite(width))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_width = width;
    return Vstr::eOk;
}
double QvDbMText::textHeight() const {
    assertReadEnabled();
    return m_textHeight;
}
Vstr::ErrorStatus QvDbMText::setTextHeight(double height) {
    if (!(height > 0.0) || !std::isfinite(height))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_textHeight = height;
    return Vstr::eOk;
}
double QvDbMText::lineSpacingFactor() const {
    assertReadEnabled();
    return m_lineSpacing;
}
Vstr::ErrorStatus QvDbMText::setLineSpacingFactor(double factor) {
    // The host's range of line spacing factors.
    if (!(factor >= 0.25 && factor <= 4.0))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_lineSpacing = factor;
    return Vstr::eOk;
}
QvDbMText::AttachmentPoint QvDbMText::attachment() const {
    assertReadEnabled();
    return m_attachment;
}
Vstr::ErrorStatus QvDbMText::setAttachment(AttachmentPoint attachment) {
    if (attachment < kTopLeft || attachment > kBottomRight)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_attachment = attachment;
    return Vstr::eOk;
}
QvDbMText::FlowDirection QvDbMText::flowDirection() const {
    assertReadEnabled();
    return m_flow;
}
Vstr::ErrorStatus QvDbMText::setFlowDirection(FlowDirection direction) {
    if (direction != kLtoR && direction != kTtoB && direction != kByStyle)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_flow = direction;
    return Vstr::eOk;
}
QvDbObjectId QvDbMText::textStyle() const {
    assertReadEnabled();
    return m_style;
}
Vstr::ErrorStatus QvDbMText::setTextStyle(QvDbObjectId styleId) {
    if (!validStyle(styleId))
        return Vstr::eNotThatKindOfClass;
    assertWriteEnabled();
    m_style = styleId;
    return Vstr::eOk;
}
std::wstring QvDbMText::contents() const {
    assertReadEnabled();
    return m_contents;
}
int QvDbMText::setContents(const wchar_t* text) {
    assertWriteEnabled();
    m_contents = text != nullptr ? text : L"";
    return static_cast<int>(m_contents.size());
}

std::wstring QvDbMText::text() const {
    assertReadEnabled();
    std::wstring out;
    const std::vector<std::wstring> paragraphs = paragraphsOf(m_contents);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) out += (i ? L"\n" : L"") + paragraphs[i];
    return out;
}

QvGiTextStyle QvDbMText::giTextStyle() const {
    assertReadEnabled();
    QvGiTextStyle style;
    if (!m_style.isNull())
        (void)fromQvDbTextStyle(style, m_style);
    style.setTextSize(m_textHeight);
    return style;
}

std::vector<std::wstring> QvDbMText::wrappedLines() const {
    const QvGiTextStyle style = giTextStyle();
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : paragraphsOf(m_contents)) {
        if (m_width <= 0.0 || style.extents(paragraph).x <= m_width) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy wrapping at spaces; a word wider than the column keeps a line of its own.
        std::wstring line;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t end = paragraph.find(L' ', pos);
            if (end == std::wstring::npos)
                end = paragraph.size();
            const std::wstring word = paragraph.substr(pos, end - pos);
            const std::wstring candidate = line.empty() ? word : line + L' ' + word;
            if (!line.empty() && style.extents(candidate).x > m_width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = end + 1;
        }
        lines.push_back(line);
    }
    if (lines.size() == 1 && lines.front().empty())
        lines.clear();
    return lines;
}

std::vector<QvDbMText::Line> QvDbMText::lines() const {
    assertReadEnabled();
    const QvGiTextStyle style = giTextStyle();
    const std::vector<std::wstring> texts = wrappedLines();
    std::vector<Line> out;
    double widest = 0.0;
    for (const std::wstring& t : texts) {
        Line line;
        line.text = t;
        line.width = style.extents(t).x;
        widest = std::max(widest, line.width);
        out.push_back(std::move(line));
    }
    if (out.empty())
        return out;
    const double h = m_textHeight;
    const double pitch = 5.0 / 3.0 * h * m_lineSpacing;
    const double boxHeight = h + (out.size() - 1) * pitch;
    const double boxWidth = m_width > 0.0 ? m_width : widest;
    const int column = (m_attachment - 1) % 3;  // 0 left, 1 centre, 2 right
    const int row = (m_attachment - 1) / 3;     // 0 top, 1 middle, 2 bottom
    const double boxLeft = -boxWidth * column / 2.0;
    const double boxTop = boxHeight * row / 2.0;
    const QvGeVector3d x = xAxis();
    const QvGeVector3d up = m_normal.crossProduct(x);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double inBox = (boxWidth - out[i].width) * column / 2.0;
        out[i].origin = m_location + x * (boxLeft + inBox) + up * (boxTop - h - i * pitch);
    }
    return out;
}

double QvDbMText::actualWidth() const {
    double widest = 0.0;
    for (const Line& line : lines()) widest = std::max(widest, line.width);
    return widest;
}

double QvDbMText::actualHeight() const {
    const std::size_t n = lines().size();
    return n == 0 ? 0.0 : textHeight() + (n - 1) * 5.0 / 3.0 * m_textHeight * m_lineSpacing;
}

bool QvDbMText::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    const QvGiTextStyle style = giTextStyle();
    const QvGeVector3d x = xAxis();
    for (const Line& line : lines()) {
        if (worldDraw->regenAbort())
            break;
        if (!line.text.empty())
            (void)worldDraw->geometry().text(line.origin, m_normal, x, line.text.c_str(), -1, true,
                                             style);
    }
    return true;
}

Vstr::ErrorStatus QvDbMText::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    const QvGeVector3d x = xAxis();
    const QvGeVector3d up = m_normal.crossProduct(x);
    for (const Line& line : lines()) {
        if (line.width <= 0.0)
            continue;
        extents.addPoint(line.origin);
        extents.addPoint(line.origin + x * line.width);
        extents.addPoint(line.origin + up * m_textHeight);
        extents.addPoint(line.origin + x * line.width + up * m_textHeight);
    }
    return extents.isEmpty() ? Vstr::eInvalidExtents : Vstr::eOk;
}

Vstr::ErrorStatus QvDbMText::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    const QvGeVector3d x = xAxis();
    const QvGeVector3d up = m_normal.crossProduct(x);
    const QvGeVector3d mu = transform * x, mv = transform * up;
    const double a = mu.length(), b = mv.length();
    if (a == 0.0 || b == 0.0 || std::fabs(a - b) > 1e-9 * std::max(a, b) ||
        std::fabs(mu.dotProduct(mv)) > 1e-9 * a * b)
        return Vstr::eNotApplicable;
    assertWriteEnabled();
    m_location.transformBy(transform);
    m_normal = mu.crossProduct(mv).normal();
    m_direction = mu.normal();
    m_textHeight *= b;
    m_width *= a;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMText::explode(QvDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    std::vector<std::unique_ptr<QvDbText>> made;
    const double rotation = rotationOf(m_normal, xAxis());
    for (const Line& line : lines()) {
        if (line.text.empty())
            continue;
        auto text = std::make_unique<QvDbText>(line.origin, line.text.c_str(), m_style,
                                               m_textHeight, rotation);
        (void)text->setNormal(m_normal);
        if (const Vstr::ErrorStatus es = text->setPropertiesFrom(this); es != Vstr::eOk)
            return es;
        made.push_back(std::move(text));
    }
    for (auto& item : made) entitySet.append(item.release());
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMText::getOsnapPoints(QvDb::OsnapMode osnapMode, Qv::GsMarker,
                                            const QvGePoint3d&, const QvGePoint3d&,
                                            const QvGeMatrix3d&, QvGePoint3dArray& snapPoints,
                                            QvDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == QvDb::kOsModeIns || osnapMode == QvDb::kOsModeNode)
        snapPoints.append(m_location);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMText::intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                           QvGePoint3dArray& points, Qv::GsMarker,
                                           Qv::GsMarker) const {
    assertReadEnabled();
    return intersectEntities(this, entity, intType, points);
}

bool QvDbMText::isPlanar() const {
    return true;
}

Vstr::ErrorStatus QvDbMText::getPlane(QvGePlane& plane, QvDb::Planarity& type) const {
    assertReadEnabled();
    plane.set(m_location, m_normal);
    type = QvDb::kPlanar;
    return Vstr::eOk;
}

void QvDbMText::list() const {
    QvDbEntity::list();
    listPoint(L"Location:", m_location);
    listValue(L"Width:", m_width);
    listValue(L"Text height:", m_textHeight);
    listText(L"Text style:", styleNameOr(m_style));
    qvutPrintf(L"  Attachment: %d\n", static_cast<int>(m_attachment));
    listText(L"Contents:", m_contents);
}

Vstr::ErrorStatus QvDbMText::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kClassVersion);
    filer->writePoint3d(m_location);
    filer->writeVector3d(m_normal);
    filer->writeVector3d(m_direction);
    filer->writeDouble(m_width);
    filer->writeDouble(m_textHeight);
    filer->writeDouble(m_lineSpacing);
    filer->writeInt16(static_cast<Qv::Int16>(m_attachment));
    filer->writeInt16(static_cast<Qv::Int16>(m_flow));
    filer->writeHardPointerId(m_style);
    filer->writeString(m_contents);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbMText::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvGePoint3d location;
    QvGeVector3d normal, direction;
    double width = 0, height = 0, spacing = 0;
    Qv::Int16 attachment = 1, flow = 1;
    QvDbHardPointerId style;
    std::wstring contents;
    filer->readPoint3d(&location);
    filer->readVector3d(&normal);
    filer->readVector3d(&direction);
    filer->readDouble(&width);
    filer->readDouble(&height);
    filer->readDouble(&spacing);
    filer->readInt16(&attachment);
    filer->readInt16(&flow);
    if (filer->readHardPointerId(&style) == Vstr::eUnknownHandle)
        filer->resetFilerStatus();
    filer->readString(contents);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_location = location;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    m_direction = isUnitNormal(direction) ? direction.normal() : QvGeVector3d::kXAxis;
    m_width = width >= 0.0 ? width : 0.0;
    m_textHeight = height > 0.0 ? height : 2.5;
    m_lineSpacing = std::clamp(spacing, 0.25, 4.0);
    m_attachment = static_cast<AttachmentPoint>(std::clamp<int>(attachment, 1, 9));
    m_flow = flow == kTtoB || flow == kByStyle ? static_cast<FlowDirection>(flow) : kLtoR;
    m_style = style;
    m_contents = std::move(contents);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbMText::dxfOutFields(QvDbDxfFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfOutFields(filer); es != Vstr::eOk)
        return es;
    // Line breaks in the contents are paragraph breaks in the file.
    std::wstring contents;
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        if (m_contents[i] == L'\r')
            continue;
        if (m_contents[i] == L'\n')
            contents += L"\\P";
        else
            contents += m_contents[i];
    }
    filer->writeItem(100, L"AcDbMText");
    filer->writeItem(10, m_location);
    filer->writeItem(40, m_textHeight);
    filer->writeItem(41, m_width);
    filer->writeItem(71, static_cast<Qv::Int16>(m_attachment));
    filer->writeItem(72, static_cast<Qv::Int16>(m_flow));
    std::size_t pos = 0;
    while (contents.size() - pos > kDxfChunk) {
        filer->writeItem(3, contents.substr(pos, kDxfChunk));
        pos += kDxfChunk;
    }
    filer->writeItem(1, contents.substr(pos));
    filer->writeItem(7, styleNameOr(m_style));
    if (m_normal != QvGeVector3d::kZAxis)
        filer->writeItem(210, m_normal);
    filer->writeItem(11, xAxis());
    filer->writeItem(73, static_cast<Qv::Int16>(1));
    filer->writeItem(44, m_lineSpacing);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbMText::dxfInFields(QvDbDxfFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dxfInFields(filer); es != Vstr::eOk)
        return es;
    DxfReader in(filer);
    if (in.entityCommon(this) != Vstr::eOk || in.subclass(L"AcDbMText") != Vstr::eOk)
        return in.status();
    QvGePoint3d location;
    QvGeVector3d normal = QvGeVector3d::kZAxis, direction;
    double width = 0.0, height = 2.5, spacing = 1.0, rotation = 0.0;
    Qv::Int16 attachment = 1, flow = 1;
    std::wstring contents, tail, styleName;
    bool haveLocation = false, haveDirection = false, haveText = false;
    QvDxfGroup g;
    while (in.next(g)) {
        switch (g.code) {
            case 10:
                location = groupPoint(g);
                haveLocation = true;
                break;
            case 40:
                height = g.value[0];
                break;
            case 41:
                width = g.value[0];
                break;
            case 44:
                spacing = g.value[0];
                break;
            case 50:
                rotation = toRadians(g.value[0]);
                break;
            case 71:
                attachment = static_cast<Qv::Int16>(g.integer);
                break;
            case 72:
                flow = static_cast<Qv::Int16>(g.integer);
                break;
            case 3:
                contents += g.text;
                break;
            case 1:
                tail = g.text;
                haveText = true;
                break;
            case 7:
                styleName = g.text;
                break;
            case 11:
                direction = groupVector(g);
                haveDirection = true;
                break;
            case 210:
                normal = groupVector(g);
                break;
            default:
                break;
        }
    }
    if (in.status() != Vstr::eOk)
        return in.status();
    if (!haveLocation)
        return in.missing(10);
    if (!haveText)
        return in.missing(1);
    assertWriteEnabled();
    m_location = location;
    m_normal = isUnitNormal(normal) ? normal.normal() : QvGeVector3d::kZAxis;
    const QvGeVector3d inPlane = direction - m_normal * direction.dotProduct(m_normal);
    m_direction = haveDirection && !inPlane.isZeroLength() ? inPlane.normal()
                                                           : directionOf(m_normal, rotation);
    m_width = width >= 0.0 ? width : 0.0;
    m_textHeight = height > 0.0 ? height : 2.5;
    m_lineSpacing = std::clamp(spacing, 0.25, 4.0);
    m_attachment = static_cast<AttachmentPoint>(std::clamp<int>(attachment, 1, 9));
    m_flow = flow == kTtoB || flow == kByStyle ? static_cast<FlowDirection>(flow) : kLtoR;
    m_style = styleByName(filer, this, styleName);
    m_contents = contents + tail;
    return Vstr::eOk;
}
