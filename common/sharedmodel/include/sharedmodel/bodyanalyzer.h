#pragma once
// Measures of one modeller solid (extents, volume, size along a direction, face planes with their
// local rectangles, offsets between nearly coincident faces of two solids) and the validity check
// that decides whether a solid may be used. Caches what it measures: a solid that changes needs a
// new analyzer (or Body(), which drops the caches).

#include <modeler/ovkmodeler.h>
#include <qvhost/dbextents.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gevec3d.h>

#include <vector>

#include "sharedmodel/bodyiter.h"
#include "sharedmodel/export.h"

namespace ZeftGe {

// The modeller's quick check, and its thorough check only when HasSuspectTopology finds
// something; a modeller exception gives false.
SHAREDMODEL_API bool IsBodyValid(const OvkModeler::Body& body);
// Cheap scan of the face loops for defects the quick check lets through.
SHAREDMODEL_API bool HasSuspectTopology(const OvkModeler::Body& body);

class SHAREDMODEL_API BodyAnalyzer {
  public:
    // One face: its plane, the extents of its edge start points and a local system (X' across
    // the longest edge, Y' along it, Z' the normal) in which its rectangle is measured.
    struct SHAREDMODEL_API FacePlane {
        bool valid = false;
        OvkModeler::Plane plane;
        QvDbExtents extents;
        QvGeMatrix3d toLocal;
        QvDbExtents localExtents;

        FacePlane() = default;
        explicit FacePlane(const OvkModeler::Face* face);
        // Strictly inside the local rectangle in x and y.
        bool IsInsideLocal(const QvGePoint3d& point) const;
        double GetMinLocalWidth() const;
        // Overlap of the face's rectangle (in this plane's local system) with this one; false
        // when they lie apart. `area` the overlap area, `faceMinWidth` the face's smaller width.
        bool GetOverlap(const OvkModeler::Face* face, double& area, double& faceMinWidth) const;
    };

    explicit BodyAnalyzer(const OvkModeler::Body* body);
    // A copy shares the analysed solid and the caches but never the own copy, which stays with
    // its one owner (a copy would otherwise delete it twice).
    BodyAnalyzer(const BodyAnalyzer& other);
    BodyAnalyzer& operator=(const BodyAnalyzer& other);
    ~BodyAnalyzer();

    // The own copy when Body() made one, else the analysed solid.
    const OvkModeler::Body* GetBody() const;
    // A copy of the analysed solid for changes, made on the first call; drops the caches. Null
    // when the copy failed.
    OvkModeler::Body* Body();

    bool GetExtents(QvDbExtents& extents) const;
    const QvDbExtents& GetExtents() const;
    bool IsValid() const;
    double GetVolume() const;
    const std::vector<FacePlane>& GetPlanes() const;
    double CalcBodySize(const QvGeVector3d& direction) const;
    bool FindNearFacesOffsets(const OvkModeler::Body& other,
                              std::vector<QvGeVector3d>& offsets) const;
    static bool GetFaceExtents(const OvkModeler::Face* face, QvDbExtents& extents);

  private:
    bool FillExtents() const;

    const OvkModeler::Body* m_body = nullptr;
    OvkModeler::Body* m_ownCopy = nullptr;
    mutable QvDbExtents m_extents{QvGePoint3d::kOrigin, QvGePoint3d::kOrigin};
    mutable bool m_extentsValid = false;
    mutable double m_volume = -1.0;
    mutable std::vector<FacePlane> m_planes;
    GPScope m_guard;
};

}  // namespace ZeftGe
