#include "sharedmodel/projseg.h"

#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/polygonview.h"

namespace ZeftGe {

int SegmentFlagsPriority(short flags) {
    int p = (flags & 0x1) != 0 ? 200 : 0;
    if ((flags & 0x4) != 0)
        return p + 100;
    if ((flags & 0x10) != 0)
        p += 50;
    if ((flags & 0x8) == 0)
        p += 25;
    if ((flags & 0x2) == 0)
        p += 12;
    return p;
}

ProjectionSegment::ProjectionSegment(const QvGePoint3d& start, const QvGePoint3d& end, double bulge,
                                     short flags, const Color& colour, long curveHash,
                                     OvkModeler::Face* firstFace, OvkModeler::Face* secondFace)
    : m_segment(QvGePoint2d(start.x, start.y), QvGePoint2d(end.x, end.y), bulge),
      m_flags(flags),
      m_curveHash(curveHash),
      m_color(colour),
      m_firstFace(firstFace),
      m_secondFace(secondFace),
      m_startDepth(start.z),
      m_endDepth(end.z) {}

QvGePoint3d ProjectionSegment::PtBeg3d() const {
    return {m_segment.PtBeg().x, m_segment.PtBeg().y, m_startDepth};
}

QvGePoint3d ProjectionSegment::PtEnd3d() const {
    return {m_segment.PtEnd().x, m_segment.PtEnd().y, m_endDepth};
}

bool ProjectionSegment::GetGeomExtents(QvDbExtents& ext) const {
    ext.reset();
    ext.addPoint(PtBeg3d());
    ext.addPoint(PtEnd3d());
    return true;
}

bool ProjectionSegment::IsAbove(const ProjectionSegment& other) const {
    const double mine = m_startDepth + (m_startDepth + m_endDepth) / 2.0;
    const double theirs = other.m_startDepth + (other.m_startDepth + other.m_endDepth) / 2.0;
    return mine > theirs - g_eps.LengthEngMM();
}

double ProjectionSegment::depthAt(double lengthBefore, double partLength) const {
    if (lengthBefore > Epsilon::Math())
        return m_startDepth + (partLength / lengthBefore) * (m_endDepth - m_startDepth);
    return m_startDepth;
}

void ProjectionSegment::Divide(const QvGePoint2d& p, ProjectionSegment& rest) {
    const double before = m_segment.Length();
    m_segment.Divide(p, rest.m_segment);
    rest.m_flags = m_flags;
    rest.m_curveHash = m_curveHash;
    rest.m_color = m_color;
    const double zp = depthAt(before, m_segment.Length());
    rest.m_startDepth = zp;
    rest.m_endDepth = m_endDepth;
    m_endDepth = zp;
}

void ProjectionSegment::Divide(const QvGePoint2d& p, ProjectionSegment& first,
                               ProjectionSegment& second) const {
    m_segment.Divide(p, first.m_segment, second.m_segment);
    for (ProjectionSegment* part : {&first, &second}) {
        part->m_flags = m_flags;
        part->m_curveHash = m_curveHash;
        part->m_color = m_color;
    }
    const double zp = depthAt(m_segment.Length(), first.m_segment.Length());
    first.m_startDepth = m_startDepth;
    first.m_endDepth = zp;
    second.m_startDepth = zp;
    second.m_endDepth = m_endDepth;
}

ProjectionPolyline ProjectionSegment::ToPolyline() const {
    ProjectionPolyline polyline(m_segment, m_flags, m_color);
    polyline.SetCurveKey(m_curveHash);
    return polyline;
}

bool ProjectionSegment::ClipByPolygon(const Polygon& polygon,
                                      std::vector<ProjectionSegment>* inside,
                                      std::vector<ProjectionSegment>* outside) const {
    std::vector<Segment> in;
    std::vector<Segment> out;
    if (!polygon.IsSegmentInside(m_segment, in, out))
        return false;
    auto fill = [this](std::vector<ProjectionSegment>* target, const std::vector<Segment>& parts) {
        if (target == nullptr)
            return;
        target->clear();
        for (const Segment& part : parts) {
            ProjectionSegment piece(*this);
            piece.m_segment = part;
            target->push_back(piece);
        }
    };
    fill(inside, in);
    fill(outside, out);
    return true;
}

Extents2d::Extents2d(const QvDbExtents& ext)
    : min(ext.minPoint().x, ext.minPoint().y),
      max(ext.maxPoint().x, ext.maxPoint().y),
      valid(ext.minPoint().x <= ext.maxPoint().x && ext.minPoint().y <= ext.maxPoint().y) {}

Extents2d::operator QvDbExtents() const {
    return QvDbExtents(QvGePoint3d(min.x, min.y, 0.0), QvGePoint3d(max.x, max.y, 0.0));
}

bool Point2dLess(const QvGePoint2d& a, const QvGePoint2d& b) {
    const double t = g_eps.LengthMM();
    if (std::fabs(a.x - b.x) > t)
        return a.x < b.x;
    return std::fabs(a.y - b.y) > t && a.y < b.y;
}

}  // namespace ZeftGe
