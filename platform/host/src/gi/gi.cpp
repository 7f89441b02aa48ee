// Graphics interfaces: traits, text styles and their fixed metrics, viewports, and entities as
// drawables.

#include <qvhost/gi.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

// ---------------------------------------------------------------------------------------------
// Traits

QvGiSubEntityTraits::~QvGiSubEntityTraits() = default;

void QvGiSubEntityTraits::setColor(Qv::UInt16 colorIndex) {
    if (colorIndex <= 256)
        (void)m_values.color.setColorIndex(static_cast<Qv::Int16>(colorIndex));
}
void QvGiSubEntityTraits::setTrueColor(const QvCmEntityColor& color) {
    m_values.color = color;
}
void QvGiSubEntityTraits::setLayer(QvDbObjectId layerId) {
    m_values.layerId = layerId;
}
void QvGiSubEntityTraits::setLineType(QvDbObjectId linetypeId) {
    m_values.linetypeId = linetypeId;
}
void QvGiSubEntityTraits::setLineWeight(QvDb::LineWeight weight) {
    m_values.lineWeight = weight;
}
void QvGiSubEntityTraits::setLineTypeScale(double scale) {
    m_values.linetypeScale = scale;
}
void QvGiSubEntityTraits::setThickness(double thickness) {
    m_values.thickness = thickness;
}
void QvGiSubEntityTraits::setFillType(QvGiFillType type) {
    m_values.fillType = type;
}
void QvGiSubEntityTraits::setPlotStyleName(const wchar_t* name) {
    m_values.plotStyleName = name != nullptr ? name : L"";
}
void QvGiSubEntityTraits::setSelectionMarker(Qv::GsMarker marker) {
    m_values.selectionMarker = marker;
}

// ---------------------------------------------------------------------------------------------
// Text styles

QvGiTextStyle::QvGiTextStyle(const wchar_t* fontName, const wchar_t* bigFontName, double textSize,
                             double xScale, double obliquingAngle, double trackingPercent,
                             bool backward, bool upsideDown, bool vertical, bool overlined,
                             bool underlined, const wchar_t* styleName)
    : m_textSize(textSize),
      m_xScale(xScale),
      m_obliquing(obliquingAngle),
      m_tracking(trackingPercent),
      m_backward(backward),
      m_upsideDown(upsideDown),
      m_vertical(vertical),
      m_underlined(underlined),
      m_overlined(overlined) {
    setFileName(fontName);
    setBigFontFileName(bigFontName);
    setStyleName(styleName);
}

void QvGiTextStyle::setFileName(const wchar_t* name) {
    m_fileName = name != nullptr ? name : L"";
}
void QvGiTextStyle::setBigFontFileName(const wchar_t* name) {
    m_bigFontFileName = name != nullptr ? name : L"";
}
void QvGiTextStyle::setStyleName(const wchar_t* name) {
    m_styleName = name != nullptr ? name : L"";
}

Vstr::ErrorStatus fromQvDbTextStyle(QvGiTextStyle& style, QvDbObjectId styleId) {
    if (styleId.isNull())
        return Vstr::eNullObjectId;
    QvDbObjectPointer<QvDbTextStyleTableRecord> record(styleId, QvDb::kForRead);
    if (record.openStatus() != Vstr::eOk)
        return record.openStatus() == Vstr::eNotThatKindOfClass ? Vstr::eKeyNotFound
                                                                : record.openStatus();
    const wchar_t* font = nullptr;
    const wchar_t* bigFont = nullptr;
    (void)record->fileName(font);
    (void)record->bigFontFileName(bigFont);
    style.setFileName(font);
    style.setBigFontFileName(bigFont);
    style.setStyleName(record->name().c_str());
    if (record->textSize() > 0.0)
        style.setTextSize(record->textSize());
    style.setXScale(record->xScale());
    style.setObliquingAngle(record->obliquingAngle());
    style.setVertical(record->isVertical());
    style.setBackward((record->flagBits() & 2) != 0);
    style.setUpsideDown((record->flagBits() & 4) != 0);
    return Vstr::eOk;
}

int QvGiTextStyle::loadStyleRec(QvDbDatabase* database) {
    if (!m_styleName.empty()) {
        QvDbDatabase* db =
            database != nullptr ? database : qvdbHostApplicationServices()->workingDatabase();
        if (db == nullptr)
            return 0;
        QvDbObjectPointer<QvDbTextStyleTable> table(db->getTextStyleTableId(), QvDb::kForRead);
        QvDbObjectId id;
        if (table.openStatus() != Vstr::eOk || table->getAt(m_styleName.c_str(), id) != Vstr::eOk)
            return 0;
        (void)table.close();
        QvGiTextStyle loaded = *this;
        if (fromQvDbTextStyle(loaded, id) != Vstr::eOk)
            return 0;
        *this = loaded;
    }
    // Every font measures with the host's fixed metrics, so each one named is "loaded".
    return 1 | (m_bigFontFileName.empty() ? 0 : 2);
}

double QvGiTextStyle::characterAdvance(wchar_t c) {
    if (c == L' ')
        return 0.6;
    if (std::wcschr(L".,:;'!|ijlI1", c) != nullptr && c != 0)
        return 0.4;
    if (std::wcschr(L"MWmw@%", c) != nullptr && c != 0)
        return 1.0;
    return 0.8;
}

std::wstring QvGiTextStyle::displayText(const wchar_t* text, int len, bool raw) {
    std::wstring in;
    if (text != nullptr)
        in = len < 0 ? std::wstring(text) : std::wstring(text, wcsnlen(text, std::size_t(len)));
    if (raw)
        return in;
    std::wstring out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'%' && i + 2 < in.size() && in[i + 1] == L'%') {
            const wchar_t code = in[i + 2];
            switch (code) {
                case L'd':
                case L'D':
                    out += L'\u00B0';
                    i += 2;
                    continue;
                case L'p':
                case L'P':
                    out += L'\u00B1';
                    i += 2;
                    continue;
                case L'c':
                case L'C':
                    out += L'\u2300';
                    i += 2;
                    continue;
                case L'%':
                    out += L'%';
                    i += 2;
                    continue;
                case L'o':
                case L'O':
                case L'u':
                case L'U':
                    i += 2;
                    continue;
                default:
                    break;
            }
        }
        out += in[i];
    }
    return out;
}

QvGePoint2d QvGiTextStyle::extents(const wchar_t* text, bool, int len, bool raw,
                                   QvGiWorldDraw*) const {
    const std::wstring shown = displayText(text, len, raw);
    if (shown.empty())
        return {0.0, 0.0};
    const double unit = m_textSize * m_xScale * m_tracking;
    if (m_vertical) {
        double widest = 0.0;
        for (wchar_t c : shown) widest = std::max(widest, characterAdvance(c));
        return {widest * unit, m_textSize * static_cast<double>(shown.size())};
    }
    double advance = 0.0;
    for (wchar_t c : shown) advance += characterAdvance(c);
    return {advance * unit, m_textSize};
}

QvGePoint2d QvGiTextStyle::extents(const std::wstring& text, bool raw) const {
    return extents(text.c_str(), false, static_cast<int>(text.size()), raw);
}

// ---------------------------------------------------------------------------------------------
// Drawables

QvGiDrawable::~QvGiDrawable() = default;
Qv::UInt32 QvGiDrawable::setAttributes(QvGiDrawableTraits*) {
    return 0;
}
void QvGiDrawable::viewportDraw(QvGiViewportDraw*) {}

Qv::UInt32 QvGiEntityDrawable::setAttributes(QvGiDrawableTraits* traits) {
    if (traits == nullptr || m_entity == nullptr)
        return 0;
    const QvGiTraitValues* outer = traits->byBlockValues();
    const QvCmEntityColor color = m_entity->entityColor();
    if (!(color.isByBlock() && outer != nullptr))
        traits->setTrueColor(color);
    else
        traits->setTrueColor(outer->color);

    const QvDbObjectId layer = m_entity->layerId();
    QvDbDatabase* db = m_entity->database();
    // An entity whose layer was never set counts as on layer "0".
    const bool onLayerZero = layer.isNull() || (db != nullptr && layer == db->layerZero());
    traits->setLayer(onLayerZero && outer != nullptr ? outer->layerId : layer);

    const QvDbObjectId linetype = m_entity->linetypeId();
    const bool linetypeByBlock =
        db != nullptr && !linetype.isNull() && linetype == db->byBlockLinetype();
    traits->setLineType(linetypeByBlock && outer != nullptr ? outer->linetypeId : linetype);

    const QvDb::LineWeight weight = m_entity->lineWeight();
    traits->setLineWeight(weight == QvDb::kLnWtByBlock && outer != nullptr ? outer->lineWeight
                                                                           : weight);
    traits->setLineTypeScale(m_entity->linetypeScale());
    return m_entity->setAttributes(traits);
}

bool QvGiEntityDrawable::worldDraw(QvGiWorldDraw* worldDraw) {
    return m_entity == nullptr || m_entity->worldDraw(worldDraw);
}

void QvGiEntityDrawable::viewportDraw(QvGiViewportDraw* viewportDraw) {
    if (m_entity != nullptr)
        m_entity->viewportDraw(viewportDraw);
}

QvGiGeometry::~QvGiGeometry() = default;

bool QvGiGeometry::pushClipBoundary(QvGiClipBoundary*) {
    return false;
}

bool QvGiGeometry::popClipBoundary() {
    return false;
}

bool QvGiGeometry::draw(QvDbEntity* entity) const {
    if (entity == nullptr)
        return false;
    // Invisible entities are not drawn, inside blocks neither.
    if (entity->visibility() == QvDb::kInvisible)
        return false;
    QvGiEntityDrawable drawable(entity);
    return draw(&drawable);
}

QvGiCommonDraw::~QvGiCommonDraw() = default;

// ---------------------------------------------------------------------------------------------
// Viewports

bool QvGiViewport::setCamera(const QvGePoint3d& location, const QvGePoint3d& target,
                             const QvGeVector3d& up) {
    const QvGeVector3d dir = location - target;
    if (dir.isZeroLength() || up.isZeroLength() || up.isParallelTo(dir))
        return false;
    m_location = location;
    m_target = target;
    m_up = up;
    return true;
}

QvGeVector3d QvGiViewport::viewDir() const {
    return (m_location - m_target).normal();
}

void QvGiViewport::getEyeToModelTransform(QvGeMatrix3d& transform) const {
    const QvGeVector3d z = viewDir();
    const QvGeVector3d x = m_up.crossProduct(z).normal();
    const QvGeVector3d y = z.crossProduct(x);
    transform.setCoordSystem(m_target, x, y, z);
}

void QvGiViewport::getModelToEyeTransform(QvGeMatrix3d& transform) const {
    getEyeToModelTransform(transform);
    transform.invert();
}

bool QvGiViewport::setViewportDcCorners(const QvGePoint2d& lowerLeft,
                                        const QvGePoint2d& upperRight) {
    if (!(upperRight.x > lowerLeft.x) || !(upperRight.y > lowerLeft.y) ||
        !std::isfinite(upperRight.x - lowerLeft.x) || !std::isfinite(upperRight.y - lowerLeft.y))
        return false;
    m_dcLowerLeft = lowerLeft;
    m_dcUpperRight = upperRight;
    return true;
}

void QvGiViewport::getNumPixelsInUnitSquare(const QvGePoint3d&, QvGePoint2d& pixelArea) const {
    pixelArea.set(m_pixelsPerUnit, m_pixelsPerUnit);
}
