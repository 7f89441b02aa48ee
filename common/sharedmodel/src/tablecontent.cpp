#include "sharedmodel/tablecontent.h"

#include <qvhost/dxffiler.h>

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

// Smallest filed sizes of the records, for bounding their counts.
constexpr Qv::Int64 kCellBytes = 28;
constexpr Qv::Int64 kInsertBytes = 20;
constexpr Qv::Int64 kFragmentBytes = 48;

template <typename Rec>
Vstr::ErrorStatus readList(QvDbDwgFiler* f, std::vector<Rec>& list, Qv::Int64 minBytes) {
    list.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, minBytes); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        Rec r;
        if (const Vstr::ErrorStatus es = r.dwgInFields(f); es != Vstr::eOk)
            return es;
        list.push_back(r);
    }
    return Vstr::eOk;
}

template <typename Rec>
void writeList(QvDbDwgFiler* f, const std::vector<Rec>& list) {
    (void)f->writeInt32(static_cast<Qv::Int32>(list.size()));
    for (const Rec& r : list) (void)r.dwgOutFields(f);
}

Vstr::ErrorStatus readVersionDwg(QvDbDwgFiler* f, Qv::Int32 own, Qv::Int32& v) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    return v > own ? Vstr::eMakeMeProxy : Vstr::eOk;
}

Vstr::ErrorStatus missing(QvDbDxfFiler* f, int code) {
    return f->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", code);
}

// The next group, which must carry code; else it is pushed back and reported missing.
Vstr::ErrorStatus required(QvDbDxfFiler* f, int code, QvDxfGroup& g) {
    const Vstr::ErrorStatus es = ZeFTDxf::nextGroup(f, g);
    if (es == Vstr::eOk && g.code == code)
        return Vstr::eOk;
    if (es == Vstr::eOk)
        (void)f->pushBackItem();
    else if (es != Vstr::eEndOfObject)
        return es;
    return missing(f, code);
}

// The next group when it carries code; false (nothing consumed) otherwise.
bool optional(QvDbDxfFiler* f, int code, QvDxfGroup& g) {
    if (ZeFTDxf::nextGroup(f, g) != Vstr::eOk)
        return false;
    if (g.code == code)
        return true;
    (void)f->pushBackItem();
    return false;
}

constexpr int kCellExtraCode = 96;
constexpr int kTabExtraCode = 92;

}  // namespace

// ---- cell

void ZEFT_TABLE_CELL::Clear() {
    top = left = bottom = right = kind = content = 0;
    value1 = value2 = ownFont = cellValue = 0;
    font.fill(0);
    text = L"";
    fontFace = L"";
    objectId = QvDbObjectId();
    frame = 1;
}

Vstr::ErrorStatus ZEFT_TABLE_CELL::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, top);
    rd(f, bottom);
    rd(f, left);
    rd(f, right);
    rd(f, kind);
    rd(f, text);
    if (v >= 2)
        rd(f, content);
    if (v >= 3) {
        QvDbSoftPointerId id;
        (void)f->readSoftPointerId(&id);
        objectId = id;
    }
    if (v >= 4) {
        rd(f, ownFont);
        for (Qv::Int32& x : font) rd(f, x);
        rd(f, fontFace);
        rd(f, cellValue);
    }
    if (v >= 5) {
        rd(f, value1);
        rd(f, value2);
    }
    if (v >= 6)
        rd(f, frame);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_CELL::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, top);
    wr(f, bottom);
    wr(f, left);
    wr(f, right);
    wr(f, kind);
    wr(f, text);
    wr(f, content);
    (void)f->writeSoftPointerId(QvDbSoftPointerId(objectId));
    wr(f, ownFont);
    for (Qv::Int32 x : font) wr(f, x);
    wr(f, fontFace);
    wr(f, cellValue);
    wr(f, value1);
    wr(f, value2);
    wr(f, frame);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_CELL::dxfOutFields(QvDbDxfFiler* f) const {
    (void)f->writeItem(90, kVersion);
    (void)f->writeItem(90, top);
    (void)f->writeItem(91, bottom);
    (void)f->writeItem(92, left);
    (void)f->writeItem(93, right);
    (void)f->writeItem(94, kind);
    (void)f->writeItem(95, content);
    (void)f->writeItem(1, text.c_str());
    if (!objectId.isNull())
        (void)f->writeItem(330, objectId);
    QvDbMemoryFiler extra;
    wr(&extra, ownFont);
    for (Qv::Int32 x : font) wr(&extra, x);
    wr(&extra, fontFace);
    wr(&extra, cellValue);
    wr(&extra, value1);
    wr(&extra, value2);
    wr(&extra, frame);
    return ZeFTTableBlob::write(f, kCellExtraCode, extra.buffer());
}

Vstr::ErrorStatus ZEFT_TABLE_CELL::dxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kVersion, v); es != Vstr::eOk)
        return es;
    ZEFT_TABLE_CELL c(*this);
    Qv::Int32* ints[] = {&c.top, &c.bottom, &c.left, &c.right, &c.kind, &c.content};
    for (int i = 0; i < 6; ++i) {
        QvDxfGroup g;
        if (const Vstr::ErrorStatus es = required(f, 90 + i, g); es != Vstr::eOk)
            return es;
        *ints[i] = static_cast<Qv::Int32>(g.integer);
    }
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = required(f, 1, g); es != Vstr::eOk)
        return es;
    c.text = g.text.c_str();
    if (optional(f, 330, g)) {
        auto* memory = QvDbDxfMemoryFiler::cast(f);
        QvDbObjectId id;
        if (memory != nullptr && memory->idOf(g, id) == Vstr::eOk)
            c.objectId = id;
    }
    if (optional(f, kCellExtraCode, g)) {
        std::vector<unsigned char> bytes;
        if (const Vstr::ErrorStatus es = ZeFTTableBlob::readChunks(f, g.integer, bytes);
            es != Vstr::eOk)
            return es;
        QvDbMemoryFiler in;
        in.setBuffer(std::move(bytes));
        rd(&in, c.ownFont);
        for (Qv::Int32& x : c.font) rd(&in, x);
        rd(&in, c.fontFace);
        rd(&in, c.cellValue);
        rd(&in, c.value1);
        rd(&in, c.value2);
        rd(&in, c.frame);
        if (in.filerStatus() != Vstr::eOk)
            return f->setError(Vstr::eDxfReadAborted, L"\nError: damaged table cell");
    }
    if (f->filerStatus() != Vstr::eOk)
        return f->filerStatus();
    *this = c;
    return Vstr::eEndOfObject;
}

// ---- insert record

Vstr::ErrorStatus ZEFT_TABLE_INSERT::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, index);
    rd(f, text);
    rd(f, value1);
    rd(f, value2);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_INSERT::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, index);
    wr(f, text);
    wr(f, value1);
    wr(f, value2);
    return f->filerStatus();
}

// ---- edit data

void ZEFT_TABLE_EDITDATA::Insert(InsertList& list, long n) {
    InsertList out;
    bool added = false;
    for (const ZEFT_TABLE_INSERT& r : list) {
        if (r.index < n) {
            out.push_back(r);
            continue;
        }
        if (!added) {
            ZEFT_TABLE_INSERT fresh;
            fresh.index = static_cast<Qv::Int32>(n);
            out.push_back(fresh);
            added = true;
        }
        ZEFT_TABLE_INSERT moved = r;
        ++moved.index;
        out.push_back(moved);
    }
    if (!added) {
        ZEFT_TABLE_INSERT fresh;
        fresh.index = static_cast<Qv::Int32>(n);
        out.push_back(fresh);
    }
    list = std::move(out);
}

void ZEFT_TABLE_EDITDATA::Remove(InsertList& list, long n) {
    InsertList out;
    for (const ZEFT_TABLE_INSERT& r : list) {
        if (r.index < n)
            out.push_back(r);
        else if (r.index > n) {
            ZEFT_TABLE_INSERT moved = r;
            --moved.index;
            out.push_back(moved);
        }
    }
    list = std::move(out);
}

int ZEFT_TABLE_EDITDATA::IsEdit(const InsertList& list, long n) {
    for (const ZEFT_TABLE_INSERT& r : list)
        if (r.index == n)
            return 1;
    return 0;
}

int ZEFT_TABLE_EDITDATA::Get(const InsertList& list, long n, ZEFT_TABLE_INSERT& out) {
    for (const ZEFT_TABLE_INSERT& r : list)
        if (r.index == n) {
            out = r;
            return 1;
        }
    return 0;
}

int ZEFT_TABLE_EDITDATA::Set(InsertList& list, long n, const ZEFT_TABLE_INSERT& value) {
    for (ZEFT_TABLE_INSERT& r : list)
        if (r.index == n) {
            r = value;
            return 1;
        }
    return 0;
}

namespace {
void shiftCells(std::vector<ZEFT_TABLE_CELL>& cells, long n, Qv::Int32 ZEFT_TABLE_CELL::*field,
                bool insert) {
    std::vector<ZEFT_TABLE_CELL> out;
    for (ZEFT_TABLE_CELL c : cells) {
        if (insert) {
            if (c.*field >= n)
                ++(c.*field);
        } else {
            if (c.*field == n)
                continue;
            if (c.*field > n)
                --(c.*field);
        }
        out.push_back(c);
    }
    cells = std::move(out);
}
}  // namespace

int ZEFT_TABLE_EDITDATA::InsertRow(long n) {
    Insert(insertedRows, n);
    shiftCells(editedCells, n, &ZEFT_TABLE_CELL::top, true);
    return 0;
}

int ZEFT_TABLE_EDITDATA::RemoveRow(long n) {
    Remove(insertedRows, n);
    shiftCells(editedCells, n, &ZEFT_TABLE_CELL::top, false);
    return 0;
}

int ZEFT_TABLE_EDITDATA::InsertCol(long n) {
    Insert(insertedColumns, n);
    shiftCells(editedCells, n, &ZEFT_TABLE_CELL::left, true);
    return 0;
}

int ZEFT_TABLE_EDITDATA::RemoveCol(long n) {
    Remove(insertedColumns, n);
    shiftCells(editedCells, n, &ZEFT_TABLE_CELL::left, false);
    return 0;
}

int ZEFT_TABLE_EDITDATA::RemoveCover(long top, long left, long bottom, long right) {
    const std::size_t before = covers.size();
    std::erase_if(covers, [&](const ZEFT_TABLE_CELL& c) {
        return c.top == top && c.left == left && c.bottom == bottom && c.right == right;
    });
    return covers.size() != before ? 1 : 0;
}

Vstr::ErrorStatus ZEFT_TABLE_EDITDATA::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readList(f, insertedRows, kInsertBytes); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readList(f, insertedColumns, kInsertBytes); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readList(f, covers, kCellBytes); es != Vstr::eOk)
        return es;
    if (v >= 2)
        if (const Vstr::ErrorStatus es = readList(f, editedCells, kCellBytes); es != Vstr::eOk)
            return es;
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFT_TABLE_EDITDATA::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    writeList(f, insertedRows);
    writeList(f, insertedColumns);
    writeList(f, covers);
    writeList(f, editedCells);
    return f->filerStatus();
}

// ---- mesh panels

Vstr::ErrorStatus NET_FRAGMENT::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, dimension1);
    rd(f, dimension2);
    rd(f, position);
    rd(f, number);
    return f->filerStatus();
}

Vstr::ErrorStatus NET_FRAGMENT::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, dimension1);
    wr(f, dimension2);
    wr(f, position);
    wr(f, number);
    return f->filerStatus();
}

Vstr::ErrorStatus NET_PANEL::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, text1);
    rd(f, text2);
    rd(f, dimension1);
    rd(f, dimension2);
    rd(f, number);
    if (const Vstr::ErrorStatus es = readList(f, fragments, kFragmentBytes); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

Vstr::ErrorStatus NET_PANEL::dwgOutFields(QvDbDwgFiler* f) const {
    wr(f, kVersion);
    wr(f, text1);
    wr(f, text2);
    wr(f, dimension1);
    wr(f, dimension2);
    wr(f, number);
    writeList(f, fragments);
    return f->filerStatus();
}

// ---- drawn table attribute

ZeftTabAtt& ZeftTabAtt::operator=(const ZeftTabAtt& o) {
    cells = o.cells;
    height = o.height;
    width = o.width;
    lookData = o.lookData;
    scaled = o.scaled;
    optionFlag = o.optionFlag;
    editData = o.editData;
    return *this;
}

Vstr::ErrorStatus ZeftTabAtt::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = readList(f, cells, kCellBytes); es != Vstr::eOk)
        return es;
    rd(f, height);
    rd(f, width);
    lookData.SetVersion(v);
    (void)lookData.dwgInFields(f);
    if (v >= 2)
        rd(f, scaled);
    if (v >= 3)
        rd(f, optionFlag);
    if (v >= 16)
        (void)editData.dwgInFields(f);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabAtt::dwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    wr(f, kVersion);
    writeList(f, cells);
    wr(f, height);
    wr(f, width);
    (void)lookData.dwgOutFields(f);
    wr(f, scaled);
    wr(f, optionFlag);
    (void)editData.dwgOutFields(f);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabAtt::dxfOutFields(QvDbDxfFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeItem(100, GetDxfName());
    (void)f->writeItem(90, kVersion);
    (void)f->writeItem(90, static_cast<Qv::Int32>(cells.size()));
    for (const ZEFT_TABLE_CELL& c : cells) (void)c.dxfOutFields(f);
    (void)f->writeItem(90, height);
    (void)f->writeItem(91, width);
    QvDbMemoryFiler extra;
    (void)lookData.dwgOutFields(&extra);
    wr(&extra, scaled);
    wr(&extra, optionFlag);
    (void)editData.dwgOutFields(&extra);
    return ZeFTTableBlob::write(f, kTabExtraCode, extra.buffer());
}

Vstr::ErrorStatus ZeftTabAtt::dxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    if (!f->atSubclassData(GetDxfName()))
        return f->filerStatus();
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kVersion, v); es != Vstr::eOk)
        return es;
    cells.clear();
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = ZeFTDxf::expect(f, 90, g); es != Vstr::eOk)
        return es;
    // A cell takes at least eight groups: a count the groups left cannot hold is refused.
    auto* memory = QvDbDxfMemoryFiler::cast(f);
    const Qv::Int64 left =
        memory ? static_cast<Qv::Int64>(memory->groups().size() - memory->position()) : 0;
    if (g.integer < 0 || g.integer > left / 8)
        return f->setError(Vstr::eDxfReadAborted, L"\nError: %d table cells",
                           static_cast<int>(g.integer));
    for (Qv::Int64 i = 0; i < g.integer; ++i) {
        ZEFT_TABLE_CELL c;
        const Vstr::ErrorStatus es = c.dxfInFields(f);
        if (es != Vstr::eOk && es != Vstr::eEndOfObject)
            return es;
        cells.push_back(c);
    }
    bool seenH = false, seenW = false, seenX = false;
    Vstr::ErrorStatus end = Vstr::eOk;
    for (;;) {
        end = ZeFTDxf::nextGroup(f, g);
        if (end != Vstr::eOk)
            break;
        if (g.code == 90 && !seenH) {
            height = static_cast<Qv::Int32>(g.integer);
            seenH = true;
        } else if (g.code == 91 && !seenW) {
            width = static_cast<Qv::Int32>(g.integer);
            seenW = true;
        } else if (g.code == kTabExtraCode && !seenX) {
            std::vector<unsigned char> bytes;
            if (const Vstr::ErrorStatus es = ZeFTTableBlob::readChunks(f, g.integer, bytes);
                es != Vstr::eOk)
                return es;
            QvDbMemoryFiler in;
            in.setBuffer(std::move(bytes));
            ZEFT_TABLE_LOOKDATA look(lookData);
            look.SetVersion(ZEFT_TABLE_LOOKDATA::kCurrentLayout);
            Qv::Int32 sc = scaled;
            bool opt = optionFlag;
            ZEFT_TABLE_EDITDATA edits;
            (void)look.dwgInFields(&in);
            rd(&in, sc);
            rd(&in, opt);
            (void)edits.dwgInFields(&in);
            if (in.filerStatus() != Vstr::eOk)
                return f->setError(Vstr::eDxfReadAborted, L"\nError: damaged table record");
            look.SetVersion(lookData.version);
            lookData = look;
            scaled = sc;
            optionFlag = opt;
            editData = edits;
            seenX = true;
        } else {
            (void)f->pushBackItem();
            end = Vstr::eEndOfObject;
            break;
        }
    }
    if (end != Vstr::eEndOfObject)
        return Vstr::eDxfReadAborted;
    if (!seenH)
        return missing(f, 90);
    if (!seenW)
        return missing(f, 91);
    return Vstr::eEndOfObject;
}

// ---- insertion point and list

Vstr::ErrorStatus ZeftTabPnt::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, point);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabPnt::dwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    wr(f, kVersion);
    wr(f, point);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabPnt::dxfOutFields(QvDbDxfFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeItem(100, GetDxfName());
    (void)f->writeItem(90, kVersion);
    (void)f->writeItem(10, point);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabPnt::dxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    if (!f->atSubclassData(GetDxfName()))
        return f->filerStatus();
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kVersion, v); es != Vstr::eOk)
        return es;
    bool seen = false;
    QvDxfGroup g;
    Vstr::ErrorStatus end = Vstr::eOk;
    for (;;) {
        end = ZeFTDxf::nextGroup(f, g);
        if (end != Vstr::eOk)
            break;
        if (g.code == 10 && !seen) {
            point = QvGePoint3d(g.value[0], g.value[1], g.value[2]);
            seen = true;
        } else {
            (void)f->pushBackItem();
            end = Vstr::eEndOfObject;
            break;
        }
    }
    if (end != Vstr::eEndOfObject)
        return Vstr::eDxfReadAborted;
    if (!seen)
        return missing(f, 10);
    return Vstr::eEndOfObject;
}

Vstr::ErrorStatus ZeftTabList::dwgInFields(QvDbDwgFiler* f) {
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = readVersionDwg(f, kVersion, v); es != Vstr::eOk)
        return es;
    rd(f, text);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTabList::dwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    wr(f, kVersion);
    wr(f, text);
    return f->filerStatus();
}
