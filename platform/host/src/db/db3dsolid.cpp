// QvDb3dSolid over the host's polyhedral modeller. Region arcs and path arcs are faceted with
// QvDb3dSolid::kChordsPerTurn chords to a full turn, the chord ends on the arc.

#include <qvhost/db3dsolid.h>

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/gi.h>
#include <qvhost/rxdict.h>

#include <modeler/ovkmodeler.h>

#include "../gi/entimpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

QVRX_CONS_DEFINE_MEMBERS(QvDb3dSolid, QvDbEntity, 0, 0, 0, L"3DSOLID", nullptr)

namespace ovk = OvkModeler;

namespace {

// The exact boundary of a frustum: its size about the z axis and where it has been moved.
struct Frustum {
    double height = 0.0;
    double baseRadius = 0.0;
    double topRadius = 0.0;
    QvGeMatrix3d placement;
};

}  // namespace

struct QvDb3dSolid::Impl {
    ovk::Body body;
    std::optional<Frustum> frustum;
};

namespace {

// 2: the frustum's exact boundary follows the body.
constexpr Qv::UInt16 kSolidVersion = 2;

ovk::Point3d mp(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}
ovk::Vector3d mv(const QvGeVector3d& v) {
    return {v.x, v.y, v.z};
}

int chordsFor(double sweep) {
    return std::max(1, static_cast<int>(std::ceil(
                           QvDb3dSolid::kChordsPerTurn * std::fabs(sweep) / QvGe::k2Pi - 1e-9)));
}

// A region loop as faceted world points (the chord ends on the arcs), in loop order.
std::vector<ovk::Point3d> loopPoints(const QvDbRegion& region, const QvDbRegion::Loop& loop) {
    std::vector<ovk::Point3d> pts;
    auto arc = [&](const QvGePoint2d& c, double r, double a1, double theta) {
        const int n = chordsFor(theta);
        for (int k = 0; k < n; ++k) {
            const double a = a1 + theta * k / n;
            pts.push_back(
                mp(region.toWorld(QvGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)))));
        }
    };
    if (loop.circle) {
        if (loop.vertices.empty())
            return pts;
        const QvGePoint2d& s = loop.vertices[0].point;
        arc(loop.center, loop.radius, std::atan2(s.y - loop.center.y, s.x - loop.center.x),
            loop.vertices[0].bulge >= 0.0 ? QvGe::k2Pi : -QvGe::k2Pi);
        return pts;
    }
    const std::size_t n = loop.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QvDbRegion::Vertex& v = loop.vertices[i];
        const QvGePoint2d& q = loop.vertices[(i + 1) % n].point;
        const QvGeVector2d chord = q - v.point;
        if (chord.length() == 0.0)
            continue;
        if (v.bulge == 0.0) {
            pts.push_back(mp(region.toWorld(v.point)));
            continue;
        }
        const double theta = 4.0 * std::atan(v.bulge);
        const QvGeVector2d left(-chord.y, chord.x);
        const QvGePoint2d c =
            v.point + chord * 0.5 + left * ((1.0 - v.bulge * v.bulge) / (4.0 * v.bulge));
        const double r = chord.length() / (2.0 * std::fabs(std::sin(theta / 2.0)));
        arc(c, r, std::atan2(v.point.y - c.y, v.point.x - c.x), theta);
    }
    return pts;
}

// The solid of every face of the region, each made by `make` from a loop's points, holes cut.
template <typename Make>
ovk::Body regionSolid(const QvDbRegion& region, Make make) {
    ovk::Body result;
    for (const QvDbRegion::Face& face : region.faces()) {
        ovk::Body body = make(loopPoints(region, face.outer));
        for (const QvDbRegion::Loop& hole : face.holes) body -= make(loopPoints(region, hole));
        if (result.isNull())
            result = std::move(body);
        else
            result += body;
    }
    return result;
}

// The path as points and per-segment arc data for the modeller.
struct Path {
    std::vector<ovk::Point3d> points;
    std::vector<ovk::PolygonVertexData> data;
    bool closed = false;
};

void addArc(Path& path, const QvGeCircArc3d& arc) {
    path.points.push_back(mp(arc.startPoint()));
    ovk::PolygonVertexData d(ovk::PolygonVertexData::kArcByCircle,
                             ovk::Circle3d(mp(arc.center()), mv(arc.normal()), arc.radius()),
                             chordsFor(arc.endAng() - arc.startAng()));
    path.data.push_back(d);
}

bool pathOf(const QvDbCurve* curve, Path& path) {
    const ovk::PolygonVertexData straight;
    if (const QvDbLine* line = QvDbLine::cast(curve)) {
        path.points = {mp(line->startPoint()), mp(line->endPoint())};
        path.data = {straight, straight};
        return true;
    }
    if (const QvDbArc* arc = QvDbArc::cast(curve)) {
        addArc(path, arc->geArc());
        path.points.push_back(mp(arc->geArc().endPoint()));
        path.data.push_back(straight);
        return true;
    }
    if (const QvDbPolyline* pl = QvDbPolyline::cast(curve)) {
        const unsigned n = pl->numVerts();
        if (n < 2)
            return false;
        const unsigned segments = pl->isClosed() ? n : n - 1;
        for (unsigned i = 0; i < segments; ++i) {
            if (pl->segType(i) == QvDbPolyline::kArc) {
                QvGeCircArc3d arc;
                if (pl->getArcSegAt(i, arc) != Vstr::eOk)
                    return false;
                addArc(path, arc);
            } else {
                QvGePoint3d p;
                (void)pl->getPointAt(i, p);
                path.points.push_back(mp(p));
                path.data.push_back(straight);
            }
        }
        path.closed = pl->isClosed();
        if (!path.closed) {
            QvGePoint3d p;
            (void)pl->getPointAt(n - 1, p);
            path.points.push_back(mp(p));
            path.data.push_back(straight);
        }
        return true;
    }
    return false;
}

class ByteSink : public ovk::SaveRestoreCallback {
  public:
    std::vector<unsigned char> bytes;
    std::size_t read = 0;
    void saveBytes(const void* data, std::size_t count) override {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    bool restoreBytes(void* data, std::size_t count) override {
        if (count > bytes.size() - read)
            return false;
        std::memcpy(data, bytes.data() + read, count);
        read += count;
        return true;
    }
};

void registerSolidClasses() {
    QvDb3dSolid::rxInit();
    qvrxBuildClassHierarchy();
}

const QvRxHostClassInitializer s_initializer(&registerSolidClasses);

}  // namespace

QvDb3dSolid::QvDb3dSolid() : m_impl(std::make_unique<Impl>()) {}
QvDb3dSolid::~QvDb3dSolid() = default;

bool QvDb3dSolid::isNull() const {
    assertReadEnabled();
    return m_impl->body.isNull();
}

const void* QvDb3dSolid::modelerBody() const {
    assertReadEnabled();
    return &m_impl->body;
}

Vstr::ErrorStatus QvDb3dSolid::extrude(const QvDbRegion* region, double height, double taperAngle) {
    if (region == nullptr || region->isNull() || !(std::fabs(height) > 0.0) ||
        !std::isfinite(height))
        return Vstr::eInvalidInput;
    if (taperAngle != 0.0)
        return Vstr::eNotImplementedYet;
    QvGeVector3d normal;
    (void)region->getNormal(normal);
    const ovk::Vector3d along = mv(normal * height);
    try {
        ovk::Body body = regionSolid(*region, [&](const std::vector<ovk::Point3d>& pts) {
            return ovk::Body::extrusion(pts.data(), nullptr, static_cast<int>(pts.size()),
                                        mv(normal), along);
        });
        assertWriteEnabled();
        m_impl->body = std::move(body);
        m_impl->frustum.reset();
        return Vstr::eOk;
    } catch (const ovk::ErrorCode&) {
        return Vstr::eInvalidInput;
    }
}

Vstr::ErrorStatus QvDb3dSolid::extrudeAlongPath(const QvDbRegion* region, const QvDbCurve* path,
                                                double taperAngle) {
    if (region == nullptr || region->isNull() || path == nullptr)
        return Vstr::eInvalidInput;
    if (taperAngle != 0.0)
        return Vstr::eNotImplementedYet;
    Path p;
    if (!pathOf(path, p))
        return Vstr::eInvalidInput;
    std::vector<const ovk::PolygonVertexData*> data;
    for (const ovk::PolygonVertexData& d : p.data) data.push_back(&d);
    try {
        ovk::Body body = regionSolid(*region, [&](const std::vector<ovk::Point3d>& pts) {
            ovk::Body profile;
            new ovk::Face(pts.data(), static_cast<int>(pts.size()), nullptr, false, &profile,
                          nullptr);
            return ovk::Body::extrusionAlongPath(profile, ovk::Body(), p.points.data(), data.data(),
                                                 static_cast<int>(p.points.size()), p.closed, false,
                                                 ovk::Point3d(), 1.0, 0.0, ovk::MorphingMap::kNull,
                                                 false, {}, {});
        });
        assertWriteEnabled();
        m_impl->body = std::move(body);
        m_impl->frustum.reset();
        return Vstr::eOk;
    } catch (const ovk::ErrorCode&) {
        return Vstr::eInvalidInput;
    }
}

Vstr::ErrorStatus QvDb3dSolid::getSlice(const QvGePlane& plane, bool getNegHalfToo,
                                        std::unique_ptr<QvDb3dSolid>& negHalfSolid) {
    assertReadEnabled();
    negHalfSolid.reset();
    if (m_impl->body.isNull())
        return Vstr::eInvalidInput;
    const ovk::Point3d at = mp(plane.pointOnPlane());
    const ovk::Vector3d n = mv(plane.normal());
    try {
        ovk::Body kept = m_impl->body;
        kept -= ovk::Plane(at, -n);  // the half-space behind the normal goes
        std::unique_ptr<QvDb3dSolid> other;
        if (getNegHalfToo) {
            ovk::Body rest = m_impl->body;
            rest -= ovk::Plane(at, n);
            if (!rest.isNull()) {
                other = std::make_unique<QvDb3dSolid>();
                other->m_impl->body = std::move(rest);
                (void)other->setPropertiesFrom(this);
            }
        }
        assertWriteEnabled();
        m_impl->body = std::move(kept);
        m_impl->frustum.reset();
        negHalfSolid = std::move(other);
        return Vstr::eOk;
    } catch (const ovk::ErrorCode&) {
        return Vstr::eInvalidInput;
    }
}

Vstr::ErrorStatus QvDb3dSolid::booleanOper(QvDb::BoolOperType operation, QvDb3dSolid* solid) {
    assertReadEnabled();
    if (solid == nullptr || solid == this)
        return Vstr::eInvalidInput;
    ovk::BoolOperType type;
    switch (operation) {
        case QvDb::kBoolUnite:
            type = ovk::kUnite;
            break;
        case QvDb::kBoolIntersect:
            type = ovk::kIntersect;
            break;
        case QvDb::kBoolSubtract:
            type = ovk::kSubtract;
            break;
        default:
            return Vstr::eInvalidInput;
    }
    ovk::Body result;
    if (m_impl->body.isNull() || solid->m_impl->body.isNull()) {
        if (operation == QvDb::kBoolUnite)
            result = m_impl->body.isNull() ? solid->m_impl->body : m_impl->body;
        else if (operation == QvDb::kBoolSubtract)
            result = m_impl->body;
    } else {
        try {
            result = m_impl->body;
            result.boolOper(solid->m_impl->body, type);
        } catch (const ovk::ErrorCode&) {
            return Vstr::eInvalidInput;
        }
    }
    // A union with an empty solid keeps the other's exact boundary.
    std::optional<Frustum> kept;
    if (operation == QvDb::kBoolUnite && (m_impl->body.isNull() || solid->m_impl->body.isNull()))
        kept = m_impl->body.isNull() ? solid->m_impl->frustum : m_impl->frustum;
    else if (operation == QvDb::kBoolSubtract && solid->m_impl->body.isNull())
        kept = m_impl->frustum;
    assertWriteEnabled();
    m_impl->body = std::move(result);
    m_impl->frustum = kept;
    solid->assertWriteEnabled();
    solid->m_impl->body.init();
    solid->m_impl->frustum.reset();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDb3dSolid::createBox(double xLen, double yLen, double zLen) {
    if (!(xLen > 0.0) || !(yLen > 0.0) || !(zLen > 0.0))
        return Vstr::eInvalidInput;
    assertWriteEnabled();
    m_impl->body = ovk::Body::box(ovk::Point3d(-xLen / 2, -yLen / 2, -zLen / 2),
                                  ovk::Vector3d(xLen, yLen, zLen));
    m_impl->frustum.reset();
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDb3dSolid::createFrustum(double height, double xRadius, double yRadius,
                                             double topXRadius) {
    if (!std::isfinite(height) || !std::isfinite(xRadius) || !std::isfinite(yRadius) ||
        !std::isfinite(topXRadius) || !(height > 0.0) || !(xRadius > 0.0) || topXRadius < 0.0)
        return Vstr::eInvalidInput;
    if (yRadius != xRadius)
        return Vstr::eNotImplementedYet;
    try {
        const ovk::Line3d axis(ovk::Point3d(0, 0, -height / 2), ovk::Vector3d(0, 0, height));
        ovk::Body body = topXRadius == xRadius
                             ? ovk::Body::cylinder(axis, xRadius, kChordsPerTurn)
                             : ovk::Body::cone(axis, xRadius, topXRadius, kChordsPerTurn);
        assertWriteEnabled();
        m_impl->body = std::move(body);
        m_impl->frustum = Frustum{height, xRadius, topXRadius, QvGeMatrix3d::kIdentity};
        return Vstr::eOk;
    } catch (const ovk::ErrorCode&) {
        return Vstr::eInvalidInput;
    }
}

Vstr::ErrorStatus QvDb3dSolid::createFromBody(const ovk::Body& body) {
    if (body.isNull() || !body.isValid())
        return Vstr::eInvalidInput;
    ovk::Body copy = body;
    assertWriteEnabled();
    m_impl->body = std::move(copy);
    m_impl->frustum.reset();
    return Vstr::eOk;
}

namespace {

using FaceData = QvBrBrep::FaceData;
using LoopData = QvBrBrep::LoopData;
using EdgeData = QvBrBrep::EdgeData;

QvGePoint3d gp(const ovk::Point3d& p) {
    return QvGePoint3d(p.x, p.y, p.z);
}

// One full circle as a single edge (its two vertices at the start point).
EdgeData circleEdge(const std::shared_ptr<const QvGeCircArc3d>& circle, bool alongLoop) {
    EdgeData e;
    e.curveType = QvBr::kCircArcCurve;
    e.vertex1 = e.vertex2 = circle->startPoint();
    e.curve = circle;
    e.orientToLoop = alongLoop;
    return e;
}

std::vector<FaceData> frustumBoundary(const Frustum& f) {
    const QvGeMatrix3d& m = f.placement;
    const QvGeVector3d z = (m * QvGeVector3d::kZAxis).normal();
    const QvGeVector3d x = (m * QvGeVector3d::kXAxis).normal();
    const double s = (m * QvGeVector3d::kXAxis).length();
    const QvGePoint3d base = m * QvGePoint3d(0, 0, -f.height / 2);
    const QvGePoint3d top = m * QvGePoint3d(0, 0, f.height / 2);
    const auto bottomCircle =
        std::make_shared<const QvGeCircArc3d>(base, z, x, f.baseRadius * s, 0.0, QvGe::k2Pi);
    std::vector<FaceData> faces;
    // The base: its outward normal is -z, so the loop runs against the circle.
    FaceData bottom;
    bottom.surface = std::make_shared<const QvGePlane>(base, z);
    bottom.orientToSurface = false;
    bottom.loops.push_back(LoopData{QvBr::kLoopExterior, {circleEdge(bottomCircle, false)}});
    faces.push_back(bottom);
    FaceData side;
    if (f.topRadius == f.baseRadius)
        side.surface =
            std::make_shared<const QvGeCylinder>(base, z, x, f.baseRadius * s, f.height * s);
    else
        side.surface = std::make_shared<const QvGeCone>(base, z, x, f.baseRadius * s,
                                                        f.topRadius * s, f.height * s);
    side.loops.push_back(LoopData{QvBr::kLoopExterior, {circleEdge(bottomCircle, true)}});
    if (f.topRadius > 0.0) {
        const auto topCircle =
            std::make_shared<const QvGeCircArc3d>(top, z, x, f.topRadius * s, 0.0, QvGe::k2Pi);
        side.loops.push_back(LoopData{QvBr::kLoopInterior, {circleEdge(topCircle, false)}});
        FaceData cap;
        cap.surface = std::make_shared<const QvGePlane>(top, z);
        cap.loops.push_back(LoopData{QvBr::kLoopExterior, {circleEdge(topCircle, true)}});
        faces.push_back(side);
        faces.push_back(cap);
    } else {
        faces.push_back(side);
    }
    return faces;
}

// The loops of a modeller face: its single loop cut at the bridges into the outer boundary and
// the holes; the loop that runs counter-clockwise about the face normal with the largest area
// is the exterior.
FaceData bodyFace(const ovk::Face& face) {
    FaceData out;
    const ovk::Plane& plane = face.plane();
    const QvGeVector3d normal(plane.normal().x, plane.normal().y, plane.normal().z);
    out.surface = std::make_shared<const QvGePlane>(gp(plane.pointOnPlane()), normal);
    std::vector<const ovk::Edge*> edges;
    const ovk::Edge* e = face.edgeLoop();
    for (int i = 0; i < face.edgeCount() && e != nullptr; ++i, e = e->next())
        if (!e->isBridge())
            edges.push_back(e);
    // The real successor of an edge: past every bridge that leaves its end.
    const auto successor = [&](const ovk::Edge* edge) {
        const ovk::Edge* n = edge->next();
        for (int guard = 0; n->isBridge() && guard < face.edgeCount(); ++guard)
            n = n->partner()->next();
        return n;
    };
    std::vector<bool> used(edges.size(), false);
    std::vector<std::pair<double, LoopData>> loops;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (used[i])
            continue;
        LoopData loop;
        QvGeVector3d area;
        const ovk::Edge* cur = edges[i];
        for (std::size_t guard = 0; guard <= edges.size(); ++guard) {
            const auto at = std::find(edges.begin(), edges.end(), cur);
            if (at == edges.end() || used[static_cast<std::size_t>(at - edges.begin())])
                break;
            used[static_cast<std::size_t>(at - edges.begin())] = true;
            EdgeData ed;
            ed.vertex1 = gp(cur->point());
            ed.vertex2 = gp(cur->endPoint());
            ed.curve = std::make_shared<const QvGeLineSeg3d>(ed.vertex1, ed.vertex2);
            loop.edges.push_back(ed);
            area += QvGeVector3d(ed.vertex1.x, ed.vertex1.y, ed.vertex1.z)
                        .crossProduct(QvGeVector3d(ed.vertex2.x, ed.vertex2.y, ed.vertex2.z));
            cur = successor(cur);
        }
        loops.emplace_back(area.dotProduct(normal), std::move(loop));
    }
    std::size_t outer = 0;
    for (std::size_t i = 1; i < loops.size(); ++i)
        if (loops[i].first > loops[outer].first)
            outer = i;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        loops[i].second.type = i == outer ? QvBr::kLoopExterior : QvBr::kLoopInterior;
        if (i == outer)
            out.loops.insert(out.loops.begin(), loops[i].second);
        else
            out.loops.push_back(loops[i].second);
    }
    return out;
}

}  // namespace

Vstr::ErrorStatus QvDb3dSolid::getBoundary(std::vector<QvBrBrep::FaceData>& faces) const {
    assertReadEnabled();
    faces.clear();
    if (m_impl->body.isNull())
        return Vstr::eInvalidInput;
    if (m_impl->frustum) {
        faces = frustumBoundary(*m_impl->frustum);
        return Vstr::eOk;
    }
    for (const ovk::Face* f = m_impl->body.faceList(); f != nullptr; f = f->next())
        faces.push_back(bodyFace(*f));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDb3dSolid::getVolume(double& volume) const {
    assertReadEnabled();
    volume = m_impl->body.isNull() ? 0.0 : m_impl->body.volume();
    return m_impl->body.isNull() ? Vstr::eInvalidInput : Vstr::eOk;
}

Vstr::ErrorStatus QvDb3dSolid::getMassProp(double& volume, QvGePoint3d& centroid) const {
    assertReadEnabled();
    if (m_impl->body.isNull())
        return Vstr::eInvalidInput;
    double area = 0.0;
    ovk::Point3d c;
    m_impl->body.massProperties(area, volume, c);
    centroid.set(c.x, c.y, c.z);
    return Vstr::eOk;
}

int QvDb3dSolid::numFaces() const {
    assertReadEnabled();
    return m_impl->body.faceCount();
}

bool QvDb3dSolid::isValidSolid() const {
    assertReadEnabled();
    return !m_impl->body.isNull() && m_impl->body.isValid();
}

bool QvDb3dSolid::worldDraw(QvGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw == nullptr)
        return true;
    for (const ovk::Face* f = m_impl->body.faceList(); f != nullptr; f = f->next()) {
        const ovk::Edge* e = f->edgeLoop();
        for (int i = 0; i < f->edgeCount(); ++i, e = e->next()) {
            // Each edge once, from the side with the lower address.
            if (e->isBridge() || (e->partner() != nullptr && e->partner() < e))
                continue;
            const QvGePoint3d pts[2] = {
                QvGePoint3d(e->point().x, e->point().y, e->point().z),
                QvGePoint3d(e->endPoint().x, e->endPoint().y, e->endPoint().z)};
            (void)worldDraw->geometry().polyline(2, pts);
        }
    }
    return true;
}

Vstr::ErrorStatus QvDb3dSolid::getGeomExtents(QvDbExtents& extents) const {
    assertReadEnabled();
    extents.reset();
    if (m_impl->body.isNull())
        return Vstr::eInvalidExtents;
    const ovk::Interval3d box = m_impl->body.interval(0.0);
    extents.addPoint(QvGePoint3d(box.lower.x, box.lower.y, box.lower.z));
    extents.addPoint(QvGePoint3d(box.upper.x, box.upper.y, box.upper.z));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDb3dSolid::transformBy(const QvGeMatrix3d& transform) {
    assertReadEnabled();
    // A uniform scaling times a rotation or mirroring: columns of one length, perpendicular.
    QvGeVector3d col[3];
    for (unsigned c = 0; c < 3; ++c) col[c].set(transform(0, c), transform(1, c), transform(2, c));
    const double s = col[0].length();
    for (unsigned c = 0; c < 3; ++c)
        if (!(s > 0.0) || std::fabs(col[c].length() - s) > 1e-9 * s ||
            std::fabs(col[c].dotProduct(col[(c + 1) % 3])) > 1e-9 * s * s)
            return Vstr::eNotApplicable;
    ovk::Transf3d t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t(r, c) = transform(static_cast<unsigned>(r), static_cast<unsigned>(c));
    assertWriteEnabled();
    m_impl->body.transform(t);
    if (m_impl->frustum)
        m_impl->frustum->placement.preMultBy(transform);
    return Vstr::eOk;
}

void QvDb3dSolid::list() const {
    QvDbEntity::list();
    double volume = 0.0;
    (void)getVolume(volume);
    qvent::listValue(L"Volume", volume);
}

Vstr::ErrorStatus QvDb3dSolid::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    filer->writeUInt16(kSolidVersion);
    ByteSink sink;
    if (!m_impl->body.isNull())
        m_impl->body.save(&sink);
    filer->writeUInt32(static_cast<Qv::UInt32>(sink.bytes.size()));
    if (!sink.bytes.empty())
        filer->writeBytes(sink.bytes.data(), sink.bytes.size());
    filer->writeBool(m_impl->frustum.has_value());
    if (m_impl->frustum) {
        const Frustum& f = *m_impl->frustum;
        filer->writeDouble(f.height);
        filer->writeDouble(f.baseRadius);
        filer->writeDouble(f.topRadius);
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c) filer->writeDouble(f.placement(r, c));
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus QvDb3dSolid::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = QvDbEntity::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kSolidVersion)
        return Vstr::eMakeMeProxy;
    Qv::UInt32 length = 0;
    filer->readUInt32(&length);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    const Qv::Int64 left = filer->bytesLeft();
    if (left > 0 && static_cast<Qv::Int64>(length) > left) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return filer->filerStatus();
    }
    ByteSink source;
    // Read in bounded steps, so a length the stream cannot hold fails before it is allocated.
    constexpr Qv::UInt32 kStep = 1u << 16;
    for (Qv::UInt32 done = 0; done < length;) {
        const Qv::UInt32 step = std::min(kStep, length - done);
        const std::size_t at = source.bytes.size();
        source.bytes.resize(at + step);
        if (filer->readBytes(source.bytes.data() + at, step) != Vstr::eOk ||
            filer->filerStatus() != Vstr::eOk)
            return filer->filerStatus() != Vstr::eOk ? filer->filerStatus() : Vstr::eInvalidInput;
        done += step;
    }
    ovk::Body body;
    if (length > 0) {
        try {
            body.restore(&source);
        } catch (const ovk::ErrorCode&) {
            filer->setFilerStatus(Vstr::eInvalidInput);
            return filer->filerStatus();
        }
    }
    std::optional<Frustum> frustum;
    bool hasFrustum = false;
    if (version >= 2 && filer->readBool(&hasFrustum) == Vstr::eOk && hasFrustum) {
        Frustum f;
        double values[19];
        for (double& v : values)
            if (filer->readDouble(&v) != Vstr::eOk || !std::isfinite(v)) {
                if (filer->filerStatus() == Vstr::eOk)
                    filer->setFilerStatus(Vstr::eInvalidInput);
                return filer->filerStatus();
            }
        f.height = values[0];
        f.baseRadius = values[1];
        f.topRadius = values[2];
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c) f.placement(r, c) = values[3 + 4 * r + c];
        frustum = f;
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    assertWriteEnabled();
    m_impl->body = std::move(body);
    m_impl->frustum = frustum;
    return Vstr::eOk;
}
