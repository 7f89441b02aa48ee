// Hidden-line output of the modeller turned into projected pieces of the right item.
#include <qvhost/gearc2d.h>

#include <cmath>

#include "sharedmodel/gebodyquery.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/projgenerator.h"
#include "sharedmodel/projhash.h"

namespace ZeftGe {
namespace {

struct Decoded {
    int item = -1;
    short flags = 0;
    Color color;
    OvkModeler::Face* face1 = nullptr;
    OvkModeler::Face* face2 = nullptr;
};

OvkModeler::Face* viewerFace(OvkModeler::Face* face) {
    if (face != nullptr && face->plane().normal().z > Epsilon::Math())
        return face;
    return nullptr;
}

}  // namespace

long Generator::ProcessCurveAndGetHash(const OvkModeler::Edge* edge, const QvGeCurve2d*& curve) {
    curve = nullptr;
    long key = EdgeHashValue(edge);
    if (m_nRemoveBackground == 0)
        return key;
    QvGeCircArc2d arc;
    if (!IsOnCircleInTopView(edge, &arc, false, QvGeMatrix3d::kIdentity))
        return key;
    const double mm = g_eps.LengthMM();
    // Probe the keys from the edge key on: one circle keeps one key even past a collision.
    for (;;) {
        const auto it = m_curves.find(key);
        if (it == m_curves.end())
            break;
        const QvGeCircArc2d* stored = it->second.get();
        if (stored != nullptr && stored->center().distanceTo(arc.center()) < mm &&
            std::fabs(stored->radius() - arc.radius()) < mm) {
            curve = stored;
            return key;
        }
        ++key;
    }
    auto copy = std::make_unique<QvGeCircArc2d>(arc);
    curve = copy.get();
    m_curves.emplace(key, std::move(copy));
    return key;
}

void Generator::outputPolyline(OvkModeler::Edge* const* edges, const OvkModeler::Point3d* points,
                               const double* /*unused*/, int count, bool closed, bool visible) {
    if (edges == nullptr || points == nullptr || count < 2)
        return;
    auto piece = [&](const OvkModeler::Point3d& a, const OvkModeler::Point3d& b,
                     OvkModeler::Edge* edge) {
        if (edge == nullptr)
            return;
        const std::uint32_t c = edge->color();
        const OvkModeler::Edge* partner = edge->partner() != nullptr ? edge->partner() : edge;
        const std::uint32_t p = partner->color();
        if ((c & 0xFFFFu) == 0)
            return;
        const std::size_t index = (c & 0xFFFFu) - 1;
        if (index >= m_items.size())
            return;
        const IBodyAccessor* accessor = m_items[index].GetAccessor();
        if (m_nPass == 1 && (accessor->GetProperties() & eBodyTransparent) == 0)
            return;
        short flags = visible ? 1 : 0;
        if ((c & COLOR_MASK_FRONT_SECTION) != 0)
            flags = visible ? 5 : 4;
        if ((c & COLOR_MASK_SECTION) != 0)
            flags = static_cast<short>(flags + 2);
        if ((c & COLOR_MASK_SHORTENED) != 0)
            flags = static_cast<short>(flags + 8);
        const Color color((c >> 16) & 0xFFu, (p >> 16) & 0xFFu);
        const QvGeCurve2d* curve = nullptr;
        const long key = ProcessCurveAndGetHash(edge, curve);
        ProjectionImpl* projection = GetProjection(static_cast<int>(index));
        if (projection == nullptr)
            return;
        projection->AddSegment(
            ProjectionSegment(QvGePoint3d(a.x, a.y, a.z), QvGePoint3d(b.x, b.y, b.z), 0.0, flags,
                              color, key, viewerFace(edge->face()), viewerFace(partner->face())),
            true);
    };
    for (int i = 0; i + 1 < count; ++i) piece(points[i], points[i + 1], edges[i]);
    if (closed)
        piece(points[count - 1], points[0], edges[count - 1]);
}

void Generator::outputArc(OvkModeler::Edge* edge, const OvkModeler::Point3d& centre, double radius,
                          double startAngle, double endAngle, bool visible) {
    if (edge == nullptr)
        return;
    const std::uint32_t c = edge->color();
    const OvkModeler::Edge* partner = edge->partner() != nullptr ? edge->partner() : edge;
    const std::uint32_t p = partner->color();
    if ((c & 0xFFFFu) == 0)
        return;
    const std::size_t index = (c & 0xFFFFu) - 1;
    if (index >= m_items.size())
        return;
    if (m_nPass == 1 && (m_items[index].GetAccessor()->GetProperties() & eBodyTransparent) == 0)
        return;
    short flags = visible ? 1 : 0;
    if ((c & COLOR_MASK_FRONT_SECTION) != 0)
        flags = visible ? 5 : 4;
    if ((c & COLOR_MASK_SECTION) != 0)
        flags = static_cast<short>(flags + 2);
    if ((c & COLOR_MASK_SHORTENED) != 0)
        flags = static_cast<short>(flags + 8);
    const Color color((c >> 16) & 0xFFu, (p >> 16) & 0xFFu);
    const QvGeCurve2d* curve = nullptr;
    const long key = ProcessCurveAndGetHash(edge, curve);
    ProjectionImpl* projection = GetProjection(static_cast<int>(index));
    if (projection == nullptr)
        return;
    OvkModeler::Face* f1 = viewerFace(edge->face());
    OvkModeler::Face* f2 = viewerFace(partner->face());
    // The point at angle t: centre + (0, r) turned by t.
    auto at = [&](double t, double z) {
        return QvGePoint3d(centre.x - radius * std::sin(t), centre.y + radius * std::cos(t), z);
    };
    double sweep = std::fabs(endAngle - startAngle);
    if (sweep < g_eps.Angle())
        sweep = 2.0 * M_PI;
    const double z1 = edge->point().z;
    const double z2 = edge->next() != nullptr ? edge->next()->point().z : z1;
    const double zm = z1 + (z2 - z1) / 2.0;
    if (sweep > M_PI) {
        const double mid = (startAngle + endAngle) / 2.0;
        const double bulge = std::tan(sweep / 8.0);
        projection->AddSegment(
            ProjectionSegment(at(startAngle, z1), at(mid, zm), bulge, flags, color, key, f1, f2),
            true);
        projection->AddSegment(
            ProjectionSegment(at(mid, zm), at(endAngle, z2), bulge, flags, color, key, f1, f2),
            true);
    } else {
        projection->AddSegment(ProjectionSegment(at(startAngle, z1), at(endAngle, z2),
                                                 std::tan(sweep / 4.0), flags, color, key, f1, f2),
                               true);
    }
}

}  // namespace ZeftGe
