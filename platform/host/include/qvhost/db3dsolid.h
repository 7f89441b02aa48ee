#pragma once
// QvDb3dSolid: the host's solid entity, kept as a body of the host's polyhedral modeller.
// Curved boundaries are faceted when a solid is made: an arc of a region or a path becomes
// chords with their ends on the arc, 64 chords to a full turn (an arc of angle a takes
// ceil(64 a / 2 pi) chords, at least one). Volumes of swept round shapes are therefore a little
// below the exact ones (1.6e-3 relative for a full circle, less for the fillets of a profile).
//
// Operations that fail answer a status and leave the solid as it was.
//
// Frustums (createFrustum) also keep their exact boundary: two planar faces bounded by circles
// and a cylinder or cone face between them, read through QvBrBrep (brep.h); the boundary moves
// with transformBy and is filed with the solid. Every other operation leaves only the body, whose
// boundary reads as planar faces with line edges.

#include <memory>
#include <vector>

#include <qvhost/brep.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbregion.h>
#include <qvhost/geplane.h>

namespace OvkModeler {
class Body;
}

class QvDb3dSolid : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDb3dSolid);
    QvDb3dSolid();
    ~QvDb3dSolid() override;

    // Chords per full turn when arcs are faceted.
    static constexpr int kChordsPerTurn = 64;

    bool isNull() const;
    // The region (every face, holes cut out) moved along its normal by height (a negative
    // height goes the other way). Only a taper of 0 is supported (else 1, eNotImplementedYet).
    // An empty region or a zero height answers 3.
    [[nodiscard]] Vstr::ErrorStatus extrude(const QvDbRegion* region, double height,
                                            double taperAngle = 0.0);
    // The region swept along the path (a line, an arc or a polyline; the path's arcs are
    // faceted like the region's), the region carried along as it stands, mitred at the joints.
    // The region should stand across the start of the path. A path that runs in the region's
    // plane, turns back on itself or is not a supported curve answers 3.
    [[nodiscard]] Vstr::ErrorStatus extrudeAlongPath(const QvDbRegion* region,
                                                     const QvDbCurve* path,
                                                     double taperAngle = 0.0);
    // Keeps the part on the side the plane's normal points to. With getNegHalfToo the other
    // part comes back as a new solid (null when it is empty).
    [[nodiscard]] Vstr::ErrorStatus getSlice(const QvGePlane& plane, bool getNegHalfToo,
                                             std::unique_ptr<QvDb3dSolid>& negHalfSolid);
    // this = this op solid (union, intersection, subtraction); the other solid is emptied on
    // success. An empty solid takes the other on a union. A null solid answers 3; a failure of
    // the modeller answers 3 and leaves both as they were.
    [[nodiscard]] Vstr::ErrorStatus booleanOper(QvDb::BoolOperType operation, QvDb3dSolid* solid);
    // An axis-aligned box centred on the origin.
    [[nodiscard]] Vstr::ErrorStatus createBox(double xLen, double yLen, double zLen);
    // A frustum about the z axis centred on the origin: the base circle of xRadius at
    // z = -height / 2, the top circle of topXRadius at +height / 2 (a cylinder when both are
    // equal, a cone when the top is 0). Elliptic bases (yRadius other than xRadius) answer 1
    // (eNotImplementedYet); a height or base radius that is not positive, or a negative top
    // radius, answers 3.
    [[nodiscard]] Vstr::ErrorStatus createFrustum(double height, double xRadius, double yRadius,
                                                  double topXRadius);
    // A copy of the modeller body; an empty or invalid body answers 3.
    [[nodiscard]] Vstr::ErrorStatus createFromBody(const OvkModeler::Body& body);
    // The faces of the boundary (see brep.h); 3 for an empty solid.
    Vstr::ErrorStatus getBoundary(std::vector<QvBrBrep::FaceData>& faces) const;

    Vstr::ErrorStatus getVolume(double& volume) const;
    Vstr::ErrorStatus getMassProp(double& volume, QvGePoint3d& centroid) const;
    int numFaces() const;
    // A closed, consistent body.
    bool isValidSolid() const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    // Rigid motions, mirrorings and uniform scalings; others answer 2.
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;
    void list() const override;

    // The body as the modeller's bytes; a read that fails leaves the solid as it was.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

    // The modeller body (an OvkModeler::Body) for host code that links the modeller itself.
    const void* modelerBody() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
