#include "sharedmodel/bodyanalyzer.h"

#include <qvhost/geplane.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gebodyutil.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

using bodyutil::ForEachEdge;
using bodyutil::ForEachLoopEdge;
using bodyutil::ToQv;

namespace {

constexpr double kShortEdge = 0.2;
constexpr double kOffPlane = 0.2;
constexpr int kMaxCount = 100000;

bool HasLoopDefect(const OvkModeler::Face* face, double antiParallel) {
    const OvkModeler::Edge* first = face->edgeLoop();
    if (first == nullptr) {
        return true;
    }
    const int count = face->edgeCount();
    if (count < 3 || count > kMaxCount) {
        return true;
    }
    std::vector<const OvkModeler::Vertex*> seen;
    seen.reserve(static_cast<std::size_t>(count));
    const OvkModeler::Edge* edge = first;
    OvkModeler::Vector3d previous;
    bool havePrevious = false;
    for (int i = 0; i < count; ++i, edge = edge->next()) {
        if (edge == nullptr) {
            return true;
        }
        if (!edge->isBridge()) {
            if (std::find(seen.begin(), seen.end(), edge->vertex()) != seen.end()) {
                return true;
            }
            seen.push_back(edge->vertex());
        }
        const OvkModeler::Edge* partner = edge->partner();
        if (partner == nullptr || partner->partner() != edge) {
            return true;
        }
        const OvkModeler::Vector3d v = edge->vector();
        const double length = v.length();
        if (length > kShortEdge) {
            const OvkModeler::Vector3d dir = v / length;
            if (havePrevious && dir.dot(previous) < antiParallel) {
                return true;
            }
            previous = dir;
            havePrevious = true;
        } else {
            havePrevious = false;
        }
        if (std::fabs(face->plane().signedDistance(edge->point())) > kOffPlane) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool HasSuspectTopology(const OvkModeler::Body& body) {
    static const double eps = GetDotProdEpsForDeg(0.1, true);
    if (body.faceCount() > kMaxCount) {
        return true;
    }
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        if (HasLoopDefect(f, eps - 1.0)) {
            return true;
        }
    }
    return false;
}

bool IsBodyValid(const OvkModeler::Body& body) {
    try {
        const bool quick = body.isValid(0);
        if (quick && HasSuspectTopology(body)) {
            return body.isValid(2);
        }
        return quick;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

BodyAnalyzer::FacePlane::FacePlane(const OvkModeler::Face* face) {
    if (face == nullptr || face->edgeLoop() == nullptr || face->edgeCount() == 0) {
        return;
    }
    valid = true;
    plane = face->plane();
    std::vector<QvGePoint3d> points;
    ForEachLoopEdge(face, [&](const OvkModeler::Edge* e) { points.push_back(ToQv(e->point())); });
    QvGeVector3d longest;
    double longestLength = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QvGeVector3d step = points[i + 1] - points[i];
        const double length = step.length();
        if (length > longestLength) {
            longestLength = length;
            longest = step;
        }
    }
    const QvGeVector3d normal = ToQv(plane.normal());
    const QvGeVector3d yAxis = longestLength > 0.0 ? longest / longestLength : QvGeVector3d::kYAxis;
    QvGeVector3d xAxis = yAxis.crossProduct(normal);
    const double xLength = xAxis.length();
    if (xLength > 0.0) {
        xAxis /= xLength;
    }
    toLocal.setToAlignCoordSys(QvGePoint3d::kOrigin, xAxis, yAxis, normal, QvGePoint3d::kOrigin,
                               QvGeVector3d::kXAxis, QvGeVector3d::kYAxis, QvGeVector3d::kZAxis);
    for (const QvGePoint3d& p : points) {
        extents.addPoint(p);
        localExtents.addPoint(toLocal * p);
    }
    localExtents.set(QvGePoint3d(localExtents.minPoint().x, localExtents.minPoint().y, 0.0),
                     QvGePoint3d(localExtents.maxPoint().x, localExtents.maxPoint().y, 1.0));
}

bool BodyAnalyzer::FacePlane::IsInsideLocal(const QvGePoint3d& point) const {
    if (!valid) {
        return false;
    }
    const QvGePoint3d local = toLocal * point;
    return local.x > localExtents.minPoint().x && local.x < localExtents.maxPoint().x &&
           local.y > localExtents.minPoint().y && local.y < localExtents.maxPoint().y;
}

double BodyAnalyzer::FacePlane::GetMinLocalWidth() const {
    if (!valid) {
        return 0.0;
    }
    return std::min(localExtents.maxPoint().x - localExtents.minPoint().x,
                    localExtents.maxPoint().y - localExtents.minPoint().y);
}

bool BodyAnalyzer::FacePlane::GetOverlap(const OvkModeler::Face* face, double& area,
                                         double& faceMinWidth) const {
    area = 0.0;
    faceMinWidth = 0.0;
    if (!valid || face == nullptr || face->edgeLoop() == nullptr) {
        return false;
    }
    QvDbExtents faceRect;
    ForEachLoopEdge(
        face, [&](const OvkModeler::Edge* e) { faceRect.addPoint(toLocal * ToQv(e->point())); });
    const double faceWidthX = faceRect.maxPoint().x - faceRect.minPoint().x;
    const double faceWidthY = faceRect.maxPoint().y - faceRect.minPoint().y;
    const double ownWidthX = localExtents.maxPoint().x - localExtents.minPoint().x;
    const double ownWidthY = localExtents.maxPoint().y - localExtents.minPoint().y;
    const double tolX = std::min(faceWidthX, ownWidthX) / 20.0;
    const double tolY = std::min(faceWidthY, ownWidthY) / 20.0;
    if (!CalcExtentsXYSharing(localExtents, faceRect, area, tolX, tolY)) {
        return false;
    }
    faceMinWidth = std::min(faceWidthX, faceWidthY);
    return true;
}

// ---------------------------------------------------------------------------------------------

BodyAnalyzer::BodyAnalyzer(const OvkModeler::Body* body) : m_body(body) {}

BodyAnalyzer::BodyAnalyzer(const BodyAnalyzer& other)
    : m_body(other.m_body),
      m_extents(other.m_extents),
      m_extentsValid(other.m_extentsValid),
      m_volume(other.m_volume),
      m_planes(other.m_planes),
      m_guard(other.m_guard) {}

BodyAnalyzer& BodyAnalyzer::operator=(const BodyAnalyzer& other) {
    if (this != &other) {
        delete m_ownCopy;
        m_ownCopy = nullptr;
        m_body = other.m_body;
        m_extents = other.m_extents;
        m_extentsValid = other.m_extentsValid;
        m_volume = other.m_volume;
        m_planes = other.m_planes;
    }
    return *this;
}

BodyAnalyzer::~BodyAnalyzer() {
    delete m_ownCopy;
}

const OvkModeler::Body* BodyAnalyzer::GetBody() const {
    return m_ownCopy != nullptr ? m_ownCopy : m_body;
}

OvkModeler::Body* BodyAnalyzer::Body() {
    m_extentsValid = false;
    m_extents = QvDbExtents(QvGePoint3d::kOrigin, QvGePoint3d::kOrigin);
    m_volume = -1.0;
    if (m_ownCopy == nullptr && m_body != nullptr) {
        try {
            m_ownCopy = new OvkModeler::Body(m_body->copy());
        } catch (...) {
            m_ownCopy = nullptr;
        }
    }
    return m_ownCopy;
}

bool BodyAnalyzer::FillExtents() const {
    if (!m_extentsValid) {
        const OvkModeler::Body* body = GetBody();
        if (body == nullptr || body->vertexList() == nullptr) {
            return false;
        }
        QvDbExtents extents;
        for (const OvkModeler::Vertex* v = body->vertexList(); v != nullptr; v = v->next()) {
            extents.addPoint(ToQv(v->point()));
        }
        m_extents = extents;
        m_extentsValid = true;
    }
    return true;
}

bool BodyAnalyzer::GetExtents(QvDbExtents& extents) const {
    if (!FillExtents()) {
        return false;
    }
    extents = m_extents;
    return true;
}

const QvDbExtents& BodyAnalyzer::GetExtents() const {
    FillExtents();
    return m_extents;
}

bool BodyAnalyzer::IsValid() const {
    return m_body != nullptr && IsBodyValid(*m_body);
}

double BodyAnalyzer::GetVolume() const {
    if (m_volume < 0.0) {
        try {
            m_volume = m_body != nullptr ? m_body->volume() : 0.0;
        } catch (...) {
            m_volume = 0.0;
        }
    }
    return m_volume;
}

const std::vector<BodyAnalyzer::FacePlane>& BodyAnalyzer::GetPlanes() const {
    if (m_planes.empty() && m_body != nullptr) {
        m_planes.reserve(static_cast<std::size_t>(m_body->faceCount()));
        for (const OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            m_planes.emplace_back(f);
        }
    }
    return m_planes;
}

double BodyAnalyzer::CalcBodySize(const QvGeVector3d& direction) const {
    const OvkModeler::Body* body = GetBody();
    if (body == nullptr || direction.isZeroLength()) {
        return 0.0;
    }
    const QvGeVector3d dir = direction.normal();
    bool first = true;
    QvGePoint3d p0;
    double forward = 0.0;
    double backward = 0.0;
    ForEachEdge(*body, [&](const OvkModeler::Edge* e) {
        const QvGePoint3d p = ToQv(e->point());
        if (first) {
            p0 = p;
            first = false;
            return;
        }
        // Signed distance of p's plane (normal dir) from p0.
        const double s = (p - p0).dotProduct(dir);
        if (s > 0.0) {
            forward = std::max(forward, s);
        } else {
            backward = std::max(backward, -s);
        }
    });
    return forward + backward;
}

bool BodyAnalyzer::FindNearFacesOffsets(const OvkModeler::Body& other,
                                        std::vector<QvGeVector3d>& offsets) const {
    if (m_body == nullptr) {
        return false;
    }
    try {
        for (const OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            if (f->edgeLoop() == nullptr) {
                continue;
            }
            for (const OvkModeler::Face* g = other.faceList(); g != nullptr; g = g->next()) {
                const double a = std::fabs(f->plane().d() - g->plane().d());
                if (!(a > 1e-11 && a <= 0.1) ||
                    std::fabs(f->plane().normal().dot(g->plane().normal()) - 1.0) >= 1e-06) {
                    continue;
                }
                const OvkModeler::Point3d start = f->edgeLoop()->point();
                const QvGeVector3d v = ToQv(g->plane().project(start) - start);
                auto entry = std::find_if(
                    offsets.begin(), offsets.end(),
                    [&](const QvGeVector3d& w) { return std::fabs(v.dotProduct(w)) < 1e-06; });
                if (entry != offsets.end()) {
                    *entry += v;
                } else {
                    offsets.push_back(v);
                }
            }
        }
    } catch (...) {
        return false;
    }
    return !offsets.empty();
}

bool BodyAnalyzer::GetFaceExtents(const OvkModeler::Face* face, QvDbExtents& extents) {
    if (face == nullptr) {
        return false;
    }
    QvDbExtents result;
    ForEachLoopEdge(face, [&](const OvkModeler::Edge* e) { result.addPoint(ToQv(e->point())); });
    extents = result;
    return true;
}

}  // namespace ZeftGe
