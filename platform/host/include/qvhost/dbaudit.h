#pragma once
// Audit of a drawing: objects check themselves and fix what they can when asked.

#include <qvhost/dbdefs.h>

class QvDbDatabase;

class QvDbAuditInfo {
  public:
    explicit QvDbAuditInfo(QvDbDatabase* database = nullptr, bool fixErrors = false)
        : m_database(database), m_fixErrors(fixErrors) {}

    QvDbDatabase* database() const { return m_database; }
    bool fixErrors() const { return m_fixErrors; }
    void setFixErrors(bool fix) { m_fixErrors = fix; }
    int numErrors() const { return m_errorsFound; }
    int numFixes() const { return m_errorsFixed; }
    void errorsFound(int count) { m_errorsFound += count; }
    void errorsFixed(int count) { m_errorsFixed += count; }

  private:
    QvDbDatabase* m_database;
    bool m_fixErrors;
    int m_errorsFound = 0;
    int m_errorsFixed = 0;
};
