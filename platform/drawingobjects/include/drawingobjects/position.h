#pragma once
// ZeftDPosition: a position of the drawing manager, the set of objects counted under one part
// number. Stored in the drawing (class version 1, DXF name "ZEFTDPOSITION"); objects that are
// counted in it add themselves as elements and tell it when they change, so that the numbering
// can verify the position again.
//
// Filing after the object base: UInt16 class version, the display name, UInt32 element count,
// per element a soft pointer id and an Int32 application number, then UInt32 change count and a
// bool "to be verified". Element ids are soft pointers: a clone of the position keeps the
// elements that were cloned along (the host maps them) and the others as they were.

#include <corelib/zeftstring.h>
#include <drawingobjects/export.h>
#include <drawingobjects/softobjectid.h>
#include <qvhost/dbobject.h>

#include <vector>

class DRAWINGOBJECTS_API ZeftDPosition : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftDPosition);
    static constexpr Qv::UInt16 kCurrentVersion = 1;

    ZeftDPosition();
    explicit ZeftDPosition(const ZEFTString& name);
    ~ZeftDPosition() override;

    // The display name; with decorated, followed by the element count in brackets ("B12 (3)").
    ZEFTString GetUIName(bool decorated = false) const;
    void SetUIName(const ZEFTString& name);

    int GetElementsCount() const;
    // The element at index, or a null soft id out of range.
    ZeftDSoftObjectId GetElement(int index) const;
    // The index of the element naming id, -1 when there is none.
    int FindElement(const QvDbObjectId& id) const;
    // Adds the element unless one names the same object (then eDuplicateKey); a null id is
    // refused with eNullObjectId.
    Vstr::ErrorStatus AddElement(const ZeftDSoftObjectId& element);
    Vstr::ErrorStatus AddElement(const QvDbObjectId& id, long appId) {
        return AddElement(ZeftDSoftObjectId(id, appId));
    }
    // eKeyNotFound when no element names id.
    Vstr::ErrorStatus RemoveElement(const QvDbObjectId& id);

    // One of the position's objects changed: the position is to be verified again.
    void NotifyPositionObjectChange();
    bool IsToBeVerified() const;
    void SetVerified();
    // How often an object change was reported since the position was made.
    unsigned GetChangeCount() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    ZEFTString m_name;
    std::vector<ZeftDSoftObjectId> m_elements;
    unsigned m_changeCount = 0;
    bool m_toBeVerified = false;
};

// Registers and unregisters the library's stored classes (the module does this on its messages
// 1 and 2; programs that link the library without loading it call them themselves).
DRAWINGOBJECTS_API void ZeftDRegisterClasses();
DRAWINGOBJECTS_API void ZeftDUnregisterClasses();
