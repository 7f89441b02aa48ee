#include "sharedmodel/printscope.h"

bool ZeftExportPrintoutScope::m_bIsPrintoutExported = false;
bool ZeftCreatePrintBlockScope::m_bIsCreatedPrintBlock = false;
QvDbObjectId ZeftExportedViewportPrintoutScope::m_ViewportId;

ZeftExportPrintoutScope::ZeftExportPrintoutScope() : m_previous(m_bIsPrintoutExported) {
    m_bIsPrintoutExported = true;
}

ZeftExportPrintoutScope::~ZeftExportPrintoutScope() {
    m_bIsPrintoutExported = m_previous;
}

bool ZeftExportPrintoutScope::IsPrintoutExported() {
    return m_bIsPrintoutExported;
}

ZeftCreatePrintBlockScope::ZeftCreatePrintBlockScope() : m_previous(m_bIsCreatedPrintBlock) {
    m_bIsCreatedPrintBlock = true;
}

ZeftCreatePrintBlockScope::~ZeftCreatePrintBlockScope() {
    m_bIsCreatedPrintBlock = m_previous;
}

bool ZeftCreatePrintBlockScope::IsCreatedPrintBlock() {
    return m_bIsCreatedPrintBlock;
}

ZeftExportedViewportPrintoutScope::ZeftExportedViewportPrintoutScope(const QvDbObjectId& viewportId)
    : m_previous(m_ViewportId) {
    m_ViewportId = viewportId;
}

ZeftExportedViewportPrintoutScope::~ZeftExportedViewportPrintoutScope() {
    m_ViewportId = m_previous;
}

QvDbObjectId ZeftExportedViewportPrintoutScope::GetViewportId() {
    return m_ViewportId;
}
