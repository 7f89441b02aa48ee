#pragma once
// Shared by the host's simple entities: filing, plane mappings, spans for
// intersections, command-line listing.

#include <qvhost/dbents.h>
#include <qvhost/dxffiler.h>
#include <qvhost/gi.h>
#include <qvhost/qvut.h>

#include <string>
#include <vector>

namespace qvent {

constexpr Qv::UInt16 kClassVersion = 1;

// DWG filing: the class version after the base's fields; 301 when it is newer than current.
Vstr::ErrorStatus readVersion(QvDbDwgFiler* filer, Qv::UInt16 current = kClassVersion);

// Angles.
double wrapAngle(double angle);  // into [0, 2 pi)
inline double toDegrees(double radians) {
    return radians * 180.0 / QvGe::kPi;
}
inline double toRadians(double degrees) {
    return degrees * QvGe::kPi / 180.0;
}

// The entity coordinate system of a normal (arbitrary-axis rule).
QvGeMatrix3d ecsToWorld(const QvGeVector3d& normal);
QvGeMatrix3d worldToEcs(const QvGeVector3d& normal);
void ecsAxes(const QvGeVector3d& normal, QvGeVector3d& xAxis, QvGeVector3d& yAxis);

// A tolerance for points computed near p (relative to the size of the coordinates).
double pointTol(const QvGePoint3d& p);
bool isUnitNormal(const QvGeVector3d& v);

// What a transform does to a plane: the image's normal (on the side of the transformed
// normal), the scale of lengths in the plane, the scale along the normal, and whether the
// plane's orientation flipped. similar is false when the transform is not a similarity in the
// plane (then only the normal is meaningful).
struct PlaneMap {
    QvGeVector3d normal;
    double scale = 1.0;
    double normalScale = 1.0;
    bool mirrored = false;
    bool similar = true;
    bool degenerate = false;  // the plane collapses onto a line or a point
};
PlaneMap mapPlane(const QvGeMatrix3d& transform, const QvGeVector3d& normal);

// DXF reading over the host's DXF filer.
class DxfReader {
  public:
    explicit DxfReader(QvDbDxfFiler* filer);
    Vstr::ErrorStatus status() const { return m_status; }
    // Takes the AcDbEntity groups when the filer stands at them (layer, linetype, colour, line
    // weight, linetype scale, visibility); nothing otherwise.
    Vstr::ErrorStatus entityCommon(QvDbEntity* entity);
    // The subclass marker must come next: 50 ("expected group code 100") otherwise.
    Vstr::ErrorStatus subclass(const wchar_t* name);
    // The next group of the current subclass; false at the next subclass marker, at extended
    // data or at the end of the object (nothing consumed then).
    bool next(QvDxfGroup& group);
    // 48 with "Missing DXF group code: %d".
    Vstr::ErrorStatus missing(int code);
    // 50 with "expected group code %d".
    Vstr::ErrorStatus expected(int code);
    QvDbDxfFiler* filer() const { return m_filer; }

  private:
    QvDbDxfFiler* m_filer;
    QvDbDxfMemoryFiler* m_memory;
    Vstr::ErrorStatus m_status = Vstr::eOk;
};

QvGePoint3d groupPoint(const QvDxfGroup& g);
QvGeVector3d groupVector(const QvDxfGroup& g);

// The name of a symbol table record ("" when it cannot be read).
std::wstring recordName(QvDbObjectId id);
// A record of the table by name, in database (null: the working one); null when absent.
QvDbObjectId recordByName(QvDbObjectId (QvDbDatabase::*table)() const, QvDbDatabase* database,
                          const std::wstring& name);

// Spans of entities for intersections: segments, arcs (counter-clockwise from start through
// sweep about normal, angles from xAxis) and points.
struct Span {
    enum Kind { kSegment, kArc, kPoint } kind = kSegment;
    QvGePoint3d a, b;  // segment ends; a for a point
    QvGePoint3d center;
    QvGeVector3d normal{0.0, 0.0, 1.0};
    QvGeVector3d xAxis{1.0, 0.0, 0.0};
    double radius = 0.0;
    double start = 0.0;
    double sweep = QvGe::k2Pi;
    bool extendStart = false;
    bool extendEnd = false;
};
// False for entities without spans. extend: lines become infinite, arcs full circles, open
// polylines extend their end segments.
bool spansOf(const QvDbEntity* entity, bool extend, std::vector<Span>& spans);
// The common points, each once, appended to points.
void intersectSpans(const std::vector<Span>& first, const std::vector<Span>& second,
                    QvGePoint3dArray& points);
// intersectWith for the simple entities: 20 for a null entity.
Vstr::ErrorStatus intersectEntities(const QvDbEntity* self, const QvDbEntity* other,
                                    QvDb::Intersect type, QvGePoint3dArray& points);

// intersectWith along a projection plane's normal: both entities seen in the plane, the points
// answered on this entity. 20 for a null entity, eNotImplementedYet for entities without spans.
Vstr::ErrorStatus intersectEntitiesProjected(const QvDbEntity* self, const QvDbEntity* other,
                                             QvDb::Intersect type, const QvGePlane& plane,
                                             QvGePoint3dArray& points);

// Points on spans closest to a point, or the foot from a point.
QvGePoint3d closestOnArc(const Span& arc, const QvGePoint3d& p);

// Command-line listing.
std::wstring distanceText(double value);
std::wstring angleText(double radians);
void listPoint(const wchar_t* label, const QvGePoint3d& point);
void listValue(const wchar_t* label, double value);
void listAngle(const wchar_t* label, double radians);
void listText(const wchar_t* label, const std::wstring& text);

// Osnap results.
inline void addSnap(QvGePoint3dArray& points, const QvGePoint3d& p) {
    points.append(p);
}

}  // namespace qvent
