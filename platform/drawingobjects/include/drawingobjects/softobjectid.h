#pragma once
// ZeftDSoftObjectId: a soft reference to an object of the drawing together with the number of
// the application that put it there. Filed as a soft pointer, so it neither owns nor drags its
// object into a clone; the host's id translation maps it onto the clone when one was made.

#include <drawingobjects/export.h>
#include <qvhost/dbid.h>
#include <qvhost/status.h>

class QvDbDwgFiler;

class DRAWINGOBJECTS_API ZeftDSoftObjectId {
  public:
    ZeftDSoftObjectId() = default;
    // Implicit from an id on purpose: the callers hand ids where soft ids are asked.
    ZeftDSoftObjectId(const QvDbObjectId& id, long appId = 0) : m_id(id), m_appId(appId) {}

    const QvDbObjectId& objectId() const { return m_id; }
    operator QvDbObjectId() const { return m_id; }
    long appId() const { return m_appId; }
    bool isNull() const { return m_id.isNull(); }
    void setNull() {
        m_id.setNull();
        m_appId = 0;
    }

    // Two soft ids name the same element when they name the same object; the application number
    // does not take part.
    friend bool operator==(const ZeftDSoftObjectId& a, const ZeftDSoftObjectId& b) {
        return a.m_id == b.m_id;
    }

    // The id as a soft pointer, then the application number as a 32-bit integer. Answers the
    // filer's status (68 for a null filer).
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    QvDbObjectId m_id;
    long m_appId = 0;
};
