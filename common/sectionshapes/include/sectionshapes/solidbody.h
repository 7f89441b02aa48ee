#pragma once
// Solid bodies from cross-sections: the member's body swept along its path, a chain of straight
// pieces with mitred joints, or a host solid for exchange. Section x runs along the caller's up
// direction, section y across it, and the section's normal along the path.

#include <modeler/ovkmodeler.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/qvarray.h>
#include <sectionshapes/builder.h>
#include <sectionshapes/export.h>
#include <sharedmodel/path.h>
#include <sharedmodel/zeftbody.h>

class QvDb3dSolid;
class QvDbPolyline;
class ZEFTBaseContour;
class ZEFTSection;

class SECTIONSHAPES_API ZEFT3DPresenter : public ZEFTSectionPresenter {
  public:
    // The block whose polyline carries planar sweep paths of host solids.
    static constexpr const wchar_t* kPathBlockName = L"_ZEFTPathExtrusion";

    ZEFT3DPresenter();
    ZEFT3DPresenter(const ZEFT3DPresenter& other);
    ZEFT3DPresenter& operator=(const ZEFT3DPresenter& other);
    ~ZEFT3DPresenter();

    // Equal presenters and equal counts.
    bool operator==(const ZEFT3DPresenter& other) const;
    bool operator!=(const ZEFT3DPresenter& other) const { return !(*this == other); }

    int getSlices() const { return m_slices; }
    int getPathSlices() const { return m_pathSlices; }
    // Counts below 4 are refused and leave the previous value.
    [[nodiscard]] bool setSlices(int n);
    [[nodiscard]] bool setPathSlices(int n);
    // Colour bits of the side faces of outer contours and of holes; 0 leaves them unmarked.
    bool setOuterMark(unsigned mark);
    bool setInnerMark(unsigned mark);
    unsigned getOuterMark() const { return m_outerMark; }
    unsigned getInnerMark() const { return m_innerMark; }
    // Radians; set by the last sweep (non-zero only along a spiral).
    double getTwist() const { return m_twist; }

    // The attached cross-section swept along the path; false (and an empty body) without a
    // cross-section, with fewer than two path vertices, an invalid cross-section or a path
    // without a start direction.
    [[nodiscard]] bool createBody(ZeFTBody& body, const ZeFTPath& path, const QvGeVector3d& up);
    [[nodiscard]] bool createBody(ZeFTBody& body, const QvDbPolyline& pl, const QvGeVector3d& up);
    // Bulges beyond the end of bulges count as 0; the last one is cleared.
    [[nodiscard]] bool createBody(ZeFTBody& body, const QvArray<QvGePoint3d>& pts,
                                  const QvGeVector3d& up, const QvArray<double>& bulges,
                                  const QvGeVector3d& normal);
    // The cross-section along a chain of straight segments, mitred at every joint (the start
    // joint too when the chain is closed).
    [[nodiscard]] bool extrudeBody(ZeFTBody& body, const QvArray<QvGePoint3d>& pts,
                                   const QvGeVector3d& up);
    // The cross-section swept along the path as a host solid, united into solid. A planar path
    // goes through the polyline of block "_ZEFTPathExtrusion" of the working drawing, which is
    // made on first use and then reused.
    [[nodiscard]] bool createOVKBody(QvDb3dSolid& solid, const ZeFTPath& path,
                                     const QvGeVector3d& up);
    [[nodiscard]] bool createOVKBody(QvDb3dSolid& solid, const QvDbPolyline& pl,
                                     const QvGeVector3d& up);

  private:
    bool createSectionBody(ZEFTSection& section, const QvGePoint3d* pathPts,
                           const OvkModeler::PolygonVertexData* const* pathData, int count,
                           ZeFTBody& body);
    bool createContourBody(ZEFTBaseContour& contour, const QvGePoint3d* pathPts,
                           const OvkModeler::PolygonVertexData* const* pathData, int count,
                           ZeFTBody& body);
    // The contour's face in the section plane, looking along -z; the contour is turned
    // counter-clockwise first.
    bool contourFace(ZEFTBaseContour& contour, ZeFTBody& face) const;
    // Rotation by the placement angle, then the placement offset.
    QvGeMatrix2d placementMatrix() const;
    void setFrame(const QvGePoint3d& origin, const QvGeVector3d& dir, const QvGeVector3d& up);

    int m_slices = 32;
    int m_pathSlices = 32;
    OvkModeler::Transf3d m_frame;
    double m_twist = 0.0;
    unsigned m_outerMark = 0;
    unsigned m_innerMark = 0;
};
