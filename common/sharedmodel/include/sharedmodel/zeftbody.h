#pragma once
// ZeFTBody: a modeller solid kept by value inside its owner and filed with the owner's DWG data,
// compressed for drawing files and as the modeller's plain bytes for every other filer.

#include <cstdint>

#include <modeler/ovkmodeler.h>
#include <qvhost/dbdefs.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/geplane.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/qvarray.h>
#include <qvhost/status.h>

#include "sharedmodel/dbbases.h"
#include "sharedmodel/export.h"

class QvDbDwgFiler;
class QvGiViewportDraw;
class QvGiWorldDraw;
class ZeFTMachFilterArray;

class SHAREDMODEL_API ZeFTBody : public ZeFTRxObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTBody);

    // Machining types, kept in bits 12 to 15 of the face colour.
    enum eMachType : int {
        kMachNone = 0,
        kMachCutByPlane = 0x1000,
        kMachCutByPolyline = 0x2000,
        kMachCutBySolid = 0x3000,
        kMachDrilling = 0x4000,
        kMachBentByLine = 0x6000,
    };

    // One compressed record in memory, a node of a singly linked list; the body cache file keeps
    // these. The node owns its data and the chain behind it.
    struct SHAREDMODEL_API CompressedBody {
        unsigned char* data = nullptr;
        std::uint32_t rawLength = 0;
        std::uint32_t storedLength = 0;
        std::uint32_t offset = 0;  // position in the cache file; the cache file's business
        CompressedBody* next = nullptr;

        CompressedBody() = default;
        ~CompressedBody();
        CompressedBody(const CompressedBody&) = delete;
        // A transfer: the source gives up its data and its chain, so nothing has two owners.
        CompressedBody& operator=(CompressedBody& other);
        CompressedBody& operator=(CompressedBody&& other) noexcept;

        // CRC-32 (zlib) of the stored bytes.
        std::uint32_t crc() const;
    };

    // One shell of a split body; a cavity has a negative volume.
    struct ZeFTBodyShell {
        OvkModeler::Body body;
        double volume = 0.0;
    };

    ZeFTBody();
    explicit ZeFTBody(const OvkModeler::Body& body);
    explicit ZeFTBody(OvkModeler::Body* body);
    ZeFTBody(const ZeFTBody& other);
    ~ZeFTBody() override;
    ZeFTBody& operator=(const ZeFTBody& other);
    ZeFTBody& operator=(const OvkModeler::Body& body);

    // Arrays of stored bodies are never made with the array forms.
    void* operator new[](std::size_t) noexcept { return nullptr; }
    void* operator new[](std::size_t, const char*, int) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    OvkModeler::Body& GetBody() { return m_body; }
    const OvkModeler::Body& GetBody() const { return m_body; }
    operator OvkModeler::Body&() { return m_body; }
    operator const OvkModeler::Body&() const { return m_body; }

    // Empties the body (the flag is the modeller's and has no meaning here).
    void Init(bool flag = true);
    void init(bool flag = true) { Init(flag); }
    bool isNull() const { return m_body.isNull(); }
    bool isValid() const { return m_body.isValid(-1); }
    double Volume() const;
    void SetColor(int color);

    static void SetDefaultColor(int color);
    static int GetDefaultColor();
    // Default colour = type | low 12 bits of the current default; answers the new default.
    static int PatchDefaultColorByType(eMachType type);

    // File filers get the compressed record (level clamped to -1..9), every other filer the
    // modeller's plain bytes. Status: the filer's, or 153 when the record could not be written
    // or read; a failed read leaves the body as it was and the stream after the record.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer, int level = -1) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer, int level = 9);
    // The same compressed record into or out of a node: 0 or 153.
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(CompressedBody* node, int level = -1) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(CompressedBody* node, int level = 9);

    // --- construction. Each replaces the solid with the modeller's result; when the modeller
    // fails the solid stays as it was (the CreateFace forms add a face and keep the others).
    void CreateBox(const QvGePoint3d& corner, const QvGeVector3d& size);
    void CreateSphere(const QvGePoint3d& centre, double radius, int sides);
    // Regular prism of `sides` corners at `radius` round the axis, as high as the axis vector.
    void CreatePolyhedron(const OvkModeler::Line3d& axis, int sides, double radius, int unused = 0);
    void CreateNut(const OvkModeler::Line3d& axis, int sides, double radius, double holeRadius,
                   int approx);
    void CreateFace(const QvGePoint3d* points, const OvkModeler::PolygonVertexData* const* data,
                    int count, const QvGeVector3d& normal);
    void CreateFace(const OvkModeler::Point3d* points,
                    const OvkModeler::PolygonVertexData* const* data, int count,
                    const OvkModeler::Vector3d& normal);
    void CreateFace(const QvGePoint3d* points, int count);
    // A polygon of `sides` corners on the circle (the standard count when below 3).
    void CreateFace(const OvkModeler::Circle3d& circle, int sides, int flag);
    void Extrusion(const QvGePoint3d* points, const OvkModeler::PolygonVertexData* const* data,
                   int count, const QvGeVector3d& normal, const QvGeVector3d& extrusion);
    void CreateExtrusion(const QvGePoint3d* points,
                         const OvkModeler::PolygonVertexData* const* data, int count,
                         const QvGeVector3d& normal, const QvGeVector3d& extrusion,
                         const QvGePoint3d& base, double scale, double twistDegrees);
    void CreateSkin(const OvkModeler::Body* const* profiles, int count, bool closed,
                    const OvkModeler::MorphingMap* const* maps);
    // Sweep of the profile along a path with arcs given per vertex (types 0 and 3 as they are,
    // 1 by radius and side, 2 by bulge; a bulge of 0 is a straight segment).
    void CreateExtrusionAlongPath(const OvkModeler::Body& profile,
                                  const OvkModeler::Body& endProfile, const QvGePoint3d* path,
                                  const OvkModeler::PolygonVertexData* const* data, int count,
                                  bool closed, bool check, const QvGePoint3d& base, double scale,
                                  double twistDegrees, const OvkModeler::MorphingMap& map);
    void CreateExtrusionAlongLine(const OvkModeler::Body& profile, const QvGeVector3d& direction);
    void CreateExtrusionAlongArc(const OvkModeler::Body& profile, const QvGeVector3d& chord,
                                 double bulge);
    ZeFTBody& transform(const OvkModeler::Transf3d& t);
    ZeFTBody& translate(const OvkModeler::Vector3d& v);
    ZeFTBody& mirror(const OvkModeler::Plane& plane);
    ZeFTBody& mirror(const QvGePlane& plane);

    // --- edges, vertices and snap points. Segments are new objects the caller owns.
    enum eEdgeType : int { kAllFaces = 0, kOuterFaces = 1, kInnerFaces = 2 };
    void GetVertices(QvArray<QvGePoint3d>& points) const;
    // Mid points of the straight edges of every face (shared edges twice).
    void GetEdgeMidPoints(QvArray<QvGePoint3d>& points) const;
    // The straight edges not parallel to `direction` (a zero direction keeps all), merged into
    // collinear runs: of every face, of the faces on the convex hull, of the other faces.
    void GetEdges(QvArray<QvGeLineSeg3d*>& segments, const QvGeVector3d& direction) const;
    void GetEdgesOuter(QvArray<QvGeLineSeg3d*>& segments, const QvGeVector3d& direction) const;
    void GetEdgesInner(QvArray<QvGeLineSeg3d*>& segments, const QvGeVector3d& direction) const;
    // The parts of this body's edges that run along the edges of the convex hull of hullBody.
    void GetEdgesConvexHull(QvArray<QvGeLineSeg3d*>& segments, const ZeFTBody& hullBody,
                            const QvGeVector3d& direction) const;
    void GetSnapPoints(QvDb::OsnapMode mode, const QvGePoint3d& pick, const QvGePoint3d& last,
                       const QvGeMatrix3d& view, QvArray<QvGePoint3d>& points,
                       const QvGeMatrix3d& placement) const;

    // --- Booleans, tests, measures and splitting. A modeller failure never escapes: the solid is
    // the result, the result of the swapped attempt (union, intersection) or as it was before.
    ZeFTBody& operator+=(const OvkModeler::Body& other);
    ZeFTBody& operator-=(const OvkModeler::Body& other);
    // Either operand null: the solid becomes null.
    ZeFTBody& operator*=(const OvkModeler::Body& other);
    // Pointer forms work with the argument itself; a null operand leaves the solid as it is.
    ZeFTBody& operator+=(OvkModeler::Body* other);
    ZeFTBody& operator-=(OvkModeler::Body* other);
    ZeFTBody& operator*=(OvkModeler::Body* other);
    // Removes the half-space the normal points to; normal components below 1e-6 count as 0.
    ZeFTBody& operator-=(const OvkModeler::Plane& plane);
    // The modeller's section by the plane; false (solid unchanged) when the modeller fails.
    [[nodiscard]] bool Section(const OvkModeler::Plane& plane);
    OvkModeler::BodyInterferenceType interfere(const ZeFTBody& other) const;
    // Same bounding size, touching, and each difference below `tolerance` in volume.
    bool IsEqual(const OvkModeler::Body& other, double tolerance) const;
    OvkModeler::RayBodyIntersection rayIntersection(const OvkModeler::Line3d& ray, double tolerance,
                                                    double& t) const;
    double Area() const;
    QvGePoint3d Centroid() const;
    OvkModeler::Interval3d Interval() const;
    // False only for a null body or a sliver: smaller than minVolume and longer than ratio times
    // the edge of a cube of its volume.
    bool isConsiderable(double minVolume, double ratio) const;
    static void CalcExtensions(const OvkModeler::Body& body, const OvkModeler::Transf3d& view,
                               QvGePoint2d& min, QvGePoint2d& max);
    // Unlinks and deletes a face of the body; its neighbours' edges become open edges.
    [[nodiscard]] static bool UnbindAndDeleteFace(OvkModeler::Body& body, OvkModeler::Face* face);
    static OvkModeler::Edge* FindEdgeInFaceByPoint(OvkModeler::Face& face,
                                                   const OvkModeler::Point3d& point);
    // One element per connected shell, largest volume first (cavities negative).
    [[nodiscard]] bool SplitToShells(QvArray<ZeFTBodyShell>& shells) const;
    // Shells with positive volume, each with the cavities it holds; false when a cavity found
    // no shell to hold it (the cavity is then kept as an element of its own).
    [[nodiscard]] bool SplitToComplexes(QvArray<ZeFTBodyShell>& shells) const;
    static int compareBodiesByVolume(const void* a, const void* b);

    // --- drawing (ZeFTBodyDraw, bodydraw.h, does the work).
    static void DrawTriangles(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                              ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement);
    static void DrawEdges(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                          ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement);
    // Visible lines in the traits' linetype, hidden ones dashed; false when the modeller refused.
    [[nodiscard]] static bool HideDisplay(const OvkModeler::Body& body,
                                          QvGiViewportDraw* viewportDraw,
                                          const OvkModeler::Transf3d& view);
    // The modeller's hidden-line run of this body (no copy) into the caller's callback.
    [[nodiscard]] bool HideDisplay(const OvkModeler::Transf3d& view,
                                   OvkModeler::OutputPolylineCallback* callback, bool flag,
                                   int improvement) const;
    // Appends the projected outline as new host 2D curves the caller deletes.
    [[nodiscard]] static bool ProjectContours(const OvkModeler::Body& body,
                                              const OvkModeler::Transf3d& view,
                                              QvArray<void*>& curves);

  protected:
    void GetEdgesXXX(QvArray<QvGeLineSeg3d*>& segments, eEdgeType type,
                     const QvGeVector3d& direction) const;

  private:
    OvkModeler::Body m_body;
};
