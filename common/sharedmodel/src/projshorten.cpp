#include "sharedmodel/projshorten.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "sharedmodel/geeps.h"
#include "sharedmodel/projgenerator.h"
#include "sharedmodel/projhash.h"

namespace ZeftGe {
namespace {

// A piece is horizontal when its angle to the x axis is below 45 degrees.
constexpr double kDiagonal = 0.70710678118654752440;

void Extend(QvDbExtents& box, const QvDbExtents& with) {
    box.addPoint(with.minPoint());
    box.addPoint(with.maxPoint());
}

ProjectionSegment BreakLine(const QvGePoint2d& start, const QvGePoint2d& end) {
    const QvGeVector2d d = end - start;
    const long key = LineHashValue(QvGePoint3d(start.x, start.y, 0.0), QvGeVector3d(d.x, d.y, 0.0));
    return ProjectionSegment(QvGePoint3d(start.x, start.y, 0.0), QvGePoint3d(end.x, end.y, 0.0),
                             0.0, static_cast<short>(kSegBreakLine | kSegShortened), Color(), key,
                             nullptr, nullptr);
}

// Marks the pieces whose both ends lie on the position along the axis (0 x, 1 y).
void MarkOnBreak(std::vector<ProjectionSegment>& segments, int axis, double at) {
    const double mm = g_eps.LengthMM();
    for (ProjectionSegment& s : segments) {
        const double a = axis == 0 ? s.Seg().PtBeg().x : s.Seg().PtBeg().y;
        const double b = axis == 0 ? s.Seg().PtEnd().x : s.Seg().PtEnd().y;
        if (std::fabs(a - at) <= mm && std::fabs(b - at) <= mm)
            s.SetFlags(static_cast<short>(s.Flags() | kSegOverlapped));
    }
}

}  // namespace

bool CollectShortening(std::vector<ProjectionSegment>& segments, ShorteningRecord& record) {
    bool any = false;
    bool haveExtents = false;
    for (const ProjectionSegment& s : segments) {
        QvDbExtents box;
        if (!s.GetGeomExtents(box))
            continue;
        if (haveExtents) {
            Extend(record.extents, box);
        } else {
            record.extents = box;
            haveExtents = true;
        }
    }
    const double cx = (record.extents.minPoint().x + record.extents.maxPoint().x) / 2.0;
    const double cy = (record.extents.minPoint().y + record.extents.maxPoint().y) / 2.0;
    for (ProjectionSegment& s : segments) {
        const short flags = s.Flags();
        s.SetFlags(static_cast<short>(flags & ~kSegShortened));
        if ((flags & kSegShortened) == 0 || (flags & kSegVisible) == 0)
            continue;
        QvDbExtents box;
        if (!s.GetGeomExtents(box))
            continue;
        any = true;
        const QvGeVector2d d = s.Seg().AsVector();
        const double len = d.length();
        const bool horizontal = len > 0.0 && std::fabs(d.x / len) > kDiagonal;
        const QvGePoint3d& lo = box.minPoint();
        const QvGePoint3d& hi = box.maxPoint();
        const bool touches[4] = {lo.x < cx && lo.y<cy, hi.x> cx && lo.y<cy, hi.x> cx && hi.y > cy,
                                 lo.x < cx && hi.y > cy};
        for (std::size_t q = 0; q < 4; ++q) {
            if (!touches[q])
                continue;
            if (record.present[q]) {
                Extend(record.boxes[q], box);
            } else {
                record.boxes[q] = box;
                record.present[q] = true;
            }
            record.horizontal[q] = horizontal;
            record.vertical[q] = !horizontal;
        }
    }
    return any;
}

std::vector<ProjectionSegment> MakeBreakLines(const ShorteningRecord& record,
                                              std::vector<ProjectionSegment>& segments,
                                              double margin) {
    const auto& p = record.present;
    const auto& box = record.boxes;
    bool tall[4];
    for (std::size_t q = 0; q < 4; ++q) {
        const double w = box[q].maxPoint().x - box[q].minPoint().x;
        const double h = box[q].maxPoint().y - box[q].minPoint().y;
        tall[q] = p[q] && ((record.vertical[q] && !record.horizontal[q]) || h > w);
    }
    bool left = p[0] && p[3] && box[3].minPoint().y <= box[0].maxPoint().y;
    bool right = p[1] && p[2] && box[2].minPoint().y <= box[1].maxPoint().y;
    bool bottom = p[0] && p[1] && box[1].minPoint().x <= box[0].maxPoint().x;
    bool top = p[3] && p[2] && box[2].minPoint().x <= box[3].maxPoint().x;
    left = left || (p[0] && tall[0]) || (p[3] && tall[3]);
    right = right || (p[1] && tall[1]) || (p[2] && tall[2]);
    bottom = bottom || (p[0] && !tall[0]) || (p[1] && !tall[1]);
    top = top || (p[2] && !tall[2]) || (p[3] && !tall[3]);

    const double x0 = record.extents.minPoint().x;
    const double y0 = record.extents.minPoint().y;
    const double x1 = record.extents.maxPoint().x;
    const double y1 = record.extents.maxPoint().y;
    const double dx = (x1 - x0) / 1000.0;
    const double dy = (y1 - y0) / 1000.0;
    std::vector<ProjectionSegment> lines;
    if (left) {
        double x = x1;
        for (std::size_t q : {0u, 3u})
            if (p[q])
                x = std::min(x, box[q].minPoint().x);
        if (x - x0 < dx)
            lines.push_back(BreakLine({x, y0 - margin}, {x, y1 + margin}));
        MarkOnBreak(segments, 0, x);
    }
    if (right) {
        double x = x0;
        for (std::size_t q : {1u, 2u})
            if (p[q])
                x = std::max(x, box[q].maxPoint().x);
        if (x1 - x < dx)
            lines.push_back(BreakLine({x, y0 - margin}, {x, y1 + margin}));
        MarkOnBreak(segments, 0, x);
    }
    if (bottom) {
        double y = y1;
        for (std::size_t q : {0u, 1u})
            if (p[q])
                y = std::min(y, box[q].minPoint().y);
        if (y - y0 < dy)
            lines.push_back(BreakLine({x0 - margin, y}, {x1 + margin, y}));
        MarkOnBreak(segments, 1, y);
    }
    if (top) {
        double y = y0;
        for (std::size_t q : {2u, 3u})
            if (p[q])
                y = std::max(y, box[q].maxPoint().y);
        if (y1 - y < dy)
            lines.push_back(BreakLine({x0 - margin, y}, {x1 + margin, y}));
        MarkOnBreak(segments, 1, y);
    }
    return lines;
}

bool Generator::PrepareShortenings() {
    std::map<long, ShorteningRecord> records;
    for (auto& [id, projection] : m_projections) {
        ShorteningRecord record;
        if (CollectShortening(projection.GetSegments(true), record))
            records.emplace(id, record);
    }
    for (const auto& [id, record] : records) {
        const auto found = m_projections.find(id);
        if (found == m_projections.end())
            continue;
        ProjectionImpl& projection = found->second;
        const std::vector<ProjectionSegment> lines =
            MakeBreakLines(record, projection.GetSegments(true), m_dShorteningsMargin);
        for (const ProjectionSegment& line : lines) projection.AddSegment(line, false);
    }
    return true;
}

}  // namespace ZeftGe
