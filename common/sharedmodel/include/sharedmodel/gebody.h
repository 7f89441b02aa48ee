#pragma once
// A modeller solid kept as a filed attribute value (ZeftGe::Body) and an owned, ordered list of
// them treated as one solid (ZeftGe::MultiBody). Owners file them inside their own DWG record:
// compressed for file, copy and clone filers, plain for undo and page filers. Booleans and
// sections on them go through the body processors (bodyprocessor.h).

#include <modeler/ovkmodeler.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbextents.h>
#include <qvhost/gelinear3d.h>
#include <qvhost/gemat3d.h>

#include <memory>
#include <vector>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"
#include "sharedmodel/polyutilbox.h"
#include "sharedmodel/segmentsingle.h"

namespace ZeftGe {

// eInterferenceFailed: the modeller failed on a pair, so no answer is known.
enum EBodyInterferenceType : int {
    eInterferenceFailed = -1,
    eNoInterference = 0,
    eTouch = 1,
    eInterfere = 2,
};

class SHAREDMODEL_API Body : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 m_nVersion;  // 3

    // Cache of the axis-aligned extents of the body's vertices.
    struct BodyGeomInfo {
        QvDbExtents extents;
        bool valid = false;
    };

    Body();
    explicit Body(const OvkModeler::Body& body);
    Body(const Body& other);
    Body& operator=(const Body& other);
    ~Body() override;

    // The mutable accessors drop the extents cache: the caller may change the solid.
    OvkModeler::Body& OvkModelerBody();
    const OvkModeler::Body& OvkModelerBody() const { return m_body; }
    OvkModeler::Body* OvkModelerBodyPtr();
    const OvkModeler::Body* OvkModelerBodyPtr() const { return &m_body; }
    OvkModeler::Body OvkModelerCloneBody() const { return m_body.copy(); }

    void SetUpToDate(bool upToDate) { m_upToDate = upToDate; }
    bool IsUpToDate() const { return m_upToDate; }
    bool IsNull() const { return m_body.isNull(); }
    bool IsValid() const;

    // False when the modeller throws (the body is then as before).
    bool Transform(const QvGeMatrix3d& matrix);
    void Scale(double factor);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix) override;

    void SetRefSegment(const SingleSegment3d& segment) { m_refSegment = segment; }
    SingleSegment3d GetRefSegment() const { return m_refSegment; }

    // Extents and measures (gebodyextents.cpp).
    bool GetExtents(QvDbExtents& extents) const;
    bool GetCenter(QvGePoint3d& center) const;
    bool ExtentsIntersect(const Body& other) const;
    bool GetFahrestPoints(const QvGeVector3d& direction, QvGePoint3d& lowest,
                          QvGePoint3d& highest) const;
    bool GetLimitPlanes(const QvGeVector3d& direction, QvGePlane& lower, QvGePlane& upper) const;
    bool GetAxis(const QvGeVector3d& direction, SingleSegment3d& axis) const;
    // Ranges are signed distances from the system's origin along its axes.
    bool GetBoundingBox(const QvGeMatrix3d& cs, BoundingBox& box) const;
    // The box measured along an arc path: the range along the path (0 to its length) goes to
    // the cs axis nearest the path's start direction, the distances across the path to the two
    // others, each with the sign of its cs axis. Any other path gives the box in cs.
    bool GetBoundingBox(const SingleSegment3d& path, const QvGeMatrix3d& cs,
                        BoundingBox& box) const;
    // Extends or trims both ends of the path to the body: to the faces that rays from the ends
    // meet, or (byBoundingBox) to the ends of the body's box along the path.
    void ExtendPath(SingleSegment3d& path, bool byBoundingBox) const;

    // A new host solid holding a copy of the body; null for a null or invalid body.
    std::unique_ptr<QvDb3dSolid> MakeOvk() const;

    // Filing: a newer version answers 301; a compressed record that cannot be restored answers
    // 153 and leaves the body as it was.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // No DXF form: both answer 1 (not implemented) and file nothing.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return nullptr; }

  protected:
    const BodyGeomInfo* GetGeomInfo() const;

  private:
    OvkModeler::Body m_body;
    SingleSegment3d m_refSegment;
    bool m_upToDate = true;
    mutable BodyGeomInfo m_geomInfo;
};

class SHAREDMODEL_API MultiBody : public ZeftBaseAttribute {
  public:
    static const Qv::Int16 m_nVersion;  // 1

    MultiBody();  // one null body
    MultiBody(const MultiBody& other);
    MultiBody& operator=(const MultiBody& other);
    ~MultiBody() override;

    int BodyCount() const { return static_cast<int>(m_bodies.size()); }
    void SetBodyCount(int count);
    // Takes ownership.
    void AppendBody(Body* body);
    Body& SingleBody();
    void EraseBody(int index);
    Body* GetBody(int index);
    const Body* GetBody(int index) const;

    void SetUpToDate(bool upToDate);
    bool IsUpToDate() const;
    bool IsNull() const;
    bool IsValid() const;
    bool Transform(const QvGeMatrix3d& matrix);
    void Scale(double factor);
    void Rotate(const QvGeLine3d& axis, double angle);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix) override;

    bool GetExtents(QvDbExtents& extents) const;
    bool GetCenter(QvGePoint3d& center) const;
    bool GetAxis(const QvGeVector3d& direction, SingleSegment3d& axis) const;
    bool GetBoundingBox(const QvGeMatrix3d& cs, BoundingBox& box) const;
    bool GetBoundingBox(const SingleSegment3d& path, const QvGeMatrix3d& cs,
                        BoundingBox& box) const;

    // The union of the bodies as one new host solid; null bodies add nothing. Null when no body
    // gives a solid, or when a body cannot be converted or united: a solid missing one of the
    // bodies would pass for the whole.
    std::unique_ptr<QvDb3dSolid> MakeOvk() const;

    // eInterfere as soon as one pair interferes, else eTouch when one pair touches, else
    // eNoInterference; eInterferenceFailed when the modeller fails on a pair.
    EBodyInterferenceType Interfere(const MultiBody& other) const;

    void SetRefSegment(const SingleSegment3d& segment) { m_refSegment = segment; }
    SingleSegment3d GetRefSegment() const { return m_refSegment; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return nullptr; }

  protected:
    void Clear();

  private:
    std::vector<Body*> m_bodies;
    SingleSegment3d m_refSegment;
};

}  // namespace ZeftGe
