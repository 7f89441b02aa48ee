// Processor operations above the retried Booleans: separate parts, vertex moves, local sections,
// shred removal, and the multi-body processor.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "gebodyutil.h"
#include "sharedmodel/bodyanalyzer.h"
#include "sharedmodel/bodyprocessor.h"
#include "sharedmodel/gebody.h"

namespace ZeftGe {

using bodyutil::ForEachLoopEdge;
using bodyutil::ToOvk;
using bodyutil::ToQv;
using VertexSet = std::set<OvkModeler::Vertex*>;

void ABodyProcessor::GetSeparatedParts(std::vector<VertexSet>& parts) const {
    parts.clear();
    if (m_body == nullptr) {
        return;
    }
    try {
        std::vector<VertexSet> groups;
        for (const OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            bool joinLast = false;
            if (!groups.empty()) {
                ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) {
                    joinLast = joinLast || groups.back().count(e->vertex()) > 0;
                });
            }
            if (!joinLast) {
                groups.emplace_back();
            }
            VertexSet& group = groups.back();
            ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) { group.insert(e->vertex()); });
        }
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t a = 0; a < groups.size(); ++a) {
                for (std::size_t b = a + 1; b < groups.size(); ++b) {
                    const bool share = std::any_of(groups[b].begin(), groups[b].end(),
                                                   [&](auto* v) { return groups[a].count(v) > 0; });
                    if (share) {
                        groups[a].insert(groups[b].begin(), groups[b].end());
                        groups[b].clear();
                        merged = true;
                    }
                }
            }
        }
        for (VertexSet& g : groups) {
            if (!g.empty()) {
                parts.push_back(std::move(g));
            }
        }
    } catch (...) {
        parts.clear();
    }
}

bool ABodyProcessor::MoveVertexes(const VertexSet& vertices, const QvGeVector3d& offset) {
    if (vertices.empty()) {
        return true;
    }
    if (m_body == nullptr) {
        return false;
    }
    // Backed up: a move that leaves an invalid solid is undone.
    BodyBackup backup(m_body, true);
    try {
        const OvkModeler::Vector3d v = ToOvk(offset);
        for (OvkModeler::Vertex* vertex : vertices) {
            vertex->setPoint(vertex->point() + v);
        }
        for (OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            f->updatePlane();
        }
        m_body->mergeCoplanarEntities(true, true, nullptr);
        m_extents = QvDbExtents();
        if (IsValid()) {
            return true;
        }
    } catch (...) {
    }
    backup.Restore();
    m_extents = QvDbExtents();
    return false;
}

bool ABodyProcessor::LocalSection(const OvkModeler::Plane& plane, const QvGePoint3d& point) {
    if (m_body == nullptr) {
        return false;
    }
    // Backed up: a failure after the first section must not leave the body half cut.
    BodyBackup backup(m_body, true);
    try {
        OvkModeler::Body cutOff;
        if (!Copy(*m_body, cutOff) || !Section(plane)) {
            backup.Restore();
            return false;
        }
        ABodyProcessor other(&cutOff);
        if (!other.Section(plane.reversed())) {
            backup.Restore();
            return false;
        }
        std::vector<VertexSet> parts;
        other.GetSeparatedParts(parts);
        if (parts.size() > 1) {
            OvkModeler::Vertex* nearest = nullptr;
            double least = std::numeric_limits<double>::max();
            const OvkModeler::Point3d p = ToOvk(point);
            for (OvkModeler::Vertex* v = cutOff.vertexList(); v != nullptr; v = v->next()) {
                const double d = v->point().distanceTo(p);
                if (d < least) {
                    least = d;
                    nearest = v;
                }
            }
            const auto part = std::find_if(parts.begin(), parts.end(), [&](const VertexSet& s) {
                return s.count(nearest) > 0;
            });
            QvDbExtents ext;
            if (nearest == nullptr || part == parts.end() ||
                !BodyAnalyzer(&cutOff).GetExtents(ext)) {
                backup.Restore();
                return false;
            }
            const double h = ext.maxPoint().z - ext.minPoint().z;
            const OvkModeler::Plane lid(
                OvkModeler::Point3d(ext.maxPoint().x, ext.maxPoint().y, ext.maxPoint().z + h),
                OvkModeler::Vector3d(0, 0, 1));
            if (!other.MoveVertexes(*part, QvGeVector3d(0, 0, 4 * h)) || !other.Section(lid) ||
                !Unite(&cutOff)) {
                backup.Restore();
                return false;
            }
        }
        m_extents = QvDbExtents();
        return true;
    } catch (...) {
        backup.Restore();
        m_extents = QvDbExtents();
        return false;
    }
}

bool ABodyProcessor::RemoveShreds() {
    if (m_body == nullptr) {
        return false;
    }
    try {
        std::set<const OvkModeler::Vertex*> shredVertices;
        std::set<const OvkModeler::Face*> shredFaces;
        QvDbExtents shredExtents;
        for (const OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            QvDbExtents ext;
            if (!BodyAnalyzer::GetFaceExtents(f, ext) || ext.isEmpty()) {
                continue;
            }
            const double diagonal = (ext.maxPoint() - ext.minPoint()).length();
            if (diagonal <= 2.0 || f->area() / diagonal <= 2.0) {
                shredFaces.insert(f);
                shredExtents.addExt(ext);
                ForEachLoopEdge(
                    f, [&](const OvkModeler::Edge* e) { shredVertices.insert(e->vertex()); });
            }
        }
        if (shredFaces.empty()) {
            return false;
        }
        QvDbExtents bodyExtents;
        if (!BodyAnalyzer(m_body).GetExtents(bodyExtents)) {
            return false;
        }
        const auto mid = [](const QvDbExtents& e) {
            return e.minPoint() + (e.maxPoint() - e.minPoint()) / 2.0;
        };
        const QvGePoint3d cb = mid(bodyExtents);
        const QvGePoint3d cs = mid(shredExtents);
        if (cb.distanceTo(cs) < 1.0) {
            return false;  // shreds in the middle of the body stay
        }
        const QvGeVector3d d = (cs - cb).normal();
        std::vector<std::pair<QvGePoint3d, QvGeVector3d>> candidates;
        for (const OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
            const QvGeVector3d n = ToQv(f->plane().normal());
            const double nd = n.dotProduct(d);
            if (shredFaces.count(f) > 0 || !(nd > 0.0)) {
                continue;
            }
            const double t = -(n.dotProduct(cs.asVector()) + f->plane().d()) / nd;
            candidates.emplace_back(cs + d * t, n);
        }
        std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
            return a.first.distanceTo(cs) < b.first.distanceTo(cs);
        });
        for (const auto& [x, n] : candidates) {
            bool separates = true;
            for (const OvkModeler::Vertex* v = m_body->vertexList(); v != nullptr && separates;
                 v = v->next()) {
                const double s = (ToQv(v->point()) - x).dotProduct(n);
                separates = std::fabs(s) < 1e-06 || (s > 0.0) == (shredVertices.count(v) > 0);
            }
            if (separates) {
                return Section(OvkModeler::Plane(ToOvk(x), ToOvk(n)));
            }
        }
    } catch (...) {
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

BodyProcessor::BodyProcessor(MultiBody* target) : m_target(target) {}

void BodyProcessor::SetOperationColor(unsigned long color) {
    m_color = color;
    m_colorSet = true;
}

bool BodyProcessor::BoolOper(MultiBody& tool, EBodyOperation op) {
    if (m_target == nullptr) {
        return false;
    }
    if (m_colorSet) {
        for (int i = 0; i < tool.BodyCount(); ++i) {
            tool.GetBody(i)->OvkModelerBody().setColor(static_cast<OvkModeler::Color>(m_color));
        }
    }
    if (op != eUnite && op != eSubtract && op != eIntersect) {
        return false;
    }
    const auto type = static_cast<OvkModeler::BoolOperType>(op);
    if (m_target->BodyCount() == 1 && tool.BodyCount() == 1) {
        ABodyProcessor proc(m_target->GetBody(0)->OvkModelerBodyPtr());
        proc.SetImprovement(ABodyProcessor::eAlignTool);
        if (m_colorSet) {
            proc.SetOperColor(m_color);
            tool.GetBody(0)->OvkModelerBody().setColor(static_cast<OvkModeler::Color>(m_color));
        }
        const bool ok = proc.BoolOper(tool.GetBody(0)->OvkModelerBodyPtr(), type);
        if (ok && m_faceLifting) {
            proc.RemoveShreds();
        }
        return ok;
    }
    bool any = false;
    for (int i = 0; i < m_target->BodyCount(); ++i) {
        Body* target = m_target->GetBody(i);
        ABodyProcessor proc(target->OvkModelerBodyPtr());
        proc.SetImprovement(ABodyProcessor::eAlignTool);
        if (m_colorSet) {
            proc.SetOperColor(m_color);
        }
        bool done = false;
        for (int j = 0; j < tool.BodyCount(); ++j) {
            const Body* t = tool.GetBody(j);
            if (target->ExtentsIntersect(*t) && proc.BoolOper(t->OvkModelerBody(), type)) {
                done = true;
            }
        }
        if (done) {
            any = true;
            if (m_faceLifting) {
                proc.RemoveShreds();
            }
        }
    }
    return any;
}

bool BodyProcessor::Section(const OvkModeler::Plane& plane) {
    if (m_target == nullptr) {
        return false;
    }
    if (m_target->BodyCount() == 0) {
        return true;
    }
    bool any = false;
    for (int i = 0; i < m_target->BodyCount(); ++i) {
        ABodyProcessor proc(m_target->GetBody(i)->OvkModelerBodyPtr());
        any = proc.Section(plane) || any;
    }
    return any;
}

bool BodyProcessor::LocalSection(const OvkModeler::Plane& plane, const QvGePoint3d& point) {
    if (m_target == nullptr) {
        return false;
    }
    if (m_target->BodyCount() == 0) {
        return true;
    }
    bool any = false;
    for (int i = 0; i < m_target->BodyCount(); ++i) {
        ABodyProcessor proc(m_target->GetBody(i)->OvkModelerBodyPtr());
        any = proc.LocalSection(plane, point) || any;
    }
    return any;
}

}  // namespace ZeftGe
