// QvDbDatabase: slots and handles, the default drawing, header values, the file layer's entry
// points, reactors and the application services.

#include "dbimpl.h"

#include <qvhost/rxevent.h>

#include <algorithm>
#include <cmath>

QVRX_NO_CONS_DEFINE_MEMBERS(QvDbDatabase, QvRxObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbHostApplicationServices, QvRxObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvDbDatabaseReactor, QvRxObject)

std::vector<QvDbDatabase*>& qvdbLiveDatabases() {
    static std::vector<QvDbDatabase*> dbs;
    return dbs;
}

namespace {
Qv::UInt64 g_nextSerial = 1;

// Opens a freshly appended object's close, for building the default drawing.
void closeNew(QvDbObject* object) {
    (void)object->close();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Slots

QvDbStub* QvDbDatabase::Impl::findStub(Qv::UInt64 handle) const {
    if (handle < stubIndex.size())
        return stubIndex[handle];
    auto it = stubs.find(handle);
    return it != stubs.end() ? it->second.get() : nullptr;
}

QvDbStub* QvDbDatabase::Impl::addStub(Qv::UInt64 handle) {
    auto stub = std::make_unique<QvDbStub>(self, QvDbHandle(handle));
    QvDbStub* raw = stub.get();
    // Handles are handed out and filed upwards: a new slot usually goes last.
    const bool last = stubs.empty() || stubs.rbegin()->first < handle;
    stubs.emplace_hint(last ? stubs.end() : stubs.lower_bound(handle), handle, std::move(stub));
    // The index grows while the handles stay dense; a far handle (from a file) stays in the
    // tree alone.
    constexpr Qv::UInt64 kDenseSlack = 1u << 16;
    if (handle >= stubIndex.size() && handle < 2 * stubs.size() + kDenseSlack) {
        const std::size_t from = stubIndex.size();
        stubIndex.resize(std::max<std::size_t>(handle + 1, 2 * from), nullptr);
        for (auto it = stubs.lower_bound(from); it != stubs.end() && it->first < stubIndex.size();
             ++it)
            stubIndex[it->first] = it->second.get();
    }
    if (handle < stubIndex.size())
        stubIndex[handle] = raw;
    return raw;
}

void QvDbDatabase::Impl::clearStubs() {
    stubs.clear();
    stubIndex.clear();
}

QvDbStub* QvDbDatabase::Impl::newStub() {
    while (findStub(handseed) != nullptr) ++handseed;
    return addStub(handseed++);
}

QvDbStub* QvDbDatabase::Impl::stubFor(QvDbHandle handle, bool create) {
    if (QvDbStub* stub = findStub(handle.value()))
        return stub;
    if (!create || handle.isNull())
        return nullptr;
    QvDbStub* raw = addStub(handle.value());
    if (handle.value() >= handseed)
        handseed = handle.value() + 1;
    return raw;
}

Vstr::ErrorStatus QvDbDatabase::Impl::append(QvDbObject* object, QvDbStub* stub,
                                             bool openForWrite) {
    QvDbObject::State& s = st(object);
    stub->object.reset(object);
    stub->unappended = false;
    s.stub = stub;
    s.readCount = 0;
    s.notifyCount = 0;
    s.writeOpen = openForWrite;
    s.isNew = openForWrite;
    s.resetWriteOpenFlags();
    if (loading)
        return Vstr::eOk;
    if (recording()) {
        QvDbUndoRecord record;
        record.kind = QvDbUndoRecord::kAppend;
        record.stub = stub;
        addRecord(std::move(record));
    }
    // A new object's state before its first change is "not there": no full state is needed.
    s.fullStateRecorded = true;
    forEachReactor([&](QvDbDatabaseReactor* r) { r->objectAppended(self, object); });
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Construction

QvDbDatabase::QvDbDatabase(bool buildDefaultDrawing, bool) : m_impl(std::make_unique<Impl>()) {
    m_impl->self = this;
    m_impl->serial = g_nextSerial++;
    qvdbLiveDatabases().push_back(this);
    if (buildDefaultDrawing) {
        m_impl->undo.disabled = true;
        m_impl->buildDefaultDrawing();
        m_impl->undo.disabled = false;
        clearUndo();
    }
    qvrxEvent()->fireDatabaseConstructed(this);
}

QvDbDatabase::~QvDbDatabase() {
    qvrxEvent()->fireDatabaseToBeDestroyed(this);
    Impl& d = *m_impl;
    d.destroying = true;
    d.forEachReactor([&](QvDbDatabaseReactor* r) { r->goodbye(this); });
    d.reactors.clear();
    if (qvdbHostApplicationServices()->workingDatabase() == this)
        qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    qvdbTransactionManager()->forgetDatabase(this);
    d.undo.records.clear();
    d.undo.redo.clear();
    d.undo.groups.clear();
    // Objects first (they may still look at their ids), then the slots.
    for (auto& entry : d.stubs) entry.second->object.reset();
    d.clearStubs();
    auto& live = qvdbLiveDatabases();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

namespace {

template <class Record>
QvDbObjectId addRecordTo(QvDbSymbolTable* table, const wchar_t* name, Record*& record) {
    record = new Record();
    (void)record->setName(name);
    QvDbObjectId id;
    if (table->add(id, record) != Vstr::eOk) {
        delete record;
        record = nullptr;
        return QvDbObjectId();
    }
    return id;
}

template <class Table>
QvDbObjectId addTable(QvDbDatabase* db, Table*& table) {
    table = new Table();
    QvDbObjectId id;
    (void)db->addQvDbObject(id, table);
    return id;
}

}  // namespace

void QvDbDatabase::Impl::buildDefaultDrawing() {
    QvDbDatabase* db = self;
    QvDbDictionary* nod = new QvDbDictionary();
    (void)db->addQvDbObject(namedObjects, nod);
    nod->setMergeStyle(QvDb::kDrcIgnore);
    closeNew(nod);

    QvDbBlockTable* blocks = nullptr;
    QvDbLayerTable* layers = nullptr;
    QvDbLinetypeTable* linetypes = nullptr;
    QvDbTextStyleTable* styles = nullptr;
    QvDbDimStyleTable* dimstyles = nullptr;
    QvDbRegAppTable* regapps = nullptr;
    QvDbViewTable* views = nullptr;
    QvDbViewportTable* viewports = nullptr;
    QvDbUCSTable* ucss = nullptr;
    blockTable = addTable(db, blocks);
    layerTable = addTable(db, layers);
    linetypeTable = addTable(db, linetypes);
    textStyleTable = addTable(db, styles);
    dimStyleTable = addTable(db, dimstyles);
    regAppTable = addTable(db, regapps);
    viewTable = addTable(db, views);
    viewportTable = addTable(db, viewports);
    ucsTable = addTable(db, ucss);

    QvDbBlockTableRecord* ms = nullptr;
    QvDbBlockTableRecord* ps = nullptr;
    currentSpace = addRecordTo(blocks, QVDB_MODEL_SPACE, ms);
    closeNew(ms);
    addRecordTo(blocks, QVDB_PAPER_SPACE, ps);
    closeNew(ps);

    QvDbLinetypeTableRecord* lt = nullptr;
    QvDbObjectId byBlock = addRecordTo(linetypes, QVDB_LINETYPE_BYBLOCK, lt);
    closeNew(lt);
    QvDbObjectId byLayer = addRecordTo(linetypes, QVDB_LINETYPE_BYLAYER, lt);
    closeNew(lt);
    QvDbObjectId continuous = addRecordTo(linetypes, QVDB_LINETYPE_CONTINUOUS, lt);
    (void)lt->setComments(L"Solid line");
    closeNew(lt);
    (void)byBlock;

    QvDbLayerTableRecord* zero = nullptr;
    clayer = addRecordTo(layers, QVDB_LAYER_ZERO, zero);
    QvCmColor white;
    (void)white.setColorIndex(7);
    zero->setColor(white);
    (void)zero->setLinetypeObjectId(continuous);
    closeNew(zero);

    QvDbTextStyleTableRecord* standard = nullptr;
    textstyle = addRecordTo(styles, QVDB_STANDARD, standard);
    (void)standard->setFileName(L"txt");
    closeNew(standard);

    QvDbDimStyleTableRecord* dimStandard = nullptr;
    dimstyle = addRecordTo(dimstyles, QVDB_STANDARD, dimStandard);
    (void)dimStandard->setDimtxsty(textstyle);
    closeNew(dimStandard);

    QvDbRegAppTableRecord* app = nullptr;
    addRecordTo(regapps, QVDB_HOST_REGAPP, app);
    closeNew(app);

    QvDbViewportTableRecord* active = nullptr;
    addRecordTo(viewports, L"*Active", active);
    closeNew(active);

    celtype = byLayer;
    for (QvDbObject* table : std::initializer_list<QvDbObject*>{
             blocks, layers, linetypes, styles, dimstyles, regapps, views, viewports, ucss})
        closeNew(table);
}

// ---------------------------------------------------------------------------------------------
// Objects and handles

Vstr::ErrorStatus QvDbDatabase::addQvDbObject(QvDbObjectId& objectId, QvDbObject* object) {
    objectId = QvDbObjectId();
    if (object == nullptr)
        return Vstr::eNullPtr;
    if (st(object).stub != nullptr)
        return Vstr::eInvalidInput;  // already in a database
    QvDbStub* stub = m_impl->newStub();
    const Vstr::ErrorStatus es = m_impl->append(object, stub, true);
    if (es == Vstr::eOk)
        objectId = QvDbObjectId(stub);
    return es;
}

Vstr::ErrorStatus QvDbDatabase::addQvDbObject(QvDbObject* object) {
    QvDbObjectId id;
    return addQvDbObject(id, object);
}

Vstr::ErrorStatus QvDbDatabase::getQvDbObjectId(QvDbObjectId& objectId, bool createIfNotFound,
                                                const QvDbHandle& handle, Qv::UInt32) {
    objectId = QvDbObjectId();
    if (handle.isNull())
        return Vstr::eNullHandle;
    QvDbStub* stub = m_impl->stubFor(handle, createIfNotFound);
    if (stub == nullptr)
        return Vstr::eUnknownHandle;
    objectId = QvDbObjectId(stub);
    return Vstr::eOk;
}

QvDbHandle QvDbDatabase::handseed() const {
    return QvDbHandle(m_impl->handseed);
}

Vstr::ErrorStatus QvDbDatabase::setHandseed(const QvDbHandle& handle) {
    // Below the highest handle in use the seed would hand out taken handles.
    const Qv::UInt64 highest = m_impl->stubs.empty() ? 0 : m_impl->stubs.rbegin()->first;
    if (handle.value() <= highest)
        return Vstr::eInvalidInput;
    m_impl->handseed = handle.value();
    return Vstr::eOk;
}

int QvDbDatabase::numberOfObjects() const {
    int n = 0;
    for (const auto& entry : m_impl->stubs)
        if (entry.second->object != nullptr && !entry.second->unappended)
            ++n;
    return n;
}

Qv::UInt64 QvDbDatabase::serialNumber() const {
    return m_impl->serial;
}

// ---------------------------------------------------------------------------------------------
// Root objects

QvDbObjectId QvDbDatabase::getBlockTableId() const {
    return m_impl->blockTable;
}
QvDbObjectId QvDbDatabase::getLayerTableId() const {
    return m_impl->layerTable;
}
QvDbObjectId QvDbDatabase::getLinetypeTableId() const {
    return m_impl->linetypeTable;
}
QvDbObjectId QvDbDatabase::getTextStyleTableId() const {
    return m_impl->textStyleTable;
}
QvDbObjectId QvDbDatabase::getDimStyleTableId() const {
    return m_impl->dimStyleTable;
}
QvDbObjectId QvDbDatabase::getRegAppTableId() const {
    return m_impl->regAppTable;
}
QvDbObjectId QvDbDatabase::getViewTableId() const {
    return m_impl->viewTable;
}
QvDbObjectId QvDbDatabase::getViewportTableId() const {
    return m_impl->viewportTable;
}
QvDbObjectId QvDbDatabase::getUCSTableId() const {
    return m_impl->ucsTable;
}
QvDbObjectId QvDbDatabase::getNamedObjectsDictionaryId() const {
    return m_impl->namedObjects;
}

namespace {
template <class T>
Vstr::ErrorStatus openRoot(T*& out, QvDbObjectId id, QvDb::OpenMode mode) {
    out = nullptr;
    return qvdbOpenObject(out, id, mode, false);
}
}  // namespace

Vstr::ErrorStatus QvDbDatabase::getBlockTable(QvDbBlockTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->blockTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getLayerTable(QvDbLayerTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->layerTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getLinetypeTable(QvDbLinetypeTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->linetypeTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getTextStyleTable(QvDbTextStyleTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->textStyleTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getDimStyleTable(QvDbDimStyleTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->dimStyleTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getRegAppTable(QvDbRegAppTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->regAppTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getViewTable(QvDbViewTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->viewTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getViewportTable(QvDbViewportTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->viewportTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getUCSTable(QvDbUCSTable*& t, QvDb::OpenMode mode) {
    return openRoot(t, m_impl->ucsTable, mode);
}
Vstr::ErrorStatus QvDbDatabase::getNamedObjectsDictionary(QvDbDictionary*& d, QvDb::OpenMode mode) {
    return openRoot(d, m_impl->namedObjects, mode);
}

// ---------------------------------------------------------------------------------------------
// Header values

namespace {
QvDbObjectId recordId(QvDbObjectId tableId, const wchar_t* name) {
    return qvdbFindRecord(tableId, name);
}

bool isRecordOf(QvDbObjectId id, QvDbObjectId tableId) {
    QvDbObject* obj = stubObject(id);
    return obj != nullptr && id.isValid() && st(obj).owner == tableId;
}
}  // namespace

QvDb::MeasurementValue QvDbDatabase::measurement() const {
    return m_impl->measurement;
}
Vstr::ErrorStatus QvDbDatabase::setMeasurement(QvDb::MeasurementValue v) {
    if (v != QvDb::kEnglish && v != QvDb::kMetric)
        return Vstr::eInvalidInput;
    m_impl->measurement = v;
    return Vstr::eOk;
}
bool QvDbDatabase::orthomode() const {
    return m_impl->orthomode;
}
Vstr::ErrorStatus QvDbDatabase::setOrthomode(bool v) {
    m_impl->orthomode = v;
    return Vstr::eOk;
}
bool QvDbDatabase::tilemode() const {
    return m_impl->tilemode;
}
Vstr::ErrorStatus QvDbDatabase::setTilemode(bool v) {
    m_impl->tilemode = v;
    const QvDbObjectId space = v ? modelSpaceId() : paperSpaceId();
    if (!space.isNull())
        m_impl->currentSpace = space;
    return Vstr::eOk;
}
Qv::Int16 QvDbDatabase::lunits() const {
    return m_impl->lunits;
}
Vstr::ErrorStatus QvDbDatabase::setLunits(Qv::Int16 v) {
    if (v < 1 || v > 5)
        return Vstr::eInvalidInput;
    m_impl->lunits = v;
    return Vstr::eOk;
}
Qv::Int16 QvDbDatabase::luprec() const {
    return m_impl->luprec;
}
Vstr::ErrorStatus QvDbDatabase::setLuprec(Qv::Int16 v) {
    if (v < 0 || v > 8)
        return Vstr::eInvalidInput;
    m_impl->luprec = v;
    return Vstr::eOk;
}
Qv::Int16 QvDbDatabase::aunits() const {
    return m_impl->aunits;
}
Vstr::ErrorStatus QvDbDatabase::setAunits(Qv::Int16 v) {
    if (v < 0 || v > 4)
        return Vstr::eInvalidInput;
    m_impl->aunits = v;
    return Vstr::eOk;
}
Qv::Int16 QvDbDatabase::auprec() const {
    return m_impl->auprec;
}
Vstr::ErrorStatus QvDbDatabase::setAuprec(Qv::Int16 v) {
    if (v < 0 || v > 8)
        return Vstr::eInvalidInput;
    m_impl->auprec = v;
    return Vstr::eOk;
}
double QvDbDatabase::angbase() const {
    return m_impl->angbase;
}
Vstr::ErrorStatus QvDbDatabase::setAngbase(double v) {
    m_impl->angbase = v;
    return Vstr::eOk;
}
bool QvDbDatabase::angdir() const {
    return m_impl->angdir;
}
Vstr::ErrorStatus QvDbDatabase::setAngdir(bool v) {
    m_impl->angdir = v;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::clayer() const {
    return m_impl->clayer;
}
Vstr::ErrorStatus QvDbDatabase::setClayer(QvDbObjectId id) {
    if (!isRecordOf(id, m_impl->layerTable))
        return Vstr::eInvalidInput;
    m_impl->clayer = id;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::celtype() const {
    return m_impl->celtype;
}
Vstr::ErrorStatus QvDbDatabase::setCeltype(QvDbObjectId id) {
    if (!isRecordOf(id, m_impl->linetypeTable))
        return Vstr::eInvalidInput;
    m_impl->celtype = id;
    return Vstr::eOk;
}
double QvDbDatabase::celtscale() const {
    return m_impl->celtscale;
}
Vstr::ErrorStatus QvDbDatabase::setCeltscale(double v) {
    if (!(v > 0.0))
        return Vstr::eInvalidInput;
    m_impl->celtscale = v;
    return Vstr::eOk;
}
double QvDbDatabase::ltscale() const {
    return m_impl->ltscale;
}
Vstr::ErrorStatus QvDbDatabase::setLtscale(double v) {
    if (!(v > 0.0))
        return Vstr::eInvalidInput;
    m_impl->ltscale = v;
    return Vstr::eOk;
}
Qv::UInt16 QvDbDatabase::cecolorIndex() const {
    return m_impl->cecolor;
}
Vstr::ErrorStatus QvDbDatabase::setCecolorIndex(Qv::UInt16 v) {
    if (v > 256)
        return Vstr::eInvalidInput;
    m_impl->cecolor = v;
    return Vstr::eOk;
}
QvDb::LineWeight QvDbDatabase::celweight() const {
    return m_impl->celweight;
}
Vstr::ErrorStatus QvDbDatabase::setCelweight(QvDb::LineWeight v) {
    m_impl->celweight = v;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::textstyle() const {
    return m_impl->textstyle;
}
Vstr::ErrorStatus QvDbDatabase::setTextstyle(QvDbObjectId id) {
    if (!isRecordOf(id, m_impl->textStyleTable))
        return Vstr::eInvalidInput;
    m_impl->textstyle = id;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::dimstyle() const {
    return m_impl->dimstyle;
}
Vstr::ErrorStatus QvDbDatabase::setDimstyle(QvDbObjectId id) {
    if (!isRecordOf(id, m_impl->dimStyleTable))
        return Vstr::eInvalidInput;
    m_impl->dimstyle = id;
    return Vstr::eOk;
}
double QvDbDatabase::textsize() const {
    return m_impl->textsize;
}
Vstr::ErrorStatus QvDbDatabase::setTextsize(double v) {
    if (!(v > 0.0))
        return Vstr::eInvalidInput;
    m_impl->textsize = v;
    return Vstr::eOk;
}
Qv::Int16 QvDbDatabase::pdmode() const {
    return m_impl->pdmode;
}
// Any mode is kept: unknown frames and figures simply draw nothing.
Vstr::ErrorStatus QvDbDatabase::setPdmode(Qv::Int16 v) {
    m_impl->pdmode = v;
    return Vstr::eOk;
}
double QvDbDatabase::pdsize() const {
    return m_impl->pdsize;
}
Vstr::ErrorStatus QvDbDatabase::setPdsize(double v) {
    if (!std::isfinite(v))
        return Vstr::eInvalidInput;
    m_impl->pdsize = v;
    return Vstr::eOk;
}
QvGePoint3d QvDbDatabase::insbase() const {
    return m_impl->insbase;
}
Vstr::ErrorStatus QvDbDatabase::setInsbase(const QvGePoint3d& p) {
    m_impl->insbase = p;
    return Vstr::eOk;
}
QvGePoint3d QvDbDatabase::extmin() const {
    return m_impl->extmin;
}
QvGePoint3d QvDbDatabase::extmax() const {
    return m_impl->extmax;
}
Vstr::ErrorStatus QvDbDatabase::setExtents(const QvGePoint3d& mn, const QvGePoint3d& mx) {
    m_impl->extmin = mn;
    m_impl->extmax = mx;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::currentSpaceId() const {
    return m_impl->currentSpace;
}
Vstr::ErrorStatus QvDbDatabase::setCurrentSpaceId(QvDbObjectId id) {
    if (!isRecordOf(id, m_impl->blockTable))
        return Vstr::eInvalidInput;
    m_impl->currentSpace = id;
    return Vstr::eOk;
}
QvDbObjectId QvDbDatabase::modelSpaceId() const {
    return recordId(m_impl->blockTable, QVDB_MODEL_SPACE);
}
QvDbObjectId QvDbDatabase::paperSpaceId() const {
    return recordId(m_impl->blockTable, QVDB_PAPER_SPACE);
}
QvDbObjectId QvDbDatabase::continuousLinetype() const {
    return recordId(m_impl->linetypeTable, QVDB_LINETYPE_CONTINUOUS);
}
QvDbObjectId QvDbDatabase::byLayerLinetype() const {
    return recordId(m_impl->linetypeTable, QVDB_LINETYPE_BYLAYER);
}
QvDbObjectId QvDbDatabase::byBlockLinetype() const {
    return recordId(m_impl->linetypeTable, QVDB_LINETYPE_BYBLOCK);
}
QvDbObjectId QvDbDatabase::layerZero() const {
    return recordId(m_impl->layerTable, QVDB_LAYER_ZERO);
}
Vstr::ErrorStatus QvDbDatabase::getFilename(const wchar_t*& fileName) const {
    fileName = m_impl->filename.c_str();
    return Vstr::eOk;
}
const std::wstring& QvDbDatabase::filename() const {
    return m_impl->filename;
}
void QvDbDatabase::setFilename(const std::wstring& fileName) {
    m_impl->filename = fileName;
}

namespace {
QvDbHeaderValue intValue(const char* name, Qv::Int32 v) {
    QvDbHeaderValue h;
    h.name = name;
    h.type = QvDbHeaderValue::kInt32;
    h.intValue = v;
    return h;
}
QvDbHeaderValue doubleValue(const char* name, double v) {
    QvDbHeaderValue h;
    h.name = name;
    h.type = QvDbHeaderValue::kDouble;
    h.doubleValue = v;
    return h;
}
QvDbHeaderValue handleValue(const char* name, QvDbObjectId id) {
    QvDbHeaderValue h;
    h.name = name;
    h.type = QvDbHeaderValue::kHandle;
    h.handle = id.handle();
    return h;
}
QvDbHeaderValue pointValue(const char* name, const QvGePoint3d& p) {
    QvDbHeaderValue h;
    h.name = name;
    h.type = QvDbHeaderValue::kPoint3d;
    h.point = p;
    return h;
}
}  // namespace

std::vector<QvDbHeaderValue> QvDbDatabase::headerValues() const {
    const Impl& d = *m_impl;
    return {
        handleValue("BLOCK_TABLE", d.blockTable),
        handleValue("LAYER_TABLE", d.layerTable),
        handleValue("LINETYPE_TABLE", d.linetypeTable),
        handleValue("TEXTSTYLE_TABLE", d.textStyleTable),
        handleValue("DIMSTYLE_TABLE", d.dimStyleTable),
        handleValue("REGAPP_TABLE", d.regAppTable),
        handleValue("VIEW_TABLE", d.viewTable),
        handleValue("VIEWPORT_TABLE", d.viewportTable),
        handleValue("UCS_TABLE", d.ucsTable),
        handleValue("NAMED_OBJECTS", d.namedObjects),
        intValue("MEASUREMENT", d.measurement),
        intValue("ORTHOMODE", d.orthomode ? 1 : 0),
        intValue("TILEMODE", d.tilemode ? 1 : 0),
        intValue("LUNITS", d.lunits),
        intValue("LUPREC", d.luprec),
        intValue("AUNITS", d.aunits),
        intValue("AUPREC", d.auprec),
        doubleValue("ANGBASE", d.angbase),
        intValue("ANGDIR", d.angdir ? 1 : 0),
        handleValue("CLAYER", d.clayer),
        handleValue("CELTYPE", d.celtype),
        doubleValue("CELTSCALE", d.celtscale),
        doubleValue("LTSCALE", d.ltscale),
        intValue("CECOLOR", d.cecolor),
        intValue("CELWEIGHT", d.celweight),
        handleValue("TEXTSTYLE", d.textstyle),
        handleValue("DIMSTYLE", d.dimstyle),
        doubleValue("TEXTSIZE", d.textsize),
        intValue("PDMODE", d.pdmode),
        doubleValue("PDSIZE", d.pdsize),
        pointValue("INSBASE", d.insbase),
        pointValue("EXTMIN", d.extmin),
        pointValue("EXTMAX", d.extmax),
        handleValue("CURRENTSPACE", d.currentSpace),
    };
}

Vstr::ErrorStatus QvDbDatabase::setHeaderValue(const QvDbHeaderValue& v) {
    Impl& d = *m_impl;
    struct IdSlot {
        const char* name;
        QvDbObjectId* slot;
    };
    const IdSlot ids[] = {
        {"BLOCK_TABLE", &d.blockTable},
        {"LAYER_TABLE", &d.layerTable},
        {"LINETYPE_TABLE", &d.linetypeTable},
        {"TEXTSTYLE_TABLE", &d.textStyleTable},
        {"DIMSTYLE_TABLE", &d.dimStyleTable},
        {"REGAPP_TABLE", &d.regAppTable},
        {"VIEW_TABLE", &d.viewTable},
        {"VIEWPORT_TABLE", &d.viewportTable},
        {"UCS_TABLE", &d.ucsTable},
        {"NAMED_OBJECTS", &d.namedObjects},
        {"CLAYER", &d.clayer},
        {"CELTYPE", &d.celtype},
        {"TEXTSTYLE", &d.textstyle},
        {"DIMSTYLE", &d.dimstyle},
        {"CURRENTSPACE", &d.currentSpace},
    };
    for (const IdSlot& s : ids) {
        if (v.name != s.name)
            continue;
        if (v.type != QvDbHeaderValue::kHandle)
            return Vstr::eWrongObjectType;
        if (v.handle.isNull()) {
            *s.slot = QvDbObjectId();
            return Vstr::eOk;
        }
        return getQvDbObjectId(*s.slot, true, v.handle);
    }
    struct IntSlot {
        const char* name;
        int low, high;
    };
    const IntSlot ints[] = {{"MEASUREMENT", 0, 1},  {"ORTHOMODE", 0, 1},      {"TILEMODE", 0, 1},
                            {"LUNITS", 1, 5},       {"LUPREC", 0, 8},         {"AUNITS", 0, 4},
                            {"AUPREC", 0, 8},       {"ANGDIR", 0, 1},         {"CECOLOR", 0, 256},
                            {"CELWEIGHT", -3, 211}, {"PDMODE", -32768, 32767}};
    for (const IntSlot& s : ints) {
        if (v.name != s.name)
            continue;
        if (v.type != QvDbHeaderValue::kInt32)
            return Vstr::eWrongObjectType;
        if (v.intValue < s.low || v.intValue > s.high)
            return Vstr::eInvalidInput;
        const std::string& n = v.name;
        if (n == "MEASUREMENT")
            d.measurement = static_cast<QvDb::MeasurementValue>(v.intValue);
        else if (n == "ORTHOMODE")
            d.orthomode = v.intValue != 0;
        else if (n == "TILEMODE")
            d.tilemode = v.intValue != 0;
        else if (n == "LUNITS")
            d.lunits = static_cast<Qv::Int16>(v.intValue);
        else if (n == "LUPREC")
            d.luprec = static_cast<Qv::Int16>(v.intValue);
        else if (n == "AUNITS")
            d.aunits = static_cast<Qv::Int16>(v.intValue);
        else if (n == "AUPREC")
            d.auprec = static_cast<Qv::Int16>(v.intValue);
        else if (n == "ANGDIR")
            d.angdir = v.intValue != 0;
        else if (n == "CECOLOR")
            d.cecolor = static_cast<Qv::UInt16>(v.intValue);
        else if (n == "PDMODE")
            d.pdmode = static_cast<Qv::Int16>(v.intValue);
        else
            d.celweight = static_cast<QvDb::LineWeight>(v.intValue);
        return Vstr::eOk;
    }
    struct DoubleSlot {
        const char* name;
        double* slot;
    };
    const DoubleSlot doubles[] = {{"ANGBASE", &d.angbase},
                                  {"CELTSCALE", &d.celtscale},
                                  {"LTSCALE", &d.ltscale},
                                  {"TEXTSIZE", &d.textsize},
                                  {"PDSIZE", &d.pdsize}};
    for (const DoubleSlot& s : doubles) {
        if (v.name != s.name)
            continue;
        if (v.type != QvDbHeaderValue::kDouble)
            return Vstr::eWrongObjectType;
        *s.slot = v.doubleValue;
        return Vstr::eOk;
    }
    struct PointSlot {
        const char* name;
        QvGePoint3d* slot;
    };
    const PointSlot points[] = {
        {"INSBASE", &d.insbase}, {"EXTMIN", &d.extmin}, {"EXTMAX", &d.extmax}};
    for (const PointSlot& s : points) {
        if (v.name != s.name)
            continue;
        if (v.type != QvDbHeaderValue::kPoint3d)
            return Vstr::eWrongObjectType;
        *s.slot = v.point;
        return Vstr::eOk;
    }
    return Vstr::eKeyNotFound;
}

// ---------------------------------------------------------------------------------------------
// Drawing-file support

Vstr::ErrorStatus QvDbDatabase::objectIdsInHandleOrder(QvDbObjectIdArray& ids,
                                                       bool includeErased) const {
    ids.setLogicalLength(0);
    for (const auto& entry : m_impl->stubs) {
        QvDbStub* stub = entry.second.get();
        if (stub->object == nullptr || stub->unappended)
            continue;
        if (!includeErased && st(stub->object.get()).erased)
            continue;
        ids.append(QvDbObjectId(stub));
    }
    return Vstr::eOk;
}

namespace {
void describeFiled(const QvDbObject* object, QvDbFiledObjectInfo& info) {
    const QvDbObject::State& s = st(object);
    info = QvDbFiledObjectInfo();
    info.handle = object->objectId().handle();
    info.ownerHandle = s.owner.handle();
    info.erased = s.erased;
    if (const QvDbProxyObject* p = QvDbProxyObject::cast(object)) {
        info.className = p->originalClassName();
        info.dxfName = p->originalDxfName();
        info.appName = p->applicationDescription();
        info.proxyFlags = p->proxyFlags();
        info.isProxy = true;
        p->describeFiledRecord(info);
        return;
    }
    if (const QvDbProxyEntity* p = QvDbProxyEntity::cast(object)) {
        info.className = p->originalClassName();
        info.dxfName = p->originalDxfName();
        info.appName = p->applicationDescription();
        info.proxyFlags = p->proxyFlags();
        info.isProxy = true;
        info.isEntity = true;
        p->describeFiledRecord(info);
        return;
    }
    const QvRxClass* cls = object->isA();
    if (cls != nullptr) {
        info.className = cls->name() != nullptr ? cls->name() : L"";
        info.dxfName = cls->dxfName() != nullptr ? cls->dxfName() : L"";
        info.appName = cls->appName() != nullptr ? cls->appName() : L"";
        info.proxyFlags = static_cast<Qv::UInt32>(cls->proxyFlags());
    }
    info.isEntity = QvDbEntity::cast(object) != nullptr;
}
}  // namespace

Vstr::ErrorStatus QvDbDatabase::fileOutObject(QvDbObjectId id, QvDbDwgFiler* filer,
                                              QvDbFiledObjectInfo& info) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (id.isNull())
        return Vstr::eNullObjectId;
    if (id.database() != this || !id.isValid())
        return Vstr::eInvalidInput;
    QvDbObject* object = stubObject(id);
    describeFiled(object, info);
    // Saving must not run the object's open and close hooks: a silent read open.
    QvDbObject::State& s = st(object);
    ++s.readCount;
    const bool wasWrite = s.writeOpen;
    const Vstr::ErrorStatus es = object->dwgOutFields(filer);
    --s.readCount;
    (void)wasWrite;
    return es;
}

Vstr::ErrorStatus QvDbDatabase::fileOutObject(QvDbObjectId id, std::vector<unsigned char>& bytes,
                                              QvDbFiledObjectInfo& info) const {
    QvDbMemoryFiler filer(QvDb::kFileFiler, const_cast<QvDbDatabase*>(this));
    const Vstr::ErrorStatus es = fileOutObject(id, &filer, info);
    bytes = es == Vstr::eOk ? filer.buffer() : std::vector<unsigned char>();
    return es;
}

Vstr::ErrorStatus QvDbDatabase::beginFileLoad() {
    for (const auto& entry : m_impl->stubs)
        if (entry.second->object != nullptr)
            return Vstr::eInvalidInput;
    m_impl->clearStubs();
    m_impl->handseed = 1;
    m_impl->loading = true;
    clearUndo();
    return Vstr::eOk;
}

bool QvDbDatabase::isLoading() const {
    return m_impl->loading;
}

Vstr::ErrorStatus QvDbDatabase::fileInObject(const QvDbFiledObjectInfo& info, QvDbDwgFiler* filer,
                                             QvDbObjectId* objectId) {
    if (objectId != nullptr)
        *objectId = QvDbObjectId();
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (!m_impl->loading)
        return Vstr::eInvalidInput;
    if (info.handle.isNull())
        return Vstr::eNullHandle;
    QvDbStub* stub = m_impl->stubFor(info.handle, true);
    if (stub->object != nullptr)
        return Vstr::eDuplicateKey;

    std::unique_ptr<QvDbObject> object;
    if (!info.isProxy) {
        if (QvRxClass* cls = qvrxFindClass(info.className.c_str())) {
            std::unique_ptr<QvRxObject> made(cls->create());
            if (QvDbObject::cast(made.get()) != nullptr)
                object.reset(static_cast<QvDbObject*>(made.release()));
        }
    }
    const Qv::Int64 start = filer->tell();
    Vstr::ErrorStatus es = Vstr::eMakeMeProxy;
    if (object != nullptr) {
        QvDbObject* raw = object.release();
        (void)m_impl->append(raw, stub, true);
        es = raw->dwgInFields(filer);
        if (es == Vstr::eOk && filer->filerStatus() != Vstr::eOk)
            es = filer->filerStatus();
        if (es != Vstr::eOk) {
            std::unique_ptr<QvDbObject> failed = std::move(stub->object);
            st(failed.get()).stub = nullptr;
        }
    }
    if (es == Vstr::eMakeMeProxy) {
        // Unknown class or newer filing: keep the bytes.
        filer->resetFilerStatus();
        if (filer->seek(start, QvDb::kSeekFromStart) != Vstr::eOk)
            return Vstr::eFileCorrupt;
        QvDbObject* proxy = nullptr;
        if (info.isEntity) {
            auto* p = new QvDbProxyEntity();
            p->setOriginal(info.className, info.dxfName, info.appName, info.proxyFlags);
            proxy = p;
        } else {
            auto* p = new QvDbProxyObject();
            p->setOriginal(info.className, info.dxfName, info.appName, info.proxyFlags);
            proxy = p;
        }
        (void)m_impl->append(proxy, stub, true);
        es = proxy->dwgInFields(filer);
        if (es != Vstr::eOk) {
            std::unique_ptr<QvDbObject> failed = std::move(stub->object);
            st(failed.get()).stub = nullptr;
            return es;
        }
    } else if (es != Vstr::eOk) {
        return es;
    }
    QvDbObject* obj = stub->object.get();
    QvDbObject::State& s = st(obj);
    s.erased = info.erased;
    s.writeOpen = false;
    s.isNew = false;
    s.resetWriteOpenFlags();
    if (objectId != nullptr)
        *objectId = QvDbObjectId(stub);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::fileInObject(const QvDbFiledObjectInfo& info,
                                             const unsigned char* bytes, std::size_t size,
                                             QvDbObjectId* objectId) {
    if (bytes == nullptr && size != 0)
        return Vstr::eNullPtr;
    QvDbMemoryFiler filer(QvDb::kFileFiler, this);
    filer.setBuffer(std::vector<unsigned char>(bytes, bytes + size));
    return fileInObject(info, &filer, objectId);
}

namespace {

QvDbObject* newProxyFor(const QvDbFiledObjectInfo& info) {
    if (info.isEntity) {
        auto* p = new QvDbProxyEntity();
        p->setOriginal(info.className, info.dxfName, info.appName, info.proxyFlags);
        p->setFiledRecord(info);
        return p;
    }
    auto* p = new QvDbProxyObject();
    p->setOriginal(info.className, info.dxfName, info.appName, info.proxyFlags);
    p->setFiledRecord(info);
    return p;
}

}  // namespace

Vstr::ErrorStatus QvDbDatabase::placeFiledObject(const QvDbFiledObjectInfo& info,
                                                 std::vector<unsigned char> bytes) {
    if (!m_impl->loading)
        return Vstr::eInvalidInput;
    if (info.handle.isNull())
        return Vstr::eNullHandle;
    QvDbStub* stub = m_impl->stubFor(info.handle, true);
    if (stub->object != nullptr)
        return Vstr::eDuplicateKey;
    QvDbObject* object = nullptr;
    if (!info.isProxy) {
        if (QvRxClass* cls = qvrxFindClass(info.className.c_str())) {
            std::unique_ptr<QvRxObject> made(cls->create());
            if (QvDbObject::cast(made.get()) != nullptr)
                object = static_cast<QvDbObject*>(made.release());
        }
    }
    if (object == nullptr)
        object = newProxyFor(info);
    (void)m_impl->append(object, stub, false);
    QvDbObject::State& s = st(object);
    s.erased = info.erased;
    s.isNew = false;
    // Files list their objects in handle order: the entry usually goes last.
    auto& pending = m_impl->pendingReads;
    const auto at = pending.empty() || pending.rbegin()->first < info.handle.value()
                        ? pending.end()
                        : pending.lower_bound(info.handle.value());
    if (at != pending.end() && at->first == info.handle.value())
        at->second = Impl::PendingRead{info, std::move(bytes)};
    else
        pending.emplace_hint(at, info.handle.value(), Impl::PendingRead{info, std::move(bytes)});
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDatabase::Impl::readPending(QvDbStub* stub) {
    const auto it = pendingReads.find(stub->handle.value());
    if (it == pendingReads.end())
        return Vstr::eOk;
    // Out of the list first: an object its own reading opens again is not read twice.
    PendingRead pending = std::move(it->second);
    pendingReads.erase(it);
    auto makeFiler = [this]() {
        std::unique_ptr<QvDbMemoryFiler> filer = pendingFilerMaker ? pendingFilerMaker() : nullptr;
        return filer != nullptr ? std::move(filer)
                                : std::make_unique<QvDbMemoryFiler>(QvDb::kFileFiler, self);
    };
    auto fail = [&](Vstr::ErrorStatus es) {
        if (pendingFailure == Vstr::eOk) {
            pendingFailure = es;
            pendingFailedHandle = stub->handle;
        }
        // The slot is left empty: the database is to be discarded.
        std::unique_ptr<QvDbObject> failed = std::move(stub->object);
        if (failed != nullptr)
            st(failed.get()).stub = nullptr;
        return es;
    };
    // The bytes move into the filer; a second reading (as a proxy) takes them back.
    std::unique_ptr<QvDbMemoryFiler> lastFiler;
    auto readInto = [&](QvDbObject* object) {
        std::unique_ptr<QvDbMemoryFiler> filer = makeFiler();
        if (lastFiler != nullptr)
            pending.bytes = lastFiler->buffer();
        filer->setBuffer(std::move(pending.bytes));
        QvDbObject::State& s = st(object);
        s.writeOpen = true;
        Vstr::ErrorStatus es = object->dwgInFields(filer.get());
        if (es == Vstr::eOk && filer->filerStatus() != Vstr::eOk)
            es = filer->filerStatus();
        s.writeOpen = false;
        s.resetWriteOpenFlags();
        lastFiler = std::move(filer);
        return es;
    };

    Vstr::ErrorStatus es = readInto(stub->object.get());
    if (es == Vstr::eMakeMeProxy && QvDbProxyObject::cast(stub->object.get()) == nullptr &&
        QvDbProxyEntity::cast(stub->object.get()) == nullptr) {
        // A newer filing: the bytes are kept by a proxy in the same slot.
        std::unique_ptr<QvDbObject> unread = std::move(stub->object);
        st(unread.get()).stub = nullptr;
        unread.reset();
        (void)append(newProxyFor(pending.info), stub, false);
        QvDbObject::State& s = st(stub->object.get());
        s.erased = pending.info.erased;
        s.isNew = false;
        es = readInto(stub->object.get());
    }
    return es == Vstr::eOk ? Vstr::eOk : fail(es);
}

Vstr::ErrorStatus QvDbDatabase::readPlacedObjects(const FilerMaker& makeFiler,
                                                  QvDbHandle* failedHandle) {
    if (failedHandle != nullptr)
        *failedHandle = QvDbHandle();
    if (!m_impl->loading)
        return Vstr::eInvalidInput;
    m_impl->pendingFilerMaker = makeFiler;
    m_impl->pendingFailure = Vstr::eOk;
    while (!m_impl->pendingReads.empty() && m_impl->pendingFailure == Vstr::eOk) {
        QvDbStub* stub = m_impl->stubFor(QvDbHandle(m_impl->pendingReads.begin()->first), false);
        if (stub == nullptr) {
            m_impl->pendingReads.erase(m_impl->pendingReads.begin());
            continue;
        }
        (void)m_impl->readPending(stub);
    }
    m_impl->pendingFilerMaker = nullptr;
    const Vstr::ErrorStatus es = m_impl->pendingFailure;
    if (es != Vstr::eOk && failedHandle != nullptr)
        *failedHandle = m_impl->pendingFailedHandle;
    m_impl->pendingFailure = Vstr::eOk;
    return es;
}

Vstr::ErrorStatus QvDbDatabase::endFileLoad() {
    if (!m_impl->loading)
        return Vstr::eInvalidInput;
    m_impl->loading = false;
    m_impl->pendingReads.clear();
    m_impl->pendingFilerMaker = nullptr;
    const Qv::UInt64 highest = m_impl->stubs.empty() ? 0 : m_impl->stubs.rbegin()->first;
    if (m_impl->handseed <= highest)
        m_impl->handseed = highest + 1;
    clearUndo();
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Reactors

void QvDbDatabase::addReactor(QvDbDatabaseReactor* reactor) const {
    auto& r = m_impl->reactors;
    if (reactor != nullptr && std::find(r.begin(), r.end(), reactor) == r.end())
        r.push_back(reactor);
}

void QvDbDatabase::removeReactor(QvDbDatabaseReactor* reactor) const {
    auto& r = m_impl->reactors;
    r.erase(std::remove(r.begin(), r.end(), reactor), r.end());
}

QvDbDatabaseReactor::~QvDbDatabaseReactor() {
    // A reactor that goes away while registered must not be called again.
    for (QvDbDatabase* db : qvdbLiveDatabases()) db->removeReactor(this);
}
void QvDbDatabaseReactor::objectAppended(const QvDbDatabase*, const QvDbObject*) {}
void QvDbDatabaseReactor::objectUnAppended(const QvDbDatabase*, const QvDbObject*) {}
void QvDbDatabaseReactor::objectReAppended(const QvDbDatabase*, const QvDbObject*) {}
void QvDbDatabaseReactor::objectOpenedForModify(const QvDbDatabase*, const QvDbObject*) {}
void QvDbDatabaseReactor::objectModified(const QvDbDatabase*, const QvDbObject*) {}
void QvDbDatabaseReactor::objectErased(const QvDbDatabase*, const QvDbObject*, bool) {}
void QvDbDatabaseReactor::headerSysVarWillChange(const QvDbDatabase*, const wchar_t*) {}
void QvDbDatabaseReactor::headerSysVarChanged(const QvDbDatabase*, const wchar_t*, bool) {}
void QvDbDatabaseReactor::goodbye(const QvDbDatabase*) {}

// ---------------------------------------------------------------------------------------------
// Application services

QvDbHostApplicationServices::~QvDbHostApplicationServices() = default;

const wchar_t* QvDbHostApplicationServices::product() const {
    return L"Vantix";
}

QvDbHostApplicationServices* qvdbHostApplicationServices() {
    static QvDbHostApplicationServices services;
    return &services;
}

bool qvdbRegApp(const wchar_t* appName, QvDbDatabase* database) {
    if (appName == nullptr || *appName == L'\0')
        return false;
    QvDbDatabase* db =
        database != nullptr ? database : qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return false;
    QvDbRegAppTable* table = nullptr;
    if (db->getRegAppTable(table, QvDb::kForRead) != Vstr::eOk)
        return false;
    if (table->has(appName)) {
        (void)table->close();
        return true;
    }
    if (table->upgradeOpen() != Vstr::eOk) {
        (void)table->close();
        return false;
    }
    auto* record = new QvDbRegAppTableRecord();
    bool ok = record->setName(appName) == Vstr::eOk;
    if (ok && table->add(record) == Vstr::eOk) {
        (void)record->close();
    } else {
        delete record;
        ok = false;
    }
    (void)table->close();
    return ok;
}
