// The drawing representor: view type and transformation, scale, extents, filing and the
// viewport drawing scaled about the OCS origin.

#include "groupkernel/dwgrepresentor.h"

#include <modeler/ovkmodeler.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gi.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dataobject.h"

QVRX_NO_CONS_DEFINE_MEMBERS(ZeFTDwgRepresentor, ZeFTRepresentor)

ZeFTDwgRepresentor::ZeFTDwgRepresentor() = default;
ZeFTDwgRepresentor::ZeFTDwgRepresentor(const ZeFTDwgRepresentor& other)
    : ZeFTRepresentor(other), ZeFTViewTypes() {
    *this = other;
}

ZeFTDwgRepresentor& ZeFTDwgRepresentor::operator=(const ZeFTDwgRepresentor& other) {
    if (this != &other) {
        ZeFTRepresentor::operator=(other);
        m_viewType = other.m_viewType;
        m_transformation = other.m_transformation;
        m_viewportId = other.m_viewportId;
        m_min = other.m_min;
        m_max = other.m_max;
        m_sectionLine = other.m_sectionLine;
        m_sectionLength = other.m_sectionLength;
        m_scale = other.m_scale;
    }
    return *this;
}

ZeFTDwgRepresentor::~ZeFTDwgRepresentor() = default;

ZeFTDwgRepresentor::TViewType ZeFTDwgRepresentor::GetViewType() const {
    assertReadEnabled();
    return m_viewType;
}

void ZeFTDwgRepresentor::SetViewType(TViewType type) {
    assertWriteEnabled(false, true);
    // Without a bound data object the requested type is drawn as it is.
    ZeFTDataObject* object = GetDO();
    const TViewType drawn = object != nullptr ? object->TreatViewType(type) : type;
    if (drawn >= kNoView && drawn <= kDimetricView) {
        m_transformation = ViewMatrix(drawn);
    }
    m_viewType = type;
}

const QvGeMatrix3d& ZeFTDwgRepresentor::GetTransformation() const {
    assertReadEnabled();
    return m_transformation;
}

ZeFTDwgRepresentor::TViewType ZeFTDwgRepresentor::Classify(const QvGeMatrix3d& m) {
    const QvGeVector3d z(m(0, 2), m(1, 2), m(2, 2));
    for (int type = kFrontView; type <= kDimetricView; ++type) {
        const QvGeMatrix3d& table = ViewMatrix(type);
        if (z.isCodirectionalTo(QvGeVector3d(table(0, 2), table(1, 2), table(2, 2)))) {
            return static_cast<TViewType>(type);
        }
    }
    return kNoView;
}

void ZeFTDwgRepresentor::SetTransformation(const QvGeMatrix3d& m) {
    assertWriteEnabled(false, true);
    m_transformation = m;
    if (m_viewType != kExplicitView) {
        m_viewType = Classify(m);
    }
}

void ZeFTDwgRepresentor::SetViewDirection(const QvGeVector3d& d) {
    const QvGePoint3d o = GetOrigin();
    const OvkModeler::Plane plane(OvkModeler::Point3d(o.x, o.y, o.z),
                                  OvkModeler::Vector3d(d.x, d.y, d.z));
    const OvkModeler::Transf3d projection =
        OvkModeler::Transf3d::projectOn(plane, OvkModeler::Vector3d(d.x, d.y, d.z));
    QvGeMatrix3d m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m(static_cast<unsigned>(r), static_cast<unsigned>(c)) = projection(r, c);
        }
    }
    SetTransformation(m);
}

double ZeFTDwgRepresentor::GetScaleFactor() const {
    assertReadEnabled();
    return m_scale;
}

void ZeFTDwgRepresentor::SetScaleFactor(double s) {
    if (s != m_scale) {
        assertWriteEnabled();
        m_scale = s;
    }
}

const QvGePolyline2d& ZeFTDwgRepresentor::GetSectionLine() const {
    assertReadEnabled();
    return m_sectionLine;
}

void ZeFTDwgRepresentor::SetSectionLine(const QvGePolyline2d& line) {
    assertWriteEnabled();
    m_sectionLine = line;
}

double ZeFTDwgRepresentor::GetSectionLength() const {
    assertReadEnabled();
    return m_sectionLength;
}

void ZeFTDwgRepresentor::SetSectionLength(double length) {
    assertWriteEnabled();
    m_sectionLength = length;
}

QvDbObjectId ZeFTDwgRepresentor::GetViewPortId() const {
    assertReadEnabled();
    return m_viewportId;
}

void ZeFTDwgRepresentor::SetViewPortId(const QvDbObjectId& id) {
    if (id != m_viewportId) {
        assertWriteEnabled();
        m_viewportId = id;
    }
}

void ZeFTDwgRepresentor::GetGeomExtents(QvDbExtents& ext) const {
    ext.set(QvGePoint3d(m_min.x, m_min.y, 0.0), QvGePoint3d(m_max.x, m_max.y, 0.0));
}

bool ZeFTDwgRepresentor::PostToDb(QvDbDatabase* db) {
    if (db == nullptr) {
        return false;
    }
    QvDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, QvDb::kForRead) != Vstr::eOk) {
        return false;
    }
    // A representor carries the drawing's layer and styles from the start: reading gives an
    // entity without a layer the defaults, and a save must read back unchanged.
    if (!layerId().isValid()) {
        setDatabaseDefaults(db);
    }
    QvDbBlockTableRecord* record = nullptr;
    if (table->getAt(QVDB_MODEL_SPACE, record, QvDb::kForWrite) == Vstr::eOk) {
        if (record->appendQvDbEntity(this) == Vstr::eOk) {
            close();
        }
        record->close();
    }
    table->close();
    return objectId().isValid();
}

void ZeFTDwgRepresentor::BeginDraw(QvGiViewportDraw* draw) {
    const QvGeMatrix3d& ocs = GetConstOCS();
    draw->geometry().pushModelTransform(
        QvGeMatrix3d::scaling(m_scale, QvGePoint3d(ocs(0, 3), ocs(1, 3), ocs(2, 3))));
}

void ZeFTDwgRepresentor::EndDraw(QvGiViewportDraw* draw) {
    draw->geometry().popModelTransform();
}

Vstr::ErrorStatus ZeFTDwgRepresentor::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTRepresentor::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    filer->writeDouble(m_scale);
    static_cast<void>(ZeFTRootUtils::DwgOutMatrix(filer, m_transformation));
    filer->writeUInt32(static_cast<Qv::UInt32>(m_viewType));
    filer->writeDouble(m_sectionLength);
    filer->writeHardPointerId(QvDbHardPointerId(m_viewportId));
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTDwgRepresentor::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTRepresentor::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    if (version == 0) {
        return filer->filerStatus();
    }
    double scale = 1.0;
    QvGeMatrix3d transformation;
    Qv::UInt32 viewType = 0;
    double sectionLength = 0.0;
    QvDbHardPointerId viewport;
    filer->readDouble(&scale);
    if (const Vstr::ErrorStatus es = ZeFTRootUtils::DwgInMatrix(filer, transformation);
        es != Vstr::eOk) {
        return es;
    }
    filer->readUInt32(&viewType);
    filer->readDouble(&sectionLength);
    if (filer->readHardPointerId(&viewport) == Vstr::eUnknownHandle) {
        filer->resetFilerStatus();
    }
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    m_scale = scale;
    m_transformation = transformation;
    m_viewType = static_cast<TViewType>(static_cast<int>(viewType));
    m_sectionLength = sectionLength;
    m_viewportId = viewport;
    return filer->filerStatus();
}
