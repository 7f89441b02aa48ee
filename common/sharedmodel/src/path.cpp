#include "sharedmodel/path.h"

#include <qvhost/dxffiler.h>
#include <qvhost/dxfgroup.h>

#include "countbound.h"
#include "dxfgroups.h"
#include "pathimpl.h"

using namespace ZeFTPathImpl;

namespace {

constexpr int kGrow = 8;
constexpr wchar_t kDxfName[] = L"ZeFTPath";

// Point3d, Double, Vector3d.
constexpr Qv::Int64 kVertexBytes = 24 + 8 + 24;

QvGeTol& pathTol() {
    static QvGeTol tol = QvGeContext::gTol;
    return tol;
}

}  // namespace

// ---- Vertex ----

void ZeFTPath::Vertex::transformBy(const QvGeMatrix3d& m) {
    point.transformBy(m);
    normal.transformBy(m);
}

bool ZeFTPath::Vertex::operator==(const Vertex& other) const {
    if (!point.isEqualTo(other.point) || bulge != other.bulge)
        return false;
    return bulge == 0.0 || normal.isEqualTo(other.normal);
}

// ---- construction ----

const QvGeTol& ZeFTPath::tolerance() {
    return pathTol();
}

void ZeFTPath::initTol(double tol) {
    pathTol().setEqualPoint(tol);
    pathTol().setEqualVector(tol);
}

ZeFTPath::ZeFTPath() : m_vertices(0, kGrow) {
    initTol(kTol);
}

ZeFTPath::ZeFTPath(int reserve) : m_vertices(reserve > 0 ? reserve : 0, kGrow) {
    initTol(kTol);
}

ZeFTPath::ZeFTPath(const ZeFTPath& other)
    : m_vertices(other.m_vertices), m_normal(other.m_normal), m_kind(other.m_kind) {
    initTol(kTol);
}

ZeFTPath& ZeFTPath::operator=(const ZeFTPath& other) {
    if (this != &other) {
        m_vertices = other.m_vertices;
        m_normal = other.m_normal;
        m_kind = other.m_kind;
    }
    return *this;
}

ZeFTPath::ZeFTPath(const QvDbPolyline& polyline) : ZeFTPath() {
    *this = polyline;
}

ZeFTPath& ZeFTPath::operator=(const QvDbPolyline& polyline) {
    reset();
    const QvGeVector3d n = polyline.normal();
    for (unsigned i = 0; i < polyline.numVerts(); ++i) {
        QvGePoint3d p;
        double bulge = 0.0;
        (void)polyline.getPointAt(i, p);
        (void)polyline.getBulgeAt(i, bulge);
        m_vertices.append(Vertex(p, bulge, n));
    }
    m_normal = n;
    return *this;
}

ZeFTPath::~ZeFTPath() = default;

void ZeFTPath::reset() {
    m_vertices.removeAll();
    m_kind = kVertexPath;
    m_normal = QvGeVector3d();
}

Vstr::ErrorStatus ZeFTPath::setSpiral(const QvGePoint3d& centre, const QvGeVector3d& axis,
                                      QvGePoint3d start, double angle, double height) {
    if (std::fabs(angle) < 0.001)
        return Vstr::eInvalidInput;
    if (axis.isZeroLength(tolerance()))
        return Vstr::eZeroLengthAxis;
    const QvGeVector3d n = axis.normal();
    const QvGePoint3d s = start - n * (start - centre).dotProduct(n);
    if (s.isEqualTo(centre, tolerance()))
        return Vstr::eDegenerateArc;
    QvGeVector3d a = axis;
    if (height > tolerance().equalPoint())
        a = n * height;
    m_vertices.removeAll();
    m_vertices.append(Vertex(s, angle, a));
    m_vertices.append(Vertex(centre, 0.0, QvGeVector3d(0, 0, 1)));
    m_kind = kSpiralPath;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::setSpiral(const QvGePoint3d& centre, const QvGeVector3d& axis,
                                      const QvGeVector3d& startOffset, double angle,
                                      double height) {
    return setSpiral(centre, axis, centre + startOffset, angle, height);
}

// ---- vertex access ----

unsigned ZeFTPath::numVerts() const {
    return isSpiral() ? 2u : static_cast<unsigned>(count());
}

Vstr::ErrorStatus ZeFTPath::getPointAt(unsigned i, QvGePoint3d& point) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    point = m_vertices[static_cast<int>(i)].point;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getBulgeAt(unsigned i, double& bulge) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    bulge = m_vertices[static_cast<int>(i)].bulge;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::getNormalAt(unsigned i, QvGeVector3d& normal) const {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    normal = m_vertices[static_cast<int>(i)].normal;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::setPointAt(unsigned i, const QvGePoint3d& point) {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    m_vertices[static_cast<int>(i)].point = point;
    m_kind = kVertexPath;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::setBulgeAt(unsigned i, double bulge) {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    m_vertices[static_cast<int>(i)].bulge = bulge;
    m_kind = kVertexPath;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::setNormalAt(unsigned i, const QvGeVector3d& normal) {
    if (i >= static_cast<unsigned>(count()))
        return Vstr::eInvalidIndex;
    m_vertices[static_cast<int>(i)].normal = normal;
    m_kind = kVertexPath;
    return Vstr::eOk;
}

bool ZeFTPath::setVertexAt(int i, const Vertex& vertex) {
    if (i < 0 || i >= count())
        return false;
    m_vertices[i] = vertex;
    m_kind = kVertexPath;
    return true;
}

bool ZeFTPath::setVertexAt(int i, const QvGePoint3d& point, double bulge,
                           const QvGeVector3d& normal) {
    return setVertexAt(i, Vertex(point, bulge, normal));
}

int ZeFTPath::addVertexAt(int i, const Vertex& vertex) {
    if (i < 0 || i > count())
        return -1;
    m_kind = kVertexPath;
    if (i == count())
        m_vertices.append(vertex);
    else
        m_vertices.insertAt(i, vertex);
    return i;
}

int ZeFTPath::addVertexAt(int i, const QvGePoint3d& point, double bulge,
                          const QvGeVector3d& normal) {
    return addVertexAt(i, Vertex(point, bulge, normal));
}

int ZeFTPath::appendVertex(const Vertex& vertex) {
    return addVertexAt(count(), vertex);
}

int ZeFTPath::appendVertex(const QvGePoint3d& point, double bulge, const QvGeVector3d& normal) {
    return appendVertex(Vertex(point, bulge, normal));
}

bool ZeFTPath::clearLastBulge() {
    if (!isSpiral() && count() > 0)
        m_vertices.last().bulge = 0.0;
    return false;
}

bool ZeFTPath::setNormal(const QvGeVector3d& normal) {
    m_normal = normal;
    return true;
}

bool ZeFTPath::isStraight() const {
    return count() == 2 && m_vertices[0].bulge == 0.0;
}

QvDbPolyline::SegType ZeFTPath::segType(unsigned i) const {
    if (i >= static_cast<unsigned>(count()))
        return QvDbPolyline::kEmpty;
    if (isSpiral() || i + 1 == static_cast<unsigned>(count()))
        return QvDbPolyline::kPoint;
    const Vertex& v = m_vertices[static_cast<int>(i)];
    const QvGeVector3d chord = m_vertices[static_cast<int>(i) + 1].point - v.point;
    if (chord.isZeroLength(tolerance()))
        return QvDbPolyline::kCoincident;
    if (v.bulge == 0.0)
        return QvDbPolyline::kLine;
    if (!v.normal.isZeroLength(tolerance()) && v.normal.isPerpendicularTo(chord, tolerance()))
        return QvDbPolyline::kArc;
    return QvDbPolyline::kEmpty;
}

// ---- transformation and comparison ----

Vstr::ErrorStatus ZeFTPath::transformBy(const QvGeMatrix3d& m) {
    for (Vertex& v : m_vertices) v.transformBy(m);
    m_normal.transformBy(m);
    if (isSpiral() && count() > 0 && !isRightHandedMatrix(m))
        m_vertices[0].bulge = -m_vertices[0].bulge;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::translateBy(const QvGeVector3d& v) {
    for (Vertex& vertex : m_vertices) vertex.point += v;
    return Vstr::eOk;
}

bool ZeFTPath::operator==(const ZeFTPath& other) const {
    if (m_kind != other.m_kind || count() != other.count())
        return false;
    for (int i = 0; i < count(); ++i)
        if (m_vertices[i] != other.m_vertices[i])
            return false;
    return m_normal.isEqualTo(other.m_normal);
}

// ---- filing ----

Vstr::ErrorStatus ZeFTPath::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writeUInt16(kVersion);
    filer->writeInt32(m_kind);
    filer->writeInt32(count());
    for (const Vertex& v : m_vertices) {
        filer->writePoint3d(v.point);
        filer->writeDouble(v.bulge);
        filer->writeVector3d(v.normal);
    }
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTPath::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    Qv::UInt16 version = 0;
    if (Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int32 kind = 0;
    Qv::Int32 n = 0;
    if (Vstr::ErrorStatus es = filer->readInt32(&kind); es != Vstr::eOk)
        return es;
    if (Vstr::ErrorStatus es = filer->readInt32(&n); es != Vstr::eOk)
        return es;
    if (n < 0)
        n = 0;
    // The count sizes the list: refuse one the stream cannot hold.
    if (!ZeFTFiling::countFits(filer, static_cast<Qv::UInt64>(n), kVertexBytes))
        return ZeFTFiling::refuseCount(filer);
    QvArray<Vertex> vertices(n, kGrow);
    for (int i = 0; i < n; ++i) {
        Vertex v;
        filer->readPoint3d(&v.point);
        filer->readDouble(&v.bulge);
        filer->readVector3d(&v.normal);
        if (filer->filerStatus() != Vstr::eOk)
            return filer->filerStatus();
        vertices.append(v);
    }
    QvGeVector3d normal;
    if (Vstr::ErrorStatus es = filer->readVector3d(&normal); es != Vstr::eOk)
        return es;
    m_vertices = vertices;
    m_kind = kind == kSpiralPath ? kSpiralPath : kVertexPath;
    m_normal = normal;
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTPath::dxfOutFields(QvDbDxfFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    filer->writeItem(100, kDxfName);
    filer->writeItem(90, kDxfVersion);
    filer->writeItem(70, static_cast<Qv::Int16>(m_kind));
    filer->writeItem(91, static_cast<Qv::Int32>(count()));
    for (const Vertex& v : m_vertices) {
        filer->writeItem(10, v.point);
        filer->writeItem(40, v.bulge);
        filer->writeItem(210, v.normal);
    }
    filer->writeItem(11, QvGePoint3d(m_normal.x, m_normal.y, m_normal.z));
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTPath::dxfInFields(QvDbDxfFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (!filer->atSubclassData(kDxfName))
        return filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", 100);
    Qv::Int32 version = 0;
    if (Vstr::ErrorStatus es = ZeFTDxf::readVersion(filer, kDxfVersion, version); es != Vstr::eOk)
        return es;
    Qv::Int64 kind = 0;
    Qv::Int64 n = 0;
    if (Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, 70, kind); es != Vstr::eOk)
        return es;
    if (Vstr::ErrorStatus es = ZeFTDxf::readInt(filer, 91, n); es != Vstr::eOk)
        return es;
    // Three groups per vertex and the path normal must follow.
    if (QvDbDxfMemoryFiler* memory = QvDbDxfMemoryFiler::cast(filer)) {
        const auto left = static_cast<Qv::Int64>(memory->groups().size() - memory->position());
        if (n < 0 || n > (left - 1) / 3)
            return filer->setError(Vstr::eDxfReadAborted, L"\nError: vertex count %lld",
                                   static_cast<long long>(n));
    } else if (n < 0) {
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: vertex count %lld",
                               static_cast<long long>(n));
    }
    auto point = [](const QvDxfGroup& g) {
        return QvGePoint3d(g.value[0], g.value[1], g.value[2]);
    };
    QvArray<Vertex> vertices(static_cast<int>(n), kGrow);
    for (Qv::Int64 i = 0; i < n; ++i) {
        QvDxfGroup g;
        Vertex v;
        if (Vstr::ErrorStatus es = ZeFTDxf::expect(filer, 10, g); es != Vstr::eOk)
            return es;
        v.point = point(g);
        if (Vstr::ErrorStatus es = ZeFTDxf::expect(filer, 40, g); es != Vstr::eOk)
            return es;
        v.bulge = g.value[0];
        if (Vstr::ErrorStatus es = ZeFTDxf::expect(filer, 210, g); es != Vstr::eOk)
            return es;
        v.normal = point(g).asVector();
        vertices.append(v);
    }
    QvDxfGroup g;
    if (Vstr::ErrorStatus es = ZeFTDxf::expect(filer, 11, g); es != Vstr::eOk)
        return es;
    m_vertices = vertices;
    m_kind = kind == kSpiralPath ? kSpiralPath : kVertexPath;
    m_normal = point(g).asVector();
    return Vstr::eOk;
}
