// Symbol drawings of user objects: the selected entities, expressed in a chosen coordinate
// system, saved as a new drawing in the user folder. An existing file is never replaced.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbsymtb.h>
#include <win/files.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "cataloguetext.h"
#include "sectioncatalog/userobjdb.h"

using sectioncatalog::cstring;
using sectioncatalog::utf8;
using sectioncatalog::wide;

namespace {

void collect(const ZeFTSelectionSet& selection, ZEFTDBUserObjData::EntityDataList& list) {
    // Element access opens the entity for reading and keeps it open while the set lives.
    auto& set = const_cast<ZeFTSelectionSet&>(selection);
    for (int i = 0; i < set.Length(); ++i) {
        if (const QvDbEntity* entity = set[i]) {
            ZEFTDBUserObjData::addEntityToList(entity, list);
        }
    }
}

// The entry's entity, open for reading for the scope when it lives in a drawing.
class OpenEntry {
  public:
    explicit OpenEntry(const ZEFTDBUserObjData::EntityData& entry) {
        if (!entry.entityId.isNull()) {
            QvDbEntity* opened = nullptr;
            if (qvdbOpenObject(opened, entry.entityId, QvDb::kForRead) == Vstr::eOk) {
                m_opened = opened;
                m_entity = opened;
            }
        } else {
            m_entity = entry.entity;
        }
    }
    ~OpenEntry() {
        if (m_opened != nullptr) {
            m_opened->close();
        }
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    [[nodiscard]] const QvDbEntity* get() const { return m_entity; }

  private:
    const QvDbEntity* m_entity = nullptr;
    QvDbEntity* m_opened = nullptr;
};

}  // namespace

int ZEFTDBUserObj::CheckSelectionPlanarity(const ZeFTSelectionSet& selection, QvGePlane& plane) {
    if (selection.Length() == 0) {
        return 1;
    }
    ZEFTDBUserObjData::EntityDataList list;
    collect(selection, list);
    if (list.isEmpty()) {
        return 1;
    }
    return ZEFTDBUserObjData::checkEntitiesPlanarity(list, plane) == QvDb::kNonPlanar ? 2 : 0;
}

int ZEFTDBUserObj::CreateSymbolDatabase(CString& fileName, const ZeFTSelectionSet& selection,
                                        const QvGeMatrix3d& coordinateSystem, bool check) {
    if (selection.Length() == 0) {
        return 1;
    }
    ZEFTDBUserObjData::EntityDataList list;
    collect(selection, list);
    if (list.isEmpty()) {
        return 1;
    }
    if (check) {
        QvGePlane plane;
        if (ZEFTDBUserObjData::checkEntitiesPlanarity(list, plane) == QvDb::kNonPlanar) {
            return 2;
        }
    }
    // Only a plain file name goes into the user folder; a folder part is dropped.
    std::wstring name = wide(extractFileName(wide(fileName).c_str()));
    if (name.find(L'.') == std::wstring::npos) {
        name += kSymbolDrawingExtension;
    }
    if (!isSafeCatalogueName(cstring(name)) || appPath.IsEmpty()) {
        return 5;
    }

    std::unique_ptr<QvDbDatabase> drawing;
    try {
        drawing = std::make_unique<QvDbDatabase>(true, true);
    } catch (...) {
        return 3;
    }
    {
        OpenEntry first(list[0]);
        if (first.get() != nullptr && first.get()->database() != nullptr) {
            (void)drawing->setMeasurement(first.get()->database()->measurement());
        }
    }
    QvDbBlockTable* table = nullptr;
    if (drawing->getBlockTable(table, QvDb::kForRead) != Vstr::eOk || table == nullptr) {
        return 3;
    }
    QvDbBlockTableRecord* model = nullptr;
    if (table->getAt(L"*Model_Space", model, QvDb::kForWrite) != Vstr::eOk || model == nullptr) {
        table->close();
        return 3;
    }
    const QvGeMatrix3d toLocal = coordinateSystem.inverse();
    for (const ZEFTDBUserObjData::EntityData& entry : list) {
        OpenEntry source(entry);
        if (source.get() == nullptr) {
            continue;
        }
        QvDbEntity* copy = nullptr;
        if (source.get()->getTransformedCopy(toLocal * entry.transform, copy) != Vstr::eOk ||
            copy == nullptr) {
            continue;
        }
        // The copy's layer and line type belong to the source drawing: it takes the new
        // drawing's defaults and keeps its colour.
        copy->setDatabaseDefaults(drawing.get());
        (void)copy->setColorIndex(source.get()->colorIndex());
        if (model->appendQvDbEntity(copy) == Vstr::eOk) {
            copy->close();
        } else {
            delete copy;
        }
    }
    model->close();
    table->close();

    const std::wstring path = joinFolder(wide(appPath), name);
    const std::filesystem::path target = win::NativePath(path);
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        return 4;
    }
    // Saved beside the target under a private name, then linked into place: the link fails
    // when a file of that name appeared meanwhile, so nothing is ever replaced.
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." +
                                std::to_string(static_cast<long>(::getpid())) + ".tmp");
    std::filesystem::remove(temporary, ec);
    if (drawing->saveAs(temporary.wstring().c_str()) != Vstr::eOk) {
        std::filesystem::remove(temporary, ec);
        return 5;
    }
    const int linked = ::link(temporary.c_str(), target.c_str());
    const int linkError = errno;
    std::filesystem::remove(temporary, ec);
    if (linked != 0) {
        return linkError == EEXIST ? 4 : 5;
    }
    fileName = cstring(path);
    return 0;
}
