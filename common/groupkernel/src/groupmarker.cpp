// The marker of a group entity: a short leader from the centre of one member to a line under
// the group's name, facing the viewer, sized by the steel job settings.

#include <corelib/coreapi.h>
#include <corelib/zeftstring.h>
#include <drawingobjects/position.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/gi.h>

#include "groupkernel/assembly.h"
#include "groupkernel/mdlgroup.h"
#include "groupkernel/scheme.h"
#include "groupsettings.h"

double ZeFTMdlGroup::MarkerHeight(double size, int mode, double viewSize) {
    // Mode 0 is thousandths of the view height, so the marker keeps its size on screen.
    return mode == 0 ? size * 0.001 * viewSize : size;
}

bool ZeFTMdlGroup::worldDraw(QvGiWorldDraw*) {
    assertReadEnabled();
    const ZeFTGroupSettings::Marker marker = ZeFTGroupSettings::MarkerOf(database(), isA());
    if (!marker.present) {
        return true;
    }
    return !marker.on;
}

namespace {

// The member the marker points at; null when the group has none. The caller closes it.
ZeFTDataObject* MarkedMember(const ZeFTDOGroup* group, bool scheme) {
    if (scheme) {
        QvDbObjectIdArray members;
        group->GetAllMembers(members);
        for (const QvDbObjectId& id : members) {
            ZeFTDataObject* member = nullptr;
            if (qvdbOpenObject(member, id, QvDb::kForRead) != Vstr::eOk) {
                continue;
            }
            if (member->GetFinishingOfSurface() != nullptr) {
                return member;
            }
            member->close();
        }
        return nullptr;
    }
    const long main = group->GetMainPartIndex();
    ZeFTDataObject* marked = group->GetMember(static_cast<unsigned>(main < 0 ? 0 : main));
    if (marked == nullptr || marked->GetFinishingOfSurface() != nullptr) {
        return marked;
    }
    // A member that answers a finishing is a part: the marker goes there when the group has one.
    for (int i = 0; i < group->GetCount(); ++i) {
        ZeFTDataObject* member = group->GetMember(static_cast<unsigned>(i));
        if (member == nullptr) {
            continue;
        }
        if (member->GetFinishingOfSurface() != nullptr) {
            marked->close();
            return member;
        }
        member->close();
    }
    return marked;
}

}  // namespace

void ZeFTMdlGroup::viewportDraw(QvGiViewportDraw* draw) {
    if (draw == nullptr || draw->regenAbort()) {
        return;
    }
    assertReadEnabled();
    ZeFTDataObject* bound = GetDO(QvDb::kForRead);
    ZeFTDOGroup* group = ZeFTDOGroup::cast(bound);
    const bool closeBound = bound != nullptr && bound->database() != nullptr;
    if (group == nullptr) {
        if (closeBound) {
            bound->close();
        }
        return;
    }
    pushClipping(draw);
    QvGePoint3d location;
    QvGePoint3d target;
    QvGeVector3d up;
    draw->viewport().getCameraLocation(location);
    draw->viewport().getCameraTarget(target);
    draw->viewport().getCameraUpVector(up);
    const QvGeVector3d n = (location - target).normal();
    const QvGeVector3d r = up.crossProduct(n);

    const ZeFTGroupSettings::Marker marker = ZeFTGroupSettings::MarkerOf(database(), isA());
    draw->subEntityTraits().setColor(marker.colour);

    ZEFTString label;
    group->GetUIName(label);
    if (const ZeFTDOAssembly* assembly = ZeFTDOAssembly::cast(group);
        assembly != nullptr && isA() == ZeFTMdlAssembly::desc()) {
        QvDbObjectPointer<ZeftDPosition> position(assembly->GetPositionId(), QvDb::kForRead);
        if (position.openStatus() == Vstr::eOk) {
            label = ZEFTString(label.c_str()) + ZEFTString(L" ") + position->GetUIName(false);
        }
    }
    const bool scheme = isA() == ZeFTMdlScheme::desc();
    ZeFTDataObject* marked = MarkedMember(group, scheme);
    if (marked == nullptr) {
        draw->subEntityTraits().setColor(colorIndex());
        popClipping(draw);
        if (closeBound) {
            group->close();
        }
        return;
    }
    // The centre point is in world coordinates already; a drag clone's OCS carries the drag.
    QvGePoint3d c = marked->CenterPoint();
    if (GetIsClonedForDragging()) {
        c = GetOCS() * c;
    }
    marked->close();

    double viewSize = 1000.0;
    if (!ZeFTCoreAPI::GetSysVar(L"viewsize", viewSize)) {
        viewSize = 1000.0;
    }
    const double h = MarkerHeight(marker.size, marker.mode, viewSize);
    QvGiTextStyle style;
    style.setFileName(L"txt");
    style.setTextSize(h);
    const QvGePoint2d box = style.extents(label.c_str(), true, -1, true);
    const double w = box.x;
    const double e = box.y;
    const QvGeVector3d u = scheme ? -up : up;
    const QvGePoint3d p1 = c + (r + u) * h;
    const QvGePoint3d p2 = p1 + r * w;
    const double upLength = up.length();
    const QvGePoint3d q = upLength > 0.0 ? p1 + up * (e / 3.0) / upLength : p1;

    draw->subEntityTraits().setFillType(kQvGiFillNever);
    const QvGePoint3d points[3] = {c, p1, p2};
    draw->geometry().polyline(3, points);
    draw->geometry().text(q, n, r, label.c_str(), -1, true, style);
    draw->subEntityTraits().setColor(colorIndex());
    popClipping(draw);
    if (closeBound) {
        group->close();
    }
}
