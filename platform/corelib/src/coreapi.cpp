#include <corelib/coreapi.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

namespace ZeFTCoreAPI {
namespace {

// The name of the linetype record, or the reason there is none.
Vstr::ErrorStatus LinetypeName(QvDbObjectId id, std::wstring& name) {
    QvDbObjectPointer<QvDbLinetypeTableRecord> record(id, QvDb::kForRead);
    if (record.openStatus() != Vstr::eOk)
        return record.openStatus();
    name = record->name();
    return Vstr::eOk;
}

Vstr::ErrorStatus FindLinetype(QvDbDatabase* db, const std::wstring& name, QvDbObjectId& found) {
    QvDbObjectPointer<QvDbLinetypeTable> table(db->getLinetypeTableId(), QvDb::kForRead);
    if (table.openStatus() != Vstr::eOk)
        return table.openStatus();
    return table->getAt(name.c_str(), found);
}

}  // namespace

Vstr::ErrorStatus GetEqualLinetypeId(QvDbDatabase* first, QvDbObjectId id, QvDbDatabase* second,
                                     QvDbObjectId* result) {
    if (result == nullptr)
        return Vstr::eNullPtr;
    auto fail = [result](Vstr::ErrorStatus es) {
        *result = QvDbObjectId::kNull;
        return es;
    };
    if (id.isNull()) {
        *result = QvDbObjectId::kNull;
        return Vstr::eOk;
    }
    if (second == nullptr)
        return fail(Vstr::eNoDatabase);
    QvDbDatabase* source = id.database();
    if (source == second) {
        *result = id;
        return Vstr::eOk;
    }
    if (first != nullptr && source != first)
        return fail(Vstr::eInvalidInput);

    std::wstring name;
    if (const Vstr::ErrorStatus es = LinetypeName(id, name); es != Vstr::eOk)
        return fail(es);
    QvDbObjectId found;
    if (const Vstr::ErrorStatus es = FindLinetype(second, name, found); es != Vstr::eOk)
        return fail(es);
    *result = found;
    return Vstr::eOk;
}

}  // namespace ZeFTCoreAPI
