#pragma once
// QvDbEntity and QvDbCurve: the bases of everything that lies in a block (model space, paper
// space, named blocks) and draws itself. The common properties are filed by the base; the
// geometric operations are virtual and answer eNotImplementedYet until a class gives them.

#include <qvhost/dbcolor.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbobject.h>
#include <qvhost/gearrays.h>
#include <qvhost/gemat3d.h>

class QvGiWorldDraw;
class QvGiViewportDraw;
class QvGiDrawableTraits;
class QvGePlane;
class QvGeCurve3d;

// A sub-entity inside an entity: its type and index.
class QvDbSubentId {
  public:
    QvDbSubentId() = default;
    QvDbSubentId(QvDb::SubentType type, Qv::GsMarker index) : m_type(type), m_index(index) {}
    QvDb::SubentType type() const { return m_type; }
    void setType(QvDb::SubentType type) { m_type = type; }
    Qv::GsMarker index() const { return m_index; }
    void setIndex(Qv::GsMarker index) { m_index = index; }
    bool operator==(const QvDbSubentId&) const = default;

  private:
    QvDb::SubentType m_type = QvDb::kNullSubentType;
    Qv::GsMarker m_index = 0;
};

// A sub-entity reached through a chain of block references: the ids from the outermost
// reference to the entity, and the sub-entity.
class QvDbFullSubentPath {
  public:
    QvDbFullSubentPath() = default;
    QvDbFullSubentPath(QvDbObjectId entity, QvDbSubentId subent) : m_subent(subent) {
        m_ids.append(entity);
    }
    QvDbFullSubentPath(const QvDbObjectIdArray& objectIds, QvDbSubentId subent)
        : m_ids(objectIds), m_subent(subent) {}

    void objectIds(QvDbObjectIdArray& ids) const { ids = m_ids; }
    QvDbObjectIdArray& objectIds() { return m_ids; }
    const QvDbObjectIdArray& objectIds() const { return m_ids; }
    const QvDbSubentId& subentId() const { return m_subent; }
    QvDbSubentId& subentId() { return m_subent; }
    bool operator==(const QvDbFullSubentPath& other) const {
        return m_ids == other.m_ids && m_subent == other.m_subent;
    }

  private:
    QvDbObjectIdArray m_ids;
    QvDbSubentId m_subent;
};

class QvDbEntity : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbEntity);
    QvDbEntity();
    ~QvDbEntity() override;

    // The block record that owns the entity (null when it lies in none).
    QvDbObjectId blockId() const;

    // Colour: index 256 by layer, 0 by block.
    QvCmColor color() const;
    virtual Vstr::ErrorStatus setColor(const QvCmColor& color, bool doSubents = true);
    Qv::UInt16 colorIndex() const;
    // doSubents is a count in the host's protocol: derived entities may tell 1 from other values.
    virtual Vstr::ErrorStatus setColorIndex(Qv::UInt16 colorIndex, int doSubents = 1);
    QvCmEntityColor entityColor() const;

    // Layer by name (22 when the drawing has no such layer) or by id.
    QvDbObjectId layerId() const;
    // The layer's name (empty when the layer is not set or not in a database).
    std::wstring layerName() const;
    virtual Vstr::ErrorStatus setLayer(const wchar_t* layerName, bool doSubents = true);
    virtual Vstr::ErrorStatus setLayer(QvDbObjectId layerId, bool doSubents = true);
    // As above; a hidden layer record is refused (eInvalidInput) unless allowHiddenLayer.
    Vstr::ErrorStatus setLayer(QvDbObjectId layerId, bool doSubents, bool allowHiddenLayer);

    QvDbObjectId linetypeId() const;
    std::wstring linetypeName() const;
    virtual Vstr::ErrorStatus setLinetype(const wchar_t* linetypeName, bool doSubents = true);
    virtual Vstr::ErrorStatus setLinetype(QvDbObjectId linetypeId, bool doSubents = true);
    double linetypeScale() const;
    virtual Vstr::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);

    QvDb::LineWeight lineWeight() const;
    virtual Vstr::ErrorStatus setLineWeight(QvDb::LineWeight weight, bool doSubents = true);

    QvDb::Visibility visibility() const;
    virtual Vstr::ErrorStatus setVisibility(QvDb::Visibility visibility, int doSubents = 1);

    // Colour, layer, linetype, linetype scale, line weight and visibility from another entity.
    Vstr::ErrorStatus setPropertiesFrom(const QvDbEntity* entity, bool doSubents = true);
    // The current layer, colour, linetype, scale and weight of database (or of the entity's
    // own, else the working one).
    void setDatabaseDefaults(QvDbDatabase* database = nullptr);
    virtual void subSetDatabaseDefaults(QvDbDatabase* database);

    // Graphics. worldDraw answering false makes the host call viewportDraw per viewport.
    virtual bool worldDraw(QvGiWorldDraw* worldDraw);
    virtual void viewportDraw(QvGiViewportDraw* viewportDraw);
    virtual Qv::UInt32 setAttributes(QvGiDrawableTraits* traits);
    void recordGraphicsModified(bool setModified = true) override;

    // Geometry.
    virtual Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const;
    virtual Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform);
    // A transformed copy (not resident); the base clones and transforms.
    virtual Vstr::ErrorStatus getTransformedCopy(const QvGeMatrix3d& transform,
                                                 QvDbEntity*& entity) const;
    // Asked before the entity is cloned for dragging; false: the drag shows no copy of it.
    virtual bool cloneMeForDragging();
    // The entity's coordinate system (the identity unless the class has one).
    virtual void getEcs(QvGeMatrix3d& retVal) const;
    // New non-resident entities (the caller owns them) into entitySet. 2: cannot be exploded;
    // 313: the pieces must be exploded again.
    virtual Vstr::ErrorStatus explode(QvDbVoidPtrArray& entitySet) const;
    virtual bool isPlanar() const;
    virtual Vstr::ErrorStatus getPlane(QvGePlane& plane, QvDb::Planarity& type) const;

    virtual Vstr::ErrorStatus getGripPoints(QvGePoint3dArray& gripPoints, QvDbIntArray& osnapModes,
                                            QvDbIntArray& geomIds) const;
    virtual Vstr::ErrorStatus moveGripPointsAt(const QvDbIntArray& indices,
                                               const QvGeVector3d& offset);
    virtual Vstr::ErrorStatus getStretchPoints(QvGePoint3dArray& stretchPoints) const;
    virtual Vstr::ErrorStatus moveStretchPointsAt(const QvDbIntArray& indices,
                                                  const QvGeVector3d& offset);
    virtual Vstr::ErrorStatus getOsnapPoints(
        QvDb::OsnapMode osnapMode, Qv::GsMarker gsSelectionMark, const QvGePoint3d& pickPoint,
        const QvGePoint3d& lastPoint, const QvGeMatrix3d& viewXform, QvGePoint3dArray& snapPoints,
        QvDbIntArray& geomIds) const;
    // null other: 20 (eNullEntityPointer).
    virtual Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                            QvGePoint3dArray& points, Qv::GsMarker thisGsMarker = 0,
                                            Qv::GsMarker otherGsMarker = 0) const;
    virtual Vstr::ErrorStatus intersectWith(const QvDbEntity* entity, QvDb::Intersect intType,
                                            const QvGePlane& projPlane, QvGePoint3dArray& points,
                                            Qv::GsMarker thisGsMarker = 0,
                                            Qv::GsMarker otherGsMarker = 0) const;
    // Paths are a new[] array the caller deletes with delete[].
    virtual Vstr::ErrorStatus getSubentPathsAtGsMarker(
        QvDb::SubentType type, Qv::GsMarker gsMark, const QvGePoint3d& pickPoint,
        const QvGeMatrix3d& viewXform, int& numPaths, QvDbFullSubentPath*& subentPaths,
        int numInserts = 0, QvDbObjectId* entAndInsertStack = nullptr) const;
    virtual Vstr::ErrorStatus highlight(const QvDbFullSubentPath& subId = QvDbFullSubentPath(),
                                        int highlightAll = 0) const;
    virtual Vstr::ErrorStatus unhighlight(const QvDbFullSubentPath& subId = QvDbFullSubentPath(),
                                          int highlightAll = 0) const;
    // How often highlight was called on this entity since it was made (a test hook).
    int highlightCount() const { return m_highlightCount; }
    bool isHighlighted() const;
    // Prints the entity's description to the command line.
    virtual void list() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus audit(QvDbAuditInfo* auditInfo) override;

  private:
    QvCmColor m_color;
    QvDbObjectId m_layer;
    QvDbObjectId m_linetype;
    double m_linetypeScale = 1.0;
    QvDb::LineWeight m_lineWeight = QvDb::kLnWtByLayer;
    QvDb::Visibility m_visibility = QvDb::kVisible;
    mutable bool m_highlighted = false;
    mutable int m_highlightCount = 0;
};

class QvDbCurve : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbCurve);
    QvDbCurve();
    ~QvDbCurve() override;

    virtual bool isClosed() const;
    virtual bool isPeriodic() const;
    virtual Vstr::ErrorStatus getStartParam(double& param) const;
    virtual Vstr::ErrorStatus getEndParam(double& param) const;
    virtual Vstr::ErrorStatus getStartPoint(QvGePoint3d& point) const;
    virtual Vstr::ErrorStatus getEndPoint(QvGePoint3d& point) const;
    virtual Vstr::ErrorStatus getPointAtParam(double param, QvGePoint3d& point) const;
    virtual Vstr::ErrorStatus getParamAtPoint(const QvGePoint3d& point, double& param) const;
    virtual Vstr::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Vstr::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Vstr::ErrorStatus getDistAtPoint(const QvGePoint3d& point, double& dist) const;
    virtual Vstr::ErrorStatus getPointAtDist(double dist, QvGePoint3d& point) const;
    virtual Vstr::ErrorStatus getFirstDeriv(double param, QvGeVector3d& firstDeriv) const;
    virtual Vstr::ErrorStatus getFirstDeriv(const QvGePoint3d& point,
                                            QvGeVector3d& firstDeriv) const;
    virtual Vstr::ErrorStatus getSecondDeriv(double param, QvGeVector3d& secondDeriv) const;
    virtual Vstr::ErrorStatus getSecondDeriv(const QvGePoint3d& point,
                                             QvGeVector3d& secondDeriv) const;
    virtual Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                                QvGePoint3d& pointOnCurve,
                                                bool extend = false) const;
    virtual Vstr::ErrorStatus getClosestPointTo(const QvGePoint3d& givenPoint,
                                                const QvGeVector3d& direction,
                                                QvGePoint3d& pointOnCurve,
                                                bool extend = false) const;
    virtual Vstr::ErrorStatus getOffsetCurves(double offsetDist,
                                              QvDbVoidPtrArray& offsetCurves) const;
    virtual Vstr::ErrorStatus getSplitCurves(const QvGeDoubleArray& params,
                                             QvDbVoidPtrArray& curveSegments) const;
    virtual Vstr::ErrorStatus getSplitCurves(const QvGePoint3dArray& points,
                                             QvDbVoidPtrArray& curveSegments) const;
    virtual Vstr::ErrorStatus extend(double newParam);
    virtual Vstr::ErrorStatus getArea(double& area) const;
    // The curve as a geometry curve (new, the caller owns it).
    virtual Vstr::ErrorStatus getGeCurve(QvGeCurve3d*& curve) const;
};

// Opens an entity by id: wrong class 46.
Vstr::ErrorStatus qvdbOpenQvDbEntity(QvDbEntity*& entity, QvDbObjectId id, QvDb::OpenMode mode,
                                     bool openErased = false);

// The copy the host drags: asks cloneMeForDragging, then clones the entity (open for read). The
// copy is not resident and belongs to the caller; null when the entity declines or the clone is
// no entity.
std::unique_ptr<QvDbEntity> qvdbCloneForDragging(QvDbEntity* entity);
