#pragma once
// The discipline in force while a piece of code runs. Commands open a context of their own
// discipline on the drawing they work on; code deeper down asks GetContext() instead of being
// told. One set of stacks exists in the process: every deliverable links against these.

#include <cstdint>

#include "jobsettings/export.h"

class QvDbDatabase;

// Discipline of a context. 3 is never opened; an empty stack answers reinforcement (0), so code
// that runs without any open context behaves as reinforcement code.
enum ZEFTCONTEXT_TYPE : std::int32_t {
    ZEFTCONTEXT_REINF = 0,
    ZEFTCONTEXT_STEEL = 1,
    ZEFTCONTEXT_COMMON = 2,
    ZEFTCONTEXT_FORMWORK = 4,
};

// Scope object: the typed constructor pushes on the stack of the drawing, the destructor pops.
class JOBSETTINGS_API ZEFTContext {
  public:
    // Pushes type on the stack of database (null: the working database, or the stack kept for
    // the case without any database).
    ZEFTContext(ZEFTCONTEXT_TYPE type, QvDbDatabase* database);
    // A query context: pushes nothing, pops nothing.
    explicit ZEFTContext(QvDbDatabase* database = nullptr);
    virtual ~ZEFTContext();

    ZEFTContext(const ZEFTContext&) = delete;
    ZEFTContext& operator=(const ZEFTContext&) = delete;

    // Top of the stack of the kept database, resolved anew (a null database follows the working
    // database); 0 when the stack is empty.
    ZEFTCONTEXT_TYPE GetContext() const;

    // Forgets the stack of a database that is being destroyed, so that a drawing created later
    // at the same address starts with an empty stack. The module calls it from the host's
    // database-destruction notification.
    static void ForgetDatabase(const QvDbDatabase* database);

  private:
    bool m_pushed;
    QvDbDatabase* m_database;
};
