// Construction of the stored body from primitives, faces, extrusions, skins and sweeps.
//
// Every member builds the new solid aside and assigns it only when the modeller succeeded, so
// that a modeller failure never escapes and leaves the solid as it was.

#include <cmath>
#include <memory>
#include <vector>

#include <qvhost/gegbl.h>

#include "sharedmodel/polyutil.h"
#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::PolygonVertexData;

OvkModeler::Point3d ToOvk(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}
OvkModeler::Vector3d ToOvk(const QvGeVector3d& v) {
    return {v.x, v.y, v.z};
}
std::vector<OvkModeler::Point3d> ToOvk(const QvGePoint3d* points, int count) {
    std::vector<OvkModeler::Point3d> out;
    if (points != nullptr && count > 0) {
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            out.push_back(ToOvk(points[i]));
        }
    }
    return out;
}

// Runs the builder and takes its result; a modeller failure keeps the old solid.
template <typename Build>
void Replace(Body& body, Build&& build) {
    try {
        Body made = build();
        body = std::move(made);
    } catch (const OvkModeler::ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
}

// Runs an edit of the body; the modeller leaves its operands as they were when it throws.
template <typename Edit>
void EditSafely(Body& body, Edit&& edit) {
    try {
        edit(body);
    } catch (const OvkModeler::ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
}

Body Prism(const OvkModeler::Line3d& axis, int sides, double radius) {
    if (sides < 3) {
        return Body();
    }
    const double angle = 6.283185307179586 / sides;
    const OvkModeler::Vector3d radial = axis.vector.perpend().normal() * radius;
    std::vector<OvkModeler::Point3d> points(static_cast<std::size_t>(2 * sides));
    const OvkModeler::Transf3d turn = OvkModeler::Transf3d::rotation(axis, angle);
    points[0] = axis.point + radial;
    for (int i = 1; i < sides; ++i) {
        points[i] = turn.apply(points[i - 1]);
    }
    const OvkModeler::Line3d top(axis.point + axis.vector, axis.vector);
    const OvkModeler::Transf3d turnTop = OvkModeler::Transf3d::rotation(top, angle);
    points[sides] = top.point + radial;
    for (int i = sides + 1; i < 2 * sides; ++i) {
        points[i] = turnTop.apply(points[i - 1]);
    }
    return Body::convexHull(points.data(), 2 * sides);
}

}  // namespace

void ZeFTBody::CreateBox(const QvGePoint3d& corner, const QvGeVector3d& size) {
    Replace(m_body, [&] { return Body::box(ToOvk(corner), ToOvk(size)); });
}

void ZeFTBody::CreateSphere(const QvGePoint3d& centre, double radius, int sides) {
    Replace(m_body, [&] { return Body::sphere(ToOvk(centre), radius, sides); });
}

void ZeFTBody::CreatePolyhedron(const OvkModeler::Line3d& axis, int sides, double radius, int) {
    Replace(m_body, [&] { return Prism(axis, sides, radius); });
}

void ZeFTBody::CreateNut(const OvkModeler::Line3d& axis, int sides, double radius,
                         double holeRadius, int approx) {
    Replace(m_body, [&] {
        Body nut = Prism(axis, sides, radius);
        if (!nut.isNull()) {
            nut -= Body::cylinder(axis, holeRadius, approx);
        }
        return nut;
    });
}

void ZeFTBody::CreateFace(const OvkModeler::Point3d* points,
                          const OvkModeler::PolygonVertexData* const* data, int count,
                          const OvkModeler::Vector3d&) {
    if (points == nullptr || count < 3) {
        return;
    }
    // The face links itself into the body; a refused face is not linked.
    EditSafely(m_body, [&](Body& body) {
        new OvkModeler::Face(points, count, data, true, &body, nullptr);
    });
}

void ZeFTBody::CreateFace(const QvGePoint3d* points,
                          const OvkModeler::PolygonVertexData* const* data, int count,
                          const QvGeVector3d& normal) {
    const std::vector<OvkModeler::Point3d> converted = ToOvk(points, count);
    CreateFace(converted.data(), data, static_cast<int>(converted.size()), ToOvk(normal));
}

void ZeFTBody::CreateFace(const QvGePoint3d* points, int count) {
    CreateFace(points, nullptr, count, QvGeVector3d());
}

void ZeFTBody::CreateFace(const OvkModeler::Circle3d& circle, int sides, int) {
    const int n = sides >= 3 ? sides : ZeftGe::CircleApproxNum();
    const OvkModeler::Vector3d normal = circle.normal.normal();
    const OvkModeler::Vector3d radial = normal.perpend().normal() * circle.radius;
    const OvkModeler::Transf3d turn = OvkModeler::Transf3d::rotation(
        OvkModeler::Line3d(circle.centre, normal), 6.283185307179586 / n);
    std::vector<OvkModeler::Point3d> points(static_cast<std::size_t>(n));
    points[0] = circle.centre + radial;
    for (int i = 1; i < n; ++i) {
        points[i] = turn.apply(points[i - 1]);
    }
    CreateFace(points.data(), nullptr, n, normal);
}

void ZeFTBody::Extrusion(const QvGePoint3d* points, const PolygonVertexData* const* data, int count,
                         const QvGeVector3d& normal, const QvGeVector3d& extrusion) {
    const std::vector<OvkModeler::Point3d> converted = ToOvk(points, count);
    Replace(m_body, [&] {
        return Body::extrusion(converted.data(), data, static_cast<int>(converted.size()),
                               ToOvk(normal), ToOvk(extrusion));
    });
}

void ZeFTBody::CreateExtrusion(const QvGePoint3d* points, const PolygonVertexData* const* data,
                               int count, const QvGeVector3d& normal, const QvGeVector3d& extrusion,
                               const QvGePoint3d& base, double scale, double twistDegrees) {
    const std::vector<OvkModeler::Point3d> converted = ToOvk(points, count);
    Replace(m_body, [&] {
        return Body::extrusion(converted.data(), data, static_cast<int>(converted.size()),
                               ToOvk(normal), ToOvk(extrusion), ToOvk(base), scale,
                               twistDegrees * OvkModeler::kPi / 180.0);
    });
}

void ZeFTBody::CreateSkin(const OvkModeler::Body* const* profiles, int count, bool closed,
                          const OvkModeler::MorphingMap* const* maps) {
    Replace(m_body, [&] { return Body::skin(profiles, count, closed, true, maps, false, true); });
}

void ZeFTBody::CreateExtrusionAlongPath(const OvkModeler::Body& profile,
                                        const OvkModeler::Body& endProfile, const QvGePoint3d* path,
                                        const PolygonVertexData* const* data, int count,
                                        bool closed, bool check, const QvGePoint3d& base,
                                        double scale, double twistDegrees,
                                        const OvkModeler::MorphingMap& map) {
    if (path == nullptr || count < 1) {
        return;
    }
    std::vector<OvkModeler::Point3d> points = ToOvk(path, count);
    const bool endsMeet = path[0].isEqualTo(path[count - 1], QvGeContext::gTol);

    // Arcs by radius or bulge become arcs by circle; the modeller takes those as they are.
    std::vector<std::unique_ptr<PolygonVertexData>> made;
    std::vector<const PolygonVertexData*> converted;
    const PolygonVertexData* const* used = data;
    bool needsConversion = false;
    for (int i = 0; data != nullptr && i < count; ++i) {
        needsConversion =
            needsConversion || (data[i] != nullptr && data[i]->type != 0 && data[i]->type != 3);
    }
    if (needsConversion) {
        converted.assign(static_cast<std::size_t>(count), nullptr);
        OvkModeler::Vector3d lastNormal;
        for (int i = 0; i < count; ++i) {
            const PolygonVertexData* entry = data[i];
            if (entry == nullptr) {
                continue;
            }
            if (entry->type == 0 || entry->type == 3) {
                made.push_back(
                    std::make_unique<PolygonVertexData>(entry->type, entry->circle, entry->approx));
                converted[i] = made.back().get();
                lastNormal = entry->circle.normal;
                continue;
            }
            if ((entry->type != 1 && entry->type != 2) || count < 3) {
                continue;
            }
            const OvkModeler::Point3d& here = points[i];
            const OvkModeler::Point3d& prev = points[i == 0 ? count - 1 : i - 1];
            const OvkModeler::Point3d& next = points[i == count - 1 ? 0 : i + 1];
            double radius = entry->value;
            int side = entry->side;
            if (entry->type == 2) {
                const double m = entry->value;
                // A bulge of 0 is a straight segment; 1/m would make the radius infinite.
                if (m == 0.0) {
                    continue;
                }
                radius = here.distanceTo(next) * -0.25 * (m + 1.0 / m);
                side = (m > 1.0 || (m > -1.0 && m < 0.0)) ? 1 : 0;
            }
            OvkModeler::Vector3d normal = (here - prev).cross(next - prev);
            if (normal.isNull(OvkModeler::gEpsNorSqrd)) {
                normal = lastNormal;
                if (QvGeVector3d(normal.x, normal.y, normal.z).isZeroLength()) {
                    continue;
                }
            }
            made.push_back(std::make_unique<PolygonVertexData>(
                0, OvkModeler::Circle3d(here, next, normal, radius, side), entry->approx));
            converted[i] = made.back().get();
        }
        used = converted.data();
    }

    OvkModeler::Body start = profile.copy();
    int passed = count;
    if (endsMeet && closed) {
        if (used != nullptr && used[0] != nullptr) {
            passed = count - 1;
        } else if (count >= 2) {
            // The sweep starts in the middle of the first segment, so the seam is no corner.
            const OvkModeler::Point3d mid = points[0] + (points[1] - points[0]) * 0.5;
            start.translate(mid - points[0]);
            points[0] = mid;
        }
    }
    Replace(m_body, [&] {
        return Body::extrusionAlongPath(start, endProfile, points.data(), used, passed, closed,
                                        check, ToOvk(base), scale,
                                        twistDegrees * OvkModeler::kPi / 180.0, map, false, {}, {});
    });
}

void ZeFTBody::CreateExtrusionAlongLine(const OvkModeler::Body& profile,
                                        const QvGeVector3d& direction) {
    if (profile.vertexList() == nullptr) {
        return;
    }
    const OvkModeler::Point3d start = profile.vertexList()->point();
    const OvkModeler::Point3d path[2] = {start, start + ToOvk(direction)};
    const PolygonVertexData* data[2] = {nullptr, nullptr};
    Replace(m_body, [&] {
        return Body::extrusionAlongPath(profile, Body(), path, data, 2, false, true,
                                        OvkModeler::Point3d::kNull, 1.0, 0.0,
                                        OvkModeler::MorphingMap::kNull, false, {}, {});
    });
}

void ZeFTBody::CreateExtrusionAlongArc(const OvkModeler::Body& profile, const QvGeVector3d& chord,
                                       double bulge) {
    if (profile.vertexList() == nullptr) {
        return;
    }
    const OvkModeler::Point3d start = profile.vertexList()->point();
    const OvkModeler::Point3d path[2] = {start, start + ToOvk(chord)};
    PolygonVertexData arc(PolygonVertexData::kArcByBulge, bulge, 32);
    const PolygonVertexData* data[2] = {bulge != 0.0 ? &arc : nullptr, nullptr};
    Replace(m_body, [&] {
        return Body::extrusionAlongPath(profile, Body(), path, data, 2, false, true,
                                        OvkModeler::Point3d::kNull, 1.0, 0.0,
                                        OvkModeler::MorphingMap::kNull, false, {}, {});
    });
}

ZeFTBody& ZeFTBody::transform(const OvkModeler::Transf3d& t) {
    EditSafely(m_body, [&](Body& body) { body.transform(t); });
    return *this;
}

ZeFTBody& ZeFTBody::translate(const OvkModeler::Vector3d& v) {
    m_body.translate(v);
    return *this;
}

ZeFTBody& ZeFTBody::mirror(const OvkModeler::Plane& plane) {
    EditSafely(m_body, [&](Body& body) { body.mirror(plane); });
    return *this;
}

ZeFTBody& ZeFTBody::mirror(const QvGePlane& plane) {
    return mirror(OvkModeler::Plane(ToOvk(plane.pointOnPlane()), ToOvk(plane.normal())));
}
