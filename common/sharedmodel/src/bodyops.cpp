// Booleans, tests, measures and splitting of the stored body.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sharedmodel/zeftbody.h"

namespace {

using OvkModeler::Body;
using OvkModeler::ErrorCode;

double IntervalEps() {
    return 10.0 * OvkModeler::gEpsAbs;
}

// Tries the operation; on a modeller failure tries the fallback (when given); when that fails
// too the body gets back the copy taken before.
template <typename Op, typename Fallback>
void Guarded(Body& body, Op&& op, Fallback&& fallback) {
    Body saved = body.copy();
    try {
        op(body);
        return;
    } catch (const ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
    try {
        if (fallback(body)) {
            return;
        }
    } catch (const ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
    body = std::move(saved);
}

constexpr auto kNoFallback = [](Body&) { return false; };

// A flag bit no entity of the list carries yet (0 when every bit is taken).
template <typename Node>
std::uint32_t FreeFlag(Node* first) {
    std::uint32_t used = 0;
    for (Node* n = first; n != nullptr; n = n->next()) {
        used |= n->flags();
    }
    const std::uint32_t free = ~used;
    return free & (~free + 1);
}

}  // namespace

ZeFTBody& ZeFTBody::operator+=(const OvkModeler::Body& other) {
    if (other.isNull()) {
        return *this;
    }
    if (m_body.isNull()) {
        try {
            m_body = other.copy();
        } catch (const std::bad_alloc&) {
            m_body.init();
        }
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b += other.copy(); },
        [&](Body& b) {
            // The other way round: the argument's copy takes the body.
            Body swapped = other.copy();
            swapped += b;
            b = std::move(swapped);
            return true;
        });
    return *this;
}

ZeFTBody& ZeFTBody::operator-=(const OvkModeler::Body& other) {
    if (other.isNull() || m_body.isNull()) {
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b -= other.copy(); }, kNoFallback);
    return *this;
}

ZeFTBody& ZeFTBody::operator*=(const OvkModeler::Body& other) {
    if (other.isNull() || m_body.isNull()) {
        m_body.init();
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b *= other.copy(); },
        [&](Body& b) {
            Body swapped = other.copy();
            swapped *= b;
            b = std::move(swapped);
            return true;
        });
    return *this;
}

ZeFTBody& ZeFTBody::operator+=(OvkModeler::Body* other) {
    if (other == nullptr || other->isNull()) {
        return *this;
    }
    if (m_body.isNull()) {
        try {
            m_body = *other;
        } catch (const std::bad_alloc&) {
            m_body.init();
        }
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b += *other; }, kNoFallback);
    return *this;
}

ZeFTBody& ZeFTBody::operator-=(OvkModeler::Body* other) {
    if (other == nullptr || other->isNull() || m_body.isNull()) {
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b -= *other; }, kNoFallback);
    return *this;
}

ZeFTBody& ZeFTBody::operator*=(OvkModeler::Body* other) {
    if (other == nullptr || other->isNull() || m_body.isNull()) {
        return *this;
    }
    Guarded(
        m_body, [&](Body& b) { b *= *other; }, kNoFallback);
    return *this;
}

ZeFTBody& ZeFTBody::operator-=(const OvkModeler::Plane& plane) {
    if (m_body.isNull() || !plane.isValid()) {
        return *this;
    }
    OvkModeler::Vector3d n = plane.normal();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(n[i]) < 1e-6) {
            n[i] = 0.0;
        }
    }
    const OvkModeler::Plane cut = OvkModeler::Plane::raw(n, plane.d());
    Guarded(
        m_body, [&](Body& b) { b -= cut; }, kNoFallback);
    return *this;
}

bool ZeFTBody::Section(const OvkModeler::Plane& plane) {
    bool ok = true;
    Guarded(
        m_body,
        [&](Body& b) { b.section(plane, OvkModeler::keepInputBodiesWhenBooleanOperationsFail()); },
        [&](Body&) {
            ok = false;
            return false;
        });
    return ok;
}

OvkModeler::BodyInterferenceType ZeFTBody::interfere(const ZeFTBody& other) const {
    if (m_body.isNull() || other.m_body.isNull()) {
        return OvkModeler::kNoInterference;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return m_body.interfere(other.m_body);
        } catch (const ErrorCode&) {
        } catch (const std::bad_alloc&) {
        }
    }
    return OvkModeler::kNoInterference;
}

bool ZeFTBody::IsEqual(const OvkModeler::Body& other, double tolerance) const {
    try {
        if (std::fabs(m_body.interval(IntervalEps()).length() -
                      other.interval(IntervalEps()).length()) >= tolerance) {
            return false;
        }
        if (m_body.interfere(other) == OvkModeler::kNoInterference) {
            return false;
        }
        Body difference = m_body.copy();
        difference -= other;
        if (!difference.isNull() && difference.volume() > tolerance) {
            return false;
        }
        Body reverse = other.copy();
        reverse -= m_body;
        return reverse.isNull() || reverse.volume() <= tolerance;
    } catch (const ErrorCode&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

OvkModeler::RayBodyIntersection ZeFTBody::rayIntersection(const OvkModeler::Line3d& ray,
                                                          double tolerance, double& t) const {
    try {
        return m_body.rayIntersection(ray, tolerance, t, nullptr);
    } catch (const ErrorCode&) {
        return OvkModeler::kRayMiss;
    }
}

double ZeFTBody::Area() const {
    double area = 0.0;
    double volume = 0.0;
    OvkModeler::Point3d centroid;
    m_body.massProperties(area, volume, centroid);
    return area;
}

QvGePoint3d ZeFTBody::Centroid() const {
    double area = 0.0;
    double volume = 0.0;
    OvkModeler::Point3d centroid;
    m_body.massProperties(area, volume, centroid);
    return {centroid.x, centroid.y, centroid.z};
}

OvkModeler::Interval3d ZeFTBody::Interval() const {
    return m_body.interval(IntervalEps());
}

bool ZeFTBody::isConsiderable(double minVolume, double ratio) const {
    if (m_body.isNull()) {
        return false;
    }
    const double volume = m_body.volume();
    if (volume >= minVolume) {
        return true;
    }
    const double length = m_body.interval(IntervalEps()).length();
    return length <= ratio * std::pow(volume, 0.3333333333333333);
}

void ZeFTBody::CalcExtensions(const OvkModeler::Body& body, const OvkModeler::Transf3d& view,
                              QvGePoint2d& min, QvGePoint2d& max) {
    const OvkModeler::Interval3d box = body.interval(IntervalEps());
    OvkModeler::Point3d lower = box.lower;
    OvkModeler::Point3d upper = box.upper;
    try {
        const OvkModeler::Transf3d inverse = view.inverse();
        lower = inverse.apply(lower);
        upper = inverse.apply(upper);
    } catch (const ErrorCode&) {
        // A singular view: the corners as they are.
    }
    min.set(lower.x, lower.y);
    max.set(upper.x, upper.y);
}

bool ZeFTBody::UnbindAndDeleteFace(OvkModeler::Body& body, OvkModeler::Face* face) {
    if (body.isNull() || face == nullptr || face->body() != &body) {
        return false;
    }
    body.removeFace(face);
    OvkModeler::Edge* edge = face->edgeLoop();
    for (int i = 0; edge != nullptr && i < face->edgeCount(); ++i, edge = edge->next()) {
        OvkModeler::Edge* partner = edge->partner();
        if (partner != nullptr && partner != edge && partner->face() != face) {
            edge->setPartner(nullptr);
            partner->setPartner(nullptr);
            partner->setFlagOff(2);
        }
    }
    delete face;
    return true;
}

OvkModeler::Edge* ZeFTBody::FindEdgeInFaceByPoint(OvkModeler::Face& face,
                                                  const OvkModeler::Point3d& point) {
    OvkModeler::Edge* edge = face.edgeLoop();
    for (int i = 0; edge != nullptr && i < face.edgeCount(); ++i, edge = edge->next()) {
        if (!edge->isBridge() && edge->point().distanceSqrdTo(point) <= OvkModeler::gEpsAbsSqrd) {
            return edge;
        }
    }
    return nullptr;
}

int ZeFTBody::compareBodiesByVolume(const void* a, const void* b) {
    const double va = static_cast<const ZeFTBodyShell*>(a)->volume;
    const double vb = static_cast<const ZeFTBodyShell*>(b)->volume;
    if (va > vb) {
        return -1;
    }
    return vb > va ? 1 : 0;
}

bool ZeFTBody::SplitToShells(QvArray<ZeFTBodyShell>& shells) const {
    if (m_body.isNull()) {
        return true;
    }
    try {
        // Faces belong to one shell when they are joined through shared vertices: union the
        // faces of every vertex, then number the shells by their first face.
        std::vector<const OvkModeler::Face*> faces;
        for (const OvkModeler::Face* f = m_body.faceList(); f != nullptr; f = f->next()) {
            faces.push_back(f);
        }
        std::vector<int> parent(faces.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&](int i) {
            while (parent[i] != i) {
                parent[i] = parent[parent[i]];
                i = parent[i];
            }
            return i;
        };
        std::unordered_map<const OvkModeler::Vertex*, int> firstFaceOf;
        for (std::size_t fi = 0; fi < faces.size(); ++fi) {
            const OvkModeler::Edge* e = faces[fi]->edgeLoop();
            for (int i = 0; e != nullptr && i < faces[fi]->edgeCount(); ++i, e = e->next()) {
                auto [it, added] = firstFaceOf.try_emplace(e->vertex(), static_cast<int>(fi));
                if (!added) {
                    parent[root(static_cast<int>(fi))] = root(it->second);
                }
            }
        }
        std::unordered_map<int, int> shellOfRoot;
        std::vector<int> shellOfFace(faces.size());
        for (std::size_t fi = 0; fi < faces.size(); ++fi) {
            const auto [it, added] = shellOfRoot.try_emplace(root(static_cast<int>(fi)),
                                                             static_cast<int>(shellOfRoot.size()));
            shellOfFace[fi] = it->second;
        }
        const int count = static_cast<int>(shellOfRoot.size());

        std::vector<ZeFTBodyShell> result(static_cast<std::size_t>(count));
        if (count == 1) {
            result[0].body = m_body.copy();
            result[0].volume = result[0].body.volume();
        } else {
            for (int r = 0; r < count; ++r) {
                Body copy = m_body.copy();
                const std::uint32_t mark = FreeFlag(copy.faceList());
                if (mark == 0) {
                    throw ErrorCode(ErrorCode::kInvalidBody, "no free face flag");
                }
                std::size_t fi = 0;
                for (OvkModeler::Face* f = copy.faceList(); f != nullptr; f = f->next(), ++fi) {
                    if (shellOfFace[fi] != r) {
                        f->setFlagOn(mark);
                    }
                }
                copy.deleteMarkedFaces(mark);
                copy.removeUnusedVertices();
                result[static_cast<std::size_t>(r)].volume = copy.volume();
                result[static_cast<std::size_t>(r)].body = std::move(copy);
            }
            std::sort(result.begin(), result.end(),
                      [](const ZeFTBodyShell& a, const ZeFTBodyShell& b) {
                          return compareBodiesByVolume(&a, &b) < 0;
                      });
        }
        shells.setLogicalLength(0);
        for (ZeFTBodyShell& shell : result) {
            shells.append(std::move(shell));
        }
        return true;
    } catch (const ErrorCode&) {
    } catch (const std::bad_alloc&) {
    }
    shells.setLogicalLength(0);
    return false;
}

bool ZeFTBody::SplitToComplexes(QvArray<ZeFTBodyShell>& shells) const {
    if (!SplitToShells(shells)) {
        return false;
    }
    bool allPlaced = true;
    for (int i = shells.length() - 1; i >= 0; --i) {
        if (shells[i].volume > 0.0) {
            break;
        }
        if (shells[i].volume == 0.0) {
            shells.removeAt(i);
            continue;
        }
        // A cavity joins the nearest larger shell that holds it: the faces of both together are
        // the shell with the void cut out.
        const double need = std::fabs(shells[i].volume);
        bool placed = false;
        for (int j = i - 1; j >= 0 && !placed; --j) {
            if (shells[j].volume < need) {
                continue;
            }
            try {
                if (shells[j].body.interfere(shells[i].body) != OvkModeler::kInterfere) {
                    continue;
                }
                Body joined = shells[j].body.copy();
                joined.combine(shells[i].body);
                shells[j].volume = joined.volume();
                shells[j].body = std::move(joined);
                placed = true;
            } catch (const ErrorCode&) {
            } catch (const std::bad_alloc&) {
            }
        }
        if (placed) {
            shells.removeAt(i);
        } else {
            // Dropping it would fill the void: keep it and say so.
            allPlaced = false;
        }
    }
    return allPlaced;
}
