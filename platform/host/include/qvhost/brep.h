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

#include <memory>
#include <vector>

#include <qvhost/gearc3d.h>
#include <qvhost/gecurv3d.h>
#include <qvhost/gelinear3d.h>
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
        std::vector<LoopData> loops;
    };

    QvBrBrep();
    ~QvBrBrep();

    // Takes the boundary of a region; other entities answer 2 (eNotApplicable) and leave the
    // brep empty.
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
  private:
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
