#pragma once
// The draw contexts that display: every operation maps onto the host draw object of the
// current world-draw or viewport-draw callback, its sub-entity traits and its geometry.
//
//   bool MyEntity::worldDraw(QvGiWorldDraw* draw) {
//       ZeftDrawContextDraw context(this, draw);
//       Draw(context);
//       return context;
//   }

#include "sharedmodel/drawcontext.h"

template <class T>
class SHAREDMODEL_API ZeftDrawContextBaseDraw : public ZeftDrawContextBase {
  public:
    ~ZeftDrawContextBaseDraw() override;

    void DrawPolyline(unsigned long count, const QvGePoint3d* points, long marker) override;
    void DrawPolyline(const QvGePoint3dArray& points, long marker) override;
    void DrawCircle(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3,
                    long marker) override;
    void DrawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                    long marker) override;
    void DrawSegment(const QvGeCurve3d* curve, long marker) override;
    void DrawSegment3d(const QvGeCurve3d* curve, long marker) override;
    void DrawTextW(QvDbMText& text, long marker) override;
    void DrawTextW(QvDbText& text, long marker) override;
    void DrawSimpleText(QvDbMText& text, long marker) override;
    void DrawSimpleText(QvDbText& text, long marker) override;
    void DrawEntity(QvDbEntity& entity, long marker, int applyTraits, int explode) override;
    int DrawShell(unsigned long vertexCount, const QvGePoint3d* vertices,
                  unsigned long faceListSize, const long* faceList, const QvGiEdgeData* edgeData,
                  const QvGiFaceData* faceData, const QvGiVertexData* vertexData,
                  const resbuf* xdata) const override;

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
    void setSelectionMarker(long marker) override;
    void setTrueColor(const QvCmEntityColor& color) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;
    void setPlotStyleName(ZeftPlotStyleNameType type, const QvDbObjectId& id) override;

    using ZeftIDrawContext::setColor;
    // Takes the colour's entity colour as the true colour.
    virtual void setColor(const ZeftColor& color);

    // The draw result, which the world-draw callback hands back to the host.
    operator int() const { return DrawRet(); }

    T* hostDraw() const { return m_draw; }

  protected:
    ZeftDrawContextBaseDraw(const QvDbEntity* entity, T* draw);
    // Lets the host draw a host entity into the current draw object.
    virtual void BaseDraw(QvDbEntity& entity) = 0;

  private:
    // Sets the selection marker when it is positive; answers whether it did.
    bool applyMarker(long marker);
    // Puts the entity on the traits' current layer.
    void putOnLayer(QvDbEntity& entity);

    T* m_draw;
};

extern template class SHAREDMODEL_API ZeftDrawContextBaseDraw<QvGiWorldDraw>;
extern template class SHAREDMODEL_API ZeftDrawContextBaseDraw<QvGiViewportDraw>;

class SHAREDMODEL_API ZeftDrawContextDraw : public ZeftDrawContextBaseDraw<QvGiWorldDraw> {
  public:
    ZeftDrawContextDraw(const QvDbEntity* entity, QvGiWorldDraw* draw);
    ~ZeftDrawContextDraw() override;

  protected:
    void BaseDraw(QvDbEntity& entity) override;
};

class SHAREDMODEL_API ZeftDrawContextViewport : public ZeftDrawContextBaseDraw<QvGiViewportDraw> {
  public:
    ZeftDrawContextViewport(const QvDbEntity* entity, QvGiViewportDraw* draw);
    ~ZeftDrawContextViewport() override;

  protected:
    // Lines, circles and arcs are drawn by the context in its own traits; any other entity
    // draws itself into the viewport.
    void BaseDraw(QvDbEntity& entity) override;
};
