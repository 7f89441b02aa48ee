#include "rxinternal.h"

#include <algorithm>

QVRX_CONS_DEFINE_MEMBERS(QvRxEventReactor, QvRxObject, 0, 0, 0, nullptr, nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvRxEvent, QvRxObject)

QvRxEventReactor::~QvRxEventReactor() {
    // A forgotten registration must not leave the host calling a dead object.
    qvrxHostState().editor.removeReactor(this);
}

void QvRxEvent::addReactor(QvRxEventReactor* reactor) {
    if (reactor && !hasReactor(reactor))
        m_reactors.push_back(reactor);
}

void QvRxEvent::removeReactor(QvRxEventReactor* reactor) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

bool QvRxEvent::hasReactor(const QvRxEventReactor* reactor) const {
    return std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end();
}

void QvRxEvent::fireDwgFileOpened(QvDbDatabase* db, const wchar_t* fileName) {
    forEachReactor([&](QvRxEventReactor* r) { r->dwgFileOpened(db, fileName); });
}

void QvRxEvent::fireInitialDwgFileOpenComplete(QvDbDatabase* db) {
    forEachReactor([&](QvRxEventReactor* r) { r->initialDwgFileOpenComplete(db); });
}

void QvRxEvent::fireDatabaseConstructed(QvDbDatabase* db) {
    forEachReactor([&](QvRxEventReactor* r) { r->databaseConstructed(db); });
}

void QvRxEvent::fireDatabaseToBeDestroyed(QvDbDatabase* db) {
    forEachReactor([&](QvRxEventReactor* r) { r->databaseToBeDestroyed(db); });
}

void QvRxEvent::fireBeginDeepClone(QvDbDatabase* to, QvDbIdMapping& idMap) {
    forEachReactor([&](QvRxEventReactor* r) { r->beginDeepClone(to, idMap); });
}

Vstr::ErrorStatus QvRxEvent::fireBeginDeepCloneXlation(QvDbIdMapping& idMap) {
    Vstr::ErrorStatus status = Vstr::eOk;
    forEachReactorWhile([&](QvRxEventReactor* r) {
        r->beginDeepCloneXlation(idMap, &status);
        return status == Vstr::eOk;
    });
    return status;
}

void QvRxEvent::fireAbortDeepClone(QvDbIdMapping& idMap) {
    forEachReactor([&](QvRxEventReactor* r) { r->abortDeepClone(idMap); });
}

void QvRxEvent::fireEndDeepClone(QvDbIdMapping& idMap) {
    forEachReactor([&](QvRxEventReactor* r) { r->endDeepClone(idMap); });
}

void QvRxEvent::fireBeginWblock(QvDbDatabase* to, QvDbDatabase* from) {
    forEachReactor([&](QvRxEventReactor* r) { r->beginWblock(to, from); });
}

void QvRxEvent::fireOtherWblock(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from) {
    forEachReactor([&](QvRxEventReactor* r) { r->otherWblock(to, idMap, from); });
}

void QvRxEvent::fireEndWblock(QvDbDatabase* db) {
    forEachReactor([&](QvRxEventReactor* r) { r->endWblock(db); });
}

void QvRxEvent::fireOtherInsert(QvDbDatabase* to, QvDbIdMapping& idMap, QvDbDatabase* from) {
    forEachReactor([&](QvRxEventReactor* r) { r->otherInsert(to, idMap, from); });
}

void QvRxEvent::fireEndInsert(QvDbDatabase* db) {
    forEachReactor([&](QvRxEventReactor* r) { r->endInsert(db); });
}

QvRxEvent* qvrxEvent() {
    qvrxEnsureHostClasses();
    return &qvrxHostState().editor;
}
