#include "sharedmodel/projsegsplit.h"

#include <cmath>

#include "geomcore.h"
#include "sharedmodel/geeps.h"

using ZeftGe::ProjectionSegment;

namespace {

// The closest point of x on the straight segment a-b.
QvGePoint2d closestOnSegment(const QvGePoint2d& x, const QvGePoint2d& a, const QvGePoint2d& b) {
    const QvGeVector2d ab = b - a;
    const double c = ab.dotProduct(ab);
    if (c <= 0.0)
        return a;
    double t = (x - a).dotProduct(ab) / c;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + ab * t;
}

}  // namespace

ProjectionSegmentSplitter::ProjectionSegmentSplitter()
    : m_dirTol(ZeftGeCore::dotProdEps(2.0, true)),
      m_lengthTol(ZeftGe::g_eps.LengthEngMM()),
      m_snapTol(ZeftGe::g_eps.LengthMM()) {}

bool ProjectionSegmentSplitter::Split(const ProjectionSegment& a, const ProjectionSegment& b) {
    m_first.clear();
    m_second.clear();
    const double t = m_lengthTol;
    ProjectionSegment s1 = a;
    ProjectionSegment s2 = b;
    const QvGeVector2d d1 = s1.Seg().AsVector().normal();
    const QvGeVector2d d2 = s2.Seg().AsVector().normal();
    const double c = d1.dotProduct(d2);
    if (!(std::fabs(std::fabs(c) - 1.0) < m_dirTol))
        return false;
    if (c < 0.0)
        s2.Seg().Reverse();

    const QvGePoint2d P1 = s1.Seg().PtBeg(), Q1 = s1.Seg().PtEnd();
    const QvGePoint2d P2 = s2.Seg().PtBeg(), Q2 = s2.Seg().PtEnd();
    const double len1 = Q1.distanceTo(P1), len2 = Q2.distanceTo(P2);
    const double p1p2 = P1.distanceTo(P2), p1q2 = P1.distanceTo(Q2);
    const double q1p2 = Q1.distanceTo(P2), q1q2 = Q1.distanceTo(Q2);

    enum { kAInB, kBInA, kBBeforeA, kABeforeB, kNone } kind = kNone;
    if (std::fabs(p1p2 + len1 + q1q2 - len2) < t)
        kind = kAInB;
    else if (std::fabs(p1p2 + len2 + q1q2 - len1) < t)
        kind = kBInA;
    else if (std::fabs(p1p2 + p1q2 + q1q2 - q1p2) < t && p1q2 > t)
        kind = kBBeforeA;
    else if (std::fabs(p1p2 + q1p2 + q1q2 - p1q2) < t && q1p2 > t)
        kind = kABeforeB;
    if (kind == kNone)
        return false;

    auto onOther = [t](const QvGePoint2d& x, const ProjectionSegment& s) {
        return s.Seg().DistanceTo(x) < t;
    };
    // An inner end point moved onto the segment it was measured against.
    auto cutPoint = [this](const QvGePoint2d& x, const ProjectionSegment& s) {
        if (s.Seg().DistanceTo(x) > m_snapTol)
            return closestOnSegment(x, s.Seg().PtBeg(), s.Seg().PtEnd());
        return x;
    };
    auto add = [t](std::vector<Piece>& list, const ProjectionSegment& s, bool overlap) {
        if (s.Seg().Length() > t)
            list.push_back(Piece{s, overlap});
    };
    // Cuts whole at x then y (x before y along it): before x, between, after y.
    auto cutTwice = [t](const ProjectionSegment& whole, const QvGePoint2d& x, const QvGePoint2d& y,
                        ProjectionSegment& p1, ProjectionSegment& p2, ProjectionSegment& p3) {
        ProjectionSegment rest;
        whole.Divide(x, p1, rest);
        if (rest.Seg().Length() > t)
            rest.Divide(y, p2, p3);
    };

    switch (kind) {
        case kAInB: {
            if (!onOther(P1, s2) || !onOther(Q1, s2))
                return false;
            ProjectionSegment b1, b2, b3;
            cutTwice(s2, cutPoint(P1, s2), cutPoint(Q1, s2), b1, b2, b3);
            add(m_first, s1, true);
            add(m_second, b1, false);
            add(m_second, b2, true);
            add(m_second, b3, false);
            break;
        }
        case kBInA: {
            if (!onOther(P2, s1) || !onOther(Q2, s1))
                return false;
            ProjectionSegment a1, a2, a3;
            cutTwice(s1, cutPoint(P2, s1), cutPoint(Q2, s1), a1, a2, a3);
            add(m_second, s2, true);
            add(m_first, a1, false);
            add(m_first, a2, true);
            add(m_first, a3, false);
            break;
        }
        case kBBeforeA: {
            if (!onOther(P1, s2) || !onOther(Q2, s1))
                return false;
            ProjectionSegment a1, a2, b1, b2;
            s1.Divide(cutPoint(Q2, s1), a1, a2);
            s2.Divide(cutPoint(P1, s2), b1, b2);
            add(m_first, a1, true);
            add(m_first, a2, false);
            add(m_second, b1, false);
            add(m_second, b2, true);
            break;
        }
        case kABeforeB: {
            if (!onOther(P2, s1) || !onOther(Q1, s2))
                return false;
            ProjectionSegment a1, a2, b1, b2;
            s1.Divide(cutPoint(P2, s1), a1, a2);
            s2.Divide(cutPoint(Q1, s2), b1, b2);
            add(m_first, a1, false);
            add(m_first, a2, true);
            add(m_second, b1, true);
            add(m_second, b2, false);
            break;
        }
        case kNone:
            return false;
    }
    return true;
}
