#include <qvhost/db.h>
#include <qvhost/dbidmap.h>
#include <qvhost/edcommand.h>
#include <qvhost/edinput.h>
#include <qvhost/qvut.h>

#include "edcommand_internal.h"

#include <stdexcept>

// The host's own commands. Modules run "_regen" and "_regenall" after changing what objects
// draw; a headless host has no display to rebuild, so both end at once. The editing commands
// (copy, move, erase, undo, list) serve scripts: objects are named by handle ("#1A") or "last".
// A refusal by the object prints one line with the status and ends the command normally, so a
// script goes on; a selection that finds nothing fails the command.

namespace {

void regen() {}
void regenAll() {}

std::wstring handleText(const QvDbObjectId& id) {
    return L"#" + id.handle().ascii();
}

void printRefusal(const QvDbObjectId& id, const wchar_t* what, Vstr::ErrorStatus es) {
    qvutPrintf(L"\nObject %ls cannot be %ls (status %d, %ls).", handleText(id).c_str(), what,
               static_cast<int>(es), vstrErrorStatusText(es));
}

// The object a command works on; false when the prompt was cancelled (nothing to do then).
bool selectObject(QvDbObjectId& id) {
    QvGePoint3d pick;
    const int rc = qvedEntSel(L"\nSelect object: ", id, pick);
    if (rc == RTERROR)
        throw std::runtime_error("nothing selected");
    return rc == RTNORM;
}

// Base point and second point; false when a prompt was cancelled or left empty.
bool displacement(QvGeVector3d& offset) {
    QvGePoint3d base, second;
    if (qvedGetPoint(nullptr, L"\nBase point: ", base) != RTNORM)
        return false;
    if (qvedGetPoint(&base, L"\nSecond point: ", second) != RTNORM)
        return false;
    offset = second - base;
    return true;
}

void copyCommand() {
    QvDbObjectId id;
    QvGeVector3d offset;
    if (!selectObject(id) || !displacement(offset))
        return;
    QvDbObjectId owner;
    {
        QvDbEntity* entity = nullptr;
        if (const Vstr::ErrorStatus es = qvdbOpenObject(entity, id, QvDb::kForRead);
            es != Vstr::eOk) {
            printRefusal(id, L"copied", es);
            return;
        }
        owner = entity->blockId();
        (void)entity->close();
    }
    QvDbDatabase* db = id.database();
    QvDbIdMapping map;
    map.setDeepCloneContext(QvDb::kDcCopy);
    QvDbObjectIdArray ids;
    ids.append(id);
    if (const Vstr::ErrorStatus es = db->deepCloneObjects(ids, owner, map); es != Vstr::eOk) {
        printRefusal(id, L"copied", es);
        return;
    }
    QvDbIdPair pair(id, QvDbObjectId(), false);
    if (!map.compute(pair) || !pair.isCloned())
        return;
    QvDbEntity* clone = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenObject(clone, pair.value(), QvDb::kForWrite);
        es != Vstr::eOk) {
        printRefusal(pair.value(), L"moved", es);
        return;
    }
    const Vstr::ErrorStatus es = clone->transformBy(QvGeMatrix3d::translation(offset));
    (void)clone->close();
    if (es != Vstr::eOk)
        printRefusal(pair.value(), L"moved", es);
}

void moveCommand() {
    QvDbObjectId id;
    QvGeVector3d offset;
    if (!selectObject(id) || !displacement(offset))
        return;
    QvDbEntity* entity = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenObject(entity, id, QvDb::kForWrite); es != Vstr::eOk) {
        printRefusal(id, L"moved", es);
        return;
    }
    const Vstr::ErrorStatus es = entity->transformBy(QvGeMatrix3d::translation(offset));
    (void)entity->close();
    if (es != Vstr::eOk)
        printRefusal(id, L"moved", es);
}

void eraseCommand() {
    QvDbObjectId id;
    if (!selectObject(id))
        return;
    QvDbObject* object = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenQvDbObject(object, id, QvDb::kForWrite);
        es != Vstr::eOk) {
        printRefusal(id, L"erased", es);
        return;
    }
    const Vstr::ErrorStatus es = object->erase(true);
    (void)object->close();
    if (es != Vstr::eOk)
        printRefusal(id, L"erased", es);
}

// Takes back the last command of the working drawing.
void undoCommand() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return;
    if (const Vstr::ErrorStatus es = db->undo(1); es != Vstr::eOk)
        qvutPrintf(L"\nNothing to undo (status %d, %ls).", static_cast<int>(es),
                   vstrErrorStatusText(es));
}

void listCommand() {
    QvDbObjectId id;
    if (!selectObject(id))
        return;
    QvDbObject* object = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenQvDbObject(object, id, QvDb::kForRead);
        es != Vstr::eOk) {
        printRefusal(id, L"listed", es);
        return;
    }
    if (const QvDbEntity* entity = QvDbEntity::cast(object))
        entity->list();
    for (const QvEdListLine& line : qvedListObject(object))
        qvutPrintf(L"\n%ls%ls",
                   std::wstring(2 * static_cast<std::size_t>(line.depth + 1), L' ').c_str(),
                   line.text.c_str());
    (void)object->close();
}

}  // namespace

void qvedAddBuiltinCommands(QvEdCommandStack& stack) {
    (void)stack.addCommand(L"QVHOST", L"REGEN", L"REGEN", QVRX_CMD_MODAL, &regen);
    (void)stack.addCommand(L"QVHOST", L"REGENALL", L"REGENALL", QVRX_CMD_MODAL, &regenAll);
    (void)stack.addCommand(L"QVHOST", L"COPY", L"COPY", QVRX_CMD_MODAL, &copyCommand);
    (void)stack.addCommand(L"QVHOST", L"MOVE", L"MOVE", QVRX_CMD_MODAL, &moveCommand);
    (void)stack.addCommand(L"QVHOST", L"ERASE", L"ERASE", QVRX_CMD_MODAL, &eraseCommand);
    (void)stack.addCommand(L"QVHOST", L"UNDO", L"UNDO", QVRX_CMD_NOUNDOMARKER, &undoCommand);
    (void)stack.addCommand(L"QVHOST", L"LIST", L"LIST", QVRX_CMD_MODAL, &listCommand);
}
