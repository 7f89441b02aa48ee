#include <qvhost/gemat3d.h>
#include <qvhost/qved.h>
#include <qvhost/rxdict.h>

QVRX_CONS_DEFINE_MEMBERS(QvEditorReactor, QvRxEventReactor, 0, 0, 0, nullptr, nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvEditor, QvRxEvent)

void QvEditor::fireCommandWillStart(const wchar_t* commandName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->commandWillStart(commandName); });
}

void QvEditor::fireCommandEnded(const wchar_t* commandName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->commandEnded(commandName); });
}

void QvEditor::fireCommandCancelled(const wchar_t* commandName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->commandCancelled(commandName); });
}

void QvEditor::fireCommandFailed(const wchar_t* commandName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->commandFailed(commandName); });
}

void QvEditor::fireBeginDwgOpen(const wchar_t* fileName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->beginDwgOpen(fileName); });
}

void QvEditor::fireBeginSave(QvDbDatabase* db, const wchar_t* intendedName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->beginSave(db, intendedName); });
}

void QvEditor::fireSaveComplete(QvDbDatabase* db, const wchar_t* actualName) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->saveComplete(db, actualName); });
}

void QvEditor::fireSysVarChanged(const wchar_t* varName, bool success) {
    forEachEditorReactor([&](QvEditorReactor* r) { r->sysVarChanged(varName, success); });
}

void QvEditor::firePickfirstModified() {
    forEachEditorReactor([&](QvEditorReactor* r) { r->pickfirstModified(); });
}

void QvEditor::fireBeginQuit() {
    forEachEditorReactor([&](QvEditorReactor* r) { r->beginQuit(); });
}

QvEditor* qvedEditor() {
    return QvEditor::cast(qvrxSysRegistry()->at(L"QvEditor"));
}

namespace {
QvGeMatrix3d& currentUcs() {
    static QvGeMatrix3d ucs;  // identity: the world system
    return ucs;
}
}  // namespace

Vstr::ErrorStatus qvedGetCurrentUCS(QvGeMatrix3d& mat) {
    mat = currentUcs();
    return Vstr::eOk;
}

Vstr::ErrorStatus qvedSetCurrentUCS(const QvGeMatrix3d& mat) {
    if (mat.isSingular())
        return Vstr::eInvalidInput;
    currentUcs() = mat;
    return Vstr::eOk;
}

Vstr::ErrorStatus qvdbUcsMatrix(QvGeMatrix3d& mat, QvDbDatabase* /*database*/) {
    return qvedGetCurrentUCS(mat);
}
