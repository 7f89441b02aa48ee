#include "sharedmodel/bodygenerator.h"

#include <modeler/ovkmodeler.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

#include <cmath>
#include <map>

#include "sharedmodel/bodysolidcreator.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/ovkprocessor.h"
#include "sharedmodel/polyutil.h"

namespace ZeftSolid {

namespace ovk = OvkModeler;

namespace {

bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0.0;
}

double diagonalOf(const ovk::Body& body) {
    if (body.isNull() || body.vertexCount() == 0)
        return 0.0;
    return body.interval(0.0).length();
}

// Valid, and still valid when moved by an odd multiple of its own size (a check that catches
// bodies whose validity hangs on their position).
bool soundSolid(const ovk::Body& body) {
    if (!body.isValid(-1))
        return false;
    ovk::Body moved = body;
    const ovk::Interval3d box = moved.interval(0.0);
    const ovk::Vector3d size = box.upper - box.lower;
    moved.translate(ovk::Vector3d(size.x * 3.1415, size.y * 1.3, size.z));
    return moved.isValid(-1);
}

// Adds the part to the body (assigned while the body is empty); keeps the body as it was when
// the result is no sound solid.
bool addPart(ovk::Body& body, const ovk::Body& part) {
    ovk::Body before = body;
    try {
        if (body.isNull())
            body = part;
        else
            body += part;
        if (soundSolid(body))
            return true;
    } catch (...) {
    }
    body = std::move(before);
    return false;
}

}  // namespace

std::vector<QvDbObjectId> BodyGenerator::GetEntitiesFromBlockRef(QvDbBlockReference* reference) {
    std::vector<QvDbObjectId> ids;
    if (reference == nullptr)
        return ids;
    QvDbBlockTableRecord* record = nullptr;
    if (qvdbOpenObject(record, reference->blockTableRecord(), QvDb::kForRead) != Vstr::eOk)
        return ids;
    QvDbBlockTableRecordIterator* raw = nullptr;
    if (record->newIterator(raw) == Vstr::eOk && raw != nullptr) {
        const std::unique_ptr<QvDbBlockTableRecordIterator> it(raw);
        for (it->start(); !it->done(); it->step()) {
            QvDbObjectId id;
            if (it->getEntityId(id) == Vstr::eOk && !id.isNull())
                ids.push_back(id);
        }
    }
    record->close();
    return ids;
}

void BodyGenerator::GetPrimitives(std::vector<QvDbObjectId>& faces,
                                  std::vector<QvDbObjectId>& solids,
                                  QvGeMatrix3d& transform) const {
    QvDbEntity* entity = nullptr;
    if (qvdbOpenObject(entity, m_entityId, QvDb::kForRead) != Vstr::eOk)
        return;
    QvDbExtents extents;
    if (QvDb3dSolid::cast(entity) != nullptr) {
        (void)entity->getGeomExtents(extents);
        solids.push_back(m_entityId);
    } else if (QvDbBlockReference* reference = QvDbBlockReference::cast(entity)) {
        (void)reference->getGeomExtents(extents);
        transform = reference->blockTransform();
        for (const QvDbObjectId& id : GetEntitiesFromBlockRef(reference)) {
            QvDbEntity* part = nullptr;
            if (qvdbOpenObject(part, id, QvDb::kForRead) != Vstr::eOk)
                continue;
            if (QvDb3dSolid::cast(part) != nullptr)
                solids.push_back(id);
            else if (QvDbFace::cast(part) != nullptr)
                faces.push_back(id);
            part->close();
        }
    }
    entity->close();
    if (!extents.isEmpty() && extents.maxPoint().x > extents.minPoint().x) {
        const QvGePoint3d& lo = extents.minPoint();
        const QvGePoint3d& hi = extents.maxPoint();
        const QvGeVector3d centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
        transform.preMultBy(QvGeMatrix3d::translation(-centre));
    }
}

bool BodyGenerator::MakeBodyFrom3dSolid(const QvDbObjectId& solidId, ovk::Body& body,
                                        const QvGeMatrix3d& transform, double scale) const {
    try {
        const int n = ZeftGe::CircleApproxNum();
        const double maxSide = ZeftGe::CircleApproxMaxSegLen();
        const double a = 2.0 * 3.14159265358979323846 / n;
        const double angleTol = a / 2.0;
        const double r = (maxSide / 2.0) / std::sin(a / 2.0);
        // The sagitta of a side of the longest length spanning the angle a.
        double distanceTol = r - r * std::cos(a / 2.0);
        const bool identity = transform.isEqualTo(QvGeMatrix3d::kIdentity);
        if (!identity) {
            const double s = transform.scale();
            if (s > ZeftGe::g_eps.General())
                distanceTol /= s;
        }
        if (scale > ZeftGe::g_eps.General())
            distanceTol /= scale;
        OvkProcessor processor(solidId);
        processor.SetApproxAngleTol(angleTol);
        processor.SetApproxDistanceTol(distanceTol);
        processor.SetApproxFixed(false);
        return processor.MakeBody(body, identity ? QvGeMatrix3d::kIdentity : transform, scale);
    } catch (...) {
        return false;
    }
}

bool BodyGenerator::MakeBody(ovk::Body& body, double scale) {
    if (!usableScale(scale))
        return false;
    try {
        std::vector<QvDbObjectId> faces, solids;
        QvGeMatrix3d transform = QvGeMatrix3d::kIdentity;
        GetPrimitives(faces, solids, transform);
        int successes = 0;
        body.init();
        // Smallest first: small parts are united into the big ones.
        std::multimap<double, std::unique_ptr<ovk::Body>> converted;
        for (const QvDbObjectId& id : solids) {
            auto part = std::make_unique<ovk::Body>();
            if (MakeBodyFrom3dSolid(id, *part, transform, scale)) {
                const double key = diagonalOf(*part);
                converted.emplace(key, std::move(part));
            }
        }
        for (auto& [key, part] : converted) {
            if (addPart(body, *part))
                ++successes;
            part.reset();
        }
        if (faces.size() > 2) {
            SingleFacesProcessor processor;
            processor.SetFacesIds(faces);
            if (!transform.isEqualTo(QvGeMatrix3d::kIdentity))
                processor.SetTransform(transform);
            ovk::Body part;
            if (processor.MakeBody(part, scale) && addPart(body, part))
                ++successes;
        }
        return successes > 0;
    } catch (...) {
        return false;
    }
}

bool BodyGenerator::MakeBody(ZeftGe::MultiBody& bodies, double scale) {
    if (!usableScale(scale))
        return false;
    try {
        bodies.SetBodyCount(0);
        std::vector<QvDbObjectId> faces, solids;
        QvGeMatrix3d transform = QvGeMatrix3d::kIdentity;
        GetPrimitives(faces, solids, transform);
        int failures = 0;
        for (const QvDbObjectId& id : solids) {
            auto part = std::make_unique<ZeftGe::Body>();
            if (MakeBodyFrom3dSolid(id, part->OvkModelerBody(), transform, scale))
                bodies.AppendBody(part.release());
            else
                ++failures;
        }
        if (faces.size() > 2) {
            SingleFacesProcessor processor;
            processor.SetFacesIds(faces);
            if (!transform.isEqualTo(QvGeMatrix3d::kIdentity))
                processor.SetTransform(transform);
            auto part = std::make_unique<ZeftGe::Body>();
            if (processor.MakeBody(part->OvkModelerBody(), scale))
                bodies.AppendBody(part.release());
            else
                ++failures;
        }
        // An entity without primitives is no failure.
        return !(bodies.BodyCount() == 0 && failures > 0);
    } catch (...) {
        return false;
    }
}

bool BodyGenerator::MakeBody(std::vector<std::unique_ptr<ovk::Body>>& bodies, double scale) {
    bodies.clear();
    ZeftGe::MultiBody multi;
    if (!MakeBody(multi, scale))
        return false;
    for (int i = 0; i < multi.BodyCount(); ++i)
        if (const ZeftGe::Body* b = multi.GetBody(i))
            bodies.push_back(std::make_unique<ovk::Body>(b->OvkModelerBody()));
    return true;
}

}  // namespace ZeftSolid
