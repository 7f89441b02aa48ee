// Internal: builds a body from indexed vertices and face loops, pairing partners by vertex
// indices. Used by the constructions, copy, restore and the Boolean result conversion.
#pragma once

#include "modeler/ovkmodeler.h"

#include <cstdint>
#include <vector>

namespace OvkModeler {

// Low-level access to node internals for the modeller's own sources.
class BodyAccess {
  public:
    static Face* newFace(Body& body, Color color);
    // Appends an edge starting at v at the end of the face's loop.
    static Edge* appendEdge(Face* face, Vertex* v, Color color, std::uint32_t kind);
    static std::int64_t& tag(const Vertex* v) { return v->tag_; }
    static std::int64_t& tag(const Edge* e) { return e->tag_; }
    static void setFaceCount(Face* f, int n) { f->edgeCount_ = n; }
    static void setLoop(Face* f, Edge* e) { f->loop_ = e; }
    static void setEdgeFace(Edge* e, Face* f) { e->face_ = f; }
    static void setEdgeVertex(Edge* e, Vertex* v) { e->vertex_ = v; }
    static void link(Edge* a, Edge* b) {  // b follows a
        a->next_ = b;
        b->prev_ = a;
    }
    static const Circle3d& rawCircle(const Edge* e) { return e->circle_; }
    // Unlinks f, whose predecessor in the face list the caller knows (null: f is first).
    static void unlinkFace(Body& body, Face* f, Face* prev) {
        (prev != nullptr ? prev->next_ : body.faces_) = f->next_;
        if (body.lastFace_ == f) {
            body.lastFace_ = prev;
        }
        f->next_ = nullptr;
        --body.faceCount_;
    }
};

namespace detail {

struct BuildEdge {
    int v = 0;
    Color color = 0;
    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    Circle3d circle;
};

struct BuildFace {
    Color color = 0;
    std::uint32_t flags = 0;
    std::vector<BuildEdge> loop;
};

class BodyBuilder {
  public:
    int addVertex(const Point3d& p) {
        points_.push_back(p);
        return static_cast<int>(points_.size()) - 1;
    }
    int vertexCount() const { return static_cast<int>(points_.size()); }
    const Point3d& point(int i) const { return points_[static_cast<std::size_t>(i)]; }

    // A face through the given vertex indices with default colours.
    BuildFace& addFace(const std::vector<int>& loop, Color color = gDefaultColor);
    BuildFace& addFace(BuildFace face) {
        faces_.push_back(std::move(face));
        return faces_.back();
    }
    std::vector<BuildFace>& faces() { return faces_; }

    // Creates the body; edges a->b and b->a become partners. Unpaired edges stay their own
    // partner (the caller checks validity where it needs a closed solid).
    Body build() const;

  private:
    std::vector<Point3d> points_;
    std::vector<BuildFace> faces_;
};

// Segments of an arc from p to q around circle c (counter-clockwise about its normal), n > 0
// or picked from the angle when n <= 0; the points after p up to and including q.
std::vector<Point3d> arcPoints(const Circle3d& c, const Point3d& p, const Point3d& q, int n);

// Newell normal (not normalised) of a closed point loop.
Vector3d newellNormal(const std::vector<Point3d>& pts);

}  // namespace detail
}  // namespace OvkModeler
