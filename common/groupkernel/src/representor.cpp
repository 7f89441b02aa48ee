// The representor base: coordinate system, link to the data object, open/close/erase protocol,
// filing, cloning, drawing helpers, attributes and listing.

#include "groupkernel/representor.h"

#include <cmath>
#include <set>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbundo.h>
#include <qvhost/gearc3d.h>
#include <qvhost/geintrvl.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gi.h>
#include <qvhost/qvut.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dataobject.h"
#include "groupkernel/dokeeper.h"
#include "kernelservices.h"

QVRX_NO_CONS_DEFINE_MEMBERS(ZeFTRepresentor, ZeFTDbEntity)

namespace {

const QvGeVector3d kWorldX(1.0, 0.0, 0.0);
const QvGeVector3d kWorldY(0.0, 1.0, 0.0);
const QvGeVector3d kWorldZ(0.0, 0.0, 1.0);

// The side of reference that axis takes: c or -c, scaled to length s.
QvGeVector3d Squared(const QvGeVector3d& c, const QvGeVector3d& axis, double s) {
    const QvGeVector3d side = axis.dotProduct(c) > 0.0 ? c : -c;
    return side.normal() * s;
}

}  // namespace

ZeFTRepresentor::ZeFTRepresentor() = default;

ZeFTRepresentor::ZeFTRepresentor(const ZeFTRepresentor& other)
    : ZeFTDbEntity(), KdIAttribute(other), KdIData(other) {
    *this = other;
}

ZeFTRepresentor& ZeFTRepresentor::operator=(const ZeFTRepresentor& other) {
    if (this != &other) {
        m_closing = other.m_closing;
        m_erasing = other.m_erasing;
        m_needUpdate = other.m_needUpdate;
        m_attrRow = other.m_attrRow;
        m_doId = other.m_doId;
        m_ocs = other.m_ocs;
        m_do = other.m_do;
        m_clonedForDragging = other.m_clonedForDragging;
        m_ocsModified = other.m_ocsModified;
    }
    return *this;
}

ZeFTRepresentor::~ZeFTRepresentor() {
    if (m_ownsDO && database() == nullptr) {
        delete m_do;
    }
}

// --- Data-object link ----------------------------------------------------------------------------

ZeFTDataObject* ZeFTRepresentor::GetDO() const {
    // A data object that did not open while this was read binds on first use.
    if (m_do == nullptr && m_doId.isValid()) {
        ZeFTDataObject* object = nullptr;
        if (qvdbOpenObject(object, m_doId, QvDb::kForRead, true) == Vstr::eOk) {
            object->close();
            m_do = object;
        }
    }
    return m_do;
}

ZeFTDataObject* ZeFTRepresentor::GetDO(QvDb::OpenMode mode) const {
    ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return nullptr;
    }
    if (object->database() == nullptr) {
        return object;
    }
    ZeFTDataObject* opened = nullptr;
    if (qvdbOpenObject(opened, object->objectId(), mode, true) != Vstr::eOk) {
        return nullptr;
    }
    return opened;
}

QvDbObjectId ZeFTRepresentor::getDOId() const {
    assertReadEnabled();
    if (!m_doId.isNull()) {
        return m_doId;
    }
    return m_do != nullptr ? m_do->objectId() : QvDbObjectId::kNull;
}

ZeFTDataObject* ZeFTRepresentor::CreateDO() const {
    const QvRxClass* cls = GetDOType();
    QvRxObject* made = cls != nullptr ? cls->create() : nullptr;
    ZeFTDataObject* object = ZeFTDataObject::cast(made);
    if (object == nullptr) {
        delete made;
    }
    return object;
}

void ZeFTRepresentor::Close() {
    static_cast<void>(close());
}

// --- Coordinate system ---------------------------------------------------------------------------

void ZeFTRepresentor::getEcs(QvGeMatrix3d& ecs) const {
    assertReadEnabled();
    ecs = m_ocs;
}

QvGePoint3d ZeFTRepresentor::GetOrigin() const {
    assertReadEnabled();
    return QvGePoint3d(m_ocs(0, 3), m_ocs(1, 3), m_ocs(2, 3));
}

QvGeVector3d ZeFTRepresentor::GetDirection() const {
    assertReadEnabled();
    return QvGeVector3d(m_ocs(0, 0), m_ocs(1, 0), m_ocs(2, 0));
}

QvGeVector3d ZeFTRepresentor::GetNormal() const {
    assertReadEnabled();
    return QvGeVector3d(m_ocs(0, 2), m_ocs(1, 2), m_ocs(2, 2));
}

void ZeFTRepresentor::SetOrigin(const QvGePoint3d& origin) {
    assertWriteEnabled();
    m_ocs(0, 3) = origin.x;
    m_ocs(1, 3) = origin.y;
    m_ocs(2, 3) = origin.z;
    m_ocsModified = true;
}

void ZeFTRepresentor::SetOCS(const QvGeMatrix3d& m) {
    assertWriteEnabled();
    m_ocs = m;
    makeUniform(m_ocs, QvGeContext::gTol);
    m_ocsModified = true;
}

void ZeFTRepresentor::SetOCS(const QvGePoint3d& origin, const QvGeVector3d& x,
                             const QvGeVector3d& y, const QvGeVector3d& z) {
    assertWriteEnabled();
    m_ocs.setCoordSystem(origin, x.normal(), y.normal(), z.normal());
    makeUniform(m_ocs, QvGeContext::gTol);
    m_ocsModified = true;
}

void ZeFTRepresentor::SetDirection(const QvGeVector3d& d) {
    assertWriteEnabled();
    QvGeMatrix3d m = m_ocs;
    QvGePoint3d o;
    QvGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    QvGeVector3d p = d.orthoProject(z);
    if (!p.isZeroLength() && !x.isZeroLength()) {
        m.preMultBy(QvGeMatrix3d::rotation(x.angleTo(p, z), z));
    }
    m.getCoordSystem(o, x, y, z);
    p = d.orthoProject(y);
    if (!p.isZeroLength() && !x.isZeroLength()) {
        m.preMultBy(QvGeMatrix3d::rotation(x.angleTo(p, y), y));
    }
    m.getCoordSystem(o, x, y, z);
    m_ocs.setCoordSystem(QvGePoint3d(m_ocs(0, 3), m_ocs(1, 3), m_ocs(2, 3)), x, y, z);
    makeUniform(m_ocs, QvGeContext::gTol);
    m_ocsModified = true;
}

void ZeFTRepresentor::SetNormal(const QvGeVector3d& n) {
    assertWriteEnabled();
    const QvGePoint3d origin(m_ocs(0, 3), m_ocs(1, 3), m_ocs(2, 3));
    m_ocs.setToIdentity();
    if (!n.isZeroLength()) {
        m_ocs.preMultBy(kWorldZ.rotateTo(n));
    }
    SetOrigin(origin);
}

void ZeFTRepresentor::SetOrientation(const QvGePoint3d& origin, const QvGeVector3d& d,
                                     const QvGeVector3d& n) {
    QvGeVector3d x = d.isParallelTo(n) ? n.perpVector() : d.orthoProject(n);
    const QvGeVector3d y = n.crossProduct(x);
    SetOCS(origin, x, y, n);
}

void ZeFTRepresentor::SetUCSOrientation(const QvGePoint3d& origin, const QvGeVector3d& d) {
    const QvGeMatrix3d ucs = ZeFTKernel::CurrentUCS();
    SetOrientation(origin, d, QvGeVector3d(ucs(0, 2), ucs(1, 2), ucs(2, 2)));
}

void ZeFTRepresentor::SetUCSDirection(const QvGePoint3d& origin, const QvGeVector3d& d) {
    const QvGeMatrix3d ucs = ZeFTKernel::CurrentUCS();
    const QvGeVector3d yu(ucs(0, 1), ucs(1, 1), ucs(2, 1));
    const QvGeVector3d zu(ucs(0, 2), ucs(1, 2), ucs(2, 2));
    const QvGeTol tol(1e-6, 1e-6);
    const QvGeVector3d a = d.isParallelTo(zu, tol) ? d.crossProduct(yu) : d.crossProduct(zu);
    const QvGeVector3d b = a.crossProduct(d);
    SetOCS(origin, d, -a, b);
}

QvGePoint3d ZeFTRepresentor::Ocs2Wcs(const QvGePoint3d& p) const {
    return m_ocs * p;
}
QvGeVector3d ZeFTRepresentor::Ocs2Wcs(const QvGeVector3d& v) const {
    return m_ocs * v;
}
QvGePoint3d ZeFTRepresentor::Wcs2Ocs(const QvGePoint3d& p) const {
    return m_ocs.inverse() * p;
}
QvGeVector3d ZeFTRepresentor::Wcs2Ocs(const QvGeVector3d& v) const {
    return m_ocs.inverse() * v;
}

bool ZeFTRepresentor::makeUniform(const QvGeTol& tol) {
    const bool changed = makeUniform(m_ocs, tol);
    if (changed) {
        m_ocsModified = true;
    }
    return changed;
}

bool ZeFTRepresentor::makeUniform(QvGeMatrix3d& m, const QvGeTol& tol) {
    bool finite = true;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            finite = finite && std::isfinite(m(r, c));
        }
    }
    if (!finite) {
        // Nothing that is not a number reaches the frame: the world at the origin.
        m.setToIdentity();
        return true;
    }
    if (m.isUniScaledOrtho(tol)) {
        return false;
    }
    const bool scaledOrtho = m.isScaledOrtho(tol);
    QvGePoint3d o;
    QvGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol)) {
        x = kWorldX;
        y = kWorldY;
        z = kWorldZ;
    }
    const double lx = x.length();
    const double ly = y.length();
    const double lz = z.length();
    double s = std::fabs(ly - 1.0) <= std::fabs(lx - 1.0) ? ly : lx;
    if (std::fabs(lz - 1.0) <= std::fabs(s - 1.0)) {
        s = lz;
    }
    x *= s / lx;
    y *= s / ly;
    z *= s / lz;
    if (!scaledOrtho) {
        QvGeVector3d c = z.crossProduct(x);
        if (!c.isParallelTo(y, tol)) {
            y = Squared(c, y, s);
        }
        c = x.crossProduct(y);
        if (!c.isParallelTo(z, tol)) {
            z = Squared(c, z, s);
        }
        c = y.crossProduct(z);
        if (!c.isParallelTo(x, tol)) {
            x = Squared(c, x, s);
        }
    }
    m.setCoordSystem(o, x, y, z);
    return true;
}

bool ZeFTRepresentor::isRightHanded(const QvGeMatrix3d& m) {
    QvGePoint3d o;
    QvGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    return z.crossProduct(x).dotProduct(y) >= 0.0;
}

Vstr::ErrorStatus ZeFTRepresentor::transformBy(const QvGeMatrix3d& m) {
    assertWriteEnabled();
    m_ocs.preMultBy(m);
    makeUniform(m_ocs, QvGeContext::gTol);
    m_ocsModified = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTRepresentor::getGripPoints(QvGePoint3dArray& points, QvDbIntArray&,
                                                 QvDbIntArray&) const {
    assertReadEnabled();
    points.append(QvGePoint3d(m_ocs(0, 3), m_ocs(1, 3), m_ocs(2, 3)));
    return Vstr::eOk;
}

bool ZeFTRepresentor::cloneMeForDragging() {
    m_clonedForDragging = true;
    return true;
}

// --- Drawing -------------------------------------------------------------------------------------

bool ZeFTRepresentor::worldDraw(QvGiWorldDraw* draw) {
    assertReadEnabled();
    BeginDraw(draw);
    EndDraw(draw);
    return true;
}

void ZeFTRepresentor::BeginDraw(QvGiWorldDraw* draw) {
    draw->geometry().pushModelTransform(m_ocs);
}
void ZeFTRepresentor::EndDraw(QvGiWorldDraw* draw) {
    draw->geometry().popModelTransform();
}
void ZeFTRepresentor::BeginDraw(QvGiViewportDraw* draw) {
    draw->geometry().pushModelTransform(m_ocs);
}
void ZeFTRepresentor::EndDraw(QvGiViewportDraw* draw) {
    draw->geometry().popModelTransform();
}

void ZeFTRepresentor::DrawExtentsBox(QvGiWorldDraw* draw, Qv::UInt16 colour) const {
    const ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return;
    }
    QvDbExtents ext;
    object->GetGeomExtents(ext);
    const QvGePoint3d a = ext.minPoint();
    const QvGePoint3d b = ext.maxPoint();
    QvGiSubEntityTraits& traits = draw->subEntityTraits();
    const Qv::UInt16 previous = traits.color();
    traits.setColor(colour);
    for (const double z : {a.z, b.z}) {
        const QvGePoint3d ring[5] = {
            {a.x, a.y, z}, {b.x, a.y, z}, {b.x, b.y, z}, {a.x, b.y, z}, {a.x, a.y, z}};
        draw->geometry().polyline(5, ring);
    }
    const double corners[4][2] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    for (const auto& c : corners) {
        const QvGePoint3d edge[2] = {{c[0], c[1], a.z}, {c[0], c[1], b.z}};
        draw->geometry().polyline(2, edge);
    }
    traits.setColor(previous);
}

void ZeFTRepresentor::DrawOCS(QvGiWorldDraw* draw) const {
    const ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return;
    }
    QvDbExtents ext;
    object->GetGeomExtents(ext);
    const QvGePoint3d a = ext.minPoint();
    const QvGePoint3d b = ext.maxPoint();
    const auto axisLength = [](double lo, double hi) {
        return std::max(std::fabs(hi), 0.1 * (hi - lo));
    };
    QvGiSubEntityTraits& traits = draw->subEntityTraits();
    const Qv::UInt16 previous = traits.color();
    const QvGePoint3d origin(0.0, 0.0, 0.0);
    const struct {
        QvGeVector3d axis;
        double length;
        Qv::UInt16 colour;
    } axes[3] = {{kWorldX, axisLength(a.x, b.x), 1},
                 {kWorldY, axisLength(a.y, b.y), 3},
                 {kWorldZ, axisLength(a.z, b.z), 5}};
    for (const auto& axis : axes) {
        traits.setColor(axis.colour);
        const QvGePoint3d line[2] = {origin, origin + axis.axis * axis.length};
        draw->geometry().polyline(2, line);
    }
    traits.setColor(previous);
}

void ZeFTRepresentor::DrawPolyline(const QvDbPolyline& polyline, QvGiCommonDraw* draw) const {
    const unsigned count = polyline.numVerts();
    if (count < 2) {
        return;
    }
    QvGiGeometry* geometry = draw->rawGeometry();
    for (unsigned i = 0; i < count; ++i) {
        switch (polyline.segType(i)) {
            case QvDbPolyline::kLine: {
                QvGeLineSeg3d seg;
                if (polyline.getLineSegAt(i, seg) == Vstr::eOk) {
                    const QvGePoint3d points[2] = {seg.startPoint(), seg.endPoint()};
                    geometry->polyline(2, points);
                }
                break;
            }
            case QvDbPolyline::kArc: {
                QvGeCircArc3d arc;
                if (polyline.getArcSegAt(i, arc) == Vstr::eOk) {
                    QvGeInterval interval;
                    arc.getInterval(interval);
                    const double mid = interval.lowerBound() + interval.length() / 2.0;
                    geometry->circularArc(arc.startPoint(), arc.evalPoint(mid), arc.endPoint());
                }
                break;
            }
            default:
                break;
        }
    }
}

void ZeFTRepresentor::list() const {
    assertReadEnabled();
    wchar_t handle[17] = {};
    objectId().handle().getIntoAsciiBuffer(handle, 17);
    qvutPrintf(L"\nRepresentor - %s, 0x%p, ID %d, Handle 0x%s\n", isA()->name(),
               static_cast<const void*>(this), objectId().asOldId(), handle);
    if (ownerId() != blockId()) {
        QvDbObject* block = nullptr;
        if (qvdbOpenQvDbObject(block, blockId(), QvDb::kForRead) == Vstr::eOk) {
            std::wstring name;
            if (const QvDbBlockTableRecord* record = QvDbBlockTableRecord::cast(block);
                record != nullptr && record->getName(name) == Vstr::eOk) {
                qvutPrintf(L"  Block: %s\n", name.c_str());
            }
            block->close();
        }
    }
    const ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return;
    }
    wchar_t doHandle[17] = {};
    object->objectId().handle().getIntoAsciiBuffer(doHandle, 17);
    qvutPrintf(L"  DataObject - %s, 0x%p, ID %d, Handle 0x%s\n", object->isA()->name(),
               static_cast<const void*>(object), object->objectId().asOldId(), doHandle);
    qvutPrintf(L"  Number of representors: %d\n", object->GetRepCount());
    const QvDbObjectId ownerOfDO = object->ownerId();
    QvDbObject* owner = nullptr;
    const wchar_t* ownerClass = L"NULL";
    const void* ownerAddress = nullptr;
    if (qvdbOpenQvDbObject(owner, ownerOfDO, QvDb::kForRead) == Vstr::eOk) {
        ownerClass = owner->isA()->name();
        ownerAddress = owner;
        owner->close();
    }
    wchar_t ownerHandle[17] = {};
    ownerOfDO.handle().getIntoAsciiBuffer(ownerHandle, 17);
    qvutPrintf(L"  Owner: %s, 0x%p, ID %d, Handle 0x%s\n", ownerClass, ownerAddress,
               ownerOfDO.asOldId(), ownerHandle);
}

// --- Database protocol ---------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTRepresentor::subOpen(QvDb::OpenMode mode) {
    return ZeFTDbEntity::subOpen(mode);
}

Vstr::ErrorStatus ZeFTRepresentor::subClose() {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbEntity::subClose(); es != Vstr::eOk) {
        return es;
    }
    const bool ocsModified = m_ocsModified;
    m_ocsModified = false;
    if (!ocsModified || !isModified() || m_closing || !isReallyClosing() || !m_needUpdate) {
        return Vstr::eOk;
    }
    ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return Vstr::eOk;
    }
    m_closing = true;
    if (!isEraseStatusToggled() && !qvdbIsUndoRunning() && !object->isModified() &&
        !object->isEraseStatusToggled() && !object->isErasing() && !object->isClosing()) {
        object->Modified();
    }
    m_closing = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTRepresentor::subErase(bool erasing) {
    assertReadEnabled();
    if (!ZeFTKernel::StateServiceRegistered()) {
        return Vstr::eNotApplicable;
    }
    ZeFTDataObject* object = GetDO();
    if (erasing && !m_erasing && object != nullptr && !object->isErasing() &&
        !ZeFTKernel::InquiryOnRemovePosition(object)) {
        return Vstr::eNotApplicable;
    }
    m_erasing = true;
    const Vstr::ErrorStatus es = ZeFTDbEntity::subErase(erasing);
    if (es != Vstr::eOk || !erasing) {
        m_erasing = false;
        return es;
    }
    if (object != nullptr && !object->isErasing()) {
        // The data object goes with its last live representor.
        int others = 0;
        for (const QvDbObjectId& id : object->m_repIds) {
            if (id.isValid() && !id.isErased() && id != objectId()) {
                ++others;
            }
        }
        if (others == 0 && object->objectId().isValid()) {
            ZeFTRootUtils::UpgradeOpen write(object);
            if (write.succeeded() && object->isWriteEnabled()) {
                static_cast<void>(object->erase(true));
            }
        }
    }
    m_erasing = false;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTRepresentor::eraseAlone(bool erasing) {
    ZeFTDataObject* object = GetDO();
    if (object == nullptr) {
        return Vstr::eNotInDatabase;
    }
    ZeFTRootUtils::UpgradeOpen write(object);
    if (!write.succeeded()) {
        return Vstr::eNotInDatabase;
    }
    static_cast<void>(object->erase(erasing));
    return Vstr::eOk;
}

void ZeFTRepresentor::AfterPostToDb(QvDbDatabase*) {
    if (ZeFTDataObject* object = GetDO(); object != nullptr) {
        static_cast<void>(object->AppendRepresentor(this));
    }
}

// --- Filing --------------------------------------------------------------------------------------

Vstr::ErrorStatus ZeFTRepresentor::dwgOutFields(QvDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbEntity::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeUInt16(kClassVersion);
    QvDbObjectId id = m_doId;
    if (!id.isValid()) {
        id = m_do != nullptr ? m_do->objectId() : QvDbObjectId::kNull;
    }
    filer->writeHardPointerId(QvDbHardPointerId(id));
    return ZeFTRootUtils::DwgOutMatrix(filer, m_ocs);
}

Vstr::ErrorStatus ZeFTRepresentor::dwgInFields(QvDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = ZeFTDbEntity::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    if (!layerId().isValid()) {
        setDatabaseDefaults(database());
    }
    Qv::UInt16 version = 0;
    if (filer->readUInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > kClassVersion) {
        return Vstr::eMakeMeProxy;
    }
    if (version == 1) {
        QvDbHardPointerId id;
        if (filer->readHardPointerId(&id) == Vstr::eUnknownHandle) {
            filer->resetFilerStatus();
        }
        if (filer->filerStatus() != Vstr::eOk) {
            return filer->filerStatus();
        }
        m_doId = id;
        const QvDb::FilerType type = filer->filerType();
        if (type != QvDb::kDeepCloneFiler && type != QvDb::kWblockCloneFiler &&
            type != QvDb::kIdXlateFiler) {
            if (m_do != nullptr) {
                m_doId = m_do->objectId();
            } else {
                // A data object that does not open now (kept as a proxy, say) keeps its id:
                // the link binds on use and the next save keeps it.
                ZeFTDataObject* object = nullptr;
                if (qvdbOpenObject(object, m_doId, QvDb::kForRead, true) == Vstr::eOk) {
                    m_do = object;
                    object->close();
                }
            }
        }
        QvGeMatrix3d m;
        if (const Vstr::ErrorStatus es = ZeFTRootUtils::DwgInMatrix(filer, m); es != Vstr::eOk) {
            return es;
        }
        m_ocs = m;
        makeUniform(m_ocs, QvGeContext::gTol);
        m_ocsModified = true;
    }
    return filer->filerStatus();
}

// --- Cloning -------------------------------------------------------------------------------------

QvRxObject* ZeFTRepresentor::clone() const {
    QvRxObject* made = ZeFTDbEntity::clone();
    ZeFTRepresentor* copy = ZeFTRepresentor::cast(made);
    if (copy == nullptr) {
        delete made;
        return nullptr;
    }
    ZeFTDataObject* object = GetDO();
    if (m_clonedForDragging && object != nullptr) {
        // The drag clone draws its own copy of the data object, which dies with it.
        ZeFTDataObject* readable = object;
        const bool opened =
            object->database() != nullptr && !object->isReadEnabled() &&
            qvdbOpenObject(readable, object->objectId(), QvDb::kForRead, true) == Vstr::eOk;
        ZeFTDataObject* privateCopy = readable->isReadEnabled() || readable->database() == nullptr
                                          ? ZeFTDataObject::cast(readable->clone())
                                          : nullptr;
        if (opened) {
            readable->close();
        }
        if (privateCopy != nullptr) {
            privateCopy->SetActual(false);
            privateCopy->setCopyFrom(false);
            privateCopy->SetIsClonedForDragging(true);
        }
        copy->m_do = privateCopy;
        copy->m_ownsDO = privateCopy != nullptr;
        copy->m_clonedForDragging = true;
    }
    return copy;
}

Vstr::ErrorStatus ZeFTRepresentor::copyFrom(const QvRxObject* other) {
    m_ocsModified = true;
    return ZeFTDbEntity::copyFrom(other);
}

Vstr::ErrorStatus ZeFTRepresentor::deepClone(QvDbObject* owner, QvDbObject*& clonedObject,
                                             QvDbIdMapping& idMap, bool isPrimary) const {
    clonedObject = nullptr;
    const QvDb::DeepCloneType context = idMap.deepCloneContext();
    QvDbDatabase* dest = idMap.destDb();
    const QvDbObjectId doId =
        !m_doId.isNull() ? m_doId : (m_do != nullptr ? m_do->objectId() : QvDbObjectId::kNull);
    ZeFTDataObject* source = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenObject(source, doId, QvDb::kForRead);
        es != Vstr::eOk) {
        return es == Vstr::eOk ? Vstr::eNotApplicable : es;
    }
    ZeFTDOKeeper* keeper = ZeFTDOKeeper::GetKeeper(source->isA(), QvDb::kForWrite,
                                                   dest != nullptr ? dest : database(), nullptr);
    if (keeper == nullptr) {
        source->close();
        return Vstr::eNotApplicable;
    }
    ZeFTDataObject* doClone = nullptr;
    if (context == QvDb::kDcCopy) {
        source->disableUndoRecording(true);
        doClone = ZeFTDataObject::cast(source->clone());
        source->disableUndoRecording(false);
    } else {
        QvDbObject* made = nullptr;
        static_cast<void>(source->deepClone(keeper, made, idMap, false));
        doClone = ZeFTDataObject::cast(made);
    }
    const QvDbObjectId sourcePosition = source->GetPositionId();
    source->close();
    QvDbObjectId doCloneId;
    if (doClone != nullptr) {
        if (context == QvDb::kDcCopy || context == QvDb::kDcExplode) {
            if (!keeper->AddDO(doClone) && doClone->database() == nullptr) {
                delete doClone;
                doClone = nullptr;
            }
        }
    }
    if (doClone != nullptr) {
        if (context == QvDb::kDcCopy) {
            doClone->UnbindRepresentors();
        }
        doClone->setCopyFrom(true);
        doCloneId = doClone->objectId();
        doClone->close();
        idMap.assign(QvDbIdPair(doId, doCloneId, true, false, true));
    }
    keeper->close();

    const Vstr::ErrorStatus es = ZeFTDbEntity::deepClone(owner, clonedObject, idMap, isPrimary);
    ZeFTRepresentor* repClone = ZeFTRepresentor::cast(clonedObject);
    if (es != Vstr::eOk || repClone == nullptr || doClone == nullptr) {
        return es;
    }
    if (context == QvDb::kDcInsert) {
        ZeFTRootUtils::UpgradeOpen write(doClone);
        if (write.succeeded()) {
            static_cast<void>(doClone->setOwnerId(repClone->objectId()));
        }
    }
    repClone->m_ocsModified = false;
    repClone->m_do = doClone;
    if (context == QvDb::kDcCopy) {
        repClone->m_doId = doCloneId;
        ZeFTDataObject* opened = nullptr;
        if (qvdbOpenObject(opened, doCloneId, QvDb::kForWrite) == Vstr::eOk) {
            opened->UnbindRepresentors();
            static_cast<void>(opened->AppendRepresentor(repClone));
            static_cast<void>(opened->SetActiveRepresentor(-1));
            opened->SetPositionId(sourcePosition);
            opened->setPositionToBeNotified(false);
            opened->setCopyFrom(true);
            opened->close();
            static_cast<void>(ZeFTKernel::AddPositionElement(sourcePosition, doCloneId));
        }
    }
    return es;
}

Vstr::ErrorStatus ZeFTRepresentor::wblockClone(QvRxObject* owner, QvDbObject*& clonedObject,
                                               QvDbIdMapping& idMap, bool isPrimary) const {
    clonedObject = nullptr;
    const QvDbObjectId doId =
        !m_doId.isNull() ? m_doId : (m_do != nullptr ? m_do->objectId() : QvDbObjectId::kNull);
    ZeFTDataObject* source = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenObject(source, doId, QvDb::kForRead);
        es != Vstr::eOk) {
        return es;
    }
    Vstr::ErrorStatus es = ZeFTDbEntity::wblockClone(owner, clonedObject, idMap, isPrimary);
    if (es != Vstr::eOk) {
        source->close();
        return es;
    }
    ZeFTDataObject* doClone = nullptr;
    QvDbIdPair known(doId, QvDbObjectId::kNull, false);
    if (!idMap.compute(known)) {
        ZeFTDOKeeper* keeper =
            ZeFTDOKeeper::GetKeeper(source->isA(), QvDb::kForWrite, idMap.destDb(), nullptr);
        if (keeper == nullptr) {
            source->close();
            return Vstr::eNotApplicable;
        }
        QvDbObject* made = nullptr;
        es = source->wblockClone(keeper, made, idMap, false);
        keeper->close();
        doClone = ZeFTDataObject::cast(made);
        if (doClone != nullptr) {
            idMap.assign(QvDbIdPair(doId, doClone->objectId(), true, false, true));
        }
    } else {
        QvDbObject* named = nullptr;
        if (qvdbOpenQvDbObject(named, known.value(), QvDb::kForRead, true) == Vstr::eOk) {
            named->close();
            doClone = ZeFTDataObject::cast(named);
        }
    }
    source->close();
    ZeFTRepresentor* repClone = ZeFTRepresentor::cast(clonedObject);
    if (repClone != nullptr && doClone != nullptr) {
        repClone->m_ocsModified = false;
        repClone->m_do = doClone;
        doClone->m_activeRep = repClone;
        doClone->setNeedUpdate(false);
    }
    return es;
}

// --- Attributes ----------------------------------------------------------------------------------

KdIAttribute* ZeFTRepresentor::GetAttribute(long attribute, int index) {
    if (attribute == kAttrDefine) {
        return this;
    }
    if (attribute == kAttrOcs) {
        m_attrRow = index;
        return this;
    }
    return nullptr;
}

bool ZeFTRepresentor::GetValue(long p, QvGeMatrix3d& v, int) {
    if (p != kParOcs) {
        return false;
    }
    v = m_ocs;
    return true;
}

bool ZeFTRepresentor::SetValue(long p, const QvGeMatrix3d& v, int) {
    if (p == kParOcs) {
        SetOCS(v);
        return true;
    }
    if (p == kParTransformBy) {
        return transformBy(v) == Vstr::eOk;
    }
    return false;
}

bool ZeFTRepresentor::GetValue(long p, QvGePoint3d& v, int) {
    switch (p) {
        case kParOrigin:
            v = GetOrigin();
            return true;
        case kParNormal:
            v = QvGePoint3d::kOrigin + GetNormal();
            return true;
        case kParDirection:
            v = QvGePoint3d::kOrigin + GetDirection();
            return true;
        default:
            return false;
    }
}

bool ZeFTRepresentor::SetValue(long p, const QvGePoint3d& v, int) {
    switch (p) {
        case kParOrigin:
            SetOrigin(v);
            return true;
        case kParNormal:
            SetNormal(v.asVector());
            return true;
        case kParDirection:
            SetDirection(v.asVector());
            return true;
        default:
            return false;
    }
}

bool ZeFTRepresentor::GetValue(long p, double& v, int i) {
    if (p != kParOcsValue || m_attrRow < 0 || m_attrRow > 3 || i < 0 || i > 3) {
        return false;
    }
    assertReadEnabled();
    v = m_ocs(static_cast<unsigned>(m_attrRow), static_cast<unsigned>(i));
    return true;
}

bool ZeFTRepresentor::SetValue(long p, double v, int i) {
    if (p != kParOcsValue || m_attrRow < 0 || m_attrRow > 3 || i < 0 || i > 3) {
        return false;
    }
    assertWriteEnabled();
    m_ocs(static_cast<unsigned>(m_attrRow), static_cast<unsigned>(i)) = v;
    m_ocsModified = true;
    return true;
}
