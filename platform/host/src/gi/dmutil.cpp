// Dimension arrow blocks, made on demand in the drawing that asks for them.

#include <qvhost/dmutil.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>

#include <array>
#include <cwctype>
#include <memory>
#include <string>

namespace {

struct ArrowShape {
    const wchar_t* name;  // block name
    bool zeroLength;
};

constexpr std::array kArrows = {
    ArrowShape{L"_Open", false},    ArrowShape{L"_Open30", false},
    ArrowShape{L"_Closed", false},  ArrowShape{L"_ClosedBlank", false},
    ArrowShape{L"_ArchTick", true}, ArrowShape{L"_Oblique", true},
    ArrowShape{L"_Dot", true},      ArrowShape{L"_DotSmall", true},
    ArrowShape{L"_Small", true},    ArrowShape{L"_None", true},
    ArrowShape{L"_Integral", true}, ArrowShape{L"_BoxBlank", true},
};

std::wstring lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

bool isDefaultArrow(const std::wstring& name) {
    const std::wstring low = lowered(name);
    return low.empty() || low == L"_closedfilled" || low == L"closedfilled";
}

const ArrowShape* findShape(const wchar_t* arrowName) {
    std::wstring name = arrowName != nullptr ? arrowName : L"";
    if (!name.empty() && name[0] != L'_')
        name.insert(0, L"_");
    const std::wstring low = lowered(name);
    for (const ArrowShape& shape : kArrows)
        if (lowered(shape.name) == low)
            return &shape;
    return nullptr;
}

QvDbDatabase* databaseOrWorking(QvDbDatabase* database) {
    return database != nullptr ? database : qvdbHostApplicationServices()->workingDatabase();
}

// The block's entities: pointing along +X with the tip at the origin, one unit long.
void appendArrowEntities(QvDbBlockTableRecord* block, const std::wstring& name) {
    auto line = [block](double x1, double y1, double x2, double y2) {
        auto entity =
            std::make_unique<QvDbLine>(QvGePoint3d(x1, y1, 0.0), QvGePoint3d(x2, y2, 0.0));
        if (block->appendQvDbEntity(entity.get()) == Vstr::eOk)
            entity.release()->close();
    };
    auto circle = [block](double x, double r) {
        auto entity =
            std::make_unique<QvDbCircle>(QvGePoint3d(x, 0.0, 0.0), QvGeVector3d::kZAxis, r);
        if (block->appendQvDbEntity(entity.get()) == Vstr::eOk)
            entity.release()->close();
    };
    const std::wstring low = lowered(name);
    if (low == L"_open" || low == L"_open30" || low == L"_closed" || low == L"_closedblank") {
        const double half = low == L"_open30" ? 0.268 : 1.0 / 6.0;
        line(0.0, 0.0, -1.0, half);
        line(0.0, 0.0, -1.0, -half);
        if (low != L"_open" && low != L"_open30")
            line(-1.0, half, -1.0, -half);
    } else if (low == L"_archtick" || low == L"_oblique") {
        line(-0.5, -0.5, 0.5, 0.5);
    } else if (low == L"_dot" || low == L"_dotsmall" || low == L"_small") {
        circle(0.0, low == L"_dot" ? 0.25 : 0.0625);
    } else if (low == L"_integral") {
        line(-0.5, -0.5, 0.5, 0.5);
        line(-0.5, 0.5, 0.5, -0.5);
    } else if (low == L"_boxblank") {
        line(-0.5, -0.5, 0.5, -0.5);
        line(0.5, -0.5, 0.5, 0.5);
        line(0.5, 0.5, -0.5, 0.5);
        line(-0.5, 0.5, -0.5, -0.5);
    }
}

}  // namespace

namespace QvDmUtil {

Vstr::ErrorStatus findArrowId(const wchar_t* arrowName, QvDbObjectId& blockId,
                              QvDbDatabase* database) {
    blockId = QvDbObjectId();
    if (isDefaultArrow(arrowName != nullptr ? arrowName : L""))
        return Vstr::eOk;
    const ArrowShape* shape = findShape(arrowName);
    if (shape == nullptr)
        return Vstr::eInvalidInput;
    QvDbDatabase* db = databaseOrWorking(database);
    if (db == nullptr)
        return Vstr::eNoDatabase;
    QvDbBlockTable* table = nullptr;
    if (const Vstr::ErrorStatus es = db->getBlockTable(table, QvDb::kForRead); es != Vstr::eOk)
        return es;
    const Vstr::ErrorStatus es = table->getAt(shape->name, blockId);
    table->close();
    return es;
}

Vstr::ErrorStatus getArrowId(const wchar_t* arrowName, QvDbObjectId& blockId,
                             QvDbDatabase* database) {
    const Vstr::ErrorStatus found = findArrowId(arrowName, blockId, database);
    if (found != Vstr::eKeyNotFound)
        return found;
    const ArrowShape* shape = findShape(arrowName);
    QvDbDatabase* db = databaseOrWorking(database);
    QvDbBlockTable* table = nullptr;
    if (const Vstr::ErrorStatus es = db->getBlockTable(table, QvDb::kForWrite); es != Vstr::eOk)
        return es;
    auto record = std::make_unique<QvDbBlockTableRecord>();
    Vstr::ErrorStatus es = record->setName(shape->name);
    if (es == Vstr::eOk)
        es = table->add(blockId, record.get());
    table->close();
    if (es != Vstr::eOk)
        return es;
    QvDbBlockTableRecord* block = record.release();
    appendArrowEntities(block, shape->name);
    block->close();
    return Vstr::eOk;
}

bool isZeroLengthArrow(const wchar_t* arrowName) {
    const ArrowShape* shape = findShape(arrowName);
    return shape != nullptr && shape->zeroLength;
}

}  // namespace QvDmUtil
