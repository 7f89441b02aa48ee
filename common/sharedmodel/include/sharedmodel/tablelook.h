#pragma once
// Value records that describe a table style: the unit of a column, the look of the mesh part,
// the look of a table and the column set of a style, and the attribute that carries a style and
// a look record inside a table style object.
//
// The look and style records carry no version on file: their owner sets the layout version
// (SetVersion) before a read, and fields the stored layout lacks keep their values.

#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbfiler.h>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"

struct SHAREDMODEL_API ZEFT_TABLE_UNIT {
    static constexpr Qv::Int32 kVersion = 1;
    Qv::Int32 columnId = -1;
    ZEFTString unitName;
    ZEFTString format;
    Qv::Int32 formatOption = 0;
    double factor = 0.0;

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const ZEFT_TABLE_UNIT&) const = default;
};

struct SHAREDMODEL_API ZEFT_NET_LOOKDATA {
    static constexpr Qv::Int32 kVersion = 2;
    Qv::Int32 schemasPerRow = 4;
    Qv::Int32 panelOutlineColor = 256;
    Qv::Int32 panelOutlineLineType = 0;
    Qv::Int32 panelOutlineWeight = -1;
    double panelTextHeight = 80.0;
    Qv::Int32 panelTextColor = 256;
    ZEFTString panelTextStyle{L"Standard"};
    Qv::Int32 meshOutlineColor = 256;
    Qv::Int32 meshOutlineLineType = 0;
    Qv::Int32 meshOutlineWeight = -1;
    double meshNumberTextHeight = 50.0;
    Qv::Int32 meshNumberTextColor = 256;
    ZEFTString meshNumberTextStyle{L"Standard"};
    double meshSizeTextHeight = 40.0;
    Qv::Int32 meshSizeTextColor = 256;
    ZEFTString meshSizeTextStyle{L"Standard"};
    Qv::Int32 meshSizePlacement = 0;
    bool hideCuttingSchemas = false;

    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool operator==(const ZEFT_NET_LOOKDATA&) const = default;
};

struct SHAREDMODEL_API ZEFT_TABLE_LOOKDATA {
    // Layout version of the next read; set by the owner, never filed, not assigned.
    Qv::Int32 version = 1;
    Qv::Int32 hideVerticalLines = 0;
    Qv::Int32 hideHorizontalLines = 0;
    Qv::Int32 headerLineColor = 256;
    Qv::Int32 headerTextColor = 256;
    Qv::Int32 tableLineColor = 256;
    Qv::Int32 tableTextColor = 256;
    Qv::Int32 headerAlignment = 1;
    Qv::Int32 tableAlignment = 1;
    Qv::Int32 headerLineWeight = -1;
    Qv::Int32 tableLineWeight = -1;
    bool autoFitRowHeights = false;
    bool noHeader = false;
    bool framedPositionNumber = false;
    ZEFTString headerTextStyle{L"Standard"};
    ZEFTString tableTextStyle{L"Standard"};
    Qv::Int32 zoom = 100;
    Qv::Int32 barSchemaDescription = 0;
    Qv::Int32 summaryLayout = 0;
    Qv::Int32 massesByElement = 0;
    ZEFTString extraText;
    ZEFT_TABLE_UNIT unit;
    Qv::Int32 barSchemaFontScale = 50;
    Qv::Int32 extraValue = 0;
    ZEFT_NET_LOOKDATA netLook;
    Qv::Int32 titleTextColor = 256;
    Qv::Int32 titleAlignment = 1;
    ZEFTString titleTextStyle{L"Standard"};
    ZEFTString titleText;
    bool hasTitle = false;
    double extraReal = 2.0;
    bool autoFitColumnWidths = true;
    ZEFTString noLapText{L"LM"};
    bool hookBendData = false;
    bool schemaAsModel = false;
    Qv::Int32 sortKey = 0;
    bool subtotals = false;
    ZEFTString positionTextStyle{L"Standard"};
    Qv::Int32 positionTextColor = 256;
    Qv::Int32 positionAlignment = 1;
    Qv::Int32 barSchemaColor = 256;

    // The layout the writer always writes.
    static constexpr Qv::Int32 kCurrentLayout = 22;

    ZEFT_TABLE_LOOKDATA() = default;
    ZEFT_TABLE_LOOKDATA(const ZEFT_TABLE_LOOKDATA&) = default;
    // Every field but version.
    ZEFT_TABLE_LOOKDATA& operator=(const ZEFT_TABLE_LOOKDATA& other);
    ZEFT_TABLE_LOOKDATA(ZEFT_TABLE_LOOKDATA&&) = default;
    ZEFT_TABLE_LOOKDATA& operator=(ZEFT_TABLE_LOOKDATA&&) = default;

    void SetVersion(int v) { version = v; }
    void StoreZoom(int z) { zoom = z; }
    int GetZoom() const { return zoom; }

    // Below layout 20 the position column follows the body and the bar schema colour is the
    // layer's (256): a read never reaches into the job settings, which could create and write
    // settings of the working drawing in the middle of loading another one.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    // Every field but version.
    bool sameLook(const ZEFT_TABLE_LOOKDATA& other) const;
};

struct SHAREDMODEL_API ZEFT_TABLE_STYLEDATA {
    Qv::Int32 version = 1;
    ZEFTString name{L"Standard"};
    std::vector<Qv::Int32> columnList1;
    std::vector<Qv::Int32> columnList2;
    std::vector<Qv::Int32> defaultColumns;
    std::vector<Qv::UInt8> byteList;
    bool styleFlag = true;
    std::vector<ZEFT_TABLE_UNIT> units;

    ZEFT_TABLE_STYLEDATA() = default;
    ZEFT_TABLE_STYLEDATA(const ZEFT_TABLE_STYLEDATA&) = default;
    // Every field but version.
    ZEFT_TABLE_STYLEDATA& operator=(const ZEFT_TABLE_STYLEDATA& other);
    ZEFT_TABLE_STYLEDATA(ZEFT_TABLE_STYLEDATA&&) = default;
    ZEFT_TABLE_STYLEDATA& operator=(ZEFT_TABLE_STYLEDATA&&) = default;

    void SetVersion(int v) { version = v; }

    // Counts are bounded by the bytes left; a count they cannot hold puts the filer in error.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    bool sameStyle(const ZEFT_TABLE_STYLEDATA& other) const;
};

class SHAREDMODEL_API ZeftTableStyleAttr : public KdIAttribute, public ZeftISerialization {
  public:
    static constexpr Qv::Int32 kVersion = 22;
    ZEFT_TABLE_STYLEDATA styleData;
    ZEFT_TABLE_LOOKDATA lookData;

    ZeftTableStyleAttr() = default;
    ZeftTableStyleAttr(const ZeftTableStyleAttr& other)
        : KdIAttribute(),
          ZeftISerialization(),
          styleData(other.styleData),
          lookData(other.lookData) {}
    ZeftTableStyleAttr& operator=(const ZeftTableStyleAttr& other) {
        styleData = other.styleData;
        lookData = other.lookData;
        return *this;
    }
    ~ZeftTableStyleAttr() override = default;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // DXF: 100 marker, 90 22, 1 the style name, then (91 byte count and 310 chunks) the DWG
    // form of both records. The short form without the chunks is still read (name only).
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_TABLESTYLE_ATTR"; }

    bool GetValue(long, ZEFT_TABLE_LOOKDATA& out, int) {
        out = lookData;
        return true;
    }
    bool GetValue(long, ZEFT_TABLE_STYLEDATA& out, int) {
        out = styleData;
        return true;
    }
    bool SetValue(long, ZEFT_TABLE_LOOKDATA value, int) {
        lookData = value;
        return true;
    }
    bool SetValue(long, ZEFT_TABLE_STYLEDATA value, int) {
        styleData = value;
        return true;
    }
    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;

    // The numbers up to the first one that is not positive become the default columns.
    void SetDefaults(const long* columns);
};
