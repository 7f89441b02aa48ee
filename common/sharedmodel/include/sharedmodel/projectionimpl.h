#pragma once
// What the projection generator produced for one body item: its projected edge pieces with
// their flags, the outlines of its viewer-facing faces for hatching, and what the item's accessor
// said about it (id, properties, connections, slaves). Also the double-line removal between
// pieces and the continuity sort that prepares the pieces for joining.

#include <qvhost/dbextents.h>
#include <qvhost/geplane.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/projinterfaces.h"
#include "sharedmodel/projseg.h"

namespace ZeftGe {

class Generator;
class MultiBody;

// One viewer-facing face of an item's bodies.
struct SHAREDMODEL_API FaceData {
    enum EHatchKind { eSection = 0, eFace = 1, eCovered = 2 };

    QvGePlane m_plane;
    // Box of the face's edge points in the view frame (z towards the viewer).
    QvDbExtents m_extents;
    // Keys of the faces that lie in front of this one and cover part of it.
    std::vector<long> m_frontFaces;
    // Keys of the faces this one covers (the reverse of m_frontFaces).
    std::vector<long> m_backFaces;
    // Outlines by hatch kind: section faces, other faces, covered parts.
    std::array<std::vector<Polygon>, 3> m_polygons;
};

class SHAREDMODEL_API ProjectionImpl {
  public:
    // Which pieces the double-line steps look at.
    enum EMode : int {
        // every piece not yet marked overlapped
        eModeNotOverlapped = 0,
        // visible pieces not marked overlapped; splitting pairs connection with plain pieces only
        eModeVisibleOnly = 1,
        // every piece
        eModeAll = 2,
    };
    // Projections past this size skip the quadratic double-line work.
    static constexpr std::size_t kMaxDoubleLineSegments = 4000;

    ProjectionImpl();
    ProjectionImpl(Generator* generator, const IBodyAccessor* accessor);
    ProjectionImpl(const ProjectionImpl&) = default;
    ProjectionImpl& operator=(const ProjectionImpl&) = default;

    long GetId() const { return m_id; }
    const IBodyAccessor* GetAcc() const { return m_pAccessor; }
    Generator* GetGenerator() const { return m_pGenerator; }
    unsigned GetProperties() const { return m_properties; }
    EObjectType GetObjectType() const { return m_objectType; }
    bool IsTransparent() const { return (m_properties & eBodyTransparent) != 0; }
    std::set<long>& Slaves() { return m_slaves; }
    const std::set<long>& Slaves() const { return m_slaves; }

    const std::vector<ProjectionSegment>& GetSegments() const { return m_segments; }
    // With modify the extents cache is dropped first.
    std::vector<ProjectionSegment>& GetSegments(bool modify);
    void SetModified() { m_bExtentsValid = false; }

    std::map<long, FaceData>& GetFaces() { return m_faces; }
    const std::map<long, FaceData>& GetFaces() const { return m_faces; }
    // Created empty when missing.
    FaceData& GetFace(long id) { return m_faces[id]; }

    // 16 when the partner is unknown.
    unsigned long GetConnectionColor(long partnerId) const;
    // The smallest partner id using the colour.
    bool GetPartnerId(unsigned long color, long& partnerId) const;
    // Null when unknown; a refused colour is asked again next time.
    const BodyConnectionFeatures* GetConnectionFeatures(unsigned long color);
    const std::map<long, unsigned long>& GetConnectionColors() const { return m_connectionColors; }

    QvDbExtents GetGeomExtents(bool recompute);
    bool HasAnyVisibleLine() const;
    void GetVisibilityAreas(std::vector<Extents2d>& visible, std::vector<Extents2d>& hidden) const;
    // Outlines of the faces turned towards the viewer; with sectionFacesOnly only front-section
    // faces are stored.
    void FillFaceData(MultiBody* bodies, bool sectionFacesOnly);

    // Double-line removal and ordering (projdouble.cpp).
    void AddSegment(const ProjectionSegment& segment, bool filter);
    static void DivideSegments(const ProjectionImpl& a, ProjectionImpl& b, EMode mode);
    static void EliminateSegments(const ProjectionImpl& a, ProjectionImpl& b,
                                  std::vector<ProjectionSegment>& removed, EMode mode);
    void SortSegmentsIntoContinuous();

    // The plain quadratic scans, kept as the reference the indexed ones are checked against.
    static void DivideSegmentsPlain(const ProjectionImpl& a, ProjectionImpl& b, EMode mode);
    static void EliminateSegmentsPlain(const ProjectionImpl& a, ProjectionImpl& b,
                                       std::vector<ProjectionSegment>& removed, EMode mode);

  protected:
    static void DivideSegments(const std::vector<ProjectionSegment>& a,
                               std::vector<ProjectionSegment>& b);
    void EliminateExistingSegments(const std::vector<ProjectionSegment>& given);
    void EliminateGivenSegments(std::vector<ProjectionSegment>& given) const;

  private:
    void extendExtents(const ProjectionSegment& segment);
    long faceKey(const OvkModeler::Face* face);

    std::vector<ProjectionSegment> m_segments;
    std::map<long, FaceData> m_faces;
    Generator* m_pGenerator = nullptr;
    bool m_bExtentsValid = false;
    QvDbExtents m_extents;
    long m_id = 0;
    std::map<long, unsigned long> m_connectionColors;
    std::set<long> m_slaves;
    unsigned m_properties = 0;
    EObjectType m_objectType = eObjectOther;
    std::map<unsigned long, BodyConnectionFeatures> m_connectionFeatures;
    const IBodyAccessor* m_pAccessor = nullptr;
};

}  // namespace ZeftGe
