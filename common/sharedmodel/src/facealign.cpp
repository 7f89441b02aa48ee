// Face alignment before Booleans: faces of the moving solid that nearly coincide with faces of the
// reference solid are snapped onto them, so that the modeller meets exactly coplanar faces.
// Distances are drawing units (millimetres).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "gebodyutil.h"
#include "sharedmodel/bodyanalyzer.h"
#include "sharedmodel/bodyprocessor.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

using bodyutil::ForEachLoopEdge;
using bodyutil::ToQv;
using OvkModeler::Plane;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

namespace {

constexpr double kMatchDistance = 0.8;
constexpr double kSnapDistance = 0.5;
constexpr double kMinReferenceWidth = 0.1;
constexpr double kDistinctPoints = 0.1;
constexpr double kMaxMove = 20000.0;

struct VertexRecord {
    std::vector<Plane> refPlanes;
    std::set<const BodyAnalyzer::FacePlane*> added;
    std::vector<Plane> ownPlanes;
    bool ordered = false;
};

bool IntersectPlanes(const Plane& a, const Plane& b, OvkModeler::Line3d& line) {
    const Vector3d u = a.normal().cross(b.normal());
    const double len2 = u.lengthSqrd();
    if (len2 <= 0.0) {
        return false;
    }
    const Vector3d p = (b.normal().cross(u) * -a.d() + u.cross(a.normal()) * -b.d()) / len2;
    line = OvkModeler::Line3d(Point3d() + p, u / std::sqrt(len2));
    return true;
}

Point3d IntersectLinePlane(const OvkModeler::Line3d& line, const Plane& plane) {
    const double t = -plane.signedDistance(line.point) / plane.normal().dot(line.vector);
    return line.pointAt(t);
}

class FaceAligner {
  public:
    explicit FaceAligner(OvkModeler::Body& moving) : m_moving(moving) {}

    bool Compute(const OvkModeler::Body& reference);
    bool Apply();

  private:
    bool Solve(const OvkModeler::Vertex* v, VertexRecord& rec, Point3d& position);
    bool FitPlane(const std::vector<OvkModeler::Vertex*>& free,
                  const std::vector<OvkModeler::Vertex*>& snapped, Plane& plane);

    OvkModeler::Body& m_moving;
    std::map<const OvkModeler::Vertex*, VertexRecord> m_records;
    std::vector<OvkModeler::Vertex*> m_vertices;
    std::vector<Point3d> m_positions;
};

bool FaceAligner::Solve(const OvkModeler::Vertex* v, VertexRecord& rec, Point3d& position) {
    if (rec.refPlanes.empty()) {
        return false;
    }
    if (!rec.ordered && rec.refPlanes.size() <= 2) {
        const auto key = [&](const Plane& own) {
            double best = 0.0;
            for (std::size_t i = 0; i < rec.refPlanes.size() && i < 2; ++i) {
                best = std::max(best, std::fabs(own.normal().dot(rec.refPlanes[i].normal())));
            }
            return best;
        };
        std::stable_sort(rec.ownPlanes.begin(), rec.ownPlanes.end(),
                         [&](const Plane& a, const Plane& b) { return key(a) < key(b); });
        rec.ordered = true;
    }
    std::vector<const Plane*> planes;
    for (const Plane& p : rec.refPlanes) {
        planes.push_back(&p);
    }
    for (const Plane& p : rec.ownPlanes) {
        planes.push_back(&p);
    }
    const Plane& base = *planes.front();
    bool haveLine = false;
    bool havePoint = false;
    OvkModeler::Line3d line;
    Point3d point;
    for (std::size_t i = 1; i < planes.size() && !havePoint; ++i) {
        const Plane& p = *planes[i];
        if (!haveLine) {
            if (1.0 - std::fabs(p.normal().dot(base.normal())) > 5e-08) {
                haveLine = IntersectPlanes(base, p, line);
            }
        } else if (std::fabs(p.normal().dot(line.vector)) > 0.002) {
            point = IntersectLinePlane(line, p);
            havePoint = true;
        }
    }
    if (havePoint) {
        position = point;
    } else if (haveLine) {
        position = line.pointAt((v->point() - line.point).dot(line.vector));
    } else {
        position = base.project(v->point());
    }
    return position.distanceTo(v->point()) <= kMaxMove;
}

bool FaceAligner::FitPlane(const std::vector<OvkModeler::Vertex*>& free,
                           const std::vector<OvkModeler::Vertex*>& snapped, Plane& plane) {
    std::vector<std::pair<double, Point3d>> candidates;
    const auto leastDistance = [&](const Point3d& p) {
        double least = 1e300;
        for (const auto& c : candidates) {
            least = std::min(least, c.second.distanceTo(p));
        }
        return least;
    };
    const auto solved = [&](OvkModeler::Vertex* v) {
        Point3d p = v->point();
        Point3d solvedPoint;
        if (Solve(v, m_records[v], solvedPoint)) {
            p = solvedPoint;
        }
        return p;
    };
    for (OvkModeler::Vertex* v : snapped) {
        const Point3d p = solved(v);
        if (candidates.empty()) {
            candidates.emplace_back(1e9, p);
        } else {
            const double d = leastDistance(p);
            if (d > kDistinctPoints) {
                candidates.emplace_back(d + 5e8, p);
            }
        }
    }
    for (OvkModeler::Vertex* v : free) {
        const Point3d p = solved(v);
        const double d = leastDistance(p);
        if (d > kDistinctPoints) {
            candidates.emplace_back(d, p);
        }
    }
    if (candidates.size() < 3) {
        return false;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const Point3d a = candidates[0].second;
    const Point3d* b = nullptr;
    const Point3d* c = nullptr;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const Point3d& p = candidates[i].second;
        if (b == nullptr) {
            if (p.distanceTo(a) > kDistinctPoints) {
                b = &p;
            }
        } else {
            const Vector3d ab = (*b - a).normal();
            const Vector3d ap = p - a;
            if ((ap - ab * ap.dot(ab)).length() > kDistinctPoints) {
                c = &p;
                break;
            }
        }
    }
    if (b == nullptr || c == nullptr) {
        return false;
    }
    plane = Plane(a, *b, *c);
    return plane.isValid();
}

bool FaceAligner::Compute(const OvkModeler::Body& reference) {
    static const double e2 = GetDotProdEpsForDeg(2.0, true);
    static const double e15 = GetDotProdEpsForDeg(15.0, true);
    const BodyAnalyzer analyzer(&reference);
    const std::vector<BodyAnalyzer::FacePlane>& planes = analyzer.GetPlanes();

    std::vector<OvkModeler::Face*> unmatched;
    for (OvkModeler::Face* f = m_moving.faceList(); f != nullptr; f = f->next()) {
        const Vector3d nF = f->plane().normal();
        std::vector<Point3d> starts;
        ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) { starts.push_back(e->point()); });
        const BodyAnalyzer::FacePlane* match = nullptr;
        double matchArea = 0.0;
        for (const BodyAnalyzer::FacePlane& p : planes) {
            if (!p.valid) {
                continue;
            }
            const double a = std::fabs(1.0 - std::fabs(p.plane.normal().dot(nF)));
            if (!(a < e15) || starts.empty()) {
                continue;
            }
            bool qualifies = false;
            double d = 0.0;
            if (a < e2) {
                for (const Point3d& s : starts) {
                    const double dist = std::fabs(p.plane.signedDistance(s));
                    if (dist < kMatchDistance) {
                        qualifies = true;
                        d = dist;
                        break;
                    }
                }
            } else {
                qualifies = true;
                for (const Point3d& s : starts) {
                    d = std::fabs(p.plane.signedDistance(s));
                    if (!(d < kMatchDistance)) {
                        qualifies = false;
                        break;
                    }
                }
            }
            if (!qualifies) {
                continue;
            }
            double area = 0.0;
            double faceWidth = 0.0;
            if (!p.GetOverlap(f, area, faceWidth)) {
                continue;
            }
            if (p.GetMinLocalWidth() > kMinReferenceWidth &&
                (match == nullptr || area > matchArea) && (a < e2 || 4.0 * d < faceWidth)) {
                match = &p;
                matchArea = area;
            }
        }
        ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) {
            VertexRecord& rec = m_records[e->vertex()];
            if (match != nullptr) {
                if (match->plane.isValid() && rec.added.insert(match).second) {
                    rec.refPlanes.push_back(match->plane);
                }
            } else {
                rec.ownPlanes.push_back(f->plane());
            }
            rec.ordered = false;
        });
        if (match == nullptr) {
            unmatched.push_back(f);
        }
    }

    for (OvkModeler::Face* f : unmatched) {
        std::vector<OvkModeler::Vertex*> free;
        std::vector<OvkModeler::Vertex*> snapped;
        ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) {
            OvkModeler::Vertex* v = e->vertex();
            VertexRecord& rec = m_records[v];
            const QvGePoint3d q = ToQv(v->point());
            for (const BodyAnalyzer::FacePlane& p : planes) {
                if (p.valid && p.IsInsideLocal(q) &&
                    std::fabs(p.plane.signedDistance(v->point())) < kSnapDistance &&
                    rec.added.insert(&p).second) {
                    rec.refPlanes.push_back(p.plane);
                    snapped.push_back(v);
                    return;
                }
            }
            free.push_back(v);
        });
        Plane fitted;
        if (!snapped.empty() && FitPlane(free, snapped, fitted)) {
            for (OvkModeler::Vertex* v : free) {
                VertexRecord& rec = m_records[v];
                rec.refPlanes.push_back(fitted);
                rec.ordered = false;
            }
        }
    }

    for (OvkModeler::Vertex* v = m_moving.vertexList(); v != nullptr; v = v->next()) {
        auto it = m_records.find(v);
        Point3d position;
        if (it != m_records.end() && Solve(v, it->second, position)) {
            m_vertices.push_back(v);
            m_positions.push_back(position);
        }
    }
    return !m_vertices.empty();
}

bool FaceAligner::Apply() {
    if (m_vertices.empty()) {
        return false;
    }
    ModelerEpsScope eps(0.0001, true);
    BodyBackup backup(&m_moving, true);
    try {
        for (std::size_t i = 0; i < m_vertices.size(); ++i) {
            m_vertices[i]->setPoint(m_positions[i]);
        }
        for (OvkModeler::Face* f = m_moving.faceList(); f != nullptr; f = f->next()) {
            f->updatePlane();
        }
        if (IsBodyValid(m_moving)) {
            ModelerEpsScope merge(1e-06, true);
            m_moving.mergeCoplanarEntities(true, true, nullptr);
        } else {
            backup.Restore();
        }
    } catch (...) {
        backup.Restore();
        return false;
    }
    return true;
}

// Edge dump for debugging: a script of host "line" commands and the modeller's save.
void WriteEdgeDump(const OvkModeler::Body& body, const std::string& baseName) {
    const std::string base = bodyutil::TempDumpPath(baseName);
    if (std::FILE* lsp = std::fopen((base + ".lsp").c_str(), "w")) {
        std::fprintf(lsp, "\n\n\n\n(prompt \"Number of edges: %d\")\n", body.edgeCount());
        bodyutil::ForEachEdge(body, [&](const OvkModeler::Edge* e) {
            if (e->isEulerEdge() && !e->isBridge()) {
                const Point3d& a = e->point();
                const Point3d& b = e->next()->point();
                std::fprintf(lsp, "(command \"line\" \"%g,%g,%g\" \"%g,%g,%g\" \"\")\n", a.x, a.y,
                             a.z, b.x, b.y, b.z);
            }
        });
        std::fclose(lsp);
    }
    bodyutil::SaveBodyToFile(body, base + ".bin");
}

}  // namespace

bool AlignFaces(const OvkModeler::Body& reference, OvkModeler::Body& moving) {
    try {
        moving.setColor(OvkModeler::gDefaultColor);
        moving.mergeCoplanarEntities(true, true, nullptr);
        FaceAligner aligner(moving);
        if (!aligner.Compute(reference)) {
            return false;
        }
        if (ABodyProcessor::m_bDebugMode) {
            WriteEdgeDump(moving, "bef_align");
        }
        aligner.Apply();
        if (ABodyProcessor::m_bDebugMode) {
            WriteEdgeDump(moving, "aft_align");
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool AlignFacesCopy(const OvkModeler::Body& reference, const OvkModeler::Body& tool,
                    OvkModeler::Body& copy) {
    try {
        if (!ABodyProcessor::Copy(tool, copy)) {
            return false;
        }
        FaceAligner aligner(copy);
        if (!aligner.Compute(reference)) {
            return false;
        }
        aligner.Apply();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ZeftGe
