// Sections read back from the boundary of a host region: exterior loops become outer contours,
// interior loops holes, line and arc edges polyline segments in a plane's parameter space.

#include <cmath>
#include <memory>
#include <vector>

#include <qvhost/brep.h>
#include <qvhost/dbents.h>
#include <qvhost/dbregion.h>
#include <qvhost/gearc3d.h>
#include <qvhost/geplane.h>
#include <sectionshapes/section.h>

namespace {

// Appends a vertex; widths -1 take the polyline's constant width.
void appendVertex(QvDbPolyline& pl, const QvGePoint2d& point, double bulge) {
    (void)pl.addVertexAt(pl.numVerts(), point, bulge, -1.0, -1.0);
}

// Reads one loop into pl; 0 or the failure result.
int readLoop(const QvBrFaceLoopTraverser& loops, const QvGePlane& plane, QvDbPolyline& pl) {
    QvBrLoopEdgeTraverser edges;
    (void)edges.setLoop(loops);
    QvGePoint2d first;
    bool haveFirst = false;
    for (; !edges.done(); (void)edges.next()) {
        QvBrEdge edge;
        (void)edges.getEdge(edge);
        int curveType = QvBr::kUnknownCurve;
        bool orientToLoop = true;
        bool orientToCurve = true;
        (void)edge.getCurveType(curveType);
        (void)edges.getEdgeOrientToLoop(orientToLoop);
        (void)edge.getOrientToCurve(orientToCurve);
        // The loop passes the edge against its curve when exactly one orientation is false.
        const bool backwards = orientToLoop != orientToCurve;
        QvBrVertex v1;
        QvBrVertex v2;
        (void)edge.getVertex1(v1);
        (void)edge.getVertex2(v2);
        QvGePoint3d start;
        QvGePoint3d end;
        (void)(backwards ? v2 : v1).getPoint(start);
        (void)(backwards ? v1 : v2).getPoint(end);
        const QvGePoint2d start2d = plane.paramOf(start);
        if (!haveFirst) {
            first = start2d;
            haveFirst = true;
        }
        if (curveType == QvBr::kCircArcCurve) {
            std::unique_ptr<QvGeCurve3d> curve;
            (void)edge.getCurve(curve);
            if (!curve || curve->type() != QvGe::kExternalCurve3d)
                return ZEFTSection::kRegionBadArc;
            const auto* external = static_cast<const QvGeExternalCurve3d*>(curve.get());
            const QvGeCurve3d* native = external->nativeCurve();
            if (!external->isDefined() || native == nullptr || native->type() != QvGe::kCircArc3d)
                return ZEFTSection::kRegionBadArc;
            const auto* arc = static_cast<const QvGeCircArc3d*>(native);
            if (start.isEqualTo(end)) {
                const double radius = arc->radius();
                if (!(radius > 0.0))
                    return ZEFTSection::kRegionZeroCircle;
                appendVertex(pl, start2d, 1.0);
                const QvGePoint3d opposite = start - arc->refVec() * (2.0 * radius);
                appendVertex(pl, plane.paramOf(opposite), 1.0);
                continue;
            }
            double bulge = std::tan((arc->endAng() - arc->startAng()) / 4.0);
            // The arc turns counter-clockwise about its own normal; passed against its curve
            // or seen from the other side, it turns the other way in the plane.
            const bool flipped = arc->normal().dotProduct(plane.normal()) < 0.0;
            if (flipped != backwards)
                bulge = -bulge;
            if (!std::isfinite(bulge))
                return ZEFTSection::kRegionBadArc;
            appendVertex(pl, start2d, bulge);
        } else if (curveType == QvBr::kLineSegCurve) {
            if (start.isEqualTo(end))
                continue;
            appendVertex(pl, start2d, 0.0);
        } else {
            return ZEFTSection::kRegionBadEdge;
        }
    }
    if (haveFirst)
        appendVertex(pl, first, 0.0);
    return ZEFTSection::kRegionOk;
}

}  // namespace

int ZEFTSection::readRegionLoops(const QvBrBrep& brep, const QvGePlane& plane,
                                 std::vector<ZEFTContour>& loops) {
    std::vector<ZEFTContour> read;
    QvBrBrepFaceTraverser faces;
    (void)faces.setBrep(brep);
    for (; !faces.done(); (void)faces.next()) {
        QvBrFaceLoopTraverser faceLoops;
        (void)faceLoops.setFace(faces);
        for (; !faceLoops.done(); (void)faceLoops.next()) {
            QvBrLoop loop;
            (void)faceLoops.getLoop(loop);
            int type = QvBr::kLoopUnclassified;
            (void)loop.getType(type);
            if (type != QvBr::kLoopExterior && type != QvBr::kLoopInterior)
                return kRegionBadLoop;
            QvDbPolyline pl;
            const int result = readLoop(faceLoops, plane, pl);
            if (result != kRegionOk)
                return result;
            ZEFTContour contour(false);
            (void)contour.setPolyline(&pl);
            contour.setIsHole(type == QvBr::kLoopInterior);
            read.push_back(std::move(contour));
        }
    }
    loops = std::move(read);
    return kRegionOk;
}

int ZEFTSection::setFromRegion(const QvBrBrep& brep, const QvGePlane& plane) {
    // Read everything first, so that a failure leaves the section untouched.
    std::vector<ZEFTContour> loops;
    const int result = readRegionLoops(brep, plane, loops);
    if (result != kRegionOk)
        return result;
    std::vector<std::unique_ptr<ZEFTBaseContour>> contours;
    contours.reserve(loops.size());
    for (const ZEFTContour& loop : loops)
        contours.push_back(
            std::make_unique<ZEFTBaseContour>(static_cast<const ZEFTBaseContour&>(loop)));
    m_contours = std::move(contours);
    m_customPoints = ZEFTPointArray();
    m_dimLines = ZEFTDimLineArray();
    sortContours();
    updateBoundaries();
    return kRegionOk;
}

int ZEFTSection::setFromRegion(const QvDbRegion& region, const QvGePlane& plane) {
    QvBrBrep brep;
    (void)brep.set(region);
    return setFromRegion(brep, plane);
}

int ZEFTSection::setFromRegion(const QvDbRegion& region) {
    QvGePlane plane;
    (void)region.getPlane(plane);
    return setFromRegion(region, plane);
}
