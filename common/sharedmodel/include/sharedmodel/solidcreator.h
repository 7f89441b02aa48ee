#pragma once
// The boundary of a solid as planar polygons given by 3D points, prepared so that a closed
// modeller body can be built from it: points closer than the tolerance share one vertex, and on
// that shared structure degenerate polygons are dropped, vertices lying on other polygons' edges
// are inserted, open boundaries are closed, outward face normals are found and every polygon is
// oriented with its face normal. The creator owns every vertex, polygon and face it lists, and
// those ValidateFaces drops (vertices may still name them) until it is destroyed.
//
// Vertex look-up and the edge tests go through grids keyed by the tolerance, so building stays
// linear in the number of points; the answers are those of a scan in creation order (the first
// created vertex within the tolerance wins).

#include <qvhost/dbextents.h>
#include <qvhost/gemat3d.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include <deque>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "sharedmodel/export.h"

namespace ZeftGe {
class Polygon;
}

namespace ZeftSolid {

class SHAREDMODEL_API SolidCreator {
  public:
    struct Face;
    struct Polygon;

    struct SHAREDMODEL_API Vertex {
        QvGePoint3d m_point;
        // Every polygon that lists this vertex, once for each time it was added to it.
        std::vector<Polygon*> m_polygons;
    };

    struct SHAREDMODEL_API Polygon {
        // The closing edge from the last to the first vertex is implicit.
        std::vector<Vertex*> m_vertices;
        Face* m_pFace = nullptr;
        bool m_bHole = false;
        // Box of the points given to AddVertex for this polygon.
        QvDbExtents m_extents;

        bool CalcNormal(QvGeVector3d& normal) const;
        // Clockwise seen against the normal (from the side it points to).
        bool IsClockwise(const QvGeVector3d& normal) const;
        bool IsClockwise() const;
        bool GetPlane(QvGePlane& plane) const;
        void ProjectTo2d(const QvGeMatrix3d& matrix, ZeftGe::Polygon& result) const;
        bool IsHitByRay(const QvGePoint3d& origin, const QvGeVector3d& direction,
                        double nearDistance) const;
        bool FindHitEdge(const QvGePoint3d& origin, const QvGeVector3d& direction,
                         std::pair<Vertex*, Vertex*>& edge) const;
    };

    struct SHAREDMODEL_API Face {
        Polygon* m_pOuter = nullptr;
        std::vector<Polygon*> m_holes;
        // Zero while the normal is unknown.
        QvGeVector3d m_normal;
    };

    struct SHAREDMODEL_API ConnectingEdge {
        const Polygon* m_pPolygon1 = nullptr;
        const Polygon* m_pPolygon2 = nullptr;
        const Vertex* m_pVertex1 = nullptr;
        const Vertex* m_pVertex2 = nullptr;
        // By the unordered pair of polygons; the vertices take no part.
        bool operator<(const ConnectingEdge& other) const;
    };

    SolidCreator(double scale, double tolerance);
    virtual ~SolidCreator();
    // The lists own their objects; a copy would share them.
    SolidCreator(const SolidCreator&) = delete;
    SolidCreator& operator=(const SolidCreator&) = delete;

    Face* AddFace(const QvGeVector3d& normal);
    // Null for a null face, or for a second outer polygon.
    Polygon* AddPolygon(Face* face, bool hole);
    // The point is scaled; a point equal to the polygon's first or last vertex is not added
    // again (that vertex is answered).
    Vertex* AddVertex(Polygon* polygon, const QvGePoint3d& point);

    // Drops polygons without a normal, with their faces when they are outer polygons.
    void ValidateFaces();
    // Inserts into every edge the vertices lying on it, nearest to its start first.
    void FindPointsOnEdges();
    void AlignVertexes();
    // Closes the open boundary with new faces; answers how many were added.
    int AddClosingFaces();
    void CalcFacesNormals(bool flag);
    void CalcNeighboursNormals(Face* face);
    bool CalcFaceNormal(Face* face, bool flag);
    void MakePolygonsOrientation(bool clockwise);

    Polygon* FindNeighbourPolygon(const Polygon* polygon, const Vertex* a, const Vertex* b,
                                  bool& sameDirection) const;

    // Debugging: a host script of the polygons, and the "SolidCreator_ver001" text.
    void Dump(std::ostream& out) const;
    void Save(std::ostream& out) const;
    // False for input it cannot use; the creator is then empty.
    [[nodiscard]] bool Load(std::istream& in);

    double GetScale() const { return m_dScale; }
    double GetTolerance() const { return m_dTolerance; }
    const std::vector<Vertex*>& Vertices() const { return m_vertices; }
    const std::vector<Polygon*>& Polygons() const { return m_polygons; }
    const std::vector<Face*>& Faces() const { return m_faces; }

  protected:
    Vertex* FindVertex(const QvGePoint3d& point) const;
    bool AdjustVertex(Vertex* vertex) const;
    void MakePolygonOrientation(Polygon* polygon, bool clockwise);
    bool FindShortestConnectingEdge(const Polygon* first, const Polygon* second,
                                    const Vertex*& firstVertex, const Vertex*& secondVertex) const;
    bool FindConnectingEdges(const Polygon* polygon, const std::vector<Polygon*>& others,
                             std::vector<ConnectingEdge>& edges) const;
    // Releases everything, the dropped objects included.
    void Clear();

    double m_dScale;
    double m_dTolerance;
    std::vector<Vertex*> m_vertices;
    std::vector<Polygon*> m_polygons;
    std::vector<Face*> m_faces;

  private:
    class Grid;
    Vertex* NewVertex(const QvGePoint3d& point);
    void PointsMoved() const;
    Grid& VertexGrid() const;

    // Everything ever created, so that dropped polygons and faces are released too. Blocks
    // keep the addresses stable and neighbours in creation order close in memory.
    std::deque<Vertex> m_ownedVertices;
    std::deque<Polygon> m_ownedPolygons;
    std::deque<Face> m_ownedFaces;
    mutable std::unique_ptr<Grid> m_grid;
};

}  // namespace ZeftSolid
