#pragma once
// A host 3D solid into a modeller body: each face of the solid's boundary meshed alone into
// triangles that a BodySolidCreator stitches; a curved solid that does not close is meshed again
// at finer distance tolerances.

#include <qvhost/dbextents.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>

#include <functional>
#include <vector>

#include "sharedmodel/export.h"

namespace OvkModeler {
class Body;
}

namespace ZeftSolid {

class SHAREDMODEL_API OvkProcessor {
  public:
    explicit OvkProcessor(const QvDbObjectId& solidId);

    // 0 or less: the mesher's default.
    void SetApproxAngleTol(double angle) { m_dApproxAngleTol = angle; }
    void SetApproxDistanceTol(double distance) { m_dApproxDistanceTol = distance; }
    // No retries at finer tolerances.
    void SetApproxFixed(bool fixed) { m_bApproxFixed = fixed; }

    // False for a scale that is not a finite positive number (the tolerance is divided by it).
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body, double scale);
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body, const QvGeMatrix3d& transform,
                                double scale);

    // Told of every conversion with the distance tolerance it used (for diagnostics).
    using ConversionObserver = std::function<void(double distanceTol, bool succeeded)>;
    static void SetConversionObserver(ConversionObserver observer);

  protected:
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body, const QvGeMatrix3d& transform, double scale,
                                double angleTol, double distanceTol);
    [[nodiscard]] bool GetGeomExtents(QvDbExtents& extents) const;

  private:
    bool m_bNonPlanarFaces = false;
    QvDbObjectId m_solidId;
    double m_dApproxAngleTol = 0.0;
    double m_dApproxDistanceTol = 0.0;
    bool m_bApproxFixed = false;
};

}  // namespace ZeftSolid
