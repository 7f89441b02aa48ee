#pragma once
// ZeFTAssemblyDict: the drawing's dictionary of assemblies, which also keeps the assembly
// numbers in use as ranges. One per drawing, in the alternative storage under "Assembly".

#include <qvhost/dbdict.h>
#include <sharedmodel/linkedrange.h>

#include "groupkernel/export.h"

class GROUPKERNEL_API ZeFTAssemblyDict : public QvDbDictionary, public ZeFTLinkedRange {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTAssemblyDict);
    static constexpr Qv::UInt16 kClassVersion = 1;
    static constexpr const wchar_t* kKey = L"Assembly";

    ZeFTAssemblyDict();
    ZeFTAssemblyDict(const ZeFTAssemblyDict& other);
    ZeFTAssemblyDict& operator=(const ZeFTAssemblyDict& other);
    ~ZeFTAssemblyDict() override;

    // The working drawing's dictionary open in mode, created (and then open for write) when
    // missing; null when there is no storage or the look-up fails. The caller closes it.
    static ZeFTAssemblyDict* GetCurrentInstance(QvDb::OpenMode mode);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};
