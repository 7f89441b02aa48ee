#include "sharedmodel/polygonview.h"

#include <cmath>

#include "countbound.h"
#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"
#include "sharedmodel/projseg.h"

namespace ZeftGe {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 2.0 * kPi;

// Into (-pi, pi].
double NormalizeAngle(double a) {
    const double m = Epsilon::Math();
    if (a <= m - kPi) {
        a += std::floor((kPi - a) / k2Pi) * k2Pi;
    } else if (a > m + kPi) {
        a -= std::ceil((a - kPi) / k2Pi) * k2Pi;
    }
    return a;
}

QvGeMatrix3d RowsMatrix(const double (&rows)[3][3]) {
    QvGeMatrix3d m;
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c) {
            m(r, c) = rows[r][c];
        }
    }
    return m;
}

}  // namespace

// ---- ProjectionView ----

void ProjectionView::Normalize() {
    m_horizontal = NormalizeAngle(m_horizontal);
    m_vertical = NormalizeAngle(m_vertical);
    m_twist = NormalizeAngle(m_twist);
    const double t = g_eps.Angle();
    if (std::fabs(m_vertical + kPi / 2) < t) {
        m_type = eViewBottom;
        m_horizontal = -kPi / 2;
    } else if (std::fabs(m_vertical - kPi / 2) < t) {
        m_type = eViewTop;
        m_horizontal = -kPi / 2;
    } else if (std::fabs(m_vertical) < t) {
        if (std::fabs(m_horizontal + kPi / 2) < t) {
            m_type = eViewFront;
        } else if (std::fabs(m_horizontal - kPi / 2) < t) {
            m_type = eViewBack;
        } else if (std::fabs(m_horizontal - kPi) < t || std::fabs(m_horizontal + kPi) < t) {
            m_type = eViewRight;
        } else if (std::fabs(m_horizontal) < t) {
            m_type = eViewLeft;
        }
    }
}

void ProjectionView::Set(EViewType type, double twist) {
    m_type = type;
    m_twist = twist;
    switch (type) {
        case eViewFront:
            m_horizontal = -kPi / 2;
            m_vertical = 0.0;
            break;
        case eViewBack:
            m_horizontal = kPi / 2;
            m_vertical = 0.0;
            break;
        case eViewTop:
            m_horizontal = 0.0;
            m_vertical = kPi / 2;
            break;
        case eViewBottom:
            m_horizontal = 0.0;
            m_vertical = -kPi / 2;
            break;
        case eViewRight:
            m_horizontal = kPi;
            m_vertical = 0.0;
            break;
        default:
            m_horizontal = 0.0;
            m_vertical = 0.0;
            break;
    }
    Normalize();
}

void ProjectionView::Set(double horizontal, double vertical, double twist) {
    m_type = eViewGeneral;
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_twist = twist;
    Normalize();
}

void ProjectionView::Set(const QvGeVector3d& d, double twist) {
    m_type = eViewGeneral;
    QvGeVector3d v(-d.x, -d.y, 0.0);
    if (v.length() > g_eps.Length()) {
        v = v.normal();
        m_horizontal = v.angleTo(QvGeVector3d::kXAxis);
        if (v.y < 0.0) {
            m_horizontal = -m_horizontal;
        }
        m_vertical = v.angleTo(-d);
        if (d.z > 0.0) {
            m_vertical = -m_vertical;
        }
    } else {
        m_horizontal = 0.0;
        m_vertical = d.z < 0.0 ? kPi / 2 : -kPi / 2;
    }
    m_twist = twist;
    Normalize();
}

void ProjectionView::Set(const QvGeVector3d& d, EPlane plane) {
    Set(d, 0.0);
    if (plane == eNoPlane) {
        return;
    }
    QvGeVector3d y = QvGeVector3d::kYAxis;
    y.rotateBy(m_horizontal, QvGeVector3d::kZAxis);
    const QvGeVector3d reference = plane == ePlaneX ? QvGeVector3d::kXAxis : QvGeVector3d::kYAxis;
    const QvGeVector3d unitD = d.normal();
    QvGeVector3d line = reference.crossProduct(unitD);
    if (line.isZeroLength(g_eps.GetTol())) {
        line = plane == ePlaneX ? QvGeVector3d::kYAxis : QvGeVector3d::kXAxis;
    } else if (line.crossProduct(unitD).angleTo(reference) > kPi / 2) {
        line = -line;
    }
    m_twist = NormalizeAngle(line.angleTo(y, unitD));
}

void ProjectionView::SetAngTwist(double twist) {
    m_twist = twist;
    Normalize();
}

QvGeVector3d ProjectionView::GetDir() const {
    switch (m_type) {
        case eViewFront:
            return {0, 1, 0};
        case eViewBack:
            return {0, -1, 0};
        case eViewTop:
            return {0, 0, -1};
        case eViewBottom:
            return {0, 0, 1};
        case eViewRight:
            return {1, 0, 0};
        case eViewLeft:
            return {-1, 0, 0};
        default:
            break;
    }
    QvGeVector3d dir(0, 0, -1);
    dir.rotateBy(kPi / 2 - m_vertical, QvGeVector3d::kYAxis);
    dir.rotateBy(m_horizontal, QvGeVector3d::kZAxis);
    return dir;
}

void ProjectionView::TransformBy(const QvGeMatrix3d& matrix) {
    const double t = g_eps.Angle();
    const QvGeVector3d x = matrix * QvGeVector3d::kXAxis;
    const QvGeVector3d z = matrix * QvGeVector3d::kZAxis;
    const double ax = GetSignedAngle(x, QvGeVector3d::kXAxis);
    const double az = GetSignedAngle(z, QvGeVector3d::kZAxis);
    if ((m_type == eViewTop || m_type == eViewBottom) &&
        (std::fabs(az) < t || std::fabs(az - kPi) < t)) {
        if (std::fabs(az - kPi) < t) {
            // The angles turn with the type, or Normalize would take the flip back.
            m_type = m_type == eViewTop ? eViewBottom : eViewTop;
            m_vertical = -m_vertical;
        }
        if (std::fabs(ax) > t) {
            m_twist -= ax;
        }
        Normalize();
        return;
    }
    Set(matrix * GetDir(), m_twist);
}

QvGeMatrix3d ProjectionView::GetTransMat3dTo2d() const {
    switch (m_type) {
        case eViewTop:
            return QvGeMatrix3d::kIdentity;
        case eViewBottom:
            return RowsMatrix({{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        case eViewBack:
            return RowsMatrix({{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
        case eViewRight:
            return RowsMatrix({{0, -1, 0}, {0, 0, 1}, {1, 0, 0}});
        case eViewLeft:
            return RowsMatrix({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
        default:
            return RowsMatrix({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    }
}

QvGeMatrix3d ProjectionView::GetTransMat2dTo3d() const {
    return GetTransMat3dTo2d().inverse();
}

Vstr::ErrorStatus ProjectionView::dwgOutFields(QvDbDwgFiler* filer) const {
    filer->writeInt16(m_nLastVersion);
    filer->writeInt32(static_cast<Qv::Int32>(m_type));
    filer->writeDouble(m_horizontal);
    filer->writeDouble(m_vertical);
    return filer->filerStatus();
}

Vstr::ErrorStatus ProjectionView::dwgInFields(QvDbDwgFiler* filer) {
    Qv::Int16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readInt16(&version); es != Vstr::eOk) {
        return es;
    }
    if (version > m_nLastVersion) {
        return Vstr::eMakeMeProxy;
    }
    Qv::Int32 type = 0;
    double horizontal = 0.0;
    double vertical = 0.0;
    filer->readInt32(&type);
    filer->readDouble(&horizontal);
    filer->readDouble(&vertical);
    if (const Vstr::ErrorStatus es = filer->filerStatus(); es != Vstr::eOk) {
        return es;
    }
    m_type = static_cast<EViewType>(type);
    m_horizontal = horizontal;
    m_vertical = vertical;
    return Vstr::eOk;
}

Vstr::ErrorStatus ProjectionView::dxfInFields(QvDbDxfFiler* /*filer*/) {
    return Vstr::eOk;
}

Vstr::ErrorStatus ProjectionView::dxfOutFields(QvDbDxfFiler* /*filer*/) const {
    return Vstr::eOk;
}

// ---- ProjectionPolyline ----

ProjectionPolyline::ProjectionPolyline(const QvArray<QvGePoint2d>* points,
                                       const QvArray<double>* bulges, short flags,
                                       const Color& colour)
    : Polyline(points, bulges != nullptr && !bulges->isEmpty() ? bulges : nullptr),
      m_flags(flags),
      m_color(colour) {}

ProjectionPolyline::ProjectionPolyline(const Segment& segment, short flags, const Color& colour)
    : Polyline(segment), m_flags(flags), m_color(colour) {}

int ProjectionPolyline::GetPriority() const {
    return SegmentFlagsPriority(m_flags);
}

bool ProjectionPolyline::CheckInclusion(
    const Polygon& polygon, std::vector<std::unique_ptr<ProjectionPolyline>>* inside,
    std::vector<std::unique_ptr<ProjectionPolyline>>* outside) const {
    std::vector<Segment> in;
    std::vector<Segment> out;
    for (int i = 0; i + 1 < GetPointsNum(); ++i) {
        Segment segment;
        if (GetSegment(i, segment)) {
            (void)polygon.IsSegmentInside(segment, in, out);
        }
    }
    if (in.empty()) {
        return false;
    }
    const auto hand = [this](const std::vector<Segment>& parts,
                             std::vector<std::unique_ptr<ProjectionPolyline>>* target) {
        if (target == nullptr) {
            return;
        }
        for (const Segment& part : parts) {
            auto single = std::make_unique<ProjectionPolyline>(part, m_flags, m_color);
            single->m_curveKey = m_curveKey;
            target->push_back(std::move(single));
        }
    };
    hand(in, inside);
    hand(out, outside);
    return true;
}

Vstr::ErrorStatus ProjectionPolyline::dwgOutFields(QvDbDwgFiler* filer) const {
    if (const Vstr::ErrorStatus es = Polyline::dwgOutFields(filer); es != Vstr::eOk) {
        return es;
    }
    filer->writeInt16(m_nLastVersion);
    filer->writeInt16(m_flags);
    filer->writeUInt32(static_cast<Qv::UInt32>(m_color.First()));
    filer->writeUInt32(static_cast<Qv::UInt32>(m_color.Second()));
    filer->writeInt32(static_cast<Qv::Int32>(m_curveKey));
    filer->writeBool(m_onArc);
    return filer->filerStatus();
}

Vstr::ErrorStatus ProjectionPolyline::dwgInFields(QvDbDwgFiler* filer) {
    if (const Vstr::ErrorStatus es = Polyline::dwgInFields(filer); es != Vstr::eOk) {
        return es;
    }
    Qv::Int16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readInt16(&version); es != Vstr::eOk) {
        return es;
    }
    if (version > m_nLastVersion) {
        return Vstr::eMakeMeProxy;
    }
    Qv::Int16 flags = 0;
    if (const Vstr::ErrorStatus es = filer->readInt16(&flags); es != Vstr::eOk) {
        return es;
    }
    Color colour;
    if (version < 4) {
        Qv::Int16 c = 0;
        if (const Vstr::ErrorStatus es = filer->readInt16(&c); es != Vstr::eOk) {
            return es;
        }
        colour = Color(static_cast<Qv::UInt16>(c));
    } else {
        Qv::UInt32 first = 0;
        Qv::UInt32 second = 0;
        filer->readUInt32(&first);
        if (const Vstr::ErrorStatus es = filer->readUInt32(&second); es != Vstr::eOk) {
            return es;
        }
        colour = Color(first, second);
    }
    if (version >= 2 && version <= 5) {
        // A list these versions carried and nothing uses any more.
        Qv::Int32 count = 0;
        if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, 4); es != Vstr::eOk) {
            return es;
        }
        for (Qv::Int32 i = 0; i < count; ++i) {
            Qv::Int32 dropped = 0;
            if (const Vstr::ErrorStatus es = filer->readInt32(&dropped); es != Vstr::eOk) {
                return es;
            }
        }
    }
    Qv::Int32 key = static_cast<Qv::Int32>(m_curveKey);
    if (version > 2) {
        if (const Vstr::ErrorStatus es = filer->readInt32(&key); es != Vstr::eOk) {
            return es;
        }
    }
    bool onArc = m_onArc;
    if (version > 4) {
        if (const Vstr::ErrorStatus es = filer->readBool(&onArc); es != Vstr::eOk) {
            return es;
        }
    }
    m_flags = flags;
    m_color = colour;
    m_curveKey = key;
    m_onArc = onArc;
    return filer->filerStatus();
}

}  // namespace ZeftGe
