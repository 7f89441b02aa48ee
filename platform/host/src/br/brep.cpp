// Boundary traversal over a copy of an entity's boundary.

#include <qvhost/brep.h>

#include <qvhost/db3dsolid.h>
#include <qvhost/dbregion.h>

#include <cmath>

// ---------------------------------------------------------------------------------------------
// External curves

QvGeExternalCurve3d::QvGeExternalCurve3d(std::unique_ptr<QvGeCurve3d> native)
    : m_native(std::move(native)) {}

QvGeExternalCurve3d::QvGeExternalCurve3d(const QvGeExternalCurve3d& other) : QvGeCurve3d(other) {
    if (other.m_native)
        m_native.reset(static_cast<QvGeCurve3d*>(other.m_native->copy().release()));
}

QvGeExternalCurve3d& QvGeExternalCurve3d::operator=(const QvGeExternalCurve3d& other) {
    if (this != &other) {
        QvGeExternalCurve3d copy(other);
        m_native = std::move(copy.m_native);
    }
    return *this;
}

QvGeExternalCurve3d::~QvGeExternalCurve3d() = default;

bool QvGeExternalCurve3d::isNativeCurve(std::unique_ptr<QvGeCurve3d>& nativeCurve) const {
    if (!m_native)
        return false;
    nativeCurve.reset(static_cast<QvGeCurve3d*>(m_native->copy().release()));
    return true;
}

bool QvGeExternalCurve3d::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kExternalCurve3d || QvGeCurve3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeExternalCurve3d::copy() const {
    return std::make_unique<QvGeExternalCurve3d>(*this);
}

bool QvGeExternalCurve3d::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != QvGe::kExternalCurve3d)
        return false;
    const auto& o = static_cast<const QvGeExternalCurve3d&>(other);
    if (!m_native || !o.m_native)
        return !m_native && !o.m_native;
    return m_native->isEqualTo(*o.m_native, tol);
}

QvGeExternalCurve3d& QvGeExternalCurve3d::transformBy(const QvGeMatrix3d& m) {
    if (m_native)
        m_native->transformBy(m);
    return *this;
}

void QvGeExternalCurve3d::getInterval(QvGeInterval& interval) const {
    if (m_native)
        m_native->getInterval(interval);
    else
        interval.set(1.0, 0.0);
}

QvGePoint3d QvGeExternalCurve3d::evalPoint(double param) const {
    return m_native ? m_native->evalPoint(param) : QvGePoint3d::kOrigin;
}

QvGeVector3d QvGeExternalCurve3d::evalDeriv(double param) const {
    return m_native ? m_native->evalDeriv(param) : QvGeVector3d();
}

void QvGeExternalCurve3d::getSplitCurves(double param, std::unique_ptr<QvGeCurve3d>& piece1,
                                         std::unique_ptr<QvGeCurve3d>& piece2) const {
    piece1.reset();
    piece2.reset();
    if (!m_native)
        return;
    std::unique_ptr<QvGeCurve3d> a, b;
    m_native->getSplitCurves(param, a, b);
    if (a)
        piece1 = std::make_unique<QvGeExternalCurve3d>(std::move(a));
    if (b)
        piece2 = std::make_unique<QvGeExternalCurve3d>(std::move(b));
}

QvGeExternalCurve3d& QvGeExternalCurve3d::reverseParam() {
    if (m_native)
        m_native->reverseParam();
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Surfaces

QvGeCone::QvGeCone(const QvGePoint3d& baseCenter, const QvGeVector3d& axis,
                   const QvGeVector3d& refVec, double baseRadius, double topRadius, double height)
    : m_base(baseCenter),
      m_axis(axis.normal()),
      m_ref(refVec.normal()),
      m_baseRadius(baseRadius),
      m_topRadius(topRadius),
      m_height(height) {}

double QvGeCone::radiusAt(double along) const {
    if (!(m_height > 0.0))
        return m_baseRadius;
    return m_baseRadius + (m_topRadius - m_baseRadius) * along / m_height;
}

QvGeVector3d QvGeCone::normalAt(const QvGePoint3d& point) const {
    const QvGeVector3d rel = point - m_base;
    QvGeVector3d radial = rel - m_axis * rel.dotProduct(m_axis);
    if (radial.length() == 0.0)
        radial = m_ref;
    radial.normalize();
    // The generator's slope tilts the normal towards the narrower end.
    const double slope = m_height > 0.0 ? (m_topRadius - m_baseRadius) / m_height : 0.0;
    QvGeVector3d n = radial - m_axis * slope;
    return n.normalize();
}

bool QvGeCone::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCone || QvGeEntity3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeCone::copy() const {
    return std::make_unique<QvGeCone>(*this);
}

bool QvGeCone::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != type())
        return false;
    const auto& o = static_cast<const QvGeCone&>(other);
    return m_base.isEqualTo(o.m_base, tol) && m_axis.isEqualTo(o.m_axis, tol) &&
           std::fabs(m_baseRadius - o.m_baseRadius) <= tol.equalPoint() &&
           std::fabs(m_topRadius - o.m_topRadius) <= tol.equalPoint() &&
           std::fabs(m_height - o.m_height) <= tol.equalPoint();
}

bool QvGeCone::isOn(const QvGePoint3d& point, const QvGeTol& tol) const {
    const QvGeVector3d rel = point - m_base;
    const double along = rel.dotProduct(m_axis);
    if (along < -tol.equalPoint() || along > m_height + tol.equalPoint())
        return false;
    const double radial = (rel - m_axis * along).length();
    const double slope = m_height > 0.0 ? (m_topRadius - m_baseRadius) / m_height : 0.0;
    // Distance to the generator line, measured across it.
    return std::fabs(radial - radiusAt(along)) / std::sqrt(1.0 + slope * slope) <= tol.equalPoint();
}

QvGeCone& QvGeCone::transformBy(const QvGeMatrix3d& m) {
    const QvGeVector3d axis = m * m_axis;
    const double s = axis.length();
    m_base = m * m_base;
    m_axis = axis.normal();
    m_ref = (m * m_ref).normal();
    m_baseRadius *= s;
    m_topRadius *= s;
    m_height *= s;
    return *this;
}

bool QvGeCylinder::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kCylinder || QvGeCone::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeCylinder::copy() const {
    return std::make_unique<QvGeCylinder>(*this);
}

QvGeExternalSurface::QvGeExternalSurface(std::unique_ptr<QvGeEntity3d> native)
    : m_native(std::move(native)) {}

QvGeExternalSurface::QvGeExternalSurface(const QvGeExternalSurface& other) : QvGeEntity3d(other) {
    if (other.m_native)
        m_native = other.m_native->copy();
}

QvGeExternalSurface& QvGeExternalSurface::operator=(const QvGeExternalSurface& other) {
    if (this != &other)
        m_native = other.m_native ? other.m_native->copy() : nullptr;
    return *this;
}

QvGeExternalSurface::~QvGeExternalSurface() = default;

bool QvGeExternalSurface::isNativeSurface(std::unique_ptr<QvGeEntity3d>& nativeSurface) const {
    if (!m_native)
        return false;
    nativeSurface = m_native->copy();
    return true;
}

bool QvGeExternalSurface::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kExternalSurface || QvGeEntity3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeExternalSurface::copy() const {
    return std::make_unique<QvGeExternalSurface>(*this);
}

bool QvGeExternalSurface::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != QvGe::kExternalSurface)
        return false;
    const auto& o = static_cast<const QvGeExternalSurface&>(other);
    if (!m_native || !o.m_native)
        return !m_native && !o.m_native;
    return m_native->isEqualTo(*o.m_native, tol);
}

bool QvGeExternalSurface::isOn(const QvGePoint3d& point, const QvGeTol& tol) const {
    return m_native && m_native->isOn(point, tol);
}

QvGeExternalSurface& QvGeExternalSurface::transformBy(const QvGeMatrix3d& m) {
    if (m_native)
        m_native->transformBy(m);
    return *this;
}

bool QvGeExternalBoundedSurface::getBaseSurface(std::unique_ptr<QvGeExternalSurface>& base) const {
    if (!m_base.isDefined())
        return false;
    base = std::make_unique<QvGeExternalSurface>(m_base);
    return true;
}

bool QvGeExternalBoundedSurface::isKindOf(QvGe::EntityId id) const {
    return id == QvGe::kExternalBoundedSurface || QvGeEntity3d::isKindOf(id);
}

std::unique_ptr<QvGeEntity3d> QvGeExternalBoundedSurface::copy() const {
    return std::make_unique<QvGeExternalBoundedSurface>(*this);
}

bool QvGeExternalBoundedSurface::isEqualTo(const QvGeEntity3d& other, const QvGeTol& tol) const {
    if (other.type() != QvGe::kExternalBoundedSurface)
        return false;
    return m_base.isEqualTo(static_cast<const QvGeExternalBoundedSurface&>(other).m_base, tol);
}

bool QvGeExternalBoundedSurface::isOn(const QvGePoint3d& point, const QvGeTol& tol) const {
    return m_base.isOn(point, tol);
}

QvGeExternalBoundedSurface& QvGeExternalBoundedSurface::transformBy(const QvGeMatrix3d& m) {
    m_base.transformBy(m);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// The boundary of a region

namespace {

using FaceList = std::vector<QvBrBrep::FaceData>;

QvBrBrep::LoopData loopData(const QvDbRegion& region, const QvDbRegion::Loop& loop, int type) {
    QvBrBrep::LoopData out;
    out.type = type;
    QvGePoint3d origin;
    QvGeVector3d xAxis, yAxis;
    region.getFrame(origin, xAxis, yAxis);
    const QvGeVector3d normal = xAxis.crossProduct(yAxis).normal();
    auto world = [&](const QvGePoint2d& p) { return region.toWorld(p); };
    if (loop.circle) {
        if (loop.vertices.empty())
            return out;
        QvBrBrep::EdgeData e;
        e.curveType = QvBr::kCircArcCurve;
        const QvGePoint3d start = world(loop.vertices[0].point);
        const QvGePoint3d centre = world(loop.center);
        e.vertex1 = e.vertex2 = start;
        e.curve = std::make_shared<QvGeCircArc3d>(centre, normal, start - centre, loop.radius, 0.0,
                                                  QvGe::k2Pi);
        e.orientToLoop = loop.vertices[0].bulge >= 0.0;
        out.edges.push_back(e);
        return out;
    }
    const std::size_t n = loop.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QvDbRegion::Vertex& v = loop.vertices[i];
        const QvGePoint2d& q2 = loop.vertices[(i + 1) % n].point;
        const QvGePoint3d p = world(v.point), q = world(q2);
        QvBrBrep::EdgeData e;
        if (v.bulge == 0.0 || v.point == q2) {
            e.curveType = QvBr::kLineSegCurve;
            e.vertex1 = p;
            e.vertex2 = q;
            e.curve = std::make_shared<QvGeLineSeg3d>(p, q);
            out.edges.push_back(e);
            continue;
        }
        // Arcs turn counter-clockwise about the normal; a clockwise one is run backwards.
        const double theta = 4.0 * std::atan(v.bulge);
        const QvGeVector2d chord = q2 - v.point;
        const QvGeVector2d left(-chord.y, chord.x);
        const QvGePoint2d c2 =
            v.point + chord * 0.5 + left * ((1.0 - v.bulge * v.bulge) / (4.0 * v.bulge));
        const double radius = chord.length() / (2.0 * std::fabs(std::sin(theta / 2.0)));
        const QvGePoint3d centre = world(c2);
        const bool ccw = theta > 0.0;
        e.curveType = QvBr::kCircArcCurve;
        e.vertex1 = ccw ? p : q;
        e.vertex2 = ccw ? q : p;
        e.orientToLoop = ccw;
        e.curve = std::make_shared<QvGeCircArc3d>(centre, normal, e.vertex1 - centre, radius, 0.0,
                                                  std::fabs(theta));
        out.edges.push_back(e);
    }
    return out;
}

}  // namespace

QvBrBrep::QvBrBrep() = default;
QvBrBrep::~QvBrBrep() = default;

Vstr::ErrorStatus QvBrBrep::set(const QvDbEntity& entity) {
    m_faces.reset();
    if (const QvDb3dSolid* solid = QvDb3dSolid::cast(&entity)) {
        auto faces = std::make_shared<FaceList>();
        if (const Vstr::ErrorStatus es = solid->getBoundary(*faces); es != Vstr::eOk)
            return es;
        m_faces = std::move(faces);
        return Vstr::eOk;
    }
    const QvDbRegion* region = QvDbRegion::cast(&entity);
    if (region == nullptr)
        return Vstr::eNotApplicable;
    auto faces = std::make_shared<FaceList>();
    for (const QvDbRegion::Face& f : region->faces()) {
        FaceData face;
        face.loops.push_back(loopData(*region, f.outer, QvBr::kLoopExterior));
        for (const QvDbRegion::Loop& h : f.holes)
            face.loops.push_back(loopData(*region, h, QvBr::kLoopInterior));
        faces->push_back(std::move(face));
    }
    m_faces = std::move(faces);
    return Vstr::eOk;
}

void QvBrBrep::set(std::vector<FaceData> faces) {
    m_faces = std::make_shared<const FaceList>(std::move(faces));
}

bool QvBrBrep::isNull() const {
    return m_faces == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Items

Vstr::ErrorStatus QvBrVertex::getPoint(QvGePoint3d& point) const {
    if (!m_set)
        return Vstr::eNotApplicable;
    point = m_point;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrEdge::getCurveType(QvBr::CurveType& type) const {
    int value = 0;
    const Vstr::ErrorStatus es = getCurveType(value);
    type = static_cast<QvBr::CurveType>(value);
    return es;
}

Vstr::ErrorStatus QvBrEdge::getCurveType(int& type) const {
    if (m_edge == nullptr)
        return Vstr::eNotApplicable;
    type = m_edge->curveType;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrEdge::getOrientToCurve(bool& orient) const {
    if (m_edge == nullptr)
        return Vstr::eNotApplicable;
    orient = m_edge->orientToCurve;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrEdge::getVertex1(QvBrVertex& vertex) const {
    if (m_edge == nullptr)
        return Vstr::eNotApplicable;
    vertex.m_point = m_edge->vertex1;
    vertex.m_set = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrEdge::getVertex2(QvBrVertex& vertex) const {
    if (m_edge == nullptr)
        return Vstr::eNotApplicable;
    vertex.m_point = m_edge->vertex2;
    vertex.m_set = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrEdge::getCurve(std::unique_ptr<QvGeCurve3d>& curve) const {
    curve.reset();
    if (m_edge == nullptr)
        return Vstr::eNotApplicable;
    std::unique_ptr<QvGeCurve3d> native;
    if (m_edge->curve)
        native.reset(static_cast<QvGeCurve3d*>(m_edge->curve->copy().release()));
    if (!m_edge->external) {
        if (!native)
            return Vstr::eNotApplicable;
        curve = std::move(native);
        return Vstr::eOk;
    }
    curve = std::make_unique<QvGeExternalCurve3d>(std::move(native));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrFace::getSurface(std::unique_ptr<QvGeEntity3d>& surface) const {
    surface.reset();
    if (m_face == nullptr)
        return Vstr::eNotApplicable;
    QvGeExternalSurface base(m_face->surface ? m_face->surface->copy() : nullptr);
    surface = std::make_unique<QvGeExternalBoundedSurface>(base);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrFace::getOrientToSurface(bool& orient) const {
    if (m_face == nullptr || !m_face->orientKnown)
        return Vstr::eNotApplicable;
    orient = m_face->orientToSurface;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrLoop::getType(QvBr::LoopType& type) const {
    int value = 0;
    const Vstr::ErrorStatus es = getType(value);
    type = static_cast<QvBr::LoopType>(value);
    return es;
}

Vstr::ErrorStatus QvBrLoop::getType(int& type) const {
    if (m_loop == nullptr)
        return Vstr::eNotApplicable;
    type = m_loop->type;
    return Vstr::eOk;
}

// ---------------------------------------------------------------------------------------------
// Traversers

Vstr::ErrorStatus QvBrBrepFaceTraverser::setBrep(const QvBrBrep& brep) {
    m_faces = brep.m_faces;
    m_index = 0;
    return m_faces ? Vstr::eOk : Vstr::eNotApplicable;
}

bool QvBrBrepFaceTraverser::done() const {
    return !m_faces || m_index >= m_faces->size();
}

Vstr::ErrorStatus QvBrBrepFaceTraverser::next() {
    if (done())
        return Vstr::eNotApplicable;
    ++m_index;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrBrepFaceTraverser::restart() {
    m_index = 0;
    return m_faces ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvBrBrepFaceTraverser::getFace(QvBrFace& face) const {
    if (done())
        return Vstr::eNotApplicable;
    face.m_faces = m_faces;
    face.m_face = &(*m_faces)[m_index];
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrFaceLoopTraverser::setFace(const QvBrFace& face) {
    m_faces = face.m_faces;
    m_face = face.m_face;
    m_index = 0;
    return m_face ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvBrFaceLoopTraverser::setFace(const QvBrBrepFaceTraverser& faces) {
    QvBrFace face;
    if (const Vstr::ErrorStatus es = faces.getFace(face); es != Vstr::eOk) {
        m_faces.reset();
        m_face = nullptr;
        return es;
    }
    return setFace(face);
}

bool QvBrFaceLoopTraverser::done() const {
    return m_face == nullptr || m_index >= m_face->loops.size();
}

Vstr::ErrorStatus QvBrFaceLoopTraverser::next() {
    if (done())
        return Vstr::eNotApplicable;
    ++m_index;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrFaceLoopTraverser::restart() {
    m_index = 0;
    return m_face ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvBrFaceLoopTraverser::getLoop(QvBrLoop& loop) const {
    if (done())
        return Vstr::eNotApplicable;
    loop.m_faces = m_faces;
    loop.m_loop = &m_face->loops[m_index];
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::setLoop(const QvBrLoop& loop) {
    m_faces = loop.m_faces;
    m_loop = loop.m_loop;
    m_index = 0;
    return m_loop ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::setLoop(const QvBrFaceLoopTraverser& loops) {
    QvBrLoop loop;
    if (const Vstr::ErrorStatus es = loops.getLoop(loop); es != Vstr::eOk) {
        m_faces.reset();
        m_loop = nullptr;
        return es;
    }
    return setLoop(loop);
}

bool QvBrLoopEdgeTraverser::done() const {
    return m_loop == nullptr || m_index >= m_loop->edges.size();
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::next() {
    if (done())
        return Vstr::eNotApplicable;
    ++m_index;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::restart() {
    m_index = 0;
    return m_loop ? Vstr::eOk : Vstr::eNotApplicable;
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::getEdge(QvBrEdge& edge) const {
    if (done())
        return Vstr::eNotApplicable;
    edge.m_faces = m_faces;
    edge.m_edge = &m_loop->edges[m_index];
    return Vstr::eOk;
}

Vstr::ErrorStatus QvBrLoopEdgeTraverser::getEdgeOrientToLoop(bool& orient) const {
    if (done())
        return Vstr::eNotApplicable;
    orient = m_loop->edges[m_index].orientToLoop;
    return Vstr::eOk;
}
