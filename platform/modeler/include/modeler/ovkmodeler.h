// OvkModeler: the polyhedral solid modeller of the host platform.
//
// Topology layout (read this before walking a body):
//   Body --faceList()--> Face --next()--> Face ... (singly linked, null-terminated)
//   Face --edgeLoop()--> Edge --next()/prev()--> ... (one circular doubly linked loop per face;
//        holes are joined to the outer boundary by a pair of bridge edges, so a face has exactly
//        one loop and every hole vertex where a bridge lands appears twice in it)
//   Edge --vertex()--> Vertex (start of the edge; the end is next()->vertex())
//   Edge --partner()--> the same edge seen from the neighbouring face, running the other way;
//        an edge without neighbour is its own partner.
//   Body --vertexList()--> Vertex --next()--> Vertex ... (singly linked, null-terminated)
//
// Every face, edge and vertex is its own heap node with a stable address for the node's whole
// life: callers keep Face*/Edge*/Vertex* in maps and sets across edits. The body owns its faces
// and vertices, a face owns the edges of its loop. Nodes come from a free-list pool, so
// building and dropping big bodies costs no general heap traffic. `new Face(..., body, ...)`
// and `new Vertex(body, p)` link the new node into the body; `removeFace` unlinks a face and
// hands it to the caller, who deletes it. Walking is pointer chasing only: no call allocates.
//
// Tolerances: gEpsAbs is an absolute length tolerance in model units (millimetres). Its default,
// 1e-6, is about a thousand units in the last place at 100 m, so it stays above rounding noise
// across the whole model while far below any detailing dimension.
//
// Failures are thrown as ErrorCode. An operation that throws leaves its operands as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OvkModeler {

inline constexpr double kPi = 3.14159265358979323846;

// Global tolerances. setEpsAbs keeps gEpsAbsSqrd in step.
extern double gEpsAbs;
extern double gEpsAbsSqrd;
extern double gEpsNorSqrd;  // squared length below which a vector is null (default 1e-12)
void setEpsAbs(double eps);
double epsAbs();

// Sets the absolute tolerance for its lifetime and puts the previous value back at its end.
class EpsAbsScope {
  public:
    explicit EpsAbsScope(double eps) : saved_(gEpsAbs) { setEpsAbs(eps); }
    ~EpsAbsScope() { setEpsAbs(saved_); }
    EpsAbsScope(const EpsAbsScope&) = delete;
    EpsAbsScope& operator=(const EpsAbsScope&) = delete;

  private:
    double saved_;
};

// 32-bit colour of faces and edges; the system keeps machining codes in it.
using Color = std::uint32_t;
// Colour of faces and edges that construction and Booleans create.
extern Color gDefaultColor;

// Whether Booleans and sections keep their inputs when they fail (they always do; kept settable
// for callers that pass the answer through).
bool keepInputBodiesWhenBooleanOperationsFail();
void setKeepInputBodiesWhenBooleanOperationsFail(bool keep);

// ---------------------------------------------------------------------------------------------
// Errors

class ErrorCode {
  public:
    enum Value : int {
        kOk = 0,
        kInvalidArgument = 1,  // bad count, null pointer, degenerate geometry
        kInvalidBody = 2,      // the body is not a valid closed solid where one is needed
        kBadData = 3,          // restore: truncated or inconsistent bytes
        kBooleanFailed = 4,    // Boolean, cut or section could not be computed
        kNotSupported = 5,     // an argument form this modeller does not build
    };
    ErrorCode(Value value, std::string message) : value_(value), message_(std::move(message)) {}
    Value value() const { return value_; }
    int code() const { return value_; }
    const std::string& message() const { return message_; }

  private:
    Value value_;
    std::string message_;
};

enum BoolOperType : int { kUnite = 0, kSubtract = 1, kIntersect = 2 };
enum BodyInterferenceType : int { kNoInterference = 0, kTouch = 1, kInterfere = 2 };
// Where a ray meets a body: 1-3 when the ray starts on its surface, 4-6 when it enters it.
enum RayBodyIntersection : int {
    kRayMiss = 0,
    kRayStartOnFace = 1,
    kRayStartOnEdge = 2,
    kRayStartOnVertex = 3,
    kRayEnterFace = 4,
    kRayEnterEdge = 5,
    kRayEnterVertex = 6,
};

// ---------------------------------------------------------------------------------------------
// Geometry values

struct Vector3d;

struct Point3d {
    double x = 0.0, y = 0.0, z = 0.0;
    constexpr Point3d() = default;
    constexpr Point3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
    static const Point3d kNull;  // the origin

    Point3d& operator+=(const Vector3d& v);
    Point3d& operator-=(const Vector3d& v);
    double distanceTo(const Point3d& p) const;
    double distanceSqrdTo(const Point3d& p) const;
    bool isEqual(const Point3d& p, double eps = gEpsAbs) const {
        return distanceSqrdTo(p) <= eps * eps;
    }
    bool operator==(const Point3d& p) const { return x == p.x && y == p.y && z == p.z; }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

struct Vector3d {
    double x = 0.0, y = 0.0, z = 0.0;
    constexpr Vector3d() = default;
    constexpr Vector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    explicit constexpr Vector3d(const Point3d& p) : x(p.x), y(p.y), z(p.z) {}
    static const Vector3d kNull;
    static const Vector3d kXDir;
    static const Vector3d kYDir;
    static const Vector3d kZDir;

    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    // Scales to unit length; a null vector stays null and the call answers false.
    bool normalize();
    Vector3d normal() const;  // unit copy (null stays null)
    double dot(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3d cross(const Vector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    bool isNull(double epsSqrd = gEpsNorSqrd) const { return lengthSqrd() <= epsSqrd; }
    // Some unit vector perpendicular to this one.
    Vector3d perpend() const;
    bool operator==(const Vector3d& v) const { return x == v.x && y == v.y && z == v.z; }
    Vector3d operator-() const { return {-x, -y, -z}; }
    Vector3d& operator+=(const Vector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3d& operator-=(const Vector3d& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vector3d operator+(Vector3d a, const Vector3d& b) {
    return a += b;
}
inline Vector3d operator-(Vector3d a, const Vector3d& b) {
    return a -= b;
}
inline Vector3d operator*(Vector3d a, double s) {
    return a *= s;
}
inline Vector3d operator*(double s, Vector3d a) {
    return a *= s;
}
inline Vector3d operator/(Vector3d a, double s) {
    return a *= (1.0 / s);
}
inline Vector3d operator-(const Point3d& a, const Point3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3d operator+(const Point3d& p, const Vector3d& v) {
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}
inline Point3d operator-(const Point3d& p, const Vector3d& v) {
    return {p.x - v.x, p.y - v.y, p.z - v.z};
}
inline Point3d& Point3d::operator+=(const Vector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}
inline Point3d& Point3d::operator-=(const Vector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

// A point and a direction; where stated, the direction's length matters (cylinder height).
struct Line3d {
    Point3d point;
    Vector3d vector;
    Line3d() = default;
    Line3d(const Point3d& p, const Vector3d& v) : point(p), vector(v) {}
    Point3d pointAt(double t) const { return point + vector * t; }
};

// The plane normal . x + d = 0 with a unit normal (the constructors normalise).
class Plane {
  public:
    Plane() = default;  // not valid
    Plane(const Point3d& point, const Vector3d& normal);
    Plane(const Vector3d& normal, double d);
    Plane(const Point3d& p0, const Point3d& p1, const Point3d& p2);
    // Takes the normal as it is (already unit length): stored planes come back bit for bit.
    static Plane raw(const Vector3d& unitNormal, double d) {
        Plane p;
        p.normal_ = unitNormal;
        p.d_ = d;
        return p;
    }

    const Vector3d& normal() const { return normal_; }
    double d() const { return d_; }
    bool isValid() const { return !normal_.isNull(); }
    double signedDistance(const Point3d& p) const { return normal_.dot(Vector3d(p)) + d_; }
    Point3d project(const Point3d& p) const { return p - normal_ * signedDistance(p); }
    Point3d pointOnPlane() const { return Point3d() - normal_ * d_; }
    Plane reversed() const { return Plane(-normal_, -d_); }
    // Same orientation, offsets within eps and normals within eps of each other.
    bool isEqual(const Plane& other, double eps = gEpsAbs) const;
    bool isOn(const Point3d& p, double eps = gEpsAbs) const;

  private:
    Vector3d normal_;
    double d_ = 0.0;
};

struct Circle3d {
    Point3d centre;
    Vector3d normal{0.0, 0.0, 1.0};  // unit; arcs run counter-clockwise about it
    double radius = 0.0;
    Circle3d() = default;
    Circle3d(const Point3d& c, const Vector3d& n, double r);
    // The circle of the given radius through p and q in the plane with the given normal; side
    // picks the centre: 0 to the left of p->q (seen from the normal), otherwise to the right.
    Circle3d(const Point3d& p, const Point3d& q, const Vector3d& normal, double radius, int side);
};

// Circle of the arc from p to q with bulge tan(angle / 4), counter-clockwise about normal for a
// positive bulge. False for a bulge of 0 or coincident points.
[[nodiscard]] bool bulgeToCircle(const Point3d& p, const Point3d& q, double bulge,
                                 const Vector3d& normal, Circle3d& circle);

class Transf3d {
  public:
    enum ProjectionType : int { kParallel = 0, kPerspective = 1 };

    Transf3d();  // identity
    // View transform: eye to target looking along target - eye with the given up vector; the
    // result maps world points to view coordinates (x right, y up, z towards the viewer).
    Transf3d(ProjectionType type, const Point3d& eye, const Point3d& target, const Vector3d& up);
    static const Transf3d kTopView;  // looking down -z: the identity

    static Transf3d translation(const Vector3d& v);
    static Transf3d rotation(const Line3d& axis, double angle);
    static Transf3d scaling(double factor, const Point3d& centre = Point3d::kNull);
    static Transf3d mirroring(const Plane& plane);
    // Parallel projection onto a plane along dir; a null dir projects along the plane normal.
    static Transf3d projectOn(const Plane& plane, const Vector3d& dir);

    double operator()(int row, int col) const { return m_[row][col]; }
    double& operator()(int row, int col) { return m_[row][col]; }
    ProjectionType projectionType() const { return type_; }
    Point3d apply(const Point3d& p) const;
    Vector3d apply(const Vector3d& v) const;
    Transf3d operator*(const Transf3d& rhs) const;  // apply rhs first
    // Inverse of the affine part; throws ErrorCode for a singular matrix.
    Transf3d inverse() const;
    double determinant() const;  // of the 3 x 3 part
    bool isIdentity(double eps = 1e-12) const;

  private:
    double m_[4][4];
    ProjectionType type_ = kParallel;
};

struct Interval1d {
    double lower = 1.0, upper = 0.0;  // empty while lower > upper
    Interval1d() = default;
    Interval1d(double lo, double hi) : lower(lo), upper(hi) {}
    bool isEmpty() const { return lower > upper; }
    double length() const { return isEmpty() ? 0.0 : upper - lower; }
    double mid() const { return 0.5 * (lower + upper); }
    Interval1d& operator+=(double v);
    Interval1d& operator+=(const Interval1d& o);
    // Overlap of two intervals (empty when they do not meet).
    Interval1d operator&&(const Interval1d& o) const;
    bool contains(double v, double eps = 0.0) const { return v >= lower - eps && v <= upper + eps; }
};

struct Interval3d {
    Point3d lower{1.0, 1.0, 1.0};
    Point3d upper{0.0, 0.0, 0.0};  // empty while lower.x > upper.x
    Interval3d() = default;
    Interval3d(const Point3d& lo, const Point3d& hi) : lower(lo), upper(hi) {}
    bool isEmpty() const { return lower.x > upper.x; }
    double length() const;  // length of the diagonal, 0 when empty
    Point3d mid() const;
    Interval3d& operator+=(const Point3d& p);
    Interval3d& operator+=(const Interval3d& o);
    bool contains(const Point3d& p, double eps = 0.0) const;
    bool intersects(const Interval3d& o, double eps = 0.0) const;
};

// Per-vertex data of a polygon or path: the segment from point i to point i + 1 is an arc when
// entry i says so. A null entry (or a null array) means a straight segment.
struct PolygonVertexData {
    enum Type : int { kArcByCircle = 0, kArcByRadius = 1, kArcByBulge = 2, kPassThrough = 3 };
    int type = kPassThrough;
    Circle3d circle;     // kArcByCircle
    int approx = 0;      // number of facet segments of the arc; 0 picks one from the angle
    int side = 0;        // kArcByRadius
    double value = 0.0;  // kArcByBulge: the bulge; kArcByRadius: the radius

    PolygonVertexData() = default;
    PolygonVertexData(int t, const Circle3d& c, int n = 0) : type(t), circle(c), approx(n) {}
    PolygonVertexData(int t, double v, int n = 0, int s = 0)
        : type(t), approx(n), side(s), value(v) {}
};

// Vertex correspondence between two profiles of a skin or sweep. Only the null map is built here.
class MorphingMap {
  public:
    MorphingMap() = default;
    static const MorphingMap kNull;
    bool isNull() const { return pairs_.empty(); }
    void add(int from, int to) { pairs_.push_back({from, to}); }
    int count() const { return static_cast<int>(pairs_.size()); }

  private:
    struct Pair {
        int from, to;
    };
    std::vector<Pair> pairs_;
};

// ---------------------------------------------------------------------------------------------
// Callbacks

class Edge;
class Face;
class Vertex;
class Body;

// Byte sink and source for save/restore. restoreBytes answers false when it cannot deliver all
// `count` bytes; the reader also checks lengths and a checksum of its own, so a source that
// silently delivers less is refused too.
class SaveRestoreCallback {
  public:
    virtual ~SaveRestoreCallback() = default;
    virtual void saveBytes(const void* data, std::size_t count) = 0;
    [[nodiscard]] virtual bool restoreBytes(void* data, std::size_t count) = 0;
};

// Triangulation output: `edges` are the body edges starting at the polygon's corners, in loop
// order. Side i is a real edge of the face when edges[i]->next() == edges[(i + 1) % count];
// otherwise it is a diagonal the triangulation added.
class OutputTriangleCallback {
  public:
    virtual ~OutputTriangleCallback() = default;
    virtual void outputPolygon(Edge* const* edges, int count) = 0;
    virtual void outputFaceDone(const Face* /*face*/) {}
};

// Hidden-line output.
class OutputPolylineCallback {
  public:
    virtual ~OutputPolylineCallback() = default;
    virtual void outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges,
                                int count, bool closed, bool visible) = 0;
    virtual void outputArc(Edge* edge, const Point3d& centre, double radius, double startAngle,
                           double endAngle, bool visible) = 0;
};

// Told when mergeCoplanarEntities removes a face or an edge (may be null).
class TopologyChangeCallback {
  public:
    virtual ~TopologyChangeCallback() = default;
    virtual void faceMerged(Face* removed, Face* kept) = 0;
};

// ---------------------------------------------------------------------------------------------
// Topology

// Common base: a free 32-bit flag word for callers (edge flags 1 silhouette, 2 invisible).
class Entity {
  public:
    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t f) { flags_ = f; }
    void setFlagOn(std::uint32_t f) { flags_ |= f; }
    void setFlagOff(std::uint32_t f) { flags_ &= ~f; }
    bool isFlagOn(std::uint32_t f) const { return (flags_ & f) != 0; }

  protected:
    Entity() = default;
    std::uint32_t flags_ = 0;
};

class Vertex : public Entity {
  public:
    // A new vertex owned by `body` (appended to its vertex list).
    Vertex(Body* body, const Point3d& point);
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;
    // Nodes come from a process-wide free-list pool (plain new/delete under the address
    // sanitizer, so it still sees every use after free).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    const Point3d& point() const { return point_; }
    void setPoint(const Point3d& p) { point_ = p; }
    Vertex* next() const { return next_; }
    Body* body() const { return body_; }

  private:
    friend class Body;
    friend class BodyAccess;
    Vertex() = default;
    Point3d point_;
    Vertex* next_ = nullptr;
    Body* body_ = nullptr;
    mutable std::int64_t tag_ = 0;  // scratch numbering for copy, save and checks
};

class Edge : public Entity {
  public:
    enum : std::uint32_t {  // structural flags, kept apart from the caller flag word
        kBridge = 1u << 0,
        kApprox = 1u << 1,    // seam between facets of one curved surface
        kOnCircle = 1u << 2,  // piece of a circle (centre and radius below)
    };

    Edge* next() const { return next_; }
    Edge* prev() const { return prev_; }
    Edge* partner() const { return partner_; }
    Vertex* vertex() const { return vertex_; }
    Face* face() const { return face_; }
    const Point3d& point() const { return vertex_->point(); }
    const Point3d& endPoint() const { return next_->vertex_->point(); }
    Vector3d vector() const { return endPoint() - point(); }
    const Plane& plane() const;  // the plane of the edge's face

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    bool isBridge() const { return (kind_ & kBridge) != 0; }
    bool isApprox() const { return (kind_ & kApprox) != 0; }
    bool isOnCircle() const { return (kind_ & kOnCircle) != 0; }
    // An edge of the solid's outline: not a bridge, and not between two coplanar faces.
    bool isEulerEdge() const;
    // Has a partner on another face that answers this edge as its own partner.
    bool isManifold() const;
    // The circle of an on-circle edge; false otherwise.
    bool circle(Circle3d& c) const;
    const Point3d& centre() const { return circle_.centre; }
    double radius() const { return circle_.radius; }

    std::uint32_t kind() const { return kind_; }
    void setKind(std::uint32_t k) { kind_ = k; }
    void setBridge(bool on) { kind_ = on ? (kind_ | kBridge) : (kind_ & ~kBridge); }
    void setApprox(bool on) { kind_ = on ? (kind_ | kApprox) : (kind_ & ~kApprox); }
    void setCircle(const Circle3d& c) {
        circle_ = c;
        kind_ |= kOnCircle;
    }
    void clearCircle() { kind_ &= ~kOnCircle; }
    void setPartner(Edge* e) { partner_ = e ? e : this; }

    // Splits the edge at v: this edge ends at v and a new edge from v to the old end follows it
    // in the loop (same colour and kind). The partner, when there is one, is split the same way
    // and the partners are re-paired. Returns the new edge of this face.
    Edge* split(Vertex* v);

    // Nodes come from a process-wide free-list pool (plain new/delete under the address
    // sanitizer, so it still sees every use after free).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

  private:
    friend class Face;
    friend class Body;
    friend class BodyAccess;
    Edge() = default;
    Edge(const Edge&) = delete;
    Edge& operator=(const Edge&) = delete;
    Edge* next_ = nullptr;
    Edge* prev_ = nullptr;
    Edge* partner_ = nullptr;
    Vertex* vertex_ = nullptr;
    Face* face_ = nullptr;
    Color color_ = 0;
    std::uint32_t kind_ = 0;
    Circle3d circle_;
    mutable std::int64_t tag_ = 0;  // scratch numbering for copy, save and checks
};

class Face : public Entity {
  public:
    // A new face owned by `body` (appended to its face list) with one loop through `count`
    // points, which get new vertices of the body; data (may be null) turns segments into facet
    // arcs. The loop is closed by the face; `checkPlanar` refuses points off their plane (throws).
    // When `edges` is given it receives the first edge. stitchFaces joins the new face to others.
    Face(const Point3d* points, int count, const PolygonVertexData* const* data, bool checkPlanar,
         Body* body, Edge** edges);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // Nodes come from a process-wide free-list pool (plain new/delete under the address
    // sanitizer, so it still sees every use after free).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    Face* next() const { return next_; }
    Edge* edgeLoop() const { return loop_; }
    int edgeCount() const { return edgeCount_; }
    Body* body() const { return body_; }
    const Plane& plane() const { return plane_; }
    void setPlane(const Plane& p) { plane_ = p; }
    // Recomputes the plane from the loop (Newell normal, mean point).
    void updatePlane();
    Color color() const { return color_; }
    // Colours the face (edges keep theirs).
    void setColor(Color c) { color_ = c; }
    // Inside or on the face's region (the point is projected into the face plane first).
    bool isPointInside(const Point3d& p, double eps = gEpsAbs) const;
    // Area and area centroid of the face region (holes excluded).
    void massProperties(double& area, Point3d& centroid) const;
    double area() const;
    // Hands each triangle or quadrilateral of the face to the callback (see the callback).
    // type 0: triangles only; type 1: polygons of 3 or 4 edges.
    void triangulate(OutputTriangleCallback* cb, int type = 1) const;

  private:
    friend class Body;
    friend class Edge;
    friend class BodyAccess;
    explicit Face(Body* body);  // empty loop, linked into the body
    Face* next_ = nullptr;
    Edge* loop_ = nullptr;
    int edgeCount_ = 0;
    Body* body_ = nullptr;
    Plane plane_;
    Color color_ = 0;
};

class Body {
  public:
    Body();
    ~Body();
    Body(const Body& other);             // deep copy
    Body& operator=(const Body& other);  // deep copy
    Body(Body&& other) noexcept;
    Body& operator=(Body&& other) noexcept;

    Body copy() const { return Body(*this); }
    void init();  // empties the body
    bool isNull() const { return faces_ == nullptr; }

    // --- topology
    Face* faceList() const { return faces_; }
    Vertex* vertexList() const { return vertices_; }
    int faceCount() const { return faceCount_; }
    int vertexCount() const { return vertexCount_; }
    int edgeCount() const;  // face-loop edges, both sides of each edge counted
    Vertex* addVertex(const Point3d& p) { return new Vertex(this, p); }
    // Unlinks the face from the face list; the caller owns and deletes it.
    void removeFace(Face* face);
    // Deletes the faces (vertices) whose flag word has any bit of `flag` set. Edges of other
    // faces partnered with deleted edges become their own partners.
    void deleteMarkedFaces(std::uint32_t flag);
    // Vertices still used by a face are kept.
    void deleteMarkedVertices(std::uint32_t flag);
    // Deletes vertices that no edge uses.
    void removeUnusedVertices();

    // Chains of bodies (hidden lines run over a chain); not owned.
    Body* next() const { return next_; }
    void setNext(Body* b) { next_ = b; }

    // All faces and edges.
    void setColor(Color c);

    // Closed, consistent solid: every loop closed with >= 3 edges, partners paired both ways
    // with opposite direction, vertices on their face planes within tolerance, vertex list
    // holding every used vertex. level < 0: all checks.
    bool isValid(int level = -1) const;

    // --- geometry
    Body& transform(const Transf3d& t);
    Body& translate(const Vector3d& v);
    Body& mirror(const Plane& plane);
    Body& scale(double factor, const Point3d& centre = Point3d::kNull);
    // Bounding interval grown by eps on every side.
    Interval3d interval(double eps = gEpsAbs) const;
    double volume() const;
    void massProperties(double& area, double& volume, Point3d& centroid) const;
    double area() const;

    // --- persistence (compact binary; restore throws ErrorCode kBadData and leaves the body
    // as it was on truncated or inconsistent bytes)
    void save(SaveRestoreCallback* cb) const;
    void restore(SaveRestoreCallback* cb);

    // --- text form for the host's solid reader: the binary record spelt out line by line (the
    // layout is in the README). saveToSat answers false when the file cannot be written; the
    // flag is accepted for callers that pass it. The readers throw ErrorCode kBadData and leave
    // the body as it was on malformed or inconsistent text (kInvalidArgument: no such file).
    [[nodiscard]] bool saveToSat(const char* fileName, bool flag = false) const;
    std::string saveToSatText() const;
    void restoreFromSat(const char* fileName);
    void restoreFromSatText(const std::string& text);

    // --- construction (each returns a new closed body whose faces take gDefaultColor)
    static Body box(const Point3d& corner, const Vector3d& size);
    static Body tetrahedron(const Point3d& p0, const Point3d& p1, const Point3d& p2,
                            const Point3d& p3);
    static Body convexHull(const Point3d* points, int count);
    // Prism over a planar polygon (outline with optional arcs) along `extrusion`; the top
    // profile is scaled by `scale` and turned by `twist` (radians) about the axis through `base`
    // along the extrusion. A null `normal` is taken from the polygon.
    static Body extrusion(const Point3d* points, const PolygonVertexData* const* data, int count,
                          const Vector3d& normal, const Vector3d& extrusion,
                          const Point3d& base = Point3d::kNull, double scale = 1.0,
                          double twist = 0.0);
    // Faceted solids: n sides around the axis (the axis vector's length is the height).
    static Body cylinder(const Line3d& axis, double radius, int n);
    static Body cone(const Line3d& axis, double radiusBase, double radiusTop, int n);
    static Body sphere(const Point3d& centre, double radius, int n);
    // Sweeps the first face of `profile` along the path. endProfile (null body: none) morphs to
    // a second profile with the same number of vertices. Only the null morphing map is built.
    static Body extrusionAlongPath(const Body& profile, const Body& endProfile, const Point3d* path,
                                   const PolygonVertexData* const* data, int count, bool closed,
                                   bool check, const Point3d& base, double scale, double twist,
                                   const MorphingMap& map, bool keepProfiles,
                                   const std::vector<int>& startIndices,
                                   const std::vector<int>& endIndices);
    // Solid through a sequence of profiles (first face of each, equal vertex counts).
    static Body skin(const Body* const* profiles, int count, bool closed, bool capEnds,
                     const MorphingMap* const* maps, bool check, bool merge);

    // A shell over shared vertices: one face per loop, loop k being the next counts[k] indexes
    // into `points` (each used point gets one new vertex). Every loop is checked as the
    // point-list face constructor checks it and nothing is added when one is refused (throws
    // ErrorCode kInvalidArgument). An edge that is the only one from a to b while exactly one
    // runs from b to a is paired with it; stitchFaces pairs the rest. Answers how many edges
    // it left unpaired.
    int addIndexedFaces(const Point3d* points, int pointCount, const int* indexes,
                        const int* counts, int loopCount, bool checkPlanar);
    // Pairs the edges of faces that run along each other in opposite directions as partners,
    // joining coincident vertices (within gEpsAbs). Edges that overlap only in part are split
    // first. The flags are accepted for callers that pass them.
    void stitchFaces(bool a = false, bool b = false, bool c = false);
    // Merges neighbouring faces that lie in one plane into one face and removes vertices in the
    // middle of straight runs between two faces. Colours: the face that survives keeps its own.
    void mergeCoplanarEntities(bool mergeFaces = true, bool mergeEdges = true,
                               TopologyChangeCallback* cb = nullptr);

    // Triangles or quadrilaterals of every face (see OutputTriangleCallback).
    void triangulate(OutputTriangleCallback* cb, int type = 1, bool flag = false) const;

    // --- Booleans, cuts and queries (src/boolean*.cpp, src/query*.cpp)
    Body& operator+=(const Body& tool);
    Body& operator-=(const Body& tool);
    Body& operator*=(const Body& tool);
    Body& boolOper(const Body& tool, BoolOperType type);
    // Removes the half-space on the side the plane normal points to.
    Body& operator-=(const Plane& plane);
    void section(const Plane& plane, bool keepInputs);
    BodyInterferenceType interfere(const Body& other) const;
    bool contains(const Point3d& p) const;
    // t is the distance along the unit direction; tolerance decides "on the surface".
    RayBodyIntersection rayIntersection(const Line3d& ray, double tolerance, double& t,
                                        Entity** hit = nullptr) const;
    // Adds the faces of a copy of `other` (no Boolean).
    Body& combine(const Body& other);

    // --- hidden lines
    void setHiddenLineParams(int mode, bool a, bool b);
    void hideDisplay(const Transf3d& view, OutputPolylineCallback* cb, bool flag, int improvement,
                     const void* integerTransform = nullptr) const;

  private:
    friend class Face;
    friend class Vertex;
    friend class BodyAccess;
    void clear();
    void linkFace(Face* f);
    void linkVertex(Vertex* v);

    Face* faces_ = nullptr;
    Face* lastFace_ = nullptr;
    Vertex* vertices_ = nullptr;
    Vertex* lastVertex_ = nullptr;
    int faceCount_ = 0;
    int vertexCount_ = 0;
    Body* next_ = nullptr;
    int hiddenLineMode_ = 0;
};

// Lowest and highest vertex of the body along dir; false for a null body.
bool extremeVertices(const Body& body, const Vector3d& dir, Vertex*& lowest, Vertex*& highest);
// The faces of the body lying in the plane (either orientation within gEpsAbs), in face-list
// order; answers their number.
int findFace(const Body& body, const Plane& plane, std::vector<Face*>& faces);

}  // namespace OvkModeler

namespace OvkModeler::tuning {
// The direct cut of prisms passing straight through two parallel faces (on by default); with it
// off every subtraction runs the general kernel. The count says how many cuts took it.
void enableDirectCuts(bool on);
bool directCutsEnabled();
long directCutCount();
}  // namespace OvkModeler::tuning

namespace OvkModeler::faults {
// Fault injection for tests: the next Boolean throws before it changes anything.
void failNextBoolean();
// Fault injection for tests: hidden lines throw for any chain holding a face of this colour
// (0: never, the default).
void failHiddenLinesOnFaceColor(Color color);
}  // namespace OvkModeler::faults
