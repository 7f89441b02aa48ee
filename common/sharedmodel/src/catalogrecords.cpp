#include "sharedmodel/catalogrecords.h"

#include <qvhost/dbents.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gelinear3d.h>

#include <jobsettings/accessors.h>
#include <jobsettings/prjreg.h>
#include <jobsettings/steeljobset.h>

#include <memory>

#include "countbound.h"
#include "sharedmodel/dbbases.h"

namespace {

// One set of overloads per direction, so that each record lists its fields once per direction
// in table order; a failed item leaves the filer in error and the rest are attempted.
struct Out {
    QvDbDwgFiler* f;
    void operator()(Qv::Int32 v) const { (void)f->writeInt32(v); }
    void operator()(Qv::Int16 v) const { (void)f->writeInt16(v); }
    void operator()(double v) const { (void)f->writeDouble(v); }
    void operator()(bool v) const { (void)f->writeBool(v); }
    void operator()(const ZEFTString& v) const { (void)v.dwgOutFields(f); }
    template <std::size_t N>
    void operator()(const double (&v)[N]) const {
        for (double d : v) (*this)(d);
    }
};

struct In {
    QvDbDwgFiler* f;
    void operator()(Qv::Int32& v) const { (void)f->readInt32(&v); }
    void operator()(Qv::Int16& v) const { (void)f->readInt16(&v); }
    void operator()(double& v) const { (void)f->readDouble(&v); }
    void operator()(bool& v) const { (void)f->readBool(&v); }
    void operator()(ZEFTString& v) const { (void)v.dwgInFields(f); }
    template <std::size_t N>
    void operator()(double (&v)[N]) const {
        for (double& d : v) (*this)(d);
    }
};

template <class Record, class Io>
void fileBolt(Record& r, const Io& io) {
    io(r.id), io(r.diameter), io(r.length), io(r.threadLength), io(r.symbol);
    io(r.materialSymbol), io(r.comment), io(r.unitFactor);
}

template <class Record, class Io>
void fileNut(Record& r, const Io& io) {
    io(r.id), io(r.innerDiameter), io(r.furtherLength), io(r.thickness), io(r.symbol);
    io(r.unitFactor);
}

template <class Record, class Io>
void fileWasher(Record& r, const Io& io) {
    io(r.id), io(r.innerDiameter), io(r.thickness), io(r.symbol), io(r.unitFactor);
}

template <class Record, class Io>
void fileClamping(Record& r, const Io& io) {
    io(r.id), io(r.diameter), io(r.shankLength), io(r.threadLength), io(r.lowerLimit);
    io(r.upperLimit), io(r.washerCount), io(r.unitFactor);
}

template <class Record, class Io>
void fileProfile(Record& r, const Io& io) {
    io(r.shapeId), io(r.sectionId), io(r.name), io(r.dimensions), io(r.shapeType);
    io(r.sectionValues), io(r.symbol), io(r.furtherValues), io(r.hasMaterials);
    io(r.materials), io(r.points), io(r.isThin), io(r.plateValues), io(r.script);
    io(r.isSymmetric), io(r.unitFactor);
}

template <class Record, class Io>
void fileMaterial(Record& r, const Io& io) {
    io(r.id), io(r.name), io(r.secondName), io(r.description), io(r.type), io(r.thermal);
    io(r.defaultMaterial), io(r.firstValues), io(r.colour), io(r.secondValues);
}

template <class Record, class Io>
void fileUserObject(Record& r, const Io& io) {
    io(r.id), io(r.category), io(r.catalogueName), io(r.description), io(r.name);
    io(r.sizes);
    for (auto& file : r.symbolFiles) io(file);
    io(r.symmetric), io(r.metric);
}

#define ZEFT_DEFINE_RECORD_FILING(CLASS, FN)                           \
    Vstr::ErrorStatus CLASS::dwgOutFields(QvDbDwgFiler* filer) const { \
        if (filer == nullptr)                                          \
            return Vstr::eNoInputFiler;                                \
        FN(*this, Out{filer});                                         \
        return filer->filerStatus();                                   \
    }                                                                  \
    Vstr::ErrorStatus CLASS::dwgInFields(QvDbDwgFiler* filer) {        \
        if (filer == nullptr)                                          \
            return Vstr::eNoInputFiler;                                \
        FN(*this, In{filer});                                          \
        return filer->filerStatus();                                   \
    }

}  // namespace

ZEFT_DEFINE_RECORD_FILING(ZEFTDBBoltData, fileBolt)
ZEFT_DEFINE_RECORD_FILING(ZEFTDBNutData, fileNut)
ZEFT_DEFINE_RECORD_FILING(ZEFTDBWasherData, fileWasher)
ZEFT_DEFINE_RECORD_FILING(ZEFTDBClampingRangeData, fileClamping)
ZEFT_DEFINE_RECORD_FILING(ZEFTDBProfileData, fileProfile)
ZEFT_DEFINE_RECORD_FILING(ZEFTDBMaterialData, fileMaterial)

// ---- user object

Vstr::ErrorStatus ZEFTDBUserObjData::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    const Out out{filer};
    fileUserObject(*this, out);
    out(static_cast<Qv::Int32>(extraParameters.length()));
    for (const ExtraParameter& p : extraParameters) out(p.name), out(p.value);
    out(static_cast<Qv::Int32>(locales.length()));
    for (const Locale& l : locales) out(l.language), out(l.category), out(l.description);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZEFTDBUserObjData::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    const In in{filer};
    fileUserObject(*this, in);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    // The counts size the lists: refuse those the bytes left cannot hold.
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, n, 2 * ZeFTFiling::kTextBytes);
        es != Vstr::eOk)
        return es;
    extraParameters.setLogicalLength(n);
    for (ExtraParameter& p : extraParameters) in(p.name), in(p.value);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::Int32 m = 0;
    if (const Vstr::ErrorStatus es =
            ZeFTFiling::readCount(filer, m, 4 + 2 * ZeFTFiling::kTextBytes);
        es != Vstr::eOk)
        return es;
    locales.setLogicalLength(m);
    for (Locale& l : locales) in(l.language), in(l.category), in(l.description);
    return filer->filerStatus();
}

int ZEFTDBUserObjData::Locales::find(Qv::Int32 language) const {
    for (int i = 0; i < length(); ++i)
        if ((*this)[i].language == language)
            return i;
    return -1;
}

ZEFTString ZEFTDBUserObjData::Locales::GetCategory(Qv::Int32 language) const {
    const int i = find(language);
    return i < 0 ? ZEFTString() : (*this)[i].category;
}

ZEFTString ZEFTDBUserObjData::Locales::GetDescription(Qv::Int32 language) const {
    const int i = find(language);
    return i < 0 ? ZEFTString() : (*this)[i].description;
}

int ZEFTDBUserObjData::Locales::SetCategory(Qv::Int32 language, const wchar_t* category) {
    const int i = find(language);
    if (i >= 0) {
        (*this)[i].category = ZEFTString(category);
        return i;
    }
    return append(Locale(language, category, L""));
}

int ZEFTDBUserObjData::Locales::SetDescription(Qv::Int32 language, const wchar_t* description) {
    const int i = find(language);
    if (i >= 0) {
        (*this)[i].description = ZEFTString(description);
        return i;
    }
    return append(Locale(language, L"", description));
}

Qv::Int32 ZEFTDBUserObjData::currentLang() {
    try {
        const ZEFTSteelJobSettings* settings = STEEL_JOBSET();
        if (settings == nullptr)
            return -1;
        return settings->AppSett.INTERNATIONAL.PAR_LANG;
    } catch (const ZeFT::EProjectRegistry&) {
        return -1;
    }
}

ZEFTString ZEFTDBUserObjData::LocalCategory(Qv::Int32 language) const {
    if (language < 0)
        language = currentLang();
    if (language >= 0)
        for (const Locale& l : locales)
            if (l.language == language && !l.category.IsEmpty())
                return l.category;
    return category;
}

ZEFTString ZEFTDBUserObjData::LocalDescription(Qv::Int32 language) const {
    if (language < 0)
        language = currentLang();
    if (language >= 0)
        for (const Locale& l : locales)
            if (l.language == language && !l.description.IsEmpty())
                return l.description;
    return description;
}

// ---- collecting entities

namespace {

void walkDefinition(const QvDbBlockTableRecord* record, const QvGeMatrix3d& transform,
                    ZEFTDBUserObjData::EntityDataList& list) {
    const int first = list.length();
    QvDbBlockTableRecordIterator* raw = nullptr;
    if (record->newIterator(raw) != Vstr::eOk || raw == nullptr)
        return;
    std::unique_ptr<QvDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
        QvDbEntity* entity = nullptr;
        if (it->getEntity(entity, QvDb::kForRead) != Vstr::eOk || entity == nullptr)
            continue;
        ZEFTDBUserObjData::addEntityToList(entity, list);
        entity->close();
    }
    for (int i = first; i < list.length(); ++i) list[i].transform = transform * list[i].transform;
}

// An open entity for one entry, closed again at the end of the scope.
class EntryEntity {
  public:
    explicit EntryEntity(const ZEFTDBUserObjData::EntityData& entry) {
        if (!entry.entityId.isNull()) {
            QvDbEntity* opened = nullptr;
            if (qvdbOpenObject(opened, entry.entityId, QvDb::kForRead) == Vstr::eOk) {
                m_entity = opened;
                m_opened = opened;
            }
        } else {
            m_entity = entry.entity;
        }
    }
    ~EntryEntity() {
        if (m_opened)
            m_opened->close();
    }
    EntryEntity(const EntryEntity&) = delete;
    EntryEntity& operator=(const EntryEntity&) = delete;
    const QvDbEntity* get() const { return m_entity; }

  private:
    const QvDbEntity* m_entity = nullptr;
    QvDbEntity* m_opened = nullptr;
};

}  // namespace

void ZEFTDBUserObjData::addEntityToList(const QvDbObject* object, EntityDataList& list) {
    if (object == nullptr || object->isKindOf(ZeFTDbEntityBase::desc()))
        return;
    if (const QvDbBlockTableRecord* record = QvDbBlockTableRecord::cast(object)) {
        walkDefinition(record, QvGeMatrix3d::kIdentity, list);
        return;
    }
    if (const QvDbBlockReference* reference = QvDbBlockReference::cast(object)) {
        QvDbBlockTableRecord* record = nullptr;
        if (qvdbOpenObject(record, reference->blockTableRecord(), QvDb::kForRead) != Vstr::eOk)
            return;
        walkDefinition(record, reference->blockTransform(), list);
        record->close();
        return;
    }
    if (const QvDbEntity* entity = QvDbEntity::cast(object)) {
        EntityData entry;
        entry.entityId = entity->objectId();
        if (entry.entityId.isNull())
            entry.entity = entity;
        list.append(entry);
    }
}

QvDb::Planarity ZEFTDBUserObjData::checkEntitiesPlanarity(const EntityDataList& list,
                                                          QvGePlane& plane) {
    if (list.isEmpty())
        return QvDb::kNonPlanar;
    enum class State { kNone, kPlanar, kLinear } state = State::kNone;
    QvGePlane P;
    QvGeLine3d L;
    const QvGeTol& tol = QvGeContext::gTol;
    for (const EntityData& entry : list) {
        const EntryEntity holder(entry);
        const QvDbEntity* entity = holder.get();
        if (entity == nullptr)
            continue;
        QvGePlane entityPlane;
        QvDb::Planarity kind = QvDb::kNonPlanar;
        if (entity->isPlanar()) {
            if (entity->getPlane(entityPlane, kind) != Vstr::eOk)
                continue;
        }
        if (kind == QvDb::kNonPlanar)
            return QvDb::kNonPlanar;
        entityPlane.transformBy(entry.transform);
        if (kind == QvDb::kPlanar) {
            if (state == State::kNone) {
                P = entityPlane;
                state = State::kPlanar;
            } else if (state == State::kPlanar) {
                if (!entityPlane.isCoplanarTo(P)) {
                    entityPlane.reverseNormal();
                    if (!entityPlane.isCoplanarTo(P))
                        return QvDb::kNonPlanar;
                }
            } else {
                if (!L.isOn(entityPlane))
                    return QvDb::kNonPlanar;
                P = entityPlane;
                state = State::kPlanar;
            }
            continue;
        }
        // Linear.
        const QvDbCurve* curve = QvDbCurve::cast(entity);
        if (curve == nullptr)
            return QvDb::kNonPlanar;
        QvGePoint3d start, end;
        if (curve->getStartPoint(start) != Vstr::eOk || curve->getEndPoint(end) != Vstr::eOk)
            continue;
        start.transformBy(entry.transform);
        end.transformBy(entry.transform);
        if ((end - start).isZeroLength())
            continue;
        const QvGeLine3d line(start, end - start);
        if (state == State::kNone) {
            L = line;
            P = entityPlane;
            state = State::kLinear;
        } else if (state == State::kPlanar) {
            if (!line.isOn(P))
                return QvDb::kNonPlanar;
        } else if (!line.isColinearTo(L)) {
            const QvGeVector3d a = L.direction();
            const QvGeVector3d offset = line.pointOnLine() - L.pointOnLine();
            QvGeVector3d normal = a.crossProduct(line.direction());
            if (normal.isZeroLength(tol))
                normal = a.crossProduct(offset);  // parallel lines: the plane through both
            else if (std::abs(offset.dotProduct(normal.normal())) > tol.equalPoint())
                return QvDb::kNonPlanar;  // skew
            P = QvGePlane(L.pointOnLine(), normal);
            state = State::kPlanar;
        }
    }
    plane = P;
    switch (state) {
        case State::kPlanar:
            return QvDb::kPlanar;
        case State::kLinear:
            return QvDb::kLinear;
        default:
            return QvDb::kNonPlanar;
    }
}
