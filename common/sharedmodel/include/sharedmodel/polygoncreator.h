#pragma once
// Joins loose 2D polylines and segments into closed polygons and tells outer contours from the
// contours nested in them (a polygon's outer count is the number of other result polygons that
// contain its first vertex). Also works on polygons already held: removing inner ones, tracing
// the common outline of touching polygons and merging polygons that share an edge.

#include <qvhost/gepnt2d.h>
#include <qvhost/qvarray.h>

#include <list>
#include <vector>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"
#include "sharedmodel/polyline.h"
#include "sharedmodel/segment.h"

namespace ZeftGe {

class SHAREDMODEL_API PolygonCreator {
  public:
    // A directed edge of a polygon (not owned): from vertex i to i+1, or to i-1 when reversed.
    struct SHAREDMODEL_API JoinSegment {
        const Polygon* polygon = nullptr;
        int index = -1;
        bool reversed = false;

        bool IsSet() const { return polygon != nullptr && index >= 0; }
        int EndIndex() const;
        QvGePoint2d Start() const;
        QvGePoint2d End() const;
        QvGeVector2d Vector() const { return End() - Start(); }
        double Bulge() const;
        JoinSegment Next() const;
    };
    // No value changes the behaviour of MergePolygons.
    enum EMergeMode { eMergeDefault = 0 };

    void AddPolyline(const Polyline* polyline);
    void AddPolyline(const std::vector<QvGePoint2d>* points, const std::vector<double>* bulges);
    void AddPolyline(const QvArray<QvGePoint2d>* points, const QvArray<double>* bulges);
    void AddSegment(const Segment& segment);
    void AddPolygon(const QvArray<QvGePoint2d>& points, const QvArray<double>& bulges, int count);
    void AddPolygon(const QvArray<QvGePoint2d>& points, int count);

    void NormalizePolylines();
    void SplitSegmentsOfPolylines();
    void RemoveOverlappedPolylines();

    // Walks from the left-bottom part, always taking the sharpest left turn.
    void JoinIntoPolygons();
    // Attaches parts end to end without normalising first.
    void JoinIntoPolygonsSimple();
    const std::vector<Polygon>& GetPolygons() const { return m_polygons; }
    const std::list<Polyline>& GetPolylines() const { return m_polylines; }

    void CheckAndRemoveInnerPolygons();
    bool JoinAdjacentPolygons();
    static void MergePolygons(std::vector<Polygon>& polygons, EMergeMode mode = eMergeDefault);

  protected:
    bool JoinAdjacentPolygon(Polygon& out);
    static bool MergeContoursWithCommonSegment(Polygon& polygon, Polygon& other);

    static bool FindLeftBottomPolyline(std::list<Polyline>& list, Polyline& out);
    static bool FindNextPolyline(const QvGePoint2d& previous, const QvGePoint2d& current,
                                 std::list<Polyline>& list, Polyline& out);
    static bool FindPrevPolyline(const QvGePoint2d& first, const QvGePoint2d& second,
                                 std::list<Polyline>& list, Polyline& out);
    static const Polygon* FindFurthestLeftPolygon(const std::vector<Polygon>& polygons);
    static JoinSegment FindFurthestLeftSegment(const Polygon* polygon);
    static bool AddAdjacentSegments(const QvGePoint2d& point, const Polygon& polygon,
                                    std::vector<JoinSegment>& edges);

    std::vector<Polygon>& Result() { return m_polygons; }

  private:
    void CountNesting();

    std::list<Polyline> m_polylines;
    std::vector<Polygon> m_polygons;
};

}  // namespace ZeftGe
