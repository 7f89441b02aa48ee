#pragma once
// Two values of the projection interface. ProjectionView: the direction a view is projected
// from, as a view type for the six axis views or two angles (horizontal, vertical) for a general
// direction, plus a twist about the viewing direction; all angles kept in (-pi, pi].
// ProjectionPolyline: one projected 2D polyline with the flags, colour pair and curve key of the
// edges it came from.

#include <qvhost/dbfiler.h>
#include <qvhost/dxffiler.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gevec3d.h>

#include <memory>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/polyline.h"
#include "sharedmodel/projsegcolor.h"
#include "sharedmodel/segment.h"

namespace ZeftGe {

// 0 (0,1,0), 1 (0,-1,0), 2 top view (0,0,-1), 3 (0,0,1), 4 (1,0,0), 5 (-1,0,0), 6 general.
enum EViewType : Qv::Int32 {
    eViewFront = 0,
    eViewBack = 1,
    eViewTop = 2,
    eViewBottom = 3,
    eViewRight = 4,
    eViewLeft = 5,
    eViewGeneral = 6,
};

class SHAREDMODEL_API ProjectionView {
  public:
    // Reference plane of Set(direction, plane): none, the plane with normal X, with normal Y.
    enum EPlane { eNoPlane = 0, ePlaneX = 1, ePlaneY = 2 };
    static constexpr Qv::Int16 m_nLastVersion = 1;

    ProjectionView() { Set(eViewTop, 0.0); }
    ProjectionView(EViewType type, double twist) { Set(type, twist); }
    ProjectionView(const QvGeVector3d& direction, double twist) { Set(direction, twist); }
    ProjectionView(const ProjectionView&) = default;
    ProjectionView& operator=(const ProjectionView&) = default;
    virtual ~ProjectionView() = default;

    void Set(EViewType type, double twist);
    void Set(double horizontal, double vertical, double twist);
    void Set(const QvGeVector3d& direction, double twist);
    void Set(const QvGeVector3d& direction, EPlane plane);
    void SetAngTwist(double twist);

    EViewType GetType() const { return m_type; }
    double GetAngHor() const { return m_horizontal; }
    double GetAngVer() const { return m_vertical; }
    double GetAngTwist() const { return m_twist; }
    QvGeVector3d GetDir() const;
    operator QvGeVector3d() const { return GetDir(); }

    void TransformBy(const QvGeMatrix3d& matrix);
    // Model to view coordinates by view type (no translation; the angles take no part).
    QvGeMatrix3d GetTransMat3dTo2d() const;
    QvGeMatrix3d GetTransMat2dTo3d() const;

    // The twist is not filed; reading keeps it.
    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    virtual Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer);
    virtual Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const;

  private:
    void Normalize();

    EViewType m_type = eViewTop;
    double m_horizontal = 0.0;
    double m_vertical = 0.0;
    double m_twist = 0.0;
};

class SHAREDMODEL_API ProjectionPolyline : public Polyline {
  public:
    static constexpr Qv::Int16 m_nLastVersion = 6;

    ProjectionPolyline() = default;
    ProjectionPolyline(const ProjectionPolyline&) = default;
    ProjectionPolyline& operator=(const ProjectionPolyline&) = default;
    // An empty bulge array is ignored.
    ProjectionPolyline(const QvArray<QvGePoint2d>* points, const QvArray<double>* bulges,
                       short flags, const Color& colour);
    ProjectionPolyline(const Segment& segment, short flags, const Color& colour);
    ~ProjectionPolyline() override = default;

    short GetFlags() const { return m_flags; }
    void SetFlags(short flags) { m_flags = flags; }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& colour) { m_color = colour; }
    long GetCurveKey() const { return m_curveKey; }
    void SetCurveKey(long key) { m_curveKey = key; }
    bool IsOnArc() const { return m_onArc; }
    void SetOnArc(bool onArc) { m_onArc = onArc; }

    int GetPriority() const;
    // Splits every segment into parts inside and outside the polygon; true when some part lies
    // inside. Only then each part becomes a two-point polyline with this one's flags, colours and
    // key, handed to the caller in the vectors given.
    bool CheckInclusion(const Polygon& polygon,
                        std::vector<std::unique_ptr<ProjectionPolyline>>* inside,
                        std::vector<std::unique_ptr<ProjectionPolyline>>* outside) const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    short m_flags = 0;
    Color m_color;
    long m_curveKey = 0;
    bool m_onArc = false;
};

}  // namespace ZeftGe
