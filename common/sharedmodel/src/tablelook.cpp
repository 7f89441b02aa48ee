#include "sharedmodel/tablelook.h"

#include "countbound.h"
#include "dxfgroups.h"
#include "tableblob.h"

namespace {

template <typename T>
void rd(QvDbDwgFiler* f, T& v) {
    (void)f->readItem(&v);
}
void rd(QvDbDwgFiler* f, ZEFTString& v) {
    (void)v.dwgInFields(f);
}
template <typename T>
void wr(QvDbDwgFiler* f, const T& v) {
    (void)f->writeItem(v);
}
void wr(QvDbDwgFiler* f, const ZEFTString& v) {
    (void)v.dwgOutFields(f);
}

Vstr::ErrorStatus readIntList(QvDbDwgFiler* f, std::vector<Qv::Int32>& list) {
    list.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, 4); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        Qv::Int32 v = 0;
        if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
            return es;
        list.push_back(v);
    }
    return Vstr::eOk;
}

void writeIntList(QvDbDwgFiler* f, const std::vector<Qv::Int32>& list) {
    (void)f->writeInt32(static_cast<Qv::Int32>(list.size()));
    for (Qv::Int32 v : list) (void)f->writeInt32(v);
}

}  // namespace

// ---- unit

Vstr::ErrorStatus ZEFT_TABLE_UNIT::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
    rd(f, columnId);
    rd(f, unitName);
    rd(f, format);
    rd(f, formatOption);
    rd(f, factor);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_UNIT::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, columnId);
    wr(f, unitName);
    wr(f, format);
    wr(f, formatOption);
    wr(f, factor);
    return f->filerStatus();
}

// ---- mesh look

Vstr::ErrorStatus ZEFT_NET_LOOKDATA::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
    rd(f, schemasPerRow);
    rd(f, panelOutlineColor);
    rd(f, panelOutlineLineType);
    rd(f, panelOutlineWeight);
    rd(f, panelTextHeight);
    rd(f, panelTextColor);
    rd(f, panelTextStyle);
    rd(f, meshOutlineColor);
    rd(f, meshOutlineLineType);
    rd(f, meshOutlineWeight);
    rd(f, meshNumberTextHeight);
    rd(f, meshNumberTextColor);
    rd(f, meshNumberTextStyle);
    rd(f, meshSizeTextHeight);
    rd(f, meshSizeTextColor);
    rd(f, meshSizeTextStyle);
    rd(f, meshSizePlacement);
    if (v > 1)
        rd(f, hideCuttingSchemas);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_NET_LOOKDATA::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, schemasPerRow);
    wr(f, panelOutlineColor);
    wr(f, panelOutlineLineType);
    wr(f, panelOutlineWeight);
    wr(f, panelTextHeight);
    wr(f, panelTextColor);
    wr(f, panelTextStyle);
    wr(f, meshOutlineColor);
    wr(f, meshOutlineLineType);
    wr(f, meshOutlineWeight);
    wr(f, meshNumberTextHeight);
    wr(f, meshNumberTextColor);
    wr(f, meshNumberTextStyle);
    wr(f, meshSizeTextHeight);
    wr(f, meshSizeTextColor);
    wr(f, meshSizeTextStyle);
    wr(f, meshSizePlacement);
    wr(f, hideCuttingSchemas);
    return f->filerStatus();
}

// ---- table look

ZEFT_TABLE_LOOKDATA& ZEFT_TABLE_LOOKDATA::operator=(const ZEFT_TABLE_LOOKDATA& other) {
    if (this != &other) {
        const Qv::Int32 keep = version;
        *this = ZEFT_TABLE_LOOKDATA(other);  // the move takes every field
        version = keep;
    }
    return *this;
}

bool ZEFT_TABLE_LOOKDATA::sameLook(const ZEFT_TABLE_LOOKDATA& o) const {
    ZEFT_TABLE_LOOKDATA a(*this);
    ZEFT_TABLE_LOOKDATA b(o);
    a.version = b.version = 0;
    // Compare through the DWG form, which holds every filed field.
    QvDbMemoryFiler fa, fb;
    (void)a.dwgOutFields(&fa);
    (void)b.dwgOutFields(&fb);
    return fa.buffer() == fb.buffer();
}

Vstr::ErrorStatus ZEFT_TABLE_LOOKDATA::dwgInFields(QvDbDwgFiler* f) {
    if (f->filerStatus() != Vstr::eOk)
        return f->filerStatus();
    const Qv::Int32 v = version;
    rd(f, hideVerticalLines);
    rd(f, hideHorizontalLines);
    rd(f, tableLineColor);
    rd(f, tableTextColor);
    rd(f, headerLineColor);
    rd(f, headerTextColor);
    rd(f, headerAlignment);
    rd(f, tableAlignment);
    rd(f, headerLineWeight);
    rd(f, tableLineWeight);
    rd(f, headerTextStyle);
    rd(f, tableTextStyle);
    rd(f, autoFitRowHeights);
    rd(f, noHeader);
    rd(f, framedPositionNumber);
    if (v > 3)
        rd(f, zoom);
    if (v > 4)
        rd(f, barSchemaDescription);
    if (v > 5)
        rd(f, extraText);
    if (v > 7)
        (void)unit.dwgInFields(f);
    if (v > 8) {
        rd(f, summaryLayout);
        rd(f, massesByElement);
    }
    if (v > 9)
        rd(f, barSchemaFontScale);
    if (v > 10)
        rd(f, extraValue);
    if (v > 11)
        (void)netLook.dwgInFields(f);
    if (v > 12) {
        rd(f, titleTextColor);
        rd(f, titleAlignment);
        rd(f, titleTextStyle);
        rd(f, titleText);
        rd(f, hasTitle);
    }
    if (v > 13)
        rd(f, extraReal);
    if (v > 16)
        rd(f, autoFitColumnWidths);
    if (v > 17)
        rd(f, noLapText);
    if (v > 18)
        rd(f, hookBendData);
    if (v >= 20) {
        rd(f, positionTextStyle);
        rd(f, positionTextColor);
        rd(f, positionAlignment);
        rd(f, barSchemaColor);
    } else {
        positionTextStyle = tableTextStyle;
        positionTextColor = tableTextColor;
        positionAlignment = tableAlignment;
        barSchemaColor = 256;
    }
    if (v > 20)
        rd(f, schemaAsModel);
    if (v > 21) {
        rd(f, sortKey);
        rd(f, subtotals);
    }
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_LOOKDATA::dwgOutFields(QvDbDwgFiler* f) const {
    if (f->filerStatus() != Vstr::eOk)
        return f->filerStatus();
    wr(f, hideVerticalLines);
    wr(f, hideHorizontalLines);
    wr(f, tableLineColor);
    wr(f, tableTextColor);
    wr(f, headerLineColor);
    wr(f, headerTextColor);
    wr(f, headerAlignment);
    wr(f, tableAlignment);
    wr(f, headerLineWeight);
    wr(f, tableLineWeight);
    wr(f, headerTextStyle);
    wr(f, tableTextStyle);
    wr(f, autoFitRowHeights);
    wr(f, noHeader);
    wr(f, framedPositionNumber);
    wr(f, zoom);
    wr(f, barSchemaDescription);
    wr(f, extraText);
    (void)unit.dwgOutFields(f);
    wr(f, summaryLayout);
    wr(f, massesByElement);
    wr(f, barSchemaFontScale);
    wr(f, extraValue);
    (void)netLook.dwgOutFields(f);
    wr(f, titleTextColor);
    wr(f, titleAlignment);
    wr(f, titleTextStyle);
    wr(f, titleText);
    wr(f, hasTitle);
    wr(f, extraReal);
    wr(f, autoFitColumnWidths);
    wr(f, noLapText);
    wr(f, hookBendData);
    wr(f, positionTextStyle);
    wr(f, positionTextColor);
    wr(f, positionAlignment);
    wr(f, barSchemaColor);
    wr(f, schemaAsModel);
    wr(f, sortKey);
    wr(f, subtotals);
    return f->filerStatus();
}

// ---- style data

ZEFT_TABLE_STYLEDATA& ZEFT_TABLE_STYLEDATA::operator=(const ZEFT_TABLE_STYLEDATA& other) {
    if (this != &other) {
        const Qv::Int32 keep = version;
        *this = ZEFT_TABLE_STYLEDATA(other);
        version = keep;
    }
    return *this;
}

bool ZEFT_TABLE_STYLEDATA::sameStyle(const ZEFT_TABLE_STYLEDATA& o) const {
    return name == o.name && columnList1 == o.columnList1 && columnList2 == o.columnList2 &&
           defaultColumns == o.defaultColumns && byteList == o.byteList &&
           styleFlag == o.styleFlag && units == o.units;
}

Vstr::ErrorStatus ZEFT_TABLE_STYLEDATA::dwgInFields(QvDbDwgFiler* f) {
    if (f->filerStatus() != Vstr::eOk)
        return f->filerStatus();
    rd(f, name);
    for (auto* list : {&columnList1, &columnList2, &defaultColumns})
        if (const Vstr::ErrorStatus es = readIntList(f, *list); es != Vstr::eOk)
            return es;
    byteList.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, 1); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        Qv::UInt8 b = 0;
        if (const Vstr::ErrorStatus es = f->readUInt8(&b); es != Vstr::eOk)
            return es;
        byteList.push_back(b);
    }
    rd(f, styleFlag);
    if (version > 6) {
        units.clear();
        // A unit record is at least its version, four numbers and two text lengths.
        if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, 28); es != Vstr::eOk)
            return es;
        for (Qv::Int32 i = 0; i < n; ++i) {
            ZEFT_TABLE_UNIT u;
            if (const Vstr::ErrorStatus es = u.dwgInFields(f); es != Vstr::eOk)
                return es;
            units.push_back(u);
        }
    }
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_STYLEDATA::dwgOutFields(QvDbDwgFiler* f) const {
    if (f->filerStatus() != Vstr::eOk)
        return f->filerStatus();
    wr(f, name);
    writeIntList(f, columnList1);
    writeIntList(f, columnList2);
    writeIntList(f, defaultColumns);
    (void)f->writeInt32(static_cast<Qv::Int32>(byteList.size()));
    for (Qv::UInt8 b : byteList) (void)f->writeUInt8(b);
    wr(f, styleFlag);
    (void)f->writeInt32(static_cast<Qv::Int32>(units.size()));
    for (const ZEFT_TABLE_UNIT& u : units) (void)u.dwgOutFields(f);
    return f->filerStatus();
}

// ---- style attribute

Vstr::ErrorStatus ZeftTableStyleAttr::dwgInFields(QvDbDwgFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
    styleData.SetVersion(v);
    if (const Vstr::ErrorStatus es = styleData.dwgInFields(f); es != Vstr::eOk)
        return es;
    lookData.SetVersion(v);
    if (const Vstr::ErrorStatus es = lookData.dwgInFields(f); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTableStyleAttr::dwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeInt32(kVersion);
    if (const Vstr::ErrorStatus es = styleData.dwgOutFields(f); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = lookData.dwgOutFields(f); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

namespace {
constexpr int kRecordBytesCode = 91;
}

Vstr::ErrorStatus ZeftTableStyleAttr::dxfOutFields(QvDbDxfFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeItem(100, GetDxfName());
    (void)f->writeItem(ZeFTDxf::kVersionCode, kVersion);
    (void)f->writeItem(1, styleData.name.c_str());
    QvDbMemoryFiler bytes;
    (void)dwgOutFields(&bytes);
    return ZeFTTableBlob::write(f, kRecordBytesCode, bytes.buffer());
}

Vstr::ErrorStatus ZeftTableStyleAttr::dxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    if (!f->atSubclassData(GetDxfName()))
        return f->filerStatus();
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kVersion, v); es != Vstr::eOk)
        return es;
    bool seenName = false;
    ZEFTString name;
    std::vector<unsigned char> record;
    bool seenRecord = false;
    Vstr::ErrorStatus end = Vstr::eOk;
    for (;;) {
        QvDxfGroup g;
        end = ZeFTDxf::nextGroup(f, g);
        if (end != Vstr::eOk)
            break;
        if (g.code == 1 && !seenName) {
            name = g.text.c_str();
            seenName = true;
        } else if (g.code == kRecordBytesCode && seenName && !seenRecord) {
            if (const Vstr::ErrorStatus es = ZeFTTableBlob::readChunks(f, g.integer, record);
                es != Vstr::eOk)
                return es;
            seenRecord = true;
        } else {
            (void)f->pushBackItem();
            end = Vstr::eEndOfObject;
            break;
        }
    }
    if (end != Vstr::eEndOfObject)
        return Vstr::eDxfReadAborted;
    if (!seenName)
        return f->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", 1);
    if (seenRecord) {
        // The whole record: read into a copy so that a damaged one changes nothing.
        QvDbMemoryFiler in;
        in.setBuffer(record);
        ZeftTableStyleAttr copy(*this);
        if (const Vstr::ErrorStatus es = copy.dwgInFields(&in); es != Vstr::eOk)
            return f->setError(es, L"\nError: damaged table style record");
        *this = copy;
    }
    styleData.name = name;
    return Vstr::eEndOfObject;
}

void ZeftTableStyleAttr::SetDefaults(const long* columns) {
    styleData.defaultColumns.clear();
    if (columns == nullptr)
        return;
    for (const long* p = columns; *p > 0; ++p)
        styleData.defaultColumns.push_back(static_cast<Qv::Int32>(*p));
}
