#pragma once
// One entity (a 3D solid, or a block reference holding 3D solids and 3D faces) into one body, a
// list of bodies or a multi-body, converted around the origin with mesh tolerances from the
// circle-approximation settings.

#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>

#include <memory>
#include <vector>

#include "sharedmodel/export.h"

class QvDbBlockReference;

namespace OvkModeler {
class Body;
}
namespace ZeftGe {
class MultiBody;
}

namespace ZeftSolid {

class SHAREDMODEL_API BodyGenerator {
  public:
    BodyGenerator() = default;
    void Set(const QvDbObjectId& entityId) { m_entityId = entityId; }

    // One body from all primitives, around the origin.
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body, double scale);
    // One body per primitive.
    [[nodiscard]] bool MakeBody(ZeftGe::MultiBody& bodies, double scale);
    // Copies of the multi-body's bodies, handed to the caller (the vector is emptied first).
    [[nodiscard]] bool MakeBody(std::vector<std::unique_ptr<OvkModeler::Body>>& bodies,
                                double scale);

    static std::vector<QvDbObjectId> GetEntitiesFromBlockRef(QvDbBlockReference* reference);

  protected:
    void GetPrimitives(std::vector<QvDbObjectId>& faces, std::vector<QvDbObjectId>& solids,
                       QvGeMatrix3d& transform) const;
    [[nodiscard]] bool MakeBodyFrom3dSolid(const QvDbObjectId& solidId, OvkModeler::Body& body,
                                           const QvGeMatrix3d& transform, double scale) const;

  private:
    QvDbObjectId m_entityId;
};

}  // namespace ZeftSolid
