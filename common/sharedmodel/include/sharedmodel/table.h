#pragma once
// The drawable part of every table placed in a drawing (schedules, bills of material): cells,
// look and edits, the insertion point (top-left corner), the data the owning module needs to
// compute the table again, and the table's own style. The owning entity forwards its filing,
// drawing, explosion, extents, snaps and transformation here with its scale factor.

#include <vector>

#include <qvhost/dbdefs.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gearrays.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gi.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"
#include "sharedmodel/tablecontent.h"
#include "sharedmodel/tablelook.h"

class QvDbEntity;
class ZeftIDrawContext;

class SHAREDMODEL_API ZEFTTableDrawObject {
  public:
    static constexpr Qv::Int32 kVersion = 11;

    ZeftTabAtt tabAtt;
    ZeftTabPnt tabPnt;
    Qv::Int32 smooth = 0;
    Qv::Int32 tableType = 0;
    std::vector<QvDbObjectId> objectIds;
    std::vector<Qv::Int32> objectMarkers;
    Qv::Int32 useMarkers = 0;
    std::vector<Qv::UInt8> gridParam;
    std::vector<Qv::Int32> gridValues;
    Qv::Int32 ownerValue = 0;
    Qv::Int32 showContents = 1;
    std::vector<QvDbObjectId> markedObjectIds;
    std::vector<QvDbObjectId> wholeObjectIds;
    std::vector<QvDbObjectId> detailedObjectIds;
    std::vector<std::vector<Qv::Int32>> markerLists;
    std::vector<NET_PANEL> meshPanels;
    Qv::Int32 hasOwnStyle = 0;
    ZeftTableStyleAttr tableStyle;
    ZeftTabList tabList;
    double unitCoeff = 1.0;

    ZEFTTableDrawObject() = default;
    ZEFTTableDrawObject(const ZEFTTableDrawObject&) = default;
    ZEFTTableDrawObject& operator=(const ZEFTTableDrawObject&) = default;
    virtual ~ZEFTTableDrawObject() = default;

    // Hooks of the owner for picture cells; they draw or explode nothing here.
    virtual void DrawBarShape(ZeftIDrawContext& draw, QvDbObjectId bar, Qv::Int32 value1,
                              Qv::Int32 value2, const QvGePoint3d& lowerLeft,
                              const QvGePoint3d& upperRight, double textHeight,
                              QvDbObjectId& textStyle, ZEFT_TABLE_LOOKDATA& look);
    virtual void DrawBarDummy(ZeftIDrawContext& draw, const ZEFTString& text,
                              const QvGePoint3d& lowerLeft, const QvGePoint3d& upperRight,
                              double textHeight, QvDbObjectId& textStyle,
                              ZEFT_TABLE_LOOKDATA& look);
    virtual void ExplodeBarShape(QvArray<void*>& entities, QvDbObjectId bar, Qv::Int32 value1,
                                 Qv::Int32 value2, const QvGePoint3d& lowerLeft,
                                 const QvGePoint3d& upperRight, double textHeight,
                                 QvDbObjectId& textStyle, ZEFT_TABLE_LOOKDATA& look);
    virtual void ExplodeBarDummy(QvArray<void*>& entities, const ZEFTString& text,
                                 const QvGePoint3d& lowerLeft, const QvGePoint3d& upperRight,
                                 double textHeight, QvDbObjectId& textStyle,
                                 ZEFT_TABLE_LOOKDATA& look);

    // DWG: the whole layout of version 11; counts are bounded by the bytes left and a member
    // that fails stops the read with its status.
    [[nodiscard]] Vstr::ErrorStatus DwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus DwgOutFields(QvDbDwgFiler* filer) const;
    // DXF: 90 11, the table attribute and the point, then (100 "ZEFT_TABDRAW_DATA") the rest of
    // the object. The short form (attribute and point only) is still read; a member that fails
    // fails the read.
    [[nodiscard]] Vstr::ErrorStatus DxfInFields(QvDbDxfFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus DxfOutFields(QvDbDxfFiler* filer) const;

    KdIAttribute* GetStyle() { return &tabAtt; }
    KdIAttribute* GetPoint() { return &tabPnt; }
    KdIAttribute* GetList();
    void SetActiveDataDisplay(long) {}

    Vstr::ErrorStatus TransformBy(const QvGeMatrix3d& matrix);
    Vstr::ErrorStatus GetGeomExtents(QvDbExtents& extents, double scale, QvDbEntity* entity);
    Vstr::ErrorStatus GetOsnapPoints(QvDb::OsnapMode mode, Qv::GsMarker marker,
                                     const QvGePoint3d& pick, const QvGePoint3d& last,
                                     const QvGeMatrix3d& view, QvGePoint3dArray& snapPoints,
                                     QvDbIntArray& geomIds, double scale, QvDbEntity* entity) const;
    Vstr::ErrorStatus IntersectWith(const QvDbEntity* other, QvDb::Intersect kind,
                                    QvGePoint3dArray& points, int, int, double scale,
                                    QvDbEntity* entity) const;

    // Drawing (outline only, or the whole table) into the host's world draw.
    int TableDrawSimple(QvGiWorldDraw* draw, double scale, QvDbEntity* entity);
    int TableDrawSmooth(QvGiWorldDraw* draw, double scale, QvDbEntity* entity);
    // The same through any draw context.
    int TableDrawSimple(ZeftIDrawContext& draw, double scale, QvDbEntity* entity);
    int TableDrawSmooth(ZeftIDrawContext& draw, double scale, QvDbEntity* entity);
    // Lines, multi-line texts and circles, appended to entities (the caller owns them).
    Vstr::ErrorStatus Explode(QvArray<void*>& entities, double scale, QvDbEntity* entity);

    // The effective scale s and zoom z, and the outline corners P0..P3 (top-left clockwise).
    struct Outline {
        double s = 1.0;
        double z = 1.0;
        QvGePoint3d p[4];
    };
    Outline ComputeOutline(double scale, QvDbEntity* entity, bool keepCoeff = false) const;
    Outline ComputeOutline(double scale, QvDbEntity* entity);

  private:
    int drawSmooth(ZeftIDrawContext& draw, const Outline& o, bool exploding,
                   QvArray<void*>* entities);
};
