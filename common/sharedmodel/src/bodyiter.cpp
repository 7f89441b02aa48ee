// Edge and body-chain walks, grid snapping, the modeller work scope and edge colour restoration.

#include "sharedmodel/bodyiter.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

namespace {

QvGePoint3d ToGe(const OvkModeler::Point3d& p) {
    return {p.x, p.y, p.z};
}
OvkModeler::Point3d ToOvk(const QvGePoint3d& p) {
    return {p.x, p.y, p.z};
}
QvGeVector3d ToGe(const OvkModeler::Vector3d& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// --- EdgeIterator ------------------------------------------------------------------------------

EdgeIterator::EdgeIterator(OvkModeler::Body* body, bool singleFace, bool skipApprox)
    : m_body(body), m_singleMode(singleFace), m_skipApprox(skipApprox) {
    if (m_singleMode && m_body != nullptr) {
        m_singleFace = m_body->faceList();
    }
    First();
}

EdgeIterator::EdgeIterator(const OvkModeler::Body* body, bool singleFace, bool skipApprox)
    : EdgeIterator(const_cast<OvkModeler::Body*>(body), singleFace, skipApprox) {}

EdgeIterator::~EdgeIterator() = default;

bool EdgeIterator::IsApproxFace(const OvkModeler::Face* face) {
    if (face == nullptr || face->edgeLoop() == nullptr) {
        return false;
    }
    const OvkModeler::Edge* first = face->edgeLoop();
    const OvkModeler::Edge* edge = first;
    int guard = face->edgeCount();
    do {
        if (edge->isApprox()) {
            return true;
        }
        edge = edge->next();
    } while (edge != nullptr && edge != first && guard-- > 0);
    return false;
}

OvkModeler::Face* EdgeIterator::NextCandidate(OvkModeler::Face* face, bool skip) const {
    while (face != nullptr && skip && IsApproxFace(face)) {
        face = face->next();
    }
    return face;
}

void EdgeIterator::First() {
    m_steps = 0;
    SetFace(NextCandidate(m_body != nullptr ? m_body->faceList() : nullptr, m_skipApprox));
}

void EdgeIterator::SetFace(OvkModeler::Face* face) const {
    m_face = face;
    if (m_singleMode) {
        m_singleFace = face;
    }
    m_edge = face != nullptr ? face->edgeLoop() : nullptr;
    m_edgeCount = face != nullptr ? face->edgeCount() : 0;
    m_index = 0;
    ++m_steps;
}

void EdgeIterator::SetFirstEdgeOfFace() {
    m_edge = m_face != nullptr ? m_face->edgeLoop() : nullptr;
    m_index = 0;
}

void EdgeIterator::NextFace() const {
    if (m_face == nullptr) {
        return;
    }
    SetFace(NextCandidate(m_face->next(), m_skipApprox));
    while (m_face != nullptr && m_edgeCount == 0 && RunCond()) {
        SetFace(NextCandidate(m_face->next(), m_skipApprox));
    }
}

const EdgeIterator& EdgeIterator::operator++() const {
    if (m_face == nullptr) {
        return *this;
    }
    ++m_index;
    if (m_index < m_edgeCount) {
        m_edge = m_edge != nullptr ? m_edge->next() : nullptr;
        ++m_steps;
        return *this;
    }
    if (m_singleMode) {
        m_index = m_edgeCount;
        return *this;
    }
    // Across faces approximation faces are not skipped: a face-by-face walk covers them all.
    do {
        SetFace(m_face->next());
    } while (m_face != nullptr && m_edgeCount == 0 && RunCond());
    return *this;
}

OvkModeler::Edge& EdgeIterator::operator*() {
    static thread_local OvkModeler::Body holder;
    if (m_edge != nullptr) {
        return *m_edge;
    }
    // No current edge: an edge of an empty stand-in face, so callers never dereference null.
    static thread_local OvkModeler::Edge* blank = [] {
        const OvkModeler::Point3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        OvkModeler::Edge* first = nullptr;
        new OvkModeler::Face(pts, 3, nullptr, false, &holder, &first);
        return first;
    }();
    return *blank;
}

const OvkModeler::Edge& EdgeIterator::operator*() const {
    return const_cast<EdgeIterator&>(*this).operator*();
}

bool EdgeIterator::Split(const OvkModeler::Point3d& point, bool stepOver, bool project) {
    if (m_edge == nullptr || m_body == nullptr) {
        return false;
    }
    OvkModeler::Point3d at = point;
    if (project) {
        OvkModeler::Vector3d dir = m_edge->vector();
        if (dir.normalize()) {
            const OvkModeler::Point3d& start = m_edge->point();
            at = start + dir * dir.dot(point - start);
        }
    }
    try {
        OvkModeler::Vertex* vertex = m_body->addVertex(at);
        m_edge->split(vertex);
    } catch (const OvkModeler::ErrorCode&) {
        return false;
    }
    ++m_edgeCount;
    if (stepOver) {
        ++(*this);
    }
    return true;
}

bool EdgeIterator::Split(double t, bool stepOver) {
    if (m_edge == nullptr) {
        return false;
    }
    const double margin = g_eps.General();
    if (t < margin || t > 1.0 - margin) {
        return false;
    }
    return Split(m_edge->point() + m_edge->vector() * t, stepOver, false);
}

double EdgeIterator::Dist(const OvkModeler::Point3d& point) const {
    if (m_edge == nullptr) {
        return 0.0;
    }
    const OvkModeler::Point3d& a = m_edge->point();
    const OvkModeler::Point3d& b = m_edge->endPoint();
    const OvkModeler::Vector3d v = b - a;
    const double len2 = v.lengthSqrd();
    const double da = point.distanceTo(a);
    const double db = point.distanceTo(b);
    const double dNear = std::min(da, db);
    const double dFar = std::max(da, db);
    double dLine = dNear;
    if (len2 > 0.0) {
        dLine = v.cross(point - a).length() / std::sqrt(len2);
    }
    // The foot of the perpendicular lies outside the edge: the nearer end is nearest.
    if (len2 < dFar * dFar - dLine * dLine) {
        return dNear;
    }
    return dLine;
}

bool EdgeIterator::IsRealEdge(bool eulerOnly) const {
    if (m_edge == nullptr) {
        return false;
    }
    if (eulerOnly && !m_edge->isEulerEdge()) {
        return false;
    }
    return !m_edge->isBridge() && m_edge->isManifold();
}

// --- BodyIterator ------------------------------------------------------------------------------

BodyIterator::BodyIterator(OvkModeler::Body* first)
    : m_first(first), m_current(first), m_savedNext(first != nullptr ? first->next() : nullptr) {}

BodyIterator::~BodyIterator() {
    RestoreLink();
}

void BodyIterator::RestoreLink() {
    if (m_handedOut && m_current != nullptr) {
        m_current->setNext(m_savedNext);
    }
    m_handedOut = false;
}

void BodyIterator::First() {
    RestoreLink();
    m_current = m_first;
    m_savedNext = m_first != nullptr ? m_first->next() : nullptr;
    m_previous = nullptr;
    m_index = 0;
}

OvkModeler::Body& BodyIterator::operator*() {
    m_handedOut = true;
    return *m_current;
}

OvkModeler::Body* BodyIterator::operator->() {
    m_handedOut = true;
    return m_current;
}

BodyIterator::operator OvkModeler::Body*() {
    m_handedOut = true;
    return m_current;
}

BodyIterator& BodyIterator::operator++() {
    if (m_current == nullptr) {
        return *this;
    }
    RestoreLink();
    m_previous = m_current;
    m_current = m_savedNext;
    m_savedNext = m_current != nullptr ? m_current->next() : nullptr;
    ++m_index;
    return *this;
}

void BodyIterator::DeleteCurrent() {
    if (m_current == nullptr) {
        return;
    }
    if (m_current == m_first) {
        m_first = m_savedNext;
    }
    delete m_current;
    m_current = m_savedNext;
    if (m_previous != nullptr) {
        m_previous->setNext(m_current);
    }
    m_savedNext = m_current != nullptr ? m_current->next() : nullptr;
    m_handedOut = false;
}

// --- ModelerDiscretizer ------------------------------------------------------------------------

ModelerDiscretizer::ModelerDiscretizer() : m_scale(0.1 / OvkModeler::gEpsAbs) {}

ModelerDiscretizer::ModelerDiscretizer(double step) : m_scale(1.0 / step) {}

double ModelerDiscretizer::Discretize(double value) const {
    return std::floor(value * m_scale) / m_scale;
}

OvkModeler::Point3d ModelerDiscretizer::Discretize(const OvkModeler::Point3d& p) const {
    return {Discretize(p.x), Discretize(p.y), Discretize(p.z)};
}

OvkModeler::Vector3d ModelerDiscretizer::Discretize(const OvkModeler::Vector3d& v) const {
    return {Discretize(v.x), Discretize(v.y), Discretize(v.z)};
}

QvGePoint3d ModelerDiscretizer::Discretize(const QvGePoint3d& p) const {
    return {Discretize(p.x), Discretize(p.y), Discretize(p.z)};
}

QvGeVector3d ModelerDiscretizer::Discretize(const QvGeVector3d& v) const {
    return {Discretize(v.x), Discretize(v.y), Discretize(v.z)};
}

void ModelerDiscretizer::Discretize(OvkModeler::Body& body, int offset) const {
    // Each vertex is moved once however many loops pass through it: snapping a snapped value
    // again may fall one grid step lower through rounding.
    std::unordered_map<OvkModeler::Vertex*, OvkModeler::Vector3d> normals;
    std::vector<OvkModeler::Vertex*> order;
    for (OvkModeler::Face* face = body.faceList(); face != nullptr; face = face->next()) {
        OvkModeler::Edge* first = face->edgeLoop();
        if (first == nullptr) {
            continue;
        }
        OvkModeler::Edge* edge = first;
        int guard = face->edgeCount();
        do {
            auto [it, added] = normals.try_emplace(edge->vertex(), OvkModeler::Vector3d());
            if (added) {
                order.push_back(edge->vertex());
            }
            it->second += face->plane().normal();
            edge = edge->next();
        } while (edge != nullptr && edge != first && guard-- > 0);
    }
    for (OvkModeler::Vertex* vertex : order) {
        OvkModeler::Point3d p = vertex->point();
        if (offset != 0) {
            const OvkModeler::Vector3d dir = normals[vertex].normal();
            p += dir * (offset / m_scale);
        }
        vertex->setPoint(Discretize(p));
    }
}

// --- GPScope -----------------------------------------------------------------------------------

namespace {
bool g_scopeEnabled = true;
unsigned g_scopeCount = 0;
bool g_scopeArmed = false;
}  // namespace

GPScope::GPScope() {
    if (g_scopeCount == 0 && g_scopeEnabled) {
        g_scopeArmed = true;
    }
    ++g_scopeCount;
}

GPScope::GPScope(const GPScope&) {
    ++g_scopeCount;
}

GPScope& GPScope::operator=(const GPScope&) {
    ++g_scopeCount;
    return *this;
}

GPScope::~GPScope() {
    if (g_scopeCount > 0) {
        --g_scopeCount;
    }
    if (g_scopeCount == 0) {
        g_scopeArmed = false;
    }
}

void GPScope::Enable(bool enable) {
    g_scopeEnabled = enable;
    if (!enable) {
        g_scopeArmed = false;
    }
}

bool GPScope::IsEnabled() {
    return g_scopeEnabled;
}

unsigned GPScope::Count() {
    return g_scopeCount;
}

bool GPScope::IsArmed() {
    return g_scopeArmed;
}

// --- BodyColorReconstructor --------------------------------------------------------------------

BodyColorReconstructor::~BodyColorReconstructor() = default;

void BodyColorReconstructor::SaveColors(const OvkModeler::Body& body) {
    m_records.clear();
    const OvkModeler::Color standard = OvkModeler::gDefaultColor;
    for (EdgeIterator it(&body); !it.IsEnd(); ++it) {
        const OvkModeler::Edge* edge = it;
        if (edge == nullptr || edge->color() == standard) {
            continue;
        }
        Record record;
        record.start = ToGe(edge->point());
        record.end = ToGe(edge->next()->point());
        record.color = edge->color();
        record.prevColor = edge->prev()->color();
        record.nextColor = edge->next()->color();
        record.normal = ToGe(edge->face()->plane().normal().normal());
        m_records.push_back(record);
    }
}

void BodyColorReconstructor::RestoreColors(OvkModeler::Body& body) const {
    const double tol = OvkModeler::gEpsAbs * 10000.0;
    const double c = GetDotProdEpsForDeg(0.01, true);
    for (const Record& record : m_records) {
        const QvGeVector3d d = (record.end - record.start).normal();
        bool placed = false;
        for (EdgeIterator it(&body, true, false); !it.IsEnd() && !placed; it.NextFace()) {
            const QvGeVector3d normal = ToGe(it.GetFace()->plane().normal().normal());
            if (normal.dotProduct(record.normal) <= 1.0 - c) {
                continue;
            }
            for (; !it.IsEndOfFace() && !placed; ++it) {
                OvkModeler::Edge* edge = it;
                const QvGePoint3d p = ToGe(edge->point());
                const QvGePoint3d q = ToGe(edge->next()->point());
                const QvGeVector3d e = (q - p).normal();
                if (std::fabs(e.dotProduct(d)) <= 1.0 - c) {
                    continue;
                }
                QvGePoint3d a = record.start;
                QvGePoint3d b = record.end;
                bool aOn = IsPointOnSegment(a, p, q);
                bool bOn = IsPointOnSegment(b, p, q);
                if (!aOn && !bOn) {
                    continue;
                }
                if (e.dotProduct(d) < 0.0) {
                    std::swap(a, b);
                    std::swap(aOn, bOn);
                }
                const bool aBetween = aOn && a.distanceTo(p) >= tol && a.distanceTo(q) >= tol;
                const bool bBetween = bOn && b.distanceTo(p) >= tol && b.distanceTo(q) >= tol;
                if (!(aOn && bOn) && !aBetween && !bBetween) {
                    // Touching at one end only: the edge lies before or after the record.
                    if ((aOn && a.distanceTo(q) < a.distanceTo(p)) ||
                        (bOn && b.distanceTo(p) < b.distanceTo(q))) {
                        continue;
                    }
                }
                const OvkModeler::Color top = edge->color() & 0xFF000000u;
                if (aBetween) {
                    edge->setColor(record.prevColor | top);
                    if (!it.Split(ToOvk(a), true, true)) {
                        placed = true;
                        break;
                    }
                }
                OvkModeler::Edge* current = it;
                current->setColor(record.color | top);
                if (bBetween && it.Split(ToOvk(b), true, true)) {
                    OvkModeler::Edge* after = it;
                    after->setColor(record.nextColor | top);
                }
                placed = true;
            }
            if (placed) {
                break;
            }
        }
    }
}

}  // namespace ZeftGe
