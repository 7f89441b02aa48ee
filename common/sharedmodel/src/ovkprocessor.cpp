#include "sharedmodel/ovkprocessor.h"

#include <modeler/ovkmodeler.h>
#include <qvhost/brep.h>
#include <qvhost/brmesh.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbobjptr.h>

#include <cmath>
#include <memory>

#include "sharedmodel/bodysolidcreator.h"
#include "sharedmodel/geeps.h"

namespace ZeftSolid {

namespace {

OvkProcessor::ConversionObserver& conversionObserver() {
    static OvkProcessor::ConversionObserver observer;
    return observer;
}

// The normal of a face on a plane (zero for other surfaces): the face's surface is an external
// bounded surface whose base surface wraps the native one.
QvGeVector3d planarNormal(const QvBrFace& face) {
    std::unique_ptr<QvGeEntity3d> surface;
    if (face.getSurface(surface) != Vstr::eOk || !surface ||
        surface->type() != QvGe::kExternalBoundedSurface)
        return QvGeVector3d();
    const auto& bounded = static_cast<const QvGeExternalBoundedSurface&>(*surface);
    std::unique_ptr<QvGeExternalSurface> base;
    if (!bounded.isDefined() || !bounded.getBaseSurface(base) || !base || !base->isDefined())
        return QvGeVector3d();
    std::unique_ptr<QvGeEntity3d> native;
    if (!base->isNativeSurface(native) || !native)
        return QvGeVector3d();
    if (!native->isKindOf(QvGe::kPlanarEnt) && native->type() != QvGe::kPlane)
        return QvGeVector3d();
    return static_cast<const QvGePlanarEnt&>(*native).normal();
}

}  // namespace

void OvkProcessor::SetConversionObserver(ConversionObserver observer) {
    conversionObserver() = std::move(observer);
}

OvkProcessor::OvkProcessor(const QvDbObjectId& solidId) : m_solidId(solidId) {}

bool OvkProcessor::MakeBody(OvkModeler::Body& body, double scale) {
    return MakeBody(body, QvGeMatrix3d::kIdentity, scale);
}

bool OvkProcessor::GetGeomExtents(QvDbExtents& extents) const {
    QvDb3dSolid* solid = nullptr;
    if (qvdbOpenObject(solid, m_solidId, QvDb::kForRead) != Vstr::eOk)
        return false;
    const Vstr::ErrorStatus es = solid->getGeomExtents(extents);
    solid->close();
    return es == Vstr::eOk;
}

bool OvkProcessor::MakeBody(OvkModeler::Body& body, const QvGeMatrix3d& transform, double scale,
                            double angleTol, double distanceTol) {
    const bool moved = !transform.isEqualTo(QvGeMatrix3d::kIdentity);
    BodySolidCreator creator(scale, ZeftGe::g_eps.Length() / scale);
    creator.SetMergeCoplanarEntities(true);
    creator.SetFindPointsOnEdges(false);
    creator.SetAddClosingFaces(false);

    // The boundary is read from a clone, so the solid is open only while it is copied.
    std::unique_ptr<QvDb3dSolid> clone;
    QvDb3dSolid* solid = nullptr;
    if (qvdbOpenObject(solid, m_solidId, QvDb::kForRead) == Vstr::eOk) {
        std::unique_ptr<QvRxObject> copy(solid->clone());
        if (QvDb3dSolid* s = QvDb3dSolid::cast(copy.get())) {
            copy.release();
            clone.reset(s);
        }
        solid->close();
    }
    QvBrBrep brep;
    if (clone && brep.set(*clone) == Vstr::eOk) {
        QvBrBrepFaceTraverser faces;
        (void)faces.setBrep(brep);
        for (; !faces.done(); (void)faces.next()) {
            QvBrFace face;
            if (faces.getFace(face) != Vstr::eOk)
                continue;
            QvGeVector3d normal = planarNormal(face);
            if (normal.isZeroLength()) {
                normal = QvGeVector3d();
                m_bNonPlanarFaces = true;
            } else {
                bool along = true;
                if (face.getOrientToSurface(along) != Vstr::eOk)
                    continue;
                if (!along)
                    normal = -normal;
            }
            QvBrMesh2dControl control;
            if (control.setElementShape(QvBr::kAllTriangles) != Vstr::eOk ||
                (angleTol > 0.0 && control.setMaxSubtendedAngle(angleTol) != Vstr::eOk) ||
                (distanceTol > 0.0 && control.setDistTol(distanceTol) != Vstr::eOk))
                continue;
            QvBrMesh2dFilter filter;
            filter.insert(face, control);
            QvBrMesh2d mesh;
            if (mesh.generate(filter) != Vstr::eOk)
                continue;
            QvBrMesh2dElement2dTraverser elements;
            if (elements.setMesh(mesh) != Vstr::eOk)
                continue;
            for (; !elements.done(); (void)elements.next()) {
                QvBrElement2d element;
                if (elements.getElement(element) != Vstr::eOk)
                    continue;
                QvGeVector3d n = normal;
                if (moved && !n.isZeroLength())
                    n = (transform * n).normalize();
                SolidCreator::Polygon* polygon = creator.AddPolygon(creator.AddFace(n), false);
                QvBrElement2dNodeTraverser nodes;
                if (nodes.setElement(element) != Vstr::eOk)
                    continue;
                for (; !nodes.done(); (void)nodes.next()) {
                    QvBrNode node;
                    QvGePoint3d point;
                    if (nodes.getNode(node) != Vstr::eOk || node.getPoint(point) != Vstr::eOk)
                        continue;
                    if (moved)
                        point.transformBy(transform);
                    (void)creator.AddVertex(polygon, point);
                }
            }
        }
    }
    const bool ok = creator.MakeBody(body);
    if (conversionObserver())
        conversionObserver()(distanceTol, ok);
    return ok;
}

bool OvkProcessor::MakeBody(OvkModeler::Body& body, const QvGeMatrix3d& transform, double scale) {
    if (!std::isfinite(scale) || !(scale > 0.0))
        return false;
    try {
        bool result = MakeBody(body, transform, scale, m_dApproxAngleTol, m_dApproxDistanceTol);
        if (result || m_bApproxFixed || !m_bNonPlanarFaces)
            return result;
        QvDbExtents extents;
        if (!GetGeomExtents(extents))
            return result;
        const double diagonal = (extents.maxPoint() - extents.minPoint()).length();
        if (!(100.0 * ZeftGe::g_eps.Length() < diagonal))
            return result;
        const double floor = diagonal * 1e-5;
        double t = m_dApproxDistanceTol > 0.0 ? m_dApproxDistanceTol : diagonal * 0.05;
        for (;;) {
            t /= 3.0;
            if (result || !(t > floor))
                break;
            result = MakeBody(body, transform, scale, m_dApproxAngleTol, t);
        }
        return result;
    } catch (...) {
        return false;
    }
}

}  // namespace ZeftSolid
