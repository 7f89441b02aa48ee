#pragma once
// Tools around modeller bodies shared by the body processors and the view generator: a walk over
// the edges of a body face by face, a walk over a chain of bodies, snapping of vertices to a
// grid, the nesting scope of modeller work, and the restoration of coloured edges after an
// operation that rebuilt them.

#include <cstdint>
#include <vector>

#include <modeler/ovkmodeler.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include "sharedmodel/export.h"

namespace ZeftGe {

// Walks the edges of a body's face loops. Without `singleFace`, ++ runs on from the last edge of
// a face to the first edge of the next face; with it, ++ stops at the end of the face and
// NextFace() moves on. With `skipApprox`, First() and NextFace() leave out faces that have an
// approximation (facet seam) edge; ++ across faces does not.
class SHAREDMODEL_API EdgeIterator {
  public:
    // Any walk stops after this many steps, so a broken loop cannot hang the caller.
    static constexpr std::uint32_t kMaxSteps = 1073741823u;

    EdgeIterator(OvkModeler::Body* body, bool singleFace = false, bool skipApprox = false);
    EdgeIterator(const OvkModeler::Body* body, bool singleFace = false, bool skipApprox = false);
    virtual ~EdgeIterator();

    void First();
    void SetFace(OvkModeler::Face* face) const;
    void SetFirstEdgeOfFace();
    void NextFace() const;
    bool IsEnd() const { return m_face == nullptr || m_steps > kMaxSteps - 1; }
    bool IsEndOfFace() const { return m_index >= m_edgeCount; }
    const EdgeIterator& operator++() const;

    OvkModeler::Edge& operator*();
    const OvkModeler::Edge& operator*() const;
    OvkModeler::Edge* operator->() const { return m_edge; }
    operator OvkModeler::Edge*() const { return m_edge; }

    OvkModeler::Face* GetFace() const { return m_face; }
    int GetEdgeCount() const { return m_edgeCount; }
    int GetIndex() const { return m_index; }
    OvkModeler::Body* GetBody() const { return m_body; }

    // Splits the current edge at the point (first projected onto the edge's line with
    // `project`); with `stepOver` the iterator then stands on the second part. False without a
    // current edge or when the modeller fails.
    [[nodiscard]] bool Split(const OvkModeler::Point3d& point, bool stepOver, bool project);
    // Splits at start + t * vector; false for t outside General() .. 1 - General().
    [[nodiscard]] bool Split(double t, bool stepOver);
    // Distance from the point to the current edge (0 without one).
    double Dist(const OvkModeler::Point3d& point) const;
    // Not a bridge, manifold, and with `eulerOnly` an Euler edge.
    bool IsRealEdge(bool eulerOnly) const;

  protected:
    bool RunCond() const { return m_steps < kMaxSteps; }
    bool IsApproxFace() const { return IsApproxFace(m_face); }
    static bool IsApproxFace(const OvkModeler::Face* face);

  private:
    OvkModeler::Face* NextCandidate(OvkModeler::Face* face, bool skip) const;

    OvkModeler::Body* m_body = nullptr;
    mutable OvkModeler::Face* m_face = nullptr;
    mutable OvkModeler::Edge* m_edge = nullptr;
    mutable int m_edgeCount = 0;
    mutable int m_index = 0;
    mutable std::uint32_t m_steps = 0;
    mutable OvkModeler::Face* m_singleFace = nullptr;
    bool m_singleMode = false;
    bool m_skipApprox = false;
};

// Walks a chain of bodies linked through Body::next. A body handed out for change has its link
// put back when the walk moves on, so a change of the chain through it cannot derail the walk.
class SHAREDMODEL_API BodyIterator {
  public:
    explicit BodyIterator(OvkModeler::Body* first);
    virtual ~BodyIterator();
    BodyIterator(const BodyIterator&) = delete;
    BodyIterator& operator=(const BodyIterator&) = delete;

    void First();
    bool IsEnd() const { return m_current == nullptr; }
    int GetCurrentIdx() const { return m_index; }
    OvkModeler::Body* GetFirst() const { return m_first; }

    OvkModeler::Body& operator*();
    OvkModeler::Body* operator->();
    operator OvkModeler::Body*();
    operator const OvkModeler::Body*() const { return m_current; }
    BodyIterator& operator++();
    // Deletes the current body (which must come from new) and relinks the chain round it.
    void DeleteCurrent();

  private:
    void RestoreLink();

    OvkModeler::Body* m_first = nullptr;
    OvkModeler::Body* m_current = nullptr;
    OvkModeler::Body* m_savedNext = nullptr;
    OvkModeler::Body* m_previous = nullptr;
    bool m_handedOut = false;
    int m_index = 0;
};

// Snaps coordinates down to a grid: floor(v * s) / s.
class SHAREDMODEL_API ModelerDiscretizer {
  public:
    // A grid of ten modeller tolerances.
    ModelerDiscretizer();
    explicit ModelerDiscretizer(double step);

    double Scale() const { return m_scale; }
    double Discretize(double value) const;
    OvkModeler::Point3d Discretize(const OvkModeler::Point3d& p) const;
    OvkModeler::Vector3d Discretize(const OvkModeler::Vector3d& v) const;
    QvGePoint3d Discretize(const QvGePoint3d& p) const;
    QvGeVector3d Discretize(const QvGeVector3d& v) const;
    // Snaps every vertex; a nonzero offset first moves each vertex by offset / s along the sum
    // of the normals of the faces round it.
    void Discretize(OvkModeler::Body& body, int offset) const;

  private:
    double m_scale;
};

// Nesting scope of modeller work. On the original platform the outermost scope turned processor
// faults into exceptions; here it only keeps the count, and a real fault ends the process, since
// going on after memory was corrupted would only spread the damage.
class SHAREDMODEL_API GPScope {
  public:
    struct Exception {
        std::uint32_t code = 0;
    };

    GPScope();
    GPScope(const GPScope&);
    GPScope& operator=(const GPScope&);
    ~GPScope();

    static void Enable(bool enable);
    static bool IsEnabled();
    // Living scopes.
    static unsigned Count();
    // Whether the outermost scope armed the guard (enabled when it started, and not since
    // disabled).
    static bool IsArmed();
};

// Records coloured edges before a modeller operation and puts the colours back on the edges of
// the changed body that lie along them.
class SHAREDMODEL_API BodyColorReconstructor {
  public:
    struct Record {
        QvGePoint3d start;
        QvGePoint3d end;
        OvkModeler::Color color = 0;
        OvkModeler::Color prevColor = 0;
        OvkModeler::Color nextColor = 0;
        QvGeVector3d normal;
    };

    BodyColorReconstructor() = default;
    virtual ~BodyColorReconstructor();

    void SaveColors(const OvkModeler::Body& body);
    void RestoreColors(OvkModeler::Body& body) const;
    const std::vector<Record>& Records() const { return m_records; }

  private:
    std::vector<Record> m_records;
};

}  // namespace ZeftGe
