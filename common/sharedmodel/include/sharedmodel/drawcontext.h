#pragma once
// Draw contexts: an entity describes its graphics once, as calls on ZeftIDrawContext, and the
// concrete context it is handed decides what happens to them: display through the host's world
// or viewport draw (hostdrawcontext.h), explosion into plain host entities or measuring of the
// extents (explodecontext.h).
//
// The order of the virtual operations is part of the interface: other modules derive their own
// contexts from these classes.

#include <memory>
#include <optional>
#include <string>

#include <corelib/zeftstring.h>
#include <qvhost/dbcolor.h>
#include <qvhost/dbdefs.h>
#include <qvhost/dbid.h>
#include <qvhost/gearrays.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/gi.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class QvDbEntity;
class QvDbHatch;
class QvDbMText;
class QvDbText;
class QvGeCurve3d;
class QvGiVertexData;
class KdISvUnits;
struct resbuf;

// How an entity names its plot style (the host keeps only a name in its traits).
enum ZeftPlotStyleNameType {
    kZeftPlotStyleNameByLayer = 0,
    kZeftPlotStyleNameByBlock = 1,
    kZeftPlotStyleNameIsDictDefault = 2,
    kZeftPlotStyleNameById = 3,
};

template <class T>
class ZeftIFilter {
  public:
    virtual ~ZeftIFilter() = default;
    // True when the element passes.
    virtual bool Accept(const T& element) const = 0;
};

// The system's iterator over elements of one type.
template <class T>
class ZeftITypeIterator {
  public:
    virtual ~ZeftITypeIterator() = default;
    virtual ZeftITypeIterator& Reset() = 0;
    // True while there is a current element.
    virtual operator bool() const = 0;
    virtual ZeftITypeIterator& operator++() = 0;
    virtual T operator*() const = 0;
    virtual const T* operator->() const = 0;
    virtual ZeftITypeIterator& operator<<(const ZeftIFilter<T>& filter) = 0;
    virtual void ResetFiltersList() = 0;
};

// The system's colour value; the draw contexts read its index and its entity colour.
class ZeftColor : public QvCmColor {
  public:
    using QvCmColor::QvCmColor;
    ZeftColor() = default;
    ZeftColor(const QvCmColor& color) : QvCmColor(color) {}
};

class SHAREDMODEL_API ZeftIDrawContext {
  public:
    enum EType {
        kBase = 0,
        kWorldDraw = 1,
        kViewportDraw = 2,
        kExplode = 3,
        kExtents = 4,
    };

    virtual ~ZeftIDrawContext();

    virtual EType GetType() const = 0;
    virtual QvGiRegenType GetRegenType() const = 0;
    virtual const int& DrawRet() const = 0;
    virtual void SetDrawRet(int result) = 0;
    virtual QvGiViewport* GetQvGiViewport() const = 0;

    virtual void DrawPolyline(unsigned long count, const QvGePoint3d* points, long marker) = 0;
    virtual void DrawPolyline(const QvGePoint3dArray& points, long marker) = 0;
    virtual void DrawCircle(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3,
                            long marker) = 0;
    virtual void DrawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                            long marker) = 0;
    virtual void DrawCircArc(const QvGePoint3d& start, const QvGePoint3d& end,
                             const QvGePoint3d& center, const QvGeVector3d& normal, int marker) = 0;
    virtual void DrawFilledBoundary(ZeftITypeIterator<QvGeCurve3d*>& curves, long marker) = 0;
    virtual void DrawSegment(const QvGeCurve3d* curve, long marker) = 0;
    virtual void DrawSegment3d(const QvGeCurve3d* curve, long marker) = 0;
    virtual void DrawTextW(QvDbMText& text, long marker) = 0;
    virtual void DrawTextW(QvDbText& text, long marker) = 0;
    virtual void DrawSimpleText(QvDbMText& text, long marker) = 0;
    virtual void DrawSimpleText(QvDbText& text, long marker) = 0;
    virtual void DrawEntity(QvDbEntity& entity, long marker, int applyTraits, int explode) = 0;
    virtual void DrawArrow(const QvGePoint3d& start, const QvGePoint3d& tip,
                           const wchar_t* arrowName, double size, int marker) = 0;
    virtual void DrawCircArrow(const QvGePoint3d& start, const QvGePoint3d& tip,
                               const QvGePoint3d& center, const QvGeVector3d& normal,
                               const wchar_t* arrowName, double size, int marker) = 0;
    virtual int DrawShell(unsigned long vertexCount, const QvGePoint3d* vertices,
                          unsigned long faceListSize, const long* faceList,
                          const QvGiEdgeData* edgeData, const QvGiFaceData* faceData,
                          const QvGiVertexData* vertexData, const resbuf* xdata) const = 0;

    // Drawing traits: every draw call uses those in force when it is made.
    virtual Qv::UInt16 color() const = 0;
    virtual QvGiFillType fillType() const = 0;
    virtual QvDbObjectId layerId() const = 0;
    virtual QvDbObjectId lineTypeId() const = 0;
    virtual QvDb::LineWeight lineWeight() const = 0;
    virtual QvCmEntityColor trueColor() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual double thickness() const = 0;
    virtual ZeftPlotStyleNameType getPlotStyleNameId(QvDbObjectId& id) const = 0;
    virtual void setColor(Qv::UInt16 colorIndex) = 0;
    virtual void setFillType(QvGiFillType type) = 0;
    virtual void setLayer(QvDbObjectId layerId) = 0;
    virtual void setLineType(QvDbObjectId lineTypeId) = 0;
    virtual void setLineWeight(QvDb::LineWeight weight) = 0;
    virtual void setSelectionMarker(long marker) = 0;
    virtual void setTrueColor(const QvCmEntityColor& color) = 0;
    virtual void setLineTypeScale(double scale) = 0;
    virtual void setThickness(double thickness) = 0;
    virtual void setPlotStyleName(ZeftPlotStyleNameType type, const QvDbObjectId& id) = 0;
};

// The composite operations every context shares: filled boundaries, arcs from three points and
// arrows, all built on the context's own primitives.
class SHAREDMODEL_API ZeftDrawContextBase : public ZeftIDrawContext {
  public:
    explicit ZeftDrawContextBase(const QvDbEntity* entity);
    ZeftDrawContextBase(const ZeftDrawContextBase&) = default;
    ZeftDrawContextBase& operator=(const ZeftDrawContextBase&) = default;
    ~ZeftDrawContextBase() override;

    EType GetType() const override;
    QvGiRegenType GetRegenType() const override;
    const int& DrawRet() const override;
    void SetDrawRet(int result) override;
    QvGiViewport* GetQvGiViewport() const override;

    void DrawCircArc(const QvGePoint3d& start, const QvGePoint3d& end, const QvGePoint3d& center,
                     const QvGeVector3d& normal, int marker) override;
    void DrawFilledBoundary(ZeftITypeIterator<QvGeCurve3d*>& curves, long marker) override;
    void DrawArrow(const QvGePoint3d& start, const QvGePoint3d& tip, const wchar_t* arrowName,
                   double size, int marker) override;
    void DrawCircArrow(const QvGePoint3d& start, const QvGePoint3d& tip, const QvGePoint3d& center,
                       const QvGeVector3d& normal, const wchar_t* arrowName, double size,
                       int marker) override;

    const QvDbEntity* entity() const { return m_entity; }

  protected:
    // Colour index, line weight (when not a by-code), line type, line type scale (when
    // positive) and layer of the context, applied to the entity and its sub-entities.
    void SetEntityAttributes(QvDbEntity* entity) const;
    // A solid hatch of one loop, in the world XY plane; null when it cannot be made.
    std::unique_ptr<QvDbHatch> CreateHatch(const QvArray<QvGeCurve3d*>& edges,
                                           const QvDbIntArray& edgeTypes);
    std::unique_ptr<QvDbHatch> CreateHatch(const QvGePoint2dArray& vertices,
                                           const QvGeDoubleArray& bulges);
    // The angle from one vector to the other, negative when the turn about +Z is clockwise.
    double GetSignedAngle(const QvGeVector3d& from, const QvGeVector3d& to) const;

    void setType(EType type) { m_type = type; }

  private:
    // Draws the arrowhead at the tip; answers where the shaft should end, or nothing when start
    // and tip coincide in plan and nothing at all is drawn.
    std::optional<QvGePoint3d> DrawArrowHead(const QvGePoint3d& start, const QvGePoint3d& tip,
                                             const wchar_t* arrowName, double size, int marker,
                                             bool forceTriangle);
    void DrawArcFromPoints(const QvGePoint3d& start, const QvGePoint3d& end,
                           const QvGePoint3d& center, const QvGeVector3d& normal, long marker);

    const QvDbEntity* m_entity;
    int m_drawRet = 1;
    EType m_type = kBase;
};

// The base of the contexts without a host draw object: the traits are kept here.
class SHAREDMODEL_API ZeftDrawContextBaseEx : public ZeftDrawContextBase {
  public:
    explicit ZeftDrawContextBaseEx(const QvDbEntity* entity);
    ZeftDrawContextBaseEx(const ZeftDrawContextBaseEx&) = default;
    ZeftDrawContextBaseEx& operator=(const ZeftDrawContextBaseEx&) = default;
    ~ZeftDrawContextBaseEx() override;

    Qv::UInt16 color() const override;
    QvGiFillType fillType() const override;
    QvDbObjectId layerId() const override;
    QvDbObjectId lineTypeId() const override;
    QvDb::LineWeight lineWeight() const override;
    QvCmEntityColor trueColor() const override;
    double lineTypeScale() const override;
    double thickness() const override;
    ZeftPlotStyleNameType getPlotStyleNameId(QvDbObjectId& id) const override;
    void setColor(Qv::UInt16 colorIndex) override;
    void setFillType(QvGiFillType type) override;
    void setLayer(QvDbObjectId layerId) override;
    void setLineType(QvDbObjectId lineTypeId) override;
    void setLineWeight(QvDb::LineWeight weight) override;
    // These contexts have no selection.
    void setSelectionMarker(long marker) override;
    void setTrueColor(const QvCmEntityColor& color) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;
    void setPlotStyleName(ZeftPlotStyleNameType type, const QvDbObjectId& id) override;

    using ZeftIDrawContext::setColor;
    // Takes the colour's index.
    virtual void setColor(const ZeftColor& color);

  private:
    Qv::UInt16 m_color = 0;
    QvGiFillType m_fillType = kQvGiFillNever;
    QvDbObjectId m_layer;
    QvDbObjectId m_lineType;
    QvDb::LineWeight m_lineWeight = QvDb::kLnWt000;
    QvCmEntityColor m_trueColor{QvCmEntityColor::kByColor};
    double m_lineTypeScale = 0.0;
    double m_thickness = 0.0;
    QvDbObjectId m_plotStyleId;
    ZeftPlotStyleNameType m_plotStyleType = kZeftPlotStyleNameByLayer;
};

// A length in millimetres in the drawing's work units; the length itself (factor 1) when the
// unit service is not there, so that tolerances built on it never collapse to 0.
SHAREDMODEL_API double ConvertMmToWorkUnits(double lengthMm);

// The units interface of the service registered under the name, or null.
SHAREDMODEL_API KdISvUnits* GetUnitService(const ZEFTString& name);
