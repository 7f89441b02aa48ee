#include "sharedmodel/bodysolidcreator.h"

#include <modeler/ovkmodeler.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include "sharedmodel/geeps.h"

namespace ZeftSolid {

namespace ovk = OvkModeler;

BodySolidCreator::BodySolidCreator(double scale, double tolerance)
    : SolidCreator(scale, tolerance) {}

BodySolidCreator::~BodySolidCreator() = default;

void BodySolidCreator::MergeCoplanarEntities(ovk::Body& body) {
    // This modeller's two flags switch the merging of faces and of edges on; both are wanted.
    body.mergeCoplanarEntities(true, true, nullptr);
}

namespace {

bool sameRecord(const SolidCreator::ConnectingEdge& a, const SolidCreator::ConnectingEdge& b) {
    return a.m_pPolygon1 == b.m_pPolygon1 && a.m_pPolygon2 == b.m_pPolygon2 &&
           a.m_pVertex1 == b.m_pVertex1 && a.m_pVertex2 == b.m_pVertex2;
}

// Whether two points may be as close as the modeller's stitching takes for one. Points crowded
// into thin slices of x answer true once the comparisons exceed a budget linear in their
// number: stitching then decides.
bool hasCoincidentPoints(const std::vector<ovk::Point3d>& points) {
    std::size_t budget = 64 * points.size();
    std::vector<const ovk::Point3d*> byX;
    byX.reserve(points.size());
    for (const ovk::Point3d& p : points) byX.push_back(&p);
    std::sort(byX.begin(), byX.end(),
              [](const ovk::Point3d* a, const ovk::Point3d* b) { return a->x < b->x; });
    const double eps = ovk::gEpsAbs;
    for (std::size_t i = 0; i < byX.size(); ++i)
        for (std::size_t j = i + 1; j < byX.size() && byX[j]->x - byX[i]->x <= eps; ++j)
            if (budget-- == 0 || byX[i]->isEqual(*byX[j], eps))
                return true;
    return false;
}

}  // namespace

void BodySolidCreator::AddPolygonPoints(const Polygon* polygon, const Vertex* start,
                                        const Bridges& bridges, std::vector<ovk::Point3d>& points,
                                        std::vector<const Vertex*>& vertices,
                                        const ConnectingEdge* cameBy) const {
    const std::vector<Vertex*>& vs = polygon->m_vertices;
    const std::size_t n = vs.size();
    std::size_t k = 0;
    if (start != nullptr)
        for (std::size_t i = 0; i < n; ++i)
            if (vs[i] == start) {
                k = i;
                break;
            }
    const auto byPolygon = bridges.find(polygon);
    for (std::size_t j = k; j < k + n; ++j) {
        const Vertex* v = vs[j % n];
        points.emplace_back(v->m_point.x, v->m_point.y, v->m_point.z);
        vertices.push_back(v);
        if (byPolygon == bridges.end())
            continue;
        const auto byVertex = byPolygon->second.find(v);
        if (byVertex == byPolygon->second.end())
            continue;
        for (const ConnectingEdge& record : byVertex->second) {
            // Never back across the bridge the walk came by.
            if (cameBy != nullptr && sameRecord(record, *cameBy))
                continue;
            const bool first = record.m_pPolygon1 == polygon;
            const Polygon* other = first ? record.m_pPolygon2 : record.m_pPolygon1;
            const Vertex* at = first ? record.m_pVertex2 : record.m_pVertex1;
            AddPolygonPoints(other, at, bridges, points, vertices, &record);
            // Round the other loop back to where it was entered, then back across the bridge.
            points.emplace_back(at->m_point.x, at->m_point.y, at->m_point.z);
            vertices.push_back(at);
            points.emplace_back(v->m_point.x, v->m_point.y, v->m_point.z);
            vertices.push_back(v);
        }
    }
}

bool BodySolidCreator::MakeBody(ovk::Body& body) {
    try {
        ValidateFaces();
        if (m_bFindPointsOnEdges)
            FindPointsOnEdges();
        if (m_bAddClosingFaces)
            (void)AddClosingFaces();
        CalcFacesNormals(true);
        MakePolygonsOrientation(false);
        body.init();
        std::vector<ovk::Point3d> points;
        std::vector<const Vertex*> vertices;
        // The modeller gets the creator's shared vertices and one index loop per face, so that
        // shared edges are paired as they are made and stitching only joins what is left.
        std::unordered_map<const Vertex*, int> indexOf;
        indexOf.reserve(m_vertices.size());
        std::vector<ovk::Point3d> shared;
        shared.reserve(m_vertices.size());
        std::vector<int> indexes;
        std::vector<int> counts;
        counts.reserve(m_faces.size());
        for (const Face* f : m_faces) {
            // Holes alone bound nothing.
            if (f->m_pOuter == nullptr)
                continue;
            std::vector<ConnectingEdge> edges;
            (void)FindConnectingEdges(f->m_pOuter, f->m_holes, edges);
            Bridges bridges;
            for (const ConnectingEdge& e : edges) {
                bridges[e.m_pPolygon1][e.m_pVertex1].push_back(e);
                bridges[e.m_pPolygon2][e.m_pVertex2].push_back(e);
            }
            points.clear();
            vertices.clear();
            AddPolygonPoints(f->m_pOuter, nullptr, bridges, points, vertices);
            if (points.size() <= 2)
                continue;
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                const auto [it, added] =
                    indexOf.try_emplace(vertices[i], static_cast<int>(shared.size()));
                if (added)
                    shared.push_back(points[i]);
                indexes.push_back(it->second);
            }
            counts.push_back(static_cast<int>(vertices.size()));
        }
        int unpaired = 0;
        if (!counts.empty())
            unpaired =
                body.addIndexedFaces(shared.data(), static_cast<int>(shared.size()), indexes.data(),
                                     counts.data(), static_cast<int>(counts.size()), true);
        // An empty body is no solid, whatever the modeller says of it.
        if (body.isNull() || body.faceCount() == 0)
            return false;
        // A closed shell whose vertices are all apart leaves stitching nothing to do.
        if (unpaired != 0 || hasCoincidentPoints(shared))
            body.stitchFaces(false, false, false);
        if (m_bMergeCoplanarEntities)
            MergeCoplanarEntities(body);
        return body.isValid(-1);
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

SingleFacesProcessor::SingleFacesProcessor() = default;

bool SingleFacesProcessor::SetFromBtr(QvDbBlockTableRecord* record) {
    if (record == nullptr)
        return false;
    QvDbBlockTableRecordIterator* raw = nullptr;
    if (record->newIterator(raw) != Vstr::eOk || raw == nullptr)
        return false;
    const std::unique_ptr<QvDbBlockTableRecordIterator> it(raw);
    std::vector<QvDbObjectId> found;
    for (it->start(); !it->done(); it->step()) {
        QvDbObjectId id;
        if (it->getEntityId(id) != Vstr::eOk)
            continue;
        QvDbFace* face = nullptr;
        if (qvdbOpenObject(face, id, QvDb::kForRead) != Vstr::eOk)
            continue;
        face->close();
        found.push_back(id);
    }
    m_faceIds.insert(m_faceIds.end(), found.begin(), found.end());
    return true;
}

bool SingleFacesProcessor::SetFromBtr(const QvDbObjectId& recordId) {
    QvDbBlockTableRecord* record = nullptr;
    if (qvdbOpenObject(record, recordId, QvDb::kForRead) != Vstr::eOk)
        return false;
    const bool ok = SetFromBtr(record);
    record->close();
    return ok;
}

bool SingleFacesProcessor::SetFromBlockRef(const QvDbObjectId& referenceId, bool useTransform) {
    QvDbBlockReference* reference = nullptr;
    if (qvdbOpenObject(reference, referenceId, QvDb::kForRead) != Vstr::eOk)
        return false;
    if (useTransform)
        SetTransform(reference->blockTransform());
    const QvDbObjectId recordId = reference->blockTableRecord();
    reference->close();
    return SetFromBtr(recordId);
}

bool SingleFacesProcessor::MakeBody(ovk::Body& body, double scale) {
    // The tolerance is divided by the scale.
    if (!std::isfinite(scale) || !(scale > 0.0))
        return false;
    try {
        BodySolidCreator creator(scale, ZeftGe::g_eps.Length() / scale);
        creator.SetMergeCoplanarEntities(true);
        creator.SetFindPointsOnEdges(true);
        const bool moved = !m_transform.isEqualTo(QvGeMatrix3d::kIdentity);
        for (const QvDbObjectId& id : m_faceIds) {
            QvDbFace* face = nullptr;
            if (qvdbOpenObject(face, id, QvDb::kForRead) != Vstr::eOk)
                continue;
            QvGePoint3d corners[4];
            bool read = true;
            for (Qv::UInt16 i = 0; i < 4; ++i)
                read = read && face->getVertexAt(i, corners[i]) == Vstr::eOk;
            face->close();
            if (!read)
                continue;
            SolidCreator::Face* f = creator.AddFace(QvGeVector3d());
            SolidCreator::Polygon* p = creator.AddPolygon(f, false);
            for (QvGePoint3d& corner : corners) {
                if (moved)
                    corner.transformBy(m_transform);
                (void)creator.AddVertex(p, corner);
            }
        }
        creator.SetAddClosingFaces(true);
        return creator.MakeBody(body);
    } catch (...) {
        return false;
    }
}

}  // namespace ZeftSolid
