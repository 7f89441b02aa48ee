#pragma once
// ZeftGe::Generator: turns the modeller bodies of a view's items into the 2D line work of one
// drawing view. It fetches every item's bodies, lets the request limit them, turns them into the
// top view, runs one hidden-line pass over all of them, captures the pieces per item and then
// works out hatches, shortening break lines, connection, double and master/slave lines before it
// hands each item's polylines, circles and hatch outlines to the item's receiver.
//
// One generator serves one request: construct, set options, AddBody per item, MakeProjection,
// optionally GetProjectionTransform, read the receivers, destroy. Not copyable: it owns the
// fetched bodies and the recognised circles.

#include <qvhost/gearc2d.h>
#include <qvhost/gemat3d.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodyitems.h"
#include "sharedmodel/bodyiter.h"
#include "sharedmodel/export.h"
#include "sharedmodel/projectionimpl.h"
#include "sharedmodel/projinterfaces.h"

namespace ZeftGe {

class SHAREDMODEL_API Generator : public ILimits, public OvkModeler::OutputPolylineCallback {
  public:
    // Colour marks of faces and edges made by the limits.
    static const std::uint32_t COLOR_MASK_SECTION;        // 0x40000000
    static const std::uint32_t COLOR_MASK_FRONT_SECTION;  // 0x20000000
    static const std::uint32_t COLOR_MASK_SHORTENED;      // 0x80000000
    // Item numbers live in the low 16 bits of the edge colours (0 means none).
    static constexpr std::size_t kMaxItems = 0xFFFF;

    enum ERemoveDoubleLines : std::int32_t {
        eRemoveNone = 0,
        eRemoveWithinItem = 1,
        eRemoveBetweenItems = 2,
    };
    // Bits of the remove-background value.
    enum ERemoveBackground : int { eCurvesToReceiver = 0x1, eTrueArcs = 0x2 };

    // Milliseconds of a steady clock; tests inject their own.
    using Clock = std::function<std::int64_t()>;

    Generator();
    ~Generator() override;
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // False for a null accessor.
    [[nodiscard]] bool AddBody(IBodyAccessor* accessor);

    void SetRemoveDoubleLines(ERemoveDoubleLines value) { m_removeDoubleLines = value; }
    ERemoveDoubleLines GetRemoveDoubleLines() const { return m_removeDoubleLines; }
    void SetAutoConnect(bool on) { m_bAutoConnect = on; }
    bool GetAutoConnect() const { return m_bAutoConnect; }
    void SetInputScaling(double factor) { m_dInputScaling = factor; }
    double GetInputScaling() const { return m_dInputScaling; }
    void SetOutputScaling(double factor) { m_dOutputScaling = factor; }
    double GetOutputScaling() const { return m_dOutputScaling; }
    void SetInputTransform(const QvGeMatrix3d& m) { m_inputTransform = m; }
    void SetTransform(const QvGeMatrix3d& m) { m_inputTransform = m; }
    const QvGeMatrix3d& GetInputTransform() const { return m_inputTransform; }
    void SetOutputTransform(const QvGeMatrix3d& m) { m_outputTransform = m; }
    const QvGeMatrix3d& GetOutputTransform() const { return m_outputTransform; }
    void SetConvertShortenings(bool on, double margin) {
        m_bConvertShortenings = on;
        m_dShorteningsMargin = margin;
    }
    bool GetConvertShortenings() const { return m_bConvertShortenings; }
    double GetShorteningsMargin() const { return m_dShorteningsMargin; }
    void SetAdvancedBodyChecking(bool on) { m_bAdvancedBodyChecking = on; }
    bool GetAdvancedBodyChecking() const { return m_bAdvancedBodyChecking; }
    void SetGenerateHatches(bool sections, bool faces, bool covered) {
        m_bGenerateHatches = {sections, faces, covered};
    }
    bool GetGenerateHatches(int kind) const {
        return kind >= 0 && kind < 3 && m_bGenerateHatches[static_cast<std::size_t>(kind)];
    }
    void SetRemoveOverlappedHatching(bool on) { m_bRemoveOverlappedHatching = on; }
    bool GetRemoveOverlappedHatching() const { return m_bRemoveOverlappedHatching; }
    void SetRemoveBackground(int value, int /*unused*/) { m_nRemoveBackground = value; }
    int GetRemoveBackground() const { return m_nRemoveBackground; }
    void SetShowInvisibleSlaves(bool on) { m_bShowInvisibleSlaves = on; }
    bool GetShowInvisibleSlaves() const { return m_bShowInvisibleSlaves; }
    void SetProcessHiddenLines(bool on) { m_bProcessHiddenLines = on; }
    bool GetProcessHiddenLines() const { return m_bProcessHiddenLines; }
    void SetSortPolylinesIntoContinuous(bool on) { m_bSortPolylinesIntoContinuous = on; }
    bool GetSortPolylinesIntoContinuous() const { return m_bSortPolylinesIntoContinuous; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The whole pipeline; false for a null request, more than kMaxItems items, or a failed
    // step (nothing reaches any receiver then). No exception leaves it.
    [[nodiscard]] bool MakeProjection(IProjection* request);
    // Runs the limiter over the items' bodies and answers the first body of their chain (owned
    // by the generator), every remaining cut face marked shortened and edge colours cleared.
    OvkModeler::Body* MakeSuperBody(const ILimiter* limiter);
    // Matrices, to be applied in order, carrying model coordinates to the output plane.
    std::vector<QvGeMatrix3d> GetProjectionTransform(const IProjection* request,
                                                     bool withScaling) const;

    // The limits (projlimits.cpp).
    void SetSpace(const OvkModeler::Body* space, bool unused) override;
    void SetStrap(const QvGePoint3d& p1, const QvGePoint3d& p2) override;
    void SetSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) override;
    void SetPlane(const OvkModeler::Plane& plane, double depth) override;
    void SetFrontLine2d(const std::vector<QvGePoint2d>& points,
                        const ProjectionView& view) override;
    void SetFrontPlane(const OvkModeler::Plane& plane, double depth) override;
    void SetFrontRect(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                      const QvGeVector3d& w) override;
    void SetFrontSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) override;

    // Hidden-line output of the modeller (projcapture.cpp).
    void outputPolyline(OvkModeler::Edge* const* edges, const OvkModeler::Point3d* points,
                        const double* unused, int count, bool closed, bool visible) override;
    void outputArc(OvkModeler::Edge* edge, const OvkModeler::Point3d& centre, double radius,
                   double startAngle, double endAngle, bool visible) override;

    // Results, for derived generators and tests.
    const std::map<long, ProjectionImpl>& GetProjections() const { return m_projections; }
    std::map<long, ProjectionImpl>& GetProjections() { return m_projections; }
    const std::map<long, std::unique_ptr<QvGeCircArc2d>>& GetCurves() const { return m_curves; }
    const BodyItems& GetItems() const { return m_items; }
    // Key of a modeller face in the face data; stable for one run.
    long FaceKey(const OvkModeler::Face* face);
    // Position of the item with the id in the item list; -1 when none.
    int ItemIndexOf(long id) const;
    // The curve key of an edge (its line or circle); stores a recognised circle once per circle.
    long ProcessCurveAndGetHash(const OvkModeler::Edge* edge, const QvGeCurve2d*& curve);

  protected:
    // Pipeline steps (projgenerator.cpp).
    [[nodiscard]] bool CreateSuperBody();
    [[nodiscard]] bool PrepareSuperBody();
    void RemoveEmptyOrInvalidBodies();
    [[nodiscard]] bool Project(BodyItems* items);
    ProjectionImpl* GetProjection(int index);
    void ColorBody(OvkModeler::Body& body, int index);

    // Limits (projlimits.cpp).
    void SetPlane(const OvkModeler::Plane& plane, double depth, bool front);
    void SetSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir, bool front);
    bool ReduceBody2SecSpace(OvkModeler::Body& body, const OvkModeler::Body& space,
                             OvkModeler::Color color);
    bool ReduceBody2SecSpaceByPlanes(OvkModeler::Body& body, const OvkModeler::Body& space,
                                     OvkModeler::Color color);
    void MarkSectionFacesAndEdges(OvkModeler::Body& body, const OvkModeler::Plane& plane,
                                  bool front);
    void MarkFrontFacesAndEdges(OvkModeler::Body& body, const std::vector<QvGePoint2d>& points,
                                EViewType viewType);
    bool MarkShortenedEdges(OvkModeler::Body& body, const OvkModeler::Vector3d& dir);

    // Hatches (projhatch*.cpp).
    [[nodiscard]] bool CalculateHatches();
    // Shortening break lines (projshorten*.cpp).
    [[nodiscard]] bool PrepareShortenings();

    // Line rules after the projection (projlines.cpp).
    [[nodiscard]] bool UpdateConnections();
    [[nodiscard]] bool MarkOverlappedLines();
    [[nodiscard]] bool UpdateSlaveConn();
    [[nodiscard]] bool SortPolylinesIntoContinuous();
    void UpdateConnection(ProjectionImpl& a, ProjectionImpl& b);
    void DeleteConnection(ProjectionImpl& a, ProjectionImpl& b);
    void UpdateMasterSlave(ProjectionImpl& master, ProjectionImpl& slave);
    // The plain pairwise loop of MarkOverlappedLines, kept as the reference of the indexed one.
    void MarkOverlappedLinesPlain();

    // Output (projoutput.cpp).
    [[nodiscard]] bool OutputData();

    // Request of the running projection (null outside MakeProjection / MakeSuperBody).
    const ILimiter* m_pLimiter = nullptr;
    IProjection* m_pProjection = nullptr;
    // 1 while the combined pass with transparent items runs.
    std::int32_t m_nPass = 0;
    GPScope m_scope;
    BodyItems m_items;
    std::map<long, ProjectionImpl> m_projections;
    std::map<long, std::unique_ptr<QvGeCircArc2d>> m_curves;
    std::map<long, std::vector<long>> m_interferenceConnections;
    ERemoveDoubleLines m_removeDoubleLines = eRemoveWithinItem;
    QvGeMatrix3d m_inputTransform;
    QvGeMatrix3d m_outputTransform;
    bool m_bConvertShortenings = true;
    double m_dShorteningsMargin = 15.0;
    bool m_bAutoConnect = false;
    double m_dInputScaling = 1.0;
    double m_dOutputScaling = 1.0;
    int m_nRemoveBackground = 0;
    bool m_bAdvancedBodyChecking = false;
    std::array<bool, 3> m_bGenerateHatches{false, false, false};
    bool m_bRemoveOverlappedHatching = false;
    bool m_bShowInvisibleSlaves = false;
    bool m_bProcessHiddenLines = true;
    // Off keeps the pieces in the order the elimination steps leave them.
    bool m_bSortPolylinesIntoContinuous = false;
    SlaveBookkeeping m_slaves;

  private:
    void Clean();
    // Limits helpers: the operation on every body of every item not skipped.
    template <class F>
    void ForEachLimitedBody(F&& f);
    void NoteEmptiedItem(const BodyItem& item);

    Clock m_clock;
    std::unordered_map<const OvkModeler::Face*, long> m_faceKeys;
    std::unordered_map<long, int> m_itemIndex;
};

// The hidden-line callback that ignores its output (advanced body checking).
class SHAREDMODEL_API DummyPolylineCallback : public OvkModeler::OutputPolylineCallback {
  public:
    void outputPolyline(OvkModeler::Edge* const*, const OvkModeler::Point3d*, const double*, int,
                        bool, bool) override {}
    void outputArc(OvkModeler::Edge*, const OvkModeler::Point3d&, double, double, double,
                   bool) override {}
};

}  // namespace ZeftGe
