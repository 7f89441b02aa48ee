// Database utilities shared by the modules.

#include "sharedmodel/rootutils.h"

#include <cwchar>
#include <string>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/ge.h>
#include <qvhost/gi.h>

namespace ZeFTRootUtils {

// --- Filing ------------------------------------------------------------------------------------

Vstr::ErrorStatus DwgInMatrix(QvDbDwgFiler* filer, QvGeMatrix3d& m) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvGePoint3d origin;
    QvGeVector3d x;
    QvGeVector3d y;
    QvGeVector3d z;
    filer->readPoint3d(&origin);
    filer->readVector3d(&x);
    filer->readVector3d(&y);
    filer->readVector3d(&z);
    if (filer->filerStatus() == Vstr::eOk) {
        m.setCoordSystem(origin, x, y, z);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus DwgOutMatrix(QvDbDwgFiler* filer, const QvGeMatrix3d& m) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvGePoint3d origin;
    QvGeVector3d x;
    QvGeVector3d y;
    QvGeVector3d z;
    m.getCoordSystem(origin, x, y, z);
    filer->writePoint3d(origin);
    filer->writeVector3d(x);
    filer->writeVector3d(y);
    filer->writeVector3d(z);
    return filer->filerStatus();
}

Vstr::ErrorStatus DwgInMatrix(QvDbDwgFiler* filer, QvGeMatrix2d& m) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvGePoint2d origin;
    QvGeVector2d x;
    QvGeVector2d y;
    filer->readPoint2d(&origin);
    filer->readVector2d(&x);
    filer->readVector2d(&y);
    if (filer->filerStatus() == Vstr::eOk) {
        m.setCoordSystem(origin, x, y);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus DwgOutMatrix(QvDbDwgFiler* filer, const QvGeMatrix2d& m) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    QvGePoint2d origin;
    QvGeVector2d x;
    QvGeVector2d y;
    m.getCoordSystem(origin, x, y);
    filer->writePoint2d(origin);
    filer->writeVector2d(x);
    filer->writeVector2d(y);
    return filer->filerStatus();
}

Vstr::ErrorStatus DwgInTextStyle(QvDbDwgFiler* filer, QvGiTextStyle& style) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    std::wstring font;
    std::wstring bigFont;
    double size = 0.2;
    double xScale = 1.0;
    double obliquing = 0.0;
    double tracking = 1.0;
    bool backward = false;
    bool upsideDown = false;
    bool vertical = false;
    bool overlined = false;
    bool underlined = false;
    std::wstring styleName;
    filer->readString(font);
    filer->readString(bigFont);
    filer->readDouble(&size);
    filer->readDouble(&xScale);
    filer->readDouble(&obliquing);
    filer->readDouble(&tracking);
    filer->readBool(&backward);
    filer->readBool(&upsideDown);
    filer->readBool(&vertical);
    filer->readBool(&overlined);
    filer->readBool(&underlined);
    filer->readString(styleName);
    // A record cut short leaves the style as it was.
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    style.setFileName(font.c_str());
    style.setBigFontFileName(bigFont.c_str());
    style.setTextSize(size);
    style.setXScale(xScale);
    style.setObliquingAngle(obliquing);
    style.setTrackingPercent(tracking);
    style.setBackward(backward);
    style.setUpsideDown(upsideDown);
    style.setVertical(vertical);
    style.setOverlined(overlined);
    style.setUnderlined(underlined);
    style.setStyleName(styleName.c_str());
    return filer->filerStatus();
}

Vstr::ErrorStatus DwgOutTextStyle(QvDbDwgFiler* filer, const QvGiTextStyle& style) {
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    filer->writeString(style.fileName());
    filer->writeString(style.bigFontFileName());
    filer->writeDouble(style.textSize());
    filer->writeDouble(style.xScale());
    filer->writeDouble(style.obliquingAngle());
    filer->writeDouble(style.trackingPercent());
    filer->writeBool(style.isBackward());
    filer->writeBool(style.isUpsideDown());
    filer->writeBool(style.isVertical());
    filer->writeBool(style.isOverlined());
    filer->writeBool(style.isUnderlined());
    filer->writeString(style.styleName());
    return filer->filerStatus();
}

// --- Open and close ----------------------------------------------------------------------------

bool ReallyClose(QvDbObject* object) {
    if (object == nullptr || object->database() == nullptr || object->isTransactionResident()) {
        return false;
    }
    // One open left is the caller's own; more belong to other holders as well.
    if (!object->isReadEnabled() || !object->isReallyClosing()) {
        return false;
    }
    return object->close() == Vstr::eOk;
}

UpgradeOpen::UpgradeOpen(QvDbObject* object) : m_object(object) {
    if (m_object == nullptr || m_object->isWriteEnabled()) {
        return;
    }
    if (m_object->isReadEnabled()) {
        m_upgradedHere = m_object->upgradeOpen() == Vstr::eOk;
        return;
    }
    QvDbObject* opened = nullptr;
    if (qvdbOpenQvDbObject(opened, m_object->objectId(), QvDb::kForWrite, true) == Vstr::eOk) {
        m_object = opened;
        m_openedHere = true;
    }
}

UpgradeOpen::~UpgradeOpen() {
    if (m_upgradedHere) {
        if (m_object->downgradeOpen() != Vstr::eOk) {
            static_cast<void>(m_object->close());
        }
    } else if (m_openedHere) {
        static_cast<void>(m_object->close());
    }
}

bool UpgradeOpen::succeeded() const {
    return m_object != nullptr && m_object->isWriteEnabled();
}

DowngradeOpen::DowngradeOpen(QvDbObject* object) : m_object(object) {
    // Objects outside a database are always writable: there is no open to change.
    if (m_object == nullptr || m_object->database() == nullptr || !m_object->isWriteEnabled()) {
        return;
    }
    if (m_object->downgradeOpen() != Vstr::eOk) {
        return;
    }
    if (m_object->isReadEnabled()) {
        m_downgradedHere = true;
    } else {
        m_closedByDowngrade = true;
    }
}

DowngradeOpen::~DowngradeOpen() {
    QvDbObject* opened = nullptr;
    if (m_downgradedHere) {
        if (m_object->upgradeOpen() != Vstr::eOk) {
            static_cast<void>(
                qvdbOpenQvDbObject(opened, m_object->objectId(), QvDb::kForWrite, true));
        }
    } else if (m_closedByDowngrade) {
        static_cast<void>(qvdbOpenQvDbObject(opened, m_object->objectId(), QvDb::kForWrite, true));
    }
}

// --- Drawing contents --------------------------------------------------------------------------

void EnumerateBlockTableRecords(QvDbObjectIdArray& ids, QvDbDatabase* db) {
    if (db == nullptr) {
        db = qvdbHostApplicationServices()->workingDatabase();
    }
    if (db == nullptr) {
        return;
    }
    QvDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, QvDb::kForRead) != Vstr::eOk) {
        return;
    }
    QvDbBlockTableIterator* iterator = nullptr;
    if (table->newIterator(iterator, true, true) == Vstr::eOk) {
        for (; !iterator->done(); iterator->step(true, true)) {
            QvDbObjectId id;
            int at = 0;
            if (iterator->getRecordId(id) == Vstr::eOk && !ids.find(id, at)) {
                ids.append(id);
            }
        }
        delete iterator;
    }
    static_cast<void>(table->close());
}

namespace {

// The record of target named as the source record, cloned into target's table when missing.
// The copy goes through the host's clone across drawings, so that its references are
// translated into target (records it refers to that target has by name are used as they are).
template <class Table, class Record>
QvDbObjectId CloneNamedRecord(const QvDbObjectId& sourceId, QvDbDatabase* target,
                              QvDbObjectId (QvDbDatabase::*tableId)() const) {
    if (target == nullptr || !sourceId.isValid()) {
        return QvDbObjectId();
    }
    if (sourceId.database() == target) {
        return sourceId;
    }
    std::wstring name;
    {
        Record* record = nullptr;
        if (qvdbOpenObject(record, sourceId, QvDb::kForRead) != Vstr::eOk) {
            return QvDbObjectId();
        }
        const Vstr::ErrorStatus es = record->getName(name);
        static_cast<void>(record->close());
        if (es != Vstr::eOk) {
            return QvDbObjectId();
        }
    }
    Vstr::ErrorStatus lookup = Vstr::eOk;
    QvDbObjectId found;
    {
        Table* table = nullptr;
        if (target->getSymbolTable(table, QvDb::kForRead) != Vstr::eOk) {
            return QvDbObjectId();
        }
        lookup = table->getAt(name.c_str(), found);
        static_cast<void>(table->close());
    }
    if (lookup == Vstr::eOk) {
        return found;
    }
    if (lookup != Vstr::eKeyNotFound) {
        return QvDbObjectId();
    }
    QvDbDatabase* source = sourceId.database();
    QvDbObjectIdArray ids;
    ids.append(sourceId);
    QvDbIdMapping idMap;
    if (source->wblockCloneObjects(ids, (target->*tableId)(), idMap, QvDb::kDrcIgnore) !=
        Vstr::eOk) {
        return QvDbObjectId();
    }
    QvDbIdPair pair(sourceId, QvDbObjectId(), false);
    if (!idMap.compute(pair)) {
        return QvDbObjectId();
    }
    return pair.value();
}

}  // namespace

QvDbObjectId cloneLayer(const QvDbObjectId& sourceId, QvDbDatabase* target, bool /*flag*/) {
    return CloneNamedRecord<QvDbLayerTable, QvDbLayerTableRecord>(sourceId, target,
                                                                  &QvDbDatabase::getLayerTableId);
}

QvDbObjectId cloneLineType(const QvDbObjectId& sourceId, QvDbDatabase* target, bool /*flag*/) {
    return CloneNamedRecord<QvDbLinetypeTable, QvDbLinetypeTableRecord>(
        sourceId, target, &QvDbDatabase::getLinetypeTableId);
}

QvDbObjectId cloneDimStyle(const QvDbObjectId& sourceId, QvDbDatabase* target, bool /*flag*/) {
    return CloneNamedRecord<QvDbDimStyleTable, QvDbDimStyleTableRecord>(
        sourceId, target, &QvDbDatabase::getDimStyleTableId);
}

QvDbObjectId cloneTextStyle(const QvDbObjectId& sourceId, QvDbDatabase* target, bool /*flag*/) {
    return CloneNamedRecord<QvDbTextStyleTable, QvDbTextStyleTableRecord>(
        sourceId, target, &QvDbDatabase::getTextStyleTableId);
}

// --- Registry key paths ------------------------------------------------------------------------

bool GetVersionRegKeyPath(wchar_t* buffer, int capacity) {
    constexpr wchar_t kPath[] = L"SOFTWARE\\Quorlin\\ZEFT\\2009";
    constexpr int kNeeded = static_cast<int>(sizeof(kPath) / sizeof(kPath[0]));  // with '\0'
    if (buffer == nullptr || capacity < kNeeded) {
        return false;
    }
    std::swprintf(buffer, static_cast<std::size_t>(capacity), L"%ls\\%ls\\%ls\\%ls", L"SOFTWARE",
                  L"Quorlin", L"ZEFT", L"2009");
    return true;
}

bool GetLoadersRegKeyPath(wchar_t* buffer, int capacity) {
    if (!GetVersionRegKeyPath(buffer, capacity)) {
        return false;
    }
    const int length = static_cast<int>(std::wcslen(buffer));
    if (capacity < length + 9) {
        return false;
    }
    std::wcscat(buffer, L"\\");
    std::wcscat(buffer, L"Loaders");
    return true;
}

// --- Reactor switch ----------------------------------------------------------------------------

namespace {
bool g_reactorsDisabled = false;
}

void disableReactors(bool disable) {
    g_reactorsDisabled = disable;
}

bool reactorsDisabled() {
    return g_reactorsDisabled;
}

// --- Names -------------------------------------------------------------------------------------

std::wstring WidenName(const char* narrow) {
    std::wstring wide;
    if (narrow == nullptr) {
        return wide;
    }
    for (const char* p = narrow; *p != '\0'; ++p) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    }
    return wide;
}

}  // namespace ZeFTRootUtils
