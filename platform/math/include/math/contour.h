#pragma once
// The contour tree of the math library. A complex contour is the root; its children are solid
// (outer) contours, whose children are empty contours (holes) and further solids nested in
// those holes. Closed contours carry their edges: each edge runs from its start point to the
// start point of the next edge, the last one back to the first. Parents own their children;
// Attach takes a child over and hands back a pointer to it.

#include <math/point.h>

#include <memory>
#include <vector>

struct LAEdge {
    enum Kind : int { kLine = 0, kArc = 1 };

    int kind = kLine;
    Point2 start;
    Point2 centre;       // arcs only
    double sweep = 0.0;  // arcs only: included angle in radians, positive counter-clockwise

    LAEdge() = default;
    // A straight edge from a point.
    explicit LAEdge(const Point2& from) : start(from) {}
    // An arc from a point about a centre through an included angle.
    LAEdge(const Point2& from, const Point2& about, double angle)
        : kind(kArc), start(from), centre(about), sweep(angle) {}

    bool isArc() const { return kind == kArc; }
    bool operator==(const LAEdge& other) const = default;
};

using LAContour = std::vector<LAEdge>;

class ProContour {
  public:
    ProContour() = default;
    virtual ~ProContour();
    ProContour(const ProContour&) = delete;
    ProContour& operator=(const ProContour&) = delete;

    // The child at the index, or null past the last one (and for a negative index).
    ProContour* ContourChild(int index) const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    ProContour* Parent() const { return m_parent; }

  protected:
    ProContour* AttachChild(std::unique_ptr<ProContour> child);

  private:
    std::vector<std::unique_ptr<ProContour>> m_children;
    ProContour* m_parent = nullptr;
};

class ProClosedContour : public ProContour {
  public:
    const LAContour& GetLAContour() const { return m_edges; }
    // Copies the edges.
    void SetLAContour(const LAContour& edges) { m_edges = edges; }

  private:
    LAContour m_edges;
};

class ProEmptyContour;

class ProSolidContour : public ProClosedContour {
  public:
    // A hole of this contour, or a solid nested in one of its holes. Null when given nothing.
    ProClosedContour* Attach(std::unique_ptr<ProClosedContour> inner);
};

class ProEmptyContour : public ProClosedContour {};

class ProComplexContour : public ProContour {
  public:
    // Null when given nothing.
    ProSolidContour* Attach(std::unique_ptr<ProSolidContour> solid);
};

class ProContourFactory {
  public:
    std::unique_ptr<ProComplexContour> CreateComplexContour() const;
    std::unique_ptr<ProSolidContour> CreateSolidContour() const;
    std::unique_ptr<ProEmptyContour> CreateEmptyContour() const;
};
