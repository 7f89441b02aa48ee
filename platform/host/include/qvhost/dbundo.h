#pragma once
// Undo grouping. A command's changes form one group: undo() takes them back together.

#include <qvhost/dbdatabase.h>

// Opens an undo group for a scope (one command) and closes it at the end.
class QvDbUndoGroupScope {
  public:
    explicit QvDbUndoGroupScope(QvDbDatabase* database, const wchar_t* commandName = nullptr)
        : m_database(database) {
        if (m_database != nullptr)
            (void)m_database->beginUndoGroup(commandName);
    }
    ~QvDbUndoGroupScope() {
        if (m_database != nullptr)
            (void)m_database->endUndoGroup();
    }
    QvDbUndoGroupScope(const QvDbUndoGroupScope&) = delete;
    QvDbUndoGroupScope& operator=(const QvDbUndoGroupScope&) = delete;

  private:
    QvDbDatabase* m_database;
};

// Switches undo recording off for a scope and restores the previous state.
class QvDbDisableUndoScope {
  public:
    explicit QvDbDisableUndoScope(QvDbDatabase* database)
        : m_database(database), m_wasRecording(database != nullptr && database->undoRecording()) {
        if (m_database != nullptr)
            m_database->disableUndoRecording(true);
    }
    ~QvDbDisableUndoScope() {
        if (m_database != nullptr)
            m_database->disableUndoRecording(!m_wasRecording);
    }
    QvDbDisableUndoScope(const QvDbDisableUndoScope&) = delete;
    QvDbDisableUndoScope& operator=(const QvDbDisableUndoScope&) = delete;

  private:
    QvDbDatabase* m_database;
    bool m_wasRecording;
};

// True while an undo or redo runs in any database.
bool qvdbIsUndoRunning();
