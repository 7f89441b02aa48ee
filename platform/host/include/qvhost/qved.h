#pragma once
// The editor object: filed in the system registry as "QvEditor". It is the host's event object
// (qvrxEvent()) as well, so it holds both plain event reactors and editor reactors; the editor
// notifications reach only the editor reactors.

#include <qvhost/rxevent.h>

class QvDbDatabase;
class QvGeMatrix3d;

class QvEditorReactor : public QvRxEventReactor {
    QVRX_DECLARE_MEMBERS(QvEditorReactor);

  public:
    QvEditorReactor() = default;
    ~QvEditorReactor() override = default;

    virtual void commandWillStart(const wchar_t* commandName) {}
    virtual void commandEnded(const wchar_t* commandName) {}
    virtual void commandCancelled(const wchar_t* commandName) {}
    virtual void commandFailed(const wchar_t* commandName) {}
    virtual void beginDwgOpen(const wchar_t* fileName) {}
    virtual void beginSave(QvDbDatabase* db, const wchar_t* intendedName) {}
    virtual void saveComplete(QvDbDatabase* db, const wchar_t* actualName) {}
    virtual void sysVarChanged(const wchar_t* varName, bool success) {}
    virtual void pickfirstModified() {}
    virtual void beginQuit() {}
};

class QvEditor : public QvRxEvent {
    QVRX_DECLARE_MEMBERS(QvEditor);

  public:
    QvEditor() = default;
    ~QvEditor() override = default;

    void fireCommandWillStart(const wchar_t* commandName);
    void fireCommandEnded(const wchar_t* commandName);
    void fireCommandCancelled(const wchar_t* commandName);
    void fireCommandFailed(const wchar_t* commandName);
    void fireBeginDwgOpen(const wchar_t* fileName);
    void fireBeginSave(QvDbDatabase* db, const wchar_t* intendedName);
    void fireSaveComplete(QvDbDatabase* db, const wchar_t* actualName);
    void fireSysVarChanged(const wchar_t* varName, bool success);
    void firePickfirstModified();
    void fireBeginQuit();

  private:
    template <class Fn>
    void forEachEditorReactor(Fn&& fn) {
        forEachReactor([&](QvRxEventReactor* reactor) {
            if (QvEditorReactor* editorReactor = QvEditorReactor::cast(reactor))
                fn(editorReactor);
        });
    }
};

// The editor as filed in the system registry; null when the entry is absent.
QvEditor* qvedEditor();

// The current user coordinate system as a matrix from UCS to world coordinates (the world
// system until one is set). The host keeps one for the session.
Vstr::ErrorStatus qvedGetCurrentUCS(QvGeMatrix3d& mat);
// Sets it (scripts and tests); a singular matrix is refused with eInvalidInput.
Vstr::ErrorStatus qvedSetCurrentUCS(const QvGeMatrix3d& mat);
// The user coordinate system of a drawing (the working drawing when none is given), UCS to
// world. The host keeps one for the session, so every drawing answers the current one.
Vstr::ErrorStatus qvdbUcsMatrix(QvGeMatrix3d& mat, QvDbDatabase* database = nullptr);
