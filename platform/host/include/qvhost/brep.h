#pragma once
// Boundary traversal: faces, their loops, the loops' edges and the edges' vertices and curves,
// read from a host entity with an exact boundary (regions).
//
// A QvBrBrep holds its own copy of the boundary, so the entity may be closed or changed while
// traversers run. Traversers start on their first item; done() is true past the last one.
// Region boundaries read like this:
// - one face per region face; its first loop is the exterior loop (type 1), then the holes
//   (type 2);
// - line edges have curve type 23, arc edges 11; every edge runs along its curve (orientation
//   to the curve true), vertex 1 at the curve's start. Arcs turn counter-clockwise about the
//   region's normal: an arc that the loop passes clockwise is traversed against the loop
//   (orientation to the loop false, so vertex 2 is where the loop meets it first);
// - a full circle is one arc edge whose two vertices are its start point; the native arc's
//   reference vector points from the centre to that point;
// - getCurve answers an external curve (QvGe::kExternalCurve3d) whose native curve is a
//   QvGeLineSeg3d or QvGeCircArc3d in world coordinates.
// A boundary can also be given directly (QvBrBrep::set with faces), so that readers can be
// tested on loops and edges no region makes.
//
// Solids (QvDb3dSolid) read the same way, with surfaces on their faces: getSurface answers an
// external bounded surface whose base surface wraps the native one, a QvGePlane for planar faces
// and a QvGeCylinder or QvGeCone for the round faces of frustums; getOrientToSurface tells
// whether the face's outward normal is the surface's. Solids made by createFrustum keep their
// circles and round surfaces; every other solid reads as its modeller body: planar faces bounded
// by line edges, holes as interior loops.

#include <memory>
#include <vector>

#include <qvhost/gearc3d.h>
#include <qvhost/gecurv3d.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/geplane.h>
#include <qvhost/status.h>

class QvDbEntity;

namespace QvBr {
enum LoopType { kLoopUnclassified = 0, kLoopExterior = 1, kLoopInterior = 2, kLoopWinding = 3 };
// Curve types of edges (the host's numbers).
enum CurveType {
    kUnknownCurve = 0,
    kCircArcCurve = 11,
    kEllipArcCurve = 12,
    kNurbCurve = 19,
    kLineSegCurve = 23,
    kExternalCurve = 54,
};
}  // namespace QvBr

// A curve of the boundary: wraps its native geometry curve, or is undefined (no native curve).
class QvGeExternalCurve3d : public QvGeCurve3d {
  public:
    QvGeExternalCurve3d() = default;  // undefined
    explicit QvGeExternalCurve3d(std::unique_ptr<QvGeCurve3d> native);
    QvGeExternalCurve3d(const QvGeExternalCurve3d& other);
    QvGeExternalCurve3d& operator=(const QvGeExternalCurve3d& other);
    ~QvGeExternalCurve3d() override;

    bool isDefined() const { return m_native != nullptr; }
    // A copy of the native curve (false, and nothing handed over, when undefined).
    [[nodiscard]] bool isNativeCurve(std::unique_ptr<QvGeCurve3d>& nativeCurve) const;
    const QvGeCurve3d* nativeCurve() const { return m_native.get(); }

    QvGe::EntityId type() const override { return QvGe::kExternalCurve3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeExternalCurve3d& transformBy(const QvGeMatrix3d& m) override;
    // An undefined curve has an empty interval and evaluates to the origin.
    void getInterval(QvGeInterval& interval) const override;
    QvGePoint3d evalPoint(double param) const override;
    QvGeVector3d evalDeriv(double param) const override;
    void getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                        std::unique_ptr<QvGeCurve3d>& piece2) const override;
    QvGeExternalCurve3d& reverseParam() override;

  private:
    std::unique_ptr<QvGeCurve3d> m_native;
};

// A cone or cylinder surface about an axis: radius baseRadius at the base centre, topRadius at
// height along the unit axis, linear between. Parameter lines start at the reference vector.
class QvGeCone : public QvGeEntity3d {
  public:
    QvGeCone(const QvGePoint3d& baseCenter, const QvGeVector3d& axis, const QvGeVector3d& refVec,
             double baseRadius, double topRadius, double height);

    QvGePoint3d baseCenter() const { return m_base; }
    QvGeVector3d axisOfSymmetry() const { return m_axis; }
    QvGeVector3d refVec() const { return m_ref; }
    double baseRadius() const { return m_baseRadius; }
    double topRadius() const { return m_topRadius; }
    double height() const { return m_height; }
    double radiusAt(double along) const;
    // The unit normal pointing away from the axis at the point's foot on the surface.
    QvGeVector3d normalAt(const QvGePoint3d& point) const;

    QvGe::EntityId type() const override { return QvGe::kCone; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    // Rigid motions and uniform scalings.
    QvGeCone& transformBy(const QvGeMatrix3d& m) override;

  private:
    QvGePoint3d m_base;
    QvGeVector3d m_axis;
    QvGeVector3d m_ref;
    double m_baseRadius;
    double m_topRadius;
    double m_height;
};

class QvGeCylinder : public QvGeCone {
  public:
    QvGeCylinder(const QvGePoint3d& baseCenter, const QvGeVector3d& axis,
                 const QvGeVector3d& refVec, double radius, double height)
        : QvGeCone(baseCenter, axis, refVec, radius, radius, height) {}
    QvGe::EntityId type() const override { return QvGe::kCylinder; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
};

// A surface of the boundary wrapping its native geometry, or undefined.
class QvGeExternalSurface : public QvGeEntity3d {
  public:
    QvGeExternalSurface() = default;
    explicit QvGeExternalSurface(std::unique_ptr<QvGeEntity3d> native);
    QvGeExternalSurface(const QvGeExternalSurface& other);
    QvGeExternalSurface& operator=(const QvGeExternalSurface& other);
    ~QvGeExternalSurface() override;

    bool isDefined() const { return m_native != nullptr; }
    // A copy of the native surface (false, nothing handed over, when undefined).
    [[nodiscard]] bool isNativeSurface(std::unique_ptr<QvGeEntity3d>& nativeSurface) const;
    const QvGeEntity3d* nativeSurface() const { return m_native.get(); }

    QvGe::EntityId type() const override { return QvGe::kExternalSurface; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeExternalSurface& transformBy(const QvGeMatrix3d& m) override;

  private:
    std::unique_ptr<QvGeEntity3d> m_native;
};

// The surface of a face: an external surface bounded by the face's loops.
class QvGeExternalBoundedSurface : public QvGeEntity3d {
  public:
    QvGeExternalBoundedSurface() = default;
    explicit QvGeExternalBoundedSurface(const QvGeExternalSurface& base) : m_base(base) {}

    bool isDefined() const { return m_base.isDefined(); }
    // A copy of the base surface (false when undefined).
    [[nodiscard]] bool getBaseSurface(std::unique_ptr<QvGeExternalSurface>& base) const;

    QvGe::EntityId type() const override { return QvGe::kExternalBoundedSurface; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override;
    QvGeExternalBoundedSurface& transformBy(const QvGeMatrix3d& m) override;

  private:
    QvGeExternalSurface m_base;
};

class QvBrBrep {
  public:
    // A boundary given directly. curve is the native curve; external false makes getCurve
    // answer the native curve itself instead of an external curve wrapping it; an external
    // edge without a curve is undefined.
    struct EdgeData {
        int curveType = QvBr::kLineSegCurve;
        bool orientToLoop = true;
        bool orientToCurve = true;
        QvGePoint3d vertex1;
        QvGePoint3d vertex2;
        std::shared_ptr<const QvGeCurve3d> curve;
        bool external = true;
    };
    struct LoopData {
        int type = QvBr::kLoopExterior;
        std::vector<EdgeData> edges;
    };
    struct FaceData {
        FaceData() = default;
        // NOLINTNEXTLINE(google-explicit-constructor): FaceData{{loop, ...}} reads as a face.
        FaceData(std::vector<LoopData> faceLoops) : loops(std::move(faceLoops)) {}
        std::vector<LoopData> loops;
        // The native surface (QvGePlane, QvGeCylinder, QvGeCone); null: undefined.
        std::shared_ptr<const QvGeEntity3d> surface;
        // Whether the face's outward normal is the surface's normal.
        bool orientToSurface = true;
        // False makes the orientation query fail (for readers' tests).
        bool orientKnown = true;
    };

    QvBrBrep();
    ~QvBrBrep();

    // Takes the boundary of a region or a solid; an empty solid answers 3, other entities 2
    // (eNotApplicable), and both leave the brep empty.
    Vstr::ErrorStatus set(const QvDbEntity& entity);
    void set(std::vector<FaceData> faces);
    bool isNull() const;

  private:
    friend class QvBrBrepFaceTraverser;
    std::shared_ptr<const std::vector<FaceData>> m_faces;
};

class QvBrVertex {
  public:
    Vstr::ErrorStatus getPoint(QvGePoint3d& point) const;

  private:
    friend class QvBrEdge;
    QvGePoint3d m_point;
    bool m_set = false;
};

class QvBrEdge {
  public:
    // Answers 2 (eNotApplicable) on an edge that was never set.
    Vstr::ErrorStatus getCurveType(QvBr::CurveType& type) const;
    Vstr::ErrorStatus getCurveType(int& type) const;
    Vstr::ErrorStatus getOrientToCurve(bool& orient) const;
    Vstr::ErrorStatus getVertex1(QvBrVertex& vertex) const;
    Vstr::ErrorStatus getVertex2(QvBrVertex& vertex) const;
    // A new curve for the caller: an external curve wrapping a copy of the native curve.
    Vstr::ErrorStatus getCurve(std::unique_ptr<QvGeCurve3d>& curve) const;

  private:
    friend class QvBrLoopEdgeTraverser;
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    const QvBrBrep::EdgeData* m_edge = nullptr;
};

class QvBrFace {
  public:
    // A new external bounded surface for the caller (2 on a face that was never set).
    Vstr::ErrorStatus getSurface(std::unique_ptr<QvGeEntity3d>& surface) const;
    Vstr::ErrorStatus getOrientToSurface(bool& orient) const;

  private:
    friend class QvBrMesh2d;
    friend class QvBrBrepFaceTraverser;
    friend class QvBrFaceLoopTraverser;
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    const QvBrBrep::FaceData* m_face = nullptr;
};

class QvBrLoop {
  public:
    Vstr::ErrorStatus getType(QvBr::LoopType& type) const;
    Vstr::ErrorStatus getType(int& type) const;

  private:
    friend class QvBrFaceLoopTraverser;
    friend class QvBrLoopEdgeTraverser;
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    const QvBrBrep::LoopData* m_loop = nullptr;
};

class QvBrBrepFaceTraverser {
  public:
    Vstr::ErrorStatus setBrep(const QvBrBrep& brep);
    bool done() const;
    Vstr::ErrorStatus next();
    Vstr::ErrorStatus restart();
    // 2 when done.
    Vstr::ErrorStatus getFace(QvBrFace& face) const;

  private:
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    std::size_t m_index = 0;
};

class QvBrFaceLoopTraverser {
  public:
    Vstr::ErrorStatus setFace(const QvBrFace& face);
    Vstr::ErrorStatus setFace(const QvBrBrepFaceTraverser& faces);
    bool done() const;
    Vstr::ErrorStatus next();
    Vstr::ErrorStatus restart();
    Vstr::ErrorStatus getLoop(QvBrLoop& loop) const;

  private:
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    const QvBrBrep::FaceData* m_face = nullptr;
    std::size_t m_index = 0;
};

class QvBrLoopEdgeTraverser {
  public:
    Vstr::ErrorStatus setLoop(const QvBrLoop& loop);
    Vstr::ErrorStatus setLoop(const QvBrFaceLoopTraverser& loops);
    bool done() const;
    Vstr::ErrorStatus next();
    Vstr::ErrorStatus restart();
    Vstr::ErrorStatus getEdge(QvBrEdge& edge) const;
    // Whether the loop runs along the edge (from its vertex 1 to its vertex 2).
    Vstr::ErrorStatus getEdgeOrientToLoop(bool& orient) const;

  private:
    std::shared_ptr<const std::vector<QvBrBrep::FaceData>> m_faces;
    const QvBrBrep::LoopData* m_loop = nullptr;
    std::size_t m_index = 0;
};
