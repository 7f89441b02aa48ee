#pragma once
// Symbol tables and their records: blocks, layers, linetypes, text styles, dimension styles,
// registered applications, views, viewports and user coordinate systems. A table owns its
// records (hard ownership) in the order they were added; names are unique within a table and
// compared without regard to letter case. Erased records are skipped by look-ups and, unless
// asked, by iterators.

#include <string>
#include <vector>

#include <qvhost/dbcolor.h>
#include <qvhost/dbobject.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

class QvDbEntity;
class QvDbSymbolTableIterator;
class QvDbBlockTableRecordIterator;

// Names of the standard records.
inline constexpr const wchar_t* QVDB_MODEL_SPACE = L"*Model_Space";
inline constexpr const wchar_t* QVDB_PAPER_SPACE = L"*Paper_Space";
inline constexpr const wchar_t* QVDB_LAYER_ZERO = L"0";
inline constexpr const wchar_t* QVDB_LINETYPE_BYBLOCK = L"ByBlock";
inline constexpr const wchar_t* QVDB_LINETYPE_BYLAYER = L"ByLayer";
inline constexpr const wchar_t* QVDB_LINETYPE_CONTINUOUS = L"Continuous";
inline constexpr const wchar_t* QVDB_STANDARD = L"Standard";
// The host's own registered application, present in every drawing.
inline constexpr const wchar_t* QVDB_HOST_REGAPP = L"QVAD";

class QvDbSymbolTableRecord : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbSymbolTableRecord);
    QvDbSymbolTableRecord();
    ~QvDbSymbolTableRecord() override;

    // The new[] form hands over a copy (free it with qvutDelBuffer or delete[]); the const form
    // points into the record and lives while it is open and unchanged.
    Vstr::ErrorStatus getName(wchar_t*& name) const;
    Vstr::ErrorStatus getName(const wchar_t*& name) const;
    Vstr::ErrorStatus getName(std::wstring& name) const;
    const std::wstring& name() const { return m_name; }
    // Refused: empty names (eInvalidInput), names taken in the owning table (eDuplicateKey).
    Vstr::ErrorStatus setName(const wchar_t* name);
    // Dependent on an external reference ("xref|name").
    bool isDependent() const;
    bool isResolved() const { return true; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    std::wstring m_name;
};

class QvDbSymbolTable : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbSymbolTable);
    QvDbSymbolTable();
    ~QvDbSymbolTable() override;

    // 22 (eKeyNotFound) for a missing name.
    Vstr::ErrorStatus getAt(const wchar_t* entryName, QvDbSymbolTableRecord*& record,
                            QvDb::OpenMode mode, bool openErasedRecord = false) const;
    Vstr::ErrorStatus getAt(const wchar_t* entryName, QvDbObjectId& recordId,
                            bool getErasedRecord = false) const;
    bool has(const wchar_t* name) const;
    bool has(QvDbObjectId id) const;
    // Appends the record (the table must be open for write). Refused: a record of another
    // table's class (46), no name (3), a name in use (23). The record becomes resident, stays
    // open for write and is owned by the table.
    Vstr::ErrorStatus add(QvDbSymbolTableRecord* record);
    Vstr::ErrorStatus add(QvDbObjectId& recordId, QvDbSymbolTableRecord* record);
    Vstr::ErrorStatus newIterator(QvDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // Live records in table order.
    int numEntries() const;

    // The record class this table holds.
    virtual QvRxClass* recordClass() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* undoFiler, QvRxClass* classObj) override;
    Vstr::ErrorStatus subErase(bool erasing) override;

    // Host side: every record id in table order, erased ones included.
    const std::vector<QvDbObjectId>& recordIds() const { return m_records; }
    void setRecordIds(std::vector<QvDbObjectId> ids) { m_records = std::move(ids); }

  private:
    std::vector<QvDbObjectId> m_records;
};

class QvDbSymbolTableIterator : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbSymbolTableIterator);
    QvDbSymbolTableIterator(const QvDbSymbolTable* table, bool atBeginning, bool skipDeleted);
    ~QvDbSymbolTableIterator() override;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Vstr::ErrorStatus getRecordId(QvDbObjectId& id) const;
    Vstr::ErrorStatus getRecord(QvDbSymbolTableRecord*& record, QvDb::OpenMode mode,
                                bool openErasedRecord = false) const;
    Vstr::ErrorStatus seek(QvDbObjectId id);
    Vstr::ErrorStatus seek(const QvDbSymbolTableRecord* record);

  private:
    void skip(bool forward, bool skipDeleted);
    std::vector<QvDbObjectId> m_ids;
    int m_pos = 0;
};

// Typed tables: each refuses records of other classes and gives typed iterators.
#define QVDB_DECLARE_SYMBOL_TABLE(TABLE, RECORD, ITERATOR)                                      \
    class RECORD;                                                                               \
    class ITERATOR : public QvDbSymbolTableIterator {                                           \
      public:                                                                                   \
        using QvDbSymbolTableIterator::QvDbSymbolTableIterator;                                 \
        using QvDbSymbolTableIterator::getRecord;                                               \
        Vstr::ErrorStatus getRecord(RECORD*& record, QvDb::OpenMode mode,                       \
                                    bool openErasedRecord = false) const;                       \
    };                                                                                          \
    class TABLE : public QvDbSymbolTable {                                                      \
      public:                                                                                   \
        QVRX_DECLARE_MEMBERS(TABLE);                                                            \
        TABLE();                                                                                \
        ~TABLE() override;                                                                      \
        using QvDbSymbolTable::getAt;                                                           \
        using QvDbSymbolTable::newIterator;                                                     \
        Vstr::ErrorStatus getAt(const wchar_t* entryName, RECORD*& record, QvDb::OpenMode mode, \
                                bool openErasedRecord = false) const;                           \
        Vstr::ErrorStatus newIterator(ITERATOR*& iterator, bool atBeginning = true,             \
                                      bool skipDeleted = true) const;                           \
        QvRxClass* recordClass() const override;                                                \
    }

// Blocks: model space, paper spaces and named blocks, each a list of entities it owns.
QVDB_DECLARE_SYMBOL_TABLE(QvDbBlockTable, QvDbBlockTableRecord, QvDbBlockTableIterator);

class QvDbBlockTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbBlockTableRecord);
    QvDbBlockTableRecord();
    ~QvDbBlockTableRecord() override;

    // The record must be resident and open for write; the entity becomes resident, owned by
    // this record, and stays open for write.
    Vstr::ErrorStatus appendQvDbEntity(QvDbEntity* entity);
    Vstr::ErrorStatus appendQvDbEntity(QvDbObjectId& entityId, QvDbEntity* entity);
    // Iterates the entities in the order they were appended.
    Vstr::ErrorStatus newIterator(QvDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // Moves the entities (of other records of the same database) into this record.
    Vstr::ErrorStatus assumeOwnershipOf(const QvDbObjectIdArray& entitiesToMove);
    // Live entity ids in order.
    QvDbObjectIdArray entityIds(bool includeErased = false) const;

    QvGePoint3d origin() const;
    Vstr::ErrorStatus setOrigin(const QvGePoint3d& origin);
    const std::wstring& comments() const;
    Vstr::ErrorStatus setComments(const wchar_t* text);
    const std::wstring& pathName() const;
    Vstr::ErrorStatus setPathName(const wchar_t* path);
    bool isLayout() const;
    QvDbObjectId getLayoutId() const;
    Vstr::ErrorStatus setLayoutId(QvDbObjectId layoutId);
    bool isAnonymous() const;
    bool isFromExternalReference() const;
    bool isFromOverlayReference() const { return false; }
    bool hasAttributeDefinitions() const { return false; }
    // Model space or a paper space.
    bool isModelSpace() const;
    bool isPaperSpace() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* undoFiler, QvRxClass* classObj) override;
    Vstr::ErrorStatus subErase(bool erasing) override;

    // Host side: every entity id in order, erased ones included.
    const std::vector<QvDbObjectId>& entityList() const { return m_entities; }
    void setEntityList(std::vector<QvDbObjectId> ids) { m_entities = std::move(ids); }

  private:
    std::vector<QvDbObjectId> m_entities;
    QvGePoint3d m_origin;
    std::wstring m_comments;
    std::wstring m_pathName;
    QvDbObjectId m_layoutId;
};

class QvDbBlockTableRecordIterator : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbBlockTableRecordIterator);
    QvDbBlockTableRecordIterator(const QvDbBlockTableRecord* record, bool atBeginning,
                                 bool skipDeleted);
    ~QvDbBlockTableRecordIterator() override;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Vstr::ErrorStatus getEntityId(QvDbObjectId& entityId) const;
    Vstr::ErrorStatus getEntity(QvDbEntity*& entity, QvDb::OpenMode mode,
                                bool openErasedEntity = false) const;
    Vstr::ErrorStatus seek(QvDbObjectId id);

  private:
    void skip(bool forward, bool skipDeleted);
    std::vector<QvDbObjectId> m_ids;
    int m_pos = 0;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbLayerTable, QvDbLayerTableRecord, QvDbLayerTableIterator);

class QvDbLayerTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbLayerTableRecord);
    QvDbLayerTableRecord();
    ~QvDbLayerTableRecord() override;

    bool isOff() const;
    void setIsOff(bool off);
    bool isFrozen() const;
    Vstr::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isPlottable() const;
    Vstr::ErrorStatus setIsPlottable(bool plottable);
    bool isHidden() const;
    Vstr::ErrorStatus setIsHidden(bool hidden);
    // Frozen in new viewports.
    bool VPDFLT() const;
    void setVPDFLT(bool frozen);
    QvCmColor color() const;
    void setColor(const QvCmColor& color);
    QvDbObjectId linetypeObjectId() const;
    Vstr::ErrorStatus setLinetypeObjectId(QvDbObjectId id);
    QvDb::LineWeight lineWeight() const;
    Vstr::ErrorStatus setLineWeight(QvDb::LineWeight weight);
    const std::wstring& description() const;
    Vstr::ErrorStatus setDescription(const wchar_t* text);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    Qv::UInt16 m_flags = 0;
    QvCmColor m_color{QvCmEntityColor::kByACI};
    QvDbObjectId m_linetype;
    QvDb::LineWeight m_lineWeight = QvDb::kLnWtByLwDefault;
    std::wstring m_description;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbLinetypeTable, QvDbLinetypeTableRecord, QvDbLinetypeTableIterator);

class QvDbLinetypeTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbLinetypeTableRecord);
    QvDbLinetypeTableRecord();
    ~QvDbLinetypeTableRecord() override;

    const std::wstring& comments() const;
    Vstr::ErrorStatus setComments(const wchar_t* text);
    Vstr::ErrorStatus asciiDescription(const wchar_t*& text) const;
    Vstr::ErrorStatus setAsciiDescription(const wchar_t* text) { return setComments(text); }
    double patternLength() const;
    Vstr::ErrorStatus setPatternLength(double length);
    int numDashes() const;
    Vstr::ErrorStatus setNumDashes(int count);
    // Positive: a dash; negative: a gap; 0: a dot. eInvalidIndex outside 0..numDashes-1.
    double dashLengthAt(int index) const;
    Vstr::ErrorStatus setDashLengthAt(int index, double length);
    bool isScaledToFit() const;
    void setIsScaledToFit(bool scaledToFit);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    std::wstring m_comments;
    double m_patternLength = 0.0;
    std::vector<double> m_dashes;
    bool m_scaledToFit = false;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbTextStyleTable, QvDbTextStyleTableRecord, QvDbTextStyleTableIterator);

class QvDbTextStyleTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbTextStyleTableRecord);
    QvDbTextStyleTableRecord();
    ~QvDbTextStyleTableRecord() override;

    // 0 means the height is asked for each text.
    double textSize() const;
    Vstr::ErrorStatus setTextSize(double size);
    double xScale() const;
    Vstr::ErrorStatus setXScale(double factor);
    double obliquingAngle() const;
    Vstr::ErrorStatus setObliquingAngle(double angle);
    double priorSize() const;
    Vstr::ErrorStatus setPriorSize(double size);
    Vstr::ErrorStatus fileName(const wchar_t*& name) const;
    Vstr::ErrorStatus setFileName(const wchar_t* name);
    Vstr::ErrorStatus bigFontFileName(const wchar_t*& name) const;
    Vstr::ErrorStatus setBigFontFileName(const wchar_t* name);
    bool isShapeFile() const;
    void setIsShapeFile(bool shapeFile);
    bool isVertical() const;
    void setIsVertical(bool vertical);
    // Bit 2 backwards, bit 4 upside down.
    Qv::UInt8 flagBits() const;
    void setFlagBits(Qv::UInt8 bits);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    double m_textSize = 0.0;
    double m_xScale = 1.0;
    double m_obliquing = 0.0;
    double m_priorSize = 2.5;
    std::wstring m_fileName;
    std::wstring m_bigFontFileName;
    bool m_shapeFile = false;
    bool m_vertical = false;
    Qv::UInt8 m_flagBits = 0;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbDimStyleTable, QvDbDimStyleTableRecord, QvDbDimStyleTableIterator);

// Dimension styles: the dimension variables the host's dimensions read.
class QvDbDimStyleTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDimStyleTableRecord);
    QvDbDimStyleTableRecord();
    ~QvDbDimStyleTableRecord() override;

    double dimasz() const;
    Vstr::ErrorStatus setDimasz(double v);
    double dimexe() const;
    Vstr::ErrorStatus setDimexe(double v);
    double dimexo() const;
    Vstr::ErrorStatus setDimexo(double v);
    double dimgap() const;
    Vstr::ErrorStatus setDimgap(double v);
    double dimlfac() const;
    Vstr::ErrorStatus setDimlfac(double v);
    double dimscale() const;
    Vstr::ErrorStatus setDimscale(double v);
    double dimtxt() const;
    Vstr::ErrorStatus setDimtxt(double v);
    double dimtsz() const;
    Vstr::ErrorStatus setDimtsz(double v);
    int dimdec() const;
    Vstr::ErrorStatus setDimdec(int v);
    int dimtad() const;
    Vstr::ErrorStatus setDimtad(int v);
    bool dimtih() const;
    Vstr::ErrorStatus setDimtih(bool v);
    bool dimtoh() const;
    Vstr::ErrorStatus setDimtoh(bool v);
    QvCmColor dimclrd() const;
    Vstr::ErrorStatus setDimclrd(const QvCmColor& v);
    QvCmColor dimclre() const;
    Vstr::ErrorStatus setDimclre(const QvCmColor& v);
    QvCmColor dimclrt() const;
    Vstr::ErrorStatus setDimclrt(const QvCmColor& v);
    // Arrow blocks (null: the closed filled arrow) and the text style.
    QvDbObjectId dimblk() const;
    Vstr::ErrorStatus setDimblk(QvDbObjectId v);
    QvDbObjectId dimblk1() const;
    Vstr::ErrorStatus setDimblk1(QvDbObjectId v);
    QvDbObjectId dimblk2() const;
    Vstr::ErrorStatus setDimblk2(QvDbObjectId v);
    QvDbObjectId dimldrblk() const;
    Vstr::ErrorStatus setDimldrblk(QvDbObjectId v);
    QvDbObjectId dimtxsty() const;
    Vstr::ErrorStatus setDimtxsty(QvDbObjectId v);
    const std::wstring& dimpost() const;
    Vstr::ErrorStatus setDimpost(const wchar_t* v);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    double m_dimasz = 2.5, m_dimexe = 1.25, m_dimexo = 0.625, m_dimgap = 0.625, m_dimlfac = 1.0,
           m_dimscale = 1.0, m_dimtxt = 2.5, m_dimtsz = 0.0;
    int m_dimdec = 2, m_dimtad = 1;
    bool m_dimtih = false, m_dimtoh = false;
    QvCmColor m_dimclrd{QvCmEntityColor::kByBlock}, m_dimclre{QvCmEntityColor::kByBlock},
        m_dimclrt{QvCmEntityColor::kByBlock};
    QvDbObjectId m_dimblk, m_dimblk1, m_dimblk2, m_dimldrblk, m_dimtxsty;
    std::wstring m_dimpost;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbRegAppTable, QvDbRegAppTableRecord, QvDbRegAppTableIterator);

class QvDbRegAppTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbRegAppTableRecord);
    QvDbRegAppTableRecord();
    ~QvDbRegAppTableRecord() override;
};

// Named views and viewport configurations: position data only.
class QvDbAbstractViewTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbAbstractViewTableRecord);
    QvDbAbstractViewTableRecord();
    ~QvDbAbstractViewTableRecord() override;

    QvGePoint2d centerPoint() const;
    void setCenterPoint(const QvGePoint2d& point);
    double height() const;
    void setHeight(double height);
    double width() const;
    void setWidth(double width);
    QvGePoint3d target() const;
    void setTarget(const QvGePoint3d& target);
    QvGeVector3d viewDirection() const;
    void setViewDirection(const QvGeVector3d& direction);
    double viewTwist() const;
    void setViewTwist(double angle);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    QvGePoint2d m_center;
    double m_height = 1.0;
    double m_width = 1.0;
    QvGePoint3d m_target;
    QvGeVector3d m_direction{0.0, 0.0, 1.0};
    double m_twist = 0.0;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbViewTable, QvDbViewTableRecord, QvDbViewTableIterator);

class QvDbViewTableRecord : public QvDbAbstractViewTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbViewTableRecord);
    QvDbViewTableRecord();
    ~QvDbViewTableRecord() override;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbViewportTable, QvDbViewportTableRecord, QvDbViewportTableIterator);

class QvDbViewportTableRecord : public QvDbAbstractViewTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbViewportTableRecord);
    QvDbViewportTableRecord();
    ~QvDbViewportTableRecord() override;
};

QVDB_DECLARE_SYMBOL_TABLE(QvDbUCSTable, QvDbUCSTableRecord, QvDbUCSTableIterator);

class QvDbUCSTableRecord : public QvDbSymbolTableRecord {
  public:
    QVRX_DECLARE_MEMBERS(QvDbUCSTableRecord);
    QvDbUCSTableRecord();
    ~QvDbUCSTableRecord() override;

    QvGePoint3d origin() const;
    void setOrigin(const QvGePoint3d& origin);
    QvGeVector3d xAxis() const;
    void setXAxis(const QvGeVector3d& axis);
    QvGeVector3d yAxis() const;
    void setYAxis(const QvGeVector3d& axis);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    QvGePoint3d m_origin;
    QvGeVector3d m_xAxis{1.0, 0.0, 0.0};
    QvGeVector3d m_yAxis{0.0, 1.0, 0.0};
};
