// The limits a request puts on the bodies of a projection, and the colour marks of cut faces.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "sharedmodel/bodyprocessor.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"
#include "sharedmodel/projgenerator.h"

namespace ZeftGe {
namespace {

// Faces and edges the modeller creates while cutting carry the mark; the default colour is put
// back on every way out.
class DefaultColorScope {
  public:
    explicit DefaultColorScope(std::uint32_t mark) : m_saved(OvkModeler::gDefaultColor) {
        OvkModeler::gDefaultColor = m_saved | mark;
    }
    ~DefaultColorScope() { OvkModeler::gDefaultColor = m_saved; }
    DefaultColorScope(const DefaultColorScope&) = delete;
    DefaultColorScope& operator=(const DefaultColorScope&) = delete;

  private:
    OvkModeler::Color m_saved;
};

void markFace(OvkModeler::Face* face, std::uint32_t mark) {
    face->setColor(face->color() | mark);
    OvkModeler::Edge* e = face->edgeLoop();
    for (int k = 0; k < face->edgeCount(); ++k, e = e->next()) {
        e->setColor(e->color() | mark);
        if (e->partner() != nullptr && e->partner() != e)
            e->partner()->setColor(e->partner()->color() | mark);
    }
}

// Removes the side the plane's normal points to; the body keeps its place in the chain.
void cut(OvkModeler::Body& body, const OvkModeler::Plane& plane) {
    OvkModeler::Body* next = body.next();
    body.section(plane, OvkModeler::keepInputBodiesWhenBooleanOperationsFail());
    body.setNext(next);
}

OvkModeler::Point3d toOvk(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}
OvkModeler::Vector3d toOvk(const QvGeVector3d& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

template <class F>
void Generator::ForEachLimitedBody(F&& f) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        BodyItem& item = m_items[i];
        if (m_slaves.IsSkipped(item.GetAccessor()))
            continue;
        MultiBody* bodies = item.GetBodies();
        if (bodies == nullptr)
            continue;
        for (int b = 0; b < bodies->BodyCount(); ++b) {
            // A body whose cut fails stays as the modeller left it; the others go on.
            try {
                f(bodies->GetBody(b)->OvkModelerBody());
            } catch (...) {
            }
        }
        NoteEmptiedItem(item);
    }
}

void Generator::NoteEmptiedItem(const BodyItem& item) {
    if (m_bShowInvisibleSlaves && item.GetBodies() != nullptr && item.GetBodies()->IsNull())
        m_slaves.AddSlavesOfEmptyItem(item);
}

void Generator::SetSpace(const OvkModeler::Body* space, bool /*unused*/) {
    DefaultColorScope scope(COLOR_MASK_SECTION);
    if (space == nullptr)
        return;
    const OvkModeler::Body copy = space->copy();
    const OvkModeler::Color color = OvkModeler::gDefaultColor;
    ForEachLimitedBody([&](OvkModeler::Body& body) { ReduceBody2SecSpace(body, copy, color); });
}

bool Generator::ReduceBody2SecSpace(OvkModeler::Body& body, const OvkModeler::Body& space,
                                    OvkModeler::Color color) {
    OvkModeler::Body tool = space.copy();
    if (color != 0)
        tool.setColor(color);
    OvkModeler::Body* next = body.next();
    body *= tool;
    body.setNext(next);
    return true;
}

bool Generator::ReduceBody2SecSpaceByPlanes(OvkModeler::Body& body, const OvkModeler::Body& space,
                                            OvkModeler::Color color) {
    OvkModeler::Body* next = body.next();
    if (space.interfere(body) != OvkModeler::kInterfere) {
        body.init();
        body.setNext(next);
        return false;
    }
    OvkModeler::Body difference = body.copy();
    difference -= space;
    if (difference.isNull())
        return true;
    const OvkModeler::Face* best = nullptr;
    double bestScore = -1.0, bestArea = 0.0;
    for (const OvkModeler::Face* f = difference.faceList(); f != nullptr; f = f->next()) {
        int edges = 0, matching = 0;
        const OvkModeler::Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            ++edges;
            if (e->color() == color)
                ++matching;
        }
        const double score = (edges > 0 && matching == edges) ? 1000000.0 : matching;
        const double area = f->area();
        if (score > bestScore || (score == bestScore && area > bestArea)) {
            best = f;
            bestScore = score;
            bestArea = area;
        }
    }
    if (best == nullptr)
        return true;
    const OvkModeler::Vector3d n = -best->plane().normal();
    const OvkModeler::Interval3d box = difference.interval(0.0);
    const OvkModeler::Point3d start = difference.vertexList() != nullptr
                                          ? difference.vertexList()->point()
                                          : OvkModeler::Point3d();
    OvkModeler::Plane plane(start - n * (10.0 * box.length()), n);
    double farthest = plane.signedDistance(start - n * (10.0 * box.length()));
    for (const OvkModeler::Face* f = difference.faceList(); f != nullptr; f = f->next()) {
        const OvkModeler::Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            if (e->color() != color)
                continue;
            const double d = plane.signedDistance(e->point());
            if (d > farthest) {
                farthest = d;
                plane = OvkModeler::Plane(e->point(), n);
            }
        }
    }
    cut(body, plane);
    return true;
}

void Generator::SetStrap(const QvGePoint3d& p1, const QvGePoint3d& p2) {
    DefaultColorScope scope(COLOR_MASK_SECTION);
    QvGeVector3d d = p2 - p1;
    if (d.isZeroLength(QvGeContext::gTol))
        return;
    const OvkModeler::Vector3d n = toOvk(d.normal());
    const OvkModeler::Plane first(toOvk(p1), -n);
    const OvkModeler::Plane second(toOvk(p2), n);
    ForEachLimitedBody([&](OvkModeler::Body& body) {
        cut(body, first);
        cut(body, second);
    });
}

void Generator::SetPlane(const OvkModeler::Plane& plane, double depth) {
    SetPlane(plane, depth, false);
}

void Generator::SetFrontPlane(const OvkModeler::Plane& plane, double depth) {
    SetPlane(plane, depth, true);
}

void Generator::SetPlane(const OvkModeler::Plane& plane, double depth, bool front) {
    if (!plane.isValid())
        return;
    const OvkModeler::Point3d o = plane.project(OvkModeler::Point3d());
    const OvkModeler::Vector3d n = plane.normal();
    const OvkModeler::Plane a(o, -n);
    const OvkModeler::Plane b(o + n * depth, n);
    ForEachLimitedBody([&](OvkModeler::Body& body) {
        cut(body, a);
        if (depth != 0.0)
            cut(body, b);
        MarkSectionFacesAndEdges(body, a, front);
        if (depth != 0.0)
            MarkSectionFacesAndEdges(body, b, false);
    });
}

void Generator::SetFrontRect(const QvGePoint3d& origin, const QvGeVector3d& u,
                             const QvGeVector3d& v, const QvGeVector3d& w) {
    DefaultColorScope scope(COLOR_MASK_SECTION);
    const OvkModeler::Point3d o = toOvk(origin);
    const OvkModeler::Vector3d ou = toOvk(u), ov = toOvk(v), ow = toOvk(w);
    OvkModeler::Body box;
    bool hasBox = false;
    if (u.length() > 0.0 && v.length() > 0.0) {
        const OvkModeler::Point3d corners[8] = {o,      o + ou,      o + ou + ov,      o + ov,
                                                o + ow, o + ou + ow, o + ou + ov + ow, o + ov + ow};
        try {
            box = OvkModeler::Body::convexHull(corners, 8);
            hasBox = !box.isNull();
        } catch (...) {
            hasBox = false;
        }
    }
    const OvkModeler::Plane front(o, -ow);
    ForEachLimitedBody([&](OvkModeler::Body& body) {
        if (hasBox)
            ReduceBody2SecSpace(body, box, 0);
        else
            cut(body, front);
        MarkSectionFacesAndEdges(body, front, true);
    });
}

void Generator::SetFrontLine2d(const std::vector<QvGePoint2d>& points, const ProjectionView& view) {
    ForEachLimitedBody(
        [&](OvkModeler::Body& body) { MarkFrontFacesAndEdges(body, points, view.GetType()); });
}

void Generator::MarkSectionFacesAndEdges(OvkModeler::Body& body, const OvkModeler::Plane& plane,
                                         bool front) {
    const std::uint32_t mark = front ? COLOR_MASK_FRONT_SECTION : COLOR_MASK_SECTION;
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        if (PlanesAreEqual(f->plane(), plane, g_eps.Angle()))
            markFace(f, mark);
    }
}

void Generator::MarkFrontFacesAndEdges(OvkModeler::Body& body,
                                       const std::vector<QvGePoint2d>& points, EViewType viewType) {
    if (viewType != eViewTop || points.size() < 2)
        return;
    // Without a running request (MakeSuperBody) there is no view direction: the test that the
    // view does not look along the line is left out.
    QvGeVector2d d(0.0, 0.0);
    if (m_pProjection != nullptr) {
        const QvGeVector3d dir = m_pProjection->GetProjectionDir().GetDir();
        d = QvGeVector2d(dir.x, dir.y);
        if (d.length() > 0.0)
            d = d / d.length();
    }
    const double cos3 = std::cos(3.0 * M_PI / 180.0);
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const OvkModeler::Vector3d& n = f->plane().normal();
        if (!(std::fabs(n.z) < g_eps.Length()))
            continue;
        const OvkModeler::Edge* e = f->edgeLoop();
        if (e == nullptr)
            continue;
        const QvGePoint2d p(e->point().x, e->point().y);
        const QvGePoint2d q(e->point().x + e->vector().x, e->point().y + e->vector().y);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            QvGeVector2d s = points[i + 1] - points[i];
            const double len = s.length();
            if (len == 0.0)
                continue;
            s = s / len;
            if (std::fabs(n.x * s.x + n.y * s.y) < 0.001 && std::fabs(d.dotProduct(s)) < cos3 &&
                IsPointOnSegment(p, points[i], points[i + 1]) &&
                IsPointOnSegment(q, points[i], points[i + 1])) {
                markFace(f, COLOR_MASK_FRONT_SECTION);
                break;
            }
        }
    }
}

void Generator::SetSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) {
    SetSurroundings(ids, dir, false);
}

void Generator::SetFrontSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) {
    SetSurroundings(ids, dir, true);
}

void Generator::SetSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir, bool front) {
    const double tol = g_eps.Length();
    if (std::fabs(dir.x) > tol || std::fabs(dir.y) > tol)
        return;
    const double dz = dir.z;
    // A zero direction gives no cutting plane: nothing is cut.
    if (dz == 0.0)
        return;
    std::map<long, MultiBody*> bodiesOf;
    std::map<long, const IBodyAccessor*> accessorOf;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const IBodyAccessor* a = m_items[i].GetAccessor();
        // With two items of one id the first is taken.
        bodiesOf.emplace(a->GetId(), m_items[i].GetBodies());
        accessorOf.emplace(a->GetId(), a);
    }
    struct Range {
        double least = std::numeric_limits<double>::max();
        double greatest = std::numeric_limits<double>::lowest();
    };
    std::map<long, Range> ranges;
    auto rangeOf = [&](long id) -> const Range* {
        const auto known = ranges.find(id);
        if (known != ranges.end())
            return known->second.greatest >= known->second.least ? &known->second : nullptr;
        Range r;
        const auto it = bodiesOf.find(id);
        if (it != bodiesOf.end() && it->second != nullptr) {
            for (int b = 0; b < it->second->BodyCount(); ++b) {
                const OvkModeler::Body& body = it->second->GetBody(b)->OvkModelerBody();
                for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
                    const OvkModeler::Edge* e = f->edgeLoop();
                    for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
                        if (!e->isEulerEdge())
                            continue;
                        r.least = std::min(r.least, e->point().z);
                        r.greatest = std::max(r.greatest, e->point().z);
                    }
                }
            }
        }
        const Range& stored = ranges.emplace(id, r).first->second;
        return stored.greatest >= stored.least ? &stored : nullptr;
    };
    auto connectionsOf = [&](const IBodyAccessor* a) {
        std::vector<long> list;
        std::vector<BodyConnection> connections;
        if (a->GetConnections(connections)) {
            for (const BodyConnection& c : connections) list.push_back(c.m_id);
        }
        return list;
    };
    const std::set<long> given(ids.begin(), ids.end());
    std::map<long, double> levels;
    auto store = [&](long id, double candidate) {
        const auto it = levels.find(id);
        if (it == levels.end())
            levels.emplace(id, candidate);
        else if ((dz > 0.0 && candidate < it->second) || (dz <= 0.0 && candidate > it->second))
            it->second = candidate;
    };
    for (long p : ids) {
        const auto acc = accessorOf.find(p);
        if (acc == accessorOf.end())
            continue;
        const Range* own = rangeOf(p);
        if (own == nullptr)
            continue;
        const double level = dz > 0.0 ? own->greatest : own->least;
        for (long c : connectionsOf(acc->second)) {
            if (given.count(c) != 0)
                continue;
            if (const Range* rc = rangeOf(c))
                store(c, std::clamp(level, rc->least, rc->greatest));
            const auto ca = accessorOf.find(c);
            if (ca == accessorOf.end())
                continue;
            for (long s : ca->second->GetSlavesIds()) {
                if (given.count(s) == 0 && bodiesOf.count(s) != 0)
                    store(s, level);
            }
        }
    }
    for (const auto& [id, level] : levels) {
        const auto bodies = bodiesOf.find(id);
        if (bodies == bodiesOf.end() || bodies->second == nullptr)
            continue;
        const IBodyAccessor* accessor = accessorOf[id];
        if (m_slaves.IsSkipped(accessor))
            continue;
        const OvkModeler::Plane plane(OvkModeler::Point3d(0.0, 0.0, level + dz),
                                      OvkModeler::Vector3d(0.0, 0.0, dz > 0.0 ? 1.0 : -1.0));
        MultiBody* mb = bodies->second;
        for (int b = 0; b < mb->BodyCount(); ++b) {
            try {
                OvkModeler::Body& body = mb->GetBody(b)->OvkModelerBody();
                cut(body, plane);
                if (front && (accessor->GetProperties() & eBodyNoFrontSurroundMark) == 0)
                    MarkSectionFacesAndEdges(body, plane, true);
            } catch (...) {
                // That body stays as the modeller left it.
            }
        }
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].GetBodies() == mb)
                NoteEmptiedItem(m_items[i]);
        }
    }
}

bool Generator::MarkShortenedEdges(OvkModeler::Body& body, const OvkModeler::Vector3d& dir) {
    const double eps = g_eps.Length();
    const double threshold = std::sin(1.1 * M_PI / 180.0);
    const bool noDirection = dir.length() < eps;
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        const std::uint32_t c = f->color();
        const bool handled =
            ((c & COLOR_MASK_SECTION) != 0 && (c & COLOR_MASK_FRONT_SECTION) == 0) ||
            (c & COLOR_MASK_SHORTENED) != 0;
        if (!handled)
            continue;
        if (noDirection) {
            markFace(f, COLOR_MASK_SHORTENED);
            continue;
        }
        OvkModeler::Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            OvkModeler::Edge* partner = e->partner();
            if (partner == nullptr || partner == e || partner->face() == nullptr)
                continue;
            if (std::fabs(partner->face()->plane().normal().dot(dir)) > threshold) {
                e->setColor(e->color() | COLOR_MASK_SHORTENED);
                partner->setColor(partner->color() | COLOR_MASK_SHORTENED);
            }
        }
    }
    return true;
}

}  // namespace ZeftGe
