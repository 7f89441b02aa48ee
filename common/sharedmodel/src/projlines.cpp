// Line rules after the projection: connection lines, double lines between items, master/slave
// lines and the continuity sort.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "sharedmodel/geeps.h"
#include "sharedmodel/projgenerator.h"
#include "sharedmodel/projsegsplit.h"

namespace ZeftGe {
namespace {

constexpr short kVisible = 0x1;
constexpr short kSection = 0x2;
constexpr short kFrontSection = 0x4;
constexpr short kConnection = 0x20;
constexpr short kMasterSlave = 0x40;
constexpr short kOverlapped = 0x80;
constexpr short kSuppressed = 0x400;
// Bounds the rescans after splits, so that pieces that keep splitting cannot loop forever.
constexpr std::size_t kMaxSplitsPerPair = 100000;

struct Range {
    double least = std::numeric_limits<double>::max();
    double greatest = std::numeric_limits<double>::lowest();
    bool empty() const { return least > greatest; }
};

QvGeVector2d unitDirection(const Segment& s) {
    QvGeVector2d d = s.PtEnd() - s.PtBeg();
    const double len = d.length();
    return len > 0.0 ? d / len : d;
}

short with(short flags, short bits) {
    return static_cast<short>(flags | bits);
}

ProjectionSegment withColor(const ProjectionSegment& s, short flags, const Color& color) {
    ProjectionSegment out(s.PtBeg3d(), s.PtEnd3d(), s.Seg().Bulge(), flags, color, s.CurveHash(),
                          s.FirstFace(), s.SecondFace());
    out.Seg().SetAttr(s.Seg().Attr());
    return out;
}

}  // namespace

bool Generator::UpdateConnections() {
    if (m_pProjection == nullptr)
        return true;
    // Depths are measured in the view frame the bodies have been turned into, where the view
    // direction is -Z: two items overlap in depth exactly when their z ranges do.
    std::map<long, Range> ranges;
    for (const BodyItem& item : m_items.Items()) {
        Range r;
        const MultiBody* bodies = item.GetBodies();
        for (int b = 0; bodies != nullptr && b < bodies->BodyCount(); ++b) {
            const OvkModeler::Body& body = bodies->GetBody(b)->OvkModelerBody();
            for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
                const OvkModeler::Edge* e = f->edgeLoop();
                for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
                    const double d = -e->point().z;
                    r.least = std::min(r.least, d);
                    r.greatest = std::max(r.greatest, d);
                }
            }
        }
        ranges[item.GetAccessor()->GetId()] = r;
    }
    const double tol = g_eps.Length();
    for (const BodyItem& item : m_items.Items()) {
        const long a = item.GetAccessor()->GetId();
        const auto pa = m_projections.find(a);
        if (pa == m_projections.end())
            continue;
        std::vector<long> connected;
        if (m_bAutoConnect) {
            const auto it = m_interferenceConnections.find(a);
            if (it != m_interferenceConnections.end())
                connected = it->second;
        } else {
            std::vector<BodyConnection> list;
            if (item.GetAccessor()->GetConnections(list)) {
                for (const BodyConnection& c : list) connected.push_back(c.m_id);
            }
        }
        for (long b : connected) {
            if (b <= a)
                continue;
            const auto pb = m_projections.find(b);
            if (pb == m_projections.end())
                continue;
            const Range& ra = ranges[a];
            const Range& rb = ranges[b];
            const bool apart = ra.empty() || rb.empty() || ra.greatest + tol < rb.least ||
                               rb.greatest + tol < ra.least;
            if (apart)
                DeleteConnection(pa->second, pb->second);
            else
                UpdateConnection(pa->second, pb->second);
        }
    }
    // Confirmation and features.
    std::map<std::pair<long, unsigned long>, bool> confirmed;
    auto partnerHas = [&](const ProjectionImpl& owner, unsigned long color) {
        long partner = 0;
        if (!owner.GetPartnerId(color, partner))
            return false;
        const auto key = std::make_pair(partner, color);
        const auto known = confirmed.find(key);
        if (known != confirmed.end())
            return known->second;
        bool found = false;
        const auto it = m_projections.find(partner);
        if (it != m_projections.end()) {
            for (const ProjectionSegment& s : it->second.GetSegments()) {
                const Color& c = s.GetColor();
                if ((c.First() == color && c.Second() > 15) ||
                    (c.Second() == color && c.First() > 15)) {
                    found = true;
                    break;
                }
            }
        }
        confirmed[key] = found;
        return found;
    };
    for (auto& [id, projection] : m_projections) {
        for (ProjectionSegment& s : projection.GetSegments(false)) {
            if ((s.Flags() & kConnection) == 0)
                continue;
            const Color c = s.GetColor();
            if (c.First() != c.Second() && c.First() > 15 && c.Second() > 15) {
                if (!partnerHas(projection, c.First()) && !partnerHas(projection, c.Second())) {
                    s.SetFlags(static_cast<short>(s.Flags() & ~kConnection));
                    continue;
                }
            }
            const unsigned long color = c.First() < 16 ? c.Second() : c.First();
            const BodyConnectionFeatures* features = projection.GetConnectionFeatures(color);
            if (features == nullptr)
                continue;
            bool draw = false;
            if ((s.Flags() & kFrontSection) != 0)
                draw = features->m_drawFrontSection;
            else if ((s.Flags() & kVisible) != 0)
                draw = features->m_drawVisible;
            else
                draw = features->m_drawHidden;
            if (!draw)
                s.SetFlags(with(s.Flags(), kSuppressed));
        }
    }
    return true;
}

void Generator::DeleteConnection(ProjectionImpl& a, ProjectionImpl& b) {
    const unsigned long ca = a.GetConnectionColor(b.GetId());
    const unsigned long cb = b.GetConnectionColor(a.GetId());
    for (ProjectionSegment& s : a.GetSegments(false)) {
        Color c = s.GetColor();
        c.Replace(ca, OvkModeler::gDefaultColor);
        s = withColor(s, s.Flags(), c);
    }
    for (ProjectionSegment& s : b.GetSegments(false)) {
        Color c = s.GetColor();
        c.Replace(cb, OvkModeler::gDefaultColor);
        s = withColor(s, s.Flags(), c);
    }
}

void Generator::UpdateConnection(ProjectionImpl& a, ProjectionImpl& b) {
    const unsigned long ca = a.GetConnectionColor(b.GetId());
    const unsigned long cb = b.GetConnectionColor(a.GetId());
    const double parallel = std::cos(0.5 * M_PI / 180.0);
    const double near = g_eps.LengthEngMM();
    std::vector<ProjectionSegment>& as = a.GetSegments(true);
    std::vector<ProjectionSegment>& bs = b.GetSegments(true);
    for (ProjectionSegment& s : as) {
        if (!s.GetColor().Has(ca))
            continue;
        for (ProjectionSegment& t : bs) {
            if (!t.GetColor().Has(cb))
                continue;
            if (std::fabs(unitDirection(s.Seg()).dotProduct(unitDirection(t.Seg()))) <= parallel)
                continue;
            if (s.Seg().IsPartiallyOverlappedBy(t.Seg(), 0.0, near)) {
                s.SetFlags(with(s.Flags(), kConnection));
                t.SetFlags(with(t.Flags(), kConnection));
            } else if (s.Seg().Length() < near &&
                       t.Seg().Intersects(s.Seg().PtMid(), nullptr, near)) {
                s.SetFlags(with(s.Flags(), kConnection));
            } else if (t.Seg().Length() < near &&
                       s.Seg().Intersects(t.Seg().PtMid(), nullptr, near)) {
                t.SetFlags(with(t.Flags(), kConnection));
            }
        }
    }
    const short mask = kSection | kFrontSection;
    auto plainSection = [](short f) { return (f & kSection) != 0 && (f & kFrontSection) == 0; };
    ProjectionSegmentSplitter splitter;
    std::size_t splits = 0;
    for (std::size_t i = 0; i < as.size() && splits < kMaxSplitsPerPair;) {
        bool split = false;
        const short sf = as[i].Flags();
        if ((sf & mask) != 0 && (sf & kConnection) == 0) {
            for (std::size_t j = 0; j < bs.size(); ++j) {
                const short tf = bs[j].Flags();
                if ((tf & mask) == 0 || (tf & kConnection) != 0)
                    continue;
                if (((sf & kFrontSection) != 0 && plainSection(tf)) ||
                    ((tf & kFrontSection) != 0 && plainSection(sf)))
                    continue;
                if (!splitter.Split(as[i], bs[j]))
                    continue;
                const ProjectionSegment s = as[i];
                const ProjectionSegment t = bs[j];
                as.erase(as.begin() + static_cast<std::ptrdiff_t>(i));
                bs.erase(bs.begin() + static_cast<std::ptrdiff_t>(j));
                for (const auto& piece : splitter.m_first) {
                    as.push_back(
                        piece.overlap
                            ? withColor(piece.segment, with(s.Flags(), kConnection), Color(ca, ca))
                            : withColor(piece.segment, s.Flags(), s.GetColor()));
                }
                for (const auto& piece : splitter.m_second) {
                    bs.push_back(
                        piece.overlap
                            ? withColor(piece.segment, with(t.Flags(), kConnection), Color(cb, cb))
                            : withColor(piece.segment, t.Flags(), t.GetColor()));
                }
                a.SetModified();
                b.SetModified();
                split = true;
                ++splits;
                break;
            }
        }
        if (!split)
            ++i;
    }
}

bool Generator::MarkOverlappedLines() {
    if (m_removeDoubleLines != eRemoveBetweenItems)
        return true;
    const ProjectionImpl::EMode mode = m_bProcessHiddenLines ? ProjectionImpl::eModeNotOverlapped
                                                             : ProjectionImpl::eModeVisibleOnly;
    std::vector<ProjectionImpl*> list;
    for (auto& [id, projection] : m_projections) {
        const std::size_t n = projection.GetSegments().size();
        if (n >= 1 && n <= ProjectionImpl::kMaxDoubleLineSegments)
            list.push_back(&projection);
    }
    std::map<ProjectionImpl*, std::vector<ProjectionSegment>> removed;
    // Extents sorted by their least x let each projection meet only the earlier ones whose
    // boxes can reach it; the pairs are still handled in identifier order.
    std::vector<QvDbExtents> boxes(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) boxes[i] = list[i]->GetGeomExtents(true);
    const double margin = 0.001;
    for (std::size_t ai = 0; ai < list.size(); ++ai) {
        ProjectionImpl& A = *list[ai];
        for (std::size_t bi = 0; bi < ai; ++bi) {
            // Extents only shrink during the loop, so the first boxes reject safely.
            if (boxes[bi].minPoint().x > boxes[ai].maxPoint().x + margin ||
                boxes[ai].minPoint().x > boxes[bi].maxPoint().x + margin ||
                boxes[bi].minPoint().y > boxes[ai].maxPoint().y + margin ||
                boxes[ai].minPoint().y > boxes[bi].maxPoint().y + margin)
                continue;
            ProjectionImpl& B = *list[bi];
            const QvDbExtents ea = A.GetGeomExtents(true);
            const QvDbExtents eb = B.GetGeomExtents(true);
            if (eb.minPoint().x > ea.maxPoint().x + margin ||
                ea.minPoint().x > eb.maxPoint().x + margin ||
                eb.minPoint().y > ea.maxPoint().y + margin ||
                ea.minPoint().y > eb.maxPoint().y + margin)
                continue;
            ProjectionImpl::DivideSegments(B, A, mode);
            ProjectionImpl::DivideSegments(A, B, mode);
            const bool related = !A.Slaves().empty() ? A.Slaves().count(B.GetId()) != 0
                                                     : B.Slaves().count(A.GetId()) != 0;
            if (related)
                continue;
            std::vector<ProjectionSegment>& ra = removed[&A];
            std::vector<ProjectionSegment>& rb = removed[&B];
            const std::size_t na = ra.size(), nb = rb.size();
            ProjectionImpl::EliminateSegments(B, A, ra, mode);
            ProjectionImpl::EliminateSegments(A, B, rb, mode);
            if (ra.size() != na)
                A.SetModified();
            if (rb.size() != nb)
                B.SetModified();
        }
    }
    for (auto& [projection, segments] : removed) {
        std::vector<ProjectionSegment>& own = projection->GetSegments(true);
        own.insert(own.end(), segments.begin(), segments.end());
    }
    return true;
}

void Generator::MarkOverlappedLinesPlain() {
    if (m_removeDoubleLines != eRemoveBetweenItems)
        return;
    const ProjectionImpl::EMode mode = m_bProcessHiddenLines ? ProjectionImpl::eModeNotOverlapped
                                                             : ProjectionImpl::eModeVisibleOnly;
    std::vector<ProjectionImpl*> list;
    for (auto& [id, projection] : m_projections) {
        const std::size_t n = projection.GetSegments().size();
        if (n >= 1 && n <= ProjectionImpl::kMaxDoubleLineSegments)
            list.push_back(&projection);
    }
    std::map<ProjectionImpl*, std::vector<ProjectionSegment>> removed;
    for (std::size_t ai = 0; ai < list.size(); ++ai) {
        ProjectionImpl& A = *list[ai];
        for (std::size_t bi = 0; bi < ai; ++bi) {
            ProjectionImpl& B = *list[bi];
            const QvDbExtents ea = A.GetGeomExtents(true);
            const QvDbExtents eb = B.GetGeomExtents(true);
            if (eb.minPoint().x > ea.maxPoint().x + 0.001 ||
                ea.minPoint().x > eb.maxPoint().x + 0.001 ||
                eb.minPoint().y > ea.maxPoint().y + 0.001 ||
                ea.minPoint().y > eb.maxPoint().y + 0.001)
                continue;
            ProjectionImpl::DivideSegmentsPlain(B, A, mode);
            ProjectionImpl::DivideSegmentsPlain(A, B, mode);
            const bool related = !A.Slaves().empty() ? A.Slaves().count(B.GetId()) != 0
                                                     : B.Slaves().count(A.GetId()) != 0;
            if (related)
                continue;
            std::vector<ProjectionSegment>& ra = removed[&A];
            std::vector<ProjectionSegment>& rb = removed[&B];
            ProjectionImpl::EliminateSegmentsPlain(B, A, ra, mode);
            ProjectionImpl::EliminateSegmentsPlain(A, B, rb, mode);
            A.SetModified();
            B.SetModified();
        }
    }
    for (auto& [projection, segments] : removed) {
        std::vector<ProjectionSegment>& own = projection->GetSegments(true);
        own.insert(own.end(), segments.begin(), segments.end());
    }
}

bool Generator::UpdateSlaveConn() {
    for (const BodyItem& item : m_items.Items()) {
        const auto master = m_projections.find(item.GetAccessor()->GetId());
        if (master == m_projections.end())
            continue;
        for (long id : item.GetAccessor()->GetSlavesIds()) {
            const auto slave = m_projections.find(id);
            if (slave == m_projections.end() || slave == master)
                continue;
            UpdateMasterSlave(master->second, slave->second);
        }
    }
    return true;
}

void Generator::UpdateMasterSlave(ProjectionImpl& master, ProjectionImpl& slave) {
    const bool shown = (slave.GetProperties() & eBodyShownSlave) != 0;
    if (!shown && !m_bProcessHiddenLines && !slave.HasAnyVisibleLine())
        return;
    std::vector<ProjectionSegment>& ms = master.GetSegments(true);
    std::vector<ProjectionSegment>& ss = slave.GetSegments(true);
    std::vector<ProjectionSegment> masterSide, slaveSide;
    ProjectionSegmentSplitter splitter;
    std::size_t splits = 0;
    for (std::size_t i = 0; i < ms.size() && splits < kMaxSplitsPerPair;) {
        bool split = false;
        for (std::size_t j = 0; j < ss.size(); ++j) {
            if (!splitter.Split(ms[i], ss[j]))
                continue;
            const ProjectionSegment m = ms[i];
            const ProjectionSegment s = ss[j];
            ms.erase(ms.begin() + static_cast<std::ptrdiff_t>(i));
            ss.erase(ss.begin() + static_cast<std::ptrdiff_t>(j));
            for (const auto& piece : splitter.m_first) {
                if (piece.overlap)
                    masterSide.push_back(
                        withColor(piece.segment, with(m.Flags(), kMasterSlave), m.GetColor()));
                else
                    ms.push_back(withColor(piece.segment, m.Flags(), m.GetColor()));
            }
            for (const auto& piece : splitter.m_second) {
                if (piece.overlap) {
                    const bool own = (m.Flags() & kSuppressed) != 0;
                    ProjectionSegment p =
                        withColor(piece.segment, with(own ? s.Flags() : m.Flags(), kMasterSlave),
                                  own ? s.GetColor() : m.GetColor());
                    slaveSide.push_back(p);
                } else {
                    ss.push_back(withColor(piece.segment, s.Flags(), s.GetColor()));
                }
            }
            split = true;
            ++splits;
            break;
        }
        if (!split)
            ++i;
    }
    ms.insert(ms.end(), masterSide.begin(), masterSide.end());
    ss.insert(ss.end(), slaveSide.begin(), slaveSide.end());
    master.SetModified();
    slave.SetModified();
    if (shown && !ss.empty()) {
        short best = 0;
        int bestPriority = -1;
        for (const ProjectionSegment& s : ss) {
            const short f = static_cast<short>(s.Flags() & 0x45);
            const int p = SegmentFlagsPriority(f);
            if (p > bestPriority) {
                bestPriority = p;
                best = f;
            }
        }
        for (ProjectionSegment& s : ss) s.SetFlags(with(s.Flags(), best));
    }
}

bool Generator::SortPolylinesIntoContinuous() {
    for (auto& [id, projection] : m_projections) projection.SortSegmentsIntoContinuous();
    return true;
}

}  // namespace ZeftGe
