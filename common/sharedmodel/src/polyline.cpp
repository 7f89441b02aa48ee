#include "sharedmodel/polyline.h"

#include <qvhost/gevec3d.h>

#include <cmath>

#include "countbound.h"
#include "geomcore.h"
#include "sharedmodel/geeps.h"

namespace ZeftGe {

namespace {

constexpr int kGrow = 8;

template <class T>
void fitTo(QvArray<T>& list, int n) {
    if (list.length() > n) {
        list.setLogicalLength(n);
        return;
    }
    while (list.length() < n) list.append(T());
}

template <class T>
T entryOr0(const QvArray<T>& list, int i) {
    return i >= 0 && i < list.length() ? list[i] : T();
}

// Removes entry i when the list reaches it.
template <class T>
void removeIfPresent(QvArray<T>& list, int i) {
    if (i >= 0 && i < list.length())
        list.removeAt(i);
}

template <class T>
void removeRange(QvArray<T>& list, int from, int to) {
    if (from >= list.length())
        return;
    to = std::min(to, list.length());
    if (to > from)
        list.removeSubArray(from, to - 1);
}

}  // namespace

Polyline::Polyline() : m_points(0, kGrow), m_bulges(0, kGrow), m_attrs(0, kGrow) {}

Polyline::Polyline(const Polyline& other)
    : ZeftISerialization(other),
      m_points(other.m_points),
      m_bulges(other.m_bulges),
      m_attrs(other.m_attrs) {}

Polyline& Polyline::operator=(const Polyline& other) {
    if (this != &other) {
        m_points = other.m_points;
        m_bulges = other.m_bulges;
        m_attrs = other.m_attrs;
    }
    return *this;
}

Polyline::Polyline(const QvArray<QvGePoint2d>& points) : Polyline() {
    m_points = points;
}

Polyline::Polyline(const QvArray<QvGePoint2d>& points, const QvArray<double>& bulges) : Polyline() {
    m_points = points;
    m_bulges = bulges;
}

Polyline::Polyline(const QvArray<QvGePoint2d>* points, const QvArray<double>* bulges) : Polyline() {
    if (points != nullptr)
        m_points = *points;
    if (bulges != nullptr)
        m_bulges = *bulges;
}

Polyline::Polyline(const Segment& segment) : Polyline() {
    AddSegment(segment);
}

Polyline::~Polyline() = default;

QvArray<double>& Polyline::Bulges(bool fit) {
    if (fit)
        fitTo(m_bulges, m_points.length());
    return m_bulges;
}

const QvArray<double>& Polyline::Bulges(bool fit) const {
    if (fit)
        fitTo(m_bulges, m_points.length());
    return m_bulges;
}

bool Polyline::GetSegment(int i, QvGePoint2d& start, QvGePoint2d& end, double& bulge) const {
    const int n = m_points.length();
    if (i < 0 || i >= n)
        return false;
    start = m_points[i];
    end = m_points[(i + 1) % n];
    bulge = entryOr0(m_bulges, i);
    return true;
}

bool Polyline::GetSegment(int i, Segment& segment) const {
    double bulge = 0.0;
    if (!GetSegment(i, segment.PtBeg(), segment.PtEnd(), bulge))
        return false;
    segment.SetBulge(bulge);
    segment.SetAttr(entryOr0(m_attrs, i));
    return true;
}

bool Polyline::IsPolygon() const {
    return m_points.length() > 1 && m_points.first().distanceTo(m_points.last()) < g_eps.Length();
}

bool Polyline::GetGeomExtents(QvDbExtents& ext) const {
    if (m_points.isEmpty())
        return false;
    ext.reset();
    for (const QvGePoint2d& p : m_points) ext.addPoint(QvGePoint3d(p.x, p.y, 0.0));
    return true;
}

bool Polyline::IsOverlappedBy(const Polyline& other) const {
    const int count = GetSegNum();
    if (count == 0)
        return false;
    Segment first;
    if (!GetSegment(0, first))
        return false;
    const int otherCount = other.GetSegNum();
    int j = 0;
    Segment carrier;
    for (; j < otherCount; ++j) {
        if (other.GetSegment(j, carrier) && first.IsOverlappedBy(carrier))
            break;
    }
    if (j == otherCount)
        return false;
    const int step = first.IsCodirectionalTo(carrier) ? 1 : -1;
    for (int k = 1; k < count; ++k) {
        Segment piece;
        if (!GetSegment(k, piece))
            return false;
        if (piece.IsOverlappedBy(carrier))
            continue;
        j += step;
        if (j < 0 || j >= otherCount || !other.GetSegment(j, carrier) ||
            !piece.IsOverlappedBy(carrier))
            return false;
    }
    return true;
}

bool Polyline::SetSegment(int i, const Segment& segment) {
    if (i < 0 || i >= m_points.length() - 1)
        return false;
    m_points[i] = segment.PtBeg();
    m_points[i + 1] = segment.PtEnd();
    if (segment.Bulge() != 0.0) {
        if (m_bulges.length() < i + 1)
            fitTo(m_bulges, i + 1);
        m_bulges[i] = segment.Bulge();
    } else if (i < m_bulges.length()) {
        m_bulges[i] = 0.0;
    }
    if (segment.Attr() != 0) {
        if (m_attrs.length() < i + 1)
            fitTo(m_attrs, i + 1);
        m_attrs[i] = segment.Attr();
    } else if (i < m_attrs.length()) {
        m_attrs[i] = 0;
    }
    return true;
}

void Polyline::AddSegment(const Segment& segment) {
    m_points.append(QvGePoint2d::kOrigin);
    if (m_points.length() == 1)
        m_points.append(QvGePoint2d::kOrigin);
    (void)SetSegment(m_points.length() - 2, segment);
}

void Polyline::AppendPoint(const QvGePoint2d& point) {
    m_points.append(point);
}

void Polyline::AppendPolyline(const Polyline& other) {
    const int n = m_points.length();
    if (!other.m_bulges.isEmpty()) {
        fitTo(m_bulges, n);
        if (n > 0)
            m_bulges[n - 1] = 0.0;
        for (double b : other.m_bulges) m_bulges.append(b);
    }
    if (!other.m_attrs.isEmpty()) {
        fitTo(m_attrs, n);
        if (n > 0)
            m_attrs[n - 1] = 0;
        for (int a : other.m_attrs) m_attrs.append(a);
    }
    for (const QvGePoint2d& p : other.m_points) m_points.append(p);
}

void Polyline::SplitSegment(int i, const QvGePoint2d& p) {
    const int n = m_points.length();
    if (i < 0 || i >= n - 1)
        return;
    const QvGePoint2d start = m_points[i];
    const QvGePoint2d end = m_points[i + 1];
    m_points.insertAt(i + 1, p);
    if (m_attrs.length() > i)
        m_attrs.insertAt(i + 1, 0);
    if (m_bulges.length() <= i)
        return;
    // The later bulges keep their segments; an arc becomes two arcs of the same circle.
    const double bulge = m_bulges[i];
    double first = 0.0;
    double second = 0.0;
    if (bulge != 0.0) {
        const QvGePoint2d m((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
        const QvGeVector2d d = end - start;
        const QvGeVector2d w(-d.y / 2.0, d.x / 2.0);
        const QvGePoint2d centre = m + w * ((1.0 - bulge * bulge) / (2.0 * bulge));
        const double total = 4.0 * std::atan(bulge);
        double part = ZeftGeCore::signedAngle(start - centre, p - centre);
        if (bulge > 0.0 && part < 0.0)
            part += 2.0 * ZeftGeCore::kPi;
        if (bulge < 0.0 && part > 0.0)
            part -= 2.0 * ZeftGeCore::kPi;
        first = std::tan(part / 4.0);
        second = std::tan((total - part) / 4.0);
    }
    m_bulges[i] = first;
    m_bulges.insertAt(i + 1, second);
}

void Polyline::Cut(int i) {
    const int n = m_points.length();
    if (n == 0 || i < 0)
        return;
    i %= n;
    m_points.removeAt(i);
    removeIfPresent(m_bulges, i);
    removeIfPresent(m_attrs, i);
}

void Polyline::Cut(int from, int to) {
    const int n = m_points.length();
    if (from >= to || to <= 0 || from >= n)
        return;
    from = std::max(from, 0);
    to = std::min(to, n);
    m_points.removeSubArray(from, to - 1);
    removeRange(m_bulges, from, to);
    removeRange(m_attrs, from, to);
}

void Polyline::Clear() {
    m_points.removeAll();
    m_bulges.removeAll();
    m_attrs.removeAll();
}

Polyline Polyline::GetSubPolyline(int from, int to) const {
    Polyline sub(*this);
    if (to < sub.GetPointsNum())
        sub.Cut(to, sub.GetPointsNum());
    if (from > 0)
        sub.Cut(0, from);
    return sub;
}

void Polyline::Reverse(bool attributesPerSegment) {
    const int n = m_points.length();
    m_points.reverse();
    if (n == 0)
        return;
    if (!m_bulges.isEmpty()) {
        QvArray<double> reversed(n, kGrow);
        for (int i = 0; i < n; ++i) {
            const int old = ((2 * n - i - 2) % n + n) % n;
            reversed.append(-entryOr0(m_bulges, old));
        }
        m_bulges = reversed;
    }
    if (!m_attrs.isEmpty()) {
        fitTo(m_attrs, n);
        m_attrs.reverse();
        if (attributesPerSegment && n > 1) {
            const int firstAttr = m_attrs[0];
            m_attrs.removeAt(0);
            m_attrs.append(firstAttr);
        }
    }
}

void Polyline::Normalize(double tol) {
    if (tol < 0.0)
        tol = g_eps.Length();
    const double straight = ZeftGeCore::dotProdEps(0.03, true);
    int i = 0;
    while (i < m_points.length()) {
        const int n = m_points.length();
        if (m_points[i].distanceTo(m_points[(i + 1) % n]) < tol) {
            if (i == n - 1) {
                m_points.removeAt(i);
            } else {
                m_points.removeAt(i + 1);
            }
            removeIfPresent(m_bulges, i);
            removeIfPresent(m_attrs, i);
        } else {
            ++i;
        }
    }
    i = 0;
    while (m_points.length() >= 3 && i < m_points.length()) {
        const int n = m_points.length();
        const QvGePoint2d a = m_points[i];
        const QvGePoint2d b = m_points[(i + 1) % n];
        const QvGePoint2d c = m_points[(i + 2) % n];
        const QvGeVector2d u = b - a;
        const QvGeVector2d v = c - b;
        if (u.length() == 0.0 || v.length() == 0.0) {
            ++i;
            continue;
        }
        const double d = u.normal().dotProduct(v.normal());
        if (std::fabs(1.0 - d) < straight || std::fabs(d + 1.0) < straight)
            Cut((i + 1) % n);
        else
            ++i;
    }
}

void Polyline::TransformBy(const QvGeMatrix3d& matrix) {
    for (QvGePoint2d& p : m_points) ZeftGeCore::transformPoint2d(p, matrix);
    if (m_bulges.isEmpty())
        return;
    QvGeVector3d x(1.0, 0.0, 0.0);
    QvGeVector3d y(0.0, 1.0, 0.0);
    x.transformBy(matrix);
    y.transformBy(matrix);
    if (x.crossProduct(y).z < 0.0) {
        for (double& b : m_bulges) b = -b;
    }
}

void Polyline::Scale(double factor) {
    for (QvGePoint2d& p : m_points) p *= factor;
}

Vstr::ErrorStatus Polyline::dwgOutFields(QvDbDwgFiler* filer) const {
    filer->writeInt16(m_nLastVersion);
    filer->writeInt32(m_points.length());
    for (const QvGePoint2d& p : m_points) filer->writePoint2d(p);
    filer->writeInt32(m_bulges.length());
    for (double b : m_bulges) filer->writeDouble(b);
    filer->writeInt32(m_attrs.length());
    for (int a : m_attrs) filer->writeInt32(a);
    return filer->filerStatus();
}

Vstr::ErrorStatus Polyline::dwgInFields(QvDbDwgFiler* filer) {
    Qv::Int16 version = 0;
    if (Vstr::ErrorStatus es = filer->readInt16(&version); es != Vstr::eOk)
        return es;
    if (version > m_nLastVersion)
        return Vstr::eMakeMeProxy;
    Qv::Int32 count = 0;
    if (Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, 16); es != Vstr::eOk)
        return es;
    QvArray<QvGePoint2d> points(count, kGrow);
    for (int i = 0; i < count; ++i) {
        QvGePoint2d p;
        if (Vstr::ErrorStatus es = filer->readPoint2d(&p); es != Vstr::eOk)
            return es;
        points.append(p);
    }
    if (Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, 8); es != Vstr::eOk)
        return es;
    QvArray<double> bulges(count, kGrow);
    for (int i = 0; i < count; ++i) {
        double b = 0.0;
        if (Vstr::ErrorStatus es = filer->readDouble(&b); es != Vstr::eOk)
            return es;
        bulges.append(b);
    }
    QvArray<int> attrs(0, kGrow);
    if (version >= 2) {
        if (Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, 4); es != Vstr::eOk)
            return es;
        for (int i = 0; i < count; ++i) {
            Qv::Int32 a = 0;
            if (Vstr::ErrorStatus es = filer->readInt32(&a); es != Vstr::eOk)
                return es;
            attrs.append(a);
        }
    }
    m_points = points;
    m_bulges = bulges;
    m_attrs = attrs;
    return filer->filerStatus();
}

Vstr::ErrorStatus Polyline::dxfInFields(QvDbDxfFiler* /*filer*/) {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus Polyline::dxfOutFields(QvDbDxfFiler* /*filer*/) const {
    return Vstr::eNotImplementedYet;
}

}  // namespace ZeftGe
