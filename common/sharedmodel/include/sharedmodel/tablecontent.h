#pragma once
// Value records of a drawn table: cells, inserted rows and columns, the user's edits, mesh
// panels, and the attributes that carry them inside the table object (the drawn table, its
// insertion point, its list text).

#include <array>
#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gepnt3d.h>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"
#include "sharedmodel/tablelook.h"

struct SHAREDMODEL_API ZEFT_TABLE_CELL {
    static constexpr Qv::Int32 kVersion = 6;
    Qv::Int32 top = 0;
    Qv::Int32 left = 0;
    Qv::Int32 bottom = 0;
    Qv::Int32 right = 0;
    Qv::Int32 kind = 0;
    ZEFTString text;
    Qv::Int32 content = 0;
    QvDbObjectId objectId;
    Qv::Int32 value1 = 0;
    Qv::Int32 value2 = 0;
    Qv::Int32 ownFont = 0;
    std::array<Qv::Int32, 13> font{};
    ZEFTString fontFace;
    Qv::Int32 cellValue = 0;
    Qv::Int32 frame = 1;

    ZEFT_TABLE_CELL() { Clear(); }
    void Clear();

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    // DXF: 90 version, 90 top, 91 bottom, 92 left, 93 right, 94 kind, 95 content, 1 text, then
    // 330 the object and 96 with the byte count and 310 chunks of the remaining fields. The
    // reader takes the groups in this order, so consecutive cells never run into each other;
    // a cell of the short form ends after its text.
    [[nodiscard]] Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const;
    bool operator==(const ZEFT_TABLE_CELL&) const = default;
};

struct SHAREDMODEL_API ZEFT_TABLE_INSERT {
    static constexpr Qv::Int32 kVersion = 1;
    Qv::Int32 index = 0;
    ZEFTString text;
    Qv::Int32 value1 = 0;
    Qv::Int32 value2 = 0;

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const ZEFT_TABLE_INSERT&) const = default;
};

struct SHAREDMODEL_API ZEFT_TABLE_EDITDATA {
    static constexpr Qv::Int32 kVersion = 2;
    using InsertList = std::vector<ZEFT_TABLE_INSERT>;
    InsertList insertedRows;
    InsertList insertedColumns;
    std::vector<ZEFT_TABLE_CELL> covers;
    std::vector<ZEFT_TABLE_CELL> editedCells;

    int InsertRow(long n);
    int RemoveRow(long n);
    int IsEditRow(long n) const { return IsEdit(insertedRows, n); }
    int GetRow(long n, ZEFT_TABLE_INSERT& out) const { return Get(insertedRows, n, out); }
    int SetRow(long n, const ZEFT_TABLE_INSERT& v) { return Set(insertedRows, n, v); }
    int RowSize() const { return static_cast<int>(insertedRows.size()); }
    int InsertCol(long n);
    int RemoveCol(long n);
    int IsEditCol(long n) const { return IsEdit(insertedColumns, n); }
    int GetCol(long n, ZEFT_TABLE_INSERT& out) const { return Get(insertedColumns, n, out); }
    int SetCol(long n, const ZEFT_TABLE_INSERT& v) { return Set(insertedColumns, n, v); }
    int ColSize() const { return static_cast<int>(insertedColumns.size()); }
    int RemoveCover(long top, long left, long bottom, long right);

    static void Insert(InsertList& list, long n);
    static void Remove(InsertList& list, long n);
    static int IsEdit(const InsertList& list, long n);
    static int Get(const InsertList& list, long n, ZEFT_TABLE_INSERT& out);
    static int Set(InsertList& list, long n, const ZEFT_TABLE_INSERT& value);

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const ZEFT_TABLE_EDITDATA&) const = default;
};

struct SHAREDMODEL_API NET_FRAGMENT {
    static constexpr Qv::Int32 kVersion = 1;
    double dimension1 = 0.0;
    double dimension2 = 0.0;
    QvGePoint3d position;
    Qv::Int32 number = 0;

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const NET_FRAGMENT& o) const {
        return dimension1 == o.dimension1 && dimension2 == o.dimension2 && position == o.position &&
               number == o.number;
    }
};

struct SHAREDMODEL_API NET_PANEL {
    static constexpr Qv::Int32 kVersion = 1;
    ZEFTString text1;
    ZEFTString text2;
    double dimension1 = 0.0;
    double dimension2 = 0.0;
    Qv::Int32 number = 0;
    std::vector<NET_FRAGMENT> fragments;

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const NET_PANEL&) const = default;
};

class SHAREDMODEL_API ZeftTabAtt : public KdIAttribute, public ZeftISerialization {
  public:
    static constexpr Qv::Int32 kVersion = 22;
    std::vector<ZEFT_TABLE_CELL> cells;
    Qv::Int32 height = 0;
    Qv::Int32 width = 0;
    ZEFT_TABLE_LOOKDATA lookData;
    Qv::Int32 scaled = 1;
    bool optionFlag = false;
    ZEFT_TABLE_EDITDATA editData;

    ZeftTabAtt() = default;
    ZeftTabAtt(const ZeftTabAtt& o)
        : KdIAttribute(),
          ZeftISerialization(),
          cells(o.cells),
          height(o.height),
          width(o.width),
          lookData(o.lookData),
          scaled(o.scaled),
          optionFlag(o.optionFlag),
          editData(o.editData) {}
    ZeftTabAtt& operator=(const ZeftTabAtt& o);
    ~ZeftTabAtt() override = default;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // DXF: 100, 90 22, 90 cell count, the cells, 90 height, 91 width, then 92 with the byte
    // count and 310 chunks of the look, scale flag, option flag and edits. The short form
    // without those chunks is still read.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_TABDRAW_ATT"; }
};

class SHAREDMODEL_API ZeftTabPnt : public KdIAttribute, public ZeftISerialization {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    QvGePoint3d point;

    ZeftTabPnt() = default;
    ZeftTabPnt(const ZeftTabPnt& o) : KdIAttribute(), ZeftISerialization(), point(o.point) {}
    ZeftTabPnt& operator=(const ZeftTabPnt& o) {
        point = o.point;
        return *this;
    }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long, QvGePoint3d& v, int) override {
        v = point;
        return true;
    }
    bool SetValue(long, const QvGePoint3d& v, int) override {
        point = v;
        return true;
    }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_TABDRAW_PNT"; }
};

class SHAREDMODEL_API ZeftTabList : public KdIAttribute, public ZeftISerialization {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    ZEFTString text;
    long number = 0;

    ZeftTabList() = default;
    ZeftTabList(const ZeftTabList& o)
        : KdIAttribute(), ZeftISerialization(), text(o.text), number(o.number) {}
    ZeftTabList& operator=(const ZeftTabList& o) {
        text = o.text;
        number = o.number;
        return *this;
    }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    const wchar_t* GetValue(long, int) override { return text.c_str(); }
    bool SetValue(long, const wchar_t* v, int) override {
        text = v;
        return true;
    }
    bool GetValue(long, long& v, int) override {
        v = number;
        return true;
    }
    bool SetValue(long, long v, int) override {
        number = v;
        return true;
    }

    // The number is not filed: it is 0 after a drawing is opened.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler*) override { return Vstr::eOk; }
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override {
        return filer ? filer->filerStatus() : Vstr::eNoInputFiler;
    }
    const wchar_t* GetDxfName() const override { return L"ZEFT_TABDRAW_LIST"; }
};
