// Point, ray, extreme-vertex and face-in-plane queries on bodies.
#include "builder.h"

#include <cmath>
#include <limits>

namespace OvkModeler {

namespace {

enum class OnFace { Outside, Inside, OnEdge, OnVertex };

// Where a point of the face plane lies relative to the face region, with tolerance eps.
OnFace locate(const Face& face, const Point3d& p, double eps, const Entity** entity) {
    const Edge* first = face.edgeLoop();
    if (first == nullptr) {
        return OnFace::Outside;
    }
    const Vector3d n = face.plane().normal();
    const Vector3d u = n.perpend();
    const Vector3d w = n.cross(u);
    const Vector3d rel0 = p - Point3d::kNull;
    const double pu = rel0.dot(u), pw = rel0.dot(w);
    bool inside = false;
    const Edge* e = first;
    do {
        if (!e->isBridge()) {
            const Point3d& a = e->point();
            const Point3d& b = e->endPoint();
            if (a.isEqual(p, eps)) {
                *entity = e->vertex();
                return OnFace::OnVertex;
            }
            const Vector3d d = b - a;
            const double len2 = d.lengthSqrd();
            if (len2 > 0) {
                const double t = (p - a).dot(d) / len2;
                if (t > 0 && t < 1 && (a + d * t).distanceSqrdTo(p) <= eps * eps) {
                    *entity = e;
                    return OnFace::OnEdge;
                }
            }
            const Vector3d ra = a - Point3d::kNull, rb = b - Point3d::kNull;
            const double au = ra.dot(u), aw = ra.dot(w), bu = rb.dot(u), bw = rb.dot(w);
            if ((aw > pw) != (bw > pw) && pu < (bu - au) * (pw - aw) / (bw - aw) + au) {
                inside = !inside;
            }
        }
        e = e->next();
    } while (e != first);
    if (inside) {
        *entity = &face;
    }
    return inside ? OnFace::Inside : OnFace::Outside;
}

struct Crossing {
    double t = std::numeric_limits<double>::infinity();
    OnFace where = OnFace::Outside;
    const Entity* entity = nullptr;
};

// Nearest crossing of the ray (unit direction) with the surface at t >= -eps. `clean` turns
// false when the ray grazes an edge, a vertex or runs in a face plane, where parity counting
// would be unsafe.
Crossing castRay(const Body& body, const Point3d& from, const Vector3d& dir, double eps,
                 int& crossings, bool& clean) {
    Crossing best;
    crossings = 0;
    clean = true;
    for (const Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const Plane& pl = f->plane();
        const double denom = pl.normal().dot(dir);
        const double dist = pl.signedDistance(from);
        if (std::abs(denom) < 1e-12) {
            if (std::abs(dist) <= eps) {
                clean = false;
            }
            continue;
        }
        const double t = -dist / denom;
        if (t < -eps) {
            continue;
        }
        const Entity* entity = nullptr;
        const OnFace where = locate(*f, from + dir * t, eps, &entity);
        if (where == OnFace::Outside) {
            continue;
        }
        if (where != OnFace::Inside) {
            clean = false;
        }
        if (t > eps) {
            ++crossings;
        }
        if (t < best.t) {
            best = {t, where, entity};
        }
    }
    return best;
}

const Vector3d kProbe[] = {{0.5773, 0.5774, 0.5775}, {-0.31, 0.71, 0.63}, {0.83, -0.22, 0.51},
                           {-0.45, -0.62, -0.64},    {0.11, 0.93, -0.35}, {0.67, 0.08, -0.74}};

int kindOffset(OnFace where) {
    switch (where) {
        case OnFace::OnEdge:
            return 1;
        case OnFace::OnVertex:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

bool Body::contains(const Point3d& p) const {
    if (isNull()) {
        return false;
    }
    for (const Face* f = faceList(); f != nullptr; f = f->next()) {
        const Entity* entity = nullptr;
        if (std::abs(f->plane().signedDistance(p)) <= gEpsAbs &&
            locate(*f, f->plane().project(p), gEpsAbs, &entity) != OnFace::Outside) {
            return true;  // on the surface counts as contained
        }
    }
    for (Vector3d dir : kProbe) {
        dir.normalize();
        int crossings = 0;
        bool clean = true;
        castRay(*this, p, dir, gEpsAbs, crossings, clean);
        if (clean) {
            return crossings % 2 == 1;
        }
    }
    throw ErrorCode(ErrorCode::kInvalidBody, "contains: no clean ray through the body");
}

RayBodyIntersection Body::rayIntersection(const Line3d& ray, double tolerance, double& t,
                                          Entity** hit) const {
    Vector3d dir = ray.vector;
    if (isNull() || !dir.normalize()) {
        return kRayMiss;
    }
    const double eps = tolerance > 0 ? tolerance : gEpsAbs;
    int crossings = 0;
    bool clean = true;
    const Crossing c = castRay(*this, ray.point, dir, eps, crossings, clean);
    if (c.where == OnFace::Outside) {
        return kRayMiss;
    }
    if (hit != nullptr) {
        *hit = const_cast<Entity*>(c.entity);
    }
    if (c.t <= eps) {
        t = 0.0;
        return static_cast<RayBodyIntersection>(kRayStartOnFace + kindOffset(c.where));
    }
    t = c.t;
    return static_cast<RayBodyIntersection>(kRayEnterFace + kindOffset(c.where));
}

bool extremeVertices(const Body& body, const Vector3d& dir, Vertex*& lowest, Vertex*& highest) {
    lowest = highest = nullptr;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (Vertex* v = body.vertexList(); v != nullptr; v = v->next()) {
        const double s = (v->point() - Point3d::kNull).dot(dir);
        if (s < lo) {
            lo = s;
            lowest = v;
        }
        if (s > hi) {
            hi = s;
            highest = v;
        }
    }
    return lowest != nullptr;
}

int findFace(const Body& body, const Plane& plane, std::vector<Face*>& faces) {
    faces.clear();
    if (!plane.isValid()) {
        return 0;
    }
    for (Face* f = body.faceList(); f != nullptr; f = f->next()) {
        if (std::abs(std::abs(f->plane().normal().dot(plane.normal())) - 1.0) >
            gEpsNorSqrd + 1e-12) {
            continue;
        }
        bool on = f->edgeLoop() != nullptr;
        const Edge* e = f->edgeLoop();
        while (on) {
            on = std::abs(plane.signedDistance(e->point())) <= gEpsAbs;
            e = e->next();
            if (e == f->edgeLoop()) {
                break;
            }
        }
        if (on) {
            faces.push_back(f);
        }
    }
    return static_cast<int>(faces.size());
}

}  // namespace OvkModeler
