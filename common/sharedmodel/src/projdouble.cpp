// Double-line removal between projected pieces and the continuity sort.
#include <qvhost/gearc2d.h>

#include <algorithm>
#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/projectionimpl.h"
#include "sharedmodel/projgenerator.h"

namespace ZeftGe {
namespace {

constexpr short kVisible = 0x1;
constexpr short kBreakLine = 0x10;
constexpr short kOverlapped = 0x80;
constexpr short kSuppressed = 0x400;
constexpr double kSplitLimitImpl = 0.1;
constexpr double kSplitLimitList = 0.01;

bool passes(const ProjectionSegment& s, ProjectionImpl::EMode mode) {
    switch (mode) {
        case ProjectionImpl::eModeNotOverlapped:
            return (s.Flags() & kOverlapped) == 0;
        case ProjectionImpl::eModeVisibleOnly:
            return (s.Flags() & kOverlapped) == 0 && (s.Flags() & kVisible) != 0;
        default:
            return true;
    }
}

bool connectionClass(const ProjectionSegment& s) {
    return s.GetColor().First() >= 16 || s.GetColor().Second() >= 16;
}

// Box of a piece grown by the length tolerance; a point outside cannot split it.
struct Box {
    double x0, y0, x1, y1;
    explicit Box(const Segment& s) {
        const double tol = g_eps.Length();
        x0 = std::min(s.PtBeg().x, s.PtEnd().x) - tol;
        x1 = std::max(s.PtBeg().x, s.PtEnd().x) + tol;
        y0 = std::min(s.PtBeg().y, s.PtEnd().y) - tol;
        y1 = std::max(s.PtBeg().y, s.PtEnd().y) + tol;
    }
    bool contains(const QvGePoint2d& p) const {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
};

// Splits t at p when the parts are long enough; the second part goes to `added`.
bool splitAt(ProjectionSegment& t, const QvGePoint2d& p, double limit,
             std::vector<ProjectionSegment>& added) {
    if (t.Seg().IsArc())
        return false;
    bool inside = false;
    if (!t.Seg().Intersects(p, &inside) || !inside)
        return false;
    const ProjectionSegment saved = t;
    const double whole = t.Seg().Length();
    ProjectionSegment rest;
    t.Divide(p, rest);
    const double first = t.Seg().Length();
    if (first > limit && rest.Seg().Length() > limit && whole - first > limit) {
        added.push_back(rest);
        return true;
    }
    t = saved;
    return false;
}

// The split scan of one point over b. Returns whether some piece of b passed the filters.
template <bool kIndexed>
bool dividePoint(const QvGePoint2d& point, bool sClass, ProjectionImpl::EMode mode,
                 std::vector<ProjectionSegment>& b, std::vector<Box>* boxes,
                 std::vector<ProjectionSegment>& added) {
    bool any = false;
    const std::size_t n = b.size();
    for (std::size_t i = 0; i < n; ++i) {
        ProjectionSegment& t = b[i];
        if (!passes(t, mode))
            continue;
        if (mode == ProjectionImpl::eModeVisibleOnly && connectionClass(t) == sClass)
            continue;
        any = true;
        if constexpr (kIndexed) {
            if (!(*boxes)[i].contains(point))
                continue;
        }
        const std::size_t before = added.size();
        if (splitAt(t, point, kSplitLimitImpl, added) && kIndexed) {
            (*boxes)[i] = Box(t.Seg());
            (void)before;
        }
    }
    return any;
}

template <bool kIndexed>
void divideImpl(const ProjectionImpl& a, ProjectionImpl& b, ProjectionImpl::EMode mode) {
    std::vector<ProjectionSegment>& target = b.GetSegments(true);
    std::vector<Box> boxes;
    if constexpr (kIndexed) {
        boxes.reserve(target.size());
        for (const ProjectionSegment& t : target) boxes.emplace_back(t.Seg());
    }
    std::vector<ProjectionSegment> added;
    for (const ProjectionSegment& s : a.GetSegments()) {
        const bool sClass = connectionClass(s);
        added.clear();
        const bool any =
            dividePoint<kIndexed>(s.Seg().PtBeg(), sClass, mode, target, &boxes, added);
        for (const ProjectionSegment& p : added) {
            target.push_back(p);
            if constexpr (kIndexed)
                boxes.emplace_back(p.Seg());
        }
        if (!any)
            continue;
        added.clear();
        dividePoint<kIndexed>(s.Seg().PtEnd(), sClass, mode, target, &boxes, added);
        for (const ProjectionSegment& p : added) {
            target.push_back(p);
            if constexpr (kIndexed)
                boxes.emplace_back(p.Seg());
        }
    }
}

bool beats(const ProjectionSegment& p, const ProjectionSegment& q) {
    const int pp = p.GetPriority(), qp = q.GetPriority();
    return qp < pp || (qp == pp && p.IsAbove(q));
}

template <bool kIndexed>
void eliminateImpl(const ProjectionImpl& a, ProjectionImpl& b,
                   std::vector<ProjectionSegment>& removed, ProjectionImpl::EMode mode) {
    const bool a6 = a.GetObjectType() == eObjectLintel;
    const bool b6 = b.GetObjectType() == eObjectLintel;
    std::vector<ProjectionSegment>& target = b.GetSegments(true);
    for (const ProjectionSegment& p : a.GetSegments()) {
        if (!passes(p, mode))
            continue;
        if ((mode == ProjectionImpl::eModeNotOverlapped ||
             mode == ProjectionImpl::eModeVisibleOnly) &&
            (p.Flags() & kSuppressed) != 0)
            continue;
        const bool pVisible = (p.Flags() & kVisible) != 0;
        Box pBox(p.Seg());
        for (auto it = target.begin(); it != target.end(); ++it) {
            const ProjectionSegment& q = *it;
            if constexpr (kIndexed) {
                // Equal pieces share their end points, so q's start lies in p's box.
                if (!pBox.contains(q.Seg().PtBeg()))
                    continue;
            }
            if ((q.Flags() & kOverlapped) != 0)
                continue;
            const bool qVisible = (q.Flags() & kVisible) != 0;
            if (qVisible && (q.Flags() & kBreakLine) == 0)
                continue;
            if (!beats(p, q))
                continue;
            if (!(qVisible || pVisible || a6 || !b6))
                continue;
            if (!q.Seg().Equals(p.Seg()))
                continue;
            ProjectionSegment gone = q;
            gone.SetFlags(static_cast<short>(gone.Flags() | kOverlapped));
            removed.push_back(gone);
            target.erase(it);
            break;
        }
    }
}

}  // namespace

void ProjectionImpl::AddSegment(const ProjectionSegment& segment, bool filter) {
    if (!filter) {
        m_segments.push_back(segment);
        extendExtents(segment);
        return;
    }
    if (segment.Seg().Length() < g_eps.Length())
        return;
    std::vector<ProjectionSegment> added{segment};
    const int remove = m_pGenerator != nullptr ? m_pGenerator->GetRemoveDoubleLines() : 0;
    if ((remove == 1 || remove == 2) && m_segments.size() < kMaxDoubleLineSegments) {
        DivideSegments(added, m_segments);
        DivideSegments(m_segments, added);
        EliminateExistingSegments(added);
        EliminateGivenSegments(added);
    }
    for (const ProjectionSegment& s : added) m_segments.push_back(s);
    extendExtents(segment);
}

void ProjectionImpl::DivideSegments(const ProjectionImpl& a, ProjectionImpl& b, EMode mode) {
    divideImpl<true>(a, b, mode);
}

void ProjectionImpl::DivideSegmentsPlain(const ProjectionImpl& a, ProjectionImpl& b, EMode mode) {
    divideImpl<false>(a, b, mode);
}

void ProjectionImpl::EliminateSegments(const ProjectionImpl& a, ProjectionImpl& b,
                                       std::vector<ProjectionSegment>& removed, EMode mode) {
    eliminateImpl<true>(a, b, removed, mode);
}

void ProjectionImpl::EliminateSegmentsPlain(const ProjectionImpl& a, ProjectionImpl& b,
                                            std::vector<ProjectionSegment>& removed, EMode mode) {
    eliminateImpl<false>(a, b, removed, mode);
}

void ProjectionImpl::DivideSegments(const std::vector<ProjectionSegment>& a,
                                    std::vector<ProjectionSegment>& b) {
    std::vector<ProjectionSegment> added;
    // a may be b's own list grown by this call: walk by index over the size at the start.
    const std::size_t count = a.size();
    for (std::size_t k = 0; k < count; ++k) {
        const QvGePoint2d points[2] = {a[k].Seg().PtBeg(), a[k].Seg().PtEnd()};
        for (const QvGePoint2d& point : points) {
            added.clear();
            const std::size_t n = b.size();
            for (std::size_t i = 0; i < n; ++i) splitAt(b[i], point, kSplitLimitList, added);
            b.insert(b.end(), added.begin(), added.end());
        }
    }
}

void ProjectionImpl::EliminateExistingSegments(const std::vector<ProjectionSegment>& given) {
    for (const ProjectionSegment& p : given) {
        const bool breakLine = (p.Flags() & kBreakLine) != 0;
        for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
            ProjectionSegment& q = *it;
            if ((q.Flags() & kVisible) != 0)
                continue;
            if (!q.Seg().Equals(p.Seg()))
                continue;
            if (!breakLine && q.GetPriority() > p.GetPriority())
                continue;
            if (breakLine) {
                q.SetFlags(static_cast<short>(q.Flags() | kOverlapped | kBreakLine));
            } else if (p.GetPriority() > q.GetPriority() || p.IsAbove(q)) {
                m_segments.erase(it);
                m_bExtentsValid = false;
            }
            break;
        }
    }
}

void ProjectionImpl::EliminateGivenSegments(std::vector<ProjectionSegment>& given) const {
    given.erase(std::remove_if(given.begin(), given.end(),
                               [this](const ProjectionSegment& g) {
                                   if ((g.Flags() & kVisible) != 0 || (g.Flags() & kBreakLine) != 0)
                                       return false;
                                   for (const ProjectionSegment& o : m_segments) {
                                       if (o.Seg().Equals(g.Seg()) && beats(o, g))
                                           return true;
                                   }
                                   return false;
                               }),
                given.end());
}

void ProjectionImpl::SortSegmentsIntoContinuous() {
    std::sort(m_segments.begin(), m_segments.end(),
              [](const ProjectionSegment& a, const ProjectionSegment& b) {
                  const long ka = static_cast<long>(static_cast<std::int32_t>(a.CurveHash()));
                  const long kb = static_cast<long>(static_cast<std::int32_t>(b.CurveHash()));
                  if (ka != kb)
                      return ka < kb;
                  return a.Flags() < b.Flags();
              });
    std::size_t start = 0;
    while (start < m_segments.size()) {
        std::size_t end = start + 1;
        while (end < m_segments.size() &&
               m_segments[end].CurveHash() == m_segments[start].CurveHash() &&
               m_segments[end].Flags() == m_segments[start].Flags())
            ++end;
        if (end - start > 1) {
            const auto first = m_segments.begin() + static_cast<std::ptrdiff_t>(start);
            const auto last = m_segments.begin() + static_cast<std::ptrdiff_t>(end);
            const QvGeCircArc2d* arc = nullptr;
            bool stored = false;
            if (m_pGenerator != nullptr) {
                const auto& curves = m_pGenerator->GetCurves();
                const auto it = curves.find(m_segments[start].CurveHash());
                if (it != curves.end()) {
                    stored = true;
                    arc = it->second.get();
                }
            }
            if (!stored) {
                const QvGePoint2d o = first->Seg().PtBeg();
                const QvGeVector2d d = first->Seg().PtEnd() - o;
                for (auto it = first + 1; it != last; ++it) {
                    if ((it->Seg().PtEnd() - it->Seg().PtBeg()).dotProduct(d) < 0.0)
                        it->Seg().Reverse();
                }
                auto measure = [&o, &d](const ProjectionSegment& s) {
                    const QvGeVector2d v = s.Seg().PtEnd() - o;
                    const double sq = v.dotProduct(v);
                    return v.dotProduct(d) > 0.0 ? sq : -sq;
                };
                std::sort(first, last,
                          [&measure](const ProjectionSegment& a, const ProjectionSegment& b) {
                              return measure(a) < measure(b);
                          });
            } else if (arc != nullptr) {
                const QvGePoint2d c = arc->center();
                auto angle = [&c](const QvGePoint2d& p) { return (p - c).angle(); };
                for (auto it = first; it != last; ++it) {
                    const double a0 = angle(it->Seg().PtBeg());
                    const double a1 = angle(it->Seg().PtEnd());
                    if (a1 < a0 && a0 - a1 < M_PI)
                        it->Seg().Reverse();
                }
                std::sort(first, last,
                          [&angle](const ProjectionSegment& a, const ProjectionSegment& b) {
                              return angle(a.Seg().PtEnd()) < angle(b.Seg().PtEnd());
                          });
            }
        }
        start = end;
    }
}

}  // namespace ZeftGe
