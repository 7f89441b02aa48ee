// Output of a projection: pieces joined into polylines, circles and true arcs restored, hatch
// outlines, the output transform, delivery to each item's receiver.
#include <qvhost/gearc2d.h>
#include <qvhost/gelinear2d.h>

#include <cmath>
#include <map>
#include <set>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"
#include "sharedmodel/projgenerator.h"

namespace ZeftGe {
namespace {

constexpr short kBreakLine = 0x10;

struct OutLine {
    ProjectionPolyline line;
    const QvGeCircArc2d* circle = nullptr;
};

struct OutHatch {
    Polygon polygon;
    short flags = 0;
};

struct PointLess {
    bool operator()(const QvGePoint2d& a, const QvGePoint2d& b) const { return Point2dLess(a, b); }
};

struct OutRecord {
    IBodyAccessor* accessor = nullptr;
    std::vector<OutLine> lines;
    std::vector<OutHatch> hatches;
    std::map<QvGePoint2d, QvGePoint2d, PointLess> alongLine;
    std::map<QvGePoint2d, QvGePoint2d, PointLess> toCircle;
};

QvGePoint2d nearestOnCircle(const QvGeCircArc2d& c, const QvGePoint2d& p) {
    QvGeVector2d v = p - c.center();
    const double len = v.length();
    if (len == 0.0)
        return c.center() + QvGeVector2d(c.radius(), 0.0);
    return c.center() + v * (c.radius() / len);
}

// Unit direction of the end segment of a line at one of its ends, pointing out of the line.
bool endDirection(const ProjectionPolyline& line, const QvGePoint2d& p, double mm,
                  QvGeVector2d& out) {
    const int n = line.GetPointsNum();
    if (n < 2)
        return false;
    const QvArray<QvGePoint2d>& pts = line.Points();
    if (pts[0].distanceTo(p) < mm) {
        out = pts[0] - pts[1];
    } else if (pts[n - 1].distanceTo(p) < mm) {
        out = pts[n - 1] - pts[n - 2];
    } else {
        return false;
    }
    const double len = out.length();
    if (len == 0.0)
        return false;
    out = out / len;
    return true;
}

void adjustEnd(OutRecord& record, const OutLine& line, const QvGePoint2d& p) {
    const QvGeCircArc2d& circle = *line.circle;
    const double mm = g_eps.LengthMM();
    const QvGePoint2d c = nearestOnCircle(circle, p);
    if (c.distanceTo(p) < mm)
        return;
    const int n = CircleApproxNum();
    const double s = (circle.radius() - circle.radius() * std::cos(M_PI / n)) * 1.1;
    if (p.distanceTo(c) > s)
        return;
    QvGeVector2d u = c - p;
    u = u / u.length();
    double best = std::sin(2.0 * M_PI / n);
    bool chosen = false;
    QvGeVector2d dir;
    for (const OutLine& other : record.lines) {
        if (other.line.GetCurveKey() == line.line.GetCurveKey() || other.line.GetPointsNum() < 2)
            continue;
        QvGeVector2d d;
        if (!endDirection(other.line, p, mm, d))
            continue;
        const double dot = std::fabs(u.dotProduct(d));
        if (dot > best) {
            best = dot;
            dir = d;
            chosen = true;
        }
    }
    if (chosen) {
        const QvGeLine2d ray(p, dir);
        const QvGeCircArc2d full(circle.center(), circle.radius());
        int count = 0;
        QvGePoint2d i1, i2;
        if (full.intersectWith(ray, count, i1, i2) && count == 2) {
            const double d1 = p.distanceTo(i1), d2 = p.distanceTo(i2);
            if (d2 > d1 && d1 < 3.0 * s) {
                record.alongLine[p] = i1;
                return;
            }
            if (d2 < 3.0 * s) {
                record.alongLine[p] = i2;
                return;
            }
        }
    }
    record.toCircle[p] = c;
}

void rebuildArcBulges(Polyline& line, const QvGeCircArc2d& circle, bool closed) {
    const int n = line.GetPointsNum();
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QvGePoint2d& a = line.Points()[i];
        const QvGePoint2d& b = line.Points()[(i + 1) % n];
        QvGeVector2d side = QvGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0) - circle.center();
        if (side.length() > 0.0)
            side = side / side.length();
        const double bulge = GetArcBulge(a, b, side, circle.radius());
        if (bulge != 0.0) {
            QvArray<double>& bulges = line.Bulges(true);
            bulges[i] = bulge;
        }
    }
}

}  // namespace

bool Generator::OutputData() {
    const double mm = g_eps.LengthMM();
    std::map<long, OutRecord> records;
    for (const BodyItem& item : m_items.Items()) {
        const long id = item.GetAccessor()->GetId();
        const auto it = m_projections.find(id);
        if (it == m_projections.end())
            continue;
        ProjectionImpl& projection = it->second;
        if (projection.GetSegments().empty())
            continue;
        if (!m_bProcessHiddenLines && !projection.HasAnyVisibleLine())
            continue;
        IBodyAccessor* accessor = const_cast<IBodyAccessor*>(item.GetAccessor());
        if (accessor->GetBodyProjection() == nullptr || records.count(id) != 0)
            continue;
        OutRecord& record = records[id];
        record.accessor = accessor;
        const std::vector<ProjectionSegment>& segments = projection.GetSegments();
        for (std::size_t i = 0; i < segments.size();) {
            const ProjectionSegment& s = segments[i];
            OutLine out;
            out.line = ProjectionPolyline(s.Seg(), s.Flags(), s.GetColor());
            out.line.SetCurveKey(s.CurveHash());
            ++i;
            if (m_bSortPolylinesIntoContinuous) {
                while (i < segments.size()) {
                    const ProjectionSegment& t = segments[i];
                    const QvGePoint2d last = out.line.Points()[out.line.GetPointsNum() - 1];
                    if (t.CurveHash() != s.CurveHash() || t.Flags() != s.Flags() ||
                        t.GetColor() != s.GetColor() || t.Seg().PtBeg().distanceTo(last) >= mm)
                        break;
                    if ((t.Flags() & kBreakLine) != 0) {
                        out.line.Points()[out.line.GetPointsNum() - 1] = t.Seg().PtEnd();
                    } else {
                        Segment piece(last, t.Seg().PtEnd(), t.Seg().Bulge());
                        out.line.AddSegment(piece);
                    }
                    ++i;
                }
            }
            const auto curve = m_curves.find(s.CurveHash());
            if (curve != m_curves.end()) {
                out.line.SetOnArc(true);
                out.circle = curve->second.get();
            }
            if (out.line.GetSegNum() > 0)
                record.lines.push_back(std::move(out));
        }
        static const short kHatchBase[3] = {5, 1, 0};
        for (int k = 0; k < 3; ++k) {
            if (!m_bGenerateHatches[static_cast<std::size_t>(k)])
                continue;
            for (const auto& [key, face] : projection.GetFaces()) {
                for (const Polygon& polygon : face.m_polygons[static_cast<std::size_t>(k)]) {
                    OutHatch hatch;
                    hatch.polygon = polygon;
                    hatch.flags = static_cast<short>(kHatchBase[k] |
                                                     (polygon.GetOuterCount() == 0 ? 256 : 512));
                    record.hatches.push_back(std::move(hatch));
                }
            }
        }
    }

    if (m_nRemoveBackground != 0) {
        for (auto& [id, record] : records) {
            for (const OutLine& line : record.lines) {
                if (line.circle == nullptr || line.line.GetPointsNum() < 2)
                    continue;
                adjustEnd(record, line, line.line.Points()[0]);
                adjustEnd(record, line, line.line.Points()[line.line.GetPointsNum() - 1]);
            }
            if (record.alongLine.empty() && record.toCircle.empty())
                continue;
            for (OutLine& line : record.lines) {
                const int n = line.line.GetPointsNum();
                for (int idx : {0, n - 1}) {
                    QvGePoint2d& p = line.line.Points()[idx];
                    auto it = record.alongLine.find(p);
                    if (it != record.alongLine.end()) {
                        p = it->second;
                        continue;
                    }
                    it = record.toCircle.find(p);
                    if (it != record.toCircle.end())
                        p = it->second;
                }
            }
        }
    }

    const bool transform = !m_outputTransform.isEqualTo(QvGeMatrix3d::kIdentity);
    const bool scale = m_dOutputScaling != 1.0;
    auto place = [&](Polyline& line) {
        if (transform)
            line.TransformBy(m_outputTransform);
        if (scale)
            line.Scale(m_dOutputScaling);
    };
    for (auto& [id, record] : records) {
        IBodyProjection* receiver = record.accessor->GetBodyProjection();
        if (receiver == nullptr)
            continue;
        if ((m_nRemoveBackground & eCurvesToReceiver) != 0) {
            std::set<long> delivered;
            for (const OutLine& line : record.lines) {
                if (line.circle == nullptr || !delivered.insert(line.line.GetCurveKey()).second)
                    continue;
                auto copy = std::make_unique<QvGeCircArc2d>(*line.circle);
                if (transform) {
                    QvGePoint3d centre(copy->center().x, copy->center().y, 0.0);
                    QvGeVector3d radius(copy->radius(), 0.0, 0.0);
                    centre = m_outputTransform * centre;
                    radius = m_outputTransform * radius;
                    if (std::fabs(radius.normal().dotProduct(QvGeVector3d::kZAxis)) <
                        g_eps.General())
                        copy->set(QvGePoint2d(centre.x, centre.y), radius.length());
                }
                if (scale)
                    copy->set(QvGePoint2d(copy->center().x * m_dOutputScaling,
                                          copy->center().y * m_dOutputScaling),
                              copy->radius() * m_dOutputScaling);
                std::unique_ptr<QvGeCurve2d> curve = std::move(copy);
                const bool kept = receiver->AddCurve(line.line.GetCurveKey(), curve);
                (void)kept;  // whatever the receiver left is deleted here
            }
        }
        for (OutLine& line : record.lines) {
            if ((m_nRemoveBackground & eTrueArcs) != 0 && line.circle != nullptr)
                rebuildArcBulges(line.line, *line.circle, false);
            place(line.line);
            receiver->AddPolyline(line.line);
        }
        for (OutHatch& hatch : record.hatches) {
            const Polygon& polygon = hatch.polygon;
            QvArray<QvGePoint2d> points = polygon.Points();
            QvArray<double> bulges = polygon.Bulges(true);
            if (m_nRemoveBackground != 0) {
                const int n = points.length();
                for (int i = 0; i < n && i < polygon.Attrs().length(); ++i) {
                    const auto curve = m_curves.find(polygon.Attrs()[i]);
                    if (curve == m_curves.end() || curve->second == nullptr)
                        continue;
                    const QvGePoint2d& a = points[i];
                    const QvGePoint2d& b = points[(i + 1) % n];
                    QvGeVector2d side =
                        QvGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0) - curve->second->center();
                    if (side.length() > 0.0)
                        side = side / side.length();
                    const double bulge = GetArcBulge(a, b, side, curve->second->radius());
                    if (bulge != 0.0)
                        bulges[i] = bulge;
                }
            }
            ProjectionPolyline out(&points, &bulges, hatch.flags, Color(0, 0));
            out.Attrs().removeAll();
            place(out);
            receiver->AddPolyline(out);
        }
    }
    return true;
}

}  // namespace ZeftGe
