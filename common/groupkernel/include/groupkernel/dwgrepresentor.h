#pragma once
// ZeFTDwgRepresentor: the representor that shows a data object in a drawing view: the kind of
// view with its transformation, the drawing scale, the 2D extents drawn, the section line and
// length and the viewport.

#include <qvhost/gepnt2d.h>
#include <qvhost/gepoly2d.h>

#include "groupkernel/representor.h"
#include "groupkernel/viewtype.h"

class QvDbExtents;

class GROUPKERNEL_API ZeFTDwgRepresentor : public ZeFTRepresentor, public ZeFTViewTypes {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDwgRepresentor);
    static constexpr Qv::UInt16 kClassVersion = 1;

    ZeFTDwgRepresentor();
    ZeFTDwgRepresentor(const ZeFTDwgRepresentor& other);
    ZeFTDwgRepresentor& operator=(const ZeFTDwgRepresentor& other);
    ~ZeFTDwgRepresentor() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    TViewType GetViewType() const;
    void SetViewType(TViewType type);
    const QvGeMatrix3d& GetTransformation() const;
    void SetTransformation(const QvGeMatrix3d& m);
    void SetViewDirection(const QvGeVector3d& d);
    double GetScaleFactor() const;
    void SetScaleFactor(double s);
    const QvGePoint2d& GetMinPoint() const { return m_min; }
    const QvGePoint2d& GetMaxPoint() const { return m_max; }
    const QvGePolyline2d& GetSectionLine() const;
    void SetSectionLine(const QvGePolyline2d& line);
    double GetSectionLength() const;
    void SetSectionLength(double length);
    QvDbObjectId GetViewPortId() const;
    void SetViewPortId(const QvDbObjectId& id);
    virtual void GetGeomExtents(QvDbExtents& ext) const;
    // The view type whose table z axis is codirectional with the matrix's z axis, else 0.
    static TViewType Classify(const QvGeMatrix3d& m);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  protected:
    bool PostToDb(QvDbDatabase* db) override;
    using ZeFTRepresentor::BeginDraw;
    using ZeFTRepresentor::EndDraw;
    void BeginDraw(QvGiViewportDraw* draw) override;
    void EndDraw(QvGiViewportDraw* draw) override;
    void SetMinPoint(const QvGePoint2d& p) { m_min = p; }
    void SetMaxPoint(const QvGePoint2d& p) { m_max = p; }

  private:
    TViewType m_viewType = kNoView;
    QvGeMatrix3d m_transformation;
    QvDbObjectId m_viewportId;
    QvGePoint2d m_min;
    QvGePoint2d m_max;
    QvGePolyline2d m_sectionLine;
    double m_sectionLength = 0.0;
    double m_scale = 1.0;
};
