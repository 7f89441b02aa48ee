// The records of the layer, linetype, text style, dimension style, application, view, viewport
// and coordinate-system tables.

#include "dbimpl.h"

namespace {
constexpr Qv::UInt16 kVersion = 1;

// Reads the record version; newer than ours is a proxy.
Vstr::ErrorStatus readVersion(QvDbDwgFiler* filer) {
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    return version > kVersion ? Vstr::eMakeMeProxy : Vstr::eOk;
}

void writeColor(QvDbDwgFiler* filer, const QvCmColor& c) {
    filer->writeUInt32(c.color());
    filer->writeString(c.colorName());
    filer->writeString(c.bookName());
}

void readColor(QvDbDwgFiler* filer, QvCmColor& c) {
    Qv::UInt32 packed = 0;
    std::wstring name, book;
    filer->readUInt32(&packed);
    filer->readString(name);
    filer->readString(book);
    if (filer->filerStatus() == Vstr::eOk) {
        c.setColor(packed);
        c.setNames(name, book);
    }
}

// Layer flag bits.
constexpr Qv::UInt16 kOff = 1, kFrozen = 2, kLocked = 4, kNoPlot = 8, kHidden = 16, kVpdflt = 32;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Layer

QVRX_CONS_DEFINE_MEMBERS(QvDbLayerTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"LAYER", nullptr)

QvDbLayerTableRecord::QvDbLayerTableRecord() {
    (void)m_color.setColorIndex(7);
}
QvDbLayerTableRecord::~QvDbLayerTableRecord() = default;

#define QVDB_LAYER_FLAG(GET, SET, BIT)        \
    bool QvDbLayerTableRecord::GET() const {  \
        assertReadEnabled();                  \
        return (m_flags & (BIT)) != 0;        \
    }                                         \
    void QvDbLayerTableRecord::SET(bool on) { \
        assertWriteEnabled();                 \
        if (on)                               \
            m_flags |= (BIT);                 \
        else                                  \
            m_flags &= ~(BIT);                \
    }

QVDB_LAYER_FLAG(isOff, setIsOff, kOff)
QVDB_LAYER_FLAG(isLocked, setIsLocked, kLocked)
QVDB_LAYER_FLAG(VPDFLT, setVPDFLT, kVpdflt)
#undef QVDB_LAYER_FLAG

bool QvDbLayerTableRecord::isFrozen() const {
    assertReadEnabled();
    return (m_flags & kFrozen) != 0;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setIsFrozen(bool frozen) {
    // The current layer cannot be frozen.
    if (frozen && database() != nullptr && database()->clayer() == objectId())
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_flags = frozen ? (m_flags | kFrozen) : (m_flags & ~kFrozen);
    return Vstr::eOk;
}
bool QvDbLayerTableRecord::isPlottable() const {
    assertReadEnabled();
    return (m_flags & kNoPlot) == 0;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setIsPlottable(bool plottable) {
    assertWriteEnabled();
    m_flags = plottable ? (m_flags & ~kNoPlot) : (m_flags | kNoPlot);
    return Vstr::eOk;
}
bool QvDbLayerTableRecord::isHidden() const {
    assertReadEnabled();
    return (m_flags & kHidden) != 0;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setIsHidden(bool hidden) {
    assertWriteEnabled();
    m_flags = hidden ? (m_flags | kHidden) : (m_flags & ~kHidden);
    return Vstr::eOk;
}
QvCmColor QvDbLayerTableRecord::color() const {
    assertReadEnabled();
    return m_color;
}
void QvDbLayerTableRecord::setColor(const QvCmColor& color) {
    assertWriteEnabled();
    m_color = color;
}
QvDbObjectId QvDbLayerTableRecord::linetypeObjectId() const {
    assertReadEnabled();
    return m_linetype;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setLinetypeObjectId(QvDbObjectId id) {
    if (!id.isNull() && QvDbLinetypeTableRecord::cast(stubObject(id)) == nullptr)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_linetype = id;
    return Vstr::eOk;
}
QvDb::LineWeight QvDbLayerTableRecord::lineWeight() const {
    assertReadEnabled();
    return m_lineWeight;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setLineWeight(QvDb::LineWeight weight) {
    if (weight == QvDb::kLnWtByLayer || weight == QvDb::kLnWtByBlock)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_lineWeight = weight;
    return Vstr::eOk;
}
const std::wstring& QvDbLayerTableRecord::description() const {
    assertReadEnabled();
    return m_description;
}
Vstr::ErrorStatus QvDbLayerTableRecord::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text != nullptr ? text : L"";
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbLayerTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    filer->writeUInt16(m_flags);
    writeColor(filer, m_color);
    filer->writeHardPointerId(m_linetype);
    filer->writeInt16(static_cast<Qv::Int16>(m_lineWeight));
    filer->writeString(m_description);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbLayerTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    QvDbHardPointerId linetype;
    Qv::Int16 weight = 0;
    filer->readUInt16(&m_flags);
    readColor(filer, m_color);
    filer->readHardPointerId(&linetype);
    filer->readInt16(&weight);
    filer->readString(m_description);
    m_linetype = linetype;
    m_lineWeight = static_cast<QvDb::LineWeight>(weight);
    return filer->filerStatus();
}

// ---------------------------------------------------------------------------------------------
// Linetype

QVRX_CONS_DEFINE_MEMBERS(QvDbLinetypeTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"LTYPE", nullptr)

QvDbLinetypeTableRecord::QvDbLinetypeTableRecord() = default;
QvDbLinetypeTableRecord::~QvDbLinetypeTableRecord() = default;

const std::wstring& QvDbLinetypeTableRecord::comments() const {
    assertReadEnabled();
    return m_comments;
}
Vstr::ErrorStatus QvDbLinetypeTableRecord::setComments(const wchar_t* text) {
    assertWriteEnabled();
    m_comments = text != nullptr ? text : L"";
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbLinetypeTableRecord::asciiDescription(const wchar_t*& text) const {
    assertReadEnabled();
    text = m_comments.c_str();
    return Vstr::eOk;
}
double QvDbLinetypeTableRecord::patternLength() const {
    assertReadEnabled();
    return m_patternLength;
}
Vstr::ErrorStatus QvDbLinetypeTableRecord::setPatternLength(double length) {
    if (length < 0.0)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_patternLength = length;
    return Vstr::eOk;
}
int QvDbLinetypeTableRecord::numDashes() const {
    assertReadEnabled();
    return static_cast<int>(m_dashes.size());
}
Vstr::ErrorStatus QvDbLinetypeTableRecord::setNumDashes(int count) {
    if (count < 0 || count > 12)
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_dashes.resize(static_cast<std::size_t>(count), 0.0);
    return Vstr::eOk;
}
double QvDbLinetypeTableRecord::dashLengthAt(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_dashes.size()))
        return 0.0;
    return m_dashes[static_cast<std::size_t>(index)];
}
Vstr::ErrorStatus QvDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
    if (index < 0 || index >= static_cast<int>(m_dashes.size()))
        return Vstr::eInvalidIndex;
    assertWriteEnabled();
    m_dashes[static_cast<std::size_t>(index)] = length;
    return Vstr::eOk;
}
bool QvDbLinetypeTableRecord::isScaledToFit() const {
    assertReadEnabled();
    return m_scaledToFit;
}
void QvDbLinetypeTableRecord::setIsScaledToFit(bool scaledToFit) {
    assertWriteEnabled();
    m_scaledToFit = scaledToFit;
}

Vstr::ErrorStatus QvDbLinetypeTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    filer->writeString(m_comments);
    filer->writeDouble(m_patternLength);
    filer->writeBool(m_scaledToFit);
    filer->writeUInt16(static_cast<Qv::UInt16>(m_dashes.size()));
    for (double d : m_dashes) filer->writeDouble(d);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbLinetypeTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 count = 0;
    filer->readString(m_comments);
    filer->readDouble(&m_patternLength);
    filer->readBool(&m_scaledToFit);
    if (const Vstr::ErrorStatus es = filer->readUInt16(&count); es != Vstr::eOk)
        return es;
    if (count > 12)
        return Vstr::eWrongObjectType;
    std::vector<double> dashes(count, 0.0);
    for (double& d : dashes) filer->readDouble(&d);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_dashes = std::move(dashes);
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Text style

QVRX_CONS_DEFINE_MEMBERS(QvDbTextStyleTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"STYLE",
                         nullptr)

QvDbTextStyleTableRecord::QvDbTextStyleTableRecord() = default;
QvDbTextStyleTableRecord::~QvDbTextStyleTableRecord() = default;

#define QVDB_TEXT_DOUBLE(GET, SET, FIELD, CHECK)                \
    double QvDbTextStyleTableRecord::GET() const {              \
        assertReadEnabled();                                    \
        return FIELD;                                           \
    }                                                           \
    Vstr::ErrorStatus QvDbTextStyleTableRecord::SET(double v) { \
        if (!(CHECK))                                           \
            return Vstr::eInvalidInput;                         \
        assertWriteEnabled();                                   \
        FIELD = v;                                              \
        return Vstr::eOk;                                       \
    }

QVDB_TEXT_DOUBLE(textSize, setTextSize, m_textSize, v >= 0.0)
QVDB_TEXT_DOUBLE(xScale, setXScale, m_xScale, v > 0.0)
QVDB_TEXT_DOUBLE(obliquingAngle, setObliquingAngle, m_obliquing, v > -1.5 && v < 1.5)
QVDB_TEXT_DOUBLE(priorSize, setPriorSize, m_priorSize, v > 0.0)
#undef QVDB_TEXT_DOUBLE

Vstr::ErrorStatus QvDbTextStyleTableRecord::fileName(const wchar_t*& name) const {
    assertReadEnabled();
    name = m_fileName.c_str();
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbTextStyleTableRecord::setFileName(const wchar_t* name) {
    assertWriteEnabled();
    m_fileName = name != nullptr ? name : L"";
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbTextStyleTableRecord::bigFontFileName(const wchar_t*& name) const {
    assertReadEnabled();
    name = m_bigFontFileName.c_str();
    return Vstr::eOk;
}
Vstr::ErrorStatus QvDbTextStyleTableRecord::setBigFontFileName(const wchar_t* name) {
    assertWriteEnabled();
    m_bigFontFileName = name != nullptr ? name : L"";
    return Vstr::eOk;
}
bool QvDbTextStyleTableRecord::isShapeFile() const {
    assertReadEnabled();
    return m_shapeFile;
}
void QvDbTextStyleTableRecord::setIsShapeFile(bool shapeFile) {
    assertWriteEnabled();
    m_shapeFile = shapeFile;
}
bool QvDbTextStyleTableRecord::isVertical() const {
    assertReadEnabled();
    return m_vertical;
}
void QvDbTextStyleTableRecord::setIsVertical(bool vertical) {
    assertWriteEnabled();
    m_vertical = vertical;
}
Qv::UInt8 QvDbTextStyleTableRecord::flagBits() const {
    assertReadEnabled();
    return m_flagBits;
}
void QvDbTextStyleTableRecord::setFlagBits(Qv::UInt8 bits) {
    assertWriteEnabled();
    m_flagBits = bits;
}

Vstr::ErrorStatus QvDbTextStyleTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    filer->writeDouble(m_textSize);
    filer->writeDouble(m_xScale);
    filer->writeDouble(m_obliquing);
    filer->writeDouble(m_priorSize);
    filer->writeString(m_fileName);
    filer->writeString(m_bigFontFileName);
    filer->writeBool(m_shapeFile);
    filer->writeBool(m_vertical);
    filer->writeUInt8(m_flagBits);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbTextStyleTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    filer->readDouble(&m_textSize);
    filer->readDouble(&m_xScale);
    filer->readDouble(&m_obliquing);
    filer->readDouble(&m_priorSize);
    filer->readString(m_fileName);
    filer->readString(m_bigFontFileName);
    filer->readBool(&m_shapeFile);
    filer->readBool(&m_vertical);
    filer->readUInt8(&m_flagBits);
    return filer->filerStatus();
}

// ---------------------------------------------------------------------------------------------
// Dimension style

QVRX_CONS_DEFINE_MEMBERS(QvDbDimStyleTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"DIMSTYLE",
                         nullptr)

QvDbDimStyleTableRecord::QvDbDimStyleTableRecord() = default;
QvDbDimStyleTableRecord::~QvDbDimStyleTableRecord() = default;

#define QVDB_DIMVAR(TYPE, GET, SET, FIELD)                   \
    TYPE QvDbDimStyleTableRecord::GET() const {              \
        assertReadEnabled();                                 \
        return FIELD;                                        \
    }                                                        \
    Vstr::ErrorStatus QvDbDimStyleTableRecord::SET(TYPE v) { \
        assertWriteEnabled();                                \
        FIELD = v;                                           \
        return Vstr::eOk;                                    \
    }
#define QVDB_DIMVAR_REF(TYPE, GET, SET, FIELD)                      \
    TYPE QvDbDimStyleTableRecord::GET() const {                     \
        assertReadEnabled();                                        \
        return FIELD;                                               \
    }                                                               \
    Vstr::ErrorStatus QvDbDimStyleTableRecord::SET(const TYPE& v) { \
        assertWriteEnabled();                                       \
        FIELD = v;                                                  \
        return Vstr::eOk;                                           \
    }

QVDB_DIMVAR(double, dimasz, setDimasz, m_dimasz)
QVDB_DIMVAR(double, dimexe, setDimexe, m_dimexe)
QVDB_DIMVAR(double, dimexo, setDimexo, m_dimexo)
QVDB_DIMVAR(double, dimgap, setDimgap, m_dimgap)
QVDB_DIMVAR(double, dimlfac, setDimlfac, m_dimlfac)
QVDB_DIMVAR(double, dimscale, setDimscale, m_dimscale)
QVDB_DIMVAR(double, dimtxt, setDimtxt, m_dimtxt)
QVDB_DIMVAR(double, dimtsz, setDimtsz, m_dimtsz)
QVDB_DIMVAR(int, dimdec, setDimdec, m_dimdec)
QVDB_DIMVAR(int, dimtad, setDimtad, m_dimtad)
QVDB_DIMVAR(bool, dimtih, setDimtih, m_dimtih)
QVDB_DIMVAR(bool, dimtoh, setDimtoh, m_dimtoh)
QVDB_DIMVAR_REF(QvCmColor, dimclrd, setDimclrd, m_dimclrd)
QVDB_DIMVAR_REF(QvCmColor, dimclre, setDimclre, m_dimclre)
QVDB_DIMVAR_REF(QvCmColor, dimclrt, setDimclrt, m_dimclrt)
QVDB_DIMVAR(QvDbObjectId, dimblk, setDimblk, m_dimblk)
QVDB_DIMVAR(QvDbObjectId, dimblk1, setDimblk1, m_dimblk1)
QVDB_DIMVAR(QvDbObjectId, dimblk2, setDimblk2, m_dimblk2)
QVDB_DIMVAR(QvDbObjectId, dimldrblk, setDimldrblk, m_dimldrblk)
QVDB_DIMVAR(QvDbObjectId, dimtxsty, setDimtxsty, m_dimtxsty)
#undef QVDB_DIMVAR
#undef QVDB_DIMVAR_REF

const std::wstring& QvDbDimStyleTableRecord::dimpost() const {
    assertReadEnabled();
    return m_dimpost;
}
Vstr::ErrorStatus QvDbDimStyleTableRecord::setDimpost(const wchar_t* v) {
    assertWriteEnabled();
    m_dimpost = v != nullptr ? v : L"";
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDimStyleTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    for (double d :
         {m_dimasz, m_dimexe, m_dimexo, m_dimgap, m_dimlfac, m_dimscale, m_dimtxt, m_dimtsz})
        filer->writeDouble(d);
    filer->writeInt16(static_cast<Qv::Int16>(m_dimdec));
    filer->writeInt16(static_cast<Qv::Int16>(m_dimtad));
    filer->writeBool(m_dimtih);
    filer->writeBool(m_dimtoh);
    writeColor(filer, m_dimclrd);
    writeColor(filer, m_dimclre);
    writeColor(filer, m_dimclrt);
    for (const QvDbObjectId& id : {m_dimblk, m_dimblk1, m_dimblk2, m_dimldrblk, m_dimtxsty})
        filer->writeHardPointerId(id);
    filer->writeString(m_dimpost);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbDimStyleTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    for (double* d : {&m_dimasz, &m_dimexe, &m_dimexo, &m_dimgap, &m_dimlfac, &m_dimscale,
                      &m_dimtxt, &m_dimtsz})
        filer->readDouble(d);
    Qv::Int16 dec = 0, tad = 0;
    filer->readInt16(&dec);
    filer->readInt16(&tad);
    m_dimdec = dec;
    m_dimtad = tad;
    filer->readBool(&m_dimtih);
    filer->readBool(&m_dimtoh);
    readColor(filer, m_dimclrd);
    readColor(filer, m_dimclre);
    readColor(filer, m_dimclrt);
    for (QvDbObjectId* id : {&m_dimblk, &m_dimblk1, &m_dimblk2, &m_dimldrblk, &m_dimtxsty}) {
        QvDbHardPointerId h;
        filer->readHardPointerId(&h);
        *id = h;
    }
    filer->readString(m_dimpost);
    return filer->filerStatus();
}

// ---------------------------------------------------------------------------------------------
// Registered application

QVRX_CONS_DEFINE_MEMBERS(QvDbRegAppTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"APPID", nullptr)
QvDbRegAppTableRecord::QvDbRegAppTableRecord() = default;
QvDbRegAppTableRecord::~QvDbRegAppTableRecord() = default;

// ---------------------------------------------------------------------------------------------
// Views and viewports

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbAbstractViewTableRecord, QvDbSymbolTableRecord)
QvDbAbstractViewTableRecord::QvDbAbstractViewTableRecord() = default;
QvDbAbstractViewTableRecord::~QvDbAbstractViewTableRecord() = default;

#define QVDB_VIEW_VALUE(TYPE, GET, SET, FIELD)             \
    TYPE QvDbAbstractViewTableRecord::GET() const {        \
        assertReadEnabled();                               \
        return FIELD;                                      \
    }                                                      \
    void QvDbAbstractViewTableRecord::SET(const TYPE& v) { \
        assertWriteEnabled();                              \
        FIELD = v;                                         \
    }
QVDB_VIEW_VALUE(QvGePoint2d, centerPoint, setCenterPoint, m_center)
QVDB_VIEW_VALUE(QvGePoint3d, target, setTarget, m_target)
QVDB_VIEW_VALUE(QvGeVector3d, viewDirection, setViewDirection, m_direction)
#undef QVDB_VIEW_VALUE

double QvDbAbstractViewTableRecord::height() const {
    assertReadEnabled();
    return m_height;
}
void QvDbAbstractViewTableRecord::setHeight(double height) {
    assertWriteEnabled();
    m_height = height;
}
double QvDbAbstractViewTableRecord::width() const {
    assertReadEnabled();
    return m_width;
}
void QvDbAbstractViewTableRecord::setWidth(double width) {
    assertWriteEnabled();
    m_width = width;
}
double QvDbAbstractViewTableRecord::viewTwist() const {
    assertReadEnabled();
    return m_twist;
}
void QvDbAbstractViewTableRecord::setViewTwist(double angle) {
    assertWriteEnabled();
    m_twist = angle;
}

Vstr::ErrorStatus QvDbAbstractViewTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    filer->writePoint2d(m_center);
    filer->writeDouble(m_height);
    filer->writeDouble(m_width);
    filer->writePoint3d(m_target);
    filer->writeVector3d(m_direction);
    filer->writeDouble(m_twist);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbAbstractViewTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    filer->readPoint2d(&m_center);
    filer->readDouble(&m_height);
    filer->readDouble(&m_width);
    filer->readPoint3d(&m_target);
    filer->readVector3d(&m_direction);
    filer->readDouble(&m_twist);
    return filer->filerStatus();
}

QVRX_CONS_DEFINE_MEMBERS(QvDbViewTableRecord, QvDbAbstractViewTableRecord, 0, 0, 0, L"VIEW",
                         nullptr)
QvDbViewTableRecord::QvDbViewTableRecord() = default;
QvDbViewTableRecord::~QvDbViewTableRecord() = default;

QVRX_CONS_DEFINE_MEMBERS(QvDbViewportTableRecord, QvDbAbstractViewTableRecord, 0, 0, 0, L"VPORT",
                         nullptr)
QvDbViewportTableRecord::QvDbViewportTableRecord() = default;
QvDbViewportTableRecord::~QvDbViewportTableRecord() = default;

// ---------------------------------------------------------------------------------------------
// User coordinate systems

QVRX_CONS_DEFINE_MEMBERS(QvDbUCSTableRecord, QvDbSymbolTableRecord, 0, 0, 0, L"UCS", nullptr)
QvDbUCSTableRecord::QvDbUCSTableRecord() = default;
QvDbUCSTableRecord::~QvDbUCSTableRecord() = default;

QvGePoint3d QvDbUCSTableRecord::origin() const {
    assertReadEnabled();
    return m_origin;
}
void QvDbUCSTableRecord::setOrigin(const QvGePoint3d& origin) {
    assertWriteEnabled();
    m_origin = origin;
}
QvGeVector3d QvDbUCSTableRecord::xAxis() const {
    assertReadEnabled();
    return m_xAxis;
}
void QvDbUCSTableRecord::setXAxis(const QvGeVector3d& axis) {
    assertWriteEnabled();
    m_xAxis = axis;
}
QvGeVector3d QvDbUCSTableRecord::yAxis() const {
    assertReadEnabled();
    return m_yAxis;
}
void QvDbUCSTableRecord::setYAxis(const QvGeVector3d& axis) {
    assertWriteEnabled();
    m_yAxis = axis;
}

Vstr::ErrorStatus QvDbUCSTableRecord::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kVersion);
    filer->writePoint3d(m_origin);
    filer->writeVector3d(m_xAxis);
    filer->writeVector3d(m_yAxis);
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDbUCSTableRecord::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbSymbolTableRecord::dwgInFields(filer); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readVersion(filer); es != Vstr::eOk)
        return es;
    filer->readPoint3d(&m_origin);
    filer->readVector3d(&m_xAxis);
    filer->readVector3d(&m_yAxis);
    return filer->filerStatus();
}
