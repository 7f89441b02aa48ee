#include "sharedmodel/table.h"

#include <cmath>

#include <qvhost/dxffiler.h>
#include <qvhost/gegbl.h>
#include <qvhost/rxdict.h>

#include "countbound.h"
#include "sharedmodel/textstyleutil.h"
#include "dxfgroups.h"
#include "tableblob.h"

namespace {

constexpr const wchar_t* kDataSubclass = L"ZEFT_TABDRAW_DATA";
constexpr Qv::Int32 kDataVersion = 1;
constexpr int kDataBytesCode = 91;
constexpr int kIdListCodes[] = {92, 93, 94, 95};

Vstr::ErrorStatus readIds(QvDbDwgFiler* f, std::vector<QvDbObjectId>& ids) {
    ids.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, ZeFTFiling::kIdBytes);
        es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        QvDbSoftPointerId id;
        if (const Vstr::ErrorStatus es = f->readSoftPointerId(&id); es != Vstr::eOk)
            return es;
        ids.push_back(id);
    }
    return Vstr::eOk;
}

void writeIds(QvDbDwgFiler* f, const std::vector<QvDbObjectId>& ids) {
    (void)f->writeInt32(static_cast<Qv::Int32>(ids.size()));
    for (const QvDbObjectId& id : ids) (void)f->writeSoftPointerId(QvDbSoftPointerId(id));
}

template <typename T>
Vstr::ErrorStatus readValues(QvDbDwgFiler* f, std::vector<T>& list) {
    list.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, static_cast<Qv::Int64>(sizeof(T)));
        es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        T v{};
        if (const Vstr::ErrorStatus es = f->readItem(&v); es != Vstr::eOk)
            return es;
        list.push_back(v);
    }
    return Vstr::eOk;
}

template <typename T>
void writeValues(QvDbDwgFiler* f, const std::vector<T>& list) {
    (void)f->writeInt32(static_cast<Qv::Int32>(list.size()));
    for (const T& v : list) (void)f->writeItem(v);
}

Vstr::ErrorStatus readMarkerLists(QvDbDwgFiler* f, std::vector<std::vector<Qv::Int32>>& lists) {
    lists.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, 4); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        std::vector<Qv::Int32> list;
        if (const Vstr::ErrorStatus es = readValues(f, list); es != Vstr::eOk)
            return es;
        lists.push_back(std::move(list));
    }
    return Vstr::eOk;
}

void writeMarkerLists(QvDbDwgFiler* f, const std::vector<std::vector<Qv::Int32>>& lists) {
    (void)f->writeInt32(static_cast<Qv::Int32>(lists.size()));
    for (const auto& list : lists) writeValues(f, list);
}

Vstr::ErrorStatus readPanels(QvDbDwgFiler* f, std::vector<NET_PANEL>& panels) {
    panels.clear();
    Qv::Int32 n = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(f, n, 36); es != Vstr::eOk)
        return es;
    for (Qv::Int32 i = 0; i < n; ++i) {
        NET_PANEL p;
        if (const Vstr::ErrorStatus es = p.dwgInFields(f); es != Vstr::eOk)
            return es;
        panels.push_back(std::move(p));
    }
    return Vstr::eOk;
}

}  // namespace

// ---- hooks: the owners draw their pictures

void ZEFTTableDrawObject::DrawBarShape(ZeftIDrawContext&, QvDbObjectId, Qv::Int32, Qv::Int32,
                                       const QvGePoint3d&, const QvGePoint3d&, double,
                                       QvDbObjectId&, ZEFT_TABLE_LOOKDATA&) {}
void ZEFTTableDrawObject::DrawBarDummy(ZeftIDrawContext&, const ZEFTString&, const QvGePoint3d&,
                                       const QvGePoint3d&, double, QvDbObjectId&,
                                       ZEFT_TABLE_LOOKDATA&) {}
void ZEFTTableDrawObject::ExplodeBarShape(QvArray<void*>&, QvDbObjectId, Qv::Int32, Qv::Int32,
                                          const QvGePoint3d&, const QvGePoint3d&, double,
                                          QvDbObjectId&, ZEFT_TABLE_LOOKDATA&) {}
void ZEFTTableDrawObject::ExplodeBarDummy(QvArray<void*>&, const ZEFTString&, const QvGePoint3d&,
                                          const QvGePoint3d&, double, QvDbObjectId&,
                                          ZEFT_TABLE_LOOKDATA&) {}

// ---- DWG

Vstr::ErrorStatus ZEFTTableDrawObject::DwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeInt32(kVersion);
    (void)tabAtt.dwgOutFields(f);
    (void)tabPnt.dwgOutFields(f);
    (void)f->writeInt32(smooth);
    (void)f->writeInt32(tableType);
    writeIds(f, objectIds);
    writeValues(f, objectMarkers);
    (void)f->writeInt32(useMarkers);
    writeValues(f, gridParam);
    writeValues(f, gridValues);
    (void)f->writeInt32(ownerValue);
    writeIds(f, markedObjectIds);
    writeIds(f, markedObjectIds);
    writeIds(f, detailedObjectIds);
    writeMarkerLists(f, markerLists);
    (void)f->writeInt32(static_cast<Qv::Int32>(meshPanels.size()));
    for (const NET_PANEL& p : meshPanels) (void)p.dwgOutFields(f);
    (void)f->writeInt32(hasOwnStyle);
    (void)tableStyle.dwgOutFields(f);
    writeIds(f, wholeObjectIds);
    (void)f->writeInt32(showContents);
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFTTableDrawObject::DwgInFields(QvDbDwgFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
#define ZEFT_STEP(expr)                                       \
    if (const Vstr::ErrorStatus es = (expr); es != Vstr::eOk) \
        return es;
    ZEFT_STEP(tabAtt.dwgInFields(f))
    ZEFT_STEP(tabPnt.dwgInFields(f))
    ZEFT_STEP(f->readInt32(&smooth))
    if (v > 1)
        ZEFT_STEP(f->readInt32(&tableType))
    if (v > 2)
        ZEFT_STEP(readIds(f, objectIds))
    if (v > 3)
        ZEFT_STEP(readValues(f, objectMarkers))
    if (v > 4) {
        ZEFT_STEP(f->readInt32(&useMarkers))
        ZEFT_STEP(readValues(f, gridParam))
    }
    if (v > 5) {
        ZEFT_STEP(readValues(f, gridValues))
        ZEFT_STEP(f->readInt32(&ownerValue))
    }
    if (v > 6) {
        // Two identical blocks: the second one is the one kept.
        ZEFT_STEP(readIds(f, markedObjectIds))
        ZEFT_STEP(readIds(f, markedObjectIds))
        ZEFT_STEP(readIds(f, detailedObjectIds))
        ZEFT_STEP(readMarkerLists(f, markerLists))
    }
    if (v > 7)
        ZEFT_STEP(readPanels(f, meshPanels))
    if (v > 8) {
        ZEFT_STEP(f->readInt32(&hasOwnStyle))
        ZEFT_STEP(tableStyle.dwgInFields(f))
    }
    if (v > 9)
        ZEFT_STEP(readIds(f, wholeObjectIds))
    if (v > 10)
        ZEFT_STEP(f->readInt32(&showContents))
#undef ZEFT_STEP
    return f->filerStatus();
}

// ---- DXF

Vstr::ErrorStatus ZEFTTableDrawObject::DxfOutFields(QvDbDxfFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    (void)f->writeItem(ZeFTDxf::kVersionCode, kVersion);
    if (const Vstr::ErrorStatus es = tabAtt.dxfOutFields(f); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = tabPnt.dxfOutFields(f); es != Vstr::eOk)
        return es;
    (void)f->writeItem(100, kDataSubclass);
    (void)f->writeItem(ZeFTDxf::kVersionCode, kDataVersion);
    // Everything but the ids goes as the DWG bytes; ids as pointers the export translates.
    QvDbMemoryFiler data;
    (void)data.writeInt32(smooth);
    (void)data.writeInt32(tableType);
    writeValues(&data, objectMarkers);
    (void)data.writeInt32(useMarkers);
    writeValues(&data, gridParam);
    writeValues(&data, gridValues);
    (void)data.writeInt32(ownerValue);
    writeMarkerLists(&data, markerLists);
    (void)data.writeInt32(static_cast<Qv::Int32>(meshPanels.size()));
    for (const NET_PANEL& p : meshPanels) (void)p.dwgOutFields(&data);
    (void)data.writeInt32(hasOwnStyle);
    (void)tableStyle.dwgOutFields(&data);
    (void)data.writeInt32(showContents);
    (void)ZeFTTableBlob::write(f, kDataBytesCode, data.buffer());
    const std::vector<QvDbObjectId>* lists[] = {&objectIds, &markedObjectIds, &wholeObjectIds,
                                                &detailedObjectIds};
    for (int k = 0; k < 4; ++k) {
        (void)f->writeItem(kIdListCodes[k], static_cast<Qv::Int32>(lists[k]->size()));
        for (const QvDbObjectId& id : *lists[k]) (void)f->writeItem(330, id);
    }
    return f->filerStatus();
}

Vstr::ErrorStatus ZEFTTableDrawObject::DxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = ZeFTDxf::expect(f, ZeFTDxf::kVersionCode, g); es != Vstr::eOk)
        return f->filerStatus() != Vstr::eOk ? f->filerStatus() : es;
    if (g.integer > kVersion)
        return Vstr::eMakeMeProxy;
    if (const Vstr::ErrorStatus es = ZeftDxfInMember(f, tabAtt); es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = ZeftDxfInMember(f, tabPnt); es != Vstr::eOk)
        return es;
    // The short form ends here.
    if (!f->atSubclassData(kDataSubclass))
        return f->filerStatus();
    Qv::Int32 dataVersion = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kDataVersion, dataVersion);
        es != Vstr::eOk)
        return es;
    if (const Vstr::ErrorStatus es = ZeFTDxf::expect(f, kDataBytesCode, g); es != Vstr::eOk)
        return es;
    std::vector<unsigned char> bytes;
    if (const Vstr::ErrorStatus es = ZeFTTableBlob::readChunks(f, g.integer, bytes);
        es != Vstr::eOk)
        return es;
    ZEFTTableDrawObject copy(*this);
    QvDbMemoryFiler data;
    data.setBuffer(std::move(bytes));
    (void)data.readInt32(&copy.smooth);
    (void)data.readInt32(&copy.tableType);
    Vstr::ErrorStatus es = readValues(&data, copy.objectMarkers);
    if (es == Vstr::eOk)
        es = data.readInt32(&copy.useMarkers);
    if (es == Vstr::eOk)
        es = readValues(&data, copy.gridParam);
    if (es == Vstr::eOk)
        es = readValues(&data, copy.gridValues);
    if (es == Vstr::eOk)
        es = data.readInt32(&copy.ownerValue);
    if (es == Vstr::eOk)
        es = readMarkerLists(&data, copy.markerLists);
    if (es == Vstr::eOk)
        es = readPanels(&data, copy.meshPanels);
    if (es == Vstr::eOk)
        es = data.readInt32(&copy.hasOwnStyle);
    if (es == Vstr::eOk)
        es = copy.tableStyle.dwgInFields(&data);
    if (es == Vstr::eOk)
        es = data.readInt32(&copy.showContents);
    if (es != Vstr::eOk || data.filerStatus() != Vstr::eOk)
        return f->setError(Vstr::eDxfReadAborted, L"\nError: damaged table data");
    auto* memory = QvDbDxfMemoryFiler::cast(f);
    std::vector<QvDbObjectId>* lists[] = {&copy.objectIds, &copy.markedObjectIds,
                                          &copy.wholeObjectIds, &copy.detailedObjectIds};
    for (int k = 0; k < 4; ++k) {
        if (const Vstr::ErrorStatus e2 = ZeFTDxf::expect(f, kIdListCodes[k], g); e2 != Vstr::eOk)
            return e2;
        const Qv::Int64 left =
            memory ? static_cast<Qv::Int64>(memory->groups().size() - memory->position()) : 0;
        if (g.integer < 0 || g.integer > left)
            return f->setError(Vstr::eDxfReadAborted, L"\nError: %d object ids",
                               static_cast<int>(g.integer));
        lists[k]->clear();
        for (Qv::Int64 i = 0; i < g.integer; ++i) {
            QvDxfGroup idGroup;
            if (const Vstr::ErrorStatus e2 = ZeFTDxf::expect(f, 330, idGroup); e2 != Vstr::eOk)
                return e2;
            QvDbObjectId id;
            if (memory != nullptr)
                (void)memory->idOf(idGroup, id);
            lists[k]->push_back(id);
        }
    }
    *this = copy;
    return f->filerStatus();
}

// ---- geometry

KdIAttribute* ZEFTTableDrawObject::GetList() {
    tabList.number = objectIds.empty() ? 0 : 1;
    return &tabList;
}

Vstr::ErrorStatus ZEFTTableDrawObject::TransformBy(const QvGeMatrix3d& matrix) {
    tabPnt.point.transformBy(matrix);
    return Vstr::eOk;
}

ZEFTTableDrawObject::Outline ZEFTTableDrawObject::ComputeOutline(double scale, QvDbEntity* entity,
                                                                 bool) const {
    Outline o;
    const double coeff = tabAtt.scaled != 0 ? GetUnitCoeff(entity) : 1.0;
    o.s = (tabAtt.scaled != 0 ? scale : 1.0) * coeff;
    o.z = tabAtt.lookData.zoom / 100.0;
    const double h = tabAtt.height * o.s * o.z;
    const double w = tabAtt.width * o.s * o.z;
    const double x = tabPnt.point.x;
    const double y = tabPnt.point.y;
    o.p[0] = QvGePoint3d(x, y, 0);
    o.p[1] = QvGePoint3d(x + w, y, 0);
    o.p[2] = QvGePoint3d(x + w, y - h, 0);
    o.p[3] = QvGePoint3d(x, y - h, 0);
    return o;
}

ZEFTTableDrawObject::Outline ZEFTTableDrawObject::ComputeOutline(double scale, QvDbEntity* entity) {
    if (tabAtt.scaled != 0)
        unitCoeff = GetUnitCoeff(entity);
    Outline o;
    o.s = (tabAtt.scaled != 0 ? scale : 1.0) * unitCoeff;
    o.z = tabAtt.lookData.zoom / 100.0;
    const double h = tabAtt.height * o.s * o.z;
    const double w = tabAtt.width * o.s * o.z;
    const double x = tabPnt.point.x;
    const double y = tabPnt.point.y;
    o.p[0] = QvGePoint3d(x, y, 0);
    o.p[1] = QvGePoint3d(x + w, y, 0);
    o.p[2] = QvGePoint3d(x + w, y - h, 0);
    o.p[3] = QvGePoint3d(x, y - h, 0);
    return o;
}

Vstr::ErrorStatus ZEFTTableDrawObject::GetGeomExtents(QvDbExtents& extents, double scale,
                                                      QvDbEntity* entity) {
    const Outline o = ComputeOutline(scale, entity);
    extents = QvDbExtents(o.p[3], o.p[1]);
    return Vstr::eOk;
}

namespace {
bool onSegment(const QvGePoint3d& p, const QvGePoint3d& a, const QvGePoint3d& b) {
    const double tol = QvGeContext::gTol.equalPoint();
    const QvGeVector3d ab = b - a;
    const double len = ab.length();
    if (len <= tol)
        return p.distanceTo(a) <= tol;
    const double t = (p - a).dotProduct(ab) / (len * len);
    if (t < -tol / len || t > 1.0 + tol / len)
        return false;
    return p.distanceTo(a + ab * t) <= tol;
}
}  // namespace

Vstr::ErrorStatus ZEFTTableDrawObject::GetOsnapPoints(QvDb::OsnapMode mode, Qv::GsMarker,
                                                      const QvGePoint3d&, const QvGePoint3d&,
                                                      const QvGeMatrix3d&,
                                                      QvGePoint3dArray& snapPoints, QvDbIntArray&,
                                                      double scale, QvDbEntity* entity) const {
    if (mode != QvDb::kOsModeEnd && mode != QvDb::kOsModeMid)
        return Vstr::eOk;
    // The coefficient stays local: a snap query changes nothing.
    const Outline o = ComputeOutline(scale, entity, true);
    if (mode == QvDb::kOsModeMid) {
        for (int i = 0; i < 4; ++i) {
            const QvGePoint3d& a = o.p[i];
            const QvGePoint3d& b = o.p[(i + 1) % 4];
            snapPoints.append(QvGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, 0));
        }
        return Vstr::eOk;
    }
    const double k = o.s * o.z;
    const double x = tabPnt.point.x;
    const double y = tabPnt.point.y;
    for (const ZEFT_TABLE_CELL& c : tabAtt.cells) {
        const QvGePoint3d corners[4] = {
            QvGePoint3d(x + c.left * k, y - c.top * k, 0),
            QvGePoint3d(x + c.right * k, y - c.top * k, 0),
            QvGePoint3d(x + c.right * k, y - c.bottom * k, 0),
            QvGePoint3d(x + c.left * k, y - c.bottom * k, 0),
        };
        for (const QvGePoint3d& p : corners)
            for (int i = 0; i < 4; ++i)
                if (onSegment(p, o.p[i], o.p[(i + 1) % 4])) {
                    snapPoints.append(p);
                    break;
                }
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus ZEFTTableDrawObject::IntersectWith(const QvDbEntity*, QvDb::Intersect,
                                                     QvGePoint3dArray&, int, int, double,
                                                     QvDbEntity*) const {
    return Vstr::eOk;
}
