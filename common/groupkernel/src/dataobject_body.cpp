// The body functions of the base data object: it has no solid, so it answers empty ones. Steel
// classes override them with their real bodies.

#include <qvhost/db3dsolid.h>
#include <sharedmodel/zeftbody.h>

#include "groupkernel/dataobject.h"

namespace {

// One empty body for the whole module; handed out by const reference, so nobody can fill it.
const ZeFTBody& SharedEmptyBody() {
    static const ZeFTBody empty;
    return empty;
}

void MakeEmpty(QvDb3dSolid& solid) {
    if (solid.isNull()) {
        return;
    }
    // The host has no way to clear a solid but intersecting it with an empty one.
    QvDb3dSolid none;
    (void)solid.booleanOper(QvDb::kBoolIntersect, &none);
}

}  // namespace

const ZeFTBody& ZeFTDataObject::GetBody() const {
    return SharedEmptyBody();
}

const ZeFTBody& ZeFTDataObject::GetPlaneBody() const {
    return SharedEmptyBody();
}

void ZeFTDataObject::GetCollisionBody(ZeFTBody& body) const {
    body.Init(true);
}

void ZeFTDataObject::GetOVKBody(QvDb3dSolid& solid) const {
    MakeEmpty(solid);
}

void ZeFTDataObject::GetOVKCollision(QvDb3dSolid& solid) const {
    MakeEmpty(solid);
}

void ZeFTDataObject::GetSavedBodies(QvArray<ZeFTBody*>&) const {}
