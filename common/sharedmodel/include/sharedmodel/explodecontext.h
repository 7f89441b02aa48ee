#pragma once
// The draw contexts that display nothing: one turns every draw call into plain host entities for
// the entity's explode, the other only enlarges an extents box for its geometric extents.
//
//   Vstr::ErrorStatus MyEntity::explode(QvDbVoidPtrArray& entitySet) const {
//       ZeftDrawContextExplode context(this, entitySet);
//       Draw(context);
//       return context;
//   }

#include <qvhost/dbextents.h>
#include <qvhost/dbid.h>
#include <qvhost/status.h>

#include "sharedmodel/drawcontext.h"

// Every entity it makes is new, belongs to no drawing and is appended to the caller's array,
// which owns it from then on.
class SHAREDMODEL_API ZeftDrawContextExplode : public ZeftDrawContextBaseEx {
  public:
    ZeftDrawContextExplode(const QvDbEntity* entity, QvDbVoidPtrArray& entitySet);
    ~ZeftDrawContextExplode() override;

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

    operator Vstr::ErrorStatus() const { return Vstr::eOk; }

  private:
    // Traits and thickness applied, then handed to the caller's array.
    void appendCurve(std::unique_ptr<QvDbEntity> entity, bool withThickness);
    void append(std::unique_ptr<QvDbEntity> entity);
    // Colour, line type, weight and scale as well as the layer when applyTraits is 1, else
    // only the layer.
    void style(QvDbEntity& piece, int applyTraits);
    void fullCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal);

    QvDbVoidPtrArray& m_entitySet;
};

// Only ever enlarges the caller's extents.
class SHAREDMODEL_API ZeftDrawContextExtents : public ZeftDrawContextBaseEx {
  public:
    ZeftDrawContextExtents(const QvDbEntity* entity, QvDbExtents& extents);
    ~ZeftDrawContextExtents() override;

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

    operator Vstr::ErrorStatus() const { return Vstr::eOk; }

  private:
    void addEntityExtents(const QvDbEntity& entity);

    QvDbExtents& m_extents;
};
