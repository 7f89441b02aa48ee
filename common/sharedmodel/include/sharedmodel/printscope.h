#pragma once
// Process-wide markers set while a printout is exported or a print block is built, read by the
// drawing code of other modules. Scopes nest: each one restores on closing the value that was
// in force when it opened, so an inner scope does not clear the marker of an outer one.

#include <qvhost/dbid.h>

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeftExportPrintoutScope {
  public:
    ZeftExportPrintoutScope();
    ~ZeftExportPrintoutScope();
    ZeftExportPrintoutScope(const ZeftExportPrintoutScope&) = delete;
    // Copies nothing: the marker belongs to the scope's lifetime.
    ZeftExportPrintoutScope& operator=(const ZeftExportPrintoutScope&) { return *this; }

    static bool IsPrintoutExported();

  private:
    static bool m_bIsPrintoutExported;
    bool m_previous;
};

class SHAREDMODEL_API ZeftCreatePrintBlockScope {
  public:
    ZeftCreatePrintBlockScope();
    ~ZeftCreatePrintBlockScope();
    ZeftCreatePrintBlockScope(const ZeftCreatePrintBlockScope&) = delete;
    ZeftCreatePrintBlockScope& operator=(const ZeftCreatePrintBlockScope&) { return *this; }

    static bool IsCreatedPrintBlock();

  private:
    static bool m_bIsCreatedPrintBlock;
    bool m_previous;
};

class SHAREDMODEL_API ZeftExportedViewportPrintoutScope {
  public:
    explicit ZeftExportedViewportPrintoutScope(const QvDbObjectId& viewportId);
    ~ZeftExportedViewportPrintoutScope();
    ZeftExportedViewportPrintoutScope(const ZeftExportedViewportPrintoutScope&) = delete;
    ZeftExportedViewportPrintoutScope& operator=(const ZeftExportedViewportPrintoutScope&) {
        return *this;
    }

    static QvDbObjectId GetViewportId();

  private:
    static QvDbObjectId m_ViewportId;
    QvDbObjectId m_previous;
};
