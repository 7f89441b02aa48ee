#pragma once
// ZeftDatabaseMarker: the stamp that tells which role a drawing plays in the drawing manager's
// distributed work (master, slave, single) and what kind of drawing it is (normal, or the
// reduced drawing of the reinforcement application). Kept as "MarkerObj" in the common root
// "ZEFT" of the named-objects dictionary; at most one per drawing.
//
// Filing after the host base, in DWG and DXF alike: class version (2), database type, drawing
// type. A version-1 record holds the database type only.

#include <qvhost/dbdefs.h>

#include "sharedmodel/attrobjects.h"
#include "sharedmodel/export.h"

class QvDbDatabase;

class SHAREDMODEL_API ZeftDatabaseMarker : public ZeftObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftDatabaseMarker);

    static constexpr Qv::Int16 m_UnDefDatabase = 0;
    static constexpr Qv::Int16 m_MasterDatabase = 1;
    static constexpr Qv::Int16 m_SlaveDatabase = 2;
    static constexpr Qv::Int16 m_SingleDatabase = 3;
    static constexpr Qv::Int16 m_NormalDwg = 0;
    static constexpr Qv::Int16 m_MiniZEFRDwg = 1;
    static constexpr Qv::Int16 m_LastVersion = 2;

    static constexpr const wchar_t* kRootName = L"ZEFT";
    static constexpr const wchar_t* kEntryName = L"MarkerObj";

    ZeftDatabaseMarker();
    ~ZeftDatabaseMarker() override;

    // Stamps a drawing that has no role yet; false for a null drawing, a stamped one, or one
    // without the root "ZEFT" (which is not created here).
    [[nodiscard]] static bool AddInfo(QvDbDatabase* db, Qv::Int16 databaseType);
    // The stamped types; 0 when the drawing has no marker or it cannot be read.
    static Qv::Int16 GetDbType(QvDbDatabase* db);
    static Qv::Int16 GetDwgType(QvDbDatabase* db);
    // Sets the drawing type of an existing marker; nothing when there is none.
    static void SetDwgType(QvDbDatabase* db, Qv::Int16 drawingType);

    // Without an open check, as the stamping code uses them on new objects.
    void SetDatabaseType(Qv::Int16 type) { m_databaseType = type; }
    Qv::Int16 GetDatabaseType() const { return m_databaseType; }
    void SetDwgType(Qv::Int16 type);
    Qv::Int16 GetDwgType() const;

    // KdIData: no name, no attributes.
    const wchar_t* GetName() const override { return nullptr; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // 100 "ZEFTDATABASEMARKER", 90 version, 70 database type, 70 drawing type. A marker filed
    // without its groups (older writers wrote none) reads with both types 0.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    Qv::Int16 m_databaseType = m_UnDefDatabase;
    Qv::Int16 m_dwgType = m_NormalDwg;
};
