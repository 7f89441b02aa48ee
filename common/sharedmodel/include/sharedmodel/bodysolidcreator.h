#pragma once
// The solid creator with its last step: the preparation steps in a fixed order, then one
// modeller face per face of the creator, stitched into a body. And the processor that turns
// host 3D faces into one closed body.

#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>

#include <map>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/solidcreator.h"

class QvDbBlockTableRecord;

namespace OvkModeler {
class Body;
struct Point3d;
}  // namespace OvkModeler

namespace ZeftSolid {

class SHAREDMODEL_API BodySolidCreator : public SolidCreator {
  public:
    BodySolidCreator(double scale, double tolerance);
    ~BodySolidCreator() override;

    void SetMergeCoplanarEntities(bool merge) { m_bMergeCoplanarEntities = merge; }
    void SetFindPointsOnEdges(bool find) { m_bFindPointsOnEdges = find; }
    void SetAddClosingFaces(bool add) { m_bAddClosingFaces = add; }

    // True for a valid solid with at least one face; nothing thrown inside leaves it.
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body);
    static void MergeCoplanarEntities(OvkModeler::Body& body);

  private:
    using Bridges = std::map<const Polygon*, std::map<const Vertex*, std::vector<ConnectingEdge>>>;
    // Lists the points and, alongside, the vertex each point comes from.
    void AddPolygonPoints(const Polygon* polygon, const Vertex* start, const Bridges& bridges,
                          std::vector<OvkModeler::Point3d>& points,
                          std::vector<const Vertex*>& vertices,
                          const ConnectingEdge* cameBy = nullptr) const;

    bool m_bMergeCoplanarEntities = true;
    bool m_bFindPointsOnEdges = false;
    bool m_bAddClosingFaces = false;
};

class SHAREDMODEL_API SingleFacesProcessor {
  public:
    SingleFacesProcessor();

    void AddFaceId(const QvDbObjectId& id) { m_faceIds.push_back(id); }
    void SetFacesIds(const std::vector<QvDbObjectId>& ids) { m_faceIds = ids; }
    const std::vector<QvDbObjectId>& FaceIds() const { return m_faceIds; }
    void SetTransform(const QvGeMatrix3d& transform) { m_transform = transform; }

    // Appends the ids of the record's 3D faces; false (list unchanged) when the record cannot be
    // opened or iterated.
    [[nodiscard]] bool SetFromBtr(QvDbBlockTableRecord* record);
    [[nodiscard]] bool SetFromBtr(const QvDbObjectId& recordId);
    [[nodiscard]] bool SetFromBlockRef(const QvDbObjectId& referenceId, bool useTransform);

    // False for a scale that is not a finite positive number, and for a body that is no solid.
    [[nodiscard]] bool MakeBody(OvkModeler::Body& body, double scale);

  private:
    std::vector<QvDbObjectId> m_faceIds;
    QvGeMatrix3d m_transform;
};

}  // namespace ZeftSolid
