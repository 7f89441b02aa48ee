// Per-item projection result: segments, extents, connections and face outlines for hatching.
#include "sharedmodel/projectionimpl.h"

#include <qvhost/gearc2d.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "sharedmodel/bodyiter.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/gebodyquery.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/polygoncreator.h"
#include "sharedmodel/projgenerator.h"

namespace ZeftGe {
namespace {

const QvDbExtents kOriginBox(QvGePoint3d(0, 0, 0), QvGePoint3d(0, 0, 0));
constexpr unsigned long kNoConnectionColor = 16;

}  // namespace

ProjectionImpl::ProjectionImpl() : m_extents(kOriginBox) {}

ProjectionImpl::ProjectionImpl(Generator* generator, const IBodyAccessor* accessor)
    : m_pGenerator(generator), m_extents(kOriginBox), m_pAccessor(accessor) {
    if (accessor == nullptr)
        return;
    m_id = accessor->GetId();
    m_properties = accessor->GetProperties();
    m_objectType = accessor->GetObjectType();
    std::vector<BodyConnection> connections;
    if (accessor->GetConnections(connections)) {
        for (const BodyConnection& c : connections) m_connectionColors[c.m_id] = c.m_value;
    }
    for (long id : accessor->GetSlavesIds()) m_slaves.insert(id);
}

std::vector<ProjectionSegment>& ProjectionImpl::GetSegments(bool modify) {
    if (modify)
        m_bExtentsValid = false;
    return m_segments;
}

unsigned long ProjectionImpl::GetConnectionColor(long partnerId) const {
    const auto it = m_connectionColors.find(partnerId);
    return it == m_connectionColors.end() ? kNoConnectionColor : it->second;
}

bool ProjectionImpl::GetPartnerId(unsigned long color, long& partnerId) const {
    for (const auto& [id, c] : m_connectionColors) {
        if (c == color) {
            partnerId = id;
            return true;
        }
    }
    return false;
}

const BodyConnectionFeatures* ProjectionImpl::GetConnectionFeatures(unsigned long color) {
    if (m_pAccessor == nullptr)
        return nullptr;
    const auto it = m_connectionFeatures.find(color);
    if (it != m_connectionFeatures.end())
        return &it->second;
    BodyConnectionFeatures features;
    if (!m_pAccessor->GetConnectionFeatures(color, features))
        return nullptr;
    return &m_connectionFeatures.emplace(color, features).first->second;
}

void ProjectionImpl::extendExtents(const ProjectionSegment& segment) {
    QvDbExtents box;
    segment.Seg().GetGeomExtents(box);
    m_extents.addExt(box);
}

QvDbExtents ProjectionImpl::GetGeomExtents(bool recompute) {
    if (recompute && !m_bExtentsValid) {
        m_extents = kOriginBox;
        bool first = true;
        for (const ProjectionSegment& s : m_segments) {
            if ((s.Flags() & 0x80) != 0)
                continue;
            QvDbExtents box;
            s.Seg().GetGeomExtents(box);
            if (first)
                m_extents = box;
            else
                m_extents.addExt(box);
            first = false;
        }
        m_bExtentsValid = true;
    }
    return m_extents;
}

bool ProjectionImpl::HasAnyVisibleLine() const {
    for (const ProjectionSegment& s : m_segments) {
        if ((s.Flags() & 0x1) != 0)
            return true;
    }
    if (m_pGenerator == nullptr)
        return false;
    for (int k = 0; k < 3; ++k) {
        if (!m_pGenerator->GetGenerateHatches(k))
            continue;
        for (const auto& [key, face] : m_faces) {
            if (!face.m_polygons[static_cast<std::size_t>(k)].empty())
                return true;
        }
    }
    return false;
}

void ProjectionImpl::GetVisibilityAreas(std::vector<Extents2d>& visible,
                                        std::vector<Extents2d>& hidden) const {
    QvDbExtents boxes[2];
    bool used[2] = {false, false};
    for (const ProjectionSegment& s : m_segments) {
        const int k = (s.Flags() & 0x1) != 0 ? 0 : 1;
        QvDbExtents box;
        s.Seg().GetGeomExtents(box);
        if (used[k])
            boxes[k].addExt(box);
        else
            boxes[k] = box;
        used[k] = true;
    }
    if (used[0])
        visible.push_back(Extents2d(boxes[0]));
    if (used[1])
        hidden.push_back(Extents2d(boxes[1]));
}

long ProjectionImpl::faceKey(const OvkModeler::Face* face) {
    if (m_pGenerator != nullptr)
        return m_pGenerator->FaceKey(face);
    // Without a generator the faces are numbered in the order they are met.
    return static_cast<long>(m_faces.size());
}

void ProjectionImpl::FillFaceData(MultiBody* bodies, bool sectionFacesOnly) {
    if (bodies == nullptr)
        return;
    const double math = Epsilon::Math();
    for (int b = 0; b < bodies->BodyCount(); ++b) {
        Body* body = bodies->GetBody(b);
        if (body == nullptr || body->IsNull())
            continue;
        OvkModeler::Body& mb = body->OvkModelerBody();
        for (OvkModeler::Face* face = mb.faceList(); face != nullptr; face = face->next()) {
            if (!(face->plane().normal().z > math))
                continue;
            // 1. Vertices of circle facets moved onto their circle in the view.
            std::map<const OvkModeler::Edge*, QvGePoint2d> corrected;
            std::map<const OvkModeler::Edge*, long> keys;
            const OvkModeler::Edge* first = face->edgeLoop();
            if (first == nullptr)
                continue;
            if (m_pGenerator != nullptr && m_pGenerator->GetRemoveBackground() != 0) {
                const OvkModeler::Edge* e = first;
                for (int k = 0; k < face->edgeCount(); ++k, e = e->next()) {
                    const QvGeCurve2d* curve = nullptr;
                    const long key = m_pGenerator->ProcessCurveAndGetHash(e, curve);
                    const auto* arc = dynamic_cast<const QvGeCircArc2d*>(curve);
                    if (arc == nullptr)
                        continue;
                    QvGePoint2d p;
                    if (AdjustVertexPointInTopView(e, *arc, p))
                        corrected[e] = p;
                    if (AdjustVertexPointInTopView(e->next(), *arc, p))
                        corrected[e->next()] = p;
                    keys[e] = key;
                }
            }
            auto at = [&corrected](const OvkModeler::Edge* e) {
                const auto it = corrected.find(e);
                if (it != corrected.end())
                    return it->second;
                return QvGePoint2d(e->point().x, e->point().y);
            };
            // 2. Plane and extents.
            const OvkModeler::Plane& plane = face->plane();
            const OvkModeler::Point3d p0 = plane.project(first->point());
            FaceData data;
            data.m_plane.set(QvGePoint3d(p0.x, p0.y, p0.z),
                             QvGeVector3d(plane.normal().x, plane.normal().y, plane.normal().z));
            data.m_extents =
                QvDbExtents(QvGePoint3d(first->point().x, first->point().y, first->point().z),
                            QvGePoint3d(first->point().x, first->point().y, first->point().z));
            // 3. Pieces between bridges.
            PolygonCreator creator;
            Polyline piece;
            bool sectionFace = true;
            const OvkModeler::Edge* e = first;
            for (int k = 0; k < face->edgeCount(); ++k, e = e->next()) {
                data.m_extents.addPoint(QvGePoint3d(e->point().x, e->point().y, e->point().z));
                if ((e->color() & Generator::COLOR_MASK_FRONT_SECTION) == 0)
                    sectionFace = false;
                if (e->isBridge() && e->partner() != nullptr && e->partner()->face() == face) {
                    if (piece.GetSegNum() > 0)
                        creator.AddPolyline(&piece);
                    piece.Clear();
                    continue;
                }
                Segment s(at(e), at(e->next()));
                const auto key = keys.find(e);
                if (key != keys.end())
                    s.SetAttr(static_cast<int>(key->second));
                piece.AddSegment(s);
            }
            // 4. A closed last piece keeps one attribute per vertex.
            if (piece.IsPolygon() && piece.Attrs().length() > 0 &&
                piece.Attrs().length() != piece.GetPointsNum()) {
                QvArray<int>& attrs = piece.Attrs();
                while (attrs.length() < piece.GetPointsNum()) attrs.append(0);
                attrs[attrs.length() - 1] = attrs[0];
            }
            if (piece.GetSegNum() > 0)
                creator.AddPolyline(&piece);
            // 5. Joined outlines by kind.
            creator.JoinIntoPolygonsSimple();
            if (sectionFacesOnly && !sectionFace)
                continue;
            FaceData& stored = GetFace(faceKey(face));
            stored.m_plane = data.m_plane;
            stored.m_extents = data.m_extents;
            stored.m_polygons[sectionFace ? 0 : 1] = creator.GetPolygons();
        }
    }
}

}  // namespace ZeftGe
