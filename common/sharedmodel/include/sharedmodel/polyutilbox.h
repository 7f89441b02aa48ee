#pragma once
// A box aligned with an arbitrary coordinate system: the system (box to world, axes used
// unnormalised, so scaled axes scale the box) and the ranges along its three axes in box
// coordinates. Callers keep min <= max; a box whose six ranges are all 0 is null.

#include <qvhost/dbextents.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt3d.h>

#include <vector>

#include "sharedmodel/export.h"

namespace ZeftGe {

class SHAREDMODEL_API BoundingBox {
  public:
    BoundingBox() = default;

    bool IsNull() const;
    void SetCs(const QvGeMatrix3d& cs) { m_cs = cs; }
    const QvGeMatrix3d& GetCs() const { return m_cs; }
    void SetRanges(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax);
    void GetRanges(double& xMin, double& xMax, double& yMin, double& yMax, double& zMin,
                   double& zMax) const;
    void GetDims(double& dx, double& dy, double& dz) const;
    // The extents are taken as box coordinates.
    void SetFromExtents(const QvDbExtents& extents, const QvGeMatrix3d& cs);

    // Scales every range about its middle.
    void Scale(double factor);
    // Widens the ranges to take the point in; starts from the current ranges, so a fresh box
    // keeps its origin inside.
    void AddPoint(const QvGePoint3d& point);
    void Extend(const BoundingBox& other);
    // Per axis: a positive value raises max, any other value moves min.
    void ExtendRanges(double dx, double dy, double dz);

    // (0,0,0) the min corner, (1,1,1) the max corner.
    QvGePoint3d GetPoint(double u, double v, double w) const;
    std::vector<QvGePoint3d> GetVertexes() const;
    // The axes scaled by the box's size along them.
    void GetVectors(QvGeVector3d& x, QvGeVector3d& y, QvGeVector3d& z) const;
    std::vector<QvGeVector3d> GetDiagonals() const;
    // Outline of the box projected perpendicularly onto the plane (direction takes no part).
    void Project(const QvGeVector3d& direction, const QvGePlane& plane,
                 std::vector<QvGePoint3d>& outline) const;
    // Strictly within the ranges widened by Length().
    bool IsInside(const QvGePoint3d& point) const;
    // Where the line enters and leaves the box, in the line's direction; false when it does not
    // pass through (first may have been written).
    bool CutLine(const QvGeLine3d& line, QvGePoint3d& first, QvGePoint3d& second) const;
    // Extent along the direction, and across it.
    double CalcSize(const QvGeVector3d& direction) const;
    double CalcProjectedSize(const QvGeVector3d& direction) const;

  private:
    QvGeMatrix3d m_cs;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
    double m_zMin = 0.0;
    double m_zMax = 0.0;
};

}  // namespace ZeftGe
