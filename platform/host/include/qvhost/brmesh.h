#pragma once
// The face mesher of the boundary representation: one face at a time, triangles only, bounded by
// an angle and a distance tolerance (0 or less: the mesher's default, kDefaultMaxAngle and no
// distance bound).
//
// Every edge is cut from its own curve and the tolerances alone: a circle of radius r gets
// n = max(3, ceil(pi / angle), ceil(pi / acos(1 - distance / r))) chords to the full turn (an
// arc its share), the chord ends on the circle from the curve's start; lines keep their two
// ends. Faces meshed one by one therefore meet without gaps. Nodes lie on the face's surface,
// and the angle between a triangle and the surface normals at its corners is at most the angle
// tolerance. Planar faces are triangulated over their loops (holes kept out); cylinder and cone
// faces are zipped between their two circles (or to the apex of a cone). Element normals point
// out of the solid (against the surface where the face is oriented against it), and each
// element's nodes run counter-clockwise about its normal.
//
// Test hook: while a gap is set and the distance tolerance in force is above it, every face's
// nodes are drawn 1% of the way towards the face's centre, so that neighbouring faces no longer
// meet along their edges.

#include <memory>
#include <vector>

#include <qvhost/brep.h>

namespace QvBr {
enum Element2dShape { kDefault = 0, kAllTriangles = 1, kAllQuadrilaterals = 2 };
}

class QvBrMesh2dControl {
  public:
    static constexpr double kDefaultMaxAngle = 0.2617993877991494;  // 15 degrees

    // Only triangles are made: quadrilaterals answer 1 (eNotImplementedYet).
    Vstr::ErrorStatus setElementShape(QvBr::Element2dShape shape);
    // A value that is not finite answers 3; 0 or less restores the default.
    Vstr::ErrorStatus setMaxSubtendedAngle(double angle);
    Vstr::ErrorStatus setDistTol(double distance);

    double maxAngle() const;
    // Infinite without a bound.
    double distTol() const;

  private:
    double m_angle = 0.0;
    double m_distance = 0.0;
};

class QvBrMesh2dFilter {
  public:
    void insert(const QvBrFace& face, const QvBrMesh2dControl& control);

  private:
    friend class QvBrMesh2d;
    std::vector<std::pair<QvBrFace, QvBrMesh2dControl>> m_entries;
};

class QvBrNode {
  public:
    Vstr::ErrorStatus getPoint(QvGePoint3d& point) const;

  private:
    friend class QvBrElement2dNodeTraverser;
    QvGePoint3d m_point;
    bool m_set = false;
};

class QvBrElement2d {
  public:
    Vstr::ErrorStatus getNormal(QvGeVector3d& normal) const;

  private:
    friend class QvBrMesh2dElement2dTraverser;
    friend class QvBrElement2dNodeTraverser;
    QvGeVector3d m_normal;
    std::vector<QvGePoint3d> m_nodes;
    bool m_set = false;
};

class QvBrMesh2d {
  public:
    // Meshes every face of the filter; a face without a surface, or one whose loops cannot be
    // triangulated, answers 3 and the mesh stays empty.
    Vstr::ErrorStatus generate(const QvBrMesh2dFilter& filter);

    // Triangles of one face: nodes in order and the outward normal.
    struct Triangle {
        QvGePoint3d nodes[3];
        QvGeVector3d normal;
    };

  private:
    friend class QvBrMesh2dElement2dTraverser;
    std::shared_ptr<const std::vector<Triangle>> m_triangles;
};

class QvBrMesh2dElement2dTraverser {
  public:
    Vstr::ErrorStatus setMesh(const QvBrMesh2d& mesh);
    bool done() const;
    Vstr::ErrorStatus next();
    Vstr::ErrorStatus getElement(QvBrElement2d& element) const;

  private:
    std::shared_ptr<const std::vector<QvBrMesh2d::Triangle>> m_triangles;
    std::size_t m_index = 0;
};

class QvBrElement2dNodeTraverser {
  public:
    Vstr::ErrorStatus setElement(const QvBrElement2d& element);
    bool done() const;
    Vstr::ErrorStatus next();
    Vstr::ErrorStatus getNode(QvBrNode& node) const;

  private:
    std::vector<QvGePoint3d> m_nodes;
    std::size_t m_index = 0;
};

namespace QvBrMeshTesting {
// Gaps along the edges while the distance tolerance in force is above `distance`.
void setGapAbove(double distance);
void clearGap();
}  // namespace QvBrMeshTesting
