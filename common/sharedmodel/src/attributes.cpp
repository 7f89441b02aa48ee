#include "sharedmodel/attributes.h"

#include <qvhost/dbents.h>
#include <qvhost/dxffiler.h>
#include <qvhost/dxfgroup.h>
#include <qvhost/gearc3d.h>
#include <qvhost/gelinear3d.h>

#include <jobsettings/accessors.h>
#include <jobsettings/units.h>

#include <algorithm>
#include <cmath>

const Qv::Int32 ZeftAPoint3d::_version = 1;
const Qv::Int32 ZeftADouble::_version = 1;
const Qv::Int32 ZeftALong::_version = 1;
const Qv::Int32 ZeftAHardPointer::_version = 1;
const Qv::Int32 ZeftASoftPointer::_version = 1;
const Qv::Int32 ZeftADescPoint::_version = 1;
const Qv::Int32 ZeftAScale::_version = 1;

namespace {

constexpr int kVersionCode = 90;

Vstr::ErrorStatus nextGroup(QvDbDxfFiler* filer, QvDxfGroup& group) {
    if (QvDbDxfMemoryFiler* memory = QvDbDxfMemoryFiler::cast(filer))
        return memory->readGroup(group);
    return filer->setError(Vstr::eNotImplementedYet,
                           L"\nError: this DXF filer cannot be read group by group");
}

// One value group of a class: its code and, once read, the last group of that code.
struct Slot {
    int code;
    bool read = false;
    QvDxfGroup group{};
};

// The common DXF reader of the values: subclass marker, version, then the class's groups in any
// order (the last of a code wins) until a foreign group. Slots are filled only; the caller
// applies them when the result is eOk.
template <std::size_t N>
Vstr::ErrorStatus readValueGroups(QvDbDxfFiler* filer, const ZeftISerialization& value,
                                  Qv::Int32 classVersion, Slot (&slots)[N], bool& present) {
    present = false;
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (!filer->atSubclassData(value.GetDxfName()))
        return filer->filerStatus();
    present = true;
    QvDxfGroup g;
    Vstr::ErrorStatus es = nextGroup(filer, g);
    if (es != Vstr::eOk && es != Vstr::eEndOfObject)
        return es;
    if (es == Vstr::eEndOfObject || g.code != kVersionCode) {
        if (es == Vstr::eOk)
            (void)filer->pushBackItem();
        return filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d (version)",
                               kVersionCode);
    }
    if (static_cast<Qv::Int32>(g.integer) > classVersion)
        return Vstr::eMakeMeProxy;
    for (;;) {
        es = nextGroup(filer, g);
        if (es != Vstr::eOk)
            break;
        Slot* slot = std::find_if(std::begin(slots), std::end(slots),
                                  [&](const Slot& s) { return s.code == g.code; });
        if (slot == std::end(slots)) {
            (void)filer->pushBackItem();
            es = Vstr::eEndOfObject;
            break;
        }
        slot->read = true;
        slot->group = g;
    }
    if (es != Vstr::eEndOfObject)
        return Vstr::eDxfReadAborted;
    for (const Slot& s : slots) {
        if (!s.read)
            return filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", s.code);
    }
    return Vstr::eOk;
}

QvGePoint3d pointOf(const QvDxfGroup& g) {
    return {g.value[0], g.value[1], g.value[2]};
}

// The id of a 330/340 group; a handle the drawing does not hold reads as the null id, as the
// DWG readers do.
QvDbObjectId idOf(QvDbDxfFiler* filer, const QvDxfGroup& g) {
    QvDbObjectId id;
    if (QvDbDxfMemoryFiler* memory = QvDbDxfMemoryFiler::cast(filer))
        (void)memory->idOf(g, id);
    return id;
}

Vstr::ErrorStatus writeHead(QvDbDxfFiler* filer, const ZeftISerialization& value,
                            Qv::Int32 version) {
    (void)filer->writeItem(100, value.GetDxfName());
    return filer->writeItem(kVersionCode, version);
}

// Reads the 32-bit class version; true when the fields may follow.
bool readDwgVersion(QvDbDwgFiler* filer, Qv::Int32 classVersion, Vstr::ErrorStatus& es) {
    Qv::Int32 version = 0;
    es = filer->readInt32(&version);
    if (es != Vstr::eOk)
        return false;
    if (version > classVersion) {
        es = Vstr::eMakeMeProxy;
        return false;
    }
    return true;
}

// 1e-7 mm in the drawing's work units; 0 without the unit service.
double geometryTolerance() {
    KdISvUnits* units = ZeftUnitsService();
    double tol = 0.0;
    if (units == nullptr || !units->ConvertLength(L"mm", ZEFTGetWorkUnits(), 1e-7, tol))
        return 0.0;
    return tol;
}

}  // namespace

Vstr::ErrorStatus ZeftDxfInMember(QvDbDxfFiler* filer, ZeftISerialization& member) {
    const Vstr::ErrorStatus es = member.dxfInFields(filer);
    return es == Vstr::eEndOfObject ? Vstr::eOk : es;
}

Vstr::ErrorStatus ZeftBaseAttribute::transformBy(const QvGeMatrix3d&) {
    return Vstr::eOk;
}

// ---- ZeftAPoint3d

bool ZeftAPoint3d::GetValue(long P, QvGePoint3d& v, int) {
    if (P != ZEFT_PAR_POINT_POINT)
        return false;
    v = m_point;
    return true;
}

bool ZeftAPoint3d::SetValue(long P, const QvGePoint3d& v, int) {
    if (P != ZEFT_PAR_POINT_POINT)
        return false;
    m_point = v;
    return true;
}

Vstr::ErrorStatus ZeftAPoint3d::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, _version, es))
        return es;
    (void)filer->readPoint3d(&m_point);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAPoint3d::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(_version);
    (void)filer->writePoint3d(m_point);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAPoint3d::dxfInFields(QvDbDxfFiler* filer) {
    Slot slots[] = {{10}};
    bool present = false;
    const Vstr::ErrorStatus es = readValueGroups(filer, *this, _version, slots, present);
    if (es == Vstr::eOk && present)
        m_point = pointOf(slots[0].group);
    return es;
}

Vstr::ErrorStatus ZeftAPoint3d::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, *this, _version);
    (void)filer->writeItem(10, m_point);
    return filer->filerStatus();
}

// ---- ZeftADouble

bool ZeftADouble::GetValue(long P, double& v, int) {
    if (P != ZEFT_PAR_DOUBLE_DOUBLE)
        return false;
    v = m_value;
    return true;
}

bool ZeftADouble::SetValue(long P, double v, int) {
    if (P != ZEFT_PAR_DOUBLE_DOUBLE)
        return false;
    m_value = v;
    return true;
}

Vstr::ErrorStatus ZeftADouble::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, _version, es))
        return es;
    (void)filer->readDouble(&m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftADouble::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(_version);
    (void)filer->writeDouble(m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftADouble::dxfInFields(QvDbDxfFiler* filer) {
    Slot slots[] = {{40}};
    bool present = false;
    const Vstr::ErrorStatus es = readValueGroups(filer, *this, _version, slots, present);
    if (es == Vstr::eOk && present)
        m_value = slots[0].group.value[0];
    return es;
}

Vstr::ErrorStatus ZeftADouble::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, *this, _version);
    (void)filer->writeItem(40, m_value);
    return filer->filerStatus();
}

// ---- ZeftALong

bool ZeftALong::GetValue(long P, long& v, int) {
    if (P != ZEFT_PAR_LONG_LONG)
        return false;
    v = m_value;
    return true;
}

bool ZeftALong::SetValue(long P, long v, int) {
    if (P != ZEFT_PAR_LONG_LONG)
        return false;
    m_value = static_cast<Qv::Int32>(v);
    return true;
}

Vstr::ErrorStatus ZeftALong::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, _version, es))
        return es;
    (void)filer->readInt32(&m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftALong::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(_version);
    (void)filer->writeInt32(m_value);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftALong::dxfInFields(QvDbDxfFiler* filer) {
    // The value travels in a second 90 group, after the version.
    Slot slots[] = {{90}};
    bool present = false;
    const Vstr::ErrorStatus es = readValueGroups(filer, *this, _version, slots, present);
    if (es == Vstr::eOk && present)
        m_value = static_cast<Qv::Int32>(slots[0].group.integer);
    return es;
}

Vstr::ErrorStatus ZeftALong::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, *this, _version);
    (void)filer->writeItem(90, m_value);
    return filer->filerStatus();
}

// ---- pointers

namespace {

// The two pointer attributes differ only in the kind of id they file and its DXF group.
template <class IdT>
Vstr::ErrorStatus dwgInPointer(QvDbDwgFiler* filer, Qv::Int32 version, QvDbObjectId& target) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, version, es))
        return es;
    IdT id;
    (void)filer->readItem(&id);
    target = id;
    return filer->filerStatus();
}

template <class IdT>
Vstr::ErrorStatus dwgOutPointer(QvDbDwgFiler* filer, Qv::Int32 version, QvDbObjectId id) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(version);
    (void)filer->writeItem(IdT(id));
    return filer->filerStatus();
}

Vstr::ErrorStatus dxfInPointer(QvDbDxfFiler* filer, const ZeftISerialization& value,
                               Qv::Int32 version, int code, QvDbObjectId& target) {
    Slot slots[] = {{code}};
    bool present = false;
    const Vstr::ErrorStatus es = readValueGroups(filer, value, version, slots, present);
    if (es == Vstr::eOk && present)
        target = idOf(filer, slots[0].group);
    return es;
}

Vstr::ErrorStatus dxfOutPointer(QvDbDxfFiler* filer, const ZeftISerialization& value,
                                Qv::Int32 version, int code, QvDbObjectId id) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, value, version);
    (void)filer->writeItem(code, id);
    return filer->filerStatus();
}

}  // namespace

bool ZeftAHardPointer::GetValue(long P, QvDbObjectId& v, int) {
    if (P != ZEFT_PAR_POINTER_LONG)
        return false;
    v = m_id;
    return true;
}

bool ZeftAHardPointer::SetValue(long P, const QvDbObjectId& v, int) {
    if (P != ZEFT_PAR_POINTER_LONG)
        return false;
    m_id = v;
    return true;
}

Vstr::ErrorStatus ZeftAHardPointer::dwgInFields(QvDbDwgFiler* filer) {
    return dwgInPointer<QvDbHardPointerId>(filer, _version, m_id);
}

Vstr::ErrorStatus ZeftAHardPointer::dwgOutFields(QvDbDwgFiler* filer) const {
    return dwgOutPointer<QvDbHardPointerId>(filer, _version, m_id);
}

Vstr::ErrorStatus ZeftAHardPointer::dxfInFields(QvDbDxfFiler* filer) {
    return dxfInPointer(filer, *this, _version, 340, m_id);
}

Vstr::ErrorStatus ZeftAHardPointer::dxfOutFields(QvDbDxfFiler* filer) const {
    return dxfOutPointer(filer, *this, _version, 340, m_id);
}

bool ZeftASoftPointer::GetValue(long P, QvDbObjectId& v, int) {
    if (P != ZEFT_PAR_POINTER_LONG)
        return false;
    v = m_id;
    return true;
}

bool ZeftASoftPointer::SetValue(long P, const QvDbObjectId& v, int) {
    if (P != ZEFT_PAR_POINTER_LONG)
        return false;
    m_id = v;
    return true;
}

Vstr::ErrorStatus ZeftASoftPointer::dwgInFields(QvDbDwgFiler* filer) {
    return dwgInPointer<QvDbSoftPointerId>(filer, _version, m_id);
}

Vstr::ErrorStatus ZeftASoftPointer::dwgOutFields(QvDbDwgFiler* filer) const {
    return dwgOutPointer<QvDbSoftPointerId>(filer, _version, m_id);
}

Vstr::ErrorStatus ZeftASoftPointer::dxfInFields(QvDbDxfFiler* filer) {
    return dxfInPointer(filer, *this, _version, 330, m_id);
}

Vstr::ErrorStatus ZeftASoftPointer::dxfOutFields(QvDbDxfFiler* filer) const {
    return dxfOutPointer(filer, *this, _version, 330, m_id);
}

// ---- ZeftADescPoint

bool ZeftADescPoint::GetValue(long P, QvGePoint3d& v, int) {
    if (P != ZEFT_PAR_POINT_POINT)
        return false;
    v = m_point;
    return true;
}

bool ZeftADescPoint::SetValue(long P, const QvGePoint3d& v, int) {
    if (P != ZEFT_PAR_POINT_POINT)
        return false;
    m_point = v;
    return true;
}

bool ZeftADescPoint::GetValue(long P, double& v, int) {
    if (P != ZEFT_PAR_ANGLE)
        return false;
    v = m_angle;
    return true;
}

bool ZeftADescPoint::SetValue(long P, double v, int) {
    if (P != ZEFT_PAR_ANGLE)
        return false;
    m_angle = v;
    return true;
}

bool ZeftADescPoint::GetValue(long, long&, int) {
    return false;
}

bool ZeftADescPoint::SetValue(long, long, int) {
    return false;
}

Vstr::ErrorStatus ZeftADescPoint::TransformDataBy(const QvGeMatrix3d& matrix) {
    m_point.transformBy(matrix);
    QvGeVector3d d = QvGeVector3d::kXAxis;
    d.rotateBy(m_angle, QvGeVector3d::kZAxis);
    d.transformBy(matrix);
    m_angle = QvGeVector3d::kXAxis.angleTo(d);
    const double tol = geometryTolerance();
    if (m_angle <= tol)
        return Vstr::eOk;
    const QvGePoint3d x(1.0, 0.0, 0.0);
    const QvGeCircArc3d arc(QvGePoint3d::kOrigin, x, x + d);
    double s = arc.normal().z;
    // Rounding alone leaves |s| a hair off 1 even without a unit service.
    if (std::fabs(std::fabs(s) - 1.0) > std::max(tol, 1e-9))
        s = 1.0;
    m_angle *= s;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeftADescPoint::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, _version, es))
        return es;
    (void)filer->readPoint3d(&m_point);
    (void)filer->readDouble(&m_angle);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftADescPoint::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(_version);
    (void)filer->writePoint3d(m_point);
    (void)filer->writeDouble(m_angle);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftADescPoint::dxfInFields(QvDbDxfFiler* filer) {
    Slot slots[] = {{10}, {40}};
    bool present = false;
    const Vstr::ErrorStatus es = readValueGroups(filer, *this, _version, slots, present);
    if (es == Vstr::eOk && present) {
        m_point = pointOf(slots[0].group);
        m_angle = slots[1].group.value[0];
    }
    return es;
}

Vstr::ErrorStatus ZeftADescPoint::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, *this, _version);
    (void)filer->writeItem(10, m_point);
    (void)filer->writeItem(40, m_angle);
    return filer->filerStatus();
}

// ---- ZeftAScale

bool ZeftAScale::GetValue(long P, double& v, int) {
    if (P != ZEFT_PAR_SCALE)
        return false;
    v = m_scale;
    return true;
}

bool ZeftAScale::SetValue(long P, double v, int) {
    if (P != ZEFT_PAR_SCALE)
        return false;
    m_scale = v;
    return true;
}

bool ZeftAScale::GetValue(long P, long& v, int) {
    if (P != ZEFT_PAR_ISFIXED_SCALE)
        return false;
    v = m_isFixed;
    return true;
}

bool ZeftAScale::SetValue(long P, long v, int) {
    if (P != ZEFT_PAR_ISFIXED_SCALE)
        return false;
    m_isFixed = static_cast<Qv::Int16>(static_cast<Qv::UInt16>(v & 0xFFFF));
    return true;
}

Vstr::ErrorStatus ZeftAScale::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Vstr::ErrorStatus es;
    if (!readDwgVersion(filer, _version, es))
        return es;
    (void)filer->readDouble(&m_scale);
    (void)filer->readInt16(&m_isFixed);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAScale::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeInt32(_version);
    (void)filer->writeDouble(m_scale);
    (void)filer->writeInt16(m_isFixed);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAScale::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (!filer->atSubclassData(GetDxfName()))
        return filer->filerStatus();
    // Three groups in fixed order; the values are taken only when all three are there.
    const int codes[3] = {kVersionCode, 40, 70};
    QvDxfGroup groups[3];
    for (int i = 0; i < 3; ++i) {
        const Vstr::ErrorStatus es = nextGroup(filer, groups[i]);
        if (es != Vstr::eOk && es != Vstr::eEndOfObject)
            return es;
        if (es == Vstr::eEndOfObject || groups[i].code != codes[i]) {
            if (es == Vstr::eOk)
                (void)filer->pushBackItem();
            return filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d",
                                   codes[i]);
        }
        if (i == 0 && static_cast<Qv::Int32>(groups[0].integer) > _version)
            return Vstr::eMakeMeProxy;
    }
    m_scale = groups[1].value[0];
    m_isFixed = static_cast<Qv::Int16>(groups[2].integer);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftAScale::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)writeHead(filer, *this, _version);
    (void)filer->writeItem(40, m_scale);
    (void)filer->writeItem(70, m_isFixed);
    return filer->filerStatus();
}

// ---- ZeftAObjectPointer

bool ZeftAObjectPointer::GetValue(long P, KdIData*& v, int) {
    if (P != ZEFT_PAR_OBJECTDATA)
        return false;
    v = m_data;
    return true;
}

// ---- conversions

bool ZeftQvDbToQvGeConvertionUtil::QvDbLineToQvGeLineSeg(const QvDbLine* line,
                                                         QvGeLineSeg3d& segment) {
    if (line == nullptr)
        return false;
    segment.set(line->startPoint(), line->endPoint());
    return true;
}
