// The data object's attributes, coordinate conversions, extents, neutral values, multiplier
// and measurement units.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbextents.h>
#include <qvhost/qvut.h>
#include <sharedmodel/rootutils.h>

#include "groupkernel/dataobject.h"
#include "groupkernel/representor.h"
#include "kernelservices.h"

namespace {

// The active representor opened for write for the length of the scope.
class ActiveForWrite {
  public:
    explicit ActiveForWrite(ZeFTRepresentor* rep) : m_rep(rep) {
        if (rep == nullptr) {
            return;
        }
        if (rep->isWriteEnabled()) {
            m_ok = true;
        } else if (rep->objectId().isValid()) {
            ZeFTRepresentor* opened = nullptr;
            m_ok = m_opened = qvdbOpenObject(opened, rep->objectId(), QvDb::kForWrite) == Vstr::eOk;
        }
    }
    ~ActiveForWrite() {
        if (m_opened) {
            m_rep->Close();
        }
    }
    ActiveForWrite(const ActiveForWrite&) = delete;
    ActiveForWrite& operator=(const ActiveForWrite&) = delete;
    bool ok() const { return m_ok; }

  private:
    ZeFTRepresentor* m_rep;
    bool m_ok = false;
    bool m_opened = false;
};

}  // namespace

QvDb::MeasurementValue ZeFTDataObject::GetMeasurementUnits() const {
    QvDbDatabase* db = GetDatabase();
    if (db == nullptr) {
        db = qvdbHostApplicationServices()->workingDatabase();
    }
    return db != nullptr ? db->measurement() : QvDb::kMetric;
}

// --- Attributes ----------------------------------------------------------------------------------

KdIAttribute* ZeFTDataObject::GetAttribute(long attribute, int) {
    return attribute == kAttrRepDefine || attribute == kAttrDoGeneral ? this : nullptr;
}

bool ZeFTDataObject::GetValue(long p, QvGeMatrix3d& v, int) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    if (rep == nullptr || p != kParOcs) {
        return false;
    }
    v = rep->GetOCS();
    return true;
}

bool ZeFTDataObject::SetValue(long p, const QvGeMatrix3d& v, int) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    if (rep == nullptr) {
        return false;
    }
    ActiveForWrite write(rep);
    if (!write.ok()) {
        return false;
    }
    if (p == kParOcs) {
        rep->SetOCS(v);
        return true;
    }
    if (p == kParTransformBy) {
        return rep->transformBy(v) == Vstr::eOk;
    }
    return false;
}

bool ZeFTDataObject::GetValue(long p, QvGePoint3d& v, int) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    if (rep == nullptr) {
        return false;
    }
    const QvGeMatrix3d& ocs = rep->GetConstOCS();
    switch (p) {
        case kParOrigin:
            v.set(ocs(0, 3), ocs(1, 3), ocs(2, 3));
            return true;
        case kParNormal:
            v.set(ocs(0, 2), ocs(1, 2), ocs(2, 2));
            return true;
        case kParDirection:
            v.set(ocs(0, 0), ocs(1, 0), ocs(2, 0));
            return true;
        default:
            return false;
    }
}

bool ZeFTDataObject::SetValue(long p, const QvGePoint3d& v, int) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    if (rep == nullptr) {
        return false;
    }
    ActiveForWrite write(rep);
    if (!write.ok()) {
        return false;
    }
    switch (p) {
        case kParOrigin:
            rep->SetOrigin(v);
            return true;
        case kParNormal:
            rep->SetNormal(v.asVector());
            return true;
        case kParDirection:
            rep->SetDirection(v.asVector());
            return true;
        default:
            return false;
    }
}

bool ZeFTDataObject::GetValue(long p, long& v, int) {
    if (p == kParModel) {
        v = isModel() ? 1 : 0;
        return true;
    }
    if (p == kParPositionQuantity) {
        long count = 0;
        if (ZeFTKernel::PositionElementsCount(m_positionId, count)) {
            v = count;
        }
        return true;
    }
    return false;
}

bool ZeFTDataObject::SetValue(long p, long v, int) {
    if (p != kParModel) {
        return false;
    }
    setModel(v != 0);
    return true;
}

const wchar_t* ZeFTDataObject::GetValue(long p, int) {
    std::wstring name;
    if (p != kParPositionName || !ZeFTKernel::PositionUIName(m_positionId, name)) {
        return nullptr;
    }
    wchar_t* copy = nullptr;
    qvutNewString(name.c_str(), copy);
    return copy;
}

bool ZeFTDataObject::SetValue(long, const wchar_t*, int) {
    return false;
}
bool ZeFTDataObject::GetValue(long, double&, int) {
    return false;
}
bool ZeFTDataObject::SetValue(long, double, int) {
    return false;
}

// --- Coordinate system and extents ---------------------------------------------------------------

QvGeMatrix3d ZeFTDataObject::GetActiveOCS() {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    return rep != nullptr ? rep->GetOCS() : QvGeMatrix3d();
}

QvGePoint3d ZeFTDataObject::Ocs2Wcs(const QvGePoint3d& p) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    return rep != nullptr ? rep->Ocs2Wcs(p) : p;
}
QvGePoint3d ZeFTDataObject::Wcs2Ocs(const QvGePoint3d& p) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    return rep != nullptr ? rep->Wcs2Ocs(p) : p;
}
QvGeVector3d ZeFTDataObject::Ocs2Wcs(const QvGeVector3d& v) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    return rep != nullptr ? rep->Ocs2Wcs(v) : v;
}
QvGeVector3d ZeFTDataObject::Wcs2Ocs(const QvGeVector3d& v) {
    ZeFTRepresentor* rep = GetActiveRepPtr();
    return rep != nullptr ? rep->Wcs2Ocs(v) : v;
}

QvGePoint3d ZeFTDataObject::MidPoint() {
    return Ocs2Wcs(QvGePoint3d::kOrigin);
}
QvGePoint3d ZeFTDataObject::CenterPoint() {
    return Ocs2Wcs(QvGePoint3d::kOrigin);
}
QvGePoint3d ZeFTDataObject::Centroid() {
    return Ocs2Wcs(QvGePoint3d::kOrigin);
}

Vstr::ErrorStatus ZeFTDataObject::transformBy(const QvGeMatrix3d&) {
    return Vstr::eNotImplementedYet;
}

void ZeFTDataObject::GetGeomExtents(QvDbExtents& extents) const {
    extents.set(QvGePoint3d::kOrigin, QvGePoint3d::kOrigin);
}

void ZeFTDataObject::GetProjExtents(const QvGeMatrix3d&, QvGePoint2d& min, QvGePoint2d& max) const {
    min.set(0.0, 0.0);
    max.set(0.0, 0.0);
}

void ZeFTDataObject::GetProjExtents(ZeFTViewTypes::TViewType type, QvGePoint2d& min,
                                    QvGePoint2d& max) const {
    const ZeFTViewTypes::TViewType treated = const_cast<ZeFTDataObject*>(this)->TreatViewType(type);
    GetProjExtents(ZeFTViewTypes::ViewMatrix(treated), min, max);
}

// --- Multiplier ----------------------------------------------------------------------------------

ZeFTDataObject::eMultiplification ZeFTDataObject::setMultiplier(unsigned long multiplier,
                                                                eMultiplification mode) {
    if ((multiplier & 0x80000000UL) != 0 || multiplier > 0xFFFFFFFFUL ||
        mode == kNoMultiplication || isIntendedToMultiply() == kNoMultiplication) {
        return kNoMultiplication;
    }
    assertWriteEnabled();
    if (multiplier != m_multiplier) {
        m_multiplier = static_cast<Qv::UInt32>(multiplier);
        static_cast<void>(ZeFTKernel::NotifyPositionChange(m_positionId));
    }
    if (mode == kMultiplyMembers && isIntendedToMultiply() == kMultiplyMembers) {
        QvDbObjectIdArray members;
        if (getObjectsToPropagation(members) > 0) {
            for (const QvDbObjectId& id : members) {
                ZeFTDataObject* member = nullptr;
                if (qvdbOpenObject(member, id, QvDb::kForWrite) != Vstr::eOk) {
                    continue;
                }
                static_cast<void>(member->setMultiplier(multiplier, mode));
                member->close();
            }
            return kMultiplyMembers;
        }
    }
    return kMultiplyObject;
}
