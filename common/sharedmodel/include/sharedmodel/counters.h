#pragma once
// Per-class number pools kept in a drawing, and the value that carries one number.
//
// ZeFTObjCounter: one counter per runtime class in the dictionary "ZeFTCountersDictionary" of
// the named-objects dictionary, under the class's name, holding the numbers already used. The
// module's start-up does not register its class; GetCounter registers it on first use (and
// hands the record to the module's class list, so that unloading removes it). It files its
// number set after the host base: class version 1, then the linked range.

#include <qvhost/dbdefs.h>

#include "sharedmodel/dbbases.h"
#include "sharedmodel/export.h"
#include "sharedmodel/linkedrange.h"

class QvDbDatabase;

class SHAREDMODEL_API ZeFTCountedObj {
  public:
    ZeFTCountedObj() = default;

    Qv::Int32 GetNumber() const { return m_number; }
    // Nothing in the system assigns a number this way: it changes nothing and answers false.
    [[nodiscard]] bool SetNumber(Qv::Int32 number);

  private:
    Qv::Int32 m_number = 0;
};

class SHAREDMODEL_API ZeFTObjCounter : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTObjCounter);
    static constexpr Qv::Int16 kVersion = 1;
    static constexpr const wchar_t* kDictionaryName = L"ZeFTCountersDictionary";

    ZeFTObjCounter();
    ~ZeFTObjCounter() override;

    // The counter of cls in db, open in mode, made (with its dictionary) when missing; null on
    // any failure. The caller closes it.
    static ZeFTObjCounter* GetCounter(const QvRxClass* cls, QvDbDatabase* db, QvDb::OpenMode mode);

    // The used numbers: read access, and write access (recorded for undo and saving).
    const ZeFTLinkedRange& UsedNumbers() const;
    ZeFTLinkedRange& UsedNumbersForWrite();

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // DXF: 100 "ZEFTOBJCOUNTER", 90 version, 90 boundary count, 90 per boundary.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  protected:
    // Counters are placed by GetCounter only.
    bool PostToDb(QvDbDatabase* db) override;

  private:
    ZeFTLinkedRange m_used;
};
