#pragma once
// 2D polyline with per-segment bulges and attributes. Entry i of the bulge and attribute lists
// belongs to the segment from vertex i to vertex i + 1 (the last index to the closing segment);
// the lists may be shorter than the vertex list, missing entries meaning 0.

#include <qvhost/dbextents.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"
#include "sharedmodel/segment.h"

namespace ZeftGe {

class SHAREDMODEL_API Polyline : public ZeftISerialization {
  public:
    static constexpr Qv::Int16 m_nLastVersion = 2;

    Polyline();
    Polyline(const Polyline& other);
    Polyline& operator=(const Polyline& other);
    explicit Polyline(const QvArray<QvGePoint2d>& points);
    Polyline(const QvArray<QvGePoint2d>& points, const QvArray<double>& bulges);
    Polyline(const QvArray<QvGePoint2d>* points, const QvArray<double>* bulges);
    explicit Polyline(const Segment& segment);
    ~Polyline() override;

    QvArray<QvGePoint2d>& Points() { return m_points; }
    const QvArray<QvGePoint2d>& Points() const { return m_points; }
    QvArray<int>& Attrs() { return m_attrs; }
    const QvArray<int>& Attrs() const { return m_attrs; }
    // With fit, the list first gets exactly one entry per vertex.
    QvArray<double>& Bulges(bool fit = false);
    const QvArray<double>& Bulges(bool fit = false) const;

    int GetPointsNum() const { return m_points.length(); }
    int GetSegNum() const { return m_points.isEmpty() ? 0 : m_points.length() - 1; }
    bool GetSegment(int i, QvGePoint2d& start, QvGePoint2d& end, double& bulge) const;
    bool GetSegment(int i, Segment& segment) const;
    bool IsPolygon() const;
    bool IsClosed() const { return IsPolygon(); }
    bool GetGeomExtents(QvDbExtents& ext) const;
    bool IsOverlappedBy(const Polyline& other) const;

    bool SetSegment(int i, const Segment& segment);
    void AddSegment(const Segment& segment);
    void AppendPoint(const QvGePoint2d& point);
    void AppendPolyline(const Polyline& other);
    // Inserts p as vertex i + 1; an arc is split into two arcs of the same circle.
    void SplitSegment(int i, const QvGePoint2d& p);
    void Cut(int i);
    void Cut(int from, int to);
    void Clear();
    Polyline GetSubPolyline(int from, int to) const;
    void Reverse(bool attributesPerSegment);
    void Normalize(double tol = -1.0);
    void TransformBy(const QvGeMatrix3d& matrix);
    void Scale(double factor);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return nullptr; }

  private:
    QvArray<QvGePoint2d> m_points;
    mutable QvArray<double> m_bulges;
    QvArray<int> m_attrs;
};

}  // namespace ZeftGe
