#pragma once
// QvDbDatabase: one drawing in memory, and the host services that name the working drawing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/rxobject.h>
#include <qvhost/status.h>

class QvDbObject;
class QvDbDictionary;
class QvDbSymbolTable;
class QvDbBlockTable;
class QvDbLayerTable;
class QvDbLinetypeTable;
class QvDbTextStyleTable;
class QvDbDimStyleTable;
class QvDbRegAppTable;
class QvDbViewTable;
class QvDbViewportTable;
class QvDbUCSTable;
class QvDbDatabaseReactor;
class QvDbIdMapping;
class QvGeMatrix3d;

// What the drawing-file layer keeps about one stored object besides its filed bytes.
struct QvDbFiledObjectInfo {
    QvDbHandle handle;
    QvDbHandle ownerHandle;  // null: owned by the database itself
    std::wstring className;  // runtime class; for a proxy the class it stands for
    std::wstring dxfName;
    std::wstring appName;
    bool isEntity = false;  // an unknown class then becomes a proxy entity
    Qv::UInt32 proxyFlags = 0;
    bool erased = false;
    bool isProxy = false;  // written: the bytes are a proxy's, kept unread
    // The class record and object flag as a file gave them. A proxy made from a file keeps them
    // and is written back with them, so a host without the class saves the file it read.
    bool hasFiledRecord = false;
    Qv::UInt32 classDwgVersion = 0;
    Qv::UInt32 classMaintenanceVersion = 0;
    bool classKnown = true;     // false: the record said the saving host lacked the class
    bool filedAsProxy = false;  // the object's "kept unread" flag
};

// One named header value of a drawing ("MEASUREMENT", "CLAYER", ...), for the file layer.
struct QvDbHeaderValue {
    enum Type { kInt32 = 1, kDouble = 2, kString = 3, kHandle = 4, kPoint3d = 5 };
    std::string name;
    Type type = kInt32;
    Qv::Int32 intValue = 0;
    double doubleValue = 0.0;
    std::wstring text;
    QvDbHandle handle;
    QvGePoint3d point;
};

class QvDbDatabase : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDatabase);
    // buildDefaultDrawing: the named-object dictionary, the symbol tables with their standard
    // records (model and paper space, layer "0", linetypes "ByBlock", "ByLayer", "Continuous",
    // text and dimension style "Standard", the host's registered application). Without it the
    // database is empty, ready for readDwgFile.
    explicit QvDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~QvDbDatabase() override;
    QvDbDatabase(const QvDbDatabase&) = delete;
    QvDbDatabase& operator=(const QvDbDatabase&) = delete;

    // Objects. addQvDbObject appends an object without owner (its owner is set by the caller);
    // the object stays open for write and is new until its first close.
    Vstr::ErrorStatus addQvDbObject(QvDbObjectId& objectId, QvDbObject* object);
    Vstr::ErrorStatus addQvDbObject(QvDbObject* object);
    // Maps a handle to its id; with createIfNotFound a new empty slot is made for an unknown
    // handle (a reference to an object not read yet). Null and 13 (eUnknownHandle) otherwise.
    Vstr::ErrorStatus getQvDbObjectId(QvDbObjectId& objectId, bool createIfNotFound,
                                      const QvDbHandle& handle, Qv::UInt32 xRefId = 0);
    QvDbHandle handseed() const;
    Vstr::ErrorStatus setHandseed(const QvDbHandle& handle);
    // Number of objects in the database, erased ones included.
    int numberOfObjects() const;

    // Root objects.
    QvDbObjectId getBlockTableId() const;
    QvDbObjectId getLayerTableId() const;
    QvDbObjectId getLinetypeTableId() const;
    QvDbObjectId getTextStyleTableId() const;
    QvDbObjectId getDimStyleTableId() const;
    QvDbObjectId getRegAppTableId() const;
    QvDbObjectId getViewTableId() const;
    QvDbObjectId getViewportTableId() const;
    QvDbObjectId getUCSTableId() const;
    QvDbObjectId getNamedObjectsDictionaryId() const;

    Vstr::ErrorStatus getBlockTable(QvDbBlockTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getLayerTable(QvDbLayerTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getLinetypeTable(QvDbLinetypeTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getTextStyleTable(QvDbTextStyleTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getDimStyleTable(QvDbDimStyleTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getRegAppTable(QvDbRegAppTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getViewTable(QvDbViewTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getViewportTable(QvDbViewportTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getUCSTable(QvDbUCSTable*& table, QvDb::OpenMode mode);
    Vstr::ErrorStatus getSymbolTable(QvDbBlockTable*& table, QvDb::OpenMode mode) {
        return getBlockTable(table, mode);
    }
    Vstr::ErrorStatus getSymbolTable(QvDbLayerTable*& table, QvDb::OpenMode mode) {
        return getLayerTable(table, mode);
    }
    Vstr::ErrorStatus getSymbolTable(QvDbLinetypeTable*& table, QvDb::OpenMode mode) {
        return getLinetypeTable(table, mode);
    }
    Vstr::ErrorStatus getSymbolTable(QvDbTextStyleTable*& table, QvDb::OpenMode mode) {
        return getTextStyleTable(table, mode);
    }
    Vstr::ErrorStatus getSymbolTable(QvDbDimStyleTable*& table, QvDb::OpenMode mode) {
        return getDimStyleTable(table, mode);
    }
    Vstr::ErrorStatus getSymbolTable(QvDbRegAppTable*& table, QvDb::OpenMode mode) {
        return getRegAppTable(table, mode);
    }
    Vstr::ErrorStatus getNamedObjectsDictionary(QvDbDictionary*& dictionary, QvDb::OpenMode mode);

    // Header values.
    QvDb::MeasurementValue measurement() const;
    Vstr::ErrorStatus setMeasurement(QvDb::MeasurementValue value);
    bool orthomode() const;
    Vstr::ErrorStatus setOrthomode(bool mode);
    bool tilemode() const;
    Vstr::ErrorStatus setTilemode(bool mode);
    Qv::Int16 lunits() const;
    Vstr::ErrorStatus setLunits(Qv::Int16 units);
    Qv::Int16 luprec() const;
    Vstr::ErrorStatus setLuprec(Qv::Int16 precision);
    Qv::Int16 aunits() const;
    Vstr::ErrorStatus setAunits(Qv::Int16 units);
    Qv::Int16 auprec() const;
    Vstr::ErrorStatus setAuprec(Qv::Int16 precision);
    double angbase() const;
    Vstr::ErrorStatus setAngbase(double angle);
    bool angdir() const;  // true: angles clockwise
    Vstr::ErrorStatus setAngdir(bool clockwise);
    QvDbObjectId clayer() const;
    Vstr::ErrorStatus setClayer(QvDbObjectId layerId);
    QvDbObjectId celtype() const;
    Vstr::ErrorStatus setCeltype(QvDbObjectId linetypeId);
    double celtscale() const;
    Vstr::ErrorStatus setCeltscale(double scale);
    double ltscale() const;
    Vstr::ErrorStatus setLtscale(double scale);
    Qv::UInt16 cecolorIndex() const;
    Vstr::ErrorStatus setCecolorIndex(Qv::UInt16 colorIndex);
    QvDb::LineWeight celweight() const;
    Vstr::ErrorStatus setCelweight(QvDb::LineWeight weight);
    QvDbObjectId textstyle() const;
    Vstr::ErrorStatus setTextstyle(QvDbObjectId styleId);
    QvDbObjectId dimstyle() const;
    Vstr::ErrorStatus setDimstyle(QvDbObjectId styleId);
    double textsize() const;
    Vstr::ErrorStatus setTextsize(double size);
    // Point display: mode / 32 the frame (1 circle, 2 square, 3 both), mode % 32 the figure (0
    // dot, 1 none, 2 plus, 3 cross, 4 tick); size > 0 in drawing units, < 0 a percentage of the
    // viewport's height, 0 five percent.
    Qv::Int16 pdmode() const;
    Vstr::ErrorStatus setPdmode(Qv::Int16 mode);
    double pdsize() const;
    Vstr::ErrorStatus setPdsize(double size);
    QvGePoint3d insbase() const;
    Vstr::ErrorStatus setInsbase(const QvGePoint3d& base);
    QvGePoint3d extmin() const;
    QvGePoint3d extmax() const;
    Vstr::ErrorStatus setExtents(const QvGePoint3d& extmin, const QvGePoint3d& extmax);
    // The model-space block record while tilemode is on, else the current paper space.
    QvDbObjectId currentSpaceId() const;
    Vstr::ErrorStatus setCurrentSpaceId(QvDbObjectId blockRecordId);
    QvDbObjectId modelSpaceId() const;
    QvDbObjectId paperSpaceId() const;
    QvDbObjectId continuousLinetype() const;
    QvDbObjectId byLayerLinetype() const;
    QvDbObjectId byBlockLinetype() const;
    QvDbObjectId layerZero() const;
    // The drawing's file name; empty until read from or saved to a file.
    Vstr::ErrorStatus getFilename(const wchar_t*& fileName) const;
    const std::wstring& filename() const;
    void setFilename(const std::wstring& fileName);

    // Drawing files (the file layer implements these).
    Vstr::ErrorStatus readDwgFile(const wchar_t* fileName);
    Vstr::ErrorStatus saveAs(const wchar_t* fileName);

    // Support for the drawing-file layer. Writing: every non-erased object, in handle order,
    // with its class and DWG filing; the header before them. Reading: beginFileLoad on an empty
    // database, the header, each object under its own handle, then endFileLoad.
    Vstr::ErrorStatus objectIdsInHandleOrder(QvDbObjectIdArray& ids,
                                             bool includeErased = false) const;
    // Files the object through filer (normally of type kFileFiler) and describes it in info. A
    // proxy writes back the bytes it was read from and the class it stands for.
    Vstr::ErrorStatus fileOutObject(QvDbObjectId id, QvDbDwgFiler* filer,
                                    QvDbFiledObjectInfo& info) const;
    // The same into a new byte buffer, through a QvDbMemoryFiler of type kFileFiler.
    Vstr::ErrorStatus fileOutObject(QvDbObjectId id, std::vector<unsigned char>& bytes,
                                    QvDbFiledObjectInfo& info) const;
    // Every header value, root table and dictionary ids included (as handles).
    std::vector<QvDbHeaderValue> headerValues() const;
    // Sets one value read from a file; 22 for a name the host does not know (the reader may go
    // on), 34 for a known name with the wrong type.
    Vstr::ErrorStatus setHeaderValue(const QvDbHeaderValue& value);
    // Refused (eInvalidInput) unless the database holds no object.
    Vstr::ErrorStatus beginFileLoad();
    // Creates the object by class name (a proxy when the class is unknown or the filing is of a
    // newer version: 301), reads it from filer, which must hold exactly the object's bytes and
    // stand at their start, and puts it in the slot of info.handle. The object is left closed.
    Vstr::ErrorStatus fileInObject(const QvDbFiledObjectInfo& info, QvDbDwgFiler* filer,
                                   QvDbObjectId* objectId = nullptr);
    Vstr::ErrorStatus fileInObject(const QvDbFiledObjectInfo& info, const unsigned char* bytes,
                                   std::size_t size, QvDbObjectId* objectId = nullptr);
    // Reading in two steps, so that every object of the file exists before any object reads its
    // fields: placeFiledObject creates the object of info (a proxy for an unknown class or a
    // proxy's filing) in its slot, closed and unread, with its erase flag, and keeps its bytes;
    // readPlacedObjects reads them in handle order through filers from makeFiler (a file filer
    // of this database when none is given). An object opened while another is being read is
    // read at that open. A filing of a newer version (301) leaves a proxy keeping the bytes. The
    // first failure stops the reading: its status is returned and failedHandle names the object.
    using FilerMaker = std::function<std::unique_ptr<QvDbMemoryFiler>()>;
    Vstr::ErrorStatus placeFiledObject(const QvDbFiledObjectInfo& info,
                                       std::vector<unsigned char> bytes);
    Vstr::ErrorStatus readPlacedObjects(const FilerMaker& makeFiler = FilerMaker(),
                                        QvDbHandle* failedHandle = nullptr);
    // Ends loading: the handle seed goes above every handle met (and the seed read, if higher).
    Vstr::ErrorStatus endFileLoad();
    bool isLoading() const;

    // Reactors (transient; the caller keeps ownership).
    void addReactor(QvDbDatabaseReactor* reactor) const;
    void removeReactor(QvDbDatabaseReactor* reactor) const;

    // Undo. Records made while recording is on are grouped per command; records outside a
    // group form a group of their own when the next group starts or undo runs.
    void disableUndoRecording(bool disable);
    bool undoRecording() const;
    Vstr::ErrorStatus beginUndoGroup(const wchar_t* commandName = nullptr);
    Vstr::ErrorStatus endUndoGroup();
    Vstr::ErrorStatus undo(int groups = 1);
    Vstr::ErrorStatus redo(int groups = 1);
    bool isUndoing() const;  // an undo or redo is running
    int numberOfUndoGroups() const;
    int numberOfRedoGroups() const;
    void clearUndo();

    // Cloning. deepCloneObjects copies the objects (and what they own) into owner of this
    // database; wblockCloneObjects copies into owner of another database, following hard
    // pointers too. The map's pairs tell what became of each source id.
    Vstr::ErrorStatus deepCloneObjects(const QvDbObjectIdArray& objectIds, QvDbObjectId owner,
                                       QvDbIdMapping& idMap, bool deferXlation = false);
    Vstr::ErrorStatus wblockCloneObjects(const QvDbObjectIdArray& objectIds, QvDbObjectId owner,
                                         QvDbIdMapping& idMap, QvDb::DuplicateRecordCloning drc,
                                         bool deferXlation = false);
    // Translates the references of the clones recorded in idMap (after deferred cloning).
    Vstr::ErrorStatus translateIds(QvDbIdMapping& idMap);
    // Inserts sourceDb's model space as a new block named blockName; 97 when the name exists.
    Vstr::ErrorStatus insert(QvDbObjectId& blockId, const wchar_t* blockName,
                             QvDbDatabase* sourceDb, bool preserveSourceDatabase = true);
    // Copies sourceDb's model-space entities, transformed, into this model space.
    Vstr::ErrorStatus insert(const QvGeMatrix3d& transform, QvDbDatabase* sourceDb,
                             bool preserveSourceDatabase = true);
    // A new database holding copies of the objects (entities of model space); caller owns it.
    Vstr::ErrorStatus wblock(QvDbDatabase*& outputDb, const QvDbObjectIdArray& objectIds,
                             const QvGePoint3d& basePoint);
    Vstr::ErrorStatus wblock(QvDbDatabase*& outputDb);

    // Keeps in ids only the objects nothing refers to by a hard pointer (nor the header's
    // current layer, linetype, styles and space): those the caller may erase.
    Vstr::ErrorStatus purge(QvDbObjectIdArray& ids);

    // Creation number of this database (ids of older databases sort first).
    Qv::UInt64 serialNumber() const;

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

  private:
    std::unique_ptr<Impl> m_impl;
};

// The host's application services: which drawing is the working one.
class QvDbHostApplicationServices : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbHostApplicationServices);
    ~QvDbHostApplicationServices() override;
    QvDbDatabase* workingDatabase() const { return m_working; }
    // A database being destroyed stops being the working one by itself.
    void setWorkingDatabase(QvDbDatabase* database) { m_working = database; }
    // The product name used in registered applications and messages.
    virtual const wchar_t* product() const;

  private:
    QvDbDatabase* m_working = nullptr;
};

QvDbHostApplicationServices* qvdbHostApplicationServices();

// Registers an application name in the database's table; true when it is there afterwards.
bool qvdbRegApp(const wchar_t* appName, QvDbDatabase* database = nullptr);

// Makes the working database current for a scope, and restores the previous one.
class QvDbWorkingDatabaseScope {
  public:
    explicit QvDbWorkingDatabaseScope(QvDbDatabase* database)
        : m_previous(qvdbHostApplicationServices()->workingDatabase()) {
        qvdbHostApplicationServices()->setWorkingDatabase(database);
    }
    ~QvDbWorkingDatabaseScope() { qvdbHostApplicationServices()->setWorkingDatabase(m_previous); }
    QvDbWorkingDatabaseScope(const QvDbWorkingDatabaseScope&) = delete;
    QvDbWorkingDatabaseScope& operator=(const QvDbWorkingDatabaseScope&) = delete;

  private:
    QvDbDatabase* m_previous;
};
