// Registration of the database's runtime classes with the host, parents before children.

#include "dbimpl.h"

namespace {

void registerDatabaseClasses() {
    QvDbObject::rxInit();
    QvDbObjectReactor::rxInit();
    QvDbDatabaseReactor::rxInit();
    QvDbDatabase::rxInit();
    QvDbHostApplicationServices::rxInit();
    QvDbDwgFiler::rxInit();
    QvDbMemoryFiler::rxInit();
    QvDbDxfFiler::rxInit();
    QvDbDictionary::rxInit();
    QvDbDictionaryIterator::rxInit();
    QvDbEntity::rxInit();
    QvDbCurve::rxInit();
    QvDbSymbolTable::rxInit();
    QvDbSymbolTableRecord::rxInit();
    QvDbSymbolTableIterator::rxInit();
    QvDbBlockTable::rxInit();
    QvDbLayerTable::rxInit();
    QvDbLinetypeTable::rxInit();
    QvDbTextStyleTable::rxInit();
    QvDbDimStyleTable::rxInit();
    QvDbRegAppTable::rxInit();
    QvDbViewTable::rxInit();
    QvDbViewportTable::rxInit();
    QvDbUCSTable::rxInit();
    QvDbBlockTableRecord::rxInit();
    QvDbBlockTableRecordIterator::rxInit();
    QvDbLayerTableRecord::rxInit();
    QvDbLinetypeTableRecord::rxInit();
    QvDbTextStyleTableRecord::rxInit();
    QvDbDimStyleTableRecord::rxInit();
    QvDbRegAppTableRecord::rxInit();
    QvDbAbstractViewTableRecord::rxInit();
    QvDbViewTableRecord::rxInit();
    QvDbViewportTableRecord::rxInit();
    QvDbUCSTableRecord::rxInit();
    QvDbProxyObject::rxInit();
    QvDbProxyEntity::rxInit();
    QvDbIdMapping::rxInit();
    QvDbIdMappingIter::rxInit();
    QvDbTransaction::rxInit();
    QvDbTransactionManager::rxInit();
    qvrxBuildClassHierarchy();
}

const QvRxHostClassInitializer s_initializer(&registerDatabaseClasses);

}  // namespace
