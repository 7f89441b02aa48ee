#pragma once
// Filing helpers shared by the project registry's DWG and DXF code.

#include <qvhost/dbfiler.h>

#include <corelib/zeftstring.h>

namespace ZeFTPrjReg::detail {

// Names and string values are filed as the filer's wide strings.
Vstr::ErrorStatus writeName(QvDbDwgFiler* filer, const ZEFTString& name);
Vstr::ErrorStatus readName(QvDbDwgFiler* filer, ZEFTString& name);
// A count or length read from outside: refused (status 34 on the filer, a message on the command
// line) when negative or above the bytes left.
Vstr::ErrorStatus checkCount(QvDbDwgFiler* filer, Qv::Int32 count, const wchar_t* what);

}  // namespace ZeFTPrjReg::detail
