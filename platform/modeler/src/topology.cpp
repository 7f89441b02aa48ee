// Faces, edges, vertices and the body's ownership of them; validity, copy and mass properties.
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace OvkModeler {

// ---------------------------------------------------------------------------------------------
// Vertex

Vertex::Vertex(Body* body, const Point3d& point) : point_(point) {
    if (body != nullptr) {
        body->linkVertex(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Edge

const Plane& Edge::plane() const {
    return face_->plane();
}

bool Edge::isManifold() const {
    return partner_ != nullptr && partner_ != this && partner_->partner_ == this &&
           partner_->face_ != face_;
}

bool Edge::isEulerEdge() const {
    if (isBridge()) {
        return false;
    }
    if (partner_ == nullptr || partner_ == this || partner_->face_ == nullptr) {
        return true;
    }
    const Plane& a = face_->plane();
    const Plane& b = partner_->face_->plane();
    return !a.isEqual(b, gEpsAbs);
}

bool Edge::circle(Circle3d& c) const {
    if (!isOnCircle()) {
        return false;
    }
    c = circle_;
    return true;
}

Edge* Edge::split(Vertex* v) {
    if (v == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "split: null vertex");
    }
    Edge* other = partner_ != this ? partner_ : nullptr;
    Edge* e = new Edge;
    e->vertex_ = v;
    e->face_ = face_;
    e->color_ = color_;
    e->kind_ = kind_;
    e->circle_ = circle_;
    e->flags_ = flags_;
    e->partner_ = e;
    BodyAccess::link(e, next_);
    BodyAccess::link(this, e);
    ++face_->edgeCount_;
    if (other != nullptr) {
        // other runs end -> start: its first half ends at v and pairs with e, its second half
        // runs v -> start and pairs with this.
        Edge* o2 = new Edge;
        o2->vertex_ = v;
        o2->face_ = other->face_;
        o2->color_ = other->color_;
        o2->kind_ = other->kind_;
        o2->circle_ = other->circle_;
        o2->flags_ = other->flags_;
        BodyAccess::link(o2, other->next_);
        BodyAccess::link(other, o2);
        ++other->face_->edgeCount_;
        partner_ = o2;
        o2->partner_ = this;
        other->partner_ = e;
        e->partner_ = other;
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Face

Face::Face(Body* body) : body_(body), color_(gDefaultColor) {
    if (body != nullptr) {
        body->linkFace(this);
    }
}

Face::Face(const Point3d* points, int count, const PolygonVertexData* const* data, bool checkPlanar,
           Body* body, Edge** edges)
    : body_(nullptr), color_(gDefaultColor) {
    if (points == nullptr || count < 3 || body == nullptr) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "face: needs a body and at least 3 points");
    }
    // Expand arcs first, so nothing is linked into the body when the input is refused.
    std::vector<Point3d> pts;
    std::vector<std::uint32_t> kinds;
    std::vector<Circle3d> circles;
    pts.reserve(static_cast<std::size_t>(count));
    kinds.reserve(static_cast<std::size_t>(count));
    circles.reserve(static_cast<std::size_t>(count));
    // Only bulges need the polygon's own normal.
    const Vector3d fallback =
        data != nullptr ? detail::newellNormal(std::vector<Point3d>(points, points + count))
                        : Vector3d();
    for (int i = 0; i < count; ++i) {
        const Point3d& p = points[i];
        const Point3d& q = points[(i + 1) % count];
        pts.push_back(p);
        const PolygonVertexData* d = data != nullptr ? data[i] : nullptr;
        Circle3d c;
        bool arc = false;
        if (d != nullptr && d->type == PolygonVertexData::kArcByCircle && d->circle.radius > 0.0) {
            c = d->circle;
            arc = true;
        } else if (d != nullptr && d->type == PolygonVertexData::kArcByBulge) {
            arc = bulgeToCircle(p, q, d->value, fallback, c);
        }
        if (!arc) {
            kinds.push_back(0);
            circles.push_back({});
            continue;
        }
        const std::vector<Point3d> ap = detail::arcPoints(c, p, q, d->approx);
        kinds.push_back(Edge::kOnCircle);
        circles.push_back(c);
        for (std::size_t k = 0; k + 1 < ap.size(); ++k) {
            pts.push_back(ap[k]);
            kinds.push_back(Edge::kOnCircle);
            circles.push_back(c);
        }
    }
    Plane plane(pts[0], detail::newellNormal(pts));
    if (!plane.isValid()) {
        throw ErrorCode(ErrorCode::kInvalidArgument, "face: degenerate polygon");
    }
    if (checkPlanar) {
        for (const Point3d& p : pts) {
            if (!plane.isOn(p, 10.0 * gEpsAbs + 1e-9 * p.distanceTo(pts[0]))) {
                throw ErrorCode(ErrorCode::kInvalidArgument, "face: points not in one plane");
            }
        }
    }
    body->linkFace(this);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Edge* e = BodyAccess::appendEdge(this, body->addVertex(pts[i]), gDefaultColor, kinds[i]);
        if ((kinds[i] & Edge::kOnCircle) != 0) {
            e->setCircle(circles[i]);
        }
    }
    updatePlane();
    if (edges != nullptr) {
        *edges = loop_;
    }
}

Face::~Face() {
    if (loop_ == nullptr) {
        return;
    }
    // A face deleted by its body's destruction skips the partner repair: its neighbours go too.
    const bool repair = body_ != nullptr;
    Edge* e = loop_;
    loop_->prev_->next_ = nullptr;  // open the ring so the walk ends
    while (e != nullptr) {
        Edge* n = e->next_;
        if (repair && e->partner_ != nullptr && e->partner_ != e && e->partner_->partner_ == e) {
            e->partner_->partner_ = e->partner_;  // a neighbour must not point at freed memory
        }
        delete e;
        e = n;
    }
}

void Face::updatePlane() {
    if (loop_ == nullptr) {
        plane_ = Plane();
        return;
    }
    Vector3d n;
    Vector3d sum;
    const Edge* e = loop_;
    do {
        const Point3d& a = e->point();
        const Point3d& b = e->endPoint();
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
        sum += Vector3d(a);
        e = e->next_;
    } while (e != loop_);
    const Point3d mean = Point3d() + sum / static_cast<double>(edgeCount_);
    plane_ = Plane(mean, n);
}

void Face::massProperties(double& area, Point3d& centroid) const {
    area = 0.0;
    centroid = Point3d();
    if (loop_ == nullptr) {
        return;
    }
    const Vector3d& n = plane_.normal();
    const Point3d& o = loop_->point();
    Vector3d moment;
    const Edge* e = loop_->next_;
    while (e->next_ != loop_) {
        const Point3d& a = e->point();
        const Point3d& b = e->endPoint();
        const double t = 0.5 * n.dot((a - o).cross(b - o));  // signed: holes subtract
        area += t;
        moment += (Vector3d(o) + Vector3d(a) + Vector3d(b)) * (t / 3.0);
        e = e->next_;
    }
    if (area != 0.0) {
        centroid = Point3d() + moment / area;
    } else {
        centroid = o;
    }
    area = std::fabs(area);
}

double Face::area() const {
    double a = 0.0;
    Point3d c;
    massProperties(a, c);
    return a;
}

bool Face::isPointInside(const Point3d& p, double eps) const {
    if (loop_ == nullptr || !plane_.isValid()) {
        return false;
    }
    // 2D crossing test in the plane's dominant projection; points on an edge count as inside.
    const Vector3d& n = plane_.normal();
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    const int u = (drop + 1) % 3, v = (drop + 2) % 3;
    const Point3d q = plane_.project(p);
    bool inside = false;
    const Edge* e = loop_;
    do {
        if (!e->isBridge()) {
            const Point3d& a = e->point();
            const Point3d& b = e->endPoint();
            // On the segment?
            const Vector3d ab = b - a;
            const double l2 = ab.lengthSqrd();
            const double t = l2 > 0.0 ? std::clamp((q - a).dot(ab) / l2, 0.0, 1.0) : 0.0;
            if ((a + ab * t).distanceSqrdTo(q) <= eps * eps) {
                return true;
            }
            if ((a[v] > q[v]) != (b[v] > q[v])) {
                const double x = a[u] + (q[v] - a[v]) * (b[u] - a[u]) / (b[v] - a[v]);
                if (x > q[u]) {
                    inside = !inside;
                }
            }
        }
        e = e->next_;
    } while (e != loop_);
    return inside;
}

// ---------------------------------------------------------------------------------------------
// BodyAccess

Face* BodyAccess::newFace(Body& body, Color color) {
    Face* f = new Face(&body);
    f->color_ = color;
    return f;
}

Edge* BodyAccess::appendEdge(Face* face, Vertex* v, Color color, std::uint32_t kind) {
    Edge* e = new Edge;
    e->vertex_ = v;
    e->face_ = face;
    e->color_ = color;
    e->kind_ = kind;
    e->partner_ = e;
    if (face->loop_ == nullptr) {
        face->loop_ = e;
        e->next_ = e->prev_ = e;
    } else {
        Edge* last = face->loop_->prev_;
        link(last, e);
        link(e, face->loop_);
    }
    ++face->edgeCount_;
    return e;
}

// ---------------------------------------------------------------------------------------------
// Body ownership

Body::Body() = default;
Body::~Body() {
    clear();
}

void Body::clear() {
    Face* f = faces_;
    while (f != nullptr) {
        Face* n = f->next_;
        f->body_ = nullptr;
        delete f;
        f = n;
    }
    Vertex* v = vertices_;
    while (v != nullptr) {
        Vertex* n = v->next_;
        delete v;
        v = n;
    }
    faces_ = lastFace_ = nullptr;
    vertices_ = lastVertex_ = nullptr;
    faceCount_ = vertexCount_ = 0;
}

void Body::init() {
    clear();
}

void Body::linkFace(Face* f) {
    f->body_ = this;
    f->next_ = nullptr;
    if (lastFace_ == nullptr) {
        faces_ = lastFace_ = f;
    } else {
        lastFace_->next_ = f;
        lastFace_ = f;
    }
    ++faceCount_;
}

void Body::linkVertex(Vertex* v) {
    v->body_ = this;
    v->next_ = nullptr;
    if (lastVertex_ == nullptr) {
        vertices_ = lastVertex_ = v;
    } else {
        lastVertex_->next_ = v;
        lastVertex_ = v;
    }
    ++vertexCount_;
}

Body::Body(const Body& other) : next_(nullptr), hiddenLineMode_(other.hiddenLineMode_) {
    // Number the source vertices, make the copies in the same order, then the faces.
    std::vector<Vertex*> vmap;
    vmap.reserve(static_cast<std::size_t>(other.vertexCount_));
    std::int64_t i = 0;
    for (Vertex* v = other.vertices_; v != nullptr; v = v->next_, ++i) {
        v->tag_ = i;
        Vertex* c = addVertex(v->point_);
        c->flags_ = v->flags_;
        vmap.push_back(c);
    }
    std::vector<Edge*> emap;
    i = 0;
    for (Face* f = other.faces_; f != nullptr; f = f->next_) {
        Face* g = BodyAccess::newFace(*this, f->color_);
        g->flags_ = f->flags_;
        g->plane_ = f->plane_;
        const Edge* e = f->loop_;
        if (e == nullptr) {
            continue;
        }
        do {
            e->tag_ = i++;
            const std::size_t vi = static_cast<std::size_t>(e->vertex_->tag_);
            Vertex* cv = (e->vertex_->body_ == &other && vi < vmap.size()) ? vmap[vi] : nullptr;
            if (cv == nullptr) {  // a vertex from elsewhere: give the copy its own
                cv = addVertex(e->vertex_->point_);
            }
            Edge* c = BodyAccess::appendEdge(g, cv, e->color_, e->kind_);
            c->flags_ = e->flags_;
            c->circle_ = e->circle_;
            emap.push_back(c);
            e = e->next_;
        } while (e != f->loop_);
    }
    // Partners by the source's numbering.
    for (Face* f = other.faces_; f != nullptr; f = f->next_) {
        const Edge* e = f->loop_;
        if (e == nullptr) {
            continue;
        }
        do {
            Edge* c = emap[static_cast<std::size_t>(e->tag_)];
            const Edge* p = e->partner_;
            if (p != nullptr && p != e && p->face_ != nullptr && p->face_->body_ == &other) {
                c->partner_ = emap[static_cast<std::size_t>(p->tag_)];
            }
            e = e->next_;
        } while (e != f->loop_);
    }
}

Body& Body::operator=(const Body& other) {
    if (this != &other) {
        Body tmp(other);
        *this = std::move(tmp);
    }
    return *this;
}

Body::Body(Body&& other) noexcept {
    *this = std::move(other);
}

Body& Body::operator=(Body&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    Body* keepNext = next_;
    clear();
    faces_ = other.faces_;
    lastFace_ = other.lastFace_;
    vertices_ = other.vertices_;
    lastVertex_ = other.lastVertex_;
    faceCount_ = other.faceCount_;
    vertexCount_ = other.vertexCount_;
    hiddenLineMode_ = other.hiddenLineMode_;
    next_ = keepNext;  // the chain link belongs to the object, not to the solid
    other.faces_ = other.lastFace_ = nullptr;
    other.vertices_ = other.lastVertex_ = nullptr;
    other.faceCount_ = other.vertexCount_ = 0;
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        f->body_ = this;
    }
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->body_ = this;
    }
    return *this;
}

int Body::edgeCount() const {
    int n = 0;
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        n += f->edgeCount_;
    }
    return n;
}

void Body::removeFace(Face* face) {
    Face* prev = nullptr;
    for (Face* f = faces_; f != nullptr; prev = f, f = f->next_) {
        if (f != face) {
            continue;
        }
        (prev != nullptr ? prev->next_ : faces_) = f->next_;
        if (lastFace_ == f) {
            lastFace_ = prev;
        }
        f->next_ = nullptr;
        --faceCount_;
        return;
    }
}

void Body::deleteMarkedFaces(std::uint32_t flag) {
    Face* prev = nullptr;
    Face* f = faces_;
    while (f != nullptr) {
        Face* n = f->next_;
        if ((f->flags_ & flag) != 0) {
            (prev != nullptr ? prev->next_ : faces_) = n;
            if (lastFace_ == f) {
                lastFace_ = prev;
            }
            --faceCount_;
            delete f;
        } else {
            prev = f;
        }
        f = n;
    }
}

void Body::deleteMarkedVertices(std::uint32_t flag) {
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = 0;
    }
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            e->vertex_->tag_ = 1;
        }
    }
    Vertex* prev = nullptr;
    Vertex* v = vertices_;
    while (v != nullptr) {
        Vertex* n = v->next_;
        if ((v->flags_ & flag) != 0 && v->tag_ == 0) {
            (prev != nullptr ? prev->next_ : vertices_) = n;
            if (lastVertex_ == v) {
                lastVertex_ = prev;
            }
            --vertexCount_;
            delete v;
        } else {
            prev = v;
        }
        v = n;
    }
}

void Body::removeUnusedVertices() {
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = 0;
    }
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            e->vertex_->tag_ = 1;
        }
    }
    Vertex* prev = nullptr;
    Vertex* v = vertices_;
    while (v != nullptr) {
        Vertex* n = v->next_;
        if (v->tag_ == 0) {
            (prev != nullptr ? prev->next_ : vertices_) = n;
            if (lastVertex_ == v) {
                lastVertex_ = prev;
            }
            --vertexCount_;
            delete v;
        } else {
            prev = v;
        }
        v = n;
    }
}

void Body::setColor(Color c) {
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        f->color_ = c;
        Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            e->color_ = c;
        }
    }
}

bool Body::isValid(int level) const {
    (void)level;  // every level runs every check
    if (faces_ == nullptr) {
        return false;
    }
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->tag_ = 0;
        if (v->body_ != this) {
            return false;
        }
    }
    // One sweep over the edges checks the topology and gathers the box, the largest distance
    // from a face plane and the volume: a large body's edges do not stay in cache between
    // sweeps. The distance is held against the box's tolerance once the box is known.
    Interval3d box;
    double worst = 0.0;
    double volume = 0.0;
    const Point3d* origin = nullptr;  // as massProperties: the first point of the first face
    int faces = 0;
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        if (++faces > faceCount_ || f->body_ != this || f->loop_ == nullptr || f->edgeCount_ < 3 ||
            !f->plane_.isValid()) {
            return false;
        }
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            if (e->face_ != f || e->next_->prev_ != e || e->vertex_ == nullptr ||
                e->vertex_->body_ != this) {
                return false;
            }
            e->vertex_->tag_ = 1;
            const Point3d& at = e->point();
            box += at;
            const double d = std::fabs(f->plane_.signedDistance(at));
            if (std::isnan(d)) {
                return false;  // on no plane at any tolerance
            }
            worst = std::max(worst, d);
            const Edge* p = e->partner_;
            if (p == nullptr || p == e || p->partner_ != e || p->face_ == nullptr ||
                p->face_->body_ != this) {
                return false;
            }
            if (p->vertex_ != e->next_->vertex_ || p->next_->vertex_ != e->vertex_) {
                return false;
            }
            if (e->isBridge() != p->isBridge() || (e->isBridge() && p->face_ != f)) {
                return false;
            }
        }
        if (e != f->loop_) {  // the loop is longer or shorter than its count
            return false;
        }
        // The fan of signed tetrahedra, summed in the same order as massProperties does.
        if (origin == nullptr) {
            origin = &f->loop_->point();
        }
        const Point3d& o = *origin;
        const Edge* first = f->loop_;
        const Vector3d a = first->point() - o;
        for (e = first->next_; e->next_ != first; e = e->next_) {
            const Vector3d b = e->point() - o;
            const Vector3d c = e->endPoint() - o;
            volume += a.dot(b.cross(c)) / 6.0;
        }
    }
    if (faces != faceCount_) {
        return false;
    }
    const double tol = 10.0 * gEpsAbs + 1e-9 * box.length();
    if (!(worst <= tol)) {
        return false;
    }
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        if (v->tag_ == 0) {
            return false;  // a vertex no face uses
        }
    }
    return volume > 0.0;
}

// ---------------------------------------------------------------------------------------------
// Geometry of the whole body

Body& Body::transform(const Transf3d& t) {
    for (Vertex* v = vertices_; v != nullptr; v = v->next_) {
        v->point_ = t.apply(v->point_);
    }
    const bool flips = t.determinant() < 0.0;
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            if (e->isOnCircle()) {
                Circle3d& c = e->circle_;
                const Point3d rim = c.centre + c.normal.perpend() * c.radius;
                c.centre = t.apply(c.centre);
                c.radius = t.apply(rim).distanceTo(c.centre);
                c.normal = t.apply(c.normal).normal();
            }
        }
    }
    if (flips) {
        // A mirror turns the loops inside out: reverse every loop so normals point outwards.
        for (Face* f = faces_; f != nullptr; f = f->next_) {
            if (f->loop_ == nullptr) {
                continue;
            }
            std::vector<Edge*> es;
            Edge* e = f->loop_;
            for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
                es.push_back(e);
            }
            std::vector<Vertex*> ends;
            for (Edge* x : es) {
                ends.push_back(x->next_->vertex_);
            }
            // Edge i keeps its identity but now runs end -> start.
            for (std::size_t i = 0; i < es.size(); ++i) {
                es[i]->vertex_ = ends[i];
                es[i]->next_ = es[(i + es.size() - 1) % es.size()];
                es[i]->prev_ = es[(i + 1) % es.size()];
            }
            for (Edge* x : es) {
                if (x->isOnCircle()) {
                    x->circle_.normal = -x->circle_.normal;
                }
            }
        }
    }
    for (Face* f = faces_; f != nullptr; f = f->next_) {
        f->updatePlane();
    }
    return *this;
}

Body& Body::translate(const Vector3d& v) {
    return transform(Transf3d::translation(v));
}
Body& Body::mirror(const Plane& plane) {
    return transform(Transf3d::mirroring(plane));
}
Body& Body::scale(double factor, const Point3d& centre) {
    return transform(Transf3d::scaling(factor, centre));
}

Interval3d Body::interval(double eps) const {
    Interval3d box;
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        const Edge* e = f->loop_;
        for (int i = 0; i < f->edgeCount_; ++i, e = e->next_) {
            box += e->point();
        }
    }
    if (!box.isEmpty()) {
        box.lower -= Vector3d(eps, eps, eps);
        box.upper += Vector3d(eps, eps, eps);
    }
    return box;
}

void Body::massProperties(double& area, double& volume, Point3d& centroid) const {
    area = 0.0;
    volume = 0.0;
    centroid = Point3d();
    if (faces_ == nullptr || faces_->loop_ == nullptr) {
        return;
    }
    // Signed tetrahedra from a reference point near the body keep the sums well conditioned.
    const Point3d o = faces_->loop_->point();
    Vector3d moment;
    for (const Face* f = faces_; f != nullptr; f = f->next_) {
        area += f->area();
        const Edge* first = f->loop_;
        if (first == nullptr) {
            continue;
        }
        const Vector3d a = first->point() - o;
        for (const Edge* e = first->next_; e->next_ != first; e = e->next_) {
            const Vector3d b = e->point() - o;
            const Vector3d c = e->endPoint() - o;
            const double v = a.dot(b.cross(c)) / 6.0;
            volume += v;
            moment += (a + b + c) * (v / 4.0);
        }
    }
    centroid = volume != 0.0 ? o + moment / volume : o;
}

double Body::volume() const {
    double a = 0.0, v = 0.0;
    Point3d c;
    massProperties(a, v, c);
    return v;
}

double Body::area() const {
    double a = 0.0, v = 0.0;
    Point3d c;
    massProperties(a, v, c);
    return a;
}

}  // namespace OvkModeler
