// Extents, dimensions along the main part's axes, coordinate system, finishing and the sums of
// a group over its members.

#include <qvhost/dbextents.h>
#include <qvhost/dbobjptr.h>

#include <algorithm>
#include <limits>

#include "groupkernel/group.h"
#include "groupkernel/mdlrepresentor.h"

namespace {

// One axis' range of signed distances; empty until extended.
struct Range {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    void extend(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    double length() const { return high >= low ? high - low : 0.0; }
};

}  // namespace

void ZeFTDOGroup::GetGeomExtents(QvDbExtents& extents) const {
    for (const QvDbObjectId& id : m_members) {
        QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForRead);
        if (member.openStatus() != Vstr::eOk) {
            continue;
        }
        ZeFTRepresentor* active = member->GetActiveRepPtr();
        if (active == nullptr) {
            continue;
        }
        QvDbExtents own;
        member->GetGeomExtents(own);
        if (ZeFTMdlRepresentor::cast(active) != nullptr && !own.isEmpty()) {
            QvDbObjectPointer<ZeFTMdlRepresentor> rep(active->objectId(), QvDb::kForRead);
            own.transformBy(rep.openStatus() == Vstr::eOk ? rep->GetOCS() : active->GetOCS());
            extents.addExt(own);
        }
    }
}

void ZeFTDOGroup::GetGeomExtents(QvDbExtents& extents, std::vector<QvDbObjectId> excluded) const {
    for (const QvDbObjectId& id : m_members) {
        if (!id.isValid() || std::find(excluded.begin(), excluded.end(), id) != excluded.end()) {
            continue;
        }
        QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForRead);
        if (member.openStatus() != Vstr::eOk) {
            continue;
        }
        QvDbExtents own;
        member->GetGeomExtents(own);
        const long active = member->GetActiveRepresentor();
        const QvDbObjectId repId = member->GetRepId(static_cast<int>(active));
        QvDbObjectPointer<ZeFTMdlRepresentor> rep(repId, QvDb::kForRead);
        if (rep.openStatus() == Vstr::eOk && !own.isEmpty()) {
            own.transformBy(rep->GetOCS());
            extents.addExt(own);
        }
    }
}

void ZeFTDOGroup::GetProjExtents(const QvGeMatrix3d&, QvGePoint2d&, QvGePoint2d&) const {}

QvGeVector3d ZeFTDOGroup::GetDimensions() const {
    QvGeMatrix3d reference;
    bool found = false;
    if (ZeFTDataObject* main = GetMember(static_cast<unsigned>(m_mainPart)); main != nullptr) {
        if (const auto* rep = ZeFTMdlRepresentor::cast(main->GetActiveRepPtr()); rep != nullptr) {
            reference = rep->GetConstOCS();
            found = true;
        }
        main->close();
    }
    if (!found) {
        if (const auto* rep = ZeFTMdlRepresentor::cast(GetActiveRepPtr()); rep != nullptr) {
            reference = rep->GetConstOCS();
        }
    }
    QvGePoint3d origin;
    QvGeVector3d axes[3];
    reference.getCoordSystem(origin, axes[0], axes[1], axes[2]);
    for (QvGeVector3d& axis : axes) {
        axis.normalize();
    }
    Range ranges[3];
    for (int i = 0; i < m_members.length(); ++i) {
        ZeFTDataObject* member = GetMember(static_cast<unsigned>(i));
        if (member == nullptr) {
            continue;
        }
        const auto* rep = ZeFTMdlRepresentor::cast(member->GetActiveRepPtr());
        QvDbExtents own;
        member->GetGeomExtents(own);
        const QvGeMatrix3d ocs = rep != nullptr ? rep->GetConstOCS() : QvGeMatrix3d::kIdentity;
        member->close();
        if (rep == nullptr || own.isEmpty()) {
            continue;
        }
        // The member's extreme points along each axis are corners of its own box.
        const QvGePoint3d& lo = own.minPoint();
        const QvGePoint3d& hi = own.maxPoint();
        for (int corner = 0; corner < 8; ++corner) {
            const QvGePoint3d local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                    (corner & 4) ? hi.z : lo.z);
            const QvGeVector3d offset = (ocs * local) - origin;
            for (int axis = 0; axis < 3; ++axis) {
                ranges[axis].extend(axes[axis].dotProduct(offset));
            }
        }
    }
    return QvGeVector3d(ranges[0].length(), ranges[1].length(), ranges[2].length());
}

QvGeMatrix3d ZeFTDOGroup::GetActiveOCS() {
    if (m_mainPart >= 0) {
        if (ZeFTDataObject* main = GetMember(static_cast<unsigned>(m_mainPart)); main != nullptr) {
            const QvGeMatrix3d ocs = main->GetActiveOCS();
            main->close();
            return ocs;
        }
    }
    return ZeFTDataObject::GetActiveOCS();
}

const wchar_t* ZeFTDOGroup::GetFinishingOfSurface() const {
    if (m_mainPart < 0) {
        return nullptr;
    }
    ZeFTDataObject* main = GetMember(static_cast<unsigned>(m_mainPart));
    if (main == nullptr) {
        return nullptr;
    }
    // Objects stay resident while the drawing lives: the text outlives the open.
    const wchar_t* finishing = main->GetFinishingOfSurface();
    main->close();
    return finishing;
}

double ZeFTDOGroup::Sum(double (ZeFTDataObject::*value)() const) const {
    QvDbObjectIdArray all;
    GetAllMembers(all);
    double sum = 0.0;
    for (const QvDbObjectId& id : all) {
        QvDbObjectPointer<ZeFTDataObject> member(id, QvDb::kForRead);
        if (member.openStatus() == Vstr::eOk) {
            sum += (member.object()->*value)();
        }
    }
    return sum;
}

double ZeFTDOGroup::Weight() const {
    return Sum(&ZeFTDataObject::Weight);
}
double ZeFTDOGroup::Area() const {
    return Sum(&ZeFTDataObject::Area);
}
double ZeFTDOGroup::PaintedArea() const {
    return Sum(&ZeFTDataObject::PaintedArea);
}
double ZeFTDOGroup::BodyWeight() const {
    return Sum(&ZeFTDataObject::BodyWeight);
}
double ZeFTDOGroup::BodyArea() const {
    return Sum(&ZeFTDataObject::BodyArea);
}
