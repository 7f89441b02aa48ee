// DXF export: the drawing as release-2000 ASCII DXF.

#include <qvhost/dxfout.h>

#include <qvhost/db.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dxffiler.h>
#include <qvhost/qvut.h>

#include "atomicfile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

namespace {

using G = QvDxfGroup;
using Groups = std::vector<G>;

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The application name of the class-defined object types the export writes itself.
constexpr const wchar_t* kHostApp = L"Vantix host";

std::wstring statusText(Vstr::ErrorStatus es) {
    return L"status " + std::to_wstring(static_cast<int>(es)) + L", " + vstrErrorStatusText(es);
}

std::wstring upper(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
}

void str(Groups& o, int code, const std::wstring& s) {
    o.push_back(G::string(code, s));
}
void real(Groups& o, int code, double v) {
    o.push_back(G::real(code, v));
}
void num(Groups& o, int code, std::int64_t v) {
    o.push_back(G::integral(code, v));
}
void hnd(Groups& o, int code, std::uint64_t h) {
    o.push_back(G::handle(code, h));
}
void pt(Groups& o, int code, const QvGePoint3d& p) {
    o.push_back(G::point(code, p.x, p.y, p.z));
}
void pt(Groups& o, int code, const QvGeVector3d& v) {
    o.push_back(G::point(code, v.x, v.y, v.z));
}
void pt2(Groups& o, int code, double x, double y) {
    o.push_back(G::point2d(code, x, y));
}

bool hasMarker(const Groups& groups, const wchar_t* name) {
    for (const G& g : groups)
        if (g.code == 100 && g.text == name)
            return true;
    return false;
}

// One row of the CLASSES section.
struct ClassRow {
    std::wstring cppName;
    std::wstring appName;
    std::uint32_t proxyFlags = 0;
    bool wasProxy = false;
    bool isEntity = false;
};

// A block as the file shows it: the record, its BLOCK and ENDBLK, its layout and entities.
struct Block {
    std::wstring name;
    QvDbObjectId recordId;  // null for a record added for the file
    std::uint64_t record = 0;
    std::uint64_t layout = 0;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    QvGePoint3d origin;
    std::wstring path;
    std::vector<QvDbObjectId> entities;
    bool model = false;
    bool paper = false;
    bool synthesizedLayout = false;
    std::wstring layoutName;
    int tabOrder = 0;
};

class Exporter {
  public:
    explicit Exporter(QvDbDatabase* db) : m_db(db), m_filer(db) {}

    Vstr::ErrorStatus run(Groups& out, std::wstring& reason);

  private:
    bool fail(Vstr::ErrorStatus es, std::wstring why) {
        if (m_status == Vstr::eOk) {
            m_status = es;
            m_reason = std::move(why);
        }
        return false;
    }
    std::uint64_t newHandle() { return m_next++; }
    static std::uint64_t handleOf(QvDbObjectId id) { return id.isNull() ? 0 : id.handle().value(); }
    bool present(QvDbObjectId id) const { return !id.isNull() && m_present.count(handleOf(id)); }
    std::wstring recordName(QvDbObjectId id);

    bool gather();
    bool gatherBlocks();
    void planMissingObjects();

    void writeHeader();
    void writeClasses();
    bool writeTables();
    bool writeBlocks();
    bool writeEntities();
    bool writeObjects();

    void objectHeader(Groups& o, const std::wstring& type, std::uint64_t handle,
                      const QvDbObject* object, std::uint64_t owner, int handleCode = 5);
    std::wstring typeOf(const QvDbObject* object);
    bool ownGroups(const QvDbObject* object, const std::wstring& type, Groups& groups);
    bool writeEntity(Groups& o, QvDbObjectId id, bool paper);
    bool writeObject(Groups& o, QvDbObjectId id);
    void dictionaryBody(Groups& o, const std::map<std::wstring, std::uint64_t>& entries,
                        int mergeStyle);
    void tableHead(Groups& o, const wchar_t* name, std::uint64_t handle, int count);

    QvDbDatabase* m_db;
    QvDbDxfMemoryFiler m_filer;
    Vstr::ErrorStatus m_status = Vstr::eOk;
    std::wstring m_reason;
    std::uint64_t m_next = 1;

    std::unordered_set<std::uint64_t> m_present;  // handles of the live objects written
    std::vector<QvDbObjectId> m_objects;          // OBJECTS, root dictionary excluded
    std::vector<Block> m_blocks;
    std::map<std::wstring, ClassRow> m_classes;  // by DXF name

    QvDbObjectId m_rootId;
    std::uint64_t m_root = 0;
    std::map<std::wstring, std::uint64_t> m_rootAdditions;  // synthesized root entries
    std::uint64_t m_layoutDict = 0, m_groupDict = 0, m_plotStyleDict = 0, m_plotStyleNormal = 0;
    std::uint64_t m_acadAppId = 0;
    std::uint64_t m_handseedAt = 0;  // index of the $HANDSEED value group in m_header

    Groups m_header, m_classSection, m_tables, m_blockSection, m_entities, m_objectSection;
};

std::wstring Exporter::recordName(QvDbObjectId id) {
    if (id.isNull())
        return L"";
    QvDbObjectPointer<QvDbSymbolTableRecord> record(id, QvDb::kForRead);
    return record.openStatus() == Vstr::eOk ? record->name() : L"";
}

Vstr::ErrorStatus Exporter::run(Groups& out, std::wstring& reason) {
    out.clear();
    if (gather()) {
        planMissingObjects();
        writeHeader();
        if (writeTables() && writeBlocks() && writeEntities() && writeObjects())
            writeClasses();
    }
    if (m_status != Vstr::eOk) {
        reason = m_reason;
        return m_status;
    }
    m_header[m_handseedAt] = G::handle(5, m_next);
    for (Groups* section :
         {&m_header, &m_classSection, &m_tables, &m_blockSection, &m_entities, &m_objectSection})
        out.insert(out.end(), section->begin(), section->end());
    str(out, 0, L"EOF");
    return Vstr::eOk;
}

bool Exporter::gather() {
    QvDbObjectIdArray ids;
    if (const Vstr::ErrorStatus es = m_db->objectIdsInHandleOrder(ids); es != Vstr::eOk)
        return fail(es, L"the objects cannot be listed (" + statusText(es) + L")");
    m_next = m_db->handseed().value();
    m_rootId = m_db->getNamedObjectsDictionaryId();
    m_root = handleOf(m_rootId);
    for (int i = 0; i < ids.length(); ++i) {
        const QvDbObjectId id = ids[i];
        m_present.insert(handleOf(id));
        m_next = std::max(m_next, handleOf(id) + 1);
    }
    for (int i = 0; i < ids.length(); ++i) {
        const QvDbObjectId id = ids[i];
        if (id == m_rootId)
            continue;
        QvDbObjectPointer<QvDbObject> object(id, QvDb::kForRead);
        if (object.openStatus() != Vstr::eOk)
            return fail(object.openStatus(), L"object " + id.handle().ascii() +
                                                 L" cannot be opened (" +
                                                 statusText(object.openStatus()) + L")");
        // Tables and their records are written from the tables, entities from their blocks.
        if (QvDbSymbolTable::cast(object.object()) ||
            QvDbSymbolTableRecord::cast(object.object()) || QvDbEntity::cast(object.object()))
            continue;
        m_objects.push_back(id);
    }
    if (m_root == 0)
        m_root = newHandle();
    return gatherBlocks();
}

bool Exporter::gatherBlocks() {
    const QvDbObjectId modelId = m_db->modelSpaceId();
    const QvDbObjectId paperId = m_db->paperSpaceId();
    std::vector<QvDbObjectId> records;
    if (!m_db->getBlockTableId().isNull()) {
        QvDbObjectPointer<QvDbBlockTable> table(m_db->getBlockTableId(), QvDb::kForRead);
        if (table.openStatus() != Vstr::eOk)
            return fail(table.openStatus(), L"the block table cannot be opened (" +
                                                statusText(table.openStatus()) + L")");
        for (QvDbObjectId id : table->recordIds())
            if (present(id))
                records.push_back(id);
    }
    for (QvDbObjectId id : records) {
        QvDbObjectPointer<QvDbBlockTableRecord> record(id, QvDb::kForRead);
        if (record.openStatus() != Vstr::eOk)
            return fail(record.openStatus(), L"block " + id.handle().ascii() +
                                                 L" cannot be opened (" +
                                                 statusText(record.openStatus()) + L")");
        Block b;
        b.name = record->name();
        b.recordId = id;
        b.record = handleOf(id);
        b.model = id == modelId;
        b.paper = id == paperId;
        b.origin = record->origin();
        b.path = record->pathName();
        b.layout = present(record->getLayoutId()) ? handleOf(record->getLayoutId()) : 0;
        const QvDbObjectIdArray entities = record->entityIds();
        for (int i = 0; i < entities.length(); ++i)
            if (present(entities[i]))
                b.entities.push_back(entities[i]);
        m_blocks.push_back(std::move(b));
    }
    // A file of this release always has both spaces.
    auto ensure = [&](bool model) {
        for (const Block& b : m_blocks)
            if (model ? b.model : b.paper)
                return;
        Block b;
        b.name = model ? QVDB_MODEL_SPACE : QVDB_PAPER_SPACE;
        b.record = newHandle();
        b.model = model;
        b.paper = !model;
        m_blocks.insert(model ? m_blocks.begin() : m_blocks.end(), std::move(b));
    };
    ensure(true);
    ensure(false);
    // The two spaces first, as readers expect them.
    std::stable_partition(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return b.model; });
    std::stable_partition(m_blocks.begin() + 1, m_blocks.end(),
                          [](const Block& b) { return b.paper; });
    for (Block& b : m_blocks) {
        b.begin = newHandle();
        b.end = newHandle();
    }
    return true;
}

void Exporter::planMissingObjects() {
    std::map<std::wstring, QvDbObjectId> rootEntries;
    if (!m_rootId.isNull()) {
        QvDbObjectPointer<QvDbDictionary> root(m_rootId, QvDb::kForRead);
        if (root.openStatus() == Vstr::eOk)
            rootEntries = root->entries();
    }
    auto has = [&](const wchar_t* key) {
        auto it = rootEntries.find(key);
        return it != rootEntries.end() && present(it->second);
    };
    if (!has(L"ACAD_GROUP")) {
        m_groupDict = newHandle();
        m_rootAdditions[L"ACAD_GROUP"] = m_groupDict;
    }
    if (!has(L"ACAD_LAYOUT")) {
        m_layoutDict = newHandle();
        m_rootAdditions[L"ACAD_LAYOUT"] = m_layoutDict;
        int tab = 1;
        for (Block& b : m_blocks) {
            if (!(b.model || b.paper) || b.layout != 0)
                continue;
            b.layout = newHandle();
            b.synthesizedLayout = true;
            b.layoutName = b.model ? L"Model" : L"Layout1";
            b.tabOrder = b.model ? 0 : tab++;
        }
    }
    if (!has(L"ACAD_PLOTSTYLENAME")) {
        m_plotStyleDict = newHandle();
        m_plotStyleNormal = newHandle();
        m_rootAdditions[L"ACAD_PLOTSTYLENAME"] = m_plotStyleDict;
    }
}

void Exporter::writeHeader() {
    Groups& o = m_header;
    str(o, 0, L"SECTION");
    str(o, 2, L"HEADER");
    auto var = [&](const wchar_t* name) { str(o, 9, name); };
    var(L"$ACADVER");
    str(o, 1, L"AC1015");
    var(L"$DWGCODEPAGE");
    str(o, 3, L"ANSI_1252");
    var(L"$INSBASE");
    pt(o, 10, m_db->insbase());
    var(L"$EXTMIN");
    pt(o, 10, m_db->extmin());
    var(L"$EXTMAX");
    pt(o, 10, m_db->extmax());
    var(L"$ORTHOMODE");
    num(o, 70, m_db->orthomode() ? 1 : 0);
    var(L"$LTSCALE");
    real(o, 40, m_db->ltscale());
    var(L"$TEXTSIZE");
    real(o, 40, m_db->textsize());
    var(L"$CLAYER");
    const std::wstring layer = recordName(m_db->clayer());
    str(o, 8, layer.empty() ? L"0" : layer);
    var(L"$CELTYPE");
    const std::wstring linetype = recordName(m_db->celtype());
    str(o, 6, linetype.empty() ? L"ByLayer" : linetype);
    var(L"$CECOLOR");
    num(o, 62, m_db->cecolorIndex());
    var(L"$CELTSCALE");
    real(o, 40, m_db->celtscale());
    var(L"$CELWEIGHT");
    num(o, 370, m_db->celweight());
    var(L"$TEXTSTYLE");
    const std::wstring style = recordName(m_db->textstyle());
    str(o, 7, style.empty() ? L"Standard" : style);
    var(L"$DIMSTYLE");
    const std::wstring dimstyle = recordName(m_db->dimstyle());
    str(o, 2, dimstyle.empty() ? L"Standard" : dimstyle);
    var(L"$LUNITS");
    num(o, 70, m_db->lunits());
    var(L"$LUPREC");
    num(o, 70, m_db->luprec());
    var(L"$AUNITS");
    num(o, 70, m_db->aunits());
    var(L"$AUPREC");
    num(o, 70, m_db->auprec());
    var(L"$ANGBASE");
    real(o, 50, m_db->angbase() * kDegreesPerRadian);
    var(L"$ANGDIR");
    num(o, 70, m_db->angdir() ? 1 : 0);
    var(L"$TILEMODE");
    num(o, 70, m_db->tilemode() ? 1 : 0);
    var(L"$INSUNITS");
    num(o, 70, m_db->measurement() == QvDb::kMetric ? 4 : 1);  // millimetres or inches
    var(L"$MEASUREMENT");
    num(o, 70, m_db->measurement() == QvDb::kMetric ? 1 : 0);
    var(L"$HANDSEED");
    m_handseedAt = o.size();
    hnd(o, 5, 0);  // filled in when every handle is known
    str(o, 0, L"ENDSEC");
}

void Exporter::writeClasses() {
    Groups& o = m_classSection;
    str(o, 0, L"SECTION");
    str(o, 2, L"CLASSES");
    std::map<std::wstring, ClassRow> rows = m_classes;
    // The class-defined object types this export writes itself.
    if (m_layoutDict != 0)
        rows.emplace(L"LAYOUT", ClassRow{L"AcDbLayout", kHostApp, 0, false, false});
    if (m_plotStyleDict != 0) {
        rows.emplace(L"ACDBDICTIONARYWDFLT",
                     ClassRow{L"AcDbDictionaryWithDefault", kHostApp, 0, false, false});
        rows.emplace(L"ACDBPLACEHOLDER", ClassRow{L"AcDbPlaceHolder", kHostApp, 0, false, false});
    }
    for (const auto& [dxfName, row] : rows) {
        str(o, 0, L"CLASS");
        str(o, 1, dxfName);
        str(o, 2, row.cppName);
        str(o, 3, row.appName);
        num(o, 90, static_cast<std::int64_t>(row.proxyFlags));
        num(o, 280, row.wasProxy ? 1 : 0);
        num(o, 281, row.isEntity ? 1 : 0);
    }
    str(o, 0, L"ENDSEC");
}

void Exporter::tableHead(Groups& o, const wchar_t* name, std::uint64_t handle, int count) {
    str(o, 0, L"TABLE");
    str(o, 2, name);
    hnd(o, 5, handle);
    hnd(o, 330, 0);
    str(o, 100, L"AcDbSymbolTable");
    num(o, 70, count);
}

void Exporter::objectHeader(Groups& o, const std::wstring& type, std::uint64_t handle,
                            const QvDbObject* object, std::uint64_t owner, int handleCode) {
    str(o, 0, type);
    hnd(o, handleCode, handle);
    if (object != nullptr) {
        const QvDbObjectIdArray reactors = object->getPersistentReactors();
        bool open = false;
        for (int i = 0; i < reactors.length(); ++i) {
            if (!present(reactors[i]))
                continue;
            if (!open) {
                str(o, 102, L"{ACAD_REACTORS");
                open = true;
            }
            hnd(o, 330, handleOf(reactors[i]));
        }
        if (open)
            str(o, 102, L"}");
        const QvDbObjectId xdict = object->extensionDictionary();
        if (present(xdict)) {
            str(o, 102, L"{ACAD_XDICTIONARY");
            hnd(o, 360, handleOf(xdict));
            str(o, 102, L"}");
        }
    }
    // An object without an owner gets no owner group rather than one that points nowhere.
    if (owner != 0 || handle == m_root)
        hnd(o, 330, owner);
}

std::wstring Exporter::typeOf(const QvDbObject* object) {
    const bool entity = QvDbEntity::cast(object) != nullptr;
    auto proxyType = [&](const std::wstring& dxfName, const std::wstring& className,
                         const std::wstring& app, std::uint32_t flags) {
        std::wstring type = dxfName.empty() ? upper(className) : dxfName;
        if (type.empty())
            type = entity ? L"ACAD_PROXY_ENTITY" : L"ACAD_PROXY_OBJECT";
        m_classes.emplace(type, ClassRow{className, app, flags, true, entity});
        return type;
    };
    if (const auto* p = QvDbProxyObject::cast(object))
        return proxyType(p->originalDxfName(), p->originalClassName(), p->applicationDescription(),
                         p->proxyFlags());
    if (const auto* p = QvDbProxyEntity::cast(object))
        return proxyType(p->originalDxfName(), p->originalClassName(), p->applicationDescription(),
                         p->proxyFlags());

    const QvRxClass* cls = object->isA();
    const QvRxClass* named = cls;
    while (named != nullptr && (named->dxfName() == nullptr || *named->dxfName() == 0))
        named = named->myParent();
    std::wstring type;
    const QvRxClass* owner = named;
    if (named != nullptr) {
        type = named->dxfName();
    } else {
        type = upper(cls != nullptr && cls->name() != nullptr ? cls->name() : L"OBJECT");
        owner = cls;
    }
    // Types of the host's own classes are standard; the system's classes are declared.
    if (owner != nullptr && owner->appName() != nullptr && *owner->appName() != 0)
        m_classes.emplace(type,
                          ClassRow{owner->name(), owner->appName(),
                                   static_cast<std::uint32_t>(owner->proxyFlags()), false, entity});
    return type;
}

// The groups an object writes itself, without the base-object groups the export writes.
bool Exporter::ownGroups(const QvDbObject* object, const std::wstring& type, Groups& groups) {
    m_filer.reset();
    m_filer.setPrecision(16);  // an object may have changed it for itself
    const Vstr::ErrorStatus es = object->dxfOutFields(&m_filer);
    groups.clear();
    if (es == Vstr::eNotImplementedYet) {
        // No DXF filing: the object is listed with its subclass marker only.
        str(groups, 100, type);
        return true;
    }
    if (es != Vstr::eOk) {
        std::wstring why = L"object " + object->objectId().handle().ascii() + L" (" + type +
                           L") cannot write its DXF data (" + statusText(es) + L")";
        if (!m_filer.errorMessage().empty()) {
            std::wstring detail = m_filer.errorMessage();
            while (!detail.empty() && (detail.front() == L'\n' || detail.front() == L' '))
                detail.erase(detail.begin());
            why += L": " + detail;
        }
        return fail(es, why);
    }
    const Groups& written = m_filer.groups();
    std::size_t i = 0;
    // Handle, owner, reactors and extension dictionary before the first subclass marker belong
    // to the base object; the export writes those itself.
    for (; i < written.size() && written[i].code != 100; ++i) {
        const G& g = written[i];
        if (g.code == 102 && g.text.size() > 1 && g.text[0] == L'{') {
            while (i < written.size() && !(written[i].code == 102 && written[i].text == L"}")) ++i;
            continue;
        }
        if (g.code == 5 || g.code == 105 || g.code == 330 || g.code == 360 || g.code == 0)
            continue;
        groups.push_back(g);
    }
    groups.insert(groups.end(), written.begin() + static_cast<std::ptrdiff_t>(i), written.end());
    for (const G& g : groups)
        if (g.code == 0)
            return fail(Vstr::eInvalidDxfCode, L"object " + object->objectId().handle().ascii() +
                                                   L" (" + type + L") writes group code 0");
    return true;
}

bool Exporter::writeEntity(Groups& o, QvDbObjectId id, bool paper) {
    QvDbObjectPointer<QvDbEntity> entity(id, QvDb::kForRead);
    if (entity.openStatus() != Vstr::eOk)
        return fail(entity.openStatus(), L"entity " + id.handle().ascii() + L" cannot be opened (" +
                                             statusText(entity.openStatus()) + L")");
    const std::wstring type = typeOf(entity.object());
    Groups own;
    if (!ownGroups(entity.object(), type, own))
        return false;
    objectHeader(o, type, handleOf(id), entity.object(), handleOf(entity->ownerId()));
    if (!hasMarker(own, L"AcDbEntity")) {
        str(o, 100, L"AcDbEntity");
        if (paper)
            num(o, 67, 1);
        const std::wstring layer = entity->layerName();
        str(o, 8, layer.empty() ? L"0" : layer);
        const std::wstring linetype = entity->linetypeName();
        if (!linetype.empty() && upper(linetype) != L"BYLAYER")
            str(o, 6, linetype);
        const QvCmColor color = entity->color();
        if (!color.isByLayer())
            num(o, 62, color.isByBlock() ? 0 : color.colorIndex());
        if (entity->lineWeight() != QvDb::kLnWtByLayer)
            num(o, 370, entity->lineWeight());
        if (entity->linetypeScale() != 1.0)
            real(o, 48, entity->linetypeScale());
        if (entity->visibility() == QvDb::kInvisible)
            num(o, 60, 1);
    }
    o.insert(o.end(), own.begin(), own.end());
    return true;
}

void Exporter::dictionaryBody(Groups& o, const std::map<std::wstring, std::uint64_t>& entries,
                              int mergeStyle) {
    str(o, 100, L"AcDbDictionary");
    num(o, 281, mergeStyle);
    for (const auto& [key, handle] : entries) {
        str(o, 3, key);
        hnd(o, 350, handle);
    }
}

bool Exporter::writeObject(Groups& o, QvDbObjectId id) {
    QvDbObjectPointer<QvDbObject> object(id, QvDb::kForRead);
    if (object.openStatus() != Vstr::eOk)
        return fail(object.openStatus(), L"object " + id.handle().ascii() + L" cannot be opened (" +
                                             statusText(object.openStatus()) + L")");
    const std::wstring type = typeOf(object.object());
    Groups own;
    if (!ownGroups(object.object(), type, own))
        return false;
    const bool isRoot = id == m_rootId;
    objectHeader(o, type, handleOf(id), object.object(), isRoot ? 0 : handleOf(object->ownerId()));
    if (const QvDbDictionary* dict = QvDbDictionary::cast(object.object());
        dict != nullptr && !hasMarker(own, L"AcDbDictionary")) {
        std::map<std::wstring, std::uint64_t> entries;
        for (const auto& [key, entry] : dict->entries())
            if (present(entry))
                entries[key] = handleOf(entry);
        if (isRoot)
            entries.insert(m_rootAdditions.begin(), m_rootAdditions.end());
        dictionaryBody(o, entries, static_cast<int>(dict->mergeStyle()));
    }
    o.insert(o.end(), own.begin(), own.end());
    return true;
}

bool Exporter::writeTables() {
    Groups& o = m_tables;
    str(o, 0, L"SECTION");
    str(o, 2, L"TABLES");

    // Opens a table, hands its live records to `each` and writes the table around them.
    auto table = [&](const wchar_t* name, QvDbObjectId tableId, auto each,
                     std::vector<std::uint64_t> extra = {}) -> bool {
        std::vector<QvDbObjectId> records;
        std::uint64_t handle = present(tableId) ? handleOf(tableId) : newHandle();
        if (present(tableId)) {
            QvDbObjectPointer<QvDbSymbolTable> t(tableId, QvDb::kForRead);
            if (t.openStatus() != Vstr::eOk)
                return fail(t.openStatus(), std::wstring(L"the ") + name +
                                                L" table cannot be opened (" +
                                                statusText(t.openStatus()) + L")");
            for (QvDbObjectId id : t->recordIds())
                if (present(id))
                    records.push_back(id);
        }
        const int count = static_cast<int>(records.size() + extra.size());
        tableHead(o, name, handle, count);
        if (std::wstring(name) == L"DIMSTYLE") {
            str(o, 100, L"AcDbDimStyleTable");
            num(o, 71, count);
        }
        for (QvDbObjectId id : records)
            if (!each(id, handle))
                return false;
        for (std::uint64_t h : extra)
            if (!each(QvDbObjectId(), h == 0 ? handle : h))
                return false;
        str(o, 0, L"ENDTAB");
        return true;
    };
    auto recordHead = [&](const wchar_t* type, const QvDbSymbolTableRecord* r,
                          std::uint64_t tableHandle, const wchar_t* marker, int handleCode = 5) {
        objectHeader(o, type, handleOf(r->objectId()), r, tableHandle, handleCode);
        str(o, 100, L"AcDbSymbolTableRecord");
        str(o, 100, marker);
        str(o, 2, r->name());
    };
    auto openFailed = [&](QvDbObjectId id, Vstr::ErrorStatus es) {
        return fail(es, L"table record " + id.handle().ascii() + L" cannot be opened (" +
                            statusText(es) + L")");
    };

    bool ok = table(L"VPORT", m_db->getViewportTableId(), [&](QvDbObjectId id, std::uint64_t t) {
        QvDbObjectPointer<QvDbViewportTableRecord> r(id, QvDb::kForRead);
        if (r.openStatus() != Vstr::eOk)
            return openFailed(id, r.openStatus());
        recordHead(L"VPORT", r.object(), t, L"AcDbViewportTableRecord");
        num(o, 70, 0);
        pt2(o, 10, 0.0, 0.0);
        pt2(o, 11, 1.0, 1.0);
        pt2(o, 12, r->centerPoint().x, r->centerPoint().y);
        pt(o, 16, r->viewDirection());
        pt(o, 17, r->target());
        real(o, 40, r->height());
        real(o, 41, r->height() > 0 ? r->width() / r->height() : 1.0);
        real(o, 51, r->viewTwist() * kDegreesPerRadian);
        return true;
    });
    ok = ok && table(L"LTYPE", m_db->getLinetypeTableId(), [&](QvDbObjectId id, std::uint64_t t) {
             QvDbObjectPointer<QvDbLinetypeTableRecord> r(id, QvDb::kForRead);
             if (r.openStatus() != Vstr::eOk)
                 return openFailed(id, r.openStatus());
             recordHead(L"LTYPE", r.object(), t, L"AcDbLinetypeTableRecord");
             num(o, 70, 0);
             str(o, 3, r->comments());
             num(o, 72, 65);
             num(o, 73, r->numDashes());
             real(o, 40, r->patternLength());
             for (int i = 0; i < r->numDashes(); ++i) {
                 real(o, 49, r->dashLengthAt(i));
                 num(o, 74, 0);
             }
             return true;
         });
    ok = ok && table(L"LAYER", m_db->getLayerTableId(), [&](QvDbObjectId id, std::uint64_t t) {
             QvDbObjectPointer<QvDbLayerTableRecord> r(id, QvDb::kForRead);
             if (r.openStatus() != Vstr::eOk)
                 return openFailed(id, r.openStatus());
             recordHead(L"LAYER", r.object(), t, L"AcDbLayerTableRecord");
             num(o, 70, (r->isFrozen() ? 1 : 0) | (r->VPDFLT() ? 2 : 0) | (r->isLocked() ? 4 : 0));
             int color = r->color().colorIndex();
             if (color < 1 || color > 255)
                 color = 7;
             num(o, 62, r->isOff() ? -color : color);
             const std::wstring linetype = recordName(r->linetypeObjectId());
             str(o, 6, linetype.empty() ? L"Continuous" : linetype);
             num(o, 290, r->isPlottable() ? 1 : 0);
             num(o, 370, r->lineWeight());
             if (m_plotStyleNormal != 0)
                 hnd(o, 390, m_plotStyleNormal);
             return true;
         });
    ok = ok && table(L"STYLE", m_db->getTextStyleTableId(), [&](QvDbObjectId id, std::uint64_t t) {
             QvDbObjectPointer<QvDbTextStyleTableRecord> r(id, QvDb::kForRead);
             if (r.openStatus() != Vstr::eOk)
                 return openFailed(id, r.openStatus());
             recordHead(L"STYLE", r.object(), t, L"AcDbTextStyleTableRecord");
             num(o, 70, (r->isShapeFile() ? 1 : 0) | (r->isVertical() ? 4 : 0));
             real(o, 40, r->textSize());
             real(o, 41, r->xScale());
             real(o, 50, r->obliquingAngle() * kDegreesPerRadian);
             num(o, 71, r->flagBits() & 0x06);
             real(o, 42, r->priorSize());
             const wchar_t* font = nullptr;
             const wchar_t* bigFont = nullptr;
             (void)r->fileName(font);
             (void)r->bigFontFileName(bigFont);
             str(o, 3, font != nullptr ? font : L"");
             str(o, 4, bigFont != nullptr ? bigFont : L"");
             return true;
         });
    ok = ok && table(L"VIEW", m_db->getViewTableId(), [&](QvDbObjectId id, std::uint64_t t) {
             QvDbObjectPointer<QvDbViewTableRecord> r(id, QvDb::kForRead);
             if (r.openStatus() != Vstr::eOk)
                 return openFailed(id, r.openStatus());
             recordHead(L"VIEW", r.object(), t, L"AcDbViewTableRecord");
             num(o, 70, 0);
             real(o, 40, r->height());
             pt2(o, 10, r->centerPoint().x, r->centerPoint().y);
             real(o, 41, r->width());
             pt(o, 11, r->viewDirection());
             pt(o, 12, r->target());
             real(o, 50, r->viewTwist() * kDegreesPerRadian);
             return true;
         });
    ok = ok && table(L"UCS", m_db->getUCSTableId(), [&](QvDbObjectId id, std::uint64_t t) {
             QvDbObjectPointer<QvDbUCSTableRecord> r(id, QvDb::kForRead);
             if (r.openStatus() != Vstr::eOk)
                 return openFailed(id, r.openStatus());
             recordHead(L"UCS", r.object(), t, L"AcDbUCSTableRecord");
             num(o, 70, 0);
             pt(o, 10, r->origin());
             pt(o, 11, r->xAxis());
             pt(o, 12, r->yAxis());
             return true;
         });

    // Readers of this release expect the "ACAD" application.
    std::vector<std::uint64_t> extraApps;
    {
        bool hasAcad = false;
        if (present(m_db->getRegAppTableId())) {
            QvDbObjectPointer<QvDbRegAppTable> t(m_db->getRegAppTableId(), QvDb::kForRead);
            hasAcad = t.openStatus() == Vstr::eOk && t->has(L"ACAD");
        }
        if (!hasAcad) {
            m_acadAppId = newHandle();
            extraApps.push_back(0);
        }
    }
    ok = ok && table(
                   L"APPID", m_db->getRegAppTableId(),
                   [&](QvDbObjectId id, std::uint64_t t) {
                       if (id.isNull()) {
                           objectHeader(o, L"APPID", m_acadAppId, nullptr, t);
                           str(o, 100, L"AcDbSymbolTableRecord");
                           str(o, 100, L"AcDbRegAppTableRecord");
                           str(o, 2, L"ACAD");
                           num(o, 70, 0);
                           return true;
                       }
                       QvDbObjectPointer<QvDbRegAppTableRecord> r(id, QvDb::kForRead);
                       if (r.openStatus() != Vstr::eOk)
                           return openFailed(id, r.openStatus());
                       recordHead(L"APPID", r.object(), t, L"AcDbRegAppTableRecord");
                       num(o, 70, 0);
                       return true;
                   },
                   extraApps);
    ok =
        ok && table(L"DIMSTYLE", m_db->getDimStyleTableId(), [&](QvDbObjectId id, std::uint64_t t) {
            QvDbObjectPointer<QvDbDimStyleTableRecord> r(id, QvDb::kForRead);
            if (r.openStatus() != Vstr::eOk)
                return openFailed(id, r.openStatus());
            recordHead(L"DIMSTYLE", r.object(), t, L"AcDbDimStyleTableRecord", 105);
            num(o, 70, 0);
            str(o, 3, r->dimpost());
            real(o, 40, r->dimscale());
            real(o, 41, r->dimasz());
            real(o, 42, r->dimexo());
            real(o, 44, r->dimexe());
            num(o, 73, r->dimtih() ? 1 : 0);
            num(o, 74, r->dimtoh() ? 1 : 0);
            num(o, 77, r->dimtad());
            real(o, 140, r->dimtxt());
            real(o, 142, r->dimtsz());
            real(o, 144, r->dimlfac());
            real(o, 147, r->dimgap());
            num(o, 176, r->dimclrd().colorIndex());
            num(o, 177, r->dimclre().colorIndex());
            num(o, 178, r->dimclrt().colorIndex());
            num(o, 271, r->dimdec());
            if (present(r->dimtxsty()))
                hnd(o, 340, handleOf(r->dimtxsty()));
            if (present(r->dimldrblk()))
                hnd(o, 341, handleOf(r->dimldrblk()));
            if (present(r->dimblk()))
                hnd(o, 342, handleOf(r->dimblk()));
            if (present(r->dimblk1()))
                hnd(o, 343, handleOf(r->dimblk1()));
            if (present(r->dimblk2()))
                hnd(o, 344, handleOf(r->dimblk2()));
            return true;
        });
    if (!ok)
        return false;

    // Block records come from the gathered blocks (some may have been added for the file).
    const std::uint64_t blockTable =
        present(m_db->getBlockTableId()) ? handleOf(m_db->getBlockTableId()) : newHandle();
    tableHead(o, L"BLOCK_RECORD", blockTable, static_cast<int>(m_blocks.size()));
    for (const Block& b : m_blocks) {
        QvDbObjectPointer<QvDbObject> record;
        if (!b.recordId.isNull() && record.open(b.recordId, QvDb::kForRead) != Vstr::eOk)
            return openFailed(b.recordId, record.openStatus());
        objectHeader(o, L"BLOCK_RECORD", b.record, record.object(), blockTable);
        str(o, 100, L"AcDbSymbolTableRecord");
        str(o, 100, L"AcDbBlockTableRecord");
        str(o, 2, b.name);
        if (b.layout != 0)
            hnd(o, 340, b.layout);
    }
    str(o, 0, L"ENDTAB");
    str(o, 0, L"ENDSEC");
    return true;
}

bool Exporter::writeBlocks() {
    Groups& o = m_blockSection;
    str(o, 0, L"SECTION");
    str(o, 2, L"BLOCKS");
    for (const Block& b : m_blocks) {
        auto entityHead = [&](const wchar_t* type, std::uint64_t handle) {
            str(o, 0, type);
            hnd(o, 5, handle);
            hnd(o, 330, b.record);
            str(o, 100, L"AcDbEntity");
            if (b.paper)
                num(o, 67, 1);
            str(o, 8, L"0");
        };
        entityHead(L"BLOCK", b.begin);
        str(o, 100, L"AcDbBlockBegin");
        str(o, 2, b.name);
        const bool anonymous = !b.model && !b.paper && !b.name.empty() && b.name[0] == L'*';
        num(o, 70, (anonymous ? 1 : 0) | (b.path.empty() ? 0 : 4));
        pt(o, 10, b.origin);
        str(o, 3, b.name);
        str(o, 1, b.path);
        // Entities of the two spaces go to the ENTITIES section.
        if (!b.model && !b.paper)
            for (QvDbObjectId id : b.entities)
                if (!writeEntity(o, id, false))
                    return false;
        entityHead(L"ENDBLK", b.end);
        str(o, 100, L"AcDbBlockEnd");
    }
    str(o, 0, L"ENDSEC");
    return true;
}

bool Exporter::writeEntities() {
    Groups& o = m_entities;
    str(o, 0, L"SECTION");
    str(o, 2, L"ENTITIES");
    for (const Block& b : m_blocks)
        if (b.model)
            for (QvDbObjectId id : b.entities)
                if (!writeEntity(o, id, false))
                    return false;
    for (const Block& b : m_blocks)
        if (b.paper)
            for (QvDbObjectId id : b.entities)
                if (!writeEntity(o, id, true))
                    return false;
    str(o, 0, L"ENDSEC");
    return true;
}

bool Exporter::writeObjects() {
    Groups& o = m_objectSection;
    str(o, 0, L"SECTION");
    str(o, 2, L"OBJECTS");
    // The root dictionary comes first.
    if (present(m_rootId)) {
        if (!writeObject(o, m_rootId))
            return false;
    } else {
        objectHeader(o, L"DICTIONARY", m_root, nullptr, 0);
        dictionaryBody(o, m_rootAdditions, 1);
    }
    if (m_groupDict != 0) {
        objectHeader(o, L"DICTIONARY", m_groupDict, nullptr, m_root);
        dictionaryBody(o, {}, 1);
    }
    if (m_layoutDict != 0) {
        std::map<std::wstring, std::uint64_t> layouts;
        for (const Block& b : m_blocks)
            if (b.synthesizedLayout)
                layouts[b.layoutName] = b.layout;
        objectHeader(o, L"DICTIONARY", m_layoutDict, nullptr, m_root);
        dictionaryBody(o, layouts, 1);
        for (const Block& b : m_blocks) {
            if (!b.synthesizedLayout)
                continue;
            objectHeader(o, L"LAYOUT", b.layout, nullptr, m_layoutDict);
            str(o, 100, L"AcDbPlotSettings");
            str(o, 1, L"");
            str(o, 2, L"none_device");
            str(o, 4, L"");
            str(o, 6, L"");
            for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141}) real(o, code, 0.0);
            real(o, 142, 1.0);
            real(o, 143, 1.0);
            num(o, 70, b.model ? 1712 : 688);
            num(o, 72, 1);
            num(o, 73, 0);
            num(o, 74, 5);
            str(o, 7, L"");
            num(o, 75, 16);
            real(o, 147, 1.0);
            real(o, 148, 0.0);
            real(o, 149, 0.0);
            str(o, 100, L"AcDbLayout");
            str(o, 1, b.layoutName);
            num(o, 70, 1);
            num(o, 71, b.tabOrder);
            pt2(o, 10, 0.0, 0.0);
            pt2(o, 11, 420.0, 297.0);
            pt(o, 12, QvGePoint3d());
            pt(o, 14, QvGePoint3d());
            pt(o, 15, QvGePoint3d());
            real(o, 146, 0.0);
            pt(o, 13, QvGePoint3d());
            pt(o, 16, QvGePoint3d(1, 0, 0));
            pt(o, 17, QvGePoint3d(0, 1, 0));
            num(o, 76, 0);
            hnd(o, 330, b.record);
        }
    }
    if (m_plotStyleDict != 0) {
        objectHeader(o, L"ACDBDICTIONARYWDFLT", m_plotStyleDict, nullptr, m_root);
        dictionaryBody(o, {{L"Normal", m_plotStyleNormal}}, 1);
        str(o, 100, L"AcDbDictionaryWithDefault");
        hnd(o, 340, m_plotStyleNormal);
        objectHeader(o, L"ACDBPLACEHOLDER", m_plotStyleNormal, nullptr, m_plotStyleDict);
    }
    for (QvDbObjectId id : m_objects)
        if (!writeObject(o, id))
            return false;
    str(o, 0, L"ENDSEC");
    return true;
}

}  // namespace

Vstr::ErrorStatus qvdbDxfOutGroups(QvDbDatabase* database, std::vector<QvDxfGroup>& groups,
                                   std::wstring* message) {
    groups.clear();
    if (database == nullptr) {
        if (message != nullptr)
            *message = L"Cannot export DXF: no database";
        return Vstr::eNoDatabase;
    }
    std::wstring reason;
    const Vstr::ErrorStatus es = Exporter(database).run(groups, reason);
    if (es != Vstr::eOk && message != nullptr)
        *message = L"Cannot export DXF: " + reason;
    return es;
}

Vstr::ErrorStatus qvdbDxfOutText(QvDbDatabase* database, std::string& text, std::wstring* message) {
    text.clear();
    std::vector<QvDxfGroup> groups;
    const Vstr::ErrorStatus es = qvdbDxfOutGroups(database, groups, message);
    if (es == Vstr::eOk)
        text = qvdxfFormat(groups);
    return es;
}

Vstr::ErrorStatus qvdbDxfOut(QvDbDatabase* database, const wchar_t* fileName,
                             std::wstring* message) {
    const std::wstring name = fileName != nullptr ? fileName : L"";
    std::string text;
    std::wstring why;
    Vstr::ErrorStatus es = qvdbDxfOutText(database, text, &why);
    if (es != Vstr::eOk) {
        const std::wstring lead = L"Cannot export DXF";
        why = lead + L" " + name + why.substr(lead.size());
    } else {
        std::wstring reason;
        es = QvFileIo::writeAtomically(qvutToUtf8(name), text.data(), text.size(), reason);
        if (es != Vstr::eOk)
            why = L"Cannot export DXF " + name + L": " + reason;
    }
    if (es != Vstr::eOk) {
        qvdbFail(why.c_str());
        if (message != nullptr)
            *message = why;
    }
    return es;
}
