// Frames carried along the sweep path without twist, sample transforms and reversal.

#include <qvhost/geplane.h>

#include <cmath>

#include "pathimpl.h"

using namespace ZeFTPathImpl;

bool ZeFTPath::isRightHandedMatrix(const QvGeMatrix3d& m) {
    QvGePoint3d origin;
    QvGeVector3d x, y, z;
    m.getCoordSystem(origin, x, y, z);
    return z.crossProduct(x).dotProduct(y) >= 0.0;
}

Vstr::ErrorStatus ZeFTPath::getAlignedMatrix(double t0, double t1, QvGeMatrix3d& m) const {
    int seg0 = 0, seg1 = 0;
    double local0 = 0.0, local1 = 0.0;
    if (Vstr::ErrorStatus es = splitParam(t0, seg0, local0); es != Vstr::eOk)
        return es;
    if (Vstr::ErrorStatus es = splitParam(t1, seg1, local1); es != Vstr::eOk)
        return es;
    return getAlignedMatrix(static_cast<unsigned>(seg0), local0, static_cast<unsigned>(seg1),
                            local1, m);
}

Vstr::ErrorStatus ZeFTPath::getAlignedMatrix(unsigned seg0, double local0, unsigned seg1,
                                             double local1, QvGeMatrix3d& m) const {
    if (isSpiral()) {
        m = spiralMotion(local1 - local0);
        return Vstr::eOk;
    }
    m = QvGeMatrix3d::kIdentity;
    const bool swapped = seg1 < seg0 || (seg1 == seg0 && local1 < local0);
    if (swapped) {
        std::swap(seg0, seg1);
        std::swap(local0, local1);
    }
    // Travel along segment i from local b to local e.
    auto travel = [this, &m](unsigned i, double b, double e) {
        if (b == e)
            return;
        const Vertex& v = m_vertices[static_cast<int>(i)];
        QvGePoint3d centre;
        if (segType(i) == QvDbPolyline::kArc && getArcCenterAt(i, centre) == Vstr::eOk)
            m = rotation(4.0 * std::atan(v.bulge) * (e - b), v.normal, centre) * m;
        else
            m = QvGeMatrix3d::translation((m_vertices[static_cast<int>(i) + 1].point - v.point) *
                                          (e - b)) *
                m;
    };
    travel(seg0, local0, seg0 == seg1 ? local1 : 1.0);
    for (unsigned i = seg0 + 1; i <= seg1; ++i) {
        QvGeVector3d u, w;
        if (getFirstDeriv(static_cast<int>(i) - 1, 1.0, u) == Vstr::eOk &&
            getFirstDeriv(static_cast<int>(i), 0.0, w) == Vstr::eOk &&
            !u.isCodirectionalTo(w, tolerance())) {
            QvGeVector3d axis = u.crossProduct(w);
            if (isZero(axis)) {
                const Vertex& here = m_vertices[static_cast<int>(i)];
                const Vertex& before = m_vertices[static_cast<int>(i) - 1];
                if (here.bulge != 0.0 && !isZero(here.normal))
                    axis = here.normal;
                else if (before.bulge != 0.0 && !isZero(before.normal))
                    axis = before.normal;
                else
                    axis = w.perpVector();
            }
            m = rotation(u.angleTo(w, axis), axis, m_vertices[static_cast<int>(i)].point) * m;
        }
        travel(i, 0.0, i == seg1 ? local1 : 1.0);
    }
    if (swapped)
        m.invert();
    return Vstr::eOk;
}

int ZeFTPath::getApproxCount(int perTurn) const {
    if (perTurn <= 3 || count() < 2)
        return 0;
    if (isSpiral()) {
        const double theta = m_vertices[0].bulge;
        double step = 2.0 * kPi / perTurn;
        if (theta < 0.0)
            step = -step;
        if (std::fabs(theta) - std::fabs(step) < 0.001)
            step = theta / 2.0;
        const double f = std::trunc(theta / step);
        int result = static_cast<int>(f) + 1;
        if (std::fabs(theta - step * f) > 0.001)
            ++result;
        return result;
    }
    int result = count();
    for (int i = 0; i + 1 < count(); ++i) {
        if (segType(static_cast<unsigned>(i)) != QvDbPolyline::kArc)
            continue;
        const double theta = 4.0 * std::atan(m_vertices[i].bulge);
        const int q = static_cast<int>(std::floor(std::fabs(perTurn * theta) / (2.0 * kPi)));
        result += std::max(q - 1, 1);
    }
    return result;
}

Vstr::ErrorStatus ZeFTPath::getSampleTransforms(int perTurn, QvArray<QvGeMatrix3d>& out) const {
    if (perTurn < 4)
        return Vstr::eInvalidInput;
    if (count() < 2)
        return Vstr::eGeneralModelingFailure;
    QvArray<QvGeMatrix3d> result;
    if (isSpiral()) {
        const double theta = m_vertices[0].bulge;
        double step = 2.0 * kPi / perTurn;
        if (theta < 0.0)
            step = -step;
        if (std::fabs(theta) - std::fabs(step) < 0.001)
            step = theta / 2.0;
        const QvGeMatrix3d g = spiralMotion(step / theta);
        int c = static_cast<int>(std::trunc(theta / step));
        const double rest = theta - step * c;
        if (std::fabs(rest) > 0.001)
            ++c;
        for (int j = 0; j < c - 1; ++j) result.append(g);
        result.append(std::fabs(rest) > 0.001 ? spiralMotion(rest / theta) : g);
        out = result;
        return Vstr::eOk;
    }
    const int n = count();
    for (int r = 0; r <= n - 2; ++r) {
        const unsigned nextSeg =
            r == n - 2 ? static_cast<unsigned>(r) : static_cast<unsigned>(r + 1);
        const double nextLocal = r == n - 2 ? 1.0 : 0.0;
        const QvDbPolyline::SegType type = segType(static_cast<unsigned>(r));
        if (type == QvDbPolyline::kArc) {
            const Vertex& v = m_vertices[r];
            const double theta = 4.0 * std::atan(v.bulge);
            const int q =
                std::max(static_cast<int>(std::floor(std::fabs(perTurn * theta) / (2.0 * kPi))), 2);
            QvGePoint3d centre;
            if (getArcCenterAt(static_cast<unsigned>(r), centre) != Vstr::eOk)
                return Vstr::eGeneralModelingFailure;
            const QvGeMatrix3d step = rotation(theta / q, v.normal, centre);
            for (int j = 0; j < q; ++j) result.append(step);
            QvGeMatrix3d turn;
            (void)getAlignedMatrix(static_cast<unsigned>(r), 1.0, nextSeg, nextLocal, turn);
            result.last() = turn * result.last();
        } else if (type == QvDbPolyline::kLine) {
            QvGeMatrix3d along;
            (void)getAlignedMatrix(static_cast<unsigned>(r), 0.0, nextSeg, nextLocal, along);
            result.append(along);
        } else {
            return Vstr::eGeneralModelingFailure;
        }
    }
    out = result;
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::reverse(QvGeMatrix3d& m) {
    const int n = count();
    if (n < 2)
        return Vstr::eGeneralModelingFailure;
    if (Vstr::ErrorStatus es = getAlignedMatrix(static_cast<double>(numVerts() - 1), 0.0, m);
        es != Vstr::eOk)
        return es;
    QvGeVector3d t;
    if (Vstr::ErrorStatus es = getFirstDeriv(0, 0.0, t); es != Vstr::eOk)
        return es;
    m = QvGeMatrix3d::mirroring(QvGePlane(m_vertices[0].point, t)) * m;
    (void)transformBy(m);
    if (!isSpiral()) {
        m_vertices.reverse();
        for (int p = 1; p <= n - 1; ++p) {
            m_vertices[p - 1].bulge = m_vertices[p].bulge;
            m_vertices[p - 1].normal = m_vertices[p].normal;
        }
        m_vertices.last().bulge = 0.0;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeFTPath::reverse() {
    QvGeMatrix3d m;
    return reverse(m);
}
