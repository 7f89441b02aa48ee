// Solid bodies swept from cross-sections along member paths.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <qvhost/db3dsolid.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbregion.h>
#include <qvhost/dbsymtb.h>
#include <sectionshapes/section.h>
#include <sectionshapes/solidbody.h>

namespace {

using OvkModeler::PolygonVertexData;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 57.29577951308232;
// A bulge above this is an arc of more than about 337 degrees; such arcs are halved so that the
// modeller never gets a nearly closed arc.
constexpr double kMaxBulge = 10.0;

OvkModeler::Point3d toOvk(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}

OvkModeler::Vector3d toOvk(const QvGeVector3d& v) {
    return {v.x, v.y, v.z};
}

// Owns the vertex data handed to the modeller for one build.
struct VertexData {
    std::vector<std::unique_ptr<PolygonVertexData>> owned;
    std::vector<const PolygonVertexData*> table;

    void add(std::unique_ptr<PolygonVertexData> data) {
        table.push_back(data.get());
        owned.push_back(std::move(data));
    }
    void addNone() { table.push_back(nullptr); }
};

// The modeller gives the faces a subtraction cuts from its tool the default colour: a hole's
// mark has to be the default while its solid is subtracted.
class DefaultColourScope {
  public:
    explicit DefaultColourScope(OvkModeler::Color colour) : m_saved(OvkModeler::gDefaultColor) {
        OvkModeler::gDefaultColor = colour;
    }
    ~DefaultColourScope() { OvkModeler::gDefaultColor = m_saved; }
    DefaultColourScope(const DefaultColourScope&) = delete;
    DefaultColourScope& operator=(const DefaultColourScope&) = delete;

  private:
    OvkModeler::Color m_saved;
};

// Subtracts a hole's solid, its faces keeping the mark.
void subtractMarked(ZeFTBody& body, const ZeFTBody& hole, unsigned mark) {
    if (mark == 0) {
        body -= hole.GetBody();
        return;
    }
    const DefaultColourScope scope(mark | OvkModeler::gDefaultColor);
    body -= hole.GetBody();
}

// The working tolerance of the chain extrusion.
QvGeTol chainTol() {
    const double eps = 10.0 * OvkModeler::epsAbs();
    return QvGeTol(eps, eps);
}

// Up projected normal to dir; any perpendicular when that vanishes.
QvGeVector3d upAcross(const QvGeVector3d& dir, const QvGeVector3d& up, const QvGeTol& tol) {
    const QvGeVector3d unit = dir.normal();
    QvGeVector3d across = up - unit * up.dotProduct(unit);
    if (across.isZeroLength(tol))
        across = unit.perpVector();
    return across.normal();
}

// The recolouring of end caps: faces in the plane (either side) get the default colour.
void recolourFaces(ZeFTBody& body, const QvGePoint3d& point, const QvGeVector3d& normal) {
    if (normal.isZeroLength() || body.isNull())
        return;
    std::vector<OvkModeler::Face*> faces;
    OvkModeler::findFace(body.GetBody(), OvkModeler::Plane(toOvk(point), toOvk(normal)), faces);
    for (OvkModeler::Face* face : faces) face->setColor(OvkModeler::gDefaultColor);
}

// The polyline of the path block in the working drawing, made on first use; null when the
// drawing cannot give it. The polyline comes open for write.
QvDbPolyline* openPathPolyline() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return nullptr;
    QvDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, QvDb::kForWrite) != Vstr::eOk || table == nullptr)
        return nullptr;
    QvDbBlockTableRecord* record = nullptr;
    if (table->getAt(ZEFT3DPresenter::kPathBlockName, record, QvDb::kForWrite) != Vstr::eOk ||
        record == nullptr) {
        auto made = std::make_unique<QvDbBlockTableRecord>();
        (void)made->setName(ZEFT3DPresenter::kPathBlockName);
        if (table->add(made.get()) != Vstr::eOk) {
            (void)table->close();
            return nullptr;
        }
        record = made.release();
    }
    (void)table->close();
    QvDbPolyline* pl = nullptr;
    QvDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Vstr::eOk && it != nullptr) {
        std::unique_ptr<QvDbBlockTableRecordIterator> owned(it);
        for (; !it->done() && pl == nullptr; it->step()) {
            QvDbEntity* entity = nullptr;
            if (it->getEntity(entity, QvDb::kForWrite) != Vstr::eOk || entity == nullptr)
                continue;
            pl = QvDbPolyline::cast(entity);
            if (pl == nullptr)
                (void)entity->close();
        }
    }
    if (pl == nullptr) {
        auto made = std::make_unique<QvDbPolyline>();
        if (record->appendQvDbEntity(made.get()) == Vstr::eOk)
            pl = made.release();
    }
    (void)record->close();
    return pl;
}

}  // namespace

ZEFT3DPresenter::ZEFT3DPresenter() = default;

ZEFT3DPresenter::ZEFT3DPresenter(const ZEFT3DPresenter& other)
    : ZEFTSectionPresenter(other),
      m_slices(other.m_slices),
      m_pathSlices(other.m_pathSlices),
      m_twist(other.m_twist),
      m_outerMark(other.m_outerMark),
      m_innerMark(other.m_innerMark) {}

ZEFT3DPresenter& ZEFT3DPresenter::operator=(const ZEFT3DPresenter& other) {
    if (this != &other) {
        ZEFTSectionPresenter::operator=(other);
        m_slices = other.m_slices;
        m_pathSlices = other.m_pathSlices;
        m_twist = other.m_twist;
        m_outerMark = other.m_outerMark;
        m_innerMark = other.m_innerMark;
    }
    return *this;
}

ZEFT3DPresenter::~ZEFT3DPresenter() = default;

bool ZEFT3DPresenter::operator==(const ZEFT3DPresenter& other) const {
    return ZEFTSectionPresenter::operator==(other) && m_slices == other.m_slices &&
           m_pathSlices == other.m_pathSlices;
}

bool ZEFT3DPresenter::setSlices(int n) {
    if (n < 4)
        return false;
    m_slices = n;
    return true;
}

bool ZEFT3DPresenter::setPathSlices(int n) {
    if (n < 4)
        return false;
    m_pathSlices = n;
    return true;
}

bool ZEFT3DPresenter::setOuterMark(unsigned mark) {
    m_outerMark = mark;
    return true;
}

bool ZEFT3DPresenter::setInnerMark(unsigned mark) {
    m_innerMark = mark;
    return true;
}

QvGeMatrix2d ZEFT3DPresenter::placementMatrix() const {
    const ZEFTCrossSection* cross = sectionAt(0);
    QvGePoint2d offset;
    if (m_offset != nullptr)
        offset = m_offset->getPoint(nullptr, nullptr);
    else if (cross != nullptr)
        offset = cross->getOffset();
    // Cross-sections keep their own angle in degrees, and so does the override.
    double degrees = 0.0;
    if (m_angle != nullptr)
        degrees = *m_angle;
    else if (cross != nullptr)
        degrees = cross->getAlpha();
    return QvGeMatrix2d::translation(offset.asVector()) *
           QvGeMatrix2d::rotation(degrees * kPi / 180.0);
}

void ZEFT3DPresenter::setFrame(const QvGePoint3d& origin, const QvGeVector3d& dir,
                               const QvGeVector3d& up) {
    const QvGeVector3d z = dir.normal();
    const QvGeVector3d x = up.normal();
    const QvGeVector3d y = z.crossProduct(x).normal();
    const QvGeVector3d axes[3] = {x, y, z};
    m_frame = OvkModeler::Transf3d();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m_frame(r, c) = axes[c][static_cast<unsigned>(r)];
        m_frame(r, 3) = origin[static_cast<unsigned>(r)];
    }
}

bool ZEFT3DPresenter::contourFace(ZEFTBaseContour& contour, ZeFTBody& face) const {
    face.init(true);
    if (contour.getSignedArea() < 0.0)
        contour.reverse();
    QvDbPolyline pl;
    if (!contour.getPolyline(pl) || pl.numVerts() < 2)
        return true;
    QvGePoint2d first;
    QvGePoint2d last;
    (void)pl.getPointAt(0, first);
    (void)pl.getPointAt(pl.numVerts() - 1, last);
    if (!pl.isClosed() && !first.isEqualTo(last))
        (void)pl.setClosed(true);
    if (pl.numVerts() < 3)
        return true;

    auto place = [](const QvGePoint2d& p) { return OvkModeler::Point3d(p.x, p.y, 0.0); };
    QvGePoint2d centre;
    double radius = 0.0;
    if (ZEFTBaseContour::isFullCircle(pl, centre, radius) && radius > OvkModeler::epsAbs()) {
        face.CreateFace(
            OvkModeler::Circle3d(place(centre), OvkModeler::Vector3d(0.0, 0.0, -1.0), radius),
            m_slices, 0);
        return !face.isNull();
    }

    // The explicit closing vertex repeats the first and carries nothing: leave it out.
    unsigned n = pl.numVerts();
    if (first.isEqualTo(last))
        --n;
    std::vector<OvkModeler::Point3d> points;
    VertexData data;
    // The modeller reads a bulge about the outline's own winding, which is counter-clockwise
    // here although the face looks along -z: the bulges go over as they are.
    auto addArc = [&](double bulge) {
        data.add(
            std::make_unique<PolygonVertexData>(PolygonVertexData::kArcByBulge, bulge, m_slices));
    };
    for (unsigned i = 0; i < n; ++i) {
        QvGePoint2d p;
        double bulge = 0.0;
        (void)pl.getPointAt(i, p);
        (void)pl.getBulgeAt(i, bulge);
        // The closing segment of a flag-closed outline keeps its arc.
        const bool hasNext = i + 1 < pl.numVerts() || pl.isClosed();
        points.push_back(place(p));
        if (bulge == 0.0 || !hasNext || !std::isfinite(bulge)) {
            data.addNone();
            continue;
        }
        if (std::fabs(bulge) > kMaxBulge) {
            QvGePoint2d q;
            (void)pl.getPointAt((i + 1) % pl.numVerts(), q);
            const QvGeVector2d chord = q - p;
            // The arc's middle lies bulge * chord / 2 to the right of the chord's middle.
            const QvGePoint2d mid =
                p + chord * 0.5 + QvGeVector2d(chord.y, -chord.x) * (0.5 * bulge);
            const double half = std::tan(std::atan(bulge) / 2.0);
            addArc(half);
            points.push_back(place(mid));
            addArc(half);
            continue;
        }
        addArc(bulge);
    }
    face.CreateFace(points.data(), data.table.data(), static_cast<int>(points.size()),
                    OvkModeler::Vector3d(0.0, 0.0, -1.0));
    return !face.isNull();
}

bool ZEFT3DPresenter::createContourBody(ZEFTBaseContour& contour, const QvGePoint3d* pathPts,
                                        const PolygonVertexData* const* pathData, int count,
                                        ZeFTBody& body) {
    body.init(true);
    ZeFTBody face;
    if (!contourFace(contour, face))
        return false;
    if (face.isNull() || count < 2)
        return true;
    face.transform(m_frame);
    const bool closed = pathPts[0].isEqualTo(pathPts[count - 1]);
    body.CreateExtrusionAlongPath(face.GetBody(), OvkModeler::Body(), pathPts, pathData, count,
                                  closed, true, pathPts[0], 1.0, m_twist * kRadToDeg,
                                  OvkModeler::MorphingMap::kNull);
    return !body.isNull();
}

bool ZEFT3DPresenter::createSectionBody(ZEFTSection& section, const QvGePoint3d* pathPts,
                                        const PolygonVertexData* const* pathData, int count,
                                        ZeFTBody& body) {
    body.init(true);
    const OvkModeler::Color base = OvkModeler::gDefaultColor;
    for (int i = 0; i < section.numContours(); ++i) {
        ZEFTContour contour;
        if (!section.getContourAt(i, contour))
            return false;
        ZeFTBody piece;
        if (!createContourBody(contour, pathPts, pathData, count, piece) || piece.isNull())
            continue;
        const bool hole = contour.getIsHole();
        const unsigned mark = hole ? m_innerMark : m_outerMark;
        if (mark != 0)
            piece.SetColor(static_cast<int>(mark | base));
        if (hole)
            subtractMarked(body, piece, mark);
        else
            body += piece.GetBody();
    }
    return true;
}

bool ZEFT3DPresenter::createBody(ZeFTBody& body, const ZeFTPath& path, const QvGeVector3d& up) {
    body.init(true);
    m_twist = 0.0;
    const ZEFTCrossSection* cross = sectionAt(0);
    if (cross == nullptr || path.numVerts() < 2 || !(cross->getValidation() || cross->isValid()))
        return false;
    QvGeVector3d startDir;
    if (path.getFirstDeriv(0.0, startDir) != Vstr::eOk || startDir.isZeroLength())
        return false;

    std::vector<QvGePoint3d> pts;
    VertexData data;
    if (path.isSpiral()) {
        const int k = path.getApproxCount(m_pathSlices);
        QvArray<QvGeMatrix3d> steps;
        if (path.getSampleTransforms(m_pathSlices, steps) != Vstr::eOk || steps.isEmpty())
            return false;
        pts.push_back(path.first().point);
        for (int i = 0; i < steps.length(); ++i) {
            QvGePoint3d next = pts.back();
            next.transformBy(steps[i]);
            pts.push_back(next);
            data.addNone();
        }
        data.addNone();
        startDir = pts[1] - pts[0];
        if (startDir.isZeroLength())
            return false;
        const double h = path.first().normal.length();
        const double r = path.first().point.distanceTo(path.last().point);
        if (k > 1 && r > 0.0) {
            m_twist = (k - 1) * std::atan(h / ((k - 1) * r));
            if (path.first().bulge < 0.0)
                m_twist = -m_twist;
        }
    } else {
        const unsigned n = path.numVerts();
        for (unsigned i = 0; i < n; ++i) {
            const ZeFTPath::Vertex v = path[static_cast<int>(i)];
            pts.push_back(v.point);
            OvkModeler::Circle3d circle;
            if (i + 1 < n && path.segType(i) == QvDbPolyline::kArc &&
                OvkModeler::bulgeToCircle(toOvk(v.point),
                                          toOvk(path[static_cast<int>(i + 1)].point), v.bulge,
                                          toOvk(v.normal), circle)) {
                data.add(std::make_unique<PolygonVertexData>(PolygonVertexData::kArcByCircle,
                                                             circle, m_pathSlices));
            } else {
                data.addNone();
            }
        }
    }

    setFrame(pts[0], startDir, upAcross(startDir, up, QvGeContext::gTol));
    const QvGeMatrix2d placement = placementMatrix();
    for (int i = 0; i < cross->numSections(); ++i) {
        ZEFTSection section;
        if (!cross->getSectionAt(i, section)) {
            body.init(true);
            return false;
        }
        section.transformBy(placement);
        ZeFTBody sectionBody;
        if (createSectionBody(section, pts.data(), data.table.data(), static_cast<int>(pts.size()),
                              sectionBody))
            body += sectionBody.GetBody();
    }

    if (m_outerMark != 0 || m_innerMark != 0) {
        recolourFaces(body, path.first().point, -startDir);
        QvGeVector3d endDir;
        const double endParam = path.isSpiral() ? 1.0 : static_cast<double>(path.numVerts() - 1);
        if (path.getFirstDeriv(endParam, endDir) == Vstr::eOk)
            recolourFaces(body, path.isSpiral() ? pts.back() : path.last().point, endDir);
    }
    return true;
}

bool ZEFT3DPresenter::createBody(ZeFTBody& body, const QvDbPolyline& pl, const QvGeVector3d& up) {
    return createBody(body, ZeFTPath(pl), up);
}

bool ZEFT3DPresenter::createBody(ZeFTBody& body, const QvArray<QvGePoint3d>& pts,
                                 const QvGeVector3d& up, const QvArray<double>& bulges,
                                 const QvGeVector3d& normal) {
    ZeFTPath path;
    for (int i = 0; i < pts.length(); ++i)
        (void)path.appendVertex(pts[i], i < bulges.length() ? bulges[i] : 0.0, normal);
    (void)path.clearLastBulge();
    return createBody(body, path, up);
}

bool ZEFT3DPresenter::extrudeBody(ZeFTBody& body, const QvArray<QvGePoint3d>& input,
                                  const QvGeVector3d& up) {
    body.init(true);
    const ZEFTCrossSection* cross = sectionAt(0);
    if (cross == nullptr)
        return false;
    const QvGeTol tol = chainTol();
    m_twist = 0.0;

    std::vector<QvGePoint3d> p(input.begin(), input.end());
    for (std::size_t q = p.size(); q-- > 1;) {
        if (q >= p.size())
            continue;
        if (p[q].isEqualTo(p[q - 1], tol)) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(q));
        } else if (q + 1 < p.size() && (p[q] - p[q - 1]).isCodirectionalTo(p[q + 1] - p[q], tol)) {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(q));
        }
    }
    bool closed = p.size() > 2 && p.front().isEqualTo(p.back(), tol);
    if (closed && p.size() > 3 &&
        (p[p.size() - 1] - p[p.size() - 2]).isCodirectionalTo(p[1] - p[0], tol)) {
        // The joint on a straight run disappears.
        p.front() = p[p.size() - 2];
        p.pop_back();
    }
    closed = p.size() > 2 && p.front().isEqualTo(p.back(), tol);
    if (p.size() < 2 || !(cross->getValidation() || cross->isValid()))
        return false;

    ZEFTCrossSection placed(*cross);
    placed.transformBy(placementMatrix());

    // The modeller sweeps the whole chain in one piece, mitring every joint (the closing one of
    // a closed chain too) and carrying the up direction round each bend by the turn from one
    // segment into the next. Pieces cut at the joints and united face to face give the same
    // solid, but the modeller's union of pieces that only touch is not reliable.
    const std::size_t n = p.size();
    setFrame(p[0], p[1] - p[0], upAcross(p[1] - p[0], up, tol));
    const std::vector<const PolygonVertexData*> straight(n, nullptr);
    for (int i = 0; i < placed.numSections(); ++i) {
        ZEFTSection section;
        if (!placed.getSectionAt(i, section))
            continue;
        ZeFTBody sectionBody;
        if (createSectionBody(section, p.data(), straight.data(), static_cast<int>(n), sectionBody))
            body += sectionBody.GetBody();
    }

    if (!closed && (m_outerMark != 0 || m_innerMark != 0)) {
        recolourFaces(body, p[0], p[0] - p[1]);
        recolourFaces(body, p[n - 1], p[n - 1] - p[n - 2]);
    }
    return true;
}

bool ZEFT3DPresenter::createOVKBody(QvDb3dSolid& solid, const ZeFTPath& path,
                                    const QvGeVector3d& up) {
    const ZEFTCrossSection* cross = sectionAt(0);
    if (cross == nullptr || path.numVerts() < 2 || !(cross->getValidation() || cross->isValid()))
        return false;
    QvGeVector3d startDir;
    if (path.getFirstDeriv(0.0, startDir) != Vstr::eOk || startDir.isZeroLength())
        return false;

    const QvGePoint3d origin = path.first().point;
    const QvGeVector3d z = startDir.normal();
    const QvGeVector3d x = upAcross(startDir, up, QvGeContext::gTol);
    QvGeMatrix3d frame;
    frame.setCoordSystem(origin, x, z.crossProduct(x).normal(), z);

    ZEFTCrossSection placed(*cross);
    placed.transformBy(placementMatrix());
    std::unique_ptr<QvDbRegion> region = placed.createRegion();
    if (region == nullptr || region->transformBy(frame) != Vstr::eOk)
        return false;

    switch (path.planarity()) {
        case ZeFTPath::kInvalid:
            return false;
        case ZeFTPath::kStraight:
        case ZeFTPath::kLinear: {
            // A linear path may hold inner vertices: extrude to its far end.
            const double height = (path.last().point - origin).dotProduct(z);
            if (!(height > 0.0))
                return false;
            QvDb3dSolid piece;
            if (piece.extrude(region.get(), height, 0.0) != Vstr::eOk)
                return false;
            return solid.booleanOper(QvDb::kBoolUnite, &piece) == Vstr::eOk;
        }
        case ZeFTPath::kPlanar: {
            QvDbPolyline* pl = openPathPolyline();
            if (pl == nullptr)
                return false;
            (void)pl->setClosed(false);
            if (path.getPolyline(*pl) != ZeFTPath::kPlanar) {
                (void)pl->close();
                return false;
            }
            QvDb3dSolid piece;
            const Vstr::ErrorStatus es = piece.extrudeAlongPath(region.get(), pl, 0.0);
            (void)pl->close();
            if (es != Vstr::eOk)
                return false;
            return solid.booleanOper(QvDb::kBoolUnite, &piece) == Vstr::eOk;
        }
        case ZeFTPath::kNonPlanar:
        case ZeFTPath::kSpiral:
            break;
    }

    // Sampled path: straight pieces from sample point to sample point, mitred at every joint.
    // The modeller sweeps them in one piece (its union of pieces that only touch is not
    // reliable), and the host solid takes the result.
    region.reset();
    QvArray<QvGeMatrix3d> steps;
    if (path.getSampleTransforms(m_pathSlices, steps) != Vstr::eOk || steps.isEmpty())
        return false;
    std::vector<QvGePoint3d> pts{origin};
    for (int i = 0; i < steps.length(); ++i) {
        QvGePoint3d next = pts.back();
        next.transformBy(steps[i]);
        if (!next.isEqualTo(pts.back(), ZeFTPath::tolerance()))
            pts.push_back(next);
    }
    if (pts.size() < 2)
        return false;
    m_twist = 0.0;
    setFrame(pts[0], pts[1] - pts[0], upAcross(pts[1] - pts[0], up, QvGeContext::gTol));
    const std::vector<const PolygonVertexData*> straight(pts.size(), nullptr);
    ZeFTBody body;
    for (int i = 0; i < placed.numSections(); ++i) {
        ZEFTSection section;
        if (!placed.getSectionAt(i, section))
            continue;
        ZeFTBody sectionBody;
        if (createSectionBody(section, pts.data(), straight.data(), static_cast<int>(pts.size()),
                              sectionBody))
            body += sectionBody.GetBody();
    }
    QvDb3dSolid piece;
    if (body.isNull() || piece.createFromBody(body.GetBody()) != Vstr::eOk)
        return false;
    return solid.booleanOper(QvDb::kBoolUnite, &piece) == Vstr::eOk;
}

bool ZEFT3DPresenter::createOVKBody(QvDb3dSolid& solid, const QvDbPolyline& pl,
                                    const QvGeVector3d& up) {
    return createOVKBody(solid, ZeFTPath(pl), up);
}
